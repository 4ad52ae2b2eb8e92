// The sound manager heard through the output device on a manual-pump sound
// device, one game frame at a time: when the steps of a script's timeline
// start their samples, the limit of live copies, forced ends, the ambient
// ramp and the master fade, plus the manager's bookkeeping.
#include "SoundPlayback.h"

#include "audio/SoundComponents.h"
#include "io/MemoryStream.h"
#include "kernel/Platform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class SoundManagerTest : public SoundPlayback
{
protected:
    // RMS of the left channel over game frame index k of the capture, counted from first.
    double FrameRms(size_t first, int k) const
    {
        const size_t begin = first + size_t(k) * kFrameFrames;
        return Rms(m_capture, 0, begin, begin + kFrameFrames);
    }
    // The RMS a 0.5 tone has at a linear volume.
    static double ToneRmsAt(float volume) { return 0.5 / std::sqrt(2.0) * HeardGain(volume); }

    void WriteLoop(const std::string& script, const std::string& extra)
    {
        WriteTone("loop.wav", 440.0, 1.0);
        WriteFile(script, "<Sound " + extra + "><CSample><CSampleFile FileName=\"loop.wav\" Looped=\"1\"/>"
                                              "</CSample></Sound>");
    }
};
} // namespace

// A sequence of two tones with a pause of 0.2 s after each: the second starts
// after the first has ended (noticed at the next frame), the pause has run in
// whole frames and one more frame has begun the next play step.
TEST_F(SoundManagerTest, SequenceOnsetsFollowTheTimeline)
{
    WriteTone("a.wav", 440.0, 0.1);
    WriteTone("b.wav", 880.0, 0.1);
    WriteFile("seq.snd", R"(<Sound><CSequenceContainer WaitAfter="0.2">
        <CSample><CSampleFile FileName="a.wav"/></CSample>
        <CSample><CSampleFile FileName="b.wav"/></CSample>
      </CSequenceContainer></Sound>)");
    ASSERT_FALSE(m_sounds->Play("seq.snd").expired());
    Frames(50);

    const size_t onsetA = FirstLoudFrame(m_capture, 0);
    ASSERT_NE(onsetA, std::string::npos);
    EXPECT_LT(onsetA, size_t(kFrameFrames));
    const size_t durationA = size_t(0.1 * kOutputRate);
    // Silence after A, then B.
    EXPECT_EQ(Rms(m_capture, 0, onsetA + durationA + 4, onsetA + durationA + 2000), 0.0);
    const size_t onsetB = FirstLoudFrame(m_capture, onsetA + durationA + 4);
    ASSERT_NE(onsetB, std::string::npos);

    const size_t endNoticed = (onsetA + durationA + kFrameFrames - 1) / kFrameFrames;
    const size_t waitFrames = size_t(std::ceil(0.2f / kFrameSeconds));
    const size_t expected = (endNoticed + waitFrames + 1) * kFrameFrames;
    EXPECT_NEAR(double(onsetB), double(expected), double(kFrameFrames));
    EXPECT_GE(onsetB - onsetA, durationA + size_t(0.2 * kOutputRate));
    // The tones are the two files, in order.
    EXPECT_GT(ToneAmplitude(m_capture, 440.0, onsetA, onsetA + 2000), 0.2);
    EXPECT_GT(ToneAmplitude(m_capture, 880.0, onsetB, onsetB + 2000), 0.2);
    EXPECT_LT(ToneAmplitude(m_capture, 440.0, onsetB + 100, onsetB + 2000), 0.01);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
}

// The definition counts as one live object: nine copies play, the tenth play
// (the eleventh object) is refused with the error line and nothing more plays.
TEST_F(SoundManagerTest, TheEleventhLiveObjectIsRefused)
{
    WriteLoop("loop.snd", "");
    std::vector<std::weak_ptr<ISoundInstance>> handles;
    for (int i = 0; i < 9; ++i)
    {
        handles.push_back(m_sounds->Play("loop.snd"));
        EXPECT_FALSE(handles.back().expired()) << i;
    }
    EXPECT_EQ(m_sounds->FindSound("loop.snd")->GetInstanceCount(), 10);
    {
        LogCapture log;
        EXPECT_TRUE(m_sounds->Play("loop.snd").expired());
        EXPECT_EQ(log.Count("More than 10 instances of sound 'loop.snd' are playing already - skipping play!"), 1u);
    }
    EXPECT_EQ(m_sounds->GetPlayingCount(), 9u);
    EXPECT_EQ(m_sounds->FindSound("loop.snd")->GetInstanceCount(), 10);

    // Stopped copies that nobody holds are gone; the sound plays again.
    m_sounds->StopSound("loop.snd", false);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    EXPECT_EQ(m_sounds->FindSound("loop.snd")->GetInstanceCount(), 1);
    EXPECT_FALSE(m_sounds->Play("loop.snd").expired());
}

// A fixed-step run advances the game faster or slower than the device mixes.
// On the game's clock a copy lasts as long as its file does in game time,
// whatever the device has mixed meanwhile: a stalled device (a busy machine),
// one in step with the game and one ten times ahead give the same copies
// frame by frame, and a knock played every fourth frame never meets the limit.
TEST_F(SoundManagerTest, OnTheGameClockCopiesEndWithTheGameWhateverTheDeviceHasMixed)
{
    constexpr float kLength = 0.35f;
    WriteTone("door.wav", 440.0, kLength);
    WriteFile("knock.snd", R"(<Sound><CSample><CSampleFile FileName="door.wav"/></CSample></Sound>)");
    m_sounds->SetFollowsGameClock(true);
    // A copy played before a frame's update has played (k - 1) frames at the
    // update k frames on, so it is in the list after 22 updates and gone at the 23rd.
    const int lasts = int(std::ceil(kLength / kFrameSeconds));
    ASSERT_EQ(lasts, 22);
    constexpr int kEvery = 4;
    constexpr int kPlays = 20;
    std::vector<size_t> expected;
    for (int frame = 0; frame < kPlays * kEvery + lasts + 4; ++frame)
    {
        size_t live = 0;
        for (int play = 0; play < kPlays; ++play)
            live += (play * kEvery <= frame && frame < play * kEvery + lasts) ? 1 : 0;
        expected.push_back(live);
    }
    const struct
    {
        const char* device;
        int mixStepsPerFrame;
    } rows[] = {{"stalled", 0}, {"in step with the game", 4}, {"ten times ahead", 40}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        m_sounds->StopAllSounds();
        LogCapture log;
        std::vector<size_t> counts;
        for (size_t frame = 0; frame < expected.size(); ++frame)
        {
            if (frame % kEvery == 0 && frame < size_t(kPlays * kEvery))
            {
                EXPECT_FALSE(m_sounds->Play("knock.snd").expired()) << "frame " << frame;
            }
            m_sounds->Update(kFrameSeconds);
            for (int step = 0; step < row.mixStepsPerFrame; ++step)
                MixStep();
            counts.push_back(m_sounds->GetPlayingCount());
        }
        EXPECT_EQ(counts, expected);
        EXPECT_EQ(log.Count("E:"), 0u) << "no error line, no refused play";
        EXPECT_EQ(m_sounds->FindSound("knock.snd")->GetInstanceCount(), 1);
        // What the game's clock has ended the device plays no more (the
        // stalled device has not played the copies yet).
        const size_t heard = CapturedFrames();
        for (int step = 0; step < 100; ++step)
            MixStep();
        EXPECT_EQ(Rms(m_capture, 0, heard, CapturedFrames()), 0.0);
    }
}

// On the game's clock a hold stops a copy's time and a forced end fades it
// over its forced-end time of game time, whatever the device has mixed: the
// copy leaves the list at the same frame on every device.
TEST_F(SoundManagerTest, OnTheGameClockHoldsAndForcedEndsTakeGameTime)
{
    WriteTone("door.wav", 440.0, 0.35);
    WriteFile("knock.snd",
              R"(<Sound ForcedEndTime="0.1"><CSample><CSampleFile FileName="door.wav"/></CSample></Sound>)");
    m_sounds->SetFollowsGameClock(true);
    const struct
    {
        const char* device;
        int mixStepsPerFrame;
    } rows[] = {{"stalled", 0}, {"in step with the game", 4}, {"ten times ahead", 40}};
    std::vector<int> gone;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        int frame = 0;
        const auto step = [&](int count)
        {
            for (int i = 0; i < count; ++i, ++frame)
            {
                m_sounds->Update(kFrameSeconds);
                for (int mix = 0; mix < row.mixStepsPerFrame; ++mix)
                    MixStep();
            }
        };
        ASSERT_FALSE(m_sounds->Play("knock.snd").expired());
        step(5);
        m_sounds->HoldAllSounds(true);
        step(30);
        m_sounds->HoldAllSounds(false);
        step(3);
        ASSERT_EQ(m_sounds->GetPlayingCount(), 1u) << "the hold has stopped the copy's time";
        m_sounds->StopSound("knock.snd", true);
        while (m_sounds->GetPlayingCount() != 0 && frame < 100)
            step(1);
        gone.push_back(frame);
    }
    // The fade of 0.1 s takes 7 updates, the next one lets the copy go.
    EXPECT_EQ(gone, std::vector<int>(3, 5 + 30 + 3 + 8));
}

// A forced end fades the looping file linearly in volume over its forced-end
// time (0.5 s), then the copy stops and leaves the list.
TEST_F(SoundManagerTest, ForceEndFadesOverTheForcedEndTime)
{
    WriteLoop("fade.snd", "ForcedEndTime=\"0.5\"");
    const std::weak_ptr<ISoundInstance> handle = m_sounds->Play("fade.snd");
    ASSERT_FALSE(handle.expired());
    Frames(3);
    EXPECT_NEAR(FrameRms(0, 2), ToneRmsAt(0.7f), 0.002);

    m_sounds->StopSound("fade.snd", true);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);
    const size_t start = CapturedFrames();
    const int fadeFrames = int(std::ceil(0.5f / kFrameSeconds));
    Frames(fadeFrames + 2);
    double previous = 1.0;
    for (int k = 0; k < fadeFrames; ++k)
    {
        const double level = FrameRms(start, k);
        EXPECT_LT(level, previous) << k;
        previous = level;
        // Frame k plays at the level after update k + 1.
        const float fade = 1.0f - float(k + 1) * kFrameSeconds / 0.5f;
        if (k % 8 == 7)
        {
            EXPECT_NEAR(level, ToneRmsAt(0.7f * fade), 0.01 * ToneRmsAt(0.7f)) << k;
        }
    }
    EXPECT_EQ(FrameRms(start, fadeFrames), 0.0);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    EXPECT_TRUE(handle.expired());
}

// The ambient level moves 1.0 -> 0.2 by 0.8 per second and lands exactly on
// 0.2; an ambient copy follows it, a copy without "Ambient" does not.
TEST_F(SoundManagerTest, AmbientLevelRampsOverOneSecond)
{
    WriteLoop("amb.snd", "Ambient=\"1\"");
    WriteTone("other.wav", 880.0, 1.0);
    WriteFile("plain.snd", "<Sound><CSample><CSampleFile FileName=\"other.wav\" Looped=\"1\"/></CSample></Sound>");
    ASSERT_FALSE(m_sounds->Play("amb.snd").expired());
    ASSERT_FALSE(m_sounds->Play("plain.snd").expired());
    Frames(1);

    m_sounds->SetAmbientMasterVolume(0.2f, 1.0f);
    EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.2f);
    const size_t start = CapturedFrames();
    const int rampFrames = int(std::ceil(1.0f / kFrameSeconds));
    Frames(rampFrames - 1);
    EXPECT_GT(m_sounds->GetCurrentAmbientLevel(), 0.2f);
    Frame();
    EXPECT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.2f);
    Frame();

    const int middle = rampFrames / 2;
    const float level = 1.0f - 0.8f * float(middle + 1) * kFrameSeconds;
    const size_t begin = start + size_t(middle) * kFrameFrames;
    const double half = ToneAmplitude(m_capture, 440.0, begin, begin + kFrameFrames);
    EXPECT_NEAR(half, 0.5 * HeardGain(0.7f * level), 0.01);
    const size_t last = start + size_t(rampFrames) * kFrameFrames;
    EXPECT_NEAR(ToneAmplitude(m_capture, 440.0, last, last + kFrameFrames), 0.5 * HeardGain(0.7f * 0.2f), 0.005);
    EXPECT_NEAR(ToneAmplitude(m_capture, 880.0, last, last + kFrameFrames), 0.5 * HeardGain(0.7f), 0.005);

    // A ramp of 0 seconds applies at once.
    m_sounds->SetAmbientMasterVolume(0.5f, 0.0f);
    EXPECT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.5f);
}

// A ramp time that gives no ramp (a negative one from content, not a number,
// or so short that its rate is infinite) sets the level at once, also for an
// update with zero time (the in-game menu's).
TEST_F(SoundManagerTest, AmbientRampTimesThatGiveNoRampApplyAtOnce)
{
    const struct
    {
        const char* name;
        float seconds;
    } cases[] = {
        {"negative", -1.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"infinite rate", std::numeric_limits<float>::denorm_min()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_sounds->SetAmbientMasterVolume(1.0f, 0.0f);
        m_sounds->SetAmbientMasterVolume(0.2f, c.seconds);
        m_sounds->Update(0.0f);
        EXPECT_FLOAT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.2f);
        m_sounds->Update(0.1f);
        EXPECT_FLOAT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.2f);
        EXPECT_FLOAT_EQ(m_sounds->GetAmbientMasterVolume(), 0.2f);
    }
}

// While the application is inactive the ambient ramp waits; it goes on where
// it stood once the application is active again.
TEST_F(SoundManagerTest, WhilePausedTheAmbientRampWaits)
{
    m_sounds->SetAmbientMasterVolume(0.2f, 1.0f);
    m_sounds->Update(0.25f);
    EXPECT_FLOAT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.8f);
    m_sounds->SetActive(false);
    m_sounds->Update(0.5f);
    EXPECT_FLOAT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.8f);
    m_sounds->SetActive(true);
    m_sounds->Update(0.5f);
    EXPECT_FLOAT_EQ(m_sounds->GetCurrentAmbientLevel(), 0.4f);
}

// The device's master fade-out takes the manager's sounds down monotonically to silence.
TEST_F(SoundManagerTest, MasterFadeOutFallsToSilence)
{
    WriteLoop("loop.snd", "");
    ASSERT_FALSE(m_sounds->Play("loop.snd").expired());
    Frames(1);
    const size_t start = CapturedFrames();
    m_device->FadeOut(1.0f);
    Frames(int(std::ceil(1.0f / kFrameSeconds)) + 2);
    const size_t window = kOutputRate / 20;
    double previous = 1.0;
    for (size_t first = start; first + window <= CapturedFrames(); first += window)
    {
        const double level = Rms(m_capture, 0, first, first + window);
        EXPECT_LE(level, previous + 1e-9) << first;
        previous = level;
    }
    EXPECT_GT(Rms(m_capture, 0, start, start + window), 0.1);
    EXPECT_EQ(Rms(m_capture, 0, CapturedFrames() - kFrameFrames, CapturedFrames()), 0.0);
}

// Pausing, holding and voice-over levels.
TEST_F(SoundManagerTest, PauseHoldAndVoiceoverLevels)
{
    WriteLoop("loop.snd", "");
    ASSERT_FALSE(m_sounds->Play("loop.snd").expired());
    Frames(1);
    m_sounds->SetActive(false);
    m_sounds->SetActive(false);
    Frames(1);
    EXPECT_EQ(FrameRms(0, 1), 0.0);
    EXPECT_EQ(m_sounds->GetPlayingCount(), 1u);
    // A held copy stays paused when the manager resumes; releasing the hold resumes it.
    m_sounds->HoldAllSounds(true);
    m_sounds->SetActive(true);
    Frames(1);
    EXPECT_EQ(FrameRms(0, 2), 0.0);
    m_sounds->HoldAllSounds(false);
    Frames(1);
    EXPECT_NEAR(FrameRms(0, 3), ToneRmsAt(0.7f), 0.002);
    m_sounds->StopAllSounds();

    // Voice-over copies take the voice-over level; the master level does not touch them.
    m_sounds->SetVoiceoverMasterVolume(0.3f);
    ASSERT_FALSE(m_sounds->PlayAsVoiceover("loop.snd", false).expired());
    m_sounds->SetMasterVolume(1.0f);
    Frames(2);
    EXPECT_NEAR(FrameRms(0, 5), ToneRmsAt(0.3f), 0.002);
    m_sounds->SetMasterVolume(-3.0f);
    EXPECT_EQ(m_sounds->GetMasterVolume(), 0.0f);
}

// Missing and registered names, the disabled manager, reloading and the console.
TEST_F(SoundManagerTest, RegistryConsoleAndDisabledManager)
{
    WriteLoop("loop.snd", "");
    {
        LogCapture log;
        EXPECT_TRUE(m_sounds->Play("absent.snd").expired());
        EXPECT_EQ(log.Count("Failed to open file absent.snd"), 1u);
        EXPECT_EQ(m_sounds->FindSound("absent.snd"), nullptr);
        EXPECT_TRUE(m_sounds->PlayAsVoiceover("absent.snd", false).expired());
        EXPECT_EQ(log.Count("Failed to open file absent.snd"), 1u);
    }
    EXPECT_TRUE(m_sounds->PreloadSound("loop.snd"));
    EXPECT_EQ(m_sounds->FindSound("loop.snd"), nullptr);
    ASSERT_FALSE(m_sounds->Play("loop.snd").expired());
    EXPECT_NE(m_sounds->ReloadSound("loop.snd"), nullptr);

    {
        LogCapture log;
        m_sounds->ExecuteCommand("logwork 5");
        EXPECT_EQ(log.Count("Sound Manager - Log Sound Work 1"), 1u);
        EXPECT_TRUE(GetSoundTraceWork());
        m_sounds->ExecuteCommand("logwork");
        EXPECT_EQ(log.Count("Unknown sound command 'logwork'"), 1u);
    }
    // The observer receives the trace lines of the copies.
    const auto observer = std::make_shared<CMemoryStreamWriter>();
    m_sounds->SetObserver(observer);
    m_sounds->ExecuteCommand("disable");
    EXPECT_TRUE(m_sounds->IsDisabled());
    EXPECT_EQ(m_sounds->GetPlayingCount(), 0u);
    // Registered definitions still play; new names load nothing.
    EXPECT_FALSE(m_sounds->Play("loop.snd").expired());
    WriteLoop("new.snd", "");
    EXPECT_TRUE(m_sounds->Play("new.snd").expired());
    const std::string text(observer->GetBytes().begin(), observer->GetBytes().end());
    EXPECT_NE(text.find("W:[1,0]  CSoundInstance::Play() file = 'loop.snd'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("I:[1,0]  CSoundInstance::Play()\r\n"), std::string::npos) << text;
    m_sounds->StopAllSounds();
    CSoundManager::ReleaseInstance();
    m_sounds.reset();
    EXPECT_FALSE(GetSoundTraceWork());
    CSoundManager::CreateInstance();
    m_sounds = CSoundManager::GetInstance();
}

// Copies of a resource share its loaded data; a custom script plays once.
TEST_F(SoundManagerTest, ResourcesAndCustomSounds)
{
    WriteTone("a.wav", 440.0, 1.0);
    const std::weak_ptr<ISoundInstance> custom =
        m_sounds->CreateCustomSound("<Sound Volume=\"0.5\"><CSample><CSampleFile FileName=\"a.wav\"/></CSample></Sound>");
    ASSERT_FALSE(custom.expired());
    Frames(2);
    EXPECT_NEAR(FrameRms(0, 1), ToneRmsAt(0.7f * 0.5f), 0.002);
    const std::shared_ptr<ISoundInstance> source = custom.lock();
    m_sounds->StopAllSounds();
    ASSERT_NE(source, nullptr);
    const std::weak_ptr<ISoundInstance> again = m_sounds->PlaySoundResource(source);
    ASSERT_FALSE(again.expired());
    Frames(2);
    EXPECT_NEAR(FrameRms(0, 3), ToneRmsAt(0.7f * 0.5f), 0.002);
    EXPECT_TRUE(m_sounds->PlaySoundResource(nullptr).expired());
}

// A forced end before the first update (the play step has not started the
// samples yet) ends the copy without playing anything, also a looping one.
TEST_F(SoundManagerTest, ForceEndBeforeTheFirstUpdatePlaysNothing)
{
    WriteLoop("loop.snd", "");
    const std::weak_ptr<ISoundInstance> handle = m_sounds->Play("loop.snd");
    ASSERT_FALSE(handle.expired());
    m_sounds->StopSound("loop.snd", true);
    Frames(2);
    EXPECT_TRUE(handle.expired());
    EXPECT_EQ(Rms(m_capture, 0, 0, CapturedFrames()), 0.0);
}

// The console's "teststream" traces into SoundDebug.txt beside the program.
// The file is completed, with the lines traced so far, when another observer
// takes over, when "teststream" opens a new one, and when the manager goes;
// what is traced after that goes elsewhere.
TEST_F(SoundManagerTest, TheTraceFileIsCompletedWhenItsStreamIsLetGo)
{
    WriteLoop("first.snd", "");
    WriteLoop("second.snd", "");
    const std::filesystem::path file = Platform::GetExecutableFolder() + "SoundDebug.txt";
    struct SRemoved
    {
        std::filesystem::path file;
        ~SRemoved() { std::filesystem::remove(file); }
    } removed{file};
    const auto read = [&file]
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string firstLine = "CSoundInstance::Play() file = 'first.snd'\r\n";
    const std::string secondLine = "CSoundInstance::Play() file = 'second.snd'\r\n";
    const auto memory = std::make_shared<CMemoryStreamWriter>();

    const struct
    {
        const char* name;
        std::function<void()> letGo;
        bool secondInFile; // the later play is traced into a new SoundDebug.txt
    } cases[] = {
        {"another observer", [this, &memory] { m_sounds->SetObserver(memory); }, false},
        {"teststream again", [this] { m_sounds->ExecuteCommand("teststream"); }, true},
        {"manager released",
         [this]
         {
             m_sounds.reset();
             CSoundManager::ReleaseInstance();
             CSoundManager::CreateInstance();
             m_sounds = CSoundManager::GetInstance();
         },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        m_sounds->ExecuteCommand("teststream");
        ASSERT_FALSE(m_sounds->Play("first.snd").expired());
        Frame();
        m_sounds->StopAllSounds();
        EXPECT_FALSE(std::filesystem::exists(file)) << "the file appears only once complete";

        c.letGo();
        const std::string completed = read();
        EXPECT_NE(completed.find(firstLine), std::string::npos) << completed;
        EXPECT_EQ(completed.find(secondLine), std::string::npos) << completed;

        ASSERT_FALSE(m_sounds->Play("second.snd").expired());
        Frame();
        m_sounds->StopAllSounds();
        m_sounds->SetObserver({});
        const std::string last = read();
        EXPECT_EQ(last.find(firstLine) != std::string::npos, !c.secondInFile) << last;
        EXPECT_EQ(last.find(secondLine) != std::string::npos, c.secondInFile) << last;
    }
    const std::string traced(memory->GetBytes().begin(), memory->GetBytes().end());
    EXPECT_NE(traced.find(secondLine), std::string::npos) << traced;
    EXPECT_EQ(traced.find(firstLine), std::string::npos) << traced;
}
