/*
 * Turns a project tree and the engine's file system into the raw lists of an SResourceScan. The
 * scene files behind the project's nodes are loaded one at a time into throwaway hierarchies, and
 * what each refers to is added with a use built from the node. The project's own properties and
 * the splash pictures follow, so later entries get higher step numbers. The scene query is the one
 * piece of shared state; it sits behind a lock and falls back to a default built on first demand.
 */
#include "resources/resourceinfo/ProjectScan.h"

#include "io/EngineHost.h"
#include "io/FileSystem.h"
#include "io/Json.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Schema.h"
#include "resources/resourceinfo/HierarchyScan.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace Tarvo
{
namespace
{
// An object without the property reads as false, so callers can ask for a flag that a node's class
// may not have.
bool PropertyFlag(IHierarchyObject& object, const char* name)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(name, "");
    return property && property->GetValueAsBool();
}

// False for an empty object and for a class the registry does not know, so a root node's missing
// parent can be passed in unchecked.
bool IsKindOf(const std::shared_ptr<IHierarchyObject>& object, const char* className)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    return object && type && object->IsKindOf(type);
}

class CDefaultSceneQuery final : public IResourceSceneQuery
{
public:
    std::shared_ptr<IHierarchyObject> FindEnclosingScene(const std::shared_ptr<IHierarchyObject>& object) override
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CBaseScene2D");
        if (!type)
            return nullptr;
        // The search starts at the object itself, so a scene is its own enclosing scene.
        for (std::shared_ptr<IHierarchyObject> current = object; current; current = current->GetParent())
        {
            if (current->IsKindOf(type))
                return current;
        }
        return nullptr;
    }
    int GetSceneType(IHierarchyObject& scene) override
    {
        const std::shared_ptr<IProperty> property = scene.FindProperty("Scene Type", "");
        return property ? property->GetValueAsInt() : 0;
    }
    float GetAtlasDownscaleFactor(IHierarchyObject&) override { return 1.0f; }
};

// Guards g_query. Readers take a copy of the shared pointer under it, so a query that is replaced
// lives on for as long as somebody still uses it.
std::mutex g_queryLock;
std::shared_ptr<IResourceSceneQuery> g_query;

// A file view over the engine's file system.
class CFileSystemView final : public IResourceFileView
{
public:
    explicit CFileSystemView(std::shared_ptr<IFileSystem> fileSystem) : m_fileSystem(std::move(fileSystem)) {}
    bool FileExists(const std::string& name) const override { return m_fileSystem->FileExists(name); }
    std::string GetFullPath(const std::string& name) const override
    {
        // An unmapped name gives an empty path, which CResourceInfo::CopyToBuild takes as nothing
        // to copy.
        return m_fileSystem->FileExists(name) ? m_fileSystem->GetFullPath(name) : std::string();
    }
    bool IsLanguageFile(const std::string& name) const override { return m_fileSystem->IsGameFile(name); }

private:
    std::shared_ptr<IFileSystem> m_fileSystem;
};

// The use that every reference of the node's scene starts from.
SResourceUsage NodeUsage(const std::shared_ptr<IHierarchyObject>& node)
{
    SResourceUsage usage;
    usage.hasProject = true;
    usage.hasNode = true;
    usage.nodeFullName = node->GetFullName();
    usage.nodeClass = node->GetClassName();
    const std::shared_ptr<IHierarchyObject> parent = node->GetParent();
    if (parent)
        usage.nodeParentFullName = parent->GetFullName();
    usage.nodeParentIsHierarchy = IsKindOf(parent, "CProject_Hierarchy");
    // The flag is read for zooms alone; for other classes it stays false even when they have such
    // a property.
    usage.nodeUsesOwnResGroup = usage.nodeClass == "CProject_Zoom" && PropertyFlag(*node, "Use Own Res Group");
    // The climb begins at the parent, so a node is not its own game content, and the break lets
    // the nearest content win over those further up.
    for (std::shared_ptr<IHierarchyObject> current = parent; current; current = current->GetParent())
    {
        if (IsKindOf(current, "CProject_GameContent"))
        {
            const std::shared_ptr<IProperty> type = current->FindProperty("Content Type", "");
            usage.contentType = type ? type->GetValueAsInt() : 0;
            usage.contentName = current->GetName();
            break;
        }
    }
    return usage;
}

void ScanNode(const std::shared_ptr<IHierarchyObject>& node, SResourceScan& scan, bool skipNoResGroup)
{
    if (skipNoResGroup && PropertyFlag(*node, "No Res Group"))
        return;
    const std::string fileName = GetPropertyText(*node, "Filename");
    if (fileName.empty())
        return;
    // A resource-scan hierarchy: its objects load without their run-time
    // behaviour (and keep what only an editor sees).
    const std::shared_ptr<CHierarchy> scene = CreateHierarchy(true);
    if (!scene)
        return;
    // The use is built only after a successful load, as the references are the one thing that
    // needs it.
    if (scene->Load(fileName, true))
        CollectHierarchyReferences(*scene, NodeUsage(node), scan);
    else
        TARVO_LOG_WARNING(1, "Resource scan: the scene %s of %s does not load; skipped", fileName.c_str(),
                          node->GetFullName().c_str());
    // Reached after a failed load as well, so the hierarchy is finalised on both paths before it
    // is released.
    scene->Finalize();
}
} // namespace

std::vector<std::shared_ptr<IHierarchyObject>> FindObjectsOfClass(IHierarchy& hierarchy, const char* className)
{
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    const std::shared_ptr<IHierarchyObjectCollection> found = type ? hierarchy.FindObjectsOfType(type) : nullptr;
    // The pointer is tested in the loop condition, so an unknown class simply yields an empty
    // list.
    for (int i = 0; found && i < found->GetCount(); ++i)
    {
        if (std::shared_ptr<IHierarchyObject> object = found->GetObject(i))
            objects.push_back(std::move(object));
    }
    return objects;
}

std::string GetPropertyText(IHierarchyObject& object, const char* name)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(name, "");
    return property ? property->GetValueAsString() : std::string();
}

void SetResourceSceneQuery(std::shared_ptr<IResourceSceneQuery> query)
{
    std::lock_guard<std::mutex> lock(g_queryLock);
    g_query = std::move(query);
}

std::shared_ptr<IResourceSceneQuery> GetResourceSceneQuery()
{
    std::lock_guard<std::mutex> lock(g_queryLock);
    // Created under the lock, so two first callers get the same default. After
    // SetResourceSceneQuery(null) the next call makes a new one here.
    if (!g_query)
        g_query = std::make_shared<CDefaultSceneQuery>();
    return g_query;
}

namespace
{
// The splash screen shows at most this many of game.json's pictures.
constexpr int kMaxSplashScreens = 256;

// The pictures of game.json's "splashscreen" array (each element's "image"),
// which the splash screen shows, used by the project.
void CollectSplashScreenReferences(const SResourceUsage& use, SResourceScan& scan)
{
    IEngineHost* const host = EngineHost::Get();
    const std::shared_ptr<IJSONManager> json = host != nullptr ? host->GetJsonManager() : nullptr;
    if (!json)
        return;
    // A size of zero or below gives no pass through the loop; a size of 300 is cut to 256.
    const int count = std::min(json->GetArraySize("splashscreen"), kMaxSplashScreens);
    for (int i = 0; i < count; ++i)
    {
        const std::string& image = json->GetArrayItem("splashscreen", i, "image");
        // The counter is raised before it is stored: with 41 steps taken so far, this picture
        // becomes step 42. Elements with an empty image take no number.
        if (!image.empty())
            scan.references.push_back(SResourceReference{image, use, ++scan.steps});
    }
}
} // namespace

void CollectProjectReferences(IHierarchy& project, SResourceScan& scan, bool skipNoResGroup,
                              const SProjectWalkListener& listener)
{
    // The whole list is built before the first scene loads, so the total shown in the caption and
    // the progress is fixed from the start.
    std::vector<std::shared_ptr<IHierarchyObject>> nodes;
    for (const char* className :
         {"CProject_Location", "CProject_HUD", "CProject_InGameMenu", "CProject_Hierarchy", "CProject_CutScene"})
    {
        for (auto& node : FindObjectsOfClass(project, className))
            nodes.push_back(std::move(node));
    }
    // Plain pointers serve as identity; the vector above keeps the listed nodes alive while they
    // are compared.
    std::set<const IHierarchyObject*> visited;
    size_t done = 0;
    for (const auto& node : nodes)
    {
        // A node turns up again when it matches two of the classes or was already scanned as a
        // child of an earlier node. It still raises the count, so the last progress can reach the
        // total, but sends no caption or progress of its own.
        if (!visited.insert(node.get()).second)
        {
            ++done;
            continue;
        }
        if (listener.caption)
            listener.caption("Gathering data from hierarchies... [" + std::to_string(done) + "/" +
                             std::to_string(nodes.size()) + "]");
        ScanNode(node, scan, skipNoResGroup);
        for (int i = 0; i < node->GetChildCount(); ++i)
        {
            const std::shared_ptr<IHierarchyObject> child = node->GetChild(i);
            // Inserting the child here is what makes its later turn in the list a skip. Its own
            // children are not visited from this place; they are in the list themselves.
            if (IsKindOf(child, "CProject_Hierarchy") && visited.insert(child.get()).second)
                ScanNode(child, scan, skipNoResGroup);
        }
        ++done;
        if (listener.progress)
            listener.progress(done, nodes.size());
    }
    // The scene file that a node names is walked above, as the node's scene;
    // it is no resource of the project itself.
    const std::shared_ptr<CClassTypeInfo> nodeType = CRTTISystem::Get().FindType("CProject_Hierarchy");
    // Without the registered class the filter matches nothing, and file names are then collected
    // like other properties.
    const auto isSceneFileName = [&nodeType](IHierarchyObject& object, IProperty& property)
    { return nodeType && object.IsKindOf(nodeType) && property.GetName() == "Filename"; };
    SResourceUsage projectUse;
    projectUse.hasProject = true;
    CollectHierarchyReferences(project, projectUse, scan, isSceneFileName);
    CollectSplashScreenReferences(projectUse, scan);
}

void CollectFileSystemNames(const std::shared_ptr<IFileSystem>& fileSystem, SResourceScan& scan)
{
    // Without a file system the scan keeps the view and names it had.
    if (!fileSystem)
        return;
    scan.files = std::make_shared<CFileSystemView>(fileSystem);
    // Emptied first, so filling the same scan twice replaces the names instead of doubling them.
    scan.mappedNames.clear();
    fileSystem->GetAllFileNames(scan.mappedNames);
}
} // namespace Tarvo
