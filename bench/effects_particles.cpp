// The particle simulation and the curve table lookup, each against a plain
// reference doing the same work in the same run (BenchTiming.h):
//   BM_ParticlesFrame: one frame (1/60 s) of 10,000 live particles of one
//     emitter (gravity, per-axis damping, spin; no particle dies or is born)
//     against a plain loop integrating an array of the same records (goal 2).
//   BM_CurveSampleFast: SampleFast at 1,000 places against a direct,
//     interpolated lookup in the same baked table (goal 1.5).
#include "BenchTiming.h"
#include "effects/Curve.h"
#include "effects/EffectInstance.h"
#include "kernel/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Tarvo;

namespace
{
// Times two pieces of effects code against hand-written loops over equal data and reports each
// ratio. Each benchmark takes a scene that is built once, on first use, and then shared by
// Bench::Compare and the benchmark's own loop. The particle scene emits its particles in one step
// and then copies the records, so the engine and the plain loop advance separate arrays from the
// same start. The curve scene is only read once it is filled, so its two passes can be repeated in
// any order.
constexpr int kParticles = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct SParticleScene
{
    CEffectInstance2D instance;
    SEffectRunState run;
    // The reference's copy of the same records.
    std::vector<SParticleState> states;
    std::vector<SParticleVertex> vertices;
};

SParticleScene& ParticleScene()
{
    // Later calls return this same scene, which is not reset between rounds. The particles keep
    // moving, but their number stays the same, so a later frame has as many records to work
    // through as an early one.
    static SParticleScene scene = []
    {
        SParticleScene s;
        s.instance.AddEmitter();
        SEmitterDescriptor& e = s.instance.GetEmitter(0);
        e.shape = kShapeCircle;
        e.emitOnEdge = false;
        e.maxParticles = kParticles;
        // A rate per second: one step of kMaxStep seconds yields rate * kMaxStep = 10,000
        // particles. The Advance below must therefore be given that same step.
        e.particleFrequency = float(kParticles) / CEffectInstance2D::kMaxStep; // all in the first step
        e.duration = 0.0f;
        // At 1/60 s a frame no age comes near 1e9 s, so the count stays constant and PlainFrame
        // does not take its early continue.
        e.lifeTime.value = 1e9f;
        e.initialSpeed = SFloatParam{0.0f, 10.0f, 40.0f, true, false};
        e.gravity.value = vec2(0.0f, 30.0f);
        e.dumpForce.value = vec2(2.0f, 1.0f);
        e.rotationSpeed.value = 1.5f;
        // Seeded before the emission so that its random draws repeat from one run of the program
        // to the next.
        SeedRandom(5);
        s.instance.StartRunState(s.run, matrix4());
        s.instance.Advance(s.run, matrix4(), CEffectInstance2D::kMaxStep);
        // Copied only after the step above has emitted; taken earlier, the arrays would give
        // PlainFrame nothing to integrate.
        s.states = s.run.emitters[0].states;
        s.vertices = s.run.emitters[0].vertices;
        return s;
    }();
    return scene;
}

void ParticlesFrame(SParticleScene& s)
{
    s.instance.Advance(s.run, matrix4(), kFrame);
}

// Reference: the same integration written straight over the arrays.
void PlainFrame(SParticleScene& s)
{
    const size_t n = s.states.size();
    SParticleState* states = s.states.data();
    SParticleVertex* vertices = s.vertices.data();
    const float dt = kFrame;
    for (size_t i = 0; i < n; ++i)
    {
        SParticleState& p = states[i];
        SParticleVertex& v = vertices[i];
        p.age += dt;
        if (!(p.age < p.lifeTime))
            continue;
        p.vx += p.gravityX * dt;
        p.vy += p.gravityY * dt;
        // The damping step is held between 0 and the current speed, so it can stop a particle but
        // not turn it back. With dumpX 2 the step is 2/60 = 0.033: a vx of 10 becomes 9.967, a vx
        // of 0.02 becomes 0.
        const float px = std::min(std::max(p.dumpX * dt, 0.0f), std::fabs(p.vx));
        const float py = std::min(std::max(p.dumpY * dt, 0.0f), std::fabs(p.vy));
        p.vx -= Sign(p.vx) * px;
        p.vy -= Sign(p.vy) * py;
        v.angle += p.rotationSpeed * dt;
        // Movement uses the velocity already changed by gravity and damping in this frame, so the
        // order of these steps affects the result.
        v.x += p.vx * dt;
        v.y += p.vy * dt;
        v.third += p.vz * dt;
    }
}

void BM_ParticlesFrame(benchmark::State& state)
{
    SParticleScene& scene = ParticleScene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result =
        Bench::Compare(state, [&] { ParticlesFrame(scene); }, [&] { PlainFrame(scene); }, options);
    for (auto _ : state)
        ParticlesFrame(scene);
    result.Report(state, "ratio", "a plain loop integrating an array of the same 10,000 records", 2.0);
    // Read from the run itself and not from kParticles, so an emission that fell short shows in
    // the output.
    state.counters["particles"] = double(scene.run.emitters[0].states.size());
}
BENCHMARK(BM_ParticlesFrame);

constexpr int kSamples = 1000;

struct SCurveScene
{
    CCatmulRomSpline curve{"", "bench"};
    std::vector<float> table; // the same values the curve baked
    std::vector<float> xs;
    float minX = 0.0f, maxX = 1.0f;
};

void FillCurveScene(SCurveScene& s)
{
    {
        s.curve.AddKnot({0.0f, 0.0f});
        s.curve.AddKnot({0.3f, 1.0f});
        s.curve.AddKnot({0.7f, 0.4f});
        s.curve.AddKnot({1.0f, 0.9f});
        s.curve.FitSampleCount(true);
        const int n = int(s.curve.GetSampleCount());
        s.minX = s.curve.GetMinX();
        s.maxX = s.curve.GetMaxX();
        // n samples span n - 1 intervals: five samples over 0 to 1 would lie 0.25 apart.
        const float step = (s.maxX - s.minX) / float(n - 1);
        for (int j = 0; j + 1 < n; ++j)
            s.table.push_back(s.curve.Sample(s.minX + float(j) * step));
        // The last entry is sampled at maxX itself, because minX + (n - 1) * step may round to a
        // value slightly beside it.
        s.table.push_back(s.curve.Sample(s.maxX));
        for (int i = 0; i < kSamples; ++i)
            s.xs.push_back(float(i) / float(kSamples - 1));
    }
}

SCurveScene& CurveScene()
{
    static SCurveScene scene;
    // Initialising this flag fills the scene in place exactly once; a second fill would append to
    // table and xs again.
    static const bool filled = (FillCurveScene(scene), true);
    (void)filled;
    return scene;
}

float CurvePass(const SCurveScene& s)
{
    const ICurve& curve = s.curve;
    float sum = 0.0f;
    for (float x : s.xs)
        sum += curve.SampleFast(x);
    return sum;
}

// Reference: the interpolated lookup written inline over the same table.
float TablePass(const SCurveScene& s)
{
    const float* table = s.table.data();
    const float last = float(s.table.size() - 1);
    const float scale = last / (s.maxX - s.minX);
    float sum = 0.0f;
    for (float x : s.xs)
    {
        const float pos = std::fmin(std::fmax((x - s.minX) * scale, 0.0f), last);
        // Capped at the last entry but one so that j + 1 stays inside the table, which needs at
        // least two entries. With five entries, x = maxX gives pos 4, j 3 and f 1, which is
        // table[4].
        const size_t j = std::min(size_t(pos), s.table.size() - 2);
        const float f = pos - float(j);
        sum += (1.0f - f) * table[j] + f * table[j + 1];
    }
    return sum;
}

void BM_CurveSampleFast(benchmark::State& state)
{
    const SCurveScene& scene = CurveScene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(CurvePass(scene)); },
        [&] { benchmark::DoNotOptimize(TablePass(scene)); }, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(CurvePass(scene));
    result.Report(state, "ratio", "a direct interpolated lookup in the same baked table", 1.5);
    state.counters["samples"] = kSamples;
    state.counters["table"] = double(scene.table.size());
}
BENCHMARK(BM_CurveSampleFast);
} // namespace
