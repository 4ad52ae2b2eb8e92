#pragma once
// The interfaces between the input state and the widgets input manager,
// declared here, below the widgets, so that the input facade reaches the
// manager (which lives with the widgets and is installed by the core set-up)
// only through them. Main thread only.
#include "values/MathTypes.h"

#include <string>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
class IActiveWidgetsFilter;
class IHierarchy;
class IHierarchyObject;
struct SGestureEventInfo;

// A text entry outside the scene's widgets (the developer's console) that can
// hold the keyboard as a focused edit box does.
class IKeyboardHolder
{
public:
    virtual ~IKeyboardHolder() = default;
    // Whether it holds the keyboard now.
    virtual bool HoldsKeyboard() = 0;
    // A key typed while it held the keyboard went down or up.
    virtual void OnTypedKey(int32_t key, bool down) = 0;
};

// The processed input of one frame, in queue order. Positions are screen
// coordinates; buttons 0 left, 1 right, 2 middle; modifier bits 1 Alt,
// 2 Shift, 4 Control.
class IHighInputEventsListener
{
public:
    virtual ~IHighInputEventsListener() = default;
    virtual void OnKeyDown(int32_t key, int32_t modifiers) = 0;
    virtual void OnKeyUp(int32_t key, int32_t modifiers) = 0;
    virtual void OnChar(int32_t character) = 0;
    virtual void OnPointerDown(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnPointerUp(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnPointerMove(const vec2& position, int32_t modifiers) = 0;
    virtual void OnMouseWheel(const vec2& position, float amount, int32_t modifiers) = 0;
    // Called only in a frame whose queue was empty while the pointer is inside
    // the window: delivers enter and leave when the scene moved under a resting pointer.
    virtual void OnIdleTick(uint32_t time) = 0;

    // Reports of the gesture recognizers. The sequence id is 999 for the
    // mouse's sequence and 123 for the touch sequence. The payload belongs to
    // the recognizer; receivers may read and write it during the call. Its
    // state field equals the call (2 recognized, 3 began, 4 updated, 5 ended,
    // 6 cancelled); its dynamic type follows its kind (SDragGestureEventInfo
    // for Drag, SGrabGestureEventInfo for Grab, and so on).
    virtual void OnTap(int32_t sequenceId, const vec2& position) = 0;
    virtual void OnGestureBegan(int32_t sequenceId, SGestureEventInfo& gesture) = 0;
    virtual void OnGestureUpdated(int32_t sequenceId, SGestureEventInfo& gesture) = 0;
    virtual void OnGestureEnded(int32_t sequenceId, SGestureEventInfo& gesture) = 0;
    virtual void OnGestureCancelled(int32_t sequenceId, SGestureEventInfo& gesture) = 0;
    virtual void OnGestureRecognized(int32_t sequenceId, SGestureEventInfo& gesture) = 0;
};

// One line of the input debug overlay.
struct SInputDebugLine
{
    std::string text;
    color colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// What the input facade and the hierarchy ask of the widgets input manager.
class IWidgetsInputManager : public IHighInputEventsListener
{
public:
    // The filter that scene picking consults; owned by the manager.
    virtual IActiveWidgetsFilter& GetActiveWidgetsFilter() = 0;
    // A different hierarchy resets the manager first; the same one changes nothing.
    virtual void SetRoot(const std::shared_ptr<IHierarchy>& root) = 0;
    // Empty when none is set or it has gone.
    virtual std::shared_ptr<IHierarchy> GetRoot() = 0;
    // The scene object receives every global input call (its GlobalInputOn...
    // hooks); kinds: the gesture kinds it wants. Added twice, it is called twice.
    virtual void AddGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object,
                                        const std::set<int>& kinds) = 0;
    // Removes every entry of the object.
    virtual void RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object) = 0;
    // Resets at the end of the current input frame (at once outside one).
    virtual void RequestReset() = 0;
    // The widget is being destroyed: drops whatever the manager holds of it
    // (ignored inside an input frame: a gone widget is skipped lazily there).
    virtual void ForgetWidget(const std::shared_ptr<IHierarchyObject>& widget) = 0;
    virtual void BeginInputFrame() = 0;
    virtual void EndInputFrame() = 0;
    // Drops the pointer's widget (cancelling what it holds); deferred while processing.
    virtual void Reset() = 0;

    // ---- Gesture sequences
    // A touch (or the mouse's pseudo-touch, fromMouse) began that belongs to no
    // sequence: the sequence's id (999 for the mouse, 123 for touch; an active
    // id is returned unchanged).
    virtual int32_t BeginTouchSequence(const vec2& position, bool fromMouse) = 0;
    // Adds the gesture kinds that the sequence's widget and listeners expect.
    virtual void GetSequenceGestures(int32_t sequenceId, std::set<int>& kinds) = 0;
    virtual bool IsSequenceActive(int32_t sequenceId) = 0;
    // The gesture sequence is gone (its destructor calls this).
    virtual void ReleaseSequence(int32_t sequenceId) = 0;
    // Programmatic pick-up: the widget must expect Grab; the grab begins at the
    // end of the input frame. False for an empty widget or one that does not
    // expect Grab.
    virtual bool GrabWidget(const std::shared_ptr<IHierarchyObject>& widget) = 0;
    // The mouse's press in progress is called off: a grab it carries ends as
    // cancelled (the widget's grab-cancel runs), so that the next click starts
    // afresh; so is a touch sequence whose widget is grabbed: it is released
    // (at the end of the input frame when called while the frame's input is
    // delivered), its grab ends as cancelled and the next touch begins a
    // sequence of its own. Nothing without either.
    virtual void CancelPress() {}
    // The manager's lines of the input debug overlay.
    virtual void PrintDebugInfo(std::vector<SInputDebugLine>& lines) = 0;

    // ---- Typing
    // Whether a text entry of the scene holds the keyboard now (a focused
    // edit box). A key pressed meanwhile (other than Alt, Control, Shift,
    // Escape and the device's Back key) is typed: its down and up go to
    // OnTypedKey instead of OnKeyDown and OnKeyUp, and the input state shows
    // it held but never pressed or released, so that no key binding sees it.
    virtual bool IsKeyboardHeld() { return false; }
    // A typed key went down or up: for the text entries that hold the keyboard only.
    virtual void OnTypedKey(int32_t /*key*/, bool /*down*/) {}
    // The holder outside the scene (one; empty: none), asked after the edit
    // boxes: while it holds the keyboard and no edit box does, the keyboard is
    // held and the typed keys go to it. Nothing by default.
    virtual void SetKeyboardHolder(const std::shared_ptr<IKeyboardHolder>& /*holder*/) {}
};

} // namespace Tarvo
