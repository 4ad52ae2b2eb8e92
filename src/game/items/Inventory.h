#pragma once
// CInventory: the game's inventory, the one bar (a CInventoryBase) that holds
// the collected items: the instance of a game (GetInstance, empty when none;
// a second one is refused with an error and never answers), the item the
// cursor holds, collecting items into the first free slot (a full row grows
// by a slot made from the reference slot and slides to show it), closing the
// gaps that used-up items leave, the item flights from the scene into a slot,
// and the two ways a held item meets a scene object: the check whether a use
// would be right (a dry run reported to the achievements as a good or a wrong
// use) and the automatic play-through's use of an item on an object.
//
// The inventory does not close by itself while an item flies into a slot or
// a hinted slot is kept up.
//
// Main thread only.
#include "game/items/InventoryBase.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGameObject;
class CHierarchyObject2D;
class CInventorySlot;
class CItem;
class CItemFlight;
class CParticleEffect2D;
struct SItemCollectRequest;

class CInventory : public CInventoryBase
{
    TARVO_DECLARE_CLASS(CInventory, CInventoryBase)

public:
    static constexpr const char* kFlightPrefix = "____ITEM__FLIGHT__";

    CInventory();
    ~CInventory() override;

    static std::shared_ptr<CInventory> GetInstance();

    // ---- Collecting
    // The item was collected: fires "OnCollected"; an item already in the
    // inventory gains a pending instance and its slot is shown; otherwise it
    // enters the first free slot (the row slides to show it) and gains one.
    // False when no slot could take it.
    virtual bool CollectItem(const std::shared_ptr<CItem>& item);
    // The filled slots glide to the front at speed 100, the free ones go last.
    virtual void CompactSlots();
    // Appends the items of the slots in slot order.
    virtual void GetAllItems(std::vector<std::shared_ptr<CItem>>& items);
    bool HasItem(const std::shared_ptr<CItem>& item) const;
    // Shows the item's slot for "Inv Up Time After Hint" seconds.
    virtual void ShowItemSlotForHint(const std::shared_ptr<CItem>& item);
    void RevealItemSlot(const std::shared_ptr<CItem>& item) { ShowItemSlotForHint(item); }

    // ---- Flights
    // A new flight under the flight root ("Item Flight Root", or the HUD, or
    // the inventory), named with the first free number below 100.
    std::shared_ptr<CItemFlight> CreateItemFlight(const std::shared_ptr<CItem>& item);
    // From the request's source (or (0, 768)) to the pause point, a rest of
    // "Pause time", then into the item's slot.
    virtual void FlyItemFromScene(const std::shared_ptr<CItem>& item, const SItemCollectRequest& request);
    // From the panel start position straight into the item's slot.
    virtual void FlyItemFromPanel(const std::shared_ptr<CItem>& item, const vec2& point,
                                  const SItemCollectRequest& request);
    // A released held item flies back into its slot (comes with the held item).
    virtual void PlayDropAnimation(const std::shared_ptr<CItem>& item, const SItemCollectRequest& request);
    vec2 GetPausePosition() const;
    vec2 GetPanelStartPosition() const;
    std::shared_ptr<CParticleEffect2D> GetFlightParticle() const;
    std::shared_ptr<CParticleEffect2D> GetFlightEndParticle() const;
    std::shared_ptr<CHierarchyObject> GetNewObjectPanel() const;
    const std::string& GetLabelFont() const { return m_labelFont; }
    const color& GetLabelColor() const { return m_labelColor; }
    const color& GetCompletedLabelColor() const { return m_completedLabelColor; }

    // ---- The held item
    std::shared_ptr<CItem> GetPickedItem() const { return m_pickedItem.lock(); }
    // Refuses when an item is held already, the item is empty or collectable;
    // otherwise the item is held (object state 2).
    bool PickItem(const std::shared_ptr<CItem>& item);
    // The held item goes back (object state 0); false when it is not the held one.
    bool UnpickItem(const std::shared_ptr<CItem>& item);

    // Whether using the held item on the target would be right: the target
    // accepts the held item outright, or a dry run of its item use
    // (DryRunUseOnObject) records a hit. Nothing runs for real. The answer
    // goes to the achievements as a good or a wrong use of the held item
    // (event "Use", category "Item"). The dry-run mode is as before
    // afterwards. No target: false, nothing reported.
    bool CheckItemUse(const std::shared_ptr<CGameObject>& target);
    bool EvaluateItemUse(const std::shared_ptr<CGameObject>& target) { return CheckItemUse(target); }

    // The automatic play-through uses the item on the object as the player
    // would: the item is the held one while the object's published function
    // "UseOnObject" runs with it; the item held before comes back afterwards.
    // False (logged) without item or object, or when the object publishes no
    // "UseOnObject" taking an item.
    bool FastForwardUseItem(const std::shared_ptr<CItem>& item,
                            const std::shared_ptr<CHierarchyObject>& object);

    // The HUD's inventory mode: the bar is hidden fully (with the full-hide
    // scenario when it has one, else by hiding it) and shown again.
    void FullHide();
    void RevertFullHide() override;
    bool IsFullHidden() const { return IsFullyHidden(); }

    // ---- Developer aids (InventoryCheats.cpp)
    // After the base commands: "inv.showall" shows the item of every filled
    // slot, "inv.repos" puts each at (0, 0), "inv.list" logs a line per
    // filled slot; each ends with a warning ("showall : OK", "REPOS : OK",
    // "list : OK"). Only the exact command counts.
    void OnCheat(const std::string& command) override;
    // Gives the player, at once and once each, the items the scene asks for:
    // those of the unflagged held-item conditions, then those of the item
    // uses. Nothing in a resource-collecting scene.
    void CollectAllRequiredItems();
    // F2 (key code 83) released in this frame while the developer switch is
    // on: CollectAllRequiredItems. Called by the update.
    void PollCollectAllKey();
    static constexpr int kCollectAllKey = 83;

    bool CanCloseNow() override;
    bool IsBusy() const override;
    using CInventoryBase::IsBusy;
    void OnCreate(bool loading) override;
    void EnterLocation() override;
    void Destroy() override;

private:
    std::shared_ptr<CInventorySlot> SlotAt(size_t index) const;

    reference_ptr<CHierarchyObject> m_itemPanel;
    float m_pauseTime = 0.25f;
    reference_ptr<CHierarchyObject2D> m_pausePosition;
    reference_ptr<CHierarchyObject2D> m_panelStartPosition;
    reference_ptr<CHierarchyObject> m_particle;
    reference_ptr<CHierarchyObject> m_flightEndParticle;
    std::string m_labelFont = "Default";
    color m_labelColor{1.0f, 1.0f, 1.0f, 1.0f};
    color m_completedLabelColor{0.0f, 0.0f, 1.0f, 1.0f};
    std::string m_itemCountCharset;
    bool m_showOnObjectCollect = true;
    float m_invUpTimeAfterHint = 3.0f;
    bool m_playerCanDropItem = true;

    std::weak_ptr<CItem> m_pickedItem;
    std::weak_ptr<CInventorySlot> m_sourceSlot;
    int m_presentationMode = 4;
    // Set when the HUD's full hide had no scenario and hid the bar itself.
    bool m_hiddenByHUD = false;
};
} // namespace Tarvo
