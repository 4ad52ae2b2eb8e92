/*
 * Carries out the item and inventory actions that content places in a scene, and publishes their
 * settings as named fields. Classes with a target look it up through one helper when they are
 * queried or fired, then hand the work to the CInventory instance, the pick-up or the item. The
 * classes share no state of their own: what is held, locked or frozen is asked of or told to the
 * inventory on the spot. The test for whether an action applies stays quiet, while firing may log
 * content errors. RegisterItemActionClasses touches each class's type info so that the classes
 * become known.
 */
#include "game/items/ItemActions.h"

#include "core/NamedIntList.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemObject.h"
#include "kernel/Log.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CAddItemAction, 0)
TARVO_IMPLEMENT_CLASS(CUseItemAction, 0)
TARVO_IMPLEMENT_CLASS(CDropItemAction, 0)
TARVO_IMPLEMENT_CLASS(CDestroyItemAction, 0)
TARVO_IMPLEMENT_CLASS(CBlockInventoryAction, 0)
TARVO_IMPLEMENT_CLASS(CFreezeInventoryAction, 0)
TARVO_IMPLEMENT_CLASS(CSetInventoryAutoHidingAction, 0)
TARVO_IMPLEMENT_CLASS(CSwapStaticAction, 0)

namespace ItemActionsFile
{

// Gives null both for a reference that was never set and for one whose object can't be found, so a
// caller that must tell the two apart has to test IsNull itself. The cast lets const methods such
// as CSwapStaticAction::GetTargetItem use lock() on their members.
template <class T> std::shared_ptr<T> Resolve(const reference_ptr<T>& reference)
{
    return reference.IsNull() ? nullptr : const_cast<reference_ptr<T>&>(reference).lock();
}

// Object states 1 and 2 both count as being in the inventory; any other state gives false.
// CDestroyItemAction relies on this before it removes a named item.
bool IsInInventory(const CItem& item)
{
    return item.GetObjectState() == 1 || item.GetObjectState() == 2;
}
} // namespace ItemActionsFile

// ---- Field registration

bool CAddItemAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAddItemAction;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    type->AddField(CreateClassField("", "Instant Collect", &C::m_instantCollect));
    type->AddField(CreateClassField("", "Collect From Cursor Position", &C::m_collectFromCursor));
    // Reads from the inside out: the field is added, flagged as a file name, and the flagged field
    // then gets the image filter. Each helper works on the field the inner one returns.
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Custom Pick Tetxure", &C::m_customPickTexture)),
                        kFieldFileName),
        kImageFileFilter);
    return true;
}

bool CUseItemAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CUseItemAction;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    // The names of the values, as the editor lists them (one description of
    // the class gives the list, another leaves the number plain).
    SetFieldListProvider(
        SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", "Action", &C::m_action)), kFieldEnumerated),
                          0),
        &C::CreateActionList);
    type->AddField(CreateClassField("", "Deactivate Owner", &C::m_deactivateOwner));
    // The group is registered under the same constant that DoFireAction and DoFakeFireAction fire,
    // so a rename has to go through kActions to keep them together.
    AddActionGroupField(type, kEventsPrefix, kActions);
    return true;
}

std::shared_ptr<CDropDownList> CUseItemAction::CreateActionList()
{
    // Each name is paired with its enum value, and m_action stores that number. Reordering the
    // pairs leaves saved choices alone, while changing the enum values would give them another
    // meaning.
    return CreateNamedIntList({{kDestroy, "Destroy"}, {kDrop, "Drop"}, {kNothing, "Nothing"}});
}

bool CDropItemAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CDropItemAction::m_target));
    return true;
}

bool CDestroyItemAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CDestroyItemAction::m_target));
    return true;
}

bool CBlockInventoryAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Block", &CBlockInventoryAction::m_block));
    return true;
}

bool CFreezeInventoryAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Freeze", &CFreezeInventoryAction::m_freeze));
    type->AddField(CreateClassField("", "As Slided in", &CFreezeInventoryAction::m_asSlidIn));
    return true;
}

bool CSetInventoryAutoHidingAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Enable auto hiding", &CSetInventoryAutoHidingAction::m_enableAutoHiding));
    return true;
}

bool CSwapStaticAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CSwapStaticAction::m_target));
    return true;
}

// The constructors add nothing to the member initialisers in the header, so those are the
// defaults: a new use action destroys, a new block action blocks, a new freeze action unfreezes.
// They are defined here, where the item headers are included; the action header only
// forward-declares CItem and CGameObject.
CAddItemAction::CAddItemAction() = default;
CAddItemAction::~CAddItemAction() = default;
CUseItemAction::CUseItemAction() = default;
CUseItemAction::~CUseItemAction() = default;
CDropItemAction::CDropItemAction() = default;
CDropItemAction::~CDropItemAction() = default;
CDestroyItemAction::CDestroyItemAction() = default;
CDestroyItemAction::~CDestroyItemAction() = default;
CBlockInventoryAction::CBlockInventoryAction() = default;
CBlockInventoryAction::~CBlockInventoryAction() = default;
CFreezeInventoryAction::CFreezeInventoryAction() = default;
CFreezeInventoryAction::~CFreezeInventoryAction() = default;
CSetInventoryAutoHidingAction::CSetInventoryAutoHidingAction() = default;
CSetInventoryAutoHidingAction::~CSetInventoryAutoHidingAction() = default;
CSwapStaticAction::CSwapStaticAction() = default;
CSwapStaticAction::~CSwapStaticAction() = default;

// ---- CAddItemAction

uint32_t CAddItemAction::GetCollectFlags() const
{
    // The flags combine freely except for the panel flag, which is set only when both switches are
    // off. Instant with a custom image gives 2 | 16 = 18, both switches give 2 | 4 = 6, and
    // neither with no image gives 8.
    uint32_t flags = 0;
    if (m_instantCollect)
        flags |= SItemCollectRequest::kInstant;
    if (m_collectFromCursor)
        flags |= SItemCollectRequest::kFromCursor;
    if (!m_instantCollect && !m_collectFromCursor)
        flags |= SItemCollectRequest::kNewObjectPanel;
    if (!m_customPickTexture.empty())
        flags |= SItemCollectRequest::kCustomTexture;
    return flags;
}

bool CAddItemAction::IsGamePlayAction()
{
    // Any target that resolves is enough here, even one that is neither a pick-up nor an item;
    // DoFireAction refuses that one later.
    return ItemActionsFile::Resolve(m_target) != nullptr;
}

bool CAddItemAction::DoFireAction()
{
    const std::shared_ptr<CGameObject> target = ItemActionsFile::Resolve(m_target);
    const auto pickUp = std::dynamic_pointer_cast<CItemObject>(target);
    // A pick-up is tried first and supplies its own item, which may be null. Such a pick-up still
    // passes the next test and is asked to be picked up, because only a target that is neither
    // kind is refused.
    const std::shared_ptr<CItem> item = pickUp ? pickUp->GetItem() : std::dynamic_pointer_cast<CItem>(target);
    if (!pickUp && !item)
    {
        // A content error: the author learns which action names nothing.
        if (!target)
            TARVO_LOG_ERROR(1, "%s: CAddItemAction has no target%s", GetFullName().c_str(),
                            m_target.IsNull() ? "" : " (the object it names is gone)");
        return false;
    }
    // Applies to both routes: a pick-up whose item is not collectable is refused just like a
    // direct item target.
    if (item && !item->IsCollectable())
        return false;
    // From here on the action has done its part: whether the inventory takes
    // the item (none while an item is held, none without an inventory) is the
    // inventory's affair, and the list the action stands in goes on. Without
    // an inventory a pick-up is not asked at all: it would fade out with its
    // item taken by nobody.
    if (pickUp)
    {
        if (CInventory::GetInstance())
            pickUp->PickUp(m_instantCollect);
    }
    else
    {
        SItemCollectRequest request;
        // Only this route uses the full flags and the custom image; a pick-up is told nothing but
        // whether the collection is instant.
        request.flags = GetCollectFlags();
        request.texture = m_customPickTexture;
        item->Collect(request);
    }
    return true;
}

void CAddItemAction::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CActionLogic::GatherFontTexts(pairs);
    // The new-object panel shows a given item's name in the font of its label
    // (the panel itself, or its first child label).
    const auto item = std::dynamic_pointer_cast<CItem>(ItemActionsFile::Resolve(m_target));
    // A missing item, inventory or panel carries through as null to the single test below. A panel
    // therefore implies an item, which is why item is used without a check at the end. A pick-up
    // target fails the cast to CItem and adds no pair.
    const std::shared_ptr<CInventory> inventory = item ? CInventory::GetInstance() : nullptr;
    const std::shared_ptr<CHierarchyObject> panel = inventory ? inventory->GetNewObjectPanel() : nullptr;
    if (!panel)
        return;
    auto label = std::dynamic_pointer_cast<CLabel>(panel);
    // Runs only when the panel is no label itself, looks at direct children only, and stops at the
    // first label found.
    for (size_t i = 0; !label && i < panel->GetChildren().size(); ++i)
        label = std::dynamic_pointer_cast<CLabel>(panel->GetChildren()[i]);
    if (label && !label->GetFontName().empty())
        pairs.emplace_back(label->GetFontName(), item->GetItemName());
}

// ---- CUseItemAction

std::shared_ptr<CItem> CUseItemAction::GetTargetItem()
{
    return ItemActionsFile::Resolve(m_target);
}

std::shared_ptr<CItem> CUseItemAction::HeldTarget(bool logMissing)
{
    // The inventory is tested before the target, so without an inventory a missing target is not
    // logged. Only DoFireAction passes logMissing as true, which keeps the query and the dry run
    // silent.
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return nullptr;
    const std::shared_ptr<CItem> target = GetTargetItem();
    if (!target)
    {
        if (logMissing)
            TARVO_LOG_ERROR(1, "%s: There is no target set for CUseItemAction", GetFullName().c_str());
        return nullptr;
    }
    return inventory->GetPickedItem() == target ? target : nullptr;
}

bool CUseItemAction::IsGamePlayAction()
{
    return HeldTarget(false) != nullptr;
}

bool CUseItemAction::DoFireAction()
{
    const std::shared_ptr<CItem> item = HeldTarget(true);
    if (!item)
        return false;
    // No null check is needed, since HeldTarget returns an item only when there is an inventory.
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // The answer of DropSelected is not looked at: once the target was held, the action counts as
    // done. kNothing and unknown values match neither branch and leave the item held.
    if (m_action == kDestroy)
        inventory->RemoveItem(item);
    else if (m_action == kDrop)
        inventory->DropSelected(false);
    // Runs before the group is fired, so the group's actions find the owner already told to
    // deactivate. An owner that is no CGameObject is passed over.
    if (m_deactivateOwner)
        if (const auto owner = std::dynamic_pointer_cast<CGameObject>(GetOwnerLogicObject()))
            owner->Deactivate();
    FireActionsOfProperty(kActions);
    return true;
}

bool CUseItemAction::DoFakeFireAction()
{
    // The same condition as the real firing, but quiet and without touching item or owner, so that
    // a dry run follows the group only where the real action would fire it.
    if (!HeldTarget(false))
        return false;
    FireActionsOfProperty(kActions);
    return true;
}

// ---- CDropItemAction

bool CDropItemAction::DoFireAction()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return false;
    const std::shared_ptr<CItem> held = inventory->GetPickedItem();
    if (!held)
        return false;
    const std::shared_ptr<CItem> target = ItemActionsFile::Resolve(m_target);
    // Resolve gives null for an empty and for a vanished target alike, so both let any held item
    // through. With the target set to item A and item B held, the action answers false and B stays
    // held.
    if (target && target != held)
        return false;
    return inventory->DropSelected(false);
}

// ---- CDestroyItemAction

bool CDestroyItemAction::DoFireAction()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return false;
    std::shared_ptr<CItem> item;
    // IsNull is tested apart from the look-up because Resolve would merge "not set" with "gone".
    // If a vanished target fell into the other branch, the item the player happens to hold would
    // be used up instead.
    if (!m_target.IsNull())
    {
        // A named target is the action's whole part: it is done even when
        // nothing of the target can be used up.
        item = ItemActionsFile::Resolve(m_target);
        if (!item)
        {
            TARVO_LOG_ERROR(1, "%s: the item CDestroyItemAction names is gone", GetFullName().c_str());
            return true;
        }
    }
    else
    {
        item = inventory->GetPickedItem();
        if (!item)
            return false;
    }
    // Both branches above return when they find nothing, so item is never null here.
    if (!ItemActionsFile::IsInInventory(*item))
    {
        TARVO_LOG_WARNING(1, "%s: %s is not in the inventory; nothing is used up", GetFullName().c_str(),
                          item->GetFullName().c_str());
        return true;
    }
    inventory->RemoveItem(item);
    return true;
}

// ---- The inventory bar

bool CBlockInventoryAction::DoFireAction()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return false;
    // The action itself is the key of the lock, so the same object has to be passed when locking
    // and when unlocking. Releasing the lock does not open the inventory again; only the blocking
    // branch changes whether it is shown.
    const auto self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    if (m_block)
    {
        inventory->LockInventory(self);
        inventory->Close();
    }
    else
        inventory->UnlockInventory(self);
    return true;
}

bool CFreezeInventoryAction::DoFireAction()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return false;
    // Both settings are passed on as they stand, m_asSlidIn also when unfreezing; the inventory
    // decides what they amount to.
    inventory->SetHeld(m_freeze, m_asSlidIn);
    return true;
}

bool CSetInventoryAutoHidingAction::DoFireAction()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (!inventory)
        return false;
    inventory->SetAutoHiding(m_enableAutoHiding);
    return true;
}

// ---- CSwapStaticAction

bool CSwapStaticAction::IsGamePlayAction()
{
    return ItemActionsFile::Resolve(m_target) != nullptr;
}

std::shared_ptr<CItem> CSwapStaticAction::GetTargetItem() const
{
    const std::shared_ptr<CGameObject> target = ItemActionsFile::Resolve(m_target);
    if (!target)
        return nullptr;
    // A direct item wins; otherwise a pick-up stands for the item it carries, which may be null.
    // Any other class of target gives null, and DoFireAction then answers false.
    if (std::shared_ptr<CItem> item = std::dynamic_pointer_cast<CItem>(target))
        return item;
    if (const auto pickUp = std::dynamic_pointer_cast<CItemObject>(target))
        return pickUp->GetItem();
    return nullptr;
}

bool CSwapStaticAction::DoFireAction()
{
    const std::shared_ptr<CItem> item = GetTargetItem();
    if (!item)
        return false;
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    // Unlike the add action, this one passes on the inventory's own answer, so a refused swap is
    // reported as false.
    return inventory && inventory->SwapPickedItem(item);
}

void RegisterItemActionClasses()
{
    // The calls are made for their effect and the results are dropped. An action class added to
    // the list of macros at the top needs its line here as well.
    CAddItemAction::GetStaticTypeInfo();
    CUseItemAction::GetStaticTypeInfo();
    CDropItemAction::GetStaticTypeInfo();
    CDestroyItemAction::GetStaticTypeInfo();
    CBlockInventoryAction::GetStaticTypeInfo();
    CFreezeInventoryAction::GetStaticTypeInfo();
    CSetInventoryAutoHidingAction::GetStaticTypeInfo();
    CSwapStaticAction::GetStaticTypeInfo();
}
} // namespace Tarvo
