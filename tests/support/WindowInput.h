#pragma once
// An input service that has only a window source (or none), such as a
// ClientSizeSource.
#include "input/LowLevelInputSource.h"
#include "support/ClientSizeSource.h"
#include "support/NullInput.h"

#include <memory>

namespace Tarvo::Test
{
class WindowInput : public NullInput
{
public:
    void SetLowLevelInputSource(const std::shared_ptr<ILowLevelInputSource>& source) override { m_source = source; }
    std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() override { return m_source; }

private:
    std::shared_ptr<ILowLevelInputSource> m_source;
};
} // namespace Tarvo::Test
