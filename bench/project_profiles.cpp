// Saving the player profiles.
//
// BM_SaveProfiles: SaveProfiles of 10 profiles (each file built as XML,
// written durably and parsed back, then the global file) against 11 durable
// writes of the same bytes to the same files, same disk; goal <= 1.2.
#include "BenchTiming.h"
#include "io/DurableWrite.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes exactly as they are on disk, and a file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_SaveProfiles(benchmark::State& state)
{
    Test::TempDir dir;
    // Set before the manager exists, so that the profiles land below the temporary folder, where
    // the path built further down expects them.
    setenv("XDG_DATA_HOME", dir.Path().string().c_str(), 1);
    auto project = std::make_shared<CProject>();
    auto manager = std::make_shared<CProfileManager>(SProfileManagerSettings());
    manager->SetCompanyFolder("Co");
    manager->SetGameFolder("Game");
    manager->SetProject(project);
    for (int i = 0; i < 10; ++i)
    {
        std::shared_ptr<IProfile> profile = manager->CreateNewProfile("player " + std::to_string(i));
        // The played times run from 0 to 9000, so the profiles differ in content: profile 3 gets
        // 3000.
        profile->SetPlayedTime(0, 1000 * i);
        profile->PushProgress(0);
    }
    // This untimed first save creates the files whose bytes the reference reads back, so nothing
    // can be measured if it fails.
    if (!manager->SaveProfiles())
    {
        state.SkipWithError("the profiles could not be saved");
        return;
    }

    const std::string folder = (dir.Path() / "Co" / "Game" / "profile").string() + "/";
    // The global file and numbers 1 to 10 make 11 names; contents is filled in the same order, so
    // contents[i] belongs to names[i].
    std::vector<std::string> names = {CProfileManager::kGlobalFileName};
    for (int32_t n = 1; n <= 10; ++n)
        names.push_back(CProfileManager::GetProfileFileName(n));
    std::vector<std::string> contents;
    for (const std::string& name : names)
        contents.push_back(ReadFile(folder + name));

    auto ours = [&] { benchmark::DoNotOptimize(manager->SaveProfiles()); };
    auto reference = [&]
    {
        for (size_t i = 0; i < names.size(); ++i)
            benchmark::DoNotOptimize(DurableWriteFile(folder + names[i], contents[i].data(), contents[i].size()));
    };
    // This loop gives the benchmark's own time; the ratio comes from the separate rounds of
    // Compare below.
    for (auto _ : state)
        ours();
    Bench::SCompareOptions options;
    options.rounds = 9;
    Bench::Compare(state, ours, reference, options)
        .Report(state, "ratio", "11 durable writes of the same bytes", 1.2);
    unsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_SaveProfiles)->Unit(benchmark::kMillisecond);
} // namespace
