#pragma once
// The portal puzzle: a wall of picture pieces whose rows and columns shift
// cyclically, one cell per command.
//
// CPortalMinigame lays "Horizontal Pieces" x "Vertical Pieces" CPortalPiece
// panels over its own panel, each its cell less "Space" and "Space" / 2 from
// the cell's corner; a piece's "Type" indexes "Pieces Textures". A board that
// does not hold columns x rows pieces at load is rebuilt and shuffled. Content
// sends "ReceiveCustomValue" texts: "h:<row>:<direction>" shifts a row,
// "v:<column>:<direction>" a column (direction clamped to -1 or +1; 0, an
// index off the board, another letter, fewer parts or a part that is no
// number does nothing), and with "Auto Feedback" the other axis of the same
// index follows. Commands queue while the minigame plays and nothing moves,
// and run one after another. With "Move Animation" the pieces glide one cell
// at 200 pixels per second while a spare ("Fake") piece carries the picture
// that wraps round out over the far edge; otherwise they jump.
//
// Solved when every "Required Positions" cell ("x:y:type") holds its type;
// pieces on required cells show the second half of their picture with "Two
// sided pieces". The solved board finishes once it is at rest after a move
// (at once without animation). A skip finishes and leaves the board as it
// is. A reset puts back the types and pictures every cell had at the start.
// The board is saved as its pieces; each piece's type is derived again from
// its picture at load; the finish is the minigame's own "Finished".
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/line_shift/LineShift.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CPortalPiece : public CShiftedPiece
{
    TARVO_DECLARE_CLASS(CPortalPiece, CPanel)

public:
    CPortalPiece();
    ~CPortalPiece() override;

    // Glides to the point (side 0 shown); a piece already there stops. (Not
    // MoveTo: that name is the hierarchy's move to another parent.)
    void SlideTo(float x, float y);
    void SetTwoSided(bool twoSided) { SetTwoPictures(twoSided); }
};

class CPortalMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CPortalMinigame, CBaseMinigame)

public:
    struct SMove
    {
        int index = 0;
        int direction = 0;
        bool column = false;
    };
    using PiecePtr = std::shared_ptr<CPortalPiece>;

    CPortalMinigame();
    ~CPortalMinigame() override;

    void ReceiveCustomValue(const std::string& value);
    void ShiftRow(int row, int direction);
    void ShiftColumn(int column, int direction);
    static void RotatePieces(std::vector<PiecePtr>& pieces, int steps);
    void ProcessNextMove();
    void LayoutPieces();
    // The finish itself: "Finished" is the minigame's one field of that name,
    // set by FinishGame (a second flag beside it, cleared at every load, let
    // a finished wall come back unfinished from a save and be built anew).
    void MarkFinished();
    // Finishes unless the minigame is finished already.
    void FinishGameOnce();
    void ParseRequiredPositions();
    // Every required cell holds its type (false without required cells);
    // the pieces on required cells turn to their second side.
    bool IsSolved();
    // A board of more columns or rows than a board may have is refused with
    // an error and read as empty (no columns, no rows); false then.
    bool BoundBoard();
    void CreatePieces();
    // Every CPortalPiece below the wall, into the board list or (with
    // "Fake") the spare list; each piece's type is read from its picture.
    void CollectPieces();
    // Destroys the board pieces (the spares stay).
    void DestroyPieces();
    int GetPieceTypeByTexture(const std::string& name) const;
    // A random index into "Pieces Textures" (0 for an empty list).
    int GetRandomPieceType() const;
    std::string GetPieceTexture(int type) const;
    // The first resting board piece whose position falls into the cell.
    PiecePtr GetPieceAtCell(int column, int row) const;
    // GetPieceAtCell of every cell, row by row (null where none is).
    std::vector<PiecePtr> PiecesByCell() const;
    // The first board piece with the grid indices (-1 matches any).
    PiecePtr GetPieceAt(int gridX, int gridY) const;
    // Appends every board piece with the grid indices (-1 matches any);
    // true when the list is not empty.
    bool FindPieces(int gridX, int gridY, std::vector<PiecePtr>& out) const;
    PiecePtr CreatePiece(int gridX, int gridY, float cellWidth, float cellHeight, int type);
    // CreatePiece with a random picture.
    PiecePtr CreateRandomPiece(int gridX, int gridY, float cellWidth, float cellHeight);
    // A spare that is not moving; a new hidden one when every spare moves.
    PiecePtr GetSparePiece();

    const std::vector<PiecePtr>& GetPieces() const { return m_pieces; }
    const std::vector<PiecePtr>& GetSparePieces() const { return m_spares; }
    const std::vector<int>& GetStartTypes() const { return m_startTypes; }
    size_t GetQueuedMoves() const { return m_queue.size(); }

    // Moves are queued or a piece glides.
    bool IsMinigameBusy() const override;
    // Busy so that a fast forward (a save's) lands the moves and the frame
    // after sees the last one end: a last move cut by the save finishes the
    // board.
    bool IsBusy(float* time) const override;
    using CBaseMinigame::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    void Shift(int index, int direction, bool column);
    // The cell the piece's position falls into; false off the wall.
    bool CellOfPiece(const CPortalPiece& piece, int& column, int& row) const;
    bool AnyPieceMoving() const;
    float CellWidth() const;
    float CellHeight() const;

    std::vector<SMove> m_queue;
    std::vector<SRequiredCell> m_required;
    std::vector<int> m_startTypes;
    int m_columns = 4;
    int m_rows = 3;
    int m_space = 2;
    bool m_moving = false;
    bool m_wasMoving = false;
    bool m_moveAnimation = false;
    bool m_twoSided = true;
    bool m_autoFeedback = true;
    std::string m_reliefImage;
    std::string m_saveString;
    std::vector<PiecePtr> m_pieces;
    std::vector<PiecePtr> m_spares;
    std::vector<std::string> m_textures;
    std::vector<std::string> m_requiredPositions;
};

void RegisterPortalClasses();
} // namespace Tarvo
