#pragma once
// CShapesFitMinigame: blocks of cell shapes dragged onto a board grid.
//
// The board ("Board Desc", laid over the "Board Rect" widget) and every block
// ("Blocks Desc", by block index) are shapes of BlockShape.h. At the first
// set-up the minigame gathers the blocks (the minigame objects under "Blocks"
// and under "Unmatched Pieces Board Rect") into "Block objects", saves each
// block's authored place as its "Position saved" (its target), connects the
// blocks' drag and grab events to its "OnBlockPickUp" and "OnBlockDrop",
// switches dragging on and spreads the blocks evenly along the home strip
// (the widgets of "Blocks home parent", itself first; no strip: the display's
// centre). A picked-up block is held ("Hold block scenario" plays aimed at it)
// until a drop places it, another block is picked up or the cursor is reset;
// a drop first finds the block a resting point out of the closed areas and
// above the bottom band, then snaps it onto the board when all its cells lie
// on board cells and cover no other placed block; a block that does not fit
// stays held where it was let go (no sound). A placed block at its target
// becomes a child of the board, any other dropped block of the unmatched
// rectangle; the grid is counted from the block's parent, so the unmatched
// rectangle lies where the board lies. "Block positions" holds each block's
// cell, or (-2^31, -2^31) while unplaced; the puzzle is solved when every
// entry is placed and no block is held.
//
// Block sets ("Sets of blocks with events": one set per line, lines split by
// a backslash and the letter n, block numbers from 1 split by commas): a set
// is valid while each of its blocks lies within 4 units of its target;
// "OnValidSet_<n>" fires when set n becomes valid, "OnInvalidSet_<n>" when it
// stops being valid (the first eight sets).
//
// A skip flies every block in 1 s to its target under the board; the update
// after the flights finishes the game.
//
// Faulty content is refused without reading past a list: a "Block objects"
// entry that does not resolve is skipped, a block without a "Blocks Desc" or
// "Block positions" entry is never placed, and a count mismatch is logged
// once at set-up naming the minigame.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/shapes_fit/BlockShape.h"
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

class CShapesFitMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CShapesFitMinigame, CBaseMinigame)

public:
    static constexpr float kUnplaced = -2147483648.0f;
    static constexpr unsigned kNoBlock = 2147483647u;
    static constexpr size_t kEventSets = 8;

    struct SBlockSet
    {
        std::vector<std::weak_ptr<CMinigameObject>> blocks;
        bool wasValid = false;
    };

    CShapesFitMinigame();
    ~CShapesFitMinigame() override;

    // The registered functions, connected to the blocks' own events.
    void OnBlockPickUp(const SEventCallInfo& info);
    void OnBlockDrop(const SEventCallInfo& info);

    // The global start place of block i on the home strip.
    vec2 GetInitBlockPosition(int index) const;
    void PlaceBlocksAtInitPositions();
    void SetBlocksDraggable(bool on);
    unsigned IndexOfBlock(const std::shared_ptr<CMinigameObject>& block) const;
    // Snaps the block onto the board when it fits there; re-parents it.
    bool TryPlaceBlock(const std::shared_ptr<CMinigameObject>& block);
    bool IsBlockAtSavedPosition(const std::shared_ptr<CMinigameObject>& block) const;
    bool IsPointInArea(const vec2& point, const std::shared_ptr<CWidget>& area) const;
    void ParseBlockSets();
    void UpdateSets();
    bool IsSetValid(const SBlockSet& set) const;
    bool IsSolved() const;

    // A shape from its text (BlockShape.h). A text longer than a description
    // may be, or with a cell beyond the board limits
    // (minigames/core/DescriptionLimits.h), is refused: false, and the shape
    // is empty.
    static bool ParseShape(const std::string& text, SBlockShape& shape);
    // Every filled cell of a, moved by (dx, dy), reads `expected` in b (true:
    // a lies wholly on filled cells of b; false: a covers no filled cell of
    // b). A shape of width 0 passes both.
    static bool CheckShapeCells(const SBlockShape& a, const SBlockShape& b, int dx, int dy, bool expected);

    static std::string GetValidSetEventName(size_t index);
    static std::string GetInvalidSetEventName(size_t index);

    const std::vector<vec2>& GetBlockPositions() const { return m_blockPositions; }
    const std::vector<SBlockSet>& GetBlockSets() const { return m_sets; }
    std::shared_ptr<CMinigameObject> GetHeldBlock() const { return m_held; }
    size_t GetResolvedBlockCount() const { return m_blocks.size(); }
    int GetPickUpSoundCount() const { return m_pickUpSounds; }
    int GetDropSoundCount() const { return m_dropSounds; }

    void Update(float timeStep) override;
    void Destroy() override;
    void ResetCursor() override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    void SetHoldScenarioPlaying(bool on);
    void HideBlockChildren(const std::shared_ptr<CMinigameObject>& block) const;
    void MoveKeepingPlace(const std::shared_ptr<CMinigameObject>& block, const std::shared_ptr<CWidget>& parent);
    vec2 ToLocal(const vec2& global) const;
    vec2 ToGlobal(const vec2& local) const;
    vec2 DisplaySize() const;
    std::vector<std::shared_ptr<CMinigameObject>> LiveBlocks() const;
    void PlaySoundNamed(const std::string& name, int& counter);

    reference_ptr<CHierarchyObject> m_blocksRoot;
    reference_ptr<CScenario> m_holdScenario;
    reference_ptr<CHierarchyObject> m_homeParent;
    int m_bottomBorder = 100;
    reference_ptr<CWidget> m_closedArea1;
    reference_ptr<CWidget> m_closedArea2;
    reference_ptr<CWidget> m_closedArea3;
    reference_ptr<CWidget> m_closedArea4;
    std::vector<std::shared_ptr<CMinigameObject>> m_blocks;
    std::vector<reference_ptr<CMinigameObject>> m_blockObjects;
    std::shared_ptr<CMinigameObject> m_held;
    std::vector<std::shared_ptr<CWidget>> m_homeWidgets;
    vec2 m_pickUpPosition;
    std::string m_boardDesc;
    std::vector<std::string> m_blocksDesc;
    reference_ptr<CWidget> m_boardRect;
    reference_ptr<CWidget> m_unmatchedRect;
    SBlockShape m_boardShape;
    std::vector<SBlockShape> m_blockShapes;
    std::vector<vec2> m_blockPositions;
    std::vector<SBlockSet> m_sets;
    std::string m_setsText;
    std::string m_pickUpSound;
    std::string m_dropSound;
    int m_pickUpSounds = 0;
    int m_dropSounds = 0;
};

void RegisterShapesFitClasses();
} // namespace Tarvo
