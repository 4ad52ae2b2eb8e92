// tarvo_scene_compiler: writes the compiled twin of every scene file.
//
//   tarvo_scene_compiler [--quiet] FOLDER...
//
// Every ".kelmmap" file below each FOLDER is read with every class the game
// registers, built by the hierarchy's build pass and saved in binary form
// beside it as its twin (forest.kelmmap -> forest.kelmbin), which the game
// loads instead of the XML and the package creator packs instead of it.
//
// A twin is the same game as its XML: it holds what the game reads from the
// XML, in another form. So the build pass here keeps every track and every
// key (it drops no key equal to its neighbours): the game reads and rewrites
// keys at run time by their index and time (a hint's flight is a clone of a
// template whose keys it moves and whose second key's time is the arrival),
// and a key equal to both neighbours still shapes a smooth blend around it.
// What a board does once per run at its first load (a random deal, the mark
// that a later load restores a player's save) is not done by the compiler's
// load: the game's load of the twin does it, as its load of the XML does.
// The twin only stores the keys of a scenario compactly, as track data, which
// the game reads and changes through the same track accessors. A twin
// is written when it is missing or older than its scene file, and it replaces
// the old one only once it was written whole. A scene that cannot be read gets
// no twin, and an old twin of it is removed, so that the game never loads a
// twin of another text than the one beside it; the tool then ends with 1.
#include "ToolLog.h"
#include "app/ObjectsLibrary.h"
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/TwinCompilation.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyBuild.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
const char kUsage[] =
    "Usage: tarvo_scene_compiler [--quiet] FOLDER...\n"
    "Writes the compiled twin (.kelmbin) beside every scene file (.kelmmap) below\n"
    "each folder whose twin is missing or older than the scene file.\n"
    "\n"
    "Options:\n"
    "  --force   write every twin, also those that are up to date\n"
    "  --quiet   print errors only\n"
    "  --help    this text\n";

bool ReadBytes(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Writes the bytes to a file beside the target and moves it over the target.
bool WriteWhole(const fs::path& target, const std::vector<uint8_t>& bytes, std::string& reason)
{
    const fs::path temporary = target.string() + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file)
        {
            reason = "cannot write " + temporary.string();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error)
    {
        reason = "cannot replace it: " + error.message();
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

// The twin's bytes: the scene read from its XML, built, every flight at its
// end (a piece flying in at the load is written where it lands) and every fade
// the load started dropped (its fields hold what they held before it: a fade
// turns its widget's input off until it ends, and a twin written mid-fade
// would keep it off for good once the game's load fades it again), in binary
// form.
bool Compile(const fs::path& scene, std::vector<uint8_t>& twin, std::string& reason)
{
    std::vector<uint8_t> xml;
    if (!ReadBytes(scene, xml))
    {
        reason = "cannot read the file";
        return false;
    }
    const std::shared_ptr<CHierarchy> document = CreateHierarchy(false);
    document->SetName(scene.stem().string());
    // No run starts from this load: a board's first-load set-up for a run
    // (its random deal, its "loaded from save" mark) waits for the game's load.
    const CTwinCompilationGuard compiling(*document);
    bool compiled = false;
    if (!document->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, scene.c_str()), true))
    {
        reason = "the scene does not load";
    }
    else
    {
        std::vector<uint8_t> report;
        BuildHierarchyKeepingTracks(*document, std::make_shared<CMemoryStreamWriter>(report));
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        document->GetAllObjects(objects);
        for (const std::shared_ptr<IHierarchyObject>& object : objects)
        {
            if (const auto flying = std::dynamic_pointer_cast<CHierarchyObject2D>(object);
                flying && flying->IsFlying())
                flying->FastForward();
            if (const auto fading = std::dynamic_pointer_cast<CWidget>(object); fading && fading->IsFading())
                fading->DropFade();
        }
        compiled = document->SaveBinary(std::make_shared<CMemoryStreamWriter>(twin));
        if (!compiled)
            reason = "the scene cannot be saved in binary form";
        // The game refuses a larger twin and would not fall back to the XML.
        else if (twin.size() > CHierarchy::kMaxBinarySceneSize)
        {
            compiled = false;
            reason = "its binary form is larger than the game reads (" + std::to_string(twin.size()) + " bytes)";
        }
    }
    document->Finalize();
    return compiled;
}

bool IsUpToDate(const fs::path& scene, const fs::path& twin)
{
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(twin, error);
    if (error)
        return false;
    const fs::file_time_type changed = fs::last_write_time(scene, error);
    return !error && written >= changed;
}

// Compiles the scene files below the folder; false when one failed.
bool CompileFolder(const fs::path& folder, bool force, bool quiet)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        std::fprintf(stderr, "tarvo_scene_compiler: %s: not a folder\n", folder.c_str());
        return false;
    }
    std::vector<fs::path> scenes;
    for (fs::recursive_directory_iterator walk(folder, error), end; !error && walk != end; walk.increment(error))
    {
        std::error_code kind;
        if (walk->is_regular_file(kind) && walk->path().extension() == ".kelmmap")
            scenes.push_back(walk->path());
    }
    if (error)
    {
        std::fprintf(stderr, "tarvo_scene_compiler: %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    std::sort(scenes.begin(), scenes.end());
    bool allCompiled = true;
    for (const fs::path& scene : scenes)
    {
        const fs::path twin = CHierarchy::GetBinaryFileName(scene.string());
        if (!force && IsUpToDate(scene, twin))
            continue;
        std::vector<uint8_t> bytes;
        std::string reason;
        if (Compile(scene, bytes, reason) && WriteWhole(twin, bytes, reason))
        {
            if (!quiet)
                std::printf("%s: %zu bytes\n", twin.c_str(), bytes.size());
            continue;
        }
        allCompiled = false;
        std::error_code removed;
        const bool stale = fs::remove(twin, removed);
        std::fprintf(stderr, "tarvo_scene_compiler: error: %s: %s; no twin written%s\n", scene.c_str(),
                     reason.c_str(), stale ? ", the old one removed" : "");
    }
    return allCompiled;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> folders;
    bool force = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--force")
            force = true;
        else if (argument == "--quiet")
            quiet = true;
        else if (!argument.empty() && argument[0] == '-')
        {
            std::fprintf(stderr, "tarvo_scene_compiler: unknown option %s\n%s", argument.c_str(), kUsage);
            return 2;
        }
        else
            folders.emplace_back(argument);
    }
    if (folders.empty())
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    Tools::LogToStderr(quiet);
    CKelm::RegisterEngineClasses();
    RegisterMinigameClasses();
    RegisterExternalObjectsClasses();
    if (!CRTTISystem::Get()._RegisterStaticTypes() || !CKelm::CreateCore())
    {
        std::fputs("tarvo_scene_compiler: the engine's classes cannot be set up\n", stderr);
        return 1;
    }
    bool allCompiled = true;
    for (const fs::path& folder : folders)
        allCompiled = CompileFolder(folder, force, quiet) && allCompiled;
    CKelm::DestroyCore();
    return allCompiled ? 0 : 1;
}
