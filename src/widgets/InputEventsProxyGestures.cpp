// The gesture half of the widgets input manager's proxy: drag and grab with
// their drop targets, pinch, rotation and the other kinds, and the proxy's
// lines of the input debug overlay.
#include "widgets/WidgetsInputManager.h"

#include "widgets/WidgetsInputManagerInternal.h"

namespace Tarvo
{
using namespace WidgetsInputDetail;

// ---- Gesture handling of a proxy

void CInputEventsProxy::HandleGesture(SGestureEventInfo& payload)
{
    // Held as a shared pointer for the whole call, so the widget outlives a handler that lets go
    // of it.
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (payload.state == EGestureState::Recognized)
    {
        widget->HandleGestureRecognized(payload);
        return;
    }
    // The kind decides the cast, so a payload's kind must match the type it was built as.
    switch (payload.kind)
    {
    case kDragGesture: HandleDrag(static_cast<SDragGestureEventInfo&>(payload)); break;
    case kGrabGesture: HandleGrab(static_cast<SGrabGestureEventInfo&>(payload)); break;
    case kPinchGesture: HandlePinch(static_cast<SPinchGestureEventInfo&>(payload)); break;
    case kRotationGesture: HandleRotation(static_cast<SRotationGestureEventInfo&>(payload)); break;
    default: HandleOtherGesture(payload); break;
    }
}

namespace
{
// What differs between the drag and the grab: their kind, their entries and their saved priority.
template <class Info> struct SCarry;

// kind indexes the proxy's running flags and kDrag picks the member that stores the priority. The
// general template has no body, so a carry of another info type does not compile.
template <> struct SCarry<SDragGestureEventInfo>
{
    static constexpr int kind = kDragGesture;
    static constexpr bool kDrag = true;
    static constexpr void (CWidget::*start)(SDragGestureEventInfo*) = &CWidget::HandleDragStart;
    static constexpr void (CWidget::*update)(SDragGestureEventInfo*) = &CWidget::HandleDragUpdate;
    static constexpr void (CWidget::*end)(SDragGestureEventInfo*) = &CWidget::HandleDragEnd;
    static constexpr void (CWidget::*cancel)(SDragGestureEventInfo*) = &CWidget::HandleDragCancel;
};

template <> struct SCarry<SGrabGestureEventInfo>
{
    static constexpr int kind = kGrabGesture;
    static constexpr bool kDrag = false;
    static constexpr void (CWidget::*start)(SGrabGestureEventInfo*) = &CWidget::HandleGrabStart;
    static constexpr void (CWidget::*update)(SGrabGestureEventInfo*) = &CWidget::HandleGrabUpdate;
    static constexpr void (CWidget::*end)(SGrabGestureEventInfo*) = &CWidget::HandleGrabEnd;
    static constexpr void (CWidget::*cancel)(SGrabGestureEventInfo*) = &CWidget::HandleGrabCancel;
};
} // namespace

// Undoes what the start of a carry did: the old draw priority comes back and the widget leaves the
// active filter.
void CInputEventsProxy::LowerAfterCarry(CWidget& widget, int saved)
{
    // A widget destroyed by its own handler keeps what it has.
    if (!widget.IsInitialized())
        return;
    widget.SetDrawPriority(saved);
    if (IActiveWidgetsFilter* const filter = InputFilter())
        filter->RemoveActiveWidget(AsObject(std::static_pointer_cast<CWidget>(widget.GetSelf())));
}

// Drag and grab share this state machine. Began records what must be restored, lets the widget
// start and raises it; an update, end or cancel counts only while running. The handlers get a
// pointer to the payload itself, so what they write there steers the rest of the call.
template <class Info> void CInputEventsProxy::HandleCarry(Info& payload)
{
    using Carry = SCarry<Info>;
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    // References into the proxy, so the flag and the priority last from one event to the next.
    bool& running = m_inProgress[Carry::kind];
    int& saved = Carry::kDrag ? m_savedDragPriority : m_savedGrabPriority;
    widget->GlobalToLocal(payload.localPosition, payload.position, true);
    switch (payload.state)
    {
    case EGestureState::Began:
        // From the pointer to the widget's position: a widget at (100, 80) pressed at (110, 85)
        // gives (-10, -5). With that offset, a pointer at (200, 150) looks for targets at (190,
        // 145), where the carried widget belongs, not under the pointer itself.
        payload.offset = widget->GetGlobalPosition() - payload.position;
        // Read before the widget is raised; later it would be the carried priority that gets
        // restored.
        saved = widget->GetDrawPriority();
        if (IActiveWidgetsFilter* const filter = InputFilter())
            filter->AddActiveWidget(AsObject(widget));
        // Only a proposal: the start handler may change it in the payload, and the value left
        // there is applied afterwards.
        payload.drawPriority = kCarriedDrawPriority;
        ((*widget).*Carry::start)(&payload);
        widget->SetDrawPriority(payload.drawPriority);
        running = true;
        break;
    case EGestureState::Updated:
        if (!running)
            break;
        // The over-target is settled first, so the update handler finds it current in the payload.
        UpdateOverTarget(WidgetUnder(*widget, payload.position + payload.offset), payload);
        ((*widget).*Carry::update)(&payload);
        break;
    case EGestureState::Ended:
    {
        if (!running)
            break;
        const std::shared_ptr<CWidget> target = WidgetUnder(*widget, payload.position + payload.offset);
        // Set ahead of the end handler, so that it can see where the widget lands; null when no
        // widget lies there.
        payload.dropTarget = target ? AsObject(target) : nullptr;
        UpdateOverTarget(target, payload);
        ((*widget).*Carry::end)(&payload);
        // A drag is lowered before its target is told of the drop. A grab tells the target first,
        // since the answer in keepGrabbed decides whether it is lowered at all.
        if constexpr (Carry::kDrag)
        {
            LowerAfterCarry(*widget, saved);
            DropOnOverTarget(payload);
            running = false;
        }
        else
        {
            // With keepGrabbed set, the flag stays on and the saved priority stays stored, so
            // later updates still reach the widget and a later end can drop it again.
            DropOnOverTarget(payload);
            // A receiver that set keep-grabbed keeps the widget in the hand.
            if (!payload.keepGrabbed)
            {
                LowerAfterCarry(*widget, saved);
                running = false;
            }
        }
        break;
    }
    case EGestureState::Cancelled:
        if (!running)
            break;
        LeaveOverTarget(payload);
        if constexpr (Carry::kDrag)
            payload.dropTarget.reset();
        ((*widget).*Carry::cancel)(&payload);
        LowerAfterCarry(*widget, saved);
        running = false;
        break;
    default:
        break;
    }
    // Copied last, so the kept info includes what the handlers wrote.
    if constexpr (Carry::kDrag)
        m_kept->drag = payload;
    else
        m_kept->grab = payload;
}

void CInputEventsProxy::HandleDrag(SDragGestureEventInfo& payload)
{
    HandleCarry(payload);
}

void CInputEventsProxy::HandleGrab(SGrabGestureEventInfo& payload)
{
    HandleCarry(payload);
}

namespace
{
// The phases of a gesture that is not carried: began starts it, updated,
// ended and cancelled reach the widget only while it runs.
template <class Info>
void RunPhase(CWidget& widget, bool& running, const Info& payload, void (CWidget::*began)(const Info&),
              void (CWidget::*updated)(const Info&), void (CWidget::*ended)(const Info&),
              void (CWidget::*cancelled)(const Info&))
{
    // The flag is set after the began handler and cleared after the closing one, so an end or
    // cancel without a start, or a second one, is ignored.
    switch (payload.state)
    {
    case EGestureState::Began:
        (widget.*began)(payload);
        running = true;
        break;
    case EGestureState::Updated:
        if (running)
            (widget.*updated)(payload);
        break;
    case EGestureState::Ended:
    case EGestureState::Cancelled:
        if (!running)
            break;
        (widget.*(payload.state == EGestureState::Ended ? ended : cancelled))(payload);
        running = false;
        break;
    default:
        break;
    }
}
} // namespace

void CInputEventsProxy::HandlePinch(SPinchGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    m_kept->pinch = payload;
    // Filled in before the phases run, so the zoom's start handler already has the scale to work
    // from.
    if (payload.state == EGestureState::Began)
        payload.startScale = widget->GetScale();
    RunPhase(*widget, m_inProgress[kPinchGesture], payload, &CWidget::HandleZoomStart, &CWidget::HandleZoomUpdate,
             &CWidget::HandleZoomEnd, &CWidget::HandleZoomCancel);
}

void CInputEventsProxy::HandleRotation(SRotationGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    m_kept->rotation = payload;
    if (payload.state == EGestureState::Began)
        payload.startAngle = widget->GetGlobalRotation();
    RunPhase(*widget, m_inProgress[kRotationGesture], payload, &CWidget::HandleRotateStart,
             &CWidget::HandleRotateUpdate, &CWidget::HandleRotateEnd, &CWidget::HandleRotateCancel);
}

void CInputEventsProxy::HandleOtherGesture(SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    const int kind = payload.kind;
    // The kind indexes two arrays, so a value outside 0 to kGestureKinds - 1 is dropped.
    if (!widget || kind < 0 || kind >= kGestureKinds)
        return;
    m_kept->other[size_t(kind)] = payload;
    RunPhase(*widget, m_inProgress[size_t(kind)], payload, &CWidget::HandleGestureBegan,
             &CWidget::HandleGestureUpdated, &CWidget::HandleGestureEnded, &CWidget::HandleGestureCancelled);
}

// ---- Over-targets

void CInputEventsProxy::UpdateOverTarget(const std::shared_ptr<CWidget>& target, SGestureEventInfo& payload)
{
    // Moving from A to B in one update gives A a leave and then B an enter; staying on A gives an
    // over; moving off to nothing gives just the leave. An end on A sends no over here, as the
    // drop follows.
    const std::shared_ptr<CWidget> source = GetWidget();
    if (!source)
        return;
    // Held here: a handler may drop the proxy's reference meanwhile.
    std::shared_ptr<CInputEventsProxy> over = m_overTarget;
    // An idle entry is forgotten without a leave, so a target still there is entered afresh below.
    if (over && over->IsIdle())
    {
        m_overTarget.reset();
        over.reset();
    }
    if (over && over->GetWidget() == target && payload.state == EGestureState::Updated)
        over->OverUpdate(source, payload);
    if (over && over->GetWidget() != target)
    {
        over->OverLeave(source, payload);
        // The leave handler may have changed the member meanwhile; it is cleared only if it still
        // holds the proxy that was left.
        if (m_overTarget == over)
            m_overTarget.reset();
    }
    if (!m_overTarget && target)
    {
        m_overTarget = std::make_shared<CInputEventsProxy>(target);
        const std::shared_ptr<CInputEventsProxy> entered = m_overTarget;
        entered->OverEnter(source, payload);
    }
}

void CInputEventsProxy::DropOnOverTarget(SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> source = GetWidget();
    if (!source)
        return;
    // Moved out first, so the member is already empty while the drop handler runs and a nested
    // event cannot reach this target through it again.
    if (const std::shared_ptr<CInputEventsProxy> over = std::move(m_overTarget))
        over->OverDrop(source, payload);
}

void CInputEventsProxy::LeaveOverTarget(SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> source = GetWidget();
    if (!source)
        return;
    if (const std::shared_ptr<CInputEventsProxy> over = std::move(m_overTarget))
        over->OverLeave(source, payload);
}

void CInputEventsProxy::OverEnter(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (payload.kind == kDragGesture)
    {
        auto& drag = static_cast<SDragGestureEventInfo&>(payload);
        // Written before the enter call and cleared after a leave or drop, so those handlers see
        // this widget as the over-target.
        drag.overTarget = widget;
        widget->DragEnter(source, &drag);
    }
    else if (payload.kind == kGrabGesture)
    {
        auto& grab = static_cast<SGrabGestureEventInfo&>(payload);
        grab.overTarget = widget;
        widget->GrabEnter(source, &grab);
    }
    // Set for a grab too, so the overlay's "Drag over" line covers both.
    m_dragOver = true;
}

void CInputEventsProxy::OverUpdate(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (payload.kind == kDragGesture)
        widget->DragOver(source, &static_cast<SDragGestureEventInfo&>(payload));
    else if (payload.kind == kGrabGesture)
        widget->GrabOver(source, &static_cast<SGrabGestureEventInfo&>(payload));
}

void CInputEventsProxy::OverLeave(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (payload.kind == kDragGesture)
    {
        auto& drag = static_cast<SDragGestureEventInfo&>(payload);
        widget->DragLeave(source, &drag);
        drag.overTarget.reset();
    }
    else if (payload.kind == kGrabGesture)
    {
        auto& grab = static_cast<SGrabGestureEventInfo&>(payload);
        widget->GrabLeave(source, &grab);
        grab.overTarget.reset();
    }
    m_dragOver = false;
}

void CInputEventsProxy::OverDrop(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (payload.kind == kDragGesture)
    {
        auto& drag = static_cast<SDragGestureEventInfo&>(payload);
        // A drop closes the visit by itself; no leave follows it.
        widget->DragDrop(source, &drag);
        drag.overTarget.reset();
    }
    else if (payload.kind == kGrabGesture)
    {
        auto& grab = static_cast<SGrabGestureEventInfo&>(payload);
        widget->GrabDrop(source, &grab);
        grab.overTarget.reset();
    }
    m_dragOver = false;
}

void CInputEventsProxy::PrintDebugInfo(int32_t sequenceId, std::vector<SInputDebugLine>& lines)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    const std::string name = widget->GetFullName();
    if (m_hover)
        lines.push_back({"Mouse over: " + name + " " + PositionText(*widget), kGreen});
    if (m_dragOver)
        lines.push_back({"Drag over: " + name + " " + PositionText(*widget), kWhite});
    // Without an input the key names come out empty and the lines are still added.
    const std::shared_ptr<IInput> input = CoreInput();
    for (int button = 0; button < 3; ++button)
        if (m_buttons[size_t(button)])
            lines.push_back(
                {(input ? input->GetKeyName(ButtonToKey(button)) : std::string()) + " down: " + name, kGreen});
    for (int kind = 0; kind < kGestureKinds; ++kind)
        if (m_inProgress[size_t(kind)])
            lines.push_back({GestureTypeToString(unsigned(kind)) + " (sequence: " + IntToString(sequenceId) +
                                 ") gesture on: " + name,
                             kBlue});
    // The over-target's proxy is made by this one for the carry, so its lines are printed from
    // here, under the same sequence.
    if (const std::shared_ptr<CInputEventsProxy> over = m_overTarget)
        over->PrintDebugInfo(sequenceId, lines);
}

} // namespace Tarvo
