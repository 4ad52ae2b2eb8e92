/*
 * Scrolls one content object vertically inside a widget by moving the object itself. Drags, the
 * wheel, the scroll bar, auto scroll and animations all end in SetScrollPosition, which clamps,
 * moves the content and, if asked, updates the indicators; the position is not stored but measured
 * from where the content lies. StartScrollAnimation only records a start, a target and a duration,
 * which Update plays frame by frame. Update also completes deferred input registration, settles
 * the content after a slider drag and times the indicator's fading. Visibility and location
 * callbacks switch the global input registration on and off.
 */
#include "widgets/ScrollArea.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/ScrollBar.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
// Returns null when the core, its input or the manager is absent, so callers must test the result.
std::shared_ptr<IWidgetsInputManager> WidgetsInputManager()
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

// The integer part of (value + 0.5).
float RoundHalfUpFloat(float value)
{
    return std::trunc(value + 0.5f);
}
} // namespace

// Picks the nearer of the two snap points around the target. With target 130, height 400, offset
// 100 and 3 sections the points are 0, 100, 200, 300 and 400; 130 lies 0.3 of the way from 100 to
// 200, so the result is 100 with duration 0.7. Target 170 gives 200, also with 0.7.
SSnapResult SnapScrollTarget(float target, float height, uint32_t topOffset, uint32_t sections)
{
    // Every snap point is a candidate for the nearest point above the target
    // (upper) and the nearest at or below it (lower); height is always above
    // and 0 always at or below, since 0 < target < height.
    const double t = target;
    const double h = height;
    const double first = double(topOffset);
    double upper = h;
    double lower = 0.0;
    const auto consider = [&](double point)
    {
        if (point > t)
            upper = std::min(upper, point);
        else
            lower = std::max(lower, point);
    };
    consider(first);
    // With 0 or 1 sections there are no inner points, leaving only 0, the offset and the height.
    // The test also keeps the unsigned sections - 1 further down from wrapping.
    if (sections >= 2)
    {
        // The points between first and height, inclusive of neither.
        const double lo = std::min(first, h);
        // The offset may exceed the height, so the ends are ordered first. Points beyond the
        // height are harmless, because upper never rises above it.
        const double hi = std::max(first, h);
        const double step = (hi - lo) / double(sections);
        // The step is 0 when the offset equals the height; skipping that case avoids a division by
        // zero.
        if (step > 0.0)
        {
            const double last = double(sections - 1);
            // The index is computed directly, so the cost does not grow with the number of
            // sections. Clamping covers a target before the first inner point, where the quotient
            // is below 1 or even negative.
            const double below = std::clamp(std::floor((t - lo) / step), 1.0, last);
            // Rounding may put the computed neighbours one place off: look at both sides.
            for (double i = std::max(1.0, below - 1.0); i <= std::min(last, below + 2.0); i += 1.0)
                consider(lo + i * step);
        }
    }
    // The divisor is positive, because upper lies strictly above the target and lower at or below
    // it.
    const double f = (t - lower) / (upper - lower);
    SSnapResult result;
    // The duration is the larger of the two shares and so stays between 0.5 and 1. A target
    // exactly in the middle goes to the lower point with 0.5, and one already on a snap point
    // stays there with 1.
    if (f > 0.5)
    {
        result.target = float(upper);
        result.duration = float(f);
    }
    else
    {
        result.target = float(lower);
        result.duration = float(1.0 - f);
    }
    return result;
}

// Two opposite corners of the content, expressed in the area's own coordinates.
struct CScrollArea::SContentEnds
{
    vec2 origin;
    vec2 far;
};

TARVO_IMPLEMENT_CLASS(CScrollArea, 0)

bool CScrollArea::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Auto Scroll", &CScrollArea::m_objectFlags, kAutoScrollFlag));
    type->AddField(CreateClassFlagField("", "Auto Scroll Loop", &CScrollArea::m_objectFlags, kAutoScrollLoopFlag));
    type->AddField(CreateClassField("", "Auto Scroll Speed", &CScrollArea::m_autoScrollSpeed));
    type->AddField(CreateClassField("", "Auto Scroll Restore Time", &CScrollArea::m_autoScrollRestoreTime));
    type->AddField(CreateClassField("", "Snap Mode", &CScrollArea::m_snapMode));
    type->AddField(CreateClassField("", "Snap Top Offset", &CScrollArea::m_snapTopOffset));
    type->AddField(CreateClassField("", "Snap Bottom Offset", &CScrollArea::m_snapBottomOffset));
    type->AddField(CreateClassField("", "Snap Sections", &CScrollArea::m_snapSections));
    type->AddField(CreateClassField("", "Anchor to move", &CScrollArea::m_anchor));
    type->AddField(CreateClassField("", "Scrollbar panel", &CScrollArea::m_indicatorPanel));
    type->AddField(CreateClassField("", "Scrollbar", &CScrollArea::m_scrollBar));
    // OnLoad connects the scroll bar's trigger to this function by the same name, so the two
    // strings must agree.
    type->AddFunction(CreateFunctionDef("ScrollBarChangedValue", &CScrollArea::ScrollBarChangedValue, 0));
    return true;
}

CScrollArea::CScrollArea()
{
    // Wrapping round is on from the start, but it has an effect only while "Auto Scroll" is set
    // too.
    m_objectFlags |= kAutoScrollLoopFlag;
}

CScrollArea::~CScrollArea() = default;

// ---- Position primitives

bool CScrollArea::MeasureContent(SContentEnds& ends) const
{
    const std::shared_ptr<CHierarchyObject2D> content = m_anchor.lock();
    if (!content)
        return false;
    vec2 global;
    content->LocalToGlobal(global, vec2(0.0f, 0.0f), false);
    GlobalToLocal(ends.origin, global, true);
    content->LocalToGlobal(global, vec2(content->GetWidth(), content->GetHeight()), false);
    GlobalToLocal(ends.far, global, true);
    return true;
}

float CScrollArea::GetContentHeight() const
{
    SContentEnds ends;
    return MeasureContent(ends) ? ends.far.y - ends.origin.y : 0.0f;
}

// Negative when the content is shorter than the area, and minus the area's height when there is no
// content.
float CScrollArea::GetScrollRange() const
{
    return GetContentHeight() - GetHeight();
}

// The content's origin moves up as the position grows: an origin at y = -120 means position 120.
// Content that fits inside the area reports 0 wherever it lies.
float CScrollArea::GetScrollPosition() const
{
    SContentEnds ends;
    if (!MeasureContent(ends) || !(ends.far.y - ends.origin.y - GetHeight() > 0.0f))
        return 0.0f;
    return -ends.origin.y;
}

// Returns false both when nothing can scroll and when the position had to be clamped; Update uses
// that to stop an animation or wrap round. With content 1000 high in an area of 400 the range is
// 600: 600 is accepted, while 650 moves the content to 600 and returns false.
bool CScrollArea::SetScrollPosition(float position, bool whole, bool notify)
{
    SContentEnds ends;
    if (!MeasureContent(ends))
        return false;
    const float range = ends.far.y - ends.origin.y - GetHeight();
    if (!(range > 0.0f))
        return false;
    // Rounding comes before clamping, so a fractional range can still be reached as the end
    // position.
    if (whole)
        position = RoundHalfUpFloat(position);
    bool inRange = true;
    // Written as a negated comparison so that NaN also ends at 0.
    if (!(position >= 0.0f))
    {
        position = 0.0f;
        inRange = false;
    }
    else if (position > range)
    {
        position = range;
        inRange = false;
    }
    // Move the content so that its origin lands on the area point (x, -position).
    const std::shared_ptr<CHierarchyObject2D> content = m_anchor.lock();
    // The offset is the difference of two area points mapped to global space, which respects the
    // area's own transform. Both points share the same x, so the content does not shift sideways
    // within the area.
    vec2 wanted;
    LocalToGlobal(wanted, vec2(ends.origin.x, -position), true);
    vec2 current;
    LocalToGlobal(current, ends.origin, true);
    content->MoveByGlobalOffset(vec2(wanted.x - current.x, wanted.y - current.y));
    if (notify)
        UpdateScrollIndicators(position / range);
    return inRange;
}

// The fraction is 0 at the top and 1 at the end of the range. It drives an indicator panel and a
// scroll bar, either of which may be absent.
void CScrollArea::UpdateScrollIndicators(float fraction)
{
    if (const std::shared_ptr<CWidget> panel = m_indicatorPanel.lock())
    {
        vec2 global;
        panel->LocalToGlobalVector(global, vec2(panel->GetWidth(), panel->GetHeight()));
        vec2 size;
        GlobalToLocalVector(size, global);
        const float free = GetHeight() - size.y;
        if (!(free > 0.0f))
            return;
        // The panel sits at the right edge and travels over the height it leaves free: a panel 100
        // high in an area of 400 has 300 to travel, so fraction 0.5 puts it at 150.
        const vec2 place(RoundHalfUpFloat(GetWidth() - size.x), RoundHalfUpFloat(free * fraction));
        vec2 wanted;
        LocalToGlobal(wanted, place, true);
        vec2 current;
        panel->LocalToGlobal(current, vec2(0.0f, 0.0f), false);
        panel->MoveByGlobalOffset(vec2(wanted.x - current.x, wanted.y - current.y));
        // The flag limits the fade to the first call of a scroll; without it each moved frame
        // would start the fade again.
        if (!m_indicatorShown)
        {
            panel->FadeIn(kIndicatorFadeInTime);
            m_indicatorTimer = 0.0f;
            m_indicatorShown = true;
        }
    }
    // While the user holds the slider, the bar leads and the area follows, so its value is not
    // overwritten.
    const std::shared_ptr<CScrollBar> bar = m_scrollBar.lock();
    if (!bar || bar->IsDraggingSlider())
        return;
    // ScrollBarChangedValue returns at once while this flag is set. Without it, writing the value
    // could come back as a request to fling.
    m_updatingScrollBar = true;
    bar->SetValue(bar->GetMinValue() + fraction * (bar->GetMaxValue() - bar->GetMinValue()));
    m_updatingScrollBar = false;
}

// ---- Scrolling

bool CScrollArea::ScrollTo(float position, bool animated)
{
    if (!animated)
        return SetScrollPosition(position, false, true);
    // With zero velocity the animation has no distance of its own: it leads to a snap point in
    // snap mode, and otherwise the next Update places the content at the position itself.
    StartScrollAnimation(position, 0.0f);
    return true;
}

// A positive velocity raises the position, moving the content up.
void CScrollArea::Fling(float velocity)
{
    StartScrollAnimation(GetScrollPosition(), velocity);
}

bool CScrollArea::Settle()
{
    return ScrollTo(GetScrollPosition(), true);
}

// Works out where constant deceleration brings the content to rest. If the deceleration were 500,
// a speed of 1000 would last 2 and cover 2000 - 1000 = 1000. Capping the speed first also makes
// the infinite velocity from OnDragUpdate finite.
void CScrollArea::StartScrollAnimation(float from, float velocity)
{
    const float speed = std::min(std::fabs(velocity), kMaxFlingSpeed);
    const float direction = velocity > 0.0f ? 1.0f : (velocity < 0.0f ? -1.0f : 0.0f);
    const float time = speed / kDeceleration;
    const float distance = speed * time - 0.5f * kDeceleration * time * time;
    float target = from + direction * distance;
    float duration = time;
    if (m_snapMode)
    {
        const float height = GetContentHeight();
        // Snapping replaces the fling's duration as well as its target. Targets at or beyond
        // either end are not snapped; SetScrollPosition clamps them while the animation plays.
        if (0.0f < target && target < height)
        {
            const SSnapResult snap = SnapScrollTarget(target, height, m_snapTopOffset, m_snapSections);
            target = snap.target;
            duration = snap.duration;
        }
    }
    m_animationStart = from;
    m_animationTarget = target;
    m_animationDuration = duration;
    m_animationElapsed = 0.0f;
    m_animating = true;
}

void CScrollArea::StopAnimation()
{
    m_animating = false;
    m_animationStart = 0.0f;
    m_animationTarget = 0.0f;
    m_animationDuration = 0.0f;
    m_animationElapsed = 0.0f;
}

void CScrollArea::ResetScroll()
{
    Settle();
    SetScrollPosition(0.0f, true, false);
    // Settle has just started an animation from the old position. Left running, it would pull the
    // content away from the top in the next Update.
    if (m_animating)
        StopAnimation();
    m_dragStartPosition = 0.0f;
    m_dragStartPoint = vec2();
    m_restoreCountdown = 0.0f;
    UpdateScrollIndicators(0.0f);
    // Hiding comes after UpdateScrollIndicators, because that call may have started to fade the
    // panel in.
    if (const std::shared_ptr<CWidget> panel = m_indicatorPanel.lock())
        panel->Hide();
    // The panel is hidden now: the next scroll fades it in again.
    m_indicatorShown = false;
    m_indicatorTimer = 0.0f;
}

// ---- Drags

bool CScrollArea::OnDragStart(const vec2& localPoint)
{
    m_dragStartPosition = GetScrollPosition();
    m_dragStartPoint = localPoint;
    m_lastDragY = localPoint.y;
    m_dragVelocity = 0.0f;
    m_lastDragTime = m_clock ? m_clock() : GetElapsedMilliseconds();
    StopAnimation();
    return true;
}

bool CScrollArea::OnDragUpdate(const vec2& localPoint)
{
    const uint32_t now = m_clock ? m_clock() : GetElapsedMilliseconds();
    // Unsigned subtraction gives the right span even when the millisecond counter wraps between
    // two samples.
    const uint32_t elapsed = now - m_lastDragTime;
    const float moved = localPoint.y - m_lastDragY;
    // The speed is in units per second and comes from the latest sample alone: 12 units in 16 ms
    // give 750.
    if (elapsed != 0)
        m_dragVelocity = moved * 1000.0f / float(elapsed);
    else if (moved != 0.0f)
        // A move within one millisecond is faster than any fling: the speed
        // is unbounded and a release now flings at the top speed.
        m_dragVelocity = std::copysign(std::numeric_limits<float>::infinity(), moved);
    else
        m_dragVelocity = 0.0f;
    // Each sample's speed goes to the log as information, not as an error:
    // a drag is no fault, and a run whose log holds errors hides the real ones.
    LogInfo("ScrollArea", __LINE__, "Tarvo::CScrollArea::OnDragUpdate", 1, "VELOCITY: %f", double(m_dragVelocity));
    m_lastDragY = localPoint.y;
    m_lastDragTime = now;
    // The position is computed from the start of the drag, so clamped moves leave no accumulated
    // error. Starting at position 100 with the finger at y 300, a finger at 260 gives 140.
    return ScrollTo(m_dragStartPosition - (localPoint.y - m_dragStartPoint.y), false);
}

void CScrollArea::OnDragEnd(const vec2& localPoint)
{
    // The sign flips because a finger moving down lowers the scroll position. A release slower
    // than the minimum does not fling but settles where the finger left the content.
    const float velocity = -m_dragVelocity;
    if (std::fabs(velocity) >= kMinFlingSpeed)
        Fling(velocity);
    else
        ScrollTo(m_dragStartPosition - (localPoint.y - m_dragStartPoint.y), true);
    m_dragStartPosition = 0.0f;
    m_dragStartPoint = vec2();
    m_dragging = false;
}

bool CScrollArea::OnDragCancel()
{
    // Settles from where the content is now, ignoring the speed of the interrupted drag.
    Settle();
    m_dragStartPosition = 0.0f;
    m_dragStartPoint = vec2();
    m_dragging = false;
    return true;
}

vec2 CScrollArea::ToLocal(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

void CScrollArea::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                            const SGestureInfo& gesture)
{
    if (gesture.kind != EGestureType::SimpleTouch)
        return;
    // A global listener also hears touches elsewhere, so the start must lie inside the area. Later
    // events test only m_dragging, which lets the finger leave the area during a drag.
    if (!AcceptsInput() || !IsPointInside(gesture.position))
        return;
    m_dragging = OnDragStart(ToLocal(gesture.position));
}

void CScrollArea::GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                             const SGestureInfo& gesture)
{
    if (gesture.kind == EGestureType::SimpleTouch && m_dragging)
        OnDragUpdate(ToLocal(gesture.position));
}

void CScrollArea::GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                          const SGestureInfo& gesture)
{
    if (gesture.kind == EGestureType::SimpleTouch && m_dragging)
        OnDragEnd(ToLocal(gesture.position));
}

void CScrollArea::GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& /*widget*/,
                                             const SGestureInfo& gesture)
{
    if (gesture.kind == EGestureType::SimpleTouch && m_dragging)
        OnDragCancel();
}

// A wheel step is immediate: the animation fields are set only around the move, and StopAnimation
// then clears them, which also ends a running fling. A positive amount moves toward the top.
void CScrollArea::GlobalInputOnMouseWheel(const std::shared_ptr<CHierarchyObject>& /*widget*/, float amount,
                                          int /*modifiers*/)
{
    const float position = GetScrollPosition();
    m_animating = true;
    m_animationStart = position;
    m_animationTarget = position - amount;
    m_animationDuration = 0.0f;
    m_animationElapsed = 0.0f;
    SetScrollPosition(m_animationTarget, false, true);
    StopAnimation();
}

// ---- Scroll bar link

void CScrollArea::ScrollBarChangedValue()
{
    if (m_updatingScrollBar || m_dragging)
        return;
    const std::shared_ptr<CScrollBar> bar = m_scrollBar.lock();
    if (!bar || !m_anchor.lock())
        return;
    const float range = GetScrollRange();
    const float fraction = bar->GetFraction();
    // A held slider sets the position directly, without writing back to the bar. The flag makes
    // Update settle the content once the slider is released.
    if (bar->IsDraggingSlider())
    {
        SetScrollPosition(fraction * range, true, false);
        m_sliderDroveArea = true;
        return;
    }
    // For any other change the bar's value gives only a direction. At position 300 with range 600,
    // a fraction of 0.25 means 150, so the area flings back toward the top at fixed speed.
    Fling(GetScrollPosition() > fraction * range ? -kScrollBarFlingSpeed : kScrollBarFlingSpeed);
}

// ---- Global input membership

void CScrollArea::RegisterGlobalInput(bool deferred)
{
    // The request is recorded before any early return. If the manager is not available yet, or the
    // call is deferred, Update tries again in each frame until registration succeeds.
    m_registrationRequested = true;
    if (deferred || m_registered || IsDataOnlyObject(*this))
        return;
    const std::shared_ptr<IWidgetsInputManager> manager = WidgetsInputManager();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!manager || !self)
        return;
    manager->AddGlobalInputListener(self, {EGestureType::Drag, EGestureType::FirstTouch, EGestureType::Press,
                                           EGestureType::SimpleTouch});
    m_registered = true;
}

void CScrollArea::UnregisterGlobalInput()
{
    // Clearing the request first also cancels a deferred registration that has not happened yet.
    m_registrationRequested = false;
    if (!m_registered)
        return;
    m_registered = false;
    const std::shared_ptr<IWidgetsInputManager> manager = WidgetsInputManager();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (manager && self)
        manager->RemoveGlobalInputListener(self);
}

// ---- Per frame

void CScrollArea::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (IsDataOnlyObject(*this))
        return;
    if (m_registrationRequested && !m_registered)
        RegisterGlobalInput(false);
    // The release of the slider is detected by polling here; the zero-velocity animation then
    // brings the content to a snap point if snapping is on.
    if (m_sliderDroveArea)
    {
        const std::shared_ptr<CScrollBar> bar = m_scrollBar.lock();
        if (bar && !bar->IsDraggingSlider())
        {
            StartScrollAnimation(GetScrollPosition(), 0.0f);
            m_sliderDroveArea = false;
        }
    }
    // Any drag or animation restarts both waits, so the indicator fades and auto scroll resumes
    // only after the movement has ended.
    if (m_dragging || m_animating)
    {
        m_indicatorTimer = 0.0f;
        m_restoreCountdown = m_autoScrollRestoreTime;
    }
    if (m_animating)
    {
        m_animationElapsed += timeStep;
        // A zero duration counts as finished, which avoids the division and lands on the target in
        // this frame.
        const float ratio = m_animationDuration > 0.0f ? m_animationElapsed / m_animationDuration : 1.0f;
        if (ratio >= 1.0f)
        {
            SetScrollPosition(m_animationTarget, false, true);
            StopAnimation();
        }
        else
        {
            // The square root makes the motion start fast and slow down: after a quarter of the
            // duration, half the distance is covered.
            const float position = m_animationStart + std::sqrt(ratio) * (m_animationTarget - m_animationStart);
            // False means an end was reached or nothing can scroll, so the remaining animation
            // would have no effect.
            if (!SetScrollPosition(position, false, true))
                StopAnimation();
        }
    }
    else if (!m_dragging && (m_objectFlags & kAutoScrollFlag) != 0)
    {
        // Auto scroll waits out the countdown, then advances without updating the indicators.
        // Passing the end returns false, and with looping on the content jumps back to the top;
        // otherwise it rests at the end.
        if (m_restoreCountdown > 0.0f)
            m_restoreCountdown = std::max(0.0f, m_restoreCountdown - timeStep);
        else if (!SetScrollPosition(GetScrollPosition() + m_autoScrollSpeed * timeStep, false, false) &&
                 (m_objectFlags & kAutoScrollLoopFlag) != 0)
            SetScrollPosition(0.0f, true, false);
    }
    if (m_indicatorShown)
    {
        m_indicatorTimer += timeStep;
        // Clearing the flag lets the next scroll fade the panel in again.
        if (m_indicatorTimer >= kIndicatorIdleTime)
        {
            if (const std::shared_ptr<CWidget> panel = m_indicatorPanel.lock())
                panel->FadeOut(kIndicatorFadeOutTime);
            m_indicatorTimer = 0.0f;
            m_indicatorShown = false;
        }
    }
}

// ---- Lifecycle

void CScrollArea::OnLoad()
{
    CWidget::OnLoad();
    if (const std::shared_ptr<CScrollBar> bar = m_scrollBar.lock())
        bar->ConnectUniqueTriggerTo("On change value", GetSharedSelf(), "ScrollBarChangedValue");
    if (!IsDataOnlyObject(*this))
        ResetScroll();
}

// A moved parent sends the content back to the top and ends a running animation.
void CScrollArea::OnParentMoved()
{
    CWidget::OnParentMoved();
    // Content being inspected is never moved.
    if (!IsDataOnlyObject(*this))
        ResetScroll();
}

void CScrollArea::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    CWidget::SetParent(parent);
    // Content being inspected is never moved.
    if (!IsDataOnlyObject(*this))
        ResetScroll();
}

void CScrollArea::EnterLocation()
{
    CWidget::EnterLocation();
    // Registration is only requested here and carried out by the next Update; an area that is
    // still hidden gets its request from UpdateVisibility or Show.
    if (IsVisible())
        RegisterGlobalInput(true);
    // Content being inspected is never moved.
    if (!IsDataOnlyObject(*this))
        ResetScroll();
}

void CScrollArea::LeaveLocation()
{
    CWidget::LeaveLocation();
    UnregisterGlobalInput();
}

void CScrollArea::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    if (IsVisible())
        RegisterGlobalInput(true);
    else
        UnregisterGlobalInput();
}

void CScrollArea::Show()
{
    CWidget::Show();
    RegisterGlobalInput(true);
}

void CScrollArea::Hide()
{
    CWidget::Hide();
    UnregisterGlobalInput();
}

void CScrollArea::Destroy()
{
    // Done before the base class tears the object down, because removing the listener needs
    // GetSharedSelf.
    UnregisterGlobalInput();
    CWidget::Destroy();
}

void RegisterScrollAreaClasses()
{
    CScrollArea::GetStaticTypeInfo();
}

// Shares ownership with the object's other holders; null when there is no shared self.
std::shared_ptr<CScrollArea> CScrollArea::GetSelf()
{
    return std::dynamic_pointer_cast<CScrollArea>(GetSharedSelf());
}
} // namespace Tarvo
