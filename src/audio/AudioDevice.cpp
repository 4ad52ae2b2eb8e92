#include "audio/AudioDevice.h"

#include "audio/Audio2Device.h"
#include "audio/NullDevice.h"
#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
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

ISfxBase::~ISfxBase() = default;

std::shared_ptr<ISoundLow> ISoundLow::Clone()
{
    return nullptr;
}

IAudioDevice::~IAudioDevice() = default;

bool IAudioDevice::IsNullDevice()
{
    return false;
}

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
    if (kind == AudioDeviceKind::Null)
        device = std::make_shared<CNullDevice>();
    else
        device = std::make_shared<CAudio2Device>();
    globals.core = core;
    if (!device->Initialize(fileSystem))
    {
        // A machine without a sound output is no fault of the game's.
        TARVO_LOG_WARNING(1, "The audio device of kind %d failed to initialize; the game runs without sound",
                          kind);
        // No device is left to release, so nothing else would clear the
        // core pointer: it would outlive the core it names.
        globals.core = nullptr;
        return false;
    }
    globals.device = std::move(device);
    return true;
}

std::shared_ptr<IAudioDevice> GetGlobalAudioDevice()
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

IKelm* GetAudioDeviceCore()
{
    return Globals().core;
}
} // namespace Tarvo
