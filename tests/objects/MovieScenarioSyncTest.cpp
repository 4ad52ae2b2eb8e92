// A movie panel synchronised with the music ("AV Sync") keeps its "Fire Track
// Scenario" at the music clock: the song position plus "Time Offset", checked
// against the position heard on a manual-pump sound device, until the
// scenario reaches its end. The scenario itself is not playing: the movie
// drives it.
#include "ScenarioTestSupport.h"

#include "audio/Playlist.h"
#include "audio/Song.h"
#include "audio/SoundPlayback.h"
#include "gfx/GfxRenderer.h"
#include "reflection/Property.h"
#include "render/MovieFrameRecognition.h"
#include "widgets/MoviePanel.h"
#include "widgets/WidgetSupport.h"

#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Not zero, so the scenario's clock can be told from the song's: with the song at 0.5 s the
// scenario belongs at 0.75 s.
constexpr float kTimeOffset = 0.25f;

class MovieScenarioSyncTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        StartScenarioClasses();
        const std::vector<uint8_t> clip = ReadMovieFixture("withalpha.webm");
        ASSERT_FALSE(clip.empty());
        std::ofstream out(m_dir / "Game/clip.webm", std::ios::binary);
        out.write(reinterpret_cast<const char*>(clip.data()), std::streamsize(clip.size()));
        out.close();
        WriteTone("song.wav", 440.0, 5.0);
        // The renderer is put in the service slot before a movie panel is created; the Null type
        // needs no window to draw to.
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;

        CMusicManager::CreateInstance();
        m_music = CMusicManager::GetInstance();
        m_song = std::make_shared<CProject_Song>();
        m_song->SetName("Song");
        m_song->SetFilename("song.wav");
        CMusicManager::RegisterSong(m_song);
        m_playlist = std::make_shared<CProject_MusicPlaylist>();
        m_playlist->SetName("Main");
        m_playlist->SetTimes(0.0f, 0.0f, 0.0f);
        m_playlist->AppendEntry(m_song, 1.0f);

        m_scene = CreateHierarchy(false);
        m_scene->SetName("Scene");
        // The scene is updated last, so the movie reads a music clock that has already had this
        // frame's update. With the scene first, the scenario would trail by a frame.
        m_perFrame = [this](float seconds)
        {
            m_song->Update(seconds);
            m_music->Update(seconds);
            m_scene->Update(seconds);
        };
    }
    void TearDown() override
    {
        // The hook uses the members released below, so it is cleared before they go.
        m_perFrame = nullptr;
        // The scene, with its movie panel, is finalized while the renderer is still there.
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        // Finalize is called through the concrete class, hence the cast. It gives null when SetUp
        // stopped before a renderer was made, and the call is then skipped.
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        m_music.reset();
        m_playlist.reset();
        m_song.reset();
        SoundPlayback::TearDown();
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        return std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
    }
    // A looped movie panel following the scenario, and the scenario with a
    // track of the length.
    void MakeMovieAndScenario(float length)
    {
        m_scenario = Make<CScenario>("CScenario", "Show");
        ASSERT_NE(m_scenario, nullptr);
        const auto track = Make<CProbeTrack>("CProbeTrack", "Track", m_scenario);
        ASSERT_NE(track, nullptr);
        // The track's length is what the scenario measures as its duration, 1.5 s in these tests.
        track->length = length;
        AddEndNote();
        m_movie = Make<CMoviePanel>("CMoviePanel", "Movie");
        ASSERT_NE(m_movie, nullptr);
        // A looped movie goes on past the end of its clip, so the scenario can reach its own end
        // whatever the clip's length.
        ASSERT_TRUE(SetPropertyValue(*m_movie, "Looped", true));
        ASSERT_TRUE(SetPropertyValue(*m_movie, "Time Offset", kTimeOffset));
        const auto reference = m_movie->FindProperty("Fire Track Scenario", "");
        ASSERT_NE(reference, nullptr);
        ASSERT_TRUE(reference->SetValue(m_scenario->GetGUID()));
        m_movie->SetTextureName("clip.webm");
        ASSERT_NE(m_movie->GetImage(), nullptr);
    }
    void AddEndNote()
    {
        // The "OnEnd" prefix of the name ties the note to the scenario's end event, and its
        // firings count shows how often that event came.
        m_endNote = Make<CNoteAction>("CNoteAction", "OnEnd_note", m_scenario);
        ASSERT_NE(m_endNote, nullptr);
    }
    // The song position heard so far (0 before the onset).
    double Heard() const
    {
        // The position is taken from the captured sound, independently of the manager's clock. At
        // a rate of 48000, an onset at 4800 with 52800 frames captured would give 1.0 s.
        const size_t onset = FirstLoudFrame(m_capture, 0);
        return onset == std::string::npos ? 0.0 : double(CapturedFrames() - onset) / kOutputRate;
    }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<CMusicManager> m_music;
    std::shared_ptr<CProject_Song> m_song;
    std::shared_ptr<CProject_MusicPlaylist> m_playlist;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CScenario> m_scenario;
    std::shared_ptr<CMoviePanel> m_movie;
    std::shared_ptr<CNoteAction> m_endNote;
};
} // namespace

TEST_F(MovieScenarioSyncTest, ThePlayingMovieKeepsItsScenarioAtTheMusicClock)
{
    MakeMovieAndScenario(1.5f);
    m_music->SetPlaylist(m_playlist, false, false);
    m_music->Play();
    Frames(10);
    ASSERT_GT(Heard(), 0.1) << "the song plays";
    // Nothing has measured the scenario yet, so the 1.5 found after Play comes from the movie's
    // start.
    EXPECT_EQ(m_scenario->GetDuration(), 0.0f);

    m_movie->Play();
    ASSERT_TRUE(m_movie->IsPlaying());
    ASSERT_NE(m_movie->GetSyncTimer(), nullptr);
    EXPECT_EQ(m_scenario->GetDuration(), 1.5f) << "a synchronised start measures the scenario";
    EXPECT_FALSE(m_scenario->IsPlaying());

    int followed = 0;
    // The bound of 200 keeps a scenario that does not advance from hanging the test.
    for (int i = 0; i < 200 && m_scenario->GetTime() < 1.5f; ++i)
    {
        Frame();
        const double expected = Heard() + kTimeOffset;
        // The song runs on while the scenario stops at 1.5, so the comparison ends once 1.25 s
        // have been heard.
        if (expected >= 1.5)
            break;
        EXPECT_NEAR(m_scenario->GetTime(), expected, kFrameSeconds) << i;
        ++followed;
    }
    // Without this count the loop could break at once and the test would pass with nothing
    // compared.
    EXPECT_GT(followed, 20);
    // At its end the scenario stops following and fires "OnEnd" once.
    Frames(5);
    EXPECT_EQ(m_scenario->GetTime(), 1.5f);
    EXPECT_EQ(m_endNote->firings, 1);
    // Music and movie run on for these frames, which would expose a second "OnEnd" or a restart of
    // the scenario.
    Frames(30);
    EXPECT_EQ(m_scenario->GetTime(), 1.5f);
    EXPECT_EQ(m_endNote->firings, 1);
}

TEST_F(MovieScenarioSyncTest, WithoutAVSyncTheScenarioIsLeftAlone)
{
    MakeMovieAndScenario(1.5f);
    // Set before Play, since the start itself already measures a synchronised scenario; here even
    // the duration stays 0.
    ASSERT_TRUE(SetPropertyValue(*m_movie, "AV Sync", false));
    m_music->SetPlaylist(m_playlist, false, false);
    m_music->Play();
    Frames(10);
    m_movie->Play();
    ASSERT_TRUE(m_movie->IsPlaying());
    Frames(20);
    EXPECT_EQ(m_scenario->GetDuration(), 0.0f);
    EXPECT_EQ(m_scenario->GetTime(), 0.0f);
}

TEST_F(MovieScenarioSyncTest, WithTheMusicDisabledTheMovieKeepsItsOwnClockAndLeavesTheScenario)
{
    MakeMovieAndScenario(1.5f);
    m_music->SetPlaylist(m_playlist, false, false);
    m_music->Play();
    Frames(10);
    // Disabled before the movie starts, so there is no music clock to take and GetSyncTimer gives
    // null. "AV Sync" is left at its default, which is why the duration is measured here, unlike
    // in the test above.
    m_music->Disable();
    m_movie->Play();
    ASSERT_TRUE(m_movie->IsPlaying());
    EXPECT_EQ(m_movie->GetSyncTimer(), nullptr);
    EXPECT_EQ(m_scenario->GetDuration(), 1.5f) << "the start still measures the scenario";
    Frames(20);
    EXPECT_EQ(m_scenario->GetTime(), 0.0f);
}
