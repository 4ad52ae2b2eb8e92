// The walking graph without a window: the graph fixture loaded into a scene
// of the action fixture and stepped in frames of 1/64 s; the node events and
// the character's "OnMoveEnded" are read from the journal.
#include "GraphTestSupport.h"
#include "PlainRouteSearch.h"
#include "core/KelmEnums.h"
#include "game/ClassTables.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"
#include "scene/GuidText.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMoveEndedProbe, 0)

bool CMoveEndedProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("Note", &CMoveEndedProbe::Note, 0));
    return true;
}

void CMoveEndedProbe::Note(bool interrupted)
{
    Test::FlowJournal().push_back(interrupted ? "moveEnded true" : "moveEnded false");
}

namespace
{
// A node that counts the changes of "Active" it is told of.
class CCountingGraphNode : public CGraphNode
{
    TARVO_DECLARE_CLASS(CCountingGraphNode, CGraphNode)

public:
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        CGraphNode::OnPropertyChange(field);
        if (field && field->GetName() == "Active")
            ++activeChanges;
    }
    int activeChanges = 0;
};
TARVO_IMPLEMENT_CLASS(CCountingGraphNode, 0)
bool CCountingGraphNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// A character whose images are stand-ins that play.
class CStandInGraphCharacter : public CGraphCharacter
{
    TARVO_DECLARE_CLASS(CStandInGraphCharacter, CGraphCharacter)

protected:
    std::shared_ptr<IGfxImage2D> CreatePanelImage() override { return Test::MakeStandInAnimation(4); }
};
TARVO_IMPLEMENT_CLASS(CStandInGraphCharacter, 0)
bool CStandInGraphCharacter::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

using Strings = std::vector<std::string>;
using namespace Tarvo::Test;
constexpr float kGraphStep = 1.0f / 64.0f;

class GraphTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        CMoveEndedProbe::GetStaticTypeInfo();
        CCountingGraphNode::GetStaticTypeInfo();
        CStandInGraphCharacter::GetStaticTypeInfo();
        ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
        std::string text = GraphFixtureText();
        ASSERT_FALSE(text.empty());
        std::vector<uint8_t> bytes(text.begin(), text.end());
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "graph.kelmmap"), true));
        m_probe = Make<CMoveEndedProbe>("Probe", "CMoveEndedProbe");
        ASSERT_TRUE(Hero()->ConnectTriggerTo("OnMoveEnded", m_probe, "Note"));
    }
    void TearDown() override
    {
        CProject::SetDebugOverlay(false);
        ActionFixture::TearDown();
    }
    template <class T> std::shared_ptr<T> Get(int n)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectById(ParseGuidText(GraphGuidText(n))));
        EXPECT_NE(object, nullptr) << n;
        return object;
    }
    std::shared_ptr<CGraphCharacter> Hero() { return Get<CGraphCharacter>(kHero); }
    std::shared_ptr<CGraphNode> Node(int n) { return Get<CGraphNode>(n); }
    std::shared_ptr<CGraphConnection> Connection(int n) { return Get<CGraphConnection>(n); }
    std::shared_ptr<CGraph> Graph() { return Get<CGraph>(kGraph); }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Update(kGraphStep);
    }
    // The frame (counted from 1) in which the journal first holds the line;
    // 0 when it does not within the bound. The journal is emptied.
    int FrameOf(const std::string& line, int bound)
    {
        for (int frame = 1; frame <= bound; ++frame)
        {
            Step(1);
            const Strings lines = TakeFlowJournal();
            if (std::find(lines.begin(), lines.end(), line) != lines.end())
                return frame;
        }
        return 0;
    }
    std::shared_ptr<CActionLogic> MoveAction(int node)
    {
        auto action = Make<CActionLogic>("Move" + std::to_string(node), "CMoveCharacterToNodeAction");
        Refer(*action, "Target Node", Node(node));
        return action;
    }
    // A node at the point with the scale, under the scene's 2D screen.
    std::shared_ptr<CGraphNode> NewNode(const std::string& name, float x, float y, float scale = 1.0f,
                                        const std::string& className = "CGraphNode")
    {
        auto node = Make<CGraphNode>(name, className, Get<IHierarchyObject>(2));
        SetText(*node, "Transformation.Position", std::to_string(x) + ":" + std::to_string(y));
        SetText(*node, "Character Scale", std::to_string(scale));
        return node;
    }
    std::shared_ptr<CGraphConnection> NewConnection(const std::shared_ptr<CGraph>& graph,
                                                    const std::shared_ptr<CGraphNode>& from,
                                                    const std::shared_ptr<CGraphNode>& to)
    {
        auto connection = Make<CGraphConnection>(from->GetName() + to->GetName(), "CGraphConnection", graph);
        Refer(*connection, "Start Node", from);
        Refer(*connection, "End Node", to);
        return connection;
    }
    // Nodes of the route's steps, the start first.
    static std::string RouteText(const std::vector<SGraphPathStep>& path)
    {
        std::string text;
        for (const SGraphPathStep& step : path)
            text += (text.empty() ? step.from->GetName() : "") + step.to->GetName();
        return text;
    }
    vec2 At() { return Hero()->GetPosition(); }

    std::shared_ptr<CMoveEndedProbe> m_probe;
};

// ---- Costs, directions and routes

TEST_F(GraphTest, CostsAndDirectionsFollowPositionsScalesAndSettings)
{
    EXPECT_EQ(Connection(kAB)->GetDistance(), 200u);
    EXPECT_EQ(Connection(kAC)->GetDistance(), 283u);

    struct SCase
    {
        const char* label;
        vec2 start, end;
        float startScale, endScale;
        const char* customDistance;
        const char* animation;
        uint32_t cost, forward, backward;
    };
    using A = EGraphCharacterAnimation;
    const SCase cases[] = {
        {"scales 1 and 3", {0, 500}, {100, 500}, 1, 3, "0", "10", 50, A::Right, A::Left},
        {"custom distance", {0, 500}, {900, 500}, 1, 1, "1", "10", 1, A::Right, A::Left},
        {"sideways", {0, 500}, {100, 520}, 1, 1, "0", "10", 102, A::Right, A::Left},
        {"diagonal down", {0, 500}, {50, 550}, 1, 1, "0", "10", 71, A::Backward, A::Forward},
        {"to the left", {100, 500}, {0, 520}, 1, 1, "0", "10", 102, A::Left, A::Right},
        {"the same spot", {10, 500}, {10, 500}, 1, 1, "0", "10", 0, A::Backward, A::Forward},
        {"fixed forward left", {0, 500}, {100, 500}, 1, 1, "0", "4", 100, A::ForwardLeft, A::BackwardRight},
        {"custom", {0, 500}, {100, 500}, 1, 1, "0", "11", 100, A::Custom, A::Custom},
    };
    const auto graph = Make<CGraph>("Table", "CGraph");
    int n = 0;
    for (const SCase& c : cases)
    {
        ++n;
        const auto from = NewNode("S" + std::to_string(n), c.start.x, c.start.y, c.startScale);
        const auto to = NewNode("E" + std::to_string(n), c.end.x, c.end.y, c.endScale);
        const auto connection = NewConnection(graph, from, to);
        SetText(*connection, "Custom Distance", c.customDistance);
        SetText(*connection, "Animation", c.animation);
        EXPECT_EQ(connection->GetDistance(), c.cost) << c.label;
        EXPECT_EQ(connection->GetForwardAnimation(), c.forward) << c.label;
        EXPECT_EQ(connection->GetBackwardAnimation(), c.backward) << c.label;
    }
    EXPECT_EQ(OppositeAnimation(A::ForwardLeft), uint32_t(A::BackwardRight));
    EXPECT_EQ(OppositeAnimation(A::Idle), uint32_t(A::Idle));
    EXPECT_EQ(Text(*Make<CGraphConnection>("Fresh", "CGraphConnection"), "Animation"), "10");
}

// Walking a connection the other way turns each of the eight directions
// round; every other value, known or not, stays as it is.
TEST_F(GraphTest, TheOppositeAnimationTurnsTheEightDirectionsAndKeepsEveryOtherValue)
{
    using A = EGraphCharacterAnimation;
    const struct
    {
        uint32_t given, opposite;
    } rows[] = {
        {A::Forward, A::Backward},
        {A::Backward, A::Forward},
        {A::Left, A::Right},
        {A::Right, A::Left},
        {A::ForwardLeft, A::BackwardRight},
        {A::ForwardRight, A::BackwardLeft},
        {A::BackwardLeft, A::ForwardRight},
        {A::BackwardRight, A::ForwardLeft},
        {A::None, A::None},
        {A::Idle, A::Idle},
        {A::Auto, A::Auto},
        {A::Custom, A::Custom},
        {12u, 12u},
        {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OppositeAnimation(row.given), row.opposite) << row.given;
}

// What scenes rely on when they name the graph's classes: each class's own
// fields in order with their kinds and defaults, and the node's two events
// as triggers without arguments.
TEST_F(GraphTest, TheGraphClassesRegisterTheirFieldsInOrderWithTheirKindsAndDefaults)
{
    constexpr uint32_t kList = 0xA0; // event lists: 0x80, with the 0x20 the reflection layer adds
    constexpr uint32_t kEnumerated = 0x40;
    const std::vector<RegisteredClass> family = {
        {"CGraph", "CHierarchyObject", 0, {}},
        {"CGraphNode",
         "CWidget",
         0,
         {{"Active", "bool", 0, "1"},
          {"Character Scale", "float", 0, "1"},
          {"OnEnter", "", kList, "", "Events", "Events"},
          {"OnLeave", "", kList, "", "Events", "Events"}}},
        {"CGraphConnection",
         "CHierarchyObject",
         0,
         {{"Start Node", "-> CGraphNode", 0, ""},
          {"End Node", "-> CGraphNode", 0, ""},
          {"Active", "bool", 0, "1"},
          {"Bidirectional", "bool", 0, "1"},
          {"Custom Distance", "uint32", 0, "0"},
          {"Animation", "uint32", kEnumerated, "10"},
          {"Custom Animation", "string", 0, ""}}},
    };
    ExpectRegistered(family,
                     [&](const std::string& className) { return Make<CRttiClass>("Fresh" + className, className); });
    const std::shared_ptr<CClassTypeInfo> node = CRTTISystem::Get().FindType("CGraphNode");
    ASSERT_NE(node, nullptr);
    const size_t inherited = node->GetBaseClass()->GetTriggerCount();
    ASSERT_EQ(node->GetTriggerCount(), inherited + 2u);
    const char* const events[] = {"OnEnter", "OnLeave"};
    for (size_t i = 0; i < 2; ++i)
    {
        const std::shared_ptr<CTriggerDef> trigger = node->GetTrigger(inherited + i);
        ASSERT_NE(trigger, nullptr) << events[i];
        EXPECT_EQ(trigger->GetName(), events[i]);
        EXPECT_TRUE(trigger->GetSignatureType()->IsSame(GetSignatureFunctionType<void()>().get())) << events[i];
    }
    for (const char* className : {"CGraph", "CGraphConnection"})
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
        ASSERT_NE(type, nullptr) << className;
        EXPECT_EQ(type->GetTriggerCount(), type->GetBaseClass()->GetTriggerCount()) << className;
    }
}

// Path costs add up in 64 bits: two legs of 3,000,000,000 would wrap to a
// negative sum in 32 bits and win.
TEST_F(GraphTest, LargeCustomDistancesAddUpWithoutWrapping)
{
    const auto graph = Make<CGraph>("Far", "CGraph");
    const auto s = NewNode("S", 0, 600);
    const auto m = NewNode("M", 50, 650);
    const auto t = NewNode("T", 100, 600);
    const auto x = NewNode("X", 50, 550);
    SetText(*NewConnection(graph, s, m), "Custom Distance", "3000000000");
    SetText(*NewConnection(graph, m, t), "Custom Distance", "3000000000");
    SetText(*NewConnection(graph, s, x), "Custom Distance", "200");
    SetText(*NewConnection(graph, x, t), "Custom Distance", "200");
    graph->Rebuild();
    std::vector<SGraphPathStep> path;
    ASSERT_TRUE(graph->FindPath(s, t, path));
    EXPECT_EQ(RouteText(path), "SXT");
    EXPECT_EQ(path[0].cost, 200u);
}

// A "Custom" connection's image is for the way from its start to its end; the
// way back takes the connection's end-to-start image, which nothing sets, so
// it is empty.
TEST_F(GraphTest, ACustomImageGoesWithTheWayFromStartToEnd)
{
    const auto graph = Make<CGraph>("Hop", "CGraph");
    const auto p = NewNode("P", 0, 600);
    const auto q = NewNode("Q", 100, 600);
    const auto connection = NewConnection(graph, p, q);
    SetText(*connection, "Animation", "11");
    SetText(*connection, "Custom Animation", "hop.png");
    graph->Rebuild();
    EXPECT_EQ(connection->GetCustomAnimation(), "hop.png");
    EXPECT_EQ(connection->GetReverseCustomAnimation(), "");

    struct SCase
    {
        const char* label;
        std::shared_ptr<CGraphNode> from, to;
        const char* custom;
        const char* reverseCustom;
    };
    const SCase cases[] = {
        {"start to end", p, q, "hop.png", ""},
        {"end to start", q, p, "", "hop.png"},
    };
    for (const SCase& c : cases)
    {
        std::vector<SGraphPathStep> path;
        ASSERT_TRUE(graph->FindPath(c.from, c.to, path)) << c.label;
        ASSERT_EQ(path.size(), 1u) << c.label;
        EXPECT_EQ(path[0].animation, uint32_t(EGraphCharacterAnimation::Custom)) << c.label;
        EXPECT_EQ(path[0].customAnimation, c.custom) << c.label;
        EXPECT_EQ(path[0].reverseCustomAnimation, c.reverseCustom) << c.label;
    }
}

// Mean scale 0: the cost cannot be computed; the connection is the dearest,
// named once in a warning, and still walked (linearly) when nothing else leads there.
TEST_F(GraphTest, AConnectionWhoseCostCannotBeComputedIsTheLastResortAndWalkedLinearly)
{
    LogCapture log;
    const auto graph = Make<CGraph>("Flat", "CGraph");
    const auto s = NewNode("S", 0, 600, 0.0f);
    const auto t = NewNode("T", 100, 600, 0.0f);
    const auto u = NewNode("U", 50, 700, 1.0f);
    const auto zero = NewConnection(graph, s, t);
    EXPECT_EQ(zero->GetDistance(), 0xFFFFFFFFu);
    EXPECT_EQ(zero->GetDistance(), 0xFFFFFFFFu);
    EXPECT_EQ(log.Count("its cost cannot be computed"), 1u);
    EXPECT_TRUE(log.Contains("ST'"));
    SetText(*NewConnection(graph, s, u), "Custom Distance", "5");
    SetText(*NewConnection(graph, u, t), "Custom Distance", "5");
    graph->Rebuild();
    std::vector<SGraphPathStep> path;
    ASSERT_TRUE(graph->FindPath(s, t, path));
    EXPECT_EQ(RouteText(path), "SUT") << "any route beats the one that cannot be costed";

    const auto walker = Make<CGraphCharacter>("Walker", "CGraphCharacter", Get<IHierarchyObject>(2));
    Refer(*walker, "Graph", graph);
    SetText(*walker, "Movement Speed", "100");
    ASSERT_TRUE(walker->MoveToNode(s));
    // Only the flat connection left: walked at constant speed over its length.
    for (const char* via : {"SU", "UT"})
        std::dynamic_pointer_cast<CGraphConnection>(graph->FindChildByName(via))->SetActive(false);
    ASSERT_TRUE(walker->MoveToNode(t));
    for (int i = 0; i < 16; ++i)
        m_scene->Update(kGraphStep);
    EXPECT_FLOAT_EQ(walker->GetPosition().x, 25.0f);
    EXPECT_TRUE(std::isfinite(walker->GetScale().x));
    for (int i = 0; i < 48; ++i)
        m_scene->Update(kGraphStep);
    EXPECT_TRUE(walker->IsStandingAt(t));
}

TEST_F(GraphTest, RoutesUseOnlyActiveNodesAndConnectionsInTheirDirection)
{
    std::vector<SGraphPathStep> path;
    ASSERT_TRUE(Graph()->FindPath(Node(kA), Node(kC), path));
    EXPECT_EQ(RouteText(path), "AC");
    EXPECT_EQ(path[0].cost, 283u);

    struct SCase
    {
        const char* label;
        std::vector<int> off;
        int from, to;
        const char* route;
    };
    const SCase cases[] = {
        {"to itself", {}, kA, kA, ""},
        {"diagonal off: the first of two equal ways", {kAC}, kA, kC, "ABC"},
        {"diagonal and AB off", {kAC, kAB}, kA, kC, "ADC"},
        {"B off", {kAC, kB}, kA, kC, "ADC"},
        {"start off", {kA}, kA, kC, ""},
        {"target off", {kC}, kA, kC, ""},
        {"cut off", {kAB, kDA, kAC}, kA, kC, ""},
    };
    for (const SCase& c : cases)
    {
        for (int n : c.off)
            if (const auto node = std::dynamic_pointer_cast<CGraphNode>(Get<IHierarchyObject>(n)))
                node->SetActive(false);
            else
                Connection(n)->SetActive(false);
        path.clear();
        const bool found = Graph()->FindPath(Node(c.from), Node(c.to), path);
        EXPECT_EQ(found ? RouteText(path) : "", c.route) << c.label;
        for (int n : c.off)
            if (const auto node = std::dynamic_pointer_cast<CGraphNode>(Get<IHierarchyObject>(n)))
                node->SetActive(true);
            else
                Connection(n)->SetActive(true);
    }

    // One-way AB: walked from A to B only.
    SetText(*Connection(kAB), "Bidirectional", "0");
    Graph()->Rebuild();
    path.clear();
    ASSERT_TRUE(Graph()->FindPath(Node(kB), Node(kA), path));
    EXPECT_EQ(RouteText(path), "BCA");
}

// A collected connection told to its graph refreshes its edges: its new cost
// both ways, and made one-way, its way back goes. One made at run time is not
// collected and changes nothing until the next rebuild.
TEST_F(GraphTest, AConnectionToldToItsGraphRefreshesItsEdges)
{
    const auto costsFrom = [&](int node) {
        std::vector<uint32_t> costs;
        for (const CGraph::SEdge& edge : Graph()->GetEdges()[size_t(Graph()->IndexOf(Node(node).get()))])
            costs.push_back(edge.cost);
        return costs;
    };
    EXPECT_EQ(costsFrom(kB), (std::vector<uint32_t>{200, 200}));
    SetText(*Connection(kAB), "Custom Distance", "7");
    EXPECT_EQ(costsFrom(kB), (std::vector<uint32_t>{200, 200})) << "not before it is told";
    Connection(kAB)->NotifyGraph();
    EXPECT_EQ(costsFrom(kA), (std::vector<uint32_t>{7, 200, 283}));
    EXPECT_EQ(costsFrom(kB), (std::vector<uint32_t>{7, 200}));
    SetText(*Connection(kAB), "Bidirectional", "0");
    Connection(kAB)->NotifyGraph();
    EXPECT_EQ(costsFrom(kB), (std::vector<uint32_t>{200}));

    const size_t before = Graph()->GetEdges()[size_t(Graph()->IndexOf(Node(kB).get()))].size();
    const auto added = Make<CGraphConnection>("BD", "CGraphConnection", Graph());
    Refer(*added, "Start Node", Node(kB));
    Refer(*added, "End Node", Node(kD));
    added->NotifyGraph();
    EXPECT_EQ(Graph()->GetEdges()[size_t(Graph()->IndexOf(Node(kB).get()))].size(), before);
    Graph()->Rebuild();
    std::vector<SGraphPathStep> path;
    ASSERT_TRUE(Graph()->FindPath(Node(kB), Node(kD), path));
    EXPECT_EQ(RouteText(path), "BD");
}

// A connection told to its graph after losing its "End Node" costs the most
// from its start (its cost can no longer be computed), so a route takes
// another way there; its way back from the old end stays until the next
// rebuild.
TEST_F(GraphTest, AConnectionToldToItsGraphWithoutItsEndCostsTheMostFromItsStart)
{
    Refer(*Connection(kAB), "End Node", nullptr);
    Connection(kAB)->NotifyGraph();
    const auto& edges = Graph()->GetEdges();
    ASSERT_GE(Graph()->IndexOf(Node(kA).get()), 0);
    const std::vector<CGraph::SEdge>& fromA = edges[size_t(Graph()->IndexOf(Node(kA).get()))];
    ASSERT_FALSE(fromA.empty());
    EXPECT_EQ(fromA[0].cost, 0xFFFFFFFFu);
    std::vector<SGraphPathStep> path;
    ASSERT_TRUE(Graph()->FindPath(Node(kA), Node(kB), path));
    EXPECT_EQ(RouteText(path), "ACB");
    path.clear();
    ASSERT_TRUE(Graph()->FindPath(Node(kB), Node(kA), path));
    EXPECT_EQ(RouteText(path), "BA") << "the old way back until the next rebuild";
}

// A connection whose "Start Node" did not resolve at the rebuild keeps an
// edge to nowhere in its end's list; told to its graph once its start is set,
// that edge takes the new cost and no way back is added, so it is walked in
// neither direction until the next rebuild.
TEST_F(GraphTest, AConnectionCompletedAfterTheRebuildWaitsForTheNextOne)
{
    const auto graph = Make<CGraph>("Late", "CGraph");
    const auto p = NewNode("P", 0, 600);
    const auto q = NewNode("Q", 100, 600);
    const auto connection = Make<CGraphConnection>("PQ", "CGraphConnection", graph);
    Refer(*connection, "End Node", q);
    graph->Rebuild();
    ASSERT_GE(graph->IndexOf(q.get()), 0);
    EXPECT_EQ(graph->GetEdges()[size_t(graph->IndexOf(q.get()))].size(), 1u);
    Refer(*connection, "Start Node", p);
    connection->NotifyGraph();
    std::vector<SGraphPathStep> path;
    EXPECT_FALSE(graph->FindPath(p, q, path));
    EXPECT_FALSE(graph->FindPath(q, p, path));
    EXPECT_TRUE(path.empty());
    graph->Rebuild();
    ASSERT_TRUE(graph->FindPath(q, p, path));
    EXPECT_EQ(RouteText(path), "QP");
}

// A node moved after the last rebuild: the route is chosen by the costs of
// the rebuild (without the diagonal, by B and by D cost 400 each, and the
// first found stays), and its steps report the costs of their connections now.
TEST_F(GraphTest, AStepReportsTheCostOfItsConnectionAtSearchTime)
{
    Connection(kAC)->SetActive(false);
    SetText(*Node(kB), "Transformation.Position", "700:100");
    std::vector<SGraphPathStep> path;
    ASSERT_TRUE(Graph()->FindPath(Node(kA), Node(kC), path));
    ASSERT_EQ(RouteText(path), "ABC");
    EXPECT_EQ(path[0].cost, 600u);
    EXPECT_EQ(path[1].cost, 447u) << "trunc(sqrt(400^2 + 200^2) + 0.5)";
    Graph()->Rebuild();
    path.clear();
    ASSERT_TRUE(Graph()->FindPath(Node(kA), Node(kC), path));
    EXPECT_EQ(RouteText(path), "ADC");
}

// A child taken from the graph rebuilds its edge table in a hierarchy
// loaded for editing; in the running game the table stays until the next
// rebuild.
TEST_F(GraphTest, RemovingAChildRebuildsTheTableOnlyWhileEditing)
{
    struct SRemoveCase
    {
        const char* label;
        bool editing;
        size_t edgesFromA;
    };
    for (const SRemoveCase& row : {SRemoveCase{"editing", true, 2}, SRemoveCase{"running", false, 3}})
    {
        std::shared_ptr<CHierarchy> editor;
        std::shared_ptr<CGraph> graph = Graph();
        if (row.editing)
        {
            // Objects of their own, not the running scene's under the same GUIDs.
            std::string text = GraphFixtureText();
            for (size_t at = text.find("4800:"); at != std::string::npos; at = text.find("4800:", at))
                text.replace(at, 5, "4801:");
            std::vector<uint8_t> bytes(text.begin(), text.end());
            editor = CHierarchy::Create(true);
            ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
            graph = std::dynamic_pointer_cast<CGraph>(editor->FindObjectByPath("Graph"));
        }
        ASSERT_NE(graph, nullptr) << row.label;
        const auto ab = std::dynamic_pointer_cast<CGraphConnection>(graph->FindChildByName("AB"));
        ASSERT_NE(ab, nullptr) << row.label;
        const CGraphNode* const a = ab->GetStartNode().get();
        ASSERT_GE(graph->IndexOf(a), 0) << row.label;
        ASSERT_EQ(graph->GetEdges()[size_t(graph->IndexOf(a))].size(), 3u) << row.label;
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = graph->GetChildren();
        const auto at = std::find_if(children.begin(), children.end(),
                                     [](const auto& child) { return child && child->GetName() == "AC"; });
        ASSERT_NE(at, children.end()) << row.label;
        const std::shared_ptr<CHierarchyObject> kept = *at;
        graph->RemChild(int(at - children.begin()));
        ASSERT_GE(graph->IndexOf(a), 0) << row.label;
        EXPECT_EQ(graph->GetEdges()[size_t(graph->IndexOf(a))].size(), row.edgesFromA) << row.label;
        // Back in the tree, so that its scene's end ends it too.
        graph->AddChild(kept);
    }
}

// A node's event runs the functions connected to it before its listed actions.
TEST_F(GraphTest, ANodeEventRunsItsConnectionsBeforeItsActions)
{
    const auto receiver = Make<CFlowValueReceiver>("Receiver", "CFlowValueReceiver");
    ASSERT_TRUE(Node(kB)->ConnectTriggerTo("OnEnter", receiver, "Ping"));
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    ASSERT_TRUE(Hero()->MoveToNode(Node(kB)));
    int pingsAtAction = -1;
    for (int frame = 0; frame < 64 && pingsAtAction < 0; ++frame)
    {
        Step(1);
        for (const std::string& line : TakeFlowJournal())
            if (line == "fire OnEnter_B")
                pingsAtAction = receiver->pings;
    }
    EXPECT_EQ(pingsAtAction, 1) << "the connected function had run when the action fired";
}

// A click on a node orders the default character there; with no character
// left, the click runs the node's own click actions and nothing else.
TEST_F(GraphTest, AClickOnANodeOrdersTheDefaultCharacterAndWithoutOneOnlyClicks)
{
    Node(kA)->Click(ClickLeft, vec2());
    EXPECT_TRUE(Hero()->IsStandingAt(Node(kA))) << "the first order places the character";
    TakeFlowJournal();

    m_scene->DestroyObject(Hero());
    ASSERT_EQ(CGraphCharacter::GetDefaultCharacter(), nullptr);
    Recorder("OnClick_1", Node(kB));
    Node(kB)->Click(ClickLeft, vec2());
    Step(64);
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire OnClick_1"});
}

// ---- The character

TEST_F(GraphTest, TheFirstOrderPlacesTheCharacterAndAnInvokeThereRunsAtOnce)
{
    SetText(*Hero(), "Idle Animation", "idle.png");
    const auto invoke = Make<CInvokeActionInNode>("InvokeA", "CInvokeActionInNode");
    Refer(*invoke, "Target Node", Node(kA));
    Recorder("Actions_InvokeA", invoke);
    EXPECT_TRUE(invoke->FireAction());
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire Actions_InvokeA"}) << "no node event, no OnMoveEnded";
    EXPECT_TRUE(Hero()->IsStandingAt(Node(kA)));
    EXPECT_EQ(At(), vec2(100, 100));
    EXPECT_EQ(Hero()->GetScale(), vec2(1, 1));
    EXPECT_EQ(Hero()->GetTextureName(), "idle.png");
    EXPECT_TRUE(Hero()->IsLooped());
}

// A character right under a zoomed or scrolled scene stands and arrives with
// its pivot on the nodes: their places come through the scene's transform.
TEST_F(GraphTest, UnderAZoomedSceneTheCharacterStandsAndArrivesOnTheNodes)
{
    const struct
    {
        vec2 scale;
        vec2 view;
    } rows[] = {{{2.0f, 2.0f}, {0.0f, 0.0f}}, {{0.5f, 0.5f}, {40.0f, -30.0f}}, {{1.0f, 1.0f}, {25.0f, 10.0f}}};
    const auto scene = Get<CBaseScene2D>(2);
    int made = 0;
    for (const auto& row : rows)
    {
        scene->SetViewScale(row.scale);
        scene->SetViewPosition(row.view);
        const auto hero = Make<CGraphCharacter>("Walker" + std::to_string(++made), "CGraphCharacter",
                                                Get<IHierarchyObject>(2));
        Refer(*hero, "Graph", Graph());
        SetText(*hero, "Movement Speed", "200");
        hero->SetPosition(vec2(-70.0f, 45.0f));
        ASSERT_TRUE(hero->MoveToNode(Node(kA)));
        EXPECT_TRUE(hero->GetGlobalPosition().Equals(Node(kA)->GetGlobalPosition(), 1e-3f))
            << row.scale.x << " " << hero->GetGlobalPosition().x << "," << hero->GetGlobalPosition().y;
        ASSERT_TRUE(hero->MoveToNode(Node(kB)));
        Step(200);
        ASSERT_TRUE(hero->IsStandingAt(Node(kB))) << row.scale.x;
        EXPECT_TRUE(hero->GetGlobalPosition().Equals(Node(kB)->GetGlobalPosition(), 1e-3f))
            << row.scale.x << " " << hero->GetGlobalPosition().x << "," << hero->GetGlobalPosition().y;
    }
}

TEST_F(GraphTest, AWalkFollowsTheCheapestRouteWithItsEventsInTime)
{
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    ASSERT_TRUE(MoveAction(kC)->FireAction());
    EXPECT_EQ(TakeFlowJournal(), Strings{"moveEnded true"});
    Step(1);
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire OnLeave_A"});
    // 283 / 200 s is 90.56 frames.
    Step(89);
    EXPECT_EQ(TakeFlowJournal(), Strings{});
    EXPECT_FALSE(Hero()->IsStandingAt(Node(kC)));
    Step(1);
    EXPECT_EQ(TakeFlowJournal(), (Strings{"fire OnEnter_C", "moveEnded false"}));
    EXPECT_EQ(At(), vec2(300, 300));
    EXPECT_TRUE(Hero()->IsStandingAt(Node(kC)));
}

TEST_F(GraphTest, WithoutTheDiagonalTheWalkGoesByBAndTurnsBackWhenAIsOrdered)
{
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    Connection(kAC)->SetActive(false);
    ASSERT_TRUE(MoveAction(kC)->FireAction());
    TakeFlowJournal();
    EXPECT_EQ(FrameOf("fire OnEnter_B", 200), 64);
    EXPECT_EQ(FrameOf("fire OnEnter_C", 200), 64) << "frame 128";

    // Back at A, B is ordered and after 16 frames A again: it turns where it
    // is; B, its current node from the turn on, fires "OnLeave" as the walk
    // back starts.
    ASSERT_TRUE(MoveAction(kA)->FireAction());
    Step(200);
    ASSERT_TRUE(Hero()->IsStandingAt(Node(kA)));
    ASSERT_TRUE(MoveAction(kB)->FireAction());
    Step(16);
    EXPECT_EQ(At(), vec2(150, 100));
    TakeFlowJournal();
    ASSERT_TRUE(MoveAction(kA)->FireAction());
    EXPECT_EQ(TakeFlowJournal(), Strings{"moveEnded true"});
    Step(1);
    EXPECT_EQ(At(), vec2(146.875f, 100));
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire OnLeave_B"});
    Step(14);
    EXPECT_EQ(TakeFlowJournal(), Strings{});
    Step(1);
    EXPECT_EQ(TakeFlowJournal(), (Strings{"fire OnEnter_A", "moveEnded false"})) << "16 frames after the turn";
    EXPECT_EQ(At(), vec2(100, 100));
}

TEST_F(GraphTest, ScaleAndSpeedGrowWithTheNodesScaleAndSpeedZeroIsAThousandthPerUnit)
{
    const auto graph = Make<CGraph>("Depth", "CGraph");
    const auto near = NewNode("Near", 0, 500, 1.0f);
    const auto far = NewNode("Far", 200, 500, 3.0f);
    NewConnection(graph, near, far);
    graph->Rebuild();
    const auto walker = Make<CGraphCharacter>("Walker", "CGraphCharacter", Get<IHierarchyObject>(2));
    Refer(*walker, "Graph", graph);
    SetText(*walker, "Movement Speed", "200");
    ASSERT_TRUE(walker->MoveToNode(near));
    ASSERT_TRUE(walker->MoveToNode(far));
    // Cost 100 at 200 per second: 32 frames.
    Step(8);
    EXPECT_FLOAT_EQ(walker->GetPosition().x, 31.25f);
    EXPECT_FLOAT_EQ(walker->GetScale().x, 1.3125f);
    Step(16);
    EXPECT_FLOAT_EQ(walker->GetPosition().x, 131.25f);
    EXPECT_FLOAT_EQ(walker->GetScale().x, 2.3125f);
    Step(8);
    EXPECT_TRUE(walker->IsStandingAt(far));

    // Speed 0 along AB (cost 200): 0.2 s, so the 13th frame arrives.
    SetText(*Hero(), "Movement Speed", "0");
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    ASSERT_TRUE(Hero()->MoveToNode(Node(kB)));
    EXPECT_EQ(FrameOf("fire OnEnter_B", 40), 13);
}

// The transition clip between the idle and the walk image plays first; the
// character stands still and is not "in" its node meanwhile.
TEST_F(GraphTest, AClipBetweenTwoImagesPlaysBeforeTheWalk)
{
    TempDir dir;
    for (const char* name : {"idle_to_walk.kelmimage", "walk_to_idle.kelmimage"})
        std::ofstream(dir.Path() / name) << "<animatedimage/>";
    const auto files = MakeFileSystem(dir.Path().string());
    ASSERT_NE(files, nullptr);
    CKelm::GetServiceSlots().fileSystem = files;

    const auto walker = Make<CGraphCharacter>("Walker", "CStandInGraphCharacter", Get<IHierarchyObject>(2));
    Refer(*walker, "Graph", Graph());
    SetText(*walker, "Movement Speed", "200");
    SetText(*walker, "Idle Animation", "idle.kelmimage");
    SetText(*walker, "Right Animation", "walk.kelmimage");
    const auto inA = Make<CIsCharacterInNodeCondition>("InA", "CIsCharacterInNodeCondition");
    Refer(*inA, "Target Character", walker);
    Refer(*inA, "Target Node", Node(kA));
    ASSERT_TRUE(walker->MoveToNode(Node(kA)));
    EXPECT_TRUE(inA->CheckCondition());
    ASSERT_TRUE(walker->MoveToNode(Node(kB)));
    Step(5);
    EXPECT_EQ(walker->GetTextureName(), "idle_to_walk.kelmimage");
    EXPECT_FALSE(walker->IsLooped());
    EXPECT_EQ(walker->GetPosition(), vec2(100, 100)) << "no move while the clip plays";
    EXPECT_TRUE(walker->IsTransitionPlaying());
    EXPECT_FALSE(inA->CheckCondition());
    walker->FireAnimationEnd();
    Step(1);
    EXPECT_EQ(walker->GetTextureName(), "walk.kelmimage");
    EXPECT_TRUE(walker->IsLooped());
    EXPECT_FLOAT_EQ(walker->GetPosition().x, 100.0f + 200.0f / 64.0f);
    Step(63);
    // Arrived: the clip back to idle plays, then idle.
    EXPECT_EQ(walker->GetTextureName(), "walk.kelmimage");
    Step(1);
    EXPECT_EQ(walker->GetTextureName(), "walk_to_idle.kelmimage");
    walker->FireAnimationEnd();
    EXPECT_EQ(walker->GetTextureName(), "idle.kelmimage");
    EXPECT_TRUE(walker->IsStandingAt(Node(kB)));
}

// A clip is looked for between any two images, also between an image and
// itself: "walk_to_walk" plays when a walk starts from the walk image.
TEST_F(GraphTest, AClipBetweenAnImageAndItselfPlaysWhenItExists)
{
    TempDir dir;
    std::ofstream(dir.Path() / "walk_to_walk.kelmimage") << "<animatedimage/>";
    const auto files = MakeFileSystem(dir.Path().string());
    ASSERT_NE(files, nullptr);
    CKelm::GetServiceSlots().fileSystem = files;

    const auto walker = Make<CGraphCharacter>("Walker", "CStandInGraphCharacter", Get<IHierarchyObject>(2));
    Refer(*walker, "Graph", Graph());
    SetText(*walker, "Idle Animation", "walk.kelmimage");
    SetText(*walker, "Right Animation", "walk.kelmimage");
    ASSERT_TRUE(walker->MoveToNode(Node(kA)));
    ASSERT_TRUE(walker->MoveToNode(Node(kB)));
    Step(1);
    EXPECT_EQ(walker->GetTextureName(), "walk_to_walk.kelmimage");
    EXPECT_TRUE(walker->IsTransitionPlaying());
    EXPECT_EQ(walker->GetPosition(), vec2(100, 100)) << "no move while the clip plays";
}

// A connection of the custom direction walked backwards resolves to an empty
// image: the image shown stays.
TEST_F(GraphTest, AnEmptyWalkImageKeepsTheImageShown)
{
    SetText(*Hero(), "Idle Animation", "idle.png");
    SetText(*Connection(kAB), "Animation", "11");
    SetText(*Connection(kAB), "Custom Animation", "custom.png");
    ASSERT_TRUE(Hero()->MoveToNode(Node(kB)));
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    Step(2);
    EXPECT_EQ(Hero()->GetTextureName(), "idle.png");
    Step(70);
    ASSERT_TRUE(Hero()->IsStandingAt(Node(kA)));
    ASSERT_TRUE(Hero()->MoveToNode(Node(kB)));
    Step(2);
    EXPECT_EQ(Hero()->GetTextureName(), "custom.png");
}

// ---- The actions and the condition

TEST_F(GraphTest, TheActionsEdgeCases)
{
    // Two invokes one after the other: only the second one's actions run.
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    ASSERT_TRUE(Get<CActionLogic>(kInvoke1)->FireAction());
    Step(5);
    ASSERT_TRUE(Get<CActionLogic>(kInvoke2)->FireAction());
    Step(200);
    Strings fired;
    for (const std::string& line : TakeFlowJournal())
        if (line.rfind("fire Actions_", 0) == 0)
            fired.push_back(line);
    EXPECT_EQ(fired, Strings{"fire Actions_Invoke2"});
    ASSERT_TRUE(Hero()->IsStandingAt(Node(kD)));

    // Unreachable: false, nothing fires, then or later.
    Node(kC)->SetActive(false);
    EXPECT_FALSE(Get<CActionLogic>(kInvoke1)->FireAction());
    EXPECT_EQ(TakeFlowJournal(), Strings{}) << "a failed order cancels nothing";
    ASSERT_TRUE(MoveAction(kB)->FireAction());
    Step(200);
    for (const std::string& line : TakeFlowJournal())
        EXPECT_NE(line, "fire Actions_Invoke1");
    Node(kC)->SetActive(true);

    // Switching: true whether or not it changes; reported only on a change.
    const auto counted = NewNode("Counted", 0, 0, 1.0f, "CCountingGraphNode");
    const auto on = Make<CActionLogic>("On", "CActivateGraphNodeAction");
    const auto off = Make<CActionLogic>("Off", "CDeactivateGraphNodeAction");
    Refer(*on, "Target Node", counted);
    Refer(*off, "Target Node", counted);
    EXPECT_TRUE(on->FireAction());
    EXPECT_EQ(std::static_pointer_cast<CCountingGraphNode>(counted)->activeChanges, 0);
    EXPECT_TRUE(off->FireAction());
    EXPECT_TRUE(off->FireAction());
    EXPECT_EQ(std::static_pointer_cast<CCountingGraphNode>(counted)->activeChanges, 1);
    EXPECT_FALSE(counted->IsActive());
    EXPECT_FALSE(Make<CActionLogic>("Nowhere", "CActivateGraphNodeAction")->FireAction());

    // The hints' dry run: the connection stays on and the action counts as done.
    const auto cut = Make<CActionLogic>("Cut", "CDeactivateGraphConnectionAction");
    Refer(*cut, "Target Connection", Connection(kAC));
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(cut->FireAction());
    CActionLogic::SetDryRunMode(false);
    EXPECT_TRUE(Connection(kAC)->IsActive());
    EXPECT_TRUE(cut->FireAction());
    EXPECT_FALSE(Connection(kAC)->IsActive());

    // Named animations do nothing.
    const auto play = Make<CActionLogic>("Play", "CPlayCharacterAnimationAction");
    Refer(*play, "Target Node", Node(kB));
    SetText(*play, "Animation", "wave");
    EXPECT_FALSE(play->FireAction());
    EXPECT_TRUE(Hero()->IsStandingAt(Node(kB)));
}

TEST_F(GraphTest, TheInNodeConditionFollowsTheDefaultCharacter)
{
    const auto inB = Make<CIsCharacterInNodeCondition>("InB", "CIsCharacterInNodeCondition");
    Refer(*inB, "Target Node", Node(kB));
    EXPECT_EQ(CGraphCharacter::GetDefaultCharacter(), Hero()) << "the first loaded";
    EXPECT_FALSE(inB->CheckCondition()) << "not placed yet";
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    ASSERT_TRUE(Hero()->MoveToNode(Node(kB)));
    Step(10);
    EXPECT_FALSE(inB->CheckCondition()) << "on the way";
    Step(54);
    EXPECT_TRUE(inB->CheckCondition());
    Refer(*inB, "Target Character", Get<IHierarchyObject>(kSecond));
    EXPECT_FALSE(inB->CheckCondition()) << "Second stands nowhere";
}

// Planning at B finds no way on (BC and the diagonal are off): the character
// stops at B with its idle image, warns, reports the walk ended, and the
// invoke that waited lets go without running its actions.
TEST_F(GraphTest, AReplanWithoutRouteStopsTheCharacterAndReleasesTheWaitingInvoke)
{
    LogCapture log;
    SetText(*Hero(), "Idle Animation", "idle.png");
    SetText(*Hero(), "Right Animation", "right.png");
    ASSERT_TRUE(Hero()->MoveToNode(Node(kA)));
    Connection(kAC)->SetActive(false);
    Connection(kDA)->SetActive(false);
    ASSERT_TRUE(Get<CActionLogic>(kInvoke1)->FireAction());
    Step(10);
    EXPECT_EQ(Hero()->GetTextureName(), "right.png");
    Connection(kBC)->SetActive(false);
    TakeFlowJournal();
    Step(54);
    EXPECT_EQ(TakeFlowJournal(), (Strings{"fire OnEnter_B", "moveEnded true"}));
    EXPECT_TRUE(log.Contains("no open route"));
    EXPECT_TRUE(Hero()->IsStandingAt(Node(kB)));
    EXPECT_EQ(Hero()->GetTextureName(), "idle.png");
    Step(100);
    EXPECT_EQ(At(), vec2(300, 100));

    // Opened again, a new order arrives, and the first invoke stays silent.
    Connection(kBC)->SetActive(true);
    ASSERT_TRUE(MoveAction(kC)->FireAction());
    Step(100);
    EXPECT_EQ(TakeFlowJournal(),
              (Strings{"moveEnded true", "fire OnLeave_B", "fire OnEnter_C", "moveEnded false"}));
}

// ---- Debug drawing

TEST_F(GraphTest, TheOverlayDrawsNodesAndConnections)
{
    const std::shared_ptr<CGfxRenderer> renderer = std::static_pointer_cast<CGfxRenderer>(
        CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null));
    ASSERT_NE(renderer, nullptr);
    CKelm::GetServiceSlots().renderer = renderer;
    const auto graph = Make<CGraph>("Drawn", "CGraph");
    const auto node = NewNode("Odd", -3.7f, 12.4f);
    const auto other = NewNode("Other", 96.3f, 12.4f);
    const auto connection = NewConnection(graph, node, other);
    SetText(*connection, "Bidirectional", "0");
    connection->SetActive(false);

    auto linesOf = [&](const std::shared_ptr<CHierarchyObject>& object) {
        renderer->ClearDebugLines();
        object->Update(kGraphStep);
        return renderer->GetDebugLines();
    };
    CProject::SetDebugOverlay(false);
    EXPECT_TRUE(linesOf(node).empty());
    EXPECT_TRUE(linesOf(connection).empty());
    CProject::SetDebugOverlay(true);

    const color orange(251 / 255.0f, 185 / 255.0f, 23 / 255.0f, 1.0f);
    auto lines = linesOf(node);
    ASSERT_EQ(lines.size(), 4u);
    const vec2 corners[4][2] = {{{7, 12}, {-3, 22}}, {{-13, 12}, {-3, 22}}, {{7, 12}, {-3, 2}}, {{-13, 12}, {-3, 2}}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lines[i].from, corners[i][0]) << i;
        EXPECT_EQ(lines[i].to, corners[i][1]) << i;
        EXPECT_EQ(lines[i].tint, orange) << i;
    }
    SetText(*node, "No Input", "1");
    node->SetActive(false);
    lines = linesOf(node);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].tint, color(246 / 255.0f, 101 / 255.0f, 171 / 255.0f, 0.3f));

    node->SetActive(true);
    lines = linesOf(connection);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].tint, color(76 / 255.0f, 196 / 255.0f, 23 / 255.0f, 1.0f));
    EXPECT_EQ(lines[1].tint, color(21 / 255.0f, 137 / 255.0f, 1.0f, 0.3f));
    EXPECT_EQ(lines[2].tint, color(246 / 255.0f, 34 / 255.0f, 23 / 255.0f, 1.0f));
    EXPECT_FLOAT_EQ(lines[0].to.x, -3.7f + 25.0f);
    EXPECT_FLOAT_EQ(lines[2].from.x, -3.7f + 75.0f);

    Refer(*connection, "End Node", nullptr);
    EXPECT_TRUE(linesOf(connection).empty());
    CKelm::GetServiceSlots().renderer.reset();
}

// A node placed by content far past the int range (or not a number) is
// drawn at the end of the range it passes (or at 0).
TEST_F(GraphTest, TheOverlayDrawsANodeFarPastTheIntRangeAtItsEnd)
{
    const std::shared_ptr<CGfxRenderer> renderer =
        std::static_pointer_cast<CGfxRenderer>(CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null));
    ASSERT_NE(renderer, nullptr);
    CKelm::GetServiceSlots().renderer = renderer;
    CProject::SetDebugOverlay(true);
    const struct
    {
        float x, y;
        float centreX, centreY;
    } cases[] = {
        {1e30f, -1e30f, 2147483648.0f, -2147483648.0f},
        {std::numeric_limits<float>::quiet_NaN(), 12.4f, 0.0f, 12.0f},
    };
    int made = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const auto node = NewNode("Far" + std::to_string(++made), c.x, c.y);
        renderer->ClearDebugLines();
        node->Update(kGraphStep);
        const auto lines = renderer->GetDebugLines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].to, vec2(c.centreX, c.centreY + 10.0f)) << "the corner under the centre";
    }
    CKelm::GetServiceSlots().renderer.reset();
}

// ---- Against a plain search

// Corner to corner of a grid, the route costs what a plain binary-heap
// search over the same edge table finds (bench/game_graph.cpp times both).
TEST_F(GraphTest, RouteSearchOnAGridCostsWhatAPlainHeapSearchFinds)
{
    const auto graph = Make<CGraph>("Grid", "CGraph");
    constexpr int kSide = 12;
    std::vector<std::shared_ptr<CGraphNode>> nodes;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            nodes.push_back(NewNode("N" + std::to_string(y * kSide + x), float(x * 10 + (y % 3)), float(y * 13)));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            if (x + 1 < kSide)
                NewConnection(graph, nodes[size_t(y * kSide + x)], nodes[size_t(y * kSide + x + 1)]);
            if (y + 1 < kSide)
                NewConnection(graph, nodes[size_t(y * kSide + x)], nodes[size_t((y + 1) * kSide + x)]);
        }
    graph->Rebuild();
    const auto& edges = graph->GetEdges();
    const int start = graph->IndexOf(nodes.front().get());
    const int goal = graph->IndexOf(nodes.back().get());
    std::vector<SGraphPathStep> path;
    ASSERT_TRUE(graph->FindPath(nodes.front(), nodes.back(), path));
    int64_t total = 0;
    for (size_t i = 0; i < path.size(); ++i)
    {
        total += path[i].cost;
        if (i > 0)
        {
            EXPECT_EQ(path[i].from, path[i - 1].to) << i;
        }
    }
    EXPECT_EQ(path.front().from, nodes.front());
    EXPECT_EQ(path.back().to, nodes.back());
    EXPECT_EQ(total, PlainRouteCost(edges, start, goal));
}
} // namespace
} // namespace Tarvo
