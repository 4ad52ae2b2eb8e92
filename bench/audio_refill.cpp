// One refill of a streamed sound: the worker pass that finds the play cursor in
// the half it watches and refills the other 128 KiB half of the ring (reopen
// the file, a fresh decoder, seek, decode, copy). The pass holds the audio lock
// from start to end, so its time is both the refill's cost and the lock hold
// time per refill; the refill latency is at most one worker period (4 ms) plus
// that time. Measured on a manual-pump device (no thread, no output), against
// a reference in interleaved rounds (BenchTiming.h), "ratio" pass / reference:
//   WAVE:   the same 128 KiB read from the same file with the C library
//           (open, seek, read, close); ratio pass / reference
//   Vorbis: the same 128 KiB decoded by vorbisfile alone (open, ov_pcm_seek,
//           an ov_read loop, clear); ratio pass / reference
// The files are generated below /tmp and removed when the program ends.
#include "BenchTiming.h"
#include "audio/AudioSystem.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundControler.h"
#include "kernel/Threads.h"
#include "platform/dsound/DSound.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr uint32_t kRate = 44100;
constexpr uint32_t kHalf = cSoundBuffer::kHalfBytes;

void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// 6 MiB of 16-bit stereo noise as a WAVE file.
void WriteWave(const std::string& path)
{
    const uint32_t bytes = 6u << 20;
    std::string out = "RIFF";
    PutLe(out, 36 + bytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 2, 2);
    PutLe(out, kRate, 4);
    PutLe(out, kRate * 4, 4);
    PutLe(out, 4, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, bytes, 4);
    uint32_t state = 1;
    for (uint32_t i = 0; i < bytes / 2; ++i)
    {
        state = state * 1664525u + 1013904223u;
        PutLe(out, (state >> 16) & 0xFFFF, 2);
    }
    std::ofstream(path, std::ios::binary).write(out.data(), std::streamsize(out.size()));
}

// 30 s of a stereo chord with a little noise as Ogg Vorbis at quality 0.4.
void WriteVorbis(const std::string& path)
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, kRate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::ofstream out(path, std::ios::binary);
    auto writePage = [&](const ogg_page& page)
    {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    const uint32_t frames = 30 * kRate;
    uint32_t state = 7;
    for (uint32_t done = 0; done <= frames; done += 4096)
    {
        const uint32_t count = done < frames ? std::min<uint32_t>(4096, frames - done) : 0;
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (uint32_t i = 0; i < count; ++i)
            {
                const double t = double(done + i) / kRate;
                state = state * 1664525u + 1013904223u;
                const double noise = (double(state >> 8) / 16777216.0 - 0.5) * 0.05;
                buffer[0][i] =
                    float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 330 * t) + noise);
                buffer[1][i] =
                    float(0.3 * std::sin(2 * M_PI * 277 * t) + 0.2 * std::sin(2 * M_PI * 440 * t) + noise);
            }
        }
        vorbis_analysis_wrote(&dsp, int(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage(page);
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

// The generated files and a manual-pump audio system for the whole run.
struct SFixture
{
    Test::TempDir dir;
    std::string wave = dir / "long.wav";
    std::string vorbis = dir / "long.ogg";
    std::shared_ptr<cAudioSystem> system;
    int window = 0;

    SFixture()
    {
        WriteWave(wave);
        WriteVorbis(vorbis);
        DSound::SetManualPump(true);
        system = CreateAudioSystem();
        if (!system->Initialize(&window))
            std::abort();
    }
    ~SFixture()
    {
        system->Finalize();
        DSound::SetManualPump(false);
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

double Now()
{
    return double(GetPerformanceCounter()) / double(GetPerformanceFrequency());
}

// A looping streamed sound whose worker passes each refill one half: before
// every pass the cursor is put into the half the buffer watches.
class CRefiller
{
public:
    explicit CRefiller(const std::string& path) : m_sound(Fixture().system->CreateSound(path.c_str(), true))
    {
        if (!m_sound)
            std::abort();
        m_buffer = static_cast<cSoundControler&>(*m_sound).GetBuffer();
        m_sound->SetLooping(true);
        m_sound->Play();
    }
    ~CRefiller() { m_sound->Stop(); }

    void MoveCursor()
    {
        ScopedLock lock(GetAudioLock());
        m_buffer->SetHardwarePosition(m_half * kHalf + 64);
        m_half ^= 1;
    }
    // Seconds of one pass (the audio lock is held throughout).
    double Pass()
    {
        MoveCursor();
        const double start = Now();
        Fixture().system->Pump();
        return Now() - start;
    }

private:
    std::shared_ptr<ISoundControler> m_sound;
    std::shared_ptr<cSoundBuffer> m_buffer;
    uint32_t m_half = 1;
};

// The same 128 KiB read with the C library, from the same places.
double ReferenceReadWave(uint32_t index)
{
    static std::vector<char> data(kHalf);
    const uint32_t position = (index * kHalf) % (5u << 20);
    const double start = Now();
    FILE* file = std::fopen(Fixture().wave.c_str(), "rb");
    std::fseek(file, long(44 + position), SEEK_SET);
    benchmark::DoNotOptimize(std::fread(data.data(), 1, kHalf, file));
    std::fclose(file);
    return Now() - start;
}

// vorbisfile alone decodes the same 128 KiB.
double ReferenceDecodeVorbis(uint32_t index)
{
    static std::vector<char> data(kHalf);
    const int64_t frame = (int64_t(index) * kHalf / 4) % (25 * kRate);
    const double start = Now();
    OggVorbis_File vf;
    if (ov_fopen(Fixture().vorbis.c_str(), &vf) != 0)
        std::abort();
    ov_pcm_seek(&vf, frame);
    uint32_t got = 0;
    int section = 0;
    while (got < kHalf)
    {
        const long n = ov_read(&vf, data.data() + got, int(kHalf - got), 0, 2, 1, &section);
        if (n <= 0)
            break;
        got += uint32_t(n);
    }
    benchmark::DoNotOptimize(data.data());
    ov_clear(&vf);
    return Now() - start;
}

// Passes of the refiller in the timed loop; then ours against the reference
// in interleaved rounds (BenchTiming.h), and the longest of 200 passes.
void RefillPass(benchmark::State& state, const std::string& path, double (*reference)(uint32_t),
                const char* referenceName)
{
    CRefiller refiller(path);
    for (auto _ : state)
    {
        state.PauseTiming();
        refiller.MoveCursor();
        state.ResumeTiming();
        Fixture().system->Pump();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kHalf);

    uint32_t next = 0;
    const Bench::SComparison result = Bench::Compare(
        state, [&] { refiller.Pass(); }, [&] { reference(next++); }, {Bench::Timer::Wall});
    double longest = 0.0;
    for (int i = 0; i < 200; ++i)
        longest = std::max(longest, refiller.Pass());
    state.counters["lock_hold_us"] = result.oursSeconds * 1e6;
    state.counters["lock_hold_max_us"] = longest * 1e6;
    state.counters["latency_max_us"] = cAudioSystem::kWorkerPeriodMs * 1000.0 + longest * 1e6;
    result.Report(state, "ratio", referenceName, 0.0);
}

// Reference: the same bytes read with fopen, fseek and fread.
void BM_RefillWave(benchmark::State& state)
{
    RefillPass(state, Fixture().wave, &ReferenceReadWave, "the same bytes read with fopen, fseek and fread");
}

// Reference: the same bytes decoded by an ov_read loop.
void BM_RefillVorbis(benchmark::State& state)
{
    RefillPass(state, Fixture().vorbis, &ReferenceDecodeVorbis, "vorbisfile alone: open, seek, ov_read loop");
}

BENCHMARK(BM_RefillWave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillVorbis)->Unit(benchmark::kMicrosecond);
} // namespace
