/*
 * Runs a named group of actions on request and can limit it to one real run. CTriggerAction
 * resolves its reference and passes the dry-run mode to CCustomAction::Execute, whose result
 * becomes its own. The limit and its mark are two bits of the object's flags.
 */
#include "game/services/CustomAction.h"

#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCustomAction, 0)
TARVO_IMPLEMENT_CLASS(CTriggerAction, 0)

namespace
{
// Registration and Execute must use the same name, or the group would not be found when fired.
const std::string kOnTrigger = "OnTrigger";
} // namespace

bool CCustomAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, kOnTrigger);
    type->AddField(CreateClassFlagField("", "Only Once", &CCustomAction::m_objectFlags, kOnlyOnceFlag));
    ApplyFieldFlags(
        type->AddField(CreateClassFlagField("", "Was executed", &CCustomAction::m_objectFlags, kWasExecutedFlag)),
        kFieldReadOnly);
    return true;
}

CCustomAction::CCustomAction() = default;
CCustomAction::~CCustomAction() = default;

bool CCustomAction::Execute(bool dryRun)
{
    const bool onlyOnce = IsOnlyOnce();
    bool fired = false;
    if (!(onlyOnce && WasExecuted()))
        fired = FireActionsOfProperty(kOnTrigger);
    // The mark is set even when no member fired. A first real run therefore returns the group's
    // result, and a second returns false without firing.
    if (!dryRun && onlyOnce)
        m_objectFlags |= kWasExecutedFlag;
    return fired;
}

bool CTriggerAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Custom action", &CTriggerAction::m_customAction)),
                        "Select a CustomAction to be fired by this action.");
    return true;
}

CTriggerAction::CTriggerAction() = default;
CTriggerAction::~CTriggerAction() = default;

bool CTriggerAction::DoFireAction()
{
    const std::shared_ptr<CCustomAction> custom = m_customAction.lock();
    if (!custom)
    {
        TARVO_LOG_ERROR(1, "Null target for %s: Trigger Action", GetFullName().c_str());
        return false;
    }
    return custom->Execute(IsDryRunMode());
}

bool CTriggerAction::DoFakeFireAction()
{
    // Sharing the path works because Execute is told the mode through IsDryRunMode.
    return DoFireAction();
}
} // namespace Tarvo
