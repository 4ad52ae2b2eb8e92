#pragma once
// Shared by the scene fuzz targets.
#include "FuzzSupport.h"

#include "core/Kelm.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"

#include <memory>
#include <vector>

namespace Tarvo::Fuzz
{
// Registers every engine class once per process, as the game does, so that
// content classes read their fields, custom data and load hooks as on real
// scenes.
inline void StartSceneClasses()
{
    static const bool started = [] {
        CKelm::RegisterEngineClasses();
        return CRTTISystem::Get().FindType("CNonWideScene2D") != nullptr;
    }();
    Check(started);
}

// The number of objects in the scene; ends the run when one lies deeper than the limit.
inline size_t CountAndCheckDepth(CHierarchy& scene)
{
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    scene.GetAllObjects(all);
    for (const std::shared_ptr<IHierarchyObject>& object : all)
        Check(std::static_pointer_cast<CHierarchyObject>(object)->GetDepth() <= kMaxHierarchyDepth);
    return all.size();
}
} // namespace Tarvo::Fuzz
