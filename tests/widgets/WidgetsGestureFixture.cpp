/*
 * Turns the gesture calls a widget receives into lines of text that a test can compare, and plays
 * the part of the recognizers towards the widgets input manager. A test hands a payload to Report,
 * the manager calls the hooks of the widgets and listeners concerned, and each hook writes an
 * entry through Note into the journal that all test widgets share. Drag and grab events take a
 * second path: functions registered under a name are connected to the widget's own events and
 * write its position at that moment. The class has to be registered before a widget can be made by
 * its class name, so SetUp does that before a test body runs.
 */
#include "WidgetsGestureFixture.h"

#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"

#include <cstdio>

namespace Tarvo::Test
{
namespace
{
// The four tables are parallel: index 0 is start, 1 update, 2 end and 3 cancel. The template
// argument of NoteDragEvent and NoteGrabEvent is the same index, so an entry moved in one table
// must move in all of them.
const char* const kDragEvents[] = {"OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel"};
const char* const kGrabEvents[] = {"OnGrabStart", "OnGrabUpdate", "OnGrabEnd", "OnGrabCancel"};
const char* const kDragFunctions[] = {"NoteDragStart", "NoteDragUpdate", "NoteDragEnd", "NoteDragCancel"};
const char* const kGrabFunctions[] = {"NoteGrabStart", "NoteGrabUpdate", "NoteGrabEnd", "NoteGrabCancel"};

std::string NameOf(const std::shared_ptr<CHierarchyObject>& object)
{
    return object ? object->GetName() : std::string("none");
}

// The %g format drops trailing zeros, so a position of 190.0f, 190.0f reads "(190,190)", which is
// the form the expected strings use. It keeps six significant digits, so finer differences do not
// show.
std::string At(const vec2& point)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g)", double(point.x), double(point.y));
    return text;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CGestureWidget, 0)

bool CGestureWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Each function is registered under the name that ConnectPayloadEvents later passes to
    // ConnectTriggerTo. Taking the address of each instance here also instantiates the templates,
    // whose bodies follow further down.
    type->AddFunction(CreateFunctionDef(kDragFunctions[0], &CGestureWidget::NoteDragEvent<0>, 0));
    type->AddFunction(CreateFunctionDef(kDragFunctions[1], &CGestureWidget::NoteDragEvent<1>, 0));
    type->AddFunction(CreateFunctionDef(kDragFunctions[2], &CGestureWidget::NoteDragEvent<2>, 0));
    type->AddFunction(CreateFunctionDef(kDragFunctions[3], &CGestureWidget::NoteDragEvent<3>, 0));
    type->AddFunction(CreateFunctionDef(kGrabFunctions[0], &CGestureWidget::NoteGrabEvent<0>, 0));
    type->AddFunction(CreateFunctionDef(kGrabFunctions[1], &CGestureWidget::NoteGrabEvent<1>, 0));
    type->AddFunction(CreateFunctionDef(kGrabFunctions[2], &CGestureWidget::NoteGrabEvent<2>, 0));
    type->AddFunction(CreateFunctionDef(kGrabFunctions[3], &CGestureWidget::NoteGrabEvent<3>, 0));
    return true;
}

// The journal is one static list for all widgets, so entries of different widgets keep their
// relative order and the name in front is what Of picks them out by.
void CGestureWidget::Note(const std::string& text)
{
    journal.push_back(GetName() + ":" + text);
}

// The position is read when the event fires, not when the journal is checked. This lets a test
// tell whether an event came before or after the widget was moved.
void CGestureWidget::NoteEvent(const char* event)
{
    std::string text = event;
    text += " at ";
    text += At(GetGlobalPosition());
    Note(text);
}

// The payload does not say which event fired, so there is one instance for each event and N picks
// the name from the table.
template <int N> void CGestureWidget::NoteDragEvent(SDragGestureEventInfo*)
{
    NoteEvent(kDragEvents[N]);
}

template <int N> void CGestureWidget::NoteGrabEvent(SGrabGestureEventInfo*)
{
    NoteEvent(kGrabEvents[N]);
}

// The widget is the receiver of its own events. A connection names its function by text, so this
// works only once RegisterFields has registered those names.
void CGestureWidget::ConnectPayloadEvents()
{
    const auto self = std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
    for (int i = 0; i < 4; ++i)
    {
        ConnectTriggerTo(kDragEvents[i], self, kDragFunctions[i]);
        ConnectTriggerTo(kGrabEvents[i], self, kGrabFunctions[i]);
    }
}

// The entry is written first, then the test's handler runs, then the base hook. The handler gets
// the payload by reference, so whatever it changes is in place when the base hook sees it.
void CGestureWidget::DragStart(SDragGestureEventInfo* info)
{
    Note("DragStart");
    if (onDragStart)
        onDragStart(*info);
    CTestWidget::DragStart(info);
}

void CGestureWidget::DragUpdate(SDragGestureEventInfo* info)
{
    Note("DragUpdate");
    if (onDragUpdate)
        onDragUpdate(*info);
    CTestWidget::DragUpdate(info);
}

void CGestureWidget::DragEnd(SDragGestureEventInfo* info)
{
    Note("DragEnd");
    CTestWidget::DragEnd(info);
}

void CGestureWidget::DragCancel(SDragGestureEventInfo* info)
{
    Note("DragCancel");
    CTestWidget::DragCancel(info);
}

void CGestureWidget::GrabStart(SGrabGestureEventInfo* info)
{
    Note("GrabStart");
    CTestWidget::GrabStart(info);
}

void CGestureWidget::GrabUpdate(SGrabGestureEventInfo* info)
{
    Note("GrabUpdate");
    CTestWidget::GrabUpdate(info);
}

// A handler can set keepGrabbed here, before the base hook runs and the manager goes on with the
// end of the grab.
void CGestureWidget::GrabEnd(SGrabGestureEventInfo* info)
{
    Note("GrabEnd");
    if (onGrabEnd)
        onGrabEnd(*info);
    CTestWidget::GrabEnd(info);
}

void CGestureWidget::GrabCancel(SGrabGestureEventInfo* info)
{
    Note("GrabCancel");
    CTestWidget::GrabCancel(info);
}

// The zoom and rotate hooks write their entry before they call the base hook, so an entry shows
// that the hook was entered, not that the scale or angle has already changed.
void CGestureWidget::ZoomStart(const SPinchGestureEventInfo& gesture)
{
    Note("ZoomStart");
    CTestWidget::ZoomStart(gesture);
}

void CGestureWidget::ZoomUpdate(const SPinchGestureEventInfo& gesture)
{
    Note("ZoomUpdate");
    CTestWidget::ZoomUpdate(gesture);
}

void CGestureWidget::ZoomEnd(const SPinchGestureEventInfo& gesture)
{
    Note("ZoomEnd");
    CTestWidget::ZoomEnd(gesture);
}

void CGestureWidget::ZoomCancel(const SPinchGestureEventInfo& gesture)
{
    Note("ZoomCancel");
    CTestWidget::ZoomCancel(gesture);
}

void CGestureWidget::RotateStart(const SRotationGestureEventInfo& gesture)
{
    Note("RotateStart");
    CTestWidget::RotateStart(gesture);
}

void CGestureWidget::RotateUpdate(const SRotationGestureEventInfo& gesture)
{
    Note("RotateUpdate");
    CTestWidget::RotateUpdate(gesture);
}

void CGestureWidget::RotateEnd(const SRotationGestureEventInfo& gesture)
{
    Note("RotateEnd");
    CTestWidget::RotateEnd(gesture);
}

void CGestureWidget::RotateCancel(const SRotationGestureEventInfo& gesture)
{
    Note("RotateCancel");
    CTestWidget::RotateCancel(gesture);
}

// The generic hooks add the gesture's kind as a number, since one hook serves several kinds: Press
// gives "GestureBegan 8". Unlike the drag, grab, zoom and rotate hooks they do not call a base
// hook.
void CGestureWidget::GestureBegan(const SGestureEventInfo& gesture)
{
    Note("GestureBegan " + std::to_string(gesture.kind));
}

void CGestureWidget::GestureUpdated(const SGestureEventInfo& gesture)
{
    Note("GestureUpdated " + std::to_string(gesture.kind));
}

void CGestureWidget::GestureEnded(const SGestureEventInfo& gesture)
{
    Note("GestureEnded " + std::to_string(gesture.kind));
}

void CGestureWidget::GestureCancelled(const SGestureEventInfo& gesture)
{
    Note("GestureCancelled " + std::to_string(gesture.kind));
}

void CGestureWidget::GestureRecognized(const SGestureEventInfo& gesture)
{
    Note("GestureRecognized " + std::to_string(gesture.kind));
}

// The drop-target calls are written on the widget underneath, with the name of the carried one.
// NameOf turns an empty pointer into "none", so a call without a carried widget is still recorded.
void CGestureWidget::DragEnter(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo*)
{
    Note("DragEnter from " + NameOf(dragged));
}

void CGestureWidget::DragOver(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo*)
{
    Note("DragOver from " + NameOf(dragged));
}

void CGestureWidget::DragLeave(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo*)
{
    Note("DragLeave from " + NameOf(dragged));
}

void CGestureWidget::DragDrop(const std::shared_ptr<CWidget>& dragged, SDragGestureEventInfo*)
{
    Note("DragDrop from " + NameOf(dragged));
}

void CGestureWidget::GrabEnter(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo*)
{
    Note("GrabEnter from " + NameOf(grabbed));
}

void CGestureWidget::GrabOver(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo*)
{
    Note("GrabOver from " + NameOf(grabbed));
}

void CGestureWidget::GrabLeave(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo*)
{
    Note("GrabLeave from " + NameOf(grabbed));
}

void CGestureWidget::GrabDrop(const std::shared_ptr<CWidget>& grabbed, SGrabGestureEventInfo*)
{
    Note("GrabDrop from " + NameOf(grabbed));
}

// The call goes to CWidget directly and passes over the override in CTestWidget, so expectsTap
// alone decides whether the base kinds are added. The extra kinds go into a set, so a kind that is
// already there does no harm.
void CGestureWidget::GetExpectedGestures(std::set<int>& kinds)
{
    if (expectsTap)
        CWidget::GetExpectedGestures(kinds);
    kinds.insert(extraGestures.begin(), extraGestures.end());
}

// A tap comes without a gesture summary, so it leaves a journal entry but nothing in
// globalGestures.
void CGestureWidget::GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2&)
{
    Note("global tap " + NameOf(widget));
}

// The journal entry holds only phase, widget and kind; the copy kept in globalGestures lets a test
// look at movement, rectangle, scale and grab phase after the call has returned.
void CGestureWidget::NoteGlobal(const char* what, const std::shared_ptr<CHierarchyObject>& widget,
                                const SGestureInfo& gesture)
{
    Note(std::string("global ") + what + " " + NameOf(widget) + " " + std::to_string(gesture.kind));
    globalGestures.push_back(gesture);
}

void CGestureWidget::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                               const SGestureInfo& gesture)
{
    NoteGlobal("start", widget, gesture);
}

void CGestureWidget::GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& widget,
                                                const SGestureInfo& gesture)
{
    NoteGlobal("update", widget, gesture);
}

void CGestureWidget::GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget,
                                             const SGestureInfo& gesture)
{
    NoteGlobal("end", widget, gesture);
}

void CGestureWidget::GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                                const SGestureInfo& gesture)
{
    NoteGlobal("cancel", widget, gesture);
}

void CGestureWidget::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                                          const SGestureInfo& gesture)
{
    NoteGlobal("recognized", widget, gesture);
}

void StartGestureWidgets()
{
    StartWidgets();
    // The static initializer runs once per process, however many tests call this. Its result is
    // kept, so a failed registration is reported again in each later test. GetStaticTypeInfo comes
    // first so that the class is known when the static types are registered.
    static const bool started = []
    {
        CGestureWidget::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

void GestureFixture::SetUp()
{
    // The base fixture comes first, because the lines below use the manager, the scene and the
    // input it creates.
    WidgetFixture::SetUp();
    StartGestureWidgets();
    m_manager->SetRoot(m_scene);
    // The pointer was last seen inside the window, so the scene can be hit.
    if (IInputPositionsTransformer* const transformer = m_input->GetPositionsTransformer())
        transformer->Transform(vec2(1, 1));
}

std::shared_ptr<CGestureWidget> GestureFixture::MakeGestureWidget(const std::string& name, float x, float y, float w,
                                                                  float h, std::set<int> extra)
{
    // The parent is left empty, so the widget goes under the root. A widget of another class makes
    // the cast return null; that is recorded as a failure and null is returned, so callers check
    // the pointer before they use it.
    auto widget = std::dynamic_pointer_cast<CGestureWidget>(MakeWidget(name, x, y, w, h, nullptr, "CGestureWidget"));
    EXPECT_NE(widget, nullptr) << name;
    if (widget)
    {
        widget->extraGestures = std::move(extra);
        widget->ConnectPayloadEvents();
    }
    return widget;
}

// State and position are written into the caller's own payload, which is passed on by reference.
// Values the manager stores at Began, such as the start scale of a pinch, are therefore still
// there at the next phase, provided the test reuses the same object. A state without a matching
// report fails the test and calls nothing.
void GestureFixture::Report(int32_t sequence, SGestureEventInfo& payload, int state, const vec2& position)
{
    payload.state = state;
    payload.position = position;
    switch (state)
    {
    case EGestureState::Recognized: m_manager->OnGestureRecognized(sequence, payload); break;
    case EGestureState::Began: m_manager->OnGestureBegan(sequence, payload); break;
    case EGestureState::Updated: m_manager->OnGestureUpdated(sequence, payload); break;
    case EGestureState::Ended: m_manager->OnGestureEnded(sequence, payload); break;
    case EGestureState::Cancelled: m_manager->OnGestureCancelled(sequence, payload); break;
    default: ADD_FAILURE() << "no report for state " << state; break;
    }
}

// The move before the press matters when a widget is in the hand: it carries the widget to the
// point first, so the press and release happen with the widget already there.
void GestureFixture::MouseClick(const vec2& point)
{
    m_manager->OnPointerMove(point, 0);
    m_manager->OnPointerDown(point, 0, 0);
    m_manager->OnPointerMove(point, 0);
    m_manager->OnPointerUp(point, 0, 0);
}

// The manager marks a widget in use by making the filter refuse it, hence the negation. The filter
// may refuse a widget for other reasons too, so the answer means "in use" only while a test has
// set up no filter of its own.
bool GestureFixture::IsActiveWidget(const std::shared_ptr<CWidget>& widget)
{
    return !m_manager->GetActiveWidgetsFilter().IsWidgetAllowed(
        std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(widget)));
}
} // namespace Tarvo::Test
