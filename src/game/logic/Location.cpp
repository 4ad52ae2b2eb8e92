#include "game/logic/Location.h"

#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "audio/SoundManager.h"
#include "kernel/Profiler.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
constexpr const char* kPlaylistCondition = "Playlist Condition";
constexpr float kAmbientFadeSeconds = 1.0f;
} // namespace

TARVO_IMPLEMENT_CLASS(CLocation, 0)

bool CLocation::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLocation;
    // The playlist field needs the playlist class registered; the audio
    // classes may come after this layer's.
    CRTTISystem::Get().RegisterTypeNow(CProject_MusicPlaylist::GetStaticTypeInfo());
    ApplyFieldFlags(type->AddField(CreateClassField("", "Ambient Sounds Volume", &C::m_ambientVolume)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Music Volume", &C::m_musicVolume)), kFieldReadOnly);
    type->AddField(CreateClassField("Music", "Location Playlist", &C::m_playlist));
    type->AddField(CreateClassField("Music", "Replace Immediately", &C::m_replaceImmediately));
    type->AddField(CreateClassField("Music", "Force New Track", &C::m_forceNewTrack));
    // The ambient-sound objects are listed here; their class comes with the ambience.
    ApplyFieldFlags(type->AddField(CreateTriggerField("", "Ambient Sounds")), kFieldDropDown);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateTriggerField("", kPlaylistCondition)), kFieldDropDown),
        &ListConditionClasses);
    type->AddField(CreateClassField("", "All conditions must be true", &C::m_allConditions));
    return true;
}

CLocation::CLocation() = default;
CLocation::~CLocation() = default;

void CLocation::EnterLocation()
{
    {
        Profiler::Scope sample("Location::EnterLocation");
        if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
        {
            m_savedAmbientVolume = sounds->GetAmbientMasterVolume();
            if (m_ambientVolume != 0.0f)
                sounds->SetAmbientMasterVolume(m_ambientVolume, kAmbientFadeSeconds);
        }
        if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        {
            m_savedMusicVolume = music->GetVolume();
            if (m_musicVolume != 0.0f)
                music->SetVolume(m_musicVolume);
        }
    }
    CLogicObject::EnterLocation();
    Profiler::Scope sample("Location::EnterLocation.OnEnter");
    OnEnter();
}

void CLocation::OnEnter()
{
    Profiler::Scope sample("SetPlaylist");
    const std::shared_ptr<CProject_MusicPlaylist> playlist = m_playlist.lock();
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    if (playlist && music && CheckConditionGroup(*this, kPlaylistCondition, m_allConditions))
    {
        music->SetPlaylist(playlist, m_replaceImmediately, m_forceNewTrack);
        music->Play();
    }
}

void CLocation::LeaveLocation()
{
    if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
        sounds->SetAmbientMasterVolume(m_savedAmbientVolume, kAmbientFadeSeconds);
    if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        music->SetVolume(m_savedMusicVolume);
    CLogicObject::LeaveLocation();
    OnLeave();
}

void CLocation::OnLeave()
{
    if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        music->OnLocationLeave();
}

bool CLocation::ApplyCreationDefaults()
{
    if (GetClassName() != "CLocation")
        return false;
    SetPropertyValue(*this, "No Input", true);
    return true;
}
} // namespace Tarvo
