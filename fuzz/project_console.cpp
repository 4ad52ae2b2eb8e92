// Fuzzes console lines and cheat commands on the demo's HUD scene (its
// inventory, items and playlists, with every engine class registered): the
// input is cut into lines at every line feed, and each runs as a console
// command and is offered to every object as a cheat. The console keeps at
// most 300 lines, its current object stays in the scene, and finalizing
// leaves no scene object alive.
#include "SceneFuzzSupport.h"

#include "io/FileStream.h"
#include "objects/DebugConsole.h"
#include "project/GameContent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::StartSceneClasses();
    {
        const auto scene = CreateHierarchy(false);
        scene->SetName("hud");
        auto file = std::make_shared<CStreamReader>(std::string(TARVO_DEMO_DIR) + "/hud.kelmmap");
        Check(file->Initialize(false) && scene->LoadFromXml(file, true));
        const size_t count = Fuzz::CountAndCheckDepth(*scene);

        const std::shared_ptr<CConsole> console = CConsole::GetInstance();
        console->SetActive(true);
        console->SetHierarchy(scene);
        for (const std::string& line : Fuzz::SplitLines(data, size, 16))
        {
            console->ExecuteCommand(line);
            OfferCheatToObjects(*scene, line);
            Check(console->GetLines().size() <= 300);
            if (const auto current = console->GetCurrentObject())
                Check(current->GetHierarchy().get() == static_cast<IHierarchy*>(scene.get()));
        }
        Check(Fuzz::CountAndCheckDepth(*scene) >= 1 && count >= 1);
        console->SetHierarchy(std::weak_ptr<IHierarchy>());
        CConsole::ReleaseInstance();
        scene->Finalize();
    }
    Check(CHierarchyObject::GetLiveObjectCount() == 0);
    return 0;
}
