// The jumping-blocks puzzle through the rig (tests/fixtures/minigames/
// jumping_blocks.kelmmap): "Frogs", a 5 x 1 board with the first group on
// fields 0 and 1, the second on 3 and 4 and the empty field 2; "Dup", the
// same board with a second block saved at field 1.
#include "minigames/support/MinigameRig.h"

#include "minigames/jumping_blocks/JumpingBlocks.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

#include <SDL.h>

namespace JumpingBlocksTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kFrogs = "Screen.Frogs";
const std::string kFrogsBoard = "Screen.Frogs.Board";

std::shared_ptr<CJumpingBlocksBoard> BoardOf(const MinigameRig& rig, const std::string& path)
{
    return rig.Find<CJumpingBlocksBoard>(path);
}

// A click on the block the board's grid holds at the column of row 0.
void ClickColumn(MinigameRig& rig, int column, Uint8 button = SDL_BUTTON_LEFT, const std::string& board = kFrogsBoard)
{
    const std::shared_ptr<CJumpingBlock> block = BoardOf(rig, board)->GetBlockAt(column, 0);
    ASSERT_NE(block, nullptr) << "no block at column " << column;
    const vec2 at = rig.ScreenCentreOf(block);
    rig.ClickAt(at.x, at.y, button);
}

// The block types along row 0 of the grid (-1 for an empty cell).
std::vector<int> Types(const MinigameRig& rig, const std::string& board = kFrogsBoard)
{
    const std::shared_ptr<CJumpingBlocksBoard> found = BoardOf(rig, board);
    std::vector<int> types;
    for (int column = 0; column < found->GetColumns(); ++column)
    {
        const std::shared_ptr<CJumpingBlock> block = found->GetBlockAt(column, 0);
        types.push_back(block ? block->GetBlockType() : -1);
    }
    return types;
}

bool SetBoardProperty(CJumpingBlocksBoard& board, const std::string& name, const std::string& value)
{
    const std::shared_ptr<IProperty> property = board.FindProperty(name, "");
    return property && property->SetFromString(value);
}

class JumpingBlocksTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("jumping_blocks.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque Frogs");
        ASSERT_EQ(Count("trigger", "Minigame started Frogs"), 1) << testing::PrintToString(Journal());
    }
    int Finishes() const { return Count("trigger", "Minigame finished Frogs"); }
    // Sets the board's fields from texts and generates it.
    void Generate(const std::string& size, const std::string& first, const std::string& second,
                  const std::string& empty)
    {
        const std::shared_ptr<CJumpingBlocksBoard> board = BoardOf(*this, kFrogsBoard);
        ASSERT_TRUE(SetBoardProperty(*board, "Board Size", size));
        ASSERT_TRUE(SetBoardProperty(*board, "First Group Fields", first));
        ASSERT_TRUE(SetBoardProperty(*board, "Second Group Fields", second));
        ASSERT_TRUE(SetBoardProperty(*board, "Empty Field", empty));
        ASSERT_TRUE(board->FindProperty("Generate Board", "")->SetValue(true));
    }
};

TEST_F(JumpingBlocksTest, TheEightMovesSwapTheGroupsAndFinishOnlyAtTheLast)
{
    const int columns[] = {1, 3, 4, 2, 0, 1, 3, 2};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Finishes(), 0) << "before click " << i;
        ClickColumn(*this, columns[i]);
        Frames(1);
    }
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Types(*this), (std::vector<int>{2, 2, 0, 1, 1}));
    // Each block stands where its board position says.
    for (int column = 0; column < 5; ++column)
        EXPECT_FLOAT_EQ(BoardOf(*this, kFrogsBoard)->GetBlockAt(column, 0)->GetPosition().x, 60.0f * float(column));
}

TEST_F(JumpingBlocksTest, GeneratingNamesAndPlacesTheBlocksAndClearsTheSwitch)
{
    Generate("5:1", "0:0|1:0", "3:0|4:0", "2:0");
    const std::shared_ptr<CJumpingBlocksBoard> board = BoardOf(*this, kFrogsBoard);
    bool generate = true;
    ASSERT_TRUE(board->FindProperty("Generate Board", "")->GetValue(generate));
    EXPECT_FALSE(generate);
    const int types[] = {1, 1, 2, 2, 0};
    const int columnOf[] = {0, 1, 3, 4, 2};
    for (int n = 0; n < 5; ++n)
    {
        const std::shared_ptr<CJumpingBlock> block =
            Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock" + std::to_string(n));
        ASSERT_NE(block, nullptr) << n;
        EXPECT_EQ(block->GetBlockType(), types[n]) << n;
        EXPECT_EQ(block->GetBoardPosition().first, unsigned(columnOf[n])) << n;
        EXPECT_FLOAT_EQ(block->GetPosition().x, 60.0f * float(columnOf[n])) << n;
        EXPECT_FLOAT_EQ(block->GetWidth(), 50.0f) << n;
        EXPECT_EQ(block->IsVisible(), types[n] != 0) << n;
        EXPECT_EQ(board->GetBlockAt(columnOf[n], 0), block) << n;
    }
    EXPECT_EQ(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock5"), nullptr) << "the saved blocks were replaced";
}

// The blocks below the board by name: "JumpingBlock<n>" for n from 0 while
// one stands (up to 16), as (type, column).
std::vector<std::pair<int, int>> NamedBlocks(const MinigameRig& rig)
{
    std::vector<std::pair<int, int>> blocks;
    for (int n = 0; n < 16; ++n)
        if (const auto block = rig.Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock" + std::to_string(n)))
            blocks.emplace_back(block->GetBlockType(), int(block->GetBoardPosition().first));
        else
            break;
    return blocks;
}

// Each generation, one after another on the same board, replaces every block
// of the one before and numbers its own from 0: a field off the board uses
// no number, and an empty field off the board makes no empty block.
TEST_F(JumpingBlocksTest, EachGenerationReplacesTheBlocksAndNumbersOnlyThoseOnTheBoard)
{
    const struct
    {
        const char* name;
        const char* size;
        const char* first;
        const char* second;
        const char* empty;
        std::vector<std::pair<int, int>> blocks; // (type, column) of JumpingBlock0, 1, ...
    } cases[] = {
        {"all on the board", "5:1", "0:0|1:0", "3:0|4:0", "2:0", {{1, 0}, {1, 1}, {2, 3}, {2, 4}, {0, 2}}},
        {"the second first-group field off", "5:1", "0:0|7:0", "3:0|4:0", "2:0", {{1, 0}, {2, 3}, {2, 4}, {0, 2}}},
        {"the empty field off", "5:1", "0:0", "4:0", "-1:0", {{1, 0}, {2, 4}}},
        {"a board of no fields", "0:0", "0:0|1:0", "3:0", "2:0", {}},
        {"again on the board", "3:1", "0:0", "2:0", "1:0", {{1, 0}, {2, 2}, {0, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Generate(c.size, c.first, c.second, c.empty);
        EXPECT_EQ(NamedBlocks(*this), c.blocks);
        const std::shared_ptr<CJumpingBlocksBoard> board = BoardOf(*this, kFrogsBoard);
        size_t children = 0;
        for (const auto& child : board->GetChildren())
            children += std::dynamic_pointer_cast<CJumpingBlock>(child) ? 1 : 0;
        EXPECT_EQ(children, c.blocks.size()) << "no block of an earlier generation stays";
    }
}

// Only the switch turned on generates: turning it off, or changing another
// field, leaves the saved blocks where they stand.
TEST_F(JumpingBlocksTest, TheSwitchOffOrAnotherFieldLeavesTheBlocks)
{
    const std::shared_ptr<CJumpingBlocksBoard> board = BoardOf(*this, kFrogsBoard);
    const std::shared_ptr<CJumpingBlock> red = Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock3");
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(board->FindProperty("Generate Board", "")->SetValue(false));
    ASSERT_TRUE(SetBoardProperty(*board, "Padding", "30"));
    ASSERT_TRUE(SetBoardProperty(*board, "First Group Fields", "4:0"));
    EXPECT_EQ(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock3"), red);
    EXPECT_FLOAT_EQ(red->GetPosition().x, 240.0f);
    EXPECT_EQ(NamedBlocks(*this), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 3}, {2, 4}, {0, 2}}));
}

// A board of no fields holds none of its saved blocks: each is logged.
TEST_F(JumpingBlocksTest, OnABoardOfNoFieldsEveryBlockIsLoggedAsIncorrect)
{
    const std::shared_ptr<CJumpingBlocksBoard> board = BoardOf(*this, kFrogsBoard);
    ASSERT_TRUE(SetBoardProperty(*board, "Board Size", "0:0"));
    LogCapture log;
    board->LoadBoard();
    EXPECT_EQ(log.Count("Incorrect block found"), 5u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(board->GetBlockAt(0, 0), nullptr);
}

TEST_F(JumpingBlocksTest, OnASevenFieldBoardAFarBlockOrARightClickMovesNothing)
{
    Generate("7:1", "0:0|1:0|2:0", "4:0|5:0|6:0", "3:0");
    const std::vector<int> start{1, 1, 1, 0, 2, 2, 2};
    ASSERT_EQ(Types(*this), start);
    ClickColumn(*this, 0);
    Frames(1);
    ClickColumn(*this, 6);
    Frames(1);
    ClickColumn(*this, 2, SDL_BUTTON_RIGHT);
    Frames(1);
    EXPECT_EQ(Types(*this), start);
    ClickColumn(*this, 5);
    Frames(1);
    EXPECT_EQ(Types(*this), (std::vector<int>{1, 1, 1, 2, 2, 0, 2})) << "a jump over one block moves";
}

struct SRoundCase
{
    vec2 size;
    vec2 field;
    int columns;
    int rows;
    bool onBoard;
};

class JumpingBlocksRoundingTest : public JumpingBlocksTest, public testing::WithParamInterface<SRoundCase>
{
};

TEST_P(JumpingBlocksRoundingTest, SizesAndFieldsRoundToTheNearestWholeField)
{
    const SRoundCase& c = GetParam();
    const std::shared_ptr<CJumpingBlocksBoard> board = BoardOf(*this, kFrogsBoard);
    ASSERT_TRUE(board->FindProperty("Board Size", "")->SetValue(c.size));
    EXPECT_EQ(board->GetColumns(), c.columns);
    EXPECT_EQ(board->GetRows(), c.rows);
    int column = 0;
    int row = 0;
    EXPECT_EQ(board->RoundField(c.field, column, row), c.onBoard);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpingBlocksRoundingTest,
                         testing::Values(SRoundCase{{3.5f, 2.4f}, {3.4f, 1.4f}, 4, 2, true},
                                         SRoundCase{{3.5f, 2.4f}, {-0.6f, 0.0f}, 4, 2, false},
                                         SRoundCase{{3.5f, 2.4f}, {-0.4f, 1.6f}, 4, 2, false},
                                         SRoundCase{{2.5f, 3.4f}, {2.6f, 0.0f}, 3, 3, false},
                                         SRoundCase{{0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0, false}));

TEST_F(JumpingBlocksTest, AFieldGivenTwiceWarnsAndTheLaterBlockHoldsIt)
{
    LogCapture log;
    Generate("5:1", "0:0|0:0", "4:0", "2:0");
    EXPECT_EQ(log.Count("Field already used (X = 0 Y = 0)"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(BoardOf(*this, kFrogsBoard)->GetBlockAt(0, 0), Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock1"));
    EXPECT_NE(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock0"), nullptr) << "the earlier block stays";
}

TEST_F(JumpingBlocksTest, ASkipStandsEachGroupOnTheOtherGroupsFields)
{
    ClickColumn(*this, 1);
    Frames(1);
    Skip();
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("trigger", "Minigame skipped Frogs"), 1);
    const std::shared_ptr<CJumpingBlocksBoard> board = BoardOf(*this, kFrogsBoard);
    EXPECT_FLOAT_EQ(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock2")->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock3")->GetPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock0")->GetPosition().x, 180.0f);
    EXPECT_FLOAT_EQ(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock1")->GetPosition().x, 240.0f);
}

// Three first-group fields but two second-group blocks: the skip stands
// those two on the first two fields and leaves the third field empty.
TEST_F(JumpingBlocksTest, ASkipWithTooFewBlocksLeavesTheLastFieldsEmpty)
{
    ASSERT_TRUE(SetBoardProperty(*BoardOf(*this, kFrogsBoard), "First Group Fields", "0:0|1:0|2:0"));
    Skip();
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    const float expected[] = {180.0f, 240.0f, 0.0f, 60.0f};
    for (int n = 0; n < 4; ++n)
        EXPECT_FLOAT_EQ(Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock" + std::to_string(n))->GetPosition().x,
                        expected[n])
            << n;
    const std::shared_ptr<CJumpingBlock> empty = Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock4");
    EXPECT_FLOAT_EQ(empty->GetPosition().x, 120.0f) << "the empty block stays";
    EXPECT_FALSE(empty->IsVisible());
}

class JumpingBlocksDuplicateTest : public MinigameRig
{
};

// The saved duplicate at field 1 stays out of the grid; a click on it would
// otherwise write the empty block into a cell its neighbour holds.
TEST_F(JumpingBlocksDuplicateTest, ASavedDuplicateIsLoggedAndAClickOnItMovesNothing)
{
    Boot("jumping_blocks.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    // The boot loaded the board once; a reload loads it again from the save.
    LogCapture log;
    SaveAndReload();
    Click("Screen.Plaque Dup");
    ASSERT_EQ(Count("trigger", "Minigame started Dup"), 1) << testing::PrintToString(Journal());
    std::vector<std::string> duplicates;
    for (const std::string& line : log.Lines())
        if (line.find("Duplicate block found") != std::string::npos)
            duplicates.push_back(line);
    ASSERT_EQ(duplicates.size(), 1u) << testing::PrintToString(duplicates);
    EXPECT_NE(duplicates[0].find("Dup.Board.JumpingBlock5"), std::string::npos) << duplicates[0];
    const std::string board = "Screen.Dup.Board";
    const std::shared_ptr<CJumpingBlock> duplicate = Find<CJumpingBlock>(board + ".JumpingBlock5");
    Click(board + ".JumpingBlock5");
    Frames(1);
    EXPECT_FLOAT_EQ(duplicate->GetPosition().x, 360.0f);
    EXPECT_EQ(BoardOf(*this, board)->GetBlockAt(1, 0), Find<CJumpingBlock>(board + ".JumpingBlock1"));
    EXPECT_EQ(Types(*this, board), (std::vector<int>{1, 1, 0, 2, 2}));
    EXPECT_FLOAT_EQ(Find<CJumpingBlock>(board + ".JumpingBlock4")->GetPosition().x, 120.0f);
    // The board plays on.
    ClickColumn(*this, 1, SDL_BUTTON_LEFT, board);
    Frames(1);
    EXPECT_EQ(Types(*this, board), (std::vector<int>{1, 0, 1, 2, 2}));
}
} // namespace JumpingBlocksTests

// The standard row (tests/minigames/StandardTableTest.cpp): launched at the
// plaque, the eight moves; the wrong last move slides the block at column 4
// instead; saved and reloaded after three moves.
Tarvo::Test::SMinigameRow JumpingBlocksRow()
{
    using namespace JumpingBlocksTests;
    SMinigameRow row;
    row.name = "JumpingBlocks";
    row.scene = "jumping_blocks.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque Frogs"); }};
    for (const int column : {1, 3, 4, 2, 0, 1, 3, 2})
        row.solve.push_back([column](MinigameRig& rig) { ClickColumn(rig, column); });
    row.wrongMove = [](MinigameRig& rig) { ClickColumn(rig, 4); };
    row.saveIndex = 4;
    row.minigame = kFrogs;
    row.afterSkip = [](MinigameRig& rig)
    {
        const float expected[] = {180.0f, 240.0f, 0.0f, 60.0f, 120.0f};
        for (int n = 0; n < 5; ++n)
            EXPECT_FLOAT_EQ(rig.Find<CJumpingBlock>(kFrogsBoard + ".JumpingBlock" + std::to_string(n))->GetPosition().x,
                            expected[n])
                << n;
    };
    return row;
}
