#pragma once
// The message loop and the frame: while the application is active (or the
// automatic fast forward runs) every empty message queue yields one frame;
// while it is inactive the loop sleeps in the message wait. A frame measures
// the time step, clamps it to [0, 0.1] s, updates and renders. Pauses (taken
// and released in pairs) stop the timer and suppress rendering. Frames can be
// paced to a display rate: a frame that ends early waits until the next one's
// time (measured on the kernel's clock, which tests drive), so a renderer that
// waits for no display does not spin a processor; the automatic fast forward
// is never paced.
//
// Developer runs (off unless set): a fixed frame step makes every frame advance
// the game by exactly that many seconds, whatever the clock says; such frames
// run as the automatic fast forward's do (also while inactive or paused) and
// are never paced, so a run is the same frame by frame each time. A frame
// limit ends the game after that many frames through the normal shutdown,
// screenshot frames have the renderer save those frames, and frame clicks,
// keys, drags and held keys are posted to the window after their frames.
#include "app/DeveloperSettings.h"
#include "app/Timer.h"

#include <cstdint>
#include <vector>

namespace Tarvo
{
namespace Os
{
struct Message;
class IMessageSource;
} // namespace Os

// What the loop asks of the application.
class ILoopClient
{
public:
    virtual ~ILoopClient() = default;
    // Shows the window; the loop's first act.
    virtual void ShowWindow() = 0;
    // Hands one record to the window procedure.
    virtual void DispatchMessage(const Os::Message& message) = 0;
    virtual bool IsActivated() = 0;
    // True while the project runs its automatic fast forward: frames run even
    // while the application is inactive or paused.
    virtual bool IsForcedRunning() = 0;
    // The project's update with the clamped step, and its render.
    virtual void UpdateProject(float delta) = 0;
    virtual void RenderProject() = 0;
    // Switches between windowed and full-screen mode (between a pause and a resume).
    virtual void ToggleFullscreen() = 0;
    // The focus follows the pause counter: lost on the first pause, gained
    // when the last pause is released.
    virtual void Focus(bool gained) = 0;
    // A frame ended by an exception (already reported): the window goes, and
    // the game ends through the normal shutdown.
    virtual void OnFrameCrashed() = 0;
    // The frame limit was reached: the game ends through the normal shutdown.
    virtual void EndGame() = 0;
    // The renderer saves the next frame it draws as a numbered screenshot.
    virtual void RequestScreenshot() = 0;
    // Posts a left click at the window position (pixels) to the window's
    // event queue, as a player's click would arrive.
    virtual void PostClick(int x, int y) = 0;
    // Posts a key (a keyboard scan code) with the modifier keys held
    // (Os::ModifierState bits) to the window's event queue, as a player's
    // typing would arrive.
    virtual void PostKey(int scanCode, uint32_t modifiers) = 0;
    // Posts one step of a drag or a held key (the pointer moved, a button
    // pressed or let go, a key pressed or let go) to the window's event
    // queue, as a player's hand would make it arrive.
    virtual void PostInput(const SFrameInput& input) = 0;
};

class MainLoop
{
public:
    static constexpr float kMaxStep = 0.1f;

    explicit MainLoop(ILoopClient& client);

    // Runs until the quit record; returns its exit code. The quit record ends
    // the loop at once: no frame runs after it.
    int Run(Os::IMessageSource& source);
    // One frame, guarded: an exception that escapes it is reported and ends
    // the game through ILoopClient::OnFrameCrashed.
    void OnIdle();
    // Clamps the step to [0, kMaxStep] and hands it to the client.
    void UpdateProject(double delta);

    // Pause (true) and resume (false) come in pairs; the counters never go below 0.
    void ChangePause(bool pause);
    bool IsPaused() const { return m_paused; }
    bool IsRenderSuppressed() const { return m_renderSuppressCounter > 0; }
    int GetPauseCounter() const { return m_pauseCounter; }

    // The next frame updates and renders even while paused, once.
    void ForceOneFrame() { m_forceOneFrame = true; }
    bool IsForcingOneFrame() const { return m_forceOneFrame; }
    // The switch happens after the next frame.
    void RequestFullscreenToggle() { m_fullscreenRequested = true; }
    bool IsFullscreenToggleRequested() const { return m_fullscreenRequested; }
    // 0 off; 1, 2, 3 sleep 50, 100, 200 ms after every frame (in place of the pacing).
    void SetSlowMachineMode(int mode);
    int GetSlowMachineMode() const { return m_slowMachineMode; }
    // Frames per second the loop paces to; 0 (the start) runs every frame at once.
    void SetFrameRate(int framesPerSecond);
    int GetFrameRate() const { return m_frameRate; }
    // Replaces the wait after a frame (the slow-machine sleep and the pacing
    // wait; at most one per frame); null restores the real sleep. Tests record
    // the waits or move the manual clock instead.
    using WaitFunction = void (*)(uint64_t nanoseconds, void* context);
    void SetWaitFunction(WaitFunction function, void* context);

    // ---- Developer runs
    // Seconds every frame advances the game by (above 0 and at most kMaxStep;
    // anything else switches it off, as 0 does).
    void SetFixedFrameStep(float seconds);
    float GetFixedFrameStep() const { return m_fixedStep; }
    // After frame n (counted from 1) the game ends; 0: no limit.
    void SetFrameLimit(uint64_t frames) { m_frameLimit = frames; }
    uint64_t GetFrameLimit() const { return m_frameLimit; }
    // The frames (counted from 1) whose picture is saved as a screenshot.
    void SetScreenshotFrames(std::vector<uint64_t> frames);
    // Left clicks posted after frame n (counted from 1) has rendered, so that
    // frame n + 1 handles them; clicks of one frame keep their order. While
    // the application is not activated they wait for the first frame after
    // which it is. Each posted click is logged with its frame.
    void SetFrameClicks(std::vector<SFrameClick> clicks);
    // Keys posted after frame n in the same way (after that frame's clicks).
    void SetFrameKeys(std::vector<SFrameKey> keys);
    // The steps of drags and held keys (ScheduleFrameInput), posted after
    // their frames in the same way (after that frame's keys), in their order.
    void SetFrameInputs(std::vector<SFrameInput> inputs);
    // Frames that ran so far (one per OnIdle until the limit).
    uint64_t GetFrameCount() const { return m_frameCount; }
    // Seconds of game time handed to the client so far (the sum of the steps).
    double GetGameTime() const { return m_gameTime; }

    Timer& GetTimer() { return m_timer; }
    double GetTotalTime() const { return m_totalTime; }
    double GetAbsoluteTime() const { return m_absoluteTime; }
    double GetDeltaTime() const { return m_deltaTime; }

private:
    void Frame();
    // Waits until the next frame's time; start is this frame's counter reading.
    void PaceFrame(uint64_t start);
    void Wait(uint64_t nanoseconds);

    ILoopClient& m_client;
    Timer m_timer;
    double m_totalTime = 0.0;
    double m_absoluteTime = 0.0;
    double m_deltaTime = 0.0;
    bool m_paused = false;
    int m_pauseCounter = 0;
    int m_renderSuppressCounter = 0;
    bool m_forceOneFrame = false;
    bool m_fullscreenRequested = false;
    int m_slowMachineMode = 0;
    int m_frameRate = 0;
    // The pacing's cadence: frame n of it is due at origin + n / rate seconds.
    // No cadence while m_cadenceFrames is 0.
    uint64_t m_cadenceOrigin = 0;
    uint64_t m_cadenceFrames = 0;
    WaitFunction m_wait;
    void* m_waitContext = nullptr;
    float m_fixedStep = 0.0f;
    uint64_t m_frameLimit = 0;
    uint64_t m_frameCount = 0;
    double m_gameTime = 0.0;
    bool m_ended = false;
    std::vector<uint64_t> m_screenshotFrames;
    std::vector<SFrameClick> m_clicks;
    size_t m_nextClick = 0;
    std::vector<SFrameKey> m_keys;
    size_t m_nextKey = 0;
    std::vector<SFrameInput> m_inputs;
    size_t m_nextInput = 0;
};
} // namespace Tarvo
