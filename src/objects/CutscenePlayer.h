#pragma once
// ICutscenePlayer: what the project's Escape and Back keys ask of a cutscene
// invoker, which lives above the project. The invoker implements it beside
// its widget base; the project finds it among the location's objects.
namespace Tarvo
{
class ICutscenePlayer
{
public:
    virtual ~ICutscenePlayer() = default;
    // A cutscene plays.
    virtual bool IsCutsceneRunning() const = 0;
    // The player may skip it with the device's Back key: both its skip
    // permissions ("Show skip" and "Step Forward On Click") are set.
    virtual bool IsCutsceneSkipAllowed() const = 0;
    // Runs the remaining steps to their ends at once (the invoker's skip).
    virtual void SkipRunningCutscene() = 0;
};
} // namespace Tarvo
