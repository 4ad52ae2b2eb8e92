// Zoom scenes: which zoom scene serves a location, and taking a location's
// zooms out of it when the player leaves.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "project/ZoomInterfaces.h"
#include "reflection/Property.h"

namespace Tarvo
{
namespace
{
constexpr const char* kHUDScene = "HUDScene";

// The first zoom scene at or below the object, depth first in tree order.
std::shared_ptr<CHierarchyObject> FindFirstZoomScene(const std::shared_ptr<CHierarchyObject>& top)
{
    std::vector<std::shared_ptr<CHierarchyObject>> stack{top};
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = stack.back();
        stack.pop_back();
        if (!object)
            continue;
        if (dynamic_cast<IZoomScene*>(object.get()) != nullptr)
            return object;
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
    }
    return nullptr;
}
} // namespace

std::shared_ptr<CHierarchyObject> CProject::GetZoomScene(const std::shared_ptr<CProject_Hierarchy>& node)
{
    if (!node)
        return m_commonZoomScene.lock();
    if (std::shared_ptr<CHierarchyObject> own = node->GetCustomZoomScene())
    {
        TARVO_LOG_INFO(1, "Map has its own zoom scene");
        return own;
    }
    if (std::shared_ptr<CHierarchyObject> common = m_commonZoomScene.lock())
        return common;
    TARVO_LOG_WARNING(1, "Main zooms scene isn't set, search for zooms scene will occur");
    TARVO_LOG_WARNING(1, "You should set zooms scene in project properties");
    const std::shared_ptr<IHierarchyObject> hud = m_activeScene ? m_activeScene->FindObjectByPath(kHUDScene) : nullptr;
    if (std::shared_ptr<CHierarchyObject> found = FindFirstZoomScene(std::dynamic_pointer_cast<CHierarchyObject>(hud)))
        return found;
    // A scene without close-ups (a menu, a scene outside the game) needs
    // none: only a caller that has zooms to show reports the lack as a fault.
    TARVO_LOG_WARNING(1, "Zooms scene not found");
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CProject::DoRemoveZooms(bool removeContents)
{
    const std::shared_ptr<IHierarchyObject> hud = m_activeScene ? m_activeScene->FindObjectByPath(kHUDScene) : nullptr;
    if (const std::shared_ptr<CHierarchyObject> zoomScene = GetZoomScene(m_currentNode))
        if (const std::shared_ptr<IProperty> visible = zoomScene->FindProperty("Visible", ""))
            visible->SetValue(false);
    if (removeContents && hud)
    {
        const std::shared_ptr<CHierarchyObject> zoomScene = GetZoomScene(m_currentNode);
        if (auto* zooms = dynamic_cast<IZoomScene*>(zoomScene.get()))
        {
            TARVO_LOG_INFO(3, "Remove Zooms from scene: %s", zoomScene->GetClassName().c_str());
            zooms->RemoveZooms();
        }
    }
    return hud;
}
} // namespace Tarvo
