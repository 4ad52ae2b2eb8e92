#pragma once
// The sound device: a software mixer with the programming model of the
// classic desktop sound API (a device object, secondary sound buffers with
// play and write cursors, volume and pan in hundredths of a decibel), whose
// output goes to SDL2 audio. Only what the engine's audio layer uses exists.
//
// What it guarantees:
// - Every call is thread-safe. One mixer lock guards the voice list and every
//   buffer's state; the SDL audio callback takes it once per period and API
//   calls hold it only for their own short state change. Sample bytes are not
//   guarded: a caller writes, between Lock and Unlock, bytes the mixer is not
//   reading (the region away from the play cursor), as with any streaming ring.
// - Bad input (null pointers, values out of range, non-finite numbers, a
//   format the mixer cannot play) gets a failing result code and changes
//   nothing; no call has undefined behaviour for any argument value.
// - Mixing is exact and repeatable: a device made in manual-pump mode opens
//   no SDL audio and runs no thread; IDirectSound::Render produces the next
//   frames of the mix on demand, so tests can measure what would be heard.
//
// Mixing rules (what a listener hears):
// - Gain in hundredths of a decibel: linear gain = 10^(hdb / 2000), and
//   DSBVOLUME_MIN (-10000) or less is exact silence.
// - Pan: a positive pan attenuates the left channel by pan hundredths of a
//   decibel, a negative pan the right channel by -pan; the centre attenuates
//   nothing. Left gain = 10^((volume - max(0, pan)) / 2000), right gain =
//   10^((volume + min(0, pan)) / 2000), each silent at -10000 or below.
// - A mono buffer feeds both channels; a stereo buffer keeps its channels.
// - Frequency: the buffer is read at its frequency and resampled to the
//   output rate by linear interpolation (step = frequency / output rate), so
//   twice the buffer's own rate doubles the pitch and halves the duration.
//   At a step of exactly 1 samples pass through unchanged.
// - Sources: PCM with 8-bit unsigned or 16-, 24- or 32-bit signed
//   little-endian samples, one or two channels. Everything is summed in float
//   and saturated to [-1, 1] (to [-32768, 32767] for 16-bit output).
// - A looping buffer wraps from its last frame to its first without a gap. A
//   buffer played without DSBPLAY_LOOPING stops right after its last frame:
//   its status loses DSBSTATUS_PLAYING and its play cursor returns to 0.
#include <cstdint>

namespace Tarvo::DSound
{
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using HRESULT = int32_t;

// ---- Result codes: DS_OK (0) succeeds, every DSERR_ value is negative.
constexpr HRESULT DS_OK = 0;
constexpr HRESULT MakeDSoundError(uint32_t code)
{
    return static_cast<HRESULT>(0x88780000u | code);
}
constexpr HRESULT DSERR_GENERIC = MakeDSoundError(1);      // an unexpected internal failure
constexpr HRESULT DSERR_INVALIDPARAM = MakeDSoundError(2); // a pointer, size, flag or value is not acceptable
constexpr HRESULT DSERR_INVALIDCALL = MakeDSoundError(3);  // the call is not valid for this object now
constexpr HRESULT DSERR_OUTOFMEMORY = MakeDSoundError(4);  // storage could not be allocated
constexpr HRESULT DSERR_BADFORMAT = MakeDSoundError(5);    // the wave format cannot be played
constexpr HRESULT DSERR_CONTROLUNAVAIL = MakeDSoundError(6); // the buffer was made without that control flag
constexpr HRESULT DSERR_UNSUPPORTED = MakeDSoundError(7);    // a feature this device does not have
constexpr HRESULT DSERR_NODRIVER = MakeDSoundError(8);       // no audio output could be opened
constexpr HRESULT DSERR_NOAGGREGATION = MakeDSoundError(9);  // an outer object was passed
constexpr HRESULT DSERR_BUFFERLOST = MakeDSoundError(10);    // the device that made the buffer is gone

constexpr bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}
constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}

// ---- Identifiers (only the null identifier is meaningful here).
struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};
inline constexpr GUID GUID_NULL{};

// ---- Wave format of a buffer's bytes.
constexpr WORD WAVE_FORMAT_PCM = 1;

// A PCM format. The device plays wFormatTag WAVE_FORMAT_PCM with nChannels 1
// or 2, wBitsPerSample 8, 16, 24 or 32, nSamplesPerSec within
// [DSBFREQUENCY_MIN, DSBFREQUENCY_MAX] and nBlockAlign = nChannels x
// wBitsPerSample / 8 (bytes per sample frame). nAvgBytesPerSec and cbSize are
// informative and not checked.
struct WAVEFORMATEX
{
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

// ---- Buffer description and capability flags.
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;       // SetFrequency may be called
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;             // SetPan may be called
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;          // SetVolume may be called
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000; // precise play cursor (always the case here)
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;       // refused with DSERR_UNSUPPORTED
// Flags CreateSoundBuffer accepts; any other bit gives DSERR_UNSUPPORTED.
constexpr DWORD kSupportedBufferFlags =
    DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;

constexpr DWORD DSBSIZE_MIN = 4;          // smallest buffer in bytes
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF; // largest buffer in bytes

// Describes a secondary buffer for IDirectSound::CreateSoundBuffer.
// dwSize: sizeof(DSBUFFERDESC), or 36 (the size of the record in its 32-bit
// layout); dwFlags: a combination of kSupportedBufferFlags; dwBufferBytes:
// DSBSIZE_MIN..DSBSIZE_MAX and at least one sample frame (a trailing partial
// frame is never played); dwReserved: 0; lpwfxFormat: the format of the bytes
// (copied; it need not outlive the call); guid3DAlgorithm: GUID_NULL.
struct DSBUFFERDESC
{
    DWORD dwSize = sizeof(DSBUFFERDESC);
    DWORD dwFlags = 0;
    DWORD dwBufferBytes = 0;
    DWORD dwReserved = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
    GUID guid3DAlgorithm = GUID_NULL;
};

// ---- Units and ranges.
constexpr LONG DSBVOLUME_MIN = -10000; // silence
constexpr LONG DSBVOLUME_MAX = 0;      // the buffer's own level
constexpr LONG DSBPAN_LEFT = -10000;   // right channel silent
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;       // left channel silent
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0; // SetFrequency: back to the format's rate
constexpr DWORD DSBFREQUENCY_MIN = 100;    // hertz
constexpr DWORD DSBFREQUENCY_MAX = 200000; // hertz

// ---- Cooperative levels (accepted and remembered; they change nothing here).
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4; // refused with DSERR_UNSUPPORTED

// ---- Play flags, status bits and lock flags.
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;    // the device that made it is gone
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;       // set together with DSBSTATUS_PLAYING
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001; // Lock: ignore the offset, start at the write cursor
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;    // Lock: the whole buffer from its start

// ---- The mixer's output.
enum class SampleFormat : uint8_t
{
    S16, // signed 16-bit, native byte order
    F32, // 32-bit float in [-1, 1]
};

// Output of a device: interleaved stereo at sampleRate. periodFrames is the
// number of frames one SDL callback renders (and the mix period the write
// cursor keeps ahead of the play cursor, see GetCurrentPosition).
struct MixerSettings
{
    DWORD sampleRate = 44100;                // 8000..192000
    DWORD periodFrames = 512;                // 16..8192
    SampleFormat format = SampleFormat::S16; // what SDL is asked for (SDL converts if the device differs)
};

// ---- A secondary sound buffer: sample bytes, a play cursor and its voice settings.
// Made by IDirectSound::CreateSoundBuffer or DuplicateSoundBuffer with one
// reference; Release drops it (the last release stops the buffer and frees it).
// A new buffer is stopped at position 0, volume 0, pan 0, at the format's rate,
// its bytes zero. Methods succeed with DS_OK unless said otherwise.
class IDirectSoundBuffer
{
public:
    virtual ULONG AddRef() = 0;
    // Drops one reference and returns the count left; at 0 the buffer stops and
    // is destroyed (its bytes live on while a duplicate shares them).
    virtual ULONG Release() = 0;

    // The status bits: DSBSTATUS_PLAYING while it plays (lost as soon as a
    // one-shot has played its last frame), DSBSTATUS_LOOPING too when it plays
    // looping, DSBSTATUS_BUFFERLOST once its device is gone. Null: DSERR_INVALIDPARAM.
    virtual HRESULT GetStatus(DWORD* status) = 0;

    // Byte offsets of the play cursor (the next frame the mixer reads) and of
    // the write cursor (from there on the bytes may be written: the play cursor
    // plus what one mix period at the current frequency reads, wrapped at the
    // end; equal to the play cursor while stopped). Either pointer may be null.
    // The cursors move once per mix period (each SDL callback, or each Render).
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;

    // Moves the play cursor to a byte offset (rounded down to a sample frame),
    // playing or not. An offset >= the buffer size gives DSERR_INVALIDPARAM.
    virtual HRESULT SetCurrentPosition(DWORD offset) = 0;

    // Gives access to bytes [offset, offset + bytes) of the buffer. When the
    // range passes the end it wraps: *part1 covers offset to the end and
    // *part2 the rest from the start; otherwise *part2 is null and *bytes2 0.
    // part2 and bytes2 may be null when the range does not wrap. bytes 0 or
    // more than the buffer size, an offset >= the size, null part1 or bytes1,
    // or a wrapping range without part2 or bytes2 give DSERR_INVALIDPARAM (all
    // outputs null or 0). flags: DSBLOCK_FROMWRITECURSOR (the offset is the
    // write cursor), DSBLOCK_ENTIREBUFFER (offset and bytes are ignored: the
    // whole buffer is part1).
    // Locks do not exclude the mixer: the caller writes away from the play cursor.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    // Ends a Lock; pass back what it returned (part2 null when it was). Pointers
    // that are not this buffer's bytes give DSERR_INVALIDPARAM.
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;

    // Starts playing from the play cursor; flags 0 or DSBPLAY_LOOPING.
    // On a buffer that already plays it only changes looping (no restart).
    // reserved1 must be 0 and priority 0, else DSERR_INVALIDPARAM; a buffer
    // whose device is gone gives DSERR_BUFFERLOST.
    virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
    // Stops; the play cursor stays where it is. Stopping a stopped buffer is fine.
    virtual HRESULT Stop() = 0;

    // Volume in hundredths of a decibel, DSBVOLUME_MIN..DSBVOLUME_MAX, else
    // DSERR_INVALIDPARAM. Without DSBCAPS_CTRLVOLUME: DSERR_CONTROLUNAVAIL.
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    // Pan in hundredths of a decibel, DSBPAN_LEFT..DSBPAN_RIGHT, else
    // DSERR_INVALIDPARAM. Without DSBCAPS_CTRLPAN: DSERR_CONTROLUNAVAIL.
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    // Playback rate in hertz, DSBFREQUENCY_MIN..DSBFREQUENCY_MAX, or
    // DSBFREQUENCY_ORIGINAL for the format's own rate; else DSERR_INVALIDPARAM.
    // Without DSBCAPS_CTRLFREQUENCY: DSERR_CONTROLUNAVAIL.
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;

    // The buffer's wave format (a copy).
    virtual HRESULT GetFormat(WAVEFORMATEX* format) = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

// ---- The device: makes buffers and mixes every playing one.
class IDirectSound
{
public:
    virtual ULONG AddRef() = 0;
    // Drops one reference; at 0 the SDL output closes (waiting for a running
    // callback), every buffer of the device stops for good (DSERR_BUFFERLOST
    // on Play) and the device is destroyed. Buffers still held stay valid objects.
    virtual ULONG Release() = 0;

    // Accepts DSSCL_NORMAL, DSSCL_PRIORITY and DSSCL_EXCLUSIVE for any window
    // handle (null too); DSSCL_WRITEPRIMARY gives DSERR_UNSUPPORTED and other
    // values DSERR_INVALIDPARAM. It has no other effect.
    virtual HRESULT SetCooperativeLevel(void* window, DWORD level) = 0;

    // Makes a secondary buffer from a description (see DSBUFFERDESC). Bad
    // description: DSERR_INVALIDPARAM; unsupported flags: DSERR_UNSUPPORTED;
    // a format it cannot play: DSERR_BADFORMAT; outer not null:
    // DSERR_NOAGGREGATION; no memory: DSERR_OUTOFMEMORY. *buffer is null on failure.
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) = 0;

    // Makes a second buffer over the same sample bytes (a write through either
    // is heard in both), with the same format, flags, volume, pan and frequency,
    // stopped at position 0. From then on each has its own cursor, status,
    // volume, pan and frequency. The original must be a buffer of this device
    // (else DSERR_INVALIDPARAM). *duplicate is null on failure.
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;

    // ---- Mixer controls of this device (no counterpart in the desktop API).

    // The output format: rate, period and sample format of the mix.
    virtual MixerSettings GetMixerSettings() = 0;

    // Manual-pump devices only: mixes the next `frames` frames of every playing
    // buffer into interleaved stereo at the output rate (2 x frames values) and
    // advances their cursors exactly as SDL callbacks of the same total length
    // would. The write cursor lead is one period (MixerSettings::periodFrames).
    // Null output: DSERR_INVALIDPARAM; a device with SDL output: DSERR_INVALIDCALL.
    virtual HRESULT Render(float* stereo, DWORD frames) = 0;
    virtual HRESULT RenderS16(int16_t* stereo, DWORD frames) = 0;

    // True when the device was made in manual-pump mode.
    virtual bool IsManualPump() = 0;

    // Periods the SDL output has mixed since the device was made (0 in
    // manual-pump mode), and a wait until that count reaches `count`: true when
    // it did, false when the timeout passed first. Lets a caller follow the
    // output's progress without sleeping.
    virtual uint64_t GetMixedPeriods() = 0;
    virtual bool WaitForMixedPeriods(uint64_t count, uint32_t timeoutMs) = 0;

protected:
    virtual ~IDirectSound() = default;
};

// Makes a device on the default output (device must be null, else
// DSERR_NODRIVER; outer must be null, else DSERR_NOAGGREGATION) and opens SDL
// audio with the default MixerSettings. When SDL audio cannot start or no
// output device opens: DSERR_NODRIVER, and *ds is null. While the process-wide
// manual pump is on (SetManualPump) it makes a manual-pump device instead.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** ds, void* outer);

// Makes a device with the given output settings: with SDL output, or in
// manual-pump mode (no SDL, no thread: the mix advances only through Render).
// Settings out of range: DSERR_INVALIDPARAM.
HRESULT DirectSoundCreateWith(const MixerSettings& settings, bool manualPump, IDirectSound** ds);

// ---- The process-wide manual pump, for tests whose code under test calls
// DirectSoundCreate itself. While on, DirectSoundCreate makes manual-pump
// devices with these settings, and PumpManualMix renders the newest such
// device that still exists.
void SetManualPump(bool on, const MixerSettings& settings = {});
bool IsManualPumpOn();
// Render / RenderS16 of the newest live manual-pump device made by
// DirectSoundCreate; DSERR_INVALIDCALL (output untouched) when there is none.
HRESULT PumpManualMix(float* stereo, DWORD frames);
HRESULT PumpManualMixS16(int16_t* stereo, DWORD frames);

// ---- Unit helpers (pure).
// Linear gain of a level in hundredths of a decibel: 10^(hdb / 2000); 0 at
// DSBVOLUME_MIN or below, 1 at 0 and above.
float GainFromHundredthsDb(LONG hundredthsDb);
} // namespace Tarvo::DSound
