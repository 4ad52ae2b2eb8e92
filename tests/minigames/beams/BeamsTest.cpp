// The light-beams puzzle: its geometry alone, and the puzzle through the rig
// (tests/fixtures/minigames/beams.kelmmap: a 400 x 400 board, a red source
// at (50, 195) facing +x, a mirror M at (200, 200) turning by 45 degrees, a
// target T at (191, 50) requiring red).
#include "minigames/support/MinigameRig.h"

#include "minigames/beams/Beams.h"
#include "effects/ParticleEffect2D.h"
#include "support/EffectBytes.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"

#include <algorithm>
#include <cstring>

#include <cmath>

namespace BeamsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBeams = "Screen.Beams";
const std::string kFixed = "Screen.Fixed";

// ---- Geometry

TEST(BeamsGeometry, PointsOnSides)
{
    const struct
    {
        vec2 a, b, p;
        bool on;
    } cases[] = {
        {{0, 0}, {10, 10}, {5, 5}, true},   {{0, 0}, {10, 10}, {5, 6}, false},
        {{0, 0}, {10, 10}, {11, 11}, false}, {{3, 0}, {3, 10}, {3, 4}, true},
        {{3, 0}, {3, 10}, {3.5f, 4}, false}, {{0, 7}, {10, 7}, {10, 7}, true},
        {{0, 7}, {10, 7}, {-1, 7}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Beams::IsPointOnSegment(c.a, c.b, c.p), c.on) << c.p.x << "," << c.p.y;
}

TEST(BeamsGeometry, ReflectionsOffSidesStayInOneTurn)
{
    // A vertical side (angle pi/2) sends a beam along +x straight back.
    EXPECT_FLOAT_EQ(Beams::ReflectRotation(Beams::SideAngle({190, 210}, {190, 190}), 0.0f), 3.1415927f);
    // A horizontal side sends a beam along +y up (-pi/2, brought into range).
    EXPECT_NEAR(Beams::ReflectRotation(Beams::SideAngle({0, 0}, {20, 0}), 1.5707964f), 4.712389f, 1e-5);
    EXPECT_NEAR(Beams::ReflectRotation(0.0f, 6.0f), 0.28318548f, 1e-5);
}

TEST(BeamsGeometry, RaysLeaveTheBoxAtTheNearestBorder)
{
    const struct
    {
        vec2 start;
        float angle;
        vec2 end;
    } cases[] = {
        {{50, 195}, 0.0f, {400, 195}},
        {{50, 195}, 3.1415927f, {0, 195}},
        {{190, 195}, -1.5707964f, {190, 0}},
        {{100, 100}, 0.7853982f, {400, 400}},
        {{100, 300}, -0.7853982f, {400, 0}},
        {{300, 100}, 2.3561945f, {0, 400}},
        {{300, 200}, 2.3561945f, {100, 400}},
    };
    for (const auto& c : cases)
    {
        const vec2 end = Beams::ClipRay(c.start, c.angle, 400.0f, 400.0f);
        EXPECT_NEAR(end.x, c.end.x, 1e-2) << c.angle;
        EXPECT_NEAR(end.y, c.end.y, 1e-2) << c.angle;
    }
}

TEST(BeamsGeometry, ASegmentCrossesTheNearestSideOfAnOutline)
{
    const std::array<vec2, 4> corners = {vec2(190, 190), vec2(210, 190), vec2(190, 210), vec2(210, 210)};
    vec2 point;
    ASSERT_TRUE(Beams::CrossOutline({50, 195}, {400, 195}, corners, point));
    EXPECT_FLOAT_EQ(point.x, 190.0f);
    EXPECT_FLOAT_EQ(point.y, 195.0f);
    ASSERT_TRUE(Beams::CrossOutline({400, 195}, {50, 195}, corners, point));
    EXPECT_FLOAT_EQ(point.x, 210.0f);
    EXPECT_FALSE(Beams::CrossOutline({50, 150}, {400, 150}, corners, point));
    EXPECT_FALSE(Beams::CrossOutline({50, 195}, {180, 195}, corners, point)) << "ends before the outline";
}

// ---- Through the rig

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

void TurnMirror(MinigameRig& rig)
{
    rig.Click(kBeams + ".Box.M");
    rig.Frames(1);
}

class BeamsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("beams.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Launch(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Beams"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CBeamsMGBoundingBox> Box(const std::string& game = kBeams) const
    {
        return Find<CBeamsMGBoundingBox>(game + ".Box");
    }
    // The drawn segments, in the order they were cast.
    void ExpectSegments(const std::vector<std::pair<vec2, vec2>>& expected, const std::string& game = kBeams) const
    {
        const BeamList& beams = Box(game)->GetInUse();
        ASSERT_EQ(beams.size(), expected.size());
        for (size_t i = 0; i < beams.size(); ++i)
        {
            EXPECT_NEAR(beams[i]->GetStart().x, expected[i].first.x, 1e-3) << i;
            EXPECT_NEAR(beams[i]->GetStart().y, expected[i].first.y, 1e-3) << i;
            EXPECT_NEAR(beams[i]->GetEnd().x, expected[i].second.x, 1e-3) << i;
            EXPECT_NEAR(beams[i]->GetEnd().y, expected[i].second.y, 1e-3) << i;
            EXPECT_TRUE(beams[i]->IsVisible()) << i;
        }
    }
    size_t RootCount(const std::string& game = kBeams) const
    {
        size_t roots = 0;
        for (const auto& child : Box(game)->GetChildren())
            roots += child->GetName() == CBeamsMGBoundingBox::kBeamRoot;
        return roots;
    }
    size_t SegmentsUnderRoot() const
    {
        const auto root = std::dynamic_pointer_cast<CHierarchyObject>(Box()->FindChildByName(CBeamsMGBoundingBox::kBeamRoot));
        return root ? root->GetChildren().size() : 0;
    }
    int Finishes() const { return Count("trigger", "Minigame finished Beams"); }
};

TEST_F(BeamsTest, TheStartCastsTheBeamBackOntoItsSource)
{
    ExpectSegments({{{50, 195}, {190, 195}}, {{190, 195}, {55, 195}}});
    EXPECT_NEAR(Box()->GetInUse()[1]->GetRotation(), 3.1415927f, 1e-5);
    EXPECT_EQ(Box()->GetInUse()[1]->GetHitElement(), Find<CBeamsMGElement>(kBeams + ".Box.S"));
    EXPECT_EQ(Box()->GetInUse()[0]->GetColor(), color(1, 0, 0, 1));
    EXPECT_EQ(Finishes(), 0);
}

// Either button turns the mirror so that its struck side sends the beam up
// onto the target.
TEST_F(BeamsTest, ALeftOrRightClickSendsTheBeamOntoTheTarget)
{
    for (const bool right : {false, true})
    {
        Shutdown();
        Boot("beams.kelmmap", 1);
        Launch(*this);
        if (right)
            RightClick(kBeams + ".Box.M");
        else
            Click(kBeams + ".Box.M");
        Frames(1);
        const float turn = right ? -0.7853982f : 0.7853982f;
        EXPECT_NEAR(Find<CBeamsMGMirror>(kBeams + ".Box.M")->GetRotation(), turn, 1e-6) << right;
        ExpectSegments({{{50, 195}, {190.858f, 195}}, {{190.858f, 195}, {190.858f, 60}}});
        EXPECT_NEAR(Box()->GetInUse()[1]->GetRotation(), 4.712389f, 1e-3) << right;
        EXPECT_EQ(Count("tag", "Beams T hit"), 1) << right;
        EXPECT_EQ(Finishes(), 1) << right;
    }
}

TEST_F(BeamsTest, AMirrorThatCannotTurnFiresItsClickAndTurnsNothing)
{
    Click("Screen.FixedPlaque");
    Frames(1);
    ASSERT_EQ(Count("trigger", "Minigame started Fixed"), 1);
    const auto before = Box(kFixed)->GetInUse();
    // This board lies at (500, 0): each segment is drawn where its start is.
    ASSERT_FALSE(before.empty());
    for (const std::shared_ptr<CBeamsMGBeam>& beam : before)
    {
        EXPECT_NEAR(beam->GetGlobalPosition().x, beam->GetStart().x, 1e-3);
        EXPECT_NEAR(beam->GetGlobalPosition().y, beam->GetStart().y, 1e-3);
    }
    EXPECT_NEAR(before.front()->GetStart().x, 550.0f, 1e-3);
    Click(kFixed + ".Box.M");
    Frames(1);
    EXPECT_EQ(Count("tag", "Fixed M clicked"), 1);
    EXPECT_EQ(Find<CBeamsMGMirror>(kFixed + ".Box.M")->GetRotation(), 0.0f);
    EXPECT_EQ(Box(kFixed)->GetInUse(), before) << "no re-cast";
}

// "OnStartHit" and "OnEndHit" are trigger definitions of every element kind
// as well as event fields, so content can connect functions to them.
TEST_F(BeamsTest, TheHitEventsAreTriggersOfEveryElement)
{
    for (const auto& type : {CBeamsMGElement::GetStaticTypeInfo(), CBeamsMGSource::GetStaticTypeInfo(),
                             CBeamsMGTarget::GetStaticTypeInfo(), CBeamsMGMirror::GetStaticTypeInfo()})
        for (const char* name : {"OnStartHit", "OnEndHit"})
        {
            EXPECT_NE(type->FindTriggerDef(name), nullptr) << type->GetName() << " " << name;
            EXPECT_NE(type->FindField(name, "Events"), nullptr) << type->GetName() << " " << name;
        }
    EXPECT_NE(Find<CBeamsMGTarget>(kBeams + ".Box.T")->GetOrCreateTrigger("OnStartHit"), nullptr);
}

// Every button of a turnable element casts the beams anew (the source is
// turned down behind the board's back first, so a re-cast shows): a left
// click turns the mirror one way, a right click the other, a middle or
// touch click not at all; the widget's own click runs first ("OnClick"
// actions for a left or touch click). While the minigame is not active a
// click does nothing, not even the widget's click events.
TEST_F(BeamsTest, EveryButtonRecastsTheBeamsAndOnlyLeftAndRightTurn)
{
    const struct
    {
        int kind;
        bool active;
        float turn;
        int clickActions;
    } rows[] = {{ClickLeft, true, 0.7853982f, 1}, {ClickRight, true, -0.7853982f, 0}, {ClickMiddle, true, 0.0f, 0},
                {ClickTouch, true, 0.0f, 1},      {ClickLeft, false, 0.0f, 0}};
    for (const auto& row : rows)
    {
        Shutdown();
        Boot("beams.kelmmap", 1);
        Launch(*this);
        Frames(1);
        if (!row.active)
        {
            Find<CBeamsMinigame>(kBeams)->StopGame();
            Frames(1);
        }
        const auto mirror = Find<CBeamsMGMirror>(kBeams + ".Box.M");
        const auto before = Box()->GetInUse();
        Find<CBeamsMGSource>(kBeams + ".Box.S")->SetRotation(1.5707964f);
        mirror->Click(row.kind, mirror->GetGlobalPosition());
        EXPECT_NEAR(mirror->GetRotation(), row.turn, 1e-6) << row.kind << " " << row.active;
        EXPECT_EQ(Count("tag", "Beams M clicked"), row.clickActions) << row.kind << " " << row.active;
        if (row.active)
            ExpectSegments({{{50, 195}, {50, 400}}});
        else
            EXPECT_EQ(Box()->GetInUse(), before) << "no re-cast";
    }
}

// Segments are pooled: clicks back and forth never make more than are in use
// at once.
TEST_F(BeamsTest, ThePoolHoldsTheMostSegmentsEverInUse)
{
    EXPECT_EQ(SegmentsUnderRoot(), 2u);
    // Withdrawn and cast anew three times, as three turns do.
    for (int i = 0; i < 3; ++i)
    {
        Box()->StopBeams();
        Box()->StartBeams();
    }
    EXPECT_EQ(SegmentsUnderRoot(), 2u);
    EXPECT_EQ(Box()->GetInUse().size(), 2u);
    EXPECT_EQ(RootCount(), 1u);
}

// A second start after a stop withdraws the first chain: one segment per
// source and reflection, and the target counts no stale beam.
TEST_F(BeamsTest, ALaunchAfterAStopCastsOneChain)
{
    Find<CBeamsMinigame>(kBeams)->StopGame();
    Frames(1);
    ASSERT_EQ(Count("trigger", "Minigame stopped Beams"), 1);
    Launch(*this);
    Frames(1);
    EXPECT_EQ(Count("trigger", "Minigame started Beams"), 2);
    ExpectSegments({{{50, 195}, {190, 195}}, {{190, 195}, {55, 195}}});
    EXPECT_EQ(Find<CBeamsMGElement>(kBeams + ".Box.S")->GetIncoming().size(), 1u);
}

// Saved and reloaded while running: one "Beam Root", the current beams drawn
// and none of the restored segments left.
TEST_F(BeamsTest, AReloadedRunningGameDrawsOnlyItsCurrentBeams)
{
    SaveAndReload();
    Frames(1);
    EXPECT_EQ(RootCount(), 1u);
    ExpectSegments({{{50, 195}, {190, 195}}, {{190, 195}, {55, 195}}});
    EXPECT_EQ(SegmentsUnderRoot(), 2u);
    TurnMirror(*this);
    EXPECT_EQ(Finishes(), 1);
}

// A reset leaves the board and the minigame as they were: the mirror keeps
// its turn, the beams stay drawn, the minigame stays active and unfinished.
TEST_F(BeamsTest, AResetChangesNeitherTheBoardNorTheMinigame)
{
    const auto game = Find<CBeamsMinigame>(kBeams);
    ASSERT_NE(game, nullptr);
    game->ResetGame();
    Frames(2);
    EXPECT_EQ(Find<CBeamsMGMirror>(kBeams + ".Box.M")->GetRotation(), 0.0f);
    ExpectSegments({{{50, 195}, {190, 195}}, {{190, 195}, {55, 195}}});
    EXPECT_TRUE(game->IsActive());
    EXPECT_FALSE(game->IsFinished());
    TurnMirror(*this);
    EXPECT_EQ(Finishes(), 1) << "the board still plays";
}

// A board without targets has nothing left to ask: its start finishes it.
class BeamsStartTest : public MinigameRig
{
};

TEST_F(BeamsStartTest, ABoardWithoutTargetsFinishesAsItStarts)
{
    EditFixture(
        [](std::string& text)
        {
            const size_t from = text.find("<OBJECT NAME=\"T\" CLASSNAME=\"CBeamsMGTarget\" "
                                          "GUID=\"4930:309:0:0:0:0:0:0:2:14:0\">");
            ASSERT_NE(from, std::string::npos);
            const std::string last = "Beams T left</PROPERTY></SCHEMA></OBJECT></OBJECT>\n</OBJECT>\n";
            const size_t to = text.find(last, from);
            ASSERT_NE(to, std::string::npos);
            text.erase(from, to + last.size() - from);
        });
    Boot("beams.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Find<CBeamsMGTarget>(kBeams + ".Box.T"), nullptr);
    EXPECT_EQ(Count("trigger", "Minigame finished Beams"), 0);
    Launch(*this);
    Frames(1);
    EXPECT_EQ(Count("trigger", "Minigame started Beams"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Beams"), 1);
}

const char* const kLongChain = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4930:309:0:0:0:0:0:0:3:1:0">
<OBJECT NAME="Box" CLASSNAME="CBeamsMGBoundingBox" GUID="4930:309:0:0:0:0:0:0:3:2:0"><SCHEMA>
<PROPERTY NAME="Width">400</PROPERTY><PROPERTY NAME="Height">400</PROPERTY></SCHEMA>
<OBJECT NAME="S" CLASSNAME="CBeamsMGSource" GUID="4930:309:0:0:0:0:0:0:3:3:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">200:150</PROPERTY><PROPERTY NAME="Transformation.Pivot">5:5</PROPERTY>
<PROPERTY NAME="Transformation.Rotation">0.05</PROPERTY><PROPERTY NAME="Width">10</PROPERTY><PROPERTY NAME="Height">10</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="A" CLASSNAME="CBeamsMGMirror" GUID="4930:309:0:0:0:0:0:0:3:4:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">300:200</PROPERTY><PROPERTY NAME="Transformation.Pivot">10:200</PROPERTY>
<PROPERTY NAME="Width">20</PROPERTY><PROPERTY NAME="Height">400</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="B" CLASSNAME="CBeamsMGMirror" GUID="4930:309:0:0:0:0:0:0:3:5:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">100:200</PROPERTY><PROPERTY NAME="Transformation.Pivot">10:200</PROPERTY>
<PROPERTY NAME="Width">20</PROPERTY><PROPERTY NAME="Height">400</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="Open" CLASSNAME="CBeamsMGTarget" GUID="4930:309:0:0:0:0:0:0:3:6:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">380:380</PROPERTY><PROPERTY NAME="Width">10</PROPERTY><PROPERTY NAME="Height">10</PROPERTY></SCHEMA></OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";

// A source S aims at a target T across an empty board; a mirror M lies off
// the ray. The target's requirements are written into the scene per row.
std::string RequirementsBoard(const char* bits, const char* colours, const char* sources)
{
    const std::string red = bits[0] == '1' ? "1" : "0", green = bits[1] == '1' ? "1" : "0",
                      blue = bits[2] == '1' ? "1" : "0";
    std::string required;
    if (*colours)
        required += std::string("<PROPERTY NAME=\"Required beam colors\">") + colours + "</PROPERTY>";
    if (*sources)
        required += std::string("<PROPERTY NAME=\"Required beam sources\">") + sources + "</PROPERTY>";
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4930:309:0:0:0:0:0:0:4:1:0">
<OBJECT NAME="Box" CLASSNAME="CBeamsMGBoundingBox" GUID="4930:309:0:0:0:0:0:0:4:2:0"><SCHEMA>
<PROPERTY NAME="Width">400</PROPERTY><PROPERTY NAME="Height">400</PROPERTY></SCHEMA>
<OBJECT NAME="S" CLASSNAME="CBeamsMGSource" GUID="4930:309:0:0:0:0:0:0:4:3:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">50:200</PROPERTY><PROPERTY NAME="Transformation.Pivot">5:5</PROPERTY>
<PROPERTY NAME="Width">10</PROPERTY><PROPERTY NAME="Height">10</PROPERTY>
<PROPERTY NAME="Beam Color Components.Red">)") + red + R"(</PROPERTY>
<PROPERTY NAME="Beam Color Components.Green">)" + green + R"(</PROPERTY>
<PROPERTY NAME="Beam Color Components.Blue">)" + blue + R"(</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="M" CLASSNAME="CBeamsMGMirror" GUID="4930:309:0:0:0:0:0:0:4:4:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">200:350</PROPERTY><PROPERTY NAME="Transformation.Pivot">10:10</PROPERTY>
<PROPERTY NAME="Width">20</PROPERTY><PROPERTY NAME="Height">20</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="T" CLASSNAME="CBeamsMGTarget" GUID="4930:309:0:0:0:0:0:0:4:5:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">300:200</PROPERTY><PROPERTY NAME="Transformation.Pivot">10:10</PROPERTY>
<PROPERTY NAME="Width">20</PROPERTY><PROPERTY NAME="Height">20</PROPERTY>)" +
           required + R"(</SCHEMA></OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";
}

// A required colour is met only by a beam of exactly that colour (components
// 0 or 1, alpha 1; a source with no component casts black); a required
// source only by a beam cast by that source, never by an element that casts
// none.
TEST(BeamsTarget, TheRequirementsAreMetExactly)
{
    StartMinigameClasses();
    const char* const kS = "4930:309:0:0:0:0:0:0:4:3:0";
    const char* const kM = "4930:309:0:0:0:0:0:0:4:4:0";
    const struct
    {
        const char* name;
        const char* bits;
        const char* colours;
        const char* sources;
        bool satisfied;
    } rows[] = {
        {"RedMeetsRed", "100", "1:0:0:1", "", true},
        {"RedMissesHalfAlpha", "100", "1:0:0:0.5", "", false},
        {"RedMissesHalfRed", "100", "0.5:0:0:1", "", false},
        {"WhiteMissesRed", "111", "1:0:0:1", "", false},
        {"NoComponentCastsBlack", "000", "0:0:0:1", "", true},
        {"TheSourceIsMet", "111", "", kS, true},
        {"AMirrorCastsNoBeamOfItsOwn", "111", "", kM, false},
    };
    for (const auto& row : rows)
    {
        const std::string text = RequirementsBoard(row.bits, row.colours, row.sources);
        std::vector<uint8_t> bytes(text.begin(), text.end());
        const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
        ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "targets"), true)) << row.name;
        const auto box = std::dynamic_pointer_cast<CBeamsMGBoundingBox>(scene->FindObjectByPath("Screen.Box"));
        const auto target = std::dynamic_pointer_cast<CBeamsMGTarget>(scene->FindObjectByPath("Screen.Box.T"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(target, nullptr);
        box->SetupBoard();
        box->StartBeams();
        ASSERT_EQ(target->GetIncoming().size(), 1u) << row.name;
        EXPECT_EQ(target->IsSatisfied(), row.satisfied) << row.name;
        box->StopBeams();
        scene->Finalize();
    }
}

// Two facing mirrors bounce a ray back and forth: the chain stops after its
// twelfth segment, which the last mirror records without reflecting; a
// withdrawal empties every list. A target that needs nothing is satisfied
// with no beam.
TEST_F(BeamsTest, AChainOverMirrorsStopsAfterItsTwelfthSegment)
{
    const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    std::vector<uint8_t> bytes(kLongChain, kLongChain + std::strlen(kLongChain));
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "chain"), true));
    const auto box = std::dynamic_pointer_cast<CBeamsMGBoundingBox>(scene->FindObjectByPath("Screen.Box"));
    ASSERT_NE(box, nullptr);
    box->SetupBoard();
    box->StartBeams();
    const BeamList& beams = box->GetInUse();
    ASSERT_EQ(beams.size(), 12u);
    EXPECT_EQ(beams.back()->GetDepth(), 11u);
    const auto last = beams.back()->GetHitElement();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetIncoming().back(), beams.back()) << "recorded by the mirror it reaches";
    EXPECT_TRUE(std::none_of(last->GetOutgoing().begin(), last->GetOutgoing().end(),
                             [](const std::shared_ptr<CBeamsMGBeam>& beam) { return beam->GetDepth() == 12u; }));
    EXPECT_TRUE(std::dynamic_pointer_cast<CBeamsMGTarget>(scene->FindObjectByPath("Screen.Box.Open"))->IsSatisfied());
    box->StopBeams();
    EXPECT_TRUE(box->GetInUse().empty());
    for (const std::shared_ptr<CBeamsMGElement>& element : box->GetElements())
    {
        EXPECT_TRUE(element->GetIncoming().empty()) << element->GetName();
        EXPECT_TRUE(element->GetOutgoing().empty()) << element->GetName();
    }
    scene->Finalize();
}

TEST(BeamsSegment, ASegmentIsLaidFromItsStartToItsEnd)
{
    CBeamsMGBeam beam;
    beam.SetHeight(5.0f);
    beam.SetStart(vec2(100, 100));
    beam.SetEnd(vec2(200, 100));
    EXPECT_FLOAT_EQ(beam.GetPivot().x, 2.5f);
    EXPECT_FLOAT_EQ(beam.GetPivot().y, 2.5f);
    EXPECT_FLOAT_EQ(beam.GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(beam.GetPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(beam.GetWidth(), 102.5f);
    beam.SetColorBits(1, 0, 1);
    EXPECT_EQ(beam.GetColor(), color(1, 0, 1, 1));
}

// A segment's particle effect (40 particles a second for ever, each living
// 1 s) is fitted to the segment and run on by 100 s at every placement, then
// plays on: settled at once instead of starting with its first particle.
class BeamsSettleTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        SEmitterBytes emitter;
        emitter.frequency = 40.0f;
        emitter.duration = 0.0f;
        emitter.life = 1.0f;
        const Bytes bytes = CompiledEffect({emitter});
        Write("Game/sparkles.tarvoeffect", std::string(bytes.begin(), bytes.end()));
        Boot("beams.kelmmap", 1);
    }
};

TEST_F(BeamsSettleTest, ASegmentsEffectTakesItsSizeAndPlaceAndLooksSettled)
{
    const auto box = Object(kBeams + ".Box");
    ASSERT_NE(box, nullptr);
    const auto hierarchy = box->GetHierarchy();
    const auto beam = std::dynamic_pointer_cast<CBeamsMGBeam>(hierarchy->CreateObject("Seg", "CBeamsMGBeam", box));
    ASSERT_NE(beam, nullptr);
    const auto effect =
        std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CreateObject("Glow", "CParticleEffect2D", beam));
    ASSERT_NE(effect, nullptr);
    effect->SetEffectFile("sparkles.tarvoeffect");
    ASSERT_NE(effect->GetEffectInstance(), nullptr);
    EXPECT_FALSE(effect->IsPlaying());

    beam->SetHeight(6.0f);
    const struct
    {
        vec2 end;
        float width;
        float settled; // the run's time after the placement (SetStart placed it once)
    } placements[] = {{vec2(200, 100), 103.0f, 200.0f}, {vec2(100, 140), 43.0f, 300.0f}};
    beam->SetStart(vec2(100, 100));
    for (const auto& placement : placements)
    {
        beam->SetEnd(placement.end);
        SCOPED_TRACE(placement.width);
        EXPECT_FLOAT_EQ(beam->GetWidth(), placement.width);
        EXPECT_FLOAT_EQ(effect->GetRunState().genMapSizeOverride.x, placement.width);
        EXPECT_FLOAT_EQ(effect->GetRunState().genMapSizeOverride.y, 6.0f);
        EXPECT_FLOAT_EQ(effect->GetPosition().x, placement.width * 0.5f);
        EXPECT_FLOAT_EQ(effect->GetPosition().y, 0.0f);
        EXPECT_TRUE(effect->IsPlaying());
        EXPECT_FALSE(effect->IsHeld());
        EXPECT_NEAR(effect->GetRunState().time, placement.settled, 0.5);
        // 40 a second living 1 s: about 40 at once, not a first few.
        EXPECT_GE(effect->GetLiveParticleCount(), 35u);
    }
}
} // namespace BeamsTests

Tarvo::Test::SMinigameRow BeamsRow()
{
    using namespace BeamsTests;
    SMinigameRow row;
    row.name = "Beams";
    row.scene = "beams.kelmmap";
    row.solve = {Launch, TurnMirror};
    row.saveIndex = 1;
    row.minigame = kBeams;
    row.afterSkip = [](MinigameRig& rig)
    { EXPECT_EQ(rig.Find<CBeamsMGMirror>(kBeams + ".Box.M")->GetRotation(), 0.0f) << "a skip turns no mirror"; };
    return row;
}

namespace BeamsTests
{
// ---- A plank mirror against its picture

// A ray from each of the four sides onto a plank drawn as a back-slash
// (turned a quarter of a half turn: its picture runs from the top left down
// to the bottom right) or as a slash: it meets the plank's outline, on the
// long face it comes to, and leaves from there the way a mirror of the drawn
// slant sends it. A ray along a flat or upright plank meets one of its ends,
// which are no walls, and stops there.
namespace Plank
{
constexpr float kPi = 3.1415927f;

enum class EWay
{
    Right,
    Down,
    Left,
    Up
};

enum class ELie
{
    BackSlash,
    Slash,
    Flat,
    Upright
};

struct SPlankRow
{
    const char* name;
    EWay in;
    ELie lie;
    EWay out;
    // Only the face at its top edge is a wall: a ray onto its back stops there.
    bool topOnly = false;
    bool stops = false;
};

void PrintTo(const SPlankRow& row, std::ostream* out)
{
    *out << row.name;
}

vec2 Unit(EWay way)
{
    switch (way)
    {
    case EWay::Right: return {1.0f, 0.0f};
    case EWay::Down: return {0.0f, 1.0f};
    case EWay::Left: return {-1.0f, 0.0f};
    case EWay::Up: return {0.0f, -1.0f};
    }
    return {};
}

const char* Turn(ELie lie)
{
    switch (lie)
    {
    case ELie::BackSlash: return "0.7853982";
    case ELie::Slash: return "2.3561945";
    case ELie::Flat: return "0";
    case ELie::Upright: return "1.5707964";
    }
    return "0";
}

class BeamsPlankTest : public MinigameRig, public testing::WithParamInterface<SPlankRow>
{
};

TEST_P(BeamsPlankTest, TheRayTurnsOffThePlanksFaceAsItsPictureSlants)
{
    const SPlankRow& row = GetParam();
    const vec2 in = Unit(row.in);
    // The source 150 units back from the plank's middle, its ray toward it.
    const vec2 source{200.0f - 150.0f * in.x, 200.0f - 150.0f * in.y};
    const float sourceTurn = std::atan2(in.y, in.x) < 0.0f ? std::atan2(in.y, in.x) + 2.0f * kPi : std::atan2(in.y, in.x);
    EditFixture(
        [&](std::string& text)
        {
            const auto put = [&](const std::string& key, const std::string& value)
            { text.replace(text.find(key), key.size(), value); };
            put(">SOURCE_AT<", ">" + std::to_string(int(source.x)) + ":" + std::to_string(int(source.y)) + "<");
            put(">SOURCE_TURN<", ">" + std::to_string(sourceTurn) + "<");
            put(">PLANK_TURN<", std::string(">") + Turn(row.lie) + "<");
            if (row.topOnly)
            {
                ASSERT_EQ(SetFixtureProperty(text, "CBeamsMGMirror", "Active walls.Bottom", "0"), 1);
            }
        });
    Boot("beams_plank.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Launch(*this);
    Frames(1);

    // The plank's picture lies as the row says: its long edge falls toward
    // the right for a back-slash and rises for a slash.
    vec2 corners[4];
    Find<CBeamsMGMirror>(kBeams + ".Box.P")->GetGlobalCorners(corners);
    const vec2 edge = corners[1] - corners[0];
    switch (row.lie)
    {
    case ELie::BackSlash: EXPECT_GT(edge.x * edge.y, 1.0f) << edge.x << "," << edge.y; break;
    case ELie::Slash: EXPECT_LT(edge.x * edge.y, -1.0f) << edge.x << "," << edge.y; break;
    case ELie::Flat: EXPECT_NEAR(edge.y, 0.0f, 1e-3f) << edge.x << "," << edge.y; break;
    case ELie::Upright: EXPECT_NEAR(edge.x, 0.0f, 1e-3f) << edge.x << "," << edge.y; break;
    }

    // The plank is 56 x 12 about its middle (200, 200): a ray toward the
    // middle meets a slanted plank's face 6 * sqrt(2) before it, and a ray
    // along the plank its end 28 before it.
    const bool along = row.lie == ELie::Flat || row.lie == ELie::Upright;
    const float reach = along ? 28.0f : 6.0f * std::sqrt(2.0f);
    const vec2 meets{200.0f - reach * in.x, 200.0f - reach * in.y};
    const BeamList& beams = Find<CBeamsMGBoundingBox>(kBeams + ".Box")->GetInUse();
    ASSERT_GE(beams.size(), 1u);
    EXPECT_NEAR(beams[0]->GetEnd().x, meets.x, 0.01f);
    EXPECT_NEAR(beams[0]->GetEnd().y, meets.y, 0.01f);
    if (row.stops)
    {
        EXPECT_EQ(beams.size(), 1u) << "no ray leaves the plank";
        return;
    }
    ASSERT_GE(beams.size(), 2u);
    // The ray leaves from where it met the plank.
    EXPECT_NEAR(beams[1]->GetStart().x, meets.x, 0.01f);
    EXPECT_NEAR(beams[1]->GetStart().y, meets.y, 0.01f);
    const vec2 out = Unit(row.out);
    const vec2 went = beams[1]->GetEnd() - beams[1]->GetStart();
    const float length = std::sqrt(went.x * went.x + went.y * went.y);
    ASSERT_GT(length, 100.0f);
    EXPECT_NEAR(went.x / length, out.x, 1e-3f);
    EXPECT_NEAR(went.y / length, out.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    FourWaysTwoSlants, BeamsPlankTest,
    testing::Values(SPlankRow{"RightOntoBackSlashGoesDown", EWay::Right, ELie::BackSlash, EWay::Down},
                    SPlankRow{"RightOntoSlashGoesUp", EWay::Right, ELie::Slash, EWay::Up},
                    SPlankRow{"LeftOntoBackSlashGoesUp", EWay::Left, ELie::BackSlash, EWay::Up},
                    SPlankRow{"LeftOntoSlashGoesDown", EWay::Left, ELie::Slash, EWay::Down},
                    SPlankRow{"DownOntoBackSlashGoesRight", EWay::Down, ELie::BackSlash, EWay::Right},
                    SPlankRow{"DownOntoSlashGoesLeft", EWay::Down, ELie::Slash, EWay::Left},
                    SPlankRow{"UpOntoBackSlashGoesLeft", EWay::Up, ELie::BackSlash, EWay::Left},
                    SPlankRow{"UpOntoSlashGoesRight", EWay::Up, ELie::Slash, EWay::Right},
                    // The top edge of a back-slash faces up and right.
                    SPlankRow{"LeftOntoAOneSidedBackSlashsFaceGoesUp", EWay::Left, ELie::BackSlash, EWay::Up, true},
                    SPlankRow{"RightOntoAOneSidedBackSlashsBackStops", EWay::Right, ELie::BackSlash, EWay::Right, true,
                              true},
                    SPlankRow{"UpOntoAOneSidedBackSlashsBackStops", EWay::Up, ELie::BackSlash, EWay::Up, true, true},
                    // Along the plank the ray meets an end, which is no wall.
                    SPlankRow{"RightAlongAFlatPlankStopsAtItsEnd", EWay::Right, ELie::Flat, EWay::Right, false, true},
                    SPlankRow{"LeftAlongAFlatPlankStopsAtItsEnd", EWay::Left, ELie::Flat, EWay::Left, false, true},
                    SPlankRow{"DownAlongAnUprightPlankStopsAtItsEnd", EWay::Down, ELie::Upright, EWay::Down, false,
                              true}),
    [](const testing::TestParamInfo<SPlankRow>& info) { return std::string(info.param.name); });
} // namespace Plank
} // namespace BeamsTests
