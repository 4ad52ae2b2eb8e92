// The sound device's mixer, measured in manual-pump mode: what the buffers
// render to, sample by sample, and how their cursors and status follow.
#include "platform/dsound/DSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace Tarvo::DSound
{
namespace
{
// Renders sound buffers through a device that produces output only when asked, then compares
// samples, cursors and status with values worked out by hand. The helpers build PCM formats and
// tones and measure the rendered stereo, while the fixture creates one device per test and keeps
// the buffers to release afterwards. A typical test fills a buffer through Lock and Unlock, starts
// it with Play, renders a known number of frames and then reads what came out. Time moves by the
// frames rendered, so the order and size of the render calls decide where each cursor stands, and
// buffers left playing from an earlier step still add to the mix. The last two tests use no
// fixture: they cover the process-wide manual pump switch and the limits on mixer settings.
constexpr DWORD kRate = 44100;
constexpr DWORD kAllControls =
    DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;

// The last two fields follow from the others: 2 channels of 24 bits give a 6-byte frame, and at
// 44100 Hz 264600 bytes per second. A buffer description holds a pointer to the result, so it must
// live until CreateSoundBuffer has returned.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate = kRate)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.wBitsPerSample = bits;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = WORD(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// `frames` frames of a mono 16-bit sine; the phase starts a quarter sample in so
// that no sample is exactly zero at a crossing.
std::vector<int16_t> Sine(double hertz, DWORD rate, size_t frames, double amplitude)
{
    std::vector<int16_t> samples(frames);
    // An amplitude of at most 1 keeps the rounded value inside 16 bits; 0.5 peaks at no more than
    // 16384.
    for (size_t i = 0; i < frames; ++i)
        samples[i] = int16_t(std::lround(
            amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hertz * (double(i) + 0.25) / rate)));
    return samples;
}

// Root mean square of one side of interleaved stereo, where channel 0 is left and 1 is right. The
// span must lie inside the vector and hold at least one frame, because the sum is divided by its
// length. A sine of amplitude 0.5 over whole periods gives 0.5 / sqrt(2), about 0.3536.
double Rms(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames)
{
    double sum = 0.0;
    for (size_t i = firstFrame; i < firstFrame + frames; ++i)
        sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return std::sqrt(sum / double(frames));
}

// Sign changes of one channel over a span, ignoring exact zeros.
int ZeroCrossings(const std::vector<float>& stereo, int channel, size_t firstFrame, size_t frames)
{
    int crossings = 0;
    // Zero stands for "no sign seen yet", so the first non-zero sample does not count as a
    // crossing. Since zeros never replace it, a run such as +, 0, - counts once rather than twice
    // or not at all.
    float last = 0.0f;
    for (size_t i = firstFrame; i < firstFrame + frames; ++i)
    {
        const float value = stereo[2 * i + channel];
        if (value == 0.0f)
            continue;
        if (last != 0.0f && (value > 0.0f) != (last > 0.0f))
            ++crossings;
        last = value;
    }
    return crossings;
}

// One past the last frame with sound on either channel.
size_t SoundingFrames(const std::vector<float>& stereo)
{
    // The index is one past the frame it tests, so frame i - 1 sits at 2 * i - 2 and 2 * i - 1,
    // and the unsigned counter stops at 0 without wrapping. Searching from the end means that
    // silent frames within the sound are still counted.
    for (size_t i = stereo.size() / 2; i > 0; --i)
        if (stereo[2 * i - 2] != 0.0f || stereo[2 * i - 1] != 0.0f)
            return i;
    return 0;
}

// Holds one reference to the device and one to each buffer in the list. A test that gives up a
// reference itself must also take it out of here, by erasing the buffer from the list or setting
// the device to null, or TearDown would release it a second time.
class DSoundMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MixerSettings settings;
        // With the output at kRate, a buffer recorded at kRate advances exactly one source frame
        // per output frame, which the sample-exact comparisons need. The 512-frame period is the
        // lead of the write cursor that the cursor test counts on.
        settings.sampleRate = kRate;
        settings.periodFrames = 512;
        // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
        // checks the device for null.
        ASSERT_EQ(DirectSoundCreateWith(settings, true, &m_device), DS_OK);
        ASSERT_NE(m_device, nullptr);
        ASSERT_EQ(m_device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }

    void TearDown() override
    {
        // Buffers go before the device, so in the ordinary case they are released while it still
        // exists.
        for (IDirectSoundBuffer* buffer : m_buffers)
            buffer->Release();
        if (m_device != nullptr)
            m_device->Release();
    }

    // A buffer over a copy of the bytes, released by the fixture.
    IDirectSoundBuffer* MakeBuffer(const WAVEFORMATEX& format, const void* bytes, size_t size,
                                   DWORD flags = kAllControls)
    {
        DSBUFFERDESC desc;
        desc.dwFlags = flags;
        desc.dwBufferBytes = DWORD(size);
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(m_device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one, so the checks here are EXPECT and the null case leaves by hand.
        if (buffer == nullptr)
            return nullptr;
        // Listed before it is filled, so the buffer is released even when one of the checks below
        // fails.
        m_buffers.push_back(buffer);
        void* part1 = nullptr;
        DWORD bytes1 = 0;
        // A range that starts at 0 and is as long as the buffer cannot pass the end, so there is
        // no second region to ask for.
        EXPECT_EQ(buffer->Lock(0, DWORD(size), &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
        std::memcpy(part1, bytes, bytes1);
        EXPECT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
        return buffer;
    }

    IDirectSoundBuffer* MakeMono16(const std::vector<int16_t>& samples, DWORD rate = kRate)
    {
        // Lengths are passed in bytes, two per sample: 300 samples make a 600-byte buffer.
        return MakeBuffer(Pcm(1, 16, rate), samples.data(), samples.size() * 2);
    }

    std::vector<float> Render(size_t frames)
    {
        // The filler lies outside the -1 to 1 range of the output, so a sample the mixer failed to
        // write shows up in the comparisons.
        std::vector<float> out(2 * frames, -9.0f);
        EXPECT_EQ(m_device->Render(out.data(), DWORD(frames)), DS_OK);
        return out;
    }

    std::vector<int16_t> RenderS16(size_t frames)
    {
        // A non-zero filler again, so that expected silence must really have been written.
        std::vector<int16_t> out(2 * frames, 12345);
        EXPECT_EQ(m_device->RenderS16(out.data(), DWORD(frames)), DS_OK);
        return out;
    }

    // Tests the playing bit alone, so a looping buffer and a one-shot both count. The mixer clears
    // that bit when a one-shot runs out during a render, which makes this the way to see that a
    // sound has ended.
    static bool IsPlaying(IDirectSoundBuffer* buffer)
    {
        DWORD status = 0;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    IDirectSound* m_device = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

// The gain is 10^(volume / 2000), so -600 gives 10^-0.3 = 0.50119 and -2000 gives 0.1. Levels are
// compared as ratios to the unattenuated render, which cancels the level of the tone itself.
TEST_F(DSoundMixerTest, VolumeInHundredthsOfADecibelScalesTheSineByTenToTheVolumeOver2000)
{
    // One second of 440 Hz is a whole number of periods: its RMS is exact.
    const auto sine = Sine(440.0, kRate, kRate, 0.5);
    IDirectSoundBuffer* buffer = MakeMono16(sine);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const double unattenuated = Rms(Render(kRate), 0, 0, kRate);
    EXPECT_NEAR(unattenuated, 0.5 / std::sqrt(2.0), 1e-4);

    // The floor is the exception to the formula: -9999 still gives about 1e-5, while DSBVOLUME_MIN
    // must give 0 and not the 1e-5 the formula would yield.
    const struct
    {
        LONG volume;
        double gain;
    } cases[] = {
        {0, 1.0},
        {-600, 0.50119},
        {-602, 0.50003}, // about half the amplitude
        {-693, 0.45030}, // what the engine sends for a volume of 0.5
        {-2000, 0.1},
        {-2302, 0.070632}, // ... and for 0.1
        {-9999, 1.00115e-5},
        {DSBVOLUME_MIN, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.volume);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        // Starting at frame 0 and rendering kRate frames covers the loop exactly once, so the RMS
        // is again taken over whole periods.
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        const auto out = Render(kRate);
        // The tolerance is relative, with a small absolute part that keeps it above zero for the
        // silent case. The direct check of the gain function below has no such part, so at
        // DSBVOLUME_MIN that function must return exactly 0.
        EXPECT_NEAR(Rms(out, 0, 0, kRate) / unattenuated, c.gain, c.gain * 1e-3 + 1e-9);
        EXPECT_NEAR(Rms(out, 1, 0, kRate) / unattenuated, c.gain, c.gain * 1e-3 + 1e-9);
        EXPECT_NEAR(GainFromHundredthsDb(c.volume), c.gain, c.gain * 1e-4);
    }
    // The minimum is exact silence, not merely quiet.
    ASSERT_EQ(buffer->SetVolume(DSBVOLUME_MIN), DS_OK);
    for (float value : Render(1000))
        ASSERT_EQ(value, 0.0f);
}

// A positive pan lowers the left side by its value and a negative one lowers the right side by its
// magnitude; the other side keeps the plain volume.
TEST_F(DSoundMixerTest, PanAttenuatesOnlyTheOppositeSideAndItsEndsSilenceIt)
{
    const auto sine = Sine(440.0, kRate, kRate, 0.5);
    IDirectSoundBuffer* buffer = MakeMono16(sine);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const double full = Rms(Render(kRate), 0, 0, kRate);

    // Volume and pan add up as hundredths of a decibel before the gain is taken. Volume -693 with
    // pan 2000 puts the left at -2693, a gain of 0.04503, and the right at -693, a gain of 0.4503.
    // Volume -2000 with pan -8000 brings the right to -10000, where the floor makes it exactly 0.
    const struct
    {
        LONG volume, pan;
        double left, right;
    } cases[] = {
        {0, DSBPAN_RIGHT, 0.0, 1.0}, {0, DSBPAN_LEFT, 1.0, 0.0},  {0, 0, 1.0, 1.0},
        {0, -693, 1.0, 0.45030},     {0, 2000, 0.1, 1.0},         {-693, 2000, 0.045030, 0.45030},
        {-2000, -8000, 0.1, 0.0},    {-602, 0, 0.50003, 0.50003}, // the attenuated side reaches the floor
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        const auto out = Render(kRate);
        EXPECT_NEAR(Rms(out, 0, 0, kRate) / full, c.left, c.left * 1e-3 + 1e-9);
        EXPECT_NEAR(Rms(out, 1, 0, kRate) / full, c.right, c.right * 1e-3 + 1e-9);
    }
}

TEST_F(DSoundMixerTest, DoublingTheFrequencyDoublesThePitchAndHalvesTheDuration)
{
    // One second of a 441 Hz tone recorded at 22050 Hz, played once.
    const auto sine = Sine(441.0, 22050, 22050, 0.5);
    // The source has 22050 frames, so it lasts 22050 * 44100 / frequency output frames, and the
    // tone becomes 441 * frequency / 22050 Hz. At 30000 that is 32413.5 frames, listed as 32414,
    // and 600 Hz.
    const struct
    {
        DWORD frequency;
        size_t frames; // how long it sounds at 44100 Hz output
        double hertz;  // the tone heard
    } cases[] = {
        {22050, 44100, 441.0},
        {44100, 22050, 882.0},
        {11025, 88200, 220.5},
        {30000, 32414, 600.0}, // not a whole ratio: interpolated
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        // A new buffer per case keeps a changed frequency from carrying over. The buffer of the
        // case before has already ended, so it adds nothing to this mix.
        IDirectSoundBuffer* buffer = MakeMono16(sine, 22050);
        ASSERT_EQ(buffer->SetFrequency(c.frequency), DS_OK);
        DWORD frequency = 0;
        ASSERT_EQ(buffer->GetFrequency(&frequency), DS_OK);
        EXPECT_EQ(frequency, c.frequency);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        // Longer than the slowest case, which needs 88200 frames, so each buffer runs out within
        // this one render.
        const auto out = Render(100000);
        EXPECT_FALSE(IsPlaying(buffer));
        const size_t sounding = SoundingFrames(out);
        // One frame of slack covers durations that are not whole, such as 32413.5.
        EXPECT_NEAR(double(sounding), double(c.frames), 1.0);
        // Two crossings per period over the time it sounds.
        const double heard = ZeroCrossings(out, 0, 0, sounding) / 2.0 * kRate / double(sounding);
        // Each case plays the same 441 periods, about 882 crossings, so miscounting one of them
        // shifts the result by roughly 0.11 percent, well inside the 0.5 allowed.
        EXPECT_NEAR(heard, c.hertz, c.hertz * 0.005);
    }
}

TEST_F(DSoundMixerTest, ALoopWrapsSeamlesslyAndBitExactlyAtUnityGainAndRate)
{
    // Stereo noise with a hard edge at the wrap: any dropped, repeated or
    // interpolated frame shows.
    std::mt19937 random(7);
    // The full 16-bit range is drawn, so the extremes may occur and must survive the way through
    // the mixer and back unchanged.
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<int16_t> source(2 * 1000);
    for (int16_t& s : source)
        s = int16_t(sample(random));
    IDirectSoundBuffer* buffer = MakeBuffer(Pcm(2, 16), source.data(), source.size() * 2);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<int16_t> heard;
    // The chunks add up to 4500 frames, four and a half passes of the 1000-frame loop. They end at
    // frames 333, 1357, 3500, 3501 and 4500, so the wraps fall inside renders, and 2143 frames
    // cover two of them at once.
    for (size_t chunk : {333, 1024, 2143, 1, 999})
    {
        const auto out = RenderS16(chunk);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    ASSERT_EQ(heard.size(), 2u * 4500);
    // The source holds 2000 interleaved values, an even number, so the modulo keeps left and right
    // aligned across the wraps.
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], source[i % source.size()]) << "value " << i;
    EXPECT_TRUE(IsPlaying(buffer));
    DWORD play = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    // 4500 frames modulo 1000 leaves frame 500, at 4 bytes per frame.
    EXPECT_EQ(play, 500u * 4);
}

TEST_F(DSoundMixerTest, AResampledLoopInterpolatesAcrossTheWrapFromItsLastFrameToItsFirst)
{
    // A cosine of whole periods (at its peak where the loop starts) read 1.37
    // times faster: the output stays on the ideal curve, also between the last
    // frame and the first; a gap or a step to silence there is off by up to 0.5.
    constexpr double kAmplitude = 16384.0 / 32768.0;
    // 441 Hz at 44100 Hz takes 100 frames per period, so the 1000 frames hold 10 whole periods and
    // the curve continues smoothly from the last frame to the first.
    std::vector<int16_t> cosine(1000); // 10 periods of 441 Hz
    for (size_t i = 0; i < cosine.size(); ++i)
        cosine[i] =
            int16_t(std::lround(16384.0 * std::cos(2.0 * std::numbers::pi * 441.0 * double(i) / kRate)));
    IDirectSoundBuffer* buffer = MakeMono16(cosine);
    constexpr DWORD kFrequency = 60417; // 1.37 x 44100
    ASSERT_EQ(buffer->SetFrequency(kFrequency), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 20000 output frames at a step of 1.37 read 27400 source frames.
    constexpr size_t kFrames = 20000; // 27 wraps
    const auto out = Render(kFrames);
    double worst = 0.0;
    int insideLastFrame = 0;
    for (size_t k = 0; k < kFrames; ++k)
    {
        const double position = double(k) * kFrequency / kRate;
        // Counts positions between frame 999 and the start of the next pass, where the mixer has
        // to blend the last frame with the first. About 18 of the 20000 land there; without them
        // the error check below would say nothing about the wrap.
        insideLastFrame += std::fmod(position, 1000.0) > 999.1 ? 1 : 0;
        // The position needs no wrapping here, since the ideal cosine repeats with the loop.
        const double ideal = kAmplitude * std::cos(2.0 * std::numbers::pi * 441.0 * position / kRate);
        worst = std::max(worst, std::abs(out[2 * k] - ideal));
        ASSERT_EQ(out[2 * k], out[2 * k + 1]);
    }
    ASSERT_GT(insideLastFrame, 5) << "the render must pass between the last and the first frame";
    // Linear interpolation of this tone is off by at most 2.5e-4, rounding by 1.5e-5.
    EXPECT_LT(worst, 3e-4);
    EXPECT_TRUE(IsPlaying(buffer));
}

TEST_F(DSoundMixerTest, EverySourceFormatReachesTheOutputAtItsScale)
{
    // Half of full scale in each format, then its negative; stereo keeps its sides apart.
    const struct
    {
        WORD channels, bits;
        std::vector<uint8_t> frames; // two frames, then silence
        float left0, right0, left1, right1;
    } cases[] = {
        {1, 8, {0xC0, 0x40, 0x80, 0x80}, 0.5f, 0.5f, -0.5f, -0.5f}, // a buffer holds at least 4 bytes
        {2, 8, {0xC0, 0x80, 0x80, 0x40}, 0.5f, 0.0f, 0.0f, -0.5f},
        {1, 16, {0x00, 0x40, 0x00, 0xC0}, 0.5f, 0.5f, -0.5f, -0.5f},
        {2, 16, {0x00, 0x40, 0x00, 0xE0, 0x00, 0x00, 0x00, 0x80}, 0.5f, -0.25f, 0.0f, -1.0f},
        {1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, 0.5f, 0.5f, -0.5f, -0.5f},
        {2,
         24,
         {0x00, 0x00, 0x40, 0x00, 0x00, 0x20, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00},
         0.5f,
         0.25f,
         -0.5f,
         0.0f},
        {1, 32, {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xC0}, 0.5f, 0.5f, -0.5f, -0.5f},
        {2, 32, {0, 0, 0, 0x40, 0, 0, 0, 0x10, 0, 0, 0, 0x80, 0, 0, 0, 0}, 0.5f, 0.125f, -1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        IDirectSoundBuffer* buffer = MakeBuffer(Pcm(c.channels, c.bits), c.frames.data(), c.frames.size());
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        // The byte count over the frame size: 12 bytes of 24-bit stereo are 2 frames, and the 4
        // bytes of 8-bit mono are 4, of which the last two are silence.
        const size_t frames = c.frames.size() / (c.channels * c.bits / 8);
        // One frame beyond the data, which shows that the output turns silent and the buffer stops
        // there.
        const auto out = Render(frames + 1);
        EXPECT_EQ(out[0], c.left0);
        EXPECT_EQ(out[1], c.right0);
        EXPECT_EQ(out[2], c.left1);
        EXPECT_EQ(out[3], c.right1);
        for (size_t i = 4; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0.0f) << i;
        EXPECT_FALSE(IsPlaying(buffer));
    }
}

TEST_F(DSoundMixerTest, AOneShotEndsRightAfterItsLastFrameAndRewinds)
{
    // The samples rise by one per frame, so a skipped or repeated frame changes the output.
    std::vector<int16_t> samples(300);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(1000 + i);
    IDirectSoundBuffer* buffer = MakeMono16(samples);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    auto out = RenderS16(299);
    for (size_t i = 0; i < 299; ++i)
        ASSERT_EQ(out[2 * i], samples[i]) << i;
    EXPECT_TRUE(IsPlaying(buffer)) << "one frame is still to come";
    out = RenderS16(50);
    EXPECT_EQ(out[0], samples[299]);
    EXPECT_EQ(out[1], samples[299]);
    for (size_t i = 2; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << i;
    EXPECT_FALSE(IsPlaying(buffer));
    DWORD play = 1, write = 1;
    // The non-zero starting values make sure that the zeros below were written by the call.
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);

    // Played again it starts from the beginning; ending exactly at a render's
    // end stops it as well.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    out = RenderS16(300);
    EXPECT_EQ(out[0], samples[0]);
    EXPECT_EQ(out[2 * 299], samples[299]);
    EXPECT_FALSE(IsPlaying(buffer));

    // At twice the rate it lasts half as many output frames (150 here).
    ASSERT_EQ(buffer->SetFrequency(2 * kRate), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    out = RenderS16(149);
    // At a step of 2, output frame 148 reads source frame 296, so 149 frames leave source frame
    // 298 still to be heard.
    EXPECT_TRUE(IsPlaying(buffer));
    EXPECT_EQ(out[2 * 148], samples[296]);
    // This frame reads source frame 298 and moves the cursor to 300, the end, which stops the
    // buffer.
    out = RenderS16(1);
    EXPECT_EQ(out[0], samples[298]);
    EXPECT_FALSE(IsPlaying(buffer));
}

// A mixer may leave a muted voice out of the sum, but it must still advance its cursor, or the
// one-shot would never end.
TEST_F(DSoundMixerTest, ASilentOneShotStillEndsOnTime)
{
    std::vector<int16_t> samples(300, 5000);
    IDirectSoundBuffer* buffer = MakeMono16(samples);
    ASSERT_EQ(buffer->SetVolume(DSBVOLUME_MIN), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    RenderS16(299);
    EXPECT_TRUE(IsPlaying(buffer));
    RenderS16(1);
    EXPECT_FALSE(IsPlaying(buffer));
    // And a silent loop keeps its place.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 1000 frames go round the 300-frame loop three times and leave the cursor at frame 100, which
    // is byte 200.
    RenderS16(1000);
    DWORD play = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 100u * 2);
    EXPECT_TRUE(IsPlaying(buffer));
}

TEST_F(DSoundMixerTest, LockSplitsARangeThatPassesTheEndIntoTwoRegions)
{
    // For 8-bit samples 0x80 is the zero level; zero bytes would be full negative scale.
    const std::vector<uint8_t> zeros(1000, 0x80);
    IDirectSoundBuffer* buffer = MakeBuffer(Pcm(1, 8), zeros.data(), zeros.size());
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // Bytes 900 to 999 form the first region and the remaining 100 continue at byte 0 as the
    // second.
    ASSERT_EQ(buffer->Lock(900, 200, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    ASSERT_NE(part1, nullptr);
    ASSERT_NE(part2, nullptr);
    EXPECT_EQ(bytes1, 100u);
    EXPECT_EQ(bytes2, 100u);
    // The distance shows that both regions lie in the same storage, with the second at its start.
    EXPECT_EQ(static_cast<uint8_t*>(part1) - static_cast<uint8_t*>(part2), 900);
    std::memset(part1, 0xC0, bytes1); // +0.5 at the end
    std::memset(part2, 0x40, bytes2); // -0.5 at the start
    ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const auto out = Render(1000);
    for (size_t i = 0; i < 1000; ++i)
    {
        const float expected = i < 100 ? -0.5f : i >= 900 ? 0.5f : 0.0f;
        ASSERT_EQ(out[2 * i], expected) << i;
    }

    // A range inside the buffer is one region.
    ASSERT_EQ(buffer->Lock(10, 20, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 20u);
    EXPECT_EQ(part2, nullptr);
    EXPECT_EQ(bytes2, 0u);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    // Kept to find the start of the storage: this pointer is at byte 10, so the lock of the whole
    // buffer must return an address 10 bytes lower.
    void* first = part1;
    // DSBLOCK_ENTIREBUFFER overrides the offset of 999 and the length of 0.
    ASSERT_EQ(buffer->Lock(999, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(static_cast<uint8_t*>(first) - static_cast<uint8_t*>(part1), 10)
        << "the whole buffer, from its start";
    EXPECT_EQ(bytes1, 1000u);
    EXPECT_EQ(part2, nullptr);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);

    // Ranges it refuses leave every output empty.
    const struct
    {
        DWORD offset, bytes;
        bool withPart2;
    } refused[] = {{0, 0, true}, {0, 1001, true}, {1000, 1, true}, {0xFFFFFFFF, 2, true}, {900, 200, false}};
    for (const auto& r : refused)
    {
        SCOPED_TRACE(testing::Message() << r.offset << "+" << r.bytes);
        // Filled with a non-null pointer and a non-zero count, so that the cleared outputs are
        // seen to come from the refused call.
        part1 = part2 = &bytes1;
        bytes1 = bytes2 = 7;
        EXPECT_EQ(buffer->Lock(r.offset, r.bytes, &part1, &bytes1, r.withPart2 ? &part2 : nullptr,
                               r.withPart2 ? &bytes2 : nullptr, 0),
                  DSERR_INVALIDPARAM);
        EXPECT_EQ(part1, nullptr);
        EXPECT_EQ(bytes1, 0u);
    }
    EXPECT_EQ(buffer->Lock(0, 10, nullptr, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    // Memory that does not belong to the buffer cannot be unlocked through it.
    uint8_t elsewhere[4];
    EXPECT_EQ(buffer->Unlock(elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DSoundMixerTest, CursorsMoveByWhatWasRendered)
{
    std::vector<int16_t> stereo(2 * 4000, 100);
    IDirectSoundBuffer* buffer = MakeBuffer(Pcm(2, 16), stereo.data(), stereo.size() * 2);
    DWORD play = 1, write = 1;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The steps build on each other, and a frame rendered at frequency f moves the cursor by f /
    // kRate source frames. The write lead scales the same way: 512, 1024 or 256 source frames.
    // After the last step the position is 701.5; the play cursor rounds down to 701, while the
    // write cursor at 957.5 rounds up to 958, which is 701 + 257.
    const struct
    {
        size_t render;
        DWORD frequency;
        DWORD play, write; // bytes, 4 per frame; the write cursor leads by one 512-frame period
    } steps[] = {
        {176, kRate, 176 * 4, (176 + 512) * 4},
        {3700, kRate, 3876 * 4, (4388 - 4000) * 4}, // the write cursor wrapped
        {124, kRate, 0, 512 * 4},                   // exactly around
        {100, 2 * kRate, 200 * 4, (200 + 1024) * 4},
        {1000, kRate / 2, 700 * 4, (700 + 256) * 4},
        {3, kRate / 2, 701 * 4, (701 + 257) * 4}, // half a frame in: the next period reaches one more
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.render);
        // Set before the render, because it fixes both how far the cursor moves and how long the
        // write lead is afterwards.
        ASSERT_EQ(buffer->SetFrequency(s.frequency), DS_OK);
        RenderS16(s.render);
        ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
        EXPECT_EQ(play, s.play);
        EXPECT_EQ(write, s.write);
    }
    ASSERT_EQ(buffer->Stop(), DS_OK);
    RenderS16(100);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 701u * 4) << "a stopped buffer keeps its cursor";
    // Once stopped there is no lead, and both cursors report the same place.
    EXPECT_EQ(write, play);
    // 1003 * 4 + 3 is byte 4015, inside frame 1003, and the cursor goes to that frame's start at
    // byte 4012.
    ASSERT_EQ(buffer->SetCurrentPosition(1003 * 4 + 3), DS_OK);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 1003u * 4) << "rounded down to a frame";
    // The offset just past the last frame equals the buffer size and is refused rather than
    // wrapped to 0.
    EXPECT_EQ(buffer->SetCurrentPosition(4000 * 4), DSERR_INVALIDPARAM);
    // Lock from the write cursor starts where the cursor says.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(buffer->SetFrequency(kRate), DS_OK);
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // Taken at offset 0 to learn the start of the storage, from which the next lock is measured.
    ASSERT_EQ(buffer->Lock(0, 16, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    void* start = part1;
    ASSERT_EQ(buffer->Lock(0, 16, &part1, &bytes1, &part2, &bytes2, DSBLOCK_FROMWRITECURSOR), DS_OK);
    // Play resumes from frame 1003 and nothing has been rendered since, so the write cursor is at
    // frame 1515, byte 6060.
    EXPECT_EQ(static_cast<uint8_t*>(part1) - static_cast<uint8_t*>(start), (1003 + 512) * 4);
}

TEST_F(DSoundMixerTest, ManyLoudBuffersSaturateInsteadOfWrapping)
{
    const std::vector<int16_t> high(256, 30000);
    const std::vector<int16_t> low(256, -30000);
    // Sixty-four voices at 30000 add up to 1920000, far beyond 16 bits, and the result must stop
    // at 32767.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(MakeMono16(high)->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    auto out = RenderS16(300);
    for (int16_t value : out)
        ASSERT_EQ(value, 32767);
    auto floats = Render(10);
    for (float value : floats)
        ASSERT_EQ(value, 1.0f);
    // The high voices are still playing. Zero can only come out if the sum is clamped after the
    // last voice: clamping after each one would lose most of the high half and end up at the
    // negative limit.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(MakeMono16(low)->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Sixty-four each way cancel exactly.
    out = RenderS16(300);
    for (int16_t value : out)
        ASSERT_EQ(value, 0);
    // The first 64 entries are the high buffers, since the fixture lists buffers in the order they
    // were made.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(m_buffers[i]->Stop(), DS_OK);
    out = RenderS16(300);
    for (int16_t value : out)
        ASSERT_EQ(value, -32768);
    floats = Render(10);
    for (float value : floats)
        ASSERT_EQ(value, -1.0f);
}

TEST_F(DSoundMixerTest, PlayOnAPlayingBufferOnlyChangesLooping)
{
    std::vector<int16_t> samples(100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(i + 1);
    // Each sample holds its frame number plus one, so an output value tells which frame was
    // played.
    IDirectSoundBuffer* buffer = MakeMono16(samples);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // One pass and a half: the cursor is now at frame 50, whose sample is 51.
    RenderS16(150);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK); // no restart, no longer looping
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    const auto out = RenderS16(100);
    // The second Play went on from frame 50. The 50 frames left of the pass fill output frames 0
    // to 49, ending with sample 100, and then the buffer stops instead of wrapping.
    EXPECT_EQ(out[0], 51);
    EXPECT_EQ(out[2 * 49], 100);
    EXPECT_EQ(out[2 * 50], 0);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
}

TEST_F(DSoundMixerTest, ADuplicateSharesTheBytesButNotTheVoice)
{
    // 8192 / 32768 = 0.25, and the volume of -2000 set on the original brings its output down to
    // 0.025.
    std::vector<int16_t> samples(1000, 8192); // 0.25
    IDirectSoundBuffer* original = MakeMono16(samples);
    ASSERT_EQ(original->SetVolume(-2000), DS_OK);
    IDirectSoundBuffer* duplicate = nullptr;
    ASSERT_EQ(m_device->DuplicateSoundBuffer(original, &duplicate), DS_OK);
    ASSERT_NE(duplicate, nullptr);
    // The duplicate is a reference of its own, handed to the fixture like the other buffers.
    m_buffers.push_back(duplicate);
    LONG volume = 1;
    ASSERT_EQ(duplicate->GetVolume(&volume), DS_OK);
    // The duplicate starts with the volume the original had. The changes that follow show that
    // from then on each has its own.
    EXPECT_EQ(volume, -2000);
    ASSERT_EQ(duplicate->SetVolume(0), DS_OK);
    ASSERT_EQ(duplicate->SetPan(DSBPAN_RIGHT), DS_OK);
    ASSERT_EQ(original->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -2000);

    // A write through the original is heard through the duplicate.
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(original->Lock(0, 2, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    // 0.5 in the first frame only, so a voice at its first frame can be told from one further
    // along, which gives 0.25.
    const int16_t half = 16384;
    std::memcpy(part1, &half, 2);
    ASSERT_EQ(original->Unlock(part1, bytes1, nullptr, 0), DS_OK);

    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    // Moves the original past the rewritten first frame. In the next render it contributes 0.025
    // on both sides, while the duplicate reads the 0.5.
    RenderS16(10);
    ASSERT_EQ(duplicate->Play(0, 0, 0), DS_OK);
    const auto out = Render(2);
    EXPECT_FLOAT_EQ(out[0], 0.025f);        // original only, on the left
    EXPECT_FLOAT_EQ(out[1], 0.025f + 0.5f); // plus the duplicate's first frame on the right
    DWORD playOriginal = 0, playDuplicate = 0;
    ASSERT_EQ(original->GetCurrentPosition(&playOriginal, nullptr), DS_OK);
    ASSERT_EQ(duplicate->GetCurrentPosition(&playDuplicate, nullptr), DS_OK);
    EXPECT_EQ(playOriginal, 12u * 2);
    EXPECT_EQ(playDuplicate, 2u * 2);

    // The bytes outlive the original.
    original->Release();
    // Taken off the list because the reference is already gone; TearDown would otherwise release
    // it again.
    std::erase(m_buffers, original);
    // Brings the duplicate to frame 999 of 1000, so one frame is left and it must still be
    // playing.
    const auto rest = Render(997);
    EXPECT_FLOAT_EQ(rest[1], 0.25f);
    EXPECT_TRUE(IsPlaying(duplicate));
}

TEST_F(DSoundMixerTest, BadValuesAreRefusedAndChangeNothing)
{
    std::vector<int16_t> samples(100, 1000);
    IDirectSoundBuffer* buffer = MakeMono16(samples);
    // Valid settings that differ from a new buffer's, so that a refused call which changed
    // something would show when they are read back.
    ASSERT_EQ(buffer->SetVolume(-300), DS_OK);
    ASSERT_EQ(buffer->SetPan(400), DS_OK);
    ASSERT_EQ(buffer->SetFrequency(30000), DS_OK);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
    // The lowest 32-bit value has no positive counterpart, so a range check that negates its
    // argument could let it through.
    EXPECT_EQ(buffer->SetVolume(INT32_MIN), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(DSBPAN_LEFT - 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(DSBFREQUENCY_MIN - 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetFrequency(DSBFREQUENCY_MAX + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 0, 2), DSERR_INVALIDPARAM);
    EXPECT_FALSE(IsPlaying(buffer));
    LONG volume = 0, pan = 0;
    DWORD frequency = 0;
    ASSERT_EQ(buffer->GetVolume(&volume), DS_OK);
    ASSERT_EQ(buffer->GetPan(&pan), DS_OK);
    ASSERT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(volume, -300);
    EXPECT_EQ(pan, 400);
    EXPECT_EQ(frequency, 30000u);
    // The special value brings back the rate of the buffer's format, 44100, not the 30000 set
    // before.
    ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    ASSERT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, kRate);
    EXPECT_EQ(buffer->GetStatus(nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->GetVolume(nullptr), DSERR_INVALIDPARAM);

    // Controls the buffer was made without.
    IDirectSoundBuffer* plain = MakeBuffer(Pcm(1, 16), samples.data(), 200, DSBCAPS_GETCURRENTPOSITION2);
    // The values passed are valid, so the error shows that the missing control is what refuses the
    // call.
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetFrequency(kRate), DSERR_CONTROLUNAVAIL);
    ASSERT_EQ(plain->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(RenderS16(1)[0], 1000) << "plays at its own level";
}

TEST_F(DSoundMixerTest, BufferDescriptionsItCannotPlayAreRefused)
{
    // Each entry spoils a description that is otherwise playable. The lambdas capture nothing,
    // which lets them convert to the plain function pointers stored here.
    const struct
    {
        const char* what;
        void (*change)(DSBUFFERDESC&, WAVEFORMATEX&);
        HRESULT expected;
    } cases[] = {
        {"no channels", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nChannels = 0; }, DSERR_BADFORMAT},
        {"three channels",
         [](DSBUFFERDESC&, WAVEFORMATEX& f)
         {
             // The frame size is changed along with the channel count, so the alignment stays
             // consistent and cannot be the reason for the refusal.
             f.nChannels = 3;
             f.nBlockAlign = 6;
         },
         DSERR_BADFORMAT},
        {"12 bits",
         [](DSBUFFERDESC&, WAVEFORMATEX& f)
         {
             f.wBitsPerSample = 12;
             f.nBlockAlign = 3;
         },
         DSERR_BADFORMAT},
        {"alignment 0", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nBlockAlign = 0; }, DSERR_BADFORMAT},
        {"alignment 3", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nBlockAlign = 3; }, DSERR_BADFORMAT},
        {"not PCM", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.wFormatTag = 2; }, DSERR_BADFORMAT},
        {"rate 99", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nSamplesPerSec = 99; }, DSERR_BADFORMAT},
        {"rate 200001", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nSamplesPerSec = 200001; }, DSERR_BADFORMAT},
        {"no bytes", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 0; }, DSERR_INVALIDPARAM},
        {"3 bytes", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 3; }, DSERR_INVALIDPARAM},
        {"too large", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = DSBSIZE_MAX + 1; },
         DSERR_INVALIDPARAM},
        {"less than a frame",
         [](DSBUFFERDESC& d, WAVEFORMATEX& f)
         {
             // A frame of 2 channels at 32 bits takes 8 bytes. Seven bytes pass the 4-byte minimum
             // yet hold no whole frame.
             f = Pcm(2, 32);
             d.dwBufferBytes = 7;
         },
         DSERR_INVALIDPARAM},
        {"wrong record size", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 20; }, DSERR_INVALIDPARAM},
        {"reserved", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwReserved = 1; }, DSERR_INVALIDPARAM},
        {"no format", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.lpwfxFormat = nullptr; }, DSERR_INVALIDPARAM},
        {"primary", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= DSBCAPS_PRIMARYBUFFER; },
         DSERR_UNSUPPORTED},
        {"position notification", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= 0x100; },
         DSERR_UNSUPPORTED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WAVEFORMATEX format = Pcm(1, 16);
        DSBUFFERDESC desc;
        desc.dwFlags = kAllControls;
        desc.dwBufferBytes = 1024;
        desc.lpwfxFormat = &format;
        // Applied last and on a fresh pair each time. The description points at this same format
        // object, so a change to either reaches CreateSoundBuffer.
        c.change(desc, format);
        IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(&format); // anything but null
        EXPECT_EQ(m_device->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected);
        EXPECT_EQ(buffer, nullptr);
    }
    // The record's 32-bit size is accepted too, an outer object never.
    WAVEFORMATEX format = Pcm(2, 24);
    DSBUFFERDESC desc;
    desc.dwSize = 36;
    // Frames of 6 bytes: 166 of them fill 996 bytes and 5 are left over. Byte 1000 is therefore
    // refused as a position although it is inside the buffer, while 994 falls in the last whole
    // frame.
    desc.dwBufferBytes = 1001; // a trailing part frame is kept but never played
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(m_device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    m_buffers.push_back(buffer);
    EXPECT_EQ(buffer->SetCurrentPosition(1000), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetCurrentPosition(994), DS_OK);
    int outer = 0;
    IDirectSoundBuffer* other = nullptr;
    // A non-null outer object is refused with its own error code, and the output pointer stays
    // null.
    EXPECT_EQ(m_device->CreateSoundBuffer(&desc, &other, &outer), DSERR_NOAGGREGATION);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(m_device->CreateSoundBuffer(&desc, nullptr, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_device->DuplicateSoundBuffer(nullptr, &other), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_device->SetCooperativeLevel(nullptr, DSSCL_WRITEPRIMARY), DSERR_UNSUPPORTED);
    EXPECT_EQ(m_device->SetCooperativeLevel(nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_device->Render(nullptr, 10), DSERR_INVALIDPARAM);
}

TEST_F(DSoundMixerTest, BuffersOfAReleasedDeviceAreLostButStaySafe)
{
    std::vector<int16_t> samples(100, 1000);
    IDirectSoundBuffer* buffer = MakeMono16(samples);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    IDirectSound* other = nullptr;
    ASSERT_EQ(DirectSoundCreateWith(MixerSettings{}, true, &other), DS_OK);
    IDirectSoundBuffer* foreign = nullptr;
    // Both devices exist at this point, so the refusal comes from the buffer belonging to the
    // other one.
    EXPECT_EQ(other->DuplicateSoundBuffer(buffer, &foreign), DSERR_INVALIDPARAM)
        << "a buffer of another device";
    EXPECT_EQ(foreign, nullptr);
    other->Release();

    // A count of 0 shows that the buffer, although still looping, does not hold a reference to its
    // device.
    EXPECT_EQ(m_device->Release(), 0u);
    // Cleared so that TearDown skips it. The buffer stays in the list and is released there, after
    // its device.
    m_device = nullptr;
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    // The whole status is compared: the playing and looping bits are gone and only the lost bit is
    // set.
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    // Losing the device stops playback but not the settings, which are still accepted.
    EXPECT_EQ(buffer->SetVolume(-100), DS_OK);
}

TEST(DSoundManualPump, DirectSoundCreateMakesManualDevicesWhileThePumpIsOn)
{
    float out[8] = {};
    // With no manual device alive, there is nothing for the pump to drive.
    EXPECT_EQ(PumpManualMix(out, 4), DSERR_INVALIDCALL);
    MixerSettings settings;
    settings.sampleRate = 22050;
    SetManualPump(true, settings);
    ASSERT_TRUE(IsManualPumpOn());
    IDirectSound* device = nullptr;
    const HRESULT created = DirectSoundCreate(nullptr, &device, nullptr);
    // Switched off before the first check on the result, so a failing assertion cannot leave the
    // process-wide switch on for later tests. The device already made stays manual, as the checks
    // below confirm.
    SetManualPump(false);
    ASSERT_EQ(created, DS_OK);
    ASSERT_TRUE(device->IsManualPump());
    EXPECT_EQ(device->GetMixerSettings().sampleRate, 22050u);

    const WAVEFORMATEX format = Pcm(1, 16, 22050);
    const int16_t samples[2] = {-16384, 8192};
    // No control flags are asked for, since the test plays the samples at their own level and
    // rate.
    DSBUFFERDESC desc;
    desc.dwBufferBytes = sizeof samples;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memcpy(part1, samples, sizeof samples);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    int16_t s16[8] = {};
    // The pump takes no device pointer and finds the one created above, even though the switch is
    // off again. Both run at 22050 Hz, so the two samples fill values 0 to 3, each on both sides,
    // and silence follows from value 4.
    ASSERT_EQ(PumpManualMixS16(s16, 4), DS_OK);
    EXPECT_EQ(s16[0], -16384);
    EXPECT_EQ(s16[3], 8192);
    EXPECT_EQ(s16[4], 0);

    device->Release();
    // The buffer is still held here, but without its device the pump has nothing to mix and fails
    // as it did at the start.
    EXPECT_EQ(PumpManualMix(out, 4), DSERR_INVALIDCALL);
    buffer->Release();
    EXPECT_FALSE(IsManualPumpOn());
}

TEST(DSoundManualPump, SettingsOutOfRangeAreRefused)
{
    // Each row has one bad value among ordinary ones: the rate too low or too high, the period too
    // short or too long, or a sample format outside the enumeration.
    const MixerSettings bad[] = {{7999, 512, SampleFormat::S16},
                                 {192001, 512, SampleFormat::S16},
                                 {44100, 15, SampleFormat::F32},
                                 {44100, 8193, SampleFormat::F32},
                                 {44100, 512, SampleFormat(7)}};
    for (const MixerSettings& settings : bad)
    {
        // A non-null marker that must come back as null; it is only compared.
        IDirectSound* device = reinterpret_cast<IDirectSound*>(1);
        EXPECT_EQ(DirectSoundCreateWith(settings, true, &device), DSERR_INVALIDPARAM);
        EXPECT_EQ(device, nullptr);
    }
    EXPECT_EQ(DirectSoundCreateWith(MixerSettings{}, true, nullptr), DSERR_INVALIDPARAM);
}
} // namespace
} // namespace Tarvo::DSound
