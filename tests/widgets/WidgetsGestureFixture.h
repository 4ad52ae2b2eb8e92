#pragma once
// What the gesture tests share: a widget that writes its gesture hooks, its
// drop-target calls and its drag and grab events into the test journal, with
// optional handlers a test installs, and a fixture whose widgets input
// manager has the scene as its root. The tests call the manager as the
// recognizers do, with one payload object per gesture that lives across its
// phases.
#include "input/GestureEvents.h"
#include "widgets/WidgetsInputManager.h"

#include "WidgetTestSupport.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// Journal entries of a CGestureWidget "<name>:":
// - hooks: "DragStart", "GrabEnd", "ZoomUpdate", "GestureBegan 8" (kind) ...
// - events with a payload: "OnDragEnd at (x,y)" with the widget's global
//   position when the event fires (the events without one are written by CTestWidget);
// - drop-target calls: "DragEnter from A", "GrabDrop from none" ...
// - global gesture hooks: "global start <widget or none> <kind>", "global tap <widget or none>".
class CGestureWidget : public CTestWidget
{
    TARVO_DECLARE_CLASS(CGestureWidget, CTestWidget)

public:
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void ZoomStart(const SPinchGestureEventInfo& gesture) override;
    void ZoomUpdate(const SPinchGestureEventInfo& gesture) override;
    void ZoomEnd(const SPinchGestureEventInfo& gesture) override;
    void ZoomCancel(const SPinchGestureEventInfo& gesture) override;
    void RotateStart(const SRotationGestureEventInfo& gesture) override;
    void RotateUpdate(const SRotationGestureEventInfo& gesture) override;
    void RotateEnd(const SRotationGestureEventInfo& gesture) override;
    void RotateCancel(const SRotationGestureEventInfo& gesture) override;
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureUpdated(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    void GestureRecognized(const SGestureEventInfo& gesture) override;

    void DragEnter(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo* info) override;
    void DragOver(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo* info) override;
    void DragLeave(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo* info) override;
    void DragDrop(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo* info) override;
    void GrabEnter(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo* info) override;
    void GrabOver(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo* info) override;
    void GrabLeave(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo* info) override;
    void GrabDrop(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo* info) override;

    void GetExpectedGestures(std::set<int>& kinds) override;

    void GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position) override;
    void GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                   const SGestureInfo& gesture) override;
    void GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget,
                                 const SGestureInfo& gesture) override;
    void GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;

    // The registered functions the payload events are connected to.
    template <int N> void NoteDragEvent(SDragGestureEventInfo* info);
    template <int N> void NoteGrabEvent(SGrabGestureEventInfo* info);
    // Connects the eight payload events to the functions above.
    void ConnectPayloadEvents();

    // Run inside the hooks of the same name, before the base hook.
    std::function<void(SDragGestureEventInfo&)> onDragStart;
    std::function<void(SDragGestureEventInfo&)> onDragUpdate;
    std::function<void(SGrabGestureEventInfo&)> onGrabEnd;
    // Without Tap, the widget expects only extraGestures.
    bool expectsTap = true;
    // Every gesture summary the global gesture hooks received, in order.
    std::vector<SGestureInfo> globalGestures;

private:
    void Note(const std::string& text);
    // "<event> at (x,y)" with the widget's global position now.
    void NoteEvent(const char* event);
    void NoteGlobal(const char* what, const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture);
};

void StartGestureWidgets();

class GestureFixture : public WidgetFixture
{
protected:
    void SetUp() override;

    // A gesture widget expecting Tap and the extra kinds.
    std::shared_ptr<CGestureWidget> MakeGestureWidget(const std::string& name, float x, float y, float w, float h,
                                                      std::set<int> extra);
    // Sends the payload through the manager's report of its state.
    void Report(int32_t sequence, SGestureEventInfo& payload, int state, const vec2& position);
    // A press and a release of the left button at the point, each with its pointer move.
    void MouseClick(const vec2& point);
    bool IsActiveWidget(const std::shared_ptr<CWidget>& widget);
};
} // namespace Tarvo::Test
