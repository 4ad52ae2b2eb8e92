// The visit-once puzzle through the rig (tests/fixtures/minigames/
// visit_once.kelmmap): slots S0-S3 at (100, 100), (200, 100), (200, 200),
// (100, 200) linked by the graph text "0,1\n1,2\n2,3\n0,2", the final slot
// S3 closed at the start, path templates 10 high, token T.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/visit_once/VisitOnce.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace VisitOnceTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kVisit = "Screen.Visit";

void LaunchVisit(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

void Step(MinigameRig& rig, int slot)
{
    rig.Click(kVisit + ".S" + std::to_string(slot));
    rig.Seconds(0.5f);
}

std::string FixtureText()
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/visit_once.kelmmap", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class VisitOnceTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("visit_once.kelmmap", 1);
        if (HasFatalFailure())
            return;
        LaunchVisit(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Visit"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CVisitOnceMGSlot> Slot(int n) const
    {
        return Find<CVisitOnceMGSlot>(kVisit + ".S" + std::to_string(n));
    }
    std::shared_ptr<CVisitOnceMGToken> Token() const { return Find<CVisitOnceMGToken>(kVisit + ".T"); }
    std::shared_ptr<CVisitOnceMinigame> Game() const { return Find<CVisitOnceMinigame>(kVisit); }
    int Finishes() const { return Count("trigger", "Minigame finished Visit"); }
    // The frame of the first journal entry with the text (-1: none).
    int FrameOf(const std::string& text) const
    {
        for (const SRigEntry& entry : Journal())
            if (entry.text == text)
                return entry.frame;
        return -1;
    }
    // One unit a frame: a bump turns after eleven frames out.
    void Slow() { Token()->SetSpeed(64.0f); }
    std::vector<bool> Visits() const
    {
        std::vector<bool> visits;
        for (int n = 0; n < 4; ++n)
            visits.push_back(Slot(n)->IsVisited());
        return visits;
    }
    void ExpectAtTheFinalSlotStandingOnTheStart()
    {
        EXPECT_EQ(Token()->GetCurrentSlot(), Slot(0)) << "the slot the token stands on is kept";
        EXPECT_TRUE(Token()->GetGlobalPosition().Equals(Slot(3)->GetGlobalPosition(), 0.01f))
            << "the token at the place of the final slot";
        EXPECT_FALSE(Token()->IsMoving());
    }
    void ExpectOn(int n)
    {
        EXPECT_EQ(Token()->GetCurrentSlot(), Slot(n)) << "the token stands on S" << n;
        EXPECT_TRUE(Token()->GetGlobalPosition().Equals(Slot(n)->GetGlobalPosition(), 0.01f))
            << "the token at the place of S" << n;
        EXPECT_FALSE(Token()->IsMoving());
    }
};

TEST_F(VisitOnceTest, TheStartVisitsTheFirstSlotAndClosesTheFinalOne)
{
    ExpectOn(0);
    EXPECT_EQ(Visits(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(Slot(3)->IsInactive());
    EXPECT_TRUE(Slot(0)->IsOverlayShown());
    EXPECT_FALSE(Slot(1)->IsOverlayShown());
    EXPECT_EQ(Game()->GetSlots().size(), 4u);
    EXPECT_FALSE(Find<CPanel>(kVisit + ".Walked")->IsVisible()) << "the templates are hidden in play";
}

// The first step lays the walked strip S0-S1 (100 long, 10 thick, half a
// thickness over each end) and closes S0-S2 (the diagonal); S2 opens the
// final slot, S3 solves the board.
TEST_F(VisitOnceTest, StepsOnOneTwoThreeOpenTheFinalSlotAndFinish)
{
    Step(*this, 1);
    ExpectOn(1);
    const std::vector<std::shared_ptr<CPanel>> paths = Game()->GetPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NEAR(paths[0]->GetWidth(), 110.0f, 0.01f);
    EXPECT_NEAR(paths[0]->GetRotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(paths[1]->GetWidth(), 151.42f, 0.01f);
    EXPECT_NEAR(paths[1]->GetRotation(), 0.785398f, 1e-4f);
    EXPECT_TRUE(paths[0]->IsVisible());
    EXPECT_EQ(paths[1]->GetParentObject(), Game());
    EXPECT_EQ(Game()->GetChildren().front(), paths[1]) << "the strip made last is drawn beneath the rest";
    EXPECT_TRUE(paths[0]->GetGlobalPosition().Equals(Slot(0)->GetGlobalPosition(), 0.01f));
    EXPECT_EQ(Count("tag", "game OnFinalSlotActivated"), 0);

    Step(*this, 2);
    EXPECT_EQ(Count("tag", "game OnFinalSlotActivated"), 1);
    EXPECT_FALSE(Slot(3)->IsInactive());
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(Game()->GetPaths().size(), 3u) << "S1's link back to the visited S0 gets no strip";

    Step(*this, 3);
    ExpectOn(3);
    EXPECT_EQ(Finishes(), 1) << testing::PrintToString(Journal());
    std::set<int> kinds;
    Token()->GetExpectedGestures(kinds);
    EXPECT_TRUE(kinds.empty()) << "a finished board takes no gesture";
}

// A click sends the token 100 units in 0.25 s (16 frames) with the
// leaving events at the click and the placing events at the arrival.
TEST_F(VisitOnceTest, AClickMovesTheTokenAtTheSpeedWithTheEventsInOrder)
{
    const size_t before = Journal().size();
    Click(kVisit + ".S1");
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"S0 OnTokenMoved", "game OnTokenMoved"}));
    Seconds(0.5f);
    ExpectOn(1);
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"S0 OnTokenMoved", "game OnTokenMoved", "S1 OnTokenPlaced",
                                                          "game OnTokenPlaced"}));
    // 16 steps of 1/64 s, the first in the update of the click's own frame,
    // bring it onto the slot; the update after the last step is the arrival.
    EXPECT_EQ(FrameOf("S1 OnTokenPlaced") - FrameOf("S0 OnTokenMoved"), 16) << "0.25 s of 1/64 s frames and one more update";
}

// The token's own speed (400 from its construction) holds through click
// moves and drags inside the dead zone, whatever "Token Speed" says; the
// first drag out of the dead zone takes "Token Speed".
TEST_F(VisitOnceTest, ClickMovesKeepTheTokensSpeedUntilADragsDirectionSearchTakesTheTokenSpeed)
{
    ASSERT_TRUE(SetPropertyValue(*Game(), "Token Speed", 64.0f));
    EXPECT_FLOAT_EQ(Token()->GetMoveSpeed(), 400.0f);
    Click(kVisit + ".S1");
    EXPECT_FLOAT_EQ(Token()->GetMoveSpeed(), 400.0f);
    Seconds(0.5f);
    ExpectOn(1); // 100 units at 400 a second
    Token()->SetSpeed(32.0f);
    Drag(kVisit + ".T", vec2(0.0f, 10.0f), 4);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Token()->GetMoveSpeed(), 32.0f) << "inside the dead zone no direction is searched";
    ExpectOn(1);
    Drag(kVisit + ".T", vec2(0.0f, 20.0f), 4);
    EXPECT_FLOAT_EQ(Token()->GetMoveSpeed(), 64.0f);
    Seconds(2.0f);
    ExpectOn(1);
}

// A drag position set on the token is where it glides, at its own speed,
// without leaving its slot or moving on a step.
TEST_F(VisitOnceTest, ADragPositionSetOnTheTokenIsWhereItGlidesAtItsOwnSpeed)
{
    const vec2 home = Slot(0)->GetGlobalPosition();
    Token()->SetSpeed(64.0f);
    Token()->SetDragPosition(home + vec2(16.0f, 0.0f));
    Seconds(0.125f);
    EXPECT_TRUE(Token()->GetGlobalPosition().Equals(home + vec2(8.0f, 0.0f), 0.01f)) << "64 units a second";
    Seconds(0.5f);
    EXPECT_TRUE(Token()->GetGlobalPosition().Equals(home + vec2(16.0f, 0.0f), 0.01f));
    EXPECT_EQ(Token()->GetCurrentSlot(), Slot(0));
    EXPECT_FALSE(Token()->IsMoving());
    float time = -1.0f;
    EXPECT_FALSE(Token()->IsBusy(&time)) << "arrived, the glide is over";
}

// 2, then the closed 3 (refused: an event and a bump that turns past 10
// units), then 1:
// the final slot opens, but S1 leads nowhere free, so the attempt starts
// over.
TEST_F(VisitOnceTest, ADeadEndStartsTheAttemptOver)
{
    const size_t childrenAtStart = Game()->GetChildren().size();
    Step(*this, 2);
    ExpectOn(2);
    Slow();
    Click(kVisit + ".S3");
    EXPECT_EQ(Count("tag", "game OnTokenMovedToInactiveSlot"), 1);
    EXPECT_TRUE(Token()->IsBumping());
    const vec2 home = Slot(2)->GetGlobalPosition();
    float farthest = 0.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frames(1);
        const vec2 away = Token()->GetGlobalPosition() - home;
        farthest = std::max(farthest, std::sqrt(away.LengthSquared()));
        EXPECT_LE(Token()->GetGlobalPosition().x, home.x + 0.01f) << "the bump heads for S3 (left below)";
    }
    EXPECT_NEAR(farthest, 11.0f, 0.01f) << "the turn comes once the token is more than 10 units out";
    ExpectOn(2);
    Token()->SetSpeed(400.0f);
    EXPECT_FALSE(Slot(3)->IsVisited());

    Step(*this, 1);
    EXPECT_EQ(Count("tag", "game OnFinalSlotActivated"), 1);
    EXPECT_EQ(Count("tag", "game OnFinalSlotDeactivated"), 1);
    EXPECT_TRUE(Game()->GetPaths().empty());
    EXPECT_EQ(Visits(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(Slot(3)->IsInactive());
    ExpectOn(0);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(Game()->GetChildren().size(), childrenAtStart) << "the strips are destroyed";
}

// A click on a visited neighbour is refused (its event, a bump, no cooldown
// between clicks); one on a slot the token's slot does not link moves and
// fires nothing.
TEST_F(VisitOnceTest, AClickOnAVisitedSlotBumpsAndOnAnUnlinkedSlotDoesNothing)
{
    size_t before = Journal().size();
    Click(kVisit + ".S3");
    Seconds(0.5f);
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
    ExpectOn(0);
    Step(*this, 1);
    Slow();
    for (int click = 0; click < 2; ++click)
    {
        before = Journal().size();
        Click(kVisit + ".S0");
        EXPECT_TRUE(Token()->IsBumping());
        Seconds(0.5f);
        EXPECT_EQ(TagsFrom(before),
                  (std::vector<std::string>{"game OnTokenMovedToVisitedSlot", "S1 OnTokenPlaced", "game OnTokenPlaced"}))
            << "click " << click;
        ExpectOn(1);
    }
}

// A click move refused by a visited slot fires its event on the clicked
// slot's minigame: a slot bound to none fires nothing, though the token
// still bumps toward it.
TEST_F(VisitOnceTest, AClickRefusedByASlotOfNoMinigameBumpsWithoutTheEvent)
{
    Step(*this, 1);
    Slow();
    Slot(0)->SetMinigame(nullptr);
    const size_t before = Journal().size();
    EXPECT_FALSE(Token()->MoveToSlot(Slot(0)));
    EXPECT_TRUE(Token()->IsBumping());
    EXPECT_TRUE(Token()->IsMoving());
    Seconds(0.5f);
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"S1 OnTokenPlaced", "game OnTokenPlaced"}));
    ExpectOn(1);
}

// S1, the first of S0's links, taken out of the scene: a drag from S0 finds
// no direction at all (even toward S2, its second link), while a click on S2
// still moves the token.
TEST_F(VisitOnceTest, ADragFromASlotWhoseFirstLinkIsGoneFindsNoDirection)
{
    {
        const std::shared_ptr<CVisitOnceMGSlot> gone = Slot(1);
        ASSERT_TRUE(gone->GetParentObject()->RemoveChild(gone));
        gone->Destroy();
    }
    ASSERT_EQ(Slot(1), nullptr);
    EXPECT_EQ(Token()->FindSlotInDirection(Slot(2)->GetGlobalPosition()), nullptr);
    Drag(kVisit + ".T", vec2(60.0f, 60.0f), 30);
    Seconds(0.6f);
    ExpectOn(0);
    EXPECT_FALSE(Slot(2)->IsVisited());
    Step(*this, 2);
    ExpectOn(2);
}

// A drag past 0.95 of the way to S1 sets off the step at once; released
// while the token, slower than the pointer, still has more than half of the
// way left, the step turns back to S0 like any release short of half way.
TEST_F(VisitOnceTest, AStepSetOffPastTheLastTwentiethTurnsBackWhenReleasedShortOfHalfWay)
{
    ASSERT_TRUE(SetPropertyValue(*Game(), "Token Speed", 64.0f));
    const vec2 home = Slot(0)->GetGlobalPosition();
    SDragGestureEventInfo drag;
    drag.position = home;
    Token()->DragStart(&drag);
    drag.position = home + vec2(20.0f, 0.0f);
    Token()->DragUpdate(&drag);
    drag.position = home + vec2(97.0f, 0.0f);
    Token()->DragUpdate(&drag);
    ASSERT_TRUE(Token()->IsMoving()) << "past 0.95 the step sets off while held";
    const size_t before = Journal().size();
    Token()->DragEnd(&drag);
    Seconds(1.0f);
    ExpectOn(0);
    EXPECT_FALSE(Slot(1)->IsVisited());
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"S0 OnTokenPlaced", "game OnTokenPlaced"}));
}

// A drag released while its refused step bumps lets the bump end by itself,
// and the next step (a click on S2) goes on instead of bumping back.
TEST_F(VisitOnceTest, ADragReleasedDuringABumpLeavesTheNextStepAlone)
{
    Step(*this, 1);
    const vec2 home = Slot(1)->GetGlobalPosition();
    SDragGestureEventInfo drag;
    drag.position = home;
    Token()->DragStart(&drag);
    drag.position = home + vec2(-30.0f, 0.0f);
    Token()->DragUpdate(&drag);
    ASSERT_TRUE(Token()->IsBumping()) << "S0 is visited";
    Frames(1); // not yet 10 units out: the bump has not turned
    Token()->DragEnd(&drag);
    Seconds(0.5f);
    ExpectOn(1);
    EXPECT_FALSE(Token()->IsBumping());
    Step(*this, 2);
    ExpectOn(2);
}

// A drag that finds no direction (S0's first link gone) with the token off
// its slot and no slot aimed at brings the token back to the slot's centre.
TEST_F(VisitOnceTest, ADragWithoutADirectionBringsATokenOffItsSlotBack)
{
    {
        const std::shared_ptr<CVisitOnceMGSlot> gone = Slot(1);
        ASSERT_TRUE(gone->GetParentObject()->RemoveChild(gone));
        gone->Destroy();
    }
    const vec2 home = Slot(0)->GetGlobalPosition();
    Token()->SetGlobalPosition(home + vec2(5.0f, 0.0f));
    SDragGestureEventInfo drag;
    drag.position = Token()->GetGlobalPosition();
    Token()->DragStart(&drag);
    drag.position = home + vec2(40.0f, 40.0f);
    Token()->DragUpdate(&drag);
    Seconds(0.25f);
    EXPECT_TRUE(Token()->GetGlobalPosition().Equals(home, 0.01f));
    EXPECT_FALSE(Token()->IsMoving());
}

// A drag held toward the visited S0 from S1: one refusal (its event, a bump
// out and back), and the next only at the first drag update once 0.5 s have
// passed since it (32 frames of 1/64 s), however the pointer moves meanwhile.
TEST_F(VisitOnceTest, ADragHeldTowardAVisitedSlotIsRefusedOncePerHalfSecond)
{
    Step(*this, 1);
    ASSERT_TRUE(SetPropertyValue(*Game(), "Token Speed", 64.0f));
    const std::string refused = "game OnTokenMovedToVisitedSlot";
    const vec2 from = ScreenCentre(kVisit + ".T");
    HoldAt(from, vec2(-30.0f, 0.0f), 1);
    ASSERT_EQ(Count("tag", refused), 1) << testing::PrintToString(Journal());
    const vec2 home = Slot(1)->GetGlobalPosition();
    float farthest = 0.0f;
    bool backHome = false;
    for (int frame = 0; frame < 30; ++frame)
    {
        Hover(from + vec2(frame % 2 == 0 ? -31.0f : -30.0f, 0.0f), 0);
        const vec2 away = Token()->GetGlobalPosition() - home;
        farthest = std::max(farthest, std::sqrt(away.LengthSquared()));
        backHome = backHome || (!Token()->IsMoving() && away.LengthSquared() < 1e-4f);
    }
    EXPECT_EQ(Count("tag", refused), 1) << "within 0.5 s of the refusal";
    EXPECT_TRUE(backHome) << "the bump is over before the half second";
    EXPECT_NEAR(farthest, 11.0f, 0.01f);
    for (int frame = 0; frame < 10; ++frame)
        Hover(from + vec2(frame % 2 == 0 ? -31.0f : -30.0f, 0.0f), 0);
    EXPECT_EQ(Count("tag", refused), 2);
    LetGo();
    Seconds(1.0f);
    ExpectOn(1);
}

struct SDragCase
{
    const char* name;
    vec2 by;
    int slot; // where the token stands after the release
};

class VisitOnceDragTest : public VisitOnceTest, public testing::WithParamInterface<SDragCase>
{
};

// A drag from S0 inside the 15-unit dead zone moves nothing; toward S1
// (right) it completes from half way; toward S2 (diagonal) too; released
// short of half way it goes back.
TEST_P(VisitOnceDragTest, ADragStepsFromHalfWayAndNotInsideTheDeadZone)
{
    const SDragCase& test = GetParam();
    // Slow enough for the token, gliding at 400 units a second, to keep up.
    Drag(kVisit + ".T", test.by, 30);
    Seconds(0.6f);
    ExpectOn(test.slot);
    EXPECT_EQ(Slot(test.slot)->IsVisited(), true);
    const std::vector<bool> visits = Visits();
    const int visited = int(std::count(visits.begin(), visits.end(), true));
    EXPECT_EQ(visited, test.slot == 0 ? 1 : 2);
    EXPECT_EQ(Game()->GetPaths().size(), test.slot == 0 ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VisitOnceDragTest,
                         testing::Values(SDragCase{"InsideTheDeadZone", vec2(10.0f, 0.0f), 0},
                                         SDragCase{"ShortOfHalfWayGoesBack", vec2(40.0f, 0.0f), 0},
                                         SDragCase{"HalfWayGoesOn", vec2(55.0f, 0.0f), 1},
                                         SDragCase{"TowardTheDiagonal", vec2(60.0f, 60.0f), 2}),
                         [](const testing::TestParamInfo<SDragCase>& info) { return std::string(info.param.name); });

// A speed that is not above 0 arrives in the first update, with one error
// naming the minigame.
TEST_F(VisitOnceTest, ASpeedOfZeroArrivesAtOnceWithOneError)
{
    ASSERT_TRUE(SetPropertyValue(*Game(), "Token Speed", 0.0f));
    LogCapture log;
    // A drag out of the dead zone and back short of half way takes the speed.
    Drag(kVisit + ".T", vec2(20.0f, 0.0f), 2);
    ExpectOn(0);
    Click(kVisit + ".S1");
    Frames(1);
    ExpectOn(1);
    Click(kVisit + ".S0");
    Frames(1);
    ExpectOn(1);
    EXPECT_FALSE(Token()->IsBumping()) << "a refused step at speed 0 is over at once, never onto the slot";
    Step(*this, 2);
    ExpectOn(2);
    EXPECT_EQ(log.Count("\"Token Speed\" is 0"), 1u) << testing::PrintToString(log.Lines());
    for (const std::string& line : log.Lines())
        if (line.find("Token Speed") != std::string::npos)
        {
            EXPECT_NE(line.find("Visit"), std::string::npos) << line;
        }
}

// A skip while the token travels ends the move: no arrival after the
// finish; every slot visited, the token on the final slot, also after a
// save and reload.
// A skip puts the token where the final slot is; the slot it stands on stays
// the one it stood on, and a finished board loaded again leaves it there.
TEST_F(VisitOnceTest, ASkipDuringAMoveEndsItAndVisitsEverySlot)
{
    Click(kVisit + ".S1");
    Frames(4);
    ASSERT_TRUE(Token()->IsMoving());
    Skip();
    Seconds(1.0f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "S1 OnTokenPlaced"), 0) << testing::PrintToString(Journal());
    EXPECT_EQ(Visits(), (std::vector<bool>{true, true, true, true}));
    ExpectAtTheFinalSlotStandingOnTheStart();
    SaveAndReload();
    Frames(2);
    ExpectAtTheFinalSlotStandingOnTheStart();
    EXPECT_EQ(Visits(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(Slot(2)->IsOverlayShown());
}

// A reset before the final slot opened keeps it closed without telling the
// content it closed; the start slot alone is visited again.
TEST_F(VisitOnceTest, AResetBeforeTheFinalSlotOpensFiresNoDeactivation)
{
    Step(*this, 1);
    Game()->ResetGame();
    EXPECT_EQ(Count("tag", "game OnFinalSlotDeactivated"), 0);
    EXPECT_TRUE(Slot(3)->IsInactive());
    EXPECT_TRUE(Game()->GetPaths().empty());
    EXPECT_EQ(Visits(), (std::vector<bool>{true, false, false, false}));
    ExpectOn(0);
}

// A reset while the token travels ends the travel on the start slot: no
// arrival from the slot it had left follows.
TEST_F(VisitOnceTest, AResetDuringAMoveLeavesTheTokenAtRestOnTheStart)
{
    Step(*this, 1);
    Click(kVisit + ".S2");
    Frames(3);
    ASSERT_TRUE(Token()->IsMoving());
    Game()->ResetGame();
    Seconds(0.5f);
    ExpectOn(0);
    EXPECT_EQ(Count("tag", "S2 OnTokenPlaced"), 0) << testing::PrintToString(Journal());
    EXPECT_EQ(Visits(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(Game()->GetPaths().empty());
}

struct SSmallBoard
{
    const char* name;
    std::vector<std::string> cut; // the slots taken out of the fixture
    size_t slots;
    int finishes;
};

class VisitOnceSmallBoardTest : public MinigameRig, public testing::WithParamInterface<SSmallBoard>
{
};

// Boards cut down to the start slot alone, or to the start and the final
// slot: the start itself opens the final slot (the slots before it are all
// visited by then), and a board of one slot is solved by its start.
TEST_P(VisitOnceSmallBoardTest, TheStartOpensTheFinalSlot)
{
    const SSmallBoard& board = GetParam();
    EditFixture(
        [&board](std::string& text)
        {
            for (const std::string& slot : board.cut)
            {
                const size_t from = text.find("<OBJECT NAME=\"" + slot + "\"");
                ASSERT_NE(from, std::string::npos) << slot;
                const std::string close = "\n</OBJECT>\n";
                const size_t to = text.find(close, from);
                ASSERT_NE(to, std::string::npos) << slot;
                text.erase(from, to + close.size() - from);
            }
        });
    Boot("visit_once.kelmmap", 1);
    if (HasFatalFailure())
        return;
    LaunchVisit(*this);
    const auto game = Find<CVisitOnceMinigame>(kVisit);
    ASSERT_NE(game, nullptr);
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = game->GetSlots();
    ASSERT_EQ(slots.size(), board.slots);
    EXPECT_TRUE(slots.front()->IsVisited());
    EXPECT_FALSE(slots.back()->IsInactive()) << "the final slot is open";
    EXPECT_EQ(Count("tag", "game OnFinalSlotActivated"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Visit"), board.finishes);
}

INSTANTIATE_TEST_SUITE_P(Boards, VisitOnceSmallBoardTest,
                         testing::Values(SSmallBoard{"OneSlot", {"S1", "S2", "S3"}, 1, 1},
                                         SSmallBoard{"TwoSlots", {"S1", "S2"}, 2, 0}),
                         [](const testing::TestParamInfo<SSmallBoard>& info) { return std::string(info.param.name); });

struct SGraphCase
{
    const char* name;
    std::string text;
    std::vector<std::pair<int, int>> links;
    std::string report;
};

class VisitOnceGraphTest : public testing::TestWithParam<SGraphCase>
{
};

TEST_P(VisitOnceGraphTest, TheGraphTextGivesItsLinksAndReport)
{
    const SGraphCase& test = GetParam();
    LogCapture log;
    const SVisitOnceGraph graph = ParseVisitOnceGraph(test.text, 4);
    EXPECT_EQ(graph.links, test.links);
    EXPECT_EQ(graph.report, test.report);
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());
}

using Links = std::vector<std::pair<int, int>>;
INSTANTIATE_TEST_SUITE_P(
    Cases, VisitOnceGraphTest,
    testing::Values(
        SGraphCase{"BadHubAndShortLine", "0,1\\n5,2\\n;x\\n7", Links{{0, 1}},
                   "Incorrect node id: 5 in line 2\nLine 3 incorrect number of elements \n"},
        SGraphCase{"LeadingZero", "02,3", Links{}, "Incorrect symbol 02 in line 1\n"},
        SGraphCase{"Letters", "2a,3", Links{}, "Incorrect symbol 2a in line 1\n"},
        SGraphCase{"PlusSign", "+2,3", Links{}, "Incorrect symbol +2 in line 1\n"},
        SGraphCase{"TrimmedElements", " 2 , 3 ", Links{{2, 3}}, ""},
        SGraphCase{"HubLinksEachNode", "0,1,2\n\n ;c\r\n3,3", Links{{0, 1}, {0, 2}, {3, 3}}, ""},
        SGraphCase{"TrailingComma", "1,2,", Links{{1, 2}}, "Incorrect symbol  in line 1\n"},
        SGraphCase{"Negative", "-1,2", Links{}, "Incorrect node id: -1 in line 1\n"},
        SGraphCase{"ShortLineStillCounts", "4\n0,9", Links{},
                   "Line 1 incorrect number of elements \nIncorrect node id: 9 in line 2\n"},
        SGraphCase{"DoubledBackslash", "0,1\\\\n1,2", Links{{0, 2}}, "Incorrect symbol 1\\n1 in line 1\n"},
        SGraphCase{"OutOfRange", "0,99999999999", Links{}, "Incorrect symbol 99999999999 in line 1\n"},
        SGraphCase{"Empty", "", Links{}, ""}),
    [](const testing::TestParamInfo<SGraphCase>& info) { return std::string(info.param.name); });

// The names of the slots the slot links, in order.
std::vector<std::string> LinkNames(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    std::vector<std::string> names;
    for (reference_ptr<CVisitOnceMGSlot> link : slot->GetLinks())
    {
        const std::shared_ptr<CVisitOnceMGSlot> other = link.lock();
        names.push_back(other ? other->GetName() : std::string("?"));
    }
    return names;
}

// Loaded for editing, the board's text rebuilds exactly the links the play
// fixture stores; an edit of the text rebuilds them and reports, a play
// hierarchy's edit changes nothing.
TEST_F(VisitOnceTest, AnEditorHierarchyBuildsTheLinksThePlayedBoardStores)
{
    std::vector<std::vector<std::string>> stored;
    for (int n = 0; n < 4; ++n)
        stored.push_back(LinkNames(Slot(n)));
    ASSERT_EQ(stored[2], (std::vector<std::string>{"S1", "S3", "S0"}));

    const std::string text = FixtureText();
    ASSERT_FALSE(text.empty());
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto game = std::dynamic_pointer_cast<CVisitOnceMinigame>(editor->FindObjectByPath(kVisit));
    ASSERT_NE(game, nullptr);
    const std::vector<std::shared_ptr<CVisitOnceMGSlot>> slots = game->GetSlots();
    ASSERT_EQ(slots.size(), 4u);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(LinkNames(slots[size_t(n)]), stored[size_t(n)]) << "S" << n;
    EXPECT_EQ(game->GetGraphReport(), "");

    LogCapture log;
    ASSERT_TRUE(SetPropertyValue(*game, "Graph Connections", std::string("0,1\\n5,2\\n;x\\n7")));
    EXPECT_EQ(game->GetGraphReport(), "Incorrect node id: 5 in line 2\nLine 3 incorrect number of elements \n");
    EXPECT_EQ(LinkNames(slots[0]), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(LinkNames(slots[1]), (std::vector<std::string>{"S0"}));
    EXPECT_TRUE(LinkNames(slots[2]).empty());
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());

    // A text past the description limit is not read: one error names the
    // board, no slot keeps a link and the report is empty.
    std::string overLong = "0,1\\n0,2";
    overLong.resize(65537, ' ');
    ASSERT_TRUE(SetPropertyValue(*game, "Graph Connections", overLong));
    ASSERT_EQ(log.Lines().size(), 1u) << testing::PrintToString(log.Lines());
    EXPECT_NE(log.Lines()[0].find("Graph Connections"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(game->GetName()), std::string::npos) << log.Lines()[0];
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(LinkNames(slots[size_t(n)]).empty()) << "S" << n;
    EXPECT_EQ(game->GetGraphReport(), "");
    editor->Finalize();

    ASSERT_TRUE(SetPropertyValue(*Game(), "Graph Connections", std::string("0,1")));
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(LinkNames(Slot(n)), stored[size_t(n)]) << "play keeps S" << n << "'s links";
}

// The debug texts the minigame's draw-order pass adds.
std::vector<std::string> VisitOverlayTexts(CVisitOnceMinigame& game)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    if (!renderer)
        return {};
    const size_t before = renderer->GetDebugTexts().size();
    game.UpdateDrawOrder();
    const std::vector<std::string> texts = renderer->GetDebugTexts();
    return std::vector<std::string>(texts.begin() + std::ptrdiff_t(std::min(before, texts.size())), texts.end());
}

// In the editor "Refresh" rebuilds the links from the text (hand-made links
// go) and falls back; the overlay shows the report, then every slot's number
// in the list the links were built on, a slot deleted since leaving a gap;
// the next rebuild numbers the slots anew, and an empty text leaves no link.
TEST_F(VisitOnceTest, AnEditedBoardRebuildsOnRefreshAndNumbersItsSlotsAsTheLinksWereBuilt)
{
    const std::string text = FixtureText();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto game = std::dynamic_pointer_cast<CVisitOnceMinigame>(editor->FindObjectByPath(kVisit));
    ASSERT_NE(game, nullptr);
    const auto slot = [&](int n)
    { return std::dynamic_pointer_cast<CVisitOnceMGSlot>(editor->FindObjectByPath(kVisit + ".S" + std::to_string(n))); };
    ASSERT_TRUE(slot(3) && slot(0));

    slot(3)->AddLink(slot(0));
    ASSERT_TRUE(SetPropertyValue(*game, "Refresh", true));
    EXPECT_EQ(LinkNames(slot(3)), (std::vector<std::string>{"S2"})) << "the hand-made link is gone";
    EXPECT_EQ(game->FindProperty("Refresh", "")->GetValueAsString(), "0");

    ASSERT_TRUE(SetPropertyValue(*game, "Graph Connections", std::string("0,1\\n1,0\\n3")));
    EXPECT_EQ(LinkNames(slot(0)), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(LinkNames(slot(1)), (std::vector<std::string>{"S0"}));
    EXPECT_EQ(VisitOverlayTexts(*game),
              (std::vector<std::string>{"Line 3 incorrect number of elements", "0", "1", "2", "3"}));

    editor->DestroyObject(std::static_pointer_cast<IHierarchyObject>(slot(1)));
    ASSERT_EQ(slot(1), nullptr);
    EXPECT_EQ(VisitOverlayTexts(*game),
              (std::vector<std::string>{"Line 3 incorrect number of elements", "0", "2", "3"}))
        << "S2 and S3 keep the numbers the links were built with";

    ASSERT_TRUE(SetPropertyValue(*game, "Graph Connections", std::string()));
    EXPECT_EQ(game->GetGraphReport(), "");
    for (int n : {0, 2, 3})
        EXPECT_TRUE(LinkNames(slot(n)).empty()) << "S" << n;
    EXPECT_EQ(VisitOverlayTexts(*game), (std::vector<std::string>{"0", "1", "2"})) << "numbered anew";
    editor->Finalize();
}

struct SSlotClickCase
{
    const char* name;
    Uint8 button;
    bool touch;
    int slot; // where the token stands afterwards
};

class VisitOnceSlotClickTest : public VisitOnceTest, public testing::WithParamInterface<SSlotClickCase>
{
};

// Only a left click or a touch on S1, linked to S0, moves the token there; a
// right or a middle click fires the slot's own click events and nothing else.
TEST_P(VisitOnceSlotClickTest, OnlyALeftClickOrATouchOnALinkedSlotMovesTheToken)
{
    const SSlotClickCase& test = GetParam();
    if (test.touch)
        UseTouch(true);
    const vec2 at = ScreenCentre(kVisit + ".S1");
    const size_t before = Journal().size();
    ClickAt(at.x, at.y, test.button);
    Seconds(0.5f);
    ExpectOn(test.slot);
    EXPECT_EQ(Slot(1)->IsVisited(), test.slot == 1);
    if (test.slot == 0)
    {
        EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, VisitOnceSlotClickTest,
                         testing::Values(SSlotClickCase{"Left", SDL_BUTTON_LEFT, false, 1},
                                         SSlotClickCase{"Touch", SDL_BUTTON_LEFT, true, 1},
                                         SSlotClickCase{"Right", SDL_BUTTON_RIGHT, false, 0},
                                         SSlotClickCase{"Middle", SDL_BUTTON_MIDDLE, false, 0}),
                         [](const testing::TestParamInfo<SSlotClickCase>& info) { return std::string(info.param.name); });

// A slot whose visited flag was stored (set through its property, which
// shows nothing) shows its overlay on entering the location, on a board in
// play and on a finished one alike: a finished board saved and loaded again
// draws its visits as before.
TEST_F(VisitOnceTest, EnteringTheLocationShowsAStoredVisitInPlayAndOnAFinishedBoard)
{
    ASSERT_TRUE(SetPropertyValue(*Slot(1), "Slot has been visited", true));
    EXPECT_FALSE(Slot(1)->IsOverlayShown()) << "a property edit shows nothing";
    Slot(1)->EnterLocation();
    EXPECT_TRUE(Slot(1)->IsOverlayShown()) << "a board in play";
    Slot(1)->SetVisited(false);
    EXPECT_FALSE(Slot(1)->IsOverlayShown());
    Slot(1)->EnterLocation();
    EXPECT_FALSE(Slot(1)->IsOverlayShown()) << "a slot not visited";

    Step(*this, 1);
    Step(*this, 2);
    Step(*this, 3);
    ASSERT_EQ(Finishes(), 1);
    Slot(2)->SetVisited(false);
    ASSERT_TRUE(SetPropertyValue(*Slot(2), "Slot has been visited", true));
    ASSERT_FALSE(Slot(2)->IsOverlayShown());
    Slot(2)->EnterLocation();
    EXPECT_TRUE(Slot(2)->IsOverlayShown()) << "a slot of a finished board";
}

// A link already listed is not added again; visiting a visited slot changes
// nothing (the final slot opens once); a slot visited again after being
// cleared shows its overlay again.
TEST_F(VisitOnceTest, AddingAListedLinkOrVisitingAVisitedSlotChangesNothing)
{
    const std::vector<std::string> links = LinkNames(Slot(0));
    ASSERT_FALSE(links.empty());
    Slot(0)->AddLink(Slot(1));
    EXPECT_EQ(LinkNames(Slot(0)), links);
    EXPECT_TRUE(Slot(0)->HasLink(Slot(1)));
    EXPECT_FALSE(Slot(0)->HasLink(Slot(3)));
    EXPECT_FALSE(Slot(0)->HasLink(nullptr));

    Step(*this, 1);
    Step(*this, 2);
    ASSERT_EQ(Count("tag", "game OnFinalSlotActivated"), 1);
    Slot(2)->SetVisited(true);
    EXPECT_EQ(Count("tag", "game OnFinalSlotActivated"), 1);
    EXPECT_EQ(Finishes(), 0);
    Slot(1)->SetVisited(false);
    EXPECT_FALSE(Slot(1)->IsOverlayShown());
    Slot(1)->SetVisited(true);
    EXPECT_TRUE(Slot(1)->IsOverlayShown());
}

// A slot makes one overlay at its first visit, in the texture settings of
// that moment; settings given later show only at the next visit, on the same
// overlay, which a clear hides and keeps.
TEST_F(VisitOnceTest, AVisitAfterAClearShowsTheSameOverlayInTheSettingsOfThatMoment)
{
    const std::shared_ptr<CVisitOnceMGSlot> slot = Slot(1);
    ASSERT_FALSE(slot->IsVisited());
    const size_t drawables = slot->GetGfxCount();
    slot->SetVisitedTexture("first.png", 1);
    slot->SetVisited(true);
    ASSERT_EQ(slot->GetGfxCount(), drawables + 1);
    const auto overlay = std::dynamic_pointer_cast<IGfxImage2D>(slot->GetGfx(drawables));
    ASSERT_NE(overlay, nullptr);
    struct SLook
    {
        const char* when;
        bool visible;
        const char* texture;
        AlphaBlendMode mode;
    };
    const auto expectLook = [&](const SLook& look)
    {
        SCOPED_TRACE(look.when);
        EXPECT_EQ(slot->GetGfxCount(), drawables + 1) << "one overlay for the slot's life";
        EXPECT_EQ(overlay->IsVisible(), look.visible);
        EXPECT_EQ(overlay->GetTextureName(), look.texture);
        EXPECT_EQ(overlay->GetBlendMode(), look.mode);
    };
    expectLook({"first visit", true, "first.png", AlphaBlend::Transparent});
    slot->SetVisitedTexture("second.png", 2);
    expectLook({"new settings", true, "first.png", AlphaBlend::Transparent});
    slot->SetVisited(false);
    expectLook({"cleared", false, "first.png", AlphaBlend::Transparent});
    slot->SetVisited(true);
    expectLook({"visited again", true, "second.png", AlphaBlend::Additive});
}

// A slot's five fields, in order, each with flag 1 and its default, then its
// two events; no field carries a description.
TEST(VisitOnceSlotFieldsTest, ASlotRegistersItsFieldsWithFlagOneThenItsTwoEvents)
{
    StartMinigameClasses();
    const std::shared_ptr<CClassTypeInfo> type = CVisitOnceMGSlot::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Links", ""},
        {"Slot has been visited", "0"},
        {"Slot is inactive", "0"},
        {"Visited Texture", ""},
        {"Visited Texture Mode", "0"},
        {"Events.OnTokenPlaced", ""},
        {"Events.OnTokenMoved", ""},
    };
    const auto fresh = std::make_shared<CVisitOnceMGSlot>();
    const std::vector<std::shared_ptr<CClassField>> fields = type->GetOwnFields();
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); ++i)
    {
        EXPECT_EQ(MakeFieldKey(fields[i]->GetPrefix(), fields[i]->GetName()), expected[i].first) << i;
        std::string text;
        fields[i]->ToString(fresh.get(), text);
        EXPECT_EQ(text, expected[i].second) << expected[i].first;
        EXPECT_TRUE(fields[i]->GetDescription().empty()) << expected[i].first;
        if (i < 5)
        {
            // A list field is also marked as one.
            EXPECT_EQ(fields[i]->GetFlags(), i == 0 ? kFieldReadOnly | kFieldExtended : uint32_t(kFieldReadOnly))
                << expected[i].first;
        }
    }
    EXPECT_FALSE(fresh->IsVisited());
    EXPECT_FALSE(fresh->IsInactive());
    EXPECT_EQ(fresh->GetMinigame(), nullptr);
    EXPECT_FALSE(fresh->IsOverlayShown());
}

// A slot draws its cross and its link lines only in an editor hierarchy.
TEST_F(VisitOnceTest, ASlotDrawsDebugLinesOnlyInAnEditorHierarchy)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    for (int n = 0; n < 4; ++n)
        Slot(n)->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "none in play";

    const std::string text = FixtureText();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto slot = std::dynamic_pointer_cast<CVisitOnceMGSlot>(editor->FindObjectByPath(kVisit + ".S2"));
    ASSERT_NE(slot, nullptr);
    renderer->ClearDebugLines();
    slot->UpdateDrawOrder();
    const auto& lines = renderer->GetDebugLines();
    ASSERT_EQ(lines.size(), 2u + LinkNames(slot).size());
    EXPECT_EQ(lines[0].tint, color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(lines.back().tint, color(0.0f, 1.0f, 0.0f, 1.0f));
    // A 10 by 10 cross on the centre, then one line from it to each linked slot.
    const vec2 at = slot->GetGlobalPosition();
    const vec2 cross[2][2] = {{at + vec2(-5.0f, 5.0f), at + vec2(5.0f, -5.0f)},
                              {at + vec2(-5.0f, -5.0f), at + vec2(5.0f, 5.0f)}};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(lines[i].from.Equals(cross[i][0], 0.001f)) << i;
        EXPECT_TRUE(lines[i].to.Equals(cross[i][1], 0.001f)) << i;
    }
    const std::vector<reference_ptr<CVisitOnceMGSlot>> links = slot->GetLinks();
    for (size_t i = 0; i < links.size(); ++i)
    {
        const std::shared_ptr<CVisitOnceMGSlot> other = reference_ptr<CVisitOnceMGSlot>(links[i]).lock();
        ASSERT_NE(other, nullptr) << i;
        EXPECT_TRUE(lines[2 + i].from.Equals(at, 0.001f)) << i;
        EXPECT_TRUE(lines[2 + i].to.Equals(other->GetGlobalPosition(), 0.001f)) << other->GetName();
    }
    editor->Finalize();
}
} // namespace VisitOnceTests

Tarvo::Test::SMinigameRow VisitOnceRow()
{
    using namespace VisitOnceTests;
    SMinigameRow row;
    row.name = "VisitOnce";
    row.scene = "visit_once.kelmmap";
    row.solve = {LaunchVisit, [](MinigameRig& rig) { Step(rig, 1); }, [](MinigameRig& rig) { Step(rig, 2); },
                 [](MinigameRig& rig) { Step(rig, 3); }};
    row.wrongMove = [](MinigameRig& rig) { Step(rig, 0); };
    row.saveIndex = 2;
    row.minigame = kVisit;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (int n = 0; n < 4; ++n)
            EXPECT_TRUE(rig.Find<CVisitOnceMGSlot>(kVisit + ".S" + std::to_string(n))->IsVisited()) << n;
        const auto token = rig.Find<CVisitOnceMGToken>(kVisit + ".T");
        EXPECT_TRUE(token->GetGlobalPosition().Equals(
            rig.Find<CVisitOnceMGSlot>(kVisit + ".S3")->GetGlobalPosition(), 0.01f));
    };
    return row;
}
