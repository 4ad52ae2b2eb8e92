// Package reads, file-map look-ups and the map build, each against a plain
// reference measured in the same run. The figures that matter are the ratios:
//   read_vs_pread     our throughput / pread of the same bytes from a plain file
//                     (one 200 MB entry; 50,000 small entries in random order), goal >= 0.8
//   lookup_vs_hashmap our time / std::unordered_map with pre-folded keys
//                     (100,000 mixed-case names), goal <= 2
//   build_vs_walk     our time / a bare recursive directory walk
//                     (20,000 files in 2,000 folders), goal <= 2
// The data is generated below /tmp and removed when the program ends.
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageLoader.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "platform/FileIo.h"
#include "platform/RawFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
constexpr uint32_t kBigSize = 200u * 1024 * 1024;
constexpr int kSmallCount = 50000;
constexpr int kFolderCount = 2000;
constexpr int kFilesPerFolder = 10;
constexpr int kLookups = 100000;

template <typename Work> double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ratio ours / reference, each the best of several runs taken in turns,
// so that both see the same state of the machine.
template <typename Ours, typename Reference>
double BestRatio(int repetitions, Ours&& ours, Reference&& reference)
{
    double bestOurs = 1e30;
    double bestReference = 1e30;
    for (int i = 0; i < repetitions; ++i)
    {
        bestOurs = std::min(bestOurs, Seconds(ours));
        bestReference = std::min(bestReference, Seconds(reference));
    }
    return bestOurs / bestReference;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Everything the benchmarks read, made once and removed at exit.
struct BenchData
{
    std::string folder;
    std::shared_ptr<CPackageLoader> big;
    std::shared_ptr<CPackageLoader> small;
    std::vector<SPackageEntryRecord> smallEntries; // package entries, in random order
    std::vector<uint64_t> plainOffsets;            // the same data in small.bin, same order
    std::vector<std::string> treeNames;

    BenchData()
    {
        DisableLogSinks(LogSinkAll);
        std::string pattern = "/tmp/tarvo-bench-packages-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        std::mt19937 random(12345);

        // One 200 MB entry, and the same bytes as a plain file.
        {
            std::vector<uint8_t> bytes(kBigSize);
            for (auto& b : bytes)
                b = uint8_t(random());
            WriteFile(folder + "/big.bin", bytes.data(), bytes.size());
            CPackageCreator creator("big", folder + "/");
            creator.SetVerify(false);
            creator.AddStream(std::make_shared<CMemoryStreamReader>(&bytes, "big.bin"));
            if (!creator.SavePackage())
                std::abort();
        }
        // 50,000 entries of 1 to 8 KiB, and the same bytes back to back in a plain file.
        {
            std::vector<uint8_t> plain;
            CPackageCreator creator("small", folder + "/");
            creator.SetVerify(false);
            for (int i = 0; i < kSmallCount; ++i)
            {
                std::vector<uint8_t> bytes(1024 + random() % (7 * 1024));
                for (auto& b : bytes)
                    b = uint8_t(random());
                plain.insert(plain.end(), bytes.begin(), bytes.end());
                std::string name = "s";
                name += std::to_string(i);
                name += ".bin";
                creator.AddStream(std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()),
                                                                        name.c_str()));
            }
            if (!creator.SavePackage())
                std::abort();
            WriteFile(folder + "/small.bin", plain.data(), plain.size());
        }
        big = std::make_shared<CPackageLoader>(folder + "/big");
        small = std::make_shared<CPackageLoader>(folder + "/small");
        std::vector<SPackageEntryRecord> bigEntries;
        if (!big->ReadEntries(bigEntries, false) || !small->ReadEntries(smallEntries, false))
            std::abort();
        std::vector<uint64_t> offsets;
        uint64_t at = 0;
        for (const auto& entry : smallEntries)
        {
            offsets.push_back(at);
            at += entry.size;
        }
        std::vector<size_t> order(smallEntries.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<SPackageEntryRecord> shuffled;
        for (size_t i : order)
        {
            shuffled.push_back(smallEntries[i]);
            plainOffsets.push_back(offsets[i]);
        }
        smallEntries = std::move(shuffled);

        // 20,000 files in 2,000 folders (50 folders of 40 sub-folders each).
        for (int f = 0; f < kFolderCount; ++f)
        {
            const std::string dir = folder + "/Game/t" + std::to_string(f / 40) + "/s" + std::to_string(f);
            fs::create_directories(dir);
            for (int i = 0; i < kFilesPerFolder; ++i)
            {
                const std::string name = "File_" + std::to_string(f) + "_" + std::to_string(i) + ".Dat";
                std::ofstream(dir + "/" + name) << "sixteen bytes..";
                treeNames.push_back(name);
            }
        }
    }
    ~BenchData()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

BenchData& Data()
{
    static BenchData data;
    return data;
}

std::shared_ptr<CFileSystem> MakeFileSystem()
{
    auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    config->SetString("FileSystem.RootPaths", Data().folder + "/Game");
    config->SetString("CURRENT_LANGUAGE", "en");
    auto system = std::make_shared<CFileSystem>();
    system->SetServices({config, nullptr, nullptr});
    system->Initialize(false, false);
    return system;
}

void BM_PackageBigEntry(benchmark::State& state)
{
    BenchData& data = Data();
    std::vector<uint8_t> buffer(kBigSize);
    std::vector<SPackageEntryRecord> entries;
    data.big->ReadEntries(entries, false);
    const SPackageEntryRecord entry = entries.front();
    auto ours = [&]
    {
        auto reader = data.big->OpenEntry(entry.name, entry.offset, entry.size);
        if (reader->Read(buffer.data(), kBigSize) != int(kBigSize))
            std::abort();
        benchmark::DoNotOptimize(buffer.data());
    };
    const int fd = Os::RawOpen((data.folder + "/big.bin").c_str(), Os::RawOpenMode::Read);
    auto reference = [&]
    {
        if (Os::RawPread(fd, buffer.data(), kBigSize, 0) != int64_t(kBigSize))
            std::abort();
        benchmark::DoNotOptimize(buffer.data());
    };
    for (auto _ : state)
        ours();
    state.SetBytesProcessed(int64_t(state.iterations()) * kBigSize);
    const double ratio = BestRatio(7, ours, reference);
    Os::RawClose(fd);
    state.counters["read_vs_pread"] = 1.0 / ratio;
}
BENCHMARK(BM_PackageBigEntry)->Unit(benchmark::kMillisecond);

void BM_PackageSmallEntriesRandomOrder(benchmark::State& state)
{
    BenchData& data = Data();
    std::vector<uint8_t> buffer(8 * 1024);
    uint64_t total = 0;
    for (const auto& entry : data.smallEntries)
        total += entry.size;
    auto ours = [&]
    {
        for (const auto& entry : data.smallEntries)
        {
            auto reader = data.small->OpenEntry(entry.name, entry.offset, entry.size);
            if (reader->Read(buffer.data(), entry.size) != int(entry.size))
                std::abort();
        }
        benchmark::DoNotOptimize(buffer.data());
    };
    const int fd = Os::RawOpen((data.folder + "/small.bin").c_str(), Os::RawOpenMode::Read);
    auto reference = [&]
    {
        for (size_t i = 0; i < data.smallEntries.size(); ++i)
        {
            const int64_t size = data.smallEntries[i].size;
            if (Os::RawPread(fd, buffer.data(), size, int64_t(data.plainOffsets[i])) != size)
                std::abort();
        }
        benchmark::DoNotOptimize(buffer.data());
    };
    for (auto _ : state)
        ours();
    state.SetBytesProcessed(int64_t(state.iterations() * total));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallCount);
    const double ratio = BestRatio(7, ours, reference);
    Os::RawClose(fd);
    state.counters["read_vs_pread"] = 1.0 / ratio;
}
BENCHMARK(BM_PackageSmallEntriesRandomOrder)->Unit(benchmark::kMillisecond);

void BM_FileMapLookupMixedCase(benchmark::State& state)
{
    BenchData& data = Data();
    auto system = MakeFileSystem();
    std::mt19937 random(7);
    std::vector<std::string> queries;
    for (int i = 0; i < kLookups; ++i)
    {
        std::string name = data.treeNames[random() % data.treeNames.size()];
        for (char& c : name)
        {
            if (random() % 2 == 0)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            else
                c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        queries.push_back(std::move(name));
    }
    std::unordered_map<std::string, int> folded;
    for (const auto& name : data.treeNames)
    {
        std::string key = name;
        for (char& c : key)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        folded.emplace(std::move(key), 1);
    }
    auto ours = [&]
    {
        int found = 0;
        for (const auto& query : queries)
            found += system->FileExists(query) ? 1 : 0;
        if (found != kLookups)
            std::abort();
    };
    auto reference = [&]
    {
        int found = 0;
        std::string key;
        for (const auto& query : queries)
        {
            key = query;
            for (char& c : key)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            found += folded.find(key) != folded.end() ? 1 : 0;
        }
        if (found != kLookups)
            std::abort();
    };
    for (auto _ : state)
        ours();
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
    state.counters["lookup_vs_hashmap"] = BestRatio(10, ours, reference);
}
BENCHMARK(BM_FileMapLookupMixedCase)->Unit(benchmark::kMillisecond);

void BM_FileMapBuild(benchmark::State& state)
{
    BenchData& data = Data();
    auto system = MakeFileSystem();
    if (system->GetFileCount() != unsigned(kFolderCount * kFilesPerFolder))
        std::abort();
    auto ours = [&] { system->RefreshFileMap(nullptr); };
    auto reference = [&]
    {
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(data.folder + "/Game"))
            files += entry.is_regular_file() ? 1 : 0;
        if (files != size_t(kFolderCount * kFilesPerFolder))
            std::abort();
    };
    for (auto _ : state)
        ours();
    state.counters["build_vs_walk"] = BestRatio(7, ours, reference);
}
BENCHMARK(BM_FileMapBuild)->Unit(benchmark::kMillisecond);
} // namespace
