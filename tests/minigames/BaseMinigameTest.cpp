// The base minigame's life cycle on the toggle puzzle "Lock" (see
// MinigameTestScene.h): launch, play by presses, finish, skip, leave and
// return, stop and relaunch, with the HUD it takes and gives back, the
// content events it fires, the achievement events and game sounds its
// project is asked for, and the auto save a finish requests.
#include "MinigameTestScene.h"

#include "core/KelmEnums.h"
#include "input/GestureEvents.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "reflection/TypeInfo.h"
#include "scene/GameSoundTable.h"
#include "support/LogCapture.h"
#include "support/RecordingProgress.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>

namespace BaseMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

constexpr int kMinigame = EAchievementCategory::Minigame;
const SRecordedEvent kEnter{EAchievementEvent::Enter, 0, kMinigame};
const SRecordedEvent kStart{EAchievementEvent::Start, 0, kMinigame};
const SRecordedEvent kFinish{EAchievementEvent::Finish, 0, kMinigame};
const SRecordedEvent kFinishSkip{EAchievementEvent::Finish, EAchievementEventAttribute::Skip, kMinigame};
const SRecordedEvent kFinishCancel{EAchievementEvent::Finish, EAchievementEventAttribute::Cancel, kMinigame};
const SRecordedEvent kLeave{EAchievementEvent::Leave, 0, kMinigame};

class BaseMinigameTest : public MinigameSceneTest
{
};

TEST_F(BaseMinigameTest, BeforeTheStartPressesFlipNothingAndTheLaunchTakesTheHud)
{
    Load();
    Press(1);
    Press(3);
    EXPECT_EQ(Toggles(), "000");
    EXPECT_FALSE(m_base->IsActive());

    const LogCapture log;
    m_base->LaunchGame();
    EXPECT_EQ(log.Count("Starting 'CToggleLinkedButtonsMinigame' minigame on hierarchy"), 1u);
    EXPECT_EQ(log.Count("note: OnStart"), 1u);
    EXPECT_TRUE(m_base->IsActive());
    EXPECT_FALSE(m_base->IsFirstTimeInitialized());
    EXPECT_FALSE(m_base->IsFirstTimeStarted());
    EXPECT_EQ(m_lock->GetButtonCount(), 3u);
    EXPECT_EQ(m_hud->GetHUDMode(), 1);
    EXPECT_EQ(m_hud->GetAttachedMinigame(), m_base);
    EXPECT_FLOAT_EQ(m_hud->GetSkipTime(), 60.0f) << "no player: the casual time";
    EXPECT_EQ(Find<CBaseLabel>("HUD.HelpLine")->GetText(), "MG_LOCK_HELP");
    EXPECT_THAT(m_project->events, ElementsAre(kEnter, kStart));

    m_base->LaunchGame();
    EXPECT_EQ(log.Count("note: OnStart"), 1u) << "a second launch does nothing";
}

struct SPressScript
{
    const char* name;
    std::vector<int> presses;
    const char* toggles;
    int finishedAtPress; // 0: not finished
};

class TogglePressScripts : public MinigameSceneTest, public testing::WithParamInterface<SPressScript>
{
};

TEST_P(TogglePressScripts, PressesFlipTheButtonAndItsListAndAllOnFinishes)
{
    const SPressScript& script = GetParam();
    Load();
    m_base->LaunchGame();
    int finishedAt = 0;
    for (size_t i = 0; i < script.presses.size(); ++i)
    {
        Press(script.presses[i]);
        if (!finishedAt && m_base->IsFinished())
            finishedAt = int(i) + 1;
    }
    EXPECT_EQ(Toggles(), script.toggles);
    EXPECT_EQ(finishedAt, script.finishedAtPress);
}

INSTANTIATE_TEST_SUITE_P(
    Lock, TogglePressScripts,
    testing::Values(SPressScript{"ThreeThenOneFinishesAtTheSecondPress", {3, 1}, "111", 2},
                    SPressScript{"OneThenTwoLeavesOnOffOn", {1, 2}, "101", 0},
                    SPressScript{"OneAloneDoesNotFinish", {1}, "110", 0},
                    SPressScript{"PressesAfterTheFinishFlipNothing", {3, 1, 2, 3}, "111", 2},
                    SPressScript{"TheLastOffButtonUntogglingAListedOneDoesNotFinish", {3, 2}, "010", 0}),
    [](const testing::TestParamInfo<SPressScript>& info) { return std::string(info.param.name); });

TEST_F(BaseMinigameTest, OnePhysicalPressReachingBothHooksFlipsOnce)
{
    Load();
    m_base->LaunchGame();
    SGestureEventInfo press;
    press.kind = CLinkedToggleButton::kPressGesture;
    // A touch: the button down and the Press gesture of the same press.
    Button(3)->GestureBegan(press);
    Press(3);
    Button(3)->MouseButtonUp(1, vec2(5.0f, 5.0f));
    Button(3)->GestureEnded(press);
    EXPECT_EQ(Toggles(), "001");
    // A press that comes only as a gesture flips.
    Button(3)->GestureBegan(press);
    Button(3)->GestureEnded(press);
    EXPECT_EQ(Toggles(), "000");
    // A mouse press alone, then a gesture press alone: each flips once.
    Press(3);
    Button(3)->MouseButtonUp(1, vec2(5.0f, 5.0f));
    Button(3)->GestureBegan(press);
    Button(3)->GestureEnded(press);
    EXPECT_EQ(Toggles(), "000");
    // A right button flips nothing.
    Button(3)->MouseButtonDown(2, vec2(5.0f, 5.0f));
    EXPECT_EQ(Toggles(), "000");
}

TEST_F(BaseMinigameTest, TheFinishReleasesTheHudBeforeOnFinishedAndAsksForAnAutoSave)
{
    Load();
    m_base->LaunchGame();
    m_project->events.clear();
    const LogCapture log;
    Press(3);
    Press(1);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(m_base->IsActive());
    EXPECT_EQ(log.Count("note: OnFinished sees the minigame passed"), 1u);
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    EXPECT_THAT(m_project->sounds, ElementsAre("Minigame_Finishing"));
    EXPECT_THAT(m_project->events, ElementsAre(kFinish, kLeave));
    EXPECT_TRUE(m_project->IsAutoSaveRequested());

    m_base->FinishGame();
    m_base->LaunchGame();
    EXPECT_EQ(log.Count("note: OnFinished"), 1u) << "a second finish does nothing";
    EXPECT_EQ(m_project->events.size(), 2u);
    EXPECT_FALSE(m_base->IsActive()) << "a finished minigame never starts again";
}

// The platform hears of a launch and of its finish, by the player or by a
// skip, as "<hierarchy>.<minigame>", only while the project plays the main
// game or its bonus: not in the extras, and not outside any game content.
TEST_F(BaseMinigameTest, ThePlatformHearsOfTheLaunchAndTheFinishOfTheMainGamesMinigames)
{
    struct SCase
    {
        std::optional<int> content;
        bool skip;
        std::vector<std::string> reports;
    };
    const std::vector<SCase> cases = {
        {0, false, {"MinigameStarted Cellar.Lock", "MinigameFinished Cellar.Lock"}},
        {1, true, {"MinigameStarted Cellar.Lock", "MinigameSkipped Cellar.Lock"}},
        {2, false, {}},
        {std::nullopt, true, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "content " << c.content.value_or(-1) << (c.skip ? " skipped" : ""));
        Load();
        m_project->contentType = c.content;
        m_scene->SetName("Cellar");
        ScopedProgressPlatform platform;
        m_base->LaunchGame();
        if (c.skip)
            m_hud->PlayerPushedSkipButton();
        else
        {
            Press(3);
            Press(1);
        }
        ASSERT_TRUE(m_base->IsFinished());
        m_base->FinishGame();
        EXPECT_EQ(platform.Take(), c.reports) << "a second finish reports nothing";
        for (std::shared_ptr<CHierarchy>* scene : {&m_scene, &m_hudScene})
            (*scene)->Finalize();
    }
}

TEST_F(BaseMinigameTest, TheHudSkipButtonSkipsOnceTurningEveryButtonOn)
{
    Load();
    m_hud->PlayerPushedSkipButton();
    EXPECT_FALSE(m_base->IsFinished()) << "no minigame attached";
    m_base->RequestSkip();
    EXPECT_FALSE(m_base->IsFinished()) << "not playing";

    m_base->LaunchGame();
    Press(1);
    m_project->events.clear();
    const LogCapture log;
    m_hud->PlayerPushedSkipButton();
    EXPECT_EQ(log.Count("Skipping MG Lock"), 1u);
    EXPECT_EQ(log.Count("note: OnSkipped"), 1u);
    EXPECT_EQ(log.Count("note: OnFinished sees the minigame passed"), 1u);
    EXPECT_EQ(Toggles(), "111");
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(m_base->IsSkipped()) << "cleared by the finish";
    EXPECT_THAT(m_project->sounds, ElementsAre("Minigame_Skipping", "Minigame_Finishing"));
    EXPECT_THAT(m_project->events, ElementsAre(kFinishSkip, kLeave));
    EXPECT_FALSE(Find<CWidget>("HUD.SkipParent.Skip")->AcceptsInput());

    m_base->RequestSkip();
    EXPECT_EQ(log.Count("Skipping MG"), 1u) << "a second request finds it finished";
}

TEST_F(BaseMinigameTest, ASkipIsRefusedWhileTheMinigameShowsACursorOfItsOwn)
{
    Load();
    m_base->LaunchGame();
    m_base->SetCursor("hand.png");
    m_base->RequestSkip();
    EXPECT_FALSE(m_base->IsFinished());
    m_base->SetCursor("");
    m_base->RequestSkip();
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(BaseMinigameTest, TheGuidelinesButtonTogglesThePopUpAndTheFinishHidesIt)
{
    Load();
    const auto popup = Find<CWidget>("Guidelines");
    m_base->LaunchGame();
    m_hud->PlayerPushedMgGuidelines();
    EXPECT_TRUE(popup->GetVisibleFlag());
    m_hud->PlayerPushedMgGuidelines();
    EXPECT_FALSE(popup->GetVisibleFlag());
    m_hud->PlayerPushedMgGuidelines();
    ASSERT_TRUE(popup->GetVisibleFlag());
    m_base->FinishGame();
    EXPECT_FALSE(popup->GetVisibleFlag());
}

// The guidelines shown when the player skips are hidden as the skip begins:
// the content the skip runs ("OnSkipped", before the puzzle is put right)
// finds them hidden, and the guidelines button pressed from it, as a player
// may while the skip plays, shows nothing. The pop-up is a picture here, so
// that a condition on it reads whether it shows.
TEST_F(BaseMinigameTest, TheGuidelinesAreHiddenThroughoutASkip)
{
    std::string xml = MinigameScene();
    const std::string popup = "<OBJECT NAME=\"Guidelines\" CLASSNAME=\"CWidget\"";
    ASSERT_NE(xml.find(popup), std::string::npos);
    xml.replace(xml.find(popup), popup.size(), "<OBJECT NAME=\"Guidelines\" CLASSNAME=\"CMinigameObject\"");
    const std::string skippedNote = Note("Skipped", 76, "note: OnSkipped");
    ASSERT_NE(xml.find(skippedNote), std::string::npos);
    // A condition true while the pop-up shows, under the GUIDs given.
    const auto shown = [](int list, int condition)
    {
        return "            <OBJECT NAME=\"Conditions\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + MinigameGuid(list) +
               "\">\n              <OBJECT NAME=\"Shown\" CLASSNAME=\"CIsActiveCondition\" GUID=\"" +
               MinigameGuid(condition) + "\">\n                <SCHEMA><PROPERTY NAME=\"Target\">" + MinigameGuid(90) +
               "</PROPERTY></SCHEMA>\n              </OBJECT>\n            </OBJECT>\n";
    };
    // In the skip's content: a note when they show, the guidelines button, the
    // note again.
    const std::string press = "          <OBJECT NAME=\"Press\" CLASSNAME=\"CCallFunctionAction\" GUID=\"" +
                              MinigameGuid(97) + "\">\n            <SCHEMA><PROPERTY NAME=\"Object\">" +
                              MinigameGuid(2) + "</PROPERTY><PROPERTY NAME=\"Function\">PlayerPushedMgGuidelines" +
                              "</PROPERTY></SCHEMA>\n          </OBJECT>\n";
    xml.replace(xml.find(skippedNote), skippedNote.size(),
                Note("ShownBefore", 98, "note: guidelines shown in the skip", shown(91, 92)) + press +
                    Note("ShownAfter", 99, "note: guidelines shown in the skip", shown(93, 94)) + skippedNote);
    Load(xml);
    const auto guidelines = Find<CMinigameObject>("Guidelines");
    ASSERT_NE(guidelines, nullptr);
    guidelines->SetTextureName("guide.png");
    m_base->LaunchGame();
    m_hud->PlayerPushedMgGuidelines();
    ASSERT_TRUE(guidelines->IsVisible()) << "shown before the skip";
    const LogCapture log;
    m_hud->PlayerPushedSkipButton();
    EXPECT_EQ(log.Count("note: OnSkipped"), 1u);
    EXPECT_EQ(log.Count("note: guidelines shown in the skip"), 0u);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(guidelines->IsVisible());
}

TEST_F(BaseMinigameTest, LeavingCancelsAndReturningResumesTheSkipBar)
{
    Load();
    m_base->EnterLocation();
    EXPECT_TRUE(m_project->events.empty()) << "not active yet";
    m_base->LaunchGame();
    Step(64 * 20);
    m_project->events.clear();
    m_base->LeaveLocation();
    EXPECT_THAT(m_project->events, ElementsAre(kFinishCancel, kLeave));
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    EXPECT_NEAR(m_base->GetSavedSkipProgress(), 20.0f, 0.05f);
    EXPECT_TRUE(m_base->IsActive());

    m_project->events.clear();
    m_base->EnterLocation();
    EXPECT_EQ(m_hud->GetHUDMode(), 1);
    EXPECT_NEAR(BarTime(), 20.0f, 0.05f);
    EXPECT_THAT(m_project->events, ElementsAre(kEnter, kStart));
}

TEST_F(BaseMinigameTest, AStopReturnsTheHudAndARelaunchDoesNotInitializeAgain)
{
    Load();
    m_base->LaunchGame();
    Press(1);
    m_project->events.clear();
    const LogCapture log;
    m_base->Deactivate();
    EXPECT_EQ(log.Count("note: OnPaused"), 1u);
    EXPECT_FALSE(m_base->IsActive());
    EXPECT_FALSE(m_base->IsFinished());
    EXPECT_EQ(m_hud->GetHUDMode(), 0) << "the HUD serves no stopped minigame";
    EXPECT_EQ(m_hud->GetAttachedMinigame(), nullptr);
    EXPECT_THAT(m_project->events, ElementsAre(kFinishCancel, kLeave));

    m_base->LaunchGame();
    EXPECT_EQ(m_hud->GetHUDMode(), 1);
    EXPECT_EQ(m_lock->GetButtonCount(), 3u) << "the list is not collected twice";
    EXPECT_EQ(Toggles(), "110") << "the puzzle keeps its state";
    Press(3);
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(BaseMinigameTest, TheHKeyFillsTheSkipBar)
{
    Load();
    m_base->LaunchGame();
    Step(4);
    ASSERT_FALSE(Find<CWidget>("HUD.SkipParent.Skip")->AcceptsInput());
    m_hud->CompleteSkipTimer();
    Step(2);
    EXPECT_TRUE(Find<CWidget>("HUD.SkipParent.Skip")->AcceptsInput());
}

TEST_F(BaseMinigameTest, APuzzleWithoutButtonsLogsAtSetUpAndOnlyASkipFinishesIt)
{
    const LogCapture log;
    Load(MinigameScene("CToggleLinkedButtonsMinigame", false));
    m_base->LaunchGame();
    EXPECT_EQ(log.Count("Toggle puzzle 'Root.Puzzle.Lock' has no linked toggle buttons"), 1u);
    m_lock->CheckSolution();
    EXPECT_FALSE(m_base->IsFinished());
    m_base->RequestSkip();
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(BaseMinigameTest, APlainBaseMinigameFinishesAtASkip)
{
    Load(MinigameScene("CBaseMinigame", false));
    m_base->LaunchGame();
    m_base->ExecuteFastForwardAction(nullptr);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_THAT(m_project->events, ElementsAre(kEnter, kStart, kFinishSkip, kLeave));
}
} // namespace BaseMinigameTests

namespace BaseMinigameTests
{
TEST_F(BaseMinigameTest, AMinigameThatIsPartOfTheHudNeverTakesIt)
{
    Load();
    const auto inner = std::dynamic_pointer_cast<CBaseMinigame>(
        m_hudScene->CreateObject("Inner", "CBaseMinigame", Find<IHierarchyObject>("HUD")));
    ASSERT_NE(inner, nullptr);
    inner->LaunchGame();
    EXPECT_TRUE(inner->IsActive());
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    inner->RequestSkip();
    EXPECT_FALSE(inner->IsFinished()) << "its skip is refused too";

    // Moved into the location's hierarchy, as the game does, the HUD still
    // serves the location's minigame.
    ASSERT_TRUE(m_hudScene->MoveObject(Find<IHierarchyObject>("HUD"), m_scene->GetRoot(), false));
    ASSERT_EQ(m_hud->GetHierarchy(), m_base->GetHierarchy());
    m_base->LaunchGame();
    EXPECT_EQ(m_hud->GetHUDMode(), 1);
    EXPECT_EQ(m_hud->GetAttachedMinigame(), m_base);
}
} // namespace BaseMinigameTests

namespace BaseMinigameTests
{
TEST_F(BaseMinigameTest, ABinarySaveMidPlayReloadsTheTogglesAndTheListIsCollectedOnce)
{
    Load();
    m_base->LaunchGame();
    Press(1);
    ASSERT_EQ(Toggles(), "110");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    m_scene->Finalize();
    m_scene = CHierarchy::Create(false);
    m_scene->SetProject(m_project);
    ASSERT_TRUE(m_scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    m_base = Find<CBaseMinigame>("Puzzle.Lock");
    m_lock = Find<CToggleLinkedButtonsMinigame>("Puzzle.Lock");
    ASSERT_NE(m_lock, nullptr);
    EXPECT_EQ(Toggles(), "110");
    EXPECT_TRUE(m_base->IsActive()) << "stored playing";
    EXPECT_FALSE(m_base->IsFirstTimeInitialized());
    m_base->EnterLocation();
    EXPECT_EQ(m_lock->GetButtonCount(), 3u) << "collected again in the new object, once";
    EXPECT_EQ(m_hud->GetAttachedMinigame(), m_base) << "the entry hands it the HUD";
    m_base->EnterLocation();
    EXPECT_EQ(m_lock->GetButtonCount(), 3u);
    Press(3);
    EXPECT_TRUE(m_base->IsFinished());
}
} // namespace BaseMinigameTests

namespace BaseMinigameTests
{
TEST_F(BaseMinigameTest, AShortSkipTimeResumesHalfASecondBeforeItsEnd)
{
    Load();
    ASSERT_TRUE(m_base->FindProperty("Minigame Time", "")->SetFromString("15"));
    m_base->EnterLocation();
    m_base->LaunchGame();
    Step(64 * 20);
    m_base->LeaveLocation();
    EXPECT_NEAR(m_base->GetSavedSkipProgress(), 15.0f, 0.05f) << "the bar stopped at its end";
    m_base->EnterLocation();
    EXPECT_NEAR(BarTime(), 14.5f, 0.05f);
    EXPECT_FALSE(Find<CWidget>("HUD.SkipParent.Skip")->AcceptsInput()) << "the last half second runs again";
}
} // namespace BaseMinigameTests

namespace BaseMinigameTests
{
// A skip of a plain minigame plays the skipping then the finishing sound, each
// only with "Plays mechanics sounds"; its events fire either way, the finish
// counts as skipped and the skip is over afterwards.
TEST_F(BaseMinigameTest, ASkipSoundsOnlyWithMechanicsSoundsAndFiresItsEventsEither)
{
    struct SCase
    {
        bool sounds;
        std::vector<std::string> played;
    };
    for (const SCase& c : {SCase{true, {"Minigame_Skipping", "Minigame_Finishing"}}, SCase{false, {}}})
    {
        SCOPED_TRACE(c.sounds ? "with sounds" : "without sounds");
        Load(MinigameScene("CBaseMinigame", false));
        ASSERT_TRUE(SetPropertyValue(*m_base, "Plays mechanics sounds", c.sounds));
        m_base->LaunchGame();
        m_project->sounds.clear();
        const LogCapture log;
        m_base->InvokeSkip();
        EXPECT_TRUE(m_base->IsFinished());
        EXPECT_FALSE(m_base->IsSkipped());
        EXPECT_EQ(m_project->sounds, c.played);
        EXPECT_EQ(log.Count("note: OnSkipped"), 1u);
        EXPECT_EQ(log.Count("note: OnFinished"), 1u);
        EXPECT_THAT(m_project->events, ElementsAre(kEnter, kStart, kFinishSkip, kLeave));
        for (std::shared_ptr<CHierarchy>* scene : {&m_scene, &m_hudScene})
            (*scene)->Finalize();
    }
}

// A retry tells the achievements only of a start they heard of.
TEST_F(BaseMinigameTest, ARetryIsReportedOnlyAfterAReportedStart)
{
    const SRecordedEvent retry{EAchievementEvent::Retry, 0, kMinigame};
    Load(MinigameScene("CBaseMinigame", false));
    m_base->RetryGame();
    EXPECT_TRUE(m_project->events.empty());
    m_base->LaunchGame();
    m_base->RetryGame();
    EXPECT_THAT(m_project->events, ElementsAre(kEnter, kStart, retry));
    EXPECT_TRUE(m_base->IsActive()) << "the base reset changes no state";
}
} // namespace BaseMinigameTests

namespace BaseMinigameTests
{
// A minigame inside a close-up runs its entry steps when the close-up shows,
// not when the location is entered, and its exit steps when it hides.
TEST_F(BaseMinigameTest, InsideACloseUpTheZoomNotTheLocationEntersTheMinigame)
{
    std::string xml = MinigameScene();
    const std::string puzzle = "NAME=\"Puzzle\" CLASSNAME=\"CWidget\"";
    ASSERT_NE(xml.find(puzzle), std::string::npos);
    xml.replace(xml.find(puzzle), puzzle.size(), "NAME=\"Puzzle\" CLASSNAME=\"CZoomContent\"");
    Load(xml);
    ASSERT_NE(m_base->GetZoomContent(), nullptr);
    m_base->LaunchGame();
    m_base->OnZoomHidden();
    m_project->events.clear();

    m_base->EnterLocation();
    EXPECT_TRUE(m_project->events.empty()) << "the location's entry leaves a close-up's minigame alone";
    m_base->OnZoomShowed();
    EXPECT_THAT(m_project->events, ElementsAre(kEnter, kStart));
    m_base->OnZoomHidden();
    EXPECT_THAT(m_project->events, ElementsAre(kEnter, kStart, kFinishCancel, kLeave));
    EXPECT_TRUE(m_base->IsActive());
}

// The base minigame as content and the editor see it: its own fields in
// registration order with their types, kinds, groups, defaults and empty
// descriptions, its event lists, its registered function and its triggers.
class BaseMinigameClassTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        m_scene = CHierarchy::Create(false);
        ASSERT_NE(m_scene, nullptr);
    }
};

std::string BaseMinigameFieldType(const CClassField& field)
{
    const std::shared_ptr<CTypeInfo> type = field.GetTypeRef().Get();
    if (!type)
        return "";
    const std::string element = (field.IsReference() ? "-> " : "") + type->GetName();
    return field.IsList() ? "[" + element + "]" : element;
}

// The kind the reflection layer adds to every list field.
constexpr uint32_t kListKind = kFieldExtended;

struct SFieldRow
{
    const char* key;
    const char* type; // nullptr: not checked here
    uint32_t kinds;
    const char* value; // the default as text; nullptr for references and lists
    const char* group;
};

TEST_F(BaseMinigameClassTest, TheOwnFieldsComeInTheirOrderWithTheirKindsGroupsAndDefaults)
{
    const std::vector<SFieldRow> rows = {
        {"Active", "bool", kFieldReadOnly, "0", "Logic"},
        {"FirstTimeInitialized", "bool", kFieldReadOnly, "1", "Logic"},
        {"FirstTimeStarted", "bool", kFieldReadOnly, "1", "Logic"},
        {"Finished", "bool", kFieldReadOnly, "0", "Logic"},
        {"Dont touch HUD", "bool", kFieldReadOnly, "0", "Logic"},
        {"Minigame Time", "float", 0, "60", "Logic"},
        {"Minigame Advanced Time", "float", 0, "90", "Logic"},
        {"Minigame Expert Time", "float", 0, "120", "Logic"},
        {"Help Text", "string", kFieldDisplayText, "", "Logic"},
        {"Guidelines popup", nullptr, 0, nullptr, "Logic"},
        {"ZoomingRectangle for game", "-> CZoomingRectangle", 0, nullptr, "Logic"},
        {"Plays mechanics sounds", "bool", 0, "1", "Logic"},
        // The run state a save keeps besides, after the fields above.
        {"Finish due", "bool", kFieldReadOnly, "0", "Logic"},
        {"Flying pieces", nullptr, kFieldReadOnly | kListKind, nullptr, "Logic"},
        {"Flight ends", nullptr, kFieldReadOnly | kListKind, nullptr, "Logic"},
        {"Events.OnStart", nullptr, kFieldDropDown | kListKind, nullptr, "Events"},
        {"Events.OnPaused", nullptr, kFieldDropDown | kListKind, nullptr, "Events"},
        {"Events.OnSkipped", nullptr, kFieldDropDown | kListKind, nullptr, "Events"},
        {"Events.OnFinished", nullptr, kFieldDropDown | kListKind, nullptr, "Events"},
        {"Events.OnShowHint", nullptr, kFieldDropDown | kListKind, nullptr, "Events"},
    };
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CBaseMinigame");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->GetBaseClass(), nullptr);
    EXPECT_EQ(type->GetBaseClass()->GetName(), "CGameObject");

    std::vector<std::string> keys;
    for (const auto& field : type->GetOwnFields())
        keys.push_back(MakeFieldKey(field->GetPrefix(), field->GetName()));
    std::vector<std::string> expected;
    for (const SFieldRow& row : rows)
        expected.push_back(row.key);
    EXPECT_EQ(keys, expected);

    const auto object = std::dynamic_pointer_cast<CBaseMinigame>(m_scene->CreateObject("Puzzle", "CBaseMinigame", nullptr));
    ASSERT_NE(object, nullptr);
    for (const SFieldRow& row : rows)
    {
        SCOPED_TRACE(row.key);
        const std::shared_ptr<CClassField> field = type->FindFieldByKey(row.key);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetFlags() & 0xFFu, row.kinds);
        EXPECT_EQ(field->GetGroup(), row.group);
        EXPECT_EQ(field->GetDescription(), "");
        if (row.type)
        {
            EXPECT_EQ(BaseMinigameFieldType(*field), row.type);
        }
        if (row.value)
        {
            std::string text;
            ASSERT_TRUE(field->ToString(object.get(), text));
            EXPECT_EQ(text, row.value);
        }
    }
    EXPECT_EQ(BaseMinigameFieldType(*type->FindFieldByKey("Flying pieces")), "[-> CHierarchyObject2D]");
}

// Content connects other objects to the four triggers by name, and the
// project's dialogs reach the minigame through "OnOpenDialog".
TEST_F(BaseMinigameClassTest, TheTriggersComeInTheirOrderAndTheDialogFunctionIsRegistered)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CBaseMinigame");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> triggers;
    for (size_t i = 0; i < type->GetTriggerCount(); ++i)
        if (const std::shared_ptr<CTriggerDef> trigger = type->GetTrigger(i);
            trigger && trigger->GetName().rfind("Minigame ", 0) == 0)
            triggers.push_back(trigger->GetName());
    EXPECT_EQ(triggers,
              (std::vector<std::string>{"Minigame started", "Minigame stopped", "Minigame finished", "Minigame skipped"}));
    EXPECT_NE(type->FindFunction("OnOpenDialog"), nullptr);
}
// The hint system leaves a minigame's own hint to it: no glimmer, no hint
// effect, its own hint shown; a plain game object answers the other way.
TEST_F(BaseMinigameClassTest, AMinigameShowsItsOwnHintAndNeverGlimmers)
{
    const auto puzzle = std::dynamic_pointer_cast<CGameObject>(m_scene->CreateObject("Puzzle", "CBaseMinigame", nullptr));
    const auto door = std::dynamic_pointer_cast<CGameObject>(m_scene->CreateObject("Door", "CGameObject", nullptr));
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(puzzle->ShowsOwnHint());
    EXPECT_FALSE(puzzle->CanGlimmer());
    EXPECT_FALSE(puzzle->AllowsHintEffect());
    EXPECT_FALSE(door->ShowsOwnHint());
}

// Records the names declared to the project's table of game sounds.
class BaseMinigameSoundNames : public IGameSoundTable
{
public:
    void RegisterSoundName(const std::string& name) override { names.push_back(name); }
    bool PlaySoundName(const std::string& /*name*/) override { return true; }
    std::vector<std::string> names;
};

// A minigame made in an editor's hierarchy declares its two mechanics sounds,
// so that both names stand in the project's table; one made in a game scene
// declares nothing. A new minigame of any class takes no pointer input of its
// own (its pieces do).
TEST_F(BaseMinigameClassTest, AnEditorsMinigameDeclaresItsSoundsAndANewOneTakesNoInput)
{
    const auto table = std::make_shared<BaseMinigameSoundNames>();
    GameSoundTable::Install(table);
    ASSERT_NE(m_scene->CreateObject("Played", "CBaseMinigame", nullptr), nullptr);
    EXPECT_TRUE(table->names.empty());

    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    for (const char* className : {"CBaseMinigame", "CToggleLinkedButtonsMinigame"})
    {
        SCOPED_TRACE(className);
        table->names.clear();
        const auto made = std::dynamic_pointer_cast<CBaseMinigame>(editor->CreateObject("Edited", className, nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_THAT(table->names, ElementsAre("Minigame_Finishing", "Minigame_Skipping"));
        EXPECT_FALSE(made->GetNoInput());
        EXPECT_TRUE(made->ApplyCreationDefaults());
        EXPECT_TRUE(made->GetNoInput());
    }
    editor->Finalize();
    GameSoundTable::Install({});
}
} // namespace BaseMinigameTests

// The linked toggle button on its own board: links that name the pressed
// button itself or one button twice, a link to a button outside the puzzle,
// and a button toggled in the content.
namespace LinkedToggleButtonTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

std::string LinkedButton(const std::string& name, int guid, const std::string& links, const std::string& extra = "")
{
    return "        <OBJECT NAME=\"" + name + "\" CLASSNAME=\"CLinkedToggleButton\" GUID=\"" + MinigameGuid(guid) +
           "\">\n          <SCHEMA><PROPERTY NAME=\"Width\">40</PROPERTY><PROPERTY NAME=\"Height\">40</PROPERTY>"
           "<PROPERTY NAME=\"Connected buttons\">" +
           links + "</PROPERTY>" + extra + "</SCHEMA>\n        </OBJECT>\n";
}

// B1 lists itself and B2 twice; B2 lists nothing; B3 starts toggled and
// lists "Outside", a linked toggle button beside the puzzle, not in it.
std::string LinkedBoard()
{
    std::string xml = MinigameScene("CToggleLinkedButtonsMinigame", false);
    const std::string lockEnd = "      </OBJECT>\n    </OBJECT>\n    <OBJECT NAME=\"Guidelines\"";
    const size_t at = xml.find(lockEnd);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos)
        return xml;
    const std::string buttons =
        LinkedButton("B1", 81, MinigameGuid(81) + "|" + MinigameGuid(82) + "|" + MinigameGuid(82)) +
        LinkedButton("B2", 82, "") +
        LinkedButton("B3", 83, MinigameGuid(85), "<PROPERTY NAME=\"Toggled\">1</PROPERTY>");
    xml.insert(at + std::string("      </OBJECT>\n").size(), LinkedButton("Outside", 85, ""));
    xml.insert(at, buttons);
    return xml;
}

class LinkedToggleButtonTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Load(LinkedBoard());
        if (HasFatalFailure())
            return;
        ASSERT_NE(Button(1), nullptr);
        ASSERT_NE(Outside(), nullptr);
        m_base->LaunchGame();
    }
    std::shared_ptr<CLinkedToggleButton> Outside() const { return Find<CLinkedToggleButton>("Puzzle.Outside"); }
};

TEST_F(LinkedToggleButtonTest, SelfAndDoubleLinksCancelAndAButtonOutsideThePuzzleFlipsButDoesNotCount)
{
    EXPECT_EQ(Toggles(), "001") << "toggled in the content";
    Press(1);
    EXPECT_EQ(Toggles(), "001") << "B1 lists itself, B2 twice: each flips twice";
    EXPECT_FALSE(m_base->IsFinished());
    Button(1)->SetToggled();
    Press(3);
    EXPECT_EQ(Toggles(), "100");
    EXPECT_TRUE(Outside()->IsToggled()) << "the link reaches a button outside the puzzle";
    Press(2);
    EXPECT_EQ(Toggles(), "110");
    EXPECT_FALSE(m_base->IsFinished());
    Press(3);
    EXPECT_EQ(Toggles(), "111");
    EXPECT_FALSE(Outside()->IsToggled());
    EXPECT_TRUE(m_base->IsFinished()) << "the button outside does not count";
}

} // namespace LinkedToggleButtonTests
