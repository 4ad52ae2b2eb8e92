// The map's spots (CGameMapLocation), roads (CGameMapConnector) and the
// pointer a location scene names its map by (CGameMapPointer).
#include "game/map/GameMap.h"

#include "game/map/GameMapSupport.h"

namespace Tarvo
{
using namespace MapSupport;

// Drives the clickable spots of a map, the roads drawn between them and a small object that refers
// to a map. A spot finds its CGameMap among its parents in OnLoad, then in EnterLocation resolves
// the scene it stands for and hooks that scene's enter and leave triggers to itself. Entering that
// scene marks the spot visited and tells the map, and RevealNeighbours opens the spots that a road
// and an active switcher both lead to. The revealed, reachable, visited and locked flags together
// choose visibility and texture in UpdateAppearance. Hovering or touching only sets a zoom speed;
// Update turns it into movement frame by frame.
TARVO_IMPLEMENT_CLASS(CGameMapLocation, 0)
TARVO_IMPLEMENT_CLASS(CGameMapConnector, 0)
TARVO_IMPLEMENT_CLASS(CGameMapPointer, 0)

// ---- CGameMapLocation

bool CGameMapLocation::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGameMapLocation;
    for (auto [name, member] : {std::pair{"Normal Texture", &C::m_normalTexture},
                                std::pair{"Over Texture", &C::m_overTexture},
                                std::pair{"Grey Texture", &C::m_greyTexture},
                                std::pair{"Locked Texture", &C::m_lockedTexture}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           kImageFileFilter);
    // Zoom passes this text to the HUD as the cursor context text while the spot is zoomed.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Context String", &C::m_contextString)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Action Available Offset", &C::m_actionAvailableOffset));
    type->AddField(CreateClassField("", "You Are Here Offset", &C::m_youAreHereOffset));
    type->AddField(CreateClassField("", "Location Reference", &C::m_locationReference));
    type->AddField(CreateClassField("", "Additive Over", &C::m_additiveOver));
    type->AddField(CreateClassField("", "Has Background", &C::m_hasBackground));
    type->AddField(CreateClassVectorField("", "Linked Widgets", &C::m_linkedWidgets));
    // The read-only fields from here on hold state that the code below sets itself: the scale kept
    // at first load, the resolved scene root and the progress flags.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Saved Scale", &C::m_savedScale)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Location Root", &C::m_locationRoot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Reachable", &C::m_reachable)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Visited", &C::m_visited)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Revealed", &C::m_revealed)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "First Load", &C::m_firstLoad)), kFieldReadOnly);
    // EnterLocation connects the scene's triggers to these two functions by name, so a name
    // changed here must be changed in its ConnectUniqueTriggerTo calls too.
    type->AddFunction(CreateFunctionDef("OnEnterLocation", &C::OnEnterLocation, 0));
    type->AddFunction(CreateFunctionDef("OnLeaveLocation", &C::OnLeaveLocation, 0));
    // Zoom and Unzoom fire two of these events by the same strings, so the spelling must match on
    // both sides.
    for (const char* event : {"OnLocationClicked", "OnLocationClickedEx", "OnLocationZoomed", "OnLocationUnzoomed"})
        AddActionGroupField(type, kEventsPrefix, event);
    return true;
}

CGameMapLocation::CGameMapLocation() = default;
CGameMapLocation::~CGameMapLocation() = default;

std::shared_ptr<CHierarchyRoot> CGameMapLocation::GetLocationRoot()
{
    // Null as long as the reference does not resolve, so callers test the result before they use
    // the scene.
    return m_locationRoot.lock();
}

std::shared_ptr<CProject_Location> CGameMapLocation::GetLocationReference()
{
    return m_locationReference.lock();
}

void CGameMapLocation::OnLoad()
{
    CPanel::OnLoad();
    // The nearest CGameMap up the parent chain wins. The old link is dropped first, so a spot
    // moved out of a map does not keep it, and without a map the rest of the load, first-load
    // setup included, is skipped.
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
        // This must run before UpdateAppearance, which replaces the current texture with one
        // chosen by state. Empty texture fields take the texture the panel was set up with, and
        // clearing m_firstLoad keeps a later load from taking a state texture as that default.
        m_savedScale = GetScale();
        if (m_normalTexture.empty())
            m_normalTexture = GetTextureName();
        m_firstLoad = false;
        for (std::string* texture : {&m_greyTexture, &m_overTexture, &m_lockedTexture})
            if (texture->empty())
                *texture = GetTextureName();
        // UpdateAppearance sets the visibility again from m_revealed, so a spot whose flag is
        // already true ends up shown despite this call.
        SetVisible(false);
        UpdateAppearance();
    }
    const std::shared_ptr<CGameMap> map = GetMap();
    const bool shown = IsVisible();
    // The place lambda captures texture and size by reference, so each marker's values must be
    // fetched from the map just before its place call; swapping the calls would give one marker
    // the other's picture.
    std::string texture;
    vec2 size;
    const auto place = [&](const std::shared_ptr<IGfxImage2D>& marker, const vec2& at, bool flag)
    {
        if (!marker)
            return;
        marker->SetTextureName(texture);
        marker->SetSize(size.x, size.y);
        matrix4 translation;
        translation.SetTranslation(vec3(at.x, at.y, 0.0f));
        marker->SetTransform(translation);
        marker->SetVisible(flag && shown);
    };
    // The map's common offset and the spot's own are added: a map offset of (0, -40) and a spot
    // offset of (10, 5) give (10, -35). The sum is kept because UpdateHelpers places the marker
    // again from it.
    m_youAreHerePosition = m_youAreHereOffset + map->GetYouAreHereOffset();
    map->GetYouAreHereMarker(texture, size);
    place(m_youAreHereImage, m_youAreHerePosition, m_youAreHere);
    m_actionPosition = map->GetActionAvailableOffset() + m_actionAvailableOffset;
    map->GetActionAvailableMarker(texture, size);
    place(m_actionImage, m_actionPosition, m_actionAvailable);
    if (m_hoverImage)
    {
        // The hover picture covers the whole spot and starts with zero alpha. It stays visible as
        // an object, and the zoom progress fades it in and out through its alpha.
        m_hoverImage->SetTextureName(m_overTexture);
        m_hoverImage->SetSize(GetWidth(), GetHeight());
        m_hoverImage->SetColor(color(1.0f, 1.0f, 1.0f, 0.0f));
        m_hoverImage->SetVisible(shown);
        m_hoverImage->SetBlendMode(m_additiveOver ? AlphaBlend::Additive : AlphaBlend::Transparent);
    }
    // The plain translations above would leave the markers off their centres
    // and scaled with the spot until its transform is next recomputed.
    UpdateHelpers();
    CollectSwitchers();
}

void CGameMapLocation::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    // Only a newly made spot gets the centred pivot; one being loaded is left with its own.
    if (!loading)
        SetCenterPivot(true);
    // The images start hidden with a placeholder size, and OnLoad gives them their real texture
    // and size. AddImage2D may return null, which is why the other methods test each image before
    // using it.
    for (std::shared_ptr<IGfxImage2D>* image : {&m_youAreHereImage, &m_actionImage, &m_hoverImage})
    {
        *image = AddImage2D();
        if (!*image)
            continue;
        (*image)->SetTextureName(std::string());
        (*image)->SetBlendMode(AlphaBlend::Transparent);
        (*image)->SetColor(color(1.0f, 1.0f, 1.0f, 1.0f));
        (*image)->SetSize(100.0f, 100.0f);
        (*image)->SetVisible(false);
    }
}

void CGameMapLocation::UpdateMarkerVisibility()
{
    // A marker needs both its own flag and a visible spot. The action marker also needs a visited
    // spot, so a hint in a scene the player has not entered is not given away here.
    const bool shown = IsVisible();
    if (m_youAreHereImage)
        m_youAreHereImage->SetVisible(m_youAreHere && shown);
    if (m_actionImage)
        m_actionImage->SetVisible(m_actionAvailable && shown && m_visited);
}

void CGameMapLocation::UpdateVisibility()
{
    CPanel::UpdateVisibility();
    UpdateMarkerVisibility();
    if (m_hoverImage)
        m_hoverImage->SetVisible(IsVisible());
}

void CGameMapLocation::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    if (!renderer)
        return;
    // The order of the NextId calls sets the stacking: the spot's own picture if it has a
    // background, then hover, you-are-here and action. The base call comes first, so these ids
    // replace the order it gave.
    if (m_hasBackground)
        if (const std::shared_ptr<IGfxImage2D>& own = GetImage())
            own->SetDrawOrder(uint32_t(renderer->NextId()));
    for (const std::shared_ptr<IGfxImage2D>* image : {&m_hoverImage, &m_youAreHereImage, &m_actionImage})
        if (*image)
            (*image)->SetDrawOrder(uint32_t(renderer->NextId()));
}

void CGameMapLocation::UpdateHelpers()
{
    CPanel::UpdateHelpers();
    const vec2& scale = GetScale();
    const vec2& pivot = GetPivot();
    const auto place = [&](const std::shared_ptr<IGfxImage2D>& marker, const vec2& at)
    {
        if (!marker)
            return;
        // Centred on its place, then the spot's scale undone, then moved by
        // the pivot (points are row vectors: the left factor applies first).
        // A zero scale undoes to zero: its inverse would fill the transform
        // with infinities.
        matrix4 centre;
        // In numbers: a place of x = 100, a marker 40 wide, a scale of 0.5 and a pivot of 200. The
        // marker's centre goes from 20 to 100, then 200, then 400, and its width becomes 80.
        // Scaling by 0.5 about the pivot brings that back to a centre of 300, which is pivot plus
        // place, and a width of 40.
        centre.SetTranslation(vec3(at.x - marker->GetWidth() / 2.0f, at.y - marker->GetHeight() / 2.0f, 0.0f));
        matrix4 unscale;
        unscale.SetScale(vec3(scale.x != 0.0f ? 1.0f / scale.x : 0.0f, scale.y != 0.0f ? 1.0f / scale.y : 0.0f, 1.0f));
        matrix4 toPivot;
        toPivot.SetTranslation(vec3(pivot.x, pivot.y, 0.0f));
        marker->SetTransform(centre * unscale * toPivot);
    };
    place(m_youAreHereImage, m_youAreHerePosition);
    place(m_actionImage, m_actionPosition);
}

void CGameMapLocation::ApplyColorToGfx()
{
    CPanel::ApplyColorToGfx();
    if (!m_hoverImage)
        return;
    // The hover picture follows the spot's tint but fades with the zoom: a spot alpha of 0.8 at
    // half progress gives 0.4.
    color tint = GetColor();
    tint.a *= m_zoomProgress;
    m_hoverImage->SetColor(tint);
}

void CGameMapLocation::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                                            const SGestureInfo& gesture)
{
    // A first touch on some other widget ends the zoom here. The m_unzoomed test keeps further
    // touches elsewhere from firing the unzoom event again.
    if (gesture.kind != EGestureType::FirstTouch || widget.get() == this || m_unzoomed)
        return;
    Unzoom();
    m_unzoomed = true;
}

void CGameMapLocation::GetExpectedGestures(std::set<int>& kinds)
{
    CPanel::GetExpectedGestures(kinds);
    // This is the one gesture GlobalInputOnGesture acts on, so it has to be among the expected
    // kinds.
    kinds.insert(EGestureType::FirstTouch);
}

void CGameMapLocation::EnterLocation()
{
    CPanel::EnterLocation();
    // A map in a scene whose top is hidden only refreshes its marker.
    if (!IsRootVisible())
    {
        UpdateActionAvailable();
        return;
    }
    const std::shared_ptr<CProject_Location> node = GetLocationReference();
    const std::shared_ptr<IHierarchy> scene = SceneOfNode(*this, node);
    if (!scene)
    {
        TARVO_LOG_ERROR(0, "Can't aquire hierarchy pointer");
        return;
    }
    const auto root = std::dynamic_pointer_cast<CHierarchyRoot>(scene->GetRoot());
    // The root is stored by its GUID, and GetLocationRoot resolves it later for the switchers, the
    // hint query and the log name. Without a root the reference is cleared so that no earlier
    // scene remains in it.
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
    // The list depends on the root stored above. It is rebuilt before OnEnterLocation reports to
    // the map, so FindSwitcherTo already works on this scene by then.
    CollectSwitchers();
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    // The spot can sit in the very scene it stands for. The handler is then called directly
    // instead of waiting for the enter trigger.
    if (own && own->GetRoot() == std::static_pointer_cast<IHierarchyObject>(root))
        OnEnterLocation();
    UpdateActionAvailable();
}

void CGameMapLocation::OnEnterLocation()
{
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    TARVO_LOG_WARNING(0, "Ha !, current location is %s", own ? own->GetName().c_str() : "");
    // The visited flag has to be set before UpdateMarkerVisibility below, since the action marker
    // is shown only for a visited spot.
    MarkAsVisited();
    // Linked widgets that no longer resolve are skipped. Leaving the location does not hide the
    // others again.
    for (reference_ptr<CWidget>& linked : m_linkedWidgets)
        if (const std::shared_ptr<CWidget> widget = linked.lock())
            widget->SetVisible(true);
    if (const std::shared_ptr<CGameMap> map = GetMap())
        map->SetCurrentLocation(std::static_pointer_cast<CGameMapLocation>(GetSelf()));
    UpdateMarkerVisibility();
}

void CGameMapLocation::OnLeaveLocation()
{
    UpdateMarkerVisibility();
    if (const std::shared_ptr<CGameMap> map = GetMap())
        map->OnLocationLeft(std::static_pointer_cast<CGameMapLocation>(GetSelf()));
}

void CGameMapLocation::CollectSwitchers()
{
    // Clearing comes first, so a spot without a root ends with an empty list and FindSwitcherTo
    // then finds no way out of it. Entries are held weakly and may expire while they are in the
    // list.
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
        // A switcher counts only while it is alive, active and aimed at the other spot's project
        // node. The first match is returned, and a closed passage therefore yields null just as a
        // missing one does.
        const std::shared_ptr<CHierarchySwitcher> switcher = entry.lock();
        if (switcher && switcher->IsActive() &&
            switcher->GetTarget() == std::static_pointer_cast<CHierarchyObject>(target))
            return switcher;
    }
    return nullptr;
}

void CGameMapLocation::AddNeighbour(const std::shared_ptr<CGameMapLocation>& other)
{
    // The other spot is added only if this spot's scene has an active switcher to it. Repeats are
    // not filtered out, and RevealNeighbours empties the list.
    if (other && FindSwitcherTo(other))
        m_neighbours.push_back(other);
}

void CGameMapLocation::RevealNeighbours(const std::vector<std::shared_ptr<CGameMapConnector>>& connectors)
{
    m_neighbours.clear();
    const auto self = std::static_pointer_cast<CGameMapLocation>(GetSelf());
    const auto reveal = [this](CGameMapConnector& connector, const std::shared_ptr<CGameMapLocation>& far)
    {
        // A road alone is not enough: the far spot must be unlocked and an active switcher must
        // lead to it from this spot's scene. Otherwise the road and the far spot keep the state
        // they had.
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
        // A road is tried from both ends unless it is one-way. With a one-way road from A to B,
        // standing at A can reveal B, but standing at B reveals nothing through it.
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
    // The probe object lives until the method returns, so the hint query below runs inside its
    // scope.
    const CMapHintProbeScope probe;
    m_hasHint = GetHintService().HasHintIn(root->GetHierarchy());
    // CurrentDifficulty reports through known whether its result can be used. A hint is suppressed
    // only when the difficulty is known to be expert; when it is unknown, the hint alone decides.
    bool known = false;
    const int32_t difficulty = CurrentDifficulty(known);
    m_actionAvailable = m_hasHint && !(known && difficulty == kExpertDifficulty);
    UpdateMarkerVisibility();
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
    // m_visited is left alone, so a spot that is revealed and made reachable again later shows its
    // normal texture, not the grey one.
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
    // Callers set the flags first, because visibility and texture are both derived from them here.
    // A reachable, unlocked spot shows the normal texture if visited and the grey one if not; a
    // locked or unreachable spot shows the locked texture even after a visit.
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
    // Touch has no hover, so unless the map's action type is kMapClickSwitchTarget a tap works in
    // two steps. With m_unzoomed set, the first tap zooms and returns; the next one unzooms and
    // goes on to the click below. Other kinds of click go straight there.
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
        // Setting this again makes the next tap start with the zoom step.
        m_unzoomed = true;
    }
}

namespace
{
// Zoom and Unzoom must use the same layer, or the cursor set by one would not be cleared by the
// other.
constexpr int32_t kMapCursorLayer = 6;

std::shared_ptr<ICursor> Cursor()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetCursor() : nullptr;
}
} // namespace

void CGameMapLocation::Zoom()
{
    // Outside a map the spot is a plain panel: only its event fires.
    if (const std::shared_ptr<CGameMap> map = GetMap())
    {
        // An unreachable spot does not grow or change the cursor, but its context text is still
        // shown.
        if (m_reachable)
        {
            m_zoomSpeed = map->GetMouseOverSpeed();
            if (const std::shared_ptr<ICursor> cursor = Cursor())
                cursor->SetLayerCursorById(kMapCursorLayer, map->GetMapCursorType());
        }
        IHUDService& hud = GetHUDService();
        hud.SetCursorContextOwner(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
        hud.ShowCursorContextText(m_contextString, color(1.0f, 1.0f, 1.0f, 1.0f), std::string());
    }
    FireActionsOfProperty("OnLocationZoomed");
}

void CGameMapLocation::Unzoom()
{
    // Only the shrinking and the cursor reset depend on the map and on reachability. The HUD text
    // is removed and the event fired in any case.
    if (const std::shared_ptr<CGameMap> map = GetMap(); map && m_reachable)
    {
        m_zoomSpeed = -map->GetMouseOverSpeed();
        if (const std::shared_ptr<ICursor> cursor = Cursor())
            cursor->SetLayerCursor(kMapCursorLayer, std::string());
    }
    IHUDService& hud = GetHUDService();
    hud.HideCursorContextText();
    hud.SetCursorContextOwner(nullptr);
    FireActionsOfProperty("OnLocationUnzoomed");
}

void CGameMapLocation::Update(float timeStep)
{
    CPanel::Update(timeStep);
    const std::shared_ptr<CGameMap> map = GetMap();
    // A speed of zero means the zoom is at rest, so idle spots do no work here.
    if (!map || m_zoomSpeed == 0.0f)
        return;
    // Progress runs from 0 to 1 and the sign of the speed gives the direction. At a speed of 4 and
    // steps of 0.1 seconds it goes 0.4, 0.8, then 1.2, which is cut to 1 and stops the motion. The
    // transform below is still applied in that last step, so the end size is exact.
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
    const matrix4 about = GetZoomTransform();
    if (m_hoverImage)
    {
        m_hoverImage->SetTransform(about);
        m_hoverImage->SetColor(color(1.0f, 1.0f, 1.0f, m_zoomProgress));
    }
    if (const std::shared_ptr<IGfxImage2D>& image = GetImage())
        image->SetTransform(about);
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
    // The shift keeps the centre in place. For a width of 200, an end scale of 1.2 and half
    // progress, fx is 1.1 and the shift is -10: the edges go to -10 and 210, and the centre stays
    // at 100.
    about.m[3][0] = GetWidth() / 2.0f * (1.0f - fx);
    about.m[3][1] = GetHeight() / 2.0f * (1.0f - fy);
    return about;
}

void CGameMapLocation::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    // Spots the player has not visited do not react to the mouse. Zoom makes its own further test
    // for reachability.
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
    // Both ends must exist and be available; a road with an unset end can't be travelled.
    return start && start->IsAvailable() && end && end->IsAvailable();
}

bool CGameMapConnector::CanTravelBackward()
{
    // Going back needs all that going forward does, plus a road that is not one-way.
    return !m_oneWay && CanTravelForward();
}

void CGameMapConnector::OnLoad()
{
    CPanel::OnLoad();
    // In the editor the method stops before touching m_firstLoad, so roads stay visible there and
    // the flag is kept for the first load in the game.
    if (IsEditorScene(*this))
        return;
    if (m_firstLoad)
    {
        // The road is hidden just once, at its first load; RevealNeighbours shows it when it leads
        // somewhere open. Later loads leave its visibility alone.
        SetVisible(false);
        m_firstLoad = false;
    }
}

void CGameMapConnector::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    // Only editor scenes get the red line between the two ends, and it is skipped if the renderer
    // or either end is absent.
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
} // namespace Tarvo
