#pragma once
// What the HUD asks of the minigame it serves while it is in minigame mode:
// the player pressed the skip button, or the guidelines button. The
// minigames' base class (above the game) implements it; the HUD finds it on
// its attached minigame through a dynamic cast, and does nothing when the
// attached object does not answer.
//
// Main thread only.

namespace Tarvo
{
class IHUDMinigame
{
public:
    virtual ~IHUDMinigame() = default;
    // A skip the minigame honours only when its own rules allow it.
    virtual void RequestSkip() = 0;
    // Shows the guidelines pop-up when it is hidden, hides it otherwise.
    virtual void ToggleGuidelines() = 0;
};
} // namespace Tarvo
