#pragma once
// What the game's automatic play asks of the hint search, and the search's
// own random numbers. The hint system lives above the project; it installs
// itself here (SetHintSearch) so that the project's fast forward can ask it
// for the next useful action.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class CGameObject;
class CHierarchyObject;
class CHierarchySwitcher;
class CItem;
class CItemV2Instance;

// What a hint tells the player to do (the numbers are part of the format).
enum class EHintType : int32_t
{
    CollectObject = 0,     // pick up Pickable
    UseObject = 1,         // click or use Object
    UseItemOnObject = 2,   // use inventory item Item on Object
    Minigame = 3,          // play Minigame
    HoInstance = 4,        // in hidden-object scene HoInstance find HoItem (or enter it)
    LocationSwitcher = 5,  // go through Switcher
    ZoomSwitcher = 6,      // open the zoom of ZoomSwitcher
    MinigameSwitcher = 7,  // go through the minigame switcher Switcher
    CloseZoom = 8,         // close the zoom that is shown
    GameMap = 9,           // travel by the game map GameMap
    UseItemV2OnObject = 10, // use item instance ItemV2 on Object
    CollectItemV2 = 11,    // pick up item instance ItemV2 from its pickup
};

// One hint: the type and the objects it names (only those of its type are set).
struct SHintData
{
    int32_t Type = 0;
    std::shared_ptr<CItem> Item;
    std::shared_ptr<CItemV2Instance> ItemV2;
    std::shared_ptr<CGameObject> Pickable;
    std::shared_ptr<CGameObject> Object;
    std::shared_ptr<CHierarchyObject> Minigame;
    std::shared_ptr<CHierarchyObject> HoInstance;
    std::shared_ptr<CHierarchyObject> HoItem;
    std::shared_ptr<CHierarchyObject> GameMap;
    std::shared_ptr<CHierarchyObject> ZoomSwitcher;
    std::shared_ptr<CHierarchySwitcher> Switcher;
};
using HintList = std::vector<std::shared_ptr<SHintData>>;

class IHintSearch
{
public:
    virtual ~IHintSearch() = default;
    // Searches the scene the player is in with the fast-forward flag set and
    // appends the hints found; true when one was found. The last is the one to play.
    virtual bool SearchHintForFastForward(HintList& hints) = 0;
    // Empties the list, logs "Searching for hint with %ld seed", then searches
    // as above with the random choices drawn from the hint seed.
    virtual bool SearchHintWithCustomSeed(HintList& hints) = 0;
};

// The installed hint search (held weakly), or empty.
void SetHintSearch(const std::weak_ptr<IHintSearch>& search);
std::shared_ptr<IHintSearch> GetHintSearch();

// Plays a hidden-object hint of a fast-forward run: finds its item (or, with
// none named, the next item of its run). Installed by the hidden-object
// area; empty without one. False when nothing could be found.
using HoHintPlayer = bool (*)(const SHintData& hint);
void SetHoHintPlayer(HoHintPlayer player);
HoHintPlayer GetHoHintPlayer();

// Plays a game-map hint of a fast-forward run: the map named by the hint
// shows itself or travels. Installed by the map's area; empty without one.
// Answers kMapHintPlayed, kMapHintIdle (the map had nothing to do: a step
// without an action) or kMapHintNoMap (the hint names no game map).
enum EMapHintResult : int
{
    kMapHintNoMap = -1,
    kMapHintIdle = 0,
    kMapHintPlayed = 1,
};
using MapHintPlayer = EMapHintResult (*)(const SHintData& hint);
void SetMapHintPlayer(MapHintPlayer player);
MapHintPlayer GetMapHintPlayer();

// ---- The hint search's random numbers
// The process-wide seed state: the first value of the engine's random source
// at start-up, replaced by the fast-forward seed option.
int32_t GetHintSeed();
void SetHintSeed(int32_t seed);
// While the custom-seed mode is on, HintRandom(n) advances the seed state as
// state = (state * 32719 + 3) mod 32749 (computed in 64 bits with a remainder
// that is never negative, so every seed is defined) and gives state mod n;
// otherwise it gives the engine's random value mod n. n below 1 counts as 1.
void SetHintCustomSeedMode(bool on);
bool IsHintCustomSeedMode();
int32_t HintRandom(int32_t n);
} // namespace Tarvo
