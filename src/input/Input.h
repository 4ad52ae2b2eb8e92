#pragma once
// The engine's input service: the engine key codes with their names and
// characters, the input emulation mode, the platform input source that the
// application attaches after start-up, and the per-frame pipeline: the source
// feeds the queueing receiver, ProcessInput hands the queued events once per
// frame to the input state, which converts their positions and reports them to
// the widgets input manager. Main thread only.
#include "input/LowLevelInput.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CDropDownList;
class CInputPositionsTransformer;
class CInputState;
class IActiveWidgetsFilter;
class IHierarchy;
class IInputPositionsTransformer;
class ILowLevelInputSource;
class IWidgetsInputManager;

// Engine key codes (0..136). The named ones are listed by IInput::GetKeyName.
namespace KeyCode
{
enum Value : int32_t
{
    None = 0,
    LeftMouseButton = 1,
    RightMouseButton = 2,
    MiddleMouseButton = 3,
    // The highest code the key table keeps.
    Last = 134,
    // Means "no key".
    NoKey = 136,
};
} // namespace KeyCode

// Emulation mode bits (IInput::SetEmulationMode). Mode 0 is no emulation;
// otherwise exactly one device bit (low four bits) and exactly one policy bit
// (next four bits) are set.
namespace EmulationMode
{
enum Value : uint8_t
{
    // Emulated device.
    MouseFromTouch = 0x01,
    TouchFromMouse = 0x02,
    // What happens to the source's own events.
    KeepOnlyConverted = 0x10,
    ConvertedReplaceOriginal = 0x20,
    ConvertedThenOriginal = 0x40,
    ConvertedReplaceOriginal2 = 0x80,
    // The mode of mobile device types.
    Mobile = TouchFromMouse | ConvertedReplaceOriginal,
};
} // namespace EmulationMode

class IInput
{
public:
    // Capability bits of GetCapabilities.
    enum : uint32_t
    {
        CapabilityMouse = 1,
        CapabilityVirtualKeyboard = 4,
        CapabilityTouch = 8,
    };

    virtual ~IInput();

    // Attaches the platform source (kept weakly; empty detaches). A different
    // source attached before is detached first: its sink is emptied. Then Reattach.
    virtual void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& source) = 0;
    // The attached source, empty when none is attached or it has gone.
    virtual std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() = 0;
    // Sets the emulation mode. Setting the current mode does nothing. A mode
    // other than 0 without exactly one device bit logs the error "None or more
    // than one device for emulation are selected.", without exactly one policy
    // bit "Invalid input emulation mode was selected."; either leaves the mode
    // unchanged. Emulating the mouse without a touch source, or touch without
    // a mouse, logs a warning and is applied all the same. A change resets the
    // input state.
    virtual void SetEmulationMode(uint8_t mode) = 0;
    virtual uint8_t GetEmulationMode() = 0;
    // The English name of the key code ("Left Mouse Button", "F24 key", ...);
    // "Unknown input key code" for a code without a name. The second argument
    // is reserved; the names are the same whatever it holds.
    virtual std::string GetKeyName(int code, unsigned reserved = 0) = 0;
    // The input filter that scene picking consults (owned by the widgets input
    // manager); null while no manager is installed.
    virtual IActiveWidgetsFilter* GetActiveWidgetsFilter() { return nullptr; }

    // The bodies below are harmless defaults for test doubles; the facade
    // implements them all.

    // The widgets input manager; empty until the core set-up installs one.
    virtual std::shared_ptr<IWidgetsInputManager> GetWidgetsInputManager() { return nullptr; }
    // Nothing held, the pointer read again; the manager is reset.
    virtual void ResetState() {}
    // ResetState, then the source's capabilities are read and the queueing
    // receiver becomes its sink (capabilities 0 without a source).
    virtual void Reattach() {}
    virtual uint32_t GetCapabilities() { return 0; }
    // A mouse is there and not taken over by touch emulation.
    virtual bool HasMouse() { return false; }
    virtual bool HasCapability2() { return false; }
    virtual bool HasVirtualKeyboard() { return false; }
    virtual bool HasCapability6() { return false; }
    // A touch source is there, or touch is emulated from the mouse.
    virtual bool HasTouch() { return false; }
    virtual bool HasCapability16() { return false; }
    // Asks the source for its on-screen keyboard; true when one is shown.
    virtual bool ShowVirtualKeyboard() { return false; }
    virtual void HideVirtualKeyboard() {}
    virtual bool IsVirtualKeyboardShown() { return false; }
    virtual bool IsCursorOverWindow() { return false; }
    // Held now (codes 0..134; mouse buttons are not keys).
    virtual bool IsKeyDown(int /*code*/) { return false; }
    // Window to screen coordinates; lives as long as the service. Null in doubles.
    virtual IInputPositionsTransformer* GetPositionsTransformer() { return nullptr; }
    // The character of the key code ('a' for 36); 0 when none.
    virtual char GetKeyChar(int /*code*/) { return 0; }
    // The key code of the character (36 for 'a' and 'A'); 136 when none.
    virtual int GetCharKey(uint32_t /*character*/) { return KeyCode::NoKey; }
    // Buttons 0, 1, 2 -> key codes 1, 2, 3; any other -> 136.
    virtual int ButtonToKey(int button) { return button >= 0 && button < 3 ? button + 1 : int(KeyCode::NoKey); }
    // Key codes 1, 2, 3 -> buttons 0, 1, 2 and true; otherwise -1 and false.
    virtual bool KeyToButton(int code, int& button)
    {
        button = code >= 1 && code <= 3 ? code - 1 : -1;
        return button >= 0;
    }
    // ResetState that can keep ALT, CONTROL and SHIFT held.
    virtual void Reset(bool /*keepModifiers*/) {}
    // Once per frame, at the start of the update: polls the pointer, resets
    // input when the root changed, resumes queueing after a focus gain and
    // delivers the queued events to the state and the widgets input manager.
    virtual void ProcessInput(const std::shared_ptr<IHierarchy>& /*root*/) {}
    // 1 ALT, 2 SHIFT, 4 CONTROL, from the held keys.
    virtual int GetModifiers() { return 0; }
    virtual bool IsAltDown() { return IsKeyDown(12); }
    virtual bool IsControlDown() { return IsKeyDown(13); }
    virtual bool IsShiftDown() { return IsKeyDown(14); }
    // Pressed (released) in this frame; codes 1..3 ask the mouse buttons.
    virtual bool WasKeyPressed(int /*code*/) { return false; }
    virtual bool WasKeyReleased(int /*code*/) { return false; }
    // Screen coordinates.
    virtual vec2 GetPointerPosition() { return vec2(); }
    virtual vec2 GetLastInputPosition() { return vec2(); }
    // The left mouse button held counts as a touch.
    virtual bool HasActiveTouches() { return false; }
};

// The input facade: owns the queueing receiver, the input state and the
// positions transformer; the widgets input manager is installed by the core
// set-up (it lives with the widgets).
class CNewInput final : public IInput
{
public:
    // Makes and initialises the facade; empty on failure. clock stamps input
    // (empty: the process clock).
    static std::shared_ptr<IInput> Create(InputClock clock = {});

    CNewInput();
    ~CNewInput() override;
    CNewInput(const CNewInput&) = delete;
    CNewInput& operator=(const CNewInput&) = delete;

    bool Initialize(const std::weak_ptr<CNewInput>& self, InputClock clock = {});
    // Installs the widgets input manager (empty removes it).
    void SetWidgetsInputManager(const std::shared_ptr<IWidgetsInputManager>& manager);
    // The queueing receiver the source feeds.
    const std::shared_ptr<CLowLevelInput>& GetLowLevelInput() const { return m_lowLevel; }
    const CInputState& GetState() const { return *m_state; }

    // IInput
    void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& source) override;
    std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() override;
    void SetEmulationMode(uint8_t mode) override;
    uint8_t GetEmulationMode() override { return m_emulationMode; }
    std::string GetKeyName(int code, unsigned reserved = 0) override;
    IActiveWidgetsFilter* GetActiveWidgetsFilter() override;
    std::shared_ptr<IWidgetsInputManager> GetWidgetsInputManager() override { return m_manager; }
    void ResetState() override;
    void Reattach() override;
    uint32_t GetCapabilities() override { return m_capabilities; }
    bool HasMouse() override;
    bool HasCapability2() override { return (m_capabilities & 2u) != 0; }
    bool HasVirtualKeyboard() override { return (m_capabilities & CapabilityVirtualKeyboard) != 0; }
    bool HasCapability6() override { return (m_capabilities & 6u) != 0; }
    bool HasTouch() override;
    bool HasCapability16() override { return (m_capabilities & 16u) != 0; }
    bool ShowVirtualKeyboard() override;
    void HideVirtualKeyboard() override;
    bool IsVirtualKeyboardShown() override { return m_keyboardShown; }
    bool IsCursorOverWindow() override;
    bool IsKeyDown(int code) override;
    IInputPositionsTransformer* GetPositionsTransformer() override;
    char GetKeyChar(int code) override;
    int GetCharKey(uint32_t character) override;
    void Reset(bool keepModifiers) override;
    void ProcessInput(const std::shared_ptr<IHierarchy>& root) override;
    int GetModifiers() override;
    bool WasKeyPressed(int code) override;
    bool WasKeyReleased(int code) override;
    vec2 GetPointerPosition() override;
    vec2 GetLastInputPosition() override;
    bool HasActiveTouches() override;

private:
    std::weak_ptr<CNewInput> m_self;
    std::weak_ptr<ILowLevelInputSource> m_source;
    std::shared_ptr<CLowLevelInput> m_lowLevel;
    uint32_t m_capabilities = 0;
    uint8_t m_emulationMode = 0;
    std::unique_ptr<CInputState> m_state;
    std::shared_ptr<IWidgetsInputManager> m_manager;
    bool m_keyboardShown = false;
    std::unique_ptr<CInputPositionsTransformer> m_transformer;
};

// The editor's key-code list: an integer-valued list made through the engine
// core into out holding the codes 1 to 105, then 131 to 134, each shown with
// the name the core's input service gives it ("Unknown input key code" for a
// code without a name, or for every code when the core has no input service).
// Without a core (or when the core refuses the list) out is empty.
void FillKeyCodeList(std::shared_ptr<CDropDownList>& out);
} // namespace Tarvo
