// Fuzzes a player's achievements file with the demo's achievement
// definitions and every engine class registered: the input is the current
// player's ".ach" file, loaded over the definitions. The load ends with the
// definitions or the player's progress loaded (a file refused is moved
// aside), a save writes a file that loads back into a scene of the same
// number of objects, and unloading leaves no object of it alive.
#include "ProjectFuzzSupport.h"

#include "io/IHierarchy.h"
#include "project/Achievements.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
size_t ObjectCount(const std::shared_ptr<IHierarchy>& scene)
{
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    if (scene)
        scene->GetAllObjects(all);
    return all.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::SDemoProject& demo = Fuzz::StartDemoProject();
    const std::shared_ptr<CProject_Achievements> achievements = demo.project->GetAchievements();
    Check(achievements != nullptr);
    const std::string name = CProject_Achievements::GetAchievementsFileName(demo.player->GetName());
    const std::filesystem::path file = demo.playersFolder / name;
    std::filesystem::remove(demo.playersFolder / (name + ".corrupt"));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    // Taking up the player (none is taken up after the last run's clear) loads the file.
    const int before = CHierarchyObject::GetLiveObjectCount();
    achievements->SyncWithCurrentProfile();
    Check(achievements->GetLoadedProfileKey() == demo.player->GetName());
    const size_t count = ObjectCount(achievements->GetLoadedHierarchy());
    Check(count >= 1);
    if (achievements->SaveAchievements())
    {
        achievements->LoadAchievements();
        Check(ObjectCount(achievements->GetLoadedHierarchy()) == count);
    }
    achievements->ClearAchievements();
    Check(CHierarchyObject::GetLiveObjectCount() <= before);
    return 0;
}
