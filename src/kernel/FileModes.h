#pragma once
// Shared by the file implementations: the raw open mode of a FileOpenMode.
#include "platform/RawFile.h"

namespace Tarvo::Internal
{
// False, after logging "Unknown file open mode.", for a mode that is not a FileOpenMode.
bool RawModeFor(int mode, Os::RawOpenMode& out);
} // namespace Tarvo::Internal
