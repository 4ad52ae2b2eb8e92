// XML reading on a generated scene-like file of about 30 MB (nested objects
// with 5 to 10 attributes each, property elements with texts).
// - Document load (stream -> tree) against pugixml's in-place minimal parse of
//   the same bytes with entity decoding, as ours decodes (a fresh copy per
//   run, as our scanner copies the stream): counter "ratio", goal <= 1.25.
// - The scanner alone against expat with empty handlers: counter "ratio",
//   goal <= 1.0.
// - Memory of a loaded document against pugixml's (file copy included for
//   both): counters "peak_MB", "pugixml_peak_MB", "peak_vs_pugixml".
// pugixml and expat are references for this program only. Allocations are
// counted only around the memory measurements, for both sides; the timed runs
// allocate from malloc alone. Ratios are the medians of interleaved rounds in
// processor time of the thread (BenchTiming.h). Every run
// allocates tens of megabytes afresh; on a busy virtual machine the page
// faults of that can dominate both sides. For figures free of them run with
// MALLOC_MMAP_THRESHOLD_=4000000000 MALLOC_TRIM_THRESHOLD_=4000000000.
#include "BenchTiming.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "io/XmlSax.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

// ---- Counting allocator: current and peak bytes of every allocation, while
// counting is on (only around the memory measurements: the timed runs of both
// sides allocate straight from malloc). Sizes are malloc's usable sizes, so a
// block counted on allocation and freed later is taken off by the same size.
namespace
{
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_current{0};
std::atomic<int64_t> g_peak{0};

void* CountedAlloc(size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr || !g_counting.load(std::memory_order_relaxed))
        return block;
    const auto bytes = int64_t(malloc_usable_size(block));
    const int64_t now = g_current.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
    return block;
}

__attribute__((noinline)) void CountedFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (g_counting.load(std::memory_order_relaxed))
        g_current.fetch_sub(int64_t(malloc_usable_size(pointer)), std::memory_order_relaxed);
    std::free(pointer);
}
} // namespace

void* operator new(size_t size)
{
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}

using namespace Tarvo;

namespace
{
// ---- The generated file

class Random
{
public:
    uint32_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint32_t m_state = 12345;
};

void AppendObject(std::string& out, Random& random, int depth, int& counter)
{
    static const char* const kClasses[] = {"CSprite", "CText", "CButton", "CEmitter2D", "CZoomArea", "CInventoryItem"};
    static const char* const kExtra[] = {"layer", "alpha", "rotation", "blend", "sound", "cursor", "hint", "group"};
    const int id = counter++;
    out.append(size_t(depth), '\t');
    out += "<object class=\"";
    out += kClasses[random.Below(6)];
    out += "\" guid=\"" + std::to_string(random.Next()) + ":" + std::to_string(random.Below(65536)) + ":" +
           std::to_string(random.Below(65536)) + ":0:0:0:0:0:0:0:" + std::to_string(id & 1) + "\"";
    out += " name=\"object_" + std::to_string(id) + "\"";
    out += " pos=\"" + std::to_string(random.Below(2048)) + "." + std::to_string(random.Below(100)) + ":" +
           std::to_string(random.Below(1536)) + ".5\"";
    out += " visible=\"" + std::to_string(random.Below(2)) + "\"";
    const uint32_t extra = random.Below(6);
    for (uint32_t i = 0; i < extra; ++i)
        out += std::string(" ") + kExtra[i] + "=\"" + std::to_string(random.Below(1000)) + "\"";
    out += ">\n";
    const uint32_t properties = 1 + random.Below(3);
    for (uint32_t i = 0; i < properties; ++i)
    {
        out.append(size_t(depth) + 1, '\t');
        if (random.Below(3) == 0)
            out += "<property name=\"Color\" type=\"color\" value=\"1:0.5:0.25:" + std::to_string(random.Below(2)) +
                   "\"/>\n";
        else
            out += "<property name=\"Texture\" type=\"string\">textures/scene/object_" + std::to_string(id) +
                   "_" + std::to_string(i) + ".png</property>\n";
    }
    if (depth < 5)
    {
        const uint32_t children = random.Below(depth < 2 ? 6 : 3);
        for (uint32_t i = 0; i < children; ++i)
            AppendObject(out, random, depth + 1, counter);
    }
    out.append(size_t(depth), '\t');
    out += "</object>\n";
}

const std::vector<uint8_t>& SceneBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- generated scene -->\n"
                           "<scene name=\"Generated\" version=\"3\">\n";
        Random random;
        int counter = 0;
        while (text.size() < 30u * 1024u * 1024u)
            AppendObject(text, random, 1, counter);
        text += "</scene>\n";
        return std::vector<uint8_t>(text.begin(), text.end());
    }();
    return bytes;
}

// ---- One run of each contender

size_t LoadOurs(std::vector<uint8_t>& bytes)
{
    auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "scene.xml");
    bool ok = false;
    const auto node = LoadXML(reader, 0, &ok);
    benchmark::DoNotOptimize(ok);
    return node->GetChildCount();
}

size_t LoadPugixml(const std::vector<uint8_t>& bytes)
{
    std::vector<char> copy(bytes.begin(), bytes.end());
    pugi::xml_document document;
    // Entities and character references decoded, as ours decodes them.
    const auto result =
        document.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_minimal | pugi::parse_escapes);
    benchmark::DoNotOptimize(result.status);
    return size_t(std::distance(document.first_child().begin(), document.first_child().end()));
}

size_t ScanOurs(std::vector<uint8_t>& bytes)
{
    auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "scene.xml");
    CXMLSaxParser parser;
    parser.Open(reader);
    SXMLSaxElement element;
    size_t count = 0;
    while (parser.NextElement(element))
        ++count;
    return count;
}

void XMLCALL ExpatStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ExpatEnd(void*, const XML_Char*) {}
void XMLCALL ExpatText(void*, const XML_Char*, int) {}

size_t ScanExpat(const std::vector<uint8_t>& bytes)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ExpatStart, ExpatEnd);
    XML_SetCharacterDataHandler(parser, ExpatText);
    const auto status = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 1);
    XML_ParserFree(parser);
    return status == XML_STATUS_OK ? 1 : 0;
}

// Bytes held at the peak of one run, above what was held before it.
template <typename F> double PeakMegabytes(F&& run)
{
    g_current.store(0);
    g_peak.store(0);
    g_counting.store(true);
    benchmark::DoNotOptimize(run());
    g_counting.store(false);
    return double(g_peak.load()) / (1024.0 * 1024.0);
}

void* PugiAllocate(size_t size)
{
    return CountedAlloc(size);
}
void PugiDeallocate(void* pointer)
{
    CountedFree(pointer);
}

// ---- Benchmarks

void BM_XmlDocumentLoad(benchmark::State& state)
{
    auto bytes = SceneBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadOurs(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    pugi::set_memory_management_functions(PugiAllocate, PugiDeallocate);
    Tarvo::Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(LoadOurs(bytes)); },
        [&] { benchmark::DoNotOptimize(LoadPugixml(bytes)); }, {Tarvo::Bench::Timer::ThreadCpu})
        .Report(state, "ratio", "pugixml in-place parse with entity decoding, same allocator", 1.25);
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    const double peak = PeakMegabytes([&] { return LoadOurs(bytes); });
    const double pugixmlPeak = PeakMegabytes([&] { return LoadPugixml(bytes); });
    state.counters["peak_MB"] = peak;
    state.counters["pugixml_peak_MB"] = pugixmlPeak;
    state.counters["peak_vs_pugixml"] = peak / pugixmlPeak;
}
BENCHMARK(BM_XmlDocumentLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PugixmlLoadInPlace(benchmark::State& state)
{
    const auto& bytes = SceneBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPugixml(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PugixmlLoadInPlace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_XmlSaxScan(benchmark::State& state)
{
    auto bytes = SceneBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanOurs(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    Tarvo::Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(ScanOurs(bytes)); },
        [&] { benchmark::DoNotOptimize(ScanExpat(bytes)); }, {Tarvo::Bench::Timer::ThreadCpu})
        .Report(state, "ratio", "expat with empty handlers", 1.0);
}
BENCHMARK(BM_XmlSaxScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExpatEmptyHandlers(benchmark::State& state)
{
    const auto& bytes = SceneBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanExpat(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ExpatEmptyHandlers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
