/*
 * Answers questions about close-ups without including the zoom classes. Class tests look the type
 * up by its registered name, and the work itself is reached through three function pointers kept
 * in function-local statics. The calls that use a pointer check it first, so before installation
 * they return empty or false.
 */
#include "game/services/ZoomService.h"

#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
namespace
{
ZoomSwitcherHighlightSource& ZoomSwitcherHighlightSourceSlot()
{
    static ZoomSwitcherHighlightSource source = nullptr;
    return source;
}

ZoomContentShower& ZoomContentShowerSlot()
{
    static ZoomContentShower shower = nullptr;
    return shower;
}

ZoomSwitcherContentSource& ZoomSwitcherContentSourceSlot()
{
    static ZoomSwitcherContentSource source = nullptr;
    return source;
}
} // namespace

CForceVisibleScope::CForceVisibleScope(const std::shared_ptr<CHierarchyObject>& content)
    : m_content(std::dynamic_pointer_cast<IZoomContent>(content))
{
    if (m_content)
    {
        // Read before it is set, so scopes on one close-up can nest: the inner one saves true and
        // puts back true, the outer one puts back the first value.
        m_previous = m_content->GetForceVisible();
        m_content->SetForceVisible(true);
    }
}

CForceVisibleScope::~CForceVisibleScope()
{
    if (m_content)
        m_content->SetForceVisible(m_previous);
}

bool IsZoomSwitcher(const CHierarchyObject& object)
{
    // Asked for every object a hint search tests: the class is looked up by
    // its name once it is registered, not at every call.
    static std::weak_ptr<CClassTypeInfo> s_type;
    std::shared_ptr<CClassTypeInfo> type = s_type.lock();
    if (!type)
    {
        // A failed lookup stores an empty pointer, so the next call searches again until the class
        // is registered.
        type = CRTTISystem::Get().FindType("CZoomSwitcher");
        s_type = type;
    }
    return type && object.IsKindOf(type);
}

void SetZoomSwitcherContentSource(ZoomSwitcherContentSource source)
{
    ZoomSwitcherContentSourceSlot() = source;
}

std::shared_ptr<CHierarchyObject> GetZoomSwitcherContent(CHierarchyObject& switcher)
{
    const ZoomSwitcherContentSource source = ZoomSwitcherContentSourceSlot();
    // The class test comes first, so the source is asked only about zoom switchers.
    return source && IsZoomSwitcher(switcher) ? source(switcher) : nullptr;
}

bool IsZoomContent(const CHierarchyObject& object)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CZoomContent");
    return type && object.IsKindOf(type);
}

void SetZoomContentShower(ZoomContentShower shower)
{
    ZoomContentShowerSlot() = shower;
}

bool ShowZoomContent(CHierarchyObject& content, const std::shared_ptr<IHierarchyObject>& source)
{
    const ZoomContentShower shower = ZoomContentShowerSlot();
    if (!shower || !IsZoomContent(content))
        return false;
    // The shower returns nothing, so true means it was called, not that the close-up opened.
    shower(content, source);
    return true;
}

void SetZoomSwitcherHighlightSource(ZoomSwitcherHighlightSource source)
{
    ZoomSwitcherHighlightSourceSlot() = source;
}

bool GetZoomSwitcherHighlight(SZoomSwitcherHighlight& out)
{
    const ZoomSwitcherHighlightSource source = ZoomSwitcherHighlightSourceSlot();
    return source && source(out);
}
} // namespace Tarvo
