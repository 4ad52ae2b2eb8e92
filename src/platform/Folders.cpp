#include "platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Tarvo::Os
{
namespace
{
// An environment value that is an absolute path, or empty.
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::string();
    return std::string(value);
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string JoinBelow(const std::string& base, const char* rest)
{
    if (base.empty())
        return std::string();
    if (base == "/")
        return base + rest;
    return base + "/" + rest;
}

std::string ConfigFolder()
{
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (!config.empty())
        return StripTrailingSlashes(config);
    return JoinBelow(HomeFolder(), ".config");
}

// A user-dirs.dirs holds a few hundred bytes; what lies beyond this is not read.
constexpr size_t kMaxUserDirsBytes = 1u << 20;
constexpr size_t kMaxUserDirsLineBytes = 8192;
constexpr size_t kMaxUserDirsLines = 10000;

// The value of one line when it sets the entry well-formed.
bool UserDirFromLine(std::string_view line, std::string_view key, const std::string& home, std::string& result)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#')
        return false;
    line.remove_prefix(start);
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
        return false;
    size_t pos = key.size() + 1;
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    std::string value;
    bool closed = false;
    for (; pos < line.size(); ++pos)
    {
        char ch = line[pos];
        if (ch == '\\' && pos + 1 < line.size())
            ch = line[++pos];
        else if (ch == '"')
        {
            closed = true;
            break;
        }
        // No path holds a NUL byte: such a value is malformed.
        if (ch == '\0')
            return false;
        value.push_back(ch);
    }
    if (!closed)
        return false;
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
        value = value.size() == 5 && home.empty() ? std::string("/") : home + value.substr(5);
    else if (value.empty() || value[0] != '/')
        return false; // relative values are not allowed; later lines may still set it
    result = StripTrailingSlashes(std::move(value));
    return true;
}

// Reads one entry (for example "XDG_DESKTOP_DIR") of user-dirs.dirs; empty
// when the file or the entry is missing or malformed.
std::string ReadUserDir(const char* key, const std::string& home)
{
    const std::string config = ConfigFolder();
    if (config.empty())
        return std::string();
    const std::string file = config + "/user-dirs.dirs";
    FILE* stream = std::fopen(file.c_str(), "rbe");
    if (stream == nullptr)
        return std::string();
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while (text.size() < kMaxUserDirsBytes && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, std::min(got, kMaxUserDirsBytes - text.size()));
    std::fclose(stream);
    return UserDirFromText(text, key, home);
}

std::string UserDir(const char* key, const char* fallbackName)
{
    const std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    std::string named = ReadUserDir(key, home == "/" ? std::string() : home);
    if (!named.empty())
        return named;
    return JoinBelow(home, fallbackName);
}
} // namespace

std::string UserDirFromText(std::string_view text, std::string_view key, const std::string& home)
{
    std::string result;
    for (size_t lines = 0; lines < kMaxUserDirsLines && !text.empty(); ++lines)
    {
        const size_t end = std::min(text.find('\n'), text.size());
        UserDirFromLine(text.substr(0, std::min(end, kMaxUserDirsLineBytes)), key, home, result);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return result;
}

std::string HomeFolder()
{
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty())
        return StripTrailingSlashes(home);

    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0 || size > (1 << 20))
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 22))
        {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        break;
    }
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::string();
    return StripTrailingSlashes(found->pw_dir);
}

std::string DataHomeFolder()
{
    std::string data = AbsoluteEnv("XDG_DATA_HOME");
    if (!data.empty())
        return StripTrailingSlashes(data);
    return JoinBelow(HomeFolder(), ".local/share");
}

std::string DesktopFolder()
{
    return UserDir("XDG_DESKTOP_DIR", "Desktop");
}

std::string DocumentsFolder()
{
    return UserDir("XDG_DOCUMENTS_DIR", "Documents");
}

std::string TempFolder()
{
    std::string temp = AbsoluteEnv("TMPDIR");
    if (!temp.empty())
        return StripTrailingSlashes(temp);
    return "/tmp";
}

std::string ReadLink(const std::string& linkPath)
{
    // The target length is not known in advance: grow until it fits.
    std::vector<char> buffer(256);
    while (buffer.size() <= (1u << 20))
    {
        ssize_t length = readlink(linkPath.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (size_t(length) < buffer.size())
            return std::string(buffer.data(), size_t(length));
        buffer.resize(buffer.size() * 2);
    }
    return std::string();
}

std::string ExecutablePath()
{
    return ReadLink("/proc/self/exe");
}
} // namespace Tarvo::Os
