// How the per-object cost of a scene frame grows from 1,000 to 100,000
// objects, against the same growth of the bare reference: the frame and the
// reference of scene2d_frame (a tree of four children per object, 10% moving
// each frame), each size measured in alternating rounds (scene, reference,
// scene, ...) in processor time of the thread, and the medians taken.
//
//   BM_SceneFrameGrowth   counters: per-object ns of both at both sizes,
//                         "scene_growth", "bare_growth" (100k / 1k per-object
//                         cost) and "ratio" (scene_growth / bare_growth).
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
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Two workloads are stepped side by side: a real 2D hierarchy driven through update and render,
// and a plain array version doing matrix products and a key sort. Both take their tree from the
// same parent formula and move the same objects by the same step, so their costs can be compared.
// The measuring code builds both at one object count, discards a first batch of frames, then times
// alternating batches and keeps the median of each side. The benchmark does this at two sizes and
// publishes the quotients as counters.
constexpr int kChildren = 4;
constexpr int kMovingEvery = 10;

// The parent of object i (a complete tree in breadth-first order); -1 for the top.
int ParentOf(int i)
{
    // With four children per node, objects 1 to 4 get parent 0 and object 5 gets (5 - 1) / 4 = 1.
    // A parent's index is lower than its child's, which lets both scenes handle objects in plain
    // index order.
    return i == 0 ? -1 : (i - 1) / kChildren;
}

void Start()
{
    // The static initialiser runs once per process, so building a second scene does not register
    // the classes again.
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
    explicit SScene(int objectCount) : count(objectCount)
    {
        Start();
        core = CKelm::CreateCore();
        renderer = CreateGfxRenderer(nullptr, core, RendererType::Null);
        // The slot is filled before the hierarchy is created and rendered, and the destructor
        // empties it again.
        CKelm::GetServiceSlots().renderer = renderer;
        hierarchy = CreateHierarchy(false);
        objects.reserve(count);
        for (int i = 0; i < count; ++i)
        {
            const int parent = ParentOf(i);
            const auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(hierarchy->CreateObject(
                std::string("O").append(std::to_string(i)), "CHierarchyObject2D", parent < 0 ? nullptr : objects[size_t(parent)]));
            object->SetPosition(vec2(float(i % 7), float(i % 5)));
            object->SetRotation(0.01f * float(i % 11));
            objects.push_back(object);
        }
        // Loading and a first update and render happen here, outside the timed frames.
        hierarchy->LoadResources();
        hierarchy->Update(0.0f);
        hierarchy->Render();
    }
    ~SScene()
    {
        // Teardown runs from user to provider: object references go first, then the hierarchy,
        // then the renderer with its slot, and the core last.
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
        // Frame 1 moves objects 1, 11, 21 and so on, and frame 10 moves 0, 10, 20, so ten
        // consecutive frames touch every object once.
        for (int i = frame % kMovingEvery; i < count; i += kMovingEvery)
        {
            CHierarchyObject2D& object = *objects[size_t(i)];
            object.SetPosition(object.GetPosition() + vec2(step, 0.0f));
        }
        hierarchy->Update(1.0f / 60.0f);
        hierarchy->Render();
    }

    int count;
    CKelm* core = nullptr;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CHierarchyObject2D>> objects;
    int frame = 0;
};

struct SBareScene
{
    explicit SBareScene(int objectCount) : count(objectCount)
    {
        local.resize(count);
        world.resize(count);
        parents.resize(count);
        for (int i = 0; i < count; ++i)
        {
            parents[size_t(i)] = ParentOf(i);
            local[size_t(i)].m[3][0] = float(i % 7);
            local[size_t(i)].m[3][1] = float(i % 5);
            local[size_t(i)].m[0][1] = 0.01f * float(i % 11);
            scattered.push_back(MakeDrawKey(7, uint32_t(i + 1)));
        }
        // The fixed seed gives the same shuffled order on each run of one build.
        std::shuffle(scattered.begin(), scattered.end(), std::mt19937(7));
        keys.reserve(count);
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
            // The parent's world matrix is already up to date here because its index is lower, so
            // one forward pass is enough.
            world[size_t(i)] = parent < 0 ? local[size_t(i)] : local[size_t(i)] * world[size_t(parent)];
        }
        // Copying the shuffled keys back gives the sort unsorted input each frame; the capacity
        // reserved earlier avoids an allocation.
        keys.assign(scattered.begin(), scattered.end());
        std::sort(keys.begin(), keys.end());
        // These calls keep the optimiser from dropping results that nothing else reads.
        benchmark::DoNotOptimize(world.data());
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }

    int count;
    std::vector<matrix4> local;
    std::vector<matrix4> world;
    std::vector<int> parents;
    std::vector<uint32_t> scattered;
    std::vector<uint32_t> keys;
    int frame = 0;
};

// Processor time of this thread (the machine may be shared), in seconds.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <class Frame> double Seconds(Frame& frame, int frames)
{
    const double start = ThreadSeconds();
    for (int i = 0; i < frames; ++i)
        frame.Frame();
    return ThreadSeconds() - start;
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty; an even count
// yields the upper of the two middle values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Per-object ns of the scene and the reference at one size, rounds interleaved.
void Measure(int count, int rounds, double& scene, double& bare)
{
    SScene ours(count);
    SBareScene reference(count);
    // Keeps a batch near a million object-frames: 1,000 frames at 1,000 objects, 10 at 100,000,
    // and never fewer than 3.
    const int frames = std::max(3, 1000000 / count);
    Seconds(ours, frames);
    Seconds(reference, frames);
    std::vector<double> a;
    std::vector<double> b;
    for (int round = 0; round < rounds; ++round)
    {
        a.push_back(Seconds(ours, frames) * 1e9 / frames / count);
        b.push_back(Seconds(reference, frames) * 1e9 / frames / count);
    }
    scene = Median(a);
    bare = Median(b);
}

void BM_SceneFrameGrowth(benchmark::State& state)
{
    double scene1k = 0, bare1k = 0, scene100k = 0, bare100k = 0;
    for (auto _ : state)
    {
        Measure(1000, 15, scene1k, bare1k);
        Measure(100000, 7, scene100k, bare100k);
    }
    state.counters["scene_ns_1k"] = scene1k;
    state.counters["bare_ns_1k"] = bare1k;
    state.counters["scene_ns_100k"] = scene100k;
    state.counters["bare_ns_100k"] = bare100k;
    state.counters["scene_growth"] = scene100k / scene1k;
    state.counters["bare_growth"] = bare100k / bare1k;
    // If the scene goes from 100 to 150 ns and the reference from 20 to 25, the growths are 1.5
    // and 1.25 and the ratio is 1.2.
    state.counters["ratio"] = (scene100k / scene1k) / (bare100k / bare1k);
}
} // namespace

// One iteration suffices because the rounds inside do the repeating; the reported time also
// includes building both scenes, so the counters hold the figures.
BENCHMARK(BM_SceneFrameGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
