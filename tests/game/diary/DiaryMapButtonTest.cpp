// The diary map's button: its over picture fades in while the pointer is over
// it and out afterwards, at a rate of 1 per "Fade time" seconds, with the
// button's global alpha, and the button grows to "Scale (over)" at the same
// pace. A button of its own scene over the null renderer, its frames driven
// by hand.
#include "game/actions/ActionTestSupport.h"
#include "game/diary/DiaryClasses.h"
#include "game/diary/DiaryMapButton.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxText2D.h"
#include "gfx/GfxRenderer.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
namespace
{
class DiaryMapButtonTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        RegisterDiaryClasses();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_button = Make<CQuorvaneMapButton>("Map", "CQuorvaneMapButton");
        ASSERT_NE(m_button, nullptr);
        ASSERT_TRUE(SetPropertyValue(*m_button, "Texture Name (up)", std::string("map_up.png")));
        ASSERT_TRUE(SetPropertyValue(*m_button, "Texture Name (over)", std::string("map_over.png")));
        ASSERT_TRUE(SetPropertyValue(*m_button, "Fade time", 0.3f));
        ASSERT_TRUE(SetPropertyValue(*m_button, "Scale (over)", 1.2f));
        m_button->SetColor(color(1.0f, 1.0f, 1.0f, 0.8f));
        ASSERT_NE(Over(), nullptr);
        ASSERT_NE(Up(), nullptr);
    }
    void TearDown() override
    {
        m_button.reset();
        ActionFixture::TearDown();
        if (const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
    }
    std::shared_ptr<IGfxImage2D> Over() const { return m_button->GetStateImage(CButton::kOverImage); }
    std::shared_ptr<IGfxImage2D> Up() const { return m_button->GetStateImage(CButton::kUpImage); }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<CQuorvaneMapButton> m_button;
};

struct SHoverStep
{
    bool over;     // the pointer over the button during the step
    float seconds; // the step
    float fade;    // the hover fade after it
};

// From rest: 0.15 s over it is half way (the over picture at half the
// global alpha 0.8, the scale 1.1), the fade stops at 1 however long the
// pointer stays, and away it falls at the same rate and stops at 0.
TEST_F(DiaryMapButtonTest, TheOverPictureAndTheScaleFollowTheFadeWithinZeroAndOne)
{
    const SHoverStep steps[] = {
        {true, 0.15f, 0.5f}, {true, 0.15f, 1.0f},   {true, 2.0f, 1.0f},
        {false, 0.075f, 0.75f}, {false, 3.0f, 0.0f}, {true, 0.06f, 0.2f},
    };
    bool over = false;
    for (const SHoverStep& step : steps)
    {
        SCOPED_TRACE(testing::Message() << (step.over ? "over " : "away ") << step.seconds << " s to " << step.fade);
        if (step.over != over)
        {
            if (step.over)
                m_button->MouseEnter(nullptr, vec2(1.0f, 1.0f));
            else
                m_button->MouseLeave(nullptr, vec2(-1.0f, -1.0f));
            over = step.over;
        }
        m_button->Update(step.seconds);
        EXPECT_NEAR(m_button->GetHoverFade(), step.fade, 1e-4f);
        EXPECT_NEAR(Over()->GetColor().a, 0.8f * step.fade, 1e-4f);
        const float scale = 1.0f + 0.2f * step.fade;
        EXPECT_NEAR(m_button->GetScale().x, scale, 1e-4f);
        EXPECT_NEAR(m_button->GetScale().y, scale, 1e-4f);
        EXPECT_TRUE(Up()->IsVisible()) << "the pictures are not switched";
        EXPECT_TRUE(Over()->IsVisible());
    }
}

// A "Fade time" of 0 or less jumps to the end at once.
TEST_F(DiaryMapButtonTest, WithoutAFadeTimeTheFadeJumps)
{
    for (const float time : {0.0f, -1.0f})
    {
        SCOPED_TRACE(time);
        ASSERT_TRUE(SetPropertyValue(*m_button, "Fade time", time));
        m_button->MouseEnter(nullptr, vec2(1.0f, 1.0f));
        m_button->Update(0.01f);
        EXPECT_EQ(m_button->GetHoverFade(), 1.0f);
        EXPECT_NEAR(m_button->GetScale().x, 1.2f, 1e-4f);
        m_button->MouseLeave(nullptr, vec2(-1.0f, -1.0f));
        m_button->Update(0.01f);
        EXPECT_EQ(m_button->GetHoverFade(), 0.0f);
    }
}

// The colours: the up picture takes the global colour times "Image Color",
// the over picture keeps its red, green and blue and takes the global alpha
// times the fade (an edited property leaves no stale alpha on it). Hidden and
// shown again, the button shows its up and over pictures again.
TEST_F(DiaryMapButtonTest, ThePicturesTakeTheirColoursAndStandWithTheButton)
{
    m_button->MouseEnter(nullptr, vec2(1.0f, 1.0f));
    m_button->Update(0.15f);
    ASSERT_TRUE(SetPropertyValue(*m_button, "Image Color", std::string("0.5:1:0.25:0.25")));
    EXPECT_NEAR(Over()->GetColor().a, 0.8f * 0.5f, 1e-4f) << "after an edited property";
    const color overBefore = Over()->GetColor();
    m_button->SetColor(color(1.0f, 0.5f, 1.0f, 0.6f));
    const color up = Up()->GetColor();
    EXPECT_NEAR(up.r, 0.5f, 1e-4f);
    EXPECT_NEAR(up.g, 0.5f, 1e-4f);
    EXPECT_NEAR(up.b, 0.25f, 1e-4f);
    EXPECT_NEAR(up.a, 0.6f * 0.25f, 1e-4f);
    const color over = Over()->GetColor();
    EXPECT_NEAR(over.r, overBefore.r, 1e-4f);
    EXPECT_NEAR(over.g, overBefore.g, 1e-4f);
    EXPECT_NEAR(over.b, overBefore.b, 1e-4f);
    EXPECT_NEAR(over.a, 0.6f * 0.5f, 1e-4f) << "global alpha times the fade, not the image colour";

    m_button->SetVisible(false);
    EXPECT_FALSE(Up()->IsVisible());
    EXPECT_FALSE(Over()->IsVisible());
    m_button->SetVisible(true);
    EXPECT_TRUE(Up()->IsVisible());
    EXPECT_TRUE(Over()->IsVisible());
}

// The draw order: the over picture above the up and down pictures, the
// caption above everything.
TEST_F(DiaryMapButtonTest, TheOverPictureDrawsAboveTheOthersAndTheCaptionOnTop)
{
    ASSERT_TRUE(SetPropertyValue(*m_button, "Texture Name (down)", std::string("map_down.png")));
    const std::shared_ptr<IGfxImage2D> down = m_button->GetStateImage(CButton::kDownImage);
    const std::shared_ptr<IGfxText2D> caption = m_button->GetCaptionDrawable();
    ASSERT_TRUE(down && caption);
    m_button->ApplyDrawOrder(true);
    const uint32_t over = Over()->GetDrawOrder();
    EXPECT_GT(over, Up()->GetDrawOrder());
    EXPECT_GT(over, down->GetDrawOrder());
    EXPECT_GT(caption->GetDrawOrder(), over);
}
} // namespace
} // namespace Tarvo::Test
