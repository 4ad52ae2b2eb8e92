/*
 * Keeps the table of resource records and brings it in line with the tree of resources settings. A
 * refresh runs in three stages: begin (announce, load the settings if needed), add a scan (mapped
 * file names first, then references, named strings and font texts in walk order), and end (match
 * records with settings objects). Adding a resource follows replacements and dependent files
 * recursively. A second index by folded file name prevents two records for one file, and the
 * settings are loaded on first need and shared by all calls.
 */
#include "resources/resourceinfo/NewResourceInformationManager.h"

#include "io/Config.h"
#include "io/EngineHost.h"
#include "io/FileSystem.h"
#include "io/FileSystemIterator.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "io/DurableWrite.h"
#include "kernel/Platform.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>

namespace Tarvo
{
namespace
{
// Dependent files may name further dependent files; a chain this long is a loop.
constexpr int kMaxDependencyDepth = 8;

// A file name as the data's lookups compare it.
std::string FoldFileName(const std::string& name)
{
    std::string folded = name;
    Util::ToLowerAscii(folded);
    return folded;
}

// The file the settings are read from and written to. A project that the
// data folders map as a plain file has its settings beside it: where the data
// folders map the settings file, else in the project's own folder. Any other
// name is taken as a path of its own.
std::string SettingsFilePath(const std::shared_ptr<IFileSystem>& fileSystem, const std::string& project,
                             const std::string& settingsName)
{
    if (!fileSystem)
        return settingsName;
    // Both tests must hold: a file that exists but has no root does not come from the data
    // folders, and the search goes on beside the project.
    if (fileSystem->FileExists(settingsName) && !fileSystem->GetRootOfFile(settingsName).empty())
    {
        const std::string mapped = fileSystem->GetFullPath(settingsName);
        if (!mapped.empty())
            return mapped;
    }
    if (fileSystem->GetRootOfFile(project).empty())
        return settingsName;
    const std::string projectPath = fileSystem->GetFullPath(project);
    // The cut below needs more than seven characters, otherwise nothing would be left as a base
    // name.
    if (projectPath.size() <= 7)
        return settingsName;
    // The last seven characters are exchanged: "Demo.project" keeps "Demo." and becomes
    // "Demo.resources".
    return projectPath.substr(0, projectPath.size() - 7) + "resources";
}
} // namespace

// ---- CDataFolderView

CDataFolderView::CDataFolderView(const std::string& folder, const std::string& language) : m_folder(folder)
{
    // Trailing separators go because paths are joined with "/" later; the size test keeps a lone
    // "/" intact.
    while (m_folder.size() > 1 && (m_folder.back() == '/' || m_folder.back() == '\\'))
        m_folder.pop_back();
    if (!language.empty())
        m_languageMarker = "Game_" + language;
    // The empty string stands for the folder itself. Taking from the front and appending at the
    // back visits the tree level by level, so a file nearer the top is met before one of the same
    // name deeper down.
    std::deque<std::string> pending{std::string()};
    while (!pending.empty())
    {
        const std::string relative = pending.front();
        pending.pop_front();
        CFileSystemIterator iterator(relative.empty() ? m_folder : m_folder + "/" + relative, true, false);
        std::vector<SDirectoryEntry> entries;
        SDirectoryEntry entry;
        while (iterator.FindNextEntry(entry))
        {
            if (entry.name != "." && entry.name != "..")
                entries.push_back(entry);
        }
        // Sorted so that the winner among equal names does not depend on the order in which the
        // system lists entries.
        std::sort(entries.begin(), entries.end(),
                  [](const SDirectoryEntry& a, const SDirectoryEntry& b) { return a.name < b.name; });
        for (const auto& item : entries)
        {
            const std::string name = relative.empty() ? item.name : relative + "/" + item.name;
            // Linked folders are not entered, which keeps a link to a parent from making the walk
            // endless. For files the first of a name wins: with "a/x.png" and "b/x.png", "x.png"
            // stands for "a/x.png" and is listed once.
            if (item.isDirectory && !item.isLink)
                pending.push_back(name);
            else if (item.isFile && m_lookup.emplace(item.name, name).second)
                m_names.push_back(item.name);
        }
    }
}

bool CDataFolderView::FileExists(const std::string& name) const
{
    return m_lookup.count(name) != 0;
}

// Takes a bare file name without folders, as the lookup is keyed that way, and returns an empty
// string for an unknown one.
std::string CDataFolderView::GetFullPath(const std::string& name) const
{
    const auto found = m_lookup.find(name);
    if (found == m_lookup.end())
        return {};
    return m_folder + "/" + found->second;
}

// The marker is searched in the path relative to the folder, so the folder's own name has no
// influence. With language "de", "Game_de/voice/a.ogg" is a language file. A view made without a
// language has none.
bool CDataFolderView::IsLanguageFile(const std::string& name) const
{
    if (m_languageMarker.empty())
        return false;
    const auto found = m_lookup.find(name);
    return found != m_lookup.end() && found->second.find(m_languageMarker) != std::string::npos;
}

// ---- CNewResourceInformationManager

void CNewResourceInformationManager::LoadResourcesSettingsHierarchy()
{
    // A project file name set on the manager takes precedence; the configuration is asked only
    // when there is none.
    std::string project = m_projectFileName;
    if (project.empty())
    {
        IEngineHost* host = EngineHost::Get();
        const std::shared_ptr<IConfig> config = host != nullptr ? host->GetConfig() : nullptr;
        if (config)
            config->GetString("STARTUP_PROJECT", project);
    }
    // Returning here leaves m_settings as it was, so after a first failed attempt it is still null
    // and callers must expect that.
    if (project.size() <= 7)
    {
        TARVO_LOG_ERROR(1, "STARTUP_PROJECT not set");
        return;
    }
    m_settingsName = project.substr(0, project.size() - 7) + "resources";
    IEngineHost* host = EngineHost::Get();
    m_settingsPath = SettingsFilePath(host != nullptr ? host->GetFileSystem() : nullptr, project, m_settingsName);
    auto settings = std::make_unique<CResourcesSettings>();
    if (GetDefaultDurableFileOps().Exists(Platform::ResolvePath(m_settingsPath)))
    {
        // A file that exists but cannot be read stays as it is: it is never
        // replaced by the default tree, which would lose the authors' options.
        settings->Load(m_settingsPath);
        m_settings = std::move(settings);
        return;
    }
    // The default tree is saved at once, so the next load finds a file and takes the branch above.
    settings->BuildDefault();
    settings->Save(m_settingsPath);
    m_settings = std::move(settings);
}

// Loads on first use and tries again on each call while there are no settings. The result is null
// when no project name is known; the manager keeps ownership, and a later load replaces the object
// behind the pointer.
CResourcesSettings* CNewResourceInformationManager::GetResourcesSettings()
{
    if (!m_settings)
        LoadResourcesSettingsHierarchy();
    return m_settings.get();
}

// With nothing loaded there are no changes to save, so the call only loads, which itself writes
// the default tree when no file exists.
void CNewResourceInformationManager::SaveResourcesSettingsHierarchy()
{
    if (!m_settings)
    {
        LoadResourcesSettingsHierarchy();
        return;
    }
    if (!m_settings->GetRoot())
    {
        // The file could not be read: saving an empty tree over it would lose it.
        TARVO_LOG_ERROR(1, "Resources settings %s were not loaded; not saved", m_settingsName.c_str());
        return;
    }
    m_settings->Save(m_settingsPath);
}

// The name must match the key exactly. Font records are keyed in lower case, so a font has to be
// asked for that way.
std::shared_ptr<CResourceInfo> CNewResourceInformationManager::FindResourceInfo(const std::string& name) const
{
    const auto found = m_resources.find(name);
    return found != m_resources.end() ? found->second : nullptr;
}

void CNewResourceInformationManager::AddProgressListener(const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.AddListener(listener);
}

void CNewResourceInformationManager::RemoveProgressListener(
    const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.RemoveListener(listener);
}

void CNewResourceInformationManager::ClearProgressListeners()
{
    m_reporter.ClearListeners();
}

void CNewResourceInformationManager::SetOwner(int tag, const std::shared_ptr<void>& owner)
{
    m_ownerTag = tag;
    m_owner = owner;
}

void CNewResourceInformationManager::ReportProgress(float fraction)
{
    m_reporter.Report(fraction);
}

void CNewResourceInformationManager::AddResource(const std::string& name, const SResourceUsage& usage,
                                                 const IResourceFileView& files)
{
    AddResource(name, usage, files, 0);
}

// Finds or makes the record, notes the use and then does the same for the files it depends on.
// Depth counts the steps from the first name: 0 to 8 are handled, 9 is refused with a warning.
void CNewResourceInformationManager::AddResource(const std::string& name, const SResourceUsage& usage,
                                                 const IResourceFileView& files, int depth)
{
    if (depth > kMaxDependencyDepth)
    {
        TARVO_LOG_WARNING(1, "Resource %s: dependent files nest too deeply", name.c_str());
        return;
    }
    std::shared_ptr<CResourceInfo> record = FindResourceInfo(name);
    if (!record)
    {
        record = CreateResourceInfo(name, usage);
        if (!record)
            return;
        // A file spelled "Logo.png" in one place and "logo.png" in another ends up in one record,
        // under the spelling met first, provided both are of the same kind.
        if (const auto same = FindSameFileRecord(name, *record))
            record = same;
        else
        {
            // A replaced name gets no record: the one just made is dropped and the use goes to the
            // replacement. Two names that replace each other are stopped by the depth limit, as
            // neither is ever entered in the table.
            const std::string replacement = record->GetReplacementResource(files);
            if (!replacement.empty() && replacement != name)
            {
                AddResource(replacement, usage, files, depth + 1);
                return;
            }
            record->SetPath(files.GetFullPath(name));
            record->SetState(usage.IsEmpty() ? kResourceUnused : kResourceMissing);
            record->SetLocalized(files.IsLanguageFile(name));
            // Entered before the dependent files are followed, so a file that refers back to this
            // one finds the record instead of making another.
            m_resources.emplace(name, record);
            // Localized texts stay out of the folded index because their names are text keys, not
            // files.
            if (record->GetKind() != kResourceKindLocalizedText)
                m_fileRecordsByFoldedName.emplace(FoldFileName(name), record);
        }
    }
    // Names that come from the file map alone carry no object and therefore add no user to the
    // record.
    if (usage.hasObject)
        record->AddUsage(usage);
    std::vector<std::string> related;
    if (!record->GetDependentResources(files, related))
        return;
    for (const auto& dependent : related)
    {
        // For a mapped file nobody uses, absent dependents are ignored. For a real use they are
        // followed all the same, so that the missing file gets a record.
        if (usage.IsEmpty() && !files.FileExists(dependent))
            continue;
        AddResource(dependent, usage, files, depth + 1);
    }
}

std::shared_ptr<CResourceInfo>
CNewResourceInformationManager::FindSameFileRecord(const std::string& name, const CResourceInfo& made) const
{
    if (made.GetKind() == kResourceKindLocalizedText)
        return nullptr;
    const auto found = m_fileRecordsByFoldedName.find(FoldFileName(name));
    if (found == m_fileRecordsByFoldedName.end() || found->second->GetKind() != made.GetKind())
        return nullptr;
    // A font text may have put another record under that name since.
    const auto listed = m_resources.find(found->second->GetName());
    // The index is not updated when a record is replaced in the main table, so the match counts
    // only if the table still holds this very record.
    return listed != m_resources.end() && listed->second == found->second ? found->second : nullptr;
}

void CNewResourceInformationManager::AddFontText(const std::string& fontName, const std::string& text,
                                                 const SResourceUsage& usage)
{
    // Lower case makes "Arial" and "ARIAL" one font; texts without a font name are gathered under
    // a fixed name, so they are not lost.
    std::string name = Util::ToLower(fontName);
    if (name.empty())
        name = "empty_font_name";
    // Indexing creates an empty slot for a new name. It is always filled below, which matters
    // because other loops use the table's records without a null test. A record of another kind
    // under this name gives way to the font.
    auto& slot = m_resources[name];
    std::shared_ptr<CFontResourceInfo> font;
    if (slot && slot->GetKind() == kResourceKindFont)
        font = std::static_pointer_cast<CFontResourceInfo>(slot);
    else
    {
        font = std::make_shared<CFontResourceInfo>();
        font->SetName(name);
        font->SetState(kResourceUnused);
        slot = font;
    }
    // The qualified call runs the base version of AddUsage, bypassing any override in the font
    // class; the text is added separately.
    font->CResourceInfo::AddUsage(usage);
    font->AddText(text);
}

// Nothing here empties the table: records from earlier scans stay, and the new scan adds to them.
void CNewResourceInformationManager::Refresh(const SResourceScan& scan)
{
    BeginRefresh();
    AddScan(scan, true);
    EndRefresh();
}

void CNewResourceInformationManager::RefreshProject(IHierarchy& project)
{
    BeginRefresh();
    IEngineHost* host = EngineHost::Get();
    const std::shared_ptr<IFileSystem> fileSystem = host != nullptr ? host->GetFileSystem() : nullptr;
    const std::shared_ptr<IConfig> config = host != nullptr ? host->GetConfig() : nullptr;
    // The file map is rebuilt once and held still while the project is read.
    std::string autoRefresh;
    // Read before the automatic refresh is switched off, so it can be set again afterwards.
    // Without a configuration the string stays empty and the refresh stays off.
    if (config)
        config->GetString("FileSystem.AutoRefreshMap", autoRefresh);
    SResourceScan scan;
    if (fileSystem)
    {
        fileSystem->SetAutoRefresh(false);
        fileSystem->RefreshFileMap(nullptr);
        CollectFileSystemNames(fileSystem, scan);
    }
    SProjectWalkListener listener;
    listener.caption = [this](const std::string& caption) { m_reporter.NotifyMessage(caption); };
    listener.progress = [this](size_t done, size_t total) { ReportProgress(float(done) / float(total)); };
    CollectProjectReferences(project, scan, false, listener);
    // The walk has already reported progress through the listener; reporting here too would run
    // the bar a second time. The automatic refresh comes back only after this step, as adding
    // resources still asks the file view.
    AddScan(scan, false);
    if (fileSystem)
        fileSystem->SetAutoRefresh(autoRefresh == "1");
    EndRefresh();
}

void CNewResourceInformationManager::BeginRefresh()
{
    m_reporter.NotifyStart();
    m_reporter.ResetLastReported();
    ReportProgress(0.0f);
    if (!m_settings)
        LoadResourcesSettingsHierarchy();
}

// Call it only once all scans are added: matching removes childless settings objects that have no
// record, so a record added later would find its object gone.
void CNewResourceInformationManager::EndRefresh()
{
    ReportProgress(1.0f);
    if (m_settings)
        SynchronizeWithSettings();
    m_reporter.NotifyFinish();
    ReportProgress(1.0f);
}

void CNewResourceInformationManager::AddScan(const SResourceScan& scan, bool reportProgress)
{
    const IResourceFileView& files = scan.files ? *scan.files : GetEmptyFileView();

    m_reporter.NotifyMessage("Gathering data from filesystem...");
    const SResourceUsage none;
    for (const auto& name : scan.mappedNames)
    {
        // Mapped files go first with an empty use, which gives files nobody refers to a record in
        // the unused state. Names already in the table are passed over.
        if (m_resources.count(name) == 0)
            AddResource(name, none, files);
    }
    if (reportProgress)
        m_reporter.NotifyMessage("Gathering data from hierarchies...");
    const size_t total = scan.references.size() + scan.namedStrings.size() + scan.fontTexts.size();
    // Aims at about a hundred reports: 1000 entries give a step of 10. The lower bound of 1 keeps
    // the remainder below from dividing by zero when there are fewer than 100 entries.
    const size_t step = std::max<size_t>(1, total / 100);
    // The three lists in the walk's order: each is in that order already, so
    // the next entry is the head with the lowest number.
    size_t reference = 0;
    size_t named = 0;
    size_t font = 0;
    // An exhausted list answers with the largest number, so it loses against any list that still
    // has entries.
    const auto numberOf = [](const auto& list, size_t at)
    { return at < list.size() ? list[at].step : std::numeric_limits<size_t>::max(); };
    for (size_t done = 1; done <= total; ++done)
    {
        const size_t r = numberOf(scan.references, reference);
        const size_t n = numberOf(scan.namedStrings, named);
        const size_t f = numberOf(scan.fontTexts, font);
        // With references at steps 1 and 4, a named string at 2 and a font text at 3, the order is
        // reference, named, font, reference. The size tests settle ties between exhausted lists,
        // and since the loop runs exactly total times, the last branch is reached only while a
        // font text is left.
        if (reference < scan.references.size() && r <= n && r <= f)
        {
            AddResource(scan.references[reference].name, scan.references[reference].usage, files);
            ++reference;
        }
        else if (named < scan.namedStrings.size() && n <= f)
        {
            AddResource(scan.namedStrings[named].name, scan.namedStrings[named].usage, files);
            ++named;
        }
        else
        {
            const SFontTextUse& use = scan.fontTexts[font++];
            AddFontText(use.fontName, use.text, use.usage);
        }
        if (reportProgress && done % step == 0)
            ReportProgress(float(done) / float(total));
    }
}

void CNewResourceInformationManager::SynchronizeWithSettings()
{
    if (!m_settings->GetRoot())
    {
        // Without the authors' tree there is nothing to keep in line; the
        // records stay without settings objects.
        TARVO_LOG_WARNING(1, "Resources settings %s are not loaded; records have no settings objects",
                          m_settingsName.c_str());
        return;
    }
    // Settings objects are matched regardless of case. When two records differ only in case,
    // emplace keeps the one the table lists first.
    std::unordered_map<std::string, std::shared_ptr<CResourceInfo>> byLowerName;
    byLowerName.reserve(m_resources.size());
    for (const auto& [name, record] : m_resources)
        byLowerName.emplace(Util::ToLower(name), record);

    const auto root = m_settings->GetRoot();
    for (const auto& object : m_settings->GetAllObjects())
    {
        if (object == root || !object->GetParent())
            continue; // the top object, or one removed with its folder meanwhile
        const auto found = byLowerName.find(Util::ToLower(object->GetName()));
        if (found != byLowerName.end())
        {
            // Only objects of a resource kind's own tree stand for a record:
            // a group or state folder of the same name is left alone.
            if (!object->HasChildren())
            {
                found->second->SynchronizeWithSettingsObject(object);
                continue;
            }
        }
        // A childless object without a record stands for nothing any more and is removed; one with
        // children is kept, whatever its name.
        if (!object->HasChildren())
            m_settings->DestroyObject(object);
    }
    // Runs last, when existing objects have been handed to their records and the leftovers are
    // gone, and covers every record, including those that matched nothing.
    for (const auto& entry : m_resources)
        entry.second->PlaceSettingsObject(*m_settings);
}

// Sounds that are merely present in the data folders have no users and are left out. The names
// come in the table's own order.
std::vector<std::string> CNewResourceInformationManager::GetUsedSoundNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, record] : m_resources)
    {
        if (record->GetKind() == kResourceKindSound && !record->GetUserNames().empty())
            names.push_back(name);
    }
    return names;
}
} // namespace Tarvo
