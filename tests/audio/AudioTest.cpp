// The global audio device and the silent device, the sound and music manager
// singletons, and the sound files that a sound script names.
#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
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
// A core with a file system over a temporary "Game" folder.
class AudioCoreTest : public testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs against a null
    // core. TearDown still runs in that case.
    void SetUp() override { ASSERT_NE(CKelm::CreateCore(), nullptr); }
    void TearDown() override
    {
        // The device and both managers are process-wide and outlive the fixture object, so they
        // are released after every test. Tests start by expecting GetGlobalAudioDevice() or
        // GetInstance() to be null, and a leftover from an earlier test would break that. The
        // releases run even when a test created none of them. The core goes last, after everything
        // that was set up on top of it.
        ReleaseAudioDevice();
        CSoundManager::ReleaseInstance();
        CMusicManager::ReleaseInstance();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    // Creates the folder itself, so it can be called before Mount(). The temporary stream closes
    // at the end of its statement, so the text is on disk when the call returns. An empty text
    // still makes a file, which is enough where only existence counts.
    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories(m_dir / "Game");
        std::ofstream(m_dir / ("Game/" + name), std::ios::binary) << text;
    }
    std::shared_ptr<IFileSystem> Mount()
    {
        fs::create_directories(m_dir / "Game");
        // The configuration is built over a null XML node, so no configuration file is needed.
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        const auto fileSystem = Tarvo::Test::MakeFileSystem(m_dir / "Game", m_config);
        // EXPECT rather than ASSERT, because a googletest ASSERT returns without a value and can't
        // be used in a function that returns one.
        EXPECT_NE(fileSystem, nullptr);
        // Publishing the file system in the core's slot matters for tests that ignore the return
        // value: LoadSoundScript is given only a script name and no file system.
        CKelm::GetServiceSlots().fileSystem = fileSystem;
        return fileSystem;
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
};

} // namespace

// The silent device: one global device, sounds that accept everything and
// never play, a master volume stored as given. It answers IsNullDevice as
// every device does (false), so a movie may follow the music on it too.
TEST_F(AudioCoreTest, NullDeviceAcceptsEverythingAndPlaysNothing)
{
    auto fileSystem = Mount();
    IKelm* core = CKelm::GetCurrent();
    EXPECT_EQ(GetGlobalAudioDevice(), nullptr);
    ASSERT_TRUE(CreateAudioDevice(fileSystem, core, AudioDeviceKind::Null));
    const std::shared_ptr<IAudioDevice> device = GetGlobalAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsNullDevice());
    EXPECT_EQ(GetAudioDeviceCore(), core);
    EXPECT_TRUE(CAVSyncTimer(0.0f).IsValid());

    EXPECT_EQ(device->GetVolume(), 0.0f);
    device->SetVolume(3.0f);
    EXPECT_EQ(device->GetVolume(), 3.0f);
    // NaN is the one value here that isn't stored. The check after it would catch a stored NaN,
    // since NaN compares unequal to everything, 3.0 included.
    device->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(device->GetVolume(), 3.0f);
    device->FadeOut(1.0f);
    EXPECT_EQ(device->GetVolume(), 3.0f);

    const std::shared_ptr<ISoundLow> sound = device->CreateSound();
    const std::shared_ptr<IMusicLow> music = device->CreateMusic();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);
    // The casts give both pointers the one type a braced list needs. The shared pointers above
    // keep ownership.
    for (ISfxBase* sfx : {static_cast<ISfxBase*>(sound.get()), static_cast<ISfxBase*>(music.get())})
    {
        // No such file was written, so success shows that loading doesn't depend on the file.
        EXPECT_TRUE(sfx->Load("missing.wav"));
        sfx->SetVolume(0.3f);
        sfx->SetPitch(2.0f);
        EXPECT_TRUE(sfx->Play());
        EXPECT_TRUE(sfx->PlayFrom(2.0f));
        sfx->Pause();
        EXPECT_TRUE(sfx->IsLoaded());
        EXPECT_FALSE(sfx->IsPlaying());
        EXPECT_FALSE(sfx->IsPaused());
        EXPECT_EQ(sfx->GetDuration(), 0.0f);
        // The getters answer constants, not what was set: volume 1 after setting 0.3, and pitch 0
        // after setting 2.
        EXPECT_EQ(sfx->GetVolume(), 1.0f);
        EXPECT_EQ(sfx->GetPitch(), 0.0f);
    }
    // A caller that clones sounds must be ready for null, even though CreateSound() succeeded.
    EXPECT_EQ(sound->Clone(), nullptr);

    // A second device is refused and the first one stays.
    {
        Tarvo::Test::LogCapture log;
        // Asking for the other kind shows that the refusal doesn't depend on the kind. The log
        // line ties it to the existing device rather than to the missing window.
        EXPECT_FALSE(CreateAudioDevice(fileSystem, core, AudioDeviceKind::Output));
        EXPECT_EQ(log.Count("The audio device exists already"), 1u);
    }
    EXPECT_EQ(GetGlobalAudioDevice(), device);
    // The local pointer still owns the device, so this checks that the globals are cleared, not
    // that the object is destroyed.
    ReleaseAudioDevice();
    EXPECT_EQ(GetGlobalAudioDevice(), nullptr);
    EXPECT_EQ(GetAudioDeviceCore(), nullptr);
    ReleaseAudioDevice(); // nothing left to release

    EXPECT_FALSE(CreateAudioDevice(nullptr, core, AudioDeviceKind::Null));
    EXPECT_FALSE(CreateAudioDevice(fileSystem, nullptr, AudioDeviceKind::Null));
    EXPECT_EQ(GetGlobalAudioDevice(), nullptr);
}

// Without a main window the output device cannot start: no device, and the
// game goes on without sound.
TEST_F(AudioCoreTest, OutputDeviceWithoutAWindowIsNotMade)
{
    auto fileSystem = Mount();
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(CreateAudioDevice(fileSystem, CKelm::GetCurrent(), AudioDeviceKind::Output));
    EXPECT_EQ(log.Count("Invalid handle passed to 'Initialize' function"), 1u);
    EXPECT_EQ(GetGlobalAudioDevice(), nullptr);
    EXPECT_EQ(GetAudioDeviceCore(), nullptr);
}

TEST_F(AudioCoreTest, ManagerSingletonsAreMadeOnceReleasedAndMadeAgain)
{
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);
    CSoundManager::CreateInstance();
    // A weak pointer watches the instance without owning it. A shared pointer held here would keep
    // the object alive and expired() could not become true after the release.
    const std::weak_ptr<CSoundManager> firstSound = CSoundManager::GetInstance();
    ASSERT_FALSE(firstSound.expired());
    CSoundManager::CreateInstance();
    EXPECT_EQ(CSoundManager::GetInstance(), firstSound.lock());
    // Marks the first instance, so that the IsDisabled() check on the next one proves it is a new
    // object with fresh state.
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
        // Releasing the manager logs a stop once, although no song was started.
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
    // Active and disabled are separate flags: reactivating sets the first and leaves the second
    // alone.
    sounds.SetActive(true);
    EXPECT_TRUE(sounds.IsActive());
    EXPECT_TRUE(sounds.IsDisabled());
    // A repeated call is no toggle.
    sound->Disable();
    EXPECT_TRUE(sounds.IsDisabled());

    CMusicManager::CreateInstance();
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    IMusicManager& songs = *music;
    EXPECT_FALSE(songs.IsDisabled());
    music->Disable();
    songs.SetActive(false);
    songs.SetActive(true);
    songs.StopAll();
    EXPECT_TRUE(songs.IsDisabled());
}

// Focus changes reach only a playing song; without one nothing changes.
TEST_F(AudioCoreTest, MusicFocusWithoutASongChangesNothing)
{
    CMusicManager::CreateInstance();
    // The reference owns nothing; it stays valid because the singleton lives until TearDown.
    IMusicManager& music = *CMusicManager::GetInstance();
    EXPECT_TRUE(music.IsActive());
    music.SetActive(false);
    EXPECT_TRUE(music.IsActive());
}

namespace
{
// Samples count at any container depth shown here. Inside a sample the element's name is free, as
// <Anything> is listed, but an element without FileName adds nothing. Samples under <Unknown> and
// a file element outside a sample are skipped.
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
    // A ".cafc" file counts as a twin too: d.flac is listed as d.cafc, while a.wav has no twin and
    // keeps its name.
    Write("d.cafc", "");
    Write("broken.snd", "<Sound><CSample>");
    Mount();
    CSoundManager::CreateInstance();
    ISoundManager& sounds = *CSoundManager::GetInstance();

    std::vector<std::string> files = {"keep.wav"};
    EXPECT_TRUE(sounds.LoadSoundScript("boom.snd", files));
    EXPECT_EQ(files,
              (std::vector<std::string>{"keep.wav", "a.wav", "b.caf", "c.WAV", "d.cafc", "noext", ".wav"}));

    // Missing scripts append nothing, quietly; broken ones are reported.
    Tarvo::Test::LogCapture log;
    files = {"keep.wav"};
    EXPECT_TRUE(sounds.LoadSoundScript("missing.snd", files));
    EXPECT_TRUE(sounds.LoadSoundScript("", files));
    EXPECT_TRUE(log.Lines().empty());
    // The result is true here as well, so a caller can't detect a broken script from it; only the
    // log tells.
    EXPECT_TRUE(sounds.LoadSoundScript("broken.snd", files));
    EXPECT_EQ(log.Count("Failed to create xml for file broken.snd"), 1u);
    EXPECT_EQ(files, (std::vector<std::string>{"keep.wav"}));
}

// On iOS, and on the devices "kindle_fire" and "metro", the names this call
// appends that end in ".wav" (any case, longer than the extension) end in ".caf".
TEST_F(AudioCoreTest, CafDevicesGetCafSampleNames)
{
    Write("boom.snd", kScript);
    // No ".caf" files are written, so the new names below come from the device alone, not from
    // twins on disk.
    Mount();
    CSoundManager::CreateInstance();
    ISoundManager& sounds = *CSoundManager::GetInstance();
    const std::vector<std::string> converted = {"keep.wav", "a.caf", "b.ogg", "c.caf",
                                                "d.flac",   "noext", ".wav"};
    const std::vector<std::string> unchanged = {"keep.wav", "a.wav", "b.ogg", "c.WAV",
                                                "d.flac",   "noext", ".wav"};
    const struct
    {
        const char* name;
        int deviceType;
        const std::vector<std::string>& expected;
    } cases[] = {
        {"kindle_fire", 3, converted}, {"metro", 4, converted},   {"iphone4", 2, converted},
        {"windows", 0, unchanged},     {"android", 3, unchanged}, {"Metro", 0, unchanged},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The manager was created before the loop, so the device must be looked up on each call.
        // "kindle_fire" and "android" share type 3 yet give different lists, so the type alone
        // doesn't decide.
        CKelm::GetCurrent()->SetDeviceTypeInfo(CreateDeviceTypeInfo(1, c.name, c.name, {}, c.deviceType));
        // The list starts afresh for each device, and keep.wav stays unconverted because only
        // appended names are changed.
        std::vector<std::string> files = {"keep.wav"};
        EXPECT_TRUE(sounds.LoadSoundScript("boom.snd", files));
        EXPECT_EQ(files, c.expected);
    }
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
}
