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

// What global gesture listeners receive of a payload.
inline SGestureInfo Summary(const SGestureEventInfo& payload)
{
    SGestureInfo info;
    info.kind = payload.kind;
    info.state = payload.state;
    info.position = payload.position;
    if (payload.kind == EGestureType::Flick)
        info.flick = static_cast<const SFlickGestureEventInfo&>(payload).velocity;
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
