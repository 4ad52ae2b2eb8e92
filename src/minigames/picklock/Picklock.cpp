/*
 * Runs the picklock game as a small state machine over the current picklock index and its state.
 * Content starts a round through TakePicklockInHand, which swaps the cursor and narrows the input;
 * clicks on locks and picklocks then all arrive in LockOrPicklockClicked, which fires the
 * content's events, and LockWasOpened moves on to the next lock. The cursor and the input filter
 * lie outside this object, so seating, dropping, a dialog and a leave each have to give them back.
 * The put-aside flag marks a picklock that is still in hand by state while its cursor is
 * withdrawn.
 */
#include "minigames/picklock/Picklock.h"

#include "core/Kelm.h"
#include "game/services/HUDService.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "minigames/core/ArrayFields.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPicklockMinigame, 0)

namespace
{
constexpr int kPicklockCursorLayer = 8;
constexpr int kPicklockFilterLevel = 1;
constexpr int kUseOverCursor = 9;
constexpr int kCloseUpOverCursor = 7;
// Shared by the picklock's fade-in and the mask's fade-out, so the two run in step when a picklock
// is seated.
constexpr float kPicklockFadeSeconds = 0.5f;
constexpr const char* kLockOrPicklockClicked = "LockOrPicklockClicked";

// Indices count from 0 and event names from 1: picklock 0 with lock 2 gives
// "OnInsertPicklockToLock_1_3". Registration and firing both build the name here, which keeps them
// equal.
std::string InsertEventName(int picklock, int lock)
{
    return "OnInsertPicklockToLock_" + std::to_string(picklock + 1) + "_" + std::to_string(lock + 1);
}

std::string TryOpenEventName(int lock)
{
    return "OnTryOpenLock_" + std::to_string(lock + 1);
}

// Null when the engine object or its input is absent; callers test the result and then skip the
// filter work.
IActiveWidgetsFilter* PicklockInputFilter()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

std::shared_ptr<ICursor> PicklockCursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetCursor() : nullptr;
}
} // namespace

bool CPicklockMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPicklockMinigame;
    AddArrayElementFields(type, "", "Picklock ", &C::m_picklocks);
    AddArrayElementFields(type, "", "Lock ", &C::m_locks);
    AddArrayElementFields(type, "", "Lock Mask ", &C::m_masks);
    type->AddField(CreateClassField("", "Insert PL into good lock sound", &C::m_goodLockSound));
    type->AddField(CreateClassField("", "Insert PL into wrong lock sound", &C::m_wrongLockSound));
    type->AddField(CreateClassField("", "Push up picklock sound", &C::m_pushUpSound));
    type->AddField(CreateClassField("", "Lock opened sound", &C::m_lockOpenedSound));
    type->AddField(CreateClassField("", "Picklock hang", &C::m_picklockHang));
    type->AddField(CreateClassField("", "Picklock state", &C::m_picklockState));
    type->AddField(CreateClassField("", "Picklock index", &C::m_picklockIndex));
    // The inner loop starts at the picklock's own number, so three locks give six events: 1_1,
    // 1_2, 1_3, 2_2, 2_3 and 3_3. A pair with an earlier lock, such as 2_1, gets no field.
    for (int picklock = 0; picklock < kLockCount; ++picklock)
        for (int lock = picklock; lock < kLockCount; ++lock)
            AddActionListField(type, InsertEventName(picklock, lock).c_str());
    for (int lock = 0; lock < kLockCount; ++lock)
        AddActionListField(type, TryOpenEventName(lock).c_str());
    type->AddFunction(CreateFunctionDef(kLockOrPicklockClicked, &C::LockOrPicklockClicked, 0));
    type->AddFunction(CreateFunctionDef("LockWasOpened", &C::LockWasOpened, 0));
    type->AddFunction(CreateFunctionDef("TakePicklockInHand", &C::TakePicklockInHand, 0));
    type->AddFunction(CreateFunctionDef("PL1Inserted", &C::PL1Inserted, 0));
    type->AddFunction(CreateFunctionDef("PL2Inserted", &C::PL2Inserted, 0));
    type->AddFunction(CreateFunctionDef("PL3Inserted", &C::PL3Inserted, 0));
    return true;
}

CPicklockMinigame::CPicklockMinigame() = default;
CPicklockMinigame::~CPicklockMinigame() = default;

// An index out of range and a reference that no longer resolves both come back as null, so callers
// need one test for the two cases. Picklock and Mask work the same way.
std::shared_ptr<CMinigameObject> CPicklockMinigame::Lock(int index)
{
    return IsLockIndex(index) ? m_locks[size_t(index)].lock() : nullptr;
}

std::shared_ptr<CMinigameObject> CPicklockMinigame::Picklock(int index)
{
    return IsLockIndex(index) ? m_picklocks[size_t(index)].lock() : nullptr;
}

std::shared_ptr<CPanel> CPicklockMinigame::Mask(int index)
{
    return IsLockIndex(index) ? m_masks[size_t(index)].lock() : nullptr;
}

void CPicklockMinigame::PlayNamedSound(const std::string& sound)
{
    if (!sound.empty())
        PlaySound(sound);
}

void CPicklockMinigame::RestrictInputToLocks()
{
    IActiveWidgetsFilter* const filter = PicklockInputFilter();
    if (!filter)
        return;
    // Clearing the level first lets this run again, as it does after a dialog, without entries
    // piling up. The block on the base widget class covers widgets in general, and the entries
    // that follow are the exceptions to it.
    filter->ClearLevel(kPicklockFilterLevel);
    filter->AddBlockedClass("CWidget", kPicklockFilterLevel);
    for (int index = 0; index < kLockCount; ++index)
        if (const std::shared_ptr<CMinigameObject> lock = Lock(index))
            filter->AddAllowedObject(lock, kPicklockFilterLevel);
    // The player may open the in-game menu with the picklock in hand.
    if (const std::shared_ptr<CWidget> menu = GetHUDService().GetMenuButton())
        filter->AddAllowedObject(menu, kPicklockFilterLevel);
}

void CPicklockMinigame::ClearInputRestriction()
{
    if (IActiveWidgetsFilter* const filter = PicklockInputFilter())
        filter->ClearLevel(kPicklockFilterLevel);
}

void CPicklockMinigame::InitializeGame()
{
    // Set-up for the first time only: a repeat would hide picklocks that already sit in their
    // locks and bring back masks that have faded.
    if (!IsFirstTimeInitialized())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (int index = 0; index < kLockCount; ++index)
    {
        // The trigger finds its function by the same constant that RegisterFields registers it
        // under.
        if (const std::shared_ptr<CMinigameObject> lock = Lock(index))
            lock->ConnectUniqueTriggerTo("OnClick", self, kLockOrPicklockClicked);
        if (const std::shared_ptr<CMinigameObject> picklock = Picklock(index))
        {
            picklock->ConnectUniqueTriggerTo("OnClick", self, kLockOrPicklockClicked);
            picklock->Hide();
        }
        if (const std::shared_ptr<CPanel> mask = Mask(index))
            mask->Show();
    }
    MoveCurrentLockLast();
}

void CPicklockMinigame::MoveCurrentLockLast()
{
    // MoveDown reports whether it moved the lock, so the empty loop ends once the lock can go no
    // further. It has to be called again after each change of the index, as LockWasOpened does.
    if (const std::shared_ptr<CMinigameObject> lock = Lock(m_picklockIndex))
        while (lock->MoveDown())
        {
        }
}

void CPicklockMinigame::TakePicklockInHand()
{
    // Resolved before anything is touched: with a bad index or a missing picklock the cursor, the
    // state and the input filter stay as they were.
    const std::shared_ptr<CMinigameObject> picklock = Picklock(m_picklockIndex);
    if (!picklock)
        return;
    // A click on a wrong lock hides this layer, so taking a picklock in hand has to show it again.
    if (const std::shared_ptr<ICursor> cursor = PicklockCursor())
        cursor->SetLayerVisible(kPicklockCursorLayer, true);
    // Half the picture's width goes into the hot spot: a picklock 80 wide gives (-40, 0).
    SetCursorWithHotSpot(picklock->GetTextureName(), vec2(-0.5f * picklock->GetWidth(), 0.0f));
    m_picklockState = kInHand;
    m_putAside = false;
    // The cursor now carries the picture, so the picklock in the scene vanishes without a visible
    // fade; SeatPicklock is what brings it back.
    picklock->FadeOut(0.0f);
    RestrictInputToLocks();
}

// Shared by a click on the right lock and by InsertPicklock. Callers set the state themselves
// beforehand. Picklock, mask and lock are handled independently, so a missing mask does not keep
// the input restriction from being lifted.
void CPicklockMinigame::SeatPicklock(int index)
{
    if (const std::shared_ptr<CMinigameObject> picklock = Picklock(index))
    {
        picklock->Show();
        picklock->FadeIn(kPicklockFadeSeconds);
        SetCursor("");
        picklock->SetMoveWithDrag(false);
    }
    if (const std::shared_ptr<CPanel> mask = Mask(index))
        mask->FadeOut(kPicklockFadeSeconds);
    if (const std::shared_ptr<CMinigameObject> lock = Lock(index))
        lock->SetOverCursorState(kUseOverCursor);
    ClearInputRestriction();
    PlayNamedSound(m_goodLockSound);
}

// Handles clicks from locks and picklocks alike. Nothing happens while the picklock is put aside
// for a dialog, or when the sender is neither a lock nor a picklock of this game.
void CPicklockMinigame::LockOrPicklockClicked(const SEventCallInfo& info)
{
    const auto sender = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!IsActive() || m_putAside || !sender || !IsLockIndex(m_picklockIndex))
        return;
    int clicked = -1;
    // Locks are searched first and picklocks only if no lock matched. A click on a picklock counts
    // as a click on the lock of the same number, so a seated picklock that covers its lock can
    // still be used to open it.
    for (int index = 0; index < kLockCount && clicked < 0; ++index)
        if (Lock(index) == sender)
            clicked = index;
    for (int index = 0; index < kLockCount && clicked < 0; ++index)
        if (Picklock(index) == sender)
            clicked = index;
    if (clicked < 0 || !Lock(clicked))
        return;
    if (m_picklockState == kInHand)
    {
        // For the own lock, state and seating come before the event. Should one of the event's
        // actions call LockWasOpened straight away, its new index and state then stand; set
        // afterwards, they would be overwritten with "in own lock".
        const bool own = clicked == m_picklockIndex;
        if (own)
        {
            m_picklockState = kInOwnLock;
            SeatPicklock(clicked);
        }
        const bool fired = FireActionsOfProperty(InsertEventName(m_picklockIndex, clicked));
        // In the wrong lock the state changes only when the pair's event had actions to run;
        // otherwise the picklock simply stays in hand. Only the cursor's layer is hidden here, and
        // the next TakePicklockInHand shows it again.
        if (!own && fired)
        {
            m_picklockState = kInWrongLock;
            if (const std::shared_ptr<ICursor> cursor = PicklockCursor())
                cursor->SetLayerVisible(kPicklockCursorLayer, false);
            PlayNamedSound(m_wrongLockSound);
        }
        return;
    }
    // The event is the last operand, so it fires only for a picklock seated in the current lock,
    // and the sound follows only when there were actions.
    if (m_picklockState == kInOwnLock && clicked == m_picklockIndex && FireActionsOfProperty(TryOpenEventName(clicked)))
        PlayNamedSound(m_pushUpSound);
}

void CPicklockMinigame::InsertPicklock(int index)
{
    // Both are resolved first, so a missing one leaves the state untouched. The current index is
    // not moved to the one given.
    const std::shared_ptr<CMinigameObject> lock = Lock(index);
    const std::shared_ptr<CMinigameObject> picklock = Picklock(index);
    if (!lock || !picklock)
        return;
    m_picklockState = kInOwnLock;
    lock->Show();
    SeatPicklock(index);
}

void CPicklockMinigame::LockWasOpened()
{
    if (!IsLockIndex(m_picklockIndex))
        return;
    // The close-up cursor goes to the lock just opened, so this has to happen before the index
    // moves on.
    if (const std::shared_ptr<CMinigameObject> lock = Lock(m_picklockIndex))
        lock->SetOverCursorState(kCloseUpOverCursor);
    // The index stops at the last lock: 0 becomes 1, 1 becomes 2, and 2 stays 2, which keeps it
    // valid for the lookups. With nothing in hand, clicks have no effect until content offers the
    // next picklock.
    m_picklockIndex = std::min(m_picklockIndex + 1, kLockCount - 1);
    m_picklockState = kNothingInHand;
    MoveCurrentLockLast();
    PlayNamedSound(m_lockOpenedSound);
}

void CPicklockMinigame::ResetCursor()
{
    // One put aside for a dialog is the dialog's business until the game
    // goes on.
    if (!IsActive() || m_picklockState != kInHand || m_putAside)
        return;
    // The index is kept, so the next TakePicklockInHand offers the same picklock again.
    m_picklockState = kNothingInHand;
    SetCursor("");
    ClearInputRestriction();
}

void CPicklockMinigame::OnOpenDialog()
{
    PutHeldPicklockAside();
    CBaseMinigame::OnOpenDialog();
}

// A second dialog over the first finds the flag set and changes nothing, so the cursor and the
// filter are withdrawn once per hold.
void CPicklockMinigame::PutHeldPicklockAside()
{
    if (!IsActive() || m_picklockState != kInHand || m_putAside)
        return;
    // The state stays "in hand": a save under the dialog writes it so.
    m_putAside = true;
    SetCursor("");
    ClearInputRestriction();
}

void CPicklockMinigame::TakeUpAgain()
{
    // Cleared even if the picklock turns out not to be in hand any more; Update would otherwise
    // try again every frame.
    m_putAside = false;
    // The same hold as before the dialog: the tray's content is not asked
    // again.
    TakeBackHeldPicklock();
}

void CPicklockMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Not in the zero-length frames of a fast forward: only while the game
    // runs on.
    if (m_putAside && timeStep > 0.0f && IsGameGoingOn())
        TakeUpAgain();
}

// The state alone decides. After a load it can say "in hand" while cursor and filter know nothing
// of it, and this brings them back into line.
void CPicklockMinigame::TakeBackHeldPicklock()
{
    if (IsActive() && m_picklockState == kInHand)
        TakePicklockInHand();
}

void CPicklockMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    // With zoom content the picklock waits for OnZoomShowed, so it is not taken up before the zoom
    // is there.
    if (!GetZoomContent())
        TakeBackHeldPicklock();
}

void CPicklockMinigame::OnZoomShowed()
{
    CBaseMinigame::OnZoomShowed();
    TakeBackHeldPicklock();
}

void CPicklockMinigame::LeaveLocation()
{
    // The leave withdraws the cursor and the input restriction, which belong
    // to the running location; the picklock stays in hand, so that a save
    // (whose preparation leaves the location) writes it so and the player
    // finds it in hand after a Continue, as before the save.
    const bool held = IsActive() && m_picklockState == kInHand;
    // Cleared ahead of the base call because ResetCursor does nothing while the flag is set; a
    // reset during the leave could then not withdraw the cursor. It also keeps the flag from
    // reaching into the next visit.
    m_putAside = false;
    CBaseMinigame::LeaveLocation();
    if (held)
        m_picklockState = kInHand;
}

void RegisterPicklockClasses()
{
    CPicklockMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
