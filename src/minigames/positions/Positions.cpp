/*
 * Runs a puzzle in which each element slides along its own chain of slots and is right when its
 * current slot equals its final one. Dragging projects the pointer onto the steps to the two
 * neighbouring slots and switches the current slot on the way; after release, Update carries the
 * element to a slot. A check started by the action object walks the minigame's list, judging one
 * element at a time and waiting for the check effect if there is one, and finishes the game when
 * all are right. Drags are refused while a check runs. Elements must be linked to their minigame
 * by InitializeElements before they can be dragged or textured.
 */
#include "minigames/positions/Positions.h"

#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPositionsMinigameElement, 0)
TARVO_IMPLEMENT_CLASS(CPositionsMinigame, 0)
TARVO_IMPLEMENT_CLASS(CPositionMGCheckStateAction, 0)

namespace
{
constexpr int kPositionsDragGesture = 1;
// A whole slot step takes two seconds.
constexpr float kPositionsStepRate = 0.5f;
// Past this share of a step the element belongs to the next slot.
constexpr float kPositionsSwitchShare = 0.55f;
// Below this difference the distances to the two neighbours are taken from the pointer.
constexpr float kPositionsTieDistance = 5.0f;
// The editor draws a curved step in pieces of this length, and at most this
// many pieces per step, however far apart its slots are.
constexpr float kPositionsPieceLength = 10.0f;
constexpr int kPositionsMaxPieces = 1024;

// A zero-length vector stays zero instead of being divided by its length. BuildPath needs this
// where a slot's neighbours coincide: the curve's handle then simply sits on the slot.
vec2 NormalizedOrZero(const vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? vec2(v.x / length, v.y / length) : vec2();
}

float PositionsDistance(const vec2& a, const vec2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The share of the way from a to b that p lies at along one axis; -1 when the
// ends are equal or p is outside them.
float AxisShare(float a, float b, float p)
{
    // Equal ends are caught first, as they would divide by zero. Both ends count as inside, and
    // the direction matters: from 100 to 300 the point 150 gives 0.25, from 300 to 100 it gives
    // 0.75, and 90 gives -1 either way.
    if (a == b || p < std::min(a, b) || p > std::max(a, b))
        return -1.0f;
    return (p - a) / (b - a);
}
bool PositionsInEditor(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::shared_ptr<IGfxRenderer> PositionsRenderer()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetRenderer() : nullptr;
}
} // namespace

// ---- CPositionsMinigameElement

bool CPositionsMinigameElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPositionsMinigameElement;
    // The starting position and the current slot are one value: play overwrites the number set
    // here.
    SetFieldDescription(type->AddField(CreateClassField("", "Starting position", &C::m_currentSlot)),
                        "Only used if 'Randomize Starting Positions' is set to false");
    SetFieldDescription(type->AddField(CreateClassField("", "Final position", &C::m_finalSlot)),
                        "Only used if 'Randomize Solution' is set to false");
    SetFieldDescription(type->AddField(CreateClassField("", "Bezier path", &C::m_bezier)),
                        "If set to true element will move along Bezier curve. In other case straight lines will be "
                        "used");
    SetFieldDescription(type->AddField(CreateClassField("", "Animate move", &C::m_animate)),
                        "When set to false element will only jump from slot to slot rather than move along path");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Slots", &C::m_slots)),
                        "List of slots defining correct positons for this element");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current texture", &C::m_currentTexture)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Minigame", &C::m_minigame)), kFieldReadOnly);
    AddActionListField(type, "OnCheckState");
    return true;
}

CPositionsMinigameElement::CPositionsMinigameElement() = default;
CPositionsMinigameElement::~CPositionsMinigameElement() = default;

// Sets the target along with the current slot, so the two do not disagree. The element itself is
// not moved; that takes a MoveToSlot.
void CPositionsMinigameElement::SetSlotIndices(int current, int final)
{
    m_currentSlot = current;
    m_targetSlot = current;
    m_finalSlot = final;
}

void CPositionsMinigameElement::SetMinigame(const std::shared_ptr<CPositionsMinigame>& minigame)
{
    if (minigame)
        m_minigame.SetGuid(minigame->GetGUID());
    else
        m_minigame.Reset();
}

int CPositionsMinigameElement::RandomizeStartingPosition()
{
    if (m_slots.empty())
    {
        m_currentSlot = -1;
        return -1;
    }
    m_currentSlot = int(NextRandom() % m_slots.size());
    // Placed at once, without animation, so the element starts on its slot and not travelling
    // towards it.
    MoveToSlot(m_currentSlot, true);
    return m_currentSlot;
}

// Draws a solution different from the current slot, so a random starting position has to be drawn
// before this.
int CPositionsMinigameElement::RandomizeFinalPosition()
{
    if (m_slots.empty())
    {
        m_finalSlot = -1;
        return -1;
    }
    // With a single slot the loop below could never find a different one and would not end. Such
    // an element starts out solved.
    if (m_slots.size() == 1)
    {
        m_finalSlot = 0;
        return 0;
    }
    do
        m_finalSlot = int(NextRandom() % m_slots.size());
    while (m_finalSlot == m_currentSlot);
    return m_finalSlot;
}

// Gives two points for a straight step, four Bezier control points for a curved one, and an empty
// list when either index is no slot. Callers use the count to tell whether there is a path.
std::vector<vec2> CPositionsMinigameElement::BuildPath(int from, int to) const
{
    if (!IsSlot(from) || !IsSlot(to))
        return {};
    const vec2 a = m_slots[size_t(from)];
    const vec2 b = m_slots[size_t(to)];
    if (!m_bezier)
        return {a, b};
    // The signed step finds the slots beyond both ends: from 1 to 2 they are 0 and 3, from 2 to 1
    // they are 3 and 0, so the way back follows the same curve. At an end of the chain the end
    // slot stands in for the missing neighbour.
    const int step = to - from;
    const vec2 before = IsSlot(from - step) ? m_slots[size_t(from - step)] : a;
    const vec2 after = IsSlot(to + step) ? m_slots[size_t(to + step)] : b;
    const float handle = PositionsDistance(a, b) * m_handleFactor;
    // The handle at a slot runs parallel to the line between that slot's two neighbours. The next
    // step's handle there points the exact opposite way, so consecutive curves join without a
    // corner.
    const vec2 c1 = a + handle * NormalizedOrZero(b - before);
    const vec2 c2 = b + handle * NormalizedOrZero(a - after);
    return {a, c1, c2, b};
}

// The share t is not clamped, so values outside 0 to 1 run past the ends. A path with the wrong
// number of points gives the origin, which callers must not take for a real place on the chain.
vec2 CPositionsMinigameElement::EvaluatePath(std::vector<vec2> points, float t) const
{
    if (!m_bezier)
        return points.size() == 2 ? points[0] + t * (points[1] - points[0]) : vec2();
    if (points.size() != 4)
        return vec2();
    // The cubic Bezier weights, which add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125.
    const float u = 1.0f - t;
    return (u * u * u) * points[0] + (3.0f * u * u * t) * points[1] + (3.0f * u * t * t) * points[2] +
           (t * t * t) * points[3];
}

vec2 CPositionsMinigameElement::GetPathPosition(int from, int to, float t) const
{
    return EvaluatePath(BuildPath(from, to), t);
}

// Estimates how far along the step a point lies, from the two end slots alone; the bend of a
// curved step is not considered. The result is -1 when there is no path or the point lies outside
// the step on both axes.
float CPositionsMinigameElement::GetPathProgress(int from, int to, const vec2& point) const
{
    const std::vector<vec2> path = BuildPath(from, to);
    if (path.size() != (m_bezier ? 4u : 2u))
        return -1.0f;
    const vec2 a = path.front();
    const vec2 b = path.back();
    // Two slots at one place give no axis to measure along, so the step counts as just begun.
    if (a.x == b.x && a.y == b.y)
        return 0.0f;
    const float tx = AxisShare(a.x, b.x, point.x);
    const float ty = AxisShare(a.y, b.y, point.y);
    // The axis with the longer span decides, as it resolves the movement better. From (0, 0) to
    // (200, 50) the point (100, 10) has shares 0.5 and 0.2, and 0.5 is returned.
    if (tx > 0.0f && ty > 0.0f)
        return std::fabs(b.x - a.x) >= std::fabs(b.y - a.y) ? tx : ty;
    // At most one axis has a share above 0 here. On a level step the vertical share is always -1,
    // so the larger value picks the horizontal one.
    return std::max(tx, ty);
}

// An index that is no slot is ignored and leaves any running move alone. An immediate or
// unanimated move is complete on return; otherwise only the target is set, and the current slot
// stays the old one until Update gets there.
void CPositionsMinigameElement::MoveToSlot(int index, bool immediate)
{
    if (!IsSlot(index))
        return;
    if (immediate || !m_animate)
    {
        SetPosition(m_slots[size_t(index)]);
        m_progress = 1.0f;
        m_currentSlot = index;
        m_targetSlot = index;
        m_moving = false;
        if (const std::shared_ptr<CPositionsMinigame> minigame = GetMinigame())
            minigame->PlayEndMoveSound();
        return;
    }
    m_targetSlot = index;
    // Marks the progress as unknown: Update then measures it from where the element stands, so a
    // move begun between two slots does not jump back to the start of the step.
    m_progress = -1.0f;
    m_moving = true;
}

void CPositionsMinigameElement::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_moving)
        return;
    // A move from a slot outside the chain has no path: it is dropped, and
    // the element stays where it stands (walking the missing steps would
    // leave it at the parent's origin).
    if (!IsSlot(m_currentSlot) || !IsSlot(m_targetSlot))
    {
        m_moving = false;
        return;
    }
    const int gap = m_targetSlot - m_currentSlot;
    // A path joins neighbouring slots, so a farther target is approached by way of the next slot
    // in its direction: from 1 to 4 the first path is 1 to 2.
    const int next = std::abs(gap) <= 1 ? m_targetSlot : m_currentSlot + (gap > 0 ? 1 : -1);
    const std::vector<vec2> path = BuildPath(m_currentSlot, next);
    float begin = m_progress;
    // The exact comparison works because -1 is only ever assigned, never computed. An element
    // standing off the step starts from 0.
    if (begin == -1.0f)
        begin = std::max(0.0f, GetPathProgress(m_currentSlot, next, GetPosition()));
    // A frame of 0.1 seconds advances the element by 0.05 of the step.
    const float step = timeStep * kPositionsStepRate;
    if (step > 1.0f - begin)
    {
        // Evaluated at exactly 1 so that the element lands on the slot itself; time left over in
        // the frame is dropped.
        SetPosition(EvaluatePath(path, 1.0f));
        m_currentSlot = next;
        if (next == m_targetSlot)
            m_moving = false;
        m_progress = 1.0f;
        return;
    }
    SetPosition(EvaluatePath(path, begin + step));
    m_progress = begin + step;
}

// Without a minigame nothing changes, not even the recorded state, because the texture names live
// in the minigame. InitializeElements later shows the recorded state again.
void CPositionsMinigameElement::ShowTexture(int state)
{
    const std::shared_ptr<CPositionsMinigame> minigame = GetMinigame();
    if (!minigame)
        return;
    SetTextureName(minigame->GetElementTexture(state));
    m_currentTexture = state;
}

void CPositionsMinigameElement::UpdateStateTexture()
{
    const std::shared_ptr<CPositionsMinigame> minigame = GetMinigame();
    if (!minigame)
        return;
    // Counted in 64 bits: stored slots at the ends of the int range overflowed.
    const long long distance = std::llabs(static_cast<long long>(m_currentSlot) - m_finalSlot);
    // The distance counts slots along the chain, not length on screen. With a near distance of 1
    // and final slot 3, slot 3 is correct, 2 and 4 are near, and 5 is wrong.
    ShowTexture(distance == 0 ? kCorrectState : distance <= minigame->GetNearDistance() ? kNearState : kWrongState);
}

// The verdict depends on the slots alone; the argument only decides whether it is also shown. The
// texture is set before the actions fire, so they run with the new picture in place. An element
// still travelling is judged by the slot it set out from.
bool CPositionsMinigameElement::CheckState(bool show)
{
    if (show)
    {
        UpdateStateTexture();
        FireActionsOfProperty("OnCheckState");
    }
    return m_currentSlot == m_finalSlot;
}

vec2 CPositionsMinigameElement::GetSlotPosition(unsigned index) const
{
    return index < m_slots.size() ? m_slots[index] : vec2();
}

void CPositionsMinigameElement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy() || !IsSlot(m_currentSlot))
        return;
    const vec2 slot = m_slots[size_t(m_currentSlot)];
    // Moving the element in the editor takes its whole chain along. With the current slot at (100,
    // 100) and a new position of (120, 90), every slot shifts by (20, -10), and the element is
    // again exactly on its slot.
    if (IsFieldNamed(field, "Position"))
    {
        const vec2 offset = GetPosition() - slot;
        for (vec2& each : m_slots)
            each = each + offset;
    }
    else if ((IsFieldNamed(field, "Starting position") || IsFieldNamed(field, "Slots")) && slot != vec2())
        SetPosition(slot);
}

void CPositionsMinigameElement::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    if (!PositionsInEditor(*this))
        return;
    const std::shared_ptr<IGfxRenderer> renderer = PositionsRenderer();
    if (!renderer)
        return;
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const color yellow(1.0f, 1.0f, 0.0f, 1.0f);
    const auto screen = [this](const vec2& point)
    {
        vec2 out;
        return LocalToParent(out, point, false);
    };
    const auto cross = [&](const vec2& point)
    {
        const vec2 at = screen(point);
        renderer->AddDebugLine(at + vec2(-5.0f, -5.0f), at + vec2(5.0f, 5.0f), yellow);
        renderer->AddDebugLine(at + vec2(-5.0f, 5.0f), at + vec2(5.0f, -5.0f), yellow);
    };
    const size_t expected = m_bezier ? 4 : 2;
    // Written as i + 1 < size because size - 1 would wrap around on an empty list.
    for (size_t i = 0; i + 1 < m_slots.size(); ++i)
    {
        const std::vector<vec2> path = BuildPath(int(i), int(i + 1));
        if (path.size() != expected)
            break;
        const vec2& a = path.front();
        const vec2& b = path.back();
        if (!m_bezier)
        {
            renderer->AddDebugLine(screen(a), screen(b), green);
            cross(a);
            cross(b);
            continue;
        }
        cross(a);
        cross(b);
        // A step 250 long is drawn in 25 pieces. The length is compared with the limit as a float
        // before it becomes an int, so a huge value cannot overflow the conversion and simply gets
        // the limit.
        const float reach = PositionsDistance(a, b) / kPositionsPieceLength;
        int pieces = kPositionsMaxPieces;
        if (reach <= float(kPositionsMaxPieces))
            pieces = int(std::ceil(reach));
        else if (!m_farStepLogged)
        {
            // Remembered because drawing repeats: without the flag the same message would be
            // logged on every pass.
            m_farStepLogged = true;
            TARVO_LOG_ERROR(1, "%s: \"Slots\" %d and %d are too far apart; their step is drawn in %d pieces",
                            GetName().c_str(), int(i), int(i + 1), kPositionsMaxPieces);
        }
        vec2 from = EvaluatePath(path, 0.0f);
        for (int k = 1; k < pieces; ++k)
        {
            const vec2 to = EvaluatePath(path, float(k) / float(pieces));
            renderer->AddDebugLine(screen(from), screen(to), green);
            from = to;
        }
        // The last piece runs to the slot itself, so the curve closes exactly. It is also the only
        // line when both slots share a place and the loop does not run.
        renderer->AddDebugLine(screen(from), screen(b), green);
    }
}

void CPositionsMinigameElement::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kPositionsDragGesture);
}

// Returns the minigame only when it is active and not checking. Refusing drags during a check
// keeps the slots still while PerformCheck waits for its effect between elements.
std::shared_ptr<CPositionsMinigame> CPositionsMinigameElement::DragOwner() const
{
    std::shared_ptr<CPositionsMinigame> minigame = GetMinigame();
    if (!minigame || !minigame->IsActive() || minigame->IsChecking())
        return nullptr;
    return minigame;
}

vec2 CPositionsMinigameElement::PointerInParent(const SDragGestureEventInfo& info) const
{
    // Into the frame the element's position is given in, through the
    // parent's scale and turn.
    vec2 pointer;
    ParentToLocal(pointer, info.position, false);
    return pointer;
}

bool CPositionsMinigameElement::NextIsNearer(const vec2& previousPoint, const vec2& nextPoint,
                                             const vec2& pointer) const
{
    // Measured from the element; when that does not tell them apart clearly,
    // from the pointer.
    const vec2 e = GetPosition();
    float dp = PositionsDistance(previousPoint, e);
    float dq = PositionsDistance(nextPoint, e);
    // The difference is signed: the element's own position decides only when the next point is
    // nearer by at least 5. Distances of 40 and 30 choose the next one at once, while 32 and 30,
    // or 10 and 50, leave it to the pointer. A tie there goes to the previous one.
    if (dp - dq < kPositionsTieDistance)
    {
        dp = PositionsDistance(previousPoint, pointer);
        dq = PositionsDistance(nextPoint, pointer);
    }
    return dq < dp;
}

void CPositionsMinigameElement::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    const std::shared_ptr<CPositionsMinigame> minigame = DragOwner();
    if (!minigame)
        return;
    // The default picture replaces the result of the last check, so the element does not look
    // judged while it is being moved.
    ShowTexture(kDefaultState);
    minigame->PlayStartMoveSound();
}

void CPositionsMinigameElement::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !DragOwner())
        return;
    const vec2 pointer = PointerInParent(*info);
    // The event itself is changed: after this its position is in the parent's frame, for whoever
    // reads it next.
    info->position = pointer;
    // At an end of the chain one neighbour does not exist. Its share is then -1 and its point the
    // origin, which the tests below have to sort out.
    const int c = m_currentSlot;
    const int p = c - 1;
    const int q = c + 1;
    const float tp = GetPathProgress(c, p, pointer);
    const float tq = GetPathProgress(c, q, pointer);
    const vec2 qp = GetPathPosition(c, p, tp);
    const vec2 qq = GetPathPosition(c, q, tq);
    // The share is tested as well because the point of a missing next slot is the origin, which
    // may well be the nearer of the two.
    const bool towardsNext = NextIsNearer(qp, qq, pointer) && tq >= 0.0f;
    const auto follow = [&](int neighbour, float t, vec2 point)
    {
        if (!m_animate)
        {
            // Without animation the share is rounded to 0 or 1, so the element jumps: 0.4 keeps it
            // on its slot, 0.5 takes it to the neighbour.
            t = std::floor(t + 0.5f);
            point = GetPathPosition(c, neighbour, t);
        }
        SetPosition(point);
        // Switching past the middle keeps the element from flickering between two slots. At a
        // share of 0.55 it belongs to the neighbour, from where the way back measures only 0.45
        // and has to grow to 0.55 before it switches again.
        if (t >= kPositionsSwitchShare)
            m_currentSlot = neighbour;
    };
    // When the next slot is not chosen and the pointer lies outside the previous step too, the
    // element snaps back to its current slot.
    if (towardsNext)
        follow(q, tq, qq);
    else if (tp < 0.0f)
        MoveToSlot(c, true);
    else
        follow(p, tp, qp);
}

void CPositionsMinigameElement::DragEnd(SDragGestureEventInfo* info)
{
    if (!info || !DragOwner())
        return;
    const vec2 pointer = PointerInParent(*info);
    info->position = pointer;
    const int c = m_currentSlot;
    const int p = c - 1;
    const int q = c + 1;
    const float tp = GetPathProgress(c, p, pointer);
    const float tp2 = GetPathProgress(p, c, pointer);
    const float tq = GetPathProgress(c, q, pointer);
    const float tq2 = GetPathProgress(q, c, pointer);
    // The pointer is at the current slot or off both steps, so there is no direction to settle in
    // and the element stays where it is.
    if (tq <= 0.0f && tp <= 0.0f)
        return;
    const bool towardsNext = NextIsNearer(GetPathPosition(c, p, tp), GetPathPosition(c, q, tq), pointer) && tq >= 0.0f;
    const auto settle = [&](int neighbour, float forward, float backward)
    {
        // The chosen side may lie beyond the end of the chain; the element then returns to its
        // current slot.
        if (!IsSlot(neighbour))
        {
            MoveToSlot(c, false);
            return;
        }
        // The two shares normally add up to 1, so this asks whether the pointer is past the
        // middle: 0.7 forward and 0.3 backward sends the element on to the neighbour.
        if (backward < forward)
        {
            MoveToSlot(neighbour, false);
            return;
        }
        // Nearer to c: the element travels back to it from where it stands.
        m_currentSlot = neighbour;
        // Update moves from the current slot to the target, so the neighbour is made current for
        // the way back. With 0.3 forward, the element stands at about 0.7 of the step from the
        // neighbour and has only the rest to travel. Reaching the slot makes it current again.
        MoveToSlot(c, false);
    };
    if (towardsNext)
        settle(q, tq, tq2);
    else
        settle(p, tp, tp2);
}

void CPositionsMinigameElement::DragCancel(SDragGestureEventInfo* info)
{
    // A cancelled drag has to settle like a finished one, or the element would be left standing
    // between two slots.
    DragEnd(info);
}

// ---- CPositionsMinigame

bool CPositionsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPositionsMinigame;
    type->AddField(CreateClassField("", "Randomize Starting Positions", &C::m_randomizeStart));
    type->AddField(CreateClassField("", "Randomize Solution", &C::m_randomizeSolution));
    SetFieldDescription(type->AddField(CreateClassField("", "Near Distance", &C::m_nearDistance)),
                        "Number of slots where position is considered 'near correct slot'.");
    SetFieldDescription(type->AddField(CreateClassField("", "Display Errors", &C::m_displayErrors)),
                        "Configuration errors will be shown in editor");
    for (const auto& [name, member] : {std::pair{"Start Move Sound", &C::m_startMoveSound},
                                       std::pair{"End Move Sound", &C::m_endMoveSound}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)");
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "OnCheck FX", &C::m_checkEffect)),
                                       kFieldFileName),
                       "Effect (*.tarvoeffect)");
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Element textures", &C::m_elementTextures)),
                        kFieldFileName),
        "Textures used by element to display diffrent states. Default,Correct, Near, Wrong");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Elements", &C::m_elements)),
                        "List of elements connected with this Minigame");
    // The check effect's stop trigger is connected to this function by its name in
    // InitializeElements, so the two strings must stay the same.
    type->AddFunction(CreateFunctionDef("PerformCheck", &C::PerformCheck, 0));
    return true;
}

CPositionsMinigame::CPositionsMinigame() = default;
CPositionsMinigame::~CPositionsMinigame() = default;

std::string CPositionsMinigame::GetElementTexture(int state) const
{
    // A state without an entry gives an empty name, so a list shorter than the set of states does
    // not read past its end.
    if (state < 0 || size_t(state) >= m_elementTextures.size())
        return std::string();
    return m_elementTextures[size_t(state)];
}

void CPositionsMinigame::PlayStartMoveSound()
{
    if (!m_startMoveSound.empty())
        PlaySound(m_startMoveSound);
}

void CPositionsMinigame::PlayEndMoveSound()
{
    if (!m_endMoveSound.empty())
        PlaySound(m_endMoveSound);
}

void CPositionsMinigame::PlayCheckFX(const vec2& position)
{
    const std::shared_ptr<CParticleEffect2D> effect = m_checkEffect.lock();
    if (!effect)
        return;
    // Positioned before the restart, so that the effect plays at the element being judged. Its
    // stop then calls PerformCheck for the next one.
    effect->SetPosition(position);
    effect->Restart();
}

void CPositionsMinigame::StartCheck()
{
    if (!IsActive())
        return;
    // The verdict and index must be reset before PerformCheck, which continues from them on each
    // call. The checking flag blocks drags until the walk is over.
    m_allCorrect = true;
    m_checking = true;
    m_checkIndex = 0;
    PerformCheck();
}

void CPositionsMinigame::PerformCheck()
{
    // With a check effect the next element waits for the effect's stop;
    // without one the elements are judged here one after another, in a loop
    // that takes no deeper stack for a longer list.
    for (;;)
    {
        // Entries that do not resolve are passed over.
        std::shared_ptr<CPositionsMinigameElement> element;
        while (!element && m_checkIndex < m_elements.size())
            element = m_elements[m_checkIndex++].lock();
        if (!element)
        {
            // Reached once the list is used up. If no entry resolves, the verdict is still true
            // from StartCheck and the game finishes.
            if (m_allCorrect)
                FinishGame();
            m_checking = false;
            return;
        }
        // The walk goes on after a wrong element, because each one has to show its own result and
        // fire its actions.
        if (!element->CheckState(true))
            m_allCorrect = false;
        // The index keeps the place between calls. Three elements with an effect take four calls:
        // three that judge one each, and a last one, after the third stop, that ends the check.
        if (m_checkEffect.lock())
        {
            PlayCheckFX(element->GetPosition());
            return;
        }
    }
}

// Runs once, from the first draw pass or from StartGame, whichever comes first. Entries that do
// not resolve at that time are not linked later.
void CPositionsMinigame::InitializeElements()
{
    if (m_initialized)
        return;
    const std::shared_ptr<CPositionsMinigame> self = GetSelf();
    for (reference_ptr<CPositionsMinigameElement>& entry : m_elements)
    {
        const std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
        if (!element)
            continue;
        // The link comes first because ShowTexture asks the minigame for the texture name and does
        // nothing without it.
        element->SetMinigame(self);
        element->MoveToSlot(element->GetCurrentSlot(), true);
        element->ShowTexture(element->GetCurrentTexture());
    }
    if (const std::shared_ptr<CParticleEffect2D> effect = m_checkEffect.lock())
    {
        // Any earlier connection is removed first: with two of them, each stop of the effect would
        // run PerformCheck twice.
        effect->DisconnectTriggerFrom("OnStop", self, "PerformCheck");
        effect->ConnectTriggerTo("OnStop", self, "PerformCheck");
    }
    m_initialized = true;
}

void CPositionsMinigame::ApplySolution()
{
    for (reference_ptr<CPositionsMinigameElement>& entry : m_elements)
    {
        // An entry that does not resolve ends the walk.
        const std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
        if (!element)
            break;
        // Elements already on their final slot are left alone, which spares them the end-of-move
        // sound; their texture is still refreshed.
        if (element->GetCurrentSlot() != element->GetFinalPosition())
            element->MoveToSlot(element->GetFinalPosition(), true);
        element->UpdateStateTexture();
    }
}

void CPositionsMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    // Edited state pictures: every element shows the default one.
    if (!IsFieldNamed(field, "Element textures") || m_elementTextures.empty())
        return;
    for (reference_ptr<CPositionsMinigameElement>& entry : m_elements)
        if (const std::shared_ptr<CPositionsMinigameElement> element = entry.lock())
            element->SetTextureName(m_elementTextures.front());
}

void CPositionsMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    // Called here so that elements stand on their slots with the right texture even before the
    // game is started. After the first time it returns at once.
    InitializeElements();
    // The elements draw their chains in their own turn of the pass: numbered
    // a second time here, after the whole board, they would be drawn over
    // the board's later pieces.
    ValidateConfiguration();
}

void CPositionsMinigame::ValidateConfiguration()
{
    if (!PositionsInEditor(*this))
        return;
    const std::shared_ptr<IGfxRenderer> renderer = PositionsRenderer();
    if (!renderer)
        return;
    const color yellow(1.0f, 1.0f, 0.0f, 1.0f);
    std::vector<std::shared_ptr<CPositionsMinigameElement>> found;
    // Held in a std::function so that the lambda can call itself for the children and find
    // elements at any depth.
    const std::function<void(const std::shared_ptr<CHierarchyObject>&)> gather =
        [&](const std::shared_ptr<CHierarchyObject>& node)
    {
        if (const auto element = std::dynamic_pointer_cast<CPositionsMinigameElement>(node))
            found.push_back(element);
        for (const std::shared_ptr<CHierarchyObject>& child : node->GetChildren())
            gather(child);
    };
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        gather(child);
    if (found.empty())
        renderer->AddDebugTextDefault("No elements have been found in minigame hierarchy", yellow);
    for (size_t i = 0; i < found.size(); ++i)
    {
        bool listed = false;
        for (reference_ptr<CPositionsMinigameElement>& entry : m_elements)
        {
            const std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
            // Reported only in the first round of the outer loop, or each empty entry would be
            // announced again for every element found.
            if (!element && i == 0)
                renderer->AddDebugTextDefault("Minigame contains empty place for elements", yellow);
            listed = listed || element == found[i];
        }
        if (!listed)
            renderer->AddDebugTextDefault(found[i]->GetName() + " not connected to minigame", yellow);
    }
    for (const std::shared_ptr<CPositionsMinigameElement>& element : found)
    {
        vec2 previous(-100.0f, -100.0f);
        for (unsigned slot = 0; slot < element->GetSlotCount(); ++slot)
        {
            const vec2 at = element->GetSlotPosition(slot);
            // Only neighbouring slots are compared, as it is a step between equal places that has
            // no length to measure progress along. One message per element is enough, so the loop
            // stops there.
            if (at == previous)
            {
                renderer->AddDebugTextDefault(element->GetName() + ": slots have identical position", yellow);
                break;
            }
            previous = at;
        }
    }
    if (std::find(m_elementTextures.begin(), m_elementTextures.end(), std::string()) != m_elementTextures.end())
        renderer->AddDebugTextDefault("One of state textures has not been defined", yellow);
}

void CPositionsMinigame::StartGame()
{
    // The random start and solution are drawn at the board's first start
    // only: a board put aside and taken up again is the one the player left.
    for (reference_ptr<CPositionsMinigameElement>& entry : m_elements)
    {
        const std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
        if (!element || !IsFirstTimeStarted())
            continue;
        // The start is drawn before the solution, which RandomizeFinalPosition picks to differ
        // from the current slot.
        if (m_randomizeStart)
            element->RandomizeStartingPosition();
        if (m_randomizeSolution)
            element->RandomizeFinalPosition();
    }
    // Comes after the random draws, so a first initialization places the elements on the slots
    // just drawn.
    InitializeElements();
}

void CPositionsMinigame::FinishGame()
{
    if (!IsActive())
        return;
    // Puts every element on its final slot while the game is still active. This is what solves the
    // board for AutoSolve; after a passed check the elements are already there and only their
    // textures are refreshed.
    ApplySolution();
    CBaseMinigame::FinishGame();
}

void CPositionsMinigame::AutoSolve()
{
    if (IsActive())
        FinishGame();
}

void CPositionsMinigame::ResetGame()
{
    if (IsActive())
        CBaseMinigame::ResetGame();
}

// ---- CPositionMGCheckStateAction

bool CPositionMGCheckStateAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Minigame", &CPositionMGCheckStateAction::m_minigame));
    return true;
}

CPositionMGCheckStateAction::CPositionMGCheckStateAction() = default;
CPositionMGCheckStateAction::~CPositionMGCheckStateAction() = default;

bool CPositionMGCheckStateAction::DoFireAction()
{
    // Done whether or not a board is found: the list it stands in goes on.
    if (const std::shared_ptr<CPositionsMinigame> minigame = m_minigame.lock())
        minigame->StartCheck();
    return true;
}

void RegisterPositionsClasses()
{
    CPositionMGCheckStateAction::GetStaticTypeInfo();
    CPositionsMinigameElement::GetStaticTypeInfo();
    CPositionsMinigame::GetStaticTypeInfo();
}

// Gives a shared pointer to this object, which the elements' link and the effect's trigger
// connection both take.
std::shared_ptr<CPositionsMinigame> CPositionsMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CPositionsMinigame>(GetSharedSelf());
}
} // namespace Tarvo
