// The bookcase puzzle through the rig: a saved board (tests/fixtures/
// minigames/bookcase.kelmmap: row 0 A, B; row 1 D, E, C; C's home is the
// empty cell (0, 2)) and a new 3 x 3 one that shuffles itself
// (bookcase_shuffle.kelmmap). Books are 100 x 100 under the case at
// (200, 150); the custom action Moved notes "moved" for each player move.
#include "minigames/support/MinigameRig.h"
#include "minigames/support/ElementClass.h"

#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "minigames/bookcase/BookCase.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"
#include "widgets/Widget.h"

#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace BookCaseTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kCase = "Screen.Case";

std::string BookPath(const std::string& book)
{
    return kCase + "." + book;
}

// A press at the book's centre shifted by the offset (screen units).
void ExpectAt(const std::shared_ptr<CMinigameObject>& book, vec2 at)
{
    ASSERT_NE(book, nullptr);
    EXPECT_NEAR(book->GetPosition().x, at.x, 0.01f) << book->GetName();
    EXPECT_NEAR(book->GetPosition().y, at.y, 0.01f) << book->GetName();
}

void PressBook(MinigameRig& rig, const std::string& book, vec2 offset)
{
    const vec2 at = rig.ScreenCentre(BookPath(book));
    rig.ClickAt(at.x + offset.x, at.y + offset.y);
}

class BookCaseTest : public MinigameRig
{
protected:
    void SetUp() override { BootCase("bookcase.kelmmap", 1); }
    void BootCase(const std::string& scene, uint32_t seed)
    {
        Boot(scene, seed);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Case"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CBookCaseMinigame> Case() const { return Find<CBookCaseMinigame>(kCase); }
    std::shared_ptr<CMinigameObject> Book(const std::string& name) const
    {
        return Find<CMinigameObject>(BookPath(name));
    }
    // The cell of the book on the board, (-1, -1) when it is on none.
    std::pair<int, int> CellOf(const std::string& name) const
    {
        int row = -1;
        int column = -1;
        Case()->FindBlockOnBoard(Book(name), row, column);
        return {row, column};
    }
    int Finishes() const { return Count("trigger", "Minigame finished Case"); }
};

TEST_F(BookCaseTest, TheSavedBoardKeepsItsHomeCellsAndGetsAnEmptyCell)
{
    const auto bookcase = Case();
    ASSERT_NE(bookcase, nullptr);
    ASSERT_EQ(bookcase->GetRowCount(), 2u);
    EXPECT_EQ(bookcase->GetColumnCount(), 3u);
    const std::shared_ptr<CBookBlock> gap = bookcase->GetBlock(0, 2);
    ASSERT_NE(gap, nullptr);
    EXPECT_TRUE(gap->IsObjectGone()) << "row 0 lacks the third column";
    EXPECT_EQ(gap->GetPosition(), vec2(200.0f, 0.0f));
    for (const auto& [name, row, column] : {std::tuple{"A", 0, 0}, std::tuple{"B", 0, 1}, std::tuple{"D", 1, 0},
                                             std::tuple{"E", 1, 1}, std::tuple{"C", 1, 2}})
        EXPECT_EQ(CellOf(name), std::make_pair(row, column)) << name;
    int homeRow = 0;
    int homeColumn = 0;
    bookcase->GetBlock(1, 2)->GetHomeCell(homeRow, homeColumn);
    EXPECT_EQ(std::make_pair(homeRow, homeColumn), std::make_pair(0, 2)) << "read back from the saved book";
    EXPECT_FALSE(bookcase->IsFinished());
}

// A press goes towards the pressed side of the book, or else to its first
// free side in the order right, up, left, down; only into the empty cell.
struct SPressCase
{
    const char* name;
    const char* book;
    vec2 offset;          // from the book's centre
    const char* moved;    // the book that moved ("" for none)
    std::pair<int, int> cell; // where the moved book is now
};

class BookCasePressTest : public BookCaseTest, public testing::WithParamInterface<SPressCase>
{
};

TEST_P(BookCasePressTest, APressMovesTheBookIntoTheEmptyCell)
{
    const SPressCase& test = GetParam();
    std::map<std::string, vec2> before;
    for (const char* name : {"A", "B", "C", "D", "E"})
        before[name] = Book(name)->GetPosition();
    PressBook(*this, test.book, test.offset);
    Seconds(0.5f);
    const std::string moved = test.moved;
    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        if (name != moved)
        {
            EXPECT_EQ(Book(name)->GetPosition(), before[name]) << name << " stays";
        }
    }
    if (moved.empty())
    {
        EXPECT_EQ(Count("tag", "moved"), 0);
        EXPECT_TRUE(Case()->GetBlock(0, 2)->IsObjectGone());
        return;
    }
    EXPECT_EQ(CellOf(moved), test.cell);
    ExpectAt(Book(moved), vec2(200.0f, 0.0f)); // the empty cell's place
    EXPECT_EQ(Count("tag", "moved"), 1);
    int row = 0;
    int column = 0;
    Case()->GetBlock(test.cell.first, test.cell.second)->GetCurrentCell(row, column);
    EXPECT_EQ(std::make_pair(row, column), test.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookCasePressTest,
    testing::Values(SPressCase{"UpperHalfOfCGoesUp", "C", vec2(0.0f, -30.0f), "C", {0, 2}},
                    SPressCase{"RightHalfOfBGoesRight", "B", vec2(30.0f, 5.0f), "B", {0, 2}},
                    SPressCase{"LeftHalfOfBFallsBackToRight", "B", vec2(-30.0f, 0.0f), "B", {0, 2}},
                    SPressCase{"RightHalfOfCFallsBackToUp", "C", vec2(30.0f, 0.0f), "C", {0, 2}},
                    SPressCase{"CentreOfEWithNoFreeSide", "E", vec2(0.0f, 0.0f), "", {-1, -1}},
                    SPressCase{"UpperHalfOfAWithNoFreeSide", "A", vec2(0.0f, -30.0f), "", {-1, -1}}),
    [](const testing::TestParamInfo<SPressCase>& info) { return std::string(info.param.name); });

// A book's cell and the empty cell alike answer as "CBookBlock".
TEST_F(BookCaseTest, ACellAnswersWithItsOwnRegisteredClass)
{
    const auto bookcase = Case();
    ASSERT_NE(bookcase, nullptr);
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 2}})
    {
        const std::shared_ptr<CBookBlock> cell = bookcase->GetBlock(row, column);
        ASSERT_NE(cell, nullptr);
        ExpectOwnElementClass(*cell, "CBookBlock");
    }
}

// C's slide home takes 0.3 s; the puzzle finishes when it has ended, not
// before. B into the same cell solves nothing.
TEST_F(BookCaseTest, TheLastSlideHomeFinishesThePuzzleWhenItEnds)
{
    PressBook(*this, "C", vec2(0.0f, -30.0f));
    // The press went down two frames ago.
    Frames(16);
    EXPECT_EQ(Finishes(), 0) << "0.28 s after the press";
    Frames(2);
    EXPECT_EQ(Finishes(), 1) << "0.31 s after the press";
    EXPECT_EQ(Count("trigger", "Minigame skipped Case"), 0);
    EXPECT_TRUE(Book("C")->GetNoInput()) << "a finished case takes no input";
    PressBook(*this, "B", vec2(30.0f, 0.0f));
    Seconds(0.5f);
    ExpectAt(Book("B"), vec2(100.0f, 0.0f));
}

TEST_F(BookCaseTest, AWrongBookInTheGapSolvesNothing)
{
    PressBook(*this, "B", vec2(30.0f, 0.0f));
    Seconds(1.0f);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(CellOf("B"), std::make_pair(0, 2));
    EXPECT_TRUE(Case()->GetBlock(0, 1)->IsObjectGone());
}

// The arrow stands a quarter of the book inside the side it would go to,
// turned that way; over a book that cannot move it is not shown.
TEST_F(BookCaseTest, TheArrowShowsWhereAPressWouldSendTheBook)
{
    const auto arrow = Find<CWidget>("Screen.Arrow");
    ASSERT_NE(arrow, nullptr);
    const vec2 e = ScreenCentre(BookPath("E"));
    ClickAt(40.0f, 40.0f, SDL_BUTTON_RIGHT); // away from every book
    const vec2 b = ScreenCentre(BookPath("B"));
    struct SHover
    {
        vec2 at;
        vec2 arrowAt; // global
        float rotation;
    };
    for (const SHover& hover : {SHover{b + vec2(30.0f, 0.0f), vec2(375.0f, 200.0f), 0.0f},
                                SHover{ScreenCentre(BookPath("C")) + vec2(0.0f, -30.0f), vec2(450.0f, 275.0f),
                                       -1.5707964f}})
    {
        ClickAt(e.x, e.y + 200.0f, SDL_BUTTON_RIGHT); // off the books, the arrow hides
        EXPECT_FALSE(arrow->GetVisibleFlag());
        ClickAt(hover.at.x, hover.at.y, SDL_BUTTON_RIGHT);
        Frames(1);
        EXPECT_TRUE(arrow->GetVisibleFlag());
        EXPECT_NEAR(arrow->GetGlobalPosition().x, hover.arrowAt.x, 0.01f);
        EXPECT_NEAR(arrow->GetGlobalPosition().y, hover.arrowAt.y, 0.01f);
        EXPECT_NEAR(arrow->GetRotation(), hover.rotation, 1e-5f);
    }
    ClickAt(e.x, e.y + 200.0f, SDL_BUTTON_RIGHT);
    ClickAt(e.x, e.y, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(arrow->GetVisibleFlag()) << "E has no free side";
    EXPECT_EQ(Count("tag", "moved"), 0) << "hovering moves nothing";
}

// The arrow's place is measured from the book's corner: a book with a pivot
// of its own still shows it a quarter inside the side, from its centre.
TEST_F(BookCaseTest, TheArrowStandsFromTheBooksCentreWhateverItsPivot)
{
    const auto arrow = Find<CWidget>("Screen.Arrow");
    ASSERT_NE(arrow, nullptr);
    Book("B")->SetPivot(vec2(50.0f, 50.0f));
    ClickAt(40.0f, 40.0f, SDL_BUTTON_RIGHT);
    const vec2 b = ScreenCentre(BookPath("B"));
    ClickAt(b.x + 30.0f, b.y, SDL_BUTTON_RIGHT);
    Frames(1);
    EXPECT_TRUE(arrow->GetVisibleFlag());
    EXPECT_NEAR(arrow->GetGlobalPosition().x, b.x + 25.0f, 0.01f);
    EXPECT_NEAR(arrow->GetGlobalPosition().y, b.y, 0.01f);
}

// A book stored far too tall has its centre far below: a press on its top
// points up, and it moves into the empty cell above.
TEST_F(BookCaseTest, APressOnABookFarTooTallPointsAwayFromItsFarCentre)
{
    const vec2 at = ScreenCentre(BookPath("C"));
    Book("C")->SetHeight(1e30f);
    ClickAt(at.x, at.y - 30.0f);
    Seconds(0.5f);
    EXPECT_EQ(Count("tag", "moved"), 1);
    EXPECT_EQ(CellOf("C"), std::make_pair(0, 2));
}

// The single steps each act only on their own direction, for the book the
// last attempt chose, and a step goes only into an empty cell on the board;
// the arrow is the widget the arrow scenario's first track animates.
TEST_F(BookCaseTest, EachStepMovesOnlyItsOwnWayIntoAnEmptyCell)
{
    const auto bookcase = Case();
    ASSERT_NE(bookcase, nullptr);
    EXPECT_EQ(bookcase->GetArrowWidget(), Find<CWidget>("Screen.Arrow"));
    EXPECT_FALSE(bookcase->MoveBlock(0, 1, 0, 0)) << "A stands there";
    EXPECT_FALSE(bookcase->MoveBlock(1, 2, 1, 3)) << "off the board";
    const std::shared_ptr<CBookBlock> c = bookcase->GetBlock(1, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(bookcase->TryMoveInDirection(c, 1, 0)) << "C stands in the last column";
    EXPECT_FALSE(bookcase->MoveSelectedDown(vec2(0.0f, -1.0f)));
    EXPECT_FALSE(bookcase->MoveSelectedLeft(vec2(0.0f, -1.0f)));
    EXPECT_FALSE(bookcase->MoveSelectedRight(vec2(0.0f, -1.0f)));
    EXPECT_EQ(CellOf("C"), std::make_pair(1, 2));
    EXPECT_TRUE(bookcase->MoveSelectedUp(vec2(0.0f, -1.0f)));
    EXPECT_EQ(CellOf("C"), std::make_pair(0, 2));
    EXPECT_TRUE(bookcase->GetBlock(1, 2)->IsObjectGone()) << "the empty cell took C's place";
    int row = 0;
    int column = 0;
    c->GetCurrentCell(row, column);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(0, 2));
}

// A skip while B still slides into C's home: C goes where B's slide ends and
// B back where it came from, so every book stands in its home cell.
TEST_F(BookCaseTest, ASkipDuringASlideSendsEveryBookHome)
{
    PressBook(*this, "B", vec2(30.0f, 0.0f));
    ASSERT_TRUE(Case()->IsMinigameBusy());
    Skip();
    Seconds(1.2f);
    EXPECT_EQ(Count("trigger", "Minigame skipped Case"), 1);
    EXPECT_EQ(Finishes(), 1);
    for (const auto& [name, at] : {std::pair{"A", vec2(0.0f, 0.0f)}, std::pair{"B", vec2(100.0f, 0.0f)},
                                   std::pair{"C", vec2(200.0f, 0.0f)}, std::pair{"D", vec2(0.0f, 100.0f)},
                                   std::pair{"E", vec2(100.0f, 100.0f)}})
        ExpectAt(Book(name), at);
}

// On a touch device a drag longer than a third of the book moves it once
// in its dominant direction; a shorter one, or a second move of the same
// drag, does nothing.
class BookCaseTouchTest : public BookCaseTest
{
protected:
    // The device is a touch one before the case first sets itself up.
    void BeforeProjectLoads(IKelm* core) override
    {
        BookCaseTest::BeforeProjectLoads(core);
        core->GetInput()->SetEmulationMode(EmulationMode::Mobile);
    }
    void SetUp() override
    {
        Boot("bookcase.kelmmap", 1);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(CKelm::Kelm()->GetInput()->HasTouch());
        Case()->LaunchGame();
        Frames(1);
    }
};

TEST_F(BookCaseTouchTest, ADragLongerThanAThirdMovesTheBookOnce)
{
    ASSERT_TRUE(Book("C")->IsDragEnabled());
    Drag(BookPath("C"), vec2(0.0f, -33.0f), 4);
    Seconds(0.5f);
    EXPECT_EQ(CellOf("C"), std::make_pair(1, 2)) << "33 is not more than a third of 100";
    Drag(BookPath("B"), vec2(30.0f, 30.0f), 4);
    Seconds(0.5f);
    EXPECT_EQ(CellOf("B"), std::make_pair(0, 1)) << "a tie is vertical, and E is below";
    EXPECT_EQ(Count("tag", "moved"), 0);
    Drag(BookPath("C"), vec2(0.0f, -220.0f), 8);
    Seconds(0.5f);
    EXPECT_EQ(CellOf("C"), std::make_pair(0, 2)) << "one cell up, however far the drag";
    EXPECT_EQ(Count("tag", "moved"), 1);
    EXPECT_EQ(Finishes(), 1);
}

// A drag the player began while the last slide home ran, and carries on
// after the case has finished, moves nothing: the solved case stays solved.
// The drag's reports go to the handlers as the piece's drag gesture sends them.
TEST_F(BookCaseTouchTest, ADragCarriedOnPastTheFinishMovesNothing)
{
    const auto bookcase = Case();
    ASSERT_NE(bookcase, nullptr);
    SDragGestureEventInfo drag;
    SEventCallInfo c;
    c.sender = Book("C");
    drag.position = ScreenCentre(BookPath("C"));
    bookcase->BlockDragStart(c, &drag);
    drag.position.y -= 60.0f;
    bookcase->BlockDragged(c, &drag);
    ASSERT_EQ(CellOf("C"), std::make_pair(0, 2)) << "C goes home, sliding";

    SEventCallInfo e;
    e.sender = Book("E");
    drag.position = ScreenCentre(BookPath("E"));
    bookcase->BlockDragStart(e, &drag);
    Seconds(0.5f);
    ASSERT_EQ(Finishes(), 1);
    drag.position.x += 60.0f;
    bookcase->BlockDragged(e, &drag);
    Seconds(0.5f);
    EXPECT_EQ(CellOf("E"), std::make_pair(1, 1));
    ExpectAt(Book("E"), vec2(100.0f, 100.0f));
    EXPECT_EQ(Count("tag", "moved"), 1);
}

// A drag reported far past any screen (or at no number) is one like any
// other: the book moves once in its dominant direction, or not at all.
TEST_F(BookCaseTouchTest, ADragFarPastAnyScreenMovesTheBookOnceOrNotAtAll)
{
    const auto bookcase = Case();
    ASSERT_NE(bookcase, nullptr);
    SDragGestureEventInfo drag;
    SEventCallInfo c;
    c.sender = Book("C");
    const vec2 start = ScreenCentre(BookPath("C"));
    drag.position = start;
    bookcase->BlockDragStart(c, &drag);
    drag.position = vec2(start.x, std::numeric_limits<float>::quiet_NaN());
    bookcase->BlockDragged(c, &drag);
    EXPECT_EQ(CellOf("C"), std::make_pair(1, 2)) << "a drag of no number is no drag";
    drag.position = vec2(start.x + 1.0e3f, start.y - 1.0e12f);
    bookcase->BlockDragged(c, &drag);
    EXPECT_EQ(CellOf("C"), std::make_pair(0, 2)) << "up, its dominant direction";
    int row = -1;
    int column = -1;
    const std::shared_ptr<CBookBlock> block = bookcase->FindBlockOnBoard(Book("C"), row, column);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block->GetMoveTask(), nullptr) << "sliding";
    bookcase->BlockDragged(c, &drag);
    Seconds(0.5f);
    EXPECT_EQ(block->GetMoveTask(), nullptr);
    EXPECT_EQ(CellOf("C"), std::make_pair(0, 2));
    ExpectAt(Book("C"), vec2(200.0f, 0.0f));
    EXPECT_EQ(Count("tag", "moved"), 1);
}

// A new case: the authored layout is the solution; the shuffle leaves the
// key and the book without input where they are, moves the others onto
// distinct cells and fires no move action; the start slides the key into
// its row in 2 s.
class BookCaseShuffleTest : public BookCaseTest, public testing::WithParamInterface<uint32_t>
{
protected:
    void SetUp() override { BootCase("bookcase_shuffle.kelmmap", GetParam()); }
};

TEST_P(BookCaseShuffleTest, TheShuffleSparesTheKeyAndTheFixedBook)
{
    const auto bookcase = Case();
    ASSERT_EQ(bookcase->GetRowCount(), 3u);
    ASSERT_EQ(bookcase->GetColumnCount(), 3u);
    std::set<std::pair<int, int>> cells;
    int away = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            if (row == 2 && column == 2)
                continue;
            const std::string name = "Book" + std::to_string(row) + std::to_string(column);
            int homeRow = -1;
            int homeColumn = -1;
            Book(name)->GetSavedIndex(homeRow, homeColumn);
            EXPECT_EQ(std::make_pair(homeRow, homeColumn), std::make_pair(row, column)) << name;
            const std::pair<int, int> cell = CellOf(name);
            cells.insert(cell);
            const vec2 at = Book(name)->GetPosition();
            if (name != "Book00")
            {
                EXPECT_EQ(at, vec2(100.0f * float(cell.second), 100.0f * float(cell.first))) << name;
            }
            away += cell != std::make_pair(row, column) ? 1 : 0;
        }
    EXPECT_EQ(cells.size(), 8u) << "each book on a cell of its own";
    EXPECT_EQ(CellOf("Book00"), std::make_pair(0, 0)) << "the key is never shuffled";
    EXPECT_EQ(CellOf("Book21"), std::make_pair(2, 1)) << "the book without input is never shuffled";
    EXPECT_GT(away, 0) << "the shuffle moved books";
    EXPECT_EQ(Count("tag", "moved"), 0) << "the shuffle is no player move";
    // The key, authored 15 above its row, slides to the x of the book below
    // and the y of the book to its right.
    EXPECT_LT(Book("Book00")->GetPosition().y, -14.0f) << "the slide has just begun";
    Seconds(1.0f);
    EXPECT_NEAR(Book("Book00")->GetPosition().y, -7.5f, 0.6f) << "half-way after 1 s";
    Seconds(1.1f);
    ExpectAt(Book("Book00"), vec2(0.0f, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Seeds, BookCaseShuffleTest, testing::Values(1u, 2u, 3u));

// A case without books cannot be solved by play: set-up says so, and only
// the skip finishes it.
class BookCaseEmptyTest : public MinigameRig
{
};

TEST_F(BookCaseEmptyTest, ACaseWithoutBooksFinishesOnlyBySkip)
{
    LogCapture log;
    Boot("bookcase_empty.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    Seconds(0.5f);
    EXPECT_EQ(Count("trigger", "Minigame started Case"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Case"), 0);
    EXPECT_EQ(log.Count("Case' has no books"), 1u) << testing::PrintToString(log.Lines());
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Case"), 1);
}

// A case without an empty cell cannot move: the shuffle leaves every book
// where it was authored, and with no key to slide in the first frame of
// play finishes it.
class BookCaseFullTest : public BookCaseTest
{
protected:
    void SetUp() override { BootCase("bookcase_full.kelmmap", 1); }
};

TEST_F(BookCaseFullTest, ACaseWithoutAnEmptyCellFinishesAtOnceUnmoved)
{
    const auto bookcase = Case();
    ASSERT_NE(bookcase, nullptr);
    ASSERT_EQ(bookcase->GetRowCount(), 3u);
    ASSERT_EQ(bookcase->GetColumnCount(), 3u);
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const std::string name = "Book" + std::to_string(row) + std::to_string(column);
            EXPECT_EQ(CellOf(name), std::make_pair(row, column)) << name;
            ExpectAt(Book(name), vec2(100.0f * float(column), 100.0f * float(row)));
        }
    EXPECT_EQ(Count("tag", "moved"), 0);
}

// A shorter row gets its empty cells where the longest row has columns it
// lacks, not simply at its end.
class BookCaseRowsTest : public BookCaseTest
{
protected:
    void SetUp() override { BootCase("bookcase_rows.kelmmap", 1); }
};

TEST_F(BookCaseRowsTest, AShortRowIsPaddedAtTheColumnsItLacks)
{
    const auto bookcase = Case();
    ASSERT_EQ(bookcase->GetRowCount(), 2u);
    for (size_t row = 0; row < 2; ++row)
        ASSERT_NE(bookcase->GetBlock(int(row), 3), nullptr) << "row " << row << " has four cells";
    for (int column = 0; column < 2; ++column)
    {
        const std::shared_ptr<CBookBlock> gap = bookcase->GetBlock(1, column);
        ASSERT_TRUE(gap->IsObjectGone()) << column;
        EXPECT_EQ(gap->GetPosition(), vec2(100.0f * float(column), 100.0f)) << column;
    }
    EXPECT_EQ(CellOf("Low2"), std::make_pair(1, 2));
    EXPECT_EQ(CellOf("Low3"), std::make_pair(1, 3));
    // Top1 goes down into the gap below it, not sideways.
    PressBook(*this, "Top1", vec2(0.0f, 30.0f));
    Seconds(0.5f);
    EXPECT_EQ(CellOf("Top1"), std::make_pair(1, 1));
    ExpectAt(Book("Top1"), vec2(100.0f, 100.0f));
    EXPECT_EQ(Finishes(), 0);
}

// The first book of the longest row stored far too wide, or of no number
// as its width, still gives every row as many cells as the longest.
TEST_F(BookCaseRowsTest, AFirstBookFarTooWideOrOfNoWidthStillPadsEveryRow)
{
    for (const char* width : {"1e30", "nan"})
    {
        SCOPED_TRACE(width);
        Shutdown();
        EditFixture(
            [width](std::string& text)
            {
                const std::string top0 = "0:0</PROPERTY><PROPERTY NAME=\"Width\">100";
                const size_t at = text.find(top0);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, top0.size(), std::string("0:0</PROPERTY><PROPERTY NAME=\"Width\">") + width);
            });
        BootCase("bookcase_rows.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        const auto bookcase = Case();
        ASSERT_EQ(bookcase->GetRowCount(), 2u);
        for (int row = 0; row < 2; ++row)
            EXPECT_NE(bookcase->GetBlock(row, 3), nullptr) << "row " << row << " has four cells";
    }
}

// A new case saved before it is started (set up, shuffled, its key still
// above its shelf) and continued: every cell stands on its shelf once the
// start has slid the key in, the empty cell too, so a book pressed into the
// gap stands on the shelf as well. Before the save the gap is brought onto
// the key's shelf (books above it moved down, as the shuffle may leave
// them), whose first book is the key.
class BookCaseSavedUnstartedTest : public BookCaseTest
{
protected:
    void SetUp() override {}
    // The empty cell of the board.
    std::pair<int, int> Gap() const
    {
        for (int row = 0; row < int(Case()->GetRowCount()); ++row)
            for (int column = 0; column < int(Case()->GetColumnCount()); ++column)
                if (const std::shared_ptr<CBookBlock> block = Case()->GetBlock(row, column); block && block->IsObjectGone())
                    return {row, column};
        return {-1, -1};
    }
};

TEST_F(BookCaseSavedUnstartedTest, AfterAContinueTheKeyAndTheGapStandOnTheirShelf)
{
    Boot("bookcase_shuffle.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    for (std::pair<int, int> gap = Gap(); gap.first > 0; gap = Gap())
    {
        const std::shared_ptr<CBookBlock> above = Case()->GetBlock(gap.first - 1, gap.second);
        ASSERT_TRUE(above && above->GetOwner() && above->GetOwner()->GetName() != "Book00");
        ASSERT_TRUE(Case()->TryMoveInDirection(above, 0, 1));
        Seconds(0.5f);
    }
    const int gap = Gap().second;
    ASSERT_GT(gap, 0) << "the gap beside the key";
    SaveAndReload();
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Case"), 1) << testing::PrintToString(Journal());
    Seconds(2.1f);
    ASSERT_EQ(Gap(), std::make_pair(0, gap));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const std::shared_ptr<CBookBlock> block = Case()->GetBlock(row, column);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->GetPosition(), vec2(100.0f * float(column), 100.0f * float(row)))
                << "cell " << row << ", " << column;
        }
    const std::shared_ptr<CBookBlock> below = Case()->GetBlock(1, gap);
    ASSERT_TRUE(below && below->GetOwner());
    const std::string name = below->GetOwner()->GetName();
    PressBook(*this, name, vec2(0.0f, -30.0f));
    Seconds(0.5f);
    EXPECT_EQ(CellOf(name), std::make_pair(0, gap));
    ExpectAt(Book(name), vec2(100.0f * float(gap), 0.0f));
}
} // namespace BookCaseTests

Tarvo::Test::SMinigameRow BookCaseRow()
{
    using namespace BookCaseTests;
    SMinigameRow row;
    row.name = "BookCase";
    row.scene = "bookcase.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig)
                 {
                     PressBook(rig, "C", vec2(0.0f, -30.0f));
                     rig.Seconds(0.5f);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        PressBook(rig, "B", vec2(30.0f, 0.0f));
        rig.Seconds(0.5f);
    };
    row.saveIndex = 1;
    row.minigame = kCase;
    row.skipSeconds = 1.2f;
    row.afterSkip = [](MinigameRig& rig)
    {
        ExpectAt(rig.Find<CMinigameObject>(BookPath("C")), vec2(200.0f, 0.0f));
        ExpectAt(rig.Find<CMinigameObject>(BookPath("B")), vec2(100.0f, 0.0f));
    };
    return row;
}
