#pragma once
// What the project's source files share.
#include "core/Kelm.h"
#include "input/Cursor.h"

#include <memory>

namespace Tarvo
{
class CProject;
class IKeyboardHolder;
} // namespace Tarvo

namespace Tarvo::ProjectInternal
{
// The developer's console as a holder of the keyboard: while the project's
// developer switch is on and the console is open, the keys typed reach the
// console's line editing only, never a key binding (ProjectKeys.cpp).
std::shared_ptr<IKeyboardHolder> MakeConsoleKeyboardHolder(const std::weak_ptr<CProject>& project);

// The core's cursor service; null without a core.
inline std::shared_ptr<ICursor> GetCursorService()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetCursor() : nullptr;
}
} // namespace Tarvo::ProjectInternal
