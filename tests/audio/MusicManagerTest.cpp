// The music manager heard through the output device on a manual-pump sound
// device, one game frame at a time: the delay before the first song, the
// cross-fade between two songs, a forced playlist that gives the saved one
// back, the audio/video sync timer against the captured position, and a
// playlist whose songs cannot load. Plus the playlists' order and the songs'
// own rules.
#include "SoundPlayback.h"

#include "audio/AudioClasses.h"
#include "audio/Playlist.h"
#include "audio/Song.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class MusicManagerTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        CMusicManager::CreateInstance();
        m_music = CMusicManager::GetInstance();
        m_perFrame = [this](float seconds)
        {
            for (const auto& song : m_songs)
                song->Update(seconds);
            m_music->Update(seconds);
        };
    }
    void TearDown() override
    {
        m_music.reset();
        m_songs.clear();
        SoundPlayback::TearDown();
    }

    std::shared_ptr<CProject_Song> MakeSong(const std::string& name, const std::string& file)
    {
        auto song = std::make_shared<CProject_Song>();
        song->SetName(name);
        song->SetFilename(file);
        CMusicManager::RegisterSong(song);
        m_songs.push_back(song);
        return song;
    }
    std::shared_ptr<CProject_MusicPlaylist> MakePlaylist(const std::string& name, float fade, float delay,
                                                         const std::vector<std::shared_ptr<CProject_Song>>& songs)
    {
        auto playlist = std::make_shared<CProject_MusicPlaylist>();
        playlist->SetName(name);
        playlist->SetTimes(fade, fade, delay);
        for (const auto& song : songs)
            playlist->AppendEntry(song, 1.0f);
        return playlist;
    }
    // Amplitude of the frequency over game frame index k of the capture.
    double Level(double frequency, size_t k) const
    {
        const size_t first = k * kFrameFrames;
        return ToneAmplitude(m_capture, frequency, first, first + kFrameFrames);
    }
    // The first game frame from `from` on whose level of the frequency exceeds the threshold.
    size_t FirstFrameAbove(double frequency, double threshold, size_t from = 0) const
    {
        for (size_t k = from; (k + 1) * kFrameFrames <= CapturedFrames(); ++k)
        {
            if (Level(frequency, k) > threshold)
                return k;
        }
        return std::string::npos;
    }
    static size_t FrameAt(double seconds) { return size_t(seconds / kFrameSeconds); }

    std::shared_ptr<CMusicManager> m_music;
    std::vector<std::shared_ptr<CProject_Song>> m_songs;
};
} // namespace

namespace
{
// Updates of the songs' clock until a fade of the seconds, or a delay of the
// seconds, has run out: the first whole number of game frames that covers it.
int FramesFor(double seconds)
{
    return int(std::ceil(seconds / double(kFrameSeconds) - 1e-4));
}
} // namespace

// Fade 1 s and delay 0.5 s: silence for the delay, a fade-in, and 1 s before
// the first song's end a cross-fade: the old song falls over 1 s while the
// next one starts 0.5 s later and rises over 1 s.
TEST_F(MusicManagerTest, TwoSongsCrossFadeAfterTheDelay)
{
    WriteTone("a.wav", 440.0, 3.0);
    WriteTone("b.wav", 880.0, 3.0);
    const auto a = MakeSong("A", "a.wav");
    const auto b = MakeSong("B", "b.wav");
    const auto playlist = MakePlaylist("Main", 1.0f, 0.5f, {a, b});
    m_music->SetPlaylist(playlist, false, false);
    m_music->Play();
    EXPECT_TRUE(m_music->IsPlaying());
    Frames(int(4.5f / kFrameSeconds));

    const double full = 0.5 * HeardGain(0.7f);
    const double heard = 0.02;
    // The gap: nothing during the delay; A begins within one frame of 0.5 s.
    const size_t onsetA = FirstFrameAbove(440.0, 0.002);
    ASSERT_NE(onsetA, std::string::npos);
    EXPECT_NEAR(double(onsetA), double(FrameAt(0.5)), 1.0);
    EXPECT_EQ(Rms(m_capture, 0, 0, onsetA * kFrameFrames), 0.0);
    // Fade-in over 1 s, rising; full level at 2 s.
    for (size_t k = onsetA + 1; k < onsetA + FrameAt(1.0); k += 4)
        EXPECT_GT(Level(440.0, k + 4), Level(440.0, k)) << k;
    EXPECT_NEAR(Level(440.0, FrameAt(2.0)), full, 0.01);
    // A gives way 1 s before its end (2.5 s) and is silent after 3.5 s.
    const size_t fallA = FrameAt(2.5);
    for (size_t k = fallA + 2; k + 4 < FrameAt(3.5); k += 4)
        EXPECT_LT(Level(440.0, k + 4), Level(440.0, k)) << k;
    EXPECT_LT(Level(440.0, FrameAt(3.0)), 0.75 * full);
    EXPECT_GT(Level(440.0, FrameAt(3.0)), 0.25 * full);
    EXPECT_LT(Level(440.0, FrameAt(3.5) + 2), 0.001);
    // B starts 0.5 s after A began to fade and rises for 1 s: both sound together.
    const size_t onsetB = FirstFrameAbove(880.0, 0.002);
    ASSERT_NE(onsetB, std::string::npos);
    EXPECT_NEAR(double(onsetB), double(FrameAt(3.0)), 2.0);
    EXPECT_GT(Level(440.0, FrameAt(3.2)), heard);
    EXPECT_GT(Level(880.0, FrameAt(3.2)), heard);
    EXPECT_NEAR(Level(880.0, FrameAt(4.2)), full, 0.01);
    EXPECT_EQ(m_music->GetCurrentSong(), b);
    EXPECT_EQ(m_music->GetNextSong(), a);
}

// A fixed-step run advances the game faster or slower than the device mixes.
// On the game's clock a song gives way after its length of game time (the
// first, looping, song 1 s before the end of its first round), whatever the
// device has mixed meanwhile: a stalled device (a busy machine), one in step
// with the game and one ten times ahead change songs at the same frame, and
// the second song then plays for the rest of its length of game time.
TEST_F(MusicManagerTest, OnTheGameClockSongsChangeAfterTheirLengthOfGameTimeWhateverTheDeviceHasMixed)
{
    WriteTone("a.wav", 440.0, 3.0);
    WriteTone("b.wav", 880.0, 3.0);
    m_sounds->SetFollowsGameClock(true);
    const struct
    {
        const char* device;
        int mixStepsPerFrame;
    } rows[] = {{"stalled", 0}, {"in step with the game", 4}, {"ten times ahead", 40}};
    std::vector<size_t> changes;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        m_music->StopAll();
        m_songs.clear();
        const auto a = MakeSong("A", "a.wav");
        const auto b = MakeSong("B", "b.wav");
        const auto playlist = MakePlaylist("Main", 1.0f, 0.5f, {a, b});
        m_music->SetPlaylist(playlist, false, false);
        m_music->Play();
        size_t changed = std::string::npos;
        for (size_t frame = 0; frame < FrameAt(4.5); ++frame)
        {
            m_perFrame(kFrameSeconds);
            for (int step = 0; step < row.mixStepsPerFrame; ++step)
                MixStep();
            if (changed == std::string::npos && m_music->GetCurrentSong() == b)
                changed = frame;
        }
        changes.push_back(changed);
        // B began 0.5 s after A gave way and has played 1.5 s of game time.
        const std::shared_ptr<CProject_Song> current = m_music->GetCurrentSong();
        EXPECT_EQ(current ? current->GetName() : "<none>", "B");
        EXPECT_TRUE(b->IsPlaying());
        EXPECT_NEAR(b->GetTimeLeft(), 1.5f, 0.1f);
    }
    // A starts after the delay of 0.5 s and gives way 1 s before its end.
    EXPECT_NEAR(double(changes[0]), double(FrameAt(2.5)), 2.0);
    EXPECT_EQ(changes, std::vector<size_t>(3, changes[0]));
}

// A playlist of one song: near its end the song fades out and plays again.
// Every request is logged as it comes: the stop with its fade, the start
// that waits for the fade-out, and at the fade-out's end the stop without
// fade and the start that waited.
TEST_F(MusicManagerTest, EachSongChangeLogsItsStopsAndStarts)
{
    WriteTone("a.wav", 440.0, 3.0);
    const auto a = MakeSong("A", "a.wav");
    const auto playlist = MakePlaylist("Main", 1.0f, 0.0f, {a});
    m_music->SetPlaylist(playlist, false, false);
    LogCapture log;
    m_music->Play();
    EXPECT_EQ(log.Count("Play on song a.wav"), 1u);
    // The song gives way at 2 s; by 4.5 s the fade-out has ended and the song
    // plays again, once.
    Frames(int(4.5f / kFrameSeconds));
    EXPECT_EQ(log.Count("Stop on song a.wav with fade 1.0"), 1u);
    EXPECT_EQ(log.Count("Stop on song a.wav with fade 0.0"), 1u);
    const std::vector<std::string> plays = log.With("Play on song a.wav");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[1].substr(plays[1].find("Play on")), plays[2].substr(plays[2].find("Play on")))
        << "the start that waited is the one asked for";
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_GT(Level(440.0, FrameAt(4.4)), 0.01) << "the song sounds again";
}

// A forced playlist takes over at once, and when it has run out the saved
// playlist comes back and its song plays again.
// On a phone a forced playlist that follows a cutscene stops the songs at
// once, each with its line; a fade-out ends with a stop without fade. The
// lines are filed under the manager's and the song's sources.
TEST_F(MusicManagerTest, ForcedStopsAndSongStopsAreLoggedUnderTheirSources)
{
    WriteTone("a.wav", 440.0, 3.0);
    WriteTone("c.wav", 660.0, 1.5);
    const auto a = MakeSong("A", "a.wav");
    const auto c = MakeSong("C", "c.wav");
    const auto main = MakePlaylist("Main", 0.2f, 0.0f, {a});
    const auto forced = MakePlaylist("Forced", 0.2f, 0.0f, {c});
    forced->SetSyncWithCutscene(true);
    m_music->SetPlaylist(main, false, false);
    m_music->Play();
    Frames(2);
    CKelm::GetCurrent()->SetDeviceTypeInfo(CreateDeviceTypeInfo(1, "android", "Android", {}, 3));
    const LogCapture log{LogCapture::WithPrefix{}};
    m_music->ForcePlaylist(forced, false);
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
    const std::vector<std::string> forcedLines = log.With("Forced STOPPING: A");
    ASSERT_EQ(forcedLines.size(), 1u);
    EXPECT_EQ(forcedLines[0].rfind("[MusicManager ", 0), 0u) << forcedLines[0];
    EXPECT_NE(forcedLines[0].find("]:I:1: Forced STOPPING: A"), std::string::npos) << forcedLines[0];
    const std::vector<std::string> stops = log.With("Stop on song a.wav with fade 0.0");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].rfind("[Song ", 0), 0u) << stops[0];
    EXPECT_NE(stops[0].find("]:I:0: Stop on song"), std::string::npos) << stops[0];
}

TEST_F(MusicManagerTest, ForcedPlaylistOverridesAndRestoresTheSaved)
{
    WriteTone("a.wav", 440.0, 3.0);
    WriteTone("c.wav", 660.0, 1.5);
    const auto a = MakeSong("A", "a.wav");
    const auto c = MakeSong("C", "c.wav");
    const auto main = MakePlaylist("Main", 0.2f, 0.0f, {a});
    const auto forced = MakePlaylist("Forced", 0.2f, 0.0f, {c});
    forced->SetLooped(false);
    m_music->SetPlaylist(main, false, false);
    m_music->Play();
    Frames(int(0.5f / kFrameSeconds));
    EXPECT_GT(Level(440.0, FrameAt(0.4)), 0.1);

    {
        LogCapture log;
        m_music->ForcePlaylist(forced, false);
        EXPECT_EQ(log.Count("Switching song ..."), 1u);
    }
    EXPECT_TRUE(m_music->IsOverrideActive());
    EXPECT_EQ(m_music->GetSavedPlaylist(), main);
    // A location's playlist is only remembered while the override lasts.
    {
        LogCapture log;
        m_music->SetPlaylist(main, true, false);
        EXPECT_EQ(log.Count("Override in progress ... skipping switch"), 1u);
    }
    const size_t forcedAt = CapturedFrames() / kFrameFrames;
    LogCapture log;
    Frames(int(2.5f / kFrameSeconds));
    EXPECT_EQ(log.Count("Playlist 'Forced' end"), 1u);
    EXPECT_FALSE(m_music->IsOverrideActive());
    EXPECT_EQ(m_music->GetPlaylist(), main);
    // The forced song sounded, the old one faded out, and the saved playlist's song came back.
    EXPECT_GT(Level(660.0, forcedAt + FrameAt(0.5)), 0.1);
    EXPECT_LT(Level(440.0, forcedAt + FrameAt(0.5)), 0.01);
    const size_t back = FirstFrameAbove(440.0, 0.05, forcedAt + FrameAt(1.0));
    ASSERT_NE(back, std::string::npos);
    EXPECT_GT(back, forcedAt + FrameAt(1.2));
    EXPECT_EQ(m_music->GetCurrentSong(), a);
    EXPECT_TRUE(m_music->IsPlaying());
}

// The sync timer reads the current song's position (plus its offset), which
// follows what was heard within one frame step.
TEST_F(MusicManagerTest, SyncTimerFollowsTheCapturedSongPosition)
{
    WriteTone("a.wav", 440.0, 5.0);
    const auto a = MakeSong("A", "a.wav");
    // The manager does not own playlists (the scene does).
    const auto playlist = MakePlaylist("Main", 0.0f, 0.5f, {a});
    m_music->SetPlaylist(playlist, false, false);
    m_music->Play();
    CAVSyncTimer timer(0.0f);
    CAVSyncTimer late(-0.5f);
    CAVSyncTimer early(0.25f);
    EXPECT_TRUE(timer.IsValid());
    // While the song waits for its delay the timer stands at its offset
    // (never below 0).
    Frame();
    EXPECT_EQ(timer.GetTime(), 0.0f);
    EXPECT_EQ(late.GetTime(), 0.0f);
    EXPECT_EQ(early.GetTime(), 0.25f);
    Frames(int(0.6f / kFrameSeconds));
    const size_t onset = FirstLoudFrame(m_capture, 0);
    ASSERT_NE(onset, std::string::npos);
    for (int i = 0; i < 60; ++i)
    {
        Frame();
        const double heard = double(CapturedFrames() - onset) / kOutputRate;
        EXPECT_NEAR(timer.GetTime(), heard, kFrameSeconds) << i;
        EXPECT_NEAR(late.GetTime(), std::max(0.0, heard - 0.5), kFrameSeconds) << i;
    }
    EXPECT_GT(late.GetTime(), 0.0f);
    // A paused song has no position: the timers stand at their offsets again.
    m_music->SetActive(false);
    EXPECT_EQ(timer.GetTime(), 0.0f);
    EXPECT_EQ(late.GetTime(), 0.0f);
    EXPECT_EQ(early.GetTime(), 0.25f);
    CMusicManager::ReleaseInstance();
    m_music.reset();
    EXPECT_EQ(timer.GetTime(), 0.0f);
    CMusicManager::CreateInstance();
    m_music = CMusicManager::GetInstance();
}

// Songs that cannot load are passed over; once the whole playlist has failed
// the manager says so once and stops trying instead of retrying every frame.
TEST_F(MusicManagerTest, UnloadablePlaylistLogsOnceAndStops)
{
    const auto x = MakeSong("X", "missing1.ogg");
    const auto y = MakeSong("Y", "missing2.ogg");
    const auto playlist = MakePlaylist("Broken", 0.1f, 0.1f, {x, y});
    m_music->SetPlaylist(playlist, false, false);
    LogCapture log;
    m_music->Play();
    Frames(200);
    EXPECT_EQ(log.Count("No song of playlist 'Broken' can be played"), 1u);
    EXPECT_LE(log.Count("Failed to load music: missing"), 3u);
    EXPECT_FALSE(m_music->IsPlaying());
    // A new start tries again.
    m_music->Play();
    Frames(200);
    EXPECT_EQ(log.Count("No song of playlist 'Broken' can be played"), 2u);
}

// On a machine without a sound output (the start-up said so) a playlist
// that cannot start is no error.
TEST(MusicManagerWithoutSoundOutput, APlaylistStaysSilentWithoutAnError)
{
    ASSERT_EQ(GetGlobalAudioDevice(), nullptr);
    CMusicManager::CreateInstance();
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    auto song = std::make_shared<CProject_Song>();
    song->SetName("Theme");
    song->SetFilename("theme.ogg");
    CMusicManager::RegisterSong(song);
    auto playlist = std::make_shared<CProject_MusicPlaylist>();
    playlist->SetName("Locations");
    playlist->SetTimes(0.1f, 0.1f, 0.1f);
    playlist->AppendEntry(song, 1.0f);
    music->SetPlaylist(playlist, false, false);
    LogCapture log;
    music->Play();
    for (int i = 0; i < 100; ++i)
    {
        song->Update(1.0f / 60.0f);
        music->Update(1.0f / 60.0f);
    }
    EXPECT_FALSE(music->IsPlaying());
    // Without an audio device no movie can follow the music.
    EXPECT_FALSE(CAVSyncTimer(0.0f).IsValid());
    EXPECT_EQ(log.Count("can be played"), 0u);
    EXPECT_EQ(log.Count("There is no sound output: playlist 'Locations' stays silent"), 1u);
    CMusicManager::ReleaseInstance();
}

// Order of playlists: looped wraps, not looped runs out once, random draws by
// weight (all weights 0 give entry 0), IndexOfSong finds the first entry.
TEST_F(MusicManagerTest, PlaylistOrder)
{
    const auto a = MakeSong("A", "");
    const auto b = MakeSong("B", "");
    const auto c = MakeSong("C", "");
    const auto looped = MakePlaylist("L", 1.0f, 1.0f, {a, b, c});
    EXPECT_EQ(looped->GetCurrentSong(), a);
    EXPECT_EQ(looped->AdvanceSong(), b);
    EXPECT_EQ(looped->AdvanceSong(), c);
    EXPECT_EQ(looped->AdvanceSong(), a);
    const auto once = MakePlaylist("O", 1.0f, 1.0f, {a, b, a});
    once->SetLooped(false);
    once->AdvanceSong();
    once->AdvanceSong();
    EXPECT_EQ(once->AdvanceSong(), nullptr);
    EXPECT_EQ(once->AdvanceSong(), nullptr);
    EXPECT_EQ(once->IndexOfSong(a), 0);
    EXPECT_EQ(once->IndexOfSong(c), -1);
    once->ResetPosition();
    EXPECT_EQ(once->GetCurrentSong(), a);

    auto zero = std::make_shared<CProject_MusicPlaylist>();
    zero->SetRandom(true);
    for (const auto& song : {a, b, c})
        zero->AppendEntry(song, 0.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(zero->AdvanceSong(), a);
    auto weighted = std::make_shared<CProject_MusicPlaylist>();
    weighted->SetRandom(true);
    weighted->AppendEntry(a, 1.0f);
    weighted->AppendEntry(b, 1.0f);
    weighted->AppendEntry(c, 2.0f);
    int thirds = 0;
    for (int i = 0; i < 4000; ++i)
        thirds += weighted->AdvanceSong() == c ? 1 : 0;
    EXPECT_NEAR(thirds, 2000, 150);

    // A negative weight takes its share off the total: with -1, 1, 1 the draw
    // lands past the second entry but when it is exactly 0.
    auto negative = std::make_shared<CProject_MusicPlaylist>();
    negative->SetRandom(true);
    negative->AppendEntry(a, -1.0f);
    negative->AppendEntry(b, 1.0f);
    negative->AppendEntry(c, 1.0f);
    int lasts = 0;
    for (int i = 0; i < 400; ++i)
        lasts += negative->AdvanceSong() == c ? 1 : 0;
    EXPECT_GE(lasts, 398);
}

// A song's own rules: a pending start is cancelled by a stop, a start during a
// fade-out waits for its end, volumes are clamped, and the manager's console.
TEST_F(MusicManagerTest, SongRulesAndConsole)
{
    WriteTone("a.wav", 440.0, 2.0);
    const auto a = MakeSong("A", "a.wav");
    EXPECT_TRUE(a->Play(false, 0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(a->GetTimeLeft(), 4.0f, 1e-4f);
    a->Stop(0.0f);
    EXPECT_FALSE(a->IsPlaying());

    EXPECT_TRUE(a->Play(false, 0.0f, 0.0f, 0.0f));
    a->Stop(1.0f);
    EXPECT_TRUE(a->IsFadingOut());
    EXPECT_TRUE(a->Play(false, 0.5f, 0.0f, 0.0f));
    EXPECT_TRUE(a->IsFadingOut());
    for (int i = 0; i < 70; ++i)
        a->Update(kFrameSeconds);
    EXPECT_FALSE(a->IsFadingOut());
    EXPECT_TRUE(a->IsPlaying());

    m_music->SetVolume(1.5f);
    EXPECT_EQ(m_music->GetVolume(), 1.0f);
    m_music->SetVolumeMultiplier(-1.0f);
    EXPECT_EQ(m_music->GetVolumeMultiplier(), 0.0f);

    LogCapture log;
    m_music->ExecuteCommand("Next");
    EXPECT_EQ(log.Count("Unknown music command 'Next'"), 1u);
    m_music->ExecuteCommand("");
    m_music->ExecuteCommand("disable");
    EXPECT_TRUE(m_music->IsDisabled());
    const auto playlist = MakePlaylist("Main", 0.0f, 0.0f, {a});
    m_music->SetPlaylist(playlist, false, false);
    m_music->Play();
    EXPECT_FALSE(m_music->IsPlaying());
}

// The random extra delay: "Min Delay" up to just under "Max Delay", added to
// the requested one. A song without a file waits the whole delay and reports
// it as its time left; without any delay it has nothing to start.
TEST_F(MusicManagerTest, ASongsExtraDelayLiesBetweenItsMinimumAndJustUnderItsMaximum)
{
    struct Case
    {
        float minimum, maximum, requested;
        float lowest, highest; // of the delays seen over the draws
    };
    const Case cases[] = {
        {2.0f, 2.0f, 0.5f, 2.5f, 2.5f},
        {1.0f, 3.0f, 0.0f, 1.0f, 3.0f},
        {0.0f, 0.0f, 1.5f, 1.5f, 1.5f},
    };
    const auto song = MakeSong("Quiet", "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " + " << c.requested);
        song->SetDelayRange(c.minimum, c.maximum);
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int i = 0; i < 300; ++i)
        {
            ASSERT_TRUE(song->Play(false, 0.0f, c.requested, 0.0f));
            ASSERT_TRUE(song->IsPlaying());
            lowest = std::min(lowest, song->GetTimeLeft());
            highest = std::max(highest, song->GetTimeLeft());
        }
        EXPECT_GE(lowest, c.lowest);
        EXPECT_LT(lowest, c.lowest + 0.05f * (c.highest - c.lowest) + 1e-5f);
        if (c.highest > c.lowest)
        {
            EXPECT_LT(highest, c.highest);
            EXPECT_GT(highest, c.highest - 0.05f * (c.highest - c.lowest));
        }
        else
        {
            EXPECT_FLOAT_EQ(highest, c.highest);
        }
    }
    song->SetDelayRange(0.0f, 0.0f);
    song->Stop(0.0f);
    EXPECT_FALSE(song->Play(false, 1.0f, 0.0f, 0.0f)) << "no file and no delay: nothing to start";
    EXPECT_FALSE(song->IsPlaying());
}

// A fade-in counts from the moment the music starts, not from the call; a
// stop with a fade while fading in starts at full fade volume and falls
// linearly to silence over its seconds; the time left while waiting counts
// the wait, the file's length and the start position.
TEST_F(MusicManagerTest, ASongFadesFromItsStartAndAStopFadesOutFromFullVolume)
{
    WriteTone("long.wav", 440.0, 6.0);
    const auto song = MakeSong("Long", "long.wav");
    ASSERT_TRUE(song->Play(false, 2.0f, 2.0f, 1.0f));
    EXPECT_NEAR(song->GetTimeLeft(), 6.0f + 2.0f - 1.0f, 1e-3f);
    const auto run = [&](double seconds)
    {
        for (int i = 0; i < FramesFor(seconds); ++i)
            song->Update(kFrameSeconds);
    };
    run(2.0 - kFrameSeconds);
    EXPECT_TRUE(song->IsStartPending());
    EXPECT_EQ(song->GetFadeVolume(), 0.0f) << "no fade while the start waits";
    run(1.0 + kFrameSeconds);
    EXPECT_FALSE(song->IsStartPending());
    EXPECT_NEAR(song->GetFadeVolume(), 0.5f, 0.75f * kFrameSeconds);
    EXPECT_NEAR(song->GetPosition(), 1.0f, 0.05f) << "the music starts at the start position";

    ASSERT_TRUE(song->Stop(3.0f));
    EXPECT_TRUE(song->IsFadingOut());
    EXPECT_EQ(song->GetFadeVolume(), 1.0f);
    run(1.5);
    EXPECT_NEAR(song->GetFadeVolume(), 0.5f, kFrameSeconds);
    EXPECT_TRUE(song->IsPlaying());
    run(1.5 + kFrameSeconds);
    EXPECT_FALSE(song->IsFadingOut());
    EXPECT_FALSE(song->IsPlaying());
    EXPECT_EQ(song->GetTimeLeft(), 0.0f);
}

// A start asked for during a fade-out waits for its end and then runs with its
// own fade and delay, without looping even when looping was asked for.
TEST_F(MusicManagerTest, AStartDuringAFadeOutRunsAfterItWithItsFadeAndDelayWithoutLooping)
{
    WriteTone("loop.wav", 440.0, 6.0);
    const auto song = MakeSong("Loop", "loop.wav");
    ASSERT_TRUE(song->Play(true, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(song->GetSound(), nullptr);
    EXPECT_TRUE(song->GetSound()->IsLooping());
    ASSERT_TRUE(song->Stop(1.0f));
    EXPECT_TRUE(song->Play(true, 0.5f, 1.0f, 0.0f));
    EXPECT_TRUE(song->IsFadingOut()) << "the request only waits";
    EXPECT_FALSE(song->IsStartPending());
    const auto run = [&](double seconds)
    {
        for (int i = 0; i < FramesFor(seconds); ++i)
            song->Update(kFrameSeconds);
    };
    run(1.0);
    EXPECT_FALSE(song->IsFadingOut());
    EXPECT_TRUE(song->IsStartPending()) << "the queued start waits its own delay";
    EXPECT_FALSE(song->GetSound()->IsLooping());
    EXPECT_EQ(song->GetFadeVolume(), 0.0f);
    run(1.0 + 0.25);
    EXPECT_FALSE(song->IsStartPending());
    EXPECT_NEAR(song->GetFadeVolume(), 0.5f, 0.1f) << "a fade-in over the queued 0.5 s";
    run(0.25 + kFrameSeconds);
    EXPECT_EQ(song->GetFadeVolume(), 1.0f);
    EXPECT_TRUE(song->IsPlaying());
}

// Audio data unloaded halfway through a playing song and loaded again plays on
// from the middle; unloaded while stopped it starts nowhere.
TEST_F(MusicManagerTest, ASongUnloadedWhilePlayingGoesOnFromTheSamePlaceWhenLoaded)
{
    WriteTone("half.wav", 440.0, 4.0);
    const auto song = MakeSong("Half", "half.wav");
    ASSERT_TRUE(song->Play(false, 0.0f, 0.0f, 2.0f));
    ASSERT_NE(song->GetSound(), nullptr);
    EXPECT_NEAR(song->GetPosition(), 2.0f, 0.05f);
    song->UnloadAudioData();
    EXPECT_EQ(song->GetSound(), nullptr);
    EXPECT_FALSE(song->IsPlaying());
    song->LoadAudioData();
    ASSERT_NE(song->GetSound(), nullptr);
    EXPECT_TRUE(song->IsPlaying());
    EXPECT_NEAR(song->GetPosition(), 2.0f, 0.05f);

    song->Stop(0.0f);
    song->UnloadAudioData();
    song->LoadAudioData();
    ASSERT_NE(song->GetSound(), nullptr);
    EXPECT_FALSE(song->IsPlaying());
}

namespace
{
// A song link of content's own kind, which the "Songs" group must offer too.
class CLoudSongLink : public CProject_SongLink
{
    TARVO_DECLARE_CLASS(CLoudSongLink, CProject_SongLink)
};
TARVO_IMPLEMENT_CLASS(CLoudSongLink, 0)
bool CLoudSongLink::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void RegisterClassesOnce()
{
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterAudioClasses();
        CLoudSongLink::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)registered;
}
} // namespace

// The playlist's reflected fields in their order, "Songs" being a group of
// objects: no value, neither loaded nor saved, and an editor list of the
// classes it holds (the song link and its descendants).
TEST_F(MusicManagerTest, ThePlaylistsSongsFieldIsAGroupOfSongLinks)
{
    RegisterClassesOnce();
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CProject_MusicPlaylist");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> own;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
        own.push_back(field->GetName());
    EXPECT_EQ(own, (std::vector<std::string>{"Playlist Name", "Songs", "Fade In Time", "Fade Out Time",
                                             "Delay Time", "Random", "Looped", "Sync with Cutscene"}));

    const std::shared_ptr<CClassField> songs = type->FindField("Songs", "");
    ASSERT_NE(songs, nullptr);
    EXPECT_TRUE(songs->HasFlags(kFieldDropDown));
    EXPECT_EQ(songs->GetGroup(), "");
    EXPECT_EQ(songs->GetDescription(), "");
    EXPECT_FALSE(songs->IsLoadedFromXml());
    EXPECT_FALSE(songs->IsSavedToXml());
    EXPECT_FALSE(songs->IsStoredBinary());

    const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    const auto playlist = std::dynamic_pointer_cast<CProject_MusicPlaylist>(
        hierarchy->CreateObject("List", "CProject_MusicPlaylist", nullptr));
    ASSERT_NE(playlist, nullptr);
    const std::shared_ptr<IProperty> property = playlist->FindProperty("Songs", "");
    ASSERT_NE(property, nullptr);
    const std::shared_ptr<IDropDownList> list = property->GetDropDownList();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < list->GetItemCount(); ++i)
        items.push_back(list->GetItemStringValue(i));
    EXPECT_EQ(items, (std::vector<std::string>{"...", "CProject_SongLink", "CLoudSongLink"}));

    // A link of the derived class in the group is gathered like any link.
    const auto song =
        std::dynamic_pointer_cast<CProject_Song>(hierarchy->CreateObject("S", "CProject_Song", nullptr));
    const auto folder = hierarchy->CreateObject("Songs", "CHierarchyObject", playlist);
    const auto loud =
        std::dynamic_pointer_cast<CLoudSongLink>(hierarchy->CreateObject("Loud", "CLoudSongLink", folder));
    ASSERT_TRUE(song && loud);
    loud->SetSong(song->GetGUID());
    playlist->OnLoad();
    ASSERT_EQ(playlist->GetEntryCount(), 1u);
    EXPECT_EQ(playlist->GetCurrentSong(), song);
}

// The song's reflected fields in their order, the file name in the form of
// a file field; it adds no functions or events to those of its base.
TEST_F(MusicManagerTest, TheSongRegistersItsFileVolumeAndDelays)
{
    RegisterClassesOnce();
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CProject_Song");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->GetBaseClass(), nullptr);
    EXPECT_EQ(type->GetBaseClass()->GetName(), "CHierarchyObject");
    std::vector<std::string> own;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
    {
        own.push_back(field->GetName());
        EXPECT_EQ(field->GetGroup(), "") << field->GetName();
        EXPECT_EQ(field->GetDescription(), field->GetName() == "Filename" ? "Music file to play." : "")
            << field->GetName();
        EXPECT_EQ(field->HasFlags(kFieldFileName), field->GetName() == "Filename") << field->GetName();
    }
    EXPECT_EQ(own, (std::vector<std::string>{"Filename", "Volume", "Min Delay", "Max Delay"}));
    EXPECT_EQ(type->FindField("Filename", "")->GetFileFilter(), "");
    EXPECT_EQ(type->GetFunctionCount(), type->GetBaseClass()->GetFunctionCount());
    EXPECT_EQ(type->GetTriggerCount(), type->GetBaseClass()->GetTriggerCount());

    const CProject_Song song;
    EXPECT_EQ(song.GetFilename(), "");
    EXPECT_EQ(song.GetSongVolume(), 1.0f);
    EXPECT_EQ(song.GetFadeVolume(), 1.0f);
    EXPECT_FALSE(song.IsStartPending());
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_FALSE(song.IsFadingOut());
    EXPECT_EQ(song.GetTimeLeft(), 0.0f);
}

// On Apple's mobile devices a song plays the CAF twin of a name holding
// ".ogg" (its last three characters replaced); elsewhere the name as it is.
TEST_F(MusicManagerTest, ASongsAudioFileIsTheCafTwinOnlyOnApplesMobileDevices)
{
    const struct
    {
        int device; // -1: no device description
        const char* file;
        const char* played;
    } cases[] = {{2, "music/theme.ogg", "music/theme.caf"}, {2, "a.ogg.bak", "a.ogg.caf"}, {2, "a.wav", "a.wav"},
                 {0, "music/theme.ogg", "music/theme.ogg"}, {3, "a.ogg", "a.ogg"},         {-1, "a.ogg", "a.ogg"}};
    const auto song = MakeSong("Theme", "");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.file);
        CKelm::GetCurrent()->SetDeviceTypeInfo(
            c.device < 0 ? nullptr : CreateDeviceTypeInfo(1, "device", "device", {}, c.device));
        song->SetFilename(c.file);
        EXPECT_EQ(song->GetAudioFileName(), c.played);
        EXPECT_EQ(song->GetFilename(), c.file);
    }
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
}

// An edit of "Volume" keeps it within 0..1; an edit of another field leaves
// it as it is.
TEST_F(MusicManagerTest, AnEditedSongVolumeIsKeptWithinZeroAndOne)
{
    RegisterClassesOnce();
    const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    const auto song =
        std::dynamic_pointer_cast<CProject_Song>(hierarchy->CreateObject("S", "CProject_Song", nullptr));
    ASSERT_NE(song, nullptr);
    struct Case
    {
        const char* field;
        float set;
        float kept;
    };
    const Case cases[] = {
        {"Volume", 1.5f, 1.0f},      {"Volume", -0.5f, 0.0f},      {"Volume", 0.25f, 0.25f},
        {"Volume", HUGE_VALF, 1.0f}, {"Volume", -HUGE_VALF, 0.0f}, {"Volume", std::nanf(""), 1.0f},
        {"Min Delay", 1.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.set);
        song->SetSongVolume(c.set);
        const std::shared_ptr<CClassField> field = song->GetClassTypeInfo()->FindField(c.field, "");
        ASSERT_NE(field, nullptr);
        song->OnPropertyChange(field);
        EXPECT_EQ(song->GetSongVolume(), c.kept);
    }
    const std::shared_ptr<IProperty> volume = song->FindProperty("Volume", "");
    ASSERT_NE(volume, nullptr);
    song->SetSongVolume(0.5f);
    ASSERT_TRUE(volume->SetValue(1.5f));
    EXPECT_EQ(song->GetSongVolume(), 1.0f) << "an edit through the property is clamped too";
}

// A song without a file is a wait: loaded, it waits its delay and then has
// nothing to play, and it logs nothing but its play request.
TEST_F(MusicManagerTest, ASongWithoutAFileWaitsItsDelayAndLogsOnlyItsPlayRequest)
{
    RegisterClassesOnce();
    const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    const auto song =
        std::dynamic_pointer_cast<CProject_Song>(hierarchy->CreateObject("Tune", "CProject_Song", nullptr));
    ASSERT_NE(song, nullptr);
    song->SetDelayRange(1.0f, 1.0f);
    LogCapture log;
    song->OnLoad();
    EXPECT_TRUE(song->Play(false, 0.0f, 0.5f, 0.0f));
    EXPECT_NEAR(song->GetTimeLeft(), 1.5f, 1e-5f);
    for (int i = 0; i < 20; ++i)
        song->Update(0.1f);
    EXPECT_FALSE(song->IsPlaying());
    EXPECT_EQ(song->GetTimeLeft(), 0.0f);
    EXPECT_EQ(song->GetSound(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("Play on song  with fade 0.000000 delay 0.500000 loop 0 start position 0.000000"), 1u);
    hierarchy->DestroyObject(song);
}

// Loading a playlist gathers the links of its "Songs" group (the children of
// its child "Songs", then its own children named "Songs_..."), skipping links
// without a song and other objects; without a music manager it stays empty.
TEST_F(MusicManagerTest, PlaylistGathersItsSongLinksWhenLoaded)
{
    RegisterClassesOnce();
    ASSERT_NE(CRTTISystem::Get().FindType("CProject_Song"), nullptr);
    ASSERT_NE(CRTTISystem::Get().FindType("CProject_SongLink"), nullptr);
    const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    const auto root = hierarchy->CreateObject("Music", "CHierarchyObject", nullptr);
    const auto a = std::dynamic_pointer_cast<CProject_Song>(hierarchy->CreateObject("A", "CProject_Song", root));
    const auto b = std::dynamic_pointer_cast<CProject_Song>(hierarchy->CreateObject("B", "CProject_Song", root));
    ASSERT_TRUE(a && b);
    const auto build = [&](const std::string& name)
    {
        const auto playlist = std::dynamic_pointer_cast<CProject_MusicPlaylist>(
            hierarchy->CreateObject(name, "CProject_MusicPlaylist", root));
        const auto folder = hierarchy->CreateObject("Songs", "CHierarchyObject", playlist);
        const auto first = std::dynamic_pointer_cast<CProject_SongLink>(
            hierarchy->CreateObject("L1", "CProject_SongLink", folder));
        const auto empty = std::dynamic_pointer_cast<CProject_SongLink>(
            hierarchy->CreateObject("L2", "CProject_SongLink", folder));
        hierarchy->CreateObject("Other", "CHierarchyObject", folder);
        const auto direct = std::dynamic_pointer_cast<CProject_SongLink>(
            hierarchy->CreateObject("Songs_1", "CProject_SongLink", playlist));
        const auto ignored = std::dynamic_pointer_cast<CProject_SongLink>(
            hierarchy->CreateObject("Extra", "CProject_SongLink", playlist));
        first->SetSong(b->GetGUID());
        first->SetWeight(-1.0f);
        (void)empty;
        direct->SetSong(a->GetGUID());
        direct->SetWeight(3.0f);
        ignored->SetSong(a->GetGUID());
        playlist->OnLoad();
        return playlist;
    };
    std::shared_ptr<CProject_MusicPlaylist> loaded;
    {
        // Each object that cannot play is named once.
        LogCapture log;
        loaded = build("Loaded");
        EXPECT_EQ(
            log.Count("Playlist root.Music.Loaded: root.Music.Loaded.Songs.Other is not a song link and is skipped"),
            1u);
        EXPECT_EQ(log.Count("Playlist root.Music.Loaded: song link root.Music.Loaded.Songs.L2 names no song and is "
                            "skipped"),
                  1u);
        EXPECT_EQ(log.Count("is skipped"), 2u);
        EXPECT_EQ(log.Count("Playlist root.Music.Loaded: song link root.Music.Loaded.Songs.L1 has the negative "
                            "weight -1"),
                  1u);
    }
    ASSERT_EQ(loaded->GetEntryCount(), 2u);
    EXPECT_EQ(loaded->GetCurrentSong(), b);
    EXPECT_EQ(loaded->AdvanceSong(), a);
    EXPECT_EQ(loaded->IndexOfSong(a), 1);

    CMusicManager::ReleaseInstance();
    m_music.reset();
    EXPECT_EQ(build("Orphan")->GetEntryCount(), 0u);
    CMusicManager::CreateInstance();
    m_music = CMusicManager::GetInstance();
}

// Pausing for a while: the song fades out over the fade-out time, stays silent
// for the seconds and then starts again from its beginning with a fade-in,
// while the manager says it plays throughout. The song's file holds 3 s of
// 440 Hz and then 9 s of 880 Hz, so its beginning is told by its pitch.
TEST_F(MusicManagerTest, PauseForFadesOutStaysSilentAndRestartsFromTheBeginning)
{
    std::vector<int16_t> samples = Sine(440.0, kOutputRate, 3 * kOutputRate, 0.5);
    const std::vector<int16_t> rest = Sine(880.0, kOutputRate, 9 * kOutputRate, 0.5);
    samples.insert(samples.end(), rest.begin(), rest.end());
    WriteWave(m_dir / "Game/a.wav", 1, kOutputRate, samples);
    m_fileSystem->RefreshFileMap(nullptr);
    const auto a = MakeSong("A", "a.wav");
    constexpr float kFade = 1.0f;
    constexpr float kSilence = 2.0f;
    // The manager holds playlists weakly (the scene owns them).
    const auto playlist = MakePlaylist("Main", kFade, 0.0f, {a});
    m_music->SetPlaylist(playlist, false, false);
    m_music->Play();
    Frames(int(4.0f / kFrameSeconds));
    const size_t paused = CapturedFrames() / kFrameFrames;
    const double full = 0.5 * HeardGain(0.7f);
    EXPECT_NEAR(Level(880.0, paused - 1), full, 0.01);

    LogCapture log;
    m_music->PauseFor(kSilence);
    EXPECT_EQ(log.Count("Song pause for 2.000000 sec"), 1u);
    // Game frame paused + j - 1 is heard after the j-th update since the call.
    const int fadedOut = FramesFor(kFade);
    const int restart = fadedOut + FramesFor(kSilence);
    for (int j = 1; j <= restart + FramesFor(1.5); ++j)
    {
        Frame();
        ASSERT_TRUE(m_music->IsPlaying()) << j;
    }
    EXPECT_EQ(m_music->GetCurrentSong(), a);

    // The fade-out: linear in the song's gain, halfway at 0.5 s.
    const auto heardAfter = [&](int j) { return paused + size_t(j) - 1; };
    for (int j = 2; j + 4 < fadedOut; j += 4)
        EXPECT_LT(Level(880.0, heardAfter(j + 4)), Level(880.0, heardAfter(j))) << j;
    const int half = FramesFor(0.5 * kFade);
    const float halfGain = 1.0f - float(half) * kFrameSeconds / kFade;
    EXPECT_NEAR(Level(880.0, heardAfter(half)), 0.5 * HeardGain(0.7f * halfGain), 0.005);
    // Silence from the end of the fade until the seconds have passed.
    EXPECT_EQ(Rms(m_capture, 0, (heardAfter(fadedOut) + 1) * kFrameFrames,
                  (heardAfter(restart) - 1) * kFrameFrames),
              0.0);
    // The start again: at the file's beginning (440 Hz, not the 880 Hz where
    // it stopped), one frame after the silence, with the fade-in.
    const size_t onset = FirstFrameAbove(440.0, 0.002, heardAfter(fadedOut));
    ASSERT_NE(onset, std::string::npos);
    EXPECT_NEAR(double(onset), double(heardAfter(restart)), 1.0);
    EXPECT_LT(Level(880.0, onset + 2), 0.002);
    const int halfIn = restart + FramesFor(0.5 * kFade);
    const float halfInGain = float(halfIn - restart + 1) * kFrameSeconds / kFade;
    EXPECT_NEAR(Level(440.0, heardAfter(halfIn)), 0.5 * HeardGain(0.7f * halfInGain), 0.005);
    EXPECT_NEAR(Level(440.0, heardAfter(restart + FramesFor(1.2))), full, 0.01);
    // Its position counts from the new start.
    EXPECT_NEAR(m_music->GetSongPosition(), double(CapturedFrames() - onset * kFrameFrames) / kOutputRate,
                2 * kFrameSeconds);
}

// Pausing for a while when no music plays changes nothing: never started,
// paused, stopped.
TEST_F(MusicManagerTest, PauseForWithoutMusicPlayingChangesNothing)
{
    WriteTone("a.wav", 440.0, 3.0);
    const auto a = MakeSong("A", "a.wav");
    const struct
    {
        const char* name;
        std::function<void(CMusicManager&)> before;
        bool paused;
    } cases[] = {
        {"never started", [](CMusicManager&) {}, false},
        {"paused",
         [](CMusicManager& music)
         {
             music.Play();
             music.Pause();
         },
         true},
        {"stopped",
         [](CMusicManager& music)
         {
             music.Play();
             music.Stop(false);
         },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMusicManager::ReleaseInstance();
        CMusicManager::CreateInstance();
        m_music = CMusicManager::GetInstance();
        a->Stop(0.0f);
        const auto playlist = MakePlaylist("Main", 0.2f, 0.0f, {a});
        m_music->SetPlaylist(playlist, false, false);
        c.before(*m_music);
        Frames(FramesFor(0.5));
        const size_t from = CapturedFrames();
        LogCapture log;
        m_music->PauseFor(0.5f);
        EXPECT_EQ(log.Count("Song pause for 0.500000 sec"), 1u);
        EXPECT_EQ(log.Count("Play on song"), 0u);
        Frames(FramesFor(2.0));
        EXPECT_FALSE(m_music->IsPlaying());
        EXPECT_EQ(m_music->IsPaused(), c.paused);
        EXPECT_FALSE(a->IsStartPending());
        EXPECT_EQ(Rms(m_capture, 0, from, CapturedFrames()), 0.0);
    }
}

namespace
{
// What leaving a location does to a forced playlist. The main playlist plays
// 440 Hz, the forced one 660 Hz, a location's playlist refused during the
// override 880 Hz.
struct SLocationLeaveCase
{
    const char* name;
    bool mainFirst;          // the main playlist plays before the force (and is saved)
    bool refusedDuringForce; // a location's playlist is set during the override (and saved instead)
    bool stopOnLeave;        // the force's flag
    bool pauseBeforeLeave;   // the music is paused when the location is left
    // After the leave:
    bool playing;
    bool overrideActive;
    double heard; // the frequency heard at full level a second later, 0: silence
};

const SLocationLeaveCase kLocationLeaveCases[] = {
    {"back to the saved playlist", true, false, true, false, true, false, 440.0},
    {"back to the playlist refused last", true, true, true, false, true, false, 880.0},
    {"refused with nothing playing before", false, true, true, false, true, false, 880.0},
    {"nothing saved: the music stops", false, false, true, false, false, false, 0.0},
    {"the force did not ask for it", true, false, false, false, true, true, 660.0},
    {"paused: nothing changes", true, false, true, true, false, true, 0.0},
};

void PrintTo(const SLocationLeaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class MusicLocationLeave : public MusicManagerTest, public testing::WithParamInterface<SLocationLeaveCase>
{
};
} // namespace

TEST_P(MusicLocationLeave, LeavingALocationEndsTheForcedPlaylistOnlyWhenAsked)
{
    const SLocationLeaveCase& c = GetParam();
    WriteTone("main.wav", 440.0, 6.0);
    WriteTone("forced.wav", 660.0, 6.0);
    WriteTone("room.wav", 880.0, 6.0);
    const auto mainSong = MakeSong("MainSong", "main.wav");
    const auto forcedSong = MakeSong("ForcedSong", "forced.wav");
    const auto roomSong = MakeSong("RoomSong", "room.wav");
    const auto main = MakePlaylist("Main", 0.2f, 0.0f, {mainSong});
    const auto forced = MakePlaylist("Forced", 0.2f, 0.0f, {forcedSong});
    const auto room = MakePlaylist("Room", 0.2f, 0.0f, {roomSong});
    const std::map<double, std::shared_ptr<CProject_MusicPlaylist>> byTone = {
        {440.0, main}, {660.0, forced}, {880.0, room}};
    if (c.mainFirst)
    {
        m_music->SetPlaylist(main, false, false);
        m_music->Play();
        Frames(FramesFor(0.5));
    }
    m_music->ForcePlaylist(forced, c.stopOnLeave);
    if (c.refusedDuringForce)
        m_music->SetPlaylist(room, true, false);
    Frames(FramesFor(0.5));
    ASSERT_TRUE(m_music->IsOverrideActive());
    ASSERT_NEAR(Level(660.0, CapturedFrames() / kFrameFrames - 1), 0.5 * HeardGain(0.7f), 0.01);
    if (c.pauseBeforeLeave)
        m_music->Pause();

    const size_t left = CapturedFrames() / kFrameFrames;
    m_music->OnLocationLeave();
    Frames(FramesFor(1.0));
    EXPECT_EQ(m_music->IsPlaying(), c.playing);
    EXPECT_EQ(m_music->IsOverrideActive(), c.overrideActive);
    if (!c.overrideActive)
    {
        EXPECT_EQ(m_music->GetSavedPlaylist(), nullptr);
    }
    const size_t last = CapturedFrames() / kFrameFrames - 1;
    for (const auto& [tone, playlist] : byTone)
    {
        SCOPED_TRACE(tone);
        if (tone == c.heard)
        {
            EXPECT_EQ(m_music->GetPlaylist(), playlist);
            EXPECT_NEAR(Level(tone, last), 0.5 * HeardGain(0.7f), 0.01);
        }
        else
        {
            // Silent but for what leaks over from a neighbouring tone.
            EXPECT_LT(Level(tone, last), 0.01);
        }
    }
    // A forced song that was let go fades out over the forced playlist's 0.2 s.
    if (c.heard != 660.0 && !c.pauseBeforeLeave)
    {
        EXPECT_GT(Level(660.0, left + 2), 0.1 * HeardGain(0.7f));
        EXPECT_LT(Level(660.0, left + size_t(FramesFor(0.2)) + 1), 0.01);
    }

    // The next location sets its playlist and plays it, whatever the leave did.
    const auto next = MakePlaylist("Next", 0.2f, 0.0f, {mainSong});
    m_music->SetPlaylist(next, true, false);
    m_music->Play();
    if (c.overrideActive)
        return; // still forced: the location's playlist waits for the override to end
    Frames(FramesFor(1.0));
    EXPECT_EQ(m_music->GetPlaylist(), next);
    EXPECT_NEAR(Level(440.0, CapturedFrames() / kFrameFrames - 1), 0.5 * HeardGain(0.7f), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicLocationLeave, testing::ValuesIn(kLocationLeaveCases),
                         [](const testing::TestParamInfo<SLocationLeaveCase>& info)
                         {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(MusicManagerTest, APlaylistAnswersSongNextWhenCurrentAndTheObjectCommandsAlways)
{
    WriteTone("a.wav", 440.0, 2.0);
    WriteTone("b.wav", 660.0, 2.0);
    const auto a = MakeSong("A", "a.wav");
    const auto b = MakeSong("B", "b.wav");
    const auto current = MakePlaylist("Main", 0.0f, 0.0f, {a, b});
    const auto other = MakePlaylist("Spare", 0.0f, 0.0f, {a, b});
    m_music->SetPlaylist(current, false, false);

    LogCapture log;
    other->OnCheat("song.next");
    EXPECT_EQ(log.Count("Cheat ok : song.next"), 0u);
    EXPECT_EQ(other->GetPosition(), 0);
    current->OnCheat("song.next");
    EXPECT_EQ(log.Count("Cheat ok : song.next"), 1u);

    // The dump of every object, current playlist or not.
    other->OnCheat("print spare");
    current->OnCheat("PRINT MAIN");
    EXPECT_EQ(log.Count("Object 'Spare' [CProject_MusicPlaylist] properties:"), 1u);
    EXPECT_EQ(log.Count("Object 'Main' [CProject_MusicPlaylist] properties:"), 1u);
}
