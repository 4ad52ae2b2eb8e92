#pragma once
// A window of a given client size, as the platform reports it, and an input
// service that has only that window source (or none).
#include "input/LowLevelInput.h"
#include "input/LowLevelInputSource.h"
#include "support/NullInput.h"

#include <memory>

namespace Tarvo::Test
{
class WindowSource : public ILowLevelInputSource
{
public:
    void SetSink(const std::shared_ptr<ILowLevelInput>& sink) override { m_sink = sink; }
    uint32_t GetCapabilities() override { return CapabilityPointer; }
    void UpdateMouseInside() override {}
    void SetCursorPosition(const vec2&) override {}
    vec2 GetCursorPosition() override { return vec2(); }
    bool ShowVirtualKeyboard() override { return false; }
    void HideVirtualKeyboard() override {}
    bool IsTouchDevice() override { return false; }
    bool IsPointInside(const vec2&) override { return true; }
    bool IsCursorOverWindow() override { return true; }
    vec2 GetClientSize() override { return client; }
    float GetDPI() override { return 96.0f; }

    vec2 client{1280.0f, 720.0f};

private:
    std::shared_ptr<ILowLevelInput> m_sink;
};

class WindowInput : public NullInput
{
public:
    void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& source) override { m_source = source; }
    std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() override { return m_source; }

private:
    std::shared_ptr<ILowLevelInputSource> m_source;
};
} // namespace Tarvo::Test
