// The rings puzzle through the rig (tests/fixtures/minigames/rings.kelmmap):
// rings 300, 200 and 100 wide at 0.4, 0.2 and -0.2 rad, targets 0, partners
// "1;2;0.5\n2;3;-1". The rings share one centre, so a ring is turned here by
// its drag reports (the gesture's pointer positions) frame by frame.
#include "minigames/support/MinigameRig.h"

#include "input/GestureEvents.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/rings/Rings.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace RingsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kDial = "Screen.Dial";

// Grabs the ring 60 px right of its centre and circles the pointer by the
// angle (radians, positive clockwise on the screen) in steps, one frame
// each, through the ring's drag reports; then lets go.
void DriveRing(MinigameRig& rig, const std::string& minigame, const std::string& name, float angle, int steps)
{
    const auto ring = rig.Find<CMinigameObject>(minigame + "." + name);
    const auto owner = rig.Find<CRingsMinigame>(minigame);
    ASSERT_NE(ring, nullptr) << name;
    ASSERT_NE(owner, nullptr) << minigame;
    const vec2 centre = ring->GetGlobalPosition();
    SDragGestureEventInfo info;
    info.position = centre + vec2(60.0f, 0.0f);
    ring->DragStart(&info);
    SEventCallInfo call;
    call.sender = ring;
    owner->OnRingClick(call);
    for (int step = 1; step <= steps; ++step)
    {
        const float at = angle * float(step) / float(steps);
        info.position = centre + vec2(60.0f * std::cos(at), 60.0f * std::sin(at));
        ring->DragUpdate(&info);
        rig.Frames(1);
    }
    ring->DragEnd(&info);
    owner->DropHoldObject();
}

class RingsTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("rings.kelmmap", 7); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Dial"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CMinigameObject> Ring(const std::string& name, const std::string& minigame = kDial) const
    {
        return Find<CMinigameObject>(minigame + "." + name);
    }
    std::shared_ptr<CRingsMinigame> Minigame(const std::string& path = kDial) const
    {
        return Find<CRingsMinigame>(path);
    }
    void Circle(const std::shared_ptr<CMinigameObject>& ring, float angle, int steps,
                const std::string& minigame = kDial)
    {
        DriveRing(*this, minigame, ring->GetName(), angle, steps);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Dial"); }
};

TEST_F(RingsTest, RingsSortWidestFirstAndPartnersFollowOnlyOneLink)
{
    Launch();
    ASSERT_EQ(Minigame()->GetRingCount(), 3u);
    Circle(Ring("Large"), -0.4f, 8);
    EXPECT_NEAR(Ring("Large")->GetRotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(Ring("Middle")->GetRotation(), 0.0f, 1e-4f) << "turned by half of ring 1's turn";
    EXPECT_NEAR(Ring("Small")->GetRotation(), -0.2f, 1e-6f) << "a partner's partner does not follow";
    EXPECT_EQ(Finishes(), 0);
    EXPECT_FALSE(Minigame()->IsAligning()) << "ring 3 is 11.5 degrees off: no alignment yet";
}

// Through the window's real input: a press at the centre takes the ring
// drawn on top there (the middle one, last in the fixture), the pointer
// circled round a point beside it turns that ring and its partner with it,
// and the release lets it go.
TEST_F(RingsTest, AGrabbedRingFollowsThePointerAndIsLetGoAtTheRelease)
{
    Launch();
    const vec2 centre = ScreenCentre(kDial + ".Middle");
    MinigameRig::Circle(kDial + ".Middle", centre + vec2(-30.0f, 0.0f), 90.0f, 9);
    const float turned = Ring("Middle")->GetRotation() - 0.2f;
    // Seen from the ring's centre the pointer swept through about 45
    // degrees clockwise (a quarter circle round the point beside it).
    EXPECT_GT(turned, 0.3f);
    EXPECT_LT(turned, 1.2f);
    EXPECT_NEAR(Ring("Small")->GetRotation(), -0.2f - turned, 1e-5f) << "its partner, the other way";
    EXPECT_NEAR(Ring("Large")->GetRotation(), 0.4f, 1e-6f);
    EXPECT_EQ(Minigame()->GetHeldRing(), nullptr) << "let go at the release";
}

// Two turns of the middle ring through the window's input at a hand's pace:
// the pointer circles the rings' centre 90 px out, one sample a frame, the
// last in the frame the button is let go, and the second turn is pressed
// some frames later or in that same frame. Each ring turns by the whole
// way the pointer went, however quick the drag (a quick turn of 60 degrees
// in two frames is 30 degrees a frame); its partner the other way.
TEST_F(RingsTest, ARingTurnsByTheWholeDragAtAnyPace)
{
    const struct
    {
        float first, second; // degrees, positive clockwise on the screen
        int frames;          // frames a turn
        int between;         // 0: the next press in the frame of the release
    } cases[] = {{60.0f, -40.0f, 20, 10},
                 {60.0f, -40.0f, 4, 10},
                 {60.0f, -40.0f, 2, 10},
                 {60.0f, 45.0f, 12, 0},
                 {-90.0f, 30.0f, 3, 0}};
    constexpr float kRadians = 3.1415927f / 180.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) + " degrees in " +
                     std::to_string(c.frames) + " frames each, " + std::to_string(c.between) + " between");
        Shutdown();
        Boot("rings.kelmmap", 7);
        Launch();
        const vec2 centre = ScreenCentre(kDial + ".Middle");
        const float middle = Ring("Middle")->GetRotation();
        const float small = Ring("Small")->GetRotation();
        TurnAtAPace(centre, 90.0f, {c.first, c.second}, c.frames, c.between);
        const float turned = (c.first + c.second) * kRadians;
        // A pixel of the pointer's samples is about a third of a degree.
        EXPECT_NEAR(Ring("Middle")->GetRotation() - middle, turned, 1.0f * kRadians);
        EXPECT_NEAR(Ring("Small")->GetRotation() - small, -turned, 1.0f * kRadians) << "its partner";
        EXPECT_EQ(Minigame()->GetHeldRing(), nullptr);
    }
}

// Ring 1's highlight fades in when it is grabbed and out when it is let go;
// the other rings have none.
TEST_F(RingsTest, AGrabbedRingsHighlightFadesInAndOutAgainAtTheDrop)
{
    Launch();
    const auto glow = Find<CWidget>(kDial + ".Large.Glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_FALSE(glow->IsVisible());
    SEventCallInfo call;
    call.sender = Ring("Large");
    Minigame()->OnRingClick(call);
    ASSERT_EQ(Minigame()->GetHeldRing(), Ring("Large"));
    Frames(8); // 0.125 s: halfway
    EXPECT_TRUE(glow->IsVisible());
    EXPECT_NEAR(glow->GetColor().a, 0.5f, 0.05f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(glow->GetColor().a, 1.0f);
    Minigame()->DropHoldObject();
    Frames(8);
    EXPECT_NEAR(glow->GetColor().a, 0.5f, 0.05f) << "fading out";
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(glow->GetColor().a, 0.0f);
    EXPECT_FALSE(glow->IsVisible());
    // A ring without a highlight is grabbed and let go all the same.
    call.sender = Ring("Small");
    Minigame()->OnRingClick(call);
    EXPECT_EQ(Minigame()->GetHeldRing(), Ring("Small"));
    Minigame()->DropHoldObject();
    EXPECT_FALSE(glow->IsVisible()) << "another ring's grab leaves ring 1's highlight alone";
}

// "rotate_click" every 0.05 s of turning: eight turning frames of 1/64 s
// play it twice (after the fourth and the eighth); a ring held still plays
// nothing.
TEST_F(RingsTest, TheRotateSoundPlaysOncePerIntervalOfTurningOnly)
{
    Launch();
    const int before = Minigame()->GetRotateSoundCount();
    Circle(Ring("Large"), -0.4f, 8);
    EXPECT_EQ(Minigame()->GetRotateSoundCount() - before, 2);
    SEventCallInfo call;
    call.sender = Ring("Middle");
    Minigame()->OnRingClick(call);
    Seconds(0.5f);
    EXPECT_EQ(Minigame()->GetRotateSoundCount() - before, 2) << "a ring held still is silent";
    Minigame()->DropHoldObject();
}

// "Time to fire sound" 0: the sound starts in every frame a ring is held,
// turning or held still.
TEST_F(RingsTest, WithNoSoundIntervalAHeldRingSoundsEveryFrame)
{
    ASSERT_TRUE(SetPropertyValue(*Minigame(), "Time to fire sound", std::string("0")));
    Launch();
    const int before = Minigame()->GetRotateSoundCount();
    SEventCallInfo call;
    call.sender = Ring("Middle");
    Minigame()->OnRingClick(call);
    Frames(10);
    EXPECT_EQ(Minigame()->GetRotateSoundCount() - before, 10);
    Minigame()->DropHoldObject();
    Frames(5);
    EXPECT_EQ(Minigame()->GetRotateSoundCount() - before, 10) << "silent once let go";
}

// A ring held without a drag of its own (grabbed by a script) is let go in
// the frame the left button is released.
TEST_F(RingsTest, AHeldRingIsLetGoWhenTheLeftButtonIsReleased)
{
    Launch();
    SEventCallInfo call;
    call.sender = Ring("Large");
    Minigame()->OnRingClick(call);
    Frames(2);
    ASSERT_EQ(Minigame()->GetHeldRing(), Ring("Large"));
    Frames(10);
    ASSERT_EQ(Minigame()->GetHeldRing(), Ring("Large")) << "held until a release";
    ClickAt(900.0f, 20.0f);
    EXPECT_EQ(Minigame()->GetHeldRing(), nullptr);
}

// While a ring is held the pattern is not tested: rings put on their
// targets under a held ring finish only in the frame after the drop.
TEST_F(RingsTest, APatternSolvedUnderAHeldRingFinishesOnlyAfterTheDrop)
{
    Launch();
    SEventCallInfo call;
    call.sender = Ring("Small");
    Minigame()->OnRingClick(call);
    for (const char* name : {"Large", "Middle", "Small"})
        Ring(name)->SetRotation(0.0f);
    Frames(10);
    EXPECT_EQ(Finishes(), 0);
    Minigame()->DropHoldObject();
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
}

// A minigame whose "Rings Parent" holds no ring has none, and its pattern
// holds: it finishes in its first frame of play.
TEST_F(RingsTest, WithNoRingsThePatternHoldsAndTheGameFinishes)
{
    ASSERT_TRUE(SetPropertyValue(*Minigame(), "Rings Parent", std::string("4931:34:0:0:0:0:0:0:0:3:0")));
    Minigame()->InitializeGame();
    ASSERT_EQ(Minigame()->GetRingCount(), 0u);
    EXPECT_TRUE(Minigame()->IsPatternWithinTolerance(0.5f));
    Launch();
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
}

// The pattern test, ring by ring (widest first), against "Desired Degrees"
// read as radians modulo a full turn, a missing entry 0.
TEST_F(RingsTest, ThePatternTestWrapsTargetsAndRotations)
{
    constexpr float kDegree = 3.1415927f / 180.0f;
    const struct
    {
        const char* what;
        std::string desired;
        float rotations[3];
        float tolerance;
        bool within;
    } cases[] = {
        {"targets of a full turn either way and 0", "6.2831855|-6.2831855|0", {0.0f, 0.0f, 0.0f}, 0.5f, true},
        {"rotations of a full turn either way", "0|0|0", {6.2831855f, -6.2831855f, 0.0f}, 0.5f, true},
        {"359.8 degrees is 0.2 from 0", "0|0|0", {359.8f * kDegree, 0.0f, 0.0f}, 0.5f, true},
        {"missing entries are 0", "", {359.8f * kDegree, 0.3f * kDegree, -0.4f * kDegree}, 0.5f, true},
        {"359 degrees is a degree off", "0|0|0", {359.0f * kDegree, 0.0f, 0.0f}, 0.5f, false},
        {"a degree off is within 10", "0|0|0", {359.0f * kDegree, 0.0f, 0.0f}, 10.0f, true},
        {"the last ring off", "1|2|3", {1.0f, 2.0f, 3.0f + 12.0f * kDegree}, 10.0f, false},
        {"the difference across the full turn", "0.1", {6.2f, 0.0f, 0.0f}, 11.0f, true},
        {"the same, 10.5 degrees", "0.1", {6.2f, 0.0f, 0.0f}, 10.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto desired = Minigame()->FindProperty("Desired Degrees", "");
        ASSERT_TRUE(desired && desired->SetFromString(c.desired));
        const char* names[] = {"Large", "Middle", "Small"};
        for (int i = 0; i < 3; ++i)
            Ring(names[i])->SetRotation(c.rotations[i]);
        EXPECT_EQ(Minigame()->IsPatternWithinTolerance(c.tolerance), c.within);
    }
}

// Ring 3 at -0.15 rad (8.6 degrees) after the drop: within the tolerance,
// the rings align over 1 s; a grab meanwhile holds nothing.
TEST_F(RingsTest, APatternWithinTheToleranceAlignsOverASecondAndThenFinishes)
{
    Launch();
    Circle(Ring("Large"), -0.4f, 8);
    Circle(Ring("Small"), 0.05f, 2);
    const int dropped = Frame();
    Frames(2);
    ASSERT_TRUE(Minigame()->IsAligning());
    SEventCallInfo call;
    call.sender = Ring("Middle");
    Minigame()->OnRingClick(call);
    EXPECT_EQ(Minigame()->GetHeldRing(), nullptr) << "no grab while the rings align";
    Frames(dropped + 57 - Frame());
    EXPECT_EQ(Finishes(), 0) << "0.9 s after the drop";
    Frames(14);
    EXPECT_EQ(Finishes(), 1) << "1.1 s after the drop";
    for (const char* name : {"Large", "Middle", "Small"})
    {
        const float rotation = Ring(name)->GetRotation();
        EXPECT_NEAR(std::remainder(rotation, 6.2831855f), 0.0f, 1e-4f) << name;
    }
}

// The same alignment finishes in the frame every ring comes within half a
// degree of its target: ring 3's 0.15 rad turn over 1 s at 64 frames a
// second is that close after its 61st frame, three frames before the turn
// has run its second.
TEST_F(RingsTest, TheAlignmentFinishesOnceEveryRingIsWithinHalfADegree)
{
    Launch();
    Circle(Ring("Large"), -0.4f, 8);
    Circle(Ring("Small"), 0.05f, 2);
    const int dropped = Frame();
    int finishedAt = -1;
    while (finishedAt < 0 && Frame() < dropped + 80)
    {
        Frames(1);
        if (Finishes() == 1)
            finishedAt = Frame() - dropped;
    }
    EXPECT_GE(finishedAt, 60);
    EXPECT_LE(finishedAt, 63) << "the turn runs until 65 frames after the drop";
}

// "2;1;0.5\n2;2;1\n1;2;1": the bad second entry is logged once, under the
// minigame's full name; the link before it stays, the one after it is lost.
TEST_F(RingsTest, ABadPartnersEntryIsLoggedOnceAndEndsTheLinks)
{
    Minigame("Screen.Bad")->LaunchGame();
    // The set-up reads the text (as a location entry does it).
    const LogCapture log;
    Minigame("Screen.Bad")->InitializeGame();
    EXPECT_EQ(log.Count("Partners description parse error"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count(Minigame("Screen.Bad")->GetFullName() + ": Partners description parse error"), 1u)
        << testing::PrintToString(log.Lines());
    const float outer = Ring("Outer", "Screen.Bad")->GetRotation();
    Circle(Ring("Inner", "Screen.Bad"), 0.2f, 4, "Screen.Bad");
    EXPECT_NEAR(Ring("Inner", "Screen.Bad")->GetRotation(), 1.2f, 1e-4f);
    EXPECT_NEAR(Ring("Outer", "Screen.Bad")->GetRotation(), outer + 0.1f, 1e-4f) << "the entry before the bad one";
    const float inner = Ring("Inner", "Screen.Bad")->GetRotation();
    Circle(Ring("Outer", "Screen.Bad"), 0.2f, 4, "Screen.Bad");
    EXPECT_NEAR(Ring("Inner", "Screen.Bad")->GetRotation(), inner, 1e-6f) << "the entry after the bad one";
}

// The rings of "Bad" are written without "Allow Drag" and "Move with drag":
// the set-up lets them drag in place, so the player turns one through the
// window's input, and it hides ring 1's highlight, left shown.
TEST_F(RingsTest, TheSetUpMakesEachRingTurnUnderADragAndHidesTheHighlights)
{
    const std::shared_ptr<CRingsMinigame> bad = Minigame("Screen.Bad");
    const auto shine = Find<CWidget>("Screen.Bad.Outer.Shine");
    ASSERT_NE(shine, nullptr);
    bad->LaunchGame();
    bad->InitializeGame();
    Frames(2);
    EXPECT_FALSE(shine->IsVisible());
    const std::shared_ptr<CMinigameObject> inner = Ring("Inner", "Screen.Bad");
    const float before = inner->GetRotation();
    const vec2 place = inner->GetGlobalPosition();
    const vec2 centre = ScreenCentre("Screen.Bad.Inner");
    MinigameRig::Circle("Screen.Bad.Inner", centre + vec2(-20.0f, 0.0f), 90.0f, 9);
    EXPECT_GT(inner->GetRotation() - before, 0.3f) << "turned by the drag";
    EXPECT_EQ(inner->GetGlobalPosition(), place) << "turned in place";
    EXPECT_EQ(bad->GetHeldRing(), nullptr);
}

// The partners text, rule by rule, for three rings: the links read and
// whether the text was read without a bad entry.
TEST(RingsPartners, TheTextIsReadByItsExactRules)
{
    using Link = CRingsMinigame::SRingLink;
    const struct
    {
        const char* what;
        std::string text;
        bool read;
        std::vector<Link> links;
    } cases[] = {
        {"empty", "", true, {}},
        {"two entries", "1;2;0.5\\n2;3;-1", true, {{1, 2, 0.5f}, {2, 3, -1.0f}}},
        {"a line break after the last", "1;2;0.5\\n2;3;-1\\n", true, {{1, 2, 0.5f}, {2, 3, -1.0f}}},
        {"a backslash as the last character", "1;2;0.5\\", true, {{1, 2, 0.5f}}},
        {"blanks before and after the numbers", " 1 ; 2\t;  0.5 \\n3 ;1;2", true, {{1, 2, 0.5f}, {3, 1, 2.0f}}},
        {"a signed ratio and an exponent", "1;2;+0.5\\n2;1;-2.5e1", true, {{1, 2, 0.5f}, {2, 1, -25.0f}}},
        {"a ratio that is no number reads 0", "1;2;x\\n2;1;.5", true, {{1, 2, 0.0f}, {2, 1, 0.5f}}},
        {"text after the ratio up to the backslash", "1;2;0.5 and more\\n2;1;1", true, {{1, 2, 0.5f}, {2, 1, 1.0f}}},
        {"a real line break loses the rest", "1;2;0.5\n2;3;-1", true, {{1, 2, 0.5f}}},
        {"a sign before the ring", "+2;1;1", false, {}},
        {"a sign before the partner", "1;-2;1", false, {}},
        {"a letter before the ;", "1x;2;1", false, {}},
        {"no number", ";2;1", false, {}},
        {"ring 0", "1;2;1\\n0;1;1", false, {{1, 2, 1.0f}}},
        {"a ring above the count", "1;4;1", false, {}},
        {"a ring its own partner", "2;2;1", false, {}},
        {"a missing ratio", "1;2", false, {}},
        {"a number beyond an int", "99999999999;1;1", false, {}},
        {"a ratio beyond a float", "1;2;1e40", false, {}},
        {"entries after a bad one", "1;2;1\\n2;2;1\\n3;1;1", false, {{1, 2, 1.0f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Link> links;
        EXPECT_EQ(CRingsMinigame::ParsePartnerLinks(c.text, 3, links), c.read);
        EXPECT_EQ(links.size(), c.links.size());
        for (size_t i = 0; i < std::min(links.size(), c.links.size()); ++i)
        {
            EXPECT_EQ(links[i].ring, c.links[i].ring) << i;
            EXPECT_EQ(links[i].partner, c.links[i].partner) << i;
            EXPECT_FLOAT_EQ(links[i].ratio, c.links[i].ratio) << i;
        }
    }
}

// The first set-up scrambles the rings; a skip aligns them and finishes.
TEST_F(RingsTest, TheFirstSetUpScramblesAndASkipAlignsAndFinishes)
{
    const std::shared_ptr<CRingsMinigame> dial = Minigame();
    ASSERT_TRUE(SetPropertyValue(*dial, "FirstTimeInitialized", std::string("1")));
    // As the first entry of a location does.
    dial->InitializeGame();
    const float turns[] = {Ring("Large")->GetRotation() - 0.4f, Ring("Middle")->GetRotation() - 0.2f,
                           Ring("Small")->GetRotation() + 0.2f};
    EXPECT_GT(std::fabs(turns[0]) + std::fabs(turns[1]) + std::fabs(turns[2]), 0.1f) << "scrambled";
    for (const float turn : turns)
        EXPECT_LT(std::fabs(turn), 40.0f * 3.1415927f) << "within ten turns plus a partner's";
    Launch();
    Frames(10);
    const LogCapture log;
    Skip();
    Seconds(1.5f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(log.Count("MG Finished"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Count("trigger", "Minigame skipped Dial"), 1);
    for (const char* name : {"Large", "Middle", "Small"})
        EXPECT_NEAR(std::remainder(Ring(name)->GetRotation(), 6.2831855f), 0.0f, 1e-3f) << name;
}
} // namespace RingsTests

// The standard row (tests/minigames/StandardTableTest.cpp): ring 1 back by
// 0.4 (ring 2 follows), then ring 3 forward by 0.05, and the alignment;
// saved and reloaded between them. The wrong last move turns ring 3 away.
Tarvo::Test::SMinigameRow RingsRow()
{
    using namespace RingsTests;
    const auto turn = [](const char* ring, float angle) -> RigStep
    {
        return [ring, angle](MinigameRig& rig)
        {
            DriveRing(rig, kDial, ring, angle, 4);
            rig.Seconds(1.5f);
        };
    };
    SMinigameRow row;
    row.name = "Rings";
    row.scene = "rings.kelmmap";
    row.seed = 7;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, turn("Large", -0.4f), turn("Small", 0.05f)};
    row.wrongMove = turn("Small", -0.5f);
    row.saveIndex = 2;
    row.minigame = kDial;
    row.skipSeconds = 1.5f;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"Large", "Middle", "Small"})
        {
            const auto ring = rig.Find<CMinigameObject>(kDial + "." + name);
            ASSERT_NE(ring, nullptr) << name;
            EXPECT_NEAR(std::remainder(ring->GetRotation(), 6.2831855f), 0.0f, 1e-3f) << name;
        }
    };
    return row;
}
