/*
 * Answers the widgets input calls with empty bodies or fixed values, so a derived double compiles
 * and runs without a widget tree. Nothing is remembered between calls: a root that was set is not
 * given back, and a touch sequence that was begun does not count as active. The one piece of state
 * is the filter, which is handed out by reference.
 */
#pragma once
// A widgets input manager that does nothing: test doubles derive from it and
// override only the calls they watch.
#include "input/ActiveWidgetsFilter.h"
#include "input/WidgetsInput.h"

namespace Tarvo::Test
{
class NullWidgetsInputManager : public IWidgetsInputManager
{
public:
    void OnKeyDown(int32_t, int32_t) override {}
    void OnKeyUp(int32_t, int32_t) override {}
    void OnChar(int32_t) override {}
    void OnPointerDown(const vec2&, int32_t, int32_t) override {}
    void OnPointerUp(const vec2&, int32_t, int32_t) override {}
    void OnPointerMove(const vec2&, int32_t) override {}
    void OnMouseWheel(const vec2&, float, int32_t) override {}
    void OnIdleTick(uint32_t) override {}
    // The caller gets a reference, so a real object has to stand behind it; it lives as long as
    // this manager.
    IActiveWidgetsFilter& GetActiveWidgetsFilter() override { return filter; }
    void SetRoot(const std::shared_ptr<IHierarchy>&) override {}
    std::shared_ptr<IHierarchy> GetRoot() override { return nullptr; }
    void AddGlobalInputListener(const std::shared_ptr<IHierarchyObject>&, const std::set<int>&) override {}
    void RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>&) override {}
    void RequestReset() override {}
    void ForgetWidget(const std::shared_ptr<IHierarchyObject>&) override {}
    void BeginInputFrame() override {}
    void EndInputFrame() override {}
    void Reset() override {}
    void OnTap(int32_t, const vec2&) override {}
    void OnGestureBegan(int32_t, SGestureEventInfo&) override {}
    void OnGestureUpdated(int32_t, SGestureEventInfo&) override {}
    void OnGestureEnded(int32_t, SGestureEventInfo&) override {}
    void OnGestureCancelled(int32_t, SGestureEventInfo&) override {}
    void OnGestureRecognized(int32_t, SGestureEventInfo&) override {}
    // The fixed ids tell a test whether a sequence came from the mouse (999) or not (123).
    // Repeated calls return the same id, so sequences of one kind cannot be told apart.
    int32_t BeginTouchSequence(const vec2&, bool fromMouse) override { return fromMouse ? 999 : 123; }
    void GetSequenceGestures(int32_t, std::set<int>&) override {}
    bool IsSequenceActive(int32_t) override { return false; }
    void ReleaseSequence(int32_t) override {}
    bool GrabWidget(const std::shared_ptr<IHierarchyObject>&) override { return false; }
    void PrintDebugInfo(std::vector<SInputDebugLine>&) override {}

    CActiveWidgetsFilter filter;
};
} // namespace Tarvo::Test
