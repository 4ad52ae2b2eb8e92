#pragma once
// An input whose keys released in this frame the test names.
#include "input/Input.h"
#include "support/NullInput.h"

#include <memory>
#include <set>
#include <string>

namespace Tarvo::Test
{
class CReleasedKeysInput final : public Tarvo::Test::NullInput
{
public:
    void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& /*source*/) override {}
    void SetEmulationMode(uint8_t /*mode*/) override {}
    std::string GetKeyName(int /*code*/, unsigned /*reserved*/) override { return std::string(); }
    bool WasKeyReleased(int code) override { return released.count(code) != 0; }
    std::set<int> released;
};
} // namespace Tarvo::Test
