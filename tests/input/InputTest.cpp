// The input facade: key names, emulation mode, the attached source.
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Tarvo;

namespace
{
// A platform source with fixed capabilities that counts how often its sink was emptied.
class FakeSource : public ILowLevelInputSource
{
public:
    explicit FakeSource(uint32_t capabilities) : m_capabilities(capabilities) {}
    void SetSink(const std::shared_ptr<ILowLevelInput>& sink) override
    {
        if (!sink)
            ++sinkEmptied;
    }
    uint32_t GetCapabilities() override { return m_capabilities; }
    void UpdateMouseInside() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return vec2(); }
    bool ShowVirtualKeyboard() override { return false; }
    void HideVirtualKeyboard() override {}
    bool IsTouchDevice() override { return false; }
    bool IsPointInside(const vec2&) override { return false; }
    bool IsCursorOverWindow() override { return false; }
    vec2 GetClientSize() override { return vec2(); }
    float GetDPI() override { return 96.0f; }

    int sinkEmptied = 0;

private:
    uint32_t m_capabilities;
};

const char* const kUnknown = "Unknown input key code";
const char* const kNoDevice = "None or more than one device for emulation are selected.";
const char* const kBadPolicy = "Invalid input emulation mode was selected.";
const char* const kNoTouch = "Mouse can only be emulated from touch input device";
const char* const kNoMouse = "Touch input can only be emulated from mouse device";
} // namespace

TEST(InputTest, KeyNamesFollowTheKeyCodeTable)
{
    const std::shared_ptr<IInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {1, "Left Mouse Button"},
        {2, "Right Mouse Button"},
        {3, "Middle mouse button (three-button mouse)"},
        {4, "RIGHT ARROW key"},
        {5, "LEFT ARROW key"},
        {6, "UP ARROW key"},
        {7, "DOWN ARROW key"},
        {8, "Windows/Command key"},
        {10, "BACKSPACE key"},
        {14, "SHIFT key"},
        {18, "SPACEBAR"},
        {19, "ENTER key"},
        {27, "END key"},
        {28, "Multiply key"},
        {33, "Divide key"},
        {34, "For any country/region, the ',' key"},
        {35, "For any country/region, the '.' key"},
        {36, "A key"},
        {48, "M key"},
        {61, "Z key"},
        {62, "0 key"},
        {71, "9 key"},
        {72, "Numeric keypad 0 key"},
        {81, "Numeric keypad 9 key"},
        {82, "F1 key"},
        {93, "F12 key"},
        {105, "F24 key"},
        {131, "Device Home key"},
        {132, "Device Back key"},
        {133, "Device Menu key"},
        {134, "Device Search key"},
        // Codes without a name, inside and outside the table.
        {0, kUnknown},
        {9, kUnknown},
        {15, kUnknown},
        {16, kUnknown},
        {17, kUnknown},
        {106, kUnknown},
        {118, kUnknown},
        {130, kUnknown},
        {135, kUnknown},
        {136, kUnknown},
        {-1, kUnknown},
        {1000, kUnknown},
        {INT_MIN, kUnknown},
        {INT_MAX, kUnknown},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(input->GetKeyName(c.code, 0), c.name) << c.code;
        EXPECT_EQ(input->GetKeyName(c.code, 7u), c.name) << c.code;
    }
}

TEST(InputTest, EmulationModesAreCheckedBeforeTheyApply)
{
    const std::shared_ptr<IInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    auto mouseOnly = std::make_shared<FakeSource>(ILowLevelInputSource::CapabilityPointer);
    input->SetLowLevelInputSource(mouseOnly);

    // Touch from the mouse on a source with a mouse: applied quietly.
    {
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(EmulationMode::Mobile);
        EXPECT_EQ(input->GetEmulationMode(), 0x22);
        EXPECT_TRUE(log.Lines().empty());
    }
    const struct
    {
        uint8_t mode;
        const char* error;
    } refused[] = {{0x03, kNoDevice}, {0x20, kNoDevice}, {0x32, kBadPolicy}, {0x01, kBadPolicy}, {0xF2, kBadPolicy}};
    for (const auto& c : refused)
    {
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(c.mode);
        EXPECT_EQ(input->GetEmulationMode(), 0x22) << int(c.mode);
        EXPECT_EQ(log.Count(c.error), 1u) << int(c.mode);
    }
    // Mouse from touch: while touch is emulated there is touch input, so no warning.
    {
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(0x21);
        EXPECT_EQ(input->GetEmulationMode(), 0x21);
        EXPECT_EQ(log.Count(kNoTouch), 0u);
    }
    // From no emulation the source has no touch: a warning, and the mode applies.
    input->SetEmulationMode(0);
    EXPECT_EQ(input->GetEmulationMode(), 0);
    {
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(0x21);
        EXPECT_EQ(input->GetEmulationMode(), 0x21);
        EXPECT_EQ(log.Count(kNoTouch), 1u);
    }
    // Without any source, touch from the mouse warns too.
    input->SetEmulationMode(0);
    input->SetLowLevelInputSource(nullptr);
    {
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(0x12);
        EXPECT_EQ(input->GetEmulationMode(), 0x12);
        EXPECT_EQ(log.Count(kNoMouse), 1u);
        // The same mode again changes nothing and says nothing.
        log.Clear();
        input->SetEmulationMode(0x12);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(InputTest, AttachingASourceDetachesTheEarlierOne)
{
    const std::shared_ptr<IInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetLowLevelInputSource(), nullptr);

    auto first = std::make_shared<FakeSource>(ILowLevelInputSource::CapabilityPointer);
    auto second = std::make_shared<FakeSource>(ILowLevelInputSource::CapabilityTouch);
    input->SetLowLevelInputSource(first);
    EXPECT_EQ(input->GetLowLevelInputSource(), first);
    EXPECT_EQ(input->GetLowLevelInputSource()->GetDPI(), 96.0f);

    input->SetLowLevelInputSource(first); // the same source stays attached
    EXPECT_EQ(first->sinkEmptied, 0);
    input->SetLowLevelInputSource(second);
    EXPECT_EQ(first->sinkEmptied, 1);
    EXPECT_EQ(input->GetLowLevelInputSource(), second);

    // The source is held weakly.
    second.reset();
    EXPECT_EQ(input->GetLowLevelInputSource(), nullptr);
}
