#pragma once
// CWidget: the base of every GUI element and of every scene object the player
// can point at. It adds to the 2D scene object:
// - the input switches of the object-flags word: "Enabled" (0x8, set at
//   construction), "No Input" (0x10: transparent to input) and
//   "FitWidescreen" (0x800000, cleared at construction);
// - the hit test: the widget rectangle (strict bounds) widened by "Active Area
//   Offset" on every side, optionally narrowed by a hit map named in "Hitmap
//   file" (consulted only while the offset is within 0.1 on both axes);
// - the mouse, keyboard and gesture operations the widgets input manager and
//   the hierarchy's key passes call, and the events (triggers) they fire;
// - alpha fades with their completion events, a free text "Tag", the click delegate.
//
// A left click fires "OnMouseClick", "OnMouseLeftClick", "OnClick"(position)
// and then the actions listed under the "OnClick" property; a right or middle
// click fires "OnMouseClick" and its own event only; a touch click fires
// "OnTouchClick", "OnClick" and the actions.
//
// A widget being destroyed tells the widgets input manager, which forgets it;
// a destroyed widget (not initialized) never receives input.
// Main thread only.
#include "scene/KeyboardReceiver.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Tarvo
{
class CClassField;
class CTriggerDef;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;
struct SGestureEventInfo;
struct SPinchGestureEventInfo;
struct SRotationGestureEventInfo;

// A hit map: a one-bit mask over the widget's active area.
class IWidgetHitmap
{
public:
    virtual ~IWidgetHitmap() = default;
    // The mask at the normalised point (0..1 across the active area each way).
    virtual bool Test(float u, float v) const = 0;
};

// Loads the hit map of a file name; empty when the file does not exist or is
// not a hit map. Installed by the core set-up where a hit-map reader exists;
// without a loader widgets have no hit maps.
using WidgetHitmapLoader = std::function<std::shared_ptr<IWidgetHitmap>(const std::string& fileName)>;
void SetWidgetHitmapLoader(WidgetHitmapLoader loader);

// Registers the widget base class "CWidget" (after the 2D scene classes).
void RegisterWidgetBaseClasses();

// Click kinds of CWidget::Click.
enum EClickKind : int
{
    ClickLeft = 0,
    ClickRight = 1,
    ClickMiddle = 2,
    ClickTouch = 3,
};

class CWidget : public CHierarchyObject2D, public IKeyboardReceiver
{
    TARVO_DECLARE_CLASS(CWidget, CHierarchyObject2D)

public:
    static constexpr uint32_t kEnabledFlag = 0x8;
    static constexpr uint32_t kNoInputFlag = 0x10;
    static constexpr uint32_t kFitWidescreenFlag = 0x800000;

    CWidget();
    ~CWidget() override;

    // ---- Gestures: hooks (the widgets input manager calls the Handle... forms)
    // Drag and grab: start and cancel do nothing; update and end move the
    // widget's global position to the pointer position plus the offset taken
    // at the start, so the point that was under the pointer stays under it.
    virtual void DragStart(SDragGestureEventInfo* /*info*/) {}
    virtual void DragUpdate(SDragGestureEventInfo* info);
    virtual void DragEnd(SDragGestureEventInfo* info);
    virtual void DragCancel(SDragGestureEventInfo* /*info*/) {}
    virtual void GrabStart(SGrabGestureEventInfo* /*info*/) {}
    virtual void GrabUpdate(SGrabGestureEventInfo* info);
    virtual void GrabEnd(SGrabGestureEventInfo* info);
    virtual void GrabCancel(SGrabGestureEventInfo* /*info*/) {}
    // Rotation: the update sets the rotation to the start angle plus the
    // gesture's rotation; the others do nothing.
    virtual void RotateStart(const SRotationGestureEventInfo& /*gesture*/) {}
    virtual void RotateUpdate(const SRotationGestureEventInfo& gesture);
    virtual void RotateEnd(const SRotationGestureEventInfo& /*gesture*/) {}
    virtual void RotateCancel(const SRotationGestureEventInfo& /*gesture*/) {}
    // Pinch: the update sets the scale to the start scale times the gesture's
    // scale factor on both axes; the others do nothing.
    virtual void ZoomStart(const SPinchGestureEventInfo& /*gesture*/) {}
    virtual void ZoomUpdate(const SPinchGestureEventInfo& gesture);
    virtual void ZoomEnd(const SPinchGestureEventInfo& /*gesture*/) {}
    virtual void ZoomCancel(const SPinchGestureEventInfo& /*gesture*/) {}
    // Hooks of the other gesture kinds (tap, press, flick, long press ...) by
    // state; the payload's kind tells which (its dynamic type follows the kind).
    virtual void GestureBegan(const SGestureEventInfo& /*gesture*/) {}
    virtual void GestureUpdated(const SGestureEventInfo& /*gesture*/) {}
    virtual void GestureEnded(const SGestureEventInfo& /*gesture*/) {}
    virtual void GestureCancelled(const SGestureEventInfo& /*gesture*/) {}
    virtual void GestureRecognized(const SGestureEventInfo& /*gesture*/) {}

    // ---- Tag
    virtual std::string GetTag() const { return m_tag; }
    // The tag's decimal prefix: leading blanks, an optional sign, then digits
    // ("12ab" gives 12); 0 when there are no digits.
    virtual int GetTagAsInt() const;
    virtual void SetTag(const std::string& tag) { m_tag = tag; }
    virtual bool IsTagEmpty() const { return m_tag.empty(); }

    // ---- Input acceptance and hit test
    // The hit test at a global point: HitTestWithOffset with "Active Area Offset".
    virtual bool HitTest(float x, float y);
    // Writes the "Visible" bit; reports the property change only when it changed
    // (fires neither "OnShow" nor "OnHide").
    virtual void SetVisible(bool visible);
    // True unless "No Input" is set.
    virtual bool AcceptsInput() const override { return (m_objectFlags & kNoInputFlag) == 0; }
    // A zoom scene opens; lets the widget adjust the opening (base: nothing).
    virtual void PrepareZoomShow(void* /*zoomParameters*/) {}
    // Starts a fade to alpha 0 over the seconds (at least 0.0001; a time that
    // is not a number counts as 0.0001); the widget is hidden at its end and
    // "OnFadeOutFinished" fires. A panel whose "Alpha Blend Mode" is None
    // blends as Transparent while it fades and has None again when the end
    // events fire. A running fade is finished first (StopFade); a fade that
    // its end events start is dropped (DropFade).
    virtual void FadeOut(float seconds);

    // ---- Pointer (called by the widgets input manager; positions are global)
    // Fires "OnMouseEnter"; previous: the widget the pointer came from (may be empty).
    virtual void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position);
    // Fires "OnMouseLeave"; next: the widget the pointer goes to (may be empty).
    virtual void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position);
    // Fires "OnMouseMoveOver".
    virtual void MouseMoveOver(const vec2& position);
    // Fires "OnMouseButtonDown", then for key 1, 2, 3 the left, right or middle event.
    virtual void MouseButtonDown(int key, const vec2& position);
    // The same with the button-up events.
    virtual void MouseButtonUp(int key, const vec2& position);
    // The click of the kind (EClickKind; see the file comment). Other kinds: nothing.
    virtual void Click(int kind, const vec2& position);
    // Base: nothing.
    virtual void MouseWheel(float amount, int modifiers);
    // The gesture kinds the widget wants; the base adds Tap (0).
    virtual void GetExpectedGestures(std::set<int>& kinds);

    // ---- Gesture entries of the widgets input manager: call the hook, then
    // fire the event of the same name ("OnDragStart" ...). The grab end fires
    // "OnGrabEnd" before its hook; the grab cancel fires after its hook.
    virtual void HandleDragStart(SDragGestureEventInfo* info);
    virtual void HandleDragUpdate(SDragGestureEventInfo* info);
    virtual void HandleDragEnd(SDragGestureEventInfo* info);
    virtual void HandleDragCancel(SDragGestureEventInfo* info);
    virtual void HandleGrabStart(SGrabGestureEventInfo* info);
    virtual void HandleGrabUpdate(SGrabGestureEventInfo* info);
    virtual void HandleGrabEnd(SGrabGestureEventInfo* info);
    virtual void HandleGrabCancel(SGrabGestureEventInfo* info);
    virtual void HandleRotateStart(const SRotationGestureEventInfo& gesture);
    virtual void HandleRotateUpdate(const SRotationGestureEventInfo& gesture);
    virtual void HandleRotateEnd(const SRotationGestureEventInfo& gesture);
    virtual void HandleRotateCancel(const SRotationGestureEventInfo& gesture);
    virtual void HandleZoomStart(const SPinchGestureEventInfo& gesture);
    virtual void HandleZoomUpdate(const SPinchGestureEventInfo& gesture);
    virtual void HandleZoomEnd(const SPinchGestureEventInfo& gesture);
    virtual void HandleZoomCancel(const SPinchGestureEventInfo& gesture);
    // Forward to the hook of the same state.
    virtual void HandleGestureBegan(const SGestureEventInfo& gesture) { GestureBegan(gesture); }
    virtual void HandleGestureUpdated(const SGestureEventInfo& gesture) { GestureUpdated(gesture); }
    virtual void HandleGestureEnded(const SGestureEventInfo& gesture) { GestureEnded(gesture); }
    virtual void HandleGestureCancelled(const SGestureEventInfo& gesture) { GestureCancelled(gesture); }
    virtual void HandleGestureRecognized(const SGestureEventInfo& gesture) { GestureRecognized(gesture); }

    // ---- Drop targets: another widget being dragged (grabbed) entered, moved
    // over, left (or was cancelled) or was dropped on this one. Base: nothing.
    virtual void DragEnter(const std::shared_ptr<CWidget>& /*dragged*/, SDragGestureEventInfo* /*info*/) {}
    virtual void DragOver(const std::shared_ptr<CWidget>& /*dragged*/, SDragGestureEventInfo* /*info*/) {}
    virtual void DragLeave(const std::shared_ptr<CWidget>& /*dragged*/, SDragGestureEventInfo* /*info*/) {}
    virtual void DragDrop(const std::shared_ptr<CWidget>& /*dragged*/, SDragGestureEventInfo* /*info*/) {}
    virtual void GrabEnter(const std::shared_ptr<CWidget>& /*grabbed*/, SGrabGestureEventInfo* /*info*/) {}
    virtual void GrabOver(const std::shared_ptr<CWidget>& /*grabbed*/, SGrabGestureEventInfo* /*info*/) {}
    virtual void GrabLeave(const std::shared_ptr<CWidget>& /*grabbed*/, SGrabGestureEventInfo* /*info*/) {}
    virtual void GrabDrop(const std::shared_ptr<CWidget>& /*grabbed*/, SGrabGestureEventInfo* /*info*/) {}

    // ---- Keyboard: every widget of the scene gets every key and character
    // (there is no focus), visible or not. Base: nothing.
    void KeyboardKeyDown(int /*key*/) override {}
    void KeyboardKeyUp(int /*key*/) override {}
    // A typed character as a code point (Backspace 8, Tab 9, Enter 13, Esc 27).
    void KeyboardChar(int /*character*/) override {}

    // ---- Fade hooks, called right after the event of the same name. Base: nothing.
    virtual void OnFadeInFinished() {}
    virtual void OnFadeOutFinished() {}

    // ---- Click delegate: another object that acts as the source of this widget's clicks.
    virtual bool HasClickDelegate() const { return false; }
    virtual std::shared_ptr<IHierarchyObject> GetClickDelegate() const { return nullptr; }

    // ---- Overrides of the bases
    // True while a fade runs, else the 2D answer.
    bool IsBusy() const override;
    using CHierarchyObject2D::IsBusy;
    // The 2D form, then a running fade is finished at once.
    void FastForward() override;
    // "No Input" outside an editor hierarchy: true without a test; otherwise HitTest.
    bool IsPointInside(float x, float y) const override;
    bool IsPointInside(const vec2& point) const override;
    // The 2D form, then the fade step.
    void Update(float timeStep) override;
    // The 2D form, then the widescreen fitting.
    void OnLoad() override;
    // The 2D form, then, with the "Helpers.Enabled" setting on, the editor
    // helpers: a bounding rectangle (kind 1, not drawn) and, in an editor
    // hierarchy, a move-and-scale gizmo (kind 3) and a pivot (kind 4).
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // The "Enabled" bit.
    bool IsEnabled() const override { return (m_objectFlags & kEnabledFlag) != 0; }
    bool IsWidget() const override { return true; }
    // The input service's active-widgets filter (true without one).
    bool IsAllowedByWidgetsFilter() override;
    // The widgets input manager forgets the widget, then the 2D form.
    void Destroy() override;
    // The object dump's widget lines: "Enabled: 0|1", "No input: 0|1" and
    // "Absolute position: x, y" (the global position, "%f").
    void AppendDebugGlobals(std::vector<std::string>& lines) override;
    // An achievement event with an attribute and the object it concerns
    // (time as in the other forms: none when negative).
    using CHierarchyObject::NotifyAchievementEvent;
    void NotifyAchievementEvent(int event, int attribute, int category, const std::shared_ptr<CHierarchyObject>& object,
                                float time);

    // ---- Non-virtual operations
    // Write the bit and report the property change only when it changed.
    void SetEnabled(bool enabled);
    void SetNoInput(bool noInput);
    bool GetNoInput() const { return (m_objectFlags & kNoInputFlag) != 0; }
    // Starts a fade to alpha 1 over the seconds (as FadeOut); the widget is
    // shown at its start and "OnFadeInFinished" fires at its end.
    void FadeIn(float seconds);
    // Finishes a running fade at once (with its end effects and events),
    // however long it was to last.
    void StopFade();
    // Ends a running fade where it stands, without its end: the alpha stays
    // as it is, the widget stays shown, the blend mode and the enabled state
    // from the fade's start return, and no end event fires.
    void DropFade();
    bool IsFading() const;
    // Called when a fade ends: fire "OnFadeInFinished" / "OnFadeOutFinished",
    // then call the hook of the same name.
    void NotifyFadeInFinished();
    void NotifyFadeOutFinished();
    // Changes the name only (a loaded hit map stays until LoadHitmap).
    void SetHitmapFile(const std::string& fileName) { m_hitmapFile = fileName; }
    const std::string& GetHitmapFile() const { return m_hitmapFile; }
    // The hit map in use; empty until one loaded.
    const std::shared_ptr<IWidgetHitmap>& GetHitmap() const { return m_hitmap; }
    // Drops the hit map and loads it again from "Hitmap file" (none when missing).
    void LoadHitmap();
    // The hit test with another offset; forceHitmap consults the hit map even
    // for an offset above 0.1.
    bool HitTestWithOffset(const vec2& point, const vec2& offset, bool forceHitmap) const;
    const vec2& GetActiveAreaOffset() const { return m_activeAreaOffset; }
    // The extra hit-area offset for touch input: half of what the widget's
    // active area lacks, per screen axis, of a square of minimumSize
    // centimetres, in local units and turned by the global rotation. (0, 0)
    // when the widget is large enough. GetMinimumSizeOffset uses the engine's DPI.
    vec2 GetMinimumSizeOffset(float minimumSize) const;
    vec2 ComputeMinimumSizeOffset(float minimumSize, float dpi) const;
    void SetActiveAreaOffset(const vec2& offset) { m_activeAreaOffset = offset; }

    // The scale factor of the widescreen fitting for a screen of that size:
    // (width / height) / (4/3), at most 1.2499999.
    static float WidescreenScale(float width, float height);

    static CStaticFieldRef s_enabledField;
    static CStaticFieldRef s_noInputField;

protected:
    // True when the widget's hierarchy was made only to inspect content.
    bool IsInEditorHierarchy() const;

private:
    struct SFade;
    // True when the step ended the fade.
    bool StepFade(float timeStep);
    void StartFade(float seconds, bool fadeIn);
    void FinishFade();

    mutable std::shared_ptr<IWidgetHitmap> m_hitmap;
    std::string m_hitmapFile;
    vec2 m_activeAreaOffset;
    std::string m_tag;
    std::unique_ptr<SFade> m_fade;
};
} // namespace Tarvo
