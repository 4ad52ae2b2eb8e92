#pragma once
// The swap-neighbours board: tiles (CSwapNeighboursMGElement, children of the
// minigame) stand where content placed them, which is the solution. The
// first start records each tile's place as its "Correct location" and
// shuffles the board by "Number of shuffle steps" - 1 random exchanges of
// any two tiles (a number past kMaxContentSteps is logged and taken as that). The player exchanges neighbouring tiles only (at most
// "Element Size" apart on each axis, not diagonally): a click picks a tile
// (its "SelectedElementEffect" copy of "Selected Element Particle Effect"
// plays, and the "NeighbourhoodElementEffect" copies of "Neighbour Particle
// Effect" on its neighbours), a click on a neighbour swaps the two, a click on
// any other tile picks that one instead; or a tile is dragged onto a
// neighbour. Swapped tiles glide at "Move Speed"; the board finishes when a
// glide ends with every tile on its "Correct location". A skip puts every
// tile there.
//
// A relaunch after a stop keeps the recorded locations, the effect copies and
// the board as the player left it; so does a load, the picked tile with it
// (its "Selected"), whose effects play again. A skip drops the pick. A "Move Speed" that is not above 0 makes a
// swap land at once, with an error naming the board.
//
// In the editor a new board builds "Board Columns" x "Board Rows" tiles named
// "SwapNeighboursElement_<column> <row>"; editing the counts rebuilds it and
// editing "Element Size" lays the tiles out again.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/swap_tiles/SwapTiles.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CParticleEffect2D;
class CSwapNeighboursMinigame;

class CSwapNeighboursMGElement : public TSwapTile<CSwapNeighboursMGElement, CSwapNeighboursMinigame>
{
    TARVO_DECLARE_CLASS(CSwapNeighboursMGElement, CPanel)

public:
    CSwapNeighboursMGElement();
    ~CSwapNeighboursMGElement() override;

    // In an editor hierarchy, with an owner and "Show Neighbourhood Area": the
    // green outline of the owner's neighbourhood round the tile's pivot.
    void UpdateDrawOrder() override;

private:
    bool m_showArea = false;
};

// The tiles, the selection, the solution, the skip, the reset and the life
// cycle: TSwapBoard.
class CSwapNeighboursMinigame : public TSwapBoard<CSwapNeighboursMinigame, CSwapNeighboursMGElement>
{
    TARVO_DECLARE_CLASS(CSwapNeighboursMinigame, CBaseMinigame)

public:
    using Tile = std::shared_ptr<CSwapNeighboursMGElement>;
    static constexpr const char* kSelectedEffectName = "SelectedElementEffect";
    static constexpr const char* kNeighbourEffectName = "NeighbourhoodElementEffect";

    CSwapNeighboursMinigame();
    ~CSwapNeighboursMinigame() override;

    // "Element Size": the size of a tile's neighbourhood.
    vec2 GetNeighbourhoodSize() const { return m_elementSize; }
    // Different tiles at rest, at most one size apart on each axis and closer
    // than the size's diagonal: the four orthogonal neighbours on a grid.
    bool AreNeighbours(const Tile& a, const Tile& b) const;
    bool CanSwap(const Tile& a, const Tile& b) const { return AreNeighbours(a, b); }
    bool TrySwap(const Tile& a, const Tile& b);
    // The first resting tile whose place lies within half its size (edges included).
    Tile FindElementAt(const vec2& point) const;
    void Shuffle();
    // The shuffle makes exchanges ("Number of shuffle steps" above 1).
    bool DealsOut() const { return m_shuffleSteps > 1; }
    void HighlightNeighbours(const Tile& tile);
    void ShowSelectedEffect(const Tile& tile);
    void StopSelectedEffect();
    void StopNeighbourEffects();
    void RebuildBoard();

    // The gestures' effect hooks (minigames/swap_tiles/SwapTiles.h).
    void StopPickEffects()
    {
        StopSelectedEffect();
        StopNeighbourEffects();
    }
    void ShowPickEffects(const Tile& tile)
    {
        HighlightNeighbours(tile);
        ShowSelectedEffect(tile);
    }
    void StopPartnerEffects() { StopNeighbourEffects(); }
    void ShowPartnerEffects(const Tile& tile) { HighlightNeighbours(tile); }

    // ---- Overrides
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void InitializeGame() override;
    void StartGame() override;

private:
    float m_moveSpeed = 10.0f;
    vec2 m_elementSize{50.0f, 50.0f};
    reference_ptr<CParticleEffect2D> m_selectedEffect;
    reference_ptr<CParticleEffect2D> m_neighbourEffect;
};

void RegisterSwapNeighboursClasses();
} // namespace Tarvo
