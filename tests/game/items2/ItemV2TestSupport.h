#pragma once
// A running game with items of the second item system: a project written to
// the test's folder whose one location holds (every owner and the door with
// "Pivot In Center" and taking input; the positions below are their upper
// left corners as written, their pivots lie in their middles) a HUD with a cursor-context
// label; the definitions "Coin" ("Max Instances" 3, "Item Name" "Coin", a
// preset for state 2 with an authored 40 x 40 appearance) and "Gem"; the
// pickup "P" of Coin at (600, 100), 100 x 100, "Pickups Count" 2, "Show Item"
// off; an inventory with the slots "S1" at (100, 600) and "S2" at (200, 600),
// 80 x 80; the scene slot "T" at (400, 300), 100 x 100; the game object
// "Door" at (700, 400), 100 x 100, whose "OnUseItem" logs "event door used"
// and destroys the item in use when it is made from Coin. The inventory is a
// plain one, or (accepting) one that puts an item in its first free slot.
// One project update of 1/64 s per frame; pointer moves are SDL events.
#include "game/items2/ItemDef.h"
#include "game/items2/ItemOwner.h"
#include "game/items2/ItemPickup.h"
#include "game/items2/ItemWidget.h"
#include "support/WindowedProject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// An inventory that takes every item into its first free slot (a child of it)
// and notes the names of the items whose widgets came to rest in a slot.
class CAcceptingItemInventory : public CItemV2Inventory
{
    TARVO_DECLARE_CLASS(CAcceptingItemInventory, CItemV2Inventory)

public:
    CAcceptingItemInventory();
    ~CAcceptingItemInventory() override;
    bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item) override;
    bool AddItem(const std::shared_ptr<CItemV2Instance>& item, bool animate) override;
    void OnItemPlaced(const std::shared_ptr<CItemV2Instance>& item) override;

    std::vector<std::string> placed;

private:
    std::shared_ptr<CItemV2InvSlot> FreeSlot(const std::shared_ptr<CItemV2Instance>& item) const;
};

// A scene slot that refuses items named "Coin".
class CCoinRefusingSlot : public CItemV2Slot
{
    TARVO_DECLARE_CLASS(CCoinRefusingSlot, CItemV2Slot)

public:
    CCoinRefusingSlot();
    ~CCoinRefusingSlot() override;
    bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item, bool ignoreOccupant,
                       bool ignoreItemOwner) override;
    using CItemV2Slot::CanAcceptItem;
};

// A scene slot whose insertion refuses items named "Gem": it overrides only
// the one-argument check, which a transfer's own check does not ask.
class CGemRefusingSlot : public CItemV2Slot
{
    TARVO_DECLARE_CLASS(CGemRefusingSlot, CItemV2Slot)

public:
    CGemRefusingSlot();
    ~CGemRefusingSlot() override;
    bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item) override;
    using CItemV2Slot::CanAcceptItem;
};

// The two objects' rectangles lie on each other on the screen (within 0.01).
bool Covers(const CHierarchyObject2D& a, const CHierarchyObject2D& b);
// The middle of the object's rectangle on the screen.
vec2 Centre(const CHierarchyObject2D& object);

class ItemV2GameTest : public WindowedProjectTest
{
protected:
    // Starts the game with the plain inventory, or with the accepting one.
    void Start(bool accepting);
    void TearDown() override;

    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath("Screen." + path));
    }
    std::shared_ptr<CItemV2Def> Coin() const { return Find<CItemV2Def>("Coin"); }
    std::shared_ptr<CItemV2Def> Gem() const { return Find<CItemV2Def>("Gem"); }
    std::shared_ptr<CItemV2Pickup> Pickup() const { return Find<CItemV2Pickup>("P"); }
    std::shared_ptr<CItemV2InvSlot> Slot(int n) const
    {
        return Find<CItemV2InvSlot>("Inventory.S" + std::to_string(n));
    }
    std::shared_ptr<CItemV2Slot> SceneSlot() const { return Find<CItemV2Slot>("T"); }
    std::shared_ptr<CHierarchyObject2D> Door() const { return Find<CHierarchyObject2D>("Door"); }
    // A new Coin (or Gem) instance, not owned.
    std::shared_ptr<CItemV2Instance> Make(const std::shared_ptr<CItemV2Def>& definition) const;
    // The "event ..." texts logged since the last call.
    std::vector<std::string> Events();
    // Runs frames until the widget's flight has ended (at most the limit); the
    // number of frames run.
    int FlyHome(const std::shared_ptr<CItemV2Widget>& widget, int limit = 200);
    // The widget's drag as the input manager drives it: began at its centre,
    // ended over the target (empty: nothing), or cancelled.
    void Drag(const std::shared_ptr<CItemV2Widget>& widget, const std::shared_ptr<IHierarchyObject>& target);
    void CancelDrag(const std::shared_ptr<CItemV2Widget>& widget);
};
} // namespace Tarvo::Test
