#pragma once
// The actions through which content changes what the player carries and
// controls the inventory bar. Each answers whether it went through (what the
// inventory then made of it is its own affair); without an inventory every
// one of them but the add action answers false and changes nothing.
//
//  - CAddItemAction: gives the player "Target": a scene pick-up (CItemObject)
//    is picked up ("Instant Collect": without its flight); a collectable item
//    (CItem) is collected with the flags 2 ("Instant Collect"), 4 ("Collect
//    From Cursor Position"), 8 (neither of the two: shown on the inventory's
//    new-object panel when it has one, else a plain flight), 16 (with the
//    image "Custom Pick Tetxure"). True once the pick-up or the item was
//    asked, whatever the inventory made of it (a pick-up while an item is
//    held, an item the inventory refuses, no inventory at all: nothing is
//    taken, still true); a target that is none, gone or of another class, or
//    an item that is not collectable, gives false; a target that is none or
//    gone is logged as a content error.
//  - CUseItemAction: the use of the held item on the object that owns the
//    action: only while "Target" is the held item. "Action" 0 uses the item
//    up, 1 gives it back, any other value leaves it; then the owner is
//    deactivated ("Deactivate Owner") and the "Actions" group fires. In the
//    hint search's dry run only the group is played through (the item and
//    the owner are left alone). A target that does not resolve is logged.
//  - CDropItemAction: gives the held item back (a collectable one into its
//    slot, a scene item to its place) when it is "Target", or whatever is
//    held when "Target" is empty or gone.
//  - CDestroyItemAction: uses up one instance of "Target", or of the held
//    item when "Target" is empty (false when nothing is held). A target that
//    is named answers true even when nothing is used up: one that is gone,
//    or an item that is not in the inventory (left as it is), is logged.
//  - CBlockInventoryAction: "Block" locks the inventory in the action's
//    name (a second lock by the same action adds nothing) and closes it;
//    otherwise it releases this action's own lock (another action's lock stays).
//  - CFreezeInventoryAction: freezes the automatic sliding of the inventory
//    ("As Slided in": shown) or unfreezes it; a locked inventory, or one
//    that does not hide itself, is left alone (still true).
//  - CSetInventoryAutoHidingAction: sets the inventory's "Can Be Closed";
//    switching it off brings a partly hidden bar back in.
//  - CSwapStaticAction: while the player holds a scene item, exchanges it
//    for the scene item "Target" (a CItem, or the item of a CItemObject):
//    the one held goes back to its place and "Target" is held instead.
//    False when "Target" gives no item, either item is collectable, nothing
//    is held or "Target" is the held item; it logs nothing.
//
// Main thread only.
#include "game/items/RequiredItemSource.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CDropDownList;
class CGameObject;
class CItem;

class CAddItemAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CAddItemAction, CActionLogic)

public:
    CAddItemAction();
    ~CAddItemAction() override;

    bool IsGamePlayAction() override;
    bool DoFireAction() override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

    // The flags of the collect request for an item target.
    uint32_t GetCollectFlags() const;

private:
    reference_ptr<CGameObject> m_target;
    std::string m_customPickTexture;
    bool m_instantCollect = false;
    bool m_collectFromCursor = false;
};

class CUseItemAction : public CActionLogic, public IRequiredItemSource
{
    TARVO_DECLARE_CLASS(CUseItemAction, CActionLogic)

public:
    enum EAction : int32_t
    {
        kDestroy = 0,
        kDrop = 1,
        kNothing = 2,
    };
    static constexpr const char* kActions = "Actions";
    // The names of "Action": 0 "Destroy", 1 "Drop", 2 "Nothing".
    static std::shared_ptr<CDropDownList> CreateActionList();

    CUseItemAction();
    ~CUseItemAction() override;

    bool IsGamePlayAction() override;
    bool DoFireAction() override;
    bool DoFakeFireAction() override;

    // The item of "Target", empty when it does not resolve.
    std::shared_ptr<CItem> GetTargetItem();
    std::shared_ptr<CItem> GetItemForCollectAll() override { return GetTargetItem(); }

private:
    // The target when it resolves and is the held item, else empty.
    std::shared_ptr<CItem> HeldTarget(bool logMissing);

    reference_ptr<CItem> m_target;
    int32_t m_action = kDestroy;
    bool m_deactivateOwner = false;
};

class CDropItemAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDropItemAction, CActionLogic)

public:
    CDropItemAction();
    ~CDropItemAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CItem> m_target;
};

class CDestroyItemAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDestroyItemAction, CActionLogic)

public:
    CDestroyItemAction();
    ~CDestroyItemAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CItem> m_target;
};

class CBlockInventoryAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CBlockInventoryAction, CActionLogic)

public:
    CBlockInventoryAction();
    ~CBlockInventoryAction() override;

    bool DoFireAction() override;

private:
    bool m_block = true;
};

class CFreezeInventoryAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CFreezeInventoryAction, CActionLogic)

public:
    CFreezeInventoryAction();
    ~CFreezeInventoryAction() override;

    bool DoFireAction() override;

private:
    bool m_freeze = false;
    bool m_asSlidIn = false;
};

class CSetInventoryAutoHidingAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetInventoryAutoHidingAction, CActionLogic)

public:
    CSetInventoryAutoHidingAction();
    ~CSetInventoryAutoHidingAction() override;

    bool DoFireAction() override;

private:
    bool m_enableAutoHiding = true;
};

class CSwapStaticAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSwapStaticAction, CActionLogic)

public:
    CSwapStaticAction();
    ~CSwapStaticAction() override;

    // True exactly when "Target" resolves.
    bool IsGamePlayAction() override;
    bool DoFireAction() override;
    // The item "Target" stands for; empty when it gives none.
    std::shared_ptr<CItem> GetTargetItem() const;

private:
    reference_ptr<CGameObject> m_target;
};

void RegisterItemActionClasses();
} // namespace Tarvo
