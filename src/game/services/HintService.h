#pragma once
// IHintService: what the other areas of the game ask of the hints, installed
// by the hints' area at start-up (RegisterHintsClasses). The default answers
// as a game without a hint system: there is no hint to end, no scene holds a
// hint, glimmering and picks concern nobody.
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class CHierarchyObject;
class IHierarchy;

class IHintService
{
public:
    virtual ~IHintService() = default;
    // Ends the hint shown now, if any (the glimmer cues go on). Default: nothing.
    virtual void CancelHint() {}
    // Whether the scene holds something to do, asked without showing,
    // logging or changing anything, and without leaving the scene's location
    // (close-ups, hidden-object and minigame screens count). Default: false.
    virtual bool HasHintIn(const std::shared_ptr<IHierarchy>& /*scene*/) { return false; }
    // Whether the game has a hint system to ask. Default: false.
    virtual bool HasHintSystem() { return false; }
    // A cutscene starts (false) or has finished (true): the glimmer cues stop
    // meanwhile. Default: nothing.
    virtual void SetGlimmeringEnabled(bool /*enabled*/) {}
    // The player took an item onto the pointer: the hint shown ends.
    // Default: nothing.
    virtual void OnItemPicked() {}
    // The HUD shows or hides the hint button. Default: nothing.
    virtual void ShowHintButton(bool /*show*/) {}
    // Whether something to use or pick up lies in the object's subtree,
    // probed without changing anything. Default: false.
    virtual bool HasHintOnObject(const std::shared_ptr<CHierarchyObject>& /*object*/) { return false; }
};

// Installs the hints' answers (empty: the default again).
void SetHintService(std::shared_ptr<IHintService> service);
IHintService& GetHintService();
} // namespace Tarvo
