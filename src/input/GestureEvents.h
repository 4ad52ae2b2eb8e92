#pragma once
// The gesture payload records. A recognizer owns the payload it reports; the
// widgets input manager and the widgets may read and write it during the call.
// Every payload starts with the common head (SGestureEventInfo), which is also
// the whole payload of FirstTouch, FourTap, LongPress, Press and SimpleTouch.
// Records are copied by value (shared objects by reference count).
//
// SGestureInfo is the short form that global gesture listeners receive.
#include "core/Gestures.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>

namespace Tarvo
{
class IHierarchyObject;
class CWidget;

// Device values the manager writes on delivery.
enum EGestureDevice : int32_t
{
    GestureDeviceNone = 0,
    GestureDeviceMouse = 1,
    GestureDeviceTouch = 8,
};

struct SGestureEventInfo
{
    int32_t device = GestureDeviceNone;
    int32_t kind = -1;
    // The state being reported: 2 recognized, 3 began, 4 updated, 5 ended, 6 cancelled.
    int32_t state = 0;
    // Screen coordinates, per kind.
    vec2 position;
    int32_t reserved = 0;

    SGestureEventInfo() = default;
    explicit SGestureEventInfo(int32_t kind_) : kind(kind_) {}
};

struct SFlickGestureEventInfo : SGestureEventInfo
{
    // Pixels per second.
    vec2 velocity;

    SFlickGestureEventInfo() : SGestureEventInfo(EGestureType::Flick) {}
};

struct SPinchGestureEventInfo : SGestureEventInfo
{
    // Distance between the touches / their distance when the pinch began; 1 at began.
    float scale = 1.0f;
    // scale / the scale of the previous report; 1 at began.
    float scaleChange = 1.0f;
    // The widget's scale when the pinch began (set by the manager).
    vec2 startScale{1.0f, 1.0f};

    SPinchGestureEventInfo() : SGestureEventInfo(EGestureType::Pinch) {}
};

struct SRotationGestureEventInfo : SGestureEventInfo
{
    // Radians since the rotation began; 0 at began.
    float rotation = 0.0f;
    // rotation - the rotation of the previous report; 0 at began.
    float rotationChange = 0.0f;
    // The widget's global rotation when the rotation began (set by the manager).
    float startAngle = 0.0f;

    SRotationGestureEventInfo() : SGestureEventInfo(EGestureType::Rotation) {}
};

struct SDragGestureEventInfo : SGestureEventInfo
{
    // The widget's global position minus the touch position at began: the
    // widget's origin follows the touch at position + offset.
    vec2 offset;
    // The touch position in the widget's local coordinates.
    vec2 localPosition;
    // Movement since the previous report; (0, 0) at began.
    vec2 delta;
    // Pixels per second; (0, 0) at began and cancelled.
    vec2 velocity;
    // The dragged widget's draw priority while dragging (the manager sets 13 at began).
    int32_t drawPriority = 7;
    // The object under the drop point (set at ended).
    std::shared_ptr<IHierarchyObject> dropTarget;
    // The widget the dragged widget is over, while it is over one.
    std::shared_ptr<CWidget> overTarget;

    SDragGestureEventInfo() : SGestureEventInfo(EGestureType::Drag) {}
};

struct SGrabGestureEventInfo : SGestureEventInfo
{
    // 0 left, 1 right, 2 middle, 3 none.
    int32_t button = 3;
    int32_t modifiers = 0;
    vec2 offset;
    vec2 localPosition;
    vec2 delta;
    int32_t drawPriority = 7;
    // Set by a receiver during an ended report: the grab continues.
    bool keepGrabbed = false;
    std::shared_ptr<IHierarchyObject> dropTarget;
    std::shared_ptr<CWidget> overTarget;
    // How the report came about: 3 the drag part began, 4 dragging, 5 the drag
    // part ended, 0 ended by a second tap.
    int32_t grabPhase = 0;

    SGrabGestureEventInfo() : SGestureEventInfo(EGestureType::Grab) {}
};

// What a global gesture listener receives: kind (1 Drag, 2 Grab, 3 Pinch,
// 6 Flick ...), state (2 to 6), the pointer's current position in global
// coordinates and the flick vector; for drags the movement since the last
// report (screen pixels) and the dragged object's screen position and size;
// for pinches the scale since the start; for grabs their phase (3 drag part
// began, 4 dragging, 5 drag part ended, 6 ended).
struct SGestureInfo
{
    int32_t kind = -1;
    int32_t state = 0;
    vec2 position;
    vec2 flick;
    vec2 delta;
    vec2 objectPosition;
    vec2 objectSize;
    vec2 scale{1.0f, 1.0f};
    int32_t grabPhase = 0;
};

} // namespace Tarvo
