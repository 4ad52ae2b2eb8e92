/*
 * Finds, opens and catalogues the engine's data by file name. Initialize, RefreshFileMap and
 * SetLanguage lead to SearchRootDirs, which collects packages and plain folders into a private
 * SBuild and hands it to Commit; look-ups, searches and readers then work on the committed map.
 * Two locks divide the work: m_buildMutex lets one build run at a time, and m_mutex guards the
 * members that readers share. Where both are needed, m_buildMutex is taken first, and m_mutex is
 * held just long enough to copy or swap state. Packages can also be added to or taken out of the
 * live map between builds.
 */
#include "io/FileSystemImpl.h"

#include "io/EngineHost.h"
#include "io/ILoadInfo.h"
#include "io/SettingsKeys.h"
#include "values/TextUtils.h"
#include "io/Config.h"
#include "io/FileStream.h"
#include "io/FileSystemIterator.h"
#include "io/FileSystemNames.h"
#include "io/Json.h"
#include "io/Language.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageLoader.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Utilities.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"
#include "platform/regex/Pcre2Regex.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
using FileSystemNames::HasParentPart;
using FileSystemNames::LooksLikePath;

namespace
{
// Title of the main package. SearchRootDirs also uses it to tell which packages are obligatory,
// and IsGameFile to recognise the language folder, for example "Game_en".
constexpr const char* kMainPackage = "Game";


// The resolved folder without trailing "/" (empty when it cannot be resolved).
std::string ResolvedFolder(const std::string& folder)
{
    // An empty folder stands for the current one.
    std::string resolved = Platform::ResolvePath(folder.empty() ? std::string("./") : folder);
    // The trailing "/" has to go because IsBelow expects the separator right after the folder's
    // last character. The size test keeps the root folder "/" itself.
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    return resolved;
}

// A plain text test of whether path is the folder or lies below it. The character after the prefix
// must be "/": "/data/Game_hires" starts with "/data/Game" but has "_" there, so it is not below
// it.
bool IsBelow(const std::string& path, const std::string& folder)
{
    // Without this an empty folder, which is what an unresolved one looks like, would be a prefix
    // of every absolute path.
    if (folder.empty())
        return false;
    // "/" already ends in the separator, so the general test below would look for a second one.
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// Where the file system puts an absolute path: the path with its existing part
// resolved (links followed) and the identities of that existing part and of
// every folder above it.
struct SRealPlace
{
    // Used for folders that do not exist yet and so have no identity to compare.
    std::string path;
    // From the deepest existing part up to "/"; a folder whose identity cannot be read is left
    // out.
    std::vector<Os::FileIdentity> chain;
};

// The argument must be absolute, because the walk upwards ends at "/". With "/a/b" existing and
// "c/d" not, path becomes "/a/b/c/d" and the chain holds the identities of "/a/b", "/a" and "/".
bool FindRealPlace(const std::string& absolute, SRealPlace& place)
{
    std::string existing;
    std::string rest;
    if (!Os::ResolveExistingPart(absolute, existing, rest))
        return false;
    place.path = rest.empty() ? existing : (existing == "/" ? "/" : existing + "/") + rest;
    place.chain.clear();
    for (std::string at = existing;;)
    {
        Os::FileIdentity identity;
        if (Os::GetFileIdentity(at, identity))
            place.chain.push_back(identity);
        if (at.size() <= 1)
            break;
        const size_t slash = at.rfind('/');
        // Cuts off the last part: "/a/b" becomes "/a". For "/a" the slash is at 0, and keeping one
        // character gives "/", where the loop stops after one more turn.
        at.resize(slash == 0 ? 1 : slash);
    }
    return true;
}

// True when the file system puts the place inside the folder (an absolute
// path): a folder that exists is recognised by its identity, so a spelling the
// file system tells apart (letter case on a case-sensitive one) is another
// folder, and a link out of the folder leads out of it. A folder that does not
// exist yet is compared by its resolved path, byte for byte.
bool LiesWithin(const SRealPlace& place, const std::string& folder)
{
    Os::FileIdentity identity;
    if (Os::GetFileIdentity(folder, identity))
        return std::find(place.chain.begin(), place.chain.end(), identity) != place.chain.end();
    // Reached when the folder has no identity. Both sides went through FindRealPlace, so links in
    // their existing parts are already followed before the texts are compared.
    SRealPlace folderPlace;
    return FindRealPlace(folder, folderPlace) && IsBelow(place.path, folderPlace.path);
}

// Changes the 26 letters A-Z and nothing else: "Menu_BG.png" becomes "menu_bg.png", while the
// bytes of UTF-8 letters outside ASCII stay as they are, whatever the locale.
void LowerAscii(std::string& text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
}

// The size of a mapped file; a plain file mapped without one is asked on disk.

int32_t SizeOf(const SFileMapEntry& entry)
{
    if (entry.size != SFileMapEntry::kSizeUnknown)
        return int32_t(entry.size);
    // The answer is not stored in the entry, so each call asks the disk again. A file that cannot
    // be resolved or measured counts as 0, and a size beyond int32_t is capped: 3 GiB gives
    // 2147483647.
    const std::string path = Platform::ResolvePath(entry.path);
    const int64_t size = path.empty() ? -1 : Os::FileSizeOf(path);
    return size < 0 ? 0 : int32_t(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}
} // namespace

// Everything one build produces. It is filled without holding m_mutex, so other threads go on
// reading the previous map until Commit swaps this one in.
struct CFileSystem::SBuild
{
    std::shared_ptr<CFileMap> map = std::make_shared<CFileMap>();
    // Keyed by the package path without extension, spelt exactly like its search folder;
    // SearchRootDirs relies on that to see which folders already have their package.
    PackageMap packages;
    // Package path to why it was refused.
    std::map<std::string, std::string> refused;
    // The order is the priority: a later folder replaces names found in an earlier one.
    std::vector<std::string> searchPaths;
    std::string projectName;
};

IFileSystem::~IFileSystem() = default;

// The map pointer is set from the start, so a look-up before Initialize meets an empty map and not
// a null pointer.
CFileSystem::CFileSystem() : m_fileMap(std::make_shared<CFileMap>()) {}

CFileSystem::~CFileSystem()
{
    TARVO_LOG_INFO(2, "%s", "Destroying file system");
}

// Once called, these services replace the host's for good, even when some of them are empty.
void CFileSystem::SetServices(const SServices& services)
{
    std::unique_lock lock(m_mutex);
    m_services = services;
    m_servicesSet = true;
}

// Returns copies, so the services stay alive while a build uses them. With neither SetServices nor
// a running host every member is empty, which is why the load information is tested for null
// before use. It locks m_mutex itself and must not be called with that lock held.
CFileSystem::SServices CFileSystem::GetServices()
{
    {
        std::shared_lock lock(m_mutex);
        if (m_servicesSet)
            return m_services;
    }
    SServices services;
    if (IEngineHost* host = EngineHost::Get(); host != nullptr && host->IsRunning())
    {
        services.config = host->GetConfig();
        services.json = host->GetJsonManager();
        services.loadInfo = host->GetLoadInfo();
    }
    return services;
}

// ---- Set-up and map building

bool CFileSystem::Initialize(bool checkObligatoryPackages, bool lowResources)
{
    // Held for the whole set-up, so no other build can start between setting the modes and using
    // them.
    std::lock_guard build(m_buildMutex);
    const SServices services = GetServices();
    {
        std::unique_lock lock(m_mutex);
        m_checkObligatoryPackages = checkObligatoryPackages;
        m_lowResources = lowResources;
        m_projectName.clear();
    }
    // Just the text "1" switches the refresh on; an absent setting or another text leaves it off.
    m_autoRefresh = ReadSettingText(services.config.get(), ESettingKey::AutoRefreshMap) == "1";
    // Must come before SearchRootDirs, which copies m_rootPaths at its start.
    LoadRootPaths(services.config.get());
    return SearchRootDirs(nullptr);
}

void CFileSystem::LoadRootPaths(IConfig* config)
{
    // Read at each build while no root folder is configured; kept once some are.
    std::unique_lock lock(m_mutex);
    // A later change of the setting has no effect once roots are known, and a second Initialize
    // keeps them too.
    if (!m_rootPaths.empty())
        return;
    std::vector<std::string> roots;
    const std::string text = ReadSettingText(config, ESettingKey::RootPaths);
    if (!text.empty())
        Util::Split(text, roots, ";", true);
    m_rootPaths.clear();
    for (std::string root : roots)
    {
        Platform::ToNativeSeparators(root);
        // The variants are made by appending to the root, so "data/Game/" must become "data/Game":
        // otherwise the suffix would give "data/Game/_hires" instead of "data/Game_hires".
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        if (!root.empty())
            m_rootPaths.push_back(root);
    }
}

void CFileSystem::RefreshFileMap(const std::shared_ptr<IStreamWriter>& report)
{
    std::lock_guard build(m_buildMutex);
    if (report)
        report->WriteText("<h3>Duplicated files</h3>");
    LoadRootPaths(GetServices().config.get());
    // The result is not needed here: SearchRootDirs commits what it has collected even when it
    // returns false.
    SearchRootDirs(report);
}

// Leaves build emptied. After the swaps the two locals hold the previous maps.
void CFileSystem::Commit(SBuild& build)
{
    // The old maps are released after the lock, outside of it.
    std::shared_ptr<CFileMap> oldMap = std::move(build.map);
    PackageMap oldPackages = std::move(build.packages);
    // Declared after the two locals, so it is destroyed before them: the lock is released first,
    // and freeing a large old map does not keep readers waiting.
    std::unique_lock lock(m_mutex);
    std::swap(m_fileMap, oldMap);
    std::swap(m_packages, oldPackages);
    m_searchPaths = std::move(build.searchPaths);
    m_projectName = std::move(build.projectName);
    m_refusedPackages.clear();
    for (const auto& [path, reason] : build.refused)
        m_refusedPackages.push_back(FileSystemNames::FileTitle(path) + "." + kPackageExtension + " (" + reason + ")");
}

std::vector<std::string> CFileSystem::GetRefusedPackages()
{
    std::shared_lock lock(m_mutex);
    return m_refusedPackages;
}

// The caller holds m_buildMutex. The steps depend on each other: the main package may carry the
// load information, that and the language decide the search folders, those decide the packages,
// and the plain folders come last so that their files replace package entries. False means an
// obligatory package is missing; the maps are committed in either case.
bool CFileSystem::SearchRootDirs(const std::shared_ptr<IStreamWriter>& report)
{
    const SServices services = GetServices();
    IConfig* config = services.config.get();
    bool noPacks = ReadSettingBool(config, ESettingKey::NoPacks);
    const bool onlyPacks = ReadSettingBool(config, ESettingKey::OnlyPacks);
    // A report lists clashes between plain folders, so package entries must not be in the map when
    // the walk begins.
    if (report)
        noPacks = true;

    // The settings are copied under one short lock, because the build below reads the disk at
    // length and takes m_mutex exclusively further down.
    std::vector<std::string> roots;
    std::string language;
    std::vector<std::string> languages;
    bool lowResources;
    bool checkObligatory;
    size_t previousCount;
    {
        std::shared_lock lock(m_mutex);
        previousCount = m_fileMap->Size();
        roots = m_rootPaths;
        language = m_language;
        languages = m_languages;
        lowResources = m_lowResources;
        checkObligatory = m_checkObligatoryPackages;
    }
    const std::string suffix = lowResources ? "_lores" : "_hires";
    // Package names are appended to base directly, so it has to bring its own separator. Packages
    // named by the load information are therefore looked for beside the first root.
    const std::string base = roots.empty() ? std::string() : Util::GetDirectory(roots.front());
    ILoadInfo* loadInfo = services.loadInfo.get();

    SBuild build;
    // Has three outcomes: an absent file gives false and leaves no trace, a file that is there but
    // does not load gives false and a reason in build.refused, and a loaded one is mapped and
    // remembered in build.packages.
    auto loadPackage = [&build](const std::string& path)
    {
        // A package the data does not hold is no error here: the variants
        // (resolution, language) are optional, and a missing obligatory one
        // is reported below.
        if (!Os::PathExists(Platform::ResolvePath(path + "." + kPackageExtension)))
            return false;
        auto loader = std::make_shared<CPackageLoader>(path);
        if (!loader->TryToLoadPackage(*build.map, false))
        {
            build.refused[path] = loader->GetRefusal().empty() ? std::string("it could not be read")
                                                                : loader->GetRefusal();
            return false;
        }
        build.packages[path] = loader;
        return true;
    };
    // Searches the map under construction, since m_fileMap still shows the previous build. Names
    // that do not come from a package give null.
    auto openMapped = [&build](const std::string& name) -> std::shared_ptr<IStreamReader>
    {
        const SFileMapEntry* entry = build.map->Find(name);
        if (entry == nullptr || !entry->package)
            return nullptr;
        return entry->package->OpenEntry(entry->path, entry->offset, entry->size);
    };

    // The main package and the load information inside it.
    if (!noPacks)
    {
        TARVO_LOG_INFO(0, "Loading packages:");
        if (loadPackage(base + kMainPackage))
        {
            TARVO_LOG_INFO(0, "Main package loaded: %s",
                           (std::string(kMainPackage) + "." + kPackageExtension).c_str());
            if (loadInfo != nullptr)
            {
                // The binary form is preferred; the XML form is tried only when the binary one is
                // not mapped, not when loading it goes wrong.
                if (auto binary = openMapped("loadinfo.binldinfo"))
                {
                    loadInfo->Load(binary);
                }
                else if (auto xml = openMapped("loadinfo.xml"))
                {
                    // A part of the load information would pick packages
                    // from a half-read device list: only a whole file is used.
                    bool parsed = false;
                    const std::shared_ptr<IXMLNode> document = LoadXML(xml, 0, &parsed);
                    if (parsed)
                        loadInfo->ParseLoadInfoFile(document);
                    else
                        TARVO_LOG_ERROR(0, "The load information loadinfo.xml is not well-formed and is not used.");
                }
            }
        }
    }

    // The languages (filled and picked once).
    if (languages.empty())
        FillLanguageList(languages, roots, base, services.json.get(), loadInfo);
    if (language.empty())
        language = PickLanguage(languages, config);
    {
        // Stored before the packages are checked, so the language is known even when the build
        // ends early. Values that are already set stay, which keeps the choice made by SetLanguage
        // across rebuilds.
        std::unique_lock lock(m_mutex);
        if (m_languages.empty())
            m_languages = languages;
        if (m_language.empty())
            m_language = language;
    }

    // The search folders.
    const bool loadInfoLoaded = loadInfo != nullptr && loadInfo->IsLoaded();
    if (loadInfoLoaded)
    {
        // A refused name is dropped and the rest of the list still counts. The localized names
        // follow in a second loop so that they win: with base "data/" and language "en", "Extra"
        // gives "data/Extra" here and "data/Extra_en" later.
        for (const auto& name : loadInfo->GetPackages())
        {
            if (IsSafePackageName(name))
                build.searchPaths.push_back(base + name);
            else
                TARVO_LOG_ERROR(1, "Package name \"%s\" of the load information is refused.", name.c_str());
        }
        for (const auto& name : loadInfo->GetLocalizedPackages())
        {
            if (IsSafePackageName(name))
                build.searchPaths.push_back(base + name + "_" + language);
            else
                TARVO_LOG_ERROR(1, "Package name \"%s\" of the load information is refused.", name.c_str());
        }
    }
    else
    {
        TARVO_LOG_INFO(0, "Adding search directories:");
        for (const auto& root : roots)
        {
            // The order sets the priority. For root "data/Game" and language "en" it is
            // "data/Game", "data/Game_hires", "data/Game_en", "data/Game_hires_en", so a file in
            // the last one wins. All four of one root come before those of the next.
            for (const std::string& folder :
                 {root, root + suffix, root + "_" + language, root + suffix + "_" + language})
            {
                build.searchPaths.push_back(folder);
                TARVO_LOG_INFO(0, "  %s", folder.c_str());
            }
        }
    }

    // The packages of the search folders.
    if (!noPacks)
    {
        TARVO_LOG_INFO(0, "Loading packages:");
        for (const auto& folder : build.searchPaths)
        {
            // The main package was loaded above and is often a search folder too. Loading it again
            // here would put its entries in a second time.
            if (build.packages.count(folder) != 0)
                continue;
            if (loadPackage(folder))
                TARVO_LOG_INFO(0, "  %s", (FileSystemNames::FileTitle(folder) + "." + kPackageExtension).c_str());
        }
        // Packages alone as the data source make the check necessary even when the caller did not
        // ask for it.
        if (onlyPacks || checkObligatory)
        {
            for (const auto& folder : build.searchPaths)
            {
                if (build.packages.count(folder) != 0)
                    continue;
                const std::string name = FileSystemNames::FileTitle(folder);
                // With load information each listed package is obligatory. Otherwise just the main
                // package and its language variant are, so a missing "Game_hires" is no error.
                if (loadInfoLoaded || name == kMainPackage ||
                    name == std::string(kMainPackage) + "_" + language)
                {
                    const auto refused = build.refused.find(folder);
                    if (refused != build.refused.end())
                        TARVO_LOG_ERROR(0, "Obligatory package %s was refused: %s.", name.c_str(),
                                        refused->second.c_str());
                    else
                        TARVO_LOG_ERROR(0, "Obligatory package %s was not found.", name.c_str());
                    if (IEngineHost* host = EngineHost::Get())
                        host->SetStartupStatus("no_packs");
                    // What did load is committed all the same, so it can be read and
                    // GetRefusedPackages can tell the reason. The plain folders are not walked in
                    // this case.
                    Commit(build);
                    return false;
                }
            }
        }
    }

    // The plain folders, breadth-first; links are never followed.
    if (!onlyPacks)
    {
        // A queue that starts with the search folders and grows at its end. With A and B in it,
        // visiting A appends A/x and gives A, B, A/x: a file in A/x therefore replaces one of the
        // same name directly in B, though B is the later search folder.
        std::vector<std::string> work = build.searchPaths;
        CFileMap& map = *build.map;
        map.Reserve(map.Size() + previousCount);
        for (size_t i = 0; i < work.size(); ++i)
        {
            // A copy, because push_back below may move the strings of work and would leave a
            // reference dangling. For the same reason the loop counts an index and reads the size
            // anew each turn.
            const std::string folder = work[i];
            CFileSystemIterator iterator(folder, true, false);
            SDirectoryEntry entry;
            while (iterator.FindNextEntry(entry))
            {
                if (entry.isDirectory)
                {
                    // Compares the bare folder name, exact in letter case and at any depth. An
                    // ignored folder is not entered, so nothing below it is mapped either. The
                    // search folders themselves are not tested.
                    if (std::find(m_ignoreList.begin(), m_ignoreList.end(), entry.name) == m_ignoreList.end())
                        work.push_back(folder + "/" + entry.name);
                    continue;
                }
                if (!entry.isFile)
                    continue;
                std::string path = folder + "/" + entry.name;
                // The pointer leads into the map, so the log and the report must use it before
                // Erase.
                if (const SFileMapEntry* old = map.Find(entry.name))
                {
                    TARVO_LOG_ERROR(
                        1, "File \"%s\" is duplicate found at \"%s\". Original file is located at \"%s\".",
                        entry.name.c_str(), path.c_str(), old->path.c_str());
                    if (report)
                        report->WriteText("<b>" + entry.name + "</b>: " + path + ", " + old->path + "</br>");
                    // The old entry is removed instead of overwritten because only path and size
                    // are set below: a package pointer left from a package entry would make the
                    // plain file be read from that package.
                    map.Erase(entry.name);
                }
                SFileMapEntry& mapped = map.Assign(entry.name);
                mapped.path = std::move(path);
                // Saves a disk query per file during the walk; SizeOf asks when somebody wants the
                // size.
                mapped.size = SFileMapEntry::kSizeUnknown;
                // A provisional choice, the first match of the walk; the step below replaces it
                // when it finds a name in the map.
                if (build.projectName.empty() && entry.name.find("kelmproject") != std::string::npos)
                    build.projectName = entry.name;
            }
        }
    }

    // The project file.
    bool settled = false;
    // These names win in the order given. FindKey returns the key as spelt on disk, and that
    // spelling is what GetProjectName reports.
    for (const char* name : {"game.kelmbinproj", "quorvane.kelmbinproj", "quorvane.kelmproject"})
    {
        if (const std::string* key = build.map->FindKey(name))
        {
            build.projectName = *key;
            settled = true;
            break;
        }
    }
    // Otherwise the first name in alphabetical order is taken, ignoring case, with byte order
    // settling a tie. The result thus does not depend on the order of the map: "b.kelmproject" and
    // "A.kelmbinproj" give the second one.
    if (!settled)
    {
        const std::string* first = nullptr;
        for (const auto& item : build.map->Entries())
        {
            const std::string& key = item.key;
            if (key.find("kelmbinproj") == std::string::npos && key.find("kelmproject") == std::string::npos)
                continue;
            // The -1 makes the first match the starting candidate.
            const int order = first == nullptr ? -1 : Util::CompareNoCase(std::string_view(key), *first);
            if (order < 0 || (order == 0 && key < *first))
                first = &key;
        }
        if (first != nullptr)
            build.projectName = *first;
    }

    Commit(build);
    return true;
}

// ---- Look-ups

bool CFileSystem::LookUp(const std::string& name, SFileMapEntry& entry, bool allowRefresh)
{
    {
        std::shared_lock lock(m_mutex);
        if (const SFileMapEntry* found = m_fileMap->Find(name))
        {
            // The entry is copied out, so the caller can go on using it after the lock is gone and
            // the map has been replaced.
            entry = *found;
            return true;
        }
    }
    if (!allowRefresh || !m_autoRefresh)
        return false;
    // The shared lock above is released by now, and has to be: the rebuild takes m_mutex
    // exclusively and would wait for this very thread. With automatic refresh on, each miss costs
    // a full rebuild.
    RefreshFileMap(nullptr);
    std::shared_lock lock(m_mutex);
    if (const SFileMapEntry* found = m_fileMap->Find(name))
    {
        entry = *found;
        return true;
    }
    return false;
}

bool CFileSystem::FileExists(const std::string& name)
{
    {
        // Answers a hit without copying the entry. LookUp, with its possible rebuild, is left for
        // a miss.
        std::shared_lock lock(m_mutex);
        if (m_fileMap->Find(name) != nullptr)
            return true;
    }
    SFileMapEntry entry;
    return m_autoRefresh && LookUp(name, entry, true);
}

std::string CFileSystem::GetFullPath(const std::string& name)
{
    SFileMapEntry entry;
    return LookUp(name, entry, true) ? entry.path : std::string();
}

int32_t CFileSystem::GetFileSize(const std::string& name)
{
    SFileMapEntry entry;
    // 0 stands for an unmapped name as well as for an empty file; FileExists tells them apart.
    return LookUp(name, entry, true) ? SizeOf(entry) : 0;
}

std::string CFileSystem::GetRootOfFile(const std::string& name)
{
    std::shared_lock lock(m_mutex);
    const SFileMapEntry* entry = m_fileMap->Find(name);
    if (entry == nullptr || entry->package)
        return std::string();
    const std::string& path = entry->path;
    for (const auto& folder : m_searchPaths)
    {
        // The comparison is exact because mapped paths were built from these same folder strings.
        // The "/" test keeps "data/Game" from claiming "data/Game_hires/a.png", where the
        // character at index 9 is "_".
        if (path.size() > folder.size() && path[folder.size()] == '/' &&
            path.compare(0, folder.size(), folder) == 0)
            return folder;
    }
    return std::string();
}

bool CFileSystem::IsInsideRootDirs(const std::string& path)
{
    if (HasParentPart(path))
        return false;
    // Folders that match by spelling are collected under the lock, and the disk is asked after it
    // is released. The path must begin as the search folder is spelt: an absolute path to a folder
    // configured as a relative one fails here, while IsInsideFolders accepts it.
    std::vector<std::string> candidates;
    {
        std::shared_lock lock(m_mutex);
        for (const auto& folder : m_searchPaths)
        {
            if (path.size() < folder.size())
                continue;
            // The path is either the folder itself or goes on with a separator.
            if (path.size() > folder.size() && path[folder.size()] != '/')
                continue;
            if (Util::EqualsNoCase(std::string_view(path).substr(0, folder.size()), std::string_view(folder)))
                candidates.push_back(folder);
        }
    }
    if (candidates.empty())
        return false;
    // The spelling matches; whether it is the same folder is for the file system to say.
    const std::string resolved = Platform::ResolvePath(path);
    SRealPlace place;
    if (resolved.empty() || !FindRealPlace(resolved, place))
        return false;
    return std::any_of(candidates.begin(), candidates.end(),
                       [&place](const std::string& folder)
                       { return LiesWithin(place, ResolvedFolder(folder)); });
}

bool CFileSystem::IsInsideFolders(const std::string& path, bool withRoots)
{
    // What counts is where the file system puts the path: a link inside a data
    // folder that points outside leads outside.
    const std::string resolved = Platform::ResolvePath(path);
    SRealPlace place;
    if (resolved.empty() || !FindRealPlace(resolved, place))
        return false;
    std::vector<std::string> folders;
    {
        std::shared_lock lock(m_mutex);
        folders = m_searchPaths;
        // Needed when the load information supplies the search folders, because the configured
        // roots need not be among them.
        if (withRoots)
            folders.insert(folders.end(), m_rootPaths.begin(), m_rootPaths.end());
    }
    return std::any_of(folders.begin(), folders.end(), [&place](const std::string& folder)
                       { return LiesWithin(place, ResolvedFolder(folder)); });
}

// ---- Reading

std::shared_ptr<IStreamReader> CFileSystem::ReadStreamEx(const std::string& name, bool inMemory)
{
    return ReadStream(name, m_reportMissing, inMemory);
}

std::shared_ptr<IStreamReader> CFileSystem::ReadStream(const std::string& name)
{
    return ReadStream(name, false, false);
}

std::shared_ptr<IStreamReader> CFileSystem::ReadStream(const std::string& name, bool report, bool inMemory)
{
    SFileMapEntry entry;
    const bool found = LookUp(name, entry, true);
    if (!found)
    {
        // With nothing mapped the name is not tried as a path either.
        bool empty;
        {
            std::shared_lock lock(m_mutex);
            empty = m_fileMap->Empty();
        }
        if (empty)
        {
            if (report)
                TARVO_LOG_ERROR(3, "%s", "File system does not contain any file.");
            return nullptr;
        }
    }
    if (found && entry.package)
    {
        std::shared_ptr<IStreamReader> reader =
            entry.package->OpenEntry(entry.path, entry.offset, entry.size);
        // A larger entry is read where it lies: nothing is copied before its
        // reader has looked at its head.
        if (!reader || !inMemory || entry.size > kMaxInMemoryEntry)
            return reader;
        return std::make_shared<CMemoryStreamReader>(reader, entry.size, name.c_str());
    }
    if (found)
    {
        // A mapped plain file that has since been deleted gives null; the path attempt below is
        // for unmapped names.
        auto reader = std::make_shared<CStreamReader>(entry.path);
        if (reader->Initialize(report))
            return reader;
        return nullptr;
    }

    // Not mapped: the name as a path, but only inside the data folders.
    if (!IsInsideFolders(name, true))
    {
        // A name that looks like a path is logged even for a quiet read, while a plain missing
        // name is logged only on request.
        if (LooksLikePath(name))
            TARVO_LOG_ERROR(1, "Refusing to read \"%s\": it lies outside the data folders.", name.c_str());
        else if (report)
            TARVO_LOG_ERROR(2, "File \"%s\" does not exists.", name.c_str());
        return nullptr;
    }
    // Reached by a file inside the data folders that the map does not know, for example one
    // created after the last build. It is opened without logging, since the messages below report
    // the outcome.
    auto reader = std::make_shared<CStreamReader>(name);
    if (reader->Initialize(false))
    {
        if (report)
            TARVO_LOG_WARNING(1, "File \"%s\" does not exists. Searching outside of file system...",
                              name.c_str());
        return reader;
    }
    if (report)
        TARVO_LOG_ERROR(2, "File \"%s\" does not exists.", name.c_str());
    return nullptr;
}

std::shared_ptr<IStreamReader> CFileSystem::ReadStreamOutsideRootDirs(const std::string& path, bool report)
{
    auto reader = std::make_shared<CStreamReader>(path);
    if (reader->Initialize(report))
        return reader;
    return nullptr;
}

void CFileSystem::SetReadFlag(bool report)
{
    // Affects ReadStreamEx; the one-argument ReadStream passes its own false.
    m_reportMissing = report;
}

void CFileSystem::SetAutoRefresh(bool autoRefresh)
{
    m_autoRefresh = autoRefresh;
}

bool CFileSystem::IsLowResources()
{
    std::shared_lock lock(m_mutex);
    return m_lowResources;
}

// ---- Searches

void CFileSystem::FindFilesByRegex(const std::string& pattern, std::vector<SFoundFile>& list, bool clear)
{
    if (clear)
        list.clear();
    // The list has been cleared already if that was asked for, so a pattern that does not compile
    // gives an empty list then and an unchanged one otherwise.
    const std::unique_ptr<Platform::Pcre2Pattern> compiled = Platform::Pcre2Pattern::Compile(pattern);
    if (!compiled)
        return;
    std::shared_lock lock(m_mutex);
    std::vector<size_t> offsets;
    for (const std::string* key : m_fileMap->SortedKeys())
    {
        std::string error;
        // Anchored at both ends, so the pattern must cover the whole name: "menu" does not find
        // "menu_bg.png", "menu.*" does. It is matched against the spelling on disk, although the
        // result is lower-cased. An error for one name is logged and the search goes on.
        const auto result = compiled->Match(
            *key, 0, Platform::Pcre2Pattern::MatchAnchored | Platform::Pcre2Pattern::MatchEndAnchored,
            offsets, Platform::Pcre2Pattern::kDefaultMatchLimit, &error);
        if (result == Platform::Pcre2Pattern::Result::Error)
            TARVO_LOG_ERROR(1, "Regular expression match failed: %s", error.c_str());
        if (result != Platform::Pcre2Pattern::Result::Match)
            continue;
        // Find cannot miss here: the key comes from the same map, which the shared lock keeps
        // unchanged for the whole loop.
        SFoundFile found{*key, SizeOf(*m_fileMap->Find(*key))};
        LowerAscii(found.name);
        list.push_back(std::move(found));
    }
}

void CFileSystem::FindFilesByExtension(const std::vector<std::string>& extensions,
                                       std::vector<SFoundFile>& list, bool clear)
{
    if (clear)
        list.clear();
    std::shared_lock lock(m_mutex);
    for (const std::string* key : m_fileMap->SortedKeys())
    {
        // The last dot counts: "a.tar.gz" has the extension "gz", and a name without a dot is
        // never found. As the text after it holds no dot, a wanted extension given as ".png"
        // matches nothing.
        const size_t dot = key->rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string_view extension = std::string_view(*key).substr(dot + 1);
        const bool wanted = std::any_of(extensions.begin(), extensions.end(),
                                        [extension](const std::string& e)
                                        { return Util::EqualsNoCase(extension, std::string_view(e)); });
        if (!wanted)
            continue;
        SFoundFile found{*key, SizeOf(*m_fileMap->Find(*key))};
        LowerAscii(found.name);
        list.push_back(std::move(found));
    }
}

void CFileSystem::GetAllFileNames(std::vector<std::string>& list)
{
    std::shared_lock lock(m_mutex);
    for (const std::string* key : m_fileMap->SortedKeys())
        list.push_back(*key);
}

unsigned CFileSystem::GetFileCount()
{
    std::shared_lock lock(m_mutex);
    return unsigned(m_fileMap->Size());
}

bool CFileSystem::GetRootPaths(std::vector<std::string>& list)
{
    std::shared_lock lock(m_mutex);
    // Replaces the list, whereas GetAllFileNames appends to it. The result is true even when no
    // root is configured.
    list = m_rootPaths;
    return true;
}

bool CFileSystem::GetSearchPaths(std::vector<std::string>& list)
{
    std::shared_lock lock(m_mutex);
    list = m_searchPaths;
    return true;
}

std::string CFileSystem::GetProjectName()
{
    std::shared_lock lock(m_mutex);
    return m_projectName;
}

// ---- Languages

std::string CFileSystem::GetLanguage()
{
    std::shared_lock lock(m_mutex);
    return m_language;
}

unsigned CFileSystem::GetLanguageCount()
{
    std::shared_lock lock(m_mutex);
    return unsigned(m_languages.size());
}

std::string CFileSystem::GetLanguageAt(unsigned index)
{
    std::shared_lock lock(m_mutex);
    // Has to come first: with no languages, size() - 1 would wrap round to a huge index.
    if (m_languages.empty())
        return std::string();
    // With three languages, index 7 becomes 2 and gives the last one.
    return m_languages[std::min<size_t>(index, m_languages.size() - 1)];
}

void CFileSystem::SetLanguage(const std::string& language)
{
    // The code becomes part of folder and package names, so its form is checked. It need not be in
    // the language list.
    if (!IsValidLanguageCode(language))
    {
        TARVO_LOG_ERROR(1, "Language code \"%s\" is refused: codes are 1 to 16 letters, digits, '_' or '-'.",
                        language.c_str());
        return;
    }
    // Keeps other builds out between the change and the rebuild. RefreshFileMap locks m_buildMutex
    // again on this thread, so the mutex has to be a recursive one.
    std::lock_guard build(m_buildMutex);
    {
        // The inner block ends this lock before the rebuild, which takes m_mutex itself.
        std::unique_lock lock(m_mutex);
        m_language = language;
    }
    TARVO_LOG_INFO(0, "Selected language: %s", language.c_str());
    RefreshFileMap(nullptr);
}

bool CFileSystem::IsGameFile(const std::string& name)
{
    const std::string root = GetRootOfFile(name);
    // For "en" a file under "data/Game_en" counts, one under "data/Game_hires_en" does not.
    // Package entries and unmapped names have no root and give false.
    return !root.empty() && root.find(std::string(kMainPackage) + "_" + GetLanguage()) != std::string::npos;
}

// ---- Packages

bool CFileSystem::LoadPackage(const std::string& path, bool verify)
{
    auto loader = std::make_shared<CPackageLoader>(path);
    std::vector<SPackageEntryRecord> entries;
    // The package is read before the lock is taken, so readers do not wait for the disk and a
    // failure leaves the map untouched.
    if (!loader->ReadEntries(entries, verify))
        return false;
    std::unique_lock lock(m_mutex);
    for (const auto& record : entries)
        loader->AddToFileMapHeader(*m_fileMap, record);
    // The package stays mapped until the next rebuild. Commit then replaces both maps, so a
    // package outside the search folders has to be loaded again.
    m_packages[path] = loader;
    return true;
}

bool CFileSystem::UnloadPackage(const std::string& path)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_packages.find(path);
    if (found == m_packages.end())
        return false;
    // Keeps the loader alive past the erase, because its address picks out the entries to remove.
    // A name that had another location before this package took it does not get that back until a
    // rebuild.
    const std::shared_ptr<CPackageLoader> loader = found->second;
    m_packages.erase(found);
    // Its entries go too: readers already handed out keep the package file open.
    m_fileMap->EraseIf([&loader](const std::string&, const SFileMapEntry& entry)
                       { return entry.package == loader; });
    return true;
}

bool CFileSystem::DeletePackage(const std::string& path)
{
    // Comes first so that no entry of the map leads to a deleted file. A package that was not
    // loaded still has its file deleted, but the result is false.
    const bool unloaded = UnloadPackage(path);
    const std::string file = path + "." + kPackageExtension;
    const bool deleted = DeleteFileInDir(std::string(), file);
    // A package file that stays on disk is not reported as deleted: the
    // unload alone would call a failed deletion a success.
    if (!deleted)
        TARVO_LOG_ERROR(1, "Package file %s could not be deleted.", file.c_str());
    return unloaded && deleted;
}

bool CFileSystem::CheckPackage(const std::string& path, bool& exists)
{
    // A package not made yet (a save before the first one) is no fault; one
    // that is there and cannot be opened is.
    const std::string name = path + "." + kPackageExtension;
    const auto file = CPackageFile::Open(name, false);
    exists = file != nullptr;
    if (!file)
    {
        // Tells two failures apart: with nothing at the path, exists stays false and nothing is
        // logged; with a file there that does not open, exists becomes true and the error is
        // logged. Both return false.
        const std::string resolved = Platform::ResolvePath(name);
        if (!resolved.empty() && Os::PathExists(resolved))
        {
            exists = true;
            TARVO_LOG_ERROR(1, "Failed to open file: %s", name.c_str());
        }
        return false;
    }
    return CheckPackageIntegrity(std::make_shared<CPackageFileStream>(file));
}

bool CFileSystem::CopyPackage(const std::string& source, const std::string& destination)
{
    const std::string extension = std::string(".") + kPackageExtension;
    return CopyFile(source + extension, destination + extension);
}

bool CFileSystem::RenamePackage(const std::string& from, const std::string& to)
{
    // The result does not matter, as the package need not be loaded. Its entries are gone even if
    // the renaming fails, and it is not loaded under the new name.
    UnloadPackage(from);
    const std::string extension = std::string(".") + kPackageExtension;
    return RenameFile(from + extension, to + extension);
}

std::shared_ptr<IPackageFactory> CFileSystem::CreatePackageCreator(const std::string& name,
                                                                   const std::string& folder)
{
    return std::make_shared<CPackageCreator>(name, folder);
}

bool CFileSystem::CreatePackages(const std::string& languages, bool base, bool hires, bool lores)
{
    std::vector<std::string> codes;
    if (!languages.empty())
        Util::Split(languages, codes, ",", true);
    std::vector<std::string> roots;
    bool lowResources;
    {
        std::shared_lock lock(m_mutex);
        // No languages given means all that are known.
        if (codes.empty())
            codes = m_languages;
        roots = m_rootPaths;
        lowResources = m_lowResources;
    }
    std::vector<std::string> folders;
    for (const auto& root : roots)
    {
        if (base)
            folders.push_back(root);
        // The resolution mode decides which variant can be made: asking for both hires and lores
        // gives just the one of the current mode.
        if (lores && lowResources)
            folders.push_back(root + "_lores");
        if (hires && !lowResources)
            folders.push_back(root + "_hires");
    }
    for (const auto& code : codes)
    {
        // A code that is refused is left out and the others are still packed.
        if (!IsValidLanguageCode(code))
        {
            TARVO_LOG_ERROR(1, "Language code \"%s\" is refused.", code.c_str());
            continue;
        }
        for (const auto& root : roots)
        {
            // These names must stay in step with the search folders of SearchRootDirs, or the
            // packages made here would not be found: root "data/Game" and code "de" give
            // "data/Game_de" and "data/Game_hires_de".
            if (base)
                folders.push_back(root + "_" + code);
            if (lores && lowResources)
                folders.push_back(root + "_lores_" + code);
            if (hires && !lowResources)
                folders.push_back(root + "_hires_" + code);
        }
    }
    for (const auto& folder : folders)
    {
        // A new creator for each folder, so nothing carries over from one package to the next.
        CPackageCreator creator;
        creator.Create(folder);
    }
    return true;
}

} // namespace Tarvo
