/*
 * A ball rolls along a network of path points toward the pointer while gears, turned in steps of
 * 45 or 90 degrees, block and unblock single points of that network. The network is read from the
 * scene into undirected segments, and each frame takes the lead from the pointer, moves the ball
 * along its current segment and picks the next segment when an end is passed. Gears and ball meet
 * only in the path points: a turning gear blocks its point, and the ball cannot pass a blocked
 * one. The track has to be set up before the ball can move, and reaching an end point finishes the
 * game.
 */
#include "minigames/gear_path/GearPath.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGear, 0)
TARVO_IMPLEMENT_CLASS(CGearsMinigame, 0)

namespace
{
constexpr float kGearPathQuarter = std::numbers::pi_v<float> / 2.0f;
constexpr float kGearPathEighth = std::numbers::pi_v<float> / 4.0f;
// A ball this close to its rest point along its segment stands on it.
constexpr float kGearPathAtRest = 0.01f;

float GearPathDot(const vec2& a, const vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

// Falls back to a default vec2 when there is no current kelm or it has no input, so callers need
// no check of their own.
vec2 GearPathPointer()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetPointerPosition() : vec2();
}

// Positions are global here, as are the ball's and the lead's, so the projections below can mix
// them freely. A point that is gone yields a default vec2.
vec2 GearPathAt(const std::weak_ptr<CPathpoint>& point)
{
    const std::shared_ptr<CPathpoint> locked = point.lock();
    return locked ? locked->GetGlobalPosition() : vec2();
}
} // namespace

// ---- CGear

bool CGear::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGear;
    type->AddField(CreateClassField("", "Solution 1", &C::m_solution1));
    type->AddField(CreateClassField("", "Solution 2", &C::m_solution2));
    type->AddField(CreateClassField("", "Pathpoint to block", &C::m_blockPoint));
    type->AddField(CreateClassField("", "gear_current_setting", &C::m_setting));
    type->AddFunction(CreateFunctionDef("RotateLeft45", &C::RotateLeft45, 0));
    type->AddFunction(CreateFunctionDef("RotateLeft90", &C::RotateLeft90, 0));
    type->AddFunction(CreateFunctionDef("RotateRight90", &C::RotateRight90, 0));
    type->AddFunction(CreateFunctionDef("RotateRight45", &C::RotateRight45, 0));
    AddActionListField(type, "On solved");
    AddActionListField(type, "On not solved");
    return true;
}

CGear::CGear() = default;
CGear::~CGear() = default;

// The setting counts degrees to the left while the widget's rotation grows to the right, hence the
// opposite signs in all four turns.
void CGear::RotateLeft90()
{
    Turn(90, -kGearPathQuarter);
}

void CGear::RotateLeft45()
{
    Turn(45, -kGearPathEighth);
}

void CGear::RotateRight90()
{
    Turn(-90, kGearPathQuarter);
}

void CGear::RotateRight45()
{
    Turn(-45, kGearPathEighth);
}

// Starts a turn and refuses another while one runs. The setting takes its new value at once, but
// the solution is tested only when the turn ends; until then the gear counts as not solved and its
// path point is blocked.
void CGear::Turn(int change, float angle)
{
    if (m_rotating)
        return;
    // Turned in 64 bits and wrapped once, which brings a stored setting at
    // the ends of the int range back within it: the sum overflowed.
    int64_t setting = int64_t(m_setting) + change;
    // Wraps only in the direction of the turn: 315 + 90 = 405 becomes 45, and 0 - 45 becomes 315.
    if (change > 0 && setting >= 360)
        setting -= 360;
    else if (change < 0 && setting < 0)
        setting += 360;
    m_setting = ClampToInt(setting);
    m_turnAngle = angle;
    m_elapsed = 0.0f;
    m_rotating = true;
    // The turn is drawn from this fixed start and not added up frame by frame, so no rounding
    // error gathers over its frames.
    m_startRotation = GetRotation();
    FireActionsOfProperty("On not solved");
    if (const std::shared_ptr<CPathpoint> point = m_blockPoint.lock())
        point->Block();
}

// The setting is compared as a plain number with no wrapping, so 0 and 360 are different
// solutions.
void CGear::CheckSolution()
{
    FireActionsOfProperty(m_setting == m_solution1 || m_setting == m_solution2 ? "On solved" : "On not solved");
}

void CGear::Solve()
{
    // The difference is subtracted because a growing setting means a turn to the left: from
    // setting 90 to solution 0 the rotation grows by 90 degrees. Taking the difference as double
    // keeps two far-apart ints from overflowing.
    SetRotation(GetRotation() - float(double(m_solution1) - m_setting) * std::numbers::pi_v<float> / 180.0f);
    m_setting = m_solution1;
    FireActionsOfProperty("On solved");
}

void CGear::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_rotating)
        return;
    m_elapsed += timeStep;
    if (m_elapsed > kTurnSeconds)
    {
        // Held at the full time so that the SetRotation below lands exactly on the start rotation
        // plus the whole turn angle, however long the last frame was.
        m_elapsed = kTurnSeconds;
        m_rotating = false;
        if (const std::shared_ptr<CPathpoint> point = m_blockPoint.lock())
            point->Unblock();
        CheckSolution();
    }
    SetRotation(m_startRotation + (m_elapsed / kTurnSeconds) * m_turnAngle);
}

void CGear::FastForward()
{
    CPanel::FastForward();
    if (!m_rotating)
        return;
    m_rotating = false;
    m_elapsed = 0.0f;
    CheckSolution();
    SetRotation(m_startRotation + m_turnAngle);
    if (const std::shared_ptr<CPathpoint> point = m_blockPoint.lock())
        point->Unblock();
}

bool CGear::IsBusy() const
{
    return m_rotating || CPanel::IsBusy();
}

void CGear::OnLoad()
{
    CPanel::OnLoad();
}

// ---- CGearsMinigame

bool CGearsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGearsMinigame;
    type->AddField(CreateClassField("", "Ball", &C::m_ball));
    // The ball's segment is kept as its two end points, since the segments themselves are rebuilt
    // on every setup; SetUpTrack looks the segment up again from this pair.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Ball On From", &C::m_ballFrom)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Ball On To", &C::m_ballTo)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Lead Point", &C::m_lead)), kFieldReadOnly);
    return true;
}

CGearsMinigame::CGearsMinigame() = default;
CGearsMinigame::~CGearsMinigame() = default;

std::shared_ptr<CWidget> CGearsMinigame::Ball()
{
    return m_ball.lock();
}

void CGearsMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
}

// Refills the list from the whole hierarchy. When several points are flagged as start or end, the
// last one found wins.
void CGearsMinigame::CollectPathpoints()
{
    m_pathpoints.clear();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(CPathpoint::GetStaticTypeInfo()) : nullptr;
    for (int i = 0; found && i < found->GetCount(); ++i)
    {
        const auto point = std::dynamic_pointer_cast<CPathpoint>(found->GetObject(i));
        if (!point)
            continue;
        m_pathpoints.push_back(point);
        if (point->IsStart())
            m_start = point;
        if (point->IsEnd())
            m_end = point;
    }
}

void CGearsMinigame::BuildEdges()
{
    m_segments.clear();
    for (const std::weak_ptr<CPathpoint>& entry : m_pathpoints)
    {
        const std::shared_ptr<CPathpoint> p = entry.lock();
        for (int k = 0; p && k < p->GetConnectedPathpointsCount(); ++k)
        {
            const std::shared_ptr<CPathpoint> q = p->GetConnectedPathpoint(k);
            // Two points that list each other would give the connection twice; FindEdge matches
            // either order, so only the first finding is stored. That finding also decides which
            // end is First, and with it which way a positive speed runs.
            if (q && !FindEdge(p, q))
                m_segments.push_back(std::make_shared<SGearPathSegment>(SGearPathSegment{p, q}));
        }
    }
}

std::shared_ptr<SGearPathSegment> CGearsMinigame::FindEdge(const std::shared_ptr<CPathpoint>& p,
                                                           const std::shared_ptr<CPathpoint>& q) const
{
    for (const std::shared_ptr<SGearPathSegment>& segment : m_segments)
    {
        const std::shared_ptr<CPathpoint> first = segment->First.lock();
        const std::shared_ptr<CPathpoint> second = segment->Second.lock();
        if ((first == p && second == q) || (first == q && second == p))
            return segment;
    }
    return nullptr;
}

// Where several segments meet at the point, the one built first is taken.
std::shared_ptr<SGearPathSegment> CGearsMinigame::FindEdgeAt(const std::shared_ptr<CPathpoint>& p) const
{
    if (!p)
        return nullptr;
    for (const std::shared_ptr<SGearPathSegment>& segment : m_segments)
        if (segment->First.lock() == p || segment->Second.lock() == p)
            return segment;
    return nullptr;
}

// Gives the position along the segment as a fraction, 0 at First and 1 at Second, deliberately not
// clamped. For a segment from (0,0) to (100,0) the point (150,30) gives 1.5, which tells the
// callers that it lies past the second end.
float CGearsMinigame::ProjectOnEdge(const vec2& p, const SGearPathSegment& segment)
{
    const vec2 a = GearPathAt(segment.First);
    const vec2 ab = GearPathAt(segment.Second) - a;
    const float lengthSquared = GearPathDot(ab, ab);
    // A segment of no length counts as passed: anything stands on its second end.
    return lengthSquared > 0.0f ? GearPathDot(p - a, ab) / lengthSquared : 1.0f;
}

void CGearsMinigame::PlaceBallOnEdge(const std::shared_ptr<SGearPathSegment>& segment, float t)
{
    const std::shared_ptr<CWidget> ball = Ball();
    if (!segment || !ball)
        return;
    const vec2 a = GearPathAt(segment->First);
    ball->SetGlobalPosition(a + t * (GearPathAt(segment->Second) - a));
}

void CGearsMinigame::PlaceBallAtStart()
{
    const std::shared_ptr<CWidget> ball = Ball();
    const std::shared_ptr<CPathpoint> start = m_start.lock();
    if (ball && start)
        ball->SetGlobalPosition(start->GetGlobalPosition());
}

// Moves the ball for one frame and returns the part of dt left over after it ran past an end, or 0
// while it stays on the segment. Speed is signed: positive runs toward Second, negative toward
// First.
float CGearsMinigame::MoveBall(const std::shared_ptr<SGearPathSegment>& segment, float dt)
{
    const std::shared_ptr<CWidget> ball = Ball();
    if (!segment || !ball)
        return 0.0f;
    const vec2 a = GearPathAt(segment->First);
    const vec2 b = GearPathAt(segment->Second);
    const float length = std::sqrt(GearPathDot(b - a, b - a));
    if (length == 0.0f)
    {
        // Both ends at one place: the segment is passed at once.
        PlaceBallOnEdge(segment, 1.0f);
        return dt;
    }
    const vec2 at = ball->GetGlobalPosition();
    const float tb = ProjectOnEdge(at, *segment);
    const float tp = ProjectOnEdge(m_lead, *segment);
    // The lead's projection inside the segment is where the ball rests.
    const bool restsInside = tp > 0.0f && tp < 1.0f;
    if (restsInside && std::fabs(tp - tb) * length < kGearPathAtRest)
    {
        m_speed = 0.0f;
        return 0.0f;
    }
    float acceleration = kAcceleration * dt;
    if (tp < tb)
        acceleration = -acceleration;
    const vec2 gap = m_lead - at;
    const float d = std::clamp(std::sqrt(GearPathDot(gap, gap)), 0.0f, kSlowDistance);
    // The speed limit falls in a straight line with the distance to the lead once that is below
    // kSlowDistance, so at half that distance the ball may do half of kMaxSpeed. The distance is
    // the direct one, so a lead far to the side of the segment does not slow the ball; the
    // crossing test below stops it then.
    const float limit = kMaxSpeed * d / kSlowDistance;
    m_speed = std::clamp(m_speed + acceleration, -limit, limit);
    const float step = m_speed * dt / length;
    const float t = tb + step;
    if (restsInside && ((tb < tp && t >= tp) || (tb > tp && t <= tp)))
    {
        // It reaches its rest point in this frame and stops there.
        PlaceBallOnEdge(segment, tp);
        m_speed = 0.0f;
        return 0.0f;
    }
    if (t >= 0.0f && t <= 1.0f)
    {
        PlaceBallOnEdge(segment, t);
        return 0.0f;
    }
    // With the ball at 0.9 and a step of 0.2, t is 1.1 and the overshoot 0.1, so half of dt is
    // returned. Below 0 the overshoot is t itself, and the fabs takes care of the signs.
    const float overshoot = t > 1.0f ? t - 1.0f : t;
    PlaceBallOnEdge(segment, std::clamp(t, 0.0f, 1.0f));
    return dt * std::fabs(overshoot / step);
}

// Picks the segment to go on with at the end just reached and fires that point's passed actions. A
// blocked point changes nothing, neither segment nor speed, which is how StepBall recognises it.
void CGearsMinigame::ChooseNextEdge(float t)
{
    const std::shared_ptr<SGearPathSegment> current = m_currentSegment.lock();
    if (!current)
        return;
    const std::shared_ptr<CPathpoint> reached = (t < 0.01f ? current->First : current->Second).lock();
    if (!reached || reached->IsBlocked())
        return;
    const vec2 at = reached->GetGlobalPosition();
    const vec2 toPointer = m_lead - at;
    std::shared_ptr<SGearPathSegment> chosen = current;
    float best = std::numeric_limits<float>::lowest();
    const int count = reached->GetConnectedPathpointsCount();
    // A point with a single connection is a dead end: the loop is skipped and the ball keeps its
    // current segment.
    for (int i = 0; count > 1 && i < count; ++i)
    {
        const std::shared_ptr<SGearPathSegment> candidate = FindEdge(reached, reached->GetConnectedPathpoint(i));
        if (!candidate)
            continue;
        const std::weak_ptr<CPathpoint>& other =
            candidate->First.lock() == reached ? candidate->Second : candidate->First;
        // The direction to the neighbour is not normalised, so longer connections weigh more. With
        // the lead 10 to the right, a neighbour at (50,0) scores 500 and one at (100,100) scores
        // 1000 and wins. The current segment competes too, so the ball may turn back; on a tie the
        // earlier connection stays.
        const float score = GearPathDot(toPointer, GearPathAt(other) - at);
        if (score > best)
        {
            best = score;
            chosen = candidate;
        }
    }
    const std::shared_ptr<CPathpoint> next = (chosen->Second.lock() == reached ? chosen->First : chosen->Second).lock();
    // Forward or backward is judged by the point the ball heads for next, not by the one it came
    // from.
    const float progress = next ? next->GetProgress() - reached->GetProgress() : 0.0f;
    reached->FireActionsOfProperty(progress >= 0.0f ? "OnPathpointPassedForward" : "OnPathpointPassedBackward");
    reached->FireActionsOfProperty("OnPathpointPassed");
    if (chosen == current)
        m_speed = 0.0f;
    // Segments joined at the same kind of end run against each other. Rolling from A to B on A-B
    // with speed 50, the ball must enter C-B at -50 to move toward C; on B-C the sign would stay.
    if (chosen->Second.lock() == current->Second.lock() || chosen->First.lock() == current->First.lock())
        m_speed = -m_speed;
    SetCurrentSegment(chosen);
}

// The segment and the two saved point references are changed together here, so that they keep
// naming the same place; a segment lacking an end clears both.
void CGearsMinigame::SetCurrentSegment(const std::shared_ptr<SGearPathSegment>& segment)
{
    m_currentSegment = segment;
    const std::shared_ptr<CPathpoint> from = segment ? segment->First.lock() : nullptr;
    const std::shared_ptr<CPathpoint> to = segment ? segment->Second.lock() : nullptr;
    if (from && to)
    {
        m_ballFrom.SetGuid(from->GetGUID());
        m_ballTo.SetGuid(to->GetGUID());
    }
    else
    {
        m_ballFrom.Reset();
        m_ballTo.Reset();
    }
}

// A fresh setup puts the ball on the start point. Otherwise the segment named by the saved pair is
// taken up again with ball and lead left where they are, and the start is used only if that pair
// names no segment.
void CGearsMinigame::SetUpTrack(bool fresh)
{
    CollectPathpoints();
    BuildEdges();
    const std::shared_ptr<CPathpoint> from = m_ballFrom.lock();
    const std::shared_ptr<CPathpoint> to = m_ballTo.lock();
    const std::shared_ptr<SGearPathSegment> kept = !fresh && from && to ? FindEdge(from, to) : nullptr;
    if (kept)
        m_currentSegment = kept;
    else
    {
        SetCurrentSegment(FindEdgeAt(m_start.lock()));
        PlaceBallAtStart();
        // With the lead on the ball itself, nothing pulls the ball away until the pointer moves.
        if (const std::shared_ptr<CWidget> ball = Ball())
            m_lead = ball->GetGlobalPosition();
    }
    m_speed = 0.0f;
    m_leadHeld = true;
    m_heldPointer = GearPathPointer();
    m_started = true;
}

void CGearsMinigame::StartGame()
{
    SetUpTrack(true);
}

// The lead follows the pointer only while time runs and the game goes on. After a pause it stays
// put until the pointer leaves the place where it was last held, so the ball does not set off
// toward a resting pointer.
void CGearsMinigame::UpdateLead(float timeStep)
{
    const vec2 pointer = GearPathPointer();
    if (timeStep <= 0.0f || !IsGameGoingOn())
    {
        m_leadHeld = true;
        m_heldPointer = pointer;
        return;
    }
    if (m_leadHeld)
    {
        if (pointer == m_heldPointer)
            return;
        m_leadHeld = false;
    }
    m_lead = pointer;
}

void CGearsMinigame::SettleBall()
{
    // The move played out in frames of its own, the lead standing still,
    // until the ball rests, finishes or waits at a blocked point (bounded).
    for (int step = 0; step < kSettleSteps && m_speed != 0.0f && !IsFinished() && !IsFinishDue(); ++step)
        if (!StepBall(kSettleStep))
            break;
    // A ball waiting at a blocked point still has its speed; clearing it keeps IsBusy from
    // reporting a move that has ended.
    m_speed = 0.0f;
}

// Returns false when further steps would be useless: no segment or ball, the game finished, or the
// ball held at a blocked point.
bool CGearsMinigame::StepBall(float dt)
{
    const std::shared_ptr<SGearPathSegment> segment = m_currentSegment.lock();
    const std::shared_ptr<CWidget> ball = Ball();
    if (!segment || !ball)
        return false;
    const float leftover = MoveBall(segment, dt);
    const float t = ProjectOnEdge(ball->GetGlobalPosition(), *segment);
    const std::shared_ptr<CPathpoint> first = segment->First.lock();
    const std::shared_ptr<CPathpoint> second = segment->Second.lock();
    // The end counts as reached within the last 5 percent of the segment, 10 units on one of 200,
    // and is tested before any blocking is looked at.
    if ((t < 0.05f && first && first->IsEnd()) || (t > 0.95f && second && second->IsEnd()))
    {
        FinishGame();
        return false;
    }
    if (leftover <= 0.0f)
        return true;
    ChooseNextEdge(t);
    // At a blocked point the ball goes nowhere.
    return m_currentSegment.lock() != segment || m_speed == 0.0f;
}

bool CGearsMinigame::IsBusy(float* time) const
{
    if (m_started && !IsFinished() && m_speed != 0.0f)
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CGearsMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (m_started && !IsFinished() && m_speed != 0.0f)
        SettleBall();
}

void CGearsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (IsFinished())
        return;
    // Covers a board that became active without StartGame; the saved segment is then used if it
    // can be found.
    if (!m_started && IsActive() && !IsBusy())
        SetUpTrack(false);
    const std::shared_ptr<SGearPathSegment> segment = m_currentSegment.lock();
    const std::shared_ptr<CWidget> ball = Ball();
    if (!segment || !ball)
        return;
    UpdateLead(timeStep);
    StepBall(timeStep);
}

void CGearsMinigame::AutoSolve()
{
    const std::shared_ptr<IHierarchyObjectCollection> gears = FindObjectsOfType(CGear::GetStaticTypeInfo());
    for (int i = 0; gears && i < gears->GetCount(); ++i)
        if (const auto gear = std::dynamic_pointer_cast<CGear>(gears->GetObject(i)))
            gear->Solve();
    const std::shared_ptr<CWidget> ball = Ball();
    // The end point is known only once the track has been set up; without it the ball stays where
    // it is and the game finishes all the same.
    const std::shared_ptr<CPathpoint> end = m_end.lock();
    if (ball && end)
        ball->SetGlobalPosition(end->GetGlobalPosition());
    m_speed = 0.0f;
    FinishGame();
}

void RegisterGearPathClasses()
{
    CGearsMinigame::GetStaticTypeInfo();
    CGear::GetStaticTypeInfo();
}
} // namespace Tarvo
