#pragma once
// The move-tokens puzzle: tokens slid between linked slots of a graph.
//
// CMoveTokensMGSlot: a place of the board. "Links" name the slots a token
// may go to from here (kept two-way and free of repeats while content edits
// them); "Starting Token" is the token on the slot (every move rewrites it;
// empty: the slot is free); "Attributes" the token it asks for (empty: it
// asks for nothing); "Game Skipped Token" the token a skip puts on it. A
// token leaving fires "OnTokenMoved" and "OnGoodTokenMoved" or
// "OnBadTokenMoved"; a token arriving (also one that goes back) fires
// "OnTokenPlaced" and "OnGoodTokenPlaced" or "OnBadTokenPlaced" (good: the
// token's attributes equal the slot's, in order), then the same three on the
// minigame. While "Slot is Locked" no token leaves the slot. Entering the
// location puts the slot's token on it at rest.
//
// CMoveTokensMGToken: a piece on a slot. It takes a click or a drag only
// while at rest with a free linked slot under a minigame that is not
// finished. A left click moves it when exactly one linked slot is free; a
// drag heads for the first free slot in "Links", along the segment between
// the two slots; released with at most half of the way left it goes on,
// else it goes back. It travels at the minigame's "Token Speed" (taken when
// the move starts). "Over cursor" (a cursor kind, 0 none) shows on cursor
// layer 6 while the pointer is over it.
//
// CMoveTokensMinigame: the slots of its subtree (pre-order). Solved when
// every slot that asks for attributes holds a matching token: every slot
// locks and the minigame finishes. The test runs after every arrival and at
// each start, so a board started already solved finishes at once. A skip first ends every move under way
// where its token stands (no arrival follows), then puts each slot's
// "Game Skipped Token" on it; a slot whose token went elsewhere is left
// free, so no two slots hold one token.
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
class CMoveTokensMGToken;
class CMoveTokensMinigame;

// Equal length and equal values at every position.
bool AttributeListsEqual(const std::vector<int32_t>& a, const std::vector<int32_t>& b);

// The links, the token held, the minigame and the lock: GraphMoves::TPlace.
class CMoveTokensMGSlot : public GraphMoves::TPlace<CMoveTokensMGSlot, CMoveTokensMGToken, CMoveTokensMinigame>
{
    TARVO_DECLARE_CLASS(CMoveTokensMGSlot, CPanel)

public:
    CMoveTokensMGSlot();
    ~CMoveTokensMGSlot() override;

    std::vector<int32_t> GetAttributes() const { return m_attributes; }
    // The linked slots holding no token, in "Links" order; none while locked.
    std::vector<std::weak_ptr<CMoveTokensMGSlot>> GetFreeLinkedSlots();
    bool IsSatisfied();
    std::shared_ptr<CMoveTokensMGToken> GetToken() { return GetPiece(); }
    // The slot's token becomes the given one (or none); the one that leaves
    // fires the moved events.
    void SetToken(const std::shared_ptr<CMoveTokensMGToken>& token);
    void OnTokenArrived();
    void PlayTokenStartMoveSound();
    // "Game Skipped Token" becomes the slot's token at once, without events,
    // and stands at the slot's place; the token's current slot, its move and
    // its target stay as they were. Without one the slot keeps its token.
    void PlaceGameSkippedToken();

private:
    std::vector<int32_t> m_attributes;
};

// The piece's motion, drag, arrival and over cursor: GraphMoves::TPiece.
class CMoveTokensMGToken : public GraphMoves::TPiece<CMoveTokensMGToken, CMoveTokensMGSlot>
{
    TARVO_DECLARE_CLASS(CMoveTokensMGToken, CPanel)

public:
    CMoveTokensMGToken();
    ~CMoveTokensMGToken() override;

    bool CanMove();
    std::shared_ptr<CMoveTokensMGSlot> GetCurrentSlot() { return GetCurrentPlace(); }
    // "Current Slot" names the slot (unless it already does); the token stays where it is.
    void SetCurrentSlot(const std::shared_ptr<CMoveTokensMGSlot>& slot) { AssignCurrentPlace(slot); }
    std::vector<int32_t> GetAttributes() const { return m_attributes; }
    // The arrival: the slot's placement events and the minigame's test.
    void OnArrived(const std::shared_ptr<CMoveTokensMGSlot>& slot);

    // ---- Overrides
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    std::shared_ptr<CMoveTokensMGToken> SelfToken();
    void TakeSpeed(const std::shared_ptr<CMoveTokensMGSlot>& slot);
    // Commits the move: the current slot free, the target slot holding the token.
    void Commit();

    std::vector<int32_t> m_attributes;
};

class CMoveTokensMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMoveTokensMinigame, CBaseMinigame)

public:
    CMoveTokensMinigame();
    ~CMoveTokensMinigame() override;

    virtual void CheckSolution();
    virtual void PlayTokenStartMoveSound();
    virtual void PlayTokenEndMoveSound();
    // "Token Speed"; one error names the minigame the first time it is not above 0.
    float GetTokenSpeed();
    static void CollectSlots(const std::shared_ptr<IHierarchyObject>& node,
                             std::vector<std::weak_ptr<CMoveTokensMGSlot>>& slots);
    // The living slots of the list, in order.
    std::vector<std::shared_ptr<CMoveTokensMGSlot>> GetSlots() const;

    // ---- Overrides
    // A load that finds the board solved (its last token saved on the way)
    // finishes it at the first frame the board runs, once its start is
    // reported: the finish keeps its actions and its game events.
    void OnLoad() override;
    void Update(float timeStep) override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    void GatherSlots();
    void LockSlots();

    std::string m_startSound;
    std::string m_endSound;
    float m_tokenSpeed = 400.0f;
    bool m_speedReported = false;
    bool m_checkDue = false;
    std::vector<std::weak_ptr<CMoveTokensMGSlot>> m_slots;
};

void RegisterMoveTokensClasses();
} // namespace Tarvo
