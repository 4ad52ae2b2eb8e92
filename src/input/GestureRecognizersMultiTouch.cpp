// The recognizers of more than one touch: pinch and rotation over two
// touches, and the four-finger tap.
#include "input/GestureRecognizers.h"

#include "input/GestureRecognizersInternal.h"
#include "input/WidgetsInput.h"

namespace Tarvo
{
using namespace GestureRecognizersDetail;

// ---- Pinch and Rotation

CTwoTouchGestureRecognizer::CTwoTouchGestureRecognizer(int32_t sequenceId,
                                                       std::shared_ptr<IWidgetsInputManager> manager,
                                                       float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter)
{
}

// The positions are cleared together with the second id, so nothing of an earlier pair can enter
// the distances of the next one.
void CTwoTouchGestureRecognizer::ResetTouches()
{
    m_secondId = -1;
    m_startPositions = {};
    m_currentPositions = {};
    m_secondDownTime = 0;
}

vec2 CTwoTouchGestureRecognizer::Centre() const
{
    return 0.5f * (m_currentPositions[0] + m_currentPositions[1]);
}

// Slot 0 belongs to the first touch seen and slot 1 to the second; a record of a third touch goes
// to RejectTouch. Before the gesture runs, a record leads only to Possible, Waiting or Failed; the
// step to Began is made by Begin.
void CTwoTouchGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        return;
    size_t index = 0;
    if (m_touchId == -1 || touch.id == m_touchId)
        m_touchId = touch.id;
    else if (m_secondId == -1 || touch.id == m_secondId)
    {
        index = 1;
        if (m_secondId == -1)
        {
            // A second touch first seen moving starts where it is seen.
            m_secondId = touch.id;
            m_startPositions[1] = m_currentPositions[1] = touch.position;
            m_secondDownTime = touch.time;
        }
    }
    else
    {
        RejectTouch();
        return;
    }
    // Taken after the slots are assigned, so a second touch first seen moving already counts as
    // known and its record goes through the tests below.
    const bool bothKnown = m_secondId != -1;
    switch (touch.phase)
    {
    case TouchBegan:
        m_startPositions[index] = m_currentPositions[index] = touch.position;
        if (index == 1)
            m_secondDownTime = touch.time;
        m_state = State::Possible;
        break;
    case TouchMoved:
        if (m_state == State::Possible)
        {
            if (!bothKnown)
            {
                // With one touch there is no pair to measure, so the start follows it: travel
                // before the second touch does not count towards the threshold.
                m_startPositions[0] = m_currentPositions[0] = touch.position;
                break;
            }
            m_currentPositions[index] = touch.position;
            // The span is tested before the threshold, so a pair that closes from 60 pixels to 0.5
            // fails here instead of counting as a large change of distance.
            if (Distance(m_startPositions[0], m_startPositions[1]) < kMinimumSpan ||
                Distance(m_currentPositions[0], m_currentPositions[1]) < kMinimumSpan)
                m_state = State::Failed;
            else
                TestThreshold();
            // A pair still Possible exactly 1000 ms after the second touch-down stays so; at 1001
            // ms it fails.
            if (m_state == State::Possible && MoreThan(touch.time, m_secondDownTime, kTwoTouchTime))
                m_state = State::Failed;
        }
        else if (m_state == State::Waiting)
            m_currentPositions[index] = touch.position;
        else
            Advance(index, touch.position, State::Updated);
        break;
    case TouchEnded:
        // Lifting either touch ends a running gesture; one that is still Possible or Waiting
        // fails.
        if (IsRunning())
            Advance(index, touch.position, State::Ended);
        else
            Fail();
        break;
    default: // cancelled
        if (IsRunning())
            Cancel();
        else
            Fail();
        break;
    }
}

void CTwoTouchGestureRecognizer::Advance(size_t index, const vec2& position, int state)
{
    m_currentPositions[index] = position;
    Payload().position = Centre();
    if (!UpdatePayload())
    {
        Cancel();
        return;
    }
    m_state = state;
    Report(state, Payload());
}

// Applies the time limit when no record arrives. Without a second touch there is no time to
// measure from, and a gesture that is already Waiting does not time out here.
void CTwoTouchGestureRecognizer::OnTime(uint32_t now)
{
    if (m_secondId != -1 && m_state == State::Possible && MoreThan(now, m_secondDownTime, kTwoTouchTime))
        m_state = State::Failed;
}

// The start moves to the current positions, so the travel that crossed the threshold is not
// reported. Touches that landed 200 pixels apart and begin at 210 have scale 1 there, and
// spreading to 420 gives 2, not 2.1. The copy must precede BeginPayload, which measures the start
// positions.
void CTwoTouchGestureRecognizer::Begin()
{
    m_startPositions = m_currentPositions;
    if (!BeginPayload())
    {
        m_state = State::Failed;
        return;
    }
    m_state = State::Began;
    Payload().position = Centre();
    Report(State::Began, Payload());
}

// Does nothing unless the gesture runs, so a cancelled report can only follow a began one.
void CTwoTouchGestureRecognizer::Cancel()
{
    if (!IsRunning())
        return;
    m_state = State::Cancelled;
    Report(State::Cancelled, Payload());
}

// The threshold is kept in pixels: at 40 pixels per centimetre, 0.1 cm becomes 4 pixels.
CPinchGestureRecognizer::CPinchGestureRecognizer(int32_t sequenceId,
                                                 std::shared_ptr<IWidgetsInputManager> manager,
                                                 float pixelsPerCentimeter)
    : CTwoTouchGestureRecognizer(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_threshold(kPinchDistance * pixelsPerCentimeter)
{
    CPinchGestureRecognizer::Reset();
}

GestureKindSet CPinchGestureRecognizer::GetSimultaneousGestures() const
{
    return GestureKindBit(EGestureType::Rotation);
}

void CPinchGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::Pinch, false);
    ResetTouches();
    m_payload = SPinchGestureEventInfo();
    // The payload reads as Cancelled until the first Report sets its state.
    m_payload.state = State::Cancelled;
}

// The absolute difference lets both spreading and closing count. With a threshold of 4 pixels and
// a start distance of 200, both 195 and 205 lead to Waiting, while 203 stays Possible.
void CPinchGestureRecognizer::TestThreshold()
{
    const float start = Distance(m_startPositions[0], m_startPositions[1]);
    const float current = Distance(m_currentPositions[0], m_currentPositions[1]);
    if (std::fabs(current - start) > m_threshold)
        m_state = State::Waiting;
}

bool CPinchGestureRecognizer::UpdatePayload()
{
    const float current = Distance(m_currentPositions[0], m_currentPositions[1]);
    if (current < kMinimumSpan)
        return false;
    // The start distance is at least 1 pixel: BeginPayload refuses less.
    const float scale = current / Distance(m_startPositions[0], m_startPositions[1]);
    // The change is relative to the previous report, so it is computed before the scale is
    // overwritten. From a start of 200 pixels, 300 gives scale 1.5 and a following 330 gives scale
    // 1.65 with change 1.1. The span test above keeps the stored scale above zero for this
    // division.
    m_payload.scaleChange = scale / m_payload.scale;
    m_payload.scale = scale;
    return true;
}

bool CPinchGestureRecognizer::BeginPayload()
{
    // Moves made while Waiting are stored without a span test, so the touches may have come
    // together since the threshold was crossed.
    if (Distance(m_startPositions[0], m_startPositions[1]) < kMinimumSpan)
        return false;
    m_payload.scale = 1.0f;
    m_payload.scaleChange = 1.0f;
    return true;
}

CRotationGestureRecognizer::CRotationGestureRecognizer(int32_t sequenceId,
                                                       std::shared_ptr<IWidgetsInputManager> manager,
                                                       float pixelsPerCentimeter)
    : CTwoTouchGestureRecognizer(sequenceId, std::move(manager), pixelsPerCentimeter)
{
    CRotationGestureRecognizer::Reset();
}

GestureKindSet CRotationGestureRecognizer::GetSimultaneousGestures() const
{
    return GestureKindBit(EGestureType::Pinch);
}

void CRotationGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::Rotation, false);
    ResetTouches();
    m_payload = SRotationGestureEventInfo();
    m_payload.state = State::Cancelled;
}

// Going the short way round matters near direction 0: a turn from 355 to 6 degrees counts as 11
// degrees and passes, where the plain difference would be 349.
void CRotationGestureRecognizer::TestThreshold()
{
    const float start = Direction(m_startPositions[1] - m_startPositions[0]);
    const float current = Direction(m_currentPositions[1] - m_currentPositions[0]);
    if (AngleBetween(current, start) > kRotationThreshold)
        m_state = State::Waiting;
}

bool CRotationGestureRecognizer::UpdatePayload()
{
    const float rotation = Direction(m_startPositions[1] - m_startPositions[0]) -
                           Direction(m_currentPositions[1] - m_currentPositions[0]);
    m_payload.rotationChange = rotation - m_payload.rotation;
    m_payload.rotation = rotation;
    return true;
}

bool CRotationGestureRecognizer::BeginPayload()
{
    m_payload.rotation = 0.0f;
    m_payload.rotationChange = 0.0f;
    return true;
}

// ---- FourTap

CTapFourGestureRecognizer::CTapFourGestureRecognizer(int32_t sequenceId,
                                                     std::shared_ptr<IWidgetsInputManager> manager,
                                                     float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_maxDistance(kTapDistance * pixelsPerCentimeter)
{
    CTapFourGestureRecognizer::Reset();
}

void CTapFourGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::FourTap, true);
    m_payload = SGestureEventInfo(EGestureType::FourTap);
    m_touches = {};
    m_seen = 0;
}

// Both limits are inclusive: a touch exactly at the maximum distance or exactly 600 ms old still
// passes.
bool CTapFourGestureRecognizer::WithinLimits(const STouch& touch, const vec2& position, uint32_t time) const
{
    return Distance(position, touch.downPosition) <= m_maxDistance &&
           !MoreThan(time, touch.downTime, kTapTime);
}

void CTapFourGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Recognized || m_state == State::Failed)
        return;
    size_t index = 0;
    // Touches keep their slot in order of arrival, and slots are freed only by Reset. A search
    // that ends at m_seen means a new touch.
    while (index < m_seen && m_touches[index].id != touch.id)
        ++index;
    if (index == m_seen)
    {
        // A fifth touch fails the tap even when it is already Waiting. This test also keeps the
        // index inside m_touches.
        if (m_seen == kTouches)
        {
            Fail();
            return;
        }
        // Filled in before the phase is looked at, so a touch first seen moving is measured from
        // that record.
        m_touches[index].id = touch.id;
        m_touches[index].downPosition = touch.position;
        m_touches[index].downTime = touch.time;
        ++m_seen;
    }
    m_touchId = m_touches[0].id;
    STouch& followed = m_touches[index];
    switch (touch.phase)
    {
    case TouchBegan:
        followed.downPosition = touch.position;
        followed.downTime = touch.time;
        break;
    case TouchMoved:
        if (m_state == State::Possible && !WithinLimits(followed, touch.position, touch.time))
            Fail();
        break;
    case TouchEnded:
        if (m_state == State::Possible)
        {
            // One release is enough once four touches have been seen; the other three may still be
            // down. A release before the fourth touch arrives fails the tap.
            if (m_seen == kTouches && WithinLimits(followed, touch.position, touch.time))
                m_state = State::Waiting;
            else
                Fail();
        }
        break;
    default: // cancelled
        Fail();
        break;
    }
}

void CTapFourGestureRecognizer::OnTime(uint32_t now)
{
    // Once Waiting, the tap is no longer bound by the time limit.
    if (m_state != State::Possible)
        return;
    // A touch not yet down counts as down at time 0.
    for (const STouch& touch : m_touches)
        if (MoreThan(now, touch.downTime, kTapTime))
        {
            Fail();
            return;
        }
}

void CTapFourGestureRecognizer::Begin()
{
    m_state = State::Recognized;
    m_payload.position = m_touches[0].downPosition;
    Report(State::Recognized, m_payload);
}
} // namespace Tarvo
