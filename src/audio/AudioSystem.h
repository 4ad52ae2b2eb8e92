#pragma once
// The audio system owns everything that plays: the sound device (the
// DirectSound stand-in), the loaded sound buffers, the buffers that play, the
// decoders, the audio file system, the master volume with its fade, and one
// worker thread that services the playing buffers every 4 ms (refills streamed
// rings, notices ends, frees buffers nobody holds, moves the fade).
//
// Locking: the worker holds the process-wide audio lock (GetAudioLock) for
// each pass; CreateSound, DuplicateSound, Initialize, Finalize, SetVolume and
// the fades take it too, as does every controller operation. The lock is
// re-entrant.
//
// Lifetime: the worker holds no reference to the system. Finalize (which the
// destructor runs too) stops the worker and waits for it outside the audio
// lock, so it must not be called while the caller holds the audio lock.
//
// Manual pump: when the sound device is a manual-pump device (tests), no
// worker thread runs; the caller alternates Pump (one worker pass) and the
// device's Render, which makes every measurement exact and repeatable.
//
// Messages are logged through cAudioSystem::Log at four levels: 0 information,
// 1 warning, 2 error, 3 error prefixed "!!! CRITICAL !!! ".
#include "kernel/Threads.h"
#include "kernel/Utilities.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Tarvo
{
class IAudioFile;
class IAudioFileSystem;
class IDecoder;
class ISoundControler;
class cSoundBuffer;

namespace DSound
{
class IDirectSound;
}

class IAudioSystem
{
public:
    virtual ~IAudioSystem();
    // Starts the sound device for the window (null is not a window), installs
    // the plain-file file system and the decoders, starts the worker and becomes
    // the current audio system. False (logged) when a system is current already
    // (not logged), the device cannot start or the worker cannot.
    virtual bool Initialize(void* window) = 0;
    // Releases every decoder and buffer and the device, stops the worker and is
    // no longer current. Always true.
    virtual bool Finalize() = 0;
    // Loads the named file into a new buffer (large sounds stream; with
    // streamLarge, music, anything above 256 KiB streams) and returns its
    // controller; empty (logged "Can't load audio file '%s'") when it fails.
    virtual std::shared_ptr<ISoundControler> CreateSound(const char* name, bool streamLarge) = 0;
    // A controller over a new buffer that plays the same loaded data; empty for
    // an empty controller or when the data cannot be shared (streamed sounds).
    virtual std::shared_ptr<ISoundControler>
    DuplicateSound(const std::shared_ptr<ISoundControler>& sound) = 0;
    virtual void SetFileSystem(const std::shared_ptr<IAudioFileSystem>& fileSystem) = 0;
    // Appends a decoder prototype; files are offered to them in this order.
    virtual void AddDecoder(const std::shared_ptr<IDecoder>& decoder) = 0;
    // Master volume, clamped to [0, 1] (a value that is not finite is refused).
    virtual void SetVolume(float volume) = 0;
    // The master volume without the fade.
    virtual float GetVolume() = 0;
    // Moves the fade factor linearly to 0 (1) at a whole fade per the seconds,
    // one step per worker pass of 4 ms; 0 seconds or less, or not a number, at once.
    virtual void FadeOut(float seconds) = 0;
    virtual void FadeIn(float seconds) = 0;
};

class cAudioSystem : public IAudioSystem
{
public:
    // Milliseconds between two worker passes, and the fade step's time base.
    static constexpr uint32_t kWorkerPeriodMs = 4;

    cAudioSystem();
    ~cAudioSystem() override;
    cAudioSystem(const cAudioSystem&) = delete;
    cAudioSystem& operator=(const cAudioSystem&) = delete;

    std::shared_ptr<ISoundControler> CreateSound(const char* name, bool streamLarge) override;
    std::shared_ptr<ISoundControler> DuplicateSound(const std::shared_ptr<ISoundControler>& sound) override;
    void SetFileSystem(const std::shared_ptr<IAudioFileSystem>& fileSystem) override;
    void AddDecoder(const std::shared_ptr<IDecoder>& decoder) override;
    void SetVolume(float volume) override;
    float GetVolume() override { return m_masterVolume; }
    void FadeOut(float seconds) override;
    void FadeIn(float seconds) override;

    // Stores self as this object's own weak pointer when system is this object.
    virtual void SetSelf(cAudioSystem* system, const std::weak_ptr<cAudioSystem>& self);
    // Level 0 information, 1 warning, 2 error, 3 critical error; above 3 nothing.
    virtual void Log(int level, const char* format, ...) TARVO_PRINTF(3, 4);
    // One worker pass; called under the audio lock.
    virtual void Update();
    // The sound device exists.
    virtual bool IsValid() = 0;
    // Stores the effective master level and re-applies every buffer's volume.
    virtual void ApplyVolume(float level);
    // The sound device, or null.
    virtual DSound::IDirectSound* GetDirectSound() = 0;

    // Lists the buffer for the worker while it plays (once).
    void AddPlaying(const std::shared_ptr<cSoundBuffer>& buffer);
    // The first decoder prototype that accepts the file; empty (logged) when none.
    std::shared_ptr<IDecoder> FindDecoder(const std::shared_ptr<IAudioFile>& file);
    // The named file through the audio file system; empty for null or a missing file.
    std::shared_ptr<IAudioFile> OpenFile(const char* name);
    // One worker pass under the audio lock, for manual-pump callers.
    void Pump();
    // The fade factor now (0..1).
    float GetFadeFactor();
    // Buffers loaded and buffers listed as playing, for diagnostics and tests.
    size_t GetBufferCount();
    size_t GetPlayingCount();
    // A worker thread was started and has not been waited for yet.
    bool IsWorkerRunning() const { return m_worker.IsCreated(); }

protected:
    // The worker thread's body: passes under the audio lock every 4 ms until
    // stopped or the system is invalid; argument is the system.
    static uint32_t AudioWorkerMain(void* argument, Thread* thread);
    // Stops the worker and waits for it; the caller must not hold the audio lock.
    void StopWorker();
    void FadeTo(float target, float seconds);

    std::shared_ptr<IAudioFileSystem> m_fileSystem;
    std::weak_ptr<cAudioSystem> m_self;
    std::vector<std::weak_ptr<cSoundBuffer>> m_playing;
    std::vector<std::shared_ptr<cSoundBuffer>> m_buffers;
    std::vector<std::shared_ptr<IDecoder>> m_decoders;
    float m_fadeFactor = 1.0f;
    float m_fadeTarget = 1.0f;
    float m_fadeRate = 1.0f;
    float m_masterVolume = 1.0f;
    Thread m_worker;
    Event m_workerWake;
    std::atomic<bool> m_stopWorker{false};
};

// The audio system over the DirectSound stand-in.
class cDSAudioSystem final : public cAudioSystem
{
public:
    cDSAudioSystem();
    ~cDSAudioSystem() override;

    bool Initialize(void* window) override;
    bool Finalize() override;
    bool IsValid() override { return m_directSound != nullptr; }
    DSound::IDirectSound* GetDirectSound() override { return m_directSound; }

private:
    bool StartWorker();

    DSound::IDirectSound* m_directSound = nullptr;
};

// A new DirectSound audio system, not initialised, with its self pointer set.
std::shared_ptr<cAudioSystem> CreateAudioSystem();
// The initialised audio system, empty while none is.
std::shared_ptr<cAudioSystem> GetCurrentAudioSystem();
} // namespace Tarvo
