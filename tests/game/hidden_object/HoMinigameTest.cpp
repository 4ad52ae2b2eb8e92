// Hidden-object minigames: the base's answers, the run state with its
// reports to the achievements, the background that shows and hides the
// puzzle, and the preparation that gives a run its own copy of the
// background.
#include "../../support/LogCapture.h"
#include "../actions/ActionTestSupport.h"
#include "core/KelmEnums.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HoMinigame.h"
#include "game/services/HiddenObjectService.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene2d/Scene2DGameState.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// A puzzle kind that starts, and whose skip wins it.
class CTestPuzzle : public CHoMinigameBase
{
    TARVO_DECLARE_CLASS(CTestPuzzle, CHoMinigameBase)

public:
    bool DoStartMinigame() override { return true; }
    bool DoSkipMinigame() override
    {
        WinMinigame();
        return true;
    }
};

TARVO_IMPLEMENT_CLASS(CTestPuzzle, 0)

bool CTestPuzzle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A puzzle kind that answers whether it is active and finished from its own
// state (set by the test), and counts the skips that reach it.
class CStatedPuzzle : public CHoMinigameBase
{
    TARVO_DECLARE_CLASS(CStatedPuzzle, CHoMinigameBase)

public:
    bool IsMinigameActive() const override { return active; }
    bool IsMinigameFinished() const override { return finished; }
    bool DoSkipMinigame() override
    {
        ++skips;
        return true;
    }

    bool active = false;
    bool finished = false;
    int skips = 0;
};

TARVO_IMPLEMENT_CLASS(CStatedPuzzle, 0)

bool CStatedPuzzle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A puzzle kind that has a hint.
class CHintPuzzle : public CTestPuzzle
{
    TARVO_DECLARE_CLASS(CHintPuzzle, CTestPuzzle)

public:
    bool HasHint() override { return true; }
};

TARVO_IMPLEMENT_CLASS(CHintPuzzle, 0)

bool CHintPuzzle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// Notes the minigame category's events as "Event/attribute".
class CEventProject : public CProject
{
public:
    void NotifyAchievementEvent(int event, int attribute, int category, const std::shared_ptr<IHierarchyObject>&,
                                float) override
    {
        if (category == EAchievementCategory::Action && event == EAchievementEvent::Move &&
            attribute == EAchievementEventAttribute::Good)
            ++goodActionMoves;
        if (category != EAchievementCategory::Minigame)
            return;
        static const char* const names[] = {"None", "Enter", "Leave", "Start", "Finish", "Collect", "Use", "Invite",
                                            "Move"};
        std::string line = event >= 0 && event <= 8 ? names[event] : "?";
        if (attribute == EAchievementEventAttribute::Cancel)
            line += "/Cancel";
        else if (attribute == EAchievementEventAttribute::Good)
            line += "/Good";
        else if (attribute == EAchievementEventAttribute::Wrong)
            line += "/Wrong";
        events.push_back(line);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
    int goodActionMoves = 0; // the finds of the scenes, told as good moves
};

using Events = std::vector<std::string>;

class HoMinigameTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        static const bool registered = []
        {
            CTestPuzzle::GetStaticTypeInfo();
            CStatedPuzzle::GetStaticTypeInfo();
            CHintPuzzle::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        m_project = std::make_shared<CEventProject>();
        m_scene->SetProject(m_project);
        m_scene->EnterLocation();
    }
    // A room with the run's scene root and a puzzle on its background, the
    // background hiding the scene while the puzzle runs.
    void Build()
    {
        m_room = Make<CWidget>("Room", "CWidget");
        m_root = Make<CWidget>("Scene", "CWidget", m_room);
        m_run = Make<CHOInstance>("Run", "CHOInstance", m_room);
        Refer(*m_run, "HO Scene Root", m_root);
        m_background = Make<CHoMinigameBackground>("Board", "CHoMinigameBackground", m_room);
        SetText(*m_background, "Hide HO When Game Shown ", "true");
        m_puzzle = Make<CTestPuzzle>("Puzzle", "CTestPuzzle", m_room);
        Refer(*m_puzzle, "Background Object", m_background);
    }

    std::shared_ptr<CEventProject> m_project;
    std::shared_ptr<CWidget> m_room, m_root;
    std::shared_ptr<CHOInstance> m_run;
    std::shared_ptr<CHoMinigameBackground> m_background;
    std::shared_ptr<CTestPuzzle> m_puzzle;
};

// The base refuses to start and to skip, has no hint, and logs each.
TEST_F(HoMinigameTest, TheBaseNeitherStartsNorSkips)
{
    const auto base = Make<CHoMinigameBase>("Base", "CHoMinigameBase");
    {
        LogCapture log;
        base->StartMinigame();
        EXPECT_TRUE(log.Contains("DoStartMinigame not implemented in 'CHoMinigameBase' minigame class !"));
    }
    EXPECT_FALSE(base->IsMinigameActive());
    EXPECT_FALSE(base->IsPlayPeriodOpen());
    EXPECT_FALSE(base->HasHint());
    LogCapture log;
    base->SkipMinigame();
    EXPECT_FALSE(log.Contains("DoSkipMinigame")) << "an idle puzzle is not skipped";
    base->ShowHintEffect();
    EXPECT_TRUE(log.Contains("ShowHintEffect not implemented in CHoMinigameBase"));
    EXPECT_TRUE(base->IsMinigameShown()) << "no background: its own visibility";
    base->SetVisible(false);
    EXPECT_FALSE(base->IsMinigameShown());
    EXPECT_EQ(m_project->Take(), Events{});
}

// A skip asks the kind whether it is active and not finished: a kind that
// keeps its own run state is skipped by that state.
TEST_F(HoMinigameTest, ASkipFollowsTheKindsOwnAnswersOfActiveAndFinished)
{
    const struct
    {
        bool active, finished;
        int skips;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}, {false, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " finished " << c.finished);
        const auto puzzle = Make<CStatedPuzzle>("Stated", "CStatedPuzzle");
        puzzle->active = c.active;
        puzzle->finished = c.finished;
        puzzle->SkipMinigame();
        EXPECT_EQ(puzzle->skips, c.skips);
    }
}

// Start, pause, resume, a move, a leave, a re-entry and the win, each with
// its achievement events; while running the run's scene is hidden.
TEST_F(HoMinigameTest, TheRunStateReportsEachPeriodToTheAchievements)
{
    Build();
    m_puzzle->SetHoInstance(m_run);
    m_puzzle->PauseMinigame();
    EXPECT_FALSE(m_puzzle->IsMinigamePaused()) << "an idle puzzle does not pause";
    EXPECT_FALSE(m_puzzle->ResumeMinigame());
    {
        LogCapture log;
        m_puzzle->StartMinigame();
        EXPECT_TRUE(log.Contains("HO Minigame 'CTestPuzzle' activated !"));
    }
    EXPECT_TRUE(m_puzzle->IsMinigameActive());
    EXPECT_EQ(m_project->Take(), (Events{"Enter", "Start"}));
    EXPECT_FALSE(m_root->IsVisible()) << "the scene hides behind the puzzle";
    EXPECT_FALSE(m_run->IsVisible());
    m_puzzle->StartMinigame();
    EXPECT_EQ(m_project->Take(), Events{}) << "already running";
    EXPECT_FALSE(m_puzzle->ResumeMinigame()) << "a running puzzle does not resume";

    m_puzzle->PauseMinigame();
    EXPECT_TRUE(m_puzzle->IsMinigamePaused());
    EXPECT_TRUE(m_root->IsVisible());
    m_puzzle->PauseMinigame();
    EXPECT_TRUE(m_puzzle->ResumeMinigame());
    EXPECT_EQ(m_project->Take(), (Events{"Finish/Cancel", "Leave", "Enter", "Start"}));
    EXPECT_FALSE(m_root->IsVisible());

    m_puzzle->NotifyMinigameMove(1);
    m_puzzle->NotifyMinigameMove(2);
    m_puzzle->NotifyMinigameMove(0);
    EXPECT_EQ(m_project->Take(), (Events{"Move/Good", "Move/Wrong", "Move"}));

    m_puzzle->EnterLocation();
    EXPECT_EQ(m_project->Take(), Events{}) << "the period is open already";
    m_puzzle->OnHoInstanceLeft();
    m_puzzle->EnterLocation();
    EXPECT_EQ(m_project->Take(), (Events{"Finish/Cancel", "Leave", "Enter", "Start"}));

    m_puzzle->SkipMinigame();
    EXPECT_TRUE(m_puzzle->IsMinigameFinished());
    EXPECT_FALSE(m_puzzle->IsMinigameActive());
    EXPECT_EQ(m_project->Take(), (Events{"Finish", "Leave"}));
    EXPECT_TRUE(m_root->IsVisible());
    m_puzzle->StartMinigame();
    EXPECT_FALSE(m_puzzle->IsMinigameActive()) << "a won puzzle never starts again";
}

// A cancel of a paused puzzle resumes it first, then closes the period as
// cancelled; a cancelled puzzle counts as finished.
TEST_F(HoMinigameTest, ACancelEndsThePuzzleAsFinished)
{
    Build();
    const auto cancelled = Recorder("OnCancel_Record", m_puzzle);
    const auto heard = Make<CFlowValueReceiver>("Heard", "CFlowValueReceiver", m_room);
    ASSERT_TRUE(m_puzzle->ConnectTriggerTo("OnCancel", heard, "Ping"));
    m_puzzle->SetHoInstance(m_run);
    m_puzzle->StartMinigame();
    m_puzzle->PauseMinigame();
    m_project->Take();
    m_puzzle->CancelMinigame();
    EXPECT_TRUE(m_root->IsVisible()) << "the scene shows again after the cancel";
    EXPECT_TRUE(m_run->IsVisible());
    EXPECT_TRUE(m_puzzle->IsMinigameFinished());
    EXPECT_FALSE(m_puzzle->IsMinigameActive());
    EXPECT_EQ(m_project->Take(), (Events{"Enter", "Start", "Finish/Cancel", "Leave"}));
    EXPECT_EQ(heard->pings, 1) << "OnCancel";
}

// The background takes the puzzle hidden; shown, it resumes a paused
// puzzle; once the finished puzzle is hidden the background goes with it.
TEST_F(HoMinigameTest, TheBackgroundShowsAndHidesThePuzzle)
{
    Build();
    const auto node = Make<CWidget>("Slot", "CWidget", m_background);
    Refer(*m_background, "Minigame Attach Node", node);
    m_puzzle->SetPosition(vec2(50.0f, 60.0f));
    ASSERT_TRUE(m_background->AttachMinigame(m_puzzle));
    EXPECT_EQ(m_puzzle->GetParent(), node);
    EXPECT_EQ(m_puzzle->GetPosition(), vec2(0.0f, 0.0f));
    EXPECT_TRUE(m_background->IsHidden());
    EXPECT_FALSE(m_puzzle->IsMinigameShown());
    EXPECT_FALSE(m_background->AttachMinigame(m_puzzle)) << "one puzzle only";

    m_puzzle->StartMinigame();
    m_background->HideBackground(true);
    EXPECT_FALSE(m_puzzle->IsMinigamePaused()) << "hidden already: nothing happens";
    m_puzzle->ShowBackground();
    EXPECT_TRUE(m_background->IsShown());
    m_puzzle->HideBackground();
    EXPECT_TRUE(m_puzzle->IsMinigamePaused()) << "hiding pauses";
    m_puzzle->ShowBackground();
    EXPECT_FALSE(m_puzzle->IsMinigamePaused()) << "no show scenario: it resumes at once";
    m_puzzle->WinMinigame();
    EXPECT_FALSE(m_background->GetParent()) << "the finished puzzle's background is gone";
}

// The preparation copies the background beside the puzzle, leaves the
// authored one, re-points the puzzle's references into it and its actions
// aimed at the attach node at the puzzle.
TEST_F(HoMinigameTest, ThePreparationGivesThePuzzleItsOwnBackground)
{
    Build();
    const auto node = Make<CWidget>("Slot", "CWidget", m_background);
    Refer(*m_background, "Minigame Attach Node", node);
    const auto action = Make<CHierarchyObject>("Aim", "CPlayAnimationAction", m_background);
    ASSERT_NE(action, nullptr);
    Refer(*action, "Target", node);
    LogCapture log;
    ASSERT_TRUE(m_puzzle->PrepareHoMinigame(m_run));
    for (const char* line : {"HO MG BKG Colning ...", "HO MG BKG Cloned", "HO MG 1 References updated",
                             "HO MG 1 Action references updated"})
        EXPECT_TRUE(log.Contains(line)) << line;
    const std::shared_ptr<CHoMinigameBackground> copy = m_puzzle->GetBackground();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, m_background);
    EXPECT_EQ(copy->GetName(), "Board_cloned");
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_EQ(m_puzzle->GetParent(), copy->GetAttachNode());
    EXPECT_EQ(m_puzzle->GetHoInstance(), m_run);
    // The texts of references to the puzzle and to the authored slot.
    const auto probe = Make<CHierarchyObject>("Probe", "CPlayAnimationAction", m_room);
    Refer(*probe, "Target", m_puzzle);
    const std::string toPuzzle = Text(*probe, "Target");
    Refer(*probe, "Target", node);
    const std::string toSlot = Text(*probe, "Target");
    ASSERT_NE(toPuzzle, toSlot);
    const auto copiedAction = std::dynamic_pointer_cast<CRttiClass>(copy->FindChildByName("Aim"));
    ASSERT_NE(copiedAction, nullptr);
    EXPECT_EQ(Text(*copiedAction, "Target"), toPuzzle) << "the copy's action acts on the puzzle";
    EXPECT_EQ(Text(*action, "Target"), toSlot) << "the authored action is untouched";

    const auto lone = Make<CTestPuzzle>("Lone", "CTestPuzzle", m_room);
    LogCapture failure;
    EXPECT_FALSE(lone->PrepareHoMinigame(m_run));
    EXPECT_TRUE(failure.Contains("Minigame background is not specified !"));
}
} // namespace

namespace
{
// The run's first start asks its minigame hierarchy once to load under the
// target node; when it has loaded, the puzzle in it is prepared and becomes
// the run's minigame, which the run then shows, starts, pauses and skips.
TEST_F(HoMinigameTest, TheFirstStartLoadsTheMinigameHierarchyAndLinksItsPuzzle)
{
    Build();
    const auto map = Make<CProject_CustomMap>("Relief map", "CProject_CustomMap");
    ASSERT_NE(map, nullptr);
    const auto target = Make<CWidget>("Target", "CWidget", m_room);
    Refer(*m_run, "Minigame hierarchy", map);
    Refer(*m_run, "Minigame target node", target);
    const auto inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    m_run->SetRequiredItemsCount(0);
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    EXPECT_TRUE(m_run->IsMinigameLoadRequested());
    EXPECT_EQ(map->GetLoadState(), CProject_CustomMap::kRequested);
    EXPECT_FALSE(m_run->IsMinigameLoaded()) << "nothing under the target yet";

    // What the load brings: the puzzle and its background under the target.
    const auto board = Make<CHoMinigameBackground>("Loaded board", "CHoMinigameBackground", target);
    const auto puzzle = Make<CTestPuzzle>("Loaded puzzle", "CTestPuzzle", target);
    Refer(*puzzle, "Background Object", board);
    LogCapture log;
    map->FireTrigger("OnLoad");
    EXPECT_TRUE(m_run->IsMinigameLoaded());
    EXPECT_TRUE(log.Contains("HO MG BKG Cloned"));
    EXPECT_EQ(m_run->GetLinkedMinigame(), puzzle);
    EXPECT_EQ(puzzle->GetHoInstance(), m_run);

    EXPECT_FALSE(m_run->IsLinkedMinigameVisible()) << "prepared hidden";
    // The scenes refuse drag and pinch only while the run's puzzle plays.
    ASSERT_EQ(CHOInventory::GetActiveInventory(), inventory);
    ASSERT_EQ(inventory->GetCurrentHoInstance(), m_run);
    EXPECT_FALSE(GetScene2DGameState().IsHiddenObjectHoldingInput());
    EXPECT_TRUE(m_run->StartLinkedMinigame());
    EXPECT_TRUE(m_run->IsLinkedMinigameActive());
    EXPECT_TRUE(m_run->IsLinkedMinigameVisible());
    EXPECT_TRUE(m_run->IsMinigameRunning());
    EXPECT_TRUE(GetScene2DGameState().IsHiddenObjectHoldingInput());
    EXPECT_TRUE(m_run->PauseLinkedMinigame());
    EXPECT_FALSE(m_run->IsMinigameRunning());
    EXPECT_FALSE(GetScene2DGameState().IsHiddenObjectHoldingInput());
    EXPECT_TRUE(m_run->ResumeLinkedMinigame());
    EXPECT_TRUE(m_run->IsMinigameRunning());
    EXPECT_TRUE(GetScene2DGameState().IsHiddenObjectHoldingInput());
    // Finding every item while the puzzle shows skips the puzzle, which wins
    // it and finishes the run as skipped.
    m_run->FindAllItems();
    EXPECT_TRUE(puzzle->IsMinigameFinished());
    EXPECT_FALSE(m_run->IsRunning());
    EXPECT_TRUE(target->GetChildren().empty()) << "the won run clears the target node";
}
} // namespace

// The hint logic may point at the loaded puzzle only while it plays shown
// and has a hint; before the minigame hierarchy has loaded there is none.
TEST_F(HoMinigameTest, TheMinigameHasAHintOnlyWhileALoadedPuzzleWithOnePlaysShown)
{
    Build();
    const auto map = Make<CProject_CustomMap>("Map", "CProject_CustomMap");
    const auto target = Make<CWidget>("Target", "CWidget", m_room);
    Refer(*m_run, "Minigame hierarchy", map);
    Refer(*m_run, "Minigame target node", target);
    const auto hinting = Make<CHintPuzzle>("Hinting", "CHintPuzzle", m_room);
    const auto hintingBoard = Make<CHoMinigameBackground>("Hinting board", "CHoMinigameBackground", m_room);
    Refer(*hinting, "Background Object", hintingBoard);
    Refer(*m_run, "Ho Minigame", hinting);
    Make<CHOInventory>("Inventory", "CHOInventory");
    m_run->SetRequiredItemsCount(0);
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    EXPECT_TRUE(m_run->StartLinkedMinigame());
    EXPECT_FALSE(m_run->HasMinigameHint()) << "nothing loaded under the target";

    const auto board = Make<CHoMinigameBackground>("Loaded board", "CHoMinigameBackground", target);
    const auto puzzle = Make<CHintPuzzle>("Loaded puzzle", "CHintPuzzle", target);
    Refer(*puzzle, "Background Object", board);
    Refer(*m_run, "Ho Minigame", nullptr);
    map->FireTrigger("OnLoad");
    ASSERT_EQ(m_run->GetLinkedMinigame(), puzzle);
    EXPECT_FALSE(m_run->HasMinigameHint()) << "prepared, not started";
    EXPECT_TRUE(m_run->StartLinkedMinigame());
    EXPECT_TRUE(m_run->HasMinigameHint()) << "started and shown";
    EXPECT_TRUE(m_run->PauseLinkedMinigame());
    EXPECT_FALSE(m_run->HasMinigameHint()) << "hidden";
    EXPECT_TRUE(m_run->ResumeLinkedMinigame());
    EXPECT_TRUE(m_run->HasMinigameHint()) << "shown again";
}

namespace
{
// A puzzle's run counts as played once one of its items is found: the
// minigame achievements then take no new start from it.
TEST_F(HoMinigameTest, APuzzlesRunCountsAsPlayedAfterAFind)
{
    Build();
    const auto vase = Make<CHOItem>("Vase", "CHOItem", m_root);
    const auto inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    Refer(*m_run, "Required item 1", vase);
    m_run->SetRequiredItemsCount(1);
    m_run->LinkItems();
    m_puzzle->SetHoInstance(m_run);
    EXPECT_FALSE(GetHiddenObjectService().IsPlayedHoMinigameInstance(m_puzzle)) << "not dealt yet";
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    EXPECT_FALSE(GetHiddenObjectService().IsPlayedHoMinigameInstance(m_puzzle)) << "nothing found yet";
    EXPECT_FALSE(GetHiddenObjectService().IsPlayedHoMinigameInstance(m_run)) << "no minigame";
    vase->PickItem();
    EXPECT_TRUE(GetHiddenObjectService().IsPlayedHoMinigameInstance(m_puzzle));
}
} // namespace

namespace
{
// A find is told to the achievements as a good move, except while the
// run's linked puzzle is on screen (the puzzle tells its own moves).
TEST_F(HoMinigameTest, AFindIsAGoodMoveUnlessTheLinkedPuzzleIsShown)
{
    Build();
    const auto vase = Make<CHOItem>("Vase", "CHOItem", m_root);
    const auto coin = Make<CHOItem>("Coin", "CHOItem", m_root);
    const auto inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    Refer(*m_run, "Required item 1", vase);
    Refer(*m_run, "Required item 2", coin);
    m_run->SetRequiredItemsCount(2);
    m_run->LinkItems();
    Refer(*m_run, "Ho Minigame", m_puzzle);
    m_puzzle->SetHoInstance(m_run);
    const auto node = Make<CWidget>("Slot", "CWidget", m_background);
    Refer(*m_background, "Minigame Attach Node", node);
    ASSERT_TRUE(m_background->AttachMinigame(m_puzzle)) << "the background takes the puzzle hidden";
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    ASSERT_FALSE(m_run->IsLinkedMinigameVisible());
    vase->PickItem();
    EXPECT_EQ(m_project->goodActionMoves, 1);
    m_puzzle->StartMinigame();
    m_puzzle->ShowBackground();
    ASSERT_TRUE(m_run->IsLinkedMinigameVisible());
    coin->PickItem();
    ASSERT_TRUE(coin->IsFound()) << "the find itself counts";
    EXPECT_EQ(m_project->goodActionMoves, 1);
}

// The service hands the played run to the buttons of a minigame, with its
// linked puzzle; nothing once the run stops or without an inventory.
TEST_F(HoMinigameTest, TheServiceHandsOutThePlayedRunWithItsLinkedPuzzle)
{
    Build();
    m_run->SetRequiredItemsCount(1);
    EXPECT_EQ(GetHiddenObjectService().GetCurrentHoRun(), nullptr) << "no inventory";
    const auto inventory = Make<CHOInventory>("Inventory", "CHOInventory");
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    const std::shared_ptr<IHoRun> run = GetHiddenObjectService().GetCurrentHoRun();
    ASSERT_EQ(run.get(), static_cast<IHoRun*>(m_run.get()));
    EXPECT_FALSE(run->HasMinigame()) << "nothing hosted under the scene root";
    EXPECT_FALSE(run->HasLinkedMinigame());
    Refer(*m_run, "Ho Minigame", m_puzzle);
    ASSERT_TRUE(m_background->AttachMinigame(m_puzzle));
    EXPECT_TRUE(run->HasLinkedMinigame());
    EXPECT_FALSE(run->IsLinkedMinigameVisible());
    EXPECT_TRUE(run->StartLinkedMinigame());
    EXPECT_TRUE(run->IsLinkedMinigameVisible());
    EXPECT_TRUE(m_puzzle->IsMinigameActive());
    m_run->PauseHoGame();
    EXPECT_EQ(GetHiddenObjectService().GetCurrentHoRun(), nullptr) << "the stopped run is not current";
}
} // namespace

namespace
{
// A run whose items are all in while its minigame hierarchy is still
// loading waits for it: when the load brings the puzzle, the run hands over
// to it and ends with it; a load that ends without one lets the run finish.
TEST_F(HoMinigameTest, ARunWhoseItemsAreInWaitsForItsLoadingPuzzle)
{
    for (const bool arrives : {true, false})
    {
        SCOPED_TRACE(arrives ? "the puzzle arrives" : "nothing arrives");
        Build();
        const auto map = Make<CProject_CustomMap>("Relief map", "CProject_CustomMap");
        const auto target = Make<CWidget>("Target", "CWidget", m_room);
        Refer(*m_run, "Minigame hierarchy", map);
        Refer(*m_run, "Minigame target node", target);
        const auto inventory = Make<CHOInventory>("Inventory", "CHOInventory");
        const auto vase = Make<CHOItem>("Vase", "CHOItem", m_root);
        Refer(*m_run, "Required item 1", vase);
        m_run->SetRequiredItemsCount(1);
        m_run->LinkItems();
        m_run->StartHoGame();
        ASSERT_TRUE(m_run->IsRunning());
        ASSERT_TRUE(m_run->IsMinigameLoading());
        vase->ActivateItem();
        vase->PickItem();
        ASSERT_TRUE(vase->IsFound());
        EXPECT_TRUE(m_run->IsAwaitingMinigame());
        EXPECT_TRUE(m_run->IsRunning()) << "the run waits for its puzzle";
        m_run->Update(1.0f / 64.0f);
        EXPECT_TRUE(m_run->IsRunning()) << "still loading";
        if (arrives)
        {
            const auto board = Make<CHoMinigameBackground>("Loaded board", "CHoMinigameBackground", target);
            const auto puzzle = Make<CTestPuzzle>("Loaded puzzle", "CTestPuzzle", target);
            Refer(*puzzle, "Background Object", board);
            map->FireTrigger("OnLoad");
            EXPECT_TRUE(m_run->IsLinkedMinigameActive()) << "the run handed over";
            EXPECT_TRUE(m_run->IsRunning());
            puzzle->SkipMinigame();
            EXPECT_TRUE(puzzle->IsMinigameFinished());
        }
        else
        {
            // The map goes away without loading anything.
            m_scene->DestroyObject(map);
            m_run->Update(1.0f / 64.0f);
        }
        EXPECT_FALSE(m_run->IsAwaitingMinigame());
        EXPECT_FALSE(m_run->IsRunning()) << "the run has ended";
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(inventory);
        if (arrives)
            m_scene->DestroyObject(map);
    }
}
} // namespace

namespace
{
// Where the configuration lies decides whether the preparation copies it:
// one inside the background comes with the background's copy, one elsewhere
// is copied under the background's copy with its references into the
// background moved to the copies. A background away from the puzzle's parent
// is copied beside the puzzle under its own name.
TEST_F(HoMinigameTest, ThePreparationCopiesAConfigurationOutsideTheBackground)
{
    struct Case
    {
        const char* label;
        bool configInBackground;
        bool backgroundBesidePuzzle;
        const char* copyName;
    };
    for (const Case& c : {Case{"config inside", true, true, "Board_cloned"},
                          Case{"config outside", false, true, "Board_cloned"},
                          Case{"background elsewhere", false, false, "Board"}})
    {
        SCOPED_TRACE(c.label);
        const auto room = Make<CWidget>("Room", "CWidget");
        const auto shelf = Make<CWidget>("Shelf", "CWidget");
        const auto run = Make<CHOInstance>("Run", "CHOInstance", room);
        const auto background =
            Make<CHoMinigameBackground>("Board", "CHoMinigameBackground", c.backgroundBesidePuzzle ? room : shelf);
        const auto label = Make<CWidget>("Counter", "CLabel", background);
        const auto config = Make<CHierarchyObject>(
            "Settings", "CHOReliefMinigameConfig",
            c.configInBackground ? std::static_pointer_cast<IHierarchyObject>(background) : room);
        ASSERT_TRUE(label && config);
        Refer(*config, "Debug Label", label);
        const auto puzzle = Make<CTestPuzzle>("Puzzle", "CTestPuzzle", room);
        Refer(*puzzle, "Background Object", background);
        Refer(*puzzle, "Config Object", config);
        const std::string authoredLabel = Text(*config, "Debug Label");

        LogCapture log;
        ASSERT_TRUE(puzzle->PrepareHoMinigame(run));
        const std::shared_ptr<CHoMinigameBackground> copy = puzzle->GetBackground();
        ASSERT_TRUE(copy && copy != background);
        EXPECT_EQ(copy->GetName(), c.copyName);
        EXPECT_EQ(copy->GetParent(), room);
        const std::shared_ptr<CHoMinigameConfig> used = puzzle->GetConfig();
        ASSERT_TRUE(used && used != config);
        EXPECT_EQ(used->GetParent(), copy) << "the copy of the configuration lies in the background's copy";
        const auto copiedLabel = copy->FindChildByName("Counter");
        ASSERT_NE(copiedLabel, nullptr);
        Refer(*config, "Debug Label", copiedLabel);
        const std::string toCopiedLabel = Text(*config, "Debug Label");
        Refer(*config, "Debug Label", label);
        EXPECT_EQ(Text(*used, "Debug Label"), toCopiedLabel) << "the copy reads the copied label";
        EXPECT_EQ(Text(*config, "Debug Label"), authoredLabel) << "the authored configuration is untouched";
        EXPECT_EQ(config->GetParent(), c.configInBackground ? std::static_pointer_cast<IHierarchyObject>(background)
                                                            : std::static_pointer_cast<IHierarchyObject>(room));
        EXPECT_EQ(log.Contains("HO MG 1 Config references updated"), !c.configInBackground);
        // The background, and the configuration when it lies inside it.
        EXPECT_TRUE(log.Contains(c.configInBackground ? "HO MG 2 References updated" : "HO MG 1 References updated"));
        m_scene->DestroyObject(room);
        m_scene->DestroyObject(shelf);
    }
}

// A cancel that the puzzle's own cancel step ends as finished is logged and
// goes no further: no "OnCancel", no report of a cancelled period.
class CFinishingOnCancelPuzzle : public CTestPuzzle
{
    TARVO_DECLARE_CLASS(CFinishingOnCancelPuzzle, CTestPuzzle)

public:
    bool DoCancelMinigame() override
    {
        WinMinigame();
        return true;
    }
};

TARVO_IMPLEMENT_CLASS(CFinishingOnCancelPuzzle, 0)

bool CFinishingOnCancelPuzzle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

TEST_F(HoMinigameTest, ACancelThatThePuzzleFinishesItselfStopsThere)
{
    CFinishingOnCancelPuzzle::GetStaticTypeInfo();
    ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
    const auto puzzle = Make<CFinishingOnCancelPuzzle>("Puzzle", "CFinishingOnCancelPuzzle");
    ASSERT_NE(puzzle, nullptr);
    const auto heard = Make<CFlowValueReceiver>("Heard", "CFlowValueReceiver");
    ASSERT_TRUE(puzzle->ConnectTriggerTo("OnCancel", heard, "Ping"));
    puzzle->StartMinigame();
    m_project->Take();
    LogCapture log;
    puzzle->CancelMinigame();
    EXPECT_TRUE(log.Contains("Ho Minigame finished during cancel !!"));
    EXPECT_TRUE(puzzle->IsMinigameFinished());
    EXPECT_EQ(m_project->Take(), (Events{"Finish", "Leave"})) << "only the win's report";
    EXPECT_EQ(heard->pings, 0) << "no OnCancel";
}
} // namespace
