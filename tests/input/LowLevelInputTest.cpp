// The queueing receiver: records in arrival order, merging of moves, the
// emulation of touch from the mouse, and queueing across focus changes.
#include "input/Input.h"
#include "input/LowLevelInput.h"
#include "input/LowLevelInputSource.h"
#include "support/ClientSizeSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using Tarvo::Test::ClientSizeSource;
using Strings = std::vector<std::string>;

namespace
{
// Turns a record into text that tests can compare. Coordinates and wheel amounts are cut to whole
// numbers, so a fractional difference would not show. A time is printed for touches and moves
// only, and a move's time is read from the touch part of the record.
std::string Text(const SInputEvent& e)
{
    const auto point = [](const vec2& p) {
        return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    };
    switch (e.type)
    {
    case InputEventTouch:
        return "touch " + std::to_string(e.touch.id) + " " + point(e.touch.position) + " phase " +
               std::to_string(e.touch.phase) + " t" + std::to_string(e.touch.time);
    case InputEventPointerMove:
        return "move " + point(e.position) + " m" + std::to_string(e.modifiers) + " t" + std::to_string(e.touch.time);
    case InputEventButtonDown: return "down " + std::to_string(e.button) + " " + point(e.position);
    case InputEventButtonUp: return "up " + std::to_string(e.button) + " " + point(e.position);
    case InputEventWheel: return "wheel " + std::to_string(int(e.wheel));
    case InputEventPointerEnter: return "enter";
    case InputEventPointerLeave: return "leave";
    case InputEventKeyDown: return "key down " + std::to_string(e.key);
    case InputEventKeyUp: return "key up " + std::to_string(e.key);
    case InputEventChar: return "char " + std::to_string(e.character);
    default: return "?";
    }
}

// Drives the queue through a real CNewInput with a fake clock and a fake source. Tests feed
// m_queue directly, set m_now to step the time, and read the result with Drain.
class LowLevelInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock captures the fixture and reads m_now at each call, so assigning m_now takes
        // effect on the next record without any further call.
        m_input = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
        m_input->SetLowLevelInputSource(m_source);
        m_queue = m_input->GetLowLevelInput();
    }
    // Empties the queue after reading it, so each check sees only the records since the last one.
    // It also separates steps: a move fed after a drain has no earlier move left to merge with.
    Strings Drain()
    {
        Strings out;
        for (const SInputEvent& e : m_queue->GetEventQueue())
            out.push_back(Text(e));
        m_queue->GetEventQueue().clear();
        return out;
    }

    uint32_t m_now = 100;
    // A source whose drawing area is 800 x 600.
    std::shared_ptr<ClientSizeSource> m_source =
        std::make_shared<ClientSizeSource>(vec2(800, 600), ILowLevelInputSource::CapabilityPointer);
    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<CLowLevelInput> m_queue;
};
} // namespace

TEST_F(LowLevelInputTest, MovesMergeAndButtonsArePrecededByAMove)
{
    // The merged move keeps the first time and takes the second position and modifiers.
    m_queue->OnMouseMove(vec2(1, 1), 0);
    m_now = 200;
    m_queue->OnMouseMove(vec2(2, 2), 4);
    EXPECT_EQ(Drain(), (Strings{"move (2,2) m4 t100"}));

    // A move, a press (its own move merges into the first) and another move.
    m_queue->OnMouseMove(vec2(5, 5), 0);
    m_now = 300;
    // The press queues its own move to (6,6), which merges into the waiting move to (5,5) and
    // keeps that one's time of 200. The button record then stands between, so the move to (7,7)
    // cannot merge back and starts a new record at 300.
    m_queue->OnMouseDown(vec2(6, 6), 0, 0);
    m_queue->OnMouseMove(vec2(7, 7), 0);
    EXPECT_EQ(Drain(), (Strings{"move (6,6) m0 t200", "down 0 (6,6)", "move (7,7) m0 t300"}));

    // Moves of one touch merge, taking the later time; moves of different touches do not.
    m_queue->OnTouchMove(5, vec2(1, 1), false);
    m_now = 400;
    m_queue->OnTouchMove(5, vec2(2, 2), false);
    m_queue->OnTouchMove(6, vec2(3, 3), false);
    EXPECT_EQ(Drain(), (Strings{"touch 5 (2,2) phase 2 t400", "touch 6 (3,3) phase 2 t400"}));

    // Key, character, wheel, enter and leave records carry no time.
    m_queue->OnKeyDown(36, 2);
    m_queue->OnChar(65);
    m_queue->OnMouseWheel(-144, 0);
    EXPECT_EQ(Drain(), (Strings{"key down 36", "char 65", "wheel -144"}));
}

TEST_F(LowLevelInputTest, TouchIsEmulatedFromTheMouse)
{
    // In this mode, as the cases show, mouse input leaves only touch records: presses, moves and
    // the wheel do not appear in their original form, while characters pass unchanged.
    m_input->SetEmulationMode(0x22);
    const struct
    {
        const char* what;
        std::function<void(CLowLevelInput&)> feed;
        Strings expected;
    } cases[] = {
        {"left press", [](CLowLevelInput& q) { q.OnMouseDown(vec2(10, 20), 0, 0); },
         {"touch 0 (10,20) phase 1 t100"}},
        {"move with the button held", [](CLowLevelInput& q) { q.OnMouseMove(vec2(12, 20), 0); },
         {"touch 0 (12,20) phase 2 t100"}},
        // The release's own move is a touch move while the button is still held.
        {"left release", [](CLowLevelInput& q) { q.OnMouseUp(vec2(12, 20), 0, 0); },
         {"touch 0 (12,20) phase 2 t100", "touch 0 (12,20) phase 3 t100"}},
        {"move without a button", [](CLowLevelInput& q) { q.OnMouseMove(vec2(1, 1), 0); }, {}},
        {"right press", [](CLowLevelInput& q) { q.OnMouseDown(vec2(1, 1), 1, 0); }, {}},
        {"wheel", [](CLowLevelInput& q) { q.OnMouseWheel(72, 0); }, {}},
        {"character", [](CLowLevelInput& q) { q.OnChar(97); }, {"char 97"}},
        {"home key becomes the device home key", [](CLowLevelInput& q) { q.OnKeyDown(26, 0); },
         {"key down 131"}},
        {"end key up becomes the device search key", [](CLowLevelInput& q) { q.OnKeyUp(27, 0); },
         {"key up 134"}},
        {"key 0 taps touch 2", [](CLowLevelInput& q) { q.OnKeyDown(62, 0); },
         {"touch 2 (100,100) phase 1 t100", "touch 2 (100,100) phase 3 t100"}},
        {"key 9 taps four fingers",
         [](CLowLevelInput& q) { q.OnKeyDown(71, 0); },
         {"touch 0 (100,100) phase 1 t100", "touch 1 (110,110) phase 1 t100", "touch 2 (120,120) phase 1 t100",
          "touch 3 (130,130) phase 1 t100", "touch 0 (100,100) phase 3 t100", "touch 1 (110,110) phase 3 t100",
          "touch 2 (120,120) phase 3 t100", "touch 3 (130,130) phase 3 t100"}},
        {"key 9 up stays a key", [](CLowLevelInput& q) { q.OnKeyUp(71, 0); }, {"key up 71"}},
    };
    // The cases share one queue and run in order, because the button state carries over. The move
    // with the button held depends on the press before it, and the move without a button on the
    // release; reordering them changes the results.
    for (const auto& c : cases)
    {
        c.feed(*m_queue);
        EXPECT_EQ(Drain(), c.expected) << c.what;
    }
}

TEST_F(LowLevelInputTest, ControlAndShiftAddAMirroredOrOffsetSecondFinger)
{
    m_input->SetEmulationMode(0x22);
    // The second finger is the first one mirrored through the centre: (800 - 100, 600 - 100) =
    // (700,500). Moving the first to x = 120 brings the second to 680, so the fingers close in on
    // each other.
    m_queue->OnMouseDown(vec2(100, 100), 0, 4); // CONTROL alone: pinch through the centre (400, 300)
    m_queue->OnMouseMove(vec2(120, 100), 4);
    m_queue->OnMouseUp(vec2(120, 100), 0, 4);
    // Each step gives a pair of records, finger 0 first. The release adds its own move before the
    // two ends, which makes eight records for three calls.
    EXPECT_EQ(Drain(), (Strings{"touch 0 (100,100) phase 1 t100", "touch 1 (700,500) phase 1 t100",
                                "touch 0 (120,100) phase 2 t100", "touch 1 (680,500) phase 2 t100",
                                "touch 0 (120,100) phase 2 t100", "touch 1 (680,500) phase 2 t100",
                                "touch 0 (120,100) phase 3 t100", "touch 1 (680,500) phase 3 t100"}));

    // At the press the second finger is placed as for CONTROL, at (700,500), which is (600,400)
    // away from the first. That offset is then kept: (120,100) + (600,400) = (720,500), where
    // mirroring would give (680,500).
    m_queue->OnMouseDown(vec2(100, 100), 0, 2); // SHIFT alone: the second finger keeps its offset
    m_queue->OnMouseMove(vec2(120, 100), 2);
    Strings moved = Drain();
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[3], "touch 1 (720,500) phase 2 t100");

    // Other combinations give no second finger.
    m_queue->OnMouseUp(vec2(120, 100), 0, 2);
    // Throws away the records of the release, so that the size checked below counts the next press
    // alone.
    Drain();
    // Modifiers 6 are SHIFT (2) and CONTROL (4) together, so the press gives finger 0 only.
    m_queue->OnMouseDown(vec2(100, 100), 0, 6);
    EXPECT_EQ(Drain().size(), 1u);
}

TEST_F(LowLevelInputTest, PoliciesKeepOnlyConvertedOrAddTheOriginal)
{
    m_input->SetEmulationMode(0x12);
    // This key has no touch counterpart, and under this mode the original is not kept either, so
    // nothing at all is queued.
    m_queue->OnKeyDown(30, 0);
    EXPECT_TRUE(Drain().empty());

    m_input->SetEmulationMode(0x42);
    m_queue->OnMouseDown(vec2(10, 20), 0, 0);
    // The same kind of press gives a single touch record under mode 0x22. Here the originals stay
    // as well, and the converted touch lands between the press's own move and its button record.
    EXPECT_EQ(Drain(), (Strings{"move (10,20) m0 t100", "touch 0 (10,20) phase 1 t100", "down 0 (10,20)"}));
}

TEST_F(LowLevelInputTest, NothingIsQueuedFromAFocusLossUntilTheFrameAfterTheFocusReturns)
{
    m_queue->OnKeyDown(36, 0);
    m_queue->OnFocusLost();
    m_queue->OnKeyDown(37, 0);
    m_queue->OnFocusGained();
    m_queue->OnKeyDown(38, 0);
    // Key 36 was queued before the loss and survives it, so losing the focus does not empty the
    // queue. Key 37 falls into the loss, and 38 is dropped too, although the focus is already
    // back.
    EXPECT_EQ(Drain(), (Strings{"key down 36"}));
    // This call, not OnFocusGained, opens the queue again; key 39 is the first to get through.
    m_queue->ApplyFocusChange();
    m_queue->OnKeyDown(39, 0);
    EXPECT_EQ(Drain(), (Strings{"key down 39"}));
}
