/*
 * Keeps at most one living minigames library object and registers the minigame classes with the
 * reflection system. Creation goes through CreateInstance, which refuses while a library is alive,
 * then hands the new object to SetInstance; that stores a weak handle and runs the whole
 * registration. The handle is the state the static methods share, so the library lives only as
 * long as somebody holds a strong pointer to it. GetKelm reaches the core through the same handle
 * and checks it against the current core first. Registration can also be run without a library,
 * and the free functions at the end forward to these steps.
 */
#include "minigames/MinigamesLibrary.h"

#include "minigames/adder/Adder.h"
#include "minigames/circuit/Circuit.h"
#include "minigames/claw_machine/ClawMachine.h"
#include "minigames/collect_money/CollectMoney.h"
#include "minigames/check_solution/CheckSolutionMinigame.h"
#include "core/Kelm.h"
#include "kernel/Log.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/CompoundMinigames.h"
#include "minigames/core/MinigameActions.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/ball_drop/BallDrop.h"
#include "minigames/bookcase/BookCase.h"
#include "minigames/cables/Cables.h"
#include "minigames/catch_prey/CatchPrey.h"
#include "minigames/chapel/Chapel.h"
#include "minigames/memo/MemoMinigame.h"
#include "minigames/memo_gate/MemoGate.h"
#include "minigames/move_tokens/MoveTokens.h"
#include "minigames/intersecting_circles/IntersectingCircles.h"
#include "minigames/invitation/Invitation.h"
#include "minigames/jigsaw/Jigsaw.h"
#include "minigames/jumping_blocks/JumpingBlocks.h"
#include "minigames/padlock/Padlock.h"
#include "minigames/place_and_toggle/PlaceAndToggle.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "minigames/picklock/Picklock.h"
#include "minigames/positions/Positions.h"
#include "minigames/picross/PicrossMinigame.h"
#include "minigames/telescope/Telescope.h"
#include "minigames/rings/Rings.h"
#include "minigames/rolling_balls/RollingBalls.h"
#include "minigames/sickles/DoorLockMinigame.h"
#include "minigames/sickles/TrapDoorMinigame.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/snow_dome/Snowdome.h"
#include "minigames/digit_mask/DigitMask.h"
#include "minigames/door_puzzle/DoorPuzzle.h"
#include "minigames/relief/Relief.h"
#include "minigames/fish_rings/FishRings.h"
#include "minigames/harbour/Harbour.h"
#include "minigames/ho_minigame/HOMinigame.h"
#include "minigames/mahjong/MahjongMinigame.h"
#include "minigames/match_many/MatchMany.h"
#include "minigames/lantern/Lantern.h"
#include "minigames/magic_square/MagicSquare.h"
#include "minigames/match_scrollable/MatchScrollableParts.h"
#include "minigames/mix_colors/MixColors.h"
#include "minigames/line_shift/Mosaic.h"
#include "minigames/line_shift/Portal.h"
#include "minigames/separate/Separate.h"
#include "minigames/shapes_fit/ShapesFit.h"
#include "minigames/visit_once/VisitOnce.h"
#include "minigames/sokoban/Sokoban.h"
#include "minigames/rotate_two_parts/RotateTwoParts.h"
#include "minigames/rotating_fields/RotatingFields.h"
#include "minigames/rotating_icons/RotatingIcons.h"
#include "minigames/safe_dials/NewSafeLock.h"
#include "minigames/safe_dials/SafeLock.h"
#include "minigames/slider/Slider.h"
#include "minigames/starfish/Starfish.h"
#include "minigames/grog/Grog.h"
#include "minigames/statue/Statue.h"
#include "minigames/beams/Beams.h"
#include "minigames/vending_machine/VendingMachine.h"
#include "minigames/untangle/Untangle.h"
#include "minigames/maze/Maze.h"
#include "minigames/meter/Meter.h"
#include "minigames/map_walk/MapWalk.h"
#include "minigames/find_path/FindPath.h"
#include "minigames/gear_path/GearPath.h"
#include "minigames/gears_and_story/GearsAndStory.h"
#include "minigames/gears_labyrinth/GearsLabyrinth.h"
#include "minigames/toggle_buttons/ToggleLinkedButtons.h"
#include "minigames/basement_safe/BasementSafe.h"
#include "minigames/battery/Battery.h"
#include "minigames/buttons/ButtonsMinigame.h"
#include "minigames/cipher/CipherSlideRoot.h"
#include "minigames/sequence_objects/SequenceObjects.h"
#include "minigames/shooting_range/ShootingRange.h"
#include "minigames/blocks/Blocks.h"
#include "minigames/sequence/SequenceMinigame.h"
#include "minigames/match/MatchMinigame.h"
#include "minigames/riddle/RiddleMinigame.h"
#include "minigames/check_conditions/CheckConditionsMinigame.h"
#include "minigames/crossed_wires/CrossedWiresMinigame.h"
#include "minigames/swap_tiles/SwapNeighbours.h"
#include "minigames/swap_tiles/SwapSimilar.h"
#include "minigames/move_mirrors/MoveMirrors.h"
#include "minigames/pin_gears/PinGears.h"
#include "minigames/dice/DiceMinigame.h"
#include "minigames/lamps/LampsMinigame.h"
#include "minigames/ladder/LadderMinigame.h"
#include "minigames/letters/Letters.h"
#include "minigames/linked_sliders/LinkedSliders.h"
#include "minigames/symbols/Symbols.h"
#include "minigames/tableware/TableWare.h"
#include "reflection/RttiSystem.h"

#include <array>
#include <utility>

namespace Tarvo
{
namespace
{
// Copied into m_name by the constructor, so this is the name seen in the creation log line.
constexpr const char* kLibraryName = "Minigames";

// The library's classes in the driver's call order.
constexpr std::array<const char*, TarvoMinigamesObjectsLibrary::kClassCount> kClassNames = {
    "CBookCaseMinigame", "CBookBlock", "CChapelMinigame", "CHeadElement", "CLadderMinigame", "CPicrossMinigame", "CTelescopeMinigame",
    "CTableWareMinigame", "CSymbolsMinigame", "CLampsMinigame", "CLampsLantern", "CLampsTile",
    "CPadlockMinigame", "CPadlockObject", "CPadlockPiece", "CPadlockButton", "CButtonsMinigame",
    "CJigsawMinigame", "CTrapDoorMinigame", "CRingsMinigame", "CDoorLockMinigame", "CDoorPuzzleMinigame",
    "CMatchManyMinigame", "CReliefMinigame", "CMMTile", "CMMObject", "CMMShield", "CMMGem", "CMMObstacle",
    "CMMTexture", "CMMPowerExplosion", "CMMHOPickItem", "CMMExplosiveItem", "CMMHOItemGenerator",
    "CMMLaunchButton", "CMMShuffleButton", "CMMGhost", "CMMIsTileInGroupCondition", "CDigitMask",
    "CUntangleMinigame", "CUntangledThread", "CUntangledKnot", "CStarfishMinigame", "CStarfishObject",
    "CStarfishNotifier", "CGrogMinigame", "CGrogFocusObject", "CGrogLadleObject", "CCipherSlideField",
    "CCipherSlideField2", "CCipherRotateField", "CSequenceObject", "CSequenceObject2", "CSafeLock",
    "CNewSafeLockMinigame", "CCollectMoneyMinigame", "CVendingMachineMinigame", "CVendingMachineShelf",
    "CBasementSafeMinigame", "CPathpoint", "CGearsMinigame", "CGear", "CPicklockMinigame", "CCircuitMinigame",
    "CCircuitConnector", "CCircuitFragment", "CCipherSlideRoot", "CHOMinigame", "CMahjongMinigame",
    "CMahjongPiece", "CMahjongPieceType", "CMahjongShuffleButton", "CPipesMinigame", "CPipesElement",
    "CBatteryMinigame", "CBatteryLink", "CPortalMinigame", "CPortalPiece", "CSnowdomeMinigame",
    "CSnowdomeElement", "CSnowdomeTextureSet", "CSliderBlock", "CSliderBoard", "CSliderMinigame",
    "CInvitationMinigame", "CInvitationGear", "CInvitationPin", "CFishMinigame", "CLanternMinigame",
    "CLanternPart", "CSokobanTrap", "CSokobanPlayer", "CSokobanObject", "CSokobanBlock", "CSokobanBoard",
    "CSokobanMinigame", "CAdderElement", "CAdderConnector", "CCheckSolutionMinigame", "CSokobanCell",
    "CMazeMinigame", "CHarborMGShip", "CHarbor", "CHarborMinigame", "CMapMGDestination", "CMapMinigame",
    "CSequenceMinigame", "CSequenceList", "CMatchMinigame", "CRiddleMinigame", "CRiddleLetter", "CWordRiddle",
    "CMemoMinigame", "CMemoGem", "CMemoGateMinigame", "CAutomatMinigame", "CAutomatJoystick",
    "CFindPathMinigame", "CPositionMGCheckStateAction", "CPositionsMinigameElement", "CPositionsMinigame",
    "CDiceObject", "CDiceLink", "CDiceMinigame", "CGearGAS", "CGearButtonGAS", "CStoryPartGAS",
    "CGearsAndStoryMinigame", "CCirclesMinigameElement", "CIntersectingCirclesMinigame", "CMeter",
    "CMeterSlider", "CMeterMinigame", "CBlock", "CBlocksRotator", "CBlocksMinigame", "CRotatingIcon",
    "CRotateButton", "CRotationStopPoint", "CRotatingIconsMinigame", "CPlaceAndToggleMinigameElement",
    "CPlaceAndToggleMinigameElContainer", "CPlaceAndToggleMinigame", "CMosaicMGPiece",
    "CSwitchableMosaicMinigame", "CJumpingBlock", "CJumpingBlocksBoard", "CJumpingBlocksMinigame", "CRBObject",
    "CRBObstacle", "CRBBall", "CRBFinishPoint", "CRBMoveButton", "CRollingBallsMinigame", "CBDControllButton",
    "CBDBall", "CBDBlocksRow", "CBallDropMinigame", "CCatchPreyBlock", "CCatchPreyMinigame", "CGear2Pin",
    "CGear2Object", "CGears2Minigame", "CGears2MGChangeGearLockedAction", "CGear2PutDownArea",
    "CGears3Minigame", "CGears3Object", "CGears3Pin", "CGears3PutDownArea", "CGears3MGChangeGearLockedAction",
    "CStatueObjectSlot", "CStatueObject", "CStatueMinigame", "CBeamsMGBeam", "CBeamsMGElement",
    "CBeamsMGBoundingBox", "CBeamsMGSource", "CBeamsMGTarget", "CBeamsMGMirror", "CBeamsMinigame",
    "CCrossedWiresMGElement", "CCrossedWiresMGButton", "CCrossedWiresMinigame", "CSeparateMinigame",
    "CSeparateMGFloatingObject", "CSeparateMGGameArea", "CSeparateMGGroupingObject", "CSwapNeighboursMGElement",
    "CSwapNeighboursMinigame", "CSwapSimilarMGElement", "CSwapSimilarMinigame", "CMagicSquareMinigame",
    "CMagicSquareMGElement", "CCableConnector", "CCableLink", "CCablesMinigame", "CPhysicsCableObject",
    "CScrollablePart", "CMatchScrollablePartsMinigame", "CMixColorsMinigame", "CMixColorsItemObject",
    "CMoveMirrorsMGMirror", "CMoveMirrorsMGBox", "CMoveMirrorsMGTarget", "CMoveMirrorsMGEmiter",
    "CMoveMirrorsMinigame", "CVisitOnceMGSlot", "CVisitOnceMGToken", "CVisitOnceMinigame", "CShapesFitMinigame",
    "CRotatingPart", "CRotateTwoPartsMinigame", "CLinkedToggleButton", "CToggleLinkedButtonsMinigame",
    "CCheckConditionsMinigame", "CSwitchableField", "CGearsLabyrinthMinigame", "CGearsLabyrinthGear",
    "CGearsLabyrinthHandle", "CGLPathpoint", "CLetterItemBox", "CLetterItem", "CLettersMinigame",
    "CLinkedSlider", "CLinkedSlidersMinigame", "CMoveTokensMGSlot", "CMoveTokensMGToken", "CMoveTokensMinigame",
    "CShootingArea", "CCowboyRow", "CCowboy", "CShootingRangeMinigame", "CLockButton", "CRotatingField",
    "CRotatingFieldsMinigame",
};

// The handle to the living instance; it never owns it.
std::weak_ptr<TarvoMinigamesObjectsLibrary>& InstanceHandle()
{
    // The weak_ptr is allocated once and never deleted, so code that runs during static
    // destruction at exit can still ask for the instance. C++ makes this first initialisation
    // thread-safe, but no lock guards the handle afterwards: setting the instance must not overlap
    // with a lookup on another thread.
    static std::weak_ptr<TarvoMinigamesObjectsLibrary>* const handle =
        new std::weak_ptr<TarvoMinigamesObjectsLibrary>;
    // A reference, not a copy: SetInstance assigns through it, and GetInstance must see that same
    // object.
    return *handle;
}

// Each built minigame folder's registration, in the order of the class table.
void RegisterMinigameFolders()
{
    // These calls run unconditionally and no result is checked. A new folder needs its call here
    // as well as its names in kClassNames, because nothing links the two lists; the table alone
    // registers nothing.
    RegisterBookCaseClasses();
    RegisterChapelClasses();
    RegisterLadderMinigameClasses();
    RegisterPicrossClasses();
    RegisterTelescopeClasses();
    RegisterTableWareClasses();
    RegisterSymbolsClasses();
    RegisterLampsClasses();
    RegisterPadlockClasses();
    RegisterButtonsMinigameClasses();
    RegisterJigsawClasses();
    RegisterTrapDoorClasses();
    RegisterRingsClasses();
    RegisterDoorLockClasses();
    RegisterDoorPuzzleClasses();
    RegisterMatchManyClasses();
    RegisterReliefClasses();
    // The second match-many call stands apart from the first because the table has CReliefMinigame
    // between CMatchManyMinigame and the CMM entries.
    RegisterMatchManyBoardClasses();
    RegisterDigitMaskClasses();
    RegisterUntangleClasses();
    RegisterStarfishClasses();
    RegisterGrogClasses();
    // The cipher classes are split too: the field classes come here, before CSequenceObject, while
    // CCipherSlideRoot follows the circuit classes and has its own call further down.
    RegisterCipherFieldClasses();
    RegisterSequenceObjectClasses();
    RegisterSafeLockClasses();
    RegisterNewSafeLockClasses();
    RegisterCollectMoneyClasses();
    RegisterVendingMachineClasses();
    RegisterBasementSafeClasses();
    RegisterPathpointClasses();
    RegisterGearPathClasses();
    RegisterPicklockClasses();
    RegisterCircuitClasses();
    RegisterCipherRootClasses();
    RegisterHOMinigameClasses();
    RegisterMahjongClasses();
    RegisterPipesClasses();
    RegisterBatteryClasses();
    RegisterPortalClasses();
    RegisterSnowdomeClasses();
    RegisterSliderMinigameClasses();
    RegisterInvitationClasses();
    RegisterFishRingsClasses();
    RegisterLanternClasses();
    RegisterSokobanClasses();
    RegisterAdderClasses();
    RegisterCheckSolutionClasses();
    // Separate from RegisterSokobanClasses, since CSokobanCell comes in the table only after the
    // adder entries and CCheckSolutionMinigame.
    RegisterSokobanCellClasses();
    RegisterMazeClasses();
    RegisterHarborClasses();
    RegisterMapWalkClasses();
    RegisterSequenceMinigameClasses();
    RegisterMatchClasses();
    RegisterRiddleClasses();
    RegisterMemoClasses();
    RegisterMemoGateClasses();
    // By its place in the order, this call answers to the CAutomat entries, which stand between
    // CMemoGateMinigame and CFindPathMinigame; searching the table for the folder's name finds
    // nothing.
    RegisterClawMachineClasses();
    RegisterFindPathClasses();
    RegisterPositionsClasses();
    RegisterDiceMinigameClasses();
    RegisterGearsAndStoryClasses();
    RegisterIntersectingCirclesClasses();
    RegisterMeterClasses();
    RegisterBlocksClasses();
    RegisterRotatingIconsClasses();
    RegisterPlaceAndToggleClasses();
    RegisterSwitchableMosaicClasses();
    RegisterJumpingBlocksClasses();
    RegisterRollingBallsClasses();
    RegisterBallDropClasses();
    RegisterCatchPreyClasses();
    // The table has both the CGear2/CGears2 and the CGears3 entries between CCatchPreyMinigame and
    // CStatueObjectSlot, and this is the one call at that place.
    RegisterPinGearsClasses();
    RegisterStatueClasses();
    RegisterBeamsClasses();
    RegisterCrossedWiresClasses();
    RegisterSeparateClasses();
    RegisterSwapNeighboursClasses();
    RegisterSwapSimilarClasses();
    RegisterMagicSquareClasses();
    RegisterCablesClasses();
    RegisterMatchScrollablePartsClasses();
    RegisterMixColorsClasses();
    RegisterMoveMirrorsClasses();
    RegisterVisitOnceClasses();
    RegisterShapesFitClasses();
    RegisterRotateTwoPartsClasses();
    RegisterToggleLinkedButtonsClasses();
    RegisterCheckConditionsClasses();
    RegisterGearsLabyrinthClasses();
    RegisterLettersClasses();
    RegisterLinkedSlidersClasses();
    RegisterMoveTokensClasses();
    RegisterShootingRangeClasses();
    RegisterRotatingFieldsClasses();
}
} // namespace

// Stores the core as a plain pointer without owning it; a null core is accepted here and makes
// GetKelm answer null. The constructor neither publishes the object nor registers classes: the
// weak handle needs a shared_ptr, which exists only once construction is over, so CreateInstance
// does both afterwards.
TarvoMinigamesObjectsLibrary::TarvoMinigamesObjectsLibrary(IKelm* kelm) : m_name(kLibraryName), m_kelm(kelm)
{
    LogInfo(__FILE__, __LINE__, "Tarvo::TarvoMinigamesObjectsLibrary::TarvoMinigamesObjectsLibrary", 3,
            "Objects library created: %s", m_name.c_str());
}

// The handle needs no reset here. When the last shared_ptr goes, the weak_ptr has expired before
// this body runs, so GetInstance already answers null and a later CreateInstance can succeed.
// Class registrations are not undone.
TarvoMinigamesObjectsLibrary::~TarvoMinigamesObjectsLibrary()
{
    m_kelm = nullptr;
}

// Returns null, not the existing library, while one is alive, and the core passed in is then
// ignored. For example, a call with core A gives a library; a call with core B gives null while
// that library is held, and a new library once it has been released. The caller must keep the
// result, as only a weak handle remains here.
std::shared_ptr<IObjectLibrary> TarvoMinigamesObjectsLibrary::CreateInstance(IKelm* kelm)
{
    // The temporary shared_ptr lives only for this test, so the check does not prolong an existing
    // library's life.
    if (GetInstance())
        return nullptr;
    auto instance = std::make_shared<TarvoMinigamesObjectsLibrary>(kelm);
    // Passes a copy, leaving the local pointer to be returned. Registration runs inside this call,
    // with the handle already set, so code reached from it can find the library through
    // GetInstance.
    SetInstance(instance);
    return instance;
}

// lock() gives either a strong pointer or null, never a half-destroyed object. A caller that
// stores the result keeps the library alive, and CreateInstance goes on refusing for that long.
std::shared_ptr<TarvoMinigamesObjectsLibrary> TarvoMinigamesObjectsLibrary::GetInstance()
{
    return InstanceHandle().lock();
}

void TarvoMinigamesObjectsLibrary::SetInstance(std::shared_ptr<TarvoMinigamesObjectsLibrary> instance)
{
    // A weak_ptr takes a shared_ptr by const reference, so the move empties nothing: the parameter
    // still holds the library until this function returns. Passing null clears the handle.
    InstanceHandle() = std::move(instance);
    // Runs on every call, even for a null instance. A library that is released and created again
    // therefore goes through all the registration functions a second time, so each of them has to
    // bear repeated calls.
    ReferenceAllClasses();
}

// Answers null in three cases: no library is alive, it was made with a null core, or its core is
// no longer the current one. Callers must test the result.
IKelm* TarvoMinigamesObjectsLibrary::GetKelm()
{
    // Held as a strong pointer for the whole function, so the library cannot be destroyed between
    // the checks and the reads of m_kelm.
    const std::shared_ptr<TarvoMinigamesObjectsLibrary> instance = GetInstance();
    if (!instance || !instance->m_kelm)
        return nullptr;
    // A core that was torn down while something still held the library is
    // not handed out.
    IKelm* const current = CKelm::GetCurrent();
    // Only the addresses are compared; the stored pointer is not dereferenced, since its core may
    // be gone. With a library made for core A, the answer is A while A is current, and null once
    // the current core is null or B.
    return instance->m_kelm == current ? instance->m_kelm : nullptr;
}

// Needs no library instance and does not touch the handle. The pass over the static types must
// stay last, because it takes in what the calls before it have announced. Calling each folder by
// name also makes the linker bring in that folder's code when it sits in a static library.
void TarvoMinigamesObjectsLibrary::ReferenceAllClasses()
{
    RegisterMinigameFrameworkTypes();
    RegisterMinigameFolders();
    // The engine's start-up has taken in its own classes already; this takes
    // in only what is new.
    CRTTISystem::Get()._RegisterStaticTypes();
}

// The span views a constant table that lasts for the whole run, so it can be kept without a
// library and does not depend on registration having happened. The array's length is kClassCount:
// too many names do not compile, but too few leave null pointers at the end, so the count and the
// table must change together.
std::span<const char* const> TarvoMinigamesObjectsLibrary::GetClassNames()
{
    return kClassNames;
}

// Covers just the shared framework groups, and does not run the reflection system's pass over
// static types; ReferenceAllClasses does that after the folders.
void RegisterMinigameFrameworkTypes()
{
    RegisterMinigameObjectClasses();
    RegisterMinigameFrameworkClasses();
    RegisterMinigameActionClasses();
    RegisterCompoundMinigameClasses();
}

// Gives the full registration to code that has no core and creates no library. CreateInstance
// repeats it if a library is made later.
void RegisterMinigameClasses()
{
    TarvoMinigamesObjectsLibrary::ReferenceAllClasses();
}

// Passes on CreateInstance's answer unchanged: null while a library is alive, otherwise the strong
// pointer that the caller has to keep.
std::shared_ptr<IObjectLibrary> CreateMinigamesObjectsLibrary(IKelm* core)
{
    return TarvoMinigamesObjectsLibrary::CreateInstance(core);
}
} // namespace Tarvo
