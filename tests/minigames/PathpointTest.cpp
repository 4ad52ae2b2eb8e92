// Path points: the connection lists their load builds from the links, the
// refill after an edit of the links, their look in play and in an editor
// hierarchy, blocking by script, and "Blocked" through a binary save.
#include "minigames/pathpoints/Pathpoint.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// A path point that counts the property changes it is told of.
class CCountingPathpoint : public CPathpoint
{
    TARVO_DECLARE_CLASS(CCountingPathpoint, CPathpoint)

public:
    // Counts first, then hands the field to the base class, so the point still reacts to the
    // change as a plain CPathpoint would.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        ++changes;
        CPathpoint::OnPropertyChange(field);
    }
    int changes = 0;
};

TARVO_IMPLEMENT_CLASS(CCountingPathpoint, 0)

bool CCountingPathpoint::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // Registers no field, so `changes` stays plain test state that the reflection system does not
    // see.
    return true;
}

namespace
{
// The point's one-letter name as its GUID; "X" names an object not in the scene.
std::string PointGuid(char name)
{
    // The letter's character code fills the tenth part: 'A' is 65, giving
    // 4802:7:0:0:0:0:0:0:0:65:0. Links and objects go through this one function, so a link matches
    // its target by construction.
    return "4802:7:0:0:0:0:0:0:0:" + std::to_string(int(name)) + ":0";
}

// One row of a test scene. The letter serves as object name, lookup path and GUID seed, so it must
// be unique within a scene. 'r' is taken by the root's GUID.
struct SPoint
{
    char name;
    std::string links; // one letter per link, in order
    float x = 0.0f;
    float y = 0.0f;
};

// Each of the point's three events holds a log note "note: <event>".
std::string EventNotes(char name)
{
    std::string xml;
    // Runs on across the three events: the groups get 1, 3 and 5, their notes 2, 4 and 6. With the
    // point's character code before it and 8 in place of 7 as the second part, no GUID here meets
    // another note's or a point's.
    int n = 0;
    for (const char* event : {"OnPathpointPassed", "OnPathpointPassedForward", "OnPathpointPassedBackward"})
    {
        const std::string guid = "4802:8:0:0:0:0:0:0:" + std::to_string(int(name)) + ":";
        const std::string group = guid + std::to_string(++n) + ":0";
        const std::string note = guid + std::to_string(++n) + ":0";
        xml += std::string("      <OBJECT NAME=\"") + event + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + group +
               "\">\n        <OBJECT NAME=\"Note\" CLASSNAME=\"CLogDebugInfoAction\" GUID=\"" + note +
               "\"><SCHEMA><PROPERTY NAME=\"Log text\">note: " + event + "</PROPERTY></SCHEMA></OBJECT>\n      </OBJECT>\n";
    }
    return xml;
}

// Writes the points as direct children of the root, in the order given. That order matters to the
// tests, since back-links are expected in scene order. `className` applies to the whole scene, so
// a scene cannot mix plain and counting points.
std::string PointsScene(const std::vector<SPoint>& points, const std::string& className = "CPathpoint",
                        bool withNotes = false)
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
        << "  <OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" << PointGuid('r') << "\">\n";
    for (const SPoint& point : points)
    {
        std::string links;
        // Joins the GUIDs with "|" between them and none at the ends: "XB" gives X's GUID, a bar,
        // then B's. A point without links gets an empty property, not a missing one.
        for (char link : point.links)
            links += (links.empty() ? "" : "|") + PointGuid(link);
        xml << "    <OBJECT NAME=\"" << point.name << "\" CLASSNAME=\"" << className << "\" GUID=\""
            << PointGuid(point.name) << "\">\n      <SCHEMA><PROPERTY NAME=\"Transformation.Position\">" << point.x << ":"
            << point.y << "</PROPERTY><PROPERTY NAME=\"Next pathpoints\">" << links
            << "</PROPERTY></SCHEMA>\n" << (withNotes ? EventNotes(point.name) : "") << "    </OBJECT>\n";
    }
    xml << "  </OBJECT>\n</HIERARCHY>\n";
    return xml.str();
}

// Gives each test its own core and a Null renderer whose debug lines can be read back. A test must
// keep its scene in `m_scene`: Point and Connections look there, and TearDown finalizes what it
// finds there.
class PathpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        // The counting class belongs to this test, not to the engine or the minigames, so it is
        // named here before the static types are registered. Scenes refer to it by its class name.
        CCountingPathpoint::GetStaticTypeInfo();
        CRTTISystem::Get()._RegisterStaticTypes();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
    }
    void TearDown() override
    {
        // The scene may be null if SetUp failed, or already finalized by the test itself. It has
        // to go before the core is destroyed.
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        m_renderer.reset();
        CKelm::DestroyCore();
        // Replaces the slots with a fresh set, so the renderer SetUp placed there is not carried
        // into the next test.
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    std::shared_ptr<CHierarchy> Load(const std::string& xml, bool editor = false)
    {
        std::shared_ptr<CHierarchy> scene = CHierarchy::Create(editor);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return the scene. The reader is given the address of a local buffer, so it must not be
        // used once Load has returned.
        EXPECT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "points.kelmmap"), true));
        return scene;
    }
    std::shared_ptr<CPathpoint> Point(char name) const
    {
        // Null both when no such child exists and when the object found is not a path point.
        return std::dynamic_pointer_cast<CPathpoint>(m_scene->FindObjectByPath(std::string(1, name)));
    }
    // The names of a point's connections, in list order ("-" for one that no longer resolves).
    std::string Connections(char name) const
    {
        // The point must exist, as the result is not checked here. Names are one letter long, so
        // the joined string shows count, order and duplicates at once: "AA" is two connections to
        // A.
        const std::shared_ptr<CPathpoint> point = Point(name);
        std::string names;
        for (int i = 0; i < point->GetConnectedPathpointsCount(); ++i)
        {
            const std::shared_ptr<CPathpoint> peer = point->GetConnectedPathpoint(i);
            names += peer ? peer->GetName() : "-";
        }
        return names;
    }
    CGfxRenderer& Renderer() const { return static_cast<CGfxRenderer&>(*m_renderer); }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<CHierarchy> m_scene;
};

TEST_F(PathpointTest, LoadTurnsEveryResolvableLinkIntoAConnectionBothWays)
{
    struct SCase
    {
        const char* what;
        std::vector<SPoint> points;
        std::map<char, std::string> connections; // point -> its connections in order
    };
    const std::vector<SCase> cases = {
        {"A lists B", {{'A', "B"}, {'B', ""}, {'C', ""}, {'D', ""}}, {{'A', "B"}, {'B', "A"}, {'C', ""}, {'D', ""}}},
        {"A and B list each other: the second loaded holds its peer twice",
         {{'A', "B"}, {'B', "A"}, {'C', ""}, {'D', ""}},
         {{'A', "B"}, {'B', "AA"}, {'C', ""}, {'D', ""}}},
        {"A, B and C list D", {{'A', "D"}, {'B', "D"}, {'C', "D"}, {'D', ""}},
         {{'A', "D"}, {'B', "D"}, {'C', "D"}, {'D', "ABC"}}},
        {"a link to an object not in the scene adds nothing",
         {{'A', "XB"}, {'B', "X"}, {'C', ""}, {'D', ""}},
         {{'A', "B"}, {'B', "A"}, {'C', ""}, {'D', ""}}},
    };
    // Each case gets a scene of its own, finalized before the next is loaded. If an assertion
    // leaves the loop early, TearDown finalizes the one still alive.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_scene = Load(PointsScene(c.points));
        for (const auto& [name, expected] : c.connections)
        {
            ASSERT_NE(Point(name), nullptr) << name;
            EXPECT_EQ(Connections(name), expected) << "point " << name;
        }
        m_scene->Finalize();
    }
    // The list of a point that others link to stays as edited.
    m_scene = Load(PointsScene({{'A', "D"}, {'B', "D"}, {'C', "D"}, {'D', ""}}));
    EXPECT_EQ(Point('D')->GetConnectedPathpointsCount(), 3);
    EXPECT_TRUE(Point('D')->GetNextPathpoints().empty());
}

TEST_F(PathpointTest, AConnectionOutsideTheListOrOfAGonePointIsEmpty)
{
    m_scene = Load(PointsScene({{'A', "BC"}, {'B', ""}, {'C', ""}}));
    const std::shared_ptr<CPathpoint> a = Point('A');
    // Valid indexes are 0 (B) and 1 (C), so -1 and 2 are the nearest values outside on either
    // side.
    ASSERT_EQ(a->GetConnectedPathpointsCount(), 2);
    EXPECT_EQ(a->GetConnectedPathpoint(-1), nullptr);
    EXPECT_EQ(a->GetConnectedPathpoint(2), nullptr);
    EXPECT_EQ(a->GetConnectedPathpoint(1), Point('C'));
    m_scene->DestroyObject(Point('C'));
    // The destroyed point keeps its place in the list: the count stays 2 and B stays at index 0,
    // hence "B-" rather than "B". Callers walking the list must expect a null in the middle.
    EXPECT_EQ(a->GetConnectedPathpoint(1), nullptr);
    EXPECT_EQ(Connections('A'), "B-");

    // No line is drawn to the destroyed point, even while editing.
    m_scene->Finalize();
    m_scene = Load(PointsScene({{'A', "BC"}, {'B', ""}, {'C', ""}}), true);
    m_scene->DestroyObject(Point('C'));
    Renderer().ClearDebugLines();
    m_scene->Update(1.0f / 64.0f);
    // The one line is A to B. B also holds A as a back-link, which draws nothing, or the count
    // would be 2.
    EXPECT_EQ(Renderer().GetDebugLines().size(), 1u);
}

TEST_F(PathpointTest, EditingTheLinksDropsTheBackLinksOthersAdded)
{
    m_scene = Load(PointsScene({{'A', "B"}, {'B', ""}, {'C', "A"}, {'D', ""}}));
    // B comes from A's own link, C from the link C holds to A.
    ASSERT_EQ(Connections('A'), "BC");
    // The edit as the editor makes it: the field's new text, then the change.
    const std::shared_ptr<CPathpoint> a = Point('A');
    const std::shared_ptr<CClassField> links = a->GetClassTypeInfo()->FindField("Next pathpoints", "");
    ASSERT_NE(links, nullptr);
    ASSERT_TRUE(links->SetFromString(a.get(), PointGuid('B') + "|" + PointGuid('D'), 0));
    a->PropertyChanged(links);
    // After an edit the two sides may disagree, unlike after a load: A holds D while D holds
    // nothing, and C still holds A though A has dropped C. Code that walks connections cannot
    // assume they are mutual.
    EXPECT_EQ(Connections('A'), "BD") << "C's back-link is gone, the new link is in";
    EXPECT_EQ(Connections('D'), "") << "the new target is not told";
    EXPECT_EQ(Connections('C'), "A");
}

TEST_F(PathpointTest, InPlayHiddenAndSilentWhileEditingAWhiteSquareWithLinesToItsLinks)
{
    const std::vector<SPoint> points = {{'A', "BX", 100, 50}, {'B', "C", 300, 50}, {'C', "", 300, 250}};
    m_scene = Load(PointsScene(points));
    // Cleared right before a single update, so the lines counted belong to that one frame.
    Renderer().ClearDebugLines();
    m_scene->Update(1.0f / 64.0f);
    for (char name : {'A', 'B', 'C'})
        EXPECT_FALSE(Point(name)->IsVisible()) << name;
    EXPECT_TRUE(Renderer().GetDebugLines().empty());
    m_scene->Finalize();

    m_scene = Load(PointsScene(points), true);
    for (char name : {'A', 'B', 'C'})
    {
        const std::shared_ptr<CPathpoint> point = Point(name);
        EXPECT_TRUE(point->IsVisible()) << name;
        EXPECT_EQ(point->GetTextureName(), "_whitetex.png");
        EXPECT_EQ(point->GetWidth(), 10.0f);
        EXPECT_EQ(point->GetHeight(), 10.0f);
        EXPECT_TRUE(point->IsCenterPivot());
    }
    Renderer().ClearDebugLines();
    m_scene->Update(1.0f / 64.0f);
    const auto& lines = Renderer().GetDebugLines();
    // Must stop the test on failure, since both entries are indexed below. A's link to the absent
    // X draws nothing, and neither do the back-links of B and C.
    ASSERT_EQ(lines.size(), 2u) << "one line per resolvable link: A-B and B-C";
    const vec2 a = Point('A')->GetGlobalPosition(), b = Point('B')->GetGlobalPosition(),
               c = Point('C')->GetGlobalPosition();
    // The root is given no position, so the global position equals the one written in the scene.
    EXPECT_EQ(a, vec2(100, 50));
    EXPECT_EQ(lines[0].from, a);
    EXPECT_EQ(lines[0].to, b);
    EXPECT_EQ(lines[1].from, b);
    EXPECT_EQ(lines[1].to, c);
    for (const auto& line : lines)
        EXPECT_EQ(line.tint, color(1, 1, 1, 1));
}

TEST_F(PathpointTest, ANewPointIsACentredWhiteSquare)
{
    m_scene = Load(PointsScene({}), true);
    // Created directly rather than read from XML, so the look checked below cannot depend on a
    // load having run.
    const auto point = std::dynamic_pointer_cast<CPathpoint>(
        m_scene->CreateObject("New", "CPathpoint", m_scene->GetRoot()));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetTextureName(), "_whitetex.png");
    EXPECT_EQ(point->GetWidth(), 10.0f);
    EXPECT_EQ(point->GetHeight(), 10.0f);
    EXPECT_TRUE(point->IsCenterPivot());
    EXPECT_FALSE(point->IsBlocked());
    EXPECT_EQ(point->GetProgress(), 0.0f);
}

TEST_F(PathpointTest, BlockByScriptSetsTheFlagAloneAndTheFlagSurvivesABinarySave)
{
    // Every event of the points notes itself if it is ever fired.
    m_scene = Load(PointsScene({{'A', ""}, {'B', ""}}, "CCountingPathpoint", true));
    const auto a = std::dynamic_pointer_cast<CCountingPathpoint>(Point('A'));
    const auto b = Point('B');
    ASSERT_NE(a, nullptr);
    // Content wires B's panel triggers to A's script functions.
    ASSERT_TRUE(b->ConnectTriggerTo("OnStart", a, "Block"));
    ASSERT_TRUE(b->ConnectTriggerTo("OnStop", a, "Unblock"));

    const LogCapture log;
    // Loading and wiring may already have raised the counter, so it is compared with this value
    // and not with 0.
    const int changesBefore = a->changes;
    b->FireTrigger("OnStart");
    // Fired twice to show that Block sets the flag: a toggle would leave A free here. The single
    // "OnStop" further down then frees A, so blocks are not counted either.
    b->FireTrigger("OnStart");
    EXPECT_TRUE(a->IsBlocked());
    EXPECT_EQ(a->changes, changesBefore) << "blocking reports no property change";
    EXPECT_EQ(log.Count("note: "), 0u);

    std::vector<uint8_t> binary;
    // Saved while A is blocked. The live A is unblocked right after, so a blocked A after the load
    // can have its state from the saved bytes alone.
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(binary)));
    b->FireTrigger("OnStop");
    EXPECT_FALSE(a->IsBlocked());
    b->FireTrigger("OnStop");
    EXPECT_FALSE(a->IsBlocked()) << "unblocking a free point leaves it free";

    m_scene->Finalize();
    m_scene = CHierarchy::Create(false);
    ASSERT_TRUE(m_scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&binary, "saved"), true));
    // `a` and `b` still refer to objects of the finalized scene, so the loaded points are looked
    // up anew.
    ASSERT_NE(Point('A'), nullptr);
    EXPECT_TRUE(Point('A')->IsBlocked());
    // B was never blocked, which shows the flag is restored per point and not set on the whole
    // scene.
    EXPECT_FALSE(Point('B')->IsBlocked());
}
} // namespace
} // namespace Tarvo::Test
