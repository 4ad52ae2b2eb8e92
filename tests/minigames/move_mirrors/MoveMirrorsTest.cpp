// The move-mirrors puzzle: the cell tracing on plain boards, and the puzzle
// through the rig (tests/fixtures/minigames/move_mirrors.kelmmap: 4 x 4
// boxes of 80, a red emitter in (0, 0), a red target in (3, 2), PZ1 with the
// left and bottom switches in (1, 3), PZ2 with top and right in (3, 3)).
#include "minigames/support/MinigameRig.h"

#include "minigames/move_mirrors/MoveMirrors.h"
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "support/QuietEditorListener.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include <cmath>

namespace MoveMirrorsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using MoveMirrors::SCell;
using Beam = std::vector<SCell>;

const std::string kMirrors = "Screen.Mirrors";

// ---- The plain tracing

struct SPlainMirror
{
    SCell at;
    MoveMirrors::SideSwitches sides; // top, bottom, left, right
};

MoveMirrors::SLaserBoard MakeBoard(int width, int height, const std::vector<SPlainMirror>& mirrors)
{
    MoveMirrors::SLaserBoard board(width, height, width, height);
    for (MoveMirrors::SBoardCell& cell : board.cells)
        cell.present = true;
    for (const SPlainMirror& mirror : mirrors)
    {
        MoveMirrors::SBoardCell* const cell = board.At(mirror.at);
        cell->mirror = cell->usable = true;
        cell->sides = mirror.sides;
    }
    return board;
}

TEST(MoveMirrorsReflection, SidesTurnPassOrStopABeam)
{
    using namespace MoveMirrors;
    struct Case
    {
        SideSwitches sides;
        int travel;
        bool accepted;
        int out;
    };
    const Case cases[] = {
        {{true, false, true, false}, Right, true, Up},   // left and top: right turns up
        {{true, false, true, false}, Down, true, Left},  // ... down turns left
        {{true, false, true, false}, Up, false, Up},     // entering at the bottom: refused
        {{true, true, false, false}, Down, true, Down},  // top and bottom: straight through
        {{true, true, false, false}, Right, false, Up},  // ... a horizontal beam is refused
        {{false, false, true, false}, Right, true, None}, // one side only: accepted, sent nowhere
        {{true, true, true, true}, Left, true, Up},      // four sides: top first
        {{true, false, true, false}, None, false, Up},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CanReflect(c.sides, c.travel), c.accepted) << "travel " << c.travel;
        EXPECT_EQ(Reflect(c.sides, c.travel), c.out) << "travel " << c.travel;
    }
}

TEST(MoveMirrorsReflection, StepsAndDirectionsAgree)
{
    using namespace MoveMirrors;
    for (int d = Up; d <= Right; ++d)
        EXPECT_EQ(DirectionFromStep(DirectionVector(d)), d);
    EXPECT_EQ(DirectionFromStep(SCell{1, 1}), None);
    EXPECT_EQ(StepBetween(SCell{2, 5}, SCell{2, 1}), (SCell{0, -1}));
    EXPECT_EQ(StepBetween(SCell{2, 5}, SCell{7, 5}), (SCell{1, 0}));
    EXPECT_EQ(StepBetween(SCell{2, 5}, SCell{2, 5}), (SCell{0, 0}));
    EXPECT_EQ(StepBetween(SCell{2, 5}, SCell{3, 6}), (SCell{0, 0}));
}

TEST(MoveMirrorsTrace, BeamsFollowTheirMirrors)
{
    struct Case
    {
        const char* name;
        int width, height;
        std::vector<SPlainMirror> mirrors;
        std::vector<SCell> emitters;
        std::vector<Beam> beams;
    };
    const Case cases[] = {
        {"straight to the edge", 4, 4, {}, {{0, 0}}, {{{0, 0}, {3, 0}}}},
        {"first step leaves the board", 4, 4, {}, {{3, 1}}, {{{3, 1}, {3, 1}}}},
        {"one turn down", 4, 4, {{{2, 0}, {false, true, true, false}}}, {{0, 0}},
         {{{0, 0}, {2, 0}, {2, 3}}}},
        {"two turns", 4, 4, {{{2, 0}, {false, true, true, false}}, {{2, 2}, {true, false, false, true}}},
         {{0, 0}}, {{{0, 0}, {2, 0}, {2, 2}, {3, 2}}}},
        {"a wrong side stops it", 4, 4, {{{2, 0}, {true, false, false, true}}}, {{0, 0}}, {{{0, 0}, {2, 0}}}},
        // The second beam stops where the first passed; the first is cut there.
        {"crossing", 4, 3, {{{2, 0}, {false, true, true, false}}}, {{0, 0}, {0, 1}},
         {{{0, 0}, {2, 0}, {2, 1}}, {{0, 1}, {2, 1}}}},
        // A ring of mirrors: the beam ends where it would enter (1, 1) going
        // down a second time.
        {"ring",
         3,
         2,
         {{{1, 0}, {false, true, true, true}},
          {{1, 1}, {true, false, false, true}},
          {{2, 1}, {true, false, true, false}},
          {{2, 0}, {false, true, true, false}}},
         {{0, 0}},
         {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {1, 1}}}},
    };
    for (const Case& c : cases)
    {
        MoveMirrors::SLaserBoard board = MakeBoard(c.width, c.height, c.mirrors);
        for (const SCell& emitter : c.emitters)
            board.At(emitter)->emitter = true;
        const MoveMirrors::SBeams traced = MoveMirrors::TraceAll(board, c.emitters);
        ASSERT_EQ(traced.beams.size(), c.beams.size()) << c.name;
        for (size_t i = 0; i < c.beams.size(); ++i)
        {
            ASSERT_EQ(traced.beams[i].size(), c.beams[i].size()) << c.name << " beam " << i;
            for (size_t k = 0; k < c.beams[i].size(); ++k)
                EXPECT_EQ(traced.beams[i][k], c.beams[i][k]) << c.name << " beam " << i << " cell " << k;
        }
    }
}

TEST(MoveMirrorsTrace, CrossingBeamsEndWithoutMarginsAndACutBeamRunsOnPastAnOldCrossing)
{
    MoveMirrors::SLaserBoard board = MakeBoard(4, 3, {{{2, 0}, {false, true, true, false}}});
    board.At({0, 0})->emitter = board.At({0, 1})->emitter = true;
    const MoveMirrors::SBeams crossing = MoveMirrors::TraceAll(board, {{0, 0}, {0, 1}});
    const MoveMirrors::SMargins margins{7.0f, 7.0f, 7.0f, 7.0f};
    for (size_t i = 0; i < 2; ++i)
    {
        const vec2 offset = MoveMirrors::EndOffset(board, crossing, i, margins);
        EXPECT_EQ(offset.x, 0.0f) << i;
        EXPECT_EQ(offset.y, 0.0f) << i;
    }
    // A 5 x 4 board: beam A runs down column 2 from (2, 0); beam B from
    // (0, 2) stops on it at (2, 2); beam C from (0, 1) stops on A at (2, 1)
    // and cuts it there, so B's stop is stale and B runs on to the edge.
    MoveMirrors::SLaserBoard three = MakeBoard(5, 4, {{{2, 0}, {false, true, true, false}}});
    for (const SCell& at : {SCell{0, 0}, SCell{0, 2}, SCell{0, 1}})
        three.At(at)->emitter = true;
    const MoveMirrors::SBeams traced = MoveMirrors::TraceAll(three, {{0, 0}, {0, 2}, {0, 1}});
    EXPECT_EQ(traced.beams[0], (Beam{{0, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(traced.beams[1], (Beam{{0, 2}, {4, 2}}));
    EXPECT_EQ(traced.beams[2], (Beam{{0, 1}, {2, 1}}));
}

TEST(MoveMirrorsTrace, EndOffsetsFollowWhatTheBeamEndsOn)
{
    const MoveMirrors::SMargins margins{1.0f, 2.0f, 3.0f, 4.0f};
    struct Case
    {
        const char* name;
        std::vector<SPlainMirror> mirrors;
        SCell emitter;
        SCell target;
        vec2 offset;
    };
    const Case cases[] = {
        {"edge", {}, {0, 1}, {-1, -1}, vec2(1.0f, 0.0f)},
        {"target", {}, {0, 1}, {3, 1}, vec2(4.0f, 0.0f)},
        {"wrong side of a mirror", {{{2, 1}, {true, false, false, true}}}, {0, 1}, {-1, -1}, vec2(2.0f, 0.0f)},
        // Turned up on the top row: a stub toward the edge.
        {"turned outward", {{{2, 0}, {true, false, true, false}}}, {0, 0}, {-1, -1}, vec2(0.0f, -1.0f)},
    };
    for (const Case& c : cases)
    {
        MoveMirrors::SLaserBoard board = MakeBoard(4, 3, c.mirrors);
        board.At(c.emitter)->emitter = true;
        if (c.target.x >= 0)
            board.At(c.target)->target = true;
        const MoveMirrors::SBeams traced = MoveMirrors::TraceAll(board, {c.emitter});
        const vec2 offset = MoveMirrors::EndOffset(board, traced, 0, margins);
        EXPECT_EQ(offset.x, c.offset.x) << c.name;
        EXPECT_EQ(offset.y, c.offset.y) << c.name;
    }
}

// ---- Through the rig

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// The mirror dragged by whole boxes (80 pixels each).
void DragBy(MinigameRig& rig, const std::string& mirror, float columns, float rows)
{
    rig.Drag(kMirrors + "." + mirror, vec2(80.0f * columns, 80.0f * rows), 8);
    rig.Frames(2);
}

class MoveMirrorsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("move_mirrors.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Launch(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Mirrors"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CMoveMirrorsMinigame> Game() const { return Find<CMoveMirrorsMinigame>(kMirrors); }
    std::shared_ptr<CMoveMirrorsMGBox> Box(int x, int y) const
    {
        return Find<CMoveMirrorsMGBox>(kMirrors + ".Boxes.Box_" + std::to_string(x) + "_" + std::to_string(y));
    }
    std::shared_ptr<CMoveMirrorsMGMirror> Mirror(const std::string& name) const
    {
        return Find<CMoveMirrorsMGMirror>(kMirrors + "." + name);
    }
    std::vector<std::shared_ptr<CHierarchyObject2D>> Panels() const
    {
        std::vector<std::shared_ptr<CHierarchyObject2D>> out;
        const auto group = std::dynamic_pointer_cast<CHierarchyObject>(Game()->FindChildByName("Lasers"));
        if (group)
            for (const auto& child : group->GetChildren())
                if (auto panel = std::dynamic_pointer_cast<CHierarchyObject2D>(child))
                    out.push_back(panel);
        return out;
    }
    void ExpectBeam(const Beam& expected) const
    {
        ASSERT_EQ(Game()->GetLastBeams().size(), 1u);
        EXPECT_EQ(Game()->GetLastBeams()[0], expected);
    }
    void ExpectIn(const std::string& mirror, int x, int y) const
    {
        EXPECT_EQ(Box(x, y)->GetMirror(), Mirror(mirror)) << mirror;
        EXPECT_FLOAT_EQ(Mirror(mirror)->GetPosition().x, 80.0f * float(x)) << mirror;
        EXPECT_FLOAT_EQ(Mirror(mirror)->GetPosition().y, 80.0f * float(y)) << mirror;
    }
};

TEST_F(MoveMirrorsTest, TwoMovesRouteTheBeamOntoTheTargetAndFinish)
{
    ExpectBeam({{0, 0}, {3, 0}});
    ExpectIn("PZ1", 1, 3);
    DragBy(*this, "PZ1", 1, -3);
    ExpectIn("PZ1", 2, 0);
    EXPECT_EQ(Box(1, 3)->GetMirror(), nullptr);
    ExpectBeam({{0, 0}, {2, 0}, {2, 3}});
    EXPECT_EQ(Count("trigger", "Minigame finished Mirrors"), 0);
    DragBy(*this, "PZ2", -1, -1);
    ExpectIn("PZ2", 2, 2);
    ExpectBeam({{0, 0}, {2, 0}, {2, 2}, {3, 2}});

    const auto panels = Panels();
    ASSERT_EQ(panels.size(), 3u);
    const struct
    {
        vec2 from;
        float width;
        float rotation;
    } expected[] = {{vec2(0, 0), 160.0f, 0.0f}, {vec2(160, 0), 160.0f, 1.5707964f}, {vec2(160, 160), 90.0f, 0.0f}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(panels[i]->GetPosition().x, expected[i].from.x, 1e-3) << i;
        EXPECT_NEAR(panels[i]->GetPosition().y, expected[i].from.y, 1e-3) << i;
        EXPECT_NEAR(panels[i]->GetWidth(), expected[i].width, 1e-3) << i;
        EXPECT_NEAR(panels[i]->GetRotation(), expected[i].rotation, 1e-5) << i;
        EXPECT_EQ(panels[i]->GetColor(), color(1.0f, 0.0f, 0.0f, 1.0f)) << i;
    }
    EXPECT_EQ(Count("tag", "T enter"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Mirrors"), 1);
    EXPECT_TRUE(Mirror("PZ1")->GetNoInput());
    EXPECT_TRUE(Mirror("PZ2")->GetNoInput());
}

// A beam of another colour leaves its target unlit and the game running;
// once the colours agree the next run lights it ("OnCorrectLaserEnter" and
// its information line) and finishes, and a run that finds it unlit again
// fires "OnCorrectLaserLeave" with its line.
TEST_F(MoveMirrorsTest, OnlyABeamOfTheProperColourLightsTheTarget)
{
    const auto target = Find<CMoveMirrorsMGTarget>(kMirrors + ".T");
    ASSERT_NE(target, nullptr);
    const auto setColour = [&](const char* text)
    {
        const std::shared_ptr<IProperty> property = target->FindProperty("Proper color", "");
        ASSERT_NE(property, nullptr);
        ASSERT_TRUE(property->SetFromString(text));
    };
    setColour("0:1:0:1");
    DragBy(*this, "PZ1", 1, -3);
    DragBy(*this, "PZ2", -1, -1);
    ExpectBeam({{0, 0}, {2, 0}, {2, 2}, {3, 2}});
    EXPECT_FALSE(target->IsCorrectlyLit());
    EXPECT_EQ(Count("tag", "T enter"), 0);
    EXPECT_EQ(Count("trigger", "Minigame finished Mirrors"), 0);

    LogCapture log;
    setColour("1:0:0:1");
    Game()->UpdateLasers();
    EXPECT_TRUE(target->IsCorrectlyLit());
    EXPECT_EQ(Count("tag", "T enter"), 1);
    EXPECT_EQ(log.Count(":I:0: OnCorrectLaserEnter"), 1u) << testing::PrintToString(log.Lines());
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Mirrors"), 1);

    setColour("1:0:0:0.5");
    Game()->UpdateLasers();
    EXPECT_FALSE(target->IsCorrectlyLit()) << "alpha counts too";
    EXPECT_EQ(Count("tag", "T leave"), 1);
    EXPECT_EQ(log.Count(":I:0: OnCorrectLaserLeave"), 1u);
    EXPECT_EQ(Count("tag", "T enter"), 1);
}

// Without a target the first run finishes the game; an emitter in the
// rightmost column sends a beam of its own cell twice, drawn as one panel of
// no length, whatever "Laser margin emiter" says.
TEST(MoveMirrorsLoneTest, WithoutATargetTheFirstRunFinishes)
{
    struct Rig : MinigameRig
    {
        void TestBody() override {}
    } rig;
    rig.Boot("move_mirrors_lone.kelmmap", 1);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Launch(rig);
    rig.Frames(2);
    const auto game = rig.Find<CMoveMirrorsMinigame>("Screen.Lone");
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetLastBeams().size(), 1u);
    EXPECT_EQ(game->GetLastBeams()[0], (Beam{{1, 0}, {1, 0}}));
    const auto group = std::dynamic_pointer_cast<CHierarchyObject>(game->FindChildByName("Lasers"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildren().size(), 1u);
    const auto panel = std::dynamic_pointer_cast<CHierarchyObject2D>(group->GetChildren()[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWidth(), 0.0f);
    EXPECT_EQ(panel->GetPosition(), vec2(80.0f, 0.0f));
    EXPECT_EQ(rig.Count("tag", "Lone finished"), 1);
    rig.Shutdown();
}

// With "Laser" emptied a run does nothing at all: the beams, the groups and
// the target's flag stay as the last run left them, and the game goes on.
TEST_F(MoveMirrorsTest, WithoutALaserTemplateARunDoesNothing)
{
    const std::shared_ptr<IHierarchyObject> lasers = Game()->FindChildByName("Lasers");
    const std::shared_ptr<IHierarchyObject> particles = Game()->FindChildByName("Particles");
    ASSERT_NE(lasers, nullptr);
    ASSERT_NE(particles, nullptr);
    const std::shared_ptr<IProperty> property = Game()->FindProperty("Laser", "");
    ASSERT_NE(property, nullptr);
    ASSERT_TRUE(property->SetFromString("0:0:0:0:0:0:0:0:0:0:0"));
    DragBy(*this, "PZ1", 1, -3);
    DragBy(*this, "PZ2", -1, -1);
    ExpectIn("PZ2", 2, 2);
    ExpectBeam({{0, 0}, {3, 0}});
    EXPECT_EQ(Game()->FindChildByName("Lasers"), lasers);
    EXPECT_EQ(Game()->FindChildByName("Particles"), particles);
    EXPECT_FALSE(Find<CMoveMirrorsMGTarget>(kMirrors + ".T")->IsCorrectlyLit());
    EXPECT_EQ(Count("tag", "T enter"), 0);
    EXPECT_EQ(Count("trigger", "Minigame finished Mirrors"), 0);
}

// Dropped on the emitter's box, on its own box or on the background: back
// where it was picked up, "OnDropped" each time, no box changes.
TEST_F(MoveMirrorsTest, ARefusedDropPutsTheMirrorBack)
{
    const struct
    {
        const char* name;
        float columns;
        float rows;
    } drops[] = {{"emitter's box", -3, -3}, {"own box", 0.3f, 0.2f}, {"background", 2, 0}};
    int dropped = 0;
    for (const auto& drop : drops)
    {
        DragBy(*this, "PZ2", drop.columns, drop.rows);
        ExpectIn("PZ2", 3, 3);
        EXPECT_EQ(Box(0, 0)->GetMirror(), nullptr) << drop.name;
        EXPECT_EQ(Count("tag", "PZ2 dropped"), ++dropped) << drop.name;
        EXPECT_FALSE(Mirror("PZ2")->IsPicked()) << drop.name;
    }
    ExpectIn("PZ1", 1, 3);
}

// Dropped on another mirror, the two change boxes.
TEST_F(MoveMirrorsTest, ADropOnAnotherMirrorSwapsThem)
{
    DragBy(*this, "PZ1", 2, 0);
    ExpectIn("PZ1", 3, 3);
    ExpectIn("PZ2", 1, 3);
}

// While PZ1 is held in its new box the beam runs straight through it.
TEST_F(MoveMirrorsTest, AHeldMirrorLetsTheBeamThrough)
{
    DragBy(*this, "PZ1", 1, -3);
    ExpectBeam({{0, 0}, {2, 0}, {2, 3}});
    const vec2 from = Mirror("PZ1")->GetGlobalPosition();
    // Held: picked up by a drag that has not ended yet.
    SDragGestureEventInfo info;
    info.position = from;
    Mirror("PZ1")->DragStart(&info);
    EXPECT_TRUE(Mirror("PZ1")->IsPicked());
    ExpectBeam({{0, 0}, {3, 0}});
    Mirror("PZ1")->DragCancel(&info);
    ExpectIn("PZ1", 2, 0);
    ExpectBeam({{0, 0}, {2, 0}, {2, 3}});
}

// A grab let go on another mirror: PZ2 takes PZ1's box, PZ1 belongs to
// PZ2's former box but keeps its place on screen, is invisible to the beams
// and is the mirror the player holds next. Let go with the left button on an
// empty box it moves there; with the right button it goes to its new box.
TEST_F(MoveMirrorsTest, AGrabLetGoOnAnotherMirrorHandsThatMirrorOver)
{
    const struct
    {
        const char* name;
        Uint8 button;
        SCell end;
        Beam beam;
    } releases[] = {{"left button on box (2, 0)", SDL_BUTTON_LEFT, {2, 0}, {{0, 0}, {2, 0}, {2, 3}}},
                    {"right button", SDL_BUTTON_RIGHT, {3, 3}, {{0, 0}, {3, 0}}}};
    for (const auto& release : releases)
    {
        SCOPED_TRACE(release.name);
        if (&release != &releases[0])
        {
            Shutdown();
            SetUp();
            if (HasFatalFailure())
                return;
        }
        const vec2 before = Mirror("PZ1")->GetPosition();
        Grab(kMirrors + ".PZ2", ScreenCentre(kMirrors + ".PZ1"));
        Frames(1);
        ExpectIn("PZ2", 1, 3);
        EXPECT_EQ(Box(3, 3)->GetMirror(), Mirror("PZ1"));
        EXPECT_FLOAT_EQ(Mirror("PZ1")->GetPosition().x, before.x) << "the handed mirror keeps its place on screen";
        EXPECT_FLOAT_EQ(Mirror("PZ1")->GetPosition().y, before.y);
        EXPECT_TRUE(Mirror("PZ1")->IsPicked()) << "the player holds PZ1 now";
        EXPECT_FALSE(Mirror("PZ1")->IsGrabPending());
        EXPECT_FALSE(Mirror("PZ2")->IsPicked());
        EXPECT_EQ(Count("tag", "PZ2 dropped"), 1);
        EXPECT_EQ(Count("tag", "PZ1 dropped"), 0);
        ExpectBeam({{0, 0}, {3, 0}});

        const vec2 at = ScreenCentre(kMirrors + ".Boxes.Box_2_0");
        ClickAt(at.x, at.y, release.button);
        Frames(2);
        ExpectIn("PZ1", release.end.x, release.end.y);
        EXPECT_FALSE(Mirror("PZ1")->IsPicked());
        EXPECT_EQ(Count("tag", "PZ1 dropped"), 1);
        ExpectBeam(release.beam);
    }
}

// The mirror the player holds after a hand-over, cancelled: it goes to the
// box it now belongs to (PZ2's former one).
TEST_F(MoveMirrorsTest, AHandedOverMirrorCancelledGoesToItsNewBox)
{
    Grab(kMirrors + ".PZ2", ScreenCentre(kMirrors + ".PZ1"));
    Frames(1);
    ASSERT_TRUE(Mirror("PZ1")->IsPicked());
    SGrabGestureEventInfo info;
    Mirror("PZ1")->GrabCancel(&info);
    ExpectIn("PZ1", 3, 3);
    ExpectIn("PZ2", 1, 3);
    EXPECT_FALSE(Mirror("PZ1")->IsPicked());
    EXPECT_EQ(Count("tag", "PZ1 dropped"), 1);
    ExpectBeam({{0, 0}, {3, 0}});
}

// A mirror dropped on a mirror that no box holds cannot change boxes with it:
// it goes back to the box it still belongs to, by drag and by grab alike,
// and the other mirror is left alone.
TEST_F(MoveMirrorsTest, ADropOnAMirrorOfNoBoxPutsTheMirrorBack)
{
    for (const bool grab : {false, true})
    {
        SCOPED_TRACE(grab ? "grab" : "drag");
        if (grab)
        {
            Shutdown();
            SetUp();
            if (HasFatalFailure())
                return;
        }
        Box(1, 3)->RemoveMirror();
        const vec2 pz1 = Mirror("PZ1")->GetPosition();
        if (grab)
        {
            Grab(kMirrors + ".PZ2", ScreenCentre(kMirrors + ".PZ1"));
            Frames(2);
        }
        else
        {
            DragBy(*this, "PZ2", -2, 0);
        }
        ExpectIn("PZ2", 3, 3);
        EXPECT_EQ(Box(1, 3)->GetMirror(), nullptr);
        EXPECT_EQ(Mirror("PZ1")->GetPosition(), pz1);
        EXPECT_FALSE(Mirror("PZ1")->IsPicked());
        EXPECT_FALSE(Mirror("PZ1")->IsGrabPending());
        EXPECT_FALSE(Mirror("PZ2")->IsPicked());
        EXPECT_EQ(Count("tag", "PZ2 dropped"), 1);
    }
}

// Under its active mirror box a mirror offers the drag, and the grab too
// unless the device is a mobile one; under an inactive box, under a
// minigame of another kind or under none it offers nothing and refuses
// every pick-up (a drag's offset is zeroed all the same).
TEST_F(MoveMirrorsTest, AMirrorOffersItsGesturesOnlyUnderAnActiveMirrorBox)
{
    const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    const auto other = scene->CreateObject("Other", "CBaseMinigame", nullptr);
    ASSERT_NE(other, nullptr);
    const auto underOther =
        std::dynamic_pointer_cast<CMoveMirrorsMGMirror>(scene->CreateObject("M", "CMoveMirrorsMGMirror", other));
    const auto alone =
        std::dynamic_pointer_cast<CMoveMirrorsMGMirror>(scene->CreateObject("Alone", "CMoveMirrorsMGMirror", nullptr));
    ASSERT_NE(underOther, nullptr);
    ASSERT_NE(alone, nullptr);
    const std::shared_ptr<IDeviceTypeInfo> desktop = CKelm::GetCurrent()->GetDeviceTypeInfo();
    const struct
    {
        const char* what;
        std::shared_ptr<CMoveMirrorsMGMirror> mirror;
        const char* device; // null: the desktop
        bool active;
        std::set<int> gestures;
    } cases[] = {
        {"active board", Mirror("PZ1"), nullptr, true, {1, 2}},
        {"active board on a phone", Mirror("PZ1"), "iphone4", true, {1}},
        {"inactive board", Mirror("PZ1"), nullptr, false, {}},
        {"minigame of another kind", underOther, nullptr, true, {}},
        {"no minigame", alone, nullptr, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CKelm::GetCurrent()->SetDeviceTypeInfo(c.device ? CPortingManager().FindDeviceTypeInfo(c.device) : desktop);
        Game()->SetActive(c.active);
        std::set<int> gestures{7};
        c.mirror->GetExpectedGestures(gestures);
        gestures.erase(7);
        EXPECT_EQ(gestures, c.gestures);
        if (!c.gestures.empty())
            continue;
        SDragGestureEventInfo drag;
        drag.position = c.mirror->GetGlobalPosition();
        drag.offset = vec2(5.0f, 5.0f);
        c.mirror->DragStart(&drag);
        EXPECT_EQ(drag.offset, vec2(0.0f, 0.0f));
        EXPECT_FALSE(c.mirror->IsPicked());
        SGrabGestureEventInfo grab;
        grab.position = c.mirror->GetGlobalPosition();
        c.mirror->GrabStart(&grab);
        EXPECT_FALSE(c.mirror->IsPicked());
    }
    CKelm::GetCurrent()->SetDeviceTypeInfo(desktop);
    Game()->SetActive(true);
    EXPECT_EQ(Count("tag", "PZ1 dropped"), 0);
    ExpectBeam({{0, 0}, {3, 0}});
    scene->Finalize();
}

// A put-down that arrives while the board is inactive is ignored: the mirror
// stays held where it is carried, no box changes and "OnDropped" waits. A
// cancel then puts it back and fires "OnDropped", without tracing the beams
// (they stay as traced while it was held).
TEST_F(MoveMirrorsTest, AnInactiveBoardIgnoresAPutDownButNotACancel)
{
    DragBy(*this, "PZ1", 1, -3);
    ExpectBeam({{0, 0}, {2, 0}, {2, 3}});
    for (const bool grab : {false, true})
    {
        SCOPED_TRACE(grab ? "grab" : "drag");
        const int dropped = Count("tag", "PZ1 dropped");
        SDragGestureEventInfo drag;
        drag.position = Mirror("PZ1")->GetGlobalPosition();
        SGrabGestureEventInfo grabInfo;
        grabInfo.position = drag.position;
        grabInfo.button = 0;
        if (grab)
            Mirror("PZ1")->GrabStart(&grabInfo);
        else
            Mirror("PZ1")->DragStart(&drag);
        ASSERT_TRUE(Mirror("PZ1")->IsPicked());
        ExpectBeam({{0, 0}, {3, 0}});
        const vec2 carried = Box(2, 2)->GetPosition();
        Mirror("PZ1")->SetPosition(carried);
        Game()->SetActive(false);
        drag.dropTarget = Box(2, 2);
        grabInfo.dropTarget = Box(2, 2);
        if (grab)
            Mirror("PZ1")->GrabEnd(&grabInfo);
        else
            Mirror("PZ1")->DragEnd(&drag);
        EXPECT_TRUE(Mirror("PZ1")->IsPicked());
        EXPECT_EQ(Mirror("PZ1")->GetPosition(), carried);
        EXPECT_EQ(Box(2, 0)->GetMirror(), Mirror("PZ1"));
        EXPECT_EQ(Box(2, 2)->GetMirror(), nullptr);
        EXPECT_EQ(Count("tag", "PZ1 dropped"), dropped);

        if (grab)
            Mirror("PZ1")->GrabCancel(&grabInfo);
        else
            Mirror("PZ1")->DragCancel(&drag);
        ExpectIn("PZ1", 2, 0);
        EXPECT_FALSE(Mirror("PZ1")->IsPicked());
        EXPECT_EQ(Count("tag", "PZ1 dropped"), dropped + 1);
        ExpectBeam({{0, 0}, {3, 0}});
        Game()->SetActive(true);
        Game()->UpdateLasers();
        ExpectBeam({{0, 0}, {2, 0}, {2, 3}});
    }
}

// A box takes a mirror only when it holds nothing: not over an emitter, a
// target or a mirror, but over a mirror that no longer exists; a taken
// mirror stands on the box. A box without a "Proper mirror" ends the skip
// empty.
TEST_F(MoveMirrorsTest, ABoxTakesAMirrorOnlyWhenItHoldsNothing)
{
    const auto pz1 = Mirror("PZ1");
    ASSERT_NE(pz1, nullptr);
    EXPECT_FALSE(Box(2, 1)->InsertMirror(nullptr)) << "no mirror";
    EXPECT_FALSE(Box(0, 0)->InsertMirror(pz1)) << "the emitter's box";
    EXPECT_FALSE(Box(3, 2)->InsertMirror(pz1)) << "the target's box";
    EXPECT_FALSE(Box(3, 3)->InsertMirror(pz1)) << "PZ2's box";
    EXPECT_EQ(Box(3, 3)->GetMirror(), Mirror("PZ2"));

    Mirror("PZ2")->GetHierarchy()->DestroyObject(Mirror("PZ2")->GetGUID());
    ASSERT_EQ(Mirror("PZ2"), nullptr);
    EXPECT_EQ(Box(3, 3)->GetMirror(), nullptr) << "a mirror that is gone counts as none";
    EXPECT_TRUE(Box(3, 3)->InsertMirror(pz1));
    EXPECT_EQ(Box(3, 3)->GetMirror(), pz1);
    EXPECT_EQ(pz1->GetPosition(), Box(3, 3)->GetPosition());
    EXPECT_EQ(Box(1, 3)->GetMirror(), pz1) << "the box it came from is the caller's to empty";

    Box(1, 3)->ApplyProperMirror();
    EXPECT_EQ(Box(1, 3)->GetMirror(), nullptr) << "no proper mirror: the skip leaves the box empty";
}

// In an editor hierarchy a box draws a blue cross between its true corners
// (the board's boxes have a centred pivot); in the running game none.
TEST_F(MoveMirrorsTest, AnEditedBoxShowsABlueCrossAndAPlayedOneNone)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    Box(1, 2)->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty());

    const auto editorListener = std::make_shared<QuietEditorListener>();
    CKelm::GetCurrent()->AddEditorModeListener(editorListener);
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/move_mirrors.kelmmap", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto box = std::dynamic_pointer_cast<CMoveMirrorsMGBox>(editor->FindObjectByPath(kMirrors + ".Boxes.Box_1_2"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetPivot(), vec2()) << "the cross must not depend on a pivot at the corner";
    vec2 c[4];
    box->GetGlobalCorners(c);
    renderer->ClearDebugLines();
    box->UpdateDrawOrder();
    const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
    ASSERT_EQ(lines.size(), 2u);
    const std::pair<vec2, vec2> expected[] = {{c[0], c[3]}, {c[2], c[1]}};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(lines[i].from.x, expected[i].first.x, 1e-3f) << i;
        EXPECT_NEAR(lines[i].from.y, expected[i].first.y, 1e-3f) << i;
        EXPECT_NEAR(lines[i].to.x, expected[i].second.x, 1e-3f) << i;
        EXPECT_NEAR(lines[i].to.y, expected[i].second.y, 1e-3f) << i;
        EXPECT_EQ(lines[i].tint, (color{0, 0, 1, 1})) << i;
    }
    editor->Finalize();
}

struct SPieceFields
{
    const char* className;
    const std::shared_ptr<CClassTypeInfo>& (*type)();
    std::shared_ptr<CHierarchyObject> (*make)();
    // Field key, default as text, description.
    std::vector<std::array<std::string, 3>> fields;
};

// An empty reference, as text.
const std::string kNoObject = "0:0:0:0:0:0:0:0:0:0:0";

template <class T> std::shared_ptr<CHierarchyObject> MakePiece()
{
    return std::make_shared<T>();
}

// The box, the emitter and the target register their fields in this order,
// with these defaults and sentences, and nothing else of their own.
TEST(MoveMirrorsPieceFieldsTest, TheBoxEmitterAndTargetRegisterTheirFieldsInOrder)
{
    StartMinigameClasses();
    const SPieceFields pieces[] = {
        {"CMoveMirrorsMGBox",
         &CMoveMirrorsMGBox::GetStaticTypeInfo,
         &MakePiece<CMoveMirrorsMGBox>,
         {{"Mirror in box", kNoObject, "Mirror that should be inserted to the box at game start"},
          {"Emiter in box", kNoObject, "Emiter that should be inserted to the box at game start"},
          {"Target in box", kNoObject, "Target that should be inserted to the box at game start"},
          {"Proper mirror", kNoObject, "Mirror that should be inserted to the box on skip"},
          {"Board position X", "0", "Position on the board"},
          {"Board position Y", "0", "Position on the board"}}},
        {"CMoveMirrorsMGEmiter",
         &CMoveMirrorsMGEmiter::GetStaticTypeInfo,
         &MakePiece<CMoveMirrorsMGEmiter>,
         {{"Emiter color", "0:0:1:1", "Color of the laser"}}},
        {"CMoveMirrorsMGTarget",
         &CMoveMirrorsMGTarget::GetStaticTypeInfo,
         &MakePiece<CMoveMirrorsMGTarget>,
         {{"Proper color", "0:0:1:1", "Proper laser color"},
          {"Events.OnCorrectLaserEnter", "", ""},
          {"Events.OnCorrectLaserLeave", "", ""}}},
    };
    for (const SPieceFields& piece : pieces)
    {
        SCOPED_TRACE(piece.className);
        const std::shared_ptr<CClassTypeInfo> type = piece.type();
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetName(), piece.className);
        const std::shared_ptr<CHierarchyObject> fresh = piece.make();
        const std::vector<std::shared_ptr<CClassField>> fields = type->GetOwnFields();
        ASSERT_EQ(fields.size(), piece.fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
        {
            const std::array<std::string, 3>& expected = piece.fields[i];
            EXPECT_EQ(MakeFieldKey(fields[i]->GetPrefix(), fields[i]->GetName()), expected[0]) << i;
            std::string text;
            fields[i]->ToString(fresh.get(), text);
            EXPECT_EQ(text, expected[1]) << expected[0];
            EXPECT_EQ(fields[i]->GetDescription(), expected[2]) << expected[0];
        }
    }
    const auto box = std::make_shared<CMoveMirrorsMGBox>();
    EXPECT_FALSE(box->GetBeamMark());
    EXPECT_EQ(box->GetMirror(), nullptr);
    EXPECT_FALSE(std::make_shared<CMoveMirrorsMGTarget>()->IsSolved()) << "unlit until a beam lights it";
}

TEST_F(MoveMirrorsTest, TheSkipPutsEveryProperMirrorInItsBox)
{
    Skip();
    Frames(4);
    ExpectIn("PZ1", 2, 0);
    ExpectIn("PZ2", 2, 2);
    EXPECT_TRUE(Find<CMoveMirrorsMGTarget>(kMirrors + ".T")->IsSolved());
    EXPECT_EQ(Count("trigger", "Minigame finished Mirrors"), 1);
}

// A mirror destroyed during play: the skip and the finish pass its entry
// by, empty its proper box, and still finish and lock the other mirror.
TEST_F(MoveMirrorsTest, TheSkipAndTheFinishPassADestroyedMirrorBy)
{
    Mirror("PZ1")->GetHierarchy()->DestroyObject(Mirror("PZ1")->GetGUID());
    ASSERT_EQ(Mirror("PZ1"), nullptr);
    Skip();
    Frames(4);
    EXPECT_EQ(Box(2, 0)->GetMirror(), nullptr);
    ExpectIn("PZ2", 2, 2);
    ExpectBeam({{0, 0}, {3, 0}});
    EXPECT_FALSE(Find<CMoveMirrorsMGTarget>(kMirrors + ".T")->IsSolved());
    EXPECT_EQ(Count("trigger", "Minigame finished Mirrors"), 1);
    EXPECT_TRUE(Mirror("PZ2")->GetNoInput());
}

const char* const kEditedBoard = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4930:309:0:0:0:0:0:0:1:1:0">
<OBJECT NAME="Board" CLASSNAME="CMoveMirrorsMinigame" GUID="4930:309:0:0:0:0:0:0:1:2:0"><SCHEMA>
<PROPERTY NAME="Box padding">10</PROPERTY></SCHEMA>
<OBJECT NAME="Frame" CLASSNAME="CPanel" GUID="4930:309:0:0:0:0:0:0:1:3:0"></OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";

// In an editing hierarchy a new board width lays out a fresh grid of boxes,
// first among the children; another field, or a running game, rebuilds none.
TEST_F(MoveMirrorsTest, ANewBoardWidthRebuildsTheBoxesOnlyInAnEditingHierarchy)
{
    const auto width = Game()->GetClassTypeInfo()->FindField("Board width", "");
    ASSERT_TRUE(width);
    const auto before = Game()->FindChildByName("Boxes");
    Game()->OnPropertyChange(width);
    EXPECT_EQ(Game()->FindChildByName("Boxes"), before) << "a running game rebuilds nothing";

    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(kEditedBoard, kEditedBoard + std::strlen(kEditedBoard));
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto board = std::dynamic_pointer_cast<CMoveMirrorsMinigame>(editor->FindObjectByPath("Screen.Board"));
    ASSERT_NE(board, nullptr);
    const auto boxSize = board->GetClassTypeInfo()->FindField("Box size", "");
    board->OnPropertyChange(boxSize);
    EXPECT_EQ(board->FindChildByName("Boxes"), nullptr) << "only the board size rebuilds";
    ASSERT_TRUE(width->SetFromString(board.get(), "3", 0));
    board->OnPropertyChange(width);
    const auto boxes = std::dynamic_pointer_cast<CHierarchyObject>(board->FindChildByName("Boxes"));
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(board->GetChildren().front(), boxes);
    ASSERT_EQ(boxes->GetChildren().size(), 15u);
    EXPECT_EQ(boxes->GetChildren()[1]->GetName(), "Box_1_0") << "row by row";
    const auto last = std::dynamic_pointer_cast<CMoveMirrorsMGBox>(boxes->GetChildren().back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetName(), "Box_2_4");
    EXPECT_EQ(last->GetBoardPosition(), (SCell{2, 4}));
    EXPECT_FLOAT_EQ(last->GetPosition().x, 180.0f);
    EXPECT_FLOAT_EQ(last->GetPosition().y, 360.0f);
    EXPECT_FLOAT_EQ(last->GetWidth(), 80.0f);
    EXPECT_FLOAT_EQ(last->GetHeight(), 80.0f);
    EXPECT_TRUE(last->IsCenterPivot());
    // A width past a board's limits lays out nothing: the boxes there stay.
    ASSERT_TRUE(width->SetFromString(board.get(), "5000", 0));
    board->OnPropertyChange(width);
    EXPECT_EQ(board->FindChildByName("Boxes"), boxes);
    EXPECT_EQ(boxes->GetChildren().size(), 15u);
    // The height rebuilds as the width does; a side of 0 leaves an empty
    // group in place of the boxes there were.
    ASSERT_TRUE(width->SetFromString(board.get(), "3", 0));
    const auto height = board->GetClassTypeInfo()->FindField("Board height", "");
    ASSERT_TRUE(height);
    ASSERT_TRUE(height->SetFromString(board.get(), "2", 0));
    board->OnPropertyChange(height);
    const auto shorter = std::dynamic_pointer_cast<CHierarchyObject>(board->FindChildByName("Boxes"));
    ASSERT_NE(shorter, nullptr);
    EXPECT_NE(shorter, boxes);
    EXPECT_EQ(shorter->GetChildren().size(), 6u);
    EXPECT_EQ(editor->FindObjectByPath("Screen.Board.Boxes.Box_2_4"), nullptr);
    ASSERT_TRUE(width->SetFromString(board.get(), "0", 0));
    board->OnPropertyChange(width);
    const auto empty = std::dynamic_pointer_cast<CHierarchyObject>(board->FindChildByName("Boxes"));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, shorter);
    EXPECT_TRUE(empty->GetChildren().empty());
    EXPECT_EQ(board->GetChildren().front(), empty);
    EXPECT_EQ(editor->FindObjectByPath("Screen.Board.Boxes.Box_0_0"), nullptr);
    editor->Finalize();
}

// A board width past a board's limits, and a box placed past them, are
// logged with their properties: the board is as large as its other boxes
// and the far box is left out, so the beam runs as on the fixture.
class MoveMirrorsLimitsTest : public MinigameRig
{
};

TEST_F(MoveMirrorsLimitsTest, ASizeOrABoxPastTheLimitsIsLoggedAndLeftOut)
{
    EditFixture(
        [](std::string& text)
        {
            for (const auto& [from, to] :
                 {std::pair<std::string, std::string>{"<PROPERTY NAME=\"Board width\">4</PROPERTY>",
                                                      "<PROPERTY NAME=\"Board width\">5000</PROPERTY>"},
                  {"<PROPERTY NAME=\"Board position X\">1</PROPERTY><PROPERTY NAME=\"Board position Y\">2</PROPERTY>",
                   "<PROPERTY NAME=\"Board position X\">1000000</PROPERTY><PROPERTY NAME=\"Board position Y\">2</PROPERTY>"}})
            {
                const size_t at = text.find(from);
                ASSERT_NE(at, std::string::npos) << from;
                text.replace(at, from.size(), to);
            }
        });
    const LogCapture log;
    Boot("move_mirrors.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Launch(*this);
    const auto game = Find<CMoveMirrorsMinigame>(kMirrors);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(log.Count("Screen.Mirrors: its \"Board width\" 5000 and \"Board height\" 4 make a board larger than"), 1u)
        << testing::PrintToString(log.With("Mirrors"));
    EXPECT_EQ(log.Count("Screen.Mirrors.Boxes.Box_1_2: its \"Board position X\" 1000000 and \"Board position Y\" 2 "
                        "lie past the 128 columns or rows a board may have; the box is left out"),
              1u)
        << testing::PrintToString(log.With("Box_1_2"));
    ASSERT_EQ(game->GetLastBeams().size(), 1u);
    EXPECT_EQ(game->GetLastBeams()[0], (Beam{{0, 0}, {3, 0}}));
}

// A box placed before the first column or row has no cell the beams could
// reach: it is logged with its properties and left out, so that no lookup
// finds it either.
TEST_F(MoveMirrorsLimitsTest, ABoxBeforeTheFirstColumnOrRowIsLoggedAndLeftOut)
{
    const struct
    {
        const char* box;
        const char* from;
        const char* to;
        SCell at;
    } cases[] = {
        {"Box_1_2",
         "<PROPERTY NAME=\"Board position X\">1</PROPERTY><PROPERTY NAME=\"Board position Y\">2</PROPERTY>",
         "<PROPERTY NAME=\"Board position X\">-1</PROPERTY><PROPERTY NAME=\"Board position Y\">2</PROPERTY>",
         {-1, 2}},
        {"Box_2_1",
         "<PROPERTY NAME=\"Board position X\">2</PROPERTY><PROPERTY NAME=\"Board position Y\">1</PROPERTY>",
         "<PROPERTY NAME=\"Board position X\">2</PROPERTY><PROPERTY NAME=\"Board position Y\">-3</PROPERTY>",
         {2, -3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.box);
        EditFixture(
            [&](std::string& text)
            {
                const size_t at = text.find(c.from);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, std::strlen(c.from), c.to);
            });
        const LogCapture log;
        Boot("move_mirrors.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        Launch(*this);
        const auto game = Find<CMoveMirrorsMinigame>(kMirrors);
        ASSERT_NE(game, nullptr);
        const std::string line = kMirrors + ".Boxes." + c.box + ": its \"Board position X\" " + std::to_string(c.at.x) +
                                 " and \"Board position Y\" " + std::to_string(c.at.y) +
                                 " lie before the board's first column or row; the box is left out";
        EXPECT_EQ(log.Count(line), 1u) << testing::PrintToString(log.With(c.box));
        EXPECT_EQ(game->GetBoxCount(), 15u);
        EXPECT_EQ(game->GetBoxAt(c.at.x, c.at.y), nullptr);
        ASSERT_EQ(game->GetLastBeams().size(), 1u);
        EXPECT_EQ(game->GetLastBeams()[0], (Beam{{0, 0}, {3, 0}}));
        Shutdown();
    }
}
} // namespace MoveMirrorsTests

Tarvo::Test::SMinigameRow MoveMirrorsRow()
{
    using namespace MoveMirrorsTests;
    SMinigameRow row;
    row.name = "MoveMirrors";
    row.scene = "move_mirrors.kelmmap";
    row.solve = {Launch, [](MinigameRig& rig) { DragBy(rig, "PZ1", 1, -3); },
                 [](MinigameRig& rig) { DragBy(rig, "PZ2", -1, -1); }};
    row.wrongMove = [](MinigameRig& rig) { DragBy(rig, "PZ2", -2, -1); };
    row.saveIndex = 2;
    row.minigame = kMirrors;
    row.solvedPieces = {kMirrors + ".T"};
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto box = [&](const char* name) { return rig.Find<CMoveMirrorsMGBox>(kMirrors + ".Boxes." + name); };
        EXPECT_EQ(box("Box_2_0")->GetMirror(), rig.Find<CMoveMirrorsMGMirror>(kMirrors + ".PZ1"));
        EXPECT_EQ(box("Box_2_2")->GetMirror(), rig.Find<CMoveMirrorsMGMirror>(kMirrors + ".PZ2"));
        EXPECT_EQ(box("Box_1_3")->GetMirror(), nullptr);
    };
    return row;
}
