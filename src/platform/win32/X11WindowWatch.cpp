#include "platform/win32/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <atomic>
#include <dlfcn.h>
#endif

namespace Tarvo::Os::X11WindowWatch
{
#if defined(SDL_VIDEO_DRIVER_X11)
namespace
{
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// The X window id of the watched window (0: none), whether an error named it,
// and the last window known to be destroyed by another program: errors that
// name it are ignored from then on (SDL still makes requests on it while the
// game shuts down, and when it destroys it).
std::atomic<unsigned long> g_watched{0};
std::atomic<bool> g_lost{false};
std::atomic<unsigned long> g_gone{0};
ErrorHandler g_previous = nullptr;

int OnXError(Display* display, XErrorEvent* error)
{
    const unsigned long watched = g_watched.load();
    if (error != nullptr && error->resourceid != 0 &&
        (error->resourceid == watched || error->resourceid == g_gone.load()))
    {
        // A request on the window another program destroyed: the close
        // request is (or will be) on its way; the shutdown goes on without it.
        g_gone.store(error->resourceid);
        if (error->resourceid == watched)
            g_lost.store(true);
        return 0;
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

void InstallErrorHandler()
{
    static bool installed = false;
    if (installed)
        return;
    // SDL has loaded the X library; no link of our own is needed.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    const auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    if (set != nullptr)
    {
        g_previous = set(&OnXError);
        installed = true;
    }
    // The library stays loaded: SDL holds it too.
    dlclose(library);
}

unsigned long XWindowOf(void* sdlWindow, Display** display = nullptr)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdlWindow == nullptr || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return 0;
    if (display != nullptr)
        *display = info.info.x11.display;
    return static_cast<unsigned long>(info.info.x11.window);
}

// Waits until the server has answered every request sent so far.
void Sync(Display* display)
{
    using SyncFunction = int (*)(Display*, int);
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    if (const auto sync = reinterpret_cast<SyncFunction>(dlsym(library, "XSync")))
        sync(display, 0);
    dlclose(library);
}
} // namespace

void Watch(void* sdlWindow)
{
    const unsigned long window = XWindowOf(sdlWindow);
    if (window == 0)
        return;
    InstallErrorHandler();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    g_lost.store(false);
    g_watched.store(window);
}

void DestroyWindow(void* sdlWindow)
{
    Display* display = nullptr;
    const unsigned long window = XWindowOf(sdlWindow, &display);
    if (window != 0 && g_watched.load() == window)
    {
        g_watched.store(0);
        SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    }
    SDL_DestroyWindow(static_cast<SDL_Window*>(sdlWindow));
    // Errors arrive when the server answers: that must happen before SDL puts
    // back the handler it found when it leaves.
    if (window != 0 && display != nullptr && g_gone.load() == window)
        Sync(display);
}

bool IsDestroyedEvent(const void* sdlEvent)
{
    const auto* event = static_cast<const SDL_Event*>(sdlEvent);
    if (event == nullptr || event->type != SDL_SYSWMEVENT || event->syswm.msg == nullptr ||
        event->syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event->syswm.msg->msg.x11.event;
    const unsigned long watched = g_watched.load();
    if (watched == 0 || x.type != DestroyNotify || x.xdestroywindow.window != watched)
        return false;
    g_gone.store(watched);
    g_lost.store(false); // reported here; no second close from an error
    return true;
}

bool TakeLoss()
{
    return g_watched.load() != 0 && g_lost.exchange(false);
}
#else
void Watch(void*) {}
void DestroyWindow(void* sdlWindow)
{
    SDL_DestroyWindow(static_cast<SDL_Window*>(sdlWindow));
}
bool IsDestroyedEvent(const void*)
{
    return false;
}
bool TakeLoss()
{
    return false;
}
#endif
} // namespace Tarvo::Os::X11WindowWatch
