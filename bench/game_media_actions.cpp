// Playing sounds through actions: 1,000 firings of CPlaySoundAction (its
// conditions, the fast-forward checks, the play, the last instance and the
// three setters), 125 sound scripts 8 times each (within the manager's limit
// of instances per sound) on the real sound manager over a device that only
// stores what it is told; every sound stops at the end of a call. A click
// starts a sound or two; a thousand stay within a tenth of a 60 Hz frame:
// the budget is 1,667 µs (processor time of the thread, median of rounds;
// BenchTiming.h).
#include "BenchTiming.h"
#include "audio/AudioDevice.h"
#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "game/actions/SoundActions.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"

#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kSounds = 125;
constexpr int kPlaysPerSound = 8;

// A sound that stores its settings and always plays.
class CStoringSound final : public ISoundLow
{
public:
    bool Load(const std::string&) override { return true; }
    void Unload() override {}
    bool PlayFrom(float) override { return true; }
    bool Play() override { return true; }
    void Stop() override {}
    void Pause() override {}
    void Reserved(uint32_t) override {}
    bool IsPlaying() override { return true; }
    bool IsPaused() override { return false; }
    bool IsLoaded() override { return true; }
    bool IsLooping() override { return false; }
    float GetDuration() override { return 10.0f; }
    float GetPosition() override { return 0.0f; }
    float GetPitch() override { return m_pitch; }
    float GetPan() override { return m_pan; }
    float GetVolume() override { return m_volume; }
    void SetVolume(float volume) override { m_volume = volume; }
    void SetPitch(float pitch) override { m_pitch = pitch; }
    void SetPan(float pan) override { m_pan = pan; }
    void SetLooping(bool) override {}

private:
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
};

class CStoringDevice final : public IAudioDevice
{
public:
    bool Initialize(const std::shared_ptr<IFileSystem>&) override { return true; }
    bool Finalize() override { return true; }
    std::shared_ptr<ISoundLow> CreateSound() override { return std::make_shared<CStoringSound>(); }
    std::shared_ptr<IMusicLow> CreateMusic() override { return nullptr; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    void FadeOut(float) override {}
    void FadeIn(float) override {}
};

std::string SoundName(int i)
{
    return std::string("s").append(std::to_string(i)).append(".snd");
}

struct SSetup
{
    SSetup()
    {
        CKelm::CreateCore();
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        std::filesystem::create_directories(dir.Path() / "Game");
        for (int i = 0; i < kSounds; ++i)
            std::ofstream(dir.Path() / "Game" / SoundName(i))
                << "<Sound><CSample><CSampleFile FileName=\"tone.wav\"/></CSample></Sound>";
        fileSystem = Test::MakeFileSystem((dir.Path() / "Game").string());
        CKelm::GetServiceSlots().fileSystem = fileSystem;
        CKelm::GetServiceSlots().audioDevice = std::make_shared<CStoringDevice>();
        manager = std::make_shared<CSoundManager>();
        CKelm::GetServiceSlots().soundManager = manager;
        scene = CreateHierarchy(false);
        for (int play = 0; play < kPlaysPerSound; ++play)
            for (int i = 0; i < kSounds; ++i)
            {
                auto action = std::dynamic_pointer_cast<CPlaySoundAction>(
                    scene->CreateObject("Play" + std::to_string(actions.size()), "CPlaySoundAction", nullptr));
                if (!action)
                    continue;
                action->FindProperty("Sound", "")->SetValue(SoundName(i));
                action->FindProperty("Volume", "")->SetValue(0.5f);
                action->FindProperty("Pitch", "")->SetValue(1.5f);
                action->FindProperty("Pan", "")->SetValue(-0.5f);
                actions.push_back(action);
            }
    }
    ~SSetup()
    {
        manager->StopAllSounds();
        actions.clear();
        scene->Finalize();
        scene.reset();
        manager.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    Test::TempDir dir;
    std::shared_ptr<IFileSystem> fileSystem;
    std::shared_ptr<CSoundManager> manager;
    std::shared_ptr<CHierarchy> scene;
    std::vector<std::shared_ptr<CPlaySoundAction>> actions;
};

void FireAll(SSetup& setup)
{
    for (const std::shared_ptr<CPlaySoundAction>& action : setup.actions)
        action->FireAction();
    setup.manager->StopAllSounds();
}

void BM_PlaySoundActions(benchmark::State& state)
{
    SSetup setup;
    // Every firing must start an instance, or the measure is void.
    for (const std::shared_ptr<CPlaySoundAction>& action : setup.actions)
        action->FireAction();
    const size_t playing = setup.manager->GetPlayingCount();
    setup.manager->StopAllSounds();
    if (playing != size_t(kSounds * kPlaysPerSound))
    {
        state.SkipWithError("not every firing played: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, [&] { FireAll(setup); }, options);
    for (auto _ : state)
        FireAll(setup);
    result.Report(state, "budget", "1,000 sound actions fired (a tenth of a 60 Hz frame)", 1667.0);
    state.counters["actions"] = double(setup.actions.size());
}
} // namespace

BENCHMARK(BM_PlaySoundActions)->Unit(benchmark::kMicrosecond);
