// The scene-zoom actions on a 2D scene: the zoom-blocked flag each leaves,
// set at once when the zoom starts, and an unset target failing.
#include "core/Kelm.h"
#include "game/ClassTables.h"
#include "game/zoom/ZoomActions.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Tarvo::Test
{
// A scene over the area (0, 0)-(1024, 768) with a manual maximum zoom of 4.
class CZoomActionStage : public CBaseScene2D
{
    // The macro declares the members used below without a visible declaration, such as
    // RegisterFields.
    TARVO_DECLARE_CLASS(CZoomActionStage, CBaseScene2D)

public:
    CZoomActionStage()
    {
        // In manual mode the factor on the next line is the limit: at 4 the smallest view is 1024
        // / 4 by 768 / 4, that is 256 x 192, which the glide test expects at its closest point.
        area.MaxZoom = kMaxZoomManual;
        area.MaxZoomFactor = 4.0f;
    }
    vec2 GetLogicalScreenSize() const override { return vec2(1024.0f, 768.0f); }
    // Hands out a reference to the stage's own member, so it is valid only while the stage lives.
    const SZoomArea& GetDefaultZoomArea() const override { return area; }

    SZoomArea area;
};

// Lets the hierarchy create the stage by its class name, as the glide test does.
TARVO_IMPLEMENT_CLASS(CZoomActionStage, 0)

bool CZoomActionStage::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // The stage adds no reflected fields of its own.
    return true;
}

namespace
{
class ZoomActionsTest : public ::testing::Test
{
protected:
    // Each test gets its own core, hierarchy and stage, while the types are registered once per
    // process. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // A function-local static runs the lambda in the first SetUp only and keeps its result, so
        // a failed registration fails each later test of the fixture too.
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            // Requested before the registration call that follows, so that the test's own class is
            // known by then along with the engine's.
            CZoomActionStage::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_scene = CreateHierarchy(false);
        m_stage = std::dynamic_pointer_cast<CBaseScene2D>(m_scene->CreateObject("Stage", "CBaseScene2D", nullptr));
        ASSERT_NE(m_stage, nullptr);
    }
    // Takes things down in reverse: the stage reference and the hierarchy go while the core still
    // exists, then the services, then the core.
    void TearDown() override
    {
        m_stage.reset();
        // The scene is null when SetUp stopped at an assertion before creating it.
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        // The slots are reached through a static call and outlive the core, so they are set back
        // to their defaults for the next test.
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    // Creates an action of the named class at the top of the scene, with the counter making its
    // name unique. Without a target the "Target" field keeps its empty default, which the failure
    // checks rely on.
    std::shared_ptr<CActionLogic> Action(const std::string& className, bool withTarget, bool block)
    {
        auto action = std::dynamic_pointer_cast<CActionLogic>(
            m_scene->CreateObject(className + std::to_string(++m_count), className, nullptr));
        // ASSERT macros cannot be used in a function that returns a value, hence the non-fatal
        // check and the explicit return of null; callers get null after the failure is recorded.
        EXPECT_NE(action, nullptr) << className;
        if (!action)
            return nullptr;
        if (withTarget)
        {
            EXPECT_TRUE(action->FindProperty("Target", "")->SetValue(m_stage->GetGUID()));
        }
        // Only the unzoom and zoom-to-point actions have this field; for the other classes the
        // block argument has no effect.
        if (const std::shared_ptr<IProperty> property = action->FindProperty("Block zooming", ""))
        {
            EXPECT_TRUE(property->SetValue(block));
        }
        return action;
    }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CBaseScene2D> m_stage;
    int m_count = 0;
};

// The classes as content names them: fields in order with type, kinds and
// default, and the editor's descriptions (none for the counter's target).
TEST_F(ZoomActionsTest, EachClassRegistersItsFieldsInOrderWithTheirDefaultsAndDescriptions)
{
    const std::vector<RegisteredField> sceneOnly = {{"Target", "-> CBaseScene2D", 0, ""}};
    const std::vector<RegisteredClass> family = {
        {"CBlockZoomingAction", "CActionLogic", 0, sceneOnly},
        {"CUnblockZoomingAction", "CActionLogic", 0, sceneOnly},
        {"CUnzoomAction",
         "CActionLogic",
         0,
         {{"Target", "-> CBaseScene2D", 0, ""}, {"Time", "float", 0, "1"}, {"Block zooming", "bool", 0, "0"}}},
        {"CZoomToPointAction",
         "CActionLogic",
         0,
         {{"Target", "-> CBaseScene2D", 0, ""},
          {"Position", "vec2", 0, "0:0"},
          {"Time", "float", 0, "1"},
          {"Block zooming", "bool", 0, "0"}}},
        {"CDecZoomCounterAction", "CActionLogic", 0, {{"Target", "-> CZoomContent", 0, ""}}},
    };
    // The lambda supplies a newly created object of each class, whose fields still hold their
    // defaults.
    ExpectRegistered(family, [this](const std::string& name)
                     { return std::dynamic_pointer_cast<CRttiClass>(m_scene->CreateObject("Fresh" + name, name, nullptr)); });

    const std::string scene = "The scene to apply the zoom to.";
    const std::string time = "Duration of the zooming effect.";
    const std::string block = "When selected, zooming will be disabled after the animation ends.";
    struct Description
    {
        const char* className;
        const char* field;
        std::string text;
    };
    for (const Description& d : {Description{"CBlockZoomingAction", "Target", scene},
                                 Description{"CUnblockZoomingAction", "Target", scene},
                                 Description{"CUnzoomAction", "Target", scene}, Description{"CUnzoomAction", "Time", time},
                                 Description{"CUnzoomAction", "Block zooming", block},
                                 Description{"CZoomToPointAction", "Target", scene},
                                 Description{"CZoomToPointAction", "Position",
                                             "Select a position on the screen that should be in the center after zooming."},
                                 Description{"CZoomToPointAction", "Time", time},
                                 Description{"CZoomToPointAction", "Block zooming", block},
                                 Description{"CDecZoomCounterAction", "Target", ""}})
    {
        SCOPED_TRACE(std::string(d.className) + "." + d.field);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(d.className);
        ASSERT_NE(type, nullptr);
        const std::shared_ptr<CClassField> field = type->FindField(d.field, "");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetDescription(), d.text);
    }
}

TEST_F(ZoomActionsTest, EachActionLeavesTheZoomBlockedFlagAsItSays)
{
    // One row: the flag set before firing and the flag expected after. The row CUnzoomAction,
    // false, true, true shows that "Block zooming" off leaves an existing block alone rather than
    // lifting it.
    struct Case
    {
        const char* className;
        bool blockZooming;
        bool blockedBefore;
        bool blockedAfter;
    };
    const Case cases[] = {
        {"CBlockZoomingAction", false, false, true},    {"CUnblockZoomingAction", false, true, false},
        {"CUnzoomAction", true, false, true},           {"CUnzoomAction", false, true, true},
        {"CUnzoomAction", false, false, false},         {"CZoomToPointAction", true, false, true},
        {"CZoomToPointAction", false, true, true},      {"CZoomToPointAction", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + (c.blockZooming ? " blocking" : "") +
                     (c.blockedBefore ? " blocked before" : ""));
        // The rows share one stage, so the flag is set anew each time instead of carrying over
        // from the row before.
        m_stage->SetZoomBlocked(c.blockedBefore);
        const auto action = Action(c.className, true, c.blockZooming);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->FireAction());
        // At once, while a zoom the action started may still run.
        EXPECT_EQ(m_stage->IsZoomBlocked(), c.blockedAfter);
        const auto untargeted = Action(c.className, false, c.blockZooming);
        EXPECT_FALSE(untargeted->FireAction());
    }
    // Blocking is a flag: two blocks are undone by one unblock.
    m_stage->SetZoomBlocked(false);
    EXPECT_TRUE(Action("CBlockZoomingAction", true, false)->FireAction());
    EXPECT_TRUE(Action("CBlockZoomingAction", true, false)->FireAction());
    EXPECT_TRUE(Action("CUnblockZoomingAction", true, false)->FireAction());
    EXPECT_FALSE(m_stage->IsZoomBlocked());
}

// Zooming onto a point glides the view over "Time" to "Position" in the
// middle at the scene's largest zoom; unzooming glides it back out over its
// own "Time" to the whole area.
TEST_F(ZoomActionsTest, TheZoomActionsGlideTheViewOverTheirTime)
{
    // The fixture's stage is a plain CBaseScene2D; this one has the fixed screen size and maximum
    // zoom that the numbers below are worked out from.
    const auto stage =
        std::dynamic_pointer_cast<CZoomActionStage>(m_scene->CreateObject("Narrow", "CZoomActionStage", nullptr));
    ASSERT_NE(stage, nullptr);
    stage->ZoomToAnchor(0.0f);
    const auto expectView = [&](const rect& expected, const char* what)
    {
        const rect view = stage->GetViewRect();
        EXPECT_NEAR(view.left, expected.left, 0.01f) << what;
        EXPECT_NEAR(view.top, expected.top, 0.01f) << what;
        EXPECT_NEAR(view.right, expected.right, 0.01f) << what;
        EXPECT_NEAR(view.bottom, expected.bottom, 0.01f) << what;
    };
    // 1/64 is exact in binary floating point, so 16 frames add up to exactly 0.25 s and no
    // rounding shifts the checkpoints.
    const auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
            m_scene->Update(1.0f / 64.0f);
    };

    // Created without a target because the helper would aim them at the fixture's stage; the
    // target is set by hand below.
    const auto in = Action("CZoomToPointAction", false, false);
    const auto out = Action("CUnzoomAction", false, false);
    ASSERT_TRUE(in && out);
    ASSERT_TRUE(in->FindProperty("Target", "")->SetValue(stage->GetGUID()));
    ASSERT_TRUE(out->FindProperty("Target", "")->SetValue(stage->GetGUID()));
    ASSERT_TRUE(in->FindProperty("Position", "")->SetValue(vec2(300.0f, 200.0f)));
    // The two times differ from each other and from the default of 1, so an action ignoring its
    // own "Time" would miss the checkpoints.
    ASSERT_TRUE(in->FindProperty("Time", "")->SetValue(0.5f));
    ASSERT_TRUE(out->FindProperty("Time", "")->SetValue(0.25f));

    EXPECT_TRUE(in->FireAction());
    // Firing only starts the glide; the view moves with the scene's updates.
    expectView(rect(0, 0, 1024, 768), "nothing moved at the firing");
    frames(16);
    // Each edge is midway between start and end: left (0 + 172) / 2 = 86, right (1024 + 428) / 2 =
    // 726. The rectangle is blended, not the zoom factor: the view is 640 wide, a zoom of 1.6 and
    // not 2.5.
    expectView(rect(86, 52, 726, 532), "half way after 0.25 s");
    frames(16);
    // The 256 x 192 view around (300, 200) runs from 300 - 128 = 172 to 428 and from 200 - 96 =
    // 104 to 296, wholly inside the area, so no edge needs shifting.
    expectView(rect(172, 104, 428, 296), "(300, 200) in the middle at zoom 4");

    EXPECT_TRUE(out->FireAction());
    // 8 of the 16 frames that 0.25 s takes, so the view passes the same midpoint on its way out.
    frames(8);
    expectView(rect(86, 52, 726, 532), "half way back after 0.125 s");
    frames(8);
    expectView(rect(0, 0, 1024, 768), "the whole area");
}
} // namespace
} // namespace Tarvo::Test
