#pragma once
// Helpers of the audio tests: WAVE files made in a temporary folder, and an
// audio system on a manual-pump sound device whose output the test renders
// step by step (one worker pass, then 4 ms of mix), so what would be heard is
// measured exactly.
#include "DecoderTestSupport.h"

#include "audio/AudioSystem.h"
#include "audio/SoundBuffer.h"
#include "platform/dsound/DSound.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
constexpr uint32_t kOutputRate = 44100;
// 4 ms of output: one worker pass per mix step.
constexpr uint32_t kStepFrames = 176;

// What the mixer hears for a buffer volume: the buffer's hundredths of a
// decibel turned into a linear gain the way the device does, 10^(hdb/2000).
inline double HeardGain(float volume)
{
    return std::pow(10.0, VolumeToHundredthsDb(volume) / 2000.0);
}

// A canonical PCM WAVE file of 16-bit samples (interleaved when stereo).
inline void WriteWave(const std::string& path, uint16_t channels, uint32_t rate,
                      const std::vector<int16_t>& samples)
{
    Bytes data(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
    const Bytes file = RiffWave({RiffChunk("fmt ", FormatBody(1, channels, rate, uint16_t(channels * 2), 16)),
                                 RiffChunk("data", data)});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// A mono sine of the frequency at the rate, amplitude in full scale.
inline std::vector<int16_t> Sine(double frequency, uint32_t rate, uint32_t frames, double amplitude)
{
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
    return samples;
}

// Repeatable noise in [-30000, 30000]: any misplaced byte shows.
inline std::vector<int16_t> Noise(size_t count, uint32_t seed)
{
    std::vector<int16_t> samples(count);
    uint32_t state = seed;
    for (int16_t& sample : samples)
    {
        state = state * 1664525u + 1013904223u;
        sample = int16_t(int32_t((state >> 8) % 60001u) - 30000);
    }
    return samples;
}

// Root mean square of one channel (0 left, 1 right) of interleaved stereo
// frames [first, last).
inline double Rms(const std::vector<float>& stereo, int channel, size_t first, size_t last)
{
    double sum = 0.0;
    for (size_t frame = first; frame < last; ++frame)
    {
        const double value = stereo[2 * frame + size_t(channel)];
        sum += value * value;
    }
    return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
}

// An audio system on a manual-pump device. No worker thread runs: Step does
// one worker pass and mixes the next 4 ms.
class ManualPumpAudio : public testing::Test
{
protected:
    void SetUp() override
    {
        DSound::MixerSettings settings;
        settings.sampleRate = kOutputRate;
        settings.periodFrames = kStepFrames;
        settings.format = DSound::SampleFormat::F32;
        DSound::SetManualPump(true, settings);
        m_system = CreateAudioSystem();
        ASSERT_TRUE(m_system->Initialize(&m_window));
        ASSERT_NE(m_system->GetDirectSound(), nullptr);
        ASSERT_TRUE(m_system->GetDirectSound()->IsManualPump());
    }
    void TearDown() override
    {
        if (m_system)
            m_system->Finalize();
        m_system.reset();
        DSound::SetManualPump(false);
    }

    // Renders whole steps until at least frames frames; float stereo.
    std::vector<float> Render(size_t frames)
    {
        std::vector<float> out;
        out.reserve((frames + kStepFrames) * 2);
        std::vector<float> step(kStepFrames * 2);
        while (out.size() / 2 < frames)
        {
            m_system->Pump();
            EXPECT_EQ(m_system->GetDirectSound()->Render(step.data(), kStepFrames), DSound::DS_OK);
            out.insert(out.end(), step.begin(), step.end());
        }
        return out;
    }
    std::vector<int16_t> RenderS16(size_t frames)
    {
        std::vector<int16_t> out;
        out.reserve((frames + kStepFrames) * 2);
        std::vector<int16_t> step(kStepFrames * 2);
        while (out.size() / 2 < frames)
        {
            m_system->Pump();
            EXPECT_EQ(m_system->GetDirectSound()->RenderS16(step.data(), kStepFrames), DSound::DS_OK);
            out.insert(out.end(), step.begin(), step.end());
        }
        return out;
    }

    TempDir m_dir;
    // Any non-null handle serves as the window of the manual-pump device.
    int m_window = 0;
    std::shared_ptr<cAudioSystem> m_system;
};
} // namespace Tarvo::Test
