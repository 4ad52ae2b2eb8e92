#pragma once
// The slots of the inventory bar, three classes each built on the one before:
//
//  - CMovablePanel: a panel that glides to a final position ("m_FinalPos")
//    through a child flight action named "____SLOT_FLIGHT_ACTION", made on
//    first use and removed on arrival; moving while that action lives.
//    StartMove continues from the final position of a running move,
//    so relative moves add up.
//  - CSlotBase: a movable panel that belongs to the nearest inventory above
//    it (it registers there whenever its parent changes) and shows a texture
//    on its child "__Slot_Display_Panel", centred on the slot's origin.
//  - CInventorySlot: the slot of the main inventory: holds at most one item
//    ("Item"), shows its icon and a counter text near its lower right corner
//    ("Counter Offset" inside it) for Partial items and stacks, plays the
//    dock particle, and while the pointer rests on a usable item shows the
//    hand cursor and the item's name. It is disabled while it slides.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Tarvo
{
class CHierarchyObject;
class CInventory;
class CInventoryBase;
class CItem;
class IGfxText2D;
class IObjectFlight;

// How many slots of one strip have a stale view test, shared by the strip
// and the slots it lists; not exact once a slot was listed twice or by two
// strips at once.
struct SSlotViewTally
{
    size_t stale = 0;
    bool exact = true;
};

class CMovablePanel : public CPanel
{
    TARVO_DECLARE_CLASS(CMovablePanel, CPanel)

public:
    static constexpr const char* kFlightActionName = "____SLOT_FLIGHT_ACTION";

    CMovablePanel();
    ~CMovablePanel() override;

    // Glides to the point (relative: the final position plus the point) at
    // speed units per second (at once for a speed of 0 or less); the flight
    // action, empty (nothing changed) when none could be made.
    std::shared_ptr<CHierarchyObject> StartMove(const vec2& point, float speed, bool relative);
    bool IsMoving() const { return !m_flightAction.expired(); }
    // How many times a movable panel has gained a flight action, the only
    // way one that does not move starts to: while it is unchanged, panels
    // seen not moving still do not.
    static uint64_t GetMoveStartCount() { return s_moveStarts; }
    // "m_FinalPos" while moving, else the position.
    vec2 GetFinalPosition() const;
    vec2 GetFinalGlobalPosition() const;
    // The flight action, made (under the panel, in its hierarchy) when none lives.
    std::shared_ptr<CHierarchyObject> GetFlightAction();
    // Removes a living flight action; the panel stays where it is.
    void DestroyFlightAction();

private:
    static inline uint64_t s_moveStarts = 0;
    std::weak_ptr<CHierarchyObject> m_flightAction;
    vec2 m_finalPos;
};

class CSlotBase : public CMovablePanel
{
    TARVO_DECLARE_CLASS(CSlotBase, CMovablePanel)

public:
    static constexpr const char* kDisplayPanelName = "__Slot_Display_Panel";

    CSlotBase();
    ~CSlotBase() override;

    // A slot's placement is its stored one: the strip's view tests read it
    // through the slot without a virtual call.
    const vec2& GetPosition() const final { return CMovablePanel::GetPosition(); }
    const vec2& GetPivot() const final { return CMovablePanel::GetPivot(); }
    float GetRotation() const final { return CMovablePanel::GetRotation(); }
    const vec2& GetScale() const final { return CMovablePanel::GetScale(); }
    float GetWidth() const final { return CMovablePanel::GetWidth(); }
    float GetHeight() const final { return CMovablePanel::GetHeight(); }

    virtual bool HasItem() const { return false; }
    // Makes a copy of a slot empty: it lets go of whatever the slot it was
    // copied from held, without touching it (the item stays with that slot),
    // and shows nothing.
    virtual void ClearCopiedContents();
    // The slot's item has started its flight into it (never, for a slot without items).
    virtual bool HasItemInFlight() const { return false; }
    virtual std::shared_ptr<CPanel> GetDisplayPanel() const;
    // A name: the display panel shows it at the texture's own size, centred;
    // empty: the display panel is hidden and its texture cleared.
    virtual void SetDisplayTexture(const std::string& name);
    std::shared_ptr<CInventoryBase> GetOwnerInventory() const { return m_ownerInventory.lock(); }
    // The parent the slot was last given, for identity tests only (never followed).
    const CHierarchyObject* GetParentIdentity() const { return m_parentIdentity; }
    // Set by every change of a property or of the parent (and at load and
    // location entry); the inventory clears it when it tests whether the
    // slot is in view, so a clear flag means nothing the test reads of the
    // slot changed since.
    bool IsViewTestStale() const { return m_viewTestStale; }
    void ClearViewTestStale()
    {
        if (!m_viewTestStale)
            return;
        m_viewTestStale = false;
        if (m_viewTally)
            --m_viewTally->stale;
    }
    // The strip's tally the slot's stale view test counts in (empty: none).
    void AttachViewTally(const std::shared_ptr<SSlotViewTally>& tally);
    const std::shared_ptr<SSlotViewTally>& GetViewTally() const { return m_viewTally; }

    void EnterLocation() override;
    void OnLoad() override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

protected:
    // The icon panel is referred to at all (what GetDisplayPanel would look up).
    bool HasDisplayPanelReference() const;
    // The slot changed or moved: its view test is stale.
    void MarkViewTestStale()
    {
        if (m_viewTestStale)
            return;
        m_viewTestStale = true;
        if (m_viewTally)
            ++m_viewTally->stale;
    }

private:
    bool m_viewTestStale = true;
    std::shared_ptr<SSlotViewTally> m_viewTally;
    reference_ptr<CPanel> m_displayPanel;
    std::weak_ptr<CInventoryBase> m_ownerInventory;
    const CHierarchyObject* m_parentIdentity = nullptr;
};

class CInventorySlot : public CSlotBase
{
    TARVO_DECLARE_CLASS(CInventorySlot, CSlotBase)

public:
    static constexpr int kCursorLayer = 11;
    static constexpr const char* kDockParticlePrefix = "____ITEM__DOCK__PARTCLE_";

    CInventorySlot();
    ~CInventorySlot() override;

    std::shared_ptr<CItem> GetItem() const;
    // The owner inventory when it is the main inventory.
    std::shared_ptr<CInventory> GetInventory() const;
    // True at once for the item it holds, false when it holds another one;
    // otherwise takes the item (its owner, state 1) and shows it.
    bool SetItem(const std::shared_ptr<CItem>& item);
    // Empties the slot (the item's owner cleared); with rearrange the
    // inventory closes the gap. The item taken out, empty for an empty slot.
    std::shared_ptr<CItem> RemoveItem(bool rearrange);
    bool SwapItems(const std::shared_ptr<CInventorySlot>& other);
    bool HasItemInFlight() const override;
    void RefreshFromItem();
    void RefreshCounter();
    virtual void PositionCounter();
    void SpawnDockParticle();
    // The uniform scale at which the item's own panel matches its icon in
    // this slot: the icon picture's pixel size (the slot's size when the
    // renderer has no such picture) over the item's size, the smaller of
    // the two ratios; (1, 1) without an item or for an item without a size.
    vec2 GetItemScale(const std::shared_ptr<CItem>& item) const;
    const std::shared_ptr<IGfxText2D>& GetCounterText() const { return m_counterText; }
    const vec2& GetCounterOffset() const { return m_counterOffset; }
    // The number the next dock particle's name ends in (shared by all slots).
    static int GetNextDockParticleNumber();
    static void ResetDockParticleNumber();

    // "UseObject": a shown item of a slot of the inventory that holds no
    // item goes into the pointer (CInventory::SelectItem).
    virtual void UseObject(bool fromScript);
    // "UseOnObject": the held item given to this slot: back home when the
    // slot is empty or holds it; with the cursor showing the item (mode 1),
    // exchanged for the shown item this slot holds; else nothing.
    virtual void UseOnObject(std::shared_ptr<CItem> item);

    bool HasItem() const override { return GetItem() != nullptr; }
    // Forgets the item and its flight, hides the counter and the icon.
    void ClearCopiedContents() override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void EnterLocation() override;
    // The slot's frame: disabled while it slides, enabled at rest; the icon
    // and the counter shown for the item.
    void Update(float timeStep) override;
    void UpdateVisibility() override;
    void UpdateDrawOrder() override;
    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;

private:
    void UpdateCounterVisibility();
    // The frame's showing of the icon and the counter for the item.
    void ShowContents();
    std::shared_ptr<CWidget> SelfWidget();

    bool m_counterRefreshPending = true;
    std::shared_ptr<IGfxText2D> m_counterText;
    reference_ptr<CItem> m_item;
    bool m_contentFlight = false;
    vec2 m_counterOffset;
};

void RegisterInventorySlotClasses();
} // namespace Tarvo
