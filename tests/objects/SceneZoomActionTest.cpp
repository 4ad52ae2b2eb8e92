// The two scene-zoom actions, fired in a scene stepped in frames of 1/64 s:
// setting a zooming rectangle glides the view to it (and an empty one back to
// the scene's own area), ensuring a zoom factor zooms about the centre of the
// zoom area only when the scene is not zoomed enough; both act on the scene
// that contains them when no target scene is named and fail without one.
#include "objects/SceneZoomActions.h"

#include "FrameSceneSupport.h"

#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/ZoomingRectangle.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
// The base scene's area (0, 0)-(1024, 768) with a manual maximum zoom of 4.
class CActionZoomScene : public CBaseScene2D
{
    TARVO_DECLARE_CLASS(CActionZoomScene, CBaseScene2D)

public:
    CActionZoomScene()
    {
        area.MaxZoom = kMaxZoomManual;
        area.MaxZoomFactor = 4.0f;
    }
    vec2 GetLogicalScreenSize() const override { return vec2(1024.0f, 768.0f); }
    const SZoomArea& GetDefaultZoomArea() const override { return area; }

    SZoomArea area;
};

TARVO_IMPLEMENT_CLASS(CActionZoomScene, 0)

bool CActionZoomScene::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
constexpr float kTolerance = 0.01f;

void ExpectView(const CBaseScene2D& scene, const rect& expected, const std::string& what)
{
    const rect view = scene.GetViewRect();
    EXPECT_NEAR(view.left, expected.left, kTolerance) << what;
    EXPECT_NEAR(view.top, expected.top, kTolerance) << what;
    EXPECT_NEAR(view.right, expected.right, kTolerance) << what;
    EXPECT_NEAR(view.bottom, expected.bottom, kTolerance) << what;
}

// The view of the whole area over the zoom, centred on the area's centre.
rect CentredView(float zoom)
{
    const float w = 1024.0f / zoom;
    const float h = 768.0f / zoom;
    return rect(512.0f - w * 0.5f, 384.0f - h * 0.5f, 512.0f + w * 0.5f, 384.0f + h * 0.5f);
}

class SceneZoomActionTest : public FrameSceneFixture
{
protected:
    void SetUp() override
    {
        FrameSceneFixture::SetUp();
        static const bool registered = []
        {
            CActionZoomScene::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        m_stage = Make<CActionZoomScene>("Stage", "CActionZoomScene");
        m_frame = Make<CZoomingRectangle>("Frame", "CZoomingRectangle", m_stage);
        ASSERT_TRUE(m_stage && m_frame);
        m_stage->ZoomToAnchor(0.0f);
        m_frame->SetPosition(vec2(100, 50));
        m_frame->SetWidth(400);
        m_frame->SetHeight(300);
        m_frame->UpdateZoomArea();
    }

    std::shared_ptr<CActionZoomScene> m_stage;
    std::shared_ptr<CZoomingRectangle> m_frame;
};

TEST_F(SceneZoomActionTest, SettingAZoomingRectangleGlidesTheContainingSceneToItAndAnEmptyOneBack)
{
    auto set = Make<CSetZoomingRectangleAction>("Set", "CSetZoomingRectangleAction", m_stage);
    auto reset = Make<CSetZoomingRectangleAction>("Reset", "CSetZoomingRectangleAction", m_stage);
    ASSERT_TRUE(set && reset);
    Refer(*set, "ZoomingRectangle to set", *m_frame);

    EXPECT_TRUE(set->FireAction());
    EXPECT_EQ(m_stage->GetZoomingRectangle(), m_frame);
    ExpectView(*m_stage, rect(0, 0, 1024, 768), "nothing moved yet");
    Step(32); // half of "Time of action" (1 s): half way
    ExpectView(*m_stage, rect(50, 25, 762, 559), "half way");
    Step(32);
    ExpectView(*m_stage, rect(100, 50, 500, 350), "the rectangle shown whole");

    EXPECT_TRUE(reset->FireAction());
    EXPECT_EQ(m_stage->GetZoomingRectangle(), nullptr);
    Step(64);
    ExpectView(*m_stage, rect(0, 0, 1024, 768), "back to the scene's own area");
}

TEST_F(SceneZoomActionTest, ActionsNamingATargetSceneActOnItAndWithoutAnySceneFail)
{
    auto other = Make<CActionZoomScene>("Other", "CActionZoomScene");
    ASSERT_NE(other, nullptr);
    other->ZoomToAnchor(0.0f);
    auto set = Make<CSetZoomingRectangleAction>("Set", "CSetZoomingRectangleAction");
    auto ensure = Make<CEnsureSceneZoomAction>("Ensure", "CEnsureSceneZoomAction");
    ASSERT_TRUE(set && ensure);

    EXPECT_FALSE(set->FireAction()) << "neither a target nor an enclosing scene";
    EXPECT_FALSE(ensure->FireAction());
    Step(64);
    ExpectView(*m_stage, rect(0, 0, 1024, 768), "untouched");
    ExpectView(*other, rect(0, 0, 1024, 768), "untouched");

    Refer(*set, "Target Scene", *m_stage);
    Refer(*set, "ZoomingRectangle to set", *m_frame);
    ASSERT_TRUE(SetPropertyValue(*set, "Time of action", 0.0f));
    EXPECT_TRUE(set->FireAction());
    ExpectView(*m_stage, rect(100, 50, 500, 350), "at once");

    Refer(*ensure, "Target Scene", *other);
    EXPECT_TRUE(ensure->FireAction());
    Step(16);
    ExpectView(*other, CentredView(1.1f), "the named scene zoomed");
    ExpectView(*m_stage, rect(100, 50, 500, 350), "the other scene untouched");
}

// With the defaults (1.1 in 0.25 s, should be greater): a scene at zoom 1 is
// zoomed, one at 1.2 is not, one at exactly 1.1 is (moved to the centre).
// Cleared, the test turns round.
TEST_F(SceneZoomActionTest, EnsuringAZoomFactorZoomsOnlyWhenTheSceneIsNotZoomedEnough)
{
    auto ensure = Make<CEnsureSceneZoomAction>("Ensure", "CEnsureSceneZoomAction", m_stage);
    ASSERT_NE(ensure, nullptr);

    EXPECT_TRUE(ensure->FireAction());
    Step(8);
    const rect half = CentredView(1.1f);
    ExpectView(*m_stage, rect(half.left * 0.5f, half.top * 0.5f, 1024 + (half.right - 1024) * 0.5f,
                              768 + (half.bottom - 768) * 0.5f),
               "half way after 0.125 s");
    Step(8);
    ExpectView(*m_stage, CentredView(1.1f), "zoom 1.1 after 0.25 s");
    EXPECT_NEAR(m_stage->GetZoomFactor().y, 1.1f, 1e-4f);

    m_stage->ZoomToPoint(vec2(512, 384), 0.0f, 1.2f, true);
    EXPECT_TRUE(ensure->FireAction());
    Step(16);
    ExpectView(*m_stage, CentredView(1.2f), "already zoomed more");

    m_stage->ZoomToPoint(vec2(300, 300), 0.0f, 1.1f, true);
    EXPECT_TRUE(ensure->FireAction());
    Step(16);
    ExpectView(*m_stage, CentredView(1.1f), "exactly at the factor: zoomed about the area's centre");

    ASSERT_TRUE(SetPropertyValue(*ensure, "Zoom Should Be Greater", false));
    m_stage->ZoomToPoint(vec2(512, 384), 0.0f, 1.0f, true);
    EXPECT_TRUE(ensure->FireAction());
    Step(16);
    ExpectView(*m_stage, rect(0, 0, 1024, 768), "cleared: not zoomed more than the factor");
    m_stage->ZoomToPoint(vec2(512, 384), 0.0f, 1.2f, true);
    EXPECT_TRUE(ensure->FireAction());
    Step(16);
    ExpectView(*m_stage, CentredView(1.1f), "cleared: zoomed out to the factor");
}
} // namespace
} // namespace Tarvo::Test
