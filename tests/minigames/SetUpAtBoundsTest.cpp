// Boards set up at the sizes a board may take (minigames/core/DescriptionLimits.h:
// 4,096 cells, here a square of 64 x 64; the crossing ring's 128 pieces, the
// relief's own limit; the swap boards' tiles, which are scene objects the
// set-up walks, made up to 64 x 64): each fixture given its largest board loads and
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

// The largest square board the cell limit takes.
constexpr int kSide = 64;
static_assert(size_t(kSide * kSide) == Tarvo::kMaxBoardCells && size_t(kSide) <= Tarvo::kMaxBoardSide);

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
        for (int k = 0; k < kSide * kSide - 9; ++k)
            tiles += "<OBJECT NAME=\"B" + std::to_string(k) + "\"" + tile.substr(17, guid - 17) + "GUID=\"" +
                     guidPrefix + std::to_string(k) + ":0\"" + tile.substr(guidEnd + 1) + "\n";
        text.insert(first, tiles);
    };
}

// An open yard of kSide x kSide cells inside its walls.
std::string YardAtBound()
{
    const std::string wall(size_t(kSide + 2), '#');
    return wall + "\\n" + Repeat("#" + std::string(size_t(kSide), ' ') + "#\\n", size_t(kSide)) + wall;
}

// A maze of kSide x kSide cells, walls round an open floor, the start in the
// top left corner and the finish in the bottom right one.
std::string MazeAtBound()
{
    const std::string wall(size_t(kSide), '1');
    const std::string open = "1" + std::string(size_t(kSide - 2), '0') + "1";
    return wall + "\\n1c" + std::string(size_t(kSide - 3), '0') + "1\\n" + Repeat(open + "\\n", size_t(kSide - 4)) +
           "1" + std::string(size_t(kSide - 3), '0') + "f1\\n" + wall;
}

const std::string kSideText = std::to_string(kSide);
const std::string kSquareText = kSideText + ":" + kSideText;

INSTANTIATE_TEST_SUITE_P(
    Boards, SetUpAtBoundsTest,
    testing::Values(
        SAtBound{"Portal",
                 "portal.kelmmap",
                 "Wall",
                 {{"CPortalMinigame", "Horizontal Pieces", kSideText}, {"CPortalMinigame", "Vertical Pieces", kSideText}}},
        SAtBound{"Mosaic",
                 "mosaic.kelmmap",
                 "Mosaic",
                 {{"CSwitchableMosaicMinigame", "Pieces in row", kSideText},
                  {"CSwitchableMosaicMinigame", "Pieces in column", kSideText}}},
        SAtBound{"PlaceAndToggleTray",
                 "place_and_toggle.kelmmap",
                 "Floor",
                 {{"CPlaceAndToggleMinigameElContainer", "Columns", kSideText},
                  {"CPlaceAndToggleMinigameElContainer", "Rows", kSideText}}},
        SAtBound{"PlaceAndToggleBoard",
                 "place_and_toggle.kelmmap",
                 "Floor",
                 {{"CPlaceAndToggleMinigame", "Board Size", kSquareText}}},
        SAtBound{"CrossingRings",
                 "circles.kelmmap",
                 "Circles",
                 {{"CCirclesMinigameElement", "Number of pieces", "128"}}},
        SAtBound{"CatchPrey",
                 "catch_prey.kelmmap",
                 "Prey",
                 {{"CCatchPreyMinigame", "Board Width", kSideText}, {"CCatchPreyMinigame", "Board Height", kSideText}}},
        SAtBound{"Sokoban", "sokoban.kelmmap", "Sokoban", {{"CSokobanBoard", "Board Layout", YardAtBound()}}},
        SAtBound{"Maze", "maze.kelmmap", "Maze", {{"CMazeMinigame", "Board", MazeAtBound()}}},
        SAtBound{"ShapesFit",
                 "shapes_fit.kelmmap",
                 "Fit",
                 {{"CShapesFitMinigame", "Board Desc",
                   Repeat(std::string(size_t(kSide), 'X') + "\\n", size_t(kSide - 1)) +
                       std::string(size_t(kSide), 'X')}}},
        SAtBound{"Relief",
                 "relief.kelmmap",
                 "Relief",
                 {{"CReliefMinigame", "Horizontal Pieces", kSideText}, {"CReliefMinigame", "Vertical Pieces", kSideText}}},
        // One layer of kSide x kSide pieces, dealt by the hidden-object run that
        // starts with the location.
        SAtBound{"Mahjong",
                 "mahjong_ho.kelmmap",
                 "Board",
                 {{"CMahjongMinigame", "Level description", Grid(std::string(size_t(kSide), 'X'), std::string(size_t(kSide), 'X'), std::string(size_t(kSide), 'X'), kSide)}},
                 nullptr,
                 nullptr},
        // Every cell given but two free ones for the two pieces.
        SAtBound{"MagicSquare",
                 "magic_square.kelmmap",
                 "Square",
                 {{"CMagicSquareMinigame", "Size", kSideText},
                  {"CMagicSquareMinigame", "Board Layout", Repeat("1,", size_t(kSide * kSide - 2)) + "x,x"}}},
        // An open floor inside its border.
        SAtBound{"Slider",
                 "slider.kelmmap",
                 "Slider",
                 {{"CSliderBoard", "Board Layout",
                   Grid(std::string(size_t(kSide + 2), 'X'), "X" + std::string(size_t(kSide), ' ') + "X",
                        std::string(size_t(kSide + 2), 'X'), kSide + 2)}}},
        // Balls, finish points and walls in every cell.
        SAtBound{"RollingBalls",
                 "rolling_balls.kelmmap",
                 "Table",
                 {},
                 nullptr,
                 "Screen.Plaque",
                 "Screen.Table",
                 Grid(Repeat("@_#_", size_t(kSide / 4)), Repeat("@_#_", size_t(kSide / 4)),
                      Repeat("@_#_", size_t(kSide / 4)), kSide)},
        // A top row of balls over rows of blocks and gaps.
        SAtBound{"BallDrop",
                 "ball_drop.kelmmap",
                 "Board",
                 {},
                 nullptr,
                 "Screen.Plaque",
                 "Screen.Board",
                 Grid(Repeat("@", size_t(kSide)), Repeat("#_", size_t(kSide / 2)), Repeat("#_", size_t(kSide / 2)),
                      kSide)},
        SAtBound{"SwapNeighbours",
                 "swap_neighbours.kelmmap",
                 "Neighbours",
                 {{"CSwapNeighboursMinigame", "Board Columns", kSideText},
                  {"CSwapNeighboursMinigame", "Board Rows", kSideText}},
                 TilesAtBound("4900:308:0:0:0:0:0:0:7:")},
        SAtBound{"SwapSimilar",
                 "swap_similar.kelmmap",
                 "Similar",
                 {{"CSwapSimilarMinigame", "Board Columns", kSideText}, {"CSwapSimilarMinigame", "Board Rows", kSideText}},
                 TilesAtBound("4900:307:0:0:0:0:0:0:7:")},
        // The grid at its bound; the blocks are the fixture's own.
        SAtBound{"JumpingBlocks",
                 "jumping_blocks.kelmmap",
                 "Frogs",
                 {{"CJumpingBlocksBoard", "Board Size", kSquareText}},
                 nullptr,
                 "Screen.Plaque Frogs"}),
    [](const testing::TestParamInfo<SAtBound>& info) { return std::string(info.param.name); });
} // namespace SetUpAtBoundsTests
