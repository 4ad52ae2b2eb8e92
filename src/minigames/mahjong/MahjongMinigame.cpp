/*
 * Runs a mahjong board: it turns the level text into a grid of cells, has m_deal put pieces on
 * them, and takes matching free pairs away as the player clicks. Pieces belong to the object tree,
 * while m_grid holds weak references by layer, row and column, and the rules read the board
 * through it. A level has to be parsed before the grid is sized, and the grid sized before pieces
 * go in. A matched pair passes from OnPieceClicked to CollectPair, which unlocks the last pair,
 * separates a stack or reshuffles a stuck board. The deal may wait for an active hidden-object
 * run, which also decides how many item pairs remain.
 */
#include "minigames/mahjong/MahjongMinigame.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "effects/ParticleEffect2D.h"
#include "game/services/HiddenObjectService.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/mahjong/MahjongPiece.h"
#include "minigames/mahjong/MahjongPieceType.h"
#include "minigames/mahjong/MahjongShuffleButton.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMahjongMinigame, 0)

namespace
{
constexpr const char* kMahjongReshuffleEvent = "OnAutomaticReshuffle";
constexpr const char* kMahjongSelectionSound = "Mahjong_Piece_Selection";
constexpr const char* kMahjongSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";

// A piece that is being collected counts as gone although it is still in the grid, so its
// neighbours become free as soon as it starts to leave.
bool IsGoneInPlay(const std::shared_ptr<CMahjongPiece>& piece)
{
    return !piece || piece->GetState() == CMahjongPiece::kCollecting;
}
} // namespace

// Maps a draw to 0..n-1 by its last four decimal digits: draw 12345 with n = 4 gives 0.2345 * 4 =
// 0.938, so 0, and draw 9999 gives 3.9996, so 3. With n = 0 the result is 0, which is no valid
// index, so callers have to rule out an empty list first.
int MahjongRandomIndex(uint32_t draw, int n)
{
    const float r = float(draw % 10000u) / 10000.0f;
    return int(double(r) * double(n));
}

// Takes one number from the generator even when n is 1, so the count of draws does not depend on
// the length of the list.
int MahjongNextIndex(int n)
{
    return MahjongRandomIndex(NextRandom(), n);
}

bool CMahjongMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMahjongMinigame;
    type->AddField(CreateClassVectorField("", "Level description", &C::m_description));
    type->AddField(CreateClassField("", "Piece width", &C::m_pieceWidth));
    type->AddField(CreateClassField("", "Piece height", &C::m_pieceHeight));
    type->AddField(CreateClassField("", "Piece margin X", &C::m_marginX));
    type->AddField(CreateClassField("", "Piece margin Y", &C::m_marginY));
    type->AddField(CreateClassField("", "Piece parent", &C::m_pieceParent));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Collect sound", &C::m_collectSound)),
                                       kFieldFileName),
                       kMahjongSoundFilter);
    type->AddField(CreateClassField("", "Selection color", &C::m_selectionColor));
    type->AddField(CreateClassField("", "Highlight color", &C::m_highlightColor));
    type->AddField(CreateClassField("", "Pieces to collect count", &C::m_countLabel));
    type->AddField(CreateClassField("", "Not collectable color", &C::m_notCollectableColor));
    type->AddField(CreateClassField("", "Hint particle effect 1", &C::m_hintEffect1));
    type->AddField(CreateClassField("", "Hint particle effect 2", &C::m_hintEffect2));
    type->AddField(CreateClassField("", "Unlock piece particle effect", &C::m_unlockEffect));
    type->AddField(CreateClassField("", "Layer offset X", &C::m_layerOffsetX));
    type->AddField(CreateClassField("", "Layer offset Y", &C::m_layerOffsetY));
    type->AddField(CreateClassField("", "Selection panel 1", &C::m_selectionPanel));
    type->AddField(CreateClassField("", "Collection scenario", &C::m_collectionScenario));
    type->AddField(CreateClassField("", "Collection effect", &C::m_collectionEffect));
    type->AddField(CreateClassField("", "Use additive selection", &C::m_useAdditiveSelection));
    type->AddField(CreateClassField("", "Additive layer intensity", &C::m_additiveLayerIntensity));
    type->AddField(CreateClassField("", "Idle animation interval", &C::m_idleInterval));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Pieces unlock sound", &C::m_unlockSound)),
                                       kFieldFileName),
                       kMahjongSoundFilter);
    type->AddFunction(CreateFunctionDef("PerformShuffle", &C::PerformShuffle, 0));
    type->AddFunction(CreateFunctionDef("Squeeze", &C::Squeeze, 0));
    // CollectPair fires this action list after an automatic reshuffle; a shuffle through
    // PerformShuffle does not fire it.
    AddActionListField(type, kMahjongReshuffleEvent);
    return true;
}

CMahjongMinigame::CMahjongMinigame() = default;
CMahjongMinigame::~CMahjongMinigame() = default;

// ---- The level and the layout

bool CMahjongMinigame::ParseLevelDescription()
{
    // Measures and checks the level, and returns true only for one that can be dealt. Each string
    // is a layer, its rows are parted by line feeds, and an 'X' is a piece: one layer "XX\nXX"
    // gives 2 columns, 2 rows and 4 pieces. An empty description returns false and leaves the
    // earlier measures alone.
    if (m_description.empty())
        return false;
    // Remembers the refused text and sets the measures to zero, so that a grid sized afterwards
    // has no cells.
    const auto refuse = [this]
    {
        m_refusedDescription = m_description;
        m_layerTexts.clear();
        m_columns = m_rows = m_layers = 0;
        return false;
    };
    // A text refused before is refused again without repeating the length and size checks; an
    // edited text differs and is checked anew.
    if (m_description == m_refusedDescription)
        return refuse();
    // The lengths of all layers are added up and checked before any text is copied or scanned.
    size_t length = 0;
    for (const std::string& layer : m_description)
        length += layer.size();
    if (!CheckDescriptionLength(*this, "Level description", length))
        return refuse();
    // The typed "\\n" pairs become line feeds in the stored text itself (a
    // line feed never forms a new pair, so one pass leaves none); the board
    // reads a copy of it, so that a later edit of the property does not
    // change the board it measured.
    for (std::string& layer : m_description)
    {
        if (layer.find("\\n") == std::string::npos)
            continue;
        std::string text;
        text.reserve(layer.size());
        // The six typed characters XX\nXX come out as five, with one line feed in the middle. The
        // extra step of the index skips the 'n' of the pair.
        for (size_t at = 0; at < layer.size(); ++at)
            if (layer[at] == '\\' && at + 1 < layer.size() && layer[at + 1] == 'n')
            {
                text += '\n';
                ++at;
            }
            else
                text += layer[at];
        layer = std::move(text);
    }
    m_layerTexts = m_description;
    const std::string& first = m_layerTexts.front();
    const size_t firstBreak = first.find('\n');
    // The first row of the first layer sets the width that the other rows are compared with, and
    // the first layer sets the number of rows. A line feed at the very end counts as starting one
    // more, empty row: "XX\n" has 2 rows.
    m_columns = int(firstBreak == std::string::npos ? first.size() : firstBreak);
    m_rows = 1 + int(std::count(first.begin(), first.end(), '\n'));
    if (!CheckDescriptionGrid(*this, "Level description", size_t(m_columns), size_t(m_rows), m_layerTexts.size()))
        return refuse();
    const int layers = int(m_layerTexts.size());
    for (int l = 0; l < layers; ++l)
    {
        const std::string& layer = m_layerTexts[size_t(l)];
        int count = 0;
        // A row is measured when its line feed is reached. The last row has none, so its length is
        // not compared: IsPieceCell reads missing characters as empty cells and ignores columns
        // past the width.
        for (const char ch : layer)
        {
            if (ch != '\n')
            {
                ++count;
                continue;
            }
            if (count != m_columns)
                return ReportRefusedLevel("has a row of " + std::to_string(count) + " characters in layer " +
                                          std::to_string(l) + " where the first row has " + std::to_string(m_columns));
            count = 0;
        }
        if (const int rows = 1 + int(std::count(layer.begin(), layer.end(), '\n')); rows != m_rows)
            return ReportRefusedLevel("has " + std::to_string(rows) + " rows in layer " + std::to_string(l) +
                                      " where the first layer has " + std::to_string(m_rows));
    }
    int total = 0;
    for (int l = 0; l < layers; ++l)
        for (int c = 0; c < m_columns; ++c)
            for (int r = 0; r < m_rows; ++r)
                total += IsPieceCell(l, r, c) ? 1 : 0;
    // Pieces leave two at a time, so an odd total could never be cleared.
    if (total % 2 != 0)
        return ReportRefusedLevel("holds " + std::to_string(total) + " pieces, an odd number");
    // The layer count and the piece total are stored last, once every check has passed.
    m_layers = layers;
    m_pieceTotal = total;
    return true;
}

// Returns false in every case, so that the parser can return the call itself. The error is logged
// once for a text: parsing the same level again, as loading and dealing do, stays quiet until the
// text changes.
bool CMahjongMinigame::ReportRefusedLevel(const std::string& reason)
{
    if (m_layerTexts == m_reportedDescription)
        return false;
    m_reportedDescription = m_layerTexts;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::string place = GetFullName();
    if (hierarchy && !hierarchy->GetName().empty())
        place += " (in " + hierarchy->GetName() + ")";
    TARVO_LOG_ERROR(1, "%s: no board is built: its \"Level description\" %s", place.c_str(), reason.c_str());
    return false;
}

bool CMahjongMinigame::IsPieceCell(int layer, int row, int column) const
{
    if (layer < 0 || size_t(layer) >= m_layerTexts.size() || row < 0 || column < 0 || column >= m_columns)
        return false;
    const std::string& text = m_layerTexts[size_t(layer)];
    // A row takes m_columns + 1 characters because of its line feed. With 3 columns, row 2, column
    // 1 is at 2 * 4 + 1 = 9. A row past the end gives an index beyond the text and so counts as
    // empty.
    const size_t at = size_t(row) * size_t(m_columns + 1) + size_t(column);
    return at < text.size() && text[at] == 'X';
}

// Centres the grid on the base point and shifts each layer. With a width of 60, a margin of 10 and
// 4 columns the step is 50, so column 0 lies at -100 and column 3 at +50 from the base. A layer
// offset of 5 then moves each higher layer by 5 - 10 = -5. The margin is thus taken off the layer
// offset as well as off the step.
vec2 CMahjongMinigame::CellPosition(int column, int row, int layer, float width, float height) const
{
    const vec2 base = GetProject() ? vec2() : vec2(640.0f, 384.0f);
    const float stepX = width - m_marginX;
    const float stepY = height - m_marginY;
    return vec2(base.x + float(column) * stepX - float(m_columns) * stepX / 2.0f +
                    float(layer) * (m_layerOffsetX - m_marginX),
                base.y + float(row) * stepY - float(m_rows) * stepY / 2.0f +
                    float(layer) * (m_layerOffsetY - m_marginY));
}

// Sets the place on screen and the logical cell together, since the rules go by the cell and the
// player sees the place. The piece is not entered in the grid here; that is left to PutInGrid.
void CMahjongMinigame::PlacePiece(const PiecePtr& piece, int column, int row, int layer)
{
    const float w = float(m_pieceWidth);
    const float h = float(m_pieceHeight);
    piece->SetWidth(w);
    piece->SetHeight(h);
    piece->SetPivot(vec2(w / 2.0f, h / 2.0f));
    piece->SetPosition(CellPosition(column, row, layer, w, h));
    piece->SetAlphaBlendMode(1);
    piece->SetBoardPosition(layer, column, row);
}

// ---- The grid

void CMahjongMinigame::SizeGrid()
{
    // Empties the grid as well as sizing it, so a caller that still needs the pieces has to hold
    // them beforehand. The entries are weak: the grid keeps no piece alive.
    m_grid.assign(size_t(std::max(m_layers, 0)),
                  std::vector<std::vector<std::weak_ptr<CMahjongPiece>>>(
                      size_t(std::max(m_rows, 0)), std::vector<std::weak_ptr<CMahjongPiece>>(size_t(std::max(m_columns, 0)))));
}

// Needs SizeGrid to have run for the current measures, because the bounds are checked against
// those and not against the vectors. A cell has room for one piece, so a second one with the same
// cell replaces the first entry.
void CMahjongMinigame::PutInGrid(const PiecePtr& piece)
{
    const int l = piece->GetLayer(), r = piece->GetRow(), c = piece->GetColumn();
    if (l < 0 || l >= m_layers || r < 0 || r >= m_rows || c < 0 || c >= m_columns)
    {
        TARVO_LOG_ERROR(1, "%s: the piece %s lies outside the board (layer %d, row %d, column %d); it is left out",
                        GetFullName().c_str(), piece->GetFullName().c_str(), l, r, c);
        return;
    }
    m_grid[size_t(l)][size_t(r)][size_t(c)] = piece;
}

// Null stands alike for a cell outside the grid, an empty cell and a piece that no longer exists,
// so the rules can ask for neighbours without checking bounds.
CMahjongMinigame::PiecePtr CMahjongMinigame::GetPieceAt(int layer, int row, int column) const
{
    if (layer < 0 || size_t(layer) >= m_grid.size() || row < 0 || size_t(row) >= m_grid[size_t(layer)].size() ||
        column < 0 || size_t(column) >= m_grid[size_t(layer)][size_t(row)].size())
        return nullptr;
    return m_grid[size_t(layer)][size_t(row)][size_t(column)].lock();
}

// Goes layer by layer from the bottom, then by column, then by row, and includes pieces being
// collected. Callers lean on this order: the last entry is on the highest layer, and pairs are
// formed in it.
std::vector<CMahjongMinigame::PiecePtr> CMahjongMinigame::GridPieces() const
{
    std::vector<PiecePtr> out;
    for (int l = 0; l < int(m_grid.size()); ++l)
        for (int c = 0; c < m_columns; ++c)
            for (int r = 0; r < m_rows; ++r)
                if (PiecePtr piece = GetPieceAt(l, r, c))
                    out.push_back(std::move(piece));
    return out;
}

// ---- Rules

bool CMahjongMinigame::IsPieceFreeOrMoving(const PiecePtr& piece) const
{
    // Pieces still gliding count too, so that the number of pairs taken right after a shuffle is
    // not zero while the pieces are on their way.
    if (!piece || piece->IsLocked() || piece->GetLayer() >= m_layers)
        return false;
    if (piece->GetState() != CMahjongPiece::kIdle && piece->GetState() != CMahjongPiece::kMoving)
        return false;
    // A piece is free when the same cell one layer up is gone and its left or right side is open;
    // the edge columns have an open side by themselves. In a full row of three, columns 0 and 2
    // are free, and column 1 becomes free once either of them goes.
    const int l = piece->GetLayer(), r = piece->GetRow(), c = piece->GetColumn();
    if (l + 1 < m_layers && !IsGoneInPlay(GetPieceAt(l + 1, r, c)))
        return false;
    return c == 0 || c == m_columns - 1 || IsGoneInPlay(GetPieceAt(l, r, c - 1)) ||
           IsGoneInPlay(GetPieceAt(l, r, c + 1));
}

// The stricter rule, used for clicks and hints: the piece must also be at rest.
bool CMahjongMinigame::IsPieceFree(const PiecePtr& piece) const
{
    return piece && piece->GetState() == CMahjongPiece::kIdle && IsPieceFreeOrMoving(piece);
}

// A piece never matches itself. Two pieces match by the same texture or by textures of one
// ordinary type: if a type holds A, B, C and D, then A goes with C but not with a texture E it
// lacks. The first type that holds the first piece's texture decides.
bool CMahjongMinigame::IsMatch(const PiecePtr& first, const PiecePtr& second) const
{
    if (!first || !second || first->GetGUID() == second->GetGUID())
        return false;
    if (first->GetTextureName() == second->GetTextureName())
        return true;
    for (const std::weak_ptr<CMahjongPieceType>& weak : m_deal.GetOrdinaryTypes())
        if (const std::shared_ptr<CMahjongPieceType> type = weak.lock(); type && type->FindTexture(first->GetTextureName()))
            return type->FindTexture(second->GetTextureName());
    return false;
}

// Gives each piece to the first open entry it matches, or else starts a new entry. A, B, A, A
// becomes (A, A), (B, none), (A, none). Entries without a partner stay in the list, so callers
// have to test second.
void CMahjongMinigame::PairUpMatches(const std::vector<PiecePtr>& pieces, std::vector<SPair>& out) const
{
    for (const PiecePtr& piece : pieces)
    {
        bool placed = false;
        for (SPair& entry : out)
            if (!entry.second && IsMatch(entry.first, piece))
            {
                entry.second = piece;
                placed = true;
                break;
            }
        if (!placed)
            out.push_back({piece, nullptr});
    }
}

int CMahjongMinigame::CountRemainingPieces() const
{
    int count = 0;
    for (const PiecePtr& piece : GridPieces())
        count += piece->GetState() != CMahjongPiece::kCollecting ? 1 : 0;
    return count;
}

// Counts pairs that do not share a piece: four free pieces that match each other make 2 pairs,
// three make 1. Locked pieces are not free and so add nothing.
int CMahjongMinigame::CountAvailablePairs() const
{
    std::vector<PiecePtr> free;
    for (const PiecePtr& piece : GridPieces())
        if (IsPieceFreeOrMoving(piece))
            free.push_back(piece);
    std::vector<SPair> pairs;
    PairUpMatches(free, pairs);
    int count = 0;
    for (const SPair& pair : pairs)
        count += pair.second && !pair.second->IsLocked() ? 1 : 0;
    return count;
}

// Drops hidden or fully transparent pieces from the grid, which opens their cells; the objects
// themselves are not destroyed here. The pieces that stay and are not being collected then refresh
// their look, since what is free may have changed.
void CMahjongMinigame::SweepBoard()
{
    for (auto& layer : m_grid)
        for (auto& row : layer)
            for (std::weak_ptr<CMahjongPiece>& cell : row)
                if (const PiecePtr piece = cell.lock(); piece && (!piece->GetVisibleFlag() || piece->GetColor().a == 0.0f))
                    cell.reset();
    for (const PiecePtr& piece : GridPieces())
        if (piece->GetState() != CMahjongPiece::kCollecting)
            piece->RefreshAppearance();
}

// ---- The deal

bool CMahjongMinigame::GenerateBoard()
{
    return m_deal.Deal(*this, m_pieceParent.lock());
}

// ---- Clicks

void CMahjongMinigame::HideSelectionPanel()
{
    if (const std::shared_ptr<CPanel> panel = m_selectionPanel.lock())
        panel->SetVisible(false);
}

void CMahjongMinigame::DropSelection()
{
    if (const PiecePtr selected = m_selected.lock())
        selected->Deselect();
    m_selected.reset();
}

// Shows the number of pairs that can be taken now, not the number of pieces left.
void CMahjongMinigame::UpdateCountLabel()
{
    if (const std::shared_ptr<CLabel> label = m_countLabel.lock())
        label->SetTranslatedText(std::to_string(CountAvailablePairs()));
}

// The first click selects and the second either collects the pair or drops the selection. A second
// piece that does not match is not selected in its place; that takes another click. Clicking the
// selected piece again ends in the same branch, because a piece does not match itself.
void CMahjongMinigame::OnPieceClicked(const PiecePtr& piece)
{
    if (!IsPieceFree(piece))
        return;
    // A remembered piece that is already leaving must not be paired again, so it is forgotten and
    // this click starts afresh.
    if (const PiecePtr selected = m_selected.lock(); selected && selected->GetState() == CMahjongPiece::kCollecting)
        m_selected.reset();
    if (const PiecePtr selected = m_selected.lock())
    {
        if (IsMatch(selected, piece))
            CollectPair(selected, piece);
        else
        {
            DropSelection();
            HideSelectionPanel();
        }
        return;
    }
    // Reached when no selection is remembered but the piece still carries its mark; the click then
    // clears the mark.
    if (piece->IsSelected())
    {
        piece->Deselect();
        m_selected.reset();
        HideSelectionPanel();
        return;
    }
    piece->Select();
    m_selected = piece;
    if (const std::shared_ptr<CPanel> panel = m_selectionPanel.lock())
    {
        panel->SetVisible(true);
        panel->MoveTo(piece, false);
    }
    PlayGameSound(kMahjongSelectionSound);
}

// Copies the collection scenario for one piece and rewrites the keys of its first track so that
// the path runs from the piece to the item. Null means no flight: there is no scenario, it has no
// parent, or the copy failed. A copy without a first track is still returned, with no key changed.
std::shared_ptr<CScenario> CMahjongMinigame::BuildFlight(const PiecePtr& piece, const vec2& itemPosition)
{
    const std::shared_ptr<CScenario> scenario = m_collectionScenario.lock();
    const std::shared_ptr<IHierarchyObject> home = scenario ? scenario->GetParent() : nullptr;
    const std::shared_ptr<CScenario> flight = home ? scenario->CloneForTarget(home, piece) : nullptr;
    if (!flight)
        return nullptr;
    // The copy goes away after its end.
    flight->SetAutoDelete(true);
    if (const std::shared_ptr<CTrack> path = flight->GetTrack(0))
    {
        // With 4 keys, key 0 becomes the piece's position, keys 1 and 2 are scaled inner points
        // and key 3 is the item's place. A single key counts as the start.
        const unsigned keys = path->GetKeyCount();
        for (unsigned i = 0; i < keys; ++i)
        {
            vec2 value;
            if (i == 0)
                value = piece->GetPosition();
            else if (i + 1 == keys)
                piece->ParentToLocal(value, itemPosition, true);
            else
            {
                // Inner keys are points of the scene's reference screen: scaled
                // to the project's screen and brought under the piece's parent.
                // Off a scene they stay as stored.
                vec2 stored(0.0f, 0.0f);
                path->GetKeyValue(i, stored);
                value = stored;
                if (const std::shared_ptr<CBaseScene2D> scene = piece->GetParentScene())
                {
                    // A stored x of 512 on a reference width of 1024 becomes 640 on a screen 1280
                    // wide.
                    const vec2 screen = scene->GetScreenSize();
                    const vec2 reference = scene->GetLogicalScreenSize();
                    piece->ParentToLocal(
                        value, vec2(stored.x * screen.x / reference.x, stored.y * screen.y / reference.y), true);
                }
            }
            path->SetKeyValue(i, value);
        }
    }
    piece->SetDrawPriority(12);
    return flight;
}

// The copy becomes a child of the piece and so moves with it. Returns null when there is no
// effect, no piece or no hierarchy, or when the clone is not a particle effect; CollectPair and
// UnlockFinalPair pass that null on.
std::shared_ptr<CParticleEffect2D> CMahjongMinigame::CopyEffectOnto(const std::shared_ptr<CParticleEffect2D>& effect,
                                                                    const PiecePtr& piece)
{
    const std::shared_ptr<IHierarchy> hierarchy = effect ? effect->GetHierarchy() : nullptr;
    if (!hierarchy || !piece)
        return nullptr;
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(effect, piece));
    if (copy)
    {
        copy->SetDrawPriority(12);
        // The copy goes away once it has played: none stays on a piece that
        // is put away, nor is written with it into a save.
        copy->SetAutoDelete(true);
    }
    return copy;
}

void CMahjongMinigame::CollectPair(const PiecePtr& selected, const PiecePtr& clicked)
{
    std::shared_ptr<CScenario> selectedFlight, clickedFlight;
    std::shared_ptr<CParticleEffect2D> selectedEffect, clickedEffect;
    // The clicked piece alone decides which way the pair goes. An item pair plays no collect sound
    // here, and when no item is left to find it leaves without flight or effect.
    if (clicked->IsHOPicker())
    {
        // The pair finds one of the run's items and, with a collection
        // scenario, flies to its place in the list, each piece with a copy
        // of the collection effect of its own that flies with it.
        vec2 itemPosition;
        if (GetHiddenObjectService().PickRandomItemToFind(itemPosition))
        {
            clickedFlight = BuildFlight(clicked, itemPosition);
            selectedFlight = BuildFlight(selected, itemPosition);
            // Effects are copied only when both flights exist, so the two pieces get them together
            // or not at all.
            if (clickedFlight && selectedFlight)
                if (const std::shared_ptr<CParticleEffect2D> effect = m_collectionEffect.lock())
                {
                    clickedEffect = CopyEffectOnto(effect, clicked);
                    selectedEffect = CopyEffectOnto(effect, selected);
                }
        }
    }
    else if (!m_collectSound.empty())
        PlaySound(m_collectSound);
    if (const std::shared_ptr<CPanel> panel = m_selectionPanel.lock())
    {
        panel->MoveTo(GetSharedSelf(), false);
        panel->SetVisible(false);
    }
    // Left in its selected tint, the leaving piece would be saved so while a
    // load (which keeps no selection) gives it the plain look: the board read
    // back would differ from the one saved.
    selected->Deselect();
    selected->StartCollect(selectedFlight, selectedEffect);
    clicked->StartCollect(clickedFlight, clickedEffect);
    // The counts from here on skip pieces that are being collected, so both pieces have to be sent
    // off first.
    const int remaining = CountRemainingPieces();
    // The unlocking comes before the count of available pairs: a locked pair counts as none, and
    // the board would be reshuffled instead of offering its last pair.
    if (remaining == 2)
        UnlockFinalPair();
    SeparateStackedRemainder();
    const int available = CountAvailablePairs();
    UpdateCountLabel();
    // Pieces are left but none can be paired, so the board reshuffles by itself. With nothing
    // remaining the board is cleared and no shuffle is due.
    if (available == 0 && remaining > 0)
    {
        DoShuffle(1, false);
        FireActionsOfProperty(kMahjongReshuffleEvent);
    }
    SweepBoard();
}

void CMahjongMinigame::UnlockFinalPair()
{
    std::vector<PiecePtr> left;
    for (const PiecePtr& piece : GridPieces())
        if (piece->GetState() != CMahjongPiece::kCollecting)
            left.push_back(piece);
    // Does nothing when the first piece left is not locked, as when the last pair is an ordinary
    // one.
    if (left.size() < 2 || !left[0]->IsLocked())
        return;
    // Each of the two gets a copy of the unlock effect of its own.
    const std::shared_ptr<CParticleEffect2D> effect = m_unlockEffect.lock();
    const std::shared_ptr<CParticleEffect2D> first = CopyEffectOnto(effect, left[0]);
    const std::shared_ptr<CParticleEffect2D> second = CopyEffectOnto(effect, left[1]);
    left[0]->SetLocked(false, std::string(), first);
    left[1]->SetLocked(false, std::string(), second);
    if (!m_unlockSound.empty())
        PlaySound(m_unlockSound);
}

// Acts when all remaining pieces lie in one stack: only the top one could be free, so no pair
// could be formed. The top piece is then moved to the bottom layer of a neighbouring cell. False
// means that nothing was changed.
bool CMahjongMinigame::SeparateStackedRemainder()
{
    std::vector<PiecePtr> left;
    for (const PiecePtr& piece : GridPieces())
        if (piece->GetState() != CMahjongPiece::kCollecting)
            left.push_back(piece);
    if (left.size() < 2)
        return false;
    for (const PiecePtr& piece : left)
        if (piece->GetRow() != left[0]->GetRow() || piece->GetColumn() != left[0]->GetColumn())
            return false;
    // GridPieces goes up layer by layer, so the last piece is the highest.
    const PiecePtr top = left.back();
    const int b = top->GetRow(), c = top->GetColumn();
    int row = b, column = c;
    // The left neighbour is preferred: column 3 goes to 2, and column 0 goes to 1. On a board one
    // column wide the row changes instead: row 0 goes to 1, and row 2 goes to 1. The new cell is
    // vacant, since every remaining piece is in the stack.
    if (c >= 1)
        column = c - 1;
    else if (m_columns > 1)
        column = 1;
    else if (b == 0 && m_rows > 1)
        row = b + 1;
    else if (b >= 1)
        row = b - 1;
    // RebuildGrid applies the pending cell of each remaining piece, so those that stay are given
    // their present cell.
    for (const PiecePtr& piece : left)
        piece->SetPendingPosition(piece->GetLayer(), piece->GetRow(), piece->GetColumn());
    top->SetPendingPosition(0, row, column);
    top->MoveToPendingPosition();
    left[left.size() - 2]->MoveToPendingPosition();
    RebuildGrid();
    return true;
}

// ---- Shuffle

void CMahjongMinigame::DoShuffle(int /*ignored*/, bool fromStart)
{
    // Refuses to start while a piece is still gliding to the cell of an earlier move.
    for (const PiecePtr& piece : GridPieces())
        if (piece->GetState() == CMahjongPiece::kMoving)
            return;
    DropSelection();
    HideSelectionPanel();
    // Shuffle only assigns pending cells; RebuildGrid makes them the real ones. The label comes
    // last because its count reads the new grid.
    CMahjongDeal::Shuffle(*this);
    RebuildGrid();
    UpdateCountLabel();
    // Only a shuffle that is not the first after a start or resume, on an active board, is
    // reported as a retry.
    if (!fromStart && IsMinigameActive())
        NotifyAchievementEvent(EAchievementEvent::Retry, EAchievementCategory::Minigame,
                               std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), -1.0f);
}

// The first call after a start or resume passes true and is not reported as a retry; later ones
// pass false. The flag is used up even when DoShuffle returns early because pieces are moving.
void CMahjongMinigame::PerformShuffle()
{
    DoShuffle(1, m_startFlag);
    m_startFlag = false;
}

void CMahjongMinigame::RebuildGrid()
{
    // The pieces are held here because SizeGrid empties the cells, after which they could not be
    // found through the grid. Those being collected are not kept and so leave it for good.
    std::vector<PiecePtr> kept;
    for (const PiecePtr& piece : GridPieces())
        if (piece->GetState() != CMahjongPiece::kCollecting)
            kept.push_back(piece);
    SizeGrid();
    for (const PiecePtr& piece : kept)
    {
        // The pending cell has to be applied first, since PutInGrid reads the cell from the piece.
        piece->ApplyPendingPosition();
        PutInGrid(piece);
    }
    // Collected by layer, row and column, unlike GridPieces, which takes columns before rows. Each
    // piece is then moved up until its index equals its place in this list; as earlier places are
    // already filled, other children of the parent end up behind the pieces.
    std::vector<PiecePtr> drawing;
    for (int l = 0; l < m_layers; ++l)
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                if (PiecePtr piece = GetPieceAt(l, r, c))
                    drawing.push_back(std::move(piece));
    // Drawn (and hit) layer over layer: the pieces take the first places
    // under their parent in that order. GetIndexInParent looks among the
    // siblings of the object it is asked of, so each piece is asked of itself.
    for (size_t t = 0; t < drawing.size(); ++t)
        while (drawing[t]->GetIndexInParent(drawing[t]) > int(t) && drawing[t]->MoveUp())
        {
        }
}

// Brings the remaining pieces to the middle of the client area, or to a fixed point when there is
// no input source. Only the screen position changes: the cells stay, so the rules still see the
// board as it was.
void CMahjongMinigame::Squeeze()
{
    vec2 target(512.0f, 384.0f);
    if (IKelm* const kelm = CKelm::GetCurrent())
        if (const std::shared_ptr<IInput> input = kelm->GetInput())
            if (const std::shared_ptr<ILowLevelInputSource> source = input->GetLowLevelInputSource())
                target = 0.5f * source->GetClientSize();
    for (const PiecePtr& piece : GridPieces())
        if (piece->GetState() != CMahjongPiece::kCollecting)
            piece->SetGlobalPosition(target);
}

// ---- Lifecycle

int CMahjongMinigame::CurrentDifficulty() const
{
    // -1 stands for no current profile. Update then leaves the label as it is, and OnLoad hides it
    // only for a difficulty above 0.
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IProfileManager> profiles = kelm ? kelm->GetProfileManager() : nullptr;
    const std::shared_ptr<IProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    return profile ? profile->GetDifficulty() : -1;
}

// Searches the object tree and not the grid, so it also finds pieces that are not in the grid yet
// or were swept from it.
void CMahjongMinigame::CollectPieces(std::vector<PiecePtr>& out)
{
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (auto piece = std::dynamic_pointer_cast<CMahjongPiece>(object))
            out.push_back(std::move(piece));
}

// The level is parsed first because its measures size the grid; then each piece goes to the cell
// it carries itself.
void CMahjongMinigame::RestoreGrid()
{
    ParseLevelDescription();
    std::vector<PiecePtr> pieces;
    CollectPieces(pieces);
    SizeGrid();
    for (const PiecePtr& piece : pieces)
        PutInGrid(piece);
}

void CMahjongMinigame::OnLoad()
{
    // The types are gathered before anything else, as both the matching of different textures and
    // a later deal depend on them.
    m_deal.CollectPieceTypes(*this);
    const int difficulty = CurrentDifficulty();
    if (const std::shared_ptr<CLabel> label = m_countLabel.lock(); label && difficulty > 0 && label->IsVisible())
        label->SetVisible(false);
    // A fresh board is dealt when it is first set up (InitializeGame), not
    // here: while the scene loads its hidden-object run is not active yet, so
    // a deal at load would count no items left to find and make no item
    // pairs, and the board could never find the run's items. Its
    // load measures the level already, which turns the typed "\\n" pairs of
    // the stored text into line feeds, so that a scene read from its text
    // and one read from its compiled form hold the same text. A scene read
    // only to inspect it is left as it was loaded.
    if (!IsInEditorHierarchy())
    {
        // A saved board already has its pieces and only needs its grid rebuilt; the sweep then
        // drops the entries of pieces saved as hidden or transparent.
        if (IsLoadedFromSave())
        {
            RestoreGrid();
            SweepBoard();
        }
        else
            ParseLevelDescription();
    }
    HideSelectionPanel();
    CHOMinigame::OnLoad();
}

bool CMahjongMinigame::HasPieces()
{
    std::vector<PiecePtr> pieces;
    CollectPieces(pieces);
    return !pieces.empty();
}

void CMahjongMinigame::InitializeGame()
{
    CHOMinigame::InitializeGame();
    if (IsInEditorHierarchy())
        return;
    // Pieces already made (a board loaded from a save) are never dealt again.
    if (HasPieces())
    {
        // A grid that is already there, as after OnLoad restored it, is kept.
        if (m_grid.empty())
        {
            RestoreGrid();
            SweepBoard();
        }
        return;
    }
    // Without an active run the number of item pairs cannot be known, so the deal is put off until
    // DealIfDeferred runs from SetPaused or StartGame.
    if (!GetHiddenObjectService().HasActiveHoInventory())
    {
        m_dealDeferred = true;
        return;
    }
    if (ParseLevelDescription())
        GenerateBoard();
    UpdateCountLabel();
}

// Coming back to the location starts without a selection, so a click made before leaving cannot
// become half of a pair.
void CMahjongMinigame::EnterLocation()
{
    CHOMinigame::EnterLocation();
    SweepBoard();
    DropSelection();
    HideSelectionPanel();
}

// Keeps the label visible at difficulty 0 and hidden at any other, following a change of profile
// or difficulty during play. SetVisible is called only when the state differs.
void CMahjongMinigame::Update(float timeStep)
{
    CHOMinigame::Update(timeStep);
    const std::shared_ptr<CLabel> label = m_countLabel.lock();
    if (!label)
        return;
    const int difficulty = CurrentDifficulty();
    if (difficulty < 0)
        return;
    if (difficulty != 0 && label->IsVisible())
        label->SetVisible(false);
    else if (difficulty == 0 && !label->IsVisible())
        label->SetVisible(true);
}

void CMahjongMinigame::SetPaused(bool paused)
{
    // Read before the base class handles the call, so that the change from not running to running
    // can be seen afterwards.
    const bool wasRunning = IsMinigameActive();
    CHOMinigame::SetPaused(paused);
    // A board ended with its run refuses the resume: reconciling its item
    // pairs then would draw new tiles for a board that is over.
    if (paused || IsFinished())
        return;
    if (!wasRunning && IsMinigameActive())
        m_startFlag = true;
    // A deferred deal has to come first: the sweep, the item pairs and the count all go over the
    // grid it fills.
    DealIfDeferred();
    SweepBoard();
    ReconcileHOPairs();
    UpdateCountLabel();
}

// The flag is cleared before the attempt, so a refused level is not tried again at every resume.
// Pieces that exist by now prevent a second deal.
void CMahjongMinigame::DealIfDeferred()
{
    if (!m_dealDeferred)
        return;
    m_dealDeferred = false;
    if (!HasPieces() && ParseLevelDescription())
        GenerateBoard();
    UpdateCountLabel();
}

void CMahjongMinigame::StartGame()
{
    CHOMinigame::StartGame();
    // Every way of launching the board deals it, not only the hidden-object
    // run's resume.
    DealIfDeferred();
    // Marks the next PerformShuffle as the opening one, which is not reported as a retry.
    m_startFlag = true;
}

// Turns surplus item pairs into ordinary ones when the run has fewer items left to find than the
// board has item pairs, for instance after items were found elsewhere. With nothing left to find,
// or without ordinary types, the board stays as it is.
void CMahjongMinigame::ReconcileHOPairs()
{
    const int left = GetHiddenObjectService().GetItemsLeftToFind();
    const CMahjongDeal::TypeList& ordinary = m_deal.GetOrdinaryTypes();
    if (left <= 0 || ordinary.empty())
        return;
    bool lockedPair = false;
    std::vector<PiecePtr> pickers;
    for (const PiecePtr& piece : GridPieces())
    {
        if (piece->GetState() == CMahjongPiece::kCollecting)
            continue;
        // The locked final pair counts as one item pair but is never converted.
        if (piece->IsLocked())
            lockedPair = true;
        else if (piece->IsHOPicker())
            pickers.push_back(piece);
    }
    std::vector<SPair> pairs;
    PairUpMatches(pickers, pairs);
    // With 3 open pairs, the locked pair and 2 items left, h is 4 and the first 4 - 2 = 2 pairs
    // are converted. The second loop condition keeps the index within the open pairs.
    const int h = int(pairs.size()) + (lockedPair ? 1 : 0);
    for (int i = 0; i < h - left && size_t(i) < pairs.size(); ++i)
    {
        const std::shared_ptr<CMahjongPieceType> type = ordinary[size_t(MahjongNextIndex(int(ordinary.size())))].lock();
        // An entry without a partner has nothing to be converted with.
        if (!type || !pairs[size_t(i)].second)
            continue;
        // Both pieces take their texture from the same type; even if the two textures differ,
        // IsMatch accepts them as a pair.
        for (const PiecePtr& piece : {pairs[size_t(i)].first, pairs[size_t(i)].second})
        {
            piece->SetHOPicker(false);
            piece->SetTextureName(type->GetNextTexture());
            // Rebuilt from the new picture when next needed.
            piece->RemoveSelectionOverlay();
        }
    }
}

// The label's font is listed with the ten digits, the only characters UpdateCountLabel writes, as
// a count is never negative.
void CMahjongMinigame::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CHOMinigame::GatherFontTexts(pairs);
    if (const std::shared_ptr<CLabel> label = m_countLabel.lock())
        pairs.emplace_back(label->GetFontName(), "0123456789");
}

// Picks at random among the pairs that could be clicked now, so gliding pieces are left out.
// Returns an empty pair when there is none.
CMahjongMinigame::SPair CMahjongMinigame::FindHintPair() const
{
    std::vector<PiecePtr> free;
    for (const PiecePtr& piece : GridPieces())
        if (IsPieceFree(piece))
            free.push_back(piece);
    std::vector<SPair> pairs;
    PairUpMatches(free, pairs);
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const SPair& pair) { return !pair.second; }),
                pairs.end());
    // Needed before the draw: for an empty list MahjongNextIndex returns 0, which would index past
    // the end.
    if (pairs.empty())
        return {};
    return pairs[size_t(MahjongNextIndex(int(pairs.size())))];
}

// Needs both effects, one for each piece of the pair; if either is missing the base class gives
// its own hint. When no pair is free nothing is shown.
void CMahjongMinigame::ShowHint()
{
    const std::shared_ptr<CParticleEffect2D> effect1 = m_hintEffect1.lock();
    const std::shared_ptr<CParticleEffect2D> effect2 = m_hintEffect2.lock();
    if (!effect1 || !effect2)
    {
        CHOMinigame::ShowHint();
        return;
    }
    const SPair pair = FindHintPair();
    if (!pair.first || !pair.second)
        return;
    // Both effects are stopped before they are moved, so a hint still playing from an earlier call
    // starts again at the new pieces.
    effect1->Stop();
    effect2->Stop();
    effect1->SetGlobalPosition(pair.first->GetGlobalPosition());
    effect2->SetGlobalPosition(pair.second->GetGlobalPosition());
    effect1->Play();
    effect2->Play();
}

// The calls are made for their effect alone, and the type information they return is not used.
void RegisterMahjongClasses()
{
    CMahjongMinigame::GetStaticTypeInfo();
    CMahjongPiece::GetStaticTypeInfo();
    CMahjongPieceType::GetStaticTypeInfo();
    CMahjongShuffleButton::GetStaticTypeInfo();
}
} // namespace Tarvo
