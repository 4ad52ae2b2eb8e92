// The magic-square puzzle: its layout text in-process, and play through the
// rig (tests/fixtures/minigames/magic_square.kelmmap): a 3 x 3 board of 100 x
// 100 cells at (200, 100), "Magic Number" 15, layout "2,7,6,9,5,1,x,x,8",
// pieces P1 (4) and P2 (3) belonging in cells 6 and 7; every line's created
// and broken action notes a tag.
#include "minigames/support/LaunchedPuzzleRig.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "minigames/magic_square/MagicSquare.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <fstream>
#include <iterator>
#include <set>

namespace MagicSquareTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// The board's path, which is also the prefix of its pieces' paths: the pieces are looked up as
// this plus ".P1" or ".P2".
const std::string kSquare = "Screen.Square";
// What the state holds for a free cell with no piece in it, both after the layout is read and
// while the cell's piece is lifted.
constexpr int32_t M = CMagicSquareMinigame::kFreeCell;

// ---- The layout text

struct SLayoutCase
{
    // Becomes the suffix of the generated test's name, so it must be unique within the suite and
    // made of letters and digits.
    const char* name;
    // Cells along one side; the layout must hold size x size fields, so 3 asks for nine.
    unsigned size;
    std::string layout;
    // False when the number of fields is not size x size. Odd content of a field, such as "7abc",
    // does not make a layout invalid.
    bool valid;
    // Counts the fields that read "x", not the free cells in the state: "x,1" on a 2 x 2 board
    // needs one piece although three cells come out free.
    int required;
    std::vector<int32_t> state;
};

// Runs on a bare board object without the rig, so parsing is checked without a scene, pieces or a
// shuffle.
class MagicSquareLayoutTest : public testing::TestWithParam<SLayoutCase>
{
};

TEST_P(MagicSquareLayoutTest, ReadsFixedNumbersAndFreeCells)
{
    const SLayoutCase& row = GetParam();
    auto square = std::make_shared<CMagicSquareMinigame>();
    square->SetSize(row.size);
    square->SetBoardLayout(row.layout);
    // Size and text are both set before the build, which turns them into the cells checked below.
    square->BuildBoard();
    EXPECT_EQ(square->IsLayoutValid(), row.valid);
    EXPECT_EQ(square->GetRequiredPieceCount(), row.required);
    EXPECT_EQ(square->GetCurrentState(), row.state);
}

// The second row shows the reading of one field: blanks around it are dropped, "7abc" gives its
// leading 7, "+4" gives 4, and both a blank field and a capital "X" give a fixed 0. Surplus fields
// are ignored and missing ones leave free cells, but either makes the layout invalid.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MagicSquareLayoutTest,
    testing::Values(SLayoutCase{"FiveFreeCells", 3, "x,5,x,10,x,x,2,x,8", true, 5, {M, 5, M, 10, M, M, 2, M, 8}},
                    SLayoutCase{"BlanksTabsAndLineBreaksAreTrimmed",
                                3,
                                " x ,\tX,7abc,\n-3, ,x\r\n,+4,x,9 ",
                                true,
                                3,
                                {M, 0, 7, -3, 0, M, 4, M, 9}},
                    SLayoutCase{"TenFieldsAreRefusedTheFirstNineApplied",
                                3,
                                "1,2,3,4,5,6,7,8,9,10",
                                false,
                                0,
                                {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                    SLayoutCase{"ATrailingCommaIsAnEmptyLastField", 2, "x,1,2,", true, 1, {M, 1, 2, 0}},
                    SLayoutCase{"TooFewFieldsLeaveTheRestFree", 2, "x,1", false, 1, {M, 1, M, M}},
                    SLayoutCase{"BlanksOnlyAreNoField", 1, " \t\r\n ", false, 0, {M}},
                    SLayoutCase{"AnUpperCaseXIsAFixedZero", 1, "X", true, 0, {0}}),
    [](const testing::TestParamInfo<SLayoutCase>& info) { return std::string(info.param.name); });

// Ten fields fit no square board, so the refusal does not depend on the size, which is left at its
// default here.
TEST(MagicSquareLayoutRefusalTest, AnInvalidLayoutIsLoggedAndNotShuffled)
{
    LogCapture log;
    auto square = std::make_shared<CMagicSquareMinigame>();
    square->SetBoardLayout("1,2,3,4,5,6,7,8,9,10");
    square->BuildBoard();
    EXPECT_FALSE(square->PrepareBoard(0));
    // The capture spans both the build and the refused preparation, so the two together may log
    // the message only once.
    EXPECT_EQ(log.Count("Magic Square: Layout incorrect."), 1u);
}

TEST(MagicSquareLinesTest, RowsColumnsAndBothDiagonalsAreNumberedInOrder)
{
    auto square = std::make_shared<CMagicSquareMinigame>();
    square->SetSize(3);
    const std::vector<std::vector<unsigned>> expected = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6},
                                                         {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {6, 4, 2}};
    // Must stop the test on a mismatch, since the loop below asks for each expected line by index.
    ASSERT_EQ(square->GetLineCount(), expected.size());
    for (unsigned line = 0; line < expected.size(); ++line)
        EXPECT_EQ(square->GetLineCells(line), expected[line]) << line;
}

// ---- Play

// The screen point of a cell's centre.
vec2 CellPoint(unsigned cell)
{
    // Screen coordinates, as the mouse needs them: cell 7 is column 1, row 2, giving (350, 350). A
    // piece's own position leaves out the board's corner (200, 100), so the same centre reads
    // (150, 250) there.
    return vec2(200.0f + (float(cell % 3) + 0.5f) * 100.0f, 100.0f + (float(cell / 3) + 0.5f) * 100.0f);
}

// Keeps the tags that begin with "created" or "broken", in their order, and drops others such as
// "removed", so a test can compare line changes alone.
std::vector<std::string> LineTags(const std::vector<std::string>& tags)
{
    std::vector<std::string> out;
    for (const std::string& tag : tags)
        if (tag.rfind("created", 0) == 0 || tag.rfind("broken", 0) == 0)
            out.push_back(tag);
    return out;
}

// Shared by the play tests. Game() looks the board up on each call, so it still finds the current
// object after a reload, where a pointer kept from before would not follow.
class MagicSquareRigTest : public LaunchedPuzzleRig
{
protected:
    void Start(const std::string& scene, uint32_t seed) { BootAndLaunch(scene, "Square", seed); }
    std::shared_ptr<CMagicSquareMinigame> Game() const { return Find<CMagicSquareMinigame>(kSquare); }
    int Finishes() const { return Count("trigger", "Minigame finished Square"); }
};

// The parameter comes in through WithParamInterface because the rig fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class MagicSquareSeedTest : public MagicSquareRigTest, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(MagicSquareSeedTest, TheFirstEntryShufflesUntilTheBoardIsNotSolved)
{
    Start("magic_square.kelmmap", GetParam());
    // A fatal assertion inside Start only returns from Start, so the test has to check for it and
    // stop before it uses the board.
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<int32_t>& state = Game()->GetCurrentState();
    ASSERT_EQ(state.size(), 9u);
    // Only cells 6 and 7 are free, which leaves two arrangements: 4, 3 solves the square and 3, 4
    // does not. Whatever the seed, the shuffle therefore has to end with 3 in cell 6 and 4 in cell
    // 7.
    EXPECT_EQ(state[6], 3);
    EXPECT_EQ(state[7], 4);
    EXPECT_TRUE(Game()->IsRandomized());
    // Reads the journal from its beginning, where earlier evaluations may have left line tags too;
    // just the last eight, one for each line, are compared.
    const std::vector<std::string> tags = LineTags(TagsFrom(0));
    ASSERT_GE(tags.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(tags.end() - 8, tags.end()),
              (std::vector<std::string>{"created 0", "created 1", "created 2", "broken 3", "broken 4", "created 5",
                                        "created 6", "broken 7"}))
        << "the last evaluation is forced";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MagicSquareSeedTest, testing::Values(1u, 2u, 7u));

TEST_F(MagicSquareRigTest, ADragSwapsTwoPiecesAndEveryLineBecomingCorrectFinishes)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    // Marks the journal's end before the drag, so that the shuffle's tags stay out of the
    // comparison.
    const size_t start = Journal().size();
    const auto p1 = Find<CMagicSquareMGElement>(kSquare + ".P1");
    const auto p2 = Find<CMagicSquareMGElement>(kSquare + ".P2");
    DragAt(CellPoint(6), CellPoint(7) - CellPoint(6), 6);
    EXPECT_EQ(TagsFrom(start), (std::vector<std::string>{"broken 2", "removed", "created 2", "created 3", "created 4",
                                                         "created 7"}));
    // The state changes at the moment of the drop, while the pieces are still on their way; code
    // that reads it must not wait for the flight.
    EXPECT_EQ(Game()->GetCurrentState()[6], 4);
    EXPECT_EQ(Game()->GetCurrentState()[7], 3);
    EXPECT_TRUE(p1->IsFlying());
    EXPECT_TRUE(p2->IsFlying());
    Seconds(0.3f);
    EXPECT_EQ(p1->GetPosition(), vec2(50.0f, 250.0f));
    EXPECT_EQ(p2->GetPosition(), vec2(150.0f, 250.0f));
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "inserted"), 0) << "without an \"Insert Sound\" the flights end silently";
    std::set<int> kinds;
    p1->GetExpectedGestures(kinds);
    EXPECT_TRUE(kinds.empty()) << "a finished board's pieces take no gesture";
}

// While a swap's pieces fly, each is taken in the cell it flies to, not
// where it passes (a quick hand's next drag from the cell the swap sent a
// piece to found nothing there, and the square stayed unsolved); taken, it
// lifts from that cell.
TEST_F(MagicSquareRigTest, APieceStillFlyingIsTakenInTheCellItFliesTo)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto p1 = Find<CMagicSquareMGElement>(kSquare + ".P1");
    const auto p2 = Find<CMagicSquareMGElement>(kSquare + ".P2");
    DragAt(CellPoint(6), CellPoint(7) - CellPoint(6), 6);
    ASSERT_TRUE(p1->IsFlying());
    ASSERT_TRUE(p2->IsFlying());
    const vec2 six = CellPoint(6);
    const vec2 seven = CellPoint(7);
    EXPECT_TRUE(p1->HitTest(six.x, six.y)) << "P1 flies from cell 7 to cell 6";
    EXPECT_FALSE(p1->HitTest(seven.x, seven.y));
    EXPECT_TRUE(p2->HitTest(seven.x, seven.y));
    EXPECT_FALSE(p2->HitTest(six.x, six.y));
    // The drag is started on the piece directly, without the rig's mouse, so it begins while the
    // flight is surely still under way.
    SDragGestureEventInfo info;
    info.position = six;
    p1->DragStart(&info);
    EXPECT_FALSE(p1->IsFlying());
    // Compared exactly: the piece must jump to the centre of cell 6 when taken, not stay where its
    // flight had brought it.
    EXPECT_EQ(p1->GetPosition(), vec2(50.0f, 250.0f)) << "lifted from cell 6";
    p1->DragCancel(&info);
}

// Moving pieces are drawn above resting ones: a swap's two pieces stand at
// priority 13 while they fly and go back to 7 once they have landed.
TEST_F(MagicSquareRigTest, FlyingPiecesAreDrawnAboveRestingOnesUntilTheyLand)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto p1 = Find<CMagicSquareMGElement>(kSquare + ".P1");
    const auto p2 = Find<CMagicSquareMGElement>(kSquare + ".P2");
    // A frame is run before each reading of the priority, here and after the drag and the landing.
    Frames(1);
    EXPECT_EQ(p1->GetDrawPriority(), 7);
    DragAt(CellPoint(6), CellPoint(7) - CellPoint(6), 6);
    Frames(1);
    ASSERT_TRUE(p1->IsFlying());
    EXPECT_EQ(p1->GetDrawPriority(), 13);
    EXPECT_EQ(p2->GetDrawPriority(), 13);
    Seconds(0.4f);
    Frames(1);
    ASSERT_FALSE(p1->IsFlying());
    EXPECT_EQ(p1->GetDrawPriority(), 7);
    EXPECT_EQ(p2->GetDrawPriority(), 7);
}

// A piece that "Elements positions" does not hold: lifting it is logged and
// changes nothing (no line, no sound, no event), and sending it back does
// nothing either.
TEST_F(MagicSquareRigTest, APieceTheBoardDoesNotHoldIsNeitherLiftedNorSentBack)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    // A copy, not a reference to the board's own vector, which would compare equal to itself
    // whatever happened.
    const std::vector<int32_t> before = Game()->GetCurrentState();
    const size_t start = Journal().size();
    // Made on its own and given to no board, so its lookup among the held pieces must fail.
    const auto stray = std::make_shared<CMagicSquareMGElement>();
    {
        LogCapture log;
        Game()->ElementRemoved(stray);
        EXPECT_EQ(log.Count("MagicSquareMinigame: Incorrect element"), 1u);
    }
    Game()->ReturnElement(stray);
    EXPECT_FALSE(stray->IsFlying());
    EXPECT_EQ(Game()->GetCurrentState(), before);
    EXPECT_EQ(TagsFrom(start), std::vector<std::string>{});
}

TEST_F(MagicSquareRigTest, APieceLetGoOverAFixedCellFliesHome)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const size_t start = Journal().size();
    DragAt(CellPoint(6), CellPoint(8) - CellPoint(6), 6);
    // Row 2 breaks when the 3 leaves cell 6 and is correct again once it is returned. That happens
    // at the drop, so the tags are complete before the piece has landed.
    EXPECT_EQ(LineTags(TagsFrom(start)), (std::vector<std::string>{"broken 2", "created 2"}));
    EXPECT_EQ(Game()->GetCurrentState()[6], 3);
    Seconds(0.4f);
    EXPECT_EQ(Find<CMagicSquareMGElement>(kSquare + ".P2")->GetPosition(), vec2(50.0f, 250.0f));
    EXPECT_EQ(Finishes(), 0);
}

// P1 (cell 7, home (150, 250)) lifted and let go at a point of the board's
// frame: over another piece's cell it swaps (P2 in cell 6, column 0), at the
// board's left edge (x = 0) or beyond, right of or below the board however
// far, or over its own cell it flies home, and both cells keep their values.
struct SLetGoCase
{
    const char* name;
    // In the board's frame, without its screen corner: cell 6 spans x 0 to 100 and y 200 to 300
    // there.
    vec2 at;
    bool swaps;
};

class MagicSquareLetGoTest : public MagicSquareRigTest, public testing::WithParamInterface<SLetGoCase>
{
};

TEST_P(MagicSquareLetGoTest, APieceSwapsOnlyOverAnotherPiecesCell)
{
    const SLetGoCase& c = GetParam();
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto p1 = Find<CMagicSquareMGElement>(kSquare + ".P1");
    const auto p2 = Find<CMagicSquareMGElement>(kSquare + ".P2");
    ASSERT_EQ(Game()->GetCurrentState()[7], 4);
    // Lifting and dropping go straight to the board instead of through the mouse, which lets a
    // case place the piece at points no pointer could reach.
    Game()->ElementRemoved(p1);
    ASSERT_EQ(Game()->GetCurrentState()[7], M);
    p1->SetPosition(c.at);
    // With false the displaced piece moves into the cell the dropped one came from: a swap gives
    // cell 6 the 4 and cell 7 the 3. A grab swap, below, leaves that cell free instead.
    Game()->ElementDropped(p1, false);
    EXPECT_EQ(Game()->GetCurrentState()[6], c.swaps ? 4 : 3);
    EXPECT_EQ(Game()->GetCurrentState()[7], c.swaps ? 3 : 4);
    // Both outcomes end in a flight, to the new cell or back home, so the positions are checked
    // only after the wait.
    EXPECT_TRUE(p1->IsFlying());
    Seconds(0.4f);
    EXPECT_EQ(p1->GetPosition(), c.swaps ? vec2(50.0f, 250.0f) : vec2(150.0f, 250.0f));
    EXPECT_EQ(p2->GetPosition(), c.swaps ? vec2(150.0f, 250.0f) : vec2(50.0f, 250.0f));
}

// An x of 1 still falls in column 0, while 0 itself counts as outside. The point (160, 240) is
// column 1, row 2, the piece's own cell 7. At 1e30 the column or row exceeds what an integer can
// hold, so the range has to be checked before converting to a cell number.
INSTANTIATE_TEST_SUITE_P(Places, MagicSquareLetGoTest,
                         testing::Values(SLetGoCase{"JustInsideTheLeftEdgeSwaps", {1, 250}, true},
                                         SLetGoCase{"OnTheLeftEdgeIsOutside", {0, 250}, false},
                                         SLetGoCase{"LeftOfTheBoardIsOutside", {-20, 250}, false},
                                         SLetGoCase{"BelowTheBoardIsOutside", {150, 320}, false},
                                         SLetGoCase{"OverItsOwnCellGoesHome", {160, 240}, false},
                                         SLetGoCase{"FarRightOfTheBoardIsOutside", {1e30f, 250}, false},
                                         SLetGoCase{"FarBelowTheBoardIsOutside", {150, 1e30f}, false}),
                         [](const testing::TestParamInfo<SLetGoCase>& info) { return std::string(info.param.name); });

TEST_F(MagicSquareRigTest, AGrabSwapPutsThePieceDownAndHandsTheOtherOneOver)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto p1 = Find<CMagicSquareMGElement>(kSquare + ".P1");
    const size_t start = Journal().size();
    // Takes P2 up from cell 6 and puts it down over P1's cell 7; the hand then holds P1.
    Grab(kSquare + ".P2", CellPoint(7));
    Frames(2);
    EXPECT_EQ(Game()->GetCurrentState()[7], 3);
    EXPECT_EQ(Game()->GetCurrentState()[6], CMagicSquareMinigame::kFreeCell) << "P1's new home waits for it";
    EXPECT_TRUE(p1->IsDragging()) << "P1 is in the player's hand";
    // Counted over the whole journal, launch included: the single "removed" belongs to P2, the
    // piece taken up first.
    EXPECT_EQ(Count("tag", "removed"), 1) << "the handed-over piece is not lifted again: " << testing::PrintToString(TagsFrom(start));
    EXPECT_EQ(Finishes(), 0);
}

// A grab's end that the gesture reports with the phase 1 is a cancelled grab:
// P1, lifted from cell 7 and let go over P2's cell 6, flies home instead of
// swapping; any other phase puts it down in cell 6.
struct SGrabEndCase
{
    const char* name;
    // Handed to the piece as the gesture's grabPhase.
    int32_t phase;
    bool swaps;
};

class MagicSquareGrabEndTest : public MagicSquareRigTest, public testing::WithParamInterface<SGrabEndCase>
{
};

TEST_P(MagicSquareGrabEndTest, OnlyTheCancelledPhaseSendsTheHeldPieceHome)
{
    const SGrabEndCase& c = GetParam();
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto p1 = Find<CMagicSquareMGElement>(kSquare + ".P1");
    // Lifts the piece on the board without a gesture, so the hand-made end event below is the only
    // one the piece receives.
    Game()->ElementRemoved(p1);
    ASSERT_EQ(Game()->GetCurrentState()[7], M);
    // The centre of cell 6 in the board's frame; the event's position below names the same point
    // on the screen.
    p1->SetPosition(vec2(50.0f, 250.0f));
    SGrabGestureEventInfo info;
    info.position = CellPoint(6);
    info.grabPhase = c.phase;
    p1->GrabEnd(&info);
    EXPECT_FALSE(p1->IsDragging());
    EXPECT_EQ(Game()->GetCurrentState()[6], c.swaps ? 4 : 3);
    // After the put-down P2 is handed over, so its new home, cell 7, stays free. After the cancel
    // cell 7 has its 4 back and cell 6 never lost its 3.
    EXPECT_EQ(Game()->GetCurrentState()[7], c.swaps ? M : 4) << "a grab swap leaves the old cell free";
}

INSTANTIATE_TEST_SUITE_P(Phases, MagicSquareGrabEndTest,
                         testing::Values(SGrabEndCase{"CancelledGoesHome", 1, false},
                                         SGrabEndCase{"SecondTapPutsDown", 0, true},
                                         SGrabEndCase{"DragPartEndedPutsDown", 5, true}),
                         [](const testing::TestParamInfo<SGrabEndCase>& info) { return std::string(info.param.name); });

TEST_F(MagicSquareRigTest, APieceLiftedWhenTheGameWasSavedIsBackInItsCellAfterTheLoad)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click(kSquare + ".P2"); // a click takes the piece up
    ASSERT_EQ(Game()->GetCurrentState()[6], CMagicSquareMinigame::kFreeCell);
    // Saved while cell 6 is free and its piece in the hand; the load must put the 3 back, or the
    // board would come up with a piece missing.
    SaveAndReload();
    EXPECT_EQ(Game()->GetCurrentState()[6], 3);
    EXPECT_EQ(Game()->GetCurrentState()[7], 4) << "the other piece keeps its cell";
    EXPECT_EQ(Find<CMagicSquareMGElement>(kSquare + ".P2")->GetPosition(), vec2(50.0f, 250.0f));
}

TEST_F(MagicSquareRigTest, AShuffleThatCannotBreakALineEndsWithAnError)
{
    // Replaces the scene Start has just booted; the load log examined below is the one of this
    // boot.
    Boot("magic_square_stuck.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(m_loadLog, nullptr);
    EXPECT_EQ(m_loadLog->Count("Magic square 'puzzle.Screen.Square' stays solved after 100 shuffles"), 1u)
        << testing::PrintToString(m_loadLog->Lines());
    // Giving up still marks the board as randomized, although it stays solved.
    EXPECT_TRUE(Game()->IsRandomized());
}

// ---- The editing overlay

struct SOverlay
{
    std::vector<std::string> texts;
    std::vector<CGfxRenderer::SDebugLine> lines;
};

// What one draw-order pass of the board adds to the renderer's lists.
SOverlay DrawOverlay(CGfxRenderer& renderer, CMagicSquareMinigame& square)
{
    renderer.ClearDebugLines();
    // The lines can be cleared but the texts are only measured: their number before the pass tells
    // which ones the board adds.
    const size_t before = renderer.GetDebugTexts().size();
    square.UpdateDrawOrder();
    SOverlay drawn;
    const std::vector<std::string> texts = renderer.GetDebugTexts();
    // The smaller of the two counts keeps the start inside the list should it have shrunk during
    // the pass; the result is then empty.
    drawn.texts.assign(texts.begin() + std::ptrdiff_t(std::min(before, texts.size())), texts.end());
    drawn.lines = renderer.GetDebugLines();
    renderer.ClearDebugLines();
    return drawn;
}

// The rig's board loaded for editing draws four blue lines each way over its
// 300 x 300 rectangle at (200, 100) and every cell's number row by row; a
// refused layout and a piece count other than the free cells' add their red
// messages. The running game draws nothing.
TEST_F(MagicSquareRigTest, AnEditingHierarchyDrawsTheCellsTheirNumbersAndTheLayoutFaults)
{
    Start("magic_square.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    // The played board comes first as the counterpart: the same scene and renderer, but a
    // hierarchy not created for editing.
    const SOverlay played = DrawOverlay(*renderer, *Game());
    EXPECT_TRUE(played.lines.empty());
    EXPECT_TRUE(played.texts.empty()) << testing::PrintToString(played.texts);

    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/magic_square.kelmmap", std::ios::binary);
    // Must outlive the load, since the reader is given the vector's address.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto square = std::dynamic_pointer_cast<CMagicSquareMinigame>(editor->FindObjectByPath(kSquare));
    ASSERT_NE(square, nullptr);

    const SOverlay drawn = DrawOverlay(*renderer, *square);
    ASSERT_EQ(drawn.lines.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
    {
        // Lines arrive in pairs, a vertical and then a horizontal one for each step of 100. Three
        // cells need four steps, so the last pair lies at x = 500 and y = 400.
        const float at = 100.0f * float(i);
        const CGfxRenderer::SDebugLine& vertical = drawn.lines[2 * i];
        const CGfxRenderer::SDebugLine& horizontal = drawn.lines[2 * i + 1];
        EXPECT_TRUE(vertical.from.Equals(vec2(200.0f + at, 100.0f), 1e-3f)) << i;
        EXPECT_TRUE(vertical.to.Equals(vec2(200.0f + at, 400.0f), 1e-3f)) << i;
        EXPECT_TRUE(horizontal.from.Equals(vec2(200.0f, 100.0f + at), 1e-3f)) << i;
        EXPECT_TRUE(horizontal.to.Equals(vec2(500.0f, 100.0f + at), 1e-3f)) << i;
        for (const CGfxRenderer::SDebugLine* line : {&vertical, &horizontal})
            EXPECT_TRUE(line->tint.r == 0.0f && line->tint.g == 0.0f && line->tint.b == 1.0f) << i;
    }
    using Texts = std::vector<std::string>;
    // Free cells show "x" rather than the numbers of the pieces that belong there.
    EXPECT_EQ(drawn.texts, (Texts{"2", "7", "6", "9", "5", "1", "x", "x", "8"}));

    // Ten fields: the layout message comes first, then the nine applied fields, then the count, as
    // three "x" face two connected pieces.
    ASSERT_TRUE(SetPropertyValue(*square, "Board Layout", std::string("x,x,x,9,5,1,4,3,8,7")));
    EXPECT_EQ(DrawOverlay(*renderer, *square).texts,
              (Texts{"Incorrect board layout", "x", "x", "x", "9", "5", "1", "4", "3", "8",
                     "Wrong number of elements connected. Need:3 Have:2"}));
    // Nine fields make a valid layout again, so only the count message remains: one "x" for two
    // pieces.
    ASSERT_TRUE(SetPropertyValue(*square, "Board Layout", std::string("2,7,6,9,5,1,4,x,8")));
    EXPECT_EQ(DrawOverlay(*renderer, *square).texts, (Texts{"2", "7", "6", "9", "5", "1", "4", "x", "8",
                                                            "Wrong number of elements connected. Need:1 Have:2"}));
    editor->Finalize();
}
} // namespace MagicSquareTests

// Describes this puzzle for the shared minigame checks: how to solve it, a move that must not
// solve it, and what a skip has to leave behind.
Tarvo::Test::SMinigameRow MagicSquareRow()
{
    using namespace MagicSquareTests;
    SMinigameRow row;
    row.name = "MagicSquare";
    row.scene = "magic_square.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig)
                 {
                     // The shuffle leaves P2 in cell 6 and P1 in cell 7 for every seed, so this
                     // one swap solves the board.
                     rig.DragAt(CellPoint(6), CellPoint(7) - CellPoint(6), 6);
                     rig.Frames(2);
                 }};
    // Onto the fixed cell 8: back home.
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.DragAt(CellPoint(6), CellPoint(8) - CellPoint(6), 6);
        // Leaves time for the flight home, so the piece rests in cell 6 again before the next
        // step.
        rig.Seconds(0.4f);
    };
    row.saveIndex = 1;
    row.minigame = kSquare;
    // A skip must give the same result as playing: 4 in cell 6 and 3 in cell 7, with both pieces
    // already standing at those cells' centres.
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto square = rig.Find<CMagicSquareMinigame>(kSquare);
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->GetCurrentState(), (std::vector<int32_t>{2, 7, 6, 9, 5, 1, 4, 3, 8}));
        EXPECT_EQ(rig.Find<CMagicSquareMGElement>(kSquare + ".P1")->GetPosition(), vec2(50.0f, 250.0f));
        EXPECT_EQ(rig.Find<CMagicSquareMGElement>(kSquare + ".P2")->GetPosition(), vec2(150.0f, 250.0f));
    };
    return row;
}
