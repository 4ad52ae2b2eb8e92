/*
 * Runs the track points, the dragged handle and the turning gear of the gears labyrinth. A
 * handle's step reaches a gear through CheckPath, which arms the far side, blocks the near and
 * middle points and asks for a rotation; the four rotation methods hand Turn a row of their
 * values. Turn starts the motion, Update or FastForward ends it, and CheckSolution then fires the
 * angle event and opens the armed side. m_rotating ties these steps together: while it is set,
 * further turns are dropped and CheckSolution opens nothing.
 */
#include "minigames/gears_labyrinth/GearsLabyrinthObjects.h"

#include "kernel/Log.h"
#include "minigames/pathpoints/PathLinks.h"
#include "minigames/pathpoints/PathpointFields.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <numbers>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGLPathpoint, 0)
TARVO_IMPLEMENT_CLASS(CGearsLabyrinthHandle, 0)
TARVO_IMPLEMENT_CLASS(CGearsLabyrinthGear, 0)

namespace
{
// A path point's name for the log lines; "" when it is missing.
const char* LabName(const std::shared_ptr<CGLPathpoint>& point)
{
    return point ? point->GetName().c_str() : "";
}
} // namespace

// ---- CGLPathpoint

bool CGLPathpoint::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    PathLinks::RegisterPathpointFields<CGLPathpoint>(type);
    return true;
}

CGLPathpoint::CGLPathpoint() = default;
CGLPathpoint::~CGLPathpoint() = default;

// Every call is logged, also one that leaves the flag as it was.
void CGLPathpoint::Block()
{
    m_blocked = true;
    LogInfo(__FILE__, __LINE__, "Tarvo::CGLPathpoint::Block", 1, "LAB: Block %s", GetName().c_str());
}

// The flag is a plain bool, not a count: one Unblock undoes any number of Block calls. A point
// that a gear names both as "Pathpoint to block" and as one of its three points therefore opens at
// whichever unblocking comes first.
void CGLPathpoint::Unblock()
{
    m_blocked = false;
    LogInfo(__FILE__, __LINE__, "Tarvo::CGLPathpoint::Unblock", 1, "LAB: Unblock %s", GetName().c_str());
}

std::shared_ptr<CGLPathpoint> CGLPathpoint::GetConnectedPathpoint(int index)
{
    return PathLinks::Connection(m_connections, index);
}

void CGLPathpoint::AddConnectedPathpoint(const std::shared_ptr<CGLPathpoint>& point)
{
    PathLinks::AddOnce(m_connections, point);
}

void CGLPathpoint::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    PathLinks::ShowAsMarker(*this);
}

void CGLPathpoint::OnLoad()
{
    CPanel::OnLoad();
    // Back links go through AddConnectedPathpoint, which refuses repeats: when A lists B and B
    // lists A, each ends with one connection to the other.
    PathLinks::LinkBothWays(std::dynamic_pointer_cast<CGLPathpoint>(GetSelf()), m_next, m_connections,
                            &CGLPathpoint::AddConnectedPathpoint);
    PathLinks::ShowOrHide(*this);
}

void CGLPathpoint::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    // m_connections is derived from m_next, so an edit of that one field has to rebuild it; other
    // fields leave it alone.
    if (IsFieldNamed(field, PathLinks::kNextPathpointsField))
        PathLinks::Refill(m_next, m_connections);
}

void CGLPathpoint::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_next.empty() && PathLinks::InEditor(*this))
        PathLinks::DrawLinks(GetGlobalPosition(), m_next);
}

// ---- CGearsLabyrinthHandle

bool CGearsLabyrinthHandle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Skip pathpoint", &CGearsLabyrinthHandle::m_skipPathpoint));
    return true;
}

CGearsLabyrinthHandle::CGearsLabyrinthHandle() = default;
CGearsLabyrinthHandle::~CGearsLabyrinthHandle() = default;

vec2 CGearsLabyrinthHandle::GetTargetPosition() const
{
    return m_dragged ? GetLastPointerPosition() : m_initialTarget;
}

void CGearsLabyrinthHandle::MoveToSkipPathpoint()
{
    if (const std::shared_ptr<CGLPathpoint> point = m_skipPathpoint.lock())
        SetGlobalPosition(point->GetGlobalPosition());
}

void CGearsLabyrinthHandle::DragStart(SDragGestureEventInfo* info)
{
    CMinigameObject::DragStart(info);
    m_dragging = true;
    // Unlike m_dragging this is never cleared, so after a release GetTargetPosition still answers
    // the last pointer position and not the set-up's target.
    m_dragged = true;
}

void CGearsLabyrinthHandle::DragEnd(SDragGestureEventInfo* info)
{
    CMinigameObject::DragEnd(info);
    m_dragging = false;
}

void CGearsLabyrinthHandle::DragCancel(SDragGestureEventInfo* info)
{
    CMinigameObject::DragCancel(info);
    m_dragging = false;
}

void CGearsLabyrinthHandle::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(1);
    // The drag must not move the panel by itself: the labyrinth steers the handle along the track
    // and only reads where the pointer is.
    SetMoveWithDrag(false);
}

// ---- CGearsLabyrinthGear

struct CGearsLabyrinthGear::STurn
{
    const char* name;
    const char* function;
    // Degrees added to m_setting. It must describe the same turn as delta, which is in radians:
    // -90 here goes with minus a quarter of pi times two there.
    int change;
    float delta;
    const char* startEvent;
    // The turn of the same size the other way, called instead when "ChangeDirectionOfNextRotation"
    // was asked for.
    void (CGearsLabyrinthGear::*redirect)();
};

namespace
{
constexpr float kLabQuarter = std::numbers::pi_v<float> / 2.0f;
constexpr float kLabEighth = std::numbers::pi_v<float> / 4.0f;
} // namespace

bool CGearsLabyrinthGear::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGearsLabyrinthGear;
    type->AddField(CreateClassField("", "Pathpoint to block", &C::m_blockPoint));
    type->AddField(CreateClassField("", "gear_current_setting", &C::m_setting));
    type->AddField(CreateClassField("", "Pathpoint 1", &C::m_point1));
    type->AddField(CreateClassField("", "Pathpoint 2", &C::m_point2));
    type->AddField(CreateClassField("", "Pathpoint 3", &C::m_point3));
    type->AddField(CreateClassField("", "Unblock Automatically", &C::m_unblockAutomatically));
    type->AddFunction(CreateFunctionDef("RotateLeft90", &C::RotateLeft90, 0));
    type->AddFunction(CreateFunctionDef("RotateRight90", &C::RotateRight90, 0));
    type->AddFunction(CreateFunctionDef("RotateLeft45", &C::RotateLeft45, 0));
    type->AddFunction(CreateFunctionDef("RotateRight45", &C::RotateRight45, 0));
    type->AddFunction(CreateFunctionDef("ChangeDirectionOfNextRotation", &C::ChangeDirectionOfNextRotation, 0));
    // These names are matched as strings: the first five must equal those in CheckSolution's
    // table, the other four the startEvent of the rotation rows. A name changed in one place only
    // would leave its event without its action list.
    for (const char* name : {"On Angle 0", "On Angle 90", "On Angle 180", "On Angle 270", "On Angle 45 135 225 315",
                             "On RotateLeft90 Start", "On RotateRight90 Start", "On RotateLeft45 Start",
                             "On RotateRight45 Start"})
        AddActionListField(type, name);
    // The armed sides are state that CheckPath writes, so content may see them but not edit them.
    ApplyFieldFlags(type->AddField(CreateClassField("", "unblock 1 after rotation", &C::m_unblock1)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "unblock 3 after rotation", &C::m_unblock3)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "change rotation direction", &C::m_changeDirection)),
                    kFieldReadOnly);
    type->AddField(CreateClassField("", "Set skip rotation", &C::m_setSkipRotation));
    type->AddField(CreateClassField("", "Skip rotation", &C::m_skipRotation));
    // A turn under way travels with a saved game, so that a restored gear
    // ends it and opens its far side.
    ApplyFieldFlags(type->AddField(CreateClassField("", "rotation in progress", &C::m_rotating)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "rotation time", &C::m_turnTime)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "rotation delta", &C::m_turnDelta)), kFieldReadOnly);
    return true;
}

CGearsLabyrinthGear::CGearsLabyrinthGear() = default;
CGearsLabyrinthGear::~CGearsLabyrinthGear() = default;

void CGearsLabyrinthGear::RotateLeft90()
{
    // One row serves every gear, so it may hold only constants of the turn and nothing about a
    // single gear.
    static const STurn row{"RotateLeft90", "Tarvo::CGearsLabyrinthGear::RotateLeft90", -90, -kLabQuarter,
                           "On RotateLeft90 Start", &CGearsLabyrinthGear::RotateRight90};
    Turn(row);
}

void CGearsLabyrinthGear::RotateRight90()
{
    static const STurn row{"RotateRight90", "Tarvo::CGearsLabyrinthGear::RotateRight90", 90, kLabQuarter,
                           "On RotateRight90 Start", &CGearsLabyrinthGear::RotateLeft90};
    Turn(row);
}

void CGearsLabyrinthGear::RotateLeft45()
{
    static const STurn row{"RotateLeft45", "Tarvo::CGearsLabyrinthGear::RotateLeft45", -45, -kLabEighth,
                           "On RotateLeft45 Start", &CGearsLabyrinthGear::RotateRight45};
    Turn(row);
}

void CGearsLabyrinthGear::RotateRight45()
{
    static const STurn row{"RotateRight45", "Tarvo::CGearsLabyrinthGear::RotateRight45", 45, kLabEighth,
                           "On RotateRight45 Start", &CGearsLabyrinthGear::RotateLeft45};
    Turn(row);
}

void CGearsLabyrinthGear::Turn(const STurn& row)
{
    LogInfo(__FILE__, __LINE__, row.function, 1, "LAB: %s %s", row.name, GetName().c_str());
    if (m_changeDirection)
    {
        // Cleared before the call, or the opposite rotation would find it set and redirect
        // straight back without end. The request is used up even during a turn, where the
        // redirected call is then dropped by the m_rotating test.
        m_changeDirection = false;
        (this->*row.redirect)();
        return;
    }
    if (m_rotating)
        return;
    // Turned in 64 bits and wrapped once, which brings a stored setting at
    // the ends of the int range back within it: the sum overflowed.
    int64_t setting = int64_t(m_setting) + row.change;
    // From 0 a left quarter gives -90 and wraps to 270; from 315 a right eighth gives 360 and
    // wraps to 0. One wrap is enough for a setting within 0 to 359. A stored 800 turned right
    // becomes 530, which matches no angle event.
    if (row.change < 0 && setting < 0)
        setting += 360;
    else if (row.change > 0 && setting > 359)
        setting -= 360;
    m_setting = ClampToInt(setting);
    m_turnDelta = row.delta;
    m_turnTime = 0.0f;
    m_rotating = true;
    // The motion starts from the rotation shown, not from m_setting, so the two need not agree: a
    // gear drawn at half a turn with setting 0 turns on from half a turn.
    m_turnStart = GetRotation();
    // Fired with m_rotating already set, so a rotation its actions ask for during the turn is
    // dropped and does not restart it.
    FireActionsOfProperty(row.startEvent);
    if (const std::shared_ptr<CGLPathpoint> point = m_blockPoint.lock())
        point->Block();
}

// Undoes the Block at the end of Turn. It does not look at "Unblock Automatically", which governs
// the three numbered points only.
void CGearsLabyrinthGear::EndTurnUnblock()
{
    if (const std::shared_ptr<CGLPathpoint> point = m_blockPoint.lock())
        point->Unblock();
}

void CGearsLabyrinthGear::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_rotating)
        return;
    m_turnTime += timeStep;
    if (kTurnSeconds < m_turnTime)
    {
        // Held at the full time so that the last SetRotation lands on start plus delta however
        // long the frame was. The test is strict: a frame ending exactly at 0.5 s shows the full
        // angle, and the next one ends the turn.
        m_turnTime = kTurnSeconds;
        m_rotating = false;
        EndTurnUnblock();
        CheckSolution();
    }
    // Linear in time: 0.25 s into a right quarter the gear stands an eighth of a turn past
    // m_turnStart.
    SetRotation(m_turnStart + m_turnDelta * (m_turnTime / kTurnSeconds));
}

void CGearsLabyrinthGear::FastForward()
{
    CPanel::FastForward();
    if (!m_rotating)
        return;
    // Cleared first because CheckSolution leaves the points shut while a turn is under way.
    m_rotating = false;
    m_turnTime = 0.0f;
    CheckSolution();
    SetRotation(m_turnStart + m_turnDelta);
    EndTurnUnblock();
}

bool CGearsLabyrinthGear::IsBusy() const
{
    return m_rotating || CPanel::IsBusy();
}

// m_turnStart is not a registered field, so it is worked back from the others: saved at 0.25 s of
// a right quarter, the rotation less an eighth of a turn is the start.
void CGearsLabyrinthGear::OnLoad()
{
    CPanel::OnLoad();
    // A restored turn goes on from the rotation it was saved at.
    if (m_rotating)
        m_turnStart = GetRotation() - m_turnDelta * (m_turnTime / kTurnSeconds);
}

// Needs an outer point that resolves, as it is called through without a test; the callers check
// it. The middle one may be missing.
void CGearsLabyrinthGear::UnblockPair(const char* function, const char* step,
                                      const std::shared_ptr<CGLPathpoint>& outer)
{
    const std::shared_ptr<CGLPathpoint> middle = m_point2.lock();
    LogInfo(__FILE__, __LINE__, function, 1, "LAB: %s unblock %s and %s", step, LabName(outer), LabName(middle));
    outer->Unblock();
    if (middle)
        middle->Unblock();
}

void CGearsLabyrinthGear::CheckSolution()
{
    static constexpr std::pair<int, const char*> kAngleEvents[] = {
        {0, "On Angle 0"},   {90, "On Angle 90"},   {180, "On Angle 180"}, {270, "On Angle 270"},
        {45, "On Angle 45 135 225 315"}, {135, "On Angle 45 135 225 315"}, {225, "On Angle 45 135 225 315"},
        {315, "On Angle 45 135 225 315"}};
    // A setting outside the table fires nothing. The break keeps it to one event per call, even if
    // an action changes the setting meanwhile.
    for (const auto& [angle, event] : kAngleEvents)
        if (angle == m_setting)
        {
            FireActionsOfProperty(event);
            break;
        }
    LogInfo(__FILE__, __LINE__, "Tarvo::CGearsLabyrinthGear::CheckSolution", 1, "LAB: CheckSolution (%s) %d %d %d %d %d",
            GetName().c_str(), int(m_unblock1), int(m_unblock3), int(m_rotating), int(m_unblockAutomatically),
            m_setting);
    if (m_rotating || !m_unblockAutomatically)
        return;
    // The flags stay armed after use and change only in CheckPath, so a later call opens the same
    // points again. With both set, both pairs open.
    if (m_unblock1)
        if (const std::shared_ptr<CGLPathpoint> p1 = m_point1.lock())
            UnblockPair("Tarvo::CGearsLabyrinthGear::CheckSolution", "CheckSolution 1", p1);
    if (m_unblock3)
        if (const std::shared_ptr<CGLPathpoint> p3 = m_point3.lock())
            UnblockPair("Tarvo::CGearsLabyrinthGear::CheckSolution", "CheckSolution 2", p3);
}

void CGearsLabyrinthGear::CheckPath(const std::shared_ptr<CGLPathpoint>& previous,
                                    const std::shared_ptr<CGLPathpoint>& current)
{
    if (!previous || !current)
        return;
    const std::shared_ptr<CGLPathpoint> p1 = m_point1.lock();
    const std::shared_ptr<CGLPathpoint> p2 = m_point2.lock();
    const std::shared_ptr<CGLPathpoint> p3 = m_point3.lock();
    const char* const function = "Tarvo::CGearsLabyrinthGear::CheckPath";
    // Entering the middle from one side: close both, turn, arm the far side.
    const auto enter = [&](const std::shared_ptr<CGLPathpoint>& outer, bool fromFirst)
    {
        LogInfo(__FILE__, __LINE__, function, 1, "LAB: CheckPath 1 block %s and %s", LabName(outer), LabName(p2));
        // Arming follows the side the handle came from, not the way the gear really turns, so a
        // reversed rotation still opens the far side. If a turn is already under way the new one
        // is dropped, and the end of the running turn opens what is armed here.
        m_unblock3 = fromFirst;
        m_unblock1 = !fromFirst;
        outer->Block();
        p2->Block();
        if (fromFirst)
            RotateRight90();
        else
            RotateLeft90();
    };
    if (p2 && current == p2)
    {
        if (p1 && previous == p1)
            enter(p1, true);
        if (p3 && previous == p3)
            enter(p3, false);
    }
    // Leaving the middle arms the side left behind. After a step from point 1 to 2 the turn's end
    // opens 3 and 2; the step from 2 to 3 then arms 1 as well, and with the gear at rest the lines
    // below open all three.
    if (p2 && previous == p2)
    {
        if (p3 && current == p3)
        {
            LogInfo(__FILE__, __LINE__, function, 1, "LAB: CheckPath 1 unblock %s", LabName(p1));
            m_unblock1 = true;
        }
        if (p1 && current == p1)
        {
            LogInfo(__FILE__, __LINE__, function, 1, "LAB: CheckPath 2 unblock %s", LabName(p3));
            m_unblock3 = true;
        }
    }
    if (m_rotating || !m_unblockAutomatically)
        return;
    if (m_unblock1 && p1)
        UnblockPair(function, "CheckPath 3", p1);
    if (m_unblock3 && p3)
        UnblockPair(function, "CheckPath 4", p3);
}

void CGearsLabyrinthGear::ApplySkipRotation()
{
    if (!m_setSkipRotation)
        return;
    // A turn under way is cut off without CheckSolution, so no angle event fires and nothing is
    // unblocked. "Skip rotation" is in degrees: 90 is shown as half of pi. m_setting keeps its
    // value.
    m_rotating = false;
    SetRotation(float(m_skipRotation) * std::numbers::pi_v<float> / 180.0f);
}

void RegisterGearsLabyrinthPieceClasses()
{
    CGearsLabyrinthGear::GetStaticTypeInfo();
    CGearsLabyrinthHandle::GetStaticTypeInfo();
    CGLPathpoint::GetStaticTypeInfo();
}
} // namespace Tarvo
