// The hint system's requests: the recharge of the button by difficulty (with
// and without a recharge scenario, paused while the HUD hides the button,
// over after a reload), the H key, a search that finds nothing, a search
// inside a search, the quiet probe; the glimmer cues; the compass; the
// flights of the hint effects; the rules the other areas answer through
// their services (hidden-object runs, minigames, item-v2 instances and
// pickups) and the hidden-object and minigame switchers.
#include "core/Kelm.h"
#include "effects/Curve.h"
#include "effects/EffectManager.h"
#include "effects/ParticleEffect2D.h"
#include "game/actions/ActionTestSupport.h"
#include "game/highlights/HighlightClasses.h"
#include "game/logic/LogicClasses.h"
#include "game/hints/HintCompass.h"
#include "game/hints/HintsClasses.h"
#include "game/items/Item.h"
#include "game/items/ItemServices.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemV2Classes.h"
#include "game/items2/ItemWidget.h"
#include "game/hints/HintLogic.h"
#include "game/hints/HintSystem.h"
#include "game/hints/LocationGroupIndicator.h"
#include "game/services/HUDService.h"
#include "game/services/HintInventory.h"
#include "game/services/HintService.h"
#include "game/services/CommentService.h"
#include "game/services/HintSources.h"
#include "game/services/ZoomService.h"
#include "objects/GameServices.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "objects/HierarchySwitcher.h"
#include "objects/Key.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "project/ProfileManager.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "support/ScopedGameObjectServices.h"
#include "support/EffectBytes.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/WindowedProject.h"
#include "support/ReleasedKeysInput.h"
#include "support/TempDir.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

#include "../../project/ProfileTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
// A game object that offers a use, or is a playable minigame, or is
// something to pick up; counts the dry runs of its click. Its click may run
// a hook (a search asked from within a search).
class CHintRequestProbe : public CGameObject
{
    TARVO_DECLARE_CLASS(CHintRequestProbe, CGameObject)

public:
    bool OffersUseHint() override { return usable; }
    bool AcceptsPickedItem() override { return takesItem; }
    bool IsPlayableMinigame() override { return minigame && IsActive(); }
    bool IsCollectableObject() override { return collectable && IsActive(); }
    bool AllowsHintEffect() override { return allowsEffect; }
    void ShowHint() override { ++hintsShown; }
    const std::string& GetHintTextOnSwitcher() override { return switcherText; }
    void DryRunUseObject() override
    {
        ++dryRuns;
        if (onDryRun)
            onDryRun();
    }
    bool usable = false;
    bool takesItem = false;
    bool minigame = false;
    bool collectable = false;
    bool allowsEffect = true;
    int dryRuns = 0;
    int hintsShown = 0;
    std::string switcherText;
    std::function<void()> onDryRun;
};
TARVO_IMPLEMENT_CLASS(CHintRequestProbe, 0)
bool CHintRequestProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// A switcher that leads to a given scene; a minigame switcher of the same kind.
class CHintRouteSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CHintRouteSwitcher, CHierarchySwitcher)

public:
    std::shared_ptr<IHierarchy> GetTargetHierarchy() override { return target.lock(); }
    std::weak_ptr<IHierarchy> target;
};
TARVO_IMPLEMENT_CLASS(CHintRouteSwitcher, 0)
bool CHintRouteSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

class CHintRouteMinigameSwitcher : public CMinigameSwitcher
{
    TARVO_DECLARE_CLASS(CHintRouteMinigameSwitcher, CMinigameSwitcher)

public:
    std::shared_ptr<IHierarchy> GetTargetHierarchy() override { return target.lock(); }
    std::weak_ptr<IHierarchy> target;
};
TARVO_IMPLEMENT_CLASS(CHintRouteMinigameSwitcher, 0)
bool CHintRouteMinigameSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
constexpr float kHintFrame = 1.0f / 64.0f;
constexpr float kPi = 3.14159265f;

// The HUD the presenter puts its clones next to.
class CHintTestHUD final : public IHUDService
{
public:
    std::shared_ptr<CHierarchyObject> GetHUD() override { return hud.lock(); }
    std::weak_ptr<CHierarchyObject> hud;
};

// Hidden-object runs as the hint search sees them.
class CHintTestRuns final : public IHintHiddenObjects
{
public:
    std::shared_ptr<CHierarchyObject> GetPlayedInstance() override { return played.lock(); }
    void CollectActiveOrWaitingInstances(std::vector<std::shared_ptr<CHierarchyObject>>& out) override
    {
        for (const auto& entry : waiting)
            if (auto instance = entry.lock())
                out.push_back(instance);
    }
    bool IsInstanceRunning(CHierarchyObject& instance) override { return &instance == played.lock().get(); }
    std::shared_ptr<CHierarchyObject> PickHintItem(CHierarchyObject& /*instance*/) override { return item.lock(); }
    bool IsHoSwitcher(CHierarchyObject& switcher) override { return hoSwitchers.count(switcher.GetName()) != 0; }
    std::string GetHintTextOnSwitcher(CHierarchyObject& instance) override
    {
        return instance.GetName() == "Run" ? "TXT_RUN" : "";
    }
    bool IsPuzzleHintItem(CHierarchyObject& candidate) override { return puzzle && &candidate == item.lock().get(); }
    bool ShowPuzzleHint(CHierarchyObject& candidate) override
    {
        if (!IsPuzzleHintItem(candidate) || !puzzleHasHint)
            return false;
        ++puzzleHintsShown;
        return true;
    }
    // The item is the run's puzzle, with or without a hint of its own.
    bool puzzle = false;
    bool puzzleHasHint = false;
    int puzzleHintsShown = 0;
    std::weak_ptr<CHierarchyObject> played;
    std::vector<std::weak_ptr<CHierarchyObject>> waiting;
    std::weak_ptr<CHierarchyObject> item;
    std::set<std::string> hoSwitchers;
};

class HintSystemTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        static const bool registered = []
        {
            CHintRequestProbe::GetStaticTypeInfo();
            CHintRouteSwitcher::GetStaticTypeInfo();
            CHintRouteMinigameSwitcher::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        // The hints' own answers to the other areas (a pick cancels the hint
        // shown), which another test of the program may have taken out.
        RegisterHintsClasses();
        // The flashlight's hint target is the process's: the hints shown
        // here point a highlight of their own.
        SetHintHighlight(m_highlight);
        m_input = std::make_shared<CReleasedKeysInput>();
        CKelm::GetServiceSlots().input = m_input;
        m_scene->EnterLocation();
    }
    void TearDown() override
    {
        SetHintHiddenObjects(nullptr);
        SetHUDService(nullptr);
        RegisterHighlightClasses(); // the highlights' own answers again
        m_player.reset();
        m_manager.reset();
        CProfileManager::ReleaseInstance();
        m_home.reset();
        ActionFixture::TearDown();
    }

    // A player of the difficulty is the current one (a cheat name makes a
    // cheat profile).
    void Player(int difficulty, const std::string& name = "Ann")
    {
        if (!m_home)
        {
            m_home = std::make_unique<ProfileHome>();
            CProfileManager::CreateInstance();
            m_manager = CProfileManager::GetManager();
            ASSERT_NE(m_manager, nullptr);
            m_manager->SetCompanyFolder("Co");
            m_manager->SetGameFolder("Game");
            m_manager->SetProject(m_home->Project());
            m_manager->LoadProfiles();
        }
        m_player = m_manager->CreateNewProfile(name);
        ASSERT_NE(m_player, nullptr);
        m_player->SetDifficulty(difficulty);
        m_manager->SetCurrentProfile(m_player);
    }

    // A scenario of one position track over the target with keys (time, position).
    std::shared_ptr<CScenario> Scenario(const std::string& name, const std::shared_ptr<IHierarchyObject>& target,
                                        const std::vector<std::pair<float, vec2>>& keys,
                                        const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto scenario = Make<CScenario>(name, "CScenario", parent);
        auto track = Make<CTrack>(name + "Track", "CTrack", scenario);
        if (!scenario || !track)
            return nullptr;
        track->SetTargetObject(target);
        track->SetPropertyName("Transformation.Position");
        int number = 0;
        for (const auto& [time, position] : keys)
        {
            auto key = Make<CKeyVec2>(name + "K" + std::to_string(number++), "CKeyVec2", track);
            key->SetTimeOffset(time);
            key->SetBlendMode(kBlendLinear);
            key->SetPosition(position);
        }
        return scenario;
    }

    // The hint system with its button, and (when asked) a recharge scenario.
    void HintSystem(bool rechargeScenario)
    {
        m_hints = Make<CHintSystem>("Hints", "CHintSystem");
        m_button = Make<CWidget>("HintButton", "CWidget");
        ASSERT_TRUE(m_hints && m_button);
        Refer(*m_hints, "Hint button", m_button);
        if (rechargeScenario)
        {
            auto bar = Make<CHierarchyObject2D>("RechargeBar", "CHierarchyObject2D");
            m_recharge = Scenario("Recharge", bar, {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(100.0f, 0.0f)}});
            Refer(*m_hints, "Recharge hint scenario", m_recharge);
        }
        m_hints->OnLoad();
    }

    std::shared_ptr<CHintRequestProbe> Probe(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        return Make<CHintRequestProbe>(name, "CHintRequestProbe", parent);
    }

    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Update(kHintFrame);
    }

    // Where the shown hints point the highlight.
    class CHintTestHighlight final : public IHintHighlight
    {
    public:
        void NotifyHintPosition(float x, float y) override { positions.emplace_back(x, y); }
        std::vector<vec2> positions;
    };
    std::shared_ptr<CHintTestHighlight> m_highlight = std::make_shared<CHintTestHighlight>();
    std::shared_ptr<CReleasedKeysInput> m_input;
    std::unique_ptr<ProfileHome> m_home;
    std::shared_ptr<IProfileManager> m_manager;
    std::shared_ptr<IProfile> m_player;
    std::shared_ptr<CHintSystem> m_hints;
    std::shared_ptr<CWidget> m_button;
    std::shared_ptr<CScenario> m_recharge;
};

TEST_F(HintSystemTest, TheButtonRechargesForTheTimeOfThePlayersDifficulty)
{
    struct Case
    {
        const char* what;
        int difficulty;
        const char* name;
        bool scenario;
        int framesOff; // 0: no recharge at all
        float advancedTime = 0.0f; // "Hint advanced load time" set to this (0: the default)
    };
    const Case cases[] = {
        {"Casual", 0, "Ann", true, 0},
        {"Advanced", 1, "Ann", true, 160},
        {"Expert", 3, "Ann", true, 320},
        {"a cheat profile", 1, "k7wulp", true, 0},
        {"Advanced without a recharge scenario", 1, "Ann", false, 160},
        {"exactly 0.1 s starts a recharge (6.4 frames)", 1, "Ann", true, 6, 0.1f},
        {"just below 0.1 s starts none", 1, "Ann", true, 0, 0.099f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Player(c.difficulty, c.name);
        HintSystem(c.scenario);
        if (c.advancedTime > 0.0f)
        {
            ASSERT_TRUE(SetPropertyValue(*m_hints, "Hint advanced load time", c.advancedTime));
        }
        Probe("Lever")->usable = true;

        LogCapture log;
        m_hints->ShowHint();
        ASSERT_EQ(log.Count("Found Hint Use Object: Lever"), 1u);
        ASSERT_EQ(m_hints->GetLastHints().size(), 1u);
        if (c.framesOff == 0)
        {
            EXPECT_TRUE(m_button->AcceptsInput());
            EXPECT_FALSE(m_hints->IsRecharging());
            if (m_recharge)
            {
                EXPECT_FALSE(m_recharge->IsPlaying());
            }
            m_hints->ShowHint();
            EXPECT_EQ(log.Count("Found Hint Use Object: Lever"), 2u) << "a second request is served at once";
            continue;
        }
        EXPECT_FALSE(m_button->AcceptsInput());
        Step(c.framesOff / 2);
        if (c.scenario)
        {
            m_hints->ShowHint();
            EXPECT_EQ(log.Count("Found Hint Use Object: Lever"), 1u) << "refused while the recharge scenario plays";
        }
        Step(c.framesOff - c.framesOff / 2);
        EXPECT_FALSE(m_button->AcceptsInput()) << "still off after " << c.framesOff << " frames";
        Step(1);
        EXPECT_TRUE(m_button->AcceptsInput());
        m_hints->ShowHint();
        EXPECT_EQ(log.Count("Found Hint Use Object: Lever"), 2u);
    }
}

// Only a playing recharge scenario refuses a request from content: without
// one, "ShowHint" during the recharge is served and starts the recharge anew.
TEST_F(HintSystemTest, WithoutARechargeScenarioShowHintIsServedDuringTheRecharge)
{
    Player(1);
    HintSystem(false);
    Probe("Lever")->usable = true;
    LogCapture log;
    m_hints->ShowHint();
    ASSERT_FALSE(m_button->AcceptsInput());
    Step(100);
    m_hints->ShowHint();
    EXPECT_EQ(log.Count("Found Hint Use Object: Lever"), 2u) << "served while the button recharges";
    Step(160);
    EXPECT_FALSE(m_button->AcceptsInput()) << "the second hint's recharge runs its whole time";
    Step(1);
    EXPECT_TRUE(m_button->AcceptsInput());
}

TEST_F(HintSystemTest, TheHKeyGivesAHintAtOnceAndLeavesTheButtonReady)
{
    Player(1);
    HintSystem(true);
    Probe("Lever")->usable = true;
    LogCapture log;
    m_hints->ShowHint();
    ASSERT_FALSE(m_button->AcceptsInput());
    Step(10);
    m_input->released = {CHintSystem::kHintKey};
    Step(1);
    m_input->released.clear();
    EXPECT_EQ(log.Count("Found Hint Use Object: Lever"), 2u);
    EXPECT_TRUE(m_button->AcceptsInput());
    EXPECT_FALSE(m_recharge->IsPlaying());
    // The scenario is the recharge scenario again: the next click recharges.
    m_hints->ShowHint();
    EXPECT_FALSE(m_button->AcceptsInput());
    EXPECT_TRUE(m_recharge->IsPlaying());

    // With the button hidden the key does nothing.
    m_button->Hide();
    m_input->released = {CHintSystem::kHintKey};
    Step(1);
    EXPECT_EQ(log.Count("Found Hint Use Object: Lever"), 3u);
}

// Without a hint button the H key still gives a hint, past the switch too.
TEST_F(HintSystemTest, TheHKeyGivesAHintWithoutAnyHintButton)
{
    m_hints = Make<CHintSystem>("Hints", "CHintSystem");
    ASSERT_NE(m_hints, nullptr);
    m_hints->OnLoad();
    m_hints->Disable();
    Probe("Lever")->usable = true;
    LogCapture log;
    m_input->released = {CHintSystem::kHintKey};
    Step(1);
    m_input->released.clear();
    EXPECT_EQ(log.Count("Found Hint Use Object: Lever"), 1u);
    EXPECT_EQ(m_hints->GetLastHints().size(), 1u);
}

TEST_F(HintSystemTest, ARechargeWaitsWhileTheHUDHidesTheButtonAndIsOverAfterAReload)
{
    for (const bool scenario : {true, false})
    {
        SCOPED_TRACE(scenario ? "with a recharge scenario" : "without one");
        TearDown();
        SetUp();
        Player(1);
        HintSystem(scenario);
        Probe("Lever")->usable = true;
        m_hints->ShowHint();
        Step(40);
        m_hints->ShowHintButton(false);
        Step(400);
        m_hints->ShowHintButton(true);
        EXPECT_FALSE(m_button->AcceptsInput()) << "the hidden button's recharge waited";
        Step(120);
        EXPECT_FALSE(m_button->AcceptsInput());
        Step(1);
        EXPECT_TRUE(m_button->AcceptsInput()) << "120 + 40 frames of recharge, and one to pass its end";

        // Saved in the middle of a recharge: loaded with it over.
        m_hints->ShowHint();
        ASSERT_FALSE(m_button->AcceptsInput());
        m_hints.reset();
        m_button.reset();
        m_recharge.reset();
        ReloadScene(false);
        m_scene->EnterLocation();
        const auto button = std::dynamic_pointer_cast<CWidget>(FindInScene("HintButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->AcceptsInput());
        ASSERT_NE(CHintSystem::GetInstance(), nullptr);
        EXPECT_FALSE(CHintSystem::GetInstance()->IsRecharging());
    }
}

TEST_F(HintSystemTest, NothingToFindLogsOnceAndNeitherRechargesNorPointsTheCompass)
{
    Player(1);
    HintSystem(true);
    LogCapture log;
    m_hints->ShowHint();
    EXPECT_EQ(log.Count("Didn't find any hint!"), 1u);
    EXPECT_TRUE(m_hints->GetLastHints().empty());
    EXPECT_TRUE(m_button->AcceptsInput());
    EXPECT_FALSE(m_recharge->IsPlaying());
}

TEST_F(HintSystemTest, OnlyAHintFoundFiresHintInvokedAndShowHintObeysTheSwitch)
{
    HintSystem(false);
    const auto invoked = Make<CHierarchyObject>("Hint invoked", "CHierarchyObject", m_hints);
    Recorder("Noted", invoked);
    TakeFlowJournal();
    m_hints->ShowHint();
    EXPECT_TRUE(TakeFlowJournal().empty()) << "nothing found, nothing fired";
    auto lever = Probe("Lever");
    lever->usable = true;
    m_hints->Disable();
    m_hints->ShowHint();
    EXPECT_TRUE(TakeFlowJournal().empty()) << "the switch is off";
    EXPECT_TRUE(m_hints->GetLastHints().empty());
    m_hints->ForceShowHint();
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire Noted"}) << "forced past the switch";
    m_hints->Enable();
    m_hints->ShowHint();
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire Noted"});
}

TEST_F(HintSystemTest, ASearchInsideASearchLogsOneErrorAndFindsNothingWhileTheOuterGoesOn)
{
    HintSystem(false);
    auto asking = Probe("Asking");
    auto lever = Probe("Lever");
    lever->usable = true;
    bool innerFound = true;
    bool innerProbe = true;
    HintList innerResults{std::make_shared<SHintData>()};
    asking->onDryRun = [&]
    {
        innerFound = m_hints->SearchHint(m_hints->GetHintRoot(), innerResults, true, false);
        innerProbe = m_hints->HasHintIn(m_scene);
    };
    LogCapture log;
    HintList results;
    ASSERT_TRUE(m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false));
    EXPECT_FALSE(innerFound);
    EXPECT_FALSE(innerProbe);
    EXPECT_EQ(innerResults.size(), 1u) << "the refused search leaves its list alone";
    EXPECT_EQ(log.Count("while another one runs"), 2u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->Object, lever);
    EXPECT_FALSE(CActionLogic::IsDryRunMode());

    // A search started in dry-run mode leaves it on.
    CActionLogic::SetDryRunMode(true);
    asking->onDryRun = nullptr;
    EXPECT_TRUE(m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false));
    EXPECT_TRUE(CActionLogic::IsDryRunMode());
    CActionLogic::SetDryRunMode(false);
}

TEST_F(HintSystemTest, TheProbeFindsWithoutLoggingOrChangingTheLastHints)
{
    HintSystem(false);
    Probe("Lever")->usable = true;
    m_hints->ForceShowHint();
    ASSERT_EQ(m_hints->GetLastHints().size(), 1u);
    EXPECT_EQ(m_highlight->positions.size(), 1u) << "a shown hint points the highlight";
    const std::shared_ptr<SHintData> last = m_hints->GetLastHints().back();
    LogCapture log;
    EXPECT_TRUE(m_hints->HasHintIn(m_scene));
    EXPECT_FALSE(m_hints->HasHintIn(nullptr));
    const std::shared_ptr<CHierarchy> empty = CreateHierarchy(false);
    EXPECT_FALSE(m_hints->HasHintIn(empty));
    empty->Finalize();
    EXPECT_FALSE(log.Contains("Found Hint"));
    ASSERT_EQ(m_hints->GetLastHints().size(), 1u);
    EXPECT_EQ(m_hints->GetLastHints().back(), last);
    EXPECT_EQ(m_highlight->positions.size(), 1u) << "the probe shows nothing";
}

TEST_F(HintSystemTest, OnCasualEachObjectGlimmersOnceEveryFiveSecondsInASeededOrder)
{
    const auto play = [&](uint32_t seed, int difficulty, bool cutscene)
    {
        TearDown();
        SetUp();
        Player(difficulty);
        HintSystem(false);
        for (const char* name : {"A", "B", "C"})
            Probe(name);
        Probe("Dull")->SetGlimmering(false);
        auto hidden = Probe("Hidden");
        hidden->Deactivate();
        if (cutscene)
            m_hints->SetGlimmeringEnabled(false);
        SeedRandom(seed);
        LogCapture log;
        std::vector<std::pair<int, std::string>> cues;
        for (int frame = 1; frame <= 960; ++frame)
        {
            Step(1);
            for (const std::string& line : log.Lines())
                if (const size_t end = line.find(" is glimmering"); end != std::string::npos)
                {
                    // "[time]:I:1: <full name>"
                    const size_t start = line.rfind(' ', end - 1) + 1;
                    cues.emplace_back(frame, line.substr(start, end - start));
                }
            log.Clear();
        }
        return cues;
    };
    const auto first = play(7, 0, false);
    ASSERT_EQ(first.size(), 3u);
    std::set<std::string> objects;
    const int frames[] = {320, 640, 960};
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].first, frames[i]);
        objects.insert(first[i].second);
    }
    EXPECT_EQ(objects.size(), 3u) << "each once";
    EXPECT_EQ(objects, (std::set<std::string>{"root.A", "root.B", "root.C"}));
    EXPECT_EQ(play(7, 0, false), first) << "the same seed, the same order";
    EXPECT_TRUE(play(7, 1, false).empty()) << "Advanced";
    EXPECT_TRUE(play(7, 0, true).empty()) << "during a cutscene";
}

// Once every candidate had its cue the list is built again, so the fourth cue
// of three objects names one of them again; leaving the location empties the
// list, and the next cue builds it from what the scene holds then.
TEST_F(HintSystemTest, TheCandidatesAreBuiltAgainWhenAllHadTheirTurnAndAfterTheLocationIsLeft)
{
    Player(0);
    HintSystem(false);
    for (const char* name : {"A", "B", "C"})
        Probe(name);
    SeedRandom(7);
    LogCapture log;
    const auto cues = [&log]()
    {
        size_t count = 0;
        for (const std::string& line : log.Lines())
            count += line.find(" is glimmering") != std::string::npos ? 1 : 0;
        return count;
    };
    Step(960);
    ASSERT_EQ(cues(), 3u);
    EXPECT_EQ(m_hints->GetGlimmerCandidateCount(), 0u) << "each had its turn";
    Step(320);
    EXPECT_EQ(cues(), 4u) << "the fourth cue comes from the list built again";
    EXPECT_EQ(m_hints->GetGlimmerCandidateCount(), 2u);

    m_hints->LeaveLocation();
    EXPECT_EQ(m_hints->GetGlimmerCandidateCount(), 0u);
    Probe("D");
    Step(320);
    EXPECT_EQ(cues(), 5u);
    EXPECT_EQ(m_hints->GetGlimmerCandidateCount(), 3u) << "built from the four objects the scene holds now";
}

// The glimmer follows the hint's rule: it sparkles only on what the player
// sees and can click; a faded-out object (its own alpha or a parent's, as the
// closed journal's page switchers) or one that takes no input never does.
TEST_F(HintSystemTest, TheGlimmerSparklesOnlyOnWhatThePlayerSeesAndCanClick)
{
    Player(0);
    HintSystem(false);
    const auto closed = Make<CWidget>("Closed", "CWidget");
    ASSERT_NE(closed, nullptr);
    closed->SetAlpha(0.0f);
    const std::shared_ptr<CHintRequestProbe> probes[] = {Probe("Shown"), Probe("Faded"), Probe("Previous", closed),
                                                         Probe("Deaf")};
    for (const auto& probe : probes)
    {
        ASSERT_NE(probe, nullptr);
        probe->SetNoInput(probe->GetName() == "Deaf");
    }
    probes[1]->SetAlpha(0.0f);
    SeedRandom(7);
    LogCapture log;
    Step(960);
    std::vector<std::string> cues;
    for (const std::string& line : log.Lines())
        if (const size_t end = line.find(" is glimmering"); end != std::string::npos)
            cues.push_back(line.substr(line.rfind(' ', end - 1) + 1, end - line.rfind(' ', end - 1) - 1));
    EXPECT_EQ(cues, (std::vector<std::string>{"root.Shown", "root.Shown", "root.Shown"}));
}

// The glimmer timer counts the time of updated frames. A fast-forward of the
// scene (an automatic step, a skipped cutscene) passes no time, so it brings
// no cue nearer, and a cue on screen is brought to its end by it.
TEST_F(HintSystemTest, AFastForwardPassesNoGlimmerTimeAndEndsTheCueOnScreen)
{
    Player(0);
    HintSystem(false);
    auto lamp = Probe("Lamp");
    auto glint = Make<CHierarchyObject2D>("Glint", "CHierarchyObject2D");
    const auto cue = Scenario("Cue", glint, {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(0.0f, 0.0f)}});
    ASSERT_NE(cue, nullptr);
    m_hints->m_glimmerScenario.SetGuid(cue->GetGUID());
    const auto clones = [&]
    {
        int count = 0;
        for (const std::shared_ptr<CHierarchyObject>& child : std::dynamic_pointer_cast<CHierarchyObject>(lamp->GetParent())->GetChildren())
            count += child != cue && std::dynamic_pointer_cast<CScenario>(child) != nullptr ? 1 : 0;
        return count;
    };
    LogCapture log;
    Step(319);
    for (int i = 0; i < 50; ++i)
        m_scene->FastForward(8);
    EXPECT_EQ(log.Count("root.Lamp is glimmering"), 0u) << "no time passed";
    EXPECT_EQ(clones(), 0);
    Step(1);
    EXPECT_EQ(log.Count("root.Lamp is glimmering"), 1u) << "on the 320th updated frame";
    ASSERT_EQ(clones(), 1) << "the cue plays next to the lamp";
    m_scene->FastForward(8);
    EXPECT_EQ(clones(), 0) << "the fast-forward ends the cue";
}

class HintCompassTest : public HintSystemTest
{
protected:
    void SetUp() override
    {
        HintSystemTest::SetUp();
        m_compass = Make<CHintCompass>("Compass", "CHintCompass");
        m_arrow = Make<CPanel>("Arrow", "CPanel");
        ASSERT_TRUE(m_compass && m_arrow);
        Refer(*m_compass, "Arrow panel", m_arrow);
        SetText(*m_compass, "Stand still time", "-1");
    }
    // The global position at distance 100 from the arrow in the direction of the aim.
    static vec2 Toward(float aim) { return vec2(100.0f * std::sin(aim), -100.0f * std::cos(aim)); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_compass->Update(kHintFrame);
    }
    std::shared_ptr<CHintCompass> m_compass;
    std::shared_ptr<CPanel> m_arrow;
};

TEST_F(HintCompassTest, TheArrowTurnsTheShorterWayAtItsSpeed)
{
    // 0.2 turns a second: a quarter turn takes 1.25 s, 80 frames.
    m_compass->PointTo(vec2(100.0f, 0.0f));
    Frames(40);
    EXPECT_NEAR(m_arrow->GetRotation(), kPi / 4.0f, 1e-5f);
    Frames(40);
    EXPECT_NEAR(m_arrow->GetRotation(), kPi / 2.0f, 1e-5f);
    Frames(100);
    EXPECT_NEAR(m_arrow->GetRotation(), kPi / 2.0f, 1e-5f) << "it rests for ever";

    // From 3pi/4 to -3pi/4: a clockwise quarter turn, not three quarters back.
    m_arrow->SetRotation(3.0f * kPi / 4.0f);
    m_compass->PointTo(Toward(-3.0f * kPi / 4.0f));
    Frames(40);
    EXPECT_NEAR(m_arrow->GetRotation(), kPi, 1e-5f);
    Frames(40);
    EXPECT_NEAR(m_arrow->GetRotation(), 5.0f * kPi / 4.0f, 1e-5f);
}

TEST_F(HintCompassTest, OnlyHintsWithATargetTurnTheArrow)
{
    auto target = Probe("Target");
    target->SetGlobalPosition(vec2(100.0f, 0.0f));
    struct Case
    {
        EHintType type;
        bool turns;
    };
    for (const Case& c : {Case{EHintType::UseObject, true}, Case{EHintType::CollectObject, true},
                          Case{EHintType::UseItemV2OnObject, false}, Case{EHintType::CollectItemV2, false},
                          Case{EHintType::GameMap, false}})
    {
        SCOPED_TRACE(int(c.type));
        m_arrow->SetRotation(0.0f);
        m_compass->PointTo(vec2(0.0f, -100.0f)); // no turn: stands
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(c.type);
        hint->Object = target;
        hint->Pickable = target;
        m_compass->PointAtHint(hint);
        Frames(80);
        EXPECT_NEAR(m_arrow->GetRotation(), c.turns ? kPi / 2.0f : 0.0f, 1e-5f);
    }
}

// After a quarter turn (80 frames at the default speed) the arrow rests for
// "Stand still time" and then trembles; the speed's sign does not matter, a
// speed of 0 keeps the arrow at its start for ever.
TEST_F(HintCompassTest, AfterTheTurnTheArrowRestsThenTrembles)
{
    struct Case
    {
        const char* speed;
        const char* standStill;
        int restFrames; // frames after the turn without a change
        bool turns;     // the arrow reaches the aim
        bool trembles;  // it moves after the rest
    };
    for (const Case& c : {Case{"0.2", "1", 64, true, true}, Case{"-0.2", "0", 0, true, true},
                          Case{"0.2", "-1", 200, true, false}, Case{"0", "0", 200, false, false}})
    {
        SCOPED_TRACE(std::string(c.speed) + " turns/s, rest " + c.standStill);
        SetText(*m_compass, "Rotation speed", c.speed);
        SetText(*m_compass, "Stand still time", c.standStill);
        m_arrow->SetRotation(0.0f);
        SeedRandom(3);
        m_compass->PointTo(vec2(100.0f, 0.0f));
        Frames(80);
        const float turned = m_arrow->GetRotation();
        EXPECT_NEAR(turned, c.turns ? kPi / 2.0f : 0.0f, 1e-5f);
        Frames(c.restFrames);
        EXPECT_EQ(m_arrow->GetRotation(), turned) << "at rest";
        Frames(20);
        EXPECT_EQ(m_arrow->GetRotation() != turned, c.trembles);
        if (c.trembles)
        {
            EXPECT_LE(std::fabs(m_arrow->GetRotation() - turned), 21.0f * kHintFrame) << "at most 1 radian a second";
        }
    }
}

TEST(HintCompassAngle, TheSignedAngleIsPositiveClockwiseAndPiBehind)
{
    EXPECT_NEAR(vec2(0.0f, -1.0f).GetSignedAngle(vec2(1.0f, 0.0f)), kPi / 2.0f, 1e-6f);
    EXPECT_NEAR(vec2(0.0f, -1.0f).GetSignedAngle(vec2(-1.0f, 0.0f)), -kPi / 2.0f, 1e-6f);
    EXPECT_NEAR(vec2(0.0f, -1.0f).GetSignedAngle(vec2(0.0f, 1.0f)), kPi, 1e-6f);
    EXPECT_EQ(vec2(0.0f, -1.0f).GetSignedAngle(vec2(0.0f, 0.0f)), 0.0f);
}

class HintFlightTest : public HintSystemTest
{
protected:
    void SetUp() override
    {
        HintSystemTest::SetUp();
        m_hud = Make<CHierarchyObject2D>("HUD", "CHierarchyObject2D");
        auto hudService = std::make_shared<CHintTestHUD>();
        hudService->hud = m_hud;
        SetHUDService(hudService);
        HintSystem(false);
        m_marker = Make<CHierarchyObject2D>("Marker", "CHierarchyObject2D");
        m_marker->SetGlobalPosition(vec2(100.0f, 100.0f));
        m_target = Probe("Target");
        m_target->SetGlobalPosition(vec2(400.0f, 500.0f));
        m_spark = Make<CHierarchyObject2D>("Spark", "CHierarchyObject2D");
        m_template = Scenario("Fly", m_spark, {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(0.0f, 0.0f)}});
        m_hints->m_floating = true;
    }
    std::shared_ptr<CHierarchyObject2D> m_hud;
    std::shared_ptr<CHierarchyObject2D> m_marker;
    std::shared_ptr<CHintRequestProbe> m_target;
    std::shared_ptr<CHierarchyObject2D> m_spark;
    std::shared_ptr<CScenario> m_template;
};

TEST_F(HintFlightTest, AFlightTakesTheDistanceOverTheSpeedAndFollowsItsKeys)
{
    reference_ptr<CHierarchyObject> effect;
    effect.SetGuid(m_template->GetGUID());
    ASSERT_EQ(effect.lock(), m_template);
    ASSERT_NE(m_hints->GetTempObjectsParent(), nullptr);
    // 500 units at 100 a second: 5 s, key 1 reached at the end.
    EXPECT_FLOAT_EQ(m_hints->PlayFlyingHint(effect, m_target, m_marker, 0.0f), 5.0f);
    Step(160);
    EXPECT_NEAR(m_spark->GetGlobalPosition().x, 250.0f, 0.01f);
    EXPECT_NEAR(m_spark->GetGlobalPosition().y, 300.0f, 0.01f);
    Step(160);
    EXPECT_NEAR(m_spark->GetGlobalPosition().x, 400.0f, 0.01f);
    EXPECT_NEAR(m_spark->GetGlobalPosition().y, 500.0f, 0.01f);

    // A delayed flight waits, makes the system busy, and a cancel ends it.
    EXPECT_FLOAT_EQ(m_hints->PlayFlyingHint(effect, m_target, m_marker, 2.0f), 7.0f);
    EXPECT_TRUE(m_hints->IsBusy());
    m_hints->CancelHint();
    EXPECT_FALSE(m_hints->IsBusy());
}

// A cancel mid-flight removes the hint's clones: the stopped scenario leaves
// the container once the fade is over, and a widget the template flies from
// outside the template fades out instead of freezing mid-flight in view.
TEST_F(HintFlightTest, ACancelledFlightRemovesItsClonesAndFadesWhatItFlew)
{
    const auto star = Make<CWidget>("Star", "CWidget");
    const std::shared_ptr<CScenario> flight = Scenario("StarFlight", star, {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(0.0f, 0.0f)}});
    reference_ptr<CHierarchyObject> effect;
    effect.SetGuid(flight->GetGUID());
    EXPECT_FLOAT_EQ(m_hints->PlayFlyingHint(effect, m_target, m_marker, 0.0f), 5.0f);
    Step(160);
    const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->GetChildren().size(), 1u) << "the flight's clone";
    const std::weak_ptr<CHierarchyObject> clone = container->GetChildren().front();
    ASSERT_TRUE(star->GetVisibleFlag());
    const vec2 stopped = star->GetGlobalPosition();
    m_hints->CancelHint();
    Step(8);
    EXPECT_EQ(star->GetGlobalPosition(), stopped) << "the flight stops where it is";
    Step(48);
    EXPECT_TRUE(clone.expired()) << "the stopped clone is removed after the 0.7 s fade";
    EXPECT_TRUE(container->GetChildren().empty());
    EXPECT_FALSE(star->GetVisibleFlag()) << "the flown widget is out of view";
    EXPECT_FALSE(star->IsFading());
}

// The inventory of an item hint: its item lies in the bar, in a slot at 300:100.
class CHintTestBar final : public IHintInventory
{
public:
    bool Exists() override { return true; }
    void CollectItems(std::vector<std::shared_ptr<CItem>>& /*items*/) override {}
    std::shared_ptr<CItem> GetPickedItem() override { return nullptr; }
    void SetPickedItem(const std::shared_ptr<CItem>& /*item*/) override {}
    bool IsTriedOnObjects(const std::shared_ptr<CItem>& /*item*/) override { return false; }
    std::string GetItemName(const std::shared_ptr<CItem>& /*item*/) override { return {}; }
    std::string GetItemDisplayName(const std::shared_ptr<CItem>& /*item*/) override { return {}; }
    bool GetPickupDisplayName(const std::shared_ptr<CGameObject>& /*object*/, std::string& /*name*/) override
    {
        return false;
    }
    std::shared_ptr<CHierarchyObject> GetItemHintObject(const std::shared_ptr<CItem>& /*item*/) override
    {
        return slot.lock();
    }
    bool IsItemInSlot(const std::shared_ptr<CItem>& /*item*/) override { return true; }
    void ShowItemHint(const std::shared_ptr<CItem>& /*item*/) override { ++shown; }
    std::weak_ptr<CHierarchyObject> slot;
    int shown = 0;
};

TEST_F(HintFlightTest, AnItemHintOpensTheBarFliesToTheItemAndOnArrivalToItsObject)
{
    auto slot = Make<CHierarchyObject2D>("Slot", "CHierarchyObject2D");
    slot->SetGlobalPosition(vec2(300.0f, 100.0f));
    const auto bar = std::make_shared<CHintTestBar>();
    bar->slot = slot;
    SetHintInventory(bar);
    m_hints->m_itemInInvHintScenario.SetGuid(m_template->GetGUID());
    m_hints->m_aeHintScenario.SetGuid(m_template->GetGUID());
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::UseItemOnObject);
    hint->Object = m_target;
    for (const bool picked : {false, true})
    {
        SCOPED_TRACE(picked ? "a pick ends it" : "shown to its end");
        m_highlight->positions.clear();
        bar->shown = 0;
        m_hints->PresentHint({hint}, m_marker);
        EXPECT_EQ(bar->shown, 1) << "the bar opens on the item";
        ASSERT_EQ(m_highlight->positions.size(), 1u);
        EXPECT_EQ(m_highlight->positions[0], vec2(400.0f, 500.0f)) << "the object is highlighted";
        // From the marker to the slot, 200 units: 2 s; the second leg waits for it.
        EXPECT_TRUE(m_hints->IsBusy());
        Step(64);
        EXPECT_NEAR(m_spark->GetGlobalPosition().x, 200.0f, 0.01f);
        EXPECT_NEAR(m_spark->GetGlobalPosition().y, 100.0f, 0.01f);
        if (picked)
        {
            GetHintService().OnItemPicked();
            EXPECT_FALSE(m_hints->IsBusy()) << "the waiting leg is dropped";
            Step(200);
            continue;
        }
        // A second after the arrival the second leg (412.3 units, 4.12 s) has
        // gone a quarter of the way from the slot to the object.
        Step(128);
        EXPECT_FALSE(m_hints->IsBusy());
        const float done = 1.0f / std::sqrt(100.0f * 100.0f + 400.0f * 400.0f) * 100.0f;
        EXPECT_NEAR(m_spark->GetGlobalPosition().x, 300.0f + 100.0f * done, 3.0f);
        EXPECT_NEAR(m_spark->GetGlobalPosition().y, 100.0f + 400.0f * done, 3.0f);
        Step(300);
    }
    SetHintInventory(nullptr);
}

TEST_F(HintFlightTest, ASpeedNotAboveZeroTakesTheMinimumAndAFlatTemplateArrivesAtOnce)
{
    m_hints->m_floatingSpeed = 0.0f;
    EXPECT_FLOAT_EQ(m_hints->FlightTime(500.0f), 1.0f);
    m_hints->m_floatingSpeed = -5.0f;
    EXPECT_FLOAT_EQ(m_hints->FlightTime(500.0f), 1.0f);
    m_hints->m_floatingSpeed = 100.0f;
    EXPECT_FLOAT_EQ(m_hints->FlightTime(50.0f), 1.0f);
    EXPECT_FLOAT_EQ(m_hints->FlightTime(300.0f), 3.0f);

    auto flat = Scenario("Flat", m_spark, {{0.0f, vec2(0.0f, 0.0f)}, {0.0f, vec2(0.0f, 0.0f)}});
    reference_ptr<CHierarchyObject> effect;
    effect.SetGuid(flat->GetGUID());
    EXPECT_FLOAT_EQ(m_hints->PlayFlyingHint(effect, m_target, m_marker, 0.0f), 0.0f);
}

// A closed map hands its show-map button to the hint.
class CButtonMapSource final : public IHintMapSource
{
public:
    void ProvideTravelHint(const std::shared_ptr<CHierarchyObject>& /*map*/,
                           const std::function<void(const std::shared_ptr<CHierarchyObject>&)>& pointAt) override
    {
        pointAt(button);
    }
    std::shared_ptr<CHierarchyObject> button;
};

std::vector<std::shared_ptr<CScenario>> ClonesNamed(const CHierarchyObject& parent, const std::string& name)
{
    std::vector<std::shared_ptr<CScenario>> clones;
    for (const std::shared_ptr<CHierarchyObject>& child : parent.GetChildren())
        if (const auto clone = std::dynamic_pointer_cast<CScenario>(child); clone && clone->GetName() == name)
            clones.push_back(clone);
    return clones;
}

// The closed map's hint is the objects' flight ("AE hint scenario") to the
// show-map button, not the location switchers' effect.
TEST_F(HintFlightTest, AClosedMapsHintFliesTheObjectsHintToItsButton)
{
    const auto glow = Scenario("Glow", m_spark, {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(0.0f, 0.0f)}});
    m_hints->m_locationSwitcherHintScenario.SetGuid(glow->GetGUID());
    m_hints->m_aeHintScenario.SetGuid(m_template->GetGUID());
    const auto source = std::make_shared<CButtonMapSource>();
    source->button = m_target;
    SetHintMapSource(source);
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::GameMap);
    hint->GameMap = m_marker;
    m_hints->PresentHint({hint}, m_marker);
    SetHintMapSource(nullptr);
    const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(ClonesNamed(*container, "Fly").size(), 1u);
    EXPECT_TRUE(ClonesNamed(*container, "Glow").empty()) << "not the switchers' effect";
    Step(700);
    EXPECT_NEAR(m_spark->GetGlobalPosition().x, 400.0f, 0.01f) << "the flight ends on the button";
    EXPECT_NEAR(m_spark->GetGlobalPosition().y, 500.0f, 0.01f);
}

// A template of a single key gets only its start: the flight is measured
// from the marker to the zero point and arrives at once (no key 1).
TEST_F(HintFlightTest, ASingleKeyFlightStartsAtTheMarkerAndIsMeasuredToTheZeroPoint)
{
    const auto single = Scenario("Single", m_spark, {{2.0f, vec2(7.0f, 9.0f)}});
    ASSERT_NE(single, nullptr);
    m_hints->m_aeHintScenario.SetGuid(single->GetGUID());
    EXPECT_FLOAT_EQ(m_hints->PlayFlyingHint(m_hints->m_aeHintScenario, m_target, m_marker, 0.5f), 0.5f);
    const std::vector<std::shared_ptr<CScenario>> clones = ClonesNamed(*m_hints->GetTempObjectsParent(), "Single");
    ASSERT_EQ(clones.size(), 1u);
    vec2 start;
    ASSERT_TRUE(clones[0]->GetTrack(0)->GetKeyValue(0, start));
    EXPECT_EQ(start, vec2(100.0f, 100.0f));
    // 141.4 units at 100 a second.
    EXPECT_NEAR(clones[0]->CalculateDuration(), std::sqrt(2.0f) * 1.0f, 0.001f);
    m_hints->CancelHint();
}

// Without flights every effect is placed on its target and plays at once:
// the second leg of an item hint does not wait for the first.
TEST_F(HintFlightTest, WithoutFlightsBothLegsOfAnItemHintPlayAtOnceOnTheirTargets)
{
    m_hints->m_floating = false;
    const auto slot = Make<CHierarchyObject2D>("Slot", "CHierarchyObject2D");
    ASSERT_NE(slot, nullptr);
    slot->SetGlobalPosition(vec2(300.0f, 100.0f));
    const auto bar = std::make_shared<CHintTestBar>();
    bar->slot = slot;
    SetHintInventory(bar);
    // Placed effects pulse their glow's scale: the position is the target's.
    const auto inBar = Scenario("InBar", nullptr, {{0.0f, vec2(1.0f, 1.0f)}, {1.0f, vec2(2.0f, 2.0f)}});
    const auto onObject = Scenario("OnObject", nullptr, {{0.0f, vec2(1.0f, 1.0f)}, {1.0f, vec2(2.0f, 2.0f)}});
    ASSERT_TRUE(inBar && onObject);
    for (const auto& [scenario, name] : {std::pair{inBar, "InBarGlow"}, std::pair{onObject, "OnObjectGlow"}})
    {
        const auto glow = Make<CHierarchyObject2D>(name, "CHierarchyObject2D", scenario);
        ASSERT_NE(glow, nullptr);
        scenario->GetTrack(0)->SetTargetObject(glow);
        scenario->GetTrack(0)->SetPropertyName("Transformation.Scale");
    }
    m_hints->m_itemInInvHintScenario.SetGuid(inBar->GetGUID());
    m_hints->m_aeHintScenario.SetGuid(onObject->GetGUID());
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::UseItemOnObject);
    hint->Object = m_target;
    m_hints->PresentHint({hint}, m_marker);
    EXPECT_FALSE(m_hints->HasPending()) << "nothing waits";
    const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
    ASSERT_NE(container, nullptr);
    struct Leg
    {
        const char* name;
        vec2 on;
    } const legs[] = {{"InBar", vec2(300.0f, 100.0f)}, {"OnObject", vec2(400.0f, 500.0f)}};
    for (const Leg& leg : legs)
    {
        SCOPED_TRACE(leg.name);
        const std::vector<std::shared_ptr<CScenario>> clones = ClonesNamed(*container, leg.name);
        ASSERT_EQ(clones.size(), 1u);
        EXPECT_TRUE(clones[0]->IsPlaying());
        const auto glow = std::dynamic_pointer_cast<CHierarchyObject2D>(clones[0]->GetTrack(0)->GetTarget());
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->GetGlobalPosition(), leg.on) << "placed on its target";
        Step(1);
        EXPECT_EQ(glow->GetGlobalPosition(), leg.on) << "and kept there";
    }
    m_hints->CancelHint();
    SetHintInventory(nullptr);
}

// A cancel while a flight waits for its delay drops the wait: the waiting
// clone is played to its end at once and goes (it deletes itself).
TEST_F(HintFlightTest, ACancelPlaysAWaitingFlightToItsEndAndItGoes)
{
    m_hints->m_aeHintScenario.SetGuid(m_template->GetGUID());
    EXPECT_FLOAT_EQ(m_hints->PlayFlyingHint(m_hints->m_aeHintScenario, m_target, m_marker, 2.0f), 7.0f);
    const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
    ASSERT_NE(container, nullptr);
    std::vector<std::shared_ptr<CScenario>> clones = ClonesNamed(*container, "Fly");
    ASSERT_EQ(clones.size(), 1u);
    const std::weak_ptr<CScenario> waiting = clones[0];
    clones.clear();
    EXPECT_FALSE(waiting.lock()->IsPlaying());
    m_hints->CancelHint();
    EXPECT_FALSE(m_hints->HasPending());
    Step(2);
    EXPECT_TRUE(ClonesNamed(*container, "Fly").empty()) << "the clone is gone";
    EXPECT_EQ(waiting.lock(), nullptr);
    EXPECT_NEAR(m_spark->GetGlobalPosition().x, 400.0f, 0.01f) << "played to its end, on the target";
    EXPECT_NEAR(m_spark->GetGlobalPosition().y, 500.0f, 0.01f);
}

// A chain flies to each set object in turn, from the one before; the later
// flight waits while the earlier one is under way.
TEST_F(HintFlightTest, AChainedHintFliesFromEachObjectToTheNext)
{
    m_hints->m_aeHintScenario.SetGuid(m_template->GetGUID());
    const auto second = Probe("Second");
    second->SetGlobalPosition(vec2(400.0f, 800.0f));
    m_hints->PlayChainedHint({m_target, nullptr, second});
    const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(ClonesNamed(*container, "Fly").size(), 1u) << "the first flight is under way";
    EXPECT_TRUE(m_hints->HasPending()) << "the second waits for it";
    // 640 units from nowhere to the first object at 100 a second: 6.4 s.
    Step(400);
    EXPECT_TRUE(m_hints->HasPending()) << "still waiting at 6.25 s";
    Step(800);
    EXPECT_FALSE(m_hints->HasPending()) << "the unset object is left out: nothing waits any more";
    EXPECT_NEAR(m_spark->GetGlobalPosition().x, 400.0f, 0.01f) << "the last flight ends on the last object";
    EXPECT_NEAR(m_spark->GetGlobalPosition().y, 800.0f, 0.01f);
}

// A location-switcher hint: the switcher's effect (a scenario moving a glow
// panel of its own) shows the switcher's hint image and stays on the
// switcher as it moves; with flights it starts when the flight to the
// switcher arrives. A hidden-object switcher gets its own effect instead.
// The comment of a switcher's hint tells what waits behind it: the nearest
// hint before the switcher's own that names something to pick up, use or
// play, or a hidden-object run (its own switcher text).
class CHintTestComments final : public ICommentService
{
public:
    void ShowMinorComment(const std::string& textKey, float, const std::shared_ptr<CHierarchyObject>&) override
    {
        shown.push_back(textKey);
    }
    std::vector<std::string> shown;
};

TEST_F(HintFlightTest, ASwitcherHintCommentsWhatWaitsBehindIt)
{
    const auto comments = std::make_shared<CHintTestComments>();
    SetCommentService(comments);
    const auto runs = std::make_shared<CHintTestRuns>();
    SetHintHiddenObjects(runs);
    const auto door = Make<CHintRouteSwitcher>("Door", "CHintRouteSwitcher");
    const auto pickable = Probe("Key");
    const auto game = Probe("Game");
    const auto lever = Probe("Lever");
    const auto run = Make<CHierarchyObject>("Run", "CHierarchyObject");
    ASSERT_TRUE(door && pickable && game && lever && run);
    pickable->switcherText = "TXT_KEY";
    game->switcherText = "TXT_GAME";
    lever->switcherText = "TXT_LEVER";
    const auto hint = [](EHintType type)
    {
        auto made = std::make_shared<SHintData>();
        made->Type = int32_t(type);
        return made;
    };
    const auto collect = hint(EHintType::CollectObject);
    collect->Pickable = pickable;
    const auto play = hint(EHintType::Minigame);
    play->Minigame = game;
    const auto use = hint(EHintType::UseObject);
    use->Object = lever;
    const auto ho = hint(EHintType::HoInstance);
    ho->HoInstance = run;
    const auto zoom = hint(EHintType::ZoomSwitcher);
    const auto through = hint(EHintType::LocationSwitcher);
    through->Switcher = door;
    struct Case
    {
        const char* name;
        HintList results;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a pickup", {collect, through}, {"TXT_KEY"}},
        {"a minigame", {play, through}, {"TXT_GAME"}},
        {"a hidden-object run", {ho, through}, {"TXT_RUN"}},
        {"past a close-up and an empty entry", {use, zoom, nullptr, through}, {"TXT_LEVER"}},
        {"nothing to do behind", {zoom, through}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        comments->shown.clear();
        m_hints->PresentHint(c.results, m_marker);
        EXPECT_EQ(comments->shown, c.shown);
        m_hints->CancelHint();
    }
    RegisterLogicClasses(); // the comments' own answers again
}

TEST_F(HintFlightTest, ALocationSwitcherHintShowsTheSwitchersHintImageOnIt)
{
    const auto glow = Scenario("Glow", nullptr, {{0.0f, vec2(0.0f, 0.0f)}, {2.0f, vec2(0.0f, 0.0f)}});
    const auto panel = Make<CPanel>("GlowPanel", "CPanel", glow);
    ASSERT_TRUE(glow && panel);
    panel->SetTextureName("glow.png");
    glow->GetTrack(0)->SetTargetObject(panel);
    const auto hoEffect = Scenario("HoGlow", m_spark, {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(0.0f, 0.0f)}});
    m_hints->m_locationSwitcherHintScenario.SetGuid(glow->GetGUID());
    m_hints->m_flyToLocationSwitcherScenario.SetGuid(m_template->GetGUID());
    m_hints->m_hoSwitcherHintScenario.SetGuid(hoEffect->GetGUID());
    const auto runs = std::make_shared<CHintTestRuns>();
    SetHintHiddenObjects(runs);
    struct Case
    {
        const char* name;
        const char* image; // the switcher's "Hint Image"
        bool floating;
        bool hiddenObject;
    };
    const Case cases[] = {
        {"with an image", "door_hint.png", false, false},
        {"with an image, flying", "door_hint.png", true, false},
        {"without an image", "", false, false},
        {"into a hidden-object scene", "door_hint.png", false, true},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "Door" + std::to_string(number++);
        const auto door = Make<CHintRouteSwitcher>(name, "CHintRouteSwitcher");
        ASSERT_NE(door, nullptr);
        door->SetGlobalPosition(vec2(600.0f, 100.0f));
        SetText(*door, "Hint Image", c.image);
        // The clones the last case left (a cancel stops them; they go once its fade is over).
        if (const std::shared_ptr<CHierarchyObject> old = m_hints->GetTempObjectsParent())
            for (const std::shared_ptr<CHierarchyObject>& child : old->GetChildren())
                m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(child));
        runs->hoSwitchers = c.hiddenObject ? std::set<std::string>{name} : std::set<std::string>{};
        m_hints->m_floating = c.floating;
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(EHintType::LocationSwitcher);
        hint->Switcher = door;
        m_hints->PresentHint({hint}, m_marker);
        const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
        ASSERT_NE(container, nullptr);
        const auto clone = std::dynamic_pointer_cast<CScenario>(container->FindChildByName("Glow"));
        const auto hoClone = std::dynamic_pointer_cast<CScenario>(container->FindChildByName("HoGlow"));
        if (c.hiddenObject)
        {
            EXPECT_EQ(clone, nullptr) << "no location effect";
            ASSERT_NE(hoClone, nullptr);
            EXPECT_TRUE(hoClone->IsPlaying());
            m_hints->CancelHint();
            Step(2);
            continue;
        }
        EXPECT_EQ(hoClone, nullptr);
        ASSERT_NE(clone, nullptr);
        const auto shown = std::dynamic_pointer_cast<CPanel>(clone->GetTrack(0)->GetTarget());
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown, panel) << "the clone moves a panel of its own";
        EXPECT_EQ(shown->GetTextureName(), *c.image ? c.image : "glow.png");
        // 500 units from the marker at 100 a second: the effect waits 5 s.
        EXPECT_EQ(clone->IsPlaying(), !c.floating);
        EXPECT_EQ(m_hints->IsBusy(), c.floating);
        if (c.floating)
        {
            Step(318);
            EXPECT_FALSE(clone->IsPlaying());
            Step(4);
            EXPECT_TRUE(clone->IsPlaying()) << "started on arrival";
        }
        door->SetGlobalPosition(vec2(640.0f, 260.0f));
        Step(8);
        if (*c.image)
        {
            EXPECT_EQ(shown->GetGlobalPosition(), vec2(640.0f, 260.0f)) << "the effect stays on the switcher";
        }
        m_hints->CancelHint();
        EXPECT_FALSE(clone->IsPlaying());
    }
    SetHintHiddenObjects(nullptr);
}

// The container of the hint effects is made once next to the HUD, as a 2D
// object; a HUD that is the root of its scene holds it itself.
TEST_F(HintFlightTest, TheEffectsContainerLiesNextToTheHUDOrInAHUDWithoutParent)
{
    const auto layer = Make<CHierarchyObject2D>("HUDLayer", "CHierarchyObject2D");
    const auto hud = Make<CHierarchyObject2D>("LayeredHUD", "CHierarchyObject2D", layer);
    ASSERT_TRUE(layer && hud);
    const std::shared_ptr<CHierarchyObject> root = m_scene->GetRootObject();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetParent(), nullptr);
    struct Case
    {
        const char* name;
        std::shared_ptr<CHierarchyObject> hud;
        std::shared_ptr<CHierarchyObject> holder;
    };
    const Case cases[] = {
        {"a HUD with a parent", hud, layer},
        {"a HUD that is its scene's root", root, root},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The container of the case before goes, so that a new one is made.
        if (const std::shared_ptr<CHierarchyObject> old = m_hints->GetTempObjectsParent())
            m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(old));
        const auto service = std::make_shared<CHintTestHUD>();
        service->hud = c.hud;
        SetHUDService(service);
        const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->GetName(), "HintTempObjectsParent");
        EXPECT_EQ(container->GetClassName(), "CHierarchyObject2D");
        EXPECT_EQ(container->GetParent(), c.holder);
        EXPECT_EQ(m_hints->GetTempObjectsParent(), container) << "made once";
        m_hints->m_aeHintScenario.SetGuid(m_template->GetGUID());
        m_hints->PlayFlyingHint(m_hints->m_aeHintScenario, m_target, m_marker, 0.0f);
        EXPECT_EQ(ClonesNamed(*container, "Fly").size(), 1u) << "the flight is shown";
        m_hints->CancelHint();
    }
    SetHUDService(nullptr);
}

// The keys of a flight hold points in the frame of the flown object's
// parent: with the HUD's layer (and so the container) moved away from the
// origin, the spark still flies from the marker to the target and follows
// the target as it moves.
TEST_F(HintFlightTest, AFlightInAMovedContainerFliesBetweenTheGlobalPositions)
{
    const auto layer = Make<CHierarchyObject2D>("HUDLayer", "CHierarchyObject2D");
    const auto hud = Make<CHierarchyObject2D>("LayeredHUD", "CHierarchyObject2D", layer);
    ASSERT_TRUE(layer && hud);
    layer->SetPosition(vec2(100.0f, 50.0f));
    const auto service = std::make_shared<CHintTestHUD>();
    service->hud = hud;
    SetHUDService(service);
    const auto glide = Scenario("Glide", nullptr, {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(0.0f, 0.0f)}});
    const auto spark = Make<CHierarchyObject2D>("GlideSpark", "CHierarchyObject2D", glide);
    ASSERT_TRUE(glide && spark);
    glide->GetTrack(0)->SetTargetObject(spark);
    m_hints->m_aeHintScenario.SetGuid(glide->GetGUID());
    // 500 units from the marker at (100, 100) to the target at (400, 500).
    EXPECT_FLOAT_EQ(m_hints->PlayFlyingHint(m_hints->m_aeHintScenario, m_target, m_marker, 0.0f), 5.0f);
    const std::shared_ptr<CHierarchyObject> container = m_hints->GetTempObjectsParent();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->GetParent(), layer);
    const std::vector<std::shared_ptr<CScenario>> clones = ClonesNamed(*container, "Glide");
    ASSERT_EQ(clones.size(), 1u);
    const auto flown = std::dynamic_pointer_cast<CHierarchyObject2D>(clones[0]->GetTrack(0)->GetTarget());
    ASSERT_NE(flown, nullptr);
    ASSERT_NE(flown, spark);
    Step(160);
    EXPECT_NEAR(flown->GetGlobalPosition().x, 250.0f, 0.01f) << "half way";
    EXPECT_NEAR(flown->GetGlobalPosition().y, 300.0f, 0.01f);
    m_target->SetGlobalPosition(vec2(420.0f, 540.0f));
    m_marker->SetGlobalPosition(vec2(130.0f, 90.0f));
    Step(1);
    vec2 start;
    ASSERT_TRUE(clones[0]->GetTrack(0)->GetKeyValue(0, start));
    EXPECT_EQ(start, vec2(30.0f, 40.0f)) << "the moved marker drags the start, in the layer's frame";
    Step(169);
    EXPECT_NEAR(flown->GetGlobalPosition().x, 420.0f, 0.01f) << "on the moved target";
    EXPECT_NEAR(flown->GetGlobalPosition().y, 540.0f, 0.01f);
    m_hints->CancelHint();
    SetHUDService(nullptr);
}

// The highlight moves to the object a hint points at; a hint to leave by a
// location switcher or to travel by the map points it nowhere.
TEST_F(HintFlightTest, OnlyHintsAtAnObjectOfTheSceneMoveTheHighlight)
{
    m_hints->m_floating = false;
    const auto source = std::make_shared<CButtonMapSource>();
    source->button = m_target;
    SetHintMapSource(source);
    const auto door = Make<CHintRouteSwitcher>("Door", "CHintRouteSwitcher");
    const auto gate = Make<CHintRouteSwitcher>("Gate", "CHintRouteSwitcher");
    ASSERT_TRUE(door && gate);
    door->SetGlobalPosition(vec2(600.0f, 100.0f));
    gate->SetGlobalPosition(vec2(30.0f, 70.0f));
    struct Case
    {
        EHintType type;
        std::vector<vec2> positions;
    };
    const Case cases[] = {
        {EHintType::LocationSwitcher, {}},
        {EHintType::GameMap, {}},
        {EHintType::ZoomSwitcher, {vec2(400.0f, 500.0f)}},
        {EHintType::MinigameSwitcher, {vec2(30.0f, 70.0f)}},
        {EHintType::UseObject, {vec2(400.0f, 500.0f)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(int(c.type)));
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(c.type);
        hint->Switcher = c.type == EHintType::MinigameSwitcher ? gate : door;
        hint->ZoomSwitcher = m_target;
        hint->Object = m_target;
        hint->GameMap = m_marker;
        m_highlight->positions.clear();
        m_hints->PresentHint({hint}, m_marker);
        EXPECT_EQ(m_highlight->positions, c.positions);
        m_hints->CancelHint();
    }
    SetHintMapSource(nullptr);
}

// The close-up in view, with its frame (where a hint to close it points).
class CHintTestZoom final : public CHierarchyObject, public IZoomContent
{
public:
    void SetForceVisible(bool force) override { forced = force; }
    bool GetForceVisible() const override { return forced; }
    std::shared_ptr<CHierarchyObject> GetHintFrameObject() override { return frame.lock(); }
    bool forced = false;
    std::weak_ptr<CHierarchyObject> frame;
};
class CHintTestZoomShown final : public IGameObjectServices
{
public:
    std::shared_ptr<CHierarchyObject> GetShownZoomContent() override { return zoom; }
    std::shared_ptr<CHierarchyObject> zoom;
};

// Every kind of hint the search returns is shown: its effect (the spark the
// templates fly) ends on the global position of the hint's target (for an
// item used on an object, the object, after the leg to the item), or the
// puzzle shows its own hint. The templates hold three keys, the second and
// the third equal (the demo's "Hint Flight": from, to and stay), first as
// key objects (a scene read from its XML), then as track data (as a compiled
// scene holds them, and as their clones then hold them).
TEST_F(HintFlightTest, EveryKindOfHintEndsItsEffectOnItsTargetWithKeyObjectsAndTrackData)
{
    const auto flight = Scenario("Flight", m_spark,
                                 {{0.0f, vec2(0.0f, 0.0f)}, {1.0f, vec2(0.0f, 0.0f)}, {4.0f, vec2(0.0f, 0.0f)}});
    const auto glow = Scenario("Glow", nullptr, {{0.0f, vec2(0.0f, 0.0f)}, {2.0f, vec2(0.0f, 0.0f)}});
    ASSERT_TRUE(flight && glow);
    for (reference_ptr<CHierarchyObject>* effect :
         {&m_hints->m_itemHintScenario, &m_hints->m_itemInInvHintScenario, &m_hints->m_aeHintScenario,
          &m_hints->m_hoHintScenario, &m_hints->m_hoSwitcherHintScenario, &m_hints->m_mgSwitcherHintScenario,
          &m_hints->m_flyToLocationSwitcherScenario, &m_hints->m_zoomSwitcherHintScenario})
        effect->SetGuid(flight->GetGUID());
    m_hints->m_locationSwitcherHintScenario.SetGuid(glow->GetGUID());
    const auto runs = std::make_shared<CHintTestRuns>();
    SetHintHiddenObjects(runs);
    const auto bar = std::make_shared<CHintTestBar>();
    SetHintInventory(bar);
    const auto map = std::make_shared<CButtonMapSource>();
    SetHintMapSource(map);
    const auto zoomShown = std::make_shared<CHintTestZoomShown>();
    const Tarvo::Test::ScopedGameObjectServices installed(zoomShown);
    InstallItemV2HintAnswers();

    struct Case
    {
        EHintType type;
        bool ownHint; // the target shows a hint of its own, no effect
    };
    const Case cases[] = {
        {EHintType::CollectObject, false},  {EHintType::UseObject, false},       {EHintType::UseItemOnObject, false},
        {EHintType::Minigame, true},        {EHintType::HoInstance, false},      {EHintType::LocationSwitcher, false},
        {EHintType::ZoomSwitcher, false},   {EHintType::MinigameSwitcher, false}, {EHintType::CloseZoom, false},
        {EHintType::GameMap, false},        {EHintType::UseItemV2OnObject, false}, {EHintType::CollectItemV2, false},
    };
    int row = 0;
    for (const bool trackData : {false, true})
    {
        if (trackData)
            for (const std::shared_ptr<CScenario>& scenario : {flight, glow})
            {
                // What a binary save does to a scenario's tracks.
                std::vector<uint8_t> bytes;
                const std::shared_ptr<CTrack> track = scenario->GetTrack(0);
                ASSERT_NE(track, nullptr);
                track->SaveCustomData(std::make_shared<CMemoryStreamWriter>(bytes));
                ASSERT_TRUE(track->HasTrackData());
                ASSERT_EQ(track->GetKey(0), nullptr) << "no key objects are left";
                ASSERT_EQ(track->GetKeyCount(), scenario == flight ? 3u : 2u);
            }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(trackData ? "track data, " : "key objects, ") + "kind " +
                         std::to_string(int(c.type)));
            const std::string name = "Row" + std::to_string(row);
            // Each row's target has a place of its own, so that no row ends
            // where the one before left the spark.
            const vec2 place(200.0f + 23.0f * float(row), 260.0f + 17.0f * float(row));
            ++row;
            auto hint = std::make_shared<SHintData>();
            hint->Type = int32_t(c.type);
            const auto probe = Probe(name);
            ASSERT_NE(probe, nullptr);
            probe->SetGlobalPosition(place);
            std::shared_ptr<CHierarchyObject2D> target = probe;
            switch (c.type)
            {
            case EHintType::CollectObject:
                hint->Pickable = probe;
                break;
            case EHintType::UseObject:
                hint->Object = probe;
                break;
            case EHintType::UseItemOnObject:
            {
                const auto slot = Make<CHierarchyObject2D>(name + "Slot", "CHierarchyObject2D");
                slot->SetGlobalPosition(vec2(300.0f, 100.0f));
                bar->slot = slot;
                hint->Object = probe;
                break;
            }
            case EHintType::Minigame:
                hint->Minigame = probe;
                break;
            case EHintType::HoInstance:
                hint->HoInstance = Make<CHierarchyObject2D>(name + "Run", "CHierarchyObject2D");
                hint->HoItem = probe;
                break;
            case EHintType::LocationSwitcher:
            case EHintType::MinigameSwitcher:
            {
                const auto door = c.type == EHintType::LocationSwitcher
                                      ? std::static_pointer_cast<CHierarchySwitcher>(
                                            Make<CHintRouteSwitcher>(name + "Door", "CHintRouteSwitcher"))
                                      : std::static_pointer_cast<CHierarchySwitcher>(Make<CHintRouteMinigameSwitcher>(
                                            name + "Door", "CHintRouteMinigameSwitcher"));
                ASSERT_NE(door, nullptr);
                door->SetGlobalPosition(place);
                hint->Switcher = door;
                target = door;
                break;
            }
            case EHintType::ZoomSwitcher:
                hint->ZoomSwitcher = probe;
                break;
            case EHintType::CloseZoom:
            {
                const auto zoom = std::make_shared<CHintTestZoom>();
                zoom->frame = probe;
                zoomShown->zoom = zoom;
                break;
            }
            case EHintType::GameMap:
                map->button = probe;
                hint->GameMap = m_marker;
                break;
            case EHintType::UseItemV2OnObject:
            case EHintType::CollectItemV2:
            {
                const auto item = Make<CItemV2Instance>(name + "Item", "CItemV2Instance");
                ASSERT_NE(item, nullptr);
                const std::shared_ptr<CItemV2Widget> widget = item->GetWidget(true);
                ASSERT_NE(widget, nullptr);
                hint->ItemV2 = item;
                if (c.type == EHintType::CollectItemV2)
                {
                    widget->SetGlobalPosition(place);
                    target = widget;
                }
                else
                {
                    widget->SetGlobalPosition(vec2(300.0f, 100.0f));
                    hint->Object = probe;
                }
                break;
            }
            }
            m_spark->SetGlobalPosition(vec2(0.0f, 0.0f));
            m_hints->PresentHint({hint}, m_marker);
            // Every flight (two legs at most, each under 7 s) is over.
            Step(64 * 16);
            if (c.ownHint)
            {
                EXPECT_EQ(probe->hintsShown, 1);
                EXPECT_EQ(m_spark->GetGlobalPosition(), vec2(0.0f, 0.0f)) << "no effect flies";
            }
            else
            {
                EXPECT_NEAR(m_spark->GetGlobalPosition().x, target->GetGlobalPosition().x, 0.01f);
                EXPECT_NEAR(m_spark->GetGlobalPosition().y, target->GetGlobalPosition().y, 0.01f);
            }
            m_hints->CancelHint();
            Step(64);
            zoomShown->zoom.reset();
        }
    }
    // A row whose target is empty (no object, item, switcher, button or close
    // control: a close-up without one) makes no effect: nothing is cloned and
    // nothing flies to the screen's corner.
    for (const Case& c : cases)
    {
        SCOPED_TRACE("no target, kind " + std::to_string(int(c.type)));
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(c.type);
        bar->slot.reset();
        map->button.reset();
        if (c.type == EHintType::CloseZoom)
            zoomShown->zoom = std::make_shared<CHintTestZoom>();
        const size_t before = m_hints->GetTempObjectsParent()->GetChildren().size();
        m_spark->SetGlobalPosition(vec2(-77.0f, -55.0f));
        m_hints->PresentHint({hint}, m_marker);
        EXPECT_EQ(m_hints->GetTempObjectsParent()->GetChildren().size(), before) << "no effect is cloned";
        Step(64 * 16);
        EXPECT_EQ(m_spark->GetGlobalPosition(), vec2(-77.0f, -55.0f)) << "no effect plays";
        m_hints->CancelHint();
        Step(64);
        zoomShown->zoom.reset();
    }
    SetHintMapSource(nullptr);
    SetHintInventory(nullptr);
    SetHintHiddenObjects(nullptr);
}

// Hint effects that are particle effects: a spark that would emit for ten
// seconds, placed on the target (no flights).
class HintParticleTest : public HintFlightTest
{
protected:
    void SetUp() override
    {
        HintFlightTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "Game");
        m_fileSystem = MakeFileSystem((m_dir.Path() / "Game").string());
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        CKelm::GetServiceSlots().curveManager = std::make_shared<CCurveManager>();
        CEffectManager::CreateInstance();
        SEmitterBytes emitter;
        emitter.texture = "spark.png";
        emitter.frequency = 20.0f;
        emitter.duration = 10.0f;
        emitter.life = 0.5f;
        const Bytes bytes = CompiledEffect({emitter});
        std::ofstream file(m_dir.Path() / "Game" / "spark.tarvoeffect", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        file.close();
        m_fileSystem->RefreshFileMap(nullptr);
        m_sparkTemplate = Make<CParticleEffect2D>("SparkTemplate", "CParticleEffect2D");
        ASSERT_NE(m_sparkTemplate, nullptr);
        m_sparkTemplate->SetEffectFile("spark.tarvoeffect");
        m_hints->m_floating = false;
    }
    void TearDown() override
    {
        HintFlightTest::TearDown();
        CEffectManager::ReleaseInstance();
    }
    // The particle effects the presenter put in its container.
    std::vector<std::shared_ptr<CParticleEffect2D>> Placed()
    {
        std::vector<std::shared_ptr<CParticleEffect2D>> placed;
        const std::shared_ptr<IHierarchyObjectCollection> found =
            m_hints->GetTempObjectsParent()->FindObjectsOfType(CParticleEffect2D::GetStaticTypeInfo());
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(found->GetObject(i)))
                placed.push_back(std::move(effect));
        return placed;
    }
    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<CParticleEffect2D> m_sparkTemplate;
};

TEST_F(HintParticleTest, ACancelStopsTheHintsParticleEffectsButNotTheGlimmer)
{
    m_hints->m_aeHintScenario.SetGuid(m_sparkTemplate->GetGUID());
    m_hints->m_glimmerScenario.SetGuid(m_sparkTemplate->GetGUID());
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::UseObject);
    hint->Object = m_target;
    m_hints->PresentHint({hint}, m_marker);
    const std::vector<std::shared_ptr<CParticleEffect2D>> placed = Placed();
    ASSERT_EQ(placed.size(), 1u);
    const std::weak_ptr<CParticleEffect2D> spark = placed[0];
    EXPECT_EQ(placed[0]->GetGlobalPosition(), vec2(400.0f, 500.0f)) << "on the target";
    ASSERT_TRUE(m_hints->PlayGlimmer(m_target));
    std::shared_ptr<CParticleEffect2D> glimmer;
    for (const std::shared_ptr<CHierarchyObject>& child : std::dynamic_pointer_cast<CHierarchyObject>(m_target->GetParent())->GetChildren())
        if (auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(child); effect && effect != m_sparkTemplate)
            glimmer = effect;
    ASSERT_NE(glimmer, nullptr) << "the glimmer plays next to its object";
    Step(20);
    ASSERT_TRUE(placed[0]->IsEmitting());
    ASSERT_GT(placed[0]->GetLiveParticleCount(), 0u);
    ASSERT_TRUE(glimmer->IsEmitting());

    m_hints->CancelHint();
    EXPECT_FALSE(placed[0]->IsEmitting());
    EXPECT_TRUE(glimmer->IsEmitting()) << "the glimmer goes on";
    // The live sparks run out within their half second; the effect then ends.
    Step(40);
    const std::shared_ptr<CParticleEffect2D> after = spark.lock();
    EXPECT_TRUE(!after || (!after->IsPlaying() && after->GetLiveParticleCount() == 0u));
    EXPECT_TRUE(glimmer->IsEmitting());
}

class HintRulesTest : public HintSystemTest
{
protected:
    void SetUp() override
    {
        HintSystemTest::SetUp();
        m_runs = std::make_shared<CHintTestRuns>();
        SetHintHiddenObjects(m_runs);
        HintSystem(false);
    }
    std::shared_ptr<CHintTestRuns> m_runs;
};

TEST_F(HintRulesTest, TheRulesAreTriedInTheirOrder)
{
    struct Case
    {
        const char* what;
        bool run;        // a hidden-object run is played
        bool itemLeft;   // the run has an item left to show
        bool minigame;   // a playable minigame
        bool usable;     // something to use
        bool collectable; // something to pick up
        EHintType expected;
    };
    const Case cases[] = {
        {"a hidden-object run first", true, true, true, true, true, EHintType::HoInstance},
        {"a run with nothing left to show gives way", true, false, true, true, true, EHintType::Minigame},
        {"a minigame before a use", false, true, true, true, true, EHintType::Minigame},
        {"a use before picking up", false, true, false, true, true, EHintType::UseObject},
        {"picking up last", false, true, false, false, true, EHintType::CollectObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<IHierarchyObject> group = Make<CHierarchyObject>(c.what, "CHierarchyObject");
        auto run = Make<CHierarchyObject>("Run", "CHierarchyObject", group);
        auto item = Make<CHierarchyObject>("Item", "CHierarchyObject", run);
        m_runs->played = c.run ? run : nullptr;
        m_runs->item = c.itemLeft ? item : nullptr;
        Probe("Pick", group)->collectable = c.collectable;
        Probe("Use", group)->usable = c.usable;
        Probe("Game", group)->minigame = c.minigame;
        HintList results;
        ASSERT_TRUE(m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0]->Type, int32_t(c.expected));
        if (c.expected == EHintType::HoInstance)
        {
            EXPECT_EQ(results[0]->HoInstance, run);
            EXPECT_EQ(results[0]->HoItem, item);
        }
        m_scene->DestroyObject(group);
    }
}

// A hint target the player cannot click is no hint: faded out (its own
// alpha or a parent's), covered by the HUD at its centre, or taking no input;
// for each kind of target: a use, an item to use on an object, a pick-up, a
// minigame and a switcher toward another scene that holds a use. Without the
// barrier the same target is the hint.
TEST_F(HintRulesTest, OnlyTargetsThePlayerSeesAndCanClickAreHints)
{
    // The HUD as its service hands it out: a widget that takes the pointer.
    struct Hud final : IHUDService
    {
        std::shared_ptr<CHierarchyObject> GetHUD() override { return hud.lock(); }
        std::weak_ptr<CHierarchyObject> hud;
    };
    const auto service = std::make_shared<Hud>();
    SetHUDService(service);
    // The bar carries one item, tried on every object; its zones are the
    // game's own (the items' answers installed at start-up).
    InstallItemServices();
    const std::shared_ptr<IHintInventory> installed = GetHintInventory();
    ASSERT_NE(installed, nullptr);
    struct Bar final : IHintInventory
    {
        bool CoversPoint(IHierarchy& scene, const vec2& point) override
        {
            return game->CoversPoint(scene, point);
        }
        std::shared_ptr<IHintInventory> game;
        bool Exists() override { return true; }
        void CollectItems(std::vector<std::shared_ptr<CItem>>& items) override { items.push_back(item); }
        std::shared_ptr<CItem> GetPickedItem() override { return held; }
        void SetPickedItem(const std::shared_ptr<CItem>& picked) override { held = picked; }
        bool IsTriedOnObjects(const std::shared_ptr<CItem>& tried) override { return tried != nullptr; }
        std::string GetItemName(const std::shared_ptr<CItem>& /*item*/) override { return "Key"; }
        std::string GetItemDisplayName(const std::shared_ptr<CItem>& /*item*/) override { return "Key"; }
        bool GetPickupDisplayName(const std::shared_ptr<CGameObject>& /*object*/, std::string& /*name*/) override
        {
            return false;
        }
        std::shared_ptr<CItem> item;
        std::shared_ptr<CItem> held;
    };
    const auto bar = std::make_shared<Bar>();
    bar->game = installed;
    bar->item = Make<CItem>("Key", "CItem");
    ASSERT_NE(bar->item, nullptr);
    SetHintInventory(bar);
    // The scene a switcher leads to: it holds a use.
    const std::shared_ptr<CHierarchy> room = CreateHierarchy(false);
    const auto inside =
        std::dynamic_pointer_cast<CHintRequestProbe>(room->CreateObject("Inside", "CHintRequestProbe", nullptr));
    ASSERT_NE(inside, nullptr);
    inside->usable = true;
    inside->SetPosition(vec2(300.0f, 300.0f));
    inside->SetWidth(40.0f);
    inside->SetHeight(40.0f);
    enum class Barrier
    {
        None,
        FadedOut,
        ParentFadedOut,
        Covered,
        InputOff,
        UnderTheItemBarsZone
    };
    struct Kind
    {
        const char* what;
        EHintType type;
        std::function<std::shared_ptr<CGameObject>(const std::shared_ptr<CWidget>& group)> make;
    };
    const auto probe = [this](void (*mark)(CHintRequestProbe&))
    {
        return [this, mark](const std::shared_ptr<CWidget>& group) -> std::shared_ptr<CGameObject>
        {
            const auto target = Probe("Target", group);
            if (target)
                mark(*target);
            return target;
        };
    };
    const Kind kinds[] = {
        {"a use", EHintType::UseObject, probe([](CHintRequestProbe& target) { target.usable = true; })},
        {"an item use", EHintType::UseItemOnObject, probe([](CHintRequestProbe& target) { target.takesItem = true; })},
        {"a pick-up", EHintType::CollectObject, probe([](CHintRequestProbe& target) { target.collectable = true; })},
        {"a minigame", EHintType::Minigame, probe([](CHintRequestProbe& target) { target.minigame = true; })},
        {"a switcher", EHintType::LocationSwitcher,
         [this, &room](const std::shared_ptr<CWidget>& group) -> std::shared_ptr<CGameObject>
         {
             const auto door = Make<CHintRouteSwitcher>("Target", "CHintRouteSwitcher", group);
             if (door)
                 door->target = room;
             return door;
         }},
    };
    for (const Kind& kind : kinds)
        for (const Barrier barrier : {Barrier::None, Barrier::FadedOut, Barrier::ParentFadedOut, Barrier::Covered,
                                      Barrier::InputOff, Barrier::UnderTheItemBarsZone})
        {
            SCOPED_TRACE(testing::Message() << kind.what << ", barrier " << int(barrier));
            const auto group = Make<CWidget>("Group", "CWidget");
            ASSERT_NE(group, nullptr);
            const std::shared_ptr<CGameObject> target = kind.make(group);
            ASSERT_NE(target, nullptr);
            target->SetPosition(vec2(100.0f, 100.0f));
            target->SetWidth(80.0f);
            target->SetHeight(80.0f);
            target->SetNoInput(false);
            const auto hud = Make<CWidget>("HUD", "CWidget");
            const auto cover = Make<CWidget>("Bar", "CWidget", hud);
            ASSERT_TRUE(hud && cover);
            cover->SetNoInput(false);
            cover->SetPosition(barrier == Barrier::Covered ? vec2(50.0f, 50.0f) : vec2(500.0f, 500.0f));
            cover->SetWidth(200.0f);
            cover->SetHeight(200.0f);
            // The item bar's slide-up zone: a strip that takes no input and
            // counts to the bottom of the screen (the target's centre is 140:140).
            const auto zone = Make<CWidget>("Zone", "CInventorySlideArea", hud);
            ASSERT_NE(zone, nullptr);
            zone->SetPosition(barrier == Barrier::UnderTheItemBarsZone ? vec2(50.0f, 120.0f) : vec2(500.0f, 120.0f));
            zone->SetWidth(200.0f);
            zone->SetHeight(10.0f);
            service->hud = hud;
            if (barrier == Barrier::FadedOut)
                target->SetAlpha(0.0f);
            if (barrier == Barrier::ParentFadedOut)
                group->SetAlpha(0.0f);
            if (barrier == Barrier::InputOff)
                target->SetNoInput(true);
            HintList results;
            const bool found = m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false);
            if (barrier == Barrier::None)
            {
                ASSERT_TRUE(found);
                ASSERT_FALSE(results.empty());
                EXPECT_EQ(results.back()->Type, int32_t(kind.type));
                const std::shared_ptr<CHierarchyObject> named =
                    kind.type == EHintType::CollectObject    ? results.back()->Pickable
                    : kind.type == EHintType::Minigame       ? results.back()->Minigame
                    : kind.type == EHintType::LocationSwitcher ? results.back()->Switcher
                                                               : results.back()->Object;
                EXPECT_EQ(named, target);
            }
            else
                EXPECT_FALSE(found) << "found a hint of type " << (results.empty() ? -1 : results.back()->Type);
            m_scene->DestroyObject(group);
            m_scene->DestroyObject(hud);
        }
    SetHintInventory(nullptr);
    room->Finalize();
}

// Inside a run's puzzle the hint is the puzzle's own: shown (and charged)
// when the puzzle has one; otherwise no hint is given, nothing fires and the
// button stays ready.
TEST_F(HintRulesTest, APuzzlesHintIsItsOwnOrNone)
{
    Player(1);
    HintSystem(true);
    const auto invoked = Make<CHierarchyObject>("Hint invoked", "CHierarchyObject", m_hints);
    Recorder("Noted", invoked);
    auto run = Make<CHierarchyObject>("Run", "CHierarchyObject");
    auto puzzle = Make<CHierarchyObject>("Puzzle", "CHierarchyObject", run);
    m_runs->played = run;
    m_runs->item = puzzle;
    m_runs->puzzle = true;
    for (const bool ownHint : {false, true})
    {
        SCOPED_TRACE(ownHint ? "the puzzle has a hint" : "the puzzle has none");
        m_runs->puzzleHasHint = ownHint;
        TakeFlowJournal();
        LogCapture log;
        m_hints->ShowHint();
        EXPECT_EQ(log.Count("Found hint on Ho Item: Puzzle"), 1u);
        EXPECT_EQ(m_runs->puzzleHintsShown, ownHint ? 1 : 0);
        EXPECT_EQ(TakeFlowJournal(), ownHint ? std::vector<std::string>{"fire Noted"} : std::vector<std::string>{});
        EXPECT_EQ(m_recharge->IsPlaying(), ownHint) << "only a hint shown is charged";
        EXPECT_EQ(m_button->AcceptsInput(), !ownHint);
    }
}

// Without shuffling the first object in scene order wins: depth first, an
// object nested under plain nodes and under another object before the
// objects that follow its branch.
TEST_F(HintRulesTest, AnUnshuffledSearchTakesTheObjectsInDepthFirstSceneOrder)
{
    const std::shared_ptr<IHierarchyObject> group = Make<CHierarchyObject>("Order", "CHierarchyObject");
    auto branch = Make<CHierarchyObject>("Branch", "CHierarchyObject", group);
    auto holder = Probe("Holder", Make<CHierarchyObject>("Inner", "CHierarchyObject", branch));
    auto deep = Probe("Deep", holder);
    auto later = Probe("Later", group);
    struct Case
    {
        const char* what;
        std::shared_ptr<CHintRequestProbe> usable[3];
        std::shared_ptr<CHintRequestProbe> expected;
    };
    const Case cases[] = {
        {"an object under another one before the next branch", {deep, later, nullptr}, deep},
        {"a holder before what it holds", {holder, deep, later}, holder},
        {"the next branch when the nested ones offer nothing", {later, nullptr, nullptr}, later},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& probe : {holder, deep, later})
            probe->usable = std::find(std::begin(c.usable), std::end(c.usable), probe) != std::end(c.usable);
        HintList results;
        ASSERT_TRUE(m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0]->Type, int32_t(EHintType::UseObject));
        ASSERT_NE(results[0]->Object, nullptr);
        EXPECT_EQ(results[0]->Object->GetName(), c.expected->GetName());
    }
}

TEST_F(HintRulesTest, AWaitingRunIsTheHintItselfAndARunOfAnotherSceneIsNotSearched)
{
    auto run = Make<CHierarchyObject>("Run", "CHierarchyObject");
    m_runs->waiting = {std::weak_ptr<CHierarchyObject>(run)};
    HintList results;
    ASSERT_TRUE(m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false));
    EXPECT_EQ(results[0]->Type, int32_t(EHintType::HoInstance));
    EXPECT_EQ(results[0]->HoInstance, run);
    EXPECT_EQ(results[0]->HoItem, nullptr);

    const std::shared_ptr<CHierarchy> other = CreateHierarchy(false);
    auto elsewhere = std::dynamic_pointer_cast<CHierarchyObject>(other->CreateObject("Run", "CHierarchyObject", nullptr));
    m_runs->waiting = {std::weak_ptr<CHierarchyObject>(elsewhere)};
    EXPECT_FALSE(m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false));
    other->Finalize();
}

TEST_F(HintRulesTest, HiddenObjectAndMinigameSwitchersLeadFirstAndHaveTheirKinds)
{
    struct Case
    {
        const char* what;
        bool minigameSwitcher;
        bool hoSwitcher;
        EHintType expected;
        const char* first;
    };
    const Case cases[] = {
        {"a location switcher", false, false, EHintType::LocationSwitcher, "Door"},
        {"a hidden-object switcher goes first", false, true, EHintType::LocationSwitcher, "Into"},
        {"a minigame switcher toward the only goal", true, false, EHintType::MinigameSwitcher, "Into"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto FirstObject = [](const std::shared_ptr<CHierarchy>& scene)
        {
            const auto found = std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot())
                                   ->FindObjectsOfType(CHintRequestProbe::GetStaticTypeInfo());
            return found && found->GetCount() > 0 ? found->GetObject(0) : nullptr;
        };
        const std::shared_ptr<CHierarchy> room = CreateHierarchy(false);
        const std::shared_ptr<CHierarchy> screen = CreateHierarchy(false);
        for (const std::shared_ptr<CHierarchy>& scene : {room, screen})
        {
            const auto use = std::dynamic_pointer_cast<CHintRequestProbe>(scene->CreateObject("Use", "CHintRequestProbe", nullptr));
            ASSERT_NE(use, nullptr);
            use->usable = true;
        }
        auto door = Make<CHintRouteSwitcher>("Door", "CHintRouteSwitcher");
        door->target = room;
        std::shared_ptr<CHierarchySwitcher> into;
        if (c.minigameSwitcher)
        {
            // Only the minigame's screen holds something: it is not listed first.
            std::dynamic_pointer_cast<CHintRequestProbe>(FirstObject(room))->usable = false;
            auto switcher = Make<CHintRouteMinigameSwitcher>("Into", "CHintRouteMinigameSwitcher");
            switcher->target = screen;
            into = switcher;
        }
        else
        {
            auto switcher = Make<CHintRouteSwitcher>("Into", "CHintRouteSwitcher");
            switcher->target = screen;
            into = switcher;
        }
        m_runs->hoSwitchers = c.hoSwitcher ? std::set<std::string>{"Into"} : std::set<std::string>{};
        HintList results;
        ASSERT_TRUE(m_hints->SearchHint(m_hints->GetHintRoot(), results, true, false));
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[1]->Type, int32_t(c.expected));
        EXPECT_EQ(results[1]->Switcher->GetName(), c.first);
        // A probe stays in the location: only the hidden-object and minigame ways remain.
        EXPECT_EQ(m_hints->HasHintIn(m_scene), c.hoSwitcher || c.minigameSwitcher);
        m_scene->DestroyObject(door);
        m_scene->DestroyObject(into);
        room->Finalize();
        screen->Finalize();
    }
}
} // namespace
} // namespace Tarvo::Test

// ---- The location-group indicator, in a project whose start-up scene is a
// location of it

namespace Tarvo::Test
{
namespace
{
const std::string kIndicatorProject = ThreeContentsProject("indicator", 4851, false);

// The room: its hint system, a lever (usable when the test says so), and the
// indicator with two groups: the bonus location alone, then the room with
// the bonus location; its events note themselves.
std::string IndicatorRoom()
{
    const auto guid = [](int id) { return "4851:2:0:0:0:0:0:0:0:" + std::to_string(id) + ":0"; };
    const auto node = [](int id) { return "4851:0:0:0:0:0:0:0:0:" + std::to_string(id) + ":0"; };
    const auto pointer = [&](const char* name, int id, int target)
    {
        return std::string("<OBJECT NAME=\"") + name + "\" CLASSNAME=\"CHierarchyPointer\" GUID=\"" + guid(id) +
               "\"><SCHEMA><PROPERTY NAME=\"Target\">" + node(target) + "</PROPERTY></SCHEMA></OBJECT>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
           "<OBJECT NAME=\"room\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + guid(1) + "\">\n"
           "<OBJECT NAME=\"Hints\" CLASSNAME=\"CHintSystem\" GUID=\"" + guid(2) + "\"/>\n"
           "<OBJECT NAME=\"Lever\" CLASSNAME=\"CHintRequestProbe\" GUID=\"" + guid(3) + "\"/>\n"
           "<OBJECT NAME=\"Indicator\" CLASSNAME=\"CLocationGroupResolvedIndicator\" GUID=\"" + guid(4) + "\">\n"
           "<OBJECT NAME=\"Elsewhere\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid(5) + "\">\n" +
           pointer("Bonus", 6, 6) +
           "</OBJECT>\n"
           "<OBJECT NAME=\"Here\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid(7) + "\">\n" +
           pointer("Room", 8, 4) + pointer("Bonus", 9, 6) +
           "</OBJECT>\n"
           "<OBJECT NAME=\"OnActionsFound\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid(10) + "\">\n"
           "<OBJECT NAME=\"Found\" CLASSNAME=\"CFlowRecordingAction\" GUID=\"" + guid(11) + "\"/>\n"
           "</OBJECT>\n"
           "<OBJECT NAME=\"OnNoActionsFound\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid(12) + "\">\n"
           "<OBJECT NAME=\"Nothing\" CLASSNAME=\"CFlowRecordingAction\" GUID=\"" + guid(13) + "\"/>\n"
           "</OBJECT>\n"
           "</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
}

class LocationGroupIndicatorTest : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            if (!RegisterFlowTestClasses())
                return false;
            CHintRequestProbe::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        FlowJournal().clear();
        Write("Game/indicator.kelmproject", kIndicatorProject);
        Write("Game/title.kelmmap", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                                    "<OBJECT NAME=\"Title\" CLASSNAME=\"CHierarchyRoot\" "
                                    "GUID=\"4851:1:0:0:0:0:0:0:0:1:0\"/>\n</HIERARCHY>\n");
        Write("Game/room.kelmmap", IndicatorRoom());
        StartWindowedProject("indicator.kelmproject", "room", 0);
        m_lever = std::dynamic_pointer_cast<CHintRequestProbe>(m_scene->FindObjectByPath("Lever"));
        m_indicator =
            std::dynamic_pointer_cast<CLocationGroupResolvedIndicator>(m_scene->FindObjectByPath("Indicator"));
        ASSERT_TRUE(m_lever && m_indicator);
    }
    void TearDown() override
    {
        m_lever.reset();
        m_indicator.reset();
        WindowedProjectTest::TearDown();
    }
    std::shared_ptr<CHintRequestProbe> m_lever;
    std::shared_ptr<CLocationGroupResolvedIndicator> m_indicator;
};

TEST_F(LocationGroupIndicatorTest, ItFiresOnTheChangesOfItsGroupOnlyAndKeepsItsStateInTheSave)
{
    m_lever->usable = true;
    ASSERT_TRUE(m_indicator->IsIndicating());
    // A step of no time never checks.
    for (int i = 0; i < 100; ++i)
        m_indicator->Update(0.0f);
    EXPECT_TRUE(TakeFlowJournal().empty());
    EXPECT_TRUE(m_indicator->IsIndicating());

    // The first frame checks: the room, in the second group, has the lever.
    Frames(1);
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire Found"});
    EXPECT_FALSE(m_indicator->IsIndicating());
    Frames(200);
    EXPECT_TRUE(TakeFlowJournal().empty()) << "no change, no event";

    // Nothing left: within a second and a frame the group says so, once.
    m_lever->usable = false;
    int frames = 0;
    while (FlowJournal().empty() && frames < 200)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_LE(frames, 65);
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire Nothing"});
    EXPECT_TRUE(m_indicator->IsIndicating());
    Frames(200);
    EXPECT_TRUE(TakeFlowJournal().empty());

    // "indicate" is written with the scene.
    m_lever->usable = true;
    Frames(65);
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire Found"});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::string xml(bytes.begin(), bytes.end());
    EXPECT_NE(xml.find("<PROPERTY NAME=\"indicate\">0</PROPERTY>"), std::string::npos) << xml;
}
} // namespace
} // namespace Tarvo::Test
