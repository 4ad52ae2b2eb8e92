// The two safe dials through the rig (tests/fixtures/minigames/
// safe_dials.kelmmap): "Wall", a combination dial (first turn right,
// solution 3, 5, 2, 6, 5), and "Vault", a symbol-sequence dial (codes L3, R7,
// L7, R0, L5; a left turn to 3 shows "Owl"); each plain minigame is finished
// by its dial's completed sequence. A turn is a circle of the pointer round
// the dial at 80 pixels; positive degrees are clockwise on the screen
// (right), one position is 36 degrees.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "minigames/safe_dials/NewSafeLock.h"
#include "minigames/safe_dials/SafeLock.h"
#include "support/LogCapture.h"
#include "reflection/Property.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include "../../widgets/RecordingSoundManager.h"

#include <cmath>
#include <limits>

namespace SafeDialTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr float kPi = 3.14159265f;
constexpr float kStep = 2.0f * kPi / 10.0f;

// Circles the dial of the safe by whole positions (positive: right), then
// lets a snap end.
void TurnDial(MinigameRig& rig, const std::string& safe, float positions)
{
    const std::string dial = "Screen." + safe + ".Dial";
    const vec2 centre = rig.ScreenCentre(dial);
    const float degrees = positions * 36.0f;
    rig.CircleAt(centre + vec2(80.0f, 0.0f), centre, degrees, std::max(2, int(std::lround(std::fabs(degrees) / 4.0f))));
    rig.Seconds(0.3f);
}

std::vector<std::string> Tags(const MinigameRig& rig, const std::string& prefix)
{
    std::vector<std::string> tags;
    for (const SRigEntry& entry : rig.Journal())
        if (entry.kind == "tag" && entry.text.rfind(prefix, 0) == 0)
            tags.push_back(entry.text.substr(prefix.size()));
    return tags;
}

class SafeDialRig : public MinigameRig
{
protected:
    void Launch(const std::string& plaque)
    {
        Boot("safe_dials.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click(plaque);
    }
    std::vector<std::string> Labels(const std::string& safe) const
    {
        std::vector<std::string> texts;
        for (int i = 1; i <= 5; ++i)
            texts.push_back(Find<CLabel>("Screen." + safe + ".Label" + std::to_string(i))->GetText());
        return texts;
    }
};

// ---- The combination dial

class SafeLockTest : public SafeDialRig
{
protected:
    void SetUp() override { Launch("Screen.Plaque"); }
    std::shared_ptr<CSafeLock> Dial() const { return Find<CSafeLock>("Screen.Wall.Dial"); }
    // Presses right of the dial and moves through the angles (degrees,
    // clockwise on the screen) one a frame, the button still held: the
    // pointer's last place.
    vec2 PressAndSweep(std::initializer_list<float> angles)
    {
        const vec2 centre = ScreenCentre("Screen.Wall.Dial");
        const vec2 from = centre + vec2(80.0f, 0.0f);
        PushMove(int(from.x), int(from.y));
        Frames(1);
        PushButton(true, SDL_BUTTON_LEFT, int(from.x), int(from.y));
        Frames(1);
        vec2 at = from;
        for (const float degrees : angles)
        {
            at = centre + vec2(std::cos(degrees * kPi / 180.0f) * 80.0f, std::sin(degrees * kPi / 180.0f) * 80.0f);
            PushMove(int(std::lround(at.x)), int(std::lround(at.y)));
            Frames(1);
        }
        return at;
    }
};

TEST_F(SafeLockTest, FiveAlternatingTurnsWriteTheirSymbolsAndCompleteTheSequenceOnce)
{
    for (const float positions : {7.0f, -2.0f, 3.0f, -4.0f, 1.0f})
        TurnDial(*this, "Wall", positions);
    EXPECT_EQ(Labels("Wall"), (std::vector<std::string>{"R3", "L5", "R2", "L6", "R5"}));
    EXPECT_EQ(Tags(*this, "wall "),
              (std::vector<std::string>{"correct", "correct", "correct", "correct", "correct", "completed"}));
    EXPECT_EQ(Count("trigger", "Minigame finished Wall"), 1);
    EXPECT_EQ(Count("tag", "Wall finished"), 1);
}

// A save and load after one, two or four turns of the code (binary and XML
// alike): the lock holds the sequence its labels show, the next turn must go
// the other way, and the code's remaining turns open it once. A Start over
// after such a load takes the note's five turns from 0 again.
TEST_F(SafeLockTest, TheSequenceEnteredSoFarIsKeptOverASaveAndTheRestOfTheCodeOpensIt)
{
    const std::vector<float> code = {7.0f, -2.0f, 3.0f, -4.0f, 1.0f};
    for (const size_t turns : {1u, 2u, 4u})
        for (const bool xml : {false, true})
        {
            SCOPED_TRACE(std::to_string(turns) + " turns, " + (xml ? "XML" : "binary"));
            Shutdown();
            Launch("Screen.Plaque");
            for (size_t i = 0; i < turns; ++i)
                TurnDial(*this, "Wall", code[i]);
            const std::vector<std::string> labels = Labels("Wall");
            const int position = Dial()->GetCurrentPosition();
            SaveAndReload(xml);
            EXPECT_EQ(Labels("Wall"), labels);
            EXPECT_EQ(Dial()->GetEnteredCount(), int(turns));
            EXPECT_EQ(Dial()->GetCurrentPosition(), position);
            EXPECT_EQ(Dial()->GetTurnDirection(), turns % 2 ? CSafeLock::kLeft : CSafeLock::kRight);
            for (size_t i = turns; i < code.size(); ++i)
                TurnDial(*this, "Wall", code[i]);
            EXPECT_EQ(Labels("Wall"), (std::vector<std::string>{"R3", "L5", "R2", "L6", "R5"}));
            EXPECT_EQ(Count("tag", "wall corrupted"), 0);
            EXPECT_EQ(Count("trigger", "Minigame finished Wall"), 1);
        }
    // Start over after a load with the dial off 0: the note's turns from 0.
    Shutdown();
    Launch("Screen.Plaque");
    TurnDial(*this, "Wall", 7.0f);
    TurnDial(*this, "Wall", -2.0f);
    SaveAndReload();
    ASSERT_TRUE(Call("Screen.Wall.Dial", "Reset"));
    for (const float positions : code)
        TurnDial(*this, "Wall", positions);
    EXPECT_EQ(Labels("Wall"), (std::vector<std::string>{"R3", "L5", "R2", "L6", "R5"}));
    EXPECT_EQ(Count("trigger", "Minigame finished Wall"), 1);
}

TEST_F(SafeLockTest, AFirstTurnTheWrongWayCorruptsTheSequenceAndNothingCompletes)
{
    for (const float positions : {-3.0f, 2.0f, -3.0f, 4.0f, -1.0f})
        TurnDial(*this, "Wall", positions);
    const std::vector<std::string> tags = Tags(*this, "wall ");
    ASSERT_GE(tags.size(), 2u);
    EXPECT_EQ(tags[0], "corrupted");
    EXPECT_EQ(tags[1], "incorrect");
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "incorrect"), 5);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "corrupted"), 1);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "completed"), 0);
    EXPECT_EQ(Dial()->GetEnteredCount(), 5);
}

TEST_F(SafeLockTest, AClickWithoutMovingEntersALeftSymbolAndResetClearsTheLabels)
{
    Click("Screen.Wall.Dial");
    Frames(1);
    EXPECT_EQ(Labels("Wall")[0], "L0");
    EXPECT_EQ(Dial()->GetTurnDirection(), CSafeLock::kRight) << "the next turn must go right";
    TurnDial(*this, "Wall", 1.0f);
    EXPECT_EQ(Labels("Wall")[1], "R9") << "one step right brings 9 under the mark";
    ASSERT_TRUE(Call("Screen.Wall.Dial", "Reset"));
    EXPECT_EQ(Labels("Wall"), (std::vector<std::string>(5, "")));
    EXPECT_EQ(Dial()->GetEnteredCount(), 0);
    EXPECT_EQ(Dial()->GetCurrentPosition(), 0);
    EXPECT_FLOAT_EQ(Dial()->GetRotation(), 0.0f);
}

// A dial left at an angle of countless turns turns on from its
// part of a turn and rests on a position: the wrap into one turn took a turn
// a step, and past 2^27 radians a step changed nothing, so the turn never
// ended.
TEST_F(SafeLockTest, ADialAtAnAngleOfCountlessTurnsTurnsOnAndRestsOnAPosition)
{
    for (const float angle : {1e30f, -1e30f, 3e8f})
    {
        SCOPED_TRACE(angle);
        ASSERT_TRUE(Call("Screen.Wall.Dial", "Reset"));
        Dial()->SetRotation(angle);
        Click("Screen.Wall.Dial");
        Frames(1);
        EXPECT_EQ(Labels("Wall")[0], "L0");
        TurnDial(*this, "Wall", 1.0f);
        EXPECT_EQ(Labels("Wall")[1].substr(0, 1), "R");
        const float rotation = Dial()->GetRotation();
        EXPECT_GE(rotation, 0.0f);
        EXPECT_LT(rotation, 2.0f * kPi);
        EXPECT_NEAR(std::remainder(rotation, kStep), 0.0f, 1e-4f) << "on a position";
    }
}

TEST_F(SafeLockTest, ATurnAgainstItsDirectionDoesNotMoveTheDial)
{
    // Right by two positions, then back left by one within the same press.
    const vec2 at = PressAndSweep({18.0f, 36.0f, 54.0f, 72.0f, 54.0f, 36.0f});
    EXPECT_EQ(Dial()->GetCurrentPosition(), 2);
    EXPECT_NEAR(Dial()->GetRotation(), 2.0f * kStep, 1e-5f);
    PushButton(false, SDL_BUTTON_LEFT, int(std::lround(at.x)), int(std::lround(at.y)));
    Frames(1);
    EXPECT_EQ(Labels("Wall")[0], "R8");
}

// The pointer's angle round the dial jumps by a whole circle straight above
// its centre. A sample across that line is the small step the pointer made:
// a first sample there gives the turn the pointer's way, and a later one
// moves the dial with the others. Angles in degrees, clockwise on the
// screen from the right of the dial (-90 is straight above).
TEST_F(SafeLockTest, ASampleAcrossTheTopOfTheDialIsTheStepThePointerMade)
{
    struct SCase
    {
        float from;
        float degrees;
        float step;
        const char* label;
    };
    const SCase cases[] = {
        {-92.0f, 108.0f, 4.0f, "R7"},  // right by three, the first step across the top
        {-88.0f, -108.0f, 4.0f, "L3"}, // left by three, likewise
        {0.0f, 432.0f, 36.0f, "R8"},   // right by twelve, one step of a position across the top
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Shutdown();
        Launch("Screen.Plaque");
        const vec2 centre = ScreenCentre("Screen.Wall.Dial");
        const auto at = [&](float degrees)
        {
            const float r = degrees * kPi / 180.0f;
            const vec2 p = centre + vec2(std::cos(r) * 80.0f, std::sin(r) * 80.0f);
            return std::pair<int, int>(int(std::lround(p.x)), int(std::lround(p.y)));
        };
        auto [x, y] = at(c.from);
        PushMove(x, y);
        Frames(1);
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        Frames(1);
        const int steps = int(std::lround(std::fabs(c.degrees) / c.step));
        for (int i = 1; i <= steps; ++i)
        {
            std::tie(x, y) = at(c.from + c.degrees * float(i) / float(steps));
            PushMove(x, y);
            Frames(1);
        }
        PushButton(false, SDL_BUTTON_LEFT, x, y);
        Frames(1);
        EXPECT_EQ(Labels("Wall")[0], c.label);
    }
}

// The code turned at a hand's pace as the window gives it: each turn's
// pointer samples one a frame, the last of them in the frame the button is
// let go, and the next turn pressed some frames later or in that same frame.
// A quick turn of seven positions in six frames moves 42 degrees a frame:
// the turn ends where the button is let go, whatever the pace.
TEST_F(SafeLockTest, TheCodeTurnedAtAnyPaceOpensTheSafe)
{
    const struct
    {
        int framesPerTurn;
        int framesBetween; // 0: the next press in the frame of the release
    } cases[] = {{40, 20}, {24, 8}, {12, 8}, {6, 8}, {40, 0}, {12, 0}, {6, 0}};
    const std::vector<float> code = {7.0f, -2.0f, 3.0f, -4.0f, 1.0f};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.framesPerTurn) + " frames a turn, " + std::to_string(c.framesBetween) +
                     " between");
        Shutdown();
        Launch("Screen.Plaque");
        const vec2 centre = ScreenCentre("Screen.Wall.Dial");
        std::vector<float> turns;
        for (const float positions : code)
            turns.push_back(positions * 36.0f);
        TurnAtAPace(centre, 80.0f, turns, c.framesPerTurn, c.framesBetween);
        EXPECT_EQ(Labels("Wall"), (std::vector<std::string>{"R3", "L5", "R2", "L6", "R5"}));
        EXPECT_EQ(Count("tag", "wall corrupted"), 0);
        EXPECT_EQ(Count("trigger", "Minigame finished Wall"), 1);
        EXPECT_FALSE(Dial()->IsPressed());
    }
}

// A press called off while the button is held (the input reset, as an opening
// dialog or the exit does) ends no turn: the turn is entered only when the
// button is let go.
TEST_F(SafeLockTest, APressCalledOffEntersNothingUntilTheButtonIsLetGo)
{
    const vec2 at = PressAndSweep({24.0f, 48.0f, 72.0f});
    const std::shared_ptr<IWidgetsInputManager> manager = CKelm::Kelm()->GetInput()->GetWidgetsInputManager();
    ASSERT_NE(manager, nullptr);
    manager->Reset();
    Frames(2);
    EXPECT_EQ(Labels("Wall")[0], "");
    EXPECT_TRUE(Dial()->IsPressed());
    PushButton(false, SDL_BUTTON_LEFT, int(std::lround(at.x)), int(std::lround(at.y)));
    Frames(1);
    EXPECT_EQ(Labels("Wall")[0], "R8");
    EXPECT_FALSE(Dial()->IsPressed());
}

// ---- The symbol-sequence dial

class NewSafeLockTest : public SafeDialRig
{
protected:
    void SetUp() override { Launch("Screen.Plaque Vault"); }
    std::shared_ptr<CNewSafeLockMinigame> Dial() const { return Find<CNewSafeLockMinigame>("Screen.Vault.Dial"); }
};

TEST_F(NewSafeLockTest, TheCodesGiveTheStepsOfEachTurn)
{
    EXPECT_EQ(Dial()->GetSolutionSteps(), (std::array<int, 5>{3, -6, 0, -7, 5}));
}

TEST_F(NewSafeLockTest, TheFiveTurnsOfTheCodeCompleteAndLockTheDial)
{
    for (const float positions : {-3.0f, 6.0f, -10.0f, 7.0f, -5.0f})
        TurnDial(*this, "Vault", positions);
    EXPECT_EQ(Tags(*this, "vault "),
              (std::vector<std::string>{"correct", "correct", "correct", "correct", "correct", "completed"}));
    EXPECT_EQ(Count("tag", "Vault finished"), 1);
    EXPECT_EQ(Labels("Vault"), (std::vector<std::string>{"Owl", "R7", "L7", "R0", "L5"}));
    EXPECT_TRUE(Dial()->IsLocked());
    EXPECT_TRUE(Dial()->IsOpened());
    const float rotation = Dial()->GetRotation();
    TurnDial(*this, "Vault", 2.0f);
    EXPECT_FLOAT_EQ(Dial()->GetRotation(), rotation) << "a locked dial does not turn";
    EXPECT_EQ(Count("tag", "vault click all set"), 0);
    Click("Screen.Vault.Dial");
    EXPECT_EQ(Count("tag", "vault click all set"), 1);
}

TEST_F(NewSafeLockTest, ADragSnapsToTheNearestPositionAtPiRadiansPerSecond)
{
    const struct
    {
        float positions;
        int position;
        int fewestFrames, mostFrames;
    } cases[] = {{1.4f, 9, 3, 7}, {1.5f, 8, 4, 8}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
        Seconds(1.0f);
        ASSERT_FLOAT_EQ(Dial()->GetRotation(), 0.0f);
        const vec2 centre = ScreenCentre("Screen.Vault.Dial");
        CircleAt(centre + vec2(80.0f, 0.0f), centre, c.positions * 36.0f, 20);
        int frames = 0;
        while (Dial()->IsSnapping() && frames < 100)
        {
            Frames(1);
            ++frames;
        }
        // Half a position takes 0.1 s at pi rad/s: the rest of the turn, in frames.
        EXPECT_GE(frames, c.fewestFrames) << c.positions;
        EXPECT_LE(frames, c.mostFrames) << c.positions;
        EXPECT_EQ(Dial()->GetCurrentPosition(), c.position) << c.positions;
        const float expected = -float(c.position) * kStep;
        EXPECT_NEAR(std::remainder(Dial()->GetRotation() - expected, 2.0f * kPi), 0.0f, 1e-3f) << c.positions;
    }
}

TEST_F(NewSafeLockTest, ASampleJumpingByPiOrMoreTurnsNothing)
{
    const float before = Dial()->GetRotation();
    Dial()->TurnBy(kPi);
    Dial()->TurnBy(-3.5f);
    EXPECT_FLOAT_EQ(Dial()->GetRotation(), before);
    Dial()->TurnBy(0.5f);
    EXPECT_FLOAT_EQ(Dial()->GetRotation(), before + 0.5f);
}

// The dial follows the pointer's angle round its centre both ways, also
// across the straight-up direction where the angle's reading wraps by a full
// turn between two samples (the rig's Circle, 80 units out, from the right).
TEST_F(NewSafeLockTest, TheDialFollowsThePointersAngleBothWays)
{
    const struct
    {
        float degrees; // positive: clockwise on the screen
        int steps;
    } cases[] = {{108.0f, 4}, {-108.0f, 4}, {-108.0f, 12}, {300.0f, 10}, {-300.0f, 10}, {-50.0f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.degrees) + " degrees in " + testing::PrintToString(c.steps));
        ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
        Seconds(1.0f);
        ASSERT_FLOAT_EQ(Dial()->GetRotation(), 0.0f);
        const vec2 centre = ScreenCentre("Screen.Vault.Dial");
        SDragGestureEventInfo drag;
        drag.position = centre + vec2(80.0f, 0.0f);
        Dial()->DragStart(&drag);
        for (int step = 1; step <= c.steps; ++step)
        {
            const float angle = c.degrees * kPi / 180.0f * float(step) / float(c.steps);
            drag.position = centre + vec2(std::cos(angle) * 80.0f, std::sin(angle) * 80.0f);
            Dial()->DragUpdate(&drag);
        }
        EXPECT_NEAR(Dial()->GetRotation(), c.degrees * kPi / 180.0f, 1e-4f);
        Dial()->DragEnd(&drag);
        Seconds(1.0f);
        // Whole positions from the turn: the rest snaps to the nearest.
        const int positions = int(std::lround(c.degrees / 36.0f));
        EXPECT_EQ(Dial()->GetCurrentPosition(), ((-positions) % 10 + 10) % 10);
    }
}

// A dial in a turned group counts a turn in its own rotation: turned by
// whole positions with the rotation gesture, it enters the position reached
// whatever the group's rotation.
TEST_F(NewSafeLockTest, ATurnInATurnedGroupEntersThePositionReached)
{
    const struct
    {
        float groupRotation;
        float positions; // positive: right
        int position;
    } cases[] = {{0.0f, 1.0f, 9}, {0.3f, 1.0f, 9}, {0.3f, -2.0f, 2}, {-2.0f, 3.0f, 7}};
    const auto group = Find<CHierarchyObject2D>("Screen.Vault");
    ASSERT_NE(group, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.groupRotation) + " " + testing::PrintToString(c.positions));
        group->SetRotation(0.0f);
        ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
        Seconds(1.0f);
        group->SetRotation(c.groupRotation);
        SRotationGestureEventInfo gesture;
        Dial()->RotateStart(gesture);
        gesture.rotationChange = c.positions * kStep;
        Dial()->RotateUpdate(gesture);
        Dial()->RotateEnd(gesture);
        Seconds(0.5f);
        EXPECT_FALSE(Dial()->IsSnapping());
        EXPECT_EQ(Dial()->GetEnteredCount(), 1);
        EXPECT_EQ(Dial()->GetCurrentPosition(), c.position);
    }
}

TEST_F(NewSafeLockTest, AResetNearAFullTurnTurnsForwardToZero)
{
    Dial()->SetRotation(0.9f * 2.0f * kPi);
    ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
    EXPECT_TRUE(Dial()->IsResetting());
    const float after = Dial()->GetRotation();
    EXPECT_GT(after, 0.9f * 2.0f * kPi) << "forward, the shorter way";
    Seconds(0.25f);
    EXPECT_FALSE(Dial()->IsResetting());
    EXPECT_FLOAT_EQ(Dial()->GetRotation(), 0.0f);
}

// One turn with the rotation gesture by the changes given (in positions,
// positive: right), then the snap's time.
void GestureTurn(MinigameRig& rig, CNewSafeLockMinigame& dial, const std::vector<float>& changes)
{
    SRotationGestureEventInfo gesture;
    dial.RotateStart(gesture);
    for (const float change : changes)
    {
        gesture.rotationChange = change * kStep;
        dial.RotateUpdate(gesture);
    }
    dial.RotateEnd(gesture);
    rig.Seconds(0.5f);
}

// A turn is entered by its net direction and the whole positions it ends on;
// less than half a position snaps back and enters nothing.
TEST_F(NewSafeLockTest, ATurnIsEnteredByItsNetDirection)
{
    const struct
    {
        std::vector<float> changes;
        int entered;
        int position;
        const char* label;
    } cases[] = {{{0.5f, -2.2f}, 1, 2, "L2"}, {{-0.5f, 1.8f}, 1, 9, "R9"}, {{0.4f}, 0, 0, ""}, {{-0.3f}, 0, 0, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.changes));
        ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
        Seconds(1.0f);
        GestureTurn(*this, *Dial(), c.changes);
        EXPECT_FALSE(Dial()->IsSnapping());
        EXPECT_EQ(Dial()->GetEnteredCount(), c.entered);
        EXPECT_EQ(Dial()->GetCurrentPosition(), c.position);
        EXPECT_EQ(Labels("Vault")[0], c.label);
        EXPECT_NEAR(std::remainder(Dial()->GetRotation() + float(c.position) * kStep, 2.0f * kPi), 0.0f, 1e-4f);
    }
}

// A reset turns the dial back to zero the shorter way; fast forward ends a
// reset turn at zero at once, and ends a snap by entering its symbol at once.
TEST_F(NewSafeLockTest, AResetTurnsTheShorterWayAndFastForwardEndsMotionsAtOnce)
{
    for (const float turns : {0.3f, 0.9f})
    {
        SCOPED_TRACE(turns);
        Dial()->SetRotation(turns * 2.0f * kPi);
        ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
        Frames(1);
        ASSERT_TRUE(Dial()->IsResetting());
        if (turns < 0.5f)
            EXPECT_LT(Dial()->GetRotation(), turns * 2.0f * kPi) << "back";
        else
            EXPECT_GT(Dial()->GetRotation(), turns * 2.0f * kPi) << "forward";
        Dial()->FastForward();
        EXPECT_FALSE(Dial()->IsResetting());
        EXPECT_EQ(Dial()->GetRotation(), 0.0f);
    }

    SRotationGestureEventInfo gesture;
    Dial()->RotateStart(gesture);
    gesture.rotationChange = -2.3f * kStep;
    Dial()->RotateUpdate(gesture);
    Dial()->RotateEnd(gesture);
    ASSERT_TRUE(Dial()->IsSnapping());
    ASSERT_TRUE(Dial()->IsBusy());
    Dial()->FastForward();
    EXPECT_FALSE(Dial()->IsSnapping());
    EXPECT_FALSE(Dial()->IsBusy());
    EXPECT_EQ(Dial()->GetEnteredCount(), 1) << "the symbol from the rotation reached";
    EXPECT_EQ(Dial()->GetCurrentPosition(), 2);
    EXPECT_EQ(Labels("Vault")[0], "L2");
}

// The step sound clicks while the dial turns, snaps and resets; the reset
// sound (noted in the log) plays for a reset away from zero. Without sounds
// every motion is silent and a reset logs nothing.
TEST_F(NewSafeLockTest, TheDialsSoundsPlayOnlyWhenGiven)
{
    const ScopedRecordingSounds recording;
    const std::shared_ptr<RecordingSoundManager>& sounds = recording.recorder;
    for (const bool given : {false, true})
    {
        SCOPED_TRACE(given);
        ASSERT_TRUE(SetPropertyValue(*Dial(), "Step sound", std::string(given ? "step.wav" : "")));
        ASSERT_TRUE(SetPropertyValue(*Dial(), "Reset sound", std::string(given ? "reset.wav" : "")));
        sounds->played.clear();
        const LogCapture log;
        for (int i = 0; i < 4; ++i) // four symbols: the dial stays unlocked
            GestureTurn(*this, *Dial(), {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.4f});
        ASSERT_NE(Dial()->GetCurrentPosition(), 0);
        ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
        Seconds(2.0f);
        ASSERT_EQ(Dial()->GetRotation(), 0.0f);
        const size_t steps = size_t(std::count(sounds->played.begin(), sounds->played.end(), "step.wav"));
        const size_t resets = size_t(std::count(sounds->played.begin(), sounds->played.end(), "reset.wav"));
        EXPECT_EQ(steps + resets, sounds->played.size());
        EXPECT_EQ(steps > 0, given);
        EXPECT_EQ(resets, given ? 1u : 0u);
        EXPECT_EQ(log.Count("#### RESET SOUND"), given ? 1u : 0u);
    }
}

// A dial set to an angle of countless turns (or none) resets to zero within
// a second: its wrapping into one turn used to take a turn a step, and past
// 2^27 radians a step changed nothing, so the reset never ended.
TEST_F(NewSafeLockTest, AResetFromAnAngleOfCountlessTurnsEndsAtZero)
{
    for (const float angle : {1e30f, -1e30f, 3e8f, std::nanf("")})
    {
        SCOPED_TRACE(angle);
        Dial()->SetRotation(angle);
        ASSERT_TRUE(Call("Screen.Vault.Dial", "Reset"));
        Seconds(1.25f);
        EXPECT_FALSE(Dial()->IsResetting());
        EXPECT_EQ(Dial()->GetRotation(), 0.0f);
    }
}

TEST_F(NewSafeLockTest, AWrongFirstStopMakesTheSecondTurnIncorrectAndTheSequenceWrong)
{
    // Left to 4 instead of 3; then the code's turns: right to 7, left round to 7, right to 0, left to 5.
    for (const float positions : {-4.0f, 7.0f, -10.0f, 7.0f, -5.0f})
        TurnDial(*this, "Vault", positions);
    const std::vector<std::string> tags = Tags(*this, "vault ");
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ(tags[0], "corrupted");
    EXPECT_EQ(tags[1], "incorrect");
    EXPECT_EQ(tags[2], "incorrect") << "the second turn is measured from the wrong stop";
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "wrong sequence"), 1);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "completed"), 0);
    EXPECT_TRUE(Dial()->IsLocked());
    EXPECT_FALSE(Dial()->IsOpened());
}

// A dial loaded with a step that is no position of its ten, or with more
// symbols entered than it has or fewer than none, logs an error naming it and
// the property and goes on from the position of the same angle and from the
// count brought within 0 to 5; a turn then enters the next symbol.
struct SLoadedDialCase
{
    int entered, step; // as loaded
    int keptEntered, keptStep;
};

class NewSafeLockLoadTest : public SafeDialRig, public testing::WithParamInterface<SLoadedDialCase>
{
};

TEST_P(NewSafeLockLoadTest, ALoadedStepOrCountOutOfRangeIsNamedAndBroughtWithinRange)
{
    const SLoadedDialCase& c = GetParam();
    EditFixture(
        [&](std::string& text)
        {
            ASSERT_EQ(SetFixtureProperty(text, "CNewSafeLockMinigame", "Entered Length", std::to_string(c.entered)), 1);
            ASSERT_EQ(SetFixtureProperty(text, "CNewSafeLockMinigame", "Current Step", std::to_string(c.step)), 1);
        });
    const LogCapture log;
    Launch("Screen.Plaque Vault");
    ASSERT_FALSE(HasFatalFailure());
    const auto dial = Find<CNewSafeLockMinigame>("Screen.Vault.Dial");
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(log.Count("Vault.Dial: its \"Entered Length\" is " + std::to_string(c.entered)),
              c.entered == c.keptEntered ? 0u : 1u);
    EXPECT_EQ(log.Count("Vault.Dial: its \"Current Step\" is " + std::to_string(c.step)),
              c.step == c.keptStep ? 0u : 1u);
    ASSERT_EQ(dial->GetEnteredCount(), c.keptEntered);
    ASSERT_EQ(dial->GetCurrentPosition(), c.keptStep);
    EXPECT_NEAR(std::remainder(dial->GetRotation() + float(c.keptStep) * kStep, 2.0f * kPi), 0.0f, 1e-4f);
    if (c.keptEntered >= 5)
        return;
    TurnDial(*this, "Vault", 1.0f);
    EXPECT_EQ(dial->GetEnteredCount(), c.keptEntered + 1);
    EXPECT_EQ(dial->GetCurrentPosition(), (c.keptStep + 9) % 10);
    EXPECT_EQ(Labels("Vault")[size_t(c.keptEntered)], "R" + std::to_string((c.keptStep + 9) % 10));
}

INSTANTIATE_TEST_SUITE_P(Cases, NewSafeLockLoadTest,
                         testing::Values(SLoadedDialCase{2, 3, 2, 3}, SLoadedDialCase{-1, 3, 0, 3},
                                         SLoadedDialCase{7, 3, 5, 3}, SLoadedDialCase{1, 57, 1, 7},
                                         SLoadedDialCase{0, -3, 0, 7}, SLoadedDialCase{-2147483647, 10, 0, 0}));

// A dial loaded with a last stop that is no position of its ten logs an
// error naming it and the property and measures the next turn from the
// position of the same angle.
struct SLoadedLastStopCase
{
    int loaded, kept;
};

class NewSafeLockLastStopTest : public SafeDialRig, public testing::WithParamInterface<SLoadedLastStopCase>
{
};

TEST_P(NewSafeLockLastStopTest, ALoadedLastSymbolOutOfRangeIsNamedAndBroughtWithinRange)
{
    const SLoadedLastStopCase& c = GetParam();
    EditFixture(
        [&](std::string& text)
        {
            ASSERT_EQ(SetFixtureProperty(text, "CNewSafeLockMinigame", "Entered Length", "1"), 1);
            ASSERT_EQ(SetFixtureProperty(text, "CNewSafeLockMinigame", "Current Step", "3"), 1);
            ASSERT_EQ(SetFixtureProperty(text, "CNewSafeLockMinigame", "LastSymbol", std::to_string(c.loaded)), 1);
        });
    const LogCapture log;
    Launch("Screen.Plaque Vault");
    ASSERT_FALSE(HasFatalFailure());
    const auto dial = Find<CNewSafeLockMinigame>("Screen.Vault.Dial");
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(log.Count("Vault.Dial: its \"LastSymbol\" is " + std::to_string(c.loaded) +
                        ", not one of the dial's positions 0 to 9; it stands at " + std::to_string(c.kept)),
              c.loaded == c.kept ? 0u : 1u)
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(dial->FindProperty("LastSymbol", "")->GetValueAsString(), std::to_string(c.kept));
    TurnDial(*this, "Vault", 1.0f);
    EXPECT_EQ(dial->GetEnteredCount(), 2);
    EXPECT_EQ(dial->GetCurrentPosition(), 2);
    EXPECT_EQ(dial->FindProperty("LastSymbol", "")->GetValueAsString(), "2");
}

INSTANTIATE_TEST_SUITE_P(Cases, NewSafeLockLastStopTest,
                         testing::Values(SLoadedLastStopCase{4, 4}, SLoadedLastStopCase{13, 3},
                                         SLoadedLastStopCase{-1, 9},
                                         SLoadedLastStopCase{std::numeric_limits<int>::min(), 2},
                                         SLoadedLastStopCase{std::numeric_limits<int>::max(), 7}));

TEST_F(NewSafeLockTest, ForceSolveEntersTheCodeWithoutTurningTheDial)
{
    const float rotation = Dial()->GetRotation();
    ASSERT_TRUE(Call("Screen.Vault.Dial", "ForceSolve"));
    const std::vector<std::string> tags = Tags(*this, "vault ");
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "correct"), 5);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "completed"), 1);
    EXPECT_FLOAT_EQ(Dial()->GetRotation(), rotation);
    EXPECT_EQ(Count("trigger", "Minigame finished Vault"), 1);
}
// Per font of the labels, in name order: the codes' letters and digits,
// then the texts that are set.
TEST_F(NewSafeLockTest, TheFontTextsAreTheCodeLettersAndTheSetTextsPerFont)
{
    ASSERT_TRUE(Find<CLabel>("Screen.Vault.Label3")->FindProperty("Font Name", "")->SetFromString("Alpha"));
    std::vector<std::pair<std::string, std::string>> pairs;
    Dial()->GatherFontTexts(pairs);
    const std::string font = Find<CLabel>("Screen.Vault.Label1")->GetFontName();
    ASSERT_GT(font, "Alpha");
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{
                         {"Alpha", "LR0123456789"}, {"Alpha", "Owl"}, {font, "LR0123456789"}, {font, "Owl"}}));
}
} // namespace SafeDialTests

namespace
{
using namespace Tarvo::Test;

SMinigameRow SafeRow(const char* name, const char* plaque, const char* safe, std::vector<float> turns, float wrongLast)
{
    SMinigameRow row;
    row.name = name;
    row.scene = "safe_dials.kelmmap";
    row.solve = {[=](MinigameRig& rig) { rig.Click(plaque); }};
    for (const float positions : turns)
        row.solve.push_back([=](MinigameRig& rig) { SafeDialTests::TurnDial(rig, safe, positions); });
    row.wrongMove = [=](MinigameRig& rig) { SafeDialTests::TurnDial(rig, safe, wrongLast); };
    row.finish = ERigFinish::ContentWired;
    row.minigame = std::string("Screen.") + safe;
    return row;
}
} // namespace

Tarvo::Test::SMinigameRow SafeLockRow()
{
    SMinigameRow row = SafeRow("SafeLock", "Screen.Plaque", "Wall", {7.0f, -2.0f, 3.0f, -4.0f, 1.0f}, 2.0f);
    row.failureTag = "wall incorrect";
    return row;
}

Tarvo::Test::SMinigameRow NewSafeLockRow()
{
    SMinigameRow row = SafeRow("NewSafeLock", "Screen.Plaque Vault", "Vault", {-3.0f, 6.0f, -10.0f, 7.0f, -5.0f}, -4.0f);
    row.failureTag = "vault wrong sequence";
    row.saveIndex = 3;
    return row;
}
