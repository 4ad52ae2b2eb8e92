// A refresh of the resource records over a generated data folder of 1k, 5k and
// 20k resources (textures, sounds, movies; two thirds used by the content,
// a few names missing), with an existing settings file as a second session
// meets it: listing the folder, recording every name and use, tying the
// records to the settings objects and placing them, plus the texture lists.
//
// Counters:
// - "us_per_resource": refresh time per resource; near-linear growth keeps it
//   flat from 1k to 20k (compare the three rows);
// - "ratio": refresh time over the time of only listing the same folder
//   (the data folder view), in interleaved rounds (BenchTiming.h).
#include "BenchResourceClasses.h"
#include "BenchTiming.h"
#include "reflection/RttiSystem.h"
#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "scene/SceneClasses.h"

#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

struct Fixture
{
    Tarvo::Test::TempDir dir;
    std::string data;
    std::string project;
    std::vector<Tarvo::SResourceReference> references;
};

const char* const kExtensions[] = {"png", "png", "png", "jpg", "ogg", "snd", "ogv", "dds"};

Fixture& GetFixture(int count)
{
    // The settings file is a scene document of the settings classes.
    Tarvo::Bench::RegisterResourceSettingsDocumentClasses();
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[count];
    if (slot)
        return *slot;
    slot = std::make_unique<Fixture>();
    Fixture& fixture = *slot;
    fixture.data = (fixture.dir.Path() / "Game").string();
    fixture.project = (fixture.dir.Path() / "bench.kelmproject").string();
    for (int i = 0; i < count; ++i)
    {
        const fs::path folder = fs::path(fixture.data) / ("loc" + std::to_string(i % 50));
        fs::create_directories(folder);
        const std::string name = "res" + std::to_string(i) + "." + kExtensions[i % 8];
        std::ofstream(folder / name) << 'x';
        const std::string location = "Game.Loc" + std::to_string(i % 50);
        if (i % 3 != 0)
        {
            Tarvo::SResourceUsage usage;
            usage.hasProject = usage.hasNode = usage.hasObject = usage.hasProperty = true;
            usage.nodeFullName = location;
            usage.nodeClass = "CProject_Location";
            usage.contentType = 0;
            usage.contentName = "Main";
            usage.objectFullName = location + ".Obj" + std::to_string(i);
            fixture.references.push_back({name, usage});
            if (i % 97 == 0)
                fixture.references.push_back({"gone" + std::to_string(i) + ".png", usage});
        }
    }
    // A first session leaves the settings file.
    Tarvo::CNewResourceInformationManager first;
    first.SetProjectFileName(fixture.project);
    Tarvo::SResourceScan scan;
    auto view = std::make_shared<Tarvo::CDataFolderView>(fixture.data);
    scan.files = view;
    scan.mappedNames = view->GetNames();
    scan.references = fixture.references;
    first.Refresh(scan);
    first.SaveResourcesSettingsHierarchy();
    return fixture;
}

void BM_Refresh(benchmark::State& state)
{
    const int count = int(state.range(0));
    Fixture& fixture = GetFixture(count);
    if (!fs::exists(fs::path(fixture.project).replace_extension(".kelmresources")))
    {
        state.SkipWithError("the first session left no settings file");
        return;
    }
    auto refresh = [&]
    {
        Tarvo::SResourceScan scan;
        auto view = std::make_shared<Tarvo::CDataFolderView>(fixture.data);
        scan.files = view;
        scan.mappedNames = view->GetNames();
        scan.references = fixture.references;
        Tarvo::CNewResourceInformationManager records;
        records.SetProjectFileName(fixture.project);
        records.Refresh(scan);
        Tarvo::CTextureInformationManager textures;
        textures.Scan(scan);
        benchmark::DoNotOptimize(records.GetResourceMap().size());
        benchmark::DoNotOptimize(textures.GetUsedTextures().size());
    };
    auto listing = [&]
    {
        Tarvo::CDataFolderView view(fixture.data);
        benchmark::DoNotOptimize(view.GetNames().size());
    };
    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(state, refresh, listing);
    for (auto _ : state)
        refresh();
    state.counters["us_per_resource"] = result.oursSeconds / count * 1e6;
    state.counters["resources"] = count;
    result.Report(state, "ratio", "only listing the same folder (the data folder view)", 0.0);
}
} // namespace

BENCHMARK(BM_Refresh)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
