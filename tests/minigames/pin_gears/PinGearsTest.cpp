// Pin gears through the game's input path (the fixtures pin_gears2 and
// pin_gears3: motor M on P0, loose A and B in the put-down area R, finish
// gear B) and the train solver on gears of its own.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "io/MemoryStream.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/pin_gears/PinGears.h"
#include "reflection/ValueImpl.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "support/QuietEditorListener.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace PinGearsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kGears = "Screen.Gears";
const std::string kFinished = "Minigame finished Gears";

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// A real grab: the gear is taken by a click and put down by a click at the point.
void GrabTo(MinigameRig& rig, const std::string& gear, vec2 to)
{
    rig.Grab(kGears + "." + gear, to);
}

void GrabOnto(MinigameRig& rig, const std::string& gear, const std::string& pin)
{
    GrabTo(rig, gear, rig.ScreenCentre(kGears + "." + pin));
}

std::string GuidText(const CHierarchyObject& object)
{
    std::string text;
    ValueTexts::WriteText(object.GetGUID(), text);
    return text;
}

std::string FixtureText(const char* name)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PinGearsTest : public MinigameRig
{
protected:
    void BootVariant(const char* fixture)
    {
        Boot(fixture, 1);
        if (HasFatalFailure())
            return;
        // The board stands at the origin of an unscaled scene: screen points are global points.
        ASSERT_EQ(ScreenCentre(kGears + ".P1"), vec2(290, 200));
        Launch(*this);
    }
    std::shared_ptr<CPinGear> Gear(const std::string& name) const { return Find<CPinGear>(kGears + "." + name); }
    std::shared_ptr<CPinGearPin> Pin(const std::string& name) const
    {
        return Find<CPinGearPin>(kGears + "." + name);
    }
    std::shared_ptr<CPinGearsMinigame> Game() const { return Find<CPinGearsMinigame>(kGears); }
    int Tags(const std::string& text) const { return Count("tag", text); }
};

class PinGears2Test : public PinGearsTest
{
protected:
    void SetUp() override { BootVariant("pin_gears2.kelmmap"); }
};

class PinGears3Test : public PinGearsTest
{
protected:
    void SetUp() override { BootVariant("pin_gears3.kelmmap"); }
};

// ---- The train

// A meshed with M and B with M: per frame M turns by +1/64, A by -1/64, B by
// -2/64; B, the finish gear, finishes the puzzle in the frame it first turns,
// every gear is locked then, and the train goes on turning.
TEST_F(PinGears2Test, TheTrainTurnsAtTheRadiusRatioAndTheFinishGearEndsThePuzzleInItsFirstFrame)
{
    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Count("trigger", kFinished), 0) << "the finish gear is not on the board yet";
    const float m0 = Gear("M")->GetRotation();
    const float a0 = Gear("A")->GetRotation();
    Frames(1);
    EXPECT_NEAR(Gear("M")->GetRotation() - m0, 0.015625f, 1e-6f);
    EXPECT_NEAR(Gear("A")->GetRotation() - a0, -0.015625f, 1e-6f);

    GrabOnto(*this, "B", "P2");
    ASSERT_EQ(Gear("B")->GetAttachedPin(), Pin("P2"));
    ASSERT_EQ(Count("trigger", kFinished), 1);
    int attachedAt = -1, finishedAt = -1;
    for (const SRigEntry& entry : Journal())
    {
        if (entry.kind == "tag" && entry.text == "P2 attached")
            attachedAt = entry.frame;
        if (entry.kind == "trigger" && entry.text == kFinished)
            finishedAt = entry.frame;
    }
    EXPECT_EQ(finishedAt, attachedAt) << "the frame in which B is first driven ends the puzzle";
    for (const char* name : {"M", "A", "B", "M2"})
    {
        EXPECT_TRUE(Gear(name)->IsGearLocked()) << name;
        std::set<int> kinds;
        Gear(name)->GetExpectedGestures(kinds);
        EXPECT_TRUE(kinds.empty()) << name << " expects no gesture once the puzzle is solved";
    }
    const float b0 = Gear("B")->GetRotation();
    const float m1 = Gear("M")->GetRotation();
    Frames(1);
    EXPECT_NEAR(Gear("B")->GetRotation() - b0, -0.03125f, 1e-6f);
    Frames(63);
    EXPECT_NEAR(Gear("B")->GetRotation() - b0, -2.0f, 0.001f);
    EXPECT_NEAR(Gear("M")->GetRotation() - m1, 1.0f, 0.001f);
}

// A second motor meshed into M's train jams it every frame: nothing turns
// and B, though meshed, does not count as running.
TEST_F(PinGears2Test, TwoMeshedMotorsJamTheTrainAndTheFinishGearDoesNotRun)
{
    Gear("M2")->AttachToPin(Pin("P1"), false);
    Gear("B")->AttachToPin(Pin("P2"), false);
    Game()->UpdateMeshing();
    const float m0 = Gear("M")->GetRotation(), m20 = Gear("M2")->GetRotation(), b0 = Gear("B")->GetRotation();
    Frames(10);
    EXPECT_EQ(Gear("M")->GetRotation(), m0);
    EXPECT_EQ(Gear("M2")->GetRotation(), m20);
    EXPECT_EQ(Gear("B")->GetRotation(), b0);
    EXPECT_EQ(Count("trigger", kFinished), 0);
}

// A motor unlocked by the lock action after the load turns nothing, but it
// is still the head of its train: a finish gear meshed with it counts as
// driven and the puzzle ends.
TEST_F(PinGears2Test, AMotorUnlockedByTheActionTurnsNothingButItsTrainCountsAsDriven)
{
    const auto action = std::make_shared<CGears2MGChangeGearLockedAction>();
    ASSERT_TRUE(SetPropertyValue(*action, "Target", GuidText(*Gear("M"))));
    ASSERT_TRUE(SetPropertyValue(*action, "Value", false));
    ASSERT_TRUE(action->DoFireAction());
    EXPECT_FALSE(Gear("M")->IsGearLocked());
    const float m0 = Gear("M")->GetRotation();
    const float a0 = Gear("A")->GetRotation();
    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    Frames(2);
    EXPECT_EQ(Gear("M")->GetRotation(), m0);
    EXPECT_EQ(Gear("A")->GetRotation(), a0) << "the unlocked motor drives no turn";
    EXPECT_EQ(Count("trigger", kFinished), 0) << "B is not on the board yet";
    GrabOnto(*this, "B", "P2");
    ASSERT_EQ(Gear("B")->GetAttachedPin(), Pin("P2"));
    EXPECT_EQ(Count("trigger", kFinished), 1) << "B is reached from the unlocked motor";
    EXPECT_TRUE(Gear("M")->IsGearLocked()) << "the finish locks every gear, the motor too";
}

// The win is tested only in a frame with a time step and while the
// minigame is active: B meshed with the motor finishes nothing in a frame
// of no length or while the board is inactive, and finishes the next
// running frame.
TEST_F(PinGears2Test, TheWinIsTestedOnlyInARunningFrameOfAnActiveBoard)
{
    Gear("B")->AttachToPin(Pin("P2"), false);
    Game()->UpdateMeshing();
    ASSERT_EQ(Gear("B")->GetNeighbourCount(), 1u);
    const float b0 = Gear("B")->GetRotation();
    Game()->Update(0.0f);
    EXPECT_EQ(Count("trigger", kFinished), 0) << "a frame of no length";
    EXPECT_EQ(Gear("B")->GetRotation(), b0);
    Game()->SetActive(false);
    Game()->Update(1.0f / 64.0f);
    EXPECT_EQ(Count("trigger", kFinished), 0) << "an inactive board";
    EXPECT_NEAR(Gear("B")->GetRotation() - b0, -0.03125f, 1e-6f) << "the train still turns";
    Game()->SetActive(true);
    Game()->Update(1.0f / 64.0f);
    EXPECT_EQ(Count("trigger", kFinished), 1);
}

// A finish gear without a radius meshes with nothing (and divides by nothing).
// The marker stands on the gear, shown, and is scaled to the gear's size
// by its own size held within 0.1 ... 10000; unscaled when "Scale
// Selection" is off; a missing marker or gear does nothing.
TEST_F(PinGears2Test, TheMarkerStandsOnTheGearScaledByItsSizeWithinBounds)
{
    const auto game = Game();
    const auto gear = Gear("A");
    const auto marker = Find<CWidget>("Screen.Plaque");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(gear, nullptr);
    ASSERT_NE(marker, nullptr);
    game->ShowSelection(gear); // no marker yet
    ASSERT_TRUE(game->FindProperty("Selection", "")->SetFromString(GuidText(*marker)));
    game->ShowSelection(nullptr);
    EXPECT_EQ(marker->GetScale(), vec2(1.0f, 1.0f)) << "no gear, no change";
    for (const auto& [width, divisor] :
         {std::pair{50.0f, 50.0f}, std::pair{0.05f, 0.1f}, std::pair{20000.0f, 10000.0f}})
    {
        marker->SetWidth(width);
        marker->SetHeight(width);
        marker->SetVisible(false);
        game->ShowSelection(gear);
        EXPECT_TRUE(marker->IsVisible()) << width;
        EXPECT_EQ(marker->GetGlobalPosition(), gear->GetGlobalPosition()) << width;
        EXPECT_FLOAT_EQ(marker->GetScale().x, gear->GetWidth() / divisor) << width;
        EXPECT_FLOAT_EQ(marker->GetScale().y, gear->GetHeight() / divisor) << width;
    }
    game->HideSelection();
    EXPECT_FALSE(marker->IsVisible());
    ASSERT_TRUE(game->FindProperty("Scale Selection", "")->SetFromString("0"));
    marker->SetScale(vec2(1.0f, 1.0f));
    game->ShowSelection(gear);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(marker->GetScale(), vec2(1.0f, 1.0f));
}

TEST_F(PinGears2Test, AGearWithoutARadiusMeshesWithNothing)
{
    Gear("B")->SetRadius(0.0f);
    Gear("B")->AttachToPin(Pin("P2"), false);
    Game()->UpdateMeshing();
    EXPECT_EQ(Gear("B")->GetNeighbourCount(), 0u);
    EXPECT_EQ(Gear("M")->GetNeighbourCount(), 0u);
    Frames(5);
    EXPECT_EQ(Count("trigger", kFinished), 0);
    EXPECT_TRUE(std::isfinite(Gear("B")->GetRotation()));
}

// "Finish Gears" that resolve to no gear (B is gone): one error names the
// minigame when it loads; an entry that does not resolve is not counted, so
// the running board is solved in its first frame.
TEST_F(PinGears2Test, FinishGearsThatResolveToNoGearFinishInTheFirstFrameAndSaySoAtLoad)
{
    Gear("B")->GetHierarchy()->DestroyObject(Gear("B")->GetGUID());
    ASSERT_EQ(Gear("B"), nullptr);
    LogCapture log;
    SaveAndReload();
    int errors = 0;
    for (const std::string& line : log.Lines())
        if (line.find("Screen.Gears") != std::string::npos && line.find("Finish Gears") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1) << testing::PrintToString(log.Lines());
    Frames(1);
    EXPECT_EQ(Count("trigger", kFinished), 1);
    EXPECT_TRUE(Gear("A")->IsGearLocked());
}

// A held gear is in nobody's meshed list but keeps its own.
TEST_F(PinGears2Test, AHeldGearKeepsItsOwnMeshButIsInNoOtherGears)
{
    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    ASSERT_EQ(Gear("A")->GetNeighbourCount(), 1u);
    const size_t withA = Gear("M")->GetNeighbourCount();
    Gear("A")->SetGrabbed(true);
    Game()->UpdateMeshing();
    EXPECT_EQ(Gear("A")->GetNeighbourCount(), 1u) << "its own list still holds M";
    EXPECT_EQ(Gear("M")->GetNeighbourCount(), withA - 1) << "M no longer lists the held gear";
    Gear("A")->SetGrabbed(false);
    Game()->UpdateMeshing();
    EXPECT_EQ(Gear("M")->GetNeighbourCount(), withA);
}

// The gears' descriptor flags: "Rotation Speed" is an angle per second,
// "Radius" is read-only in the property view, and the other fields are
// plain, "attached Pin" included (an author sets it in the editor).
TEST_F(PinGears2Test, TheGearFieldsCarryTheirDescriptorFlags)
{
    const std::vector<std::pair<const char*, uint32_t>> rows{
        {"Gear Locked", 0u}, {"Rotation Speed", kFieldAngle}, {"Gear Bit Mask", 0u},
        {"Skip Attach Pin", 0u}, {"Radius", kFieldReadOnly}, {"attached Pin", 0u}};
    for (const auto& type : {CGear2Object::GetStaticTypeInfo(), CGears3Object::GetStaticTypeInfo()})
        for (const auto& [name, flags] : rows)
        {
            const auto field = type->FindField(name, "");
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->GetFlags() & 0xFFu & ~uint32_t(kFieldExtended), flags) << type->GetName() << " " << name;
        }
}

// At load a gear is seated on every pin within 5 units in turn: with two
// such pins it ends on the later one.
TEST_F(PinGears2Test, AtLoadAGearWithinFiveUnitsOfTwoPinsEndsOnTheLaterOne)
{
    Pin("P1")->SetGlobalPosition(vec2(203, 200));
    SaveAndReload();
    EXPECT_EQ(Gear("M")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Gear("M")->GetGlobalPosition(), vec2(203, 200));
}

// Over a gear the pointer shows the hand while the gear can be taken; a
// locked gear shows none, and leaving clears the layer whatever the lock.
TEST_F(PinGears2Test, TheHandCursorShowsOnlyOverAGearThatCanBeTaken)
{
    const std::shared_ptr<ICursor> cursor = MinigameCursor();
    ASSERT_NE(cursor, nullptr);
    const auto hand = [&] { return cursor->GetLayerCursor(CMinigameObject::kMinigameCursorLayer).name; };
    for (const bool locked : {false, true})
    {
        const std::shared_ptr<CPinGear> gear = Gear("A");
        if (locked)
            gear->LockGear();
        gear->MouseEnter(nullptr, gear->GetGlobalPosition());
        EXPECT_EQ(hand().empty(), locked) << (locked ? "locked" : "free");
        gear->MouseLeave(nullptr, gear->GetGlobalPosition());
        EXPECT_EQ(hand(), "") << "cleared on leaving";
    }
}

// ---- The solver on gears of its own (no board)

struct STrainCase
{
    const char* name;
    int gears;
    // Pairs of gear indices that mesh (both ways).
    std::vector<std::pair<int, int>> links;
    std::vector<float> radii;
    // Gear 0 is the motor at this speed; others listed here are motors too.
    float speed;
    std::vector<int> otherMotors;
    bool runs;
    // The angles each gear turns in a frame of 1/64 s when the train runs.
    std::vector<float> angles;
};

void PrintTo(const STrainCase& c, std::ostream* out)
{
    *out << c.name;
}

class PinGearsTrainTest : public testing::TestWithParam<STrainCase>
{
};

TEST_P(PinGearsTrainTest, TheMotorsTrainTurnsOrJams)
{
    const STrainCase& c = GetParam();
    std::vector<std::shared_ptr<CGear2Object>> gears;
    for (int i = 0; i < c.gears; ++i)
    {
        gears.push_back(std::make_shared<CGear2Object>());
        gears.back()->SetRadius(c.radii[size_t(i)]);
    }
    for (auto [a, b] : c.links)
    {
        gears[size_t(a)]->AddNeighbour(gears[size_t(b)]);
        gears[size_t(b)]->AddNeighbour(gears[size_t(a)]);
    }
    gears[0]->SetRotationSpeed(c.speed);
    gears[0]->LockGear();
    for (int m : c.otherMotors)
    {
        gears[size_t(m)]->SetRotationSpeed(c.speed);
        gears[size_t(m)]->LockGear();
    }
    gears[0]->SetTrainId(1);
    for (const auto& gear : gears)
        EXPECT_EQ(gear->GetTrainId(), 1) << "the whole meshed group is one train";
    EXPECT_EQ(gears[0]->DriveTrain(1.0f / 64.0f), c.runs);
    if (!c.runs)
        return;
    for (const auto& gear : gears)
        gear->ApplyPendingRotation();
    for (size_t i = 0; i < gears.size(); ++i)
    {
        EXPECT_NEAR(gears[i]->GetRotation(), c.angles[i], 1e-6f) << "gear " << i;
        if (c.angles[i] != 0.0f)
        {
            EXPECT_EQ(gears[i]->GetTrainId(), 0) << "turned gears leave the train";
        }
    }
}

constexpr float kFrame = 1.0f / 64.0f;
// A speed whose angle in a frame rounds to 0.
constexpr float kTiniestSpeed = std::numeric_limits<float>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Trains, PinGearsTrainTest,
    testing::Values(
        STrainCase{"HalfRadiusTurnsTwiceAsFastTheOtherWay", 2, {{0, 1}}, {50, 25}, 1, {}, true, {kFrame, -2 * kFrame}},
        STrainCase{"AChainAlternates", 3, {{0, 1}, {1, 2}}, {50, 50, 25}, 1, {}, true, {kFrame, -kFrame, 2 * kFrame}},
        STrainCase{"TwoMeshedMotorsJam", 2, {{0, 1}}, {50, 50}, 1, {1}, false, {}},
        STrainCase{"ThreeMutuallyMeshedJamAtSpeedOne", 3, {{0, 1}, {1, 2}, {2, 0}}, {50, 50, 50}, 1, {}, false, {}},
        STrainCase{"ThreeMutuallyMeshedTurnAtAQuarter", 3, {{0, 1}, {1, 2}, {2, 0}}, {50, 50, 50}, 0.25f, {}, true,
                   {0.25f * kFrame, -0.25f * kFrame, 0.25f * kFrame}},
        STrainCase{"FourInARingTurn", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {50, 50, 50, 50}, 1, {}, true,
                   {kFrame, -kFrame, kFrame, -kFrame}},
        STrainCase{"AGearWithoutRadiusNeitherTurnsNorBlocks", 2, {{0, 1}}, {50, 0}, 1, {}, true, {kFrame, 0}},
        // The frame's angle rounds to 0: every gear is reached once and none turns.
        STrainCase{"ASpeedTooSmallToTurnTurnsNothing", 3, {{0, 1}, {1, 2}}, {50, 50, 50}, kTiniestSpeed, {}, true,
                   {0, 0, 0}},
        STrainCase{"ASpeedTooSmallToTurnInARingTurnsNothing", 3, {{0, 1}, {1, 2}, {2, 0}}, {50, 50, 50},
                   kTiniestSpeed, {}, true, {0, 0, 0}}),
    [](const testing::TestParamInfo<STrainCase>& info) { return std::string(info.param.name); });

// A train of many gears in a line is marked and turned to its last gear: the
// walks keep lists of their own and run no deeper on the stack for a longer
// train.
TEST(PinGearsLongTrainTest, ALongTrainTurnsToItsLastGear)
{
    constexpr int kGears = 100000;
    std::vector<std::shared_ptr<CGear2Object>> gears(kGears);
    for (std::shared_ptr<CGear2Object>& gear : gears)
        gear = std::make_shared<CGear2Object>();
    for (size_t i = 1; i < gears.size(); ++i)
    {
        gears[i - 1]->AddNeighbour(gears[i]);
        gears[i]->AddNeighbour(gears[i - 1]);
    }
    gears[0]->SetRotationSpeed(1);
    gears[0]->LockGear();
    gears[0]->SetTrainId(7);
    EXPECT_EQ(gears.back()->GetTrainId(), 7) << "the far end of the train";
    ASSERT_TRUE(gears[0]->DriveTrain(kFrame));
    gears.back()->ApplyPendingRotation();
    gears[gears.size() - 2]->ApplyPendingRotation();
    EXPECT_NEAR(gears.back()->GetRotation(), -kFrame, 1e-6f) << "an odd count of steps: the other way";
    EXPECT_NEAR(gears[gears.size() - 2]->GetRotation(), kFrame, 1e-6f);
}

// ---- Placement by real grabs (variant 2)

struct SDropCase
{
    const char* name;
    // Changes to the board before the drop.
    std::function<void(PinGearsTest&)> prepare;
    const char* gear;
    // The drop point as an offset from the named pin.
    const char* pin;
    vec2 offset;
    // The pin the gear ends on ("" for none: it stays in hand).
    const char* expected;
};

void PrintTo(const SDropCase& c, std::ostream* out)
{
    *out << c.name;
}

class PinGears2DropTest : public PinGears2Test, public testing::WithParamInterface<SDropCase>
{
};

TEST_P(PinGears2DropTest, TheGearIsSeatedOrStaysInHandWithAFailureForEachRefusal)
{
    const SDropCase& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    const std::shared_ptr<CPinGear> gear = Gear(c.gear);
    const std::string failed = std::string(c.gear) + " failed";
    GrabTo(*this, c.gear, ScreenCentre(kGears + "." + c.pin) + c.offset);
    if (*c.expected)
    {
        EXPECT_EQ(gear->GetAttachedPin(), Pin(c.expected));
        EXPECT_EQ(gear->GetGlobalPosition(), Pin(c.expected)->GetGlobalPosition());
        EXPECT_FALSE(gear->IsGrabbed());
        EXPECT_EQ(Tags(std::string(c.expected) + " attached"), 1);
        EXPECT_EQ(Tags(failed), 0);
        return;
    }
    EXPECT_EQ(Tags(failed), 2) << "the pin search and the put-down each announce their refusal";
    EXPECT_EQ(gear->GetAttachedPin(), nullptr);
    EXPECT_TRUE(gear->IsGrabbed()) << "the gear stays in hand";
    // A right click puts it into the nearest area, clamped inside.
    RightClick(kGears + ".P3");
    EXPECT_FALSE(gear->IsGrabbed());
    EXPECT_EQ(gear->GetAttachedPin(), nullptr);
    const float r = gear->GetRadius();
    const vec2 at = gear->GetGlobalPosition();
    EXPECT_NEAR(at.x, 400 + r, 1e-3f) << "clamped to the area's left edge";
    EXPECT_NEAR(at.y, 500, 1e-3f);
    EXPECT_EQ(Tags(failed), 2) << "the forced put-down refuses nothing";
    Frames(2);
    EXPECT_EQ(gear->GetGlobalPosition(), at) << "no longer carried";
}

INSTANTIATE_TEST_SUITE_P(
    Drops, PinGears2DropTest,
    testing::Values(
        SDropCase{"NinetyFromTheMotorIsPlaced", nullptr, "A", "P1", {0, 0}, "P1"},
        SDropCase{"EightyFiveFromTheMotorIsRefused", nullptr, "A", "P3", {0, 0}, ""},
        SDropCase{"ExactlyTheRadiusFromThePinMisses", nullptr, "A", "P1", {50, 0}, ""},
        SDropCase{"JustInsideTheRadiusTakesThePin", nullptr, "A", "P1", {49, 0}, "P1"},
        SDropCase{"AMaskWithoutACommonBitIsRefused",
                  [](PinGearsTest& t) { t.Find<CPinGear>(kGears + ".A")->SetGearBitMask(2); }, "A", "P1", {0, 0}, ""},
        SDropCase{"AMaskWithACommonBitIsTaken",
                  [](PinGearsTest& t)
                  {
                      t.Find<CPinGear>(kGears + ".A")->SetGearBitMask(2);
                      t.Find<CPinGearPin>(kGears + ".P1")->SetAllowedGearsMask(3);
                  },
                  "A", "P1", {0, 0}, "P1"},
        SDropCase{"ADisabledPinTakesNoGear",
                  [](PinGearsTest& t) { t.Find<CPinGearPin>(kGears + ".P1")->SetEnabled(false); }, "A", "P1", {0, 0},
                  ""},
        // No other pin may lie under the gear (radius 50): 35 from P1 is under it, 50 is not.
        SDropCase{"APinWithAnotherPinUnderTheGearIsRefused",
                  [](PinGearsTest& t) { t.Find<CPinGearPin>(kGears + ".P3")->SetGlobalPosition(vec2(325, 200)); },
                  "A", "P1", {0, 0}, ""},
        SDropCase{"AnotherPinJustOutsideTheRadiusLeavesRoom",
                  [](PinGearsTest& t) { t.Find<CPinGearPin>(kGears + ".P3")->SetGlobalPosition(vec2(340, 200)); },
                  "A", "P1", {0, 0}, "P1"}),
    [](const testing::TestParamInfo<SDropCase>& info) { return std::string(info.param.name); });

// A gear let go on an occupied pin takes it; the player carries on the gear
// it pushed off, which the next click puts down.
TEST_F(PinGears2Test, AGearDroppedOnAnOccupiedPinTakesItAndThePlayerCarriesTheOther)
{
    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    GrabOnto(*this, "B", "P1");
    Frames(1);
    EXPECT_EQ(Gear("B")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Gear("B")->GetGlobalPosition(), vec2(290, 200));
    EXPECT_TRUE(Gear("A")->IsGrabbed()) << "the pushed-off gear is in hand";
    EXPECT_EQ(Tags("A failed") + Tags("B failed"), 0);
    // It follows the pointer and is put down where the next click lands.
    ClickAt(500, 520);
    Frames(1);
    EXPECT_FALSE(Gear("A")->IsGrabbed());
    EXPECT_EQ(Gear("A")->GetAttachedPin(), nullptr);
    EXPECT_EQ(Gear("A")->GetGlobalPosition(), vec2(500, 500)) << "in the area, clamped inside";
    EXPECT_EQ(Gear("B")->GetAttachedPin(), Pin("P1"));
}

// With touch input, a gear let go on an occupied pin takes it and the gear
// it pushed off goes to the dropped gear's home; with no pin there it is put
// down by force into the nearest area (A, radius 50, at B's home (560, 500)
// clamped into R: (550, 500)).
TEST_F(PinGears2Test, WithTouchThePushedOffGearGoesToTheDroppedGearsHomeElseIntoTheNearestArea)
{
    UseTouch(true);
    ASSERT_FALSE(HasFatalFailure());
    const auto game = std::dynamic_pointer_cast<CGears2Minigame>(Game());
    ASSERT_NE(game, nullptr);
    const auto a = std::dynamic_pointer_cast<CGear2Object>(Gear("A"));
    const auto b = std::dynamic_pointer_cast<CGear2Object>(Gear("B"));
    ASSERT_TRUE(game->PlaceGear(a, ScreenCentre(kGears + ".P1"), nullptr));
    ASSERT_EQ(a->GetAttachedPin(), Pin("P1"));
    SGrabGestureEventInfo grab;
    grab.position = b->GetGlobalPosition();
    b->GrabStart(&grab);
    ASSERT_EQ(b->GetGrabStartPosition(), vec2(560, 500));
    b->SetGrabbed(false);
    EXPECT_TRUE(game->PlaceGear(b, ScreenCentre(kGears + ".P1"), &grab));
    EXPECT_EQ(b->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(a->GetAttachedPin(), nullptr);
    EXPECT_FALSE(a->IsGrabbed()) << "not handed to the pointer";
    EXPECT_EQ(a->GetGlobalPosition(), vec2(550, 500));
}

// A gear held elsewhere that keeps its pin still counts where it is: A is
// refused on P1 while B, taken off P2 and held 50 below P1, overlaps it by
// 25 (more than a quarter of B's radius).
TEST_F(PinGears2Test, AHeldGearThatKeepsItsPinStillBlocksThePlacement)
{
    GrabOnto(*this, "B", "P2");
    ASSERT_EQ(Gear("B")->GetAttachedPin(), Pin("P2"));
    const auto game = std::dynamic_pointer_cast<CGears2Minigame>(Game());
    ASSERT_NE(game, nullptr);
    Gear("B")->SetGrabbed(true);
    Gear("B")->SetGlobalPosition(vec2(290, 250));
    const auto a = std::dynamic_pointer_cast<CGear2Object>(Gear("A"));
    EXPECT_FALSE(game->PlaceGear(a, ScreenCentre(kGears + ".P1"), nullptr));
    EXPECT_EQ(a->GetAttachedPin(), nullptr);
    EXPECT_EQ(Tags("A failed"), 1);
    Gear("B")->SetGrabbed(false);
}

// ---- Put-down areas

// The pin search refuses the release (no pin under it) and says so; the
// area then takes the gear.
TEST_F(PinGears2Test, AReleaseBesideTheAreaIsClampedIntoItAfterThePinSearchRefusedIt)
{
    const size_t before = Journal().size();
    GrabTo(*this, "B", vec2(620, 500));
    EXPECT_EQ(Gear("B")->GetGlobalPosition(), vec2(575, 500));
    EXPECT_EQ(Gear("B")->GetAttachedPin(), nullptr);
    EXPECT_FALSE(Gear("B")->IsGrabbed());
    EXPECT_EQ(TagsFrom(before), std::vector<std::string>{"B failed"}) << "no pin event";
}

// A gear put back into the area by a right click lies at the point clamped
// into the area, even over a gear resting there: put down over A, B (radius
// 25) lies on A's centre.
TEST_F(PinGears2Test, ARightClickOverAGearInTheAreaLaysTheCarriedGearAtThePoint)
{
    Click(kGears + ".B");
    ASSERT_TRUE(Gear("B")->IsGrabbed());
    const vec2 a = Gear("A")->GetGlobalPosition();
    ClickAt(a.x, a.y, SDL_BUTTON_RIGHT);
    Frames(2);
    const std::shared_ptr<CPinGear> b = Gear("B");
    EXPECT_FALSE(b->IsGrabbed());
    EXPECT_EQ(b->GetAttachedPin(), nullptr);
    EXPECT_EQ(b->GetGlobalPosition(), a);
    EXPECT_EQ(Gear("A")->GetGlobalPosition(), a) << "A stays";
}

// A put-down in area R (200 x 100 at 500, 500): the gear touches the
// rectangle or the put-down is forced; the point is clamped so that the
// circle stays inside, the upper bound first, so that a gear wider than the
// area on an axis ends at its lower bound there.
struct SPutDownCase
{
    const char* name;
    float radius;
    vec2 point;
    bool forced;
    bool taken;
    vec2 expected;
};

void PrintTo(const SPutDownCase& c, std::ostream* out)
{
    *out << c.name;
}

class PinGears2PutDownTest : public PinGears2Test, public testing::WithParamInterface<SPutDownCase>
{
};

TEST_P(PinGears2PutDownTest, ThePointIsClampedIntoTheNearestArea)
{
    const SPutDownCase& c = GetParam();
    const auto game = std::dynamic_pointer_cast<CGears2Minigame>(Game());
    ASSERT_NE(game, nullptr);
    const std::shared_ptr<CPinGear> gear = Gear("B");
    gear->SetRadius(c.radius);
    const vec2 before = gear->GetGlobalPosition();
    EXPECT_EQ(game->PutDownGear(gear, c.point, c.forced), c.taken);
    EXPECT_EQ(gear->GetGlobalPosition(), c.taken ? c.expected : before);
    EXPECT_EQ(Tags("B failed"), c.taken ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    PutDowns, PinGears2PutDownTest,
    testing::Values(SPutDownCase{"InsideStaysAtThePoint", 25, {480, 510}, false, true, {480, 510}},
                    SPutDownCase{"BesideIsClampedToTheNearEdge", 25, {620, 500}, false, true, {575, 500}},
                    SPutDownCase{"TallerThanTheAreaEndsAtTheLowerBoundBelow", 60, {500, 480}, false, true, {500, 510}},
                    SPutDownCase{"TallerThanTheAreaEndsAtTheLowerBoundAbove", 60, {500, 520}, false, true, {500, 510}},
                    SPutDownCase{"WiderThanTheAreaEndsAtTheLowerBounds", 120, {450, 500}, false, true, {520, 570}},
                    SPutDownCase{"FarAwayIsRefused", 25, {100, 100}, false, false, {}},
                    SPutDownCase{"FarAwayForcedGoesToTheCorner", 25, {100, 100}, true, true, {425, 475}}),
    [](const testing::TestParamInfo<SPutDownCase>& info) { return std::string(info.param.name); });

// Both variants: PlaceInArea takes the gear off its pin without an event and
// moves it to the point.
class PinGearsVariantTest : public PinGearsTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { BootVariant(GetParam()); }
};

TEST_P(PinGearsVariantTest, PlaceInAreaUnlinksTheGearFromItsPin)
{
    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    const int detached = Tags("P1 detached");
    Gear("A")->PlaceInArea(Find<CHierarchyObject2D>(kGears + ".R"), vec2(470, 490));
    EXPECT_EQ(Gear("A")->GetAttachedPin(), nullptr);
    EXPECT_EQ(Gear("A")->GetGlobalPosition(), vec2(470, 490));
    EXPECT_EQ(Tags("P1 detached"), detached) << "no event";
    if (const auto pin = std::dynamic_pointer_cast<CGears3Pin>(Pin("P1")))
    {
        EXPECT_EQ(pin->GetAttachedGear(), nullptr) << "variant 3 unlinks the pin too";
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, PinGearsVariantTest, testing::Values("pin_gears2.kelmmap", "pin_gears3.kelmmap"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

// Variant 3: a placement refused for want of room leaves the gear on the
// pin it was offered (its caller then sends it on from there): A (radius 50)
// on P3, 85 from the motor on P0, overlaps it by 15.
TEST_F(PinGears3Test, ARefusedPlacementLeavesTheGearOnThePinPosition)
{
    const auto game = std::dynamic_pointer_cast<CGears3Minigame>(Game());
    ASSERT_NE(game, nullptr);
    const auto gear = std::dynamic_pointer_cast<CGears3Object>(Gear("A"));
    EXPECT_FALSE(game->PlaceGear(gear, ScreenCentre(kGears + ".P3") + vec2(10, 0), false));
    EXPECT_EQ(gear->GetGlobalPosition(), Pin("P3")->GetGlobalPosition());
    EXPECT_EQ(gear->GetAttachedPin(), nullptr);
    EXPECT_EQ(Tags("A failed"), 1);
}

// Variant 3: a tray pin is free only while it holds no gear, the gear put
// down included; a pin holding a locked gear is not chosen even for that
// gear itself.
TEST_F(PinGears3Test, APinHoldingAGearIsNoFreeTrayPinAndALockedOneIsNeverChosen)
{
    const auto game = std::dynamic_pointer_cast<CGears3Minigame>(Game());
    ASSERT_NE(game, nullptr);
    const std::shared_ptr<CPinGearPin> park = Find<CPinGearPin>(kGears + ".R.Park");
    ASSERT_NE(park, nullptr);
    GrabTo(*this, "B", vec2(620, 500));
    ASSERT_EQ(Gear("B")->GetAttachedPin(), park);
    const auto b = std::dynamic_pointer_cast<CGears3Object>(Gear("B"));
    EXPECT_TRUE(game->PutDownGear(b, vec2(620, 500), true));
    EXPECT_EQ(b->GetAttachedPin(), nullptr) << "its own parking pin is not free";
    EXPECT_EQ(b->GetGlobalPosition(), vec2(575, 500)) << "in the rectangle";
    EXPECT_EQ(Find<CGears3Pin>(kGears + ".R.Park")->GetAttachedGear(), nullptr);

    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    const auto a = std::dynamic_pointer_cast<CGears3Object>(Gear("A"));
    a->LockGear();
    const int failed = Tags("A failed");
    EXPECT_FALSE(game->PlaceGear(a, ScreenCentre(kGears + ".P1"), false));
    EXPECT_EQ(Tags("A failed"), failed + 1);
}

// Variant 3: a free parking pin of the area is taken before its rectangle.
TEST_F(PinGears3Test, AFreeParkingPinIsTakenBeforeTheAreasRectangle)
{
    const std::shared_ptr<CPinGearPin> park = Find<CPinGearPin>(kGears + ".R.Park");
    ASSERT_NE(park, nullptr);
    ASSERT_TRUE(park->IsInPutDownArea());
    EXPECT_FALSE(Pin("P1")->IsInPutDownArea());
    GrabTo(*this, "B", vec2(620, 500));
    EXPECT_EQ(Gear("B")->GetAttachedPin(), park);
    EXPECT_EQ(Gear("B")->GetGlobalPosition(), park->GetGlobalPosition());
    EXPECT_EQ(park->GetAttachedGear(), Gear("B"));
    // The parking pin is taken now: the next gear lies in the rectangle.
    GrabTo(*this, "A", vec2(420, 520));
    EXPECT_EQ(Gear("A")->GetAttachedPin(), nullptr);
    EXPECT_EQ(Gear("A")->GetGlobalPosition(), vec2(450, 500));
}

// Variant 3: a pin holding a locked gear is never chosen; the refused gear
// goes back to where it was picked up.
TEST_F(PinGears3Test, APinHoldingALockedGearIsNeverChosen)
{
    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    const auto action = std::make_shared<CGears3MGChangeGearLockedAction>();
    ASSERT_TRUE(SetPropertyValue(*action, "Target", GuidText(*Gear("A"))));
    ASSERT_TRUE(SetPropertyValue(*action, "Value", true));
    ASSERT_TRUE(action->DoFireAction());
    GrabOnto(*this, "B", "P1");
    EXPECT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Pin("P1")->GetAttachedGear(), Gear("A"));
    EXPECT_NE(Gear("B")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Tags("P1 detached"), 0);
}

// Variant 3: two board pins closer than the gear's radius take no gear.
TEST_F(PinGears3Test, APinWithinTheRadiusOfAnotherPinTakesNoGear)
{
    Pin("P3")->SetGlobalPosition(vec2(330, 200));
    GrabOnto(*this, "A", "P3");
    EXPECT_NE(Gear("A")->GetAttachedPin(), Pin("P3"));
    EXPECT_EQ(Tags("P3 attached"), 0);
    Pin("P3")->SetGlobalPosition(vec2(380, 200));
    GrabOnto(*this, "A", "P3");
    EXPECT_EQ(Gear("A")->GetAttachedPin(), Pin("P3")) << "90 from P1: room enough";
}

// Variant 3 by touch: a gear taken from a pin and put down on the board
// beside an occupied pin (the touch misses the seated gear) takes that pin,
// and the gear pushed off goes to where the dropped gear was taken from.
TEST_F(PinGears3Test, ATouchDropOnTheBoardSendsThePushedOffGearToTheDroppedGearsPickUpPoint)
{
    Pin("P3")->SetGlobalPosition(vec2(290, 330));
    GrabOnto(*this, "B", "P1");
    GrabOnto(*this, "A", "P3");
    ASSERT_EQ(Gear("B")->GetAttachedPin(), Pin("P1"));
    ASSERT_EQ(Gear("A")->GetAttachedPin(), Pin("P3"));
    Gear("A")->Click(ClickTouch, Gear("A")->GetGlobalPosition());
    ASSERT_EQ(Game()->GetCurrentGear(), Gear("A"));
    const vec2 beside = vec2(320, 200); // 30 from P1: outside B, within A's radius
    Game()->Click(ClickTouch, beside);
    EXPECT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Gear("B")->GetAttachedPin(), Pin("P3")) << "not into the put-down area";
    EXPECT_EQ(Gear("B")->GetGlobalPosition(), vec2(290, 330));
    EXPECT_EQ(Game()->GetCurrentGear(), nullptr);
}

// ---- The pieces

// A gear draws above the board while carried and back at rest when put
// down; the highlight the launch gives each gear draws with it.
TEST_F(PinGearsTest, ACarriedGearAndItsHighlightDrawAboveTheBoard)
{
    Boot("pin_gears2.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<CHierarchyObject2D> spark = Find<CHierarchyObject2D>("Screen.Spark");
    ASSERT_NE(spark, nullptr);
    ASSERT_TRUE(SetPropertyValue(*Game(), "Selected Gear Highlight", GuidText(*spark)));
    Frames(2);
    ASSERT_EQ(Gear("A")->GetDrawPriority(), 7);
    Launch(*this);
    const auto fx = Find<CHierarchyObject2D>(kGears + ".A." + CPinGear::kSelectedFxName);
    ASSERT_NE(fx, nullptr);
    Frames(1);
    EXPECT_EQ(fx->GetDrawPriority(), 7);
    Click(kGears + ".A");
    ASSERT_TRUE(Gear("A")->IsGrabbed());
    Frames(1);
    EXPECT_EQ(Gear("A")->GetDrawPriority(), 13);
    EXPECT_EQ(fx->GetDrawPriority(), 13);
    EXPECT_EQ(Gear("B")->GetDrawPriority(), 7);
    ClickAt(290, 200);
    Frames(1);
    EXPECT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Gear("A")->GetDrawPriority(), 7);
    EXPECT_EQ(fx->GetDrawPriority(), 7);
}

TEST_F(PinGears2Test, TheRadiusFollowsTheSizeAndTheCircleIsTheHitArea)
{
    const std::shared_ptr<CPinGear> gear = Gear("A");
    ASSERT_TRUE(SetPropertyValue(*gear, "Width", 100.0f));
    ASSERT_TRUE(SetPropertyValue(*gear, "Height", 60.0f));
    EXPECT_EQ(gear->GetRadius(), 30.0f);
    const vec2 c = gear->GetGlobalPosition();
    EXPECT_FALSE(gear->HitTest(c.x + 30.0f, c.y)) << "exactly the radius misses";
    EXPECT_TRUE(gear->HitTest(c.x + 29.9f, c.y));
    EXPECT_FALSE(gear->HitTest(c.x + 25.0f, c.y + 25.0f)) << "inside the rectangle, outside the circle";
    ASSERT_TRUE(SetPropertyValue(*gear, "Radius", 40.0f));
    gear->SetPosition(gear->GetPosition() + vec2(5, 5));
    gear->SetRotation(1.0f);
    EXPECT_EQ(gear->GetRadius(), 40.0f) << "a typed radius holds until the size changes";
    ASSERT_TRUE(SetPropertyValue(*gear, "Height", 80.0f));
    EXPECT_EQ(gear->GetRadius(), 40.0f);
    ASSERT_TRUE(SetPropertyValue(*gear, "Width", 70.0f));
    EXPECT_EQ(gear->GetRadius(), 35.0f);
}

struct SActionCase
{
    const char* name;
    bool startLocked;
    bool value;
    bool withTarget;
    bool result;
    bool locked;
};

void PrintTo(const SActionCase& c, std::ostream* out)
{
    *out << c.name;
}

class PinGears2ActionTest : public PinGears2Test, public testing::WithParamInterface<SActionCase>
{
};

TEST_P(PinGears2ActionTest, TheLockActionSetsItsTarget)
{
    const SActionCase& c = GetParam();
    const std::shared_ptr<CPinGear> gear = Gear("A");
    if (c.startLocked)
        gear->LockGear();
    const auto action = std::make_shared<CGears2MGChangeGearLockedAction>();
    if (c.withTarget)
    {
        ASSERT_TRUE(SetPropertyValue(*action, "Target", GuidText(*gear)));
    }
    ASSERT_TRUE(SetPropertyValue(*action, "Value", c.value));
    EXPECT_EQ(action->DoFireAction(), c.result);
    EXPECT_EQ(gear->IsGearLocked(), c.locked);
    std::set<int> kinds;
    gear->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds.count(2), c.locked ? 0u : 1u) << "a locked gear cannot be grabbed";
}

INSTANTIATE_TEST_SUITE_P(Actions, PinGears2ActionTest,
                         testing::Values(SActionCase{"TrueLocks", false, true, true, true, true},
                                         SActionCase{"FalseUnlocks", true, false, true, true, false},
                                         SActionCase{"FalseOnAnUnlockedGearStillSucceeds", false, false, true, true,
                                                     false},
                                         SActionCase{"WithoutTargetFails", false, true, false, false, false}),
                         [](const testing::TestParamInfo<SActionCase>& info) { return std::string(info.param.name); });

// In an editor hierarchy each gear draws two green circles (R and 0.75 R)
// and a variant-2 area its rectangle; the played board draws none.
TEST_F(PinGears2Test, TheEditorDrawsTheOutlinesAndPlayDrawsNone)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    Gear("A")->UpdateDrawOrder();
    Find<CHierarchyObject2D>(kGears + ".R")->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty());

    const auto editorListener = std::make_shared<QuietEditorListener>();
    CKelm::GetCurrent()->AddEditorModeListener(editorListener);
    const std::string text = FixtureText("pin_gears2.kelmmap");
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto gear = std::dynamic_pointer_cast<CPinGear>(editor->FindObjectByPath(kGears + ".A"));
    const auto area = std::dynamic_pointer_cast<CHierarchyObject2D>(editor->FindObjectByPath(kGears + ".R"));
    ASSERT_NE(gear, nullptr);
    ASSERT_NE(area, nullptr);
    renderer->ClearDebugLines();
    gear->UpdateDrawOrder();
    const std::vector<CGfxRenderer::SDebugLine> circles = renderer->GetDebugLines();
    ASSERT_EQ(circles.size(), 100u);
    const vec2 c = gear->GetGlobalPosition();
    for (size_t i = 0; i < circles.size(); ++i)
    {
        const float r = i < 50 ? 50.0f : 37.5f;
        EXPECT_NEAR(std::hypot(circles[i].to.x - c.x, circles[i].to.y - c.y), r, 1e-3f) << i;
        EXPECT_EQ(circles[i].tint, (color{0, 1, 0, 1}));
    }
    renderer->ClearDebugLines();
    area->UpdateDrawOrder();
    const std::vector<CGfxRenderer::SDebugLine> edges = renderer->GetDebugLines();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].from, vec2(400, 450));
    EXPECT_EQ(edges[0].to, vec2(400, 550));
    EXPECT_EQ(edges[2].from, vec2(600, 550));
    EXPECT_EQ(edges[2].to, vec2(600, 450));
    editor->Finalize();
}

// A binary save with A on P1 reloads it seated, without the pin's event, and
// the board goes on to its finish.
TEST_F(PinGears2Test, ASaveReloadsTheGearsSeatedWithoutEvents)
{
    GrabOnto(*this, "A", "P1");
    ASSERT_EQ(Tags("P1 attached"), 1);
    SaveAndReload();
    EXPECT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Gear("A")->GetGlobalPosition(), vec2(290, 200));
    EXPECT_EQ(Tags("P1 attached"), 1);
    EXPECT_EQ(Gear("A")->GetNeighbourCount(), 1u) << "meshed with M again";
    GrabOnto(*this, "B", "P2");
    EXPECT_EQ(Count("trigger", kFinished), 1);
}

// The exit save of a window close (and of SIGTERM) with a gear in hand, no
// dialog open: after the Continue the gear is in hand again, and the next
// click seats it.
TEST_F(PinGears2Test, AGearInHandAtTheExitSaveIsInHandAgainAfterAContinue)
{
    Shutdown();
    StartNewGame();
    BootVariant("pin_gears2.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    Click(kGears + ".A");
    Frames(1);
    ASSERT_TRUE(Gear("A")->IsGrabbed());
    CloseAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    Frames(2);
    EXPECT_TRUE(Gear("A")->IsGrabbed()) << "the gear is not in hand";
    const vec2 pin = ScreenCentre(kGears + ".P1");
    ClickAt(pin.x, pin.y);
    Frames(1);
    EXPECT_EQ(Gear("A")->GetAttachedPin(), Pin("P1"));
    EXPECT_EQ(Tags("P1 attached"), 1);
}

// A touch drag (a touch screen's road; the mouse takes a gear by a click)
// carries gear A from the area over the free pin P1, the finger still down,
// when a dialog opens or the game is left: the hand-back of what the player
// holds calls the drag off, and the gear is not seated where the finger is
// but goes back to the put-down area it was taken from: in variant 2 onto
// the spot it left, in variant 3 by that variant's rule for a drop that
// fails (a free parking pin of the area first). The finger lifted then sets
// nothing down; the same drag made again and let go over P1 seats it.
struct STouchCallOff
{
    const char* fixture;
    const char* restsOn; // the parking pin the gear goes to, or none: the spot it left
};

class PinGearsTouchCallOffTest : public PinGearsTest, public testing::WithParamInterface<STouchCallOff>
{
};

TEST_P(PinGearsTouchCallOffTest, ATouchDragCalledOffByTheHandBackSeatsNothing)
{
    const STouchCallOff& c = GetParam();
    BootVariant(c.fixture);
    ASSERT_FALSE(HasFatalFailure());
    UseTouch(true);
    ASSERT_FALSE(HasFatalFailure());
    const auto gear = Gear("A");
    ASSERT_NE(gear, nullptr);
    const vec2 home = gear->GetGlobalPosition();
    const vec2 pin = ScreenCentre(kGears + ".P1");
    HoldAt(home, pin - home, 8);
    Frames(2);
    ASSERT_TRUE(gear->IsCarried()) << "the touch drag carries the gear";
    m_project->PutHeldAside();
    Frames(1);
    EXPECT_FALSE(gear->IsCarried());
    EXPECT_EQ(Tags("P1 attached"), 0) << "seated where the finger was";
    if (c.restsOn == nullptr)
    {
        EXPECT_EQ(gear->GetAttachedPin(), nullptr);
        EXPECT_NEAR(gear->GetGlobalPosition().x, home.x, 0.5f) << "back where it was taken from";
        EXPECT_NEAR(gear->GetGlobalPosition().y, home.y, 0.5f) << "back where it was taken from";
    }
    else
    {
        EXPECT_EQ(gear->GetAttachedPin(), Pin(c.restsOn)) << "back in the area, on its parking pin";
    }
    LetGo();
    Frames(2);
    EXPECT_EQ(Tags("P1 attached"), 0) << "the finger's lift after the call-off set it down";
    const vec2 from = gear->GetGlobalPosition();
    DragAt(from, pin - from, 8);
    Frames(2);
    EXPECT_EQ(gear->GetAttachedPin(), Pin("P1")) << "the drag let go over the pin seats it";
    EXPECT_EQ(Tags("P1 attached"), 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, PinGearsTouchCallOffTest,
                         testing::Values(STouchCallOff{"pin_gears2.kelmmap", nullptr},
                                         STouchCallOff{"pin_gears3.kelmmap", "R.Park"}),
                         [](const testing::TestParamInfo<STouchCallOff>& info)
                         { return std::string(info.param.fixture).substr(0, 10); });

} // namespace PinGearsTests

#ifdef TARVO_DEMO_DIR
// The demo's gear wing (demo/Game/gear_wing.kelmmap): the pin-gears wall
// opened by its plaque, solved by mouse as a new player solves it, and skipped.
namespace PinGearsWallTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kWall = "Screen.Pin Wall";
const std::string kBoard = kWall + ".Pin Gears";

class PinGearsWallTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("../../../demo/Game/gear_wing.kelmmap", 1);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(Find<CWidget>(kWall)->IsVisible()) << "the wall is closed at first";
        Click("Screen.Pin Wall Plaque");
        ASSERT_TRUE(Find<CWidget>(kWall)->IsVisible());
        ASSERT_EQ(Count("trigger", "Minigame started Pin Gears"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CPinGear> Gear(const std::string& name) const { return Find<CPinGear>(kBoard + "." + name); }
    std::shared_ptr<CPinGearPin> Pin(const std::string& name) const { return Find<CPinGearPin>(kBoard + "." + name); }
    void Seat(const std::string& gear, const std::string& pin)
    {
        Grab(kBoard + "." + gear, ScreenCentre(kBoard + "." + pin));
        Frames(2);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Pin Gears"); }
    bool LampLit() const { return Find<CWidget>(kWall + ".Lamp Lit")->IsVisible(); }
};

// The big spare gear is refused beside the first one; the four right gears
// turn both green wheels, which lights the lamp and shows the red button
// that closes the wall.
TEST_F(PinGearsWallTest, TheRightGearsOnThePinsTurnBothWheels)
{
    Seat("Gear 1", "P1");
    ASSERT_EQ(Gear("Gear 1")->GetAttachedPin(), Pin("P1"));
    Seat("Gear 4", "P2");
    EXPECT_EQ(Gear("Gear 4")->GetAttachedPin(), nullptr) << "too big beside Gear 1";
    // Put back by a right click at the tray's right end.
    ClickAt(767, 529, SDL_BUTTON_RIGHT);
    Frames(2);
    EXPECT_FALSE(Gear("Gear 4")->IsGrabbed()) << "back in the tray";
    EXPECT_EQ(Gear("Gear 4")->GetGlobalPosition(), vec2(764, 529)) << "at the point, clamped into the tray";
    Seat("Gear 2", "P2");
    Seat("Gear 3", "P3");
    EXPECT_EQ(Gear("Gear 2")->GetAttachedPin(), Pin("P2"));
    EXPECT_EQ(Gear("Gear 3")->GetAttachedPin(), Pin("P3"));
    EXPECT_EQ(Finishes(), 0) << "one green wheel turns, the other does not";
    const float f1 = Gear("Finish 1")->GetRotation();
    Frames(8);
    EXPECT_NE(Gear("Finish 1")->GetRotation(), f1);
    EXPECT_FALSE(Find<CWidget>(kWall + ".Close")->IsVisible()) << "no way out but the puzzle or the skip";
    Seat("Gear 5", "P4");
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(LampLit());
    ASSERT_TRUE(Find<CWidget>(kWall + ".Close")->IsVisible());
    Click(kWall + ".Close");
    EXPECT_FALSE(Find<CWidget>(kWall)->IsVisible());
}

TEST_F(PinGearsWallTest, TheSkipSeatsTheGearsAndLightsTheLamp)
{
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Pin Gears"), 1);
    for (auto [gear, pin] : {std::pair{"Gear 1", "P1"}, std::pair{"Gear 2", "P2"}, std::pair{"Gear 3", "P3"},
                             std::pair{"Gear 5", "P4"}})
        EXPECT_EQ(Gear(gear)->GetAttachedPin(), Pin(pin)) << gear;
    EXPECT_TRUE(LampLit());
    const float f2 = Gear("Finish 2")->GetRotation();
    Frames(8);
    EXPECT_NE(Gear("Finish 2")->GetRotation(), f2) << "the train goes on turning";
    Click(kWall + ".Close");
    EXPECT_FALSE(Find<CWidget>(kWall)->IsVisible());
}
} // namespace PinGearsWallTests
#endif

namespace PinGearsTests
{
// A gear carried when the board is saved goes home at load: back where it
// was picked up (the tray, or the pin it was lifted off), no longer carried,
// and it can be placed again by a grab.
class PinGearsCarriedTest : public MinigameRig, public testing::WithParamInterface<std::pair<const char*, const char*>>
{
};

TEST_P(PinGearsCarriedTest, AGearCarriedAtTheSaveIsAtHomeAfterTheLoad)
{
    const auto [scene, gear] = GetParam();
    Boot(scene, 1);
    ASSERT_FALSE(HasFatalFailure());
    Launch(*this);
    GrabOnto(*this, "A", "P1"); // A rests on its pin: B is the one in the tray
    const auto piece = Find<CPinGear>(kGears + "." + gear);
    ASSERT_NE(piece, nullptr);
    const vec2 home = piece->GetGlobalPosition();
    const std::shared_ptr<CPinGearPin> pin = piece->GetAttachedPin();
    const vec2 from = ScreenCentre(kGears + "." + gear);
    ClickAt(from.x, from.y);
    Hover(from + vec2(150.0f, 60.0f), 4);
    ASSERT_TRUE(piece->IsCarried()) << gear << " is on the pointer";
    ASSERT_GT(std::hypot(piece->GetGlobalPosition().x - home.x, piece->GetGlobalPosition().y - home.y), 20.0f);
    SaveAndReload();
    Frames(2);
    const auto loaded = Find<CPinGear>(kGears + "." + gear);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsCarried());
    EXPECT_NEAR(loaded->GetGlobalPosition().x, home.x, 0.5f) << gear << " is back home";
    EXPECT_NEAR(loaded->GetGlobalPosition().y, home.y, 0.5f) << gear << " is back home";
    EXPECT_EQ(loaded->GetAttachedPin() != nullptr, pin != nullptr) << gear << " on its pin again, or off all pins";
    // Played on to the finish from there.
    if (std::string(gear) == "A")
        GrabOnto(*this, "A", "P1");
    GrabOnto(*this, "B", "P2");
    Frames(4);
    EXPECT_EQ(Count("trigger", kFinished), 1) << testing::PrintToString(Journal());
}

INSTANTIATE_TEST_SUITE_P(Walls, PinGearsCarriedTest,
                         testing::Values(std::pair{"pin_gears2.kelmmap", "A"}, std::pair{"pin_gears2.kelmmap", "B"},
                                         std::pair{"pin_gears3.kelmmap", "A"}, std::pair{"pin_gears3.kelmmap", "B"}),
                         [](const testing::TestParamInfo<std::pair<const char*, const char*>>& info)
                         {
                             return std::string(info.param.first).substr(0, 10) + "_" + info.param.second;
                         });
} // namespace PinGearsTests

namespace
{
Tarvo::Test::SMinigameRow PinGearsRow(const char* name, const char* scene)
{
    using namespace PinGearsTests;
    SMinigameRow row;
    row.name = name;
    row.scene = scene;
    row.solve = {Launch, [](MinigameRig& rig) { GrabOnto(rig, "A", "P1"); },
                 [](MinigameRig& rig) { GrabOnto(rig, "B", "P2"); }};
    row.wrongMove = [](MinigameRig& rig) { GrabOnto(rig, "B", "P3"); };
    row.saveIndex = 2;
    row.minigame = kGears;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (auto [gear, pin] : {std::pair{"M", "P0"}, std::pair{"A", "P1"}, std::pair{"B", "P2"}})
        {
            const auto g = rig.Find<CPinGear>(kGears + "." + gear);
            EXPECT_EQ(g->GetAttachedPin(), rig.Find<CPinGearPin>(kGears + "." + pin)) << gear;
            EXPECT_EQ(g->GetGlobalPosition(), rig.Find<CPinGearPin>(kGears + "." + pin)->GetGlobalPosition()) << gear;
            EXPECT_TRUE(g->IsGearLocked()) << gear;
        }
    };
    return row;
}
} // namespace

Tarvo::Test::SMinigameRow PinGears2Row()
{
    return PinGearsRow("PinGears2", "pin_gears2.kelmmap");
}

Tarvo::Test::SMinigameRow PinGears3Row()
{
    return PinGearsRow("PinGears3", "pin_gears3.kelmmap");
}
