// Saving a game content.
//
// BM_SaveGame: the content's SaveGame of three maps of 2,000 objects each
// (every scene serialized, the package written durably, verified and the
// previous save rotated to the backup), in wall time, the disk's waits
// included. The game saves in the background as it is played; a
// synchronous save runs in the frame of a location switch or a quit, behind
// the switch's fade, and 6,000 objects are more than the demo keeps loaded
// (some 7,500 in all its places together). Its budget is one 60 Hz frame,
// 16.7 ms, so that the fade loses at most that frame (median of 25 rounds of
// about 0.1 s; measured 1.4-2.4 ms, rounds of 1.3-4.0 ms, on two cores of a
// loaded machine whose disk other work was writing to).
// Beside it, as "vs_durable_write" without a goal: one durable replacement
// of the same package bytes in the same folder, write, fsync, rename and the
// folder's fsync (without it the rename, and so the save that SaveGame
// reports written, may not survive a power cut), the ratio of each side's
// fastest of 25 interleaved rounds (BenchTiming.h, fastest). It is not the
// same work (the bytes are made already; the save serializes 6,000 objects
// first, some 0.4-0.6 ms that no disk speeds up), so the ratio grows as the
// disk gets faster: 1.33-1.4 against a 1.0-1.1 ms durable write, 1.54-1.75
// against 0.72-0.87 ms, measured on one machine within minutes. It once had
// a goal of 1.5.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/IHierarchy.h"
#include "kernel/Platform.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace Tarvo;

namespace
{
using Tarvo::Test::ReadFile;
namespace fs = std::filesystem;


// One write, fsync and rename of the bytes over the target, then the fsync of
// its folder.
bool WriteSyncRename(const std::string& target, const std::string& bytes)
{
    const std::string temporary = target + ".ref";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0)
        return false;
    const int folder = open(fs::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    ok = fsync(folder) == 0;
    return close(folder) == 0 && ok;
}

void BM_SaveGame(benchmark::State& state)
{
    Test::TempDir dir;
    fs::copy(std::string(TARVO_TEST_FIXTURES) + "/startup", dir.Path() / "fixture", fs::copy_options::recursive);
    // Saves on, the players' data in the scratch folder.
    const fs::path settingsFile = dir.Path() / "fixture" / "tarvo_game.kelm";
    std::string settings = ReadFile(settingsFile);
    const std::string inGameDir = "<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>";
    const size_t at = settings.find(inGameDir);
    if (at == std::string::npos)
    {
        state.SkipWithError("the fixture's settings changed");
        return;
    }
    settings.replace(at, inGameDir.size(), "<OPTION NAME=\"USE_SAVE\">1</OPTION>");
    std::ofstream(settingsFile, std::ios::binary | std::ios::trunc) << settings;
    // A third location in the content ("room3"), so that it saves three maps.
    const fs::path projectFile = dir.Path() / "fixture" / "Game" / "startup.kelmproject";
    std::string projectText = ReadFile(projectFile);
    const size_t bonus = projectText.find("    <OBJECT NAME=\"Bonus\"");
    if (bonus == std::string::npos)
    {
        state.SkipWithError("the fixture's project changed");
        return;
    }
    // Inside the content "Standard", before its closing tag.
    const size_t contentEnd = projectText.rfind("    </OBJECT>\n", bonus);
    projectText.insert(contentEnd,
                       "      <OBJECT NAME=\"room3\" CLASSNAME=\"CProject_Location\" "
                       "GUID=\"4300:0:0:0:0:0:0:0:0:15:0\">\n"
                       "        <SCHEMA>\n          <PROPERTY NAME=\"Filename\">room3.kelmmap</PROPERTY>\n"
                       "        </SCHEMA>\n      </OBJECT>\n");
    std::ofstream(projectFile, std::ios::binary | std::ios::trunc) << projectText;
    std::ofstream(dir.Path() / "fixture" / "Game" / "room3.kelmmap", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
           "  <OBJECT NAME=\"Room3\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4300:40:0:0:0:0:0:0:0:1:0\">\n"
           "    <OBJECT NAME=\"Scene\" CLASSNAME=\"CNonWideScene2D\" GUID=\"4300:40:0:0:0:0:0:0:0:2:0\"/>\n"
           "  </OBJECT>\n</HIERARCHY>\n";
    setenv("XDG_DATA_HOME", (dir.Path() / "home").string().c_str(), 1);

    const std::string configuration = (dir.Path() / "fixture" / "tarvo_game").string();
    const std::string root = (dir.Path() / "fixture" / "Game").string();
    SKelmStartupParams record;
    record.configurationPath = configuration.c_str();
    record.rootPaths = root.c_str();
    record.deviceName = "windows";
    record.rendererName = "Null";
    IKelm* core = nullptr;
    CKelm::Create(core, record);
    std::shared_ptr<CProject> project = core ? core->LoadProject("startup.kelmproject", false, false) : nullptr;
    if (!project)
    {
        state.SkipWithError("the project did not load");
        if (CKelm::GetCurrent())
            CKelm::Finalize();
        return;
    }
    project->LoadProject();
    project->WaitForLoading();
    const auto manager = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
    std::shared_ptr<CProject_GameContent> content;
    for (int i = 0; i < project->GetChildCount(); ++i)
        if (auto c = std::dynamic_pointer_cast<CProject_GameContent>(project->GetChildObject(i)))
            if (c->GetName() == "Standard")
                content = c;
    bool ready = manager && content;
    if (ready)
    {
        std::shared_ptr<IProfile> player = manager->CreateNewProfile("alice");
        manager->SetCurrentProfile(player);
        content->LoadGame(false);
        // The three locations of the content, each grown to 2,000 objects.
        int maps = 0;
        for (const char* node : {"room1", "room2", "room3"})
            for (int i = 0; i < content->GetChildCount(); ++i)
            {
                const auto child = std::dynamic_pointer_cast<CProject_Hierarchy>(content->GetChildObject(i));
                if (!child || child->GetName() != node)
                    continue;
                const std::shared_ptr<IHierarchy> map = content->GetLoadedHierarchy(child);
                if (!map || !map->HasRoot())
                    continue;
                const std::shared_ptr<IHierarchyObject> scene = map->GetRoot()->FindChildByName("Scene");
                const std::shared_ptr<IHierarchyObject> holder = scene ? scene : map->GetRoot();
                for (int n = 0; n < 2000; ++n)
                    holder->CreateChild("Object" + std::to_string(n), "CHierarchyObject");
                ++maps;
            }
        ready = maps == 3 && content->SaveGame(false);
    }
    if (!ready)
        state.SkipWithError("the content could not be loaded and saved");
    else
    {
        const std::string target = Platform::ResolvePath(manager->GetProfilesPath()) + "Save_01.kls";
        const std::string bytes = ReadFile(target);
        const std::string reference = Platform::ResolvePath(manager->GetProfilesPath()) + "Reference.kls";
        state.counters["package_kib"] = double(bytes.size()) / 1024.0;

        auto ours = [&] { benchmark::DoNotOptimize(content->SaveGame(false)); };
        auto plain = [&] { benchmark::DoNotOptimize(WriteSyncRename(reference, bytes)); };
        for (auto _ : state)
            ours();
        Bench::SCompareOptions options;
        options.rounds = 25;
        options.roundSeconds = 0.1;
        options.fastest = true;
        const Bench::SComparison durable = Bench::Compare(state, ours, plain, options);
        options.fastest = false;
        const Bench::SBudget whole = Bench::MeasureBudget(state, ours, options);
        whole.Report(state, "budget", "one synchronous save of 6,000 objects, disk waits included (one 60 Hz frame)",
                     16667.0);
        durable.Report(state, "vs_durable_write",
                       "one write, fsync, rename and folder fsync of the same bytes (fastest rounds)", 0.0);
    }
    content.reset();
    project->Close(0);
    if (const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy())
        hierarchy->Finalize();
    project.reset();
    CKelm::Finalize();
    unsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
} // namespace
