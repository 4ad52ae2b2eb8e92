/*
 * Finds a name not yet taken in a folder by probing the disk, first for the name as given and then
 * for numbered variants from 2 upwards.
 */
#include "kernel/FreeFileName.h"

#include "kernel/Log.h"
#include "platform/FileOps.h"

namespace Tarvo::Platform
{
std::string FreeFileName(const std::string& folder, const std::string& name)
{
    if (!Os::PathExists(folder + name))
        return name;
    const size_t dot = name.rfind('.');
    // A leading dot starts no extension: ".cfg" becomes ".cfg (2)", while "a.tar.gz" splits at its
    // last dot and becomes "a.tar (2).gz".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string base = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    for (int number = 2; number <= kMaxFreeFileNameNumber; ++number)
    {
        std::string candidate = base + " (" + std::to_string(number) + ")" + extension;
        if (Os::PathExists(folder + candidate))
            continue;
        TARVO_LOG_INFO(1, "%s%s exists: the new file is %s", folder.c_str(), name.c_str(), candidate.c_str());
        return candidate;
    }
    TARVO_LOG_ERROR(1, "%s%s exists, and so does every numbered name up to %d: nothing is written",
                    folder.c_str(), name.c_str(), kMaxFreeFileNameNumber);
    return std::string();
}
} // namespace Tarvo::Platform
