/*
 * Turns pointer, key and gesture input into calls on the widget under the pointer and on
 * registered global listeners. A proxy stands between the manager and one widget and remembers
 * hover, pressed buttons and running gestures, so that letting the proxy go can end or cancel
 * whatever the widget was told had begun. The mouse has one proxy, replaced as the pointer moves
 * between widgets; a touch sequence gets its own, picked where the touch begins. Mouse grabs are
 * emulated from clicks and taps and take the same delivery path as recognized gestures. Handlers
 * may call back into the manager, so proxies are held or moved into locals around such calls, and
 * a reset asked for while input is processed waits for EndInputFrame.
 */
#include "widgets/WidgetsInputManager.h"

#include "reflection/RttiSystem.h"
#include "widgets/Button.h"
#include "widgets/EditBox.h"
#include "widgets/HUDLink.h"
#include "widgets/WidgetsInputManagerInternal.h"

namespace Tarvo
{
using namespace WidgetsInputDetail;

namespace
{
// Whether the object lies in the subtree of the ancestor (or is it).
bool IsWithin(std::shared_ptr<CHierarchyObject> object, const std::shared_ptr<CHierarchyObject>& ancestor)
{
    // Depth 0 is the object itself, so it and up to kMaxHierarchyDepth ancestors are compared. The
    // bound ends the walk even if the parent links formed a loop. A null object gives false at
    // once.
    for (int depth = 0; object && depth <= kMaxHierarchyDepth; ++depth, object = object->GetParentObject())
        if (object == ancestor)
            return true;
    return false;
}

// Whether a shown button of the HUD whose input is off lies under the point:
// drawn over the location, it takes the press that lands on it whatever its
// input state (a hint button that recharges, a skip button not ready yet),
// so that the press reaches nothing beneath; a button that takes input gets
// it through the pick anyway. Only a hidden button (or one in a hidden or
// disabled part of the HUD) lets it through. Nothing while a dialog is open
// (the pick starts from the dialog) or when the pick found something of the
// HUD itself.
bool HUDButtonCatches(const std::shared_ptr<IHierarchy>& root, const std::shared_ptr<CHierarchyObject>& hit,
                      const vec2& point)
{
    const std::shared_ptr<IHUDLink> hud = GetHUDLink();
    const std::shared_ptr<CHierarchyObject> hudObject = hud ? hud->GetHUDObject() : nullptr;
    const std::shared_ptr<CHierarchyObject> hudScene = hudObject ? hudObject->GetParentObject() : nullptr;
    // An empty hit lies within nothing, so a pick that found nothing still goes on to the button
    // search. A HUD that belongs to another hierarchy than the picked one is left out.
    if (!hudScene || hudScene->GetHierarchy() != root || !hudScene->IsVisible() || IsWithin(hit, hudScene))
        return false;
    const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root);
    if (!hierarchy || hierarchy->GetTopDialog())
        return false;
    // The close-ups shown over the HUD (its zoom scene) are no part of it:
    // what they hold is the pick's.
    const std::shared_ptr<CClassTypeInfo> zoomScene = CRTTISystem::Get().FindType("CZoomScene");
    // The walk uses its own stack instead of recursion. Its order does not matter, because one
    // matching button is enough for the answer.
    std::vector<std::shared_ptr<CHierarchyObject>> stack(hudScene->GetChildren().begin(),
                                                         hudScene->GetChildren().end());
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = std::move(stack.back());
        stack.pop_back();
        // The pick's own walk: shown and enabled objects only.
        if (!object || !object->IsVisible() || !object->IsEnabled() || (zoomScene && object->IsKindOf(zoomScene)))
            continue;
        // A button that takes input is the pick's; one whose input is off
        // (for a while) catches the press here while it is drawn (a button
        // faded out to nothing is as good as hidden). Its hit test is asked
        // directly: a widget without input counts every point as inside.
        if (auto* button = dynamic_cast<CButton*>(object.get());
            button != nullptr && !button->AcceptsInput() && button->GetGlobalColor().a > 0.0f &&
            button->HitTest(point.x, point.y))
            return true;
        // A hidden or disabled object was skipped above before reaching this line, so its whole
        // subtree stays out of the search. Null children may be pushed; the test at the top of the
        // loop drops them.
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = object->GetChildren();
        stack.insert(stack.end(), children.begin(), children.end());
    }
    return false;
}
} // namespace

// ---- CInputEventsProxy


CInputEventsProxy::CInputEventsProxy(const std::shared_ptr<CWidget>& widget)
    : m_widget(widget), m_kept(std::make_unique<SKeptPayloads>())
{
    // This first reading lasts until PressButton asks again at a press that finds nothing else
    // running.
    if (widget)
        widget->GetExpectedGestures(m_expected);
}

CInputEventsProxy::~CInputEventsProxy()
{
    // Dropping the last reference to a proxy is how the manager cancels what runs on a widget.
    // Widget handlers therefore run inside this destructor.
    CancelAll();
}

// The gate for everything sent to the widget. Once the widget has expired or is no longer
// initialized, the remembered state is forgotten here without any call to it, so the proxy then
// counts as idle.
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
    // Unlike GetWidget this neither requires an initialized widget nor clears state, so it still
    // recognizes one that is shutting down while someone owns it.
    const std::shared_ptr<CWidget> widget = m_widget.lock();
    return widget && object && AsObject(widget) == object;
}

// Forgets the state without notifying this proxy's own widget; CancelAll is the path that
// notifies. The flags are reset before the drag's target proxy is let go at the end of the scope.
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
    // A kind outside the array is answered with false, so payload kinds can be passed in
    // unchecked.
    return kind >= 0 && kind < int(m_inProgress.size()) && m_inProgress[size_t(kind)];
}

bool CInputEventsProxy::IsIdle()
{
    // A proxy whose widget is gone is idle and can be dropped. Hover counts as activity here, so
    // the proxy of a widget the pointer rests on is kept.
    if (!GetWidget())
        return true;
    for (const bool running : m_inProgress)
        if (running)
            return false;
    return !m_hover && !m_dragOver && !m_buttons[0] && !m_buttons[1] && !m_buttons[2];
}

bool CInputEventsProxy::IsIdleBesidesHover() const
{
    for (const bool running : m_inProgress)
        if (running)
            return false;
    return !m_dragOver && !m_buttons[0] && !m_buttons[1] && !m_buttons[2];
}

void CInputEventsProxy::PressButton(int button, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    // A button that is already down is ignored, so a repeated press sends one MouseButtonDown.
    if (!widget || button < 0 || button > 2 || m_buttons[size_t(button)])
        return;
    // A new press asks the widget what it takes now: the pointer may have
    // rested on it since it was entered while the widget changed (a puzzle
    // finished, a piece locked).
    if (IsIdleBesidesHover())
    {
        // The set is left alone while another button or a gesture is active: pressing button 1
        // with button 0 still down keeps the gestures that were read at the first press.
        m_expected.clear();
        widget->GetExpectedGestures(m_expected);
    }
    // Set before the call, so that if the handler leads to CancelAll, the widget still gets the
    // matching MouseButtonUp.
    m_buttons[size_t(button)] = true;
    widget->MouseButtonDown(ButtonToKey(button), position);
}

void CInputEventsProxy::ReleaseButton(int button, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    // A release without a press on this proxy is dropped, as when the button went down over empty
    // space. The flag is cleared before the handler runs, so a nested cancel cannot send a second
    // release.
    if (!widget || button < 0 || button > 2 || !m_buttons[size_t(button)])
        return;
    m_buttons[size_t(button)] = false;
    widget->MouseButtonUp(ButtonToKey(button), position);
}

void CInputEventsProxy::ClickButton(int button, const vec2& position)
{
    const std::shared_ptr<CWidget> widget = GetWidget();
    // A click is refused while the button is still marked as down, so ReleaseButton has to come
    // first, as it does in OnPointerUp.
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
    // Hover is marked before the handler runs, and MouseLeave clears it before its own call. Enter
    // and leave thus stay paired even when a handler causes a cancel.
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

// Ends everything that runs on the widget: hover first, then buttons, gestures and the drag over
// it. With the widget gone, GetWidget has already cleared the state and nothing is sent.
void CInputEventsProxy::CancelAll()
{
    if (!GetWidget())
        return;
    MouseLeave(nullptr, vec2());
    for (int button = 0; button < 3; ++button)
        ReleaseButton(button, vec2());
    if (IsGestureInProgress(kDragGesture))
    {
        // The cancel is built from a copy of the drag's kept payload, so the widget receives the
        // last kept values with only the state changed. The grab, pinch and rotation below work in
        // the same manner.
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
    // The four kinds above have payload types of their own; whatever is still marked as running is
    // cancelled here from the general entries. The kind is written explicitly, so the cancel names
    // the right gesture whatever the kept entry holds.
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
        // Here the widget is the one a drag lies over. The flag goes first so that DragLeave is
        // sent once, and the widget is asked for again because the cancel handlers above may have
        // ended it.
        m_dragOver = false;
        if (const std::shared_ptr<CWidget> widget = GetWidget())
        {
            SDragGestureEventInfo info = m_kept->drag;
            widget->DragLeave(nullptr, &info);
        }
    }
    // Moved out of the member before the call, so a nested CancelAll on this proxy does not reach
    // the target a second time.
    if (const std::shared_ptr<CInputEventsProxy> overTarget = std::move(m_overTarget))
        overTarget->CancelAll();
}

// ---- CWidgetsInputManager

CWidgetsInputManager::CWidgetsInputManager() : m_emulatedGrab(std::make_unique<SGrabGestureEventInfo>()) {}

CWidgetsInputManager::~CWidgetsInputManager()
{
    // The proxies are let go in the body, while the manager's other members still exist, because
    // their cancellation runs widget handlers.
    m_pendingGrab.reset();
    m_mouse.reset();
    m_sequenceProxies.clear();
}

std::shared_ptr<CWidget> CWidgetsInputManager::ObjectUnder(const vec2& point)
{
    // The scene's own pick: the top dialog (or the root) down, the pointer and
    // cursor rule, the first pixel column and row; then a HUD button whose
    // input is off takes what lands on it from the location beneath.
    const std::shared_ptr<IHierarchy> root = m_root.lock();
    if (!root)
        return nullptr;
    // The hit is kept as a plain hierarchy object because the HUD test has to know about objects
    // that are not widgets as well. Such an object ends up as null in the final cast, just like
    // empty space.
    const auto hit = std::dynamic_pointer_cast<CHierarchyObject>(root->PickObjectAtPoint(point, false));
    if (HUDButtonCatches(root, hit, point))
        return nullptr;
    return std::dynamic_pointer_cast<CWidget>(hit);
}

std::shared_ptr<CWidget> CWidgetsInputManager::GetPointerWidget()
{
    // Null stands both for no proxy and for a proxy whose widget is gone.
    return m_mouse ? m_mouse->GetWidget() : nullptr;
}

// Drops expired and uninitialized entries for good while collecting the rest. The result holds
// strong references in a separate list, so listeners stay alive through a delivery, and handlers
// may add or remove listeners without disturbing the caller's loop.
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
    // Without a root the widgets are skipped, but the listeners below still hear the key.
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
    // A character typed into an edit box that holds the keyboard is its own.
    const std::shared_ptr<IHierarchy> root = m_root.lock();
    if (const std::vector<std::shared_ptr<CEditBox>> holders = CEditBox::KeyboardHolders(root); !holders.empty())
    {
        for (const std::shared_ptr<CEditBox>& box : holders)
            box->KeyboardChar(character);
        return;
    }
    // Reached only when no edit box holds the keyboard; otherwise neither the other widgets nor
    // the listeners see the character.
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root))
        hierarchy->SendCharToWidgets(character);
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnChar(uint32_t(character));
}

bool CWidgetsInputManager::IsKeyboardHeld()
{
    return !CEditBox::KeyboardHolders(m_root.lock()).empty() ||
           (m_keyboardHolder && m_keyboardHolder->HoldsKeyboard());
}

void CWidgetsInputManager::OnTypedKey(int32_t key, bool down)
{
    // The list is taken before delivery. If a box gives up the keyboard while handling the key,
    // the separate holder does not get that same key as well.
    const std::vector<std::shared_ptr<CEditBox>> boxes = CEditBox::KeyboardHolders(m_root.lock());
    for (const std::shared_ptr<CEditBox>& box : boxes)
    {
        if (down)
            box->KeyboardKeyDown(key);
        else
            box->KeyboardKeyUp(key);
    }
    // A copy: the holder may replace itself.
    if (const std::shared_ptr<IKeyboardHolder> holder = m_keyboardHolder; boxes.empty() && holder)
        holder->OnTypedKey(key, down);
}

void CWidgetsInputManager::OnPointerDown(const vec2& position, int32_t button, int32_t modifiers)
{
    std::shared_ptr<CWidget> pressed;
    if (m_root.lock())
    {
        const std::shared_ptr<CWidget> hit = ObjectUnder(position);
        // A proxy with a running drag or grab keeps the mouse wherever the press lands, so a press
        // over another widget goes to the one being dragged or carried.
        if (m_mouse && m_mouse->GetWidget() != hit && !m_mouse->IsGestureInProgress(kDragGesture) &&
            !m_mouse->IsGestureInProgress(kGrabGesture))
            DropMouseProxy();
        // A proxy made by a press has not been entered yet; the next OnPointerMove over the widget
        // sends the MouseEnter.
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
    // Starts as true so that the listeners also hear clicks that hit no widget. With no proxy, a
    // button that was not down on it, or a release over a different widget, they get an empty
    // object.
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
            // Read after ReleaseButton, because the widget's release handler may have begun or
            // ended a grab.
            const bool grabbing = proxy->IsGestureInProgress(kGrabGesture);
            if (proxy->ExpectsGesture(kDragGesture) && button == 0)
                click = false; // the tap of the drag gesture delivers this click
            else if (released && (released == hit || grabbing))
            {
                // For a widget that expects a grab but no drag, the first release of button 0
                // begins the grab and the next release ends it. Button 1 gives an ordinary click
                // while nothing is grabbed, but its release also ends a running grab.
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
        // A handler may have put another proxy in place, which is not this call's to drop. A
        // widget that is still hovered is not idle, so its proxy survives the click.
        if (m_mouse == proxy && proxy->IsIdle())
            DropMouseProxy();
    }
    const int key = ButtonToKey(button);
    for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
        listener->GlobalInputOnMouseUp(AsSceneObject(released), position, key, modifiers);
    // The listeners are collected anew, since the calls for the button release may have changed
    // them.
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
            // The pointer carries the grabbed widget: the drag part of the grab.
            grab.grabPhase = 4;
            // The delta is taken before the position is overwritten: from (100, 50) to (108, 47)
            // it is (8, -3), and the next one is measured from (108, 47).
            grab.delta = position - grab.position;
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
                // With a button still down the proxy is not idle after the leave: it stays the
                // mouse's, and the widget now under the pointer is not entered. Coming back with
                // the button held sends MouseEnter again.
                proxy->MouseLeave(hit, position);
                if (proxy->IsIdle())
                {
                    if (m_mouse == proxy)
                        DropMouseProxy();
                    // The new proxy is made only if the slot is still empty, since the leave and
                    // cancel handlers may have filled it. The widget just left is passed on as the
                    // previous one.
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
    // Movement that belongs to a drag or grab reaches the listeners as gesture updates instead.
    if (!consumed)
        for (const std::shared_ptr<CHierarchyObject>& listener : Listeners())
            listener->GlobalInputOnMouseMove(AsSceneObject(over), position, modifiers);
}

void CWidgetsInputManager::OnMouseWheel(const vec2& position, float amount, int32_t modifiers)
{
    // The widget the mouse proxy holds gets the wheel even if the pointer has moved off it, as
    // during a drag. The pick decides only when there is no proxy.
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
    // A widget can appear, move or hide beneath a resting pointer. The pick is therefore repeated,
    // and a difference is handled as a move to the current position, which sends the missing leave
    // and enter.
    if (ObjectUnder(pointer) != GetPointerWidget())
        OnPointerMove(pointer, input->GetModifiers());
}

void CWidgetsInputManager::SetRoot(const std::shared_ptr<IHierarchy>& root)
{
    if (root == m_root.lock())
        return;
    // Done before the root changes, so that cancel handlers still find the old hierarchy. While
    // input is being processed Reset only records the request, and the old proxies last until
    // EndInputFrame.
    Reset();
    m_root = root;
}

void CWidgetsInputManager::AddGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object,
                                                  const std::set<int>& kinds)
{
    const std::shared_ptr<CHierarchyObject> sceneObject = std::dynamic_pointer_cast<CHierarchyObject>(object);
    if (!sceneObject)
        return;
    // Duplicates are not filtered: an object added twice is called twice for an event, while its
    // gesture kinds are those of the last call.
    m_listeners.push_back(sceneObject);
    m_listenerKinds[sceneObject] = kinds;
}

void CWidgetsInputManager::RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object)
{
    const std::shared_ptr<CHierarchyObject> sceneObject = std::dynamic_pointer_cast<CHierarchyObject>(object);
    if (!sceneObject)
        return;
    // Takes out every entry of the object. A touch sequence that is already running has its own
    // copy of the list and goes on reporting to it until it is released.
    std::erase_if(m_listeners,
                  [&](const std::weak_ptr<CHierarchyObject>& entry) { return entry.lock() == sceneObject; });
    m_listenerKinds.erase(sceneObject);
}

void CWidgetsInputManager::RequestReset()
{
    m_resetPending = true;
    // EndInputFrame starts a pending grab right after the reset, so one asked for earlier is
    // dropped here. A GrabWidget call made after this request survives and begins on the fresh
    // state.
    m_pendingGrab.reset();
}

void CWidgetsInputManager::ForgetWidget(const std::shared_ptr<IHierarchyObject>& widget)
{
    if (m_processing || !widget)
        return;
    // The widget may already count as gone (being destroyed): compare the owner.
    if (m_mouse && (m_mouse->Tracks(widget) || !m_mouse->GetWidget()))
        DropMouseProxy();
    // The ids are copied because ReleaseSequence erases from the set being walked.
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
    // Cleared first, since Reset would otherwise only record another request.
    m_processing = false;
    if (m_resetPending)
    {
        Reset();
        // Cleared after the reset, so a request made by the cancel handlers during it counts as
        // already met.
        m_resetPending = false;
    }
    if (std::exchange(m_touchCancelPending, false))
        ReleaseGrabbingTouchSequence();
    if (const std::shared_ptr<CWidget> widget = std::move(m_pendingGrab))
    {
        m_processing = true;
        // The new proxy is in place before the old one is let go, so callbacks from the old one's
        // cancellation already see the grabbed widget as the mouse's.
        std::shared_ptr<CInputEventsProxy> previous = std::exchange(m_mouse, std::make_shared<CInputEventsProxy>(widget));
        previous.reset();
        // The grab starts at the widget's own position, not the pointer's. With the widget at
        // (200, 100) and the pointer at (260, 140), the first move carries a delta of (60, 40).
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
    // The first id is read anew each time, because releasing a sequence erases it and its cancel
    // handlers may change the set.
    while (!m_activeSequences.empty())
        ReleaseSequence(*m_activeSequences.begin());
}

// ---- Gesture sequences

int32_t CWidgetsInputManager::BeginTouchSequence(const vec2& position, bool fromMouse)
{
    // Mouse and touch have one fixed id each, so a second touch begun while the first is active
    // returns the same id and changes nothing.
    const int32_t id = fromMouse ? kMouseSequence : kTouchSequence;
    if (IsSequenceActive(id))
        return id;
    m_activeSequences.insert(id);
    if (!fromMouse)
        if (const std::shared_ptr<CWidget> hit = ObjectUnder(position))
            m_sequenceProxies[id] = std::make_shared<CInputEventsProxy>(hit);
    // A touch reports to the listeners present when it began; one added later hears nothing of it.
    // The mouse's sequence uses the live list instead, and takes its widget from the mouse proxy.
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
    // The widget's gestures replace what the set held; without a proxy its content stays and is
    // added to.
    if (proxy)
        kinds = proxy->GetExpectedGestures();
    for (const std::shared_ptr<CHierarchyObject>& listener : SequenceListeners(sequenceId))
    {
        const auto found = m_listenerKinds.find(listener);
        if (found != m_listenerKinds.end())
            kinds.insert(found->second.begin(), found->second.end());
    }
    // Done after the listeners' kinds are merged, so their grab goes too: a widget with drag and
    // grab and a listener with tap leave drag and tap. The filter comes last and works on that
    // result.
    if (sequenceId == kMouseSequence)
        kinds.erase(kGrabGesture); // the mouse's grab is emulated by clicks
    const std::shared_ptr<CWidget> widget = proxy ? proxy->GetWidget() : nullptr;
    m_filter.FilterGestures(widget ? AsObject(widget) : nullptr, kinds);
}

void CWidgetsInputManager::ReleaseSequence(int32_t sequenceId)
{
    // The sequence's records go before its proxy does, so that cancel handlers already see the
    // sequence as over.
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
    // The five entry points share one path: the state inside the payload, not the method called,
    // selects the listener call.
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
    // A gesture in progress is delivered even if the widget no longer expects its kind, so that
    // one which has begun still gets its updates and its end.
    if (proxy && (proxy->ExpectsGesture(payload.kind) || proxy->IsGestureInProgress(payload.kind)))
    {
        proxy->HandleGesture(payload);
        widget = proxy->GetWidget();
    }
    // Collected after the widget's handler, so for the mouse any listener that handler added or
    // removed is already taken into account.
    const std::vector<std::shared_ptr<CHierarchyObject>> listeners = SequenceListeners(sequenceId);
    if (listeners.empty())
        return;
    const SGestureInfo info = Summary(payload, widget.get());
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
        // OnPointerUp leaves the click of button 0 to this tap only for widgets that expect a
        // drag. For the others it has already delivered the click, and going on would give a
        // second one.
        if (!proxy || !proxy->ExpectsGesture(kDragGesture))
            return;
        if (proxy->ExpectsGesture(kGrabGesture))
        {
            // For a widget that expects both drag and grab, one tap picks it up and the next puts
            // it down.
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
    // Only a widget that expects taps is clicked, but the listeners are told of the tap in either
    // case.
    if (proxy && proxy->ExpectsGesture(kTapGesture))
        proxy->TouchClick(position);
    const std::shared_ptr<CHierarchyObject> tapped = proxy ? AsSceneObject(proxy->GetWidget()) : nullptr;
    for (const std::shared_ptr<CHierarchyObject>& listener : SequenceListeners(sequenceId))
        listener->GlobalInputOnTap(tapped, position);
}

void CWidgetsInputManager::EmulateGrab(const vec2& position, int32_t button, int32_t modifiers)
{
    // Buttons 1 and 2 stay as they are, -1 becomes 3, and anything else, such as 0 or 5, becomes
    // 0.
    const int32_t used = (button == 1 || button == 2) ? button : (button == -1 ? 3 : 0);
    SGrabGestureEventInfo& grab = *m_emulatedGrab;
    // Works as a switch: a running grab is ended, otherwise a new one begins. The ending reuses
    // the shared record, while a beginning replaces it so that nothing of the last grab is left in
    // it.
    if (m_mouse && m_mouse->IsGestureInProgress(kGrabGesture))
    {
        grab.button = used;
        grab.state = EGestureState::Ended;
        grab.position = position;
        grab.modifiers = modifiers;
        grab.keepGrabbed = false;
        OnGestureEnded(kMouseSequence, grab);
        // The record went out by reference and a handler may have set the flag, so it is cleared
        // again.
        grab.keepGrabbed = false;
        return;
    }
    grab = SGrabGestureEventInfo();
    grab.button = used;
    grab.state = EGestureState::Began;
    // A click picks the widget up and the pointer carries it from there.
    grab.grabPhase = 3;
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
    // Nothing is grabbed yet: true only means that the request was accepted, and EndInputFrame
    // begins the grab. A later call replaces the waiting widget, and RequestReset drops it.
    m_pendingGrab = widget;
    return true;
}

void CWidgetsInputManager::CancelPress()
{
    // A touch grab is let go with its sequence; while the frame's input is
    // delivered (the grab's own report may be the caller) that waits until
    // the frame ends.
    if (m_processing)
        m_touchCancelPending = true;
    else
        ReleaseGrabbingTouchSequence();
    // Held here: the cancel handler may reset the manager.
    const std::shared_ptr<CInputEventsProxy> proxy = m_mouse;
    if (!proxy || !proxy->IsGestureInProgress(kGrabGesture))
        return;
    // A copy: the grab's own report may be under way.
    SGrabGestureEventInfo cancel = *m_emulatedGrab;
    cancel.state = EGestureState::Cancelled;
    cancel.device = GestureDeviceMouse;
    cancel.keepGrabbed = false;
    // Goes straight to the proxy and not through DeliverGesture, so the global listeners are not
    // told, and the device has to be filled in above.
    proxy->HandleGesture(cancel);
}

void CWidgetsInputManager::ReleaseGrabbingTouchSequence()
{
    const auto found = m_sequenceProxies.find(kTouchSequence);
    // A touch sequence without a running grab is left alone. Releasing the sequence drops the
    // manager's hold on its proxy, whose destructor sends the cancel.
    if (found != m_sequenceProxies.end() && found->second && found->second->IsGestureInProgress(kGrabGesture))
        ReleaseSequence(kTouchSequence);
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
    // The manager is attached only to an input of type CNewInput. For any other input, or a null
    // one, the caller still gets a working manager but has to feed it itself.
    if (auto facade = std::dynamic_pointer_cast<CNewInput>(input))
        facade->SetWidgetsInputManager(manager);
    return manager;
}
} // namespace Tarvo
