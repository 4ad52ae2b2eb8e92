#pragma once
// The tap and drag play of a relief board, the same for the hidden-object
// relief and the relief minigame.
//
// Tap: a tap on the selected piece lets it go ("OnDeselect"); a tap on
// another piece while one is selected swaps the two (the swap sound, both
// drawn on top, "OnSwap", the arrangement stored); else the tapped piece is
// selected: it takes the select colour, the marker stands on it just above
// its drawable, and "OnSelect" fires.
// Drag: its start lets any selection go silently, then picks the resting
// piece under the pointer (remembering where it stood; it and the marker
// drawn on top; the select colour; "OnSelect"). While it moves the piece
// follows the pointer, kept on the board, and the marker shows the cell under
// the pointer (hidden off the board). Let go on another resting piece the two
// swap (the other glides to where the dragged one stood, the swap sound,
// "OnSwap"); anywhere else the piece glides back ("OnDeselect"); either way
// the arrangement is stored. Drag points take the porting layer's drag offset.
//
// The board answers what the play asks through IReliefBoard; CReliefPlay
// keeps the selection and the drag's start. Nothing happens while the board
// is not playable.
//
// Main thread only.
#include "game/hidden_object/ReliefTiles.h"
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class IGfxImage2D;
struct SDragGestureEventInfo;

// What a relief board tells its play.
class IReliefBoard
{
public:
    virtual bool IsReliefPlayable() const = 0;
    virtual const ReliefPieces& GetReliefPieces() const = 0;
    // The cell size (0 x 0 for a grid count below 1) and the grid's counts.
    virtual vec2 GetReliefCellSize() const = 0;
    virtual int GetReliefColumns() const = 0;
    virtual int GetReliefRows() const = 0;
    virtual vec2 ReliefToLocal(const vec2& global) const = 0;
    virtual color GetReliefSelectColor() = 0;
    // The marker drawn over the selected cell (may be empty) and the list
    // that orders the board's drawables (the last on top).
    virtual std::shared_ptr<IGfxImage2D> GetReliefMarker() const = 0;
    virtual ReliefImages& GetReliefDrawList() = 0;
    // The draw list changed: renumber the drawables.
    virtual void ApplyReliefDrawOrder() = 0;
    virtual void PlayReliefSwapSound() = 0;
    virtual void FireReliefEvent(const char* name) = 0;
    // Pieces were swapped or let go: store the arrangement (byTap: the swap
    // of a second tap).
    virtual void OnReliefArranged(bool byTap) = 0;

protected:
    ~IReliefBoard() = default;
};

class CReliefPlay
{
public:
    explicit CReliefPlay(IReliefBoard& board) : m_board(board) {}
    CReliefPlay(const CReliefPlay&) = delete;
    CReliefPlay& operator=(const CReliefPlay&) = delete;

    const std::shared_ptr<CHOReliefPiece>& GetSelection() const { return m_selection; }
    // The selection loses its colour and is forgotten, the marker hides; the
    // event (when given) fires.
    void Deselect(const char* event);
    // Forgets the selection without a word (the pieces are going).
    void Forget() { m_selection.reset(); }
    // The piece becomes the selection as a tap selects it (the select colour,
    // the marker on it), without an event: a load's pick.
    void Select(const std::shared_ptr<CHOReliefPiece>& piece);
    void HideMarker();
    // Takes the drawables out of the draw list and appends them in this order.
    void BringToTop(const ReliefImages& images);

    void Tap(const vec2& global);
    void DragStart(const SDragGestureEventInfo* info);
    void DragUpdate(const SDragGestureEventInfo* info);
    void DragEnd(const SDragGestureEventInfo* info);

private:
    IReliefBoard& m_board;
    std::shared_ptr<CHOReliefPiece> m_selection;
    vec2 m_dragStart{0.0f, 0.0f};
};
} // namespace Tarvo
