// Package reads, file-map look-ups and the map build, each against a plain
// reference in interleaved rounds (BenchTiming.h). The figures that matter
// are the "ratio" counters, our time / the reference's:
//   reads             against pread of the same bytes from a plain file (one
//                     200 MB entry; 50,000 small entries in random order),
//                     goal <= 1.25 (a throughput of at least 0.8 of pread);
//                     the small entries are read against a pread of each
//                     entry's bytes from the package file itself, each then
//                     unscrambled as a package read does (the same work).
//                     Against the same bytes in a plain file, reported as
//                     "vs_plain_file" without a goal, the ratio swung from
//                     1.04 to 1.35 between runs of the program with where the
//                     two fresh files' pages lie in the page cache: the
//                     package file's raw reads swung with it, and ours stayed
//                     within 1.01-1.05 of them. The ratios are those of each
//                     side's fastest of 25 rounds (BenchTiming.h, fastest): a
//                     round of one pass is slowed by any other work on the
//                     machine
//   vs_same_pattern   (the 200 MB entry) against the same bytes read from the
//                     plain file with the same number of threads and the same
//                     buffer pattern as ours: two threads (the second made for
//                     the read), each reading its half in 1 MiB steps from
//                     page-aligned positions into a per-thread buffer and
//                     copying out; reported
//   look-ups          against std::unordered_map of the same entries as the
//                     file map's (path and size) with pre-folded keys whose
//                     look-up folds the query while hashing and comparing it,
//                     without a copy, under a shared lock per look-up as ours
//                     (100,000 mixed-case names; processor time of the
//                     thread), goal <= 1.3
//   map build         against a bare recursive directory walk (20,000 files in
//                     2,000 folders), goal <= 2
// The data is generated below /tmp and removed when the program ends.
#include "BenchTiming.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/FileSystemMap.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageLoader.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "platform/FileIo.h"
#include "platform/RawFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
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

// Reads count bytes at offset of the descriptor in 1 MiB steps from page-aligned
// positions through a per-thread buffer, copying each step out.
void ReadInSteps(int fd, uint8_t* to, int64_t offset, int64_t count)
{
    constexpr int64_t kStep = 1024 * 1024;
    constexpr int64_t kPage = 4096;
    thread_local std::vector<uint8_t> scratch;
    scratch.resize(size_t(kStep + kPage));
    for (int64_t done = 0; done < count;)
    {
        const int64_t at = offset + done;
        const int64_t aligned = at & ~(kPage - 1);
        const int64_t skip = at - aligned;
        const int64_t step = std::min(count - done, kStep);
        if (Os::RawPread(fd, scratch.data(), skip + step, aligned) != skip + step)
            std::abort();
        std::memcpy(to + done, scratch.data() + skip, size_t(step));
        done += step;
    }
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
    auto samePattern = [&]
    {
        const int64_t half = int64_t(kBigSize / 2) & ~int64_t(4095);
        std::thread helper([&] { ReadInSteps(fd, buffer.data() + half, half, int64_t(kBigSize) - half); });
        ReadInSteps(fd, buffer.data(), 0, half);
        helper.join();
        benchmark::DoNotOptimize(buffer.data());
    };
    for (auto _ : state)
        ours();
    state.SetBytesProcessed(int64_t(state.iterations()) * kBigSize);
    Bench::Compare(state, ours, reference).Report(state, "ratio", "one pread of the plain file", 1.25);
    Bench::Compare(state, ours, samePattern)
        .Report(state, "vs_same_pattern", "the plain file read by two threads in 1 MiB steps", 0.0);
    Os::RawClose(fd);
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
    const SPackageFormat& format = data.small->GetFormat();
    // The same work by hand: a pread of each entry's bytes from the package
    // file, unscrambled in the buffer.
    const int packageFd = Os::RawOpen(data.small->GetFilePath().c_str(), Os::RawOpenMode::Read);
    auto packageFile = [&]
    {
        for (const auto& entry : data.smallEntries)
        {
            if (Os::RawPread(packageFd, buffer.data(), entry.size, int64_t(entry.offset)) != int64_t(entry.size))
                std::abort();
            ScramblePackageData(buffer.data(), size_t(entry.size), format);
        }
        benchmark::DoNotOptimize(buffer.data());
    };
    // The same from the same bytes in a plain file.
    const int fd = Os::RawOpen((data.folder + "/small.bin").c_str(), Os::RawOpenMode::Read);
    auto plainFile = [&]
    {
        for (size_t i = 0; i < data.smallEntries.size(); ++i)
        {
            const int64_t size = data.smallEntries[i].size;
            if (Os::RawPread(fd, buffer.data(), size, int64_t(data.plainOffsets[i])) != size)
                std::abort();
            ScramblePackageData(buffer.data(), size_t(size), format);
        }
        benchmark::DoNotOptimize(buffer.data());
    };
    if (packageFd < 0 || fd < 0)
    {
        for (const int open : {packageFd, fd})
            if (open >= 0)
                Os::RawClose(open);
        state.SkipWithError("the package or the plain file did not open");
        return;
    }
    for (auto _ : state)
        ours();
    state.SetBytesProcessed(int64_t(state.iterations() * total));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSmallCount);
    Bench::SCompareOptions options;
    options.rounds = 25;
    options.fastest = true;
    Bench::Compare(state, ours, packageFile, options)
        .Report(state, "ratio", "pread and unscrambling of each entry's bytes from the package file (fastest rounds)",
                1.25);
    Bench::Compare(state, ours, plainFile, options)
        .Report(state, "vs_plain_file", "the same bytes from a plain file (where its pages lie differs)", 0.0);
    Os::RawClose(packageFd);
    Os::RawClose(fd);
}
BENCHMARK(BM_PackageSmallEntriesRandomOrder)->Unit(benchmark::kMillisecond);

// The reference's look-up: the query is folded byte by byte while it is hashed
// (FNV-1a) and compared, never copied.
inline unsigned char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32) : byte;
}

struct FoldingHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept
    {
        uint64_t hash = 0xCBF29CE484222325ull;
        for (char c : text)
            hash = (hash ^ Folded(c)) * 0x100000001B3ull;
        return size_t(hash);
    }
};

struct FoldingEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (Folded(a[i]) != Folded(b[i]))
                return false;
        return true;
    }
};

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
    // The reference's entries are the file map's own entries (the file's
    // path and size), under the same kind of lock.
    std::unordered_map<std::string, SFileMapEntry, FoldingHash, FoldingEqual> folded;
    for (const auto& name : data.treeNames)
    {
        std::string key = name;
        for (char& c : key)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        SFileMapEntry entry;
        entry.path = data.folder + "/Game/" + name;
        entry.size = SFileMapEntry::kSizeUnknown;
        folded.emplace(std::move(key), std::move(entry));
    }
    std::shared_mutex mutex;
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
        for (const auto& query : queries)
        {
            std::shared_lock lock(mutex);
            found += folded.find(std::string_view(query)) != folded.end() ? 1 : 0;
        }
        if (found != kLookups)
            std::abort();
    };
    for (auto _ : state)
        ours();
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
    Bench::Compare(state, ours, reference, {Bench::Timer::ThreadCpu})
        .Report(state, "ratio", "unordered_map of the same entries, inline case fold, shared lock", 1.3);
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
    Bench::Compare(state, ours, reference).Report(state, "ratio", "a bare recursive directory walk", 2.0);
}
BENCHMARK(BM_FileMapBuild)->Unit(benchmark::kMillisecond);
} // namespace
