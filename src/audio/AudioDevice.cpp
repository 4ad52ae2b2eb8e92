#include "audio/AudioDevice.h"

#include "kernel/Log.h"
#include "kernel/Threads.h"

#include <mutex>

namespace Tarvo
{
namespace
{
// The master fade factor, moved by the kernel clock. It starts at 1 (full).
// A fade always runs from the factor it has when the fade starts, so a fade-in
// issued halfway through a fade-out turns back from where it is.
class CMasterFade
{
public:
    void FadeTo(float target, float seconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t now = GetElapsedMilliseconds();
        m_from = GainAt(now);
        m_target = target;
        m_start = now;
        // Also catches a time that is not a number.
        if (!(seconds > 0.0f) || m_from == target)
        {
            m_from = target;
            m_seconds = 0.0;
            return;
        }
        m_seconds = seconds;
    }

    float GetGain()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return GainAt(GetElapsedMilliseconds());
    }

private:
    // The factor at the clock reading; settles the fade once it has arrived.
    float GainAt(uint32_t now)
    {
        if (m_seconds <= 0.0)
            return m_from;
        // Unsigned difference: right across a wrap of the millisecond clock.
        const double progress = double(uint32_t(now - m_start)) / 1000.0 / m_seconds;
        const double gain = m_target > m_from ? double(m_from) + progress : double(m_from) - progress;
        if ((m_target > m_from && gain >= m_target) || (m_target < m_from && gain <= m_target))
        {
            m_from = m_target;
            m_seconds = 0.0;
            return m_target;
        }
        return float(gain);
    }

    std::mutex m_mutex;
    float m_from = 1.0f;
    float m_target = 1.0f;
    // Seconds for a whole fade (0 to 1); 0 while the factor stands still.
    double m_seconds = 0.0;
    uint32_t m_start = 0;
};

// The silent device: accepts every call and plays nothing.
class CNullDevice final : public IAudioDevice
{
public:
    bool Initialize(const std::shared_ptr<IFileSystem>& /*fileSystem*/) override { return true; }
    bool Finalize() override { return true; }
    void FadeOut(float seconds) override { m_fade.FadeTo(0.0f, seconds); }
    void FadeIn(float seconds) override { m_fade.FadeTo(1.0f, seconds); }
    float GetMasterGain() override { return m_fade.GetGain(); }
    int GetKind() const override { return AudioDeviceKind::Null; }

private:
    CMasterFade m_fade;
};

// The output device. It opens audio files through the file system it was
// given; its mixer and the output through SDL audio come with the audio
// subsystem, so for now it keeps the master fade and plays nothing.
class CAudio2Device final : public IAudioDevice
{
public:
    bool Initialize(const std::shared_ptr<IFileSystem>& fileSystem) override
    {
        m_fileSystem = fileSystem;
        return m_fileSystem != nullptr;
    }
    bool Finalize() override
    {
        m_fileSystem.reset();
        return true;
    }
    void FadeOut(float seconds) override { m_fade.FadeTo(0.0f, seconds); }
    void FadeIn(float seconds) override { m_fade.FadeTo(1.0f, seconds); }
    float GetMasterGain() override { return m_fade.GetGain(); }
    int GetKind() const override { return AudioDeviceKind::Output; }

private:
    std::shared_ptr<IFileSystem> m_fileSystem;
    CMasterFade m_fade;
};

// The process-wide device and the engine core it was made for.
struct SAudioGlobals
{
    std::shared_ptr<IAudioDevice> device;
    IKelm* core = nullptr;
};

SAudioGlobals& Globals()
{
    static SAudioGlobals globals;
    return globals;
}
} // namespace

IAudioDevice::~IAudioDevice() = default;

bool CreateAudioDevice(const std::shared_ptr<IFileSystem>& fileSystem, IKelm* core, int kind)
{
    SAudioGlobals& globals = Globals();
    if (!fileSystem || !core)
    {
        TARVO_LOG_ERROR(1, "Cannot create the audio device without a file system and an engine core");
        return false;
    }
    if (globals.device)
    {
        TARVO_LOG_ERROR(1, "The audio device exists already");
        return false;
    }
    std::shared_ptr<IAudioDevice> device;
    if (kind == AudioDeviceKind::Output)
        device = std::make_shared<CAudio2Device>();
    else if (kind == AudioDeviceKind::Null)
        device = std::make_shared<CNullDevice>();
    else
    {
        TARVO_LOG_ERROR(1, "Unknown audio device kind %d", kind);
        return false;
    }
    globals.core = core;
    if (!device->Initialize(fileSystem))
    {
        TARVO_LOG_ERROR(1, "The audio device of kind %d failed to initialize", kind);
        globals.core = nullptr;
        return false;
    }
    globals.device = std::move(device);
    return true;
}

std::shared_ptr<IAudioDevice> GetAudioSystem()
{
    return Globals().device;
}

void ReleaseAudioDevice()
{
    SAudioGlobals& globals = Globals();
    if (!globals.device)
        return;
    globals.core = nullptr;
    globals.device->Finalize();
    globals.device.reset();
}
} // namespace Tarvo
