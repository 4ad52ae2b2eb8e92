// Laying the strategy guide out on entry: 50 chapters of 20 one-line steps
// (DejaVu Sans 24, Debian package fonts-dejavu-core, through the engine's
// font) packed into pages whose content label holds three lines, against the
// work the layout cannot avoid: the same text-fit tests of the template page
// (CheckIfTextFits on the same candidate texts) alone. Ours is the whole
// BuildStrategyGuide: collecting and numbering the chapters, localizing the
// keys, looking for a picture of every step (the file system and the atlas
// manager), the page records and the two page instances. Counter "ratio" is
// ours / the reference, the median of interleaved rounds (BenchTiming.h);
// the goal is 1.2 or less.
#include "BenchFontWorld.h"
#include "BenchTiming.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "game/diary/StrategyGuide.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"
#include "widgets/Label.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo;
namespace fs = std::filesystem;

constexpr int kChapters = 50;
constexpr int kSteps = 20;

struct SGuideWorld
{
    Test::TempDir dir;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CStrategyGuide> guide;
    std::shared_ptr<CStrategyGuidePage> page;
    // The candidate texts the layout tests, in its order.
    std::vector<std::string> candidates;
    size_t pages = 0;
    bool ok = false;

    SGuideWorld()
    {
        if (!Bench::MakeFontWorld(dir, fileSystem, renderer))
            return;
        CKelm::RegisterEngineClasses();
        RegisterStrategyGuideClasses();
        CKelm::GetServiceSlots().renderer = renderer;
        scene = CreateHierarchy(false);
        guide = std::dynamic_pointer_cast<CStrategyGuide>(scene->CreateObject("Guide", "CStrategyGuide", nullptr));
        page = std::dynamic_pointer_cast<CStrategyGuidePage>(scene->CreateObject("Template", "CStrategyGuidePage", guide));
        const auto label = std::dynamic_pointer_cast<CDynamicLabel>(scene->CreateObject("Content", "CDynamicLabel", page));
        if (!guide || !page || !label)
            return;
        label->SetFontName("Text24");
        label->SetWidth(600.0f);
        label->SetVerticalAlign(1);
        label->SetText("Step one\\nStep two\\nStep three");
        label->SetHeight(label->GetLineBottom(2));
        label->Clear();
        const auto refer = [](CRttiClass& object, const char* field, const std::shared_ptr<IHierarchyObject>& to)
        {
            const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
            if (property)
                property->SetValue(to->GetGUID());
        };
        refer(*page, "Content Label", label);
        refer(*guide, "Template Page", page);
        std::vector<std::vector<std::string>> texts;
        for (int c = 0; c < kChapters; ++c)
        {
            const auto chapter = std::dynamic_pointer_cast<CStrategyGuideChapter>(
                scene->CreateObject("Chapter " + std::to_string(c), "CStrategyGuideChapter", guide));
            std::string steps;
            texts.emplace_back();
            for (int s = 0; s < kSteps; ++s)
            {
                const std::string step = "Step " + std::to_string(s + 1) + " of chapter " + std::to_string(c + 1);
                steps += (s ? "|" : "") + step;
                texts.back().push_back(step);
            }
            const std::shared_ptr<IProperty> property = chapter->FindProperty("Chapter Steps", "");
            if (!property || !property->SetFromString(steps))
                return;
        }
        // The layout's candidates: each page's text so far plus the next step.
        for (const std::vector<std::string>& chapter : texts)
        {
            std::string text = chapter[0];
            for (size_t s = 1; s < chapter.size(); ++s)
            {
                std::string candidate = text;
                CStrategyGuide::AppendStepText(chapter[s], candidate);
                candidates.push_back(candidate);
                text = page->CheckIfTextFits(candidate) ? candidate : chapter[s];
            }
        }
        guide->BuildStrategyGuide();
        pages = guide->GetPages().size();
        ok = pages == size_t(kChapters) * 7;
    }
    ~SGuideWorld()
    {
        guide.reset();
        page.reset();
        if (scene)
            scene->Finalize();
        scene.reset();
        if (auto gfx = std::dynamic_pointer_cast<CGfxRenderer>(renderer))
            gfx->Finalize();
        renderer.reset();
        fileSystem.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }
};

void StrategyGuideLayout(benchmark::State& state)
{
    SGuideWorld world;
    if (!world.ok)
    {
        state.SkipWithError("the font, the engine or the guide could not be set up");
        return;
    }
    const auto build = [&] { benchmark::DoNotOptimize(world.guide->BuildStrategyGuide()); };
    const auto fits = [&]
    {
        int fitting = 0;
        for (const std::string& candidate : world.candidates)
            fitting += world.page->CheckIfTextFits(candidate) ? 1 : 0;
        benchmark::DoNotOptimize(fitting);
    };
    const Bench::SComparison result = Bench::Compare(state, build, fits, {Bench::Timer::ThreadCpu});
    for (auto _ : state)
        build();
    state.counters["pages"] = double(world.guide->GetPages().size());
    state.counters["fit_tests"] = double(world.candidates.size());
    result.Report(state, "ratio", "the same text-fit tests of the template page alone", 1.2);
}
BENCHMARK(StrategyGuideLayout)->Unit(benchmark::kMillisecond);
} // namespace
