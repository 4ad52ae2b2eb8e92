#pragma once
// The swap-similar board: tiles (CSwapSimilarMGElement, children of the
// minigame) stand where content placed them, which is the solution. The
// first start records each tile's place as its "Correct location" and
// shuffles the board by random exchanges ("Shuffle steps", a number past
// kMaxContentSteps logged and taken as that). Two tiles may be
// exchanged when they are similar: at most "Max Dist to Neighbour" tiles
// apart ("Element Tile Size" measures the distance) and equal at some index
// of their "Features" (an index beyond a list reads -1). The player drags one
// tile onto another, or clicks one and then the other; a picked or dragged
// tile makes the "IsSimilarFX" copies of "Is Similar FX" on the tiles similar
// to it play. Exchanged tiles glide at "Move Speed" ("Animate Move"), or jump.
// The board finishes when every tile stands on its "Correct location"; a
// skip puts every tile there.
//
// A relaunch after a stop keeps the recorded locations, the effect copies and
// the board as the player left it; so does a load, the picked tile with it
// (its "Selected"), whose effects play again. A skip drops the pick. A "Move Speed" that is not above 0 makes a
// swap land at once, with an error naming the board.
//
// In the editor a new board builds "Board Columns" x "Board Rows" tiles named
// "SwapSimilarElement_<column> <row>"; editing the counts rebuilds it,
// editing "Element Tile Size" lays the tiles out again, and "Element
// features" resizes every tile's "Features".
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
class CSwapSimilarMinigame;

class CSwapSimilarMGElement : public TSwapTile<CSwapSimilarMGElement, CSwapSimilarMinigame>
{
    TARVO_DECLARE_CLASS(CSwapSimilarMGElement, CPanel)

public:
    CSwapSimilarMGElement();
    ~CSwapSimilarMGElement() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSwapSimilarMGElement> GetSelf();

    void SetMinigame(const std::shared_ptr<CSwapSimilarMinigame>& owner) { SetOwner(owner); }

    // The value at the index; -1 beyond the list.
    int GetFeature(size_t index) const { return index < m_features.size() ? m_features[index] : -1; }
    const std::vector<int>& GetFeatures() const { return m_features; }
    // Exactly count entries: new ones 0, the rest dropped.
    void SetFeatureCount(unsigned count);
    // The values, kept at the owner's "Element features" length.
    void SetFeatures(std::vector<int> values);

    // ---- Overrides
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // In an editor hierarchy: the first four features as red texts in the
    // corners and, with "Show Neighbour Distance", a green ellipse of the
    // tile's width and height round its pivot.
    void UpdateDrawOrder() override;

private:
    std::vector<int> m_features;
    bool m_showDistance = false;
};

// The tiles, the selection, the solution, the skip, the reset and the life
// cycle: TSwapBoard.
class CSwapSimilarMinigame : public TSwapBoard<CSwapSimilarMinigame, CSwapSimilarMGElement>
{
    TARVO_DECLARE_CLASS(CSwapSimilarMinigame, CBaseMinigame)

public:
    using Tile = std::shared_ptr<CSwapSimilarMGElement>;
    static constexpr const char* kEffectName = "IsSimilarFX";

    CSwapSimilarMinigame();
    ~CSwapSimilarMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSwapSimilarMinigame> GetSelf();

    unsigned GetElementFeatureCount() const { return m_featureCount; }
    // Distance in tiles; 10000 for a tile side below 1.
    float GetTileDistance(const vec2& p, const vec2& q) const;
    float GridDistance(float x1, float y1, float x2, float y2) const { return GetTileDistance(vec2(x1, y1), vec2(x2, y2)); }
    bool AreSimilar(const Tile& a, const Tile& b) const;
    bool CanSwap(const Tile& a, const Tile& b) const { return AreSimilar(a, b); }
    bool TrySwap(const Tile& a, const Tile& b);
    // The first resting tile whose place lies strictly within half its size.
    Tile FindElementAt(const vec2& point) const;
    void Shuffle();
    // The shuffle makes exchanges ("Shuffle steps" above 0).
    bool DealsOut() const { return m_shuffleSteps > 0; }
    void HighlightSimilar(const Tile& tile);
    void StopSimilarEffects();
    void RebuildBoard();

    // The gestures' effect hooks (minigames/swap_tiles/SwapTiles.h).
    void StopPickEffects() { StopSimilarEffects(); }
    void ShowPickEffects(const Tile& tile) { HighlightSimilar(tile); }
    void StopPartnerEffects() { StopSimilarEffects(); }
    void ShowPartnerEffects(const Tile& tile) { HighlightSimilar(tile); }

    // ---- Overrides
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void InitializeGame() override;
    void StartGame() override;

private:
    // An "Element features" past the limit of counts a scene sets is logged
    // and taken as 0 (the tiles hold no features).
    void BoundFeatureCount();

    unsigned m_featureCount = 1;
    vec2 m_tileSize{50.0f, 50.0f};
    float m_maxDistance = 1.0f;
    bool m_animateMove = true;
    float m_moveSpeed = 200.0f;
    reference_ptr<CParticleEffect2D> m_similarEffect;
};

void RegisterSwapSimilarClasses();
} // namespace Tarvo
