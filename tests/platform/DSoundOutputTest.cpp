// The sound device with real SDL output: the dummy driver drives the mix in
// real time, the disk driver writes what the mixer produced to a file, and a
// driver that does not exist makes the device fail cleanly.
#include "platform/dsound/DSound.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo::DSound
{
namespace
{
using namespace std::chrono_literals;

// Sets an environment variable for the scope, restoring the previous value.
class EnvOverride
{
public:
    EnvOverride(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvOverride()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Asks again after every period the device's SDL output mixes, until the
// condition holds or the bound passes.
template <typename Condition>
bool WaitFor(IDirectSound* device, Condition condition, std::chrono::milliseconds bound = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        device->WaitForMixedPeriods(device->GetMixedPeriods() + 1, uint32_t(left.count()));
    }
    return true;
}

// One second of a 440 Hz mono sine at 44100 Hz (a whole number of periods, so
// it loops seamlessly); the phase starts a quarter sample in, so the first
// sample is not 0.
std::vector<int16_t> Tone()
{
    std::vector<int16_t> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(std::lround(
            0.5 * 32767.0 * std::sin(2.0 * std::numbers::pi * 440.0 * (double(i) + 0.25) / 44100)));
    return samples;
}

IDirectSoundBuffer* MakeToneBuffer(IDirectSound* device, const std::vector<int16_t>& samples)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 88200;
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = DWORD(samples.size() * 2);
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    if (buffer == nullptr)
        return nullptr;
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    EXPECT_EQ(buffer->Lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memcpy(part1, samples.data(), bytes1);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    return buffer;
}

std::vector<int16_t> ReadSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(DSoundOutput, TheDummyDriverPlaysAOneShotToItsEnd)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsManualPump());
    float out[4];
    EXPECT_EQ(device->Render(out, 2), DSERR_INVALIDCALL) << "the SDL callback owns the mix";

    auto tone = Tone();
    tone.resize(2205); // 50 ms
    IDirectSoundBuffer* buffer = MakeToneBuffer(device, tone);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    const auto stopped = [&]
    {
        DWORD status = DSBSTATUS_PLAYING;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return (status & DSBSTATUS_PLAYING) == 0;
    };
    EXPECT_TRUE(WaitFor(device, stopped)) << "the callback never reached the end";
    DWORD play = 1;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 0u);

    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device's audio subsystem is shut down with it";
    buffer->Release();
}

TEST(DSoundOutput, BuffersComeAndGoWhileTheCallbackMixesThem)
{
    // Buffers are made, duplicated, played, changed and released on two
    // threads while SDL's thread mixes them; the sanitizers see any buffer
    // that is freed while mixed. The loop runs until the callback has mixed
    // many periods meanwhile (a looping clock buffer's cursor counts them).
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    const auto tone = Tone();
    IDirectSoundBuffer* clock = MakeToneBuffer(device, tone);
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(clock->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::atomic<DWORD> mixedFrames{0};
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    const auto churn = [&](int seed)
    {
        auto shortTone = tone;
        shortTone.resize(300);
        for (int i = 0; !done; ++i)
        {
            IDirectSoundBuffer* buffer = MakeToneBuffer(device, shortTone);
            IDirectSoundBuffer* duplicate = nullptr;
            if (buffer == nullptr || device->DuplicateSoundBuffer(buffer, &duplicate) != DS_OK)
            {
                ++failures;
                return;
            }
            const bool ok = buffer->Play(0, 0, (i + seed) % 2 != 0 ? DSBPLAY_LOOPING : 0) == DS_OK &&
                            duplicate->Play(0, 0, 0) == DS_OK && buffer->SetVolume(-(i % 10000)) == DS_OK &&
                            duplicate->SetPan(i % 10001) == DS_OK &&
                            buffer->SetFrequency(DWORD(1000 + (i * 37) % 100000)) == DS_OK;
            if (!ok)
                ++failures;
            if (i % 3 == 0)
                std::this_thread::yield();
            (i % 2 == 0 ? buffer : duplicate)->Release();
            (i % 2 == 0 ? duplicate : buffer)->Release();
        }
    };
    std::thread first(churn, 0);
    std::thread second(churn, 1);
    // At least 40 periods of 512 frames: the clock plays at unity rate.
    DWORD last = 0;
    const bool mixed = WaitFor(device,
                               [&]
                               {
                                   DWORD play = 0;
                                   clock->GetCurrentPosition(&play, nullptr);
                                   mixedFrames +=
                                       (play + DWORD(tone.size() * 2) - last) % DWORD(tone.size() * 2) / 2;
                                   last = play;
                                   return mixedFrames >= 40 * 512;
                               });
    done = true;
    first.join();
    second.join();
    EXPECT_TRUE(mixed) << "the callback mixed only " << mixedFrames << " frames";
    EXPECT_EQ(failures, 0);
    clock->Release();
    EXPECT_EQ(device->Release(), 0u);
}

TEST(DSoundOutput, WithoutAnAudioDriverTheDeviceIsNotMade)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EnvOverride driver("SDL_AUDIODRIVER", "tarvo-no-such-driver");
    IDirectSound* device = reinterpret_cast<IDirectSound*>(&driver);
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    GUID other;
    other.Data1 = 1;
    EXPECT_EQ(DirectSoundCreate(&other, &device, nullptr), DSERR_NODRIVER)
        << "only the default device exists";
}

TEST(DSoundOutput, TheDiskDriverWritesTheToneTheMixerPlayed)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    Tarvo::Test::TempDir dir;
    const std::string file = dir / "out.raw";
    EnvOverride driver("SDL_AUDIODRIVER", "disk");
    EnvOverride path("SDL_DISKAUDIOFILE", file);
    EnvOverride delay("SDL_DISKAUDIODELAY", "1"); // faster than real time
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    const auto tone = Tone();
    IDirectSoundBuffer* buffer = MakeToneBuffer(device, tone);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // Silence until the play started, then the tone: wait until the file holds
    // a fifth of a second of it.
    constexpr size_t kFrames = 8820;
    size_t onset = 0;
    const auto enough = [&]
    {
        const auto samples = ReadSamples(file);
        for (onset = 0; onset < samples.size() / 2; ++onset)
            if (samples[2 * onset] != 0)
                break;
        return samples.size() / 2 >= onset + kFrames;
    };
    const bool arrived = WaitFor(device, enough);
    device->Release();
    buffer->Release();
    ASSERT_TRUE(arrived) << "SDL wrote no tone to " << file;

    // Stereo 16-bit at 44100 Hz, exactly the source on both sides from the onset on.
    const auto samples = ReadSamples(file);
    ASSERT_GE(samples.size() / 2, onset + kFrames);
    int crossings = 0;
    for (size_t i = 0; i < kFrames; ++i)
    {
        const int16_t left = samples[2 * (onset + i)];
        ASSERT_EQ(left, tone[i % tone.size()]) << "frame " << i;
        ASSERT_EQ(samples[2 * (onset + i) + 1], left) << "frame " << i;
        if (i > 0 && (left > 0) != (samples[2 * (onset + i - 1)] > 0))
            ++crossings;
    }
    EXPECT_NEAR(crossings, 2 * 88, 1) << "88 periods of 440 Hz in 0.2 s";
}
} // namespace
} // namespace Tarvo::DSound
