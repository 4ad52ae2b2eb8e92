// Puzzles set up without any pieces (tests/fixtures/minigames/chapel_empty.kelmmap,
// jigsaw_empty.kelmmap, range_empty.kelmmap, blocks_empty.kelmmap): the set-up logs an error naming the minigame, the
// puzzle does not finish by itself, and its skip still ends it.
#include "minigames/support/LaunchedPuzzleRig.h"

namespace EmptyPuzzlesTests
{
using namespace Tarvo::Test;

// Runs one parameterised test over a table of puzzles whose scenes hold no pieces. Each row
// supplies the scene to boot, the minigame to launch and the exact error expected in the log. The
// test body launches the puzzle, lets time pass, then skips it, counting the "Minigame finished"
// trigger before and after the skip.
struct SEmptyPuzzle
{
    const char* name;
    std::string scene;
    std::string minigame;
    std::string error;
};

class EmptyPuzzleTest : public LaunchedPuzzleRig, public testing::WithParamInterface<SEmptyPuzzle>
{
};

TEST_P(EmptyPuzzleTest, IsLoggedAndOnlyItsSkipEndsIt)
{
    // A fatal assertion inside BootAndLaunch returns from that helper alone, so the check after it
    // is what stops this test from going on with a half-started scene.
    const SEmptyPuzzle& row = GetParam();
    BootAndLaunch(row.scene, row.minigame);
    ASSERT_FALSE(HasFatalFailure());
    // Exactly one: a set-up that logs the error twice fails as well as one that stays silent.
    EXPECT_EQ(m_loadLog->Count(row.error), 1u) << testing::PrintToString(m_loadLog->Lines());
    Seconds(0.5f);
    EXPECT_EQ(Count("trigger", "Minigame finished " + row.minigame), 0);
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished " + row.minigame), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, EmptyPuzzleTest,
    testing::Values(SEmptyPuzzle{"Chapel", "chapel_empty.kelmmap", "Chapel",
                                 "Chapel minigame 'puzzle.Screen.Chapel' has no heads"},
                    SEmptyPuzzle{"Jigsaw", "jigsaw_empty.kelmmap", "Jigsaw",
                                 "Jigsaw minigame 'puzzle.Screen.Jigsaw' has no pieces"},
                    SEmptyPuzzle{"ShootingRange", "range_empty.kelmmap", "Range",
                                 "Shooting range 'puzzle.Screen.Range' has no counter panel"},
                    SEmptyPuzzle{"Blocks", "blocks_empty.kelmmap", "Blocks",
                                 "Blocks minigame 'puzzle.Screen.Blocks' has no blocks"}),
    [](const testing::TestParamInfo<SEmptyPuzzle>& info) { return std::string(info.param.name); });
} // namespace EmptyPuzzlesTests
