#pragma once
// What the two tile-exchange boards share (swap similar, swap neighbours):
// the glide of a tile between board places, the shuffle by random
// exchanges, the drop lookup, the particle effects copied onto the tiles and
// found by name, the editor's board rebuild and relayout, the tile's part
// (TSwapTile) and the board's (TSwapBoard).
//
// A tile's place is its position in its parent, the minigame; tiles built by
// the board have a centred pivot, so a place is a tile's centre.
//
// Main thread only.
#include "kernel/Log.h"
#include "input/GestureEvents.h"
#include "minigames/core/BaseMinigame.h"
#include "kernel/Random.h"
#include "scene/HierarchyObject.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/IntRange.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CParticleEffect2D;
class IHierarchy;
class IHierarchyObject;
class IXMLNode;

// The draw priorities of a tile at rest and of a gliding one.
constexpr int kSwapTileRestPriority = 7;
constexpr int kSwapTileMovePriority = 13;

// A tile's place and glide.
struct SSwapTileMotion
{
    vec2 rest;
    vec2 target;
    float speed = 200.0f;
    bool moving = false;
    bool dragged = false;

    // Position, rest and target at the point at once, not moving.
    void Place(CHierarchyObject2D& tile, const vec2& at);
    void Start(const vec2& to, float pixelsPerSecond);
    // One step of the glide; true when it arrived in this step (on the
    // target exactly, at rest priority, not dragged). A speed that is not
    // above 0 arrives at the first step.
    bool Advance(CHierarchyObject2D& tile, float timeStep);
};

// Restarts every effect of the subtree with the name, at the draw priority.
void RestartTileEffects(CHierarchyObject& root, const char* name, int priority);
// Stops emitting every effect of the subtree with the name.
void StopTileEffects(CHierarchyObject& root, const char* name);
// Copies of an effect onto a board's tiles. CopyOnto makes a copy of the
// effect as the tile's child of the name at (0, 0), unless the tile has such
// a child already (a relaunch keeps its copies). Each copy is
// the one a copy through the hierarchy makes (the effect's record written and
// read under the tile, a fresh identity, entering the location), but an effect
// whose record cannot change while its copies are made (a plain particle
// effect without children that does not start as it enters, not a child of
// the tile) is written once and its record read for every tile.
class CTileEffectCopies
{
public:
    explicit CTileEffectCopies(std::shared_ptr<CParticleEffect2D> effect);
    ~CTileEffectCopies();
    CTileEffectCopies(const CTileEffectCopies&) = delete;
    CTileEffectCopies& operator=(const CTileEffectCopies&) = delete;

    void CopyOnto(CHierarchyObject2D& tile, const char* name);

private:
    std::shared_ptr<IHierarchyObject> MakeCopy(CHierarchyObject2D& tile, const std::shared_ptr<IHierarchy>& hierarchy);
    bool RecordStaysValid(const CHierarchyObject2D& tile) const;

    std::shared_ptr<CParticleEffect2D> m_effect;
    std::shared_ptr<IXMLNode> m_record;
    bool m_recordFailed = false;
};

// The "Move Speed" of a swap, with one error naming the board when it is not
// above 0 (the swap then arrives at once).
float CheckedTileSpeed(const CHierarchyObject& board, float speed);

// ---- The editor's aids

// The engine core's editor-mode flag, read when the rebuild begins: on while
// each new tile is set up (so the editor is not told of every size and place
// it takes), then back to the value read.
class CTileSetupEditorMode
{
public:
    CTileSetupEditorMode();
    void Begin() const;
    void End() const;

private:
    bool m_before = false;
};

// One text of the editor's overlay at a global point.
struct STileLabel
{
    vec2 at;
    std::string text;
};
// A line of the overlay, global.
struct STileLine
{
    vec2 from;
    vec2 to;
};

// The first four feature values, at (5, 5), (width - 5, 5), (5, height - 5)
// and (width - 5, height - 5) from the tile's corner.
std::vector<STileLabel> TileFeatureLabels(const CHierarchyObject2D& tile, const std::vector<int>& features);
// An ellipse of 20 lines with half-axes width and height around the pivot.
std::vector<STileLine> TileDistanceEllipse(const CHierarchyObject2D& tile);
// The four sides of the rectangle of the size centred on the pivot.
std::vector<STileLine> TileNeighbourhoodOutline(const CHierarchyObject2D& tile, const vec2& size);
// Hands the texts (red) and lines (green) to the renderer, only when the tile
// belongs to an editor hierarchy.
void QueueTileOverlay(const CHierarchyObject2D& tile, const std::vector<STileLabel>& labels,
                      const std::vector<STileLine>& lines);
// The tile belongs to an editor hierarchy.
bool TileInEditor(const CHierarchyObject2D& tile);

// Exchanges the places of two tiles at once (no test, no sound).
template <class Tile> void ExchangeTilePlaces(Tile& a, Tile& b)
{
    const vec2 first = a.Motion().rest;
    a.Motion().Place(a, b.Motion().rest);
    b.Motion().Place(b, first);
}

// Every tile's place is its "Correct location".
template <class Tile> bool TilesOnCorrectLocations(const std::vector<std::shared_ptr<Tile>>& tiles)
{
    for (const std::shared_ptr<Tile>& tile : tiles)
        if (tile && (tile->Motion().rest.x != tile->GetCorrectLocation().x ||
                     tile->Motion().rest.y != tile->GetCorrectLocation().y))
            return false;
    return true;
}

// Draws random pairs (first index drawn first); unequal pairs exchange
// places. However the draws fall (a tile drawn twice, exchanges that undo
// each other), a board given draws does not start solved (it showed its
// finished picture with no move to make): pairs are drawn until a tile is
// off its place.
template <class Tile> void ShuffleTiles(std::vector<std::shared_ptr<Tile>>& tiles, unsigned draws)
{
    const size_t count = tiles.size();
    if (count < 2 || draws == 0)
        return;
    const auto drawPair = [&]
    {
        const size_t i = NextRandom() % count;
        const size_t j = NextRandom() % count;
        if (i != j && tiles[i] && tiles[j])
            ExchangeTilePlaces(*tiles[i], *tiles[j]);
    };
    for (unsigned step = 0; step < draws; ++step)
        drawPair();
    constexpr unsigned kMoreDraws = 1000;
    for (unsigned step = 0; step < kMoreDraws && TilesOnCorrectLocations(tiles); ++step)
        drawPair();
}

// The first resting tile whose place lies within half its size of the point
// (strictly inside, or with the edge included).
template <class Tile>
std::shared_ptr<Tile> FindTileAt(const std::vector<std::shared_ptr<Tile>>& tiles, const vec2& point, bool edgeIncluded)
{
    for (const std::shared_ptr<Tile>& tile : tiles)
    {
        if (!tile || tile->Motion().moving)
            continue;
        const float dx = std::fabs(tile->Motion().rest.x - point.x);
        const float dy = std::fabs(tile->Motion().rest.y - point.y);
        const float hw = tile->GetWidth() * 0.5f;
        const float hh = tile->GetHeight() * 0.5f;
        if (edgeIncluded ? (dx <= hw && dy <= hh) : (dx < hw && dy < hh))
            return tile;
    }
    return nullptr;
}

// The board's tiles in rows x columns: kept where their cell remains, the
// cells that go destroyed, new cells filled by make(column, row) (null: the
// cell stays empty). The list is row-major for builtRows x builtColumns.
template <class Tile, class Destroy, class Make>
void RebuildTileBoard(std::vector<std::shared_ptr<Tile>>& tiles, unsigned& builtRows, unsigned& builtColumns,
                      unsigned rows, unsigned columns, Destroy destroy, Make make)
{
    tiles.resize(size_t(builtRows) * builtColumns);
    std::vector<std::shared_ptr<Tile>> next(size_t(rows) * columns);
    for (unsigned r = 0; r < builtRows; ++r)
        for (unsigned c = 0; c < builtColumns; ++c)
        {
            std::shared_ptr<Tile>& tile = tiles[size_t(r) * builtColumns + c];
            if (r < rows && c < columns)
                next[size_t(r) * columns + c] = tile;
            else if (tile)
                destroy(tile);
        }
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
            if (!next[size_t(r) * columns + c])
                next[size_t(r) * columns + c] = make(c, r);
    tiles = std::move(next);
    builtRows = rows;
    builtColumns = columns;
}

// Each tile keeps its cell (from its corner) and takes the new size.
template <class Tile> void RelayoutTiles(const std::vector<std::shared_ptr<Tile>>& tiles, const vec2& size)
{
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    for (const std::shared_ptr<Tile>& tile : tiles)
    {
        if (!tile || tile->GetWidth() <= 0.0f || tile->GetHeight() <= 0.0f)
            continue;
        const vec2 p = tile->GetPosition();
        const vec2 v = tile->GetPivot();
        // A tile stored far off keeps a cell at a bound past any board, one at
        // no number the first: the cell was converted to an int it did not fit.
        constexpr int kFarCell = 1 << 20;
        const int column = FloatToIntWithin(std::floor((p.x - v.x) / tile->GetWidth()), -kFarCell, kFarCell, 0);
        const int row = FloatToIntWithin(std::floor((p.y - v.y) / tile->GetHeight()), -kFarCell, kFarCell, 0);
        tile->SetWidth(size.x);
        tile->SetHeight(size.y);
        const vec2 pivot = tile->GetPivot();
        tile->Motion().Place(*tile, vec2(float(column) * size.x + pivot.x, float(row) * size.y + pivot.y));
    }
}

// The player's gestures on a tile, the same on both boards. The board
// answers CanSwap (similar, or neighbours), TrySwap, the selection, and its
// effects: StopPickEffects and ShowPickEffects (a click's pick),
// StopPartnerEffects and ShowPartnerEffects (the tiles a dragged one may
// swap with). Tile answers GetOwner, GetTileSelf and Motion.

// After the widget's click: the selected tile again drops the selection; a
// tile that may swap with the selection swaps; any other tile is picked.
template <class Tile> void TileClick(Tile& tile, int kind)
{
    const auto owner = tile.GetOwner();
    if (!owner || !owner->IsMinigameActive() || (kind != ClickLeft && kind != ClickTouch))
        return;
    const auto self = tile.GetTileSelf();
    const auto selected = owner->GetSelectedElement();
    owner->StopPickEffects();
    if (selected == self)
        owner->SetSelectedElement(nullptr);
    else if (selected && owner->CanSwap(self, selected))
    {
        owner->TrySwap(self, selected);
        owner->SetSelectedElement(nullptr);
    }
    else
    {
        owner->SetSelectedElement(self);
        owner->ShowPickEffects(self);
    }
}

// True while the project hands back what the player holds (a dialog opens,
// the game is saved to be left): a drag called off then is no drop.
bool SwapTilesHandingBack();

// A drag begins on a tile at rest: the pick is dropped and the tiles it may
// swap with show. False when the tile takes no drag.
template <class Tile> bool TileDragStart(Tile& tile)
{
    const auto owner = tile.GetOwner();
    SSwapTileMotion& motion = tile.Motion();
    if (!owner || motion.moving || !owner->IsMinigameActive())
        return false;
    motion.rest = tile.GetPosition();
    motion.dragged = true;
    owner->StopPickEffects();
    owner->SetSelectedElement(nullptr);
    owner->ShowPartnerEffects(tile.GetTileSelf());
    return true;
}

// The drop (after the widget put the tile under the pointer): a swap with the
// tile at the drop point, or back to its place.
template <class Tile> void TileDragEnd(Tile& tile, const SDragGestureEventInfo* info)
{
    SSwapTileMotion& motion = tile.Motion();
    if (!motion.dragged)
        return;
    motion.dragged = false;
    const auto owner = tile.GetOwner();
    bool swapped = false;
    if (owner && info)
    {
        owner->StopPartnerEffects();
        // The drop point in the frame the rest places are given in.
        vec2 point;
        tile.ParentToLocal(point, info->position, false);
        const auto target = owner->FindElementAt(point);
        swapped = target && owner->TrySwap(tile.GetTileSelf(), target);
    }
    if (!swapped)
        tile.SetPosition(motion.rest);
}

// The part both boards' tiles share: the owner, the place and glide, the
// correct location (m_correct, the tile's "Correct location" field, which
// its class registers), the mark of the board's pick (m_picked, its
// "Selected" field, which its class registers, so that a save keeps the
// pick) and the gestures above. Self is the tile's class,
// Owner its board's; the tile registers itself as a CPanel.
template <class Self, class Owner> class TSwapTile : public CPanel
{
public:
    // Its owner; its place becomes its rest position and target.
    void SetOwner(const std::shared_ptr<Owner>& owner)
    {
        m_owner = owner;
        m_motion.rest = GetPosition();
        m_motion.target = GetPosition();
    }
    std::shared_ptr<Owner> GetOwner() const { return m_owner.lock(); }
    std::shared_ptr<Self> GetTileSelf() { return std::dynamic_pointer_cast<Self>(GetSharedSelf()); }
    // Where the tile counts as standing (neighbours, drops and the solution
    // go by it), whatever its drawn position: a glide that restored the
    // picture while another tile was held in a drag found it unsolved by the
    // drawn positions, and dropped back, nothing asked again.
    const vec2& GetRestPosition() const { return m_motion.rest; }
    void SetRestPosition(const vec2& at) { m_motion.rest = at; }
    // Where a glide goes; setting it starts none.
    const vec2& GetMoveTarget() const { return m_motion.target; }
    void SetTarget(const vec2& at) { m_motion.target = at; }
    bool IsMoving() const { return m_motion.moving; }
    void StartMove(const vec2& target, float speed) { m_motion.Start(target, speed); }
    SSwapTileMotion& Motion() { return m_motion; }
    const SSwapTileMotion& Motion() const { return m_motion; }
    const vec2& GetCorrectLocation() const { return m_correct; }
    void SetCorrectLocation(const vec2& at) { m_correct = at; }
    bool IsPicked() const { return m_picked; }
    void SetPicked(bool picked) { m_picked = picked; }

    // The glide; its arrival finishes the board when every tile is home.
    void Update(float timeStep) override
    {
        CPanel::Update(timeStep);
        if (!m_motion.Advance(*this, timeStep))
            return;
        if (const std::shared_ptr<Owner> owner = GetOwner(); owner && owner->IsSolved())
            owner->FinishGame();
    }
    // A glide under way is busy; a fast forward (a save's) lands it on its
    // target, as its last frame would, so that no tile is saved between cells.
    bool IsBusy(float* time) const override
    {
        if (m_motion.moving)
        {
            if (time)
                *time = 0.0f;
            return true;
        }
        return CPanel::IsBusy(time);
    }
    using CPanel::IsBusy;
    void FastForward() override
    {
        CPanel::FastForward();
        constexpr float kWholeGlide = 1.0e6f;
        if (!m_motion.Advance(*this, kWholeGlide))
            return;
        if (const std::shared_ptr<Owner> owner = GetOwner(); owner && owner->IsSolved())
            owner->FinishGame();
    }
    void DragStart(SDragGestureEventInfo* info) override
    {
        if (TileDragStart(static_cast<Self&>(*this)))
            CPanel::DragStart(info);
    }
    void DragUpdate(SDragGestureEventInfo* info) override
    {
        if (m_motion.dragged && !m_motion.moving)
            CPanel::DragUpdate(info);
    }
    void DragEnd(SDragGestureEventInfo* info) override
    {
        if (m_motion.dragged)
            CPanel::DragEnd(info);
        TileDragEnd(static_cast<Self&>(*this), info);
    }
    void DragCancel(SDragGestureEventInfo* info) override
    {
        CPanel::DragCancel(info);
        // Handed back, the tile goes back to its place: no swap with the tile
        // under the pointer.
        if (m_motion.dragged && SwapTilesHandingBack())
        {
            m_motion.dragged = false;
            if (const std::shared_ptr<Owner> owner = GetOwner())
                owner->StopPartnerEffects();
            SetPosition(m_motion.rest);
            return;
        }
        DragEnd(info);
    }
    void Click(int kind, const vec2& position) override
    {
        CPanel::Click(kind, position);
        TileClick(static_cast<Self&>(*this), kind);
    }
    void GetExpectedGestures(std::set<int>& kinds) override
    {
        const std::shared_ptr<Owner> owner = GetOwner();
        if (!owner || !owner->IsMinigameActive())
            return;
        kinds.insert(EGestureType::Drag);
        kinds.insert(EGestureType::Tap);
    }

protected:
    vec2 m_correct{-1.0f, -1.0f};
    bool m_picked = false;

private:
    SSwapTileMotion m_motion;
    std::weak_ptr<Owner> m_owner;
};

// The part both boards share: their tiles (the minigame's children of class
// TileClass), the selection (picking a tile plays "Select Sound"), the
// solution test (every tile at rest on its correct location), the skip
// (every tile put there, then the finish), the reset (a new shuffle), a
// fresh board building its tiles and a load for inspection gathering them.
// Self is the board's class: it answers Shuffle() and RebuildBoard() and
// registers the fields of the grid, the shuffle steps and the sounds; it
// registers itself as a CBaseMinigame.
template <class Self, class TileClass> class TSwapBoard : public CBaseMinigame
{
public:
    using TilePtr = std::shared_ptr<TileClass>;

    const std::vector<TilePtr>& GetElements() const { return m_elements; }
    TilePtr GetSelectedElement() const { return m_selected; }
    void SetSelectedElement(const TilePtr& tile)
    {
        if (m_selected)
            m_selected->SetPicked(false);
        m_selected = tile;
        if (tile)
            tile->SetPicked(true);
        if (tile && !m_selectSound.empty())
            PlaySound(m_selectSound);
    }
    bool IsSolved() const { return TilesOnCorrectLocations(m_elements); }
    // A board its content deals out (given draws) and found in order at a
    // start was put in order while it waited; one given none starts in its
    // authored order and is played from there.
    bool StandsSolved() const override
    {
        return static_cast<const Self&>(*this).DealsOut() && !m_elements.empty() && IsSolved();
    }
    // Every tile on its correct location at once.
    void PutAllOnCorrectLocations()
    {
        for (const TilePtr& tile : m_elements)
            if (tile)
                tile->Motion().Place(*tile, tile->GetCorrectLocation());
    }

    // ---- Overrides
    void OnCreate(bool loading) override
    {
        CBaseMinigame::OnCreate(loading);
        if (!loading)
            static_cast<Self&>(*this).RebuildBoard();
    }
    void OnLoad() override
    {
        CBaseMinigame::OnLoad();
        if (IsInEditorHierarchy())
            InitializeGame();
    }
    void AutoSolve() override
    {
        static_cast<Self&>(*this).StopPickEffects();
        SetSelectedElement(nullptr);
        PutAllOnCorrectLocations();
        FinishGame();
    }
    void ResetGame() override { static_cast<Self&>(*this).Shuffle(); }
    void Destroy() override
    {
        m_elements.clear();
        m_selected.reset();
        CBaseMinigame::Destroy();
    }

protected:
    // After a load: the tile saved as the pick is the pick again, with its
    // effects.
    void RestorePick()
    {
        for (const TilePtr& tile : m_elements)
            if (tile && tile->IsPicked())
            {
                m_selected = tile;
                static_cast<Self&>(*this).ShowPickEffects(tile);
                return;
            }
    }

    std::vector<TilePtr> m_elements;
    TilePtr m_selected;
    unsigned m_columns = 3;
    unsigned m_rows = 3;
    unsigned m_builtRows = 0;
    unsigned m_builtColumns = 0;
    unsigned m_shuffleSteps = 100;
    std::string m_selectSound;
    std::string m_swapSound;
};
} // namespace Tarvo
