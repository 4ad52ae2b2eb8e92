#pragma once
// The walking graph: where a character may stand and walk.
//
// CGraphNode: a widget marking one spot; "Active" (an inactive node is never
// the start, goal or a waypoint of a route), "Character Scale" (the uniform
// scale of a character standing there), events "OnEnter" and "OnLeave". A
// click on a node sends the default graph character there.
//
// CGraphConnection: joins "Start Node" and "End Node"; "Active",
// "Bidirectional" (false: walked only from start to end), "Custom Distance"
// (0: the cost comes from the node positions and scales), "Animation" (the
// walking direction from start to end; "Auto" derives it from the positions)
// and "Custom Animation" (the image of the "Custom" direction, walked from
// start to end; the way back shows the end-to-start image, which no field
// sets: it is empty).
//
// CGraph: gathers every connection below it into an edge table when it is
// loaded and finds the cheapest route between two nodes (FindPath): a
// uniform-cost search in which equal costs keep the order in which they were
// found and the edges of a node are tried in connection order. The "Active"
// flags are read at every search.
//
// Costs are unsigned 32-bit per connection and summed in 64 bits. A cost that
// cannot be computed (the mean "Character Scale" of the ends is 0 or less, or
// the length is not finite) is the largest cost, 0xFFFFFFFF, with one warning
// naming the connection: such a connection is used only when nothing else
// leads there.
//
// With the debug overlay on, nodes draw an orange diamond (pink for "No
// Input"; faint when inactive) and connections three segments: green for the
// start quarter, blue for the middle half, green or (one-way) red for the end
// quarter, each faint when its node or the connection is inactive.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tarvo
{
class CGraph;

// The opposite walking direction (Forward and Backward, Left and Right,
// Forward Left and Backward Right, Forward Right and Backward Left); every
// other value is its own opposite.
uint32_t OppositeAnimation(uint32_t animation);

class CGraphNode : public CWidget
{
    TARVO_DECLARE_CLASS(CGraphNode, CWidget)

public:
    CGraphNode();
    ~CGraphNode() override;

    bool IsActive() const { return m_active; }
    // Stores the flag and reports the change of "Active" when it differs;
    // always true.
    bool SetActive(bool active);
    float GetCharacterScale() const { return m_characterScale; }

    // "OnEnter" and "OnLeave": the connected functions, then the listed actions.
    void Enter();
    void Leave();

    void Update(float timeStep) override;
    void Click(int kind, const vec2& position) override;

private:
    static CStaticFieldRef s_activeField;
    bool m_active = true;
    float m_characterScale = 1.0f;
};

class CGraphConnection : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CGraphConnection, CHierarchyObject)

public:
    CGraphConnection();
    ~CGraphConnection() override;

    std::shared_ptr<CGraphNode> GetStartNode();
    std::shared_ptr<CGraphNode> GetEndNode();
    bool IsActive() const { return m_active; }
    bool SetActive(bool active);
    bool IsBidirectional() const { return m_bidirectional; }
    uint32_t GetCustomDistance() const { return m_customDistance; }
    const std::string& GetCustomAnimation() const { return m_customAnimation; }
    // The image of the "Custom" direction from end to start: no field, and
    // nothing sets it, so it stays empty.
    const std::string& GetReverseCustomAnimation() const { return m_reverseCustomAnimation; }

    // The cost of walking the connection: "Custom Distance" when set;
    // 0xFFFFFFFF when a node is missing or the cost cannot be computed;
    // otherwise (length + 0.5) / mean scale, truncated.
    uint32_t GetDistance();
    // The cost is computed from the nodes and their scales can be blended
    // along the way (a mean "Character Scale" above 0).
    bool HasComputableScale();
    uint32_t GetForwardAnimation();
    uint32_t GetBackwardAnimation();

    // Hands the connection to the nearest graph above it.
    void NotifyGraph();

    void Update(float timeStep) override;
    void OnCreate(bool loading) override;

private:
    static CStaticFieldRef s_activeField;
    reference_ptr<CGraphNode> m_startNode;
    reference_ptr<CGraphNode> m_endNode;
    bool m_active = true;
    bool m_bidirectional = true;
    uint32_t m_customDistance = 0;
    uint32_t m_animation = 10;
    std::string m_customAnimation;
    std::string m_reverseCustomAnimation;
    bool m_costWarned = false;
};

// One walked connection of a route.
struct SGraphPathStep
{
    std::shared_ptr<CGraphNode> from;
    std::shared_ptr<CGraphNode> to;
    uint32_t cost = 0;
    uint32_t animation = 10;
    uint32_t reverseAnimation = 10;
    std::string customAnimation;
    std::string reverseCustomAnimation;
    // Scales cannot be blended along this step: it is walked linearly.
    bool linear = false;
};

class CGraph : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CGraph, CHierarchyObject)

public:
    CGraph();
    ~CGraph() override;

    // Collects the connections below the graph (pre-order) and builds the edge table.
    void Rebuild();
    // Refreshes the edges of a collected connection; nothing for another one.
    void UpdateConnection(const std::shared_ptr<CGraphConnection>& connection);
    // The cheapest route from start to target into path (empty on entry):
    // false, path untouched, when either is missing or inactive, they are the
    // same node, or nothing leads there.
    bool FindPath(const std::shared_ptr<CGraphNode>& start, const std::shared_ptr<CGraphNode>& target,
                  std::vector<SGraphPathStep>& path);

    void OnLoad() override;
    void AddChild(const std::shared_ptr<CHierarchyObject>& child) override;
    void RemChild(int index) override;

    // The edge table, for tests and measurements: per node index its edges.
    // An edge's target is kNoNode when that end did not resolve at the
    // rebuild: such an edge is never walked.
    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;
    struct SEdge
    {
        uint32_t target;
        uint32_t cost;
        uint32_t connection;
    };
    size_t GetNodeCount() const { return m_nodes.size(); }
    const std::vector<std::vector<SEdge>>& GetEdges() const { return m_edges; }
    // The index of the node in the table; -1 when it has no entry.
    int IndexOf(const CGraphNode* node) const;

private:
    uint32_t NodeIndex(const std::shared_ptr<CGraphNode>& node);

    std::vector<std::weak_ptr<CGraphConnection>> m_connections;
    std::vector<std::weak_ptr<CGraphNode>> m_nodes;
    // The same objects, read by the search while their weak pointers have
    // not expired (main thread only: nothing frees them meanwhile).
    std::vector<CGraphConnection*> m_connectionObjects;
    std::vector<CGraphNode*> m_nodeObjects;
    std::unordered_map<const CGraphNode*, uint32_t> m_nodeIndex;
    std::vector<std::vector<SEdge>> m_edges;

    // The search's working tables, kept between searches to spare their memory.
    struct SOpenEntry
    {
        int64_t cost;
        uint64_t order;
        uint32_t node;
    };
    std::vector<int64_t> m_searchCost;
    std::vector<uint32_t> m_searchPrevious;
    std::vector<uint32_t> m_searchVia;
    std::vector<int8_t> m_searchNodeUsable;
    std::vector<int8_t> m_searchConnectionUsable;
    std::vector<SOpenEntry> m_searchOpen;
};

void RegisterGraphClasses();
} // namespace Tarvo
