#pragma once
// Stepped sliders. A CSlider is a panel whose knob, a CSliderElement named by
// "Slider panel", travels down the slider between "States count" states:
// state k sits at path position k / (n - 1), path position 0 at the slider's
// top edge and 1 at its bottom edge. The knob follows a straight line, half a
// sine wave or a whole sine wave of amplitude "Slider radius" ("Slider type").
//
// The player drags the knob (or drags on the slider itself) or clicks the
// slider. While a drag runs the knob follows the pointer; when it ends the
// slider chooses a state from the release point (the lower of the two states
// around it when it is nearer or as near, else the upper one) and the knob
// glides there at "Slider speed" path units per second. On arrival the slider
// runs its "OnSliderValueChanged" actions and plays "Set sound". A click
// chooses the state of the slider's part under it (n equal parts) and glides
// there. Drags and clicks that begin during a glide are ignored.
//
// "Current state" set by content or a script places the knob on that state at
// the next update, without actions or sound. A slider without height treats
// every point as its top edge; with fewer than two states the knob never moves.
//
// The knob does not move itself: its drags become its triggers
// "OnSliderDragStart" ... "OnSliderDragCancel", which the slider connects to its
// functions "DoDragStart" ... "DoDragCancel" when it loads (not in an editor).
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>

namespace Tarvo
{
class CSliderElement : public CPanel
{
    TARVO_DECLARE_CLASS(CSliderElement, CPanel)

public:
    // Each fires the trigger of its name ("OnSliderDragStart" ...) with the payload.
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    // Tap and Drag.
    void GetExpectedGestures(std::set<int>& kinds) override;
};

class CSlider : public CPanel
{
    TARVO_DECLARE_CLASS(CSlider, CPanel)

public:
    enum ESliderType : int
    {
        kLinear = 0,
        kSine = 1,
        kDoubleSine = 2,
    };
    // A glide runs while the remaining distance exceeds this.
    static constexpr float kIdleDistance = 0.0001f;

    CSlider();
    ~CSlider() override;

    // The slider itself, as the knob's triggers are connected to it.
    std::shared_ptr<CSlider> GetSelf() const;

    // ---- The drag operations (also the registered functions of the same names)
    // Not gliding, and the knob is hit at the payload position: a knob drag begins.
    virtual void DoDragStart(SDragGestureEventInfo* info);
    // During a knob drag: the knob goes to the path point of the pointer's height.
    virtual void DoDragUpdate(SDragGestureEventInfo* info);
    // Ends a knob drag: chooses the state and starts the glide to it.
    virtual void DoDragEnd(SDragGestureEventInfo* info);
    // The same as DoDragEnd.
    virtual void DoDragCancel(SDragGestureEventInfo* info);

    // The knob's offset for path position t before the height is applied:
    // (x, t) for the path types, (0, 0) for an unknown type.
    vec2 GetPathOffset(float t) const;
    // The knob's place in the slider's local space for path position t.
    vec2 GetPathPoint(float t) const;
    // The path position of a state: 0 below 0, 1 from n on, 0 when n <= 1.
    float GetStatePosition(int state) const;

    int GetCurrentState() const { return m_currentState; }
    int GetShownState() const { return m_shownState; }
    int GetStatesCount() const { return m_statesCount; }
    float GetPathPosition() const { return m_pathPosition; }
    // Signed path distance still to glide (the target is path position - this).
    float GetRemaining() const { return m_remaining; }
    bool IsDragging() const { return m_dragging; }
    bool IsGliding() const;
    float GetRadius() const { return m_radius; }
    std::shared_ptr<CSliderElement> GetKnob() { return m_knob.lock(); }

    // ---- Overrides
    // Forward to DoDragStart ... DoDragCancel.
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    // Chooses the state under the point and glides there (any click kind; the
    // widget's click events do not fire).
    void Click(int kind, const vec2& position) override;
    // Tap and Drag.
    void GetExpectedGestures(std::set<int>& kinds) override;
    // The panel's update, then the placement or the glide step.
    void Update(float timeStep) override;
    // The panel's load, then (without an editor) the knob's connections and placement.
    void OnLoad() override;
    // The widget's reaction (not the panel's); "Current state" asks for a placement.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    static CStaticFieldRef s_currentStateField;

private:
    // The point's height below the slider's top edge as a fraction of its
    // height; 0 for a slider without height.
    float HeightFraction(const vec2& globalPoint) const;
    // Puts the knob (when it resolves) on the path point.
    void PlaceKnob(float t);
    // The knob arrived: actions and sound.
    void ReportArrival();

    int m_sliderType = kLinear;
    int m_statesCount = 3;
    reference_ptr<CSliderElement> m_knob;
    float m_remaining = 0.0f;
    int m_currentState = 0;
    int m_shownState = 0;
    float m_speed = 1.2f;
    bool m_dragging = false;
    float m_radius = 0.0f;
    float m_pathPosition = 0.0f;
    bool m_needsUpdate = false;
    // A drag ended exactly on the position of another state: the arrival is
    // reported by the next update.
    bool m_arrivalPending = false;
    std::string m_setSound;
};

// The slider classes' registration.
void RegisterSliderClasses();
} // namespace Tarvo
