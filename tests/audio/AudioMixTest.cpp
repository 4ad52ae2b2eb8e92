// What the audio system makes the mixer play, measured on a manual-pump
// device: volume, pan and pitch of static sounds, streamed sounds sample by
// sample (ends, tails, loops, seeks), the master volume and its fades.
#include "AudioRender.h"

#include "audio/SoundBuffer.h"
#include "audio/SoundControler.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Frames of a stereo render until the last frame that is not silent.
size_t SoundingFrames(const std::vector<float>& stereo)
{
    for (size_t frame = stereo.size() / 2; frame > 0; --frame)
    {
        if (stereo[2 * frame - 2] != 0.0f || stereo[2 * frame - 1] != 0.0f)
            return frame;
    }
    return 0;
}

// Upward zero crossings of the left channel per second over [first, last).
double Frequency(const std::vector<float>& stereo, size_t first, size_t last)
{
    size_t crossings = 0;
    for (size_t frame = first + 1; frame < last; ++frame)
    {
        if (stereo[2 * frame - 2] < 0.0f && stereo[2 * frame] >= 0.0f)
            ++crossings;
    }
    return double(crossings) * kOutputRate / double(last - first);
}

class AudioMixTest : public ManualPumpAudio
{
protected:
    std::shared_ptr<ISoundControler> Load(const std::string& name, bool streamLarge = false)
    {
        std::shared_ptr<ISoundControler> sound = m_system->CreateSound((m_dir / name).c_str(), streamLarge);
        EXPECT_NE(sound, nullptr) << name;
        return sound;
    }
    static std::shared_ptr<cSoundBuffer> BufferOf(const std::shared_ptr<ISoundControler>& sound)
    {
        return static_cast<cSoundControler&>(*sound).GetBuffer();
    }

    // Plays the sound and renders until it has stopped, a few steps after its end.
    std::vector<int16_t> PlayToTheEnd(const std::shared_ptr<ISoundControler>& sound, size_t soundFrames)
    {
        EXPECT_TRUE(sound->Play());
        std::vector<int16_t> out = RenderS16(soundFrames);
        // The worker notices the end at its next pass or the one after.
        const std::vector<int16_t> after = RenderS16(3 * kStepFrames);
        out.insert(out.end(), after.begin(), after.end());
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_EQ(sound->GetPosition(), 0.0f);
        return out;
    }
};
} // namespace

// The buffer volume follows the curve 1000 x ln(v) hundredths of a decibel:
// 0.5 is heard at 0.450 of full level, 0.1 at 0.0706.
TEST_F(AudioMixTest, VolumeFollowsTheDecibelCurve)
{
    EXPECT_NEAR(HeardGain(0.5f), 0.450, 0.0005);
    EXPECT_NEAR(HeardGain(0.1f), 0.0706, 0.0005);

    WriteWave(m_dir / "sine.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
    double fullRms = 0.0;
    for (float volume : {1.0f, 0.5f, 0.1f})
    {
        SCOPED_TRACE(volume);
        const auto sound = Load("sine.wav");
        sound->SetVolume(volume);
        ASSERT_TRUE(sound->Play());
        const std::vector<float> out = Render(kOutputRate * 9 / 10);
        const double left = Rms(out, 0, kStepFrames, out.size() / 2);
        EXPECT_DOUBLE_EQ(left, Rms(out, 1, kStepFrames, out.size() / 2)); // a mono sound is centred
        if (volume == 1.0f)
        {
            fullRms = left;
            EXPECT_NEAR(fullRms, 0.5 / std::sqrt(2.0), 0.001);
        }
        EXPECT_NEAR(left / fullRms, HeardGain(volume), 0.001);
        sound->Stop();
    }
}

// A volume too small for the device is silence, never the level before; a
// volume that is not a number changes nothing.
TEST_F(AudioMixTest, VolumesBelowTheFloorAreSilence)
{
    WriteWave(m_dir / "sine.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
    const auto sound = Load("sine.wav");
    sound->SetVolume(0.5f);
    sound->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    ASSERT_TRUE(sound->Play());
    const std::vector<float> loud = Render(4410);
    EXPECT_NEAR(Rms(loud, 0, kStepFrames, 4410) / (0.5 / std::sqrt(2.0)), 0.450, 0.002);

    for (float tiny : {0.00004f, 1e-30f, std::numeric_limits<float>::denorm_min()})
    {
        SCOPED_TRACE(tiny);
        EXPECT_EQ(VolumeToHundredthsDb(tiny), -10000);
        sound->SetVolume(tiny);
        const std::vector<float> quiet = Render(4410);
        EXPECT_EQ(Rms(quiet, 0, 0, quiet.size() / 2), 0.0);
        EXPECT_EQ(Rms(quiet, 1, 0, quiet.size() / 2), 0.0);
        sound->SetVolume(0.5f);
    }
}

// Pan 1 silences the left, -1 the right; half a pan attenuates the far side
// as a volume of 0.5 would.
TEST_F(AudioMixTest, PanAttenuatesTheFarSide)
{
    WriteWave(m_dir / "sine.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
    const double full = 0.5 / std::sqrt(2.0);
    const struct
    {
        float pan;
        double left;
        double right;
    } cases[] = {
        {1.0f, 0.0, 1.0}, {-1.0f, 1.0, 0.0}, {0.5f, 0.450, 1.0}, {-0.5f, 1.0, 0.450}, {0.0f, 1.0, 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pan);
        const auto sound = Load("sine.wav");
        sound->SetPan(c.pan);
        ASSERT_TRUE(sound->Play());
        const std::vector<float> out = Render(8820);
        EXPECT_NEAR(Rms(out, 0, kStepFrames, 8820) / full, c.left, 0.002);
        EXPECT_NEAR(Rms(out, 1, kStepFrames, 8820) / full, c.right, 0.002);
        if (c.left == 0.0)
        {
            EXPECT_EQ(Rms(out, 0, 0, out.size() / 2), 0.0);
        }
        if (c.right == 0.0)
        {
            EXPECT_EQ(Rms(out, 1, 0, out.size() / 2), 0.0);
        }
        sound->Stop();
    }
}

// Pitch 2 plays a 22050 Hz sound at 44100 Hz: twice the frequency, half the time.
TEST_F(AudioMixTest, PitchTwoDoublesTheFrequencyAndHalvesTheDuration)
{
    WriteWave(m_dir / "low.wav", 1, 22050, Sine(440.0, 22050, 22050, 0.5));
    const struct
    {
        float pitch;
        double frequency;
        double seconds;
    } cases[] = {{1.0f, 440.0, 1.0}, {2.0f, 880.0, 0.5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        const auto sound = Load("low.wav");
        sound->SetPitch(c.pitch);
        EXPECT_FLOAT_EQ(sound->GetDuration(), float(c.seconds));
        ASSERT_TRUE(sound->Play());
        const std::vector<float> out = Render(kOutputRate * 6 / 5);
        const size_t sounding = SoundingFrames(out);
        EXPECT_NEAR(double(sounding) / kOutputRate, c.seconds, 0.002);
        EXPECT_NEAR(Frequency(out, 0, sounding), c.frequency, 3.0);
        EXPECT_FALSE(sound->IsPlaying());
    }
}

namespace
{
struct StreamCase
{
    const char* name;
    uint32_t bytes; // decoded length (16-bit stereo)
    bool streamLarge;
};

std::ostream& operator<<(std::ostream& out, const StreamCase& c)
{
    return out << c.name;
}

class StreamedSoundTest : public AudioMixTest, public testing::WithParamInterface<StreamCase>
{
};

// The ring's halves are 128 KiB: the refills of a sound cover its bytes from
// 256 KiB on in steps of 128 KiB, into the first half, the second, the first...
constexpr uint32_t kHalf = cSoundBuffer::kHalfBytes;
constexpr uint32_t kRing = cSoundBuffer::kRingBytes;
} // namespace

// A streamed sound that does not loop plays every sample of its source, its
// last half-refill included, then silence, and stops.
TEST_P(StreamedSoundTest, PlaysBitIdenticalToItsSourceAndEnds)
{
    const StreamCase& c = GetParam();
    const std::vector<int16_t> source = Noise(c.bytes / 2, c.bytes);
    WriteWave(m_dir / "long.wav", 2, kOutputRate, source);
    const auto sound = Load("long.wav", c.streamLarge);
    ASSERT_TRUE(BufferOf(sound)->IsStreamed());
    EXPECT_EQ(BufferOf(sound)->GetHardwareSize(), kRing);

    const std::vector<int16_t> out = PlayToTheEnd(sound, c.bytes / 4);
    ASSERT_GE(out.size(), source.size());
    const auto firstDifference = std::mismatch(source.begin(), source.end(), out.begin());
    EXPECT_EQ(firstDifference.first, source.end())
        << "first difference at sample " << (firstDifference.first - source.begin()) << " of "
        << source.size();
    EXPECT_TRUE(
        std::all_of(out.begin() + std::ptrdiff_t(source.size()), out.end(), [](int16_t s) { return s == 0; }))
        << "stale audio after the end";
    EXPECT_EQ(m_system->GetPlayingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StreamedSoundTest,
                         testing::Values(
                             // 6 MiB: a sound effect that streams, whose length is a refill boundary
                             // (the refill after its last byte starts exactly at its end).
                             StreamCase{"SixMebibytesOnARefillBoundary", 6u << 20, false},
                             // The last refill lands in the first half while the cursor plays the second.
                             StreamCase{"TailInTheFirstHalf", kRing + 2 * kHalf + 4000, true},
                             StreamCase{"TailInTheSecondHalf", kRing + 3 * kHalf + 4000, true},
                             StreamCase{"ShortestStreamed", kRing + 4, true}),
                         [](const testing::TestParamInfo<StreamCase>& info)
                         { return std::string(info.param.name); });

// A looping streamed sound runs across its end into its start without a gap.
TEST_F(AudioMixTest, LoopingStreamedSoundEqualsItsSourceTwiceAcrossTheWrap)
{
    const uint32_t bytes = kRing + 2 * kHalf + 4444 * 4;
    const std::vector<int16_t> source = Noise(bytes / 2, 7);
    WriteWave(m_dir / "loop.wav", 2, kOutputRate, source);
    const auto sound = Load("loop.wav", true);
    ASSERT_TRUE(BufferOf(sound)->IsStreamed());
    sound->SetLooping(true);
    ASSERT_TRUE(sound->Play());
    const std::vector<int16_t> out = RenderS16(2 * bytes / 4 + 5000);

    std::vector<int16_t> expected = source;
    expected.insert(expected.end(), source.begin(), source.end());
    expected.insert(expected.end(), source.begin(), source.begin() + 10000);
    ASSERT_GE(out.size(), expected.size());
    const auto firstDifference = std::mismatch(expected.begin(), expected.end(), out.begin());
    EXPECT_EQ(firstDifference.first, expected.end())
        << "first difference at sample " << (firstDifference.first - expected.begin());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(sound->IsLooping());
    // The position has wrapped too.
    EXPECT_LT(sound->GetBytePosition(), 20000u * 2);
}

// Playing from a position near the end puts the end into the first fill of
// the ring; the sound plays from there to its end and stops.
TEST_F(AudioMixTest, StreamedSoundPlaysFromAPositionToItsEnd)
{
    const uint32_t bytes = kRing + 3 * kHalf;
    const std::vector<int16_t> source = Noise(bytes / 2, 11);
    WriteWave(m_dir / "seek.wav", 2, kOutputRate, source);
    const auto sound = Load("seek.wav", true);
    ASSERT_TRUE(BufferOf(sound)->IsStreamed());
    // 0.1 s before the end, on a whole frame.
    const uint32_t startFrame = bytes / 4 - kOutputRate / 10;
    ASSERT_TRUE(sound->PlayFrom(float(startFrame) / kOutputRate));
    std::vector<int16_t> out = RenderS16(kOutputRate / 10);
    const std::vector<int16_t> after = RenderS16(3 * kStepFrames);
    out.insert(out.end(), after.begin(), after.end());
    EXPECT_FALSE(sound->IsPlaying());

    // The first sample heard is the source at the frame the seconds named
    // (the seconds round down by at most one frame).
    const auto at = std::search(source.begin(), source.end(), out.begin(), out.begin() + 64);
    ASSERT_NE(at, source.end());
    const size_t first = size_t(at - source.begin());
    EXPECT_NEAR(double(first / 2), double(startFrame), 1.0);
    const size_t count = source.size() - first;
    EXPECT_TRUE(std::equal(source.begin() + std::ptrdiff_t(first), source.end(), out.begin()));
    EXPECT_TRUE(
        std::all_of(out.begin() + std::ptrdiff_t(count), out.end(), [](int16_t s) { return s == 0; }));
}

// Sounds stream above 256 KiB when asked (music) and above 5 MiB always;
// an odd length gets an even buffer.
TEST_F(AudioMixTest, WhatStreamsAndHowLargeTheBufferIs)
{
    const struct
    {
        uint32_t bytes;
        bool streamLarge;
        bool streamed;
        uint32_t hardware;
    } cases[] = {
        {100 * 1024, false, false, 100 * 1024},
        {100 * 1024, true, false, 100 * 1024},
        {1u << 20, false, false, 1u << 20},
        {1u << 20, true, true, kRing},
        {kRing, true, false, kRing},
        {(6u << 20), false, true, kRing},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bytes << (c.streamLarge ? " music" : " sound"));
        WriteWave(m_dir / "size.wav", 2, kOutputRate, std::vector<int16_t>(c.bytes / 2, 5));
        const auto sound = Load("size.wav", c.streamLarge);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(BufferOf(sound)->IsStreamed(), c.streamed);
        EXPECT_EQ(BufferOf(sound)->GetHardwareSize(), c.hardware);
    }

    // 1001 bytes of 8-bit mono.
    const Bytes odd =
        RiffWave({RiffChunk("fmt ", FormatBody(1, 1, 8000, 1, 8)), RiffChunk("data", Bytes(1001, 0x90))});
    std::ofstream(m_dir / "odd.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(odd.data()), std::streamsize(odd.size()));
    const auto sound = Load("odd.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(BufferOf(sound)->GetHardwareSize(), 1002u);
    EXPECT_EQ(BufferOf(sound)->GetTotalLength(), 1001u);
}

// A static sound stops by itself at its end; afterwards it reports stopped at 0.
TEST_F(AudioMixTest, StaticSoundStopsAtItsEnd)
{
    const std::vector<int16_t> source = Noise(2 * 10000, 3);
    WriteWave(m_dir / "short.wav", 2, kOutputRate, source);
    const auto sound = Load("short.wav");
    ASSERT_FALSE(BufferOf(sound)->IsStreamed());
    const std::vector<int16_t> out = PlayToTheEnd(sound, 10000);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + std::ptrdiff_t(source.size()), out.end(),
                            [](int16_t s) { return s == 0; }));

    // Playing beyond the end leaves the position where it was and still plays.
    EXPECT_TRUE(sound->PlayFrom(60.0f));
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetBytePosition(), 0u);
}

// The master fade moves one step per worker pass: a second's fade-out takes
// 250 passes, two seconds' fade-in 500, and the sound's level follows it.
TEST_F(AudioMixTest, MasterFadesMoveWithTheWorkerPasses)
{
    WriteWave(m_dir / "sine.wav", 1, kOutputRate, Sine(440.0, kOutputRate, 3 * kOutputRate, 0.5));
    const auto sound = Load("sine.wav");
    sound->SetLooping(true);
    ASSERT_TRUE(sound->Play());

    m_system->FadeOut(1.0f);
    int passes = 0;
    std::vector<float> out;
    while (m_system->GetFadeFactor() > 0.0f && passes < 1000)
    {
        const std::vector<float> step = Render(kStepFrames);
        out.insert(out.end(), step.begin(), step.end());
        ++passes;
    }
    EXPECT_NEAR(passes, 250, 1);
    // The level falls in every 50 ms window and ends in silence.
    const size_t window = kOutputRate / 20;
    double previous = 1.0;
    for (size_t first = 0; first + window <= out.size() / 2; first += window)
    {
        const double level = Rms(out, 0, first, first + window);
        EXPECT_LE(level, previous + 1e-9) << first;
        previous = level;
    }
    EXPECT_EQ(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.0);
    EXPECT_EQ(m_system->GetVolume(), 1.0f);

    m_system->FadeIn(2.0f);
    passes = 0;
    while (m_system->GetFadeFactor() < 1.0f && passes < 1000)
    {
        Render(kStepFrames);
        ++passes;
    }
    EXPECT_NEAR(passes, 500, 1);
    EXPECT_GT(Rms(Render(4410), 0, 0, 4410), 0.3);
}

// Fades of no length (or not a number of seconds) land at once and never
// produce a level that is not a number; the master volume is clamped.
TEST_F(AudioMixTest, FadesWithoutLengthLandAtOnce)
{
    WriteWave(m_dir / "sine.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
    const auto sound = Load("sine.wav");
    ASSERT_TRUE(sound->Play());
    for (float seconds : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(seconds);
        m_system->FadeOut(seconds);
        EXPECT_EQ(m_system->GetFadeFactor(), 0.0f);
        EXPECT_EQ(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.0);
        EXPECT_EQ(m_system->GetVolume(), 1.0f);
        m_system->FadeIn(seconds);
        EXPECT_EQ(m_system->GetFadeFactor(), 1.0f);
        Render(kStepFrames);
        EXPECT_GT(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.3);
    }
    // An endless fade never moves.
    m_system->FadeOut(std::numeric_limits<float>::infinity());
    Render(10 * kStepFrames);
    EXPECT_EQ(m_system->GetFadeFactor(), 1.0f);

    const struct
    {
        float set;
        float stored;
    } volumes[] = {{-1.0f, 0.0f},
                   {7.0f, 1.0f},
                   {0.25f, 0.25f},
                   {std::numeric_limits<float>::quiet_NaN(), 0.25f},
                   {std::numeric_limits<float>::infinity(), 0.25f}};
    for (const auto& v : volumes)
    {
        m_system->SetVolume(v.set);
        EXPECT_EQ(m_system->GetVolume(), v.stored) << v.set;
    }
}

// The position of a streamed sound follows the source across refills and
// across the wrap of a loop; turning the loop off lets it end at its end.
TEST_F(AudioMixTest, StreamedPositionFollowsTheSource)
{
    const uint32_t bytes = kRing + 3 * kHalf + 1000 * 4;
    WriteWave(m_dir / "pos.wav", 2, kOutputRate, Noise(bytes / 2, 5));
    const auto sound = Load("pos.wav", true);
    ASSERT_TRUE(BufferOf(sound)->IsStreamed());
    sound->SetLooping(true);
    ASSERT_TRUE(sound->Play());
    const double seconds = double(bytes) / (kOutputRate * 4);
    size_t rendered = 0;
    for (double at : {0.5, 1.5, 2.5, seconds + 0.5, 2 * seconds + 0.25})
    {
        SCOPED_TRACE(at);
        const size_t target = size_t(at * kOutputRate);
        rendered += Render(target - rendered).size() / 2;
        const double expected = std::fmod(double(rendered) / kOutputRate, seconds);
        EXPECT_NEAR(sound->GetPosition(), expected, 2.0 * kStepFrames / kOutputRate);
    }
    EXPECT_TRUE(sound->IsPlaying());

    sound->SetLooping(false);
    Render(size_t((seconds + 0.1) * kOutputRate));
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPosition(), 0.0f);
}
