// The reader of the player's user-dirs.dirs on arbitrary bytes. The first
// byte chooses the home folder (the root or a plain one) and the entry; the
// rest is the file. Checks that every folder it gives is a path the game can
// use (absolute, no NUL byte, no trailing "/" but the root's) and that the
// last well-formed line wins.
#include "FuzzSupport.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstdint>
#include <string>

using Tarvo::Fuzz::Check;

namespace
{
void CheckFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    Check(folder[0] == '/');
    Check(folder.find('\0') == std::string::npos);
    Check(folder == "/" || folder.back() != '/');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string home = (data[0] & 1) != 0 ? std::string() : std::string("/home/player");
    const char* key = (data[0] & 2) != 0 ? "XDG_DESKTOP_DIR" : "XDG_DOCUMENTS_DIR";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string folder = Tarvo::Os::UserDirFromText(text, key, home);
    CheckFolder(folder);
    Check(folder.size() <= home.size() + 8192);

    // A well-formed line after the text wins; one before it loses to any
    // well-formed line of the text (while every line is still read).
    if (std::count(text.begin(), text.end(), '\n') > 9998)
        return 0;
    const std::string line = std::string(key) + "=\"$HOME/Fuzzed\"";
    const std::string fuzzed = home + "/Fuzzed";
    Check(Tarvo::Os::UserDirFromText(text + "\n" + line, key, home) == fuzzed);
    Check(Tarvo::Os::UserDirFromText(line + "\n" + text, key, home) == (folder.empty() ? fuzzed : folder));
    return 0;
}
