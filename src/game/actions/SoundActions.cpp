/*
 * Carries out the sound and music actions: an action reads its stored fields, fetches the manager
 * it needs at the moment it fires and hands the work over, so no action holds a manager between
 * firings. The play action also keeps a weak reference to the instance it started, through which
 * leaving the location or destruction ends that sound. The unique variant builds on it and shares
 * one table, keyed by group number, with the others of its class.
 */
#include "game/actions/SoundActions.h"

#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPlaySoundAction, 0)
TARVO_IMPLEMENT_CLASS(CPlayUniqueSoundAction, 0)
TARVO_IMPLEMENT_CLASS(CStopSoundAction, 0)
TARVO_IMPLEMENT_CLASS(CStopSongAction, 0)
TARVO_IMPLEMENT_CLASS(CStopSongForTimeAction, 0)
TARVO_IMPLEMENT_CLASS(CSetAmbientVolumeAction, 0)
TARVO_IMPLEMENT_CLASS(CSetMusicVolumeMultiplerAction, 0)

namespace
{
constexpr const char* kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";

// Null when there is no current engine core or the core has no sound manager; the callers turn
// that into a false answer.
std::shared_ptr<ISoundManager> SoundManager()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetSoundManager() : nullptr;
}

// The group table of the unique sounds: one for the whole run.
std::map<int32_t, std::weak_ptr<ISoundInstance>>& GroupSounds()
{
    // Built at first use. The weak entries keep no sound alive, and an entry is replaced but never
    // erased, so the table holds at most one per group number used.
    static std::map<int32_t, std::weak_ptr<ISoundInstance>> table;
    return table;
}

void AddSoundField(const std::shared_ptr<CClassTypeInfo>& type, std::shared_ptr<CClassField> field)
{
    // The field has to be added first: the flag, then the filter, are applied to what AddField
    // gives back.
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(std::move(field)), kFieldFileName), kSoundFilter);
}
} // namespace

// ---- CPlaySoundAction

bool CPlaySoundAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlaySoundAction;
    AddSoundField(type, CreateClassField("", "Sound", &C::m_sound));
    type->AddField(CreateClassField("", "Pan", &C::m_pan));
    type->AddField(CreateClassField("", "Pitch", &C::m_pitch));
    type->AddField(CreateClassField("", "Volume", &C::m_volume));
    return true;
}

CPlaySoundAction::CPlaySoundAction() = default;
CPlaySoundAction::~CPlaySoundAction() = default;

// The manager is looked for before the fast-forward checks, so without one the answer is false
// even while fast-forwarding.
bool CPlaySoundAction::DoFireAction()
{
    const std::shared_ptr<ISoundManager> sounds = SoundManager();
    if (!sounds)
        return false;
    // The scene is asked only when the project does not fast-forward.
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    if (project && project->IsFastForwarding())
        return true;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsFastForwarding())
        return true;
    // Overwrites the reference to the former instance without ending it, so from here on this
    // action can end only the new one. When nothing was started the lock below gives null and the
    // settings are skipped.
    m_lastInstance = sounds->Play(m_sound);
    if (const std::shared_ptr<ISoundInstance> instance = m_lastInstance.lock())
    {
        instance->SetVolume(m_volume);
        instance->SetPitch(m_pitch);
        instance->SetPan(m_pan);
    }
    return true;
}

void CPlaySoundAction::EndLastInstance()
{
    // The local strong reference keeps the instance alive through ForceEnd. The member is emptied
    // before that call, so a second pass, such as Destroy after LeaveLocation, finds nothing to
    // end.
    const std::shared_ptr<ISoundInstance> instance = m_lastInstance.lock();
    m_lastInstance.reset();
    if (instance)
        instance->ForceEnd();
}

void CPlaySoundAction::LeaveLocation()
{
    CActionLogic::LeaveLocation();
    EndLastInstance();
}

void CPlaySoundAction::Destroy()
{
    CActionLogic::Destroy();
    EndLastInstance();
}

// Limits a value after it has been stored in its member. The names compared are those given in
// RegisterFields, so a field renamed there must be renamed here too, or its limit is lost. A
// "Pitch" of 3 becomes min(3, 2) = 2; one of 0.2 fails the test against 0.5 and becomes 0.5.
void CPlaySoundAction::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CActionLogic::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    // A value that is not a number takes the lower bound.
    const auto keep = [](float& value, float low, float high)
    { value = value >= low ? std::min(value, high) : low; };
    if (name == "Pan")
        keep(m_pan, -1.0f, 1.0f);
    else if (name == "Pitch")
        keep(m_pitch, 0.5f, 2.0f);
    else if (name == "Volume")
        keep(m_volume, 0.0f, 1.0f);
}

// ---- CPlayUniqueSoundAction

bool CPlayUniqueSoundAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Group ID", &CPlayUniqueSoundAction::m_groupId));
    return true;
}

CPlayUniqueSoundAction::CPlayUniqueSoundAction() = default;
CPlayUniqueSoundAction::~CPlayUniqueSoundAction() = default;

std::weak_ptr<ISoundInstance> CPlayUniqueSoundAction::GetGroupSound(int32_t group)
{
    // Uses find rather than the index operator, so asking about an unknown group adds no entry to
    // the table.
    const auto found = GroupSounds().find(group);
    return found != GroupSounds().end() ? found->second : std::weak_ptr<ISoundInstance>();
}

// The old sound is looked up and stopped before the base class plays, because the table entry is
// replaced afterwards. With group 3, action A starts s1 and the table holds s1; when action B of
// group 3 fires, s1 is stopped, s2 starts and the entry becomes s2. The stop comes before the
// fast-forward check in the base class, so it happens then as well.
bool CPlayUniqueSoundAction::DoFireAction()
{
    const auto found = GroupSounds().find(m_groupId);
    if (found != GroupSounds().end())
        if (const std::shared_ptr<ISoundInstance> previous = found->second.lock())
            previous->Stop();
    const bool result = CPlaySoundAction::DoFireAction();
    GroupSounds()[m_groupId] = LastInstance();
    return result;
}

// ---- CStopSoundAction

bool CStopSoundAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddSoundField(type, CreateClassField("", "Sound", &CStopSoundAction::m_sound));
    type->AddField(CreateClassField("", "Use Fade", &CStopSoundAction::m_useFade));
    return true;
}

CStopSoundAction::CStopSoundAction() = default;
CStopSoundAction::~CStopSoundAction() = default;

bool CStopSoundAction::DoFireAction()
{
    const std::shared_ptr<ISoundManager> sounds = SoundManager();
    if (!sounds)
        return false;
    sounds->StopSound(m_sound, m_useFade);
    return true;
}

// ---- Music and ambient volume

bool CStopSongAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CStopSongAction::CStopSongAction() = default;
CStopSongAction::~CStopSongAction() = default;

bool CStopSongAction::DoFireAction()
{
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    if (!music)
        return false;
    music->StopAll();
    return true;
}

bool CStopSongForTimeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Silence time", &CStopSongForTimeAction::m_silenceTime));
    return true;
}

CStopSongForTimeAction::CStopSongForTimeAction() = default;
CStopSongForTimeAction::~CStopSongForTimeAction() = default;

bool CStopSongForTimeAction::DoFireAction()
{
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    if (!music)
        return false;
    music->PauseFor(m_silenceTime);
    return true;
}

bool CSetAmbientVolumeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Volume", &CSetAmbientVolumeAction::m_volume));
    type->AddField(CreateClassField("", "Fade Time", &CSetAmbientVolumeAction::m_fadeTime));
    return true;
}

CSetAmbientVolumeAction::CSetAmbientVolumeAction() = default;
CSetAmbientVolumeAction::~CSetAmbientVolumeAction() = default;

bool CSetAmbientVolumeAction::DoFireAction()
{
    const std::shared_ptr<ISoundManager> sounds = SoundManager();
    if (!sounds)
        return false;
    // The fields are passed on as stored: a "Volume" of 1.5 stays 1.5 in the action, and the limit
    // applies only behind this call.
    sounds->SetAmbientMasterVolume(m_volume, m_fadeTime);
    return true;
}

bool CSetMusicVolumeMultiplerAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Volume", &CSetMusicVolumeMultiplerAction::m_volume));
    return true;
}

CSetMusicVolumeMultiplerAction::CSetMusicVolumeMultiplerAction() = default;
CSetMusicVolumeMultiplerAction::~CSetMusicVolumeMultiplerAction() = default;

bool CSetMusicVolumeMultiplerAction::DoFireAction()
{
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    if (!music)
        return false;
    music->SetVolumeMultiplier(m_volume);
    return true;
}

// The returned type information is dropped; the calls are made for their effect alone. The
// playlist action is implemented elsewhere but registered here with its family, and a new sound
// action needs its own line to join them.
void RegisterSoundActionClasses()
{
    CPlaySoundAction::GetStaticTypeInfo();
    CPlayUniqueSoundAction::GetStaticTypeInfo();
    CStopSoundAction::GetStaticTypeInfo();
    CStopSongAction::GetStaticTypeInfo();
    CStopSongForTimeAction::GetStaticTypeInfo();
    CSetAmbientVolumeAction::GetStaticTypeInfo();
    CSetMusicVolumeMultiplerAction::GetStaticTypeInfo();
    CForcePlaylistAction::GetStaticTypeInfo();
}
} // namespace Tarvo
