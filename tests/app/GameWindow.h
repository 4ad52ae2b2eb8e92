#pragma once
// The started game's window on the test's X server, for the application tests
// that look at the real window. It brings the X11 headers, whose macros (None,
// Status, Bool) clash with much: a file that includes it is compiled on its own.
#include "GameProcess.h"

#include <optional>
#include <string>

#include <poll.h>

#if defined(TARVO_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Tarvo::Test
{
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0; // a window that went meanwhile
}

// The top-level window with the given title, waiting for it within the bound:
// the server reports every new top-level window and every title change.
inline std::optional<Window> FindWindowNamed(Display* display, const std::string& title)
{
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const auto deadline = Clock::now() + kBound;
    std::optional<Window> found;
    while (!found)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count && !found; ++i)
            {
                XSelectInput(display, children[i], PropertyChangeMask);
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) != 0 && name != nullptr)
                {
                    if (title == name)
                        found = children[i];
                    XFree(name);
                }
            }
            if (children != nullptr)
                XFree(children);
        }
        if (found)
            break;
        // Look again after the next change.
        bool changed = XPending(display) > 0;
        while (!changed)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            pollfd ready{ConnectionNumber(display), POLLIN, 0};
            poll(&ready, 1, int(left.count()));
            changed = XPending(display) > 0;
        }
        if (!changed)
            break;
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

// Waits until the started game's window has the focus and finds it (titled
// "Demo") on the display.
inline void WaitForGameWindow(GameProcess& game, Display* display, Window& window)
{
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLog({"Application got focus."})) << game.LogText() << game.Output();
    const std::optional<Window> found = FindWindowNamed(display, "Demo");
    ASSERT_TRUE(found.has_value()) << game.LogText();
    window = *found;
}
} // namespace Tarvo::Test
#endif
