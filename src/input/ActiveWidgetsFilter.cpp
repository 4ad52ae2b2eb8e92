/*
 * Stores input restrictions as one record per level number and answers hit and gesture questions
 * from the last record of a sorted vector. The adding calls go through GetOrCreateLevel, which
 * keeps that order, while the clearing calls use FindLevel and leave the record in place.
 * IsWidgetAllowed also tidies the stack, so an emptied top level stays in force for FilterGestures
 * and GetDescription until the next hit question reaches that step. Active widgets are held apart
 * from the levels and are checked before them.
 */
#include "input/ActiveWidgetsFilter.h"

#include "reflection/ClassTypeInfo.h"
#include "reflection/Schema.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool Contains(const std::vector<KELM_GUID>& guids, const KELM_GUID& guid)
{
    return std::find(guids.begin(), guids.end(), guid) != guids.end();
}
} // namespace

const char* InputFilterLevelName(int level)
{
    switch (level)
    {
    case EVIDENCE: return "EVIDENCE";
    case MINIGAME: return "MINIGAME";
    case HO_PUNISH: return "HO_PUNISH";
    case INV_ITEM: return "INV_ITEM";
    case MATCHMANY: return "MATCHMANY";
    case CUTSCENE: return "CUTSCENE";
    case CURSOR_ANIMATION: return "CURSOR_ANIMATION";
    case SUDDEN_ZOOM: return "SUDDEN_ZOOM";
    case MAPSWITCH: return "MAPSWITCH";
    case TUTORIAL: return "TUTORIAL";
    case INGAMEDIALOG: return "INGAMEDIALOG";
    default: return "UNKNOWN";
    }
}

CActiveWidgetsFilter::CActiveWidgetsFilter() = default;
CActiveWidgetsFilter::~CActiveWidgetsFilter() = default;

// Returns a pointer into m_levels, which is valid only until a record is inserted or removed.
CActiveWidgetsFilter::SLevel* CActiveWidgetsFilter::FindLevel(int level)
{
    for (SLevel& record : m_levels)
        if (record.level == level)
            return &record;
    return nullptr;
}

// The returned reference points into the vector, so use it before another level is created or
// dropped.
CActiveWidgetsFilter::SLevel& CActiveWidgetsFilter::GetOrCreateLevel(int level)
{
    if (SLevel* found = FindLevel(level))
        return *found;
    SLevel record;
    record.level = level;
    // Inserts before the first higher number to keep the vector ascending: with levels 3 and 10
    // stored, level 6 goes between them and 10 stays on top. Equal numbers cannot occur, because
    // FindLevel has just failed.
    const auto at = std::upper_bound(m_levels.begin(), m_levels.end(), level,
                                     [](int number, const SLevel& other) { return number < other.level; });
    return *m_levels.insert(at, std::move(record));
}

void CActiveWidgetsFilter::ClearAllowedObjects(int level)
{
    if (SLevel* record = FindLevel(level))
        record->allowedObjects.clear();
}

void CActiveWidgetsFilter::AddAllowedObject(const std::shared_ptr<IHierarchyObject>& object, int level)
{
    if (object)
        GetOrCreateLevel(level).allowedObjects.push_back(object->GetGUID());
}

void CActiveWidgetsFilter::ClearBlockedClasses(int level)
{
    if (SLevel* record = FindLevel(level))
        record->blockedClasses.clear();
}

void CActiveWidgetsFilter::AddBlockedClass(const std::string& className, int level)
{
    GetOrCreateLevel(level).blockedClasses.push_back(className);
}

void CActiveWidgetsFilter::ClearAllowedClasses(int level)
{
    if (SLevel* record = FindLevel(level))
        record->allowedClasses.clear();
}

void CActiveWidgetsFilter::ClearLevel(int level)
{
    ClearBlockedClasses(level);
    ClearAllowedClasses(level);
    ClearAllowedObjects(level);
    ClearAllowedGestures(level);
    ClearGestureExemptObjects(level);
}

void CActiveWidgetsFilter::AddAllowedClass(const std::string& className, int level)
{
    GetOrCreateLevel(level).allowedClasses.push_back(className);
}

void CActiveWidgetsFilter::ClearAllowedGestures(int level)
{
    if (SLevel* record = FindLevel(level))
        record->allowedGestures.clear();
}

void CActiveWidgetsFilter::SetAllowedGestures(const std::set<int>& kinds, int level)
{
    GetOrCreateLevel(level).allowedGestures = kinds;
}

void CActiveWidgetsFilter::ClearGestureExemptObjects(int level)
{
    if (SLevel* record = FindLevel(level))
        record->gestureExemptObjects.clear();
}

void CActiveWidgetsFilter::AddGestureExemptObject(const std::shared_ptr<IHierarchyObject>& object, int level)
{
    if (object)
        GetOrCreateLevel(level).gestureExemptObjects.push_back(object->GetGUID());
}

bool CActiveWidgetsFilter::IsWidgetAllowed(const std::shared_ptr<IHierarchyObject>& widget)
{
    if (!widget)
        return false;
    // Comes before the disabled test, so a dragged widget is skipped even while the filter is off.
    // An expired entry locks to null and cannot match the non-null widget.
    for (const std::weak_ptr<IHierarchyObject>& entry : m_activeWidgets)
        if (entry.lock() == widget)
            return false;
    if (m_disabled)
        return true;
    // Only the class and object lists keep a level here. If level 10 has been cleared and level 3
    // still blocks a class, 10 is popped and 3 decides. The loop stops at the first level with an
    // entry, so emptied levels below it remain.
    while (!m_levels.empty() && m_levels.back().blockedClasses.empty() && m_levels.back().allowedObjects.empty() &&
           m_levels.back().allowedClasses.empty())
        m_levels.pop_back();
    if (m_levels.empty())
        return true;
    const SLevel& top = m_levels.back();
    if (Contains(top.allowedObjects, widget->GetGUID()))
        return true;
    // Walks from the object's own class towards the root, so the nearest listed class decides. A
    // class in both lists is let through, because the allowed list is tested first.
    for (std::shared_ptr<CClassTypeInfo> type = widget->GetClassTypeInfo(); type; type = type->GetBaseClass())
    {
        if (Contains(top.allowedClasses, type->GetName()))
            return true;
        if (Contains(top.blockedClasses, type->GetName()))
            return false;
    }
    // No class matched, so the object passes: a list of allowed classes alone refuses nothing and
    // needs a blocked base class to have an effect.
    return true;
}

void CActiveWidgetsFilter::ClearAll()
{
    m_levels.clear();
}

std::string CActiveWidgetsFilter::GetDescription() const
{
    return m_levels.empty() ? std::string("NO FILTER") : std::string(InputFilterLevelName(m_levels.back().level));
}

void CActiveWidgetsFilter::AddActiveWidget(const std::shared_ptr<IHierarchyObject>& widget)
{
    m_activeWidgets.push_back(widget);
}

void CActiveWidgetsFilter::RemoveActiveWidget(const std::shared_ptr<IHierarchyObject>& widget)
{
    // Without this check a null widget would equal each expired entry and erase them all.
    if (!widget)
        return;
    // Removes duplicates too, so adding is not counted: one removal undoes several additions.
    std::erase_if(m_activeWidgets, [&](const std::weak_ptr<IHierarchyObject>& entry) {
        return entry.lock() == widget;
    });
}

void CActiveWidgetsFilter::FilterGestures(const std::shared_ptr<IHierarchyObject>& widget, std::set<int>& kinds)
{
    if (m_levels.empty())
        return;
    const SLevel& top = m_levels.back();
    // An exempt widget keeps its kinds whatever the allowed set holds; a null widget gets no
    // exemption.
    if (widget && Contains(top.gestureExemptObjects, widget->GetGUID()))
        return;
    if (top.allowedGestures.empty())
        return;
    // Keeps the intersection: kinds {1, 2, 5} with allowed {2, 7} become {2}. Nothing is ever
    // added, and the result may be empty.
    std::erase_if(kinds, [&](int kind) { return top.allowedGestures.count(kind) == 0; });
}

std::vector<std::string> CActiveWidgetsFilter::GetDebugLines() const
{
    std::vector<std::string> lines;
    lines.push_back("Input filter: " + GetDescription());
    for (const std::weak_ptr<IHierarchyObject>& entry : m_activeWidgets)
    {
        const std::shared_ptr<IHierarchyObject> widget = entry.lock();
        lines.push_back("Input filter used widget: " + (widget ? widget->GetName() : std::string("empty ptr")));
    }
    return lines;
}
} // namespace Tarvo
