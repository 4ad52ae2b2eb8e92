// The scene-zoom actions on a 2D scene: the zoom-blocked flag each leaves,
// set at once when the zoom starts, and an unset target failing.
#include "core/Kelm.h"
#include "game/zoom/ZoomActions.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Tarvo::Test
{
namespace
{
class ZoomActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_scene = CreateHierarchy(false);
        m_stage = std::dynamic_pointer_cast<CBaseScene2D>(m_scene->CreateObject("Stage", "CBaseScene2D", nullptr));
        ASSERT_NE(m_stage, nullptr);
    }
    void TearDown() override
    {
        m_stage.reset();
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    std::shared_ptr<CActionLogic> Action(const std::string& className, bool withTarget, bool block)
    {
        auto action = std::dynamic_pointer_cast<CActionLogic>(
            m_scene->CreateObject(className + std::to_string(++m_count), className, nullptr));
        EXPECT_NE(action, nullptr) << className;
        if (!action)
            return nullptr;
        if (withTarget)
        {
            EXPECT_TRUE(action->FindProperty("Target", "")->SetValue(m_stage->GetGUID()));
        }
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

TEST_F(ZoomActionsTest, EachActionLeavesTheZoomBlockedFlagAsItSays)
{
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
} // namespace
} // namespace Tarvo::Test
