#pragma once
// Shared by the scene fuzz targets.
#include "FuzzSupport.h"

#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"

#include <memory>
#include <vector>

namespace Tarvo::Fuzz
{
// Registers the reflection and scene classes once per process.
inline void StartSceneClasses()
{
    static const bool started = [] {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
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
