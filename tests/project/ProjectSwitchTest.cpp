// Location switching of the project, driven frame by frame in-process on a
// small project (a start-up map with faders, a main menu, a strategy guide, a
// content with a HUD, two locations, a cut scene and a location whose file is
// missing): the fader table, the switch handshake and its log order, the
// switch itself at content borders (loads, saves, auto save), a missing
// target, the back node, the used-switcher search and the zoom-scene lookup.
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "core/StartupParams.h"
#include "gfx/GfxText2D.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Platform.h"
#include "objects/DebugConsole.h"
#include "objects/HierarchySwitcher.h"
#include "objects/Scenario.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ZoomInterfaces.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "scene/VisibleObject.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// A zoom scene as the project sees one: it records what the switch asks of it.
class CSwitchTestZoomScene : public CVisibleObject, public IZoomScene
{
    TARVO_DECLARE_CLASS(CSwitchTestZoomScene, CVisibleObject)

public:
    bool HideOnSwitch(bool popUpsOnly) override
    {
        hides.push_back(popUpsOnly);
        return true;
    }
    void AddZooms() override { ++adds; }
    void RemoveZooms() override { ++removes; }

    std::vector<bool> hides;
    int adds = 0;
    int removes = 0;
};

TARVO_IMPLEMENT_CLASS(CSwitchTestZoomScene, 0)

bool CSwitchTestZoomScene::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Notes each hand-back of what the player holds (the project's
// "OnOpenDialog") with the place it came in.
class CSwitchTestHandBackRecorder : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSwitchTestHandBackRecorder, CHierarchyObject)

public:
    void NoteHandBack()
    {
        const std::shared_ptr<CProject> project = CProject::GetInstance();
        const std::shared_ptr<CProject_Hierarchy> node = project ? project->GetCurrentNode() : nullptr;
        notes.push_back("hand-back in " + (node ? node->GetName() : std::string("?")));
    }

    std::vector<std::string> notes;
};

TARVO_IMPLEMENT_CLASS(CSwitchTestHandBackRecorder, 0)

bool CSwitchTestHandBackRecorder::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NoteHandBack", &CSwitchTestHandBackRecorder::NoteHandBack, 0));
    return true;
}
} // namespace Tarvo::Test

using namespace Tarvo;
using Tarvo::Test::CSwitchTestHandBackRecorder;
using Tarvo::Test::CSwitchTestZoomScene;

namespace
{
using Tarvo::Test::ReadFile;
namespace fs = std::filesystem;
const std::string kProjectSwitchFixture = std::string(TARVO_TEST_FIXTURES) + "/switching";
constexpr double kProjectSwitchStep = 1.0 / 64.0;
// The last line of a switch that found no scene to enter.
constexpr const char* kAbandoned = "Switch abandoned: there is no scene to enter";

// The index of the first line at or after from that holds the text, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (int i = std::max(from, 0); i < int(lines.size()); ++i)
        if (lines[size_t(i)].find(text) != std::string::npos)
            return i;
    return -1;
}

class ProjectSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(false); }
    void TearDown() override { Stop(); }

    void Start(bool useSave)
    {
        fs::copy(kProjectSwitchFixture, m_dir.Path() / "fixture", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string settings = ReadFile(m_dir.Path() / "fixture" / "tarvo_game.kelm");
        const std::string inGameDir = "<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>";
        const size_t at = settings.find(inGameDir);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, inGameDir.size(),
                         std::string("<OPTION NAME=\"USE_SAVE\">") + (useSave ? "1" : "0") + "</OPTION>");
        std::ofstream(m_dir.Path() / "fixture" / "tarvo_game.kelm", std::ios::trunc) << settings;
        m_settings = (m_dir.Path() / "fixture" / "tarvo_game").string();
        m_root = (m_dir.Path() / "fixture" / "Game").string();
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, m_record);
        ASSERT_NE(core, nullptr);
        CSwitchTestZoomScene::GetStaticTypeInfo();
        CSwitchTestHandBackRecorder::GetStaticTypeInfo();
        CRTTISystem::Get()._RegisterStaticTypes();
        m_project = core->LoadProject("switching.kelmproject", false, false);
        ASSERT_NE(m_project, nullptr);
        m_project->LoadProject();
        m_project->WaitForLoading();
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
    }

    void Stop()
    {
        Tarvo::Test::CloseProjectAndCore(m_project);
    }

    std::shared_ptr<CProject_Hierarchy> Node(const std::string& name)
    {
        return Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, name);
    }

    // The "Scene" object of the active scene.
    std::shared_ptr<IHierarchyObject> ActiveScene() const
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        return scene && scene->HasRoot() ? scene->GetRoot()->FindChildByName("Scene") : nullptr;
    }
    bool ActiveSceneHas(const std::string& marker) const
    {
        const std::shared_ptr<IHierarchyObject> scene = ActiveScene();
        return scene && scene->FindChildByName(marker) != nullptr;
    }

    // A switcher made in the active scene and known to the project.
    template <class T = CHierarchySwitcher>
    std::shared_ptr<T> AddSwitcher(const std::string& className, const std::string& name,
                                   const std::shared_ptr<CProject_Hierarchy>& target, bool noFade = false)
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        auto switcher = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, ActiveScene()));
        EXPECT_NE(switcher, nullptr) << className;
        if (!switcher)
            return nullptr;
        if (target)
            switcher->SetTarget(target);
        if (noFade)
            switcher->FindProperty("NoFade", "")->SetValue(true);
        m_project->CollectSwitchers();
        return switcher;
    }

    std::shared_ptr<CFaderScenario> AddFader(const std::string& name, int direction, int type)
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        auto fader = std::dynamic_pointer_cast<CFaderScenario>(scene->CreateObject(name, "CFaderScenario", ActiveScene()));
        EXPECT_NE(fader, nullptr);
        if (!fader)
            return nullptr;
        fader->FindProperty("Direction", "")->SetValue(direction);
        fader->FindProperty("Type", "")->SetValue(type);
        return fader;
    }

    static bool IsActive(const std::shared_ptr<CHierarchySwitcher>& switcher)
    {
        bool active = false;
        switcher->FindProperty("Active", "")->GetValue(active);
        return active;
    }

    // Updates until the switch's last line ("Switch done!", or the line of a
    // switch that found nothing to enter) is logged (false after the bound).
    bool RunSwitch(const Tarvo::Test::LogCapture& log, int bound = 64, const char* ending = "Switch done!")
    {
        const size_t before = log.Count(ending);
        for (int i = 0; i < bound; ++i)
        {
            m_project->UpdateProject(kProjectSwitchStep);
            if (log.Count(ending) > before)
                return true;
        }
        return false;
    }

    // Uses a fresh switcher of the active scene to the node and runs the switch.
    bool SwitchTo(const std::string& node, bool noFade = false)
    {
        Tarvo::Test::LogCapture log;
        const auto door = AddSwitcher("CLocationSwitcher", "DoorTo_" + node, Node(node), noFade);
        if (!door)
            return false;
        door->SwitchToTarget();
        return RunSwitch(log) && m_project->GetCurrentNode() == Node(node);
    }

    fs::path Folder() const
    {
        return Platform::ResolvePath(CProfileManager::GetInstance()->GetProfilesPath());
    }

    Tarvo::Test::TempDir m_dir;
    Tarvo::Test::ScopedEnv m_home{"XDG_DATA_HOME", (m_dir.Path() / "home").string()};
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
};

// ---- The fader table

TEST_F(ProjectSwitchTest, TheFaderTableKeepsTheLastRegistrationOfAKeyAndWarnsOnEveryMismatch)
{
    // The start-up map's faders are the registered ones.
    ASSERT_NE(m_project->GetFader(1, 0), nullptr);
    const std::shared_ptr<CFaderScenario> loaded = m_project->GetFader(1, 0);

    {
        Tarvo::Test::LogCapture log;
        m_project->RegisterFader(loaded);
        EXPECT_TRUE(log.Lines().empty()) << "registering the registered fader again is silent";
    }
    const std::shared_ptr<CFaderScenario> second = AddFader("SecondOut", 1, 0);
    {
        Tarvo::Test::LogCapture log;
        m_project->RegisterFader(second);
        const std::vector<std::string> lines = log.Lines();
        const int overwrite = FindLine(lines, "Registering of fader scenario will overwrite previous data");
        const int previous = FindLine(lines, "  previous: " + loaded->GetFullName(), overwrite);
        const int added = FindLine(lines, "  new:      " + second->GetFullName(), previous);
        const int registered = FindLine(lines, "Scenario was registered: " + second->GetFullName(), added);
        EXPECT_TRUE(overwrite >= 0 && previous > overwrite && added > previous && registered > added);
        EXPECT_EQ(m_project->GetFader(1, 0), second);
    }
    // Out-of-range keys: the information line, nothing stored, and the
    // unregistration is refused.
    const struct
    {
        int direction;
        int type;
    } outOfRange[] = {{2, 0}, {0, 3}, {-1, 1}};
    for (const auto& row : outOfRange)
    {
        SCOPED_TRACE(std::to_string(row.direction) + "/" + std::to_string(row.type));
        const std::shared_ptr<CFaderScenario> odd =
            AddFader("Odd" + std::to_string(row.direction + 1) + std::to_string(row.type), row.direction, row.type);
        Tarvo::Test::LogCapture log;
        m_project->RegisterFader(odd);
        EXPECT_TRUE(log.Contains("Scenario was registered: " + odd->GetFullName()));
        EXPECT_EQ(m_project->GetFader(row.direction, row.type), nullptr);
        m_project->UnregisterFader(odd);
        EXPECT_TRUE(log.Contains("Try to unregister not registered scenario"));
        EXPECT_TRUE(log.Contains("  scenario: " + odd->GetFullName()));
    }
    // The first fader is no longer the registered one: its unregistration
    // changes nothing.
    m_project->UnregisterFader(loaded);
    EXPECT_EQ(m_project->GetFader(1, 0), second);
    // Destroyed, the registered fader reads as absent, and the length of the
    // fade-out falls back to half a second.
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    std::weak_ptr<CFaderScenario> watch = second;
    {
        Tarvo::Test::LogCapture log;
        scene->DestroyObject(std::shared_ptr<IHierarchyObject>(second));
        EXPECT_TRUE(log.Contains("Scenario was unregistered: "));
    }
    EXPECT_EQ(m_project->GetFader(1, 0), nullptr);
    EXPECT_FLOAT_EQ(m_project->GetFaderDuration(1, 0), 0.5f);
}

TEST_F(ProjectSwitchTest, AFaderIsChosenByTheKindOfTheSceneItPlaysIn)
{
    // Fade-ins of the three kinds in the running scene.
    const std::shared_ptr<CFaderScenario> location = AddFader("InLocation", 0, 0);
    const std::shared_ptr<CFaderScenario> cut = AddFader("InCut", 0, 1);
    const std::shared_ptr<CFaderScenario> menu = AddFader("InMenu", 0, 2);
    for (const auto& fader : {location, cut, menu})
        m_project->RegisterFader(fader);

    // Nodes of every kind; a cut scene named "mainmenu" is still a cut scene.
    const auto renamed = [&](const std::string& node, const std::string& name)
    {
        const std::shared_ptr<CProject_Hierarchy> found = Node(node);
        found->SetName(name);
        return found;
    };
    const struct
    {
        std::shared_ptr<CProject_Hierarchy> node;
        std::shared_ptr<CFaderScenario> expected;
    } rows[] = {
        {Node("room1"), location},
        {renamed("MainMenu", "MAINMENU"), menu},
        {renamed("cut", "mainmenu"), cut},
        {Node("Guide"), cut}, // the strategy guide is a kind of cut scene
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.node->GetName());
        for (const auto& fader : {location, cut, menu})
            fader->Stop();
        m_project->PlayFader(0, row.node);
        for (const auto& fader : {location, cut, menu})
            EXPECT_EQ(fader->IsPlaying(), fader == row.expected) << fader->GetName();
    }
}

// A scene kind plays only its own kind's faders: the ordinary ones do not
// stand in for a cut scene's (the strategy guide is one) or the main menu's.
TEST_F(ProjectSwitchTest, AKindWithoutFadersOfItsOwnFadesNeitherOutNorIn)
{
    const std::shared_ptr<CFaderScenario> fadeOut = m_project->GetFader(1, 0);
    ASSERT_NE(fadeOut, nullptr);
    const std::shared_ptr<CFaderScenario> fadeIn = AddFader("InLocation", 0, 0);
    m_project->RegisterFader(fadeIn);
    for (const char* node : {"cut", "Guide", "MainMenu"})
    {
        SCOPED_TRACE(node);
        fadeIn->Stop();
        fadeOut->Stop();
        m_project->PlayFader(0, Node(node));
        EXPECT_FALSE(fadeIn->IsPlaying());

        Tarvo::Test::LogCapture log;
        m_project->PlayFader(1, Node(node));
        EXPECT_FALSE(fadeOut->IsPlaying());
        EXPECT_EQ(log.Count("Call NotifyOnFadeOutEnd"), 1u);
        EXPECT_EQ(log.Count("Play FadeOut fader"), 0u);
        EXPECT_FALSE(m_project->IsFadeOutPending());
    }
    // The ordinary scene still plays them.
    m_project->PlayFader(0, Node("room1"));
    EXPECT_TRUE(fadeIn->IsPlaying());
}

TEST_F(ProjectSwitchTest, AFadeOutOfAnotherSceneIsSkippedAndTheSwitchArmedAtOnce)
{
    // The registered fade-out belongs to a scene that does not run.
    const std::shared_ptr<IHierarchy> other = m_project->GetLoadedHierarchy(Node("MainMenu"));
    ASSERT_NE(other, nullptr);
    auto foreign = std::dynamic_pointer_cast<CFaderScenario>(
        other->CreateObject("ForeignOut", "CFaderScenario", other->GetRoot()));
    ASSERT_NE(foreign, nullptr);
    foreign->FindProperty("Direction", "")->SetValue(1);
    m_project->RegisterFader(foreign);

    Tarvo::Test::LogCapture log;
    m_project->PlayFader(1, Node("start"));
    EXPECT_FALSE(foreign->IsPlaying());
    const std::vector<std::string> lines = log.Lines();
    const int skipped = FindLine(lines, "Call NotifyOnFadeOutEnd");
    EXPECT_GE(skipped, 0);
    EXPECT_GT(FindLine(lines, "Trigger SwitchMap connected", skipped), skipped);
    EXPECT_FALSE(m_project->IsFadeOutPending());
    EXPECT_EQ(log.Count("Play FadeOut fader"), 0u);
}

// A fader's holder is brought to the end of its siblings (drawn above them)
// for either direction; a fade-out shows its holder when that is a widget
// and still plays when it is not.
TEST_F(ProjectSwitchTest, AFaderBringsItsHolderToTheFrontAndAFadeOutShowsAWidgetHolder)
{
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    const std::shared_ptr<IHierarchyObject> parent = ActiveScene();
    ASSERT_NE(parent, nullptr);
    const struct
    {
        const char* holderClass;
        int direction;
        bool shown;
    } rows[] = {{"CWidget", 1, true}, {"CHierarchyObject2D", 1, false}, {"CWidget", 0, false}};
    int index = 0;
    for (const auto& row : rows)
    {
        const std::string name = "Holder" + std::to_string(index++);
        SCOPED_TRACE(name + " " + row.holderClass + " direction " + std::to_string(row.direction));
        const auto holder = std::dynamic_pointer_cast<CVisibleObject>(scene->CreateObject(name, row.holderClass, parent));
        ASSERT_NE(holder, nullptr);
        auto fader = std::dynamic_pointer_cast<CFaderScenario>(scene->CreateObject(name + "Fader", "CFaderScenario", holder));
        ASSERT_NE(fader, nullptr);
        fader->FindProperty("Direction", "")->SetValue(row.direction);
        scene->CreateObject(name + "After", "CHierarchyObject2D", parent);
        holder->Hide();
        m_project->RegisterFader(fader);

        Tarvo::Test::LogCapture log;
        m_project->PlayFader(row.direction, Node("start"));
        EXPECT_TRUE(fader->IsPlaying());
        EXPECT_EQ(parent->GetChild(parent->GetChildCount() - 1), holder) << "the holder is drawn above its siblings";
        EXPECT_EQ(holder->IsVisible(), row.shown);
        EXPECT_EQ(log.Count("Play FadeOut fader"), row.direction == 1 ? 1u : 0u);
        EXPECT_EQ(m_project->IsFadeOutPending(), row.direction == 1);
        fader->Stop();
        m_project->NotifyOnFadeOutEnd(SEventCallInfo());
    }
}

TEST_F(ProjectSwitchTest, TwoFadeOutRequestsConnectTheFaderOnceAndItsEndArmsTheSwitchOnce)
{
    const std::shared_ptr<CFaderScenario> fader = m_project->GetFader(1, 0);
    ASSERT_NE(fader, nullptr);
    Tarvo::Test::LogCapture log;
    m_project->PlayFader(1, Node("start"));
    m_project->PlayFader(1, Node("start"));
    EXPECT_TRUE(m_project->IsFadeOutPending());
    EXPECT_EQ(log.Count("Play FadeOut fader"), 2u);
    // The fader has no tracks: it ends on its first update.
    for (int i = 0; i < 4; ++i)
        m_project->GetActiveSceneHierarchy()->Update(float(kProjectSwitchStep));
    EXPECT_FALSE(m_project->IsFadeOutPending());
    EXPECT_EQ(log.Count("Trigger SwitchMap connected"), 1u);
    // Played again by content, it starts nothing.
    fader->Play();
    for (int i = 0; i < 4; ++i)
        m_project->GetActiveSceneHierarchy()->Update(float(kProjectSwitchStep));
    EXPECT_EQ(log.Count("Trigger SwitchMap connected"), 1u);
}

TEST_F(ProjectSwitchTest, AFadeOutWhoseFaderIsDestroyedMeanwhileStillEndsInTheSwitch)
{
    // The start map's fade-out lasts a second; it is destroyed while it plays.
    const std::shared_ptr<CFaderScenario> fader = m_project->GetFader(1, 0);
    ASSERT_NE(fader, nullptr);
    fader->FindProperty("Force scenario time", "")->SetValue(true);
    fader->FindProperty("Forced scenario time", "")->SetValue(1.0f);
    Tarvo::Test::LogCapture log;
    const auto door = AddSwitcher("CLocationSwitcher", "Door", Node("room1"));
    door->SwitchToTarget();
    m_project->UpdateProject(kProjectSwitchStep);
    ASSERT_TRUE(log.Contains("Play FadeOut fader"));
    ASSERT_TRUE(m_project->IsFadeOutPending());
    m_project->GetActiveSceneHierarchy()->DestroyObject(std::shared_ptr<IHierarchyObject>(fader));
    ASSERT_TRUE(RunSwitch(log, 4));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room1"));
}

// ---- The switch

TEST_F(ProjectSwitchTest, ASwitchFadesOutArmsTheSwitchAndEntersTheTargetInOrder)
{
    Tarvo::Test::LogCapture log;
    const auto door = AddSwitcher("CLocationSwitcher", "Door", Node("room1"));
    door->SwitchToTarget();
    ASSERT_TRUE(RunSwitch(log));

    const std::vector<std::string> lines = log.Lines();
    const int fade = FindLine(lines, "Play FadeOut fader");
    const int armed = FindLine(lines, "Trigger SwitchMap connected", fade);
    const int started = FindLine(lines, "Starting switch map", armed);
    const int done = FindLine(lines, "Switch done!", started);
    EXPECT_TRUE(fade >= 0 && armed > fade && started > armed && done > started);
    // The log names where the switch goes (and the file), so a door can be followed.
    const std::shared_ptr<CProject_Hierarchy> room1 = Node("room1");
    ASSERT_NE(room1, nullptr);
    const int named = FindLine(lines, "Switch to " + room1->GetFullName() + " (" + room1->GetFileName() + ") from",
                               started);
    EXPECT_TRUE(named > started && named < done) << named;
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room1"));
    EXPECT_TRUE(ActiveSceneHas("Room1Marker"));
    EXPECT_TRUE(m_project->IsSceneEntered());
    EXPECT_FALSE(m_project->IsSwitchPending());
    EXPECT_FALSE(IsActive(door)) << "the use is taken once";
    EXPECT_EQ(m_project->GetCurrentGameContent(), std::dynamic_pointer_cast<CProject_GameContent>(Node("room1")->GetParentObject()));
    EXPECT_TRUE(m_project->IsGameStarted());
}

TEST_F(ProjectSwitchTest, AMissingTargetSceneKeepsTheOldSceneAndALaterSwitchStillSwitches)
{
    ASSERT_TRUE(SwitchTo("room1"));
    const std::shared_ptr<IHierarchy> room1 = m_project->GetActiveSceneHierarchy();

    Tarvo::Test::LogCapture log;
    const auto lost = AddSwitcher("CLocationSwitcher", "Lost", Node("lost"));
    lost->SwitchToTarget();
    ASSERT_TRUE(RunSwitch(log, 64, kAbandoned));
    EXPECT_TRUE(log.Contains("Next map not found"));
    // The author learns which door's target lacks its scene, and which file.
    EXPECT_TRUE(log.Contains(Node("lost")->GetFullName() + " (lost.kelmmap)"));
    EXPECT_FALSE(log.Contains("Switch done!")) << "a switch that did not happen is not called done";
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room1"));
    EXPECT_EQ(m_project->GetActiveSceneHierarchy(), room1);
    EXPECT_TRUE(m_project->IsSceneEntered()) << "the old scene was never left";
    EXPECT_FALSE(m_project->IsSwitchPending()) << "the request is cleared";
    EXPECT_FALSE(IsActive(lost));
    // Nothing is retried by itself.
    for (int i = 0; i < 8; ++i)
        m_project->UpdateProject(kProjectSwitchStep);
    EXPECT_EQ(log.Count("Next map not found"), 1u);

    EXPECT_TRUE(SwitchTo("room2"));
    EXPECT_TRUE(ActiveSceneHas("Room2Marker"));
}

TEST_F(ProjectSwitchTest, ANoFadeSwitcherSwitchesInTheSameUpdateWithoutFadingIn)
{
    ASSERT_TRUE(SwitchTo("room1"));
    // A fade-in of room2's scene is the registered one.
    const std::shared_ptr<IHierarchy> room2 = m_project->GetHierarchy(Node("room2"));
    ASSERT_NE(room2, nullptr);
    const std::shared_ptr<IHierarchyObject> room2Scene = room2->GetRoot()->FindChildByName("Scene");
    auto fadeIn = std::dynamic_pointer_cast<CFaderScenario>(room2->CreateObject("Room2In", "CFaderScenario", room2Scene));
    ASSERT_NE(fadeIn, nullptr);
    // It lasts a second: still playing right after the switch when it was started.
    fadeIn->FindProperty("Force scenario time", "")->SetValue(true);
    fadeIn->FindProperty("Forced scenario time", "")->SetValue(1.0f);
    m_project->RegisterFader(fadeIn);

    const struct
    {
        bool noFade;
        int updates;     // updates until the switch ran
        bool fadedOut;   // "Play FadeOut fader" was logged
    } rows[] = {{true, 1, false}, {false, 2, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.noFade);
        if (m_project->GetCurrentNode() != Node("room1"))
        {
            ASSERT_TRUE(SwitchTo("room1", true));
        }
        // A fade-out of room1 for the row that fades.
        std::shared_ptr<CFaderScenario> fadeOut;
        if (row.fadedOut)
        {
            fadeOut = AddFader("Room1Out", 1, 0);
            m_project->RegisterFader(fadeOut);
        }
        fadeIn->Stop();
        Tarvo::Test::LogCapture log;
        const auto door = AddSwitcher("CLocationSwitcher", row.noFade ? "Quick" : "Slow", Node("room2"), row.noFade);
        door->SwitchToTarget();
        int updates = 0;
        while (log.Count("Switch done!") == 0 && updates < 16)
        {
            m_project->UpdateProject(kProjectSwitchStep);
            ++updates;
        }
        EXPECT_EQ(updates, row.updates);
        EXPECT_EQ(log.Contains("Play FadeOut fader"), row.fadedOut);
        EXPECT_EQ(m_project->GetCurrentNode(), Node("room2"));
        EXPECT_EQ(fadeIn->IsPlaying(), !row.noFade) << "the fade-in follows the switcher's \"NoFade\"";
    }
}

TEST_F(ProjectSwitchTest, SavesAreReadAndWrittenAtContentBordersOnlyWhenSavesAreOn)
{
    const struct
    {
        bool useSave;
    } rows[] = {{false}, {true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.useSave);
        Stop();
        Start(row.useSave);
        Tarvo::Test::LogCapture log;
        ASSERT_TRUE(SwitchTo("room1"));
        EXPECT_EQ(log.Contains("Load saves"), row.useSave);
        ASSERT_TRUE(SwitchTo("MainMenu"));
        EXPECT_TRUE(log.Contains("Save saves"));
        EXPECT_EQ(fs::exists(Folder() / "Save_01.kls"), row.useSave);
        EXPECT_EQ(m_project->GetCurrentGameContent(), nullptr) << "the content's game is unloaded";
        EXPECT_FALSE(m_project->IsGameStarted());
        EXPECT_TRUE(m_project->IsInMainMenu());
        fs::remove_all(Folder());
    }
}

// The main-menu request leaves the game without saving it (a door to the
// main menu saves first, above) and unloads the content.
TEST_F(ProjectSwitchTest, TheMainMenuRequestLeavesTheContentWithoutSavingIt)
{
    Stop();
    Start(true);
    ASSERT_TRUE(SwitchTo("room1"));
    ASSERT_TRUE(m_project->IsGameStarted());
    Tarvo::Test::LogCapture log;
    m_project->GoToMainMenu();
    ASSERT_TRUE(RunSwitch(log));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("MainMenu"));
    EXPECT_FALSE(fs::exists(Folder() / "Save_01.kls")) << "the request writes no save";
    EXPECT_EQ(m_project->GetCurrentGameContent(), nullptr) << "the content's game is unloaded";
    EXPECT_FALSE(m_project->IsGameStarted());
    // The request is used up: the next door out of the main menu is an
    // ordinary switch again.
    ASSERT_TRUE(SwitchTo("room1"));
    ASSERT_TRUE(SwitchTo("MainMenu"));
    EXPECT_TRUE(fs::exists(Folder() / "Save_01.kls"));
}

// Closing the game in a location writes its save only while saves are on,
// and the profiles either way.
TEST_F(ProjectSwitchTest, ClosingInALocationSavesTheGameOnlyWhenSavesAreOnAndTheProfilesAlways)
{
    for (const bool useSave : {false, true})
    {
        SCOPED_TRACE(useSave);
        Stop();
        Start(useSave);
        ASSERT_TRUE(SwitchTo("room1"));
        ASSERT_TRUE(m_project->IsGameStarted());
        const fs::path folder = Folder();
        ASSERT_FALSE(fs::exists(folder / "Save_01.kls"));
        Tarvo::Test::LogCapture log;
        m_project->Close(0);
        EXPECT_EQ(fs::exists(folder / "Save_01.kls"), useSave);
        EXPECT_TRUE(log.Contains("Saving profiles"));
        EXPECT_TRUE(log.Contains("Unloading game content"));
        fs::remove_all(folder);
    }
}

// Leaving the game ends the dialog mode of the input's filter that a dialog
// of the game turned on.
TEST_F(ProjectSwitchTest, LeavingTheGameEndsTheFiltersDialogMode)
{
    Stop();
    Start(false);
    ASSERT_TRUE(SwitchTo("room1"));
    ASSERT_TRUE(m_project->IsGameStarted());
    const std::shared_ptr<IInput> input = CKelm::Kelm()->GetInput();
    ASSERT_NE(input, nullptr);
    IActiveWidgetsFilter* const filter = input->GetActiveWidgetsFilter();
    ASSERT_NE(filter, nullptr);
    const std::shared_ptr<IHierarchyObject> probe = m_project->CreateChild("FilterProbe", "CHierarchyObject");
    ASSERT_NE(probe, nullptr);
    filter->AddBlockedClass("CHierarchyObject", 11);
    filter->SetDisabled(true);
    ASSERT_TRUE(filter->IsWidgetAllowed(probe)) << "the dialog mode lets every object through";
    ASSERT_TRUE(SwitchTo("MainMenu"));
    ASSERT_FALSE(m_project->IsGameStarted());
    filter->AddBlockedClass("CHierarchyObject", 11);
    EXPECT_FALSE(filter->IsWidgetAllowed(probe)) << "the level decides again";
    filter->ClearAll();
}

// The platform services hear of every switch to the main menu.
TEST_F(ProjectSwitchTest, TheMainMenuSwitchNotifiesThePlatformServices)
{
    class CMainMenuServices final : public IPlatformServices
    {
    public:
        std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t) override { return nullptr; }
        void NotifyMainMenu() override { ++mainMenus; }
        int mainMenus = 0;
    };
    Stop();
    Start(false);
    const auto services = std::make_shared<CMainMenuServices>();
    CKelm::GetCurrent()->SetPlatformServices(services);
    ASSERT_TRUE(SwitchTo("room1"));
    EXPECT_EQ(services->mainMenus, 0);
    ASSERT_TRUE(SwitchTo("MainMenu"));
    EXPECT_EQ(services->mainMenus, 1);
    CKelm::GetCurrent()->SetPlatformServices(nullptr);
}

// A force-new-game switcher enters its content without reading the saves,
// even while saves are on.
TEST_F(ProjectSwitchTest, AForceNewGameSwitcherEntersItsContentWithoutLoadingSaves)
{
    Stop();
    Start(true);
    Tarvo::Test::LogCapture log;
    const auto door = AddSwitcher("CForceNewGameSwitcher", "NewGame", Node("room1"));
    ASSERT_NE(door, nullptr);
    door->SwitchToTarget();
    ASSERT_TRUE(RunSwitch(log));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room1"));
    EXPECT_FALSE(log.Contains("Load saves"));
    EXPECT_TRUE(m_project->IsGameStarted());
    ASSERT_TRUE(SwitchTo("MainMenu"));
    fs::remove_all(Folder());
}

TEST_F(ProjectSwitchTest, AnAutoSaveRequestGivesOneSaveAfterTheNewSceneIsLoaded)
{
    Stop();
    Start(true);
    ASSERT_TRUE(SwitchTo("room1"));
    m_project->RequestAutoSave();
    ASSERT_TRUE(m_project->IsAutoSaveRequested());
    Tarvo::Test::LogCapture log;
    ASSERT_TRUE(SwitchTo("room2"));
    EXPECT_EQ(log.Count("Auto save"), 1u);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_GT(FindLine(lines, "Auto save"), FindLine(lines, "Starting switch map"));
    EXPECT_FALSE(m_project->IsAutoSaveRequested());
    EXPECT_TRUE(fs::exists(Folder() / "Save_01.kls"));
    ASSERT_TRUE(SwitchTo("room1"));
    EXPECT_EQ(log.Count("Auto save"), 1u) << "the request was used up";
}

TEST_F(ProjectSwitchTest, ASaveInAPlainCutScenePlaysItOutAndRecordsTheLocationAfterIt)
{
    Stop();
    Start(true);
    ASSERT_TRUE(SwitchTo("room1"));
    ASSERT_TRUE(SwitchTo("cut"));
    // The cut scene has asked for room2 by its end (its switcher is used).
    const auto onward = AddSwitcher("CLocationSwitcher", "Onward", Node("room2"));
    onward->FindProperty("Active", "")->SetValue(true);

    Tarvo::Test::LogCapture log;
    EXPECT_TRUE(m_project->SaveGame(false, false));
    EXPECT_TRUE(log.Contains("Save: next time game will start from room2.kelmmap"));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room2"));
    EXPECT_EQ(m_project->GetActiveSceneHierarchy(), m_project->GetHierarchy(Node("room2")));
    EXPECT_TRUE(fs::exists(Folder() / "Save_01.kls"));

    // A save in a plain location records that location: nothing is played forward.
    Tarvo::Test::LogCapture again;
    const auto unused = AddSwitcher("CLocationSwitcher", "Unused", Node("room1"));
    unused->FindProperty("Active", "")->SetValue(true);
    EXPECT_TRUE(m_project->SaveGame(false, false));
    EXPECT_FALSE(again.Contains("Save: next time game will start from"));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room2"));
}

// Only a save that may prepare plays the cut scene out: an auto save writes
// the scene as it stands, its switcher's request untouched; a prepared save
// that no switcher leads on from still leaves the scene and records it.
TEST_F(ProjectSwitchTest, AnAutoSaveNeverPlaysForwardAndAPreparedSaveAlwaysLeavesTheScene)
{
    const struct
    {
        const char* what;
        bool skipPreparation;
        bool onwardUsed;
        bool sceneLeft;
    } cases[] = {
        {"an auto save with the onward switcher used", true, true, false},
        {"a prepared save with no switcher used", false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts without a save (closing saved the last one's).
        const fs::path folder = Folder();
        Stop();
        fs::remove_all(folder);
        Start(true);
        ASSERT_TRUE(SwitchTo("room1"));
        ASSERT_TRUE(SwitchTo("cut"));
        ASSERT_TRUE(m_project->IsSceneEntered());
        const auto onward = AddSwitcher("CLocationSwitcher", "Onward", Node("room2"));
        ASSERT_NE(onward, nullptr);
        onward->FindProperty("Active", "")->SetValue(c.onwardUsed);

        Tarvo::Test::LogCapture log;
        EXPECT_TRUE(m_project->SaveGame(c.skipPreparation, false));
        EXPECT_FALSE(log.Contains("Save: next time game will start from"));
        EXPECT_EQ(m_project->GetCurrentNode(), Node("cut"));
        EXPECT_EQ(m_project->IsSceneEntered(), !c.sceneLeft);
        EXPECT_EQ(onward->IsActiveRequest(), c.onwardUsed);
        EXPECT_FALSE(m_project->IsAutoSaveRequested());
        EXPECT_TRUE(fs::exists(Folder() / "Save_01.kls"));
    }
}

TEST_F(ProjectSwitchTest, AnImmediateSwitchEntersTheNodeWithoutFadeOrFrame)
{
    Tarvo::Test::LogCapture log;
    m_project->SwitchNow(Node("room1"));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room1"));
    EXPECT_TRUE(ActiveSceneHas("Room1Marker"));
    EXPECT_FALSE(log.Contains("Play FadeOut fader"));
    // Not while a switch fades out: the pending one goes on. A cheat's
    // request comes before a used switcher.
    const std::shared_ptr<CFaderScenario> fadeOut = AddFader("Out", 1, 0);
    fadeOut->FindProperty("Force scenario time", "")->SetValue(true);
    fadeOut->FindProperty("Forced scenario time", "")->SetValue(0.25f);
    m_project->RegisterFader(fadeOut);
    const auto door = AddSwitcher("CLocationSwitcher", "Door", Node("room2"));
    door->SwitchToTarget();
    ASSERT_TRUE(m_project->RequestSwitchTo(Node("cut")));
    m_project->UpdateProject(kProjectSwitchStep);
    ASSERT_TRUE(m_project->IsFadeOutPending());
    m_project->SwitchNow(Node("room2"));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room1"));
    EXPECT_TRUE(RunSwitch(log));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("cut"));
}

// A switch asked for by a word (the developer console's place word), not
// by a switcher of the scene, hands back what the player holds before the
// place is left, as a dialog's opening and every exit's save do: a piece
// in hand goes back where it was taken from instead of being lost with the
// place.
TEST_F(ProjectSwitchTest, ASwitchAskedForByAWordHandsBackWhatThePlayerHolds)
{
    ASSERT_TRUE(SwitchTo("room1"));
    const auto recorder = std::dynamic_pointer_cast<CSwitchTestHandBackRecorder>(
        m_project->GetHierarchy()->CreateObject("HandBack", "CSwitchTestHandBackRecorder", m_project));
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(m_project->ConnectTriggerTo("OnOpenDialog", recorder, "NoteHandBack"));
    Tarvo::Test::LogCapture log;
    ASSERT_TRUE(m_project->RequestSwitchTo(Node("room2")));
    ASSERT_TRUE(RunSwitch(log));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("room2"));
    EXPECT_EQ(recorder->notes, std::vector<std::string>{"hand-back in room1"});
    EXPECT_FALSE(m_project->IsPuttingHeldAside());
}

// The developer console browses the scene on screen: the entered one after
// each switch, starting from its root.
TEST_F(ProjectSwitchTest, TheConsoleBrowsesTheSceneEnteredBySwitches)
{
    for (const char* room : {"room1", "room2"})
    {
        ASSERT_TRUE(SwitchTo(room));
        const std::shared_ptr<CConsole> console = CConsole::GetInstance();
        EXPECT_EQ(console->GetActiveHierarchy(), m_project->GetActiveSceneHierarchy()) << room;
        ASSERT_NE(console->GetCurrentObject(), nullptr) << room;
        EXPECT_EQ(console->GetCurrentObject(), m_project->GetActiveSceneHierarchy()->GetRoot()) << room;
    }
}

// The engine's start-up prepares the console's overlay on its renderer and
// the project's render step brings it up to date: the prompt names the scene
// on screen, the newest output line is at the bottom.
TEST_F(ProjectSwitchTest, TheRenderStepRefreshesTheConsoleOverlay)
{
    ASSERT_TRUE(SwitchTo("room1"));
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    ASSERT_TRUE(console->IsInitialized());
    const std::shared_ptr<IGfxText2D> prompt = console->GetPromptDrawable();
    const std::shared_ptr<IGfxText2D> bottom = console->GetLineDrawable(CConsole::kVisibleLines - 1);
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(bottom, nullptr);
    console->SetActive(true);
    console->ExecuteCommand("cd Scene");
    console->ExecuteCommand("cd..");
    console->ExecuteCommand("roots");
    console->SetInputLine("dir");
    EXPECT_EQ(prompt->GetText(), "root > ");
    m_project->RenderProject();
    const std::string rootName = m_project->GetActiveSceneHierarchy()->GetRoot()->GetName();
    EXPECT_EQ(prompt->GetText(), rootName + " > dir");
    EXPECT_EQ(bottom->GetText(), rootName);
    EXPECT_TRUE(bottom->IsVisible());
    console->SetActive(false);
}

TEST_F(ProjectSwitchTest, TheCursorsObjectIsNeverSavedWithTheScene)
{
    Stop();
    Start(true);
    ASSERT_TRUE(SwitchTo("room1"));
    const auto cursorObjects = [this]
    {
        const auto found = m_project->GetActiveSceneHierarchy()->FindObjectsOfType(
            CKelm::GetCurrent()->GetClassTypeInfo("CCursorObject"));
        return found ? found->GetCount() : -1;
    };
    ASSERT_EQ(cursorObjects(), 1);
    // An auto save while the player is in room1 keeps the cursor there.
    ASSERT_TRUE(m_project->SaveGame(true, false));
    EXPECT_EQ(cursorObjects(), 1);
    const fs::path save = Folder() / "Save_01.kls";
    const fs::path kept = m_dir.Path() / "kept.kls";
    fs::copy_file(save, kept);
    Stop();
    // The next session reads that save and has one cursor object, its own.
    fs::copy_file(kept, save, fs::copy_options::overwrite_existing);
    Start(true);
    Tarvo::Test::LogCapture log;
    ASSERT_TRUE(SwitchTo("room1"));
    ASSERT_TRUE(log.Contains("Load saves"));
    EXPECT_EQ(cursorObjects(), 1);
}

TEST_F(ProjectSwitchTest, AnExitSwitcherClosesTheGameInsteadOfSwitching)
{
    Tarvo::Test::LogCapture log;
    const auto exit = AddSwitcher("CExitGameSwitcher", "Quit", nullptr, true);
    exit->SwitchToTarget();
    for (int i = 0; i < 4; ++i)
        m_project->UpdateProject(kProjectSwitchStep);
    EXPECT_FALSE(log.Contains("Starting switch map"));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("start"));
    EXPECT_FALSE(m_project->IsSwitchPending());
}

TEST_F(ProjectSwitchTest, AnExitSwitcherDestroyedWhileTheFadeRunsIsAbsentAndEndsNothing)
{
    const std::shared_ptr<CFaderScenario> fader = m_project->GetFader(1, 0);
    ASSERT_NE(fader, nullptr);
    fader->FindProperty("Force scenario time", "")->SetValue(true);
    fader->FindProperty("Forced scenario time", "")->SetValue(0.25f);
    Tarvo::Test::LogCapture log;
    auto quit = AddSwitcher("CExitGameSwitcher", "Quit", nullptr);
    quit->SwitchToTarget();
    m_project->UpdateProject(kProjectSwitchStep);
    ASSERT_TRUE(m_project->IsFadeOutPending());
    m_project->GetActiveSceneHierarchy()->DestroyObject(std::shared_ptr<IHierarchyObject>(quit));
    quit.reset();
    ASSERT_TRUE(RunSwitch(log, 64, kAbandoned));
    EXPECT_TRUE(log.Contains("Next map not found"));
    EXPECT_FALSE(log.Contains("Switch done!"));
    EXPECT_EQ(m_project->GetCurrentNode(), Node("start"));
    EXPECT_TRUE(m_project->IsSceneEntered());
    EXPECT_FALSE(m_project->IsSwitchPending());
}

// ---- The used switcher and the back node

TEST_F(ProjectSwitchTest, TheSearchTakesTheFirstUsedSwitcherAndForASaveOnlyTargetsInsideAContent)
{
    const auto toMenu = AddSwitcher("CLocationSwitcher", "ToMenu", Node("MainMenu"));
    const auto toRoom = AddSwitcher("CLocationSwitcher", "ToRoom", Node("room2"));
    const auto unused = AddSwitcher("CLocationSwitcher", "Unused", Node("room1"));
    const auto quit = AddSwitcher("CExitGameSwitcher", "Quit", nullptr);

    const struct
    {
        bool forSave;
        std::shared_ptr<CHierarchySwitcher> taken;
        std::shared_ptr<CProject_Hierarchy> target;
        bool menuKeepsActive;
    } rows[] = {
        {false, toMenu, Node("MainMenu"), false},
        {true, toRoom, Node("room2"), false}, // the menu's use is dropped on the way
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.forSave);
        for (const auto& used : {toMenu, toRoom})
            used->FindProperty("Active", "")->SetValue(true);
        CProject::SSwitchRequest request;
        ASSERT_TRUE(m_project->GetActiveSwitcher(request, row.forSave));
        EXPECT_EQ(request.switcher.lock(), row.taken);
        EXPECT_EQ(request.target, row.target);
        EXPECT_EQ(IsActive(toMenu), row.menuKeepsActive);
        EXPECT_EQ(IsActive(toRoom), !row.forSave) << "the second use waits for a later search";
        EXPECT_FALSE(IsActive(unused));
    }
    // Without a target only the exit kind is taken.
    toRoom->FindProperty("Active", "")->SetValue(false);
    quit->FindProperty("Active", "")->SetValue(true);
    CProject::SSwitchRequest request;
    ASSERT_TRUE(m_project->GetActiveSwitcher(request, false));
    EXPECT_EQ(request.switcher.lock(), std::static_pointer_cast<CHierarchySwitcher>(quit));
    EXPECT_EQ(request.target, nullptr);
    EXPECT_FALSE(m_project->GetActiveSwitcher(request, false)) << "nothing is used any more";
}

TEST_F(ProjectSwitchTest, ABackgroundJobHoldsEverySwitchBack)
{
    const auto door = AddSwitcher("CLocationSwitcher", "Door", Node("room1"));
    door->FindProperty("Active", "")->SetValue(true);
    ASSERT_TRUE(m_project->ConnectTriggerTo("UpdateWorkingThread", m_project, "DoSwitchMap") ||
                m_project->ConnectTriggerTo("UpdateWorkingThread", m_project, "NotifyOnFadeOutEnd"));
    CProject::SSwitchRequest request;
    EXPECT_FALSE(m_project->GetActiveSwitcher(request, false));
    EXPECT_TRUE(IsActive(door));
    m_project->RemoveTrigger("UpdateWorkingThread");
    EXPECT_TRUE(m_project->GetActiveSwitcher(request, false));
}

TEST_F(ProjectSwitchTest, TheBackNodeFollowsSwitchesInsideAContentAndBackSwitchersLeadToIt)
{
    ASSERT_TRUE(SwitchTo("room1"));
    EXPECT_EQ(m_project->GetBackNode(), nullptr) << "entering a content clears the back node";
    ASSERT_TRUE(SwitchTo("room2"));
    EXPECT_EQ(m_project->GetBackNode(), Node("room1"));
    // A back switcher of room2 leads to room1.
    const auto back = AddSwitcher("CBackSwitcher", "Back", nullptr);
    m_project->UpdateBackSwitchers();
    EXPECT_EQ(back->GetTarget(), Node("room1"));

    // Leaving a location with "Force No Back" keeps the back node.
    Node("room2")->FindProperty("Force No Back", "")->SetValue(true);
    ASSERT_TRUE(SwitchTo("cut"));
    EXPECT_EQ(m_project->GetBackNode(), Node("room1"));
}

// The guide leads back to the place it was opened from, and that place gets
// its own back target again (not the guide): no loop between the two, also
// when the guide is opened a second time.
TEST_F(ProjectSwitchTest, BackFromTheGuideThePlaceKeepsItsOwnBackTarget)
{
    ASSERT_TRUE(SwitchTo("room1"));
    ASSERT_TRUE(SwitchTo("room2"));
    ASSERT_EQ(m_project->GetBackNode(), Node("room1"));
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "first visit" : "second visit");
        ASSERT_TRUE(SwitchTo("Guide"));
        EXPECT_EQ(m_project->GetBackNode(), Node("room2")) << "the guide leads back to where it was opened";
        ASSERT_TRUE(SwitchTo("room2"));
        EXPECT_EQ(m_project->GetBackNode(), Node("room1")) << "the place's own back target, not the guide";
        const auto back = AddSwitcher("CBackSwitcher", "Back" + std::to_string(round), nullptr);
        m_project->UpdateBackSwitchers();
        EXPECT_EQ(back->GetTarget(), Node("room1"));
    }
}

// The guide leads back to the place it was opened from, wherever that is:
// the hall, a wing that never becomes a back target ("Force No Back") or a
// wing inside a wing; back there the place has its own back target again,
// and no back arrow ever leads into the guide, also after a Continue (the
// back arrows are saved with their scenes).
TEST_F(ProjectSwitchTest, TheGuideLeadsBackToWhereItWasOpenedAndIsNoPlacesBackTarget)
{
    const struct
    {
        const char* name;
        std::vector<std::string> walk;  // from room1; the last is where the guide is opened
        std::vector<std::string> wings; // marked "Force No Back"
        const char* ownBack;
        bool continueFirst;             // a save and Continue before the guide is opened
    } rows[] = {
        {"from the hall", {"room1", "room2"}, {}, "room1", false},
        {"from a wing", {"room1", "room2"}, {"room2"}, "room1", false},
        {"from a nested wing", {"room1", "room2", "room3"}, {"room2", "room3"}, "room1", false},
        {"from a wing after a Continue", {"room1", "room2"}, {"room2"}, "room1", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Stop();
        fs::remove_all(m_dir.Path() / "home");
        Start(row.continueFirst);
        for (const std::string& wing : row.wings)
            Node(wing)->FindProperty("Force No Back", "")->SetValue(true);
        const std::string place = row.walk.back();
        for (const std::string& node : row.walk)
        {
            ASSERT_TRUE(SwitchTo(node));
            AddSwitcher("CBackSwitcher", "Back", nullptr);
            m_project->UpdateBackSwitchers();
        }
        ASSERT_EQ(m_project->GetBackNode(), Node(row.ownBack));
        if (row.continueFirst)
        {
            ASSERT_TRUE(SwitchTo("MainMenu"));
            Tarvo::Test::LogCapture log;
            const auto resume = AddSwitcher("CLocationSwitcher", "Continue", Node("room1"));
            ASSERT_NE(resume, nullptr);
            resume->SwitchToTarget();
            ASSERT_TRUE(RunSwitch(log));
            ASSERT_EQ(m_project->GetCurrentNode(), Node(place)) << "the Continue returns to the saved place";
            // The log names the place the Continue goes to, not only the door it took.
            EXPECT_TRUE(log.Contains("Switch goes on to the saved place " + Node(place)->GetFullName() + " (" +
                                     Node(place)->GetFileName() + ") instead of " + Node("room1")->GetFullName()));
            ASSERT_EQ(m_project->GetBackNode(), Node(row.ownBack)) << "read from the saved back arrow";
        }

        ASSERT_TRUE(SwitchTo("Guide"));
        EXPECT_EQ(m_project->GetBackNode(), Node(place)) << "the guide leads back to where it was opened";
        const auto guideBack = AddSwitcher("CBackSwitcher", "GuideBack", nullptr);
        m_project->UpdateBackSwitchers();
        ASSERT_EQ(guideBack->GetTarget(), Node(place));
        {
            Tarvo::Test::LogCapture log;
            guideBack->SwitchToTarget();
            ASSERT_TRUE(RunSwitch(log));
        }
        ASSERT_EQ(m_project->GetCurrentNode(), Node(place));
        EXPECT_EQ(m_project->GetBackNode(), Node(row.ownBack)) << "the place's own back target, not the guide";

        // Back to the hall and, with saves, through a Continue: no back arrow leads into the guide.
        ASSERT_TRUE(SwitchTo(row.ownBack));
        EXPECT_NE(m_project->GetBackNode(), Node("Guide"));
        if (row.continueFirst)
        {
            ASSERT_TRUE(SwitchTo("MainMenu"));
            Tarvo::Test::LogCapture log;
            const auto resume = AddSwitcher("CLocationSwitcher", "ContinueAgain", Node("room1"));
            resume->SwitchToTarget();
            ASSERT_TRUE(RunSwitch(log));
            EXPECT_NE(m_project->GetBackNode(), Node("Guide")) << "after the Continue";
        }
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        const std::shared_ptr<IHierarchyObjectCollection> found =
            scene->FindObjectsOfType(CHierarchySwitcher::GetStaticTypeInfo());
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (const auto back = std::dynamic_pointer_cast<CHierarchySwitcher>(found->GetObject(i));
                back && back->IsBackSwitcher())
            {
                EXPECT_NE(back->GetTarget(), Node("Guide")) << back->GetName();
            }
    }
}

TEST_F(ProjectSwitchTest, WithoutABackNodeTheFirstBackSwitcherWithATargetNamesIt)
{
    ASSERT_TRUE(SwitchTo("room1"));
    const auto empty = AddSwitcher("CBackSwitcher", "EmptyBack", nullptr);
    const auto named = AddSwitcher("CBackSwitcher", "NamedBack", Node("room2"));
    Tarvo::Test::LogCapture log;
    m_project->UpdateBackSwitchers();
    EXPECT_EQ(m_project->GetBackNode(), Node("room2"));
    EXPECT_TRUE(log.Contains("BackHierarchy: room2"));
    EXPECT_EQ(empty->GetTarget(), Node("room2")) << "every back switcher is pointed at the back node";

    // Back in the back node itself (room2 is left without becoming it), the
    // back switchers keep their targets.
    ASSERT_TRUE(SwitchTo("room2", true));
    ASSERT_EQ(m_project->GetBackNode(), Node("room1"));
    Node("room2")->FindProperty("Force No Back", "")->SetValue(true);
    ASSERT_TRUE(SwitchTo("room1", true));
    ASSERT_EQ(m_project->GetBackNode(), Node("room1"));
    const auto here = AddSwitcher("CBackSwitcher", "HereBack", Node("cut"));
    m_project->UpdateBackSwitchers();
    EXPECT_EQ(here->GetTarget(), Node("cut"));
}

// ---- Zoom scenes

TEST_F(ProjectSwitchTest, TheZoomSceneOfANodeIsItsOwnElseTheCommonOneElseTheFirstUnderTheHUD)
{
    // In room1, a HUD object holding two zoom scenes (the first one nested),
    // and a zoom scene elsewhere that the search must not find.
    ASSERT_TRUE(SwitchTo("room1"));
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    // The content's HUD sits in room1 already; it holds no zoom scene of its own.
    std::shared_ptr<IHierarchyObject> hud = scene->FindObjectByPath("HUDScene");
    if (!hud)
        hud = scene->CreateObject("HUDScene", "CHierarchyObject", scene->GetRoot());
    const auto holder = scene->CreateObject("Holder", "CHierarchyObject", hud);
    const auto nested = scene->CreateObject("Nested", "CSwitchTestZoomScene", holder);
    const auto later = scene->CreateObject("Later", "CSwitchTestZoomScene", hud);
    const auto elsewhere = scene->CreateObject("Elsewhere", "CSwitchTestZoomScene", ActiveScene());
    const auto custom = scene->CreateObject("Custom", "CSwitchTestZoomScene", ActiveScene());
    ASSERT_TRUE(nested && later && elsewhere && custom);
    const std::shared_ptr<CProject_Hierarchy> room2 = Node("room2");

    const auto setCustom = [&](const std::shared_ptr<IHierarchyObject>& zoom)
    { room2->FindProperty("Custom ZoomScene", "")->SetValue(zoom ? zoom->GetGUID() : KELM_GUID()); };
    const auto setCommon = [&](const std::shared_ptr<IHierarchyObject>& zoom)
    { m_project->FindProperty("Common ZoomScene", "")->SetValue(zoom ? zoom->GetGUID() : KELM_GUID()); };

    const struct
    {
        const char* what;
        std::shared_ptr<IHierarchyObject> custom;
        std::shared_ptr<IHierarchyObject> common;
        bool emptyNode;
        std::shared_ptr<IHierarchyObject> expected;
        const char* logged; // a line expected, or null for a silent lookup
    } rows[] = {
        {"own over common", custom, elsewhere, false, custom, "Map has its own zoom scene"},
        {"common", nullptr, elsewhere, false, elsewhere, nullptr},
        {"searched under the HUD", nullptr, nullptr, false, nested, "Main zooms scene isn't set"},
        {"empty node: the common one", custom, elsewhere, true, elsewhere, nullptr},
        {"empty node without a common one", custom, nullptr, true, nullptr, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        setCustom(row.custom);
        setCommon(row.common);
        Tarvo::Test::LogCapture log;
        const std::shared_ptr<CHierarchyObject> found = m_project->GetZoomScene(row.emptyNode ? nullptr : room2);
        EXPECT_EQ(std::static_pointer_cast<IHierarchyObject>(found), row.expected);
        if (row.logged)
        {
            EXPECT_TRUE(log.Contains(row.logged));
        }
        else
        {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    // Without a HUD object the search finds nothing.
    setCustom(nullptr);
    setCommon(nullptr);
    scene->DestroyObject(hud);
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(m_project->GetZoomScene(room2), nullptr);
    // A scene without close-ups is no fault: a warning, not an error.
    EXPECT_TRUE(log.Contains(":W:1: Zooms scene not found"));
    EXPECT_FALSE(log.Contains(":E:"));
}

TEST_F(ProjectSwitchTest, RemovingZoomsHidesTheZoomSceneAndReturnsContentsOnlyWithAHUD)
{
    ASSERT_TRUE(SwitchTo("room1"));
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    auto zoom = std::dynamic_pointer_cast<CSwitchTestZoomScene>(
        scene->CreateObject("Zooms", "CSwitchTestZoomScene", ActiveScene()));
    ASSERT_NE(zoom, nullptr);
    m_project->FindProperty("Common ZoomScene", "")->SetValue(zoom->GetGUID());

    const struct
    {
        bool hud;
        bool removeContents;
        int removes;
    } rows[] = {{true, false, 0}, {false, true, 0}, {true, true, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.hud) + std::to_string(row.removeContents));
        std::shared_ptr<IHierarchyObject> hud = scene->FindObjectByPath("HUDScene");
        if (row.hud && !hud)
            hud = scene->CreateObject("HUDScene", "CHierarchyObject", scene->GetRoot());
        if (!row.hud && hud)
        {
            scene->DestroyObject(hud);
            hud.reset();
        }
        zoom->removes = 0;
        zoom->FindProperty("Visible", "")->SetValue(true);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(m_project->DoRemoveZooms(row.removeContents), hud);
        bool visible = true;
        zoom->FindProperty("Visible", "")->GetValue(visible);
        EXPECT_FALSE(visible);
        EXPECT_EQ(zoom->removes, row.removes);
        EXPECT_EQ(log.Contains("Remove Zooms from scene: CSwitchTestZoomScene"), row.removes > 0);
    }

    // Found only by the search under the HUD: nothing is remembered between
    // the two lookups, so each searches and warns.
    m_project->FindProperty("Common ZoomScene", "")->SetValue(KELM_GUID());
    const auto searched = std::dynamic_pointer_cast<CSwitchTestZoomScene>(
        scene->CreateObject("Searched", "CSwitchTestZoomScene", scene->FindObjectByPath("HUDScene")));
    ASSERT_NE(searched, nullptr);
    searched->FindProperty("Visible", "")->SetValue(true);
    Tarvo::Test::LogCapture log;
    m_project->DoRemoveZooms(true);
    EXPECT_EQ(searched->removes, 1);
    bool visible = true;
    searched->FindProperty("Visible", "")->GetValue(visible);
    EXPECT_FALSE(visible);
    EXPECT_EQ(log.Count("Main zooms scene isn't set, search for zooms scene will occur"), 2u);
    EXPECT_EQ(log.Count("You should set zooms scene in project properties"), 2u);
}

TEST_F(ProjectSwitchTest, ASwitchTakesZoomsOffTheHUDExceptForAPlainCutSceneAndClosesTheOpenOne)
{
    // The rule by target, seen from a location of the content.
    ASSERT_TRUE(SwitchTo("room1"));
    const struct
    {
        const char* target;
        bool removes;
    } rows[] = {{"room2", true}, {"cut", false}, {"Guide", false}, {"MainMenu", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(m_project->RemovesHUDZooms(Node(row.target)), row.removes);
    }
    // The zoom scene of the location is told at the switch, twice (when the
    // switch is taken up and when it starts), whether the target has its own.
    const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
    auto zoom = std::dynamic_pointer_cast<CSwitchTestZoomScene>(
        scene->CreateObject("Zooms", "CSwitchTestZoomScene", ActiveScene()));
    ASSERT_NE(zoom, nullptr);
    m_project->FindProperty("Common ZoomScene", "")->SetValue(zoom->GetGUID());
    Node("room2")->FindProperty("Custom ZoomScene", "")->SetValue(zoom->GetGUID());
    EXPECT_FALSE(m_project->RemovesHUDZooms(Node("room2"))) << "a target with its own zoom scene keeps them";
    ASSERT_TRUE(SwitchTo("room2"));
    EXPECT_EQ(zoom->hides, (std::vector<bool>{true, true}));
}
} // namespace
