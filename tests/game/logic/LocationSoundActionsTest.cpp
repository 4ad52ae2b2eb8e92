// The music and ambience actions on a playable location, heard on a
// manual-pump sound device in game frames of 1/64 s: a forced playlist that
// ends with its location, a swapped location playlist, a pause of the music,
// the music multiplier, the ambient volume and the location's ambient sounds.
#include "audio/SoundPlayback.h"

#include "audio/Playlist.h"
#include "audio/Song.h"
#include "game/logic/AmbientSound.h"
#include "game/logic/Location.h"
#include "project/Project.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// A project that plays the scene the test names.
class CLocationActionsProject : public CProject
{
    TARVO_DECLARE_CLASS(CLocationActionsProject, CProject)

public:
    std::shared_ptr<IHierarchy> GetActiveSceneHierarchy() const override { return playing.lock(); }
    std::weak_ptr<IHierarchy> playing;
};
TARVO_IMPLEMENT_CLASS(CLocationActionsProject, 0)
bool CLocationActionsProject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
constexpr float kLocationSoundActionsStep = 1.0f / 64.0f;
constexpr double kFirst = 220.0;
constexpr double kSecond = 330.0;
constexpr double kWind = 440.0;
constexpr double kDrips = 660.0;

class LocationSoundActionsTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CLocationActionsProject::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        CKelm::GetServiceSlots().soundManager = m_sounds;
        CMusicManager::CreateInstance();
        m_music = CMusicManager::GetInstance();
        ASSERT_NE(m_music, nullptr);
        m_perFrame = [this](float)
        {
            m_sounds->Update(kLocationSoundActionsStep);
            for (const auto& song : m_songs)
                song->Update(kLocationSoundActionsStep);
            m_music->Update(kLocationSoundActionsStep);
        };
        m_tree = CreateHierarchy(false);
        m_project = std::dynamic_pointer_cast<CLocationActionsProject>(
            m_tree->CreateObject("Game", "CLocationActionsProject", nullptr));
        ASSERT_NE(m_project, nullptr);
        m_scene = CreateHierarchy(false);
        m_scene->SetProject(m_project);
        m_project->playing = m_scene;

        WriteLoop("wind.snd", kWind);
        WriteLoop("drips.snd", kDrips);
        m_first = MakePlaylist("First", kFirst);
        m_second = MakePlaylist("Second", kSecond);
        ASSERT_TRUE(m_first && m_second);
        // The hall: the first playlist, two ambient sounds, no levels of its own.
        m_hall = std::dynamic_pointer_cast<CLocation>(m_scene->CreateObject("Hall", "CLocation", nullptr));
        ASSERT_NE(m_hall, nullptr);
        ASSERT_TRUE(m_hall->FindProperty("Location Playlist", "Music")->SetValue(m_first->GetGUID()));
        for (const auto& [name, sound] : {std::pair{"Ambient Sounds_1", "wind.snd"}, {"Ambient Sounds_2", "drips.snd"}})
        {
            const auto ambient = std::dynamic_pointer_cast<CAmbientSound>(m_scene->CreateObject(name, "CAmbientSound", m_hall));
            ASSERT_NE(ambient, nullptr);
            ASSERT_TRUE(SetPropertyValue(*ambient, "Sound", std::string(sound)));
            m_ambients.push_back(ambient);
        }
    }
    void TearDown() override
    {
        m_ambients.clear();
        m_hall.reset();
        if (m_scene)
            m_scene->SetProject(nullptr);
        for (const std::shared_ptr<CHierarchy>& hierarchy : {m_scene, m_tree})
            if (hierarchy && hierarchy->IsAlive())
                hierarchy->Finalize();
        m_project.reset();
        m_scene.reset();
        m_tree.reset();
        m_first.reset();
        m_second.reset();
        m_music.reset();
        m_songs.clear();
        SoundPlayback::TearDown();
    }

    // A looping tone under an ambient script whose forced end fades over a quarter of a second.
    void WriteLoop(const std::string& script, double frequency)
    {
        const std::string wave = script + ".wav";
        WriteTone(wave, frequency, 1.0);
        WriteFile(script, "<Sound Ambient=\"1\" ForcedEndTime=\"0.25\"><CSample><CSampleFile FileName=\"" + wave +
                              "\" Looped=\"1\"/></CSample></Sound>");
    }
    // A playlist holding one song, a tone of the frequency; fades of 0.2 s, no delay.
    std::shared_ptr<CProject_MusicPlaylist> MakePlaylist(const std::string& name, double frequency)
    {
        WriteTone(name + ".wav", frequency, 8.0);
        auto song = std::make_shared<CProject_Song>();
        song->SetName(name + "Song");
        song->SetFilename(name + ".wav");
        CMusicManager::RegisterSong(song);
        m_songs.push_back(song);
        auto playlist = std::dynamic_pointer_cast<CProject_MusicPlaylist>(
            m_tree->CreateObject(name, "CProject_MusicPlaylist", nullptr));
        if (!playlist)
            return nullptr;
        playlist->SetTimes(0.2f, 0.2f, 0.0f);
        playlist->AppendEntry(song, 1.0f);
        return playlist;
    }
    std::shared_ptr<CActionLogic> Action(const std::string& className)
    {
        auto action = std::dynamic_pointer_cast<CActionLogic>(
            m_scene->CreateObject("Action" + std::to_string(++m_count), className, nullptr));
        EXPECT_NE(action, nullptr) << className;
        return action;
    }
    static void Refer(CRttiClass& object, const std::string& field, const std::shared_ptr<CHierarchyObject>& target)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetValue(target ? target->GetGUID() : KELM_GUID::GetNull()));
    }
    // The level of the frequency over the last captured game frame.
    double LastLevel(double frequency) const
    {
        const size_t last = CapturedFrames() / kFrameFrames - 1;
        return ToneAmplitude(m_capture, frequency, last * kFrameFrames, (last + 1) * kFrameFrames);
    }
    bool Heard(double frequency) const { return LastLevel(frequency) > 0.05; }

    std::shared_ptr<CMusicManager> m_music;
    std::vector<std::shared_ptr<CProject_Song>> m_songs;
    std::shared_ptr<CHierarchy> m_tree;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CLocationActionsProject> m_project;
    std::shared_ptr<CProject_MusicPlaylist> m_first;
    std::shared_ptr<CProject_MusicPlaylist> m_second;
    std::shared_ptr<CLocation> m_hall;
    std::vector<std::shared_ptr<CAmbientSound>> m_ambients;
    int m_count = 0;
};

// A playlist forced to stop when its location is left plays at once and
// gives way to the earlier one on leaving.
TEST_F(LocationSoundActionsTest, AForcedPlaylistEndsWithItsLocation)
{
    m_hall->EnterLocation();
    Frames(32);
    ASSERT_TRUE(Heard(kFirst));
    const auto force = Action("CForcePlaylistAction");
    ASSERT_NE(force, nullptr);
    Refer(*force, "Playlist", m_second);
    ASSERT_TRUE(SetPropertyValue(*force, "Stop On Location Leave", true));
    EXPECT_TRUE(force->FireAction());
    EXPECT_EQ(m_music->GetPlaylist(), m_second);
    Frames(48);
    EXPECT_TRUE(Heard(kSecond));
    EXPECT_FALSE(Heard(kFirst));

    m_hall->LeaveLocation();
    EXPECT_EQ(m_music->GetPlaylist(), m_first);
    Frames(48);
    EXPECT_TRUE(Heard(kFirst));
    EXPECT_FALSE(Heard(kSecond));

    // A playlist that cannot be found, or no music manager: false, no change.
    Refer(*force, "Playlist", nullptr);
    EXPECT_FALSE(force->FireAction());
    Refer(*force, "Playlist", m_second);
    const std::shared_ptr<CMusicManager> music = m_music;
    CMusicManager::ReleaseInstance();
    EXPECT_FALSE(force->FireAction());
    EXPECT_EQ(music->GetPlaylist(), m_first);
}

// "Force New Track" on the location of the active scene swaps the music at
// once; on a location elsewhere, or without the switch, it waits for the
// next entry. A location that cannot be found still answers true.
TEST_F(LocationSoundActionsTest, ASwappedPlaylistPlaysAtOnceOnlyOnTheCurrentLocation)
{
    m_hall->EnterLocation();
    Frames(16);
    const auto swap = Action("CSwapLocationPlaylistAction");
    ASSERT_NE(swap, nullptr);
    Refer(*swap, "Playlist", m_second);
    Refer(*swap, "Location", m_hall);
    ASSERT_TRUE(SetPropertyValue(*swap, "Force New Track", true));
    ASSERT_TRUE(SetPropertyValue(*swap, "Replace Immediately", true));
    EXPECT_TRUE(swap->FireAction());
    EXPECT_EQ(m_music->GetPlaylist(), m_second);
    Frames(32);
    EXPECT_TRUE(Heard(kSecond));
    EXPECT_FALSE(Heard(kFirst));

    // Elsewhere: the project plays another scene.
    Refer(*swap, "Playlist", m_first);
    m_project->playing.reset();
    EXPECT_TRUE(swap->FireAction());
    EXPECT_EQ(m_music->GetPlaylist(), m_second);
    m_hall->LeaveLocation();
    m_hall->EnterLocation();
    EXPECT_EQ(m_music->GetPlaylist(), m_first) << "taken at entry";

    // Without "Force New Track" on the current location: no change at once.
    m_project->playing = m_scene;
    Refer(*swap, "Playlist", m_second);
    ASSERT_TRUE(SetPropertyValue(*swap, "Force New Track", false));
    EXPECT_TRUE(swap->FireAction());
    EXPECT_EQ(m_music->GetPlaylist(), m_first);

    Refer(*swap, "Location", nullptr);
    EXPECT_TRUE(swap->FireAction());
    CMusicManager::ReleaseInstance();
    EXPECT_FALSE(swap->FireAction());
}

// A pause of 1 s: the song fades out (0.2 s), stays silent a second more and
// then plays again from its beginning.
TEST_F(LocationSoundActionsTest, APauseSilencesTheSongForItsTimeAfterTheFade)
{
    m_hall->EnterLocation();
    Frames(64);
    ASSERT_TRUE(Heard(kFirst));
    ASSERT_GT(m_music->GetSongPosition(), 0.9f);
    const auto pause = Action("CStopSongForTimeAction");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->FindProperty("Silence time", "")->GetValueAsString(), "1");
    EXPECT_TRUE(pause->FireAction());
    // Fade-out of 0.2 s (13 frames), then a second of silence (64 frames).
    Frames(14);
    EXPECT_FALSE(Heard(kFirst));
    Frames(60);
    EXPECT_FALSE(Heard(kFirst)) << "still within the silence";
    Frames(20);
    EXPECT_TRUE(Heard(kFirst));
    EXPECT_LT(m_music->GetSongPosition(), 0.35f) << "from its beginning";

    // Fired while no music plays: nothing happens, true.
    m_music->StopAll();
    Frames(20);
    EXPECT_TRUE(pause->FireAction());
    Frames(100);
    EXPECT_FALSE(Heard(kFirst));
}

// Stopping the music: silent after the fade-out; the multiplier is kept
// within 0..1; both answer false without a music manager.
TEST_F(LocationSoundActionsTest, StopSongAndTheMusicMultiplier)
{
    m_hall->EnterLocation();
    Frames(32);
    const auto multiplier = Action("CSetMusicVolumeMultiplerAction");
    ASSERT_NE(multiplier, nullptr);
    ASSERT_TRUE(SetPropertyValue(*multiplier, "Volume", 1.5f));
    m_music->SetVolumeMultiplier(0.5f);
    EXPECT_TRUE(multiplier->FireAction());
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 1.0f);
    ASSERT_TRUE(SetPropertyValue(*multiplier, "Volume", 0.25f));
    EXPECT_TRUE(multiplier->FireAction());
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.25f);

    const auto stop = Action("CStopSongAction");
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(Heard(kFirst));
    EXPECT_TRUE(stop->FireAction());
    EXPECT_FALSE(m_music->IsPlaying());
    Frames(14);
    EXPECT_FALSE(Heard(kFirst));
    Frames(64);
    EXPECT_FALSE(Heard(kFirst)) << "no song follows";

    CMusicManager::ReleaseInstance();
    EXPECT_FALSE(stop->FireAction());
    EXPECT_FALSE(multiplier->FireAction());
    const auto pause = Action("CStopSongForTimeAction");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->FireAction());
}

// The ambient volume to 0 over 2 s: 0.5 after one second, 0 after two; the
// location puts its entry's level back on leaving (over a second).
TEST_F(LocationSoundActionsTest, TheAmbientVolumeFadesAndComesBackOnLeaving)
{
    m_hall->EnterLocation();
    const auto volume = Action("CSetAmbientVolumeAction");
    ASSERT_NE(volume, nullptr);
    ASSERT_TRUE(SetPropertyValue(*volume, "Volume", 0.0f));
    ASSERT_TRUE(SetPropertyValue(*volume, "Fade Time", 2.0f));
    EXPECT_TRUE(volume->FireAction());
    Frames(64);
    EXPECT_NEAR(m_sounds->GetCurrentAmbientLevel(), 0.5f, 1e-4f);
    const double half = LastLevel(kWind);
    Frames(64);
    EXPECT_NEAR(m_sounds->GetCurrentAmbientLevel(), 0.0f, 1e-4f);
    Frames(1);
    // (The hall's music, a tone near by, leaks a little into the measure.)
    EXPECT_LT(LastLevel(kWind), 0.01);
    EXPECT_NEAR(half, 0.5 * HeardGain(0.7f * 0.5f), 0.01);

    m_hall->LeaveLocation();
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 1.0f);
    Frames(64);
    EXPECT_NEAR(m_sounds->GetCurrentAmbientLevel(), 1.0f, 1e-4f);

    // "Fade Time" 0: at once.
    ASSERT_TRUE(SetPropertyValue(*volume, "Volume", 0.25f));
    ASSERT_TRUE(SetPropertyValue(*volume, "Fade Time", 0.0f));
    EXPECT_TRUE(volume->FireAction());
    EXPECT_FLOAT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.25f);
    CKelm::GetServiceSlots().soundManager.reset();
    EXPECT_FALSE(volume->FireAction());
    CKelm::GetServiceSlots().soundManager = m_sounds;
}

// The location's ambient sounds stopped, started again, then destroyed (a
// later start finds none); a location that cannot be found answers false.
TEST_F(LocationSoundActionsTest, TheAmbientSoundsStopStartAndGo)
{
    m_hall->EnterLocation();
    Frames(4);
    ASSERT_TRUE(Heard(kWind) && Heard(kDrips));
    const auto stop = Action("CStopLocationAmbientsAction");
    const auto start = Action("CStartLocationAmbientsAction");
    ASSERT_TRUE(stop && start);
    Refer(*stop, "Target", m_hall);
    Refer(*start, "Target", m_hall);

    EXPECT_TRUE(stop->FireAction());
    EXPECT_EQ(m_ambients[0]->GetInstance(), nullptr);
    EXPECT_EQ(m_ambients[1]->GetInstance(), nullptr);
    Frames(20);
    EXPECT_FALSE(Heard(kWind) || Heard(kDrips));
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);

    EXPECT_TRUE(start->FireAction());
    Frames(4);
    EXPECT_TRUE(Heard(kWind) && Heard(kDrips));

    ASSERT_TRUE(SetPropertyValue(*stop, "Destroy Sounds", true));
    EXPECT_TRUE(stop->FireAction());
    Frames(20);
    EXPECT_FALSE(Heard(kWind) || Heard(kDrips));
    EXPECT_EQ(m_hall->FindChildByName("Ambient Sounds_1"), nullptr);
    EXPECT_EQ(m_hall->FindChildByName("Ambient Sounds_2"), nullptr);
    EXPECT_TRUE(start->FireAction());
    Frames(4);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);

    Refer(*stop, "Target", nullptr);
    Refer(*start, "Target", nullptr);
    EXPECT_FALSE(stop->FireAction());
    EXPECT_FALSE(start->FireAction());
}
} // namespace
} // namespace Tarvo::Test
