#pragma once
// The resources settings manager: for one project, a record (ResourceInfo.h)
// of every resource name that the data maps or that the content refers to,
// with the uses of each, tied to the settings objects of the resources
// settings tree kept next to the project file.
//
// The settings file of the project "x.kelmproject" is "x.kelmresources": the
// project file name with its last seven characters replaced by "resources".
// It lies beside the project: for a project that the engine's data folders
// map, the settings file they map, or else the one in the project's folder
// (made there when there is none); any other name is a path of its own.
// The project file name comes from SetProjectFileName or, when none was set,
// from the setting "STARTUP_PROJECT" of the running engine. A name of seven
// characters or fewer logs "STARTUP_PROJECT not set" and leaves the manager
// without settings (later requests retry).
//
// A refresh (Refresh) adds to the map; it never removes a record:
//   1. every mapped name without a record gets one (state unused, no use);
//   2. every reference, named string and font text of the scan is recorded,
//      in the order the scan met them (object by object, each object's own
//      names and font texts before its properties, in property order); the
//      order counts, as the last use of a sound decides its category. A
//      reference is recorded with its use (a new record of
//      a name the data does not map starts missing and stays missing; an
//      unused record becomes used with its first use), and the records'
//      dependent files are recorded with the same use; a file name spelled
//      with other ASCII letter case than a record of the same kind (any kind
//      but localized texts, whose keys are not file names) is that record,
//      as the data's file lookups ignore letter case;
//      a font text is recorded under its lower-cased font name
//      ("empty_font_name" for none);
//   3. the settings tree is brought in line: each settings object whose name
//      equals a record's name ignoring letter case is tied to that record and
//      the record reads its options from it; any other object without
//      children is removed; then each record, in name order, creates or
//      corrects its group folder, state folder and settings object. An
//      object that matches a record is never removed, so the options authors
//      set survive every refresh.
// RefreshProject does the same over a loaded project and the engine's file
// system: the file map is rebuilt with the automatic refresh switched off
// (and switched back to the setting "FileSystem.AutoRefreshMap" afterwards),
// every mapped name is recorded, and the project's scenes are walked
// (ProjectScan.h; "No Res Group" does not keep a scene out), the caption
// "Gathering data from hierarchies... [d/n]" before each scene node and the
// fraction of nodes done after it going to the listeners.
// Progress goes to the listeners as fractions 0..1 (begin, each step, end).
// Main thread only.
#include "resources/ResourceProgress.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourcesSettings.h"
#include "values/TextUtils.h" // StringLess

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tarvo
{
class IHierarchy;

// One name the content refers to, with its use.
struct SResourceReference
{
    std::string name;
    SResourceUsage usage;
    size_t step = 0; // its place in the walk (SResourceScan::steps)
};

// One text an object draws with a font.
struct SFontTextUse
{
    std::string fontName;
    std::string text;
    SResourceUsage usage;
    size_t step = 0; // its place in the walk (SResourceScan::steps)
};

// What a refresh works on: the data (mapped names and the file view) and what
// the scan of the project's content found.
struct SResourceScan
{
    std::shared_ptr<IResourceFileView> files;
    std::vector<std::string> mappedNames;
    std::vector<SResourceReference> references;
    // The values of plain string and font-name properties, and the names
    // objects collect themselves: a name becomes a record only where a
    // resource kind takes it (or a record of it exists already).
    std::vector<SResourceReference> namedStrings;
    std::vector<SFontTextUse> fontTexts;
    // The walk's count: an entry of the three lists takes the next number as
    // the walk meets it, and the records take them in that order (entries of
    // the same number: references, then named strings, then font texts).
    size_t steps = 0;
};

// A data folder on disk as the records see it, mapped as the engine's file
// system maps its data: every regular file below the folder by its bare name
// (the first met in walk order wins; lookups ignore ASCII letter case), links
// not followed. A file lies in a language folder when its path relative to
// the folder contains "Game_" followed by the language (when one is given).
class CDataFolderView final : public IResourceFileView
{
public:
    explicit CDataFolderView(const std::string& folder, const std::string& language = {});
    bool FileExists(const std::string& name) const override;
    std::string GetFullPath(const std::string& name) const override;
    bool IsLanguageFile(const std::string& name) const override;
    // The bare names in walk order (folders breadth-first, entries sorted by name).
    const std::vector<std::string>& GetNames() const { return m_names; }

private:
    std::string m_folder;
    std::string m_languageMarker;
    std::vector<std::string> m_names;
    std::map<std::string, std::string, StringLess> m_lookup; // bare name -> path below the folder
};

class INewResourceInformationManager
{
public:
    virtual ~INewResourceInformationManager() = default;
    virtual void LoadResourcesSettingsHierarchy() = 0;
    virtual void Refresh(const SResourceScan& scan) = 0;
    // Loads the settings on first use; empty when no project is known.
    virtual CResourcesSettings* GetResourcesSettings() = 0;
    virtual void SaveResourcesSettingsHierarchy() = 0;
    virtual const std::string& GetSettingsName() const = 0;
    virtual std::shared_ptr<CResourceInfo> FindResourceInfo(const std::string& name) const = 0;
    virtual const std::map<std::string, std::shared_ptr<CResourceInfo>>& GetResourceMap() const = 0;
    virtual void AddProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void RemoveProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void ClearProgressListeners() = 0;
    virtual void SetOwner(int tag, const std::shared_ptr<void>& owner) = 0;
};

class CNewResourceInformationManager final : public INewResourceInformationManager
{
public:
    CNewResourceInformationManager() = default;

    // The project file (an engine path); its settings file lies beside it.
    void SetProjectFileName(const std::string& projectFileName) { m_projectFileName = projectFileName; }

    // See the top of this file.
    void RefreshProject(IHierarchy& project);

    void LoadResourcesSettingsHierarchy() override;
    void Refresh(const SResourceScan& scan) override;
    CResourcesSettings* GetResourcesSettings() override;
    void SaveResourcesSettingsHierarchy() override;
    const std::string& GetSettingsName() const override { return m_settingsName; }
    std::shared_ptr<CResourceInfo> FindResourceInfo(const std::string& name) const override;
    const std::map<std::string, std::shared_ptr<CResourceInfo>>& GetResourceMap() const override
    {
        return m_resources;
    }
    void AddProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void RemoveProgressListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void ClearProgressListeners() override;
    void SetOwner(int tag, const std::shared_ptr<void>& owner) override;

    // Records one name with one use (see the top of this file).
    void AddResource(const std::string& name, const SResourceUsage& usage, const IResourceFileView& files);
    // Records a text drawn with a font.
    void AddFontText(const std::string& fontName, const std::string& text, const SResourceUsage& usage);

    // The names of the sound records that the content uses (at least one
    // user), in name order.
    std::vector<std::string> GetUsedSoundNames() const;

private:
    void AddResource(const std::string& name, const SResourceUsage& usage, const IResourceFileView& files,
                     int depth);
    void BeginRefresh();
    void AddScan(const SResourceScan& scan, bool reportProgress);
    void EndRefresh();
    void SynchronizeWithSettings();
    void ReportProgress(float fraction);

    // The record of the same kind under the name ignoring ASCII letter case,
    // for a record of a file; empty for none.
    std::shared_ptr<CResourceInfo> FindSameFileRecord(const std::string& name,
                                                      const CResourceInfo& made) const;

    std::map<std::string, std::shared_ptr<CResourceInfo>> m_resources;
    // File records by their name with A-Z folded (the first of each spelling).
    std::unordered_map<std::string, std::shared_ptr<CResourceInfo>> m_fileRecordsByFoldedName;
    std::unique_ptr<CResourcesSettings> m_settings;
    std::string m_settingsName;
    std::string m_settingsPath; // the file on disk, beside the project (see the top of this file)
    std::string m_projectFileName;
    CResourceProgressReporter m_reporter;
    int m_ownerTag = 0;
    std::weak_ptr<void> m_owner;
};
} // namespace Tarvo
