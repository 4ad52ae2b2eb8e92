#pragma once
// A sound controller: the handle through which a sound object plays, stops,
// positions and shapes one sound buffer. Every operation runs under the audio
// lock, so it never interleaves with the audio worker. Positions and durations
// are seconds of playback at the buffer's current pitch. Dropping a controller
// only lets go of its buffer (the worker frees the buffer once nobody holds it).
#include <cstdint>
#include <memory>

namespace Tarvo
{
class cSoundBuffer;

class ISoundControler
{
public:
    virtual ~ISoundControler();
    // Moves to the position (a position beyond the end leaves it where it was)
    // and plays; false when the buffer cannot play.
    virtual bool PlayFrom(float seconds) = 0;
    // Plays from the start.
    virtual bool Play() = 0;
    // Stops and rewinds.
    virtual void Stop() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetPan(float pan) = 0;
    virtual void SetLooping(bool looping) = 0;
    // Reads the device's playing state.
    virtual bool IsPlaying() = 0;
    virtual bool IsLooping() = 0;
    // The whole length in seconds at the current pitch.
    virtual float GetDuration() = 0;
    // The play position in seconds; 0 while stopped.
    virtual float GetPosition() = 0;
    virtual uint32_t GetBytePosition() = 0;
    virtual float GetPitch() = 0;
    virtual float GetPan() = 0;
    virtual float GetVolume() = 0;
    // Always false.
    virtual bool Query(uint32_t first, uint32_t second) = 0;
};

class cSoundControler final : public ISoundControler
{
public:
    explicit cSoundControler(std::shared_ptr<cSoundBuffer> buffer);
    ~cSoundControler() override;

    bool PlayFrom(float seconds) override;
    bool Play() override;
    void Stop() override;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetPan(float pan) override;
    void SetLooping(bool looping) override;
    bool IsPlaying() override;
    bool IsLooping() override;
    float GetDuration() override;
    float GetPosition() override;
    uint32_t GetBytePosition() override;
    float GetPitch() override;
    float GetPan() override;
    float GetVolume() override;
    bool Query(uint32_t first, uint32_t second) override;

    const std::shared_ptr<cSoundBuffer>& GetBuffer() const { return m_buffer; }

private:
    // Starts the buffer and lists it with the worker.
    bool StartPlaying();

    std::shared_ptr<cSoundBuffer> m_buffer;
};
} // namespace Tarvo
