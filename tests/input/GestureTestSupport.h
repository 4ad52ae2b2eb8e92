#pragma once
// Gesture test helpers: a widgets input manager that writes every gesture
// report down in words (with the payload's numbers), and recorded touch traces
// replayed on a recognizer or a sequence, with the record times as the clock.
#include "input/GestureEvents.h"
#include "input/GestureRecognizer.h"
#include "input/NullWidgetsInputManager.h"
#include "values/ValueText.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// 96 DPI, as the platform source answers.
constexpr float kPixelsPerCm96 = 96.0f / 2.54f;

inline std::string GestureText(const char* call, const SGestureEventInfo& g)
{
    std::string text = std::string(call) + " " + GestureTypeToString(unsigned(g.kind)) + " " + Vec2ToString(g.position);
    switch (g.kind)
    {
    case EGestureType::Drag:
    {
        const auto& drag = static_cast<const SDragGestureEventInfo&>(g);
        text += " delta " + Vec2ToString(drag.delta) + " velocity " + Vec2ToString(drag.velocity);
        break;
    }
    case EGestureType::Grab:
        text += " phase " + IntToString(static_cast<const SGrabGestureEventInfo&>(g).grabPhase);
        break;
    case EGestureType::Pinch:
    {
        const auto& pinch = static_cast<const SPinchGestureEventInfo&>(g);
        text += " scale " + FloatToString(pinch.scale) + " change " + FloatToString(pinch.scaleChange);
        break;
    }
    case EGestureType::Flick:
        text += " velocity " + Vec2ToString(static_cast<const SFlickGestureEventInfo&>(g).velocity);
        break;
    default: break;
    }
    return text;
}

// Records the reports ("began Drag 100:100 delta 0:0 velocity 0:0", "tap 100:100")
// and the sequence calls; expects the kinds in `kinds` for every sequence.
class RecordingGestureManager : public NullWidgetsInputManager
{
public:
    void OnTap(int32_t sequence, const vec2& p) override { Add(sequence, "tap " + Vec2ToString(p)); }
    void OnGestureBegan(int32_t s, SGestureEventInfo& g) override { Report(s, "began", g, EGestureState::Began); }
    void OnGestureUpdated(int32_t s, SGestureEventInfo& g) override { Report(s, "updated", g, EGestureState::Updated); }
    void OnGestureEnded(int32_t s, SGestureEventInfo& g) override { Report(s, "ended", g, EGestureState::Ended); }
    void OnGestureCancelled(int32_t s, SGestureEventInfo& g) override
    {
        Report(s, "cancelled", g, EGestureState::Cancelled);
    }
    void OnGestureRecognized(int32_t s, SGestureEventInfo& g) override
    {
        Report(s, "recognized", g, EGestureState::Recognized);
    }
    int32_t BeginTouchSequence(const vec2& position, bool fromMouse) override
    {
        const int32_t id = fromMouse ? 999 : 123;
        calls.push_back("begin sequence " + IntToString(id) + " at " + Vec2ToString(position));
        active.insert(id);
        return id;
    }
    void GetSequenceGestures(int32_t, std::set<int>& out) override { out.insert(kinds.begin(), kinds.end()); }
    bool IsSequenceActive(int32_t id) override { return active.count(id) != 0; }
    void ReleaseSequence(int32_t id) override
    {
        calls.push_back("release " + IntToString(id));
        active.erase(id);
    }

    // The reports since the last call, without the sequence calls.
    std::vector<std::string> TakeReports()
    {
        std::vector<std::string> taken;
        taken.swap(reports);
        return taken;
    }

    std::set<int> kinds;
    std::set<int32_t> active;
    std::vector<std::string> reports;
    // Reports and sequence calls, each report prefixed by its sequence id.
    std::vector<std::string> calls;
    // Called with every payload report (may write the payload).
    std::function<void(SGestureEventInfo&)> onReport;
    // Payload states that did not equal the call.
    int stateMismatches = 0;

private:
    void Add(int32_t sequence, const std::string& text)
    {
        reports.push_back(text);
        calls.push_back(IntToString(sequence) + " " + text);
    }
    void Report(int32_t sequence, const char* call, SGestureEventInfo& g, int state)
    {
        if (g.state != state)
            ++stateMismatches;
        Add(sequence, GestureText(call, g));
        if (onReport)
            onReport(g);
    }
};

// One step of a recorded trace: a touch record or a time tick.
struct STraceStep
{
    bool tick = false;
    STouchInfo touch;
};

inline STraceStep TouchStep(int32_t id, int32_t phase, float x, float y, uint32_t time, vec2 velocity = vec2())
{
    STraceStep step;
    step.touch.id = id;
    step.touch.phase = phase;
    step.touch.position = vec2(x, y);
    step.touch.time = time;
    step.touch.velocity = velocity;
    return step;
}
inline STraceStep Down(float x, float y, uint32_t time, int32_t id = 1)
{
    return TouchStep(id, TouchBegan, x, y, time);
}
inline STraceStep Move(float x, float y, uint32_t time, int32_t id = 1)
{
    return TouchStep(id, TouchMoved, x, y, time);
}
inline STraceStep Up(float x, float y, uint32_t time, int32_t id = 1)
{
    return TouchStep(id, TouchEnded, x, y, time);
}
inline STraceStep Lost(float x, float y, uint32_t time, int32_t id = 1)
{
    return TouchStep(id, TouchCancelled, x, y, time);
}
inline STraceStep Tick(uint32_t time)
{
    STraceStep step;
    step.tick = true;
    step.touch.time = time;
    return step;
}

// Replays the trace on anything with OnTouch and OnTime (a recognizer or a sequence).
template <typename Target>
void Replay(Target& target, const std::vector<STraceStep>& trace)
{
    for (const STraceStep& step : trace)
    {
        if (step.tick)
            target.OnTime(step.touch.time);
        else
            target.OnTouch(step.touch);
    }
}
} // namespace Tarvo::Test
