#pragma once
// Shared by the fuzz targets that run on the demo's project: an engine core
// on the null renderer over the demo's content, started once per process,
// with the players' data in a folder of the process's own and the player
// "fuzz" as the current one. What does not change between inputs is made
// here once, so that an input costs only what it changes.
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
#include <set>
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

// Made once per process (the first call decides): the demo's project, whose
// standard game holds only the maps named in keep when keep is given (the
// nodes of the others are taken out of the project tree before it loads).
inline SDemoProject& StartDemoProject(const std::set<std::string>* keep = nullptr)
{
    static SDemoProject* const demo = [keep]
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
        for (int i = 0; keep != nullptr && i < made->project->GetChildCount(); ++i)
            if (auto content = std::dynamic_pointer_cast<CProject_GameContent>(made->project->GetChildObject(i)))
                if (content->GetName() == "Standard")
                    for (int child = content->GetChildCount() - 1; child >= 0; --child)
                        if (keep->count(content->GetChildObject(child)->GetName()) == 0)
                            content->RemChild(child);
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
