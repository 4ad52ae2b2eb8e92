// Scene documents in XML form from arbitrary bytes: a load ends, never builds
// a tree deeper than the limit, what loaded saves and loads again into the
// same shape, and finalizing leaves no scene object alive.
#include "SceneFuzzSupport.h"

#include "io/MemoryStream.h"

#include <cstdint>
#include <vector>

using namespace Tarvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::StartSceneClasses();
    {
        std::vector<uint8_t> bytes(data, data + size);
        const auto scene = CreateHierarchy(false);
        scene->SetName("Fuzz");
        if (scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "fuzz"), true))
        {
            const size_t count = Fuzz::CountAndCheckDepth(*scene);
            std::vector<uint8_t> saved;
            Fuzz::Check(scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(saved)));
            const auto again = CreateHierarchy(false);
            again->SetName("Fuzz");
            Fuzz::Check(again->LoadFromXml(std::make_shared<CMemoryStreamReader>(&saved, "again"), true));
            Fuzz::Check(Fuzz::CountAndCheckDepth(*again) == count);
            again->Finalize();
        }
        scene->Finalize();
    }
    Fuzz::Check(CHierarchyObject::GetLiveObjectCount() == 0);
    return 0;
}
