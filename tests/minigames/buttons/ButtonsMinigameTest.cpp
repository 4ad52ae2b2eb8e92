// The lights-out puzzle: a grid of toggle buttons below "Puzzle.Lock".
#include "../PuzzleSceneXml.h"

#include "minigames/buttons/ButtonsMinigame.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"

namespace ButtonsMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Builds small boards of toggle buttons as scene XML, presses their buttons and reads the lights
// back, to pin down how the puzzle lays out its grid, which neighbours a press flips and when the
// board finishes. A list of cells becomes a scene, the fixture loads it, and the launch wires the
// neighbour rule; a press before that, or after a stop, changes one button alone. Buttons are
// found by their place in the cell list, which on the 3 x 3 boards is row * 3 + column, so
// Board3x3, At3 and States have to keep the same order.
struct SCell
{
    float x, y;
    bool on;
};

// A toggle button per cell, named B<row><column> by its place in the list
// (row-major for the 3 x 3 boards), each noting its own press-in and press-out.
std::string ButtonsScene(const std::vector<SCell>& cells)
{
    // The guids step by 10 so that a button's own guid and those of its two events (+2 and +4)
    // stay distinct: B0 uses 300, 302 and 304, B1 starts at 310.
    std::string pieces;
    int guid = 300;
    for (size_t i = 0; i < cells.size(); ++i, guid += 10)
        pieces += PuzzleObject("B" + std::to_string(i), "CToggleButton", guid,
                               {{"Transformation.Position", At(cells[i].x, cells[i].y)},
                                {"Width", "40"},
                                {"Height", "40"},
                                {"Toggled", cells[i].on ? "1" : "0"}},
                               NoteEvent("OnPressedIn", guid + 2, "in") + NoteEvent("OnPressedOut", guid + 4, "out"));
    return PuzzleScene("CButtonsMinigame", {}, pieces);
}

// The string gives the starting lights row by row, '1' for on, and must hold at least nine
// characters, since each cell indexes it. Cells are 50 apart, well past the 10 at which a new
// column or row begins.
std::vector<SCell> Board3x3(const std::string& on = "000000000")
{
    std::vector<SCell> cells;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            cells.push_back({column * 50.0f, row * 50.0f, on[size_t(row * 3 + column)] == '1'});
    return cells;
}

class ButtonsMinigameTest : public PuzzleSceneTest
{
protected:
    std::shared_ptr<CButtonsMinigame> Game() const { return Find<CButtonsMinigame>("Puzzle.Lock"); }
    // Valid for the 3 x 3 boards only: column 2, row 1 gives B5. Tests with other layouts look
    // their buttons up by name.
    std::shared_ptr<CToggleButton> At3(int column, int row) const
    {
        return Find<CToggleButton>("Puzzle.Lock.B" + std::to_string(row * 3 + column));
    }
    // Calls the button's mouse handler directly, so no hit test or pointer movement comes between
    // the test and the toggle.
    void Press(int column, int row) { At3(column, row)->MouseButtonDown(1, vec2(5.0f, 5.0f)); }
    // Character i is the light of Bi, so the result compares directly with the strings given to
    // Board3x3.
    std::string States() const
    {
        std::string states;
        for (int i = 0; i < 9; ++i)
            states += At3(i % 3, i / 3)->IsToggled() ? '1' : '0';
        return states;
    }
    int OnCount() const
    {
        const std::string states = States();
        return int(std::count(states.begin(), states.end(), '1'));
    }
};

TEST_F(ButtonsMinigameTest, CornersThenTheCentreLightTheBoardAndFinishIt)
{
    Load(ButtonsScene(Board3x3()));
    m_base->LaunchGame();
    ASSERT_EQ(Game()->GetGrid().size(), 3u);
    // The running counts show the overlap between crosses. (0, 0) lights B0, B1 and B3; (2, 0)
    // lights B2 and B5 but turns B1 off again, which leaves 4. After the four corners only the
    // corners are lit, and the centre's cross is exactly the five cells still dark.
    const struct
    {
        int column, row, on;
    } presses[] = {{0, 0, 3}, {2, 0, 4}, {0, 2, 5}, {2, 2, 4}};
    for (const auto& press : presses)
    {
        Press(press.column, press.row);
        EXPECT_EQ(OnCount(), press.on) << "after (" << press.column << ", " << press.row << "): " << States();
        EXPECT_FALSE(m_base->IsFinished());
    }
    Press(1, 1);
    EXPECT_EQ(States(), "111111111");
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(m_base->IsSkipped());
    // Finishing closes the buttons to input, so the solved pattern can't be toggled away
    // afterwards.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(At3(i % 3, i / 3)->GetNoInput()) << "button " << i;
}

TEST_F(ButtonsMinigameTest, PressesWhileTheBoardDoesNotPlayFlipOnlyThePressedButton)
{
    // The centre lit before the launch stays lit through it. The later press on (0, 0) adds B0, B1
    // and B3 to it, giving 110110000.
    Load(ButtonsScene(Board3x3()));
    Press(1, 1);
    EXPECT_EQ(States(), "000010000") << "not wired before the launch";
    m_base->LaunchGame();
    Press(0, 0);
    EXPECT_EQ(States(), "110110000");
    m_base->StopGame();
    Press(2, 2);
    EXPECT_EQ(States(), "110110001") << "a stopped board";
    EXPECT_FALSE(At3(0, 0)->GetNoInput());
}

TEST_F(ButtonsMinigameTest, AMissingColumnIsFilledAndAMissingRowClosesUp)
{
    // Columns at 0, 100, 300 and rows at 0, 100, 300.
    Load(ButtonsScene({{0, 0, false}, {100, 100, false}, {300, 300, false}, {0, 100, false}}));
    m_base->LaunchGame();
    const CButtonsMinigame::Grid& grid = Game()->GetGrid();
    ASSERT_EQ(grid.size(), 3u) << "three rows";
    ASSERT_EQ(grid[0].size(), 4u) << "four columns";
    for (const auto& row : grid)
        EXPECT_EQ(row[2], nullptr) << "the third column is empty";
    const auto b = [&](int n) { return Find<CToggleButton>("Puzzle.Lock.B" + std::to_string(n)); };
    // FindButton answers (column, row), while the grid is indexed row first: B2 is found as (3, 2)
    // and stands in grid[2][3].
    EXPECT_EQ(Game()->FindButton(b(2)), std::make_pair(3, 2));
    EXPECT_EQ(Game()->FindButton(b(1)), std::make_pair(1, 1));
    // B3 at (0, 100) flips B0 above it and B1 to its right.
    b(3)->MouseButtonDown(1, vec2());
    EXPECT_TRUE(b(0)->IsToggled());
    EXPECT_TRUE(b(1)->IsToggled()) << "right neighbour in its row";
    EXPECT_FALSE(b(2)->IsToggled());
    // B2's left neighbour is the empty third column, its upper one empty too.
    b(2)->MouseButtonDown(1, vec2());
    EXPECT_TRUE(b(2)->IsToggled());
    EXPECT_TRUE(b(1)->IsToggled());
    EXPECT_TRUE(b(0)->IsToggled());
}

// Rows at 0, 100 and 300 become rows 0, 1 and 2, because a wide gap between rows adds no empty
// one. B2 therefore flips B1 although it lies 200 away, and leaves B0, two rows up, alone.
TEST_F(ButtonsMinigameTest, TheRowAt300NeighboursTheRowAt100)
{
    Load(ButtonsScene({{0, 0, false}, {0, 100, false}, {0, 300, false}}));
    m_base->LaunchGame();
    Find<CToggleButton>("Puzzle.Lock.B2")->MouseButtonDown(1, vec2());
    EXPECT_TRUE(Find<CToggleButton>("Puzzle.Lock.B1")->IsToggled());
    EXPECT_FALSE(Find<CToggleButton>("Puzzle.Lock.B0")->IsToggled());
}

// Coordinates less than 10 apart share a column or row, 10 or more start a
// new one; two columns closer than twice that get an empty column beside
// them (the gap test takes twice the tolerance off), two rows do not. A
// later button in a taken cell replaces the earlier one.
TEST_F(ButtonsMinigameTest, TheToleranceDecidesTheColumnsAndRows)
{
    struct SCase
    {
        const char* name;
        std::vector<SCell> cells;
        size_t rows, columns;
        std::vector<std::pair<int, int>> cellOf; // (column, row) per button
    };
    // A cell of (-1, -1) marks a button that is no longer on the grid: 9 apart, B1 lands in B0's
    // cell and replaces it. At 10 and 15 apart in x the two columns are joined by an empty third,
    // hence 3.
    const std::vector<SCase> cases = {
        {"9 apart in x", {{0, 0, false}, {9, 0, false}}, 1, 1, {{-1, -1}, {0, 0}}},
        {"10 apart in x", {{0, 0, false}, {10, 0, false}}, 1, 3, {{0, 0}, {1, 0}}},
        {"15 apart in x", {{0, 0, false}, {15, 0, false}}, 1, 3, {{0, 0}, {1, 0}}},
        {"9 apart in y", {{0, 0, false}, {0, 9, false}}, 1, 1, {{-1, -1}, {0, 0}}},
        {"15 apart in y", {{0, 0, false}, {0, 15, false}}, 2, 1, {{0, 0}, {0, 1}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture is reused for every case, so the previous case's scenes are finalized before
        // the next load. On the first pass there may be none, which the null check allows for.
        for (const std::shared_ptr<CHierarchy>& scene : {m_scene, m_hudScene})
            if (scene && scene->IsAlive())
                scene->Finalize();
        Load(ButtonsScene(c.cells));
        m_base->LaunchGame();
        const CButtonsMinigame::Grid& grid = Game()->GetGrid();
        ASSERT_EQ(grid.size(), c.rows);
        for (const auto& row : grid)
            EXPECT_EQ(row.size(), c.columns);
        for (size_t i = 0; i < c.cellOf.size(); ++i)
            EXPECT_EQ(Game()->FindButton(Find<CToggleButton>("Puzzle.Lock.B" + std::to_string(i))), c.cellOf[i])
                << "button " << i;
        if (c.columns == 3)
        {
            EXPECT_EQ(grid[0][2], nullptr) << "the added column stays empty";
        }
    }
}

// Buttons on a diagonal of 46 stretch the grid over 46 x 46 cells, more than
// a board may have: the board is logged and left empty, and a press toggles
// only the pressed button.
TEST_F(ButtonsMinigameTest, ButtonsStretchingTheGridPastTheLimitLeaveTheBoardEmpty)
{
    // Built by hand because these buttons need no events, so consecutive guids are enough. Each
    // button is 50 further along both axes and opens a new column and a new row: 46 buttons ask
    // for 2116 cells.
    std::string pieces;
    for (int i = 0; i < 46; ++i)
        pieces += PuzzleObject("B" + std::to_string(i), "CToggleButton", 100 + i,
                               {{"Transformation.Position", At(i * 50.0f, i * 50.0f)}, {"Width", "40"}, {"Height", "40"}});
    // Opened before the load so that the message is counted whether loading or launching writes
    // it.
    const LogCapture log;
    Load(PuzzleScene("CButtonsMinigame", {}, pieces));
    m_base->LaunchGame();
    EXPECT_TRUE(Game()->GetGrid().empty());
    EXPECT_EQ(log.Count("Buttons puzzle 'Root.Puzzle.Lock': its buttons lie on a grid of 46 columns and 46 rows"),
              1u)
        << testing::PrintToString(log.With("Buttons puzzle"));
    Find<CToggleButton>("Puzzle.Lock.B1")->MouseButtonDown(1, vec2());
    EXPECT_TRUE(Find<CToggleButton>("Puzzle.Lock.B1")->IsToggled());
    EXPECT_FALSE(Find<CToggleButton>("Puzzle.Lock.B0")->IsToggled());
}

// A board whose buttons are all on at the launch stands solved, yet only a
// toggle finishes it.
TEST_F(ButtonsMinigameTest, ABoardLitAtTheLaunchIsSolvedButNotFinished)
{
    Load(ButtonsScene(Board3x3("111111111")));
    m_base->LaunchGame();
    // Gives the board a few updates in which it could finish by itself; being solved must not be
    // enough.
    Step(3);
    EXPECT_TRUE(Game()->IsSolved());
    EXPECT_FALSE(m_base->IsFinished());
    EXPECT_FALSE(At3(0, 0)->GetNoInput());
}

// The first launch records 9 states and the second 9 more, taken after the centre press, when the
// board reads 110111011. The reset has to bring back 100000001, so it must use the first nine and
// not the latest.
TEST_F(ButtonsMinigameTest, ResetRestoresTheFirstLaunchsStatesWithoutEvents)
{
    Load(ButtonsScene(Board3x3("100000001")));
    m_base->LaunchGame();
    Press(1, 1);
    m_base->StopGame();
    m_base->LaunchGame();
    EXPECT_EQ(Game()->GetResetState().size(), 18u) << "the second launch appends its states";
    {
        // A control for the check after the reset: it proves that a toggle by press does write a
        // "note: " line, without which finding none later would mean nothing.
        const LogCapture presses;
        Press(2, 1);
        ASSERT_NE(States(), "100000001");
        const std::vector<std::string> lines = presses.Lines();
        EXPECT_NE(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("note: ") != std::string::npos; }),
                  0)
            << "a press notes its event";
    }
    // A fresh capture, so that the press's own notes are not mistaken for the reset's.
    const LogCapture log;
    m_base->ResetGame();
    EXPECT_EQ(States(), "100000001");
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("note: "), std::string::npos) << line;
}

// The skip doesn't depend on the pattern being reachable by presses: it sets the lights itself,
// then the board finishes and closes as after a win.
TEST_F(ButtonsMinigameTest, ASkipTurnsEveryButtonOnAndClosesThem)
{
    Load(ButtonsScene(Board3x3("010000000")));
    m_base->LaunchGame();
    m_base->InvokeSkip();
    EXPECT_EQ(States(), "111111111");
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_TRUE(At3(0, 0)->GetNoInput());
}

TEST_F(ButtonsMinigameTest, ASaveMidPlayIsWiredAgainWhenLoaded)
{
    Load(ButtonsScene(Board3x3()));
    m_base->LaunchGame();
    Press(0, 0);
    // A fatal failure inside the helper would only return from the helper; the wrapper ends this
    // test as well, before it reads a scene that failed to reload.
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    EXPECT_EQ(States(), "110100000");
    // Nine states and not eighteen: loading a running board wires it again without recording its
    // lights a second time, so a reset still has the launch's states.
    EXPECT_EQ(Game()->GetResetState().size(), 9u);
    Press(2, 2);
    EXPECT_EQ(States(), "110101011") << "the neighbour rule runs after the load";
}
} // namespace ButtonsMinigameTests
