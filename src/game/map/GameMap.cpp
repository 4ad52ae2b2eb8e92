/*
 * Runs the travel map: it collects the spots and roads below it at load, slides itself in and out
 * through a progress controller, and works out which spots can be travelled to. Entering the scene
 * resets the slide and registers for touches and difficulty changes; leaving or destroying undoes
 * the registration. Showing the map or changing the current location reveals neighbours first and
 * then recomputes reachability, which the action markers, refreshed on showing, depend on. Clicks,
 * hints and the fast-forward step read this state and end in an event, a slide or a scene switch.
 */
#include "game/map/GameMap.h"

#include "game/map/GameMapSupport.h"
#include "input/CursorPreset.h"
#include "reflection/DropDownList.h"

namespace Tarvo
{
using namespace MapSupport;

TARVO_IMPLEMENT_CLASS(CGameMap, 0)

// ---- CGameMapPMWraper

CGameMapPMWraper::~CGameMapPMWraper() = default;

void CGameMapPMWraper::OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty)
{
    // The map is held weakly and cleared when its scene is left, so a notification that arrives
    // without a live, entered map does nothing.
    if (const std::shared_ptr<CGameMap> owner = map.lock())
        owner->OnDifficultyChanged(profile, difficulty);
}

// ---- CGameMap

namespace
{
// The cursor kinds a location can put on the pointer, by number.
std::shared_ptr<CDropDownList> ListMapCursorKinds()
{
    std::shared_ptr<CDropDownList> list;
    FillCursorTypeList(list);
    return list;
}
} // namespace

bool CGameMap::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGameMap;
    for (auto [name, member] : {std::pair{"Action Available Texture", &C::m_actionAvailableTexture},
                                std::pair{"You Are Here Texture", &C::m_youAreHereTexture}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kImageFileFilter);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Map Cursor Type", &C::m_mapCursorType)), kFieldEnumerated),
        &ListMapCursorKinds);
    type->AddField(CreateClassField("", "Mouse Over Fade Time", &C::m_mouseOverFadeTime));
    type->AddField(CreateClassField("", "Action Available Offset", &C::m_actionAvailableOffset));
    type->AddField(CreateClassField("", "You Are Here Offset", &C::m_youAreHereOffset));
    type->AddField(CreateClassField("", "Mouse Over End Scale", &C::m_mouseOverEndScale));
    type->AddField(CreateClassField("", "Travel Button Reference", &C::m_travelButton));
    type->AddField(CreateClassField("", "Travel Switcher Reference", &C::m_travelSwitcher));
    type->AddField(CreateClassField("", "Main Switcher Reference", &C::m_mainSwitcher));
    type->AddField(CreateClassField("", "Auto Show Connections", &C::m_autoShowConnections));
    type->AddField(CreateClassField("", "Hide On Enter", &C::m_hideOnEnter));
    type->AddField(CreateClassField("", "Use Hints", &C::m_useHints));
    type->AddField(CreateClassField("", "Progress Controler", &C::m_progressController));
    type->AddField(CreateClassField("", "Progress target", &C::m_progressTarget));
    type->AddField(CreateClassField("", "Show Map button", &C::m_showMapButton));
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Map Click Action Type", &C::m_clickAction)),
                        kFieldEnumerated),
        &ListClickActions);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Travel Method", &C::m_travelMethod)), kFieldEnumerated),
        &ListTravelMethods);
    // The two sizes are measured by OnLoad in an editor scene, hence read-only here.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Action Available Size", &C::m_actionAvailableSize)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "You Are Here Size", &C::m_youAreHereSize)), kFieldReadOnly);
    // Written by SetCurrentLocation and read again at each entry to restore the current spot.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Last Visited", &C::m_lastVisited)), kFieldReadOnly);
    // These names must match the strings given to FireActionsOfProperty further down, letter for
    // letter.
    for (const char* event : {"Map Hint Action", "Show End Action", "Hide End Action"})
        AddActionGroupField(type, kEventsPrefix, event);
    type->AddFunction(CreateFunctionDef("RefreshMap", &C::RefreshMap, 0));
    return true;
}

CGameMap::CGameMap() = default;
CGameMap::~CGameMap() = default;

bool CGameMap::IsMapHintEnabled()
{
    return g_mapHintEnabled;
}

void CGameMap::GetActionAvailableMarker(std::string& texture, vec2& size) const
{
    texture = m_actionAvailableTexture;
    size = m_actionAvailableSize;
}

void CGameMap::GetYouAreHereMarker(std::string& texture, vec2& size) const
{
    texture = m_youAreHereTexture;
    size = m_youAreHereSize;
}

float CGameMap::GetMouseOverSpeed() const
{
    // A fade time of 0.5 s gives a speed of 2 per second. Zero would divide by zero, so a very
    // large speed stands for an immediate hover.
    return m_mouseOverFadeTime == 0.0f ? 100000.0f : 1.0f / m_mouseOverFadeTime;
}

void CGameMap::OnLoad()
{
    CHierarchyObject::OnLoad();
    // An editor scene measures the marker images and returns before the lists are filled, so the
    // loops over spots and roads have nothing to do there.
    if (IsEditorScene(*this))
    {
        MarkerSize(m_youAreHereTexture, m_youAreHereSize);
        MarkerSize(m_actionAvailableTexture, m_actionAvailableSize);
        // Without a progress target that resolves, the map itself becomes the object the
        // controller drives.
        if (!m_progressTarget.lock())
            m_progressTarget.SetGuid(GetGUID());
        return;
    }
    // Emptied first so that a repeated load does not keep entries from the load before.
    m_locations.clear();
    m_connectors.clear();
    const auto self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    CollectInTree(self, m_locations);
    CollectInTree(self, m_connectors);
}

void CGameMap::EnterLocation()
{
    CHierarchyObject::EnterLocation();
    // Whether the map may be anything but hidden at rest: shown, sliding, or
    // entered for the first time since it loaded (from a save of a game left
    // with the map open, say: what its showing did stays in the saved scene).
    const bool mayBeShown = m_firstEnter || m_shown || m_speed != 0.0f || m_progress > 0.0f;
    // mayBeShown has to be worked out before this block clears m_firstEnter and the slide state is
    // reset below; taken later it would be false every time.
    if (m_firstEnter)
    {
        for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
            location->CollectSwitchers();
        m_firstEnter = false;
    }
    // The monitor is made once and reused; its link to the map is set at every entry because
    // LeaveLocation clears it.
    if (!m_monitor)
        m_monitor = std::make_shared<CGameMapPMWraper>();
    m_monitor->map = std::static_pointer_cast<CGameMap>(GetSelf());
    if (const std::shared_ptr<IWidgetsInputManager> input = MapWidgetsInput())
        input->AddGlobalInputListener(GetSharedSelf(), {EGestureType::FirstTouch});
    // A slide that was cut short by leaving the scene does not resume: the map starts again from
    // rest.
    m_progress = 0.0f;
    m_speed = 0.0f;
    m_shown = false;
    if (m_hideOnEnter)
    {
        if (const std::shared_ptr<CProgressControler> controller = m_progressController.lock())
            controller->ApplyProgress(0.0f, m_progressTarget.lock());
        // A map returned to hidden fires what its hiding fires, so that what
        // its showing put up (a shade over the scene) goes with it.
        if (mayBeShown)
            FireActionsOfProperty("Hide End Action");
    }
    if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
        profiles->AddProfileMonitor(m_monitor);
    // The you-are-here flag is put back on the stored current spot, and UpdateVisibility lets its
    // marker follow the flag.
    if (const std::shared_ptr<CGameMapLocation> current = m_lastVisited.lock())
    {
        current->SetCurrentLocationFlag(true);
        current->UpdateVisibility();
    }
}

void CGameMap::LeaveLocation()
{
    CHierarchyObject::LeaveLocation();
    if (const std::shared_ptr<IWidgetsInputManager> input = MapWidgetsInput())
        input->RemoveGlobalInputListener(GetSharedSelf());
    // No monitor means the map was never entered, so there is nothing to unregister.
    if (!m_monitor)
        return;
    if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
        profiles->RemoveProfileMonitor(m_monitor);
    m_monitor->map.reset();
}

void CGameMap::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture)
{
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        location->GlobalInputOnGesture(widget, gesture);
}

void CGameMap::Destroy()
{
    // Repeats the monitor part of LeaveLocation, for a map that is destroyed while its scene is
    // still entered.
    if (m_monitor)
    {
        if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
            profiles->RemoveProfileMonitor(m_monitor);
        m_monitor->map.reset();
    }
    // Drops the map's shared ownership of its spots and roads before the base class tears the
    // object down.
    m_locations.clear();
    m_connectors.clear();
    CHierarchyObject::Destroy();
}

void CGameMap::ApplyProgress(float progress)
{
    if (const std::shared_ptr<CProgressControler> controller = m_progressController.lock())
        controller->ApplyProgress(progress, m_progressTarget.lock());
}

void CGameMap::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    // Zero speed means no slide is running; the sign of the speed gives the direction.
    if (m_speed == 0.0f)
        return;
    // With a duration of 0.5 s the speed is 2, so a frame of 0.1 s adds 0.2 to the progress.
    m_progress += timeStep * m_speed;
    if (m_speed < 0.0f && m_progress <= 0.0f)
    {
        m_progress = 0.0f;
        m_speed = 0.0f;
        FireActionsOfProperty("Hide End Action");
    }
    else if (m_speed > 0.0f && m_progress >= 1.0f)
    {
        m_progress = 1.0f;
        m_speed = 0.0f;
        FireActionsOfProperty("Show End Action");
    }
    // Runs after the end event and reads m_progress afresh, so a value changed by the event's
    // actions is the one applied.
    ApplyProgress(m_progress);
}

void CGameMap::ShowMap(bool immediate)
{
    // m_shown turns true when the slide in starts, not when it ends, so a second call during the
    // slide is ignored.
    if (m_shown)
        return;
    const std::shared_ptr<CProgressControler> controller = m_progressController.lock();
    const float duration = controller ? controller->GetDuration() : 0.0f;
    // Without a controller or a positive duration there is nothing to slide with, and the map
    // jumps to its end state as if immediate were asked for. Written as a negation, the test also
    // catches a duration that is not a number.
    if (!controller || !(duration > 0.0f) || immediate)
    {
        m_progress = 1.0f;
        m_speed = 0.0f;
        FireActionsOfProperty("Show End Action");
        if (controller)
            controller->ApplyProgress(1.0f, m_progressTarget.lock());
    }
    else
    {
        // The progress is not reset, so showing a map that is still sliding out turns it round
        // where it is: from 0.4 with a duration of 1 s it takes 0.6 s more.
        m_speed = 1.0f / duration;
    }
    m_shown = true;
    // Spots and markers are brought up to date as the slide begins, so the map does not come into
    // view with old ones.
    RefreshMap();
}

void CGameMap::HideMap(bool immediate)
{
    // During a slide in m_shown is already true, so the map can be hidden before it has fully
    // appeared.
    if (!m_shown)
        return;
    const std::shared_ptr<CProgressControler> controller = m_progressController.lock();
    const float duration = controller ? controller->GetDuration() : 0.0f;
    if (!controller || !(duration > 0.0f) || immediate)
    {
        m_progress = 0.0f;
        m_speed = 0.0f;
        FireActionsOfProperty("Hide End Action");
        if (controller)
            controller->ApplyProgress(0.0f, m_progressTarget.lock());
    }
    else
    {
        // From progress 0.6 with a duration of 2 s the speed is -0.5, and Update reaches 0 after
        // 1.2 s.
        m_speed = -1.0f / duration;
    }
    // From here hints, fast forward and the back key treat the map as hidden, even while it is
    // still sliding out.
    m_shown = false;
}

bool CGameMap::HandleBackKey(bool deviceBack)
{
    // The device's Back key closes the map; Escape leaves it to the game's
    // own steps (the in-game menu opens over the map).
    if (!deviceBack || !m_shown)
        return false;
    // Starts the slide only. A second press during the slide finds m_shown false and is left to
    // others.
    HideMap(false);
    return true;
}

void CGameMap::SwitchTo(const std::shared_ptr<CHierarchySwitcher>& switcher,
                        const std::shared_ptr<CGameMapLocation>& location, bool start)
{
    // Only the switcher is checked; callers must pass a location that is not null.
    if (!switcher)
        return;
    switcher->SetTarget(location->GetLocationReference());
    if (start)
        switcher->SwitchToTarget();
}

void CGameMap::LocationClicked(std::shared_ptr<CGameMapLocation> location)
{
    TARVO_LOG_WARNING(0, "Location clicked !");
    if (!location)
        return;
    // Fires for every click action, even "nothing", and before any switch; "OnLocationClicked" is
    // kept for the event action alone.
    location->FireActionsOfProperty("OnLocationClickedEx");
    switch (m_clickAction)
    {
    case kMapClickEvent:
        location->FireActionsOfProperty("OnLocationClicked");
        break;
    case kMapClickSwitch:
        // The travel method "nothing" turns off both switching actions but not the click events.
        if (m_travelMethod != kTravelNothing)
            SwitchTo(m_mainSwitcher.lock(), location, true);
        break;
    case kMapClickSwitchTarget:
        if (m_travelMethod != kTravelNothing)
            if (const std::shared_ptr<CHierarchySwitcher> switcher = m_travelSwitcher.lock())
            {
                // The travel switcher only receives its target here. The switch is not started;
                // the travel button is shown instead.
                SwitchTo(switcher, location, false);
                if (const std::shared_ptr<CWidget> button = m_travelButton.lock())
                    button->Show();
            }
        break;
    default:
        break;
    }
}

void CGameMap::RefreshMap()
{
    // Revealing comes first because a road counts for travel only when both its ends are revealed,
    // and the markers come last because they are refreshed for reachable spots only.
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        if (location->IsVisited())
            location->RevealNeighbours(m_connectors);
    UpdateReachability();
    UpdateActionMarkers();
}

void CGameMap::UpdateReachability()
{
    const std::shared_ptr<CGameMapLocation> current = m_lastVisited.lock();
    // Without a current spot there is no starting point, and the reachable flags stay as they
    // were.
    if (!current)
        return;
    // Teleport needs no roads. This loop can only take the flag away, from locked spots; it never
    // grants it, so a spot must have been made reachable before.
    if (m_travelMethod == kTravelTeleport)
    {
        for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        {
            location->SetReachable(location->IsReachable() && !location->IsLocked());
            location->UpdateAppearance();
        }
        return;
    }
    // All flags must be cleared before the search, since it skips spots already marked reachable
    // and would stop at stale ones.
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
    {
        location->SetReachable(false);
        location->ClearNeighbours();
    }
    // A two-way road adds a neighbour at both ends, a one-way road only at its start. The travel
    // tests are true only when both ends resolve, which is why start and end are used without a
    // null check.
    for (const std::shared_ptr<CGameMapConnector>& connector : m_connectors)
    {
        const std::shared_ptr<CGameMapLocation> start = connector->GetStartLocation();
        const std::shared_ptr<CGameMapLocation> end = connector->GetEndLocation();
        if (connector->CanTravelForward())
            start->AddNeighbour(end);
        if (connector->CanTravelBackward())
            end->AddNeighbour(start);
    }
    // Breadth-first search from the current spot, which thereby counts as reachable itself.
    std::deque<std::weak_ptr<CGameMapLocation>> queue{current};
    while (!queue.empty())
    {
        const std::shared_ptr<CGameMapLocation> at = queue.front().lock();
        queue.pop_front();
        if (!at)
            continue;
        // Marked when taken from the queue and before its neighbours are looked at, so loops of
        // roads come to an end. A spot can be queued twice: with roads A-B, A-C, B-D and C-D, both
        // B and C queue D, and the second visit changes nothing.
        at->SetReachable(true);
        for (const std::shared_ptr<CGameMapLocation>& next : at->GetNeighbours())
            if (!next->IsReachable())
                queue.push_back(next);
    }
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
    {
        location->UpdateAppearance();
        // The neighbour lists own their spots, so a two-way road leaves two spots owning each
        // other; clearing breaks that cycle and lets them be freed.
        location->ClearNeighbours();
    }
}

void CGameMap::UpdateActionMarkers()
{
    // Unreachable spots keep the marker state they had.
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        if (location->IsReachable())
            location->UpdateActionAvailable();
}

void CGameMap::OnDifficultyChanged(const std::shared_ptr<IProfile>&, int32_t)
{
    // Here every spot is asked, reachable or not, because the difficulty decides whether an action
    // marker may show at all.
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        location->UpdateActionAvailable();
}

void CGameMap::SetCurrentLocation(std::shared_ptr<CGameMapLocation> location)
{
    // The old spot gives up its flag before the new one takes it, so setting the same location
    // again leaves it flagged.
    if (const std::shared_ptr<CGameMapLocation> previous = m_lastVisited.lock())
    {
        previous->SetCurrentLocationFlag(false);
        previous->UpdateVisibility();
    }
    if (location)
    {
        location->SetCurrentLocationFlag(true);
        location->UpdateVisibility();
        location->RevealNeighbours(m_connectors);
        // Must be stored before UpdateReachability below, which starts its search from this
        // reference.
        m_lastVisited.SetGuid(location->GetGUID());
    }
    else
    {
        // With no current spot UpdateReachability returns at once, so the reachable flags stay
        // unchanged.
        m_lastVisited.Reset();
    }
    UpdateReachability();
}

void CGameMap::EnableMapElement(bool enable, const std::shared_ptr<CHierarchyObject>& element, bool markVisited)
{
    if (!element)
        return;
    if (const auto connector = std::dynamic_pointer_cast<CGameMapConnector>(element))
    {
        // With "Auto Show Connections" off a road is hidden even when enable is true. markVisited
        // has no meaning for a road.
        connector->SetVisible(enable && m_autoShowConnections);
        return;
    }
    // A location alone, or every location of the element's subtree.
    std::vector<std::shared_ptr<CGameMapLocation>> locations;
    if (auto location = std::dynamic_pointer_cast<CGameMapLocation>(element))
        locations.push_back(std::move(location));
    else
        CollectInTree(element, locations);
    for (const std::shared_ptr<CGameMapLocation>& location : locations)
    {
        if (enable)
            location->RevealLocation();
        else
            location->HideLocation();
        // Independent of enable: a spot that is being hidden can be marked visited in the same
        // call.
        if (markVisited)
            location->MarkAsVisited();
    }
}

std::shared_ptr<CGameMapLocation> CGameMap::FirstLocationWithAction()
{
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
    {
        // A spot that leads to the map's own scene is passed over, as travelling there would
        // change nothing. A spot whose scene does not resolve is not excluded by this test.
        const std::shared_ptr<IHierarchy> scene = SceneOfNode(*this, location->GetLocationReference());
        if (scene && scene == own)
            continue;
        // Reads the marker state stored by the spot's last UpdateActionAvailable; no scene is
        // searched here.
        if (location->IsVisited() && location->IsActionAvailable())
            return location;
    }
    return nullptr;
}

bool CGameMap::HasHint()
{
    // The process-wide flag is off while a spot searches its scene for something to do, so the map
    // offers no hint of its own during that search.
    if (!g_mapHintEnabled || !m_useHints)
        return false;
    // A hidden map always has a hint, namely to open it, whether or not any spot has an action.
    if (!m_shown)
        return true;
    return FirstLocationWithAction() != nullptr;
}

void CGameMap::ProvideHint(const std::function<void(const std::shared_ptr<CHierarchyObject>&)>& pointAt)
{
    if (!m_useHints)
        return;
    if (!m_shown)
    {
        // Both the button and the presenter may be empty; the hint then points at nothing.
        if (const std::shared_ptr<CWidget> button = m_showMapButton.lock(); button && pointAt)
            pointAt(button);
        return;
    }
    if (FirstLocationWithAction())
        FireActionsOfProperty("Map Hint Action");
}

// Tests the same conditions as FastForwardStep without acting, so a change to one needs the same
// change in the other.
bool CGameMap::FastForwardWouldAct()
{
    if (!m_useHints)
        return false;
    if (!m_shown)
        return true;
    return m_travelMethod == kTravelTeleport &&
           (m_clickAction == kMapClickSwitch || m_clickAction == kMapClickSwitchTarget) && m_mainSwitcher.lock() &&
           FirstLocationWithAction();
}

void CGameMap::FastForwardStep()
{
    if (!m_useHints)
        return;
    if (!m_shown)
    {
        // Opening the map takes a whole step; the switch follows in a later one, when m_shown is
        // true.
        ShowMap(false);
        return;
    }
    // Only teleport travel with a switching click action is driven automatically.
    if (m_travelMethod != kTravelTeleport ||
        (m_clickAction != kMapClickSwitch && m_clickAction != kMapClickSwitchTarget))
        return;
    // The main switcher is used even when clicks arm the travel switcher, so the step travels at
    // once without waiting for the travel button.
    const std::shared_ptr<CHierarchySwitcher> switcher = m_mainSwitcher.lock();
    if (!switcher)
        return;
    if (const std::shared_ptr<CGameMapLocation> location = FirstLocationWithAction())
        SwitchTo(switcher, location, true);
}

// ---- Lookup

std::shared_ptr<CGameMap> FindGameMap(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (!hierarchy)
        return nullptr;
    const std::shared_ptr<IHierarchyObjectCollection> pointers =
        hierarchy->FindObjectsOfType(CGameMapPointer::GetStaticTypeInfo());
    // A pointer in the scene settles the answer: if it names no map the result is null, and the
    // scene's own maps are not tried.
    if (pointers && pointers->GetCount() > 0)
    {
        const auto pointer = std::dynamic_pointer_cast<CGameMapPointer>(pointers->GetObject(0));
        return pointer ? pointer->GetGameMap() : nullptr;
    }
    const std::shared_ptr<IHierarchyObjectCollection> maps = hierarchy->FindObjectsOfType(CGameMap::GetStaticTypeInfo());
    return maps && maps->GetCount() > 0 ? std::dynamic_pointer_cast<CGameMap>(maps->GetObject(0)) : nullptr;
}

bool CloseShownGameMap(bool deviceBack)
{
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    // Without a project the map is null, and the key is reported as not taken.
    const std::shared_ptr<CGameMap> map = project ? FindGameMap(project->GetActiveSceneHierarchy()) : nullptr;
    return map && map->HandleBackKey(deviceBack);
}

void RegisterGameMapClasses()
{
    CGameMap::GetStaticTypeInfo();
    CGameMapLocation::GetStaticTypeInfo();
    CGameMapConnector::GetStaticTypeInfo();
    CGameMapPointer::GetStaticTypeInfo();
}
} // namespace Tarvo
