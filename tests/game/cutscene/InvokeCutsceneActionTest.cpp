// Firing the cutscene action on its kinds of target, in frames of 1/64 s: a
// scenario under a HUD shows the black bars and hides them at its end (one
// connection however often it fires); without a HUD it only plays; a panel
// plays and the answer is false; a scene switcher switches.
#include "../actions/ActionTestSupport.h"

#include "game/cutscene/InvokeCutsceneAction.h"
#include "game/hud/HUD.h"
#include "game/hud/HUDClasses.h"
#include "objects/Key.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

namespace Tarvo
{
// A HUD that counts the hides of its black bars.
class CCountingHUD : public CHUD
{
    TARVO_DECLARE_CLASS(CCountingHUD, CHUD)

public:
    bool HideBlackbars(const std::shared_ptr<CHierarchyObject>& target, const std::string& functionName) override
    {
        ++hides;
        return CHUD::HideBlackbars(target, functionName);
    }
    int hides = 0;
};
TARVO_IMPLEMENT_CLASS(CCountingHUD, 0)
bool CCountingHUD::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kInvokeCutsceneActionFrame = 1.0f / 64.0f;

class InvokeCutsceneActionTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        static const bool registered = []
        {
            CCountingHUD::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        // The HUD's answers to the other areas (its black bars), which another
        // test of the program may have taken out.
        RegisterHUDClasses();
        m_scenario = Make<CScenario>("Intro", "CScenario");
        const auto actor = Make<CHierarchyObject2D>("Actor", "CHierarchyObject2D");
        const auto track = Make<CTrack>("Track", "CTrack", m_scenario);
        ASSERT_TRUE(m_scenario && actor && track);
        track->SetTargetObject(actor);
        track->SetPropertyName("Transformation.Position");
        for (const auto& [time, x] : {std::pair{0.0f, 0.0f}, {0.25f, 50.0f}})
        {
            auto key = Make<CKeyVec2>("K" + std::to_string(int(time * 4)), "CKeyVec2", track);
            ASSERT_NE(key, nullptr);
            key->SetTimeOffset(time);
            key->SetBlendMode(kBlendLinear);
            key->SetPosition(vec2(x, 0.0f));
        }
        m_action = Make<CActionLogic>("Invoke", "CInvokeCutsceneAction");
        ASSERT_NE(m_action, nullptr);
    }
    // A HUD whose black bars are a hidden widget.
    void MakeHud()
    {
        m_hud = Make<CCountingHUD>("HUD", "CCountingHUD");
        ASSERT_NE(m_hud, nullptr);
        m_bars = Make<CWidget>("Bars", "CWidget", m_hud);
        ASSERT_NE(m_bars, nullptr);
        m_bars->Hide();
        Refer(*m_hud, "Blackbars widget", m_bars);
        // As when its scene has loaded: the HUD loaded last is the instance.
        m_hud->OnLoad();
        ASSERT_EQ(CHUD::GetInstance(), m_hud);
    }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Update(kInvokeCutsceneActionFrame);
    }

    std::shared_ptr<CScenario> m_scenario;
    std::shared_ptr<CActionLogic> m_action;
    std::shared_ptr<CCountingHUD> m_hud;
    std::shared_ptr<CWidget> m_bars;
};

TEST_F(InvokeCutsceneActionTest, AScenarioUnderAHUDShowsTheBarsUntilItsEnd)
{
    MakeHud();
    Refer(*m_action, "Target", m_scenario);
    EXPECT_TRUE(m_action->IsGamePlayAction());
    EXPECT_TRUE(m_action->FireAction());
    EXPECT_TRUE(m_scenario->IsPlaying());
    EXPECT_TRUE(m_bars->IsVisible());
    EXPECT_FALSE(m_hud->IsActive()) << "the HUD rests while the bars show";
    // A second firing while it plays: the scenario refuses, one connection stays.
    EXPECT_TRUE(m_action->FireAction());
    Step(20);
    EXPECT_FALSE(m_scenario->IsPlaying());
    EXPECT_FALSE(m_bars->IsVisible());
    EXPECT_EQ(m_hud->hides, 1);
    EXPECT_TRUE(m_hud->IsActive());

    // Played again: the bars come and go once more, through the one connection.
    EXPECT_TRUE(m_action->FireAction());
    EXPECT_TRUE(m_bars->IsVisible());
    Step(20);
    EXPECT_FALSE(m_bars->IsVisible());
    EXPECT_EQ(m_hud->hides, 2);
}

// The scenario's end is connected, once, to the HUD's own "HideBlackbars":
// the bars go also when the action is gone before the scenario ends.
TEST_F(InvokeCutsceneActionTest, TheScenariosEndHidesTheBarsThroughTheHUD)
{
    MakeHud();
    Refer(*m_action, "Target", m_scenario);
    EXPECT_TRUE(m_action->FireAction());
    EXPECT_TRUE(m_action->FireAction());
    const std::shared_ptr<CTrigger> onEnd = m_scenario->FindTrigger("OnEnd");
    ASSERT_NE(onEnd, nullptr);
    EXPECT_EQ(onEnd->GetConnectionCount(), 1u);
    EXPECT_TRUE(onEnd->IsConnectedTo(m_hud, "HideBlackbars"));
    EXPECT_EQ(m_action->GetClassTypeInfo()->FindFunction("HideBlackbars"), nullptr)
        << "the action registers no function of its own";

    const std::weak_ptr<CActionLogic> gone = m_action;
    std::dynamic_pointer_cast<CHierarchyObject>(m_action->GetParent())->RemoveChild(m_action);
    m_action->Destroy();
    m_action.reset();
    ASSERT_TRUE(gone.expired());
    Step(20);
    EXPECT_FALSE(m_scenario->IsPlaying());
    EXPECT_FALSE(m_bars->IsVisible());
    EXPECT_EQ(m_hud->hides, 1);
}

TEST_F(InvokeCutsceneActionTest, WithoutAHUDTheScenarioOnlyPlays)
{
    ASSERT_EQ(CHUD::GetInstance(), nullptr);
    Refer(*m_action, "Target", m_scenario);
    EXPECT_TRUE(m_action->FireAction());
    EXPECT_TRUE(m_scenario->IsPlaying());
    Step(20);
    EXPECT_FALSE(m_scenario->IsPlaying());
}

// A panel plays (also as "Movie" beside another target) and the answer is
// false; a switcher answers true; nothing to find answers false and is no
// game-play action.
TEST_F(InvokeCutsceneActionTest, OtherTargets)
{
    const auto panel = Make<CFlowTestPanel>("Movie", "CFlowTestPanel");
    ASSERT_NE(panel, nullptr);
    SetText(*panel, "Texture Name", "movie.kelmimage");
    Refer(*m_action, "Target", panel);
    EXPECT_FALSE(m_action->FireAction());
    EXPECT_TRUE(panel->IsPlaying());

    panel->Stop();
    const auto plain = Make("Plain", "CHierarchyObject");
    Refer(*m_action, "Target", plain);
    Refer(*m_action, "Movie", panel);
    EXPECT_FALSE(m_action->FireAction());
    EXPECT_TRUE(panel->IsPlaying());

    const auto switcher = Make("Door", "CHierarchySwitcher");
    ASSERT_NE(switcher, nullptr);
    Refer(*m_action, "Target", switcher);
    EXPECT_TRUE(m_action->FireAction());

    Refer(*m_action, "Target", nullptr);
    EXPECT_FALSE(m_action->IsGamePlayAction());
    EXPECT_FALSE(m_action->FireAction());
}
} // namespace
