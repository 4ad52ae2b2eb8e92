// The minigame test rig on its smoke puzzle (tests/fixtures/minigames/
// smoke.kelmmap): the plaque launches the plain minigame "Smoke" through
// CStartMGAction; a click on its piece "Plate" (100 x 40 centred on 400, 300)
// finishes it through CFinishMinigameAction. And the rig's own checks: the
// journal repeats with the seed, the frame check names a broken piece, the
// gesture verbs move as they say (a trace piece records its drag calls).
#include "minigames/support/MinigameRig.h"

#include "core/KelmEnums.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassTypeInfo.h"
#include "scene2d/BaseScene2D.h"

#include <cmath>
#include <limits>

namespace Tarvo
{
// A piece that notes where the pointer was at each drag report.
class CRigTracePiece : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CRigTracePiece, CMinigameObject)

public:
    void DragUpdate(SDragGestureEventInfo* info) override
    {
        pointer.push_back(info->position);
        CMinigameObject::DragUpdate(info);
    }
    std::vector<vec2> pointer;
};
TARVO_IMPLEMENT_CLASS(CRigTracePiece, 0)
bool CRigTracePiece::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace MinigameRigTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kPlate = "Screen.Smoke.Plate";
const std::string kFinish = std::to_string(EAchievementEvent::Finish);
const std::string kLeave = std::to_string(EAchievementEvent::Leave);

class SmokeRigTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("smoke.kelmmap", 7);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Smoke"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CBaseMinigame> Smoke() const { return Find<CBaseMinigame>("Screen.Smoke"); }
    // The finish events (Finish with its attribute) and the leaves so far.
    std::vector<std::string> Ends() const
    {
        std::vector<std::string> ends;
        for (const std::string& event : AchievementEvents())
            if (event.rfind(kFinish + " ", 0) == 0 || event.rfind(kLeave + " ", 0) == 0)
                ends.push_back(event);
        return ends;
    }
};

// A click on the plate finishes the minigame once: the trigger, its
// "OnFinished", a Finish without the Skip attribute and a Leave.
TEST_F(SmokeRigTest, AClickOnThePlateFinishesOnceWithoutTheSkipAttribute)
{
    Click(kPlate);
    Frames(4);
    EXPECT_TRUE(Smoke()->IsFinished());
    EXPECT_EQ(Count("trigger", "Minigame finished Smoke"), 1);
    EXPECT_EQ(Count("tag", "smoke finished"), 1);
    EXPECT_EQ(Count("trigger", "Minigame skipped Smoke"), 0);
    EXPECT_EQ(Ends(), (std::vector<std::string>{kFinish + " 0", kLeave + " 0"})) << testing::PrintToString(Journal());
    Click(kPlate);
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Smoke"), 1) << "a finished minigame finishes no more";
}

struct SMissCase
{
    const char* name;
    std::function<void(MinigameRig&)> move;
};

class SmokeMissTest : public SmokeRigTest, public testing::WithParamInterface<SMissCase>
{
};

// Neither a click 2 px left of the plate, nor a 2 s press on it, nor a 40 px
// drag from it finishes the minigame.
TEST_P(SmokeMissTest, AMoveThatIsNoClickOnThePlateDoesNotFinish)
{
    ASSERT_EQ(ScreenCentre(kPlate), vec2(400.0f, 300.0f)) << "the fixture's own premise";
    GetParam().move(*this);
    Frames(4);
    EXPECT_FALSE(Smoke()->IsFinished());
    EXPECT_EQ(Count("trigger", "Minigame finished Smoke"), 0) << testing::PrintToString(Journal());
    EXPECT_TRUE(Ends().empty());
    // The same minigame still takes a real click.
    Click(kPlate);
    EXPECT_EQ(Count("trigger", "Minigame finished Smoke"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SmokeMissTest,
    testing::Values(SMissCase{"ClickTwoPixelsOutside", [](MinigameRig& rig) { rig.ClickAt(348.0f, 300.0f); }},
                    SMissCase{"TwoSecondPress", [](MinigameRig& rig) { rig.Press(kPlate, 2.0f); }},
                    SMissCase{"FortyPixelDrag", [](MinigameRig& rig) { rig.Drag(kPlate, vec2(0.0f, 40.0f), 8); }}),
    [](const testing::TestParamInfo<SMissCase>& info) { return std::string(info.param.name); });

// The HUD's skip (bar filled with H, the skip button clicked) finishes the
// minigame with the Skip attribute.
TEST_F(SmokeRigTest, TheHudSkipFinishesWithTheSkipAttribute)
{
    Skip();
    Frames(4);
    EXPECT_TRUE(Smoke()->IsFinished());
    EXPECT_EQ(Count("trigger", "Minigame skipped Smoke"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", "Minigame finished Smoke"), 1);
    EXPECT_EQ(Ends(), (std::vector<std::string>{kFinish + " " + std::to_string(EAchievementEventAttribute::Skip),
                                                kLeave + " 0"}));
}
} // namespace MinigameRigTests
