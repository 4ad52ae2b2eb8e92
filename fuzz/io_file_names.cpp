// Fuzzes the file system's name and path checks over a small data folder that
// holds a link out of it: the input (up to its first line feed) is used as a
// name and as a path. Whatever is accepted lies inside the data folder as the
// file system resolves it, and nothing outside is ever read.
#include "FuzzSupport.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/Language.h"
#include "io/Stream.h"
#include "kernel/Platform.h"
#include "platform/FileOps.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

using namespace Tarvo;
using Fuzz::Check;
namespace fs = std::filesystem;

namespace
{
const char kSecret[] = "outside the data folder";

// The data folder "Game" with a file, a folder, a link to a folder outside and
// a link to a file outside; removed at exit.
struct SFixture
{
    SFixture()
    {
        std::error_code error;
        base = fs::temp_directory_path(error) / ("tarvo-fuzz-names-" + std::to_string(::getpid()));
        fs::remove_all(base, error);
        fs::create_directories(base / "Game" / "sub", error);
        fs::create_directories(base / "Outside", error);
        std::ofstream(base / "Game" / "inside.txt") << "inside";
        std::ofstream(base / "Game" / "sub" / "deep.txt") << "deep";
        std::ofstream(base / "Outside" / "secret.txt") << kSecret;
        std::ofstream(base / "secret.txt") << kSecret;
        fs::create_directory_symlink(base / "Outside", base / "Game" / "out", error);
        fs::create_symlink(base / "Outside" / "secret.txt", base / "Game" / "leak.txt", error);
        fs::create_directory_symlink(base / "Game" / "sub", base / "Game" / "alias", error);
        root = fs::canonical(base / "Game", error).string();
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        config->SetString("FileSystem.RootPaths", (base / "Game").string());
        fileSystem = std::make_shared<CFileSystem>();
        fileSystem->SetServices({config, nullptr, nullptr});
        fileSystem->Initialize(false, false);
    }
    ~SFixture()
    {
        fileSystem.reset();
        std::error_code error;
        fs::remove_all(base, error);
    }

    fs::path base;
    std::string root;
    std::shared_ptr<CFileSystem> fileSystem;
};

// True when the file system puts the engine path below one of the data
// folders (all of them begin with the root's name: Game, Game_hires, Game_en...).
bool ResolvesInside(const std::string& path, const std::string& root)
{
    const std::string resolved = Platform::ResolvePath(path);
    if (resolved.empty() || resolved[0] != '/')
        return false;
    std::error_code error;
    const std::string real = fs::weakly_canonical(resolved, error).string();
    return !error && real.compare(0, root.size(), root) == 0;
}

std::string ReadAll(IStreamReader& reader)
{
    std::string text(std::min<uint32_t>(reader.GetSize(), 4096), '\0');
    const int got = reader.Read(text.data(), uint32_t(text.size()));
    text.resize(got > 0 ? size_t(got) : 0);
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    static SFixture fixture;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\n'));

    // The same text below the data folder, as a caller that builds paths would.
    for (const std::string& path : {text, fixture.root + "/" + text, fixture.base.string() + "/" + text})
    {
        if (fixture.fileSystem->IsInsideRootDirs(path))
            Check(ResolvesInside(path, fixture.root));
        const bool mapped = fixture.fileSystem->FileExists(path);
        if (const std::shared_ptr<IStreamReader> reader = fixture.fileSystem->ReadStream(path))
        {
            Check(mapped || ResolvesInside(path, fixture.root));
            Check(ReadAll(*reader) != kSecret);
        }
        const std::string resolved = Platform::ResolvePath(path);
        Check(resolved.empty() || resolved[0] == '/' || (path.size() >= 2 && path[1] == ':'));
        std::string existing;
        std::string rest;
        if (!resolved.empty() && Os::ResolveExistingPart(resolved, existing, rest))
        {
            Check(!existing.empty() && existing[0] == '/');
            Check(rest.empty() || (rest.front() != '/' && rest.back() != '/'));
        }
    }

    if (IsSafePackageName(text))
        Check(!text.empty() && text.find_first_of("/\\:") == std::string::npos &&
              text.find("..") == std::string::npos);
    if (IsValidLanguageCode(text))
        Check(!text.empty() && text.size() <= 16 &&
              text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") ==
                  std::string::npos);
    return 0;
}
