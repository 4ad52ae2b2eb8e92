#include "audio/Song.h"

#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundComponents.h"
#include "resources/ResourceInformationManager.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// The source the song's log lines are filed under.
const char* const kSongSource = "core/Source/Audio/Music/Song";
} // namespace

TARVO_IMPLEMENT_CLASS(CProject_Song, 0)

bool CProject_Song::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "Filename", &CProject_Song::m_filename)),
                                        kFieldFileName),
                        "Music file to play.");
    type->AddField(CreateClassField("", "Volume", &CProject_Song::m_volume));
    type->AddField(CreateClassField("", "Min Delay", &CProject_Song::m_minDelay));
    type->AddField(CreateClassField("", "Max Delay", &CProject_Song::m_maxDelay));
    return true;
}

CProject_Song::~CProject_Song()
{
    m_sound.reset();
}

void CProject_Song::ApplyGain()
{
    if (m_sound)
        m_sound->SetVolume(m_volume * m_fadeVolume * m_managerVolume);
}

bool CProject_Song::Play(bool loop, float fadeSeconds, float delaySeconds, float startPosition)
{
    LogInfo(kSongSource, __LINE__, "Tarvo::CProject_Song::Play", 0,
            "Play on song %s with fade %f delay %f loop %d start position %f", m_filename.c_str(), double(fadeSeconds),
            double(delaySeconds), loop ? 1 : 0, double(startPosition));
    if (m_fading && m_fadeRate < 0.0f)
    {
        // The song starts when its fade-out has ended, without looping.
        m_queuedStart = true;
        m_queuedFade = fadeSeconds;
        m_queuedDelay = delaySeconds;
        m_startPosition = startPosition;
        return true;
    }
    return Start(loop, fadeSeconds, delaySeconds, startPosition);
}

bool CProject_Song::Start(bool loop, float fadeSeconds, float delaySeconds, float startPosition)
{
    if (!m_filename.empty() && !m_sound)
        LoadAudioData();
    if (m_sound)
        m_sound->SetLooping(loop);
    const float totalDelay =
        float(NextRandom() % 10000u) / 10000.0f * (m_maxDelay - m_minDelay) + m_minDelay + delaySeconds;
    if (!m_sound && !(totalDelay > 0.0f))
        return false;
    if (totalDelay > 0.0f)
    {
        m_startPending = true;
        m_delayRemaining = totalDelay;
        m_startPosition = startPosition;
    }
    else
    {
        m_startPending = false;
        PlaySoundFrom(startPosition);
    }
    if (fadeSeconds > 0.0f)
    {
        m_fading = true;
        m_fadeRate = 1.0f / fadeSeconds;
        m_fadeVolume = 0.0f;
    }
    else
    {
        m_fading = false;
        m_fadeRate = 1.0f;
        m_fadeVolume = 1.0f;
    }
    ApplyGain();
    return true;
}

bool CProject_Song::Stop(float fadeSeconds)
{
    m_startPending = false;
    if (!m_sound)
        return false;
    LogInfo(kSongSource, __LINE__, "Tarvo::CProject_Song::Stop", 0, "Stop on song %s with fade %f", m_filename.c_str(),
            double(fadeSeconds));
    if (fadeSeconds > 0.0f)
    {
        m_fading = true;
        m_fadeRate = -1.0f / fadeSeconds;
        m_fadeVolume = 1.0f;
    }
    else
    {
        Silence();
    }
    m_queuedStart = false;
    ApplyGain();
    return true;
}

void CProject_Song::Silence()
{
    m_fading = false;
    m_fadeRate = 1.0f;
    m_fadeVolume = 0.0f;
    StopSound();
}

void CProject_Song::SetVolume(float managerVolume)
{
    // A volume that is no finite number is not taken: every gain after it
    // would be none either, which the device refuses, and the fades would
    // go unheard.
    if (!std::isfinite(managerVolume))
        return;
    m_managerVolume = managerVolume;
    ApplyGain();
}

void CProject_Song::PauseSound()
{
    if (!m_sound)
        return;
    m_sound->Pause();
    if (m_clock.running)
    {
        m_clock.running = false;
        m_clock.paused = true;
    }
}

void CProject_Song::ResumeSound()
{
    if (!m_sound)
        return;
    if (!GetSoundGameClock())
    {
        m_sound->Play();
        return;
    }
    // On the game's clock only a paused song goes on, from where its clock
    // stopped (the device may have played further or less far).
    if (m_clock.paused)
        PlaySoundFrom(m_clock.position);
}

bool CProject_Song::IsPlaying() const
{
    if (m_startPending)
        return true;
    return m_sound && SoundPlays();
}

float CProject_Song::GetTimeLeft() const
{
    if (!m_sound)
        return m_startPending ? m_delayRemaining : 0.0f;
    if (m_startPending)
        return m_sound->GetDuration() + m_delayRemaining - m_startPosition;
    if (!m_fading && !SoundPlays() && !SoundPaused())
        return 0.0f;
    return m_sound->GetDuration() - SoundPosition();
}

float CProject_Song::GetPosition() const
{
    return m_sound && SoundPlays() ? SoundPosition() : 0.0f;
}

// ---- The device's clock or the game's

bool CProject_Song::SoundPlays() const
{
    return GetSoundGameClock() ? m_clock.running : m_sound->IsPlaying();
}

bool CProject_Song::SoundPaused() const
{
    return GetSoundGameClock() ? m_clock.paused : m_sound->IsPaused();
}

float CProject_Song::SoundPosition() const
{
    return GetSoundGameClock() ? m_clock.position : m_sound->GetPosition();
}

void CProject_Song::PlaySoundFrom(float seconds)
{
    m_clock = SClock{};
    if (!m_sound || !m_sound->PlayFrom(seconds))
        return;
    m_clock.position = std::max(0.0f, seconds);
    m_clock.running = true;
}

void CProject_Song::StopSound()
{
    m_clock = SClock{};
    if (m_sound)
        m_sound->Stop();
}

void CProject_Song::AdvanceClock(float seconds)
{
    if (!m_clock.running || !GetSoundGameClock())
        return;
    m_clock.position += seconds;
    const float length = m_sound ? m_sound->GetDuration() : 0.0f;
    if (m_clock.position < length)
        return;
    if (m_sound && m_sound->IsLooping() && length > 0.0f)
    {
        m_clock.position = std::fmod(m_clock.position, length);
        return;
    }
    // Played out on the game's clock: what the device still plays stops too.
    StopSound();
}

void CProject_Song::LoadAudioData()
{
    if (m_filename.empty())
        return;
    const std::shared_ptr<IAudioDevice> device = GetEngineAudioDevice();
    if (!device)
        return;
    m_sound = device->CreateMusic();
    if (!m_sound)
    {
        LogError(kSongSource, __LINE__, "Tarvo::CProject_Song::LoadAudioData", 1, "Failed to create music object: %s",
                 m_filename.c_str());
        return;
    }
    if (!m_sound->Load(m_filename))
    {
        LogError(kSongSource, __LINE__, "Tarvo::CProject_Song::LoadAudioData", 1, "Failed to load music: %s",
                 m_filename.c_str());
        m_sound.reset();
    }
    if (m_sound && m_savedPosition != 0.0f)
        PlaySoundFrom(m_sound->GetDuration() * m_savedPosition);
    m_savedPosition = 0.0f;
}

void CProject_Song::UnloadAudioData()
{
    m_savedPosition = 0.0f;
    // A music object of no length has no fraction played (the division
    // would make the next load play from a position that is no number).
    if (m_sound && SoundPlays() && m_sound->GetDuration() > 0.0f)
        m_savedPosition = SoundPosition() / m_sound->GetDuration();
    StopSound();
    m_sound.reset();
}

std::string CProject_Song::GetAudioFileName() const
{
    // Apple's mobile devices play the CAF twin of an Ogg song.
    return IsPlatform(2) ? GetSongFileName(m_filename, 2) : m_filename;
}

void CProject_Song::Update(float seconds)
{
    CHierarchyObject::Update(seconds);
    AdvanceClock(seconds);
    if (m_startPending)
    {
        m_delayRemaining -= seconds;
        if (m_delayRemaining > 0.0f)
            return;
        m_delayRemaining = 0.0f;
        m_startPending = false;
        PlaySoundFrom(m_startPosition);
    }
    UpdateFade(seconds);
}

void CProject_Song::UpdateFade(float seconds)
{
    if (!m_fading || !m_sound)
        return;
    m_fadeVolume += seconds * m_fadeRate;
    if (m_fadeRate >= 0.0f)
    {
        if (m_fadeVolume >= 1.0f)
        {
            m_fadeVolume = 1.0f;
            m_fading = false;
        }
        ApplyGain();
        return;
    }
    if (m_fadeVolume <= 0.0f)
    {
        // The fade-out ends with a stop without fade (logged like any
        // other), then the start that waited for it, if any.
        const bool queued = m_queuedStart;
        m_fadeVolume = 0.0f;
        m_fading = false;
        Stop(0.0f);
        if (queued)
            Play(false, m_queuedFade, m_queuedDelay, m_startPosition);
    }
    ApplyGain();
}

void CProject_Song::OnLoad()
{
    CHierarchyObject::OnLoad();
    CMusicManager::RegisterSong(std::dynamic_pointer_cast<CProject_Song>(GetSharedSelf()));
}

void CProject_Song::Destroy()
{
    if (const std::shared_ptr<IHierarchyObject> self = GetSharedSelf())
        CMusicManager::UnregisterSong(std::dynamic_pointer_cast<CProject_Song>(self));
    CHierarchyObject::Destroy();
}

void CProject_Song::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    // A "Volume" that is no number becomes 1: kept, it would make every gain
    // none either, which the device refuses.
    if (field && field->GetName() == "Volume")
        m_volume = std::isnan(m_volume) ? 1.0f : std::min(1.0f, std::max(0.0f, m_volume));
}
} // namespace Tarvo
