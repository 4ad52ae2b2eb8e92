/*
 * Lets scripts ask whether a hidden-object run is over and put the runs of a scene back to their
 * start. The condition and the action keep no progress of their own; they read or reset it through
 * CHOInstance and CHOInventory when called.
 */
#include "game/hidden_object/HOLogic.h"

#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHOPassedCondition, 0)
TARVO_IMPLEMENT_CLASS(CResetHoInstancesAction, 0)

bool CHOPassedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Ho instance", &CHOPassedCondition::m_instance)),
                        "Select a HOInstance object to be checked by this condition.");
    return true;
}

CHOPassedCondition::CHOPassedCondition() = default;
CHOPassedCondition::~CHOPassedCondition() = default;

bool CHOPassedCondition::CheckCondition()
{
    const std::shared_ptr<CHOInstance> instance = m_instance.lock();
    if (!instance)
    {
        TARVO_LOG_ERROR(1, "Target not set in HOPassedCondition!");
        // Without a target the answer follows the reversed flag: true for a reversed condition,
        // false otherwise.
        return IsReversed();
    }
    const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
    // Even with its last item found, a run does not pass while the active inventory still holds it
    // as current.
    if (inventory && inventory->GetCurrentHoInstance() == instance)
        return false;
    return instance->IsFinished(false);
}

bool CResetHoInstancesAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CResetHoInstancesAction::CResetHoInstancesAction() = default;
CResetHoInstancesAction::~CResetHoInstancesAction() = default;

bool CResetHoInstancesAction::DoFireAction()
{
    return CHOInstance::ResetHoInstancesOfHierarchy(GetHierarchy());
}

void RegisterHOLogicClasses()
{
    CHOPassedCondition::GetStaticTypeInfo();
    CResetHoInstancesAction::GetStaticTypeInfo();
}
} // namespace Tarvo
