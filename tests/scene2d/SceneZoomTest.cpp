// The zoom side of the 2D scene: the zoom limits (one table of requested
// rectangles against hand-computed views), zooming to and at a point, the
// player's permissions, the gesture hooks, edge scrolling (from a point and
// from a carried item), leaving the location and the zooming rectangle.
// Drags and grabs also come through the whole input road: mouse events at the
// low-level input, the gesture recognizers and the widgets input manager.
#include "Scene2DTestSupport.h"

#include "core/Gestures.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/LowLevelInput.h"
#include "input/LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene2d/Scene2DGameState.h"
#include "scene2d/ZoomingRectangle.h"
#include "support/FakeScreenProject.h"
#include "support/NullInput.h"
#include "support/WindowInput.h"
#include "widgets/Widget.h"
#include "widgets/WidgetsInputManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Tarvo::Test
{
// A scene whose own zoom area and logical size the test chooses.
class CZoomTestScene : public CBaseScene2D
{
    TARVO_DECLARE_CLASS(CZoomTestScene, CBaseScene2D)

public:
    // Replaces the logical size with the test's own, so the expected rectangles do not depend on a
    // real screen.
    vec2 GetLogicalScreenSize() const override { return resolution; }
    // Hands out a reference to the member, so a test can change limits or permissions on a living
    // scene and the next query sees them.
    const SZoomArea& GetDefaultZoomArea() const override { return area; }

    SZoomArea area;
    vec2 resolution{1024.0f, 768.0f};
};

// A widget that the mouse picks up with a click and carries (a grab).
class CZoomGrabItem : public CWidget
{
    TARVO_DECLARE_CLASS(CZoomGrabItem, CWidget)

public:
    // Grab is the one gesture this item asks for; the base class is not consulted.
    void GetExpectedGestures(std::set<int>& kinds) override { kinds.insert(EGestureType::Grab); }
};

// An object that catches input while told so (a followed highlight).
class CZoomInputCatcher : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CZoomInputCatcher, CHierarchyObject)

public:
    // A plain flag, so a test can switch the catching on and off in the middle of a drag.
    bool IsCatchingInput() const override { return catching; }
    bool catching = true;
};

TARVO_IMPLEMENT_CLASS(CZoomTestScene, 0)
TARVO_IMPLEMENT_CLASS(CZoomGrabItem, 0)
TARVO_IMPLEMENT_CLASS(CZoomInputCatcher, 0)

bool CZoomTestScene::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CZoomGrabItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CZoomInputCatcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
// In scene units. It absorbs float rounding at values around 1000 and the rounding of
// hand-computed edges such as 758.33233, yet is far below the steps of 10 or more that the pans
// make.
constexpr float kTolerance = 0.01f;


// The answers the scene gets when it asks about the rest of the game. All flags start off, so
// nothing blocks dragging or zooming until a test turns one on through m_gameState.
class GameState : public IScene2DGameState
{
public:
    bool IsZoomShown() override { return zoomShown; }
    bool IsHiddenObjectHoldingInput() override { return hoHolding; }
    bool IsDiaryCatchingInput() override { return diaryCatching; }
    bool DoesGrabPanScene() override { return grabPans; }

    bool zoomShown = false;
    bool hoHolding = false;
    bool diaryCatching = false;
    bool grabPans = false;
};

void RegisterZoomClasses()
{
    // Needs the base SetUp to have run, which registers the engine's classes. These three join in
    // a further pass, once per process, and must be known before a test creates an item by its
    // class name.
    static const bool registered = []
    {
        CZoomTestScene::GetStaticTypeInfo();
        CZoomGrabItem::GetStaticTypeInfo();
        CZoomInputCatcher::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}

void ExpectRect(const rect& actual, const rect& expected, const std::string& what)
{
    EXPECT_NEAR(actual.left, expected.left, kTolerance) << what;
    EXPECT_NEAR(actual.top, expected.top, kTolerance) << what;
    EXPECT_NEAR(actual.right, expected.right, kTolerance) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, kTolerance) << what;
}

// Fields other than these three keep their defaults; a test that needs a scale, a grab phase or an
// item's place sets it on the returned value.
SGestureInfo Gesture(int kind, const vec2& position = vec2(), const vec2& delta = vec2())
{
    SGestureInfo info;
    info.kind = kind;
    info.position = position;
    info.delta = delta;
    return info;
}

class SceneZoomTest : public Scene2DTest
{
protected:
    void SetUp() override
    {
        Scene2DTest::SetUp();
        RegisterZoomClasses();
        m_gameState = std::make_shared<GameState>();
        // The game state is set globally rather than on a scene, so TearDown has to take it away
        // again.
        SetScene2DGameState(m_gameState);
        m_hierarchy = NewHierarchy();
    }
    void TearDown() override
    {
        // Taken out before the base finalizes the hierarchies, so neither that cleanup nor the
        // next test sees this test's state.
        SetScene2DGameState(nullptr);
        Scene2DTest::TearDown();
    }

    // A scene of the area and logical size (the screen without a project),
    // with a manual maximum zoom, showing its whole area.
    std::shared_ptr<CZoomTestScene> MakeScene(const rect& area, const vec2& resolution, float maxZoom,
                                              bool deformation, const std::string& name = "Scene")
    {
        auto scene = Create<CZoomTestScene>(m_hierarchy, name, nullptr);
        // EXPECT and an early return instead of ASSERT, because this function returns a value.
        // Callers therefore check the pointer themselves.
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        scene->area.Area = area;
        scene->area.AllowDeformation = deformation;
        // The manual mode makes MaxZoomFactor below the limit: with a factor of 2 on a 1024x768
        // area the smallest view is 512x384.
        scene->area.MaxZoom = kMaxZoomManual;
        scene->area.MaxZoomFactor = maxZoom;
        scene->resolution = resolution;
        // Comes last because the zoom works with the area and size set above. A time of zero puts
        // the view in place before the call returns, so tests can read it straight away.
        scene->ZoomToRect(area, 0.0f, false);
        return scene;
    }
    // Area and logical size are equal, so at zoom 1 one scene unit is one pixel; at zoom 2 the
    // view is 512x384 and a pixel is half a unit. Many expected rectangles below follow from this.
    std::shared_ptr<CZoomTestScene> MakeNarrowScene(float maxZoom = 2.0f)
    {
        return MakeScene(rect(0, 0, 1024, 768), vec2(1024, 768), maxZoom, true);
    }
    // Screen size and input for the edge-scroll tests.
    void InstallWindow(const vec2& client)
    {
        // Each call builds a new window and input and replaces the ones in the service slot, so a
        // loop can try several sizes. The base TearDown empties the slot.
        m_window = std::make_shared<ClientSizeSource>(client, ILowLevelInputSource::CapabilityPointer);
        m_input = std::make_shared<WindowInput>();
        m_input->SetLowLevelInputSource(m_window);
        CKelm::GetServiceSlots().input = m_input;
    }

    std::shared_ptr<GameState> m_gameState;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<ClientSizeSource> m_window;
    std::shared_ptr<WindowInput> m_input;
};

// ---- Zoom limits

TEST_F(SceneZoomTest, ClampViewRectFitsRequestsIntoTheZoomLimits)
{
    const rect narrowArea(0, 0, 1024, 768);
    const rect wideArea(0, 0, 1366, 768);
    struct Case
    {
        const char* what;
        rect area;
        vec2 resolution;
        bool deformation;
        rect request;
        // The part of the rectangle that stays in place while its size changes. A 200x150 request
        // at (400, 300) has its centre at (500, 375) and grows to 512x384: about the centre the
        // left edge is 500 - 256 = 244, while with (0, 0) the top-left corner stays put.
        vec2 alignment;
        rect expected;
    };
    const vec2 centre(0.5f, 0.5f);
    // Maximum zoom 2: the narrow view is 512x384 to 1024x768, the wide one
    // 683x384 to 1366x768; undeformed wide views keep 1366 / 768.
    const Case cases[] = {
        {"the whole area stays", narrowArea, vec2(1024, 768), true, narrowArea, centre, narrowArea},
        // 1324x968 -> 1024x768, then back to the ratio 1324/968 (height
        // 1024 * 968 / 1324 about the centre), then slid inside.
        {"too big", narrowArea, vec2(1024, 768), true, rect(-100, -100, 1224, 868), centre,
         rect(0, 9.66767f, 1024, 758.33233f)},
        {"too small grows about the centre", narrowArea, vec2(1024, 768), true, rect(400, 300, 600, 450), centre,
         rect(244, 183, 756, 567)},
        {"too small grows away from the top-left corner", narrowArea, vec2(1024, 768), true,
         rect(100, 100, 300, 250), vec2(0, 0), rect(100, 100, 612, 484)},
        {"outside the area slides back in", narrowArea, vec2(1024, 768), true, rect(900, 700, 1400, 1075), centre,
         rect(512, 384, 1024, 768)},
        {"a 4:3 request on a wide area, deformed", wideArea, vec2(1366, 768), true, rect(0, 0, 1024, 768), centre,
         rect(0, 0, 1024, 768)},
        // Not deformed: the height shrinks to 1024 / (1366 / 768) about the centre.
        {"a 4:3 request on a wide area, not deformed", wideArea, vec2(1366, 768), false, rect(0, 0, 1024, 768),
         centre, rect(0, 96.14056f, 1024, 671.85944f)},
        // 100x100 -> 100x56.22 at the wide ratio, then grown to the smallest 683x384.
        {"a small square on a wide area, not deformed", wideArea, vec2(1366, 768), false,
         rect(600, 300, 700, 400), centre, rect(308.5f, 158, 991.5f, 542)},
        {"too big on a wide area, not deformed", wideArea, vec2(1366, 768), false, rect(-500, -500, 2000, 1906),
         centre, rect(0, 0, 1366, 768)},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // The scenes of earlier cases stay in the hierarchy, so each new one gets a name of its
        // own.
        auto scene = MakeScene(c.area, c.resolution, 2.0f, c.deformation, "Scene" + std::to_string(index++));
        ASSERT_NE(scene, nullptr);
        // A copy, because the clamp rewrites its argument and the table is const. The request that
        // starts outside the area shows the order of steps: 500x375 is first grown to the smallest
        // 512x384 and then slid back to end at (1024, 768).
        rect r = c.request;
        scene->ClampViewRect(r, c.alignment);
        ExpectRect(r, c.expected, c.what);
    }
}

// A 4:3 screen in a project: an undeformed view on a wide area keeps at
// least 1.3333334, the smaller of the logical and the screen ratio.
TEST_F(SceneZoomTest, AnUndeformedViewTakesTheSmallerOfLogicalAndScreenRatioButNotBelowFourToThree)
{
    // The project supplies the real screen size. Without one, the logical size stands for the
    // screen and the two ratios could not differ.
    auto project = std::make_shared<FakeScreenProject>();
    m_hierarchy->SetProject(project);
    struct Case
    {
        vec2 screen;
        rect expected;
    };
    const Case cases[] = {
        // 5:4 screen: 4:3 is the floor, the width shrinks to 768 * 4 / 3.
        {vec2(1280, 1024), rect(171, 0, 1195, 768)},
        // 16:10 screen (1.6) is below the logical 1366 / 768.
        {vec2(1280, 800), rect(68.6f, 0, 1297.4f, 768)},
        // 16:9 screen (1.77778) is within 0.01 of the logical ratio: unchanged.
        {vec2(1920, 1080), rect(0, 0, 1366, 768)},
    };
    for (const Case& c : cases)
    {
        // Set before the scene is made, because MakeScene already zooms and should do so with this
        // screen.
        project->screen = c.screen;
        auto scene = MakeScene(rect(0, 0, 1366, 768), vec2(1366, 768), 2.0f, false);
        ASSERT_NE(scene, nullptr);
        rect r(0, 0, 1366, 768);
        // The request is the whole area, so any change comes from the ratio alone. For the 1.6
        // screen the width becomes 768 * 1.6 = 1228.8 about the centre 683, which gives 68.6 to
        // 1297.4.
        scene->ClampViewRect(r, vec2(0.5f, 0.5f));
        ExpectRect(r, c.expected, "screen " + std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        // Removed so that the next round can use the same default name in the same hierarchy.
        m_hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(scene)));
    }
}

// A maximum of 1 (or one below 1, or not a number) keeps the view at the
// whole area and refuses the pinch.
TEST_F(SceneZoomTest, AMaximumOfOneKeepsTheWholeAreaAndRefusesPinching)
{
    // Not-a-number has its own entry because comparisons with it are false, so a plain test for
    // "below 1" would let it through.
    for (const float maxZoom : {1.0f, 0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(maxZoom);
        auto scene = MakeNarrowScene(maxZoom);
        ASSERT_NE(scene, nullptr);
        rect r(400, 300, 600, 450);
        // With the maximum taken as 1, the smallest view equals the whole area, so the 200x150
        // request grows to 1024x768.
        scene->ClampViewRect(r, vec2(0.5f, 0.5f));
        ExpectRect(r, rect(0, 0, 1024, 768), "a small request");
        EXPECT_FALSE(scene->CanUserZoom());

        scene->GlobalInputOnGestureStart(nullptr, Gesture(EGestureType::Pinch, vec2(512, 384)));
        SGestureInfo pinch = Gesture(EGestureType::Pinch, vec2(512, 384));
        pinch.scale = vec2(2, 2);
        // The start was refused, so this update with scale 2 finds no active pinch and leaves the
        // view alone.
        scene->GlobalInputOnGestureUpdate(nullptr, pinch);
        EXPECT_FALSE(scene->IsPinchActive());
        ExpectRect(scene->GetViewRect(), rect(0, 0, 1024, 768), "the view after the pinch");
        m_hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(scene)));
    }
}

// ---- Zoom operations

TEST_F(SceneZoomTest, ZoomToPointCentresTheAreaOverTheZoomAndStaysInside)
{
    auto scene = MakeNarrowScene(4.0f);
    ASSERT_NE(scene, nullptr);
    // The view size is the area over the zoom, 1024x768 / 2 = 512x384, placed with the point in
    // its middle: 512 - 256 = 256 and 384 - 192 = 192.
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    ExpectRect(scene->GetViewRect(), rect(256, 192, 768, 576), "centred");
    // Centred on (100, 100) the view would start at (-156, -92). The last argument decides what
    // follows: true slides it to the corner of the area, false in the next call leaves it hanging
    // outside.
    scene->ZoomToPoint(vec2(100, 100), 0.0f, vec2(2, 2), true);
    ExpectRect(scene->GetViewRect(), rect(0, 0, 512, 384), "near the corner, slid inside");
    scene->ZoomToPoint(vec2(100, 100), 0.0f, vec2(2, 2), false);
    ExpectRect(scene->GetViewRect(), rect(-156, -92, 356, 292), "unclamped");
    // The maximum is 4, so the view is 256x192 around the point.
    scene->ZoomToPointMax(vec2(512, 384), 0.0f);
    ExpectRect(scene->GetViewRect(), rect(384, 288, 640, 480), "at the maximum");
    scene->ZoomToAnchor(0.0f);
    ExpectRect(scene->GetViewRect(), rect(0, 0, 1024, 768), "the anchor shows the whole area");
    EXPECT_EQ(scene->GetZoomFactor(), vec2(1, 1));
}

// A pinch zooms at its centre: the centre keeps its place on the screen,
// out to the whole area and in to the area over the maximum.
TEST_F(SceneZoomTest, ZoomAtPointKeepsThePointWhereItIsOnTheScreen)
{
    auto scene = MakeNarrowScene(2.0f);
    ASSERT_NE(scene, nullptr);
    const vec2 point(256, 192);
    const vec2 onScreen = scene->SceneToScreen(point);
    EXPECT_EQ(onScreen, vec2(256, 192));

    // The point sits a quarter of the way across and down the screen and has to stay there. The
    // new view is 512x384, so its left edge is 256 - 0.25 * 512 = 128 and its top 192 - 0.25 * 384
    // = 96.
    scene->ZoomAtPoint(point, 0.0f, vec2(2, 2), true);
    ExpectRect(scene->GetViewRect(), rect(128, 96, 640, 480), "zoomed in twice");
    EXPECT_NEAR(scene->SceneToScreen(point).x, onScreen.x, kTolerance);
    EXPECT_NEAR(scene->SceneToScreen(point).y, onScreen.y, kTolerance);

    // The zoom is cut to the maximum of 2 before the view is placed. Cutting the size afterwards
    // about another point would move the pinched point on the screen.
    scene->ZoomAtPoint(point, 0.0f, vec2(4, 4), true);
    ExpectRect(scene->GetViewRect(), rect(128, 96, 640, 480), "beyond the maximum: the area over 2");
    EXPECT_NEAR(scene->SceneToScreen(point).x, onScreen.x, kTolerance);
    EXPECT_NEAR(scene->SceneToScreen(point).y, onScreen.y, kTolerance);

    // Half zoom would ask for 2048x1536, more than the area holds, so the view ends at the whole
    // area.
    scene->ZoomAtPoint(point, 0.0f, vec2(0.5f, 0.5f), true);
    ExpectRect(scene->GetViewRect(), rect(0, 0, 1024, 768), "beyond the whole area");

    // Zoomed out near an edge, the view slides back inside instead:
    // (500, 380) in the view (0, 0)-(512, 384) at 1.2 would start at
    // (500 - 853.33 * 500 / 512, 380 - 640 * 380 / 384).
    scene->ZoomToRect(rect(0, 0, 512, 384), 0.0f, false);
    // The factor is the zoom to reach, not a multiplier of the current one: starting from zoom 2,
    // a request of 1.2 gives 1024 / 1.2 = 853.33 wide.
    scene->ZoomAtPoint(vec2(500, 380), 0.0f, vec2(1.2f, 1.2f), true);
    ExpectRect(scene->GetViewRect(), rect(0, 0, 853.33333f, 640), "slid inside");
}

TEST_F(SceneZoomTest, RequestsThatGiveNoViewAreIgnored)
{
    auto scene = MakeNarrowScene(2.0f);
    ASSERT_NE(scene, nullptr);
    // Zoomed in first, so that a request wrongly answered with the whole area would show up as a
    // change.
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    const rect before = scene->GetViewRect();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The calls cover a zero and a negative zoom, not-a-number and infinity in the zoom or the
    // point, and a rectangle without width. Clamped and unclamped calls are mixed, because the
    // refusal must not depend on the clamp.
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 0.0f, true);
    scene->ZoomToPoint(vec2(512, 384), 0.0f, -2.0f, false);
    scene->ZoomToPoint(vec2(512, 384), 0.0f, vec2(nan, 2), true);
    scene->ZoomToPoint(vec2(nan, 384), 0.0f, 2.0f, true);
    scene->ZoomAtPoint(vec2(512, 384), 0.0f, vec2(0, 0), true);
    scene->ZoomAtPoint(vec2(inf, 384), 0.0f, vec2(2, 2), true);
    scene->ZoomToRect(rect(0, 0, nan, 100), 0.0f, false);
    scene->ZoomToRect(rect(100, 100, 100, 300), 0.0f, false);
    ExpectRect(scene->GetViewRect(), before, "after the unusable requests");

    // An empty zoom area gives no view either.
    scene->area.Area = rect(100, 100, 100, 100);
    scene->ZoomToAnchor(0.0f);
    ExpectRect(scene->GetViewRect(), before, "an empty area");
}

// ---- Permissions

TEST_F(SceneZoomTest, DragAndZoomPermissions)
{
    auto project = std::make_shared<FakeScreenProject>();
    m_hierarchy->SetProject(project);
    auto scene = MakeNarrowScene(2.0f);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->CanUserDrag()) << "the whole area is shown";
    EXPECT_TRUE(scene->CanUserZoom());
    // This rectangle and the next bracket the point from which the view counts as smaller than the
    // area: a difference of 0.5 is still the whole area, a difference of 1 can be dragged. It
    // keeps tiny rounding differences from enabling a drag.
    scene->ZoomToRect(rect(0.5f, 0, 1024, 768), 0.0f, false);
    EXPECT_FALSE(scene->CanUserDrag()) << "0.5 narrower: the squares add up to 0.25";
    scene->ZoomToRect(rect(1, 0, 1024, 768), 0.0f, false);
    EXPECT_TRUE(scene->CanUserDrag()) << "1 narrower";
    // Both permissions have to hold before the table starts; otherwise the refusals in it could
    // have another cause.
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    ASSERT_TRUE(scene->CanUserDrag());

    struct Case
    {
        const char* what;
        // The lambdas capture the scene and the project by reference, so they are valid only
        // within this test.
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"close-up zoom shown", [&](bool on) { m_gameState->zoomShown = on; }},
        {"hidden-object instance holds the input", [&](bool on) { m_gameState->hoHolding = on; }},
        {"diary catches input", [&](bool on) { m_gameState->diaryCatching = on; }},
        {"in-game menu", [&](bool on) { project->menuActive = on; }},
        {"zoom blocked", [&](bool on) { scene->SetZoomBlocked(on); }},
    };
    for (const Case& c : cases)
    {
        // One blocker is on at a time, and turning it off must bring both permissions back, which
        // proves that it was the cause.
        c.set(true);
        EXPECT_FALSE(scene->CanUserDrag()) << c.what;
        EXPECT_FALSE(scene->CanUserZoom()) << c.what;
        c.set(false);
        EXPECT_TRUE(scene->CanUserDrag()) << c.what;
        EXPECT_TRUE(scene->CanUserZoom()) << c.what;
    }
    // The two user flags are independent: forbidding the drag leaves the zoom allowed, and the
    // zoom is then forbidden by its own flag.
    scene->area.AllowUserDragging = false;
    EXPECT_FALSE(scene->CanUserDrag());
    EXPECT_TRUE(scene->CanUserZoom());
    scene->area.AllowUserZooming = false;
    EXPECT_FALSE(scene->CanUserZoom());
    scene->area.AllowUserDragging = true;
    scene->area.AllowUserZooming = true;

    // The time of 0.5 starts an animation, and nothing updates the scene after it, so the view is
    // still moving when the checks run.
    scene->ZoomToPoint(vec2(300, 300), 0.5f, 2.0f, true);
    EXPECT_FALSE(scene->CanUserDrag()) << "while the view animates";
    EXPECT_FALSE(scene->CanUserZoom()) << "while the view animates";
}

// ---- Gesture hooks

TEST_F(SceneZoomTest, APinchZoomsAtItsCentreUnlessItCarriesAnObject)
{
    auto scene = MakeNarrowScene(4.0f);
    auto object = Create<CTestSprite>(m_hierarchy, "Thing", scene);
    ASSERT_TRUE(scene && object);
    SGestureInfo pinch = Gesture(EGestureType::Pinch, vec2(256, 192));
    // The first argument is the object under the gesture. When there is one, the scene leaves the
    // pinch to it and ignores its updates too.
    scene->GlobalInputOnGestureStart(object, pinch);
    EXPECT_FALSE(scene->IsPinchActive()) << "a pinch on an object is the object's";
    pinch.scale = vec2(2, 2);
    scene->GlobalInputOnGestureUpdate(object, pinch);
    ExpectRect(scene->GetViewRect(), rect(0, 0, 1024, 768), "not zoomed");

    pinch.scale = vec2(1, 1);
    scene->GlobalInputOnGestureStart(nullptr, pinch);
    EXPECT_TRUE(scene->IsPinchActive());
    // At the centre (256, 192) this gives the same view as zooming at that point by 2: a quarter
    // of the new 512x384 lies left of and above the centre.
    pinch.scale = vec2(2, 2);
    scene->GlobalInputOnGestureUpdate(nullptr, pinch);
    ExpectRect(scene->GetViewRect(), rect(128, 96, 640, 480), "zoomed twice at (256, 192)");
    // The scale is the total since the start of the pinch. Multiplied onto the zoom already
    // reached it would be 2 * 3 = 6, cut to the maximum 4; the maximum was chosen to leave 3
    // within reach.
    pinch.scale = vec2(3, 3);
    scene->GlobalInputOnGestureUpdate(nullptr, pinch);
    EXPECT_NEAR(scene->GetZoomFactor().x, 3.0f, 1e-4f) << "the scale counts from the zoom at the start";

    // A drag ending does not end the pinch; the pinch's own end does.
    scene->GlobalInputOnGestureEnd(nullptr, Gesture(EGestureType::Drag));
    EXPECT_TRUE(scene->IsPinchActive());
    scene->GlobalInputOnGestureCancel(nullptr, Gesture(EGestureType::Pinch));
    EXPECT_FALSE(scene->IsPinchActive());
    const rect after = scene->GetViewRect();
    // Sends the scale of 3 once more; with the pinch cancelled it has nothing to act on.
    scene->GlobalInputOnGestureUpdate(nullptr, pinch);
    ExpectRect(scene->GetViewRect(), after, "an update after the end");
}

TEST_F(SceneZoomTest, ADragPansWithinTheAreaAndAPinchEndLeavesItActive)
{
    auto scene = MakeNarrowScene(2.0f);
    ASSERT_NE(scene, nullptr);
    // A drag is allowed only while the view is smaller than the area, so the scene is zoomed in
    // before the gesture starts.
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    scene->GlobalInputOnGestureStart(nullptr, Gesture(EGestureType::Drag));
    ASSERT_TRUE(scene->IsDragActive());
    // The finger moves left by 100 pixels: the view (half the screen's
    // extent) moves right by 50 scene units.
    scene->GlobalInputOnGestureUpdate(nullptr, Gesture(EGestureType::Drag, vec2(), vec2(-100, 20)));
    ExpectRect(scene->GetViewRect(), rect(306, 182, 818, 566), "panned");
    scene->GlobalInputOnGestureEnd(nullptr, Gesture(EGestureType::Pinch));
    EXPECT_TRUE(scene->IsDragActive()) << "a pinch end while only a drag is active";
    // Deltas add to the view as it stands. This one asks for 2500 units right and down and is held
    // at the area's edge, with the size of the view unchanged.
    scene->GlobalInputOnGestureUpdate(nullptr, Gesture(EGestureType::Drag, vec2(), vec2(-5000, -5000)));
    ExpectRect(scene->GetViewRect(), rect(512, 384, 1024, 768), "stopped at the area's corner");
    scene->GlobalInputOnGestureEnd(nullptr, Gesture(EGestureType::Drag));
    EXPECT_FALSE(scene->IsDragActive());
    scene->GlobalInputOnGestureUpdate(nullptr, Gesture(EGestureType::Drag, vec2(), vec2(100, 100)));
    ExpectRect(scene->GetViewRect(), rect(512, 384, 1024, 768), "no pan after the end");

    // The whole area shown: a drag does not start.
    scene->ZoomToAnchor(0.0f);
    scene->GlobalInputOnGestureStart(nullptr, Gesture(EGestureType::Drag));
    EXPECT_FALSE(scene->IsDragActive());
}

TEST_F(SceneZoomTest, AnInputCatcherStopsPanningWhileItCatches)
{
    auto scene = MakeNarrowScene(2.0f);
    auto catcher = Create<CZoomInputCatcher>(m_hierarchy, "Highlight", nullptr);
    ASSERT_TRUE(scene && catcher);
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    // Added twice on purpose: the single removal at the end of the test has to be enough.
    scene->AddDragBlocker(catcher);
    scene->AddDragBlocker(catcher);
    scene->GlobalInputOnGestureStart(nullptr, Gesture(EGestureType::Drag));
    const SGestureInfo move = Gesture(EGestureType::Drag, vec2(), vec2(-100, 0));
    scene->GlobalInputOnGestureUpdate(nullptr, move);
    ExpectRect(scene->GetViewRect(), rect(256, 192, 768, 576), "caught: not panned");
    catcher->catching = false;
    // Movement made while the catcher was active is dropped, not saved up: after two equal moves
    // the view has gone 50 units, from 256 to 306, and not 100.
    scene->GlobalInputOnGestureUpdate(nullptr, move);
    ExpectRect(scene->GetViewRect(), rect(306, 192, 818, 576), "released: panned");
    catcher->catching = true;
    // The catcher is catching again at this point, so the pan that follows can only come from its
    // removal.
    scene->RemoveDragBlocker(catcher);
    scene->GlobalInputOnGestureUpdate(nullptr, move);
    ExpectRect(scene->GetViewRect(), rect(356, 192, 868, 576), "added twice, removed once: gone");
}

// A grab begins its drag part (phase 3), carries its item near an edge
// (phase 4) and ends (phase 5 or 6); in the inventory state that pans, the
// grab pans the scene instead.
TEST_F(SceneZoomTest, GrabPhasesStartEdgeScrollAndEndTheDrag)
{
    InstallWindow(vec2(1280, 720));
    auto scene = MakeScene(rect(0, 0, 1280, 720), vec2(1280, 720), 2.0f, true);
    auto item = Create<CTestSprite>(m_hierarchy, "Item", scene);
    ASSERT_TRUE(scene && item);
    // Zoom 2 about the middle of 1280x720 gives the view (320, 180) to (960, 540), the starting
    // point of the numbers below.
    scene->ZoomToPoint(vec2(640, 360), 0.0f, 2.0f, true);
    SGestureInfo grab = Gesture(EGestureType::Grab);
    grab.grabPhase = 3;
    scene->GlobalInputOnGestureUpdate(item, grab);
    ASSERT_TRUE(scene->IsDragActive());
    grab.grabPhase = 4;
    grab.objectPosition = vec2(1100, 300);
    // The right margin is a tenth of the window, 128 pixels, and starts at 1152. The item's right
    // edge is 1100 + 116 = 1216, so the strength is (1216 - 1152) / 128 = 0.5. Vertically the item
    // stays clear of the 72-pixel margins.
    grab.objectSize = vec2(116, 50); // right edge 1216: half-way into the right margin
    scene->GlobalInputOnGestureUpdate(item, grab);
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 4);
    EXPECT_NEAR(scene->GetEdgeScrollStrength(), 0.5f, 1e-5f);
    // Full strength moves 300 scene units per second, so 300 * 0.5 * 0.25 = 37.5 is added to 320.
    scene->UpdateEdgeScroll(0.25f);
    ExpectRect(scene->GetViewRect(), rect(357.5f, 180, 997.5f, 540), "300 * 0.5 * 0.25 to the right");
    grab.grabPhase = 6;
    scene->GlobalInputOnGestureEnd(item, grab);
    EXPECT_FALSE(scene->IsDragActive());
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 0);
    // A scroll left over from the grab would move the view again here.
    scene->UpdateEdgeScroll(0.25f);
    ExpectRect(scene->GetViewRect(), rect(357.5f, 180, 997.5f, 540), "released: no more scrolling");

    m_gameState->grabPans = true;
    grab.grabPhase = 3;
    scene->GlobalInputOnGestureUpdate(item, grab);
    grab.grabPhase = 4;
    // The item's place is still inside the right margin from before, yet no edge scroll starts,
    // because in this state the grab's own movement pans the scene.
    grab.delta = vec2(0, 100);
    scene->GlobalInputOnGestureUpdate(item, grab);
    ExpectRect(scene->GetViewRect(), rect(357.5f, 130, 997.5f, 490), "the grab pans up by 100 / 2");
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 0);
    // The phase carried by the ending gesture decides: 4 leaves the drag active, while 5 and 6
    // finish it, whether they arrive through the end or the cancel hook.
    grab.grabPhase = 4;
    scene->GlobalInputOnGestureEnd(item, grab);
    EXPECT_TRUE(scene->IsDragActive()) << "an end in phase 4 is not the end of the drag part";
    grab.grabPhase = 5;
    scene->GlobalInputOnGestureCancel(item, grab);
    EXPECT_FALSE(scene->IsDragActive());
}

// ---- Edge scroll

TEST_F(SceneZoomTest, EdgeScrollFromAPointAgainstTenPercentMargins)
{
    InstallWindow(vec2(1280, 720));
    auto scene = MakeNarrowScene();
    ASSERT_NE(scene, nullptr);
    struct Case
    {
        vec2 point;
        // 0 is no scroll, 1 up, 2 down, 3 left and 4 right. In a corner the vertical direction
        // wins: (64, 36) lies in the left and the top margin and gives 1, and (1280, 720) gives 2.
        int direction;
        // The depth in the margin over the margin's size: 0 at its inner edge and 1 at the
        // window's edge. It is not capped: 72 pixels above the window is (72 + 72) / 72 = 2.
        float strength;
    };
    const Case cases[] = {
        {vec2(640, 36), 1, 0.5f},   {vec2(640, 684), 2, 0.5f},   {vec2(64, 360), 3, 0.5f},
        {vec2(1216, 360), 4, 0.5f}, {vec2(64, 36), 1, 0.5f},     {vec2(640, 72), 0, 0.0f},
        {vec2(1152, 648), 0, 0.0f}, {vec2(640, 0), 1, 1.0f},     {vec2(640, -72), 1, 2.0f},
        {vec2(1280, 720), 2, 1.0f}, {vec2(640, 360), 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Makes sure that a point inside the margins stops a scroll instead of merely not starting
        // one.
        scene->SetEdgeScrollFromPoint(vec2(640, 0)); // a scroll running before
        scene->SetEdgeScrollFromPoint(c.point);
        EXPECT_EQ(scene->GetEdgeScrollDirection(), c.direction) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(scene->GetEdgeScrollStrength(), c.strength, 1e-5f) << c.point.x << "," << c.point.y;
    }
}

TEST_F(SceneZoomTest, EdgeScrollWithoutAWindowSizeDoesNothing)
{
    auto scene = MakeNarrowScene();
    ASSERT_NE(scene, nullptr);
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    const rect before = scene->GetViewRect();
    // No input service at all, then a window of zero width, zero height, or nothing at all.
    scene->SetEdgeScrollFromPoint(vec2(0, 0));
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 0);
    // A size of zero would make the margins zero as well, and a strength divided by them would not
    // be a usable number. The negative size checks that the test is not merely for zero.
    for (const vec2& client : {vec2(0, 720), vec2(1280, 0), vec2(0, 0), vec2(-1280, -720)})
    {
        InstallWindow(client);
        scene->SetEdgeScrollFromPoint(vec2(0, 0));
        EXPECT_EQ(scene->GetEdgeScrollDirection(), 0) << client.x << "x" << client.y;
        EXPECT_EQ(scene->GetEdgeScrollStrength(), 0.0f) << client.x << "x" << client.y;
        // A whole second at full strength would move the view by 300 units, so a scroll that did
        // start could not hide in the tolerance.
        scene->UpdateEdgeScroll(1.0f);
        ExpectRect(scene->GetViewRect(), before, "no scroll");
    }
}

TEST_F(SceneZoomTest, UpdateEdgeScrollMovesTheViewTowardsTheEdgeAndStopsAtTheArea)
{
    InstallWindow(vec2(1280, 720));
    auto scene = MakeNarrowScene();
    ASSERT_NE(scene, nullptr);
    // The direction is remembered even though the scene cannot scroll yet. It takes effect once
    // the zoom below leaves room to move, without being set again.
    scene->SetEdgeScrollFromPoint(vec2(640, 0)); // up at full strength
    scene->UpdateEdgeScroll(0.5f);
    ExpectRect(scene->GetViewRect(), rect(0, 0, 1024, 768), "the whole area shown: no drag, no scroll");
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    scene->UpdateEdgeScroll(0.0f);
    ExpectRect(scene->GetViewRect(), rect(256, 192, 768, 576), "a zero time step");
    // 300 units per second at strength 1 for half a second is 150, so the top goes from 192 to 42.
    // The next half second would reach -108 and is held at 0.
    scene->UpdateEdgeScroll(0.5f);
    ExpectRect(scene->GetViewRect(), rect(256, 42, 768, 426), "150 up");
    scene->UpdateEdgeScroll(0.5f);
    ExpectRect(scene->GetViewRect(), rect(256, 0, 768, 384), "stopped at the top");
    scene->SetEdgeScrollFromPoint(vec2(1280, 360)); // right, strength 1
    // The scroll is held back, not cleared: when the flag goes off again the view moves on without
    // a new call to set the edge.
    m_gameState->zoomShown = true;
    scene->UpdateEdgeScroll(0.5f);
    ExpectRect(scene->GetViewRect(), rect(256, 0, 768, 384), "not while a close-up zoom is shown");
    m_gameState->zoomShown = false;
    scene->UpdateEdgeScroll(0.1f);
    ExpectRect(scene->GetViewRect(), rect(286, 0, 798, 384), "30 to the right");
}

// ---- Zooming rectangle

TEST_F(SceneZoomTest, AZoomingRectangleGivesItsAreaInSceneUnits)
{
    auto scene = MakeNarrowScene(4.0f);
    auto frame = Create<CZoomingRectangle>(m_hierarchy, "Frame", scene);
    ASSERT_TRUE(scene && frame);
    frame->SetPosition(vec2(100, 50));
    frame->SetWidth(400);
    frame->SetHeight(300);
    // Works out the area from position and size: (100, 50) plus 400x300 reaches to (500, 350).
    frame->UpdateZoomArea();
    ExpectRect(frame->GetZoomArea().Area, rect(100, 50, 500, 350), "unzoomed");
    EXPECT_FALSE(frame->GetZoomArea().AllowDeformation);
    EXPECT_FALSE(frame->GetZoomArea().AllowUserDragging);
    EXPECT_FALSE(frame->GetZoomArea().AllowUserZooming);

    // Zoomed in, the rectangle's place on the screen changes but not its area.
    scene->ZoomToPoint(vec2(300, 300), 0.0f, 2.0f, true);
    frame->UpdateZoomArea();
    ExpectRect(frame->GetZoomArea().Area, rect(100, 50, 500, 350), "zoomed");
    // A move shows at once.
    frame->SetPosition(vec2(120, 60));
    // Read without another UpdateZoomArea call, so the getter itself has to reflect the move.
    ExpectRect(frame->GetZoomArea().Area, rect(120, 60, 520, 360), "moved");
    ExpectRect(scene->GetZoomArea().Area, rect(0, 0, 1024, 768), "the scene does not use it yet");
    // From here on the scene's limits come from the rectangle. The move after it shows that the
    // scene reads them afresh instead of keeping a copy from this call.
    scene->SetZoomingRectangle(frame, 0.0f);
    frame->SetPosition(vec2(140, 70));
    ExpectRect(scene->GetZoomArea().Area, rect(140, 70, 540, 370), "the scene reads it where it is now");

    // A rotation from content is undone.
    const std::shared_ptr<IProperty> rotation = frame->FindProperty("Rotation", "Transformation");
    ASSERT_NE(rotation, nullptr);
    // Goes through the property, the way loaded content sets it. The value is accepted, but the
    // rectangle ends up unrotated, since a zoom area is upright.
    ASSERT_TRUE(rotation->SetValue(0.5f));
    EXPECT_NEAR(frame->GetGlobalRotation(), 0.0f, 1e-6f);

    // A negative width spans the area to the left of the position.
    frame->SetWidth(-400);
    frame->UpdateZoomArea();
    ExpectRect(frame->GetZoomArea().Area, rect(-260, 70, 140, 370), "negative width");
    EXPECT_GT(frame->GetZoomArea().Area.GetWidth(), 0.0f);
}

TEST_F(SceneZoomTest, OverridingDeformationGivesTheRectangleTheScenesRatio)
{
    auto project = std::make_shared<FakeScreenProject>();
    project->screen = vec2(1366, 768);
    // The scene allows deformation here, so the trimming below is due to this override.
    project->overrideDeformation = true;
    m_hierarchy->SetProject(project);
    auto scene = MakeScene(rect(0, 0, 1366, 768), vec2(1366, 768), 2.0f, true);
    auto frame = Create<CZoomingRectangle>(m_hierarchy, "Frame", scene);
    ASSERT_TRUE(scene && frame);
    frame->SetPosition(vec2(100, 50));
    frame->SetWidth(400);
    frame->SetHeight(300);
    frame->UpdateZoomArea();
    // The width is kept and the height becomes 400 / 1.77865 = 224.89. The rectangle's middle is
    // at 50 + 150 = 200, so the top edge is 200 - 112.45 = 87.55.
    const float height = 400.0f / (1366.0f / 768.0f);
    ExpectRect(frame->GetZoomArea().Area, rect(100, 200 - height * 0.5f, 500, 200 + height * 0.5f),
               "400 wide, trimmed to the scene's ratio about the centre");
    EXPECT_NEAR(frame->GetZoomArea().Area.top, 87.55f, 0.01f);
}

TEST_F(SceneZoomTest, TheSceneZoomsToItsZoomingRectangleAndBackToItsOwnArea)
{
    auto scene = MakeNarrowScene(4.0f);
    auto frame = Create<CZoomingRectangle>(m_hierarchy, "Frame", scene);
    ASSERT_TRUE(scene && frame);
    frame->SetPosition(vec2(100, 50));
    frame->SetWidth(400);
    frame->SetHeight(300);
    frame->UpdateZoomArea();

    // With zero time the view is on the rectangle when the call returns.
    scene->SetZoomingRectangle(frame, 0.0f);
    EXPECT_EQ(scene->GetZoomingRectangle(), frame);
    ExpectRect(scene->GetZoomArea().Area, rect(100, 50, 500, 350), "the rectangle's area");
    ExpectRect(scene->GetViewRect(), rect(100, 50, 500, 350), "the view shows it whole");
    EXPECT_FALSE(scene->CanUserDrag()) << "the rectangle lets the player neither drag";
    EXPECT_FALSE(scene->CanUserZoom()) << "nor pinch";
    // Zoom 1 now means the size of the rectangle, 400x300. Centred on (900, 700) it would lie
    // outside, so it is slid back to cover the rectangle exactly.
    scene->ZoomToPoint(vec2(900, 700), 0.0f, 1.0f, true);
    ExpectRect(scene->GetViewRect(), rect(100, 50, 500, 350), "zooms stay inside it");

    scene->ResetZoomingRectangle(0.0f);
    EXPECT_EQ(scene->GetZoomingRectangle(), nullptr);
    ExpectRect(scene->GetViewRect(), rect(0, 0, 1024, 768), "back to the scene's own area");

    // A rectangle that goes falls back to the scene's own area.
    scene->SetZoomingRectangle(frame, 0.0f);
    m_hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(frame)));
    // Drops the test's own reference as well, so that it is not what keeps the destroyed rectangle
    // in existence when the scene is asked for its area.
    frame.reset();
    ExpectRect(scene->GetZoomArea().Area, rect(0, 0, 1024, 768), "the rectangle is gone");
}

// A scene loaded with an "ExternalZoomingRectangle" shows the rectangle's
// area at once.
TEST_F(SceneZoomTest, ALoadedSceneShowsTheAreaOfItsZoomingRectangle)
{
    // The stage names the rectangle by its GUID before the rectangle appears in the text, as its
    // own child. The reference can therefore be resolved only after the children have been read.
    const std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Root" CLASSNAME="CHierarchyRoot" GUID="9100:0:0:0:0:0:0:0:0:0:1">
    <OBJECT NAME="Stage" CLASSNAME="CBaseScene2D" GUID="9101:0:0:0:0:0:0:0:0:0:1">
      <SCHEMA>
        <PROPERTY NAME="ExternalZoomingRectangle">9102:0:0:0:0:0:0:0:0:0:1</PROPERTY>
      </SCHEMA>
      <OBJECT NAME="Frame" CLASSNAME="CZoomingRectangle" GUID="9102:0:0:0:0:0:0:0:0:0:1">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">100:50</PROPERTY>
          <PROPERTY NAME="Width">400</PROPERTY>
          <PROPERTY NAME="Height">300</PROPERTY>
          <PROPERTY NAME="Allow deformation">1</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
    std::shared_ptr<CHierarchy> loaded = NewHierarchy();
    // The reader works on a pointer to this vector, which has to live through the load.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ASSERT_TRUE(loaded->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "framed"), true));
    auto stage = Find<CBaseScene2D>(loaded, "Stage");
    auto frame = Find<CZoomingRectangle>(loaded, "Stage.Frame");
    ASSERT_TRUE(stage && frame);
    EXPECT_EQ(stage->GetZoomingRectangle(), frame);
    // A rectangle made in code does not allow deformation, so a true value here shows that the
    // property came from the text.
    EXPECT_TRUE(frame->GetZoomArea().AllowDeformation);
    ExpectRect(stage->GetZoomArea().Area, rect(100, 50, 500, 350), "the rectangle's area");
    // The test makes no zoom call of its own; the loading alone has to bring the view here.
    ExpectRect(stage->GetViewRect(), rect(100, 50, 500, 350), "the view after loading");
}

// ---- Location

TEST_F(SceneZoomTest, LeavingTheLocationResetsTheViewAndTheGestures)
{
    InstallWindow(vec2(1024, 768));
    auto scene = MakeNarrowScene(2.0f);
    ASSERT_NE(scene, nullptr);
    // An anchor away from the centre checks that it does not shift the result: at zoom 1 the view
    // fills the area and leaves no room to move.
    scene->area.Anchor = vec2(0, 1);
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    scene->GlobalInputOnGestureStart(nullptr, Gesture(EGestureType::Drag));
    // The point on the left edge starts a scroll, so there is a view, a drag and a scroll to reset
    // at once.
    scene->SetEdgeScrollFromPoint(vec2(0, 384));
    ASSERT_TRUE(scene->IsDragActive());
    scene->LeaveLocation();
    ExpectRect(scene->GetViewRect(), rect(0, 0, 1024, 768), "the whole area");
    EXPECT_FALSE(scene->IsDragActive());
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 0);
}

// ---- Through the input road

class SceneZoomInputTest : public SceneZoomTest
{
protected:
    void SetUp() override
    {
        SceneZoomTest::SetUp();
        // The input takes its time from m_now through the lambda, so gesture timing moves only
        // when Mouse advances it and does not depend on the speed of the machine.
        m_road = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
        m_manager = InstallWidgetsInputManager(m_road);
        m_window = std::make_shared<ClientSizeSource>(vec2(1280.0f, 720.0f), ILowLevelInputSource::CapabilityPointer);
        m_road->SetLowLevelInputSource(m_window);
        // The road takes the place of the plain window input; edge scrolling also finds the window
        // size through this slot.
        CKelm::GetServiceSlots().input = m_road;
    }
    void TearDown() override
    {
        // The manager was installed on the road and goes first; both are let go before the base
        // releases the services and the core.
        m_manager.reset();
        m_road.reset();
        SceneZoomTest::TearDown();
    }
    enum class Act
    {
        Down,
        Move,
        Up,
    };
    // One frame per step, 16 ms apart.
    void Mouse(Act act, const vec2& point)
    {
        // Time advances before the event is sent, so two events do not share a time.
        m_now += 16;
        ILowLevelInput& in = *m_road->GetLowLevelInput();
        switch (act)
        {
        case Act::Down: in.OnMouseDown(point, 0, 0); break;
        case Act::Move: in.OnMouseMove(point, 0); break;
        case Act::Up: in.OnMouseUp(point, 0, 0); break;
        }
        // Handles the event at once, as a frame of its own. Several events collected in one frame
        // could be recognized differently from the same events spread over time.
        m_road->ProcessInput(m_hierarchy);
    }

    uint32_t m_now = 1000;
    std::shared_ptr<CNewInput> m_road;
    std::shared_ptr<IWidgetsInputManager> m_manager;
};

// The scene listens from entering its location to leaving it; a mouse drag
// on the scene pans it by the pointer's movement, only within the area.
TEST_F(SceneZoomInputTest, AMouseDragPansTheEnteredSceneWithinItsArea)
{
    auto scene = MakeNarrowScene(2.0f);
    ASSERT_NE(scene, nullptr);
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    scene->EnterLocation();
    // Registered twice, the scene would pan double: the left edge would be at 356 instead of 306.
    scene->EnterLocation(); // entered twice, it still pans once per movement

    // Puts the pointer in place with no button held, so that the press is not also a jump from
    // elsewhere.
    Mouse(Act::Move, vec2(500, 400));
    Mouse(Act::Down, vec2(500, 400));
    Mouse(Act::Move, vec2(480, 390));
    // The pan covers the whole way from the press, (-100, -50) pixels, including the first short
    // step: 256 + 50 = 306 and 192 + 25 = 217.
    Mouse(Act::Move, vec2(400, 350));
    EXPECT_TRUE(scene->IsDragActive());
    // 100 and 50 pixels on a view of half the screen's extent.
    ExpectRect(scene->GetViewRect(), rect(306, 217, 818, 601), "panned by the movement");
    Mouse(Act::Move, vec2(-3000, -3000));
    ExpectRect(scene->GetViewRect(), rect(512, 384, 1024, 768), "stopped at the area's corner");
    Mouse(Act::Up, vec2(-3000, -3000));
    EXPECT_FALSE(scene->IsDragActive());

    scene->LeaveLocation();
    // Leaving has reset the view to the whole area, where a drag would be refused anyway. Zooming
    // in again makes sure that the view stays because the scene no longer listens.
    scene->ZoomToPoint(vec2(512, 384), 0.0f, 2.0f, true);
    Mouse(Act::Move, vec2(500, 400));
    Mouse(Act::Down, vec2(500, 400));
    Mouse(Act::Move, vec2(400, 350));
    Mouse(Act::Up, vec2(400, 350));
    ExpectRect(scene->GetViewRect(), rect(256, 192, 768, 576), "a left scene does not listen");
}

// The mouse picks an item up with a click and carries it towards the right
// edge of a 1280x720 window: the scene scrolls right, faster the deeper the
// item is in the margin, until the item is put down.
TEST_F(SceneZoomInputTest, CarryingAnItemNearTheEdgeScrollsTheSceneUntilItIsPutDown)
{
    auto scene = MakeScene(rect(0, 0, 1280, 720), vec2(1280, 720), 2.0f, true);
    ASSERT_NE(scene, nullptr);
    scene->ZoomToPoint(vec2(640, 360), 0.0f, 2.0f, true); // view (320, 180) to (960, 540)
    scene->EnterLocation();
    // Created by class name, which works because the fixture's SetUp has registered the class.
    auto item = std::dynamic_pointer_cast<CZoomGrabItem>(m_hierarchy->CreateObject("Item", "CZoomGrabItem", scene));
    ASSERT_NE(item, nullptr);
    item->SetPosition(vec2(400, 250)); // on the screen at (160, 140), 100x100
    item->SetWidth(50);
    item->SetHeight(50);

    Mouse(Act::Move, vec2(170, 150));
    Mouse(Act::Down, vec2(170, 150));
    // A press and release on the same spot is a click, which picks the item up; from here it
    // follows the pointer with no button held.
    Mouse(Act::Up, vec2(170, 150));
    EXPECT_TRUE(scene->IsDragActive()) << "picked up: the drag part begins";
    Mouse(Act::Move, vec2(600, 150));
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 0) << "inside the margins";
    Mouse(Act::Move, vec2(1100, 150));
    vec2 corners[4];
    // The right edge is read from the item instead of assumed, and the largest of the four corners
    // is taken so that their order does not matter.
    item->GetGlobalCorners(corners);
    const float right = std::max(std::max(corners[0].x, corners[1].x), std::max(corners[2].x, corners[3].x));
    // The right margin starts at 1280 - 128 = 1152. If the item had not reached it, the strength
    // formula below would have no meaning.
    ASSERT_GT(right, 1152.0f);
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 4);
    EXPECT_NEAR(scene->GetEdgeScrollStrength(), (right - 1152.0f) / 128.0f, 1e-4f);
    const float strength = scene->GetEdgeScrollStrength();
    scene->UpdateEdgeScroll(0.1f);
    EXPECT_NEAR(scene->GetViewPosition().x, 320.0f + 300.0f * strength * 0.1f, 1e-3f);

    // The second click puts the item down, which has to end both the drag and the scroll.
    Mouse(Act::Down, vec2(1100, 150));
    Mouse(Act::Up, vec2(1100, 150));
    EXPECT_FALSE(scene->IsDragActive()) << "put down";
    EXPECT_EQ(scene->GetEdgeScrollDirection(), 0);
    const vec2 stopped = scene->GetViewPosition();
    // One more step shows that the scroll has really stopped, since the view position must be
    // exactly the same.
    scene->UpdateEdgeScroll(0.1f);
    EXPECT_EQ(scene->GetViewPosition(), stopped);
}
} // namespace
} // namespace Tarvo::Test
