// The minigame test rig on its smoke puzzle (tests/fixtures/minigames/
// smoke.kelmmap): the plaque launches the plain minigame "Smoke" through
// CStartMGAction; a click on its piece "Plate" (100 x 40 centred on 400, 300)
// finishes it through CFinishMinigameAction. And the rig's own checks: the
// journal repeats with the seed, the frame check names a broken piece, the
// gesture verbs move as they say (a trace piece records its drag calls).
#include "minigames/support/MinigameRig.h"

#include "core/KelmEnums.h"
#include "input/GestureEvents.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace Tarvo
{
// A piece that notes where the pointer was at each drag report, and the
// texts content sends it.
class CRigTracePiece : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CRigTracePiece, CMinigameObject)

public:
    void ReceiveCustomValue(const SEventCallInfo&, const std::string& value) { received.push_back(value); }
    std::vector<std::string> received;
    void DragUpdate(SDragGestureEventInfo* info) override
    {
        pointer.push_back(info->position);
        CMinigameObject::DragUpdate(info);
    }
    std::vector<vec2> pointer;
};
TARVO_IMPLEMENT_CLASS(CRigTracePiece, 0)
bool CRigTracePiece::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &CRigTracePiece::ReceiveCustomValue, 0));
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

void PrintTo(const SMissCase& c, std::ostream* out)
{
    *out << c.name;
}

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

namespace MinigameRigTests
{
// Saved and read back after the launch, the puzzle still plays: one click
// finishes it, and the probe hears one finish, not one per connection made.
TEST_F(SmokeRigTest, SavedAndReloadedAfterTheLaunchOneClickFinishesOnce)
{
    SaveAndReload();
    ASSERT_NE(Smoke(), nullptr);
    EXPECT_TRUE(Smoke()->IsActive()) << "the reloaded minigame is still playing";
    Click(kPlate);
    Frames(4);
    EXPECT_TRUE(Smoke()->IsFinished());
    EXPECT_EQ(Count("trigger", "Minigame finished Smoke"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("tag", "smoke finished"), 1);
}

// A piece whose x becomes NaN fails the frame's check, which names the piece
// and the frame.
// The reload is a new entry of the location (which sets its minigames up
// again), not a second entry without a leave.
TEST_F(SmokeRigTest, ASaveAndReloadEntersTheLocationAnew)
{
    LogCapture log;
    SaveAndReload();
    EXPECT_EQ(log.Count("second call without LeaveLocation"), 0u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(m_scene->IsInLocation());
}

TEST_F(SmokeRigTest, APieceWithANonFinitePositionFailsTheFrameCheckNamingIt)
{
    CollectFrameFaults(true);
    Frames(1);
    ASSERT_TRUE(FrameFaults().empty());
    const auto plate = Find<CMinigameObject>(kPlate);
    ASSERT_NE(plate, nullptr);
    plate->SetPosition(vec2(std::numeric_limits<float>::quiet_NaN(), 280.0f));
    Frames(1);
    ASSERT_FALSE(FrameFaults().empty());
    EXPECT_NE(FrameFaults().front().find("Plate"), std::string::npos) << FrameFaults().front();
    EXPECT_NE(FrameFaults().front().find("frame " + std::to_string(Frame())), std::string::npos)
        << FrameFaults().front();
    plate->SetPosition(vec2(350.0f, 280.0f));
    CollectFrameFaults(false);
}

// The content-wired entry points: a reflected function called by name (the
// HUD's skip button function skips the playing minigame), and a text sent as
// "ReceiveCustomValue"; an object without the function takes nothing.
TEST_F(SmokeRigTest, CallReachesAReflectedFunctionByName)
{
    EXPECT_FALSE(Call(kPlate, "NoSuchFunction"));
    EXPECT_FALSE(Call("Screen.Nowhere", "PlayerPushedSkipButton"));
    EXPECT_TRUE(Call("HUDScene.HUD", "PlayerPushedSkipButton"));
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Smoke"), 1) << testing::PrintToString(Journal());
    EXPECT_TRUE(Smoke()->IsFinished());
}

class RigRepeatTest : public MinigameRig
{
protected:
    std::vector<SRigEntry> PlayWithSeed(uint32_t seed)
    {
        // Each run starts from an empty home: the player an earlier run made
        // would be there at the content's load, whose achievement events
        // (Enter, and Start for a player's first start) depend on it.
        std::filesystem::remove_all(m_dir.Path() / "home");
        Boot("smoke.kelmmap", seed);
        Click("Screen.Plaque");
        ClickAt(348.0f, 300.0f);
        Press(kPlate, 0.5f);
        Click(kPlate);
        Frames(8);
        std::vector<SRigEntry> journal = Journal();
        Shutdown();
        return journal;
    }
};

// The same script twice with seed 7 gives the same journal, frame numbers
// included.
TEST_F(RigRepeatTest, TheSameScriptWithTheSameSeedGivesTheSameJournal)
{
    const std::vector<SRigEntry> first = PlayWithSeed(7);
    const std::vector<SRigEntry> second = PlayWithSeed(7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

class RigGestureTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        CRigTracePiece::GetStaticTypeInfo();
        Boot("trace.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        m_piece = Find<CRigTracePiece>("Screen.Trace.Piece");
        ASSERT_NE(m_piece, nullptr);
        ASSERT_EQ(Count("trigger", "Minigame started Trace"), 1);
    }
    void TearDown() override
    {
        m_piece.reset();
        MinigameRig::TearDown();
    }
    std::shared_ptr<CRigTracePiece> m_piece;
};

// A drag by (120, 0) in 8 steps carries a piece that moves with the drag
// 120 px to the right.
TEST_F(RigGestureTest, ADragByAnOffsetCarriesThePieceThatFar)
{
    const vec2 before = m_piece->GetGlobalPosition();
    Drag("Screen.Trace.Piece", vec2(120.0f, 0.0f), 8);
    EXPECT_FALSE(m_piece->pointer.empty()) << "the piece was dragged";
    EXPECT_NEAR(m_piece->GetGlobalPosition().x - before.x, 120.0f, 1.0f);
    EXPECT_NEAR(m_piece->GetGlobalPosition().y - before.y, 0.0f, 1.0f);
}

// A circle of 90 degrees in 12 steps round a pivot 100 px left of the piece:
// the pointer's angle about the pivot rises with every report to 90 degrees.
TEST_F(RigGestureTest, ACircleTurnsThePointerRoundThePivot)
{
    m_piece->SetMoveWithDrag(false);
    const vec2 pivot(300.0f, 300.0f);
    Circle("Screen.Trace.Piece", pivot, 90.0f, 12);
    ASSERT_GE(m_piece->pointer.size(), 6u) << "most steps reach the piece as drag reports";
    float previous = -1.0f;
    for (const vec2& at : m_piece->pointer)
    {
        const float degrees = std::atan2(at.y - pivot.y, at.x - pivot.x) * 180.0f / 3.14159265f;
        EXPECT_GE(degrees, previous - 0.5f) << "the angle rises";
        previous = degrees;
    }
    EXPECT_NEAR(previous, 90.0f, 1.0f);
}

TEST_F(RigGestureTest, SendHandsTheTextToReceiveCustomValue)
{
    EXPECT_TRUE(Send("Screen.Trace.Piece", "turn 3"));
    EXPECT_EQ(m_piece->received, (std::vector<std::string>{"turn 3"}));
    EXPECT_FALSE(Send("Screen.Trace", "turn 3")) << "the minigame has no ReceiveCustomValue";
}

// The smoke puzzle as a row of the standard table: launched at the plaque,
// finished by its content-wired finish action, saved and reloaded between
// the two clicks; the wrong move is a click beside the plate.
const SMinigameRow kSmokeRow = [] {
    SMinigameRow row;
    row.name = "Smoke";
    row.scene = "smoke.kelmmap";
    row.seed = 7;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.Click(kPlate); }};
    row.wrongMove = [](MinigameRig& rig) { rig.ClickAt(348.0f, 300.0f); };
    row.saveIndex = 1;
    row.finish = ERigFinish::ContentWired;
    row.minigame = "Screen.Smoke";
    return row;
}();

class RigStandardTableTest : public MinigameRig, public testing::WithParamInterface<SMinigameRow>
{
};

TEST_P(RigStandardTableTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, RigStandardTableTest, testing::Values(kSmokeRow),
                         [](const testing::TestParamInfo<SMinigameRow>& info)
                         { return std::string(info.param.name); });
} // namespace MinigameRigTests
