/*
 * Moves two handles along a graph of path points, one segment at a time, chasing the position each
 * is dragged to. InitializeGame gathers the points, turns their connections into segments and
 * seats the handles; after that Update runs StepHandle for each handle, which moves it, switches
 * segment when an end is overshot and then applies the hold on special ends. The segment list owns
 * the segments while the handles' current segments are weak pointers into it, so rebuilding the
 * list drops them until the handles are seated again. Geometry is worked out in scene coordinates,
 * whereas widget positions are global ones and are converted on the way in and out. Speed and idle
 * time are kept per handle and link one frame to the next.
 */
#include "minigames/gears_labyrinth/GearsLabyrinth.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/gears_labyrinth/GearsLabyrinthObjects.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"
#include "scene2d/BaseScene2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGearsLabyrinthMinigame, 0)

namespace
{
float LabDot(const vec2& a, const vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

float LabLength(const vec2& v)
{
    return std::sqrt(LabDot(v, v));
}

// Refills the list with weak pointers, so collecting does not keep the objects alive and users
// must lock each entry. A null hierarchy or a null search result leaves the list empty rather than
// keeping the old entries.
template <class T> void LabCollect(IHierarchy* hierarchy, std::vector<std::weak_ptr<T>>& out)
{
    out.clear();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(T::GetStaticTypeInfo()) : nullptr;
    if (!found)
        return;
    for (int i = 0; i < found->GetCount(); ++i)
        if (const auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            out.push_back(object);
}

// Used for the log lines: a missing point reads as unblocked here and as an empty name in
// LabPointName.
int LabBlockedFlag(const std::shared_ptr<CGLPathpoint>& point)
{
    return point && point->IsBlocked() ? 1 : 0;
}

const char* LabPointName(const std::shared_ptr<CGLPathpoint>& point)
{
    return point ? point->GetName().c_str() : "";
}
} // namespace

bool CGearsLabyrinthMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGearsLabyrinthMinigame;
    type->AddField(CreateClassField("", "Handle 1", &C::m_handle1));
    type->AddField(CreateClassField("", "Handle 2", &C::m_handle2));
    type->AddField(CreateClassField("", "Start Pathpoint 1", &C::m_start1));
    type->AddField(CreateClassField("", "Start Pathpoint 2", &C::m_start2));
    // The current and previous points and the initialized flag are fields, but speed, idle time
    // and current segment are not. A restored handle therefore gets its segment anew from its
    // current point, which may be another segment touching that point than the one it was on.
    ApplyFieldFlags(type->AddField(CreateClassField("", "current pathpoint 1", &C::m_current1)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "previous pathpoint 1", &C::m_previous1)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "current pathpoint 2", &C::m_current2)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "previous pathpoint 2", &C::m_previous2)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "is initialized mg", &C::m_initialized)), kFieldReadOnly);
    return true;
}

CGearsLabyrinthMinigame::CGearsLabyrinthMinigame() = default;
CGearsLabyrinthMinigame::~CGearsLabyrinthMinigame() = default;

// Index 0 is the first handle and any other value selects the second, but the per-handle arrays
// are indexed directly, so callers must pass 0 or 1.
std::shared_ptr<CGearsLabyrinthHandle> CGearsLabyrinthMinigame::Handle(int index)
{
    return HandleRef(index).lock();
}

std::shared_ptr<CGLPathpoint> CGearsLabyrinthMinigame::GetCurrentPathpoint(int index)
{
    return CurrentRef(index).lock();
}

std::shared_ptr<CGLPathpoint> CGearsLabyrinthMinigame::GetPreviousPathpoint(int index)
{
    return PreviousRef(index).lock();
}

void CGearsLabyrinthMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
}

// ---- Set-up

void CGearsLabyrinthMinigame::CollectPathpoints()
{
    LabCollect(GetHierarchy().get(), m_pathpoints);
}

// Segments have no direction of their own: if A lists B and B lists A, the pair is stored once, as
// {A, B} when A was collected first. That order matters later, because a handle's speed is signed
// from First to Second.
void CGearsLabyrinthMinigame::BuildSegments()
{
    m_segments.clear();
    for (const std::weak_ptr<CGLPathpoint>& entry : m_pathpoints)
    {
        const std::shared_ptr<CGLPathpoint> p = entry.lock();
        if (!p)
            continue;
        for (int k = 0; k < p->GetConnectedPathpointsCount(); ++k)
        {
            const std::shared_ptr<CGLPathpoint> q = p->GetConnectedPathpoint(k);
            // The null test must come first: FindSegment compares locked pointers, so a null
            // argument would match a segment whose end has expired.
            if (q && !FindSegment(p, q))
                m_segments.push_back(std::make_shared<SSegment>(SSegment{p, q}));
        }
    }
}

std::shared_ptr<SSegment> CGearsLabyrinthMinigame::FindSegment(const std::shared_ptr<CGLPathpoint>& a,
                                                               const std::shared_ptr<CGLPathpoint>& b) const
{
    for (const std::shared_ptr<SSegment>& segment : m_segments)
    {
        const std::shared_ptr<CGLPathpoint> first = segment->First.lock();
        const std::shared_ptr<CGLPathpoint> second = segment->Second.lock();
        if ((first == a && second == b) || (first == b && second == a))
            return segment;
    }
    return nullptr;
}

std::shared_ptr<SSegment>
CGearsLabyrinthMinigame::FindSegmentWithPathpoint(const std::shared_ptr<CGLPathpoint>& point) const
{
    if (!point)
        return nullptr;
    // Takes the first match in building order, so at a junction the handle starts on whichever
    // touching segment was built earliest. The first overshoot of an end lets it change to a
    // better one.
    for (const std::shared_ptr<SSegment>& segment : m_segments)
        if (segment->First.lock() == point || segment->Second.lock() == point)
            return segment;
    return nullptr;
}

// A null or unconnected point leaves the handle without a segment, and StepHandle then skips it.
void CGearsLabyrinthMinigame::PutOnPoint(int index, const std::shared_ptr<CGLPathpoint>& point)
{
    m_currentSegment[size_t(index)] = FindSegmentWithPathpoint(point);
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(index);
    if (!handle || !point)
        return;
    const vec2 at = point->GetGlobalPosition();
    handle->SetGlobalPosition(at);
    // The target moves along with the handle; otherwise the old target would pull it away as soon
    // as it is stepped.
    handle->SetTargetPosition(at.x, at.y);
}

void CGearsLabyrinthMinigame::InitializeGame()
{
    CollectPathpoints();
    BuildSegments();
    // Read once before the loop, because the first pass sets m_initialized. Testing the member
    // inside the loop would send the second handle down the resume branch before its current point
    // had been set from its start point.
    const bool resume = m_initialized;
    for (int i = 0; i < 2; ++i)
    {
        if (resume)
        {
            PutOnPoint(i, GetCurrentPathpoint(i));
            continue;
        }
        PutOnPoint(i, StartRef(i).lock());
        m_initialized = true;
        CurrentRef(i) = StartRef(i);
        PreviousRef(i) = CurrentRef(i);
    }
    LabCollect(GetHierarchy().get(), m_gears);
}

// ---- Coordinates

vec2 CGearsLabyrinthMinigame::ScreenToScene(const vec2& p)
{
    // The scene is cached weakly and looked up again once it has expired. With no scene the result
    // is the zero vector, not the unconverted input.
    std::shared_ptr<CBaseScene2D> scene = m_parentScene.lock();
    if (!scene)
        m_parentScene = scene = GetParentScene();
    return scene ? scene->ScreenToScene(p) : vec2();
}

vec2 CGearsLabyrinthMinigame::SceneToScreen(const vec2& p)
{
    std::shared_ptr<CBaseScene2D> scene = m_parentScene.lock();
    if (!scene)
        m_parentScene = scene = GetParentScene();
    return scene ? scene->SceneToScreen(p) : vec2();
}

vec2 CGearsLabyrinthMinigame::ScenePosition(const std::weak_ptr<CGLPathpoint>& point)
{
    const std::shared_ptr<CGLPathpoint> locked = point.lock();
    return locked ? ScreenToScene(locked->GetGlobalPosition()) : vec2();
}

// ---- Geometry

float CGearsLabyrinthMinigame::GetSegmentParameter(const vec2& p, const SSegment& segment)
{
    const vec2 a = ScenePosition(segment.First);
    const vec2 ab = ScenePosition(segment.Second) - a;
    const float lengthSquared = LabDot(ab, ab);
    return lengthSquared > 0.0f ? LabDot(ab, p - a) / lengthSquared : 0.0f;
}

vec2 CGearsLabyrinthMinigame::ClosestPointOnSegment(const vec2& p, const vec2& a, const vec2& b)
{
    const vec2 ab = b - a;
    const float lengthSquared = LabDot(ab, ab);
    // Guards the division below; both ends coincide, so either one is the answer.
    if (lengthSquared == 0.0f)
        return a;
    const float t = LabDot(p - a, ab) / lengthSquared;
    if (t < 0.0f)
        return a;
    if (t > 1.0f)
        return b;
    return a + t * ab;
}

void CGearsLabyrinthMinigame::PlaceHandleOnSegment(const std::shared_ptr<SSegment>& segment, float t, int index)
{
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(index);
    if (!segment || !handle)
        return;
    const vec2 a = ScenePosition(segment->First);
    const vec2 b = ScenePosition(segment->Second);
    handle->SetGlobalPosition(SceneToScreen(a + t * (b - a)));
}

// ---- Motion

float CGearsLabyrinthMinigame::MoveHandle(const std::shared_ptr<SSegment>& segment, float dt, int index)
{
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(index);
    if (!segment || !handle)
        return 0.0f;
    const vec2 a = ScenePosition(segment->First);
    const vec2 b = ScenePosition(segment->Second);
    if (LabDot(b - a, b - a) == 0.0f)
    {
        // Both ends at one place: the segment is passed at once.
        PlaceHandleOnSegment(segment, 1.0f, index);
        return dt;
    }
    const vec2 position = ScreenToScene(handle->GetGlobalPosition());
    const vec2 target = ScreenToScene(handle->GetTargetPosition());
    const float h = GetSegmentParameter(position, *segment);
    const float g = GetSegmentParameter(target, *segment);
    // The floor of one unit keeps the step, which is divided by this length, from growing huge on
    // a very short segment.
    const float length = std::max(1.0f, LabLength(b - a));
    float& velocity = m_velocity[size_t(index)];

    float acceleration = kAcceleration * dt;
    if (g < h)
        acceleration = -acceleration;
    // The fade factor is 1 during a drag, 0.75 after half a second and 0.5 after one second. It
    // multiplies the stored speed every frame, so it compounds and the handle slows much sooner
    // than a single linear fade would suggest.
    velocity = (velocity + acceleration) * std::max(0.0f, kFadeSeconds - m_idleTime[size_t(index)]) * 0.5f;
    // Near the pointer the handle slows down, ever more the nearer it comes,
    // so that toward an end point the pointer rests on (or lies beyond) it
    // would crawl and never quite reach the point. Toward such an end it does
    // not slow down: it reaches the point and stops there (or goes on along
    // the track that leads on).
    // (A pointer put on the point itself may read a hair short of it.)
    constexpr float kOnTheEnd = 1e-4f;
    // This is the straight distance to the pointer, including its offset sideways from the track,
    // so a pointer held far to the side does not slow the handle.
    float distance = LabLength(target - position);
    if ((g >= 1.0f - kOnTheEnd && g > h) || (g <= kOnTheEnd && g < h))
        distance = std::max(distance, kSlowDistance);
    // The divisor is one more than the slow distance, so f stays below 1: 20/21, about 0.95, from
    // 20 units on. At 10 units f is 10/21, the cap is about 95 units/s and the speed kept is at
    // most about 45.
    const float f = std::clamp(distance, 0.0f, kSlowDistance) / (kSlowDistance + 1.0f);
    const float clamped = std::clamp(velocity, -kMaxSpeed * f, kMaxSpeed * f);
    velocity = f * clamped;
    // The step moves by the clamped speed scaled by f once: the speed kept
    // for the next frame, so the handle's travel and its speed are one
    // quantity (0.186 units in the first 1/64 s frame of a drag from rest
    // with the pointer 20 units or more away).
    const float delta = dt * f * clamped / length;
    const float t = h + delta;
    // Landing exactly on an end still counts as inside; the switch waits for a step that goes past
    // it.
    if (t >= 0.0f && t <= 1.0f)
    {
        PlaceHandleOnSegment(segment, t, index);
        return 0.0f;
    }
    const float overshoot = t > 1.0f ? t - 1.0f : t;
    PlaceHandleOnSegment(segment, std::clamp(t, 0.0f, 1.0f), index);
    // The share of the step that went past the end, as time: from 0.99 with a step of 0.04, 0.03
    // is left over, three quarters of dt. The lower bound keeps the result above zero, since
    // StepHandle tests just that; the leftover time itself is not spent on the next segment.
    return std::max(std::fabs(overshoot / delta) * dt, std::numeric_limits<float>::min());
}

void CGearsLabyrinthMinigame::SwitchToBestSegment(int index)
{
    const std::shared_ptr<SSegment> current = m_currentSegment[size_t(index)].lock();
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(index);
    if (!current || !handle)
        return;
    const vec2 target = ScreenToScene(handle->GetTargetPosition());
    const vec2 at = ScreenToScene(handle->GetGlobalPosition());
    const vec2 a = ScenePosition(current->First);
    const vec2 b = ScenePosition(current->Second);
    // MoveHandle has just put the handle on one end, so the nearer end is the one reached. A tie
    // goes to Second, which agrees with MoveHandle placing the handle there on a segment of zero
    // length.
    const std::shared_ptr<CGLPathpoint> reached =
        (LabDot(at - a, at - a) < LabDot(at - b, at - b) ? current->First : current->Second).lock();
    if (!reached || reached->IsBlocked())
        return;

    std::shared_ptr<SSegment> best = current;
    float bestDistance = std::numeric_limits<float>::max();
    const int count = reached->GetConnectedPathpointsCount();
    // A point with fewer than two connections is a dead end and keeps the current segment.
    // Candidates come from the reached point's own list, so a connection listed just by its other
    // end is not offered here. The current segment competes too if it is listed.
    for (int k = 0; count >= 2 && k < count; ++k)
    {
        const std::shared_ptr<SSegment> candidate = FindSegment(reached, reached->GetConnectedPathpoint(k));
        if (!candidate)
            continue;
        const std::shared_ptr<CGLPathpoint> first = candidate->First.lock();
        const std::shared_ptr<CGLPathpoint> second = candidate->Second.lock();
        if (!first || !second)
            continue;
        const bool open = !first->IsBlocked() && !second->IsBlocked();
        const bool plain = !first->IsSpecial() && !second->IsSpecial();
        // A blocked far end alone does not rule a segment out: if neither end is special the
        // handle may enter it, and it is stopped on arrival by the blocked test above.
        if (!open && !plain)
            continue;
        const vec2 nearest = ClosestPointOnSegment(target, ScenePosition(first), ScenePosition(second));
        const float distance = LabLength(target - nearest);
        // The strict comparison lets the connection listed earlier win when two are equally near,
        // as when the target is closest to the shared point itself.
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }

    const std::shared_ptr<CGLPathpoint> old = GetCurrentPathpoint(index);
    if (reached != old)
    {
        LogInfo(__FILE__, __LINE__, "Tarvo::CGearsLabyrinthMinigame::SwitchToBestSegment", 1,
                "LAB: current %s %d prev %s %d", LabPointName(reached), LabBlockedFlag(reached), LabPointName(old),
                LabBlockedFlag(old));
        // The old current point must be saved before it is overwritten. The gears are called after
        // both references are updated, so they see the finished step if they ask this game for its
        // points.
        PreviousRef(index) = CurrentRef(index);
        CurrentRef(index) = reference_ptr<CGLPathpoint>(reached->GetGUID());
        const std::shared_ptr<CGLPathpoint> previous = GetPreviousPathpoint(index);
        for (const std::weak_ptr<CGearsLabyrinthGear>& entry : m_gears)
            if (const std::shared_ptr<CGearsLabyrinthGear> gear = entry.lock())
                gear->CheckPath(previous, reached);
    }
    // Outside the test for a new point, so it fires on each overshoot of an unblocked end. A
    // handle pushed against a dead end with the pointer beyond it fires this again frame after
    // frame. The best segment was chosen earlier, so changes these actions make to blocked points
    // do not alter this switch.
    reached->FireActionsOfProperty("OnPathpointPassed");
    if (best == current)
    {
        m_velocity[size_t(index)] = 0.0f;
        return;
    }
    const std::shared_ptr<CGLPathpoint> bestFirst = best->First.lock();
    const std::shared_ptr<CGLPathpoint> bestSecond = best->Second.lock();
    const std::shared_ptr<CGLPathpoint> currentFirst = current->First.lock();
    const std::shared_ptr<CGLPathpoint> currentSecond = current->Second.lock();
    LogInfo(__FILE__, __LINE__, "Tarvo::CGearsLabyrinthMinigame::SwitchToBestSegment", 1,
            "LAB: Current segment %s %s %d %d best %s %s %d %d", LabPointName(currentFirst),
            LabPointName(currentSecond), LabBlockedFlag(currentFirst), LabBlockedFlag(currentSecond),
            LabPointName(bestFirst), LabPointName(bestSecond), LabBlockedFlag(bestFirst), LabBlockedFlag(bestSecond));
    // Speed is positive toward Second. Arriving at B along {A, B} at +150 and leaving along {C, B}
    // means heading for First, so the sign must flip to -150; leaving along {B, C} keeps it.
    // Without the flip the handle would be driven back to B.
    if (currentSecond == bestSecond || currentFirst == bestFirst)
        m_velocity[size_t(index)] = -m_velocity[size_t(index)];
    m_currentSegment[size_t(index)] = best;
}

void CGearsLabyrinthMinigame::HoldOnSpecialEnd(int index)
{
    const std::shared_ptr<SSegment> segment = m_currentSegment[size_t(index)].lock();
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(index);
    if (!segment || !handle)
        return;
    const std::shared_ptr<CGLPathpoint> first = segment->First.lock();
    const std::shared_ptr<CGLPathpoint> second = segment->Second.lock();
    if (!first || !second || (!first->IsBlocked() && !second->IsBlocked()))
        return;
    // Second wins when both ends are special. The position is copied every frame without
    // conversion, as both sides are global, and it overrides whatever MoveHandle did in the same
    // frame.
    if (second->IsSpecial())
        handle->SetGlobalPosition(second->GetGlobalPosition());
    else if (first->IsSpecial())
        handle->SetGlobalPosition(first->GetGlobalPosition());
}

void CGearsLabyrinthMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Tested after the base update, so a finish that happens there stops the handles in the same
    // frame.
    if (IsFinished())
        return;
    for (int i = 0; i < 2; ++i)
        StepHandle(i, timeStep);
}

void CGearsLabyrinthMinigame::StepHandle(int index, float timeStep)
{
    const std::shared_ptr<SSegment> segment = m_currentSegment[size_t(index)].lock();
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(index);
    if (!segment || !handle)
        return;
    float& idle = m_idleTime[size_t(index)];
    // The time is added before the drag test, so a dragged handle moves with an idle time of
    // exactly 0. The array starts at kFadeSeconds, which keeps a handle at rest until its first
    // drag.
    idle += timeStep;
    if (handle->IsDragging())
        idle = 0.0f;
    if (idle < kFadeSeconds && MoveHandle(segment, timeStep, index) > 0.0f)
        SwitchToBestSegment(index);
    HoldOnSpecialEnd(index);
}

// Mirrors the conditions under which StepHandle still moves a handle that is not dragged; the two
// must change together, or IsBusy and FastForward would disagree with the real motion.
bool CGearsLabyrinthMinigame::IsRolling(int index)
{
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(index);
    return handle && !handle->IsDragging() && m_currentSegment[size_t(index)].lock() &&
           m_idleTime[size_t(index)] < kFadeSeconds;
}

bool CGearsLabyrinthMinigame::IsBusy(float* time) const
{
    // Looking the handles up resolves their references; nothing else changes.
    auto& self = const_cast<CGearsLabyrinthMinigame&>(*this);
    if (self.IsActive() && !self.IsFinished() && (self.IsRolling(0) || self.IsRolling(1)))
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CGearsLabyrinthMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    // The frames of the game's fixed step, up to the handles' rest (a
    // handle rolls at most kFadeSeconds after it was let go).
    constexpr float kStep = 1.0f / 64.0f;
    // 2 s at 1/64 s is 128 frames, plus two to spare. The count bounds the loop even if a handle
    // keeps rolling.
    const int frames = int(kFadeSeconds / kStep) + 2;
    for (int frame = 0; frame < frames && IsActive() && !IsFinished() && !IsFinishDue(); ++frame)
    {
        if (!IsRolling(0) && !IsRolling(1))
            break;
        // Turning gears are landed before the handles step, so that each step meets the track as
        // the finished turn leaves it.
        for (const std::weak_ptr<CGearsLabyrinthGear>& entry : m_gears)
            if (const std::shared_ptr<CGearsLabyrinthGear> gear = entry.lock(); gear && gear->IsBusy())
                gear->FastForward();
        for (int i = 0; i < 2; ++i)
            if (IsRolling(i))
                StepHandle(i, kStep);
    }
    // The loop can end early, for instance when the game becomes due to finish. Any handle still
    // rolling is then marked as rested, so that IsBusy stops reporting it. A dragged handle is
    // left alone.
    for (int i = 0; i < 2; ++i)
        if (IsRolling(i))
            m_idleTime[size_t(i)] = kFadeSeconds;
}

// Places the pieces directly without going through SwitchToBestSegment, so the current and
// previous points stay as they were and no pass events are fired from there.
void CGearsLabyrinthMinigame::AutoSolve()
{
    for (int i = 0; i < 2; ++i)
        if (const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle(i))
            handle->MoveToSkipPathpoint();
    for (const std::weak_ptr<CGearsLabyrinthGear>& entry : m_gears)
        if (const std::shared_ptr<CGearsLabyrinthGear> gear = entry.lock())
            gear->ApplySkipRotation();
    FinishGame();
}

void RegisterGearsLabyrinthClasses()
{
    CGearsLabyrinthMinigame::GetStaticTypeInfo();
    RegisterGearsLabyrinthPieceClasses();
}
} // namespace Tarvo
