// CPU time of one scene frame: 10,000 2D objects in a tree 8 levels deep
// (each object has up to four children), 10% of them moving each frame. A
// frame is the scene document's update (stale world matrices and colours
// rebuilt, drawables none) and its render pass: the draw-order counter set to
// 1, every object numbered in pre-order through the renderer's counter, and
// the renderer's frame on the null device (nothing queued).
//
// The reference does what the pass must do at the least, over plain arrays:
// one matrix product per object (its local matrix times its parent's world
// matrix, parents first) and a sort of the objects' 10,000 draw keys, from a
// scattered order.
//
//   BM_SceneFrame      one frame of the scene document
//   BM_BareFrame       the reference
//   BM_SceneFrameGrowth the per-object cost growth from 1,000 to 100,000
//                      objects against the reference's growth (goal 1.2),
//                      each size in interleaved rounds in processor time of
//                      the thread; per-object ns of both sides at both sizes
// Counters: "ns_per_object" on the first two; "ratio" on the first and the
// last, ours / reference in interleaved rounds (BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Matrix4.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Scene2DClasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <source_location>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kObjects = 10000; // the frame measured by BM_SceneFrame
constexpr int kChildren = 4; // 1 + 4 + ... + 4^6 = 5461 < 10,000 <= 21845: 8 levels
constexpr int kMovingEvery = 10;

// The parent of object i (a complete tree in breadth-first order); -1 for the top.
int ParentOf(int i)
{
    return i == 0 ? -1 : (i - 1) / kChildren;
}

void Start()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)started;
}

struct SScene
{
    explicit SScene(int count = kObjects)
    {
        Start();
        core = CKelm::CreateCore();
        renderer = CreateGfxRenderer(nullptr, core, RendererType::Null);
        CKelm::GetServiceSlots().renderer = renderer;
        hierarchy = CreateHierarchy(false);
        objects.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            const int parent = ParentOf(i);
            const auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(hierarchy->CreateObject(
                std::string("O").append(std::to_string(i)), "CHierarchyObject2D", parent < 0 ? nullptr : objects[size_t(parent)]));
            object->SetPosition(vec2(float(i % 7), float(i % 5)));
            object->SetRotation(0.01f * float(i % 11));
            objects.push_back(object);
        }
        hierarchy->LoadResources();
        hierarchy->Update(0.0f);
        hierarchy->Render();
    }
    ~SScene()
    {
        objects.clear();
        hierarchy->Finalize();
        hierarchy.reset();
        renderer->Finalize();
        renderer.reset();
        CKelm::GetServiceSlots().renderer.reset();
        CKelm::DestroyCore();
    }

    void Frame()
    {
        ++frame;
        const float step = (frame % 2) != 0 ? 1.0f : -1.0f;
        for (int i = frame % kMovingEvery; i < int(objects.size()); i += kMovingEvery)
        {
            CHierarchyObject2D& object = *objects[size_t(i)];
            object.SetPosition(object.GetPosition() + vec2(step, 0.0f));
        }
        hierarchy->Update(1.0f / 60.0f);
        hierarchy->Render();
    }

    CKelm* core = nullptr;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CHierarchyObject2D>> objects;
    int frame = 0;
};

struct SBareScene
{
    explicit SBareScene(int count = kObjects) : count(count)
    {
        local.resize(size_t(count));
        world.resize(size_t(count));
        parents.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            parents[size_t(i)] = ParentOf(i);
            local[size_t(i)].m[3][0] = float(i % 7);
            local[size_t(i)].m[3][1] = float(i % 5);
            local[size_t(i)].m[0][1] = 0.01f * float(i % 11);
            scattered.push_back(MakeDrawKey(7, uint32_t(i + 1)));
        }
        std::shuffle(scattered.begin(), scattered.end(), std::mt19937(7));
        keys.reserve(size_t(count));
    }

    void Frame()
    {
        ++frame;
        const float step = (frame % 2) != 0 ? 1.0f : -1.0f;
        for (int i = frame % kMovingEvery; i < count; i += kMovingEvery)
            local[size_t(i)].m[3][0] += step;
        for (int i = 0; i < count; ++i)
        {
            const int parent = parents[size_t(i)];
            world[size_t(i)] = parent < 0 ? local[size_t(i)] : local[size_t(i)] * world[size_t(parent)];
        }
        keys.assign(scattered.begin(), scattered.end());
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(world.data());
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }

    std::vector<matrix4> local;
    std::vector<matrix4> world;
    std::vector<int> parents;
    std::vector<uint32_t> scattered;
    std::vector<uint32_t> keys;
    int count = 0;
    int frame = 0;
};

void BM_SceneFrame(benchmark::State& state)
{
    SBareScene reference;
    SScene scene;
    const Bench::SComparison result = Bench::Compare(
        state, [&] { scene.Frame(); }, [&] { reference.Frame(); }, {Bench::Timer::ThreadCpu});
    for (auto _ : state)
        scene.Frame();
    state.counters["ns_per_object"] = result.oursSeconds * 1e9 / kObjects;
    result.Report(state, "ratio", "matrix products and a key sort over arrays", 0.0);
    state.counters["last_order"] = scene.objects.back()->GetDrawOrder();
}

// Per-object cost growth from 1,000 to 100,000 objects, ours against the
// reference's: (ours at 100k / reference at 100k) / (ours at 1k / reference
// at 1k), each pair in interleaved rounds. The range combines the extremes
// of both pairs' rounds. Each size is its own comparison: the call site of
// CompareAt names it (Compare keeps one result per site).
Bench::SComparison CompareAt(benchmark::State& state, int count,
                             const std::source_location site = std::source_location::current())
{
    SBareScene reference(count);
    SScene scene(count);
    return Bench::Compare(
        state, [&] { scene.Frame(); }, [&] { reference.Frame(); }, {Bench::Timer::ThreadCpu}, site);
}

void BM_SceneFrameGrowth(benchmark::State& state)
{
    const Bench::SComparison small = CompareAt(state, 1000);
    const Bench::SComparison large = CompareAt(state, 100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(large.ratio);
    const Bench::SComparison growth = Bench::Quotient(large, small);
    state.counters["ours_growth"] = large.oursSeconds / small.oursSeconds / 100.0;
    state.counters["reference_growth"] = large.referenceSeconds / small.referenceSeconds / 100.0;
    state.counters["scene_ns_per_object_1k"] = small.oursSeconds * 1e9 / 1000;
    state.counters["bare_ns_per_object_1k"] = small.referenceSeconds * 1e9 / 1000;
    state.counters["scene_ns_per_object_100k"] = large.oursSeconds * 1e9 / 100000;
    state.counters["bare_ns_per_object_100k"] = large.referenceSeconds * 1e9 / 100000;
    growth.Report(state, "ratio", "growth of the array reference's per-object cost, 1k -> 100k", 1.2);
}

void BM_BareFrame(benchmark::State& state)
{
    SBareScene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["ns_per_object"] = Bench::SecondsPerFrame([&] { scene.Frame(); }, 50) * 1e9 / kObjects;
}
} // namespace

BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
