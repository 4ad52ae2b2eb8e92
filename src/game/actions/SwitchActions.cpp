/*
 * Operates switchers and redirects them. Firing a switch resolves the target, tries it as a
 * hierarchy switcher first, then offers it to the added kinds in the order they were added until
 * one accepts it. The second action changes where a hierarchy switcher leads, which a later switch
 * then uses.
 */
#include "game/actions/SwitchActions.h"

#include "kernel/Log.h"
#include "objects/HierarchySwitcher.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"

#include <vector>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSwitchAction, 0)
TARVO_IMPLEMENT_CLASS(CSetSwitchTargetAction, 0)

namespace
{
std::vector<SwitchKindOperation>& SwitchKinds()
{
    // Created at first use, so a kind can be added from another source file whatever the order of
    // static initialization.
    static std::vector<SwitchKindOperation> kinds;
    return kinds;
}
} // namespace

void AddSwitchKind(SwitchKindOperation operate)
{
    // An empty operation is refused here because the firing loop calls each entry without checking
    // it.
    if (!operate)
    {
        TARVO_LOG_ERROR(1, "A switch kind needs an operation");
        return;
    }
    SwitchKinds().push_back(operate);
}

bool CSwitchAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CSwitchAction::m_target));
    type->AddField(CreateClassField("", "Allow Switch On Save", &CSwitchAction::m_allowSwitchOnSave));
    return true;
}

CSwitchAction::CSwitchAction() = default;
CSwitchAction::~CSwitchAction() = default;

// Asks only whether the target resolves, not its kind, so an object that no kind accepts still
// counts here although firing answers false.
bool CSwitchAction::IsGamePlayAction()
{
    return m_target.lock() != nullptr;
}

bool CSwitchAction::DoFireAction()
{
    const std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    if (const auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(target))
    {
        // The switch must start first: the mark for saving applies to a request that is already
        // standing.
        switcher->SwitchToTarget();
        if (m_allowSwitchOnSave)
            switcher->AllowSwitchOnSave();
        return true;
    }
    for (const SwitchKindOperation operate : SwitchKinds())
        if (operate(target))
            return true;
    return false;
}

bool CSetSwitchTargetAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Switcher", &CSetSwitchTargetAction::m_switcher));
    type->AddField(CreateClassField("", "New Target", &CSetSwitchTargetAction::m_newTarget));
    return true;
}

CSetSwitchTargetAction::CSetSwitchTargetAction() = default;
CSetSwitchTargetAction::~CSetSwitchTargetAction() = default;

// Switcher, new scene and property are all found before the one write at the end, so a failure
// leaves the switcher as it was. The property receives the scene node's GUID, not a pointer to it.
bool CSetSwitchTargetAction::DoFireAction()
{
    const std::shared_ptr<CHierarchySwitcher> switcher = m_switcher.lock();
    if (!switcher)
        return false;
    const std::shared_ptr<CProject_Hierarchy> target = m_newTarget.lock();
    if (!target)
        return false;
    const std::shared_ptr<IProperty> property = switcher->FindProperty("Target", "");
    if (!property)
        return false;
    property->SetValue(target->GetGUID());
    return true;
}
} // namespace Tarvo
