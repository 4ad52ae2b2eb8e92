// The saved objectives of a diary's generated pages (the custom data of a
// CDiaryPageGenerator in a save) from arbitrary bytes: the read ends, the
// page generator loads and its scene is torn down with no object left alive.
#include "SceneFuzzSupport.h"

#include "io/MemoryStream.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::StartSceneClasses();
    if (size > (1u << 24))
        return 0;
    {
        const auto scene = CreateHierarchy(false);
        scene->SetName("Fuzz");
        const auto generator = std::dynamic_pointer_cast<CHierarchyObject>(
            scene->CreateObject("Pages", "CDiaryPageGenerator", nullptr));
        Check(generator != nullptr);
        std::vector<uint8_t> bytes(data, data + size);
        const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "fuzz");
        Check(generator->LoadCustomData(reader, nullptr));
        Check(reader->GetPosition() <= bytes.size());
        generator->OnLoad();
        scene->Finalize();
    }
    Check(CHierarchyObject::GetLiveObjectCount() == 0);
    return 0;
}
