// The cables board: its grid of cells, the deal of the plugs, the upper
// symbols, the moves of a plug and the win check.
#include "minigames/cables/Cables.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/cables/CableCord.h"
#include "minigames/cables/CablesInternal.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Trigger.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCablesMinigame, 0)

namespace
{
constexpr const char* kCablesRootName = "CONNECTORS_ROOT";
constexpr const char* kCablesLinksGroup = "Links";
constexpr const char* kCablesTextureFilter = "Texture Name";
} // namespace

// ---- CCablesMinigame

bool CCablesMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCablesMinigame;
    // "Horizontal Count" is the number of rows, "Vertical Count" that of columns.
    type->AddField(CreateClassField("", "Horizontal Count", &C::m_rows));
    type->AddField(CreateClassField("", "Vertical Count", &C::m_columns));
    type->AddField(CreateClassField("", "Images Width", &C::m_imagesWidth));
    type->AddField(CreateClassField("", "Images Height", &C::m_imagesHeight));
    type->AddField(CreateClassField("", "Images Shift", &C::m_imagesShift));
    type->AddField(CreateClassVectorField("", "Symbols Position Markers", &C::m_markers));
    type->AddField(CreateClassField("", "Connectors Shift", &C::m_connectorsShift));
    for (const auto& [name, member] : {std::pair{"Symbols Textures", &C::m_symbolTextures},
                                       std::pair{"Displayed Symbols", &C::m_displayedSymbols}})
        SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassVectorField("", name, member)), kFieldFileName),
                           kCablesTextureFilter);
    type->AddField(CreateClassField("", "Reference Connector", &C::m_referenceConnector));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Cord texture", &C::m_cordTexture)),
                                       kFieldFileName),
                       kCablesTextureFilter);
    type->AddField(CreateClassField("", "Cord Width", &C::m_cordWidth));
    type->AddField(CreateClassField("", "Hide First Cable", &C::m_hideFirstCable));
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kCablesLinksGroup)), kFieldDropDown),
                         &C::FillLinkClassList);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Need Init", &C::m_needInit)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Connected Matrix", &C::m_matrix)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Textures Order", &C::m_texturesOrder)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Symbols", &C::m_symbols)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Upper Symbols", &C::m_upperSymbols)), kFieldReadOnly);
    for (const char* event : {"OnWrongMove", "OnGoodMove", "OnCablePick", "OnCableDrop"})
        AddActionListField(type, event);
    return true;
}

std::shared_ptr<CDropDownList> CCablesMinigame::FillLinkClassList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CCableLink");
    return list;
}

CCablesMinigame::CCablesMinigame() = default;
CCablesMinigame::~CCablesMinigame() = default;

bool CCablesMinigame::InEditor() const
{
    return CablesInEditor(*this);
}

std::vector<std::shared_ptr<CCableLink>> CCablesMinigame::GetLinks() const
{
    std::vector<std::shared_ptr<CCableLink>> links;
    for (reference_ptr<CCableLink>& link : m_links)
        links.push_back(link.lock());
    return links;
}

float CCablesMinigame::CellWidth() const
{
    return m_columns > 0 ? GetWidth() / float(m_columns) : 0.0f;
}

float CCablesMinigame::CellHeight() const
{
    return m_rows > 0 ? GetHeight() / float(m_rows) : 0.0f;
}

void CCablesMinigame::CellOf(int index, int& column, int& row) const
{
    column = m_columns > 0 ? index % m_columns : 0;
    row = m_columns > 0 ? index / m_columns : 0;
}

bool CCablesMinigame::IndexOf(int column, int row, size_t& index) const
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return false;
    index = size_t(row) * size_t(m_columns) + size_t(column);
    return index < m_matrix.size();
}

vec2 CCablesMinigame::CellPoint(int column, int row) const
{
    // Cells count from the board's position (its pivot), as its symbols do.
    const vec2 p = CablesToScene(*this, GetGlobalPosition());
    return CablesToScreen(*this, vec2(p.x + (float(column) + 0.5f) * CellWidth() + m_connectorsShift.x,
                                      p.y + (float(row) + 0.5f) * CellHeight() + m_connectorsShift.y));
}

void CCablesMinigame::PutOnCell(const Connector& connector, int column, int row)
{
    connector->SetGlobalPosition(CellPoint(column, row));
    connector->SetCell(column, row);
    connector->SetLastCell(column, row);
}

void CCablesMinigame::ResetFirstEntryOf(const Connector& connector)
{
    for (reference_ptr<CCableConnector>& entry : m_matrix)
        if (entry.lock() == connector)
        {
            entry.Reset();
            return;
        }
}

// ---- Set-up

void CCablesMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    ClampCounts();
    if (InEditor())
        return;
    m_links.clear();
    const std::shared_ptr<IHierarchyObjectCollection> links = CollectGroupChildrenOfType(
        GetSharedSelf(), GetStaticTypeInfo()->FindField(kCablesLinksGroup, ""), CCableLink::GetStaticTypeInfo());
    for (int i = 0; i < links->GetCount(); ++i)
        if (const auto link = std::dynamic_pointer_cast<CCableLink>(links->GetObject(i)))
            m_links.push_back(CableRef(link));
    // A board still to be dealt is dealt at the first entry into its
    // location, so that a scene loaded (or compiled) without being played
    // keeps no deal of its own.
    if (!m_needInit)
        RestoreMatrix();
}

bool CCablesMinigame::ClampCounts()
{
    const int rows = std::clamp(m_rows, kMinCount, kMaxCount);
    const int columns = std::clamp(m_columns, kMinCount, kMaxCount);
    if (rows == m_rows && columns == m_columns)
        return false;
    TARVO_LOG_WARNING(0, "Cables '%s': %d rows by %d columns are outside %d .. %d; the board has %d by %d",
                      GetFullName().c_str(), m_rows, m_columns, kMinCount, kMaxCount, rows, columns);
    m_rows = rows;
    m_columns = columns;
    return true;
}

void CCablesMinigame::RestoreMatrix()
{
    // Each plug keeps its own cell; the matrix is made to agree with them, so
    // a matrix lost or damaged in a save cannot lose or double a plug.
    m_matrix.assign(size_t(std::max(m_rows, 0)) * size_t(std::max(m_columns, 0)), reference_ptr<CCableConnector>());
    for (reference_ptr<CCableLink>& entry : m_links)
        if (const std::shared_ptr<CCableLink> link = entry.lock())
            for (const Connector& plug : {link->GetConnectorA(), link->GetConnectorB()})
            {
                size_t index = 0;
                if (!plug || !IndexOf(plug->GetCellX(), plug->GetCellY(), index))
                    continue;
                if (m_matrix[index].lock())
                {
                    TARVO_LOG_ERROR(0, "Cables '%s': plugs %s and %s were saved in the same cell %d , %d; %s is off the board",
                                    GetFullName().c_str(), m_matrix[index].lock()->GetName().c_str(),
                                    plug->GetName().c_str(), plug->GetCellX(), plug->GetCellY(), plug->GetName().c_str());
                    plug->SetCell(-1, -1);
                    continue;
                }
                m_matrix[index] = CableRef(plug);
                plug->SetLastCell(plug->GetCellX(), plug->GetCellY());
            }
}

size_t CCablesMinigame::PluggedLinkCount() const
{
    // One link per column gets plugs; the links past them have none.
    return std::min(size_t(std::max(m_columns, 0)), m_links.size());
}

void CCablesMinigame::SetUp()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    m_matrix.assign(size_t(std::max(m_rows, 0)) * size_t(std::max(m_columns, 0)), reference_ptr<CCableConnector>());
    ShuffleTextures();
    CreateSymbols();
    std::shared_ptr<IHierarchyObject> root = FindChildByName(kCablesRootName);
    if (!std::dynamic_pointer_cast<CHierarchyObject>(root))
        root = hierarchy->CreateObject(kCablesRootName, "CHierarchyObject", GetSharedSelf());
    const auto self = std::dynamic_pointer_cast<CCablesMinigame>(GetSharedSelf());
    // The links learn their symbol cells before the plugs are dealt, so that
    // no plug is dealt onto a cell of its own cable.
    for (reference_ptr<CCableLink>& entry : m_links)
        if (const std::shared_ptr<CCableLink> link = entry.lock())
        {
            link->SetMinigame(self);
            link->FindSymbolCells();
        }
    const size_t n = PluggedLinkCount();
    if (n < m_links.size())
        TARVO_LOG_WARNING(0, "Cables '%s': %d links for %d columns; only the first %d get plugs and count for the win",
                          GetFullName().c_str(), int(m_links.size()), m_columns, int(n));
    for (size_t i = 0; i < n; ++i)
    {
        const std::shared_ptr<CCableLink> link = m_links[i].lock();
        if (!link)
            continue;
        int sx = 0, sy = 0, ex = 0, ey = 0;
        link->GetStart(sx, sy);
        link->GetEnd(ex, ey);
        const Connector c1 = CreateNewConnector(sx, sy, ex, ey, root);
        const Connector c2 = CreateNewConnector(sx, sy, ex, ey, root);
        if (c1)
        {
            c1->SetupCable(link->GetCableColor(), link, c2);
            if (c2)
                c2->SetupCable(link->GetCableColor(), link, c1);
        }
        if (c1 && c2 && c1->GetCellX() < c2->GetCellX())
            link->SetConnectors(c1, c2);
        else
            link->SetConnectors(c2, c1);
        CreateCord(link, root);
        if (m_hideFirstCable && i == 0)
            link->ShowCable(false);
    }
    for (reference_ptr<CCableLink>& entry : m_links)
        if (const std::shared_ptr<CCableLink> link = entry.lock())
            link->BringConnectorsUp();
    UpdateUpperSymbols();
    m_needInit = false;
}

void CCablesMinigame::ShuffleTextures()
{
    m_texturesOrder = m_symbolTextures;
    const size_t count = m_texturesOrder.size();
    const bool inStep = m_displayedSymbols.size() == count;
    for (size_t remaining = count; remaining > 0; --remaining)
    {
        const size_t j = size_t(NextRandom() % uint32_t(remaining));
        m_texturesOrder.push_back(m_texturesOrder[j]);
        m_texturesOrder.erase(m_texturesOrder.begin() + std::ptrdiff_t(j));
        if (inStep)
        {
            m_displayedSymbols.push_back(m_displayedSymbols[j]);
            m_displayedSymbols.erase(m_displayedSymbols.begin() + std::ptrdiff_t(j));
        }
    }
}

void CCablesMinigame::CreateSymbols()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    while (!m_symbols.empty())
    {
        if (const std::shared_ptr<CPanel> panel = m_symbols.front().lock())
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(panel));
        m_symbols.erase(m_symbols.begin());
    }
    const float cw = CellWidth();
    const float ch = CellHeight();
    const float iw = float(m_imagesWidth);
    const float ih = float(m_imagesHeight);
    const auto makePanel = [&](const char* name)
    {
        const auto panel = std::dynamic_pointer_cast<CPanel>(hierarchy->CreateObject(name, "CPanel", GetSharedSelf()));
        if (panel)
        {
            panel->SetWidth(iw);
            panel->SetHeight(ih);
            panel->SetAlphaBlendMode(1);
            panel->SetNoInput(true);
            panel->SetMarked(true);
        }
        return panel;
    };
    const size_t cells = size_t(std::max(m_rows, 0)) * size_t(std::max(m_columns, 0));
    for (size_t k = 0; k < cells && k < m_texturesOrder.size(); ++k)
    {
        const std::shared_ptr<CPanel> panel = makePanel("Symbol");
        if (!panel)
            continue;
        panel->SetTextureName(m_texturesOrder[k]);
        int column = 0, row = 0;
        CellOf(int(k), column, row);
        panel->SetPosition(vec2((float(column) + 0.5f) * cw - iw * 0.5f + m_imagesShift.x,
                                (float(row) + 0.5f) * ch - ih * 0.5f + m_imagesShift.y));
        m_symbols.push_back(CableRef(panel));
    }
    for (int j = 0; j < 2 * m_rows; ++j)
    {
        const std::shared_ptr<CPanel> panel = makePanel("MainSymbol");
        if (!panel)
            continue;
        panel->SetVisible(false);
        panel->SetCenterPivot(true);
        const size_t m = size_t(j / 2);
        const std::shared_ptr<CWidget> marker = m < m_markers.size() ? m_markers[m].lock() : nullptr;
        if (marker)
            panel->SetGlobalPosition(marker->GetGlobalPosition());
        else
            panel->SetPosition(vec2((float(m) + 0.5f) * cw - iw * 0.5f, 0.5f * ch - ih * 0.5f - ch));
        m_upperSymbols.push_back(CableRef(panel));
    }
}

CCablesMinigame::Connector CCablesMinigame::CreateNewConnector(int startX, int startY, int endX, int endY,
                                                               const std::shared_ptr<IHierarchyObject>& root)
{
    const long long s = (long long)startY * m_columns + startX;
    const long long e = (long long)endY * m_columns + endX;
    long long chosen = -1;
    for (int tries = 0; tries < kRandomTries && !m_matrix.empty(); ++tries)
    {
        const long long j = (long long)(NextRandom() % uint32_t(m_matrix.size()));
        if (!m_matrix[size_t(j)].lock() && j != s && j != e)
        {
            chosen = j;
            break;
        }
    }
    if (chosen < 0)
        for (size_t j = 0; j < m_matrix.size(); ++j)
            if (!m_matrix[j].lock())
            {
                chosen = (long long)j;
                break;
            }
    if (chosen < 0)
        return nullptr;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    Connector connector;
    if (const Connector reference = m_referenceConnector.lock())
        connector = std::dynamic_pointer_cast<CCableConnector>(hierarchy->CloneObject(reference, root));
    else
        connector = std::dynamic_pointer_cast<CCableConnector>(hierarchy->CreateObject("Connector", "CCableConnector", root));
    if (!connector)
        return nullptr;
    int column = 0, row = 0;
    CellOf(int(chosen), column, row);
    PutOnCell(connector, column, row);
    connector->SetMinigame(std::dynamic_pointer_cast<CCablesMinigame>(GetSharedSelf()));
    connector->SetNoInput(false);
    connector->Show();
    if (connector->IsOnLinkEnd())
        TARVO_LOG_WARNING(0, " >> WTF <<");
    m_matrix[size_t(chosen)] = CableRef(connector);
    return connector;
}

bool CCablesMinigame::CreateCord(const std::shared_ptr<CCableLink>& link, const std::shared_ptr<IHierarchyObject>& root)
{
    if (!link)
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto cord =
        std::dynamic_pointer_cast<CPhysicsCableObject>(hierarchy->CreateObject("Cord", "CPhysicsCableObject", root));
    if (!cord)
        return false;
    cord->SetWidth(600.0f);
    cord->SetHeight(m_cordWidth);
    cord->SetTexture(m_cordTexture);
    cord->SetSegmentsCount(20);
    cord->SetCorrectIterations(3);
    cord->SetCorrectLevels(3);
    cord->LockCordChanges();
    cord->SetColor(link->GetCableColor());
    link->SetCord(cord);
    return true;
}

// ---- Upper symbols and the win check

bool CCablesMinigame::FindSymbolCell(unsigned symbol, int& x, int& y) const
{
    if (symbol >= m_symbolTextures.size() || symbol >= m_texturesOrder.size() || m_texturesOrder.empty())
        return false;
    const auto at = std::find(m_texturesOrder.begin(), m_texturesOrder.end(), m_symbolTextures[symbol]);
    if (at == m_texturesOrder.end())
        return false;
    CellOf(int(at - m_texturesOrder.begin()), x, y);
    return true;
}

std::string CCablesMinigame::GetSymbolTexture(int column, int row) const
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return std::string();
    const size_t k = size_t(row) * size_t(m_columns) + size_t(column);
    if (k >= m_texturesOrder.size())
        return std::string();
    return m_displayedSymbols.size() == m_texturesOrder.size() ? m_displayedSymbols[k] : m_texturesOrder[k];
}

void CCablesMinigame::UpdateUpperSymbols()
{
    for (reference_ptr<CPanel>& entry : m_upperSymbols)
        if (const std::shared_ptr<CPanel> panel = entry.lock())
            panel->SetVisible(false);
    for (size_t i = 0; i < m_links.size(); ++i)
    {
        const std::shared_ptr<CCableLink> link = m_links[i].lock();
        if (!link)
            continue;
        link->IsConnectionOk();
        const Connector ends[2] = {link->GetConnectorA(), link->GetConnectorB()};
        for (size_t side = 0; side < 2; ++side)
        {
            const size_t slot = 2 * i + side;
            const std::shared_ptr<CPanel> panel = slot < m_upperSymbols.size() ? m_upperSymbols[slot].lock() : nullptr;
            if (!panel || !ends[side])
                continue;
            panel->SetTextureName(GetSymbolTexture(ends[side]->GetCellX(), ends[side]->GetCellY()));
            panel->SetVisible(!ends[side]->IsInHand() && ends[side]->IsVisible());
        }
    }
}

void CCablesMinigame::CheckForEnd()
{
    TARVO_LOG_WARNING(0, "Test links ...");
    bool all = true;
    const size_t n = PluggedLinkCount();
    for (size_t i = 0; i < n; ++i)
        if (const std::shared_ptr<CCableLink> link = m_links[i].lock())
        {
            const bool ok = link->IsConnectionOk();
            all = all && ok;
            TARVO_LOG_WARNING(0, "  [%i] = %d", int(i), ok ? 1 : 0);
        }
    UpdateUpperSymbols();
    if (all)
        FinishGame();
}

// ---- Moves

CCablesMinigame::Connector CCablesMinigame::DropConnector(const Connector& connector, bool swap)
{
    if (!connector)
        return nullptr;
    // A drag ending after the minigame stopped has already moved the plug to
    // the pointer; it goes back to the cell the board holds it on.
    if (!IsActive())
    {
        PlaceConnector(connector->GetLastX(), connector->GetLastY(), connector);
        UpdateUpperSymbols();
        return nullptr;
    }
    vec2 local;
    GlobalToLocal(local, connector->GetGlobalPosition(), false);
    const float cw = CellWidth();
    const float ch = CellHeight();
    // Truncation toward zero: less than a cell left of or above the board is column or row 0.
    const float fx = cw > 0.0f ? local.x / cw : -1.0f;
    const float fy = ch > 0.0f ? local.y / ch : -1.0f;
    const bool onBoard = fx > -1.0f && fy > -1.0f && fx < float(m_columns) && fy < float(m_rows);
    if (!onBoard)
    {
        ReturnCableToLastPos(connector);
        UpdateUpperSymbols();
        return nullptr;
    }
    const int column = int(fx);
    const int row = int(fy);
    Connector displaced;
    const bool place = swap ? !(displaced = PlaceConnectorDisplacing(column, row, connector)) : true;
    if (place && !PlaceConnector(column, row, connector))
        ReturnCableToLastPos(connector);
    CheckForEnd();
    return displaced;
}

bool CCablesMinigame::PlaceConnector(int column, int row, const Connector& connector)
{
    size_t index = 0;
    if (!connector || !IndexOf(column, row, index))
        return false;
    const Connector held = m_matrix[index].lock();
    if (held && held != connector)
        return false;
    ResetFirstEntryOf(connector);
    m_matrix[index] = CableRef(connector);
    PutOnCell(connector, column, row);
    return true;
}

CCablesMinigame::Connector CCablesMinigame::PlaceConnectorDisplacing(int column, int row, const Connector& connector)
{
    size_t index = 0;
    if (!connector || !IndexOf(column, row, index))
        return nullptr;
    const Connector other = m_matrix[index].lock();
    if (!other || other == connector)
        return nullptr;
    ResetFirstEntryOf(connector);
    m_matrix[index] = CableRef(connector);
    PutOnCell(connector, column, row);
    other->SetCell(-1, -1);
    return other;
}

void CCablesMinigame::ReturnCableToLastPos(const Connector& connector)
{
    if (!connector)
        return;
    if (PlaceConnector(connector->GetLastX(), connector->GetLastY(), connector))
    {
        CheckForEnd();
        return;
    }
    TARVO_LOG_ERROR(0, "can't return connector %s to pos %d , %d ", connector->GetName().c_str(), connector->GetLastX(),
                    connector->GetLastY());
}

// ---- Framework hooks

void CCablesMinigame::AutoSolve()
{
    if (!IsActive())
        return;
    for (reference_ptr<CCableConnector>& entry : m_matrix)
        entry.Reset();
    const float cw = CellWidth();
    const float ch = CellHeight();
    for (reference_ptr<CCableLink>& entry : m_links)
    {
        const std::shared_ptr<CCableLink> link = entry.lock();
        if (!link)
            continue;
        int cells[2][2];
        link->GetStart(cells[0][0], cells[0][1]);
        link->GetEnd(cells[1][0], cells[1][1]);
        const Connector ends[2] = {link->GetConnectorA(), link->GetConnectorB()};
        for (size_t side = 0; side < 2; ++side)
            if (ends[side])
            {
                ends[side]->SetPosition(vec2(float(cells[side][0]) * cw, float(cells[side][1]) * ch));
                PlaceConnector(cells[side][0], cells[side][1], ends[side]);
            }
    }
    for (reference_ptr<CCableLink>& entry : m_links)
        if (const std::shared_ptr<CCableLink> link = entry.lock())
            link->IsConnectionOk();
    UpdateUpperSymbols();
    FinishGame();
}

void CCablesMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    if (!m_links.empty() && m_hideFirstCable)
        if (const std::shared_ptr<CCableLink> first = m_links.front().lock())
            first->ShowCable(true);
    UpdateUpperSymbols();
    // A board brought in front with every cable plugged into its two
    // symbols (a save kept it so) finishes at once: no move is left to make.
    const size_t n = PluggedLinkCount();
    bool all = n > 0;
    for (size_t i = 0; i < n && all; ++i)
    {
        const std::shared_ptr<CCableLink> link = m_links[i].lock();
        all = link && link->IsLinkOk();
    }
    if (all)
        FinishGame();
}

void CCablesMinigame::FinishGame()
{
    if (!IsActive() || m_finishing)
        return;
    // A plug in the player's hand is let go first; its return runs the win
    // check again, which must not finish a second time.
    m_finishing = true;
    if (const std::shared_ptr<IWidgetsInputManager> manager = CablesWidgetsInput())
        manager->CancelPress();
    CBaseMinigame::FinishGame();
    m_finishing = false;
}

void CCablesMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    if (m_needInit && !InEditor())
        SetUp();
    if (!m_firstEntryPending)
        return;
    const size_t n = PluggedLinkCount();
    for (size_t i = 0; i < n; ++i)
        if (const std::shared_ptr<CCableLink> link = m_links[i].lock())
            if (const std::shared_ptr<CPhysicsCableObject> cord = link->GetCord())
            {
                link->UpdateCord();
                cord->SimulateSteps(kSettleSteps, kSettleStep);
            }
    m_firstEntryPending = false;
}

void CCablesMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if ((IsFieldNamed(field, "Vertical Count") || IsFieldNamed(field, "Horizontal Count")) && ClampCounts())
        NotifyPropertyChange(field, false);
    const struct
    {
        const char* name;
        int* member;
        int low;
        int high;
    } limits[] = {{"Images Width", &m_imagesWidth, kMinImageSize, kMaxImageSize},
                  {"Images Height", &m_imagesHeight, kMinImageSize, kMaxImageSize}};
    for (const auto& limit : limits)
    {
        if (!IsFieldNamed(field, limit.name))
            continue;
        const int kept = std::clamp(*limit.member, limit.low, limit.high);
        if (kept != *limit.member)
        {
            *limit.member = kept;
            NotifyPropertyChange(field, false);
        }
    }
}

void CCablesMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    if (!InEditor() || m_rows <= 0 || m_columns <= 0)
        return;
    IKelm* const kelm = CablesKelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const vec2 o = GetGlobalPosition();
    const float w = GetWidth();
    const float h = GetHeight();
    const float cw = w / float(m_columns);
    const float ch = h / float(m_rows);
    const color green{0.0f, 1.0f, 0.0f, 1.0f};
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i <= m_rows; ++i)
        renderer->AddDebugLine(vec2(o.x, o.y + float(i) * ch), vec2(o.x + w, o.y + float(i) * ch), green);
    for (int i = 0; i <= m_columns; ++i)
        renderer->AddDebugLine(vec2(o.x + float(i) * cw, o.y), vec2(o.x + float(i) * cw, o.y + h), green);
    renderer->AddDebugLine(o, vec2(o.x + w, o.y), red);
    renderer->AddDebugLine(vec2(o.x, o.y + ch), vec2(o.x + w, o.y + ch), red);
    renderer->AddDebugLine(o, vec2(o.x, o.y + ch), red);
    renderer->AddDebugLine(vec2(o.x + w, o.y), vec2(o.x + w, o.y + ch), red);
}

void RegisterCablesClasses()
{
    CCableConnector::GetStaticTypeInfo();
    CCableLink::GetStaticTypeInfo();
    CCablesMinigame::GetStaticTypeInfo();
    CPhysicsCableObject::GetStaticTypeInfo();
}
} // namespace Tarvo
