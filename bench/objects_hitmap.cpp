// Hit maps: reading and testing one-bit masks.
//
// BM_ReadHitmap4096: a 4096 x 4096 one-bit BMP file (2 MiB of pixel data, in
// the page cache) read into a hit map as widgets use it (headers, checks,
// rows, padding) against the reference of reading the same file's bytes into
// memory through the same kind of file stream. Two files: the top-down form
// the engine writes (counter "ratio") and the bottom-up form of other tools
// (counter "bottom_up"); the goal for both is at most 2. The counter
// "with_counts" adds the set-pixel count (the running row counts, built on
// first use) to the top-down read, for information. Wall clock, median of
// interleaved rounds (BenchTiming.h).
//
// BM_HitTests: one million hit tests at scattered points through CHitMap
// against the same tests on a plain bit array of the mask (the same layout,
// its row stride a value known at run time, no checks). Processor time of the thread; the goal is at most 1.5.
#include "BenchTiming.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "objects/HitMap.h"
#include "objects/HitmapImage.h"

#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int32_t kSide = 4096;
constexpr uint32_t kStride = kSide / 8;
constexpr int kHitTests = 1000000;

void Put16(std::string& out, uint16_t value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Pseudo-random mask bytes, the same on every run.
std::vector<uint8_t> MaskBytes()
{
    std::vector<uint8_t> bytes(size_t(kStride) * kSide);
    std::mt19937 random(7);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

std::string BmpFile(const std::vector<uint8_t>& mask, bool topDown)
{
    std::string out;
    Put16(out, 19778);
    Put32(out, uint32_t(62 + mask.size()));
    Put32(out, 0);
    Put32(out, 62);
    Put32(out, 40);
    Put32(out, uint32_t(kSide));
    Put32(out, uint32_t(topDown ? -kSide : kSide));
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 0);
    Put32(out, uint32_t(mask.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    out += std::string("\x00\x00\x00\xFF\xFF\xFF\xFF\xFF", 8);
    out.append(reinterpret_cast<const char*>(mask.data()), mask.size());
    return out;
}

std::shared_ptr<CStreamReader> Open(const std::string& path)
{
    auto reader = std::make_shared<CStreamReader>(path);
    return reader->Initialize(true) ? reader : nullptr;
}

Bench::SComparison CompareRead(benchmark::State& state, const std::string& path, bool counts, bool& ok,
                               const std::source_location site = std::source_location::current())
{
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::Wall;
    return Bench::Compare(
        state,
        [&]
        {
            CHitmapImage image(Open(path));
            ok = ok && image.IsLoaded() && (!counts || image.GetSetPixelCount() > 0);
            benchmark::DoNotOptimize(image.GetMask().data());
        },
        [&]
        {
            const std::shared_ptr<CStreamReader> reader = Open(path);
            std::vector<uint8_t> bytes(reader ? reader->GetSize() : 0);
            ok = ok && reader && reader->Read(bytes.data(), uint32_t(bytes.size())) == int(bytes.size());
            benchmark::DoNotOptimize(bytes.data());
        },
        options, site);
}

void BM_ReadHitmap4096(benchmark::State& state)
{
    static Test::TempDir dir;
    static const std::vector<uint8_t> mask = MaskBytes();
    const std::string topDown = dir / "top_down_hitmap.bmp";
    const std::string bottomUp = dir / "bottom_up_hitmap.bmp";
    std::ofstream(topDown, std::ios::binary | std::ios::trunc) << BmpFile(mask, true);
    std::ofstream(bottomUp, std::ios::binary | std::ios::trunc) << BmpFile(mask, false);
    bool ok = true;
    const Bench::SComparison topDownResult = CompareRead(state, topDown, false, ok);
    const Bench::SComparison bottomUpResult = CompareRead(state, bottomUp, false, ok);
    const Bench::SComparison countsResult = CompareRead(state, topDown, true, ok);
    for (auto _ : state)
    {
        CHitmapImage image(Open(topDown));
        benchmark::DoNotOptimize(image.IsPixelSet(1, 1));
    }
    if (!ok)
        state.SkipWithError("a hit map did not load");
    topDownResult.Report(state, "ratio", "reading the top-down file's bytes into memory", 2.0);
    bottomUpResult.Report(state, "bottom_up", "reading the bottom-up file's bytes into memory", 2.0);
    countsResult.Report(state, "with_counts", "reading the top-down file's bytes into memory", 0.0);
}

struct SHitTests
{
    std::shared_ptr<CHitMap> hitmap;
    std::vector<uint8_t> bits;
    uint32_t stride = 0; // known at run time only, as the mask's is
    std::vector<uint32_t> xs, ys;
};

SHitTests& HitTests()
{
    static SHitTests tests = []
    {
        SHitTests t;
        t.bits = MaskBytes();
        t.stride = uint32_t(t.bits.size() / kSide);
        const std::string file = BmpFile(t.bits, true);
        t.hitmap = std::make_shared<CHitMap>(std::make_shared<CMemoryStreamReader>(
            reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), "bench.bmp"));
        std::mt19937 random(11);
        std::uniform_int_distribution<uint32_t> coordinate(0, kSide - 1);
        for (int i = 0; i < kHitTests; ++i)
        {
            t.xs.push_back(coordinate(random));
            t.ys.push_back(coordinate(random));
        }
        return t;
    }();
    return tests;
}

void BM_HitTests(benchmark::State& state)
{
    SHitTests& t = HitTests();
    const CHitMap& hitmap = *t.hitmap;
    auto ours = [&]
    {
        uint32_t hits = 0;
        for (int i = 0; i < kHitTests; ++i)
            hits += hitmap.IsPixelSet(t.xs[size_t(i)], t.ys[size_t(i)]) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
        return hits;
    };
    auto reference = [&]
    {
        uint32_t hits = 0;
        const uint8_t* bits = t.bits.data();
        const size_t stride = t.stride;
        for (int i = 0; i < kHitTests; ++i)
        {
            const uint32_t x = t.xs[size_t(i)];
            const uint32_t y = t.ys[size_t(i)];
            hits += (bits[size_t(y) * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
        }
        benchmark::DoNotOptimize(hits);
        return hits;
    };
    if (!hitmap.IsLoaded() || ours() != reference())
        state.SkipWithError("the hit map and the bit array disagree");
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, ours, reference, options);
    for (auto _ : state)
        ours();
    result.Report(state, "ratio", "the same tests on a plain bit array of the mask", 1.5);
    state.counters["tests"] = kHitTests;
}
} // namespace

BENCHMARK(BM_ReadHitmap4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTests)->Unit(benchmark::kMillisecond);
