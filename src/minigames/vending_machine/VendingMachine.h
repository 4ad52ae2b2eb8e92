#pragma once
// The vending-machine puzzle: linked shelves whose pointers spell a code.
//
// CVendingMachineShelf: a game object whose children named "Slot..." (in
// child order) are its slots, each with two widget children, the normal look
// (child 0) and the selected look (child 1); a slot lacking either is left
// out. Its child "Pointer" (a widget, optional) stands under the current
// slot. At load the shelf finds its slots, its pointer and its owning
// minigame, stands at the middle slot (count / 2) and registers with the
// owner. "ReceiveCustomValue" (content-wired, e.g. from a send-value action)
// takes "left" and "right": while the owner plays, the shelf steps one slot
// that way (wrapping round) and reports the move to the owner. Any other text
// is logged as a warning and moves nothing. The current slot is not saved:
// after a load every shelf stands at its middle slot again, or, where the
// minigame is finished, on its digit of "Sequence" (the code it showed).
//
// CVendingMachineMinigame: the shelves in the order they registered (their
// load order). A move of shelf i also steps shelf i - 1 by "Up Shift" and
// shelf i + 1 by "Low Shift", times the move's direction (these do not chain
// further), fires "On Slide", then logs "Sequence = <slots>" (the current
// slots of the living shelves in decimal, one after the other) and finishes
// when that text equals "Sequence" ("Sequence correct !" logged).
// "ReceiveCustomValue" takes "reset" (every shelf back to its middle slot)
// and "launch" (the looks of every shelf faded to its current slot); both act
// whether or not the minigame plays. A skip selects, for shelf k, the digit k
// of "Sequence" (a character that is no digit selects 0) and finishes.
//
// Every step is the Euclidean remainder over the slot count, so a shelf
// always stands on one of its slots; the looks cross-fade over 0.75 s.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "objects/LogicObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CVendingMachineMinigame;
class CWidget;

struct SVendingMachineSlot
{
    std::shared_ptr<CWidget> normal;
    std::shared_ptr<CWidget> selected;
};

class CVendingMachineShelf : public CGameObject
{
    TARVO_DECLARE_CLASS(CVendingMachineShelf, CGameObject)

public:
    static constexpr float kFadeSeconds = 0.75f;

    CVendingMachineShelf();
    ~CVendingMachineShelf() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CVendingMachineShelf> GetSelf();

    void ReceiveCustomValue(const std::string& value);
    // Steps the current slot by delta, wrapping round (nothing without slots).
    void Move(long long delta);
    // Selects the slot (ignored outside the list): cross-fades the old and
    // new slot's looks and puts the pointer under the new one at once.
    void SetSlot(int index);
    int GetSlot() const { return m_current; }
    // Back to the middle slot, the looks faded to it.
    void ResetSlot();
    // Stands on the slot at once, its looks too (a load's place); nothing
    // for an index off the shelf.
    void StandAt(int index);
    // Every slot's look faded to selected (the current one) or normal.
    void RefreshSlots();
    size_t GetSlotCount() const { return m_slots.size(); }
    const std::shared_ptr<CWidget>& GetPointer() const { return m_pointer; }
    // The x of the slot (its selected look's, else its normal look's).
    float GetItemX(int index) const;
    std::shared_ptr<CVendingMachineMinigame> GetMinigame();

    void OnLoad() override;
    void Destroy() override;

private:
    void PlacePointer();

    int m_current = 0;
    std::shared_ptr<CWidget> m_pointer;
    std::weak_ptr<CVendingMachineMinigame> m_owner;
    std::vector<SVendingMachineSlot> m_slots;
};

class CVendingMachineMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CVendingMachineMinigame, CBaseMinigame)

public:
    CVendingMachineMinigame();
    ~CVendingMachineMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CVendingMachineMinigame> GetSelf();

    void ResetShelves();
    void LaunchShelves();
    void ReceiveCustomValue(const std::string& value);
    // A shelf's own step of direction (+1 right, -1 left) has happened.
    void OnPointerMoved(const std::shared_ptr<CVendingMachineShelf>& shelf, int direction);
    // Appends the shelf once (a shelf loaded again is not listed twice).
    void RegisterShelf(const std::shared_ptr<CVendingMachineShelf>& shelf);
    // The current slots of the living shelves, in decimal, one after the other.
    std::string GetSequenceText() const;
    size_t GetShelfCount() const { return m_shelves.size(); }
    const std::string& GetSequence() const { return m_sequence; }

    void AutoSolve() override;
    void Destroy() override;

private:
    std::string m_sequence = "0000";
    int m_upShift = -1;
    int m_lowShift = 2;
    std::vector<std::weak_ptr<CVendingMachineShelf>> m_shelves;
};

void RegisterVendingMachineClasses();
} // namespace Tarvo
