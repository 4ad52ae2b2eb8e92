// Cost of the sound device's mix per voice: 1, 8, 32 and 64 looping stereo
// 16-bit voices at half gain, at their own rate (pitch 1) and resampled
// (pitch 1.37), rendered to 16-bit stereo in periods of 512 frames. The
// reference is SDL_MixAudioFormat adding the same 16-bit data at half volume
// into a 16-bit period (it cannot resample, so both pitches meet the same
// reference). "vs_SDL_MixAudioFormat" is the ratio of the fastest runs of
// both, taken in turns in the same run; the goal is 1.5 or less.
#include "platform/dsound/DSound.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

template <typename Mix> double Seconds(Mix& mix)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPeriodsPerRun; ++i)
        benchmark::DoNotOptimize(mix.Period());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ratio of the fastest runs of ours and of the reference, run in turns so that
// both meet the same load of the machine.
double BestRatio(OurMix& ours, SdlMix& reference, int runs = 15)
{
    double bestOurs = 1e30;
    double bestReference = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        bestOurs = std::min(bestOurs, Seconds(ours));
        bestReference = std::min(bestReference, Seconds(reference));
    }
    return bestOurs / bestReference;
}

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
    SdlMix reference(voices);
    state.counters["vs_SDL_MixAudioFormat"] = BestRatio(ours, reference);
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
