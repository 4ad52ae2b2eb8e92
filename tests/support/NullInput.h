#pragma once
// An input that does nothing: test doubles derive from it and override only
// what they set or watch (the pointer, the widgets input manager, ...).
#include "input/Input.h"

#include <memory>
#include <string>

namespace Tarvo::Test
{
class NullInput : public IInput
{
public:
    void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>&) override {}
    std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() override { return nullptr; }
    void SetEmulationMode(uint8_t) override {}
    uint8_t GetEmulationMode() override { return 0; }
    std::string GetKeyName(int, unsigned) override { return {}; }
};
} // namespace Tarvo::Test
