/*
 * Implements the walkable graph: nodes mark spots, connections join them, and the graph turns its
 * connections into per-node edge lists for a cheapest-route search. Rebuild fills the table from
 * the subtree, and UpdateConnection refreshes one connection in it. FindPath finds only nodes that
 * have an entry there, so it returns false until the table is built. Costs are snapshots held in
 * the table, whereas the active flags are read from the objects during each search. Nodes,
 * connections and edges refer to each other by index, so the parallel vectors must grow together.
 * The graph holds its objects weakly and never keeps one alive.
 */
#include "game/characters/Graph.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/characters/GraphCharacter.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>
#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGraphNode, 0)
TARVO_IMPLEMENT_CLASS(CGraphConnection, 0)
TARVO_IMPLEMENT_CLASS(CGraph, 0)

CStaticFieldRef CGraphNode::s_activeField;
CStaticFieldRef CGraphConnection::s_activeField;

namespace
{
// The same bits serve three roles. As a cost the value is still usable and walkable; as a
// connection or node index it means "none" and must never be used to subscript a table.
constexpr uint32_t kGraphLargestCost = 0xFFFFFFFFu;
constexpr uint32_t kGraphNoConnection = 0xFFFFFFFFu;
constexpr uint32_t kGraphNoNode = CGraph::kNoNode;

// The renderer to draw debug lines with: only while the overlay is on.
std::shared_ptr<IGfxRenderer> GraphDebugRenderer()
{
    // Tested first, so with the overlay off nothing else is looked up. Callers get null as well
    // when there is no kelm or it has no renderer, and must check for it.
    if (!CProject::GetDebugOverlay())
        return nullptr;
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetRenderer() : nullptr;
}

// Channels come in as 0 to 255 and leave as 0 to 1. The strong flag only picks the alpha: 1 for
// active things, 0.3 for inactive ones.
color GraphLineColour(int r, int g, int b, bool strong)
{
    return color(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, strong ? 1.0f : 0.3f);
}

// The four-way direction of travel from a to b: sideways when the way is
// more horizontal than vertical, else up ("Forward") or down ("Backward").
uint32_t GraphDirectionOf(const vec2& from, const vec2& to)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // A strict comparison, so an exact diagonal counts as vertical. From (0,0) to (30,-10), 10 <
    // 30 and dx is positive: Right. From (0,0) to (10,-10) the test fails and dy is negative:
    // Forward.
    if (std::fabs(dy) < std::fabs(dx))
        return dx < 0.0f ? EGraphCharacterAnimation::Left : EGraphCharacterAnimation::Right;
    return dy < 0.0f ? EGraphCharacterAnimation::Forward : EGraphCharacterAnimation::Backward;
}

// The same rule for the way back, with ties of the comparisons going the
// other way (two nodes on the same spot: "Backward" there, "Forward" back).
uint32_t GraphBackDirectionOf(const vec2& from, const vec2& to)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // The arguments stay in start-to-end order and the answer is turned round here. For (0,0) to
    // (30,-10), dx is positive and the result is Left, the opposite of what GraphDirectionOf
    // gives.
    if (std::fabs(dy) < std::fabs(dx))
        return dx >= 0.0f ? EGraphCharacterAnimation::Left : EGraphCharacterAnimation::Right;
    return dy >= 0.0f ? EGraphCharacterAnimation::Forward : EGraphCharacterAnimation::Backward;
}

// One event name gets two registrations: a field holding the listed actions and a trigger without
// arguments for connected functions. Enter and Leave fire both by that same name.
void AddGraphEvent(const std::shared_ptr<CClassTypeInfo>& type, const char* name)
{
    AddActionGroupField(type, kEventsPrefix, name);
    type->AddTrigger(CreateTriggerDef<void()>(name));
}
} // namespace

// The pairs are symmetric, so applying this twice gives the input back. GetBackwardAnimation
// relies on the default case to pass on values that have no opposite.
uint32_t OppositeAnimation(uint32_t animation)
{
    switch (animation)
    {
    case EGraphCharacterAnimation::Forward: return EGraphCharacterAnimation::Backward;
    case EGraphCharacterAnimation::Backward: return EGraphCharacterAnimation::Forward;
    case EGraphCharacterAnimation::Left: return EGraphCharacterAnimation::Right;
    case EGraphCharacterAnimation::Right: return EGraphCharacterAnimation::Left;
    case EGraphCharacterAnimation::ForwardLeft: return EGraphCharacterAnimation::BackwardRight;
    case EGraphCharacterAnimation::ForwardRight: return EGraphCharacterAnimation::BackwardLeft;
    case EGraphCharacterAnimation::BackwardLeft: return EGraphCharacterAnimation::ForwardRight;
    case EGraphCharacterAnimation::BackwardRight: return EGraphCharacterAnimation::ForwardLeft;
    default: return animation;
    }
}

// ---- CGraphNode

bool CGraphNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The field reference is kept because SetActive needs it to report a change; the other fields
    // are not reported from here.
    SetStaticFieldRef(s_activeField, type->AddField(CreateClassField("", "Active", &CGraphNode::m_active)));
    type->AddField(CreateClassField("", "Character Scale", &CGraphNode::m_characterScale));
    AddGraphEvent(type, "OnEnter");
    AddGraphEvent(type, "OnLeave");
    return true;
}

CGraphNode::CGraphNode() = default;
CGraphNode::~CGraphNode() = default;

bool CGraphNode::SetActive(bool active)
{
    // Setting the value it already has reports nothing, yet still returns true, so an action that
    // switches the node succeeds in either case.
    if (active != m_active)
    {
        // Stored before the report, so whatever reacts to it already reads the new value through
        // IsActive.
        m_active = active;
        PropertyChanged(s_activeField.Get());
    }
    return true;
}

void CGraphNode::Enter()
{
    // The names here and in Leave must stay the same as those given to AddGraphEvent in
    // RegisterFields, since the events are found by text.
    FireTrigger("OnEnter");
    FireActionsOfProperty("OnEnter");
}

void CGraphNode::Leave()
{
    FireTrigger("OnLeave");
    FireActionsOfProperty("OnLeave");
}

void CGraphNode::Update(float timeStep)
{
    // The widget's own update runs on every call; only the drawing below depends on the debug
    // overlay.
    CWidget::Update(timeStep);
    const std::shared_ptr<IGfxRenderer> renderer = GraphDebugRenderer();
    if (!renderer)
        return;
    const vec2& at = GetGlobalPosition();
    // A node placed by content past the int range (or not a number) is drawn
    // at the end of the range (or at 0).
    const auto pixel = [](float value)
    {
        // Adding a half before the conversion snaps the centre to a whole pixel: 10.6 becomes 11.1
        // and then 11. The limits matter because a plain cast of a float outside the int range is
        // undefined.
        return float(FloatToIntWithin(double(value + 0.5f), std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max(), 0));
    };
    const float x = pixel(at.x);
    const float y = pixel(at.y);
    const color tint = GetNoInput() ? GraphLineColour(246, 101, 171, m_active) : GraphLineColour(251, 185, 23, m_active);
    // Four lines join the points 10 units right, left, below and above the centre, giving a
    // diamond 20 units across.
    renderer->AddDebugLine(vec2(x + 10, y), vec2(x, y + 10), tint);
    renderer->AddDebugLine(vec2(x - 10, y), vec2(x, y + 10), tint);
    renderer->AddDebugLine(vec2(x + 10, y), vec2(x, y - 10), tint);
    renderer->AddDebugLine(vec2(x - 10, y), vec2(x, y - 10), tint);
}

void CGraphNode::Click(int kind, const vec2& position)
{
    // The widget handles the click first. Without a default character that is all that happens,
    // and the result of MoveToNode is not looked at.
    CWidget::Click(kind, position);
    if (const std::shared_ptr<CGraphCharacter> character = CGraphCharacter::GetDefaultCharacter())
        character->MoveToNode(std::static_pointer_cast<CGraphNode>(GetSelf()));
}

// ---- CGraphConnection

bool CGraphConnection::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Start Node", &CGraphConnection::m_startNode));
    type->AddField(CreateClassField("", "End Node", &CGraphConnection::m_endNode));
    SetStaticFieldRef(s_activeField, type->AddField(CreateClassField("", "Active", &CGraphConnection::m_active)));
    type->AddField(CreateClassField("", "Bidirectional", &CGraphConnection::m_bidirectional));
    type->AddField(CreateClassField("", "Custom Distance", &CGraphConnection::m_customDistance));
    // The animation is stored as a plain uint32_t, so the field is flagged as enumerated and given
    // a list provider. The calls nest from the inside out: the field is added first, and each
    // wrapper then works on what the inner call returned.
    SetFieldListProvider(SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField(
                                                               "", "Animation", &CGraphConnection::m_animation)),
                                                           kFieldEnumerated),
                                           0),
                         &EnumListProvider<EEnumList::GraphCharacterAnimation>);
    type->AddField(CreateClassField("", "Custom Animation", &CGraphConnection::m_customAnimation));
    return true;
}

CGraphConnection::CGraphConnection() = default;
CGraphConnection::~CGraphConnection() = default;

std::shared_ptr<CGraphNode> CGraphConnection::GetStartNode()
{
    // An unset reference gives null without a lock. A set one can also fail to resolve, so callers
    // have to check the result either way, as the cost, animation and drawing code does.
    return m_startNode.IsNull() ? nullptr : m_startNode.lock();
}

std::shared_ptr<CGraphNode> CGraphConnection::GetEndNode()
{
    return m_endNode.IsNull() ? nullptr : m_endNode.lock();
}

bool CGraphConnection::SetActive(bool active)
{
    // The edge table needs no refresh after a switch: it stores no active flag, and FindPath asks
    // the connection itself.
    if (active != m_active)
    {
        m_active = active;
        PropertyChanged(s_activeField.Get());
    }
    return true;
}

// The custom distance is not consulted, so a connection with a fixed cost can still be marked as
// linear by FindPath when its scales cannot be blended.
bool CGraphConnection::HasComputableScale()
{
    const std::shared_ptr<CGraphNode> start = GetStartNode();
    const std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!start || !end)
        return false;
    const float a = start->GetCharacterScale();
    // Only the midpoint of the two scales has to be above 0, not each of them: 1.5 and -0.5 give
    // 0.5 and pass, while 1 and -1 give 0 and fail.
    const float mean = a + (end->GetCharacterScale() - a) * 0.5f;
    return std::isfinite(mean) && mean > 0.0f;
}

uint32_t CGraphConnection::GetDistance()
{
    // A custom distance wins over everything below, including missing nodes and unusable scales,
    // and so never leads to the warning. Zero is the value for "not set" and cannot be used as a
    // fixed cost.
    if (m_customDistance != 0)
        return m_customDistance;
    const std::shared_ptr<CGraphNode> start = GetStartNode();
    const std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!start || !end)
        return kGraphLargestCost;
    vec2 v;
    // The end is brought into the start node's local space and the length measured from the origin
    // there, so the start's own transform affects the cost.
    start->GlobalToLocal(v, end->GetGlobalPosition(), false);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    const float a = start->GetCharacterScale();
    const float mean = a + (end->GetCharacterScale() - a) * 0.5f;
    // Smaller characters make a way more expensive: length 100 between scales 1 and 0.5 has a mean
    // of 0.75 and costs 100.5 / 0.75 = 134. The division may run with a mean of 0, because the
    // next test throws such a result away.
    const double cost = (double(length) + 0.5) / double(mean);
    if (!std::isfinite(length) || !std::isfinite(mean) || !(mean > 0.0f) || !std::isfinite(cost))
    {
        // GetDistance runs at each rebuild, at each update and for each step of a found route, so
        // the flag keeps a bad connection from filling the log.
        if (!m_costWarned)
        {
            m_costWarned = true;
            TARVO_LOG_WARNING(1,
                              "Graph connection '%s': its cost cannot be computed (length %g, mean character "
                              "scale %g); it counts as the largest and is walked at constant speed and scale",
                              GetFullName().c_str(), double(length), double(mean));
        }
        return kGraphLargestCost;
    }
    // Clamped before the cast, since converting a double beyond the uint32_t range is undefined.
    // Otherwise the fraction is dropped.
    return cost >= double(kGraphLargestCost) ? kGraphLargestCost : uint32_t(cost);
}

uint32_t CGraphConnection::GetForwardAnimation()
{
    // A fixed direction is returned without looking at the nodes. With Auto the positions are read
    // at each call, so the answer follows nodes that have moved; a missing end gives None.
    if (m_animation != EGraphCharacterAnimation::Auto)
        return m_animation;
    const std::shared_ptr<CGraphNode> start = GetStartNode();
    const std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!start || !end)
        return EGraphCharacterAnimation::None;
    return GraphDirectionOf(start->GetGlobalPosition(), end->GetGlobalPosition());
}

uint32_t CGraphConnection::GetBackwardAnimation()
{
    if (m_animation != EGraphCharacterAnimation::Auto)
        return OppositeAnimation(m_animation);
    const std::shared_ptr<CGraphNode> start = GetStartNode();
    const std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!start || !end)
        return EGraphCharacterAnimation::None;
    // The positions go in as start, then end, just as for the forward direction. Swapping them
    // here would turn the direction round twice.
    return GraphBackDirectionOf(start->GetGlobalPosition(), end->GetGlobalPosition());
}

void CGraphConnection::NotifyGraph()
{
    // The walk up the parents stops at the first graph, so only that one is told. With no graph
    // above, nothing happens.
    for (std::shared_ptr<IHierarchyObject> up = GetParent(); up; up = up->GetParent())
        if (const auto graph = std::dynamic_pointer_cast<CGraph>(up))
        {
            graph->UpdateConnection(std::static_pointer_cast<CGraphConnection>(GetSelf()));
            return;
        }
}

void CGraphConnection::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // During a load the notice is left out, because CGraph::OnLoad builds the whole table anyway.
    // Afterwards it has an effect only if a rebuild has already collected this connection.
    if (!loading)
        NotifyGraph();
}

void CGraphConnection::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    const std::shared_ptr<IGfxRenderer> renderer = GraphDebugRenderer();
    if (!renderer)
        return;
    const std::shared_ptr<CGraphNode> start = GetStartNode();
    const std::shared_ptr<CGraphNode> end = GetEndNode();
    if (!start || !end)
        return;
    const vec2 s = start->GetGlobalPosition();
    const vec2 e = end->GetGlobalPosition();
    // The segments split at a quarter and three quarters of the way: from (0,0) to (100,40) the
    // split points are (25,10) and (75,30).
    const vec2 p1(s.x + (e.x - s.x) * 0.25f, s.y + (e.y - s.y) * 0.25f);
    const vec2 p2(s.x + (e.x - s.x) * 0.75f, s.y + (e.y - s.y) * 0.75f);
    renderer->AddDebugLine(s, p1, GraphLineColour(76, 196, 23, start->IsActive()));
    renderer->AddDebugLine(p1, p2, GraphLineColour(21, 137, 255, m_active));
    renderer->AddDebugLine(p2, e, m_bidirectional ? GraphLineColour(76, 196, 23, end->IsActive()) : GraphLineColour(246, 34, 23, end->IsActive()));
}

// ---- CGraph

bool CGraph::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // Nothing to register: the graph's state is derived from the connections below it and is built
    // again by Rebuild.
    return true;
}

CGraph::CGraph() = default;
CGraph::~CGraph() = default;

void CGraph::OnLoad()
{
    CHierarchyObject::OnLoad();
    Rebuild();
}

void CGraph::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    // The child goes in before the rebuild, so that CollectSubtree finds it. When the condition
    // below does not hold, the table stays as it was until something else calls Rebuild.
    CHierarchyObject::AddChild(child);
    if (GetHierarchy() && IsDataOnlyObject(*this))
        Rebuild();
}

void CGraph::RemChild(int index)
{
    // Removed first for the same reason: a rebuild before this call would collect the leaving
    // child again.
    CHierarchyObject::RemChild(index);
    if (GetHierarchy() && IsDataOnlyObject(*this))
        Rebuild();
}

int CGraph::IndexOf(const CGraphNode* node) const
{
    const auto found = m_nodeIndex.find(node);
    // The map is keyed by address, and a new node can be given the address of a freed one. The old
    // entry's weak pointer has expired and locks to null, so the comparison rejects it instead of
    // returning the dead node's index.
    if (found == m_nodeIndex.end() || m_nodes[found->second].lock().get() != node)
        return -1;
    return int(found->second);
}

uint32_t CGraph::NodeIndex(const std::shared_ptr<CGraphNode>& node)
{
    // One call both looks up and inserts. The proposed index is the current size, so the third
    // distinct node gets 2; for a known node nothing is inserted and its old index comes back. The
    // node must not be null, which both callers check.
    const auto [at, added] = m_nodeIndex.emplace(node.get(), uint32_t(m_nodes.size()));
    if (added)
    {
        // These three vectors grow together so that one index reads all of them. Growing m_edges
        // can move its lists, so no reference into it may be held across this call.
        m_nodes.push_back(node);
        m_nodeObjects.push_back(node.get());
        m_edges.emplace_back();
    }
    return at->second;
}

void CGraph::Rebuild()
{
    m_connections.clear();
    m_connectionObjects.clear();
    m_nodes.clear();
    m_nodeObjects.clear();
    m_nodeIndex.clear();
    m_edges.clear();
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    // The collected shared pointers stay in scope until the function ends, which keeps the
    // connections alive while the edges are built.
    CollectSubtree(objects);
    for (const std::shared_ptr<CHierarchyObject>& object : objects)
        if (auto connection = std::dynamic_pointer_cast<CGraphConnection>(object))
        {
            // The position in this list is the number stored in SEdge::connection, so both
            // connection lists must keep the same order.
            m_connections.push_back(connection);
            m_connectionObjects.push_back(connection.get());
        }
    for (size_t i = 0; i < m_connections.size(); ++i)
    {
        // Needs no null check, since the objects vector still owns the connection.
        const std::shared_ptr<CGraphConnection> connection = m_connections[i].lock();
        const std::shared_ptr<CGraphNode> start = connection->GetStartNode();
        const std::shared_ptr<CGraphNode> end = connection->GetEndNode();
        const uint32_t cost = connection->GetDistance();
        const uint32_t from = start ? NodeIndex(start) : kGraphNoNode;
        const uint32_t to = end ? NodeIndex(end) : kGraphNoNode;
        // An end that does not resolve is an edge to nowhere, which the
        // search never follows (edges from it are kept by nobody).
        if (start)
            m_edges[from].push_back({to, cost, uint32_t(i)});
        // A two-way connection is stored as two edges. If connection 0 joins A and B both ways at
        // cost 134, A's list gets {1, 134, 0} and B's gets {0, 134, 0}. If connection 1 leads one
        // way from B to C at cost 50, B's list gains {2, 50, 1} and C's stays empty.
        if (end && connection->IsBidirectional())
            m_edges[to].push_back({from, cost, uint32_t(i)});
    }
}

void CGraph::UpdateConnection(const std::shared_ptr<CGraphConnection>& connection)
{
    if (!connection)
        return;
    uint32_t index = kGraphNoConnection;
    // Counts down from the newest connection. The decrement inside the test lets an unsigned index
    // reach 0 and stop there, and an empty list is skipped.
    for (size_t i = m_connections.size(); i-- > 0;)
        if (m_connections[i].lock() == connection)
        {
            index = uint32_t(i);
            break;
        }
    if (index == kGraphNoConnection)
        return;
    // The edges in the lists of the ends that resolve are refreshed (a
    // connection whose end was cleared costs the most from its start: its
    // cost can no longer be computed); an edge keeps the target it was made
    // with, so a node set since then waits for the next rebuild.
    const std::shared_ptr<CGraphNode> start = connection->GetStartNode();
    const std::shared_ptr<CGraphNode> end = connection->GetEndNode();
    const uint32_t cost = connection->GetDistance();
    // Both entries made before either edge list is held.
    const uint32_t from = start ? NodeIndex(start) : kGraphNoNode;
    // A node that no connection used before gets a fresh entry with an empty edge list here.
    const uint32_t to = end ? NodeIndex(end) : kGraphNoNode;
    if (start)
        for (SEdge& edge : m_edges[from])
            if (edge.connection == index)
            {
                edge.cost = cost;
                break;
            }
    if (!end)
        return;
    std::vector<SEdge>& back = m_edges[to];
    if (!connection->IsBidirectional())
    {
        // The connection is one-way now, so an edge back from its end must go, or the search would
        // still walk it. The loop leaves right after the erase, which invalidates the iterator.
        for (auto it = back.begin(); it != back.end(); ++it)
            if (it->connection == index)
            {
                back.erase(it);
                break;
            }
        return;
    }
    // Stays false when the connection was one-way until now; its edge back is then added instead
    // of refreshed.
    bool found = false;
    for (SEdge& edge : back)
        if (edge.connection == index)
        {
            edge.cost = cost;
            found = true;
        }
    // A way back from a start that does not resolve leads nowhere.
    if (!found)
        back.push_back({from, cost, index});
}

bool CGraph::FindPath(const std::shared_ptr<CGraphNode>& start, const std::shared_ptr<CGraphNode>& target,
                      std::vector<SGraphPathStep>& path)
{
    if (!start || !target || start == target || !start->IsActive() || !target->IsActive())
        return false;
    const int first = IndexOf(start.get());
    const int goal = IndexOf(target.get());
    // A node that no collected connection touches has no index, so it can be neither start nor
    // goal, even when it lies below this graph.
    if (first < 0 || goal < 0)
        return false;

    const size_t count = m_nodes.size();
    constexpr int64_t kUnvisited = std::numeric_limits<int64_t>::max();
    // The references name member tables that assign refills while reusing their memory. A second
    // search on the same graph must therefore not start before this one has returned.
    std::vector<int64_t>& cost = m_searchCost;
    std::vector<uint32_t>& previous = m_searchPrevious;
    std::vector<uint32_t>& via = m_searchVia;
    // -1: not asked yet; 0: inactive or gone; 1: usable.
    std::vector<int8_t>& nodeUsable = m_searchNodeUsable;
    std::vector<int8_t>& connectionUsable = m_searchConnectionUsable;
    cost.assign(count, kUnvisited);
    previous.assign(count, kGraphNoConnection);
    via.assign(count, kGraphNoConnection);
    nodeUsable.assign(count, -1);
    connectionUsable.assign(m_connections.size(), -1);
    auto usableNode = [&](uint32_t index) {
        if (nodeUsable[index] < 0)
        {
            // The raw pointer is used only after the weak one is known not to have expired. The
            // answer is cached, so a node reached by many edges is asked once per search.
            const CGraphNode* const node = m_nodes[index].expired() ? nullptr : m_nodeObjects[index];
            nodeUsable[index] = node != nullptr && node->IsActive() && node->IsInitialized() ? 1 : 0;
        }
        return nodeUsable[index] == 1;
    };
    auto usableConnection = [&](uint32_t index) {
        if (connectionUsable[index] < 0)
        {
            const CGraphConnection* const connection =
                m_connections[index].expired() ? nullptr : m_connectionObjects[index];
            connectionUsable[index] = connection != nullptr && connection->IsActive() ? 1 : 0;
        }
        return connectionUsable[index] == 1;
    };

    // The open list as a heap on (cost, order of insertion): equal costs
    // leave in the order they were found. An entry superseded by a cheaper
    // one is skipped when it comes up.
    const auto later = [](const SOpenEntry& a, const SOpenEntry& b) {
        // The standard heap keeps its largest element in front, so the comparison is reversed to
        // bring up the cheapest entry, and the oldest among equals.
        return a.cost != b.cost ? a.cost > b.cost : a.order > b.order;
    };
    std::vector<SOpenEntry>& open = m_searchOpen;
    open.clear();
    uint64_t order = 0;
    cost[size_t(first)] = 0;
    // A single entry is already a valid heap, so push_heap is not needed here.
    open.push_back({0, order++, uint32_t(first)});
    while (!open.empty())
    {
        std::pop_heap(open.begin(), open.end(), later);
        const SOpenEntry entry = open.back();
        open.pop_back();
        // The search ends when the goal is taken out, not when it is first reached. If a direct
        // edge costs 200 and a detour 50 + 100, the goal is entered at 200 and later at 150, and
        // the 150 entry comes out first.
        if (entry.node == uint32_t(goal))
            break;
        if (entry.cost > cost[entry.node])
            continue;
        for (const SEdge& edge : m_edges[entry.node])
        {
            // The test for an edge to nowhere must come first, because kGraphNoNode would index
            // far past the end of the usable table.
            if (edge.target == kGraphNoNode || !usableNode(edge.target) || !usableConnection(edge.connection))
                continue;
            // Summed in 64 bits: two connections of the largest cost already make 8589934590,
            // which does not fit in 32.
            const int64_t reached = entry.cost + int64_t(edge.cost);
            // An equal cost does not replace the earlier way. This also leaves the start at cost 0
            // without a predecessor, so the walk back below ends there.
            if (cost[edge.target] <= reached)
                continue;
            cost[edge.target] = reached;
            previous[edge.target] = entry.node;
            via[edge.target] = edge.connection;
            open.push_back({reached, order++, edge.target});
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    if (cost[size_t(goal)] == kUnvisited)
        return false;

    std::vector<SGraphPathStep> steps;
    // Follows the predecessors from the goal to the start, so the steps are gathered last one
    // first.
    for (uint32_t here = uint32_t(goal); here != uint32_t(first); here = previous[here])
    {
        const std::shared_ptr<CGraphConnection> connection = m_connections[via[here]].lock();
        SGraphPathStep step;
        step.from = m_nodes[previous[here]].lock();
        step.to = m_nodes[here].lock();
        // The steps are gathered in a local list, so giving up here leaves the caller's path as it
        // was.
        if (!connection || !step.from || !step.to)
            return false;
        // Computed afresh from the connection, while the search compared the costs stored in the
        // edge table.
        step.cost = connection->GetDistance();
        step.linear = !connection->HasComputableScale();
        // Arriving at the connection's end node means it is walked forward. Otherwise both pairs
        // are swapped, so that animation always belongs to the step's own direction and
        // reverseAnimation to turning back.
        if (connection->GetEndNode() == step.to)
        {
            step.animation = connection->GetForwardAnimation();
            step.reverseAnimation = connection->GetBackwardAnimation();
            step.customAnimation = connection->GetCustomAnimation();
            step.reverseCustomAnimation = connection->GetReverseCustomAnimation();
        }
        else
        {
            step.animation = connection->GetBackwardAnimation();
            step.reverseAnimation = connection->GetForwardAnimation();
            step.customAnimation = connection->GetReverseCustomAnimation();
            step.reverseCustomAnimation = connection->GetCustomAnimation();
        }
        steps.push_back(std::move(step));
    }
    // Reverse iterators put the steps in walking order, and the move iterators hand over their
    // strings and pointers without copying. Earlier content of path is replaced.
    path.assign(std::make_move_iterator(steps.rbegin()), std::make_move_iterator(steps.rend()));
    return true;
}

void RegisterGraphClasses()
{
    CGraphNode::GetStaticTypeInfo();
    CGraphConnection::GetStaticTypeInfo();
    CGraph::GetStaticTypeInfo();
}
} // namespace Tarvo
