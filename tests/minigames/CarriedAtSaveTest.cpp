// A piece the player holds on the pointer when the game is saved (a gear
// taken by a tap, a plate in hand, a block in the middle of its drag) is at
// home after the load: the board shows what it showed before the piece was
// taken, the pointer no longer carries it, and the board is played to its
// finish from there. A piece held over a place that would take it (a socket,
// a cell, another key, a free field) when the window closes is not set down
// there by the exit save: it is at home after the Continue.
#include "minigames/core/MinigameObject.h"
#include "minigames/support/MinigameRig.h"

#include <functional>
#include <string>
#include <vector>

Tarvo::Test::SMinigameRow ChapelRow();
Tarvo::Test::SMinigameRow TableWareRow();
Tarvo::Test::SMinigameRow PinGears2Row();
Tarvo::Test::SMinigameRow PinGears3Row();
Tarvo::Test::SMinigameRow InvitationRow();
Tarvo::Test::SMinigameRow StatueRow();
Tarvo::Test::SMinigameRow ShapesFitRow();
Tarvo::Test::SMinigameRow SymbolsRow();
Tarvo::Test::SMinigameRow CollectMoneyRow();
Tarvo::Test::SMinigameRow MoveMirrorsRow();
Tarvo::Test::SMinigameRow JigsawRow();
Tarvo::Test::SMinigameRow PlaceAndToggleRow();
Tarvo::Test::SMinigameRow SwapNeighboursRow();
Tarvo::Test::SMinigameRow SwapSimilarRow();
Tarvo::Test::SMinigameRow VisitOnceRow();
Tarvo::Test::SMinigameRow SokobanRow();
Tarvo::Test::SMinigameRow MoveTokensRow();
Tarvo::Test::SMinigameRow HarbourRow();
Tarvo::Test::SMinigameRow MosaicRow();

namespace CarriedAtSaveTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// The paint bench whose bowl the inventory carries, as a scene item
// (tests/fixtures/minigames/mix_colors_carry.kelmmap): launched only.
SMinigameRow MixColorsCarryRow()
{
    SMinigameRow row;
    row.name = "MixColorsCarry";
    row.scene = "mix_colors_carry.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }};
    row.minigame = "Screen.Bench";
    return row;
}

// The cauldron whose ladle the pointer carries over the pieces
// (tests/fixtures/minigames/grog_ladle.kelmmap): launched, the ladle taken.
SMinigameRow GrogLadleRow()
{
    SMinigameRow row;
    row.name = "GrogLadle";
    row.scene = "grog_ladle.kelmmap";
    // The ladle is taken up from its hook first; then dragged over the pieces.
    row.solve = {[](MinigameRig& rig)
                 {
                     rig.Click("Screen.Plaque");
                     rig.Click("Screen.Grog.Ladle");
                 }};
    row.minigame = "Screen.Grog";
    return row;
}

// How the player holds the piece: taken by a tap (it follows the pointer
// until the next tap), or pressed and dragged with the button still down.
enum class EHold
{
    Tap,
    Drag,
};

struct SCarried
{
    const char* name;
    SMinigameRow (*board)();
    // The object the pointer takes the piece at (its centre).
    std::string at;
    EHold hold;
    // Where the pointer rests at the exit, when over a place that would take
    // the piece: the game is then left by the window's close, else saved and
    // loaded with the pointer away from the board.
    vec2 (*over)(MinigameRig&) = nullptr;
    // The board moves nothing while the button is held (its move comes with
    // the release): the drag shows no piece on the pointer.
    bool stillWhileHeld = false;
};

vec2 OverStatueSocket(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Statue.S4");
}

// Half a cell off the lid's first cell.
vec2 OverLidEdge(MinigameRig& /*rig*/)
{
    return vec2(280.0f, 205.0f);
}

vec2 OverThirdKey(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Machine.Letters.L3");
}

vec2 OverFirstField(MinigameRig& /*rig*/)
{
    return vec2(25.0f, 25.0f);
}

// Where the row's first move carries the piece (its global position to the
// point), from the piece's centre.
vec2 OverPointFor(MinigameRig& rig, const std::string& piece, vec2 to)
{
    const auto object = rig.Find<CMinigameObject>(piece);
    return object ? rig.ScreenCentre(piece) + (to - object->GetGlobalPosition()) : vec2(0.0f, 0.0f);
}

vec2 OverJigsawPlace(MinigameRig& rig)
{
    return OverPointFor(rig, "Screen.Jigsaw.Pieces.A", vec2(100.0f, 100.0f));
}

vec2 OverCollectMoneyBin(MinigameRig& rig)
{
    return OverPointFor(rig, "Screen.Drawer.Pile.J1", vec2(200.0f, 400.0f));
}

vec2 OverMirrorCell(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Mirrors.PZ1") + vec2(80.0f, -240.0f);
}

vec2 OverSecondTile(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Neighbours.T1");
}

vec2 OverSimilarTile(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Similar.T1");
}

// Past half way to the next slot, short of where the token goes on by itself.
vec2 OverFirstSlot(MinigameRig& rig)
{
    const vec2 from = rig.ScreenCentre("Screen.Visit.T");
    return from + 0.6f * (rig.ScreenCentre("Screen.Visit.S1") - from);
}

// A cell on, where the row's first click sends the token.
vec2 OverTokenNextSlot(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Tokens.T2") + vec2(100.0f, 0.0f);
}

vec2 OverFreeHarbour(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Port.H3");
}

// Three cells below the figure's: the cell the row's first tap walks it to.
vec2 OverFigureWalk(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Sokoban.Board.Player") + vec2(0.0f, 300.0f);
}

// The mosaic's row 5 dragged right from its big piece: half a cell (drawn
// between its cells) and three quarters of one (past the step to the next
// cell, where a release lands it one cell on and solves the board).
vec2 OverHalfAMosaicCell(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Mosaic.Piece 4 5") + vec2(30.0f, 0.0f);
}

vec2 OverTheNextMosaicCell(MinigameRig& rig)
{
    return rig.ScreenCentre("Screen.Mosaic.Piece 4 5") + vec2(45.0f, 0.0f);
}

class CarriedAtSaveTest : public MinigameRig, public testing::WithParamInterface<SCarried>
{
};

TEST_P(CarriedAtSaveTest, APieceCarriedAtTheSaveIsAtHomeAfterTheLoad)
{
    const SCarried& c = GetParam();
    const SMinigameRow row = c.board();
    BootAndLaunchRow(row);
    ASSERT_FALSE(HasFatalFailure());

    // What moves by itself (a turning gear, a pulsing light) is left out.
    const std::vector<SPieceLook> moment = Looks(row.minigame);
    Frames(3);
    const std::vector<SPieceLook> home = Looks(row.minigame);
    std::vector<std::string> moving;
    for (const std::string& line : LookDifferences(moment, home))
        moving.push_back(line.substr(0, line.find(':')));

    const vec2 from = ScreenCentre(c.at);
    const vec2 away = c.over != nullptr ? c.over(*this) : from + vec2(150.0f, 60.0f);
    if (c.hold == EHold::Tap)
    {
        ClickAt(from.x, from.y);
        Hover(away, 4);
    }
    else
    {
        HoldAt(from, away - from, 6);
        Frames(2);
    }
    if (!c.stillWhileHeld)
    {
        ASSERT_FALSE(LookDifferences(home, Looks(row.minigame), moving).empty()) << "the piece is on the pointer";
    }

    if (c.over != nullptr)
    {
        // What every exit's save does first: the hand-back. It lets go of
        // nothing where the pointer is.
        m_project->PutHeldAside();
        Frames(1);
        EXPECT_EQ(LookDifferences(home, Looks(row.minigame), moving), std::vector<std::string>{})
            << "the exit's hand-back set the piece down";
        // The exit leaves the place, which stops the board: its stand starts
        // it again after the Continue.
        CloseAndContinue();
        ASSERT_FALSE(HasFatalFailure());
        row.solve[0](*this);
    }
    else
        SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    Frames(2);
    EXPECT_EQ(LookDifferences(home, Looks(row.minigame), moving), std::vector<std::string>{})
        << "the piece is at home";
    // The pointer goes on without it: moved, and the button let go.
    Hover(from + vec2(-80.0f, 50.0f), 3);
    if (c.hold == EHold::Drag)
        LetGo();
    Frames(2);
    EXPECT_EQ(LookDifferences(home, Looks(row.minigame), moving), std::vector<std::string>{})
        << "the pointer no longer carries the piece";

    // Played from there, the script finishes the board.
    if (row.solve.size() < 2)
        return;
    for (size_t step = 1; step < row.solve.size(); ++step)
        row.solve[step](*this);
    Frames(4);
    EXPECT_EQ(Count("trigger", FinishedTrigger(row)), 1) << testing::PrintToString(Journal());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, CarriedAtSaveTest,
    testing::Values(SCarried{"ChapelHead", ChapelRow, "Screen.Chapel.A", EHold::Tap},
                    SCarried{"TableWarePlate", TableWareRow, "Screen.Table.PlatesPileButton", EHold::Tap},
                    SCarried{"PinGears2Gear", PinGears2Row, "Screen.Gears.B", EHold::Tap},
                    SCarried{"PinGears3Gear", PinGears3Row, "Screen.Gears.B", EHold::Tap},
                    SCarried{"InvitationGear", InvitationRow, "Screen.Board.LeftContainer.S1", EHold::Tap},
                    SCarried{"MixColorsBowl", MixColorsCarryRow, "Screen.Bench.Bowl", EHold::Tap},
                    SCarried{"StatuePart", StatueRow, "Screen.Statue.A", EHold::Drag},
                    SCarried{"ShapesFitBlock", ShapesFitRow, "Screen.Fit.Unmatched.A", EHold::Drag},
                    SCarried{"SymbolsKey", SymbolsRow, "Screen.Machine.Letters.L1", EHold::Drag},
                    SCarried{"CollectMoneyJunk", CollectMoneyRow, "Screen.Drawer.Pile.J1", EHold::Drag},
                    SCarried{"MoveMirrorsMirror", MoveMirrorsRow, "Screen.Mirrors.PZ1", EHold::Drag},
                    SCarried{"GrogLadle", GrogLadleRow, "Screen.Grog.Ladle", EHold::Drag},
                    SCarried{"JigsawPiece", JigsawRow, "Screen.Jigsaw.Pieces.A", EHold::Drag},
                    SCarried{"StatuePartOverASocket", StatueRow, "Screen.Statue.A", EHold::Drag, OverStatueSocket},
                    SCarried{"ShapesFitBlockOverTheLid", ShapesFitRow, "Screen.Fit.Unmatched.A", EHold::Drag,
                             OverLidEdge},
                    SCarried{"SymbolsKeyOverAKey", SymbolsRow, "Screen.Machine.Letters.L1", EHold::Drag,
                             OverThirdKey},
                    SCarried{"PlaceAndToggleStoneOverAField", PlaceAndToggleRow, "Screen.Floor.Minigame_Element_0",
                             EHold::Drag, OverFirstField},
                    SCarried{"JigsawPieceOverItsPlace", JigsawRow, "Screen.Jigsaw.Pieces.A", EHold::Drag,
                             OverJigsawPlace},
                    SCarried{"CollectMoneyJunkOverItsPlace", CollectMoneyRow, "Screen.Drawer.Pile.J1", EHold::Drag,
                             OverCollectMoneyBin},
                    SCarried{"MoveMirrorsMirrorOverACell", MoveMirrorsRow, "Screen.Mirrors.PZ1", EHold::Drag,
                             OverMirrorCell},
                    SCarried{"SwapNeighboursTileOverItsNeighbour", SwapNeighboursRow, "Screen.Neighbours.T0",
                             EHold::Drag, OverSecondTile},
                    SCarried{"SwapSimilarTileOverASimilarTile", SwapSimilarRow, "Screen.Similar.T0", EHold::Drag,
                             OverSimilarTile},
                    SCarried{"VisitOnceTokenPastHalfWay", VisitOnceRow, "Screen.Visit.T", EHold::Drag,
                             OverFirstSlot},
                    SCarried{"SokobanFigureDraggedToACell", SokobanRow, "Screen.Sokoban.Board.Player", EHold::Drag,
                             OverFigureWalk, true},
                    SCarried{"MoveTokensTokenOverTheNextSlot", MoveTokensRow, "Screen.Tokens.T2", EHold::Drag,
                             OverTokenNextSlot},
                    SCarried{"HarbourShipOverAFreeHarbour", HarbourRow, "Screen.Port.S2", EHold::Drag,
                             OverFreeHarbour},
                    SCarried{"MosaicRowHalfACellOn", MosaicRow, "Screen.Mosaic.Piece 4 5", EHold::Drag,
                             OverHalfAMosaicCell},
                    SCarried{"MosaicRowPastTheStepToItsNextCell", MosaicRow, "Screen.Mosaic.Piece 4 5", EHold::Drag,
                             OverTheNextMosaicCell}),
    [](const testing::TestParamInfo<SCarried>& info) { return std::string(info.param.name); });
} // namespace CarriedAtSaveTests
