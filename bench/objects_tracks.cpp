// Key tracks per frame: 1,000 tracks, each animating the vec2
// "Transformation.Position" of its own 2D object, updated by one frame of
// 1/64 s, against the reference of 1,000 typed writes of precomputed values
// through the same property objects (the views the tracks resolved), so that
// both sides pay the same write and change notification and the ratio shows
// what the track adds: its clock, the key search, the blend and the lookup
// of its property. Two scenes: 3 keys per track (Linear) and 10 keys per
// track (Linear and Smooth, found by search each frame). The counter "ratio"
// is tracks / writes, processor time of the thread, median of interleaved
// rounds (BenchTiming.h); the goals are at most 2 (3 keys) and 1.5 (10 keys).
// The tracks run from 0 s over keys that end at 2,000 s, so no round reaches
// the last key.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "objects/Key.h"
#include "objects/ObjectsClasses.h"
#include "objects/Track.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Scene2DClasses.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kTracks = 1000;
constexpr float kFrame = 1.0f / 64.0f;
constexpr float kEnd = 2000.0f;
// Frames of precomputed values of the reference, per target.
constexpr int kTableFrames = 16;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<CTrack*> tracks;
    std::vector<std::shared_ptr<IProperty>> properties;
    // table[frame][target]
    std::vector<std::vector<vec2>> table;
    int frame = 0;
};

void Register()
{
    static const bool done = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterObjectsClasses();
        // Objects are initialized (and references resolve from their cache)
        // only in a running core.
        CKelm::CreateCore();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)done;
}

SScene MakeScene(int keys, bool compact = false)
{
    Register();
    SScene scene;
    scene.hierarchy = CreateHierarchy(false);
    scene.hierarchy->SetName("Bench");
    // Compact tracks: children of a plain scenario, whose save turns their
    // keys into track data (as in a binary scene).
    const auto scenario = compact ? scene.hierarchy->CreateObject("Scenario", "CScenario", nullptr) : nullptr;
    for (int i = 0; i < kTracks; ++i)
    {
        // Names built by appending (GCC 12 warns falsely on "text" + string here).
        std::string spriteName = "Sprite";
        spriteName += std::to_string(i);
        std::string trackName = "Track";
        trackName += std::to_string(i);
        const auto object = scene.hierarchy->CreateObject(spriteName, "CHierarchyObject2D", nullptr);
        const auto track =
            std::dynamic_pointer_cast<CTrack>(scene.hierarchy->CreateObject(trackName, "CTrack", scenario));
        track->SetTargetObject(object);
        track->SetPropertyName("Transformation.Position");
        for (int k = 0; k < keys; ++k)
        {
            std::string keyName = "K";
            keyName += std::to_string(k);
            const auto key =
                std::dynamic_pointer_cast<CKeyVec2>(scene.hierarchy->CreateObject(keyName, "CKeyVec2", track));
            key->SetTimeOffset(kEnd * float(k) / float(keys - 1));
            key->SetPosition(vec2(float(i % 100) + 10.0f * float(k), float(i / 100) - 7.0f * float(k % 3)));
            key->SetBlendMode(k % 2 == 1 && keys > 3 ? kBlendSmooth : kBlendLinear);
        }
        if (compact)
        {
            std::vector<uint8_t> bytes;
            track->SaveCustomData(std::make_shared<CMemoryStreamWriter>(bytes));
        }
        track->Start(0.0f, true);
        scene.tracks.push_back(track.get());
        scene.properties.push_back(track->GetTargetProperty());
    }
    // The reference writes values as varied as the tracks' (each frame new ones).
    scene.table.resize(kTableFrames);
    for (int f = 0; f < kTableFrames; ++f)
        for (int i = 0; i < kTracks; ++i)
            scene.table[size_t(f)].push_back(vec2(float(i % 100) + 0.01f * float(f), float(i / 100) - 0.02f * float(f)));
    return scene;
}

void TracksFrame(SScene& scene)
{
    for (CTrack* track : scene.tracks)
    {
        if (!track->IsPlaying())
            track->Start(0.0f, true);
        track->Update(kFrame);
    }
}

void WritesFrame(SScene& scene)
{
    const std::vector<vec2>& values = scene.table[size_t(scene.frame)];
    scene.frame = (scene.frame + 1) % kTableFrames;
    for (size_t i = 0; i < scene.properties.size(); ++i)
        benchmark::DoNotOptimize(scene.properties[i]->SetValue(values[i]));
}

void Run(benchmark::State& state, SScene& scene, double goal)
{
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result =
        Bench::Compare(state, [&] { TracksFrame(scene); }, [&] { WritesFrame(scene); }, options);
    for (auto _ : state)
        TracksFrame(scene);
    result.Report(state, "ratio", "1,000 typed writes of precomputed values through the same properties", goal);
    state.counters["tracks"] = kTracks;
}

void BM_KeyTracksFrame_3Keys(benchmark::State& state)
{
    static SScene scene = MakeScene(3);
    Run(state, scene, 2.0);
    state.counters["keys"] = 3;
}

void BM_KeyTracksFrame_10Keys(benchmark::State& state)
{
    static SScene scene = MakeScene(10);
    Run(state, scene, 1.5);
    state.counters["keys"] = 10;
}
void BM_CompactTracksFrame_10Keys(benchmark::State& state)
{
    static SScene scene = MakeScene(10, true);
    Run(state, scene, 1.5);
    state.counters["keys"] = 10;
}
} // namespace

BENCHMARK(BM_KeyTracksFrame_3Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyTracksFrame_10Keys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactTracksFrame_10Keys)->Unit(benchmark::kMicrosecond);
