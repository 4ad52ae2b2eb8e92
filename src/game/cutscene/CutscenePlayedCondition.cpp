/*
 * Tells whether the referenced cutscene invoker has already been played, resolving the reference
 * afresh at each check.
 */
#include "game/cutscene/CutscenePlayedCondition.h"

#include "game/cutscene/CutsceneInvoker.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCutscenePlayedCondition, 0)

bool CCutscenePlayedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Cutscene", &CCutscenePlayedCondition::m_cutscene)),
                        "Select a CutsceneInvoker object to be checked by this condition.");
    return true;
}

CCutscenePlayedCondition::CCutscenePlayedCondition() = default;
CCutscenePlayedCondition::~CCutscenePlayedCondition() = default;

bool CCutscenePlayedCondition::CheckCondition()
{
    const std::shared_ptr<CCutsceneInvoker> cutscene = m_cutscene.lock();
    // Without an invoker the answer equals the reversed flag, so that reversing it gives false
    // too: plain returns false, reversed returns true, which the inversion turns into false.
    if (!cutscene)
        return IsReversed();
    return cutscene->IsAlreadyPlayed();
}
} // namespace Tarvo
