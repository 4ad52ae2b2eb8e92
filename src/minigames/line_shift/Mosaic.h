#pragma once
// The switchable mosaic: a cross-shaped board whose rows and columns slide
// cyclically.
//
// The board is "Pieces in row" x "Pieces in column" cells, of which only the
// band holds pieces: the cells sharing a column or a row with the active area
// ("Columns" x "Rows" cells from "First active cell"). Area cells hold big
// pieces ("Size of big piece"), the arms small ones; "Margin Left/Right/Top/
// Bottom" part the arms from the area and "Space" parts neighbours. Every
// piece shows the "Piece Textures" picture of its "Type", a small piece the
// "Small Piece Textures" one where that list holds the type (an edit of
// either rebuilds the pieces). A board that does not hold one piece per band
// cell at load is rebuilt and shuffled; otherwise its saved arrangement is
// kept, the types read from the pictures (a small piece's among the small
// pictures first).
//
// The player grabs a big piece and drags: after 5 pixels the axis is chosen
// (a tie is vertical) and the whole row or column follows the pointer,
// stepping one cell (cyclically, every index + 1 and the last to 0) whenever
// it passes 0.6 of a cell; six hidden ghost pieces show the pieces wrapping
// round and crossing the area's edges. On release the line glides onto whole
// cells. Content sends "ReceiveCustomValue" texts "h:<line>:<cells>" or
// "v:<line>:<cells>" while the minigame plays and nothing moves: the row
// (h) or column (v) moves, then the other axis of the same index; moves queue
// and run one after another, one cell at most each. A move whose line does
// not span the board (an index outside its band) is dropped.
//
// Solved at rest when every "Required Positions" cell ("x:y:type") holds its
// type, or, with "One Type", when every big piece shows one type; a skip
// finishes and leaves the board as it is. A reset puts back the type (and
// picture) every band cell had at the start.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/line_shift/LineShift.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CMosaicMGPiece : public CShiftedPiece
{
    TARVO_DECLARE_CLASS(CMosaicMGPiece, CPanel)

public:
    CMosaicMGPiece();
    ~CMosaicMGPiece() override;

    // A glide by the offset from the current target.
    void GlideBy(float dx, float dy, float speed) { StartMove(GetTarget() + vec2(dx, dy), speed); }
    // Width, height and the layout's cell size.
    void SetPieceSize(const vec2& size);
};

class CSwitchableMosaicMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CSwitchableMosaicMinigame, CBaseMinigame)

public:
    using PiecePtr = std::shared_ptr<CMosaicMGPiece>;
    struct SMove
    {
        int line = 0;
        float cells = 0.0f;
        bool vertical = false;
    };
    static constexpr int kGhostCount = 6;
    static constexpr float kStepThreshold = 0.6f;
    static constexpr float kAxisDistance = 5.0f;
    static constexpr float kJumpSpeed = 10000000.0f;

    CSwitchableMosaicMinigame();
    ~CSwitchableMosaicMinigame() override;

    // ---- Line moves
    void MoveRowBy(float cells);
    void MoveColumnBy(float cells);
    static void RotateLine(std::vector<PiecePtr>& line, int steps);
    void ReceiveCustomValue(const std::string& value);
    // The line's pieces become the moving set followed by the ghosts; a line
    // that does not span the board leaves the moving set empty.
    void BeginLineMove(int index, bool vertical);
    void LayoutMovingLine();
    void PlaceGhosts(const std::vector<PiecePtr>& entries, bool vertical);
    void UpdateGhostVisibility(float offset);
    void ProcessQueuedMove();

    // ---- The board
    void LayoutPieces();
    void FinishOnce();
    void ParseRequiredPositions();
    bool CheckRequiredPositions();
    bool CheckOneType() const;
    void GeneratePieces();
    void CollectPieces();
    void DestroyPieces();
    // The type whose picture the name is (0 for none); a small piece's
    // picture is sought among "Small Piece Textures" first.
    int GetTextureIndex(const std::string& name, bool big) const;
    // A big piece shows its type's "Piece Textures" picture; a small one its
    // "Small Piece Textures" picture when that list holds the type, else
    // the "Piece Textures" one (empty outside the lists).
    std::string GetPieceTexture(int type, bool big) const;
    bool IsInBand(int x, int y) const;
    bool IsInActiveArea(int x, int y) const;
    size_t GetBandCellCount() const;
    PiecePtr FindPieceAtPoint(float x, float y) const;
    // The first piece with the cell (-1 matches any).
    PiecePtr FindPieceByCell(int x, int y) const;
    // FindPieceByCell of every cell of the board, row by row (null where
    // none is).
    std::vector<PiecePtr> PiecesByCell() const;
    bool CollectLinePieces(int x, int y, std::vector<PiecePtr>& out) const;
    // The local top-left corner of the cell (wrapped; (0, 0) off the band).
    vec2 GetCellPosition(int x, int y) const;
    PiecePtr CreatePiece(int x, int y, bool big, int type);

    const std::vector<PiecePtr>& GetPieces() const { return m_pieces; }
    const std::vector<PiecePtr>& GetGhosts() const { return m_ghosts; }
    const std::vector<PiecePtr>& GetMovingSet() const { return m_moving; }
    float GetLineOffset() const { return m_lineOffset; }
    size_t GetQueuedMoves() const { return m_queue.size(); }
    const std::vector<int>& GetStartTypes() const { return m_startTypes; }
    bool IsDragging() const { return m_dragging; }

    // ---- Overrides
    // Moves are queued or a piece glides.
    bool IsMinigameBusy() const override;
    // Busy for the scene too while a move is queued or a line glides (a
    // release's glide onto whole cells among them), so that a save's fast
    // forward lands it before the board is written.
    bool IsBusy(float* time) const override;
    using CBaseMinigame::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    // A board, or an active area, of more columns or rows than a board may
    // have, or an active area far off the board, is refused with an error
    // and read as empty (no cells); false then.
    bool BoundBoard();
    // Each band cell holds exactly one piece (by the pieces' cells).
    bool HoldsOnePiecePerBandCell() const;
    void MoveLine(float cells, bool vertical);
    void UpdateOwnSize();
    vec2 PieceSize(int x, int y) const;
    // Every resting piece on its own cell with its size and picture.
    void HoldPiecesOnCells();
    bool AnyPieceMoving() const;
    vec2 ToLocal(const vec2& global) const;
    // A drag called off by the hand-back of a dialog or an exit's save: the
    // line's steps of this drag are taken back, its pieces stand on their
    // cells and the ghosts as the drag found them, at once.
    void TakeDragBack();

    vec2 m_bigSize{60.0f, 60.0f};
    vec2 m_smallSize{40.0f, 40.0f};
    std::vector<std::string> m_textures;
    std::vector<std::string> m_smallTextures;
    std::vector<std::string> m_requiredPositions;
    bool m_oneType = true;
    int m_rows = 3;
    int m_columns = 3;
    int m_piecesInRow = 9;
    int m_piecesInColumn = 9;
    vec2 m_firstActive{3.0f, 3.0f};
    int m_space = 0;
    int m_marginTop = 60;
    int m_marginLeft = 60;
    int m_marginBottom = 60;
    int m_marginRight = 60;
    std::string m_saveString;

    std::vector<SMove> m_queue;
    std::vector<SRequiredCell> m_required;
    std::vector<int> m_startTypes;
    std::vector<PiecePtr> m_moving;
    bool m_somethingMoved = false;
    float m_lineOffset = 0.0f;
    std::vector<PiecePtr> m_pieces;
    std::vector<PiecePtr> m_ghosts;
    float m_lineSpeed = 200.0f;
    vec2 m_lastDrag{0.0f, 0.0f};
    vec2 m_dragStart{0.0f, 0.0f};
    bool m_dragging = false;
    bool m_axisChosen = false;
    bool m_vertical = false;
    // The whole cells the dragged line has stepped by since the drag began.
    int m_dragSteps = 0;
    // The error of a "Size of big piece" a drag cannot count in was logged.
    bool m_sizeErrorLogged = false;
    // Each ghost as the drag found it (hidden), for a drag taken back.
    struct SGhostRest
    {
        vec2 at{0.0f, 0.0f};
        int type = 0;
        std::string texture;
    };
    std::vector<SGhostRest> m_ghostsAtDragStart;
};

void RegisterSwitchableMosaicClasses();
} // namespace Tarvo
