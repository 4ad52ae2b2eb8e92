/*
 * Runs a board on which two tiles may trade places when they lie close enough and share a feature
 * value. InitializeGame collects the tiles and sizes their feature lists to the board's count, and
 * the first StartGame records the solution and shuffles. TrySwap relies on AreSimilar for
 * permission, then either starts two glides or places the tiles at once and tests for the finish
 * itself. The feature count is shared by the board and its tiles, so the code that changes one
 * side brings the lists back to that length.
 */
#include "minigames/swap_tiles/SwapSimilar.h"

#include "effects/ParticleEffect2D.h"
#include "io/IHierarchy.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSwapSimilarMGElement, 0)
TARVO_IMPLEMENT_CLASS(CSwapSimilarMinigame, 0)

// ---- CSwapSimilarMGElement

bool CSwapSimilarMGElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSwapSimilarMGElement;
    type->AddField(CreateClassVectorField("", "Features", &C::m_features));
    type->AddField(CreateClassField("", "Show Neighbour Distance", &C::m_showDistance));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Correct location", &C::m_correct)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected", &C::m_picked)), kFieldReadOnly);
    return true;
}

CSwapSimilarMGElement::CSwapSimilarMGElement() = default;
CSwapSimilarMGElement::~CSwapSimilarMGElement() = default;

void CSwapSimilarMGElement::SetFeatureCount(unsigned count)
{
    // Shortening drops values from the end and lengthening adds zeros. An added 0 is compared like
    // any other value, so two tiles filled up this way can match on it.
    if (m_features.size() != count)
        m_features.resize(count, 0);
}

void CSwapSimilarMGElement::SetFeatures(std::vector<int> values)
{
    m_features = std::move(values);
    // The list is fitted after the new values are in. With a count of 2, {3, 5, 7} becomes {3, 5}
    // and {3} becomes {3, 0}; without an owner the list keeps the length it came with.
    if (const std::shared_ptr<CSwapSimilarMinigame> owner = GetOwner())
        SetFeatureCount(owner->GetElementFeatureCount());
}

void CSwapSimilarMGElement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    // An edit can change the length of the list as well as its values, so it is set back to the
    // owner's count.
    if (IsFieldNamed(field, "Features"))
        if (const std::shared_ptr<CSwapSimilarMinigame> owner = GetOwner())
            SetFeatureCount(owner->GetElementFeatureCount());
}

void CSwapSimilarMGElement::UpdateDrawOrder()
{
    // Runs in play as well; just the labels and the ellipse below are limited to the editor.
    CPanel::UpdateDrawOrder();
    if (TileInEditor(*this))
        QueueTileOverlay(*this, TileFeatureLabels(*this, m_features),
                         m_showDistance ? TileDistanceEllipse(*this) : std::vector<STileLine>());
}

// ---- CSwapSimilarMinigame

bool CSwapSimilarMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSwapSimilarMinigame;
    type->AddField(CreateClassField("", "Element features", &C::m_featureCount));
    type->AddField(CreateClassField("", "Element Tile Size", &C::m_tileSize));
    type->AddField(CreateClassField("", "Board Columns", &C::m_columns));
    type->AddField(CreateClassField("", "Board Rows", &C::m_rows));
    type->AddField(CreateClassField("", "Max Dist to Neighbour", &C::m_maxDistance));
    type->AddField(CreateClassField("", "Shuffle steps", &C::m_shuffleSteps));
    type->AddField(CreateClassField("", "Animate Move", &C::m_animateMove));
    type->AddField(CreateClassField("", "Move Speed", &C::m_moveSpeed));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Is Similar FX", &C::m_similarEffect)),
                                       kFieldFileName),
                       "Effect (*.tarvoeffect)");
    type->AddField(CreateClassField("", "Select Sound", &C::m_selectSound));
    type->AddField(CreateClassField("", "Swap Sound", &C::m_swapSound));
    return true;
}

CSwapSimilarMinigame::CSwapSimilarMinigame() = default;
CSwapSimilarMinigame::~CSwapSimilarMinigame() = default;

float CSwapSimilarMinigame::GetTileDistance(const vec2& p, const vec2& q) const
{
    // Keeps the divisions below away from a zero or tiny size. The large result puts the tiles out
    // of reach for any "Max Dist to Neighbour" below it.
    if (m_tileSize.x < 1.0f || m_tileSize.y < 1.0f)
        return 10000.0f;
    // Distance is counted in tiles, not in board units, each axis by its own size. With 50 x 100
    // tiles, an offset of (100, 100) is 2 across and 1 down, so about 2.24.
    const float dx = (q.x - p.x) / m_tileSize.x;
    const float dy = (q.y - p.y) / m_tileSize.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool CSwapSimilarMinigame::AreSimilar(const Tile& a, const Tile& b) const
{
    if (!a || !b || a == b || a->IsMoving() || b->IsMoving())
        return false;
    // A tile exactly at the maximum distance still counts as near.
    if (GetTileDistance(a->GetRestPosition(), b->GetRestPosition()) > m_maxDistance)
        return false;
    // One equal value at the same index is enough: {1, 4} and {2, 4} match on the second feature,
    // while {1, 4} and {4, 1} do not match at all. With a feature count of 0 the loop never runs,
    // so no two tiles are similar and no swap is possible.
    for (unsigned i = 0; i < m_featureCount; ++i)
        if (a->GetFeature(i) == b->GetFeature(i))
            return true;
    return false;
}

bool CSwapSimilarMinigame::TrySwap(const Tile& a, const Tile& b)
{
    if (!AreSimilar(a, b))
        return false;
    // Copied before either tile moves, since b needs the place a had at the start.
    const vec2 pa = a->GetRestPosition();
    const vec2 pb = b->GetRestPosition();
    if (m_animateMove)
    {
        const float speed = CheckedTileSpeed(*this, m_moveSpeed);
        a->StartMove(pb, speed);
        b->StartMove(pa, speed);
        a->SetDrawPriority(kSwapTileMovePriority);
        b->SetDrawPriority(kSwapTileMovePriority);
    }
    else
    {
        a->Motion().Place(*a, pb);
        b->Motion().Place(*b, pa);
        // No glide was started here, so the solution is tested on the spot. It has to wait until
        // both tiles are placed, as between the two calls one of them would still be on its old
        // place.
        if (IsSolved())
            FinishGame();
    }
    if (!m_swapSound.empty())
        PlaySound(m_swapSound);
    return true;
}

CSwapSimilarMinigame::Tile CSwapSimilarMinigame::FindElementAt(const vec2& point) const
{
    return FindTileAt(m_elements, point, false);
}

void CSwapSimilarMinigame::Shuffle()
{
    // The bounded number is passed on whole, so a setting of 1 already makes an exchange.
    ShuffleTiles(m_elements, BoundContentSteps(*this, "Shuffle steps", m_shuffleSteps));
}

void CSwapSimilarMinigame::HighlightSimilar(const Tile& tile)
{
    // The picked tile is left out without a test of its own, because AreSimilar refuses a tile
    // paired with itself.
    for (const Tile& other : m_elements)
        if (other && AreSimilar(other, tile))
            RestartTileEffects(*other, kEffectName, kSwapTileMovePriority);
}

void CSwapSimilarMinigame::StopSimilarEffects()
{
    StopTileEffects(*this, kEffectName);
}

void CSwapSimilarMinigame::BoundFeatureCount()
{
    // A refused count becomes 0, which empties the tiles' feature lists when they are next fitted.
    // Callers therefore run this before they hand the count to a tile.
    if (!CheckContentCount(*this, "Element features", double(m_featureCount)))
        m_featureCount = 0;
}

void CSwapSimilarMinigame::RebuildBoard()
{
    BoundFeatureCount();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    if (!CheckContentBoard(*this, "Board Columns", "Board Rows", double(m_columns), double(m_rows)))
    {
        m_columns = 0;
        m_rows = 0;
    }
    const auto self = GetSelf();
    const CTileSetupEditorMode editorMode;
    RebuildTileBoard(
        m_elements, m_builtRows, m_builtColumns, m_rows, m_columns,
        [&](const Tile& tile) { hierarchy->DestroyObject(tile->GetSharedSelf()); },
        [&](unsigned column, unsigned row) -> Tile
        {
            const auto tile = std::dynamic_pointer_cast<CSwapSimilarMGElement>(hierarchy->CreateObject(
                "SwapSimilarElement_" + std::to_string(column) + " " + std::to_string(row), "CSwapSimilarMGElement",
                GetSharedSelf()));
            // Leaving before Begin keeps Begin and End in pairs when no tile could be made.
            if (!tile)
                return nullptr;
            editorMode.Begin();
            tile->SetWidth(m_tileSize.x);
            tile->SetHeight(m_tileSize.y);
            tile->SetPosition(vec2(float(column) * m_tileSize.x, float(row) * m_tileSize.y));
            tile->SetCenterPivot(true);
            // A new tile starts with a zero for each feature, so fresh neighbours all match until
            // content sets their values.
            tile->SetFeatureCount(m_featureCount);
            tile->SetOwner(self);
            editorMode.End();
            return tile;
        });
}

void CSwapSimilarMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (IsFieldNamed(field, "Element features"))
    {
        BoundFeatureCount();
        for (const Tile& tile : m_elements)
            if (tile)
                tile->SetFeatureCount(m_featureCount);
    }
    else if (IsFieldNamed(field, "Board Columns") || IsFieldNamed(field, "Board Rows"))
        RebuildBoard();
    else if (IsFieldNamed(field, "Element Tile Size"))
        RelayoutTiles(m_elements, m_tileSize);
}

void CSwapSimilarMinigame::InitializeGame()
{
    m_elements.clear();
    CollectOfClass<CSwapSimilarMGElement>(*this, m_elements);
    BoundFeatureCount();
    const auto self = GetSelf();
    for (const Tile& tile : m_elements)
    {
        tile->SetOwner(self);
        // Fits lists that came with another length to the board's count before play compares them.
        tile->SetFeatureCount(m_featureCount);
    }
    m_builtRows = m_rows;
    m_builtColumns = m_columns;
    // A load keeps the player's pick.
    if (!IsFirstTimeInitialized())
        RestorePick();
}

void CSwapSimilarMinigame::StartGame()
{
    // A relaunch keeps the solution, the effect copies and the player's board:
    // recording the places again took the shuffled board for the solution,
    // and each start added one more effect copy under every tile.
    if (!IsFirstTimeStarted())
        return;
    CTileEffectCopies effect(m_similarEffect.lock());
    for (const Tile& tile : m_elements)
    {
        effect.CopyOnto(*tile, kEffectName);
        // Recorded before the shuffle below, so the solution is the layout content made.
        tile->SetCorrectLocation(tile->GetPosition());
    }
    Shuffle();
}

void RegisterSwapSimilarClasses()
{
    CSwapSimilarMGElement::GetStaticTypeInfo();
    CSwapSimilarMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CSwapSimilarMGElement> CSwapSimilarMGElement::GetSelf()
{
    return std::dynamic_pointer_cast<CSwapSimilarMGElement>(GetSharedSelf());
}

std::shared_ptr<CSwapSimilarMinigame> CSwapSimilarMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CSwapSimilarMinigame>(GetSharedSelf());
}
} // namespace Tarvo
