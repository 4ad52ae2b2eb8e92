#pragma once
// The eleven built-in gesture recognizers (one per kind 0..10). Each follows
// the touch of the first record it receives (Pinch and Rotation two touches,
// FourTap four, FirstTouch none); a record of a further touch fails it while
// Possible or Waiting and cancels it while it runs (the discrete kinds always
// fail). Records that arrive once a recognizer is final are ignored. Time
// limits compare unsigned millisecond differences strictly; distances are
// Euclidean screen pixels compared strictly, the centimetre limits converted
// with the pixels per centimetre given at construction.
//
//  kind            limits                                       reports
//  0 Tap           within 0.4 cm, released within 600 ms         OnTap (touch-down position)
//  1 Drag          Waiting beyond 0.1 cm within 1000 ms          began, updated, ended, cancelled
//  2 Grab          picked up by a tap, moved by a later drag,    began, updated, ended, cancelled
//                  put down by the drag's end or a second tap
//  3 Pinch         distance changes by more than 0.1 cm within   began, updated, ended, cancelled
//                  1000 ms of the second touch-down
//  4 Rotation      direction turns by more than 10 degrees       began, updated, ended, cancelled
//                  within 1000 ms of the second touch-down
//  5 FirstTouch    the first touch-down                          recognized
//  6 Flick         beyond 0.2 cm, then straight within 30        recognized (start position, velocity)
//                  degrees, released within 1000 ms
//  7 LongPress     held within 0.5 cm for more than 300 ms       began, ended, cancelled
//  8 Press         held within 0.5 cm                            began, ended, cancelled
//  9 SimpleTouch   none                                          began, updated, ended, cancelled
// 10 FourTap       four touches, the first released within       recognized (first touch-down position)
//                  0.4 cm and 600 ms of its own touch-down
//
// Guarded geometry: Pinch and Rotation fail before beginning (and a running
// Pinch is cancelled) when their touches come closer than 1 pixel, and a Pinch
// whose touches are closer than 1 pixel when it would begin fails instead, so
// the scale never divides by less than 1 pixel; a flick released less than
// 1 ms after its threshold has velocity (0, 0). Direction differences that
// decide Rotation's and Flick's thresholds are taken the short way round.
// Main thread only.
#include "input/GestureEvents.h"
#include "input/GestureRecognizer.h"

#include <array>

namespace Tarvo
{
// What the single-touch recognizers share: the followed touch and the reports.
class CGestureRecognizerBase : public IGestureRecognizer
{
public:
    int32_t GetTouchId() const { return m_touchId; }

protected:
    CGestureRecognizerBase(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                           float pixelsPerCentimeter);

    // Adopts the record's touch when none is followed; false for a record of
    // another touch.
    bool Follow(const STouchInfo& touch);
    // The reaction to a record of another touch: Fail while Possible or
    // Waiting, Cancel while running (discrete kinds: Fail).
    void RejectTouch();
    // Sets the payload's state and reports it (nothing without a manager).
    void Report(int state, SGestureEventInfo& payload);

    float m_pixelsPerCentimeter;
    int32_t m_touchId = -1;
};

class CTapGestureRecognizer : public CGestureRecognizerBase
{
public:
    CTapGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                          float pixelsPerCentimeter = GetPixelsPerCentimeter());
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Begin() override;
    void Cancel() override;
    const vec2& GetDownPosition() const { return m_downPosition; }

private:
    float m_maxDistance;
    vec2 m_downPosition;
    uint32_t m_downTime = 0;
};

class CDragGestureRecognizer : public CGestureRecognizerBase
{
public:
    CDragGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                           float pixelsPerCentimeter = GetPixelsPerCentimeter());
    GestureKindSet GetRequiredFailures() const override;
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Begin() override;
    void Cancel() override;
    const SDragGestureEventInfo& GetPayload() const { return m_payload; }
    const vec2& GetStartPosition() const { return m_start; }

private:
    // Delta, position and velocity follow the record; then the state and its report.
    void Advance(const STouchInfo& touch, int state);

    float m_threshold;
    SDragGestureEventInfo m_payload;
    vec2 m_start;
    vec2 m_current;
    vec2 m_velocity;
    uint32_t m_startTime = 0;
};

class CGrabGestureRecognizer : public CGestureRecognizerBase
{
public:
    CGrabGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                           float pixelsPerCentimeter = GetPixelsPerCentimeter());
    GestureKindSet GetExcludedGestures() const override;
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Begin() override;
    void Cancel() override;
    const SGrabGestureEventInfo& GetPayload() const { return m_payload; }

private:
    void OnRunningTouch(const STouchInfo& touch);
    // The ended report; a receiver that sets keep grabbed keeps the grab Updated.
    void ReportEnded();

    SGrabGestureEventInfo m_payload;
    CTapGestureRecognizer m_tap;
    CDragGestureRecognizer m_drag;
};

// Pinch and Rotation: two followed touches, each with a start and a current position.
class CTwoTouchGestureRecognizer : public CGestureRecognizerBase
{
public:
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t now) override;
    void Begin() override;
    void Cancel() override;

protected:
    CTwoTouchGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                               float pixelsPerCentimeter);
    void ResetTouches();
    vec2 Centre() const;
    // A running gesture's touch moved or ended: the payload follows and the
    // state is reported (cancelled instead when UpdatePayload refuses).
    void Advance(size_t index, const vec2& position, int state);
    // While Possible with both touches known: Failed or Waiting as the kind decides.
    virtual void TestThreshold() = 0;
    // While running: the payload follows the current positions; false when
    // the gesture must be cancelled instead (the payload is then unchanged).
    virtual bool UpdatePayload() = 0;
    // The payload at the moment of beginning (start positions are the current
    // ones); false when the gesture cannot begin there (it fails instead).
    virtual bool BeginPayload() = 0;
    virtual SGestureEventInfo& Payload() = 0;

    int32_t m_secondId = -1;
    std::array<vec2, 2> m_startPositions;
    std::array<vec2, 2> m_currentPositions;
    uint32_t m_secondDownTime = 0;
};

class CPinchGestureRecognizer : public CTwoTouchGestureRecognizer
{
public:
    CPinchGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                            float pixelsPerCentimeter = GetPixelsPerCentimeter());
    GestureKindSet GetSimultaneousGestures() const override;
    void Reset() override;
    const SPinchGestureEventInfo& GetPayload() const { return m_payload; }

private:
    void TestThreshold() override;
    bool UpdatePayload() override;
    bool BeginPayload() override;
    SGestureEventInfo& Payload() override { return m_payload; }

    float m_threshold;
    SPinchGestureEventInfo m_payload;
};

class CRotationGestureRecognizer : public CTwoTouchGestureRecognizer
{
public:
    CRotationGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                               float pixelsPerCentimeter = GetPixelsPerCentimeter());
    GestureKindSet GetSimultaneousGestures() const override;
    void Reset() override;
    const SRotationGestureEventInfo& GetPayload() const { return m_payload; }

private:
    void TestThreshold() override;
    bool UpdatePayload() override;
    bool BeginPayload() override;
    SGestureEventInfo& Payload() override { return m_payload; }

    SRotationGestureEventInfo m_payload;
};

class CFirstTouchGestureRecognizer : public CGestureRecognizerBase
{
public:
    CFirstTouchGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                 float pixelsPerCentimeter = GetPixelsPerCentimeter());
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t) override {}
    void Reset() override;
    void Begin() override;
    void Cancel() override;
    const SGestureEventInfo& GetPayload() const { return m_payload; }

private:
    SGestureEventInfo m_payload{EGestureType::FirstTouch};
};

class CFlickGestureRecognizer : public CGestureRecognizerBase
{
public:
    CFlickGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                            float pixelsPerCentimeter = GetPixelsPerCentimeter());
    GestureKindSet GetRequiredFailures() const override;
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Begin() override;
    void Cancel() override;
    const SFlickGestureEventInfo& GetPayload() const { return m_payload; }

private:
    float m_threshold;
    SFlickGestureEventInfo m_payload;
    vec2 m_start;
    uint32_t m_downTime = 0;
    bool m_thresholdPassed = false;
    vec2 m_thresholdPosition;
    uint32_t m_thresholdTime = 0;
    float m_angle = 0.0f;
};

// LongPress and Press: a held touch that must stay within 0.5 cm.
class CHoldGestureRecognizer : public CGestureRecognizerBase
{
public:
    void Begin() override;
    void Cancel() override;
    const SGestureEventInfo& GetPayload() const { return m_payload; }

protected:
    CHoldGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                           float pixelsPerCentimeter, int kind);
    bool IsAway(const vec2& position) const;
    // Possible or Waiting -> Failed; Began -> Cancel.
    void Abandon();
    // The touch ended: Began ends (cancelled beyond 0.5 cm); otherwise Failed.
    void Release(const vec2& position);

    float m_maxDistance;
    SGestureEventInfo m_payload;
    uint32_t m_downTime = 0;
};

class CLongPressGestureRecognizer : public CHoldGestureRecognizer
{
public:
    CLongPressGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                float pixelsPerCentimeter = GetPixelsPerCentimeter());
    GestureKindSet GetRequiredFailures() const override;
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
};

class CPressGestureRecognizer : public CHoldGestureRecognizer
{
public:
    CPressGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                            float pixelsPerCentimeter = GetPixelsPerCentimeter());
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t) override {}
    void Reset() override;
};

class CSimpleTouchGestureRecognizer : public CGestureRecognizerBase
{
public:
    CSimpleTouchGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                                  float pixelsPerCentimeter = GetPixelsPerCentimeter());
    GestureKindSet GetSimultaneousGestures() const override;
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t) override {}
    void Reset() override;
    void Begin() override;
    void Cancel() override;
    const SGestureEventInfo& GetPayload() const { return m_payload; }

private:
    SGestureEventInfo m_payload{EGestureType::SimpleTouch};
    vec2 m_down;
    vec2 m_current;
};

class CTapFourGestureRecognizer : public CGestureRecognizerBase
{
public:
    static constexpr size_t kTouches = 4;

    CTapFourGestureRecognizer(int32_t sequenceId, std::shared_ptr<IWidgetsInputManager> manager,
                              float pixelsPerCentimeter = GetPixelsPerCentimeter());
    void OnTouch(const STouchInfo& touch) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Begin() override;
    void Cancel() override;
    const SGestureEventInfo& GetPayload() const { return m_payload; }

private:
    struct STouch
    {
        int32_t id = -1;
        vec2 downPosition;
        uint32_t downTime = 0;
    };
    // Within 0.4 cm of its touch-down and 600 ms of it.
    bool WithinLimits(const STouch& touch, const vec2& position, uint32_t time) const;

    float m_maxDistance;
    SGestureEventInfo m_payload{EGestureType::FourTap};
    std::array<STouch, kTouches> m_touches;
    size_t m_seen = 0;
};
} // namespace Tarvo
