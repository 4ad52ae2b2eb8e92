// Boards set up at the sizes a board may take (minigames/core/DescriptionLimits.h:
// 128 columns and rows, 16,384 cells; the crossing ring's 128 pieces, the
// relief's own side limit): each fixture given its largest board loads and
// starts its puzzle without refusing the board, and the processor time of
// the load and of the start with its first frames is written to the test's
// record ("load_ms", "start_ms"). A board's set-up runs as its location loads
// or its puzzle starts, so on the optimised build each takes less than a
// frame's budget (33 ms); the bound checked here is far above that, for the
// sanitizer build on a loaded machine, and catches a set-up whose work grows
// with the square of the cells (one filed every cell again after each it
// made: 3 s at this size on the optimised build).
#include "minigames/support/LaunchedPuzzleRig.h"

#include "minigames/core/DescriptionLimits.h"

#include <cstdio>
#include <ctime>
#include <tuple>

namespace SetUpAtBoundsTests
{
using namespace Tarvo::Test;

constexpr int kSide = int(Tarvo::kMaxBoardSide);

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
    const char* name;
    std::string scene;
    std::string minigame;
    // Class, property, value: the board at its bound.
    std::vector<std::tuple<std::string, std::string, std::string>> properties;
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
        });
    const double loadStart = ThreadSeconds();
    Boot(row.scene, 1);
    const double loaded = ThreadSeconds();
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    Frames(2);
    const double started = ThreadSeconds();
    EXPECT_EQ(Count("trigger", "Minigame started " + row.minigame), 1) << testing::PrintToString(Journal());
    for (const char* refusal : {"larger than a board may be", "more than the", "rows or columns", "describes"})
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

// An open yard of 128 x 128 cells inside its walls.
std::string YardAtBound()
{
    const std::string wall(size_t(kSide + 2), '#');
    return wall + "\\n" + Repeat("#" + std::string(size_t(kSide), ' ') + "#\\n", size_t(kSide)) + wall;
}

// A maze of 128 x 128 cells, walls round an open floor, the start in the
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
                 {{"CReliefMinigame", "Horizontal Pieces", kSideText}, {"CReliefMinigame", "Vertical Pieces", kSideText}}}),
    [](const testing::TestParamInfo<SAtBound>& info) { return std::string(info.param.name); });
} // namespace SetUpAtBoundsTests
