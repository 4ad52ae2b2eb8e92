// Fuzzes the composition of a game from a player's save on the demo's
// content: the input is the save's entries, each after a line "==== <name>"
// ("%SAVE%" in a name stands for the player's save name), packed into the
// player's save package (so that it passes the package's check), and the
// standard game loads from it: each map from its entry or, when the save
// lacks it, from its own file, with the HUD and the zooms from the save. A
// load ends, names the save or nothing as what it read, and unloading leaves
// no object of it alive (as many objects live as after the first run).
//
// The project is made once for every input, and its standard game holds the
// HUD, the hall and the gate only: a save's entries for them, the zooms of a
// location and the HUD's entry are what a load composes, while the demo's
// other forty maps would only load from their own files, the same for every
// input, at ten times the cost. A save's entries for them are entries this
// game does not use. After each input nothing of it is left to free later,
// so that libFuzzer has no reason to run an input again to look for a leak.
#include "ProjectFuzzSupport.h"

#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "scene/HierarchyObject.h"
#include "scene2d/HierarchyObject2D.h"

#include <cstdint>
#include <filesystem>
#include <set>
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
    static const std::set<std::string> kept{"HUD", "Hall", "Gate"};
    Fuzz::SDemoProject& demo = Fuzz::StartDemoProject(&kept);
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
    // The HUD of a game that never placed it ends apart.
    demo.content->ReleaseHUD();
    // The locale registry keeps an entry for every label made until a
    // refresh drops those that are gone; without it each input would leave
    // more allocations than it frees, and libFuzzer would run every input
    // twice more to look for a leak.
    CHierarchyObject2D::RefreshLocalizedObjects();
    for (const auto& [node, map] : demo.content->GetMaps())
        Check(map.hierarchy == nullptr);
    // The first run also loaded what the project keeps for good (its dialogs
    // and templates); after it, every load leaves as many objects alive as
    // the first did. More than that is a leak.
    static int settled = -1;
    const int after = CHierarchyObject::GetLiveObjectCount();
    if (settled < 0)
        settled = after;
    Check(after == settled);
    return 0;
}
