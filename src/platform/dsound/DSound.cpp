/*
 * Implements DirectSound-style devices whose buffers are mixed in software to stereo, either from
 * SDL's audio callback or on request in manual mode. A Device and the SoundBuffers it creates
 * share one MixerCore. Play lists a buffer with the core, and each render adds the listed voices
 * into an accumulator and converts that to float or 16-bit output. The core's mutex guards the
 * list and the buffers' changing state. Destroying the Device closes the core, after which
 * surviving buffers report themselves lost.
 */
#include "platform/dsound/DSound.h"

#include "platform/dsound/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Tarvo::DSound
{
namespace
{
// Declared ahead because MixerCore lists buffers by pointer. The MixerCore bodies that reach into
// a buffer are defined below the full class for the same reason.
class SoundBuffer;

// Frames mixed per pass into the accumulator; longer renders run in passes.
constexpr size_t kChunkFrames = 1024;

// All bounds are inclusive. The upper limits also keep the casts in OpenOutput exact: 8192 frames
// fit in a Uint16 and 192000 Hz fits in an int.
bool SettingsValid(const MixerSettings& settings)
{
    return settings.sampleRate >= 8000 && settings.sampleRate <= 192000 && settings.periodFrames >= 16 &&
           settings.periodFrames <= 8192 &&
           (settings.format == SampleFormat::S16 || settings.format == SampleFormat::F32);
}

// The sample bytes one buffer and its duplicates share.
struct SampleStore
{
    std::unique_ptr<uint8_t[]> bytes;
    DWORD size = 0;
};

// The mix of one device: the playing buffers, the accumulator and the lock
// that the SDL callback and every buffer call share. Buffers keep it alive,
// so a buffer may outlive its device.
class MixerCore
{
public:
    explicit MixerCore(const MixerSettings& settings, bool manual) : m_settings(settings), m_manual(manual)
    {
        // Room for 64 listed buffers up front, so Play does not normally allocate while it holds
        // the lock that the audio callback needs.
        m_voices.reserve(64);
    }

    std::mutex& Mutex() { return m_mutex; }
    const MixerSettings& Settings() const { return m_settings; }
    bool IsManual() const { return m_manual; }
    // Both under the lock.
    bool IsClosed() const { return m_closed; }
    void Close();

    // Under the lock: the buffer is listed until it stops (a listed buffer stays listed).
    void AddVoice(SoundBuffer* buffer);
    void RemoveVoice(SoundBuffer* buffer);

    // Under the lock: the next frames of the mix.
    void RenderLocked(float* out, size_t frames) { RenderAs(out, frames); }
    void RenderLocked(int16_t* out, size_t frames) { RenderAs(out, frames); }

    // Takes the lock itself, so it must not be called with the lock held; RenderLocked is for that
    // case. Zero frames succeed and write nothing, but a null out fails even then.
    template <typename Sample> HRESULT Render(Sample* out, DWORD frames)
    {
        if (out == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return DSERR_INVALIDCALL;
        RenderAs(out, frames);
        return DS_OK;
    }

private:
    template <typename Sample> void RenderAs(Sample* out, size_t frames);

    std::mutex m_mutex;
    const MixerSettings m_settings;
    const bool m_manual;
    bool m_closed = false;
    // Plain pointers that own nothing: a buffer has to leave this list before it is destroyed.
    // Each entry's Listed flag is kept in step with its presence here.
    std::vector<SoundBuffer*> m_voices;
    // Interleaved left and right sums for one pass, 2048 floats. It is shared scratch space, so
    // only one render may run at a time, which the lock ensures.
    float m_acc[2 * kChunkFrames];
};

// One secondary buffer. Its state is guarded by its mixer's lock.
class SoundBuffer final : public IDirectSoundBuffer
{
public:
    SoundBuffer(std::shared_ptr<MixerCore> mixer, std::shared_ptr<SampleStore> store,
                const WAVEFORMATEX& format, DWORD flags)
        : m_mixer(std::move(mixer)), m_store(std::move(store)), m_format(format), m_flags(flags)
    {
        m_voice.bytes = m_store->bytes.get();
        // Bytes after the last whole frame are never played: 10 bytes at 4 bytes per frame give 2
        // frames.
        m_voice.frameCount = m_store->size / format.nBlockAlign;
        m_voice.channels = format.nChannels;
        m_voice.bitsPerSample = format.wBitsPerSample;
        m_frequency = format.nSamplesPerSec;
        m_voice.step = Mix::StepFor(m_frequency, m_mixer->Settings().sampleRate);
    }

    // A duplicate: same bytes, format, flags and voice settings; stopped at 0.
    SoundBuffer(const SoundBuffer& original)
        : IDirectSoundBuffer(), m_mixer(original.m_mixer), m_store(original.m_store),
          m_format(original.m_format), m_flags(original.m_flags)
    {
        // The caller holds the mixer's lock, since a render could be moving the original's
        // position during this copy. m_listed and m_references are not copied: the duplicate
        // starts unlisted with one reference.
        m_voice = original.m_voice;
        m_voice.playing = false;
        m_voice.looping = false;
        m_voice.position = 0;
        m_volume = original.m_volume;
        m_pan = original.m_pan;
        m_frequency = original.m_frequency;
    }

    const std::shared_ptr<MixerCore>& Mixer() const { return m_mixer; }
    Mix::Voice& Voice() { return m_voice; }
    bool& Listed() { return m_listed; }

    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        // The last release takes the buffer off the voice list under the lock, so no render can be
        // using the pointer when the object goes.
        const ULONG left = --m_references;
        if (left == 0)
        {
            {
                std::lock_guard lock(m_mixer->Mutex());
                m_mixer->RemoveVoice(this);
            }
            // The lock's scope has to end before this line. The buffer may hold the last reference
            // to the mixer, and deleting it would then destroy a mutex that is still locked.
            delete this;
        }
        return left;
    }

    HRESULT GetStatus(DWORD* status) override
    {
        if (status == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mixer->Mutex());
        DWORD bits = 0;
        if (m_voice.playing)
            bits |= DSBSTATUS_PLAYING | (m_voice.looping ? DSBSTATUS_LOOPING : 0);
        // Closing the mixer also clears playing, and Play refuses a closed mixer, so a lost buffer
        // does not report itself as playing.
        if (m_mixer->IsClosed())
            bits |= DSBSTATUS_BUFFERLOST;
        *status = bits;
        return DS_OK;
    }

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override
    {
        std::lock_guard lock(m_mixer->Mutex());
        // The position is fixed point, with whole frames above kFractionBits. Cursors are byte
        // offsets of whole frames, and either output pointer may be null.
        const uint64_t frame = m_voice.position >> Mix::kFractionBits;
        const DWORD play = DWORD(frame * m_format.nBlockAlign);
        DWORD write = play;
        if (m_voice.playing)
        {
            // What the next mix period reads, in whole frames (rounded up).
            const uint64_t period = m_mixer->Settings().periodFrames;
            // The fraction already reached counts towards the span. With a period of 512 and a
            // step of kUnityStep, a position exactly on a frame leads by 512 frames, and one half
            // a frame further on leads by 513. In a buffer of 1000 frames with play at frame 600,
            // the first case wraps to a write cursor at frame 112.
            const uint64_t readSpan = period * m_voice.step + (m_voice.position & (Mix::kUnityStep - 1));
            const uint64_t lead = (readSpan + Mix::kUnityStep - 1) >> Mix::kFractionBits;
            write = DWORD((frame + lead) % m_voice.frameCount * m_format.nBlockAlign);
        }
        if (playCursor != nullptr)
            *playCursor = play;
        if (writeCursor != nullptr)
            *writeCursor = write;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD offset) override
    {
        // Rounds down to a whole frame: offset 10 with 4-byte frames becomes frame 2. The second
        // test below catches offsets in a partial last frame, such as offset 9 of a 10-byte
        // buffer, which has only frames 0 and 1.
        const DWORD frame = offset / m_format.nBlockAlign;
        if (offset >= m_store->size || frame >= m_voice.frameCount)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mixer->Mutex());
        m_voice.position = uint64_t(frame) << Mix::kFractionBits;
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override
    {
        // Every output that was passed is cleared before any check, so a failed call leaves null
        // pointers and zero counts behind.
        if (part1 != nullptr)
            *part1 = nullptr;
        if (bytes1 != nullptr)
            *bytes1 = 0;
        if (part2 != nullptr)
            *part2 = nullptr;
        if (bytes2 != nullptr)
            *bytes2 = 0;
        if (part1 == nullptr || bytes1 == nullptr ||
            (flags & ~(DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER)) != 0)
            return DSERR_INVALIDPARAM;
        const DWORD size = m_store->size;
        // GetCurrentPosition takes the mixer's lock, which is not recursive, so Lock must not be
        // holding it here.
        if ((flags & DSBLOCK_FROMWRITECURSOR) != 0)
            GetCurrentPosition(nullptr, &offset);
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0)
        {
            offset = 0;
            bytes = size;
        }
        if (bytes == 0 || bytes > size || offset >= size)
            return DSERR_INVALIDPARAM;
        // A range that runs past the end is split in two. With a size of 1000, offset 900 and 300
        // bytes, part 1 gets 100 bytes at 900 and part 2 gets 200 bytes from the start. Without
        // somewhere to put part 2, such a range is refused rather than shortened.
        const DWORD first = std::min(bytes, size - offset);
        if (first < bytes && (part2 == nullptr || bytes2 == nullptr))
            return DSERR_INVALIDPARAM;
        *part1 = m_store->bytes.get() + offset;
        *bytes1 = first;
        if (first < bytes)
        {
            *part2 = m_store->bytes.get();
            *bytes2 = bytes - first;
        }
        return DS_OK;
    }

    // Only validates its arguments. Lock hands out pointers straight into the shared store, so
    // there is nothing to copy back, and duplicates see the written bytes too.
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override
    {
        const uint8_t* base = m_store->bytes.get();
        const DWORD size = m_store->size;
        const auto inside = [&](const void* part, DWORD count)
        {
            const auto* p = static_cast<const uint8_t*>(part);
            // The count is compared with the room left after p, which avoids adding it to an
            // offset and overflowing.
            return p >= base && p < base + size && count <= size - DWORD(p - base);
        };
        if (part1 == nullptr || !inside(part1, bytes1))
            return DSERR_INVALIDPARAM;
        // Lock's second part always begins at the start of the buffer, so no other address is
        // accepted.
        if (part2 != nullptr && (part2 != base || bytes2 > size))
            return DSERR_INVALIDPARAM;
        return DS_OK;
    }

    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override
    {
        if (reserved1 != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mixer->Mutex());
        if (m_mixer->IsClosed())
            return DSERR_BUFFERLOST;
        // The position is left as it is, so playback resumes where it stopped. On a buffer that is
        // already playing, only the looping choice changes.
        m_voice.looping = (flags & DSBPLAY_LOOPING) != 0;
        m_voice.playing = true;
        m_mixer->AddVoice(this);
        return DS_OK;
    }

    // The buffer stays listed until the next render drops it. A Play before then finds it still
    // listed and does not add it twice.
    HRESULT Stop() override
    {
        std::lock_guard lock(m_mixer->Mutex());
        m_voice.playing = false;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override
    {
        if ((m_flags & DSBCAPS_CTRLVOLUME) == 0)
            return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mixer->Mutex());
        m_volume = volume;
        // The voice stores only the two combined gains, so a change of volume or pan has to
        // recompute both from m_volume and m_pan.
        Mix::PanGains(m_volume, m_pan, m_voice.gainLeft, m_voice.gainRight);
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override { return ReadControl(DSBCAPS_CTRLVOLUME, volume, m_volume); }

    HRESULT SetPan(LONG pan) override
    {
        if ((m_flags & DSBCAPS_CTRLPAN) == 0)
            return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mixer->Mutex());
        m_pan = pan;
        Mix::PanGains(m_volume, m_pan, m_voice.gainLeft, m_voice.gainRight);
        return DS_OK;
    }

    HRESULT GetPan(LONG* pan) override { return ReadControl(DSBCAPS_CTRLPAN, pan, m_pan); }

    HRESULT SetFrequency(DWORD frequency) override
    {
        if ((m_flags & DSBCAPS_CTRLFREQUENCY) == 0)
            return DSERR_CONTROLUNAVAIL;
        // Replaced before the range check, because the constant is a request for the format's own
        // rate and not a rate within the limits.
        if (frequency == DSBFREQUENCY_ORIGINAL)
            frequency = m_format.nSamplesPerSec;
        if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mixer->Mutex());
        m_frequency = frequency;
        m_voice.step = Mix::StepFor(frequency, m_mixer->Settings().sampleRate);
        return DS_OK;
    }

    HRESULT GetFrequency(DWORD* frequency) override
    {
        return ReadControl(DSBCAPS_CTRLFREQUENCY, frequency, m_frequency);
    }

    HRESULT GetFormat(WAVEFORMATEX* format) override
    {
        if (format == nullptr)
            return DSERR_INVALIDPARAM;
        *format = m_format;
        return DS_OK;
    }

private:
    // Private, so that buffers end through Release, which unlists them first.
    ~SoundBuffer() override = default;

    // A getter of a control: the value as it is under the lock.
    template <typename Value> HRESULT ReadControl(DWORD control, Value* out, const Value& value)
    {
        if ((m_flags & control) == 0)
            return DSERR_CONTROLUNAVAIL;
        if (out == nullptr)
            return DSERR_INVALIDPARAM;
        // The value arrives by reference and is read only here, under the lock; passing it by
        // value would read it before the lock was taken.
        std::lock_guard lock(m_mixer->Mutex());
        *out = value;
        return DS_OK;
    }

    const std::shared_ptr<MixerCore> m_mixer;
    const std::shared_ptr<SampleStore> m_store;
    const WAVEFORMATEX m_format;
    const DWORD m_flags;
    std::atomic<ULONG> m_references{1};
    // Under the mixer's lock:
    Mix::Voice m_voice;
    bool m_listed = false;
    LONG m_volume = 0;
    LONG m_pan = 0;
    DWORD m_frequency = 0;
};

// Called with the lock held. Flags and list are cleared together, so a later Release finds nothing
// to remove. Nothing sets m_closed back, so Play fails from here on.
void MixerCore::Close()
{
    m_closed = true;
    for (SoundBuffer* buffer : m_voices)
    {
        buffer->Voice().playing = false;
        buffer->Listed() = false;
    }
    m_voices.clear();
}

void MixerCore::AddVoice(SoundBuffer* buffer)
{
    if (buffer->Listed())
        return;
    m_voices.push_back(buffer);
    buffer->Listed() = true;
}

void MixerCore::RemoveVoice(SoundBuffer* buffer)
{
    if (!buffer->Listed())
        return;
    std::erase(m_voices, buffer);
    buffer->Listed() = false;
}

template <typename Sample> void MixerCore::RenderAs(Sample* out, size_t frames)
{
    // Works in passes the accumulator can hold: 2500 frames run as 1024, 1024 and 452. Voices keep
    // their positions between passes, so the split leaves no gap in the output.
    while (frames > 0)
    {
        const size_t chunk = std::min(frames, kChunkFrames);
        std::fill_n(m_acc, 2 * chunk, 0.0f);
        for (SoundBuffer* buffer : m_voices)
            Mix::MixVoice(buffer->Voice(), m_acc, chunk);
        // Dropping voices after the mixing loop keeps the list unchanged while it is being walked.
        // Clearing Listed lets a later Play add the buffer again.
        std::erase_if(m_voices,
                      [](SoundBuffer* buffer)
                      {
                          if (buffer->Voice().playing)
                              return false;
                          buffer->Listed() = false;
                          return true;
                      });
        if constexpr (std::is_same_v<Sample, float>)
            Mix::StoreFloat(m_acc, out, chunk);
        else
            Mix::StoreS16(m_acc, out, chunk);
        out += 2 * chunk;
        frames -= chunk;
    }
}

// ---- The process-wide manual pump.
struct ManualPump
{
    std::mutex mutex;
    bool on = false;
    MixerSettings settings;
    // Weak, so the pump does not keep a mixer alive once its device and buffers are gone.
    std::weak_ptr<MixerCore> newest;
};

ManualPump& Pump()
{
    static ManualPump pump;
    return pump;
}

// Owns the SDL output and the count of mixed periods. The mixing state lives in the shared core,
// because buffers may still need it after the device has gone.
class Device final : public IDirectSound
{
public:
    explicit Device(std::shared_ptr<MixerCore> mixer) : m_mixer(std::move(mixer)) {}

    const std::shared_ptr<MixerCore>& Core() const { return m_mixer; }

    // Opens SDL audio for the mixer; false (SDL untouched) when no output opens.
    bool OpenOutput()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        const MixerSettings& settings = m_mixer->Settings();
        SDL_AudioSpec wanted;
        SDL_zero(wanted);
        wanted.freq = int(settings.sampleRate);
        wanted.format = settings.format == SampleFormat::F32 ? AUDIO_F32SYS : AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = Uint16(settings.periodFrames);
        wanted.callback = &Device::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained;
        // No changes allowed: SDL converts to the device's own format itself.
        m_output = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        // The subsystem was started above, so it is given back on failure. m_output stays 0, which
        // tells the destructor that there is nothing to close.
        if (m_output == 0)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // SDL opens devices paused, so callbacks start only from this call, once m_output has been
        // set.
        SDL_PauseAudioDevice(m_output, 0);
        return true;
    }

    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT SetCooperativeLevel(void* /*window*/, DWORD level) override
    {
        // Tested before the range check, because this level lies above DSSCL_EXCLUSIVE and would
        // otherwise be reported as an invalid parameter. Accepted levels are not stored.
        if (level == DSSCL_WRITEPRIMARY)
            return DSERR_UNSUPPORTED;
        if (level < DSSCL_NORMAL || level > DSSCL_EXCLUSIVE)
            return DSERR_INVALIDPARAM;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override
    {
        if (buffer == nullptr)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer != nullptr)
            return DSERR_NOAGGREGATION;
        if (desc == nullptr || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != 36) ||
            desc->dwReserved != 0 || desc->lpwfxFormat == nullptr)
            return DSERR_INVALIDPARAM;
        if ((desc->dwFlags & ~kSupportedBufferFlags) != 0)
            return DSERR_UNSUPPORTED;
        const WAVEFORMATEX& format = *desc->lpwfxFormat;
        const bool bitsOk = format.wBitsPerSample == 8 || format.wBitsPerSample == 16 ||
                            format.wBitsPerSample == 24 || format.wBitsPerSample == 32;
        // The block size has to match the channels and bits exactly, for example 2 * 16 / 8 = 4.
        // It is therefore never 0, and the buffer can divide by it.
        if (format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels < 1 || format.nChannels > 2 || !bitsOk ||
            format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8 ||
            format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX)
            return DSERR_BADFORMAT;
        // Requiring at least one whole frame keeps frameCount above 0, which the modulo in
        // GetCurrentPosition relies on.
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
            desc->dwBufferBytes < format.nBlockAlign)
            return DSERR_INVALIDPARAM;
        auto store = std::make_shared<SampleStore>();
        // The nothrow form turns a failed sample allocation into an error code instead of an
        // exception. The bytes start out as zero.
        store->bytes.reset(new (std::nothrow) uint8_t[desc->dwBufferBytes]());
        if (!store->bytes)
            return DSERR_OUTOFMEMORY;
        store->size = desc->dwBufferBytes;
        *buffer = new SoundBuffer(m_mixer, std::move(store), format, desc->dwFlags);
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override
    {
        if (duplicate == nullptr)
            return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // The cast gives null for a null original, so that case is refused here too. A buffer of
        // another device is refused because its state is guarded by a different mixer's lock.
        auto* source = dynamic_cast<SoundBuffer*>(original);
        if (source == nullptr || source->Mixer() != m_mixer)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(m_mixer->Mutex());
        *duplicate = new SoundBuffer(*source);
        return DS_OK;
    }

    MixerSettings GetMixerSettings() override { return m_mixer->Settings(); }

    HRESULT Render(float* stereo, DWORD frames) override
    {
        // With an SDL output running, a render from the caller would take frames away from the
        // callback, so only manual devices allow it.
        if (!m_mixer->IsManual())
            return DSERR_INVALIDCALL;
        return m_mixer->Render(stereo, frames);
    }

    HRESULT RenderS16(int16_t* stereo, DWORD frames) override
    {
        if (!m_mixer->IsManual())
            return DSERR_INVALIDCALL;
        return m_mixer->Render(stereo, frames);
    }

    bool IsManualPump() override { return m_mixer->IsManual(); }

    uint64_t GetMixedPeriods() override
    {
        std::lock_guard lock(m_progressMutex);
        return m_periods;
    }

    bool WaitForMixedPeriods(uint64_t count, uint32_t timeoutMs) override
    {
        // The count is a total since the device was created, not a number of further periods. It
        // returns false on timeout; on a manual device, where no callback runs, only a count of 0
        // is met.
        std::unique_lock lock(m_progressMutex);
        return m_progressed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_periods >= count; });
    }

private:
    ~Device() override
    {
        // The output is closed before the mixer's lock is taken. The callback needs that lock, so
        // waiting for it while holding the lock would deadlock.
        if (m_output != 0)
        {
            SDL_CloseAudioDevice(m_output); // waits for a running callback
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        std::lock_guard lock(m_mixer->Mutex());
        m_mixer->Close();
    }

    // SDL's audio thread; the device outlives every call (closing the output
    // waits for a running callback).
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length)
    {
        auto* device = static_cast<Device*>(userdata);
        MixerCore* mixer = device->m_mixer.get();
        const bool f32 = mixer->Settings().format == SampleFormat::F32;
        // The length is in bytes and covers both channels: 4096 bytes are 512 float frames or 1024
        // 16-bit frames.
        const size_t frames = size_t(length) / (f32 ? 2 * sizeof(float) : 2 * sizeof(int16_t));
        {
            std::lock_guard lock(mixer->Mutex());
            if (f32)
                mixer->RenderLocked(reinterpret_cast<float*>(stream), frames);
            else
                mixer->RenderLocked(reinterpret_cast<int16_t*>(stream), frames);
        }
        {
            // Counted after the mix and with the mixer's lock already released, so a woken waiter
            // knows the period is complete and the two locks are never held together.
            std::lock_guard lock(device->m_progressMutex);
            ++device->m_periods;
        }
        device->m_progressed.notify_all();
    }

    const std::shared_ptr<MixerCore> m_mixer;
    std::atomic<ULONG> m_references{1};
    SDL_AudioDeviceID m_output = 0;
    // Periods the SDL output has mixed, for callers that wait on its progress.
    std::mutex m_progressMutex;
    std::condition_variable m_progressed;
    uint64_t m_periods = 0;
};

template <typename Sample> HRESULT PumpNewest(Sample* stereo, DWORD frames)
{
    std::shared_ptr<MixerCore> mixer;
    {
        // The pump's lock covers only taking a strong reference; rendering runs outside it. If
        // buffers kept the mixer alive after its device went, Render finds it closed and gives the
        // same DSERR_INVALIDCALL as a missing mixer.
        std::lock_guard lock(Pump().mutex);
        mixer = Pump().newest.lock();
    }
    if (!mixer)
        return DSERR_INVALIDCALL;
    return mixer->Render(stereo, frames);
}
} // namespace

HRESULT DirectSoundCreateWith(const MixerSettings& settings, bool manualPump, IDirectSound** ds)
{
    if (ds == nullptr)
        return DSERR_INVALIDPARAM;
    *ds = nullptr;
    if (!SettingsValid(settings))
        return DSERR_INVALIDPARAM;
    auto mixer = std::make_shared<MixerCore>(settings, manualPump);
    auto* device = new Device(mixer);
    // On failure, Release drops the device's only reference and destroys it, and the caller's
    // pointer stays null.
    if (!manualPump && !device->OpenOutput())
    {
        device->Release();
        return DSERR_NODRIVER;
    }
    *ds = device;
    return DS_OK;
}

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** ds, void* outer)
{
    if (ds == nullptr)
        return DSERR_INVALIDPARAM;
    *ds = nullptr;
    if (outer != nullptr)
        return DSERR_NOAGGREGATION;
    // Only the default device, chosen by a null GUID, exists here.
    if (device != nullptr)
        return DSERR_NODRIVER;
    bool manual = false;
    MixerSettings settings;
    {
        // The choice is copied out so that the lock is not held while SDL opens. Without the
        // manual pump, the settings keep their defaults.
        std::lock_guard lock(Pump().mutex);
        manual = Pump().on;
        if (manual)
            settings = Pump().settings;
    }
    const HRESULT result = DirectSoundCreateWith(settings, manual, ds);
    if (manual && SUCCEEDED(result))
    {
        // Only manual devices made through this function become the pump's target; a later one
        // replaces an earlier one. The cast holds because DirectSoundCreateWith hands out nothing
        // but Device objects.
        std::lock_guard lock(Pump().mutex);
        Pump().newest = static_cast<Device*>(*ds)->Core();
    }
    return result;
}

void SetManualPump(bool on, const MixerSettings& settings)
{
    // Affects devices created afterwards; existing ones keep the mode they were built with. The
    // settings are not checked here, so bad ones show up as DSERR_INVALIDPARAM from
    // DirectSoundCreate.
    std::lock_guard lock(Pump().mutex);
    Pump().on = on;
    Pump().settings = settings;
}

bool IsManualPumpOn()
{
    std::lock_guard lock(Pump().mutex);
    return Pump().on;
}

HRESULT PumpManualMix(float* stereo, DWORD frames)
{
    return PumpNewest(stereo, frames);
}

HRESULT PumpManualMixS16(int16_t* stereo, DWORD frames)
{
    return PumpNewest(stereo, frames);
}

float GainFromHundredthsDb(LONG hundredthsDb)
{
    return Mix::GainOf(hundredthsDb);
}
} // namespace Tarvo::DSound
