#include "widgets/WidgetsInputManager.h"

#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "scene/Hierarchy.h"
#include "values/ValueText.h"
#include "widgets/Widget.h"

namespace Tarvo
{
namespace
{
constexpr int kTapGesture = EGestureType::Tap;
constexpr int kDragGesture = EGestureType::Drag;
constexpr int kGrabGesture = EGestureType::Grab;
constexpr int kPinchGesture = EGestureType::Pinch;
constexpr int kRotationGesture = EGestureType::Rotation;
constexpr int kGestureKinds = 21;
// The draw priority of a widget being dragged or grabbed, unless its start handler chooses another.
constexpr int kCarriedDrawPriority = 13;

const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const color kDarkGrey{0.2f, 0.2f, 0.2f, 1.0f};

int ButtonToKey(int button)
{
    return button >= 0 && button < 3 ? button + 1 : int(KeyCode::NoKey);
}

std::shared_ptr<IHierarchyObject> AsObject(const std::shared_ptr<CWidget>& widget)
{
    return std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(widget));
}

std::shared_ptr<CHierarchyObject> AsSceneObject(const std::shared_ptr<CWidget>& widget)
{
    return std::static_pointer_cast<CHierarchyObject>(widget);
}

std::shared_ptr<IInput> CoreInput()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetInput() : nullptr;
}

int CurrentModifiers()
{
    const std::shared_ptr<IInput> input = CoreInput();
    return input ? input->GetModifiers() : 0;
}

// The filter the scene's hit test consults: the input service's.
IActiveWidgetsFilter* InputFilter()
{
    const std::shared_ptr<IInput> input = CoreInput();
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

// The widget under the point in the widget's own hierarchy (the carried widget
// itself is an active widget, so the pick looks through it).
std::shared_ptr<CWidget> WidgetUnder(const CWidget& widget, const vec2& point)
{
    const std::shared_ptr<IHierarchy> hierarchy = widget.GetHierarchy();
    return hierarchy ? std::dynamic_pointer_cast<CWidget>(hierarchy->PickObjectAtPoint(point, false)) : nullptr;
}

// What global gesture listeners receive of a payload.
SGestureInfo Summary(const SGestureEventInfo& payload)
{
    SGestureInfo info;
    info.kind = payload.kind;
    info.state = payload.state;
    info.position = payload.position;
    if (payload.kind == EGestureType::Flick)
        info.flick = static_cast<const SFlickGestureEventInfo&>(payload).velocity;
    return info;
}

std::string PositionText(const CWidget& widget)
{
    return Vec2ToString(widget.GetGlobalPosition());
}
} // namespace

// ---- CInputEventsProxy

struct CInputEventsProxy::SKeptPayloads
{
    SDragGestureEventInfo drag;
    SGrabGestureEventInfo grab;
    SPinchGestureEventInfo pinch;
    SRotationGestureEventInfo rotation;
    std::array<SGestureEventInfo, kGestureKinds> other;
};

CInputEventsProxy::CInputEventsProxy(const std::shared_ptr<CWidget>& widget)
    : m_widget(widget), m_kept(std::make_unique<SKeptPayloads>())
{
    if (widget)
        widget->GetExpectedGestures(m_expected);
}

CInputEventsProxy::~CInputEventsProxy()
{
    CancelAll();
}

std::shared_ptr<CWidget> CInputEventsProxy::GetWidget()
{
    std::shared_ptr<CWidget> widget = m_widget.lock();
    if (widget && widget->IsInitialized())
        return widget;
    ClearState();
    return nullptr;
}

bool CInputEventsProxy::Tracks(const std::shared_ptr<IHierarchyObject>& object) const
{
    const std::shared_ptr<CWidget> widget = m_widget.lock();
    return widget && object && AsObject(widget) == object;
}

void CInputEventsProxy::ClearState()
{
    m_hover = false;
    m_dragOver = false;
    m_buttons.fill(false);
    m_inProgress.fill(false);
    // Moved out first: letting it go cancels what runs on its widget.
    const std::shared_ptr<CInputEventsProxy> overTarget = std::move(m_overTarget);
}

bool CInputEventsProxy::IsGestureInProgress(int kind) const
{
    return kind >= 0 && kind < int(m_inProgress.size()) && m_inProgress[size_t(kind)];
}

bool CInputEventsProxy::IsIdle()
{
    if (!GetWidget())
        return true;
    for (const bool running : m_inProgress)
        if (running)
            return false;
    return !m_hover && !m_dragOver && !m_buttons[0] && !m_buttons[1] && !m_buttons[2];
}

void CInputEventsProxy::PressButton(int button, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || button < 0 || button > 2 || m_buttons[size_t(button)])
        return;
    m_buttons[size_t(button)] = true;
    widget->MouseButtonDown(ButtonToKey(button), position);
}

void CInputEventsProxy::ReleaseButton(int button, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || button < 0 || button > 2 || !m_buttons[size_t(button)])
        return;
    m_buttons[size_t(button)] = false;
    widget->MouseButtonUp(ButtonToKey(button), position);
}

void CInputEventsProxy::ClickButton(int button, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || button < 0 || button > 2 || m_buttons[size_t(button)])
        return;
    widget->Click(button, position);
}

void CInputEventsProxy::TouchClick(const vec2& position)
{
    if (const std::shared_ptr<CWidget> widget = GetWidget())
        widget->Click(ClickTouch, position);
}

void CInputEventsProxy::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || m_hover)
        return;
    m_hover = true;
    widget->MouseEnter(previous, position);
}

void CInputEventsProxy::MouseMoveOver(const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (widget && m_hover)
        widget->MouseMoveOver(position);
}

void CInputEventsProxy::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget || !m_hover)
        return;
    m_hover = false;
    widget->MouseLeave(next, position);
}

void CInputEventsProxy::CancelAll()
{
    if (!GetWidget())
        return;
    MouseLeave(nullptr, vec2());
    for (int button = 0; button < 3; ++button)
        ReleaseButton(button, vec2());
    if (IsGestureInProgress(kDragGesture))
    {
        SDragGestureEventInfo info = m_kept->drag;
        info.state = EGestureState::Cancelled;
        HandleDrag(info);
    }
    if (IsGestureInProgress(kGrabGesture))
    {
        SGrabGestureEventInfo info = m_kept->grab;
        info.keepGrabbed = false;
        info.state = EGestureState::Cancelled;
        HandleGrab(info);
    }
    if (IsGestureInProgress(kPinchGesture))
    {
        SPinchGestureEventInfo info = m_kept->pinch;
        info.state = EGestureState::Cancelled;
        HandlePinch(info);
    }
    if (IsGestureInProgress(kRotationGesture))
    {
        SRotationGestureEventInfo info = m_kept->rotation;
        info.state = EGestureState::Cancelled;
        HandleRotation(info);
    }
    for (int kind = 0; kind < kGestureKinds; ++kind)
    {
        if (!IsGestureInProgress(kind))
            continue;
        SGestureEventInfo info = m_kept->other[size_t(kind)];
        info.kind = kind;
        info.state = EGestureState::Cancelled;
        HandleOtherGesture(info);
    }
    if (m_dragOver)
    {
        m_dragOver = false;
        if (const std::shared_ptr<CWidget> widget = GetWidget())
        {
            SDragGestureEventInfo info = m_kept->drag;
            widget->DragLeave(nullptr, &info);
        }
    }
    if (const std::shared_ptr<CInputEventsProxy> overTarget = std::move(m_overTarget))
        overTarget->CancelAll();
}

// ---- Gesture handling of a proxy

void CInputEventsProxy::HandleGesture(SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    if (payload.state == EGestureState::Recognized)
    {
        widget->HandleGestureRecognized(payload);
        return;
    }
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

void CInputEventsProxy::LowerAfterCarry(CWidget& widget, int saved)
{
    // A widget destroyed by its own handler keeps what it has.
    if (!widget.IsInitialized())
        return;
    widget.SetDrawPriority(saved);
    if (IActiveWidgetsFilter* const filter = InputFilter())
        filter->RemoveActiveWidget(AsObject(std::static_pointer_cast<CWidget>(widget.GetSelf())));
}

template <class Info> void CInputEventsProxy::HandleCarry(Info& payload)
{
    using Carry = SCarry<Info>;
    const std::shared_ptr<CWidget> widget = GetWidget();
    if (!widget)
        return;
    bool& running = m_inProgress[Carry::kind];
    int& saved = Carry::kDrag ? m_savedDragPriority : m_savedGrabPriority;
    widget->GlobalToLocal(payload.localPosition, payload.position, true);
    switch (payload.state)
    {
    case EGestureState::Began:
        payload.offset = widget->GetGlobalPosition() - payload.position;
        saved = widget->GetDrawPriority();
        if (IActiveWidgetsFilter* const filter = InputFilter())
            filter->AddActiveWidget(AsObject(widget));
        payload.drawPriority = kCarriedDrawPriority;
        ((*widget).*Carry::start)(&payload);
        widget->SetDrawPriority(payload.drawPriority);
        running = true;
        break;
    case EGestureState::Updated:
        if (!running)
            break;
        UpdateOverTarget(WidgetUnder(*widget, payload.position + payload.offset), payload);
        ((*widget).*Carry::update)(&payload);
        break;
    case EGestureState::Ended:
    {
        if (!running)
            break;
        const std::shared_ptr<CWidget> target = WidgetUnder(*widget, payload.position + payload.offset);
        payload.dropTarget = target ? AsObject(target) : nullptr;
        UpdateOverTarget(target, payload);
        ((*widget).*Carry::end)(&payload);
        if constexpr (Carry::kDrag)
        {
            LowerAfterCarry(*widget, saved);
            DropOnOverTarget(payload);
            running = false;
        }
        else
        {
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
    if (!widget || kind < 0 || kind >= kGestureKinds)
        return;
    m_kept->other[size_t(kind)] = payload;
    RunPhase(*widget, m_inProgress[size_t(kind)], payload, &CWidget::HandleGestureBegan,
             &CWidget::HandleGestureUpdated, &CWidget::HandleGestureEnded, &CWidget::HandleGestureCancelled);
}

// ---- Over-targets

void CInputEventsProxy::UpdateOverTarget(const std::shared_ptr<CWidget>& target, SGestureEventInfo& payload)
{
    const std::shared_ptr<CWidget> source = GetWidget();
    if (!source)
        return;
    // Held here: a handler may drop the proxy's reference meanwhile.
    std::shared_ptr<CInputEventsProxy> over = m_overTarget;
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
        drag.overTarget = widget;
        widget->DragEnter(source, &drag);
    }
    else if (payload.kind == kGrabGesture)
    {
        auto& grab = static_cast<SGrabGestureEventInfo&>(payload);
        grab.overTarget = widget;
        widget->GrabEnter(source, &grab);
    }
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
    if (const std::shared_ptr<CInputEventsProxy> over = m_overTarget)
        over->PrintDebugInfo(sequenceId, lines);
}

// ---- CWidgetsInputManager

CWidgetsInputManager::CWidgetsInputManager() : m_emulatedGrab(std::make_unique<SGrabGestureEventInfo>()) {}

CWidgetsInputManager::~CWidgetsInputManager()
{
    m_pendingGrab.reset();
    m_mouse.reset();
    m_sequenceProxies.clear();
}

std::shared_ptr<CWidget> CWidgetsInputManager::ObjectUnder(const vec2& point)
{
    // The scene's own pick: the top dialog (or the root) down, the pointer and
    // cursor rule, the first pixel column and row.
    const std::shared_ptr<IHierarchy> root = m_root.lock();
    return root ? std::dynamic_pointer_cast<CWidget>(root->PickObjectAtPoint(point, false)) : nullptr;
}

std::shared_ptr<CWidget> CWidgetsInputManager::GetPointerWidget()
{
    return m_mouse ? m_mouse->GetWidget() : nullptr;
}

std::vector<std::shared_ptr<CHierarchyObject>> CWidgetsInputManager::Listeners()
{
    std::vector<std::shared_ptr<CHierarchyObject>> live;
    std::erase_if(m_listeners, [&](const std::weak_ptr<CHierarchyObject>& entry) {
        std::shared_ptr<CHierarchyObject> object = entry.lock();
        if (!object || !object->IsInitialized())
            return true;
        live.push_back(std::move(object));
        return false;
    });
    return live;
}

void CWidgetsInputManager::DropMouseProxy()
{
    // Moved out first: the proxy's cancellation may call back into the manager.
    const std::shared_ptr<CInputEventsProxy> proxy = std::move(m_mouse);
}

void CWidgetsInputManager::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.lock()))
        hierarchy->SendKeyToWidgets(key, true);
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnKeyDown(key, modifiers);
}

void CWidgetsInputManager::OnKeyUp(int32_t key, int32_t modifiers)
{
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.lock()))
        hierarchy->SendKeyToWidgets(key, false);
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnKeyUp(key, modifiers);
}

void CWidgetsInputManager::OnChar(int32_t character)
{
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.lock()))
        hierarchy->SendCharToWidgets(character);
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnChar(uint32_t(character));
}

void CWidgetsInputManager::OnPointerDown(const vec2& position, int32_t button, int32_t modifiers)
{
    std::shared_ptr<CWidget> pressed;
    if (m_root.lock())
    {
        const std::shared_ptr<CWidget> hit = ObjectUnder(position);
        if (m_mouse && m_mouse->GetWidget() != hit && !m_mouse->IsGestureInProgress(kDragGesture) &&
            !m_mouse->IsGestureInProgress(kGrabGesture))
            DropMouseProxy();
        if (hit && !m_mouse)
            m_mouse = std::make_shared<CInputEventsProxy>(hit);
        if (m_mouse)
        {
            m_mouse->PressButton(button, position);
            pressed = m_mouse->GetWidget();
        }
    }
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnMouseDown(AsSceneObject(pressed), position, ButtonToKey(button), modifiers);
}

void CWidgetsInputManager::OnPointerUp(const vec2& position, int32_t button, int32_t modifiers)
{
    bool click = true;
    std::shared_ptr<CWidget> released;
    std::shared_ptr<CWidget> clicked;
    if (m_root.lock() && m_mouse)
    {
        // Held here: a handler may reset the manager meanwhile.
        const std::shared_ptr<CInputEventsProxy> proxy = m_mouse;
        const std::shared_ptr<CWidget> hit = ObjectUnder(position);
        if (proxy->IsButtonDown(button))
        {
            proxy->ReleaseButton(button, position);
            released = proxy->GetWidget();
            const bool grabbing = proxy->IsGestureInProgress(kGrabGesture);
            if (proxy->ExpectsGesture(kDragGesture) && button == 0)
                click = false; // the tap of the drag gesture delivers this click
            else if (released && (released == hit || grabbing))
            {
                if (!grabbing && !(proxy->ExpectsGesture(kGrabGesture) && button == 0))
                {
                    clicked = released;
                    proxy->ClickButton(button, position);
                    click = true;
                }
                else
                {
                    // The release begins or ends the mouse's grab.
                    EmulateGrab(position, button, modifiers);
                    click = false;
                }
            }
        }
        if (m_mouse == proxy && proxy->IsIdle())
            DropMouseProxy();
    }
    const int key = ButtonToKey(button);
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnMouseUp(AsSceneObject(released), position, key, modifiers);
    if (click)
        for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
            listener->GlobalInputOnObjectClick(AsSceneObject(clicked), position, key, modifiers);
}

void CWidgetsInputManager::OnPointerMove(const vec2& position, int32_t modifiers)
{
    bool consumed = false;
    std::shared_ptr<CWidget> over;
    if (m_root.lock())
    {
        const std::shared_ptr<CWidget> hit = ObjectUnder(position);
        if (!m_mouse)
        {
            if (hit)
            {
                m_mouse = std::make_shared<CInputEventsProxy>(hit);
                m_mouse->MouseEnter(nullptr, position);
                over = hit;
            }
        }
        else if (m_mouse->IsGestureInProgress(kDragGesture))
            consumed = true; // the drag's updates carry the movement
        else if (m_mouse->IsGestureInProgress(kGrabGesture))
        {
            SGrabGestureEventInfo& grab = *m_emulatedGrab;
            grab.state = EGestureState::Updated;
            grab.position = position;
            grab.modifiers = modifiers;
            grab.keepGrabbed = false;
            OnGestureUpdated(kMouseSequence, grab);
            consumed = true;
        }
        else
        {
            const std::shared_ptr<CInputEventsProxy> proxy = m_mouse;
            const std::shared_ptr<CWidget> current = proxy->GetWidget();
            if (current && current == hit)
            {
                if (proxy->IsMouseOver())
                    proxy->MouseMoveOver(position);
                else
                    proxy->MouseEnter(nullptr, position);
                over = current;
            }
            else
            {
                proxy->MouseLeave(hit, position);
                if (proxy->IsIdle())
                {
                    if (m_mouse == proxy)
                        DropMouseProxy();
                    if (hit && !m_mouse)
                    {
                        m_mouse = std::make_shared<CInputEventsProxy>(hit);
                        m_mouse->MouseEnter(current, position);
                        over = hit;
                    }
                }
            }
        }
    }
    if (!consumed)
        for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
            listener->GlobalInputOnMouseMove(AsSceneObject(over), position, modifiers);
}

void CWidgetsInputManager::OnMouseWheel(const vec2& position, float amount, int32_t modifiers)
{
    const std::shared_ptr<CWidget> target = m_mouse ? m_mouse->GetWidget() : ObjectUnder(position);
    if (target)
        target->MouseWheel(amount, modifiers);
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnMouseWheel(AsSceneObject(target), amount, modifiers);
}

void CWidgetsInputManager::OnIdleTick(uint32_t)
{
    if (!m_root.lock())
        return;
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;
    if (!input)
        return;
    const vec2 pointer = input->GetPointerPosition();
    if (ObjectUnder(pointer) != GetPointerWidget())
        OnPointerMove(pointer, input->GetModifiers());
}

void CWidgetsInputManager::SetRoot(const std::shared_ptr<IHierarchy>& root)
{
    if (root == m_root.lock())
        return;
    Reset();
    m_root = root;
}

void CWidgetsInputManager::AddGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object,
                                                  const std::set<int>& kinds)
{
    const std::shared_ptr<CHierarchyObject> sceneObject = std::dynamic_pointer_cast<CHierarchyObject>(object);
    if (!sceneObject)
        return;
    m_listeners.push_back(sceneObject);
    m_listenerKinds[sceneObject] = kinds;
}

void CWidgetsInputManager::RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object)
{
    const std::shared_ptr<CHierarchyObject> sceneObject = std::dynamic_pointer_cast<CHierarchyObject>(object);
    if (!sceneObject)
        return;
    std::erase_if(m_listeners,
                  [&](const std::weak_ptr<CHierarchyObject>& entry) { return entry.lock() == sceneObject; });
    m_listenerKinds.erase(sceneObject);
}

void CWidgetsInputManager::RequestReset()
{
    m_resetPending = true;
    m_pendingGrab.reset();
}

void CWidgetsInputManager::ForgetWidget(const std::shared_ptr<IHierarchyObject>& widget)
{
    if (m_processing || !widget)
        return;
    // The widget may already count as gone (being destroyed): compare the owner.
    if (m_mouse && (m_mouse->Tracks(widget) || !m_mouse->GetWidget()))
        DropMouseProxy();
    for (const int32_t id : std::vector<int32_t>(m_activeSequences.begin(), m_activeSequences.end()))
    {
        const auto found = m_sequenceProxies.find(id);
        if (found != m_sequenceProxies.end() && found->second && found->second->Tracks(widget))
        {
            ReleaseSequence(id);
            break;
        }
    }
}

void CWidgetsInputManager::EndInputFrame()
{
    m_processing = false;
    if (m_resetPending)
    {
        Reset();
        m_resetPending = false;
    }
    if (const std::shared_ptr<CWidget> widget = std::move(m_pendingGrab))
    {
        m_processing = true;
        std::shared_ptr<CInputEventsProxy> previous = std::exchange(m_mouse, std::make_shared<CInputEventsProxy>(widget));
        previous.reset();
        EmulateGrab(widget->GetGlobalPosition(), 0, 0);
        m_processing = false;
    }
}

void CWidgetsInputManager::Reset()
{
    if (m_processing)
    {
        RequestReset();
        return;
    }
    DropMouseProxy();
    while (!m_activeSequences.empty())
        ReleaseSequence(*m_activeSequences.begin());
}

// ---- Gesture sequences

int32_t CWidgetsInputManager::BeginTouchSequence(const vec2& position, bool fromMouse)
{
    const int32_t id = fromMouse ? kMouseSequence : kTouchSequence;
    if (IsSequenceActive(id))
        return id;
    m_activeSequences.insert(id);
    if (!fromMouse)
        if (const std::shared_ptr<CWidget> hit = ObjectUnder(position))
            m_sequenceProxies[id] = std::make_shared<CInputEventsProxy>(hit);
    m_sequenceListeners[id] = m_listeners;
    return id;
}

std::shared_ptr<CInputEventsProxy> CWidgetsInputManager::SequenceProxy(int32_t sequenceId)
{
    if (sequenceId == kMouseSequence)
        return m_mouse;
    const auto found = m_sequenceProxies.find(sequenceId);
    return found != m_sequenceProxies.end() ? found->second : nullptr;
}

std::vector<std::shared_ptr<CHierarchyObject>> CWidgetsInputManager::SequenceListeners(int32_t sequenceId)
{
    if (sequenceId == kMouseSequence)
        return Listeners();
    std::vector<std::shared_ptr<CHierarchyObject>> live;
    const auto found = m_sequenceListeners.find(sequenceId);
    if (found == m_sequenceListeners.end())
        return live;
    std::erase_if(found->second, [&](const std::weak_ptr<CHierarchyObject>& entry) {
        std::shared_ptr<CHierarchyObject> object = entry.lock();
        if (!object || !object->IsInitialized())
            return true;
        live.push_back(std::move(object));
        return false;
    });
    return live;
}

void CWidgetsInputManager::GetSequenceGestures(int32_t sequenceId, std::set<int>& kinds)
{
    const std::shared_ptr<CInputEventsProxy> proxy = SequenceProxy(sequenceId);
    if (proxy)
        kinds = proxy->GetExpectedGestures();
    for (const std::shared_ptr<CHierarchyObject>& listener : SequenceListeners(sequenceId))
    {
        const auto found = m_listenerKinds.find(listener);
        if (found != m_listenerKinds.end())
            kinds.insert(found->second.begin(), found->second.end());
    }
    if (sequenceId == kMouseSequence)
        kinds.erase(kGrabGesture); // the mouse's grab is emulated by clicks
    const std::shared_ptr<CWidget> widget = proxy ? proxy->GetWidget() : nullptr;
    m_filter.FilterGestures(widget ? AsObject(widget) : nullptr, kinds);
}

void CWidgetsInputManager::ReleaseSequence(int32_t sequenceId)
{
    m_activeSequences.erase(sequenceId);
    m_sequenceListeners.erase(sequenceId);
    const auto found = m_sequenceProxies.find(sequenceId);
    if (found == m_sequenceProxies.end())
        return;
    // Moved out first: the proxy's cancellation may call back into the manager.
    const std::shared_ptr<CInputEventsProxy> proxy = std::move(found->second);
    m_sequenceProxies.erase(found);
}

// ---- Gesture delivery

void CWidgetsInputManager::OnGestureBegan(int32_t sequenceId, SGestureEventInfo& gesture)
{
    DeliverGesture(sequenceId, gesture);
}

void CWidgetsInputManager::OnGestureUpdated(int32_t sequenceId, SGestureEventInfo& gesture)
{
    DeliverGesture(sequenceId, gesture);
}

void CWidgetsInputManager::OnGestureEnded(int32_t sequenceId, SGestureEventInfo& gesture)
{
    DeliverGesture(sequenceId, gesture);
}

void CWidgetsInputManager::OnGestureCancelled(int32_t sequenceId, SGestureEventInfo& gesture)
{
    DeliverGesture(sequenceId, gesture);
}

void CWidgetsInputManager::OnGestureRecognized(int32_t sequenceId, SGestureEventInfo& gesture)
{
    DeliverGesture(sequenceId, gesture);
}

void CWidgetsInputManager::DeliverGesture(int32_t sequenceId, SGestureEventInfo& payload)
{
    const bool mouse = sequenceId == kMouseSequence;
    payload.device = mouse ? GestureDeviceMouse : GestureDeviceTouch;
    if (mouse && payload.kind == kDragGesture && m_mouse && m_mouse->IsGestureInProgress(kGrabGesture))
    {
        // A mouse drag while a widget is grabbed only carries the grab; its end puts it down there.
        if (payload.state == EGestureState::Ended)
            EmulateGrab(payload.position, 0, CurrentModifiers());
        return;
    }
    // Held here: a handler may release the sequence or drop the mouse's proxy.
    const std::shared_ptr<CInputEventsProxy> proxy = SequenceProxy(sequenceId);
    std::shared_ptr<CWidget> widget;
    if (proxy && (proxy->ExpectsGesture(payload.kind) || proxy->IsGestureInProgress(payload.kind)))
    {
        proxy->HandleGesture(payload);
        widget = proxy->GetWidget();
    }
    const std::vector<std::shared_ptr<CHierarchyObject>> listeners = SequenceListeners(sequenceId);
    if (listeners.empty())
        return;
    const SGestureInfo info = Summary(payload);
    const std::shared_ptr<CHierarchyObject> object = AsSceneObject(widget);
    for (const std::shared_ptr<CHierarchyObject>& listener : listeners)
    {
        switch (payload.state)
        {
        case EGestureState::Recognized: listener->GlobalInputOnGesture(object, info); break;
        case EGestureState::Began: listener->GlobalInputOnGestureStart(object, info); break;
        case EGestureState::Updated: listener->GlobalInputOnGestureUpdate(object, info); break;
        case EGestureState::Ended: listener->GlobalInputOnGestureEnd(object, info); break;
        case EGestureState::Cancelled: listener->GlobalInputOnGestureCancel(object, info); break;
        default: break;
        }
    }
}

void CWidgetsInputManager::OnTap(int32_t sequenceId, const vec2& position)
{
    if (sequenceId == kMouseSequence)
    {
        const std::shared_ptr<CInputEventsProxy> proxy = m_mouse;
        if (!proxy || !proxy->ExpectsGesture(kDragGesture))
            return;
        if (proxy->ExpectsGesture(kGrabGesture))
        {
            EmulateGrab(position, 0, CurrentModifiers());
            return;
        }
        proxy->ClickButton(0, position);
        const std::shared_ptr<CHierarchyObject> clicked = AsSceneObject(proxy->GetWidget());
        for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
            listener->GlobalInputOnObjectClick(clicked, position, 1, CurrentModifiers());
        return;
    }
    const std::shared_ptr<CInputEventsProxy> proxy = SequenceProxy(sequenceId);
    if (proxy && proxy->ExpectsGesture(kTapGesture))
        proxy->TouchClick(position);
    const std::shared_ptr<CHierarchyObject> tapped = proxy ? AsSceneObject(proxy->GetWidget()) : nullptr;
    for (const std::shared_ptr<CHierarchyObject>& listener : SequenceListeners(sequenceId))
        listener->GlobalInputOnTap(tapped, position);
}

void CWidgetsInputManager::EmulateGrab(const vec2& position, int32_t button, int32_t modifiers)
{
    const int32_t used = (button == 1 || button == 2) ? button : (button == -1 ? 3 : 0);
    SGrabGestureEventInfo& grab = *m_emulatedGrab;
    if (m_mouse && m_mouse->IsGestureInProgress(kGrabGesture))
    {
        grab.button = used;
        grab.state = EGestureState::Ended;
        grab.position = position;
        grab.modifiers = modifiers;
        grab.keepGrabbed = false;
        OnGestureEnded(kMouseSequence, grab);
        grab.keepGrabbed = false;
        return;
    }
    grab = SGrabGestureEventInfo();
    grab.button = used;
    grab.state = EGestureState::Began;
    grab.position = position;
    grab.modifiers = modifiers;
    OnGestureBegan(kMouseSequence, grab);
}

bool CWidgetsInputManager::GrabWidget(const std::shared_ptr<IHierarchyObject>& object)
{
    const std::shared_ptr<CWidget> widget = std::dynamic_pointer_cast<CWidget>(object);
    if (!widget)
        return false;
    std::set<int> kinds;
    widget->GetExpectedGestures(kinds);
    if (kinds.count(kGrabGesture) == 0)
        return false;
    m_pendingGrab = widget;
    return true;
}

void CWidgetsInputManager::PrintDebugInfo(std::vector<SInputDebugLine>& lines)
{
    const std::shared_ptr<IInput> input = CoreInput();
    if (m_root.lock() && input)
        if (const std::shared_ptr<CWidget> under = ObjectUnder(input->GetLastInputPosition()))
            lines.push_back({"Last input pos widget: " + under->GetFullName(), kWhite});
    bool first = true;
    for (std::string& text : m_filter.GetDebugLines())
    {
        lines.push_back({std::move(text), first ? kWhite : kDarkGrey});
        first = false;
    }
    if (const std::shared_ptr<CInputEventsProxy> mouse = m_mouse)
        mouse->PrintDebugInfo(kMouseSequence, lines);
    for (const auto& [id, proxy] : m_sequenceProxies)
        if (proxy)
            proxy->PrintDebugInfo(id, lines);
}

std::shared_ptr<IWidgetsInputManager> InstallWidgetsInputManager(const std::shared_ptr<IInput>& input)
{
    auto manager = std::make_shared<CWidgetsInputManager>();
    if (auto facade = std::dynamic_pointer_cast<CNewInput>(input))
        facade->SetWidgetsInputManager(manager);
    return manager;
}
} // namespace Tarvo
