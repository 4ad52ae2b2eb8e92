// The project's automatic play-through, driven frame by frame in-process on a
// small game (a start-up map outside the game, two locations of one content)
// with a scripted hint search and a stand-in HUD: the stop rules, the seeded
// draws, rendering and scene resources while running without resources, the
// kinds of hints and the broken hints that end a run, the keys and the
// command-line start with its own profile.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "objects/GameServices.h"
#include "objects/HierarchySwitcher.h"
#include "objects/HintSearch.h"
#include "objects/LogicObject.h"
#include "project/FastForwardStop.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "render/RendererCommon.h"
#include "scene/Hierarchy.h"
#include "scene/VisibleObject.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/ScopedEnv.h"
#include "support/ScopedGameObjectServices.h"
#include "support/TempDir.h"
#include "widgets/HUDLink.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// A game object that records the fast-forward actions performed on it.
class CFastForwardTestObject : public CGameObject
{
    TARVO_DECLARE_CLASS(CFastForwardTestObject, CGameObject)

public:
    void ExecuteFastForwardAction(const std::shared_ptr<CItem>& item) override
    {
        ++actions;
        withItem = item != nullptr;
    }
    void ExecuteFastForwardUseItem(const std::shared_ptr<CItemV2Instance>& item) override
    {
        if (item)
            ++itemInstanceUses;
    }

    int actions = 0;
    bool withItem = false;
    int itemInstanceUses = 0;
};

TARVO_IMPLEMENT_CLASS(CFastForwardTestObject, 0)

bool CFastForwardTestObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The content action that starts a run, as the project sees it: its stop
// test answers as told and counts the questions.
class CFastForwardStopProbe : public CHierarchyObject, public IFastForwardStopTest
{
    TARVO_DECLARE_CLASS(CFastForwardStopProbe, CHierarchyObject)

public:
    bool CheckStopConditions() override
    {
        ++questions;
        return stop;
    }

    bool stop = false;
    int questions = 0;
};

TARVO_IMPLEMENT_CLASS(CFastForwardStopProbe, 0)

bool CFastForwardStopProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo::Test

using namespace Tarvo;
using Tarvo::Test::CFastForwardStopProbe;
using Tarvo::Test::CFastForwardTestObject;

namespace
{
namespace fs = std::filesystem;
constexpr double kStep = 1.0 / 64.0;
constexpr int kKeyF = 41;
constexpr int kKeyN = 49;
constexpr int kKeyS = 54;

// The HUD as the fast forward sees it: present, and taking input or not.
class FakeHUD final : public IHUDLink
{
public:
    void ShowCursorContextText(const std::string&, const color&, const std::string&) override {}
    void HideCursorContextText() override {}
    bool GetCursorContextFontName(std::string&) override { return false; }
    std::shared_ptr<CHierarchyObject> GetTouchDeviceSwitcherScenario() override { return nullptr; }
    bool IsInteractive() override { return interactive; }
    std::shared_ptr<CHierarchyObject> GetHUDObject() override { return nullptr; }

    bool interactive = true;
};

// A hint search that hands out scripted hints, one per search, then nothing.
class ScriptedSearch final : public IHintSearch
{
public:
    bool SearchHintForFastForward(HintList& hints) override
    {
        ++plainSearches;
        return Next(hints);
    }
    bool SearchHintWithCustomSeed(HintList& hints) override
    {
        ++seededSearches;
        hints.clear();
        return Next(hints);
    }

    std::deque<std::shared_ptr<SHintData>> script;
    int plainSearches = 0;
    int seededSearches = 0;

private:
    bool Next(HintList& hints)
    {
        if (script.empty())
            return false;
        // A decoy first: the last hint of the list is the one played.
        hints.push_back(std::make_shared<SHintData>());
        hints.back()->Type = 99;
        hints.push_back(script.front());
        script.pop_front();
        return true;
    }
};

std::shared_ptr<SHintData> Hint(EHintType type)
{
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(type);
    return hint;
}

const char* const kFastForwardProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="ff" CLASSNAME="CProject" GUID="4600:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4600:0:0:0:0:0:0:0:0:11:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="start" CLASSNAME="CProject_StartupMap" GUID="4600:0:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Filename">start.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4600:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room1" CLASSNAME="CProject_Location" GUID="4600:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">room1.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="room2" CLASSNAME="CProject_Location" GUID="4600:0:0:0:0:0:0:0:0:12:0">
        <SCHEMA><PROPERTY NAME="Filename">room2.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

std::string Map(const std::string& name, int number)
{
    const std::string prefix = "4600:" + std::to_string(number) + ":0:0:0:0:0:0:0:";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME=")" + name + R"(" CLASSNAME="CHierarchyRoot" GUID=")" + prefix + R"(1:0">
    <OBJECT NAME="Scene" CLASSNAME="CHierarchyObject" GUID=")" + prefix + R"(2:0"/>
  </OBJECT>
</HIERARCHY>
)";
}

class FastForwardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CFastForwardTestObject::GetStaticTypeInfo(), nullptr);
        ASSERT_NE(CFastForwardStopProbe::GetStaticTypeInfo(), nullptr);
        m_savedSeed = GetHintSeed();
        SetHintSearch(m_search);
    }

    void TearDown() override
    {
        SetHintSearch(std::weak_ptr<IHintSearch>());
        ClearHUDLink(m_hud.get());
        Tarvo::Test::CloseProjectAndCore(m_project);
        SetHintCustomSeedMode(false);
        SetHintSeed(m_savedSeed);
    }

    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories((m_dir.Path() / name).parent_path());
        std::ofstream(m_dir.Path() / name, std::ios::binary) << text;
    }

    // Starts the core and enters the node; with a HUD unless told otherwise.
    void Start(const std::string& node = "room1", bool withHud = true)
    {
        Write("settings.kelm", R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">ff.kelmproject</OPTION>
  <OPTION NAME="Cheats.Enabled">1</OPTION>
</Config>
)");
        Write("Game/ff.kelmproject", kFastForwardProject);
        Write("Game/start.kelmmap", Map("Start", 1));
        Write("Game/room1.kelmmap", Map("Room1", 2));
        Write("Game/room2.kelmmap", Map("Room2", 3));
        m_settings = (m_dir.Path() / "settings").string();
        m_root = (m_dir.Path() / "Game").string();
        m_project = Tarvo::Test::StartNullCoreWithProject(m_record, m_settings, m_root, "ff.kelmproject");
        ASSERT_NE(m_project, nullptr);
        ASSERT_TRUE(m_project->SetStartUpHierarchy(node));
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
        if (withHud)
            SetHUDLink(m_hud);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_project->UpdateProject(kStep);
    }

    std::shared_ptr<CProject_Hierarchy> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
    }

    CHierarchy* Scene() const { return dynamic_cast<CHierarchy*>(m_project->GetActiveSceneHierarchy().get()); }

    template <class T>
    std::shared_ptr<T> Add(const std::string& className, const std::string& name)
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        const std::shared_ptr<IHierarchyObject> parent = scene->GetRoot()->FindChildByName("Scene");
        auto object = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << className;
        return object;
    }

    // A location switcher of the active scene to the node.
    std::shared_ptr<CHierarchySwitcher> Door(const std::string& node)
    {
        auto door = Add<CHierarchySwitcher>("CLocationSwitcher", "DoorTo_" + node);
        if (door)
            door->SetTarget(Node(node));
        m_project->CollectSwitchers();
        return door;
    }

    // The device frames the renderer opened so far.
    static int DeviceFrames()
    {
        const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::Kelm()->GetRenderer());
        const auto device = renderer ? std::dynamic_pointer_cast<cRendererCommon>(renderer->GetDeviceRenderer())
                                     : nullptr;
        return device ? device->GetFrameNumber() : -1;
    }

    Tarvo::Test::TempDir m_dir;
    Tarvo::Test::ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<FakeHUD> m_hud = std::make_shared<FakeHUD>();
    std::shared_ptr<ScriptedSearch> m_search = std::make_shared<ScriptedSearch>();
    int32_t m_savedSeed = 0;
};

// ---- The seeded draws

// The first five states of the hint search's generator, state = (state *
// 32719 + 3) mod 32749 with a remainder that is never negative, worked by hand:
//   0:          3, 3*32719+3 = 98160 - 2*32749 = 32662, 2613, 19860, 26434
//   7:          7*32719+3 = 229036 - 6*32749 = 32542, 6213, 10107, 24283, 24740
//   65634:      65634*32719+3 = 2147478849 (just below 2^31) - 65573*32749 = 28672,
//               24066, 31250, 12224, 26271
//   -1:         -32716 + 32749 = 33, 31762, 29613, 28585, 26676
//   2147483647: 2147483647 = 65573*32749 + 33470 = 721 (mod 32749);
//               721*32719+3 = 23590402 - 720*32749 = 11122, 26582, 21268, 16943, 15697
// A draw of n gives the state mod n.
TEST(FastForwardSeedTest, TheFirstFiveDrawsOfEachSeedFollowTheHandWorkedTable)
{
    struct Case
    {
        int32_t seed;
        int32_t states[5];
    };
    const Case cases[] = {
        {0, {3, 32662, 2613, 19860, 26434}},
        {7, {32542, 6213, 10107, 24283, 24740}},
        {65634, {28672, 24066, 31250, 12224, 26271}},
        {-1, {33, 31762, 29613, 28585, 26676}},
        {INT32_MAX, {11122, 26582, 21268, 16943, 15697}},
    };
    const int32_t saved = GetHintSeed();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        // The project's seed option goes to the hint search's seed.
        CProject project;
        EXPECT_TRUE(project.SetFastForwardSeed(c.seed));
        EXPECT_EQ(GetHintSeed(), c.seed);
        SetHintCustomSeedMode(true);
        for (int i = 0; i < 5; ++i)
        {
            const int32_t n = i % 2 == 0 ? 10 : 1000;
            EXPECT_EQ(HintRandom(n), c.states[i] % n) << "draw " << i + 1;
            EXPECT_EQ(GetHintSeed(), c.states[i]) << "draw " << i + 1;
        }
        SetHintCustomSeedMode(false);
    }
    SetHintSeed(saved);
}

// ---- The stop rules

// "-ffstep 3": steps #1 to #3 are taken (a step without an action counts), the
// run ends in the next frame; the location entered meanwhile got no
// resources until then, and nothing was drawn while it ran.
TEST_F(FastForwardTest, AStepLimitOfThreeTakesThreeStepsAndEndsWithTheLocationsResourcesLoaded)
{
    Start();
    const auto door = Door("room2");
    ASSERT_NE(door, nullptr);
    auto hint = Hint(EHintType::LocationSwitcher);
    hint->Switcher = door;
    m_search->script.push_back(hint);

    Tarvo::Test::LogCapture log;
    EXPECT_TRUE(m_project->StartAutomaticFastForward(3));
    EXPECT_TRUE(m_project->IsFastForwardingWithoutResources());
    const int framesBefore = DeviceFrames();
    ASSERT_GE(framesBefore, 0);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frames(1);
        m_project->RenderProject();
        EXPECT_EQ(m_project->GetFastForwardStepCount(), frame);
        EXPECT_TRUE(m_project->IsFastForwarding()) << "frame " << frame;
    }
    EXPECT_EQ(m_search->seededSearches, 3) << "an automatic run searches with the seed";
    EXPECT_EQ(m_search->plainSearches, 0);
    EXPECT_EQ(DeviceFrames(), framesBefore) << "nothing is drawn while running without resources";
    // The door was taken: the player is in room2, whose resources wait.
    ASSERT_EQ(m_project->GetCurrentNode(), Node("room2"));
    ASSERT_NE(Scene(), nullptr);
    EXPECT_FALSE(Scene()->AreResourcesLoaded());

    Frames(1);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_FALSE(m_project->IsFastForwardAutomatic()) << "the limit stop ends the automatic run";
    EXPECT_EQ(m_project->GetFastForwardStepCount(), 3);
    EXPECT_TRUE(Scene()->AreResourcesLoaded());
    EXPECT_EQ(log.Count("FastForward Step #"), 3u);
    for (const char* line : {"FastForward Step #1", "FastForward Step #2", "FastForward Step #3"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(log.Count("FastForward Rewind"), 2u);

    m_project->RenderProject();
    EXPECT_EQ(DeviceFrames(), framesBefore + 1) << "frames are drawn again";
}

// Only the step limit of an automatic run ends it early: without a limit
// (-1) the run goes on while actions are found; a limit counts the steps
// since the program started. The limit stop ends the automatic run, so a run
// resumed after it searches unseeded and has no limit.
TEST_F(FastForwardTest, TheStepLimitEndsOnlyALimitedRunAndAResumedRunHasNoLimit)
{
    Start();
    const auto lever = Add<CFastForwardTestObject>("CFastForwardTestObject", "Lever");
    ASSERT_NE(lever, nullptr);
    auto use = Hint(EHintType::UseObject);
    use->Object = lever;
    struct Case
    {
        int limit;
        bool running; // after 12 frames
        int steps;
    };
    int stepsBefore = 0;
    // The limit is compared with the step count since the start, which the
    // first run leaves at 12.
    for (const Case& c : {Case{-1, true, 12}, Case{14, false, 2}, Case{5, false, 0}})
    {
        SCOPED_TRACE(c.limit);
        m_search->script.assign(20, use);
        m_project->StartAutomaticFastForward(c.limit);
        Frames(12);
        EXPECT_EQ(m_project->IsFastForwarding(), c.running);
        EXPECT_EQ(m_project->IsFastForwardAutomatic(), c.running);
        EXPECT_EQ(m_project->GetFastForwardStepCount() - stepsBefore, c.steps);
        m_project->StopFastForward();
        stepsBefore = m_project->GetFastForwardStepCount();
    }
    // The limit was reached long ago: resumed, the run goes on unseeded.
    const int seeded = m_search->seededSearches;
    m_project->ResumeFastForward();
    Frames(3);
    EXPECT_TRUE(m_project->IsFastForwarding());
    EXPECT_EQ(m_search->seededSearches, seeded);
    EXPECT_EQ(m_search->plainSearches, 3);
}

// Outside a game (the start-up map) or without a HUD the run waits: no step
// is counted, nothing is searched, no line is written.
TEST_F(FastForwardTest, WithoutAHUDOrOutsideAGameTheRunWaitsWithoutCounting)
{
    struct Case
    {
        const char* node;
        bool hud;
    };
    for (const Case& c : {Case{"room1", false}, Case{"start", true}})
    {
        SCOPED_TRACE(c.node);
        Start(c.node, c.hud);
        m_search->plainSearches = 0;
        EXPECT_EQ(m_project->IsGameStarted(), std::string(c.node) == "room1");
        Tarvo::Test::LogCapture log;
        m_project->FastForward({}, true);
        Frames(12);
        EXPECT_TRUE(m_project->IsFastForwarding()) << "still waiting";
        EXPECT_EQ(m_project->GetFastForwardStepCount(), 0);
        EXPECT_EQ(m_search->plainSearches, 0);
        EXPECT_FALSE(log.Contains("FastForward Step #"));
        // The HUD arrives: the next frame takes step #1.
        if (!c.hud)
        {
            SetHUDLink(m_hud);
            Frames(1);
            EXPECT_EQ(m_project->GetFastForwardStepCount(), 1);
        }
        ClearHUDLink(m_hud.get());
        Tarvo::Test::CloseProjectAndCore(m_project);
    }
}

// The project answers whether it fast-forwards the same through every
// interface it is reached by: as itself, as the application shell's project
// and as the project a scene object asks (the tutorials, the sounds and the
// objects' services ask that way).
TEST_F(FastForwardTest, TheFastForwardAnswerIsTheSameThroughEveryInterface)
{
    Start();
    const auto lever = Add<CFastForwardTestObject>("CFastForwardTestObject", "Lever");
    ASSERT_NE(lever, nullptr);
    const std::shared_ptr<IHierarchyProject> asked = lever->GetProject();
    ASSERT_EQ(asked.get(), static_cast<IHierarchyProject*>(m_project.get()));
    IShellProject& shell = *m_project;
    const auto answers = [&] {
        return std::vector<bool>{m_project->IsFastForwarding(), shell.IsFastForwarding(),
                                 asked->IsFastForwarding()};
    };
    EXPECT_EQ(answers(), std::vector<bool>(3, false));
    m_project->FastForward({}, true);
    EXPECT_EQ(answers(), std::vector<bool>(3, true));
    m_project->StopFastForward();
    EXPECT_EQ(answers(), std::vector<bool>(3, false));
}

// Eleven steps in a row without an action end the run; the count is kept,
// so a run started again ends at its first step without an action. A HUD
// that takes no input finds nothing without asking the search.
TEST_F(FastForwardTest, TheEleventhStepWithoutAnActionEndsTheRunAndTheCountIsKept)
{
    Start();
    const auto lever = Add<CFastForwardTestObject>("CFastForwardTestObject", "Lever");
    ASSERT_NE(lever, nullptr);
    auto use = Hint(EHintType::UseObject);
    use->Object = lever;

    Tarvo::Test::LogCapture log;
    m_project->FastForward({}, true);
    m_hud->interactive = false;
    Frames(5);
    EXPECT_EQ(m_search->plainSearches, 0) << "a HUD without input is not searched";
    m_hud->interactive = true;
    // An action in between clears the count of steps without one.
    m_search->script.push_back(use);
    Frames(1);
    EXPECT_EQ(lever->actions, 1);
    EXPECT_EQ(m_project->GetFastForwardNoActionCount(), 0);
    Frames(10);
    EXPECT_TRUE(m_project->IsFastForwarding()) << "ten steps without an action";
    EXPECT_EQ(m_project->GetFastForwardNoActionCount(), 10);
    EXPECT_FALSE(log.Contains("HintSystem found no action to take! Stop FastForward!"));
    Frames(1);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_EQ(log.Count("HintSystem found no action to take! Stop FastForward!"), 1u);
    EXPECT_EQ(m_project->GetFastForwardStepCount(), 17);

    // A new run stops at its first step without an action; the numbering goes on.
    m_project->FastForward({}, true);
    Frames(1);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_EQ(log.Count("HintSystem found no action to take! Stop FastForward!"), 2u);
    EXPECT_TRUE(log.Contains("FastForward Step #18"));
}

// A game-map step that neither shows the map nor travels counts as a step
// without an action: an automatic run that only finds such steps ends by the
// same rule instead of going on for ever; a map step that acts clears the count.
TEST_F(FastForwardTest, AMapStepWithNothingToDoCountsAsAStepWithoutAnAction)
{
    Start();
    const auto map = Add<CFastForwardTestObject>("CFastForwardTestObject", "Map");
    ASSERT_NE(map, nullptr);
    static int played = 0;
    static EMapHintResult answer = kMapHintIdle;
    played = 0;
    const MapHintPlayer previous = GetMapHintPlayer();
    SetMapHintPlayer(
        [](const SHintData&)
        {
            ++played;
            return answer;
        });
    auto step = Hint(EHintType::GameMap);
    step->GameMap = map;

    Tarvo::Test::LogCapture log;
    m_project->FastForward({}, true);
    answer = kMapHintPlayed;
    m_search->script.push_back(step);
    Frames(1);
    EXPECT_EQ(m_project->GetFastForwardNoActionCount(), 0);
    answer = kMapHintIdle;
    for (int i = 0; i < 11; ++i)
        m_search->script.push_back(step);
    Frames(10);
    EXPECT_TRUE(m_project->IsFastForwarding());
    EXPECT_EQ(m_project->GetFastForwardNoActionCount(), 10);
    Frames(1);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_EQ(played, 12);
    EXPECT_EQ(log.Count("HintSystem found no action to take! Stop FastForward!"), 1u);
    SetMapHintPlayer(previous);
}

// The action that started a run is asked before each step, after the wait
// outside a game: once its stop test holds, the run ends before that step is
// counted and the action is forgotten (a resumed run has no stop test). An
// action that is gone stops nothing: the run goes on to its own limits.
TEST_F(FastForwardTest, TheStartingActionsStopTestEndsTheRunBeforeTheNextStep)
{
    Start();
    const auto lever = Add<CFastForwardTestObject>("CFastForwardTestObject", "Lever");
    const auto probe = Add<CFastForwardStopProbe>("CFastForwardStopProbe", "Starter");
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(probe, nullptr);
    auto use = Hint(EHintType::UseObject);
    use->Object = lever;
    m_search->script.push_back(use);
    m_search->script.push_back(use);

    Tarvo::Test::LogCapture log;
    EXPECT_TRUE(m_project->FastForward(probe, true));
    Frames(2);
    EXPECT_EQ(lever->actions, 2);
    EXPECT_EQ(probe->questions, 2);
    EXPECT_EQ(m_project->GetFastForwardStepCount(), 2);

    probe->stop = true;
    Frames(1);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_EQ(probe->questions, 3);
    EXPECT_EQ(m_project->GetFastForwardStepCount(), 2) << "the stop comes before the step";
    EXPECT_EQ(m_project->GetFastForwardNoActionCount(), 0);
    EXPECT_TRUE(log.Contains("Fast forward: the stop conditions of"));
    EXPECT_FALSE(log.Contains("HintSystem found no action to take!"));

    // Resumed, the run has forgotten its action.
    m_project->ResumeFastForward();
    Frames(1);
    EXPECT_EQ(probe->questions, 3);
    EXPECT_TRUE(m_project->IsFastForwarding());
    m_project->StopFastForward();

    // A destroyed action: the run goes on until eleven steps find nothing.
    auto gone = Add<CFastForwardStopProbe>("CFastForwardStopProbe", "Gone");
    ASSERT_NE(gone, nullptr);
    gone->stop = true;
    EXPECT_TRUE(m_project->FastForward(gone, true));
    const std::weak_ptr<CFastForwardStopProbe> watch = gone;
    m_project->GetActiveSceneHierarchy()->DestroyObject(gone);
    gone.reset();
    ASSERT_TRUE(watch.expired());
    Frames(1);
    EXPECT_TRUE(m_project->IsFastForwarding()) << "a destroyed action stops nothing";
    Frames(11);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_TRUE(log.Contains("HintSystem found no action to take! Stop FastForward!"));
}

// ---- The kinds of hints

// Each kind acts through its own reference with the item reference; the
// kinds this game cannot play, broken hints and unknown kinds end the run
// with an error line instead of a crash.
TEST_F(FastForwardTest, EachKindActsThroughItsReferenceAndBrokenHintsEndTheRun)
{
    Start();
    const auto target = Add<CFastForwardTestObject>("CFastForwardTestObject", "Target");
    ASSERT_NE(target, nullptr);
    struct Case
    {
        const char* what;
        EHintType type;
        std::function<void(SHintData&)> fill;
        bool acts;    // the target's action runs
        bool running; // the run goes on
        const char* error;
    };
    const std::vector<Case> cases = {
        {"pick up", EHintType::CollectObject, [&](SHintData& h) { h.Pickable = target; }, true, true, nullptr},
        {"use", EHintType::UseObject, [&](SHintData& h) { h.Object = target; }, true, true, nullptr},
        {"use item", EHintType::UseItemOnObject, [&](SHintData& h) { h.Object = target; }, true, true, nullptr},
        {"minigame object", EHintType::Minigame, [&](SHintData& h) { h.Minigame = target; }, true, true, nullptr},
        {"zoom switcher", EHintType::ZoomSwitcher, [&](SHintData& h) { h.ZoomSwitcher = target; }, true, true,
         nullptr},
        {"close zoom, none shown", EHintType::CloseZoom, [](SHintData&) {}, false, true, nullptr},
        {"pick up, empty", EHintType::CollectObject, [](SHintData&) {}, false, false, "names no object to pick up"},
        {"use, empty", EHintType::UseObject, [](SHintData&) {}, false, false, "names no object"},
        {"switcher, empty", EHintType::LocationSwitcher, [](SHintData&) {}, false, false, "names no switcher"},
        {"minigame switcher, empty", EHintType::MinigameSwitcher, [](SHintData&) {}, false, false,
         "names no switcher"},
        {"zoom switcher, empty", EHintType::ZoomSwitcher, [](SHintData&) {}, false, false, "names no zoom switcher"},
        {"minigame, empty", EHintType::Minigame, [](SHintData&) {}, false, false, "names no minigame"},
        {"hidden-object scene, not a run", EHintType::HoInstance, [&](SHintData& h) { h.HoInstance = target; }, false,
         false, "names no hidden-object item left to find"},
        {"game map, not a map", EHintType::GameMap, [&](SHintData& h) { h.GameMap = target; }, false, false,
         "names no game map"},
        {"item instance, empty", EHintType::UseItemV2OnObject, [&](SHintData& h) { h.Object = target; }, false,
         false, "names no item instance"},
        {"pick up item instance, empty", EHintType::CollectItemV2, [](SHintData&) {}, false, false,
         "names no item instance"},
        {"unknown kind", EHintType(12), [](SHintData&) {}, false, false,
         "HintSystem returned unknown action! Stop FastForward!"},
        {"negative kind", EHintType(-3), [](SHintData&) {}, false, false,
         "HintSystem returned unknown action! Stop FastForward!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto hint = Hint(c.type);
        c.fill(*hint);
        m_search->script.push_back(hint);
        target->actions = 0;
        Tarvo::Test::LogCapture log;
        m_project->FastForward({}, true);
        Frames(1);
        EXPECT_EQ(target->actions, c.acts ? 1 : 0);
        EXPECT_EQ(m_project->IsFastForwarding(), c.running);
        EXPECT_FALSE(log.Contains("FastForward Rewind")) << "the hint was taken";
        if (c.error)
            EXPECT_TRUE(log.Contains(c.error));
        else
            EXPECT_EQ(log.Count("Stop FastForward!"), 0u);
        m_project->StopFastForward();
        m_search->script.clear();
    }
}

// Closing the close-up hides the zoom content shown in front, and only it.
TEST_F(FastForwardTest, TheCloseZoomHintHidesTheShownZoomContent)
{
    Start();
    class ShownZoom final : public IGameObjectServices
    {
    public:
        std::shared_ptr<CHierarchyObject> GetShownZoomContent() override { return shown; }
        std::shared_ptr<CHierarchyObject> shown;
    };
    const auto shownZoom = Add<CVisibleObject>("CVisibleObject", "ShownZoom");
    const auto otherZoom = Add<CVisibleObject>("CVisibleObject", "OtherZoom");
    ASSERT_NE(shownZoom, nullptr);
    ASSERT_NE(otherZoom, nullptr);
    const auto services = std::make_shared<ShownZoom>();
    services->shown = shownZoom;
    std::optional<Tarvo::Test::ScopedGameObjectServices> installed(std::in_place, services);
    ASSERT_TRUE(shownZoom->GetVisibleFlag());
    ASSERT_TRUE(otherZoom->GetVisibleFlag());

    m_search->script.push_back(Hint(EHintType::CloseZoom));
    m_project->FastForward({}, true);
    Frames(1);
    installed.reset();
    EXPECT_FALSE(shownZoom->GetVisibleFlag());
    EXPECT_TRUE(otherZoom->GetVisibleFlag());
    EXPECT_TRUE(m_project->IsFastForwarding());
}

// Without a hint system the run ends at its first searched step.
TEST_F(FastForwardTest, WithoutAHintSystemTheRunEndsWithAnError)
{
    Start();
    SetHintSearch(std::weak_ptr<IHintSearch>());
    Tarvo::Test::LogCapture log;
    m_project->FastForward({}, false);
    Frames(1);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_TRUE(log.Contains("there is no hint system"));
    EXPECT_TRUE(Scene()->AreResourcesLoaded());
}

// ---- Keys

// Shift+N takes exactly one step that acts (steps without one before it keep
// single-stepping), S stops, Shift+F resumes the run as it was.
TEST_F(FastForwardTest, ShiftNStepsOnceSStopsAndShiftFResumes)
{
    Start();
    const auto lever = Add<CFastForwardTestObject>("CFastForwardTestObject", "Lever");
    ASSERT_NE(lever, nullptr);
    auto use = Hint(EHintType::UseObject);
    use->Object = lever;

    Tarvo::Test::LogCapture log;
    m_project->GlobalInputOnKeyDown(kKeyN, CProject::kModShift);
    EXPECT_TRUE(log.Contains("Next fast forward step"));
    EXPECT_TRUE(m_project->IsFastForwardSingleStep());
    Frames(2);
    EXPECT_TRUE(m_project->IsFastForwarding()) << "no action yet: still single-stepping";
    m_search->script.push_back(use);
    m_search->script.push_back(use);
    Frames(3);
    EXPECT_EQ(lever->actions, 1) << "exactly one action step";
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_FALSE(m_project->IsFastForwardSingleStep());
    EXPECT_EQ(m_project->GetFastForwardStepCount(), 3);

    // Shift+F resumes without single-stepping; S stops whatever the modifiers.
    m_project->GlobalInputOnKeyDown(kKeyF, CProject::kModShift);
    EXPECT_TRUE(log.Contains("Try to restore last fast forward"));
    EXPECT_TRUE(m_project->IsFastForwarding());
    EXPECT_FALSE(m_project->IsFastForwardSingleStep());
    Frames(1);
    EXPECT_EQ(lever->actions, 2);
    Frames(1);
    EXPECT_TRUE(m_project->IsFastForwarding()) << "a resumed run goes on after an action";
    m_project->GlobalInputOnKeyDown(kKeyS, CProject::kModControl);
    EXPECT_FALSE(m_project->IsFastForwarding());
    EXPECT_TRUE(log.Contains("Stop fast forward"));
    const int steps = m_project->GetFastForwardStepCount();
    Frames(2);
    EXPECT_EQ(m_project->GetFastForwardStepCount(), steps) << "a stopped run takes no steps";
    // Shift with another key, or F with Control, starts nothing.
    m_project->GlobalInputOnKeyDown(kKeyF, CProject::kModShift | CProject::kModControl);
    m_project->GlobalInputOnKeyDown(kKeyN, CProject::kModControl);
    EXPECT_FALSE(m_project->IsFastForwarding());
}

// ---- The command-line start

// The automatic run plays in the profile "seed<seed>", made afresh (an old
// one goes with its saves) and current; it keeps nothing of the old profile.
TEST_F(FastForwardTest, AnAutomaticRunRecreatesTheSeedsProfileAndMakesItCurrent)
{
    Start();
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    ASSERT_NE(profiles, nullptr);
    m_project->SetFastForwardSeed(7);
    const std::shared_ptr<IProfile> old = profiles->CreateNewProfile("seed7");
    ASSERT_NE(old, nullptr);
    const std::shared_ptr<IProfile> other = profiles->CreateNewProfile("player");
    ASSERT_NE(other, nullptr);
    profiles->SetCurrentProfile(other);

    EXPECT_TRUE(m_project->StartAutomaticFastForward(-1));
    const std::shared_ptr<IProfile> made = profiles->FindProfile("seed7");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, old) << "made afresh";
    EXPECT_EQ(profiles->GetCurrentProfile(), made);
    EXPECT_NE(profiles->FindProfile("player"), nullptr) << "other profiles stay";
    EXPECT_TRUE(m_project->IsFastForwardAutomatic());
    EXPECT_EQ(m_project->GetFastForwardStepLimit(), -1);
    EXPECT_FALSE(m_project->IsFastForwardWithResources());

    // A negative seed names its profile with the sign.
    m_project->StopFastForward();
    m_project->SetFastForwardSeed(-5);
    m_project->StartAutomaticFastForward(1);
    EXPECT_EQ(profiles->GetCurrentProfile(), profiles->FindProfile("seed-5"));
}

// A run of content keeps resources and drawing; no auto save is asked for.
TEST_F(FastForwardTest, ARunWithResourcesDrawsAndNoRunAsksForAutoSaves)
{
    Start();
    m_project->FastForward({}, true);
    EXPECT_FALSE(m_project->IsFastForwardingWithoutResources());
    const int before = DeviceFrames();
    m_project->RenderProject();
    EXPECT_EQ(DeviceFrames(), before + 1);
    m_project->RequestAutoSave();
    EXPECT_FALSE(m_project->IsAutoSaveRequested());
    m_project->StopFastForward();
    m_project->RequestAutoSave();
    EXPECT_TRUE(m_project->IsAutoSaveRequested());
}
} // namespace
