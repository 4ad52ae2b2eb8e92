#pragma once
// The invitation gears minigame: gear items are carried out of container
// slots onto pins that refuse overlaps; once every pin holds the gear named
// as its "Valid gear", all pins turn their gears together and the minigame
// finishes.
//
// CInvitationGear is an inventory item (a gear) that, back in the scene,
// tells its box only that its flight ended. CInvitationPin is an item box:
// a pin of the left or right pin group, or a container slot (a pin of no
// group, which takes any gear its box settings accept). A pin holding a gear
// takes the gear's hit map for its hit tests and gets its own back when the
// gear is taken off.
//
// Placement: a gear of width w may go on a pin when, for every other pin P
// of both groups, w / 2 <= d, d being the distance of the two pins (in the
// minigame's frame, whichever group each lies in), less (half the width of
// P's gear - "Tolerance") when P holds one. The placement that puts the last pin's valid gear onto
// it solves the puzzle (a wrong gear on the last pin does not).
//
// Solved: every pin gets its valid gear and turns it over "Rotation time" by
// "Rotation length" full turns scaled by its gear's width over the widest
// gear found in the slots at start (1 when none was found), each pin in its
// own "Rotation direction"; the minigame finishes on the first update after
// "Rotation time" has passed, and the turning ends on the exact end angle. A
// game saved while the gears turned turns them again after loading.
//
// Skip: misplaced gears fly back to free container slots and every valid gear
// flies to its pin in "Skip flight time"; when the flights end (at once when
// none was started) the returned gears go into their slots and the turning
// plays as for a solve.
//
// Main thread only.
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "minigames/core/BaseMinigame.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CForwarder;
class CInvitationMinigame;

class CInvitationGear : public CItem
{
    TARVO_DECLARE_CLASS(CInvitationGear, CItem)

public:
    CInvitationGear();
    ~CInvitationGear() override;

    // "OnReturnedToMap" (unless the gear is gone, state -1), then the owner
    // box's "ItemFlightEnd" with the gear; never the box's "ItemReturnedToMap".
    void OnReturnedToMap() override;
};

class CInvitationPin : public CItemBox
{
    TARVO_DECLARE_CLASS(CInvitationPin, CItemBox)

public:
    CInvitationPin();
    ~CInvitationPin() override;

    // Empty for a container slot.
    void SetMinigame(const std::shared_ptr<CInvitationMinigame>& minigame) { m_minigame = minigame; }
    std::shared_ptr<CInvitationMinigame> GetMinigame() const { return m_minigame.lock(); }
    std::shared_ptr<CItem> GetValidGear() const;
    // The held item is the valid gear (both empty counts too).
    bool HasValidGear() const;
    // The pin's first child, when it is an item, goes into the pin.
    void InsertChildGear();
    // The valid gear goes in, the pin takes no more input and starts turning.
    void StartRotation(float duration, float turns);
    void InitRotation(float duration, float turns);
    bool IsRotating() const { return m_rotating; }
    // A turn under way ends on its end angle at once.
    void FinishRotation();

    void Update(float timeStep) override;
    void OnLoad() override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void UseObject(bool fromScript) override;
    bool InsertItem(const std::shared_ptr<CItem>& item) override;
    bool CanInsertItem(const std::shared_ptr<CItem>& item) override;
    // The gear in hand is this pin's valid gear, not on the pin yet, and the
    // pin would take it: a right use of the item (a gear put on any other
    // pin or slot is a wrong one).
    bool AcceptsPickedItem() override;

private:
    // The pin's own "Hitmap file" again, reloaded.
    void RestoreOwnHitmap();
    void ApplyRotation(float progress);

    reference_ptr<CItem> m_validGear;
    bool m_rotationDirection = true;
    std::weak_ptr<CInvitationMinigame> m_minigame;
    bool m_rotating = false;
    float m_rotationElapsed = 0.0f;
    float m_rotationDuration = 0.0f;
    float m_startAngle = 0.0f;
    float m_endAngle = 0.0f;
    std::string m_ownHitmapFile;
};

class CInvitationMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CInvitationMinigame, CBaseMinigame)

public:
    CInvitationMinigame();
    ~CInvitationMinigame() override;

    // The overlap test of a gear on the target pin.
    bool CanPlaceGear(const std::shared_ptr<CInvitationPin>& pin, const std::shared_ptr<CItem>& gear) const;
    // After a gear went onto a pin: every pin holds its valid gear -> solved.
    void CheckSolved();
    void UpdateSkipFlights(bool finishNow);
    // Width over the widest gear of the slots at start; 1 when none was found.
    float GetGearSizeRatio(float width) const;
    bool IsSolved() const { return m_solved; }
    // Seconds of turning since the puzzle was solved.
    float GetSolvedTime() const { return m_solvedTime; }
    float GetMaxGearWidth() const { return m_maxGearWidth; }
    const std::vector<std::shared_ptr<CInvitationPin>>& GetLeftPins() const { return m_leftPins; }
    const std::vector<std::shared_ptr<CInvitationPin>>& GetRightPins() const { return m_rightPins; }
    size_t GetSkipFlightCount() const { return m_skipFlights.size(); }

    bool IsBusy(float* time) const override;
    using CBaseMinigame::IsBusy;
    bool IsMinigameBusy() const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    void SolveSide(const std::vector<std::shared_ptr<CInvitationPin>>& pins, reference_ptr<CHierarchyObject>& container);
    static void ReleaseFromBox(CInvitationPin& box, const std::shared_ptr<CItem>& gear);
    void AddSkipFlight(const std::shared_ptr<CItem>& gear, const vec2& target);
    // The flights are over: the valid gears hidden, the puzzle solved.
    void EndSkipFlights();
    void StartTurning();
    bool IsValidGearOfAnyPin(const std::shared_ptr<CItem>& gear) const;
    // Some pin exists and each holds its valid gear.
    bool EveryPinHoldsItsGear() const;
    void ClearRuntime();
    // A skip whose flights a save cut ends at the load as its flights would.
    void EndCutSkip();

    reference_ptr<CHierarchyObject> m_leftPinGroup;
    reference_ptr<CHierarchyObject> m_rightPinGroup;
    reference_ptr<CHierarchyObject> m_leftContainer;
    reference_ptr<CHierarchyObject> m_rightContainer;
    float m_tolerance = 0.0f;
    float m_rotationTime = 2.0f;
    float m_rotationLength = 1.0f;
    float m_skipFlightTime = 1.0f;
    // Saved while the skip's gears fly: the skip ends at the load, the gears
    // sent back (entry for entry with their slots) going into their slots.
    bool m_skipFlying = false;
    std::vector<reference_ptr<CHierarchyObject2D>> m_skipReturnGears;
    std::vector<reference_ptr<CHierarchyObject2D>> m_skipReturnSlots;

    std::vector<std::shared_ptr<CInvitationPin>> m_leftPins;
    std::vector<std::shared_ptr<CInvitationPin>> m_rightPins;
    std::vector<std::shared_ptr<CForwarder>> m_skipFlights;
    // The misplaced gears a skip sends back and the slots they go into.
    std::vector<std::pair<std::weak_ptr<CItem>, std::weak_ptr<CInvitationPin>>> m_skipReturns;
    float m_solvedTime = 0.0f;
    bool m_solved = false;
    bool m_rotationStarted = false;
    float m_maxGearWidth = 0.0f;
};

void RegisterInvitationClasses();
} // namespace Tarvo
