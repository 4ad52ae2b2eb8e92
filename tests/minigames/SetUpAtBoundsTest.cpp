// Boards set up at the sizes a board may take (minigames/core/DescriptionLimits.h:
// 2,048 cells, here a board of 64 x 32 or a square of 45 x 45; the crossing
// ring's 128 pieces, the relief's own limit; the swap boards' tiles, which are
// scene objects the set-up walks, made up to 64 x 32): each fixture given its largest board loads and
// starts its puzzle without refusing the board, and the processor time of
// the load and of the start with its first frames is written to the test's
// record ("load_ms", "start_ms"). A board's set-up runs as its location loads
// or its puzzle starts, so on the optimised build each takes less than a
// frame's budget (33 ms); the bound checked here is far above that, for the
// sanitizer build on a loaded machine, and catches a set-up whose work grows
// with the square of the cells (one filed every cell again after each it
// made: 3 s at 16,384 cells on the optimised build).
#include "minigames/support/LaunchedPuzzleRig.h"

#include "minigames/core/DescriptionLimits.h"
#include "reflection/Property.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <tuple>

namespace SetUpAtBoundsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// The largest board of twice as many columns as rows the cell limit takes,
// and the largest square (for the boards that are square).
constexpr int kColumns = 64;
constexpr int kRows = 32;
static_assert(size_t(kColumns * kRows) == Tarvo::kMaxBoardCells && size_t(kColumns) <= Tarvo::kMaxBoardSide);
constexpr int kSquareSide = 45;
static_assert(size_t(kSquareSide * kSquareSide) <= Tarvo::kMaxBoardCells &&
              size_t((kSquareSide + 1) * (kSquareSide + 1)) > Tarvo::kMaxBoardCells);

// Rows of a text grid, joined by the fixture's escaped line break.
std::string Grid(const std::string& first, const std::string& middle, const std::string& last, int rows)
{
    return first + "\\n" + Repeat(middle + "\\n", size_t(rows - 2)) + last;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct SAtBound
{
    using Properties = std::vector<std::tuple<std::string, std::string, std::string>>;

    SAtBound(const char* name_, std::string scene_, std::string minigame_, Properties properties_,
             std::function<void(std::string&)> addObjects_ = nullptr, const char* plaque_ = "Screen.Plaque",
             const char* typedObject_ = nullptr, std::string typedDescription_ = {})
        : name(name_), scene(std::move(scene_)), minigame(std::move(minigame_)), properties(std::move(properties_)),
          addObjects(std::move(addObjects_)), plaque(plaque_), typedObject(typedObject_),
          typedDescription(std::move(typedDescription_))
    {
    }

    const char* name;
    std::string scene;
    std::string minigame;
    // Class, property, value: the board at its bound.
    Properties properties;
    // Objects the board walks as it sets up (its tiles), added to the text.
    std::function<void(std::string&)> addObjects;
    // The object whose click launches the board; none when the board starts
    // with its location (a hidden-object run launches it), its start's time
    // then within the load's.
    const char* plaque;
    // A board that makes its pieces when its description is typed (in the
    // editor: a location then loads the pieces it saved): the object and the
    // text typed into its description after the location loads, the time of
    // the typing taken as the load's.
    const char* typedObject;
    std::string typedDescription;
};

void PrintTo(const SAtBound& row, std::ostream* out)
{
    *out << row.name;
}

// Far above a frame: a set-up that is linear in the cells takes a few
// hundred milliseconds here in the sanitizer build.
constexpr double kBoundSeconds = 8.0;

class SetUpAtBoundsTest : public LaunchedPuzzleRig, public testing::WithParamInterface<SAtBound>
{
};

TEST_P(SetUpAtBoundsTest, LoadsAndStartsWithinTheBound)
{
    const SAtBound& row = GetParam();
    EditFixture(
        [&row](std::string& text)
        {
            for (const auto& [className, property, value] : row.properties)
                EXPECT_GE(SetFixtureProperty(text, className, property, value), 1) << className << " " << property;
            if (row.addObjects)
                row.addObjects(text);
        });
    const double loadStart = ThreadSeconds();
    Boot(row.scene, 1);
    ASSERT_FALSE(HasFatalFailure());
    if (row.typedObject)
    {
        const auto board = Find<CHierarchyObject>(row.typedObject);
        ASSERT_NE(board, nullptr) << row.typedObject;
        const std::shared_ptr<IProperty> property = board->FindProperty("Board description", "");
        ASSERT_NE(property, nullptr);
        ASSERT_TRUE(property->SetValue(row.typedDescription));
    }
    const double loaded = ThreadSeconds();
    if (row.plaque)
        Click(row.plaque);
    Frames(2);
    const double started = ThreadSeconds();
    EXPECT_EQ(Count("trigger", "Minigame started " + row.minigame), 1) << testing::PrintToString(Journal());
    for (const char* refusal : {"larger than a board may be", "more than the", "rows or columns", "describes", "Failed to parse",
                               "Unknown character", "incorrect"})
        EXPECT_EQ(m_loadLog->Count(refusal), 0u) << "the board was refused: "
                                                << testing::PrintToString(m_loadLog->Lines());
    const double loadMs = (loaded - loadStart) * 1000.0;
    const double startMs = (started - loaded) * 1000.0;
    RecordProperty("load_ms", std::to_string(int(loadMs)));
    RecordProperty("start_ms", std::to_string(int(startMs)));
    std::printf("set-up at bound: %-24s load %8.1f ms, start %8.1f ms\n", row.name, loadMs, startMs);
    EXPECT_LT(loadMs / 1000.0, kBoundSeconds);
    EXPECT_LT(startMs / 1000.0, kBoundSeconds);
}

// The fixture's text with the board's tiles made up to a square board at the limit:
// copies of its first tile "T0" with their own names and identifiers, put
// before it.
std::function<void(std::string&)> TilesAtBound(const std::string& guidPrefix)
{
    return [guidPrefix](std::string& text)
    {
        const size_t first = text.find("<OBJECT NAME=\"T0\"");
        ASSERT_NE(first, std::string::npos);
        const size_t end = text.find("</OBJECT>", first) + std::string("</OBJECT>").size();
        const std::string tile = text.substr(first, end - first);
        const size_t guid = tile.find("GUID=\"");
        const size_t guidEnd = tile.find('"', guid + 6);
        std::string tiles;
        for (int k = 0; k < kColumns * kRows - 9; ++k)
            tiles += "<OBJECT NAME=\"B" + std::to_string(k) + "\"" + tile.substr(17, guid - 17) + "GUID=\"" +
                     guidPrefix + std::to_string(k) + ":0\"" + tile.substr(guidEnd + 1) + "\n";
        text.insert(first, tiles);
    };
}

// An open yard of kColumns x kRows cells inside its walls.
std::string YardAtBound()
{
    const std::string wall(size_t(kColumns + 2), '#');
    return wall + "\\n" + Repeat("#" + std::string(size_t(kColumns), ' ') + "#\\n", size_t(kRows)) + wall;
}

// A maze of kColumns x kRows cells, walls round an open floor, the start in
// the top left corner and the finish in the bottom right one.
std::string MazeAtBound()
{
    const std::string wall(size_t(kColumns), '1');
    const std::string open = "1" + std::string(size_t(kColumns - 2), '0') + "1";
    return wall + "\\n1c" + std::string(size_t(kColumns - 3), '0') + "1\\n" + Repeat(open + "\\n", size_t(kRows - 4)) +
           "1" + std::string(size_t(kColumns - 3), '0') + "f1\\n" + wall;
}

const std::string kColumnsText = std::to_string(kColumns);
const std::string kRowsText = std::to_string(kRows);
const std::string kBoardText = kColumnsText + ":" + kRowsText;

INSTANTIATE_TEST_SUITE_P(
    Boards, SetUpAtBoundsTest,
    testing::Values(
        SAtBound{"Portal",
                 "portal.kelmmap",
                 "Wall",
                 {{"CPortalMinigame", "Horizontal Pieces", kColumnsText}, {"CPortalMinigame", "Vertical Pieces", kRowsText}}},
        SAtBound{"Mosaic",
                 "mosaic.kelmmap",
                 "Mosaic",
                 {{"CSwitchableMosaicMinigame", "Pieces in row", kColumnsText},
                  {"CSwitchableMosaicMinigame", "Pieces in column", kRowsText}}},
        SAtBound{"PlaceAndToggleTray",
                 "place_and_toggle.kelmmap",
                 "Floor",
                 {{"CPlaceAndToggleMinigameElContainer", "Columns", kColumnsText},
                  {"CPlaceAndToggleMinigameElContainer", "Rows", kRowsText}}},
        SAtBound{"PlaceAndToggleBoard",
                 "place_and_toggle.kelmmap",
                 "Floor",
                 {{"CPlaceAndToggleMinigame", "Board Size", kBoardText}}},
        SAtBound{"CrossingRings",
                 "circles.kelmmap",
                 "Circles",
                 {{"CCirclesMinigameElement", "Number of pieces", "128"}}},
        SAtBound{"CatchPrey",
                 "catch_prey.kelmmap",
                 "Prey",
                 {{"CCatchPreyMinigame", "Board Width", kColumnsText}, {"CCatchPreyMinigame", "Board Height", kRowsText}}},
        SAtBound{"Sokoban", "sokoban.kelmmap", "Sokoban", {{"CSokobanBoard", "Board Layout", YardAtBound()}}},
        SAtBound{"Maze", "maze.kelmmap", "Maze", {{"CMazeMinigame", "Board", MazeAtBound()}}},
        SAtBound{"ShapesFit",
                 "shapes_fit.kelmmap",
                 "Fit",
                 {{"CShapesFitMinigame", "Board Desc",
                   Repeat(std::string(size_t(kColumns), 'X') + "\\n", size_t(kRows - 1)) +
                       std::string(size_t(kColumns), 'X')}}},
        SAtBound{"Relief",
                 "relief.kelmmap",
                 "Relief",
                 {{"CReliefMinigame", "Horizontal Pieces", kColumnsText}, {"CReliefMinigame", "Vertical Pieces", kRowsText}}},
        // One layer of kColumns x kRows pieces, dealt by the hidden-object run that
        // starts with the location.
        SAtBound{"Mahjong",
                 "mahjong_ho.kelmmap",
                 "Board",
                 {{"CMahjongMinigame", "Level description", Grid(std::string(size_t(kColumns), 'X'), std::string(size_t(kColumns), 'X'), std::string(size_t(kColumns), 'X'), kRows)}},
                 nullptr,
                 nullptr},
        // Every cell given but two free ones for the two pieces.
        SAtBound{"MagicSquare",
                 "magic_square.kelmmap",
                 "Square",
                 {{"CMagicSquareMinigame", "Size", std::to_string(kSquareSide)},
                  {"CMagicSquareMinigame", "Board Layout", Repeat("1,", size_t(kSquareSide * kSquareSide - 2)) + "x,x"}}},
        // An open floor inside its border.
        SAtBound{"Slider",
                 "slider.kelmmap",
                 "Slider",
                 {{"CSliderBoard", "Board Layout",
                   Grid(std::string(size_t(kColumns + 2), 'X'), "X" + std::string(size_t(kColumns), ' ') + "X",
                        std::string(size_t(kColumns + 2), 'X'), kRows + 2)}}},
        // Balls, finish points and walls in every cell.
        SAtBound{"RollingBalls",
                 "rolling_balls.kelmmap",
                 "Table",
                 {},
                 nullptr,
                 "Screen.Plaque",
                 "Screen.Table",
                 Grid(Repeat("@_#_", size_t(kColumns / 4)), Repeat("@_#_", size_t(kColumns / 4)),
                      Repeat("@_#_", size_t(kColumns / 4)), kRows)},
        // A top row of balls over rows of blocks and gaps.
        SAtBound{"BallDrop",
                 "ball_drop.kelmmap",
                 "Board",
                 {},
                 nullptr,
                 "Screen.Plaque",
                 "Screen.Board",
                 Grid(Repeat("@", size_t(kColumns)), Repeat("#_", size_t(kColumns / 2)), Repeat("#_", size_t(kColumns / 2)),
                      kRows)},
        SAtBound{"SwapNeighbours",
                 "swap_neighbours.kelmmap",
                 "Neighbours",
                 {{"CSwapNeighboursMinigame", "Board Columns", kColumnsText},
                  {"CSwapNeighboursMinigame", "Board Rows", kRowsText}},
                 TilesAtBound("4900:308:0:0:0:0:0:0:7:")},
        SAtBound{"SwapSimilar",
                 "swap_similar.kelmmap",
                 "Similar",
                 {{"CSwapSimilarMinigame", "Board Columns", kColumnsText}, {"CSwapSimilarMinigame", "Board Rows", kRowsText}},
                 TilesAtBound("4900:307:0:0:0:0:0:0:7:")},
        // The grid at its bound; the blocks are the fixture's own.
        SAtBound{"JumpingBlocks",
                 "jumping_blocks.kelmmap",
                 "Frogs",
                 {{"CJumpingBlocksBoard", "Board Size", kBoardText}},
                 nullptr,
                 "Screen.Plaque Frogs"}),
    [](const testing::TestParamInfo<SAtBound>& info) { return std::string(info.param.name); });
} // namespace SetUpAtBoundsTests
