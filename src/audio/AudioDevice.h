#pragma once
// The audio device: the lowest audio layer the rest of the engine sees. The
// engine core makes one device at start-up (CreateAudioDevice), reaches it
// through GetGlobalAudioDevice and releases it at shutdown (ReleaseAudioDevice).
// Sample files ask the device for sound objects (ISoundLow), songs for music
// objects (IMusicLow); both are ISfxBase with the same operations.
//
// Device kinds: 2 the silent device (CNullDevice, which accepts every call and
// plays nothing); every other kind the output device (CAudio2Device), which
// mixes through the DirectSound stand-in on SDL audio.
//
// Units: volume a linear gain from 0 to 1; pan from -1 (left) through 0 to 1
// (right); pitch a playback-rate factor from 0.5 to 2 (the played rate is the
// file's rate times the pitch); positions and durations in seconds of playback
// at the current pitch, so a pitch of 2 halves a sound's duration. A value that
// is not a finite number is refused: the setter keeps the value it had.
//
// What callers may rely on: the end of a sound is never signalled (owners poll
// ISfxBase::IsPlaying every frame); every operation is harmless on an unloaded
// object (plays give false, queries false or 0, setters store their value); a
// paused sound reports not playing and paused. The device functions and the
// sound objects are called from the main thread; the output device guards what
// its worker thread shares with them itself.
#include <cstdint>
#include <memory>
#include <string>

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

// A sound or music object: one audio file, loaded by name, played, paused and shaped.
class ISfxBase
{
public:
    virtual ~ISfxBase();
    // Loads the named audio file through the engine file system, replacing
    // anything loaded before; false (the object is then unloaded) when the file
    // cannot be opened or decoded.
    virtual bool Load(const std::string& fileName) = 0;
    // Forgets the loaded data; the settings remain.
    virtual void Unload() = 0;
    // Plays from the position (seconds) and forgets a pause; false when unloaded.
    virtual bool PlayFrom(float seconds) = 0;
    // Resumes from the pause position when paused, else plays from the start;
    // pushes looping, volume, pitch and pan. False when unloaded.
    virtual bool Play() = 0;
    // Stops, rewinds to the start and forgets a pause.
    virtual void Stop() = 0;
    // Only a loaded sound that plays and is not paused is paused: its position
    // is remembered and it stops. Otherwise nothing happens.
    virtual void Pause() = 0;
    // No effect in any implementation.
    virtual void Reserved(uint32_t value) = 0;
    // Playing now: false when unloaded, stopped, ended or paused.
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual bool IsLoaded() = 0;
    // The loaded sound's looping; false when unloaded.
    virtual bool IsLooping() = 0;
    // The length in seconds at the current pitch.
    virtual float GetDuration() = 0;
    // The play position in seconds; 0 when unloaded, stopped or ended.
    virtual float GetPosition() = 0;
    virtual float GetPitch() = 0;
    virtual float GetPan() = 0;
    virtual float GetVolume() = 0;
    // Clamp to the unit's range, store and apply at once when loaded (a value set
    // before loading applies at the next play). Non-finite values are refused.
    virtual void SetVolume(float volume) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetPan(float pan) = 0;
    virtual void SetLooping(bool looping) = 0;
};

class ISoundLow : public ISfxBase
{
public:
    // A new, stopped sound that plays the same loaded data without loading it
    // again (volume 1, pan 0, pitch 1, no looping, no pause); empty when nothing
    // is loaded or the implementation cannot share.
    virtual std::shared_ptr<ISoundLow> Clone();
};

class IMusicLow : public ISfxBase
{
};

class IAudioDevice
{
public:
    virtual ~IAudioDevice();
    // Prepares the device to open audio files by name through the file system.
    // Called once, by CreateAudioDevice; false means the device cannot play and
    // is discarded.
    virtual bool Initialize(const std::shared_ptr<IFileSystem>& fileSystem) = 0;
    // Releases everything the device plays with; afterwards nothing more is
    // heard and sound objects report not playing.
    virtual bool Finalize() = 0;
    // A new, unloaded sound object; may be empty when the device cannot make one.
    virtual std::shared_ptr<ISoundLow> CreateSound() = 0;
    // A new, unloaded music object (large music files stream); may be empty.
    virtual std::shared_ptr<IMusicLow> CreateMusic() = 0;
    // The master volume, which scales everything the device plays.
    virtual void SetVolume(float volume) = 0;
    // The master volume last set, without any fade.
    virtual float GetVolume() = 0;
    // Moves the master fade factor linearly to 0 at the rate of a whole fade per
    // the given seconds, from wherever it is now; 0 seconds or less (or not a
    // number) silences at once.
    virtual void FadeOut(float seconds) = 0;
    // The same towards 1; 0 seconds or less restores at once.
    virtual void FadeIn(float seconds) = 0;
    // False; no device answers otherwise (the silent device too), so a movie
    // may follow the music clock on any device that exists.
    virtual bool IsNullDevice();
};

// Makes the device of the kind, initialises it with the file system and keeps
// it as the process-wide device. False when the file system or the core is
// missing, a device exists already (it stays) or the device does not
// initialise (it is destroyed; no silent device is put in its place).
bool CreateAudioDevice(const std::shared_ptr<IFileSystem>& fileSystem, IKelm* core, int kind);
// The process-wide device; empty when none exists.
std::shared_ptr<IAudioDevice> GetGlobalAudioDevice();
// Finalises the process-wide device and lets it go; nothing without one.
void ReleaseAudioDevice();
// The engine core given to CreateAudioDevice, while the device is made and
// lives; null otherwise. The output device finds the main window through it.
IKelm* GetAudioDeviceCore();
} // namespace Tarvo
