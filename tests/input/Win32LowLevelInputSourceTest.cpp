/*
 * Sends hand-made window messages to a Win32 input source and checks three results: the lines the
 * sink recorded, the calls made on the fake window, and whether the message was consumed.
 * Modifiers, mouse capture and cursor state come from the fake window, so a test sets those fields
 * before it sends a message or polls. Positions, sizes and the pointer's entering and leaving are
 * checked by calling the source directly.
 */
#include "input/Win32LowLevelInputSource.h"

#include "app/FakeWindow.h"
#include "input/RecordingSink.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Os::MakePointParam;
using Tarvo::Test::MakeMessage;
using Strings = std::vector<std::string>;

// Connects one source to a fake window and a recording sink. The fixture keeps its own pointer to
// the sink, so its lines can still be read after the source's sink is set to null.
class InputSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_source = CreateWin32LowLevelInputSource(&m_window);
        ASSERT_TRUE(m_source);
        m_source->SetSink(m_sink);
    }
    // Returns what HandleMessage returns: true when the message was consumed, false when it is
    // left to the default handling.
    bool Send(uint32_t id, uint64_t wParam = 0, int64_t lParam = 0)
    {
        return m_source->HandleMessage(MakeMessage(id, wParam, lParam));
    }

    // The source is given this window's address, so the window is declared first; members are
    // destroyed in reverse order, and it outlives m_source.
    Tarvo::Test::FakeWindow m_window;
    std::shared_ptr<Tarvo::Test::RecordingSink> m_sink = std::make_shared<Tarvo::Test::RecordingSink>();
    std::shared_ptr<Win32LowLevelInputSource> m_source;
};
} // namespace

// Left and right variants of a modifier share a code. Runs are checked at their ends: A to Z are
// 36 to 61, the digits 62 to 71, the number pad 72 to 81, and F1 to F24 are 82 to 105. Keys
// without a code give 136, and so must values above 255, which lie outside the range of virtual
// keys.
TEST(InputSourceKeys, VirtualKeyTable)
{
    const struct
    {
        uint32_t virtualKey;
        int32_t code;
    } cases[] = {
        {Os::Vk::LButton, 1},
        {Os::Vk::RButton, 2},
        {Os::Vk::MButton, 3},
        {Os::Vk::Right, 4},
        {Os::Vk::Left, 5},
        {Os::Vk::Up, 6},
        {Os::Vk::Down, 7},
        {Os::Vk::LWin, 8},
        {Os::Vk::RWin, 8},
        {Os::Vk::Back, 10},
        {Os::Vk::Delete, 11},
        {Os::Vk::Menu, 12},
        {Os::Vk::RMenu, 12},
        {Os::Vk::LControl, 13},
        {Os::Vk::Shift, 14},
        {Os::Vk::RShift, 14},
        {Os::Vk::Snapshot, 17},
        {Os::Vk::Space, 18},
        {Os::Vk::Return, 19},
        {Os::Vk::Tab, 20},
        {Os::Vk::Capital, 21},
        {Os::Vk::Insert, 22},
        {Os::Vk::Escape, 23},
        {Os::Vk::Prior, 24},
        {Os::Vk::Next, 25},
        {Os::Vk::Home, 26},
        {Os::Vk::End, 27},
        {Os::Vk::Multiply, 28},
        {Os::Vk::Separator, 30},
        {Os::Vk::Divide, 33},
        {Os::Vk::OemComma, 34},
        {Os::Vk::OemPeriod, 35},
        {Os::Vk::KeyA, 36},
        {Os::Vk::KeyZ, 61},
        {Os::Vk::Key0, 62},
        {Os::Vk::Key9, 71},
        {Os::Vk::Numpad0, 72},
        {Os::Vk::Numpad9, 81},
        {Os::Vk::F1, 82},
        {Os::Vk::F24, 105},
        {Os::Vk::Oem3, 107},
        {Os::Vk::Pause, 136},
        {Os::Vk::F24 + 1, 136},
        {Os::Vk::VolumeUp, 136},
        {0, 136},
        {255, 136},
        {256, 136},
        {0xFFFFFFFFu, 136},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win32LowLevelInputSource::TranslateVirtualKey(c.virtualKey), c.code) << c.virtualKey;
}

TEST_F(InputSourceTest, ModifierKeysReportAllThreeModifiers)
{
    // Right Shift pressed while Control is held, then released.
    m_window.modifiers = Os::ModifierShift | Os::ModifierControl;
    // One Shift message produces three lines, for Shift (14), Control (13) and Alt (12). Whether a
    // line says down or up follows from the modifiers held, not from the message: this key press
    // also reports Alt as up. The 6 is Shift (2) plus Control (4).
    EXPECT_FALSE(Send(Os::MsgKeyDown, Os::Vk::Shift));
    m_window.modifiers = Os::ModifierControl;
    // With Shift gone the modifiers are 4. Control is reported as down once more although its
    // state did not change, so a receiver has to accept repeated downs.
    EXPECT_FALSE(Send(Os::MsgKeyUp, Os::Vk::RShift));
    EXPECT_EQ(m_sink->calls, (Strings{"KeyDown 14 6", "KeyDown 13 6", "KeyUp 12 6", "KeyUp 14 4",
                                      "KeyDown 13 4", "KeyUp 12 4"}));
}

TEST_F(InputSourceTest, KeysAreReportedButNeverConsumed)
{
    m_window.modifiers = Os::ModifierShift;
    EXPECT_FALSE(Send(Os::MsgKeyDown, Os::Vk::KeyA));
    EXPECT_TRUE(Send(Os::MsgChar, 'A'));
    m_window.modifiers = Os::ModifierAlt;
    // Key messages that come with Alt arrive as system keys and are reported like ordinary ones.
    // F4 is 82 + 3 = 85, and the modifier for Alt is 1.
    EXPECT_FALSE(Send(Os::MsgSysKeyDown, Os::Vk::F4));
    EXPECT_FALSE(Send(Os::MsgSysKeyUp, Os::Vk::F4));
    // Keys without an engine code report nothing.
    EXPECT_FALSE(Send(Os::MsgKeyDown, Os::Vk::Pause));
    EXPECT_FALSE(Send(Os::MsgKeyDown, Os::Vk::VolumeMute));
    EXPECT_EQ(m_sink->calls, (Strings{"KeyDown 36 2", "Char 65", "KeyDown 85 1", "KeyUp 85 1"}));
}

TEST_F(InputSourceTest, CharactersAndUnicodeCharacters)
{
    // Windows programs send this value to ask whether the message is supported at all. It is
    // consumed as a yes, but it is no character and the sink hears nothing.
    EXPECT_TRUE(Send(Os::MsgUniChar, Os::kUnicodeNoChar));
    // A code point beyond 16 bits arrives whole, as one character: 0x1F600 is 128512.
    EXPECT_TRUE(Send(Os::MsgUniChar, 0x1F600));
    EXPECT_TRUE(Send(Os::MsgChar, 0xE9));
    // A dead key is neither consumed nor reported, as it is not yet a finished character.
    EXPECT_FALSE(Send(Os::MsgDeadChar, '^'));
    EXPECT_EQ(m_sink->calls, (Strings{"Char 128512", "Char 233"}));
}

TEST_F(InputSourceTest, ButtonsCaptureTheMouseUntilReleased)
{
    EXPECT_TRUE(Send(Os::MsgLButtonDown, 0, MakePointParam(10, 20)));
    EXPECT_TRUE(m_window.captured);
    // Released outside the window: the position may be negative.
    EXPECT_TRUE(Send(Os::MsgLButtonUp, 0, MakePointParam(-15, 700)));
    EXPECT_FALSE(m_window.captured);
    EXPECT_TRUE(Send(Os::MsgMButtonDown, 0, MakePointParam(1, 2)));
    // The capture was taken for the middle button, yet releasing the right one ends it: the
    // buttons are not tracked one by one. In the lines below, left is 0, right is 1 and middle is
    // 2.
    EXPECT_TRUE(Send(Os::MsgRButtonUp, 0, MakePointParam(1, 2)));
    EXPECT_EQ(m_sink->calls, (Strings{"MouseDown (10,20) 0 0", "MouseUp (-15,700) 0 0", "MouseDown (1,2) 2 0",
                                      "MouseUp (1,2) 1 0"}));
    EXPECT_EQ(m_window.calls, (Strings{"CaptureMouse", "ReleaseMouse", "CaptureMouse", "ReleaseMouse"}));

    // A release while another window holds the capture leaves it alone.
    m_window.calls.clear();
    EXPECT_TRUE(Send(Os::MsgRButtonUp, 0, MakePointParam(1, 2)));
    EXPECT_TRUE(m_window.calls.empty());
}

TEST_F(InputSourceTest, MovesWheelAndDoubleClicks)
{
    m_window.modifiers = Os::ModifierControl;
    EXPECT_TRUE(Send(Os::MsgMouseMove, 0, MakePointParam(300, 200)));
    // Wheel amounts are scaled by 0.6: a step of -120 becomes -72, two steps at once become -144,
    // and half a step of 60 becomes 36.
    EXPECT_TRUE(Send(Os::MsgMouseWheel, Os::MakeWheelParam(-120)));
    EXPECT_TRUE(Send(Os::MsgMouseWheel, Os::MakeWheelParam(-240)));
    EXPECT_TRUE(Send(Os::MsgMouseWheel, Os::MakeWheelParam(60)));
    // A double-click message is not consumed and adds no line to the sink.
    EXPECT_FALSE(Send(Os::MsgLButtonDblClk, 0, MakePointParam(1, 1)));
    EXPECT_EQ(m_sink->calls, (Strings{"MouseMove (300,200) 4", "Wheel -72 4", "Wheel -144 4", "Wheel 36 4"}));
}

TEST_F(InputSourceTest, WithoutASinkMessagesAreStillClassified)
{
    // The return values and the mouse capture have to be the same as with a sink; only the reports
    // fall away.
    m_source->SetSink(nullptr);
    EXPECT_FALSE(Send(Os::MsgKeyDown, Os::Vk::KeyA));
    EXPECT_TRUE(Send(Os::MsgChar, 'a'));
    EXPECT_TRUE(Send(Os::MsgLButtonDown, 0, MakePointParam(5, 5)));
    EXPECT_TRUE(m_window.captured);
    EXPECT_TRUE(Send(Os::MsgLButtonUp, 0, MakePointParam(5, 5)));
    EXPECT_FALSE(Send(Os::MsgPaint));
    EXPECT_TRUE(m_sink->calls.empty());
}

TEST_F(InputSourceTest, TouchPointsArePlacedInTheDrawingArea)
{
    // Without touch input, touch records are left to the default handling.
    EXPECT_FALSE(
        Send(Os::MsgTouch, Os::MakeTouchFlagsParam(Os::TouchDown, 1), Os::MakeTouchPointParam(100, 100)));
    EXPECT_EQ(m_source->GetCapabilities(), uint32_t(ILowLevelInputSource::CapabilityPointer));

    m_window.touch = true;
    // SetUp made its source while the window had no touch input, so a new one is made now that the
    // flag is set.
    auto source = CreateWin32LowLevelInputSource(&m_window);
    source->SetSink(m_sink);
    EXPECT_EQ(source->GetCapabilities(),
              uint32_t(ILowLevelInputSource::CapabilityPointer | ILowLevelInputSource::CapabilityTouch));
    // Touch input among others does not make the desktop window a touch device.
    EXPECT_FALSE(source->IsTouchDevice());
    m_window.originX = 100;
    m_window.originY = 50;
    const auto send = [&](uint32_t flags, uint32_t id, int32_t x, int32_t y)
    {
        return source->HandleMessage(
            MakeMessage(Os::MsgTouch, Os::MakeTouchFlagsParam(flags, id), Os::MakeTouchPointParam(x, y)));
    };
    // Touch positions come in hundredths of a pixel on the screen, and the origin of the drawing
    // area is subtracted: 50000 / 100 - 100 = 400 and 30000 / 100 - 50 = 250.
    EXPECT_TRUE(send(Os::TouchDown | Os::TouchPrimary, 3, 50000, 30000));
    EXPECT_TRUE(send(Os::TouchMove, 4, 15000, 8000));
    // When up and move are both set, up wins and a single line is reported. Fractions are kept:
    // 15050 / 100 - 100 = 50.5.
    EXPECT_TRUE(send(Os::TouchUp | Os::TouchMove, 3, 15050, 8025));
    EXPECT_TRUE(send(0, 5, 0, 0)); // no known flag: consumed, not reported
    EXPECT_EQ(m_sink->calls,
              (Strings{"TouchDown 3 (400,250) primary", "TouchMove 4 (50,30)", "TouchUp 3 (50.5,30.25)"}));
}

TEST_F(InputSourceTest, ClientSizeAndPointer)
{
    EXPECT_EQ(m_source->GetClientSize(), vec2(800, 600)) << "asks the window until told";
    m_source->SetClientSize(1024, 768);
    EXPECT_EQ(m_source->GetClientSize(), vec2(1024, 768));
    // A size with a zero side does not count as told, so the source asks the window again and gets
    // 800 x 600.
    m_source->SetClientSize(1024, 0);
    EXPECT_EQ(m_source->GetClientSize(), vec2(800, 600));
    m_window.alive = false;
    EXPECT_EQ(m_source->GetClientSize(), vec2(100, 100)) << "the fallback when the window cannot tell";
    m_window.alive = true;

    // The area includes its left and top edges but not the right and bottom ones: x = 0 is inside,
    // 799.9 still is, and 800 is not.
    EXPECT_TRUE(m_source->IsPointInside(vec2(0, 0)));
    EXPECT_TRUE(m_source->IsPointInside(vec2(799.9f, 599.5f)));
    EXPECT_FALSE(m_source->IsPointInside(vec2(800, 10)));
    EXPECT_FALSE(m_source->IsPointInside(vec2(-1, 10)));

    // Fractions are cut off, not rounded: 12.9 becomes 12.
    m_source->SetCursorPosition(vec2(12.9f, 7.2f));
    EXPECT_EQ(m_window.cursorX, 12);
    EXPECT_EQ(m_window.cursorY, 7);
    EXPECT_EQ(m_source->GetCursorPosition(), vec2(12, 7));
    EXPECT_EQ(m_source->GetDPI(), 96.0f);
    EXPECT_FALSE(m_source->ShowVirtualKeyboard());
}

// Positions past the int range, infinite or not a number are no points of the
// drawing area; the pointer is placed at the range's end, and not moved for a
// coordinate that is not a number.
TEST_F(InputSourceTest, PositionsBeyondTheIntRangeAreHandledSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting a float outside the int range, or one that is not a number, to int is undefined
    // in C++, so such values must be sorted out before any conversion. The cases spoil each axis
    // on its own, because one good coordinate must not hide a bad one.
    for (const vec2 far : {vec2(3e9f, 10), vec2(-3e9f, 10), vec2(10, 1e30f), vec2(inf, 10), vec2(nan, 10),
                           vec2(10, nan), vec2(-inf, -inf)})
        EXPECT_FALSE(m_source->IsPointInside(far)) << far.x << "," << far.y;

    m_source->SetCursorPosition(vec2(3e9f, -1e30f));
    EXPECT_EQ(m_window.cursorX, std::numeric_limits<int>::max());
    EXPECT_EQ(m_window.cursorY, std::numeric_limits<int>::min());
    // Puts the pointer at a known place first. The next two calls each carry one valid 20, and
    // neither may reach the window: a bad coordinate on one axis cancels the whole move.
    m_source->SetCursorPosition(vec2(5, 6));
    m_source->SetCursorPosition(vec2(nan, 20));
    m_source->SetCursorPosition(vec2(20, nan));
    EXPECT_EQ(m_window.cursorX, 5);
    EXPECT_EQ(m_window.cursorY, 6);
}

// Only a change between two polls is reported. The first poll finds the pointer outside, as at the
// start, and says nothing; of the two polls with the pointer over the window only the first
// reports the entry. While the mouse is captured the pointer counts as inside, so the leave comes
// only after the capture ends.
TEST_F(InputSourceTest, PointerEnteringAndLeavingIsPolled)
{
    m_source->UpdateMouseInside();
    EXPECT_TRUE(m_sink->calls.empty());
    m_window.cursorOver = true;
    m_source->UpdateMouseInside();
    m_source->UpdateMouseInside();
    m_window.cursorOver = false;
    m_window.captured = true; // dragging outside: still inside
    m_source->UpdateMouseInside();
    m_window.captured = false;
    m_source->UpdateMouseInside();
    EXPECT_EQ(m_sink->calls, (Strings{"Enter", "Leave"}));

    m_source->NotifyFocusLost();
    m_source->NotifyFocusGained();
    EXPECT_EQ(m_sink->calls, (Strings{"Enter", "Leave", "FocusLost", "FocusGained"}));

    // Without a sink the flag stays as it was: the sink given later hears the entry.
    m_source->SetSink(nullptr);
    m_window.cursorOver = true;
    m_source->UpdateMouseInside();
    m_source->SetSink(m_sink);
    m_sink->calls.clear();
    // Had the poll without a sink already marked the pointer as inside, this one would find no
    // change and the entry would be lost.
    m_source->UpdateMouseInside();
    EXPECT_EQ(m_sink->calls, (Strings{"Enter"}));
}
} // namespace Tarvo
