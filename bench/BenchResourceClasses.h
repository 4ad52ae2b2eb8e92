#pragma once
// Registers, once per process, the classes the resources settings file is
// made of (a scene document of the settings classes).
#include "reflection/RttiSystem.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "scene/SceneClasses.h"

namespace Tarvo::Bench
{
inline void RegisterResourceSettingsDocumentClasses()
{
    static const bool registered = []
    {
        Tarvo::RegisterReflectionClasses();
        Tarvo::RegisterSceneClasses();
        Tarvo::RegisterResourceSettingsClasses();
        return Tarvo::CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)registered;
}
} // namespace Tarvo::Bench
