// A piece that follows a mouse drag ends where the pointer's whole travel
// puts it, the way the gesture spends before it is recognized as a drag
// included: each board is launched by its row's first step, the piece is
// pressed off its middle and moved with the button held, and its screen
// place (or, for a strip, its scroll) has moved as far as the pointer.
#include "minigames/support/MinigameRig.h"

#include "minigames/match_scrollable/MatchScrollableParts.h"

#include <string>

Tarvo::Test::SMinigameRow LinkedSlidersRow();
Tarvo::Test::SMinigameRow MatchScrollablePartsRow();
Tarvo::Test::SMinigameRow BallDropRow();
Tarvo::Test::SMinigameRow UntangleRow();
Tarvo::Test::SMinigameRow MagicSquareRow();
Tarvo::Test::SMinigameRow SliderRow();

namespace DragFollowsPointerTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Where the piece stands, in screen pixels.
enum class EReading
{
    // The piece's own centre.
    Place,
    // A picture strip's scroll: up by as many pixels as its offset rose.
    Scroll,
};

struct SDraggedPiece
{
    const char* name;
    SMinigameRow (*board)();
    std::string piece;
    vec2 grab; // the press, from the piece's middle
    vec2 by;   // the pointer's travel
    vec2 moved;
    EReading reading = EReading::Place;
};

class DragFollowsPointerTest : public MinigameRig, public testing::WithParamInterface<SDraggedPiece>
{
protected:
    vec2 Where() const
    {
        const SDraggedPiece& c = GetParam();
        if (c.reading == EReading::Scroll)
        {
            const auto strip = Find<CScrollablePart>(c.piece);
            return strip ? vec2(0.0f, -float(strip->GetStartOffset())) : vec2(0.0f, 0.0f);
        }
        return ScreenCentre(c.piece);
    }
};

TEST_P(DragFollowsPointerTest, ADraggedPieceEndsWhereThePointersWholeTravelPutsIt)
{
    const SDraggedPiece& c = GetParam();
    BootAndLaunchRow(c.board());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Object(c.piece), nullptr) << c.piece;
    const vec2 before = Where();
    HoldAt(ScreenCentre(c.piece) + c.grab, c.by, 12);
    const vec2 moved = Where() - before;
    EXPECT_NEAR(moved.x, c.moved.x, 0.5f) << c.piece;
    EXPECT_NEAR(moved.y, c.moved.y, 0.5f) << c.piece;
    LetGo();
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DragFollowsPointerTest,
    testing::Values(
        SDraggedPiece{
            "LinkedSliderKnob", LinkedSlidersRow, "Screen.Lock.A", {6.0f, 10.0f}, {0.0f, 40.0f}, {0.0f, 40.0f}},
        SDraggedPiece{"PictureStrip",
                      MatchScrollablePartsRow,
                      "Screen.Totem.A",
                      {0.0f, -30.0f},
                      {0.0f, -24.0f},
                      {0.0f, -24.0f},
                      EReading::Scroll},
        SDraggedPiece{
            "BallDropRow", BallDropRow, "Screen.Board.Rows.Row2", {5.0f, 0.0f}, {-30.0f, 0.0f}, {-30.0f, 0.0f}},
        SDraggedPiece{"UntangleKnot", UntangleRow, "Screen.Knots.K2", {3.0f, -2.0f}, {-40.0f, 25.0f}, {-40.0f, 25.0f}},
        SDraggedPiece{
            "SliderStone", SliderRow, "Screen.Slider.Board.Stone", {4.0f, 4.0f}, {30.0f, 0.0f}, {30.0f, 0.0f}},
        SDraggedPiece{
            "MagicSquareElement", MagicSquareRow, "Screen.Square.P1", {-5.0f, 6.0f}, {28.0f, -22.0f}, {28.0f, -22.0f}}),
    [](const testing::TestParamInfo<SDraggedPiece>& info) { return std::string(info.param.name); });
} // namespace DragFollowsPointerTests
