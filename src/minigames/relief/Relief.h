#pragma once
// The relief: a picture ("Relief Image") cut into a grid of pieces
// ("Horizontal Pieces" x "Vertical Pieces", "Space" units apart) that start
// in swapped places; the player exchanges two pieces by tapping one and then
// the other (a tap on the selected piece drops the selection), or by dragging
// one onto another. Exchanged pieces glide to each other's cells, swelling a
// little on the way; once every piece rests in its own cell the puzzle
// finishes.
//
//  - Cells: a cell is width / columns by height / rows; the piece of cell
//    (c, r) rests at (Space / 2 + c * cell width, Space / 2 + r * cell
//    height), (cell - Space) in size, showing its part of the picture.
//  - Glides: at least "Piece Move Speed" units per second (at least 1), and
//    faster when that would take longer than "Max Move Time" seconds (at least
//    0.1). Each relief keeps its own pair.
//  - "Save String": the cell of each piece's target, in piece order (row by
//    row), as row * 256 + column joined by ":", written after every change.
//    At load it is restored only when it names every cell of the grid once;
//    any other text is refused with a warning naming the relief.
//  - "Selected Piece": the piece a tap picked, by its place in piece order
//    (-1: none; a dragged piece is no pick); a load picks it again.
//  - The start shuffles the pieces in random pairs (kernel/Random.h), gliding,
//    unless an arrangement was restored or "Randomize On Create" already
//    shuffled them at load. A skip glides every piece home and refuses input
//    until the board is whole.
//  - A finished relief keeps its pieces, which are its only picture: a load
//    puts every piece in its own cell, whatever "Save String" holds, and the
//    board takes no more input.
//  - Events: "OnSelect", "OnDeselect", "OnSwap".
//
// Main thread only.
#include "game/hidden_object/ReliefPlay.h"
#include "minigames/core/BaseMinigame.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CHOReliefPiece;
class IGfxImage2D;
struct SDragGestureEventInfo;

class CReliefMinigame : public CBaseMinigame, private IReliefBoard
{
    TARVO_DECLARE_CLASS(CReliefMinigame, CBaseMinigame)

public:
    using Piece = std::shared_ptr<CHOReliefPiece>;

    CReliefMinigame();
    ~CReliefMinigame() override;

    virtual void LayoutPieces();
    virtual void ApplyReliefImage();
    virtual void ApplySelectImage();
    virtual void Shuffle();
    virtual void OnSolved();
    // Every piece glides home; input is refused until the board is whole.
    virtual void MovePiecesHome();
    virtual bool IsSolved() const;
    virtual void CreatePieces();
    virtual void DestroyPieces();
    // The first resting piece (other than the excluded one) whose position
    // lies in the cell; none for a grid count below 1.
    virtual Piece FindPieceAtCell(int column, int row, const Piece& excluded) const;
    virtual Piece FindPieceAt(int column, int row) const { return FindPieceAtCell(column, row, nullptr); }
    virtual void WriteSaveString();
    // Restores "Save String"; false (nothing changed) when it does not name
    // every cell once.
    virtual bool ReadSaveString();

    const std::vector<Piece>& GetPieces() const { return m_pieces; }
    const Piece& GetSelection() const { return m_play.GetSelection(); }
    const std::shared_ptr<IGfxImage2D>& GetSelectImage() const { return m_marker; }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetDrawList() const { return m_drawList; }
    const std::string& GetSaveString() const { return m_saveString; }
    bool IsAutoSolving() const { return m_autoSolving; }
    // The home position of the piece: its own cell's corner plus half the gap.
    vec2 HomePosition(const CHOReliefPiece& piece) const;

    // ---- Overrides
    bool IsMinigameBusy() const override;
    bool IsBusy(float* time) const override;
    using CBaseMinigame::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void ApplyDrawOrder(bool changed) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Click(int kind, const vec2& position) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void StartGame() override;
    void AutoSolve() override;
    void Destroy() override;

private:
    bool TakesInput() const;
    bool AnyPieceMoving() const;
    vec2 CellSize() const;
    vec2 ToLocal(const vec2& global) const;
    // The piece at rest in the cell of the local point (none outside the grid).
    Piece PieceAtPoint(const vec2& local, const Piece& excluded) const;
    void PlaySwapSound();
    // "Selected Piece" from the play's tap pick.
    void NoteSelection();

    // ---- The board its tap and drag play asks (game/hidden_object/ReliefPlay.h)
    bool IsReliefPlayable() const override { return TakesInput(); }
    const ReliefPieces& GetReliefPieces() const override { return m_pieces; }
    vec2 GetReliefCellSize() const override { return CellSize(); }
    int GetReliefColumns() const override { return m_columns; }
    int GetReliefRows() const override { return m_rows; }
    vec2 ReliefToLocal(const vec2& global) const override { return ToLocal(global); }
    color GetReliefSelectColor() override { return m_selectColor; }
    std::shared_ptr<IGfxImage2D> GetReliefMarker() const override { return m_marker; }
    ReliefImages& GetReliefDrawList() override { return m_drawList; }
    void ApplyReliefDrawOrder() override { ApplyDrawOrder(true); }
    void PlayReliefSwapSound() override { PlaySwapSound(); }
    void FireReliefEvent(const char* name) override { FireActionsOfProperty(name); }
    void OnReliefArranged(bool /*byTap*/) override { WriteSaveString(); }

    // ---- Reflected
    std::string m_reliefImage;
    std::string m_selectImage;
    int m_columns = 4;
    int m_rows = 3;
    int m_space = 2;
    bool m_randomizeOnCreate = false;
    bool m_additiveSelectImage = false;
    float m_pieceMoveSpeed = 200.0f;
    float m_maxMoveTime = 1.5f;
    std::string m_swapSound;
    std::string m_saveString;
    int m_selectedPiece = -1;
    // Where the dragged piece lay when its drag began.
    vec2 m_dragFrom;
    color m_selectColor{1.0f, 1.0f, 1.0f, 1.0f};

    // ---- Run-time
    std::vector<Piece> m_pieces;
    CReliefPlay m_play{*this};
    std::shared_ptr<IGfxImage2D> m_marker;
    std::vector<std::shared_ptr<IGfxImage2D>> m_drawList;
    bool m_autoSolving = false;
    // An arrangement was restored or shuffled: a start keeps it.
    bool m_arranged = false;
};

void RegisterReliefClasses();
} // namespace Tarvo
