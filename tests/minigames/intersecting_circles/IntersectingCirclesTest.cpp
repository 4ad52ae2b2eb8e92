// The intersecting-circles puzzle through the rig (tests/fixtures/minigames/
// circles.kelmmap): rings A (own type 0) and B (own type 1) of 12 pieces,
// radius 100, B 100 to the right of A; A's slots 1 and 5 are B's 11 and 7,
// and A leaves both to B. The fixed start is the solved board with A turned
// back one slot: one clockwise step of A solves it.
#include "minigames/support/MinigameRig.h"

#include "game/logic/Comment.h"
#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "minigames/intersecting_circles/IntersectingCircles.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace IntersectingCirclesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using Types = std::vector<int>;

const std::string kMinigame = "Screen.Circles";
const std::string kRingA = "Screen.Circles.RingA";
const std::string kRingB = "Screen.Circles.RingB";
constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180.0f;

const Types kSolvedA = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
const Types kSolvedB = Types(12, 1);

// The screen point of the ring's slot at the angle (degrees, clockwise from the top).
vec2 RingPoint(MinigameRig& rig, const std::string& ring, float degrees)
{
    const vec2 centre = rig.ScreenCentre(ring);
    return centre + vec2(100.0f * std::sin(degrees * kDegree), -100.0f * std::cos(degrees * kDegree));
}

// Drags A's ring clockwise (negative: anticlockwise) from its left slot by
// the degrees in 10-degree steps, then lets the turn settle.
void TurnA(MinigameRig& rig, float degrees)
{
    rig.CircleAt(RingPoint(rig, kRingA, 270.0f), rig.ScreenCentre(kRingA), degrees,
                 int(std::lround(std::fabs(degrees) / 10.0f)));
    rig.Seconds(0.5f);
}

class IntersectingCirclesTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("circles.kelmmap", 5); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Circles"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CIntersectingCirclesMinigame> Circles() const
    {
        return Find<CIntersectingCirclesMinigame>(kMinigame);
    }
    std::shared_ptr<CCirclesMinigameElement> Ring(const std::string& path) const
    {
        return Find<CCirclesMinigameElement>(path);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Circles"); }
};

// The fixed start: A's starting types, B's shared places agreeing with A's.
TEST_F(IntersectingCirclesTest, TheStartingTypesAreLaidOutAndTheSharedPlacesAgree)
{
    Launch();
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), (Types{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Ring(kRingB)->GetPieceTypes(), (Types{1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0}));
    EXPECT_FALSE(Ring(kRingA)->IsSolved());
    EXPECT_FALSE(Ring(kRingB)->IsSolved());
}

// The shared places of the layout, each listed from both sides, in order.
TEST_F(IntersectingCirclesTest, TheLayoutHasFourConnectionRecordsInOrder)
{
    std::vector<std::string> records;
    for (const SCirclesConnection& c : Circles()->GetAllConnections())
        records.push_back(std::to_string(c.firstRing) + " " + std::to_string(c.firstPiece) + " " +
                          std::to_string(c.secondRing) + " " + std::to_string(c.secondPiece));
    EXPECT_EQ(records, (std::vector<std::string>{"0 1 1 11", "0 5 1 7", "1 7 0 5", "1 11 0 1"}));
    EXPECT_EQ(Circles()->GetConnections(Ring(kRingB).get()).size(), 2u);
}

// A 30-degree drag on A's ring in three steps of 10 degrees turns A one slot
// clockwise, the step carried out 0.15 s into the turn; B's places 11 and 7
// take A's new types at 1 and 5, and the board is solved once.
TEST_F(IntersectingCirclesTest, AThirtyDegreeDragTurnsAOneSlotAndCarriesTheSharedPlaces)
{
    Launch();
    const auto a = Ring(kRingA);
    const auto b = Ring(kRingB);
    const Types before = a->GetPieceTypes();
    const int start = Frame();
    CircleAt(RingPoint(*this, kRingA, 270.0f), ScreenCentre(kRingA), 30.0f, 3);
    int turnedAt = -1;
    for (int frame = 0; frame < 64 && turnedAt < 0; ++frame)
    {
        if (a->GetPieceTypes() != before)
            turnedAt = Frame();
        else
            Frames(1);
    }
    ASSERT_GE(turnedAt, 0) << "A never turned";
    // Pressed, then the first move: the turn runs from there at 349.07 / 100 rad/s.
    const float seconds = float(turnedAt - (start + 2)) / 64.0f;
    EXPECT_NEAR(seconds, 0.15f, 2.5f / 64.0f);
    Frames(32);
    EXPECT_EQ(a->GetPieceTypes(), kSolvedA) << "one slot clockwise: the last type first";
    EXPECT_EQ(b->GetPieceType(11), a->GetPieceType(1));
    EXPECT_EQ(b->GetPieceType(7), a->GetPieceType(5));
    EXPECT_EQ(b->GetPieceTypes(), kSolvedB);
    EXPECT_FLOAT_EQ(a->GetRotationTarget(), 0.0f);
    EXPECT_FLOAT_EQ(a->GetRotationOffset(), 0.0f);
    EXPECT_EQ(Finishes(), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("tag", "circles finished"), 1);
}

// Only the band of the pieces takes the pointer in play: a press at the
// centre of A reaches no ring, one on the ring does; in an editor hierarchy
// the panel's own test decides (the centre hits).
TEST_F(IntersectingCirclesTest, OnlyTheRingOfPiecesIsHitInPlay)
{
    Launch();
    const auto a = Ring(kRingA);
    vec2 centre;
    a->LocalToGlobal(centre, vec2(0.0f, 0.0f), false);
    struct SPoint
    {
        float dx, dy;
        bool hit;
    };
    for (const SPoint& p : {SPoint{0.0f, 0.0f, false}, SPoint{-100.0f, 0.0f, true}, SPoint{0.0f, -119.0f, true},
                            SPoint{0.0f, -120.0f, false}, SPoint{0.0f, -80.0f, false}, SPoint{0.0f, -81.0f, true}})
        EXPECT_EQ(a->HitTest(centre.x + p.dx, centre.y + p.dy), p.hit) << p.dx << ", " << p.dy;

    const Types before = a->GetPieceTypes();
    // A 30-degree circle round A's centre drawn 40 px from it touches no ring.
    CircleAt(centre + vec2(-40.0f, 0.0f), centre, 30.0f, 3);
    Seconds(0.5f);
    EXPECT_EQ(a->GetPieceTypes(), before);
    EXPECT_EQ(Finishes(), 0);
}

// The wrong way round: A turned anticlockwise is no solution; turned
// clockwise twice from there it is.
TEST_F(IntersectingCirclesTest, AnAnticlockwiseTurnDoesNotSolveAndTwoStepsBackDo)
{
    Launch();
    TurnA(*this, -30.0f);
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), (Types{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Finishes(), 0);
    TurnA(*this, 60.0f);
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), kSolvedA);
    EXPECT_EQ(Finishes(), 1) << testing::PrintToString(Journal());
}

// A finished puzzle turns no more.
TEST_F(IntersectingCirclesTest, AFinishedPuzzleIgnoresDrags)
{
    Launch();
    TurnA(*this, 30.0f);
    ASSERT_EQ(Finishes(), 1);
    TurnA(*this, 30.0f);
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), kSolvedA);
    EXPECT_EQ(Finishes(), 1);
}

// Scrambled from the seed, saved mid-play and loaded back: the rings keep
// their pieces (not the solved board the fields alone would build).
TEST_F(IntersectingCirclesTest, AScrambledBoardComesBackFromASave)
{
    ASSERT_TRUE(SetPropertyValue(*Circles(), "Randomize On Start", true));
    Launch();
    const Types a = Ring(kRingA)->GetPieceTypes();
    const Types b = Ring(kRingB)->GetPieceTypes();
    ASSERT_FALSE(Ring(kRingA)->IsSolved() && Ring(kRingB)->IsSolved()) << "the seed scrambles";
    SaveAndReload();
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), a);
    EXPECT_EQ(Ring(kRingB)->GetPieceTypes(), b);
    EXPECT_EQ(Finishes(), 0);
}

// The scramble draws from the seeded generator: the same seed deals the same board.
TEST_F(IntersectingCirclesTest, TheScrambleRepeatsWithTheSeed)
{
    ASSERT_TRUE(SetPropertyValue(*Circles(), "Randomize On Start", true));
    Launch();
    const Types first = Ring(kRingA)->GetPieceTypes();
    Shutdown();
    Boot("circles.kelmmap", 5);
    ASSERT_TRUE(SetPropertyValue(*Circles(), "Randomize On Start", true));
    Launch();
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), first);
}

// An editor hierarchy's draw-order pass gives every shared place to the ring
// listed later: A excludes 1 and 5, B nothing.
TEST_F(IntersectingCirclesTest, TheEditorGivesTheSharedPlacesToTheLaterRing)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/circles.kelmmap", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const std::string excluded = "<PROPERTY NAME=\"Excluded Pieces\">1|5</PROPERTY>";
    const size_t at = xml.find(excluded);
    ASSERT_NE(at, std::string::npos);
    xml.erase(at, excluded.size());
    const std::shared_ptr<CHierarchy> editing = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(editing->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "circles"), true));
    const auto circles = std::dynamic_pointer_cast<CIntersectingCirclesMinigame>(editing->FindObjectByPath(kMinigame));
    ASSERT_NE(circles, nullptr);
    circles->UpdateDrawOrder();
    const auto a = std::dynamic_pointer_cast<CCirclesMinigameElement>(editing->FindObjectByPath(kRingA));
    const auto b = std::dynamic_pointer_cast<CCirclesMinigameElement>(editing->FindObjectByPath(kRingB));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetExcludedPieces(), (std::vector<int>{1, 5}));
    EXPECT_TRUE(b->GetExcludedPieces().empty());
    vec2 centre;
    a->LocalToGlobal(centre, vec2(0.0f, 0.0f), false);
    EXPECT_TRUE(a->HitTest(centre.x, centre.y)) << "the editor picks the whole panel";
    editing->Finalize();
}

// Ring A of the launched puzzle given its own type, exclusions and types.
class CirclesRingTest : public IntersectingCirclesTest
{
protected:
    std::shared_ptr<CCirclesMinigameElement> StartRing(const Types& types, const std::vector<int>& excluded, int own)
    {
        Launch();
        const auto a = Ring(kRingA);
        EXPECT_TRUE(SetPropertyValue(*a, "PieceType", own));
        a->SetExcludedPieces(excluded);
        for (size_t slot = 0; slot < types.size(); ++slot)
            a->SetPieceType(int(slot), types[slot]);
        return a;
    }
};

// Whole-slot turns at once: clockwise the last type comes first, back the
// first goes last; B's shared places follow every turn.
TEST_F(CirclesRingTest, WholeSlotTurnsMoveTheTypesAndSyncTheSharedPlaces)
{
    const auto a = StartRing({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, 0);
    a->Rotate(1);
    EXPECT_EQ(a->GetPieceTypes(), (Types{11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Ring(kRingB)->GetPieceType(11), 0);
    EXPECT_EQ(Ring(kRingB)->GetPieceType(7), 4);
    a->Rotate(-2);
    EXPECT_EQ(a->GetPieceTypes(), (Types{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
    EXPECT_EQ(Ring(kRingB)->GetPieceType(11), 2);
    EXPECT_EQ(Ring(kRingB)->GetPieceType(7), 6);
}

struct SSnapCase
{
    const char* name;
    float rotation;
    int steps;
};

class CirclesSnapTest : public CirclesRingTest, public testing::WithParamInterface<SSnapCase>
{
};

// Six pieces, step 1.047: a fraction of a half step or more rounds up.
TEST_P(CirclesSnapTest, AReleasedTurnSnapsToWholeSteps)
{
    const auto a = Ring(kRingA);
    ASSERT_TRUE(SetPropertyValue(*a, "Number of pieces", std::string("6")));
    // The drag is the way in: a drag of the rotation, then the release.
    SDragGestureEventInfo info;
    const float radius = 100.0f;
    vec2 centre;
    a->LocalToGlobal(centre, vec2(0.0f, 0.0f), false);
    Launch();
    // From the left slot, away from the wrap of the pointer angle below the centre.
    info.position = centre + vec2(-radius, 0.0f);
    a->DragStart(&info);
    const float angle = GetParam().rotation;
    const int moves = int(std::ceil(std::fabs(angle) / 0.4f));
    for (int move = 1; move <= moves; ++move)
    {
        const float at = angle * float(move) / float(moves);
        info.position = centre + vec2(radius * std::cos(kPi + at), radius * std::sin(kPi + at));
        a->DragUpdate(&info);
    }
    EXPECT_NEAR(a->GetRotationTarget(), angle, 1e-4f);
    a->DragEnd(&info);
    EXPECT_NEAR(a->GetRotationTarget(), float(GetParam().steps) * 2.0f * kPi / 6.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Releases, CirclesSnapTest,
                         testing::Values(SSnapCase{"HalfRadianStays", 0.5f, 0}, SSnapCase{"PointSixTakesOne", 0.6f, 1},
                                         SSnapCase{"BackPointSixTakesOneBack", -0.6f, -1},
                                         SSnapCase{"OnePointSixTakesTwo", 1.6f, 2}),
                         [](const testing::TestParamInfo<SSnapCase>& info) { return std::string(info.param.name); });

// A step of the pointer across the wrap of its angle (left of the centre,
// where the angle jumps by nearly a full turn) turns the ring by the small
// angle the pointer swept, not by the jump and not by nothing.
TEST_F(CirclesRingTest, AStepAcrossTheWrapIsTheSmallTurnItSweeps)
{
    Launch();
    const auto a = Ring(kRingA);
    vec2 centre;
    a->LocalToGlobal(centre, vec2(0.0f, 0.0f), false);
    SDragGestureEventInfo info;
    info.position = centre + vec2(-5.0f, 100.0f);
    a->DragStart(&info);
    info.position = centre + vec2(5.0f, 100.0f);
    a->DragUpdate(&info);
    EXPECT_NEAR(a->GetRotationTarget(), std::atan2(100.0f, 5.0f) - std::atan2(100.0f, -5.0f), 1e-4f);
    info.position = centre + vec2(-5.0f, 100.0f);
    a->DragUpdate(&info);
    EXPECT_NEAR(a->GetRotationTarget(), 0.0f, 1e-4f) << "and back";
    a->DragCancel(&info);
    EXPECT_FALSE(a->IsDragging());
}

struct SFlickCase
{
    const char* name;
    float degrees; // clockwise, from A's left slot
    int moves;     // pointer moves after the press, each in a frame of its own
    int slots;     // the slots A turns clockwise
};

class CirclesFlickTest : public IntersectingCirclesTest, public testing::WithParamInterface<SFlickCase>
{
};

// A quick flick turns the ring as far as the pointer went, however few
// frames the pointer took for it: 35 degrees (over half a radian) in one
// move is one slot, as in two or seven; 70 degrees in two moves is two slots.
// One slot solves the board.
TEST_P(CirclesFlickTest, AFastDragTurnsAsFarAsThePointerWent)
{
    Launch();
    Types expected = Ring(kRingA)->GetPieceTypes();
    std::rotate(expected.rbegin(), expected.rbegin() + GetParam().slots, expected.rend());
    CircleAt(RingPoint(*this, kRingA, 270.0f), ScreenCentre(kRingA), GetParam().degrees, GetParam().moves);
    Seconds(0.5f);
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), expected);
    EXPECT_EQ(Finishes(), GetParam().slots == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flicks, CirclesFlickTest,
                         testing::Values(SFlickCase{"ThirtyFiveInOneMove", 35.0f, 1, 1},
                                         SFlickCase{"ThirtyFiveInTwoMoves", 35.0f, 2, 1},
                                         SFlickCase{"ThirtyFiveInSevenMoves", 35.0f, 7, 1},
                                         SFlickCase{"SeventyInTwoMoves", 70.0f, 2, 2}),
                         [](const testing::TestParamInfo<SFlickCase>& info) { return std::string(info.param.name); });

struct SSolvedCase
{
    const char* name;
    Types types;
    std::vector<int> excluded;
    bool solved;
};

class CirclesSolvedTest : public CirclesRingTest, public testing::WithParamInterface<SSolvedCase>
{
};

// Solved: every slot not excluded holds the ring's own type, whatever the
// excluded ones hold; an exclusion naming no stored slot changes nothing.
TEST_P(CirclesSolvedTest, EverySlotNotExcludedHoldsTheOwnType)
{
    const SSolvedCase& c = GetParam();
    Types twelve = c.types;
    twelve.resize(12, 2);
    const auto a = StartRing(twelve, c.excluded, 2);
    EXPECT_EQ(a->IsSolved(), c.solved);
}

INSTANTIATE_TEST_SUITE_P(Boards, CirclesSolvedTest,
                         testing::Values(SSolvedCase{"AllOwn", {2, 2, 2, 2, 2, 2}, {}, true},
                                         SSolvedCase{"OneForeign", {2, 0, 2, 2, 2, 2}, {}, false},
                                         SSolvedCase{"ExcludedForeign", {2, 2, 0, 2, 2, 1}, {2, 5}, true},
                                         SSolvedCase{"ExcludedOwn", {2, 2, 2, 2, 2, 2}, {2, 5}, true},
                                         SSolvedCase{"ExclusionOutsideTheSlots", {2, 2, 2, 2, 2, 2}, {1, 40}, true},
                                         SSolvedCase{
                                             "ForeignBesideAnOutsideExclusion", {2, 2, 2, 0, 2, 2}, {40}, false}),
                         [](const testing::TestParamInfo<SSolvedCase>& info) { return std::string(info.param.name); });

// Two rings of radius 100 with pieces of radius 20 are close up to 240 apart.
TEST_F(IntersectingCirclesTest, RingsAreCloseUpToBothRadiiAndTwoPieces)
{
    const auto a = Ring(kRingA);
    const auto b = Ring(kRingB);
    for (const auto& [x, close] : {std::pair{640.0f, true}, std::pair{641.0f, false}, std::pair{500.0f, true}})
    {
        b->SetPosition(vec2(x, 300.0f));
        EXPECT_EQ(Circles()->AreCirclesClose(a, b), close) << x;
    }
    EXPECT_FALSE(Circles()->AreCirclesClose(a, nullptr));
    EXPECT_EQ(Circles()->GetPieceTexture(1), "circle_piece_1.png");
    EXPECT_EQ(Circles()->GetPieceTexture(2), "");
    EXPECT_EQ(Circles()->GetPieceTexture(-1), "");
}

// A reset while playing puts every ring back on its starting types, each
// piece showing the picture of its type again, and shows no comment (the
// minigame's own reset stands in for the framework's "not implemented" one).
TEST_F(IntersectingCirclesTest, AResetPutsBackTheStartingPiecesWithTheirPicturesAndNoComment)
{
    const auto comment = std::dynamic_pointer_cast<CComment>(
        Circles()->GetHierarchy()->CreateObject("MinorComment", "CComment", nullptr));
    ASSERT_NE(comment, nullptr);
    ASSERT_TRUE(SetPropertyValue(*comment, "Comment Type", std::string("Minor")));
    comment->OnLoad();
    Launch();
    TurnA(*this, -30.0f);
    ASSERT_EQ(Ring(kRingA)->GetPieceTypes(), (Types{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    Circles()->ResetGame();
    EXPECT_FALSE(comment->IsShowing()) << "the reset is this minigame's own";
    const auto a = Ring(kRingA);
    EXPECT_EQ(a->GetPieceTypes(), (Types{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    for (int slot = 0; slot < 12; ++slot)
    {
        const std::shared_ptr<IGfxImage2D> image = a->GetPieceImage(slot);
        ASSERT_NE(image, nullptr) << slot;
        EXPECT_EQ(image->GetTextureName(), Circles()->GetPieceTexture(a->GetPieceType(slot))) << slot;
    }
    EXPECT_EQ(Finishes(), 0);
}

// A skip fills every ring with its own type (the shared places B's) and
// finishes with the skip.
TEST_F(IntersectingCirclesTest, ASkipFillsEveryRingWithItsOwnType)
{
    Launch();
    Skip();
    Frames(4);
    EXPECT_EQ(Ring(kRingA)->GetPieceTypes(), kSolvedA);
    EXPECT_EQ(Ring(kRingB)->GetPieceTypes(), kSolvedB);
    EXPECT_EQ(Count("trigger", "Minigame skipped Circles"), 1);
    EXPECT_EQ(Finishes(), 1);
}
} // namespace IntersectingCirclesTests

// The standard row: the fixed start, one clockwise step of A solves; the
// wrong last move is a step anticlockwise; saved and reloaded after the launch.
Tarvo::Test::SMinigameRow IntersectingCirclesRow()
{
    using namespace IntersectingCirclesTests;
    SMinigameRow row;
    row.name = "IntersectingCircles";
    row.scene = "circles.kelmmap";
    row.seed = 5;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, [](MinigameRig& rig) { TurnA(rig, 30.0f); }};
    row.wrongMove = [](MinigameRig& rig) { TurnA(rig, -30.0f); };
    row.saveIndex = 1;
    row.minigame = kMinigame;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const std::string& path : {kRingA, kRingB})
        {
            const auto ring = rig.Find<CCirclesMinigameElement>(path);
            ASSERT_NE(ring, nullptr) << path;
            EXPECT_TRUE(ring->IsSolved()) << path << " is solved after the skip";
        }
    };
    return row;
}

namespace IntersectingCirclesTests
{
class CirclesStandardTest : public MinigameTableTest
{
};

TEST_P(CirclesStandardTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, CirclesStandardTest, testing::Values(IntersectingCirclesRow()), RowName);
} // namespace IntersectingCirclesTests

namespace IntersectingCirclesTests
{
// Each shared place is drawn by one ring: B draws A's excluded places until A
// is taken by a drag, which then draws them and hides B's copies. A hidden
// minigame shows no piece; shown again, each ring draws what it drew.
TEST_F(IntersectingCirclesTest, EachSharedPlaceIsDrawnByOneRingAndHiddenRingsDrawNothing)
{
    Launch();
    const auto a = Ring(kRingA);
    const auto b = Ring(kRingB);
    const auto drawn = [](const std::shared_ptr<CCirclesMinigameElement>& ring)
    {
        std::vector<int> slots;
        for (int slot = 0; slot < 12; ++slot)
        {
            const std::shared_ptr<IGfxImage2D> image = ring->GetPieceImage(slot);
            EXPECT_NE(image, nullptr) << slot;
            if (image && image->IsVisible())
                slots.push_back(slot);
        }
        return slots;
    };
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(drawn(a), (std::vector<int>{0, 2, 3, 4, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(drawn(b), all);

    Circles()->SetVisible(false);
    Frames(1);
    EXPECT_TRUE(drawn(a).empty());
    EXPECT_TRUE(drawn(b).empty());
    Circles()->SetVisible(true);
    Frames(1);
    EXPECT_EQ(drawn(b), all);

    TurnA(*this, -30.0f);
    EXPECT_EQ(drawn(a), all) << "the ring taken draws its shared places";
    EXPECT_EQ(drawn(b), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10}));
}
} // namespace IntersectingCirclesTests

namespace IntersectingCirclesTests
{
// With its defaults a ring has six slots: slot 0 straight above the pivot,
// slot 1 60 degrees clockwise from it (right and up on the screen); a slot
// is taken modulo the count.
TEST_F(IntersectingCirclesTest, SixSlotsByDefaultSlotZeroOnTopAndSlotOneSixtyDegreesClockwise)
{
    const auto ring = std::dynamic_pointer_cast<CCirclesMinigameElement>(
        Circles()->GetHierarchy()->CreateObject("Ring6", "CCirclesMinigameElement", nullptr));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetNumberOfPieces(), 6u);
    ASSERT_TRUE(SetPropertyValue(*ring, "Circle Radius", 100.0f));
    const std::vector<vec2>& slots = ring->GetPiecePositions(false);
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_NEAR(slots[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(slots[0].y, -100.0f, 1e-4f);
    EXPECT_NEAR(slots[1].x, 86.60254f, 1e-3f);
    EXPECT_NEAR(slots[1].y, -50.0f, 1e-3f);
    EXPECT_NEAR(ring->GetSlotPosition(7, true).x, slots[1].x, 1e-4f);
    EXPECT_NEAR(ring->GetSlotPosition(7, true).y, slots[1].y, 1e-4f);
}

// The circles fixture loaded into a hierarchy of its own, in play or in the
// editor, with its text edited first (each edit replaces one exact text).
class CirclesOwnSceneTest : public IntersectingCirclesTest
{
protected:
    void TearDown() override
    {
        if (m_scene)
            m_scene->Finalize();
        m_scene.reset();
        IntersectingCirclesTest::TearDown();
    }
    void LoadScene(bool editing, const std::vector<std::pair<std::string, std::string>>& edits)
    {
        std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/circles.kelmmap", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        for (const auto& [from, to] : edits)
        {
            const size_t at = xml.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            xml.replace(at, from.size(), to);
        }
        m_bytes.assign(xml.begin(), xml.end());
        m_scene = CHierarchy::Create(editing);
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&m_bytes, "circles"), true));
        const auto circles = Own<CIntersectingCirclesMinigame>(kMinigame);
        ASSERT_NE(circles, nullptr);
        circles->UpdateDrawOrder();
        for (const std::string& path : {kRingA, kRingB})
        {
            ASSERT_NE(Own<CCirclesMinigameElement>(path), nullptr) << path;
            Own<CCirclesMinigameElement>(path)->UpdateDrawOrder();
        }
    }
    template <typename T> std::shared_ptr<T> Own(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
    }
    static std::pair<std::string, std::string> Randomized()
    {
        return {"<PROPERTY NAME=\"Randomize On Start\">0</PROPERTY>",
                "<PROPERTY NAME=\"Randomize On Start\">1</PROPERTY>"};
    }
    std::vector<uint8_t> m_bytes;
    std::shared_ptr<CHierarchy> m_scene;
};

// With "Randomize On Start" a ring built in play holds its own type in every
// slot (the shared places agreeing), whatever its starting types; in the
// editor the starting types are shown.
TEST_F(CirclesOwnSceneTest, ARandomizedBoardIsBuiltSolvedInPlayAndFromTheStartingTypesInTheEditor)
{
    const struct
    {
        bool editing;
        Types a;
        Types b;
    } cases[] = {
        {false, kSolvedA, kSolvedB},
        {true, Types{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, Types{1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.editing ? "editor" : "play");
        if (m_scene)
            m_scene->Finalize();
        LoadScene(c.editing, {Randomized()});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Own<CCirclesMinigameElement>(kRingA)->GetPieceTypes(), c.a);
        EXPECT_EQ(Own<CCirclesMinigameElement>(kRingB)->GetPieceTypes(), c.b);
    }
}

// Starting types shorter than the ring are filled up with its "PieceType"
// as the pieces are made; in the editor a longer list is cut back to the
// ring's slots.
TEST_F(CirclesOwnSceneTest, StartingTypesAreFilledUpWithTheOwnTypeAndCutBackInTheEditor)
{
    const std::pair<std::string, std::string> shortA{"1|0|0|0|1|0|0|0|0|0|0|0", "1|0|3"};
    const std::pair<std::string, std::string> longB{"1|1|1|1|1|1|1|0|1|1|1|0", "1|1|1|1|1|1|1|0|1|1|1|0|2|2"};
    LoadScene(false, {shortA, longB});
    ASSERT_FALSE(HasFatalFailure());
    const auto startingTypes = [this](const std::string& path)
    { return Own<CCirclesMinigameElement>(path)->GetStartingPieceTypes(); };
    EXPECT_EQ(startingTypes(kRingA), (Types{1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Own<CCirclesMinigameElement>(kRingA)->GetPieceType(2), 3);
    EXPECT_EQ(startingTypes(kRingB).size(), 14u) << "play keeps a longer list";

    m_scene->Finalize();
    LoadScene(true, {shortA, longB});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(startingTypes(kRingA), (Types{1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(startingTypes(kRingB), (Types{1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0}));
}

// In the editor, with its minigame connected, a ring rebuilds its pieces
// when "Number of pieces" changes, and its own rotation is held within half
// a step either way.
TEST_F(CirclesOwnSceneTest, TheEditorRebuildsChangedPiecesAndHoldsTheRotationWithinHalfAStep)
{
    LoadScene(true, {});
    ASSERT_FALSE(HasFatalFailure());
    const auto a = Own<CCirclesMinigameElement>(kRingA);
    ASSERT_NE(a->GetMinigame(), nullptr);
    const std::shared_ptr<CClassField> rotation = a->GetClassTypeInfo()->FindField("Rotation", "Transformation");
    ASSERT_NE(rotation, nullptr);
    const float half = kPi / 12.0f;
    for (const auto& [asked, held] : {std::pair{1.0f, half}, std::pair{-1.0f, -half}, std::pair{0.1f, 0.1f}})
    {
        a->SetRotation(asked);
        a->OnPropertyChange(rotation);
        EXPECT_NEAR(a->GetRotation(), held, 1e-6f) << asked;
    }
    ASSERT_TRUE(SetPropertyValue(*a, "Number of pieces", 6));
    a->OnPropertyChange(a->GetClassTypeInfo()->FindField("Number of pieces", ""));
    EXPECT_EQ(a->GetStoredPieceCount(), 6u);
    EXPECT_NE(a->GetPieceImage(5), nullptr);
    EXPECT_EQ(a->GetPieceImage(6), nullptr);
}
} // namespace IntersectingCirclesTests
