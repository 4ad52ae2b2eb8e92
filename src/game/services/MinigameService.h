#pragma once
// What the game's areas ask of a minigame. The minigame framework, which sits
// above the game, implements IMinigame on its base class ("CBaseMinigame");
// an area below finds the minigame object in the tree (by that class name)
// and reaches it through std::dynamic_pointer_cast<IMinigame>. Without the
// framework no object answers, and every caller treats that as "no minigame".
//
// The hidden-object area uses it for a minigame hosted by a hidden-object
// scene: it launches, pauses and finishes the minigame, tells it when the
// scene's items are all found or the scene is left, and asks whether the
// minigame lets the scene's run finish.
//
// Main thread only.

namespace Tarvo
{
class IMinigame
{
public:
    virtual ~IMinigame() = default;

    // Starts the minigame when it is neither active nor finished.
    virtual void LaunchGame() = 0;
    // Finishes the minigame as solved.
    virtual void FinishGame() = 0;
    // True while the minigame runs (it is active and not finished).
    virtual bool IsMinigameActive() const = 0;
    // True while a transition of the minigame runs that must not be
    // interrupted; false in the base. (The scene objects' own IsBusy is the
    // hierarchy's question, which a minigame panel answers as any object.)
    virtual bool IsMinigameBusy() const = 0;
    // Pauses or resumes; the base does nothing.
    virtual void SetPaused(bool paused) = 0;
    // True while the minigame waits paused or has been won; false in the base
    // (which never pauses).
    virtual bool IsPausedOrWon() const = 0;
    // The hosting hidden-object run has all its items; the base does nothing.
    virtual void OnHoItemsFound() = 0;
    // The hosting hidden-object scene was left; the base does nothing.
    virtual void OnHoInstanceStopped() = 0;
    // True for the minigames played inside a hidden-object scene.
    virtual bool IsHoMinigame() const = 0;
    // Asked by the hidden-object inventory's win test; true in the base.
    virtual bool CanFinishHoInstance() const = 0;
    // The hidden-object run the minigame played for is won: the minigame
    // ends with it, for good. It is put away as a pause puts it away, and
    // finished: no later entry, resume or launch starts it again.
    virtual void EndWithHoRun() = 0;
};
} // namespace Tarvo
