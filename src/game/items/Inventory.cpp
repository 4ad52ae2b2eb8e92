#include "game/items/Inventory.h"

#include "core/KelmEnums.h"
#include "game/items/Item.h"
#include "kernel/Log.h"
#include "objects/LogicObject.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/TriggerImpl.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInventory, 0)

namespace
{
std::weak_ptr<CInventory> s_inventory;

// Calls the object's published "UseOnObject" taking an item; false when it
// publishes none.
bool CallUseOnObject(const std::shared_ptr<CHierarchyObject>& object, const std::shared_ptr<CItem>& item,
                     const std::shared_ptr<CRttiClass>& sender)
{
    const std::shared_ptr<CClassTypeInfo>& type = object->GetClassTypeInfo();
    if (!type)
        return false;
    const std::shared_ptr<CFunctionDef> function =
        type->FindFunction("UseOnObject", GetSignatureFunctionType<void(std::shared_ptr<CItem>)>());
    auto* const callable = dynamic_cast<CFunctionDefImplBase<void>*>(function.get());
    if (!callable || callable->GetArgumentCount() != 1)
        return false;
    SEventCallInfo info{sender};
    const void* arguments[2] = {&info, &item};
    callable->Invoke(1, arguments, object.get());
    return true;
}
} // namespace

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

bool CInventory::CheckItemUse(const std::shared_ptr<CGameObject>& target)
{
    if (!target)
        return false;
    const bool wasDryRun = CActionLogic::IsDryRunMode();
    CActionLogic::SetDryRunMode(true);
    bool right = target->AcceptsPickedItem();
    if (!right)
    {
        CActionLogic::ResetDryRun();
        target->DryRunUseOnObject();
        right = CActionLogic::WasDryRunHit();
    }
    CActionLogic::SetDryRunMode(wasDryRun);
    NotifyAchievementEvent(EAchievementEvent::Use,
                           right ? EAchievementEventAttribute::Good : EAchievementEventAttribute::Wrong,
                           EAchievementCategory::Item, GetPickedItem(), -1.0f);
    return right;
}

bool CInventory::FastForwardUseItem(const std::shared_ptr<CItem>& item,
                                    const std::shared_ptr<CHierarchyObject>& object)
{
    if (!item || !object)
    {
        TARVO_LOG_ERROR(0, "FastForward: no %s to use an item on", item ? "object" : "item");
        return false;
    }
    const std::weak_ptr<CItem> before = m_pickedItem;
    const int stateBefore = item->GetObjectState();
    m_pickedItem = item;
    item->SetObjectState(2);
    const bool called = CallUseOnObject(object, item, GetSelf());
    // What the use left held stays; the item itself goes back as it was.
    if (GetPickedItem() == item)
    {
        m_pickedItem = before;
        item->SetObjectState(stateBefore);
    }
    if (!called)
        TARVO_LOG_ERROR(0, "FastForward: %s has no UseOnObject to use %s on", object->GetFullName().c_str(),
                        item->GetFullName().c_str());
    return called;
}
void CInventory::FullHide()
{
    if (m_fullHidden)
        return;
    m_fullHidden = true;
    Hide();
}

void CInventory::RevertFullHide()
{
    if (!m_fullHidden)
        return;
    m_fullHidden = false;
    Show();
}
} // namespace Tarvo
