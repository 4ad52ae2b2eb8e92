/*
 * Plays a sound through one DirectSound secondary buffer, either held whole or as a ring of two
 * halves refilled while it plays. FillFrom loads the whole buffer, then repeated Stream calls
 * refill the half the play cursor is not in. The source position at which each half starts is kept
 * beside the data, so GetSourcePosition can turn a cursor back into a place in the sound. For a
 * streamed sound that does not loop, the ring offset of its end is kept too, and Stream stops the
 * buffer there.
 */
#include "audio/DSSoundBuffer.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioSystem.h"
#include "platform/dsound/DSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarvo
{
namespace
{
// DirectSound accepts SetFrequency, SetPan and SetVolume only on a buffer created with the
// matching control flag, so the Apply methods depend on these. The last flag asks for the more
// accurate play cursor, on which the refills are timed.
constexpr DSound::DWORD kBufferFlags = DSound::DSBCAPS_CTRLFREQUENCY | DSound::DSBCAPS_CTRLPAN |
                                       DSound::DSBCAPS_CTRLVOLUME | DSound::DSBCAPS_GETCURRENTPOSITION2;
// The size of the buffer description in its 32-bit layout.
constexpr DSound::DWORD kDescriptionSize = 36;

DSound::WAVEFORMATEX ToDeviceFormat(const WAVEFORMATEX& format)
{
    DSound::WAVEFORMATEX device;
    device.wFormatTag = format.wFormatTag;
    device.nChannels = format.nChannels;
    device.nSamplesPerSec = format.nSamplesPerSec;
    device.nAvgBytesPerSec = format.nAvgBytesPerSec;
    device.nBlockAlign = format.nBlockAlign;
    device.wBitsPerSample = format.wBitsPerSample;
    // No extra format bytes follow the structure.
    device.cbSize = 0;
    return device;
}
} // namespace

cDSSoundBuffer::cDSSoundBuffer() = default;

cDSSoundBuffer::~cDSSoundBuffer()
{
    if (m_buffer != nullptr)
        m_buffer->Release();
}

// On every failure the result is null. A copy dropped after a failed duplication still has a null
// m_buffer, so its destructor has nothing to release.
std::shared_ptr<cSoundBuffer> cDSSoundBuffer::Duplicate(cAudioSystem* system)
{
    if (m_buffer == nullptr || system == nullptr || system->GetDirectSound() == nullptr || IsStreamed())
        return nullptr;
    auto copy = std::make_shared<cDSSoundBuffer>();
    copy->m_name = m_name;
    copy->m_totalLength = m_totalLength;
    copy->m_sourcePosition = m_sourcePosition;
    copy->m_decoder = m_decoder;
    copy->m_averageBytesPerSecond = m_averageBytesPerSecond;
    copy->m_sampleRate = m_sampleRate;
    copy->m_blockAlign = m_blockAlign;
    copy->m_hardwareSize = m_hardwareSize;
    copy->m_firstHalfSource = m_firstHalfSource;
    copy->m_secondHalfSource = m_secondHalfSource;
    copy->m_halfToWatch = m_halfToWatch;
    copy->m_flags = uint8_t(m_flags & kStreamed);
    DSound::IDirectSoundBuffer* duplicate = nullptr;
    if (DSound::FAILED(system->GetDirectSound()->DuplicateSoundBuffer(m_buffer, &duplicate)) ||
        duplicate == nullptr)
        return nullptr;
    copy->m_buffer = duplicate;
    // The duplicate starts at the source's settings; give it its own at 1, 0, 1.
    copy->ApplyVolume();
    copy->ApplyPan();
    copy->ApplyPitch();
    return copy;
}

void cDSSoundBuffer::Release()
{
    if (m_buffer != nullptr)
    {
        m_buffer->Stop();
        m_buffer->Release();
        // Cleared so that the destructor does not release the same reference again.
        m_buffer = nullptr;
    }
    m_halfToWatch = 0;
    m_firstHalfSource = 0;
    m_secondHalfSource = 0;
    ClearEnd();
    cSoundBuffer::Release();
}

// Refuses to replace an existing buffer, so Release must come first. Volume, pan and pitch go back
// to 1, 0 and 1 even if the creation then fails.
bool cDSSoundBuffer::CreateHardwareBuffer(uint32_t bytes, cAudioSystem* system, const WAVEFORMATEX& format)
{
    if (system == nullptr || m_buffer != nullptr || system->GetDirectSound() == nullptr || bytes == 0 ||
        bytes >= 0xFFFFFFFEu)
        return false;
    m_pitch = 1.0f;
    m_volume = 1.0f;
    m_pan = 0.0f;
    const DSound::WAVEFORMATEX deviceFormat = ToDeviceFormat(format);
    DSound::DSBUFFERDESC description;
    description.dwSize = kDescriptionSize;
    description.dwFlags = kBufferFlags;
    // The size is rounded up to an even number, so 5 bytes become 6 and the ring splits into equal
    // halves. The upper bound checked above keeps the addition from wrapping to 0.
    description.dwBufferBytes = (bytes + 1) & ~1u;
    description.dwReserved = 0;
    description.lpwfxFormat = &deviceFormat;
    description.guid3DAlgorithm = DSound::GUID_NULL;
    DSound::IDirectSoundBuffer* buffer = nullptr;
    if (DSound::FAILED(system->GetDirectSound()->CreateSoundBuffer(&description, &buffer, nullptr)) ||
        buffer == nullptr)
        return false;
    m_buffer = buffer;
    m_hardwareSize = description.dwBufferBytes;
    // The master level applies from the first play on.
    ApplyVolume();
    return true;
}

uint8_t* cDSSoundBuffer::Lock(uint32_t offset, uint32_t bytes)
{
    // The length is compared with the room left after offset, because offset + bytes could wrap
    // around 32 bits and pass.
    if (m_buffer == nullptr || bytes == 0 || offset >= m_hardwareSize || bytes > m_hardwareSize - offset)
        return nullptr;
    void* part1 = nullptr;
    DSound::DWORD bytes1 = 0;
    if (DSound::FAILED(m_buffer->Lock(offset, bytes, &part1, &bytes1, nullptr, nullptr, 0)) ||
        bytes1 != bytes)
        return nullptr;
    return static_cast<uint8_t*>(part1);
}

void cDSSoundBuffer::Unlock(uint8_t* data, uint32_t bytes)
{
    if (m_buffer != nullptr && data != nullptr)
        m_buffer->Unlock(data, bytes, nullptr, 0);
}

// Needs a non-zero m_hardwareSize, which both callers check first. In a ring of 8000 bytes an end
// at 5000 lies in half 1. ClearEnd resets only m_endPending, so the reached flag has to start
// afresh here.
void cDSSoundBuffer::MarkEnd(uint32_t ringOffset)
{
    const uint32_t half = m_hardwareSize / 2;
    m_endPending = true;
    m_endHalfReached = false;
    m_endOffset = ringOffset % m_hardwareSize;
    m_endHalf = uint8_t(m_endOffset >= half ? 1 : 0);
}

// Loads the buffer from source byte position and returns its full size, or 0 when it cannot be
// locked or the decoder fails without giving a byte. What the decoder does not fill becomes zeros,
// so no old data is heard.
uint32_t cDSSoundBuffer::FillFrom(uint32_t position, const std::shared_ptr<IDecoder>& decoder)
{
    if (!decoder || m_hardwareSize == 0)
        return 0;
    uint8_t* data = Lock(0, m_hardwareSize);
    if (data == nullptr)
        return 0;
    ClearEnd();
    const uint32_t half = m_hardwareSize / 2;
    const uint32_t left = m_totalLength > position ? m_totalLength - position : 0;
    const uint32_t n = std::min(m_hardwareSize, left);
    bool read = true;
    uint32_t got = 0;
    if (n > 0)
    {
        read = decoder->Read(data, n, &got);
        got = std::min(got, n);
    }
    std::memset(data + got, 0, m_hardwareSize - got);
    m_firstHalfSource = position;
    m_secondHalfSource = position + half;
    m_sourcePosition = position + n;
    if (IsStreamed() && n < m_hardwareSize)
    {
        // The whole rest of the sound is in the ring.
        if (IsLooping() && m_totalLength > 0 && decoder->Seek(0))
        {
            // The loop's start follows directly after the sound's end. With a ring of 8000, a
            // sound of 5000 and position 2000, n is 3000 and 5000 bytes are wanted from the start.
            // The second half's source start, 6000, then becomes 1000, which is the byte that
            // really lies at ring offset 4000.
            const uint32_t wanted = std::min(m_hardwareSize - n, m_totalLength);
            uint32_t again = 0;
            decoder->Read(data + n, wanted, &again);
            m_sourcePosition = wanted;
            if (m_secondHalfSource >= m_totalLength)
                m_secondHalfSource -= m_totalLength;
        }
        else
        {
            MarkEnd(n);
        }
    }
    Unlock(data, m_hardwareSize);
    if (!read && got == 0)
        return 0;
    // Playback begins in half 0, so the first refill is due when the cursor enters half 1.
    m_halfToWatch = 1;
    return m_hardwareSize;
}

// Returns true only when a half was refilled. It has to be called at least once while the cursor
// is in each half, or old data is heard again.
bool cDSSoundBuffer::Stream()
{
    if (!IsStreamed() || !m_decoder || m_buffer == nullptr || m_hardwareSize < 2)
        return false;
    const uint32_t cursor = GetPlayCursor();
    // The product is formed in 64 bits so that a large cursor does not overflow. In a ring of
    // 8000, cursor 4100 gives half 1.
    const uint8_t half = uint8_t((uint64_t(cursor) * 2 / m_hardwareSize) & 1);
    // With the end at 5000 of 8000, a cursor at 4200 sets the reached flag. A later cursor of
    // 5100, or of 100 after the wrap, stops the sound.
    if (m_endPending && !IsLooping())
    {
        // Stop once the cursor has passed the sound's last byte (or has left
        // the half that holds it). Turning the ring's looping off instead
        // would stop it at the ring's end, before an end written into the
        // first half is heard, and play the silence after any end.
        if (half == m_endHalf && cursor < m_endOffset)
            m_endHalfReached = true;
        else if (half == m_endHalf || m_endHalfReached)
        {
            HardwareStop();
            return false;
        }
    }
    if (half != m_halfToWatch)
        return false;
    // Entering half 1 makes half 0 free to overwrite, and the other way round. The new half's
    // source start is m_sourcePosition as it stands before the read.
    const uint32_t halfBytes = m_hardwareSize / 2;
    const uint8_t refill = uint8_t(half ^ 1);
    const uint32_t offset = refill == 0 ? 0 : halfBytes;
    uint8_t* data = Lock(offset, halfBytes);
    if (data == nullptr)
        return false;
    (refill == 0 ? m_firstHalfSource : m_secondHalfSource) = m_sourcePosition;
    bool ended = false;
    uint32_t delivered = 0;
    if (!ReadData(data, halfBytes, ended, &delivered))
    {
        Unlock(data, halfBytes);
        // m_halfToWatch is unchanged here, so the next call in the same half tries the refill
        // again.
        return false;
    }
    Unlock(data, halfBytes);
    if (ended && !IsLooping() && !m_endPending)
        MarkEnd(offset + delivered);
    else if (IsLooping())
        ClearEnd();
    m_halfToWatch = refill;
    return true;
}

void cDSSoundBuffer::SetHardwarePosition(uint32_t bytes)
{
    if (m_buffer != nullptr)
        m_buffer->SetCurrentPosition(bytes);
}

void cDSSoundBuffer::ApplyPan()
{
    if (m_buffer != nullptr)
        m_buffer->SetPan(PanToHundredthsDb(m_pan));
}

void cDSSoundBuffer::ApplyVolume()
{
    if (m_buffer != nullptr)
        m_buffer->SetVolume(VolumeToHundredthsDb(GetEffectiveMasterLevel() * m_volume));
}

void cDSSoundBuffer::ApplyPitch()
{
    if (m_buffer == nullptr)
        return;
    // The rate is clamped while still a double, so the conversion to an unsigned integer stays in
    // range. A sample rate of 44100 at pitch 1.5 gives 66150.
    const double frequency = std::trunc(double(m_sampleRate) * double(m_pitch));
    const double clamped =
        std::clamp(frequency, double(DSound::DSBFREQUENCY_MIN), double(DSound::DSBFREQUENCY_MAX));
    m_buffer->SetFrequency(DSound::DWORD(clamped));
}

void cDSSoundBuffer::HardwarePlay(bool looping)
{
    if (m_buffer != nullptr)
        m_buffer->Play(0, 0, looping ? DSound::DSBPLAY_LOOPING : 0);
}

void cDSSoundBuffer::HardwareStop()
{
    // The end mark goes even without a buffer. DirectSound's Stop leaves the cursor where it is,
    // so the rewind is what makes the next play start at the beginning.
    ClearEnd();
    if (m_buffer == nullptr)
        return;
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(0);
}

bool cDSSoundBuffer::HardwareIsPlaying()
{
    if (m_buffer == nullptr)
        return false;
    DSound::DWORD status = 0;
    if (DSound::FAILED(m_buffer->GetStatus(&status)))
        return false;
    return (status & DSound::DSBSTATUS_PLAYING) != 0;
}

uint32_t cDSSoundBuffer::GetPlayCursor()
{
    if (m_buffer == nullptr)
        return 0;
    DSound::DWORD play = 0;
    if (DSound::FAILED(m_buffer->GetCurrentPosition(&play, nullptr)))
        return 0;
    return play;
}

// Adds the cursor's offset within its half to that half's source start. With halves of 4000 and a
// second half from 12000, cursor 4100 gives 12100. For a looping stream of 10000 bytes, 10500
// becomes 500; without looping it is held at 10000.
uint32_t cDSSoundBuffer::GetSourcePosition()
{
    const uint32_t cursor = GetPlayCursor();
    const uint32_t half = m_hardwareSize / 2;
    uint64_t position =
        cursor < half ? uint64_t(m_firstHalfSource) + cursor : uint64_t(m_secondHalfSource) + (cursor - half);
    if (IsStreamed() && m_totalLength > 0 && position >= m_totalLength)
        position = IsLooping() ? position % m_totalLength : m_totalLength;
    return uint32_t(position);
}
} // namespace Tarvo
