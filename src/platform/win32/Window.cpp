#include "platform/win32/Window.h"

#include <cstring>

#include "platform/win32/QuitSignals.h"
#include "platform/win32/SdlMessageTranslator.h"
#include "platform/win32/X11WindowWatch.h"

#include <SDL.h>

namespace Tarvo::Os
{
namespace
{
SDL_Window* Sdl(void* window)
{
    return static_cast<SDL_Window*>(window);
}

// A video driver that shows nothing to anyone.
bool IsInvisibleDriver(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The event types of the marks PostKey and PostKeyChange queue around their
// keys: their code is the modifiers the keys after them hold (those of
// posted keys, those of held keys). Registered once; (uint32_t)-1 when SDL
// has none left.
uint32_t ModifierMarkEvents()
{
    static const uint32_t first = SDL_RegisterEvents(2);
    return first;
}

uint32_t PostedModifiersEvent()
{
    return ModifierMarkEvents();
}

uint32_t HeldModifiersEvent()
{
    const uint32_t first = ModifierMarkEvents();
    return first == uint32_t(-1) ? first : first + 1;
}

// The character a key types, as SDL reports typing: printable keys without
// Control or Alt, upper case with Shift.
void PushTypedCharacter(std::vector<SDL_Event>& events, Uint32 windowId, SDL_Keycode key, uint32_t modifiers)
{
    if (key < 32 || key >= 127 || (modifiers & (ModifierControl | ModifierAlt)) != 0)
        return;
    char character = char(key);
    if ((modifiers & ModifierShift) && character >= 'a' && character <= 'z')
        character = char(character - 'a' + 'A');
    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_TEXTINPUT;
    text.text.windowID = windowId;
    text.text.text[0] = character;
    events.push_back(text);
}

// How long a wait for messages sleeps at most before it looks for a quit signal.
constexpr int kQuitSignalPollMs = 250;

// The close request that stands for a window another program destroyed.
Message LostWindowClose()
{
    Message close;
    close.id = MsgClose;
    close.time = SDL_GetTicks();
    return close;
}
} // namespace

void CentreWindow(const WindowRect& usable, int width, int height, int frameLeft, int frameTop,
                  int frameRight, int frameBottom, int& clientX, int& clientY)
{
    const int outerWidth = width + frameLeft + frameRight;
    const int outerHeight = height + frameTop + frameBottom;
    // C++ integer division truncates toward zero, also for a window larger than the bounds.
    clientX = usable.x + (usable.width - outerWidth) / 2 + frameLeft;
    clientY = usable.y + (usable.height - outerHeight) / 2 + frameTop;
}

Window::Window() : m_translator(std::make_unique<SdlMessageTranslator>()) {}

Window::~Window()
{
    if (m_window != nullptr)
    {
        X11WindowWatch::DestroyWindow(m_window);
    }
    m_window = nullptr;
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Create(const std::string& title, int width, int height, std::string* error)
{
    if (m_window != nullptr)
    {
        if (error != nullptr)
            *error = "the window exists already";
        return false;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const bool driverChosen = chosen != nullptr && chosen[0] != '\0';
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            if (error != nullptr)
                *error = SDL_GetError();
            return false;
        }
        m_videoStarted = true;
        if (!driverChosen && IsInvisibleDriver(SDL_GetCurrentVideoDriver()))
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            m_videoStarted = false;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                if (error != nullptr)
                    *error = SDL_GetError();
                return false;
            }
            m_videoStarted = true;
            m_headlessFallback = true;
        }
    }
    if (width <= 0)
        width = 640;
    if (height <= 0)
        height = 480;
    // The renderer draws with OpenGL when the video driver has it; headless
    // drivers have not, and a plain window serves there.
    const Uint32 flags = SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, flags | SDL_WINDOW_OPENGL);
    if (window == nullptr)
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                  height, flags);
    if (window == nullptr)
    {
        if (error != nullptr)
            *error = SDL_GetError();
        return false;
    }
    m_window = window;
    // Another program destroying the window under X11 asks the game to close.
    X11WindowWatch::Watch(window);
    m_translator->SetWindow(window);
    m_fullscreen = false;
    SDL_StartTextInput();
    return true;
}

void Window::PostMessage(const Message& message)
{
    m_posted.push_back(message);
}

void Window::PostClick(int x, int y)
{
    if (m_window == nullptr)
        return;
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(m_window));
    SDL_Event events[3];
    SDL_zeroa(events);
    events[0].type = SDL_MOUSEMOTION;
    events[0].motion.windowID = id;
    events[0].motion.x = x;
    events[0].motion.y = y;
    for (int i = 1; i < 3; ++i)
    {
        SDL_MouseButtonEvent& button = events[i].button;
        button.type = i == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        button.windowID = id;
        button.button = SDL_BUTTON_LEFT;
        button.state = i == 1 ? SDL_PRESSED : SDL_RELEASED;
        button.clicks = 1;
        button.x = x;
        button.y = y;
    }
    for (SDL_Event& event : events)
    {
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
    }
}

int Window::KeyScanCodeFromName(const std::string& name)
{
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    return code == SDL_SCANCODE_UNKNOWN ? 0 : int(code);
}

namespace
{
const SDL_Scancode kModifierKeys[] = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT};
const uint32_t kModifierBits[] = {ModifierShift, ModifierControl, ModifierAlt};
const uint16_t kHeldBits[] = {KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};

// The mark that the keys queued after it hold these modifiers.
SDL_Event ModifiersMark(uint32_t window, uint32_t held)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = PostedModifiersEvent();
    event.user.windowID = window;
    event.user.code = int32_t(held);
    return event;
}

SDL_Event KeyEvent(uint32_t window, SDL_Scancode code, bool down, uint16_t held)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.keysym.mod = held;
    return event;
}

void PushAll(std::vector<SDL_Event>& events)
{
    for (SDL_Event& event : events)
    {
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
    }
}
} // namespace

void Window::PostKey(int scanCode, uint32_t modifiers)
{
    const uint32_t marks = PostedModifiersEvent();
    if (m_window == nullptr || scanCode <= 0 || scanCode >= SDL_NUM_SCANCODES || marks == uint32_t(-1))
        return;
    // The modifiers of a key posted before, in the same frame, are let go
    // first: each key holds only its own.
    ReleasePostedModifiers();
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(m_window));
    const auto scan = static_cast<SDL_Scancode>(scanCode);
    const SDL_Keycode key = SDL_GetKeyFromScancode(scan);
    uint16_t mod = KMOD_NONE;
    for (size_t i = 0; i < 3; ++i)
        if (modifiers & kModifierBits[i])
            mod |= kHeldBits[i];
    std::vector<SDL_Event> events;
    events.push_back(ModifiersMark(id, modifiers));
    uint16_t held = KMOD_NONE;
    for (size_t i = 0; i < 3; ++i)
        if (modifiers & kModifierBits[i])
        {
            held |= kHeldBits[i];
            events.push_back(KeyEvent(id, kModifierKeys[i], true, held));
        }
    events.push_back(KeyEvent(id, scan, true, mod));
    // The character a player's key types.
    PushTypedCharacter(events, id, key, modifiers);
    events.push_back(KeyEvent(id, scan, false, mod));
    PushAll(events);
    // The modifiers stay held through the frame that handles the key, as a
    // player's fingers would: they are released once these records are taken.
    m_modifiersToRelease = modifiers & (ModifierShift | ModifierControl | ModifierAlt);
    if (m_modifiersToRelease == 0)
    {
        std::vector<SDL_Event> mark{ModifiersMark(id, 0)};
        PushAll(mark);
    }
}

void Window::PostMouseMove(int x, int y)
{
    if (m_window == nullptr)
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(m_window));
    event.motion.state = m_postedButtons;
    event.motion.x = x;
    event.motion.y = y;
    std::vector<SDL_Event> events{event};
    PushAll(events);
}

void Window::PostMouseButton(int button, bool down, int x, int y)
{
    if (m_window == nullptr || (button != 0 && button != 1))
        return;
    const uint8_t sdlButton = button == 0 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    if (down)
        m_postedButtons |= SDL_BUTTON(sdlButton);
    else
        m_postedButtons &= ~uint32_t(SDL_BUTTON(sdlButton));
    SDL_Event event;
    SDL_zero(event);
    SDL_MouseButtonEvent& press = event.button;
    press.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    press.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(m_window));
    press.button = sdlButton;
    press.state = down ? SDL_PRESSED : SDL_RELEASED;
    press.clicks = 1;
    press.x = x;
    press.y = y;
    std::vector<SDL_Event> events{event};
    PushAll(events);
}

void Window::PostKeyChange(int scanCode, uint32_t modifiers, bool down)
{
    const uint32_t marks = HeldModifiersEvent();
    if (m_window == nullptr || scanCode <= 0 || scanCode >= SDL_NUM_SCANCODES || marks == uint32_t(-1))
        return;
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(m_window));
    const auto scan = static_cast<SDL_Scancode>(scanCode);
    // A modifier key held on its own holds its modifier.
    size_t own = 3;
    for (size_t i = 0; i < 3; ++i)
    {
        static const SDL_Scancode kRightKeys[] = {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_RALT};
        if (scan == kModifierKeys[i] || scan == kRightKeys[i])
            own = i;
    }
    const auto heldMask = [&]
    {
        uint32_t held = 0;
        for (size_t i = 0; i < 3; ++i)
            if (m_holdCounts[i] > 0)
                held |= kModifierBits[i];
        return held;
    };
    const auto sdlMods = [](uint32_t held)
    {
        uint16_t mod = KMOD_NONE;
        for (size_t i = 0; i < 3; ++i)
            if (held & kModifierBits[i])
                mod |= kHeldBits[i];
        return mod;
    };
    const auto mark = [&](uint32_t held)
    {
        SDL_Event event;
        SDL_zero(event);
        event.type = marks;
        event.user.windowID = id;
        event.user.code = int32_t(held);
        return event;
    };
    std::vector<SDL_Event> events;
    if (down)
    {
        // The modifiers' own keys go down first, each only when no other
        // held key holds it yet; the mark says they count as held from here.
        std::vector<size_t> pressed;
        for (size_t i = 0; i < 3; ++i)
            if ((modifiers & kModifierBits[i]) && i != own && m_holdCounts[i]++ == 0)
                pressed.push_back(i);
        if (own < 3)
            ++m_holdCounts[own];
        const uint32_t held = heldMask();
        events.push_back(mark(held));
        for (size_t i : pressed)
            events.push_back(KeyEvent(id, kModifierKeys[i], true, sdlMods(held)));
        events.push_back(KeyEvent(id, scan, true, sdlMods(held)));
        PushTypedCharacter(events, id, SDL_GetKeyFromScancode(scan), held);
        PushAll(events);
        return;
    }
    const uint32_t before = heldMask();
    std::vector<size_t> released;
    for (size_t i = 0; i < 3; ++i)
        if ((modifiers & kModifierBits[i]) && i != own && m_holdCounts[i] > 0 && --m_holdCounts[i] == 0)
            released.push_back(i);
    if (own < 3 && m_holdCounts[own] > 0)
        --m_holdCounts[own];
    const uint32_t after = heldMask();
    // A modifier key lets go of its modifier before its own release is
    // handled; any other key is let go while its modifiers are still held.
    if (own < 3)
        events.push_back(mark(after));
    events.push_back(KeyEvent(id, scan, false, sdlMods(own < 3 ? after : before)));
    if (own == 3)
        events.push_back(mark(after));
    for (size_t i = released.size(); i-- > 0;)
        events.push_back(KeyEvent(id, kModifierKeys[released[i]], false, sdlMods(after)));
    PushAll(events);
}

void Window::ReleasePostedModifiers()
{
    const uint32_t modifiers = m_modifiersToRelease;
    m_modifiersToRelease = 0;
    if (modifiers == 0 || m_window == nullptr)
        return;
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(m_window));
    // The modifiers count as released from here on, so that their own
    // releases report them up.
    std::vector<SDL_Event> events{ModifiersMark(id, 0)};
    uint16_t held = KMOD_NONE;
    for (size_t i = 0; i < 3; ++i)
        if (modifiers & kModifierBits[i])
            held |= kHeldBits[i];
    for (size_t i = 3; i-- > 0;)
        if (modifiers & kModifierBits[i])
        {
            held &= uint16_t(~kHeldBits[i]);
            events.push_back(KeyEvent(id, kModifierKeys[i], false, held));
        }
    PushAll(events);
}

void Window::Destroy()
{
    if (m_window == nullptr)
        return;
    X11WindowWatch::DestroyWindow(m_window);
    m_window = nullptr;
    m_translator->SetWindow(nullptr);
    m_fullscreen = false;
    Message destroyed;
    destroyed.id = MsgDestroy;
    destroyed.time = SDL_GetTicks();
    m_posted.push_front(destroyed);
}

void Window::PostQuit(int exitCode)
{
    m_quitPosted = true;
    m_quitCode = exitCode;
}

int64_t Window::DefaultProcedure(const Message& message)
{
    // A frame asked to draw itself active or inactive may.
    return message.id == MsgNcActivate ? 1 : 0;
}

void Window::Show()
{
    if (m_window == nullptr)
        return;
    SDL_ShowWindow(Sdl(m_window));
    // Without a window manager (the dummy and offscreen drivers) nothing gives
    // the shown window the focus, so it gets it at once, as a desktop would.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
    {
        Message activate;
        activate.id = MsgActivateApp;
        activate.wParam = 1;
        activate.time = SDL_GetTicks();
        PostMessage(activate);
    }
}

void Window::SetTitle(const std::string& utf8)
{
    if (m_window != nullptr)
        SDL_SetWindowTitle(Sdl(m_window), utf8.c_str());
}

void Window::Minimise()
{
    if (m_window != nullptr)
        SDL_MinimizeWindow(Sdl(m_window));
}

void Window::SetInputFocus()
{
    if (m_window != nullptr)
        SDL_SetWindowInputFocus(Sdl(m_window)); // not every driver can; nothing to do then
}

bool Window::GetClientSize(int& width, int& height)
{
    width = height = 0;
    if (m_window == nullptr)
        return false;
    SDL_GetWindowSize(Sdl(m_window), &width, &height);
    return true;
}

void Window::SetClientSize(int width, int height, bool centre)
{
    if (m_window == nullptr || width <= 0 || height <= 0)
        return;
    SDL_Window* window = Sdl(m_window);
    SDL_SetWindowSize(window, width, height);
    if (!centre)
        return;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0)
        display = 0;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 && SDL_GetDisplayBounds(display, &bounds) != 0)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int x = 0;
    int y = 0;
    CentreWindow(WindowRect{bounds.x, bounds.y, bounds.w, bounds.h}, width, height, left, top, right, bottom,
                 x, y);
    SDL_SetWindowPosition(window, x, y);
}

void Window::SetFullscreen(bool on, int width, int height)
{
    if (m_window == nullptr)
        return;
    SDL_Window* window = Sdl(m_window);
    if (on)
    {
        if (!m_fullscreen)
        {
            SDL_GetWindowPosition(window, &m_windowedPlacement.x, &m_windowedPlacement.y);
            SDL_GetWindowSize(window, &m_windowedPlacement.width, &m_windowedPlacement.height);
        }
        if (width > 0 && height > 0)
            SDL_SetWindowSize(window, width, height);
        // Without a window manager nothing moves the window onto the screen's
        // origin, and the full-screen picture would hang off the screen.
        SDL_Rect bounds{};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0)
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(window);
        m_fullscreen = true;
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    if (m_fullscreen && m_windowedPlacement.width > 0 && m_windowedPlacement.height > 0)
    {
        SDL_SetWindowSize(window, m_windowedPlacement.width, m_windowedPlacement.height);
        SDL_SetWindowPosition(window, m_windowedPlacement.x, m_windowedPlacement.y);
    }
    SDL_ShowWindow(window);
    m_fullscreen = false;
}

uint32_t Window::GetModifierState()
{
    const SDL_Keymod mods = SDL_GetModState();
    uint32_t state = m_postedModifiers | m_heldModifiers;
    if (mods & KMOD_SHIFT)
        state |= ModifierShift;
    if (mods & KMOD_CTRL)
        state |= ModifierControl;
    if (mods & KMOD_ALT)
        state |= ModifierAlt;
    return state;
}

void Window::CaptureMouse()
{
    if (m_window != nullptr)
        SDL_CaptureMouse(SDL_TRUE); // unsupported drivers refuse; the release then still arrives inside
}

void Window::ReleaseMouse()
{
    SDL_CaptureMouse(SDL_FALSE);
}

bool Window::HasMouseCapture()
{
    return m_window != nullptr && (SDL_GetWindowFlags(Sdl(m_window)) & SDL_WINDOW_MOUSE_CAPTURE) != 0;
}

bool Window::GetCursorPosition(int& x, int& y)
{
    x = y = 0;
    if (m_window == nullptr)
        return false;
    SDL_Window* window = Sdl(m_window);
    if (SDL_GetMouseFocus() == window)
    {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    int globalX = 0, globalY = 0, originX = 0, originY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &originX, &originY);
    x = globalX - originX;
    y = globalY - originY;
    return true;
}

void Window::SetCursorPosition(int x, int y)
{
    if (m_window != nullptr)
        SDL_WarpMouseInWindow(Sdl(m_window), x, y);
}

bool Window::IsCursorOverClientArea()
{
    if (m_window == nullptr || SDL_GetMouseFocus() != Sdl(m_window))
        return false;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetMouseState(&x, &y);
    SDL_GetWindowSize(Sdl(m_window), &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

bool Window::GetClientOrigin(int& x, int& y)
{
    x = y = 0;
    if (m_window == nullptr)
        return false;
    SDL_GetWindowPosition(Sdl(m_window), &x, &y);
    return true;
}

bool Window::HasTouchInput()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

bool Window::TakeQueued(Message& out)
{
    if (!m_posted.empty())
    {
        out = m_posted.front();
        m_posted.pop_front();
        return true;
    }
    if (!m_translated.empty())
    {
        out = m_translated.front();
        m_translated.pop_front();
        return true;
    }
    return false;
}

void Window::Translate(const void* sdlEvent)
{
    if (X11WindowWatch::IsDestroyedEvent(sdlEvent))
    {
        m_translated.push_back(LostWindowClose());
        return;
    }
    const auto* event = static_cast<const SDL_Event*>(sdlEvent);
    if (event->type == PostedModifiersEvent())
    {
        m_postedModifiers = uint32_t(event->user.code) & (ModifierShift | ModifierControl | ModifierAlt);
        return;
    }
    if (event->type == HeldModifiersEvent())
    {
        m_heldModifiers = uint32_t(event->user.code) & (ModifierShift | ModifierControl | ModifierAlt);
        return;
    }
    m_scratch.clear();
    m_translator->Translate(*static_cast<const SDL_Event*>(sdlEvent), m_scratch);
    m_translated.insert(m_translated.end(), m_scratch.begin(), m_scratch.end());
}

bool Window::PeekMessage(Message& out)
{
    if (X11WindowWatch::TakeLoss())
        m_translated.push_back(LostWindowClose());
    if (const int signal = TakeQuitSignal())
    {
        // An interrupt or termination request closes the window as its close
        // button would; the first parameter names the signal.
        Message close = LostWindowClose();
        close.wParam = uint64_t(signal);
        m_translated.push_back(close);
    }
    if (TakeQueued(out))
        return true;
    SDL_Event event;
    while (SDL_WasInit(SDL_INIT_EVENTS) != 0 && SDL_PollEvent(&event) != 0)
    {
        Translate(&event);
        if (TakeQueued(out))
            return true;
    }
    // Every record waiting was taken, a posted key's among them: its
    // modifiers go up in the next pass.
    ReleasePostedModifiers();
    if (m_quitPosted)
    {
        m_quitPosted = false;
        out = Message{};
        out.id = MsgQuit;
        out.wParam = uint64_t(int64_t(m_quitCode));
        out.time = SDL_GetTicks();
        return true;
    }
    return false;
}

bool Window::WaitMessage(Message& out)
{
    for (;;)
    {
        if (PeekMessage(out))
            return true;
        SDL_Event event;
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
            return false;
        // The wait wakes now and then, so that a quit signal is heard while
        // no event comes.
        if (SDL_WaitEventTimeout(&event, kQuitSignalPollMs) != 0)
            Translate(&event);
    }
}
} // namespace Tarvo::Os
