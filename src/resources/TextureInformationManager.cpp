#include "resources/TextureInformationManager.h"

#include "resources/resourceinfo/NewResourceInformationManager.h"

#include "core/Kelm.h"
#include "io/EngineHost.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "resources/ResourceInformationManager.h"
#include "reflection/Schema.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourceInfoInternal.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "resources/resourceinfo/ResourceReports.h"
#include "values/IntRange.h"
#include "values/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <string_view>
#include <unordered_set>

namespace Tarvo
{
namespace
{
std::string FoldName(const std::string& name)
{
    std::string folded = name;
    Util::ToLowerAscii(folded);
    return folded;
}

bool IsTextureFileName(const std::string& name)
{
    const std::string extension = FoldName(Util::GetFileExtension(name));
    for (const char* candidate : {"png", "dds", "jpg", "jpeg", "bmp", "ogv", "webm", "tarvomovie"})
    {
        if (extension == candidate)
            return true;
    }
    return false;
}

// A name the scan records for a use: the bare name of a texture or movie
// file, one or more characters none of \ / : * ? " < > | followed by '.' and
// one of the extensions. A value with a folder, a drive or a data-folder
// prefix names no file of the game's data and is passed over.
bool IsRecordableTextureName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot != 0 && name.find_first_of("\\/:*?\"<>|") == std::string::npos &&
           IsTextureFileName(name);
}

// Who a use belongs to, for a line about it: the object, else the project
// node, else the project.
std::string UserName(const SResourceUsage& usage)
{
    if (usage.hasObject)
        return usage.objectFullName;
    return usage.hasNode ? usage.nodeFullName : std::string("the project");
}

// The node's own name: the last piece of its dotted full name.
std::string LastNamePiece(const std::string& fullName)
{
    const size_t dot = fullName.rfind('.');
    return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

using ResourceInfoInternal::AddUnique;

// One name a referenced value stands for.
struct SExpandedName
{
    std::string name;
    // The group the name is owned by instead of the user's (effect textures).
    std::string ownGroup;
    // The value itself (not a file listed from it): takes the property's flag.
    bool plain = false;
};

bool Holds(const std::string& text, const char* piece)
{
    return text.find(piece) != std::string::npos;
}

// The texture and movie files a referenced value stands for, by the first
// rule that holds on the lower-cased value:
//   ".kelmimage"                 the frames' image files of the descriptor;
//   ".tarvoeffect", ".kelm_effect" the effect's textures, each owned by a group
//                                named like the file without its extension
//                                (a ".dds" one is refused, logged);
//   ".tarvomovie"                the description itself (the file it chooses
//                                for a device joins at the used-list reading);
//   ".ogv", ".webm"              the movie's description when the data maps
//                                one (name up to the last '.' + ".tarvomovie"),
//                                else the movie;
//   ".lipchar"                   the mouth pictures of the lip character;
//   anything else                the value.
// Files are listed through the engine core and the lip-sync converter; without
// them a container stands for nothing.
void ExpandReference(const std::string& value, const IResourceFileView* files, std::vector<SExpandedName>& out)
{
    const std::string lower = FoldName(value);
    IKelm* const kelm = CKelm::Kelm();
    std::vector<std::string> listed;
    if (Holds(lower, ".kelmimage"))
    {
        if (kelm != nullptr)
            kelm->GetResourceFiles(lower, listed);
        for (const auto& file : listed)
        {
            if (std::none_of(out.begin(), out.end(), [&](const SExpandedName& e) { return e.name == file; }))
                out.push_back({file, std::string(), false});
        }
    }
    else if (Holds(lower, ".tarvoeffect") || Holds(lower, ".kelm_effect"))
    {
        if (kelm != nullptr)
            kelm->GetResourceFiles(lower, listed);
        for (const auto& file : listed)
        {
            if (Holds(FoldName(file), ".dds"))
            {
                TARVO_LOG_ERROR(2, "Effect texture shoud not be in dds format %s", file.c_str());
                continue;
            }
            out.push_back({file, Util::RemoveExtension(Util::GetFileName(file)), false});
        }
    }
    else if (Holds(lower, ".tarvomovie"))
        out.push_back({lower, std::string(), false});
    else if (Holds(lower, ".ogv") || Holds(lower, ".webm"))
    {
        const std::string description = lower.substr(0, lower.rfind('.')) + ".tarvomovie";
        out.push_back({files != nullptr && files->FileExists(description) ? description : lower, std::string(),
                       false});
    }
    else if (Holds(lower, ".lipchar"))
    {
        if (const std::shared_ptr<ILipsyncConverter> converter = GetLipsyncConverter())
            converter->ListCharacterFiles(value, listed);
        for (const auto& file : listed)
            out.push_back({file, std::string(), false});
    }
    else
        out.push_back({value, std::string(), true});
}

using ResourceInfoInternal::kTextureFolderClass;
constexpr const char* kTextureClass = "CProject_TextureResource";
constexpr const char* kGroupClass = "CProject_Group";
// The class a folder of a class the settings classes lack is saved as.
constexpr const char* kPlainFolderClass = "CProject_Resources";
} // namespace

TextureDescriptor::TextureDescriptor(const std::string& textureName, bool flagged)
    : name(textureName), originalName(textureName), usedByFlaggedProperty(flagged)
{
}

void TextureDescriptor::Reset()
{
    *this = TextureDescriptor();
}

int CTextureInformationManager::GetTextureState(const std::string& name) const
{
    const std::string key = FoldName(name);
    if (m_missing.count(key) != 0)
        return kResourceMissing;
    if (m_used.count(key) != 0)
        return kResourceUsed;
    if (m_unused.count(key) != 0)
        return kResourceUnused;
    return kResourceMissing;
}

std::shared_ptr<TextureDescriptor> CTextureInformationManager::GetTextureDescriptor(const std::string& name) const
{
    const std::string key = FoldName(name);
    for (const TextureList* list : {&m_missing, &m_used, &m_unused})
    {
        const auto found = list->find(key);
        if (found != list->end())
            return found->second;
    }
    return nullptr;
}

void CTextureInformationManager::GetUsedTextureDescriptors(
    std::vector<std::shared_ptr<TextureDescriptor>>& out) const
{
    for (const auto& entry : m_used)
        out.push_back(entry.second);
}

void CTextureInformationManager::Clear()
{
    m_reporter.ClearListeners();
    m_progress.Clear();
    m_reporter.ResetLastReported();
    m_all.clear();
    m_used.clear();
    m_unused.clear();
    m_missing.clear();
    m_reportLines.clear();
    m_scanFiles.reset();
}

std::string CTextureInformationManager::ResolveTexturePath(const std::string& name) const
{
    if (m_scanFiles)
        return m_scanFiles->FileExists(name) ? m_scanFiles->GetFullPath(name) : std::string();
    IEngineHost* const host = EngineHost::Get();
    const std::shared_ptr<IFileSystem> fileSystem = host != nullptr ? host->GetFileSystem() : nullptr;
    return fileSystem && fileSystem->FileExists(name) ? fileSystem->GetFullPath(name) : std::string();
}

std::string CTextureInformationManager::GetOwnerGroupName(const std::string& nodeClass,
                                                          const std::string& nodeFullName)
{
    if (nodeClass == "CProject_HUD" || nodeClass == "CProject_InGameMenu")
        return "hud";
    if (nodeClass == "CProject_CutScene")
        return "cutscene." + nodeFullName;
    return nodeFullName;
}

std::string CTextureInformationManager::GetZoomOwnerName(const std::string& nodeClass, const std::string& nodeName,
                                                         const std::string& nodeFullName,
                                                         const std::string& parentFullName)
{
    if (nodeClass != "CProject_Zoom")
        return nodeFullName;
    if (FoldName(nodeName).find("poe") != std::string::npos || parentFullName.empty())
        return nodeFullName;
    return parentFullName;
}

bool CTextureInformationManager::Scan(const SResourceScan& scan)
{
    BeginProgress();
    ClearAllTextures();
    m_scanFiles = scan.files;
    BeginStage(ETextureRunStage::FileSystem, GetStageStatusText(ETextureRunStage::FileSystem));
    const size_t fileCount = scan.mappedNames.size();
    size_t done = 0;
    for (const auto& name : scan.mappedNames)
    {
        ++done;
        // A data view knows no search folders and keeps no tags.
        RecordFoundFile(name, std::string(), 0);
        if (done % 256 == 0)
            AdvanceStage(ETextureRunStage::FileSystem, float(done) / float(fileCount));
    }
    AdvanceStage(ETextureRunStage::FileSystem, 1.0f);

    BeginStage(ETextureRunStage::Hierarchy, GetStageStatusText(ETextureRunStage::Hierarchy));
    RecordReferences(scan, true);
    AdvanceStage(ETextureRunStage::Hierarchy, 1.0f);
    Classify();
    EndProgress();
    return m_reportLines.empty();
}

bool CTextureInformationManager::SetProjectHierarchy(IHierarchy& project)
{
    ClearAllTextures();
    m_scanFiles.reset();
    IEngineHost* host = EngineHost::Get();
    const std::shared_ptr<IFileSystem> fileSystem = host != nullptr ? host->GetFileSystem() : nullptr;

    BeginStage(ETextureRunStage::FileSystem, GetStageStatusText(ETextureRunStage::FileSystem));
    std::vector<SFoundFile> found;
    if (fileSystem)
    {
        fileSystem->RefreshFileMap(nullptr);
        AdvanceStage(ETextureRunStage::FileSystem, 0.3f);
        AdvanceStage(ETextureRunStage::FileSystem, 0.5f);
        fileSystem->FindFilesByExtension({"png", "dds", "jpg", "jpeg", "bmp", "ogv", "webm", "tarvomovie"}, found,
                                         true);
    }
    AdvanceStage(ETextureRunStage::FileSystem, 0.8f);
    for (const auto& file : found)
        RecordFoundFile(file.name, fileSystem->GetRootOfFile(file.name), uint32_t(file.size));
    AdvanceStage(ETextureRunStage::FileSystem, 1.0f);

    BeginStage(ETextureRunStage::Hierarchy, GetStageStatusText(ETextureRunStage::Hierarchy));
    SResourceScan scan;
    // The view answers which movies have a description; the names were listed above.
    CollectFileSystemNames(fileSystem, scan);
    scan.mappedNames.clear();
    SProjectWalkListener listener;
    listener.caption = [this](const std::string& caption) { ReportMessage(caption); };
    listener.progress = [this](size_t done, size_t total)
    { AdvanceStage(ETextureRunStage::Hierarchy, float(done) / float(total)); };
    CollectProjectReferences(project, scan, true, listener);
    RecordReferences(scan, false);
    AdvanceStage(ETextureRunStage::Hierarchy, 1.0f);
    Classify();
    return m_reportLines.empty();
}

bool CTextureInformationManager::ScanProject(IHierarchy& project)
{
    BeginProgress();
    const bool complete = SetProjectHierarchy(project);
    EndProgress();
    return complete;
}

void CTextureInformationManager::ClearAllTextures()
{
    m_all.clear();
}

void CTextureInformationManager::PrepareResourcesHierarchy(CResourcesSettings& settings, IHierarchy& project)
{
    BeginProgress();
    SetProjectHierarchy(project);
    SynchronizeTextureHierarchies(settings);
    EndProgress();
}

CResourcesSettings& CTextureInformationManager::AttachResourcesHierarchy(CResourcesSettings& settings,
                                                                          IHierarchy& project)
{
    PrepareResourcesHierarchy(settings, project);
    return settings;
}

void CTextureInformationManager::RecordFoundFile(const std::string& name, const std::string& rootFolder,
                                                 uint32_t fileTag)
{
    if (!IsTextureFileName(name))
        return;
    const std::string key = FoldName(name);
    auto& descriptor = m_all[key];
    if (!descriptor)
    {
        descriptor = std::make_shared<TextureDescriptor>(key, false);
        descriptor->fileTag = fileTag;
        descriptor->rootFolder = rootFolder;
    }
    descriptor->foundOnDisk = true;
}

void CTextureInformationManager::RecordReferences(const SResourceScan& scan, bool reportProgress)
{
    const size_t referenceCount = scan.references.size();
    size_t done = 0;
    std::vector<SExpandedName> names;
    for (const auto& reference : scan.references)
    {
        ++done;
        if (reportProgress && done % 256 == 0)
            AdvanceStage(ETextureRunStage::Hierarchy, float(done) / float(referenceCount));
        names.clear();
        ExpandReference(reference.name, scan.files.get(), names);
        const SResourceUsage& usage = reference.usage;
        for (const auto& expanded : names)
        {
            if (!IsRecordableTextureName(expanded.name))
            {
                // A texture's name with a folder, a drive or a data-folder
                // part stands for no file the data maps: it is not listed.
                if (IsTextureFileName(expanded.name))
                    TARVO_LOG_WARNING(1, "Texture scan: \"%s\" used by %s is not a bare file name; it is not listed",
                                      expanded.name.c_str(), UserName(usage).c_str());
                continue;
            }
            const std::string key = FoldName(expanded.name);
            const bool flagged = expanded.plain && usage.hasProperty &&
                                 (usage.propertyFieldFlags & kFlaggedTextureFieldFlag) != 0;
            auto& descriptor = m_all[key];
            if (!descriptor)
                descriptor = std::make_shared<TextureDescriptor>(key, flagged);
            descriptor->usedByFlaggedProperty = descriptor->usedByFlaggedProperty || flagged;
            if (usage.hasObject)
            {
                AddUnique(descriptor->users, usage.objectFullName);
                if (usage.sceneType >= 0)
                    descriptor->sceneAtlasDownscale = usage.sceneAtlasDownscale;
            }
            else
                AddUnique(descriptor->users, std::string("(content)"));
            if (expanded.plain && usage.hasProperty && usage.propertyName == "Hitmap file")
                descriptor->hitmap = true;
            if (!expanded.ownGroup.empty())
                AddUnique(descriptor->groups, expanded.ownGroup);
            else if (usage.hasObject && usage.objectIsItem)
                AddUnique(descriptor->groups, std::string("items"));
            else if (usage.hasNode)
            {
                // A zoom that keeps its own group is named by itself.
                const std::string owner =
                    usage.nodeClass == "CProject_Zoom"
                        ? (usage.nodeUsesOwnResGroup
                               ? usage.nodeFullName
                               : GetZoomOwnerName(usage.nodeClass, LastNamePiece(usage.nodeFullName),
                                                  usage.nodeFullName, usage.nodeParentFullName))
                        : GetOwnerGroupName(usage.nodeClass, usage.nodeFullName);
                AddUnique(descriptor->groups, owner);
            }
            else if (usage.hasProject)
                AddUnique(descriptor->groups, std::string("project"));
        }
    }
}

void CTextureInformationManager::Classify()
{
    BeginStage(ETextureRunStage::Finalize, GetStageStatusText(ETextureRunStage::Finalize));
    Finalize();
    AdvanceStage(ETextureRunStage::Finalize, 1.0f);
}

void CTextureInformationManager::Finalize()
{
    m_used.clear();
    m_unused.clear();
    m_missing.clear();
    m_reportLines.clear();
    size_t index = 0;
    for (const auto& [key, descriptor] : m_all)
    {
        if (++index % 256 == 0)
            AdvanceStage(ETextureRunStage::Finalize, float(index) / float(m_all.size()));
        const bool used = !descriptor->users.empty();
        if (descriptor->foundOnDisk && used)
            m_used.emplace_hint(m_used.end(), key, descriptor);
        else if (used)
            m_missing.emplace_hint(m_missing.end(), key, descriptor);
        else if (descriptor->foundOnDisk)
            m_unused.emplace_hint(m_unused.end(), key, descriptor);
    }
    for (const auto& entry : m_missing)
        m_reportLines.push_back("Missing texture: \"" + entry.first + "\"!");
}

void CTextureInformationManager::SaveUsedTextures(const std::shared_ptr<IStreamWriter>& stream,
                                                  const std::string& dumpsFolder)
{
    auto root = CreateXMLNode();
    root->SetName("used_textures");
    for (const auto& entry : m_used)
    {
        auto child = root->AddChild();
        child->SetName("texture");
        child->SetAttribute("name", entry.first);
    }
    if (!stream)
        TARVO_LOG_ERROR(1, "Empty write stream pointer!");
    else
        root->SaveToStream(stream);
    WriteTextureReport(dumpsFolder, nullptr);
}

bool CTextureInformationManager::WriteTextureReport(const std::string& dumpsFolder,
                                                    const IResourceFileView* files) const
{
    std::string text = "<h3>Texture raport</h3></br><br><h4>Missing textures</h4><ul>";
    for (const auto& entry : m_missing)
        text += "<li>" + entry.first + "</li>";
    text += "</ul><h4 color=\"darkorange\">Unused textures</h4><ul>";
    for (const auto& entry : m_unused)
    {
        const std::string path = files != nullptr
                                     ? (files->FileExists(entry.first) ? files->GetFullPath(entry.first) : std::string())
                                     : ResolveTexturePath(entry.first);
        if (path.empty() || path.find("/atlas/") != std::string::npos)
            continue;
        text += "<li>" + entry.first + "</li>";
    }
    text += "</ul><h4 color=\"green\">Used textures</h4><ul>";
    for (const auto& entry : m_used)
        text += "<li>" + entry.first + "</li>";
    text += "</ul>";
    return WriteReportFile(dumpsFolder, "texturesDump.html", text);
}

void CTextureInformationManager::LoadUsedTextures(const std::string& dumpPath)
{
    std::vector<std::string> names;
    if (!ReadUsedTextureList(dumpPath, names))
        return;
    for (const auto& name : names)
        m_used[name] = std::make_shared<TextureDescriptor>(name, false);
}

void CTextureInformationManager::LoadUsedGroup(const std::string& resourcesFileName)
{
    IEngineHost* const host = EngineHost::Get();
    const std::shared_ptr<IFileSystem> fileSystem = host != nullptr ? host->GetFileSystem() : nullptr;
    if (fileSystem && fileSystem->FileExists("usedtextures.dump"))
    {
        LoadUsedTextures(fileSystem->GetFullPath("usedtextures.dump"));
        return;
    }
    // Without a list, the "used" folder of the resources tree names them.
    const std::unique_ptr<CResourcesSettings> settings = LoadResourcesHierarchy(resourcesFileName);
    const std::shared_ptr<CResourceSettingsObject> textures =
        settings && settings->GetRoot() ? settings->GetRoot()->FindChildByName("textures") : nullptr;
    const std::shared_ptr<CResourceSettingsObject> used = textures ? textures->FindChildByName("used") : nullptr;
    if (!used)
        return;
    m_used.clear();
    for (const std::shared_ptr<CResourceSettingsObject>& child : used->GetChildren())
    {
        if (!child)
            continue;
        const std::string name = FoldName(child->GetName());
        m_used[name] = std::make_shared<TextureDescriptor>(name, false);
    }
}

std::unique_ptr<CResourcesSettings>
CTextureInformationManager::LoadResourcesHierarchy(const std::string& fileName) const
{
    auto settings = std::make_unique<CResourcesSettings>();
    if (!settings->Load(fileName))
        return nullptr;
    return settings;
}

namespace
{
// Where the walk for a texture object's state stops: its nearest
// CProject_TextureResources ancestor, else its topmost one.
std::shared_ptr<CResourceSettingsObject>
GetStateFolder(const std::shared_ptr<CResourceSettingsObject>& object)
{
    auto current = object ? object->GetParent() : nullptr;
    while (current && current->GetParent() && current->GetClassName() != kTextureFolderClass)
        current = current->GetParent();
    return current;
}
} // namespace

int CTextureInformationManager::GetFolderState(const std::shared_ptr<CResourceSettingsObject>& object)
{
    const auto current = GetStateFolder(object);
    const std::string name = current ? current->GetName() : std::string();
    if (name == "used")
        return kResourceUsed;
    if (name == "unused")
        return kResourceUnused;
    return kResourceMissing;
}

namespace
{
// The state folders of the "textures" folder, by texture state; null for
// another number.
const char* GetStateFolderName(int state)
{
    return state == kResourceUsed || state == kResourceUnused || state == kResourceMissing
               ? GetResourceStateName(state)
               : nullptr;
}

bool IsTextureNode(const CResourceSettingsObject& object)
{
    return object.GetClassName() == kTextureClass;
}

// A folder that a moved texture's folder chain may reuse: a group folder, or
// the plain folder a group folder is saved as where no group class is
// registered. Texture folders are never reused: they would change the state
// the texture's place stands for.
bool IsGroupFolder(const CResourceSettingsObject& object)
{
    return object.GetClassName() == kGroupClass || object.GetClassName() == kPlainFolderClass;
}

// The texture nodes below the folder, each parent before its children.
std::vector<std::shared_ptr<CResourceSettingsObject>>
CollectTextureNodes(const std::shared_ptr<CResourceSettingsObject>& folder)
{
    std::vector<std::shared_ptr<CResourceSettingsObject>> nodes;
    std::vector<std::shared_ptr<CResourceSettingsObject>> stack(folder->GetChildren().rbegin(),
                                                                folder->GetChildren().rend());
    while (!stack.empty())
    {
        auto object = stack.back();
        stack.pop_back();
        if (IsTextureNode(*object))
            nodes.push_back(object);
        for (auto it = object->GetChildren().rbegin(); it != object->GetChildren().rend(); ++it)
            stack.push_back(*it);
    }
    return nodes;
}

// The children of folders by their names with A-Z folded, each folder's
// built on first use and kept up to date by the changes made through it, so
// that many moves into large folders do not search them child by child.
class CChildNames
{
public:
    using Children = std::vector<std::shared_ptr<CResourceSettingsObject>>;

    // The children of the folder named like the folded name, in child order.
    const Children& Find(const std::shared_ptr<CResourceSettingsObject>& folder, const std::string& folded)
    {
        const auto& names = Of(folder);
        const auto found = names.find(folded);
        return found != names.end() ? found->second : m_none;
    }
    void Add(const std::shared_ptr<CResourceSettingsObject>& folder,
             const std::shared_ptr<CResourceSettingsObject>& child)
    {
        const auto indexed = m_folders.find(folder.get());
        if (indexed != m_folders.end())
            indexed->second[FoldName(child->GetName())].push_back(child);
    }
    void Remove(const std::shared_ptr<CResourceSettingsObject>& folder,
                const std::shared_ptr<CResourceSettingsObject>& child)
    {
        const auto indexed = m_folders.find(folder.get());
        if (indexed == m_folders.end())
            return;
        Children& named = indexed->second[FoldName(child->GetName())];
        named.erase(std::remove(named.begin(), named.end(), child), named.end());
    }
    // Gives every child of the folder named like name (letter case aside)
    // but the kept one the name followed by "_1", so that the name stays the
    // kept one's.
    void RenameClashes(const std::shared_ptr<CResourceSettingsObject>& folder, const std::string& name,
                       const std::shared_ptr<CResourceSettingsObject>& kept)
    {
        auto& names = Of(folder);
        const auto found = names.find(FoldName(name));
        if (found == names.end())
            return;
        Children renamed;
        for (const auto& child : found->second)
        {
            if (child != kept)
                renamed.push_back(child);
        }
        if (renamed.empty())
            return;
        found->second.erase(std::remove_if(found->second.begin(), found->second.end(),
                                           [&](const auto& child) { return child != kept; }),
                            found->second.end());
        for (const auto& child : renamed)
        {
            child->Rename(child->GetName() + "_1");
            names[FoldName(child->GetName())].push_back(child);
        }
    }

private:
    std::unordered_map<std::string, Children>& Of(const std::shared_ptr<CResourceSettingsObject>& folder)
    {
        const auto [indexed, made] = m_folders.try_emplace(folder.get());
        if (made)
        {
            for (const auto& child : folder->GetChildren())
                indexed->second[FoldName(child->GetName())].push_back(child);
        }
        return indexed->second;
    }

    std::unordered_map<const CResourceSettingsObject*, std::unordered_map<std::string, Children>> m_folders;
    const Children m_none{};
};

// The authors' options of a texture node (at the class's defaults when the
// node does not hold them) given to the texture's descriptor.
void CopyNodeOptions(const CResourceSettingsObject& node, TextureDescriptor& descriptor)
{
    descriptor.forceCommonGroup = node.GetBool(ResourceOption::kForceCommonGroup, false);
    // Held at the int maximum: a stored maximum plus 1 would overflow.
    descriptor.atlasCategory = AddWithinInt(node.GetInt(ResourceOption::kAtlasCategory, 0), 1);
    descriptor.excludeFromAtlas = node.GetBool(ResourceOption::kExcludeFromAtlas, false);
    descriptor.atlasDownscale = GetAtlasDownscaleFactor(node.GetInt(ResourceOption::kAtlasDownscale, 0));
}
} // namespace

namespace
{
// MoveObjectToGroup with the children's names kept in the index.
bool MoveTextureObject(CResourcesSettings& settings, const std::shared_ptr<CResourceSettingsObject>& textures,
                       int group, const std::shared_ptr<CResourceSettingsObject>& node, CChildNames& names)
{
    const char* folderName = GetStateFolderName(group);
    const auto target = folderName != nullptr && textures ? textures->FindChildByName(folderName) : nullptr;
    if (!target || !node)
    {
        TARVO_LOG_WARNING(3, "Failed to move resource to given group. Group isn't exist!");
        return false;
    }
    // The folders between the node and its state folder, innermost first.
    std::vector<std::string> chain;
    for (auto folder = node->GetParent();
         folder && folder != textures && folder->GetClassName() != kTextureFolderClass;
         folder = folder->GetParent())
        chain.push_back(folder->GetName());

    auto parent = target;
    for (auto name = chain.rbegin(); name != chain.rend(); ++name)
    {
        std::shared_ptr<CResourceSettingsObject> next;
        for (const auto& child : names.Find(parent, FoldName(*name)))
        {
            if (child->GetName() == *name && IsGroupFolder(*child))
            {
                next = child;
                break;
            }
        }
        if (!next)
        {
            next = parent->CreateChild(*name, kGroupClass);
            if (next)
                names.Add(parent, next);
        }
        if (!next)
        {
            TARVO_LOG_WARNING(1, "Texture resource %s cannot be moved: its folders nest too deeply under %s",
                              node->GetPath().c_str(), target->GetPath().c_str());
            return false;
        }
        parent = next;
    }
    const auto previous = node->GetParent();
    if (previous == parent)
        return true;
    names.RenameClashes(parent, node->GetName(), node);
    if (!settings.MoveObject(node, parent))
    {
        TARVO_LOG_WARNING(1, "Texture resource %s cannot be moved into %s", node->GetPath().c_str(),
                          parent->GetPath().c_str());
        return false;
    }
    if (previous)
        names.Remove(previous, node);
    names.Add(parent, node);
    return true;
}
} // namespace

bool CTextureInformationManager::MoveObjectToGroup(CResourcesSettings& settings,
                                                   const std::shared_ptr<CResourceSettingsObject>& textures,
                                                   int group,
                                                   const std::shared_ptr<CResourceSettingsObject>& node)
{
    CChildNames names;
    return MoveTextureObject(settings, textures, group, node, names);
}

void CTextureInformationManager::SynchronizeTextureHierarchies(CResourcesSettings& settings)
{
    BeginStage(ETextureRunStage::Synchronize, GetStageStatusText(ETextureRunStage::Synchronize));
    auto root = settings.GetRoot();
    if (!root)
        root = settings.CreateRoot("resources", "CProject_ResourcesRoot");
    if (const auto textures = root->FindChildByName("textures"))
        SynchronizeTextureFolder(settings, textures);
    else
        BuildTextureFolders(*root);
    AdvanceStage(ETextureRunStage::Synchronize, 1.0f);
}

void CTextureInformationManager::BuildTextureFolders(CResourceSettingsObject& root)
{
    const auto textures = root.CreateChild("textures", kTextureFolderClass);
    if (!textures)
        return;
    // A folder made just now holds none of the three yet.
    std::shared_ptr<CResourceSettingsObject> folders[3];
    for (int state : {kResourceMissing, kResourceUsed, kResourceUnused})
        folders[state] = textures->CreateChild(GetStateFolderName(state), kTextureFolderClass);
    const std::pair<const TextureList*, int> lists[] = {
        {&m_used, kResourceUsed}, {&m_missing, kResourceMissing}, {&m_unused, kResourceUnused}};
    for (const auto& [list, state] : lists)
    {
        if (!folders[state])
            continue;
        for (const auto& entry : *list)
        {
            const auto object = folders[state]->CreateChild(entry.first, kTextureClass);
            if (!object)
                continue;
            object->SetInt(ResourceOption::kAtlasCategory, 0);
            object->SetBool(ResourceOption::kForceCommonGroup, false);
            object->SetBool(ResourceOption::kExcludeFromAtlas, false);
        }
    }
}

void CTextureInformationManager::SynchronizeTextureFolder(
    CResourcesSettings& settings, const std::shared_ptr<CResourceSettingsObject>& textures)
{
    std::shared_ptr<CResourceSettingsObject> folders[3];
    for (int state : {kResourceMissing, kResourceUsed, kResourceUnused})
    {
        const char* name = GetStateFolderName(state);
        folders[state] = textures->FindChildByName(name);
        if (!folders[state])
            folders[state] = textures->CreateChild(name, kTextureFolderClass);
        else if (folders[state]->GetClassName() != kTextureFolderClass)
        {
            // Of another class the folder would not stand for its state: the
            // objects in it would move into copies of it on every run.
            TARVO_LOG_WARNING(1, "Texture folder %s has the class %s; it becomes a %s",
                              folders[state]->GetPath().c_str(), folders[state]->GetClassName().c_str(),
                              kTextureFolderClass);
            folders[state]->SetClassName(kTextureFolderClass);
        }
    }

    // The lists in the order in which a name's state is looked up.
    const std::pair<const TextureList*, int> lists[] = {
        {&m_missing, kResourceMissing}, {&m_used, kResourceUsed}, {&m_unused, kResourceUnused}};

    // Node by node, each parent before its children: the authors' options
    // reach the descriptors, and each listed texture's node moves to the
    // folder of its state, keeping the folders it lay in (a node whose place
    // only reads as its state, such as one lying directly in "textures", moves
    // too: else a second node would be made for it); nodes of textures that
    // are gone go, unless nodes of their own lie below them. Names match
    // whatever their letter case: a node that stands for a listed texture
    // always stays. Removed nodes and moved ones never share a name, so the
    // order of the two does not matter.
    // Every listed name's descriptor and state in one hashed index (the
    // first list that has a name gives it), so that a lookup costs the same
    // however many textures there are.
    std::unordered_map<std::string_view, std::pair<TextureDescriptor*, int>> listed;
    listed.reserve(m_missing.size() + m_used.size() + m_unused.size());
    for (const auto& [list, listState] : lists)
        for (const auto& [name, entry] : *list)
            listed.emplace(name, std::make_pair(entry.get(), listState));
    CChildNames names;
    for (const auto& node : CollectTextureNodes(textures))
    {
        const std::string key = FoldName(node->GetName());
        TextureDescriptor* descriptor = nullptr;
        int state = kResourceMissing;
        if (const auto found = listed.find(key); found != listed.end())
        {
            descriptor = found->second.first;
            state = found->second.second;
        }
        if (!descriptor)
        {
            if (!node->HasChildren())
                settings.DestroyObject(node);
            continue;
        }
        CopyNodeOptions(*node, *descriptor);
        if (GetStateFolder(node) != folders[state])
            MoveTextureObject(settings, textures, state, node, names);
    }
    // A node for each listed texture that has none in its state's folder.
    for (const auto& [list, state] : lists)
    {
        const auto& folder = folders[state];
        if (!folder)
            continue;
        std::unordered_set<std::string> present;
        for (const auto& node : CollectTextureNodes(folder))
            present.insert(FoldName(node->GetName()));
        // The folder's other children, which a new node's name may clash with.
        std::unordered_multimap<std::string, std::shared_ptr<CResourceSettingsObject>> others;
        for (const auto& child : folder->GetChildren())
        {
            if (!IsTextureNode(*child))
                others.emplace(FoldName(child->GetName()), child);
        }
        for (const auto& entry : *list)
        {
            const std::string key = FoldName(entry.first);
            if (!present.insert(key).second)
                continue;
            const auto [first, last] = others.equal_range(key);
            for (auto clash = first; clash != last; ++clash)
                clash->second->Rename(clash->second->GetName() + "_1");
            others.erase(first, last);
            auto object = folder->CreateChild(entry.first, kTextureClass);
            if (!object)
                continue;
            object->SetInt(ResourceOption::kAtlasCategory, 0);
            object->SetBool(ResourceOption::kForceCommonGroup, false);
            object->SetBool(ResourceOption::kExcludeFromAtlas, false);
        }
    }
}

std::unique_ptr<CResourcesSettings> CTextureInformationManager::CreateResourcesHierarchy(const std::string& fileName,
                                                                                        IHierarchy& project)
{
    auto settings = std::make_unique<CResourcesSettings>();
    PrepareResourcesHierarchy(*settings, project);
    settings->Save(fileName);
    return settings;
}

std::shared_ptr<IHierarchyObject> CTextureInformationManager::FindEnclosingScene(
    const std::shared_ptr<IHierarchyObject>& object)
{
    return object ? GetResourceSceneQuery()->FindEnclosingScene(object) : nullptr;
}

void CTextureInformationManager::ApplySceneDownscale(const std::shared_ptr<IHierarchyObject>& object,
                                                     const std::shared_ptr<TextureDescriptor>& descriptor)
{
    if (!object || !descriptor)
        return;
    const std::shared_ptr<IResourceSceneQuery> query = GetResourceSceneQuery();
    if (const std::shared_ptr<IHierarchyObject> scene = query->FindEnclosingScene(object))
        descriptor->sceneAtlasDownscale = query->GetAtlasDownscaleFactor(*scene);
}

std::shared_ptr<ITextureInformationManager> CTextureInformationManager::GetInstance()
{
    static std::mutex mutex;
    static std::weak_ptr<CTextureInformationManager> instance;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<CTextureInformationManager> manager = instance.lock();
    if (!manager)
    {
        manager = std::make_shared<CTextureInformationManager>();
        instance = manager;
    }
    return manager;
}

void CTextureInformationManager::AddListener(const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.AddListener(listener);
}

void CTextureInformationManager::RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.RemoveListener(listener);
}

void CTextureInformationManager::ClearListeners()
{
    m_reporter.ClearListeners();
}

const char* CTextureInformationManager::GetStageStatusText(ETextureRunStage stage)
{
    switch (stage)
    {
    case ETextureRunStage::FileSystem:
        return "Gathering data from filesystem...";
    case ETextureRunStage::Hierarchy:
        return "Gathering data from hierarchies...";
    case ETextureRunStage::Finalize:
        return "Finalizing texture informations...";
    case ETextureRunStage::Synchronize:
        return "Synchronizing texture resource hierarchies...";
    }
    return "";
}

float* CTextureInformationManager::StageFraction(ETextureRunStage stage)
{
    switch (stage)
    {
    case ETextureRunStage::FileSystem:
        return &m_progress.fileStage;
    case ETextureRunStage::Hierarchy:
        return &m_progress.hierarchyStage;
    case ETextureRunStage::Finalize:
        return &m_progress.finalizeStage;
    case ETextureRunStage::Synchronize:
        return &m_progress.synchronizeStage;
    }
    TARVO_LOG_ERROR(1, "Unknown texture run stage %d", int(stage));
    return nullptr;
}

void CTextureInformationManager::ReportProgress()
{
    m_reporter.Report(m_progress.GetPercent());
}

void CTextureInformationManager::BeginProgress()
{
    m_reporter.NotifyStart();
    m_progress.Clear();
    m_reporter.ResetLastReported();
    ReportProgress();
}

void CTextureInformationManager::BeginStage(ETextureRunStage stage, const std::string& statusText)
{
    float* fraction = StageFraction(stage);
    if (fraction == nullptr)
        return;
    *fraction = 0.0f;
    ReportProgress();
    m_reporter.NotifyMessage(statusText);
}

void CTextureInformationManager::AdvanceStage(ETextureRunStage stage, float fraction)
{
    float* stored = StageFraction(stage);
    if (stored == nullptr)
        return;
    if (std::isnan(fraction))
        fraction = 0.0f;
    *stored = std::fmin(std::fmax(fraction, 0.0f), 1.0f);
    ReportProgress();
}

void CTextureInformationManager::ReportMessage(const std::string& text)
{
    m_reporter.NotifyMessage(text);
}

void CTextureInformationManager::EndProgress()
{
    m_reporter.NotifyFinish();
    ReportProgress();
}
} // namespace Tarvo
