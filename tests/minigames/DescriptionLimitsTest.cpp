// The minigames' description texts past the sizes a board may take
// (minigames/core/DescriptionLimits.h, the relief's own side limit), those a
// puzzle reads as it sets up in play (the ball drop's board and the visit-once
// graph are read in the editor only): each is
// refused with an error naming the minigame and its property, the location
// plays on and the skip still ends the puzzle. Without the limits these texts
// grew boards of millions of cells (a 3 MB shape text ended the game with an
// allocation failure) or took seconds a move.
#include "minigames/support/LaunchedPuzzleRig.h"

#include "minigames/mahjong/MahjongMinigame.h"

namespace DescriptionLimitsTests
{
using namespace Tarvo::Test;

std::string Repeat(const std::string& text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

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
    EXPECT_GE(m_loadLog->Count(row.error), 1u) << testing::PrintToString(m_loadLog->Lines());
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
                  "Screen.Fit': its \"Board Desc\" (3000001 characters) is larger than a board may be"},
        SOversize{"ShapesFitBlock", "shapes_fit.kelmmap", "Fit", "CShapesFitMinigame", "Blocks Desc",
                  "XX|" + kShapeHang + "|X", "Screen.Fit': entry 2 of \"Blocks Desc\" (30001 characters)"},
        SOversize{"MazeWide", "maze.kelmmap", "Maze", "CMazeMinigame", "Board",
                  "1111\\n1c" + std::string(200, '0') + "f1\\n1111",
                  "Screen.Maze: its \"Board\" holds more than 128 rows or columns"},
        SOversize{"MazeTall", "maze.kelmmap", "Maze", "CMazeMinigame", "Board",
                  std::string(300, '1') + Repeat("\\n", 300) + "1c0f1",
                  "Screen.Maze: its \"Board\" holds more than 128 rows or columns"},
        SOversize{"SokobanBoard", "sokoban.kelmmap", "Sokoban", "CSokobanBoard", "Board Layout",
                  std::string(300, '#') + "\\n#" + std::string(298, ' ') + "#\\n" + std::string(300, '#'),
                  "Board: its \"Board Layout\" describes 298 columns, 1 rows"},
        SOversize{"SliderBoard", "slider.kelmmap", "Slider", "CSliderBoard", "Board Layout",
                  Repeat(std::string(200, 'X') + "\\n", 2) + std::string(200, 'X'),
                  "Board: its \"Board Layout\" describes 198 columns, 1 rows"},
        SOversize{"MagicSquareSize", "magic_square.kelmmap", "Square", "CMagicSquareMinigame", "Size", "100000",
                  "Screen.Square: its \"Size\" describes 100000 columns, 100000 rows"},
        SOversize{"ReliefPieces", "relief.kelmmap", "Relief", "CReliefMinigame", "Horizontal Pieces", "100000",
                  "has 100000 x 2 pieces, more than 128 in a row or a column"},
        SOversize{"RingsPartners", "rings.kelmmap", "Dial", "CRingsMinigame", "Partners description",
                  Repeat("1;2;0.5\\n", 8000), "Screen.Dial: its \"Partners description\" is 72000 characters long"}),
    [](const testing::TestParamInfo<SOversize>& info) { return std::string(info.param.name); });
// The mahjong board a hidden-object run hosts: a layer of 200 columns is
// refused, the run still launches the board and it holds no piece.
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
    EXPECT_GE(m_loadLog->Count("its \"Level description\" describes 200 columns, 1 rows and 1 layers"), 1u)
        << testing::PrintToString(m_loadLog->Lines());
    const auto board = Find<Tarvo::CMahjongMinigame>("Screen.Finds.Board");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->IsMinigameActive());
    EXPECT_EQ(board->GetLayerCount(), 0);
}
} // namespace DescriptionLimitsTests
