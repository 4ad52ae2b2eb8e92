#pragma once
// The widgets input manager: turns the processed input of one frame into
// calls on the widgets of the current scene. It hit-tests the scene through
// IHierarchy::PickObjectAtPoint (the topmost widget under the point, searched
// from the top dialog when one is open, that takes input and that the
// active-widgets filter allows; nothing for x or y below 1), keeps one proxy for the widget
// under the pointer with its hover and held-button state, and delivers enter,
// move-over, leave, button down and up, wheel and click. A click reaches
// CWidget::Click exactly when the button went down and up on the same widget
// and the release point still hits it (no time limit, no movement threshold).
// Keys and characters go to every widget of the scene (no focus). Every event
// is also offered to the registered global listeners.
//
// Widgets that die, or are destroyed (not initialized), count as gone: the
// proxy clears its state and no call reaches them. A reset requested while the
// frame's input is delivered waits until the frame ends; ForgetWidget is
// ignored then (a gone widget is dropped lazily). Main thread only.
#include "input/ActiveWidgetsFilter.h"
#include "input/WidgetsInput.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class IInput;
class CWidget;

// The input business of one widget.
class CInputEventsProxy
{
public:
    explicit CInputEventsProxy(const std::shared_ptr<CWidget>& widget);
    // Cancels what still runs on the widget: leave, then button ups at (0, 0).
    ~CInputEventsProxy();
    CInputEventsProxy(const CInputEventsProxy&) = delete;
    CInputEventsProxy& operator=(const CInputEventsProxy&) = delete;

    // The widget while it lives and is initialized; otherwise empty, and the
    // proxy's state is cleared.
    std::shared_ptr<CWidget> GetWidget();
    void ClearState();
    bool ExpectsGesture(int kind) const { return m_expected.count(kind) != 0; }
    bool IsGestureInProgress(int kind) const;
    bool IsButtonDown(int button) const { return button >= 0 && button < 3 && m_buttons[size_t(button)]; }
    bool IsMouseOver() const { return m_hover; }
    bool IsIdle();
    void PressButton(int button, const vec2& position);
    void ReleaseButton(int button, const vec2& position);
    void ClickButton(int button, const vec2& position);
    void TouchClick(const vec2& position);
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position);
    void MouseMoveOver(const vec2& position);
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position);
    void CancelAll();

private:
    std::weak_ptr<CWidget> m_widget;
    std::array<bool, 21> m_inProgress{};
    bool m_hover = false;
    std::array<bool, 3> m_buttons{};
    std::set<int> m_expected;
};

class CWidgetsInputManager final : public IWidgetsInputManager
{
public:
    CWidgetsInputManager();
    ~CWidgetsInputManager() override;

    // IHighInputEventsListener
    void OnKeyDown(int32_t key, int32_t modifiers) override;
    void OnKeyUp(int32_t key, int32_t modifiers) override;
    void OnChar(int32_t character) override;
    void OnPointerDown(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnPointerUp(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnPointerMove(const vec2& position, int32_t modifiers) override;
    void OnMouseWheel(const vec2& position, float amount, int32_t modifiers) override;
    void OnIdleTick(uint32_t time) override;

    // IWidgetsInputManager
    IActiveWidgetsFilter& GetActiveWidgetsFilter() override { return m_filter; }
    void SetRoot(const std::shared_ptr<IHierarchy>& root) override;
    std::shared_ptr<IHierarchy> GetRoot() override { return m_root.lock(); }
    void AddGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object, const std::set<int>& kinds) override;
    void RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object) override;
    void RequestReset() override;
    void ForgetWidget(const std::shared_ptr<IHierarchyObject>& widget) override;
    void BeginInputFrame() override { m_processing = true; }
    void EndInputFrame() override;
    void Reset() override;
    // Gesture reports and sequences: not delivered yet (no recognizer runs).
    void OnTap(int32_t, const vec2&) override {}
    void OnGestureBegan(int32_t, SGestureEventInfo&) override {}
    void OnGestureUpdated(int32_t, SGestureEventInfo&) override {}
    void OnGestureEnded(int32_t, SGestureEventInfo&) override {}
    void OnGestureCancelled(int32_t, SGestureEventInfo&) override {}
    void OnGestureRecognized(int32_t, SGestureEventInfo&) override {}
    int32_t BeginTouchSequence(const vec2&, bool fromMouse) override { return fromMouse ? 999 : 123; }
    void GetSequenceGestures(int32_t, std::set<int>&) override {}
    bool IsSequenceActive(int32_t) override { return false; }
    void ReleaseSequence(int32_t) override {}
    bool GrabWidget(const std::shared_ptr<IHierarchyObject>&) override { return false; }
    void PrintDebugInfo(std::vector<SInputDebugLine>&) override {}

    // The widget under the global point (see the file comment); empty without a root.
    std::shared_ptr<CWidget> ObjectUnder(const vec2& point);
    // The widget the pointer's proxy tracks; empty when none.
    std::shared_ptr<CWidget> GetPointerWidget();
    bool IsProcessing() const { return m_processing; }

private:
    // The live, initialized listeners in list order (gone ones are erased).
    std::vector<std::shared_ptr<CHierarchyObject>> Listeners();
    void DropMouseProxy();

    CActiveWidgetsFilter m_filter;
    std::vector<std::weak_ptr<CHierarchyObject>> m_listeners;
    std::map<std::weak_ptr<CHierarchyObject>, std::set<int>, std::owner_less<std::weak_ptr<CHierarchyObject>>>
        m_listenerKinds;
    std::weak_ptr<IHierarchy> m_root;
    std::shared_ptr<CInputEventsProxy> m_mouse;
    bool m_resetPending = false;
    bool m_processing = false;
};

// Makes the manager and installs it in the input facade (when the facade is
// the engine's own); the core set-up calls it.
std::shared_ptr<IWidgetsInputManager> InstallWidgetsInputManager(const std::shared_ptr<IInput>& input);
} // namespace Tarvo
