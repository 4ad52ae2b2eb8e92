// The demo's vault wing (demo/Game/vault_wing.kelmmap) played through the rig
// as a player plays it: each puzzle started at its plaque and solved by
// circling the pointer round its sickles or dials.
#include "minigames/support/MinigameRig.h"

#include "minigames/core/MinigameObject.h"
#include "minigames/digit_mask/DigitMask.h"
#include "minigames/safe_dials/NewSafeLock.h"
#include "minigames/sickles/TrapDoorMinigame.h"
#include "widgets/Label.h"

#include <cmath>

namespace VaultWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class VaultWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/vault_wing.kelmmap", 1); }
    // Circles the pointer 45 pixels round the object's centre by the degrees
    // (positive: clockwise on the screen), then lets the pieces settle.
    void Circle(const std::string& path, float degrees)
    {
        const vec2 centre = ScreenCentre(path);
        CircleAt(centre + vec2(45.0f, 0.0f), centre, degrees, std::max(2, int(std::lround(std::fabs(degrees) / 4.0f))));
        Seconds(0.6f);
    }
    int Finished(const std::string& minigame) const { return Count("trigger", "Minigame finished " + minigame); }
    bool Shown(const std::string& path) const
    {
        const auto object = Find<CVisibleObject>(path);
        return object && object->GetVisibleFlag();
    }
};

TEST_F(VaultWingDemoTest, TheSicklesOfTheTrapDoorAndTheDoorLockTurnTheWayTheyGo)
{
    Click("Screen.Door Lock Plaque");
    const float lock[] = {-90.0f, 120.0f, 60.0f};
    for (int i = 0; i < 3; ++i)
        Circle("Screen.Door Lock.Handles.Handle " + std::to_string(i + 1), lock[i]);
    EXPECT_EQ(Finished("Door Lock"), 1);

    Click("Screen.Trap Door Plaque");
    const float trap[] = {120.0f, 90.0f, -90.0f, 60.0f, -120.0f, 45.0f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(Finished("Trap Door"), 0) << "sickle " << i + 1;
        Circle("Screen.Trap Door.Handles.Handle " + std::to_string(i + 1), trap[i]);
    }
    EXPECT_EQ(Finished("Trap Door"), 1);
}

// The note reads R3 L5 R2 L6 R5; the wall safe's opening wipes the frost
// off the second note, whose code (left to 3, right to 7, left to 1, right
// to 5, left to 8) opens the vault safe.
TEST_F(VaultWingDemoTest, TheWallSafesCodeOpensItAndRevealsTheCodeOfTheVaultSafe)
{
    Circle("Screen.Wall Safe.Dial", 7.0f * 36.0f);
    EXPECT_EQ(Find<CLabel>("Screen.Wall Safe.Label1")->GetText(), "") << "the dial turns once its safe is played";
    Click("Screen.Wall Safe Plaque");
    EXPECT_TRUE(Shown("Screen.Frost"));
    for (const float positions : {7.0f, -2.0f, 3.0f, -4.0f, 1.0f})
        Circle("Screen.Wall Safe.Dial", positions * 36.0f);
    EXPECT_EQ(Finished("Wall Safe"), 1);
    EXPECT_TRUE(Shown("Screen.Wall Safe.Open"));
    EXPECT_FALSE(Shown("Screen.Wall Safe.Shut"));
    EXPECT_TRUE(Find<CDigitMask>("Screen.Frost")->IsAnimating());
    Seconds(1.5f);
    EXPECT_FALSE(Shown("Screen.Frost")) << "the frost is wiped away";

    Click("Screen.Vault Safe Plaque");
    for (const float positions : {-3.0f, 6.0f, -4.0f, 6.0f, -3.0f})
        Circle("Screen.Vault Safe.Dial", positions * 36.0f);
    std::vector<std::string> labels;
    for (int i = 1; i <= 5; ++i)
        labels.push_back(Find<CLabel>("Screen.Vault Safe.Label" + std::to_string(i))->GetText());
    EXPECT_EQ(labels, (std::vector<std::string>{"<3", "7>", "<1", "5>", "<8"}));
    EXPECT_EQ(Finished("Vault Safe"), 1);
    EXPECT_TRUE(Shown("Screen.Vault Safe.Open"));
}

// A plain click on the wall safe's dial is a turn, as its rules say: it
// enters L0 and spoils the code, and the safe says so at once; Start over
// takes the note away, and the code then opens the safe.
TEST_F(VaultWingDemoTest, AClickOnTheWallSafesDialSpoilsTheCodeAndTheSafeSaysSo)
{
    Click("Screen.Wall Safe Plaque");
    EXPECT_FALSE(Shown("Screen.Wall Safe.Spoiled"));
    Click("Screen.Wall Safe.Dial");
    Frames(2);
    EXPECT_EQ(Find<CLabel>("Screen.Wall Safe.Label1")->GetText(), "L0");
    EXPECT_TRUE(Shown("Screen.Wall Safe.Spoiled")) << "the spoiled code is told";
    for (const float positions : {7.0f, -2.0f, 3.0f, -4.0f})
        Circle("Screen.Wall Safe.Dial", positions * 36.0f);
    EXPECT_EQ(Finished("Wall Safe"), 0) << "five turns, the first a click";
    EXPECT_TRUE(Shown("Screen.Wall Safe.Spoiled"));
    Click("Screen.Wall Safe.Reset Button");
    EXPECT_FALSE(Shown("Screen.Wall Safe.Spoiled")) << "Start over takes the note away";
    EXPECT_EQ(Find<CLabel>("Screen.Wall Safe.Label1")->GetText(), "");
    for (const float positions : {7.0f, -2.0f, 3.0f, -4.0f, 1.0f})
        Circle("Screen.Wall Safe.Dial", positions * 36.0f);
    EXPECT_EQ(Finished("Wall Safe"), 1);
    EXPECT_FALSE(Shown("Screen.Wall Safe.Spoiled"));
}

TEST_F(VaultWingDemoTest, AWrongSequenceTurnsTheVaultDialBackForAnotherTry)
{
    Click("Screen.Vault Safe Plaque");
    for (const float positions : {-2.0f, 6.0f, -4.0f, 6.0f, -3.0f})
        Circle("Screen.Vault Safe.Dial", positions * 36.0f);
    const auto dial = Find<CNewSafeLockMinigame>("Screen.Vault Safe.Dial");
    Seconds(1.5f);
    EXPECT_FALSE(dial->IsLocked());
    EXPECT_EQ(dial->GetEnteredCount(), 0);
    EXPECT_NEAR(std::remainder(dial->GetRotation(), 2.0f * 3.14159265f), 0.0f, 1e-4f);
    EXPECT_EQ(Finished("Vault Safe"), 0);
}

TEST_F(VaultWingDemoTest, EachPuzzleCanBeSkipped)
{
    for (const char* name : {"Trap Door", "Door Lock", "Wall Safe", "Vault Safe"})
    {
        Click(std::string("Screen.") + name + " Plaque");
        Skip();
        Seconds(3.5f);
        EXPECT_EQ(Finished(name), 1) << name;
    }
    EXPECT_TRUE(Shown("Screen.Wall Safe.Open"));
    EXPECT_TRUE(Shown("Screen.Vault Safe.Open"));
    EXPECT_FALSE(Shown("Screen.Frost"));
}
} // namespace VaultWingDemoTests

namespace VaultWingDemoTests
{
struct SSickleCircle
{
    int handle;    // where the press lands, 45 pixels right of its centre
    int pivotWith; // the circle goes round the middle between this handle and that one
    float degrees; // positive: clockwise on the screen
    float turned[6];
};

// One drag circles on well past the point where its sickle docks, or round
// the gap between two grips: it turns its own sickle at most, never another
// one it passes over.
TEST_F(VaultWingDemoTest, OneCirclingDragTurnsAtMostItsOwnSickle)
{
    Click("Screen.Trap Door Plaque");
    const auto game = Find<CTrapDoorMinigame>("Screen.Trap Door");
    ASSERT_NE(game, nullptr);
    const SSickleCircle circles[] = {
        {1, 1, 400.0f, {120.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {3, 3, -400.0f, {120.0f, 0.0f, -90.0f, 0.0f, 0.0f, 0.0f}},
        {2, 5, 360.0f, {120.0f, 0.0f, -90.0f, 0.0f, 0.0f, 0.0f}},
        {4, 5, 720.0f, {120.0f, 0.0f, -90.0f, 0.0f, 0.0f, 0.0f}},
        {2, 2, 400.0f, {120.0f, 90.0f, -90.0f, 0.0f, 0.0f, 0.0f}},
    };
    const auto centre = [this](int n) { return ScreenCentre("Screen.Trap Door.Handles.Handle " + std::to_string(n)); };
    for (const SSickleCircle& circle : circles)
    {
        const vec2 pivot = 0.5f * (centre(circle.handle) + centre(circle.pivotWith));
        CircleAt(centre(circle.handle) + vec2(45.0f, 0.0f), pivot, circle.degrees, 120);
        Seconds(0.6f);
        const auto& images = game->GetSickles().Images();
        ASSERT_EQ(images.size(), 6u);
        for (size_t i = 0; i < images.size(); ++i)
            EXPECT_NEAR(images[i]->GetGlobalRotation() * 180.0f / 3.1415927f, circle.turned[i], 0.01f)
                << "sickle " << i + 1 << " after the circle from handle " << circle.handle;
    }
    EXPECT_EQ(Finished("Trap Door"), 0);
}
} // namespace VaultWingDemoTests
