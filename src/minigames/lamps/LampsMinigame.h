#pragma once
// The lamps puzzle: lanterns carried onto a board of tiles.
//
// CLampsTile: one cell of the board, a panel whose visibility is its light.
// "Is disabled" refuses lanterns, stops beams and does not count for the
// win; "Is solution" marks the targets of the skip; "Is initially occupied"
// gets a lantern at the start; "Is occupied" (saved) says a lantern stands on
// it.
//
// CLampsLantern: the piece the player carries (drag, or grab with "Use
// grab"); it forwards its gestures to its minigame, records the cell it
// stands on ("on_map", "arrx", "arry", saved) and plays "Light On" when it
// lights up and "Light Off" when it goes dark (not while its minigame is
// inactive or restores a saved game).
//
// CLampsMinigame: at the start it copies "Lanterns Template" under "Lanterns
// Parent" once for every compartment (the widgets of "Lantern Compartment")
// and once for every initially occupied tile. A lantern set down on a free,
// enabled tile lights its tile and, along its row and column, every tile up
// to the first disabled tile or the edge; the puzzle is solved when every
// tile that is not disabled is lit. A drop anywhere else sends the lantern
// back to its tile or its compartment. The cell of a lantern is its position
// in "Lanterns Parent" divided by "Tile Width" and "Tile Height", rounded
// (x / width + 0.5, truncated). A skip glides the lanterns onto the free
// solution tiles and finishes. The board survives saving through the saved
// fields of the minigame ("temp1", "temp2": the lantern table), the tiles and
// the lanterns.
//
// Sound forms: "Tile Width" and "Tile Height" are at least 1 (raised at load
// and at an edit); a relaunch after a stop keeps the lanterns it has (and a
// minigame loaded stopped takes its lanterns back from the table) instead of
// making a second set; a template that is not a CLampsLantern is an error and
// makes no lantern; after a load the lanterns searched are the table's.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"
#include "values/Guid.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tarvo
{
class CLampsMinigame;
class CScenario;
class CWidget;

class CLampsTile : public CPanel
{
    TARVO_DECLARE_CLASS(CLampsTile, CPanel)

public:
    CLampsTile();
    ~CLampsTile() override;

    bool IsSolution() const { return m_solution; }
    bool IsInitiallyOccupied() const { return m_initiallyOccupied; }
    bool IsOccupied() const { return m_occupied; }
    void SetOccupied(bool occupied) { m_occupied = occupied; }
    bool IsDisabled() const { return m_disabled; }
    int GetLightCount() const { return m_lightCount; }
    void AddLight() { ++m_lightCount; }
    int RemoveLight() { return --m_lightCount; }

private:
    bool m_solution = false;
    bool m_initiallyOccupied = false;
    bool m_disabled = false;
    bool m_occupied = false;
    int32_t m_lightCount = 0;
};

class CLampsLantern : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CLampsLantern, CMinigameObject)

public:
    CLampsLantern();
    ~CLampsLantern() override;

    virtual std::shared_ptr<CLampsMinigame> GetMinigame();
    virtual void SetMinigame(const std::shared_ptr<CLampsMinigame>& minigame) { m_owner = minigame; }
    virtual void SetRestPosition(float x, float y) { m_restPosition = vec2(x, y); }

    bool IsOnMap() const { return m_onMap; }
    std::pair<int32_t, int32_t> GetTileCoords() const { return {m_arrx, m_arry}; }
    const vec2& GetRestPosition() const { return m_restPosition; }
    void SetLight(bool on);
    // Stands on the cell at the position; the previous cell is returned.
    std::pair<int32_t, int32_t> PlaceOnTile(const vec2& position, int32_t column, int32_t row);
    // Back to the rest position, dark, transparent and off the map.
    void ReturnToCompartment();

    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    // Shown whenever visible: a transparent lantern in its compartment can be taken.
    bool IsActive() override;

private:
    std::shared_ptr<CLampsLantern> Self();

    reference_ptr<CScenario> m_lightOn;
    reference_ptr<CScenario> m_lightOff;
    bool m_onMap = false;
    int32_t m_arrx = 0;
    int32_t m_arry = 0;
    vec2 m_restPosition;
    std::weak_ptr<CLampsMinigame> m_owner;
};

class CLampsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CLampsMinigame, CBaseMinigame)

public:
    using Board = std::vector<std::vector<std::shared_ptr<CLampsTile>>>;

    CLampsMinigame();
    ~CLampsMinigame() override;

    virtual void TakeLantern(const std::shared_ptr<CLampsLantern>& lantern);
    virtual void LightTiles(int column, int row, bool on);
    virtual std::shared_ptr<CLampsLantern> CreateLantern(uint32_t index, int column, int row);
    virtual void LiftLantern(const std::shared_ptr<CLampsLantern>& lantern);
    virtual void DropLantern(const std::shared_ptr<CLampsLantern>& lantern, bool cancelled);
    virtual void PlaceLantern(const std::shared_ptr<CLampsLantern>& lantern) { DropLantern(lantern, false); }
    virtual int FindCompartmentIndex(const std::shared_ptr<CLampsLantern>& lantern) const;
    virtual void OnLanternDragStart(const std::shared_ptr<CLampsLantern>& lantern);
    virtual void OnLanternDragEnd();
    virtual void OnLanternDragCancel();
    virtual void OnLanternGrabStart(const std::shared_ptr<CLampsLantern>& lantern);
    virtual void OnLanternGrabEnd();
    virtual void OnLanternGrabCancel();
    virtual bool IsSolved() const;
    virtual bool IsLoading() const { return m_loading; }

    // The cell of a position in "Lanterns Parent"; -1 for a negative index.
    std::pair<int, int> CellOf(const vec2& position) const;
    vec2 CellPosition(int column, int row) const;
    std::shared_ptr<CLampsTile> TileAt(int column, int row) const;
    const Board& GetBoard() const { return m_board; }
    const std::vector<std::shared_ptr<CLampsLantern>>& GetLanterns() const { return m_lanterns; }
    const std::vector<std::shared_ptr<CWidget>>& GetCompartments() const { return m_compartments; }
    size_t GetTableSize() const { return m_table.size(); }
    uint32_t GetTileWidth() const { return m_tileWidth; }
    uint32_t GetTileHeight() const { return m_tileHeight; }

    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void Destroy() override;

private:
    bool HasReferences(const char* message);
    void BuildBoard();
    void CollectCompartments();
    void CollectLanterns();
    // Board, lists, table and lights back from the saved fields.
    void RestoreState();
    void Solve();
    void ClampTileSize();
    bool IsUsable(const std::shared_ptr<CLampsTile>& tile) const;
    void CloseLanternInput(const std::shared_ptr<CLampsLantern>& lantern);

    // ---- Reflected
    reference_ptr<CHierarchyObject> m_tilesParent;
    reference_ptr<CHierarchyObject> m_lanternsParent;
    reference_ptr<CHierarchyObject> m_lanternsTemplate;
    reference_ptr<CHierarchyObject> m_lanternCompartment;
    uint32_t m_tileWidth = 64;
    uint32_t m_tileHeight = 64;
    float m_solveDuration = 1.0f;
    bool m_useGrab = false;
    std::vector<reference_ptr<CHierarchyObject2D>> m_temp1;
    std::vector<reference_ptr<CHierarchyObject2D>> m_temp2;

    // ---- Run-time
    Board m_board;
    std::vector<std::shared_ptr<CLampsLantern>> m_lanterns;
    std::vector<std::shared_ptr<CWidget>> m_compartments;
    std::map<uint32_t, std::pair<KELM_GUID, KELM_GUID>> m_table;
    uint32_t m_lanternCount = 0;
    float m_moveTimer = 0.0f;
    float m_finishDelay = 0.0f;
    bool m_autoSolved = false;
    bool m_carrying = false;
    bool m_loading = false;
    std::weak_ptr<CLampsLantern> m_current;
};

void RegisterLampsClasses();
} // namespace Tarvo
