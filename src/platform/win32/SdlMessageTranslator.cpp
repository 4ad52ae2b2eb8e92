/*
 * Turns one SDL event at a time into zero or more message records, appended to the caller's list
 * in the order they should be handled. Translate picks the case by event type and hands finger
 * events to TranslateTouch; small helpers decode UTF-8, map key codes and gather button and
 * modifier bits. Events with no counterpart add nothing. Touch is the one part with memory: the
 * list of fingers down and the primary finger carry over between calls, so finger events must be
 * passed in the order they happened.
 */
#include "platform/win32/SdlMessageTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo::Os
{
namespace
{
Message MakeMessage(uint32_t id, uint64_t wParam, int64_t lParam, uint32_t time)
{
    Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    message.time = time;
    return message;
}

// Buttons come from the caller's SDL button mask, but Shift and Control are read from SDL's
// modifier state at the moment of translation, not from the event. Extra buttons have no bit here.
uint32_t MouseKeyStateOf(uint32_t sdlButtons)
{
    uint32_t state = 0;
    if (sdlButtons & SDL_BUTTON_LMASK)
        state |= MouseKeyLButton;
    if (sdlButtons & SDL_BUTTON_RMASK)
        state |= MouseKeyRButton;
    if (sdlButtons & SDL_BUTTON_MMASK)
        state |= MouseKeyMButton;
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT)
        state |= MouseKeyShift;
    if (mods & KMOD_CTRL)
        state |= MouseKeyControl;
    return state;
}

// Decodes one code point of UTF-8 starting at text[pos]; advances pos past it.
// False (pos moved by one byte) for a malformed, overlong or surrogate sequence.
bool NextCodePoint(const unsigned char* text, size_t length, size_t& pos, uint32_t& codePoint)
{
    const unsigned char lead = text[pos];
    size_t count = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if (lead < 0x80)
    {
        codePoint = lead;
        ++pos;
        return true;
    }
    // The lead byte gives the number of continuation bytes, its own payload bits, and the smallest
    // value that needs this length. E2 82 AC starts with count 2 and value 2, and ends as 0x20AC.
    // A stray continuation byte or a lead of 0xF8 and up matches no form.
    if ((lead & 0xE0) == 0xC0)
        count = 1, value = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        count = 2, value = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        count = 3, value = lead & 0x07, minimum = 0x10000;
    else
    {
        ++pos;
        return false;
    }
    // The last continuation byte sits at pos + count, so that index must lie inside the text
    // before the loop below reads it.
    if (pos + count >= length) // the sequence is cut short
    {
        ++pos;
        return false;
    }
    for (size_t i = 1; i <= count; ++i)
    {
        const unsigned char next = text[pos + i];
        if ((next & 0xC0) != 0x80)
        {
            // Only the lead is skipped, so the byte that broke the sequence is tried again as a
            // start: E2 41 fails once and then gives "A".
            ++pos;
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Checked after assembly, since each byte can be well formed and the value still wrong: C0 80
    // gives 0, below the two-byte minimum of 0x80, and is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        ++pos;
        return false;
    }
    codePoint = value;
    pos += count + 1;
    return true;
}

// Control characters that desktop text input types for these keys.
uint32_t TypedControlCharacter(uint32_t virtualKey)
{
    switch (virtualKey)
    {
    case Vk::Back:
        return 8;
    case Vk::Tab:
        return 9;
    case Vk::Return:
        return 13;
    case Vk::Escape:
        return 27;
    default:
        return 0;
    }
}
} // namespace

// The window is an SDL_Window passed as void*, and null is accepted: size records then rely on the
// event alone, and touch records are not made.
SdlMessageTranslator::SdlMessageTranslator(void* window) : m_window(window) {}

// Works from SDL's key code, which follows the keyboard layout, not from the physical key
// position. Runs that are contiguous in both numberings are mapped by offset, the rest one by one;
// for example SDLK_d is 3 past SDLK_a and gives 0x41 + 3 = 0x44. Returns 0 for an unmapped key,
// which Translate takes as a reason to drop the event.
uint32_t SdlMessageTranslator::VirtualKeyFromSdl(int32_t key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return Vk::KeyA + uint32_t(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return Vk::Key0 + uint32_t(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return Vk::F1 + uint32_t(key - SDLK_F1);
    // Needs its own range, because SDL's codes for F13 to F24 do not follow on from F12 although
    // the virtual keys do.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return Vk::F13 + uint32_t(key - SDLK_F13);
    // SDL orders the keypad 1 to 9 and then 0, so the offset starts at Numpad0 + 1 (keypad 3 gives
    // 0x63) and keypad 0 is handled in the switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return Vk::Numpad0 + 1 + uint32_t(key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_BACKSPACE:
        return Vk::Back;
    case SDLK_TAB:
        return Vk::Tab;
    case SDLK_CLEAR:
        return Vk::Clear;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return Vk::Return;
    // Left and right modifiers fold into the one general key, here and for Control and Alt below;
    // LShift, RShift and their like are not produced.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return Vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return Vk::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return Vk::Menu;
    case SDLK_PAUSE:
        return Vk::Pause;
    case SDLK_CAPSLOCK:
        return Vk::Capital;
    case SDLK_ESCAPE:
        return Vk::Escape;
    case SDLK_SPACE:
        return Vk::Space;
    case SDLK_PAGEUP:
        return Vk::Prior;
    case SDLK_PAGEDOWN:
        return Vk::Next;
    case SDLK_END:
        return Vk::End;
    case SDLK_HOME:
        return Vk::Home;
    case SDLK_LEFT:
        return Vk::Left;
    case SDLK_UP:
        return Vk::Up;
    case SDLK_RIGHT:
        return Vk::Right;
    case SDLK_DOWN:
        return Vk::Down;
    case SDLK_SELECT:
        return Vk::Select;
    case SDLK_EXECUTE:
        return Vk::Execute;
    case SDLK_PRINTSCREEN:
        return Vk::Snapshot;
    case SDLK_INSERT:
        return Vk::Insert;
    case SDLK_DELETE:
        return Vk::Delete;
    case SDLK_HELP:
        return Vk::Help;
    case SDLK_LGUI:
        return Vk::LWin;
    case SDLK_RGUI:
        return Vk::RWin;
    case SDLK_APPLICATION:
        return Vk::Apps;
    case SDLK_SLEEP:
        return Vk::Sleep;
    case SDLK_KP_0:
        return Vk::Numpad0;
    case SDLK_KP_MULTIPLY:
        return Vk::Multiply;
    case SDLK_KP_PLUS:
        return Vk::Add;
    case SDLK_KP_COMMA:
        return Vk::Separator;
    case SDLK_KP_MINUS:
        return Vk::Subtract;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
        return Vk::Decimal;
    case SDLK_KP_DIVIDE:
        return Vk::Divide;
    case SDLK_NUMLOCKCLEAR:
        return Vk::NumLock;
    case SDLK_SCROLLLOCK:
        return Vk::Scroll;
    case SDLK_MUTE:
    case SDLK_AUDIOMUTE:
        return Vk::VolumeMute;
    case SDLK_VOLUMEDOWN:
        return Vk::VolumeDown;
    case SDLK_VOLUMEUP:
        return Vk::VolumeUp;
    case SDLK_AUDIONEXT:
        return Vk::MediaNextTrack;
    case SDLK_AUDIOPREV:
        return Vk::MediaPrevTrack;
    case SDLK_AUDIOSTOP:
        return Vk::MediaStop;
    case SDLK_AUDIOPLAY:
        return Vk::MediaPlayPause;
    case SDLK_SEMICOLON:
        return Vk::Oem1;
    case SDLK_EQUALS:
    case SDLK_PLUS:
        return Vk::OemPlus;
    case SDLK_COMMA:
        return Vk::OemComma;
    case SDLK_MINUS:
        return Vk::OemMinus;
    case SDLK_PERIOD:
        return Vk::OemPeriod;
    case SDLK_SLASH:
        return Vk::Oem2;
    case SDLK_BACKQUOTE:
        return Vk::Oem3;
    case SDLK_LEFTBRACKET:
        return Vk::Oem4;
    case SDLK_BACKSLASH:
        return Vk::Oem5;
    case SDLK_RIGHTBRACKET:
        return Vk::Oem6;
    case SDLK_QUOTE:
        return Vk::Oem7;
    case SDLK_LESS:
        return Vk::Oem102;
    default:
        return 0;
    }
}

// Appends to out without clearing it, so records of several events can be gathered in one list.
void SdlMessageTranslator::Translate(const SDL_Event& event, std::vector<Message>& out)
{
    // All SDL events begin with the same type and timestamp fields, so the time can be read before
    // the kind of event is known.
    const uint32_t time = event.common.timestamp;
    switch (event.type)
    {
    case SDL_QUIT:
        out.push_back(MakeMessage(MsgClose, 0, 0, time));
        return;

    case SDL_WINDOWEVENT:
    {
        const SDL_WindowEvent& w = event.window;
        switch (w.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            // By default SDL follows the close of the last window with SDL_QUIT, so one click on
            // the close button can yield two MsgClose records.
            out.push_back(MakeMessage(MsgClose, 0, 0, time));
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(MakeMessage(MsgPaint, 0, 0, time));
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(MakeMessage(MsgActivateApp, 1, 0, time));
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back(MakeMessage(MsgActivateApp, 0, 0, time));
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back(MakeMessage(MsgSize, SizeMinimized, 0, time));
            return;
        // A window shown gets its size as a restored one, as the system's
        // own windows do: the input keeps the client size from then on.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        {
            int width = 0;
            int height = 0;
            uint32_t kind = w.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeMaximized : SizeRestored;
            // Only the size change event carries the new size in its data fields; for the other
            // three the window is asked, and without a window they report 0 x 0.
            if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            {
                width = w.data1;
                height = w.data2;
            }
            if (m_window != nullptr)
            {
                SDL_Window* window = static_cast<SDL_Window*>(m_window);
                if (w.event != SDL_WINDOWEVENT_SIZE_CHANGED)
                    SDL_GetWindowSize(window, &width, &height);
                const Uint32 flags = SDL_GetWindowFlags(window);
                if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED && (flags & SDL_WINDOW_MINIMIZED))
                    return; // the minimise record carries it
                // The flag outranks the event kind, so a size change of a maximized window is
                // reported as SizeMaximized and not as restored.
                if (flags & SDL_WINDOW_MAXIMIZED)
                    kind = SizeMaximized;
            }
            out.push_back(MakeMessage(MsgSize, kind, MakePointParam(width, height), time));
            return;
        }
        default:
            return;
        }
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const SDL_KeyboardEvent& k = event.key;
        const uint32_t virtualKey = VirtualKeyFromSdl(k.keysym.sym);
        if (virtualKey == 0)
            return;
        const bool down = event.type == SDL_KEYDOWN;
        const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
        // The Alt key is tested by itself as well, because the modifier bit may already be clear
        // when Alt is released, and that release must still be a system key record.
        const bool system = alt || virtualKey == Vk::Menu;
        uint32_t id = down ? MsgKeyDown : MsgKeyUp;
        if (system)
            id = down ? MsgSysKeyDown : MsgSysKeyUp;
        // A release counts as "was down" by definition, a press only when it is a repeat. A plain
        // release thus packs to 0xC0000001, and a repeat with Alt held to 0x60000001.
        const bool wasDown = !down || k.repeat != 0;
        out.push_back(MakeMessage(id, virtualKey, MakeKeyParam(alt, wasDown, !down), time));
        // The character follows its key down record, and repeats type it again. With Alt held
        // nothing is typed.
        if (down && !system)
        {
            if (const uint32_t character = TypedControlCharacter(virtualKey))
                out.push_back(MakeMessage(MsgChar, character, 1, time));
        }
        return;
    }

    case SDL_TEXTINPUT:
    {
        const auto* text = reinterpret_cast<const unsigned char*>(event.text.text);
        const size_t length = SDL_strlen(event.text.text);
        size_t pos = 0;
        // One event may hold several characters, each becoming its own record. NextCodePoint
        // advances by at least one byte even on failure, so the loop ends and malformed bytes are
        // skipped.
        while (pos < length)
        {
            uint32_t codePoint = 0;
            if (NextCodePoint(text, length, pos, codePoint))
                out.push_back(MakeMessage(MsgChar, codePoint, 1, time));
        }
        return;
    }

    case SDL_MOUSEMOTION:
        // SDL also synthesizes mouse events from touches. They are dropped here, and for buttons
        // and the wheel, because the finger events already report the touch and it would otherwise
        // act twice.
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        out.push_back(MakeMessage(MsgMouseMove, MouseKeyStateOf(event.motion.state),
                                  MakePointParam(event.motion.x, event.motion.y), time));
        return;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const SDL_MouseButtonEvent& b = event.button;
        if (b.which == SDL_TOUCH_MOUSEID)
            return;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t id = 0;
        // The event names only the button that changed, so the full button state is asked from
        // SDL. A double click is not singled out: it arrives as two ordinary down records.
        uint64_t wParam = MouseKeyStateOf(SDL_GetMouseState(nullptr, nullptr));
        switch (b.button)
        {
        case SDL_BUTTON_LEFT:
            id = down ? MsgLButtonDown : MsgLButtonUp;
            break;
        case SDL_BUTTON_RIGHT:
            id = down ? MsgRButtonDown : MsgRButtonUp;
            break;
        case SDL_BUTTON_MIDDLE:
            id = down ? MsgMButtonDown : MsgMButtonUp;
            break;
        case SDL_BUTTON_X1:
        case SDL_BUTTON_X2:
            id = down ? MsgXButtonDown : MsgXButtonUp;
            // Goes above the low 16 bits, which keep the key state: the second extra button adds
            // 0x20000.
            wParam |= uint64_t(b.button == SDL_BUTTON_X1 ? 1 : 2) << 16;
            break;
        default:
            return;
        }
        out.push_back(MakeMessage(id, wParam, MakePointParam(b.x, b.y), time));
        return;
    }

    case SDL_MOUSEWHEEL:
    {
        const SDL_MouseWheelEvent& w = event.wheel;
        if (w.which == SDL_TOUCH_MOUSEID)
            return;
        // The precise value keeps the fractions of a notch that smooth wheels and touch pads send;
        // the whole count serves when it is zero. A quarter notch becomes 0.25 * 120 = 30.
        double notches = w.preciseY != 0.0f ? double(w.preciseY) : double(w.y);
        // A flipped direction means the system has reversed the sign; negating restores it.
        if (w.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        const double scaled = std::round(notches * kWheelDelta);
        // Movement that rounds to zero makes no record, and its remainder is not carried to the
        // next event.
        if (scaled == 0.0)
            return;
        // MakeWheelParam keeps 16 bits. Unclamped, 300 notches (36000) would wrap to -29536 and
        // scroll the other way; clamped, they give 32767.
        const int delta = int(std::clamp(scaled, double(std::numeric_limits<int16_t>::min()),
                                         double(std::numeric_limits<int16_t>::max())));
        out.push_back(MakeMessage(MsgMouseWheel,
                                  MakeWheelParam(delta, MouseKeyStateOf(SDL_GetMouseState(nullptr, nullptr))),
                                  MakePointParam(w.mouseX, w.mouseY), time));
        return;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        TranslateTouch(event, out);
        return;

    default:
        return;
    }
}

// Updates the finger bookkeeping first and builds the record after, so the set of fingers stays
// right even when no window is there to place the touch.
void SdlMessageTranslator::TranslateTouch(const SDL_Event& event, std::vector<Message>& out)
{
    const SDL_TouchFingerEvent& f = event.tfinger;
    const int64_t finger = int64_t(f.fingerId);
    auto down = std::find(m_fingersDown.begin(), m_fingersDown.end(), finger);

    uint32_t flags = 0;
    if (event.type == SDL_FINGERDOWN)
    {
        flags = TouchDown;
        // Tested before the finger is added: only a finger that lands while no other is down
        // becomes primary. After the primary lifts, the remaining fingers are not promoted, and
        // the next primary appears once all have been raised.
        if (m_fingersDown.empty())
        {
            m_primaryFinger = finger;
            m_hasPrimary = true;
        }
        // A repeated down of a finger already listed is not stored twice, so a single release is
        // enough to remove it.
        if (down == m_fingersDown.end())
            m_fingersDown.push_back(finger);
    }
    else if (event.type == SDL_FINGERUP)
    {
        flags = TouchUp;
        if (down != m_fingersDown.end())
            m_fingersDown.erase(down);
    }
    else
    {
        flags = TouchMove;
    }
    const bool primary = m_hasPrimary && m_primaryFinger == finger;
    if (primary)
        flags |= TouchPrimary;
    // Cleared only after the flags are set, so the primary finger's own release still carries
    // TouchPrimary.
    if (event.type == SDL_FINGERUP && primary)
        m_hasPrimary = false;

    if (m_window == nullptr)
        return;
    SDL_Window* window = static_cast<SDL_Window*>(m_window);
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    // SDL gives finger positions as fractions of the window, so origin and size are needed to
    // reach screen coordinates. With the window at x = 100, 800 wide, a touch at 0.5 gives (100 +
    // 400) * 100 = 50000.
    SDL_GetWindowPosition(window, &originX, &originY);
    SDL_GetWindowSize(window, &width, &height);
    // Hundredths of a screen pixel.
    const double x = (double(originX) + double(f.x) * double(width)) * 100.0;
    const double y = (double(originY) + double(f.y) * double(height)) * 100.0;
    const double limit = double(std::numeric_limits<int32_t>::max());
    // Clamped before rounding, so the result fits the 32 bits each coordinate has in the record.
    const int32_t xh = int32_t(std::lround(std::clamp(x, -limit, limit)));
    const int32_t yh = int32_t(std::lround(std::clamp(y, -limit, limit)));
    // The record has room for 32 bits of touch id, so the low half of SDL's 64-bit finger id is
    // sent, while the bookkeeping above compares the full id.
    out.push_back(MakeMessage(MsgTouch, MakeTouchFlagsParam(flags, uint32_t(uint64_t(finger))),
                              MakeTouchPointParam(xh, yh), f.timestamp));
}
} // namespace Tarvo::Os
