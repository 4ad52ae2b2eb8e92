/*
 * Runs a bar that slides open and shut and carries a strip of item slots. The bar's state is
 * m_openProgress (0 closed, 1 open) with the signed m_openVelocity: requests such as Open, Close
 * and the handle's drag set these, and Update moves the bar and runs the auto-hide countdown. A
 * close that must wait is noted in m_closePending and m_counter, and Update tries it again. The
 * strip is built on entering the location from a hidden reference slot, slides by moving its
 * slots, and shows those that lie in the window of the slots panel. Locks, a full hide, a hold,
 * the in-game menu and fast forwarding each refuse some of the requests.
 */
#include "game/items/InventoryBase.h"

#include "game/items/InvOpenBehavior.h"
#include "game/items/InventorySlot.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/Widget.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInventoryBase, 0)

namespace InventoryBaseFile
{
// Set while the fields are registered and read by CollectOpenBehaviors, which finds the bar's open
// behaviours through it; registration has to come first.
CStaticFieldRef s_openBehaviorField;
} // namespace InventoryBaseFile

bool CInventoryBase::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInventoryBase;
    type->AddField(CreateClassField("", "Slots panel", &C::m_slotsPanel));
    type->AddField(CreateClassField("", "Full Hide effect scenario", &C::m_fullHideScenario));
    type->AddField(CreateClassField("", "Revert Full Hide effect scenario", &C::m_revertFullHideScenario));
    type->AddField(CreateClassField("", "Slots slide speed", &C::m_slotsSlideSpeed));
    type->AddField(CreateClassField("", "Slots distance", &C::m_slotsDistance));
    type->AddField(CreateClassField("", "Auto hide delay", &C::m_autoHideDelay));
    type->AddField(CreateClassField("", "Slide Left Button", &C::m_slideLeftButton));
    type->AddField(CreateClassField("", "Slide Right Button", &C::m_slideRightButton));
    type->AddField(CreateClassField("", "Can Be Closed", &C::m_canBeClosed));
    SetStaticFieldRef(InventoryBaseFile::s_openBehaviorField, COpenBehaviorList::AddField(type));
    type->AddField(CreateClassField("", "Show effect scenario", &C::m_showEffectScenario));
    type->AddField(CreateClassField("", "Hide effect scenario", &C::m_hideEffectScenario));
    type->AddField(CreateClassField("", "Item Flight Root", &C::m_itemFlightRoot));
    type->AddField(CreateClassField("", "Static Item Flight Root", &C::m_staticItemFlightRoot));
    // The fields from here to "Inventory Hidden" are working state that the class itself changes
    // while it runs, so they are registered as read-only.
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_MouseOver", &C::m_mouseOver)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Counter", &C::m_counter)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Slots Offset", &C::m_slotsOffset)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Ref Slot", &C::m_refSlot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Time to hide", &C::m_timeToHide)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Inventory Hidden", &C::m_inventoryHidden)), kFieldReadOnly);
    AddActionGroupField(type, kEventsPrefix, "OnCollected");
    type->AddFunction(CreateFunctionDef("SlideForward", &C::SlideForward, 0));
    type->AddFunction(CreateFunctionDef("SlideBackward", &C::SlideBackward, 0));
    type->AddFunction(CreateFunctionDef("Open", &C::Open, 0));
    type->AddFunction(CreateFunctionDef("Close", &C::Close, 0));
    type->AddFunction(CreateFunctionDef("TimedOpen", &C::TimedOpen, 1));
    type->AddFunction(CreateFunctionDef("NotifyOnMouseEnter", &C::NotifyOnMouseEnter, 0));
    type->AddFunction(CreateFunctionDef("NotifyOnMouseLeave", &C::NotifyOnMouseLeave, 0));
    return true;
}

// The tally is shared with the slots of the strip (AttachViewTally), so that a slot can report a
// stale view test without knowing the bar. It exists from construction on, and
// UpdateSlotVisibility reads it without a null test.
CInventoryBase::CInventoryBase() : m_viewTally(std::make_shared<SSlotViewTally>()) {}
CInventoryBase::~CInventoryBase() = default;

std::shared_ptr<CSlotBase> CInventoryBase::GetRefSlot() const
{
    return Resolve(m_refSlot);
}

std::shared_ptr<CWidget> CInventoryBase::GetItemFlightRoot() const
{
    return Resolve(m_itemFlightRoot);
}

std::shared_ptr<CWidget> CInventoryBase::GetStaticItemFlightRoot() const
{
    return Resolve(m_staticItemFlightRoot);
}

// ---- Refusals

bool CInventoryBase::IsCloseRefused() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsFastForwarding())
        return true;
    // A bar that may not be closed refuses opening requests too, because IsRequestRefused builds
    // on this test. Such a bar is brought up by setting the transition directly, as SetAutoHiding
    // and RefreshHiddenState do.
    if (!m_canBeClosed)
        return true;
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    return project && project->IsInGameMenuActive();
}

// The stricter test, for opening, dragging and setting the progress. Close uses only
// IsCloseRefused, so a locked bar can still go down.
bool CInventoryBase::IsRequestRefused() const
{
    return IsCloseRefused() || IsLocked() || m_held;
}

// ---- Opening and closing

void CInventoryBase::ApplyOpenState(float value)
{
    // The items work as soon as the bar is a little open, not only at the end of the move: 0.02
    // enables them, 0.01 does not.
    m_itemsEnabled = value > 0.01f;
    // The behaviours take their pose from m_openProgress and not from the value passed in, so a
    // caller that moves the bar stores the new progress first.
    if (!m_openBehaviors.IsEmpty())
        m_openBehaviors.Apply(m_openProgress, std::static_pointer_cast<CHierarchyObject2D>(GetSelf()));
}

// ---- Open behaviours and the handle's drag

void CInventoryBase::CollectOpenBehaviors()
{
    // Cleared before collecting: when Collect finds nothing, DragProgress sees no move behaviour
    // and refuses the handle's drag.
    m_moveBehavior.reset();
    if (!m_openBehaviors.Collect(GetSharedSelf(), InventoryBaseFile::s_openBehaviorField.Get()))
        return;
    // The last move behaviour serves the handle's drag.
    for (const std::shared_ptr<CInvOpenBehavior>& behavior : m_openBehaviors.GetBehaviors())
        if (auto move = std::dynamic_pointer_cast<CInvOpenBehaviorMove>(behavior))
            m_moveBehavior = std::move(move);
    m_transitionRunning = false;
    m_openSpeed = m_openBehaviors.GetOpenSpeed();
    // The bar starts at rest at one end, whatever its progress was before: a closable one shut,
    // any other fully open.
    m_openProgress = m_canBeClosed ? 0.0f : 1.0f;
    m_openVelocity = -m_openSpeed;
    m_openBehaviors.Apply(m_openProgress, std::static_pointer_cast<CHierarchyObject2D>(GetSelf()));
}

// Turns a drag of the handle into an open progress. False means that the drag is refused, and
// progress is then left untouched.
bool CInventoryBase::DragProgress(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle,
                                  float& progress)
{
    if (!m_moveBehavior || !info || IsRequestRefused())
        return false;
    vec2 target = info->position + info->offset;
    // The pointer leads the handle, but the behaviour wants the place of the bar, so the distance
    // between the two is added. With the bar at (100, 700), the handle at (130, 690) and a drag to
    // (130, 650), the target is (100, 660).
    if (handle)
        target = target + (GetGlobalPosition() - handle->GetGlobalPosition());
    progress = m_moveBehavior->GetProgressAt(target, std::static_pointer_cast<CHierarchyObject2D>(GetSelf()));
    return true;
}

void CInventoryBase::OnGrabDragStart(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle)
{
    float progress = 0.0f;
    if (!DragProgress(info, handle, progress))
        return;
    // Stops a running transition, else Update would add its own step to the progress the drag has
    // set.
    m_transitionRunning = false;
    m_counter = false;
    m_timeToHide = 0.0f;
    m_openProgress = progress;
    ApplyOpenState(progress);
}

void CInventoryBase::OnGrabDragUpdate(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle)
{
    float progress = 0.0f;
    if (!DragProgress(info, handle, progress))
        return;
    m_transitionRunning = false;
    m_openProgress = progress;
    ApplyOpenState(progress);
}

void CInventoryBase::OnGrabDragEnd(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& handle)
{
    float progress = 0.0f;
    if (!DragProgress(info, handle, progress))
        return;
    m_openProgress = progress;
    ApplyOpenState(progress);
    // The bar goes on to the nearer end from where it was let go. At 0.6 it opens and gets an
    // auto-hide countdown; at exactly 0.5 it closes.
    if (progress > 0.5f)
    {
        m_closePending = true;
        m_timeToHide = m_autoHideDelay;
        m_counter = true;
        m_openVelocity = m_openSpeed;
    }
    else
    {
        m_closePending = false;
        m_timeToHide = 0.0f;
        m_counter = false;
        m_openVelocity = -m_openSpeed;
    }
    // Started even when the drag ended right at an end: the next Update takes one step, finds the
    // end reached and stops.
    m_transitionRunning = true;
}

void CInventoryBase::Open()
{
    if (IsRequestRefused())
        return;
    // A bar that is open or on its way up is left alone, so repeated calls play the sound once and
    // do not touch a running countdown.
    if ((m_transitionRunning && m_openVelocity > 0.0f) || m_openProgress >= 1.0f)
        return;
    m_openVelocity = m_openSpeed;
    m_transitionRunning = true;
    m_timeToHide = 0.0f;
    m_counter = false;
    PlayGameSound("Inventory_up");
}

// Opens the bar and lets it close again after the auto-hide delay.
void CInventoryBase::TimedOpen()
{
    if (IsRequestRefused())
        return;
    if (m_openProgress >= 1.0f)
    {
        // On an open bar only a running countdown is renewed. One that was opened without a
        // countdown, say by the mouse, does not get one here.
        if (m_counter)
            m_timeToHide = m_autoHideDelay;
        return;
    }
    Open();
    // Set after Open, which clears the countdown. Open may also return early because the bar is
    // already rising; the countdown then still applies to that opening.
    m_closePending = true;
    m_counter = true;
    m_timeToHide = m_autoHideDelay;
}

// Whether the bar may go down at this moment. Close asks it before starting, and Update lets the
// countdown run only while it holds; a derived class can add its own reasons to stay up.
bool CInventoryBase::CanCloseNow()
{
    if (m_mouseOver)
        return false;
    return !AreSlotsMoving() && !m_held && m_canBeClosed;
}

void CInventoryBase::Close()
{
    if (IsCloseRefused())
        return;
    if (m_transitionRunning && m_openVelocity < 0.0f)
        return;
    // A close that cannot happen yet is postponed: the full delay starts anew and Update calls
    // Close again when it has run out. A locked bar skips this and goes down even under the mouse
    // or with its slots moving.
    if (!IsLocked() && !CanCloseNow())
    {
        m_closePending = true;
        m_timeToHide = m_autoHideDelay;
        m_counter = true;
        return;
    }
    m_counter = false;
    m_timeToHide = 0.0f;
    // Also cancels an opening that has not moved yet: with the progress still 0 nothing more
    // happens, and no sound is played.
    m_transitionRunning = false;
    m_closePending = false;
    if (m_openProgress > 0.0f)
    {
        m_openVelocity = -m_openSpeed;
        m_transitionRunning = true;
        PlayGameSound("Inventory_down");
    }
}

// True only when it called Close. A bar that is shut, closing or already waiting to close gives
// false. True does not promise that the bar moves at once, as Close may postpone it.
bool CInventoryBase::CloseOnBackKey()
{
    const bool closing = m_transitionRunning && m_openVelocity < 0.0f;
    if (m_openProgress <= 0.0f || closing || m_closePending || IsCloseRefused())
        return false;
    Close();
    return true;
}

// Puts the bar at a given progress without a transition and returns the progress now in force,
// which is the old one when the request is refused.
float CInventoryBase::SetOpenProgress(float progress)
{
    if (IsRequestRefused())
        return m_openProgress;
    m_transitionRunning = false;
    // Values outside the range are cut to the nearest end, so 1.3 becomes 1. Asking for the
    // progress the bar already has ends here, with the running transition stopped but the
    // countdown left as it was.
    const float p = std::clamp(progress, 0.0f, 1.0f);
    if (p == m_openProgress)
        return m_openProgress;
    m_openVelocity = m_openProgress < p ? m_openSpeed : -m_openSpeed;
    if (m_openProgress < 0.0f)
        PlayGameSound("Inventory_up");
    else if (m_openProgress >= 1.0f)
        PlayGameSound("Inventory_down");
    m_openProgress = p;
    m_timeToHide = 0.0f;
    m_counter = false;
    ApplyOpenState(p);
    return m_openProgress;
}

// Holds the bar in place: with open it comes up and stays, without it goes down and Open is
// refused until the hold ends. Changes are ignored while the bar is locked or cannot be closed.
void CInventoryBase::SetHeld(bool hold, bool open)
{
    if (hold == m_held || IsLocked() || !m_canBeClosed)
        return;
    // Dropped for the call below, since a held bar would refuse TimedOpen and make Close postpone
    // itself. The new value is stored only afterwards.
    m_held = false;
    if (hold && open)
        TimedOpen();
    else
        Close();
    m_held = hold;
}

void CInventoryBase::NotifyOnMouseEnter()
{
    m_mouseOver = true;
    Open();
}

void CInventoryBase::NotifyOnMouseLeave()
{
    // Cleared before Close, which would otherwise see the mouse still over the bar and only
    // postpone the closing.
    m_mouseOver = false;
    Close();
}

void CInventoryBase::SetAutoHiding(bool enabled)
{
    m_canBeClosed = enabled;
    if (!enabled && m_openProgress < 1.0f)
    {
        // The transition is set up by hand because Open refuses once m_canBeClosed is false. It
        // has no sound and no countdown.
        m_transitionRunning = true;
        m_openVelocity = m_openSpeed;
        m_counter = false;
        m_timeToHide = 0.0f;
    }
}

// ---- Locks and full hiding

void CInventoryBase::PruneLockHolders() const
{
    // Holders are kept weakly, so an object that goes away without unlocking stops counting. Each
    // reader of the list prunes it first.
    m_lockHolders.erase(std::remove_if(m_lockHolders.begin(), m_lockHolders.end(),
                                       [](const std::weak_ptr<CHierarchyObject>& holder) { return holder.expired(); }),
                        m_lockHolders.end());
}

int CInventoryBase::GetLockCount() const
{
    PruneLockHolders();
    return static_cast<int>(m_lockHolders.size());
}

bool CInventoryBase::IsLocked() const
{
    // A fully hidden bar counts as locked even without a lock holder.
    return GetLockCount() > 0 || m_inventoryHidden;
}

void CInventoryBase::LockInventory(const std::shared_ptr<CHierarchyObject>& holder)
{
    if (!holder)
        return;
    PruneLockHolders();
    // A holder counts once however often it locks, so a single UnlockInventory releases it.
    for (const std::weak_ptr<CHierarchyObject>& held : m_lockHolders)
        if (held.lock() == holder)
            return;
    m_lockHolders.push_back(holder);
    TARVO_LOG_INFO(0, "hide counter set to %d", static_cast<int>(m_lockHolders.size()));
}

void CInventoryBase::UnlockInventory(const std::shared_ptr<CHierarchyObject>& holder)
{
    if (!holder)
        return;
    PruneLockHolders();
    for (auto it = m_lockHolders.begin(); it != m_lockHolders.end(); ++it)
    {
        if (it->lock() == holder)
        {
            m_lockHolders.erase(it);
            TARVO_LOG_INFO(0, "hide counter set to %d", static_cast<int>(m_lockHolders.size()));
            return;
        }
    }
}

// Brings the bar in line with the locks. It moves the bar directly instead of calling Close, which
// refuses for a bar that may not be closed; under a lock that one has to go down too.
void CInventoryBase::RefreshHiddenState()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsFastForwarding())
        return;
    if (IsLocked())
    {
        // No countdown or waiting close may outlive the lock, as the bar is going down anyway.
        m_counter = false;
        m_timeToHide = 0.0f;
        m_closePending = false;
        const bool closing = m_transitionRunning && m_openVelocity < 0.0f;
        // A bar already on its way down keeps going, without a second sound.
        if (m_openProgress > 0.0f && !closing)
        {
            m_openVelocity = -m_openSpeed;
            m_transitionRunning = true;
            PlayGameSound("Inventory_down");
        }
        return;
    }
    // The bar's return: one that never auto-hides comes up again; any other
    // stays down until it is opened.
    if (!m_canBeClosed && m_openProgress < 1.0f)
    {
        m_transitionRunning = true;
        m_openVelocity = m_openSpeed;
        m_counter = false;
        m_timeToHide = 0.0f;
    }
}

void CInventoryBase::PlayEffectScenario(const std::shared_ptr<CScenario>& scenario)
{
    if (!scenario)
        return;
    // The effects of hiding and reverting replace each other: the one played last is stopped
    // before the next starts.
    if (m_currentEffectScenario)
        m_currentEffectScenario->Stop();
    scenario->ResetActions();
    scenario->Play();
    m_currentEffectScenario = scenario;
}

void CInventoryBase::HideFully()
{
    Close();
    if (m_inventoryHidden)
        return;
    if (const std::shared_ptr<CScenario> scenario = Resolve(m_fullHideScenario))
    {
        PlayEffectScenario(scenario);
        // Set only when there is a scenario to play, because the flag makes IsLocked true and
        // thereby refuses opening until RevertFullHide clears it.
        m_inventoryHidden = true;
    }
}

void CInventoryBase::RevertFullHide()
{
    // While the bar is still marked hidden it counts as locked, so Close does not postpone itself
    // here.
    Close();
    if (!m_canBeClosed)
        ApplyOpenState(m_openSpeed);
    if (m_inventoryHidden)
    {
        if (const std::shared_ptr<CScenario> scenario = Resolve(m_revertFullHideScenario))
            PlayEffectScenario(scenario);
        // Cleared even when no revert scenario is set; otherwise the bar would stay locked.
        m_inventoryHidden = false;
    }
}

// ---- Slot strip

void CInventoryBase::AddSlot(const std::shared_ptr<CSlotBase>& slot)
{
    // The reference slot is only a pattern for copies and must not show up in the strip.
    if (!slot || slot == Resolve(m_refSlot))
        return;
    m_slots.push_back(slot);
    // Sorting waits for the next SortSlots, so adding many slots costs one sort. The view cache
    // and the memory of a still strip are dropped as well, because both describe the old list.
    m_slotsDirty = true;
    m_slotViewCache.valid = false;
    m_stillAtMoveStart.reset();
    // Listed twice, or still by another strip: the counts no longer follow.
    if (slot->GetViewTally() == m_viewTally)
    {
        // The tally counts a slot once, while the list may name it twice. With exact off,
        // UpdateSlotVisibility no longer ends its pass early on a count of zero and looks at every
        // slot.
        m_viewTally->exact = false;
        return;
    }
    if (const std::shared_ptr<SSlotViewTally>& other = slot->GetViewTally())
        other->exact = false;
    slot->AttachViewTally(m_viewTally);
}

void CInventoryBase::RemoveSlot(const std::shared_ptr<CSlotBase>& slot)
{
    if (!slot)
        return;
    const auto it = std::find(m_slots.begin(), m_slots.end(), slot);
    if (it != m_slots.end())
        m_slots.erase(it);
    m_slotViewCache.valid = false;
    m_stillAtMoveStart.reset();
    // Only one entry was erased. The slot keeps its tally while the list still names it, and a
    // tally that belongs to another strip is not touched.
    if (slot->GetViewTally() == m_viewTally &&
        std::find(m_slots.begin(), m_slots.end(), slot) == m_slots.end())
        slot->AttachViewTally(nullptr);
}

void CInventoryBase::SortSlots()
{
    if (!m_slotsDirty)
        return;
    // Stable, so slots at the same x stay in the order in which they were added.
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [](const std::shared_ptr<CSlotBase>& a, const std::shared_ptr<CSlotBase>& b)
                     { return a->GetFinalPosition().x < b->GetFinalPosition().x; });
    m_slotsDirty = false;
}

std::shared_ptr<CSlotBase> CInventoryBase::CreateSlot()
{
    const std::shared_ptr<CSlotBase> ref = Resolve(m_refSlot);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!ref || !hierarchy)
        return nullptr;
    // Worked out before the copy is made, as the copy may join m_slots and would then itself be
    // the last slot. With the last slot at (300, 0) and an offset of (100, 0) the new one goes to
    // (400, 0); the first of an empty strip goes to the origin.
    const vec2 position = m_slots.empty() ? vec2() : m_slots.back()->GetPosition() + m_slotsOffset;
    const auto copy = std::dynamic_pointer_cast<CSlotBase>(hierarchy->CloneObject(ref, ref->GetParent()));
    if (!copy)
        return nullptr;
    // A reference slot from an older save may still hold an item.
    copy->ClearCopiedContents();
    copy->SetPosition(position);
    copy->Rename("__INV_SLOT_" + std::to_string(m_slots.size()) + "_");
    return copy;
}

// Makes the reference slot from the first slot and fills the strip up to kMinimumSlots. Once a
// reference slot resolves it does nothing, so entering a location again does not add slots.
void CInventoryBase::BuildSlotStrip()
{
    if (Resolve(m_refSlot) || m_slots.empty())
        return;
    const std::shared_ptr<CSlotBase> first = m_slots.front();
    // The spacing of later slots: slots at x 50 and 160 give 110. A lone slot gives its own width,
    // so that the next one sits right beside it.
    m_slotsOffset = m_slots.size() >= 2 ? m_slots[1]->GetPosition() - first->GetPosition()
                                        : vec2(first->GetWidth(), 0.0f);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    const auto ref = std::dynamic_pointer_cast<CSlotBase>(hierarchy->CloneObject(first, first->GetParent()));
    if (!ref)
        return;
    m_refSlot = reference_ptr<CSlotBase>(ref->GetGUID());
    // The first slot may already hold an item: the copy, and every slot made
    // from it, starts empty; the item stays in the first slot.
    ref->ClearCopiedContents();
    ref->Rename(kRefSlotName);
    // Parked far from the strip, where it is out of sight but can still be cloned.
    ref->SetPosition(vec2(10000.0f, 10000.0f));
    while (ref->MoveUp())
    {
    }
    // The copy may have joined the strip while it was cloned, before m_refSlot named it and
    // AddSlot could turn it away.
    RemoveSlot(ref);
    // The loop ends only because each new slot joins m_slots. A failed CreateSlot breaks it, else
    // it would never end.
    while (static_cast<int>(m_slots.size()) < kMinimumSlots)
        if (!CreateSlot())
            break;
}

std::shared_ptr<CSlotBase> CInventoryBase::GetLastFilledSlot()
{
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
        if ((*it)->HasItem())
            return *it;
    return nullptr;
}

std::shared_ptr<CSlotBase> CInventoryBase::GetLastEmptySlot()
{
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
        if (!(*it)->HasItem())
            return *it;
    return nullptr;
}

namespace
{
// What the plain tests read of the slot window, read once for a whole row of
// slots.
struct SSlotWindowView
{
    const CHierarchyObject2D* window = nullptr;
    bool cornerPivot = false;
    float width = 0.0f;
    float height = 0.0f;

    static SSlotWindowView Of(const CHierarchyObject2D& window)
    {
        return SSlotWindowView{&window, window.GetPivot() == vec2(), window.GetWidth(), window.GetHeight()};
    }
};

// The slot sits unturned and unscaled right under an unturned window whose
// pivot is its corner: both rectangles in the window's coordinates.
[[gnu::always_inline]] inline bool IsPlainChildOf(const CSlotBase& slot, const SSlotWindowView& view)
{
    // Compared exactly on purpose: a slot turned or scaled even slightly goes to the general
    // overlap test, for which no answer is cached.
    return view.cornerPivot && slot.GetParentIdentity() == view.window && slot.GetRotation() == 0.0f &&
           slot.GetScale() == vec2(1.0f, 1.0f);
}

bool IsPlainChildOf(const CSlotBase& slot, const CHierarchyObject2D& window)
{
    return IsPlainChildOf(slot, SSlotWindowView::Of(window));
}

// The test of CHierarchyObject2D::OverlapsObject for two rectangles in the
// same axes: a corner of the slot in [0, width) x [0, height) of the window
// (all four when whole), else a corner of the window strictly inside the
// slot. A corner is inside when both of its coordinates are, so each side of
// the slot is tested once and the corners are the pairs of sides.
[[gnu::always_inline]] inline bool OverlapsPlain(const SSlotWindowView& view, const CSlotBase& slot,
                                                 bool whole)
{
    const vec2& position = slot.GetPosition();
    const vec2& pivot = slot.GetPivot();
    const float left = position.x - pivot.x;
    const float top = position.y - pivot.y;
    const float right = left + slot.GetWidth();
    const float bottom = top + slot.GetHeight();
    const float width = view.width;
    const float height = view.height;
    // The far edge is outside. In a window 400 wide, a slot from 300 to 400 has its left side in
    // and its right side out, so it is partly but not wholly in view.
    const bool leftIn = left >= 0.0f && left < width;
    const bool rightIn = right >= 0.0f && right < width;
    const bool topIn = top >= 0.0f && top < height;
    const bool bottomIn = bottom >= 0.0f && bottom < height;
    if (whole)
        return leftIn && rightIn && topIn && bottomIn;
    if ((leftIn || rightIn) && (topIn || bottomIn))
        return true;
    // Catches a slot that covers the window, with none of its own corners inside: from -50 to 450
    // over a width of 400, the window's edge at 0 lies within the slot.
    const bool acrossX = (0.0f > left && 0.0f < right) || (width > left && width < right);
    const bool acrossY = (0.0f > top && 0.0f < bottom) || (height > top && height < bottom);
    return acrossX && acrossY;
}

bool OverlapsPlain(const CHierarchyObject2D& window, const CSlotBase& slot, bool whole)
{
    return OverlapsPlain(SSlotWindowView::Of(window), slot, whole);
}
} // namespace

bool CInventoryBase::IsSlotInView(const std::shared_ptr<CSlotBase>& slot, bool whole)
{
    const std::shared_ptr<CPanel> panel = Resolve(m_slotsPanel);
    // Without a window nothing cuts the strip off, so each slot counts as in view.
    if (!panel || !slot)
        return true;
    if (IsPlainChildOf(*slot, *panel))
        return OverlapsPlain(*panel, *slot, whole);
    return panel->OverlapsObject(slot, whole);
}

std::shared_ptr<CSlotBase> CInventoryBase::GetLastSlotInView(bool whole)
{
    SortSlots();
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
        if (IsSlotInView(*it, whole))
            return *it;
    return nullptr;
}

bool CInventoryBase::IsSlotInViewAfterPass(const std::shared_ptr<CSlotBase>& slot)
{
    // A slot the pass left with a standing answer (see UpdateSlotVisibility)
    // shows that answer in its visible flag.
    if (m_slotViewCache.valid && m_slotViewCache.whole && slot && !slot->IsViewTestStale())
        return slot->GetVisibleFlag();
    return IsSlotInView(slot, true);
}

std::shared_ptr<CSlotBase> CInventoryBase::GetLastSlotInViewAfterPass()
{
    SortSlots();
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
        if (IsSlotInViewAfterPass(*it))
            return *it;
    return nullptr;
}

bool CInventoryBase::AreSlotsMoving() const
{
    // A strip found still stays still until a panel starts a move or the list changes.
    if (m_stillAtMoveStart && *m_stillAtMoveStart == CMovablePanel::GetMoveStartCount())
        return false;
    for (const std::shared_ptr<CSlotBase>& slot : m_slots)
        if (slot->IsMoving())
        {
            // A panel coming to rest does not change the count of starts, so a moving strip is
            // asked again on every call until it is found still.
            m_stillAtMoveStart.reset();
            return true;
        }
    m_stillAtMoveStart = CMovablePanel::GetMoveStartCount();
    return false;
}

bool CInventoryBase::CanSlideForward()
{
    const std::shared_ptr<CPanel> panel = Resolve(m_slotsPanel);
    if (!panel || m_slots.empty() || AreSlotsMoving())
        return false;
    const std::shared_ptr<CSlotBase> last = GetLastFilledSlot();
    // True while the last filled slot reaches the window's right edge or beyond. With a window 500
    // wide and a slot 100 wide, x 480 gives 530 and allows the slide, while x 440 gives 490 and
    // does not. Empty slots further right are ignored.
    return last && panel->GetWidth() <= last->GetPosition().x + 0.5f * last->GetWidth();
}

bool CInventoryBase::CanSlideBackward()
{
    const std::shared_ptr<CPanel> panel = Resolve(m_slotsPanel);
    if (!panel || m_slots.empty() || AreSlotsMoving())
        return false;
    const std::shared_ptr<CSlotBase>& first = m_slots.front();
    // True while the first slot sticks out on the left: at x 40 with a width of 100 its edge is at
    // -10.
    return first->GetPosition().x - 0.5f * first->GetWidth() < 0.0f;
}

void CInventoryBase::MoveSlotsForward(size_t first, size_t last, unsigned steps)
{
    if (last < first)
        return;
    const float distance = static_cast<float>(steps) * m_slotsDistance;
    // Distance and speed grow together, so a slide of several steps takes as long as one step.
    // With a distance of 100 and a speed of 200, three steps cover 300 at 600.
    const float speed = static_cast<float>(steps) * m_slotsSlideSpeed;
    for (size_t i = first; i <= last && i < m_slots.size(); ++i)
        m_slots[i]->StartMove(vec2(-distance, 0.0f), speed, true);
}

void CInventoryBase::MoveSlotsBackward(size_t first, size_t last, unsigned steps)
{
    if (last < first)
        return;
    const float distance = static_cast<float>(steps) * m_slotsDistance;
    const float speed = static_cast<float>(steps) * m_slotsSlideSpeed;
    for (size_t i = first; i <= last && i < m_slots.size(); ++i)
        m_slots[i]->StartMove(vec2(distance, 0.0f), speed, true);
}

void CInventoryBase::SlideForward()
{
    if (AreSlotsMoving())
    {
        // Requests made during a move are kept as -1 for forward and 1 for backward, and Update
        // runs them once the strip is still. When the queue is full, further ones are dropped.
        if (m_slideQueue.size() < kMaxQueuedSlides)
            m_slideQueue.push_back(-1);
        return;
    }
    if (!CanSlideForward())
        return;
    TimedOpen();
    MoveSlotsForward(0, m_slots.size() - 1, 1);
}

void CInventoryBase::SlideBackward()
{
    if (AreSlotsMoving())
    {
        if (m_slideQueue.size() < kMaxQueuedSlides)
            m_slideQueue.push_back(1);
        return;
    }
    if (!CanSlideBackward())
        return;
    TimedOpen();
    MoveSlotsBackward(0, m_slots.size() - 1, 1);
}

void CInventoryBase::RunQueuedSlide()
{
    if (m_slideQueue.empty())
        return;
    const int step = m_slideQueue.front();
    // Taken out before the slide is tried, so a step that is no longer possible is dropped and
    // cannot block those behind it.
    m_slideQueue.erase(m_slideQueue.begin());
    if (step > 0)
        SlideBackward();
    else
        SlideForward();
}

void CInventoryBase::ScrollToSlot(const std::shared_ptr<CSlotBase>& slot, float keepOpenTime)
{
    TimedOpen();
    SortSlots();
    const auto it = std::find(m_slots.begin(), m_slots.end(), slot);
    if (it == m_slots.end())
        return;
    const size_t i = static_cast<size_t>(it - m_slots.begin());
    // Stored before the view test, so a slot that is already in view also gets its time.
    m_keepOpenTime = keepOpenTime;
    if (IsSlotInView(slot, true) || m_slots.empty())
        return;
    // Looks left for the nearest slot in view. For slot 7 with slots 0 to 4 in view it stops at 4,
    // and three steps forward bring slot 7 to where slot 4 was. When i is 0 the loop does not run.
    for (size_t j = i; j-- > 0;)
    {
        if (IsSlotInView(m_slots[j], true))
        {
            MoveSlotsForward(0, m_slots.size() - 1, static_cast<unsigned>(i - j));
            return;
        }
    }
    // The same to the right: for slot 1 with slot 3 the first in view, the strip moves back two
    // steps. If no slot is in view at all, nothing moves.
    for (size_t k = i + 1; k < m_slots.size(); ++k)
    {
        if (IsSlotInView(m_slots[k], true))
        {
            MoveSlotsBackward(0, m_slots.size() - 1, static_cast<unsigned>(k - i));
            return;
        }
    }
}

void CInventoryBase::UpdateSlotVisibility(bool whole)
{
    // The window is reached through the reference's cached pointer while the
    // pass only reads; a count is taken before the first call that can run
    // content (the general overlap test, a show or a hide), whose handlers
    // may let the window go.
    std::shared_ptr<CPanel> held;
    CPanel* panel = m_slotsPanel.IsNull() ? nullptr : m_slotsPanel.PeekAttached();
    if (panel == nullptr)
    {
        held = Resolve(m_slotsPanel);
        panel = held.get();
    }
    const auto hold = [&]
    {
        if (panel && !held)
            held = Resolve(m_slotsPanel);
    };
    // The window is read once, and again after a show or a hide (whose
    // triggers may change it).
    SSlotWindowView view;
    if (panel)
        view = SSlotWindowView::Of(*panel);
    // A slot tested plainly against this same window with this same kind of
    // test, and unchanged since (its flag is set by any change of it, its
    // visible flag included), would get the answer it got: it is skipped.
    const SSlotViewCache& cache = m_slotViewCache;
    const bool reuse = panel && cache.valid && cache.whole == whole && cache.window == view.window &&
                       cache.cornerPivot == view.cornerPivot && cache.width == view.width &&
                       cache.height == view.height;
    // The window as it was when the pass began; the end of the pass compares against it to see
    // whether a handler changed the window.
    const SSlotWindowView tested = view;
    bool allPlain = panel != nullptr;
    // Set once the window was read again.
    bool reread = false;
    const SSlotViewTally& tally = *m_viewTally;
    for (const std::shared_ptr<CSlotBase>& slot : m_slots)
    {
        if (reuse)
        {
            // No stale test left among the listed slots: the rest would all be skipped.
            if (tally.exact && tally.stale == 0)
                break;
            if (!slot->IsViewTestStale())
                continue;
        }
        // Cleared first: a change made by the show or hide below counts.
        slot->ClearViewTestStale();
        const bool plain = panel && IsPlainChildOf(*slot, view);
        // Covers only the slots tested in this pass. Those skipped were tested plainly before,
        // since reuse needs a valid cache and the cache is valid only after an all-plain pass.
        allPlain = allPlain && plain;
        if (panel && !plain)
            hold();
        const bool inView = !panel || (plain ? OverlapsPlain(view, *slot, whole) : panel->OverlapsObject(slot, whole));
        // Show and Hide are called only on a change, so their handlers do not run on every update.
        if (inView == slot->GetVisibleFlag())
            continue;
        hold();
        if (inView)
            slot->Show();
        else
            slot->Hide();
        if (panel)
            view = SSlotWindowView::Of(*panel);
        reread = true;
    }
    // A window changed by a show or a hide leaves the slots tested before it
    // with answers for the old one: the next pass tests them all.
    const bool windowKept =
        !reread || (view.window == tested.window && view.cornerPivot == tested.cornerPivot &&
                    view.width == tested.width && view.height == tested.height);
    m_slotViewCache = SSlotViewCache{allPlain && windowKept, whole, tested.cornerPivot, tested.window, tested.width,
                                     tested.height};
}

// ---- Life cycle

void CInventoryBase::OnCreate(bool loading)
{
    CLogicObject::OnCreate(loading);
    if (IsResourceHierarchy())
    {
        RegisterGameSound("Inventory_up");
        RegisterGameSound("Inventory_down");
    }
}

void CInventoryBase::OnLoad()
{
    CLogicObject::OnLoad();
    m_slotViewCache.valid = false;
    CollectOpenBehaviors();
}

void CInventoryBase::EnterLocation()
{
    CLogicObject::EnterLocation();
    if (IsResourceHierarchy())
        return;
    // The field is registered and may come from loaded data; left true, it would keep the bar from
    // closing until the mouse had entered and left again.
    m_mouseOver = false;
    m_slotViewCache.valid = false;
    // A reference slot read back with the strip may have joined the list
    // before its reference resolved.
    if (const std::shared_ptr<CSlotBase> ref = Resolve(m_refSlot))
        RemoveSlot(ref);
    BuildSlotStrip();
}

void CInventoryBase::Update(float timeStep)
{
    CLogicObject::Update(timeStep);
    if (IsResourceHierarchy())
        return;
    SortSlots();
    if (const std::shared_ptr<CWidget> left = Resolve(m_slideLeftButton))
        left->SetVisible(CanSlideForward());
    if (const std::shared_ptr<CWidget> right = Resolve(m_slideRightButton))
        right->SetVisible(CanSlideBackward());

    // The countdown pauses while the bar moves or may not close, and goes on from the time left: a
    // mouse resting on the bar does not use up the delay.
    if (m_counter && !m_transitionRunning && CanCloseNow())
    {
        m_timeToHide -= timeStep;
        if (m_timeToHide <= 0.0f)
        {
            Close();
            m_counter = false;
        }
    }
    if (m_keepOpenTime > 0.0f)
    {
        m_keepOpenTime -= timeStep;
        if (m_keepOpenTime <= 0.0f)
            m_keepOpenTime = 0.0f;
    }

    const bool moving = AreSlotsMoving();
    // While the strip slides, a slot that is partly in the window stays visible; at rest only
    // slots wholly inside it are shown.
    UpdateSlotVisibility(!moving);
    if (!moving)
    {
        // Without a queued slide nothing runs between the pass and the tests
        // below: the pass's answers stand.
        const bool passStands = m_slideQueue.empty();
        RunQueuedSlide();
        if (!m_slots.empty() &&
            !(passStands ? IsSlotInViewAfterPass(m_slots.front()) : IsSlotInView(m_slots.front(), true)))
        {
            const std::shared_ptr<CSlotBase> last =
                passStands ? GetLastSlotInViewAfterPass() : GetLastSlotInView(true);
            // Closes up empty room at the right: with the first slot out of view and the last
            // visible one empty, the strip steps back. The test is repeated whenever the strip is
            // at rest, until one of the two no longer holds.
            if (last && !last->HasItem())
                SlideBackward();
        }
        // Retries a close that was refused after its countdown had ended, for example while the
        // in-game menu was open; Close clears m_closePending once it goes through.
        if (m_closePending && !m_mouseOver && !m_counter)
            Close();
    }

    if (m_transitionRunning)
    {
        // The progress is not cut to the range here and can pass the end by part of a step: 0.98
        // at a speed of 2 and a step of 0.05 gives 1.08. Tests for open and shut therefore use >=
        // 1 and <= 0.
        m_openProgress += m_openVelocity * timeStep;
        m_transitionRunning = m_openVelocity > 0.0f ? m_openProgress < 1.0f : m_openProgress > 0.0f;
        const std::shared_ptr<CScenario> show = Resolve(m_showEffectScenario);
        const std::shared_ptr<CScenario> hide = Resolve(m_hideEffectScenario);
        if (show && hide)
        {
            // The scenario is not left to run but set to the time that matches the bar: halfway
            // open, one of 2 seconds stands at 1 second. The hide scenario is posed only in the
            // step that brings the progress to 0 or below.
            const std::shared_ptr<CScenario>& posed = m_openProgress > 0.0f ? show : hide;
            posed->Play();
            posed->SetTime(m_openProgress * posed->GetDuration());
            posed->Stop();
        }
        ApplyOpenState(m_openProgress);
    }
}

void CInventoryBase::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CLogicObject::Initialize(hierarchy);
    m_inResourceHierarchy = hierarchy && hierarchy->IsEditorHierarchy();
}

void CInventoryBase::Destroy()
{
    m_inResourceHierarchy = false;
    // Slots can outlive the bar, so they let go of its tally before the list is cleared. A slot
    // that has since moved to another strip keeps that strip's tally.
    for (const std::shared_ptr<CSlotBase>& slot : m_slots)
        if (slot->GetViewTally() == m_viewTally)
            slot->AttachViewTally(nullptr);
    m_slots.clear();
    m_stillAtMoveStart.reset();
    m_openBehaviors.Clear();
    m_moveBehavior.reset();
    m_currentEffectScenario.reset();
    CLogicObject::Destroy();
}
} // namespace Tarvo
