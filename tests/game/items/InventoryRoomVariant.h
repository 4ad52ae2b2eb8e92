#pragma once
// Variants of the inventory fixture's location (InventoryRoom): objects and
// properties added to the inventory, the HUD and the item list, or the slots
// taken away; and a scene test that loads such a variant on a core, with the
// game sounds noted, the log captured and, when wanted, an input whose
// pointer, window state and touch the test sets.
#include "InventoryTestSupport.h"

#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/WidgetsInput.h"
#include "support/NullInput.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo::Test::RoomVariant
{
// "4700:1:0:0:0:0:0:0:0:<n>:0", the fixture's GUID family (use n >= 900).
std::string Guid(int n);
std::string Prop(const std::string& name, const std::string& value);
std::string Obj(const std::string& name, const std::string& className, int guid, const std::string& schema,
                const std::string& children = "");
// A log action writing "event <text>" (TakeEvents reads it).
std::string LogAction(const std::string& name, int guid, const std::string& text);
// A scenario of one track moving the object's position from (0, 0) to
// (distance, 0) over the seconds; GUIDs guid to guid + 3.
std::string MoveScenario(const std::string& name, int guid, int objectGuid, float seconds, float distance);

std::string WithInventoryProperties(std::string room, const std::string& properties);
std::string WithInventoryChildren(std::string room, const std::string& children);
// HUD children after the inventory.
std::string WithHudChildren(std::string room, const std::string& children);
std::string WithItems(std::string room, const std::string& items);
std::string WithoutSlots(std::string room);

// Records the global listeners; delivers nothing.
class ListenerNotes final : public IWidgetsInputManager
{
public:
    IActiveWidgetsFilter& GetActiveWidgetsFilter() override { return filter; }
    void SetRoot(const std::shared_ptr<IHierarchy>&) override {}
    std::shared_ptr<IHierarchy> GetRoot() override { return nullptr; }
    void AddGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object,
                                const std::set<int>& kinds) override
    {
        listeners.push_back({object, kinds});
    }
    void RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object) override;
    void RequestReset() override {}
    void ForgetWidget(const std::shared_ptr<IHierarchyObject>&) override {}
    void BeginInputFrame() override {}
    void EndInputFrame() override {}
    void Reset() override {}
    int32_t BeginTouchSequence(const vec2&, bool) override { return 0; }
    void GetSequenceGestures(int32_t, std::set<int>&) override {}
    bool IsSequenceActive(int32_t) override { return false; }
    void ReleaseSequence(int32_t) override {}
    bool GrabWidget(const std::shared_ptr<IHierarchyObject>&) override { return false; }
    void PrintDebugInfo(std::vector<SInputDebugLine>&) override {}
    void OnKeyDown(int32_t, int32_t) override {}
    void OnKeyUp(int32_t, int32_t) override {}
    void OnChar(int32_t) override {}
    void OnPointerDown(const vec2&, int32_t, int32_t) override {}
    void OnPointerUp(const vec2&, int32_t, int32_t) override {}
    void OnPointerMove(const vec2&, int32_t) override {}
    void OnMouseWheel(const vec2&, float, int32_t) override {}
    void OnIdleTick(uint32_t) override {}
    void OnTap(int32_t, const vec2&) override {}
    void OnGestureBegan(int32_t, SGestureEventInfo&) override {}
    void OnGestureUpdated(int32_t, SGestureEventInfo&) override {}
    void OnGestureEnded(int32_t, SGestureEventInfo&) override {}
    void OnGestureCancelled(int32_t, SGestureEventInfo&) override {}
    void OnGestureRecognized(int32_t, SGestureEventInfo&) override {}

    struct SEntry
    {
        std::weak_ptr<IHierarchyObject> object;
        std::set<int> kinds;
    };
    std::vector<SEntry> listeners;
    CActiveWidgetsFilter filter;
};

// An input whose pointer, window state and touch the test sets.
class PointerInput final : public Tarvo::Test::NullInput
{
public:
    PointerInput() : manager(std::make_shared<ListenerNotes>()) {}
    IInputPositionsTransformer* GetPositionsTransformer() override { return &transformer; }
    std::shared_ptr<IWidgetsInputManager> GetWidgetsInputManager() override { return manager; }
    IActiveWidgetsFilter* GetActiveWidgetsFilter() override { return &manager->filter; }
    vec2 GetPointerPosition() override { return pointer; }
    bool HasTouch() override { return touch; }
    // The pointer at the point; inside tells whether it lies in the window.
    void MoveTo(const vec2& point, bool inside = true);

    CInputPositionsTransformer transformer;
    std::shared_ptr<ListenerNotes> manager;
    vec2 pointer;
    bool touch = false;
};

// The scene test of InventoryTestSupport.h, loading nothing itself: each test
// loads its variant (Load).
class VariantSceneTest : public InventorySceneTest
{
protected:
    void SetUp() override {}
    std::vector<std::string> Events() { return TakeEvents(*m_log); }
};
} // namespace Tarvo::Test::RoomVariant
