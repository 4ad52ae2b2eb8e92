#pragma once
// The find-path puzzle: the player traces a route over a network of path
// points (CPathpoint) by dragging on the map panel, from the start point to
// the end point.
//
// A drag is taken only when it begins nearer than "Maximum distance from
// path" to the anchor: the last checkpoint reached, the start point before
// any. While the pointer stays within that distance of a connection of the
// current point (the distance to the segment, rounded to the nearest whole
// pixel), the path steps to the connected point once the pointer is strictly
// nearer to it than to the current point; several steps may happen in one
// update. Reaching a new checkpoint commits the path drawn so far, moves the
// anchor there and plays "Move Sound". Releasing, cancelling or leaving the
// corridor drops what was drawn since the anchor; leaving it also plays "Out
// of map borders scenario". Reaching the end point finishes the game.
//
// The walked connections are drawn as one mesh of path images ("Path
// texture"'s picture and size, "Path density" images per image width, each
// centred on the segment's start and the evenly spaced points after it), the
// reached checkpoints as a second mesh of "Checkpoint texture"'s picture
// placed by its pivot; both lie in the minigame's local space and are drawn
// above its subtree. A skip draws every connection between two special
// points and every checkpoint, then finishes; a finished puzzle shows that
// route whenever its location is entered.
//
// Path point positions are read parent-relative and used as points of the
// minigame's local space (content places them as its children). The route
// committed so far ("Walked route", the walked connections as pairs of
// points) and the reached checkpoints ("Reached checkpoints") are kept by a
// save: a game restored unfinished goes on from its last checkpoint with the
// route drawn up to it (what was drawn since, not committed, is dropped, as a
// release would drop it).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CPanel;
class CPathpoint;
class CScenario;
class IGfxCustom2D;
struct SDragGestureEventInfo;

// One connection walked, in the order the player walked it.
struct SPathSegment
{
    std::weak_ptr<CPathpoint> from;
    std::weak_ptr<CPathpoint> to;
};

class CFindPathMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CFindPathMinigame, CBaseMinigame)

public:
    CFindPathMinigame();
    ~CFindPathMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CFindPathMinigame> GetSelf();

    // ---- Wired by InitializeGame to the map panel
    void OnMapDragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void OnMapDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void OnMapDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void OnMapGetExpectedGestures(const SEventCallInfo& info);

    // Every CPathpoint of the scene; the last flagged start and end win.
    void CollectPathpoints();
    // Distance from the point to the segment a-b, rounded to the nearest whole number.
    static unsigned GetDistanceToSegment(const vec2& point, const vec2& a, const vec2& b);

    bool IsTracing() const { return m_tracing; }
    std::shared_ptr<CPathpoint> GetCurrentPathpoint() const { return m_current.lock(); }
    std::shared_ptr<CPathpoint> GetAnchorPathpoint() const { return m_anchor.lock(); }
    const std::vector<std::shared_ptr<SPathSegment>>& GetCommittedSegments() const { return m_committed; }
    const std::vector<std::shared_ptr<SPathSegment>>& GetDragSegments() const { return m_dragSegments; }
    const std::vector<std::weak_ptr<CPathpoint>>& GetReachedCheckpoints() const { return m_reached; }
    const std::shared_ptr<IGfxCustom2D>& GetPathMesh() const { return m_pathMesh; }
    const std::shared_ptr<IGfxCustom2D>& GetCheckpointMesh() const { return m_checkpointMesh; }
    uint32_t GetMeshDrawOrder() const { return m_meshDrawOrder; }

    // ---- Overrides
    void InitializeGame() override;
    void AutoSolve() override;
    void EnterLocation() override;
    void OnLoad() override;
    void Destroy() override;
    void UpdateDrawOrder() override;
    void ApplyDrawOrder(bool changed) override;

private:
    // Collects the points, puts the path at the start and wires the map panel.
    void SetUpRoute();
    void ShowSolvedPath();
    std::shared_ptr<SPathSegment> FindSegment(const std::shared_ptr<CPathpoint>& a,
                                              const std::shared_ptr<CPathpoint>& b) const;
    void CreatePathMeshes();
    void SetupPathMeshes();
    // Fills both meshes from the segments and the reached checkpoints.
    void FillPathMeshes();
    // The segment's n path quads of w x h into the path mesh, centred at
    // equal steps from its start, their vertices from index first on.
    void AddSegmentQuads(const SPathSegment& segment, uint32_t first, float w, float h, size_t n);
    vec2 PointerOf(const SDragGestureEventInfo& drag) const;
    // The committed route and the reached checkpoints into the saved fields,
    // and back (false, with nothing changed, when they name no whole route).
    void KeepRoute();
    bool RestoreRoute();

    bool m_tracing = false;
    vec2 m_pointer;
    reference_ptr<CPanel> m_mapPanel;
    reference_ptr<CPanel> m_pathTexture;
    reference_ptr<CPanel> m_checkpointTexture;
    reference_ptr<CScenario> m_outOfBordersScenario;
    unsigned m_maxDistance = 40;
    float m_pathDensity = 1.0f;
    std::string m_moveSound;
    std::vector<std::weak_ptr<CPathpoint>> m_pathpoints;
    std::weak_ptr<CPathpoint> m_start;
    std::weak_ptr<CPathpoint> m_end;
    std::weak_ptr<CPathpoint> m_current;
    std::weak_ptr<CPathpoint> m_previous;
    std::weak_ptr<CPathpoint> m_anchor;
    uint32_t m_meshDrawOrder = 0;
    std::shared_ptr<IGfxCustom2D> m_pathMesh;
    std::shared_ptr<IGfxCustom2D> m_checkpointMesh;
    std::vector<std::shared_ptr<SPathSegment>> m_committed;
    std::vector<std::shared_ptr<SPathSegment>> m_dragSegments;
    std::vector<std::weak_ptr<CPathpoint>> m_reached;
    // Saved: the committed route as pairs of points, the reached checkpoints.
    std::vector<reference_ptr<CPathpoint>> m_savedRoute;
    std::vector<reference_ptr<CPathpoint>> m_savedReached;
};

void RegisterFindPathClasses();
} // namespace Tarvo
