#pragma once
// IHiddenObjectService: what the other areas of the game ask of the
// hidden-object scenes, installed by the hidden-object area at start-up
// (RegisterHiddenObjectClasses). The defaults answer as a game without
// hidden-object scenes: nothing starts, nothing runs.
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class CHierarchyObject;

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
};

// Installs the hidden-object answers (empty: the defaults again).
void SetHiddenObjectService(std::shared_ptr<IHiddenObjectService> service);
IHiddenObjectService& GetHiddenObjectService();
} // namespace Tarvo
