// A minigame piece dragged by the player in the game's own frame loop: a
// location whose plain minigame "Lock" holds the board "Board" (200 x 200 at
// 500, 300) and, above it, the piece "P" (40 x 40 at 100, 100, set to move
// with the drag as a minigame's code sets it); the mouse's button and moves are pushed as SDL events
// into a window whose records reach the piece through the real input path,
// one UpdateProject of 1/64 s per frame. Nothing sleeps.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "support/SceneXml.h"
#include "support/WindowedProject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PieceDragFrameLoopTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

std::string Guid(int n)
{
    return "4530:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string Rect(int x, int y, int width, int height)
{
    return XmlProperty("Transformation.Position", std::to_string(x) + ":" + std::to_string(y)) +
           XmlProperty("Width", std::to_string(width)) + XmlProperty("Height", std::to_string(height));
}

const std::string kRoom = []
{
    const std::string piece =
        XmlObject("P", "CMinigameObject", Guid(5), Rect(100, 100, 40, 40) + XmlProperty("Texture Name", "piece.png"));
    const std::string screen = XmlObject("Lock", "CBaseMinigame", Guid(4), Rect(0, 0, 1024, 768),
                                         XmlObject("Board", "CWidget", Guid(3), Rect(500, 300, 200, 200)) + piece);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
           XmlObject("Room", "CHierarchyRoot", Guid(1), "", XmlObject("Screen", "CBaseScene2D", Guid(2), "", screen)) +
           "</HIERARCHY>\n";
}();

struct SDragCase
{
    const char* name;
    bool defaultRenderGroup;
    int priorityWhileDragged;
};

class PieceDragFrameLoopTest : public WindowedProjectTest, public testing::WithParamInterface<SDragCase>
{
protected:
    void SetUp() override
    {
        // Known to the core's start, which takes in the declared classes.
        RegisterMinigameFrameworkClasses();
        RegisterMinigameObjectClasses();
        Write("Game/drag.kelmproject", OneRoomProject("drag", 4530));
        Write("Game/room.kelmmap", kRoom);
        StartWindowedProject("drag.kelmproject", "room", 1);
    }
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
    }
};

// The button goes down on the piece's middle, the pointer moves in ten steps
// to the board's (620, 420) and the button comes up there: the piece follows
// the pointer, lands with its corner where the pick point puts it (600, 400)
// and names the board below as its drop target; while carried it draws at
// the carried priority, or at the default render group's with that switch,
// and afterwards at its own again.
TEST_P(PieceDragFrameLoopTest, ARealDragCarriesThePieceOntoTheBoardBelow)
{
    const SDragCase& c = GetParam();
    const auto minigame = Find<CBaseMinigame>("Screen.Lock");
    const auto piece = Find<CMinigameObject>("Screen.Lock.P");
    const auto board = Find<IHierarchyObject>("Screen.Lock.Board");
    ASSERT_TRUE(minigame && piece && board);
    // As a minigame's own code sets its pieces up.
    piece->SetTapEnabled(false);
    piece->SetDragEnabled(true);
    piece->SetMoveWithDrag(true);
    piece->SetDragDefaultRenderGroup(c.defaultRenderGroup);
    minigame->LaunchGame();
    ASSERT_TRUE(minigame->IsActive());
    piece->SetDrawPriority(3);
    const int ownPriority = piece->GetDrawPriority();
    ASSERT_NE(ownPriority, c.priorityWhileDragged) << "the priority must visibly change";

    const vec2 from(120.0f, 120.0f);
    const vec2 to(620.0f, 420.0f);
    PushMove(int(from.x), int(from.y));
    Frames(1);
    PushButton(true, SDL_BUTTON_LEFT, int(from.x), int(from.y));
    Frames(1);
    bool carried = false;
    for (int step = 1; step <= 10; ++step)
    {
        const vec2 at(from.x + (to.x - from.x) * float(step) / 10.0f, from.y + (to.y - from.y) * float(step) / 10.0f);
        PushMove(int(at.x), int(at.y));
        Frames(1);
        if (step == 5)
        {
            carried = true;
            EXPECT_EQ(piece->GetDrawPriority(), c.priorityWhileDragged);
            EXPECT_EQ(piece->GetGlobalPosition(), at - vec2(20.0f, 20.0f)) << "the pick point follows the pointer";
        }
    }
    ASSERT_TRUE(carried);
    PushButton(false, SDL_BUTTON_LEFT, int(to.x), int(to.y));
    Frames(1);
    EXPECT_EQ(piece->GetGlobalPosition(), vec2(600.0f, 400.0f));
    EXPECT_EQ(piece->GetDropTarget(), board);
    EXPECT_EQ(piece->GetLastPointerPosition(), to);
    EXPECT_EQ(piece->GetDrawPriority(), ownPriority);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceDragFrameLoopTest,
                         testing::Values(SDragCase{"CarriedPriority", false, 13},
                                         SDragCase{"DefaultRenderGroup", true, 7}),
                         [](const testing::TestParamInfo<SDragCase>& info) { return std::string(info.param.name); });
} // namespace PieceDragFrameLoopTests
