/*
 * Shows one object of a list on the field and sends the one shown before to a store. Clicks,
 * flicks, Solve and the registered switch functions go through SwitchTo to SwitchToPosition, which
 * wraps the index and starts two flights; Update then counts m_switchTimer down and CompleteSwitch
 * fires the closing events. A collapsed load and a fast-forward use the instant form, which moves
 * the index but leaves placing, events and clearing m_switching to the caller. Dragging moves the
 * current symbol without touching the index, and a fast release becomes a flick that Update plays
 * out before it switches on.
 */
#include "minigames/check_conditions/SwitchableField.h"

#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSwitchableField, 0)

namespace
{
// Flick speeds are in field units per second and the deceleration in units per second squared. The
// fastest flick, 750, falls to the stop speed of 5 after (750 - 5) / 1000 = 0.745 s, about 281
// units on, unless a scroll limit ends it sooner.
constexpr float kFlickDeceleration = 1000.0f;
constexpr float kFlickStopSpeed = 5.0f;
constexpr float kFlickMinSpeed = 15.0f;
constexpr float kFlickMaxSpeed = 750.0f;

// -1, 0 or +1.
float SignOf(float value)
{
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}
} // namespace

bool CSwitchableField::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSwitchableField;
    type->AddField(CreateClassField("", "Cursor up", &C::m_cursorUp));
    type->AddField(CreateClassField("", "Cursor down", &C::m_cursorDown));
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Objects", &C::m_objects)),
                        "List of objects to use as switchable symbols.");
    SetFieldDescription(type->AddField(CreateClassField("", "Initial Object", &C::m_initialObject)),
                        "The number of the object to be shown initially.");
    SetFieldDescription(type->AddField(CreateClassField("", "Widget Store", &C::m_store)),
                        "Select the Widget to use as a location for inactive objects.");
    SetFieldDescription(type->AddField(CreateClassField("", "Start Collapsed", &C::m_startCollapsed)),
                        "When selected, the field will not move initial widget from the store.");
    SetFieldDescription(type->AddField(CreateClassField("", "Switch Duration", &C::m_switchDuration)),
                        "Duration of the switch, in seconds.");
    SetFieldDescription(type->AddField(CreateClassField("", "Current Position", &C::m_current)), "Current position.");
    SetFieldDescription(type->AddField(CreateClassField("", "Started", &C::m_started)),
                        "Specifies if the field was moved at least once.");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Valid Objects", &C::m_validObjects)),
                        "List of valid objects.");
    // The events are fired by name, so these strings must match those given to
    // FireActionsOfProperty in this file.
    for (const char* name : {"OnSwitchSymbol", "OnSymbolSwitched", "OnSolved"})
        AddActionListField(type, name);
    type->AddFunction(CreateFunctionDef("SwitchToPrev", &C::SwitchToPrev, 0));
    type->AddFunction(CreateFunctionDef("SwitchToNext", &C::SwitchToNext, 0));
    type->AddFunction(CreateFunctionDef("Solve", &C::Solve, 0));
    type->AddFunction(CreateFunctionDef("IsSolved", &C::IsSolved, 0));
    return true;
}

CSwitchableField::CSwitchableField() = default;
CSwitchableField::~CSwitchableField() = default;

std::shared_ptr<CHierarchyObject2D> CSwitchableField::ObjectAt(int position)
{
    // A stored "Current Position" may lie outside the list, so the index is checked here and not
    // assumed to be wrapped.
    if (position < 0 || position >= GetObjectCount())
        return nullptr;
    return m_objects[size_t(position)].lock();
}

// ---- Switching

void CSwitchableField::SwitchToPosition(int position, bool instant)
{
    // An empty list must leave here, before the modulo below divides by the count. A request made
    // during a switch is dropped, not queued.
    const int count = GetObjectCount();
    if (count == 0 || m_switching)
        return;
    m_switching = true;
    m_previous = m_current;
    // The second modulo brings negative positions into the list: with 3 objects, -1 gives (-1 + 3)
    // % 3 = 2, and 7 gives (1 + 3) % 3 = 1.
    m_current = ((position % count) + count) % count;
    if (!instant)
    {
        // A switch that cannot animate completes at once: without time for a
        // flight, or (an error) without its objects or store.
        const bool animated = m_switchDuration > 0.0f && PlaceObjects(false);
        if (!animated)
        {
            // With a duration of 0 or less PlaceObjects was not tried, so nothing failed and there
            // is nothing to log.
            if (m_switchDuration > 0.0f)
                TARVO_LOG_ERROR(1,
                                "Switchable field '%s': the object of position %d or %d or the widget store "
                                "does not resolve; the switch ends at once",
                                GetFullName().c_str(), m_previous, m_current);
            PlaceObjects(true);
            // PlaceObjects clears this only when it succeeds. With an object or the store
            // unresolved it returns early, and a flag left set would block later switches.
            m_switching = false;
        }
        FireActionsOfProperty("OnSwitchSymbol");
        if (!animated)
        {
            // Started before the switch is judged: a collapsed field's first
            // switch may solve it.
            m_started = true;
            CompleteSwitch();
        }
    }
    if (!m_started)
        m_started = true;
}

void CSwitchableField::SwitchTo(int position)
{
    SwitchToPosition(position, false);
}

namespace
{
// The position a step from the current one, taken round the symbols in 64
// bits: a stored position at the ends of the int range had no int beside it.
int StepRound(int current, int step, int count)
{
    // The result may still be negative: from 0 a step of -1 among 3 gives -1, which
    // SwitchToPosition turns into 2. An empty list divides by 1, and SwitchToPosition then does
    // nothing.
    return int((static_cast<int64_t>(current) + step) % std::max(count, 1));
}
} // namespace

void CSwitchableField::SwitchToNext()
{
    SwitchTo(StepRound(m_current, 1, GetObjectCount()));
}

void CSwitchableField::SwitchToPrev()
{
    SwitchTo(StepRound(m_current, -1, GetObjectCount()));
}

bool CSwitchableField::PlaceObjects(bool instant)
{
    const std::shared_ptr<CHierarchyObject2D> current = ObjectAt(m_current);
    const std::shared_ptr<CHierarchyObject2D> previous = ObjectAt(m_previous);
    const std::shared_ptr<CHierarchyObject2D> store = m_store.lock();
    if (!current || !previous || !store)
        return false;
    const vec2 storePosition = store->GetGlobalPosition();
    const vec2 fieldPosition = GetGlobalPosition();
    if (instant)
    {
        // The store comes first: when both positions name the same object, as with a single
        // symbol, the second call leaves it on the field.
        previous->SetGlobalPosition(storePosition);
        current->SetGlobalPosition(fieldPosition);
        m_switching = false;
        m_switchTimer = 0.0f;
        return true;
    }
    // Each flight starts from where the object is now, so a symbol that was scrolled or is still
    // on its way does not jump first.
    previous->StartFlight(previous->GetGlobalPosition(), storePosition, m_switchDuration, true, 0);
    current->StartFlight(current->GetGlobalPosition(), fieldPosition, m_switchDuration, true, 0);
    m_busy = true;
    m_switchTimer = m_switchDuration;
    return true;
}

void CSwitchableField::AnimateObjects()
{
    // Reuses the flights of a switch with the index unchanged: after a drag the current symbol is
    // sent back to the field's position. With a positive duration the timer runs again and ends in
    // CompleteSwitch, events included.
    PlaceObjects(false);
}

void CSwitchableField::CompleteSwitch()
{
    // The flags are cleared before the events because IsSolved answers false while either is set,
    // and an action on "OnSymbolSwitched" can then start the next switch. If it starts an animated
    // one, IsSolved below is false and "OnSolved" waits for that switch to end.
    m_switchTimer = 0.0f;
    m_switching = false;
    m_busy = false;
    FireActionsOfProperty("OnSymbolSwitched");
    if (IsSolved())
        FireActionsOfProperty("OnSolved");
}

bool CSwitchableField::IsSolved() const
{
    if (m_busy || m_switching || (m_startCollapsed && !m_started))
        return false;
    // A switch leaves m_current between 0 and count - 1, so a valid entry of 5 among 3 objects
    // does not match, even though switching to 5 shows object 2.
    for (int valid : m_validObjects)
        if (valid == m_current)
            return true;
    return false;
}

void CSwitchableField::Solve()
{
    if (m_validObjects.empty())
    {
        TARVO_LOG_ERROR(1, "No Valid Positions in %s!", GetFullName().c_str());
        return;
    }
    SwitchTo(m_validObjects.front());
}

// ---- Frame, load, edit, fast-forward

void CSwitchableField::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The one try allowed to a field that cannot be solved is given back as soon as no fast
    // forward runs.
    if (!hierarchy || !hierarchy->IsFastForwarding())
        m_fastForwardTried = false;
    if (m_switchTimer > 0.0f)
    {
        m_switchTimer -= timeStep;
        if (m_switchTimer <= 0.0f)
            CompleteSwitch();
    }
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !m_flicking)
        return;
    m_flickTime += timeStep;
    const float t = m_flickTime;
    const float speed = m_flickSpeed - kFlickDeceleration * t;
    // Distance under constant deceleration, taken from the start of the flick and not summed per
    // frame. A flick at 300 has moved 300 * 0.2 - 500 * 0.04 = 40 units after 0.2 s and slowed to
    // 100.
    const float offset = m_flickStartOffset + m_flickDirection * (m_flickSpeed * t - 0.5f * kFlickDeceleration * t * t);
    // ScrollTo is called directly because SetScrollOffset would clear the flick. It returns false
    // at a limit and for a symbol no taller than the field, so on such a symbol a flick switches
    // in its first update.
    if (!ScrollTo(offset) || speed < kFlickStopSpeed)
    {
        StopFlick();
        SwitchToNext();
    }
}

void CSwitchableField::OnLoad()
{
    CGameObject::OnLoad();
    // A field under a hidden root leaves its symbols as they were loaded.
    if (IsDataOnlyObject(*this) || m_started || !IsRootVisible())
        return;
    const std::shared_ptr<CHierarchyObject2D> store = m_store.lock();
    if (!store)
        return;
    const vec2 storePosition = store->GetGlobalPosition();
    // Symbols that resolve are gathered at the store first, so the opening switch flies out from
    // there. A collapsed field takes the instant form, which places nothing, and its initial
    // symbol stays in the store.
    for (reference_ptr<CHierarchyObject2D>& entry : m_objects)
        if (const std::shared_ptr<CHierarchyObject2D> object = entry.lock())
            object->SetGlobalPosition(storePosition);
    SwitchToPosition(m_initialObject, m_startCollapsed);
    // An instant switch leaves switching set for its caller to clear; an
    // animated one runs on its timer.
    m_switching = false;
}

void CSwitchableField::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    const int count = GetObjectCount();
    if (!IsFieldNamed(field, "Initial Object") || count == 0)
        return;
    // Only values past the end are rewritten here: 7 among 3 objects becomes 1. A negative value
    // stays as entered, and SwitchToPosition wraps its own copy.
    if (m_initialObject >= count)
        m_initialObject %= count;
    if (m_initialObject != m_current)
        SwitchTo(m_initialObject);
}

void CSwitchableField::FastForward()
{
    CGameObject::FastForward();
    // Only the play-through's pass switches the field to its solution; any
    // other fast forward (a save, a leave) only ends what runs.
    if (!BlocksFastForward())
        return;
    // Set before the empty-list return, so that BlocksFastForward stops holding up the pass even
    // when there is nothing to switch to.
    m_fastForwardTried = true;
    if (m_validObjects.empty())
    {
        TARVO_LOG_ERROR(1, "No Valid Positions in %s!", GetFullName().c_str());
        return;
    }
    const int target = m_validObjects.front();
    if (m_current != target)
        FireActionsOfProperty("OnSwitchSymbol");
    m_started = true;
    // The instant form neither places objects nor fires events, so the lines around it do both.
    SwitchToPosition(target, true);
    PlaceObjects(true);
    m_flicking = m_dragging = m_busy = m_switching = false;
    m_switchTimer = 0.0f;
    FireActionsOfProperty("OnSymbolSwitched");
    FireActionsOfProperty("OnSolved");
}

bool CSwitchableField::CanFastForwardSolve() const
{
    const int count = GetObjectCount();
    if (m_validObjects.empty() || count == 0)
        return false;
    // The wrapped position itself has to be listed: with 3 objects a first entry of 5 shows object
    // 2, so the list {5} cannot be solved by the pass, while {5, 2} can.
    const int shown = ((m_validObjects.front() % count) + count) % count;
    return std::find(m_validObjects.begin(), m_validObjects.end(), shown) != m_validObjects.end();
}

bool CSwitchableField::BlocksFastForward() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsFastForwarding() || (hierarchy->GetFastForwardReason() & kRewindPassBit) == 0 ||
        IsSolved())
        return false;
    // A field the pass cannot solve holds it up for one try only.
    return CanFastForwardSolve() || !m_fastForwardTried;
}

bool CSwitchableField::IsBusy() const
{
    // Keeps the rewind pass waiting until FastForward has tried this field. m_busy is not read
    // here; it serves IsSolved.
    return BlocksFastForward() || CGameObject::IsBusy();
}

// ---- Input

void CSwitchableField::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    SwitchToNext();
}

void CSwitchableField::GetExpectedGestures(std::set<int>& kinds)
{
    CGameObject::GetExpectedGestures(kinds);
    kinds.insert(kDragGesture);
    kinds.insert(kPressGesture);
}

void CSwitchableField::GestureBegan(const SGestureEventInfo& gesture)
{
    CGameObject::GestureBegan(gesture);
    // While the press is held IsSolved answers false, whatever symbol is shown.
    if (gesture.kind == kPressGesture)
        m_busy = true;
}

void CSwitchableField::GestureEnded(const SGestureEventInfo& gesture)
{
    CGameObject::GestureEnded(gesture);
    // A switch may still be in flight when the press ends, so the field stays busy until its timer
    // runs out.
    if (gesture.kind == kPressGesture)
        m_busy = m_switchTimer > 0.0f;
}

void CSwitchableField::GestureCancelled(const SGestureEventInfo& gesture)
{
    CGameObject::GestureCancelled(gesture);
    if (gesture.kind == kPressGesture)
        m_busy = m_switchTimer > 0.0f;
}

// ---- Scrolling

vec2 CSwitchableField::ToLocal(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

bool CSwitchableField::CurrentExtent(std::shared_ptr<CHierarchyObject2D>& object, vec2& top, vec2& bottom)
{
    object = ObjectAt(m_current);
    if (!object)
        return false;
    // Both corners go through global space into the field's frame, so the symbol's height can be
    // compared with the field's even if the two are scaled differently.
    vec2 global;
    object->LocalToGlobal(global, vec2(0.0f, 0.0f), false);
    top = ToLocal(global);
    object->LocalToGlobal(global, vec2(object->GetWidth(), object->GetHeight()), false);
    bottom = ToLocal(global);
    return true;
}

float CSwitchableField::GetScrollOffset()
{
    std::shared_ptr<CHierarchyObject2D> object;
    vec2 top;
    vec2 bottom;
    if (!CurrentExtent(object, top, bottom))
        return 0.0f;
    // The offset is how far the symbol's top lies above the field's origin: a 500 unit symbol on a
    // 200 unit field with its top at -80 gives 80. A symbol that fits reports 0.
    return (bottom.y - top.y) - GetHeight() > 0.0f ? -top.y : 0.0f;
}

bool CSwitchableField::ScrollTo(float offset)
{
    std::shared_ptr<CHierarchyObject2D> object;
    vec2 top;
    vec2 bottom;
    if (!CurrentExtent(object, top, bottom))
        return false;
    // The upper limit is three times the excess height: 500 on a field of 200 gives 900. An offset
    // of 950 is cut to 900 and the symbol still moves there, but the result is false. Without
    // excess nothing moves.
    const float range = ((bottom.y - top.y) - GetHeight()) * 3.0f;
    if (range <= 0.0f)
        return false;
    const float lower = -GetPivot().y;
    bool inside = true;
    if (offset < lower)
        offset = lower, inside = false;
    else if (offset > range)
        offset = range, inside = false;
    vec2 global;
    LocalToGlobal(global, vec2(top.x, -offset), true);
    vec2 parentPoint;
    object->ParentToLocal(parentPoint, global, false);
    object->SetPosition(parentPoint);
    return inside;
}

void CSwitchableField::SetScrollOffset(float offset)
{
    // Setting an offset by hand ends a running flick; otherwise the next update would overwrite it
    // with the flick's own position.
    m_flicking = false;
    m_flickStartOffset = m_flickSpeed = m_flickTime = 0.0f;
    m_flickDirection = 1.0f;
    ScrollTo(offset);
}

bool CSwitchableField::BeginDragScroll(const vec2& local)
{
    m_dragStartOffset = GetScrollOffset();
    m_dragStartPoint = local;
    m_dragging = true;
    return true;
}

void CSwitchableField::DragScroll(const vec2& local, const vec2& velocity)
{
    m_lastDragVelocity = velocity;
    // Measured from the start of the drag, so repeated updates do not add up errors. The offset
    // runs against the pointer: starting at 80, a move from y 100 to y 70 gives 80 - (70 - 100) =
    // 110.
    SetScrollOffset(m_dragStartOffset - (local.y - m_dragStartPoint.y));
}

void CSwitchableField::EndDragScroll(const vec2& local, const vec2& lastVelocity)
{
    // Negated for the same reason: a pointer velocity of -400 in y is a flick of speed 400 towards
    // larger offsets.
    const float speed = -lastVelocity.y;
    if (std::fabs(speed) >= kFlickMinSpeed)
        StartFlick(speed);
    else
    {
        SetScrollOffset(m_dragStartOffset - (local.y - m_dragStartPoint.y));
        AnimateObjects();
    }
    m_dragStartOffset = 0.0f;
    m_dragStartPoint = vec2();
    m_dragging = false;
}

void CSwitchableField::CancelDragScroll()
{
    StopFlick();
    m_dragStartOffset = 0.0f;
    m_dragStartPoint = vec2();
    AnimateObjects();
    m_dragging = false;
}

void CSwitchableField::StartFlick(float speed)
{
    m_flicking = true;
    m_flickStartOffset = GetScrollOffset();
    // Speed is kept as a magnitude and capped, with its sign in m_flickDirection: -900 becomes 750
    // with direction -1.
    m_flickSpeed = std::fabs(speed) < kFlickMaxSpeed ? std::fabs(speed) : kFlickMaxSpeed;
    m_flickTime = 0.0f;
    m_flickDirection = SignOf(speed);
}

void CSwitchableField::StopFlick()
{
    m_flickStartOffset = m_flickSpeed = m_flickTime = 0.0f;
    m_flicking = false;
    m_flickDirection = 1.0f;
    // Applies the present offset again, which pulls a symbol lying outside the scroll limits back
    // to them.
    SetScrollOffset(GetScrollOffset());
}

void CSwitchableField::DragStart(SDragGestureEventInfo* info)
{
    CGameObject::DragStart(info);
    // A refused start leaves m_dragging false, and the later drag handlers then leave the symbol
    // alone.
    if (!info || !AcceptsInput() || !IsPointInside(info->position))
        return;
    BeginDragScroll(ToLocal(info->position));
}

void CSwitchableField::DragUpdate(SDragGestureEventInfo* info)
{
    // The field itself stays where it is: only its symbol scrolls.
    if (!info || !m_dragging)
        return;
    vec2 velocity;
    GlobalToLocalVector(velocity, info->velocity);
    DragScroll(ToLocal(info->position), velocity);
}

void CSwitchableField::DragEnd(SDragGestureEventInfo* info)
{
    if (!info || !m_dragging)
        return;
    EndDragScroll(ToLocal(info->position), m_lastDragVelocity);
}

void CSwitchableField::DragCancel(SDragGestureEventInfo* info)
{
    CGameObject::DragCancel(info);
    // Unlike a release, a cancelled drag starts no flick however fast it was, so it does not move
    // on to the next symbol.
    if (m_dragging)
        CancelDragScroll();
}

void RegisterSwitchableFieldClasses()
{
    CSwitchableField::GetStaticTypeInfo();
}
} // namespace Tarvo
