#pragma once
// The first name under which a file can be added to a folder of the player's
// without replacing anything there: the name itself when nothing (file,
// folder or link, even a dangling one) has it, else "<base> (2).<ext>",
// "<base> (3).<ext>" ... with the number before the last "." of the name (at
// the end of a name without one, or whose only "." is its first character).
#include <string>

namespace Tarvo::Platform
{
// The highest number tried; beyond it no name is free.
constexpr int kMaxFreeFileNameNumber = 9999;

// folder ends with "/" (an absolute path); name is a plain file name. The
// free name (without the folder), or empty when every number up to
// kMaxFreeFileNameNumber is taken. A name other than the one given is logged
// (information), so the player's log tells where the new file went.
std::string FreeFileName(const std::string& folder, const std::string& name);
} // namespace Tarvo::Platform
