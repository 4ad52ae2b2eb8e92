#pragma once
// The picklock minigame: three locks and three picklocks worked in order
// (picklock 1 opens lock 1, and so on). Content offers the current picklock
// ("TakePicklockInHand": its picture becomes the cursor and only the locks
// take input); a click on its own lock puts it in (the picklock fades in
// there, the lock's mask fades out, "OnInsertPicklockToLock_<p>_<l>"); a
// further click tries to open it ("OnTryOpenLock_<l>"), whose actions call
// "LockWasOpened" when the lock gives. A click on another lock fires that
// pair's event; when it has actions the picklock counts as in the wrong lock.
// The minigame never finishes by itself: content ends it (or a skip does).
// A picklock in hand lets the HUD's menu button take clicks besides the
// locks. A dialog opening over the game (the in-game menu) puts the picklock
// in hand aside: the cursor and the input restriction are withdrawn, but
// "Picklock state" stays "in hand", so that a save under the dialog holds it
// so, and no click or right click reaches it meanwhile; once the game goes on
// (after closing the menu) it is the cursor again. Leaving the location (a
// save's leave among them) keeps it in hand too, and it is the cursor again
// when the minigame is entered again (after a load too). A right click in
// play drops it.
//
// A "Picklock index" outside 0 to 2 (content can set it) makes every
// operation that uses it do nothing; "PL1Inserted" to "PL3Inserted" with a
// missing lock or picklock change nothing.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class CMinigameObject;
class CPanel;
struct SEventCallInfo;

class CPicklockMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CPicklockMinigame, CBaseMinigame)

public:
    static constexpr int kLockCount = 3;
    enum EPicklockState : int
    {
        kNothingInHand = 0,
        kInHand = 1,
        kInOwnLock = 2,
        kInWrongLock = 3,
    };

    CPicklockMinigame();
    ~CPicklockMinigame() override;

    void LockOrPicklockClicked(const SEventCallInfo& info);
    void LockWasOpened();
    void TakePicklockInHand();
    // Puts picklock index+1 into its lock without a test or an event.
    void InsertPicklock(int index);

    int GetPicklockState() const { return m_picklockState; }
    int GetPicklockIndex() const { return m_picklockIndex; }

    void ResetCursor() override;
    void OnOpenDialog() override;
    void Update(float timeStep) override;
    void InitializeGame() override;
    void StartGame() override {}
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnZoomShowed() override;

private:
    static bool IsLockIndex(int index) { return index >= 0 && index < kLockCount; }
    std::shared_ptr<CMinigameObject> Lock(int index);
    std::shared_ptr<CMinigameObject> Picklock(int index);
    std::shared_ptr<CPanel> Mask(int index);
    // The lock at "Picklock index" moved to the end of its parent's children.
    void MoveCurrentLockLast();
    // The picklock shown in its lock, the mask fading, the cursor and the
    // input restriction withdrawn, the good-lock sound.
    void SeatPicklock(int index);
    void RestrictInputToLocks();
    // A picklock kept in hand over a leave (or saved so) becomes the cursor
    // again, with the input restricted to the locks.
    void TakeBackHeldPicklock();
    void ClearInputRestriction();
    // The picklock in hand put aside for a dialog, and taken up again once
    // the game goes on.
    void PutHeldPicklockAside();
    void TakeUpAgain();
    void PlayNamedSound(const std::string& sound);
    void PL1Inserted() { InsertPicklock(0); }
    void PL2Inserted() { InsertPicklock(1); }
    void PL3Inserted() { InsertPicklock(2); }

    std::array<reference_ptr<CMinigameObject>, kLockCount> m_locks;
    std::array<reference_ptr<CMinigameObject>, kLockCount> m_picklocks;
    std::array<reference_ptr<CPanel>, kLockCount> m_masks;
    int m_picklockIndex = 0;
    std::string m_goodLockSound;
    std::string m_wrongLockSound;
    std::string m_pushUpSound;
    std::string m_lockOpenedSound;
    std::string m_picklockHang;
    int m_picklockState = kNothingInHand;

    // ---- Run-time
    bool m_putAside = false;
};

void RegisterPicklockClasses();
} // namespace Tarvo
