#include "input/GestureRecognizers.h"

#include "input/WidgetsInput.h"

#include <cmath>

namespace Tarvo
{
namespace
{
using State = EGestureState;

constexpr uint32_t kTapTime = 600;
constexpr uint32_t kDragTime = 1000;
constexpr uint32_t kTwoTouchTime = 1000;
constexpr uint32_t kFlickTime = 1000;
constexpr uint32_t kLongPressTime = 300;
constexpr float kTapDistance = 0.4f;   // cm
constexpr float kDragDistance = 0.1f;  // cm
constexpr float kPinchDistance = 0.1f; // cm
constexpr float kFlickDistance = 0.2f; // cm
constexpr float kHoldDistance = 0.5f;  // cm
constexpr float kRotationThreshold = 0.17453294f;
constexpr float kFlickAngle = 0.5236f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
// Touches closer than this (pixels) make no pinch or rotation.
constexpr float kMinimumSpan = 1.0f;
// Shorter flick times (seconds) give no velocity.
constexpr float kMinimumFlickTime = 0.001f;

float Distance(const vec2& a, const vec2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Milliseconds from `from` to `to` in unsigned arithmetic, compared strictly.
bool MoreThan(uint32_t to, uint32_t from, uint32_t limit)
{
    return uint32_t(to - from) > limit;
}

// The direction of v in [0, 2 pi), with y pointing down the screen.
float Direction(const vec2& v)
{
    const float angle = std::atan2(-v.y, v.x);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// |a - b| taken the short way round the circle.
float AngleBetween(float a, float b)
{
    float difference = std::fmod(std::fabs(a - b), kTwoPi);
    if (difference > kPi)
        difference = kTwoPi - difference;
    return difference;
}

// atan2(dx, dy) of the unit vector from `from` to `to`.
float FlickAngle(const vec2& from, const vec2& to)
{
    const vec2 d = to - from;
    const float length = std::hypot(d.x, d.y);
    if (length <= 0.0f)
        return 0.0f;
    return std::atan2(d.x / length, d.y / length);
}
} // namespace

// ---- CGestureRecognizerBase

CGestureRecognizerBase::CGestureRecognizerBase(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter)
    : IGestureRecognizer(sequenceId, std::move(manager)), m_pixelsPerCentimeter(pixelsPerCentimeter)
{
}

bool CGestureRecognizerBase::Follow(const STouchInfo& touch)
{
    if (m_touchId == -1)
        m_touchId = touch.id;
    return touch.id == m_touchId;
}

void CGestureRecognizerBase::RejectTouch()
{
    if (!m_discrete && IsRunning())
        Cancel();
    else
        Fail();
}

void CGestureRecognizerBase::Report(int state, SGestureEventInfo& payload)
{
    payload.state = state;
    if (!m_manager)
        return;
    switch (state)
    {
    case State::Recognized: m_manager->OnGestureRecognized(m_sequenceId, payload); break;
    case State::Began: m_manager->OnGestureBegan(m_sequenceId, payload); break;
    case State::Updated: m_manager->OnGestureUpdated(m_sequenceId, payload); break;
    case State::Ended: m_manager->OnGestureEnded(m_sequenceId, payload); break;
    case State::Cancelled: m_manager->OnGestureCancelled(m_sequenceId, payload); break;
    default: break;
    }
}

// ---- Tap

CTapGestureRecognizer::CTapGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                             float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_maxDistance(kTapDistance * pixelsPerCentimeter)
{
    CTapGestureRecognizer::Reset();
}

void CTapGestureRecognizer::Reset()
{
    m_kind = EGestureType::Tap;
    m_discrete = true;
    m_state = State::Possible;
    m_touchId = -1;
    m_downPosition = vec2();
    m_downTime = 0;
}

void CTapGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Recognized || m_state == State::Failed || m_state == State::Cancelled)
        return;
    if (!Follow(touch))
    {
        Fail();
        return;
    }
    const bool within = Distance(touch.position, m_downPosition) <= m_maxDistance &&
                        !MoreThan(touch.time, m_downTime, kTapTime);
    switch (touch.phase)
    {
    case TouchBegan:
        m_downPosition = touch.position;
        m_downTime = touch.time;
        break;
    case TouchMoved:
        if (m_state == State::Possible && !within)
            Fail();
        break;
    case TouchEnded:
        if (m_state == State::Possible)
        {
            if (within)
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

void CTapGestureRecognizer::OnTime(uint32_t now)
{
    // Only while a touch is down: a tap that follows nothing has no time-out.
    if (m_state == State::Possible && m_touchId != -1 && MoreThan(now, m_downTime, kTapTime))
        Fail();
}

void CTapGestureRecognizer::Begin()
{
    m_state = State::Recognized;
    if (m_manager)
        m_manager->OnTap(m_sequenceId, m_downPosition);
}

void CTapGestureRecognizer::Cancel()
{
    Fail();
}

// ---- Drag

CDragGestureRecognizer::CDragGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_threshold(kDragDistance * pixelsPerCentimeter)
{
    CDragGestureRecognizer::Reset();
}

GestureKindSet CDragGestureRecognizer::GetRequiredFailures() const
{
    return GestureKindBit(EGestureType::Tap) | GestureKindBit(EGestureType::LongPress) |
           GestureKindBit(EGestureType::Press);
}

void CDragGestureRecognizer::Reset()
{
    m_kind = EGestureType::Drag;
    m_discrete = false;
    m_state = State::Possible;
    m_touchId = -1;
    m_payload = SDragGestureEventInfo();
    m_payload.state = State::Cancelled;
    m_start = m_current = m_velocity = vec2();
    m_startTime = 0;
}

void CDragGestureRecognizer::Advance(const STouchInfo& touch, int state)
{
    m_payload.delta = touch.position - m_payload.position;
    m_payload.position = m_current = touch.position;
    m_payload.velocity = m_velocity = touch.velocity;
    m_state = state;
    Report(state, m_payload);
}

void CDragGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        return;
    if (!Follow(touch))
    {
        RejectTouch();
        return;
    }
    switch (touch.phase)
    {
    case TouchBegan:
        m_payload.state = 0;
        m_state = State::Possible;
        m_payload.position = m_start = m_current = touch.position;
        m_payload.velocity = m_velocity = vec2();
        m_startTime = touch.time;
        break;
    case TouchMoved:
        if (IsRunning())
        {
            Advance(touch, State::Updated);
            break;
        }
        m_payload.position = m_current = touch.position;
        m_payload.velocity = m_velocity = touch.velocity;
        if (m_state == State::Possible)
        {
            if (MoreThan(touch.time, m_startTime, kDragTime))
                m_state = State::Failed;
            if (Distance(m_current, m_start) > m_threshold)
                m_state = State::Waiting;
        }
        break;
    case TouchEnded:
        if (IsRunning())
            Advance(touch, State::Ended);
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

void CDragGestureRecognizer::OnTime(uint32_t now)
{
    if (m_state == State::Possible && m_payload.state == 0 && MoreThan(now, m_startTime, kDragTime))
        m_state = State::Failed;
}

void CDragGestureRecognizer::Begin()
{
    m_state = State::Began;
    m_payload.position = m_start;
    m_payload.delta = vec2();
    m_payload.velocity = vec2();
    Report(State::Began, m_payload);
    if (m_state == State::Began && m_current != m_start)
    {
        m_state = State::Updated;
        m_payload.position = m_current;
        m_payload.delta = m_current - m_start;
        m_payload.velocity = m_velocity;
        Report(State::Updated, m_payload);
    }
}

void CDragGestureRecognizer::Cancel()
{
    if (!IsRunning())
        return;
    m_state = State::Cancelled;
    m_payload.delta = vec2();
    m_payload.velocity = vec2();
    Report(State::Cancelled, m_payload);
}

// ---- Grab

CGrabGestureRecognizer::CGrabGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_tap(sequenceId, nullptr, pixelsPerCentimeter), m_drag(sequenceId, nullptr, pixelsPerCentimeter)
{
    CGrabGestureRecognizer::Reset();
}

GestureKindSet CGrabGestureRecognizer::GetExcludedGestures() const
{
    return GestureKindBit(EGestureType::Tap);
}

void CGrabGestureRecognizer::Reset()
{
    m_kind = EGestureType::Grab;
    m_discrete = false;
    m_state = State::Possible;
    m_touchId = -1;
    m_payload = SGrabGestureEventInfo();
    m_tap.Reset();
    m_drag.Reset();
}

void CGrabGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        return;
    if (!Follow(touch))
    {
        RejectTouch();
        return;
    }
    if (m_state == State::Possible)
    {
        m_tap.OnTouch(touch);
        if (m_tap.GetState() == State::Waiting)
        {
            m_payload.delta = vec2();
            m_payload.position = touch.position;
            m_state = State::Waiting;
            m_tap.Reset();
        }
        else if (m_tap.GetState() == State::Failed || m_tap.GetState() == State::Cancelled)
            Fail();
    }
    else if (IsRunning())
        OnRunningTouch(touch);
    // Each touch is followed only until it ends.
    if (touch.phase == TouchEnded || touch.phase == TouchCancelled)
        m_touchId = -1;
}

void CGrabGestureRecognizer::OnRunningTouch(const STouchInfo& touch)
{
    if (touch.phase == TouchBegan)
    {
        m_tap.Reset();
        m_drag.Reset();
    }
    m_tap.OnTouch(touch);
    m_drag.OnTouch(touch);
    m_payload.keepGrabbed = false;
    const auto follow = [&] {
        m_payload.delta = touch.position - m_payload.position;
        m_payload.position = touch.position;
    };
    if (m_drag.GetState() == State::Waiting && m_tap.GetState() == State::Failed)
    {
        m_drag.Begin();
        m_tap.Fail();
        m_payload.position = m_drag.GetStartPosition();
        m_state = State::Updated;
        m_payload.grabPhase = 3;
        Report(State::Updated, m_payload);
    }
    else if (m_drag.GetState() == State::Updated)
    {
        follow();
        m_state = State::Updated;
        m_payload.grabPhase = 4;
        Report(State::Updated, m_payload);
    }
    else if (m_drag.GetState() == State::Ended)
    {
        follow();
        m_payload.grabPhase = 5;
        ReportEnded();
    }
    else if (m_drag.GetState() == State::Cancelled)
    {
        follow();
        Cancel();
    }
    else if (m_tap.GetState() == State::Waiting)
    {
        m_payload.delta = vec2();
        m_payload.position = touch.position;
        m_payload.grabPhase = 0;
        ReportEnded();
        m_tap.Reset();
    }
}

void CGrabGestureRecognizer::ReportEnded()
{
    m_state = State::Ended;
    m_payload.keepGrabbed = false;
    Report(State::Ended, m_payload);
    if (m_payload.keepGrabbed)
    {
        m_payload.keepGrabbed = false;
        m_state = State::Updated;
        m_payload.state = State::Updated;
    }
}

void CGrabGestureRecognizer::OnTime(uint32_t now)
{
    m_tap.OnTime(now);
}

void CGrabGestureRecognizer::Begin()
{
    m_state = State::Began;
    Report(State::Began, m_payload);
}

void CGrabGestureRecognizer::Cancel()
{
    if (!IsRunning())
        return;
    m_state = State::Cancelled;
    m_payload.keepGrabbed = false;
    Report(State::Cancelled, m_payload);
}

// ---- Pinch and Rotation

CTwoTouchGestureRecognizer::CTwoTouchGestureRecognizer(int32_t sequenceId,
                                                       std::shared_ptr<IWidgetsInputManager> manager,
                                                       float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter)
{
}

void CTwoTouchGestureRecognizer::ResetTouches()
{
    m_discrete = false;
    m_state = State::Possible;
    m_touchId = m_secondId = -1;
    m_startPositions = {};
    m_currentPositions = {};
    m_secondDownTime = 0;
}

vec2 CTwoTouchGestureRecognizer::Centre() const
{
    return 0.5f * (m_currentPositions[0] + m_currentPositions[1]);
}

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
                m_startPositions[0] = m_currentPositions[0] = touch.position;
                break;
            }
            m_currentPositions[index] = touch.position;
            if (Distance(m_startPositions[0], m_startPositions[1]) < kMinimumSpan ||
                Distance(m_currentPositions[0], m_currentPositions[1]) < kMinimumSpan)
                m_state = State::Failed;
            else
                TestThreshold();
            if (m_state == State::Possible && MoreThan(touch.time, m_secondDownTime, kTwoTouchTime))
                m_state = State::Failed;
        }
        else if (m_state == State::Waiting)
            m_currentPositions[index] = touch.position;
        else
            Advance(index, touch.position, State::Updated);
        break;
    case TouchEnded:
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

void CTwoTouchGestureRecognizer::OnTime(uint32_t now)
{
    if (m_secondId != -1 && m_state == State::Possible && MoreThan(now, m_secondDownTime, kTwoTouchTime))
        m_state = State::Failed;
}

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

void CTwoTouchGestureRecognizer::Cancel()
{
    if (!IsRunning())
        return;
    m_state = State::Cancelled;
    Report(State::Cancelled, Payload());
}

CPinchGestureRecognizer::CPinchGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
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
    m_kind = EGestureType::Pinch;
    ResetTouches();
    m_payload = SPinchGestureEventInfo();
    m_payload.state = State::Cancelled;
}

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
    m_payload.scaleChange = scale / m_payload.scale;
    m_payload.scale = scale;
    return true;
}

bool CPinchGestureRecognizer::BeginPayload()
{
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
    m_kind = EGestureType::Rotation;
    ResetTouches();
    m_payload = SRotationGestureEventInfo();
    m_payload.state = State::Cancelled;
}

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

// ---- FirstTouch

CFirstTouchGestureRecognizer::CFirstTouchGestureRecognizer(int32_t sequenceId,
                                                           std::shared_ptr<IWidgetsInputManager> manager,
                                                           float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter)
{
    CFirstTouchGestureRecognizer::Reset();
}

void CFirstTouchGestureRecognizer::Reset()
{
    m_kind = EGestureType::FirstTouch;
    m_discrete = true;
    m_state = State::Possible;
    m_payload = SGestureEventInfo(EGestureType::FirstTouch);
}

void CFirstTouchGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Possible && touch.phase == TouchBegan)
    {
        m_payload.position = touch.position;
        m_state = State::Waiting;
    }
}

void CFirstTouchGestureRecognizer::Begin()
{
    m_state = State::Recognized;
    Report(State::Recognized, m_payload);
}

void CFirstTouchGestureRecognizer::Cancel()
{
    Fail();
}

// ---- Flick

CFlickGestureRecognizer::CFlickGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                                 float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_threshold(kFlickDistance * pixelsPerCentimeter)
{
    CFlickGestureRecognizer::Reset();
}

GestureKindSet CFlickGestureRecognizer::GetRequiredFailures() const
{
    return GestureKindBit(EGestureType::Tap);
}

void CFlickGestureRecognizer::Reset()
{
    m_kind = EGestureType::Flick;
    m_discrete = true;
    m_state = State::Possible;
    m_touchId = -1;
    m_payload = SFlickGestureEventInfo();
    m_start = m_thresholdPosition = vec2();
    m_downTime = m_thresholdTime = 0;
    m_thresholdPassed = false;
    m_angle = 0.0f;
}

void CFlickGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state != State::Possible)
        return;
    if (!Follow(touch))
    {
        Fail();
        return;
    }
    switch (touch.phase)
    {
    case TouchBegan:
        m_start = touch.position;
        m_downTime = touch.time;
        break;
    case TouchMoved:
        if (MoreThan(touch.time, m_downTime, kFlickTime))
        {
            Fail();
            break;
        }
        if (!m_thresholdPassed)
        {
            if (Distance(touch.position, m_start) > m_threshold)
            {
                m_thresholdPassed = true;
                m_thresholdPosition = touch.position;
                m_thresholdTime = touch.time;
                m_angle = FlickAngle(m_start, touch.position);
            }
        }
        else if (AngleBetween(FlickAngle(m_start, touch.position), m_angle) > kFlickAngle)
            Fail();
        break;
    case TouchEnded:
    {
        if (MoreThan(touch.time, m_downTime, kFlickTime) || !m_thresholdPassed)
        {
            Fail();
            break;
        }
        const float dt = float(int32_t(touch.time - m_thresholdTime)) / 1000.0f;
        m_payload.velocity =
            std::fabs(dt) < kMinimumFlickTime ? vec2() : (1.0f / dt) * (touch.position - m_thresholdPosition);
        m_state = State::Waiting;
        break;
    }
    default: // cancelled
        Fail();
        break;
    }
}

void CFlickGestureRecognizer::OnTime(uint32_t now)
{
    if (m_touchId != -1 && m_state == State::Possible && MoreThan(now, m_downTime, kFlickTime))
        Fail();
}

void CFlickGestureRecognizer::Begin()
{
    m_state = State::Recognized;
    m_payload.position = m_start;
    Report(State::Recognized, m_payload);
}

void CFlickGestureRecognizer::Cancel()
{
    Fail();
}

// ---- LongPress and Press

CHoldGestureRecognizer::CHoldGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter, int kind)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_maxDistance(kHoldDistance * pixelsPerCentimeter), m_payload(kind)
{
}

bool CHoldGestureRecognizer::IsAway(const vec2& position) const
{
    return Distance(position, m_payload.position) > m_maxDistance;
}

void CHoldGestureRecognizer::Abandon()
{
    if (m_state == State::Began)
        Cancel();
    else
        Fail();
}

void CHoldGestureRecognizer::Release(const vec2& position)
{
    if (m_state != State::Began)
        Fail();
    else if (IsAway(position))
        Cancel();
    else
    {
        m_state = State::Ended;
        Report(State::Ended, m_payload);
    }
}

void CHoldGestureRecognizer::Begin()
{
    m_state = State::Began;
    Report(State::Began, m_payload);
}

void CHoldGestureRecognizer::Cancel()
{
    if (m_state != State::Began)
        return;
    m_state = State::Cancelled;
    Report(State::Cancelled, m_payload);
}

CLongPressGestureRecognizer::CLongPressGestureRecognizer(int32_t sequenceId,
                                                         std::shared_ptr<IWidgetsInputManager> manager,
                                                         float pixelsPerCentimeter)
    : CHoldGestureRecognizer(sequenceId, std::move(manager), pixelsPerCentimeter, EGestureType::LongPress)
{
    CLongPressGestureRecognizer::Reset();
}

GestureKindSet CLongPressGestureRecognizer::GetRequiredFailures() const
{
    return GestureKindBit(EGestureType::Tap);
}

void CLongPressGestureRecognizer::Reset()
{
    m_kind = EGestureType::LongPress;
    m_discrete = false;
    m_state = State::Possible;
    m_touchId = -1;
    m_payload = SGestureEventInfo(EGestureType::LongPress);
    m_downTime = 0;
}

void CLongPressGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        return;
    if (!Follow(touch))
    {
        RejectTouch();
        return;
    }
    switch (touch.phase)
    {
    case TouchBegan:
        m_state = State::Possible;
        m_payload.position = touch.position;
        m_downTime = touch.time;
        break;
    case TouchMoved:
        if (m_state == State::Possible && MoreThan(touch.time, m_downTime, kLongPressTime))
            m_state = State::Waiting;
        if (IsAway(touch.position))
            Abandon();
        break;
    case TouchEnded: Release(touch.position); break;
    default: Abandon(); break;
    }
}

void CLongPressGestureRecognizer::OnTime(uint32_t now)
{
    if (m_state == State::Possible && m_touchId != -1 && MoreThan(now, m_downTime, kLongPressTime))
        m_state = State::Waiting;
}

CPressGestureRecognizer::CPressGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                                 float pixelsPerCentimeter)
    : CHoldGestureRecognizer(sequenceId, std::move(manager), pixelsPerCentimeter, EGestureType::Press)
{
    CPressGestureRecognizer::Reset();
}

void CPressGestureRecognizer::Reset()
{
    m_kind = EGestureType::Press;
    m_discrete = false;
    m_state = State::Possible;
    m_touchId = -1;
    m_payload = SGestureEventInfo(EGestureType::Press);
    m_downTime = 0;
}

void CPressGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        return;
    if (!Follow(touch))
    {
        RejectTouch();
        return;
    }
    switch (touch.phase)
    {
    case TouchBegan:
        m_state = State::Waiting;
        m_payload.position = touch.position;
        m_downTime = touch.time;
        break;
    case TouchMoved:
        if (IsAway(touch.position))
            Abandon();
        break;
    case TouchEnded: Release(touch.position); break;
    default: Abandon(); break;
    }
}

// ---- SimpleTouch

CSimpleTouchGestureRecognizer::CSimpleTouchGestureRecognizer(int32_t sequenceId,
                                                             std::shared_ptr<IWidgetsInputManager> manager,
                                                             float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter)
{
    CSimpleTouchGestureRecognizer::Reset();
}

GestureKindSet CSimpleTouchGestureRecognizer::GetSimultaneousGestures() const
{
    return GestureKindBit(EGestureType::Tap) | GestureKindBit(EGestureType::Drag) |
           GestureKindBit(EGestureType::Grab) | GestureKindBit(EGestureType::FirstTouch) |
           GestureKindBit(EGestureType::Flick) | GestureKindBit(EGestureType::LongPress) |
           GestureKindBit(EGestureType::Press);
}

void CSimpleTouchGestureRecognizer::Reset()
{
    m_kind = EGestureType::SimpleTouch;
    m_discrete = false;
    m_state = State::Possible;
    m_touchId = -1;
    m_payload = SGestureEventInfo(EGestureType::SimpleTouch);
    m_down = m_current = vec2();
}

void CSimpleTouchGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        return;
    if (!Follow(touch))
    {
        RejectTouch();
        return;
    }
    switch (touch.phase)
    {
    case TouchBegan:
        m_state = State::Waiting;
        m_payload.position = m_down = m_current = touch.position;
        break;
    case TouchMoved:
        m_current = touch.position;
        if (IsRunning())
        {
            m_state = State::Updated;
            m_payload.position = touch.position;
            Report(State::Updated, m_payload);
        }
        else if (m_state == State::Waiting)
            m_payload.position = touch.position;
        break;
    case TouchEnded:
        if (IsRunning())
        {
            m_state = State::Ended;
            m_payload.position = m_current = touch.position;
            Report(State::Ended, m_payload);
        }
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

void CSimpleTouchGestureRecognizer::Begin()
{
    m_state = State::Began;
    m_payload.position = m_down;
    Report(State::Began, m_payload);
    if (m_state == State::Began && m_current != m_down)
    {
        m_state = State::Updated;
        m_payload.position = m_current;
        Report(State::Updated, m_payload);
    }
}

void CSimpleTouchGestureRecognizer::Cancel()
{
    if (!IsRunning())
        return;
    m_state = State::Cancelled;
    Report(State::Cancelled, m_payload);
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
    m_kind = EGestureType::FourTap;
    m_discrete = true;
    m_state = State::Possible;
    m_touchId = -1;
    m_payload = SGestureEventInfo(EGestureType::FourTap);
    m_touches = {};
    m_seen = 0;
}

bool CTapFourGestureRecognizer::WithinLimits(const STouch& touch, const vec2& position, uint32_t time) const
{
    return Distance(position, touch.downPosition) <= m_maxDistance && !MoreThan(time, touch.downTime, kTapTime);
}

void CTapFourGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (m_state == State::Recognized || m_state == State::Failed)
        return;
    size_t index = 0;
    while (index < m_seen && m_touches[index].id != touch.id)
        ++index;
    if (index == m_seen)
    {
        if (m_seen == kTouches)
        {
            Fail();
            return;
        }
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

void CTapFourGestureRecognizer::Cancel()
{
    Fail();
}
} // namespace Tarvo
