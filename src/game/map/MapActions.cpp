/*
 * Turns scripted actions into calls on the game map, its spots and its roads. RegisterFields ties
 * each named property to a member, and DoFireAction resolves the references at the moment of
 * firing, so a target that is gone by then is passed over. CControlMapAction alone has no
 * reference to set: it searches its own scene for the map and remembers the find weakly. The work
 * itself, and any check of the map's state beyond shown or hidden, is left to the called objects.
 */
#include "game/map/MapActions.h"

#include "core/NamedIntList.h"
#include "game/map/GameMap.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CRefreshMapAction, 0)
TARVO_IMPLEMENT_CLASS(CLockMapElementsAction, 0)
TARVO_IMPLEMENT_CLASS(CMarkAsVisitedAction, 0)
TARVO_IMPLEMENT_CLASS(CControlMapAction, 0)
TARVO_IMPLEMENT_CLASS(CForceCurrentMapLocationAction, 0)
TARVO_IMPLEMENT_CLASS(CEnableMapElementsAction, 0)

// ---- CRefreshMapAction

bool CRefreshMapAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Map", &CRefreshMapAction::m_map));
    return true;
}

CRefreshMapAction::CRefreshMapAction() = default;
CRefreshMapAction::~CRefreshMapAction() = default;

// The locked pointer is held for the whole call, so the map cannot be destroyed in the middle of
// its own refresh.
bool CRefreshMapAction::DoFireAction()
{
    if (const std::shared_ptr<CGameMap> map = m_map.lock())
        map->RefreshMap();
    return true;
}

// ---- CLockMapElementsAction

bool CLockMapElementsAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLockMapElementsAction;
    type->AddField(CreateClassVectorField("", "Targets", &C::m_targets));
    type->AddField(CreateClassField("", "Lock", &C::m_lock));
    type->AddField(CreateClassField("", "Game Map", &C::m_gameMap));
    return true;
}

CLockMapElementsAction::CLockMapElementsAction() = default;
CLockMapElementsAction::~CLockMapElementsAction() = default;

// Handles each target on its own, trying it as a spot first and then as a road. An unresolved
// reference casts to an empty pointer and falls through both tests, as does an object of another
// class. With "Lock" off and the targets spot, empty, road, the spot and the road are unlocked and
// the middle entry does nothing.
bool CLockMapElementsAction::DoFireAction()
{
    for (reference_ptr<CHierarchyObject>& target : m_targets)
    {
        const std::shared_ptr<CHierarchyObject> object = target.lock();
        if (const auto location = std::dynamic_pointer_cast<CGameMapLocation>(object))
            m_lock ? location->Lock() : location->Unlock();
        else if (const auto connector = std::dynamic_pointer_cast<CGameMapConnector>(object))
            m_lock ? connector->Lock() : connector->Unlock();
    }
    return true;
}

// ---- CMarkAsVisitedAction

bool CMarkAsVisitedAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassVectorField("", "Targets", &CMarkAsVisitedAction::m_targets));
    return true;
}

CMarkAsVisitedAction::CMarkAsVisitedAction() = default;
CMarkAsVisitedAction::~CMarkAsVisitedAction() = default;

bool CMarkAsVisitedAction::DoFireAction()
{
    // Only the named object itself is tested: a road, or a parent that merely contains spots, is
    // skipped without a search below it.
    for (reference_ptr<CHierarchyObject>& target : m_targets)
        if (const auto location = std::dynamic_pointer_cast<CGameMapLocation>(target.lock()))
            location->MarkAsVisited();
    return true;
}

// ---- CControlMapAction

std::shared_ptr<CDropDownList> CControlMapAction::CreateControlTypeList()
{
    // These numbers are the case labels in DoFireAction; change both together.
    return CreateNamedIntList({{0, "Show"}, {1, "Hide"}, {2, "Toggle"}});
}

bool CControlMapAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CControlMapAction;
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Control Type", &C::m_controlType)), kFieldEnumerated),
        &C::CreateControlTypeList);
    type->AddField(CreateClassField("", "Instant", &C::m_instant));
    return true;
}

CControlMapAction::CControlMapAction() = default;
CControlMapAction::~CControlMapAction() = default;

bool CControlMapAction::DoFireAction()
{
    // The search runs only while the cache is empty or its map has been destroyed. A failed search
    // stores an empty pointer, so the next firing searches again and can find a map that was
    // loaded later. The weak pointer keeps this action from prolonging the map's life.
    std::shared_ptr<CGameMap> map = m_cachedMap.lock();
    if (!map)
    {
        map = FindGameMap(GetHierarchy());
        m_cachedMap = map;
    }
    if (!map)
        return true;
    // Toggle reads the map's state at firing time, so two toggles in a row depend on what IsShown
    // answers after the first. A value outside 0 to 2 changes nothing.
    switch (m_controlType)
    {
    case 0:
        map->ShowMap(m_instant);
        break;
    case 1:
        map->HideMap(m_instant);
        break;
    case 2:
        if (map->IsShown())
            map->HideMap(m_instant);
        else
            map->ShowMap(m_instant);
        break;
    default:
        break;
    }
    return true;
}

// ---- CForceCurrentMapLocationAction

bool CForceCurrentMapLocationAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Location", &CForceCurrentMapLocationAction::m_location));
    return true;
}

CForceCurrentMapLocationAction::CForceCurrentMapLocationAction() = default;
CForceCurrentMapLocationAction::~CForceCurrentMapLocationAction() = default;

// Goes through the spot alone; no map reference is needed here.
bool CForceCurrentMapLocationAction::DoFireAction()
{
    if (const std::shared_ptr<CGameMapLocation> location = m_location.lock())
        location->OnEnterLocation();
    return true;
}

// ---- CEnableMapElementsAction

bool CEnableMapElementsAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CEnableMapElementsAction;
    type->AddField(CreateClassField("", "Map Objects Reference", &C::m_mapObjects));
    type->AddField(CreateClassField("", "Map Reference", &C::m_map));
    type->AddField(CreateClassField("", "Enable", &C::m_enable));
    type->AddField(CreateClassField("", "Mark As Visited", &C::m_markAsVisited));
    return true;
}

CEnableMapElementsAction::CEnableMapElementsAction() = default;
CEnableMapElementsAction::~CEnableMapElementsAction() = default;

// An unresolved "Map Objects Reference" is not filtered out: EnableMapElement then receives an
// empty pointer. The two flags stand on either side of the object in the call, so swapping them
// would still compile.
bool CEnableMapElementsAction::DoFireAction()
{
    // "Map Reference" may name any object; only a game map acts.
    if (const auto map = std::dynamic_pointer_cast<CGameMap>(m_map.lock()))
        map->EnableMapElement(m_enable, m_mapObjects.lock(), m_markAsVisited);
    return true;
}

// An action class added to this source needs its own line here.
void RegisterMapActionClasses()
{
    CRefreshMapAction::GetStaticTypeInfo();
    CLockMapElementsAction::GetStaticTypeInfo();
    CMarkAsVisitedAction::GetStaticTypeInfo();
    CControlMapAction::GetStaticTypeInfo();
    CForceCurrentMapLocationAction::GetStaticTypeInfo();
    CEnableMapElementsAction::GetStaticTypeInfo();
}
} // namespace Tarvo
