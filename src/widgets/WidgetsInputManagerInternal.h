#pragma once
// What the widgets input manager's two source files share: the gesture kinds
// and colours they use, small lookups through the engine core, and the record
// of the last payload of each kind that a proxy keeps. Not for other users.
#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "scene/Hierarchy.h"
#include "values/ValueText.h"
#include "widgets/Widget.h"
#include "widgets/WidgetsInputManager.h"

#include <algorithm>
#include <array>

namespace Tarvo
{
namespace WidgetsInputDetail
{
constexpr int kTapGesture = EGestureType::Tap;
constexpr int kDragGesture = EGestureType::Drag;
constexpr int kGrabGesture = EGestureType::Grab;
constexpr int kPinchGesture = EGestureType::Pinch;
constexpr int kRotationGesture = EGestureType::Rotation;
constexpr int kGestureKinds = 21;
// The draw priority of a widget being dragged or grabbed, unless its start handler chooses another.
constexpr int kCarriedDrawPriority = 13;

inline const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline const color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline const color kDarkGrey{0.2f, 0.2f, 0.2f, 1.0f};

inline int ButtonToKey(int button)
{
    return button >= 0 && button < 3 ? button + 1 : int(KeyCode::NoKey);
}

inline std::shared_ptr<IHierarchyObject> AsObject(const std::shared_ptr<CWidget>& widget)
{
    return std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(widget));
}

inline std::shared_ptr<CHierarchyObject> AsSceneObject(const std::shared_ptr<CWidget>& widget)
{
    return std::static_pointer_cast<CHierarchyObject>(widget);
}

inline std::shared_ptr<IInput> CoreInput()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetInput() : nullptr;
}

inline int CurrentModifiers()
{
    const std::shared_ptr<IInput> input = CoreInput();
    return input ? input->GetModifiers() : 0;
}

// The filter the scene's hit test consults: the input service's.
inline IActiveWidgetsFilter* InputFilter()
{
    const std::shared_ptr<IInput> input = CoreInput();
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

// The widget under the point in the widget's own hierarchy (the carried widget
// itself is an active widget, so the pick looks through it).
inline std::shared_ptr<CWidget> WidgetUnder(const CWidget& widget, const vec2& point)
{
    const std::shared_ptr<IHierarchy> hierarchy = widget.GetHierarchy();
    return hierarchy ? std::dynamic_pointer_cast<CWidget>(hierarchy->PickObjectAtPoint(point, false)) : nullptr;
}

// What global gesture listeners receive of a payload: for drags and grabs the
// movement and the carried widget's screen rectangle (the bounds of its
// corners), for grabs the phase (an end that is not the end of the drag part,
// or a cancellation, is phase 6), for pinches the scale on both axes.
inline SGestureInfo Summary(const SGestureEventInfo& payload, const CWidget* widget)
{
    SGestureInfo info;
    info.kind = payload.kind;
    info.state = payload.state;
    info.position = payload.position;
    switch (payload.kind)
    {
    case EGestureType::Flick: info.flick = static_cast<const SFlickGestureEventInfo&>(payload).velocity; break;
    case kDragGesture: info.delta = static_cast<const SDragGestureEventInfo&>(payload).delta; break;
    case kGrabGesture:
    {
        const auto& grab = static_cast<const SGrabGestureEventInfo&>(payload);
        info.delta = grab.delta;
        info.grabPhase = grab.grabPhase;
        const bool over = payload.state == EGestureState::Ended || payload.state == EGestureState::Cancelled;
        if (over && grab.grabPhase != 5)
            info.grabPhase = 6;
        break;
    }
    case kPinchGesture:
    {
        const float scale = static_cast<const SPinchGestureEventInfo&>(payload).scale;
        info.scale = vec2(scale, scale);
        break;
    }
    default: break;
    }
    if (widget && (payload.kind == kDragGesture || payload.kind == kGrabGesture))
    {
        vec2 corners[4];
        widget->GetGlobalCorners(corners);
        vec2 low = corners[0];
        vec2 high = corners[0];
        for (const vec2& corner : corners)
        {
            low = vec2(std::min(low.x, corner.x), std::min(low.y, corner.y));
            high = vec2(std::max(high.x, corner.x), std::max(high.y, corner.y));
        }
        info.objectPosition = low;
        info.objectSize = vec2(high.x - low.x, high.y - low.y);
    }
    return info;
}

inline std::string PositionText(const CWidget& widget)
{
    return Vec2ToString(widget.GetGlobalPosition());
}
} // namespace WidgetsInputDetail

struct CInputEventsProxy::SKeptPayloads
{
    SDragGestureEventInfo drag;
    SGrabGestureEventInfo grab;
    SPinchGestureEventInfo pinch;
    SRotationGestureEventInfo rotation;
    std::array<SGestureEventInfo, WidgetsInputDetail::kGestureKinds> other;
};
} // namespace Tarvo
