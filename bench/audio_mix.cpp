// Cost of the sound device's mix per voice: 1, 8, 32 and 64 looping stereo
// 16-bit voices at half gain, at their own rate (pitch 1) and resampled
// (pitch 1.37), rendered to 16-bit stereo in periods of 512 frames. The
// reference is a bare loop doing the same work: linear interpolation at the
// same step, a left and a right gain per voice, a float sum clipped and
// rounded once at the end. "ratio" is ours / the bare mix, the median of
// interleaved rounds (BenchTiming.h); the goal is 1.5 or less.
// SDL_MixAudioFormat (no pan, no resampling, clipping after every voice) is
// timed alone for comparison.
#include "BenchTiming.h"
#include "platform/dsound/DSound.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace Tarvo::DSound;

constexpr DWORD kRate = 44100;
constexpr DWORD kPeriod = 512;
constexpr size_t kSourceFrames = kRate; // one second per voice
constexpr int kPeriodsPerRun = 64;

std::vector<int16_t> Noise(uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::vector<int16_t> samples(2 * kSourceFrames);
    for (int16_t& s : samples)
        s = int16_t(sample(random));
    return samples;
}

// The voices' data, shared by both sides.
const std::vector<std::vector<int16_t>>& Sources()
{
    static const auto sources = []
    {
        std::vector<std::vector<int16_t>> all;
        for (uint32_t i = 0; i < 64; ++i)
            all.push_back(Noise(i + 1));
        return all;
    }();
    return sources;
}

// A manual-pump device playing `voices` of the sources, looping, at -600
// hundredths of a decibel (about half) and the given pitch.
class OurMix
{
public:
    OurMix(int voices, double pitch)
    {
        MixerSettings settings;
        settings.sampleRate = kRate;
        settings.periodFrames = kPeriod;
        if (DirectSoundCreateWith(settings, true, &m_device) != DS_OK)
            std::abort();
        WAVEFORMATEX format;
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = kRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = kRate * 4;
        DSBUFFERDESC desc;
        desc.dwFlags =
            DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
        desc.dwBufferBytes = DWORD(kSourceFrames * 4);
        desc.lpwfxFormat = &format;
        for (int i = 0; i < voices; ++i)
        {
            IDirectSoundBuffer* buffer = nullptr;
            if (m_device->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK)
                std::abort();
            void* part1 = nullptr;
            DWORD bytes1 = 0;
            buffer->Lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
            std::memcpy(part1, Sources()[size_t(i)].data(), bytes1);
            buffer->Unlock(part1, bytes1, nullptr, 0);
            buffer->SetVolume(-600);
            buffer->SetFrequency(DWORD(kRate * pitch));
            buffer->Play(0, 0, DSBPLAY_LOOPING);
            m_buffers.push_back(buffer);
        }
    }
    ~OurMix()
    {
        for (IDirectSoundBuffer* buffer : m_buffers)
            buffer->Release();
        m_device->Release();
    }

    const int16_t* Period()
    {
        m_device->RenderS16(m_out, kPeriod);
        return m_out;
    }

private:
    IDirectSound* m_device = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
    int16_t m_out[2 * kPeriod];
};

// The bare mix over the same data: each voice's next period, resampled by
// linear interpolation at the same step (32.32 fixed point), scaled by its
// left and right gains (the voice's volume and pan) into a float sum; the
// sum clipped and rounded into 16-bit samples once, at the end.
class BareMix
{
public:
    BareMix(int voices, double pitch)
        : m_positions(size_t(voices), 0), m_step(uint64_t(std::llround(pitch * 4294967296.0)))
    {
        // -600 hundredths of a decibel, centre pan: the same gain on both sides.
        m_gainLeft = m_gainRight = float(std::pow(10.0, -600.0 / 2000.0)) / 32768.0f;
    }

    const int16_t* Period()
    {
        std::fill(std::begin(m_sum), std::end(m_sum), 0.0f);
        constexpr uint64_t kEnd = uint64_t(kSourceFrames) << 32;
        for (size_t v = 0; v < m_positions.size(); ++v)
        {
            const int16_t* source = Sources()[v].data();
            uint64_t position = m_positions[v];
            if (m_step == (uint64_t(1) << 32) && position + (uint64_t(kPeriod) << 32) <= kEnd)
            {
                // At its own rate the samples pass through without interpolation.
                const int16_t* p = source + 2 * (position >> 32);
                for (size_t f = 0; f < kPeriod; ++f)
                {
                    m_sum[2 * f] += float(p[2 * f]) * m_gainLeft;
                    m_sum[2 * f + 1] += float(p[2 * f + 1]) * m_gainRight;
                }
                position += uint64_t(kPeriod) << 32;
                m_positions[v] = position >= kEnd ? position - kEnd : position;
                continue;
            }
            for (size_t f = 0; f < kPeriod; ++f)
            {
                const size_t at = size_t(position >> 32);
                const size_t next = at + 1 < kSourceFrames ? at + 1 : 0;
                const float fraction = float(uint32_t(position)) * (1.0f / 4294967296.0f);
                const float left = float(source[2 * at]), right = float(source[2 * at + 1]);
                m_sum[2 * f] += (left + (float(source[2 * next]) - left) * fraction) * m_gainLeft;
                m_sum[2 * f + 1] += (right + (float(source[2 * next + 1]) - right) * fraction) * m_gainRight;
                position += m_step;
                if (position >= kEnd)
                    position -= kEnd;
            }
            m_positions[v] = position;
        }
        for (size_t i = 0; i < 2 * kPeriod; ++i)
        {
            const float x = std::min(32767.0f, std::max(-32768.0f, m_sum[i] * 32768.0f));
            m_out[i] = int16_t(int32_t(x + 32768.5f) - 32768); // rounded to nearest without a library call
        }
        return m_out;
    }

private:
    std::vector<uint64_t> m_positions;
    uint64_t m_step;
    float m_gainLeft = 1.0f, m_gainRight = 1.0f;
    float m_sum[2 * kPeriod];
    int16_t m_out[2 * kPeriod];
};

// SDL_MixAudioFormat over the same data: each voice's next period added at volume 64 of 128.
class SdlMix
{
public:
    explicit SdlMix(int voices) : m_voices(voices) {}

    const int16_t* Period()
    {
        std::memset(m_out, 0, sizeof m_out);
        for (int i = 0; i < m_voices; ++i)
        {
            const auto* source = reinterpret_cast<const Uint8*>(Sources()[size_t(i)].data() + 2 * m_frame);
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(m_out), source, AUDIO_S16SYS, kPeriod * 4, 64);
        }
        m_frame = (m_frame + kPeriod) % (kSourceFrames - kPeriod);
        return m_out;
    }

private:
    int m_voices;
    size_t m_frame = 0;
    int16_t m_out[2 * kPeriod];
};

// Arguments: voices, pitch x 100.
void BM_MixPerVoice(benchmark::State& state)
{
    const int voices = int(state.range(0));
    const double pitch = double(state.range(1)) / 100.0;
    OurMix ours(voices, pitch);
    for (auto _ : state)
        benchmark::DoNotOptimize(ours.Period());
    const double frames = double(state.iterations()) * kPeriod * voices;
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    BareMix reference(voices, pitch);
    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(ours.Period()); },
        [&] { benchmark::DoNotOptimize(reference.Period()); }, {Tarvo::Bench::Timer::ThreadCpu});
    result.Report(state, "ratio", "bare float mix: interpolated, gains per side, clipped once", 1.5);
}
BENCHMARK(BM_MixPerVoice)->ArgsProduct({{1, 8, 32, 64}, {100, 137}})->Unit(benchmark::kMicrosecond);

// The reference alone.
void BM_SdlMixAudioFormatPerVoice(benchmark::State& state)
{
    const int voices = int(state.range(0));
    SdlMix reference(voices);
    for (auto _ : state)
        benchmark::DoNotOptimize(reference.Period());
    const double frames = double(state.iterations()) * kPeriod * voices;
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SdlMixAudioFormatPerVoice)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
} // namespace
