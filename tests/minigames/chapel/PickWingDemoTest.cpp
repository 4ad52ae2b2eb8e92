// The demo's pick wing (demo/Game/pick_wing.kelmmap) in the rig: the chapel,
// the magic square and the jigsaw played by mouse as a new player plays them,
// whatever the shuffle gave, and each one skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/chapel/Chapel.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/jigsaw/Jigsaw.h"
#include "minigames/magic_square/MagicSquare.h"

#include <cmath>

#ifdef TARVO_DEMO_DIR
namespace PickWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kChapel = "Screen.Chapel";
const std::string kSquare = "Screen.Magic Square";
// The magic square's solution, cell by cell.
const std::vector<int32_t> kSquareSolution = {2, 7, 6, 9, 5, 1, 4, 3, 8};
const std::string kJigsaw = "Screen.Jigsaw";

class PickWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/pick_wing.kelmmap", 1); }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
    // A cell's centre on the screen.
    vec2 SquareCellPoint(unsigned cell) const
    {
        const auto square = Find<CMagicSquareMinigame>(kSquare);
        vec2 out;
        return square->LocalToGlobal(out, square->GetCellCenter(cell), true);
    }
    // The other cell that holds the tile the solution puts in the cell (9: none).
    unsigned SquareCellHoldingTileFor(unsigned cell) const
    {
        const auto square = Find<CMagicSquareMinigame>(kSquare);
        unsigned from = 0;
        while (from < 9 && (from == cell || square->GetCurrentState()[from] != kSquareSolution[cell]))
            ++from;
        return from;
    }
    void Launch(const std::string& plaque, const std::string& name)
    {
        Click(plaque);
        ASSERT_EQ(Count("trigger", "Minigame started " + name), 1) << testing::PrintToString(Journal());
    }
    std::string HeadPath(const std::shared_ptr<CHeadElement>& head) const
    {
        return kChapel + "." + head->GetOwner()->GetName();
    }
    // The head (other than the held one) standing on the place.
    std::shared_ptr<CHeadElement> HeadAt(const vec2& place) const
    {
        const auto chapel = Find<CChapelMinigame>(kChapel);
        for (const std::shared_ptr<CHeadElement>& head : chapel->GetHeads())
        {
            const vec2 d = head->GetPosition() - place;
            if (head != chapel->GetHeldHead() && d.x * d.x + d.y * d.y < 1.0f)
                return head;
        }
        return nullptr;
    }
};

TEST_F(PickWingDemoTest, TheChapelIsSolvedByExchangingHeadsOnceTheCarvedHeadIsSetIn)
{
    Launch("Screen.Chapel Plaque", "Chapel");
    ASSERT_FALSE(HasFatalFailure());
    const auto chapel = Find<CChapelMinigame>(kChapel);
    EXPECT_TRUE(Find<CMinigameObject>(kChapel + ".Head 4")->HasNoImage()) << "the fourth saint starts headless";
    Click("Screen.Carved Head");
    EXPECT_FALSE(Find<CMinigameObject>(kChapel + ".Head 4")->HasNoImage());
    for (int round = 0; round < 8 && !chapel->IsSolved(); ++round)
    {
        std::shared_ptr<CHeadElement> start;
        for (const std::shared_ptr<CHeadElement>& head : chapel->GetHeads())
            if (!head->IsInPlace())
                start = head;
        ASSERT_NE(start, nullptr);
        Click(HeadPath(start));
        ASSERT_EQ(chapel->GetHeldHead(), start);
        // Each held head goes onto its own place, taking up the head found there.
        for (int step = 0; step < 8 && chapel->GetHeldHead(); ++step)
        {
            const std::shared_ptr<CHeadElement> held = chapel->GetHeldHead();
            const std::shared_ptr<CHeadElement> there = HeadAt(held->GetSavedPosition());
            Click(HeadPath(there ? there : held));
            // The walk ends before the next press, so that no walking head lies over the next one.
            Seconds(0.35f);
        }
    }
    Frames(2);
    EXPECT_EQ(Finishes("Chapel"), 1);
}

TEST_F(PickWingDemoTest, TheMagicSquareIsSolvedByDraggingEveryTileToItsCell)
{
    Launch("Screen.Square Plaque", "Magic Square");
    ASSERT_FALSE(HasFatalFailure());
    const auto square = Find<CMagicSquareMinigame>(kSquare);
    for (unsigned cell = 0; cell < 9; ++cell)
    {
        if (square->GetCurrentState()[cell] == kSquareSolution[cell])
            continue;
        const unsigned from = SquareCellHoldingTileFor(cell);
        ASSERT_LT(from, 9u) << cell;
        DragAt(ScreenCentreOf(square->GetElementAt(from % 3, from / 3)), SquareCellPoint(cell) - SquareCellPoint(from), 6);
        Seconds(0.4f);
    }
    EXPECT_EQ(square->GetCurrentState(), kSquareSolution);
    Frames(2);
    EXPECT_EQ(Finishes("Magic Square"), 1);
    EXPECT_TRUE(Find<CHierarchyObject2D>("Screen.Lamps.Lamp 0.Lit")->IsVisible()) << "the lamps of right lines light";
}

// A quick hand drags from a cell the frame after the last drag let go,
// while the swap's pieces still fly: the piece flying to the cell is taken
// there, and the square is solved as at a slow pace (the press found nothing
// before the piece had landed, and the square stayed unsolved).
TEST_F(PickWingDemoTest, TheMagicSquareIsSolvedByDragsTakenWhileTheLastSwapStillFlies)
{
    Launch("Screen.Square Plaque", "Magic Square");
    ASSERT_FALSE(HasFatalFailure());
    const auto square = Find<CMagicSquareMinigame>(kSquare);
    int flying = 0;
    for (unsigned cell = 0; cell < 9; ++cell)
    {
        if (square->GetCurrentState()[cell] == kSquareSolution[cell])
            continue;
        const unsigned from = SquareCellHoldingTileFor(cell);
        ASSERT_LT(from, 9u) << cell;
        const auto piece = square->GetElementAt(from % 3, from / 3);
        ASSERT_NE(piece, nullptr) << from;
        flying += piece->IsFlying() ? 1 : 0;
        DragAt(SquareCellPoint(from), SquareCellPoint(cell) - SquareCellPoint(from), 6);
    }
    EXPECT_GE(flying, 1) << "a drag took a piece still flying";
    Seconds(0.4f);
    EXPECT_EQ(square->GetCurrentState(), kSquareSolution);
    Frames(2);
    EXPECT_EQ(Finishes("Magic Square"), 1);
}

TEST_F(PickWingDemoTest, TheJigsawIsSolvedByDraggingEachPieceHomeAndTurningItUpright)
{
    Launch("Screen.Jigsaw Plaque", "Jigsaw");
    ASSERT_FALSE(HasFatalFailure());
    const auto jigsaw = Find<CJigsawMinigame>(kJigsaw);
    for (const std::shared_ptr<CMinigameObject>& piece : jigsaw->GetBlocks())
    {
        const std::string path = kJigsaw + ".Pieces." + piece->GetName();
        Drag(path, jigsaw->GetHomePoint(piece) - piece->GetGlobalPosition(), 10);
        const int quarters = int(std::lround(piece->GetRotation() / CJigsawMinigame::kQuarterTurn)) % 4;
        for (int click = 0; click < (4 - quarters) % 4; ++click)
            Click(path);
        EXPECT_FALSE(piece->IsDragEnabled()) << piece->GetName() << " is laid home";
    }
    Frames(2);
    EXPECT_EQ(Finishes("Jigsaw"), 1);
}

// Laid home, the jigsaw's pieces make its picture inside its frame: each
// piece's drawn square lies within the frame, and a press on the middle of
// a piece laid out on the tray takes that piece.
TEST_F(PickWingDemoTest, TheJigsawsPiecesLaidHomeFillItsFrameAndAPressOnAPieceTakesIt)
{
    Launch("Screen.Jigsaw Plaque", "Jigsaw");
    ASSERT_FALSE(HasFatalFailure());
    const auto jigsaw = Find<CJigsawMinigame>(kJigsaw);
    const auto frame = Find<CHierarchyObject2D>(kJigsaw + ".Frame");
    ASSERT_NE(frame, nullptr);
    vec2 box[4];
    frame->GetGlobalCorners(box);
    ASSERT_FALSE(jigsaw->GetBlocks().empty());
    for (const std::shared_ptr<CMinigameObject>& piece : jigsaw->GetBlocks())
    {
        vec2 corners[4];
        piece->GetGlobalCorners(corners);
        const vec2 middle((corners[0].x + corners[3].x) * 0.5f, (corners[0].y + corners[3].y) * 0.5f);
        EXPECT_TRUE(piece->HitTest(middle.x, middle.y)) << piece->GetName() << " at " << middle.x << "," << middle.y;
        const vec2 offset = jigsaw->GetHomePoint(piece) - piece->GetGlobalPosition();
        for (const vec2& corner : corners)
        {
            const vec2 home = corner + offset;
            EXPECT_TRUE(home.x >= box[0].x - 0.5f && home.x <= box[3].x + 0.5f && home.y >= box[0].y - 0.5f &&
                        home.y <= box[3].y + 0.5f)
                << piece->GetName() << ": a corner laid home at " << home.x << "," << home.y << " lies outside the frame ("
                << box[0].x << "," << box[0].y << " to " << box[3].x << "," << box[3].y << ")";
        }
    }
}

TEST_F(PickWingDemoTest, EachPuzzleIsSkippable)
{
    for (const auto& [plaque, name] : {std::pair{"Screen.Chapel Plaque", "Chapel"},
                                       std::pair{"Screen.Square Plaque", "Magic Square"},
                                       std::pair{"Screen.Jigsaw Plaque", "Jigsaw"}})
    {
        Launch(plaque, name);
        ASSERT_FALSE(HasFatalFailure());
        Seconds(0.5f);
        Skip();
        Seconds(1.2f);
        EXPECT_EQ(Finishes(name), 1) << name;
    }
}
} // namespace PickWingDemoTests
#endif
