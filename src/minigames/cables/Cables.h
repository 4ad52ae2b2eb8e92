#pragma once
// The cables puzzle: the player carries cable plugs between the symbol cells
// of a board until both plugs of every cable stand on that cable's two
// symbols; each cable is a sagging, swinging cord drawn between its plugs.
//
// CPhysicsCableObject: a widget owning one CCableCord (CableCord.h) and one
// custom mesh. The cord runs from the middle of the widget's left edge to the
// middle of its right edge in global coordinates; the height is the cord's
// thickness. Every frame outside an editor hierarchy the cord takes one step
// with the frame's time and rewrites the mesh (in full the first time and
// after every rebuild, in place afterwards). Creation and a change of the
// counts, or of the size while "Cord Changes Locked" is clear, rebuild the
// cord straight, storing its thickness ("Used Width") and span ("Used
// Length"); a loaded cord keeps its saved rest length.
//
// CCableLink: one cable, a content object under the minigame's "Links"
// group: its two symbols (indices into "Symbols Textures") and its colour.
// The set-up gives it two connectors and a cord and records the cells its
// symbols were dealt to; every frame it stretches the cord from connector A
// to connector B. It is correct when both connectors stand on its two symbol
// cells (in either order) and neither is in the player's hand; becoming
// correct fires "LinkOk", ceasing to be fires "LinkWrong".
//
// CCableConnector: a plug. Dragged (and, with a mouse, grabbed) while its
// minigame is active; carried, it is lifted above its neighbours with its
// cord, and the "Hand" cursor layer is hidden. Let go, the minigame places it.
// A grab let go onto another plug's cell takes that cell and hands the other
// plug to the player, who carries it on; cancelled, it goes back to the cell
// it came from.
//
// CCablesMinigame: the board ("Horizontal Count" rows by "Vertical Count"
// columns, each kept within [2, 20] when edited, filling the minigame's
// rectangle; cell index = row x columns + column). The first entry into the
// location in play deals the symbols to the cells at random, makes the symbol panels, one
// pair of upper symbols per row (which show what the two plugs of link i
// stand on), and for each of the first "Vertical Count" links two plugs on
// random free cells other than that link's two symbol cells (so no cable
// starts plugged in) and a cord; all of it is saved, so a later load builds
// nothing. A drop finds its cell by truncation toward zero (a point less than
// a cell left of or above the board counts as column or row 0); off the
// board, or (dragged) onto a taken cell, the plug goes back to its last cell.
// The win check runs after every drop and every successful return, and
// finishes when every link is correct. A skip puts every plug on its link's
// cells. "OnCablePick" and "OnCableDrop" fire once per pick-up and let-go.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CCableCord;
class CCableLink;
class CCablesMinigame;
class CDropDownList;
class IGfxCustom2D;

class CPhysicsCableObject : public CWidget
{
    TARVO_DECLARE_CLASS(CPhysicsCableObject, CWidget)

public:
    CPhysicsCableObject();
    ~CPhysicsCableObject() override;

    void LockCordChanges() { m_locked = true; }
    void SetSegmentsCount(int count);
    void SetCorrectIterations(int count);
    void SetCorrectLevels(int count);
    void SetTexture(const std::string& name);
    // count steps of dt between the current ends; no mesh is written.
    void SimulateSteps(int count, float dt);
    // The ends of the cord in global coordinates and its thickness on screen.
    void GetCordEnds(vec2& start, vec2& end, float& thickness) const;

    const std::shared_ptr<CCableCord>& GetCord() const { return m_cord; }
    const std::shared_ptr<IGfxCustom2D>& GetMesh() const { return m_mesh; }
    bool IsCordLocked() const { return m_locked; }
    bool IsMeshBuilt() const { return m_meshBuilt; }
    float GetUsedLength() const { return m_usedLength; }
    float GetUsedWidth() const { return m_usedWidth; }
    int GetSegmentsCount() const { return m_segments; }

    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void ApplyColorToGfx() override;

private:
    // storeMeasures: "Used Width" and "Used Length" from the current ends first.
    void RebuildCord(bool storeMeasures);
    void SetCountField(int& member, int value, const char* field);

    std::string m_texture;
    int m_segments = 50;
    int m_iterations = 5;
    int m_levels = 2;
    float m_usedWidth = 10.0f;
    float m_usedLength = 100.0f;
    bool m_locked = false;

    std::shared_ptr<CCableCord> m_cord;
    std::shared_ptr<IGfxCustom2D> m_mesh;
    bool m_meshBuilt = false;
};

class CCableConnector : public CPanel
{
    TARVO_DECLARE_CLASS(CCableConnector, CPanel)

public:
    // The cursor layer of the hover cursor.
    static constexpr int kCursorLayer = 8;

    CCableConnector();
    ~CCableConnector() override;

    void SetupCable(const color& cableColor, const std::shared_ptr<CCableLink>& link,
                    const std::shared_ptr<CCableConnector>& lined);
    // It stands on its link's start cell or end cell.
    bool IsOnLinkEnd();
    bool IsInHand() const { return m_inHand; }

    int GetCellX() const { return m_cellX; }
    int GetCellY() const { return m_cellY; }
    void SetCell(int column, int row)
    {
        m_cellX = column;
        m_cellY = row;
    }
    // The cell it goes back to; a negative column marks a pending cell held
    // as its complement (-1 - value), decoded at the next pick-up.
    void SetLastCell(int column, int row)
    {
        m_lastX = column;
        m_lastY = row;
    }
    int GetLastX() const { return m_lastX; }
    int GetLastY() const { return m_lastY; }
    std::shared_ptr<CCableLink> GetLink() const { return m_link.lock(); }
    std::shared_ptr<CCableConnector> GetLined() const { return m_lined.lock(); }
    std::shared_ptr<CCablesMinigame> GetMinigame() const { return m_minigame.lock(); }
    void SetMinigame(const std::shared_ptr<CCablesMinigame>& minigame);
    const color& GetCableColor() const { return m_cableColor; }

    void OnCreate(bool loading) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    // The shared part of both pick-ups (after the offsets are set).
    void PickUp(int& drawPriority);
    void Cancel();
    void RaiseToFront();
    std::shared_ptr<CCableConnector> Self();

    int m_cellX = 0;
    int m_cellY = 0;
    mutable reference_ptr<CCableConnector> m_lined;
    mutable reference_ptr<CCableLink> m_link;
    mutable reference_ptr<CCablesMinigame> m_minigame;

    int m_lastX = 0;
    int m_lastY = 0;
    bool m_inHand = false;
    color m_cableColor;
};

class CCableLink : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCableLink, CHierarchyObject)

public:
    CCableLink();
    ~CCableLink() override;

    bool IsConnectionOk();
    void UpdateCord();
    void ShowCable(bool show);
    bool FindSymbolCells();
    void BringConnectorsUp();

    std::shared_ptr<CPhysicsCableObject> GetCord() const { return m_cord.lock(); }
    std::shared_ptr<CCableConnector> GetConnectorA() const { return m_connectorA.lock(); }
    std::shared_ptr<CCableConnector> GetConnectorB() const { return m_connectorB.lock(); }
    std::shared_ptr<CCablesMinigame> GetMinigame() const { return m_minigame.lock(); }
    void SetConnectors(const std::shared_ptr<CCableConnector>& a, const std::shared_ptr<CCableConnector>& b);
    void SetCord(const std::shared_ptr<CPhysicsCableObject>& cord);
    void SetMinigame(const std::shared_ptr<CCablesMinigame>& minigame);
    void GetStart(int& x, int& y) const
    {
        x = m_startX;
        y = m_startY;
    }
    void GetEnd(int& x, int& y) const
    {
        x = m_endX;
        y = m_endY;
    }
    const color& GetCableColor() const { return m_cableColor; }
    bool IsLinkOk() const { return m_linkOk; }
    int GetSymbol1() const { return m_symbol1; }
    int GetSymbol2() const { return m_symbol2; }

    void Update(float timeStep) override;

private:
    color m_cableColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_symbol1 = 0;
    int m_symbol2 = 0;
    int m_startX = 0;
    int m_startY = 0;
    int m_endX = 1;
    int m_endY = 1;
    bool m_linkOk = false;
    mutable reference_ptr<CCableConnector> m_connectorA;
    mutable reference_ptr<CCableConnector> m_connectorB;
    mutable reference_ptr<CCablesMinigame> m_minigame;
    mutable reference_ptr<CPhysicsCableObject> m_cord;
};

class CCablesMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CCablesMinigame, CBaseMinigame)

public:
    using Connector = std::shared_ptr<CCableConnector>;
    static constexpr int kMinCount = 2;
    static constexpr int kMaxCount = 20;
    static constexpr int kMinImageSize = 10;
    static constexpr int kMaxImageSize = 1024;
    static constexpr int kRandomTries = 50;
    static constexpr int kSettleSteps = 100;
    static constexpr float kSettleStep = 0.1f;

    CCablesMinigame();
    ~CCablesMinigame() override;

    // ---- Play (called by the connectors)
    // swap: a grab's let-go (takes an occupied cell, returning the plug it
    // displaced). While inactive the plug goes back to the cell it stood on.
    virtual Connector DropConnector(const Connector& connector, bool swap);
    bool PlaceConnector(int column, int row, const Connector& connector);
    Connector PlaceConnectorDisplacing(int column, int row, const Connector& connector);
    void ReturnCableToLastPos(const Connector& connector);
    void FireCablePick() { FireActionsOfProperty("OnCablePick"); }
    void FireCableDrop() { FireActionsOfProperty("OnCableDrop"); }

    // ---- The board
    bool FindSymbolCell(unsigned symbol, int& x, int& y) const;
    std::string GetSymbolTexture(int column, int row) const;
    void UpdateUpperSymbols();
    void CheckForEnd();
    // The links that get plugs: the first ones, one per column.
    size_t PluggedLinkCount() const;
    // The column and row of a cell index.
    void CellOf(int index, int& column, int& row) const;
    // The global point a connector of the cell stands at.
    vec2 CellPoint(int column, int row) const;

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    const std::vector<reference_ptr<CCableConnector>>& GetMatrix() const { return m_matrix; }
    // The plug standing in the cell of the index (empty for a free cell or past the matrix).
    Connector GetConnectorAt(size_t index) const { return index < m_matrix.size() ? m_matrix[index].lock() : nullptr; }
    const std::vector<std::string>& GetTexturesOrder() const { return m_texturesOrder; }
    const std::vector<reference_ptr<CPanel>>& GetSymbolPanels() const { return m_symbols; }
    const std::vector<reference_ptr<CPanel>>& GetUpperSymbols() const { return m_upperSymbols; }
    std::vector<std::shared_ptr<CCableLink>> GetLinks() const;
    bool NeedsInit() const { return m_needInit; }

    // ---- Overrides
    void UpdateDrawOrder() override;
    void EnterLocation() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override {}

private:
    static std::shared_ptr<CDropDownList> FillLinkClassList();
    bool InEditor() const;
    void SetUp();
    void RestoreMatrix();
    // Brings "Horizontal Count" and "Vertical Count" within their limits,
    // with a warning; true when one was outside them.
    bool ClampCounts();
    void ShuffleTextures();
    void CreateSymbols();
    Connector CreateNewConnector(int startX, int startY, int endX, int endY,
                                 const std::shared_ptr<IHierarchyObject>& root);
    bool CreateCord(const std::shared_ptr<CCableLink>& link, const std::shared_ptr<IHierarchyObject>& root);
    void PutOnCell(const Connector& connector, int column, int row);
    void ResetFirstEntryOf(const Connector& connector);
    bool IndexOf(int column, int row, size_t& index) const;
    float CellWidth() const;
    float CellHeight() const;

    // ---- Reflected
    int m_rows = 0;
    int m_columns = 0;
    int m_imagesWidth = 10;
    int m_imagesHeight = 10;
    vec2 m_imagesShift;
    mutable std::vector<reference_ptr<CWidget>> m_markers;
    vec2 m_connectorsShift;
    std::vector<std::string> m_symbolTextures;
    std::vector<std::string> m_displayedSymbols;
    mutable reference_ptr<CCableConnector> m_referenceConnector;
    std::string m_cordTexture;
    float m_cordWidth = 20.0f;
    bool m_hideFirstCable = false;
    bool m_needInit = true;
    mutable std::vector<reference_ptr<CCableConnector>> m_matrix;
    std::vector<std::string> m_texturesOrder;
    std::vector<reference_ptr<CPanel>> m_symbols;
    std::vector<reference_ptr<CPanel>> m_upperSymbols;

    // ---- Run-time
    mutable std::vector<reference_ptr<CCableLink>> m_links;
    bool m_firstEntryPending = true;
    bool m_finishing = false;
};

void RegisterCablesClasses();
} // namespace Tarvo
