// A highlight in a running game: a small project written to a temporary
// folder (one location with a HUD, a button that logs its clicks and a
// highlight with a label) on a whole engine core with the null renderer;
// the clicks are SDL events pushed into a window whose records go through
// the real input source and the widgets input manager; one update of 1/64 s
// per frame. The button's and the highlight's events log through log
// actions, so the log tells what fired.
#include "game/highlights/HighLight.h"
#include "support/SceneXml.h"
#include "support/WindowedProject.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
constexpr const char* kHighlightLoopMarker = "event ";

const std::string kHighlightLoopProject = Test::OneRoomProject("pointing", 4700);

// The room: the button "Bell" at (100, 300) 200 x 100, the highlight
// "Pointer" (catching input as told) with its label "Note", and over them
// the HUD, where a shown highlight goes.
std::string Room(bool catchInput)
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4700:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4700:1:0:0:0:0:0:0:0:2:0">
      <OBJECT NAME="Bell" CLASSNAME="CPanel" GUID="4700:1:0:0:0:0:0:0:0:4:0">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">100:300</PROPERTY>
          <PROPERTY NAME="Width">200</PROPERTY>
          <PROPERTY NAME="Height">100</PROPERTY>
          <PROPERTY NAME="No Input">0</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="OnClick" CLASSNAME="CHierarchyObject" GUID="4700:1:0:0:0:0:0:0:0:5:0">
          <OBJECT NAME="Ring" CLASSNAME="CLogDebugInfoAction" GUID="4700:1:0:0:0:0:0:0:0:6:0">
            <SCHEMA><PROPERTY NAME="Log text">event Bell OnClick</PROPERTY></SCHEMA>
          </OBJECT>
        </OBJECT>
      </OBJECT>
      <OBJECT NAME="Pointer" CLASSNAME="CHighLight" GUID="4700:1:0:0:0:0:0:0:0:7:0">
        <SCHEMA>
          <PROPERTY NAME="Width">1024</PROPERTY>
          <PROPERTY NAME="Height">768</PROPERTY>
          <PROPERTY NAME="Target">4700:1:0:0:0:0:0:0:0:4:0</PROPERTY>
          <PROPERTY NAME="Label">4700:1:0:0:0:0:0:0:0:8:0</PROPERTY>
          <PROPERTY NAME="Show Speed">4</PROPERTY>
          <PROPERTY NAME="Fade time">0.25</PROPERTY>
          <PROPERTY NAME="Catch input">)") +
           (catchInput ? "1" : "0") + R"(</PROPERTY>
        </SCHEMA>
        <OBJECT NAME="Note" CLASSNAME="CLabel" GUID="4700:1:0:0:0:0:0:0:0:8:0">
          <SCHEMA>
            <PROPERTY NAME="Transformation.Position">300:100</PROPERTY>
            <PROPERTY NAME="Width">400</PROPERTY>
            <PROPERTY NAME="Height">40</PROPERTY>
            <PROPERTY NAME="Caption">Ring the bell</PROPERTY>
            <PROPERTY NAME="No Input">1</PROPERTY>
          </SCHEMA>
        </OBJECT>
        <OBJECT NAME="OnHLFinished" CLASSNAME="CHierarchyObject" GUID="4700:1:0:0:0:0:0:0:0:9:0">
          <OBJECT NAME="Done" CLASSNAME="CLogDebugInfoAction" GUID="4700:1:0:0:0:0:0:0:0:10:0">
            <SCHEMA><PROPERTY NAME="Log text">event Pointer OnHLFinished</PROPERTY></SCHEMA>
          </OBJECT>
        </OBJECT>
      </OBJECT>
      <OBJECT NAME="HUD" CLASSNAME="CHUD" GUID="4700:1:0:0:0:0:0:0:0:3:0">
        <SCHEMA>
          <PROPERTY NAME="Width">0</PROPERTY>
          <PROPERTY NAME="Height">0</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

class HighlightFrameLoop : public Tarvo::Test::WindowedProjectTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        Write("Game/pointing.kelmproject", kHighlightLoopProject);
        Write("Game/room.kelmmap", Room(GetParam()));
        StartWindowedProject("pointing.kelmproject", "", 2);
        m_highlight = Tarvo::Test::FindNamedBelow<CHighLight>(
            std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()), "Pointer");
        ASSERT_NE(m_highlight, nullptr);
        m_note = Tarvo::Test::FindNamedBelow<CLabel>(m_highlight, "Note");
        ASSERT_NE(m_note, nullptr);
    }
    Strings Events()
    {
        Strings events;
        for (const std::string& line : m_log->Lines())
            if (const size_t at = line.find(kHighlightLoopMarker); at != std::string::npos)
                events.push_back(line.substr(at + std::string(kHighlightLoopMarker).size()));
        m_log->Clear();
        return events;
    }

    std::shared_ptr<CHighLight> m_highlight;
    std::shared_ptr<CLabel> m_note;
};

// Catching input, the highlight takes the clicks over the button: the first
// completes the typing, the second closes it; only then does the button hear
// a click. Passing input on, the button hears the first click at once.
TEST_P(HighlightFrameLoop, ClicksGoToTheHighlightOrThroughItAsCatchInputSays)
{
    const bool catching = GetParam();
    m_highlight->Invoke();
    Frames(20); // faded in, typing: 4 letters a second
    ASSERT_TRUE(m_highlight->IsActive());
    ASSERT_NE(m_note->GetText(), "Ring the bell");

    Click(200, 350);
    if (catching)
    {
        EXPECT_EQ(Events(), Strings{});
        EXPECT_EQ(m_note->GetText(), "Ring the bell");
        Click(200, 350, SDL_BUTTON_RIGHT);
        EXPECT_TRUE(m_highlight->IsActive());
        EXPECT_FALSE(m_highlight->IsFadingOut());
        Click(200, 350);
        EXPECT_TRUE(m_highlight->IsFadingOut());
        Frames(20);
        EXPECT_EQ(Events(), Strings{"Pointer OnHLFinished"});
        Click(200, 350);
    }
    EXPECT_EQ(Events(), Strings{"Bell OnClick"});
    EXPECT_EQ(m_highlight->IsActive(), !catching);
}

INSTANTIATE_TEST_SUITE_P(CatchInput, HighlightFrameLoop, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "Catching" : "Passing"); });
} // namespace
} // namespace Tarvo
