#pragma once
// CBaseScene2D: the object at the top of a painted scene's tree. It owns the
// graphics scene into which every drawable of its subtree goes (a scene nested
// in another draws its graphics scene inside the enclosing one's) and it is the
// camera of that scene: the view, a rectangle of scene coordinates (position
// = top-left corner, size), maps onto the screen. Its world matrix is
// T(-view position) x S(screen size / view size); 2D objects without a 2D
// ancestor take it as their parent transform.
//
// The view moves and zooms at once or animated (a smooth step), inside a zoom
// area that either the scene itself (GetDefaultZoomArea) or an external
// zooming rectangle supplies. The player drags and pinches the view when the
// zoom area allows it, and the view scrolls by itself while a dragged item or
// a followed point is near a window edge.
//
// The scene type selects the device's atlas downscale factor and maximum zoom
// factor ("AtlasDownscaleFactor.SceneType(<type>)", "MaxZoomFactor.SceneType(
// <type>)"), cached per device description.
//
// Queries that belong to game subsystems above this layer (is a close-up zoom
// shown, does the diary catch input, ...) go through IScene2DGameState
// (scene2d/Scene2DGameState.h), which those subsystems install.
//
// Main thread only.
#include "core/KelmEnums.h"
#include "reflection/Reference.h"
#include "scene/VisibleObject.h"
#include "scene2d/ZoomArea.h"
#include "values/MathTypes.h"
#include "values/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CBoundingRectangle2D;
class CHierarchyObject2D;
class CZoomingRectangle;
class IDeviceTypeInfo;
class IGfxRenderTexture;
class IGfxScene2D;
struct SGestureInfo;

enum ETextureDownscalePolicy : int32_t
{
    kDownscaleDefault = 0,
    kDownscaleNone = 1,
    kDownscaleForce = 2,
};

class CBaseScene2D : public CVisibleObject
{
    TARVO_DECLARE_CLASS(CBaseScene2D, CVisibleObject)

public:
    CBaseScene2D();
    ~CBaseScene2D() override;

    // ---- Screen and conversions
    // The scene's logical screen size: the project's base resolution by its
    // widescreen mode (1024x768, 1280x768, 1366x768; 1024x768 without a
    // project). The non-wide scene answers 1024x768.
    virtual vec2 GetLogicalScreenSize() const;
    // The project's screen size in pixels when the scene belongs to a project
    // that knows it (a zero or undefined size counts as unknown), else
    // GetLogicalScreenSize.
    vec2 GetScreenSize() const;
    float GetScreenAspect() const;
    float GetLogicalAspect() const;
    // view position + (p / screen size) * view size, per axis. A zero screen
    // or view size leaves the point unchanged.
    vec2 ScreenToScene(const vec2& p) const;
    vec2 SceneToScreen(const vec2& p) const;
    vec2 ScreenToSceneScale(const vec2& v) const;
    vec2 SceneToScreenScale(const vec2& v) const;

    // ---- View
    virtual const vec2& GetViewPosition() const { return m_viewPosition; }
    virtual void SetViewPosition(const vec2& position);
    virtual const vec2& GetViewSize() const { return m_viewSize; }
    virtual void SetViewSize(const vec2& size);
    // Screen size / view size, per axis.
    virtual vec2 GetViewScale() const;
    virtual void SetViewScale(const vec2& scale);
    rect GetViewRect() const;
    // The scene's world matrix (rebuilt when dirty).
    const matrix4& GetGlobalTransform() const override;
    void InvalidateTransform() override;
    // Starts a view animation (smooth step); a time of 0 or less applies at
    // once and ends a running one. Both answer true.
    bool AnimateView(const vec2& position, const vec2& size, float time);
    bool AnimateViewToRect(const rect& r, float time);
    void UpdateViewAnimation(float dt);
    bool IsViewAnimating() const { return m_animating; }

    // ---- Zoom area
    // The scene's own zoom area (the base: one shared default).
    virtual const SZoomArea& GetDefaultZoomArea() const;
    // The external zooming rectangle's area when it resolves, else the default
    // (a copy: the rectangle may go while the caller holds it).
    SZoomArea GetZoomArea() const;
    virtual bool IsDeformationAllowed() const;
    bool IsUserDraggingAllowed() const;
    bool IsUserZoomingAllowed() const;
    vec2 GetZoomAnchor() const;
    // Zoom area size / view size, per axis (1: unzoomed).
    vec2 GetZoomFactor() const;
    // MaxZoomFactor of the zoom area when its MaxZoom is manual, else the
    // device's factor.
    float GetMaxZoomFactor() const;
    void SetZoomBlocked(bool blocked) { m_zoomBlocked = blocked; }
    bool IsZoomBlocked() const { return m_zoomBlocked; }
    bool CanUserDrag() const;
    bool CanUserZoom() const;
    // Fits a requested view rectangle into the zoom limits (aspect, smallest
    // and largest size, inside the area); the alignment says where a size
    // change goes.
    void ClampViewRect(rect& r, const vec2& alignment) const;
    // Zooms to the rectangle (clamped with alignment (0.5, 0.5) first when
    // asked), over the time.
    void ZoomToRect(rect r, float time, bool clamp);
    void ZoomToPoint(const vec2& point, float time, float zoom, bool clamp);
    void ZoomToPoint(const vec2& point, float time, const vec2& zoom, bool clamp);
    void ZoomToPointMax(const vec2& point, float time);
    // Keeps the scene point at its place on the screen.
    void ZoomAtPoint(const vec2& point, float time, const vec2& zoom, bool clamp);
    void ZoomAtPointMax(const vec2& point, float time);
    // The whole zoom area, aligned by its anchor.
    void ZoomToAnchor(float time);
    // Stores the rectangle as "ExternalZoomingRectangle" (empty clears it) and
    // zooms to the new area, clamped.
    void SetZoomingRectangle(const std::shared_ptr<CZoomingRectangle>& rectangle, float time);
    void ResetZoomingRectangle(float time);
    std::shared_ptr<CZoomingRectangle> GetZoomingRectangle() const;

    // ---- Player gestures and edge scroll
    // Objects that, while they catch input (CHierarchyObject::IsCatchingInput),
    // stop the player's panning. Held weakly; added once.
    void AddDragBlocker(const std::shared_ptr<CHierarchyObject>& object);
    void RemoveDragBlocker(const std::shared_ptr<CHierarchyObject>& object);
    // Direction and strength of the edge scroll from a point in window client
    // pixels (margins of a tenth of the client size).
    void SetEdgeScrollFromPoint(const vec2& point);
    uint8_t GetEdgeScrollDirection() const { return m_edgeScrollDirection; }
    float GetEdgeScrollStrength() const { return m_edgeScrollStrength; }
    void UpdateEdgeScroll(float dt);
    bool IsDragActive() const { return m_dragActive; }
    bool IsPinchActive() const { return m_pinchActive; }
    void GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                   const SGestureInfo& gesture) override;
    void GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget,
                                 const SGestureInfo& gesture) override;
    void GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;

    // ---- Device settings
    // An ESceneType value ("Scene Type").
    int GetSceneType() const { return m_sceneType; }
    void SetSceneType(int type) { m_sceneType = type; }
    ETextureDownscalePolicy GetTextureDownscalePolicy() const
    {
        return static_cast<ETextureDownscalePolicy>(m_downscalePolicy);
    }
    float GetAtlasDownscaleFactor() const;
    float GetDeviceMaxZoomFactor() const;

    // ---- Render texture
    const std::string& GetRenderTextureName() const { return m_renderTextureName; }
    int GetRenderTextureDownscale() const { return m_renderTextureDownscale; }
    // Stores the downscale clamped into 1..16 and asks for one drawing of the
    // scene into the shared render texture on the next draw-order pass.
    void EnableRenderToTexture(int downscale);
    bool IsRenderToTextureRequested() const { return m_renderToTexture; }
    // The render texture that scenes draw into, shared by all of them (made by
    // the first draw-order pass that needs it); empty when none exists.
    static std::shared_ptr<IGfxRenderTexture> GetSharedRenderTexture();
    // Releases the shared render texture (a scene's Destroy and the core's
    // shutdown call it).
    static void ReleaseSharedRenderTexture();

    // ---- Graphics scene
    // The graphics scene; empty without a renderer.
    const std::shared_ptr<IGfxScene2D>& GetGfxScene() const { return m_gfxScene; }
    // Replaces the graphics scene and moves the drawables and helpers of every
    // 2D object below into it.
    void SetGfxScene(const std::shared_ptr<IGfxScene2D>& scene);
    // The enclosing scene whose graphics scene holds this one's, or empty.
    std::shared_ptr<CBaseScene2D> GetEnclosingScene() const { return m_parentScene.lock(); }
    // The objects below a scene belong to its own graphics scene: an outer
    // scene's attachment stops here.
    void AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene, bool recursive) override;

    // ---- Object life
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Destroy() override;
    void OnLoad() override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void OnParentMoved() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;

    // Editor frames (only in an editor hierarchy): the logical screen (green)
    // and the zoom area (magenta).
    virtual void CreateSceneHelpers();
    virtual void UpdateSceneHelpers();
    const std::shared_ptr<CBoundingRectangle2D>& GetScreenFrame() const { return m_screenFrame; }
    // Editor only: whether the kind marked its property read-only (the zoom
    // options that do not apply to the current settings).
    bool IsPropertyReadOnly(const std::string& name) const;
    const std::shared_ptr<CBoundingRectangle2D>& GetZoomFrame() const { return m_zoomFrame; }

protected:
    // Whether the scene's hierarchy is an editor hierarchy.
    bool IsEditing() const;
    void MarkTransformDirty();
    void UpdateTransform() const;
    // The screen size and the view size are both usable divisors (finite, not
    // zero); conversions leave values unchanged otherwise.
    bool HasUsableMapping(const vec2& screen) const;
    // Moves the graphics scene into the enclosing scene's (out of the previous one's).
    void LinkToEnclosingScene();
    // A bounding-rectangle editor frame of the colour, drawn in the scene.
    std::shared_ptr<CBoundingRectangle2D> MakeSceneHelper(const color& tint);
    // Queues the render passes of the graphics scene (and of the scenes it
    // holds): into the shared render texture when one was requested, and onto
    // the screen for a scene without an enclosing scene.
    void QueueRenderPasses();
    // Marks the property read-only or editable (the property itself is told too).
    void SetPropertyReadOnly(const char* name, bool readOnly);
    // Moves the scene's own drawables (its editor frames; kinds add theirs)
    // into the graphics scene (empty: out of any).
    virtual void AttachOwnGfx(const std::shared_ptr<IGfxScene2D>& scene);

    std::string m_renderTextureName;
    bool m_renderToTexture = false;
    std::shared_ptr<IGfxScene2D> m_gfxScene;
    std::shared_ptr<CBoundingRectangle2D> m_screenFrame;
    std::shared_ptr<CBoundingRectangle2D> m_zoomFrame;
    vec2 m_viewPosition{0.0f, 0.0f};
    vec2 m_viewSize{1024.0f, 768.0f};
    mutable matrix4 m_transform;
    mutable bool m_transformDirty = true;
    bool m_animating = false;
    float m_animationDuration = 0.0f;
    float m_animationElapsed = 0.0f;
    vec2 m_animationStartPosition{0.0f, 0.0f};
    vec2 m_animationStartSize{0.0f, 0.0f};
    vec2 m_animationTargetPosition{0.0f, 0.0f};
    vec2 m_animationTargetSize{0.0f, 0.0f};
    // "ExternalZoomingRectangle" (scene2d/ZoomingRectangle.h). Mutable:
    // resolving it caches the target.
    mutable reference_ptr<CZoomingRectangle> m_externalZoomingRectangle;
    bool m_zoomBlocked = false;
    uint8_t m_edgeScrollDirection = 0;
    bool m_pinchActive = false;
    bool m_dragActive = false;
    std::vector<std::weak_ptr<CHierarchyObject>> m_dragBlockers;
    float m_edgeScrollStrength = 0.0f;
    vec2 m_pinchCentre{0.0f, 0.0f};
    vec2 m_pinchStartFactor{0.0f, 0.0f};
    std::weak_ptr<CBaseScene2D> m_parentScene;
    int32_t m_renderTextureDownscale = 1;
    mutable std::shared_ptr<IDeviceTypeInfo> m_atlasFactorDevice;
    mutable float m_atlasFactor = -1.0f;
    mutable std::shared_ptr<IDeviceTypeInfo> m_zoomFactorDevice;
    mutable float m_maxZoomFactor = 1.0f;
    int32_t m_sceneType = ESceneType::Location;
    std::vector<std::string> m_readOnlyProperties;
    // An ETextureDownscalePolicy value ("Texture Downscale Policy").
    int32_t m_downscalePolicy = kDownscaleDefault;

private:
    // The zoom side's own steps (BaseScene2DZoom.cpp).
    bool CanUserMoveView(bool drag) const;
    bool IsInputCaught() const;
    void FollowDrag(const std::shared_ptr<CHierarchyObject>& carried, const SGestureInfo& gesture);
    void FollowGrab(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture);
    void EndGesture(const SGestureInfo& gesture);
    void RegisterGestureListener(bool on);
};
} // namespace Tarvo
