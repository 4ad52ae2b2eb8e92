#include "platform/HostWindow.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace Tarvo::Os
{
namespace
{
bool VideoRunning()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// The headless drivers have nobody to show a window to (and a box could then
// wait for a click on another server forever).
bool CanShowBoxes()
{
    if (!VideoRunning() || SDL_GetNumVideoDisplays() < 1)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    return SDL_strcmp(driver, "dummy") != 0 && SDL_strcmp(driver, "offscreen") != 0 &&
           SDL_strcmp(driver, "evdev") != 0;
}
} // namespace

void MinimiseWindow(void* window)
{
    if (window == nullptr || !VideoRunning())
        return;
    SDL_MinimizeWindow(static_cast<SDL_Window*>(window));
}

void FocusWindow(void* window)
{
    if (window == nullptr || !VideoRunning())
        return;
    SDL_SetWindowInputFocus(static_cast<SDL_Window*>(window));
}

namespace
{
// Simulated keys, packed: bit 8 simulation on, bit 9 Ctrl held, low byte the
// letter held (0 for none).
constexpr uint32_t kSimulating = 0x100;
constexpr uint32_t kSimulatedControl = 0x200;
std::atomic<uint32_t> g_simulatedKeys{0};
} // namespace

bool AreControlAndLetterHeld(char letter)
{
    if (letter < 'A' || letter > 'Z')
        return false;
    const uint32_t simulated = g_simulatedKeys.load();
    if ((simulated & kSimulating) != 0)
        return (simulated & kSimulatedControl) != 0 && char(simulated & 0xFF) == letter;
    if (!VideoRunning())
        return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    const int code = int(SDL_SCANCODE_A) + (letter - 'A');
    const auto held = [keys, count](int scancode) { return scancode < count && keys[scancode] != 0; };
    return keys != nullptr && held(code) && (held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL));
}

void SimulateHeldKeys(bool control, char letter)
{
    g_simulatedKeys.store(kSimulating | (control ? kSimulatedControl : 0u) | uint32_t(uint8_t(letter)));
}

void StopSimulatingHeldKeys()
{
    g_simulatedKeys.store(0);
}

bool PostCloseRequest(void* window)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_Event event;
    SDL_zero(event);
    if (window != nullptr && VideoRunning())
    {
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window));
        event.window.timestamp = SDL_GetTicks();
    }
    else
    {
        event.type = SDL_QUIT;
        event.quit.timestamp = SDL_GetTicks();
    }
    return SDL_PushEvent(&event) == 1;
}

bool GetDesktopMetrics(void* window, DesktopMetrics& metrics)
{
    metrics = DesktopMetrics{};
    if (!VideoRunning() || SDL_GetNumVideoDisplays() < 1)
        return false;

    int display = 0;
    if (window != nullptr)
    {
        display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
        if (display < 0)
            display = 0;
    }

    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return false;
    metrics.screenWidth = mode.w;
    metrics.screenHeight = mode.h;

    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0)
    {
        usable.x = 0;
        usable.y = 0;
        usable.w = mode.w;
        usable.h = mode.h;
    }
    metrics.usableX = usable.x;
    metrics.usableY = usable.y;
    metrics.usableWidth = usable.w;
    metrics.usableHeight = usable.h;

    if (window != nullptr)
    {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(static_cast<SDL_Window*>(window), &top, &left, &bottom, &right) == 0)
        {
            metrics.borderTop = top;
            metrics.borderLeft = left;
            metrics.borderBottom = bottom;
            metrics.borderRight = right;
        }
    }
    return true;
}

bool ShowErrorBox(const char* caption, const char* message)
{
    if (caption == nullptr)
        caption = "";
    if (message == nullptr)
        message = "";
    if (CanShowBoxes() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, message, nullptr) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", caption, message);
    std::fflush(stderr);
    return false;
}
} // namespace Tarvo::Os
