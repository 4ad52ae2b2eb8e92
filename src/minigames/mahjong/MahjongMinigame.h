#pragma once
// CMahjongMinigame: a mahjong board played inside a hidden-object scene
// (base CHOMinigame). The player removes pairs of matching free pieces from
// stacked layers; pairs dealt from an "HO item" type find an item of the
// scene's run; the run's last find ends the minigame (CHOMinigame).
//
// The level: "Level description" holds one text per layer, bottom first;
// rows top first, separated by a line feed (the two characters "\n" typed in
// the editor become one in the stored text when the level is measured: at
// every load of a scene in play, and at the deal); "X" marks a piece, any
// other character (a carriage return too) an empty cell. The column count is
// the first row's length, the row count the first layer's line count; the
// number of "X" must be even, else no board is built (an error names the
// board, its scene and the fault). A cell past the end of a short last line
// is empty.
//
// Layout of the piece at column c, row r, layer L (W, H its size, mX, mY the
// margins, oX, oY the layer offsets, C, R the column and row counts, B the
// parent's origin, or (640, 384) without a project):
//   x = B.x + c(W - mX) - C(W - mX)/2 + L(oX - mX)
//   y = B.y + r(H - mY) - R(H - mY)/2 + L(oY - mY)
//
// Rules: a piece is free when it is idle, unlocked, not covered by the cell
// straight above (a collecting cover counts as gone) and open on one side
// (first or last column, or a side cell empty or collecting). Two different
// pieces match when their textures are equal, or when the first ordinary
// type holding the first texture also holds the second. Passes over the
// board go layer, column, row.
//
// The deal (MahjongDeal.h; when a board without pieces is first set up: the first entry
// into its location or its first launch): pieces are created under "Piece parent"
// ("piece0", "piece1", ...), then pairs of pieces free in a simulated
// removal get a type each from the pool (as many HO pairs as the run has
// items left, the special final pair counting as one, the rest ordinary), so
// the board can be cleared; the last two pieces get the special final type
// (locked with its second texture when it has two) or the pool's next type.
// Without ordinary types, without "Piece parent" or when a piece cannot be
// made, no board is built and an error names the minigame; without HO item
// types the HO pairs are ordinary pairs.
//
// Play: a click selects a free piece (the "Selection panel 1" moves under
// it), a free match collects both, anything else deselects. After a pair:
// the locked pair opens when it is all that is left, a last stack is pulled
// apart, the count label shows the available pairs, and a board without an
// available pair reshuffles itself ("OnAutomaticReshuffle" fires after it).
// A shuffle deals the remaining pieces over their cells by the same
// simulated removal (the locked pair last), the pieces gliding for a second.
//
// Persistence: the board's state is its pieces (their cells, textures, flags
// and visibility); a load of a save rebuilds the grid from them and never
// deals again. A piece whose saved cell lies outside the grid is left out,
// with an error naming it.
//
// Every random choice takes one draw: r = (NextRandom() mod 10000) / 10000
// as a 32-bit float, index = r * n (in double precision) truncated.
//
// Main thread only.
#include "minigames/ho_minigame/HOMinigame.h"
#include "minigames/mahjong/MahjongDeal.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CLabel;
class CHierarchyObject;
class CMahjongPiece;
class CPanel;
class CParticleEffect2D;
class CScenario;

// The random index of every draw of the board: n entries, one draw.
int MahjongRandomIndex(uint32_t draw, int n);
// The index of the next draw of the kernel's random numbers.
int MahjongNextIndex(int n);

class CMahjongMinigame : public CHOMinigame
{
    TARVO_DECLARE_CLASS(CMahjongMinigame, CHOMinigame)

public:
    using PiecePtr = std::shared_ptr<CMahjongPiece>;
    struct SPair
    {
        PiecePtr first;
        PiecePtr second;
    };

    CMahjongMinigame();
    ~CMahjongMinigame() override;

    // ---- The level and the layout
    bool ParseLevelDescription();
    void PlacePiece(const PiecePtr& piece, int column, int row, int layer);
    // The position of a cell for a piece of the size (parent coordinates).
    vec2 CellPosition(int column, int row, int layer, float width, float height) const;
    // True when the character of the layer at row and column is "X".
    bool IsPieceCell(int layer, int row, int column) const;
    int GetColumnCount() const { return m_columns; }
    int GetRowCount() const { return m_rows; }
    int GetLayerCount() const { return m_layers; }
    int GetPieceTotal() const { return m_pieceTotal; }
    void SetLevelDescription(std::vector<std::string> layers) { m_description = std::move(layers); }
    const std::vector<std::string>& GetLevelDescription() const { return m_description; }

    // ---- The grid
    // Empty, layers x rows x columns of the parsed level.
    void SizeGrid();
    // The piece on its cell; one outside the grid is left out, with an error.
    void PutInGrid(const PiecePtr& piece);
    PiecePtr GetPieceAt(int layer, int row, int column) const;
    // Every grid piece in board order (layer, column, row).
    std::vector<PiecePtr> GridPieces() const;

    // ---- Rules
    bool IsPieceFree(const PiecePtr& piece) const;
    bool IsPieceFreeOrMoving(const PiecePtr& piece) const;
    bool IsMatch(const PiecePtr& first, const PiecePtr& second) const;
    void PairUpMatches(const std::vector<PiecePtr>& pieces, std::vector<SPair>& out) const;
    int CountRemainingPieces() const;
    int CountAvailablePairs() const;
    void SweepBoard();

    // ---- The deal (MahjongDeal.h)
    // Deals the parsed level's pieces under "Piece parent".
    bool GenerateBoard();
    const CMahjongDeal& GetDeal() const { return m_deal; }

    // ---- Clicks
    void OnPieceClicked(const PiecePtr& piece);
    void UnlockFinalPair();
    bool SeparateStackedRemainder();
    PiecePtr GetSelectedPiece() const { return m_selected.lock(); }

    // ---- Shuffle
    // Drops the selection and deals the remaining pieces anew over their
    // cells (CMahjongDeal::Shuffle); waits while a piece moves.
    void DoShuffle(int ignored, bool fromStart);
    void PerformShuffle();
    void RebuildGrid();
    void Squeeze();

    // ---- Lifecycle
    void RestoreGrid();
    // Every piece in the board's subtree, the board first, depth first.
    void CollectPieces(std::vector<PiecePtr>& out);
    // A random complete pair among the free grid pieces; empty when none.
    SPair FindHintPair() const;
    void ReconcileHOPairs();
    void OnLoad() override;
    // Deals a board that has no pieces yet (the first entry or launch).
    void InitializeGame() override;
    void EnterLocation() override;
    void Update(float timeStep) override;
    // The count label's font with every digit it can show.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void SetPaused(bool paused) override;
    void StartGame() override;
    void ShowHint() override;
    bool IsPlayable() override { return !IsMinigameBusy(); }

    // ---- What the pieces read
    float GetMarginX() const { return m_marginX; }
    float GetMarginY() const { return m_marginY; }
    float GetLayerOffsetX() const { return m_layerOffsetX; }
    float GetLayerOffsetY() const { return m_layerOffsetY; }
    const color& GetSelectionColor() const { return m_selectionColor; }
    const color& GetHighlightColor() const { return m_highlightColor; }
    const color& GetNotCollectableColor() const { return m_notCollectableColor; }
    float GetIdleAnimationInterval() const { return m_idleInterval; }
    bool GetUseAdditiveSelection() const { return m_useAdditiveSelection; }
    float GetAdditiveLayerIntensity() const { return m_additiveLayerIntensity; }
    bool GetStartFlag() const { return m_startFlag; }

private:
    // Logs that the measured level builds no board, naming the board, its
    // scene and the reason, once for a text; answers false.
    bool ReportRefusedLevel(const std::string& reason);
    // The deal put off at set-up (see m_dealDeferred), done once.
    void DealIfDeferred();
    bool HasPieces();
    void UpdateCountLabel();
    void HideSelectionPanel();
    void DropSelection();
    // The current profile's difficulty, or -1 without one.
    int CurrentDifficulty() const;
    void CollectPair(const PiecePtr& selected, const PiecePtr& clicked);
    // A copy of "Collection scenario" aimed at the piece, its first track's
    // first key the piece's place and its last key the item's place in the
    // list (a global point); empty without the scenario.
    std::shared_ptr<CScenario> BuildFlight(const PiecePtr& piece, const vec2& itemPosition);
    // A copy of the effect as a child of the piece, so that it goes with the
    // piece, given the priority 12 (its start sets the effect's own priority
    // again: 15 "On Top", else 7); empty without an effect or a copy.
    std::shared_ptr<CParticleEffect2D> CopyEffectOnto(const std::shared_ptr<CParticleEffect2D>& effect,
                                                      const PiecePtr& piece);

    // ---- Reflected
    std::vector<std::string> m_description;
    float m_marginX = 5.0f;
    float m_marginY = 5.0f;
    int m_pieceWidth = 60;
    int m_pieceHeight = 80;
    reference_ptr<CHierarchyObject> m_pieceParent;
    std::string m_collectSound;
    color m_selectionColor{0.6f, 0.6f, 0.6f, 1.0f};
    color m_highlightColor{0.8f, 0.8f, 0.8f, 1.0f};
    reference_ptr<CLabel> m_countLabel;
    color m_notCollectableColor{1.0f, 0.9f, 0.9f, 1.0f};
    reference_ptr<CParticleEffect2D> m_hintEffect1;
    reference_ptr<CParticleEffect2D> m_hintEffect2;
    reference_ptr<CParticleEffect2D> m_unlockEffect;
    float m_layerOffsetX = 0.0f;
    float m_layerOffsetY = 0.0f;
    reference_ptr<CPanel> m_selectionPanel;
    reference_ptr<CScenario> m_collectionScenario;
    reference_ptr<CParticleEffect2D> m_collectionEffect;
    bool m_useAdditiveSelection = true;
    float m_additiveLayerIntensity = 0.5f;
    float m_idleInterval = 40.0f;
    std::string m_unlockSound;

    // ---- Run-time
    // The layers as the board reads them ("\n" pairs turned into line feeds).
    std::vector<std::string> m_layerTexts;
    // The last level text refused, so that measuring it again (the load, then
    // the deal) logs its error once.
    std::vector<std::string> m_refusedDescription;
    // The last level text whose rows or piece count were refused (reported once).
    std::vector<std::string> m_reportedDescription;
    // The piece types and the pool of the deal.
    CMahjongDeal m_deal;
    int m_columns = 0;
    int m_rows = 0;
    int m_layers = 0;
    int m_pieceTotal = 0;
    std::vector<std::vector<std::vector<std::weak_ptr<CMahjongPiece>>>> m_grid;
    std::weak_ptr<CMahjongPiece> m_selected;
    bool m_startFlag = false;
    // Set up before any hidden-object run was played (the run starts after the
    // location's entry): dealt when the board is first brought forward, so
    // that its lens pairs follow the run's items.
    bool m_dealDeferred = false;
};

void RegisterMahjongClasses();
} // namespace Tarvo
