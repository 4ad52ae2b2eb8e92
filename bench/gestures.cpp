// Gesture recognition over a recorded two-finger trace: 10 seconds of two
// touches sampled at 120 Hz that spread, pinch and turn, lifted and put down
// again every 2.5 s, processed in 60 Hz frames by the input state. "Gestures"
// routes the touches to sequences expecting all eleven gesture kinds; the
// reference, "Queue", is the same trace through the same queue and input state
// with a manager that expects no gesture (sequences without recognizers).
// BM_GesturesVsQueue runs both in interleaved rounds (BenchTiming.h) and
// reports the time per touch record of each and "ratio", the median of the
// rounds' ratios.
#include "BenchTiming.h"
#include "input/GestureEvents.h"
#include "input/InputEvent.h"
#include "input/InputState.h"
#include "input/NullWidgetsInputManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <set>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr uint32_t kTraceMs = 10000;
constexpr uint32_t kSampleMs = 8;    // about 120 Hz per finger
constexpr uint32_t kFrameMs = 16;    // about 60 Hz
constexpr uint32_t kStrokeMs = 2500; // fingers lift and come down again
constexpr uint32_t kLiftMs = 100;

// Counts the reports so that none of the work can be skipped.
class CountingManager : public Test::NullWidgetsInputManager
{
public:
    explicit CountingManager(bool expectAll) : m_expectAll(expectAll) {}
    void OnTap(int32_t, const vec2&) override { ++reports; }
    void OnGestureBegan(int32_t, SGestureEventInfo&) override { ++reports; }
    void OnGestureUpdated(int32_t, SGestureEventInfo&) override { ++reports; }
    void OnGestureEnded(int32_t, SGestureEventInfo&) override { ++reports; }
    void OnGestureCancelled(int32_t, SGestureEventInfo&) override { ++reports; }
    void OnGestureRecognized(int32_t, SGestureEventInfo&) override { ++reports; }
    int32_t BeginTouchSequence(const vec2&, bool) override { return 123; }
    void GetSequenceGestures(int32_t, std::set<int>& kinds) override
    {
        if (m_expectAll)
            for (int kind = EGestureType::Tap; kind <= EGestureType::FourTap; ++kind)
                kinds.insert(kind);
    }
    bool IsSequenceActive(int32_t) override { return true; }

    int64_t reports = 0;

private:
    bool m_expectAll;
};

SInputEvent TouchRecord(int32_t id, int32_t phase, vec2 position, uint32_t time)
{
    SInputEvent record;
    record.type = InputEventTouch;
    record.touch.id = id;
    record.touch.phase = phase;
    record.touch.position = position;
    record.touch.time = time;
    return record;
}

// The trace cut into frames: each frame holds the records stamped within it.
struct STrace
{
    std::vector<std::vector<SInputEvent>> frames;
    size_t records = 0;
};

const STrace& Trace()
{
    static const STrace trace = []
    {
        std::vector<SInputEvent> records;
        int32_t nextId = 1;
        for (uint32_t strokeStart = 0; strokeStart < kTraceMs; strokeStart += kStrokeMs)
        {
            const int32_t first = nextId++, second = nextId++;
            const uint32_t end = strokeStart + kStrokeMs - kLiftMs;
            for (uint32_t t = strokeStart; t <= end; t += kSampleMs)
            {
                const float s = float(t - strokeStart) / 1000.0f;
                // The first finger drifts; the second circles it at a breathing radius.
                const vec2 a(400.0f + 20.0f * s, 300.0f + 5.0f * std::sin(3.0f * s));
                const float radius = 120.0f + 60.0f * std::sin(2.0f * s);
                const float angle = 0.8f * s;
                const vec2 b = a + vec2(radius * std::cos(angle), -radius * std::sin(angle));
                const int32_t phase = t == strokeStart      ? TouchBegan
                                      : t + kSampleMs > end ? TouchEnded
                                                            : TouchMoved;
                records.push_back(TouchRecord(first, phase, a, t));
                records.push_back(TouchRecord(second, phase, b, t + 1));
            }
        }
        STrace cut;
        cut.records = records.size();
        cut.frames.resize(kTraceMs / kFrameMs + 1);
        for (const SInputEvent& record : records)
            cut.frames[std::min<size_t>(record.touch.time / kFrameMs, cut.frames.size() - 1)].push_back(
                record);
        return cut;
    }();
    return trace;
}

// One pass of the whole trace through a fresh input state; the reports made.
int64_t Pass(bool gestures)
{
    const STrace& trace = Trace();
    auto manager = std::make_shared<CountingManager>(gestures);
    const std::shared_ptr<IWidgetsInputManager> shared = manager;
    CInputState state;
    std::deque<SInputEvent> queue;
    uint32_t now = 0;
    for (const std::vector<SInputEvent>& frame : trace.frames)
    {
        queue.assign(frame.begin(), frame.end());
        state.ProcessInputChanges(queue, shared, nullptr, now);
        now += kFrameMs;
    }
    return manager->reports;
}

void Run(benchmark::State& state, bool gestures)
{
    int64_t reports = 0;
    for (auto _ : state)
        reports += Pass(gestures);
    benchmark::DoNotOptimize(reports);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Trace().records));
}

void BM_Gestures(benchmark::State& state)
{
    Run(state, true);
}

void BM_Queue_Reference(benchmark::State& state)
{
    Run(state, false);
}

// Both in interleaved rounds (BenchTiming.h); the median of the rounds gives the ratio.
void BM_GesturesVsQueue(benchmark::State& state)
{
    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(Pass(true)); }, [&] { benchmark::DoNotOptimize(Pass(false)); },
        {Tarvo::Bench::Timer::ThreadCpu});
    int64_t reports = 0;
    for (auto _ : state)
        reports += Pass(true);
    const double records = double(Trace().records);
    state.counters["ns_per_event_gestures"] = result.oursSeconds / records * 1e9;
    state.counters["ns_per_event_queue"] = result.referenceSeconds / records * 1e9;
    state.counters["reports_per_pass"] = double(reports) / double(std::max<int64_t>(1, state.iterations()));
    result.Report(state, "ratio", "the same trace through the queue with no gesture expected", 0.0);
}
} // namespace

BENCHMARK(BM_Queue_Reference);
BENCHMARK(BM_Gestures);
BENCHMARK(BM_GesturesVsQueue);
