// The minigames' standard table: one row per puzzle (each defined beside the
// puzzle's own tests), every row through the rig's standard checks.
#include "minigames/support/MinigameRig.h"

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

class StandardTableTest : public MinigameTableTest
{
};

TEST_P(StandardTableTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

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
} // namespace StandardTableTests
