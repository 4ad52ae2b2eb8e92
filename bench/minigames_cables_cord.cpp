// The cables' rope model: one step of 20 cords of 50 points with 50
// constraint passes over four levels (each cord swinging between two ends
// that move a little every step), against the same step written as a plain
// loop over float arrays: the same constraints in the same order, the same
// alternating passes, the same integration and strip edges. The cord may cost
// at most 1.5 times the plain loop (processor time of the thread, median of
// interleaved rounds; BenchTiming.h).
#include "BenchTiming.h"
#include "minigames/cables/CableCord.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kCords = 20;
constexpr int kPoints = 50;
// An even count, so the passes split into 25 forward and 25 backward.
constexpr int kPasses = 50;
constexpr int kLevels = 4;
constexpr float kStep = 1.0f / 64.0f;

// One cord as plain arrays.
struct SPlainCord
{
    // x, y hold the current position, px, py the previous one and ax, ay the acceleration. e0 and
    // e1 are the two edges of the strip; PlainStep also uses e0 as scratch space for the normals.
    std::vector<float> x, y, px, py, ax, ay, e0x, e0y, e1x, e1y;
    std::vector<unsigned char> pinned;
    // Parallel to rest: entry k joins points a[k] and b[k]. The cord's order has to be kept,
    // because each solve reads positions the one before has just moved.
    std::vector<uint32_t> a, b;
    std::vector<float> rest;
    float width = 0.0f;
};

struct SCordScene
{
    std::vector<std::unique_ptr<CCableCord>> cords;
    std::vector<SPlainCord> plain;
    std::vector<vec2> starts;
    // Each side counts its own steps, so the sway continues smoothly for both even when one is run
    // more often than the other.
    int frame = 0;
    int plainFrame = 0;
};

// The plain arrays are filled from the freshly built cords, so both sides start from the same
// state.
SCordScene MakeScene()
{
    {
        SCordScene made;
        for (int i = 0; i < kCords; ++i)
        {
            const vec2 start(40.0f * float(i), 100.0f);
            made.starts.push_back(start);
            made.cords.push_back(std::make_unique<CCableCord>(start, 300.0f, 12.0f, kPoints, kPasses, kLevels));
            const CCableCord& cord = *made.cords.back();
            SPlainCord plain;
            plain.width = cord.GetWidth();
            for (const SCordPoint& point : cord.GetPoints())
            {
                plain.x.push_back(point.position.x);
                plain.y.push_back(point.position.y);
                plain.px.push_back(point.previous.x);
                plain.py.push_back(point.previous.y);
                plain.ax.push_back(point.acceleration.x);
                plain.ay.push_back(point.acceleration.y);
                plain.pinned.push_back(point.pinned ? 1 : 0);
            }
            // The edges are sized here, as PlainStep writes them by index and never grows them.
            plain.e0x.assign(plain.x.size(), 0.0f);
            plain.e0y = plain.e1x = plain.e1y = plain.e0x;
            for (const SCordConstraint& constraint : cord.GetConstraints())
            {
                plain.a.push_back(constraint.a);
                plain.b.push_back(constraint.b);
                plain.rest.push_back(constraint.rest);
            }
            made.plain.push_back(std::move(plain));
        }
        return made;
    }
}

// Built on first use and kept between runs, so its cords go on from wherever the last run left
// them.
SCordScene& Scene()
{
    static SCordScene scene = MakeScene();
    return scene;
}

// Scene the two step functions work on; null means the shared one. It points at a local of
// BM_CableCordStep during the check and must be null again before that local goes away.
SCordScene* g_stepped = nullptr;

SCordScene& Stepped()
{
    return g_stepped ? *g_stepped : Scene();
}

// The ends of cord i at a frame: 200 apart, swaying.
void Ends(const SCordScene& scene, int i, int frame, vec2& start, vec2& end)
{
    // The phase i makes the cords sway out of step. Cord 0 at frame 0 has no sway, so its end lies
    // exactly 200 to the right of its start.
    const float sway = 20.0f * std::sin(0.05f * float(frame) + float(i));
    start = scene.starts[size_t(i)];
    end = vec2(start.x + 200.0f + sway, start.y + sway);
}

void CordStep()
{
    SCordScene& scene = Stepped();
    for (int i = 0; i < kCords; ++i)
    {
        vec2 start, end;
        Ends(scene, i, scene.frame, start, end);
        scene.cords[size_t(i)]->Simulate(start, end, kStep);
    }
    ++scene.frame;
    benchmark::DoNotOptimize(scene.cords.front()->GetPoints().data());
}

// Moves both points half the error each. At distance 10 and rest 6, f is 0.2 and each moves 2,
// leaving 6. If one is pinned, the other still moves only 2, leaving 8 for later passes to
// shorten.
void PlainSolve(SPlainCord& c, size_t k)
{
    const uint32_t a = c.a[k], b = c.b[k];
    const float dx = c.x[b] - c.x[a], dy = c.y[b] - c.y[a];
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Coinciding points give no direction and would divide by zero; the negated test also skips a
    // NaN distance.
    if (!(distance >= 1.0e-6f))
        return;
    const float f = (1.0f - c.rest[k] / distance) * 0.5f;
    const float sx = dx * f, sy = dy * f;
    if (!c.pinned[a])
    {
        c.x[a] += sx;
        c.y[a] += sy;
    }
    if (!c.pinned[b])
    {
        c.x[b] -= sx;
        c.y[b] -= sy;
    }
}

void PlainStep()
{
    SCordScene& scene = Stepped();
    for (int i = 0; i < kCords; ++i)
    {
        SPlainCord& c = scene.plain[size_t(i)];
        vec2 start, end;
        Ends(scene, i, scene.plainFrame, start, end);
        const size_t n = c.x.size();
        // The ends are placed before the passes, so the constraints pull the other points towards
        // this step's ends.
        c.x[0] = start.x;
        c.y[0] = start.y;
        c.x[n - 1] = end.x;
        c.y[n - 1] = end.y;
        const size_t m = c.a.size();
        // Even passes run from the first constraint to the last, odd ones back again. The backward
        // loop tests k before decrementing it, so the unsigned index ends at 0 without wrapping.
        for (int pass = 0; pass < kPasses; ++pass)
            if (pass % 2 == 0)
                for (size_t k = 0; k < m; ++k)
                    PlainSolve(c, k);
            else
                for (size_t k = m; k-- > 0;)
                    PlainSolve(c, k);
        for (size_t p = 0; p < n; ++p)
        {
            if (c.pinned[p])
                continue;
            // Velocity is the distance from the previous position, constraint corrections
            // included, of which 0.8 is kept: a point moved by 1 without acceleration goes on by
            // 0.8.
            const float vx = (c.x[p] - c.px[p]) * 0.8f + c.ax[p] * kStep;
            const float vy = (c.y[p] - c.py[p]) * 0.8f + c.ay[p] * kStep;
            c.px[p] = c.x[p];
            c.py[p] = c.y[p];
            c.x[p] += vx;
            c.y[p] += vy;
        }
        const float half = c.width * 0.5f;
        for (size_t p = 0; p < n; ++p)
        {
            // The last point has no following segment and takes the one before: with 50 points,
            // point 49 uses 48 to 49. This needs at least two points.
            const size_t from = p + 1 < n ? p : n - 2;
            float dx = c.x[from + 1] - c.x[from], dy = c.y[from + 1] - c.y[from];
            const float squared = dx * dx + dy * dy;
            if (squared != 0.0f)
            {
                const float inverse = 1.0f / std::sqrt(squared);
                dx *= inverse;
                dy *= inverse;
            }
            c.e0x[p] = -dy * half;
            c.e0y[p] = dx * half;
        }
        // Starting from point 0's own normal makes its average that same normal, so the strip
        // begins at full width.
        float prevx = c.e0x[0], prevy = c.e0y[0];
        for (size_t p = 0; p < n; ++p)
        {
            // The normal is read before e0 is overwritten with the edge position; prevx and prevy
            // carry it to the next point. The average is not rescaled: normals (0, 6) and (6, 0)
            // give (3, 3), about 4.24 long, so the strip narrows at a bend.
            const float nx = c.e0x[p], ny = c.e0y[p];
            const float mx = (nx + prevx) * 0.5f, my = (ny + prevy) * 0.5f;
            prevx = nx;
            prevy = ny;
            c.e1x[p] = c.x[p] + mx;
            c.e1y[p] = c.y[p] + my;
            c.e0x[p] = c.x[p] - mx;
            c.e0y[p] = c.y[p] - my;
        }
    }
    ++scene.plainFrame;
    benchmark::DoNotOptimize(scene.plain.front().x.data());
}

void BM_CableCordStep(benchmark::State& state)
{
    SCordScene& scene = Scene();
    // The two sides step alike: checked on a fresh copy of the scene (the
    // measured one has been stepped unevenly by earlier runs).
    SCordScene fresh = MakeScene();
    g_stepped = &fresh;
    for (int frame = 0; frame < 3; ++frame)
    {
        CordStep();
        PlainStep();
    }
    g_stepped = nullptr;
    // Positions are compared exactly, so PlainStep has to keep the cord's order of float
    // operations; a regrouped sum could already fail here.
    bool same = fresh.frame == fresh.plainFrame;
    for (int i = 0; same && i < kCords; ++i)
        for (int p = 0; same && p < kPoints; ++p)
        {
            const SCordPoint& point = fresh.cords[size_t(i)]->GetPoints()[size_t(p)];
            same = point.position.x == fresh.plain[size_t(i)].x[size_t(p)] &&
                   point.position.y == fresh.plain[size_t(i)].y[size_t(p)] &&
                   point.edge1.y == fresh.plain[size_t(i)].e1y[size_t(p)];
        }
    if (!same)
    {
        state.SkipWithError("the cord and the plain loop do not step alike");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, CordStep, PlainStep, options);
    for (auto _ : state)
        CordStep();
    result.Report(state, "ratio", "the same step as a plain loop over float arrays", 1.5);
    state.counters["cords"] = double(kCords);
    state.counters["constraints"] = double(scene.cords.front()->GetConstraints().size());
}
} // namespace

BENCHMARK(BM_CableCordStep)->Unit(benchmark::kMicrosecond);
