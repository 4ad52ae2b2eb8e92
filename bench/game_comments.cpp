// Hiding every comment: CComment::HideAllComments over the comment registry
// after 1,000 comments joined it, 500 of them (the first scene's) destroyed
// before the other 500 were loaded. No comment shows, so it measures the
// walk and the 500 calls. It runs when a scene hides its comments, far fewer
// than 500 in play; even these stay within 1 % of a 60 Hz frame: the budget
// is 167 µs (processor time of the thread, median of rounds; BenchTiming.h).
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

void BM_HideAllComments(benchmark::State& state)
{
    Comments();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, HideAll, options);
    for (auto _ : state)
        HideAll();
    if (Comments().live.size() != size_t(kScene))
        state.SkipWithError("the live comments are missing: the measure is void");
    result.Report(state, "budget", "hiding all of 500 live comments (1 % of a 60 Hz frame)", 167.0);
    state.counters["registry"] = double(CComment::GetRegistrySize());
}
} // namespace

BENCHMARK(BM_HideAllComments)->Unit(benchmark::kMicrosecond);
