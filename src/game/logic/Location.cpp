#include "game/logic/Location.h"

#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "audio/SoundManager.h"
#include "game/logic/AmbientSound.h"
#include "io/IHierarchy.h"
#include "kernel/Profiler.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/RttiSystem.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <string>
#include <typeinfo>

namespace Tarvo
{
namespace
{
constexpr const char* kAmbientSounds = "Ambient Sounds";
constexpr const char* kPlaylistCondition = "Playlist Condition";
constexpr float kAmbientFadeSeconds = 1.0f;
constexpr const char* kPlayerChanged = "OnPlayerChanged";

std::shared_ptr<CDropDownList> ListAmbientSoundClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CAmbientSound");
    return list;
}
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
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateTriggerField("", kAmbientSounds)), kFieldDropDown),
        &ListAmbientSoundClasses);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateTriggerField("", kPlaylistCondition)), kFieldDropDown),
        &ListConditionClasses);
    type->AddField(CreateClassField("", "All conditions must be true", &C::m_allConditions));
    SetDefaultFieldGroup("Logic");
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, kPlayerChanged)), kFieldDropDown),
        &ListActionClasses);
    SetDefaultFieldGroup("");
    return true;
}

CLocation::CLocation() = default;

CLocation::~CLocation()
{
    WatchPlayers(false);
}

void CLocation::Destroy()
{
    WatchPlayers(false);
    CLogicObject::Destroy();
}

void CLocation::PlayerMonitor::OnCurrentProfileChanged(const std::shared_ptr<IProfile>& /*profile*/)
{
    // The actions may leave the location (and end this monitor): the
    // location stays alive for the call.
    const std::shared_ptr<IHierarchyObject> keep = m_location->GetSharedSelf();
    m_location->FireActionsOfProperty(kPlayerChanged);
}

void CLocation::WatchPlayers(bool watch)
{
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    if (m_playerMonitor && profiles)
        profiles->RemoveProfileMonitor(m_playerMonitor);
    m_playerMonitor.reset();
    if (!watch || !profiles)
        return;
    m_playerMonitor = std::make_shared<PlayerMonitor>(this);
    profiles->AddProfileMonitor(m_playerMonitor);
}

void CLocation::EnterLocation()
{
    {
        Profiler::Scope sample("Location::EnterLocation");
        if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
        {
            m_savedAmbientVolume = sounds->GetAmbientMasterVolume();
            m_ambientVolumeSaved = true;
            if (m_ambientVolume != 0.0f)
                sounds->SetAmbientMasterVolume(m_ambientVolume, kAmbientFadeSeconds);
        }
        if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        {
            // The location scales the music (the multiplier); the player's
            // own music volume is never the location's to change.
            m_savedMusicMultiplier = music->GetVolumeMultiplier();
            m_musicMultiplierSaved = true;
            if (m_musicVolume != 0.0f)
                music->SetVolumeMultiplier(m_musicVolume);
        }
    }
    CLogicObject::EnterLocation();
    WatchPlayers(true);
    Profiler::Scope sample("Location::EnterLocation.OnEnter");
    OnEnter();
}

void CLocation::OnEnter()
{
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
    Profiler::Scope sample("Start ambients");
    StartAmbientSounds();
}

void CLocation::LeaveLocation()
{
    // Only what this location's own entry saved goes back: a level saved by
    // no entry is not this location's to set.
    if (m_ambientVolumeSaved)
        if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
            sounds->SetAmbientMasterVolume(m_savedAmbientVolume, kAmbientFadeSeconds);
    if (m_musicMultiplierSaved)
        if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
            music->SetVolumeMultiplier(m_savedMusicMultiplier);
    m_ambientVolumeSaved = false;
    m_musicMultiplierSaved = false;
    WatchPlayers(false);
    CLogicObject::LeaveLocation();
    OnLeave();
}

void CLocation::OnLeave()
{
    StopAmbientSounds(false);
    if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        music->OnLocationLeave();
}

bool CLocation::GetAmbientSounds(std::vector<std::shared_ptr<CAmbientSound>>& out)
{
    // The group's members as CollectGroupChildren finds them (the children of
    // the first child named "Ambient Sounds", then the direct children named
    // "Ambient Sounds_..."), walked here without a collection: the entry
    // walks them twice on every visit.
    const size_t before = out.size();
    const auto take = [&out](const std::shared_ptr<CHierarchyObject>& member)
    {
        CHierarchyObject* const object = member.get();
        CAmbientSound* const sound = typeid(*object) == typeid(CAmbientSound)
                                         ? static_cast<CAmbientSound*>(object)
                                         : dynamic_cast<CAmbientSound*>(object);
        if (sound)
            out.push_back(std::shared_ptr<CAmbientSound>(member, sound));
    };
    const std::vector<std::shared_ptr<CHierarchyObject>>& children = GetChildren();
    const size_t length = std::char_traits<char>::length(kAmbientSounds);
    for (const std::shared_ptr<CHierarchyObject>& child : children)
        if (child->GetName() == kAmbientSounds)
        {
            out.reserve(before + child->GetChildren().size() + children.size());
            for (const std::shared_ptr<CHierarchyObject>& member : child->GetChildren())
                take(member);
            break;
        }
    for (const std::shared_ptr<CHierarchyObject>& child : children)
    {
        const std::string& name = child->GetName();
        if (name.size() > length && name[length] == '_' && name.compare(0, length, kAmbientSounds) == 0)
            take(child);
    }
    return out.size() > before;
}

void CLocation::StartAmbientSounds()
{
    std::vector<std::shared_ptr<CAmbientSound>> sounds;
    GetAmbientSounds(sounds);
    for (const std::shared_ptr<CAmbientSound>& sound : sounds)
        sound->Play();
}

void CLocation::StopAmbientSounds(bool destroy)
{
    std::vector<std::shared_ptr<CAmbientSound>> sounds;
    GetAmbientSounds(sounds);
    const std::shared_ptr<IHierarchy> hierarchy = destroy ? GetHierarchy() : nullptr;
    for (const std::shared_ptr<CAmbientSound>& sound : sounds)
    {
        if (!destroy)
            sound->Stop();
        else if (hierarchy)
            hierarchy->DestroyObject(sound->GetGUID());
    }
}

void CLocation::SetLocationPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool forceNewTrack,
                                    bool replaceImmediately)
{
    if (playlist)
        m_playlist.SetGuid(playlist->GetGUID());
    else
        m_playlist.Reset();
    if (!playlist || !forceNewTrack)
        return;
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!music || !project || !hierarchy || project->GetActiveSceneHierarchy() != hierarchy)
        return;
    music->SetPlaylist(playlist, replaceImmediately, forceNewTrack);
    music->Play();
}

bool CLocation::ApplyCreationDefaults()
{
    if (GetClassName() != "CLocation")
        return false;
    SetPropertyValue(*this, "No Input", true);
    return true;
}
} // namespace Tarvo
