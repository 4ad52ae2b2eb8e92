// The gem gate of the demo's memory wing (demo/Game/memory_wing.kelmmap)
// loaded as the game loads it: the nonogram's finish shows and starts it,
// the lever releases the gems, gems dragged home finish it, and a skip does.
#include "minigames/MinigameTestScene.h"

#include "input/GestureEvents.h"
#include "minigames/memo_gate/MemoGate.h"

#ifdef TARVO_DEMO_DIR
namespace MemoGateDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Runs the gate on the demo's own content, so these tests also depend on the names, the action
// wiring and the four gems in that map.
class MemoGateDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("memory_wing.kelmmap");
    }
    // The nonogram's finish hands over to the gate.
    std::shared_ptr<CMemoGateMinigame> OpenGate()
    {
        const auto nonogram = Find<CHierarchyObject>("Screen.Nonogram Panel");
        EXPECT_NE(nonogram, nullptr);
        // A failed EXPECT_NE does not stop the function, and gtest's ASSERT macros need a void
        // return, so null goes back for the caller to assert on.
        if (!nonogram)
            return nullptr;
        // Fires the wired actions directly, so the nonogram need not be solved; the steps after it
        // let them take effect.
        nonogram->FireActionsOfProperty("OnFinished");
        Step(2);
        return Find<CMemoGateMinigame>("Screen.Memory Gate");
    }
};

TEST_F(MemoGateDemoTest, TheLeverReleasesTheGemsAndDraggingThemHomeOpensTheGate)
{
    const auto gate = OpenGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->GetVisibleFlag());
    ASSERT_TRUE(gate->IsActive());
    const auto gems = gate->GetGems();
    // Fatal, because gems[0] is read just below.
    ASSERT_EQ(gems.size(), 4u);
    EXPECT_EQ(gate->GetSlots().size(), 4u);
    EXPECT_FALSE(gems[0]->AcceptsInput());

    Find<CWidget>("Screen.Memory Gate.Release Lever")->Click(0, vec2());
    Step(120);
    for (const auto& gem : gems)
    {
        ASSERT_TRUE(gem->AcceptsInput());
        // One info serves the whole drag: it starts at the gem, moves to the socket, and names the
        // drop target only before the end.
        SDragGestureEventInfo info;
        info.position = gem->GetGlobalPosition();
        gem->HandleDragStart(&info);
        info.position = gem->GetHomeSocket()->GetGlobalPosition();
        gem->HandleDragUpdate(&info);
        Step(1);
        info.dropTarget = gem->GetHomeSocket();
        gem->HandleDragEnd(&info);
        EXPECT_TRUE(gem->IsHome());
        // Holds even after the fourth gem: the last drop alone does not finish the gate, the steps
        // after the loop do.
        EXPECT_FALSE(gate->IsFinished());
    }
    Step(40);
    EXPECT_TRUE(gate->IsFinished());
}

TEST_F(MemoGateDemoTest, ASkipPutsTheGemsHomeAndOpensTheGate)
{
    const auto gate = OpenGate();
    ASSERT_NE(gate, nullptr);
    Find<CWidget>("Screen.Memory Gate.Release Lever")->Click(0, vec2());
    Step(60);
    gate->InvokeSkip();
    // No step runs between the skip and these checks, so InvokeSkip itself must have placed the
    // gems.
    for (const auto& gem : gate->GetGems())
    {
        EXPECT_NEAR(gem->GetGlobalPosition().x, gem->GetHomeSocket()->GetGlobalPosition().x, 1e-3);
        EXPECT_NEAR(gem->GetGlobalPosition().y, gem->GetHomeSocket()->GetGlobalPosition().y, 1e-3);
    }
    Step(40);
    EXPECT_TRUE(gate->IsFinished());
}
} // namespace MemoGateDemoTests
#endif
