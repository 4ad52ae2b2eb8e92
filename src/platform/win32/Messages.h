#pragma once
// Window message records: what the window procedure and the input source see
// of the window system. A record is a message id, two parameters and a time;
// the ids, sub-codes and virtual-key numbers below are this engine's own
// constants (their numbering follows the familiar desktop scheme, so that the
// mouse messages form one range). One translator makes records from SDL
// events; tests write them by hand.
#include <cstdint>

namespace Tarvo::Os
{
// Message ids.
enum MessageId : uint32_t
{
    MsgNull = 0x0000,
    MsgCreate = 0x0001,      // the window exists; no parameters
    MsgDestroy = 0x0002,     // the window is gone; no parameters
    MsgSize = 0x0005,        // wParam: a SizeKind; lParam: MakePointParam(client width, client height)
    MsgPaint = 0x000F,       // the window needs its picture again
    MsgClose = 0x0010,       // the user (or the game) asks the window to close
    MsgQuit = 0x0012,        // ends the message loop; wParam: the exit code
    MsgActivateApp = 0x001C, // wParam: 1 the application became active, 0 inactive
    MsgNcActivate = 0x0086,  // wParam: non-zero when the frame is drawn active
    MsgKeyDown = 0x0100,     // wParam: virtual key; lParam: key data (MakeKeyParam)
    MsgKeyUp = 0x0101,
    MsgChar = 0x0102,       // wParam: a character code point
    MsgDeadChar = 0x0103,   // a dead key; nothing is typed yet
    MsgSysKeyDown = 0x0104, // a key with Alt held, or Alt itself
    MsgSysKeyUp = 0x0105,
    MsgUniChar = 0x0109,    // wParam: a code point, or kUnicodeNoChar
    MsgSysCommand = 0x0112, // wParam: a SysCommand (low four bits are free)
    MsgMouseMove = 0x0200,  // lParam: MakePointParam(client x, client y); wParam: MouseKeyState bits
    MsgLButtonDown = 0x0201,
    MsgLButtonUp = 0x0202,
    MsgLButtonDblClk = 0x0203,
    MsgRButtonDown = 0x0204,
    MsgRButtonUp = 0x0205,
    MsgRButtonDblClk = 0x0206,
    MsgMButtonDown = 0x0207,
    MsgMButtonUp = 0x0208,
    MsgMButtonDblClk = 0x0209,
    MsgMouseWheel = 0x020A,  // wParam: MakeWheelParam(delta); lParam: pointer position
    MsgXButtonDown = 0x020B, // wParam: the extra button (1 or 2) in bits 16-31; lParam: pointer position
    MsgXButtonUp = 0x020C,
    MsgPowerBroadcast = 0x0218, // wParam: a PowerEvent
    MsgEnterSizeMove = 0x0231,  // the user starts dragging or sizing the window
    MsgExitSizeMove = 0x0232,
    MsgTouch = 0x0240, // one touch point: wParam MakeTouchFlagsParam, lParam MakeTouchPointParam
    MsgUser = 0x0400,  // first id free for the application's own messages
};

constexpr bool IsMouseMessage(uint32_t id)
{
    return id >= MsgMouseMove && id <= MsgMouseWheel;
}

// One message.
struct Message
{
    uint32_t id = MsgNull;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint32_t time = 0; // milliseconds of the event clock when it happened
};

// ---- Sub-codes
enum SizeKind : uint32_t
{
    SizeRestored = 0,
    SizeMinimized = 1,
    SizeMaximized = 2,
    SizeMaxShow = 3,
    SizeMaxHide = 4,
};

enum SysCommand : uint32_t
{
    ScSize = 0xF000,
    ScMove = 0xF010,
    ScMinimize = 0xF020,
    ScMaximize = 0xF030,
    ScClose = 0xF060,
    ScKeyMenu = 0xF100,
    ScRestore = 0xF120,
};

enum PowerEvent : uint32_t
{
    PowerQuerySuspend = 0,
    PowerSuspend = 4,
    PowerResumeSuspend = 7,
};

// Button and key state carried by mouse messages.
enum MouseKeyState : uint32_t
{
    MouseKeyLButton = 0x01,
    MouseKeyRButton = 0x02,
    MouseKeyShift = 0x04,
    MouseKeyControl = 0x08,
    MouseKeyMButton = 0x10,
};

// Touch point flags (low 16 bits of a touch record's wParam).
enum TouchFlags : uint32_t
{
    TouchMove = 0x01,
    TouchDown = 0x02,
    TouchUp = 0x04,
    TouchPrimary = 0x10,
};

constexpr uint32_t kUnicodeNoChar = 0xFFFF;

// ---- Parameter packing
// Two signed 16-bit values: x in the low, y in the high 16 bits.
constexpr int64_t MakePointParam(int x, int y)
{
    return int64_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}
constexpr int PointParamX(int64_t param)
{
    return int16_t(uint16_t(uint64_t(param) & 0xFFFF));
}
constexpr int PointParamY(int64_t param)
{
    return int16_t(uint16_t((uint64_t(param) >> 16) & 0xFFFF));
}

// Key data of key messages.
constexpr int64_t kKeyAltDown = int64_t(1) << 29;      // Alt was held
constexpr int64_t kKeyWasDown = int64_t(1) << 30;      // the key was down before (repeats and releases)
constexpr int64_t kKeyTransitionUp = int64_t(1) << 31; // the key is being released
constexpr int64_t MakeKeyParam(bool altDown, bool wasDown, bool releasing)
{
    return 1 | (altDown ? kKeyAltDown : 0) | (wasDown ? kKeyWasDown : 0) | (releasing ? kKeyTransitionUp : 0);
}
constexpr bool IsAltDown(int64_t keyParam)
{
    return (keyParam & kKeyAltDown) != 0;
}

// Wheel distance: signed 16 bits above the mouse key state; 120 is one notch.
constexpr int kWheelDelta = 120;
constexpr uint64_t MakeWheelParam(int delta, uint32_t keyState = 0)
{
    return uint64_t((uint32_t(uint16_t(delta)) << 16) | (keyState & 0xFFFF));
}
constexpr int WheelParamDelta(uint64_t param)
{
    return int16_t(uint16_t((param >> 16) & 0xFFFF));
}

// Touch point: flags in the low 16 bits and the touch id in the high 32 bits of
// wParam; the position in hundredths of a screen pixel, x in the low and y in
// the high 32 bits of lParam.
constexpr uint64_t MakeTouchFlagsParam(uint32_t flags, uint32_t touchId)
{
    return (uint64_t(touchId) << 32) | (flags & 0xFFFF);
}
constexpr uint32_t TouchParamFlags(uint64_t param)
{
    return uint32_t(param & 0xFFFF);
}
constexpr uint32_t TouchParamId(uint64_t param)
{
    return uint32_t(param >> 32);
}
constexpr int64_t MakeTouchPointParam(int32_t xHundredths, int32_t yHundredths)
{
    return int64_t(uint64_t(uint32_t(xHundredths)) | (uint64_t(uint32_t(yHundredths)) << 32));
}
constexpr int32_t TouchPointX(int64_t param)
{
    return int32_t(uint32_t(uint64_t(param) & 0xFFFFFFFFu));
}
constexpr int32_t TouchPointY(int64_t param)
{
    return int32_t(uint32_t(uint64_t(param) >> 32));
}

// ---- Virtual keys (wParam of key messages)
namespace Vk
{
enum : uint32_t
{
    LButton = 0x01,
    RButton = 0x02,
    Cancel = 0x03,
    MButton = 0x04,
    XButton1 = 0x05,
    XButton2 = 0x06,
    Back = 0x08,
    Tab = 0x09,
    Clear = 0x0C,
    Return = 0x0D,
    Shift = 0x10,
    Control = 0x11,
    Menu = 0x12, // Alt
    Pause = 0x13,
    Capital = 0x14,
    Escape = 0x1B,
    Space = 0x20,
    Prior = 0x21, // page up
    Next = 0x22,  // page down
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Select = 0x29,
    Print = 0x2A,
    Execute = 0x2B,
    Snapshot = 0x2C, // print screen
    Insert = 0x2D,
    Delete = 0x2E,
    Help = 0x2F,
    Key0 = 0x30, // digits 0x30..0x39
    Key9 = 0x39,
    KeyA = 0x41, // letters 0x41..0x5A
    KeyS = 0x53,
    KeyZ = 0x5A,
    LWin = 0x5B,
    RWin = 0x5C,
    Apps = 0x5D,
    Sleep = 0x5F,
    Numpad0 = 0x60, // 0x60..0x69
    Numpad9 = 0x69,
    Multiply = 0x6A,
    Add = 0x6B,
    Separator = 0x6C,
    Subtract = 0x6D,
    Decimal = 0x6E,
    Divide = 0x6F,
    F1 = 0x70, // 0x70..0x87
    F4 = 0x73,
    F12 = 0x7B,
    F13 = 0x7C,
    F24 = 0x87,
    NumLock = 0x90,
    Scroll = 0x91,
    LShift = 0xA0,
    RShift = 0xA1,
    LControl = 0xA2,
    RControl = 0xA3,
    LMenu = 0xA4,
    RMenu = 0xA5,
    VolumeMute = 0xAD,
    VolumeDown = 0xAE,
    VolumeUp = 0xAF,
    MediaNextTrack = 0xB0,
    MediaPrevTrack = 0xB1,
    MediaStop = 0xB2,
    MediaPlayPause = 0xB3,
    Oem1 = 0xBA, // ";:" on a US layout
    OemPlus = 0xBB,
    OemComma = 0xBC,
    OemMinus = 0xBD,
    OemPeriod = 0xBE,
    Oem2 = 0xBF, // "/?"
    Oem3 = 0xC0, // "`~", the key left of 1
    Oem4 = 0xDB, // "[{"
    Oem5 = 0xDC, // "\|"
    Oem6 = 0xDD, // "]}"
    Oem7 = 0xDE, // "'\""
    Oem102 = 0xE2,
};
} // namespace Vk

// The queue a message loop takes its records from.
class IMessageSource
{
public:
    virtual ~IMessageSource() = default;
    // Takes the next record without waiting. False when there is none.
    virtual bool PeekMessage(Message& out) = 0;
    // Takes the next record, waiting for one as long as it takes. False only
    // when waiting failed (out is then untouched).
    virtual bool WaitMessage(Message& out) = 0;
};
} // namespace Tarvo::Os
