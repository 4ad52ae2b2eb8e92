// The audio system's bookkeeping: loads that fail, buffers the worker frees,
// duplicates, the volume and pan units, the current system, the worker
// thread's life, the crash report and the high-resolution clocks.
#include "AudioRender.h"

#include "audio/AudioCrashReport.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioFileAccess.h"
#include "audio/HighResClock.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundControler.h"
#include "audio/WaveDecoder.h"
#include "platform/Clock.h"
#include "support/FailingFileOps.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class AudioSystemTest : public ManualPumpAudio
{
protected:
    std::shared_ptr<ISoundControler> Load(const std::string& name, bool streamLarge = false)
    {
        return m_system->CreateSound((m_dir / name).c_str(), streamLarge);
    }
};
} // namespace

// Volumes and pans in hundredths of a decibel: 1000 x ln(v), floored at
// silence; pans mirror around the centre.
TEST(AudioUnits, VolumeAndPanInHundredthsOfADecibel)
{
    const struct
    {
        float volume;
        int32_t hundredths;
    } volumes[] = {{1.0f, 0},        {0.5f, -693},        {0.1f, -2302},
                   {0.0f, -10000},   {-0.5f, -10000},     {0.00004f, -10000},
                   {1e-30f, -10000}, {0.0000454f, -9999}, {std::numeric_limits<float>::quiet_NaN(), -10000}};
    for (const auto& v : volumes)
        EXPECT_EQ(VolumeToHundredthsDb(v.volume), v.hundredths) << v.volume;

    const struct
    {
        float pan;
        int32_t hundredths;
    } pans[] = {{0.0f, 0}, {1.0f, 10000}, {-1.0f, -10000}, {0.5f, 693}, {-0.5f, -693}};
    for (const auto& p : pans)
        EXPECT_EQ(PanToHundredthsDb(p.pan), p.hundredths) << p.pan;
}

// Files that do not load give no controller and say why.
TEST_F(AudioSystemTest, LoadsThatFailAreLogged)
{
    std::ofstream(m_dir / "text.wav") << "not a sound at all, just text";
    // Three channels decode but no sound buffer of the device can hold them.
    WriteWave(m_dir / "three.wav", 3, kOutputRate, std::vector<int16_t>(3 * 1000, 7));
    {
        cAudioFileSystem files;
        cWaveDecoder decoder;
        ASSERT_TRUE(decoder.Open(files.Open((m_dir / "three.wav").c_str())));
    }
    const struct
    {
        const char* name;
        const char* because;
    } cases[] = {
        {"missing.wav", nullptr}, {"text.wav", "Can't find decoder for file '"}, {"three.wav", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Load(c.name), nullptr);
        EXPECT_EQ(log.Count("Can't load audio file '" + (m_dir / c.name) + "'"), 1u);
        if (c.because != nullptr)
        {
            EXPECT_EQ(log.Count(c.because), 1u);
        }
    }
    EXPECT_EQ(m_system->GetBufferCount(), 0u);
    EXPECT_EQ(m_system->CreateSound(nullptr, false), nullptr);
}

// The audio system's messages are filed under "AudioSystem" and its Log
// function, at engine level 0, by their level: information, warning, error,
// critical error; a level above 3 is not written.
TEST_F(AudioSystemTest, MessagesAreFiledUnderTheAudioSystemByTheirLevel)
{
    const struct
    {
        int level;
        const char* text;
        const char* expected; // the line's tail after the clock; null: no line
    } cases[] = {
        {0, "note zero", ":I:0: note zero"}, {1, "note one", ":W:0: note one"},
        {2, "note two", ":E:0: note two"},   {3, "note three", ":E:0: !!! CRITICAL !!! note three"},
        {4, "note four", nullptr},           {-1, "note minus", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        const LogCapture log{LogCapture::WithPrefix{}};
        m_system->Log(c.level, "note %s", std::strchr(c.text, ' ') + 1);
        const std::vector<std::string> lines = log.With(c.text);
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        EXPECT_EQ(line.rfind("[AudioSystem ", 0), 0u) << line;
        EXPECT_NE(line.find("[Tarvo::cAudioSystem::Log "), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - std::strlen(c.expected)), c.expected) << line;
    }
}

// A sound whose last controller goes is freed by the worker's next pass; its
// playing entry goes on the pass after. Other sounds are not disturbed.
TEST_F(AudioSystemTest, DroppedSoundsAreFreedByTheWorker)
{
    WriteWave(m_dir / "a.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
    std::shared_ptr<ISoundControler> dropped = Load("a.wav");
    const std::shared_ptr<ISoundControler> kept = Load("a.wav");
    ASSERT_TRUE(dropped && kept);
    ASSERT_TRUE(dropped->Play());
    ASSERT_TRUE(kept->Play());
    Render(kStepFrames);
    EXPECT_EQ(m_system->GetBufferCount(), 2u);
    EXPECT_EQ(m_system->GetPlayingCount(), 2u);

    dropped.reset();
    m_system->Pump();
    EXPECT_EQ(m_system->GetBufferCount(), 1u);
    m_system->Pump();
    EXPECT_EQ(m_system->GetPlayingCount(), 1u);
    EXPECT_TRUE(kept->IsPlaying());
    EXPECT_GT(Rms(Render(kStepFrames), 0, 0, kStepFrames), 0.3);
}

// A duplicate plays the same data with its own cursor, volume, pan and pitch;
// streamed sounds are not shared (one ring, one refiller).
TEST_F(AudioSystemTest, DuplicatesShareDataButNotSettings)
{
    WriteWave(m_dir / "a.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
    const auto sound = Load("a.wav");
    ASSERT_NE(sound, nullptr);
    sound->SetVolume(0.5f);
    sound->SetPan(1.0f);
    sound->SetPitch(2.0f);
    const auto copy = m_system->DuplicateSound(sound);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetVolume(), 1.0f);
    EXPECT_EQ(copy->GetPan(), 0.0f);
    EXPECT_EQ(copy->GetPitch(), 1.0f);
    EXPECT_FLOAT_EQ(copy->GetDuration(), 1.0f);
    EXPECT_FLOAT_EQ(sound->GetDuration(), 0.5f);

    ASSERT_TRUE(copy->Play());
    const std::vector<float> out = Render(4410);
    EXPECT_NEAR(Rms(out, 0, kStepFrames, 4410), 0.5 / std::sqrt(2.0), 0.002);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetBytePosition(), 0u);
    EXPECT_GT(copy->GetBytePosition(), 0u);
    EXPECT_EQ(m_system->DuplicateSound(nullptr), nullptr);

    WriteWave(m_dir / "long.wav", 2, kOutputRate, std::vector<int16_t>(cSoundBuffer::kRingBytes, 1));
    const auto streamed = Load("long.wav", true);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(m_system->DuplicateSound(streamed), nullptr);
}

// One system is current at a time; a second one does not start, quietly.
// After Finalize nothing loads and nothing plays.
TEST_F(AudioSystemTest, OneCurrentSystemAndNothingAfterFinalize)
{
    EXPECT_EQ(GetCurrentAudioSystem(), m_system);
    const std::shared_ptr<cAudioSystem> second = CreateAudioSystem();
    {
        LogCapture log;
        EXPECT_FALSE(second->Initialize(&m_window));
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_EQ(GetCurrentAudioSystem(), m_system);

    WriteWave(m_dir / "a.wav", 1, kOutputRate, Sine(440.0, kOutputRate, kOutputRate, 0.5));
    const auto sound = Load("a.wav");
    ASSERT_TRUE(sound->Play());
    {
        LogCapture log;
        EXPECT_TRUE(m_system->Finalize());
        EXPECT_EQ(log.Count("Deinitialize of Direct Sound audio system ... OK"), 1u);
    }
    EXPECT_EQ(GetCurrentAudioSystem(), nullptr);
    EXPECT_FALSE(m_system->IsValid());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPosition(), 0.0f);
    EXPECT_FALSE(sound->Play());
    EXPECT_EQ(Load("a.wav"), nullptr);
}

// The worker thread runs beside a system on a real (dummy) output, holds no
// reference to it, and is waited for when the system is finalised or dropped.
TEST(AudioWorker, IsWaitedForAndNeverKeepsTheSystem)
{
    DSound::SetManualPump(false);
    int window = 0;
    for (bool finalizeFirst : {true, false})
    {
        SCOPED_TRACE(finalizeFirst);
        std::shared_ptr<cAudioSystem> system = CreateAudioSystem();
        ASSERT_TRUE(system->Initialize(&window));
        ASSERT_FALSE(system->GetDirectSound()->IsManualPump());
        EXPECT_TRUE(system->IsWorkerRunning());
        const std::weak_ptr<cAudioSystem> weak = system;
        LogCapture log;
        if (finalizeFirst)
        {
            system->Finalize();
            EXPECT_FALSE(system->IsWorkerRunning());
        }
        // The test's pointer is the only one: the system goes here, on this thread.
        system.reset();
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(log.Count("Deinitialize of Direct Sound audio system ... OK"), 1u)
            << "the end of a system is reported once, whoever ends it";
        EXPECT_EQ(GetCurrentAudioSystem(), nullptr);
    }
}

namespace
{
// A decoder of files that begin with "FAIL": a megabyte of silence, and a
// read that throws on any thread but the one that made the prototype (the
// worker's refills).
class CFailingDecoder final : public IDecoder
{
public:
    CFailingDecoder(std::shared_ptr<Event> thrown, uint32_t mainThread)
        : m_thrown(std::move(thrown)), m_mainThread(mainThread)
    {
    }
    std::shared_ptr<IDecoder> Clone() override
    {
        return std::make_shared<CFailingDecoder>(m_thrown, m_mainThread);
    }
    bool CanDecode(const std::shared_ptr<IAudioFile>& file) override
    {
        char head[4] = {};
        const int position = file->Tell();
        const bool fail = file->Read(head, 4) == 4 && std::memcmp(head, "FAIL", 4) == 0;
        file->SeekTo(position);
        return fail;
    }
    bool Open(const std::shared_ptr<IAudioFile>& file) override { return file != nullptr; }
    void Close() override {}
    bool Read(void* destination, uint32_t bytes, uint32_t* delivered) override
    {
        if (Thread::GetCurrentId() != m_mainThread)
        {
            m_thrown->Set();
            throw std::runtime_error("refill failed on purpose");
        }
        std::memset(destination, 0, bytes);
        if (delivered != nullptr)
            *delivered = bytes;
        return true;
    }
    bool Seek(uint32_t /*position*/) override { return true; }
    uint32_t GetSize() const override { return 1u << 20; }
    WAVEFORMATEX GetFormat() const override
    {
        WAVEFORMATEX format;
        format.wFormatTag = 1;
        format.nChannels = 2;
        format.nSamplesPerSec = kOutputRate;
        format.nAvgBytesPerSec = kOutputRate * 4;
        format.nBlockAlign = 4;
        format.wBitsPerSample = 16;
        return format;
    }
    const char* GetName() const override { return "Failing Decoder"; }

private:
    std::shared_ptr<Event> m_thrown;
    uint32_t m_mainThread;
};
} // namespace

// A worker pass that fails writes the crash report into "Out" below the
// working folder and ends the worker; the system is still finalised cleanly.
TEST(AudioWorker, AFailingPassWritesTheCrashReportAndEndsTheWorker)
{
    DSound::SetManualPump(false);
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Out");
    std::ofstream(dir / "fail.snd") << "FAIL and nothing else";
    // The report goes below the working folder: the test works in its own.
    struct SWorkingFolder
    {
        std::filesystem::path previous = std::filesystem::current_path();
        explicit SWorkingFolder(const std::filesystem::path& folder)
        {
            std::filesystem::current_path(folder);
        }
        ~SWorkingFolder() { std::filesystem::current_path(previous); }
    } workingFolder(dir.Path());

    int window = 0;
    const auto thrown = std::make_shared<Event>();
    thrown->Create(true, false);
    std::shared_ptr<cAudioSystem> system = CreateAudioSystem();
    ASSERT_TRUE(system->Initialize(&window));
    system->AddDecoder(std::make_shared<CFailingDecoder>(thrown, Thread::GetCurrentId()));
    LogCapture loadLog;
    const std::shared_ptr<ISoundControler> sound = system->CreateSound((dir / "fail.snd").c_str(), true);
    ASSERT_NE(sound, nullptr) << testing::PrintToString(loadLog.Lines());
    LogCapture log;
    ASSERT_TRUE(sound->Play());
    // The first refill is due once the output has played half the ring (0.74 s).
    EXPECT_EQ(thrown->Wait(30000), Event::Signalled);
    system->Finalize();
    EXPECT_FALSE(system->IsWorkerRunning());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Out/AudioCrash000.txt"));
    EXPECT_EQ(log.Count("refill failed on purpose"), 1u);
}

// Crash reports never overwrite each other and begin with two empty lines
// before the walker's lines and the call stack.
TEST(AudioCrashReport, TakesTheFirstFreeNumber)
{
    TempDir dir;
    std::ofstream(dir / "AudioCrash000.txt") << "old";
    std::ofstream(dir / "AudioCrash001.txt") << "old";
    LogCapture log;
    EXPECT_EQ(WriteAudioCrashReport("test fault", dir.Path().c_str()), kAudioCrashHandled);
    EXPECT_EQ(log.Count("test fault"), 1u);
    std::ifstream in(dir / "AudioCrash002.txt");
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("\n\nSymInit: ", 0), 0u) << text.substr(0, 80);
    // The system's version follows the symbol engine's line.
    const size_t os = text.find("\nOS-Version: ");
    ASSERT_NE(os, std::string::npos) << text.substr(0, 200);
    EXPECT_LT(os, text.find("\ncallstack:\n"));
    EXPECT_EQ(text.find('\n', 2), os) << "right after the first walker line";
    EXPECT_NE(text.find("\ncallstack:\n"), std::string::npos);
    // The frames follow the heading.
    EXPECT_GT(text.size(), text.find("callstack:\n") + 12);
    std::ifstream old(dir / "AudioCrash000.txt");
    std::string first;
    old >> first;
    EXPECT_EQ(first, "old");

    // Without a folder to write to the walk still runs (to stderr only).
    EXPECT_EQ(WriteAudioCrashReport("no folder", (dir / "missing/").c_str()), kAudioCrashHandled);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A report is written whole or not at all: whichever step of the write fails
// (a full disk among them), no report file, truncated or whole, is left, and
// the log says the report could not be written instead of naming it written.
TEST(AudioCrashReport, AFailedWriteLeavesNoReportAndIsLogged)
{
    for (const EFileFault fault : kEveryFileFault)
    {
        SCOPED_TRACE(FileFaultName(fault));
        TempDir dir;
        FailingFileOps ops(fault);
        const LogCapture log;
        EXPECT_EQ(WriteAudioCrashReport("failing write", dir.Path().c_str(), &ops), kAudioCrashHandled);
        const std::string path = (dir.Path() / "AudioCrash000.txt").string();
        EXPECT_EQ(log.Count("The audio worker failed (failing write); crash report '" + path +
                            "' could not be written"),
                  1u)
            << testing::PrintToString(log.Lines());
        EXPECT_EQ(log.Count(path), 2u) << "the failing step's own line names the report too";
        EXPECT_EQ(log.Count("injected fault") + log.Count("the device is full"), 1u);
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }
}

// Names in use are never replaced, also those that cannot be read; the
// leftover of a report killed midway does not survive the next one.
TEST(AudioCrashReport, PassesOverEveryNameInUseAndLogsTheReportWritten)
{
    TempDir dir;
    std::filesystem::create_symlink(dir / "gone.txt", dir / "AudioCrash000.txt");
    std::filesystem::create_directory(dir / "AudioCrash001.txt");
    std::ofstream(dir / "AudioCrash002.txt.tmp-99") << "\n\nSymInit";
    const LogCapture log;
    EXPECT_EQ(WriteAudioCrashReport("in use", dir.Path().c_str()), kAudioCrashHandled);
    const std::string path = (dir.Path() / "AudioCrash002.txt").string();
    EXPECT_EQ(log.Count("The audio worker failed (in use); crash report '" + path + "'"), 1u);
    EXPECT_EQ(log.Count("could not be written"), 0u);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\ncallstack:\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "AudioCrash002.txt.tmp-99"));
}

namespace
{
int64_t g_counter = 0;
int64_t g_frequency = 0;
bool FakeCounter(int64_t& value)
{
    value = g_counter;
    return true;
}
bool FakeFrequency(int64_t& value)
{
    value = g_frequency;
    return g_frequency != 0;
}
} // namespace

// A stopwatch reports whole microseconds between readings and drops the rest.
TEST(HighResClock, StopwatchReadsWholeMicroseconds)
{
    SCounterSource fake;
    fake.counter = &FakeCounter;
    fake.frequency = &FakeFrequency;

    g_frequency = 10000000;
    g_counter = 5000;
    CHighResTimer timer(fake);
    g_counter += 10000;
    EXPECT_EQ(timer.GetElapsedMicroseconds(), 1000);
    g_counter += 3;
    EXPECT_EQ(timer.GetElapsedMicroseconds(), 0);
    g_counter += 10;
    EXPECT_EQ(timer.GetElapsedMicroseconds(), 1); // the 3 earlier ticks are not counted
    g_counter -= 20;
    EXPECT_EQ(timer.GetElapsedMicroseconds(), -2);
    g_counter = 100;
    timer.Restart();
    g_counter = 110;
    EXPECT_EQ(timer.GetElapsedMicroseconds(), 1);

    // No counter: every reading is 0 and the last reading stays.
    g_frequency = 0;
    CHighResTimer none(fake);
    g_counter += 1000000;
    EXPECT_EQ(none.GetElapsedMicroseconds(), 0);
}

// Readings far apart (more ticks than a 64-bit product of a million holds)
// stay exact while the microseconds fit, and stop at the 64-bit bounds when
// they do not: never a wrapped value.
TEST(HighResClock, StopwatchReadingsFarApartNeitherWrapNorOverflow)
{
    SCounterSource fake;
    fake.counter = &FakeCounter;
    fake.frequency = &FakeFrequency;
    constexpr int64_t kFar = int64_t(1) << 62;
    const struct
    {
        int64_t frequency;
        int64_t delta;
        int64_t expected;
    } cases[] = {
        {10000000, kFar, kFar / 10},
        {10000000, -kFar, -(kFar / 10)},
        {3000000, kFar, int64_t(static_cast<__int128>(kFar) * 1000000 / 3000000)},
        {1, kFar, std::numeric_limits<int64_t>::max()},
        {1, -kFar, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases)
    {
        g_frequency = c.frequency;
        g_counter = c.delta < 0 ? kFar : 0;
        CHighResTimer timer(fake);
        g_counter += c.delta;
        EXPECT_EQ(timer.GetElapsedMicroseconds(), c.expected) << c.delta << " ticks at " << c.frequency;
        g_counter += 10 * c.frequency;
        EXPECT_EQ(timer.GetElapsedMicroseconds(), 10000000) << "measured from the far reading";
    }
}

// Clock values are the counter in whole units, exact for every counter rate.
TEST(HighResClock, CountersBecomeWholeUnits)
{
    const struct
    {
        int64_t counter;
        int64_t frequency;
        int64_t units;
        int64_t expected;
    } cases[] = {
        {25, 10000000, 1000000, 2},
        {10000, 10000000, 1000000, 1000},
        {2500000, 2500000, 1000000, 1000000},
        {10000000, 10000000, 1000000000, 1000000000},
        {3, 3000000, 1000000, 1},
        {int64_t(1) << 62, 1000000000, 1000000, (int64_t(1) << 62) / 1000},
        {123, 0, 1000000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CounterToUnits(c.counter, c.frequency, c.units), c.expected)
            << c.counter << " at " << c.frequency;

    // The process clocks follow the kernel's counter (nanoseconds).
    Os::SetManualClock(true, 25000);
    EXPECT_EQ(GetMicrosecondClock(), 25);
    EXPECT_EQ(GetNanosecondClock(), 25000);
    const int64_t before = GetMicrosecondClock();
    Os::AdvanceManualClock(1000000);
    EXPECT_EQ(GetMicrosecondClock() - before, 1000);
    Os::SetManualClock(false);
}
