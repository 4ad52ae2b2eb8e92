#pragma once
// The virtual file system: the one place through which the engine finds, opens
// and writes its data.
//
// Content names a file by its bare name (menu_bg.png), never by folder. The
// file system turns the root folders of the settings ("FileSystem.RootPaths",
// ";"-separated) into search folders - per root R: R, R_hires (R_lores in
// low-resource mode), R_<language>, R_hires_<language> - opens the package
// file "<folder>.kls" of each search folder, walks the plain folders
// breadth-first, and keeps one map from file name to location. Whatever is
// found later wins: plain files override package entries, a later search
// folder an earlier one, a deeper folder a shallower one; every clash is
// logged. With load information ("loadinfo.binldinfo" or "loadinfo.xml" in
// the main package "Game.kls") its package lists give the search folders.
//
// Safety:
// - names are looked up ignoring ASCII case; the map keeps the spelling on disk;
// - the map is guarded by a reader-writer lock, so the loader and saver
//   threads may read while the main thread rebuilds; a rebuild builds a new
//   map and swaps it in;
// - a reader handed out (plain file or package entry) stays valid whatever
//   happens to the map or the packages afterwards;
// - an unmapped name is opened as a path only when it lies inside a root or
//   search folder where the file system resolves it (a link out of a data
//   folder leads out of it); anything else is refused with an error;
// - the folder walk never follows links;
// - writes that replace a file go through the durable writer (DurableWrite.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;
class IPackageFactory;

// One result of the two searches: the mapped name lower-cased (A-Z) and its size.
struct SFoundFile
{
    std::string name;
    int32_t size = 0;
};

// Flags of IFileSystem::WriteStream, a bit set.
namespace WriteStreamFlags
{
enum Value : uint32_t
{
    // No stream when the file exists (inside: the name is mapped; outside: the
    // target opens for reading).
    NoOverwrite = 1,
    // Append to the target instead of replacing it.
    Append = 2,
    // Inside only: write at the given folder even when the name is mapped
    // elsewhere; the old file is deleted once the writer has closed the new one
    // whole (a failed, discarded or unclosed write leaves it).
    ForceNewPath = 4,
    // The folder lies outside the search folders; the map is not changed.
    OutsideRootdirs = 8,
    // With OutsideRootdirs only: allow a name that is also mapped inside.
    AllowDuplicateInRoots = 16,
};
} // namespace WriteStreamFlags

class IFileSystem
{
public:
    virtual ~IFileSystem();

    // First set-up and first map build. False when an obligatory package is missing.
    virtual bool Initialize(bool checkObligatoryPackages, bool lowResources) = 0;
    // Opens a write stream for name in folder (see WriteStreamFlags); empty on failure.
    virtual std::shared_ptr<IStreamWriter> WriteStream(const std::string& name, const std::string& folder,
                                                       uint32_t flags) = 0;
    // Reads a file by name, reporting a missing file when the read flag is set.
    // With inMemory a package entry comes back as a memory copy (one of up to
    // 64 MiB; a larger one is read where it lies).
    virtual std::shared_ptr<IStreamReader> ReadStreamEx(const std::string& name, bool inMemory) = 0;
    // The same, quiet.
    virtual std::shared_ptr<IStreamReader> ReadStream(const std::string& name) = 0;
    // Writes one package per data folder of the root folders (see CreatePackages below).
    virtual bool CreatePackages(const std::string& languages, bool base, bool hires, bool lores) = 0;
    // A package writer for folder + name + ".kls" (chained layout, for saves).
    virtual std::shared_ptr<IPackageFactory> CreatePackageCreator(const std::string& name,
                                                                  const std::string& folder) = 0;
    virtual bool FileExists(const std::string& name) = 0;
    // The mapped path (plain file: folder/name; package entry: the entry
    // name); empty when not mapped.
    virtual std::string GetFullPath(const std::string& name) = 0;
    // Empties the maps and builds them again. With a report writer the
    // packages are left out and every clash between folders is written to it.
    virtual void RefreshFileMap(const std::shared_ptr<IStreamWriter>& report) = 0;
    // CreateDirectory when the path lies inside the search folders, else false.
    virtual bool CreateDirectoryInRoot(const std::string& path) = 0;
    // Creates the folder and missing parents; true also when it exists.
    virtual bool CreateDirectory(const std::string& path) = 0;
    virtual void FindFilesByRegex(const std::string& pattern, std::vector<SFoundFile>& list, bool clear) = 0;
    // Extensions without the dot, compared ignoring ASCII case.
    virtual void FindFilesByExtension(const std::vector<std::string>& extensions,
                                      std::vector<SFoundFile>& list, bool clear) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // Deletes folder immediately followed by name (no separator is inserted).
    virtual bool DeleteFileInDir(const std::string& folder, const std::string& name) = 0;
    // Removes the folder with everything in it (links are removed, never followed).
    virtual bool DeleteDirectoryTree(const std::string& path) = 0;
    // Deletes everything inside the folder and keeps it.
    virtual bool ClearDirectory(const std::string& path) = 0;
    virtual int32_t GetFileSize(const std::string& name) = 0;
    // Opens path + ".kls" and maps its entries; verify checks its trailer first.
    virtual bool LoadPackage(const std::string& path, bool verify) = 0;
    // Forgets the package and removes its entries from the map.
    virtual bool UnloadPackage(const std::string& path) = 0;
    // Unloads the package and deletes its file; true only when both happened.
    virtual bool DeletePackage(const std::string& path) = 0;
    // Checks the trailer of path + ".kls"; exists tells whether the file opened.
    virtual bool CheckPackage(const std::string& path, bool& exists) = 0;
    virtual std::string GetLanguage() = 0;
    virtual unsigned GetLanguageCount() = 0;
    // The entry at index (the last one past the end; empty with no languages).
    virtual std::string GetLanguageAt(unsigned index) = 0;
    // Makes the language current and rebuilds the map; an invalid code is refused.
    virtual void SetLanguage(const std::string& language) = 0;
    virtual bool GetRootPaths(std::vector<std::string>& list) = 0;
    virtual bool GetSearchPaths(std::vector<std::string>& list) = 0;
    // The search folder holding the mapped plain file; empty otherwise.
    virtual std::string GetRootOfFile(const std::string& name) = 0;
    // True when the file lies in the plain folder of the current language.
    virtual bool IsGameFile(const std::string& name) = 0;
    // Copies to the user's desktop folder under newName (the source's file
    // name when empty).
    virtual bool CopyToUserFolder(const std::string& source, const std::string& newName) = 0;
    // The same with the user's documents folder.
    virtual bool CopyToSharedFolder(const std::string& source, const std::string& newName) = 0;
    // The project file found by the last map build.
    virtual std::string GetProjectName() = 0;
    // Copies a mapped name or a path to the destination path, durably.
    virtual bool CopyFile(const std::string& source, const std::string& destination) = 0;
    virtual bool CopyPackage(const std::string& source, const std::string& destination) = 0;
    // Renames; fails when something exists at to.
    virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
    virtual bool RenamePackage(const std::string& from, const std::string& to) = 0;
    // A lookup that misses rebuilds the map once and looks again.
    virtual void SetAutoRefresh(bool autoRefresh) = 0;
    virtual bool IsLowResources() = 0;
    // True when path is a search folder or lies below one: spelt so ("/"
    // separators, ASCII case ignored; a path with a ".." part never is) and so
    // for the file system too (links followed, letter case where it counts).
    virtual bool IsInsideRootDirs(const std::string& path) = 0;
    // Appends every mapped name, in map order, as spelled on disk.
    virtual void GetAllFileNames(std::vector<std::string>& list) = 0;
    virtual unsigned GetFileCount() = 0;
    // The report flag of ReadStreamEx (default on).
    virtual void SetReadFlag(bool report) = 0;

    // Opens a file the caller chose outside the data folders (user data,
    // saves, settings), the reading side of the flag OutsideRootdirs. Never
    // for names that come from content. Empty when it does not open.
    virtual std::shared_ptr<IStreamReader> ReadStreamOutsideRootDirs(const std::string& path,
                                                                     bool report) = 0;
    // The packages of the data folders the last map build refused, each as
    // "<name>.kls (<why>)"; none by default.
    virtual std::vector<std::string> GetRefusedPackages() { return {}; }
};
} // namespace Tarvo
