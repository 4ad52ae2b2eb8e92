#pragma once
// The relief: a hidden-object minigame in which one picture ("Relief Image")
// is cut into a grid of pieces ("Horizontal Pieces" x "Vertical Pieces",
// "Space" pixels apart) that start in swapped places; the player exchanges
// two pieces by dragging one onto the other or by tapping one and then the
// other (a tap on the selected piece drops the selection). An exchanged pair
// glides to its new cells, swelling on the way. Once every piece rests in its
// own cell, none gliding, the puzzle is solved and won ("OnWin").
//
//  - Cells: a cell is width / columns by height / rows; the piece of cell
//    (c, r) stands at (Space / 2 + c * cell width, Space / 2 + r * cell
//    height), (cell - Space) in size, showing its part of the picture.
//  - "Save String" holds the cell of each piece's target, in piece order
//    (row by row), as row * 256 + column joined by ":". It is rebuilt after
//    every exchange and restored at load only when it names every cell once;
//    any other text is logged and the pieces are shuffled instead.
//  - "Selected Piece": the piece a tap picked, by its place in piece order
//    (-1: none; a dragged piece is no pick, and the win, the assembly and a
//    rebuild of the pieces drop it); a load picks it again without "OnSelect".
//  - Shuffle: the pieces are taken out of a working list in random pairs
//    (kernel/Random.h, so a seeded run repeats) and each pair exchanges
//    places; with "Randomize On Create" at once when loaded, otherwise
//    gliding when the puzzle starts (not when an arrangement was restored).
//  - A board with a count below 1 (or too many pieces) has no pieces: the
//    start logs an error naming it, and the board, solved, wins in its first
//    update. The settings come from "Config Object" when that is a
//    CHOReliefMinigameConfig, else from a default configuration.
//  - In a document made for editing the board shows its pieces at home: its
//    load neither restores "Save String" nor shuffles, and it never updates.
//  - Fast forward lands every gliding piece at once; the puzzle cannot be
//    skipped (the base's warning). The automatic play-through's step plays
//    it instead: each misplaced piece is tapped and then its own cell, the
//    same exchange a player's taps make, landing at once, until solved.
//
// Main thread only.
#include "game/hidden_object/HoMinigame.h"
#include "game/hidden_object/ReliefPlay.h"
#include "game/hidden_object/ReliefTiles.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CLabel;
class IGfxImage2D;
struct SDragGestureEventInfo;

class CHOReliefMinigameConfig : public CHoMinigameConfig
{
    TARVO_DECLARE_CLASS(CHOReliefMinigameConfig, CHoMinigameConfig)

public:
    CHOReliefMinigameConfig();
    ~CHOReliefMinigameConfig() override;

    bool m_additiveSelectImage = false;
    float m_pieceMoveSpeed = 200.0f;
    float m_maxMoveTime = 1.5f;
    color m_selectColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_selectImage;
    std::string m_swapSound;
    reference_ptr<CLabel> m_debugLabel;
};

class CHOReliefMinigame : public CHoMinigameBase, private IReliefBoard
{
    TARVO_DECLARE_CLASS(CHOReliefMinigame, CHoMinigameBase)

public:
    CHOReliefMinigame();
    ~CHOReliefMinigame() override;

    // Every piece glides home; input is refused until the puzzle is won.
    virtual void AutoSolve();
    virtual void LayoutPieces();
    virtual void ApplyReliefImage();
    virtual void ApplySelectImage();
    // Exchanges the pieces in random pairs (at once with "Randomize On Create").
    virtual void ShufflePieces();
    virtual void OnPuzzleSolved();
    // Every piece glides home; the selection turns white and stays.
    virtual void DoAutoSolve();
    virtual bool IsPuzzleSolved() const;
    virtual void CreatePieces();
    virtual void DestroyPieces();
    // The first resting piece (other than exclude) whose position lies in the cell.
    virtual std::shared_ptr<CHOReliefPiece> GetPieceAt(int column, int row,
                                                       const std::shared_ptr<CHOReliefPiece>& exclude = nullptr) const;
    virtual void SaveArrangement();
    // Restores "Save String" when it names every cell once; false otherwise.
    virtual bool LoadArrangement();

    const std::vector<std::shared_ptr<CHOReliefPiece>>& GetPieces() const { return m_pieces; }
    std::shared_ptr<CHOReliefPiece> GetSelection() const { return m_play.GetSelection(); }
    std::shared_ptr<IGfxImage2D> GetSelectionFrame() const { return m_selectionFrame; }
    const std::string& GetSaveString() const { return m_saveString; }
    bool IsSolved() const { return m_solved; }
    // The configuration in use: "Config Object" when it is a relief's, else the defaults.
    std::shared_ptr<CHOReliefMinigameConfig> GetReliefConfig();

    bool DoStartMinigame() override;
    bool IsBusy() const override;
    using CHoMinigameBase::IsBusy;
    void FastForward() override;
    bool PlayFastForwardMoves() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void ApplyDrawOrder(bool changed) override;
    void Click(int kind, const vec2& position) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    bool IsPlayable() const;
    // The board stands in a document made for editing.
    bool IsEdited() const;
    bool IsFinishedBoard() const { return m_solved || IsMinigameFinished(); }
    vec2 CellSize() const;
    vec2 HomePosition(const CHOReliefPiece& piece) const;
    vec2 ToLocal(const vec2& global) const;
    // The global point at the centre of the cell.
    vec2 CellCentre(int column, int row) const;
    // Every gliding piece lands on its target; false when none glided.
    bool LandPieces();
    void SetPieceImageArea(CHOReliefPiece& piece, const vec2& cell);
    void PlaySwapSound();
    // "Selected Piece" from the play's tap pick.
    void NoteSelection();

    // ---- The board its tap and drag play asks (game/hidden_object/ReliefPlay.h)
    bool IsReliefPlayable() const override { return IsPlayable(); }
    const ReliefPieces& GetReliefPieces() const override { return m_pieces; }
    vec2 GetReliefCellSize() const override { return CellSize(); }
    int GetReliefColumns() const override { return m_columns; }
    int GetReliefRows() const override { return m_rows; }
    vec2 ReliefToLocal(const vec2& global) const override { return ToLocal(global); }
    color GetReliefSelectColor() override;
    std::shared_ptr<IGfxImage2D> GetReliefMarker() const override { return m_selectionFrame; }
    ReliefImages& GetReliefDrawList() override { return m_images; }
    void ApplyReliefDrawOrder() override { ApplyDrawOrder(true); }
    void PlayReliefSwapSound() override { PlaySwapSound(); }
    void FireReliefEvent(const char* name) override { FireActionsOfProperty(name); }
    // The swap of a second tap also counts as the player's move.
    void OnReliefArranged(bool byTap) override;

    CReliefPlay m_play{*this};
    std::shared_ptr<IGfxImage2D> m_selectionFrame;
    int m_columns = 4;
    int m_rows = 3;
    int m_space = 2;
    bool m_randomizeOnCreate = false;
    bool m_solved = false;
    bool m_assembling = false;
    // An arrangement was restored (or shuffled at load): the start keeps it.
    bool m_arranged = false;
    std::string m_reliefImage;
    std::string m_saveString;
    int m_selectedPiece = -1;
    std::vector<std::shared_ptr<CHOReliefPiece>> m_pieces;
    std::vector<std::shared_ptr<IGfxImage2D>> m_images;
    std::shared_ptr<CHOReliefMinigameConfig> m_defaultConfig;
};

void RegisterHOReliefClasses();
} // namespace Tarvo
