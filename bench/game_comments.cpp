// Hiding every comment: CComment::HideAllComments over the comment registry
// after 1,000 comments joined it, 500 of them (the first scene's) destroyed
// before the other 500 were loaded, against the reference of HideComment
// called on the 500 live comments straight from a list. No comment shows, so
// both sides measure the walk and the 500 calls. The counter "ratio" is
// registry walk / reference, processor time of the thread, median of
// interleaved rounds (BenchTiming.h); the goal is at most 1.3.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/logic/Comment.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kScene = 500;

struct SComments
{
    std::shared_ptr<CHierarchy> gone;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<CComment*> live;
};

std::shared_ptr<CHierarchy> LoadComments(const std::string& prefix, std::vector<CComment*>* live)
{
    std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    for (int i = 0; i < kScene; ++i)
    {
        auto comment = std::dynamic_pointer_cast<CComment>(
            hierarchy->CreateObject(prefix + std::to_string(i), "CComment", nullptr));
        if (!comment)
            continue;
        comment->OnLoad();
        if (live)
            live->push_back(comment.get());
    }
    return hierarchy;
}

SComments& Comments()
{
    static SComments comments = []
    {
        CKelm::CreateCore();
        CKelm::RegisterEngineClasses();
        SComments made;
        // The first scene's comments join, then the scene goes.
        made.gone = LoadComments("Old", nullptr);
        made.gone->Finalize();
        made.gone.reset();
        made.hierarchy = LoadComments("Comment", &made.live);
        return made;
    }();
    return comments;
}

void HideAll()
{
    CComment::HideAllComments();
}

void HideEach()
{
    for (CComment* comment : Comments().live)
        comment->HideComment();
}

void BM_HideAllComments(benchmark::State& state)
{
    Comments();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, HideAll, HideEach, options);
    for (auto _ : state)
        HideAll();
    if (Comments().live.size() != size_t(kScene))
        state.SkipWithError("the live comments are missing: the measure is void");
    result.Report(state, "ratio", "HideComment on the 500 live comments from a list", 1.3);
    state.counters["registry"] = double(CComment::GetRegistrySize());
}

void BM_HideEach_Reference(benchmark::State& state)
{
    Comments();
    for (auto _ : state)
        HideEach();
    state.counters["comments"] = kScene;
}
} // namespace

BENCHMARK(BM_HideEach_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HideAllComments)->Unit(benchmark::kMicrosecond);
