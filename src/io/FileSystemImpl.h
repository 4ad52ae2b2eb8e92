/*
 * Declares the class behind IFileSystem, which looks names up in a shared file map and hands out
 * readers and writers as shared pointers. The map, the package table, the path lists and the
 * languages are shared state under one reader/writer mutex. A second, recursive mutex serialises
 * map builds, so that lookups need not wait for a whole build. A build gathers its results in an
 * SBuild, which is then passed to Commit.
 */
#pragma once
// The engine's file system (see FileSystem.h for what it does).
#include "io/FileSystem.h"
#include "io/FileSystemMap.h"

#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace Tarvo
{
// Forward declarations are enough here, since the header uses these types through pointers alone.
// Code that calls their methods must include the full definitions.
class IConfig;
class ILoadInfo;
class IJSONManager;

class CFileSystem : public IFileSystem
{
public:
    CFileSystem();
    // Logs "Destroying file system".
    ~CFileSystem() override;
    // The mutexes and atomics below cannot be copied, and two objects must not believe they own
    // the same package table.
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    bool Initialize(bool checkObligatoryPackages, bool lowResources) override;
    std::shared_ptr<IStreamWriter> WriteStream(const std::string& name, const std::string& folder,
                                               uint32_t flags) override;
    std::shared_ptr<IStreamReader> ReadStreamEx(const std::string& name, bool inMemory) override;
    std::shared_ptr<IStreamReader> ReadStream(const std::string& name) override;
    bool CreatePackages(const std::string& languages, bool base, bool hires, bool lores) override;
    std::shared_ptr<IPackageFactory> CreatePackageCreator(const std::string& name,
                                                          const std::string& folder) override;
    bool FileExists(const std::string& name) override;
    std::string GetFullPath(const std::string& name) override;
    void RefreshFileMap(const std::shared_ptr<IStreamWriter>& report) override;
    bool CreateDirectoryInRoot(const std::string& path) override;
    bool CreateDirectory(const std::string& path) override;
    void FindFilesByRegex(const std::string& pattern, std::vector<SFoundFile>& list, bool clear) override;
    void FindFilesByExtension(const std::vector<std::string>& extensions, std::vector<SFoundFile>& list,
                              bool clear) override;
    bool DeleteFile(const std::string& path) override;
    bool DeleteFileInDir(const std::string& folder, const std::string& name) override;
    bool DeleteDirectoryTree(const std::string& path) override;
    bool ClearDirectory(const std::string& path) override;
    // The result is a signed 32-bit number, so its largest value is 2147483647, one byte short of
    // 2 GiB.
    int32_t GetFileSize(const std::string& name) override;
    bool LoadPackage(const std::string& path, bool verify) override;
    bool UnloadPackage(const std::string& path) override;
    bool DeletePackage(const std::string& path) override;
    // Gives two answers: the return value and, through the reference, exists. Callers need to look
    // at both.
    bool CheckPackage(const std::string& path, bool& exists) override;
    // Returned by value, as are the other texts and lists, so that no reference to guarded state
    // outlives the lock.
    std::string GetLanguage() override;
    unsigned GetLanguageCount() override;
    // The count and this call are separate, so an index may no longer fit if the languages change
    // between the two.
    std::string GetLanguageAt(unsigned index) override;
    void SetLanguage(const std::string& language) override;
    bool GetRootPaths(std::vector<std::string>& list) override;
    bool GetSearchPaths(std::vector<std::string>& list) override;
    std::string GetRootOfFile(const std::string& name) override;
    bool IsGameFile(const std::string& name) override;
    bool CopyToUserFolder(const std::string& source, const std::string& newName) override;
    bool CopyToSharedFolder(const std::string& source, const std::string& newName) override;
    std::string GetProjectName() override;
    bool CopyFile(const std::string& source, const std::string& destination) override;
    bool CopyPackage(const std::string& source, const std::string& destination) override;
    bool RenameFile(const std::string& from, const std::string& to) override;
    bool RenamePackage(const std::string& from, const std::string& to) override;
    void SetAutoRefresh(bool autoRefresh) override;
    bool IsLowResources() override;
    bool IsInsideRootDirs(const std::string& path) override;
    void GetAllFileNames(std::vector<std::string>& list) override;
    unsigned GetFileCount() override;
    void SetReadFlag(bool report) override;
    std::shared_ptr<IStreamReader> ReadStreamOutsideRootDirs(const std::string& path, bool report) override;
    std::vector<std::string> GetRefusedPackages() override;

    // The one resolution routine behind ReadStream and ReadStreamEx.
    std::shared_ptr<IStreamReader> ReadStream(const std::string& name, bool report, bool inMemory);
    // The largest package entry that a read in memory copies whole.
    static constexpr uint32_t kMaxInMemoryEntry = 64u << 20;

    // Where the file system takes its settings, load information and game
    // description from. Unset (the default), it asks the engine host (io/EngineHost.h).
    struct SServices
    {
        std::shared_ptr<IConfig> config;
        std::shared_ptr<ILoadInfo> loadInfo;
        std::shared_ptr<IJSONManager> json;
    };
    void SetServices(const SServices& services);

private:
    // Left incomplete here. Commit takes it by reference, so its layout can change without
    // touching this header.
    struct SBuild;
    using PackageMap = std::map<std::string, std::shared_ptr<CPackageLoader>>;

    // Hands out a copy, whose shared pointers keep the services alive for the caller even if
    // SetServices replaces them meanwhile.
    SServices GetServices();
    void LoadRootPaths(IConfig* config);
    bool SearchRootDirs(const std::shared_ptr<IStreamWriter>& report);
    // The build is passed as non-const, so don't count on its contents after the call.
    void Commit(SBuild& build);
    // The result goes into the caller's own entry instead of coming back as a pointer into the
    // map. Such a pointer would dangle once an insertion moves the map's items.
    bool LookUp(const std::string& name, SFileMapEntry& entry, bool allowRefresh);
    bool IsInsideFolders(const std::string& path, bool withRoots);
    std::shared_ptr<IStreamReader> OpenSource(const std::string& source);
    bool DoCopyFile(const std::string& source, const std::string& destination);
    std::shared_ptr<IStreamWriter> OpenWriter(const std::string& target, bool append);
    // Takes the same arguments as the variant for targets outside the root folders. The target is
    // passed by value, so each can adjust its own copy.
    std::shared_ptr<IStreamWriter> WriteStreamInsideRootDirs(const std::string& name,
                                                             const std::string& folder, uint32_t flags,
                                                             bool mapped, const std::string& mappedPath,
                                                             std::string target);
    std::shared_ptr<IStreamWriter> WriteStreamOutsideRootDirs(const std::string& name,
                                                              const std::string& folder, uint32_t flags,
                                                              bool mapped, const std::string& mappedPath,
                                                              std::string target);

    // Guards everything below it.
    mutable std::shared_mutex m_mutex;
    // CFileMap does no locking itself. Its Find changes nothing, so readers can search together
    // under a shared lock, while Assign, Replace and Erase need the exclusive one.
    std::shared_ptr<CFileMap> m_fileMap;
    // Keys compare by exact bytes here, unlike in CFileMap: "Data" and "data" would be two
    // packages.
    PackageMap m_packages;
    // The packages the last map build refused: "<name>.kls (<why>)".
    std::vector<std::string> m_refusedPackages;
    std::vector<std::string> m_searchPaths;
    std::vector<std::string> m_rootPaths;
    std::string m_language;
    std::vector<std::string> m_languages;
    std::string m_projectName;
    SServices m_services;
    // Needed next to m_services because a set of null pointers looks the same as one that was
    // never given.
    bool m_servicesSet = false;

    // Serialises map builds (a build runs without holding m_mutex).
    std::recursive_mutex m_buildMutex;
    // Atomic, so these two switches can be read and changed without taking a lock.
    std::atomic<bool> m_autoRefresh{false};
    std::atomic<bool> m_reportMissing{true};
    // Plain bools, unlike the atomics above: changing them while another thread reads them needs a
    // lock.
    bool m_checkObligatoryPackages = false;
    bool m_lowResources = false;
    // Holds "." and ".." because CFileSystemIterator lists both as folders. A walk that descended
    // into "." would list the same folder without end, and ".." would lead it out of its root.
    // Being const, the list needs no lock.
    const std::vector<std::string> m_ignoreList{".svn", ".", ".."};
};
} // namespace Tarvo
