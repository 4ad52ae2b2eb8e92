#pragma once
// The game map: a travel map of the game's locations.
//
// CGameMap is a non-visual object of the map scene. Below it content places
// the spots (CGameMapLocation: a panel that stands for one location scene)
// and the roads between them (CGameMapConnector). A spot follows its scene:
// entering that scene marks the spot visited and makes it the map's current
// location ("Last Visited"), which reveals the neighbours that an active
// switcher of the scene leads to. A click on a visited, reachable spot is
// handed to the map, which fires the spot's events, switches there at once or
// arms a travel switcher, as "Map Click Action Type" says.
//
// The map shows and hides itself by driving a progress controller from 0 to
// 1 and back. It answers the hint system (whether a visited spot's scene still
// has something to do) and drives the fast-forward step of a map hint.
//
// Other scenes find the map with FindGameMap, which honours a
// CGameMapPointer placed in the scene.
//
// Main thread only.
#include "kernel/Matrix4.h"
#include "project/ProfileManager.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CGameMap;
class CGameMapConnector;
class CHierarchyRoot;
class CHierarchySwitcher;
class CProgressControler;
class CProject_Location;
class CWidget;
class IGfxImage2D;
class IHierarchy;

// The reaction to a click on a spot.
enum EMapClickAction : int32_t
{
    kMapClickNothing = 0,
    kMapClickEvent = 1,
    kMapClickSwitch = 2,
    kMapClickSwitchTarget = 3,
};

// The travel rule.
enum EMapTravelMethod : int32_t
{
    kTravelNothing = 0,
    kTravelFast = 1,     // "Fast Travel": along the roads from the current spot
    kTravelTeleport = 2, // "Teleport": to every spot that was reached once
};

// The map's profile monitor: forwards difficulty changes to the map while the
// map's scene is entered.
class CGameMapPMWraper : public CProfileMonitorBase
{
public:
    ~CGameMapPMWraper() override;
    void OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty) override;
    std::weak_ptr<CGameMap> map;
};

class CGameMapLocation : public CPanel
{
    TARVO_DECLARE_CLASS(CGameMapLocation, CPanel)

public:
    CGameMapLocation();
    ~CGameMapLocation() override;

    // ---- Following the location scene
    // The location scene was entered: visited, linked widgets shown, the
    // map's current location.
    virtual void OnEnterLocation();
    // The location scene was left: only the marker is refreshed.
    virtual void OnLeaveLocation();
    virtual std::shared_ptr<CHierarchyRoot> GetLocationRoot();
    virtual std::shared_ptr<CProject_Location> GetLocationReference();

    // Refills the switcher list from the location scene's root.
    void CollectSwitchers();
    // The first active switcher of the scene that leads to the other spot's
    // location; empty when none does.
    std::shared_ptr<CHierarchySwitcher> FindSwitcherTo(const std::shared_ptr<CGameMapLocation>& other);
    void AddNeighbour(const std::shared_ptr<CGameMapLocation>& other);
    void ClearNeighbours() { m_neighbours.clear(); }
    const std::vector<std::shared_ptr<CGameMapLocation>>& GetNeighbours() const { return m_neighbours; }
    // Shows the roads from this spot that a switcher of its scene follows and
    // reveals their far ends as reachable.
    void RevealNeighbours(const std::vector<std::shared_ptr<CGameMapConnector>>& connectors);
    // Asks the hints whether the scene still has something to do; shows the
    // action marker (never at the hardest difficulty).
    void UpdateActionAvailable();

    // ---- State
    void RevealLocation();
    void HideLocation();
    void MarkAsVisited();
    // Visibility from "Revealed"; the image from visited, reachable, locked.
    void UpdateAppearance();
    void Lock() { m_locked = true; }
    void Unlock() { m_locked = false; }
    bool IsLocked() const { return m_locked; }
    bool IsVisited() const { return m_visited; }
    bool IsReachable() const { return m_reachable; }
    bool IsRevealed() const { return m_revealed; }
    bool IsAvailable() const { return m_revealed && !m_locked; }
    bool HasHint() const { return m_hasHint; }
    bool IsActionAvailable() const { return m_actionAvailable; }
    bool IsCurrentLocation() const { return m_youAreHere; }
    void SetReachable(bool reachable) { m_reachable = reachable; }
    // Set by the map for its current location.
    void SetCurrentLocationFlag(bool current) { m_youAreHere = current; }
    std::shared_ptr<CGameMap> GetMap() const { return m_map.lock(); }

    // ---- Hover
    // Starts the hover in (a reachable spot grows towards the map's "Mouse
    // Over End Scale" about its centre, puts the map's cursor on layer 6 and
    // shows "Context String" by the pointer) or out; fires "OnLocationZoomed"
    // or "OnLocationUnzoomed".
    virtual void Zoom();
    virtual void Unzoom();
    // 0 at rest, 1 fully hovered.
    float GetZoomProgress() const { return m_zoomProgress; }
    // The hover's scaling about the spot's centre at the present progress,
    // which the spot's image takes (identity without a map).
    matrix4 GetZoomTransform() const;

    // ---- Drawables: the you-are-here marker (on the map's current spot), the
    // action marker (on a visited spot whose scene has something to do) and
    // the hover image ("Over Texture", fading in with the hover). Each is
    // empty without a renderer.
    const std::shared_ptr<IGfxImage2D>& GetYouAreHereImage() const { return m_youAreHereImage; }
    const std::shared_ptr<IGfxImage2D>& GetActionImage() const { return m_actionImage; }
    const std::shared_ptr<IGfxImage2D>& GetHoverImage() const { return m_hoverImage; }

    // ---- Overrides
    void OnCreate(bool loading) override;
    void OnLoad() override;
    // The markers show only where their flags say; the hover image with the spot.
    void UpdateVisibility() override;
    // The background image (with "Has Background"), the hover image and the
    // markers are drawn after the spot's children.
    void UpdateDrawOrder() override;
    // The markers sit centred on their places and keep their screen size
    // whatever the spot's scale.
    void UpdateHelpers() override;
    // The hover image takes the spot's colour, its alpha scaled by the hover.
    void ApplyColorToGfx() override;
    // A first touch elsewhere ends a touch hover.
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void EnterLocation() override;
    void Destroy() override;
    void Update(float timeStep) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Hands a click on a visited, reachable spot to the map; on a touch
    // screen the first tap only marks the spot.
    void Click(int kind, const vec2& position) override;

private:
    // The name of the location scene, "<unknown>" while it is not found.
    std::string LocationSceneName();
    // The markers' visibility from their flags and the spot's.
    void UpdateMarkerVisibility();

    std::string m_normalTexture;
    std::string m_overTexture;
    std::string m_greyTexture;
    std::string m_lockedTexture;
    std::string m_contextString;
    vec2 m_actionAvailableOffset{0.0f, 0.0f};
    vec2 m_youAreHereOffset{0.0f, 0.0f};
    reference_ptr<CProject_Location> m_locationReference;
    bool m_additiveOver = false;
    bool m_hasBackground = false;
    std::vector<reference_ptr<CWidget>> m_linkedWidgets;
    vec2 m_savedScale{0.0f, 0.0f};
    reference_ptr<CHierarchyRoot> m_locationRoot;
    bool m_reachable = false;
    bool m_visited = false;
    bool m_revealed = false;
    bool m_firstLoad = true;

    std::weak_ptr<CGameMap> m_map;
    bool m_youAreHere = false;
    bool m_hasHint = false;
    bool m_actionAvailable = false;
    bool m_unzoomed = true;
    bool m_locked = false;
    float m_zoomSpeed = 0.0f;
    float m_zoomProgress = 0.0f;
    std::vector<std::weak_ptr<CHierarchySwitcher>> m_switchers;
    std::vector<std::shared_ptr<CGameMapLocation>> m_neighbours;
    vec2 m_youAreHerePosition{0.0f, 0.0f};
    vec2 m_actionPosition{0.0f, 0.0f};
    std::shared_ptr<IGfxImage2D> m_youAreHereImage;
    std::shared_ptr<IGfxImage2D> m_actionImage;
    std::shared_ptr<IGfxImage2D> m_hoverImage;
};

class CGameMapConnector : public CPanel
{
    TARVO_DECLARE_CLASS(CGameMapConnector, CPanel)

public:
    CGameMapConnector();
    ~CGameMapConnector() override;

    std::shared_ptr<CGameMapLocation> GetStartLocation() { return m_start.lock(); }
    std::shared_ptr<CGameMapLocation> GetEndLocation() { return m_end.lock(); }
    bool IsOneWay() const { return m_oneWay; }
    void Lock() { m_locked = true; }
    void Unlock() { m_locked = false; }
    bool IsLocked() const { return m_locked; }
    // Unlocked, and both ends resolve and are revealed and unlocked.
    bool CanTravelForward();
    // The same, and not one way.
    bool CanTravelBackward();

    // A game scene hides the road at its first load.
    void OnLoad() override;
    // An editor scene draws a red line between the two ends.
    void UpdateDrawOrder() override;

private:
    reference_ptr<CGameMapLocation> m_start;
    reference_ptr<CGameMapLocation> m_end;
    bool m_oneWay = false;
    bool m_firstLoad = true;
    bool m_locked = false;
};

// Names the map a scene uses (FindGameMap takes it before a map object).
class CGameMapPointer : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CGameMapPointer, CHierarchyObject)

public:
    CGameMapPointer();
    ~CGameMapPointer() override;
    std::shared_ptr<CGameMap> GetGameMap() { return m_gameMap.lock(); }

private:
    reference_ptr<CGameMap> m_gameMap;
};

class CGameMap : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CGameMap, CHierarchyObject)

public:
    CGameMap();
    ~CGameMap() override;

    // ---- Travel
    // A visited, reachable spot was clicked (empty: only the log line).
    void LocationClicked(std::shared_ptr<CGameMapLocation> location);
    void OnLocationLeft(std::shared_ptr<CGameMapLocation> /*location*/) {}
    void SetCurrentLocation(std::shared_ptr<CGameMapLocation> location);
    std::shared_ptr<CGameMapLocation> GetCurrentLocation() { return m_lastVisited.lock(); }

    // ---- Showing
    void ShowMap(bool immediate);
    void HideMap(bool immediate);
    bool IsShown() const { return m_shown; }
    float GetProgress() const { return m_progress; }
    // Closes the open map for the Escape key or the device's back key;
    // answers whether it took the key (false while the map is hidden).
    bool HandleBackKey(bool deviceBack);

    // ---- Refresh
    // Visited spots reveal their neighbours; reachability and markers follow.
    void RefreshMap();
    void UpdateReachability();
    void UpdateActionMarkers();
    // Shows or hides a road, or reveals or hides the spots of a subtree
    // (marking them visited when asked). No refresh follows.
    void EnableMapElement(bool enable, const std::shared_ptr<CHierarchyObject>& element, bool markVisited);
    // Every spot recomputes its action marker.
    void OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty);

    // ---- Hints and fast forward
    bool HasHint();
    // The hidden map points the hint at its show-map button (through the
    // presenter given); the shown map fires "Map Hint Action" once.
    void ProvideHint(const std::function<void(const std::shared_ptr<CHierarchyObject>&)>& pointAt);
    void FastForwardStep();
    // What the next FastForwardStep would do: show the map or switch.
    bool FastForwardWouldAct();

    // ---- Read by the spots
    void GetActionAvailableMarker(std::string& texture, vec2& size) const;
    void GetYouAreHereMarker(std::string& texture, vec2& size) const;
    const vec2& GetActionAvailableOffset() const { return m_actionAvailableOffset; }
    const vec2& GetYouAreHereOffset() const { return m_youAreHereOffset; }
    const vec2& GetMouseOverEndScale() const { return m_mouseOverEndScale; }
    float GetMouseOverSpeed() const;
    bool GetAutoShowConnections() const { return m_autoShowConnections; }
    int32_t GetMapCursorType() const { return m_mapCursorType; }
    int32_t GetMapClickActionType() const { return m_clickAction; }
    int32_t GetTravelMethod() const { return m_travelMethod; }
    const std::vector<std::shared_ptr<CGameMapLocation>>& GetLocations() const { return m_locations; }
    const std::vector<std::shared_ptr<CGameMapConnector>>& GetConnectors() const { return m_connectors; }

    // ---- Overrides
    void Update(float timeStep) override;
    // With "Hide On Enter" the map is hidden at every entry, and when it may
    // have been anything else (shown, sliding, or at its first entry since
    // it loaded, as from a save of a game left with the map open) its "Hide
    // End Action" fires as a hiding's end would.
    void EnterLocation() override;
    void LeaveLocation() override;
    void Destroy() override;
    void OnLoad() override;
    // Every spot hears each first touch (to end its touch hover).
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;

    // The process-wide map-hint flag: false while a spot searches its scene.
    static bool IsMapHintEnabled();

private:
    // A visited spot outside the map's own scene whose action marker is on.
    std::shared_ptr<CGameMapLocation> FirstLocationWithAction();
    void ApplyProgress(float progress);
    void SwitchTo(const std::shared_ptr<CHierarchySwitcher>& switcher,
                  const std::shared_ptr<CGameMapLocation>& location, bool start);

    std::string m_actionAvailableTexture;
    std::string m_youAreHereTexture;
    int32_t m_mapCursorType = 0;
    float m_mouseOverFadeTime = 1.0f;
    vec2 m_actionAvailableOffset{0.0f, 0.0f};
    vec2 m_youAreHereOffset{0.0f, 0.0f};
    vec2 m_mouseOverEndScale{1.2f, 1.2f};
    reference_ptr<CWidget> m_travelButton;
    reference_ptr<CHierarchySwitcher> m_travelSwitcher;
    reference_ptr<CHierarchySwitcher> m_mainSwitcher;
    bool m_autoShowConnections = true;
    bool m_hideOnEnter = true;
    bool m_useHints = true;
    reference_ptr<CProgressControler> m_progressController;
    reference_ptr<CHierarchyObject> m_progressTarget;
    reference_ptr<CWidget> m_showMapButton;
    int32_t m_clickAction = kMapClickNothing;
    int32_t m_travelMethod = kTravelFast;
    vec2 m_actionAvailableSize{0.0f, 0.0f};
    vec2 m_youAreHereSize{0.0f, 0.0f};
    reference_ptr<CGameMapLocation> m_lastVisited;

    float m_progress = 0.0f;
    float m_speed = 0.0f;
    bool m_shown = false;
    bool m_firstEnter = true;
    std::vector<std::shared_ptr<CGameMapLocation>> m_locations;
    std::vector<std::shared_ptr<CGameMapConnector>> m_connectors;
    std::shared_ptr<CGameMapPMWraper> m_monitor;
};

// The map a scene uses: the first CGameMapPointer's map when the scene holds
// a pointer (even an empty one), else the scene's first CGameMap.
std::shared_ptr<CGameMap> FindGameMap(const std::shared_ptr<IHierarchy>& hierarchy);

// The Escape and device-back step: closes the shown map of the scene the
// project plays (its own or the one its pointer names); answers whether it
// took the key.
bool CloseShownGameMap(bool deviceBack);

void RegisterGameMapClasses();
} // namespace Tarvo
