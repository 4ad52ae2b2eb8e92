#pragma once
// The harbour puzzle: ships sailed between linked harbours.
//
// CHarbor: a harbour. "Links" name the harbours a ship may sail to from here
// (kept two-way and free of repeats while content edits them); "Cur Ship"
// is the ship that holds it (set as soon as a ship sets off toward it);
// "Dest Ship" the ship that belongs here (empty: the harbour must end
// empty). A ship leaving fires "OnShipLeave" and "OnGoodShipLeave" or
// "OnBadShipLeave" (good: it was the harbour's own ship); a ship docking
// (also one that turns back) fires "OnShipDocked" and "OnGoodShipDocked" or
// "OnBadShipDocked", then the same three on the minigame. While
// "HarborLocked" no ship leaves. Entering the location puts the harbour's
// ship on it, docked.
//
// CHarborMGShip: a ship. Entering the location gives it the harbour that
// holds it as "Current Harbor" (a change reported like an edit); a docking
// sets it without a report. It takes a click or a drag only while docked with
// a free linked harbour. A left click sends it to the first free harbour in
// "Links"; a drag heads for the same one along the segment between the two
// harbours and, released with at most half of the way left, goes on, else
// turns back. It sails at the minigame's "Ship Speed" (taken when it sets
// off). "Over cursor" (a cursor kind, 0 none) shows on cursor layer 6 while
// the pointer is over it.
//
// CHarborMinigame: the harbours of its subtree (pre-order). Solved when
// every harbour holds its own ship: every harbour locks and the minigame
// finishes. A game saved while a ship sails comes back with the ship docked
// where it was going; the first frame after the entry runs the win test
// once, so a board that the sailing ship solved finishes. A skip first ends
// every voyage where its ship stands (no docking follows), then docks each
// harbour's own ship; a harbour whose ship went elsewhere is left empty.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/graph_moves/GraphMoves.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CHarborMGShip;
class CHarborMinigame;

// The links, the ship held, the minigame and the lock: GraphMoves::TPlace.
class CHarbor : public GraphMoves::TPlace<CHarbor, CHarborMGShip, CHarborMinigame>
{
    TARVO_DECLARE_CLASS(CHarbor, CPanel)

public:
    CHarbor();
    ~CHarbor() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CHarbor> GetSelf();

    // The first harbour of "Links" without a ship; none while locked.
    std::shared_ptr<CHarbor> GetFreeNeighbour();
    std::shared_ptr<CHarborMGShip> GetCurShip() { return GetPiece(); }
    std::shared_ptr<CHarborMGShip> GetDestShip() { return GetSkipPiece(); }
    // The skip's ship in the harbour at once, at rest there, without events.
    void AutoSolve();
    // The harbour's ship becomes the given one (or none); the one that
    // leaves fires the leave events.
    void SetCurShip(const std::shared_ptr<CHarborMGShip>& ship);
    // "Cur Ship" and "Dest Ship" are one ship, or both empty.
    bool IsShipCorrect();
    void ShipDocked();
    void PlayStartSound();
};

// The piece's motion, drag, docking and over cursor: GraphMoves::TPiece.
class CHarborMGShip : public GraphMoves::TPiece<CHarborMGShip, CHarbor>
{
    TARVO_DECLARE_CLASS(CHarborMGShip, CPanel)

public:
    CHarborMGShip();
    ~CHarborMGShip() override;

    bool CanMove();
    std::shared_ptr<CHarbor> GetCurrentHarbor() { return GetCurrentPlace(); }
    // "Current Harbor" becomes the harbour when it is another one, reported
    // as a property change of that field.
    void SetCurrentHarbor(const std::shared_ptr<CHarbor>& harbour) { AssignCurrentPlace(harbour); }
    // The docking: the harbour's docking events and the minigame's test.
    void OnArrived(const std::shared_ptr<CHarbor>& harbour);

    // ---- Overrides
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    std::shared_ptr<CHarborMGShip> GetSelf();
    void TakeSpeed(const std::shared_ptr<CHarbor>& harbour);
};

class CHarborMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CHarborMinigame, CBaseMinigame)

public:
    CHarborMinigame();
    ~CHarborMinigame() override;

    virtual void CheckWin();
    virtual void PlayShipStartSound();
    virtual void PlayShipDockSound();
    // "Ship Speed"; one error names the minigame the first time it is not above 0.
    float GetShipSpeed();
    void SetShipSpeed(float speed) { m_shipSpeed = speed; }
    void CollectHarbors(std::vector<std::weak_ptr<CHarbor>>& harbours);
    // The living harbours of the list, in order.
    std::vector<std::shared_ptr<CHarbor>> GetHarbors() const;

    // ---- Overrides
    void Update(float timeStep) override;
    void EnterLocation() override;
    void OnLoad() override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    void TakeHarbors();
    void LockHarbors();

    std::string m_startSound;
    std::string m_dockSound;
    float m_shipSpeed = 400.0f;
    bool m_speedReported = false;
    // The win test owed to the first frame after an entry.
    bool m_checkAfterEntry = false;
    std::vector<std::weak_ptr<CHarbor>> m_harbours;
};

void RegisterHarborClasses();
} // namespace Tarvo
