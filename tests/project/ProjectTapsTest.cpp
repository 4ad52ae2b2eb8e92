// The project's answer to taps, driven through the core's widgets input
// manager as the touch recognizers drive it (a touch sequence begins where the
// finger goes down, the tap is reported, the sequence is released): the tap
// and miss-tap indicators made from the project's templates in the top scene
// of the location, the miss count, and the location switchers lit for a stuck
// player. The project is a small game written to a temporary folder: a menu
// outside the game content, and in the content a HUD (with the touch switcher
// scenario the highlights are cloned from), a location and a hidden-object
// scene. Frames are 1/64 s, driven by UpdateProject only.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "objects/TapIndicator.h"
#include "objects/Timer.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/TempDir.h"
#include "widgets/Dialog.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// The in-game menu of the test game.
class CTapsTestMenu : public CDialog
{
    TARVO_DECLARE_CLASS(CTapsTestMenu, CDialog)
};

TARVO_IMPLEMENT_CLASS(CTapsTestMenu, 0)

bool CTapsTestMenu::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
constexpr float kProjectTapsStep = 1.0f / 64.0f;
const vec2 kOnVase{650.0f, 450.0f};
const vec2 kOnNothing{900.0f, 700.0f};
const vec2 kOnNothingElse{40.0f, 600.0f};

// The project's tap settings node.
struct STapFlags
{
    bool tapInMenu = true;
    bool tapInGame = true;
    bool missInMenu = true;
    bool missInGame = true;
    int missCount = 3;
};

// The OnTap indicator lives a quarter of a second, the OnMissTap one half a
// second: each starts its timer when played, and the timer's run-out stops
// it, which ends the indicator (its "End event source").
std::string Indicator(const std::string& name, const std::string& life, int id, const char* interval)
{
    const std::string guid = "4310:5:0:0:0:0:0:0:0:";
    const std::string self = guid + std::to_string(id) + ":0";
    const std::string timer = guid + std::to_string(id + 1) + ":0";
    return "    <OBJECT NAME=\"" + name + "\" CLASSNAME=\"CTapIndicator\" GUID=\"" + self + "\">\n"
           "      <SCHEMA><PROPERTY NAME=\"End event source\">" + timer + "</PROPERTY></SCHEMA>\n"
           "      <OBJECT NAME=\"" + life + "\" CLASSNAME=\"CTimer\" GUID=\"" + timer + "\">\n"
           "        <SCHEMA><PROPERTY NAME=\"Timer\">" + interval + "</PROPERTY></SCHEMA>\n"
           "        <OBJECT NAME=\"OnTimer_Stop\" CLASSNAME=\"CStopTimerAction\" GUID=\"" + guid +
           std::to_string(id + 2) + ":0\">\n"
           "          <SCHEMA><PROPERTY NAME=\"Target Timer\">" + timer + "</PROPERTY></SCHEMA>\n"
           "        </OBJECT>\n"
           "      </OBJECT>\n"
           "      <OBJECT NAME=\"OnPlay_Start\" CLASSNAME=\"CStartTimerAction\" GUID=\"" + guid +
           std::to_string(id + 3) + ":0\">\n"
           "        <SCHEMA>\n"
           "          <PROPERTY NAME=\"Target Timer\">" + timer + "</PROPERTY>\n"
           "          <PROPERTY NAME=\"Force Reset Timer\">1</PROPERTY>\n"
           "        </SCHEMA>\n"
           "      </OBJECT>\n"
           "    </OBJECT>\n";
}

const std::string kBothTemplates = Indicator("OnTap", "TapLife", 10, "0.25") + Indicator("OnMissTap", "MissLife", 20, "0.5");

// A location switcher to the hall, a back switcher, an exit, a location
// switcher that is hidden and one that is disabled, and a vase to tap.
std::string RoomScene(const std::string& prefix)
{
    const auto object = [&](const std::string& name, const std::string& className, int id, const std::string& at,
                            const std::string& extra)
    {
        return "      <OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + prefix +
               std::to_string(id) + ":0\">\n        <SCHEMA>\n"
               "          <PROPERTY NAME=\"Transformation.Position\">" + at + "</PROPERTY>\n"
               "          <PROPERTY NAME=\"Width\">100</PROPERTY>\n"
               "          <PROPERTY NAME=\"Height\">100</PROPERTY>\n" + extra +
               "        </SCHEMA>\n      </OBJECT>\n";
    };
    const std::string toHall = "          <PROPERTY NAME=\"Target\">4310:0:0:0:0:0:0:0:0:13:0</PROPERTY>\n";
    return object("Door", "CLocationSwitcher", 10, "100:100", toHall) +
           object("Gate", "CBackSwitcher", 11, "250:100", toHall) +
           object("Exit", "CExitGameSwitcher", 12, "400:100", "") +
           object("Hidden Door", "CLocationSwitcher", 13, "550:100",
                  toHall + "          <PROPERTY NAME=\"Visible\">0</PROPERTY>\n") +
           object("Locked Door", "CLocationSwitcher", 14, "700:100",
                  toHall + "          <PROPERTY NAME=\"Enabled\">0</PROPERTY>\n") +
           object("Vase", "CPanel", 15, "600:400", "");
}

// A map: a back scene, the scene with the objects, then a plain object last
// (the top scene is the last 2D scene among the root's children).
std::string ProjectTapsMap(const std::string& rootName, int file)
{
    const std::string prefix = "4310:" + std::to_string(file) + ":0:0:0:0:0:0:0:";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
           "  <OBJECT NAME=\"" + rootName + "\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + prefix + "1:0\">\n"
           "    <OBJECT NAME=\"Back\" CLASSNAME=\"CNonWideScene2D\" GUID=\"" + prefix + "2:0\"/>\n"
           "    <OBJECT NAME=\"Scene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"" + prefix + "3:0\">\n" +
           RoomScene(prefix) +
           "    </OBJECT>\n"
           "    <OBJECT NAME=\"Marker\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + prefix + "4:0\"/>\n"
           "  </OBJECT>\n</HIERARCHY>\n";
}

class ProjectTapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTapsTestMenu::GetStaticTypeInfo();
        std::filesystem::create_directories(m_dir.Path() / "Game");
    }

    void TearDown() override
    {
        CloseProjectAndCore(m_project);
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // Writes the game and starts it in the named node ("room", "hos" or
    // "menu"); the templates hierarchy holds the given objects; without
    // flags the project has no tap settings node.
    void Start(const std::string& startNode, const std::optional<STapFlags>& flags = STapFlags{},
               const std::string& templates = kBothTemplates)
    {
        const std::map<std::string, std::string> starts = {
            {"menu", "4310:0:0:0:0:0:0:0:0:2:0"}, {"room", "4310:0:0:0:0:0:0:0:0:12:0"},
            {"hos", "4310:0:0:0:0:0:0:0:0:14:0"}};
        ASSERT_EQ(starts.count(startNode), 1u);
        std::string taps;
        if (flags)
            taps = "    <OBJECT NAME=\"Taps\" CLASSNAME=\"CProject_TapSettings\" GUID=\"4310:0:0:0:0:0:0:0:0:5:0\">\n"
                   "      <SCHEMA>\n"
                   "        <PROPERTY NAME=\"Tap In Menu\">" + std::to_string(flags->tapInMenu) + "</PROPERTY>\n"
                   "        <PROPERTY NAME=\"Tap In Game\">" + std::to_string(flags->tapInGame) + "</PROPERTY>\n"
                   "        <PROPERTY NAME=\"Miss Tap In Menu\">" + std::to_string(flags->missInMenu) + "</PROPERTY>\n"
                   "        <PROPERTY NAME=\"Miss Tap In Game\">" + std::to_string(flags->missInGame) + "</PROPERTY>\n"
                   "        <PROPERTY NAME=\"Miss Tap Count In Game\">" + std::to_string(flags->missCount) +
                   "</PROPERTY>\n"
                   "      </SCHEMA>\n    </OBJECT>\n";
        Write("settings.kelm", R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">taps.kelmproject</OPTION>
  <OPTION NAME="NO_SOUND">1</OPTION>
  <OPTION NAME="NO_MUSIC">1</OPTION>
</Config>
)");
        Write("Game/taps.kelmproject", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="taps" CLASSNAME="CProject" GUID="4310:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">)" + starts.at(startNode) + R"(</PROPERTY>
      <PROPERTY NAME="In Game Menu Class Name">CTapsTestMenu</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Menu" CLASSNAME="CProject_Hierarchy" GUID="4310:0:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Filename">menu.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="Templates" CLASSNAME="CProject_Templates" GUID="4310:0:0:0:0:0:0:0:0:3:0">
      <SCHEMA><PROPERTY NAME="Filename">templates.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="Dialogs" CLASSNAME="CProject_Dialogs" GUID="4310:0:0:0:0:0:0:0:0:4:0">
      <SCHEMA>
        <PROPERTY NAME="Filename">dialogs.kelmmap</PROPERTY>
        <PROPERTY NAME="Content Type">0</PROPERTY>
      </SCHEMA>
    </OBJECT>
)" + taps + R"(    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4310:0:0:0:0:0:0:0:0:10:0">
      <SCHEMA><PROPERTY NAME="Content Type">0</PROPERTY></SCHEMA>
      <OBJECT NAME="HUD" CLASSNAME="CProject_HUD" GUID="4310:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">hud.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="room" CLASSNAME="CProject_Location" GUID="4310:0:0:0:0:0:0:0:0:12:0">
        <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="hall" CLASSNAME="CProject_Location" GUID="4310:0:0:0:0:0:0:0:0:13:0">
        <SCHEMA><PROPERTY NAME="Filename">hall.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
      <OBJECT NAME="hos" CLASSNAME="CProject_HOGame" GUID="4310:0:0:0:0:0:0:0:0:14:0">
        <SCHEMA><PROPERTY NAME="Filename">hos.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
        Write("Game/menu.kelmmap", ProjectTapsMap("MenuRoot", 1));
        Write("Game/room.kelmmap", ProjectTapsMap("RoomRoot", 2));
        Write("Game/hos.kelmmap", ProjectTapsMap("HORoot", 3));
        Write("Game/hall.kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="HallRoot" CLASSNAME="CHierarchyRoot" GUID="4310:4:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Scene" CLASSNAME="CNonWideScene2D" GUID="4310:4:0:0:0:0:0:0:0:2:0"/>
  </OBJECT>
</HIERARCHY>
)");
        Write("Game/templates.kelmmap", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                                        "  <OBJECT NAME=\"TemplatesRoot\" CLASSNAME=\"CHierarchyRoot\" "
                                        "GUID=\"4310:5:0:0:0:0:0:0:0:1:0\">\n" +
                                            templates + "  </OBJECT>\n</HIERARCHY>\n");
        // The HUD's touch switcher scenario: one track moving a glow panel.
        Write("Game/hud.kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="HUDRoot" CLASSNAME="CHierarchyRoot" GUID="4310:6:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="HUDScene" CLASSNAME="CNonWideScene2D" GUID="4310:6:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="HUD" CLASSNAME="CHUD" GUID="4310:6:0:0:0:0:0:0:0:3:0">
        <SCHEMA>
          <PROPERTY NAME="Touch Device switcher scenario">4310:6:0:0:0:0:0:0:0:4:0</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="Touch" CLASSNAME="CScenario" GUID="4310:6:0:0:0:0:0:0:0:4:0">
          <OBJECT NAME="Glow" CLASSNAME="CPanel" GUID="4310:6:0:0:0:0:0:0:0:5:0"/>
          <OBJECT NAME="Track" CLASSNAME="CTrack" GUID="4310:6:0:0:0:0:0:0:0:6:0">
            <SCHEMA><PROPERTY NAME="Object">4310:6:0:0:0:0:0:0:0:5:0</PROPERTY></SCHEMA>
          </OBJECT>
        </OBJECT>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
        Write("Game/dialogs.kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="DialogsRoot" CLASSNAME="CHierarchyRoot" GUID="4310:7:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Scene" CLASSNAME="CNonWideScene2D" GUID="4310:7:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="InGameMenu" CLASSNAME="CTapsTestMenu" GUID="4310:7:0:0:0:0:0:0:0:3:0"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
        m_settings = (m_dir.Path() / "settings").string();
        m_root = (m_dir.Path() / "Game").string();
        m_project = StartNullCoreWithProject(m_record, m_settings, m_root, "taps.kelmproject");
        ASSERT_NE(m_project, nullptr);
        ASSERT_NE(m_project->LoadStartUpHierarchy(), nullptr);
        // Switchers light up on touch devices only.
        Input()->SetEmulationMode(EmulationMode::Mobile);
        ASSERT_TRUE(Input()->HasTouch());
        // Window and game coordinates are the same here.
        Input()->GetPositionsTransformer()->SetValidRect(vec2(0.0f, 0.0f), vec2(1024.0f, 768.0f));
        // The first frame gives the widgets input manager its scene.
        Frames(1);
    }

    std::shared_ptr<IInput> Input() const { return CKelm::Kelm()->GetInput(); }
    std::shared_ptr<IWidgetsInputManager> Manager() const { return Input()->GetWidgetsInputManager(); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_project->UpdateProject(kProjectTapsStep);
    }

    // One finger down and up at the point, recognized as a tap (the window
    // point passes the input's transform first, as every touch does).
    void Tap(const vec2& windowPoint)
    {
        const vec2 point = Input()->GetPositionsTransformer()->Transform(windowPoint);
        const std::shared_ptr<IWidgetsInputManager> manager = Manager();
        const int32_t sequence = manager->BeginTouchSequence(point, false);
        manager->OnTap(sequence, point);
        manager->ReleaseSequence(sequence);
    }

    // A gesture of the kind recognized on a touch sequence begun at the point
    // (a kind whose payload is the plain one: four-finger tap, long press).
    void Gesture(int32_t kind, const vec2& point)
    {
        const std::shared_ptr<IWidgetsInputManager> manager = Manager();
        const int32_t sequence = manager->BeginTouchSequence(point, false);
        SGestureEventInfo gesture(kind);
        gesture.state = EGestureState::Recognized;
        gesture.position = point;
        manager->OnGestureRecognized(sequence, gesture);
        manager->ReleaseSequence(sequence);
    }

    std::shared_ptr<CHierarchyObject> Object(const std::string& path) const
    {
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        return scene ? std::dynamic_pointer_cast<CHierarchyObject>(scene->FindObjectByPath(path)) : nullptr;
    }
    std::shared_ptr<CHierarchySwitcher> Switcher(const std::string& name) const
    {
        auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(Object("Scene." + name));
        EXPECT_NE(switcher, nullptr) << name;
        return switcher;
    }

    // Every tap indicator of the active scene.
    std::vector<std::shared_ptr<CTapIndicator>> Indicators() const
    {
        std::vector<std::shared_ptr<CTapIndicator>> out;
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        const std::shared_ptr<IHierarchyObjectCollection> found =
            scene ? scene->FindObjectsOfType(CTapIndicator::GetStaticTypeInfo()) : nullptr;
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (auto indicator = std::dynamic_pointer_cast<CTapIndicator>(found->GetObject(i)))
                out.push_back(indicator);
        return out;
    }
    // The objects named "TapIndicator" in the active scene, of any class.
    size_t ObjectsNamedTapIndicator() const
    {
        size_t count = 0;
        const std::shared_ptr<IHierarchy> scene = m_project->GetActiveSceneHierarchy();
        std::vector<std::shared_ptr<CHierarchyObject>> stack{
            std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot())};
        while (!stack.empty())
        {
            const std::shared_ptr<CHierarchyObject> object = stack.back();
            stack.pop_back();
            if (!object)
                continue;
            count += object->GetName() == "TapIndicator" ? 1 : 0;
            for (int i = 0; i < object->GetChildCount(); ++i)
                stack.push_back(object->GetChildObject(i));
        }
        return count;
    }

    // The names of the lit switchers of the location, in scene order.
    std::vector<std::string> Lit() const
    {
        std::vector<std::string> names;
        for (const char* name : {"Door", "Gate", "Exit", "Hidden Door", "Locked Door"})
            if (const auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(Object(std::string("Scene.") + name));
                switcher && switcher->IsTouchHighlighted())
                names.push_back(name);
        return names;
    }

    TempDir m_dir;
    std::string m_settings;
    std::string m_root;
    SKelmStartupParams m_record;
    std::shared_ptr<CProject> m_project;
};

using Names = std::vector<std::string>;
} // namespace

// A tap on an object plays the "OnTap" indicator where the finger was, in the
// top scene of the location; a tap on nothing plays "OnMissTap". Each goes
// once the object its end is tied to has ended (the timer the indicator
// started when it was played), not before.
TEST_F(ProjectTapsTest, ATapPlaysItsIndicatorAtThePointUntilItsSourceEnds)
{
    Start("room");
    // The content's HUD scene is the location's last 2D scene.
    const std::shared_ptr<CHierarchyObject> scene = Object("HUDScene");
    ASSERT_NE(scene, nullptr);

    Tap(kOnVase);
    std::vector<std::shared_ptr<CTapIndicator>> shown = Indicators();
    ASSERT_EQ(shown.size(), 1u);
    const std::shared_ptr<CTapIndicator> tap = shown[0];
    EXPECT_EQ(tap->GetName(), "TapIndicator");
    EXPECT_EQ(tap->GetParent(), scene) << "the last 2D scene among the root's children";
    EXPECT_EQ(tap->GetHierarchy(), m_project->GetActiveSceneHierarchy());
    EXPECT_NE(tap->FindChildByName("TapLife"), nullptr) << "made from OnTap";
    EXPECT_NEAR(tap->GetGlobalPosition().x, kOnVase.x, 0.01f);
    EXPECT_NEAR(tap->GetGlobalPosition().y, kOnVase.y, 0.01f);
    EXPECT_EQ(m_project->GetMissTapCount(), 0);

    Tap(kOnNothing);
    shown = Indicators();
    ASSERT_EQ(shown.size(), 2u);
    const std::shared_ptr<CTapIndicator> miss = shown[0] == tap ? shown[1] : shown[0];
    EXPECT_NE(miss->FindChildByName("MissLife"), nullptr) << "made from OnMissTap";
    EXPECT_EQ(miss->GetParent(), scene);
    EXPECT_NEAR(miss->GetGlobalPosition().x, kOnNothing.x, 0.01f);
    EXPECT_NEAR(miss->GetGlobalPosition().y, kOnNothing.y, 0.01f);
    EXPECT_EQ(m_project->GetMissTapCount(), 1);

    // The tap's timer runs out in the 16th frame (a quarter of a second);
    // the miss's in the 32nd.
    Frames(15);
    EXPECT_EQ(Indicators().size(), 2u) << "the tap's source has not ended yet";
    Frames(2);
    shown = Indicators();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], miss);
    EXPECT_EQ(tap->GetHierarchy(), nullptr) << "destroyed, not only detached";
    Frames(16);
    EXPECT_TRUE(Indicators().empty());
}

// The flags of the tap settings choose the indicators: the menu ones outside
// a game content, the game ones inside. The count is kept either way.
TEST_F(ProjectTapsTest, TheMenuOrTheGameFlagsChooseWhichTapsPlay)
{
    struct Case
    {
        const char* start;
        STapFlags flags;
        size_t afterObjectTap;
        size_t afterMissTap;
    };
    const Case cases[] = {
        {"menu", {true, false, false, true, 3}, 1, 1},
        {"menu", {false, true, true, false, 3}, 0, 1},
        {"room", {true, false, false, true, 3}, 0, 1},
        {"room", {false, true, true, false, 3}, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " tap in menu " + std::to_string(c.flags.tapInMenu));
        Start(c.start, c.flags);
        Tap(kOnVase);
        EXPECT_EQ(Indicators().size(), c.afterObjectTap);
        Tap(kOnNothing);
        EXPECT_EQ(Indicators().size(), c.afterMissTap);
        EXPECT_EQ(m_project->GetMissTapCount(), 1);
        // Without a HUD the top scene is "Scene": the plain object after it is passed over.
        for (const std::shared_ptr<CTapIndicator>& shown : Indicators())
            EXPECT_EQ(shown->GetParent()->GetName(), std::string(c.start) == "menu" ? "Scene" : "HUDScene");
        CloseProjectAndCore(m_project);
    }
}

// With a count of 3 the third miss in a row lights the location switchers
// (only active ones of exactly the location class), the fourth changes
// nothing; a tap on an object then puts out every switcher (of any class)
// and starts the count again.
TEST_F(ProjectTapsTest, TheMissThatReachesTheCountLightsTheWaysOutUntilAnObjectIsTapped)
{
    Start("room");
    Tarvo::Test::LogCapture log;
    Tap(kOnNothing);
    Tap(kOnNothingElse);
    EXPECT_EQ(Lit(), Names{});
    EXPECT_EQ(log.Count("Highlight switchers"), 0u);

    Tap(kOnNothing);
    EXPECT_EQ(m_project->GetMissTapCount(), 3);
    EXPECT_EQ(Lit(), Names{"Door"});
    EXPECT_EQ(log.Count("Highlight switchers"), 1u);

    Tap(kOnNothingElse);
    EXPECT_EQ(m_project->GetMissTapCount(), 4);
    EXPECT_EQ(Lit(), Names{"Door"}) << "still lit, not toggled off";
    EXPECT_EQ(log.Count("Highlight switchers"), 1u);

    // The back switcher lit by its own first touch goes out too.
    ASSERT_TRUE(Switcher("Gate")->ShowTouchHighlight());
    ASSERT_EQ(Lit(), (Names{"Door", "Gate"}));
    Tap(kOnVase);
    EXPECT_EQ(m_project->GetMissTapCount(), 0);
    EXPECT_EQ(Lit(), Names{});

    // Counting again from zero: two misses light nothing, the third does.
    Tap(kOnNothing);
    Tap(kOnNothing);
    EXPECT_EQ(Lit(), Names{});
    Tap(kOnNothing);
    EXPECT_EQ(Lit(), Names{"Door"});
}

// With a count of 0 every tap on an object lights the switchers (the count
// is back at 0 and equal to it); a miss after it leaves them lit.
TEST_F(ProjectTapsTest, WithACountOfZeroATapOnAnObjectLightsTheWaysOut)
{
    STapFlags flags;
    flags.missCount = 0;
    Start("room", flags);
    Tap(kOnVase);
    EXPECT_EQ(Lit(), Names{"Door"});
    Tap(kOnNothing);
    EXPECT_EQ(m_project->GetMissTapCount(), 1);
    EXPECT_EQ(Lit(), Names{"Door"});
}

// The recognizers of a touch sequence are made for the kinds it asks for: one
// begun over empty scene, or over an object that takes no taps itself, asks
// for the tap (the miss taps and the taps that reset the count) and the
// four-finger tap, both for the project.
TEST_F(ProjectTapsTest, ATouchSequenceAnywhereRecognisesTheTapsTheProjectAnswers)
{
    Start("room");
    for (const vec2& point : {kOnNothing, kOnNothingElse, kOnVase})
    {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        const std::shared_ptr<IWidgetsInputManager> manager = Manager();
        const int32_t sequence = manager->BeginTouchSequence(point, false);
        std::set<int> kinds;
        manager->GetSequenceGestures(sequence, kinds);
        manager->ReleaseSequence(sequence);
        EXPECT_EQ(kinds.count(EGestureType::Tap), 1u);
        EXPECT_EQ(kinds.count(EGestureType::FourTap), 1u);
    }
}

// Clearing keeps the switcher the player touched lit; a gesture starting on it
// puts out the others. A four-finger tap toggles only a time scale of exactly
// 0 or 1 and puts the switchers out as every gesture does.
TEST_F(ProjectTapsTest, GesturesPutTheSwitchersOutAndAFourFingerTapTogglesOnlyZeroAndOne)
{
    Start("room");
    const std::shared_ptr<CHierarchySwitcher> door = Switcher("Door");
    const std::shared_ptr<CHierarchySwitcher> gate = Switcher("Gate");
    ASSERT_TRUE(door && gate);
    ASSERT_TRUE(door->ShowTouchHighlight() && gate->ShowTouchHighlight());
    m_project->ClearSwitcherHighlights(door);
    EXPECT_EQ(Lit(), Names{"Door"});

    ASSERT_TRUE(gate->ShowTouchHighlight());
    SGestureInfo start;
    start.kind = EGestureType::Press;
    m_project->GlobalInputOnGestureStart(gate, start);
    EXPECT_EQ(Lit(), Names{"Gate"});

    struct Case
    {
        float before;
        float after;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 0.0f}, Case{0.1f, 0.1f}, Case{2.0f, 2.0f}})
    {
        SCOPED_TRACE(c.before);
        ASSERT_TRUE(door->ShowTouchHighlight());
        m_project->SetTimeScale(c.before);
        Gesture(EGestureType::FourTap, kOnNothing);
        EXPECT_EQ(m_project->GetTimeScale(), c.after);
        EXPECT_EQ(Lit(), Names{});
    }
    // Another recognized gesture leaves the time scale alone.
    m_project->SetTimeScale(0.0f);
    Gesture(EGestureType::LongPress, kOnNothing);
    EXPECT_EQ(m_project->GetTimeScale(), 0.0f);
}

// In a hidden-object scene taps play nothing and count nothing; they still
// put out a lit switcher, and no miss lights one.
TEST_F(ProjectTapsTest, AHiddenObjectSceneNeitherPlaysNorCountsTaps)
{
    STapFlags flags;
    flags.missCount = 1;
    Start("hos", flags);
    ASSERT_TRUE(m_project->IsInHOGame());
    Tarvo::Test::LogCapture log;
    Tap(kOnNothing);
    Tap(kOnNothing);
    EXPECT_EQ(m_project->GetMissTapCount(), 0);
    EXPECT_EQ(Lit(), Names{});
    ASSERT_TRUE(Switcher("Door")->ShowTouchHighlight());
    Tap(kOnVase);
    Tap(kOnNothing);
    EXPECT_TRUE(Indicators().empty());
    EXPECT_EQ(Lit(), Names{});
    EXPECT_EQ(m_project->GetMissTapCount(), 0);
    EXPECT_EQ(log.Count("Highlight switchers"), 0u);
    m_project->HighlightSwitchers();
    EXPECT_EQ(Lit(), Names{}) << "never in a hidden-object scene";
}

// Outside a game content the count runs, but switchers are never lit.
TEST_F(ProjectTapsTest, OutsideAGameContentNoSwitcherIsLit)
{
    STapFlags flags;
    flags.missCount = 1;
    Start("menu", flags);
    Tap(kOnNothing);
    EXPECT_EQ(m_project->GetMissTapCount(), 1);
    EXPECT_EQ(Lit(), Names{});
}

// While the in-game menu is open no indicator plays, but the misses count
// and the third lights the switchers.
TEST_F(ProjectTapsTest, WithTheMenuOpenTapsCountWithoutIndicators)
{
    Start("room");
    m_project->ShowInGameMenuDialog(true);
    Frames(1);
    ASSERT_TRUE(m_project->IsInGameMenuActive());
    Tap(kOnNothing);
    Tap(kOnNothing);
    EXPECT_EQ(ObjectsNamedTapIndicator(), 0u);
    EXPECT_EQ(m_project->GetMissTapCount(), 2);
    EXPECT_EQ(Lit(), Names{});
    Tap(kOnNothingElse);
    EXPECT_EQ(m_project->GetMissTapCount(), 3);
    EXPECT_EQ(Lit(), Names{"Door"});
    EXPECT_FALSE(m_project->ShowTapIndicator("OnTap", kOnVase));
    EXPECT_EQ(ObjectsNamedTapIndicator(), 0u);
}

// A missing template is logged and shows nothing; a template that is not a
// tap indicator leaves nothing behind. The taps are counted all the same.
// Without a tap settings node taps do nothing at all.
TEST_F(ProjectTapsTest, TemplatesThatCannotPlayLeaveNothingBehind)
{
    {
        // Only a miss "indicator" that is a plain visible object.
        Start("room", STapFlags{},
              "    <OBJECT NAME=\"OnMissTap\" CLASSNAME=\"CVisibleObject\" GUID=\"4310:5:0:0:0:0:0:0:0:30:0\"/>\n");
        Tarvo::Test::LogCapture log;
        Tap(kOnNothing);
        EXPECT_EQ(m_project->GetMissTapCount(), 1);
        EXPECT_EQ(ObjectsNamedTapIndicator(), 0u);
        Tap(kOnVase);
        EXPECT_EQ(m_project->GetMissTapCount(), 0);
        EXPECT_EQ(log.Count("Unable to find template OnTap!"), 1u);
        EXPECT_EQ(ObjectsNamedTapIndicator(), 0u);
        EXPECT_FALSE(m_project->ShowTapIndicator("OnMissTap", kOnNothing));
        EXPECT_EQ(ObjectsNamedTapIndicator(), 0u);
        CloseProjectAndCore(m_project);
    }
    {
        Start("room", std::nullopt);
        Tap(kOnNothing);
        Tap(kOnVase);
        Tap(kOnNothing);
        EXPECT_EQ(m_project->GetMissTapCount(), 0);
        EXPECT_TRUE(Indicators().empty());
    }
}
} // namespace Tarvo::Test
