// The input debug overlay: its lines and colours from the facade's state after
// real frames, and what it writes to the renderer's debug text list (the
// renderer on the null device) with the switch on and off.
#include "GestureTestSupport.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/Input.h"
#include "input/InputDebugOverlay.h"
#include "input/InputState.h"
#include "io/IHierarchy.h"
#include "render/IRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
// Drives a real CNewInput through short scripted frames and compares the overlay's lines, in
// order, and their colours with exact expected values. The fixture owns a hand-set clock and a
// recording manager; Frame moves the clock, queues events and processes them, and Lines then
// collects the overlay lines straight from the resulting state. The last test takes the other
// route: the frames themselves write to a null-device renderer, so a core and the renderer's
// service slot have to be set up first. SteppedHierarchy serves as a root whose time and last
// delta a test can set by hand.
class SteppedHierarchy : public IHierarchy
{
public:
    unsigned char GetScope() const override { return 0; }
    void SetScope(unsigned char) override {}
    float GetTime() const override { return time; }
    float GetLastDeltaTime() const override { return step; }
    float time = 0.0f;
    float step = 0.0f;
};

class InputDebugOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock lambda reads m_now at each call, so a test moves time just by assigning it.
        // The cast to the concrete class is needed for GetState and GetLowLevelInput, which the
        // helpers use.
        m_input = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
        ASSERT_NE(m_input, nullptr);
        m_input->SetWidgetsInputManager(m_manager);
    }
    // The switch and the console line callback live outside the fixture, so a value left behind
    // would reach the next test. gtest runs this even after a fatal assertion in the test body.
    void TearDown() override
    {
        InputDebugEnabled = false;
        SetInputDebugConsoleLine(nullptr);
    }
    // The clock is set before the step runs, so whatever reads it while events are queued or
    // processed sees this frame's time. The null root keeps the hierarchy lines out of these
    // frames.
    template <typename Step>
    void Frame(uint32_t now, Step step)
    {
        m_now = now;
        step(*m_input->GetLowLevelInput());
        m_input->ProcessInput(nullptr);
    }
    // Goes to CollectInputDebugLines directly, without the switch or a renderer. The frame only
    // borrows the input and its state as raw pointers, for the length of this call.
    std::vector<SInputDebugLine> Lines(const std::shared_ptr<IHierarchy>& root = nullptr)
    {
        SInputDebugFrame frame;
        frame.input = m_input.get();
        frame.state = &m_input->GetState();
        frame.manager = m_manager;
        frame.root = root;
        frame.now = m_now;
        std::vector<SInputDebugLine> lines;
        CollectInputDebugLines(frame, lines);
        return lines;
    }
    static Strings Texts(const std::vector<SInputDebugLine>& lines)
    {
        Strings texts;
        for (const SInputDebugLine& line : lines)
            texts.push_back(line.text);
        return texts;
    }
    // Returns a pointer into the given vector, or null when no text matches exactly. The vector
    // must outlive the pointer, so pass a named one rather than the temporary from Lines().
    static const SInputDebugLine* Find(const std::vector<SInputDebugLine>& lines, const std::string& text)
    {
        const auto found =
            std::find_if(lines.begin(), lines.end(), [&](const SInputDebugLine& l) { return l.text == text; });
        return found == lines.end() ? nullptr : &*found;
    }

    uint32_t m_now = 0;
    std::shared_ptr<RecordingGestureManager> m_manager = std::make_shared<RecordingGestureManager>();
    std::shared_ptr<CNewInput> m_input;
};

// Exact float comparison, alpha included: an expected colour has to be written with the same
// literals as the overlay's, since there is no tolerance.
bool SameColour(const color& a, const color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

TEST_F(InputDebugOverlayTest, ALeftButtonDragShowsThePseudoTouchAndItsSequence)
{
    // These kinds decide which recognizers the sequence gets, and so which recognizer lines are
    // expected. The move from x 100 to 120.5 is far enough to fail the tap and carry the drag to
    // Updated.
    m_manager->kinds = {EGestureType::Tap, EGestureType::Drag};
    SetInputDebugConsoleLine([] { return std::string("give"); });
    Frame(1000, [](ILowLevelInput& in) {
        in.OnMouseEnter();
        in.OnMouseDown(vec2(100, 100), 0, 0);
    });
    Frame(1040, [](ILowLevelInput& in) { in.OnMouseMove(vec2(120.5f, 100), 0); });
    const std::vector<SInputDebugLine> lines = Lines();
    // The whole list is compared, so order counts as well. Sequence 999 is the id the recording
    // manager gives to a sequence begun from the mouse; a real touch would show 123.
    EXPECT_EQ(Texts(lines), (Strings{"Cheat: give", "Time from launch: 1040 ms", "Mouse pos: 120.5:100",
                                     "Last input pos: 120.5:100", "Touch id: -2 phase: Move position: 120.5:100",
                                     "Mouse in window", "Gesture sequence: 999",
                                     "Gesture recognizer:  Tap state: Failed",
                                     "Gesture recognizer:  Drag state: Updated"}));
    EXPECT_TRUE(SameColour(lines[0].colour, color(1, 1, 1, 1)));
    EXPECT_TRUE(SameColour(Find(lines, "Touch id: -2 phase: Move position: 120.5:100")->colour,
                           color(0.2f, 0.2f, 0.2f, 1)));
    EXPECT_TRUE(SameColour(Find(lines, "Gesture sequence: 999")->colour, color(0.6f, 0.6f, 0.1f, 1)));
    EXPECT_TRUE(SameColour(Find(lines, "Gesture recognizer:  Drag state: Updated")->colour,
                           color(0.6f, 0.6f, 0.1f, 1)));
}

TEST_F(InputDebugOverlayTest, TouchesKeysAndTheEmulationMode)
{
    m_manager->kinds = {EGestureType::Tap};
    Frame(0, [](ILowLevelInput& in) {
        in.OnTouchDown(7, vec2(10, 20), true);
        in.OnKeyDown(36, 0); // A, held
        in.OnKeyDown(37, 0); // B, pressed and released in the frame
        in.OnKeyUp(37, 0);
    });
    m_input->SetEmulationMode(0x22);
    // Empties the queue so that the next frame processes nothing but the C key press.
    m_input->GetLowLevelInput()->GetEventQueue().clear();
    Frame(5, [](ILowLevelInput& in) {
        in.OnKeyDown(38, 0); // C, pressed this frame
    });
    // The emulation change reset the state: only C is known now.
    std::vector<SInputDebugLine> lines = Lines();
    Strings texts = Texts(lines);
    // The mode byte is shown as two decimal numbers, the low four bits and then the high four in
    // place: 0x22 gives 2 and 0x20, which is 32.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Input emulation mode: 2 32"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "KEY down: C key"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "KEY was just pressed: C key"), texts.end());
    EXPECT_TRUE(SameColour(Find(lines, "KEY down: C key")->colour, color(1, 0, 0, 1)));

    // Going back to mode 0 is another change and clears the C key too, which is why the tail below
    // lists only A as down.
    m_input->SetEmulationMode(0);
    Frame(10, [](ILowLevelInput& in) {
        in.OnTouchDown(7, vec2(10, 20), true);
        in.OnKeyDown(36, 0);
        in.OnKeyDown(37, 0);
        in.OnKeyUp(37, 0);
    });
    lines = Lines();
    texts = Texts(lines);
    // B went down and up within one frame, so it has a pressed and a released line but no down
    // line, while A, still held, has a down and a pressed line.
    const Strings expectedTail = {"Touch id: 7 phase: Begin position: 10:20", "Mouse outside window",
                                  "KEY down: A key", "KEY was just pressed: A key", "KEY was just pressed: B key",
                                  "KEY was just reelased: B key", "Gesture sequence: 123",
                                  "Gesture recognizer:  Tap state: Possible"};
    // Guards the iterator arithmetic below: with fewer lines than the tail, the subtraction would
    // step before the beginning.
    ASSERT_GE(texts.size(), expectedTail.size());
    EXPECT_EQ(Strings(texts.end() - long(expectedTail.size()), texts.end()), expectedTail);
    // rfind with position 0 can only match at the start, so this counts lines beginning with
    // "Input"; none may remain once emulation is off.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Input", 0) == 0; }),
              0);
    EXPECT_TRUE(SameColour(Find(lines, "Touch id: 7 phase: Begin position: 10:20")->colour,
                           color(0.18f, 0.68f, 0.87f, 1)));
}

TEST_F(InputDebugOverlayTest, RootTimeAndFramesPerSecond)
{
    const auto root = std::make_shared<SteppedHierarchy>();
    root->time = 2.5f;
    // A zero delta must not be divided by: the rate shows as 0. Below, 0.04 s gives 1 / 0.04 = 25,
    // and a negative delta gives 0 again.
    root->step = 0.0f;
    Strings texts = Texts(Lines(root));
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[2], "Time: 2.5s");
    EXPECT_EQ(texts[3], "FPS: 0");
    root->step = 0.04f;
    EXPECT_EQ(Texts(Lines(root))[3], "FPS: 25");
    root->step = -1.0f;
    EXPECT_EQ(Texts(Lines(root))[3], "FPS: 0");
    // Without a root neither line is there.
    texts = Texts(Lines());
    // The prefix "Time: " includes the colon, so the "Time from launch" line, present with or
    // without a root, is not counted.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Time: ", 0) == 0 || t.rfind("FPS", 0) == 0; }),
              0);
    EXPECT_EQ(texts[0], "Cheat: ");
}

TEST_F(InputDebugOverlayTest, TheSwitchDecidesTheRendersFlagAndTheTextsEveryFrame)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    const std::shared_ptr<IGfxRenderer> created = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    ASSERT_NE(created, nullptr);
    auto renderer = std::static_pointer_cast<CGfxRenderer>(created);
    CKelm::GetServiceSlots().renderer = renderer;
    const bool flagWas = renderer->HasRenderFlags(1);

    // The flag starts out set, so finding it clear after the frame shows that the frame wrote it,
    // not that it was never raised.
    renderer->SetRenderFlags(1, true);
    InputDebugEnabled = false;
    Frame(10, [](ILowLevelInput& in) { in.OnMouseMove(vec2(5, 6), 0); });
    EXPECT_FALSE(renderer->HasRenderFlags(1));
    EXPECT_EQ(renderer->GetDebugTextsUsed(), 0u);

    InputDebugEnabled = true;
    Frame(20, [](ILowLevelInput& in) { in.OnMouseMove(vec2(7, 8), 0); });
    EXPECT_TRUE(renderer->HasRenderFlags(1));
    const Strings texts = renderer->GetDebugTexts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Cheat: ");
    EXPECT_EQ(texts[1], "Time from launch: 20 ms");
    // Index 2 holds the mouse line because Frame passes no root; with one, the time and rate lines
    // would come here.
    EXPECT_EQ(texts[2], "Mouse pos: 7:8");

    InputDebugEnabled = false;
    // Even a frame without any event brings the flag in line with the switch.
    Frame(30, [](ILowLevelInput&) {});
    EXPECT_FALSE(renderer->HasRenderFlags(1));

    // Restores the flag found at the start, then finalizes the renderer before the service slots
    // and the core go.
    renderer->SetRenderFlags(1, flagWas);
    renderer->Finalize();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
}
