#pragma once
// Catch the prey: a hexagonal board of blocks, every odd row shifted
// sideways, on which the player locks one free block a turn and the prey
// runs along a shortest way of free blocks to the edge.
//
// CCatchPreyBlock: one block of the board, at "BoardPositionX" (column) and
// "BoardPositionY" (row); "BlockType" 0 free, 1 locked, 2 the prey. A left
// click or a touch on a free block of a playing minigame presses it.
//
// CCatchPreyMinigame: its blocks stand in its child group "CatchElements".
// The editor's edits of the board's size or layout generate the board anew
// (blocks "Element_<x>_<y>", "Blocks Locked At Start" random locks, the prey
// in the middle); the game starts from the board as saved (a block outside
// the board is destroyed and logged; an empty cell is logged and is no
// neighbour and no way). A press becomes a lock at the end of "Select Object
// Scenario" (at once without one), with "Select Object Group" moved to the
// block first; then the prey steps toward the nearest edge block (ties by
// the order of discovery, neighbours upper left first, clockwise), or, fenced
// in, to a random free neighbour. Without a free neighbour after the lock it
// is caught and the minigame finishes; on an edge block it escapes: "Game
// Over Scenario" plays (presses are ignored meanwhile) and the board is
// generated anew. A skip hurries both scenarios to their ends, shows the
// prey's neighbours locked and finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CCatchPreyMinigame;
class CScenario;
class CWidget;

enum ECatchPreyBlockType : int32_t
{
    CatchPreyFree = 0,
    CatchPreyLocked = 1,
    CatchPreyRunaway = 2,
};

class CCatchPreyBlock : public CPanel
{
    TARVO_DECLARE_CLASS(CCatchPreyBlock, CPanel)

public:
    CCatchPreyBlock();
    ~CCatchPreyBlock() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CCatchPreyBlock> GetSelf();

    std::shared_ptr<CCatchPreyMinigame> GetMinigame();
    uint32_t GetBoardX() const { return m_x; }
    uint32_t GetBoardY() const { return m_y; }
    void SetBoardPosition(uint32_t x, uint32_t y);
    int32_t GetBlockType() const { return m_type; }
    void SetBlockType(int32_t type) { m_type = type; }
    // The path search's marks.
    bool IsVisited() const { return m_visited; }
    void SetVisited(bool visited) { m_visited = visited; }
    std::weak_ptr<CCatchPreyBlock> GetSearchParent() const { return m_searchParent; }
    void SetSearchParent(const std::shared_ptr<CCatchPreyBlock>& parent) { m_searchParent = parent; }

    void Click(int kind, const vec2& position) override;

private:
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    int32_t m_type = CatchPreyFree;
    std::weak_ptr<CCatchPreyMinigame> m_owner;
    bool m_visited = false;
    std::weak_ptr<CCatchPreyBlock> m_searchParent;
};

class CCatchPreyMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CCatchPreyMinigame, CBaseMinigame)

public:
    static constexpr int kDirections = 6;
    static constexpr const char* kElementsGroup = "CatchElements";

    CCatchPreyMinigame();
    ~CCatchPreyMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CCatchPreyMinigame> GetSelf();

    // The board index from the blocks of the scene (the game's start).
    void LoadBoard();
    // Every block made, laid out and freed; random locks and the prey in the middle.
    void GenerateBoard();
    void OnBlockPressed(const std::shared_ptr<CCatchPreyBlock>& block);
    void OnSelectObjectScenarioEnd();
    void OnGameOverScenarioEnd();
    // The prey's next block: itself when it is caught.
    std::shared_ptr<CCatchPreyBlock> GetNextRunningBlock(const std::shared_ptr<CCatchPreyBlock>& runaway);
    // The neighbour in direction 0 (upper left) to 5 (left), clockwise; none
    // outside the board or in an empty cell.
    std::shared_ptr<CCatchPreyBlock> GetNeighbour(const std::shared_ptr<CCatchPreyBlock>& block, int direction) const;
    bool IsBorderBlock(const std::shared_ptr<CCatchPreyBlock>& block) const;
    std::shared_ptr<CCatchPreyBlock> GetBlock(uint32_t x, uint32_t y) const;
    std::shared_ptr<CCatchPreyBlock> GetRunaway() const { return m_runaway.lock(); }
    uint32_t GetBoardWidth() const { return m_width; }
    uint32_t GetBoardHeight() const { return m_height; }
    // The block's place in the element group.
    vec2 GetBlockPosition(uint32_t x, uint32_t y) const;

    // ---- Overrides
    void InitializeGame() override;
    void AutoSolve() override;
    // The prey with no free block beside it (a save kept it so): caught, so
    // the start finishes the board.
    bool StandsSolved() const override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Destroy() override;

private:
    std::shared_ptr<IHierarchyObject> ElementGroup();
    // Indexes the subtree's blocks; those outside the board are destroyed.
    void IndexBlocks(bool report);
    void SetType(const std::shared_ptr<CCatchPreyBlock>& block, int32_t type);
    const std::string& TextureOf(int32_t type) const;

    vec2 m_blockSize{50.0f, 50.0f};
    float m_rowShiftX = 25.0f;
    float m_rowShiftY = 5.0f;
    uint32_t m_width = 10;
    uint32_t m_height = 10;
    std::string m_normalTexture;
    std::string m_lockedTexture;
    std::string m_runawayTexture;
    uint32_t m_lockedAtStart = 10;
    reference_ptr<CScenario> m_selectScenario;
    reference_ptr<CWidget> m_selectGroup;
    reference_ptr<CScenario> m_gameOverScenario;
    std::vector<std::vector<std::weak_ptr<CCatchPreyBlock>>> m_board;
    std::weak_ptr<CCatchPreyBlock> m_selected;
    std::weak_ptr<CCatchPreyBlock> m_runaway;
};

void RegisterCatchPreyClasses();
} // namespace Tarvo
