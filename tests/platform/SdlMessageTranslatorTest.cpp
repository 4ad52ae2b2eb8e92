/*
 * Checks how single SDL events turn into the program's own message records, and how the packed
 * wParam and lParam values come apart again. Small builders make a zeroed SDL event, a Translate
 * helper hands it to a translator and returns the messages it produced, and the tests compare ids
 * and unpacked parameters. Nothing passes through SDL's event queue, so the results don't depend
 * on what the driver reports. Most cases use a fresh translator for each event; the finger test
 * keeps one, because which finger is primary is remembered between events, and it needs a real
 * window for the positions.
 */
#include "platform/win32/SdlMessageTranslator.h"
#include "platform/win32/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Tarvo::Os
{
namespace
{
// The modifiers are the state SDL reports with the event, separate from the key itself, so a
// release of Alt can be built with no modifier held. The fixed timestamp lets a test see that it
// arrives as the message's time.
SDL_Event KeyEvent(bool down, SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event event;
    // SDL_Event is a union on the stack; without clearing it, fields the test doesn't set would
    // hold leftover bytes.
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = 1234;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event WindowEvent(Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event TextEvent(const char* text)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array, so the zero left by SDL_zero still ends the
    // string when the text is too long.
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

// Takes the translator from the caller so that state carries over from one event to the next. The
// vector is new on each call, so a result holds this event's messages alone.
std::vector<Message> Translate(const SDL_Event& event, SdlMessageTranslator& translator)
{
    std::vector<Message> out;
    translator.Translate(event, out);
    return out;
}

// For events that need no history and no window: the translator made here has neither.
std::vector<Message> Translate(const SDL_Event& event)
{
    SdlMessageTranslator translator;
    return Translate(event, translator);
}
} // namespace

TEST(MessageParams, PointsKeepTheirSign)
{
    // -32768 is the lowest signed 16-bit value, so both halves must be sign-extended when read
    // back.
    const int64_t point = MakePointParam(-5, -32768);
    EXPECT_EQ(PointParamX(point), -5);
    EXPECT_EQ(PointParamY(point), -32768);
    EXPECT_EQ(WheelParamDelta(MakeWheelParam(-240, MouseKeyShift)), -240);
    // Touch coordinates need more than 16 bits: 3000000 would not survive the packing used for
    // mouse points.
    const int64_t touch = MakeTouchPointParam(-100, 3000000);
    EXPECT_EQ(TouchPointX(touch), -100);
    EXPECT_EQ(TouchPointY(touch), 3000000);
    // An id with its top bit set shows that flags and id share the parameter without spilling into
    // each other.
    const uint64_t flags = MakeTouchFlagsParam(TouchDown | TouchPrimary, 0xFFFFFFF0u);
    EXPECT_EQ(TouchParamFlags(flags), uint32_t(TouchDown | TouchPrimary));
    EXPECT_EQ(TouchParamId(flags), 0xFFFFFFF0u);
}

TEST(SdlMessageTranslator, VirtualKeys)
{
    // The table takes the ends of each run of keys. SDL's codes are not contiguous everywhere: F13
    // doesn't follow F12, and keypad 0 comes after keypad 9, so one offset for the whole run would
    // fail here. Left and right modifiers share one virtual key, and a key without a counterpart
    // gives 0.
    const struct
    {
        SDL_Keycode key;
        uint32_t virtualKey;
    } cases[] = {
        {SDLK_a, Vk::KeyA},         {SDLK_z, Vk::KeyZ},          {SDLK_0, Vk::Key0},
        {SDLK_9, Vk::Key9},         {SDLK_F1, Vk::F1},           {SDLK_F12, Vk::F12},
        {SDLK_F13, Vk::F13},        {SDLK_F24, Vk::F24},         {SDLK_KP_0, Vk::Numpad0},
        {SDLK_KP_9, Vk::Numpad9},   {SDLK_KP_ENTER, Vk::Return}, {SDLK_RSHIFT, Vk::Shift},
        {SDLK_LCTRL, Vk::Control},  {SDLK_RALT, Vk::Menu},       {SDLK_PRINTSCREEN, Vk::Snapshot},
        {SDLK_BACKQUOTE, Vk::Oem3}, {SDLK_COMMA, Vk::OemComma},  {SDLK_KP_DIVIDE, Vk::Divide},
        {SDLK_PAGEUP, Vk::Prior},   {SDLK_LGUI, Vk::LWin},       {SDLK_UNKNOWN, 0},
        {SDLK_BRIGHTNESSUP, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlMessageTranslator::VirtualKeyFromSdl(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
}

TEST(SdlMessageTranslator, KeysBecomeKeyMessagesAndSystemKeysWithAlt)
{
    auto out = Translate(KeyEvent(true, SDLK_s));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgKeyDown));
    EXPECT_EQ(out[0].wParam, uint64_t(Vk::KeyS));
    EXPECT_FALSE(IsAltDown(out[0].lParam));
    EXPECT_EQ(out[0].lParam & kKeyWasDown, 0);
    EXPECT_EQ(out[0].time, 1234u);

    out = Translate(KeyEvent(true, SDLK_s, KMOD_LALT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgSysKeyDown));
    EXPECT_TRUE(IsAltDown(out[0].lParam));

    // With Alt held, a release is a system message too, and the transition bit marks it as a
    // release.
    out = Translate(KeyEvent(false, SDLK_F4, KMOD_RALT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgSysKeyUp));
    EXPECT_NE(out[0].lParam & kKeyTransitionUp, 0);

    // Alt itself is a system key, also on its release (when Alt is no longer held).
    out = Translate(KeyEvent(false, SDLK_LALT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgSysKeyUp));
    EXPECT_EQ(out[0].wParam, uint64_t(Vk::Menu));

    out = Translate(KeyEvent(true, SDLK_x, KMOD_NONE, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].lParam & kKeyWasDown, 0) << "a repeat was down before";

    // A key whose virtual key is 0 gives no message at all, rather than one with an empty code.
    EXPECT_TRUE(Translate(KeyEvent(true, SDLK_BRIGHTNESSUP)).empty());
}

TEST(SdlMessageTranslator, EditingKeysAlsoTypeTheirControlCharacter)
{
    // SDL sends no text input for these control characters, so the key press has to supply the
    // character, after its key message.
    const struct
    {
        SDL_Keycode key;
        uint64_t character;
    } cases[] = {{SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_RETURN, 13}, {SDLK_ESCAPE, 27}};
    for (const auto& c : cases)
    {
        auto out = Translate(KeyEvent(true, c.key));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].id, uint32_t(MsgKeyDown));
        EXPECT_EQ(out[1].id, uint32_t(MsgChar));
        EXPECT_EQ(out[1].wParam, c.character);
        EXPECT_EQ(Translate(KeyEvent(false, c.key)).size(), 1u) << "a release types nothing";
        EXPECT_EQ(Translate(KeyEvent(true, c.key, KMOD_LALT)).size(), 1u) << "Alt+key types nothing";
    }
}

TEST(SdlMessageTranslator, TextInputGivesOneCharPerCodePoint)
{
    // "aé€😀" then a stray continuation byte, a cut sequence and an overlong form.
    auto out = Translate(TextEvent("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xC0\xAF"
                                   "b\xE2\x82"));
    // C3 A9 gives 0xE9, E2 82 AC gives 0x20AC and the four-byte form gives 0x1F600. Malformed
    // bytes vanish without a replacement character, and decoding picks up again at the 'b' behind
    // them.
    std::vector<uint64_t> characters;
    for (const Message& m : out)
    {
        EXPECT_EQ(m.id, uint32_t(MsgChar));
        characters.push_back(m.wParam);
    }
    EXPECT_EQ(characters, (std::vector<uint64_t>{'a', 0xE9, 0x20AC, 0x1F600, 'b'}));
}

TEST(SdlMessageTranslator, WindowEvents)
{
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE)).at(0).id, uint32_t(MsgClose));
    // A quit concerns the whole application and has no window event kind, yet it must ask for the
    // same close as the window's own button.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    EXPECT_EQ(Translate(quit).at(0).id, uint32_t(MsgClose));
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_EXPOSED)).at(0).id, uint32_t(MsgPaint));

    auto out = Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgActivateApp));
    EXPECT_EQ(out[0].wParam, 1u);
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)).at(0).wParam, 0u);

    // A size message carries the kind of change in wParam; the new size is in lParam, width as x
    // and height as y.
    out = Translate(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgSize));
    EXPECT_EQ(out[0].wParam, uint64_t(SizeMinimized));

    out = Translate(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wParam, uint64_t(SizeRestored));
    EXPECT_EQ(PointParamX(out[0].lParam), 1024);
    EXPECT_EQ(PointParamY(out[0].lParam), 768);
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_MAXIMIZED)).at(0).wParam, uint64_t(SizeMaximized));

    EXPECT_TRUE(Translate(WindowEvent(SDL_WINDOWEVENT_MOVED, 5, 5)).empty());
}

TEST(SdlMessageTranslator, MouseEventsAndTouchMadeMouseEventsLeftOut)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    // A negative position must come through with its sign.
    event.button.x = -3;
    event.button.y = 40;
    auto out = Translate(event);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgRButtonDown));
    EXPECT_EQ(PointParamX(out[0].lParam), -3);
    EXPECT_EQ(PointParamY(out[0].lParam), 40);

    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_X2;
    out = Translate(event);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgXButtonUp));
    // The high word numbers the extra buttons from 1, so SDL's X2 arrives as 2.
    EXPECT_EQ((out[0].wParam >> 16) & 0xFFFF, 2u);

    // SDL also makes mouse events out of touches. Fingers have messages of their own, so letting
    // these through would report one touch twice.
    event.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(Translate(event).empty());

    // The motion fields share memory with the button fields; clearing removes the touch id set
    // just above, which could otherwise suppress this event.
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 7;
    event.motion.y = 9;
    event.motion.state = SDL_BUTTON_LMASK;
    out = Translate(event);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgMouseMove));
    EXPECT_EQ(out[0].wParam & MouseKeyLButton, uint64_t(MouseKeyLButton));
    event.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(Translate(event).empty());
}

TEST(SdlMessageTranslator, WheelNotchesAre120)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    // The precise value counts when it is not zero, so half a notch gives 60; otherwise the whole
    // notches do, so 3 gives 360. A flipped direction turns the sign, and 1000 notches, 120000,
    // stop at 32767, the most a signed 16-bit delta holds.
    const struct
    {
        int y;
        float preciseY;
        Uint32 direction;
        int delta;
    } cases[] = {
        {1, 1.0f, SDL_MOUSEWHEEL_NORMAL, 120},   {-2, -2.0f, SDL_MOUSEWHEEL_NORMAL, -240},
        {1, 1.0f, SDL_MOUSEWHEEL_FLIPPED, -120}, {0, 0.5f, SDL_MOUSEWHEEL_NORMAL, 60},
        {3, 0.0f, SDL_MOUSEWHEEL_NORMAL, 360},   {1000, 1000.0f, SDL_MOUSEWHEEL_NORMAL, 32767},
    };
    for (const auto& c : cases)
    {
        event.wheel.y = c.y;
        event.wheel.preciseY = c.preciseY;
        event.wheel.direction = c.direction;
        auto out = Translate(event);
        ASSERT_EQ(out.size(), 1u) << c.y;
        EXPECT_EQ(out[0].id, uint32_t(MsgMouseWheel));
        EXPECT_EQ(WheelParamDelta(out[0].wParam), c.delta) << c.y << " " << c.preciseY;
    }
    event.wheel.y = 0;
    event.wheel.preciseY = 0.0f;
    EXPECT_TRUE(Translate(event).empty()) << "a sideways scroll is no wheel turn";
}

// Fingers are placed on the screen through the window they touch.
TEST(SdlMessageTranslator, FingersBecomeTouchRecordsOnTheScreen)
{
    Window window;
    std::string error;
    ASSERT_TRUE(window.Create("touch", 400, 200, &error)) << error;
    SDL_SetWindowPosition(static_cast<SDL_Window*>(window.GetHandle()), 100, 50);
    // The position is read back because the window system may not place the window exactly where
    // it was asked to.
    int x = 0, y = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window.GetHandle()), &x, &y);

    SdlMessageTranslator translator(window.GetHandle());
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_FINGERDOWN;
    event.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.5 of 400 is 200 pixels across, 0.25
    // of 200 is 50 down.
    event.tfinger.x = 0.5f;
    event.tfinger.y = 0.25f;
    auto out = Translate(event, translator);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, uint32_t(MsgTouch));
    EXPECT_EQ(TouchParamFlags(out[0].wParam), uint32_t(TouchDown | TouchPrimary));
    EXPECT_EQ(TouchParamId(out[0].wParam), 7u);
    // Touch points are in hundredths of a pixel. With the window at 100,50 the record holds 30000
    // and 10000.
    EXPECT_EQ(TouchPointX(out[0].lParam), (x + 200) * 100);
    EXPECT_EQ(TouchPointY(out[0].lParam), (y + 50) * 100);

    // A second finger is not primary; the first stays primary until it lifts.
    event.tfinger.fingerId = 8;
    EXPECT_EQ(TouchParamFlags(Translate(event, translator).at(0).wParam), uint32_t(TouchDown));
    event.type = SDL_FINGERMOTION;
    event.tfinger.fingerId = 7;
    EXPECT_EQ(TouchParamFlags(Translate(event, translator).at(0).wParam), uint32_t(TouchMove | TouchPrimary));
    event.type = SDL_FINGERUP;
    EXPECT_EQ(TouchParamFlags(Translate(event, translator).at(0).wParam), uint32_t(TouchUp | TouchPrimary));
    event.type = SDL_FINGERUP;
    // Finger 7 has gone, but finger 8 does not inherit its role: it lifts as an ordinary finger.
    event.tfinger.fingerId = 8;
    EXPECT_EQ(TouchParamFlags(Translate(event, translator).at(0).wParam), uint32_t(TouchUp));
    // With every finger lifted, the next one down is primary.
    event.type = SDL_FINGERDOWN;
    event.tfinger.fingerId = 9;
    EXPECT_EQ(TouchParamFlags(Translate(event, translator).at(0).wParam), uint32_t(TouchDown | TouchPrimary));

    // Without a window there is nothing to scale or place the fractions by, so the same finger
    // event gives no message.
    SdlMessageTranslator windowless;
    EXPECT_TRUE(Translate(event, windowless).empty());
}
} // namespace Tarvo::Os
