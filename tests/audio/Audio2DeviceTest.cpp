// The output device and its sound objects, made by the engine's start-up
// function on a manual-pump sound device: loading through the engine's file
// system, the settings a sound keeps, pause and resume, clones, and what is
// left after the device is finalised.
#include "AudioRender.h"

#include "audio/Audio2Device.h"
#include "audio/AudioDevice.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "io/Config.h"
#include "kernel/HostInterface.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class CWindowHost final : public IHost
{
public:
    void* GetWindowHandle() override { return &m_window; }
    int GetWidth() override { return 640; }
    int GetHeight() override { return 480; }

private:
    int m_window = 0;
};

class Audio2DeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DSound::MixerSettings settings;
        settings.periodFrames = kStepFrames;
        settings.format = DSound::SampleFormat::F32;
        DSound::SetManualPump(true, settings);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::SetHost(&m_host);
        std::filesystem::create_directories(m_dir.Path() / "Game");
        WriteWave(m_dir / "Game/second.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
        std::ofstream(m_dir / "Game/knock.snd")
            << "<Sound><CSample><CSampleFile FileName=\"second.wav\"/></CSample>"
               "<CSample><CSampleFile FileName=\"missing.wav\"/></CSample></Sound>";
        std::ofstream(m_dir / "Game/nothing.snd")
            << "<Sound><CSample><CSampleFile FileName=\"missing.wav\"/></CSample></Sound>";
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_fileSystem = MakeFileSystem(m_dir.Path() / "Game", m_config);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        ASSERT_TRUE(CreateAudioDevice(m_fileSystem, CKelm::GetCurrent(), AudioDeviceKind::Output));
        m_device = GetGlobalAudioDevice();
        ASSERT_NE(m_device, nullptr);
        m_system = static_cast<CAudio2Device&>(*m_device).GetAudioSystem();
        ASSERT_NE(m_system, nullptr);
    }
    void TearDown() override
    {
        CSoundManager::ReleaseInstance();
        m_system.reset();
        m_device.reset();
        ReleaseAudioDevice();
        CKelm::SetHost(nullptr);
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        DSound::SetManualPump(false);
    }

    std::vector<float> Render(size_t frames)
    {
        std::vector<float> out;
        std::vector<float> step(kStepFrames * 2);
        while (out.size() / 2 < frames)
        {
            m_system->Pump();
            EXPECT_EQ(DSound::PumpManualMix(step.data(), kStepFrames), DSound::DS_OK);
            out.insert(out.end(), step.begin(), step.end());
        }
        return out;
    }

    std::shared_ptr<ISoundLow> LoadedSound()
    {
        std::shared_ptr<ISoundLow> sound = m_device->CreateSound();
        EXPECT_NE(sound, nullptr);
        EXPECT_TRUE(sound->Load("second.wav"));
        return sound;
    }

    CWindowHost m_host;
    TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
    std::shared_ptr<IFileSystem> m_fileSystem;
    std::shared_ptr<IAudioDevice> m_device;
    std::shared_ptr<cAudioSystem> m_system;
};
} // namespace

// Sounds load by name through the engine's file system and play.
TEST_F(Audio2DeviceTest, SoundsLoadThroughTheEngineFileSystemAndPlay)
{
    EXPECT_FALSE(m_device->IsNullDevice());
    const auto sound = LoadedSound();
    EXPECT_TRUE(sound->IsLoaded());
    EXPECT_FLOAT_EQ(sound->GetDuration(), 1.0f);
    EXPECT_FALSE(sound->IsPlaying());
    ASSERT_TRUE(sound->Play());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_GT(Rms(Render(4410), 0, kStepFrames, 4410), 0.3);

    // A missing file leaves the object unloaded, with a warning.
    LogCapture log;
    EXPECT_FALSE(sound->Load("missing.wav"));
    EXPECT_EQ(log.Count("Can't load audio file 'missing.wav'"), 1u);
    EXPECT_FALSE(sound->IsLoaded());
    EXPECT_FALSE(sound->Play());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPosition(), 0.0f);
}

// Settings clamp to their ranges, before and after loading; values that are
// not finite are refused; the duration follows the pitch.
TEST_F(Audio2DeviceTest, SettingsClampAndTheDurationFollowsThePitch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (bool loaded : {false, true})
    {
        SCOPED_TRACE(loaded);
        const std::shared_ptr<ISoundLow> sound = loaded ? LoadedSound() : m_device->CreateSound();
        sound->SetPitch(3.0f);
        EXPECT_EQ(sound->GetPitch(), 2.0f);
        sound->SetPitch(0.1f);
        EXPECT_EQ(sound->GetPitch(), 0.5f);
        sound->SetPan(-5.0f);
        EXPECT_EQ(sound->GetPan(), -1.0f);
        sound->SetVolume(1.5f);
        EXPECT_EQ(sound->GetVolume(), 1.0f);
        sound->SetVolume(0.25f);
        sound->SetPan(0.5f);
        sound->SetPitch(2.0f);
        for (float bad : {nan, inf, -inf})
        {
            sound->SetVolume(bad);
            sound->SetPan(bad);
            sound->SetPitch(bad);
        }
        EXPECT_EQ(sound->GetVolume(), 0.25f);
        EXPECT_EQ(sound->GetPan(), 0.5f);
        EXPECT_EQ(sound->GetPitch(), 2.0f);
        EXPECT_FLOAT_EQ(sound->GetDuration(), loaded ? 0.5f : 0.0f);
    }
}

// Pause remembers the position and Play resumes there; Stop forgets it; a
// sound that has ended is not paused by Pause.
TEST_F(Audio2DeviceTest, PauseAndResume)
{
    const auto sound = LoadedSound();
    ASSERT_TRUE(sound->Play());
    Render(kOutputRate / 4);
    const float position = sound->GetPosition();
    EXPECT_NEAR(position, 0.25f, 0.01f);
    sound->Pause();
    EXPECT_TRUE(sound->IsPaused());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPosition(), 0.0f);
    Render(kStepFrames);
    ASSERT_TRUE(sound->Play());
    EXPECT_FALSE(sound->IsPaused());
    EXPECT_NEAR(sound->GetPosition(), position, 0.001f);

    sound->Pause();
    sound->Stop();
    EXPECT_FALSE(sound->IsPaused());
    ASSERT_TRUE(sound->Play());
    EXPECT_EQ(sound->GetPosition(), 0.0f);

    // Played to its end: Pause does nothing, Play starts from the beginning.
    Render(kOutputRate + 3 * kStepFrames);
    EXPECT_FALSE(sound->IsPlaying());
    sound->Pause();
    EXPECT_FALSE(sound->IsPaused());
    ASSERT_TRUE(sound->Play());
    EXPECT_EQ(sound->GetPosition(), 0.0f);
    EXPECT_TRUE(sound->IsPlaying());
}

// PlayFrom starts at the given second and ends a pause; a loaded sound
// takes its stored settings at its next play, not at its load; nothing
// plays unloaded.
TEST_F(Audio2DeviceTest, PlayFromStartsThereAndTheSettingsComeWithThePlay)
{
    const std::shared_ptr<ISoundLow> sound = m_device->CreateSound();
    EXPECT_FALSE(sound->PlayFrom(0.5f));
    sound->SetLooping(true);
    ASSERT_TRUE(sound->Load("second.wav"));
    EXPECT_FALSE(sound->IsLooping()) << "the load pushes no setting";
    ASSERT_TRUE(sound->PlayFrom(0.5f));
    EXPECT_TRUE(sound->IsLooping());
    EXPECT_NEAR(sound->GetPosition(), 0.5f, 0.001f);
    Render(kOutputRate / 10);
    sound->Pause();
    ASSERT_TRUE(sound->IsPaused());
    ASSERT_TRUE(sound->PlayFrom(0.25f));
    EXPECT_FALSE(sound->IsPaused());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_NEAR(sound->GetPosition(), 0.25f, 0.001f);
    sound->SetLooping(false);
    EXPECT_FALSE(sound->IsLooping()) << "a loaded sound takes a setting at once";
}

// A device refuses an empty file system; one whose audio system cannot
// start (here: another one plays already) keeps that audio system but makes
// no sounds.
TEST_F(Audio2DeviceTest, ADeviceThatCannotStartMakesNoSounds)
{
    CAudio2Device device;
    EXPECT_FALSE(device.Initialize(nullptr));
    EXPECT_EQ(device.GetAudioSystem(), nullptr);
    EXPECT_EQ(device.CreateSound(), nullptr);
    EXPECT_FALSE(device.Initialize(m_fileSystem));
    EXPECT_NE(device.GetAudioSystem(), nullptr);
    EXPECT_NE(device.GetAudioSystem(), m_system);
    EXPECT_EQ(device.CreateSound(), nullptr);
    EXPECT_EQ(device.CreateMusic(), nullptr);
    EXPECT_TRUE(device.Finalize());
    EXPECT_EQ(device.GetAudioSystem(), nullptr);
    EXPECT_TRUE(LoadedSound()->Play()) << "the device in play is untouched";
}

// A clone plays the same data from its own start, with neutral settings.
TEST_F(Audio2DeviceTest, ClonesStartNeutral)
{
    EXPECT_EQ(m_device->CreateSound()->Clone(), nullptr);
    const auto sound = LoadedSound();
    sound->SetVolume(0.1f);
    sound->SetPan(1.0f);
    sound->SetPitch(2.0f);
    sound->SetLooping(true);
    ASSERT_TRUE(sound->Play());
    const std::shared_ptr<ISoundLow> clone = sound->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetVolume(), 1.0f);
    EXPECT_EQ(clone->GetPan(), 0.0f);
    EXPECT_EQ(clone->GetPitch(), 1.0f);
    EXPECT_FALSE(clone->IsLooping());
    EXPECT_FALSE(clone->IsPlaying());
    EXPECT_TRUE(clone->IsLoaded());
    sound->Stop();
    ASSERT_TRUE(clone->Play());
    const std::vector<float> out = Render(4410);
    EXPECT_NEAR(Rms(out, 0, kStepFrames, 4410), 0.5 / std::sqrt(2.0), 0.002);
}

// The master volume and fades of the device are those of its audio system.
TEST_F(Audio2DeviceTest, MasterVolumeAndFades)
{
    EXPECT_EQ(m_device->GetVolume(), 1.0f);
    m_device->SetVolume(0.5f);
    EXPECT_EQ(m_device->GetVolume(), 0.5f);
    const auto sound = LoadedSound();
    ASSERT_TRUE(sound->Play());
    EXPECT_NEAR(Rms(Render(4410), 0, kStepFrames, 4410) / (0.5 / std::sqrt(2.0)), 0.450, 0.002);
    m_device->FadeOut(0.0f);
    EXPECT_EQ(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.0);
    EXPECT_EQ(m_device->GetVolume(), 0.5f);
    m_device->FadeIn(0.0f);
    Render(kStepFrames);
    EXPECT_GT(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.1);
}

// After the device is finalised its sounds are silent and nothing loads; the
// device refuses to start again.
TEST_F(Audio2DeviceTest, NothingPlaysAfterFinalize)
{
    const auto sound = LoadedSound();
    ASSERT_TRUE(sound->Play());
    const std::shared_ptr<ISoundLow> unloaded = m_device->CreateSound();
    m_system.reset();
    EXPECT_TRUE(m_device->Finalize());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPosition(), 0.0f);
    EXPECT_FALSE(unloaded->Load("second.wav"));
    EXPECT_EQ(m_device->CreateSound(), nullptr);
    EXPECT_EQ(m_device->CreateMusic(), nullptr);
    EXPECT_EQ(m_device->GetVolume(), 1.0f);
    EXPECT_FALSE(m_device->Initialize(m_fileSystem));
}

// The sound manager plays the sample files of a script through the device at
// its master volume 0.7; a sample file whose audio file is missing is logged
// by the device and plays nothing.
TEST_F(Audio2DeviceTest, SoundManagerPlaysTheFilesOfAScript)
{
    CSoundManager::CreateInstance();
    const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance();
    sounds->ExecuteCommand("logwork 1");
    {
        LogCapture log;
        EXPECT_FALSE(sounds->Play("knock.snd").expired());
        EXPECT_EQ(log.Count("Can't load audio file 'missing.wav'"), 1u);
    }
    EXPECT_EQ(sounds->GetPlayingCount(), 1u);
    // The first update runs the play step, which starts the samples.
    sounds->Update(0.0f);
    EXPECT_NEAR(Rms(Render(4410), 0, kStepFrames, 4410) / (0.5 / std::sqrt(2.0)), HeardGain(0.7f), 0.002);

    // Losing the focus pauses it, gaining it resumes it.
    sounds->SetActive(false);
    EXPECT_EQ(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.0);
    sounds->SetActive(true);
    EXPECT_GT(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.1);

    // A script whose only file is missing starts and leaves at the next updates.
    const std::weak_ptr<ISoundInstance> nothing = sounds->Play("nothing.snd");
    EXPECT_FALSE(nothing.expired());
    sounds->Update(0.004f);
    sounds->Update(0.004f);
    EXPECT_TRUE(nothing.expired());

    sounds->Disable();
    EXPECT_EQ(sounds->GetPlayingCount(), 0u);
}
