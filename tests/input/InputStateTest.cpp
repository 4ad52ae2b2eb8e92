// The per-frame input state: key and button flags, modifier synchronisation,
// the calls on the widgets input manager in queue order, touches with their
// velocities, and the positions transformer.
#include "input/ActiveWidgetsFilter.h"
#include "input/InputPositionsTransformer.h"
#include "input/InputState.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "input/WidgetsInput.h"
#include "input/NullWidgetsInputManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace Tarvo;
using Strings = std::vector<std::string>;

namespace
{
std::string Point(const vec2& p)
{
    return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
}

// Writes every call down.
class RecordingManager : public Tarvo::Test::NullWidgetsInputManager
{
public:
    void OnKeyDown(int32_t key, int32_t m) override { Add("key down " + std::to_string(key) + " m" + std::to_string(m)); }
    void OnKeyUp(int32_t key, int32_t m) override { Add("key up " + std::to_string(key) + " m" + std::to_string(m)); }
    void OnChar(int32_t c) override { Add("char " + std::to_string(c)); }
    void OnPointerDown(const vec2& p, int32_t b, int32_t) override { Add("down " + std::to_string(b) + " " + Point(p)); }
    void OnPointerUp(const vec2& p, int32_t b, int32_t) override { Add("up " + std::to_string(b) + " " + Point(p)); }
    void OnPointerMove(const vec2& p, int32_t) override { Add("move " + Point(p)); }
    void OnMouseWheel(const vec2& p, float amount, int32_t) override
    {
        Add("wheel " + std::to_string(int(amount)) + " at " + Point(p));
    }
    void OnIdleTick(uint32_t time) override { Add("idle " + std::to_string(time)); }
    void EndInputFrame() override { ++endedFrames; }
    bool IsKeyboardHeld() override { return keyboardHeld; }
    void OnTypedKey(int32_t key, bool down) override { Add("typed " + std::to_string(key) + (down ? " down" : " up")); }

    void Add(const std::string& call)
    {
        calls.push_back(call);
        if (onCall)
            onCall();
    }
    Strings calls;
    std::function<void()> onCall;
    bool keyboardHeld = false;
    int endedFrames = 0;
};

SInputEvent Key(bool down, int32_t key, int32_t modifiers = 0)
{
    SInputEvent e;
    e.type = down ? InputEventKeyDown : InputEventKeyUp;
    e.key = key;
    e.modifiers = modifiers;
    return e;
}

SInputEvent Pointer(int32_t type, float x, float y, int32_t button = 0, uint32_t time = 0)
{
    SInputEvent e;
    e.type = type;
    e.position = vec2(x, y);
    e.button = button;
    e.touch.time = time;
    return e;
}

SInputEvent Touch(int32_t id, float x, float y, int32_t phase, uint32_t time)
{
    SInputEvent e;
    e.type = InputEventTouch;
    e.touch.id = id;
    e.touch.position = vec2(x, y);
    e.touch.phase = phase;
    e.touch.time = time;
    return e;
}

// A platform source with a fixed pointer.
class PointerSource : public ILowLevelInputSource
{
public:
    void SetSink(const std::shared_ptr<ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return CapabilityPointer; }
    void UpdateMouseInside() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return cursor; }
    bool ShowVirtualKeyboard() override { return false; }
    void HideVirtualKeyboard() override {}
    bool IsTouchDevice() override { return false; }
    bool IsPointInside(const vec2&) override { return false; }
    bool IsCursorOverWindow() override { return over; }
    vec2 GetClientSize() override { return vec2(800, 600); }
    float GetDPI() override { return 96.0f; }

    vec2 cursor;
    bool over = false;
};

class InputStateTest : public ::testing::Test
{
protected:
    void Frame(std::vector<SInputEvent> events, uint32_t now = 5000)
    {
        std::deque<SInputEvent> queue(events.begin(), events.end());
        m_state.ProcessInputChanges(queue, m_manager, &m_transformer, now);
        EXPECT_TRUE(queue.empty());
    }
    Strings Calls()
    {
        Strings calls = m_manager->calls;
        m_manager->calls.clear();
        return calls;
    }

    CInputState m_state;
    std::shared_ptr<RecordingManager> m_manager = std::make_shared<RecordingManager>();
    CInputPositionsTransformer m_transformer;
};
} // namespace

TEST_F(InputStateTest, PressedAndReleasedHoldForTheFrameOfTheirEvent)
{
    Frame({Key(true, 40), Key(false, 40)});
    EXPECT_TRUE(m_state.WasKeyPressed(40));
    EXPECT_TRUE(m_state.WasKeyReleased(40));
    EXPECT_FALSE(m_state.IsKeyDown(40));
    EXPECT_EQ(Calls(), (Strings{"key down 40 m0", "key up 40 m0"}));
    Frame({});
    EXPECT_FALSE(m_state.WasKeyPressed(40));
    EXPECT_FALSE(m_state.WasKeyReleased(40));

    // An auto-repeated key down gives no second call; an up of a key not held gives none.
    Frame({Key(true, 41), Key(true, 41), Key(true, 41), Key(false, 42)});
    EXPECT_EQ(Calls(), (Strings{"key down 41 m0"}));
    EXPECT_TRUE(m_state.IsKeyDown(41));
    // Codes above 134 change nothing.
    Frame({Key(true, 135), Key(true, 136)});
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(m_state.IsKeyDown(135));
}

TEST_F(InputStateTest, ModifiersFollowTheRecordsBits)
{
    // CONTROL said held while it is not: pressed before the key, with bit 4 set.
    Frame({Key(true, 36, 4)});
    EXPECT_EQ(Calls(), (Strings{"key down 13 m4", "key down 36 m4"}));
    EXPECT_EQ(m_state.GetModifiers(), 4);
    // A key up without CONTROL releases it first (a release missed while unfocused).
    Frame({Key(false, 36, 2)});
    EXPECT_EQ(Calls(), (Strings{"key up 13 m0", "key down 14 m2", "key up 36 m2"}));

    // Reset keeps the modifiers only when asked.
    m_state.Reset(true, nullptr, 0, nullptr);
    EXPECT_TRUE(m_state.IsKeyDown(14));
    m_state.Reset(false, nullptr, 0, nullptr);
    EXPECT_FALSE(m_state.IsKeyDown(14));
}

// While a text entry holds the keyboard, a key pressed is typed: the manager
// hears it as typed (down and up, even when the entry let the keyboard go
// meanwhile), and no query sees it down, pressed or released, so that no key
// binding acts on it. The modifiers, Escape (23) and the device's Back (132)
// stay ordinary keys.
TEST_F(InputStateTest, AKeyPressedWhileATextEntryHoldsTheKeyboardIsTyped)
{
    m_manager->keyboardHeld = true;
    Frame({Key(true, 50, 2)});
    EXPECT_EQ(Calls(), (Strings{"key down 14 m2", "typed 50 down"}));
    EXPECT_FALSE(m_state.WasKeyPressed(50));
    EXPECT_FALSE(m_state.IsKeyDown(50));
    EXPECT_TRUE(m_state.IsKeyDown(14)) << "Shift is held for the entry's own checks";
    // An auto-repeat is no second press; the entry lets go before the key's up.
    Frame({Key(true, 50, 2)});
    EXPECT_EQ(Calls(), Strings{});
    m_manager->keyboardHeld = false;
    Frame({Key(false, 50, 0)});
    EXPECT_EQ(Calls(), (Strings{"key up 14 m0", "typed 50 up"}));
    EXPECT_FALSE(m_state.WasKeyReleased(50));
    // Now nothing holds the keyboard: the key is a key again.
    Frame({Key(true, 50), Key(false, 50)});
    EXPECT_EQ(Calls(), (Strings{"key down 50 m0", "key up 50 m0"}));
    EXPECT_TRUE(m_state.WasKeyReleased(50));

    m_manager->keyboardHeld = true;
    for (const int32_t key : {12, 13, 14, 23, 132})
    {
        SCOPED_TRACE(key);
        Frame({Key(true, key), Key(false, key)});
        EXPECT_TRUE(m_state.WasKeyPressed(key));
        EXPECT_TRUE(m_state.WasKeyReleased(key));
    }
}

TEST_F(InputStateTest, PointerEventsReachTheManagerInQueueOrderAtTransformedPositions)
{
    m_transformer.SetOffset(vec2(10, 0));
    m_transformer.SetScale(vec2(2, 2));
    Frame({Pointer(InputEventPointerMove, 20, 10), Pointer(InputEventButtonDown, 20, 10, 0, 100),
           Pointer(InputEventPointerMove, 30, 10, 0, 101), Pointer(InputEventButtonUp, 30, 10, 0, 102)});
    EXPECT_EQ(Calls(), (Strings{"move (20,20)", "move (20,20)", "down 0 (20,20)", "move (40,20)", "move (40,20)",
                                "up 0 (40,20)"}));
    EXPECT_TRUE(m_state.WasButtonPressed(0));
    EXPECT_TRUE(m_state.WasButtonReleased(0));
    EXPECT_FALSE(m_state.HasActiveTouches());
    EXPECT_EQ(m_state.GetPointerPosition(), vec2(40, 20));

    // The wheel is reported at the pointer, whatever its record holds.
    SInputEvent wheel = Pointer(InputEventWheel, 500, 500);
    wheel.wheel = -72;
    Frame({wheel});
    EXPECT_EQ(Calls(), (Strings{"wheel -72 at (40,20)"}));
}

// A button beyond the middle one keeps no state and makes no touch, yet the
// manager hears it (and the pointer follows it).
TEST_F(InputStateTest, AButtonAboveTheMiddleOneIsReportedButKeepsNoState)
{
    Frame({Pointer(InputEventButtonDown, 7, 8, 3), Pointer(InputEventButtonUp, 9, 8, 3)});
    EXPECT_EQ(Calls(), (Strings{"move (7,8)", "down 3 (7,8)", "move (9,8)", "up 3 (9,8)"}));
    for (int32_t button = 0; button < 4; ++button)
    {
        EXPECT_FALSE(m_state.WasButtonPressed(button)) << button;
        EXPECT_FALSE(m_state.WasButtonReleased(button)) << button;
    }
    EXPECT_FALSE(m_state.HasActiveTouches());
    EXPECT_EQ(m_state.GetPointerPosition(), vec2(9, 8));
    EXPECT_EQ(m_state.GetLastInputPosition(), vec2(9, 8));
}

TEST_F(InputStateTest, TheLeftButtonIsAPseudoTouchWithAVelocity)
{
    Frame({Pointer(InputEventButtonDown, 10, 10, 0, 1000)});
    ASSERT_TRUE(m_state.HasActiveTouches());
    ASSERT_NE(m_state.FindTouch(kMouseTouchId), nullptr);
    Frame({Pointer(InputEventPointerMove, 11, 10, 0, 1001)});
    EXPECT_FLOAT_EQ(m_state.FindTouch(kMouseTouchId)->velocity.x, 1000.0f);
    // The right button makes no touch.
    Frame({Pointer(InputEventButtonUp, 11, 10, 0, 1002), Pointer(InputEventButtonDown, 11, 10, 1, 1003)});
    EXPECT_FALSE(m_state.HasActiveTouches());

    // Equal times give no velocity; a wrap of the clock still gives a small step.
    Frame({Touch(7, 0, 0, TouchBegan, 0xFFFFFFFFu), Touch(7, 2, 0, TouchMoved, 0xFFFFFFFFu)});
    EXPECT_EQ(m_state.FindTouch(7)->velocity, vec2(0, 0));
    Frame({Touch(7, 4, 0, TouchMoved, 1)});
    EXPECT_FLOAT_EQ(m_state.FindTouch(7)->velocity.x, 1000.0f);
    Frame({Touch(7, 4, 0, TouchEnded, 2)});
    EXPECT_EQ(m_state.FindTouch(7), nullptr);
}

TEST_F(InputStateTest, AnEmptyFrameTicksOnlyWhileThePointerIsInside)
{
    Frame({}, 700);
    EXPECT_TRUE(Calls().empty());
    SInputEvent enter;
    enter.type = InputEventPointerEnter;
    Frame({enter});
    Frame({}, 900);
    EXPECT_EQ(Calls(), (Strings{"idle 900"}));
}

TEST_F(InputStateTest, AListenerThatEmptiesTheQueueIsReported)
{
    std::deque<SInputEvent> queue = {Key(true, 50), Key(true, 51)};
    m_manager->onCall = [&] { queue.clear(); };
    Tarvo::Test::LogCapture log;
    m_state.ProcessInputChanges(queue, m_manager, nullptr, 0);
    EXPECT_TRUE(log.Contains("Error in low input events queue processing"));
    EXPECT_EQ(m_manager->calls, (Strings{"key down 50 m0"}));
    EXPECT_EQ(m_manager->endedFrames, 1) << "the frame still ends";
}

// The pointer is read again from the source, in screen coordinates; touch
// emulated from the mouse on a mobile device puts it at (0, 0) inside the
// window; no button stays held.
TEST_F(InputStateTest, ResettingThePointerReadsTheSourceAgain)
{
    m_transformer.SetOffset(vec2(10, 0));
    m_transformer.SetScale(vec2(2, 2));
    const struct
    {
        bool source;
        bool over;
        uint32_t mode;
        vec2 pointer;
        bool inside;
    } cases[] = {
        {false, true, 0, vec2(0, 0), false},
        {true, true, 0, vec2(40, 80), true},
        {true, false, 0, vec2(40, 80), false},
        {true, false, EmulationMode::Mobile, vec2(0, 0), true},
        {true, false, 0x12, vec2(40, 80), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "source " << c.source << " over " << c.over << " mode " << c.mode);
        Frame({Pointer(InputEventButtonDown, 5, 5, 0), Pointer(InputEventButtonDown, 5, 5, 2)});
        ASSERT_TRUE(m_state.IsButtonDown(0) && m_state.IsButtonDown(2));
        PointerSource source;
        source.cursor = vec2(30, 40);
        source.over = c.over;
        m_state.ResetPointer(c.source ? &source : nullptr, c.mode, &m_transformer);
        EXPECT_EQ(m_state.GetPointerPosition(), c.pointer);
        EXPECT_EQ(m_state.IsPointerInside(), c.inside);
        for (int32_t button = 0; button < 3; ++button)
        {
            EXPECT_FALSE(m_state.IsButtonDown(button)) << button;
            EXPECT_FALSE(m_state.WasButtonPressed(button)) << button;
        }
    }
}

TEST(InputPositionsTransformerTest, MapsClampsAndTellsWhetherThePointWasOnTheScreen)
{
    CInputPositionsTransformer fresh;
    EXPECT_EQ(fresh.Transform(vec2(-5, 7)), vec2(-5, 7));
    EXPECT_TRUE(fresh.WasLastInside());

    CInputPositionsTransformer t;
    t.SetOffset(vec2(80, 0));
    t.SetScale(vec2(1.25f, 1.25f));
    t.SetValidRect(vec2(0, 0), vec2(1024, 768));
    t.SetClampRect(vec2(-64, 0), vec2(1018, 762));
    const struct
    {
        vec2 in;
        vec2 out;
        bool inside;
    } cases[] = {
        {{80, 0}, {0, 0}, true},                     // the minimum edge is inside
        {{80 + 819.2f, 0}, {1018, 0}, false},        // the maximum edge is outside, and clamped
        {{0, 100}, {-64, 125}, false},               // left of the picture: clamped to the clamp minimum
        {{500, 300}, {525, 375}, true},
    };
    for (const auto& c : cases)
    {
        const vec2 out = t.Transform(c.in);
        EXPECT_NEAR(out.x, c.out.x, 0.001f) << c.in.x;
        EXPECT_NEAR(out.y, c.out.y, 0.001f) << c.in.x;
        EXPECT_EQ(t.WasLastInside(), c.inside) << c.in.x;
    }
    t.Transform(vec2(std::nanf(""), 0));
    EXPECT_FALSE(t.WasLastInside());
}
