#include "game/logic/LevelActions.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/TriggerImpl.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLevelActions, 0)

bool CLevelActions::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "On enter only once", &CLevelActions::m_onEnterOnlyOnce)),
                        "Call on enter trigger only once");
    ApplyFieldFlags(
        type->AddField(CreateClassField("", "OnEnterAlreadyInvoked", &CLevelActions::m_onEnterAlreadyInvoked)),
        kFieldReadOnly);
    type->AddTrigger(CreateTriggerDef<void()>(kOnLevelEnter));
    return true;
}

CLevelActions::CLevelActions() = default;
CLevelActions::~CLevelActions() = default;

void CLevelActions::EnterLocation()
{
    CHierarchyObject::EnterLocation();
    if (m_onEnterOnlyOnce && m_onEnterAlreadyInvoked)
        return;
    m_onEnterAlreadyInvoked = true;
    FireTrigger(kOnLevelEnter);
}
} // namespace Tarvo
