/*
 * Lets scripts destroy the active item or test what it was made from. Both classes ask
 * CItemV2Instance for the active item anew on each call and remember nothing about it in between.
 */
#include "game/items2/ItemV2Logic.h"

#include "game/items2/ItemDef.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDestroyItemV2Action, 0)
TARVO_IMPLEMENT_CLASS(CIsItemPickedV2Condition, 0)

bool CDestroyItemV2Action::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CIsItemPickedV2Condition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Item Definition", &CIsItemPickedV2Condition::m_definition));
    type->AddField(CreateClassField("", "Not GPA", &CIsItemPickedV2Condition::m_notGamePlay));
    return true;
}

CDestroyItemV2Action::CDestroyItemV2Action() = default;
CDestroyItemV2Action::~CDestroyItemV2Action() = default;
CIsItemPickedV2Condition::CIsItemPickedV2Condition() = default;
CIsItemPickedV2Condition::~CIsItemPickedV2Condition() = default;

bool CDestroyItemV2Action::DoFireAction()
{
    const std::shared_ptr<CItemV2Instance> item = CItemV2Instance::GetActiveItem();
    if (!item)
        return false;
    // The local shared pointer keeps the object alive until this function returns, even if the
    // destruction drops the other references.
    CItemV2Instance::DestroyInstance(item);
    return true;
}

bool CIsItemPickedV2Condition::IsGamePlayCondition()
{
    return ResolveReference(m_definition) && !IsReversed() && !m_notGamePlay;
}

bool CIsItemPickedV2Condition::CheckCondition()
{
    const std::shared_ptr<CItemV2Def> definition = ResolveReference(m_definition);
    // The active item is asked for only when the definition resolves, so the one null test below
    // covers both undecided cases.
    const std::shared_ptr<CItemV2Instance> item = definition ? CItemV2Instance::GetActiveItem() : nullptr;
    if (!item)
        return IsReversed();
    // This compares the definition objects themselves, so two definitions with equal names stay
    // different.
    return item->GetDefinition() == definition;
}
} // namespace Tarvo
