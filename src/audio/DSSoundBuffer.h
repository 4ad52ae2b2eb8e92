#pragma once
// The sound buffer on the DirectSound stand-in: one secondary buffer of the
// mixer holds the sound whole or as the streaming ring (see SoundBuffer.h).
// Every hardware operation does nothing (or answers false or 0) while no
// secondary buffer exists. Used under the audio lock only.
#include "audio/SoundBuffer.h"

namespace Tarvo
{
namespace DSound
{
class IDirectSoundBuffer;
}

class cDSSoundBuffer final : public cSoundBuffer
{
public:
    cDSSoundBuffer();
    ~cDSSoundBuffer() override;

    // Duplicates of static sounds only: a streamed sound's ring belongs to the
    // one buffer that refills it.
    std::shared_ptr<cSoundBuffer> Duplicate(cAudioSystem* system) override;
    void Release() override;
    bool Stream() override;
    bool CreateHardwareBuffer(uint32_t bytes, cAudioSystem* system, const WAVEFORMATEX& format) override;
    uint32_t FillFrom(uint32_t position, const std::shared_ptr<IDecoder>& decoder) override;
    void SetHardwarePosition(uint32_t bytes) override;
    void ApplyPan() override;
    void ApplyVolume() override;
    void ApplyPitch() override;
    void HardwarePlay(bool looping) override;
    void HardwareStop() override;
    bool HasHardwareBuffer() const override { return m_buffer != nullptr; }
    bool HardwareIsPlaying() override;
    uint32_t GetPlayCursor() override;
    uint32_t GetSourcePosition() override;

    // Access to bytes [offset, offset + bytes) of the secondary buffer; ranges
    // beyond its end are refused (null).
    uint8_t* Lock(uint32_t offset, uint32_t bytes);
    void Unlock(uint8_t* data, uint32_t bytes);

private:
    // Notes where the sound's last byte lies in the ring (the first byte of
    // silence after it), for a sound that does not loop.
    void MarkEnd(uint32_t ringOffset);
    void ClearEnd() { m_endPending = false; }

    DSound::IDirectSoundBuffer* m_buffer = nullptr;
    uint8_t m_halfToWatch = 0;
    uint32_t m_firstHalfSource = 0;
    uint32_t m_secondHalfSource = 0;
    // The end of a streamed sound that does not loop, once it is in the ring.
    bool m_endPending = false;
    bool m_endHalfReached = false;
    uint8_t m_endHalf = 0;
    uint32_t m_endOffset = 0;
};
} // namespace Tarvo
