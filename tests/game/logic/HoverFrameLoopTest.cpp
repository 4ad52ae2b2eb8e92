// The hover highlight in the game's own frame loop: a game folder written
// into a temporary directory (one location holding highlight settings and a
// passive window), pointer moves pushed as SDL events into a window whose
// records go through the real input source, the input state and the widgets
// input manager to the project, one UpdateProject of 1/64 s per frame.
// Nothing sleeps.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "game/logic/ObjectHighlightSettings.h"
#include "game/logic/PassiveElement.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "platform/win32/Window.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "support/ProjectTree.h"
#include "support/SceneXml.h"
#include "support/TempDir.h"
#include "support/WindowedProject.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Tarvo
{
namespace
{

const std::string kHoverFrameLoopProject = Test::OneRoomProject("hover", 4510);

// The window covers the middle of the screen; the highlight fades in over
// 0.25 s at half intensity and out over 0.5 s.
const char* const kHoverFrameLoopRoom = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4510:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Highlights" CLASSNAME="CObjectHighlightSettings" GUID="4510:1:0:0:0:0:0:0:0:2:0">
      <SCHEMA>
        <PROPERTY NAME="PasiveElement.Enabled">1</PROPERTY>
        <PROPERTY NAME="PasiveElement.Intensity">0.5</PROPERTY>
        <PROPERTY NAME="PasiveElement.FadeIn Time">0.25</PROPERTY>
        <PROPERTY NAME="PasiveElement.FadeOut Time">0.5</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4510:1:0:0:0:0:0:0:0:3:0">
      <OBJECT NAME="Window" CLASSNAME="CPassiveElement" GUID="4510:1:0:0:0:0:0:0:0:4:0">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">256:192</PROPERTY>
          <PROPERTY NAME="Width">512</PROPERTY>
          <PROPERTY NAME="Height">384</PROPERTY>
          <PROPERTY NAME="Texture Name">window.png</PROPERTY>
          <PROPERTY NAME="Close up cursor">1</PROPERTY>
          <PROPERTY NAME="No Input">0</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

class HoverFrameLoopTest : public Tarvo::Test::WindowedProjectTest
{
protected:
    void SetUp() override
    {
        Write("Game/hover.kelmproject", kHoverFrameLoopProject);
        Write("Game/room.kelmmap", kHoverFrameLoopRoom);
        StartWindowedProject("hover.kelmproject", "room", 1);
    }

    // The pointer moves there in this frame.
    void MoveTo(int x, int y)
    {
        PushMove(x, y);
        Frames(1);
    }
    std::shared_ptr<CPassiveElement> Window() const
    {
        return std::dynamic_pointer_cast<CPassiveElement>(m_scene->FindObjectByPath("Screen.Window"));
    }
    std::string CursorLayer4() const
    {
        IKelm* const kelm = CKelm::Kelm();
        const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
        return cursor ? cursor->GetLayerCursor(CPassiveElement::kCursorLayer).name : "<no cursor>";
    }
};

// The pointer enters the window: layer 4 shows "Close Up" and the highlight
// appears; its alpha is 0.25 after 8 frames (the frame of the move is the
// first); the pointer leaves: the cursor clears and the alpha falls from
// there, 0.125 after 8 more frames.
TEST_F(HoverFrameLoopTest, ThePointerFadesTheWindowsHighlightInAndOut)
{
    const std::shared_ptr<CPassiveElement> window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(CObjectHighlightSettings::GetInstance(), nullptr);
    MoveTo(10, 10);
    EXPECT_EQ(window->GetHighlight().image, nullptr);

    MoveTo(512, 384);
    EXPECT_EQ(CursorLayer4(), "Close Up");
    const std::shared_ptr<IGfxImage2D> image = window->GetHighlight().image;
    ASSERT_NE(image, nullptr);
    Frames(7);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.25f);

    MoveTo(10, 10);
    EXPECT_EQ(CursorLayer4(), "");
    Frames(7);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.125f);
    Frames(16);
    EXPECT_EQ(image->GetColor().a, 0.0f);
}
} // namespace
} // namespace Tarvo
