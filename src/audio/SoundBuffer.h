#pragma once
// Sound buffers: one loaded sound each, the decoded PCM of one audio file held
// in a secondary buffer of the DirectSound stand-in, either whole ("static") or,
// for long sounds, streamed through a fixed 256 KiB ring that the audio worker
// refills in 128 KiB halves while it plays.
//
// A sound streams when its decoded length exceeds 256 KiB and either the load
// asked for it (music) or the length exceeds 5 MiB; shorter sounds decode once.
// Every refill and every seek of a streamed sound opens the file again with a
// fresh decoder at the position it needs.
//
// The end of a streamed sound: the ring keeps looping, and the half that holds
// the sound's last byte is filled with silence after it; the worker stops the
// buffer once the play cursor has passed that byte, so the whole sound plays and
// nothing stale follows it. A sound whose length is a whole number of refills
// ends the same way (the refill past the end is silence).
//
// Locking: buffers have no lock of their own; every operation runs under the
// process-wide audio lock (GetAudioLock), taken by the controllers and the
// worker. Volumes go to the hardware in hundredths of a decibel as 1000 x ln(v),
// floored at silence (-10000): a volume too small to express is silence, never
// the level the buffer had before.
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class Mutex;
class IDecoder;
class cAudioSystem;
struct WAVEFORMATEX;

// The audio lock: one process-wide re-entrant lock.
Mutex& GetAudioLock();
// The master volume times the master fade of the current audio system; 1 at
// start. Written and read under the audio lock.
float GetEffectiveMasterLevel();
void SetEffectiveMasterLevel(float level);

// Volume 0..1 as hundredths of a decibel: trunc(-1000 x ln(1/v)), -10000 for 0
// and for every volume whose value would lie below -10000.
int32_t VolumeToHundredthsDb(float volume);
// Pan -1..1 as hundredths of a decibel: -VolumeToHundredthsDb(1 - p) for p >= 0
// (0 at the centre, 10000 at full right), mirrored for p < 0.
int32_t PanToHundredthsDb(float pan);

class cSoundBuffer
{
public:
    static constexpr uint32_t kRingBytes = 0x40000;
    static constexpr uint32_t kHalfBytes = 0x20000;
    static constexpr uint32_t kStreamAlwaysAbove = 0x500000;

    cSoundBuffer();
    virtual ~cSoundBuffer();
    cSoundBuffer(const cSoundBuffer&) = delete;
    cSoundBuffer& operator=(const cSoundBuffer&) = delete;

    // A new buffer playing the same hardware data with its own cursor, volume,
    // pan and pitch; empty without a hardware buffer or system.
    virtual std::shared_ptr<cSoundBuffer> Duplicate(cAudioSystem* system) = 0;
    // Frees the hardware buffer and the decoder and forgets the sound.
    virtual void Release();
    // Refills the half of the ring the cursor is not in, when due; stops the
    // buffer once a non-looping sound has played to its end. True when a half
    // was refilled.
    virtual bool Stream() = 0;
    virtual bool Query(uint32_t first, uint32_t second);
    virtual bool CreateHardwareBuffer(uint32_t bytes, cAudioSystem* system, const WAVEFORMATEX& format) = 0;
    // Fills the whole hardware buffer from the decoder standing at position;
    // the bytes filled, 0 on failure.
    virtual uint32_t FillFrom(uint32_t position, const std::shared_ptr<IDecoder>& decoder) = 0;
    // FillFrom with a fresh decoder at position.
    virtual uint32_t Refill(uint32_t position);
    virtual void SetHardwarePosition(uint32_t bytes) = 0;
    virtual void ApplyPan() = 0;
    virtual void ApplyVolume() = 0;
    virtual void ApplyPitch() = 0;
    virtual void HardwarePlay(bool looping) = 0;
    // Stops and rewinds the hardware buffer.
    virtual void HardwareStop() = 0;
    virtual bool HasHardwareBuffer() const = 0;
    virtual bool HardwareIsPlaying() = 0;
    virtual uint32_t GetPlayCursor() = 0;
    // The byte of the decoded sound under the play cursor.
    virtual uint32_t GetSourcePosition() = 0;

    // Loads the named file through the current audio system. False when the file
    // does not open, no decoder accepts it, it decodes to fewer than 2 bytes or
    // its hardware buffer cannot be made.
    bool Load(const char* name, bool streamLarge);
    // Starts (or keeps) the hardware playing; false without a hardware buffer.
    bool Play();
    // Stops, rewinds, source position 0.
    void Stop();
    // Reads the hardware's playing state into the playing flag and returns it.
    bool UpdateStatus();
    bool IsStreamed() const { return (m_flags & kStreamed) != 0; }
    bool IsLooping() const { return (m_flags & kLooping) != 0; }
    bool IsListed() const { return (m_flags & kListed) != 0; }
    void SetListed(bool listed);
    // The source position under the cursor while playing, else 0.
    uint32_t GetBytePosition();
    // Moves playback to the byte (streamed: aligned down to a whole frame and
    // refilled from there). False beyond the end or without a hardware buffer.
    bool SetPosition(uint32_t position);
    // Clamp to [0, 1], [0.5, 2] and [-1, 1], store and apply; values that are
    // not finite are refused.
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPan(float pan);
    float GetVolume() const { return m_volume; }
    float GetPitch() const { return m_pitch; }
    float GetPan() const { return m_pan; }
    void SetHardwareLooping(bool on);
    void SetLooping(bool on);
    // Reads bytes of the sound from the source position into destination with a
    // fresh decoder, continuing from the start when looping and filling with
    // silence past the end when not; ended tells whether the end was met.
    // delivered receives the bytes of sound before that silence.
    bool ReadData(uint8_t* destination, uint32_t bytes, bool& ended, uint32_t* delivered = nullptr);
    // A fresh decoder of the loaded kind on the file, standing at position.
    std::shared_ptr<IDecoder> OpenDecoderAt(uint32_t position);

    uint32_t GetTotalLength() const { return m_totalLength; }
    uint32_t GetAverageBytesPerSecond() const { return m_averageBytesPerSecond; }
    uint32_t GetHardwareSize() const { return m_hardwareSize; }
    const std::string& GetName() const { return m_name; }

protected:
    enum Flags : uint8_t
    {
        kStreamed = 1,
        kHardwareLoop = 2,
        kLooping = 4,
        kPlaying = 8,
        kListed = 16,
    };

    std::string m_name;
    std::shared_ptr<IDecoder> m_decoder;
    uint32_t m_totalLength = 0;
    uint32_t m_sourcePosition = 0;
    uint32_t m_hardwareSize = 0;
    uint32_t m_averageBytesPerSecond = 0;
    uint32_t m_sampleRate = 0;
    uint16_t m_blockAlign = 0;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    uint8_t m_flags = 0;
};
} // namespace Tarvo
