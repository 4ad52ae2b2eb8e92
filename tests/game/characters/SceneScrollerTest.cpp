// The scene scroller without a window: the cases the running game never
// shows, a scroller without a parent scene and one of no size.
#include "../actions/ActionTestSupport.h"
#include "game/characters/SceneScroller.h"
#include "scene2d/BaseScene2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
using namespace Tarvo::Test;

class SceneScrollerTest : public ActionFixture
{
protected:
    // A centring action on the scroller towards a widget at (1500, 384),
    // with one finished action.
    std::shared_ptr<CActionLogic> Centring(const std::shared_ptr<CSceneScroller>& scroller)
    {
        const auto target = Make<CWidget>("Target", "CWidget");
        SetText(*target, "Transformation.Position", "1500:384");
        const auto action = Make<CActionLogic>("Center", "CSetSceneScrollerAction");
        Refer(*action, "Target Scroller", scroller);
        Refer(*action, "Target Widget", target);
        Recorder("On Finished Actions_Done", action);
        return action;
    }
};

// No parent scene and no project: the screen is 1024 x 768; the glide snaps
// to its point at once and reports it.
TEST_F(SceneScrollerTest, WithoutASceneTheGlideSnapsToItsPointAndReportsIt)
{
    const auto scroller = Make<CSceneScroller>("Loose", "CSceneScroller");
    SetText(*scroller, "Width", "2048");
    SetText(*scroller, "Height", "768");
    const auto action = Centring(scroller);
    ASSERT_TRUE(action->FireAction());
    EXPECT_EQ(TakeFlowJournal(), Strings{});
    m_scene->Update(1.0f / 64.0f);
    EXPECT_FLOAT_EQ(scroller->GetGlobalPosition().x, -988.0f);
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire On Finished Actions_Done"});
    scroller->DragTo(vec2(500, 0), vec2(2, 2));
    EXPECT_FLOAT_EQ(scroller->GetGlobalPosition().x, -988.0f) << "no drag step without a scene";
}

// Zero width, zero height or an empty zoom area: no drag or clamped step
// (nothing divides by zero); a glide snaps.
TEST_F(SceneScrollerTest, WithoutExtentNothingDividesByZero)
{
    struct SCase
    {
        const char* label;
        const char* width;
        const char* height;
        bool emptyArea;
    };
    const SCase cases[] = {
        {"zero width", "0", "768", false},
        {"zero height", "2048", "0", false},
        {"empty zoom area", "2048", "768", true},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        const auto scene = Make<CBaseScene2D>("Scene" + std::to_string(++n), "CBaseScene2D");
        if (c.emptyArea)
        {
            // A zooming rectangle of no size gives the scene its area.
            const auto rectangle = Make<CHierarchyObject>("Rectangle", "CZoomingRectangle", scene);
            SetText(*rectangle, "Width", "0");
            SetText(*rectangle, "Height", "0");
            Refer(*scene, "ExternalZoomingRectangle", rectangle);
            const rect area = scene->GetZoomArea().Area;
            ASSERT_EQ(area.right - area.left, 0.0f);
        }
        const auto scroller = Make<CSceneScroller>("Scroller", "CSceneScroller", scene);
        SetText(*scroller, "Width", c.width);
        SetText(*scroller, "Height", c.height);
        scroller->DragTo(vec2(-300, 0), vec2(2, 2));
        EXPECT_FLOAT_EQ(scroller->GetGlobalPosition().x, 0.0f) << c.label;
        scroller->CenterOn(true, vec2(1500, 384));
        scroller->Update(1.0f / 64.0f);
        EXPECT_FLOAT_EQ(scroller->GetGlobalPosition().x, -988.0f) << c.label;
        EXPECT_TRUE(std::isfinite(scroller->GetGlobalPosition().y)) << c.label;
    }
}
// A "Target Scroller" that is empty, of another kind or gone: the action
// answers false and touches nothing; its finished actions never run.
TEST_F(SceneScrollerTest, TheCentringActionWithoutAScrollerAnswersFalse)
{
    const auto scroller = Make<CSceneScroller>("Loose", "CSceneScroller");
    SetText(*scroller, "Width", "2048");
    SetText(*scroller, "Height", "768");
    const auto action = Centring(scroller);
    const auto other = Make<CWidget>("Other", "CWidget");
    const auto gone = Make<CSceneScroller>("Gone", "CSceneScroller");
    const struct
    {
        const char* label;
        std::shared_ptr<IHierarchyObject> target;
        bool destroy;
    } rows[] = {
        {"empty", nullptr, false},
        {"a widget", other, false},
        {"a scroller since destroyed", gone, true},
    };
    for (const auto& row : rows)
    {
        Refer(*action, "Target Scroller", row.target);
        if (row.destroy)
            m_scene->DestroyObject(row.target);
        EXPECT_FALSE(action->FireAction()) << row.label;
        m_scene->Update(1.0f / 64.0f);
        scroller->CenterOnTarget(true);
        m_scene->Update(1.0f / 64.0f);
        EXPECT_FLOAT_EQ(scroller->GetGlobalPosition().x, 0.0f) << row.label;
        EXPECT_EQ(TakeFlowJournal(), Strings{}) << row.label;
    }
}

// A "Target Widget" that is not a widget counts as none: the action glides
// to the scroller's own point instead, and reports the arrival.
TEST_F(SceneScrollerTest, ACentringTargetOfAnotherKindCountsAsNone)
{
    const auto scroller = Make<CSceneScroller>("Loose", "CSceneScroller");
    SetText(*scroller, "Width", "2048");
    SetText(*scroller, "Height", "768");
    const auto action = Centring(scroller);
    const auto overlay = Make<CHierarchyObject2D>("Overlay", "CTextOverlay");
    SetText(*overlay, "Transformation.Position", "1500:384");
    Refer(*action, "Target Widget", overlay);
    ASSERT_TRUE(action->FireAction());
    m_scene->Update(1.0f / 64.0f);
    EXPECT_FLOAT_EQ(scroller->GetGlobalPosition().x, 0.0f);
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire On Finished Actions_Done"});
}
} // namespace
} // namespace Tarvo
