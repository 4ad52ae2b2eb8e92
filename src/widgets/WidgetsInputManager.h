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
// is also offered to the registered global listeners. While a focused edit box
// or the keyboard holder outside the scene holds the keyboard, its keys are
// typed (IWidgetsInputManager::IsKeyboardHeld).
//
// Gestures: the recognizers of a sequence (999 the mouse, 123 the touch
// sequence) report to the manager, which drives the tracked widget's gesture
// entries through its proxy when the widget expects the kind (or the kind runs
// on it), and offers every phase to the sequence's global listeners. A dragged
// or grabbed widget is raised (draw priority 13 unless its start handler chose
// another), is an active widget of the filter (invisible to hit tests) and
// tells the widget under it: enter, over, leave or drop. With the mouse a grab
// is emulated by clicks: a left release on a widget that expects Grab (not
// Drag) picks it up, pointer moves carry it, the next release (or the end of a
// mouse drag) puts it down. GrabWidget picks a widget up at the frame's end.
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
struct SDragGestureEventInfo;
struct SGestureEventInfo;
struct SGrabGestureEventInfo;
struct SPinchGestureEventInfo;
struct SRotationGestureEventInfo;

// The input business of one widget: hover, held buttons, the gestures in
// progress with the last payload of each, and the widget a drag or grab of
// this widget is over. Dropping the last reference cancels what still runs
// on the widget.
class CInputEventsProxy
{
public:
    explicit CInputEventsProxy(const std::shared_ptr<CWidget>& widget);
    // CancelAll (see there).
    ~CInputEventsProxy();
    CInputEventsProxy(const CInputEventsProxy&) = delete;
    CInputEventsProxy& operator=(const CInputEventsProxy&) = delete;

    // The widget while it lives and is initialized; otherwise empty, and the
    // proxy's state is cleared (the over-target is let go).
    std::shared_ptr<CWidget> GetWidget();
    // True when the proxy was made for the object (alive or not, initialized or not).
    bool Tracks(const std::shared_ptr<IHierarchyObject>& object) const;
    void ClearState();
    bool ExpectsGesture(int kind) const { return m_expected.count(kind) != 0; }
    const std::set<int>& GetExpectedGestures() const { return m_expected; }
    bool IsGestureInProgress(int kind) const;
    bool IsButtonDown(int button) const { return button >= 0 && button < 3 && m_buttons[size_t(button)]; }
    bool IsMouseOver() const { return m_hover; }
    // The widget is the over-target of another widget's drag or grab.
    bool IsDragOver() const { return m_dragOver; }
    bool IsIdle();
    // No button held, no gesture running and no drag over it (hovered or not).
    bool IsIdleBesidesHover() const;
    // A press that starts from idle asks the widget's expected gestures anew.
    void PressButton(int button, const vec2& position);
    void ReleaseButton(int button, const vec2& position);
    void ClickButton(int button, const vec2& position);
    void TouchClick(const vec2& position);
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position);
    void MouseMoveOver(const vec2& position);
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position);
    // Leave when hovered, button ups at (0, 0), then the cancel phase of every
    // gesture in progress (drag, grab, pinch, rotation, then the others by
    // kind) with its last payload, a drag leave when the widget is an
    // over-target, and the over-target's own cancellation.
    void CancelAll();

    // ---- Gestures. The payload's dynamic type follows its kind.
    // Recognized goes to the widget's recognized entry; otherwise by kind.
    void HandleGesture(SGestureEventInfo& payload);
    void HandleDrag(SDragGestureEventInfo& payload);
    void HandleGrab(SGrabGestureEventInfo& payload);
    void HandlePinch(SPinchGestureEventInfo& payload);
    void HandleRotation(SRotationGestureEventInfo& payload);
    void HandleOtherGesture(SGestureEventInfo& payload);
    // On the dragged (grabbed) widget's proxy: follows the widget under it.
    void UpdateOverTarget(const std::shared_ptr<CWidget>& target, SGestureEventInfo& payload);
    void DropOnOverTarget(SGestureEventInfo& payload);
    void LeaveOverTarget(SGestureEventInfo& payload);
    // On the proxy of the widget under the dragged (grabbed) one.
    void OverEnter(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload);
    void OverUpdate(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload);
    void OverLeave(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload);
    void OverDrop(const std::shared_ptr<CWidget>& source, SGestureEventInfo& payload);

    // The proxy's debug lines (hover, drag-over, held buttons, gestures in
    // progress with the sequence id), then its over-target's.
    void PrintDebugInfo(int32_t sequenceId, std::vector<SInputDebugLine>& lines);

private:
    // The drag and the grab: the widget is carried along with the pointer.
    template <class Info> void HandleCarry(Info& payload);
    // Gives the widget its saved priority back and takes it out of the active widgets.
    static void LowerAfterCarry(CWidget& widget, int saved);

    std::weak_ptr<CWidget> m_widget;
    std::array<bool, 21> m_inProgress{};
    bool m_hover = false;
    bool m_dragOver = false;
    std::array<bool, 3> m_buttons{};
    // The last payload handled of each kind.
    struct SKeptPayloads;
    std::unique_ptr<SKeptPayloads> m_kept;
    int m_savedDragPriority = 7;
    int m_savedGrabPriority = 7;
    std::shared_ptr<CInputEventsProxy> m_overTarget;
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
    // While a text entry holds the keyboard, a character goes to it only.
    void OnChar(int32_t character) override;
    bool IsKeyboardHeld() override;
    void OnTypedKey(int32_t key, bool down) override;
    void SetKeyboardHolder(const std::shared_ptr<IKeyboardHolder>& holder) override { m_keyboardHolder = holder; }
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
    // Gesture reports: all five run the same delivery; the phase is the payload's state.
    void OnTap(int32_t sequenceId, const vec2& position) override;
    void OnGestureBegan(int32_t sequenceId, SGestureEventInfo& gesture) override;
    void OnGestureUpdated(int32_t sequenceId, SGestureEventInfo& gesture) override;
    void OnGestureEnded(int32_t sequenceId, SGestureEventInfo& gesture) override;
    void OnGestureCancelled(int32_t sequenceId, SGestureEventInfo& gesture) override;
    void OnGestureRecognized(int32_t sequenceId, SGestureEventInfo& gesture) override;
    int32_t BeginTouchSequence(const vec2& position, bool fromMouse) override;
    void GetSequenceGestures(int32_t sequenceId, std::set<int>& kinds) override;
    bool IsSequenceActive(int32_t sequenceId) override { return m_activeSequences.count(sequenceId) != 0; }
    void ReleaseSequence(int32_t sequenceId) override;
    bool GrabWidget(const std::shared_ptr<IHierarchyObject>& widget) override;
    void CancelPress() override;
    void PrintDebugInfo(std::vector<SInputDebugLine>& lines) override;

    static constexpr int32_t kMouseSequence = 999;
    static constexpr int32_t kTouchSequence = 123;

    // The widget under the global point (see the file comment); empty without a root.
    std::shared_ptr<CWidget> ObjectUnder(const vec2& point);
    // The widget the pointer's proxy tracks; empty when none.
    std::shared_ptr<CWidget> GetPointerWidget();
    bool IsProcessing() const { return m_processing; }

private:
    // The live, initialized listeners in list order (gone ones are erased).
    std::vector<std::shared_ptr<CHierarchyObject>> Listeners();
    // The listeners a sequence reports to: the live list for the mouse, the
    // snapshot taken when it began for a touch sequence (gone ones erased).
    std::vector<std::shared_ptr<CHierarchyObject>> SequenceListeners(int32_t sequenceId);
    std::shared_ptr<CInputEventsProxy> SequenceProxy(int32_t sequenceId);
    void DropMouseProxy();
    void DeliverGesture(int32_t sequenceId, SGestureEventInfo& payload);
    // Begins the mouse's grab at the point, or ends the one in progress there.
    // Buttons: 1 and 2 as they are, -1 becomes 3 (none), anything else 0.
    void EmulateGrab(const vec2& position, int32_t button, int32_t modifiers);
    // The touch sequence is released when its widget is grabbed: the grab
    // ends as cancelled and the next touch begins a sequence of its own.
    void ReleaseGrabbingTouchSequence();

    CActiveWidgetsFilter m_filter;
    std::vector<std::weak_ptr<CHierarchyObject>> m_listeners;
    std::map<std::weak_ptr<CHierarchyObject>, std::set<int>, std::owner_less<std::weak_ptr<CHierarchyObject>>>
        m_listenerKinds;
    std::weak_ptr<IHierarchy> m_root;
    std::set<int32_t> m_activeSequences;
    std::map<int32_t, std::vector<std::weak_ptr<CHierarchyObject>>> m_sequenceListeners;
    std::map<int32_t, std::shared_ptr<CInputEventsProxy>> m_sequenceProxies;
    std::shared_ptr<CInputEventsProxy> m_mouse;
    // The mouse's grab, kept between calls (its offset is taken when it begins).
    std::unique_ptr<SGrabGestureEventInfo> m_emulatedGrab;
    bool m_resetPending = false;
    // CancelPress came while the frame's input was delivered.
    bool m_touchCancelPending = false;
    std::shared_ptr<CWidget> m_pendingGrab;
    bool m_processing = false;
    // The text entry outside the scene (the developer's console), when one is set.
    std::shared_ptr<IKeyboardHolder> m_keyboardHolder;
};

// Makes the manager and installs it in the input facade (when the facade is
// the engine's own); the core set-up calls it.
std::shared_ptr<IWidgetsInputManager> InstallWidgetsInputManager(const std::shared_ptr<IInput>& input);
} // namespace Tarvo
