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

float GearPathDot(const vec2& a, const vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

vec2 GearPathPointer()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetPointerPosition() : vec2();
}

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

void CGear::Turn(int change, float angle)
{
    if (m_rotating)
        return;
    m_setting += change;
    if (change > 0 && m_setting >= 360)
        m_setting -= 360;
    else if (change < 0 && m_setting < 0)
        m_setting += 360;
    m_turnAngle = angle;
    m_elapsed = 0.0f;
    m_rotating = true;
    m_startRotation = GetRotation();
    FireActionsOfProperty("On not solved");
    if (const std::shared_ptr<CPathpoint> point = m_blockPoint.lock())
        point->Block();
}

void CGear::CheckSolution()
{
    FireActionsOfProperty(m_setting == m_solution1 || m_setting == m_solution2 ? "On solved" : "On not solved");
}

void CGear::SnapToSolution()
{
    SetRotation(GetRotation() - float(m_solution1 - m_setting) * std::numbers::pi_v<float> / 180.0f);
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
    type->AddField(CreateClassField("", "Ball", &CGearsMinigame::m_ball));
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

void CGearsMinigame::BuildSegments()
{
    m_segments.clear();
    for (const std::weak_ptr<CPathpoint>& entry : m_pathpoints)
    {
        const std::shared_ptr<CPathpoint> p = entry.lock();
        for (int k = 0; p && k < p->GetConnectedPathpointsCount(); ++k)
        {
            const std::shared_ptr<CPathpoint> q = p->GetConnectedPathpoint(k);
            if (q && !FindSegment(p, q))
                m_segments.push_back(std::make_shared<SGearPathSegment>(SGearPathSegment{p, q}));
        }
    }
}

std::shared_ptr<SGearPathSegment> CGearsMinigame::FindSegment(const std::shared_ptr<CPathpoint>& p,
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

std::shared_ptr<SGearPathSegment> CGearsMinigame::FindSegmentWithPathpoint(const std::shared_ptr<CPathpoint>& p) const
{
    if (!p)
        return nullptr;
    for (const std::shared_ptr<SGearPathSegment>& segment : m_segments)
        if (segment->First.lock() == p || segment->Second.lock() == p)
            return segment;
    return nullptr;
}

float CGearsMinigame::ProjectOnSegment(const vec2& p, const SGearPathSegment& segment)
{
    const vec2 a = GearPathAt(segment.First);
    const vec2 ab = GearPathAt(segment.Second) - a;
    const float lengthSquared = GearPathDot(ab, ab);
    // A segment of no length counts as passed: anything stands on its second end.
    return lengthSquared > 0.0f ? GearPathDot(p - a, ab) / lengthSquared : 1.0f;
}

void CGearsMinigame::PlaceBallOnSegment(const std::shared_ptr<SGearPathSegment>& segment, float t)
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
        PlaceBallOnSegment(segment, 1.0f);
        return dt;
    }
    const vec2 at = ball->GetGlobalPosition();
    const vec2 pointer = GearPathPointer();
    const float tb = ProjectOnSegment(at, *segment);
    const float tp = ProjectOnSegment(pointer, *segment);
    float acceleration = kAcceleration * dt;
    if (tp < tb)
        acceleration = -acceleration;
    const vec2 gap = pointer - at;
    const float d = std::clamp(std::sqrt(GearPathDot(gap, gap)), 0.0f, kSlowDistance);
    const float limit = kMaxSpeed * d / kSlowDistance;
    m_speed = std::clamp(m_speed + acceleration, -limit, limit);
    const float step = m_speed * dt / length;
    const float t = tb + step;
    if (t >= 0.0f && t <= 1.0f)
    {
        PlaceBallOnSegment(segment, t);
        return 0.0f;
    }
    const float overshoot = t > 1.0f ? t - 1.0f : t;
    PlaceBallOnSegment(segment, std::clamp(t, 0.0f, 1.0f));
    return dt * std::fabs(overshoot / step);
}

void CGearsMinigame::PassPathpoint(float t)
{
    const std::shared_ptr<SGearPathSegment> current = m_currentSegment.lock();
    if (!current)
        return;
    const std::shared_ptr<CPathpoint> reached = (t < 0.01f ? current->First : current->Second).lock();
    if (!reached || reached->IsBlocked())
        return;
    const vec2 at = reached->GetGlobalPosition();
    const vec2 toPointer = GearPathPointer() - at;
    std::shared_ptr<SGearPathSegment> chosen = current;
    float best = std::numeric_limits<float>::lowest();
    const int count = reached->GetConnectedPathpointsCount();
    for (int i = 0; count > 1 && i < count; ++i)
    {
        const std::shared_ptr<SGearPathSegment> candidate = FindSegment(reached, reached->GetConnectedPathpoint(i));
        if (!candidate)
            continue;
        const std::weak_ptr<CPathpoint>& other =
            candidate->First.lock() == reached ? candidate->Second : candidate->First;
        const float score = GearPathDot(toPointer, GearPathAt(other) - at);
        if (score > best)
        {
            best = score;
            chosen = candidate;
        }
    }
    const std::shared_ptr<CPathpoint> next = (chosen->Second.lock() == reached ? chosen->First : chosen->Second).lock();
    const float progress = next ? next->GetProgress() - reached->GetProgress() : 0.0f;
    reached->FireActionsOfProperty(progress >= 0.0f ? "OnPathpointPassedForward" : "OnPathpointPassedBackward");
    reached->FireActionsOfProperty("OnPathpointPassed");
    if (chosen == current)
        m_speed = 0.0f;
    if (chosen->Second.lock() == current->Second.lock() || chosen->First.lock() == current->First.lock())
        m_speed = -m_speed;
    m_currentSegment = chosen;
}

void CGearsMinigame::SetUpTrack()
{
    CollectPathpoints();
    BuildSegments();
    m_currentSegment = FindSegmentWithPathpoint(m_start.lock());
    PlaceBallAtStart();
    m_started = true;
}

void CGearsMinigame::StartGame()
{
    SetUpTrack();
}

void CGearsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (IsFinished())
        return;
    if (!m_started && IsActive() && !IsBusy())
        SetUpTrack();
    const std::shared_ptr<SGearPathSegment> segment = m_currentSegment.lock();
    const std::shared_ptr<CWidget> ball = Ball();
    if (!segment || !ball)
        return;
    const float leftover = MoveBall(segment, timeStep);
    const float t = ProjectOnSegment(ball->GetGlobalPosition(), *segment);
    const std::shared_ptr<CPathpoint> first = segment->First.lock();
    const std::shared_ptr<CPathpoint> second = segment->Second.lock();
    if ((t < 0.05f && first && first->IsEnd()) || (t > 0.95f && second && second->IsEnd()))
    {
        FinishGame();
        return;
    }
    if (leftover > 0.0f)
        PassPathpoint(t);
}

void CGearsMinigame::AutoSolve()
{
    const std::shared_ptr<IHierarchyObjectCollection> gears = FindObjectsOfType(CGear::GetStaticTypeInfo());
    for (int i = 0; gears && i < gears->GetCount(); ++i)
        if (const auto gear = std::dynamic_pointer_cast<CGear>(gears->GetObject(i)))
            gear->Solve();
    const std::shared_ptr<CWidget> ball = Ball();
    const std::shared_ptr<CPathpoint> end = m_end.lock();
    if (ball && end)
        ball->SetGlobalPosition(end->GetGlobalPosition());
    FinishGame();
}

void RegisterGearPathClasses()
{
    CGearsMinigame::GetStaticTypeInfo();
    CGear::GetStaticTypeInfo();
}
} // namespace Tarvo
