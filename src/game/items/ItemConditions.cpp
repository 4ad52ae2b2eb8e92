#include "game/items/ItemConditions.h"

#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemInInvCondition, 0)
TARVO_IMPLEMENT_CLASS(CItemPickedCondition, 0)
TARVO_IMPLEMENT_CLASS(CItemUsedUpCondition, 0)
TARVO_IMPLEMENT_CLASS(CItemOnMapCondition, 0)
TARVO_IMPLEMENT_CLASS(CItemIsCompletedCondition, 0)
TARVO_IMPLEMENT_CLASS(CItemInBoxCondition, 0)

namespace ItemConditionsFile
{
constexpr const char* kItemText = "An Item object to be checked by this condition.";

template <class C> void AddItemField(const std::shared_ptr<CClassTypeInfo>& type, reference_ptr<CItem> C::*member)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Item", member)), kItemText);
}

// The item of a reference, empty when it holds the null GUID or its object is gone.
std::shared_ptr<CItem> Resolve(const reference_ptr<CItem>& reference)
{
    return reference.IsNull() ? nullptr : const_cast<reference_ptr<CItem>&>(reference).lock();
}

std::shared_ptr<CItemBox> ResolveBox(const reference_ptr<CItemBox>& reference)
{
    return reference.IsNull() ? nullptr : const_cast<reference_ptr<CItemBox>&>(reference).lock();
}

std::shared_ptr<CItem> PickedItem()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    return inventory ? inventory->GetPickedItem() : nullptr;
}
} // namespace ItemConditionsFile

bool CItemInInvCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ItemConditionsFile::AddItemField(type, &CItemInInvCondition::m_item);
    return true;
}

bool CItemPickedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ItemConditionsFile::AddItemField(type, &CItemPickedCondition::m_item);
    SetFieldDescription(type->AddField(CreateClassField("", "Is bad Item condition", &CItemPickedCondition::m_badItem)),
                        "When selected, the action to which this condition is attached will not be treated as a GPA.");
    return true;
}

bool CItemUsedUpCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ItemConditionsFile::AddItemField(type, &CItemUsedUpCondition::m_item);
    return true;
}

bool CItemOnMapCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ItemConditionsFile::AddItemField(type, &CItemOnMapCondition::m_item);
    return true;
}

bool CItemIsCompletedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CItemIsCompletedCondition::m_target));
    return true;
}

bool CItemInBoxCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "ItemBox", &CItemInBoxCondition::m_box));
    type->AddField(CreateClassField("", "Item", &CItemInBoxCondition::m_item));
    return true;
}

CItemInInvCondition::CItemInInvCondition() = default;
CItemInInvCondition::~CItemInInvCondition() = default;
CItemPickedCondition::CItemPickedCondition() = default;
CItemPickedCondition::~CItemPickedCondition() = default;
CItemUsedUpCondition::CItemUsedUpCondition() = default;
CItemUsedUpCondition::~CItemUsedUpCondition() = default;
CItemOnMapCondition::CItemOnMapCondition() = default;
CItemOnMapCondition::~CItemOnMapCondition() = default;
CItemIsCompletedCondition::CItemIsCompletedCondition() = default;
CItemIsCompletedCondition::~CItemIsCompletedCondition() = default;
CItemInBoxCondition::CItemInBoxCondition() = default;
CItemInBoxCondition::~CItemInBoxCondition() = default;

bool CItemInInvCondition::CheckCondition()
{
    const std::shared_ptr<CItem> item = ItemConditionsFile::Resolve(m_item);
    if (!item)
        return IsReversed();
    const int state = item->GetObjectState();
    return state == 1 || state == 2;
}

bool CItemUsedUpCondition::CheckCondition()
{
    const std::shared_ptr<CItem> item = ItemConditionsFile::Resolve(m_item);
    return item ? item->GetObjectState() == -1 : IsReversed();
}

bool CItemOnMapCondition::CheckCondition()
{
    const std::shared_ptr<CItem> item = ItemConditionsFile::Resolve(m_item);
    return item ? item->GetObjectState() == 0 : IsReversed();
}

std::shared_ptr<CItem> CItemPickedCondition::GetItem() const
{
    return ItemConditionsFile::Resolve(m_item);
}

std::shared_ptr<CItem> CItemPickedCondition::GetItemForCollectAll()
{
    return m_badItem ? nullptr : GetItem();
}

bool CItemPickedCondition::CheckCondition()
{
    const std::shared_ptr<CItem> item = ItemConditionsFile::Resolve(m_item);
    if (!item)
    {
        TARVO_LOG_ERROR(1, "%s: CItemPickedCondition has no target!", GetFullName().c_str());
        return IsReversed();
    }
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return IsReversed();
    return inventory->GetPickedItem() == item;
}

bool CItemPickedCondition::IsGamePlayCondition()
{
    return ItemConditionsFile::Resolve(m_item) && !IsReversed() && !m_badItem;
}

bool CItemIsCompletedCondition::CheckCondition()
{
    if (const std::shared_ptr<CItem> target = ItemConditionsFile::Resolve(m_target))
        return target->IsCompleted();
    if (const std::shared_ptr<CItem> held = ItemConditionsFile::PickedItem())
        return held->IsCompleted();
    return IsReversed();
}

bool CItemInBoxCondition::CheckCondition()
{
    // No box is a plain "no", not the undecided result: reversed, it holds.
    const std::shared_ptr<CItemBox> box = ItemConditionsFile::ResolveBox(m_box);
    if (!box)
        return false;
    if (m_item.IsNull())
        return box->HasGoodItem();
    // An item that is gone is in no box; it must not turn the question into
    // the one about good items.
    const std::shared_ptr<CItem> item = ItemConditionsFile::Resolve(m_item);
    return item && box->GetItem() == item;
}

void RegisterItemConditionClasses()
{
    CItemInInvCondition::GetStaticTypeInfo();
    CItemPickedCondition::GetStaticTypeInfo();
    CItemUsedUpCondition::GetStaticTypeInfo();
    CItemOnMapCondition::GetStaticTypeInfo();
    CItemIsCompletedCondition::GetStaticTypeInfo();
    CItemInBoxCondition::GetStaticTypeInfo();
}
} // namespace Tarvo
