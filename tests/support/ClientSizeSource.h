#pragma once
// A window's input source that answers only its client size (and 96 DPI):
// for tests of what follows the window's size, with no real window.
#include "input/LowLevelInputSource.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>

namespace Tarvo::Test
{
class ClientSizeSource final : public ILowLevelInputSource
{
public:
    explicit ClientSizeSource(vec2 size) : m_size(size) {}
    void SetSink(const std::shared_ptr<ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return 0; }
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
};
} // namespace Tarvo::Test
