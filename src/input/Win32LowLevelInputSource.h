#pragma once
// The desktop input source: turns the game window's message records into
// calls on the engine's raw input receiver (engine key codes, client-pixel
// positions as floats, modifier bits), captures the mouse while a button is
// down and answers questions about the pointer and the drawing area. The
// window procedure offers it every message first.
#include "input/LowLevelInputSource.h"

#include <cstdint>
#include <memory>

namespace Tarvo
{
namespace Os
{
class IPlatformInput;
struct Message;
} // namespace Os

class Win32LowLevelInputSource final : public ILowLevelInputSource
{
public:
    // Engine key code meaning "no key".
    static constexpr int32_t kNoKey = 136;
    // Modifier bits of GetModifierFlags.
    enum : int32_t
    {
        ModifierAlt = 1,
        ModifierShift = 2,
        ModifierControl = 4,
    };

    Win32LowLevelInputSource();
    ~Win32LowLevelInputSource() override;
    Win32LowLevelInputSource(const Win32LowLevelInputSource&) = delete;
    Win32LowLevelInputSource& operator=(const Win32LowLevelInputSource&) = delete;

    // Keeps the window (not owned; it must outlive the source) and reads its
    // capabilities: pointer always, touch when the window has touch input.
    bool Initialize(const std::weak_ptr<Win32LowLevelInputSource>& self, Os::IPlatformInput* window);

    // ILowLevelInputSource
    void SetSink(const std::shared_ptr<ILowLevelInput>& sink) override;
    uint32_t GetCapabilities() override { return m_capabilities; }
    void UpdateMouseInside() override;
    void SetCursorPosition(const vec2& position) override;
    vec2 GetCursorPosition() override;
    bool ShowVirtualKeyboard() override { return false; } // there is none
    void HideVirtualKeyboard() override {}
    // A desktop window: false, also when the screen takes touch input.
    bool IsTouchDevice() override { return false; }
    bool IsPointInside(const vec2& position) override;
    bool IsCursorOverWindow() override;
    vec2 GetClientSize() override;
    float GetDPI() override { return 96.0f; }

    // Translates one message into sink calls. True when the message is
    // consumed (the window procedure then skips the default handling). Key
    // messages always answer false, so system keys keep their handling.
    bool HandleMessage(const Os::Message& message);
    // The drawing size, stored by the window procedure on a size message.
    void SetClientSize(int width, int height);
    void NotifyFocusGained();
    void NotifyFocusLost();
    Os::IPlatformInput* GetWindow() const { return m_window; }
    void CaptureMouse();
    // Releases the capture only when this window holds it.
    void ReleaseMouse();
    // Alt, Shift and Control held now.
    int32_t GetModifierFlags() const;
    // The engine key code of a virtual key; kNoKey for keys without one.
    static int32_t TranslateVirtualKey(uint32_t virtualKey);

private:
    void HandleKey(uint32_t virtualKey, bool down);
    bool HandleMouse(const Os::Message& message);
    bool HandleTouch(const Os::Message& message);

    std::weak_ptr<Win32LowLevelInputSource> m_self;
    Os::IPlatformInput* m_window = nullptr;
    uint32_t m_capabilities = 0;
    std::shared_ptr<ILowLevelInput> m_sink;
    bool m_touch = false;
    bool m_pointerInside = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};

// Makes and initialises the source for the window; empty when that fails.
std::shared_ptr<Win32LowLevelInputSource> CreateWin32LowLevelInputSource(Os::IPlatformInput* window);
} // namespace Tarvo
