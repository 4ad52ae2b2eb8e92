#pragma once
// What the project's source files share.
#include "core/Kelm.h"
#include "input/Cursor.h"

#include <memory>

namespace Tarvo::ProjectInternal
{
// The core's cursor service; null without a core.
inline std::shared_ptr<ICursor> GetCursorService()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetCursor() : nullptr;
}
} // namespace Tarvo::ProjectInternal
