/*
 * Runs a tile-matching board that serves a hidden-object run. Tiles are sorted into a grid by
 * where they stand, and clicks, explosions, refills and highlights work on that grid, so
 * SetupBoard, or OnLoad for a restored save, has to fill it first. Clicks and explosions destroy
 * objects with a delay that grows with distance; an object that leaves can feed the power-up bars,
 * the item generator and the ghosts. New pick items go to marked tiles, after a scenario if one is
 * set. A win clears the board, and Update ends the run once nothing is busy.
 */
#include "core/Kelm.h"
#include "game/services/HiddenObjectService.h"
#include "io/IHierarchy.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/TwinCompilation.h"
#include "minigames/match_many/MatchMany.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMatchManyMinigame, 4)

namespace
{
float MMDistance(const vec2& a, const vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Every object of the class at or under the node, in the collection's order.
template <class T> std::vector<std::shared_ptr<T>> MMCollect(const std::shared_ptr<IHierarchyObject>& node)
{
    std::vector<std::shared_ptr<T>> out;
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(node);
    if (!root)
        return out;
    const std::shared_ptr<IHierarchyObjectCollection> found = root->FindObjectsOfType(T::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (const auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            out.push_back(object);
    return out;
}
} // namespace

bool CMatchManyMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMatchManyMinigame;
    const char* const generation = "Tiles generation";
    type->AddField(CreateClassField(generation, "Columns count", &C::m_columnsCount));
    type->AddField(CreateClassField(generation, "Rows count", &C::m_rowsCount));
    type->AddField(CreateClassField(generation, "Tile size", &C::m_tileSize));
    type->AddField(CreateClassField(generation, "Generate tiles", &C::m_generateTiles));
    AddImageFileField(type, CreateClassField(generation, "Generation texture", &C::m_generationTexture));
    type->AddField(CreateClassField("", "Gem templates", &C::m_gemTemplates));
    type->AddField(CreateClassField("", "Garbage", &C::m_garbage));
    type->AddField(CreateClassField("", "Obstacles", &C::m_obstacles));
    type->AddField(CreateClassField("", "HO item template", &C::m_hoItemTemplate));
    type->AddField(CreateClassField("", "HOitem create scenario", &C::m_hoCreateScenario));
    type->AddField(CreateClassField("", "Activate scenario", &C::m_activateScenario));
    type->AddField(CreateClassField("", "Deactivate scenario", &C::m_deactivateScenario));
    type->AddField(CreateClassField("", "Win scenario", &C::m_winScenario));
    type->AddField(CreateClassField("", "Disable barricades", &C::m_disableBarricades));
    AddImageFileField(type, CreateClassField("", "Ghost texture", &C::m_ghostTexture));
    // The mark of a run's first load is the hidden-object base's
    // "loaded_from_save": one key in a save.
    ApplyFieldFlags(type->AddField(CreateClassField("", "is_paused", &C::m_isPaused)), kFieldReadOnly);
    // Kept with a save: a won board, cleared, stays so after a load.
    ApplyFieldFlags(type->AddField(CreateClassField("", "win_done", &C::m_winDone)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Destroy sound interval", &C::m_destroySoundInterval));
    type->AddField(CreateClassField("", "Minigame destroy time", &C::m_destroyTime));
    type->AddField(CreateClassField("", "Destroy gems at end", &C::m_destroyGemsAtEnd));
    type->AddField(CreateClassField("", "Hint screen", &C::m_hintScreen));
    type->AddField(CreateClassField("", "Max HO pick items", &C::m_maxHoPickItems));
    type->AddFunction(CreateFunctionDef("PerformTransformation", &C::PerformTransformation, 0));
    return true;
}

CMatchManyMinigame::CMatchManyMinigame() = default;
CMatchManyMinigame::~CMatchManyMinigame() = default;

bool CMatchManyMinigame::Playing(const reference_ptr<CScenario>& scenario)
{
    // Most scenario references are unset: no registry lookup for those.
    if (scenario.IsNull())
        return false;
    const std::shared_ptr<CScenario> resolved = const_cast<reference_ptr<CScenario>&>(scenario).lock();
    return resolved && resolved->IsPlaying();
}

// ---- Loading and the board's set-up

void CMatchManyMinigame::SetUpTiles()
{
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile)
                tile->SetUpContents();
}

void CMatchManyMinigame::CollectGenerationPoints()
{
    // Needs a built grid. No null tile gets into this list, and the methods that walk it rely on
    // that, using its tiles without a test.
    m_hoGenerationPoints.clear();
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile && tile->IsHoGenerationPoint())
                m_hoGenerationPoints.push_back(tile);
}

void CMatchManyMinigame::CollectGenerator()
{
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf());
    // When the board holds several generators, the first one found is used; with none, the users
    // of m_hoItemGenerator skip their step.
    const std::vector<std::shared_ptr<CMMHOItemGenerator>> generators = MMCollect<CMMHOItemGenerator>(self);
    if (!generators.empty())
        m_hoItemGenerator = generators.front();
}

// An editor hierarchy gets the base load alone. A restored save has its grid, generation points,
// generator and ghosts found again among existing objects. A first load leaves the board paused
// and without a grid, which SetupBoard builds.
void CMatchManyMinigame::OnLoad()
{
    // The base marks a run's first load; a mark already set restores a save.
    const bool restored = IsLoadedFromSave();
    CHOMinigame::OnLoad();
    if (IsInEditorHierarchy())
        return;
    // Gathered for both a first load and a restored save, as FillTile draws new gems from this
    // list and PerformTransformation draws its target.
    if (const std::shared_ptr<IHierarchyObject> templates = m_gemTemplates.lock())
        for (const std::shared_ptr<CMMGem>& gem : MMCollect<CMMGem>(templates))
            m_gemTemplateList.push_back(gem);
    CollectPowerExplosions();
    if (restored)
    {
        BuildTileGrid(m_tileGrid, std::dynamic_pointer_cast<CHierarchyObject2D>(GetSelf()), "CMMTile",
                      kGridTolerance);
        // The saved tiles hold their objects already; an empty one refills in
        // play. A load makes no objects.
        CollectGenerationPoints();
        CollectGenerator();
        // A board won (and cleared) before the save stays cleared.
        m_boardRunning = !m_winDone;
        CollectGhosts();
        return;
    }
    // The scene compiler's load is no run's first load: its twin starts new.
    if (IsCompilingTwin(*this))
        return;
    // Set directly and not through SetPaused, so that no deactivation scenario plays and the
    // parent is not hidden during the load. The first SetPaused(false) then counts as a change and
    // shows the board.
    m_isPaused = true;
}

// The order matters. The grid comes first, because the later steps walk its tiles; contents come
// before the ghost pool, whose size is the number of filled tiles; the generation points are known
// before PlaceStartHoItems goes through them.
void CMatchManyMinigame::SetupBoard()
{
    BuildTileGrid(m_tileGrid, std::dynamic_pointer_cast<CHierarchyObject2D>(GetSelf()), "CMMTile", kGridTolerance);
    SetUpTiles();
    CollectGenerationPoints();
    CollectGenerator();
    FillGhostPool();
    PlaceStartHoItems();
    m_boardRunning = true;
}

// Gives the first entry nearer than the tolerance, or -1. With entries 0 and 64 and a tolerance of
// 1, 64.5 gives index 1, while 65 gives -1, since the difference must be below the tolerance and
// not equal to it.
int CMatchManyMinigame::FindCoordinateIndex(const std::vector<float>& list, float value, float tolerance)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (std::fabs(list[i] - value) < tolerance)
            return int(i);
    return -1;
}

// Derives rows and columns from the tiles' positions alone; their names play no part. A null root
// leaves the old grid in place, while an unknown class, no tiles or a refused size leaves it
// empty.
void CMatchManyMinigame::BuildTileGrid(TileGrid& grid, const std::shared_ptr<CHierarchyObject2D>& root,
                                       const std::string& className, float tolerance)
{
    if (!root)
        return;
    grid.clear();
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    if (!type)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found = root->FindObjectsOfType(type);
    std::vector<std::pair<std::shared_ptr<CMMTile>, vec2>> tiles;
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (const auto tile = std::dynamic_pointer_cast<CMMTile>(found->GetObject(i)))
        {
            vec2 local;
            // Measured in the root's own space, so that moving the board as a whole does not
            // change the layout.
            root->GlobalToLocal(local, tile->GetGlobalPosition(), false);
            // A tile at no finite place takes no cell.
            if (std::isfinite(local.x) && std::isfinite(local.y))
                tiles.emplace_back(tile, local);
        }
    // Without tiles the grid stays empty.
    if (tiles.empty())
        return;
    std::vector<float> columns, rows;
    for (const auto& [tile, at] : tiles)
    {
        // The first tile seen at a coordinate stands for its column; others within the tolerance
        // join it, so small misplacements open no extra column.
        if (FindCoordinateIndex(columns, at.x, tolerance) < 0)
            columns.push_back(at.x);
        if (FindCoordinateIndex(rows, at.y, tolerance) < 0)
            rows.push_back(at.y);
    }
    std::sort(columns.begin(), columns.end());
    std::sort(rows.begin(), rows.end());
    const auto smallest = [](const std::vector<float>& list)
    {
        // Compares neighbours, which is why the lists are sorted first. A single entry has no gap
        // and leaves the largest float, which then goes unused, as the loops below start at the
        // second entry.
        float best = std::numeric_limits<float>::max();
        for (size_t i = 1; i < list.size(); ++i)
            best = std::min(best, list[i] - list[i - 1]);
        return best;
    };
    const float columnStep = smallest(columns);
    const float rowStep = smallest(rows);
    // The count is fixed before the loop appends, so the pairs compared are the sorted originals
    // and not the entries added at the end.
    const size_t columnPairs = columns.size();
    // A gap of about two steps is a column without tiles and gets an entry of its own, so that
    // neighbours in the grid are also neighbours on the board. Columns at 0, 64 and 192 have a
    // step of 64; the gap of 128 exceeds 128 less twice the tolerance, so 128 is added.
    for (size_t i = 1; i < columnPairs; ++i)
        if (columns[i] - columns[i - 1] > 2.0f * columnStep - 2.0f * tolerance)
            columns.push_back(columns[i - 1] + columnStep);
    const size_t rowPairs = rows.size();
    for (size_t i = 1; i < rowPairs; ++i)
        if (rows[i] - rows[i - 1] > 2.0f * rowStep + 2.0f * tolerance)
            rows.push_back(rows[i - 1] + rowStep);
    std::sort(columns.begin(), columns.end());
    std::sort(rows.begin(), rows.end());
    if (!CheckLaidOutGrid(*root, "Match-many board", "tiles", double(columns.size()), double(rows.size())))
        return;
    // Cells that no tile falls on stay null, and callers of CellTile have to expect that. If two
    // tiles share a cell, the later one in the collection takes it.
    grid.assign(rows.size(), std::vector<std::shared_ptr<CMMTile>>(columns.size()));
    for (const auto& [tile, at] : tiles)
    {
        const int column = FindCoordinateIndex(columns, at.x, tolerance);
        const int row = FindCoordinateIndex(rows, at.y, tolerance);
        if (column >= 0 && row >= 0)
            grid[size_t(row)][size_t(column)] = tile;
    }
}

// Lays the tiles out in steps of the tile size: with a size of 64, tile_1_2 (row 1, column 2) is
// put at x 128, y 64. The grid itself is not filled here; BuildTileGrid reads the tiles' places
// when it runs.
void CMatchManyMinigame::GenerateTiles()
{
    // A grid past a board's limits would only be refused once laid out: none
    // of it is made.
    if (!CheckContentBoard(*this, "Columns count", "Rows count", double(m_columnsCount), double(m_rowsCount)))
        return;
    std::shared_ptr<IHierarchyObject> tiles = FindChildByName("Tiles");
    if (!tiles)
        tiles = CreateChild("Tiles", "CWidget");
    if (!tiles)
        return;
    for (int r = 0; r < m_rowsCount; ++r)
        for (int c = 0; c < m_columnsCount; ++c)
        {
            const auto tile = std::dynamic_pointer_cast<CMMTile>(
                tiles->CreateChild("tile_" + std::to_string(r) + "_" + std::to_string(c), "CMMTile"));
            if (!tile)
                continue;
            tile->SetPosition(vec2(float(c) * m_tileSize, float(r) * m_tileSize));
            tile->SetWidth(m_tileSize);
            tile->SetHeight(m_tileSize);
            tile->SetTextureName(m_generationTexture);
        }
}

void CMatchManyMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHOMinigame::OnPropertyChange(field);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // The field acts as a push button: turning it on builds the tiles once, and the flag is
    // cleared afterwards so that it can be turned on again. The name compared is the one given in
    // RegisterFields.
    if (field && field->GetName() == "Generate tiles" && m_generateTiles)
    {
        GenerateTiles();
        m_generateTiles = false;
    }
}

// ---- Framework

void CMatchManyMinigame::SetPaused(bool paused)
{
    // A board ended with its run stays behind the scene.
    if (paused == m_isPaused || (!paused && IsFinished()))
        return;
    m_isPaused = paused;
    const auto parent = std::dynamic_pointer_cast<CWidget>(GetParent());
    if (paused)
    {
        // With a deactivation scenario, hiding the board is left to that scenario; the parent is
        // hidden directly only without one.
        if (const std::shared_ptr<CScenario> scenario = m_deactivateScenario.lock())
            scenario->Play();
        else if (parent)
            parent->SetVisible(false);
        return;
    }
    if (parent)
        parent->SetVisible(true);
    if (const std::shared_ptr<CScenario> scenario = m_activateScenario.lock())
        scenario->Play();
}

// Paused counts as busy, which is why a pending win waits in Update until the board is resumed.
bool CMatchManyMinigame::IsMinigameBusy() const
{
    return m_isPaused || Playing(m_activateScenario) || Playing(m_deactivateScenario) || Playing(m_winScenario);
}

bool CMatchManyMinigame::IsWinScenarioPlaying() const
{
    return Playing(m_winScenario);
}

bool CMatchManyMinigame::IsHintScreenVisible()
{
    const std::shared_ptr<CWidget> screen = m_hintScreen.lock();
    return screen && screen->IsVisible();
}

void CMatchManyMinigame::ShowHint()
{
    const std::shared_ptr<CWidget> screen = m_hintScreen.lock();
    if (screen)
        screen->SetVisible(!IsHintScreenVisible());
}

void CMatchManyMinigame::FinishGame()
{
    CHOMinigame::FinishGame();
    ClearBoard();
}

void CMatchManyMinigame::ClearBoard()
{
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile && tile->GetChildCount() > 0)
                tile->ClearTile();
    if (m_hoItemGenerator)
        m_hoItemGenerator->Empty();
    // From here on HandleObjectRemoved and PerformTransformation find no generator and skip it.
    m_hoItemGenerator.reset();
    for (const std::weak_ptr<CMMPowerExplosion>& entry : m_powerExplosions)
        if (const std::shared_ptr<CMMPowerExplosion> bar = entry.lock())
            bar->ResetCharge();
    if (const auto garbage = std::dynamic_pointer_cast<CHierarchyObject>(m_garbage.lock()))
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        {
            // A copy of the list, because destroying a child can change the node's own list while
            // the loop runs. Ghosts resting under this node go too; LaunchGhost drops their dead
            // pool entries when it meets them.
            const std::vector<std::shared_ptr<CHierarchyObject>> children = garbage->GetChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                hierarchy->DestroyObject((*it)->GetGUID());
        }
    m_boardRunning = false;
}

void CMatchManyMinigame::Destroy()
{
    CHOMinigame::Destroy();
    // The grid, the points and the generator are held by shared pointers, which would keep those
    // objects alive for as long as this one is.
    m_tileGrid.clear();
    m_hoGenerationPoints.clear();
    m_hoItemGenerator.reset();
}

void CMatchManyMinigame::Update(float timeStep)
{
    CHOMinigame::Update(timeStep);
    // Time since the last destroy sound. HandleObjectRemoved sets it back to 0 when it plays one
    // and drops sounds that follow within the interval.
    m_destroySoundTimer += timeStep;
    if (m_hoItemPending && !Playing(m_hoCreateScenario))
    {
        m_hoItemPending = false;
        CreateHoItemOnTarget();
    }
    // A win with nothing to play (no "Win scenario", or no picked item, as on
    // a board restored from a save) is done at once, and still ends the run:
    // left to wait, the hidden-object run would never be finished.
    if (m_winPending && !IsMinigameBusy())
    {
        GetHiddenObjectService().SkipCurrentHoInstance();
        m_winDone = true;
        m_winPending = false;
    }
}

// ---- Cells and groups

std::shared_ptr<CMMTile> CMatchManyMinigame::CellTile(int column, int row) const
{
    // Arguments are column first, storage is row first. Places off the grid give null, so callers
    // may ask for neighbours past the edge; null also stands for a cell without a tile.
    if (row < 0 || size_t(row) >= m_tileGrid.size() || column < 0 || size_t(column) >= m_tileGrid[size_t(row)].size())
        return nullptr;
    return m_tileGrid[size_t(row)][size_t(column)];
}

std::shared_ptr<CMMObject> CMatchManyMinigame::CellObject(int column, int row) const
{
    const std::shared_ptr<CMMTile> tile = CellTile(column, row);
    return tile ? tile->GetCurrentGem() : nullptr;
}

void CMatchManyMinigame::FindTileCell(const std::shared_ptr<CMMTile>& tile, int& column, int& row) const
{
    // Set before the search, so that a null tile or one not on the board reads as -1, -1, which
    // callers test for.
    column = -1;
    row = -1;
    if (!tile)
        return;
    for (size_t r = 0; r < m_tileGrid.size(); ++r)
        for (size_t c = 0; c < m_tileGrid[r].size(); ++c)
            if (m_tileGrid[r][c] && m_tileGrid[r][c]->GetGUID() == tile->GetGUID())
            {
                column = int(c);
                row = int(r);
                return;
            }
}

// Adds the connected objects that share this object's template, with the special items touching
// them. The group stays as passed in when the object is not on the board or has no template.
void CMatchManyMinigame::FindGroup(const std::shared_ptr<CMMObject>& object, Group& group) const
{
    if (!object)
        return;
    int column = -1, row = -1;
    FindTileCell(object->GetTile(), column, row);
    if (column < 0 || row < 0)
        return;
    const std::shared_ptr<CMMObject> kind = object->GetTemplateObject();
    if (!kind)
        return;
    CollectGroup(group, object, column, row, kind->GetGUID());
}

// A flood fill by recursion. Ordinary objects join if their template matches, and pass the search
// on; obstacles, explosives and pick items join whatever their template but do not pass it on. In
// a lone row of red gem, obstacle, red gem, a search from the left collects that gem and the
// obstacle and does not reach the right gem.
void CMatchManyMinigame::CollectGroup(Group& group, const std::shared_ptr<CMMObject>& object, int column, int row,
                                      const KELM_GUID& kind) const
{
    // An object already in the group ends the branch; without this test two matching neighbours
    // would call each other without end.
    if (m_tileGrid.empty() || !object || std::find(group.begin(), group.end(), object) != group.end())
        return;
    const std::string& name = object->GetClassName();
    const bool special = name == "CMMObstacle" || name == "CMMExplosiveItem" || name == "CMMHOPickItem";
    if (!special)
    {
        const std::shared_ptr<CMMObject> source = object->GetTemplateObject();
        if (!source || !(source->GetGUID() == kind))
            return;
    }
    group.push_back(object);
    if (special)
        return;
    const int rows = int(m_tileGrid.size());
    const int columns = int(m_tileGrid[size_t(row)].size());
    const auto visit = [&](int c, int r)
    {
        if (const std::shared_ptr<CMMObject> next = CellObject(c, r))
            CollectGroup(group, next, c, r, kind);
    };
    // Neighbours are the four cells sharing a side; diagonal ones do not connect.
    if (row >= 1)
        visit(column, row - 1);
    if (column >= 1)
        visit(column - 1, row);
    if (row < rows - 1)
        visit(column, row + 1);
    if (column < columns - 1)
        visit(column + 1, row);
}

void CMatchManyMinigame::OnGemClicked(const std::shared_ptr<CMMGem>& gem)
{
    if (!gem)
        return;
    int column = -1, row = -1;
    FindTileCell(gem->GetTile(), column, row);
    const std::shared_ptr<CMMObject> kind = gem->GetTemplateObject();
    if (column < 0 || row < 0 || !kind)
        return;
    Group group;
    CollectGroup(group, gem, column, row, kind->GetGUID());
    // The three needed are counted among gems alone, but the whole group goes. Two gems with two
    // obstacles do nothing; three gems with one obstacle destroy all four.
    const auto gems = std::count_if(group.begin(), group.end(),
                                    [](const std::shared_ptr<CMMObject>& e) { return e->GetClassName() == "CMMGem"; });
    if (gems < 3)
        return;
    const vec2 origin = gem->GetGlobalPosition();
    // The delay grows with the distance from the clicked gem, which itself gets 0, so the group
    // vanishes as a ripple from the click.
    for (const std::shared_ptr<CMMObject>& entry : group)
        entry->Destroy(kClickRipple * MMDistance(origin, entry->GetGlobalPosition()));
}

// ---- Explosions

void CMatchManyMinigame::Explode(int type, const std::shared_ptr<CMMObject>& source, int size, bool skipSource)
{
    if (!source)
        return;
    int c = -1, r = -1;
    FindTileCell(source->GetTile(), c, r);
    if (c < 0 || r < 0)
        return;
    // Objects are gathered first and destroyed afterwards, so the shape is taken from the board as
    // it stood before the blast.
    Group hit;
    const auto take = [&](int column, int row)
    {
        if (const std::shared_ptr<CMMObject> object = CellObject(column, row))
            hit.push_back(object);
    };
    const int rows = int(m_tileGrid.size());
    const int columns = int(m_tileGrid[size_t(r)].size());
    // Type 0 is a square reaching size cells each way, 1 a cross of the whole row and column, 2
    // the column, 3 the row, and other values hit the source's cell alone. Size matters just for
    // type 0.
    switch (type)
    {
    case 0:
    {
        // The rectangle walks the cells it shares with the board: an
        // "Explosion size" of any size takes at most the board's cells, one
        // below 0 none.
        const int left = int(std::max<int64_t>(0, int64_t(c) - size));
        // For column 0 of 8 and size 1 the walk covers columns 0 to 1; for column 3 and size -1 it
        // would run from 4 to 2, so it takes nothing. The 64-bit sum keeps a huge size from
        // overflowing.
        const int right = int(std::min<int64_t>(columns - 1, int64_t(c) + size));
        const int top = int(std::max<int64_t>(0, int64_t(r) - size));
        const int bottom = int(std::min<int64_t>(rows - 1, int64_t(r) + size));
        for (int x = left; x <= right; ++x)
            for (int y = top; y <= bottom; ++y)
                take(x, y);
        break;
    }
    case 1:
        // Both passes leave the centre out and it is taken once at the end; otherwise its object
        // would be destroyed twice.
        for (int x = 0; x < columns; ++x)
            if (x != c)
                take(x, r);
        for (int y = 0; y < rows; ++y)
            if (y != r)
                take(c, y);
        take(c, r);
        break;
    case 2:
        for (int y = 0; y < rows; ++y)
            take(c, y);
        break;
    case 3:
        for (int x = 0; x < columns; ++x)
            take(x, r);
        break;
    default:
        take(c, r);
        break;
    }
    const vec2 origin = source->GetGlobalPosition();
    for (const std::shared_ptr<CMMObject>& entry : hit)
    {
        if (skipSource && entry->GetGUID() == source->GetGUID())
            continue;
        entry->Destroy(kBlastRipple * MMDistance(origin, entry->GetGlobalPosition()));
    }
}

// Distances are measured to the tiles, not to the objects on them. The best distance is lowered
// only by a tile that holds an object, so a nearer empty tile hides nothing. Ties go to the tile
// met first, and a board without objects gives null.
std::shared_ptr<CMMObject> CMatchManyMinigame::FindNearestObject(const vec2& point) const
{
    float best = std::numeric_limits<float>::max();
    std::shared_ptr<CMMObject> nearest;
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
        {
            if (!tile)
                continue;
            const float d = MMDistance(point, tile->GetGlobalPosition());
            if (d < best)
                if (const std::shared_ptr<CMMObject> object = tile->GetCurrentGem())
                {
                    best = d;
                    nearest = object;
                }
        }
    return nearest;
}

void CMatchManyMinigame::ExplodeAt(int type, const vec2& point, int size)
{
    if (const std::shared_ptr<CMMObject> nearest = FindNearestObject(point))
        Explode(type, nearest, size, false);
}

// ---- Refill

std::shared_ptr<CMMGem> CMatchManyMinigame::FillTile(const std::shared_ptr<CMMTile>& tile)
{
    // Sources are tried in a fixed order: a new gem where a column begins, then the object
    // straight above, then the upper left and the upper right. Null means that no gem was made or
    // moved this time.
    int c = -1, r = -1;
    FindTileCell(tile, c, r);
    if (c < 0 || r < 0)
        return nullptr;
    // A missing tile above counts like the board's top, so a drop target can also feed a column
    // below a hole in the grid.
    if (tile->IsGemDropTarget() && (r == 0 || !CellTile(c, r - 1)))
    {
        const size_t n = m_gemTemplateList.size();
        if (n == 0)
            return nullptr;
        // Scales the draw to an index: with 5 templates, 0.5 gives 2.5, cut to 2.
        const std::shared_ptr<CMMGem> source = m_gemTemplateList[size_t(float(n) * RandomFloat01())].lock();
        const std::shared_ptr<IHierarchy> hierarchy = source ? source->GetHierarchy() : nullptr;
        const auto gem = hierarchy ? std::dynamic_pointer_cast<CMMGem>(hierarchy->CloneObject(source, tile)) : nullptr;
        if (!gem)
            return nullptr;
        tile->PrepareCopy(*gem, *source);
        // One tile height above its cell: in a tile 64 high the new gem starts at y -64 and falls
        // in from there.
        gem->SetPosition(vec2(0.0f, -tile->GetHeight()));
        gem->SetState(CMMObject::kFalling);
        CMMTile::BindScenarios(*gem, *source);
        gem->StartIdleAnimation();
        return gem;
    }
    if (r == 0)
        return nullptr;
    if (const std::shared_ptr<CMMTile> above = CellTile(c, r - 1))
        if (const std::shared_ptr<CMMObject> object = above->GetCurrentGem())
        {
            // An object above that is not a gem blocks the way down, and the sides are not tried
            // either. They are reached only when the cell above is empty or has no tile.
            if (!std::dynamic_pointer_cast<CMMGem>(object))
                return nullptr;
            const std::shared_ptr<CMMGem> gem = above->GiveGemTo(tile);
            if (gem)
                gem->SetState(CMMObject::kFalling);
            return gem;
        }
    // The first value says whether this side settles the matter; the right side is tried only if
    // the left one gave false.
    const auto fromSide = [&](int side) -> std::pair<bool, std::shared_ptr<CMMGem>>
    {
        const std::shared_ptr<CMMTile> upper = CellTile(c + side, r - 1);
        if (!upper || !std::dynamic_pointer_cast<CMMGem>(upper->GetCurrentGem()))
            return {false, nullptr};
        // The upper gem has an empty cell straight below it, so it is not pulled across into this
        // one. The side still counts as tried, which ends the search with null for this call.
        if (const std::shared_ptr<CMMTile> beside = CellTile(c + side, r); beside && !beside->GetCurrentGem())
            return {true, nullptr};
        const std::shared_ptr<CMMGem> gem = upper->GiveGemTo(tile);
        if (gem)
            gem->SetState(CMMObject::kFalling);
        return {true, gem};
    };
    const int columns = int(m_tileGrid[size_t(r)].size());
    if (c >= 1)
        if (const auto [tried, gem] = fromSide(-1); tried)
            return gem;
    if (c < columns - 1)
        if (const auto [tried, gem] = fromSide(1); tried)
            return gem;
    return nullptr;
}

// ---- What leaves the board

void CMatchManyMinigame::HandleObjectRemoved(const std::shared_ptr<CMMObject>& object)
{
    if (!object)
        return;
    // The bars count the object before its sound plays.
    for (const std::weak_ptr<CMMPowerExplosion>& entry : m_powerExplosions)
        if (const std::shared_ptr<CMMPowerExplosion> bar = entry.lock())
            bar->CountDestroyedObject(object);
    // Sounds are held apart in time, since one group can remove many objects nearly at once. An
    // object without a sound leaves the timer running.
    if (m_destroySoundInterval < m_destroySoundTimer && !object->GetDestroySound().empty())
    {
        PlaySound(object->GetDestroySound());
        m_destroySoundTimer = 0.0f;
    }
    bool charged = false;
    for (const std::weak_ptr<CMMPowerExplosion>& entry : m_powerExplosions)
        if (const std::shared_ptr<CMMPowerExplosion> bar = entry.lock(); bar && bar->IsChargedBy(object))
        {
            charged = true;
            break;
        }
    // An object a power-up bar counted does not feed the generator.
    if (m_hoItemGenerator && !charged)
        m_hoItemGenerator->CountDestroyedObject(object);
    // No ghosts start during the win scenario, when DestroyAllObjects may sweep the whole board.
    if (object->m_ghostTarget.lock() && !IsWinScenarioPlaying())
        LaunchGhost(object);
}

// ---- Pick items

void CMatchManyMinigame::PlaceStartHoItems()
{
    const std::shared_ptr<CMMHOPickItem> source = m_hoItemTemplate.lock();
    for (const std::shared_ptr<CMMTile>& tile : m_hoGenerationPoints)
        if (tile->IsHoPickItemGeneratedAtStart())
        {
            // The tile is emptied first, so that the pick item does not share the cell with what
            // SetUpTiles put there.
            tile->ClearTile();
            tile->CreateObject(source, true);
        }
}

void CMatchManyMinigame::SpawnHoPickItem()
{
    if (!m_hoItemTemplate.lock())
        return;
    int standing = 0;
    std::shared_ptr<CMMTile> lastCreated, lastPicked;
    std::vector<std::shared_ptr<CMMTile>> candidates;
    const std::shared_ptr<CMMTile> created = m_lastCreatedHoTile.lock();
    const std::shared_ptr<CMMTile> picked = m_lastPickedHoTile.lock();
    // Points with a pick item are counted and ruled out; the tiles last used for creating and
    // picking are held in reserve; the rest are candidates. With A last created, B last picked and
    // C open, C is chosen; with a pick item standing on C, A is.
    for (const std::shared_ptr<CMMTile>& tile : m_hoGenerationPoints)
    {
        const std::shared_ptr<CMMObject> object = tile->GetCurrentGem();
        if (object && object->GetClassName() == "CMMHOPickItem")
            ++standing;
        else if (tile == created)
            lastCreated = tile;
        else if (tile == picked)
            lastPicked = tile;
        else
            candidates.push_back(tile);
    }
    // A limit of 0 or below means no limit, as in CanAddHoPickItem.
    if (m_maxHoPickItems > 0 && standing >= m_maxHoPickItems)
        return;
    std::shared_ptr<CMMTile> target;
    if (!candidates.empty())
        target = candidates[size_t(float(candidates.size()) * RandomFloat01())];
    else
        target = lastCreated ? lastCreated : lastPicked;
    if (!target)
        return;
    m_hoItemTargetTile = target;
    if (const std::shared_ptr<CScenario> scenario = m_hoCreateScenario.lock())
    {
        // Creation is put off: Update makes the item once the scenario has stopped. The 2D targets
        // of its tracks are first brought to the tile, so that it plays there.
        m_hoItemPending = true;
        for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
            if (const std::shared_ptr<CTrack> track = scenario->GetTrack(i))
                if (const auto moved = std::dynamic_pointer_cast<CHierarchyObject2D>(track->GetTarget()))
                    moved->SetGlobalPosition(target->GetGlobalPosition());
        scenario->Play();
        return;
    }
    CreateHoItemOnTarget();
}

void CMatchManyMinigame::CreateHoItemOnTarget()
{
    const std::shared_ptr<CMMTile> tile = m_hoItemTargetTile.lock();
    if (!tile)
        return;
    // DestroyNow and not the delayed Destroy, as the new item is created on this same tile further
    // down.
    if (const std::shared_ptr<CMMObject> object = tile->GetCurrentGem())
        object->DestroyNow();
    if (const std::shared_ptr<CMMShield> shield = tile->GetCurrentShield())
        shield->DestroyNow();
    tile->CreateObject(m_hoItemTemplate.lock(), false);
    // Remembered so that the next spawn avoids this tile while other points are open.
    m_lastCreatedHoTile = tile;
}

void CMatchManyMinigame::PlaceBarricades(const std::shared_ptr<CMMTile>& tile)
{
    if (m_disableBarricades || !tile)
        return;
    int c = -1, r = -1;
    FindTileCell(tile, c, r);
    const std::shared_ptr<IHierarchyObject> obstacles = m_obstacles.lock();
    if (c < 0 || r < 0 || !obstacles)
        return;
    std::vector<std::shared_ptr<CMMTile>> chosen;
    // Covers the up to eight cells around the tile, leaving out the tile itself, cells without a
    // design gem and cells that already hold an obstacle. They are gathered first and changed
    // afterwards.
    for (int x = c - 1; x <= c + 1; ++x)
        for (int y = r - 1; y <= r + 1; ++y)
        {
            if (x == c && y == r)
                continue;
            const std::shared_ptr<CMMTile> cell = CellTile(x, y);
            if (!cell || !cell->GetDesignGem())
                continue;
            const std::shared_ptr<CMMObject> object = cell->GetCurrentGem();
            if (!object || object->GetClassName() != "CMMObstacle")
                chosen.push_back(cell);
        }
    for (const std::shared_ptr<CMMTile>& cell : chosen)
        cell->ClearTile();
    const std::vector<std::shared_ptr<CMMObstacle>> found = MMCollect<CMMObstacle>(obstacles);
    if (found.empty())
        return;
    for (const std::shared_ptr<CMMTile>& cell : chosen)
        cell->CreateObstacle(found.front());
}

int CMatchManyMinigame::CountFreeHoPoints() const
{
    int free = 0;
    for (const std::shared_ptr<CMMTile>& tile : m_hoGenerationPoints)
    {
        const std::shared_ptr<CMMObject> object = tile->GetCurrentGem();
        // A point counts when it is empty or holds a pick item; another object rules it out. Three
        // points holding nothing, a gem and a pick item give 2.
        free += !object || object->GetClassName() == "CMMHOPickItem" ? 1 : 0;
    }
    return free;
}

bool CMatchManyMinigame::CanAddHoPickItem() const
{
    if (m_maxHoPickItems < 1)
        return true;
    int standing = 0;
    for (const std::shared_ptr<CMMTile>& tile : m_hoGenerationPoints)
        if (const std::shared_ptr<CMMObject> object = tile->GetCurrentGem();
            object && object->GetClassName() == "CMMHOPickItem")
            ++standing;
    return standing < m_maxHoPickItems;
}

int CMatchManyMinigame::GetHoItemsLeftToFind() const
{
    IHiddenObjectService& ho = GetHiddenObjectService();
    return ho.HasActiveHoInventory() ? ho.GetItemsLeftToFind() : 0;
}

// ---- Transformation and highlights

void CMatchManyMinigame::PerformTransformation()
{
    std::vector<std::shared_ptr<CMMGem>> gems;
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (const auto gem = std::dynamic_pointer_cast<CMMGem>(tile ? tile->GetCurrentGem() : nullptr);
                gem && gem->IsSettled())
                gems.push_back(gem);
    if (m_gemTemplateList.empty())
        return;
    // One template is drawn for the whole call, so the gems changed together turn into the same
    // kind.
    const std::shared_ptr<CMMGem> target =
        m_gemTemplateList[size_t(float(m_gemTemplateList.size()) * RandomFloat01())].lock();
    // A third, rounded down: of 10 settled gems 3 change, and of 2 none.
    const size_t k = gems.size() / 3;
    for (size_t i = 0; i < k; ++i)
    {
        const size_t index = size_t(float(gems.size()) * RandomFloat01());
        gems[index]->TransformInto(target);
        // Taken out of the list so that no gem is chosen twice.
        gems.erase(gems.begin() + std::ptrdiff_t(index));
    }
    if (m_hoItemGenerator)
        m_hoItemGenerator->Empty();
}

void CMatchManyMinigame::RefreshAllHighlights()
{
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (const std::shared_ptr<CMMObject> object = tile ? tile->GetCurrentGem() : nullptr)
                object->RefreshHighlight();
}

// ---- The win

void CMatchManyMinigame::WinGame()
{
    PlayWinScenario();
    FinishGame();
    // Leaves the end of the run to Update, which waits until IsMinigameBusy is false, so the win
    // scenario can play out first.
    m_winPending = true;
}

void CMatchManyMinigame::PlayWinScenario()
{
    const std::shared_ptr<CScenario> scenario = m_winScenario.lock();
    // Without a scenario or a picked item nothing is played and the win is marked done here;
    // otherwise Update marks it once the board is no longer busy.
    if (scenario && m_pickedHoItem)
    {
        scenario->Play();
        if (m_destroyGemsAtEnd)
            DestroyAllObjects(m_destroyTime);
        return;
    }
    m_winDone = true;
}

void CMatchManyMinigame::DestroyAllObjects(float duration)
{
    Group all;
    for (const auto& row : m_tileGrid)
        for (const std::shared_ptr<CMMTile>& tile : row)
        {
            if (!tile)
                continue;
            if (const std::shared_ptr<CMMObject> object = tile->GetCurrentGem())
                all.push_back(object);
            // A shield is gathered besides the object on its tile, so that both go in the same
            // sweep.
            if (const std::shared_ptr<CMMShield> shield = tile->GetCurrentShield())
                all.push_back(shield);
        }
    constexpr int kFarHeight = 1 << 24;
    int minY = 65535;
    int maxY = 0;
    for (const std::shared_ptr<CMMObject>& object : all)
    {
        // Held far past any screen: an object far off the board was converted
        // to an int it did not fit.
        const float y = object->GetGlobalPosition().y;
        const int whole = FloatToIntWithin(y, -kFarHeight, kFarHeight, 0);
        if (y < float(minY))
            minY = whole;
        if (y > float(maxY))
            maxY = whole;
    }
    const float range = float(maxY - minY);
    for (const std::shared_ptr<CMMObject>& object : all)
    {
        // One whole-number height for all: no spread, every delay is 0.
        const float delay = range > 0.0f ? (1.0f - object->GetGlobalPosition().y / range) * duration : 0.0f;
        object->Destroy(delay);
    }
}

void RegisterMatchManyClasses()
{
    CMatchManyMinigame::GetStaticTypeInfo();
}

// The results are dropped; the calls are made so that the types are set up and can be found by
// name. BuildTileGrid looks up "CMMTile" that way, and FillGhostPool creates its children as
// "CMMGhost".
void RegisterMatchManyBoardClasses()
{
    CMMTile::GetStaticTypeInfo();
    CMMObject::GetStaticTypeInfo();
    CMMShield::GetStaticTypeInfo();
    CMMGem::GetStaticTypeInfo();
    CMMObstacle::GetStaticTypeInfo();
    CMMTexture::GetStaticTypeInfo();
    CMMPowerExplosion::GetStaticTypeInfo();
    CMMHOPickItem::GetStaticTypeInfo();
    CMMExplosiveItem::GetStaticTypeInfo();
    CMMHOItemGenerator::GetStaticTypeInfo();
    CMMLaunchButton::GetStaticTypeInfo();
    CMMShuffleButton::GetStaticTypeInfo();
    CMMGhost::GetStaticTypeInfo();
    CMMIsTileInGroupCondition::GetStaticTypeInfo();
}
} // namespace Tarvo
