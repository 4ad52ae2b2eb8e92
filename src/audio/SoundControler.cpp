/*
 * Controls one sound buffer by forwarding calls to it, each made while holding the shared audio
 * lock. Times in seconds are converted to byte positions and back through the buffer's average
 * byte rate multiplied by its pitch. Starting playback also registers the buffer with the current
 * audio system, if there is one.
 */
#include "audio/SoundControler.h"

#include "audio/AudioSystem.h"
#include "audio/SoundBuffer.h"
#include "kernel/Threads.h"

#include <cmath>

namespace Tarvo
{
ISoundControler::~ISoundControler() = default;

// The buffer must not be null, since the methods use it without a check.
cSoundControler::cSoundControler(std::shared_ptr<cSoundBuffer> buffer) : m_buffer(std::move(buffer)) {}

cSoundControler::~cSoundControler()
{
    // The buffer may be the worker's to free next; let go of it under the lock.
    ScopedLock lock(GetAudioLock());
    // Reset here, because the member's own destruction would run only after the lock is released.
    m_buffer.reset();
}

// Both callers already hold the audio lock, so positioning and starting happen as one step. A
// refused start registers nothing.
bool cSoundControler::StartPlaying()
{
    if (!m_buffer->Play())
        return false;
    // With no current audio system the buffer still plays and the result is still true.
    if (const std::shared_ptr<cAudioSystem> system = GetCurrentAudioSystem())
        system->AddPlaying(m_buffer);
    return true;
}

bool cSoundControler::PlayFrom(float seconds)
{
    ScopedLock lock(GetAudioLock());
    // Not a number, or before the start, is the start; far beyond the end is
    // refused by the buffer like any position past it.
    const double bytes =
        double(m_buffer->GetAverageBytesPerSecond()) * double(m_buffer->GetPitch()) * double(seconds);
    // At 176400 bytes per second and pitch 2, 1.5 seconds gives offset 529200. The cap comes
    // before the cast because converting an out-of-range double to uint32_t is undefined.
    const uint32_t offset = bytes > 0.0 ? (bytes < 4294967295.0 ? uint32_t(bytes) : 0xFFFFFFFFu) : 0;
    m_buffer->SetPosition(offset);
    return StartPlaying();
}

bool cSoundControler::Play()
{
    ScopedLock lock(GetAudioLock());
    m_buffer->SetPosition(0);
    return StartPlaying();
}

void cSoundControler::Stop()
{
    ScopedLock lock(GetAudioLock());
    m_buffer->Stop();
}

void cSoundControler::SetVolume(float volume)
{
    ScopedLock lock(GetAudioLock());
    m_buffer->SetVolume(volume);
}

void cSoundControler::SetPitch(float pitch)
{
    ScopedLock lock(GetAudioLock());
    m_buffer->SetPitch(pitch);
}

void cSoundControler::SetPan(float pan)
{
    ScopedLock lock(GetAudioLock());
    m_buffer->SetPan(pan);
}

void cSoundControler::SetLooping(bool looping)
{
    ScopedLock lock(GetAudioLock());
    m_buffer->SetLooping(looping);
}

bool cSoundControler::IsPlaying()
{
    ScopedLock lock(GetAudioLock());
    return m_buffer->UpdateStatus();
}

bool cSoundControler::IsLooping()
{
    ScopedLock lock(GetAudioLock());
    return m_buffer->IsLooping();
}

float cSoundControler::GetDuration()
{
    ScopedLock lock(GetAudioLock());
    const double rate = double(m_buffer->GetPitch()) * double(m_buffer->GetAverageBytesPerSecond());
    // Pitch shortens the result: 352800 bytes at 176400 bytes per second last 2 seconds at pitch 1
    // and 1 second at pitch 2. A zero rate gives 0 instead of a division by zero.
    return rate > 0.0 ? float(double(m_buffer->GetTotalLength()) / rate) : 0.0f;
}

float cSoundControler::GetPosition()
{
    ScopedLock lock(GetAudioLock());
    const double rate = double(m_buffer->GetPitch()) * double(m_buffer->GetAverageBytesPerSecond());
    return rate > 0.0 ? float(double(m_buffer->GetBytePosition()) / rate) : 0.0f;
}

uint32_t cSoundControler::GetBytePosition()
{
    ScopedLock lock(GetAudioLock());
    return m_buffer->GetBytePosition();
}

float cSoundControler::GetPitch()
{
    ScopedLock lock(GetAudioLock());
    return m_buffer->GetPitch();
}

float cSoundControler::GetPan()
{
    ScopedLock lock(GetAudioLock());
    return m_buffer->GetPan();
}

float cSoundControler::GetVolume()
{
    ScopedLock lock(GetAudioLock());
    return m_buffer->GetVolume();
}

bool cSoundControler::Query(uint32_t first, uint32_t second)
{
    ScopedLock lock(GetAudioLock());
    m_buffer->Query(first, second);
    // The result is false whatever the buffer did with the two values.
    return false;
}
} // namespace Tarvo
