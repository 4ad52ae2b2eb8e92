#include "minigames/lamps/LampsMinigame.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLampsTile, 0)
TARVO_IMPLEMENT_CLASS(CLampsLantern, 0)
TARVO_IMPLEMENT_CLASS(CLampsMinigame, 0)

namespace
{
constexpr float kLampsRowTolerance = 20.0f;

// The object and everything below it that is a T, pre-order.
template <class T> std::vector<std::shared_ptr<T>> CollectBelow(const std::shared_ptr<CHierarchyObject>& root)
{
    std::vector<std::shared_ptr<T>> out;
    if (!root)
        return out;
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    root->CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (auto typed = std::dynamic_pointer_cast<T>(object))
            out.push_back(typed);
    return out;
}

const color kOpaque{1.0f, 1.0f, 1.0f, 1.0f};
const color kTransparent{1.0f, 1.0f, 1.0f, 0.0f};
} // namespace

// ---- CLampsTile

bool CLampsTile::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLampsTile;
    SetFieldDescription(type->AddField(CreateClassField("", "Is solution", &C::m_solution)),
                        "Mark the tile as solution");
    SetFieldDescription(type->AddField(CreateClassField("", "Is initially occupied", &C::m_initiallyOccupied)),
                        "Mark the tile as occupied on start");
    SetFieldDescription(type->AddField(CreateClassField("", "Is disabled", &C::m_disabled)),
                        "Select this field to disallow placing Lanterns on the tile");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Is occupied", &C::m_occupied)), kFieldReadOnly);
    return true;
}

CLampsTile::CLampsTile() = default;
CLampsTile::~CLampsTile() = default;

// ---- CLampsLantern

bool CLampsLantern::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLampsLantern;
    type->AddField(CreateClassField("", "Light On", &C::m_lightOn));
    type->AddField(CreateClassField("", "Light Off", &C::m_lightOff));
    ApplyFieldFlags(type->AddField(CreateClassField("", "on_map", &C::m_onMap)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "arrx", &C::m_arrx)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "arry", &C::m_arry)), kFieldReadOnly);
    return true;
}

CLampsLantern::CLampsLantern() = default;
CLampsLantern::~CLampsLantern() = default;

std::shared_ptr<CLampsLantern> CLampsLantern::Self()
{
    return std::static_pointer_cast<CLampsLantern>(GetSharedSelf());
}

std::shared_ptr<CLampsMinigame> CLampsLantern::GetMinigame()
{
    if (std::shared_ptr<CLampsMinigame> owner = m_owner.lock())
        return owner;
    std::shared_ptr<CLampsMinigame> parent = std::dynamic_pointer_cast<CLampsMinigame>(GetParentObject());
    m_owner = parent;
    return parent;
}

void CLampsLantern::SetLight(bool on)
{
    if (const std::shared_ptr<CLampsMinigame> owner = GetMinigame();
        owner && (!owner->IsActive() || owner->IsLoading()))
        return;
    if (const std::shared_ptr<CScenario> scenario = (on ? m_lightOn : m_lightOff).lock())
        scenario->Play();
}

std::pair<int32_t, int32_t> CLampsLantern::PlaceOnTile(const vec2& position, int32_t column, int32_t row)
{
    m_restPosition = position;
    const std::pair<int32_t, int32_t> previous{m_arrx, m_arry};
    m_arrx = column;
    m_arry = row;
    SetPosition(m_restPosition);
    SetLight(true);
    m_onMap = true;
    return previous;
}

void CLampsLantern::ReturnToCompartment()
{
    SetLight(false);
    SetPosition(m_restPosition);
    SetColor(kTransparent);
    m_onMap = false;
}

void CLampsLantern::DragStart(SDragGestureEventInfo* info)
{
    if (info)
        if (IKelm* const kelm = CKelm::Kelm())
            if (const std::shared_ptr<IPortingManager> porting = kelm->GetPortingManager())
                info->offset = porting->GetDragOffset();
    CMinigameObject::DragStart(info);
    if (const std::shared_ptr<CLampsMinigame> owner = GetMinigame())
        owner->OnLanternDragStart(Self());
}

void CLampsLantern::DragEnd(SDragGestureEventInfo* info)
{
    CMinigameObject::DragEnd(info);
    if (const std::shared_ptr<CLampsMinigame> owner = GetMinigame())
        owner->OnLanternDragEnd();
}

void CLampsLantern::DragCancel(SDragGestureEventInfo* info)
{
    CMinigameObject::DragCancel(info);
    if (const std::shared_ptr<CLampsMinigame> owner = GetMinigame())
        owner->OnLanternDragCancel();
}

void CLampsLantern::GrabStart(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabStart(info);
    if (const std::shared_ptr<CLampsMinigame> owner = GetMinigame())
        owner->OnLanternGrabStart(Self());
}

void CLampsLantern::GrabEnd(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabEnd(info);
    if (const std::shared_ptr<CLampsMinigame> owner = GetMinigame())
        owner->OnLanternGrabEnd();
}

void CLampsLantern::GrabCancel(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabCancel(info);
    if (const std::shared_ptr<CLampsMinigame> owner = GetMinigame())
        owner->OnLanternGrabCancel();
}

bool CLampsLantern::IsActive()
{
    return IsVisible() && AcceptsInput() && IsEnabled();
}

// ---- CLampsMinigame

bool CLampsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLampsMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Tiles Parent", &C::m_tilesParent)),
                        "Select Parent Container for Light Tiles");
    SetFieldDescription(type->AddField(CreateClassField("", "Lanterns Parent", &C::m_lanternsParent)),
                        "Select Parent Container for Lanterns on map (for layout)");
    SetFieldDescription(type->AddField(CreateClassField("", "Lanterns Template", &C::m_lanternsTemplate)),
                        "Select Template for Lanterns on map");
    SetFieldDescription(type->AddField(CreateClassField("", "Lantern Compartment", &C::m_lanternCompartment)),
                        "Select Parent Container for Lanterns Compartment(s)");
    SetFieldDescription(type->AddField(CreateClassField("", "Tile Width", &C::m_tileWidth)),
                        "Width of Tiles / Lanterns");
    SetFieldDescription(type->AddField(CreateClassField("", "Tile Height", &C::m_tileHeight)),
                        "Height of Tiles / Lanterns");
    SetFieldDescription(type->AddField(CreateClassField("", "Solve animation duration", &C::m_solveDuration)),
                        "Duration of solve animation. Defaults to 1.");
    SetFieldDescription(type->AddField(CreateClassField("", "Use grab", &C::m_useGrab)),
                        "When selected, the lamps will be controlled by the grab gesture instead of drag.");
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "temp1", &C::m_temp1)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "temp2", &C::m_temp2)), kFieldReadOnly);
    return true;
}

CLampsMinigame::CLampsMinigame() = default;
CLampsMinigame::~CLampsMinigame() = default;

void CLampsMinigame::Destroy()
{
    m_board.clear();
    m_lanterns.clear();
    m_compartments.clear();
    CBaseMinigame::Destroy();
}

void CLampsMinigame::ClampTileSize()
{
    // A zero size would divide by zero in the lattice.
    m_tileWidth = std::max<uint32_t>(m_tileWidth, 1);
    m_tileHeight = std::max<uint32_t>(m_tileHeight, 1);
}

void CLampsMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    ClampTileSize();
}

std::pair<int, int> CLampsMinigame::CellOf(const vec2& position) const
{
    const double column = std::trunc(double(position.x) / double(m_tileWidth) + 0.5);
    const double row = std::trunc(double(position.y) / double(m_tileHeight) + 0.5);
    // A lantern at no number is on no cell (the index was converted to an int
    // it did not fit).
    auto index = [](double value) { return !(value >= 0.0 && value <= 1e9) ? -1 : int(value); };
    return {index(column), index(row)};
}

vec2 CLampsMinigame::CellPosition(int column, int row) const
{
    return vec2(float(uint32_t(column) * m_tileWidth), float(uint32_t(row) * m_tileHeight));
}

std::shared_ptr<CLampsTile> CLampsMinigame::TileAt(int column, int row) const
{
    if (row < 0 || size_t(row) >= m_board.size() || column < 0 || size_t(column) >= m_board[size_t(row)].size())
        return nullptr;
    return m_board[size_t(row)][size_t(column)];
}

bool CLampsMinigame::IsUsable(const std::shared_ptr<CLampsTile>& tile) const
{
    return tile && !tile->IsDisabled();
}

void CLampsMinigame::BuildBoard()
{
    m_board.clear();
    for (const std::shared_ptr<CLampsTile>& tile : CollectBelow<CLampsTile>(m_tilesParent.lock()))
    {
        const float y = tile->GetPosition().y;
        auto row = std::find_if(m_board.begin(), m_board.end(),
                                [y](const auto& r)
                                { return !r.empty() && std::fabs(r.front()->GetPosition().y - y) < kLampsRowTolerance; });
        if (row == m_board.end())
        {
            m_board.emplace_back();
            row = std::prev(m_board.end());
        }
        row->push_back(tile);
    }
    auto rowY = [](const std::vector<std::shared_ptr<CLampsTile>>& r)
    { return r.empty() ? 0.0f : r.front()->GetPosition().y; };
    std::sort(m_board.begin(), m_board.end(), [&](const auto& a, const auto& b) { return rowY(a) < rowY(b); });
    for (auto& row : m_board)
        std::sort(row.begin(), row.end(),
                  [](const auto& a, const auto& b) { return a->GetPosition().x < b->GetPosition().x; });
}

void CLampsMinigame::CollectCompartments()
{
    m_compartments = CollectBelow<CWidget>(m_lanternCompartment.lock());
}

void CLampsMinigame::CollectLanterns()
{
    m_lanterns = CollectBelow<CLampsLantern>(m_lanternsParent.lock());
}

void CLampsMinigame::LightTiles(int column, int row, bool on)
{
    auto apply = [on](const std::shared_ptr<CLampsTile>& tile)
    {
        if (on)
        {
            tile->AddLight();
            tile->SetVisible(true);
        }
        else if (tile->RemoveLight() == 0)
            tile->SetVisible(false);
    };
    if (const std::shared_ptr<CLampsTile> own = TileAt(column, row))
        apply(own);
    // Up, down, left, right; each walk stops at the first disabled tile, the
    // edge, or a row without the column.
    for (const auto& [dc, dr] : {std::pair{0, -1}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{1, 0}})
        for (int c = column + dc, r = row + dr;; c += dc, r += dr)
        {
            const std::shared_ptr<CLampsTile> tile = TileAt(c, r);
            if (!IsUsable(tile))
                break;
            apply(tile);
        }
    if (on && IsSolved() && !m_autoSolved)
        FinishGame();
}

bool CLampsMinigame::IsSolved() const
{
    for (const auto& row : m_board)
        for (const std::shared_ptr<CLampsTile>& tile : row)
            if (!tile->IsDisabled() && tile->GetLightCount() == 0)
                return false;
    return true;
}

int CLampsMinigame::FindCompartmentIndex(const std::shared_ptr<CLampsLantern>& lantern) const
{
    if (!lantern)
        return -1;
    for (uint32_t i = 0; i < m_lanternCount; ++i)
    {
        const auto entry = m_table.find(i);
        if (entry != m_table.end() && entry->second.second == lantern->GetGUID())
            return i < m_compartments.size() ? int(i) : -1;
    }
    return -1;
}

void CLampsMinigame::OnLanternDragStart(const std::shared_ptr<CLampsLantern>& lantern)
{
    if (m_carrying || m_useGrab || !lantern)
        return;
    m_carrying = true;
    TakeLantern(lantern);
}

void CLampsMinigame::OnLanternGrabStart(const std::shared_ptr<CLampsLantern>& lantern)
{
    if (m_carrying || !m_useGrab || !lantern)
        return;
    m_carrying = true;
    TakeLantern(lantern);
}

void CLampsMinigame::OnLanternDragEnd()
{
    m_carrying = false;
    if (const std::shared_ptr<CLampsLantern> current = m_current.lock())
        PlaceLantern(current);
}

void CLampsMinigame::OnLanternGrabEnd()
{
    OnLanternDragEnd();
}

void CLampsMinigame::OnLanternDragCancel()
{
    m_carrying = false;
    if (const std::shared_ptr<CLampsLantern> current = m_current.lock())
        DropLantern(current, true);
}

void CLampsMinigame::OnLanternGrabCancel()
{
    OnLanternDragCancel();
}

void CLampsMinigame::TakeLantern(const std::shared_ptr<CLampsLantern>& lantern)
{
    if (!lantern)
        return;
    if (!lantern->IsOnMap())
        if (const int compartment = FindCompartmentIndex(lantern); compartment >= 0)
            m_compartments[size_t(compartment)]->SetVisible(false);
    // Drawn above its siblings while carried.
    while (lantern->MoveDown())
    {
    }
    LiftLantern(lantern);
}

void CLampsMinigame::LiftLantern(const std::shared_ptr<CLampsLantern>& lantern)
{
    if (!lantern)
        return;
    const auto [column, row] = CellOf(lantern->GetPosition());
    if (lantern->IsOnMap())
    {
        lantern->SetLight(false);
        if (const std::shared_ptr<CLampsTile> tile = TileAt(column, row))
            tile->SetOccupied(false);
        LightTiles(column, row, false);
    }
    else if (const int compartment = FindCompartmentIndex(lantern); compartment >= 0)
        lantern->SetGlobalPosition(m_compartments[size_t(compartment)]->GetGlobalPosition());
    lantern->SetRestPosition(lantern->GetPosition().x, lantern->GetPosition().y);
    lantern->SetColor(kOpaque);
    m_current = lantern;
}

void CLampsMinigame::DropLantern(const std::shared_ptr<CLampsLantern>& lantern, bool cancelled)
{
    if (!lantern)
        return;
    const auto [column, row] = CellOf(lantern->GetPosition());
    const std::shared_ptr<CLampsTile> tile = TileAt(column, row);
    if (!cancelled && tile && !tile->IsDisabled() && !tile->IsOccupied())
    {
        tile->SetOccupied(true);
        lantern->PlaceOnTile(CellPosition(column, row), column, row);
        LightTiles(column, row, true);
        if (const int compartment = FindCompartmentIndex(lantern); compartment >= 0)
        {
            m_compartments[size_t(compartment)]->SetNoInput(true);
            m_compartments[size_t(compartment)]->SetVisible(false);
        }
    }
    else if (lantern->IsOnMap())
    {
        const auto [oldColumn, oldRow] = lantern->GetTileCoords();
        if (const std::shared_ptr<CLampsTile> old = TileAt(oldColumn, oldRow))
            old->SetOccupied(true);
        lantern->PlaceOnTile(CellPosition(oldColumn, oldRow), oldColumn, oldRow);
        LightTiles(oldColumn, oldRow, true);
    }
    else if (const int compartment = FindCompartmentIndex(lantern); compartment >= 0)
    {
        lantern->ReturnToCompartment();
        m_compartments[size_t(compartment)]->SetVisible(true);
    }
    m_current.reset();
}

std::shared_ptr<CLampsLantern> CLampsMinigame::CreateLantern(uint32_t index, int column, int row)
{
    const std::shared_ptr<CHierarchyObject> prototype = m_lanternsTemplate.lock();
    const std::shared_ptr<CHierarchyObject> parent = m_lanternsParent.lock();
    const std::shared_ptr<IHierarchy> hierarchy = prototype ? prototype->GetHierarchy() : nullptr;
    if (!std::dynamic_pointer_cast<CLampsLantern>(prototype) || !parent || !hierarchy)
    {
        TARVO_LOG_ERROR(1, "Lamps minigame '%s': the lanterns template is not a CLampsLantern; no lantern is made",
                        GetFullName().c_str());
        return nullptr;
    }
    const auto lantern = std::dynamic_pointer_cast<CLampsLantern>(hierarchy->CloneObject(prototype, parent));
    if (!lantern)
        return nullptr;
    if (column == -1 && row == -1)
    {
        lantern->Rename(lantern->GetName() + "A" + std::to_string(index));
        lantern->ReturnToCompartment();
        if (index < m_compartments.size())
            lantern->SetGlobalPosition(m_compartments[index]->GetGlobalPosition());
        lantern->SetRestPosition(lantern->GetPosition().x, lantern->GetPosition().y);
    }
    else
    {
        lantern->Rename(lantern->GetName() + "I" + std::to_string(index));
        lantern->SetPosition(CellPosition(column, row));
        PlaceLantern(lantern);
        if (const std::shared_ptr<CLampsTile> tile = TileAt(column, row))
            tile->SetOccupied(true);
    }
    lantern->SetVisible(true);
    lantern->SetEnforceColor(true);
    lantern->SetDragEnabled(!m_useGrab);
    lantern->SetGrabEnabled(m_useGrab);
    lantern->ShowOverCursor();
    lantern->SetChangeCursorOnGrab(true);
    lantern->SetMinigame(std::static_pointer_cast<CLampsMinigame>(GetSharedSelf()));
    return lantern;
}

bool CLampsMinigame::HasReferences(const char* message)
{
    if (m_lanternCompartment.lock() && m_lanternsParent.lock() && m_tilesParent.lock() && m_lanternsTemplate.lock())
        return true;
    TARVO_LOG_INFO(1, "%s: %s", GetFullName().c_str(), message);
    return false;
}

void CLampsMinigame::StartGame()
{
    ClampTileSize();
    if (!HasReferences("Parent containers for required fields not set! Set Lanterns Map parent, \t\t\t\t\t   "
                       "Lanterns Compartment and Tiles parent, and define Lanterns Template."))
        return;
    // A relaunch after a stop goes on with the lanterns it has.
    if (!m_table.empty())
        return;
    if (!m_temp2.empty())
    {
        RestoreState();
        return;
    }
    BuildBoard();
    std::vector<std::pair<int, int>> occupied;
    for (size_t row = 0; row < m_board.size(); ++row)
        for (size_t column = 0; column < m_board[row].size(); ++column)
        {
            const std::shared_ptr<CLampsTile>& tile = m_board[row][column];
            if (!tile->IsEnabled())
                continue;
            tile->SetVisible(false);
            if (tile->IsInitiallyOccupied())
                occupied.emplace_back(int(column), int(row));
        }
    m_moveTimer = -1.0f;
    CollectCompartments();
    if (m_compartments.empty())
        return;
    if (!std::dynamic_pointer_cast<CLampsLantern>(m_lanternsTemplate.lock()))
    {
        TARVO_LOG_ERROR(1, "Lamps minigame '%s': the lanterns template is not a CLampsLantern; no lantern is made",
                        GetFullName().c_str());
        return;
    }
    m_lanternCount = uint32_t(m_compartments.size());
    for (uint32_t i = 0; i < m_compartments.size(); ++i)
        if (const std::shared_ptr<CLampsLantern> lantern = CreateLantern(i, -1, -1))
            m_table[uint32_t(m_table.size())] = {m_compartments[i]->GetGUID(), lantern->GetGUID()};
    for (size_t i = 0; i < occupied.size(); ++i)
        if (const std::shared_ptr<CLampsLantern> lantern =
                CreateLantern(uint32_t(i), occupied[i].first, occupied[i].second))
            m_table[uint32_t(m_table.size())] = {KELM_GUID(), lantern->GetGUID()};
    m_lanternCount += uint32_t(occupied.size());
    CollectLanterns();
    for (const auto& [number, entry] : m_table)
    {
        m_temp1.emplace_back(entry.first);
        m_temp2.emplace_back(entry.second);
    }
}

void CLampsMinigame::RestoreState()
{
    BuildBoard();
    CollectCompartments();
    CollectLanterns();
    m_table.clear();
    for (size_t i = 0; i < m_temp1.size() && i < m_temp2.size(); ++i)
        m_table[uint32_t(i)] = {m_temp1[i].GetGuid(), m_temp2[i].GetGuid()};
    for (const auto& row : m_board)
        for (const std::shared_ptr<CLampsTile>& tile : row)
            if (tile->IsEnabled())
                tile->SetVisible(false);
    m_lanternCount = uint32_t(m_table.size());
    const auto self = std::static_pointer_cast<CLampsMinigame>(GetSharedSelf());
    for (const std::shared_ptr<CLampsLantern>& lantern : m_lanterns)
    {
        if (!lantern->IsOnMap())
            continue;
        lantern->SetMinigame(self);
        // The lift and the drop cancel out; the light afterwards is the one kept.
        LiftLantern(lantern);
        PlaceLantern(lantern);
        const auto [column, row] = lantern->GetTileCoords();
        LightTiles(column, row, true);
    }
}

void CLampsMinigame::OnLoad()
{
    m_loading = true;
    CBaseMinigame::OnLoad();
    ClampTileSize();
    if (HasReferences("Parent containers for required fields not set!\t\t\t\t\t   Set Lanterns Map parent, "
                      "Lanterns Compartment and Tiles parent, and define Lanterns Template."))
    {
        if (IsActive())
            RestoreState();
        const auto self = std::static_pointer_cast<CLampsMinigame>(GetSharedSelf());
        for (const std::shared_ptr<CLampsLantern>& lantern : CollectBelow<CLampsLantern>(m_lanternsParent.lock()))
            lantern->SetMinigame(self);
    }
    m_loading = false;
}

void CLampsMinigame::CloseLanternInput(const std::shared_ptr<CLampsLantern>& lantern)
{
    lantern->HideOverCursor();
    lantern->SetDragEnabled(false);
    lantern->SetGrabEnabled(false);
    lantern->SetNoInput(true);
}

void CLampsMinigame::Solve()
{
    for (const std::shared_ptr<CWidget>& compartment : m_compartments)
        compartment->SetVisible(false);
    std::vector<std::shared_ptr<CLampsLantern>> toMove;
    for (uint32_t i = 0; i < m_lanternCount && i < m_lanterns.size(); ++i)
    {
        const std::shared_ptr<CLampsLantern>& lantern = m_lanterns[i];
        lantern->SetVisible(true);
        CloseLanternInput(lantern);
        const auto [column, row] = lantern->GetTileCoords();
        const std::shared_ptr<CLampsTile> tile = TileAt(column, row);
        if (!lantern->IsOnMap() || !tile || !tile->IsSolution())
        {
            LiftLantern(lantern);
            toMove.push_back(lantern);
        }
    }
    vec2 origin;
    if (const auto parent = std::dynamic_pointer_cast<CHierarchyObject2D>(m_lanternsParent.lock()))
        origin = parent->GetGlobalPosition();
    m_moveTimer = m_solveDuration / 3.0f;
    size_t next = 0;
    for (size_t row = 0; row < m_board.size() && next < toMove.size(); ++row)
        for (size_t column = 0; column < m_board[row].size() && next < toMove.size(); ++column)
        {
            const std::shared_ptr<CLampsTile>& tile = m_board[row][column];
            if (!tile->IsSolution() || tile->IsOccupied())
                continue;
            const vec2 target = origin + CellPosition(int(column), int(row));
            MoveObject(toMove[next], target, m_moveTimer);
            toMove[next]->HideOverCursor();
            ++next;
        }
}

void CLampsMinigame::AutoSolve()
{
    Solve();
    m_autoSolved = true;
}

void CLampsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (m_moveTimer > 0.0f)
    {
        m_moveTimer -= timeStep;
        if (m_moveTimer < 0.0f)
        {
            for (uint32_t i = 0; i < m_lanternCount && i < m_lanterns.size(); ++i)
                PlaceLantern(m_lanterns[i]);
            m_finishDelay = 2.0f * m_solveDuration / 3.0f;
        }
    }
    if (m_autoSolved && HasNoRunningTasks() && !IsFinished())
    {
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (m_finishDelay < 0.0f || (hierarchy && hierarchy->IsFastForwarding()))
        {
            FinishGame();
            return;
        }
    }
    m_finishDelay -= timeStep;
}

void CLampsMinigame::FinishGame()
{
    for (const std::shared_ptr<CLampsLantern>& lantern : m_lanterns)
        CloseLanternInput(lantern);
    CBaseMinigame::FinishGame();
}

void RegisterLampsClasses()
{
    CLampsMinigame::GetStaticTypeInfo();
    CLampsLantern::GetStaticTypeInfo();
    CLampsTile::GetStaticTypeInfo();
}
} // namespace Tarvo
