#include "resources/resourceinfo/ResourceReports.h"

#include "io/DurableWrite.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"

#include <algorithm>

namespace Tarvo
{
std::string JoinResourcePath(const std::string& folder, const std::string& name)
{
    std::string left = folder;
    std::string right = name;
    std::replace(left.begin(), left.end(), '\\', '/');
    std::replace(right.begin(), right.end(), '\\', '/');
    while (!right.empty() && right.front() == '/')
        right.erase(right.begin());
    if (left.empty())
        return right;
    while (left.size() > 1 && left.back() == '/')
        left.pop_back();
    if (right.empty())
        return left;
    return left == "/" ? left + right : left + "/" + right;
}

bool WriteReportFile(const std::string& folder, const std::string& name, const std::string& text)
{
    if (!folder.empty())
        Platform::CreateDirectory(Platform::ResolvePath(folder));
    const std::string path = JoinResourcePath(folder, name);
    if (!DurableWriteFile(path, text.data(), text.size()))
    {
        TARVO_LOG_ERROR(1, "Report %s could not be written", path.c_str());
        return false;
    }
    return true;
}
} // namespace Tarvo
