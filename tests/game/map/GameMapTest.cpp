// The game map: spots that follow their scenes (entering marks them visited
// and current and reveals their switcher-linked neighbours), reachability
// along the roads, travel by click, showing and hiding through progress
// controllers, the map's hint and fast-forward step, the map lookup and the
// back key's step.
//
// Fixture: location scenes A, B and C with switchers A to B, B to A, B to C
// and C to B; a map scene M with the map, spots LA, LB, LC and the roads AB
// (two-way) and BC (one way, B to C).
#include "core/Kelm.h"
#include "game/map/GameMap.h"
#include "game/map/MapActions.h"
#include "game/map/MapClasses.h"
#include "game/map/ProgressControllers.h"
#include "game/services/HUDService.h"
#include "game/services/HintService.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "input/ListenerRecordingWidgetsInputManager.h"
#include "input/NullWidgetsInputManager.h"
#include "io/MemoryStream.h"
#include "kernel/Matrix4.h"
#include "game/services/HintSources.h"
#include "objects/HintSearch.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "objects/Key.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "project/BackKeyChain.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/NodeScenesProject.h"
#include "support/PointerInput.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
// A project that plays a given scene.
class CMapProbeGameProject : public CProject
{
    // The back key test makes this project by its class name, so the class needs a registered type
    // info even though it adds no fields of its own. Its `RegisterFields` has nothing to register
    // and reports success.
    TARVO_DECLARE_CLASS(CMapProbeGameProject, CProject)

public:
    // The scene is held weakly, so the probe never keeps a finished scene alive. Once the scene's
    // last owner lets go, `lock()` gives null and no scene counts as played.
    std::shared_ptr<IHierarchy> GetActiveSceneHierarchy() const override { return playing.lock(); }
    std::weak_ptr<IHierarchy> playing;
};
TARVO_IMPLEMENT_CLASS(CMapProbeGameProject, 0)
bool CMapProbeGameProject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
// The hints: the scenes named hold something to do. Records whether the map
// took part in hints while a spot asked.
class CMapProbeHints final : public IHintService
{
public:
    // Records first and answers afterwards, so each call leaves an entry whatever the answer is.
    // The answer compares scene pointers with the set; a null scene has no hint.
    bool HasHintIn(const std::shared_ptr<IHierarchy>& scene) override
    {
        // One entry is added per call, so the vector's size also counts the probes. The difficulty
        // test subtracts two sizes to learn how many spots were asked again.
        mapHintDuringProbe.push_back(CGameMap::IsMapHintEnabled());
        // Without a `mapScene` the second vector stays empty; a test that reads it has to set the
        // scene before the first map entry.
        if (mapScene)
            mapFoundDuringProbe.push_back(GetHintMapSource().FindTravelHintMap(mapScene) != nullptr);
        return scene && withHint.count(scene.get()) != 0;
    }
    // The pointers serve as identities only and are never followed, so the set keeps no scene
    // alive.
    std::set<const IHierarchy*> withHint;
    std::vector<bool> mapHintDuringProbe;
    // Asked for a map hint in this scene during each probe.
    std::shared_ptr<IHierarchy> mapScene;
    std::vector<bool> mapFoundDuringProbe;
};

// T is deduced from the argument, so callers spell out `std::string(...)` or `int(...)`: a bare
// literal would arrive as a char array and an enumerator as its enum type. A failed ASSERT returns
// from this helper only; the calling test is marked failed but runs on.
template <class T> void Set(CHierarchyObject& object, const std::string& field, const T& value)
{
    const auto property = object.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << object.GetName() << "." << field;
    ASSERT_TRUE(property->SetValue(value)) << object.GetName() << "." << field;
}

// A reference field stores the target's GUID and not a pointer. A null target writes a default
// GUID, which is how the tests unset a reference.
void SetRef(CHierarchyObject& object, const std::string& field, const std::shared_ptr<CHierarchyObject>& target)
{
    Set(object, field, target ? target->GetGUID() : KELM_GUID());
}

class GameMapTest : public ::testing::Test
{
public: // the case tables' lambdas reach the fixture
    void SetUp() override
    {
        // The function-local static runs the registration once per process, while the core below
        // is made anew for each test. The result is kept, so a failed registration fails every
        // test of the fixture and not just the first.
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CMapProbeGameProject::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        // The map's answers to the other areas (the hint search's map), which
        // another test of the program may have taken out.
        RegisterMapClasses();
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        // Called after the core exists, because an override may need it: the drawables fixture
        // hands `CKelm::GetCurrent()` to its renderer. It also has to run before the first scene
        // object is made, since the spots get their drawables from the renderer in the slots.
        InstallServices();
        m_hints = std::make_shared<CMapProbeHints>();
        SetHintService(m_hints);

        // A location has two halves here: a node in this scene, which switchers and spots refer
        // to, and a scene that can be entered. The `scenes` table of the project joins them, keyed
        // by the node's raw pointer, so the nodes have to outlive the lookups.
        m_nodes = NewScene("Project");
        for (const char* name : {"A", "B", "C", "M"})
        {
            m_node[name] = Make<CProject_Location>(m_nodes, name, "CProject_Location");
            m_scene[name] = NewScene(name);
            m_project->scenes[m_node[name].get()] = m_scene[name];
        }
        // No switcher joins A and C directly. C can therefore be revealed or reached by way of B
        // only, and several tests rely on that.
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"A", "B"}, {"B", "A"}, {"B", "C"}, {"C", "B"}})
        {
            auto switcher = Make<CLocationSwitcher>(m_scene[from], from + "To" + to, "CLocationSwitcher");
            switcher->SetTarget(m_node[to]);
            m_switcher[from + "To" + to] = switcher;
        }

        const std::shared_ptr<CHierarchy>& m = m_scene["M"];
        // As in a game's scene, the map sits under the scene's shown top object.
        m_top = Make<CPanel>(m, "Scene", "CPanel");
        // The panel `m_top` is the map's parent so that a test can hide the whole map scene from
        // above without touching the map's own visibility.
        m_map = Make<CGameMap>(m, "Map", "CGameMap", m_top);
        for (const char* name : {"A", "B", "C"})
        {
            auto spot = Make<CGameMapLocation>(m, std::string("L") + name, "CGameMapLocation", m_map);
            // The spot refers to the project node, the same object the switchers target. This
            // shared node is what lets a spot be matched with the switcher that leads to it.
            SetRef(*spot, "Location Reference", m_node[name]);
            Set(*spot, "Normal Texture", std::string("normal.png"));
            Set(*spot, "Grey Texture", std::string("grey.png"));
            Set(*spot, "Locked Texture", std::string("locked.png"));
            m_spot[name] = spot;
        }
        // Roads come after the spots, because `Road` looks its ends up with `operator[]`: a name
        // not yet in `m_spot` would silently insert a null spot and leave the road's end unset.
        m_road["AB"] = Road("AB", "A", "B", false);
        m_road["BC"] = Road("BC", "B", "C", true);
        m_mainSwitcher = Make<CLocationSwitcher>(m, "Travel", "CLocationSwitcher");
        m_travelButton = Make<CPanel>(m, "TravelButton", "CPanel");
        m_showMapButton = Make<CPanel>(m, "ShowMapButton", "CPanel");
        // One switcher fills both the main and the travel role, so the click tests can read the
        // outcome of either click action from `m_mainSwitcher`.
        SetRef(*m_map, "Main Switcher Reference", m_mainSwitcher);
        SetRef(*m_map, "Travel Switcher Reference", m_mainSwitcher);
        SetRef(*m_map, "Travel Button Reference", m_travelButton);
        SetRef(*m_map, "Show Map button", m_showMapButton);
        // Hidden at the start, so that a test sees the button appear when a click arms the travel
        // switcher.
        m_travelButton->SetVisible(false);

        // `OnLoad` is called by hand because the scene is built object by object and not read from
        // a stream. The spots and roads load before the map that holds them. This is a game scene,
        // so the first load hides the spots and also the roads that `Road` has just made visible.
        for (const auto& [name, spot] : m_spot)
            spot->OnLoad();
        for (const auto& [name, road] : m_road)
            road->OnLoad();
        m_map->OnLoad();
    }

    // Services the fixture's objects need before they are made.
    virtual void InstallServices() {}

    // The scenes are finalized while the core and the services still exist, then the services go,
    // and the core goes last. `IsAlive` passes over scenes a test has already finalized, such as C
    // in the finalised scene test or the old map scene after a reload.
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        SetHintService(nullptr);
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        // Puts a default set of slots in place, so a renderer, input or file system installed by
        // one test is not seen by the next.
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    // Makes a game scene and records it in `m_scenes`, which is what gets it finalized in
    // `TearDown`. The pointer is returned by value, because a reference into the vector would
    // dangle as soon as a later scene makes the vector grow.
    std::shared_ptr<CHierarchy> NewScene(const std::string& name)
    {
        m_scenes.push_back(CreateHierarchy(false));
        m_scenes.back()->SetName(name);
        m_scenes.back()->SetProject(m_project);
        return m_scenes.back();
    }

    // Creates the object through its registered class name. A failed creation or an object of
    // another type gives null; the EXPECT marks the test failed without stopping it, so callers
    // that could not go on check the pointer with an ASSERT of their own.
    template <class T>
    static std::shared_ptr<T> Make(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                                   const std::string& className,
                                   const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    // Both ends are set before the road's `OnLoad`, and the road is made visible so that hiding it
    // on the first load is a change a test can see.
    std::shared_ptr<CGameMapConnector> Road(const std::string& name, const std::string& from, const std::string& to,
                                            bool oneWay)
    {
        auto road = Make<CGameMapConnector>(m_scene["M"], name, "CGameMapConnector", m_map);
        SetRef(*road, "Start Location", m_spot[from]);
        SetRef(*road, "End Location", m_spot[to]);
        Set(*road, "One Way Connection", oneWay);
        road->SetVisible(true);
        return road;
    }

    // The player goes from the scene played now into another one.
    void Enter(const std::string& name)
    {
        // The scene left gets its `LeaveLocation` before the new one is entered. On the first call
        // `m_playing` is empty and nothing is left. Entering the scene already played leaves it
        // and enters it again, which one test uses to repeat the map entry.
        if (!m_playing.empty())
            m_scene[m_playing]->LeaveLocation();
        m_playing = name;
        m_scene[name]->EnterLocation();
    }

    // The names come out in the map's key order, so the result can be compared with a fixed
    // string: B and A reachable always reads "AB".
    std::string Reachable()
    {
        std::string names;
        for (const auto& [name, spot] : m_spot)
            if (spot->IsReachable())
                names += name;
        return names;
    }

    // The project the scenes belong to: it knows which scene a node stands for.
    std::shared_ptr<NodeScenesProject> m_project = std::make_shared<NodeScenesProject>();
    std::shared_ptr<CMapProbeHints> m_hints;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
    std::shared_ptr<CHierarchy> m_nodes;
    std::map<std::string, std::shared_ptr<CProject_Location>> m_node;
    std::map<std::string, std::shared_ptr<CHierarchy>> m_scene;
    // These are owning pointers. A test that checks whether a switcher dies with its scene has to
    // erase its entry here first.
    std::map<std::string, std::shared_ptr<CLocationSwitcher>> m_switcher;
    std::map<std::string, std::shared_ptr<CGameMapLocation>> m_spot;
    std::map<std::string, std::shared_ptr<CGameMapConnector>> m_road;
    std::shared_ptr<CPanel> m_top;
    std::shared_ptr<CGameMap> m_map;
    std::shared_ptr<CLocationSwitcher> m_mainSwitcher;
    std::shared_ptr<CPanel> m_travelButton;
    std::shared_ptr<CPanel> m_showMapButton;
    // Name of the scene entered last, empty before the first `Enter`. A scene finalized while it
    // is named here would be left again by the next `Enter`, so the reload helper clears it.
    std::string m_playing;
};

// The path runs M, A, M, A, then B. The first map entry ties the spots to their scenes, and from
// then on each entry of a location updates its spot, the current spot of the map and the
// neighbours that spot's active switchers lead to.
TEST_F(GameMapTest, EnteringLocationsMarksThemVisitedAndCurrentAndRevealsTheirSwitcherLinkedNeighbours)
{
    // Loaded for play, every spot and road starts hidden.
    for (const auto& [name, spot] : m_spot)
        EXPECT_FALSE(spot->GetVisibleFlag()) << name;
    for (const auto& [name, road] : m_road)
        EXPECT_FALSE(road->GetVisibleFlag()) << name;

    // The capture starts before the first entry, so the counts below cover the whole path and not
    // just its end.
    LogCapture log;
    Enter("M");
    Enter("A");
    Enter("M");
    EXPECT_EQ(log.Count("Attempt to connect to location A: succedeed, succedeed !"), 2u);
    // A is entered twice after the first map entry, which gives two lines. Had the second entry of
    // M added another connection, this entry of A would log twice and the total would be three.
    Enter("A");
    // Two entries of the map scene connected the spot to its scene once.
    EXPECT_EQ(log.Count("Ha !, current location is M"), 2u) << "one per entry of A";

    const auto& la = m_spot["A"];
    const auto& lb = m_spot["B"];
    const auto& lc = m_spot["C"];
    EXPECT_TRUE(la->IsVisited());
    EXPECT_TRUE(la->IsCurrentLocation());
    EXPECT_EQ(m_map->GetCurrentLocation(), la);
    // A's scene has a switcher to B, so entering A reveals and reaches B without visiting it. The
    // texture tells the states apart: grey for a spot revealed but not visited, normal for a
    // visited one.
    EXPECT_TRUE(lb->IsRevealed());
    EXPECT_TRUE(lb->IsReachable());
    EXPECT_FALSE(lb->IsVisited());
    EXPECT_EQ(lb->GetTextureName(), "grey.png");
    EXPECT_TRUE(m_road["AB"]->GetVisibleFlag());
    // A has no switcher to C, so C stays hidden, and the road BC stays hidden along with its end.
    EXPECT_FALSE(lc->IsRevealed());
    EXPECT_FALSE(lc->GetVisibleFlag());
    EXPECT_FALSE(m_road["BC"]->GetVisibleFlag());

    Enter("B");
    // Entering B does for C what entering A did for B, this time through the switcher from B to C.
    EXPECT_TRUE(log.Contains("Location C is now reachable"));
    EXPECT_FALSE(la->IsCurrentLocation());
    EXPECT_TRUE(lb->IsCurrentLocation());
    EXPECT_EQ(la->GetTextureName(), "normal.png");
    EXPECT_EQ(lc->GetTextureName(), "grey.png");
    // From B the two-way road leads back to A and the one-way road leads on to C, so all three
    // spots are reachable.
    EXPECT_EQ(Reachable(), "ABC");
}

TEST_F(GameMapTest, OnlyEntriesAfterTheFirstMapEntryReachTheSpotOnceEach)
{
    // Both map entries happen before the capture starts. The single line counted below shows that
    // the second entry did not connect the spot to its scene a second time; a doubled connection
    // would give two.
    Enter("M");
    Enter("M"); // left and entered again
    LogCapture log;
    Enter("A");
    EXPECT_EQ(log.Count("Ha !, current location is M"), 1u);
}

// A map scene entered while its top object is hidden ties no spot to its
// location; entered again shown, it does.
TEST_F(GameMapTest, AMapSceneEnteredHiddenConnectsNoSpot)
{
    // Hiding the parent panel is enough. The map and its spots are not touched, yet the entry
    // makes no attempt to connect.
    m_top->SetVisible(false);
    LogCapture log;
    Enter("M");
    Enter("A");
    EXPECT_EQ(log.Count("Attempt to connect to location"), 0u);
    EXPECT_FALSE(m_spot["A"]->IsVisited());
    EXPECT_EQ(m_map->GetCurrentLocation(), nullptr);

    m_top->SetVisible(true);
    Enter("M");
    Enter("A");
    // The count covers both map entries of this test. One line means that the hidden entry added
    // none and the shown one added exactly one.
    EXPECT_EQ(log.Count("Attempt to connect to location A: succedeed, succedeed !"), 1u);
    EXPECT_TRUE(m_spot["A"]->IsVisited());
    EXPECT_EQ(m_map->GetCurrentLocation(), m_spot["A"]);
}

TEST_F(GameMapTest, ReachabilityFollowsActiveSwitchersAndUnlockedRoadsAndSpots)
{
    // Each row is a change, the spot then made current, and the spots expected to be reachable.
    // The rows share one fixture, so `undo` has to restore whatever `change` did or the next row
    // starts from a different map.
    struct Case
    {
        const char* what;
        const char* current;
        std::function<void(GameMapTest&)> change;
        std::function<void(GameMapTest&)> undo;
        const char* reachable;
    };
    const auto nothing = [](GameMapTest&) {};
    // With A's switcher to B off, B is cut off and C with it, since the only way to C leads
    // through B. With C current nothing can be left: the road BC runs from B to C only, although
    // C's scene does have a switcher to B.
    const Case cases[] = {
        {"along both roads", "A", nothing, nothing, "ABC"},
        {"A's switcher off: only A", "A", [](GameMapTest& t) { t.m_switcher["AToB"]->Deactivate(); },
         [](GameMapTest& t) { t.m_switcher["AToB"]->Activate(); }, "A"},
        {"C current, the road from B is one way: only C", "C", nothing, nothing, "C"},
        {"B current: both ways of AB and the way into C", "B", nothing, nothing, "ABC"},
        {"a locked road carries nothing", "A", [](GameMapTest& t) { t.m_road["AB"]->Lock(); },
         [](GameMapTest& t) { t.m_road["AB"]->Unlock(); }, "A"},
        {"a locked end is not reached", "A", [](GameMapTest& t) { t.m_spot["B"]->Lock(); },
         [](GameMapTest& t) { t.m_spot["B"]->Unlock(); }, "A"},
        {"a locked far end stops the way beyond", "B", [](GameMapTest& t) { t.m_spot["C"]->Lock(); },
         [](GameMapTest& t) { t.m_spot["C"]->Unlock(); }, "AB"},
    };
    Enter("M");
    // Marking the spots visited also reveals them, so what limits the rows is the switchers, the
    // locks and the direction of the roads, and not spots still hidden.
    for (const auto& [name, spot] : m_spot)
        spot->MarkAsVisited();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The change goes first, so it is already in force when the spot is made current and the
        // reachable spots are read. The undo comes after the check.
        c.change(*this);
        m_map->SetCurrentLocation(m_spot[c.current]);
        EXPECT_EQ(Reachable(), c.reachable);
        c.undo(*this);
    }
}

// A road carries travel only while it is unlocked and both its ends resolve
// and are revealed and unlocked; backward also only when it is not one way.
TEST_F(GameMapTest, ARoadCarriesTravelOnlyUnlockedBetweenAvailableEndsAndAOneWayRoadOnlyForward)
{
    // Only the start is set; the end keeps its default reference and resolves to nothing. The road
    // is not entered in `m_road`, which is why the loop below picks it out by name.
    auto loose = Make<CGameMapConnector>(m_scene["M"], "Loose", "CGameMapConnector", m_map);
    SetRef(*loose, "Start Location", m_spot["A"]);
    // A row names the road to ask and the answer expected in each direction. The row after the
    // locked road repeats the first one, to show that unlocking restores both directions.
    struct Case
    {
        const char* what;
        std::function<void(GameMapTest&)> change;
        std::function<void(GameMapTest&)> undo;
        const char* road;
        bool forward;
        bool backward;
    };
    const auto nothing = [](GameMapTest&) {};
    const Case cases[] = {
        {"two ways", nothing, nothing, "AB", true, true},
        {"one way", nothing, nothing, "BC", true, false},
        {"a locked road", [](GameMapTest& t) { t.m_road["AB"]->Lock(); },
         [](GameMapTest& t) { t.m_road["AB"]->Unlock(); }, "AB", false, false},
        {"unlocked again", nothing, nothing, "AB", true, true},
        {"a locked start", [](GameMapTest& t) { t.m_spot["A"]->Lock(); },
         [](GameMapTest& t) { t.m_spot["A"]->Unlock(); }, "AB", false, false},
        {"a hidden end", [](GameMapTest& t) { t.m_spot["C"]->HideLocation(); },
         [](GameMapTest& t) { t.m_spot["C"]->RevealLocation(); }, "BC", false, false},
        {"an end that is gone", [](GameMapTest& t) { SetRef(*t.m_road["AB"], "End Location", nullptr); },
         [](GameMapTest& t) { SetRef(*t.m_road["AB"], "End Location", t.m_spot["B"]); }, "AB", false, false},
        {"an end never set", nothing, nothing, "Loose", false, false},
    };
    // A road needs both ends revealed, and the first load hid them. No scene is entered and no
    // spot is made current here: whether a road can carry travel is asked of the road and its ends
    // alone.
    for (const auto& [name, spot] : m_spot)
        spot->RevealLocation();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change(*this);
        const std::shared_ptr<CGameMapConnector> road = std::string(c.road) == "Loose" ? loose : m_road[c.road];
        EXPECT_EQ(road->CanTravelForward(), c.forward);
        EXPECT_EQ(road->CanTravelBackward(), c.backward);
        c.undo(*this);
    }
}

TEST_F(GameMapTest, TeleportKeepsWhatWasReachedLosesLockedSpotsAndGainsNothing)
{
    // With teleport travel an update does not search along the roads. It keeps the spots already
    // reached and takes the locked ones away.
    Set(*m_map, "Travel Method", int(kTravelTeleport));
    Enter("M");
    Enter("A");
    // A visited, B reached once; C never.
    m_spot["C"]->RevealLocation();
    m_spot["B"]->Lock();
    // Before this call A and B are reached and C is merely revealed. The lock takes B out, and
    // being revealed does not bring C in, so only A is left.
    m_map->UpdateReachability();
    EXPECT_EQ(Reachable(), "A");
    EXPECT_EQ(m_spot["B"]->GetTextureName(), "locked.png");
    m_spot["B"]->Unlock();
    // The flag is set by hand, since a teleport update adds no spot. The next update then has to
    // leave it alone because B is no longer locked.
    m_spot["B"]->SetReachable(true);
    m_map->UpdateReachability();
    EXPECT_EQ(Reachable(), "AB") << "an unlocked reachable spot stays; C is not gained";
}

TEST_F(GameMapTest, RefreshRevealsAHiddenNeighbourJoinedByARoadAndAnExit)
{
    Enter("M");
    m_spot["B"]->MarkAsVisited();
    m_map->SetCurrentLocation(m_spot["B"]);
    // Hidden only after B was made current, so that the refresh below is the call that has to
    // bring C back. It can do so because B's scene has an exit to C and the road BC joins the two
    // spots.
    m_spot["C"]->HideLocation();
    ASSERT_FALSE(m_spot["C"]->IsRevealed());
    m_map->RefreshMap();
    EXPECT_TRUE(m_spot["C"]->IsRevealed());
    EXPECT_TRUE(m_spot["C"]->IsReachable());
    EXPECT_TRUE(m_road["BC"]->GetVisibleFlag());
}

TEST_F(GameMapTest, AClickTravelsOnlyFromAVisitedReachableSpotAsTheClickActionSays)
{
    // After M, A, M the spot A is visited and current, B is only revealed, and the map scene is
    // the one being played when the clicks arrive.
    Enter("M");
    Enter("A");
    Enter("M");
    // `logged` tells whether the click reached the map at all, `switched` whether the switcher was
    // asked to switch, and `armed` whether it was given A's node as its target. Switch does both
    // of the latter, Switch Target only arms the switcher and leaves the switching to the button.
    struct Case
    {
        const char* what;
        int clickAction;
        int travelMethod;
        const char* spot;
        bool logged;
        bool switched;
        bool armed;
        bool buttonShown;
    };
    const Case cases[] = {
        {"an unvisited spot does not reach the map", kMapClickSwitch, kTravelFast, "B", false, false, false, false},
        {"Switch: a real switch to A", kMapClickSwitch, kTravelFast, "A", true, true, true, false},
        {"Switch without a travel method: nothing", kMapClickSwitch, kTravelNothing, "A", true, false, false, false},
        {"Switch Target: armed and the button shown", kMapClickSwitchTarget, kTravelFast, "A", true, false, true,
         true},
        {"Nothing", kMapClickNothing, kTravelFast, "A", true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(*m_map, "Map Click Action Type", c.clickAction);
        Set(*m_map, "Travel Method", c.travelMethod);
        // The rows share one switcher and one button, so the target, the active flag and the
        // button are put back first. Otherwise the request made by the Switch row would still be
        // seen in the rows after it.
        Set(*m_mainSwitcher, "Target", KELM_GUID());
        // Clears just the active bit and leaves the switcher's other flags as they are.
        m_mainSwitcher->SetObjectFlags(m_mainSwitcher->GetObjectFlags() & ~CHierarchySwitcher::kActiveFlag);
        m_travelButton->SetVisible(false);

        LogCapture log;
        m_spot[c.spot]->Click(ClickLeft, vec2(0.0f, 0.0f));
        EXPECT_EQ(log.Contains("Location clicked !"), c.logged);
        EXPECT_EQ(m_mainSwitcher->IsActiveRequest(), c.switched);
        EXPECT_EQ(m_mainSwitcher->GetTarget() == std::static_pointer_cast<CHierarchyObject>(m_node["A"]), c.armed);
        EXPECT_EQ(m_travelButton->GetVisibleFlag(), c.buttonShown);
    }
}

TEST_F(GameMapTest, ATapFirstOnlyMarksTheSpotAndTheSecondTapTravels)
{
    Enter("M");
    Enter("A");
    Enter("M");
    Set(*m_map, "Map Click Action Type", int(kMapClickSwitch));
    // A touch gives no hover beforehand, so the first tap does the hovering instead of travelling.
    // Only a tap on a spot already hovered is passed on to the map as a click.
    m_spot["A"]->Click(ClickTouch, vec2(0.0f, 0.0f));
    EXPECT_FALSE(m_mainSwitcher->IsActiveRequest());
    m_spot["A"]->Click(ClickTouch, vec2(0.0f, 0.0f));
    EXPECT_TRUE(m_mainSwitcher->IsActiveRequest());
}

// The progress runs from 0 (hidden) to 1 (shown) over the controller's duration, and each `Update`
// moves it by the frame's share and applies it to the target.
TEST_F(GameMapTest, ShowingAndHidingFollowTheControllersDurationFrameByFrame)
{
    auto controller = Make<CColorProgressControler>(m_scene["M"], "Fade", "CColorProgressControler");
    auto panel = Make<CPanel>(m_scene["M"], "Panel", "CPanel");
    // Two seconds at 64 frames a second make 128 frames for a full show, so one frame is worth
    // 1/128 of the progress.
    Set(*controller, "Time", 2.0f);
    Set(*controller, "Start", color(0.0f, 0.0f, 0.0f, 0.0f));
    Set(*controller, "End", color(1.0f, 1.0f, 1.0f, 1.0f));
    SetRef(*m_map, "Progress Controler", controller);
    SetRef(*m_map, "Progress target", panel);
    Enter("M");
    EXPECT_EQ(panel->GetColor().a, 0.0f) << "entering the map applies progress 0";

    // 1/64 is a power of two, so adding it up in floats is exact. That is why the checks at frame
    // 64 and frame 128 can compare with `EXPECT_EQ`.
    const float frame = 1.0f / 64.0f;
    m_map->ShowMap(false);
    EXPECT_TRUE(m_map->IsShown());
    for (int i = 0; i < 64; ++i)
        m_map->Update(frame);
    EXPECT_EQ(m_map->GetProgress(), 0.5f);
    EXPECT_EQ(panel->GetColor().a, 0.5f);
    // 63 more frames make 127, which leaves the progress at 127/128. The single update after the
    // next check is the one that completes it.
    for (int i = 0; i < 63; ++i)
        m_map->Update(frame);
    EXPECT_LT(m_map->GetProgress(), 1.0f);
    m_map->Update(frame);
    EXPECT_EQ(m_map->GetProgress(), 1.0f) << "frame 128 ends the show";
    EXPECT_EQ(panel->GetColor().a, 1.0f);

    // Hidden at frame 48 of a new show: back at 0 after as many frames.
    m_map->HideMap(true);
    EXPECT_EQ(panel->GetColor().a, 0.0f) << "an instant hide jumps";
    // 48 of 128 frames bring the progress to 0.375. Hiding then starts from there and not from 1,
    // so it takes 48 frames back: after 47 there is still 1/128 left, and the last one reaches 0.
    m_map->ShowMap(false);
    for (int i = 0; i < 48; ++i)
        m_map->Update(frame);
    m_map->HideMap(false);
    EXPECT_FALSE(m_map->IsShown());
    for (int i = 0; i < 47; ++i)
        m_map->Update(frame);
    EXPECT_GT(m_map->GetProgress(), 0.0f);
    m_map->Update(frame);
    EXPECT_EQ(m_map->GetProgress(), 0.0f);
    EXPECT_EQ(panel->GetColor().a, 0.0f);
}

// No `Update` is called in this test. With no duration to run through, showing and hiding set the
// final progress within the call itself.
TEST_F(GameMapTest, WithoutAControllerOrWithASwitchControllerTheMapJumpsToItsEnd)
{
    Enter("M");
    m_map->ShowMap(false);
    EXPECT_EQ(m_map->GetProgress(), 1.0f);
    m_map->HideMap(false);
    EXPECT_EQ(m_map->GetProgress(), 0.0f);

    auto controller = Make<CHierarchySwitchController>(m_scene["M"], "Switch", "CHierarchySwitchController");
    // The two switchers live in different scenes: the one to the map in A, where the player starts
    // from, and the one back in the map's own scene.
    auto toMap = Make<CLocationSwitcher>(m_scene["A"], "ToMap", "CLocationSwitcher");
    auto back = Make<CLocationSwitcher>(m_scene["M"], "Back", "CLocationSwitcher");
    toMap->SetTarget(m_node["M"]);
    back->SetTarget(m_node["A"]);
    SetRef(*controller, "Map Switcher", toMap);
    SetRef(*controller, "Back Switcher", back);
    SetRef(*m_map, "Progress Controler", controller);
    Set(*m_map, "Hide On Enter", false);
    // Showing jumps to progress 1, which the controller turns into a request of its map switcher.
    // Hiding jumps to 0 and requests the back switcher in the same way.
    m_map->ShowMap(false);
    EXPECT_TRUE(toMap->IsActiveRequest());
    EXPECT_FALSE(back->IsActiveRequest());
    m_map->HideMap(false);
    EXPECT_TRUE(back->IsActiveRequest());
}

TEST_F(GameMapTest, TheColourControllerBlendsTheClampedProgressAndIgnoresTargetsWithoutATransform)
{
    auto controller = Make<CColorProgressControler>(m_scene["M"], "Fade", "CColorProgressControler");
    auto panel = Make<CPanel>(m_scene["M"], "Panel", "CPanel");
    Set(*controller, "Start", color(0.0f, 0.0f, 0.0f, 1.0f));
    Set(*controller, "End", color(1.0f, 1.0f, 1.0f, 1.0f));
    // A quarter of the way from 0 to 1 gives 0.25 in each colour channel, while alpha stays 1
    // because both ends have it. 2 and -1 are clamped to the End and the Start colour, so nothing
    // overshoots.
    const std::pair<float, color> cases[] = {
        {0.25f, color(0.25f, 0.25f, 0.25f, 1.0f)},
        {2.0f, color(1.0f, 1.0f, 1.0f, 1.0f)},
        {-1.0f, color(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const auto& [progress, expected] : cases)
    {
        controller->ApplyProgress(progress, panel);
        EXPECT_EQ(panel->GetColor(), expected) << progress;
    }
    controller->ApplyProgress(0.5f, m_map); // not a 2D object
    controller->ApplyProgress(0.5f, nullptr);
    // The base controller has a duration of one second by default. The scenario controller takes
    // its duration from its scenario, so without one it has none and the map would jump.
    EXPECT_EQ(CProgressControler().GetDuration(), 1.0f);
    EXPECT_EQ(CScenarioProgressControler().GetDuration(), 0.0f) << "without a scenario";
}

// The scenario controller seeks its scenario to the clamped progress times
// the scenario's length and shows the keys of that moment; past the end the
// scenario has ended, and every call seeks again.
TEST_F(GameMapTest, TheScenarioControllerSeeksToTheClampedProgress)
{
    auto panel = Make<CPanel>(m_scene["M"], "Slider", "CPanel");
    auto scenario = Make<CScenario>(m_scene["M"], "Slide", "CScenario");
    ASSERT_TRUE(panel && scenario);
    auto track = Make<CTrack>(m_scene["M"], "Track", "CTrack", scenario);
    ASSERT_NE(track, nullptr);
    track->SetTargetObject(panel);
    track->SetPropertyName("Transformation.Position");
    // Two linear keys, x = 0 at time 0 and x = 100 at time 2, make the panel's position a direct
    // reading of the scenario's time: 50 units per second.
    for (const auto& [time, x] : {std::pair{0.0f, 0.0f}, {2.0f, 100.0f}})
    {
        auto key = Make<CKeyVec2>(m_scene["M"], "K" + std::to_string(int(time)), "CKeyVec2", track);
        ASSERT_NE(key, nullptr);
        key->SetTimeOffset(time);
        key->SetBlendMode(kBlendLinear);
        key->SetPosition(vec2(x, 0.0f));
    }
    auto controller = Make<CScenarioProgressControler>(m_scene["M"], "Seek", "CScenarioProgressControler");
    ASSERT_NE(controller, nullptr);
    SetRef(*controller, "Scenario", scenario);
    // The length comes from the last key, two seconds in; progress is multiplied by this value to
    // get the time to seek to.
    EXPECT_EQ(controller->GetDuration(), 2.0f);

    struct SCase
    {
        float progress;
        float time;
        float x;
    };
    // 0.25 of two seconds is 0.5 s and x = 25. -0.5 is clamped to the start and 1.7 to the end at
    // 2 s and x = 100. The last row seeks back to 0 after the end was reached, so an ended
    // scenario has to take another seek.
    const SCase cases[] = {
        {0.25f, 0.5f, 25.0f}, {-0.5f, 0.0f, 0.0f}, {0.5f, 1.0f, 50.0f}, {1.7f, 2.0f, 100.0f}, {0.0f, 0.0f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        // No target is passed: the scenario's own track moves the panel.
        controller->ApplyProgress(c.progress, nullptr);
        EXPECT_FLOAT_EQ(scenario->GetTime(), c.time) << c.progress;
        EXPECT_FLOAT_EQ(panel->GetPosition().x, c.x) << c.progress;
        EXPECT_FALSE(scenario->IsPlaying()) << "seeking never plays: " << c.progress;
    }
}

// The switch controller switches at the two ends only, each through its own
// switcher: never through the other one when its own is unset.
TEST_F(GameMapTest, TheSwitchControllerSwitchesAtTheEndsThroughTheirOwnSwitcher)
{
    auto toMap = Make<CLocationSwitcher>(m_scene["A"], "ToMap", "CLocationSwitcher");
    auto back = Make<CLocationSwitcher>(m_scene["M"], "Back", "CLocationSwitcher");
    ASSERT_TRUE(toMap && back);
    toMap->SetTarget(m_node["M"]);
    back->SetTarget(m_node["A"]);
    // Three controllers, one with both switchers and two with a single one. The last two show that
    // a missing switcher is not replaced by the one that is set.
    auto both = Make<CHierarchySwitchController>(m_scene["M"], "Both", "CHierarchySwitchController");
    auto mapOnly = Make<CHierarchySwitchController>(m_scene["M"], "MapOnly", "CHierarchySwitchController");
    auto backOnly = Make<CHierarchySwitchController>(m_scene["M"], "BackOnly", "CHierarchySwitchController");
    ASSERT_TRUE(both && mapOnly && backOnly);
    SetRef(*both, "Map Switcher", toMap);
    SetRef(*both, "Back Switcher", back);
    SetRef(*mapOnly, "Map Switcher", toMap);
    SetRef(*backOnly, "Back Switcher", back);
    EXPECT_EQ(both->GetDuration(), 0.0f);

    struct SCase
    {
        CHierarchySwitchController* controller;
        float progress;
        bool map;
        bool back;
    };
    // NaN compares false with both ends, so it switches nothing, just like a value in the middle.
    // Values past an end count as that end: -1 goes back and 2 goes to the map. The last two rows
    // reach an end whose switcher is unset.
    const SCase cases[] = {
        {both.get(), 0.5f, false, false},
        {both.get(), std::nanf(""), false, false},
        {both.get(), 0.0f, false, true},
        {both.get(), -1.0f, false, true},
        {both.get(), 1.0f, true, false},
        {both.get(), 2.0f, true, false},
        {mapOnly.get(), 0.0f, false, false},
        {backOnly.get(), 1.0f, false, false},
    };
    for (const SCase& c : cases)
    {
        // An active request stays set once made, so both are cleared before each row; the row's
        // expectation then tells what this one call did.
        Set(*toMap, "Active", false);
        Set(*back, "Active", false);
        c.controller->ApplyProgress(c.progress, nullptr);
        EXPECT_EQ(toMap->IsActiveRequest(), c.map) << c.controller->GetName() << " " << c.progress;
        EXPECT_EQ(back->IsActiveRequest(), c.back) << c.controller->GetName() << " " << c.progress;
    }
}

TEST_F(GameMapTest, EnablingMapElementsRevealsHidesAndMarksAsAsked)
{
    // The arguments are whether to show, which element, and whether a location is also marked
    // visited. A road follows the map's auto show setting, a location is revealed or hidden
    // itself, and the map stands for what lies below it.
    Enter("M");
    Set(*m_map, "Auto Show Connections", false);
    m_map->EnableMapElement(true, m_road["AB"], false);
    EXPECT_FALSE(m_road["AB"]->GetVisibleFlag()) << "auto show off";
    Set(*m_map, "Auto Show Connections", true);
    m_map->EnableMapElement(true, m_road["AB"], false);
    EXPECT_TRUE(m_road["AB"]->GetVisibleFlag());
    m_map->EnableMapElement(false, m_road["AB"], false);
    EXPECT_FALSE(m_road["AB"]->GetVisibleFlag());

    // Revealing and visiting are separate: with the last argument false the spot shows up on the
    // map but stays unvisited.
    m_map->EnableMapElement(true, m_spot["C"], false);
    EXPECT_TRUE(m_spot["C"]->IsRevealed());
    EXPECT_FALSE(m_spot["C"]->IsVisited());
    // The map's whole subtree, marked visited.
    m_map->EnableMapElement(true, m_map, true);
    for (const auto& [name, spot] : m_spot)
        EXPECT_TRUE(spot->IsVisited() && spot->IsRevealed() && spot->IsReachable()) << name;
    // Hiding a spot also takes its reachability away, so it cannot be left behind as a travel goal
    // that is not on the map.
    m_map->EnableMapElement(false, m_spot["B"], false);
    EXPECT_FALSE(m_spot["B"]->IsRevealed());
    EXPECT_FALSE(m_spot["B"]->IsReachable());
    m_map->EnableMapElement(true, nullptr, true); // nothing

    // A location named itself is the only one changed: a location nested
    // under it keeps its state.
    auto inner = Make<CGameMapLocation>(m_scene["M"], "Inner", "CGameMapLocation", m_spot["C"]);
    ASSERT_NE(inner, nullptr);
    // The nested spot is given the opposite state of the one its parent gets, here and again
    // before the second call, so any spill over to it would show.
    inner->HideLocation();
    m_map->EnableMapElement(true, m_spot["C"], true);
    EXPECT_FALSE(inner->IsRevealed());
    EXPECT_FALSE(inner->IsVisited());
    inner->RevealLocation();
    m_map->EnableMapElement(false, m_spot["C"], false);
    EXPECT_FALSE(m_spot["C"]->IsRevealed());
    EXPECT_TRUE(inner->IsRevealed());
}

// The map has two kinds of hint. While hidden it points at the button that opens it; while shown
// it answers from its spots that have something left to do.
TEST_F(GameMapTest, TheHiddenMapPointsAtItsButtonAndTheShownMapAtAVisitedSpotWithSomethingToDo)
{
    m_hints->withHint.insert(m_scene["A"].get());
    Enter("M");
    Enter("A");
    Enter("M");
    // Every spot's probe ran with the map out of the hints, and put it back.
    ASSERT_FALSE(m_hints->mapHintDuringProbe.empty());
    // A spot asks its scene for hints with the map's own hint switched off. Left on, a scene that
    // leads to this map could count the map itself as something to do, and the question would come
    // back to where it started.
    for (const bool during : m_hints->mapHintDuringProbe)
        EXPECT_FALSE(during);
    EXPECT_TRUE(CGameMap::IsMapHintEnabled());

    std::vector<std::shared_ptr<CHierarchyObject>> pointed;
    // Collects the objects in the order they are pointed at, so the test can check both which
    // object it is and that there is just one.
    const auto pointAt = [&pointed](const std::shared_ptr<CHierarchyObject>& object) { pointed.push_back(object); };
    EXPECT_TRUE(m_map->HasHint()) << "hidden: the show-map button";
    m_map->ProvideHint(pointAt);
    ASSERT_EQ(pointed.size(), 1u);
    EXPECT_EQ(pointed[0], m_showMapButton);

    // An instant show, so the map counts as shown at once and its answer switches from the button
    // to the spots.
    m_map->ShowMap(true);
    EXPECT_TRUE(m_spot["A"]->IsActionAvailable());
    EXPECT_TRUE(m_map->HasHint());
    // The spots keep the answer of their last probe, so emptying the set changes nothing by
    // itself. The refresh makes them ask again.
    m_hints->withHint.clear();
    m_map->RefreshMap();
    EXPECT_FALSE(m_map->HasHint()) << "nothing left anywhere";

    Set(*m_map, "Use Hints", false);
    m_map->HideMap(true);
    EXPECT_FALSE(m_map->HasHint());
}

// A fast-forward step does one thing at a time: it opens a hidden map, and only on a later step,
// with teleport as the travel method, does it travel.
TEST_F(GameMapTest, TheFastForwardStepShowsAHiddenMapThenTeleportsToTheFirstSpotWithSomethingToDo)
{
    m_hints->withHint.insert(m_scene["A"].get());
    Set(*m_map, "Map Click Action Type", int(kMapClickSwitch));
    Enter("M");
    Enter("A");
    Enter("M");

    // `FastForwardWouldAct` is asked before each step and has to agree with what the step then
    // does, here and for the shown map below.
    EXPECT_TRUE(m_map->FastForwardWouldAct());
    m_map->FastForwardStep();
    EXPECT_TRUE(m_map->IsShown());
    EXPECT_FALSE(m_mainSwitcher->IsActiveRequest()) << "showing is the whole step";

    // "Fast Travel": a shown map has nothing to do.
    EXPECT_FALSE(m_map->FastForwardWouldAct());
    m_map->FastForwardStep();
    EXPECT_FALSE(m_mainSwitcher->IsActiveRequest());

    // Nothing but the travel method changes, so the same shown map now has a step to take. A is
    // visited and its scene has a hint, which makes it the goal, and the main switcher gets A's
    // node as its target.
    Set(*m_map, "Travel Method", int(kTravelTeleport));
    EXPECT_TRUE(m_map->FastForwardWouldAct());
    m_map->FastForwardStep();
    EXPECT_TRUE(m_mainSwitcher->IsActiveRequest());
    EXPECT_EQ(m_mainSwitcher->GetTarget(), std::static_pointer_cast<CHierarchyObject>(m_node["A"]));
}

// The lookup takes the first pointer object of the scene and uses what it refers to, even if that
// is nothing. Only a scene without a pointer object is searched for a map of its own.
TEST_F(GameMapTest, FindGameMapTakesTheFirstPointerEvenAnUnsetOneBeforeAMapObject)
{
    auto other = NewScene("Other");
    EXPECT_EQ(FindGameMap(other), nullptr);
    EXPECT_EQ(FindGameMap(m_scene["M"]), m_map);
    auto first = Make<CGameMapPointer>(other, "First", "CGameMapPointer");
    auto second = Make<CGameMapPointer>(other, "Second", "CGameMapPointer");
    // The second pointer is set first, to show that the lookup does not move on to it while the
    // first one is unset.
    SetRef(*second, "Game Map", m_map);
    EXPECT_EQ(FindGameMap(other), nullptr) << "the first pointer is unset";
    SetRef(*first, "Game Map", m_map);
    EXPECT_EQ(FindGameMap(other), m_map);
    auto unset = Make<CGameMapPointer>(m_scene["M"], "Unset", "CGameMapPointer");
    EXPECT_EQ(FindGameMap(m_scene["M"]), nullptr) << "a pointer wins over the map object itself";
}

TEST_F(GameMapTest, TheBackKeyClosesAnOpenMapOnly)
{
    auto game = Make<CMapProbeGameProject>(m_nodes, "Game", "CMapProbeGameProject");
    // Creating the project object is enough to make it the current project; the calls below find
    // the played scene through it.
    ASSERT_EQ(CProject::GetInstance(), game);
    game->playing = m_scene["M"];
    Enter("M");
    // The argument is true for the device's Back key and false for Escape. The result tells
    // whether the key was used up.
    EXPECT_FALSE(CloseShownGameMap(true)) << "a hidden map leaves the key";
    m_map->ShowMap(true);
    EXPECT_TRUE(CloseShownGameMap(true));
    EXPECT_FALSE(m_map->IsShown());
    // The map is shown, but the lookup starts from the scene played now, and A has neither a map
    // nor a pointer to one. The map therefore stays open and is hidden by hand afterwards.
    game->playing = m_scene["A"];
    m_map->ShowMap(true);
    EXPECT_FALSE(CloseShownGameMap(true)) << "a scene without a map or pointer";
    m_map->HideMap(true);

    // Asked directly, the map answers for itself and the played scene does not matter: A is still
    // the one playing here.
    EXPECT_FALSE(m_map->HandleBackKey(true));
    m_map->ShowMap(true);
    EXPECT_FALSE(m_map->HandleBackKey(false)) << "Escape leaves a shown map open";
    EXPECT_TRUE(m_map->IsShown());
    EXPECT_TRUE(m_map->HandleBackKey(true));
    EXPECT_FALSE(m_map->IsShown());

    // The device's Back key reaches the map through the project's back-key
    // chain; Escape passes the shown map by.
    game->playing = m_scene["M"];
    m_map->ShowMap(true);
    EXPECT_FALSE(RunBackKeySteps(false));
    EXPECT_TRUE(m_map->IsShown());
    EXPECT_TRUE(RunBackKeySteps(true));
    EXPECT_FALSE(m_map->IsShown());
    // The step before has closed the map, so the chain finds nothing to do in it and reports the
    // key as unused.
    EXPECT_FALSE(RunBackKeySteps(true)) << "a hidden map leaves the key to the project's own steps";
}

TEST_F(GameMapTest, AFinalisedLocationSceneLeavesNoneOfItsSwitchersAlive)
{
    // Entering the map scene connects the spots to their location scenes. The switchers of C must
    // not be kept alive by that connection once the scene is finalized.
    Enter("M");
    std::weak_ptr<CHierarchySwitcher> watched = m_switcher["CToB"];
    // The fixture holds a strong reference of its own, which has to go first; otherwise the weak
    // pointer would never expire whatever the map does.
    m_switcher.erase("CToB");
    m_scene["C"]->Finalize();
    EXPECT_TRUE(watched.expired());
    // With its scene gone, C's spot has to answer with null instead of a switcher remembered from
    // before.
    EXPECT_EQ(m_spot["C"]->FindSwitcherTo(m_spot["B"]), nullptr);
}

TEST_F(GameMapTest, TheMapActionsDriveTheMapAndSkipWhatIsNotAMapElement)
{
    Enter("M");
    const auto fire = [](const std::shared_ptr<CActionLogic>& action) { return action->FireAction(); };
    // Each entry is inserted at index 0, so the list ends up in the reverse order of the calls. An
    // ASSERT that fails here leaves only the lambda.
    const auto addTarget = [](CHierarchyObject& action, const KELM_GUID& guid)
    {
        const auto targets = action.FindProperty("Targets", "");
        ASSERT_NE(targets, nullptr);
        ASSERT_TRUE(targets->InsertElementFromReference(0, guid));
    };

    // Locking a mixed list: a spot, a road, a plain object and a dangling entry.
    auto lock = Make<CActionLogic>(m_scene["M"], "Lock", "CLockMapElementsAction");
    auto plain = Make<CHierarchyObject>(m_scene["M"], "Plain", "CHierarchyObject");
    auto gone = Make<CHierarchyObject>(m_scene["M"], "Gone", "CHierarchyObject");
    // The GUID is noted while the object still exists. After the destruction and the reset it
    // refers to nothing, which makes a dangling list entry.
    const KELM_GUID goneId = gone->GetGUID();
    m_scene["M"]->DestroyObject(gone);
    gone.reset();
    for (const KELM_GUID& id : {goneId, plain->GetGUID(), m_road["AB"]->GetGUID(), m_spot["A"]->GetGUID()})
        addTarget(*lock, id);
    // The action succeeds in spite of the plain object and the dangling entry: it passes over both
    // and still locks the road and the spot. B, which is not in the list, stays as it was.
    EXPECT_TRUE(fire(lock));
    EXPECT_TRUE(m_spot["A"]->IsLocked());
    EXPECT_TRUE(m_road["AB"]->IsLocked());
    EXPECT_FALSE(m_spot["B"]->IsLocked());
    // The same list is used again with the flag turned round, so one action class does both
    // locking and unlocking.
    Set(*lock, "Lock", false);
    EXPECT_TRUE(fire(lock));
    EXPECT_FALSE(m_spot["A"]->IsLocked());
    EXPECT_FALSE(m_road["AB"]->IsLocked());

    auto mark = Make<CActionLogic>(m_scene["M"], "Mark", "CMarkAsVisitedAction");
    addTarget(*mark, m_spot["C"]->GetGUID());
    addTarget(*mark, plain->GetGUID());
    EXPECT_TRUE(fire(mark));
    EXPECT_TRUE(m_spot["C"]->IsVisited());
    // Marking a spot visited also makes it visible; C had been hidden since the first load.
    EXPECT_TRUE(m_spot["C"]->GetVisibleFlag());

    auto force = Make<CActionLogic>(m_scene["M"], "Force", "CForceCurrentMapLocationAction");
    EXPECT_TRUE(fire(force)) << "unset: nothing";
    // Only the map scene was entered so far, so there is no current spot, and the action without a
    // location must not make one up.
    EXPECT_EQ(m_map->GetCurrentLocation(), nullptr);
    SetRef(*force, "Location", m_spot["C"]);
    EXPECT_TRUE(fire(force));
    EXPECT_EQ(m_map->GetCurrentLocation(), m_spot["C"]);
    EXPECT_TRUE(m_spot["C"]->IsCurrentLocation());

    // Toggle, in the map's own scene and from a scene that points at it.
    auto toggle = Make<CActionLogic>(m_scene["M"], "Toggle", "CControlMapAction");
    EXPECT_TRUE(fire(toggle));
    EXPECT_TRUE(m_map->IsShown());
    EXPECT_TRUE(fire(toggle));
    EXPECT_FALSE(m_map->IsShown());
    auto hide = Make<CActionLogic>(m_scene["A"], "Hide", "CControlMapAction");
    Set(*hide, "Control Type", 1);
    auto pointer = Make<CGameMapPointer>(m_scene["A"], "Pointer", "CGameMapPointer");
    // Shown directly, so that the map is open before an action fired from scene A tries to control
    // it. With its pointer unset that action finds no map and leaves it open; with the pointer set
    // it closes it.
    m_map->ShowMap(true);
    EXPECT_TRUE(fire(hide)) << "an unset pointer: no map";
    EXPECT_TRUE(m_map->IsShown());
    SetRef(*pointer, "Game Map", m_map);
    EXPECT_TRUE(fire(hide));
    EXPECT_FALSE(m_map->IsShown());

    // Enabling: a road stays hidden with "Auto Show Connections" off; a
    // "Map Reference" that is not a map does nothing.
    auto enable = Make<CActionLogic>(m_scene["M"], "Enable", "CEnableMapElementsAction");
    Set(*m_map, "Auto Show Connections", false);
    // Visible beforehand, so that either outcome can be told apart: an untouched road stays
    // visible, while enabling it with auto show off actually hides it.
    m_road["BC"]->SetVisible(true);
    SetRef(*enable, "Map Objects Reference", m_road["BC"]);
    SetRef(*enable, "Map Reference", plain);
    EXPECT_TRUE(fire(enable));
    EXPECT_TRUE(m_road["BC"]->GetVisibleFlag()) << "not a map: untouched";
    SetRef(*enable, "Map Reference", m_map);
    EXPECT_TRUE(fire(enable));
    EXPECT_FALSE(m_road["BC"]->GetVisibleFlag());
    // Hidden first, because B's reveal and its visited mark must both come from the action below.
    m_spot["B"]->HideLocation();
    SetRef(*enable, "Map Objects Reference", m_spot["B"]);
    Set(*enable, "Mark As Visited", true);
    EXPECT_TRUE(fire(enable));
    EXPECT_TRUE(m_spot["B"]->IsRevealed());
    EXPECT_TRUE(m_spot["B"]->IsVisited());
}

// The hint search and the fast forward do not call the map directly. They go through the map
// source and the step function that `RegisterMapClasses` installs, so this test checks these
// answers and not just the methods of the map.
TEST_F(GameMapTest, TheHintSearchAndTheFastForwardReachTheMapThroughItsInstalledAnswers)
{
    m_hints->withHint.insert(m_scene["A"].get());
    // Makes the hint probe also ask for a map hint in the map's scene on every call, while the map
    // has itself switched off.
    m_hints->mapScene = m_scene["M"];
    Set(*m_map, "Map Click Action Type", int(kMapClickSwitch));
    Set(*m_map, "Travel Method", int(kTravelTeleport));
    Enter("M");
    Enter("A");
    Enter("M");
    // A spot's probe of its own scene never finds the map's hint.
    ASSERT_FALSE(m_hints->mapFoundDuringProbe.empty());
    for (const bool found : m_hints->mapFoundDuringProbe)
        EXPECT_FALSE(found);

    auto pointer = Make<CGameMapPointer>(m_scene["A"], "Pointer", "CGameMapPointer");
    // The pointer is what makes scene A lead to the map: the search starts from the scene it is
    // given and finds the map through it.
    SetRef(*pointer, "Game Map", m_map);
    EXPECT_EQ(GetHintMapSource().FindTravelHintMap(m_scene["A"]), m_map);
    std::vector<std::shared_ptr<CHierarchyObject>> pointed;
    GetHintMapSource().ProvideTravelHint(m_map, [&pointed](const std::shared_ptr<CHierarchyObject>& object)
                                         { pointed.push_back(object); });
    EXPECT_EQ(pointed, std::vector<std::shared_ptr<CHierarchyObject>>{m_showMapButton});

    // The fast forward's map step: shows the map, then travels, then (nothing
    // left to travel to) reports a step without an action.
    const MapHintPlayer play = GetMapHintPlayer();
    ASSERT_NE(play, nullptr);
    SHintData hint;
    hint.Type = int32_t(EHintType::GameMap);
    hint.GameMap = m_map;
    // The map starts hidden, so the first step shows it. After a refresh the second one teleports
    // to A through the main switcher. Both count as played, as each did something.
    EXPECT_EQ(play(hint), kMapHintPlayed);
    EXPECT_TRUE(m_map->IsShown());
    m_map->RefreshMap();
    EXPECT_EQ(play(hint), kMapHintPlayed);
    EXPECT_TRUE(m_mainSwitcher->IsActiveRequest());
    m_hints->withHint.clear();
    m_map->RefreshMap();
    LogCapture log;
    // With no hint left the shown map has neither a step nor a goal. This is reported as idle and
    // logged, and kept apart from the result for a hint that names no map.
    EXPECT_EQ(play(hint), kMapHintIdle);
    EXPECT_TRUE(log.Contains("neither shows itself nor travels"));
    // A hint can hold any object. Something that is not a map is handled like null, and the player
    // does not try to drive it.
    hint.GameMap = m_spot["A"];
    EXPECT_EQ(play(hint), kMapHintNoMap) << "not a map";
    hint.GameMap = nullptr;
    EXPECT_EQ(play(hint), kMapHintNoMap);
}

// The same, with a player whose difficulty the markers follow.
class GameMapProfileTest : public GameMapTest
{
public:
    void SetUp() override
    {
        GameMapTest::SetUp();
        // An ASSERT that fails in the base `SetUp` returns from that function only. Without this
        // check the code below would go on with a core or scenes that may not exist.
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        // The folders are made before the file system and the profile manager are set up, as both
        // work inside them.
        for (const char* folder : {"Game", "home", "config"})
            fs::create_directories(m_dir.Path() / folder);
        // The file system goes into the slots before the profile manager is created, so that the
        // profiles are handled in the temporary folder.
        CKelm::GetServiceSlots().fileSystem = MakeFileSystem((m_dir.Path() / "Game").string());
        CProfileManager::CreateInstance();
        const auto profiles = CProfileManager::GetInstance();
        ASSERT_NE(profiles, nullptr);
        m_profile = profiles->CreateNewProfile("alice");
        ASSERT_NE(m_profile, nullptr);
        // The markers follow the current profile's difficulty, so creating the profile alone would
        // not be enough.
        profiles->SetCurrentProfile(m_profile);
    }
    void TearDown() override
    {
        // The profile manager goes first, while the core and the service slots that the base
        // `TearDown` removes are still there.
        CProfileManager::ReleaseInstance();
        GameMapTest::TearDown();
    }

    // Declared before the two environment guards, because their initialisers use its path. The
    // members are also destroyed in reverse, so the variables no longer point into the folder when
    // it goes. Both variables are set before `SetUp` runs, since they belong to the fixture's
    // construction.
    TempDir m_dir;
    ScopedEnv m_home{"HOME", (m_dir.Path() / "home").string()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir.Path() / "config").string()};
    std::shared_ptr<IProfile> m_profile;
};

TEST_F(GameMapProfileTest, TheHardestDifficultyHidesTheMarkersAndAChangeWhileTheMapIsEnteredRecomputesEverySpot)
{
    m_hints->withHint.insert(m_scene["A"].get());
    m_hints->withHint.insert(m_scene["C"].get());
    Enter("M");
    Enter("A");
    Enter("M");
    EXPECT_TRUE(m_spot["A"]->IsActionAvailable());
    // C was never reached, as only A has been entered. It is there to show that a change of
    // difficulty asks each spot and not just the reachable ones.
    ASSERT_FALSE(m_spot["C"]->IsReachable());

    struct Case
    {
        int32_t difficulty;
        size_t probes; // spots asked again
        bool shown;
    };
    // Difficulty 3 makes the three spots ask once each and hides the markers. Setting 3 again is
    // no change and causes no probe. Going to 2 probes three more times and brings the markers
    // back.
    const Case cases[] = {
        {3, 3, false}, // every spot, the unreachable C too
        {3, 0, false}, // the same value: nothing
        {2, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        // The map entries before have already caused probes, so only the difference belongs to
        // this change.
        const size_t before = m_hints->mapHintDuringProbe.size();
        m_profile->SetDifficulty(c.difficulty);
        EXPECT_EQ(m_hints->mapHintDuringProbe.size() - before, c.probes);
        EXPECT_EQ(m_spot["A"]->IsActionAvailable(), c.shown);
        EXPECT_EQ(m_spot["C"]->IsActionAvailable(), c.shown);
        // Difficulty takes the marker away and not the find itself: the spot still has its hint
        // while `IsActionAvailable` is false.
        EXPECT_TRUE(m_spot["A"]->HasHint());
    }

    // The map's scene left: a change reaches no spot.
    Enter("A");
    const size_t before = m_hints->mapHintDuringProbe.size();
    m_profile->SetDifficulty(3);
    EXPECT_EQ(m_hints->mapHintDuringProbe.size(), before);
    // The last value worked out in the map scene was for difficulty 2, and it stays. Had the
    // change reached the spot, 3 would have turned it off.
    EXPECT_TRUE(m_spot["A"]->IsActionAvailable());
}

TEST_F(GameMapTest, AnEditorSceneHidesNothingAndGivesMissingMarkersTheirStandInSize)
{
    // True makes an editor scene. It is put into `m_scenes` by hand, because `NewScene` makes game
    // scenes only, and `TearDown` has to finalize it too.
    m_scenes.push_back(CreateHierarchy(true));
    const std::shared_ptr<CHierarchy> editor = m_scenes.back();
    auto map = Make<CGameMap>(editor, "Map", "CGameMap");
    auto spot = Make<CGameMapLocation>(editor, "Spot", "CGameMapLocation", map);
    auto road = Make<CGameMapConnector>(editor, "Road", "CGameMapConnector", map);
    // The file does not exist, so no size can be read from it. The marker gets 20 by 20 instead,
    // and so does the action marker, for which no texture is named.
    Set(*map, "You Are Here Texture", std::string("no_such_marker.png"));
    // Made visible before the load, so that a hide on load, as a game scene does it, would be
    // noticed.
    spot->SetVisible(true);
    road->SetVisible(true);
    spot->OnLoad();
    road->OnLoad();
    map->OnLoad();
    EXPECT_TRUE(spot->GetVisibleFlag());
    EXPECT_TRUE(road->GetVisibleFlag());
    bool firstLoad = false;
    ASSERT_TRUE(road->FindProperty("First Load", "")->GetValue(firstLoad));
    EXPECT_TRUE(firstLoad) << "only a game scene clears it";
    ASSERT_TRUE(spot->FindProperty("First Load", "")->GetValue(firstLoad));
    EXPECT_TRUE(firstLoad);
    std::string texture;
    vec2 size;
    map->GetYouAreHereMarker(texture, size);
    EXPECT_EQ(size, vec2(20.0f, 20.0f));
    map->GetActionAvailableMarker(texture, size);
    EXPECT_EQ(size, vec2(20.0f, 20.0f));
    EXPECT_TRUE(map->GetLocations().empty()) << "an editor scene does not play the map";
    KELM_GUID target;
    // The field was never set by this test. After the load it holds the map's own GUID, so a
    // progress controller has the map as its target by default.
    ASSERT_TRUE(map->FindProperty("Progress target", "")->GetValue(target));
    EXPECT_EQ(target, map->GetGUID()) << "an unset target points at the map";

    // A game scene: the first load hides spots and roads and clears the flags.
    EXPECT_FALSE(m_spot["A"]->GetVisibleFlag());
    // The fixture's own map scene is the counterpart: there the same load clears the flag, hides
    // the spots and collects the three spots and two roads.
    ASSERT_TRUE(m_road["AB"]->FindProperty("First Load", "")->GetValue(firstLoad));
    EXPECT_FALSE(firstLoad);
    EXPECT_EQ(m_map->GetLocations().size(), 3u);
    EXPECT_EQ(m_map->GetConnectors().size(), 2u);
}

// The HUD's context label as the spots use it.
class CMapProbeHUD final : public IHUDService
{
public:
    // Keeps just the text key; the colour and the font argument play no part in the checks. Hiding
    // clears the key, so an empty string means that no context text is shown. The owner is tracked
    // apart from the text.
    void ShowCursorContextText(const std::string& key, const color&, const std::string&) override { shown = key; }
    void HideCursorContextText() override { shown.clear(); }
    void SetCursorContextOwner(const std::shared_ptr<CHierarchyObject>& object) override { owner = object; }
    std::string shown;
    std::shared_ptr<CHierarchyObject> owner;
};

TEST_F(GameMapTest, HoveringAVisitedSpotGrowsItAboutItsCentreAndShowsItsText)
{
    auto hud = std::make_shared<CMapProbeHUD>();
    SetHUDService(hud);
    // Half a second is 32 frames of 1/64 s, so the 16 frames used below are half a hover.
    Set(*m_map, "Mouse Over Fade Time", 0.5f);
    Set(*m_map, "Map Cursor Type", 2);
    Set(*m_spot["A"], "Context String", std::string("To the gate"));
    m_spot["A"]->SetWidth(100.0f);
    m_spot["A"]->SetHeight(50.0f);
    Enter("M");
    Enter("A");
    Enter("M");
    const float frame = 1.0f / 64.0f;

    // Not yet visited: nothing.
    m_spot["B"]->MouseEnter(nullptr, vec2(0.0f, 0.0f));
    // B is revealed but was never entered. Its hover must not start, however many frames pass.
    for (int i = 0; i < 16; ++i)
        m_spot["B"]->Update(frame);
    EXPECT_EQ(m_spot["B"]->GetZoomProgress(), 0.0f);
    EXPECT_TRUE(hud->shown.empty());

    const auto& spot = m_spot["A"];
    spot->MouseEnter(nullptr, vec2(0.0f, 0.0f));
    for (int i = 0; i < 16; ++i)
        spot->Update(frame);
    // 16 frames are 0.25 s, half of the 0.5 s fade.
    EXPECT_EQ(spot->GetZoomProgress(), 0.5f);
    EXPECT_EQ(hud->shown, "To the gate");
    EXPECT_EQ(hud->owner, spot) << "the hovered spot owns the context text";
    {
        // Scaled 1.1 about the centre (50, 25).
        const matrix4 m = spot->GetZoomTransform();
        // At half the hover the scale is 1.1. To keep the centre in place the translation makes up
        // for the growth: 50 - 1.1 * 50 = -5 across and 25 - 1.1 * 25 = -2.5 down. The translation
        // is in the matrix's fourth row.
        EXPECT_FLOAT_EQ(m.m[0][0], 1.1f);
        EXPECT_FLOAT_EQ(m.m[1][1], 1.1f);
        EXPECT_FLOAT_EQ(m.m[3][0], -5.0f);
        EXPECT_FLOAT_EQ(m.m[3][1], -2.5f);
    }
    // With the 16 frames before this makes 48, more than the 32 the fade lasts, so the progress
    // has to stop at 1 and not run on to 1.5.
    for (int i = 0; i < 32; ++i)
        spot->Update(frame);
    EXPECT_EQ(spot->GetZoomProgress(), 1.0f) << "stops at the end";

    spot->MouseLeave(nullptr, vec2(0.0f, 0.0f));
    EXPECT_TRUE(hud->shown.empty());
    EXPECT_EQ(hud->owner, nullptr) << "leaving gives the context text up";
    // The text goes at once, but the size shrinks over time: 32 frames are just the full fade back
    // to 0, where the scale is 1 again.
    for (int i = 0; i < 32; ++i)
        spot->Update(frame);
    EXPECT_EQ(spot->GetZoomProgress(), 0.0f);
    EXPECT_FLOAT_EQ(spot->GetZoomTransform().m[0][0], 1.0f);
    // The HUD service is global, and the base `TearDown` takes out only the hint service by name,
    // so this test removes its own probe.
    SetHUDService(nullptr);
}

// A spot with no map above it is a plain panel: its hover takes no context
// text, and ending the hover still gives the text up.
TEST_F(GameMapTest, ASpotOutsideAMapTakesNoContextTextOnHover)
{
    auto hud = std::make_shared<CMapProbeHUD>();
    SetHUDService(hud);
    // The parent is the top panel, a sibling position to the map and not below it. After the load
    // `GetMap` therefore finds nothing.
    const auto loose = Make<CGameMapLocation>(m_scene["M"], "Loose", "CGameMapLocation", m_top);
    Set(*loose, "Context String", std::string("Nowhere"));
    loose->OnLoad();
    ASSERT_EQ(loose->GetMap(), nullptr);

    loose->Zoom();
    EXPECT_TRUE(hud->shown.empty());
    EXPECT_EQ(hud->owner, nullptr);

    // Text and owner are set by hand as though another spot had put them there. Ending the hover
    // clears both all the same, without asking who owns them.
    hud->shown = "Earlier";
    hud->owner = m_spot["A"];
    loose->Unzoom();
    EXPECT_TRUE(hud->shown.empty());
    EXPECT_EQ(hud->owner, nullptr);
    SetHUDService(nullptr);
}

// The same fixture with a renderer (so that spots own their drawables) and an
// input whose global listeners are recorded.
class GameMapDrawablesTest : public GameMapTest
{
public:
    // The null renderer lets the objects create real image objects without a display, so their
    // textures, sizes, transforms and draw order can be read back. The input, in turn, passes the
    // map's listener registrations to the recorder.
    void InstallServices() override
    {
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_input->widgets = m_listeners;
        CKelm::GetServiceSlots().input = m_input;
        SetHUDService(m_hud);
    }
    // The base `TearDown` finalizes the scenes, and the images in them belong to this renderer.
    // The renderer is therefore finalized afterwards and released last.
    void TearDown() override
    {
        SetHUDService(nullptr);
        GameMapTest::TearDown();
        if (const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
    }
    // The map's marker fields, then the spots placed again.
    void SetMarkers()
    {
        Set(*m_map, "You Are Here Texture", std::string("here.png"));
        Set(*m_map, "You Are Here Size", vec2(30.0f, 30.0f));
        Set(*m_map, "You Are Here Offset", vec2(5.0f, 0.0f));
        Set(*m_map, "Action Available Texture", std::string("todo.png"));
        Set(*m_map, "Action Available Size", vec2(16.0f, 16.0f));
        Set(*m_map, "Action Available Offset", vec2(0.0f, 40.0f));
        // These fields are written after the fixture's own load, and the spots take over the
        // marker textures and sizes when they load. Without loading them again they would keep the
        // markers from before.
        for (const auto& [name, spot] : m_spot)
            spot->OnLoad();
    }
    // A spot without a drawable counts as showing nothing, so the callers need no null check.
    static bool Shows(const std::shared_ptr<IGfxImage2D>& image) { return image && image->IsVisible(); }
    // Which spots show the drawable that pick takes.
    std::string Showing(const std::function<const std::shared_ptr<IGfxImage2D>&(CGameMapLocation&)>& pick)
    {
        // As in `Reachable`, the names follow the key order of the map and can be compared with a
        // fixed string.
        std::string names;
        for (const auto& [name, spot] : m_spot)
            if (Shows(pick(*spot)))
                names += name;
        return names;
    }
    // The `-> auto&` matters: a plain lambda would return a copy of the pointer, and the reference
    // that the `std::function` promises would refer to a temporary already gone.
    std::string HereMarkers() { return Showing([](CGameMapLocation& s) -> auto& { return s.GetYouAreHereImage(); }); }
    std::string ActionMarkers() { return Showing([](CGameMapLocation& s) -> auto& { return s.GetActionImage(); }); }

    // Writes the map scene (binary or XML), finalizes it and reads it back;
    // the fixture's map, spots and roads are the loaded ones.
    void ReloadMapScene(bool binary)
    {
        // Holds the saved scene in memory. The reader is given a pointer to this vector, so it has
        // to live until the load is done.
        std::vector<uint8_t> bytes;
        // A copy of the pointer and not a reference into the table, because the table's entry is
        // overwritten with the loaded scene below while the old one is still needed.
        const std::shared_ptr<CHierarchy> old = m_scene["M"];
        ASSERT_TRUE(binary ? old->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes))
                           : old->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        // The loaded objects have the same GUIDs as the saved ones but are new objects. The GUIDs
        // are noted now, since they are the only way to find the counterparts after the old scene
        // is gone.
        const KELM_GUID mapGuid = m_map->GetGUID();
        std::map<std::string, KELM_GUID> spots, roads;
        for (auto& [name, spot] : m_spot)
            spots[name] = spot->GetGUID();
        for (auto& [name, road] : m_road)
            roads[name] = road->GetGUID();
        // These references are dropped before the old scene is finalized. Otherwise the fixture
        // would keep old objects alive with the very GUIDs that the loaded ones are looked up by.
        m_map.reset();
        m_spot.clear();
        m_road.clear();
        // The switcher and the two buttons are not looked up again, so these three stay null after
        // a reload.
        m_mainSwitcher.reset();
        m_travelButton.reset();
        m_showMapButton.reset();
        // If the map scene is the one played, it is left properly before it is finalized. Clearing
        // `m_playing` then keeps the next `Enter` from leaving a scene that no longer exists.
        if (m_playing == "M")
            old->LeaveLocation();
        m_playing.clear();
        old->Finalize();
        const std::shared_ptr<CHierarchy> loaded = NewScene("M");
        m_scene["M"] = loaded;
        // The node is the same object as before, so this one entry is enough for the switchers and
        // spots to resolve to the loaded scene.
        m_project->scenes[m_node["M"].get()] = loaded;
        const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "M");
        ASSERT_TRUE(binary ? loaded->LoadBinary(reader, true) : loaded->LoadFromXml(reader, true));
        loaded->SetName("M");
        m_map = std::dynamic_pointer_cast<CGameMap>(Reflection::FindRegisteredObject(mapGuid));
        ASSERT_NE(m_map, nullptr);
        for (auto& [name, guid] : spots)
        {
            // The table was emptied above, so this fills it again under the same names. An object
            // of another type or a GUID not found gives null and ends the helper.
            m_spot[name] = std::dynamic_pointer_cast<CGameMapLocation>(Reflection::FindRegisteredObject(guid));
            ASSERT_NE(m_spot[name], nullptr) << name;
        }
        for (auto& [name, guid] : roads)
        {
            m_road[name] = std::dynamic_pointer_cast<CGameMapConnector>(Reflection::FindRegisteredObject(guid));
            ASSERT_NE(m_road[name], nullptr) << name;
        }
    }

    void CheckReloadKeepsTheMapsProgress(bool binary);

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<SettablePointerInput> m_input = std::make_shared<SettablePointerInput>();
    // The global listeners the map registers.
    std::shared_ptr<ListenerRecordingWidgetsInputManager> m_listeners =
        std::make_shared<ListenerRecordingWidgetsInputManager>();
    std::shared_ptr<CMapProbeHUD> m_hud = std::make_shared<CMapProbeHUD>();
};

// In an editor scene a road draws a red line from its start spot to its end
// spot, in global coordinates, at every draw-order pass; with an end missing,
// or in a game scene, it draws none.
TEST_F(GameMapDrawablesTest, AnEditedRoadDrawsARedLineBetweenItsSpotsAndAPlayedOneNone)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer);
    ASSERT_NE(renderer, nullptr);
    // Starts from an empty list, so that the lines read afterwards come from this one draw-order
    // pass.
    renderer->ClearDebugLines();
    m_road["AB"]->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "a game scene";

    m_scenes.push_back(CreateHierarchy(true));
    const std::shared_ptr<CHierarchy> editor = m_scenes.back();
    auto top = Make<CPanel>(editor, "Scene", "CPanel");
    // The panel's offset makes global and local positions differ: the start spot at (10, 20)
    // inside a panel at (100, 50) is globally at (110, 70). A line drawn in local coordinates
    // would fail the check.
    top->SetPosition(vec2(100.0f, 50.0f));
    auto map = Make<CGameMap>(editor, "Map", "CGameMap", top);
    auto from = Make<CGameMapLocation>(editor, "From", "CGameMapLocation", map);
    auto to = Make<CGameMapLocation>(editor, "To", "CGameMapLocation", map);
    from->SetPosition(vec2(10.0f, 20.0f));
    to->SetPosition(vec2(300.0f, 40.0f));
    auto road = Make<CGameMapConnector>(editor, "Road", "CGameMapConnector", map);
    SetRef(*road, "Start Location", from);
    SetRef(*road, "End Location", to);
    // Two passes, cleared in between, show that the line is drawn anew each time and just once per
    // pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        renderer->ClearDebugLines();
        road->UpdateDrawOrder();
        const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].from, from->GetGlobalPosition());
        EXPECT_EQ(lines[0].to, to->GetGlobalPosition());
        EXPECT_EQ(lines[0].from, vec2(110.0f, 70.0f));
        EXPECT_EQ(lines[0].tint, color(1.0f, 0.0f, 0.0f, 1.0f));
    }
    SetRef(*road, "End Location", nullptr);
    renderer->ClearDebugLines();
    road->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "an end missing";
}

TEST_F(GameMapDrawablesTest, TheYouAreHereMarkerFollowsTheCurrentSpotAndTheActionMarkerWhatIsLeftToDo)
{
    // The spots got these drawables because the renderer was in the slots before they were made.
    // Without a renderer the pointers would be of no use to the tests of this fixture.
    for (const auto& [name, spot] : m_spot)
    {
        ASSERT_NE(spot->GetYouAreHereImage(), nullptr) << name;
        ASSERT_NE(spot->GetActionImage(), nullptr) << name;
        ASSERT_NE(spot->GetHoverImage(), nullptr) << name;
    }
    SetMarkers();
    const auto& la = m_spot["A"];
    EXPECT_EQ(la->GetYouAreHereImage()->GetTextureName(), "here.png");
    EXPECT_EQ(la->GetYouAreHereImage()->GetWidth(), 30.0f);
    EXPECT_EQ(la->GetActionImage()->GetTextureName(), "todo.png");
    EXPECT_EQ(la->GetActionImage()->GetHeight(), 16.0f);

    // A and C have something to do and B has nothing, so the marker for the current spot and the
    // one for things to do can be seen to move independently.
    m_hints->withHint = {m_scene["A"].get(), m_scene["C"].get()};
    Enter("M");
    EXPECT_EQ(HereMarkers(), "") << "nothing visited yet";
    Enter("A");
    Enter("M");
    m_map->RefreshMap();
    EXPECT_EQ(HereMarkers(), "A");
    // The action marker needs a visit as well as a find. C has a find too, but it was never
    // entered and stays without its marker.
    EXPECT_EQ(ActionMarkers(), "A");
    Enter("B");
    Enter("M");
    m_map->RefreshMap();
    EXPECT_EQ(HereMarkers(), "B") << "the marker moved with the current spot";
    // C is reachable from B and its scene has a find, but it was never visited.
    EXPECT_TRUE(m_spot["C"]->IsActionAvailable());
    EXPECT_EQ(ActionMarkers(), "A");
    m_hints->withHint.clear();
    m_map->RefreshMap();
    EXPECT_EQ(ActionMarkers(), "") << "nothing left in A";
    // A hidden spot hides its markers with it.
    m_hints->withHint = {m_scene["A"].get()};
    m_map->RefreshMap();
    for (const char* name : {"A", "B"})
        m_spot[name]->SetVisible(false);
    // The markers go with their spot at once, without a refresh, and they return in the same way
    // when the spot is shown again: the here marker at B and the action marker at A.
    EXPECT_EQ(HereMarkers(), "");
    EXPECT_EQ(ActionMarkers(), "");
    for (const char* name : {"A", "B"})
        m_spot[name]->SetVisible(true);
    EXPECT_EQ(HereMarkers(), "B");
    EXPECT_EQ(ActionMarkers(), "A");
}

TEST_F(GameMapDrawablesTest, AMarkerSitsCentredOnItsPlaceAndKeepsItsScreenSizeWhateverTheSpotsScale)
{
    SetMarkers();
    const auto& la = m_spot["A"];
    // The spot's own offset is added to the one the map gives to all its spots, so the marker's
    // place is (10, 20) plus (5, 0), which is (15, 20).
    Set(*la, "You Are Here Offset", vec2(10.0f, 20.0f));
    la->SetWidth(100.0f);
    la->SetHeight(60.0f);
    la->OnLoad();
    struct Case
    {
        vec2 scale;
        bool centred; // a new spot's pivot is centred
        vec2 pivot;
    };
    // The first round has no scaling and the pivot at the centre of the 100 by 60 spot. The second
    // one scales the axes unequally and moves the pivot, so swapped axes or a forgotten pivot
    // would show.
    for (const Case& c : {Case{{1.0f, 1.0f}, true, {50.0f, 30.0f}}, Case{{2.0f, 4.0f}, false, {10.0f, 5.0f}}})
    {
        SCOPED_TRACE(c.scale.x);
        la->SetScale(c.scale);
        la->SetCenterPivot(c.centred);
        if (!c.centred)
            la->SetPivot(c.pivot);
        la->GetGlobalTransform(); // the world rebuild places the helpers
        // Here: the spot's (10, 20) plus the map's (5, 0), less half of 30 x 30.
        const matrix4& here = la->GetYouAreHereImage()->GetTransform();
        // The marker inherits the spot's scale, so its own transform holds the inverse and the two
        // cancel out on the screen. The offset is divided likewise: in the second round y is (20 -
        // 15) / 4 + 5 = 6.25 and x is 0 / 2 + 10 = 10.
        EXPECT_FLOAT_EQ(here.m[0][0], 1.0f / c.scale.x);
        EXPECT_FLOAT_EQ(here.m[1][1], 1.0f / c.scale.y);
        EXPECT_FLOAT_EQ(here.m[3][0], (15.0f - 15.0f) / c.scale.x + c.pivot.x);
        EXPECT_FLOAT_EQ(here.m[3][1], (20.0f - 15.0f) / c.scale.y + c.pivot.y);
        // Action: the map's (0, 40), less half of 16 x 16.
        const matrix4& action = la->GetActionImage()->GetTransform();
        // In the second round this gives -8 / 2 + 10 = 6 across and 32 / 4 + 5 = 13 down, where 32
        // is the offset of 40 less half the marker's height.
        EXPECT_FLOAT_EQ(action.m[3][0], -8.0f / c.scale.x + c.pivot.x);
        EXPECT_FLOAT_EQ(action.m[3][1], 32.0f / c.scale.y + c.pivot.y);
    }
}

TEST_F(GameMapDrawablesTest, TheHoverImageFadesInAndGrowsWithTheSpotsImage)
{
    const auto& la = m_spot["A"];
    Set(*la, "Texture Name", std::string("normal.png"));
    Set(*la, "Over Texture", std::string("over.png"));
    Set(*la, "Additive Over", true);
    la->SetWidth(100.0f);
    la->SetHeight(50.0f);
    // The textures and the size were set after the fixture's load. Loading again is what hands
    // them to the hover image, which takes the size of the spot.
    la->OnLoad();
    const std::shared_ptr<IGfxImage2D> hover = la->GetHoverImage();
    ASSERT_NE(hover, nullptr);
    ASSERT_NE(la->GetImage(), nullptr);
    EXPECT_EQ(hover->GetTextureName(), "over.png");
    EXPECT_EQ(hover->GetBlendMode(), AlphaBlend::Additive);
    EXPECT_EQ(hover->GetWidth(), 100.0f);
    EXPECT_EQ(hover->GetHeight(), 50.0f);
    // The hover image exists from the start but is fully transparent until the pointer enters, so
    // fading it in is a matter of alpha alone.
    EXPECT_EQ(hover->GetColor().a, 0.0f);
    // B never had "Additive Over" set, which shows the blend mode used without it.
    EXPECT_EQ(m_spot["B"]->GetHoverImage()->GetBlendMode(), AlphaBlend::Transparent);

    Set(*m_map, "Mouse Over Fade Time", 0.5f);
    Enter("M");
    Enter("A");
    Enter("M");
    la->MouseEnter(nullptr, vec2(0.0f, 0.0f));
    for (int i = 0; i < 16; ++i)
        la->Update(1.0f / 64.0f);
    // 16 frames of 1/64 s are half of the 0.5 s fade, and the alpha follows the hover's progress
    // directly.
    EXPECT_FLOAT_EQ(hover->GetColor().a, 0.5f);
    // Both images must carry the same transform; otherwise the hover image would slide off the
    // spot's image while the two grow.
    for (const std::shared_ptr<IGfxImage2D>& image : {hover, la->GetImage()})
    {
        // Scaled 1.1 about the centre (50, 25).
        const matrix4& m = image->GetTransform();
        EXPECT_FLOAT_EQ(m.m[0][0], 1.1f);
        EXPECT_FLOAT_EQ(m.m[1][1], 1.1f);
        EXPECT_FLOAT_EQ(m.m[3][0], -5.0f);
        EXPECT_FLOAT_EQ(m.m[3][1], -2.5f);
    }
    // A tinted spot tints its hover image and scales the tint's alpha.
    la->SetColor(color(0.5f, 0.25f, 1.0f, 0.8f));
    // Setting the colour changes the spot only; this call passes it on to the images. The tint's
    // alpha of 0.8 times the hover progress of 0.5 gives the 0.4 checked below.
    la->ApplyColorToGfx();
    EXPECT_FLOAT_EQ(hover->GetColor().r, 0.5f);
    EXPECT_FLOAT_EQ(hover->GetColor().g, 0.25f);
    EXPECT_FLOAT_EQ(hover->GetColor().a, 0.4f);
}

TEST_F(GameMapDrawablesTest, TheHoverImageAndTheMarkersAreDrawnAfterTheSpotsChildren)
{
    const auto& la = m_spot["A"];
    Set(*la, "Texture Name", std::string("normal.png"));
    la->OnLoad();
    // The child needs a texture of its own so that it has an image, and with it a draw order to
    // compare.
    auto child = Make<CPanel>(m_scene["M"], "Flag", "CPanel", la);
    Set(*child, "Texture Name", std::string("flag.png"));
    child->OnLoad();
    ASSERT_NE(child->GetImage(), nullptr);
    for (const bool background : {false, true})
    {
        SCOPED_TRACE(background);
        Set(*la, "Has Background", background);
        // Draw-order numbers are handed out from a running id. Restarting it at 1 gives both
        // rounds the same starting point.
        m_renderer->SetNextId(1);
        la->UpdateDrawOrder();
        const uint32_t own = la->GetImage()->GetDrawOrder();
        const uint32_t flag = child->GetImage()->GetDrawOrder();
        const uint32_t hover = la->GetHoverImage()->GetDrawOrder();
        const uint32_t here = la->GetYouAreHereImage()->GetDrawOrder();
        const uint32_t action = la->GetActionImage()->GetDrawOrder();
        EXPECT_EQ(own > flag, background) << "the background is drawn over the children only when asked";
        // Whichever of the spot's own image and the child's comes last, the hover image lies above
        // it, then the here marker, then the action marker on top.
        EXPECT_LT(std::max(own, flag), hover);
        EXPECT_LT(hover, here);
        EXPECT_LT(here, action);
    }
}

TEST_F(GameMapDrawablesTest, AFirstTouchElsewhereEndsTheTouchHoverOfASpot)
{
    // The gesture kinds of each registration of the map.
    const auto mapEntries = [this]
    {
        std::vector<std::set<int>> kinds;
        // Listeners are recorded by their object pointer, so the map is converted to the same base
        // class before it is compared.
        for (const auto& [object, wanted] : m_listeners->listeners)
            if (object == static_cast<IHierarchyObject*>(m_map.get()))
                kinds.push_back(wanted);
        return kinds;
    };
    // Exactly one registration, and for first touches only. Comparing the whole list also catches
    // a second registration made by entering the map scene again.
    const std::vector<std::set<int>> once{{EGestureType::FirstTouch}};
    Enter("M");
    EXPECT_EQ(mapEntries(), once);
    Enter("A");
    EXPECT_TRUE(mapEntries().empty()) << "the map's scene was left";
    Enter("M");
    EXPECT_EQ(mapEntries(), once);

    std::set<int> kinds;
    m_spot["A"]->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, (std::set<int>{EGestureType::Tap, EGestureType::FirstTouch}));

    Set(*m_spot["A"], "Context String", std::string("To the gate"));
    const auto& la = m_spot["A"];
    const float frame = 1.0f / 64.0f;
    // The first tap only starts the hover, which stays on because a touch has no leave event. This
    // is the state that a touch elsewhere has to end.
    la->Click(ClickTouch, vec2(0.0f, 0.0f));
    la->Update(frame);
    ASSERT_EQ(m_hud->shown, "To the gate") << "the tap hovers";
    // One frame is enough to make the progress positive, so a later drop can be seen.
    const float hovered = la->GetZoomProgress();
    ASSERT_GT(hovered, 0.0f);

    SGestureInfo gesture;
    struct Case
    {
        const char* what;
        int kind;
        std::shared_ptr<CHierarchyObject> on;
        bool ends;
    };
    const Case cases[] = {
        {"a tap elsewhere is not a first touch", EGestureType::Tap, m_showMapButton, false},
        {"a first touch on the spot itself", EGestureType::FirstTouch, la, false},
        {"a first touch elsewhere", EGestureType::FirstTouch, m_showMapButton, true},
        {"a first touch on nothing", EGestureType::FirstTouch, nullptr, true},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        // Each row has to begin with the hover on. The rows that end it therefore tap the spot
        // again at the end, while the others leave it running.
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_hud->shown, "To the gate");
        gesture.kind = c.kind;
        // The gesture is passed straight to the map's listener, with the object that was touched
        // or null for none. The map ends the hover only for a first touch whose object is not the
        // hovered spot.
        m_map->GlobalInputOnGesture(c.on, gesture);
        EXPECT_EQ(m_hud->shown.empty(), c.ends);
        const float before = la->GetZoomProgress();
        la->Update(frame);
        // A hover that was ended shrinks with the next frame or is already at 0. One still running
        // does neither: it grows or stays where it is.
        EXPECT_EQ(la->GetZoomProgress() < before || la->GetZoomProgress() == 0.0f, c.ends);
        if (c.ends)
        {
            // The next tap hovers again instead of reaching the map.
            la->Click(ClickTouch, vec2(0.0f, 0.0f));
            EXPECT_EQ(m_hud->shown, "To the gate");
        }
    }
    // Had a hover been ended in appearance only, the renewed tap would have counted as the second
    // one and gone to the map as a click.
    EXPECT_FALSE(log.Contains("Location clicked !"));
}

// Travels A, B and back to the map, locks C and the road AB, then saves and
// reloads the map scene in the form given.
void GameMapDrawablesTest::CheckReloadKeepsTheMapsProgress(bool binary)
{
    Enter("M");
    Enter("A");
    Enter("B");
    Enter("M");
    // The locks are set after the last map entry, and setting them does not work out the
    // reachability again: the check below still finds all three spots reachable.
    m_spot["C"]->Lock();
    m_road["AB"]->Lock();
    const std::string before = Reachable();
    ASSERT_EQ(before, "ABC");
    // The helper's ASSERTs return from the helper only. This wrapper stops the test as well,
    // before it uses spots that were not found again.
    ASSERT_NO_FATAL_FAILURE(ReloadMapScene(binary));
    for (const auto& [name, spot] : m_spot)
    {
        SCOPED_TRACE(name);
        // Starts as true, so a read that leaves the value alone cannot pass for a cleared flag.
        bool firstLoad = true;
        ASSERT_TRUE(spot->FindProperty("First Load", "")->GetValue(firstLoad));
        EXPECT_FALSE(firstLoad);
        EXPECT_TRUE(spot->IsRevealed());
        EXPECT_TRUE(spot->GetVisibleFlag()) << "a reload does not hide a revealed spot again";
        // A and B were entered before the save and C was only revealed by entering B. The visited
        // marks come back with just this difference.
        EXPECT_EQ(spot->IsVisited(), name != "C");
        EXPECT_FALSE(spot->IsLocked()) << "locks are not saved";
    }
    // Reachability is restored from the saved state, so C and the way over AB are there although
    // both were locked at the time of saving.
    EXPECT_EQ(Reachable(), before);
    EXPECT_FALSE(m_road["AB"]->IsLocked());
    EXPECT_TRUE(m_road["AB"]->GetVisibleFlag());
    EXPECT_EQ(m_map->GetCurrentLocation(), m_spot["B"]);
    EXPECT_EQ(m_map->GetLocations().size(), 3u);
    // The helper cleared `m_playing`, so this enters the loaded scene without leaving another one
    // first. The entry connects the new spots to their scenes and puts the here marker on the
    // saved current spot.
    Enter("M");
    EXPECT_TRUE(m_spot["B"]->IsCurrentLocation());
    EXPECT_TRUE(Shows(m_spot["B"]->GetYouAreHereImage()));
    // The reloaded spots follow their scenes again.
    Enter("A");
    EXPECT_EQ(m_map->GetCurrentLocation(), m_spot["A"]);
}

// Runs the check through the XML form; the test after it does the same through the binary one, so
// a field stored in only one of the two forms is noticed.
TEST_F(GameMapDrawablesTest, AReloadedMapSceneKeepsWhatWasReachedAndVisitedButNotTheLocksXml)
{
    CheckReloadKeepsTheMapsProgress(false);
}

TEST_F(GameMapDrawablesTest, AReloadedMapSceneKeepsWhatWasReachedAndVisitedButNotTheLocksBinary)
{
    CheckReloadKeepsTheMapsProgress(true);
}
} // namespace
} // namespace Tarvo::Test
