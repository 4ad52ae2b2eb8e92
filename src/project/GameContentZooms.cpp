// The game content's zooms: loading each location's zoom files into zoom
// groups, and handing a location's zooms to its zoom scene when the player
// enters it.
//
// A zoom file is loaded once per content, into a "CZoomGroup" under the
// location's "Zoom Root" (or the map's root); a location that lists a file
// loaded already for another one shares that group, which moves into the
// location that is entered. The zoom classes live in a higher layer: they are
// found by class name and reached through IZoomScene and IZoomGroup.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ZoomInterfaces.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
constexpr const char* kZoomGroupClass = "CZoomGroup";
constexpr const char* kZoomContentClass = "CZoomContent";

bool IsZoomHolderNode(const std::shared_ptr<CProject_Hierarchy>& node)
{
    return node && (node->IsKindOf(CProject_Location::GetStaticTypeInfo()) ||
                    node->IsKindOf(CProject_MiniGame::GetStaticTypeInfo()));
}

// Every object of the named class (or derived) under object, object included,
// depth first; nothing when the class is not registered.
std::vector<std::shared_ptr<IHierarchyObject>> FindUnder(const std::shared_ptr<IHierarchyObject>& object,
                                                         const char* className)
{
    std::vector<std::shared_ptr<IHierarchyObject>> out;
    const std::shared_ptr<CClassTypeInfo> type = FindType(className);
    const auto holder = std::dynamic_pointer_cast<CHierarchyObject>(object);
    if (!type || !holder)
        return out;
    const std::shared_ptr<IHierarchyObjectCollection> found = holder->FindObjectsOfType(type);
    for (int i = 0; found && i < found->GetCount(); ++i)
        out.push_back(found->GetObject(i));
    return out;
}

bool ReadBoolProperty(IHierarchyObject& object, const char* name)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(name, "");
    bool value = false;
    return property && property->GetValue(value) && value;
}
} // namespace

void CProject_GameContent::CollectZoomFiles(const std::shared_ptr<CProject_Hierarchy>& node,
                                            std::vector<std::pair<std::string, std::string>>& files)
{
    if (!IsZoomHolderNode(node))
        return;
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const auto child = std::dynamic_pointer_cast<CProject_Hierarchy>(node->GetChildObject(i));
        if (child && child->GetClassName() == "CProject_Zoom" && !child->GetFileName().empty())
            files.emplace_back(child->GetName(), child->GetFileName());
    }
}

void CProject_GameContent::LoadLinks(const std::shared_ptr<IHierarchy>& hierarchy,
                                     const std::shared_ptr<CProject_Hierarchy>& node,
                                     std::vector<std::string>& zoomFiles)
{
    if (!hierarchy || !IsZoomHolderNode(node))
        return;
    std::shared_ptr<IHierarchyObject> holder;
    if (const auto location = std::dynamic_pointer_cast<CProject_Location>(node))
        holder = location->GetZoomRoot();
    // A "Zoom Root" of another map is no place for this map's zooms.
    if (holder && holder->GetHierarchy() != hierarchy)
        holder.reset();
    std::vector<std::pair<std::string, std::string>> files;
    CollectZoomFiles(node, files);
    for (const auto& [name, file] : files)
    {
        zoomFiles.push_back(file);
        if (m_loadedZooms.count(file) != 0)
        {
            TARVO_LOG_WARNING(1, "  Zoom already loaded %s", file.c_str());
            continue;
        }
        const std::shared_ptr<IHierarchyObject> group = hierarchy->CreateObject(name, kZoomGroupClass, holder);
        if (!group)
            continue;
        TARVO_LOG_INFO(1, "  Loading zoom: %s", file.c_str());
        hierarchy->Load(file, group);
        for (const std::shared_ptr<IHierarchyObject>& content : FindUnder(group, kZoomContentClass))
            if (auto object = std::dynamic_pointer_cast<CRttiClass>(content))
                SetPropertyValue(*object, "Visible", false);
        if (const auto named = std::dynamic_pointer_cast<IZoomGroup>(group))
            named->SetZoomFileName(file);
        m_loadedZooms[file] = group;
    }
}

void CProject_GameContent::RegisterSavedZooms(const std::shared_ptr<IHierarchy>& hierarchy,
                                              const std::shared_ptr<CProject_Hierarchy>& node,
                                              std::vector<std::string>& zoomFiles)
{
    std::vector<std::pair<std::string, std::string>> files;
    CollectZoomFiles(node, files);
    for (const auto& entry : files)
        zoomFiles.push_back(entry.second);
    const std::shared_ptr<CClassTypeInfo> type = FindType(kZoomGroupClass);
    if (!hierarchy || !type)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found = hierarchy->FindObjectsOfType(type);
    for (int i = 0; found && i < found->GetCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> group = found->GetObject(i);
        if (const auto named = std::dynamic_pointer_cast<IZoomGroup>(group))
            m_loadedZooms[named->GetZoomFileName()] = group;
    }
}

void CProject_GameContent::MoveZoomsOnHUD(const std::shared_ptr<CProject_Hierarchy>& location)
{
    Profiler::Scope section("MoveZoomsOnHUD");
    TARVO_LOG_WARNING(1, "Add zooms to ZoomScene (Move)");
    const auto record = location ? m_maps.find(location.get()) : m_maps.end();
    const std::shared_ptr<IHierarchy> map = record != m_maps.end() ? record->second.hierarchy : nullptr;
    if (record != m_maps.end())
    {
        for (const std::string& file : record->second.zoomFiles)
        {
            const std::shared_ptr<IHierarchyObject> group = FindLoadedZoom(file);
            if (!group)
            {
                TARVO_LOG_ERROR(1, "Can't find zoom group for zoom file '%s'!", file.c_str());
                continue;
            }
            const std::shared_ptr<IHierarchy> from = group->GetHierarchy();
            if (!map || from == map)
                continue;
            const std::shared_ptr<IHierarchyObject> root = map->GetRoot();
            if (from && root && from->MoveObject(group, root, false))
                TARVO_LOG_WARNING(1, "  Zoom moved from prev location: %s", group->GetFullName().c_str());
            else
                TARVO_LOG_ERROR(1, "  Fail to move zoom from prev location: %s", group->GetFullName().c_str());
        }
    }
    TARVO_LOG_WARNING(1, "Add zooms to ZoomScene (Set Content)");
    // A location without any zoom content (a game without zooms) has nothing
    // to hand over and asks for no zoom scene.
    const std::shared_ptr<CClassTypeInfo> contentType = FindType(kZoomContentClass);
    const std::shared_ptr<IHierarchyObjectCollection> contents =
        map && contentType ? map->FindObjectsOfType(contentType) : nullptr;
    if (!contents || contents->GetCount() == 0)
        return;
    const std::shared_ptr<CProject> project = FindProjectAbove(*this);
    const std::shared_ptr<CHierarchyObject> scene = project ? project->GetZoomScene(location) : nullptr;
    const auto zoomScene = std::dynamic_pointer_cast<IZoomScene>(scene);
    if (!zoomScene)
    {
        TARVO_LOG_ERROR(1, "Map %s has %d zoom contents but no zoom scene to show them",
                        location ? location->GetFullName().c_str() : "", contents->GetCount());
        return;
    }
    const bool wasVisible = ReadBoolProperty(*scene, "Was Visible");
    if (!wasVisible)
        zoomScene->RemoveZooms();
    TARVO_LOG_WARNING(1, "Add Content to scene: %s", scene->GetClassName().c_str());
    zoomScene->AddZooms();
    if (wasVisible)
        SetPropertyValue(*scene, "Visible", true);
}

std::shared_ptr<IHierarchyObject> CProject_GameContent::FindLoadedZoom(const std::string& zoomFile) const
{
    const auto found = m_loadedZooms.find(zoomFile);
    if (found == m_loadedZooms.end())
        return nullptr;
    // A group whose map was ended is gone.
    const std::shared_ptr<IHierarchyObject>& group = found->second;
    return group && group->IsInitialized() ? group : nullptr;
}
} // namespace Tarvo
