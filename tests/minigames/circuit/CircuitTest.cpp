// The circuit puzzle through the rig (tests/fixtures/minigames/circuit.kelmmap):
// source S, hub H behind the closed K0, T1 behind the closed K1, T2 and T3
// behind the open tee K2, and B joined to S by the open K3.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/circuit/Circuit.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "values/ValueText.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace CircuitTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Circuit";
constexpr float kQuarter = 1.5707964f;

// A click on the connector, then 0.6 s: its turn (0.5 s) has ended.
void TurnConnector(MinigameRig& rig, const std::string& name, float wait = 0.6f)
{
    rig.Click(kBoard + "." + name);
    rig.Seconds(wait);
}

class CircuitTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("circuit.kelmmap", 1); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Circuit"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CCircuitConnector> Connector(const std::string& name) const
    {
        return Find<CCircuitConnector>(kBoard + "." + name);
    }
    std::shared_ptr<CCircuitFragment> Fragment(const std::string& name) const
    {
        return Find<CCircuitFragment>(kBoard + "." + name);
    }
    // The tags noted from the index on, in order.
    std::vector<std::string> TagsFrom(size_t first) const
    {
        std::vector<std::string> tags;
        for (size_t i = first; i < Journal().size(); ++i)
            if (Journal()[i].kind == "tag")
                tags.push_back(Journal()[i].text);
        return tags;
    }
    int Finishes() const { return Count("tag", "circuit finished"); }
    static bool SetField(CCircuitConnector& connector, const char* name, const std::string& value)
    {
        const auto field = connector.FindProperty(name, "");
        return field && field->SetFromString(value);
    }
};

TEST_F(CircuitTest, TheStartPowersOnlyWhatTheSourceReachesAndSourcesFireNothing)
{
    Launch();
    EXPECT_TRUE(Fragment("S")->IsPowered()) << "a source is powered from its load";
    EXPECT_TRUE(Fragment("B")->IsPowered()) << "B hangs on the open K3";
    for (const char* name : {"H", "T1", "T2", "T3"})
        EXPECT_FALSE(Fragment(name)->IsPowered()) << name << " lies behind the closed K0";
    EXPECT_EQ(Count("tag", "B on"), 1);
    EXPECT_EQ(Count("tag", "S on"), 0) << "a source fires no event";
    EXPECT_EQ(Count("tag", "T2 on"), 0) << "K2 is open but nothing feeds H";
}

// The winning turn lights the hub and the three targets in the order of the
// fragment list (tree order), takes the connectors' input away and finishes
// only after more than a second.
TEST_F(CircuitTest, TheWinningTurnLightsTheTargetsInListOrderAndFinishesASecondLater)
{
    Launch();
    TurnConnector(*this, "K1");
    EXPECT_EQ(Count("tag", "T1 on"), 0) << "K1 joins T1 to an unpowered hub";
    const size_t before = Journal().size();
    Click(kBoard + ".K0");
    const std::shared_ptr<CCircuitConnector> k0 = Connector("K0");
    ASSERT_TRUE(k0->IsRotating());
    while (k0->IsRotating())
        Frames(1);
    const int wonAt = Frame();
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"H on", "T1 on", "T2 on", "T3 on"}));
    for (const char* name : {"K0", "K1", "K2", "K3"})
        EXPECT_TRUE(Connector(name)->GetNoInput()) << name << " takes no click after the win";
    Click(kBoard + ".K3");
    Frames(1);
    EXPECT_FALSE(Connector("K3")->IsRotating()) << "a click after the win turns nothing";
    // 1 s is 64 frames.
    Frames(wonAt + 63 - Frame());
    EXPECT_EQ(Finishes(), 0) << "not finished before a second has passed";
    Frames(3);
    EXPECT_EQ(Finishes(), 1);
}

// The targets as set before the launch (GUIDs of S, the source; B, fed
// through the open K3; H, behind the closed K0): a target that is a source
// or powered at the start counts at once, and the same fragment named twice
// passes twice, so the game waits its second and finishes without a click;
// a target left unset or unpowered keeps it from finishing.
TEST_F(CircuitTest, TargetsPoweredAtTheStartFinishASecondLaterAndEachMustBeSet)
{
    const std::string kS = "4931:41:0:0:0:0:0:0:0:20:0";
    const std::string kH = "4931:41:0:0:0:0:0:0:0:21:0";
    const std::string kB = "4931:41:0:0:0:0:0:0:0:25:0";
    const struct
    {
        const char* what;
        std::string targets[3];
        bool wins;
    } cases[] = {
        {"three times the source", {kS, kS, kS}, true},
        {"the source and B", {kS, kB, kB}, true},
        {"target 3 unset", {kS, kS, ""}, false},
        {"target 1 unset", {"", kS, kS}, false},
        {"H unpowered", {kS, kH, kS}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Shutdown();
        Boot("circuit.kelmmap", 1);
        const auto board = Find<CCircuitMinigame>(kBoard);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(SetPropertyValue(*board, "Target " + std::to_string(i + 1), c.targets[i])) << i;
        Launch();
        EXPECT_EQ(board->IsFinishPending(), c.wins);
        EXPECT_EQ(Connector("K0")->GetNoInput(), c.wins);
        // The launch's click has played a few frames of the second.
        Seconds(0.8f);
        EXPECT_EQ(Finishes(), 0);
        Seconds(0.5f);
        EXPECT_EQ(Finishes(), c.wins ? 1 : 0);
    }
}

// "CheckIfFinished" called by content: with the targets unpowered it changes
// nothing; with them powered it restarts the second's wait. A fast forward
// in the wait finishes the game in that call.
TEST_F(CircuitTest, ContentsWinTestRestartsTheWaitAndAFastForwardFinishesAtOnce)
{
    Launch();
    ASSERT_TRUE(Call(kBoard, "CheckIfFinished"));
    EXPECT_FALSE(Find<CCircuitMinigame>(kBoard)->IsFinishPending());
    EXPECT_FALSE(Connector("K3")->GetNoInput());
    TurnConnector(*this, "K1");
    Click(kBoard + ".K0");
    while (Connector("K0")->IsRotating())
        Frames(1);
    ASSERT_TRUE(Find<CCircuitMinigame>(kBoard)->IsFinishPending());
    Frames(40);
    ASSERT_TRUE(Call(kBoard, "CheckIfFinished"));
    Frames(63);
    EXPECT_EQ(Finishes(), 0) << "the wait began again at the call";
    Frames(3);
    EXPECT_EQ(Finishes(), 1);

    Shutdown();
    Boot("circuit.kelmmap", 1);
    Launch();
    TurnConnector(*this, "K1");
    Click(kBoard + ".K0");
    while (Connector("K0")->IsRotating())
        Frames(1);
    Frames(10);
    ASSERT_EQ(Finishes(), 0);
    Find<CCircuitMinigame>(kBoard)->FastForward();
    EXPECT_EQ(Finishes(), 1);
    EXPECT_FALSE(Find<CCircuitMinigame>(kBoard)->IsFinishPending());
}

// The finish wait keeps a fast forward waiting, but the minigame's own busy
// answer stays the framework's: a turning connector or the wait make it no
// busier to its pieces and its hidden-object host.
TEST_F(CircuitTest, TheFinishWaitIsBusyOnlyToTheFastForward)
{
    Launch();
    const auto board = Find<CCircuitMinigame>(kBoard);
    TurnConnector(*this, "K1");
    Click(kBoard + ".K0");
    ASSERT_TRUE(Connector("K0")->IsRotating());
    EXPECT_FALSE(board->IsMinigameBusy()) << "a connector turns";
    while (Connector("K0")->IsRotating())
        Frames(1);
    ASSERT_TRUE(board->IsFinishPending());
    EXPECT_TRUE(board->IsBusy(nullptr));
    EXPECT_FALSE(board->IsMinigameBusy()) << "the finish waits";
}

// The collections append the pieces of a subtree, the node itself
// included, in tree order, after what the list held.
TEST_F(CircuitTest, TheCollectionsAppendTheSubtreesPiecesInTreeOrder)
{
    std::vector<std::shared_ptr<CCircuitFragment>> fragments{Fragment("B")};
    CCircuitMinigame::CollectFragments(fragments, *Find<CCircuitMinigame>(kBoard));
    std::vector<std::string> names;
    for (const std::shared_ptr<CCircuitFragment>& fragment : fragments)
        names.push_back(fragment->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "S", "H", "T1", "T2", "T3", "B"}));
    std::vector<std::shared_ptr<CCircuitConnector>> connectors;
    CCircuitMinigame::CollectConnectors(connectors, *Connector("K2"));
    EXPECT_EQ(connectors, std::vector<std::shared_ptr<CCircuitConnector>>{Connector("K2")});
    CCircuitMinigame::CollectConnectors(connectors, *Fragment("S"));
    EXPECT_EQ(connectors.size(), 1u) << "a fragment holds no connector";
}

TEST_F(CircuitTest, ATurnCuttingABranchTurnsItsPowerOff)
{
    Launch();
    ASSERT_TRUE(Fragment("B")->IsPowered());
    const size_t before = Journal().size();
    TurnConnector(*this, "K3");
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"B off"}));
    EXPECT_FALSE(Fragment("B")->IsPowered());
    EXPECT_TRUE(Fragment("S")->IsPowered()) << "the source stays powered";
}

// Four turns run forward through the quarters; the full turn is stored as 0.
TEST_F(CircuitTest, FourClicksRunThroughEveryStateAndEndOnAngleZero)
{
    Launch();
    const std::shared_ptr<CCircuitConnector> k3 = Connector("K3");
    const int states[] = {1, 2, 3, 0};
    const float angles[] = {kQuarter, 2.0f * kQuarter, 3.0f * kQuarter, 0.0f};
    for (int click = 0; click < 4; ++click)
    {
        const float start = k3->GetRotation();
        Click(kBoard + ".K3");
        ASSERT_TRUE(k3->IsRotating()) << "click " << click;
        Frames(8);
        EXPECT_GT(k3->GetRotation(), start) << "click " << click << " turns towards growing angle";
        Click(kBoard + ".K3");
        Frames(1);
        EXPECT_EQ(k3->GetRotationState(), states[click]) << "a click during a turn is not queued";
        Seconds(0.5f);
        EXPECT_FALSE(k3->IsRotating()) << "click " << click;
        EXPECT_EQ(k3->GetRotationState(), states[click]);
        EXPECT_FLOAT_EQ(k3->GetRotation(), angles[click]) << "click " << click;
    }
    // A straight joins S and B lying (states 0 and 2), not standing (1, 3).
    EXPECT_EQ(Count("tag", "B on"), 3) << "at the start, after the second and after the fourth turn";
    EXPECT_EQ(Count("tag", "B off"), 2) << "after the first and the third turn";
}

TEST_F(CircuitTest, OnlyTheLeftButtonOrATouchTurnsAConnector)
{
    Launch();
    RightClick(kBoard + ".K3");
    Frames(1);
    EXPECT_FALSE(Connector("K3")->IsRotating());
    EXPECT_EQ(Connector("K3")->GetRotationState(), 0);
}

// A left click or a touch turns the connector; the right and the middle
// button do not.
TEST_F(CircuitTest, TheClickKindDecidesWhetherAConnectorTurns)
{
    Launch();
    const std::shared_ptr<CCircuitConnector> k3 = Connector("K3");
    const struct
    {
        int kind;
        bool turns;
    } cases[] = {{ClickRight, false}, {ClickMiddle, false}, {ClickLeft, true}, {ClickTouch, true}};
    int state = 0;
    for (const auto& c : cases)
    {
        k3->Click(c.kind, k3->GetGlobalPosition());
        EXPECT_EQ(k3->IsRotating(), c.turns) << c.kind;
        Seconds(0.6f);
        state += c.turns ? 1 : 0;
        EXPECT_EQ(k3->GetRotationState(), state) << c.kind;
        EXPECT_FLOAT_EQ(k3->GetRotation(), float(state) * kQuarter) << c.kind;
    }
}

// A connector left below state 0 (a negative "Rotations to solve" after a
// skip) counts up to state 0 a click at a time, each turn towards growing
// angle; the states below 0 conduct nothing.
TEST_F(CircuitTest, AConnectorBelowStateZeroCountsUpToItOnItsClicks)
{
    Launch();
    const std::shared_ptr<CCircuitConnector> k3 = Connector("K3");
    ASSERT_TRUE(SetField(*k3, "rotation_state", "-3"));
    const int states[] = {-2, -1, 0};
    const float angles[] = {2.0f * kQuarter, 3.0f * kQuarter, 0.0f};
    for (int click = 0; click < 3; ++click)
    {
        TurnConnector(*this, "K3");
        EXPECT_EQ(k3->GetRotationState(), states[click]) << "click " << click;
        EXPECT_NEAR(k3->GetRotation(), angles[click], 1e-5f) << "click " << click;
        EXPECT_EQ(k3->ConductsFrom(*Fragment("S")), states[click] == 0) << "click " << click;
    }
}

// A stored state at the ends of the int range turns on like any other: the
// largest comes back to 0, the smallest counts up by one.
struct SFarStateCase
{
    int state, next;
};

class CircuitFarStateTest : public CircuitTest, public testing::WithParamInterface<SFarStateCase>
{
};

TEST_P(CircuitFarStateTest, AStateAtTheEndsOfTheIntRangeTurnsOn)
{
    const SFarStateCase& c = GetParam();
    Launch();
    const std::shared_ptr<CCircuitConnector> k3 = Connector("K3");
    ASSERT_TRUE(SetField(*k3, "rotation_state", std::to_string(c.state)));
    TurnConnector(*this, "K3");
    EXPECT_EQ(k3->GetRotationState(), c.next);
    EXPECT_EQ(k3->ConductsFrom(*Fragment("S")), c.next == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CircuitFarStateTest,
    testing::Values(SFarStateCase{2, 3}, SFarStateCase{3, 0}, SFarStateCase{std::numeric_limits<int>::max(), 0},
                    SFarStateCase{std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1}));

// RotateToSolution goes straight to "Rotations to solve": backwards or by
// more than a quarter, and a value outside 0 to 3 leaves a state that
// conducts nothing (its angle still that many quarters on).
TEST_F(CircuitTest, RotateToSolutionTurnsStraightToTheSolvedState)
{
    Launch();
    const std::shared_ptr<CCircuitConnector> k3 = Connector("K3");
    const struct
    {
        int solve;
        float angle;
        bool conducts;
    } cases[] = {{2, 2.0f * kQuarter, true}, {0, 0.0f, true}, {5, kQuarter, false}, {-1, -kQuarter, false}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(SetField(*k3, "rotation_state", "3"));
        k3->SetRotation(3.0f * kQuarter);
        ASSERT_TRUE(SetField(*k3, "Rotations to solve", std::to_string(c.solve)));
        k3->RotateToSolution();
        ASSERT_TRUE(k3->IsRotating()) << c.solve;
        Frames(8);
        EXPECT_EQ(k3->GetRotation() < 3.0f * kQuarter, c.solve < 3) << c.solve << ": straight towards its angle";
        Seconds(0.6f);
        EXPECT_FALSE(k3->IsRotating()) << c.solve;
        EXPECT_EQ(k3->GetRotationState(), c.solve);
        EXPECT_NEAR(k3->GetRotation(), c.angle, 1e-5f) << c.solve;
        EXPECT_EQ(k3->ConductsFrom(*Fragment("S")), c.conducts) << c.solve;
    }
}

// A connector standing off its state's angle (placed turned in the scene)
// turns on its next click from where it stands to the next state's angle,
// towards growing angle, whether that is less or more than a quarter.
TEST_F(CircuitTest, AConnectorPlacedTurnedTurnsForwardOntoTheNextStatesAngle)
{
    Launch();
    const std::shared_ptr<CCircuitConnector> k3 = Connector("K3");
    for (const float placed : {1.0f, 2.0f})
    {
        ASSERT_TRUE(SetField(*k3, "rotation_state", "0"));
        k3->SetRotation(placed);
        Click(kBoard + ".K3");
        Frames(8);
        EXPECT_GT(k3->GetRotation(), placed) << placed;
        Seconds(0.6f);
        EXPECT_EQ(k3->GetRotationState(), 1) << placed;
        EXPECT_NEAR(k3->GetRotation(), kQuarter, 1e-5f) << placed;
        TurnConnector(*this, "K3");
        EXPECT_NEAR(k3->GetRotation(), 2.0f * kQuarter, 1e-5f) << placed << ": angle and state agree again";
    }
}

// Loaded for inspection, a visible connector draws a white line to each
// fragment it names, in the order up, right, down, left (K3 names its right
// and its left neighbour); hidden, or in play, it draws none.
TEST_F(CircuitTest, AnInspectedConnectorDrawsALineToEachNeighbour)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    Connector("K3")->Update(0.0f);
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "nothing in play";

    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/circuit.kelmmap", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto k3 = std::dynamic_pointer_cast<CCircuitConnector>(editor->FindObjectByPath(kBoard + ".K3"));
    const auto s = std::dynamic_pointer_cast<CCircuitFragment>(editor->FindObjectByPath(kBoard + ".S"));
    const auto b = std::dynamic_pointer_cast<CCircuitFragment>(editor->FindObjectByPath(kBoard + ".B"));
    ASSERT_NE(k3, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(b, nullptr);
    renderer->ClearDebugLines();
    k3->Update(0.0f);
    const auto& lines = renderer->GetDebugLines();
    ASSERT_EQ(lines.size(), 2u);
    const vec2 from = k3->GetGlobalPosition();
    const vec2 ends[] = {b->GetGlobalPosition(), s->GetGlobalPosition()};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(lines[i].from.Equals(from, 1e-3f)) << i;
        EXPECT_TRUE(lines[i].to.Equals(ends[i], 1e-3f)) << i;
        EXPECT_EQ(lines[i].tint.r, 1.0f);
        EXPECT_EQ(lines[i].tint.g, 1.0f);
        EXPECT_EQ(lines[i].tint.b, 1.0f);
        EXPECT_EQ(lines[i].tint.a, 1.0f);
    }
    EXPECT_FALSE(ends[0].Equals(ends[1], 1e-3f));
    renderer->ClearDebugLines();
    k3->SetVisible(false);
    k3->Update(0.0f);
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "hidden";
}

// A fast-forwarded turn ends on the same state and angle as one that runs
// out, with the same single power pass.
TEST_F(CircuitTest, AFastForwardedTurnEndsLikeOneThatRunsOut)
{
    Launch();
    const std::shared_ptr<CCircuitConnector> k3 = Connector("K3");
    Click(kBoard + ".K3");
    Frames(4);
    ASSERT_TRUE(k3->IsRotating());
    k3->FastForward();
    EXPECT_FALSE(k3->IsRotating());
    EXPECT_EQ(k3->GetRotationState(), 1);
    EXPECT_FLOAT_EQ(k3->GetRotation(), kQuarter);
    EXPECT_EQ(Count("tag", "B off"), 1);
    Seconds(0.6f);
    EXPECT_EQ(Count("tag", "B off"), 1) << "the pass ran once";
}

// A connector whose rotation state lies outside 0 to 3 conducts nothing.
// A chain of many links is powered to its end: the spread keeps its own list
// of fragments to visit and runs no deeper on the stack for a longer chain.
TEST_F(CircuitTest, ALongChainIsPoweredToItsEnd)
{
    constexpr int kLinks = 20000;
    const std::shared_ptr<CCircuitConnector> k0 = Connector("K0");
    const std::shared_ptr<IHierarchy> hierarchy = k0->GetHierarchy();
    const std::shared_ptr<IHierarchyObject> parent = k0->GetParent();
    ASSERT_TRUE(hierarchy && parent);
    const auto make = [&](const std::string& name, const char* className)
    { return hierarchy->CreateObject(name, className, parent); };
    const auto source = std::dynamic_pointer_cast<CCircuitFragment>(make("Chain0", "CCircuitFragment"));
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->FindProperty("Is Power Source", "")->SetFromString("1"));
    std::shared_ptr<CCircuitFragment> last = source;
    for (int i = 1; i <= kLinks; ++i)
    {
        const auto next =
            std::dynamic_pointer_cast<CCircuitFragment>(make("Chain" + std::to_string(i), "CCircuitFragment"));
        const auto link =
            std::dynamic_pointer_cast<CCircuitConnector>(make("Link" + std::to_string(i), "CCircuitConnector"));
        ASSERT_TRUE(next && link);
        ASSERT_TRUE(SetField(*link, "Up Side", GuidToString(last->GetGUID())));
        ASSERT_TRUE(SetField(*link, "Down Side", GuidToString(next->GetGUID())));
        ASSERT_TRUE(SetField(*link, "Flow up", "1"));
        ASSERT_TRUE(SetField(*link, "Flow down", "1"));
        link->OnLoad();
        last = next;
    }
    source->PropagateFromSource();
    last->ApplyPowerState();
    EXPECT_TRUE(last->IsPowered()) << "the far end of the chain";
}

TEST_F(CircuitTest, ARotationStateOutOfRangeClosesEverySide)
{
    const std::shared_ptr<CCircuitConnector> k2 = Connector("K2");
    ASSERT_TRUE(k2->HasFlowUp() && k2->HasFlowDown() && k2->HasFlowRight());
    EXPECT_FALSE(k2->HasFlowLeft());
    ASSERT_TRUE(SetField(*k2, "rotation_state", "7"));
    for (const int side : {0, 1, 2, 3})
        EXPECT_FALSE(k2->IsOpenToward(side)) << side;
    EXPECT_FALSE(k2->ConductsFrom(*Fragment("H")));
}

// The sense of a turn: the tee K2 is closed on its designed left side, and
// each turn moves that closed side on from left to up, right and down.
TEST_F(CircuitTest, EachTurnMovesTheSideThatFacedLeftToUp)
{
    const std::shared_ptr<CCircuitConnector> k2 = Connector("K2");
    const int closed[] = {CCircuitConnector::kLeft, CCircuitConnector::kUp, CCircuitConnector::kRight,
                          CCircuitConnector::kDown};
    for (int state = 0; state < 4; ++state)
    {
        ASSERT_TRUE(SetField(*k2, "rotation_state", std::to_string(state)));
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(k2->IsOpenToward(side), side != closed[state]) << "state " << state << " side " << side;
    }
}
} // namespace CircuitTests

// The standard row (tests/minigames/StandardTableTest.cpp): K1, then K0;
// saved and reloaded after K1's turn. The wrong last move turns K1 on to a
// closed state instead of turning K0.
Tarvo::Test::SMinigameRow CircuitRow()
{
    using namespace CircuitTests;
    SMinigameRow row;
    row.name = "Circuit";
    row.scene = "circuit.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { TurnConnector(rig, "K1"); },
                 [](MinigameRig& rig) { TurnConnector(rig, "K0", 1.7f); }};
    row.wrongMove = [](MinigameRig& rig) { TurnConnector(rig, "K1", 1.7f); };
    row.saveIndex = 2;
    row.minigame = kBoard;
    row.skipSeconds = 2.0f;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"K0", "K1", "K2", "K3"})
        {
            const auto connector = rig.Find<CCircuitConnector>(kBoard + "." + name);
            ASSERT_NE(connector, nullptr) << name;
            EXPECT_EQ(connector->GetRotationState(), 0) << name;
            EXPECT_FALSE(connector->IsRotating()) << name;
        }
        for (const char* name : {"T1", "T2", "T3"})
            EXPECT_TRUE(rig.Find<CCircuitFragment>(kBoard + "." + name)->IsPowered()) << name;
    };
    return row;
}
