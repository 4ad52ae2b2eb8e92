// Cost of the sound manager's per-frame update with 200 live sound copies,
// each a root over a container, a sample and one looping sample file whose
// low-level sound reports playing. The low-level sounds belong to a device
// that only stores what it is told, so the figure is the manager's own work.
// The reference is the same number of bare volume computations: a volume x
// parent volume x master factor clamped to 0..1 and handed to the same
// sounds' SetVolume. "ratio" is ours / the reference, the median of
// interleaved rounds (BenchTiming.h).
#include "BenchTiming.h"
#include "audio/AudioDevice.h"
#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo;

constexpr int kInstances = 200;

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
};

class CStoringDevice final : public IAudioDevice
{
public:
    bool Initialize(const std::shared_ptr<IFileSystem>&) override { return true; }
    bool Finalize() override { return true; }
    std::shared_ptr<ISoundLow> CreateSound() override
    {
        auto sound = std::make_shared<CStoringSound>();
        m_sounds.push_back(sound);
        return sound;
    }
    std::shared_ptr<IMusicLow> CreateMusic() override { return nullptr; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    void FadeOut(float) override {}
    void FadeIn(float) override {}

    std::vector<std::shared_ptr<CStoringSound>> m_sounds;
};

const char* const kScript = "<Sound Looped=\"1\" Volume=\"0.8\"><CSoundContainer Volume=\"0.9\"><CSample>"
                            "<CSampleFile FileName=\"loop.wav\" Looped=\"1\" FadeOutTime=\"0.5\"/>"
                            "</CSample></CSoundContainer></Sound>";

struct SSetup
{
    SSetup()
    {
        CKelm::CreateCore();
        device = std::make_shared<CStoringDevice>();
        CKelm::GetServiceSlots().audioDevice = device;
        manager = std::make_shared<CSoundManager>();
        for (int i = 0; i < kInstances; ++i)
            handles.push_back(manager->CreateCustomSound(kScript));
        manager->Update(0.0f);
    }
    ~SSetup()
    {
        manager.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }
    std::shared_ptr<CStoringDevice> device;
    std::shared_ptr<CSoundManager> manager;
    std::vector<std::weak_ptr<ISoundInstance>> handles;
};

void BareFrame(SSetup& setup, const std::vector<float>& factors)
{
    for (size_t s = 0; s < setup.device->m_sounds.size(); ++s)
    {
        const float volume = std::min(1.0f, std::max(0.0f, factors[s] * 0.8f * 0.9f)) * 0.7f;
        setup.device->m_sounds[s]->SetVolume(volume);
    }
    benchmark::ClobberMemory();
}

void BM_SoundManagerUpdate(benchmark::State& state)
{
    SSetup setup;
    if (setup.manager->GetPlayingCount() != size_t(kInstances))
    {
        state.SkipWithError("the copies did not all play");
        return;
    }
    for (auto _ : state)
        setup.manager->Update(1.0f / 60.0f);
    state.counters["ns_per_instance"] = benchmark::Counter(double(state.iterations()) * kInstances,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The device made one sound per sample file; the definitions' sounds are
    // among them (200 definitions, 200 copies), so the bare side sets 200 of them.
    std::vector<float> factors(setup.device->m_sounds.size(), 1.0f);
    setup.device->m_sounds.resize(kInstances);
    factors.resize(kInstances);
    Tarvo::Bench::Compare(
        state, [&] { setup.manager->Update(1.0f / 60.0f); }, [&] { BareFrame(setup, factors); },
        {Tarvo::Bench::Timer::ThreadCpu})
        .Report(state, "ratio", "as many bare volume computations handed to SetVolume", 0.0);
    state.counters["playing"] = double(setup.manager->GetPlayingCount());
}
BENCHMARK(BM_SoundManagerUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
