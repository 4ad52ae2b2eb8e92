#pragma once
// A window double that records what is done to it, and a message source that
// plays a script of records (and empty queues) to a message loop.
#include "kernel/Threads.h"
#include "platform/Clock.h"
#include "platform/win32/Messages.h"
#include "platform/win32/WindowInterface.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class FakeWindow : public Os::IWindow
{
public:
    bool IsAlive() const override { return alive; }
    void Destroy() override
    {
        calls.push_back("Destroy");
        if (!alive)
            return;
        alive = false;
        Os::Message destroyed;
        destroyed.id = Os::MsgDestroy;
        posted.push_front(destroyed);
    }
    void PostQuit(int exitCode) override
    {
        calls.push_back("PostQuit " + std::to_string(exitCode));
        quitPosted = true;
        quitCode = exitCode;
    }
    int64_t DefaultProcedure(const Os::Message& message) override
    {
        defaulted.push_back(message.id);
        return 1;
    }
    void Show() override { calls.push_back("Show"); }
    void SetTitle(const std::string& utf8) override
    {
        if (alive)
            title = utf8;
    }
    void Minimise() override { calls.push_back("Minimise"); }
    void SetInputFocus() override { calls.push_back("SetInputFocus"); }
    bool GetClientSize(int& width, int& height) override
    {
        width = clientWidth;
        height = clientHeight;
        return alive;
    }
    void SetFullscreen(bool on, int width, int height) override
    {
        calls.push_back(on ? "Fullscreen " + std::to_string(width) + "x" + std::to_string(height)
                           : "Windowed");
    }
    void SetSystemShortcutsAllowed(bool allowed) override
    {
        calls.push_back(allowed ? "Shortcuts allowed" : "Shortcuts disarmed");
    }
    uint32_t GetModifierState() override { return modifiers; }
    void CaptureMouse() override
    {
        calls.push_back("CaptureMouse");
        captured = true;
    }
    void ReleaseMouse() override
    {
        calls.push_back("ReleaseMouse");
        captured = false;
    }
    bool HasMouseCapture() override { return captured; }
    bool GetCursorPosition(int& x, int& y) override
    {
        x = cursorX;
        y = cursorY;
        return alive;
    }
    void SetCursorPosition(int x, int y) override
    {
        cursorX = x;
        cursorY = y;
    }
    bool IsCursorOverClientArea() override { return cursorOver; }
    bool GetClientOrigin(int& x, int& y) override
    {
        x = originX;
        y = originY;
        return alive;
    }
    bool HasTouchInput() override { return touch; }
    void PostMouseMove(int x, int y) override
    {
        calls.push_back("PostMouseMove " + std::to_string(x) + "," + std::to_string(y));
    }
    void PostMouseButton(int button, bool down, int x, int y) override
    {
        calls.push_back("PostMouseButton " + std::to_string(button) + (down ? " down " : " up ") +
                        std::to_string(x) + "," + std::to_string(y));
    }
    void PostKeyChange(int scanCode, uint32_t modifiers, bool down) override
    {
        calls.push_back("PostKeyChange " + std::to_string(scanCode) + "+" + std::to_string(modifiers) +
                        (down ? " down" : " up"));
    }

    bool alive = true;
    std::vector<std::string> calls;
    std::vector<uint32_t> defaulted; // ids handed to the default procedure
    std::deque<Os::Message> posted;  // what Destroy queues
    bool quitPosted = false;
    int quitCode = 0;
    std::string title;
    int clientWidth = 800;
    int clientHeight = 600;
    uint32_t modifiers = 0;
    bool captured = false;
    int cursorX = 0;
    int cursorY = 0;
    bool cursorOver = false;
    int originX = 0;
    int originY = 0;
    bool touch = false;
};

inline Os::Message MakeMessage(uint32_t id, uint64_t wParam = 0, int64_t lParam = 0)
{
    Os::Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return message;
}

// Plays records to a loop. An "idle" step makes the peek find the queue empty
// (one frame); a wait skips idle steps, as a blocked wait would. Each step may
// first move the manual clock. Records the window queues (its destroy, its
// quit) come before the script's next step. When the script is used up, the
// source answers with a quit, so a loop never runs away.
class ScriptedSource : public Os::IMessageSource
{
public:
    explicit ScriptedSource(FakeWindow* window = nullptr) : m_window(window) {}

    ScriptedSource& Post(const Os::Message& message, uint64_t advanceNs = 0)
    {
        m_steps.push_back(Step{false, message, advanceNs});
        return *this;
    }
    ScriptedSource& Idle(uint64_t advanceNs = 0)
    {
        m_steps.push_back(Step{true, Os::Message{}, advanceNs});
        return *this;
    }

    bool PeekMessage(Os::Message& out) override
    {
        ++peeks;
        if (TakeWindowRecord(out))
            return true;
        if (m_steps.empty())
            return Quit(out);
        const Step step = m_steps.front();
        m_steps.pop_front();
        Os::AdvanceManualClock(step.advanceNs);
        if (step.idle)
            return false;
        out = step.message;
        return true;
    }
    bool WaitMessage(Os::Message& out) override
    {
        ++waits;
        for (;;)
        {
            if (TakeWindowRecord(out))
                return true;
            if (m_steps.empty())
                return Quit(out);
            const Step step = m_steps.front();
            m_steps.pop_front();
            Os::AdvanceManualClock(step.advanceNs);
            if (step.idle)
            {
                ++skippedIdles;
                continue;
            }
            out = step.message;
            return true;
        }
    }
    size_t Remaining() const { return m_steps.size(); }

    int peeks = 0;
    int waits = 0;
    int skippedIdles = 0;

private:
    struct Step
    {
        bool idle;
        Os::Message message;
        uint64_t advanceNs;
    };

    bool TakeWindowRecord(Os::Message& out)
    {
        if (m_window == nullptr)
            return false;
        if (!m_window->posted.empty())
        {
            out = m_window->posted.front();
            m_window->posted.pop_front();
            return true;
        }
        if (m_window->quitPosted)
        {
            m_window->quitPosted = false;
            out = MakeMessage(Os::MsgQuit, uint64_t(int64_t(m_window->quitCode)));
            return true;
        }
        return false;
    }
    bool Quit(Os::Message& out)
    {
        out = MakeMessage(Os::MsgQuit, 77);
        return true;
    }

    FakeWindow* m_window;
    std::deque<Step> m_steps;
};

// The manual clock for the lifetime of the object.
class ManualClock
{
public:
    explicit ManualClock(uint64_t start = 1000000000ull) { Os::SetManualClock(true, start); }
    ~ManualClock() { Os::SetManualClock(false); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
};

constexpr uint64_t kMs = 1000000ull;
} // namespace Tarvo::Test
