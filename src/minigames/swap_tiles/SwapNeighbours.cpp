/*
 * Runs a board on which the player exchanges adjacent tiles until each is back on its recorded
 * place. InitializeGame gathers the tiles and gives them their owner, and the first StartGame then
 * records their places and shuffles. From there an exchange goes through TrySwap, which asks
 * AreNeighbours and then sends both tiles towards each other's rest position. Edits to the board's
 * fields arrive in OnPropertyChange, which rebuilds the tiles or lays them out again.
 */
#include "minigames/swap_tiles/SwapNeighbours.h"

#include "effects/ParticleEffect2D.h"
#include "io/IHierarchy.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSwapNeighboursMGElement, 0)
TARVO_IMPLEMENT_CLASS(CSwapNeighboursMinigame, 0)

// ---- CSwapNeighboursMGElement

bool CSwapNeighboursMGElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSwapNeighboursMGElement;
    type->AddField(CreateClassField("", "Show Neighbourhood Area", &C::m_showArea));
    // Shown but not editable, because the game sets these two itself: StartGame records the
    // location, and the pick follows the player's clicks.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Correct location", &C::m_correct)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected", &C::m_picked)), kFieldReadOnly);
    return true;
}

CSwapNeighboursMGElement::CSwapNeighboursMGElement() = default;
CSwapNeighboursMGElement::~CSwapNeighboursMGElement() = default;

void CSwapNeighboursMGElement::UpdateDrawOrder()
{
    // The base call comes before the early return, so the panel keeps its own draw order when no
    // outline is wanted.
    CPanel::UpdateDrawOrder();
    if (!m_showArea || !TileInEditor(*this))
        return;
    if (const std::shared_ptr<CSwapNeighboursMinigame> owner = GetOwner())
        QueueTileOverlay(*this, {}, TileNeighbourhoodOutline(*this, owner->GetNeighbourhoodSize()));
}

// ---- CSwapNeighboursMinigame

bool CSwapNeighboursMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSwapNeighboursMinigame;
    // OnPropertyChange compares against these name strings. Renaming "Board Columns", "Board Rows"
    // or "Element Size" here alone would stop edits from reaching the board.
    type->AddField(CreateClassField("", "Move Speed", &C::m_moveSpeed));
    type->AddField(CreateClassField("", "Board Columns", &C::m_columns));
    type->AddField(CreateClassField("", "Board Rows", &C::m_rows));
    type->AddField(CreateClassField("", "Element Size", &C::m_elementSize));
    type->AddField(CreateClassField("", "Number of shuffle steps", &C::m_shuffleSteps));
    // Effect templates, picked in the editor from effect files.
    for (const auto& [name, member] : {std::pair{"Selected Element Particle Effect", &C::m_selectedEffect},
                                       std::pair{"Neighbour Particle Effect", &C::m_neighbourEffect}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName),
                           "Effect (*.tarvoeffect)");
    type->AddField(CreateClassField("", "Select Sound", &C::m_selectSound));
    type->AddField(CreateClassField("", "Swap Sound", &C::m_swapSound));
    return true;
}

CSwapNeighboursMinigame::CSwapNeighboursMinigame() = default;
CSwapNeighboursMinigame::~CSwapNeighboursMinigame() = default;

bool CSwapNeighboursMinigame::AreNeighbours(const Tile& a, const Tile& b) const
{
    // A gliding tile is refused, so no second swap can redirect it before it has landed.
    if (!a || !b || a == b || a->IsMoving() || b->IsMoving())
        return false;
    const vec2 n = GetNeighbourhoodSize();
    const float dx = std::fabs(a->GetRestPosition().x - b->GetRestPosition().x);
    const float dy = std::fabs(a->GetRestPosition().y - b->GetRestPosition().y);
    // The strict < is what rules out diagonals. With a size of 50 x 50 the limit is 5000: a tile
    // one column away gives 2500 and passes, one a column and a row away gives exactly 5000 and
    // fails. Two columns away already fails dx <= n.x.
    return dx <= n.x && dy <= n.y && dx * dx + dy * dy < n.x * n.x + n.y * n.y;
}

bool CSwapNeighboursMinigame::TrySwap(const Tile& a, const Tile& b)
{
    if (!AreNeighbours(a, b))
        return false;
    // Both places are copied before either tile starts to move, so b still gets the place a had
    // before the swap.
    const vec2 pa = a->GetRestPosition();
    const vec2 pb = b->GetRestPosition();
    const float speed = CheckedTileSpeed(*this, m_moveSpeed);
    a->StartMove(pb, speed);
    b->StartMove(pa, speed);
    a->SetDrawPriority(kSwapTileMovePriority);
    b->SetDrawPriority(kSwapTileMovePriority);
    if (!m_swapSound.empty())
        PlaySound(m_swapSound);
    return true;
}

CSwapNeighboursMinigame::Tile CSwapNeighboursMinigame::FindElementAt(const vec2& point) const
{
    return FindTileAt(m_elements, point, true);
}

void CSwapNeighboursMinigame::Shuffle()
{
    const unsigned steps = BoundContentSteps(*this, "Number of shuffle steps", m_shuffleSteps);
    // The test for steps > 1 also guards the unsigned subtraction, where 0 - 1 would wrap to a
    // huge count. A setting of 5 makes 4 exchanges; 1 and 0 make none.
    ShuffleTiles(m_elements, steps > 1 ? steps - 1 : 0);
}

void CSwapNeighboursMinigame::HighlightNeighbours(const Tile& tile)
{
    for (const Tile& other : m_elements)
        if (other && other != tile && AreNeighbours(tile, other))
            RestartTileEffects(*other, kNeighbourEffectName, kSwapTileMovePriority);
}

void CSwapNeighboursMinigame::ShowSelectedEffect(const Tile& tile)
{
    if (tile)
        RestartTileEffects(*tile, kSelectedEffectName, kSwapTileRestPriority);
}

void CSwapNeighboursMinigame::StopSelectedEffect()
{
    // Works on the current pick, so it has to run while m_selected still holds the tile whose
    // effect should stop.
    if (m_selected)
        StopTileEffects(*m_selected, kSelectedEffectName);
}

void CSwapNeighboursMinigame::StopNeighbourEffects()
{
    StopTileEffects(*this, kNeighbourEffectName);
}

void CSwapNeighboursMinigame::RebuildBoard()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    if (!CheckContentBoard(*this, "Board Columns", "Board Rows", double(m_columns), double(m_rows)))
    {
        // A refused size clears both counts, so the rebuild below asks for an empty board instead
        // of one with a single bad dimension.
        m_columns = 0;
        m_rows = 0;
    }
    const auto self = std::dynamic_pointer_cast<CSwapNeighboursMinigame>(GetSharedSelf());
    const CTileSetupEditorMode editorMode;
    RebuildTileBoard(
        m_elements, m_builtRows, m_builtColumns, m_rows, m_columns,
        [&](const Tile& tile) { hierarchy->DestroyObject(tile->GetSharedSelf()); },
        [&](unsigned column, unsigned row) -> Tile
        {
            // The tile is made from its class name as a string, so that string must change along
            // with the class. A failed creation, or an object of another class, leaves the cast
            // null.
            const auto tile = std::dynamic_pointer_cast<CSwapNeighboursMGElement>(hierarchy->CreateObject(
                "SwapNeighboursElement_" + std::to_string(column) + " " + std::to_string(row),
                "CSwapNeighboursMGElement", GetSharedSelf()));
            if (!tile)
                return nullptr;
            editorMode.Begin();
            tile->SetWidth(m_elementSize.x);
            tile->SetHeight(m_elementSize.y);
            // With 50 x 50 elements, column 2 of row 1 lands at (100, 50).
            tile->SetPosition(vec2(float(column) * m_elementSize.x, float(row) * m_elementSize.y));
            tile->SetCenterPivot(true);
            tile->SetOwner(self);
            editorMode.End();
            return tile;
        });
}

void CSwapNeighboursMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (IsFieldNamed(field, "Board Columns") || IsFieldNamed(field, "Board Rows"))
        RebuildBoard();
    else if (IsFieldNamed(field, "Element Size"))
        RelayoutTiles(m_elements, m_elementSize);
}

void CSwapNeighboursMinigame::InitializeGame()
{
    // Emptied first, so that initializing again does not list the same tiles twice.
    m_elements.clear();
    CollectOfClass<CSwapNeighboursMGElement>(*this, m_elements);
    const auto self = std::dynamic_pointer_cast<CSwapNeighboursMinigame>(GetSharedSelf());
    for (const Tile& tile : m_elements)
        tile->SetOwner(self);
    // The tiles found count as a board of the current size, which is what a later RebuildTileBoard
    // starts from.
    m_builtRows = m_rows;
    m_builtColumns = m_columns;
    // A load keeps the player's pick.
    if (!IsFirstTimeInitialized())
        RestorePick();
}

void CSwapNeighboursMinigame::StartGame()
{
    // A relaunch keeps the solution, the effect copies and the player's board.
    if (!IsFirstTimeStarted())
        return;
    CTileEffectCopies neighbour(m_neighbourEffect.lock());
    CTileEffectCopies selected(m_selectedEffect.lock());
    for (const Tile& tile : m_elements)
    {
        neighbour.CopyOnto(*tile, kNeighbourEffectName);
        selected.CopyOnto(*tile, kSelectedEffectName);
        // Has to happen before Shuffle, while the tiles still stand where content put them;
        // afterwards the mixed board would be recorded as the solution.
        tile->SetCorrectLocation(tile->GetPosition());
    }
    Shuffle();
}

void RegisterSwapNeighboursClasses()
{
    CSwapNeighboursMGElement::GetStaticTypeInfo();
    CSwapNeighboursMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
