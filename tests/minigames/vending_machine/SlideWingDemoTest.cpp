// The demo's slide wing (demo/Game/slide_wing.kelmmap) loaded as the game
// loads it: its puzzles are solved through their buttons as a player solves
// them, or skipped.
#include "minigames/MinigameTestScene.h"

#include "kernel/Random.h"
#include "minigames/ball_drop/BallDrop.h"
#include "minigames/bookcase/BookCase.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/vending_machine/VendingMachine.h"
#include "widgets/Button.h"

#include <algorithm>
#include <deque>
#include <map>

#ifdef TARVO_DEMO_DIR
namespace SlideWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kMachine = "Screen.Vending Machine";
constexpr const char* kDrop = "Screen.Ball Drop";

class SlideWingDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("slide_wing.kelmmap");
    }
    void Click(const std::string& button) { Find<CWidget>(std::string(kMachine) + "." + button)->Click(0, vec2()); }
    std::vector<int> Slots() const
    {
        std::vector<int> slots;
        for (int k = 0; k < 3; ++k)
            slots.push_back(Find<CVendingMachineShelf>(std::string(kMachine) + ".Shelf " + std::to_string(k))->GetSlot());
        return slots;
    }
};

// The code card reads triangle, circle, bar: goods 2, 0 and 4.
TEST_F(SlideWingDemoTest, TheArrowsBringTheMachineToTheCodeCard)
{
    const auto machine = Find<CVendingMachineMinigame>(kMachine);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetShelfCount(), 3u);
    EXPECT_EQ(machine->GetSequence(), "204");
    machine->LaunchGame();
    Step(2);
    EXPECT_TRUE(Find<CWidget>(std::string(kMachine) + ".Shelf 1.Slot2.Selected")->GetVisibleFlag())
        << "the start lights the middle goods";
    Click("Right 0");
    Step(2);
    EXPECT_FALSE(machine->IsFinished());
    Click("Right 1");
    Step(2);
    EXPECT_EQ(Slots(), (std::vector<int>{2, 0, 4}));
    EXPECT_TRUE(machine->IsFinished());
}
class SlideWingBallDropTest : public SlideWingDemoTest
{
protected:
    void Shift(const std::string& button)
    {
        Find<CWidget>(std::string(kDrop) + ".Buttons." + button)->Click(0, vec2());
        Step(70); // the row's step and any fall, 0.5 s each
    }
    std::shared_ptr<CBDBall> Ball(int k) const
    {
        return Find<CBDBall>(std::string(kDrop) + ".Balls.Ball" + std::to_string(k));
    }
};

// The gold ball goes down through rows 1, 2 and 3 as each is shifted left.
TEST_F(SlideWingBallDropTest, TheGoldBallReachesTheBottomThroughThreeRows)
{
    const auto drop = Find<CBallDropMinigame>(kDrop);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetRowCount(), 0u) << "gathered at the first launch";
    drop->LaunchGame();
    Step(2);
    EXPECT_EQ(drop->GetRowCount(), 5u);
    ASSERT_EQ(drop->GetBallCount(), 2u) << "the file's board as it is, not generated again";
    EXPECT_FALSE(Ball(1)->IsProper());
    for (const char* button : {"ControllButtonL1", "ControllButtonL1", "ControllButtonL2"})
        Shift(button);
    EXPECT_EQ(Ball(0)->GetRow(), 2);
    Shift("ControllButtonL3");
    EXPECT_FALSE(drop->IsFinished());
    Shift("ControllButtonL3");
    EXPECT_EQ(Ball(0)->GetRow(), 4);
    EXPECT_TRUE(drop->IsFinished());
}

// The dark ball dropped through to the bottom row starts the board over.
TEST_F(SlideWingBallDropTest, TheDecoyOnTheBottomStartsTheBoardOver)
{
    const auto drop = Find<CBallDropMinigame>(kDrop);
    drop->LaunchGame();
    Step(2);
    for (const char* button : {"ControllButtonR1", "ControllButtonR1", "ControllButtonL1", "ControllButtonL1"})
        Shift(button);
    EXPECT_EQ(Ball(1)->GetRow(), 1);
    Shift("ControllButtonR2");
    Step(70);
    EXPECT_FALSE(drop->IsFinished());
    EXPECT_EQ(Ball(1)->GetRow(), 0) << "back at its start";
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(192.0f, 0.0f));
    EXPECT_EQ(Find<CBDBlocksRow>(std::string(kDrop) + ".Rows.Row2")->GetCurrentShift(), 0);
}

class SlideWingBookcaseTest : public SlideWingDemoTest
{
protected:
    static constexpr const char* kCase = "Screen.Bookcase";
    // The board as the books' names, row by row ("" for the empty cell).
    std::vector<std::string> Board(const CBookCaseMinigame& bookcase) const
    {
        std::vector<std::string> cells;
        for (int row = 0; row < int(bookcase.GetRowCount()); ++row)
            for (int column = 0; column < int(bookcase.GetColumnCount()); ++column)
            {
                const std::shared_ptr<CBookBlock> block = bookcase.GetBlock(row, column);
                cells.push_back(block && block->GetOwner() ? block->GetOwner()->GetName() : "");
            }
        return cells;
    }
};

// The shuffled case is put right by moves into the empty cell, the shortest
// way a breadth-first search finds, each made as a press makes it.
TEST_F(SlideWingBookcaseTest, TheShuffledCaseIsSolvedByMovesIntoTheEmptyCell)
{
    const auto bookcase = Find<CBookCaseMinigame>(kCase);
    ASSERT_NE(bookcase, nullptr);
    const auto key = Find<CMinigameObject>(std::string(kCase) + ".Key Book");
    ASSERT_FALSE(key->GetVisibleFlag());
    bookcase->LaunchGame();
    ASSERT_EQ(bookcase->GetRowCount(), 2u);
    ASSERT_EQ(bookcase->GetColumnCount(), 3u);
    EXPECT_TRUE(key->GetVisibleFlag()) << "the start shows the key book";
    Step(130); // the key's 2 s slide into its row
    EXPECT_NEAR(key->GetPosition().x, 12.0f, 0.01f);
    EXPECT_NEAR(key->GetPosition().y, 12.0f, 0.01f);
    const std::vector<std::string> solved = {"Key Book", "Red Book", "Orange Book", "Yellow Book", "Green Book", ""};
    const std::vector<std::string> start = Board(*bookcase);
    ASSERT_NE(start, solved) << "the first launch shuffles the case";
    // Breadth-first over the arrangements; a move takes the book beside the
    // empty cell into it.
    const int columns = 3;
    std::map<std::vector<std::string>, std::pair<std::vector<std::string>, std::string>> from;
    std::deque<std::vector<std::string>> open = {start};
    from[start] = {{}, ""};
    while (!open.empty() && !from.count(solved))
    {
        const std::vector<std::string> board = open.front();
        open.pop_front();
        const int gap = int(std::find(board.begin(), board.end(), "") - board.begin());
        for (const int neighbour : {gap - 1, gap + 1, gap - columns, gap + columns})
        {
            if (neighbour < 0 || neighbour >= int(board.size()) ||
                (neighbour / columns != gap / columns && neighbour % columns != gap % columns))
                continue;
            std::vector<std::string> next = board;
            std::swap(next[size_t(gap)], next[size_t(neighbour)]);
            if (from.emplace(next, std::make_pair(board, board[size_t(neighbour)])).second)
                open.push_back(next);
        }
    }
    ASSERT_TRUE(from.count(solved)) << "the shuffle keeps the case solvable";
    std::vector<std::string> moves;
    for (std::vector<std::string> at = solved; at != start; at = from[at].first)
        moves.insert(moves.begin(), from[at].second);
    for (const std::string& name : moves)
    {
        ASSERT_FALSE(bookcase->IsFinished());
        int row = 0;
        int column = 0;
        const std::shared_ptr<CBookBlock> block =
            bookcase->FindBlockOnBoard(Find<CMinigameObject>(std::string(kCase) + "." + name), row, column);
        ASSERT_NE(block, nullptr) << name;
        int dx = 0;
        int dy = 0;
        ASSERT_TRUE(bookcase->CheckMove(block, dx, dy, true)) << name;
        ASSERT_TRUE(bookcase->TryMoveInDirection(block, dx, dy)) << name;
        Step(22); // the 0.3 s slide
    }
    EXPECT_EQ(Board(*bookcase), solved);
    EXPECT_TRUE(bookcase->IsFinished());
}

// Four books and the empty cell on five cells: a hundred random moves often
// bring every book home. Whatever the draws, once the key has slid into its
// row the case is not solved and has not finished by itself.
class SlideWingBookcaseShuffleTest : public SlideWingBookcaseTest, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(SlideWingBookcaseShuffleTest, TheFirstLaunchNeverStartsSolved)
{
    const auto bookcase = Find<CBookCaseMinigame>(kCase);
    ASSERT_NE(bookcase, nullptr);
    SeedRandom(GetParam());
    bookcase->LaunchGame();
    Step(140); // past the key's 2 s slide
    const std::vector<std::string> solved = {"Key Book", "Red Book", "Orange Book", "Yellow Book", "Green Book", ""};
    EXPECT_NE(Board(*bookcase), solved) << "seed " << GetParam();
    EXPECT_FALSE(bookcase->IsFinished()) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SlideWingBookcaseShuffleTest, testing::Range(1u, 41u));

TEST_F(SlideWingBookcaseTest, ASkipPutsEveryBookHome)
{
    const auto bookcase = Find<CBookCaseMinigame>(kCase);
    bookcase->LaunchGame();
    Step(2);
    bookcase->InvokeSkip();
    Step(140);
    EXPECT_TRUE(bookcase->IsFinished());
    const std::vector<std::pair<const char*, vec2>> homes = {
        {"Key Book", vec2(12.0f, 12.0f)},   {"Red Book", vec2(76.0f, 12.0f)},
        {"Orange Book", vec2(140.0f, 12.0f)}, {"Yellow Book", vec2(12.0f, 98.0f)},
        {"Green Book", vec2(76.0f, 98.0f)}};
    for (const auto& [name, at] : homes)
    {
        const vec2 position = Find<CMinigameObject>(std::string(kCase) + "." + name)->GetPosition();
        EXPECT_NEAR(position.x, at.x, 0.01f) << name;
        EXPECT_NEAR(position.y, at.y, 0.01f) << name;
    }
}
} // namespace SlideWingDemoTests
#endif
