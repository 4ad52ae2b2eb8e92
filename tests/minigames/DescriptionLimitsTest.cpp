// The minigames' description texts past the sizes a board may take
// (minigames/core/DescriptionLimits.h, the relief's own side limit), those a
// puzzle reads as it sets up in play (the ball drop's board and the visit-once
// graph are read in the editor only): each is
// refused with an error naming the minigame and its property, the location
// plays on and the skip still ends the puzzle. Without the limits these texts
// grew boards of millions of cells (a 3 MB shape text ended the game with an
// allocation failure) or took seconds a move.
#include "minigames/support/LaunchedPuzzleRig.h"

#include "minigames/core/DescriptionLimits.h"
#include "minigames/intersecting_circles/IntersectingCircles.h"
#include "minigames/jumping_blocks/JumpingBlocks.h"
#include "minigames/line_shift/Mosaic.h"
#include "minigames/mahjong/MahjongMinigame.h"

#include <cmath>
#include <functional>
#include <limits>

namespace DescriptionLimitsTests
{
using namespace Tarvo::Test;

struct SOversize
{
    const char* name;
    std::string scene;
    std::string minigame; // the launched minigame's name
    std::string className;
    std::string property;
    std::string value;
    std::string error;
};

void PrintTo(const SOversize& row, std::ostream* out)
{
    *out << row.name;
}

class DescriptionLimitsTest : public LaunchedPuzzleRig, public testing::WithParamInterface<SOversize>
{
};

TEST_P(DescriptionLimitsTest, IsRefusedWithALineAndThePuzzleGoesOn)
{
    const SOversize& row = GetParam();
    EditFixture([&row](std::string& text)
                { EXPECT_GE(SetFixtureProperty(text, row.className, row.property, row.value), 1); });
    BootAndLaunch(row.scene, row.minigame);
    ASSERT_FALSE(HasFatalFailure());
    Frames(4);
    EXPECT_EQ(m_loadLog->Count(row.error), 1u) << testing::PrintToString(m_loadLog->Lines());
    Skip();
    Seconds(2.0f);
    EXPECT_EQ(Count("trigger", "Minigame finished " + row.minigame), 1) << testing::PrintToString(Journal());
}

const std::string kShapeHang = std::string(10000, 'X') + Repeat("\\n", 10000) + "X";
const std::string kShape3MB = std::string(1000000, 'X') + Repeat("\\n", 1000000) + "X";

INSTANTIATE_TEST_SUITE_P(
    Texts, DescriptionLimitsTest,
    testing::Values(
        SOversize{"ShapesFitBoardThatHung", "shapes_fit.kelmmap", "Fit", "CShapesFitMinigame", "Board Desc",
                  kShapeHang, "Screen.Fit': its \"Board Desc\" (30001 characters) is larger than a board may be"},
        SOversize{"ShapesFitBoardOf3MB", "shapes_fit.kelmmap", "Fit", "CShapesFitMinigame", "Board Desc", kShape3MB,
                  "Screen.Fit: its \"Board Desc\" is 3000001 characters long, more than the 65536 a description may "
                  "hold"},
        SOversize{"ShapesFitBlockOf3MB", "shapes_fit.kelmmap", "Fit", "CShapesFitMinigame", "Blocks Desc",
                  "XX|" + kShape3MB + "|X",
                  "Screen.Fit': entry 2 of \"Blocks Desc\" is 3000001 characters long, more than the 65536 a "
                  "description may hold"},
        SOversize{"ShapesFitBlock", "shapes_fit.kelmmap", "Fit", "CShapesFitMinigame", "Blocks Desc",
                  "XX|" + kShapeHang + "|X", "Screen.Fit': entry 2 of \"Blocks Desc\" (30001 characters)"},
        SOversize{"MazeWide", "maze.kelmmap", "Maze", "CMazeMinigame", "Board",
                  "1111\\n1c" + std::string(200, '0') + "f1\\n1111",
                  "Screen.Maze: its \"Board\" holds more than 128 rows or columns"},
        SOversize{"MazeTall", "maze.kelmmap", "Maze", "CMazeMinigame", "Board",
                  std::string(300, '1') + Repeat("\\n", 300) + "1c0f1",
                  "Screen.Maze: its \"Board\" holds more than 128 rows or columns"},
        // Rows each within the sides, but more blocks in all than a board holds.
        SOversize{"MazeRagged", "maze.kelmmap", "Maze", "CMazeMinigame", "Board",
                  Repeat(std::string(128, '1') + "\\n", 16) + "1c" + std::string(97, '0') + "f",
                  "Screen.Maze: its \"Board\" holds more than 128 rows or columns or 2048 blocks in all"},
        SOversize{"SokobanBoard", "sokoban.kelmmap", "Sokoban", "CSokobanBoard", "Board Layout",
                  std::string(300, '#') + "\\n#" + std::string(298, ' ') + "#\\n" + std::string(300, '#'),
                  "Board: its \"Board Layout\" describes 298 columns, 1 rows"},
        SOversize{"SliderBoard", "slider.kelmmap", "Slider", "CSliderBoard", "Board Layout",
                  Repeat(std::string(200, 'X') + "\\n", 2) + std::string(200, 'X'),
                  "Board: its \"Board Layout\" describes 198 columns, 1 rows"},
        SOversize{"MagicSquareSize", "magic_square.kelmmap", "Square", "CMagicSquareMinigame", "Size", "100000",
                  "Screen.Square: its \"Size\" describes 100000 columns, 100000 rows"},
        SOversize{"ReliefPieces", "relief.kelmmap", "Relief", "CReliefMinigame", "Horizontal Pieces", "100000",
                  "Relief 'puzzle.Screen.Relief' has 100000 x 2 pieces, more than 128 in a row or a column"},
        SOversize{"RingsPartners", "rings.kelmmap", "Dial", "CRingsMinigame", "Partners description",
                  Repeat("1;2;0.5\\n", 8000), "Screen.Dial: its \"Partners description\" is 72000 characters long"}),
    [](const testing::TestParamInfo<SOversize>& info) { return std::string(info.param.name); });

// Shuffle steps past the steps a frame may take (4294967295 held the game
// for 86 to 141 s before its first frame, with nothing in the log): the
// error names the minigame and its property, the shuffle takes the limit's
// steps and the location plays on.
INSTANTIATE_TEST_SUITE_P(
    Steps, DescriptionLimitsTest,
    testing::Values(
        SOversize{"SwapSimilarShuffle", "swap_similar.kelmmap", "Similar", "CSwapSimilarMinigame", "Shuffle steps",
                  "2147483647",
                  "Screen.Similar: its \"Shuffle steps\" is 2147483647, more than the 65536 steps it may take at "
                  "once; it takes 65536"},
        SOversize{"SwapNeighboursShuffle", "swap_neighbours.kelmmap", "Neighbours", "CSwapNeighboursMinigame",
                  "Number of shuffle steps", "2147483647",
                  "Screen.Neighbours: its \"Number of shuffle steps\" is 2147483647, more than the 65536 steps"},
        SOversize{"MagicSquareShuffle", "magic_square.kelmmap", "Square", "CMagicSquareMinigame", "Shuffle Steps",
                  "4294967295",
                  "Screen.Square: its \"Shuffle Steps\" is 2147483647, more than the 65536 steps"}),
    [](const testing::TestParamInfo<SOversize>& info) { return std::string(info.param.name); });

// Counts and sizes set as numbers past the same limits, each with the size
// that ended the game (2147483647 columns: an allocation failure at the
// start) or froze it (65,535 to 100,000 pieces or cells: seconds a frame, and
// an exit save refused for too many children): the error names the object and
// its property, and the board holds nothing of the class it would make.
class ContentCountLimitsTest;

struct SOversizeCount
{
    SOversize row;
    // What the board made once it is set up: nothing.
    std::function<size_t(const ContentCountLimitsTest&)> made;
    std::string plaque = "Screen.Plaque"; // launches the minigame
};

void PrintTo(const SOversizeCount& row, std::ostream* out)
{
    *out << row.row.name;
}

class ContentCountLimitsTest : public LaunchedPuzzleRig, public testing::WithParamInterface<SOversizeCount>
{
public:
    size_t CountOfClass(const std::string& className) const
    {
        const std::shared_ptr<Tarvo::IHierarchyObject> root = Object("Screen");
        const std::shared_ptr<Tarvo::IHierarchy> scene = root ? root->GetHierarchy() : nullptr;
        std::vector<std::shared_ptr<Tarvo::IHierarchyObject>> objects;
        if (scene)
            scene->GetAllObjects(objects);
        size_t count = 0;
        for (const std::shared_ptr<Tarvo::IHierarchyObject>& object : objects)
            if (const auto rtti = std::dynamic_pointer_cast<Tarvo::CHierarchyObject>(object))
                count += rtti->GetClassName() == className ? 1 : 0;
        return count;
    }
};

TEST_P(ContentCountLimitsTest, IsRefusedWithALineAndTheBoardIsEmpty)
{
    const SOversize& row = GetParam().row;
    EditFixture([&row](std::string& text)
                { EXPECT_GE(SetFixtureProperty(text, row.className, row.property, row.value), 1); });
    Boot(row.scene, 1);
    ASSERT_FALSE(HasFatalFailure());
    Click(GetParam().plaque);
    ASSERT_EQ(Count("trigger", "Minigame started " + row.minigame), 1) << testing::PrintToString(Journal());
    Frames(4);
    EXPECT_EQ(m_loadLog->Count(row.error), 1u) << testing::PrintToString(m_loadLog->Lines());
    EXPECT_EQ(GetParam().made(*this), 0u) << testing::PrintToString(Drawn("Screen"));
    Skip();
    Seconds(2.0f);
    EXPECT_EQ(Count("trigger", "Minigame finished " + row.minigame), 1) << testing::PrintToString(Journal());
}

size_t PortalPieces(const ContentCountLimitsTest& test);
size_t MosaicPieces(const ContentCountLimitsTest& test);
size_t FloorElements(const ContentCountLimitsTest& test);
size_t FloorFields(const ContentCountLimitsTest& test);
size_t RingPieces(const ContentCountLimitsTest& test);
size_t CatchPreyBlocks(const ContentCountLimitsTest& test);
size_t JumpingBoardCells(const ContentCountLimitsTest& test);

INSTANTIATE_TEST_SUITE_P(
    Sizes, ContentCountLimitsTest,
    testing::Values(
        SOversizeCount{{"PortalColumnsThatEndedTheGame", "portal.kelmmap", "Wall", "CPortalMinigame",
                        "Horizontal Pieces", "2147483647",
                        "Screen.Wall: its \"Horizontal Pieces\" 2147483647 and \"Vertical Pieces\" 3 make a board "
                        "larger than a board may be"},
                       &PortalPieces},
        SOversizeCount{{"PortalRowsThatFroze", "portal.kelmmap", "Wall", "CPortalMinigame", "Vertical Pieces", "65535",
                        "Screen.Wall: its \"Horizontal Pieces\" 4 and \"Vertical Pieces\" 65535 make a board"},
                       &PortalPieces},
        SOversizeCount{{"MosaicPiecesInRow", "mosaic.kelmmap", "Mosaic", "CSwitchableMosaicMinigame", "Pieces in row",
                        "100000",
                        "Screen.Mosaic: its \"Pieces in row\" 100000 and \"Pieces in column\" 9 make a board"},
                       &MosaicPieces},
        SOversizeCount{{"MosaicFirstActiveCellFarOff", "mosaic.kelmmap", "Mosaic", "CSwitchableMosaicMinigame",
                        "First active cell", "3:1e+10",
                        "Screen.Mosaic: its \"First active cell\" 3:1e+10 lies more than 128 cells off the board"},
                       &MosaicPieces},
        SOversizeCount{{"MosaicRowsBelowZero", "mosaic.kelmmap", "Mosaic", "CSwitchableMosaicMinigame", "Rows",
                        "-2147483648",
                        "Screen.Mosaic: its \"Columns\" 3 and \"Rows\" -2147483648 make no board (a side below 0)"},
                       &MosaicPieces},
        SOversizeCount{{"PlaceAndToggleTray", "place_and_toggle.kelmmap", "Floor",
                        "CPlaceAndToggleMinigameElContainer", "Rows", "100000",
                        "Tray: its \"Columns\" 3 and \"Rows\" 100000 make a board larger than a board may be"},
                       &FloorElements},
        SOversizeCount{{"PlaceAndToggleBoard", "place_and_toggle.kelmmap", "Floor", "CPlaceAndToggleMinigame",
                        "Board Size", "100000:100000",
                        "Floor: its \"Board Size\" 100000:100000 makes a board larger than a board may be"},
                       &FloorFields},
        SOversizeCount{{"CrossingRingPieces", "circles.kelmmap", "Circles", "CCirclesMinigameElement",
                        "Number of pieces", "100000",
                        "RingA: its \"Number of pieces\" is 100000, more than the 128 it may make; it makes none"},
                       &RingPieces},
        SOversizeCount{{"CatchPreyBoard", "catch_prey.kelmmap", "Prey", "CCatchPreyMinigame", "Board Width",
                        "100000",
                        "Screen.Prey: its \"Board Width\" 100000 and \"Board Height\" 5 make a board larger than a "
                        "board may be"},
                       &CatchPreyBlocks},
        SOversizeCount{{"JumpingBlocksBoard", "jumping_blocks.kelmmap", "Frogs", "CJumpingBlocksBoard", "Board Size",
                        "2147483647:1",
                        "Screen.Frogs.Board: its \"Board Size\" 2147483647:1 makes a board larger than a board may be"},
                       &JumpingBoardCells,
                       "Screen.Plaque Frogs"}),
    [](const testing::TestParamInfo<SOversizeCount>& info) { return std::string(info.param.row.name); });

size_t PortalPieces(const ContentCountLimitsTest& test)
{
    return test.CountOfClass("CPortalPiece");
}
size_t MosaicPieces(const ContentCountLimitsTest& test)
{
    // The six hidden ghosts the board keeps for its moves are not its pieces.
    const auto mosaic = test.Find<Tarvo::CSwitchableMosaicMinigame>("Screen.Mosaic");
    return mosaic ? mosaic->GetPieces().size() : 1;
}
size_t FloorElements(const ContentCountLimitsTest& test)
{
    return test.CountOfClass("CPlaceAndToggleMinigameElement");
}
size_t FloorFields(const ContentCountLimitsTest& test)
{
    // The fields show "on.png" or "off.png"; the tray and its elements "tile.png".
    size_t fields = 0;
    for (const std::string& drawn : test.Drawn("Screen.Floor"))
        fields += drawn.find("'on.png'") != std::string::npos || drawn.find("'off.png'") != std::string::npos;
    return fields;
}
size_t CatchPreyBlocks(const ContentCountLimitsTest& test)
{
    return test.CountOfClass("CCatchPreyBlock");
}
size_t JumpingBoardCells(const ContentCountLimitsTest& test)
{
    const auto board = test.Find<Tarvo::CJumpingBlocksBoard>("Screen.Frogs.Board");
    return board ? size_t(board->GetColumns()) * size_t(board->GetRows()) : 1;
}
size_t RingPieces(const ContentCountLimitsTest& test)
{
    const auto ring = test.Find<Tarvo::CCirclesMinigameElement>("Screen.Circles.RingA");
    return ring ? ring->GetPieceTypes().size() + ring->GetNumberOfPieces() : 1;
}

// The mahjong board a hidden-object run hosts: a layer of 200 columns is
// refused with one line (the load and the deal both measure it), the run
// still launches the board and it holds no piece.
class MahjongLimitsTest : public LaunchedPuzzleRig
{
};

TEST_F(MahjongLimitsTest, AnOversizeLayoutIsRefusedWithALine)
{
    EditFixture([](std::string& text)
                { EXPECT_EQ(SetFixtureProperty(text, "CMahjongMinigame", "Level description", std::string(200, 'X')), 1); });
    Boot("mahjong_stack.kelmmap", 5);
    ASSERT_FALSE(HasFatalFailure());
    Frames(2);
    EXPECT_EQ(m_loadLog->Count("its \"Level description\" describes 200 columns, 1 rows and 1 layers"), 1u)
        << testing::PrintToString(m_loadLog->Lines());
    const auto board = Find<Tarvo::CMahjongMinigame>("Screen.Finds.Board");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->IsMinigameActive());
    EXPECT_EQ(board->GetLayerCount(), 0);
}

// An angle of countless turns keeps only its part of a turn (2^30 degrees is
// 2,982,616 turns and 64 degrees), so the loops that wrap it take a few steps;
// one within 64 turns is kept as it is, bit for bit, and one that is no
// finite number is 0.
struct STurnsCase
{
    float angle;
    float turn;
    float reduced;
};

TEST(ReduceTurnsTest, KeepsThePartOfATurnOfAnAngleOfCountlessTurns)
{
    const float inf = std::numeric_limits<float>::infinity();
    const STurnsCase cases[] = {
        {1073741824.0f, 360.0f, 64.0f},   {-1073741824.0f, 360.0f, -64.0f}, {10.0f, 360.0f, 10.0f},
        {-23039.5f, 360.0f, -23039.5f},   {23040.5f, 360.0f, 0.5f},         {0.1f, 6.2831855f, 0.1f},
        {std::nanf(""), 6.2831855f, 0.0f}, {inf, 6.2831855f, 0.0f},         {-inf, 360.0f, 0.0f},
        {1e30f, 0.0f, 1e30f},
    };
    for (const STurnsCase& row : cases)
        EXPECT_EQ(Tarvo::ReduceTurns(row.angle, row.turn), row.reduced) << row.angle << " in turns of " << row.turn;
    for (const float angle : {1e30f, -1e30f, 3e8f, std::numeric_limits<float>::max()})
    {
        const float reduced = Tarvo::ReduceTurns(angle, 6.2831855f);
        EXPECT_LT(std::fabs(reduced), 6.2831855f) << angle;
    }
}
} // namespace DescriptionLimitsTests
