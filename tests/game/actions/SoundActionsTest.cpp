// The sound actions heard on a manual-pump sound device in game frames of
// 1/64 s: levels, pitch and pan of a played sound, the last instance that
// leaving ends, fast-forward, edits through the property system, the unique
// sounds of a group across scenes, and stopping by name.
#include "audio/SoundPlayback.h"

#include "audio/SoundComponents.h"
#include "game/actions/SoundActions.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Tarvo::Test
{
namespace
{
constexpr double kTone = 1000.0;

// A project whose fast-forward the test switches.
class CSoundTestProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    bool IsFastForwarding() const override { return fastForwarding; }
    bool fastForwarding = false;
};

class SoundActionsTest : public SoundPlayback
{
protected:
    void SetUp() override
    {
        SoundPlayback::SetUp();
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        CKelm::GetServiceSlots().soundManager = m_sounds;
        m_sounds->SetMasterVolume(1.0f);
        m_scene = CreateHierarchy(false);
        m_other = CreateHierarchy(false);
        // The test tone, and a looping script of it whose forced end fades
        // over a quarter of a second.
        WriteTone("tone.wav", kTone, 2.0);
        WriteFile("tone.snd", "<Sound><CSample><CSampleFile FileName=\"tone.wav\"/></CSample></Sound>");
        WriteFile("loop.snd", "<Sound ForcedEndTime=\"0.25\"><CSample><CSampleFile FileName=\"tone.wav\" "
                              "Looped=\"1\"/></CSample></Sound>");
        WriteTone("low.wav", 500.0, 2.0);
        WriteFile("low.snd", "<Sound ForcedEndTime=\"0.25\"><CSample><CSampleFile FileName=\"low.wav\" "
                             "Looped=\"1\"/></CSample></Sound>");
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : {m_scene, m_other})
            if (scene && scene->IsAlive())
                scene->Finalize();
        m_scene.reset();
        m_other.reset();
        SoundPlayback::TearDown();
    }

    template <class T>
    std::shared_ptr<T> Make(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                            const std::string& className)
    {
        auto object = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, nullptr));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    std::shared_ptr<CPlaySoundAction> Player(const std::string& sound, const std::string& className = "CPlaySoundAction",
                                             const std::shared_ptr<CHierarchy>& scene = nullptr)
    {
        auto action = Make<CPlaySoundAction>(scene ? scene : m_scene, "Play" + std::to_string(++m_count), className);
        if (action)
        {
            EXPECT_TRUE(SetPropertyValue(*action, "Sound", sound));
        }
        return action;
    }
    // Reads the field as a scene file does: no edit hook runs.
    static void Load(CRttiClass& object, const std::string& field, const std::string& text)
    {
        const std::shared_ptr<CClassField> found = object.GetClassTypeInfo()->FindField(field, "");
        ASSERT_NE(found, nullptr) << field;
        ASSERT_TRUE(found->LoadFromString(&object, text, 0, nullptr)) << field;
    }
    static std::string Text(CRttiClass& object, const std::string& field)
    {
        return object.FindProperty(field, "")->GetValueAsString();
    }
    // Left and right levels over the last captured game frame.
    double LastLeft(double frequency) const
    {
        const size_t last = CapturedFrames() / kFrameFrames - 1;
        return ToneAmplitude(m_capture, frequency, last * kFrameFrames, (last + 1) * kFrameFrames);
    }
    double LastRightRms() const
    {
        const size_t last = CapturedFrames() / kFrameFrames - 1;
        return Rms(m_capture, 1, last * kFrameFrames, (last + 1) * kFrameFrames);
    }
    // Rising zero crossings of the left channel over the last count game frames.
    size_t Crossings(int count) const
    {
        size_t crossings = 0;
        const size_t end = CapturedFrames();
        for (size_t frame = end - size_t(count) * kFrameFrames + 1; frame < end; ++frame)
            if (m_capture[2 * (frame - 1)] < 0.0f && m_capture[2 * frame] >= 0.0f)
                ++crossings;
        return crossings;
    }
    static std::shared_ptr<CSoundInstance> Copy(const std::shared_ptr<ISoundInstance>& instance)
    {
        return std::dynamic_pointer_cast<CSoundInstance>(instance);
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CHierarchy> m_other;
    int m_count = 0;
};

// Volume 0.5, pan full left: the left channel carries the tone at the
// mixer's level for 0.5, the right one nothing.
TEST_F(SoundActionsTest, VolumeAndPanReachTheMix)
{
    const auto action = Player("tone.snd");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(SetPropertyValue(*action, "Volume", 0.5f));
    ASSERT_TRUE(SetPropertyValue(*action, "Pan", -1.0f));
    ASSERT_TRUE(action->FireAction());
    const auto instance = Copy(action->GetLastInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->GetOwnVolume(), 0.5f);
    EXPECT_FLOAT_EQ(instance->GetOwnPan(), -1.0f);
    EXPECT_FLOAT_EQ(instance->GetOwnPitch(), 1.0f);
    Frames(4);
    const double expected = 0.5 * HeardGain(0.5f);
    EXPECT_NEAR(LastLeft(kTone), expected, expected * 0.005);
    EXPECT_LT(LastRightRms(), 1e-4);
}

// Pitch 2 plays the tone an octave up: twice the zero crossings of pitch 1.
TEST_F(SoundActionsTest, PitchTwoDoublesTheZeroCrossings)
{
    size_t crossings[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const auto action = Player("tone.snd");
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(SetPropertyValue(*action, "Pitch", i == 0 ? 1.0f : 2.0f));
        ASSERT_TRUE(action->FireAction());
        Frames(8);
        crossings[i] = Crossings(6);
        m_sounds->StopSound("tone.snd", false);
        Frames(2);
    }
    // 1 kHz over six game frames of mix: about 96 crossings.
    EXPECT_NEAR(double(crossings[0]), 6.0 * kFrameFrames / kOutputRate * kTone, 2.0);
    EXPECT_NEAR(double(crossings[1]), 2.0 * double(crossings[0]), 2.0);
}

// Fired twice, two instances play; leaving the location force-ends the
// second only. A firing while the project fast-forwards plays nothing,
// answers true and keeps the earlier instance, which a later leave still ends.
TEST_F(SoundActionsTest, LeavingEndsTheLastInstanceOnly)
{
    const auto action = Player("loop.snd");
    ASSERT_NE(action, nullptr);
    m_scene->EnterLocation();
    ASSERT_TRUE(action->FireAction());
    const std::shared_ptr<ISoundInstance> first = action->GetLastInstance();
    ASSERT_TRUE(action->FireAction());
    Frames(2);
    const std::weak_ptr<ISoundInstance> second = action->GetLastInstance();
    ASSERT_TRUE(first && second.lock() && first != second.lock());
    EXPECT_EQ(m_sounds->GetPlayingCount(), 2u);

    m_scene->LeaveLocation();
    EXPECT_EQ(action->GetLastInstance(), nullptr);
    Frames(24);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);
    EXPECT_TRUE(second.expired()) << "the second faded out and ended";
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_GT(LastLeft(kTone), 0.4);

    // Fast-forwarding: nothing starts, the last instance stays.
    m_scene->EnterLocation();
    const auto project = std::make_shared<CSoundTestProject>();
    m_scene->SetProject(project);
    ASSERT_TRUE(action->FireAction());
    const std::weak_ptr<ISoundInstance> third = action->GetLastInstance();
    Frames(2);
    project->fastForwarding = true;
    EXPECT_TRUE(action->FireAction());
    EXPECT_EQ(m_sounds->GetPlayingCount(), 2u);
    EXPECT_EQ(action->GetLastInstance(), third.lock());
    project->fastForwarding = false;
    m_scene->LeaveLocation();
    Frames(24);
    EXPECT_TRUE(third.expired());
    EXPECT_TRUE(first->IsPlaying());
    m_scene->SetProject(nullptr);
}

// A firing from inside the scene's own fast-forward (a pending delay that
// the fast-forward runs) plays nothing either.
TEST_F(SoundActionsTest, TheScenesFastForwardPlaysNothing)
{
    const auto delay = Make<CActionLogic>(m_scene, "Later", "CDelayAction");
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(SetPropertyValue(*delay, "Delay", 5.0f));
    const auto action =
        std::dynamic_pointer_cast<CPlaySoundAction>(m_scene->CreateObject("Actions_1", "CPlaySoundAction", delay));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(SetPropertyValue(*action, "Sound", std::string("loop.snd")));
    ASSERT_TRUE(delay->FireAction());
    m_scene->FastForward(0);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    EXPECT_EQ(action->GetLastInstance(), nullptr);
    // Fired outside it, it plays.
    ASSERT_TRUE(action->FireAction());
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);
}

// Destroying the action ends its last instance softly too.
TEST_F(SoundActionsTest, DestroyingTheActionEndsItsLastInstance)
{
    const auto action = Player("loop.snd");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->FireAction());
    const std::weak_ptr<ISoundInstance> instance = action->GetLastInstance();
    Frames(2);
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(action));
    Frames(4);
    EXPECT_FALSE(instance.expired()) << "a fade, not a cut";
    Frames(20);
    EXPECT_TRUE(instance.expired());
}

// What answers without playing: an empty name or a missing file answer true
// with no instance; no sound manager answers false.
TEST_F(SoundActionsTest, NothingToPlay)
{
    const auto empty = Player("");
    const auto missing = Player("nothing.snd");
    ASSERT_TRUE(empty && missing);
    EXPECT_TRUE(empty->FireAction());
    EXPECT_TRUE(missing->FireAction());
    EXPECT_EQ(empty->GetLastInstance(), nullptr);
    EXPECT_EQ(missing->GetLastInstance(), nullptr);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);

    const auto tone = Player("tone.snd");
    ASSERT_NE(tone, nullptr);
    CKelm::GetServiceSlots().soundManager.reset();
    EXPECT_FALSE(tone->FireAction());
    EXPECT_EQ(tone->GetLastInstance(), nullptr);
    CKelm::GetServiceSlots().soundManager = m_sounds;
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
}

// Edits through the property system are kept within range; a value read from
// a file is kept as it is and handed on.
TEST_F(SoundActionsTest, EditsAreKeptWithinRangeFileValuesAreNot)
{
    const auto action = Player("tone.snd");
    ASSERT_NE(action, nullptr);
    const struct
    {
        const char* field;
        float value;
        const char* kept;
    } edits[] = {{"Pitch", 5.0f, "2"},      {"Pitch", 0.1f, "0.5"}, {"Pan", -3.0f, "-1"},
                 {"Pan", 0.25f, "0.25"},    {"Volume", -0.5f, "0"}, {"Volume", 1.5f, "1"},
                 {"Volume", 0.75f, "0.75"}};
    for (const auto& edit : edits)
    {
        ASSERT_TRUE(SetPropertyValue(*action, edit.field, edit.value)) << edit.field;
        EXPECT_EQ(Text(*action, edit.field), edit.kept) << edit.field << " " << edit.value;
    }
    Load(*action, "Volume", "3");
    EXPECT_EQ(Text(*action, "Volume"), "3");
    ASSERT_TRUE(action->FireAction());
    const auto instance = Copy(action->GetLastInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->GetOwnVolume(), 3.0f);
    EXPECT_FLOAT_EQ(instance->GetOwnPan(), 0.25f);
}

// One group's unique sounds in two scenes: the first stops as the second
// starts; sounds of another group play on. A firing while fast-forwarding
// stops the group's sound and starts none.
TEST_F(SoundActionsTest, UniqueSoundsOfAGroupCutEachOtherOff)
{
    const auto first = Player("loop.snd", "CPlayUniqueSoundAction", m_scene);
    const auto second = Player("loop.snd", "CPlayUniqueSoundAction", m_other);
    const auto other = Player("low.snd", "CPlayUniqueSoundAction", m_other);
    ASSERT_TRUE(first && second && other);
    ASSERT_TRUE(SetPropertyValue(*first, "Group ID", 7));
    ASSERT_TRUE(SetPropertyValue(*second, "Group ID", 7));
    ASSERT_TRUE(SetPropertyValue(*other, "Group ID", 8));

    ASSERT_TRUE(first->FireAction());
    ASSERT_TRUE(other->FireAction());
    const std::shared_ptr<ISoundInstance> firstSound = first->GetLastInstance();
    ASSERT_NE(firstSound, nullptr);
    EXPECT_EQ(CPlayUniqueSoundAction::GetGroupSound(7).lock(), firstSound);
    ASSERT_TRUE(second->FireAction());
    EXPECT_FALSE(firstSound->IsPlaying()) << "cut off at once";
    EXPECT_EQ(CPlayUniqueSoundAction::GetGroupSound(7).lock(), second->GetLastInstance());
    Frames(2);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 2u);
    EXPECT_GT(LastLeft(kTone), 0.4);
    EXPECT_GT(LastLeft(500.0), 0.4);

    // Fast-forwarding: the group's sound stops, none starts, and the group
    // now holds the first action's (ended) last instance.
    const auto project = std::make_shared<CSoundTestProject>();
    project->fastForwarding = true;
    m_scene->SetProject(project);
    const std::shared_ptr<ISoundInstance> secondSound = second->GetLastInstance();
    EXPECT_TRUE(first->FireAction());
    EXPECT_FALSE(secondSound->IsPlaying());
    EXPECT_EQ(first->GetLastInstance(), firstSound);
    EXPECT_EQ(CPlayUniqueSoundAction::GetGroupSound(7).lock(), firstSound);
    Frames(2);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);
    EXPECT_LT(LastLeft(kTone), 0.001);
    EXPECT_GT(LastLeft(500.0), 0.4);
    m_scene->SetProject(nullptr);
}

// Stopping by name: at once, or through the forced end's fade; a name that
// matches nothing answers true; no sound manager answers false.
TEST_F(SoundActionsTest, StopSoundAtOnceOrAfterTheFade)
{
    for (const bool fade : {false, true})
    {
        SCOPED_TRACE(fade ? "fade" : "at once");
        const auto player = Player("loop.snd");
        const auto stop = Make<CActionLogic>(m_scene, "Stop" + std::to_string(fade), "CStopSoundAction");
        ASSERT_TRUE(player && stop);
        ASSERT_TRUE(SetPropertyValue(*stop, "Sound", std::string("loop.snd")));
        ASSERT_TRUE(SetPropertyValue(*stop, "Use Fade", fade));
        ASSERT_TRUE(player->FireAction());
        ASSERT_TRUE(player->FireAction());
        Frames(2);
        ASSERT_EQ(m_sounds->GetPlayingCount(), 2u);
        EXPECT_TRUE(stop->FireAction());
        EXPECT_EQ(m_sounds->GetPlayingCount(), fade ? 2u : 0u);
        Frames(2);
        if (fade)
        {
            EXPECT_GT(LastLeft(kTone), 0.1) << "fading";
            Frames(16);
            EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
        }
        EXPECT_LT(LastLeft(kTone), 0.001);
    }
    const auto nothing = Make<CActionLogic>(m_scene, "StopNothing", "CStopSoundAction");
    ASSERT_NE(nothing, nullptr);
    ASSERT_TRUE(SetPropertyValue(*nothing, "Sound", std::string("silence.snd")));
    EXPECT_TRUE(nothing->FireAction());
    CKelm::GetServiceSlots().soundManager.reset();
    EXPECT_FALSE(nothing->FireAction());
    CKelm::GetServiceSlots().soundManager = m_sounds;
}
} // namespace
} // namespace Tarvo::Test
