// The audio device with its master fade, the sound and music manager
// singletons, and the sound files that a sound script names.
#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "platform/Clock.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
constexpr uint64_t kMs = 1000000;

// A core with a file system over a temporary "Game" folder.
class AudioCoreTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(CKelm::CreateCore(), nullptr); }
    void TearDown() override
    {
        ReleaseAudioDevice();
        CSoundManager::ReleaseInstance();
        CMusicManager::ReleaseInstance();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories(m_dir / "Game");
        std::ofstream(m_dir / ("Game/" + name), std::ios::binary) << text;
    }
    std::shared_ptr<IFileSystem> Mount()
    {
        fs::create_directories(m_dir / "Game");
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        const auto fileSystem = Tarvo::Test::MakeFileSystem(m_dir / "Game", m_config);
        EXPECT_NE(fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = fileSystem;
        return fileSystem;
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
};

class ManualClockTest : public AudioCoreTest
{
protected:
    void SetUp() override
    {
        AudioCoreTest::SetUp();
        Os::SetManualClock(true, 5000 * kMs);
    }
    void TearDown() override
    {
        Os::SetManualClock(false);
        AudioCoreTest::TearDown();
    }
    static void Advance(uint64_t milliseconds) { Os::AdvanceManualClock(milliseconds * kMs); }
};
} // namespace

TEST_F(AudioCoreTest, DeviceKindsAndTheOneGlobalDevice)
{
    auto fileSystem = Mount();
    IKelm* core = CKelm::GetCurrent();
    EXPECT_EQ(GetAudioSystem(), nullptr);

    for (int kind : {AudioDeviceKind::Output, AudioDeviceKind::Null})
    {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(CreateAudioDevice(fileSystem, core, kind));
        const std::shared_ptr<IAudioDevice> device = GetAudioSystem();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetKind(), kind);
        EXPECT_EQ(device->GetMasterGain(), 1.0f);

        // A second device is refused and the first one stays.
        {
            Tarvo::Test::LogCapture log;
            EXPECT_FALSE(CreateAudioDevice(fileSystem, core, AudioDeviceKind::Null));
            EXPECT_EQ(log.Count("The audio device exists already"), 1u);
        }
        EXPECT_EQ(GetAudioSystem(), device);
        ReleaseAudioDevice();
        EXPECT_EQ(GetAudioSystem(), nullptr);
        ReleaseAudioDevice(); // nothing left to release
    }

    // Unknown kinds and missing arguments give no device.
    for (int kind : {1, 3, -1, 100})
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(CreateAudioDevice(fileSystem, core, kind));
        EXPECT_EQ(log.Count("Unknown audio device kind " + std::to_string(kind)), 1u);
    }
    EXPECT_FALSE(CreateAudioDevice(nullptr, core, AudioDeviceKind::Null));
    EXPECT_FALSE(CreateAudioDevice(fileSystem, nullptr, AudioDeviceKind::Null));
    EXPECT_EQ(GetAudioSystem(), nullptr);
}

TEST_F(ManualClockTest, FadesMoveWithTheClockAndLandOnTheirTargets)
{
    ASSERT_TRUE(CreateAudioDevice(Mount(), CKelm::GetCurrent(), AudioDeviceKind::Null));
    const std::shared_ptr<IAudioDevice> device = GetAudioSystem();

    device->FadeOut(1.0f);
    EXPECT_FLOAT_EQ(device->GetMasterGain(), 1.0f);
    Advance(250);
    EXPECT_FLOAT_EQ(device->GetMasterGain(), 0.75f);
    Advance(750);
    EXPECT_FLOAT_EQ(device->GetMasterGain(), 0.0f);
    Advance(5000);
    EXPECT_EQ(device->GetMasterGain(), 0.0f);

    // Two seconds for a whole fade-in.
    device->FadeIn(2.0f);
    Advance(1000);
    EXPECT_FLOAT_EQ(device->GetMasterGain(), 0.5f);
    // Turning back halfway runs from where the fade is, at the new rate.
    device->FadeOut(1.0f);
    Advance(200);
    EXPECT_FLOAT_EQ(device->GetMasterGain(), 0.3f);
    device->FadeIn(1.0f);
    Advance(400);
    EXPECT_FLOAT_EQ(device->GetMasterGain(), 0.7f);
    Advance(10000);
    EXPECT_EQ(device->GetMasterGain(), 1.0f);
}

TEST_F(ManualClockTest, FadesWithoutTimeJumpAtOnce)
{
    ASSERT_TRUE(CreateAudioDevice(Mount(), CKelm::GetCurrent(), AudioDeviceKind::Output));
    const std::shared_ptr<IAudioDevice> device = GetAudioSystem();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (float seconds : {0.0f, -3.0f, nan})
    {
        SCOPED_TRACE(seconds);
        device->FadeOut(seconds);
        EXPECT_EQ(device->GetMasterGain(), 0.0f);
        device->FadeIn(seconds);
        EXPECT_EQ(device->GetMasterGain(), 1.0f);
    }
    // A tiny time lands on the target at the next millisecond, never beyond it.
    device->FadeOut(1e-30f);
    Advance(1);
    EXPECT_EQ(device->GetMasterGain(), 0.0f);
    // An endless fade never moves.
    device->FadeIn(std::numeric_limits<float>::infinity());
    Advance(100000);
    EXPECT_EQ(device->GetMasterGain(), 0.0f);
}

TEST_F(AudioCoreTest, ManagerSingletonsAreMadeOnceReleasedAndMadeAgain)
{
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);
    CSoundManager::CreateInstance();
    const std::weak_ptr<CSoundManager> firstSound = CSoundManager::GetInstance();
    ASSERT_FALSE(firstSound.expired());
    CSoundManager::CreateInstance();
    EXPECT_EQ(CSoundManager::GetInstance(), firstSound.lock());
    CSoundManager::GetInstance()->Disable();
    CSoundManager::ReleaseInstance();
    EXPECT_TRUE(firstSound.expired());
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);
    CSoundManager::CreateInstance();
    ASSERT_NE(CSoundManager::GetInstance(), nullptr);
    EXPECT_FALSE(CSoundManager::GetInstance()->IsDisabled());

    EXPECT_EQ(CMusicManager::GetInstance(), nullptr);
    CMusicManager::CreateInstance();
    const std::weak_ptr<CMusicManager> firstMusic = CMusicManager::GetInstance();
    CMusicManager::CreateInstance();
    EXPECT_EQ(CMusicManager::GetInstance(), firstMusic.lock());
    {
        Tarvo::Test::LogCapture log;
        CMusicManager::ReleaseInstance();
        EXPECT_EQ(log.Count("Song Stop"), 1u);
    }
    EXPECT_TRUE(firstMusic.expired());
    EXPECT_EQ(CMusicManager::GetInstance(), nullptr);
    CMusicManager::CreateInstance();
    EXPECT_NE(CMusicManager::GetInstance(), nullptr);
}

TEST_F(AudioCoreTest, DisabledManagersStayDisabled)
{
    CSoundManager::CreateInstance();
    const std::shared_ptr<CSoundManager> sound = CSoundManager::GetInstance();
    ISoundManager& sounds = *sound;
    EXPECT_TRUE(sounds.IsActive());
    sounds.SetActive(false);
    EXPECT_FALSE(sounds.IsActive());
    sound->Disable();
    sounds.SetActive(true);
    EXPECT_TRUE(sounds.IsActive());
    EXPECT_TRUE(sounds.IsDisabled());
    sound->Disable();
    EXPECT_TRUE(sounds.IsDisabled());

    CMusicManager::CreateInstance();
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    IMusicManager& songs = *music;
    EXPECT_FALSE(songs.IsDisabled());
    music->Disable();
    songs.SetActive(false);
    songs.SetActive(true);
    songs.Stop();
    EXPECT_TRUE(songs.IsDisabled());
}

// Focus changes reach only a playing song; without one nothing changes.
TEST_F(AudioCoreTest, MusicFocusWithoutASongChangesNothing)
{
    CMusicManager::CreateInstance();
    IMusicManager& music = *CMusicManager::GetInstance();
    EXPECT_TRUE(music.IsActive());
    music.SetActive(false);
    EXPECT_TRUE(music.IsActive());
}

namespace
{
const char* const kScript = R"(<Sound Volume="0.5">
  <CSample><CSampleFile FileName="a.wav"/></CSample>
  <CRandomContainer>
    <CSample Weight="2"><Anything FileName="b.ogg"/><CSampleFile/></CSample>
    <CSequenceContainer>
      <CSample><CSampleFile FileName="c.WAV"/><CSampleFile FileName="d.flac"/></CSample>
    </CSequenceContainer>
  </CRandomContainer>
  <Unknown><CSample><CSampleFile FileName="skipped.wav"/></CSample></Unknown>
  <CSampleFile FileName="not_in_a_sample.wav"/>
  <CSample><CSampleFile FileName="noext"/><CSampleFile FileName=".wav"/></CSample>
</Sound>)";
} // namespace

// Sound files in document order; a file whose ".caf" twin exists is listed as
// the twin; names already in the list stay.
TEST_F(AudioCoreTest, SoundScriptsListTheirSoundFiles)
{
    Write("boom.snd", kScript);
    Write("b.caf", "");
    Write("d.cafc", "");
    Write("broken.snd", "<Sound><CSample>");
    Mount();
    CSoundManager::CreateInstance();
    ISoundManager& sounds = *CSoundManager::GetInstance();

    std::vector<std::string> files = {"keep.wav"};
    EXPECT_TRUE(sounds.LoadSoundScript("boom.snd", files));
    EXPECT_EQ(files, (std::vector<std::string>{"keep.wav", "a.wav", "b.caf", "c.WAV", "d.cafc", "noext", ".wav"}));

    // Missing scripts append nothing, quietly; broken ones are reported.
    Tarvo::Test::LogCapture log;
    files = {"keep.wav"};
    EXPECT_TRUE(sounds.LoadSoundScript("missing.snd", files));
    EXPECT_TRUE(sounds.LoadSoundScript("", files));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(sounds.LoadSoundScript("broken.snd", files));
    EXPECT_EQ(log.Count("Failed to create xml for file broken.snd"), 1u);
    EXPECT_EQ(files, (std::vector<std::string>{"keep.wav"}));
}

// On iOS, and on the devices "kindle_fire" and "metro", the names this call
// appends that end in ".wav" (any case, longer than the extension) end in ".caf".
TEST_F(AudioCoreTest, CafDevicesGetCafSampleNames)
{
    Write("boom.snd", kScript);
    Mount();
    CSoundManager::CreateInstance();
    ISoundManager& sounds = *CSoundManager::GetInstance();
    const std::vector<std::string> converted = {"keep.wav", "a.caf", "b.ogg", "c.caf", "d.flac", "noext", ".wav"};
    const std::vector<std::string> unchanged = {"keep.wav", "a.wav", "b.ogg", "c.WAV", "d.flac", "noext", ".wav"};
    const struct
    {
        const char* name;
        int deviceType;
        const std::vector<std::string>& expected;
    } cases[] = {
        {"kindle_fire", 3, converted}, {"metro", 4, converted},     {"iphone4", 2, converted},
        {"windows", 0, unchanged},     {"android", 3, unchanged},   {"Metro", 0, unchanged},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CKelm::GetCurrent()->SetDeviceTypeInfo(CreateDeviceTypeInfo(1, c.name, c.name, {}, c.deviceType));
        std::vector<std::string> files = {"keep.wav"};
        EXPECT_TRUE(sounds.LoadSoundScript("boom.snd", files));
        EXPECT_EQ(files, c.expected);
    }
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
}
