// Fuzzes the loading of the players' files with arbitrary bytes: the input up
// to its first zero byte is the global file ("GlobalProfile.prf"), the rest
// the first profile file, in a players' folder of their own. Loading ends with
// at most the allowed number of profiles and never a corrupted one as the
// current one; what loaded saves, and a new start loads the same players with
// the same current one.
#include "FuzzSupport.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
// The players' folder below a data folder of this process's own.
const std::filesystem::path& PlayersFolder()
{
    static const std::filesystem::path folder = []
    {
        const std::filesystem::path home = Fuzz::ScratchFolder("players");
        if (setenv("XDG_DATA_HOME", home.c_str(), 1) != 0)
            std::abort();
        return home / "Co" / "Game" / "profile";
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::shared_ptr<CProfileManager> Start(const std::shared_ptr<CProject>& project)
{
    auto manager = std::make_shared<CProfileManager>(SProfileManagerSettings());
    manager->SetCompanyFolder("Co");
    manager->SetGameFolder("Game");
    manager->SetProject(project);
    manager->LoadProfiles();
    return manager;
}

std::string CurrentName(CProfileManager& manager)
{
    const std::shared_ptr<IProfile> current = manager.GetCurrentProfile();
    return current ? current->GetName() : std::string("(none)");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    static const std::shared_ptr<CProject> project = std::make_shared<CProject>();
    const std::filesystem::path& folder = PlayersFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    WriteFile(folder / "GlobalProfile.prf", data, split);
    if (split < size)
        WriteFile(folder / "Profile_01.prf", data + split + 1, size - split - 1);

    const std::shared_ptr<CProfileManager> manager = Start(project);
    const int32_t count = manager->GetProfileCount();
    Check(count >= 0 && count <= manager->GetMaxProfiles());
    if (const std::shared_ptr<IProfile> current = manager->GetCurrentProfile())
        Check(!current->IsCorrupted());
    const std::string current = CurrentName(*manager);
    if (!manager->SaveProfiles())
        return 0;
    const std::shared_ptr<CProfileManager> again = Start(project);
    Check(again->GetProfileCount() == count);
    Check(CurrentName(*again) == current);
    return 0;
}
