#pragma once
// What the core's source files share.
#include "core/DeviceTypes.h"
#include "core/Kelm.h"

#include <memory>

namespace Tarvo::CoreInternal
{
// The device information of the current core; null without a core.
inline std::shared_ptr<IDeviceTypeInfo> CoreDevice()
{
    CKelm* core = CKelm::GetCurrent();
    return core != nullptr ? core->GetDeviceTypeInfo() : nullptr;
}
} // namespace Tarvo::CoreInternal
