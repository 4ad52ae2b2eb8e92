/*
 * Drives a WindowProcedure with hand-made window messages and checks its effect on the game, the
 * window and the input. Messages go in through StaticWndProc and frames through the loop's OnIdle
 * or Run, while a manual clock supplies the time. The fake project, fake window and recording sink
 * each keep a journal of the calls they receive, and the tests compare those journals whole, so an
 * extra call fails a test as surely as a missing one. Each journal shows order only within itself.
 * Tests clear them between steps to look at one reaction at a time.
 */
#include "app/WindowProcedure.h"

#include "app/FakeWindow.h"
#include "app/ShellProject.h"
#include "io/IHierarchy.h"
#include "core/Kelm.h"
#include "input/Input.h"
#include "input/RecordingSink.h"
#include "input/NullWidgetsInputManager.h"
#include "input/Win32LowLevelInputSource.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Os::MakeKeyParam;
using Tarvo::Test::kMs;
using Tarvo::Test::MakeMessage;
using Strings = std::vector<std::string>;

// Stands in for the game: each recorded call becomes one string in a single list, so tests can
// check the order across different methods. The public flags set the answers the procedure gets
// and the exceptions it must survive.
class FakeProject : public IShellProject
{
public:
    void UpdateProject(double delta) override
    {
        // Thrown before anything is recorded, so a failed update leaves neither an "Update" entry
        // nor a delta.
        if (throwInUpdate)
            throw std::runtime_error("update");
        calls.push_back("Update");
        deltas.push_back(delta);
    }
    void RenderProject() override { calls.push_back("Render"); }
    bool IsFastForwarding() const override { return fastForward; }
    void PaintWindow() override
    {
        if (throwInPaint)
            throw std::out_of_range("paint");
        calls.push_back("PaintWindow");
    }
    void OnApplicationFocus(bool gained) override { calls.push_back(gained ? "Focus true" : "Focus false"); }
    void ShowInGameMenuDialog(bool noFade) override { calls.push_back(noFade ? "Menu true" : "Menu false"); }
    void ShowBadScreenSizeDialog() override { calls.push_back("BadScreenSize"); }
    bool TakeScreenshot() override
    {
        calls.push_back("Screenshot");
        return true;
    }
    bool IsFullscreen() override { return fullscreen; }
    int GetFullscreenWidth() override { return 1280; }
    int GetFullscreenHeight() override { return 720; }
    bool IsWindowedModeAvailable() override { return windowedAvailable; }
    bool RequestRendererModeSwitch() override
    {
        calls.push_back("ToggleRenderer");
        // The answer decides what follows: on true the switch stands, on false the procedure puts
        // the window back and reports a failed switch.
        return rendererAgrees;
    }
    void OnModeSwitched(bool success) override
    {
        calls.push_back(success ? "Toggled true" : "Toggled false");
        // The flag flips only on success, and IsFullscreen reads it, so the next ToggleFullscreen
        // goes the other way. After a refusal the next one tries the same direction again.
        if (success)
            fullscreen = !fullscreen;
    }

    // Counts exact matches of the whole string, for tests that care about one kind of call and not
    // about the rest of the journal.
    size_t Count(const std::string& call) const
    {
        return size_t(std::count(calls.begin(), calls.end(), call));
    }

    Strings calls;
    // One step in seconds for each "Update". Clearing calls does not clear this list, so tests
    // read back() or clear it themselves before they check its size.
    std::vector<double> deltas;
    bool fastForward = false;
    bool fullscreen = false;
    bool windowedAvailable = true;
    bool rendererAgrees = true;
    bool throwInPaint = false;
    bool throwInUpdate = false;
};

// Wires a procedure to the fakes in start-up order. Member order matters: the clock comes first,
// so the manual time is in place before the procedure and its timer are built, and the window
// precedes the procedure that is constructed on it. Destruction runs the other way round.
class WindowProcedureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_input = CreateWin32LowLevelInputSource(&m_window);
        m_input->SetSink(m_sink);
        // As at start-up: the window exists (and activates the application)
        // before the project and the input source are there.
        m_procedure.StaticWndProc(MakeMessage(Os::MsgCreate));
        m_procedure.SetInputSource(m_input);
        m_procedure.SetProject(&m_project);
        m_procedure.SetWindowTitle("Brassfern Lighthouse");
        // A new timer stands still until its reset. From here on, the manual clock's advance is
        // what a frame sees as its step.
        m_procedure.GetLoop().GetTimer().Reset();
    }
    // Passes one message straight to the procedure, without the loop. The result matters: the fake
    // window's default handling answers 1, so a 0 shows that the procedure dealt with the message
    // itself.
    int64_t Send(uint32_t id, uint64_t wParam = 0, int64_t lParam = 0)
    {
        return m_procedure.StaticWndProc(MakeMessage(id, wParam, lParam));
    }
    void Frame(uint64_t advanceNs = 16 * kMs)
    {
        // The time must move before the idle call, as the loop measures its step from the clock:
        // 16 ms advanced here gives a delta of 0.016.
        Os::AdvanceManualClock(advanceNs);
        m_procedure.GetLoop().OnIdle();
    }
    MainLoop& Loop() { return m_procedure.GetLoop(); }

    Tarvo::Test::ManualClock m_clock;
    Tarvo::Test::FakeWindow m_window;
    FakeProject m_project;
    std::shared_ptr<Tarvo::Test::RecordingSink> m_sink = std::make_shared<Tarvo::Test::RecordingSink>();
    std::shared_ptr<Win32LowLevelInputSource> m_input;
    WindowProcedure m_procedure{m_window};
};
} // namespace

TEST_F(WindowProcedureTest, CountsAsActivatedFromTheWindowsCreation)
{
    EXPECT_TRUE(m_procedure.IsActivated());
    EXPECT_TRUE(m_procedure.IsFocused());
    // The first activation after start-up changes nothing.
    Send(Os::MsgActivateApp, 1);
    EXPECT_TRUE(m_project.calls.empty());
    EXPECT_TRUE(m_window.calls.empty());
}

TEST_F(WindowProcedureTest, AltSCyclesTheSlowMachineEmulation)
{
    const int64_t alt = MakeKeyParam(true, false, false);
    Strings titles;
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i)
    {
        Send(Os::MsgSysKeyDown, Os::Vk::KeyS, alt);
        titles.push_back(m_window.title);
        modes.push_back(Loop().GetSlowMachineMode());
    }
    EXPECT_EQ(titles,
              (Strings{"Brassfern Lighthouse (Slow Machine Emulation Mode: 20 FPS)",
                       "Brassfern Lighthouse (Slow Machine Emulation Mode: 10 FPS)",
                       "Brassfern Lighthouse (Slow Machine Emulation Mode: 5 FPS)", "Brassfern Lighthouse"}));
    // Four presses go once round the cycle: 20, 10 and 5 FPS as modes 1, 2 and 3, then back to 0
    // with the plain title.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0}));
    // S without Alt, and the release, change nothing.
    Send(Os::MsgKeyDown, Os::Vk::KeyS, MakeKeyParam(false, false, false));
    Send(Os::MsgSysKeyUp, Os::Vk::KeyS, MakeKeyParam(true, true, true));
    EXPECT_EQ(Loop().GetSlowMachineMode(), 0);
    // Four presses with Alt, one S without it and one release make six: the shortcut acts on the
    // key but does not swallow it.
    EXPECT_EQ(m_window.defaulted.size(), 6u) << "the keys still get their default handling";
}

TEST_F(WindowProcedureTest, LosingTheFocusOpensTheMenuAndStopsUpdatesUntilItReturns)
{
    Frame();
    EXPECT_EQ(m_project.Count("Update"), 1u);
    m_project.calls.clear();

    Send(Os::MsgActivateApp, 0);
    EXPECT_FALSE(m_procedure.IsActivated());
    // The menu is opened before the project hears of the focus loss.
    EXPECT_EQ(m_project.calls, (Strings{"Menu true", "Focus false"}));
    EXPECT_EQ(m_sink->calls, (Strings{"FocusLost"}));
    EXPECT_EQ(m_window.calls, (Strings{"Shortcuts allowed"}));
    EXPECT_TRUE(Loop().IsPaused());

    // One forced frame draws the menu; then nothing moves while away.
    m_project.calls.clear();
    Frame(1000 * kMs);
    Frame(1000 * kMs);
    Frame(1000 * kMs);
    // Three idle calls a second apart give a single update and render. The one forced frame puts
    // the menu on the screen, and the pause holds back the rest.
    EXPECT_EQ(m_project.calls, (Strings{"Update", "Render"}));

    m_project.calls.clear();
    Send(Os::MsgActivateApp, 1);
    EXPECT_TRUE(m_procedure.IsActivated());
    EXPECT_FALSE(Loop().IsPaused());
    EXPECT_EQ(m_project.calls, (Strings{"Focus true"}));
    EXPECT_EQ(m_sink->calls, (Strings{"FocusLost", "FocusGained"}));
    Frame(20 * kMs);
    EXPECT_EQ(m_project.Count("Update"), 1u);
    // Only the 20 ms after the return count. The three seconds spent away would otherwise arrive
    // as one large step.
    EXPECT_NEAR(m_project.deltas.back(), 0.02, 1e-6) << "the time away is not played";
}

// A developer run plays on without the focus: the deactivation and the focus
// loss of a screen-mode switch are logged and ignored (no menu, no pause, the
// input keeps its state); the same switch in a player's run opens the menu.
TEST_F(WindowProcedureTest, ADeveloperRunPlaysOnWithoutTheFocus)
{
    const auto switchScreenMode = [&]
    {
        // As the loop switches: between a pause and a resume.
        Loop().ChangePause(true);
        m_procedure.ToggleFullscreen();
        Loop().ChangePause(false);
    };
    switchScreenMode();
    // The baseline of a player's run. ToggleFullscreen by itself gives only the two middle
    // entries; the menu and the focus calls around them come from the pause and the resume.
    EXPECT_EQ(m_project.calls, (Strings{"Menu true", "Focus false", "ToggleRenderer", "Toggled true", "Focus true"}));
    m_project.calls.clear();
    m_sink->calls.clear();

    Tarvo::Test::LogCapture log;
    m_procedure.SetDeveloperRun(true);
    Send(Os::MsgActivateApp, 0);
    EXPECT_TRUE(m_procedure.IsActivated());
    EXPECT_TRUE(m_procedure.IsFocused());
    EXPECT_FALSE(Loop().IsPaused());
    Frame();
    Frame();
    EXPECT_EQ(m_project.calls, (Strings{"Update", "Render", "Update", "Render"}));
    m_project.calls.clear();
    switchScreenMode();
    // The same pause and resume now reach neither the menu nor the project's focus handling, so
    // only the switch itself is left.
    EXPECT_EQ(m_project.calls, (Strings{"ToggleRenderer", "Toggled true"}));
    EXPECT_TRUE(m_procedure.IsFocused());
    EXPECT_TRUE(m_sink->calls.empty()) << "the input keeps its state";
    EXPECT_TRUE(log.Contains("Developer run: the window was deactivated; the game goes on."));
    EXPECT_TRUE(log.Contains("Developer run: the focus loss is ignored; the game goes on."));
}

TEST_F(WindowProcedureTest, MinimiseAndRestore)
{
    Send(Os::MsgSize, Os::SizeMinimized);
    EXPECT_TRUE(m_procedure.IsMinimised());
    EXPECT_TRUE(Loop().IsPaused());
    EXPECT_TRUE(Loop().IsRenderSuppressed());

    // A restore with an empty drawing area keeps the pause.
    m_window.clientHeight = 0;
    Send(Os::MsgSize, Os::SizeRestored);
    // Zero height means there is nothing to draw into yet, so the procedure still counts as
    // minimised and waits for a size message with a real area.
    EXPECT_TRUE(m_procedure.IsMinimised());

    m_window.clientHeight = 600;
    Send(Os::MsgSize, Os::SizeRestored);
    EXPECT_FALSE(m_procedure.IsMinimised());
    EXPECT_FALSE(Loop().IsPaused());
    // The restore also hands the new drawing area to the input source.
    EXPECT_EQ(m_input->GetClientSize(), vec2(800, 600));

    // Restoring again does not release a pause it did not take.
    Send(Os::MsgEnterSizeMove);
    Send(Os::MsgSize, Os::SizeRestored);
    // The pause belongs to the size move. As the window was not minimised, the restore has no
    // pause of its own to give back, and releasing one here would let the game run in the middle
    // of a drag.
    EXPECT_TRUE(Loop().IsPaused());
}

TEST_F(WindowProcedureTest, AltTabAwayFromFullScreen)
{
    m_project.fullscreen = true;
    Send(Os::MsgActivateApp, 0);
    // Pauses are counted, not just on or off. Leaving full screen takes two, and the minimise
    // message that follows takes a third, so each must be released exactly once or the game stays
    // frozen or resumes too early.
    EXPECT_EQ(Loop().GetPauseCounter(), 2);
    EXPECT_EQ(m_window.calls, (Strings{"Minimise", "Shortcuts allowed"}));

    m_window.calls.clear();
    Send(Os::MsgSize, Os::SizeMinimized);
    EXPECT_EQ(Loop().GetPauseCounter(), 3);
    Send(Os::MsgActivateApp, 1);
    Send(Os::MsgSize, Os::SizeRestored);
    EXPECT_EQ(Loop().GetPauseCounter(), 0) << "all three pauses are released";
    EXPECT_EQ(m_window.calls, (Strings{"Shortcuts disarmed"}));
}

TEST_F(WindowProcedureTest, DraggingPausesWithoutTheMenu)
{
    Send(Os::MsgEnterSizeMove);
    EXPECT_TRUE(m_procedure.IsInSizeMove());
    EXPECT_TRUE(Loop().GetTimer().IsStopped());
    // Unlike a deactivation, a drag tells the project about the focus without opening the menu
    // first.
    EXPECT_EQ(m_project.calls, (Strings{"Focus false"}));
    Send(Os::MsgExitSizeMove);
    EXPECT_FALSE(Loop().GetTimer().IsStopped());
    EXPECT_EQ(m_project.calls, (Strings{"Focus false", "Focus true"}));
}

TEST_F(WindowProcedureTest, AltEnterRequestsTheSwitch)
{
    const int64_t alt = MakeKeyParam(true, false, false);
    EXPECT_EQ(Send(Os::MsgSysKeyDown, Os::Vk::Return, alt), 0);
    // The key press only leaves a request with the loop. The switch is not made inside the message
    // handler, and the zero result keeps Alt+Enter from the default handling.
    EXPECT_TRUE(Loop().IsFullscreenToggleRequested());
    EXPECT_TRUE(m_window.defaulted.empty());

    // With Control held there is no switch.
    WindowProcedure other(m_window);
    // A fresh procedure is needed, since the first one's loop still holds its request and would
    // hide a wrong result here.
    other.SetProject(&m_project);
    m_window.modifiers = Os::ModifierControl;
    other.StaticWndProc(MakeMessage(Os::MsgSysKeyDown, Os::Vk::Return, alt));
    EXPECT_FALSE(other.GetLoop().IsFullscreenToggleRequested());
    m_window.modifiers = 0;

    // Full screen on a desktop too small for the window: the dialog, no switch.
    WindowProcedure small(m_window);
    small.SetProject(&m_project);
    m_project.fullscreen = true;
    m_project.windowedAvailable = false;
    small.StaticWndProc(MakeMessage(Os::MsgSysKeyDown, Os::Vk::Return, alt));
    EXPECT_FALSE(small.GetLoop().IsFullscreenToggleRequested());
    // The list covers all three key presses, so it also shows that the two earlier ones called
    // nothing in the project.
    EXPECT_EQ(m_project.calls, (Strings{"BadScreenSize"}));
}

TEST_F(WindowProcedureTest, FullScreenSwitchFollowsTheRenderer)
{
    m_procedure.ToggleFullscreen();
    // The size comes from the project's full-screen width and height, not from the window.
    EXPECT_EQ(m_window.calls, (Strings{"Fullscreen 1280x720"}));
    EXPECT_EQ(m_project.calls, (Strings{"ToggleRenderer", "Toggled true"}));
    EXPECT_TRUE(m_project.fullscreen);

    // The renderer refuses: the window goes back and the flag stays.
    m_window.calls.clear();
    m_project.calls.clear();
    m_project.rendererAgrees = false;
    m_procedure.ToggleFullscreen();
    // Starting from full screen, the window has already gone to windowed when the refusal comes,
    // so a second call has to restore it.
    EXPECT_EQ(m_window.calls, (Strings{"Windowed", "Fullscreen 1280x720"}));
    EXPECT_EQ(m_project.calls, (Strings{"ToggleRenderer", "Toggled false"}));
    EXPECT_TRUE(m_project.fullscreen);

    // "-focustest": the window and the flag change, the renderer is not asked.
    m_window.calls.clear();
    m_project.calls.clear();
    m_procedure.SetFocusTest(true);
    m_procedure.ToggleFullscreen();
    EXPECT_EQ(m_window.calls, (Strings{"Windowed"}));
    EXPECT_EQ(m_project.calls, (Strings{"Toggled true"}));
    EXPECT_FALSE(m_project.fullscreen);
}

TEST_F(WindowProcedureTest, SystemKeysAndCommands)
{
    // Print Screen acts on the key's release; the message sent here is a key-up.
    EXPECT_EQ(Send(Os::MsgKeyUp, Os::Vk::Snapshot, MakeKeyParam(false, true, true)), 0);
    EXPECT_EQ(m_project.calls, (Strings{"Screenshot"}));

    EXPECT_EQ(Send(Os::MsgSysKeyDown, Os::Vk::F4, MakeKeyParam(true, false, false)), 0);
    EXPECT_EQ(m_window.calls, (Strings{"Destroy"}));

    // Windows uses the low four bits of a system command itself, so the command must be recognised
    // with those bits set too.
    EXPECT_EQ(Send(Os::MsgSysCommand, Os::ScKeyMenu | 0x3), 0);
    EXPECT_EQ(Send(Os::MsgSysCommand, Os::ScMove), 1) << "windowed: default handling";
    m_project.fullscreen = true;
    EXPECT_EQ(Send(Os::MsgSysCommand, Os::ScMove), 0);
    EXPECT_EQ(Send(Os::MsgSysCommand, Os::ScClose), 1);
    // Of the four commands just two reached the default handling: the move while windowed, and the
    // close in full screen. The key menu and the full-screen move were swallowed.
    EXPECT_EQ(m_window.defaulted, (std::vector<uint32_t>{Os::MsgSysCommand, Os::MsgSysCommand}));

    EXPECT_EQ(Send(Os::MsgPowerBroadcast, Os::PowerQuerySuspend), 1);
    Frame(10 * kMs);
    // An hour passes on the clock between suspend and resume. Without the restart the next frame
    // would get a step clamped to the loop's maximum instead of its own 5 ms.
    Os::AdvanceManualClock(3600000 * kMs);
    EXPECT_EQ(Send(Os::MsgPowerBroadcast, Os::PowerResumeSuspend), 1);
    m_project.deltas.clear();
    Frame(5 * kMs);
    ASSERT_EQ(m_project.deltas.size(), 1u);
    EXPECT_NEAR(m_project.deltas[0], 0.005, 1e-6) << "the timer restarts on resume";
}

TEST_F(WindowProcedureTest, AClickFocusesTheWindowAndReachesTheInput)
{
    EXPECT_EQ(Send(Os::MsgLButtonDown, 0, Os::MakePointParam(10, 20)), 0);
    EXPECT_EQ(m_window.calls, (Strings{"CaptureMouse", "SetInputFocus"}));
    // The point packed into lParam arrives unpacked at the sink, and the click that takes the
    // focus is not lost to the game.
    EXPECT_EQ(m_sink->calls, (Strings{"MouseDown (10,20) 0 0"}));
    // What the input consumed gets no default handling.
    EXPECT_EQ(Send(Os::MsgMouseMove, 0, Os::MakePointParam(11, 20)), 0);
    EXPECT_TRUE(m_window.defaulted.empty());
}

TEST_F(WindowProcedureTest, NonClientActivationStages)
{
    EXPECT_EQ(Send(Os::MsgNcActivate, 0), 1);
    EXPECT_EQ(m_procedure.GetActivationStage(), 1);
    Send(Os::MsgSize, Os::SizeRestored);
    // The size message moves the stage from 1 to 2, and it is in stage 2 that the next
    // deactivation is refused and the stage falls back to 0.
    EXPECT_EQ(m_procedure.GetActivationStage(), 2);
    EXPECT_EQ(Send(Os::MsgNcActivate, 0), 0) << "refused";
    EXPECT_EQ(m_procedure.GetActivationStage(), 0);
    // One entry for two deactivations: the refused one never reached the default handling.
    EXPECT_EQ(m_window.defaulted, (std::vector<uint32_t>{Os::MsgNcActivate}));
    EXPECT_EQ(Send(Os::MsgNcActivate, 1), 1);
}

TEST_F(WindowProcedureTest, PaintShowsTheLastFrameWhileInactive)
{
    Send(Os::MsgPaint);
    EXPECT_EQ(m_project.calls, (Strings{"PaintWindow"}));
    Send(Os::MsgActivateApp, 0);
    m_project.calls.clear();
    Send(Os::MsgPaint);
    // While inactive the loop draws no frames, so the paint itself must render. There is no
    // "Update" with it: the picture is redrawn and the game does not move on.
    EXPECT_EQ(m_project.calls, (Strings{"PaintWindow", "Render"}));
}

// A loop that runs frames while inactive (a fixed step) draws the first frame
// itself: the window's first paint does not draw the scene once more before it.
TEST_F(WindowProcedureTest, PaintBeforeTheFirstFixedStepFrameLeavesTheDrawingToTheFrame)
{
    // With a fixed step the loop keeps running frames without the focus, which is why the
    // deactivation below does not stop Frame from updating.
    Loop().SetFixedFrameStep(1.0f / 64.0f);
    Send(Os::MsgActivateApp, 0);
    m_project.calls.clear();
    Send(Os::MsgPaint);
    EXPECT_EQ(m_project.calls, (Strings{"PaintWindow"}));
    Frame();
    EXPECT_EQ(m_project.calls, (Strings{"PaintWindow", "Update", "Render"}));
    m_project.calls.clear();
    Send(Os::MsgPaint);
    EXPECT_EQ(m_project.calls, (Strings{"PaintWindow", "Render"})) << "after a frame it shows the last one";
}

// Closing: the window goes, its destruction posts the quit, the loop ends with
// code 0, and the project hears nothing more.
TEST_F(WindowProcedureTest, CloseEndsTheLoopInOrder)
{
    Tarvo::Test::ScriptedSource source(&m_window);
    // Four steps are scripted. The first idle gives the one update and render, the close ends the
    // run, and the last two idles stay unread, hence the two remaining.
    source.Idle(16 * kMs).Post(MakeMessage(Os::MsgClose)).Idle(16 * kMs).Idle(16 * kMs);
    EXPECT_EQ(Loop().Run(source), 0);
    EXPECT_EQ(m_window.calls, (Strings{"Show", "Destroy", "PostQuit 0"}));
    EXPECT_EQ(m_project.calls, (Strings{"Update", "Render"}));
    EXPECT_EQ(source.Remaining(), 2u);
}

TEST_F(WindowProcedureTest, AnExceptionInAMessageIsReportedAndClosesTheWindow)
{
    Tarvo::Test::LogCapture log;
    m_project.throwInPaint = true;
    // The exception must not leave the procedure: it is logged, the window is destroyed, and the
    // message then goes on as if unhandled.
    EXPECT_EQ(Send(Os::MsgPaint), 1) << "the message still gets its default handling";
    EXPECT_EQ(m_window.calls, (Strings{"Destroy"}));
    EXPECT_EQ(m_window.defaulted, (std::vector<uint32_t>{Os::MsgPaint}));
    EXPECT_TRUE(log.Contains("KelmCrash, callstack:"));
    EXPECT_TRUE(log.Contains("Exception: std::out_of_range: paint"));

    // The loop then ends through the destroy record and the quit.
    Tarvo::Test::ScriptedSource source(&m_window);
    EXPECT_EQ(Loop().Run(source), 0);
}

TEST_F(WindowProcedureTest, ACrashedFrameDestroysTheWindowAndTheLoopEnds)
{
    Tarvo::Test::LogCapture log;
    Tarvo::Test::ScriptedSource source(&m_window);
    m_project.throwInUpdate = true;
    source.Idle(16 * kMs).Idle(16 * kMs);
    // Even after a crashed frame the loop leaves by the normal way, through the window's
    // destruction and the posted quit, so its code is still 0.
    EXPECT_EQ(Loop().Run(source), 0);
    EXPECT_EQ(m_window.calls, (Strings{"Show", "Destroy", "PostQuit 0"}));
    EXPECT_EQ(log.Count("KelmCrash, callstack:"), 1u);
    // The first idle throws and the second is never taken, so the failing update runs once and is
    // logged once.
    EXPECT_EQ(source.Remaining(), 1u);
}
} // namespace Tarvo

namespace Tarvo
{
namespace
{
// Writes the frame's input calls into the project's journal, so that their
// order against the project's update shows.
class JournalManager : public Tarvo::Test::NullWidgetsInputManager
{
public:
    explicit JournalManager(Strings& journal) : m_journal(journal) {}
    void OnKeyDown(int32_t key, int32_t) override { m_journal.push_back("Key " + std::to_string(key)); }
    void OnChar(int32_t character) override { m_journal.push_back("Char " + std::to_string(character)); }

private:
    // Borrowed, so the list must outlive this object. It is the project's own journal here, and
    // clearing that also clears the input entries.
    Strings& m_journal;
};
} // namespace

// A frame is the project's update and render and nothing else: the queued
// input, the cursor, the scene, sound and music are the project's to run
// (once), so the keys queued before the frame are still queued after it.
TEST_F(WindowProcedureTest, EachFrameLeavesTheInputToTheProjectsUpdate)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    auto input = std::static_pointer_cast<CNewInput>(CNewInput::Create());
    input->SetWidgetsInputManager(std::make_shared<JournalManager>(m_project.calls));
    // The input is registered where the game's code looks for it. A frame that processed input by
    // itself would then leave "Key" or "Char" entries among the updates, so their absence means
    // something.
    CKelm::GetServiceSlots().input = input;
    input->SetLowLevelInputSource(m_input);

    Send(Os::MsgKeyDown, Os::Vk::KeyA);
    Send(Os::MsgChar, 'a');
    Frame(16 * kMs);
    Frame(500 * kMs);
    EXPECT_EQ(m_project.calls, (Strings{"Update", "Render", "Update", "Render"}));
    ASSERT_EQ(m_project.deltas.size(), 2u);
    EXPECT_NEAR(m_project.deltas[0], 0.016, 1e-6);
    // Half a second went by, but the step is capped at kMaxStep, so a long stall does not make the
    // game jump.
    EXPECT_FLOAT_EQ(float(m_project.deltas[1]), MainLoop::kMaxStep) << "the project gets the clamped step";

    // What the project's update does with the queue: each event arrives once.
    m_project.calls.clear();
    input->ProcessInput(nullptr);
    // Two frames have passed and both events are still there, in the order they were sent; 97 is
    // the character code of 'a'.
    EXPECT_EQ(m_project.calls, (Strings{"Key 36", "Char 97"}));

    // The core and its slots are reached through static calls and would outlast this test, so the
    // set-up is undone in reverse: the source, the slots, then the core.
    input->SetLowLevelInputSource(nullptr);
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
}
} // namespace Tarvo
