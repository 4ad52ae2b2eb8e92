#pragma once
// CInventoryBase: the inventory bar: a strip of slots seen through "Slots
// panel" that slides one "Slots distance" at a time, opens and closes, can be
// locked by other objects and hidden fully.
//
// Slot strip: slots register themselves (AddSlot) when they are placed under
// the inventory; on the first location entry the first designer slot is
// copied into the hidden reference slot "__INV_REF_SLOT__" (at (10000,
// 10000), first child of its parent; empty, an item the first slot holds
// stays there) and the strip is filled to 20 empty slots
// "__INV_SLOT_<n>_", each "Slots Offset" beyond the previous. Slides move
// every slot by one "Slots distance" at "Slots slide speed"; requests made
// while slots move are queued (at most 10) and worked off one per still update.
//
// Opening: the open progress (0 closed, 1 open) animates at the open speed;
// Open, TimedOpen (opens and closes again "Auto hide delay" after it may),
// Close (at once, or pending while the pointer is over the bar, slots move
// or the bar is held) and SetOpenProgress are refused while the hierarchy
// fast-forwards, the in-game menu is open, the bar is locked (a lock holder
// or "Inventory Hidden"), held, or cannot be closed ("Can Be Closed" false);
// Close only for the first, second and last. "Inventory_up" and
// "Inventory_down" play as the bar starts to open and to close. The bar
// counts as shown while the progress last applied was above 0.01.
//
// Open behaviours (InvOpenBehavior.h): at load the active ones grouped under
// "Open Behavior" are kept in group order; the longest duration among them
// (1 s when it is 0) is the length of a full open or close, the last move
// behaviour serves the handle's drag, and each is applied once with the
// starting progress (0, or 1 when the bar cannot be closed). Every time the
// progress is applied the shown flag is set first, then each behaviour gets
// the progress with the bar as its target. Without behaviours the progress
// animates at one per second and the bar keeps the state it was saved in.
//
// Handle drags (OnGrabDrag...): only with a move behaviour and when an open
// request would not be refused; the progress follows the point the bar's
// origin would move to with the handle; let go above 0.5 the bar finishes
// opening and arms its auto hide, otherwise it finishes closing.
//
// Locks: each distinct holder counts once ("hide counter set to %d" logged);
// a holder that no longer exists no longer counts.
//
// Main thread only.
#include "game/services/OpenBehavior.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class CHierarchyObject2D;
class CInvOpenBehavior;
class CInvOpenBehaviorMove;
class CScenario;
class CSlotBase;
class CWidget;
struct SSlotViewTally;

class CInventoryBase : public CLogicObject
{
    TARVO_DECLARE_CLASS(CInventoryBase, CLogicObject)

public:
    static constexpr int kMinimumSlots = 20;
    static constexpr size_t kMaxQueuedSlides = 10;
    static constexpr const char* kRefSlotName = "__INV_REF_SLOT__";

    CInventoryBase();
    ~CInventoryBase() override;

    // ---- Opening and closing
    virtual void Open();
    virtual void TimedOpen();
    // Sets the progress at once (clamped to [0, 1]); the progress.
    virtual float SetOpenProgress(float progress);
    virtual void StartTransition() { m_transitionRunning = true; }
    virtual void Close();
    virtual float GetOpenProgress() const { return m_openProgress; }
    // The back key's close: an open (or opening) bar that may close starts
    // to close, or closes once nothing keeps it open any more; true then.
    // False for a bar that is closed, closing, waiting to close or refused.
    bool CloseOnBackKey();
    virtual void SetHeld(bool hold, bool open);
    virtual void NotifyOnMouseEnter();
    virtual void NotifyOnMouseLeave();
    virtual bool CanCloseNow();
    void SetAutoHiding(bool enabled);
    void ApplyOpenState(float value);

    // ---- Open behaviours and the handle's drag
    virtual void OnGrabDragStart(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle);
    virtual void OnGrabDragUpdate(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle);
    virtual void OnGrabDragEnd(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle);
    const std::vector<std::shared_ptr<CInvOpenBehavior>>& GetOpenBehaviors() const
    {
        return m_openBehaviors.GetBehaviors();
    }
    std::shared_ptr<CInvOpenBehaviorMove> GetMoveBehavior() const { return m_moveBehavior; }
    float GetOpenSpeed() const { return m_openSpeed; }

    // ---- Locks and full hiding
    virtual void HideFully();
    virtual void RevertFullHide();
    virtual void LockInventory(const std::shared_ptr<CHierarchyObject>& holder);
    virtual void UnlockInventory(const std::shared_ptr<CHierarchyObject>& holder);
    virtual bool IsLocked() const;
    // Looks again whether the bar must be down: while locked an open bar
    // slides down at once ("Inventory_down"), even one that never auto-hides;
    // unlocked, a bar that never auto-hides opens again.
    void RefreshHiddenState();
    virtual bool IsFullyHidden() const { return m_inventoryHidden; }
    // Whether the items may be hovered, picked and dragged: true at creation,
    // then whether the open progress is above 0.01 (an items-block behaviour
    // applied after that has the last word).
    virtual bool AreItemsEnabled() const { return m_itemsEnabled; }
    virtual void SetItemsEnabled(bool enabled) { m_itemsEnabled = enabled; }
    int GetLockCount() const;

    // ---- Slot strip
    virtual bool CanSlideForward();
    virtual bool CanSlideBackward();
    virtual void MoveSlotsForward(size_t first, size_t last, unsigned steps);
    virtual void SlideForward();
    virtual void MoveSlotsBackward(size_t first, size_t last, unsigned steps);
    virtual void SlideBackward();
    virtual void AddSlot(const std::shared_ptr<CSlotBase>& slot);
    virtual void RemoveSlot(const std::shared_ptr<CSlotBase>& slot);
    virtual void SortSlots();
    virtual void RunQueuedSlide();
    virtual bool IsSlotInView(const std::shared_ptr<CSlotBase>& slot, bool whole);
    virtual void ScrollToSlot(const std::shared_ptr<CSlotBase>& slot, float keepOpenTime);
    virtual void UpdateSlotVisibility(bool whole);
    virtual void PlayEffectScenario(const std::shared_ptr<CScenario>& scenario);
    virtual std::shared_ptr<CSlotBase> CreateSlot();
    virtual std::shared_ptr<CSlotBase> GetLastFilledSlot();
    virtual std::shared_ptr<CSlotBase> GetLastEmptySlot();
    virtual std::shared_ptr<CSlotBase> GetLastSlotInView(bool whole);
    bool AreSlotsMoving() const;

    const std::vector<std::shared_ptr<CSlotBase>>& GetSlots() const { return m_slots; }
    const std::vector<int>& GetSlideQueue() const { return m_slideQueue; }
    std::shared_ptr<CSlotBase> GetRefSlot() const;
    const vec2& GetSlotsOffset() const { return m_slotsOffset; }
    bool IsTransitionRunning() const { return m_transitionRunning; }
    bool IsClosePending() const { return m_closePending; }
    bool IsCounterArmed() const { return m_counter; }
    float GetTimeToHide() const { return m_timeToHide; }
    float GetKeepOpenTime() const { return m_keepOpenTime; }
    bool IsMouseOver() const { return m_mouseOver; }
    bool CanBeClosed() const { return m_canBeClosed; }
    float GetOpenVelocity() const { return m_openVelocity; }

    void Update(float timeStep) override;
    void EnterLocation() override;
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;

protected:
    // A request is refused: fast-forward, in-game menu, lock, hold, no auto hiding.
    bool IsRequestRefused() const;
    bool IsCloseRefused() const;
    // Whether the inventory lives in a resource (editor) hierarchy: known
    // from the hierarchy it was initialised in, which keeps its kind.
    bool IsResourceHierarchy() const { return m_inResourceHierarchy; }
    void SetFullyHidden(bool hidden) { m_inventoryHidden = hidden; }
    void MarkSlotsDirty() { m_slotsDirty = true; }
    std::vector<std::shared_ptr<CSlotBase>>& SlotList()
    {
        m_stillAtMoveStart.reset();
        return m_slots;
    }
    void BuildSlotStrip();
    // Drops lock holders that no longer exist.
    void PruneLockHolders() const;
    std::shared_ptr<CWidget> GetItemFlightRoot() const;
    std::shared_ptr<CWidget> GetStaticItemFlightRoot() const;
    void CollectOpenBehaviors();
    // The progress the move behaviour gives for the handle's drag; false when refused.
    bool DragProgress(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle, float& progress);

    float m_flightSpeed = 200.0f;
    float m_flightSpeedSinMultiplier = 1.5f;
    float m_flightMinTime = 0.5f;
    float m_flightStartScale = 0.4f;
    float m_keepOpenTime = 0.0f;

private:
    template <class T> std::shared_ptr<T> Resolve(const reference_ptr<T>& reference) const
    {
        return reference.IsNull() ? nullptr : const_cast<reference_ptr<T>&>(reference).lock();
    }

    reference_ptr<CPanel> m_slotsPanel;
    reference_ptr<CScenario> m_fullHideScenario;
    reference_ptr<CScenario> m_revertFullHideScenario;
    std::shared_ptr<CScenario> m_currentEffectScenario;
    bool m_slotsDirty = true;
    bool m_transitionRunning = false;
    bool m_closePending = false;
    bool m_inventoryHidden = false;
    bool m_canBeClosed = true;
    bool m_itemsEnabled = true;
    bool m_held = false;
    bool m_counter = false;
    bool m_mouseOver = false;
    bool m_inResourceHierarchy = false;
    float m_slotsSlideSpeed = 100.0f;
    float m_slotsDistance = 80.0f;
    float m_timeToHide = 0.0f;
    float m_autoHideDelay = 1.0f;
    std::vector<int> m_slideQueue;
    std::vector<std::shared_ptr<CSlotBase>> m_slots;
    reference_ptr<CWidget> m_slideLeftButton;
    reference_ptr<CWidget> m_slideRightButton;
    mutable std::vector<std::weak_ptr<CHierarchyObject>> m_lockHolders;
    reference_ptr<CSlotBase> m_refSlot;
    float m_openProgress = 0.0f;
    float m_openSpeed = 1.0f;
    float m_openVelocity = 1.0f;
    vec2 m_slotsOffset;
    reference_ptr<CWidget> m_staticItemFlightRoot;
    reference_ptr<CWidget> m_itemFlightRoot;
    reference_ptr<CScenario> m_showEffectScenario;
    reference_ptr<CScenario> m_hideEffectScenario;
    COpenBehaviorList m_openBehaviors;
    std::shared_ptr<CInvOpenBehaviorMove> m_moveBehavior;
    // The slot window the last visibility pass tested against: while it and
    // the kind of test stay the same, a slot whose view test is not stale
    // keeps its answer (valid only when every slot tested was plainly under
    // the window, whose answer reads nothing but the two).
    struct SSlotViewCache
    {
        bool valid = false;
        bool whole = false;
        bool cornerPivot = false;
        const CHierarchyObject2D* window = nullptr;
        float width = 0.0f;
        float height = 0.0f;
    };
    SSlotViewCache m_slotViewCache;
    // IsSlotInView(slot, true) and GetLastSlotInView(true) right after a
    // whole visibility pass that nothing followed: read off the slots the
    // pass left with standing answers.
    bool IsSlotInViewAfterPass(const std::shared_ptr<CSlotBase>& slot);
    std::shared_ptr<CSlotBase> GetLastSlotInViewAfterPass();
    // The panels' move start count when no listed slot was found moving
    // (empty: not known); reset by every change of the list.
    mutable std::optional<uint64_t> m_stillAtMoveStart;
    // The stale view tests among the listed slots: while it is exact and
    // none is left, a pass that may keep the answers has nothing to test.
    std::shared_ptr<SSlotViewTally> m_viewTally;
};
} // namespace Tarvo
