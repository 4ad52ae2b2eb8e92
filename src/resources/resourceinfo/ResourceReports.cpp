/*
 * Gives the resource tools their file helpers: joining paths, writing reports, reading input files
 * whole and escaping text for HTML. WriteReportFile makes the folder, builds the path with
 * JoinResourcePath and hands the text unchanged to the durable write, so a caller that builds HTML
 * runs its values through EscapeHtml beforehand. The functions keep no state between calls.
 */
#include "resources/resourceinfo/ResourceReports.h"

#include "io/DurableWrite.h"
#include "io/EngineHost.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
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
    // Leading slashes of the name go, so that exactly one separates the parts: "a\b/" with "/c"
    // gives "a/b/c".
    while (!right.empty() && right.front() == '/')
        right.erase(right.begin());
    if (left.empty())
        return right;
    // Stops at one character to keep the root: "//" with "x" gives "/x".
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

bool ReadMappedFile(const std::string& name, std::string& bytes, uint32_t maxBytes)
{
    // Cleared first, so a failing return never leaves the caller's old content behind.
    bytes.clear();
    IEngineHost* host = EngineHost::Get();
    const std::shared_ptr<IFileSystem> fileSystem = host != nullptr ? host->GetFileSystem() : nullptr;
    const std::shared_ptr<IStreamReader> stream = fileSystem ? fileSystem->ReadStreamEx(name, true) : nullptr;
    if (!stream)
        return false;
    const uint32_t size = stream->GetSize();
    // Checked before the resize, so an oversized file costs no buffer; exactly maxBytes still
    // passes.
    if (size > maxBytes)
    {
        TARVO_LOG_ERROR(1, "%s is larger than %u bytes; not read", name.c_str(), maxBytes);
        return false;
    }
    bytes.resize(size);
    // An empty file succeeds without a read, while a short read counts as a failure.
    if (size != 0 && stream->Read(bytes.data(), size) != int(size))
    {
        bytes.clear();
        return false;
    }
    return true;
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        // Each source character is looked at once, so the & of an added reference is not escaped
        // again.
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
} // namespace Tarvo
