#pragma once
// A window's input source that answers only its client size, 96 DPI and the
// capabilities given: for tests of what follows the window's size, with no
// real window.
#include "input/LowLevelInputSource.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>

namespace Tarvo::Test
{
class ClientSizeSource final : public ILowLevelInputSource
{
public:
    explicit ClientSizeSource(vec2 size, uint32_t capabilities = 0) : m_size(size), m_capabilities(capabilities) {}
    void SetSink(const std::shared_ptr<ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return m_capabilities; }
    void UpdateMouseInside() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return vec2(); }
    bool ShowVirtualKeyboard() override { return false; }
    void HideVirtualKeyboard() override {}
    bool IsTouchDevice() override { return false; }
    bool IsPointInside(const vec2&) override { return true; }
    bool IsCursorOverWindow() override { return true; }
    vec2 GetClientSize() override { return m_size; }
    float GetDPI() override { return 96.0f; }

private:
    vec2 m_size;
    uint32_t m_capabilities;
};
} // namespace Tarvo::Test
