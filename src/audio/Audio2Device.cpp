/*
 * Puts a cAudioSystem behind the device, sound and music interfaces. Initialize must succeed
 * before CreateSound or CreateMusic gives an object, and that object needs Load, which obtains the
 * controler that does the playing. A sound keeps its own volume, pitch, pan and looping and pushes
 * them to the controler through the Apply methods, so they can be set before a controler exists.
 * Sounds hold the system weakly, and Load and Clone fail once it is gone.
 */
#include "audio/Audio2Device.h"

#include "audio/AudioFileAccess.h"
#include "audio/AudioSystem.h"
#include "audio/SoundControler.h"
#include "core/Kelm.h"
#include "kernel/HostInterface.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
CAudio2Device::CAudio2Device() = default;

CAudio2Device::~CAudio2Device()
{
    // Still set when Finalize was not called, also after an Initialize that failed halfway.
    if (m_audioSystem)
        m_audioSystem->Finalize();
}

bool CAudio2Device::Initialize(const std::shared_ptr<IFileSystem>& fileSystem)
{
    IKelm* core = GetAudioDeviceCore();
    // A file system already held means an earlier call succeeded, so another one is refused.
    if (!fileSystem || m_fileSystem || core == nullptr)
        return false;
    m_audioSystem = CreateAudioSystem();
    IHost* host = core->GetHost();
    void* window = host != nullptr ? host->GetWindowHandle() : nullptr;
    if (!m_audioSystem->Initialize(window))
        return false;
    m_audioSystem->SetFileSystem(std::make_shared<CAudio2FileSystem>(fileSystem));
    // Stored last, as the mark of success: after a failed start m_audioSystem is set but
    // m_fileSystem is still null, which is why the create methods check both.
    m_fileSystem = fileSystem;
    return true;
}

bool CAudio2Device::Finalize()
{
    if (m_audioSystem)
    {
        m_audioSystem->Finalize();
        m_audioSystem.reset();
    }
    return true;
}

std::shared_ptr<ISoundLow> CAudio2Device::CreateSound()
{
    if (!m_audioSystem || !m_fileSystem)
        return nullptr;
    return std::make_shared<CAudio2Sound>(m_audioSystem);
}

std::shared_ptr<IMusicLow> CAudio2Device::CreateMusic()
{
    if (!m_audioSystem || !m_fileSystem)
        return nullptr;
    auto music = std::make_shared<CAudio2Sound>(m_audioSystem);
    // Must come before Load, which passes the flag on when it asks for the controler.
    music->SetMusic(true);
    return music;
}

void CAudio2Device::SetVolume(float volume)
{
    if (m_audioSystem)
        m_audioSystem->SetVolume(volume);
}

float CAudio2Device::GetVolume()
{
    return m_audioSystem ? m_audioSystem->GetVolume() : 1.0f;
}

void CAudio2Device::FadeOut(float seconds)
{
    if (m_audioSystem)
        m_audioSystem->FadeOut(seconds);
}

void CAudio2Device::FadeIn(float seconds)
{
    if (m_audioSystem)
        m_audioSystem->FadeIn(seconds);
}

CAudio2Sound::CAudio2Sound(std::weak_ptr<cAudioSystem> audioSystem) : m_audioSystem(std::move(audioSystem)) {}

CAudio2Sound::~CAudio2Sound() = default;

bool CAudio2Sound::Load(const std::string& fileName)
{
    const std::shared_ptr<cAudioSystem> system = m_audioSystem.lock();
    if (!system)
        return false;
    // A failed load also drops the controler loaded before; Play then returns false and
    // GetPosition gives 0.
    m_controler = system->CreateSound(fileName.c_str(), m_music);
    if (!m_controler)
        return false;
    m_duration = m_controler->GetDuration();
    return true;
}

void CAudio2Sound::Unload()
{
    m_controler.reset();
}

bool CAudio2Sound::PlayFrom(float seconds)
{
    if (!m_controler)
        return false;
    m_paused = false;
    ApplyLooping();
    m_controler->PlayFrom(seconds);
    ApplyVolume();
    ApplyPitch();
    ApplyPan();
    return true;
}

bool CAudio2Sound::Play()
{
    if (!m_controler)
        return false;
    ApplyLooping();
    // A sound paused at 12.5 seconds resumes through PlayFrom(12.5). m_paused must keep its value
    // until this test is done, so it is cleared at the end.
    if (m_paused)
        m_controler->PlayFrom(m_pausePosition);
    else
        m_controler->Play();
    ApplyVolume();
    ApplyPitch();
    ApplyPan();
    m_paused = false;
    return true;
}

void CAudio2Sound::Stop()
{
    if (!m_controler)
        return;
    // Forgets the pause, so the next Play does not resume from the saved position.
    m_paused = false;
    m_controler->Stop();
}

void CAudio2Sound::Pause()
{
    // A second Pause must not overwrite the saved position, and a sound that is not playing has
    // none worth saving.
    if (!m_controler || m_paused || !m_controler->IsPlaying())
        return;
    m_pausePosition = m_controler->GetPosition();
    m_paused = true;
    m_controler->Stop();
}

void CAudio2Sound::Reserved(uint32_t /*value*/) {}

bool CAudio2Sound::IsPlaying()
{
    return m_controler && m_controler->IsPlaying();
}

bool CAudio2Sound::IsLooping()
{
    return m_controler && m_controler->IsLooping();
}

float CAudio2Sound::GetPosition()
{
    return m_controler ? m_controler->GetPosition() : 0.0f;
}

// The setters refuse a value that is not finite: clamping keeps a NaN as it
// is, and it would reach the buffer's decibel conversion as an undefined
// integer.
void CAudio2Sound::SetVolume(float volume)
{
    if (!std::isfinite(volume))
        return;
    // A volume of 1.5 becomes 1.0. Without a controler the value is only stored, and Play or
    // PlayFrom applies it later.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void CAudio2Sound::SetPitch(float pitch)
{
    if (!std::isfinite(pitch))
        return;
    m_pitch = std::clamp(pitch, 0.5f, 2.0f);
    ApplyPitch();
}

void CAudio2Sound::SetPan(float pan)
{
    if (!std::isfinite(pan))
        return;
    m_pan = std::clamp(pan, -1.0f, 1.0f);
    ApplyPan();
}

void CAudio2Sound::SetLooping(bool looping)
{
    m_looping = looping;
    ApplyLooping();
}

std::shared_ptr<ISoundLow> CAudio2Sound::Clone()
{
    const std::shared_ptr<cAudioSystem> system = m_audioSystem.lock();
    if (!system || !m_controler)
        return nullptr;
    // The copy is made from the loaded controler, so the clone can play without a Load of its own.
    std::shared_ptr<ISoundControler> controler = system->DuplicateSound(m_controler);
    if (!controler)
        return nullptr;
    auto clone = std::make_shared<CAudio2Sound>(m_audioSystem);
    clone->m_controler = std::move(controler);
    clone->m_duration = m_duration;
    clone->m_music = m_music;
    return clone;
}

void CAudio2Sound::SetMusic(bool music)
{
    m_music = music;
}

void CAudio2Sound::ApplyVolume()
{
    if (m_controler)
        m_controler->SetVolume(m_volume);
}

void CAudio2Sound::ApplyPitch()
{
    if (!m_controler)
        return;
    m_controler->SetPitch(m_pitch);
    // Read again after the pitch is set, so that m_duration follows the length the controler
    // reports at that pitch.
    m_duration = m_controler->GetDuration();
}

void CAudio2Sound::ApplyPan()
{
    if (m_controler)
        m_controler->SetPan(m_pan);
}

void CAudio2Sound::ApplyLooping()
{
    if (m_controler)
        m_controler->SetLooping(m_looping);
}
} // namespace Tarvo
