/*
 * Holds the device-independent half of a sound buffer: it loads a file, chooses between whole and
 * streamed playback, and keeps the flags, levels and source position, while the pure virtual
 * hardware calls do the device work. Load fills the buffer through FillFrom; later bytes come
 * through Refill and ReadData, which both get their decoder from OpenDecoderAt. ReadData continues
 * from m_sourcePosition, so a seek in a streamed sound has to move that too. Nothing here takes
 * the audio lock; the caller must hold it.
 */
#include "audio/SoundBuffer.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioSystem.h"
#include "kernel/Threads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarvo
{
namespace
{
constexpr int32_t kSilenceHundredthsDb = -10000;

float g_effectiveMasterLevel = 1.0f;
} // namespace

Mutex& GetAudioLock()
{
    static Mutex lock;
    return lock;
}

float GetEffectiveMasterLevel()
{
    return g_effectiveMasterLevel;
}

void SetEffectiveMasterLevel(float level)
{
    g_effectiveMasterLevel = level;
}

int32_t VolumeToHundredthsDb(float volume)
{
    // Also catches a volume that is not a number.
    if (!(volume > 0.0f))
        return kSilenceHundredthsDb;
    // A volume of 0.5 gives inverse 2, logarithm 0.693 and result -693. A volume so tiny that the
    // inverse overflows to infinity is caught by the floor test below. Volumes above 1 come out
    // positive (2.0 gives +693) and are cut to 0.
    const float inverse = 1.0f / volume;
    const float logarithm = std::log(inverse);
    const double hundredths = std::trunc(-1000.0 * double(logarithm));
    // Below the floor the device would refuse the value and keep the old level.
    if (!(hundredths > double(kSilenceHundredthsDb)))
        return kSilenceHundredthsDb;
    if (hundredths > 0.0)
        return 0;
    return int32_t(hundredths);
}

int32_t PanToHundredthsDb(float pan)
{
    // A NaN fails the comparison below too, and its negation is again a NaN, so without this test
    // the mirrored call would recurse without end.
    if (!(pan == pan))
        return 0;
    if (pan >= 0.0f)
        return -VolumeToHundredthsDb(1.0f - std::min(pan, 1.0f));
    return -PanToHundredthsDb(-pan);
}

cSoundBuffer::cSoundBuffer() = default;
cSoundBuffer::~cSoundBuffer() = default;

// Clears what belongs to the loaded sound; this base version frees no hardware buffer itself. The
// listed flag survives, because only SetListed may change it.
void cSoundBuffer::Release()
{
    if (m_decoder)
        m_decoder->Close();
    m_decoder.reset();
    m_name.clear();
    m_flags &= kListed;
    m_pitch = 1.0f;
    m_volume = 1.0f;
    m_pan = 0.0f;
    m_totalLength = 0;
    m_sourcePosition = 0;
    m_hardwareSize = 0;
    m_averageBytesPerSecond = 0;
    m_sampleRate = 0;
    m_blockAlign = 0;
}

bool cSoundBuffer::Query(uint32_t /*first*/, uint32_t /*second*/)
{
    return false;
}

uint32_t cSoundBuffer::Refill(uint32_t position)
{
    const std::shared_ptr<IDecoder> decoder = OpenDecoderAt(position);
    if (!decoder)
        return 0;
    return FillFrom(position, decoder);
}

bool cSoundBuffer::Load(const char* name, bool streamLarge)
{
    if (HasHardwareBuffer() || name == nullptr)
        return false;
    const std::shared_ptr<cAudioSystem> system = GetCurrentAudioSystem();
    if (!system)
        return false;
    const std::shared_ptr<IAudioFile> file = system->OpenFile(name);
    if (!file)
        return false;
    const std::shared_ptr<IDecoder> prototype = system->FindDecoder(file);
    if (!prototype)
        return false;
    std::shared_ptr<IDecoder> decoder = prototype->Clone();
    if (!decoder || !decoder->Open(file))
        return false;
    const uint32_t length = decoder->GetSize();
    const WAVEFORMATEX format = decoder->GetFormat();
    // A format without rates or frame size is refused: positions, durations
    // and seeks divide by them.
    if (length < 2 || format.nBlockAlign == 0 || format.nAvgBytesPerSec == 0 || format.nSamplesPerSec == 0)
        return false;

    // The ring is 262,144 bytes. A sound of 300,000 bytes streams only when streamLarge is set,
    // one of 6,000,000 in either case, and one of 200,000 never, since it fits whole.
    const bool streamed = length > kRingBytes && (streamLarge || length > kStreamAlwaysAbove);
    // A sound whose buffer cannot be made cannot play: the load fails.
    if (!CreateHardwareBuffer(streamed ? kRingBytes : length, system.get(), format))
        return false;

    m_name = name;
    m_totalLength = length;
    m_sampleRate = format.nSamplesPerSec;
    m_averageBytesPerSecond = format.nAvgBytesPerSec;
    m_blockAlign = format.nBlockAlign;
    // Looping and playing are dropped here, so SetHardwareLooping below merely records its flag
    // and does not start the hardware.
    m_flags = uint8_t((m_flags & kListed) | (streamed ? kStreamed : 0));
    m_decoder = decoder;
    // A sound whose first read fails is not reported loaded (it would play
    // silence); the audio system logs the failed load.
    if (FillFrom(0, decoder) == 0)
    {
        Release();
        return false;
    }
    SetHardwareLooping(streamed);
    SetLooping(false);
    return true;
}

bool cSoundBuffer::Play()
{
    if (!HasHardwareBuffer())
        return false;
    // The ring has to loop even when the sound does not, or playback would halt after one pass of
    // 256 KiB.
    if (IsStreamed())
        m_flags |= kHardwareLoop;
    HardwarePlay((m_flags & (kHardwareLoop | kLooping)) != 0);
    m_flags |= kPlaying;
    return true;
}

void cSoundBuffer::Stop()
{
    if (!HasHardwareBuffer())
        return;
    HardwareStop();
    m_flags &= uint8_t(~kPlaying);
    m_sourcePosition = 0;
}

bool cSoundBuffer::UpdateStatus()
{
    if (HardwareIsPlaying())
        m_flags |= kPlaying;
    else
        m_flags &= uint8_t(~kPlaying);
    return (m_flags & kPlaying) != 0;
}

void cSoundBuffer::SetListed(bool listed)
{
    if (listed)
        m_flags |= kListed;
    else
        m_flags &= uint8_t(~kListed);
}

uint32_t cSoundBuffer::GetBytePosition()
{
    // Goes by the stored flag without asking the hardware, so the answer is only as fresh as the
    // last UpdateStatus, Play or Stop.
    return (m_flags & kPlaying) != 0 ? GetSourcePosition() : 0;
}

bool cSoundBuffer::SetPosition(uint32_t position)
{
    if (position > m_totalLength || !HasHardwareBuffer())
        return false;
    if (!IsStreamed())
    {
        SetHardwarePosition(position);
        return true;
    }
    // Must come before Stop, which clears the flag that decides whether playback starts again.
    const bool wasPlaying = UpdateStatus();
    Stop();
    // With frames of 4 bytes, position 1003 becomes 1000, so that decoding never starts in the
    // middle of a frame.
    const uint32_t aligned = m_blockAlign != 0 ? position - position % m_blockAlign : position;
    // The fill leaves the source position after what it put into the ring.
    Refill(aligned);
    if (wasPlaying)
        Play();
    return true;
}

void cSoundBuffer::SetVolume(float volume)
{
    if (!std::isfinite(volume))
        return;
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void cSoundBuffer::SetPitch(float pitch)
{
    if (!std::isfinite(pitch))
        return;
    m_pitch = std::clamp(pitch, 0.5f, 2.0f);
    ApplyPitch();
}

void cSoundBuffer::SetPan(float pan)
{
    if (!std::isfinite(pan))
        return;
    m_pan = std::clamp(pan, -1.0f, 1.0f);
    ApplyPan();
}

void cSoundBuffer::SetHardwareLooping(bool on)
{
    if (((m_flags & kHardwareLoop) != 0) == on)
        return;
    if (on)
        m_flags |= kHardwareLoop;
    else
        m_flags &= uint8_t(~kHardwareLoop);
    // The loop mode is an argument of the play call, so a buffer that is already playing needs
    // that call again.
    if ((m_flags & kPlaying) != 0 && HasHardwareBuffer())
        HardwarePlay((m_flags & (kHardwareLoop | kLooping)) != 0);
}

void cSoundBuffer::SetLooping(bool on)
{
    if (IsLooping() == on)
        return;
    if (on)
        m_flags |= kLooping;
    else
        m_flags &= uint8_t(~kLooping);
    if ((m_flags & kPlaying) != 0 && HasHardwareBuffer())
        Play();
}

// Example: length 1000, source position 900, request 300. The first 100 bytes come from the end of
// the sound and delivered is 100. When looping, 200 more come from the start and the source
// position becomes 200; otherwise 200 bytes of silence follow and it stays at 1000.
bool cSoundBuffer::ReadData(uint8_t* destination, uint32_t bytes, bool& ended, uint32_t* delivered)
{
    if (destination == nullptr)
        return false;
    const uint32_t left = m_totalLength > m_sourcePosition ? m_totalLength - m_sourcePosition : 0;
    const uint32_t n = std::min(bytes, left);
    uint32_t got = 0;
    if (n > 0)
    {
        const std::shared_ptr<IDecoder> decoder = OpenDecoderAt(m_sourcePosition);
        if (!decoder)
            return false;
        decoder->Read(destination, n, &got);
        got = std::min(got, n);
        // What the decoder could not deliver plays as silence; the sound moves on.
        std::memset(destination + got, 0, n - got);
        m_sourcePosition += n;
    }
    if (delivered != nullptr)
        *delivered = n;
    if (n == bytes)
    {
        // A request that stops exactly at the last byte does not report the end; the next request
        // does, with n at 0.
        ended = false;
        return true;
    }
    // The sound ends inside this request.
    ended = true;
    const uint32_t rest = bytes - n;
    if (!IsLooping())
    {
        std::memset(destination + n, 0, rest);
        return true;
    }
    const std::shared_ptr<IDecoder> decoder = OpenDecoderAt(0);
    if (!decoder)
    {
        // The source position stays at the end of the sound, so the next request tries the start
        // again.
        std::memset(destination + n, 0, rest);
        return true;
    }
    uint32_t again = 0;
    const uint32_t wanted = std::min(rest, m_totalLength);
    decoder->Read(destination + n, wanted, &again);
    again = std::min(again, wanted);
    std::memset(destination + n + again, 0, rest - again);
    m_sourcePosition = wanted;
    return true;
}

std::shared_ptr<IDecoder> cSoundBuffer::OpenDecoderAt(uint32_t position)
{
    if (!m_decoder)
        return nullptr;
    const std::shared_ptr<cAudioSystem> system = GetCurrentAudioSystem();
    if (!system)
        return nullptr;
    const std::shared_ptr<IAudioFile> file = system->OpenFile(m_name.c_str());
    if (!file)
        return nullptr;
    std::shared_ptr<IDecoder> decoder = m_decoder->Clone();
    if (!decoder || !decoder->Open(file) || !decoder->Seek(position))
        return nullptr;
    return decoder;
}
} // namespace Tarvo
