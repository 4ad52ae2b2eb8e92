#include "widgets/WidgetsInputManager.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"

namespace Tarvo
{
namespace
{
constexpr int kDragGesture = 1;
constexpr int kGrabGesture = 2;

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
} // namespace

// ---- CInputEventsProxy

CInputEventsProxy::CInputEventsProxy(const std::shared_ptr<CWidget>& widget) : m_widget(widget)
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

void CInputEventsProxy::ClearState()
{
    m_hover = false;
    m_buttons.fill(false);
    m_inProgress.fill(false);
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
    return !m_hover && !m_buttons[0] && !m_buttons[1] && !m_buttons[2];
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
    m_inProgress.fill(false);
}

// ---- CWidgetsInputManager

CWidgetsInputManager::CWidgetsInputManager() = default;

CWidgetsInputManager::~CWidgetsInputManager()
{
    m_mouse.reset();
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
                    click = false; // the mouse grab takes the release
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
        else if (m_mouse->IsGestureInProgress(kDragGesture) || m_mouse->IsGestureInProgress(kGrabGesture))
            consumed = true; // the gesture's updates carry the movement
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
}

void CWidgetsInputManager::ForgetWidget(const std::shared_ptr<IHierarchyObject>& widget)
{
    if (m_processing || !widget || !m_mouse)
        return;
    // The proxy may already answer empty (the widget is being destroyed): compare the owner.
    const std::shared_ptr<CWidget> tracked = m_mouse->GetWidget();
    if (!tracked || AsObject(tracked) == widget)
        DropMouseProxy();
}

void CWidgetsInputManager::EndInputFrame()
{
    m_processing = false;
    if (m_resetPending)
    {
        Reset();
        m_resetPending = false;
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
}

std::shared_ptr<IWidgetsInputManager> InstallWidgetsInputManager(const std::shared_ptr<IInput>& input)
{
    auto manager = std::make_shared<CWidgetsInputManager>();
    if (auto facade = std::dynamic_pointer_cast<CNewInput>(input))
        facade->SetWidgetsInputManager(manager);
    return manager;
}
} // namespace Tarvo
