// The picross puzzle (tests/fixtures/minigames/picross*.kelmmap) through the
// rig: the board, its clues, settled lines, locked tiles and the cross, the
// finish after the last tile's animation, a binary save mid-play, a board
// wider than high, a board too low to be built, and its row of the standard
// table.
#include "minigames/support/MinigameRig.h"

#include "minigames/core/MinigameObject.h"
#include "minigames/object_grid/ObjectGrid.h"
#include "minigames/picross/PicrossMinigame.h"
#include "support/LogCapture.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace PicrossMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kPicross = "Screen.Picross";
const std::string kBoard = "Screen.Picross.Board.";
// Solution XX. / .X. / X.X
const char* const kSolution[3] = {"XX.", ".X.", "X.X"};
const color kSolved{0.0f, 1.0f, 0.0f, 1.0f};
const color kSolvedEmpty{0.0f, 0.0f, 1.0f, 1.0f};

std::string Tile(int row, int column)
{
    return kBoard + "T" + std::to_string(row) + std::to_string(column);
}

// The screen point of the cell's centre: tiles are 40 x 40, 50 apart from (100, 100).
void ClickCell(MinigameRig& rig, int row, int column)
{
    rig.ClickAt(120.0f + 50.0f * float(column), 120.0f + 50.0f * float(row));
}

bool SameColor(const color& a, const color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class PicrossTest : public MinigameRig
{
protected:
    void Launch(const std::string& scene = "picross.kelmmap")
    {
        Boot(scene, 5);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Picross"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CPicrossMinigame> Picross() const { return Find<CPicrossMinigame>(kPicross); }
    std::string Text(const std::string& label) const
    {
        const auto found = Find<CLabel>(kBoard + label);
        return found ? found->GetText() : "<none>";
    }
    bool Visible(const std::string& path) const
    {
        const auto object = Find<CHierarchyObject2D>(path);
        return object && object->IsVisible();
    }
    std::shared_ptr<CMinigameObject> Piece(int row, int column) const
    {
        return Find<CMinigameObject>(Tile(row, column));
    }
    bool State(int row, int column, unsigned index) const
    {
        bool on = false;
        Piece(row, column)->GetState(index, on);
        return on;
    }
    // Row 0 settled: labels off, tiles locked, coloured by their state.
    void ExpectRowZeroSettled()
    {
        EXPECT_FALSE(Visible(kBoard + "R00"));
        EXPECT_FALSE(Visible(kBoard + "R01"));
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(State(0, column, 1)) << "tile (0, " << column << ") locked";
        EXPECT_TRUE(SameColor(Piece(0, 0)->GetColor(), kSolved));
        EXPECT_TRUE(SameColor(Piece(0, 1)->GetColor(), kSolved));
        EXPECT_TRUE(SameColor(Piece(0, 2)->GetColor(), kSolvedEmpty));
        EXPECT_TRUE(Visible(kBoard + "R10")) << "row 1 is not settled";
        EXPECT_FALSE(State(1, 0, 1));
    }
};

// The clues of XX. / .X. / X.X: rows "", "2" / "", "1" / "1", "1"; the column
// lines "1", "", "" over "1", "2", "1"; every tile starts empty and unlocked.
TEST_F(PicrossTest, TheCluesAreTheRunsOfTheSolution)
{
    Launch();
    ASSERT_TRUE(Picross()->HasBoard());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"R00", ""},  {"R01", "2"}, {"R10", ""}, {"R11", "1"}, {"R20", "1"}, {"R21", "1"},
        {"C00", "1"}, {"C01", ""},  {"C02", ""}, {"C10", "1"}, {"C11", "2"}, {"C12", "1"}};
    for (const auto& [label, text] : expected)
        EXPECT_EQ(Text(label), text) << label;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_FALSE(State(row, column, 0)) << row << column;
            EXPECT_FALSE(State(row, column, 1)) << row << column;
            EXPECT_EQ(Picross()->GetTile(row, column)->GetSolution(), kSolution[row][column] == 'X');
        }
}

// The stage text: "#", a typed backslash-n pair or a real line break ends
// the row; "X" and "x" expect a filled tile, any other character (a dot, a
// carriage return, a lone backslash) an empty one and still takes a column;
// characters beyond the grid are skipped and tiles the text does not reach
// keep what they expected (here filled, as every tile starts).
TEST_F(PicrossTest, TheStageTextSetsTheTilesItReachesRowByRow)
{
    Launch();
    ASSERT_TRUE(Picross()->HasBoard());
    struct SCase
    {
        const char* text;
        const char* rows[3];
    };
    const SCase cases[] = {
        {"X..\\n.X.\\n..x", {"X..", ".X.", "..X"}},
        {"X..\n.X.", {"X..", ".X.", "XXX"}},
        {"X\r.#.X", {"X..", ".XX", "XXX"}},
        {"XX.X.#X", {"XX.", "XXX", "XXX"}},
        {"##.X", {"XXX", "XXX", ".XX"}},
        {"\\\\n.", {".XX", ".XX", "XXX"}},
        {"", {"XXX", "XXX", "XXX"}},
    };
    for (const SCase& test : cases)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Picross()->GetTile(row, column)->SetSolution(true);
        ASSERT_TRUE(SetPropertyValue(*Picross(), "Stage definition", std::string(test.text)));
        Picross()->LoadStageDefinition();
        for (int row = 0; row < 3; ++row)
        {
            std::string seen;
            for (int column = 0; column < 3; ++column)
                seen += Picross()->GetTile(row, column)->GetSolution() ? 'X' : '.';
            EXPECT_EQ(seen, test.rows[row]) << testing::PrintToString(std::string(test.text)) << " row " << row;
        }
    }
}

// (0, 0) and (0, 1) settle row 0; settling a line ends the animations of
// its tiles at once, the clicked one's too. The other three finish the
// puzzle in the update that follows the last click (which settles its row
// and its column), the stage moving on to 1.
TEST_F(PicrossTest, SolvingTheBoardSettlesLinesAndFinishesOnceNoTileAnimates)
{
    Launch();
    ClickCell(*this, 0, 0);
    EXPECT_TRUE(Picross()->GetTile(0, 0)->IsAnimating());
    ClickCell(*this, 0, 1);
    EXPECT_FALSE(Picross()->GetTile(0, 0)->IsAnimating());
    EXPECT_FALSE(Picross()->GetTile(0, 1)->IsAnimating()) << "the click that settles row 0 shows its change at once";
    Seconds(0.5f);
    ExpectRowZeroSettled();
    EXPECT_EQ(Count("tag", "tile"), 2);
    for (auto [row, column] : {std::pair{1, 1}, std::pair{2, 0}})
    {
        ClickCell(*this, row, column);
        Seconds(0.5f);
    }
    const int before = Frame();
    ClickCell(*this, 2, 2);
    const int last = Frame();
    Frames(24);
    ASSERT_EQ(Count("trigger", "Minigame finished Picross"), 1) << testing::PrintToString(Journal());
    int finished = -1;
    for (const SRigEntry& entry : Journal())
        if (entry.text == "picross finished")
            finished = entry.frame;
    EXPECT_GT(finished, before);
    EXPECT_LE(finished, last) << "the finish comes with the click's own frames";
    EXPECT_EQ(Picross()->GetActiveStage(), 1);
}

// A locked tile shows the cross and toggles nothing; an animating tile takes
// no click; a click one pixel left of tile (0, 0) finds nothing.
TEST_F(PicrossTest, LockedAnimatingAndOutsideClicksToggleNothing)
{
    Launch();
    ClickCell(*this, 0, 0);
    ClickCell(*this, 0, 1);
    Seconds(0.5f);
    const int pressed = Count("tag", "tile");
    ASSERT_FALSE(Visible(kPicross + ".Cross"));
    ClickCell(*this, 0, 2);
    EXPECT_TRUE(Visible(kPicross + ".Cross"));
    EXPECT_EQ(Find<CHierarchyObject2D>(kPicross + ".Cross")->GetGlobalPosition(), vec2(200.0f, 100.0f));
    EXPECT_FALSE(State(0, 2, 0)) << "a locked tile keeps its state";
    EXPECT_EQ(Count("tag", "tile"), pressed);

    ClickCell(*this, 1, 0);
    ASSERT_TRUE(State(1, 0, 0));
    ClickCell(*this, 1, 0);
    EXPECT_TRUE(State(1, 0, 0)) << "the tile was still animating";
    EXPECT_EQ(Count("tag", "tile"), pressed + 1);

    ClickAt(99.0f, 160.0f);
    ClickAt(99.0f, 120.0f);
    Seconds(0.5f);
    EXPECT_EQ(Count("tag", "tile"), pressed + 1);
    int row = -1;
    int column = -1;
    EXPECT_EQ(Picross()->GetTileAtPosition(vec2(99.0f, 100.0f), row, column), nullptr);
    EXPECT_EQ(row, -1) << "a click left of the board leaves the cell untouched";
    EXPECT_EQ(column, -1);
    EXPECT_EQ(Picross()->GetTileAtPosition(vec2(100.0f, 100.0f), row, column), Picross()->GetTile(0, 0));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(Picross()->GetTileAtPosition(vec2(150.0f, 100.0f), row, column), Picross()->GetTile(0, 1));
    EXPECT_EQ(column, 1);
}

// A point far off the board, or at no number, is on no tile.
TEST_F(PicrossTest, APointFarOffTheBoardOrAtNoNumberIsOnNoTile)
{
    Launch();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const vec2& at : {vec2(1e30f, 100.0f), vec2(100.0f, HUGE_VALF), vec2(nan, 100.0f), vec2(100.0f, nan)})
    {
        int row = -1;
        int column = -1;
        EXPECT_EQ(Picross()->GetTileAtPosition(at, row, column), nullptr) << at.x << ", " << at.y;
    }
}

// The pitch is taken from the stored positions of the first tiles: one far
// off is held at a distance past any screen, one at no number gives no pitch.
TEST_F(PicrossTest, ATileStoredFarOffOrAtNoNumberGivesAPitchWithinReach)
{
    const struct
    {
        float x;
        int pitch;
        bool found;
    } cases[] = {
        {1e30f, (1 << 30) - 100, true},
        {-1e30f, -(1 << 30) - 100, false},
        {std::numeric_limits<float>::quiet_NaN(), 0, false},
    };
    for (const auto& c : cases)
    {
        Launch();
        ASSERT_FALSE(HasFatalFailure());
        Picross()->GetTile(0, 1)->SetPosition(vec2(c.x, 100.0f));
        EXPECT_EQ(Picross()->GetCellWidth(), c.pitch) << c.x;
        int row = -1;
        int column = -1;
        EXPECT_EQ(Picross()->GetTileAtPosition(vec2(150.0f, 100.0f), row, column) != nullptr, c.found) << c.x;
        Shutdown();
    }
}

// A second locked tile clicked while the cross still shows at the first:
// the first flash ends at once and the cross fades in anew at the second
// tile, shows for a second and fades out, the first flash's fade-out never
// cutting into it.
TEST_F(PicrossTest, ASecondCrossFlashCutsTheFirstShort)
{
    Launch();
    ClickCell(*this, 0, 0);
    ClickCell(*this, 0, 1);
    Seconds(0.5f);
    const auto cross = Find<CHierarchyObject2D>(kPicross + ".Cross");
    ClickCell(*this, 0, 2);
    Seconds(0.6f);
    ASSERT_TRUE(Visible(kPicross + ".Cross"));
    EXPECT_FLOAT_EQ(cross->GetColor().a, 1.0f);
    ClickCell(*this, 0, 0);
    EXPECT_EQ(cross->GetGlobalPosition(), vec2(100.0f, 100.0f));
    EXPECT_LT(cross->GetColor().a, 0.5f) << "the cross fades in anew";
    Seconds(0.8f);
    EXPECT_TRUE(Visible(kPicross + ".Cross"));
    EXPECT_FLOAT_EQ(cross->GetColor().a, 1.0f) << "the first flash's fade-out would be under way by now";
    Seconds(1.3f);
    EXPECT_FALSE(Visible(kPicross + ".Cross"));
    EXPECT_TRUE(State(0, 0, 0)) << "the locked tile keeps its state";
    EXPECT_TRUE(State(0, 0, 1));
}

// A reset, only while the minigame plays: every tile empties and unlocks and
// every clue label comes on again; the colours of settled tiles stay. A
// click on the cover before the launch does nothing, not even log.
TEST_F(PicrossTest, AResetEmptiesAndUnlocksEveryTileWhilePlaying)
{
    LogCapture log;
    Boot("picross.kelmmap", 5);
    ClickCell(*this, 0, 0);
    Picross()->ResetGame();
    Frames(2);
    EXPECT_EQ(Count("tag", "tile"), 0);
    EXPECT_EQ(log.Count("No tiles but user clicked"), 0u);
    Click("Screen.Plaque");
    ClickCell(*this, 0, 0);
    ClickCell(*this, 0, 1);
    ClickCell(*this, 2, 2);
    Seconds(0.5f);
    ExpectRowZeroSettled();
    Picross()->ResetGame();
    Seconds(0.5f);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_FALSE(State(row, column, 0)) << row << column;
            EXPECT_FALSE(State(row, column, 1)) << row << column;
        }
    for (const char* label : {"R00", "R01", "C02", "C12"})
        EXPECT_TRUE(Visible(kBoard + label)) << label;
    EXPECT_TRUE(SameColor(Piece(0, 0)->GetColor(), kSolved)) << "a reset leaves the colours";
    ClickCell(*this, 0, 2);
    EXPECT_TRUE(State(0, 2, 0)) << "an unlocked tile toggles again";
}

// Saved after row 0 settled and read back: the filled tiles and the settled
// row come back, and the rest plays on to the finish.
TEST_F(PicrossTest, ASavedBoardComesBackWithItsSettledRow)
{
    Launch();
    ClickCell(*this, 0, 0);
    ClickCell(*this, 0, 1);
    ClickCell(*this, 2, 2);
    Seconds(0.5f);
    SaveAndReload();
    ASSERT_NE(Picross(), nullptr);
    ASSERT_TRUE(Picross()->HasBoard());
    ExpectRowZeroSettled();
    EXPECT_TRUE(State(2, 2, 0)) << "the filled tile of row 2";
    EXPECT_TRUE(State(2, 2, 1)) << "its column is settled";
    EXPECT_FALSE(State(2, 0, 1)) << "row 2 is not settled";
    EXPECT_TRUE(Visible(kBoard + "R21"));
    EXPECT_EQ(Text("R21"), "1");
    ClickCell(*this, 1, 1);
    ClickCell(*this, 2, 0);
    Seconds(0.5f);
    EXPECT_EQ(Count("trigger", "Minigame finished Picross"), 1) << testing::PrintToString(Journal());
}

// A board 3 wide and 2 high whose third column is empty: that column is
// settled at set-up.
TEST_F(PicrossTest, AnEmptyColumnBeyondTheRowCountIsSettledAtSetUp)
{
    Launch("picross32.kelmmap");
    ASSERT_TRUE(Picross()->HasBoard());
    EXPECT_TRUE(State(0, 2, 1));
    EXPECT_TRUE(State(1, 2, 1));
    EXPECT_FALSE(State(0, 0, 1));
    EXPECT_FALSE(Visible(kBoard + "C12")) << "its clue label is off";
    EXPECT_EQ(Text("C12"), "0");
    EXPECT_TRUE(Visible(kBoard + "C11"));
}

// A board one tile high logs an error naming the minigame and builds none:
// clicks find no tile; a skip finishes.
TEST_F(PicrossTest, ABoardTooLowIsNotBuiltAndASkipStillFinishes)
{
    LogCapture log;
    Launch("picross_flat.kelmmap");
    EXPECT_FALSE(Picross()->HasBoard());
    EXPECT_EQ(log.Count("Picross 'puzzle.Screen.Picross': a board of 3 x 1 tiles"), 1u);
    ClickCell(*this, 0, 0);
    Frames(4);
    EXPECT_EQ(Count("tag", "tile"), 0);
    EXPECT_EQ(log.Count("No tiles but user clicked tile cover button!"), 1u);
    EXPECT_EQ(Count("trigger", "Minigame finished Picross"), 0);
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Picross"), 1);
}

// The skip sets every tile to its solution, settles every line and finishes
// when the tile animations have ended.
TEST_F(PicrossTest, ASkipSolvesEveryTileAndFinishesAfterTheAnimations)
{
    Launch();
    ClickCell(*this, 1, 0);
    Seconds(0.5f);
    Skip();
    Frames(2);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_EQ(State(row, column, 0), kSolution[row][column] == 'X') << row << column;
            EXPECT_TRUE(State(row, column, 1)) << row << column;
            // The lines are settled before the tiles turn: the colours follow
            // the states the tiles had before the skip.
            const bool filledBefore = row == 1 && column == 0;
            EXPECT_TRUE(SameColor(Piece(row, column)->GetColor(), filledBefore ? kSolved : kSolvedEmpty))
                << row << column;
        }
    Seconds(0.5f);
    EXPECT_EQ(Count("trigger", "Minigame finished Picross"), 1);
    EXPECT_EQ(Count("trigger", "Minigame skipped Picross"), 1);
}

// A board smaller than the pieces laid out: the pieces it does not use are
// hidden, the others shown.
TEST_F(PicrossTest, PiecesBeyondTheBoardAreHidden)
{
    EditFixture(
        [](std::string& text)
        {
            ASSERT_EQ(SetFixtureProperty(text, "CPicrossMinigame", "Board Width", "2"), 1);
            ASSERT_EQ(SetFixtureProperty(text, "CPicrossMinigame", "Board Height", "2"), 1);
        });
    Launch();
    ASSERT_TRUE(Picross()->HasBoard());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Visible(Tile(row, column)), row < 2 && column < 2) << row << column;
    EXPECT_EQ(Picross()->GetTile(0, 2), nullptr);
    EXPECT_EQ(Picross()->GetTile(2, 0), nullptr);
    EXPECT_EQ(Picross()->GetTile(1, 1)->GetOwner(), Piece(1, 1));
}

// The object grid files the board's pieces into rows by Y (a piece joins a
// row whose first piece lies less than 20 px above or below it), rows top
// to bottom, pieces left to right.
TEST_F(PicrossTest, TheObjectGridFilesPiecesIntoRowsByPosition)
{
    Launch();
    const auto board = Find<CHierarchyObject>("Screen.Picross.Board");
    ASSERT_NE(board, nullptr);
    auto names = [&]
    {
        std::vector<std::string> rows;
        for (const auto& row : GatherObjectGrid(board, true))
        {
            std::string line;
            for (const auto& piece : row)
                line += piece->GetName() + " ";
            rows.push_back(line);
        }
        return rows;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"T00 T01 T02 ", "T10 T11 T12 ", "T20 T21 T22 "}));
    struct SCase
    {
        float y;
        std::vector<std::string> rows;
    };
    const SCase cases[] = {
        {169.9f, {"T00 T01 T02 ", "T10 T11 T12 ", "T20 T21 T22 "}},
        {170.0f, {"T00 T01 T02 ", "T10 T11 ", "T12 ", "T20 T21 T22 "}},
        {75.0f, {"T12 ", "T00 T01 T02 ", "T10 T11 ", "T20 T21 T22 "}},
    };
    for (const SCase& c : cases)
    {
        Piece(1, 2)->SetPosition(vec2(200.0f, c.y));
        EXPECT_EQ(names(), c.rows) << "T12 at y " << c.y;
    }
    Piece(1, 2)->SetPosition(vec2(60.0f, 150.0f));
    EXPECT_EQ(names()[1], "T12 T10 T11 ") << "a row is sorted by X";
}

// Each finish moves "Active Stage No" on by one, after the third back to
// the first; a finish that comes from the minigame's own "OnStart" (held
// until the start is complete) moves it on once too.
TEST_F(PicrossTest, EachFinishMovesTheStageOnOnce)
{
    Launch();
    ASSERT_TRUE(SetPropertyValue(*Picross(), "Active Stage No", 2));
    Skip();
    Frames(24);
    ASSERT_EQ(Count("trigger", "Minigame finished Picross"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Picross()->GetActiveStage(), 0) << "after the third stage comes the first";
    Shutdown();

    EditFixture(
        [](std::string& text)
        {
            const std::string before = "<OBJECT NAME=\"OnFinished\" CLASSNAME=\"CHierarchyObject\" "
                                       "GUID=\"4911:98:0:0:0:0:0:0:0:11:0\">";
            const size_t at = text.find(before);
            ASSERT_NE(at, std::string::npos);
            text.insert(at, "<OBJECT NAME=\"OnStart\" CLASSNAME=\"CHierarchyObject\" "
                            "GUID=\"4911:98:0:0:0:0:0:0:0:15:0\"><OBJECT NAME=\"Finish\" "
                            "CLASSNAME=\"CFinishMinigameAction\" GUID=\"4911:98:0:0:0:0:0:0:0:16:0\">"
                            "<SCHEMA><PROPERTY NAME=\"Target\">4911:98:0:0:0:0:0:0:0:10:0</PROPERTY>"
                            "</SCHEMA></OBJECT></OBJECT>\n");
        });
    Launch();
    Frames(4);
    ASSERT_EQ(Count("trigger", "Minigame finished Picross"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Picross()->GetActiveStage(), 1);
}

// A stored stage at the ends of the int range moves on by one as a 64-bit
// count would: the largest int to the stage after it.
class PicrossStoredStageTest : public PicrossTest, public testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(PicrossStoredStageTest, AFinishMovesAStoredStageAtTheEndsOfTheIntRangeOnByOne)
{
    Launch();
    ASSERT_TRUE(SetPropertyValue(*Picross(), "Active Stage No", GetParam().first));
    Skip();
    Frames(24);
    ASSERT_EQ(Count("trigger", "Minigame finished Picross"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Picross()->GetActiveStage(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Ends, PicrossStoredStageTest,
                         testing::Values(std::pair{1, 2}, std::pair{std::numeric_limits<int>::max(), 2},
                                         std::pair{std::numeric_limits<int>::min(), -1}));

// A board without rows (or without columns) counts as solved: the launched
// minigame finishes on its next update. A board one row high is not built
// and never counts as solved.
TEST_F(PicrossTest, ABoardWithoutRowsOrColumnsIsSolvedAtOnce)
{
    struct SCase
    {
        const char* width;
        const char* height;
        bool finishes;
    };
    for (const SCase& test : {SCase{"3", "0", true}, SCase{"0", "3", true}, SCase{"0", "4294967295", true},
                              SCase{"3", "1", false}})
    {
        SCOPED_TRACE(std::string(test.width) + " x " + test.height);
        EditFixture(
            [&](std::string& text)
            {
                ASSERT_EQ(SetFixtureProperty(text, "CPicrossMinigame", "Board Width", test.width), 1);
                ASSERT_EQ(SetFixtureProperty(text, "CPicrossMinigame", "Board Height", test.height), 1);
            });
        Launch("picross_flat.kelmmap");
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(Picross()->HasBoard());
        EXPECT_EQ(Picross()->IsBoardSolved(), test.finishes);
        Frames(2);
        EXPECT_EQ(Count("trigger", "Minigame finished Picross"), test.finishes ? 1 : 0)
            << testing::PrintToString(Journal());
        Shutdown();
    }
}

// The three stages of the dealing test: definitions and help images.
const char* const kDealtStages[3] = {"XX.#.X.#X.X", "X..#...#...", "...#...#..X"};

void AddHelpImages(std::string& text)
{
    for (int stage = 2; stage >= 0; --stage)
    {
        const std::string suffix = stage == 0 ? "" : " " + std::to_string(stage);
        const std::string guid = "4911:98:0:0:0:0:0:0:0:" + std::to_string(17 + stage) + ":0";
        const std::string definition = "<PROPERTY NAME=\"Stage definition" + suffix + "\">XX.#.X.#X.X</PROPERTY>";
        const size_t at = text.find(definition);
        ASSERT_NE(at, std::string::npos) << definition;
        text.replace(at, definition.size(),
                     "<PROPERTY NAME=\"Stage definition" + suffix + "\">" + kDealtStages[stage] +
                         "</PROPERTY><PROPERTY NAME=\"Help Image" + suffix + "\">" + guid + "</PROPERTY>");
        const std::string cross = "<OBJECT NAME=\"Cross\" CLASSNAME=\"CPanel\"";
        const size_t before = text.find(cross);
        ASSERT_NE(before, std::string::npos);
        text.insert(before, "<OBJECT NAME=\"Help" + std::to_string(stage) + "\" CLASSNAME=\"CPanel\" GUID=\"" + guid +
                                "\"><SCHEMA><PROPERTY NAME=\"Width\">10</PROPERTY></SCHEMA></OBJECT>\n");
    }
}

class PicrossStagesTest : public PicrossTest
{
protected:
    template <class T> const T& Member(const std::string& name) const
    {
        const std::shared_ptr<CClassField> field = Picross()->GetClassTypeInfo()->FindField(name, "");
        EXPECT_NE(field, nullptr) << name;
        return *static_cast<const T*>(field->GetMemberPointer(Picross().get()));
    }
    // Each stage as the index of its dealt definition, with a check that it
    // kept its help image and that only the active stage's image shows.
    std::string Order() const
    {
        std::string order;
        for (int stage = 0; stage < 3; ++stage)
        {
            const std::string suffix = stage == 0 ? "" : " " + std::to_string(stage);
            const std::string& definition = Member<std::string>("Stage definition" + suffix);
            const int dealt = int(std::find_if(std::begin(kDealtStages), std::end(kDealtStages),
                                               [&](const char* text) { return definition == text; }) -
                                  std::begin(kDealtStages));
            order += char('0' + dealt);
            if (dealt > 2)
                continue;
            const auto image = Find<CHierarchyObject>(kPicross + ".Help" + std::to_string(dealt));
            EXPECT_EQ(Member<reference_ptr<CWidget>>("Help Image" + suffix).GetGuid(), image->GetGUID())
                << "stage " << stage << " keeps the image of its definition";
            EXPECT_EQ(Visible(kPicross + ".Help" + std::to_string(dealt)), stage == Picross()->GetActiveStage())
                << "help image of stage " << stage;
        }
        return order;
    }
};

// At its first initialisation the minigame deals its three stages into an
// order of the random generator, each definition with its help image, and
// shows only the active stage's image; the board plays the active stage.
// The order is saved, and a later load deals nothing anew.
TEST_F(PicrossStagesTest, TheStagesAreDealtOnceWithTheirHelpImages)
{
    std::set<std::string> orders;
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        EditFixture(AddHelpImages);
        Boot("picross.kelmmap", seed);
        if (HasFatalFailure())
            return;
        const std::string order = Order();
        std::string sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "012") << order;
        orders.insert(order);
        Shutdown();
    }
    EXPECT_GE(orders.size(), 3u) << testing::PrintToString(orders);

    EditFixture(AddHelpImages);
    Launch();
    const std::string dealt = Order();
    const std::string active = kDealtStages[dealt[0] - '0'];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Picross()->GetTile(row, column)->GetSolution(), active[size_t(row * 4 + column)] == 'X')
                << row << column;
    SaveAndReload();
    ASSERT_NE(Picross(), nullptr);
    EXPECT_EQ(Order(), dealt);
}

// The row of the standard table: the five filled cells; saved and reloaded
// after the third; the wrong last move fills an empty cell of the solution.
const SMinigameRow kPicrossRow = []
{
    SMinigameRow row;
    row.name = "Picross";
    row.scene = "picross.kelmmap";
    row.seed = 5;
    auto cell = [](int r, int c)
    {
        return [r, c](MinigameRig& rig)
        {
            ClickCell(rig, r, c);
            rig.Seconds(0.5f);
        };
    };
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 cell(0, 0),
                 cell(0, 1),
                 cell(1, 1),
                 cell(2, 0),
                 cell(2, 2)};
    row.wrongMove = cell(2, 1);
    row.saveIndex = 3;
    row.minigame = kPicross;
    // The skip's tile animations last 0.25 s.
    row.skipFrames = 24;
    return row;
}();

class PicrossStandardTableTest : public MinigameRig, public testing::WithParamInterface<SMinigameRow>
{
};

TEST_P(PicrossStandardTableTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, PicrossStandardTableTest, testing::Values(kPicrossRow),
                         [](const testing::TestParamInfo<SMinigameRow>& info) { return std::string(info.param.name); });
} // namespace PicrossMinigameTests
