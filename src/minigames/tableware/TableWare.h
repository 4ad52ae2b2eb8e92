#pragma once
// The tableware minigame: the player lays a table. Plates and bowls are taken
// from their piles (the cursor shows what is held) and put on their places,
// a plate on each empty plate place and a bowl on each plate; every cutlery
// position exists twice (a wrong and a good variant, the two pieces whose
// texture names agree once "wrong" or else "good" is taken out) and a click
// swaps the visible variant for the other one. Up to eight cutlery positions
// start without an image and get it once their active element ("Cutlery AE"
// k) is active.
//
// The table has up to five place settings: a piece belongs to set n when the
// character before the last dot of its texture name is the digit n. A set is
// complete when every good cutlery piece, plate place and bowl place of it
// shows its image ("OnSolvedSet_<n>", again after it was broken); the table
// is laid when every place shows its plate and bowl and every good cutlery
// piece shows; then the minigame finishes.
//
// Plate place i and bowl place i (in gather order) belong together. Taking
// clears a place's texture, putting down gives back the texture content gave
// it ("Texture copy"). A bowl put on a plate locks both against input. Every
// take and placement fires "OnPlateInserted"; pile clicks do not.
//
// The first initialisation empties the places and shuffles the cutlery (the
// kernel's random numbers). A skip shows every plate, bowl and good cutlery
// piece and hides every wrong one; the next update finishes.
//
// A dialog opening over the game (the in-game menu) puts the plate or bowl
// in hand aside: the pointer is itself again, the rest of the screen takes
// clicks, and "Take Up Again" is set (saved with the game, as "Plate held" and
// "Bowl held" are). Once the game goes on (after closing the menu, and after a
// save and a Continue alike) the player holds the piece again, its pile or
// place still without it. A table that has ended meanwhile takes the piece
// back onto its pile instead, and so does a save without a dialog (a window's
// close, whose leave of the place lets go of the piece).
//
// Shown and hidden are the pieces' own flags, so a table inside a close-up
// that is not open keeps its state. Without an inventory no item counts as
// held. Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CActiveElement;
class CMinigameObject;
struct SEventCallInfo;

class CTableWareMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CTableWareMinigame, CBaseMinigame)

public:
    static constexpr size_t kSwitchedCutlery = 8;
    static constexpr int kSetCount = 5;

    CTableWareMinigame();
    ~CTableWareMinigame() override;

    // "OnSolvedSet_1" to "OnSolvedSet_5" for the set indices 0 to 4.
    static std::string MakeSolvedSetEventName(int setIndex);
    // The texture name without its first "wrong", else without its first
    // "good", else whole.
    static std::string GetCutleryKey(const CMinigameObject& piece);
    // The character before the last dot of the texture name is the digit of
    // set index + 1.
    static bool BelongsToSet(int setIndex, const CMinigameObject& piece);

    bool IsSolved() const;
    bool IsSetComplete(int setIndex) const;
    std::shared_ptr<CMinigameObject> GetBowlForPlate(const std::shared_ptr<CMinigameObject>& plate) const;
    std::shared_ptr<CMinigameObject> GetPlateForBowl(const std::shared_ptr<CMinigameObject>& bowl) const;
    // The other variant of the cutlery position; empty when none.
    std::shared_ptr<CMinigameObject> FindCounterpart(const std::shared_ptr<CMinigameObject>& piece) const;
    bool IsPlateHeld() const { return m_plateHeld; }
    bool IsBowlHeld() const { return m_bowlHeld; }
    // The piece in hand was put aside for a dialog: it is in hand again once
    // the game goes on.
    bool IsPutAside() const { return m_takeUpAgain; }

    // ---- Click handlers (connected by the initialisation)
    void CutleryPressed(const SEventCallInfo& info);
    void PlatePressed(const SEventCallInfo& info);
    void BowlPressed(const SEventCallInfo& info);
    void PlatePilePressed();
    void BowlPilePressed();

    void Update(float timeStep) override;
    void ResetCursor() override;
    void OnOpenDialog() override;
    void FinishGame() override;
    void InitializeGame() override;
    void AutoSolve() override;
    void Destroy() override;

private:
    void ShuffleCutlery();
    void SwapCutlery(const std::shared_ptr<CMinigameObject>& piece);
    void TakeOrPlace(const std::shared_ptr<CMinigameObject>& plate, const std::shared_ptr<CMinigameObject>& bowl);
    void PilePressed(bool plates);
    void ReturnToPile(bool plates);
    void SetHoldingInputFilter(bool held);
    // For a dialog: the piece in hand lets go of the pointer and waits to be
    // taken up again, its pile or place left as it is; no event fires.
    void PutAside();
    // Once the game goes on: the piece put aside is in hand again on a table
    // that plays, or else back onto its pile.
    void TakeUpAgain();
    // The pointer shows the piece in hand, and the rest of the screen takes no
    // clicks.
    void ShowHeld();
    void UpdatePileButtons();
    void TurnOnActivatedCutlery();
    // Clicks count while the minigame plays and the player holds no item.
    bool TakesClicks() const;

    reference_ptr<IHierarchyObject> m_wrongCutlery;
    reference_ptr<IHierarchyObject> m_goodCutlery;
    reference_ptr<IHierarchyObject> m_plates;
    reference_ptr<IHierarchyObject> m_platesPile;
    reference_ptr<CMinigameObject> m_platesPileButton;
    reference_ptr<IHierarchyObject> m_bowls;
    reference_ptr<IHierarchyObject> m_bowlsPile;
    reference_ptr<CMinigameObject> m_bowlsPileButton;
    std::string m_plateCursorTex;
    std::string m_bowlCursorTex;
    std::array<reference_ptr<CActiveElement>, kSwitchedCutlery> m_cutleryActiveElements;
    std::array<reference_ptr<CMinigameObject>, kSwitchedCutlery> m_cutleryToTurnOn;

    std::vector<std::shared_ptr<CMinigameObject>> m_wrongPieces;
    std::vector<std::shared_ptr<CMinigameObject>> m_goodPieces;
    std::vector<std::shared_ptr<CMinigameObject>> m_platePlaces;
    std::vector<std::shared_ptr<CMinigameObject>> m_platePile;
    std::vector<std::shared_ptr<CMinigameObject>> m_bowlPlaces;
    std::vector<std::shared_ptr<CMinigameObject>> m_bowlPile;
    bool m_plateHeld = false;
    bool m_bowlHeld = false;
    bool m_takeUpAgain = false;
    std::array<bool, kSetCount> m_setComplete{};
};

void RegisterTableWareClasses();
} // namespace Tarvo
