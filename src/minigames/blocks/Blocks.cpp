/*
 * Runs a sliding-block puzzle in which blocks are dragged along the links between pathpoints and
 * turntables carry them from stop to stop. A block's place is its m_start reference, rewritten
 * during a drag and at the end of a turn, and who holds a point is found by asking the blocks.
 * InitializeGame gathers the pieces and gives each block and turntable its owner, without which
 * drags and clicks have no effect. Turntables steer the blocks through the pathpoints' no-input
 * flag, which the track search of a block obeys. StartGame and the end of a drag both run
 * CheckSolved, which finishes the game once every block is correct.
 */
#include "minigames/blocks/Blocks.h"

#include "core/Gestures.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBlock, 0)
TARVO_IMPLEMENT_CLASS(CBlocksRotator, 0)
TARVO_IMPLEMENT_CLASS(CBlocksMinigame, 0)

namespace
{
constexpr float kBlocksPi = 3.1415927f;
// Radians in one degree: the fields and the stops count in degrees, while the objects' rotations
// are in radians.
constexpr float kBlocksDegree = kBlocksPi / 180.0f;
// Blocks and turntables turn half a turn a second.
constexpr float kBlocksTurnSpeed = kBlocksPi;

// The objects of the class in the minigame's scene that no other minigame
// holds, appended to the list: the pieces of a puzzle laid out beside it.
template <class T, class List> void CollectBesideMinigame(CBlocksMinigame& minigame, List& out)
{
    const std::shared_ptr<IHierarchy> hierarchy = minigame.GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(T::GetStaticTypeInfo()) : nullptr;
    // Without a hierarchy the collection is null, and the loop ends before its count is asked for.
    for (int i = 0; found && i < found->GetCount(); ++i)
    {
        const auto piece = std::dynamic_pointer_cast<T>(found->GetObject(i));
        bool another = false;
        // Climbs from the piece's parent to the root and stops at the first minigame other than
        // this one. An object that fails the cast starts with a null node and is refused by the
        // test after the loop.
        for (std::shared_ptr<CHierarchyObject> node = piece ? piece->GetParentObject() : nullptr; node && !another;
             node = node->GetParentObject())
            another = node.get() != &minigame && std::dynamic_pointer_cast<CBaseMinigame>(node) != nullptr;
        if (piece && !another)
            out.push_back(piece);
    }
}

// Squared, which orders distances just as well without a root; a limit compared with it has to be
// squared too.
float BlocksDistanceSquared(const vec2& a, const vec2& b)
{
    const vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Whole degrees of a rotation in radians, in 0 .. 359.
int32_t BlocksWholeDegrees(float radians)
{
    // Within a few turns first: a stored rotation of countless turns, or one
    // that is not a number, converted to an int it did not fit.
    int32_t degrees = int32_t(std::floor(ReduceTurns(radians, 360.0f * kBlocksDegree) / kBlocksDegree + 0.5f));
    // The half added above rounds to the nearest degree, so 359.7 arrives here as 360 and becomes
    // 0, and -90 is lifted to 270 below.
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// One step of a turn at the turning speed: what is left of the turn afterwards.
float BlocksTurnStep(CHierarchyObject2D& object, float& angleToRotate, float timeStep, bool counterclockwise)
{
    // The step is capped at what is left, so the last one leaves exactly 0 and the callers' test
    // for more than 0 ends the turn. A quarter turn (1.571) at 0.2 s a frame goes 0.628, 0.628,
    // then 0.314. The remainder stays positive in both directions; the sign enters only in
    // RotateBy.
    const float step = std::min(timeStep * kBlocksTurnSpeed, angleToRotate);
    angleToRotate -= step;
    object.RotateBy(counterclockwise ? -step : step);
    return angleToRotate;
}

// The axis-aligned rectangle of the object's upper left and lower right global corners.
void BlocksBounds(const CHierarchyObject2D& object, vec2& low, vec2& high)
{
    vec2 corners[4];
    object.GetGlobalCorners(corners);
    // A turned object may have its corner 0 to the right of or below its corner 3, hence the
    // minimum and maximum on each axis.
    low = vec2(std::min(corners[0].x, corners[3].x), std::min(corners[0].y, corners[3].y));
    high = vec2(std::max(corners[0].x, corners[3].x), std::max(corners[0].y, corners[3].y));
}
} // namespace

// ---- CBlock

bool CBlock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBlock;
    SetFieldDescription(type->AddField(CreateClassField("", "Start pathpoint", &C::m_start)),
                        "Connected Pathpoint that should be used as a start point for this Block.");
    SetFieldDescription(type->AddField(CreateClassField("", "Correct pathpoint", &C::m_correct)),
                        "Pathpoint to which player must move the block to finish the game.");
    SetFieldDescription(type->AddField(CreateClassField("", "Correct rotation", &C::m_correctRotation)),
                        "Rotation angle in degrees that must be set for this block to finish the game. Note: you "
                        "should use one of these values: 0, 90, 180, 270");
    // This and the next field describe a turn under way; OnLoad reads the angle to tell a block in
    // mid-turn from one at rest.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Next pathpoint", &C::m_next)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Angle to rotate", &C::m_angleToRotate)), kFieldReadOnly);
    return true;
}

CBlock::CBlock() = default;
CBlock::~CBlock() = default;

// Changes the block's place without moving it; callers set the position themselves. A null point
// leaves the block with no place, and a point it already has leaves the reference untouched.
void CBlock::SetPathpoint(const std::shared_ptr<CPathpoint>& point)
{
    if (!point)
        m_start.Reset();
    else if (m_start.lock() != point)
        m_start = reference_ptr<CPathpoint>(point->GetGUID());
}

// Looks at the current point and its direct links alone, so a block advances by one link at a
// time. A tie keeps the current point: with points at x 0 and 100, a pointer at 50 stays and one
// at 51 moves on. Null when the block has no place.
std::shared_ptr<CPathpoint> CBlock::GetNearestPathpoint(const vec2& point)
{
    const std::shared_ptr<CPathpoint> current = GetPathpoint();
    if (!current)
        return nullptr;
    std::shared_ptr<CPathpoint> best = current;
    float bestDistance = BlocksDistanceSquared(point, current->GetPosition());
    for (int i = 0; i < current->GetConnectedPathpointsCount(); ++i)
    {
        const std::shared_ptr<CPathpoint> linked = current->GetConnectedPathpoint(i);
        // Closed points are passed over, which keeps a block off the stops a turntable does not
        // face. The current point itself is not tested, so a block standing on a closed point
        // still has a place.
        if (!linked || linked->GetNoInput())
            continue;
        const float distance = BlocksDistanceSquared(point, linked->GetPosition());
        if (distance < bestDistance)
        {
            best = linked;
            bestDistance = distance;
        }
    }
    return best;
}

// Projects the point onto every open link leaving the given pathpoint and keeps the closest
// result. With no open link the answer is the pathpoint's own position, so the block cannot leave
// it.
vec2 CBlock::GetConstrainedPosition(const vec2& point, const std::shared_ptr<CPathpoint>& from)
{
    if (!from)
        return point;
    const vec2 start = from->GetPosition();
    vec2 best = start;
    float bestDistance = BlocksDistanceSquared(point, best);
    for (int i = 0; i < from->GetConnectedPathpointsCount(); ++i)
    {
        const std::shared_ptr<CPathpoint> linked = from->GetConnectedPathpoint(i);
        if (!linked || linked->GetNoInput())
            continue;
        const vec2 candidate = ClosestPointOnSegment(point, start, linked->GetPosition());
        const float distance = BlocksDistanceSquared(point, candidate);
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

vec2 CBlock::ClosestPointOnSegment(const vec2& point, const vec2& start, const vec2& end)
{
    const vec2 along = end - start;
    const float length = along.x * along.x + along.y * along.y;
    // Two linked points in one place have no direction, and the division below would be 0 by 0.
    if (length == 0.0f)
        return start;
    const vec2 offset = point - start;
    // The share of the way from start to end at the foot of the perpendicular. From (0, 0) to
    // (100, 0), the point (30, 40) gives 3000 / 10000 = 0.3 and so (30, 0); the point (120, 5)
    // gives 1.2 and is held at the end.
    const float t = (offset.x * along.x + offset.y * along.y) / length;
    if (t < 0.0f)
        return start;
    if (t > 1.0f)
        return end;
    return vec2(start.x + along.x * t, start.y + along.y * t);
}

bool CBlock::IsOnPathpoint(const std::shared_ptr<CPathpoint>& point)
{
    // A null point matches no block, not even one without a place.
    return point && GetPathpoint() == point;
}

// A block in the hand never counts, since its place already changes during the drag, before it has
// settled on the point. Comparing whole degrees absorbs the rounding of many small turn steps:
// 89.98 counts as 90.
bool CBlock::IsCorrect()
{
    const std::shared_ptr<CPathpoint> correct = m_correct.lock();
    return !m_dragging && correct && GetPathpoint() == correct &&
           BlocksWholeDegrees(GetRotation()) == m_correctRotation;
}

// Puts the block on its goal at once, for AutoSolve. A block without a correct pathpoint is left
// as it is.
void CBlock::PlaceCorrectly()
{
    const std::shared_ptr<CPathpoint> correct = m_correct.lock();
    if (!correct)
        return;
    // A turn or a drag under way ends here: the block stays where it is put.
    m_angleToRotate = 0.0f;
    m_dragging = false;
    // A turn cut short has left the pivot on the turntable's centre, so the block's own centre is
    // restored before it is placed and rotated.
    SetCenterPivot(true);
    SetPathpoint(correct);
    SetPosition(correct->GetPosition());
    SetRotation(float(m_correctRotation) * kBlocksDegree);
}

// Begins a turn that Update carries out. The block keeps its old place until the turn ends, with
// the arrival point waiting in m_next. An angle of 0 or less starts nothing, as Update takes it
// for rest.
void CBlock::StartRotation(float radians, const vec2& centre, const std::shared_ptr<CPathpoint>& next,
                           bool counterclockwise)
{
    m_angleToRotate = radians;
    SetCenterPivot(false);
    // The pivot onto the turntable's centre (the block keeps its place), so
    // the block turns about it.
    const vec2 toCentre = centre - GetPosition();
    // The pivot lies in the block's own unturned axes, so the offset is turned back by the block's
    // rotation. For a block at 90 degrees and an offset of (10, 0), the cosine is 0 and the sine
    // -1, which gives (0, -10).
    const float c = std::cos(-GetRotation());
    const float s = std::sin(-GetRotation());
    SetPivot(GetPivot() + vec2(toCentre.x * c - toCentre.y * s, toCentre.x * s + toCentre.y * c));
    if (next)
        m_next = reference_ptr<CPathpoint>(next->GetGUID());
    else
        m_next.Reset();
    m_counterclockwise = counterclockwise;
}

void CBlock::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_angleToRotate <= 0.0f)
        return;
    if (BlocksTurnStep(*this, m_angleToRotate, timeStep, m_counterclockwise) > 0.0f)
        return;
    // Reached in the one frame that completes the turn. The pivot returns to the block's centre
    // and the place changes now, so that FindBlockOnPathpoint reports the old stop for the whole
    // ride.
    SetCenterPivot(true);
    SetPathpoint(m_next.lock());
}

void CBlock::OnLoad()
{
    CPanel::OnLoad();
    // A resting block is put exactly on its pathpoint. One in mid-turn is left alone, because its
    // position then belongs to the pivot on the turntable.
    if (const std::shared_ptr<CPathpoint> point = GetPathpoint(); point && m_angleToRotate <= 0.0f)
        SetPosition(point->GetPosition());
}

void CBlock::DragStart(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CBlocksMinigame> owner = GetOwner();
    // While any turntable turns, a carried block's place still names the stop it is leaving, so no
    // drag may start from it. The flag set here is what lets DragUpdate and DragEnd act.
    if (owner && !owner->IsAnyRotatorTurning())
        m_dragging = true;
}

void CBlock::DragUpdate(SDragGestureEventInfo* info)
{
    const std::shared_ptr<CPathpoint> current = GetPathpoint();
    const std::shared_ptr<CBlocksMinigame> owner = GetOwner();
    if (!m_dragging || !current || !owner || !info)
        return;
    vec2 pointer;
    ParentToLocal(pointer, info->position, false);
    const std::shared_ptr<CPathpoint> nearest = GetNearestPathpoint(pointer);
    if (!nearest)
        return;
    // Constrained to the links of the current point, not of the nearest one. Once SetPathpoint
    // below has moved the place on, the next update measures from there, and a long drag walks the
    // links one after another.
    const vec2 onTrack = GetConstrainedPosition(pointer, current);
    const vec2 before = GetPosition();
    const float limit = kMaxDragStep * kMaxDragStep;
    // The move is dropped when the pointer is too far off the track or when the block would jump
    // too far from where it is; it then waits for the pointer to come back within reach.
    if (BlocksDistanceSquared(onTrack, pointer) >= limit || BlocksDistanceSquared(onTrack, before) >= limit)
        return;
    // Moved first and tested afterwards, because IsOverlapping reads the block's actual corners; a
    // refused move is taken back.
    SetPosition(onTrack);
    const std::shared_ptr<CBlock> self = std::dynamic_pointer_cast<CBlock>(GetSharedSelf());
    const std::shared_ptr<CBlock> holder = owner->FindBlockOnPathpoint(nearest);
    // Two separate refusals: the block would cover another one, or the nearest point belongs to
    // another block even though the two do not touch yet. The second keeps a point from having two
    // holders.
    if (owner->IsOverlapping(self) || (holder && holder != self))
        SetPosition(before);
    else
        SetPathpoint(nearest);
}

void CBlock::DragEnd(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CPathpoint> current = GetPathpoint();
    if (!m_dragging || !current)
        return;
    // A block let go between two points snaps to the one it was last assigned.
    SetPosition(current->GetPosition());
    // Cleared before CheckSolved, since IsCorrect refuses a block that is being dragged.
    m_dragging = false;
    if (const std::shared_ptr<CBlocksMinigame> owner = GetOwner())
        owner->CheckSolved();
}

void CBlock::DragCancel(SDragGestureEventInfo* info)
{
    // A cancelled drag is not undone: the block settles on the point it has reached, as after a
    // normal release.
    DragEnd(info);
}

void CBlock::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(EGestureType::Drag);
}

// ---- CBlocksRotator

bool CBlocksRotator::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBlocksRotator;
    const auto stop = [&type](const char* name, reference_ptr<CPathpoint> C::*member, const char* where)
    {
        SetFieldDescription(type->AddField(CreateClassField("", name, member)),
                            (std::string("Connected Pathpoint lying ") + where +
                             " of the Rotator. Note: leave this field empty if you don't want the rotator to stop "
                             "in this position.")
                                .c_str());
    };
    stop("Top Connected Pathpoint", &C::m_top, "in the upper part");
    stop("Bottom Connected Pathpoint", &C::m_bottom, "in the lower part");
    stop("Left Connected Pathpoint", &C::m_left, "on the left side");
    stop("Right Connected Pathpoint", &C::m_right, "on the right side");
    SetFieldDescription(type->AddField(CreateClassField("", "Counterclockwise Rotation", &C::m_counterclockwise)),
                        "Select this option if object should rotate counterclockwise. Default is clockwise.");
    SetFieldDescription(type->AddField(CreateClassField("", "Steps To Change Rotation", &C::m_stepsToChange)),
                        "Number of rotations after which the direction of rotation is changed. Note: if default 0 "
                        "value is set then the direction of rotation will not be changed.");
    SetFieldDescription(type->AddField(CreateClassField("", "Rotator Angle", &C::m_angle)),
                        "Rotator start angle in degrees. Note: you should use one of these values: 0, 90, 180, 270");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Angle to rotate", &C::m_angleToRotate)), kFieldReadOnly);
    return true;
}

CBlocksRotator::CBlocksRotator() = default;
CBlocksRotator::~CBlocksRotator() = default;

// Angles run clockwise from the top. The double remainder also takes negative angles: -90 becomes
// 270, the left stop. Null stands both for a stop left empty and for an angle that is no quarter
// turn.
std::shared_ptr<CPathpoint> CBlocksRotator::StopAt(int32_t degrees)
{
    switch (((degrees % 360) + 360) % 360)
    {
    case 0:
        return m_top.lock();
    case 90:
        return m_right.lock();
    case 180:
        return m_bottom.lock();
    case 270:
        return m_left.lock();
    default:
        return nullptr;
    }
}

// Tries the four quarters ahead in the current direction and returns how many lead to the first
// stop in use. With stops at top and bottom, from 0 degrees the right is empty and the bottom
// gives 2. The fourth try is the starting stop itself, so a lone stop gives a full turn. With no
// stop at all the result is 4 and the output is left unwritten.
int CBlocksRotator::StepsToNextStop(int32_t degrees, std::shared_ptr<CPathpoint>* stop)
{
    for (int k = 1; k <= 4; ++k)
    {
        const int32_t turn = m_counterclockwise ? -90 * k : 90 * k;
        if (std::shared_ptr<CPathpoint> found = StopAt(degrees + 360 + turn))
        {
            if (stop)
                *stop = std::move(found);
            return k;
        }
    }
    return 4;
}

float CBlocksRotator::GetTurnAngle(int32_t degrees)
{
    return 90.0f * float(StepsToNextStop(degrees, nullptr));
}

std::shared_ptr<CPathpoint> CBlocksRotator::GetNextStopPathpoint(int32_t degrees)
{
    std::shared_ptr<CPathpoint> stop;
    StepsToNextStop(degrees, &stop);
    return stop;
}

void CBlocksRotator::UpdatePathpointInput()
{
    // All four are closed before the facing one is opened, so a stop left open by the previous
    // angle does not stay so. When the facing side has no stop, none is opened.
    for (reference_ptr<CPathpoint>* ref : {&m_top, &m_right, &m_bottom, &m_left})
        if (const std::shared_ptr<CPathpoint> point = ref->lock())
            point->SetNoInput(true);
    if (const std::shared_ptr<CPathpoint> open = StopAt(m_angle))
        open->SetNoInput(false);
}

void CBlocksRotator::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_angleToRotate <= 0.0f)
        return;
    if (BlocksTurnStep(*this, m_angleToRotate, timeStep, m_counterclockwise) > 0.0f)
        return;
    // A rotation that is not a number (or infinite) ends facing the top: the
    // table was drawn nowhere.
    if (!std::isfinite(GetRotation()))
        SetRotation(0.0f);
    // The facing angle is read back from the real rotation and rounded, so the errors of the
    // single steps do not add up over many turns.
    m_angle = int32_t(std::floor(ReduceTurns(GetRotation(), 360.0f * kBlocksDegree) / kBlocksDegree + 0.5f));
    // Negative angles alone are lifted here; StopAt reads 360 as 0.
    while (m_angle < 0)
        m_angle += 360;
    if (m_stepsToChange != 0)
    {
        // With 2 steps to a change, the first finished turn takes the count from 2 to 1, the
        // second reverses the direction and takes it to 0, and the next click loads 2 again. The
        // direction changes after the turn, so no turn reverses halfway.
        if (m_turnsLeft == 1)
            m_counterclockwise = !m_counterclockwise;
        if (m_turnsLeft > 0)
            --m_turnsLeft;
    }
    // Comes after the new angle is stored, since the stop to open is looked up by it.
    UpdatePathpointInput();
}

void CBlocksRotator::OnLoad()
{
    CPanel::OnLoad();
    m_turnsLeft = m_stepsToChange;
    // An angle that is no quarter turn would match no stop, so the table faces the top and is
    // drawn that way. Whole turns too many merely lose the surplus, 450 becoming 90 and -90
    // becoming 270, which looks the same and needs no new rotation.
    if (m_angle % 90 != 0)
    {
        m_angle = 0;
        SetRotation(0.0f);
    }
    else if (m_angle < 0 || m_angle >= 360)
    {
        // The stop of the angle within one turn: beyond it, the next stop's
        // angle overflowed at the ends of the int range.
        const int within = (m_angle % 360 + 360) % 360;
        TARVO_LOG_ERROR(1, "Blocks rotator '%s': \"Rotator Angle\" %d lies beyond one turn; it faces %d",
                        GetFullName().c_str(), m_angle, within);
        m_angle = within;
    }
}

void CBlocksRotator::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    // Only the left button and a touch turn the table.
    const std::shared_ptr<CBlocksMinigame> owner = m_owner.lock();
    // A click during a turn is dropped; it would otherwise restart the remaining angle and leave
    // the table between two stops.
    if ((kind != 0 && kind != 3) || !owner || m_angleToRotate > 0.0f)
        return;
    // The blocks get this same angle and step at the same speed, which keeps them in place on the
    // table as it turns.
    m_angleToRotate = GetTurnAngle(m_angle) * kBlocksDegree;
    const std::shared_ptr<CPathpoint> next = GetNextStopPathpoint(m_angle);
    if (m_turnsLeft == 0)
        m_turnsLeft = m_stepsToChange;
    const int32_t turn = int32_t(GetTurnAngle(m_angle)) * (m_counterclockwise ? -1 : 1);
    int32_t stopAngle = 0;
    // The order of this list is tied to stopAngle, which counts 0, 90, 180, 270 along with it.
    // Blocks on all four stops ride, not just the one on the open stop.
    for (reference_ptr<CPathpoint>* ref : {&m_top, &m_right, &m_bottom, &m_left})
    {
        const std::shared_ptr<CPathpoint> point = ref->lock();
        // The lookup relies on StartRotation leaving a block's place alone: if the place changed
        // at once, a block sent from top to right would be found again at the right stop and
        // started twice.
        const std::shared_ptr<CBlock> block = point ? owner->FindBlockOnPathpoint(point) : nullptr;
        if (block)
        {
            // Each block rides to the stop its own place turns to, so two
            // carried blocks never end on one point; where that place has no
            // stop, the block goes to the open one's next stop.
            std::shared_ptr<CPathpoint> arrival = StopAt(stopAngle + 360 + turn);
            // With stops at top and bottom the turn is 180: the top block looks up 0 + 360 + 180 =
            // 540, the bottom, and the bottom block 180 + 360 + 180 = 720, the top, so the two
            // swap.
            block->StartRotation(m_angleToRotate, GetPosition(), arrival ? arrival : next, m_counterclockwise);
        }
        // Advanced for empty stops as well, or the later ones would be taken for the wrong side.
        stopAngle += 90;
    }
}

// ---- CBlocksMinigame

bool CBlocksMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CBlocksMinigame::CBlocksMinigame() = default;
CBlocksMinigame::~CBlocksMinigame() = default;

bool CBlocksMinigame::IsAnyRotatorTurning() const
{
    return std::any_of(m_rotators.begin(), m_rotators.end(),
                       [](const std::weak_ptr<CBlocksRotator>& entry)
                       {
                           const std::shared_ptr<CBlocksRotator> rotator = entry.lock();
                           // A turntable that no longer exists counts as still.
                           return rotator && rotator->IsTurning();
                       });
}

bool CBlocksMinigame::IsOverlapping(const std::shared_ptr<CBlock>& block) const
{
    if (!block)
        return false;
    vec2 low;
    vec2 high;
    BlocksBounds(*block, low, high);
    for (const std::weak_ptr<CBlock>& entry : m_blocks)
    {
        const std::shared_ptr<CBlock> other = entry.lock();
        if (!other || other == block)
            continue;
        vec2 otherLow;
        vec2 otherHigh;
        BlocksBounds(*other, otherLow, otherHigh);
        // Rectangles that only touch leave no area between them.
        const float width = std::min(high.x, otherHigh.x) - std::max(low.x, otherLow.x);
        const float height = std::min(high.y, otherHigh.y) - std::max(low.y, otherLow.y);
        // Both extents must be positive. Spans of 0 to 50 and 50 to 100 give a width of 0 and may
        // stand side by side, while 0 to 51 gives 1. Blocks apart on both axes give two negative
        // extents, whose product alone would look like an area.
        if (width > 0.0f && height > 0.0f)
            return true;
    }
    return false;
}

std::shared_ptr<CBlock> CBlocksMinigame::FindBlockOnPathpoint(const std::shared_ptr<CPathpoint>& point) const
{
    for (const std::weak_ptr<CBlock>& entry : m_blocks)
        if (const std::shared_ptr<CBlock> block = entry.lock(); block && block->IsOnPathpoint(point))
            return block;
    return nullptr;
}

void CBlocksMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // A board that is laid out solved does not have to wait for a drag.
    CheckSolved();
}

void CBlocksMinigame::CheckSolved()
{
    // The test for an empty list matters: all_of is true for no blocks, and the puzzle would
    // finish by itself.
    if (!IsActive() || m_blocks.empty())
        return;
    if (const std::shared_ptr<IHierarchy> scene = GetHierarchy(); scene && scene->IsEditorHierarchy())
        return;
    const bool solved = std::all_of(m_blocks.begin(), m_blocks.end(),
                                    [](const std::weak_ptr<CBlock>& entry)
                                    {
                                        const std::shared_ptr<CBlock> block = entry.lock();
                                        // A block that has been destroyed counts as unsolved.
                                        return block && block->IsCorrect();
                                    });
    if (solved)
        FinishGame();
}

void CBlocksMinigame::Destroy()
{
    m_pathpoints.clear();
    m_blocks.clear();
    m_rotators.clear();
    CBaseMinigame::Destroy();
}

void CBlocksMinigame::FinishGame()
{
    // Blocks and turntables stop taking input before the base class finishes the game, so the
    // final board cannot be disturbed.
    for (const std::weak_ptr<CBlock>& entry : m_blocks)
        if (const std::shared_ptr<CBlock> block = entry.lock())
            block->SetNoInput(true);
    for (const std::weak_ptr<CBlocksRotator>& entry : m_rotators)
        if (const std::shared_ptr<CBlocksRotator> rotator = entry.lock())
            rotator->SetNoInput(true);
    CBaseMinigame::FinishGame();
}

void CBlocksMinigame::InitializeGame()
{
    // The puzzle's own subtree, so that two puzzles in one scene keep their
    // pieces apart; a puzzle that holds no block plays the scene's pieces
    // that lie beside it, under no other minigame.
    m_pathpoints.clear();
    // The lists are emptied first, so a second initialization does not gather the same pieces
    // twice.
    m_blocks.clear();
    m_rotators.clear();
    // The blocks are collected first because they decide where the other pieces come from;
    // pathpoints and turntables are taken from the same place as the blocks.
    CollectOfClass<CBlock>(*this, m_blocks);
    const bool own = !m_blocks.empty();
    if (own)
    {
        CollectOfClass<CPathpoint>(*this, m_pathpoints);
        CollectOfClass<CBlocksRotator>(*this, m_rotators);
    }
    else
    {
        CollectBesideMinigame<CPathpoint>(*this, m_pathpoints);
        CollectBesideMinigame<CBlock>(*this, m_blocks);
        CollectBesideMinigame<CBlocksRotator>(*this, m_rotators);
    }
    // Every point is opened before the turntables below close the stops they do not face. The
    // other way round, this loop would open those stops again.
    for (const std::weak_ptr<CPathpoint>& entry : m_pathpoints)
        if (const std::shared_ptr<CPathpoint> point = entry.lock())
            point->SetNoInput(false);
    const auto self = GetSelf();
    for (const std::weak_ptr<CBlock>& entry : m_blocks)
        if (const std::shared_ptr<CBlock> block = entry.lock())
        {
            block->SetOwner(self);
            // A block's turn is judged in whole degrees from 0 to 359.
            if (block->GetCorrectRotation() < 0 || block->GetCorrectRotation() >= 360)
                TARVO_LOG_ERROR(0,
                                "Blocks minigame '%s': block '%s' has \"Correct rotation\" %d, which no turn "
                                "reaches (use 0, 90, 180 or 270): only a skip ends the puzzle",
                                GetFullName().c_str(), block->GetFullName().c_str(), int(block->GetCorrectRotation()));
        }
    if (m_blocks.empty())
        TARVO_LOG_ERROR(0, "Blocks minigame '%s' has no blocks: only a skip ends it", GetFullName().c_str());
    for (const std::weak_ptr<CBlocksRotator>& entry : m_rotators)
        if (const std::shared_ptr<CBlocksRotator> rotator = entry.lock())
        {
            rotator->SetOwner(self);
            rotator->UpdatePathpointInput();
        }
}

void CBlocksMinigame::AutoSolve()
{
    // The turntables keep their angle; the blocks alone are moved, each straight to its goal
    // without checks for overlap or for a point already held.
    for (const std::weak_ptr<CBlock>& entry : m_blocks)
        if (const std::shared_ptr<CBlock> block = entry.lock())
            block->PlaceCorrectly();
    CBaseMinigame::AutoSolve();
}

void RegisterBlocksClasses()
{
    CBlock::GetStaticTypeInfo();
    CBlocksRotator::GetStaticTypeInfo();
    CBlocksMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CBlocksMinigame> CBlocksMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CBlocksMinigame>(GetSharedSelf());
}
} // namespace Tarvo
