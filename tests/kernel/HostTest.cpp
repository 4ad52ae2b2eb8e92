/*
 * Checks the process-wide host record and the platform calls that use a host's window. The window
 * tests start SDL on its dummy driver, create a hidden window, wrap it in a TestHost and compare
 * the results with SDL's own event queue and display data. HeadlessSdl has to outlive the windows,
 * so each test declares it first and destroys its window before returning.
 */
#include "PlatformTestSupport.h"
#include "kernel/HostInterface.h"
#include "kernel/Platform.h"
#include "platform/HostWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <SDL.h>

using namespace Tarvo;
using Tarvo::Test::EnvGuard;
using Tarvo::Test::LogCapture;

namespace
{
// Only passes on the window it is given and does not own it. A null window stands for a host that
// has none.
class TestHost : public IHost
{
public:
    explicit TestHost(void* window) : m_window(window) {}
    void* GetWindowHandle() override { return m_window; }
    int GetWidth() override { return 640; }
    int GetHeight() override { return 480; }

private:
    void* m_window;
};

// SDL video on its headless driver for the length of a test.
class HeadlessSdl
{
public:
    HeadlessSdl()
    {
        // The driver has to be chosen before SDL_Init, which reads this variable.
        m_env.Set("SDL_VIDEODRIVER", "dummy");
        ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    ~HeadlessSdl()
    {
        // This runs before m_env is destroyed, since members go after the destructor's body. A
        // failed start leaves nothing to quit.
        if (ok)
            SDL_Quit();
    }
    bool ok = false;

private:
    EnvGuard m_env;
};
} // namespace

// Runs in a process of its own: the host record is process-wide and starts unset.
TEST(HostIsolated, GetHostBeforeSetHostComplainsOncePerCall)
{
    const char* message = "Trying to get IHost but it was not set yet. Call SetHost() first.";
    LogCapture log;
    EXPECT_EQ(HostInterface::GetHost(), nullptr);
    EXPECT_EQ(HostInterface::GetHost(), nullptr);
    EXPECT_EQ(log.Count(message), 2u);

    TestHost host(nullptr);
    HostInterface::SetHost(&host);
    EXPECT_EQ(HostInterface::GetHost(), &host);
    // The host is a local object, so its pointer is withdrawn before it goes out of scope. Unset
    // and set to null are different states: only the former is reported, so the count stays at 2.
    HostInterface::SetHost(nullptr);
    EXPECT_EQ(HostInterface::GetHost(), nullptr); // withdrawn: quietly null
    EXPECT_EQ(log.Count(message), 2u);
}

TEST(HostWindow, CloseHostWindowQueuesACloseEventForTheWindow)
{
    HeadlessSdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // Drops the events from creating the window, so a close event found below comes from
    // CloseHostWindow.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    TestHost host(window);
    Platform::CloseHostWindow(&host);
    SDL_Event event;
    bool closed = false;
    while (SDL_PollEvent(&event))
    {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            closed = event.window.windowID == SDL_GetWindowID(window);
    }
    EXPECT_TRUE(closed);

    // Without a window the application is asked to quit.
    TestHost windowless(nullptr);
    Platform::CloseHostWindow(&windowless);
    bool quit = false;
    // The loop above emptied the queue, so a quit event seen here was queued after it.
    while (SDL_PollEvent(&event))
        quit = quit || event.type == SDL_QUIT;
    EXPECT_TRUE(quit);
    SDL_DestroyWindow(window);
}

TEST(HostWindow, DesktopMetricsFromTheDisplay)
{
    // Starting at -1 shows that the zeros below were really written by the call.
    int width = -1, height = -1, maxWidth = -1, maxHeight = -1;
    Platform::GetDesktopMetrics(nullptr, width, height, maxWidth, maxHeight);
    EXPECT_EQ(width, 0); // SDL video is not running
    EXPECT_EQ(maxHeight, 0);

    HeadlessSdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int top = 0, left = 0, bottom = 0, right = 0;
    // The result is not checked: where borders are not supported the four values are zero and the
    // usable area counts in full.
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);

    TestHost host(window);
    Platform::GetDesktopMetrics(&host, width, height, maxWidth, maxHeight);
    EXPECT_EQ(width, mode.w);
    EXPECT_EQ(height, mode.h);
    // Without this check, two zero widths would also pass as equal.
    EXPECT_GT(width, 0);
    // The largest size is that of the window's content, so the borders come off: a usable width of
    // 1000 with 4 on each side leaves 992.
    EXPECT_EQ(maxWidth, usable.w - left - right);
    EXPECT_EQ(maxHeight, usable.h - top - bottom);
    SDL_DestroyWindow(window);
}

TEST(HostWindow, NoErrorBoxOnAHeadlessDisplay)
{
    HeadlessSdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    testing::internal::CaptureStderr();
    // With no display to show a box on, the call returns false and the text goes to the standard
    // error stream as one line.
    EXPECT_FALSE(Os::ShowErrorBox("Caption", "Text"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Text\n");
}
