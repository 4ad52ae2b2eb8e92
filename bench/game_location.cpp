// Entering a location with 20 ambient sounds: EnterLocation (levels saved and
// set, the location events, the playlist check, each ambient sound's
// conditions and play with its volume, pitch and pan) followed by
// LeaveLocation (levels put back, the events, each sound stopped), against
// the reference of the same 20 plays straight through the sound manager
// (play by name, volume, pitch, pan, then an immediate end). Both sides end
// with the manager's update that drops the ended copies. The sounds belong to
// a device that only stores what it is told, so the figure is the engine's
// own work. "ratio" is location / reference, processor time of the thread,
// median of interleaved rounds (BenchTiming.h); the goal is at most 1.2.
#include "BenchTiming.h"
#include "audio/AudioDevice.h"
#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "game/logic/AmbientSound.h"
#include "game/logic/Location.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"
#include "widgets/WidgetSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo;

constexpr int kAmbients = 20;

// A sound that stores its settings and plays until stopped.
class CStoringSound final : public ISoundLow
{
public:
    bool Load(const std::string&) override { return true; }
    void Unload() override {}
    bool PlayFrom(float) override { return m_playing = true; }
    bool Play() override { return m_playing = true; }
    void Stop() override { m_playing = false; }
    void Pause() override {}
    void Reserved(uint32_t) override {}
    bool IsPlaying() override { return m_playing; }
    bool IsPaused() override { return false; }
    bool IsLoaded() override { return true; }
    bool IsLooping() override { return m_looping; }
    float GetDuration() override { return 10.0f; }
    float GetPosition() override { return 1.0f; }
    float GetPitch() override { return m_pitch; }
    float GetPan() override { return m_pan; }
    float GetVolume() override { return m_volume; }
    void SetVolume(float volume) override { m_volume = volume; }
    void SetPitch(float pitch) override { m_pitch = pitch; }
    void SetPan(float pan) override { m_pan = pan; }
    void SetLooping(bool looping) override { m_looping = looping; }

private:
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    bool m_looping = false;
    bool m_playing = false;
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

std::string ScriptName(int i)
{
    return "ambient" + std::to_string(i) + ".snd";
}

struct SSetup
{
    SSetup()
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        std::ofstream(dir.Path() / "loop.wav", std::ios::binary) << "RIFF";
        for (int i = 0; i < kAmbients; ++i)
            std::ofstream(dir.Path() / ScriptName(i), std::ios::binary)
                << "<Sound Ambient=\"1\"><CSample><CSampleFile FileName=\"loop.wav\" Looped=\"1\"/></CSample></Sound>";
        fileSystem = Test::MakeFileSystem(dir.Path().string());
        CKelm::GetServiceSlots().fileSystem = fileSystem;
        CKelm::GetServiceSlots().audioDevice = std::make_shared<CStoringDevice>();
        CSoundManager::CreateInstance();
        manager = CSoundManager::GetInstance();
        CKelm::GetServiceSlots().soundManager = manager;
        scene = CreateHierarchy(false);
        location = std::dynamic_pointer_cast<CLocation>(scene->CreateObject("Location", "CLocation", nullptr));
        if (!location)
            return;
        SetPropertyValue(*location, "Ambient Sounds Volume", 0.5f);
        const auto group = scene->CreateObject("Ambient Sounds", "CGroup", location);
        for (int i = 0; i < kAmbients; ++i)
        {
            const auto ambient = std::dynamic_pointer_cast<CAmbientSound>(
                scene->CreateObject("Sound" + std::to_string(i), "CAmbientSound", group));
            if (!ambient)
                continue;
            SetPropertyValue(*ambient, "Sound", ScriptName(i));
            SetPropertyValue(*ambient, "Volume", 0.8f);
            SetPropertyValue(*ambient, "Pitch", 1.1f);
            SetPropertyValue(*ambient, "Pan", -0.2f);
        }
    }
    ~SSetup()
    {
        location.reset();
        if (scene)
            scene->Finalize();
        scene.reset();
        manager.reset();
        CSoundManager::ReleaseInstance();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    Test::TempDir dir;
    std::shared_ptr<IFileSystem> fileSystem;
    std::shared_ptr<CSoundManager> manager;
    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CLocation> location;
};

void EnterAndLeave(SSetup& setup)
{
    setup.location->EnterLocation();
    setup.location->LeaveLocation();
    setup.manager->Update(0.0f);
}

void PlayAndEnd(SSetup& setup, const std::vector<std::string>& names)
{
    ISoundManager& manager = *setup.manager;
    for (const std::string& name : names)
        if (const std::shared_ptr<ISoundInstance> instance = manager.Play(name).lock())
        {
            instance->SetVolume(0.8f);
            instance->SetPitch(1.1f);
            instance->SetPan(-0.2f);
            instance->ForceEnd();
        }
    setup.manager->Update(0.0f);
}

void BM_EnterLocationWithAmbients(benchmark::State& state)
{
    SSetup setup;
    std::vector<std::string> names;
    for (int i = 0; i < kAmbients; ++i)
        names.push_back(ScriptName(i));
    if (!setup.location)
    {
        state.SkipWithError("no location");
        return;
    }
    setup.location->EnterLocation();
    const size_t started = setup.manager->GetPlayingCount();
    setup.location->LeaveLocation();
    setup.manager->Update(0.0f);
    if (started != size_t(kAmbients) || setup.manager->GetPlayingCount() != 0)
    {
        state.SkipWithError("the ambient sounds did not all start and end: the measure is void");
        return;
    }
    for (auto _ : state)
        EnterAndLeave(setup);
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    Bench::Compare(
        state, [&] { EnterAndLeave(setup); }, [&] { PlayAndEnd(setup, names); }, options)
        .Report(state, "ratio", "the same 20 plays through the sound manager", 1.2);
    state.counters["ambients"] = kAmbients;
}
} // namespace

BENCHMARK(BM_EnterLocationWithAmbients)->Unit(benchmark::kMicrosecond);
