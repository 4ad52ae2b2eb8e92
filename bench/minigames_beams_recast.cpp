// The light-beams board's re-cast, as a turn of a mirror runs it: every beam
// withdrawn and cast anew on a board of 4 sources, 24 mirrors and 4 targets
// whose chains come to 48 segments (each source shoots slantwise into a lane
// between two tall plank mirrors and zigzags down it until its twelfth
// segment; the other mirrors and the targets stand aside, but every segment
// is tested against them). The same segment-against-outline tests, clips and
// reflections over plain arrays of corners, without scene objects or pool,
// are given beside it as "vs_plain", without a goal: the board pays for its
// scene objects' global corners, the beams' pool and the hit events.
// A re-cast runs once per click on a mirror; the demo's beam board has one
// source, three mirrors and one target, so this board is scaled up (six
// times the elements, a dozen times the segments): its budget is a click's
// action, a tenth of a 60 Hz frame, 1,667 µs, which leaves the frame of the
// click on time (measured 135-315 µs, quiet to heavily loaded machine; the
// demo's board re-casts in a small part of it). Processor time of the
// thread, median of rounds (BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/beams/Beams.h"
#include "scene/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kLanes = 4;
constexpr float kLaneWidth = 250.0f;
constexpr float kBoxWidth = kLanes * kLaneWidth;
constexpr float kBoxHeight = 800.0f;
constexpr float kSlant = 0.1745329f; // 10 degrees below the horizontal
constexpr uint32_t kMaxDepth = Beams::kMaxReflectedDepth;

enum class EKind
{
    Source,
    Mirror,
    Target
};

// One element of the plain copy: its kind and global corners (top-left,
// top-right, bottom-left, bottom-right).
struct SPlainElement
{
    EKind kind;
    std::array<vec2, 4> corners;
};

struct SPlainSegment
{
    vec2 start;
    vec2 end;
};

struct SBeamsScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CBeamsMGBoundingBox> box;
    std::vector<SPlainElement> plain;
    // Per source: its element index, start and direction.
    struct SSource
    {
        size_t element;
        vec2 start;
        float rotation;
    };
    std::vector<SSource> sources;
    std::vector<SPlainSegment> plainSegments;
};

std::shared_ptr<CHierarchyObject2D> Place(SBeamsScene& scene, const char* name, const char* kind, const vec2& centre,
                                          const vec2& size, float rotation)
{
    const auto element = std::dynamic_pointer_cast<CHierarchyObject2D>(
        scene.hierarchy->CreateObject(name, kind, scene.box));
    element->SetWidth(size.x);
    element->SetHeight(size.y);
    element->SetPivot(0.5f * size);
    element->SetPosition(centre);
    element->SetRotation(rotation);
    return element;
}

SBeamsScene& Scene()
{
    static SBeamsScene scene = []
    {
        CKelm::CreateCore();
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        SBeamsScene made;
        made.hierarchy = CHierarchy::Create(false);
        made.box = std::dynamic_pointer_cast<CBeamsMGBoundingBox>(
            made.hierarchy->CreateObject("Box", "CBeamsMGBoundingBox", nullptr));
        made.box->SetWidth(kBoxWidth);
        made.box->SetHeight(kBoxHeight);
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const float left = float(lane) * kLaneWidth;
            const std::string n = std::to_string(lane);
            Place(made, ("S" + n).c_str(), "CBeamsMGSource", vec2(left + 60.0f, 120.0f), vec2(10, 10), kSlant);
            Place(made, ("L" + n).c_str(), "CBeamsMGMirror", vec2(left + 25.0f, 430.0f), vec2(10, 600), 0.0f);
            Place(made, ("R" + n).c_str(), "CBeamsMGMirror", vec2(left + 225.0f, 430.0f), vec2(10, 600), 0.0f);
            for (int aside = 0; aside < 4; ++aside)
                Place(made, ("A" + n + "_" + std::to_string(aside)).c_str(), "CBeamsMGMirror",
                      vec2(left + 50.0f + 50.0f * float(aside), 40.0f), vec2(20, 20), 0.7853982f);
            Place(made, ("T" + n).c_str(), "CBeamsMGTarget", vec2(left + 125.0f, 780.0f), vec2(20, 20), 0.0f);
        }
        made.box->SetupBoard();
        for (const std::shared_ptr<CBeamsMGElement>& element : made.box->GetElements())
        {
            SPlainElement plain;
            const std::string kind = element->GetClassName();
            plain.kind = kind == "CBeamsMGSource" ? EKind::Source
                                                 : (kind == "CBeamsMGMirror" ? EKind::Mirror : EKind::Target);
            element->GetGlobalCorners(plain.corners.data());
            if (plain.kind == EKind::Source)
                made.sources.push_back({made.plain.size(), element->GetGlobalPosition(), element->GetRotation()});
            made.plain.push_back(plain);
        }
        made.box->StartBeams();
        return made;
    }();
    return scene;
}

void BoardRecast()
{
    SBeamsScene& scene = Scene();
    scene.box->StopBeams();
    scene.box->StartBeams();
    benchmark::DoNotOptimize(scene.box->GetInUse().data());
}

// The plain chain: clip to the box, the nearest outline crossed (the
// emitter skipped), and from a mirror's side the reflected ray, up to the
// same depth.
void PlainRecast()
{
    SBeamsScene& scene = Scene();
    scene.plainSegments.clear();
    for (const SBeamsScene::SSource& source : scene.sources)
    {
        vec2 start = source.start;
        float rotation = source.rotation;
        size_t emitter = source.element;
        for (uint32_t depth = 0;; ++depth)
        {
            vec2 end = Beams::ClipRay(start, rotation, kBoxWidth, kBoxHeight);
            const auto squared = [&](const vec2& p)
            { return (p.x - start.x) * (p.x - start.x) + (p.y - start.y) * (p.y - start.y); };
            size_t hit = scene.plain.size();
            for (size_t i = 0; i < scene.plain.size(); ++i)
            {
                vec2 crossing;
                if (i != emitter && Beams::CrossOutline(start, end, scene.plain[i].corners, crossing) &&
                    squared(crossing) < squared(end))
                {
                    end = crossing;
                    hit = i;
                }
            }
            scene.plainSegments.push_back({start, end});
            if (hit == scene.plain.size() || scene.plain[hit].kind != EKind::Mirror || depth >= kMaxDepth + 1)
                break;
            const std::array<vec2, 4>& c = scene.plain[hit].corners;
            const int sides[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
            bool reflected = false;
            for (const auto& side : sides)
                if (Beams::IsPointOnSegment(c[size_t(side[0])], c[size_t(side[1])], end))
                {
                    rotation = Beams::ReflectRotation(Beams::SideAngle(c[size_t(side[0])], c[size_t(side[1])]), rotation);
                    reflected = true;
                    break;
                }
            if (!reflected)
                break;
            start = end;
            emitter = hit;
        }
    }
    benchmark::DoNotOptimize(scene.plainSegments.data());
}

void BM_BeamsRecast(benchmark::State& state)
{
    SBeamsScene& scene = Scene();
    BoardRecast();
    PlainRecast();
    const BeamList& inUse = scene.box->GetInUse();
    bool same = inUse.size() == 48 && scene.plainSegments.size() == inUse.size() && scene.plain.size() == 32;
    // The pool keeps the segments in the order they were cast, as the plain chains are.
    for (size_t i = 0; same && i < inUse.size(); ++i)
        same = std::fabs(inUse[i]->GetEnd().x - scene.plainSegments[i].end.x) < 1e-2f &&
               std::fabs(inUse[i]->GetEnd().y - scene.plainSegments[i].end.y) < 1e-2f;
    if (!same)
    {
        state.SkipWithError("the board and the plain chains do not cast the same segments");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget budget = Bench::MeasureBudget(state, BoardRecast, options);
    const Bench::SComparison plain = Bench::Compare(state, BoardRecast, PlainRecast, options);
    for (auto _ : state)
        BoardRecast();
    budget.Report(state, "budget", "one mirror click's re-cast: 32 elements, 48 segments (a tenth of a 60 Hz frame)",
                  1667.0);
    plain.Report(state, "vs_plain", "the same outline tests, clips and reflections over plain arrays of corners", 0.0);
    state.counters["segments"] = double(inUse.size());
    state.counters["elements"] = double(scene.plain.size());
}
} // namespace

BENCHMARK(BM_BeamsRecast)->Unit(benchmark::kMicrosecond);
