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
Tarvo::Test::SMinigameRow MoveTokensRow();
Tarvo::Test::SMinigameRow HarbourRow();
Tarvo::Test::SMinigameRow CatchPreyRow();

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
                                         MoveTokensRow(), HarbourRow(), CatchPreyRow()),
                         RowName);
} // namespace StandardTableTests
