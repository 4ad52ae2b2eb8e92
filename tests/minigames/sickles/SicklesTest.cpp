// The sickle locks through the rig: the trap door (tests/fixtures/minigames/
// trap_door.kelmmap: six sickles at 120, 90, -90, 60, -120 and 45 degrees)
// and the door lock (door_lock.kelmmap: three sickles at -90, 0 and 120),
// each fixture with a lock without blades ("Bare") and one of seven blades
// ("Crowded"). A sickle is turned by circling the pointer round its blade at
// 90 pixels; positive degrees turn clockwise on the screen.
#include "minigames/support/MinigameRig.h"

#include "minigames/core/MinigameObject.h"
#include "minigames/sickles/DoorLockMinigame.h"
#include "minigames/sickles/SickleSet.h"
#include "minigames/sickles/TrapDoorMinigame.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"

#include <cmath>

namespace SickleTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr float kPi = 3.14159265f;

std::string HandlePath(const std::string& minigame, int sickle)
{
    return "Screen." + minigame + ".Handles.Handle " + std::to_string(sickle);
}

std::string BladePath(const std::string& minigame, int sickle)
{
    return "Screen." + minigame + ".Blades.Blade " + std::to_string(sickle);
}

// The pointer's start on the circle round the sickle's blade: right of it.
vec2 CircleStart(MinigameRig& rig, const std::string& minigame, int sickle)
{
    return rig.ScreenCentre(HandlePath(minigame, sickle)) + vec2(90.0f, 0.0f);
}

// Presses right of the blade, circles it by the degrees in 3-degree steps,
// releases, then lets a docking turn end.
void TurnSickle(MinigameRig& rig, const std::string& minigame, int sickle, float degrees)
{
    const vec2 pivot = rig.ScreenCentre(HandlePath(minigame, sickle));
    rig.CircleAt(CircleStart(rig, minigame, sickle), pivot, degrees,
                 std::max(1, int(std::lround(std::fabs(degrees) / 3.0f))));
    rig.Seconds(0.6f);
}

const float kTrapFinals[] = {120.0f, 90.0f, -90.0f, 60.0f, -120.0f, 45.0f};
const float kLockFinals[] = {-90.0f, 0.0f, 120.0f};

class SickleRig : public MinigameRig
{
protected:
    void Launch(const std::string& scene, const std::string& plaque = "Screen.Plaque")
    {
        Boot(scene, 1);
        if (HasFatalFailure())
            return;
        Click(plaque);
    }
    float Rotation(const std::string& minigame, int sickle) const
    {
        return Find<CMinigameObject>(BladePath(minigame, sickle))->GetGlobalRotation();
    }
    // Pressed at the circle's start and circled without letting go.
    void HoldCircle(const std::string& minigame, int sickle, float degrees, int steps)
    {
        MovePointer(CircleStart(*this, minigame, sickle));
        PushButton(true, SDL_BUTTON_LEFT, int(std::lround(m_pointer.x)), int(std::lround(m_pointer.y)));
        Frames(1);
        for (int step = 1; step <= steps; ++step)
            MoveOnCircle(minigame, sickle, degrees * float(step) / float(steps));
    }
    // The held pointer moved, in one frame, to the degrees on the circle
    // round the sickle (0: right of it, positive clockwise).
    void MoveOnCircle(const std::string& minigame, int sickle, float degrees)
    {
        const vec2 pivot = ScreenCentre(HandlePath(minigame, sickle));
        const float angle = degrees * kPi / 180.0f;
        MovePointer(pivot + vec2(std::cos(angle) * 90.0f, std::sin(angle) * 90.0f));
    }
    // The held pointer moved straight below the sickle, off its handle.
    void MoveOffHandle(const std::string& minigame, int sickle)
    {
        MovePointer(ScreenCentre(HandlePath(minigame, sickle)) + vec2(0.0f, 200.0f));
        Frames(7);
    }
    void MovePointer(vec2 at)
    {
        m_pointer = at;
        PushMove(int(std::lround(at.x)), int(std::lround(at.y)));
        Frames(1);
    }
    void ReleaseHeld()
    {
        PushButton(false, SDL_BUTTON_LEFT, int(std::lround(m_pointer.x)), int(std::lround(m_pointer.y)));
        Frames(1);
    }
    vec2 m_pointer;
};

// ---- Trap door

class TrapDoorTest : public SickleRig
{
protected:
    void SetUp() override { Launch("trap_door.kelmmap"); }
    std::shared_ptr<CTrapDoorMinigame> Trap() const { return Find<CTrapDoorMinigame>("Screen.Trap"); }
};

TEST_F(TrapDoorTest, AQuarterCircleTurnsTheBladeAQuarterAndItSpringsBackWhenLetGo)
{
    HoldCircle("Trap", 1, 90.0f, 30);
    EXPECT_NEAR(Rotation("Trap", 1), kPi / 2.0f, 0.03f);
    EXPECT_EQ(Count("tag", "inserted"), 0);
    ReleaseHeld();
    Frames(6);
    EXPECT_NEAR(Rotation("Trap", 1), 0.0f, 1e-4f) << "back at rest within 0.1 s";
    EXPECT_EQ(Count("tag", "drop"), 1);
    EXPECT_EQ(Trap()->GetSickles().Held(), nullptr);
}

TEST_F(TrapDoorTest, TurnedPastTheDockingAngleItDocksAndFinishesItsTurnAlone)
{
    LogCapture log;
    HoldCircle("Trap", 1, 100.0f, 50);
    EXPECT_EQ(Count("tag", "inserted"), 1);
    EXPECT_TRUE(log.Contains("Sickle in right position! Blade 1"));
    const auto handle = Find<CMinigameObject>(HandlePath("Trap", 1));
    EXPECT_TRUE(handle->GetNoInput());
    EXPECT_FALSE(handle->IsDragEnabled());
    EXPECT_TRUE(Trap()->GetSickles().IsDocked(0));
    // Docked at the first update past 96 degrees: not yet at 100.
    EXPECT_LT(Rotation("Trap", 1), 100.0f * kPi / 180.0f);
    ReleaseHeld();
    Seconds(0.55f);
    EXPECT_NEAR(Rotation("Trap", 1), 120.0f * kPi / 180.0f, 1e-3f);
    EXPECT_EQ(Count("tag", "drop"), 0) << "a docked sickle does not spring back";
}

TEST_F(TrapDoorTest, TheDockHappensInTheFirstUpdatePastTheShareOfTheFinalAngle)
{
    // 2-degree steps from the start: 96 degrees is reached at step 48.
    HoldCircle("Trap", 1, 94.0f, 47);
    EXPECT_EQ(Count("tag", "inserted"), 0);
    for (const float degrees : {96.5f, 98.0f})
    {
        MoveOnCircle("Trap", 1, degrees);
        if (Count("tag", "inserted") == 1)
            break;
    }
    EXPECT_EQ(Count("tag", "inserted"), 1);
    EXPECT_GE(Rotation("Trap", 1), 0.8f * 120.0f * kPi / 180.0f - 0.02f);
    EXPECT_LE(Rotation("Trap", 1), 98.0f * kPi / 180.0f);
}

TEST_F(TrapDoorTest, TurningAgainstTheFinalAngleLeavesTheBladeAtRest)
{
    HoldCircle("Trap", 1, -60.0f, 20);
    EXPECT_FLOAT_EQ(Rotation("Trap", 1), 0.0f);
    // Back again: the measurement restarted at the far point, so the way
    // back turns the blade by what it covers clockwise from there.
    for (int step = 1; step <= 10; ++step)
        MoveOnCircle("Trap", 1, -60.0f + 3.0f * float(step));
    EXPECT_NEAR(Rotation("Trap", 1), 30.0f * kPi / 180.0f, 0.03f);
}

TEST_F(TrapDoorTest, APressOnASecondHandleWhileOneIsHeldChangesNothing)
{
    HoldCircle("Trap", 1, 30.0f, 10);
    LogCapture log;
    const auto first = Find<CMinigameObject>(HandlePath("Trap", 1));
    ASSERT_EQ(Trap()->GetSickles().Held(), first);
    const float start = Trap()->GetSickles().StartAngle();
    SEventCallInfo info;
    info.sender = Find<CMinigameObject>(HandlePath("Trap", 2));
    Trap()->SicklePressed(info);
    EXPECT_EQ(Trap()->GetSickles().Held(), first);
    EXPECT_FLOAT_EQ(Trap()->GetSickles().StartAngle(), start);
    EXPECT_EQ(log.Count("Sickle start angle = "), 0u) << "the refused press logs nothing";
}

TEST_F(TrapDoorTest, AHeldTurnedSicklePlaysItsSoundEveryIntervalEvenWhenStill)
{
    HoldCircle("Trap", 1, 40.0f, 10);
    const int before = Trap()->GetRotateSoundCount();
    Seconds(1.0f);
    EXPECT_EQ(Trap()->GetRotateSoundCount() - before, 5) << "every 0.2 s of holding";
    ReleaseHeld();
    Seconds(1.0f);
    EXPECT_EQ(Trap()->GetRotateSoundCount() - before, 5) << "silent once let go";
}

TEST_F(TrapDoorTest, ThePointerSlidingOffTheHandleDropsTheSickle)
{
    HoldCircle("Trap", 1, 40.0f, 10);
    MoveOffHandle("Trap", 1);
    EXPECT_EQ(Count("tag", "drop"), 1);
    EXPECT_NEAR(Rotation("Trap", 1), 0.0f, 1e-4f);
    ReleaseHeld();
}

// A drag that never turns the blade still lets the sickle go with a spring
// back (by nothing) and "OnSickleDrop".
TEST_F(TrapDoorTest, PressedAndLetGoWithoutATurnItStillDrops)
{
    const vec2 start = CircleStart(*this, "Trap", 1);
    MovePointer(start);
    PushButton(true, SDL_BUTTON_LEFT, int(std::lround(start.x)), int(std::lround(start.y)));
    Frames(1);
    // Outwards along the radius: the pointer's angle round the blade stays.
    for (int step = 1; step <= 4; ++step)
        MovePointer(start + vec2(5.0f * float(step), 0.0f));
    ASSERT_NE(Trap()->GetSickles().Held(), nullptr) << "the drag took the sickle";
    EXPECT_FLOAT_EQ(Rotation("Trap", 1), 0.0f);
    ReleaseHeld();
    Frames(6);
    EXPECT_EQ(Count("tag", "drop"), 1);
    EXPECT_EQ(Trap()->GetSickles().Held(), nullptr);
    EXPECT_FLOAT_EQ(Rotation("Trap", 1), 0.0f);
}

// Handle 2 laid over the lower right of handle 1: the pointer circling
// blade 1 clockwise comes onto it. An undocked handle of a higher index
// there takes the pointer (sickle 1 springs back, "OnSickleDrop"); a docked
// one does not.
TEST_F(TrapDoorTest, DraggedOverAHigherHandleTheSickleDropsOnlyWhileThatOneIsUndocked)
{
    const auto first = Find<CMinigameObject>(HandlePath("Trap", 1));
    const auto second = Find<CMinigameObject>(HandlePath("Trap", 2));
    const vec2 home = second->GetPosition();
    for (const bool docked : {false, true})
    {
        SCOPED_TRACE(docked ? "docked" : "undocked");
        if (docked)
        {
            second->SetPosition(home);
            TurnSickle(*this, "Trap", 2, kTrapFinals[1]);
            ASSERT_TRUE(Trap()->GetSickles().IsDocked(1));
        }
        second->SetPosition(first->GetPosition() + vec2(160.0f, 140.0f));
        const int drops = Count("tag", "drop");
        HoldCircle("Trap", 1, 40.0f, 10);
        if (docked)
        {
            EXPECT_EQ(Count("tag", "drop"), drops);
            EXPECT_EQ(Trap()->GetSickles().Held(), first);
            EXPECT_NEAR(Rotation("Trap", 1), 40.0f * kPi / 180.0f, 0.03f);
        }
        else
        {
            EXPECT_EQ(Count("tag", "drop"), drops + 1);
            EXPECT_EQ(Trap()->GetSickles().Held(), nullptr);
            Frames(6);
            EXPECT_NEAR(Rotation("Trap", 1), 0.0f, 1e-4f) << "sprung back";
        }
        ReleaseHeld();
        Frames(6);
    }
}

// A skip leaves the docked sickles where they stand and turns the others to
// their final angles over 3 s; the update finishes once they stand there.
TEST_F(TrapDoorTest, ASkipTurnsOnlyTheSicklesNotInPlaceAndTheUpdateThenFinishes)
{
    TurnSickle(*this, "Trap", 1, kTrapFinals[0]);
    TurnSickle(*this, "Trap", 2, kTrapFinals[1]);
    ASSERT_EQ(Trap()->GetSickles().DockedCount(), 2u);
    const float first = Rotation("Trap", 1);
    const float second = Rotation("Trap", 2);
    Skip();
    Seconds(1.5f);
    EXPECT_EQ(Count("tag", "finished"), 0) << "not before the turns have ended";
    EXPECT_FLOAT_EQ(Rotation("Trap", 1), first);
    EXPECT_FLOAT_EQ(Rotation("Trap", 2), second);
    EXPECT_GT(std::fabs(Rotation("Trap", 3)), 0.0f) << "the others are turning";
    Seconds(1.7f);
    EXPECT_EQ(Count("tag", "finished"), 1);
    for (int sickle = 3; sickle <= 6; ++sickle)
        EXPECT_NEAR(Rotation("Trap", sickle), kTrapFinals[sickle - 1] * kPi / 180.0f, 1e-3f) << sickle;
}

TEST(SickleAngles, ThePointerAngleGrowsCounterClockwiseOnTheScreen)
{
    const vec2 centre(100.0f, 100.0f);
    const struct
    {
        vec2 pointer;
        float angle;
    } cases[] = {{{150.0f, 100.0f}, 0.0f},
                 {{100.0f, 50.0f}, kPi / 2.0f},
                 {{50.0f, 100.0f}, kPi},
                 {{100.0f, 150.0f}, 3.0f * kPi / 2.0f},
                 {{100.0f, 100.0f}, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(CSickleSet::PointerAngle(c.pointer, centre), c.angle, 1e-5f) << c.pointer.x << "," << c.pointer.y;
    const struct
    {
        float in, out;
    } wraps[] = {{0.5f, 0.5f}, {6.0f, 6.0f - 2.0f * kPi}, {-6.0f, 2.0f * kPi - 6.0f}, {-0.25f, -0.25f}};
    for (const auto& w : wraps)
        EXPECT_NEAR(CSickleSet::Wrap(w.in), w.out, 1e-5f) << w.in;
}

// ---- Door lock

class DoorLockTest : public SickleRig
{
protected:
    void SetUp() override { Launch("door_lock.kelmmap"); }
    std::shared_ptr<CDoorLockMinigame> Lock() const { return Find<CDoorLockMinigame>("Screen.Lock"); }
};

TEST_F(DoorLockTest, ANegativeFinalAngleCountsOnlyCounterClockwiseTurnsAndDocksAt72Degrees)
{
    HoldCircle("Lock", 1, 60.0f, 20);
    EXPECT_FLOAT_EQ(Rotation("Lock", 1), 0.0f) << "clockwise does not count";
    ReleaseHeld();
    Frames(8);
    HoldCircle("Lock", 1, -70.0f, 35);
    EXPECT_NEAR(Rotation("Lock", 1), -70.0f * kPi / 180.0f, 0.03f);
    EXPECT_FALSE(Lock()->GetSickles().IsDocked(0));
    MoveOnCircle("Lock", 1, -72.5f);
    EXPECT_TRUE(Lock()->GetSickles().IsDocked(0));
    EXPECT_TRUE(Find<CMinigameObject>(HandlePath("Lock", 1))->GetNoInput());
    ReleaseHeld();
    Seconds(0.55f);
    EXPECT_NEAR(Rotation("Lock", 1), -kPi / 2.0f, 1e-3f);
}

TEST_F(DoorLockTest, AMouseUpOrLeavingTheSickleSpringsItBack)
{
    HoldCircle("Lock", 3, 50.0f, 20);
    EXPECT_NEAR(Rotation("Lock", 3), 50.0f * kPi / 180.0f, 0.03f);
    ReleaseHeld();
    Frames(8);
    EXPECT_NEAR(Rotation("Lock", 3), 0.0f, 1e-4f);

    HoldCircle("Lock", 3, 50.0f, 20);
    ASSERT_GT(Rotation("Lock", 3), 0.5f);
    MoveOffHandle("Lock", 3);
    EXPECT_NEAR(Rotation("Lock", 3), 0.0f, 1e-4f) << "leaving the sickle lets it go";
    EXPECT_EQ(Lock()->GetSickles().Held(), nullptr);
    ReleaseHeld();
}

TEST_F(DoorLockTest, AFinalAngleOfZeroDocksAtTheFirstUpdateAfterTheGrab)
{
    HoldCircle("Lock", 2, 0.0f, 0);
    EXPECT_TRUE(Lock()->GetSickles().IsDocked(1));
    EXPECT_FLOAT_EQ(Rotation("Lock", 2), 0.0f);
    ReleaseHeld();
}

// ---- Both: faulty content

struct SFaultCase
{
    const char* scene;
    const char* minigame;
};

class SickleFaultTest : public SickleRig, public testing::WithParamInterface<SFaultCase>
{
};

// Without blades there is nothing to stand short of its final angle: the lock
// opens in its first update, and a skip does not finish it a second time.
TEST_P(SickleFaultTest, WithoutBladesTheLockOpensInItsFirstUpdate)
{
    LogCapture log;
    Launch(GetParam().scene, "Screen.Plaque Bare");
    EXPECT_TRUE(log.Contains("no sickle images below \"Sickle images\"; the lock opens at once"));
    Frames(2);
    EXPECT_EQ(Count("tag", "bare finished"), 1);
    Skip();
    Frames(4);
    EXPECT_EQ(Count("tag", "bare finished"), 1);
}

TEST_P(SickleFaultTest, WithSevenBladesASkipTurnsTheFirstSixAndFinishes)
{
    LogCapture log;
    Launch(GetParam().scene, "Screen.Plaque Crowded");
    EXPECT_TRUE(log.Contains("7 sickle images below \"Sickle images\"; only the first 6 take part"));
    Skip();
    Seconds(3.2f);
    EXPECT_EQ(Count("tag", "crowded finished"), 1);
    EXPECT_NEAR(Rotation("Crowded", 6), 120.0f * kPi / 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Rotation("Crowded", 7), 0.0f) << "the seventh takes no part";
}

INSTANTIATE_TEST_SUITE_P(Locks, SickleFaultTest,
                         testing::Values(SFaultCase{"trap_door.kelmmap", "Trap"},
                                         SFaultCase{"door_lock.kelmmap", "Lock"}),
                         [](const testing::TestParamInfo<SFaultCase>& info)
                         { return std::string(info.param.minigame); });
} // namespace SickleTests

namespace
{
using namespace Tarvo::Test;

// The script: every sickle turned by its final angle; the last one last.
SMinigameRow SickleRow(const char* name, const char* scene, const char* minigame, const float* finals, int count)
{
    SMinigameRow row;
    row.name = name;
    row.scene = scene;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }};
    for (int i = 0; i < count; ++i)
    {
        const float degrees = finals[i] == 0.0f ? 10.0f : finals[i];
        row.solve.push_back([=](MinigameRig& rig) { SickleTests::TurnSickle(rig, minigame, i + 1, degrees); });
    }
    // The last sickle turned only half its docking share springs back.
    const float last = finals[count - 1] == 0.0f ? 10.0f : finals[count - 1];
    row.wrongMove = [=](MinigameRig& rig)
    {
        if (finals[count - 1] != 0.0f)
            SickleTests::TurnSickle(rig, minigame, count, last * 0.4f);
    };
    row.saveIndex = 3;
    row.minigame = std::string("Screen.") + minigame;
    row.skipSeconds = 3.5f;
    return row;
}
} // namespace

Tarvo::Test::SMinigameRow TrapDoorRow()
{
    return SickleRow("TrapDoor", "trap_door.kelmmap", "Trap", SickleTests::kTrapFinals, 6);
}

Tarvo::Test::SMinigameRow DoorLockRow()
{
    return SickleRow("DoorLock", "door_lock.kelmmap", "Lock", SickleTests::kLockFinals, 3);
}
