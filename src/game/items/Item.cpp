#include "game/items/Item.h"

#include "game/items/Inventory.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItem, 0)
TARVO_IMPLEMENT_CLASS(CInventory, 0)

namespace
{
std::weak_ptr<CInventory> s_inventory;
} // namespace

bool CItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Collectable", &CItem::m_collectable));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Object state", &CItem::m_objectState)), kFieldReadOnly);
    AddActionGroupField(type, kEventsPrefix, "OnCollected");
    return true;
}

CItem::CItem() = default;
CItem::~CItem() = default;

void CItem::OnCheat(const std::string& command)
{
    if (command != GetName())
    {
        CPanel::OnCheat(command);
        return;
    }
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->CollectItem(std::static_pointer_cast<CItem>(GetSelf()));
}

bool CInventory::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CInventory::CInventory() = default;
CInventory::~CInventory() = default;

std::shared_ptr<CInventory> CInventory::GetInstance()
{
    return s_inventory.lock();
}

void CInventory::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    s_inventory = std::static_pointer_cast<CInventory>(GetSelf());
}

bool CInventory::CollectItem(const std::shared_ptr<CItem>& item)
{
    if (!item || HasItem(item))
        return false;
    m_items.push_back(item);
    item->FireActionsOfProperty("OnCollected");
    return true;
}

bool CInventory::HasItem(const std::shared_ptr<CItem>& item) const
{
    for (const std::weak_ptr<CItem>& held : m_items)
        if (held.lock() == item)
            return true;
    return false;
}

bool CInventory::PickItem(const std::shared_ptr<CItem>& item)
{
    if (!item || item->IsCollectable() || GetPickedItem())
        return false;
    m_pickedItem = item;
    item->SetObjectState(2);
    return true;
}

bool CInventory::UnpickItem(const std::shared_ptr<CItem>& item)
{
    if (!item || item != GetPickedItem() || item->IsCollectable())
        return false;
    m_pickedItem.reset();
    item->SetObjectState(0);
    return true;
}
} // namespace Tarvo
