/*
 * Joins the platform's input source to the engine and translates key codes to names and characters
 * and back. Reattach makes the queueing receiver the source's sink; events wait there until
 * ProcessInput hands them to the input state, which answers the key, button and pointer queries.
 * The source is held weakly, so it is locked anew for each use and may turn out to be gone. A new
 * source, root or emulation mode and a focus change all lead to Reset, which clears the state and
 * then the manager. Initialize has to run before ProcessInput, because it makes the receiver used
 * there.
 */
#include "input/Input.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/InputDebugOverlay.h"
#include "input/InputPositionsTransformer.h"
#include "input/InputState.h"
#include "input/LowLevelInputSource.h"
#include "input/WidgetsInput.h"
#include "kernel/Log.h"
#include "reflection/DropDownList.h"

#include <array>
#include <bit>

namespace Tarvo
{
namespace
{
// English names of the key codes 0..134; null where a code has no name.
constexpr std::array<const char*, KeyCode::Last + 1> kKeyNames = {
    nullptr,                                     // 0
    "Left Mouse Button",                         // 1
    "Right Mouse Button",                        // 2
    "Middle mouse button (three-button mouse)",  // 3
    "RIGHT ARROW key",                           // 4
    "LEFT ARROW key",                            // 5
    "UP ARROW key",                              // 6
    "DOWN ARROW key",                            // 7
    "Windows/Command key",                       // 8
    nullptr,                                     // 9
    "BACKSPACE key",                             // 10
    "DEL key",                                   // 11
    "ALT key",                                   // 12
    "CONTROL key",                               // 13
    "SHIFT key",                                 // 14
    nullptr,                                     // 15
    nullptr,                                     // 16
    nullptr,                                     // 17 (print screen)
    "SPACEBAR",                                  // 18
    "ENTER key",                                 // 19
    "TAB key",                                   // 20
    "CAPS LOCK key",                             // 21
    "INS key",                                   // 22
    "ESC key",                                   // 23
    "PAGE UP key",                               // 24
    "PAGE DOWN key",                             // 25
    "HOME key",                                  // 26
    "END key",                                   // 27
    "Multiply key",                              // 28
    "Add key",                                   // 29
    "Separator key",                             // 30
    "Subtract key",                              // 31
    "Decimal key",                               // 32
    "Divide key",                                // 33
    "For any country/region, the ',' key",       // 34
    "For any country/region, the '.' key",       // 35
    "A key", "B key", "C key", "D key", "E key", "F key", "G key", "H key", "I key", "J key", // 36..45
    "K key", "L key", "M key", "N key", "O key", "P key", "Q key", "R key", "S key", "T key", // 46..55
    "U key", "V key", "W key", "X key", "Y key", "Z key",                                     // 56..61
    "0 key", "1 key", "2 key", "3 key", "4 key", "5 key", "6 key", "7 key", "8 key", "9 key", // 62..71
    "Numeric keypad 0 key", "Numeric keypad 1 key", "Numeric keypad 2 key",                  // 72..74
    "Numeric keypad 3 key", "Numeric keypad 4 key", "Numeric keypad 5 key",                  // 75..77
    "Numeric keypad 6 key", "Numeric keypad 7 key", "Numeric keypad 8 key",                  // 78..80
    "Numeric keypad 9 key",                                                                   // 81
    "F1 key", "F2 key", "F3 key", "F4 key", "F5 key", "F6 key", "F7 key", "F8 key",          // 82..89
    "F9 key", "F10 key", "F11 key", "F12 key", "F13 key", "F14 key", "F15 key", "F16 key",   // 90..97
    "F17 key", "F18 key", "F19 key", "F20 key", "F21 key", "F22 key", "F23 key", "F24 key",  // 98..105
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 106..115
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 116..125
    nullptr, nullptr, nullptr, nullptr, nullptr,                                              // 126..130
    "Device Home key",                                                                        // 131
    "Device Back key",                                                                        // 132
    "Device Menu key",                                                                        // 133
    "Device Search key",                                                                      // 134
};
// Entries are placed by position, so these probes catch a shifted table. A name dropped before 105
// moves a null into 105, and one added there moves "F24 key" into 106; either stops the build. A
// null too many in 106..130 shows up at 131.
static_assert(kKeyNames[105] != nullptr && kKeyNames[106] == nullptr && kKeyNames[131] != nullptr,
              "key name table out of step with the key codes");

// Characters of the codes 106..130, in code order (107 has none).
constexpr const char kPunctuation[] = "~\0!#$%^&()_=[]{};:\\|'\"?<>";
// sizeof counts the embedded '\0' of code 107 as well as the closing terminator, hence the minus
// one: 25 characters for 25 codes. A string length function would stop after '~'.
static_assert(sizeof(kPunctuation) - 1 == 130 - 106 + 1, "punctuation table out of step with the key codes");

// The emulation messages are filed under the facade's own source name.
constexpr const char* kSource = "core/Source/Input/NewInput";
constexpr const char* kFunction = "Tarvo::CNewInput::SetEmulationMode";
// Also stands in for every name in FillKeyCodeList when the core has no input service.
constexpr const char* kUnknownKeyName = "Unknown input key code";
} // namespace

IInput::~IInput() = default;

// Initialization is a separate step because it needs a weak pointer to the facade, which exists
// only once a shared pointer owns it.
std::shared_ptr<IInput> CNewInput::Create(InputClock clock)
{
    auto input = std::make_shared<CNewInput>();
    if (!input->Initialize(input, std::move(clock)))
        return nullptr;
    return input;
}

// The constructor and destructor are defined here, where the state and transformer are complete
// types; the header only forward-declares them, and a unique_ptr cannot delete an incomplete type.
CNewInput::CNewInput()
    : m_state(std::make_unique<CInputState>()), m_transformer(std::make_unique<CInputPositionsTransformer>())
{
}

CNewInput::~CNewInput() = default;

bool CNewInput::Initialize(const std::weak_ptr<CNewInput>& self, InputClock clock)
{
    m_self = self;
    m_capabilities = 0;
    m_emulationMode = 0;
    m_keyboardShown = false;
    // The receiver gets only a weak reference back to the facade that owns it, so the two do not
    // keep each other alive.
    m_lowLevel = std::make_shared<CLowLevelInput>(std::weak_ptr<IInput>(self), std::move(clock));
    return true;
}

// Nothing is reset here. If the new manager's root differs from the one passed to the next
// ProcessInput, that call sets the root and resets.
void CNewInput::SetWidgetsInputManager(const std::shared_ptr<IWidgetsInputManager>& manager)
{
    m_manager = manager;
}

void CNewInput::SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& source)
{
    // Attaching the same source again skips the detaching but still goes through Reattach, so its
    // capabilities are read afresh. A source that has already gone locks to null and needs no
    // detaching.
    const std::shared_ptr<ILowLevelInputSource> current = m_source.lock();
    if (current && current != source)
        current->SetSink(nullptr);
    // Must be stored before Reattach, which locks m_source to find the source to read and feed
    // from.
    m_source = source;
    Reattach();
}

std::shared_ptr<ILowLevelInputSource> CNewInput::GetLowLevelInputSource()
{
    return m_source.lock();
}

void CNewInput::Reattach()
{
    // The reset comes before the sink is set, so it cannot wipe out what a newly connected source
    // delivers.
    ResetState();
    const std::shared_ptr<ILowLevelInputSource> source = m_source.lock();
    m_capabilities = source ? source->GetCapabilities() : 0;
    if (source)
        source->SetSink(m_lowLevel);
}

void CNewInput::ResetState()
{
    Reset(false);
}

// The shared pointer keeps the source alive while the state works with its raw pointer, which is
// null when no source is attached. keepModifiers reaches only the state; the manager is reset in
// full either way.
void CNewInput::Reset(bool keepModifiers)
{
    const std::shared_ptr<ILowLevelInputSource> source = m_source.lock();
    m_state->Reset(keepModifiers, source.get(), m_emulationMode, m_transformer.get());
    if (m_manager)
        m_manager->Reset();
}

// The order matters: the pointer poll and possible resets come first, then the queued events, then
// the overlay, so the overlay shows this frame's result. A changed root and a focus change in the
// same frame reset twice.
void CNewInput::ProcessInput(const std::shared_ptr<IHierarchy>& root)
{
    if (const std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        source->UpdateMouseInside();
    if (m_manager && m_manager->GetRoot() != root)
    {
        // The root is replaced before the reset, so the manager is already on the new hierarchy
        // when its own Reset runs.
        m_manager->SetRoot(root);
        Reset(false);
    }
    // Buttons and keys released while the focus was away were never seen:
    // nothing held before the loss survives it.
    if (m_lowLevel->ApplyFocusChange())
        Reset(false);
    // Read once, so the state and the overlay work with the same time for this frame.
    const uint32_t now = m_lowLevel->Now();
    m_state->ProcessInputChanges(m_lowLevel->GetEventQueue(), m_manager, m_transformer.get(), now);
    CKelm* const core = CKelm::GetCurrent();
    // Without a core the renderer stays null and the overlay draws nothing; the events have been
    // processed by then.
    const std::shared_ptr<IGfxRenderer> renderer = core != nullptr ? core->GetRenderer() : nullptr;
    SInputDebugFrame frame;
    frame.input = this;
    frame.state = m_state.get();
    frame.manager = m_manager;
    frame.root = root;
    frame.now = now;
    DrawInputDebugOverlay(renderer.get(), frame);
}

// Without a source the flag keeps its last value and that is returned; with one, the source's
// answer replaces it.
bool CNewInput::ShowVirtualKeyboard()
{
    if (const std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        m_keyboardShown = source->ShowVirtualKeyboard();
    return m_keyboardShown;
}

void CNewInput::HideVirtualKeyboard()
{
    // Cleared first and regardless of the source, so the flag also drops when the source has gone.
    m_keyboardShown = false;
    if (const std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        source->HideVirtualKeyboard();
}

bool CNewInput::IsCursorOverWindow()
{
    const std::shared_ptr<ILowLevelInputSource> source = m_source.lock();
    return source && source->IsCursorOverWindow();
}

// Codes 1..3 are not turned into mouse buttons here, unlike in WasKeyPressed and WasKeyReleased.
bool CNewInput::IsKeyDown(int code)
{
    return m_state->IsKeyDown(code);
}

IInputPositionsTransformer* CNewInput::GetPositionsTransformer()
{
    return m_transformer.get();
}

// Single codes are matched first, then ranges by their offset: 38 is 'a' + 2, so 'c'. Letters come
// out in lower case. Several codes can share a character: 65 and 75 both give '3', and 30 and 34
// both give ','. Hence GetCharKey cannot always lead back to the same code.
char CNewInput::GetKeyChar(int code)
{
    switch (code)
    {
    case 18: return ' ';
    case 19: return '\n';
    case 20: return '\t';
    case 28: return '*';
    case 29: return '+';
    case 30: return ',';
    case 31: return '-';
    case 32: return '.';
    case 33: return '/';
    case 34: return ',';
    case 35: return '.';
    default: break;
    }
    if (code >= 36 && code <= 61)
        return char('a' + (code - 36));
    if (code >= 62 && code <= 71)
        return char('0' + (code - 62));
    if (code >= 72 && code <= 81)
        return char('0' + (code - 72));
    // Code 108 reads index 2, '!'. Code 107 reads the '\0' placeholder and so returns 0, the same
    // as a code without a character.
    if (code >= 106 && code <= 130)
        return kPunctuation[code - 106];
    return 0;
}

// Where several codes share a character, one is fixed here: ',' and '.' give 34 and 35 rather than
// 30 and 32, and digits give 62..71 rather than the numeric keypad. Upper and lower case give the
// same code, so 'q' and 'Q' are both 36 + 16 = 52.
int CNewInput::GetCharKey(uint32_t character)
{
    switch (character)
    {
    case '*': return 28;
    case '+': return 29;
    case '-': return 31;
    case '/': return 33;
    case ',': return 34;
    case '.': return 35;
    // Needs its own case because the punctuation table holds only a placeholder at 107.
    case '`': return 107;
    default: break;
    }
    if (character >= 'a' && character <= 'z')
        return 36 + int(character - 'a');
    if (character >= 'A' && character <= 'Z')
        return 36 + int(character - 'A');
    if (character >= '0' && character <= '9')
        return 62 + int(character - '0');
    // Code 107 is skipped so that character 0 does not match its placeholder and falls through to
    // NoKey. '@' is not in the table either and also gives 136.
    for (int code = 106; code <= 130; ++code)
        if (code != 107 && uint32_t(uint8_t(kPunctuation[code - 106])) == character)
            return code;
    return KeyCode::NoKey;
}

int CNewInput::GetModifiers()
{
    return m_state->GetModifiers();
}

bool CNewInput::WasKeyPressed(int code)
{
    int button = -1;
    // KeyToButton sorts the codes: 2 becomes button 1 and asks the buttons, while 36 leaves button
    // at -1 and asks the keys.
    return KeyToButton(code, button) ? m_state->WasButtonPressed(button) : m_state->WasKeyPressed(code);
}

bool CNewInput::WasKeyReleased(int code)
{
    int button = -1;
    return KeyToButton(code, button) ? m_state->WasButtonReleased(button) : m_state->WasKeyReleased(code);
}

vec2 CNewInput::GetPointerPosition()
{
    return m_state->GetPointerPosition();
}

vec2 CNewInput::GetLastInputPosition()
{
    return m_state->GetLastInputPosition();
}

bool CNewInput::HasActiveTouches()
{
    return m_state->HasActiveTouches();
}

// Touch emulation moves the mouse from this answer to HasTouch's. With a pointer, no touch
// capability and mode 0x22, HasMouse is false and HasTouch is true.
bool CNewInput::HasMouse()
{
    return (m_capabilities & ILowLevelInputSource::CapabilityPointer) != 0 &&
           (m_emulationMode & EmulationMode::TouchFromMouse) == 0;
}

bool CNewInput::HasTouch()
{
    return (m_capabilities & ILowLevelInputSource::CapabilityTouch) != 0 ||
           (m_emulationMode & EmulationMode::TouchFromMouse) != 0;
}

void CNewInput::SetEmulationMode(uint8_t mode)
{
    // Leaving early also avoids the reset below, so setting the current mode again does not drop
    // held keys.
    if (mode == m_emulationMode)
        return;
    if (mode != 0)
    {
        // Each half of the byte must hold exactly one set bit. 0x22 passes both tests; 0x03 fails
        // here with two device bits, and 0x32 passes here but fails the next test with two policy
        // bits.
        if (std::popcount(unsigned(mode & 0x0F)) != 1)
        {
            LogError(kSource, __LINE__, kFunction, 1, "None or more than one device for emulation are selected.");
            return;
        }
        if (std::popcount(unsigned(mode & 0xF0)) != 1)
        {
            LogError(kSource, __LINE__, kFunction, 1, "Invalid input emulation mode was selected.");
            return;
        }
    }
    if ((mode & EmulationMode::MouseFromTouch) != 0 && !HasTouch())
        LogWarning(kSource, __LINE__, kFunction, 1,
                   "Mouse can only be emulated from touch input device, but such is not available. Events will "
                   "not be generated.");
    if ((mode & EmulationMode::TouchFromMouse) != 0 && !HasMouse())
        LogWarning(kSource, __LINE__, kFunction, 1,
                   "Touch input can only be emulated from mouse device, but such is not available. Events will "
                   "not be generated.");
    // The state is reset while m_emulationMode still holds the old mode, so what is held is
    // cleared under the mode it arose in. The rejected modes above return before this and leave
    // the state untouched.
    ResetState();
    m_emulationMode = mode;
}

std::string CNewInput::GetKeyName(int code, unsigned /*reserved*/)
{
    // The range tests must stay ahead of the lookup, since a negative code cast to size_t would
    // index far outside the table.
    if (code < 0 || code > KeyCode::Last || kKeyNames[size_t(code)] == nullptr)
        return kUnknownKeyName;
    return kKeyNames[size_t(code)];
}

IActiveWidgetsFilter* CNewInput::GetActiveWidgetsFilter()
{
    // This points into the manager, so callers should not keep it beyond the manager's replacement
    // or removal.
    return m_manager ? &m_manager->GetActiveWidgetsFilter() : nullptr;
}

void FillKeyCodeList(std::shared_ptr<CDropDownList>& out)
{
    IKelm* const kelm = CKelm::Kelm();
    out = kelm != nullptr ? kelm->CreateDropDownList(kIntegerListType) : nullptr;
    if (!out)
        return;
    // A list in out implies that kelm was not null, so it needs no second test.
    const std::shared_ptr<IInput> input = kelm->GetInput();
    const auto add = [&](int code) {
        out->AddItem(code, input ? input->GetKeyName(code) : std::string(kUnknownKeyName));
    };
    // The two loops add 105 + 4 = 109 items. Codes inside the first range without a name, such as
    // 9 and 15, are still listed, under the unknown name. Codes 106..130 are left out; they have
    // characters but no names.
    for (int code = 1; code <= 105; ++code)
        add(code);
    for (int code = 131; code <= 134; ++code)
        add(code);
}
} // namespace Tarvo
