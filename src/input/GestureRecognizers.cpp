/*
 * Turns touch records and time ticks into tap, drag, grab, first-touch, flick, hold and
 * simple-touch gestures. OnTouch and OnTime only bring a recognizer as far as Waiting or Failed;
 * Begin, called from outside, makes the first report, and later touches then update, end or cancel
 * the continuous kinds. The shared base follows one touch id and routes payloads to the manager by
 * state. Since a gesture may begin well after its touch came down, the recognizers store the start
 * position and some replay the movement made meanwhile. The grab runs a private tap and drag as
 * detectors and does the reporting itself.
 */
#include "input/GestureRecognizers.h"

#include "input/GestureRecognizersInternal.h"
#include "input/WidgetsInput.h"
#include "reflection/TypeInfo.h"

#include <cmath>

namespace Tarvo
{
namespace
{
// The reflection's descriptors of the two records events carry get their sizes.
[[maybe_unused]] const bool s_gestureRecordSizesGiven =
    (SetGestureRecordSizes(sizeof(SDragGestureEventInfo), sizeof(SGrabGestureEventInfo)), true);
} // namespace

using namespace GestureRecognizersDetail;


// ---- CGestureRecognizerBase

CGestureRecognizerBase::CGestureRecognizerBase(int32_t sequenceId,
                                               std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter)
    : IGestureRecognizer(sequenceId, std::move(manager)), m_pixelsPerCentimeter(pixelsPerCentimeter)
{
}

// The first touch seen while no id is held is adopted, whatever its phase. With touch 5 adopted,
// touch 6 gives false and 5 stays the followed one.
bool CGestureRecognizerBase::Follow(const STouchInfo& touch)
{
    if (m_touchId == -1)
        m_touchId = touch.id;
    return touch.id == m_touchId;
}

// Only the common part: each Reset adds its own fields. The pixel thresholds and the sequence id
// survive, so a recognizer can be reused without being rebuilt.
void CGestureRecognizerBase::ResetRecognizer(int kind, bool discrete)
{
    m_kind = kind;
    m_discrete = discrete;
    m_state = State::Possible;
    m_touchId = -1;
}

// Entry check of the continuous kinds. A false answer may come with a state change, because a
// second touch has by then failed or cancelled the gesture; callers must simply return. Recognized
// is not tested, since the kinds that call this never enter it.
bool CGestureRecognizerBase::Accept(const STouchInfo& touch)
{
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        return false;
    if (Follow(touch))
        return true;
    RejectTouch();
    return false;
}

// Serves the kinds that have no running phase. A gesture that is already Recognized stays so,
// because Fail only acts on Possible and Waiting.
void CGestureRecognizerBase::Cancel()
{
    Fail();
}

// Fail does nothing to a begun gesture, and the overriding Cancel methods do nothing to one that
// has not begun, so the right one must be picked here. A running gesture thereby gets its
// cancelled report.
void CGestureRecognizerBase::RejectTouch()
{
    if (!m_discrete && IsRunning())
        Cancel();
    else
        Fail();
}

// Callers set m_state before calling, so code that reaches the recognizer during the report sees
// the new state. The payload is the recognizer's own member: what a receiver writes into it is
// still there at the next report unless the recognizer overwrites it.
void CGestureRecognizerBase::Report(int state, SGestureEventInfo& payload)
{
    payload.state = state;
    if (!m_manager)
        return;
    switch (state)
    {
    case State::Recognized:
        m_manager->OnGestureRecognized(m_sequenceId, payload);
        break;
    case State::Began:
        m_manager->OnGestureBegan(m_sequenceId, payload);
        break;
    case State::Updated:
        m_manager->OnGestureUpdated(m_sequenceId, payload);
        break;
    case State::Ended:
        m_manager->OnGestureEnded(m_sequenceId, payload);
        break;
    case State::Cancelled:
        m_manager->OnGestureCancelled(m_sequenceId, payload);
        break;
    default:
        break;
    }
}

// ---- Tap

CTapGestureRecognizer::CTapGestureRecognizer(int32_t sequenceId,
                                             std::shared_ptr<IWidgetsInputManager> manager,
                                             float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_maxDistance(kTapDistance * pixelsPerCentimeter)
{
    // Sets the kind and flags that the interface leaves at -1 and false. The qualified name spells
    // out what a constructor does anyway: no further override would be reached from here.
    CTapGestureRecognizer::Reset();
}

void CTapGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::Tap, true);
    m_downPosition = vec2();
    m_downTime = 0;
}

void CTapGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    // Waiting is let through on purpose of the next test: a second finger still fails a tap that
    // has been completed but not begun.
    if (m_state == State::Recognized || m_state == State::Failed || m_state == State::Cancelled)
        return;
    if (!Follow(touch))
    {
        Fail();
        return;
    }
    // Measured against the stored touch-down, so the result means nothing for a TouchBegan record,
    // whose case does not read it. A distance exactly at the limit still counts as a tap.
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
    // The limits are checked again on release, because the last record can be further away or
    // later than any move before it.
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

// Catches a finger that is held still and so sends no moves that could reveal the elapsed time.
void CTapGestureRecognizer::OnTime(uint32_t now)
{
    // Only while a touch is down: a tap that follows nothing has no time-out.
    if (m_state == State::Possible && m_touchId != -1 && MoreThan(now, m_downTime, kTapTime))
        Fail();
}

// Unlike the other kinds, a tap carries no payload: it goes through OnTap, with the position where
// the touch came down, not where it was lifted.
void CTapGestureRecognizer::Begin()
{
    m_state = State::Recognized;
    if (m_manager)
        m_manager->OnTap(m_sequenceId, m_downPosition);
}

// ---- Drag

CDragGestureRecognizer::CDragGestureRecognizer(int32_t sequenceId,
                                               std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_threshold(kDragDistance * pixelsPerCentimeter)
{
    CDragGestureRecognizer::Reset();
}

// A drag that has passed its distance stays Waiting until these kinds are out of the way, so a
// short wobble during a tap or a press does not move a widget.
GestureKindSet CDragGestureRecognizer::GetRequiredFailures() const
{
    return GestureKindBit(EGestureType::Tap) | GestureKindBit(EGestureType::LongPress) |
           GestureKindBit(EGestureType::Press);
}

void CDragGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::Drag, false);
    m_payload = SDragGestureEventInfo();
    // Marks that no touch has come down yet. TouchBegan sets it to 0, and OnTime tests for that 0;
    // otherwise an idle drag would time out against a start time of 0.
    m_payload.state = State::Cancelled;
    m_start = m_current = m_velocity = vec2();
    m_startTime = 0;
}

// The delta must be taken before the position is overwritten, as the payload still holds the
// previously reported point. From (100, 50) to a touch at (108, 50) the delta is (8, 0).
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
    if (!Accept(touch))
        return;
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
        // Before the drag begins, movement is recorded but not reported; Begin uses these values
        // to catch up.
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
    // A drag that is still Waiting when the finger lifts fails without any report, even though it
    // passed the distance.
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

// Times out only a drag still short of its distance. Once Waiting, it may wait for the other kinds
// as long as the touch lasts.
void CDragGestureRecognizer::OnTime(uint32_t now)
{
    if (m_state == State::Possible && m_payload.state == 0 && MoreThan(now, m_startTime, kDragTime))
        m_state = State::Failed;
}

// Reports the start point first, so receivers can take their offset from where the finger came
// down, then one update for the distance covered while waiting. With a start at (100, 100) and the
// finger now at (130, 100), Began carries (100, 100) and delta (0, 0), Updated carries (130, 100)
// and delta (30, 0).
void CDragGestureRecognizer::Begin()
{
    m_state = State::Began;
    m_payload.position = m_start;
    m_payload.delta = vec2();
    m_payload.velocity = vec2();
    Report(State::Began, m_payload);
    // The state is read again because the Began report may have led to a Cancel; an update after
    // that would revive a finished gesture.
    if (m_state == State::Began && m_current != m_start)
    {
        m_state = State::Updated;
        m_payload.position = m_current;
        m_payload.delta = m_current - m_start;
        m_payload.velocity = m_velocity;
        Report(State::Updated, m_payload);
    }
}

// The position stays that of the last report. Possible and Waiting are left as they are; Fail is
// the way out of those.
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

CGrabGestureRecognizer::CGrabGestureRecognizer(int32_t sequenceId,
                                               std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_tap(sequenceId, nullptr, pixelsPerCentimeter), m_drag(sequenceId, nullptr, pixelsPerCentimeter)
{
    // The inner tap and drag are built with an empty manager, so they change state but report
    // nothing. The grab reads their states and sends its own reports.
    CGrabGestureRecognizer::Reset();
}

// The first tap both starts a grab and satisfies a plain tap; with this relation the grab wins and
// the same touch is not reported twice.
GestureKindSet CGrabGestureRecognizer::GetExcludedGestures() const
{
    return GestureKindBit(EGestureType::Tap);
}

void CGrabGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::Grab, false);
    m_payload = SGrabGestureEventInfo();
    m_tap.Reset();
    m_drag.Reset();
}

// A grab spans several touches: one tap to pick up, then further touches to drag or drop. The
// followed id is therefore released at the end of each touch, and the next touch may have another
// id. While Waiting, touches are followed but otherwise ignored.
void CGrabGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (!Accept(touch))
        return;
    if (m_state == State::Possible)
    {
        m_tap.OnTouch(touch);
        if (m_tap.GetState() == State::Waiting)
        {
            m_payload.delta = vec2();
            m_payload.position = touch.position;
            m_state = State::Waiting;
            // Frees the inner tap, which would otherwise stay Waiting.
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

// Feeds both detectors and lets the first matching state decide. While neither is conclusive
// nothing is reported, as the touch may still become the second tap that ends the grab. If both
// have failed, the touch is spent and the grab carries on unchanged until another one comes down.
void CGrabGestureRecognizer::OnRunningTouch(const STouchInfo& touch)
{
    // The reset must precede the feeding below, so that both detectors take their start position
    // and time from this very record.
    if (touch.phase == TouchBegan)
    {
        m_tap.Reset();
        m_drag.Reset();
    }
    m_tap.OnTouch(touch);
    m_drag.OnTouch(touch);
    m_payload.keepGrabbed = false;
    const auto follow = [&]
    {
        m_payload.delta = touch.position - m_payload.position;
        m_payload.position = touch.position;
    };
    // The drag part starts only when the movement is long enough and can no longer be a tap. Begin
    // leaves the inner drag in Updated, since its current point differs from its start, so the
    // next move lands in the branch below.
    if (m_drag.GetState() == State::Waiting && m_tap.GetState() == State::Failed)
    {
        m_drag.Begin();
        m_tap.Fail();
        // Going back to the touch-down point makes the next delta cover the whole way: down at
        // (10, 10) and a next move at (40, 10) give (30, 0).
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
        // Updates the payload first, because Cancel reports position and delta as it finds them.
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

// The flag is cleared before the report so that only an answer to this very report counts. If a
// receiver sets it, the grab returns silently to Updated and accepts the next touch; otherwise it
// stays Ended and Accept turns further touches away.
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

// Only the inner tap needs the clock. If it times out during the first touch, the grab itself
// fails at the next touch record, when OnTouch looks at the inner state.
void CGrabGestureRecognizer::OnTime(uint32_t now)
{
    m_tap.OnTime(now);
}

// The payload still holds the point where the first tap was lifted, stored when the grab became
// Waiting.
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
    ResetRecognizer(EGestureType::FirstTouch, true);
    m_payload = SGestureEventInfo(EGestureType::FirstTouch);
}

// Takes the first touch-down of any finger and follows no id. Later records, its release included,
// change nothing, so a quick lift cannot undo a first touch that is still Waiting.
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

// ---- Flick

CFlickGestureRecognizer::CFlickGestureRecognizer(int32_t sequenceId,
                                                 std::shared_ptr<IWidgetsInputManager> manager,
                                                 float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_threshold(kFlickDistance * pixelsPerCentimeter)
{
    CFlickGestureRecognizer::Reset();
}

// A flick that is complete on release still waits until the tap of the sequence has failed.
GestureKindSet CFlickGestureRecognizer::GetRequiredFailures() const
{
    return GestureKindBit(EGestureType::Tap);
}

void CFlickGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::Flick, true);
    m_payload = SFlickGestureEventInfo();
    m_start = m_thresholdPosition = vec2();
    m_downTime = m_thresholdTime = 0;
    m_thresholdPassed = false;
    m_angle = 0.0f;
}

void CFlickGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    // Once Waiting, the measured velocity is final; later touches neither change nor fail the
    // flick.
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
            // Keeps the point, time and direction at which the stroke became long enough. Speed is
            // measured from this point on, and the direction is what later moves are compared
            // with.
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
        // The release itself never passes the threshold: a stroke needs at least one earlier move
        // beyond it, or there is no reference point for the velocity.
        if (MoreThan(touch.time, m_downTime, kFlickTime) || !m_thresholdPassed)
        {
            Fail();
            break;
        }
        // The unsigned difference stays right when the millisecond clock wraps: 5 minus 4294967291
        // gives 10 ms.
        const float dt = float(int32_t(touch.time - m_thresholdTime)) / 1000.0f;
        // The average speed after the threshold point. From (100, 0) to (160, 0) in 100 ms it is
        // (600, 0), provided 0.1 s is not below kMinimumFlickTime. A shorter interval gives a zero
        // velocity instead of a huge quotient, and the flick still goes to Waiting.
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
    // Without a followed touch m_downTime is just the 0 from Reset, so the id test keeps an idle
    // flick from expiring.
    if (m_touchId != -1 && m_state == State::Possible && MoreThan(now, m_downTime, kFlickTime))
        Fail();
}

void CFlickGestureRecognizer::Begin()
{
    m_state = State::Recognized;
    m_payload.position = m_start;
    Report(State::Recognized, m_payload);
}

// ---- LongPress and Press

CHoldGestureRecognizer::CHoldGestureRecognizer(int32_t sequenceId,
                                               std::shared_ptr<IWidgetsInputManager> manager,
                                               float pixelsPerCentimeter, int kind, bool timed)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter),
      m_maxDistance(kHoldDistance * pixelsPerCentimeter), m_payload(kind), m_timed(timed)
{
    // Reset reads the kind out of m_payload, so the payload must already have been built with it
    // in the initialiser list.
    CHoldGestureRecognizer::Reset();
}

// The payload position is set at touch-down and not changed by moves, so the distance is from the
// start, not from the last record. For the same reason each hold report carries the touch-down
// point.
bool CHoldGestureRecognizer::IsAway(const vec2& position) const
{
    return Distance(position, m_payload.position) > m_maxDistance;
}

// A hold goes from Began straight to its end and has no Updated phase, so Began is the one state
// that needs a cancelled report.
void CHoldGestureRecognizer::Abandon()
{
    if (m_state == State::Began)
        Cancel();
    else
        Fail();
}

// A hold that has not begun fails on release, without a report. One that has begun ends only if
// the finger lifts within the distance; a last jump beyond it counts as cancelled.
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

void CHoldGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (!Accept(touch))
        return;
    switch (touch.phase)
    {
    case TouchBegan:
        // A long press waits for its time; a press waits at once.
        m_state = m_timed ? State::Possible : State::Waiting;
        m_payload.position = touch.position;
        m_downTime = touch.time;
        break;
    case TouchMoved:
        // Does the work of OnTime when moves keep arriving. The distance test follows, so a move
        // that is both late enough and too far away still fails the hold.
        if (m_timed && m_state == State::Possible && MoreThan(touch.time, m_downTime, kLongPressTime))
            m_state = State::Waiting;
        if (IsAway(touch.position))
            Abandon();
        break;
    case TouchEnded:
        Release(touch.position);
        break;
    default:
        Abandon();
        break;
    }
}

// The usual way for a still finger to complete a long press. Without a followed touch the down
// time is 0, and the id test keeps an idle recognizer from becoming Waiting.
void CHoldGestureRecognizer::OnTime(uint32_t now)
{
    if (m_timed && m_state == State::Possible && m_touchId != -1 && MoreThan(now, m_downTime, kLongPressTime))
        m_state = State::Waiting;
}

void CHoldGestureRecognizer::Reset()
{
    // The kind is carried over from the old payload into m_kind before the payload is replaced;
    // swapping the two lines would lose it.
    ResetRecognizer(m_payload.kind, false);
    m_payload = SGestureEventInfo(m_kind);
    m_downTime = 0;
}

CLongPressGestureRecognizer::CLongPressGestureRecognizer(int32_t sequenceId,
                                                         std::shared_ptr<IWidgetsInputManager> manager,
                                                         float pixelsPerCentimeter)
    : CHoldGestureRecognizer(sequenceId, std::move(manager), pixelsPerCentimeter, EGestureType::LongPress,
                             true)
{
}

// The hold time alone is not enough: the long press stays Waiting until the tap has failed.
GestureKindSet CLongPressGestureRecognizer::GetRequiredFailures() const
{
    return GestureKindBit(EGestureType::Tap);
}

CPressGestureRecognizer::CPressGestureRecognizer(int32_t sequenceId,
                                                 std::shared_ptr<IWidgetsInputManager> manager,
                                                 float pixelsPerCentimeter)
    : CHoldGestureRecognizer(sequenceId, std::move(manager), pixelsPerCentimeter, EGestureType::Press, false)
{
}

// ---- SimpleTouch

CSimpleTouchGestureRecognizer::CSimpleTouchGestureRecognizer(int32_t sequenceId,
                                                             std::shared_ptr<IWidgetsInputManager> manager,
                                                             float pixelsPerCentimeter)
    : CGestureRecognizerBase(sequenceId, std::move(manager), pixelsPerCentimeter)
{
    CSimpleTouchGestureRecognizer::Reset();
}

// Lets a simple touch run beside these single-finger gestures, so a widget can track the finger
// while, say, a drag is in progress. Pinch, Rotation and FourTap are not in the set.
GestureKindSet CSimpleTouchGestureRecognizer::GetSimultaneousGestures() const
{
    return GestureKindBit(EGestureType::Tap) | GestureKindBit(EGestureType::Drag) |
           GestureKindBit(EGestureType::Grab) | GestureKindBit(EGestureType::FirstTouch) |
           GestureKindBit(EGestureType::Flick) | GestureKindBit(EGestureType::LongPress) |
           GestureKindBit(EGestureType::Press);
}

void CSimpleTouchGestureRecognizer::Reset()
{
    ResetRecognizer(EGestureType::SimpleTouch, false);
    m_payload = SGestureEventInfo(EGestureType::SimpleTouch);
    m_down = m_current = vec2();
}

// Has no distance or time limit: the touch-down alone makes it Waiting, and only the release, a
// cancelled touch or a second finger stops it.
void CSimpleTouchGestureRecognizer::OnTouch(const STouchInfo& touch)
{
    if (!Accept(touch))
        return;
    switch (touch.phase)
    {
    case TouchBegan:
        m_state = State::Waiting;
        m_payload.position = m_down = m_current = touch.position;
        break;
    case TouchMoved:
        // Kept up to date while Waiting too, so that Begin can tell whether the finger has moved
        // since it came down.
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

// Began is reported at the touch-down point even if the finger has moved on; one update then
// brings receivers to the current point. Down at (20, 20) and now at (25, 20) gives two reports,
// without movement just one.
void CSimpleTouchGestureRecognizer::Begin()
{
    m_state = State::Began;
    m_payload.position = m_down;
    Report(State::Began, m_payload);
    // A gesture cancelled during the Began report must not be set back to Updated.
    if (m_state == State::Began && m_current != m_down)
    {
        m_state = State::Updated;
        m_payload.position = m_current;
        Report(State::Updated, m_payload);
    }
}

// Reports the last known position, since the cause may be another finger whose position does not
// belong to this gesture.
void CSimpleTouchGestureRecognizer::Cancel()
{
    if (!IsRunning())
        return;
    m_state = State::Cancelled;
    Report(State::Cancelled, m_payload);
}

} // namespace Tarvo
