#pragma once
// CItem: an inventory item. It names the icons and texts the inventory shows
// for it, its kind ("Type": 0 Normal, one thing; 1 Partial, assembled from
// "Parts Needed" parts; 2 Stack, like instances), how many instances the
// player holds ("instances Collected") and how many are still to be found
// ("instances left"), its game state ("Object state": -1 gone, 0 in the
// world, 1 in an inventory slot, 2 held by the cursor), the item object that
// gives it ("Item Object") and the slot or object that holds it ("Owner Slot").
//
// The road into the inventory: Collect routes a pick-up (the inventory takes
// the item into a slot, then a flight carries it there or, instantly, it
// lands at once); each accepted instance is pending until its flight lands
// (OnFlightEnd), which moves it into "instances Collected", plays the slot's
// dock particle once per item and refreshes the slot. ConsumeInstance spends
// the item or one instance. A save taken while instances fly counts them as
// landed (the flights themselves are never restored).
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class CInventorySlot;
class CItemObject;

// What a pick-up passes to CItem::Collect.
struct SItemCollectRequest
{
    static constexpr uint32_t kInstant = 2;      // no flight: the instance lands at once
    static constexpr uint32_t kFromCursor = 4;   // the flight starts at the pointer
    static constexpr uint32_t kNewObjectPanel = 8;
    static constexpr uint32_t kCustomTexture = 16; // the flight shows texture

    uint32_t flags = 0;
    std::shared_ptr<CHierarchyObject2D> source;
    std::string texture;
};

class CItem : public CGameObject
{
    TARVO_DECLARE_CLASS(CItem, CGameObject)

public:
    enum EType : int
    {
        kNormal = 0,
        kPartial = 1,
        kStack = 2,
    };
    static constexpr const char* kNoTexture = "__NO_TEX__";

    CItem();
    ~CItem() override;

    // Collects the item at once without a flight (the developer's collect):
    // only a collectable item; one already in the inventory only when it is
    // no Normal item and instances are left; a completed Partial item is
    // skipped, one short of more than one part jumps to one part short.
    virtual void CheatCollect();
    // "Item Counter" minus one: above 0 fires "OnItemCounterChange", exactly
    // 0 "OnItemCounterFinished", below 0 nothing.
    virtual void DecrementCounter();
    virtual void IncInstancesInFlight() { ++m_pending; }
    // Routes a pick-up: nothing without an inventory or for a gone item;
    // otherwise the inventory takes the item (a flight or, instantly, the
    // landing follows, then the pick events and sound). "Collect" is
    // reported to the achievements only when the item was taken. True when
    // it was (by the bar or the new-object panel).
    virtual bool Collect(const SItemCollectRequest& request);
    virtual void OnReturnedToMap();
    // A flight of the item starts: flying count plus one, "OnFlightStart" fires.
    virtual void OnFlightStart();
    // An instance lands (see the header comment).
    virtual void OnFlightEnd();
    virtual void SetSlot(const std::shared_ptr<CHierarchyObject2D>& slot);
    // Records the item object that gives the item; it also becomes the
    // owner while no owner is set.
    virtual void SetOwnerSlot(const std::shared_ptr<CItemObject>& itemObject);
    virtual void SetObjectState(int state) { m_objectState = state; }
    virtual void SetItemCounter(int counter) { m_itemCounter = counter; }
    virtual bool HasStartedFlight() const { return m_flying > 0; }
    virtual bool IsCollectable() const { return m_collectable; }
    virtual bool IsCompleted() const;
    virtual std::shared_ptr<CInventorySlot> GetInventorySlot() const;
    virtual std::shared_ptr<CHierarchyObject2D> GetOwnerSlot() const;
    // The owner when set, else the item object, else empty.
    virtual std::shared_ptr<CHierarchyObject2D> GetHolder() const;
    virtual bool IsInSlot() const { return GetInventorySlot() != nullptr; }
    virtual const vec2& GetHotspotOffset() const { return m_hotspotOffset; }
    virtual std::string GetIconImage() const;
    virtual std::string GetItemBoxIconImage() const;
    virtual std::string GetFlightImage() const;
    virtual const std::string& GetDisplayName() const;
    virtual const std::string& GetItemName() const { return m_itemName; }
    // "2/5" for a Partial item with two of five parts, else the collected count.
    virtual std::string GetCounterText() const;
    virtual int GetType() const { return m_type; }
    virtual int GetObjectState() const { return m_objectState; }
    virtual int GetPartsNeeded() const { return m_partsNeeded; }
    virtual int GetInstancesCollected() const { return m_instancesCollected; }
    // Whether an instance shows in the item's slot and can be taken from it.
    virtual bool IsShownInSlot() const;
    // Shown in the slot, not Normal, and a Stack with more than one instance.
    virtual bool ShowsCounter() const;
    virtual bool GetSkipFlyAnimation() const { return m_skipFlyAnimation; }
    // The slot's landing particle, once per item.
    virtual void SpawnDockParticle();
    // "OnPickedFromLocation" (event definition, then event field); with
    // sound "Item_Finding" (collectable) or "Item_Static_Finding".
    virtual void PickFromLocation(bool playSound);
    // Spends the item (Normal, Partial) or one instance (Stack); the number
    // of instances left in the inventory.
    virtual int ConsumeInstance();

    int GetInstancesLeft() const { return m_instancesLeft; }
    int GetPendingCount() const { return m_pending; }
    int GetFlyingCount() const { return m_flying; }
    int GetItemCounter() const { return m_itemCounter; }
    bool IsDockParticleSpawned() const { return m_dockParticleSpawned; }
    std::shared_ptr<CItemObject> GetItemObject() const;
    void SetCollectable(bool collectable) { m_collectable = collectable; }
    void SetIconImage(const std::string& image) { m_iconImage = image; }

    // "Object state" 1 or 2 is active, -1 is not; otherwise an item held by an
    // active item box is, else the game object's rule decides.
    bool IsActive() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    bool ApplyCreationDefaults() override;
    bool HasClickDelegate() const override { return true; }
    std::shared_ptr<IHierarchyObject> GetClickDelegate() const override;
    bool CanGlimmer() override { return false; }
    // The line naming the item (ASCII letters in any case) collects it at once.
    void OnCheat(const std::string& command) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

    bool SaveToNode(const std::shared_ptr<IXMLNode>& node) override;
    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes) override;
    bool SaveToChunks(CGameSaver& saver) override;

private:
    template <class F> bool SaveLanded(F save);
    std::string CollectedIconImage() const;

    std::string m_itemBoxIconImage;
    std::string m_iconImage;
    std::string m_groupIconImage;
    std::string m_completedIconImage;
    std::string m_itemName = "NO NAME";
    std::string m_itemNameMultiple;
    int m_type = kNormal;
    int m_objectState = 0;
    bool m_collectable = true;
    bool m_dockParticleSpawned = false;
    vec2 m_hotspotOffset;
    int m_flying = 0;
    int m_instancesCollected = 0;
    int m_partsNeeded = 0;
    int m_groupIconCount = 1;
    int m_instancesLeft = 1;
    int m_pending = 0;
    int m_itemCounter = 0;
    reference_ptr<CHierarchyObject2D> m_ownerSlot;
    reference_ptr<CItemObject> m_itemObject;
    bool m_skipFlyAnimation = false;
};
} // namespace Tarvo
