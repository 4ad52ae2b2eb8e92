#pragma once
// The jigsaw puzzle: scattered picture pieces dragged home and turned upright.
//
// The pieces (minigame objects under "Blocks") are authored at their solved
// places. The first set-up records each place as the piece's home ("Position
// saved"), turns every piece by a random number of quarter turns and spreads
// the pieces evenly, in list order, down the left edges of tall home strips
// and along the top edges of wide ones (the widgets of "Blocks home parent";
// none: the point (512, 384)). "blocksVec" keeps the piece list for saves;
// "blockHomeVec" lists the strips of the last set-up (every widget under
// "Blocks home parent", the parent first when it is one, depth first), a
// run-time list that saves leave out and every set-up gathers again.
//
// Pressing a piece picks it up (drawn on top, rotation gesture on, "Hold
// block scenario" playing on it); a further click on the held piece turns
// it by a quarter turn ("OnBlockRotated"); a rotation gesture snaps to the
// nearest quarter turn when it ends. A dropped piece first finds its resting
// point out of the four closed areas and above the bottom band
// (minigames/core/DropPoint.h). A piece lying within "Final position
// tolerance" of its home at an upright angle (within 5 degrees of a whole
// turn) snaps home, is locked and dropped ("OnBlockLaidDownRight");
// otherwise "OnBlockLaidDownWrong" fires and it stays held. A dialog opening
// over the game (the in-game menu) lets go of the held piece; "Take Up
// Again" names it (saved with the game), and once the game goes on (after
// closing the menu, and after a save and a Continue alike) it is held again,
// so that the next click on it turns it as before the menu. A piece lying
// home blocks that place for any other piece. Pieces past "Not fake blocks
// count" are decoys: never locked, never needed. Solved: nothing held and
// every real piece within 1 unit of home, upright. A piece at its home but
// turned is logged when the player's drop, click or press tests it, never by
// the solved test each frame. The finish locks every piece, decoys too: a
// finished board takes no more input.
//
// A jigsaw without pieces (unset "Blocks") logs an error at set-up and does
// not finish by itself; its skip still does. The pieces' connections are
// made at every set-up (each once), so a saved game plays on whether or not
// they were stored with it.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CMinigameObject;
class CScenario;
class CWidget;
struct SEventCallInfo;

class CJigsawMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CJigsawMinigame, CBaseMinigame)

public:
    using Piece = std::shared_ptr<CMinigameObject>;
    static constexpr float kQuarterTurn = 1.5707964f;
    static constexpr float kExactTolerance = 1.0f;
    static constexpr float kSkipSeconds = 1.0f;

    CJigsawMinigame();
    ~CJigsawMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CJigsawMinigame> GetSelf();

    // ---- Registered functions
    void BlockPressed(const SEventCallInfo& info);
    void BlockClicked(const SEventCallInfo& info);
    void OnBlockDragEnd(const SEventCallInfo& info);
    void RotateBlockRight();
    void RotateBlockLeft();
    void OnMGRotationEnded(const SEventCallInfo& info);

    // ---- The rules
    bool IsBlockInFinalPosition(const Piece& piece, bool exact, bool checkOthers)
    {
        return HomeTest(piece, exact, checkOthers, true);
    }
    // Home, and no other piece lies home on the same place.
    bool IsBlockHome(const Piece& piece, bool exact) { return IsBlockInFinalPosition(piece, exact, true); }
    void BlockOnFinalPosition(const Piece& piece, bool snap);
    bool IsPointInClosedArea(const vec2& global, const std::shared_ptr<CWidget>& area) const;
    int GetBlockIndex(const Piece& piece) const;
    void RestorePlacedBlocksOrder();
    void ScatterBlocks();
    vec2 GetScatterPoint(int index) const;
    void PlayHoldScenario(bool hold);
    bool AreAllBlocksPlaced();
    // The home as a global point.
    vec2 GetHomePoint(const Piece& piece) const;

    const std::vector<Piece>& GetBlocks() const { return m_blocks; }
    const std::vector<std::shared_ptr<CWidget>>& GetBlockHomes() const { return m_homes; }
    Piece GetHeldBlock() const { return m_held; }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    // Registered as "DropHoldObject" (the click on the board lets the held piece go).
    void ResetCursor() override;
    void OnOpenDialog() override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    // The home test; logs a piece turned at its home when `log` is set.
    bool HomeTest(const Piece& piece, bool exact, bool checkOthers, bool log);
    void LayHome(const Piece& piece);
    void HoldBlock(const Piece& piece);
    void TakeUpAgain();

    // ---- Reflected
    reference_ptr<CHierarchyObject> m_blocksRoot;
    float m_tolerance = 15.0f;
    reference_ptr<CScenario> m_holdScenario;
    reference_ptr<CHierarchyObject> m_homeParent;
    int m_bottomBorder = 100;
    int m_realCount = 1000;
    bool m_correctToBottom = false;
    reference_ptr<CWidget> m_closedArea1;
    reference_ptr<CWidget> m_closedArea2;
    reference_ptr<CWidget> m_closedArea3;
    reference_ptr<CWidget> m_closedArea4;
    std::vector<reference_ptr<CMinigameObject>> m_savedBlocks;
    std::vector<std::shared_ptr<CWidget>> m_homes;
    reference_ptr<CMinigameObject> m_takeUpAgain;

    // ---- Run-time
    std::vector<Piece> m_blocks;
    Piece m_held;
    vec2 m_pickUp;
};

void RegisterJigsawClasses();
} // namespace Tarvo
