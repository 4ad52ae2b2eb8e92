// The 2D scene base: screen and logical sizes from the project, conversions
// (and what a zero size does to them), the animated view, the device factors,
// nested scenes, the render passes a scene queues and its editor frames.
#include "Scene2DTestSupport.h"

#include "core/DeviceTypes.h"
#include "core/LoadInfo.h"
#include "gfx/GfxRenderTarget.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "scene2d/Helpers2D.h"
#include "scene2d/RenderTargetSource.h"
#include "support/FakeScreenProject.h"
#include "support/LogCapture.h"

#include <cmath>

namespace Tarvo::Test
{
namespace
{

// Loaded load information with its own zoom factor for hidden-object scenes.
class LoadedInfo final : public CLoadInfo
{
public:
    // A plain CLoadInfo does not count as loaded, and the scene then turns to the device.
    // Answering true here is what lets the zoom factor below be used.
    bool IsLoaded() override { return true; }
    // The factor 2.5 differs both from the fallback 1 and from the 3 the test gives its device, so
    // the result tells which source was used.
    float GetMaxZoomFactor(unsigned int sceneType) override { return sceneType == ESceneType::HO ? 2.5f : 1.0f; }
};

::testing::AssertionResult Near(const vec2& actual, const vec2& expected, float tolerance = 1e-3f)
{
    // The tolerance is absolute and applies to each component by itself. A NaN fails every
    // comparison with <=, so a point with an undefined component is never near anything.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

bool IsFinite(const vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Fixture with one hierarchy and a fake project that the tests change while scenes exist. Scenes
// read mode and screen from it when asked, so a change shows at the next call without making the
// scene again.
class BaseScene : public Scene2DTest
{
protected:
    void SetUp() override
    {
        Scene2DTest::SetUp();
        hierarchy = NewHierarchy();
        project = std::make_shared<FakeScreenProject>();
        hierarchy->SetProject(project);
    }
    void TearDown() override
    {
        // Device and load information are set on the engine core and not on the hierarchy, so they
        // are taken off here, while the core can still be reached and before the base fixture
        // ends.
        if (CKelm* kelm = CKelm::GetCurrent())
        {
            kelm->SetDeviceTypeInfo(nullptr);
            kelm->SetLoadInfo(nullptr);
        }
        Scene2DTest::TearDown();
    }
    std::shared_ptr<CBaseScene2D> Scene(const std::string& name = "Scene",
                                        const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        return Create<CBaseScene2D>(hierarchy, name, parent);
    }
    static void SetProperty(CBaseScene2D& scene, const char* name, int value)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on with the property unwritten, so the first failure reported is the one to read.
        const std::shared_ptr<IProperty> property = scene.FindProperty(name, "");
        ASSERT_NE(property, nullptr) << name;
        property->SetValue(value);
    }
    std::shared_ptr<IDeviceTypeInfo> Device(const std::vector<std::pair<const char*, const char*>>& properties)
    {
        // Every call builds a new device that has just the keys passed in; nothing carries over
        // from the one before. Tests use this both to drop a key and to make the scenes read their
        // factors again.
        std::shared_ptr<IDeviceTypeInfo> device = CreateDeviceTypeInfo(1, "windows", "Windows", {}, 0);
        for (const auto& [key, value] : properties)
            device->SetProperty(key, value);
        CKelm::GetCurrent()->SetDeviceTypeInfo(device);
        return device;
    }

    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<FakeScreenProject> project;
};

// ---- The class

// The scene's own fields, in registration order, with the groups and flags
// the editor shows them by; the class is offered only through its kinds.
TEST_F(BaseScene, TheClassRegistersItsFiveFieldsWithTheirGroupsAndFlags)
{
    const std::shared_ptr<CClassTypeInfo> type = CBaseScene2D::GetStaticTypeInfo();
    EXPECT_EQ(type->GetClassFlags(), uint32_t(kClassHiddenInLists));
    const struct
    {
        const char* name;
        const char* group;
        uint32_t flags;
    } rows[] = {
        {"Scene Type", "Atlas", kFieldEnumerated},
        {"Texture Downscale Policy", "Atlas", kFieldEnumerated},
        {"Render Texture Name", "", 0},
        {"Render Texture Downscale", "", kFieldReadOnly},
        {"ExternalZoomingRectangle", "", kFieldReadOnly},
    };
    const std::vector<std::shared_ptr<CClassField>>& own = type->GetOwnFields();
    // The loop below indexes rows by the number of registered fields, so a difference in size has
    // to stop the test here. Rows and fields are compared place by place, which makes the
    // registration order part of the check.
    ASSERT_EQ(own.size(), std::size(rows));
    for (size_t i = 0; i < own.size(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(own[i]->GetName(), rows[i].name);
        EXPECT_EQ(own[i]->GetPrefix(), "");
        EXPECT_EQ(own[i]->GetGroup(), rows[i].group);
        EXPECT_EQ(own[i]->GetFlags(), rows[i].flags);
    }
}

// ---- Screen and conversions

TEST_F(BaseScene, LogicalSizeFollowsTheWidescreenModeAndScreenSizeTheProject)
{
    const auto scene = Scene();
    // Modes 0, 1 and 2 differ only in width, the height being 768 in each. The values 7 and -1
    // stand for modes outside the known ones and must give the size of mode 0.
    const struct
    {
        int mode;
        vec2 logical;
    } cases[] = {{0, {1024, 768}}, {1, {1280, 768}}, {2, {1366, 768}}, {7, {1024, 768}}, {-1, {1024, 768}}};
    for (const auto& c : cases)
    {
        project->mode = c.mode;
        EXPECT_EQ(scene->GetLogicalScreenSize(), c.logical) << "mode " << c.mode;
    }
    project->mode = 2;
    project->screen = vec2(1920, 1080);
    EXPECT_EQ(scene->GetScreenSize(), vec2(1920, 1080));
    // Mode 2 is still set, so the fallback is 1366 by 768. The 1920 by 1080 still stored in the
    // project must not be used once the screen is unknown.
    project->screenKnown = false;
    EXPECT_EQ(scene->GetScreenSize(), vec2(1366, 768)) << "an unknown screen: the logical size";

    const auto alone = Create<CBaseScene2D>(NewHierarchy(), "Alone", nullptr);
    EXPECT_EQ(alone->GetLogicalScreenSize(), vec2(1024, 768)) << "no project";
    EXPECT_EQ(alone->GetScreenSize(), vec2(1024, 768));
}

TEST_F(BaseScene, DefaultViewOnAWideScreenMapsBothWays)
{
    // The view stays at its default of 1024 by 768, so only x is stretched, by 1366 / 1024, about
    // 1.334. The screen's middle, 683, maps to 683 * 1024 / 1366 = 512, while y stays at 384.
    project->screen = vec2(1366, 768);
    const auto scene = Scene();
    EXPECT_TRUE(Near(scene->ScreenToScene(vec2(683, 384)), vec2(512, 384)));
    EXPECT_TRUE(Near(scene->SceneToScreen(vec2(512, 384)), vec2(683, 384)));
    EXPECT_TRUE(Near(scene->SceneToScreenScale(vec2(1024, 768)), vec2(1366, 768)));
    EXPECT_TRUE(Near(scene->ScreenToSceneScale(vec2(1366, 768)), vec2(1024, 768)));
    EXPECT_TRUE(Near(scene->GetViewScale(), vec2(1366.0f / 1024.0f, 1.0f), 1e-6f));

    // The scene's transform is the same mapping: a point of the scene lands on its screen place.
    scene->SetViewPosition(vec2(100, 20));
    // With the view at (100, 20) the point lies 200 right of and 180 below the view's corner, so
    // both ways must give about (266.8, 180). Sprites are placed by the transform, so the two must
    // not drift apart.
    const vec2 point(300, 200);
    EXPECT_TRUE(Near(TransformPoint2D(point, scene->GetGlobalTransform()), scene->SceneToScreen(point)));
}

TEST_F(BaseScene, AZeroViewOrScreenLeavesPointsAsTheyAre)
{
    const auto scene = Scene();
    const vec2 p(40, 30);
    // One zero component is enough to switch off the mapping on both axes. The view position is
    // (5, 5) on purpose: it must not be subtracted either, so (40, 30) comes back as (40, 30).
    for (const vec2 view : {vec2(0, 768), vec2(1024, 0), vec2(0, 0)})
    {
        scene->SetViewPosition(vec2(5, 5));
        scene->SetViewSize(view);
        EXPECT_EQ(scene->ScreenToScene(p), p);
        EXPECT_EQ(scene->SceneToScreen(p), p);
        EXPECT_EQ(scene->ScreenToSceneScale(p), p);
        EXPECT_EQ(scene->SceneToScreenScale(p), p);
        EXPECT_EQ(scene->GetViewScale(), vec2(1, 1));
        EXPECT_TRUE(IsFinite(TransformPoint2D(p, scene->GetGlobalTransform()))) << "the transform stays finite";
    }
    // A project that reports a zero screen is taken at the logical size.
    scene->SetViewPosition(vec2(0, 0));
    scene->SetViewSize(vec2(512, 384));
    // NaN is in the list because it passes a plain comparison with zero unnoticed. With the
    // logical size in its place, the point (512, 384) is halved by the view of 512 by 384 to (256,
    // 192).
    for (const vec2 screen : {vec2(0, 768), vec2(1024, 0), vec2(NAN, 768)})
    {
        project->screen = screen;
        EXPECT_EQ(scene->GetScreenSize(), vec2(1024, 768));
        EXPECT_TRUE(Near(scene->ScreenToScene(vec2(512, 384)), vec2(256, 192)));
    }
    // A zero scale names no view size: nothing changes.
    project->screen = vec2(1024, 768);
    scene->SetViewSize(vec2(512, 384));
    scene->SetViewScale(vec2(0, 2));
    EXPECT_EQ(scene->GetViewSize(), vec2(512, 384));
    // The scale divides the screen size: 1024 / 4 = 256 and 768 / 2 = 384. With a zero scale that
    // division has no result, which is why the call before this one leaves the size alone.
    scene->SetViewScale(vec2(4, 2));
    EXPECT_EQ(scene->GetViewSize(), vec2(256, 384));
}

TEST_F(BaseScene, OnlyARealChangeOfTheViewMarksTheObjectsBelowStale)
{
    const auto scene = Scene();
    const auto sprite = Create<CTestSprite>(hierarchy, "Sprite", scene);
    sprite->SetPosition(vec2(10, 10));
    // Reading the global transform brings it up to date. Without this the sprite could still be
    // stale from its creation and SetPosition, and the checks below would prove nothing.
    EXPECT_EQ(TransformPoint2D(vec2(0, 0), sprite->GetGlobalTransform()).x, 10.0f);
    ASSERT_FALSE(sprite->IsWorldStale());
    scene->SetViewPosition(scene->GetViewPosition());
    scene->SetViewSize(scene->GetViewSize());
    EXPECT_FALSE(sprite->IsWorldStale()) << "the same view changes nothing";
    scene->SetViewPosition(vec2(4, 0));
    EXPECT_TRUE(sprite->IsWorldStale());
    // The view moved by 4, so the sprite at 10 now lands at 10 - 4 = 6. Being marked stale alone
    // would not show that the new view is really used.
    EXPECT_EQ(TransformPoint2D(vec2(0, 0), sprite->GetGlobalTransform()).x, 6.0f);
}

// ---- View animation

TEST_F(BaseScene, AnimatedViewIsAtHalfWayAfterHalfTheTimeAndStopsAtTheTarget)
{
    const auto scene = Scene();
    ASSERT_TRUE(scene->AnimateView(vec2(200, 100), vec2(512, 384), 0.5f));
    EXPECT_TRUE(scene->IsViewAnimating());
    EXPECT_EQ(scene->GetViewPosition(), vec2(0, 0)) << "nothing moves before the first step";
    // Half of the 0.5 seconds: the smooth step at 1/2 is 3/4 - 2/8 = 1/2, so position and size are
    // both midway, the width being (1024 + 512) / 2 = 768.
    scene->Update(0.25f);
    EXPECT_TRUE(Near(scene->GetViewPosition(), vec2(100, 50)));
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2(768, 576)));
    EXPECT_TRUE(scene->IsViewAnimating());
    scene->Update(0.25f);
    // The end is compared with EXPECT_EQ and not with Near: the last step has to land on the
    // target itself, leaving no rounding rest from the interpolation.
    EXPECT_EQ(scene->GetViewPosition(), vec2(200, 100));
    EXPECT_EQ(scene->GetViewSize(), vec2(512, 384));
    EXPECT_FALSE(scene->IsViewAnimating());
    scene->Update(0.25f);
    EXPECT_EQ(scene->GetViewPosition(), vec2(200, 100)) << "a finished animation moves nothing";

    // A quarter of the time: the smooth step 3t^2 - 2t^3 at 1/4 is 5/32.
    scene->AnimateViewToRect(rect(0, 0, 1024, 768), 1.0f);
    // The animation starts from the view reached above, (200, 100), and heads for (0, 0). After
    // 5/32 of the way the position is (168.75, 84.375).
    scene->Update(0.25f);
    EXPECT_TRUE(Near(scene->GetViewPosition(), vec2(200 - 200 * 5.0f / 32.0f, 100 - 100 * 5.0f / 32.0f)));
}

TEST_F(BaseScene, AZeroOrUndefinedTimeAppliesAtOnceAndEndsARunningAnimation)
{
    const auto scene = Scene();
    scene->AnimateView(vec2(300, 0), vec2(1024, 768), 2.0f);
    scene->Update(0.5f);
    for (const float time : {0.0f, -1.0f, std::nanf(""), INFINITY})
    {
        // Each round first sets an animation going, so that the immediate call has something to
        // end. If it were only overlaid, the Update after it would pull the view away from (1, 2)
        // again.
        scene->AnimateView(vec2(10, 20), vec2(100, 75), 1.0f);
        scene->Update(0.1f);
        ASSERT_TRUE(scene->AnimateView(vec2(1, 2), vec2(30, 40), time));
        EXPECT_FALSE(scene->IsViewAnimating()) << time;
        EXPECT_EQ(scene->GetViewPosition(), vec2(1, 2)) << time;
        EXPECT_EQ(scene->GetViewSize(), vec2(30, 40)) << time;
        scene->Update(0.1f);
        EXPECT_EQ(scene->GetViewPosition(), vec2(1, 2)) << time;
    }
}

// ---- Device factors

TEST_F(BaseScene, DeviceFactorsReadTheirKeysAndReportAMissingOneEveryCall)
{
    const auto scene = Scene();
    scene->SetSceneType(ESceneType::HO);
    // A key joins the factor's name and the scene type. HO gets only a zoom factor and Location
    // only an atlas factor, so reading the wrong key shows up as a wrong value or a wrong message.
    Device({{"MaxZoomFactor.SceneType(HO)", "2"}, {"AtlasDownscaleFactor.SceneType(Location)", "0.5"}});
    LogCapture log;
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 2.0f);
    EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f);
    const std::string missing = "Missing device configuration key \"AtlasDownscaleFactor.SceneType(HO)\".";
    EXPECT_EQ(log.Count(missing), 2u) << "each call asks and reports again";
    EXPECT_FALSE(log.Contains("MaxZoomFactor"));

    // Another scene type reads its own key; the cache follows the device.
    const auto location = Scene("Location");
    // No type was set on this scene, so this also shows that a new scene counts as Location.
    EXPECT_FLOAT_EQ(location->GetAtlasDownscaleFactor(), 0.5f);
    Device({{"AtlasDownscaleFactor.SceneType(Location)", "0.25"}});
    EXPECT_FLOAT_EQ(location->GetAtlasDownscaleFactor(), 0.25f) << "a new device is read again";
    // The new device has no zoom key for HO, so the 2 read from the first device must not survive.
    // The fallback 1 is kept just like a value that was found, and the second call therefore adds
    // no message.
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 1.0f);
    EXPECT_EQ(log.Count("Missing device configuration key \"MaxZoomFactor.SceneType(HO)\"."), 1u);
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 1.0f);
    EXPECT_EQ(log.Count("Missing device configuration key \"MaxZoomFactor.SceneType(HO)\"."), 1u)
        << "the zoom factor is kept per device";
}

TEST_F(BaseScene, UnusableFactorTextsGiveOneAndUnknownSceneTypesBuildUnspecifiedKeys)
{
    const auto scene = Scene();
    const struct
    {
        const char* text;
        // Blanks around the number are accepted, but anything else after it is not, as "3x" shows.
        // The number must also be above zero and fit a float, whose largest value is about 3.4e38,
        // so "1e40" gives 1.
        float factor;
    } cases[] = {{"0.75", 0.75f}, {" 2.5 ", 2.5f}, {"soon", 1.0f}, {"0", 1.0f}, {"-2", 1.0f}, {"1e40", 1.0f},
                 {"3x", 1.0f}};
    for (const auto& c : cases)
    {
        // Installing a new device for every row is necessary, since the zoom factor is kept per
        // device and would otherwise stay at the first row's 0.75.
        Device({{"AtlasDownscaleFactor.SceneType(Location)", c.text}, {"MaxZoomFactor.SceneType(Location)", c.text}});
        EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), c.factor) << c.text;
        EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), c.factor) << c.text;
    }
    scene->SetSceneType(12);
    Device({{"AtlasDownscaleFactor.SceneType(Unspecified)", "0.5"}});
    EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), 0.5f);
}

TEST_F(BaseScene, DownscalePolicyBypassesTheDevice)
{
    const auto scene = Scene();
    // The device's 0.25 differs from the 0.5 of the forced policy and the 1 of no downscaling, so
    // a policy that still asked the device would give itself away.
    Device({{"AtlasDownscaleFactor.SceneType(Location)", "0.25"}});
    LogCapture log;
    SetProperty(*scene, "Texture Downscale Policy", kDownscaleForce);
    EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), 0.5f);
    SetProperty(*scene, "Texture Downscale Policy", kDownscaleNone);
    EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f);
    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
    EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f);
    EXPECT_TRUE(log.Lines().empty()) << "no device was asked";
    // Back on the default policy the device is needed again. None is set by now, so the factor
    // falls back to 1, and this time that is reported.
    SetProperty(*scene, "Texture Downscale Policy", kDownscaleDefault);
    EXPECT_FLOAT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f);
    EXPECT_EQ(log.Count("Cannot determine atlas downscale factor. Device type information is not set!"), 1u);
}

TEST_F(BaseScene, LoadedLoadInformationWinsOverTheDevice)
{
    const auto scene = Scene();
    scene->SetSceneType(ESceneType::HO);
    LogCapture log;
    // The order matters in this test: a missing device is silent only as long as none was ever
    // set. The same question after the removal at the end logs a message.
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 1.0f);
    EXPECT_TRUE(log.Lines().empty()) << "no device ever set: nothing to report";

    Device({{"MaxZoomFactor.SceneType(HO)", "3"}});
    // The device offers 3 and the loaded information 2.5, so the answer names the winner.
    // Replacing the information with one not loaded brings back the device's 3, though the device
    // itself was not set again.
    CKelm::GetCurrent()->SetLoadInfo(std::make_shared<LoadedInfo>());
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 2.5f);
    CKelm::GetCurrent()->SetLoadInfo(std::make_shared<CLoadInfo>()); // not loaded
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 3.0f);

    CKelm::GetCurrent()->SetDeviceTypeInfo(nullptr);
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 1.0f);
    EXPECT_FLOAT_EQ(scene->GetDeviceMaxZoomFactor(), 1.0f);
    EXPECT_EQ(log.Count("Cannot determine max zoom factor. Device type information is not set!"), 1u)
        << "a removed device is reported once";
}

// ---- Nested scenes and drawing

TEST_F(BaseScene, ANestedSceneDrawsInsideTheEnclosingOneAndMovesWithItsParent)
{
    const auto outer = Scene("Outer");
    const auto other = Scene("Other");
    ASSERT_NE(outer->GetGfxScene(), nullptr) << "made through the renderer";
    // A sprite stands between the two scenes, so the enclosing scene has to be found by going up
    // past objects that are no scenes.
    const auto holder = Create<CTestSprite>(hierarchy, "Holder", outer);
    const auto inner = Scene("Inner", holder);
    ASSERT_NE(inner->GetGfxScene(), nullptr);
    EXPECT_EQ(inner->GetEnclosingScene(), outer);
    const auto listed = [](const std::shared_ptr<CBaseScene2D>& scene, const std::shared_ptr<IGfxScene2D>& child)
    {
        std::vector<std::shared_ptr<IGfxScene>> scenes;
        scene->GetGfxScene()->GetScenes(scenes);
        // Counting instead of searching also catches a scene that was added twice. The child is
        // cast first so that both sides of the comparison are pointers to IGfxScene.
        return std::count(scenes.begin(), scenes.end(), std::static_pointer_cast<IGfxScene>(child));
    };
    EXPECT_EQ(listed(outer, inner->GetGfxScene()), 1);

    // A sprite of the inner scene draws in the inner graphics scene only.
    const auto sprite = Create<CTestSprite>(hierarchy, "Sprite", inner);
    ASSERT_EQ(sprite->GetGfxCount(), 1u);
    const auto entries = [](const std::shared_ptr<CBaseScene2D>& scene)
    { return std::dynamic_pointer_cast<CGfxScene>(scene->GetGfxScene())->GetEntryCount(); };
    EXPECT_EQ(entries(inner), 1u);
    EXPECT_EQ(entries(outer), 1u) << "the holder's image only";

    // Moved under the other scene: out of the first, into the second.
    ASSERT_TRUE(holder->MoveTo(other, false));
    EXPECT_EQ(inner->GetEnclosingScene(), other);
    EXPECT_EQ(listed(outer, inner->GetGfxScene()), 0);
    EXPECT_EQ(listed(other, inner->GetGfxScene()), 1);
    // Out of every scene: a top-level scene again.
    ASSERT_TRUE(holder->MoveTo(hierarchy->GetRoot(), false));
    EXPECT_EQ(inner->GetEnclosingScene(), nullptr);
    EXPECT_EQ(listed(other, inner->GetGfxScene()), 0);
}

TEST_F(BaseScene, TopLevelScenesQueueTheirOwnPassesWithTheScenesTheyHold)
{
    const auto outer = Scene("Outer");
    const auto inner = Scene("Inner", outer);
    const auto innermost = Scene("Innermost", inner);
    Create<CTestSprite>(hierarchy, "Back", outer);
    Create<CTestSprite>(hierarchy, "Front", inner);
    Create<CTestSprite>(hierarchy, "Badge", innermost);
    hierarchy->LoadResources();
    hierarchy->Update(0.0f);
    // The frame draws the drawables of the outer scene and of both nested
    // ones (the innermost two deep), once each.
    int64_t drawCount = -1;
    hierarchy->RenderWithStats(nullptr, nullptr, &drawCount);
    // One draw each for Back, Front and Badge. If the nested scenes queued passes of their own
    // besides being held by the outer one, their sprites would be counted again.
    EXPECT_EQ(drawCount, 3);
    hierarchy->RenderWithStats(nullptr, nullptr, &drawCount);
    EXPECT_EQ(drawCount, 3) << "every frame queues its passes again";

    // Without a renderer a scene has no graphics scene and queues nothing.
    CKelm::GetServiceSlots().renderer.reset();
    const auto bare = Create<CBaseScene2D>(NewHierarchy(), "Bare", nullptr);
    EXPECT_EQ(bare->GetGfxScene(), nullptr);
    // There is no result to check: the call only has to return although the scene has no graphics
    // scene to order.
    bare->UpdateDrawOrder();
    CKelm::GetServiceSlots().renderer = renderer;
}

namespace
{
// An object registered with the hierarchy that draws it into a target of its
// own (none: the screen).
class CTargetHolder final : public CTestSprite, public IRenderTargetSource
{
public:
    // A null target stands for the screen, so a holder whose target was never set asks for one
    // more drawing there.
    std::shared_ptr<IGfxRenderTarget> GetRenderTarget() const override { return target; }
    std::shared_ptr<IGfxRenderTarget> target;
};
} // namespace

TEST_F(BaseScene, TopLevelScenesDrawIntoTheTargetOfEveryRegisteredObject)
{
    const auto outer = Scene("Outer");
    Create<CTestSprite>(hierarchy, "Back", outer);
    hierarchy->LoadResources();
    // The draws counted are those onto the screen.
    const auto draws = [this]
    {
        hierarchy->Update(0.0f);
        int64_t count = -1;
        hierarchy->RenderWithStats(nullptr, nullptr, &count);
        return count;
    };
    EXPECT_EQ(draws(), 1) << "nothing registered: the screen";

    // The holders are made directly and not through the hierarchy's creation, so they are no part
    // of the scene. Registering makes them known only as sources of targets, and the sprite Back
    // stays the one thing drawn.
    const auto mirror = std::make_shared<CTargetHolder>();
    mirror->target = renderer->CreateRenderTexture("Mirror", 64, 64, true);
    ASSERT_NE(mirror->target, nullptr);
    const auto screen = std::make_shared<CTargetHolder>();
    auto other = std::make_shared<CTargetHolder>();
    // The first n of mirror, screen, other registered: the mirror takes the
    // screen's draw, each other object draws onto the screen once more.
    std::shared_ptr<CTargetHolder> holders[] = {mirror, screen, other};
    const int64_t expected[] = {0, 1, 2};
    for (size_t n = 0; n < 3; ++n)
    {
        hierarchy->RegisterObject(holders[n]);
        EXPECT_EQ(draws(), expected[n]) << n + 1 << " registered";
    }
    // An object that is gone draws nowhere; with none left, the screen again.
    other.reset();
    holders[2].reset();
    // The mirror gives 0 screen draws and the screen holder 1. Being registered must not keep an
    // object alive, or the released holder would still add its draw and the result would be 2.
    EXPECT_EQ(draws(), 1);
    hierarchy->RegisterObject(other = std::make_shared<CTargetHolder>());
    EXPECT_EQ(draws(), 2);
    // With the last holder unregistered the scene draws straight to the screen again. Both ways of
    // leaving, being released and being unregistered, have to end in the same single draw.
    hierarchy->UnregisterObject(other);
    hierarchy->UnregisterObject(mirror);
    hierarchy->UnregisterObject(screen);
    EXPECT_EQ(draws(), 1);
}

TEST_F(BaseScene, ARequestedRenderTextureIsMadeOnceAndDrawnOncePerRequest)
{
    project->screen = vec2(1000, 600);
    const auto scene = Scene();
    const auto property = scene->FindProperty("Render Texture Name", "");
    ASSERT_NE(property, nullptr);
    property->SetValue(std::string("Snapshot"));
    Create<CTestSprite>(hierarchy, "Sprite", scene);
    Frame(hierarchy);
    EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), nullptr) << "not requested";

    // The divisor is held to the range 1 to 16, so 40 becomes 16 and 0 becomes 1. Without the
    // lower limit the texture's size would be divided by zero.
    scene->EnableRenderToTexture(40);
    EXPECT_EQ(scene->GetRenderTextureDownscale(), 16);
    scene->EnableRenderToTexture(0);
    EXPECT_EQ(scene->GetRenderTextureDownscale(), 1);
    // The last request before the frame counts: 1000 / 4 = 250 and 600 / 4 = 150. The size comes
    // from the project's screen, not from the logical size.
    scene->EnableRenderToTexture(4);
    Frame(hierarchy);
    const std::shared_ptr<IGfxRenderTexture> texture = CBaseScene2D::GetSharedRenderTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetName(), "Snapshot");
    EXPECT_EQ(texture->GetWidth(), 250u);
    EXPECT_EQ(texture->GetHeight(), 150u);
    EXPECT_FALSE(scene->IsRenderToTextureRequested()) << "one drawing per request";
    // No request is pending in this frame. The shared texture has to outlive it, since the request
    // is used up by one drawing but the texture is not.
    Frame(hierarchy);
    EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), texture) << "shared, made once";

    // The engine's shutdown forgets it, also when a texture is made again afterwards.
    for (int round = 0; round < 2; ++round)
    {
        // Two rounds are needed: the second shows that a texture made after a shutdown is
        // forgotten by the next one too, and not just the first texture ever made.
        CKelm::RunFinalizeCallbacks();
        EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), nullptr) << round;
        scene->EnableRenderToTexture(4);
        Frame(hierarchy);
        ASSERT_NE(CBaseScene2D::GetSharedRenderTexture(), nullptr) << round;
        // The test still holds the first texture, so its address cannot be used again for a new
        // one. A different pointer therefore really means a different texture.
        EXPECT_NE(CBaseScene2D::GetSharedRenderTexture(), texture) << "made anew";
    }

    // The local variable still refers to the scene, so its destructor has not run yet. The shared
    // texture must be released by the destroying itself.
    hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(scene));
    EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), nullptr) << "a destroyed scene releases it";
}

// ---- Editor frames

TEST_F(BaseScene, EditorFramesExistOnlyInEditorHierarchies)
{
    const auto game = Scene();
    EXPECT_EQ(game->GetScreenFrame(), nullptr);
    EXPECT_EQ(game->GetZoomFrame(), nullptr);

    const auto editor = NewHierarchy(true);
    editor->SetProject(project);
    // The mode is set before the scene is made, so the screen frame can take its 1366 from it. The
    // zoom frame keeps 1024, which shows that the two are sized independently.
    project->mode = 2;
    const auto edited = Create<CBaseScene2D>(editor, "Edited", nullptr);
    ASSERT_NE(edited->GetScreenFrame(), nullptr);
    ASSERT_NE(edited->GetZoomFrame(), nullptr);
    EXPECT_EQ(edited->GetScreenFrame()->GetWidth(), 1366.0f) << "the logical screen";
    EXPECT_EQ(edited->GetScreenFrame()->GetHeight(), 768.0f);
    EXPECT_EQ(edited->GetZoomFrame()->GetWidth(), 1024.0f) << "the zoom area";
    // The frame is drawn in the graphics scene of the scene it belongs to, not in one of its own.
    EXPECT_EQ(edited->GetZoomFrame()->GetGfxScene(), edited->GetGfxScene());
}
} // namespace
} // namespace Tarvo::Test
