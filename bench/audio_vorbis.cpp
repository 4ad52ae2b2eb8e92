// Ogg Vorbis decoding through the decoder interface against vorbisfile alone,
// on the same 8-second stereo file held in memory, in interleaved rounds of
// processor time of the thread (BenchTiming.h):
//   ratio        our time / an ov_read loop over the same bytes (both open the
//                stream and decode it whole; ours reads in 128 KiB requests, the
//                size the sound buffers refill with), goal <= 1.1
//   refill_us    microseconds per 128 KiB refill done the way streamed sounds
//                do it: a fresh decoder opened on the file and sought to the
//                refill's position, then one read
//   ratio (BM_VorbisRefills)  the time of all those refills / one continuous
//                decode
#include "BenchTiming.h"
#include "audio/AudioFileAccess.h"
#include "audio/VorbisDecoder.h"
#include "io/MemoryStream.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr uint32_t kRefill = 0x20000;

const std::vector<uint8_t>& Source()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/audio/vorbis_music.ogg", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

std::shared_ptr<IAudioFile> OpenSource()
{
    const auto& bytes = Source();
    return std::make_shared<CAudio2File>(
        std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "music.ogg"));
}

// ---- The reference: vorbisfile over the bytes in memory.
struct SMemory
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t MemoryRead(void* out, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<SMemory*>(source);
    const size_t bytes = std::min(size * count, memory->bytes->size() - memory->position);
    std::memcpy(out, memory->bytes->data() + memory->position, bytes);
    memory->position += bytes;
    return bytes;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<SMemory*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0
                             : whence == SEEK_CUR ? ogg_int64_t(memory->position)
                                                  : ogg_int64_t(memory->bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > ogg_int64_t(memory->bytes->size()))
        return -1;
    memory->position = size_t(target);
    return 0;
}

long MemoryTell(void* source)
{
    return long(static_cast<SMemory*>(source)->position);
}

size_t ReferenceDecode(std::vector<uint8_t>& out)
{
    SMemory memory{&Source(), 0};
    OggVorbis_File file;
    const ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return 0;
    size_t done = 0;
    int section = 0;
    long got = 0;
    while ((got = ov_read(&file, reinterpret_cast<char*>(out.data()) + done, int(std::min<size_t>(4096, out.size() - done)), 0, 2, 1,
                          &section)) > 0)
        done += size_t(got);
    ov_clear(&file);
    return done;
}

size_t OurDecode(std::vector<uint8_t>& out)
{
    cVorbisDecoder decoder;
    if (!decoder.Open(OpenSource()))
        return 0;
    size_t done = 0;
    uint32_t delivered = 0;
    while (done < out.size() &&
           decoder.Read(out.data() + done, uint32_t(std::min<size_t>(kRefill, out.size() - done)), &delivered))
        done += delivered;
    return done + (done < out.size() ? delivered : 0);
}

// Every 128 KiB of the sound through a fresh decoder, as a streamed refill.
size_t RefillDecode(std::vector<uint8_t>& out, uint32_t& refills)
{
    size_t done = 0;
    refills = 0;
    while (done < out.size())
    {
        cVorbisDecoder decoder;
        uint32_t delivered = 0;
        if (!decoder.Open(OpenSource()) || !decoder.Seek(uint32_t(done)))
            break;
        decoder.Read(out.data() + done, uint32_t(std::min<size_t>(kRefill, out.size() - done)), &delivered);
        ++refills;
        if (delivered == 0)
            break;
        done += delivered;
    }
    return done;
}

uint32_t DecodedSize()
{
    cVorbisDecoder decoder;
    return decoder.Open(OpenSource()) ? decoder.GetSize() : 0;
}

void BM_VorbisDecoder(benchmark::State& state)
{
    std::vector<uint8_t> ours(DecodedSize());
    std::vector<uint8_t> reference(ours.size());
    if (ours.empty() || ReferenceDecode(reference) != ours.size() || OurDecode(ours) != ours.size() ||
        ours != reference)
    {
        state.SkipWithError("the decodes differ or the file is missing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(OurDecode(ours));
    state.SetBytesProcessed(int64_t(state.iterations() * ours.size()));

    Tarvo::Bench::Compare(
        state, [&] { OurDecode(ours); }, [&] { ReferenceDecode(reference); },
        {Tarvo::Bench::Timer::ThreadCpu})
        .Report(state, "ratio", "an ov_read loop over the same bytes", 1.1);
}
BENCHMARK(BM_VorbisDecoder)->Unit(benchmark::kMillisecond);

void BM_VorbisRefills(benchmark::State& state)
{
    std::vector<uint8_t> refilled(DecodedSize());
    std::vector<uint8_t> continuous(refilled.size());
    uint32_t refills = 0;
    if (refilled.empty() || RefillDecode(refilled, refills) != refilled.size() ||
        OurDecode(continuous) != continuous.size() || refilled != continuous)
    {
        state.SkipWithError("the refills differ from a continuous decode");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RefillDecode(refilled, refills));

    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(
        state, [&] { RefillDecode(refilled, refills); }, [&] { OurDecode(continuous); },
        {Tarvo::Bench::Timer::ThreadCpu});
    state.counters["refills"] = refills;
    state.counters["refill_us"] = result.oursSeconds / refills * 1e6;
    result.Report(state, "ratio", "one continuous decode through the decoder", 0.0);
}
BENCHMARK(BM_VorbisRefills)->Unit(benchmark::kMillisecond);
} // namespace
