#include "game/map/GameMap.h"

#include "core/Kelm.h"
#include "game/map/ProgressControllers.h"
#include "game/services/HUDService.h"
#include "game/services/HintService.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/HierarchySwitcher.h"
#include "project/Profile.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TypeInfo.h"
#include "scene/HierarchyRoot.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

#include <deque>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGameMap, 0)
TARVO_IMPLEMENT_CLASS(CGameMapLocation, 0)
TARVO_IMPLEMENT_CLASS(CGameMapConnector, 0)
TARVO_IMPLEMENT_CLASS(CGameMapPointer, 0)

namespace
{
const char* const kImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";
constexpr int32_t kExpertDifficulty = 3;

// The process-wide map-hint flag; false while a spot searches its scene.
bool g_mapHintEnabled = true;

// Clears the map-hint flag for its life and sets it again on every way out.
class CMapHintProbeScope
{
public:
    CMapHintProbeScope() { g_mapHintEnabled = false; }
    ~CMapHintProbeScope() { g_mapHintEnabled = true; }
    CMapHintProbeScope(const CMapHintProbeScope&) = delete;
    CMapHintProbeScope& operator=(const CMapHintProbeScope&) = delete;
};

std::shared_ptr<CDropDownList> NewIntList()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->CreateDropDownList(kTypeIdInt32) : CDropDownList::CreateShared(kTypeIdInt32);
}

std::shared_ptr<CDropDownList> ListClickActions()
{
    std::shared_ptr<CDropDownList> list = NewIntList();
    if (list)
    {
        const char* const names[] = {"Nothing", "Event", "Switch", "Switch Target"};
        for (int value = 0; value < 4; ++value)
            list->AddItem(value, names[value]);
    }
    return list;
}

std::shared_ptr<CDropDownList> ListTravelMethods()
{
    std::shared_ptr<CDropDownList> list = NewIntList();
    if (list)
    {
        const char* const names[] = {"Nothing", "Fast Travel", "Teleport"};
        for (int value = 0; value < 3; ++value)
            list->AddItem(value, names[value]);
    }
    return list;
}

// Every object of the class in the subtree, the object first, pre-order.
template <class T> void CollectInTree(const std::shared_ptr<CHierarchyObject>& at, std::vector<std::shared_ptr<T>>& out)
{
    if (!at)
        return;
    if (auto match = std::dynamic_pointer_cast<T>(at))
        out.push_back(std::move(match));
    for (const std::shared_ptr<CHierarchyObject>& child : at->GetChildren())
        CollectInTree(child, out);
}

bool IsEditorScene(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// The loaded scene of a project node, asked of the project the object's scene
// belongs to.
std::shared_ptr<IHierarchy> SceneOfNode(const CHierarchyObject& object,
                                        const std::shared_ptr<CProject_Location>& node)
{
    if (!node)
        return nullptr;
    const std::shared_ptr<IHierarchyProject> project = object.GetProject();
    return project ? project->GetNodeHierarchy(node) : nullptr;
}

void MarkerSize(const std::string& texture, vec2& size)
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    const std::shared_ptr<IGfxImage> image = renderer && !texture.empty() ? renderer->FindImage(texture) : nullptr;
    size = image ? vec2(float(image->GetWidth()), float(image->GetHeight())) : vec2(20.0f, 20.0f);
}

int32_t CurrentDifficulty(bool& known)
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    known = profile != nullptr;
    return profile ? profile->GetDifficulty() : 0;
}
} // namespace

// ---- CGameMapPMWraper

CGameMapPMWraper::~CGameMapPMWraper() = default;

void CGameMapPMWraper::OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty)
{
    if (const std::shared_ptr<CGameMap> owner = map.lock())
        owner->OnDifficultyChanged(profile, difficulty);
}

// ---- CGameMapLocation

bool CGameMapLocation::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGameMapLocation;
    for (auto [name, member] : {std::pair{"Normal Texture", &C::m_normalTexture},
                                std::pair{"Over Texture", &C::m_overTexture},
                                std::pair{"Grey Texture", &C::m_greyTexture},
                                std::pair{"Locked Texture", &C::m_lockedTexture}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kImageFilter);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Context String", &C::m_contextString)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Action Available Offset", &C::m_actionAvailableOffset));
    type->AddField(CreateClassField("", "You Are Here Offset", &C::m_youAreHereOffset));
    type->AddField(CreateClassField("", "Location Reference", &C::m_locationReference));
    type->AddField(CreateClassField("", "Additive Over", &C::m_additiveOver));
    type->AddField(CreateClassField("", "Has Background", &C::m_hasBackground));
    type->AddField(CreateClassVectorField("", "Linked Widgets", &C::m_linkedWidgets));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Saved Scale", &C::m_savedScale)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Location Root", &C::m_locationRoot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Reachable", &C::m_reachable)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Visited", &C::m_visited)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Revealed", &C::m_revealed)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "First Load", &C::m_firstLoad)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("OnEnterLocation", &C::OnEnterLocation, 0));
    type->AddFunction(CreateFunctionDef("OnLeaveLocation", &C::OnLeaveLocation, 0));
    for (const char* event : {"OnLocationClicked", "OnLocationClickedEx", "OnLocationZoomed", "OnLocationUnzoomed"})
        SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, event)), kFieldDropDown),
                             &ListActionClasses);
    return true;
}

CGameMapLocation::CGameMapLocation() = default;
CGameMapLocation::~CGameMapLocation() = default;

std::shared_ptr<CHierarchyRoot> CGameMapLocation::GetLocationRoot()
{
    return m_locationRoot.lock();
}

std::shared_ptr<CProject_Location> CGameMapLocation::GetLocationReference()
{
    return m_locationReference.lock();
}

void CGameMapLocation::OnLoad()
{
    CPanel::OnLoad();
    m_map.reset();
    for (std::shared_ptr<IHierarchyObject> at = GetParent(); at; at = at->GetParent())
        if (auto map = std::dynamic_pointer_cast<CGameMap>(at))
        {
            m_map = map;
            break;
        }
    if (m_map.expired())
        return;
    if (m_firstLoad && !IsEditorScene(*this))
    {
        m_savedScale = GetScale();
        if (m_normalTexture.empty())
            m_normalTexture = GetTextureName();
        m_firstLoad = false;
        for (std::string* texture : {&m_greyTexture, &m_overTexture, &m_lockedTexture})
            if (texture->empty())
                *texture = GetTextureName();
        SetVisible(false);
        UpdateAppearance();
    }
    CollectSwitchers();
}

void CGameMapLocation::EnterLocation()
{
    CPanel::EnterLocation();
    const std::shared_ptr<CProject_Location> node = GetLocationReference();
    const std::shared_ptr<IHierarchy> scene = SceneOfNode(*this, node);
    if (!scene)
    {
        TARVO_LOG_ERROR(0, "Can't aquire hierarchy pointer");
        return;
    }
    const auto root = std::dynamic_pointer_cast<CHierarchyRoot>(scene->GetRoot());
    if (root)
        m_locationRoot.SetGuid(root->GetGUID());
    else
        m_locationRoot.Reset();
    if (!root)
    {
        TARVO_LOG_ERROR(0, "Can't aquire hierarchy root");
        return;
    }
    const auto self = std::static_pointer_cast<IHierarchyObject>(GetSelf());
    const bool enter = root->ConnectUniqueTriggerTo("OnEnterLocation", self, "OnEnterLocation");
    const bool leave = root->ConnectUniqueTriggerTo("OnLeaveLocation", self, "OnLeaveLocation");
    TARVO_LOG_INFO(0, "Attempt to connect to location %s: %s, %s !", node ? node->GetName().c_str() : "<NULL>",
                   enter ? "succedeed" : "failed", leave ? "succedeed" : "failed");
    CollectSwitchers();
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    if (own && own->GetRoot() == std::static_pointer_cast<IHierarchyObject>(root))
        OnEnterLocation();
    UpdateActionAvailable();
}

void CGameMapLocation::OnEnterLocation()
{
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    TARVO_LOG_WARNING(0, "Ha !, current location is %s", own ? own->GetName().c_str() : "");
    MarkAsVisited();
    for (reference_ptr<CWidget>& linked : m_linkedWidgets)
        if (const std::shared_ptr<CWidget> widget = linked.lock())
            widget->SetVisible(true);
    if (const std::shared_ptr<CGameMap> map = GetMap())
        map->SetCurrentLocation(std::static_pointer_cast<CGameMapLocation>(GetSelf()));
}

void CGameMapLocation::OnLeaveLocation()
{
    if (const std::shared_ptr<CGameMap> map = GetMap())
        map->OnLocationLeft(std::static_pointer_cast<CGameMapLocation>(GetSelf()));
}

void CGameMapLocation::CollectSwitchers()
{
    m_switchers.clear();
    const std::shared_ptr<CHierarchyRoot> root = GetLocationRoot();
    if (!root)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        root->FindObjectsOfType(CHierarchySwitcher::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(found->GetObject(i)))
            m_switchers.push_back(switcher);
}

std::shared_ptr<CHierarchySwitcher> CGameMapLocation::FindSwitcherTo(const std::shared_ptr<CGameMapLocation>& other)
{
    const std::shared_ptr<CProject_Location> target = other ? other->GetLocationReference() : nullptr;
    if (!target)
        return nullptr;
    for (const std::weak_ptr<CHierarchySwitcher>& entry : m_switchers)
    {
        const std::shared_ptr<CHierarchySwitcher> switcher = entry.lock();
        if (switcher && switcher->IsActive() &&
            switcher->GetTarget() == std::static_pointer_cast<CHierarchyObject>(target))
            return switcher;
    }
    return nullptr;
}

void CGameMapLocation::AddNeighbour(const std::shared_ptr<CGameMapLocation>& other)
{
    if (other && FindSwitcherTo(other))
        m_neighbours.push_back(other);
}

void CGameMapLocation::RevealNeighbours(const std::vector<std::shared_ptr<CGameMapConnector>>& connectors)
{
    m_neighbours.clear();
    const auto self = std::static_pointer_cast<CGameMapLocation>(GetSelf());
    const auto reveal = [this](CGameMapConnector& connector, const std::shared_ptr<CGameMapLocation>& far)
    {
        if (!far || far->IsLocked() || !FindSwitcherTo(far))
            return;
        connector.SetVisible(true);
        far->RevealLocation();
        far->SetReachable(true);
    };
    for (const std::shared_ptr<CGameMapConnector>& connector : connectors)
    {
        if (!connector || connector->IsLocked())
            continue;
        if (connector->GetStartLocation() == self)
            reveal(*connector, connector->GetEndLocation());
        if (!connector->IsOneWay() && connector->GetEndLocation() == self)
            reveal(*connector, connector->GetStartLocation());
    }
}

void CGameMapLocation::UpdateActionAvailable()
{
    const std::shared_ptr<CHierarchyRoot> root = GetLocationRoot();
    if (!root)
        return;
    const CMapHintProbeScope probe;
    m_hasHint = GetHintService().HasHintIn(root->GetHierarchy());
    bool known = false;
    const int32_t difficulty = CurrentDifficulty(known);
    m_actionAvailable = m_hasHint && !(known && difficulty == kExpertDifficulty);
}

std::string CGameMapLocation::LocationSceneName()
{
    const std::shared_ptr<CHierarchyRoot> root = GetLocationRoot();
    const std::shared_ptr<IHierarchy> scene = root ? root->GetHierarchy() : nullptr;
    return scene ? scene->GetName() : std::string("<unknown>");
}

void CGameMapLocation::RevealLocation()
{
    m_revealed = true;
    SetVisible(true);
    TARVO_LOG_WARNING(0, "Location %s is now reachable", LocationSceneName().c_str());
    UpdateAppearance();
}

void CGameMapLocation::HideLocation()
{
    m_reachable = false;
    m_revealed = false;
    SetVisible(false);
    TARVO_LOG_WARNING(0, "Location %s is now unreachable", LocationSceneName().c_str());
    UpdateAppearance();
}

void CGameMapLocation::MarkAsVisited()
{
    m_revealed = true;
    m_visited = true;
    m_reachable = true;
    SetVisible(true);
    UpdateAppearance();
}

void CGameMapLocation::UpdateAppearance()
{
    SetVisible(m_revealed);
    const bool open = m_reachable && !m_locked;
    const std::string& texture =
        open ? (m_visited ? m_normalTexture : m_greyTexture) : m_lockedTexture;
    SetTextureName(texture);
}

void CGameMapLocation::Destroy()
{
    m_neighbours.clear();
    m_switchers.clear();
    CPanel::Destroy();
}

void CGameMapLocation::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    const std::shared_ptr<CGameMap> map = GetMap();
    if (!map)
        return;
    if (kind == ClickTouch && map->GetMapClickActionType() != kMapClickSwitchTarget)
    {
        if (m_unzoomed)
        {
            Zoom();
            m_unzoomed = false;
            return;
        }
        Unzoom();
        m_unzoomed = true;
    }
    if (m_reachable && m_visited)
    {
        map->LocationClicked(std::static_pointer_cast<CGameMapLocation>(GetSelf()));
        m_unzoomed = true;
    }
}

namespace
{
constexpr int32_t kMapCursorLayer = 6;

std::shared_ptr<ICursor> Cursor()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetCursor() : nullptr;
}
} // namespace

void CGameMapLocation::Zoom()
{
    if (const std::shared_ptr<CGameMap> map = GetMap(); map && m_reachable)
    {
        m_zoomSpeed = map->GetMouseOverSpeed();
        if (const std::shared_ptr<ICursor> cursor = Cursor())
            cursor->SetLayerCursorById(kMapCursorLayer, map->GetMapCursorType());
    }
    GetHUDService().ShowCursorContextText(m_contextString, color(1.0f, 1.0f, 1.0f, 1.0f), std::string());
    FireActionsOfProperty("OnLocationZoomed");
}

void CGameMapLocation::Unzoom()
{
    if (const std::shared_ptr<CGameMap> map = GetMap(); map && m_reachable)
    {
        m_zoomSpeed = -map->GetMouseOverSpeed();
        if (const std::shared_ptr<ICursor> cursor = Cursor())
            cursor->SetLayerCursor(kMapCursorLayer, std::string());
    }
    GetHUDService().HideCursorContextText();
    FireActionsOfProperty("OnLocationUnzoomed");
}

void CGameMapLocation::Update(float timeStep)
{
    CPanel::Update(timeStep);
    const std::shared_ptr<CGameMap> map = GetMap();
    if (!map || m_zoomSpeed == 0.0f)
        return;
    m_zoomProgress += timeStep * m_zoomSpeed;
    if (m_zoomSpeed > 0.0f && m_zoomProgress >= 1.0f)
    {
        m_zoomProgress = 1.0f;
        m_zoomSpeed = 0.0f;
    }
    else if (m_zoomSpeed < 0.0f && m_zoomProgress <= 0.0f)
    {
        m_zoomProgress = 0.0f;
        m_zoomSpeed = 0.0f;
    }
    if (const std::shared_ptr<IGfxImage2D>& image = GetImage())
        image->SetTransform(GetZoomTransform());
}

matrix4 CGameMapLocation::GetZoomTransform() const
{
    matrix4 about;
    const std::shared_ptr<CGameMap> map = GetMap();
    if (!map)
        return about;
    const vec2& end = map->GetMouseOverEndScale();
    const float fx = 1.0f + (end.x - 1.0f) * m_zoomProgress;
    const float fy = 1.0f + (end.y - 1.0f) * m_zoomProgress;
    // A scaling about the spot's centre (points are row vectors).
    about.SetScale(vec3(fx, fy, 1.0f));
    about.m[3][0] = GetWidth() / 2.0f * (1.0f - fx);
    about.m[3][1] = GetHeight() / 2.0f * (1.0f - fy);
    return about;
}

void CGameMapLocation::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    if (m_visited && m_revealed)
        Zoom();
}

void CGameMapLocation::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    if (m_visited && m_revealed)
        Unzoom();
}

// ---- CGameMapConnector

bool CGameMapConnector::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGameMapConnector;
    type->AddField(CreateClassField("", "Start Location", &C::m_start));
    type->AddField(CreateClassField("", "End Location", &C::m_end));
    type->AddField(CreateClassField("", "One Way Connection", &C::m_oneWay));
    ApplyFieldFlags(type->AddField(CreateClassField("", "First Load", &C::m_firstLoad)), kFieldReadOnly);
    return true;
}

CGameMapConnector::CGameMapConnector() = default;
CGameMapConnector::~CGameMapConnector() = default;

bool CGameMapConnector::CanTravelForward()
{
    if (m_locked)
        return false;
    const std::shared_ptr<CGameMapLocation> start = GetStartLocation();
    const std::shared_ptr<CGameMapLocation> end = GetEndLocation();
    return start && start->IsAvailable() && end && end->IsAvailable();
}

bool CGameMapConnector::CanTravelBackward()
{
    return !m_oneWay && CanTravelForward();
}

void CGameMapConnector::OnLoad()
{
    CPanel::OnLoad();
    if (IsEditorScene(*this))
        return;
    if (m_firstLoad)
    {
        SetVisible(false);
        m_firstLoad = false;
    }
}

void CGameMapConnector::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    if (!IsEditorScene(*this))
        return;
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    const std::shared_ptr<CGameMapLocation> start = GetStartLocation();
    const std::shared_ptr<CGameMapLocation> end = GetEndLocation();
    if (renderer && start && end)
        renderer->AddDebugLine(start->GetGlobalPosition(), end->GetGlobalPosition(), color(1.0f, 0.0f, 0.0f, 1.0f));
}

// ---- CGameMapPointer

bool CGameMapPointer::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Game Map", &CGameMapPointer::m_gameMap));
    return true;
}

CGameMapPointer::CGameMapPointer() = default;
CGameMapPointer::~CGameMapPointer() = default;

// ---- CGameMap

bool CGameMap::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGameMap;
    for (auto [name, member] : {std::pair{"Action Available Texture", &C::m_actionAvailableTexture},
                                std::pair{"You Are Here Texture", &C::m_youAreHereTexture}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kImageFilter);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Map Cursor Type", &C::m_mapCursorType)), kFieldEnumerated);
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
    ApplyFieldFlags(type->AddField(CreateClassField("", "Action Available Size", &C::m_actionAvailableSize)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "You Are Here Size", &C::m_youAreHereSize)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Last Visited", &C::m_lastVisited)), kFieldReadOnly);
    for (const char* event : {"Map Hint Action", "Show End Action", "Hide End Action"})
        SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, event)), kFieldDropDown),
                             &ListActionClasses);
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
    return m_mouseOverFadeTime == 0.0f ? 100000.0f : 1.0f / m_mouseOverFadeTime;
}

void CGameMap::OnLoad()
{
    CHierarchyObject::OnLoad();
    if (IsEditorScene(*this))
    {
        MarkerSize(m_youAreHereTexture, m_youAreHereSize);
        MarkerSize(m_actionAvailableTexture, m_actionAvailableSize);
        if (!m_progressTarget.lock())
            m_progressTarget.SetGuid(GetGUID());
        return;
    }
    m_locations.clear();
    m_connectors.clear();
    const auto self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    CollectInTree(self, m_locations);
    CollectInTree(self, m_connectors);
}

void CGameMap::EnterLocation()
{
    CHierarchyObject::EnterLocation();
    if (m_firstEnter)
    {
        for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
            location->CollectSwitchers();
        m_firstEnter = false;
    }
    if (!m_monitor)
        m_monitor = std::make_shared<CGameMapPMWraper>();
    m_monitor->map = std::static_pointer_cast<CGameMap>(GetSelf());
    m_progress = 0.0f;
    m_speed = 0.0f;
    m_shown = false;
    if (m_hideOnEnter)
        if (const std::shared_ptr<CProgressControler> controller = m_progressController.lock())
            controller->ApplyProgress(0.0f, m_progressTarget.lock());
    if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
        profiles->AddProfileMonitor(m_monitor);
    if (const std::shared_ptr<CGameMapLocation> current = m_lastVisited.lock())
    {
        current->SetCurrentLocationFlag(true);
        current->UpdateVisibility();
    }
}

void CGameMap::LeaveLocation()
{
    CHierarchyObject::LeaveLocation();
    if (!m_monitor)
        return;
    if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
        profiles->RemoveProfileMonitor(m_monitor);
    m_monitor->map.reset();
}

void CGameMap::Destroy()
{
    if (m_monitor)
    {
        if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
            profiles->RemoveProfileMonitor(m_monitor);
        m_monitor->map.reset();
    }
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
    if (m_speed == 0.0f)
        return;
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
    ApplyProgress(m_progress);
}

void CGameMap::ShowMap(bool immediate)
{
    if (m_shown)
        return;
    const std::shared_ptr<CProgressControler> controller = m_progressController.lock();
    const float duration = controller ? controller->GetDuration() : 0.0f;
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
        m_speed = 1.0f / duration;
    }
    m_shown = true;
    RefreshMap();
}

void CGameMap::HideMap(bool immediate)
{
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
        m_speed = -1.0f / duration;
    }
    m_shown = false;
}

bool CGameMap::HandleBackKey(bool /*deviceBack*/)
{
    if (!m_shown)
        return false;
    HideMap(false);
    return true;
}

void CGameMap::SwitchTo(const std::shared_ptr<CHierarchySwitcher>& switcher,
                        const std::shared_ptr<CGameMapLocation>& location, bool start)
{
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
    location->FireActionsOfProperty("OnLocationClickedEx");
    switch (m_clickAction)
    {
    case kMapClickEvent:
        location->FireActionsOfProperty("OnLocationClicked");
        break;
    case kMapClickSwitch:
        if (m_travelMethod != kTravelNothing)
            SwitchTo(m_mainSwitcher.lock(), location, true);
        break;
    case kMapClickSwitchTarget:
        if (m_travelMethod != kTravelNothing)
            if (const std::shared_ptr<CHierarchySwitcher> switcher = m_travelSwitcher.lock())
            {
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
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        if (location->IsVisited())
            location->RevealNeighbours(m_connectors);
    UpdateReachability();
    UpdateActionMarkers();
}

void CGameMap::UpdateReachability()
{
    const std::shared_ptr<CGameMapLocation> current = m_lastVisited.lock();
    if (!current)
        return;
    if (m_travelMethod == kTravelTeleport)
    {
        for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        {
            location->SetReachable(location->IsReachable() && !location->IsLocked());
            location->UpdateAppearance();
        }
        return;
    }
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
    {
        location->SetReachable(false);
        location->ClearNeighbours();
    }
    for (const std::shared_ptr<CGameMapConnector>& connector : m_connectors)
    {
        const std::shared_ptr<CGameMapLocation> start = connector->GetStartLocation();
        const std::shared_ptr<CGameMapLocation> end = connector->GetEndLocation();
        if (connector->CanTravelForward())
            start->AddNeighbour(end);
        if (connector->CanTravelBackward())
            end->AddNeighbour(start);
    }
    std::deque<std::weak_ptr<CGameMapLocation>> queue{current};
    while (!queue.empty())
    {
        const std::shared_ptr<CGameMapLocation> at = queue.front().lock();
        queue.pop_front();
        if (!at)
            continue;
        at->SetReachable(true);
        for (const std::shared_ptr<CGameMapLocation>& next : at->GetNeighbours())
            if (!next->IsReachable())
                queue.push_back(next);
    }
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
    {
        location->UpdateAppearance();
        location->ClearNeighbours();
    }
}

void CGameMap::UpdateActionMarkers()
{
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        if (location->IsReachable())
            location->UpdateActionAvailable();
}

void CGameMap::OnDifficultyChanged(const std::shared_ptr<IProfile>&, int32_t)
{
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        location->UpdateActionAvailable();
}

void CGameMap::SetCurrentLocation(std::shared_ptr<CGameMapLocation> location)
{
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
        m_lastVisited.SetGuid(location->GetGUID());
    }
    else
    {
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
        connector->SetVisible(enable && m_autoShowConnections);
        return;
    }
    std::vector<std::shared_ptr<CGameMapLocation>> locations;
    CollectInTree(element, locations);
    for (const std::shared_ptr<CGameMapLocation>& location : locations)
    {
        if (enable)
            location->RevealLocation();
        else
            location->HideLocation();
        if (markVisited)
            location->MarkAsVisited();
    }
}

std::shared_ptr<CGameMapLocation> CGameMap::FirstLocationWithAction()
{
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
    {
        const std::shared_ptr<IHierarchy> scene = SceneOfNode(*this, location->GetLocationReference());
        if (scene && scene == own)
            continue;
        if (location->IsVisited() && location->IsActionAvailable())
            return location;
    }
    return nullptr;
}

bool CGameMap::HasHint()
{
    if (!g_mapHintEnabled || !m_useHints)
        return false;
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
        if (const std::shared_ptr<CWidget> button = m_showMapButton.lock(); button && pointAt)
            pointAt(button);
        return;
    }
    if (FirstLocationWithAction())
        FireActionsOfProperty("Map Hint Action");
}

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
        ShowMap(false);
        return;
    }
    if (m_travelMethod != kTravelTeleport ||
        (m_clickAction != kMapClickSwitch && m_clickAction != kMapClickSwitchTarget))
        return;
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
