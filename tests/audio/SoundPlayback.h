#pragma once
// Helpers of the sound and music manager tests: an engine core with a file
// system over a temporary folder and the output device on a manual-pump sound
// device, stepped one game frame at a time (the managers' updates, then four
// worker passes with 4 ms of mix each), so what would be heard is captured
// exactly.
#include "AudioRender.h"

#include "audio/Audio2Device.h"
#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "io/Config.h"
#include "kernel/HostInterface.h"
#include "kernel/Random.h"
#include "support/FileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// One game frame: four mix steps.
constexpr uint32_t kFrameFrames = 4 * kStepFrames;
constexpr float kFrameSeconds = float(kFrameFrames) / float(kOutputRate);

// Amplitude of the frequency in the left channel over [first, last) frames
// (Goertzel over a Hann window, so that a neighbouring tone does not leak in).
inline double ToneAmplitude(const std::vector<float>& stereo, double frequency, size_t first, size_t last)
{
    if (last <= first + 1)
        return 0.0;
    const double w = 2.0 * M_PI * frequency / kOutputRate;
    const double coefficient = 2.0 * std::cos(w);
    const double length = double(last - first - 1);
    double s1 = 0.0;
    double s2 = 0.0;
    double windowSum = 0.0;
    for (size_t frame = first; frame < last; ++frame)
    {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(frame - first) / length);
        windowSum += hann;
        const double s = hann * stereo[2 * frame] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / windowSum;
}

// The first frame at or after from whose left sample exceeds the threshold; npos when none.
inline size_t FirstLoudFrame(const std::vector<float>& stereo, size_t from, double threshold = 1e-4)
{
    for (size_t frame = from; frame < stereo.size() / 2; ++frame)
    {
        if (std::fabs(stereo[2 * frame]) > threshold)
            return frame;
    }
    return std::string::npos;
}

// Sound devices made from now on mix only when pumped (PumpManualMix):
// float stereo at the output rate, one step a period.
inline void TurnOnManualMix()
{
    DSound::MixerSettings settings;
    settings.sampleRate = kOutputRate;
    settings.periodFrames = kStepFrames;
    settings.format = DSound::SampleFormat::F32;
    DSound::SetManualPump(true, settings);
}

// Mixes one step of a manual-pump device: a worker pass of the audio system
// and 4 ms of output, appended to the capture.
inline void MixStepInto(cAudioSystem& system, std::vector<float>& capture)
{
    std::vector<float> step(kStepFrames * 2);
    system.Pump();
    EXPECT_EQ(DSound::PumpManualMix(step.data(), kStepFrames), DSound::DS_OK);
    capture.insert(capture.end(), step.begin(), step.end());
}

class CSoundTestHost final : public IHost
{
public:
    void* GetWindowHandle() override { return &m_window; }
    int GetWidth() override { return 640; }
    int GetHeight() override { return 480; }

private:
    int m_window = 0;
};

class SoundPlayback : public testing::Test
{
protected:
    void SetUp() override
    {
        TurnOnManualMix();
        SeedRandom(1);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::SetHost(&m_host);
        std::filesystem::create_directories(m_dir.Path() / "Game");
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_fileSystem = MakeFileSystem(m_dir.Path() / "Game", m_config);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        ASSERT_TRUE(CreateAudioDevice(m_fileSystem, CKelm::GetCurrent(), AudioDeviceKind::Output));
        m_device = GetGlobalAudioDevice();
        ASSERT_NE(m_device, nullptr);
        m_system = static_cast<CAudio2Device&>(*m_device).GetAudioSystem();
        ASSERT_NE(m_system, nullptr);
        CSoundManager::CreateInstance();
        m_sounds = CSoundManager::GetInstance();
    }
    void TearDown() override
    {
        m_sounds.reset();
        CSoundManager::ReleaseInstance();
        CMusicManager::ReleaseInstance();
        m_system.reset();
        m_device.reset();
        ReleaseAudioDevice();
        CKelm::SetHost(nullptr);
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        DSound::SetManualPump(false);
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / ("Game/" + name), std::ios::binary) << text;
        m_fileSystem->RefreshFileMap(nullptr);
    }
    // A mono tone of the frequency, seconds long, amplitude 0.5.
    void WriteTone(const std::string& name, double frequency, double seconds)
    {
        WriteWave(m_dir / ("Game/" + name), 1, kOutputRate,
                  Sine(frequency, kOutputRate, uint32_t(std::lround(seconds * kOutputRate)), 0.5));
        m_fileSystem->RefreshFileMap(nullptr);
    }

    // Mixes one step: a worker pass and 4 ms of output, appended to the capture.
    void MixStep() { MixStepInto(*m_system, m_capture); }
    // One game frame: the per-frame work (the sound manager's update unless
    // replaced), then four mix steps.
    void Frame()
    {
        if (m_perFrame)
            m_perFrame(kFrameSeconds);
        else
            m_sounds->Update(kFrameSeconds);
        for (int i = 0; i < 4; ++i)
            MixStep();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    size_t CapturedFrames() const { return m_capture.size() / 2; }

    CSoundTestHost m_host;
    TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
    std::shared_ptr<IFileSystem> m_fileSystem;
    std::shared_ptr<IAudioDevice> m_device;
    std::shared_ptr<cAudioSystem> m_system;
    std::shared_ptr<CSoundManager> m_sounds;
    std::function<void(float)> m_perFrame;
    std::vector<float> m_capture;
};
} // namespace Tarvo::Test
