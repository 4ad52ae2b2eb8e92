// Fuzzes project files (".kelmproject") in XML form with every engine class
// registered, as the game reads them: a load ends, never builds a tree deeper
// than the limit, and what loaded saves and loads again into the same shape.
// When the root is a project, each game-content node caches its maps from
// the nodes below it. Finalizing leaves no object alive.
#include "SceneFuzzSupport.h"

#include "io/MemoryStream.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "scene/ObjectCollection.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::StartSceneClasses();
    {
        std::vector<uint8_t> bytes(data, data + size);
        const auto project = CreateHierarchy(false);
        project->SetName("fuzz.kelmproject");
        if (project->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "fuzz.kelmproject"), true))
        {
            const size_t count = Fuzz::CountAndCheckDepth(*project);
            if (project->HasRoot() && std::dynamic_pointer_cast<CProject>(project->GetRoot()))
            {
                const std::shared_ptr<IHierarchyObjectCollection> contents =
                    project->FindObjectsOfType(CProject_GameContent::GetStaticTypeInfo());
                for (int i = 0; contents && i < contents->GetCount(); ++i)
                    if (const auto content = std::dynamic_pointer_cast<CProject_GameContent>(contents->GetObject(i)))
                    {
                        content->CacheMaps();
                        Check(content->GetMaps().size() <= count);
                    }
            }
            std::vector<uint8_t> saved;
            Check(project->SaveToStream(std::make_shared<CMemoryStreamWriter>(saved)));
            const auto again = CreateHierarchy(false);
            again->SetName("again.kelmproject");
            Check(again->LoadFromXml(std::make_shared<CMemoryStreamReader>(&saved, "again"), true));
            Check(Fuzz::CountAndCheckDepth(*again) == count);
            again->Finalize();
        }
        project->Finalize();
    }
    Check(CHierarchyObject::GetLiveObjectCount() == 0);
    return 0;
}
