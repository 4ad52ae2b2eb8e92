// The minigames' standard table: one row per puzzle (each defined beside the
// puzzle's own tests), every row through the rig's standard checks; and the
// table of the boards whose pieces refuse a click while the cursor is hidden.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "minigames/adder/Adder.h"
#include "minigames/circuit/Circuit.h"
#include "minigames/mahjong/MahjongMinigame.h"
#include "minigames/mahjong/MahjongPiece.h"
#include "minigames/match_many/MatchMany.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/snow_dome/Snowdome.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs the minigames' table rows through two parameterised suites, one for the rig's standard
// checks and one for clicks made while the cursor is hidden. The row functions are declared at
// global scope because their definitions are linked in from elsewhere; moved inside the namespace
// below, these declarations would name different functions. Each call builds a fresh row by value,
// and googletest makes those calls while it registers the tests, before a board exists. For that
// reason the second suite's rows carry functions that look their piece up later, on the rig handed
// to them. Its test hides the cursor, clicks, compares the board before and after, then shows the
// cursor and repeats the click as a control.
Tarvo::Test::SMinigameRow RotatingFieldsRow();
Tarvo::Test::SMinigameRow RotateTwoPartsRow();
Tarvo::Test::SMinigameRow LanternRow();
Tarvo::Test::SMinigameRow FishRingsRow();
Tarvo::Test::SMinigameRow DoorPuzzleRow();
Tarvo::Test::SMinigameRow StarfishRow();
Tarvo::Test::SMinigameRow PipesRow();
Tarvo::Test::SMinigameRow AdderRow();
Tarvo::Test::SMinigameRow PadlockRow();
Tarvo::Test::SMinigameRow RotatingIconsRow();
Tarvo::Test::SMinigameRow RingsRow();
Tarvo::Test::SMinigameRow SliderRow();
Tarvo::Test::SMinigameRow SokobanRow();
Tarvo::Test::SMinigameRow CipherRow();
Tarvo::Test::SMinigameRow BasementSafeRow();
Tarvo::Test::SMinigameRow VendingMachineRow();
Tarvo::Test::SMinigameRow BallDropRow();
Tarvo::Test::SMinigameRow CircuitRow();
Tarvo::Test::SMinigameRow BookCaseRow();
Tarvo::Test::SMinigameRow ReliefRow();
Tarvo::Test::SMinigameRow SnowdomeRow();
Tarvo::Test::SMinigameRow SwapSimilarRow();
Tarvo::Test::SMinigameRow SwapNeighboursRow();
Tarvo::Test::SMinigameRow JumpingBlocksRow();
Tarvo::Test::SMinigameRow PortalRow();
Tarvo::Test::SMinigameRow MosaicRow();
Tarvo::Test::SMinigameRow UntangleRow();
Tarvo::Test::SMinigameRow MazeRow();
Tarvo::Test::SMinigameRow MapWalkRow();
Tarvo::Test::SMinigameRow StatueRow();
Tarvo::Test::SMinigameRow PlaceAndToggleRow();
Tarvo::Test::SMinigameRow ShapesFitRow();
Tarvo::Test::SMinigameRow TrapDoorRow();
Tarvo::Test::SMinigameRow DoorLockRow();
Tarvo::Test::SMinigameRow SafeLockRow();
Tarvo::Test::SMinigameRow NewSafeLockRow();
Tarvo::Test::SMinigameRow MoveTokensRow();
Tarvo::Test::SMinigameRow HarbourRow();
Tarvo::Test::SMinigameRow CatchPreyRow();
Tarvo::Test::SMinigameRow VisitOnceRow();
Tarvo::Test::SMinigameRow FindPathRow();
Tarvo::Test::SMinigameRow SequenceObjectRow();
Tarvo::Test::SMinigameRow SequenceRow();
Tarvo::Test::SMinigameRow MatchRow();
Tarvo::Test::SMinigameRow RiddleRow();
Tarvo::Test::SMinigameRow PositionsRow();
Tarvo::Test::SMinigameRow MeterRow();
Tarvo::Test::SMinigameRow MoveMirrorsRow();
Tarvo::Test::SMinigameRow BeamsRow();
Tarvo::Test::SMinigameRow LettersRow();
Tarvo::Test::SMinigameRow BatteryRow();
Tarvo::Test::SMinigameRow PicklockRow();
Tarvo::Test::SMinigameRow GrogRow();
Tarvo::Test::SMinigameRow SeparateRow();
Tarvo::Test::SMinigameRow CollectMoneyRow();
Tarvo::Test::SMinigameRow GearsLabyrinthRow();
Tarvo::Test::SMinigameRow GearPathRow();
Tarvo::Test::SMinigameRow GearsAndStoryRow();
Tarvo::Test::SMinigameRow ChapelRow();
Tarvo::Test::SMinigameRow MagicSquareRow();
Tarvo::Test::SMinigameRow JigsawRow();
Tarvo::Test::SMinigameRow SymbolsRow();
Tarvo::Test::SMinigameRow MatchScrollablePartsRow();
Tarvo::Test::SMinigameRow LinkedSlidersRow();
Tarvo::Test::SMinigameRow TelescopeRow();
Tarvo::Test::SMinigameRow ClawMachineRow();
Tarvo::Test::SMinigameRow InvitationRow();
Tarvo::Test::SMinigameRow TableWareRow();
Tarvo::Test::SMinigameRow ShootingRangeRow();
Tarvo::Test::SMinigameRow BlocksRow();
Tarvo::Test::SMinigameRow PinGears2Row();
Tarvo::Test::SMinigameRow PinGears3Row();
Tarvo::Test::SMinigameRow MahjongHostedRow();
Tarvo::Test::SMinigameRow MatchManyHostedRow();
Tarvo::Test::SMinigameRow CablesRow();
Tarvo::Test::SMinigameRow RollingBallsRow();
Tarvo::Test::SMinigameRow MixColorsRow();

namespace StandardTableTests
{
using namespace Tarvo::Test;

// Adds nothing to its base; the separate type gives the table its own suite name, to which the
// instantiation below is bound.
class StandardTableTest : public MinigameTableTest
{
};

TEST_P(StandardTableTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

// A row runs only if it is listed here: a declaration above without an entry compiles and tests
// nothing. RowName turns each row into the test's suffix, so two rows must not give the same name,
// and a name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, StandardTableTest,
                         testing::Values(RotatingFieldsRow(), RotateTwoPartsRow(), LanternRow(), FishRingsRow(),
                                         DoorPuzzleRow(), StarfishRow(), PipesRow(),
                                         AdderRow(), PadlockRow(), RotatingIconsRow(),
                                         RingsRow(), SliderRow(), CipherRow(),
                                         BasementSafeRow(), VendingMachineRow(),
                                         BallDropRow(), SokobanRow(), CircuitRow(),
                                         BookCaseRow(),
                                         ReliefRow(), SnowdomeRow(), SwapSimilarRow(), SwapNeighboursRow(),
                                         JumpingBlocksRow(), PortalRow(), MosaicRow(),
                                         RollingBallsRow(), MixColorsRow(),
                                         UntangleRow(), MazeRow(), MapWalkRow(),
                                         StatueRow(), PlaceAndToggleRow(), ShapesFitRow(),
                                         TrapDoorRow(), DoorLockRow(), SafeLockRow(), NewSafeLockRow(),
                                         MoveTokensRow(), HarbourRow(), CatchPreyRow(),
                                         VisitOnceRow(),
                                         FindPathRow(),
                                         SequenceObjectRow(), SequenceRow(), MatchRow(),
                                         RiddleRow(),
                                         PositionsRow(), MeterRow(),
                                         MoveMirrorsRow(), BeamsRow(),
                                         LettersRow(), BatteryRow(), PicklockRow(),
                                         GrogRow(),
                                         SeparateRow(), CollectMoneyRow(),
                                         GearsLabyrinthRow(), GearPathRow(), GearsAndStoryRow(),
                                         ChapelRow(), MagicSquareRow(), JigsawRow(),
                                         SymbolsRow(),
                                         MatchScrollablePartsRow(), LinkedSlidersRow(),
                                         TelescopeRow(), ClawMachineRow(),
                                         InvitationRow(), TableWareRow(),
                                         ShootingRangeRow(), BlocksRow(),
                                         PinGears2Row(), PinGears3Row(),
                                         MahjongHostedRow(), MatchManyHostedRow(),
                                         CablesRow()),
                         RowName);

using Tarvo::vec2;

// The boards whose pieces take no click while the cursor is hidden (a
// cutscene's cursor animation, a carried piece): each row names a piece a
// click plays at once on the launched board, and how its play shows.
struct SHiddenCursorRow
{
    // Gives the scene to launch, the name that labels the test and the minigame whose looks are
    // compared.
    SMinigameRow row;
    // The screen point of the piece to click, on the launched board.
    std::function<vec2(MinigameRig&)> piece;
    // Two frames after the click: whether the piece took it (empty: the
    // board's looks changed within a second).
    std::function<bool(MinigameRig&)> taken;
};
// Googletest finds this overload by the argument's type and prints the row's name in its messages;
// without it the row would be printed as raw bytes.
void PrintTo(const SHiddenCursorRow& row, std::ostream* out)
{
    *out << row.row.name;
}

// Puts off the lookup until the test calls the result on a launched board. The path is captured by
// value because the returned function outlives this call and its argument.
std::function<vec2(MinigameRig&)> PieceAt(const std::string& path)
{
    return [path](MinigameRig& rig) { return rig.ScreenCentre(path); };
}

// T has to be named by the caller, while Test is deduced from the predicate. A piece that isn't
// found, or isn't a T, answers false just as one that ignored the click does; a wrong path
// therefore gets past the hidden half of the test and fails the shown half, which expects true.
template <class T, class Test> std::function<bool(MinigameRig&)> PieceIs(const std::string& path, Test test)
{
    return [path, test](MinigameRig& rig)
    {
        const std::shared_ptr<T> piece = rig.Find<T>(path);
        return piece && test(*piece);
    };
}

// The first free piece of the hosted mahjong board.
std::shared_ptr<Tarvo::CMahjongPiece> FreeMahjongPiece(MinigameRig& rig)
{
    // The choice depends on the order of GridPieces() and on the locks at the moment of the call.
    // The click point and the selection check each search anew, so they speak of the same piece
    // only while the click changes neither.
    const auto board = rig.Find<Tarvo::CMahjongMinigame>("Screen.Finds.Board");
    if (board)
        for (const auto& piece : board->GridPieces())
            if (piece && !piece->IsLocked())
                return piece;
    // Reached when the board is missing as well as when all its pieces are locked; callers must
    // check for null.
    return nullptr;
}

// Builds the table before any rig exists, so nothing here may touch a board; the lambdas only
// receive one when the test runs.
std::vector<SHiddenCursorRow> HiddenCursorRows()
{
    using namespace Tarvo;
    // Generic, so one predicate serves the adder, pipes and circuit pieces, which share no more
    // here than an IsRotating() method.
    const auto rotating = [](const auto& piece) { return piece.IsRotating(); };
    const auto mahjongPiece = [](MinigameRig& rig)
    {
        const std::shared_ptr<CMahjongPiece> piece = FreeMahjongPiece(rig);
        if (!piece)
        {
            // ADD_FAILURE marks the test failed and carries on, as an ASSERT cannot be used in a
            // function that returns a value. The test then still clicks at the default point, but
            // its result is already a failure.
            ADD_FAILURE() << "no free mahjong piece";
            return vec2();
        }
        return rig.ScreenCentreOf(piece);
    };
    // Asks the same search again instead of keeping the piece from the click, since the two
    // functions share no state.
    const auto mahjongSelected = [](MinigameRig& rig)
    {
        const std::shared_ptr<CMahjongPiece> piece = FreeMahjongPiece(rig);
        return piece && piece->IsSelected();
    };
    const auto matchManyGem = [](MinigameRig& rig)
    {
        // One of the row of three A gems beside the first pick item.
        const auto tile = rig.Find<CMMTile>("Screen.Finds.Board.Tiles.tile_0_2");
        // A missing tile and a tile without a gem both end in the failure below.
        const std::shared_ptr<CMMObject> gem = tile ? tile->GetCurrentGem() : nullptr;
        if (!gem)
        {
            ADD_FAILURE() << "no gem on the tile 2,0";
            return vec2();
        }
        return rig.ScreenCentreOf(gem);
    };
    // The last row passes nullptr for its check, which leaves that std::function empty; the test
    // then judges the click by what changes on the board instead of by a piece's state.
    return {{AdderRow(), PieceAt("Screen.Adder.T1"), PieceIs<CAdderElement>("Screen.Adder.T1", rotating)},
            {PipesRow(), PieceAt("Screen.Pipes.B"), PieceIs<CPipesElement>("Screen.Pipes.B", rotating)},
            {SnowdomeRow(), PieceAt("Screen.Dome.E0"),
             PieceIs<CSnowdomeElement>("Screen.Dome.E0", [](const CSnowdomeElement& e) { return e.IsSelectedFace(); })},
            {CircuitRow(), PieceAt("Screen.Circuit.K1"), PieceIs<CCircuitConnector>("Screen.Circuit.K1", rotating)},
            {MahjongHostedRow(), mahjongPiece, mahjongSelected},
            {MatchManyHostedRow(), matchManyGem, nullptr}};
}

class HiddenCursorTest : public MinigameRig, public testing::WithParamInterface<SHiddenCursorRow>
{
protected:
    // The board's looks, its drawn pictures and its journal's length.
    struct SState
    {
        std::vector<SPieceLook> looks;
        std::vector<std::string> drawn;
        size_t journal = 0;
    };
    // Looks and drawn pictures are limited to the row's minigame, while the journal length counts
    // all entries, so an entry from elsewhere in the scene would also show as a change.
    SState State() const
    {
        const std::string& minigame = GetParam().row.minigame;
        return {Looks(minigame), Drawn(minigame), Journal().size()};
    }
};

// The cursor's top layer hidden, a click on the piece plays nothing, changes
// nothing the player sees and fires nothing; shown again, the same click plays.
TEST_P(HiddenCursorTest, AClickWhileTheCursorIsHiddenChangesNothing)
{
    const SHiddenCursorRow& param = GetParam();
    BootAndLaunchRow(param.row);
    // A failed ASSERT inside the launch helper returns only from that helper, so the test has to
    // stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<Tarvo::ICursor> cursor = Tarvo::CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    // Worked out once while the cursor is still shown, so that both clicks land on the same point
    // and differ only in the cursor.
    const vec2 at = param.piece(*this);
    // The pointer rests on the piece first, so what its hover shows is in
    // both states.
    Hover(at, 8);
    // The layer number is kept because the same layer must be shown again later, whatever cursor
    // is current by then.
    const int32_t top = cursor->GetCurrentCursor().layer;
    cursor->SetLayerVisible(top, false);
    // If another layer's visible cursor took over, the click below would prove nothing about a
    // hidden one.
    ASSERT_FALSE(cursor->GetCurrentCursor().visible);
    // Taken after the hover and after hiding the cursor, so the click is the only thing done
    // between this state and the next.
    const SState before = State();
    ClickAt(at.x, at.y);
    Frames(2);
    if (param.taken)
    {
        // Asked two frames after the click and not after the longer wait, because a rotation could
        // be over by then and would no longer be reported.
        EXPECT_FALSE(param.taken(*this)) << "the piece took the click";
    }
    // Leaves time for a delayed reaction to reach the looks, the drawn pictures or the journal
    // before they are compared.
    Seconds(1.0f);
    const SState hidden = State();
    EXPECT_EQ(LookDifferences(before.looks, hidden.looks), std::vector<std::string>{});
    EXPECT_EQ(hidden.drawn, before.drawn);
    EXPECT_EQ(hidden.journal, before.journal);

    // The control half: without it a wrong point or a dead piece would pass the checks above.
    cursor->SetLayerVisible(top, true);
    ASSERT_TRUE(cursor->GetCurrentCursor().visible);
    ClickAt(at.x, at.y);
    Frames(2);
    if (param.taken)
    {
        EXPECT_TRUE(param.taken(*this)) << "with the cursor shown the piece takes the click";
        return;
    }
    Seconds(1.0f);
    const SState shown = State();
    // Compared with the hidden state, not the first one. Either a changed look or a changed set of
    // drawn pictures is enough.
    EXPECT_TRUE(!LookDifferences(hidden.looks, shown.looks).empty() || shown.drawn != hidden.drawn)
        << "with the cursor shown the click plays";
}

// The row's own name becomes the test's suffix, so one puzzle can stand in this table only once
// unless the naming changes.
INSTANTIATE_TEST_SUITE_P(Rows, HiddenCursorTest, testing::ValuesIn(HiddenCursorRows()),
                         [](const testing::TestParamInfo<SHiddenCursorRow>& info)
                         { return std::string(info.param.row.name); });
} // namespace StandardTableTests
