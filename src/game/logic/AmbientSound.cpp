/*
 * Starts and ends one sound per object and holds it only through a weak reference, so a finished
 * sound is not kept alive from here. Play fills that reference and Stop empties it; Destroy goes
 * through Stop as well. Volume, pitch and pan are handed over once, when the sound starts, so a
 * later change of these fields is heard only at the next start.
 */
#include "game/logic/AmbientSound.h"

#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
namespace
{
constexpr const char* kAmbientConditions = "Conditions";
constexpr const char* kAmbientSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
} // namespace

TARVO_IMPLEMENT_CLASS(CAmbientSound, 0)

bool CAmbientSound::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAmbientSound;
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Sound", &C::m_sound)), kFieldFileName),
                       kAmbientSoundFilter);
    type->AddField(CreateClassField("", "Pan", &C::m_pan));
    type->AddField(CreateClassField("", "Pitch", &C::m_pitch));
    type->AddField(CreateClassField("", "Volume", &C::m_volume));
    SetFieldDescription(type->AddField(CreateClassFlagField("", "All conditions must be true", &C::m_objectFlags,
                                                            kAllConditionsFlag)),
                        "Indicates that all of the conditions must be true to fire the action.");
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kAmbientConditions)), kFieldDropDown),
                         &ListConditionClasses);
    return true;
}

CAmbientSound::CAmbientSound()
{
    m_objectFlags |= kAllConditionsFlag;
}

CAmbientSound::~CAmbientSound() = default;

// The conditions are tested before the running sound is looked at, so a call can return false
// while the sound started earlier plays on: Play itself does not end it.
bool CAmbientSound::Play()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ISoundManager> sounds = kelm ? kelm->GetSoundManager() : nullptr;
    if (!sounds)
        return false;
    // (A sound without children has an empty group, which holds.)
    if (!GetChildren().empty() &&
        !CheckConditionGroup(*this, kAmbientConditions, (m_objectFlags & kAllConditionsFlag) != 0))
        return false;
    if (const std::shared_ptr<ISoundInstance> playing = m_instance.lock())
        if (playing->IsPlaying())
            return true;
    // No instance is remembered on this path, so the next Play after the fast-forward starts the
    // sound for real.
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        if (project->IsFastForwarding())
            return true;
    m_instance = sounds->Play(m_sound);
    const std::shared_ptr<ISoundInstance> instance = m_instance.lock();
    if (!instance)
        return false;
    instance->SetVolume(m_volume);
    instance->SetPitch(m_pitch);
    instance->SetPan(m_pan);
    return true;
}

bool CAmbientSound::Stop()
{
    // Locked before the reference is cleared: the local pointer keeps the instance alive for
    // ForceEnd.
    const std::shared_ptr<ISoundInstance> instance = m_instance.lock();
    m_instance.reset();
    if (!instance)
        return false;
    instance->ForceEnd();
    return true;
}

void CAmbientSound::Destroy()
{
    CHierarchyObject::Destroy();
    Stop();
}
} // namespace Tarvo
