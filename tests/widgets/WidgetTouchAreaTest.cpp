// The widget's extra hit area for touch input and the editor helpers it
// attaches when it is initialized.
#include "io/Config.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class WidgetTouchAreaTest : public WidgetFixture
{
};

// One centimetre at 96 DPI is 37.795 pixels: a widget lacking some of it
// gets half of what it lacks on each side, in its own units.
TEST_F(WidgetTouchAreaTest, TheMinimumSizeOffsetIsHalfOfWhatTheWidgetLacksInItsOwnUnits)
{
    // 37.795277 is 96 / 2.54, so a widget 20 pixels wide lacks 17.795 pixels and gets about 8.898
    // on each side.
    const float lacking20 = (37.795277f - 20.0f) / 2.0f;
    struct Case
    {
        const char* name;
        vec2 size;
        vec2 scale;
        float rotation;
        vec2 activeAreaOffset;
        vec2 expected;
    };
    // In the "scaled twice" row, 10 units at scale 2 cover 20 pixels; the missing half of 8.898
    // pixels is divided by the scale again, which gives 4.449 units. In the "active area counted"
    // row, the offset of 10 brings the width of 10 up to the same 20. The quarter turn leaves the
    // result on x, because the sides are measured along the widget's own axes and not the
    // screen's.
    const Case cases[] = {
        {"large enough", vec2(100, 100), vec2(1, 1), 0.0f, vec2(), vec2(0, 0)},
        {"narrow", vec2(20, 100), vec2(1, 1), 0.0f, vec2(), vec2(lacking20, 0)},
        {"narrow and low", vec2(20, 20), vec2(1, 1), 0.0f, vec2(), vec2(lacking20, lacking20)},
        {"scaled twice", vec2(10, 100), vec2(2, 2), 0.0f, vec2(), vec2(lacking20 / 2.0f, 0)},
        {"active area counted", vec2(10, 100), vec2(1, 1), 0.0f, vec2(10, 0), vec2(lacking20, 0)},
        {"turned a quarter", vec2(20, 100), vec2(1, 1), std::numbers::pi_v<float> / 2.0f, vec2(), vec2(lacking20, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto widget = MakeWidget(c.name, 100, 100, c.size.x, c.size.y);
        ASSERT_NE(widget, nullptr);
        widget->SetScale(c.scale);
        widget->SetRotation(c.rotation);
        widget->SetActiveAreaOffset(c.activeAreaOffset);
        const vec2 offset = widget->ComputeMinimumSizeOffset(1.0f, 96.0f);
        EXPECT_NEAR(offset.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(offset.y, c.expected.y, 1e-3f);
    }
    // The engine's DPI without a device or an input source: 96.
    auto narrow = MakeWidget("core dpi", 100, 100, 20, 100);
    ASSERT_NE(narrow, nullptr);
    EXPECT_NEAR(narrow->GetMinimumSizeOffset(1.0f).x, lacking20, 1e-3f);
    // At 192 DPI a centimetre is twice as many pixels, about 75.59, so the same 20 pixels lack
    // 55.59 and the offset grows to about 27.795.
    EXPECT_NEAR(narrow->ComputeMinimumSizeOffset(1.0f, 192.0f).x, (2.0f * 37.795277f - 20.0f) / 2.0f, 1e-3f);
}

TEST_F(WidgetTouchAreaTest, EditorHelpersFollowTheHelpersSettingAndTheKindOfHierarchy)
{
    // The configuration has no XML node behind it, so the one value the test depends on is set by
    // SetInt in each round.
    auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    CKelm::GetServiceSlots().config = config;
    struct Case
    {
        const char* name;
        bool helpersOn;
        bool editor;
        unsigned bounds, gizmos, pivots;
    };
    // The last row is an editor scene as well, which shows that the setting wins over the kind of
    // hierarchy.
    const Case cases[] = {
        {"game scene", true, false, 1, 0, 0},
        {"editor scene", true, true, 1, 1, 1},
        {"helpers off", false, true, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        config->SetInt("Helpers.Enabled", c.helpersOn ? 1 : 0);
        // The flags are dropped after the value is set and before the scene is made; otherwise a
        // round could still see the setting of the round before it.
        CConfig::ResetCachedFlags();
        // Helpers are attached when a widget is initialized, so each round needs a new scene and a
        // new widget.
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(c.editor);
        auto widget = std::dynamic_pointer_cast<CWidget>(scene->CreateObject("w", "CTestWidget", nullptr));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetHelperCount(CHierarchyObject2D::kBoundsHelperKind), c.bounds);
        EXPECT_EQ(widget->GetHelperCount(CHierarchyObject2D::kGizmoHelperKind), c.gizmos);
        EXPECT_EQ(widget->GetHelperCount(CHierarchyObject2D::kFirstHitHelperKind), c.pivots);
        scene->Finalize();
    }
    // The last round had the helpers off; its cached flag must not outlast this test.
    CConfig::ResetCachedFlags();
}
} // namespace
