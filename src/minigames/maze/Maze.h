#pragma once
// The arrow maze: a labyrinth of square cells on which the player lays
// arrows, then presses GO; a character walks from the start cell one cell at
// a time, straight on, turning on every arrow it steps on. It wins standing
// on the finish having collected every key in that walk. A walk that runs
// into a wall or the edge, or reaches the finish with keys missing, walks
// back to the start at double speed; then every arrow is removed and the
// collected keys are shown again.
//
// "Board" is the layout text, one character per cell: "0", " " or "." floor,
// "1", "x" or "X" wall, "k"/"K" a key, "c"/"C" the start (the last wins),
// "f"/"F" the finish; the two characters backslash and n end a row; any
// other character is ignored. The board gets an empty row above and below,
// an even width and an even number of rows, every row filled up with floor.
// Cells fill the minigame (width / columns by height / rows); the character,
// keys and arrows stand at a cell's anchor, three quarters of a cell right of
// and below its corner. The walls are drawn by one image per 2 x 2 group of
// cells, 2.5 cells wide and high, whose picture is entry 8 tl + 4 tr + 2 bl +
// 1 br (each 1 for a wall) of "Texture files".
//
// A press on a free cell lays an arrow pointing at its first open
// neighbour clockwise from down; a press on an arrow turns it on to the next
// open direction clockwise. GO starts a walk only on a board with a start
// cell and a "Character"; otherwise it logs an error naming the minigame and
// stays idle. The walk is not saved: arrows and keys are rebuilt from the
// layout at every entry, but a finished maze keeps what its end showed (the
// character where it stopped, the arrows and keys as they were) over leaves
// and loads. A skip finishes at once.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CParticleEffect2D;
class CPathWalker;
class CWidget;
class IGfxImage2D;

class CMazeBlock
{
public:
    CMazeBlock(bool wall, bool key) : m_wall(wall), m_key(key) {}

    int column = 0;
    int row = 0;

    bool IsWall() const { return m_wall; }
    bool HasKey() const { return m_key; }
    bool IsFinish() const { return m_finish; }
    void SetFinish() { m_finish = true; }
    int GetDirection() const { return m_direction; }
    void RotateDirection() { m_direction = (m_direction + 1) % 4; }
    std::shared_ptr<CWidget> GetKeyObject() const { return m_keyObject.lock(); }
    std::shared_ptr<CWidget> GetArrowObject() const { return m_arrowObject.lock(); }
    void SetKeyObject(const std::shared_ptr<CWidget>& object) { m_keyObject = object; }
    // A new arrow points right until it is turned.
    void SetArrowObject(const std::shared_ptr<CWidget>& object)
    {
        m_arrowObject = object;
        m_direction = 0;
    }

private:
    bool m_wall = false;
    bool m_key = false;
    bool m_finish = false;
    int m_direction = 0;
    std::weak_ptr<CWidget> m_keyObject;
    std::weak_ptr<CWidget> m_arrowObject;
};

class CMazeMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMazeMinigame, CBaseMinigame)

public:
    enum ERunState
    {
        kIdle = 0,
        kRunning = 1,
        kReturning = 2,
    };
    // The tags of the copies the minigame makes (found again after a load).
    static constexpr const char* kArrowTag = "maze arrow";
    static constexpr const char* kKeyTag = "maze key";

    CMazeMinigame();
    ~CMazeMinigame() override;

    // ---- Content-wired
    void GoButtonPressed();
    // The pressed point in global coordinates.
    void BoardPressed(vec2 position);

    // ---- The board
    void ParseBoard();
    void BuildPieces();
    std::shared_ptr<CMazeBlock> GetBlock(int column, int row) const;
    float GetCellWidth() const;
    float GetCellHeight() const;
    vec2 GetCellOrigin(int column, int row) const;
    vec2 GetCellAnchor(int column, int row) const;
    // The picture of the wall group whose top-left cell is (column, row).
    std::string GetPieceTexture(int column, int row) const;
    int CountKeys() const;
    int GetColumns() const { return m_grid.empty() ? 0 : int(m_grid.front().size()); }
    int GetRows() const { return int(m_grid.size()); }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetPieces() const { return m_pieces; }

    // ---- The walk
    int GetRunState() const { return m_runState; }
    std::shared_ptr<CMazeBlock> GetCurrentBlock() const { return m_currentBlock; }
    int GetCollectedKeys() const { return m_collectedKeys; }
    size_t GetHistoryLength() const { return m_history.size(); }
    // The names of the sounds played since the board was built, in order (empty
    // names, which play nothing, are not listed).
    const std::vector<std::string>& GetPlayedSounds() const { return m_playedSounds; }

    // ---- Overrides
    void Update(float timeStep) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void InitializeGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    bool IsEditing() const;
    void ClearPieces();
    void PlaceOrRotateArrow(const std::shared_ptr<CMazeBlock>& block);
    std::shared_ptr<CWidget> SpawnFromPattern(const std::shared_ptr<CWidget>& pattern, const CMazeBlock& block,
                                              const char* tag);
    void SpawnParticle(reference_ptr<CParticleEffect2D>& pattern, const CMazeBlock& block);
    void SpawnKeys();
    void StepForward();
    void EndRun();
    void StepBack();
    void EndReturn();
    std::shared_ptr<CMazeBlock> GetNextBlock() const;
    void CollectKey(const CMazeBlock& block);
    void RemoveArrow(CMazeBlock& block, bool withSound);
    void RemoveKey(CMazeBlock& block, bool withSound);
    void ClearArrows();
    void ClearKeys();
    // Copies of an earlier session (a saved game holds them) are removed.
    void RemoveStrayCopies();
    void FireMoveEvent();
    bool MoveInProgress() const { return !m_currentMove.expired(); }
    void MoveCharacter(const CMazeBlock& block, float time);
    void PlayNamedSound(const std::string& name);

    // ---- Reflected
    std::string m_board;
    // The "Board" text last refused (its error is logged once).
    std::string m_refusedBoard;
    reference_ptr<CWidget> m_keyPattern;
    reference_ptr<CWidget> m_arrowPattern;
    reference_ptr<CWidget> m_character;
    reference_ptr<CWidget> m_goButton;
    float m_moveTime = 0.25f;
    std::string m_keyCollectedSound;
    reference_ptr<CParticleEffect2D> m_keyCollectedParticle;
    reference_ptr<CParticleEffect2D> m_arrowCollectedParticle;
    reference_ptr<CParticleEffect2D> m_keySpawnParticle;
    std::vector<std::string> m_textureFiles;
    std::string m_arrowCollectedSound;
    std::string m_arrowPlacedSound;
    std::string m_arrowRotatedSound;
    std::string m_badMoveSound;
    std::string m_keySpawnSound;

    // ---- Run-time
    std::vector<std::vector<std::shared_ptr<CMazeBlock>>> m_grid;
    std::vector<std::shared_ptr<IGfxImage2D>> m_pieces;
    std::shared_ptr<CMazeBlock> m_currentBlock;
    int m_runState = kIdle;
    vec2 m_runDirection{1.0f, 0.0f};
    std::vector<vec2> m_history;
    std::weak_ptr<CPathWalker> m_currentMove;
    int32_t m_collectedKeys = 0;
    std::vector<std::string> m_playedSounds;
};

void RegisterMazeClasses();
} // namespace Tarvo
