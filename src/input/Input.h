#pragma once
// The engine's input service: the engine key codes with their English names,
// the input emulation mode and the platform input source that the application
// attaches after start-up.
//
// This version holds the attachment and the mode; the event queue, the
// per-frame input state and the widget delivery join it later behind the same
// interface. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CDropDownList;
class IActiveWidgetsFilter;
class ILowLevelInputSource;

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
    virtual ~IInput();

    // Attaches the platform source (kept weakly; empty detaches). A different
    // source attached before is detached first: its sink is emptied. The
    // source's capabilities are read again.
    virtual void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& source) = 0;
    // The attached source, empty when none is attached or it has gone.
    virtual std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() = 0;
    // Sets the emulation mode. Setting the current mode does nothing. A mode
    // other than 0 without exactly one device bit logs the error "None or more
    // than one device for emulation are selected.", without exactly one policy
    // bit "Invalid input emulation mode was selected."; either leaves the mode
    // unchanged. Emulating the mouse without a touch source, or touch without
    // a mouse, logs a warning and is applied all the same.
    virtual void SetEmulationMode(uint8_t mode) = 0;
    virtual uint8_t GetEmulationMode() = 0;
    // The English name of the key code ("Left Mouse Button", "F24 key", ...);
    // "Unknown input key code" for a code without a name. The second argument
    // is reserved; the names are the same whatever it holds.
    virtual std::string GetKeyName(int code, unsigned reserved = 0) = 0;
    // The input filter that scene picking consults (owned by the widgets input
    // manager); null while no manager is installed.
    virtual IActiveWidgetsFilter* GetActiveWidgetsFilter() { return nullptr; }
};

// The input facade.
class CNewInput final : public IInput
{
public:
    // Makes and initialises the facade; empty on failure.
    static std::shared_ptr<IInput> Create();

    CNewInput();
    ~CNewInput() override;
    CNewInput(const CNewInput&) = delete;
    CNewInput& operator=(const CNewInput&) = delete;

    bool Initialize(const std::weak_ptr<CNewInput>& self);

    // IInput
    void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& source) override;
    std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() override;
    void SetEmulationMode(uint8_t mode) override;
    uint8_t GetEmulationMode() override { return m_emulationMode; }
    std::string GetKeyName(int code, unsigned reserved = 0) override;
    IActiveWidgetsFilter* GetActiveWidgetsFilter() override;

private:
    // Reads the capabilities of the attached source (0 without one).
    void Reattach();
    // A mouse is there and not taken over by touch emulation.
    bool HasMouse() const;
    // A touch source is there, or touch is emulated from the mouse.
    bool HasTouch() const;

    std::weak_ptr<CNewInput> m_self;
    std::weak_ptr<ILowLevelInputSource> m_source;
    uint32_t m_capabilities = 0;
    uint8_t m_emulationMode = 0;
};

// The editor's key-code list: an integer-valued list made through the engine
// core into out holding the codes 1 to 105, then 131 to 134, each shown with
// the name the core's input service gives it ("Unknown input key code" for a
// code without a name, or for every code when the core has no input service).
// Without a core (or when the core refuses the list) out is empty.
void FillKeyCodeList(std::shared_ptr<CDropDownList>& out);
} // namespace Tarvo
