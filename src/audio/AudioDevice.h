#pragma once
// The audio device: the lowest audio layer the rest of the engine sees. The
// engine core makes one device at start-up (CreateAudioDevice), reaches it
// through GetAudioSystem and releases it at shutdown (ReleaseAudioDevice).
//
// Device kinds: 0 the output device (CAudio2Device), 2 the silent device
// (CNullDevice, which accepts every call and plays nothing). In this version
// both keep the master fade and play nothing: sound objects, the mixer and the
// output through SDL audio come later behind the same interface.
//
// Units: volumes and gains are linear, 0 (silence) to 1 (full); times in seconds.
// Main thread only, except GetMasterGain, which any thread may call.
#include <memory>

namespace Tarvo
{
class IFileSystem;
class IKelm;

namespace AudioDeviceKind
{
enum Value : int
{
    Output = 0,
    Null = 2,
};
} // namespace AudioDeviceKind

class IAudioDevice
{
public:
    virtual ~IAudioDevice();
    // Prepares the device to open audio files by name through the file system.
    // Called once, by CreateAudioDevice; false means the device cannot play and
    // is discarded.
    virtual bool Initialize(const std::shared_ptr<IFileSystem>& fileSystem) = 0;
    // Releases everything the device plays with; afterwards nothing is heard.
    virtual bool Finalize() = 0;
    // Moves the master fade factor linearly to 0 at the rate of a whole fade
    // (1 to 0) per the given seconds, from wherever it is now; 0 seconds or
    // less (or not a number) silences at once.
    virtual void FadeOut(float seconds) = 0;
    // The same towards 1 (full volume); 0 seconds or less restores at once.
    virtual void FadeIn(float seconds) = 0;
    // The master fade factor now, 0 to 1, as the kernel clock
    // (GetElapsedMilliseconds) has moved it since the last fade call.
    virtual float GetMasterGain() = 0;
    // The device kind (AudioDeviceKind).
    virtual int GetKind() const = 0;
};

// Makes the device of the kind, initialises it with the file system and keeps
// it as the process-wide device. False (logged) when the file system or the
// core is missing, a device exists already (it stays), the kind is unknown or
// the device does not initialise.
bool CreateAudioDevice(const std::shared_ptr<IFileSystem>& fileSystem, IKelm* core, int kind);
// The process-wide device; empty when none exists.
std::shared_ptr<IAudioDevice> GetAudioSystem();
// Finalises the process-wide device and releases it; nothing without one.
void ReleaseAudioDevice();
} // namespace Tarvo
