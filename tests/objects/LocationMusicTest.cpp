// A location's music, heard on a manual-pump sound device one game frame at
// a time: entering a location makes its playlist current and playing at the
// location's music volume (when its playlist conditions allow), leaving
// puts back the volumes its entry saved and ends a playlist a script forced
// to stop with its location.
#include "SwitcherTestSupport.h"

#include "audio/AudioClasses.h"
#include "audio/Playlist.h"
#include "audio/SoundPlayback.h"
#include "audio/Song.h"
#include "objects/ForcePlaylistAction.h"
#include "game/logic/Location.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tarvo::Test
{
namespace
{
// Whole game frames that cover the seconds.
int FramesFor(double seconds)
{
    // Taking 1e-4 off before rounding up absorbs floating-point noise: a quotient of 30.00002
    // gives 30 frames, not 31, while 30.5 still gives 31.
    return int(std::ceil(seconds / double(kFrameSeconds) - 1e-4));
}

// Playlists live in the project hierarchy m_tree and locations in m_scene, so a location reaches
// its playlist by GUID across two hierarchies, not as a neighbour in its own scene.
class LocationMusicTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        // The static initializer runs once per process, so class registration is not repeated for
        // later tests or for the fixtures derived from this one; they just check the remembered
        // result.
        static const bool registered = []
        {
            RegisterAudioClasses();
            StartSwitcherClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        CMusicManager::CreateInstance();
        m_music = CMusicManager::GetInstance();
        ASSERT_NE(m_music, nullptr);
        // The hook walks m_songs when it is called, so songs added later by MakePlaylist are
        // updated too. It dereferences m_sounds and m_music without a check: a test that drops one
        // of them has to clear m_perFrame as well.
        m_perFrame = [this](float seconds)
        {
            m_sounds->Update(seconds);
            for (const auto& song : m_songs)
                song->Update(seconds);
            m_music->Update(seconds);
        };
        m_tree = CreateHierarchy(false);
        m_tree->SetName("Project");
        m_scene = CreateHierarchy(false);
        m_scene->SetName("Hall");
    }
    void TearDown() override
    {
        // The scene goes before the project, so locations are finalized while the playlists they
        // refer to still exist. The null test matters when an ASSERT ends SetUp early, since gtest
        // still runs TearDown then.
        for (const std::shared_ptr<CHierarchy>& hierarchy : {m_scene, m_tree})
            if (hierarchy && hierarchy->IsAlive())
                hierarchy->Finalize();
        m_scene.reset();
        m_tree.reset();
        m_music.reset();
        m_songs.clear();
        SoundPlayback::TearDown();
    }

    // A playlist of the project holding one song: a tone of the frequency.
    std::shared_ptr<CProject_MusicPlaylist> MakePlaylist(const std::string& name, double frequency)
    {
        WriteTone(name + ".wav", frequency, 8.0);
        auto song = std::make_shared<CProject_Song>();
        song->SetName(name + "Song");
        song->SetFilename(name + ".wav");
        // The song goes to two places: the manager's register, and m_songs, which keeps it alive
        // for the test and lets the per-frame hook update it.
        CMusicManager::RegisterSong(song);
        m_songs.push_back(song);
        auto playlist =
            std::dynamic_pointer_cast<CProject_MusicPlaylist>(m_tree->CreateObject(name, "CProject_MusicPlaylist", nullptr));
        // An ASSERT macro returns without a value and so cannot be used in a function with a
        // result. The EXPECT records the failure and the null return leaves the stop to the
        // caller.
        EXPECT_NE(playlist, nullptr);
        if (!playlist)
            return nullptr;
        playlist->SetTimes(0.2f, 0.2f, 0.0f);
        playlist->AppendEntry(song, 1.0f);
        return playlist;
    }
    // A location of the scene with the playlist (may be empty) and music volume.
    std::shared_ptr<CLocation> MakeLocation(const std::string& name,
                                            const std::shared_ptr<CProject_MusicPlaylist>& playlist,
                                            float musicVolume)
    {
        auto location = std::dynamic_pointer_cast<CLocation>(m_scene->CreateObject(name, "CLocation", nullptr));
        EXPECT_NE(location, nullptr);
        if (!location)
            return nullptr;
        // With a null playlist the reference property is left as created, which gives a location
        // that has volume fields but no music of its own.
        if (playlist)
            Refer(*location, "Music.Location Playlist", playlist);
        // Checking the result makes a wrong property name fail here instead of leaving the
        // location at its default volume.
        EXPECT_TRUE(SetPropertyValue(*location, "Music Volume", musicVolume));
        return location;
    }
    // Sets the reference property (its full key) to the object.
    static void Refer(CRttiClass& object, const std::string& key, const std::shared_ptr<CHierarchyObject>& target)
    {
        // The key splits at its first dot into group and name: "Music.Location Playlist" looks up
        // "Location Playlist" in group "Music", and plain "Playlist" is looked up with an empty
        // group.
        const size_t dot = key.find('.');
        const std::shared_ptr<IProperty> property =
            dot == std::string::npos ? object.FindProperty(key, "")
                                     : object.FindProperty(key.substr(dot + 1), key.substr(0, dot));
        ASSERT_NE(property, nullptr) << key;
        // The property takes the target's GUID rather than a pointer, so the target must not be
        // null here.
        EXPECT_TRUE(property->SetValue(target->GetGUID()));
    }
    // The level of the frequency over the last captured game frame.
    double LastLevel(double frequency) const
    {
        // Index of the last whole game frame: with four frames captured it is 3, and the window
        // runs from 3 to 4 times kFrameFrames. At least one whole frame must have been captured,
        // because the unsigned subtraction would wrap at zero.
        const size_t last = CapturedFrames() / kFrameFrames - 1;
        return ToneAmplitude(m_capture, frequency, last * kFrameFrames, (last + 1) * kFrameFrames);
    }

    // Tests that run without a manager reset this reference before they call ReleaseInstance.
    std::shared_ptr<CMusicManager> m_music;
    std::vector<std::shared_ptr<CProject_Song>> m_songs;
    std::shared_ptr<CHierarchy> m_tree;
    std::shared_ptr<CHierarchy> m_scene;
};

// The location's "Music Volume" scales the player's music volume while it is
// entered (the multiplier); the player's own setting never changes.
TEST_F(LocationMusicTest, EnteringPlaysThePlaylistScaledByTheLocationAndLeavingRestoresTheMultiplier)
{
    const auto room = MakePlaylist("Room", 880.0);
    ASSERT_NE(MakeLocation("Location", room, 0.4f), nullptr);
    // The expected levels in this file are built on this starting volume of 0.7, so a different
    // default stops the test here instead of showing up as wrong loudness later.
    ASSERT_FLOAT_EQ(m_music->GetVolume(), 0.7f);
    // A few silent frames first prove that the 880 Hz tone heard later comes from the entry.
    Frames(4);
    EXPECT_LT(LastLevel(880.0), 1e-4) << "music before the entry";

    m_scene->EnterLocation();
    Frames(FramesFor(0.5));
    EXPECT_EQ(m_music->GetPlaylist(), room);
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.7f);
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.4f);
    // Volume and multiplier are multiplied before the gain is taken: HeardGain gets 0.7 * 0.4 =
    // 0.28. After leaving, the multiplier is 1 again and it gets 0.7.
    EXPECT_NEAR(LastLevel(880.0), 0.5 * HeardGain(0.7f * 0.4f), 0.01);

    // The location leaves its music playing, at the multiplier from before.
    m_scene->LeaveLocation();
    Frames(FramesFor(0.2));
    EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.7f);
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 1.0f);
    EXPECT_EQ(m_music->GetPlaylist(), room);
    EXPECT_NEAR(LastLevel(880.0), 0.5 * HeardGain(0.7f), 0.01);
}

// With the flag set, the location's own 440 Hz playlist is back after leaving; without it, the
// forced 660 Hz playlist plays on.
struct SForcedCase
{
    bool stopOnLocationLeave;
    double heardAfterLeave; // the tone that plays a second after leaving
};

// WithParamInterface adds just the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one the sound fixture already derives from.
class LocationForcedPlaylist : public LocationMusicTest, public testing::WithParamInterface<SForcedCase>
{
};

TEST_P(LocationForcedPlaylist, LeavingEndsAPlaylistForcedToStopWithItsLocation)
{
    const SForcedCase& c = GetParam();
    const auto main = MakePlaylist("Main", 440.0);
    const auto forced = MakePlaylist("Forced", 660.0);
    // A music volume of 0 leaves the multiplier alone, so both tones are expected at the plain 0.7
    // gain and differ in frequency alone.
    const auto location = MakeLocation("Location", main, 0.0f);
    ASSERT_NE(location, nullptr);

    m_scene->EnterLocation();
    Frames(FramesFor(0.5));
    // This has to hold before the force: otherwise hearing 440 Hz after leaving would not show
    // that the playlist came back.
    ASSERT_NEAR(LastLevel(440.0), 0.5 * HeardGain(0.7f), 0.01);
    // A script of the location forces its own music.
    auto force = std::dynamic_pointer_cast<CForcePlaylistAction>(
        m_scene->CreateObject("Force", "CForcePlaylistAction", location));
    ASSERT_NE(force, nullptr);
    Refer(*force, "Playlist", forced);
    ASSERT_TRUE(SetPropertyValue(*force, "Stop On Location Leave", c.stopOnLocationLeave));
    ASSERT_TRUE(force->FireAction());
    Frames(FramesFor(0.5));
    ASSERT_NEAR(LastLevel(660.0), 0.5 * HeardGain(0.7f), 0.01);

    m_scene->LeaveLocation();
    Frames(FramesFor(1.0));
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_EQ(m_music->GetPlaylist(), c.stopOnLocationLeave ? main : forced);
    // The tone that must be gone: 660 when 440 is expected, and the reverse. The exact comparison
    // of doubles works because both sides come from the same literal.
    const double other = c.heardAfterLeave == 440.0 ? 660.0 : 440.0;
    EXPECT_NEAR(LastLevel(c.heardAfterLeave), 0.5 * HeardGain(0.7f), 0.01);
    EXPECT_LT(LastLevel(other), 0.01);
}

INSTANTIATE_TEST_SUITE_P(StopOnLocationLeave, LocationForcedPlaylist,
                         testing::Values(SForcedCase{true, 440.0}, SForcedCase{false, 660.0}));

struct SConditionCase
{
    // The generator below turns this into the test's name suffix, so it must be unique among the
    // cases and hold no spaces or punctuation.
    const char* name;
    std::vector<int> members; // 1 holds, 0 fails, -1 not a condition
    // Value for "All conditions must be true": set, one failing member refuses the playlist;
    // clear, one holding member is enough.
    bool all;
    bool applied;
};

class LocationPlaylistCondition : public LocationMusicTest, public testing::WithParamInterface<SConditionCase>
{
};

TEST_P(LocationPlaylistCondition, TheConditionGroupGuardsThePlaylist)
{
    const SConditionCase& c = GetParam();
    const auto room = MakePlaylist("Room", 880.0);
    const auto location = MakeLocation("Location", room, 0.0f);
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(SetPropertyValue(*location, "All conditions must be true", c.all));
    for (size_t i = 0; i < c.members.size(); ++i)
    {
        // Name and parent are the only link made between a member and the condition group; the
        // index keeps the names apart.
        const std::string name = "Playlist Condition_" + std::to_string(i);
        if (c.members[i] < 0)
        {
            // An action under a condition's name: it is a member of the group but has no answer to
            // give.
            ASSERT_NE(m_scene->CreateObject(name, "CNoteAction", location), nullptr);
            continue;
        }
        auto condition = std::dynamic_pointer_cast<CSwitchTestCondition>(
            m_scene->CreateObject(name, "CSwitchTestCondition", location));
        ASSERT_NE(condition, nullptr);
        condition->answer = c.members[i] == 1;
    }

    m_scene->EnterLocation();
    Frames(FramesFor(0.5));
    // Nothing was current before the entry, so a refused playlist leaves the manager with none.
    EXPECT_EQ(m_music->GetPlaylist(), c.applied ? room : nullptr);
    EXPECT_EQ(m_music->IsPlaying(), c.applied);
    EXPECT_EQ(LastLevel(880.0) > 0.1, c.applied);
}

// An empty group lets the playlist through in both modes. A group holding just a non-condition is
// not empty: in "any" mode no member holds, so it refuses, while in "all" mode no member fails, so
// it passes.
INSTANTIATE_TEST_SUITE_P(
    Groups, LocationPlaylistCondition,
    testing::Values(SConditionCase{"EmptyAny", {}, false, true}, SConditionCase{"EmptyAll", {}, true, true},
                    SConditionCase{"OneOfTwoAny", {1, 0}, false, true},
                    SConditionCase{"OneOfTwoAll", {1, 0}, true, false},
                    SConditionCase{"BothAll", {1, 1}, true, true},
                    SConditionCase{"NoneAny", {0, 0}, false, false},
                    SConditionCase{"OnlyNonConditionAny", {-1}, false, false},
                    SConditionCase{"OnlyNonConditionAll", {-1}, true, true}),
    [](const testing::TestParamInfo<SConditionCase>& info) { return std::string(info.param.name); });

// A force without a playlist, or without a music manager, fails and changes nothing.
TEST_F(LocationMusicTest, AForceWithoutPlaylistOrManagerFails)
{
    const auto main = MakePlaylist("Main", 440.0);
    const auto forced = MakePlaylist("Forced", 660.0);
    const auto location = MakeLocation("Location", main, 0.0f);
    ASSERT_NE(location, nullptr);
    m_scene->EnterLocation();
    auto force = std::dynamic_pointer_cast<CForcePlaylistAction>(
        m_scene->CreateObject("Force", "CForcePlaylistAction", location));
    ASSERT_NE(force, nullptr);

    // The "Playlist" reference is still unset, so the action reports failure, and the location's
    // playlist stays current with no override begun.
    EXPECT_FALSE(force->FireAction());
    EXPECT_EQ(m_music->GetPlaylist(), main);
    EXPECT_FALSE(m_music->IsOverrideActive());

    // With the playlist now set, the second failure can come only from the missing manager.
    Refer(*force, "Playlist", forced);
    m_music.reset();
    m_perFrame = nullptr;
    CMusicManager::ReleaseInstance();
    EXPECT_FALSE(force->FireAction());
}

// Volume fields of 0 change nothing on entry; leaving puts back what was
// saved at entry, whatever happened in between.
TEST_F(LocationMusicTest, LeavingRestoresTheLevelsSavedAtEntry)
{
    const auto location = MakeLocation("Location", nullptr, 0.0f);
    ASSERT_NE(location, nullptr);
    // 0.6 and 0.8 differ from the 1.0 default, so a restore of saved values can be told from a
    // reset.
    m_music->SetVolumeMultiplier(0.6f);
    m_sounds->SetAmbientMasterVolume(0.8f, 0.0f);

    m_scene->EnterLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.6f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.8f);
    // An action sets the multiplier, the player the volume, while entered.
    m_music->SetVolumeMultiplier(0.3f);
    // The volume is changed as well, to show that leaving restores the multiplier and does not
    // touch the player's own setting.
    m_music->SetVolume(0.5f);
    m_sounds->SetAmbientMasterVolume(0.2f, 0.0f);

    m_scene->LeaveLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.6f);
    EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.5f) << "the player's volume is not the location's";
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.8f);
}

TEST_F(LocationMusicTest, TheAmbientVolumeFieldFadesTheAmbienceWhileEntered)
{
    const auto location = MakeLocation("Location", nullptr, 0.0f);
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(SetPropertyValue(*location, "Ambient Sounds Volume", 0.5f));
    m_sounds->SetAmbientMasterVolume(0.9f, 0.0f);

    m_scene->EnterLocation();
    // No frame has run since the entry: the getter already gives the new level of 0.5.
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.7f);
    m_scene->LeaveLocation();
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.9f);
}

// Without an entry there is nothing saved: leaving changes neither level.
TEST_F(LocationMusicTest, LeavingALocationNeverEnteredChangesNoLevel)
{
    const auto location = MakeLocation("Location", nullptr, 0.0f);
    ASSERT_NE(location, nullptr);
    m_music->SetVolumeMultiplier(0.3f);
    m_sounds->SetAmbientMasterVolume(0.2f, 0.0f);

    // Called on the object itself, as the scene was never entered. Restoring without a saved entry
    // would overwrite the 0.3 and 0.2 set above.
    location->LeaveLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.3f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.2f);
}

// Without managers the location changes nothing and does not fail.
TEST_F(LocationMusicTest, WithoutManagersEnteringAndLeavingChangeNothing)
{
    const auto room = MakePlaylist("Room", 880.0);
    const auto location = MakeLocation("Location", room, 0.4f);
    ASSERT_NE(location, nullptr);
    // Playlist and location are built while the managers exist; then the test's own references and
    // the hook go before the instances are released.
    m_music.reset();
    m_perFrame = nullptr;
    m_sounds.reset();
    CMusicManager::ReleaseInstance();
    CSoundManager::ReleaseInstance();

    m_scene->EnterLocation();
    m_scene->LeaveLocation();
    // Both stay at 1.0, so neither the location's 0.4 nor a level from elsewhere was recorded as
    // saved.
    EXPECT_FLOAT_EQ(location->GetSavedMusicMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(location->GetSavedAmbientVolume(), 1.0f);
}
} // namespace
} // namespace Tarvo::Test
