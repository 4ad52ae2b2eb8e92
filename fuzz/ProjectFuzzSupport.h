#pragma once
// Shared by the fuzz targets that run on the demo's project: an engine core
// on the null renderer over the demo's content, started once per process,
// with the players' data in a folder of the process's own and the player
// "fuzz" as the current one.
#include "FuzzSupport.h"

#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "kernel/Platform.h"
#include "reflection/RttiSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Tarvo::Fuzz
{
struct SDemoProject
{
    std::filesystem::path scratch; // the process's own folder
    std::shared_ptr<CProject> project;
    std::shared_ptr<CProfileManager> players;
    std::shared_ptr<IProfile> player;
    std::shared_ptr<CProject_GameContent> content; // the standard game
    std::filesystem::path playersFolder;
};

inline SDemoProject& StartDemoProject()
{
    static SDemoProject* const demo = []
    {
        auto* made = new SDemoProject;
        made->scratch = ScratchFolder("demo");
        if (setenv("XDG_DATA_HOME", (made->scratch / "home").c_str(), 1) != 0)
            std::abort();
        std::ofstream(made->scratch / "settings.kelm")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n"
               "  <OPTION NAME=\"FileSystem\"><OPTION NAME=\"NoPacks\">1</OPTION></OPTION>\n"
               "  <OPTION NAME=\"STARTUP_PROJECT\">demo.kelmproject</OPTION>\n"
               "  <OPTION NAME=\"USE_SAVE\">1</OPTION>\n</Config>\n";
        static const std::string settings = (made->scratch / "settings").string();
        static const std::string root = TARVO_DEMO_DIR;
        static SKelmStartupParams record;
        record.configurationPath = settings.c_str();
        record.rootPaths = root.c_str();
        record.deviceName = "windows";
        record.rendererName = "Null";
        IKelm* core = nullptr;
        CKelm::Create(core, record);
        Check(core != nullptr);
        CRTTISystem::Get()._RegisterStaticTypes();
        made->project = core->LoadProject("demo.kelmproject", false, false);
        Check(made->project != nullptr);
        made->project->LoadProject();
        made->project->WaitForLoading();
        made->players = CProfileManager::GetManager();
        Check(made->players != nullptr);
        made->player = made->players->CreateNewProfile("fuzz");
        Check(made->player != nullptr);
        made->players->SetCurrentProfile(made->player);
        for (int i = 0; i < made->project->GetChildCount(); ++i)
            if (auto content = std::dynamic_pointer_cast<CProject_GameContent>(made->project->GetChildObject(i)))
                if (content->GetName() == "Standard")
                    made->content = content;
        Check(made->content != nullptr);
        made->playersFolder = Platform::ResolvePath(made->players->GetProfilesPath());
        Check(!made->playersFolder.empty());
        return made;
    }();
    return *demo;
}
} // namespace Tarvo::Fuzz
