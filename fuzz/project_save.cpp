// Fuzzes the composition of a game from a player's save on the demo's
// content: the input is the save's entries, each after a line "==== <name>"
// ("%SAVE%" in a name stands for the player's save name), packed into the
// player's save package (so that it passes the package's check), and the
// standard game loads from it: each map from its entry or, when the save
// lacks it, from its own file, with the HUD and the zooms from the save. A
// load ends, names the save or nothing as what it read, and unloading leaves
// no object of it alive (after a fresh load and unload, as many objects
// live as after the first run).
#include "ProjectFuzzSupport.h"

#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
// The entries of the input: each line "==== <name>" starts one, the lines
// after it are its text; lines before the first such line are dropped.
std::vector<std::pair<std::string, std::string>> Entries(const uint8_t* data, size_t size, const std::string& save)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& line : Fuzz::SplitLines(data, size, 1u << 20))
    {
        if (line.rfind("==== ", 0) == 0)
        {
            if (entries.size() == 16)
                break;
            std::string name = line.substr(5);
            for (size_t at = name.find("%SAVE%"); at != std::string::npos; at = name.find("%SAVE%"))
                name.replace(at, 6, save);
            entries.emplace_back(name, std::string());
        }
        else if (!entries.empty())
        {
            entries.back().second += line;
            entries.back().second += '\n';
        }
    }
    return entries;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::SDemoProject& demo = Fuzz::StartDemoProject();
    const std::string save = demo.player->GetSaveFileName(0);
    Check(!save.empty());
    for (const auto& entry : std::filesystem::directory_iterator(demo.playersFolder))
        if (entry.path().filename().string().rfind(save, 0) == 0)
            std::filesystem::remove(entry.path());

    const auto entries = Entries(data, size, save);
    {
        CPackageCreator package(save, demo.players->GetProfilesPath());
        for (const auto& [name, body] : entries)
            if (!package.AddStream(std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(body.data()),
                                                                          uint32_t(body.size()), name.c_str())))
                return 0;
        if (!package.SavePackage())
            return 0;
    }

    demo.content->LoadGame(true);
    const std::string& read = demo.content->GetLoadedSavePath();
    Check(read.empty() || read.find(save) != std::string::npos);
    demo.content->UnloadGame();
    for (const auto& [node, map] : demo.content->GetMaps())
        Check(map.hierarchy == nullptr);
    // A few objects the project keeps follow what the last load held; a
    // fresh load and unload after it brings them back to what they were
    // after the first run (which also loaded what the project keeps for
    // good, its dialogs and templates). More than that is a leak.
    demo.content->LoadGame(false);
    demo.content->UnloadGame();
    static int settled = -1;
    const int after = CHierarchyObject::GetLiveObjectCount();
    if (settled < 0)
        settled = after;
    Check(after == settled);
    return 0;
}
