// The door puzzle through the rig (tests/fixtures/minigames/door_puzzle.kelmmap):
// the handle's click calls "HandleClicked"; the lever finishes the minigame
// through the content's own finish action.
#include "minigames/support/MinigameRig.h"

#include "minigames/door_puzzle/DoorPuzzle.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace DoorPuzzleTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMinigame = "Screen.Door";
constexpr float kPi = 3.1415927f;

class DoorPuzzleTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("door_puzzle.kelmmap", 13);
        if (HasFatalFailure())
            return;
    }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Door"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CPanel> Piece(const std::string& name) const { return Find<CPanel>(kMinigame + "." + name); }
    // The corner is lit: shown at full opacity.
    bool Lit(const std::string& name) const
    {
        const std::shared_ptr<CPanel> corner = Piece(name);
        return corner->IsVisible() && corner->GetColor().a > 0.99f;
    }
    bool Dark(const std::string& name) const
    {
        const std::shared_ptr<CPanel> corner = Piece(name);
        return !corner->IsVisible() || corner->GetColor().a < 0.01f;
    }
    // Puts the first corner out and the second in, at once.
    void Flip(const std::string& dark, const std::string& lit)
    {
        Piece(dark)->FadeOut(0.0f);
        Piece(lit)->FadeIn(0.0f);
        Frames(2);
        ASSERT_TRUE(Dark(dark)) << dark;
        ASSERT_TRUE(Lit(lit)) << lit;
    }
};

// The launch spins the handle one and a half turns in 1.5 s.
TEST_F(DoorPuzzleTest, TheLaunchSpinsTheHandleOneAndAHalfTurns)
{
    Launch();
    Seconds(1.6f);
    EXPECT_NEAR(Piece("Handle")->GetRotation(), 3.0f * kPi, 1e-4f);
    EXPECT_TRUE(Lit("Top Right"));
    EXPECT_TRUE(Lit("Bottom Right"));
    EXPECT_TRUE(Dark("Bottom Left"));
    EXPECT_TRUE(Dark("Top Left"));
}

// At 0 a click lights the top right, darkens the bottom left and turns the
// handle to pi/2 over 2 s; at pi/2 the bottom right comes in, the top left
// goes out.
TEST_F(DoorPuzzleTest, EachQuarterTurnLightsTheCornerTheHandlePointsTo)
{
    Launch();
    Seconds(1.6f);
    Piece("Handle")->SetRotation(0.0f);
    // The corners the click changes start the other way round.
    Flip("Top Right", "Bottom Left");
    Click(kMinigame + ".Handle");
    Seconds(1.0f);
    EXPECT_GT(Piece("Handle")->GetRotation(), 0.5f);
    EXPECT_LT(Piece("Handle")->GetRotation(), kPi / 2.0f - 0.3f) << "half way after a second";
    Seconds(1.1f);
    EXPECT_NEAR(Piece("Handle")->GetRotation(), kPi / 2.0f, 1e-4f);
    EXPECT_TRUE(Lit("Top Right"));
    EXPECT_TRUE(Dark("Bottom Left"));
    Flip("Bottom Right", "Top Left");
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_NEAR(Piece("Handle")->GetRotation(), kPi, 1e-4f);
    EXPECT_TRUE(Lit("Bottom Right"));
    EXPECT_TRUE(Dark("Top Left"));
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_TRUE(Lit("Bottom Left")) << "at pi";
    EXPECT_TRUE(Dark("Top Right"));
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_TRUE(Lit("Top Left")) << "at 3 pi / 2";
    EXPECT_TRUE(Dark("Bottom Right"));
    EXPECT_EQ(Count("trigger", "Minigame finished Door"), 0) << "the puzzle never finishes itself";
}

// Without its bottom right lamp nothing moves, and the launch names the lamp.
TEST_F(DoorPuzzleTest, WithoutTheBottomRightPanelNothingMoves)
{
    ASSERT_TRUE(SetPropertyValue(*Find<CDoorPuzzleMinigame>(kMinigame), "Bottom Right panel", std::string("")));
    LogCapture log;
    Launch();
    EXPECT_EQ(log.Count("has no \"Bottom Right panel\""), 1u) << testing::PrintToString(log.Lines());
    Seconds(1.6f);
    EXPECT_EQ(Piece("Handle")->GetRotation(), 0.0f);
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_EQ(Piece("Handle")->GetRotation(), 0.0f);
    for (const char* corner : {"Top Left", "Top Right", "Bottom Left"})
        EXPECT_TRUE(Lit(corner)) << corner << " keeps its look";
}

TEST_F(DoorPuzzleTest, TheHandleDoesNotTurnBeforeTheLaunchNorAfterTheFinish)
{
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_EQ(Piece("Handle")->GetRotation(), 0.0f);
    Launch();
    Seconds(1.6f);
    Click(kMinigame + ".Lever");
    Frames(2);
    ASSERT_EQ(Count("trigger", "Minigame finished Door"), 1);
    const float open = Piece("Handle")->GetRotation();
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_EQ(Piece("Handle")->GetRotation(), open);
}

} // namespace DoorPuzzleTests

// The standard row (tests/minigames/StandardTableTest.cpp): the handle turned
// once, saved and reloaded, then the lever opens the door; the wrong last move
// turns the handle instead.
Tarvo::Test::SMinigameRow DoorPuzzleRow()
{
    using namespace DoorPuzzleTests;
    SMinigameRow row;
    row.name = "DoorPuzzle";
    row.scene = "door_puzzle.kelmmap";
    row.seed = 13;
    row.solve = {[](MinigameRig& rig)
                 {
                     rig.Click("Screen.Plaque");
                     rig.Seconds(1.6f);
                 },
                 [](MinigameRig& rig)
                 {
                     rig.Click(kMinigame + ".Handle");
                     rig.Seconds(2.1f);
                 },
                 [](MinigameRig& rig) { rig.Click(kMinigame + ".Lever"); }};
    row.wrongMove = [](MinigameRig& rig) { rig.Click(kMinigame + ".Handle"); };
    row.saveIndex = 2;
    row.finish = ERigFinish::ContentWired;
    row.minigame = kMinigame;
    return row;
}
