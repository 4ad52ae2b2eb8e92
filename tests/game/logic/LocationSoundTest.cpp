// A location's music and ambience, heard on a manual-pump sound device in game
// frames of 1/64 s: entering saves the levels and sets the location's own,
// fires the location events, hands over the playlist when its conditions
// allow and starts the ambient sounds of the group (each under its own
// conditions); leaving puts back what the entry saved, fires the events and
// stops the ambience. The ambient sounds on their own: conditions, one
// instance at a time, fast-forward, failures, destruction.
#include "audio/SoundPlayback.h"

#include "audio/Playlist.h"
#include "audio/Song.h"
#include "audio/SoundComponents.h"
#include "game/logic/AmbientSound.h"
#include "game/logic/Location.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo::Test
{
namespace
{
constexpr float kLocationSoundStep = 1.0f / 64.0f;

// What the probes saw, one line per firing.
std::vector<std::string> s_locationSoundJournal;

// A condition whose answer the test sets.
class CLocationTestCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CLocationTestCondition, CCondition)

public:
    bool CheckCondition() override { return answer; }
    bool answer = true;
};

// Notes the event it is attached to (its name before "_") with the levels (the
// music manager's volume multiplier, the ambient master volume) and the
// number of playing sounds at that moment.
class CLocationProbe : public CActionLogic
{
    TARVO_DECLARE_CLASS(CLocationProbe, CActionLogic)

public:
    bool DoFireAction() override
    {
        const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance();
        const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
        char line[160];
        std::snprintf(line, sizeof line, "%s music %.2f ambient %.2f playing %d",
                      GetName().substr(0, GetName().find('_')).c_str(),
                      music ? double(music->GetVolumeMultiplier()) : -1.0,
                      sounds ? double(sounds->GetAmbientMasterVolume()) : -1.0,
                      sounds ? int(sounds->GetPlayingCount()) : -1);
        s_locationSoundJournal.emplace_back(line);
        return true;
    }
};

TARVO_IMPLEMENT_CLASS(CLocationTestCondition, 0)
TARVO_IMPLEMENT_CLASS(CLocationProbe, 0)

bool CLocationTestCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CLocationProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// A project whose fast-forward the test switches.
class CFastForwardProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    bool IsFastForwarding() const override { return fastForwarding; }
    bool fastForwarding = false;
};

class LocationSoundTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CLocationTestCondition::GetStaticTypeInfo();
            CLocationProbe::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        CKelm::GetServiceSlots().soundManager = m_sounds;
        CMusicManager::CreateInstance();
        m_music = CMusicManager::GetInstance();
        ASSERT_NE(m_music, nullptr);
        // Game frames of 1/64 s; the mix runs its own four steps per frame.
        m_perFrame = [this](float)
        {
            m_sounds->Update(kLocationSoundStep);
            for (const auto& song : m_songs)
                song->Update(kLocationSoundStep);
            m_music->Update(kLocationSoundStep);
        };
        m_tree = CreateHierarchy(false);
        m_tree->SetName("Project");
        m_scene = CreateHierarchy(false);
        m_scene->SetName("Cellar");
        s_locationSoundJournal.clear();
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& hierarchy : {m_scene, m_tree})
            if (hierarchy && hierarchy->IsAlive())
                hierarchy->Finalize();
        m_scene.reset();
        m_tree.reset();
        m_music.reset();
        m_songs.clear();
        SoundPlayback::TearDown();
    }

    // A looping tone of the frequency and its ambient script (it follows the
    // ambient level); a forced end fades it out over a quarter of a second.
    void WriteLoop(const std::string& script, double frequency)
    {
        const std::string wave = script + ".wav";
        WriteTone(wave, frequency, 1.0);
        WriteFile(script, "<Sound Ambient=\"1\" ForcedEndTime=\"0.25\"><CSample><CSampleFile FileName=\"" + wave +
                              "\" Looped=\"1\"/></CSample></Sound>");
    }
    // A playlist of the project holding one song: a tone of the frequency.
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
        EXPECT_NE(playlist, nullptr);
        if (!playlist)
            return nullptr;
        playlist->SetTimes(0.2f, 0.2f, 0.0f);
        playlist->AppendEntry(song, 1.0f);
        return playlist;
    }
    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    std::shared_ptr<CAmbientSound> MakeAmbient(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent,
                                               const std::string& sound, float volume = 1.0f, float pitch = 1.0f,
                                               float pan = 0.0f)
    {
        auto ambient = Make<CAmbientSound>(name, "CAmbientSound", parent);
        if (!ambient)
            return nullptr;
        EXPECT_TRUE(SetPropertyValue(*ambient, "Sound", sound));
        EXPECT_TRUE(SetPropertyValue(*ambient, "Volume", volume));
        EXPECT_TRUE(SetPropertyValue(*ambient, "Pitch", pitch));
        EXPECT_TRUE(SetPropertyValue(*ambient, "Pan", pan));
        return ambient;
    }
    // Adds conditions named "<anchor>_<i>" under the parent: 1 holds, 0 is a
    // plain CCondition (which never holds).
    void AddConditions(const std::shared_ptr<IHierarchyObject>& parent, const std::string& anchor,
                       const std::vector<int>& answers)
    {
        for (size_t i = 0; i < answers.size(); ++i)
            Make<CCondition>(anchor + "_" + std::to_string(i + 1),
                             answers[i] == 1 ? "CLocationTestCondition" : "CCondition", parent);
    }
    static void Refer(CRttiClass& object, const std::string& name, const std::string& prefix,
                      const std::shared_ptr<CHierarchyObject>& target)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(name, prefix);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_TRUE(property->SetValue(target->GetGUID()));
    }
    // The level of the frequency over the last captured game frame.
    double LastLevel(double frequency) const
    {
        const size_t last = CapturedFrames() / kFrameFrames - 1;
        return ToneAmplitude(m_capture, frequency, last * kFrameFrames, (last + 1) * kFrameFrames);
    }
    static int16_t PlayId(const std::shared_ptr<CAmbientSound>& ambient)
    {
        const auto instance = std::dynamic_pointer_cast<CSoundInstance>(ambient->GetInstance());
        return instance ? instance->GetPlayId() : int16_t(-1);
    }

    std::shared_ptr<CMusicManager> m_music;
    std::vector<std::shared_ptr<CProject_Song>> m_songs;
    std::shared_ptr<CHierarchy> m_tree;
    std::shared_ptr<CHierarchy> m_scene;
};

struct SCellarCase
{
    const char* name;
    bool allConditions;
};

class CellarTest : public LocationSoundTest, public testing::WithParamInterface<SCellarCase>
{
};

// The cellar: ambient level 0.5, music 0.4, its playlist under one condition
// that holds and one that does not; in the group, "Wind" and "Rats" (whose
// condition fails) inside the child "Ambient Sounds", and "Ambient Sounds_2"
// (drips) directly under the location. Entered and left twice.
TEST_P(CellarTest, EnteringAndLeavingTwice)
{
    const SCellarCase& c = GetParam();
    WriteLoop("wind.snd", 440.0);
    WriteLoop("rats.snd", 1320.0);
    WriteLoop("drips.snd", 660.0);
    const auto tune = MakePlaylist("Tune", 2000.0);
    const auto cellar = Make<CLocation>("Location", "CLocation", nullptr);
    ASSERT_TRUE(tune && cellar);
    ASSERT_TRUE(SetPropertyValue(*cellar, "Ambient Sounds Volume", 0.5f));
    ASSERT_TRUE(SetPropertyValue(*cellar, "Music Volume", 0.4f));
    ASSERT_TRUE(SetPropertyValue(*cellar, "All conditions must be true", c.allConditions));
    Refer(*cellar, "Location Playlist", "Music", tune);
    AddConditions(cellar, "Playlist Condition", {1, 0});
    const auto container = Make<CHierarchyObject>("Ambient Sounds", "CGroup", cellar);
    const auto wind = MakeAmbient("Wind", container, "wind.snd", 0.8f);
    const auto rats = MakeAmbient("Rats", container, "rats.snd");
    const auto drips = MakeAmbient("Ambient Sounds_2", cellar, "drips.snd", 0.6f, 1.5f, 0.25f);
    ASSERT_TRUE(wind && rats && drips);
    AddConditions(rats, "Conditions", {0});
    for (const char* event : {"OnFirstEnter_1", "OnEnter_1", "OnFirstLeave_1", "OnLeave_1"})
        ASSERT_NE(Make<CActionLogic>(event, "CLocationProbe", cellar), nullptr);
    ASSERT_FLOAT_EQ(m_music->GetVolume(), 0.7f);
    ASSERT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 1.0f);

    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        m_scene->EnterLocation();
        // Two ambients play, the container's first; the one whose condition fails does not.
        EXPECT_EQ(m_sounds->GetPlayingCount(), 2u);
        ASSERT_NE(wind->GetInstance(), nullptr);
        ASSERT_NE(drips->GetInstance(), nullptr);
        EXPECT_EQ(rats->GetInstance(), nullptr);
        EXPECT_LT(PlayId(wind), PlayId(drips));
        // The instances report the sounds' own levels.
        const auto windCopy = std::dynamic_pointer_cast<CSoundInstance>(wind->GetInstance());
        const auto dripsCopy = std::dynamic_pointer_cast<CSoundInstance>(drips->GetInstance());
        ASSERT_TRUE(windCopy && dripsCopy);
        EXPECT_FLOAT_EQ(windCopy->GetOwnVolume(), 0.8f);
        EXPECT_FLOAT_EQ(windCopy->GetOwnPitch(), 1.0f);
        EXPECT_FLOAT_EQ(windCopy->GetOwnPan(), 0.0f);
        EXPECT_FLOAT_EQ(dripsCopy->GetOwnVolume(), 0.6f);
        EXPECT_FLOAT_EQ(dripsCopy->GetOwnPitch(), 1.5f);
        EXPECT_FLOAT_EQ(dripsCopy->GetOwnPan(), 0.25f);

        // Half of the one-second fade from 1.0 to 0.5.
        Frames(32);
        EXPECT_NEAR(m_sounds->GetCurrentAmbientLevel(), 0.75f, 1e-5f);
        EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.7f);
        EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.4f);
        EXPECT_NEAR(LastLevel(440.0), 0.5 * HeardGain(0.7f * 0.75f * 0.8f), 0.01);
        EXPECT_LT(LastLevel(1320.0), 0.001);
        EXPECT_EQ(m_music->GetPlaylist(), c.allConditions ? nullptr : tune);
        const double tune = c.allConditions ? 0.0 : 0.5 * HeardGain(0.7f * 0.4f);
        EXPECT_NEAR(LastLevel(2000.0), tune, 0.01);

        m_scene->LeaveLocation();
        EXPECT_EQ(wind->GetInstance(), nullptr);
        EXPECT_EQ(drips->GetInstance(), nullptr);
        EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.7f);
        EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 1.0f);
        EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 1.0f);
        Frames(64);
        EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
        EXPECT_LT(LastLevel(440.0), 0.001);
        EXPECT_LT(LastLevel(660.0 * 1.5), 0.001);
        EXPECT_EQ(m_sounds->GetCurrentAmbientLevel(), 1.0f);
    }
    // Scripts on the entry events run with the location's levels set and
    // before the ambience starts; scripts on the leave events run with the
    // levels put back and before the ambience stops.
    EXPECT_THAT(s_locationSoundJournal, testing::ElementsAre("OnFirstEnter music 0.40 ambient 0.50 playing 0",
                                                "OnEnter music 0.40 ambient 0.50 playing 0",
                                                "OnFirstLeave music 1.00 ambient 1.00 playing 2",
                                                "OnLeave music 1.00 ambient 1.00 playing 2",
                                                "OnEnter music 0.40 ambient 0.50 playing 0",
                                                "OnLeave music 1.00 ambient 1.00 playing 2"));
}

INSTANTIATE_TEST_SUITE_P(PlaylistConditions, CellarTest,
                         testing::Values(SCellarCase{"AnyCondition", false}, SCellarCase{"AllConditions", true}),
                         [](const testing::TestParamInfo<SCellarCase>& info) { return std::string(info.param.name); });

struct SAmbientConditionCase
{
    const char* name;
    std::vector<int> answers; // 1 holds, 0 fails
    bool all;
    bool plays;
};

class AmbientConditions : public LocationSoundTest, public testing::WithParamInterface<SAmbientConditionCase>
{
};

TEST_P(AmbientConditions, TheConditionGroupDecidesWhetherTheSoundPlays)
{
    const SAmbientConditionCase& c = GetParam();
    WriteLoop("hum.snd", 440.0);
    const auto hum = MakeAmbient("Hum", nullptr, "hum.snd");
    ASSERT_NE(hum, nullptr);
    ASSERT_TRUE(SetPropertyValue(*hum, "All conditions must be true", c.all));
    AddConditions(hum, "Conditions", c.answers);

    EXPECT_EQ(hum->Play(), c.plays);
    EXPECT_EQ(hum->GetInstance() != nullptr, c.plays);
    Frames(2);
    EXPECT_EQ(LastLevel(440.0) > 0.1, c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, AmbientConditions,
    testing::Values(SAmbientConditionCase{"Empty", {}, true, true},
                    SAmbientConditionCase{"OneOfTwoAny", {1, 0}, false, true},
                    SAmbientConditionCase{"OneOfTwoAll", {1, 0}, true, false},
                    SAmbientConditionCase{"BothAll", {1, 1}, true, true},
                    SAmbientConditionCase{"NoneAny", {0}, false, false}),
    [](const testing::TestParamInfo<SAmbientConditionCase>& info) { return std::string(info.param.name); });

TEST_F(LocationSoundTest, AnAmbientSoundIsNewlyCreatedWithAllConditionsAndNeutralLevels)
{
    const auto hum = Make<CAmbientSound>("Hum", "CAmbientSound", nullptr);
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->GetObjectFlags() & CAmbientSound::kAllConditionsFlag, CAmbientSound::kAllConditionsFlag);
    for (const char* name : {"Sound", "Pan", "Pitch", "Volume"})
        ASSERT_NE(hum->FindProperty(name, ""), nullptr) << name;
    EXPECT_EQ(hum->FindProperty("Sound", "")->GetValueAsString(), "");
    EXPECT_FLOAT_EQ(std::stof(hum->FindProperty("Pan", "")->GetValueAsString()), 0.0f);
    EXPECT_FLOAT_EQ(std::stof(hum->FindProperty("Pitch", "")->GetValueAsString()), 1.0f);
    EXPECT_FLOAT_EQ(std::stof(hum->FindProperty("Volume", "")->GetValueAsString()), 1.0f);
}

// One instance at a time: a second play while it sounds changes nothing; a
// sound whose conditions stop holding keeps playing; after a stop the next
// play starts a new instance.
TEST_F(LocationSoundTest, AnAmbientSoundPlaysOneInstanceAtATime)
{
    WriteLoop("hum.snd", 440.0);
    const auto hum = MakeAmbient("Hum", nullptr, "hum.snd");
    ASSERT_NE(hum, nullptr);
    const auto condition = Make<CLocationTestCondition>("Conditions_1", "CLocationTestCondition", hum);
    ASSERT_NE(condition, nullptr);

    ASSERT_TRUE(hum->Play());
    const std::shared_ptr<ISoundInstance> first = hum->GetInstance();
    EXPECT_TRUE(hum->Play());
    EXPECT_EQ(hum->GetInstance(), first);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);

    condition->answer = false;
    EXPECT_FALSE(hum->Play());
    Frames(2);
    EXPECT_EQ(hum->GetInstance(), first);
    EXPECT_NEAR(LastLevel(440.0), 0.5 * HeardGain(0.7f), 0.01);

    // The stop is the script's forced end: a fade of a quarter of a second.
    EXPECT_TRUE(hum->Stop());
    EXPECT_FALSE(hum->Stop());
    EXPECT_EQ(hum->GetInstance(), nullptr);
    Frames(8);
    EXPECT_GT(LastLevel(440.0), 0.5 * HeardGain(0.7f * 0.25f)) << "halfway through the fade";
    EXPECT_LT(LastLevel(440.0), 0.5 * HeardGain(0.7f * 0.75f)) << "halfway through the fade";
    Frames(10);
    EXPECT_LT(LastLevel(440.0), 0.001);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    condition->answer = true;
    ASSERT_TRUE(hum->Play());
    EXPECT_NE(hum->GetInstance(), first);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);
}

// What answers without playing: a fast-forward counts as playing; no sound
// manager, an empty name or a missing script do not.
TEST_F(LocationSoundTest, AnAmbientSoundThatCannotPlay)
{
    WriteLoop("hum.snd", 440.0);
    const auto project = std::make_shared<CFastForwardProject>();
    m_scene->SetProject(project);
    struct Case
    {
        const char* name;
        std::string sound;
        bool fastForward;
        bool manager;
        bool answer;
    } const cases[] = {
        {"fast-forward", "hum.snd", true, true, true},
        {"no sound manager", "hum.snd", false, false, false},
        {"empty name", "", false, true, false},
        {"missing script", "nothing.snd", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto hum = MakeAmbient(c.name, nullptr, c.sound);
        ASSERT_NE(hum, nullptr);
        project->fastForwarding = c.fastForward;
        if (!c.manager)
            CKelm::GetServiceSlots().soundManager.reset();
        EXPECT_EQ(hum->Play(), c.answer);
        EXPECT_EQ(hum->GetInstance(), nullptr);
        EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
        CKelm::GetServiceSlots().soundManager = m_sounds;
    }
}

// Destroying an ambient sound silences it; a location's stop with destroy set
// destroys its sounds, so that a later start plays nothing.
TEST_F(LocationSoundTest, DestroyedAmbientSoundsFallSilentAndStayGone)
{
    WriteLoop("hum.snd", 440.0);
    WriteLoop("buzz.snd", 1320.0);
    const auto location = Make<CLocation>("Location", "CLocation", nullptr);
    ASSERT_NE(location, nullptr);
    const auto hum = MakeAmbient("Ambient Sounds_1", location, "hum.snd");
    const auto buzz = MakeAmbient("Ambient Sounds_2", location, "buzz.snd");
    ASSERT_TRUE(hum && buzz);

    location->StartAmbientSounds();
    EXPECT_EQ(m_sounds->GetPlayingCount(), 2u);
    m_scene->DestroyObject(hum);
    Frames(18);
    EXPECT_LT(LastLevel(440.0), 0.001);
    EXPECT_GT(LastLevel(1320.0), 0.1);

    location->StopAmbientSounds(true);
    Frames(18);
    EXPECT_LT(LastLevel(1320.0), 0.001);
    std::vector<std::shared_ptr<CAmbientSound>> left;
    EXPECT_FALSE(location->GetAmbientSounds(left));
    location->StartAmbientSounds();
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
}

#ifdef TARVO_DEMO_DIR
// The "Music Volume" of every location of the demo's scene files, read from
// the text of each location's own fields (0 where it leaves the field out).
std::vector<std::pair<std::string, float>> DemoLocationMusicVolumes()
{
    std::vector<std::pair<std::string, float>> found;
    const std::regex location("CLASSNAME=\"CLocation\"[^>]*>\\s*<SCHEMA>([\\s\\S]*?)</SCHEMA>");
    const std::regex volume("<PROPERTY NAME=\"Music Volume\">([^<]*)</PROPERTY>");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TARVO_DEMO_DIR) / "Game"))
    {
        if (entry.path().extension() != ".kelmmap")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), location); it != std::sregex_iterator(); ++it)
        {
            const std::string body = (*it)[1].str();
            std::smatch level;
            float value = 0.0f;
            if (std::regex_search(body, level, volume))
                std::from_chars(body.data() + level.position(1), body.data() + level.position(1) + level.length(1),
                                value);
            found.emplace_back(entry.path().filename().string(), value);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A player's music volume of 0.2 holds in every location of the demo: each
// scales the song by its own "Music Volume" while it is entered (the heard
// level is the one of the same song played at 0.2, times the location's
// factor as the device hears it), and after it is left the song is heard at
// 0.2 again.
TEST_F(LocationSoundTest, APlayersMusicVolumeHoldsInEveryDemoLocation)
{
    const std::vector<std::pair<std::string, float>> locations = DemoLocationMusicVolumes();
    ASSERT_FALSE(locations.empty()) << "the demo has locations";
    const auto tune = MakePlaylist("Tune", 2000.0);
    ASSERT_NE(tune, nullptr);
    m_music->SetVolume(0.2f);
    m_music->SetPlaylist(tune, true, true);
    m_music->Play();
    Frames(32);
    const double reference = LastLevel(2000.0);
    ASSERT_GT(reference, 0.01) << "the song at the player's 0.2";
    for (const auto& [file, level] : locations)
    {
        SCOPED_TRACE(file);
        const auto location = Make<CLocation>("Location", "CLocation", nullptr);
        ASSERT_NE(location, nullptr);
        ASSERT_TRUE(SetPropertyValue(*location, "Music Volume", level));
        location->EnterLocation();
        Frames(4);
        const float factor = level != 0.0f ? level : 1.0f;
        EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.2f);
        EXPECT_NEAR(LastLevel(2000.0), reference * HeardGain(0.2f * factor) / HeardGain(0.2f), 0.005);
        location->LeaveLocation();
        Frames(4);
        EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.2f);
        EXPECT_NEAR(LastLevel(2000.0), reference, 0.005);
        m_scene->DestroyObject(location);
    }
}
#endif

// The levels a location puts back are the ones its own entry saved, once.
TEST_F(LocationSoundTest, LeavingPutsBackOnlyWhatTheEntrySaved)
{
    const auto location = Make<CLocation>("Location", "CLocation", nullptr);
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(SetPropertyValue(*location, "Music Volume", 0.4f));
    ASSERT_TRUE(SetPropertyValue(*location, "Ambient Sounds Volume", 0.5f));
    m_music->SetVolumeMultiplier(0.3f);
    m_sounds->SetAmbientMasterVolume(0.2f, 0.0f);

    // Never entered: nothing is changed.
    location->LeaveLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.3f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.2f);

    location->EnterLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.4f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.5f);
    location->LeaveLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.3f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.2f);

    // A second leave has nothing left to put back.
    m_music->SetVolumeMultiplier(0.9f);
    m_sounds->SetAmbientMasterVolume(0.8f, 0.0f);
    location->LeaveLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.9f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.8f);

    // Entered without managers: the managers that come later are left alone.
    m_music.reset();
    m_perFrame = nullptr;
    CMusicManager::ReleaseInstance();
    CKelm::GetServiceSlots().soundManager.reset();
    m_sounds.reset();
    CSoundManager::ReleaseInstance();
    location->EnterLocation();
    CSoundManager::CreateInstance();
    m_sounds = CSoundManager::GetInstance();
    CMusicManager::CreateInstance();
    m_music = CMusicManager::GetInstance();
    m_sounds->SetAmbientMasterVolume(0.6f, 0.0f);
    m_music->SetVolumeMultiplier(0.6f);
    location->LeaveLocation();
    EXPECT_FLOAT_EQ(m_music->GetVolumeMultiplier(), 0.6f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.6f);
}

// A playlist swapped in while the location has no project (it is not the one
// being played) waits for the next entry; an empty one clears the field.
TEST_F(LocationSoundTest, ASwappedPlaylistWaitsForTheNextEntry)
{
    const auto first = MakePlaylist("First", 220.0);
    const auto second = MakePlaylist("Second", 330.0);
    const auto location = Make<CLocation>("Location", "CLocation", nullptr);
    ASSERT_TRUE(first && second && location);
    Refer(*location, "Location Playlist", "Music", first);
    location->EnterLocation();
    EXPECT_EQ(m_music->GetPlaylist(), first);

    location->SetLocationPlaylist(second, true, true);
    EXPECT_EQ(m_music->GetPlaylist(), first);
    location->LeaveLocation();
    location->EnterLocation();
    EXPECT_EQ(m_music->GetPlaylist(), second);

    location->SetLocationPlaylist(nullptr, false, false);
    m_music->SetPlaylist(first, true, false);
    location->LeaveLocation();
    location->EnterLocation();
    EXPECT_EQ(m_music->GetPlaylist(), first) << "an empty playlist leaves the music alone";
}
} // namespace
} // namespace Tarvo::Test
