#pragma once
// IScene2DGameState: what a 2D scene asks of the game subsystems above its
// layer before it lets the player drag or pinch its view, and while it
// follows a grab. The game installs its answers at start-up; without them
// every answer is "no" (nothing blocks the view, a grab carries its object).
#include <memory>

namespace Tarvo
{
class CHierarchyObject;

class IScene2DGameState
{
public:
    virtual ~IScene2DGameState() = default;
    // A close-up zoom is shown (scenes then freeze their view animation and
    // edge scroll and refuse gestures).
    virtual bool IsZoomShown() { return false; }
    // The hidden-object instance run by the active hidden-object inventory
    // holds the input (an embedded minigame).
    virtual bool IsHiddenObjectHoldingInput() { return false; }
    // The diary exists and catches input.
    virtual bool IsDiaryCatchingInput() { return false; }
    // The inventory is in the state in which a grab pans the scene instead of
    // carrying its object.
    virtual bool DoesGrabPanScene() { return false; }
};

// Installs the game's answers (null: the defaults again). Main thread.
void SetScene2DGameState(std::shared_ptr<IScene2DGameState> state);
IScene2DGameState& GetScene2DGameState();
// The installed answers (empty without), for a subsystem that wraps them.
std::shared_ptr<IScene2DGameState> GetInstalledScene2DGameState();
} // namespace Tarvo
