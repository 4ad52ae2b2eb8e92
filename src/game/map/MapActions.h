#pragma once
// The scripted actions that drive the game map from any scene. Each answers
// true whatever its references name, so chains of actions go on; none logs.
//
// CRefreshMapAction: "Map" refreshes (neighbours, reachability, markers).
// CLockMapElementsAction: locks ("Lock") or unlocks the spots and roads of
//   "Targets"; the look follows at the map's next refresh.
// CMarkAsVisitedAction: the spots of "Targets" become visited.
// CControlMapAction: shows (0), hides (1) or toggles (2) the map its scene
//   finds with FindGameMap; "Instant" skips the transition.
// CForceCurrentMapLocationAction: "Location" becomes the current location,
//   as when the player enters its scene.
// CEnableMapElementsAction: reveals ("Enable") or hides the map objects of
//   "Map Objects Reference" (a road, a spot, or every spot of a subtree),
//   marking the spots visited when "Mark As Visited" is set.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CDropDownList;
class CGameMap;
class CGameMapLocation;

class CRefreshMapAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CRefreshMapAction, CActionLogic)

public:
    CRefreshMapAction();
    ~CRefreshMapAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CGameMap> m_map;
};

class CLockMapElementsAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CLockMapElementsAction, CActionLogic)

public:
    CLockMapElementsAction();
    ~CLockMapElementsAction() override;
    bool DoFireAction() override;

private:
    std::vector<reference_ptr<CHierarchyObject>> m_targets;
    bool m_lock = true;
    reference_ptr<CGameMap> m_gameMap;
};

class CMarkAsVisitedAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CMarkAsVisitedAction, CActionLogic)

public:
    CMarkAsVisitedAction();
    ~CMarkAsVisitedAction() override;
    bool DoFireAction() override;

private:
    std::vector<reference_ptr<CHierarchyObject>> m_targets;
};

class CControlMapAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CControlMapAction, CActionLogic)

public:
    CControlMapAction();
    ~CControlMapAction() override;
    // The names of "Control Type": 0 "Show", 1 "Hide", 2 "Toggle".
    static std::shared_ptr<CDropDownList> CreateControlTypeList();
    bool DoFireAction() override;

private:
    int32_t m_controlType = 2;
    bool m_instant = false;
    std::weak_ptr<CGameMap> m_cachedMap;
};

class CForceCurrentMapLocationAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CForceCurrentMapLocationAction, CActionLogic)

public:
    CForceCurrentMapLocationAction();
    ~CForceCurrentMapLocationAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CGameMapLocation> m_location;
};

class CEnableMapElementsAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CEnableMapElementsAction, CActionLogic)

public:
    CEnableMapElementsAction();
    ~CEnableMapElementsAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CHierarchyObject> m_mapObjects;
    reference_ptr<CHierarchyObject> m_map;
    bool m_enable = true;
    bool m_markAsVisited = false;
};

void RegisterMapActionClasses();
} // namespace Tarvo
