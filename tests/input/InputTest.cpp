// The input facade: key names, emulation mode, the attached source.
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "NullWidgetsInputManager.h"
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
        // Only an empty sink is counted and no sink is kept, so this source never delivers events;
        // it just reports capabilities and shows when it was detached.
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

// A widgets input manager that keeps its root and counts its resets.
class RootManager : public Tarvo::Test::NullWidgetsInputManager
{
public:
    // Keeps the root so that a test can read back which hierarchy the facade handed over.
    void SetRoot(const std::shared_ptr<IHierarchy>& root) override { m_root = root; }
    std::shared_ptr<IHierarchy> GetRoot() override { return m_root; }
    void Reset() override { ++resets; }

    int resets = 0;

private:
    std::shared_ptr<IHierarchy> m_root;
};

// Carries no state of its own: the tests need two distinct objects, because only their identity
// tells an old root from a new one.
class BareHierarchy : public IHierarchy
{
public:
    unsigned char GetScope() const override { return 0; }
    void SetScope(unsigned char) override {}
};

// These texts are compared with the facade's key name and log messages, so a change of wording
// there has to be repeated here.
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
    // INT_MIN and INT_MAX are among the codes because an index taken from them without a range
    // check would read far outside any table.
    for (const auto& c : cases)
    {
        EXPECT_EQ(input->GetKeyName(c.code, 0), c.name) << c.code;
        // The second argument makes no difference to the name: 0 and 7 have to give the same text
        // for every code in the list.
        EXPECT_EQ(input->GetKeyName(c.code, 7u), c.name) << c.code;
    }
}

TEST(InputTest, EmulationModesAreCheckedBeforeTheyApply)
{
    const std::shared_ptr<IInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    // The facade holds its source weakly, so this local pointer is what keeps the source attached;
    // passing a temporary would leave the input without one.
    auto mouseOnly = std::make_shared<FakeSource>(ILowLevelInputSource::CapabilityPointer);
    input->SetLowLevelInputSource(mouseOnly);

    // Touch from the mouse on a source with a mouse: applied quietly.
    {
        Tarvo::Test::LogCapture log;
        EXPECT_TRUE(input->HasMouse());
        EXPECT_FALSE(input->HasTouch());
        // Mobile has the value 0x22. HasTouch and HasMouse answer for the emulated result, not for
        // the source, which still has only a pointer.
        input->SetEmulationMode(EmulationMode::Mobile);
        EXPECT_EQ(input->GetEmulationMode(), 0x22);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(input->HasTouch()) << "touch is emulated";
        EXPECT_FALSE(input->HasMouse()) << "the mouse is taken over";
    }
    // The low four bits choose the device and the high four the policy. 0x03 names two devices and
    // 0x20 none, so both get the device error. 0x32, 0x01 and 0xF2 name one device each but carry
    // 3, 0 and 15 as policy, and get the policy error.
    const struct
    {
        uint8_t mode;
        const char* error;
    } refused[] = {{0x03, kNoDevice}, {0x20, kNoDevice}, {0x32, kBadPolicy}, {0x01, kBadPolicy}, {0xF2, kBadPolicy}};
    for (const auto& c : refused)
    {
        // A fresh capture for each mode keeps the count at that mode's own messages.
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(c.mode);
        // A refused mode leaves the earlier one in force, here still 0x22 from the block above.
        EXPECT_EQ(input->GetEmulationMode(), 0x22) << int(c.mode);
        EXPECT_EQ(log.Count(c.error), 1u) << int(c.mode);
    }
    // Mouse from touch: while touch is emulated there is touch input, so no warning.
    {
        Tarvo::Test::LogCapture log;
        // The check looks at the input as it stands before the change: mode 0x22 still provides
        // touch at this moment, although the source itself has none.
        input->SetEmulationMode(0x21);
        EXPECT_EQ(input->GetEmulationMode(), 0x21);
        EXPECT_EQ(log.Count(kNoTouch), 0u);
    }
    // From no emulation the source has no touch: a warning, and the mode applies.
    input->SetEmulationMode(0);
    // Mode 0 turns emulation off and is accepted, although its low bits name no device, which is
    // an error for 0x20.
    EXPECT_EQ(input->GetEmulationMode(), 0);
    {
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(0x21);
        // Unlike the refused modes, a missing device only gives a warning and the mode is applied
        // all the same.
        EXPECT_EQ(input->GetEmulationMode(), 0x21);
        EXPECT_EQ(log.Count(kNoTouch), 1u);
    }
    // Without any source, touch from the mouse warns too.
    input->SetEmulationMode(0);
    // Detaching the source removes the pointer capability, so the touch-from-mouse mode 0x12 below
    // finds no mouse to work from.
    input->SetLowLevelInputSource(nullptr);
    {
        Tarvo::Test::LogCapture log;
        input->SetEmulationMode(0x12);
        EXPECT_EQ(input->GetEmulationMode(), 0x12);
        EXPECT_EQ(log.Count(kNoMouse), 1u);
        // The same mode again changes nothing and says nothing.
        log.Clear();
        // The capture was cleared just before, so an empty log proves that repeating the mode does
        // not bring the warning back.
        input->SetEmulationMode(0x12);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(InputTest, AttachingASourceDetachesTheEarlierOne)
{
    const std::shared_ptr<IInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetLowLevelInputSource(), nullptr);

    // The two sources differ in capabilities, so the value read after the switch shows which of
    // them the facade is asking.
    auto first = std::make_shared<FakeSource>(ILowLevelInputSource::CapabilityPointer);
    auto second = std::make_shared<FakeSource>(ILowLevelInputSource::CapabilityTouch);
    input->SetLowLevelInputSource(first);
    EXPECT_EQ(input->GetLowLevelInputSource(), first);
    EXPECT_EQ(input->GetLowLevelInputSource()->GetDPI(), 96.0f);

    input->SetLowLevelInputSource(first); // the same source stays attached
    // Attaching the same source again must not empty its sink on the way, or the source would be
    // cut off from the input while still being listed as attached.
    EXPECT_EQ(first->sinkEmptied, 0);
    input->SetLowLevelInputSource(second);
    // The earlier source gets its sink emptied exactly once, at the moment the second one takes
    // its place.
    EXPECT_EQ(first->sinkEmptied, 1);
    EXPECT_EQ(input->GetLowLevelInputSource(), second);

    EXPECT_EQ(input->GetCapabilities(), uint32_t(ILowLevelInputSource::CapabilityTouch));

    // An empty source detaches the current one and leaves no capabilities.
    input->SetLowLevelInputSource(nullptr);
    EXPECT_EQ(second->sinkEmptied, 1);
    EXPECT_EQ(input->GetLowLevelInputSource(), nullptr);
    EXPECT_EQ(input->GetCapabilities(), 0u);

    // The source is held weakly.
    input->SetLowLevelInputSource(second);
    // This drops the last strong reference, after which the getter has to return null rather than
    // a dangling pointer.
    second.reset();
    EXPECT_EQ(input->GetLowLevelInputSource(), nullptr);
}

// The characters of the key codes and the key codes of the characters are
// two tables, not one read both ways.
TEST(InputTest, KeyCharactersAndCharacterKeysFollowTheirOwnTables)
{
    const std::shared_ptr<IInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    // Several codes may share a character: 62 and 72 both give '0', 30 and 34 both give ','. A
    // code without a character gives 0, which covers F1 (82), the device keys and codes outside
    // the range.
    const struct
    {
        int code;
        char character;
    } chars[] = {{36, 'a'}, {61, 'z'},  {62, '0'},  {71, '9'},  {72, '0'},  {81, '9'},  {18, ' '},
                 {19, '\n'}, {20, '\t'}, {28, '*'},  {30, ','},  {32, '.'},  {34, ','},  {35, '.'},
                 {106, '~'}, {107, 0},   {108, '!'}, {115, ')'}, {116, '_'}, {121, '}'}, {122, ';'},
                 {124, '\\'}, {125, '|'}, {127, '"'}, {130, '>'}, {1, 0},    {82, 0},    {131, 0},
                 {135, 0},   {136, 0},   {-1, 0}};
    for (const auto& c : chars)
        EXPECT_EQ(input->GetKeyChar(c.code), c.character) << c.code;
    // The reverse lookup picks one code per character: '0' leads to 62, not to keypad key 72, and
    // both cases of a letter lead to the same key. 136 means no key. Space shows that the tables
    // differ: code 18 gives ' ', yet ' ' gives 136. So does the backquote, which leads to 107
    // although 107 gives no character.
    const struct
    {
        uint32_t character;
        int code;
    } keys[] = {{'A', 36}, {'a', 36}, {'Z', 61}, {'z', 61}, {'0', 62}, {'9', 71}, {'*', 28}, {'+', 29},
                {'-', 31}, {'/', 33}, {',', 34}, {'.', 35}, {'~', 106}, {'`', 107}, {'!', 108}, {')', 115},
                {'}', 121}, {'\\', 124}, {'>', 130}, {' ', 136}, {'\t', 136}, {'\n', 136}, {0, 136}, {'@', 136},
                {0x161u, 136}};
    // The characters are 32 bits wide on purpose: 0x161 cut down to its low byte would be 0x61,
    // 'a', and wrongly find key 36 instead of 136.
    for (const auto& k : keys)
        EXPECT_EQ(input->GetCharKey(k.character), k.code) << k.character;
}

// The emulation messages are filed under the facade and its function.
TEST(InputTest, EmulationMessagesAreFiledUnderTheFacade)
{
    const std::shared_ptr<IInput> input = CNewInput::Create();
    ASSERT_NE(input, nullptr);
    std::vector<std::string> lines;
    {
        const Tarvo::Test::LogCapture log{Tarvo::Test::LogCapture::WithPrefix{}};
        // Each of the three calls logs one line: two devices, then a bad policy, then mouse from
        // touch with no source attached. The last is only a warning, but it has to be filed the
        // same way.
        input->SetEmulationMode(0x03);
        input->SetEmulationMode(0x32);
        input->SetEmulationMode(0x21);
        // The lines are copied out while the capture is still alive, since it ends with this
        // block.
        lines = log.Lines();
    }
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    for (const std::string& line : lines)
    {
        ASSERT_EQ(line.rfind('[', 0), 0u) << line;
        // Takes the text between the first pair of brackets and cuts the padding after it. For
        // "[NewInput  ]" the closing bracket is at 11, so 10 characters are taken, and the erase
        // from index 8 leaves "NewInput".
        std::string source = line.substr(1, line.find(']') - 1);
        source.erase(source.find_last_not_of(' ') + 1);
        EXPECT_EQ(source, "NewInput") << line;
        // The pattern stops after the function name with no closing bracket, so whatever the log
        // adds after it does not matter.
        EXPECT_NE(line.find("[Tarvo::CNewInput::SetEmulationMode"), std::string::npos) << line;
    }
}

// A change of mode resets the input once; the same mode again does not.
// A new root clears what is held before the frame's own events count; a
// left-button press is a pressed key 1 in its frame, never a held key.
TEST(InputTest, ResetsComeWithANewModeAndANewRoot)
{
    // The clock stands still at 1000, so nothing in this test depends on elapsed time. The
    // concrete type is needed to reach the low-level input and queue events on it.
    const auto input = std::static_pointer_cast<CNewInput>(CNewInput::Create([] { return 1000u; }));
    ASSERT_NE(input, nullptr);
    const auto manager = std::make_shared<RootManager>();
    input->SetWidgetsInputManager(manager);
    CLowLevelInput& queue = *input->GetLowLevelInput();

    input->SetEmulationMode(0x12);
    // The count is exactly 1, so attaching the manager did not reset it; only the change of mode
    // did.
    EXPECT_EQ(manager->resets, 1);
    input->SetEmulationMode(0x12);
    EXPECT_EQ(manager->resets, 1) << "the same mode again";
    input->SetEmulationMode(0);
    // Turning emulation off is a change of mode like any other and resets the manager again.
    EXPECT_EQ(manager->resets, 2);

    const auto first = std::make_shared<BareHierarchy>();
    const auto second = std::make_shared<BareHierarchy>();
    // Queued before the first root is handed over, so the key has to survive the change from no
    // root to this one: the clearing comes first and the queue is processed after it.
    queue.OnKeyDown(36, 0);
    input->ProcessInput(first);
    EXPECT_EQ(manager->GetRoot(), first);
    EXPECT_TRUE(input->IsKeyDown(36));
    input->ProcessInput(first);
    EXPECT_TRUE(input->IsKeyDown(36)) << "the same root keeps what is held";

    // Key 37 is already waiting in the queue when the root changes. The clearing may therefore
    // touch only the held state, not the queue, or this press would be lost together with key 36.
    queue.OnKeyDown(37, 0);
    input->ProcessInput(second);
    EXPECT_EQ(manager->GetRoot(), second);
    EXPECT_FALSE(input->IsKeyDown(36)) << "held before the new root";
    EXPECT_TRUE(input->IsKeyDown(37)) << "pressed in the new root's first frame";

    queue.OnMouseDown(vec2(10.0f, 10.0f), 0, 0);
    input->ProcessInput(second);
    // The button is asked for through the key queries here, so a binding to key 1 can see the
    // click, while code that polls for held keys does not.
    EXPECT_TRUE(input->WasKeyPressed(KeyCode::LeftMouseButton));
    EXPECT_FALSE(input->IsKeyDown(KeyCode::LeftMouseButton));
}
