// Binary scenes from arbitrary bytes: a load ends, never builds a tree deeper
// than the limit, what loaded saves and loads again into the same shape, and
// finalizing leaves no scene object alive.
#include "FuzzSupport.h"

#include "io/MemoryStream.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"

#include <cstdint>
#include <vector>

using namespace Tarvo;

namespace
{
size_t CountAndCheckDepth(CHierarchy& scene)
{
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    scene.GetAllObjects(all);
    for (const std::shared_ptr<IHierarchyObject>& object : all)
        Fuzz::Check(std::static_pointer_cast<CHierarchyObject>(object)->GetDepth() <= kMaxHierarchyDepth);
    return all.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    Fuzz::Check(started);
    {
        std::vector<uint8_t> bytes(data, data + size);
        const auto scene = CreateHierarchy(false);
        if (scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "fuzz"), true))
        {
            const size_t count = CountAndCheckDepth(*scene);
            std::vector<uint8_t> saved;
            if (scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(saved)))
            {
                const auto again = CreateHierarchy(false);
                Fuzz::Check(again->LoadBinary(std::make_shared<CMemoryStreamReader>(&saved, "again"), true));
                Fuzz::Check(CountAndCheckDepth(*again) == count);
                again->Finalize();
            }
        }
        scene->Finalize();
    }
    Fuzz::Check(CHierarchyObject::GetLiveObjectCount() == 0);
    return 0;
}
