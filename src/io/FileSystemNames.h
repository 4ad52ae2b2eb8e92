#pragma once
// The name checks the file system's reading and writing sides share. Names
// come from content, packages and saves, so both sides refuse the same forms.
#include "values/TextUtils.h"

#include <algorithm>
#include <string>

namespace Tarvo::FileSystemNames
{
// True when a part of the path between separators is "..".
inline bool HasParentPart(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A name that names more than a bare file: a folder part, "..", a drive or an absolute path.
inline bool LooksLikePath(const std::string& name)
{
    return name.find_first_of("/\\:") != std::string::npos || HasParentPart(name);
}

// Names for writes: not empty, no "..", not absolute, no control bytes.
inline bool IsWritableName(const std::string& name)
{
    if (name.empty() || HasParentPart(name) || name[0] == '/' || name[0] == '\\')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// The text after the last "/" or "\", up to its last ".".
inline std::string FileTitle(const std::string& path)
{
    std::string name = Util::GetFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
} // namespace Tarvo::FileSystemNames
