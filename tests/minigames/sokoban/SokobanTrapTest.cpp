// The sokoban's traps: their layout text read in-process, and play through
// the rig (tests/fixtures/minigames/sokoban_trap.kelmmap): a 5 x 5 board of
// 100 x 100 cells, a trap at (4, 3) watching (3, 3), (4, 2) and (4, 4), a
// movable block that is no blocker at (2, 3), the figure (a blocker, not
// immune) at (1, 3).
#include "minigames/support/MinigameRig.h"

#include "minigames/sokoban/Sokoban.h"
#include "minigames/sokoban/SokobanWay.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace SokobanTests
{
// A left click at the centre of the cell of the board "Screen.Sokoban.Board".
void TapSokobanCell(Tarvo::Test::MinigameRig& rig, Tarvo::SokobanGridPoint cell);
} // namespace SokobanTests

namespace SokobanTrapTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kTrapBoard = "Screen.Sokoban.Board";

// ---- The trap layout

struct STrapLayoutCase
{
    const char* name;
    std::string layout;
    bool parses;
    std::vector<SokobanGridPoint> influence;
    std::string message;
};

class SokobanTrapLayoutTest : public testing::TestWithParam<STrapLayoutCase>
{
};

TEST_P(SokobanTrapLayoutTest, ReadsTheWatchedCellsAroundThePivot)
{
    const STrapLayoutCase& row = GetParam();
    auto trap = std::make_shared<CSokobanTrap>();
    std::vector<SokobanGridPoint> influence{{9, 9}};
    LogCapture log;
    EXPECT_EQ(trap->ParseShape(row.layout, influence), row.parses);
    if (row.parses)
    {
        std::sort(influence.begin(), influence.end());
        EXPECT_EQ(influence, row.influence);
        EXPECT_EQ(log.Count("Failed to parse sokoban trap"), 0u) << testing::PrintToString(log.Lines());
    }
    else
        EXPECT_EQ(log.Count(row.message), 1u) << testing::PrintToString(log.Lines());
}

const std::vector<SokobanGridPoint> kCross{{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}};

INSTANTIATE_TEST_SUITE_P(
    Layouts, SokobanTrapLayoutTest,
    testing::Values(
        STrapLayoutCase{"Cross", "   X\\n  XOX\\n   X", true, kCross, ""},
        STrapLayoutCase{"IndentedWithCommentsAndBlankLines", "; a\\n\\n      X\\n  \\n     XOX\\n; b\\n      X\\n",
                        true, kCross, ""},
        STrapLayoutCase{"SecondPivotOnItsLineIsWatched", "XOO", true, {{-1, 0}, {0, 0}, {1, 0}}, ""},
        STrapLayoutCase{"TabInsideALine", "X\tO", false, {}, "Character 9 ('?') in line 1 is not a valid cell type."},
        STrapLayoutCase{"SpaceBetweenCells", " X O", false, {}, "Character 32 (' ') in line 1"},
        STrapLayoutCase{"CarriageReturnAtTheEnd", "O\r", false, {}, "Character 13 ('?') in line 1"},
        STrapLayoutCase{"TwoPivotLines", "O\\nO", false, {}, "Two or more pivots are defined."},
        STrapLayoutCase{"NoPivot", "XX", false, {}, "Pivot is not defined."}),
    [](const testing::TestParamInfo<STrapLayoutCase>& info) { return std::string(info.param.name); });

// The default layouts: the trap stands on its pivot and watches the four
// cells around it, not its own.
TEST(SokobanTrapDefaultsTest, TheDefaultTrapWatchesItsFourNeighboursOnly)
{
    auto trap = std::make_shared<CSokobanTrap>();
    trap->InitializeOnBoard();
    EXPECT_EQ(trap->GetInfluence().size(), 5u);
    int watched = 0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            watched += trap->CoversPosition({x, y}) ? 1 : 0;
    EXPECT_EQ(watched, 4);
    EXPECT_FALSE(trap->CoversPosition({0, 0}));
    EXPECT_TRUE(trap->CoversPosition({-1, 0}));
}

// ---- Play

class SokobanTrapTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("sokoban_trap.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Sokoban"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CSokobanBoard> Board() const { return Find<CSokobanBoard>(kTrapBoard); }
    std::shared_ptr<CSokobanObject> Piece(const std::string& name) const
    {
        return Find<CSokobanObject>(kTrapBoard + "." + name);
    }
    // The board stands where the plain sokoban's fixture has it.
    void Tap(SokobanGridPoint cell) { SokobanTests::TapSokobanCell(*this, cell); }
    std::vector<std::string> TagsSince(size_t from) const
    {
        std::vector<std::string> tags;
        for (size_t i = from; i < Journal().size(); ++i)
            if (Journal()[i].kind == "tag")
                tags.push_back(Journal()[i].text);
        return tags;
    }
    bool Occupies(const std::string& name) const
    {
        for (const CSokobanBoard::CellPtr& cell : Board()->GetCells())
            if (cell->Occupant() == Piece(name))
                return true;
        return false;
    }
};

// The block pushed onto a watched cell triggers the trap; at the walk's end
// the strike passes the block (no blocker) and hits the figure behind it.
TEST_F(SokobanTrapTest, APushOntoAWatchedCellBringsAStrikeOnTheFigure)
{
    const size_t before = Journal().size();
    Tap({2, 3});
    Seconds(1.0f);
    EXPECT_EQ(Piece("Block")->GetGridPosition(), SokobanGridPoint(3, 3));
    EXPECT_EQ(TagsSince(before), (std::vector<std::string>{"trigger begin", "move end", "attack begin",
                                                            "player attacked", "player deactivated",
                                                            "attack end", "trigger end"}));
    EXPECT_FALSE(Piece("Player")->IsSokobanActive());
    EXPECT_FALSE(Occupies("Player")) << "a struck figure stands on no cell";
    EXPECT_TRUE(Occupies("Block"));
    EXPECT_FALSE(Find<CSokobanTrap>(kTrapBoard + ".Trap")->IsTriggered());
}

// A way whose next cell is watched: the figure steps in, turns back and
// ends where it came from; the trap's strike then finds nobody on its line.
TEST_F(SokobanTrapTest, AFigureAboutToEnterAWatchedCellTurnsBack)
{
    Tap({3, 2});
    Seconds(1.0f);
    ASSERT_EQ(Piece("Player")->GetGridPosition(), SokobanGridPoint(3, 2));
    const size_t before = Journal().size();
    Tap({4, 2});
    Seconds(1.0f);
    EXPECT_EQ(Piece("Player")->GetGridPosition(), SokobanGridPoint(3, 2));
    EXPECT_EQ(TagsSince(before),
              (std::vector<std::string>{"trigger begin", "scare", "escape", "move end", "trigger end"}));
    EXPECT_TRUE(Piece("Player")->IsSokobanActive());
}

// The planner goes round watched cells where it can: from (1, 3) to (4, 1)
// the way keeps off (3, 3) and (4, 2), entering column 4 from above.
TEST_F(SokobanTrapTest, TheWayRoundAvoidsEveryWatchedCell)
{
    std::vector<CSokobanBoard::CellPtr> path;
    ASSERT_TRUE(SokobanFindPath(*Board(), Board()->FindCell({1, 3}), Board()->FindCell({4, 1}), path, true));
    for (const CSokobanBoard::CellPtr& cell : path)
        EXPECT_FALSE(Board()->IsCellThreatened(cell)) << cell->X() << ", " << cell->Y();
    EXPECT_EQ(path.size(), 6u) << "the shortest way that keeps off them";
    const size_t before = Journal().size();
    Tap({4, 1});
    Seconds(1.5f);
    EXPECT_EQ(Piece("Player")->GetGridPosition(), SokobanGridPoint(4, 1));
    EXPECT_EQ(TagsSince(before), (std::vector<std::string>{"move end"}));
}

// With the effect flying at 2 cells a second the hit on the figure two
// cells away lands 1 s after the walk's end, not before.
TEST_F(SokobanTrapTest, WithAnEffectTheHitLandsWhenTheCopyArrives)
{
    const auto trap = Find<CSokobanTrap>(kTrapBoard + ".Trap");
    ASSERT_TRUE(SetPropertyValue(*trap, "Attack Speed", 2.0f));
    const size_t before = Journal().size();
    Tap({2, 3});
    int frames = 0;
    while (Count("tag", "attack begin") == 0 && frames < 128)
    {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(Count("tag", "attack begin"), 1);
    EXPECT_TRUE(trap->IsAttacking());
    Seconds(0.95f);
    EXPECT_EQ(Count("tag", "player attacked"), 0) << "still flying after 0.95 s";
    EXPECT_TRUE(Piece("Player")->IsSokobanActive());
    Seconds(0.1f);
    EXPECT_EQ(TagsSince(before), (std::vector<std::string>{"trigger begin", "move end", "attack begin",
                                                            "player attacked", "player deactivated",
                                                            "attack end", "trigger end"}));
    EXPECT_FALSE(trap->IsAttacking());
}

// "Hide While Deactivating": the struck figure fades out over "Hide
// Duration", or vanishes at once for 0; a reset shows it again at once.
TEST_F(SokobanTrapTest, AStruckFigureFadesOutOverItsHideDuration)
{
    const auto player = Piece("Player");
    ASSERT_TRUE(SetPropertyValue(*player, "Hide While Deactivating", true));
    ASSERT_TRUE(SetPropertyValue(*player, "Show While Activating", true));
    for (const float duration : {0.5f, 0.0f})
    {
        ASSERT_TRUE(SetPropertyValue(*player, "Hide Duration", duration));
        Tap({2, 3});
        int frames = 0;
        while (player->IsSokobanActive() && frames < 128)
        {
            Frames(1);
            ++frames;
        }
        ASSERT_FALSE(player->IsSokobanActive()) << duration;
        if (duration > 0.0f)
        {
            Seconds(0.25f);
            EXPECT_TRUE(player->GetVisibleFlag()) << "half-way through the fade";
            EXPECT_NEAR(player->GetColor().a, 0.5f, 0.1f);
            Seconds(0.35f);
        }
        else
            Frames(1);
        EXPECT_FALSE(player->GetVisibleFlag()) << duration;
        Board()->Reset();
        Frames(2);
        EXPECT_TRUE(player->IsSokobanActive());
        EXPECT_TRUE(player->GetVisibleFlag()) << "the reset shows the figure again";
        EXPECT_NEAR(player->GetColor().a, 1.0f, 1e-4f);
    }
}

// The flags that the board's and the traps' rules read, set through the
// object's setters, take effect at the next strike: an immune figure is hit
// and stays on the board, a block made a blocker takes the strike itself.
struct SStrikeFlagsCase
{
    const char* name;
    bool immuneFigure;
    bool blockingBlock;
    std::vector<std::string> tags;
    bool figureActive;
};

class SokobanStrikeFlagsTest : public SokobanTrapTest, public testing::WithParamInterface<SStrikeFlagsCase>
{
};

TEST_P(SokobanStrikeFlagsTest, TheSettersDecideWhomTheStrikeHits)
{
    const SStrikeFlagsCase& test = GetParam();
    Piece("Player")->SetImmune(test.immuneFigure);
    Piece("Block")->SetBlocker(test.blockingBlock);
    EXPECT_EQ(Piece("Player")->IsImmune(), test.immuneFigure);
    EXPECT_EQ(Piece("Block")->IsBlocker(), test.blockingBlock);
    const size_t before = Journal().size();
    Tap({2, 3});
    Seconds(1.0f);
    EXPECT_EQ(Piece("Block")->GetGridPosition(), SokobanGridPoint(3, 3));
    EXPECT_EQ(TagsSince(before), test.tags);
    EXPECT_EQ(Piece("Player")->IsSokobanActive(), test.figureActive);
    EXPECT_TRUE(Piece("Block")->IsSokobanActive()) << "the block is immune";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SokobanStrikeFlagsTest,
    testing::Values(SStrikeFlagsCase{"AsLoaded",
                                     false,
                                     false,
                                     {"trigger begin", "move end", "attack begin", "player attacked",
                                      "player deactivated", "attack end", "trigger end"},
                                     false},
                    SStrikeFlagsCase{
                        "ImmuneFigure",
                        true,
                        false,
                        {"trigger begin", "move end", "attack begin", "player attacked", "attack end", "trigger end"},
                        true},
                    SStrikeFlagsCase{"BlockingBlock",
                                     false,
                                     true,
                                     {"trigger begin", "move end", "attack begin", "attack end", "trigger end"},
                                     true}),
    [](const testing::TestParamInfo<SStrikeFlagsCase>& info) { return std::string(info.param.name); });

// The trap sees along its row past objects that are no blockers, not past a
// blocker; a cell marked off its lines is watched whatever stands between.
struct SSightCase
{
    const char* name;
    std::string layout;
    const char* between; // the piece put on (3, 3), or "" for none
    SokobanGridPoint cell;
    bool watched;
};

class SokobanTrapSightTest : public SokobanTrapTest, public testing::WithParamInterface<SSightCase>
{
};

TEST_P(SokobanTrapSightTest, ABlockerHidesTheCellsBehindIt)
{
    const SSightCase& test = GetParam();
    const auto trap = Find<CSokobanTrap>(kTrapBoard + ".Trap");
    ASSERT_TRUE(SetPropertyValue(*trap, "Trap Layout", test.layout));
    const auto board = Board();
    // Everything is taken off the board first, then the piece between put
    // on (3, 3) without setting the trap off.
    for (const char* name : {"Player", "Block"})
        board->RemoveObjectFromBoard(Piece(name));
    if (*test.between)
        board->PlaceObjectAtCell(Piece(test.between), board->FindCell({3, 3}), true);
    EXPECT_EQ(trap->CoversPosition(test.cell), test.watched);
    EXPECT_EQ(board->IsCellThreatened(board->FindCell(test.cell)), test.watched);
    EXPECT_FALSE(trap->IsTriggered());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SokobanTrapSightTest,
    testing::Values(SSightCase{"NothingBetween", "XXO", "", {2, 3}, true},
                    SSightCase{"ABlockerBetween", "XXO", "Player", {2, 3}, false},
                    SSightCase{"NoBlockerBetween", "XXO", "Block", {2, 3}, true},
                    SSightCase{"TheBlockersOwnCellStaysWatched", "XXO", "Player", {3, 3}, true},
                    SSightCase{"ADiagonalCellWhateverStandsBetween", "X\\n O\\n  X", "Player", {3, 2}, true},
                    SSightCase{"AnUnmarkedCell", "XXO", "", {4, 2}, false}),
    [](const testing::TestParamInfo<SSightCase>& info) { return std::string(info.param.name); });
} // namespace SokobanTrapTests
