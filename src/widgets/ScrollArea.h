#pragma once
// CScrollArea: an invisible widget that scrolls a piece of content vertically.
// The content is the 2D object named by "Anchor to move"; the area moves it up
// and down, and its own rectangle is the viewport against which the content's
// extent is measured. It draws nothing and does not clip.
//
// Scroll model. The scroll position p >= 0 says how far the content's origin
// lies above the area's top edge. Both ends of the content are measured in the
// area's local space; the largest position is the content height minus the
// area height. When that is not positive there is nothing to scroll: the
// position reads 0 and every attempt to set it fails.
//
// Input. The area listens to the global gesture stream while it is visible
// and its location is entered (registration completes in the next Update). A
// SimpleTouch that begins inside the area drags the content one to one; its
// release flings the content on (at most 950 units/s, stopping under a
// constant deceleration of 1000 units/s^2, so at most 451.25 units), or
// settles it when the release speed is under 5 units/s. The drag speed is the
// last sample's movement over its time; a move within the same millisecond as
// the previous sample has an unbounded speed (a release then flings at the
// top speed), no move there has none. The mouse wheel moves the content at
// once by the wheel amount.
//
// Animations ease with the square root of the elapsed fraction. In "Snap
// Mode" every fling or settle comes to rest on one of the snap points 0, the
// content height H, "Snap Top Offset" and the points that divide the span
// between the top offset and H into "Snap Sections" equal parts; the points
// are computed from the target, never listed. "Snap Bottom Offset" is stored
// and saved but moves no snap point (the last one is always H).
//
// Links. A scroll bar ("Scrollbar") is kept in step: every notified position
// change writes its value (not while the player drags its slider), and a value
// the player sets on the bar drives the area (the slider's drag moves the
// content to the matching fraction; any other change flings towards it). The
// indicator panel ("Scrollbar panel") is placed along the right edge, faded
// in when scrolling starts and out 0.5 s after it stops.
//
// "Auto Scroll" moves the content by itself while nobody drags or animates it,
// pausing "Auto Scroll Restore Time" seconds after either; "Auto Scroll Loop"
// jumps back to the top at the end.
//
// Inside a hierarchy made only to inspect content the area neither updates,
// nor registers for input, nor moves the content back to the top (on load,
// location entry or reparenting). Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Tarvo
{
class CScrollBar;

class CScrollArea : public CWidget
{
    TARVO_DECLARE_CLASS(CScrollArea, CWidget)

public:
    static constexpr uint32_t kAutoScrollFlag = 0x80;
    static constexpr uint32_t kAutoScrollLoopFlag = 0x100;
    static constexpr float kMaxFlingSpeed = 950.0f;
    static constexpr float kDeceleration = 1000.0f;
    static constexpr float kMinFlingSpeed = 5.0f;
    static constexpr float kScrollBarFlingSpeed = 475.0f;
    static constexpr float kIndicatorFadeInTime = 0.125f;
    static constexpr float kIndicatorIdleTime = 0.5f;
    static constexpr float kIndicatorFadeOutTime = 0.5f;

    // The millisecond clock that times drag samples (the process clock by default).
    using MillisecondClock = std::function<uint32_t()>;

    CScrollArea();
    ~CScrollArea() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CScrollArea> GetSelf();

    // ---- Position primitives
    // The content's height measured in the area's local space; 0 without content.
    float GetContentHeight() const;
    // Content height minus area height (nothing to scroll when not positive).
    float GetScrollRange() const;
    float GetScrollPosition() const;
    // Moves the content to the position clamped into [0, range] (whole: rounded
    // to whole units first); false when it had to clamp or there is nothing to
    // scroll (then nothing moves). notify: the indicators and the scroll bar follow.
    bool SetScrollPosition(float position, bool whole, bool notify);
    // Places the indicator panel at the fraction (0..1) of the range and writes
    // the scroll bar's value, unless its slider is being dragged.
    void UpdateScrollIndicators(float fraction);

    // ---- Scrolling
    // animated: settles towards the position (a snap point in snap mode),
    // true; otherwise SetScrollPosition(position, false, true).
    bool ScrollTo(float position, bool animated);
    // Flings from the current position; velocity is the rate of change of
    // the position (negative scrolls towards 0).
    void Fling(float velocity);
    // Animates to rest from the current position; true.
    bool Settle();
    // Computes the rest point and duration of a fling from the position and starts it.
    void StartScrollAnimation(float from, float velocity);
    // Returns the content to position 0 at once, ending drags and animations.
    void ResetScroll();

    // ---- Drags (local points, measured from the area's top-left corner)
    bool OnDragStart(const vec2& localPoint);
    bool OnDragUpdate(const vec2& localPoint);
    void OnDragEnd(const vec2& localPoint);
    bool OnDragCancel();

    // ---- Global input membership
    // Requests registration; unless deferred it is made at once (outside an
    // inspection hierarchy, with a widgets input manager).
    void RegisterGlobalInput(bool deferred);
    // Leaves the global gesture stream and withdraws a pending request.
    void UnregisterGlobalInput();

    // The registered function the scroll bar's "On change value" calls.
    void ScrollBarChangedValue();

    void SetClock(MillisecondClock clock) { m_clock = std::move(clock); }

    // ---- State
    bool IsDragging() const { return m_dragging; }
    bool IsAnimating() const { return m_animating; }
    bool IsRegistered() const { return m_registered; }
    bool IsRegistrationRequested() const { return m_registrationRequested; }
    bool IsIndicatorShown() const { return m_indicatorShown; }
    float GetAnimationTarget() const { return m_animationTarget; }
    float GetAnimationDuration() const { return m_animationDuration; }
    float GetDragVelocity() const { return m_dragVelocity; }

    // ---- Overrides
    void Update(float timeStep) override;
    void OnParentMoved() override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnLoad() override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void GlobalInputOnMouseWheel(const std::shared_ptr<CHierarchyObject>& widget, float amount,
                                 int modifiers) override;
    void GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                   const SGestureInfo& gesture) override;
    void GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget,
                                 const SGestureInfo& gesture) override;
    void GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void UpdateVisibility() override;
    using CWidget::Show;
    void Show() override;
    void Hide() override;
    // Leaves the global gesture stream, then the widget's form.
    void Destroy() override;

private:
    struct SContentEnds;
    bool MeasureContent(SContentEnds& ends) const;
    void StopAnimation();
    vec2 ToLocal(const vec2& global) const;

    // Mutable: resolving a reference caches its target.
    mutable reference_ptr<CHierarchyObject2D> m_anchor;
    reference_ptr<CWidget> m_indicatorPanel;
    reference_ptr<CScrollBar> m_scrollBar;
    bool m_registered = false;
    bool m_dragging = false;
    bool m_animating = false;
    bool m_indicatorShown = false;
    bool m_registrationRequested = false;
    bool m_snapMode = false;
    bool m_sliderDroveArea = false;
    bool m_updatingScrollBar = false;
    vec2 m_dragStartPoint;
    float m_dragVelocity = 0.0f;
    float m_dragStartPosition = 0.0f;
    float m_lastDragY = 0.0f;
    uint32_t m_lastDragTime = 0;
    float m_animationStart = 0.0f;
    float m_animationTarget = 0.0f;
    float m_animationDuration = 0.0f;
    float m_animationElapsed = 1.0f;
    float m_indicatorTimer = 0.0f;
    float m_autoScrollSpeed = 50.0f;
    float m_autoScrollRestoreTime = 3.0f;
    float m_restoreCountdown = 0.0f;
    uint32_t m_snapTopOffset = 0;
    uint32_t m_snapBottomOffset = 0;
    uint32_t m_snapSections = 0;
    MillisecondClock m_clock;
};

// The rest point of a snapped animation: the snap point the target goes to
// and the animation's duration in seconds. The snap points are 0, height,
// first (the top offset) and first + i * (height - first) / sections for
// i = 1 .. sections - 1; target must lie strictly between 0 and height.
struct SSnapResult
{
    float target = 0.0f;
    float duration = 0.0f;
};
SSnapResult SnapScrollTarget(float target, float height, uint32_t topOffset, uint32_t sections);

void RegisterScrollAreaClasses();
} // namespace Tarvo
