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

// Without its bottom right lamp nothing moves, and nothing is logged.
TEST_F(DoorPuzzleTest, WithoutTheBottomRightPanelNothingMoves)
{
    ASSERT_TRUE(SetPropertyValue(*Find<CDoorPuzzleMinigame>(kMinigame), "Bottom Right panel", std::string("")));
    LogCapture log;
    Launch();
    EXPECT_EQ(log.Count("Door puzzle 'puzzle.Screen.Door' has no \"Bottom Right panel\": its handle does not turn"), 1u)
        << testing::PrintToString(log.Lines());
    Seconds(1.6f);
    EXPECT_EQ(Piece("Handle")->GetRotation(), 0.0f);
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_EQ(Piece("Handle")->GetRotation(), 0.0f);
    for (const char* corner : {"Top Left", "Top Right", "Bottom Left"})
        EXPECT_TRUE(Lit(corner)) << corner << " keeps its look";
}

// Before the launch the click passes through the puzzle to what lies
// beneath. After the finish the fixture's content asks whether the door is
// open and leaves the handle still; the puzzle itself does not ask its
// state: "HandleClicked" called then turns the handle and changes the
// corners.
TEST_F(DoorPuzzleTest, TheOpenDoorsHandleTurnsWhenTheContentCallsTheFunction)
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
    ASSERT_TRUE(Lit("Top Right"));
    ASSERT_TRUE(Dark("Bottom Left"));
    Click(kMinigame + ".Handle");
    Seconds(2.1f);
    EXPECT_EQ(Piece("Handle")->GetRotation(), open) << "the content's condition holds it";
    Find<CDoorPuzzleMinigame>(kMinigame)->HandleClicked();
    Seconds(2.1f);
    EXPECT_NEAR(Piece("Handle")->GetRotation(), open + kPi / 2.0f, 1e-4f);
    EXPECT_TRUE(Lit("Bottom Left")) << "at 3 pi the handle points to the bottom left";
    EXPECT_TRUE(Dark("Top Right"));
    EXPECT_EQ(Count("trigger", "Minigame finished Door"), 1);
}

// A fade started on a corner takes over from the opacity the corner shows:
// the fade running there is dropped, not run to its end first.
TEST_F(DoorPuzzleTest, ANewFadeOnACornerStartsFromTheOpacityItShows)
{
    struct SCornerAlpha
    {
        const char* corner;
        float alpha;
    };
    // All four lit at the launch: the top right and the bottom right end
    // with a fade-in of a lit corner and stay lit; the bottom left fades out
    // over 1.25 s and the top left over 1.5 s.
    Launch();
    Seconds(0.5f);
    for (const SCornerAlpha& row : {SCornerAlpha{"Top Right", 1.0f}, SCornerAlpha{"Bottom Right", 1.0f},
                                    SCornerAlpha{"Bottom Left", 1.0f - 0.5f / 1.25f},
                                    SCornerAlpha{"Top Left", 1.0f - 0.5f / 1.5f}})
    {
        EXPECT_TRUE(Piece(row.corner)->IsVisible()) << row.corner;
        EXPECT_NEAR(Piece(row.corner)->GetColor().a, row.alpha, 0.03f) << row.corner << " half a second in";
    }
    Seconds(1.1f);
    ASSERT_TRUE(Dark("Bottom Left"));
    ASSERT_TRUE(Lit("Top Right"));
    // At 3 pi a click fades the bottom left in and the top right out over
    // 2 s; a second click a quarter of the way through does the same again
    // from where they stand.
    Click(kMinigame + ".Handle");
    Seconds(0.5f);
    const float lit = Piece("Bottom Left")->GetColor().a;
    ASSERT_GT(lit, 0.2f);
    ASSERT_LT(lit, 0.4f);
    EXPECT_NEAR(Piece("Top Right")->GetColor().a, 1.0f - lit, 0.01f);
    Click(kMinigame + ".Handle");
    EXPECT_NEAR(Piece("Bottom Left")->GetColor().a, lit, 0.03f) << "not run to its end";
    EXPECT_NEAR(Piece("Top Right")->GetColor().a, 1.0f - lit, 0.03f);
    EXPECT_TRUE(Piece("Top Right")->IsVisible());
    const float from = Piece("Bottom Left")->GetColor().a;
    Seconds(1.0f);
    EXPECT_NEAR(Piece("Bottom Left")->GetColor().a, from + (1.0f - from) / 2.0f, 0.02f)
        << "what was left of the way, over 2 s";
    Seconds(1.2f);
    EXPECT_TRUE(Lit("Bottom Left"));
    EXPECT_TRUE(Dark("Top Right"));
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
