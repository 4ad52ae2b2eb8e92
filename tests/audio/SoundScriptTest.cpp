// Sound scripts as outside data: the reader's rules (defaults, inherited
// times, delays raised to their minimum, booleans, writing back), the timeline
// arithmetic with the seeded random source, and a table of malformed and
// hostile scripts that each give their error line and no crash.
#include "SoundPlayback.h"

#include "audio/SoundComponents.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Random.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
std::shared_ptr<CSoundInstance> Read(const std::string& text)
{
    auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                        uint32_t(text.size()), "test.snd");
    const std::shared_ptr<IXMLNode> node = LoadXML(reader);
    auto definition = std::make_shared<CSoundInstance>();
    EXPECT_TRUE(definition->LoadFromXml(*node));
    return definition;
}

std::shared_ptr<CContainerContent> Child(const std::shared_ptr<ISoundComponent>& parent, int index)
{
    return std::dynamic_pointer_cast<CContainerContent>(parent->GetChild(index));
}

using SoundScriptTest = SoundPlayback;
} // namespace

// Reading: "Delay" family, booleans, inherited times and the root's factors.
TEST(SoundScript, ReaderRules)
{
    const auto root = Read(R"(<Sound Volume="0.5" FadeInTime="1" Looped="yes">
        <CSequenceContainer Delay="0.5" DelayMax="0.2" WaitAfterMin="1">
          <CSample FadeInTime="3"><CSampleFile FileName="a.wav" Looped="T"/></CSample>
          <CSample><CSampleFile FileName="b.wav" Looped="true" ForcedEndTime="0.25"/></CSample>
        </CSequenceContainer></Sound>)");
    EXPECT_FALSE(root->IsLooped());
    const auto sequence = std::dynamic_pointer_cast<CSoundContainer>(root->GetChild(0));
    ASSERT_NE(sequence, nullptr);
    EXPECT_STREQ(sequence->GetClassName(), "CSequenceContainer");
    EXPECT_EQ(sequence->GetDelayMin(), 0.5f);
    EXPECT_EQ(sequence->GetDelayMax(), 0.5f);
    EXPECT_EQ(sequence->GetWaitAfterMin(), 1.0f);
    EXPECT_EQ(sequence->GetWaitAfterMax(), 1.0f);
    const auto first = std::dynamic_pointer_cast<CSample>(sequence->GetChild(0));
    const auto second = std::dynamic_pointer_cast<CSample>(sequence->GetChild(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetFiles()[0]->GetFadeInTime(), 3.0f);
    EXPECT_EQ(second->GetFiles()[0]->GetFadeInTime(), 1.0f);
    EXPECT_EQ(second->GetFiles()[0]->GetForcedEndTime(), 0.25f);
    EXPECT_EQ(first->GetFiles()[0]->GetForcedEndTime(), 2.0f);

    // The root hands its volume down and writes its own as 1.
    const std::shared_ptr<IXMLNode> saved = CreateXMLNode();
    ASSERT_TRUE(root->SaveToXml(saved));
    EXPECT_STREQ(saved->GetAttribute("Volume"), "1");
    EXPECT_STREQ(saved->GetAttribute("Looped"), "0");
    ASSERT_EQ(saved->GetChildCount(), 1u);
    EXPECT_STREQ(saved->GetChild(0)->GetName(), "CSequenceContainer");
    EXPECT_FALSE(saved->GetChild(0)->HasAttribute("Delay"));
    EXPECT_STREQ(saved->GetChild(0)->GetChild(0)->GetChild(0)->GetAttribute("Looped"), "1");
}

// Pans combine pairwise; random ranges take 10000 steps of the seeded source.
TEST(SoundScript, PanAndRandomArithmetic)
{
    EXPECT_FLOAT_EQ(CombinePan(0.3f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ(CombinePan(-0.4f, 0.0f), -0.4f);
    EXPECT_FLOAT_EQ(CombinePan(1.0f, 0.2f), 1.0f);
    EXPECT_FLOAT_EQ(CombinePan(0.5f, -0.5f), CombinePan(-0.5f, 0.5f));
    EXPECT_FLOAT_EQ(CombinePan(5.0f, 0.0f), 1.0f);

    SeedRandom(7);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4; ++i)
        draws.push_back(NextRandom());
    SeedRandom(7);
    for (uint32_t draw : draws)
        EXPECT_FLOAT_EQ(RandomInRange(1.0f, 3.0f), 1.0f + 2.0f * float(draw % 10000u) / 10000.0f);
    EXPECT_EQ(RandomInRange(2.0f, 2.0f), 2.0f);
}

// A random container with weights 1 and 3 picks the second child when the
// draw mod 4 is 1, 2 or 3; weight 0 is never picked.
TEST(SoundScript, RandomContainerPicksByWeight)
{
    const auto root = Read(R"(<Sound><CRandomContainer>
        <CSoundContainer Weight="1" Delay="5"/><CSoundContainer Weight="3" Delay="5"/>
        <CSoundContainer Weight="0" Delay="5"/></CRandomContainer></Sound>)");
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        SeedRandom(seed);
        const uint32_t r = NextRandom();
        SeedRandom(seed);
        const auto fresh = std::static_pointer_cast<CSoundInstance>(root->Clone(false));
        const auto container = std::dynamic_pointer_cast<CRandomContainer>(fresh->GetChild(0));
        ASSERT_NE(container, nullptr);
        container->ExecutePlay();
        const bool second = r % 4 != 0;
        EXPECT_EQ(Child(container, 0)->IsPlaying(), !second) << seed;
        EXPECT_EQ(Child(container, 1)->IsPlaying(), second) << seed;
        EXPECT_FALSE(Child(container, 2)->IsPlaying());
    }
}

// Timeline steps: only the front step runs in a frame; a wait's left-over
// time is not carried over; a sequence of three with "WaitAfter" 1 runs
// play, wait, play, wait, play, wait; a forced end during the delay ends it
// at the next update without playing anything.
TEST(SoundScript, TimelineSteps)
{
    const auto root = Read(R"(<Sound><CSequenceContainer WaitAfter="1">
        <CSoundContainer/><CSoundContainer/><CSoundContainer/></CSequenceContainer></Sound>)");
    const auto copy = std::static_pointer_cast<CSoundInstance>(root->Clone(false));
    const auto sequence = std::dynamic_pointer_cast<CSoundContainer>(copy->GetChild(0));
    copy->Play();
    EXPECT_EQ(copy->GetTimelineLength(), 1u);
    // The first update starts the sequence (play, wait, play, wait, play, wait)
    // and runs its first play step, which ends at once over an empty child.
    copy->Update(0.0f);
    EXPECT_EQ(sequence->GetTimelineLength(), 5u);
    int updates = 1;
    while (copy->IsPlaying() && updates < 1000)
    {
        copy->Update(0.5f);
        ++updates;
    }
    // Each wait of 1 s takes two updates of 0.5 s, each later play step one:
    // 1 + 2 + 1 + 2 + 1 + 2 updates; the root's play step ends in the update in
    // which the sequence does.
    EXPECT_EQ(updates, 9);

    const auto delayed = Read(R"(<Sound Delay="3"><CSample><CSampleFile FileName="x.wav"/></CSample></Sound>)");
    const auto late = std::static_pointer_cast<CSoundInstance>(delayed->Clone(false));
    late->Play();
    EXPECT_EQ(late->GetTimelineLength(), 2u);
    late->Update(0.1f);
    late->ForceEnd();
    EXPECT_EQ(late->GetTimelineLength(), 0u);
    late->Update(0.1f);
    EXPECT_FALSE(late->IsPlaying());

    // Live objects: the definition and its copies.
    EXPECT_EQ(delayed->GetInstanceCount(), 2);
}

// A forced end with a forced-end time of 0 stops the file at the next update,
// also an update of 0 seconds, without a level that is not a number.
TEST_F(SoundScriptTest, ZeroForcedEndTimeStopsWithoutNaN)
{
    WriteTone("a.wav", 440.0, 1.0);
    WriteFile("zero.snd", R"(<Sound ForcedEndTime="0"><CSample><CSampleFile FileName="a.wav" Looped="1"/></CSample></Sound>)");
    const std::weak_ptr<ISoundInstance> handle = m_sounds->Play("zero.snd");
    ASSERT_FALSE(handle.expired());
    Frames(2);
    const auto copy = std::dynamic_pointer_cast<CSoundInstance>(handle.lock());
    std::vector<std::shared_ptr<ISoundLow>> sounds;
    copy->GetLowLevelSounds(sounds);
    ASSERT_EQ(sounds.size(), 1u);
    copy->ForceEnd();
    m_sounds->Update(0.0f);
    EXPECT_EQ(sounds[0]->GetVolume(), 0.0f);
    EXPECT_FALSE(sounds[0]->IsPlaying());
    MixStep();
    EXPECT_EQ(Rms(m_capture, 0, CapturedFrames() - kStepFrames, CapturedFrames()), 0.0);
    m_sounds->Update(0.0f);
    m_sounds->Update(0.0f);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
}

// A forced end of a paused file stops it at once, without a fade, whichever
// clock the files play on.
TEST_F(SoundScriptTest, ForceEndOfAPausedFileStopsAtOnce)
{
    WriteTone("a.wav", 440.0, 1.0);
    WriteFile("held.snd", R"(<Sound><CSample><CSampleFile FileName="a.wav" Looped="1"/></CSample></Sound>)");
    for (const bool gameClock : {false, true})
    {
        SCOPED_TRACE(gameClock ? "game clock" : "device clock");
        m_sounds->SetFollowsGameClock(gameClock);
        const std::weak_ptr<ISoundInstance> handle = m_sounds->Play("held.snd");
        ASSERT_FALSE(handle.expired());
        Frames(2);
        const auto copy = std::dynamic_pointer_cast<CSoundInstance>(handle.lock());
        ASSERT_NE(copy, nullptr);
        std::vector<std::shared_ptr<ISoundLow>> sounds;
        copy->GetLowLevelSounds(sounds);
        ASSERT_EQ(sounds.size(), 1u);
        const auto sample = std::dynamic_pointer_cast<CSample>(copy->GetChild(0));
        ASSERT_NE(sample, nullptr);
        ASSERT_EQ(sample->GetFiles().size(), 1u);
        const std::shared_ptr<CSampleFile>& file = sample->GetFiles().front();
        copy->Pause(true);
        ASSERT_TRUE(file->IsPlaying());
        copy->ForceEnd();
        EXPECT_FALSE(file->IsPlaying());
        EXPECT_FALSE(file->IsFading());
        EXPECT_FALSE(sounds[0]->IsPlaying());
        EXPECT_FALSE(sounds[0]->IsPaused());
        m_sounds->Update(0.0f);
        EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    }
}

// A sample plays its first file only and loads both; the file's level is its
// volume times the tree's product (at most 1) times the master volume, reached
// by a linear fade-in; a pitch beyond 2 is kept at 2; pausing twice pauses the
// device sound once, and a file that does not play does not pause.
TEST_F(SoundScriptTest, SampleFileLevelsFadeInAndTheFirstFileOnly)
{
    WriteTone("a.wav", 440.0, 3.0);
    WriteTone("b.wav", 880.0, 3.0);
    WriteFile("pair.snd", R"(<Sound Volume="0.8"><CSequenceContainer Volume="2"><CSample>
        <CSampleFile FileName="a.wav" Volume="0.8" Pitch="3" FadeInTime="1"/>
        <CSampleFile FileName="b.wav"/></CSample></CSequenceContainer></Sound>)");
    const std::weak_ptr<ISoundInstance> handle = m_sounds->Play("pair.snd");
    const auto copy = std::dynamic_pointer_cast<CSoundInstance>(handle.lock());
    ASSERT_NE(copy, nullptr);
    const auto sequence = std::dynamic_pointer_cast<CContainerContent>(copy->GetChild(0));
    ASSERT_NE(sequence, nullptr);
    const auto sample = std::dynamic_pointer_cast<CSample>(sequence->GetChild(0));
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->GetFiles().size(), 2u);
    const std::shared_ptr<CSampleFile> first = sample->GetFiles()[0];
    const std::shared_ptr<CSampleFile> second = sample->GetFiles()[1];
    for (int i = 0; i < 10 && !first->IsPlaying(); ++i)
        m_sounds->Update(0.0f);
    ASSERT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    const std::shared_ptr<ISoundLow>& sound = first->GetLowLevelSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(second->GetLowLevelSound(), nullptr);
    EXPECT_TRUE(sound->IsLoaded());
    EXPECT_TRUE(second->GetLowLevelSound()->IsLoaded());
    EXPECT_FALSE(second->GetLowLevelSound()->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetPitch(), 2.0f);

    const float master = m_sounds->GetMasterVolume();
    EXPECT_EQ(sound->GetVolume(), 0.0f);
    m_sounds->Update(0.5f);
    EXPECT_TRUE(first->IsFading());
    EXPECT_NEAR(sound->GetVolume(), 0.4f * master, 1e-5f);
    m_sounds->Update(0.5f);
    EXPECT_FALSE(first->IsFading());
    EXPECT_NEAR(sound->GetVolume(), 0.8f * master, 1e-5f);

    first->Pause(true);
    first->Pause(true);
    EXPECT_TRUE(sound->IsPaused());
    first->Pause(false);
    EXPECT_FALSE(sound->IsPaused());
    EXPECT_TRUE(sound->IsPlaying());
    second->Pause(true);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_FALSE(second->GetLowLevelSound()->IsPaused());
}

// A forced end fades from the level a running fade-in has reached, over the
// forced-end time; a forced end during a fade-out that ends sooner keeps that
// fade-out, which stops the file when it reaches silence.
TEST_F(SoundScriptTest, ForcedEndsDuringFadesStartFromTheLevelReached)
{
    WriteTone("a.wav", 440.0, 3.0);
    WriteFile("rise.snd",
              R"(<Sound><CSample><CSampleFile FileName="a.wav" Looped="1" FadeInTime="1"/></CSample></Sound>)");
    WriteFile("fall.snd", R"(<Sound><CSample><CSampleFile FileName="a.wav" Looped="1"/></CSample></Sound>)");
    const float master = m_sounds->GetMasterVolume();
    const auto fileOf = [this](const char* script)
    {
        const auto copy = std::dynamic_pointer_cast<CSoundInstance>(m_sounds->Play(script).lock());
        EXPECT_NE(copy, nullptr);
        const auto sample = copy ? std::dynamic_pointer_cast<CSample>(copy->GetChild(0)) : nullptr;
        EXPECT_NE(sample, nullptr);
        std::shared_ptr<CSampleFile> file = sample ? sample->GetFiles().front() : nullptr;
        for (int i = 0; file && i < 10 && !file->IsPlaying(); ++i)
            m_sounds->Update(0.0f);
        EXPECT_TRUE(file && file->IsPlaying() && file->GetLowLevelSound());
        return file;
    };

    const std::shared_ptr<CSampleFile> rising = fileOf("rise.snd");
    ASSERT_NE(rising, nullptr);
    const std::shared_ptr<ISoundLow> risingSound = rising->GetLowLevelSound();
    m_sounds->Update(0.5f);
    EXPECT_NEAR(risingSound->GetVolume(), 0.5f * master, 1e-5f);
    rising->ForceEnd(); // forced-end time 2 s, from 0.5
    EXPECT_TRUE(rising->IsFading());
    m_sounds->Update(1.0f);
    EXPECT_NEAR(risingSound->GetVolume(), 0.25f * master, 1e-5f);
    m_sounds->Update(1.0f);
    EXPECT_EQ(risingSound->GetVolume(), 0.0f);
    EXPECT_FALSE(risingSound->IsPlaying());

    const std::shared_ptr<CSampleFile> falling = fileOf("fall.snd");
    ASSERT_NE(falling, nullptr);
    const std::shared_ptr<ISoundLow> fallingSound = falling->GetLowLevelSound();
    falling->SetForcedEndTime(1.0f);
    falling->ForceEnd(); // from 1 to 0 over 1 s
    m_sounds->Update(0.5f);
    EXPECT_NEAR(fallingSound->GetVolume(), 0.5f * master, 1e-5f);
    falling->SetForcedEndTime(2.0f);
    falling->ForceEnd(); // 0.5 s left of a fade to silence: it stays
    m_sounds->Update(0.25f);
    EXPECT_NEAR(fallingSound->GetVolume(), 0.25f * master, 1e-5f);
    m_sounds->Update(0.25f);
    EXPECT_EQ(fallingSound->GetVolume(), 0.0f);
    EXPECT_FALSE(fallingSound->IsPlaying());
}

// Malformed and hostile scripts: each gives its error line, nothing crashes,
// and what can be read of them still loads.
TEST_F(SoundScriptTest, MalformedScriptsGiveTheirErrors)
{
    WriteTone("a.wav", 440.0, 0.2);
    std::string deep = "<Sound>";
    for (int i = 0; i < 40; ++i)
        deep += "<CSoundContainer>";
    deep += "<CSample><CSampleFile FileName=\"a.wav\"/></CSample>";
    for (int i = 0; i < 40; ++i)
        deep += "</CSoundContainer>";
    deep += "</Sound>";
    const struct
    {
        const char* name;
        std::string text;
        const char* error;
        bool plays;
    } cases[] = {
        {"truncated.snd", "<Sound><CSample>", "Failed to create xml for file truncated.snd", false},
        {"text.snd", "just some words", "Failed to create xml for file text.snd", false},
        {"unknown.snd", "<Sound><CBogus/><CSample><CSampleFile FileName=\"a.wav\"/></CSample></Sound>",
         "Unknown container type 'CBogus' found during load of sound script", true},
        {"negative.snd", "<Sound Delay=\"-1\"/>", "Invalid time '-1' in attribute 'Delay'", true},
        {"huge.snd", "<Sound><CSequenceContainer WaitAfter=\"1e9\"/></Sound>",
         "Invalid time '1e9' in attribute 'WaitAfter'", true},
        {"nan.snd", "<Sound Volume=\"nan\"/>", "Invalid number 'nan' in attribute 'Volume'", true},
        {"inf.snd", "<Sound><CSample><CSampleFile FileName=\"a.wav\" FadeInTime=\"inf\"/></CSample></Sound>",
         "Invalid time 'inf' in attribute 'FadeInTime'", true},
        {"weight.snd", "<Sound><CRandomContainer><CSample Weight=\"-5\"/></CRandomContainer></Sound>",
         "Invalid weight '-5' in sound script", true},
        {"deep.snd", deep, "Sound script nests deeper than 32 levels", true},
        {"self.snd", "<Sound><CSample><CSampleFile FileName=\"self.snd\"/></CSample></Sound>",
         "Can't load audio file 'self.snd'", true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        WriteFile(test.name, test.text);
        LogCapture log;
        const std::weak_ptr<ISoundInstance> handle = m_sounds->Play(test.name);
        EXPECT_EQ(!handle.expired(), test.plays);
        EXPECT_GE(log.Count(test.error), 1u);
        Frames(3);
        m_sounds->StopSound(test.name, true);
        Frames(2);
    }
    // An unreadable script is not registered: the next play tries again.
    LogCapture log;
    EXPECT_TRUE(m_sounds->Play("truncated.snd").expired());
    EXPECT_EQ(log.Count("Failed to create xml for file truncated.snd"), 1u);
    EXPECT_EQ(log.Count("Failed to load sound truncated.snd"), 0u);
}
