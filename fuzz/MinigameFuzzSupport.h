#pragma once
// Shared by the minigame fuzz targets: the project the boards' scenes belong
// to, the minigame tests' fixture scenes, and playing a scene's frames.
#include "FuzzSupport.h"

#include "core/Kelm.h"
#include "minigames/MinigamesLibrary.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Fuzz
{
// One core with the engine's and the minigames' classes, and a project, made
// once per process.
inline const std::shared_ptr<CProject>& MinigameProject()
{
    static const std::shared_ptr<CProject> project = []
    {
        Check(CKelm::CreateCore() != nullptr);
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        return std::make_shared<CProject>();
    }();
    return project;
}

// The bytes of a fixture scene of the minigame tests, read once.
inline const std::vector<uint8_t>& MinigameFixture(const std::string& name)
{
    static std::map<std::string, std::vector<uint8_t>> read;
    auto [at, added] = read.try_emplace(name);
    if (added)
    {
        std::ifstream file(std::string(TARVO_MINIGAME_FIXTURES) + "/" + name, std::ios::binary);
        at->second.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        Check(!at->second.empty());
    }
    return at->second;
}

inline void PlayFrames(CHierarchy& scene, int frames, float step)
{
    for (int i = 0; i < frames; ++i)
        scene.Update(step);
}
} // namespace Tarvo::Fuzz
