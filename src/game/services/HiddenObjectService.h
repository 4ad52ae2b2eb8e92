#pragma once
// IHiddenObjectService: what the other areas of the game ask of the
// hidden-object scenes, installed by the hidden-object area at start-up
// (RegisterHiddenObjectClasses). The defaults answer as a game without
// hidden-object scenes: nothing starts, nothing runs.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CHierarchyObject;
class IMinigame;

// A hidden-object run as the buttons of a minigame see it: the minigame it
// hosts (loaded from its "Minigame hierarchy", else placed in its own scene)
// and the hidden-object minigame linked to it ("Ho Minigame").
class IHoRun
{
public:
    virtual ~IHoRun() = default;
    // The hosted minigame, or empty.
    virtual std::shared_ptr<IMinigame> GetHostedMinigame() = 0;
    // There is a hosted minigame.
    virtual bool HasMinigame() = 0;
    // The hosted minigame runs and is neither paused nor won.
    virtual bool IsMinigameActive() = 0;
    // Launches (when it does not run yet) and resumes the hosted minigame, or
    // pauses it; nothing without one.
    virtual void SetMinigameRunning(bool active) = 0;
    // There is a linked hidden-object minigame.
    virtual bool HasLinkedMinigame() = 0;
    // The linked minigame, or its background, is shown.
    virtual bool IsLinkedMinigameVisible() = 0;
    // The linked minigame has started and not finished (paused or not).
    virtual bool IsLinkedMinigameActive() = 0;
    // Each false when there is no linked minigame.
    virtual bool StartLinkedMinigame() = 0;
    virtual bool PauseLinkedMinigame() = 0;
    virtual bool ResumeLinkedMinigame() = 0;
};

class IHiddenObjectService
{
public:
    virtual ~IHiddenObjectService() = default;
    // Starts every hidden-object run that is due (first in its scene's order,
    // its conditions holding); the HUD asks it once per frame. Default: nothing.
    virtual void CheckAutoStartAll() {}
    // A hidden-object run is being played in an active inventory. Default: false.
    virtual bool IsRunning() { return false; }
    // The object is a hidden-object minigame whose run has been played
    // already (some of its items are found or on their way). Default: false.
    virtual bool IsPlayedHoMinigameInstance(const std::shared_ptr<CHierarchyObject>& /*object*/) { return false; }
    // A close-up closes: the running mini search's find animations end at
    // once. Default: nothing.
    virtual void CompleteInventoryEffects() {}

    // ---- For a minigame played inside a hidden-object scene
    // A hidden-object inventory is active. Default: false.
    virtual bool HasActiveHoInventory() { return false; }
    // Opens or closes the active inventory's list of names (it moves with
    // its open behaviours). Default: nothing.
    virtual void OpenHoInventory(bool /*open*/) {}
    // The items the active inventory's current run has still to find (found
    // and flying items do not count). Default: 0.
    virtual int GetItemsLeftToFind() { return 0; }
    // Draws one of the current run's items not yet found, by the engine's
    // random-index rule, and finds it at once (its find actions fire and its
    // flight into the inventory begins); inventoryPosition gets its place in
    // the inventory (scene coordinates). False, with nothing found, when no
    // inventory is active or no item is left. Default: false.
    virtual bool PickRandomItemToFind(vec2& /*inventoryPosition*/) { return false; }
    // Ends the active inventory's current run as skipped. Default: nothing.
    virtual void SkipCurrentHoInstance() {}
    // Sets the active inventory's "ShowVisualsOnHoItemFound". Default: nothing.
    virtual void SetShowVisualsOnHoItemFound(bool /*show*/) {}
    // The run the active inventory plays, or empty (no inventory active, or
    // no current run). Default: empty.
    virtual std::shared_ptr<IHoRun> GetCurrentHoRun() { return nullptr; }
};

// Installs the hidden-object answers (empty: the defaults again).
void SetHiddenObjectService(std::shared_ptr<IHiddenObjectService> service);
IHiddenObjectService& GetHiddenObjectService();
} // namespace Tarvo
