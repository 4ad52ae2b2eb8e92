// Active elements in a running game: a small project written to a temporary
// folder (one location holding four elements of different cursor types and
// a HUD with its cursor-context label) on a whole engine core with the null
// renderer; the pointer and the clicks are SDL events pushed into a window
// whose records go through the real input source and the widgets input
// manager; one UpdateProject of 1/64 s per frame. The elements' events log
// their names through log actions, so the log tells what fired and in which
// order.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "game/hud/HUD.h"
#include "game/logic/ActiveElement.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "platform/win32/Window.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "scene2d/HierarchyObject2D.h"
#include "support/LogCapture.h"
#include "support/ProjectTree.h"
#include "support/SceneXml.h"
#include "support/TempDir.h"
#include "support/WindowedProject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
constexpr const char* kActiveElementFrameLoopMarker = "event ";

const std::string kActiveElementFrameLoopProject = Test::OneRoomProject("elements", 4600);

int g_activeElementFrameLoopGuid = 100;

// A log action noting "event <text>".
std::string ActiveElementFrameLoopLog(const std::string& name, const std::string& text)
{
    return R"(
        <OBJECT NAME=")" + name + R"(" CLASSNAME="CLogDebugInfoAction" GUID="4600:1:0:0:0:0:0:0:0:)" +
           std::to_string(g_activeElementFrameLoopGuid++) + R"(:0">
          <SCHEMA><PROPERTY NAME="Log text">)" +
           kActiveElementFrameLoopMarker + text + R"(</PROPERTY></SCHEMA>
        </OBJECT>)";
}

// An element at x (100 wide, 100 high, at y 300) of the cursor type, whose
// six events and click event each log "<name> <event>"; its right click
// (a widget trigger) shows the hidden object "<name> Right".
std::string Element(const std::string& name, int x, const std::string& cursorType, const std::string& context)
{
    std::string xml = R"(
      <OBJECT NAME=")" + name + R"(" CLASSNAME="CActiveElement" GUID="4600:1:0:0:0:0:0:0:0:)" +
                      std::to_string(g_activeElementFrameLoopGuid++) + R"(:0">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">)" +
                      std::to_string(x) + R"(:300</PROPERTY>
          <PROPERTY NAME="Width">100</PROPERTY>
          <PROPERTY NAME="Height">100</PROPERTY>
          <PROPERTY NAME="Cursor type">)" +
                      cursorType + R"(</PROPERTY>
          <PROPERTY NAME="Custom Use Cursor">hand.png</PROPERTY>
          <PROPERTY NAME="Cursor Context">)" +
                      context + R"(</PROPERTY>
          <PROPERTY NAME="No Input">0</PROPERTY>)";
    xml += R"x(
          <TRIGGERS>
            <TRIGGER name="OnMouseRightClick" connections="1">
              <FUNCTION empty="0" FunID="void CVisibleObject::Show()" GUID="4600:1:0:0:0:0:0:0:0:)x" +
           std::to_string(g_activeElementFrameLoopGuid) + R"x(:0"/>
            </TRIGGER>
          </TRIGGERS>
        </SCHEMA>
        <OBJECT NAME=")x" + name + R"x( Right" CLASSNAME="CHierarchyObject2D" GUID="4600:1:0:0:0:0:0:0:0:)x" +
           std::to_string(g_activeElementFrameLoopGuid) + R"x(:0">
          <SCHEMA><PROPERTY NAME="Visible">0</PROPERTY></SCHEMA>
        </OBJECT>)x";
    ++g_activeElementFrameLoopGuid;
    for (const char* event : {"OnUse", "OnCloseUp", "OnSpeech", "OnClickWithNoItem", "OnUseItem",
                              "OnUseStaticItem", "OnClick"})
        xml += ActiveElementFrameLoopLog(std::string(event) + "_log", name + " " + event);
    return xml + "\n      </OBJECT>";
}

std::string Room()
{
    g_activeElementFrameLoopGuid = 100;
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4600:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4600:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="HUD" CLASSNAME="CHUD" GUID="4600:1:0:0:0:0:0:0:0:3:0">
        <SCHEMA>
          <PROPERTY NAME="Width">0</PROPERTY>
          <PROPERTY NAME="Height">0</PROPERTY>
          <PROPERTY NAME="Cursor context label">4600:1:0:0:0:0:0:0:0:4:0</PROPERTY>
        </SCHEMA>
      </OBJECT>
      <OBJECT NAME="Context" CLASSNAME="CLabel" GUID="4600:1:0:0:0:0:0:0:0:4:0">
        <SCHEMA>
          <PROPERTY NAME="Width">100</PROPERTY>
          <PROPERTY NAME="Height">20</PROPERTY>
          <PROPERTY NAME="Visible">0</PROPERTY>
          <PROPERTY NAME="No Input">1</PROPERTY>
        </SCHEMA>
      </OBJECT>)") +
           Element("Chest", 100, "Use", "Open the chest") + Element("Shelf", 300, "Close Up", "") +
           Element("Parrot", 500, "Speech", "Talk") + Element("Box", 700, "close up", "") + R"(
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

class ActiveElementFrameLoop : public Tarvo::Test::WindowedProjectTest
{
protected:
    void SetUp() override
    {
        Write("Game/elements.kelmproject", kActiveElementFrameLoopProject);
        Write("Game/room.kelmmap", Room());
        StartWindowedProject("elements.kelmproject", "", 2);
    }

    static std::string CursorLayer5()
    {
        IKelm* const kelm = CKelm::Kelm();
        const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
        return cursor ? cursor->GetLayerCursor(CActiveElement::kCursorLayer).name : "<no cursor>";
    }
    void MoveTo(int x, int y)
    {
        PushMove(x, y);
        Frames(2);
    }
    // The logged events since the last call, in order.
    Strings Events()
    {
        Strings events;
        for (const std::string& line : m_log->Lines())
            if (const size_t at = line.find(kActiveElementFrameLoopMarker); at != std::string::npos)
                events.push_back(line.substr(at + std::string(kActiveElementFrameLoopMarker).size()));
        m_log->Clear();
        return events;
    }

};

struct SClickCase
{
    const char* element;
    int x;
    Strings events;
};

class ActiveElementFrameLoopClicks : public ActiveElementFrameLoop, public testing::WithParamInterface<SClickCase>
{
};

// A left click fires the event of the cursor type, then "OnClickWithNoItem",
// then the widget's own click; the letter case of "Close Up" counts.
TEST_P(ActiveElementFrameLoopClicks, ALeftClickFiresTheEventsOfTheCursorType)
{
    const SClickCase& c = GetParam();
    Click(c.x, 350);
    EXPECT_EQ(Events(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    CursorTypes, ActiveElementFrameLoopClicks,
    testing::Values(SClickCase{"Chest", 150, {"Chest OnUse", "Chest OnClickWithNoItem", "Chest OnClick"}},
                    SClickCase{"Shelf", 350, {"Shelf OnCloseUp", "Shelf OnClickWithNoItem", "Shelf OnClick"}},
                    SClickCase{"Parrot", 550, {"Parrot OnSpeech", "Parrot OnClickWithNoItem", "Parrot OnClick"}},
                    SClickCase{"Box", 750, {"Box OnUse", "Box OnClickWithNoItem", "Box OnClick"}}),
    [](const testing::TestParamInfo<SClickCase>& info) { return std::string(info.param.element); });

// A right click fires the widget's own events (its right-click trigger) but
// none of the element's events.
TEST_F(ActiveElementFrameLoop, ARightClickFiresOnlyTheWidgetsEvents)
{
    const auto marker = Tarvo::Test::FindNamedBelow<CHierarchyObject2D>(
        std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()), "Chest Right");
    ASSERT_NE(marker, nullptr);
    ASSERT_FALSE(marker->IsVisible());
    Click(150, 350, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(Events(), Strings{});
    // The same element answers a left click at once.
    Click(150, 350);
    EXPECT_EQ(Events(), (Strings{"Chest OnUse", "Chest OnClickWithNoItem", "Chest OnClick"}));
}

// Over an element the cursor layer 5 shows its cursor ("Custom Use Cursor"
// for a "Use" element, the type for the others) and the HUD its context
// text; leaving clears both.
TEST_F(ActiveElementFrameLoop, ThePointerShowsTheCursorAndTheContextTextOfTheElementUnderIt)
{
    const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(CursorLayer5(), "");

    MoveTo(150, 350);
    EXPECT_EQ(CursorLayer5(), "hand.png");
    EXPECT_TRUE(hud->IsCursorContextShown());

    MoveTo(150, 600);
    EXPECT_EQ(CursorLayer5(), "");
    EXPECT_FALSE(hud->IsCursorContextShown());

    // A speech element ignores the custom cursor.
    MoveTo(550, 350);
    EXPECT_EQ(CursorLayer5(), "Speech");
    EXPECT_TRUE(hud->IsCursorContextShown());

    // A close-up element has no context text: the label stays hidden.
    MoveTo(350, 350);
    EXPECT_EQ(CursorLayer5(), "Close Up");
    EXPECT_FALSE(hud->IsCursorContextShown());
    // Hovering fires none of the element's events.
    EXPECT_EQ(Events(), Strings{});
}
} // namespace
} // namespace Tarvo
