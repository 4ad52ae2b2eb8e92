/*
 * Turns window messages into calls on the input sink and answers questions about the pointer and
 * the client area from the platform window. HandleMessage passes each message to the key, mouse or
 * touch code, which converts it to engine codes and units and calls the sink at once. Pointer
 * enter and leave come from polling UpdateMouseInside instead. Initialize must have stored a
 * window first: without one the queries give fallback values, and without a sink nothing is
 * reported.
 */
#include "input/Win32LowLevelInputSource.h"

#include "input/LowLevelInput.h"
#include "platform/win32/Messages.h"
#include "platform/win32/PlatformInput.h"
#include "values/IntRange.h"

#include <array>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
using namespace Os;

// Engine key codes of the virtual keys 0-255; kNoKey where there is none.
constexpr std::array<int8_t, 256> MakeKeyTable()
{
    std::array<int8_t, 256> table{};
    // The table starts out as all -1, since 0 would read as a valid code. TranslateVirtualKey
    // turns any negative entry into kNoKey, so codes stored here must stay within 0 to 127 to fit
    // int8_t.
    for (auto& code : table)
        code = -1;
    table[Vk::LButton] = 1;
    table[Vk::RButton] = 2;
    table[Vk::MButton] = 3;
    table[Vk::Right] = 4;
    table[Vk::Left] = 5;
    table[Vk::Up] = 6;
    table[Vk::Down] = 7;
    table[Vk::LWin] = 8;
    table[Vk::RWin] = 8;
    table[Vk::Back] = 10;
    table[Vk::Delete] = 11;
    // The left, right and general forms share one code, so the engine cannot tell the two sides
    // apart.
    table[Vk::Menu] = table[Vk::LMenu] = table[Vk::RMenu] = 12;
    table[Vk::Control] = table[Vk::LControl] = table[Vk::RControl] = 13;
    table[Vk::Shift] = table[Vk::LShift] = table[Vk::RShift] = 14;
    table[Vk::Snapshot] = 17;
    table[Vk::Space] = 18;
    table[Vk::Return] = 19;
    table[Vk::Tab] = 20;
    table[Vk::Capital] = 21;
    table[Vk::Insert] = 22;
    table[Vk::Escape] = 23;
    table[Vk::Prior] = 24;
    table[Vk::Next] = 25;
    table[Vk::Home] = 26;
    table[Vk::End] = 27;
    for (uint32_t i = 0; i < 6; ++i) // multiply, add, separator, subtract, decimal, divide
        table[Vk::Multiply + i] = int8_t(28 + i);
    table[Vk::OemComma] = 34;
    table[Vk::OemPeriod] = 35;
    // The loops rely on the virtual keys of a group being consecutive. Letters take 36 to 61 (C is
    // 36 + 2 = 38), the digit row 62 to 71, the numeric pad 72 to 81 and the function keys 82 to
    // 105; a longer group would run into the next one's codes.
    for (uint32_t i = 0; i < 26; ++i)
        table[Vk::KeyA + i] = int8_t(36 + i);
    for (uint32_t i = 0; i < 10; ++i)
        table[Vk::Key0 + i] = int8_t(62 + i);
    for (uint32_t i = 0; i < 10; ++i)
        table[Vk::Numpad0 + i] = int8_t(72 + i);
    for (uint32_t i = 0; i < 24; ++i)
        table[Vk::F1 + i] = int8_t(82 + i);
    table[Vk::Oem3] = 107;
    return table;
}

// Evaluated at compile time, so an index past 255 in MakeKeyTable would not compile.
constexpr std::array<int8_t, 256> kKeyTable = MakeKeyTable();

// The range covers the left and right forms of Shift, Control and Alt, whose virtual key codes are
// consecutive.
bool IsModifierKey(uint32_t virtualKey)
{
    return virtualKey == Vk::Shift || virtualKey == Vk::Control || virtualKey == Vk::Menu ||
           (virtualKey >= Vk::LShift && virtualKey <= Vk::RMenu);
}

// A coordinate truncated toward zero and held within the int range (an int
// cast of a float past it is undefined); otherwise for one that is not a number.
int Coordinate(float value, int otherwise)
{
    return FloatToIntWithin(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), otherwise);
}

vec2 PointOf(int64_t lParam)
{
    return vec2(float(PointParamX(lParam)), float(PointParamY(lParam)));
}
} // namespace

Win32LowLevelInputSource::Win32LowLevelInputSource() = default;
Win32LowLevelInputSource::~Win32LowLevelInputSource() = default;

// The window is kept as a plain pointer and not owned, so it must outlive its use here. Touch
// support is read once; HandleTouch goes by that stored answer.
bool Win32LowLevelInputSource::Initialize(const std::weak_ptr<Win32LowLevelInputSource>& self,
                                          Os::IPlatformInput* window)
{
    if (window == nullptr)
        return false;
    m_self = self;
    m_window = window;
    m_touch = window->HasTouchInput();
    m_capabilities = CapabilityPointer | (m_touch ? CapabilityTouch : 0u);
    m_pointerInside = false;
    m_clientWidth = 0;
    m_clientHeight = 0;
    return true;
}

std::shared_ptr<Win32LowLevelInputSource> CreateWin32LowLevelInputSource(Os::IPlatformInput* window)
{
    // The source needs a weak pointer to itself, which exists only once make_shared has returned;
    // hence the separate Initialize. A null window makes it fail, and the new source is dropped.
    auto source = std::make_shared<Win32LowLevelInputSource>();
    if (!source->Initialize(source, window))
        return nullptr;
    return source;
}

void Win32LowLevelInputSource::SetSink(const std::shared_ptr<ILowLevelInput>& sink)
{
    m_sink = sink;
}

void Win32LowLevelInputSource::UpdateMouseInside()
{
    // A captured mouse counts as inside, so a drag beyond the window's edge brings no leave until
    // the capture ends.
    const bool inside = IsCursorOverWindow() || (m_window != nullptr && m_window->HasMouseCapture());
    // Only a change is reported. Without a sink the stored state stays as it is, so a change is
    // still reported once a sink is there.
    if (!m_sink || inside == m_pointerInside)
        return;
    if (inside)
        m_sink->OnMouseEnter();
    else
        m_sink->OnMouseLeave();
    m_pointerInside = inside;
}

void Win32LowLevelInputSource::SetCursorPosition(const vec2& position)
{
    // A coordinate that is not a number names no place: the pointer stays.
    if (m_window != nullptr && !std::isnan(position.x) && !std::isnan(position.y))
        m_window->SetCursorPosition(Coordinate(position.x, 0), Coordinate(position.y, 0));
}

vec2 Win32LowLevelInputSource::GetCursorPosition()
{
    int x = 0;
    int y = 0;
    if (m_window == nullptr || !m_window->GetCursorPosition(x, y))
        return vec2();
    return vec2(float(x), float(y));
}

bool Win32LowLevelInputSource::IsPointInside(const vec2& position)
{
    int width = 0;
    int height = 0;
    if (m_window == nullptr || !m_window->GetClientSize(width, height))
        return false;
    // Not a number becomes -1 and so counts as outside. The right and bottom edges are exclusive:
    // a width of 800 accepts 0 to 799.
    const int x = Coordinate(position.x, -1);
    const int y = Coordinate(position.y, -1);
    return x >= 0 && y >= 0 && x < width && y < height;
}

bool Win32LowLevelInputSource::IsCursorOverWindow()
{
    return m_window != nullptr && m_window->IsCursorOverClientArea();
}

vec2 Win32LowLevelInputSource::GetClientSize()
{
    // A size given through SetClientSize wins over the window's own; a zero in either dimension
    // goes back to asking the window.
    if (m_clientWidth != 0 && m_clientHeight != 0)
        return vec2(float(m_clientWidth), float(m_clientHeight));
    int width = 0;
    int height = 0;
    // The fallback is not zero, so a caller dividing by the size still gets finite results.
    if (m_window == nullptr || !m_window->GetClientSize(width, height))
        return vec2(100.0f, 100.0f);
    return vec2(float(width), float(height));
}

void Win32LowLevelInputSource::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
}

void Win32LowLevelInputSource::NotifyFocusGained()
{
    if (m_sink)
        m_sink->OnFocusGained();
}

void Win32LowLevelInputSource::NotifyFocusLost()
{
    if (m_sink)
        m_sink->OnFocusLost();
}

void Win32LowLevelInputSource::CaptureMouse()
{
    if (m_window != nullptr)
        m_window->CaptureMouse();
}

void Win32LowLevelInputSource::ReleaseMouse()
{
    if (m_window != nullptr && m_window->HasMouseCapture())
        m_window->ReleaseMouse();
}

// Translates the platform's bits (the Os:: names) to the engine's (the plain names): Shift with
// Control gives 2 | 4 = 6.
int32_t Win32LowLevelInputSource::GetModifierFlags() const
{
    if (m_window == nullptr)
        return 0;
    const uint32_t state = m_window->GetModifierState();
    int32_t bits = 0;
    if (state & Os::ModifierShift)
        bits |= ModifierShift;
    if (state & Os::ModifierControl)
        bits |= ModifierControl;
    if (state & Os::ModifierAlt)
        bits |= ModifierAlt;
    return bits;
}

int32_t Win32LowLevelInputSource::TranslateVirtualKey(uint32_t virtualKey)
{
    // The size test comes first, as it guards the table access beside it.
    if (virtualKey >= kKeyTable.size() || kKeyTable[virtualKey] < 0)
        return kNoKey;
    return kKeyTable[virtualKey];
}

bool Win32LowLevelInputSource::HandleMessage(const Os::Message& message)
{
    switch (message.id)
    {
    case MsgKeyDown:
    case MsgSysKeyDown:
        // Repeated down messages of a held key are not filtered: each one reaches the sink. Key
        // messages return false even though they were reported, unlike characters.
        HandleKey(uint32_t(message.wParam), true);
        return false;
    case MsgKeyUp:
    case MsgSysKeyUp:
        HandleKey(uint32_t(message.wParam), false);
        return false;
    case MsgChar:
        if (m_sink)
            m_sink->OnChar(int32_t(message.wParam));
        return true;
    case MsgUniChar:
        // The no-character value is a sender's query whether the window takes this message; it is
        // answered with true and not passed on as typed text.
        if (message.wParam != kUnicodeNoChar && m_sink)
            m_sink->OnChar(int32_t(message.wParam));
        return true;
    case MsgTouch:
        return HandleTouch(message);
    default:
        if (IsMouseMessage(message.id))
            return HandleMouse(message);
        return false;
    }
}

void Win32LowLevelInputSource::HandleKey(uint32_t virtualKey, bool down)
{
    if (!m_sink)
        return;
    if (IsModifierKey(virtualKey))
    {
        // Whichever modifier changed, the sink hears the true state of all three.
        const int32_t modifiers = GetModifierFlags();
        // The virtual key and its direction play no part here. With only Control held, the sink
        // gets up for 14, down for 13 and up for 12; when one of two held Shift keys is let go,
        // Shift is still reported as down. The sink must therefore accept repeated reports of an
        // unchanged state.
        const auto report = [&](int32_t code, bool held)
        {
            if (held)
                m_sink->OnKeyDown(code, modifiers);
            else
                m_sink->OnKeyUp(code, modifiers);
        };
        report(TranslateVirtualKey(Vk::Shift), (modifiers & ModifierShift) != 0);
        report(TranslateVirtualKey(Vk::Control), (modifiers & ModifierControl) != 0);
        report(TranslateVirtualKey(Vk::Menu), (modifiers & ModifierAlt) != 0);
        return;
    }
    const int32_t code = TranslateVirtualKey(virtualKey);
    if (code == kNoKey)
        return;
    if (down)
        m_sink->OnKeyDown(code, GetModifierFlags());
    else
        m_sink->OnKeyUp(code, GetModifierFlags());
}

// Mouse messages that the window system makes up from touches never get here:
// the translator leaves them out, and touches come as touch records.
bool Win32LowLevelInputSource::HandleMouse(const Os::Message& message)
{
    // Client coordinates for moves and buttons. A wheel message carries screen coordinates
    // instead, so its branch leaves this value unused.
    const vec2 position = PointOf(message.lParam);
    const int32_t modifiers = GetModifierFlags();
    int32_t button = -1;
    bool down = false;
    switch (message.id)
    {
    case MsgMouseMove:
        if (m_sink)
            m_sink->OnMouseMove(position, modifiers);
        return true;
    case MsgLButtonDown:
        button = 0, down = true;
        break;
    case MsgRButtonDown:
        button = 1, down = true;
        break;
    case MsgMButtonDown:
        button = 2, down = true;
        break;
    case MsgLButtonUp:
        button = 0;
        break;
    case MsgRButtonUp:
        button = 1;
        break;
    case MsgMButtonUp:
        button = 2;
        break;
    case MsgMouseWheel:
    {
        // Divided as floats, so that fine wheels keep their fractions: half a notch gives 36, two
        // notches backwards give -144.
        const float notches = float(WheelParamDelta(message.wParam)) / float(kWheelDelta);
        const float amount = notches * 72.0f;
        if (m_sink)
            m_sink->OnMouseWheel(amount, modifiers);
        return true;
    }
    default:
        return false; // double clicks
    }
    if (down)
    {
        // Captured before the report, so that the release reaches this window even when the
        // pointer has left it by then.
        CaptureMouse();
        if (m_sink)
            m_sink->OnMouseDown(position, button, modifiers);
    }
    else
    {
        if (m_sink)
            m_sink->OnMouseUp(position, button, modifiers);
        // Once the capture is gone, the next UpdateMouseInside reports a leave if the pointer is
        // outside.
        ReleaseMouse();
    }
    return true;
}

bool Win32LowLevelInputSource::HandleTouch(const Os::Message& message)
{
    if (!m_touch)
        return false;
    int originX = 0;
    int originY = 0;
    if (m_window == nullptr || !m_window->GetClientOrigin(originX, originY))
        return true; // the point cannot be placed: nothing is reported
    const uint32_t flags = TouchParamFlags(message.wParam);
    const int32_t id = int32_t(TouchParamId(message.wParam));
    // Touch points come in hundredths of a pixel on the screen, while the sink expects client
    // pixels: 51250 with the client origin at 200 gives 512.5 - 200 = 312.5. The fraction is kept.
    const vec2 position(float(TouchPointX(message.lParam)) / 100.0f - float(originX),
                        float(TouchPointY(message.lParam)) / 100.0f - float(originY));
    const bool primary = (flags & TouchPrimary) != 0;
    if (!m_sink)
        return true;
    // At most one call per message, with down tested first and move last. A record with none of
    // the three flags reports nothing but still counts as handled.
    if (flags & TouchDown)
        m_sink->OnTouchDown(id, position, primary);
    else if (flags & TouchUp)
        m_sink->OnTouchUp(id, position, primary);
    else if (flags & TouchMove)
        m_sink->OnTouchMove(id, position, primary);
    return true;
}
} // namespace Tarvo
