// A room of two puzzles (tests/fixtures/minigames/puzzle_room.kelmmap: a
// magic square and, after it in the scene, a chapel, each started by its
// plaque): only the puzzle in front of the player plays, takes the HUD's
// skip and fills its own skip bar; starting the other puts it aside with its
// board; a Continue resumes the one last in front.
#include "minigames/support/MinigameRig.h"

#include "game/hud/HUD.h"
#include "minigames/chapel/Chapel.h"
#include "minigames/magic_square/MagicSquare.h"

namespace PuzzleRoomTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kSquare = "Screen.Square";
const std::string kChapel = "Screen.Chapel";

class PuzzleRoomTest : public MinigameRig
{
protected:
    std::shared_ptr<CBaseMinigame> Square() const { return Find<CBaseMinigame>(kSquare); }
    std::shared_ptr<CChapelMinigame> Chapel() const { return Find<CChapelMinigame>(kChapel); }
    // The name of the minigame the HUD serves (its skip button and skip bar).
    std::string HudServes() const
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        const std::shared_ptr<CHierarchyObject> served = hud ? hud->GetAttachedMinigame() : nullptr;
        return served ? served->GetName() : "(none)";
    }
    float SkipBar() const
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        return hud ? hud->GetSkipProgress() : -1.0f;
    }
    // The square's cell centre on the screen.
    static vec2 Cell(unsigned cell)
    {
        return vec2(600.0f + (float(cell % 3) + 0.5f) * 100.0f, 50.0f + (float(cell / 3) + 0.5f) * 100.0f);
    }
    // A move on each board: the chapel's head A exchanged with C (A goes
    // home, C is set down where A stood); the square's piece in cell 6 let
    // go over a fixed cell (it flies back).
    void ChapelMove()
    {
        Click(kChapel + ".A");
        Click(kChapel + ".C");
        Click(kChapel + ".C");
        Seconds(0.5f);
    }
    void SquareMove()
    {
        DragAt(Cell(6), Cell(8) - Cell(6), 6);
        Seconds(0.5f);
    }
    // Whether a press on the board's piece is answered: the chapel's head B
    // picked (then set down again), the square's piece in cell 6 lifted.
    bool ChapelAnswers()
    {
        const int before = Count("tag", "pick");
        Click(kChapel + ".B");
        const bool answered = Count("tag", "pick") > before;
        if (answered)
            Click(kChapel + ".B");
        return answered;
    }
    bool SquareAnswers()
    {
        const int before = Count("tag", "lifted");
        SquareMove();
        return Count("tag", "lifted") > before;
    }
    void Launch(const std::string& plaque, const std::string& name)
    {
        Click(plaque);
        ASSERT_EQ(Count("trigger", "Minigame started " + name), 1) << testing::PrintToString(Journal());
    }
};

TEST_F(PuzzleRoomTest, StartingTheOtherPuzzlePutsTheFirstAsideWithItsBoardAndItsSkipBar)
{
    Boot("puzzle_room.kelmmap", 1);
    Launch("Screen.Chapel Plaque", "Chapel");
    ASSERT_FALSE(HasFatalFailure());
    Seconds(10.0f);
    ChapelMove();
    const std::vector<SPieceLook> chapelBoard = Looks(kChapel);
    const float chapelBar = SkipBar();
    ASSERT_GT(chapelBar, 10.0f);

    Launch("Screen.Square Plaque", "Square");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Count("trigger", "Minigame stopped Chapel"), 1) << "the chapel is put aside";
    EXPECT_FALSE(Chapel()->IsActive());
    EXPECT_EQ(HudServes(), "Square");
    EXPECT_LT(SkipBar(), 1.0f) << "the square's skip bar starts from its own progress, not the chapel's";
    EXPECT_EQ(LookDifferences(chapelBoard, Looks(kChapel)), std::vector<std::string>{}) << "the chapel keeps its board";
    EXPECT_FALSE(ChapelAnswers()) << "the chapel, put aside, takes no press";
    EXPECT_TRUE(SquareAnswers());

    Click("Screen.Chapel Plaque");
    EXPECT_EQ(Count("trigger", "Minigame started Chapel"), 2);
    EXPECT_EQ(Count("trigger", "Minigame stopped Square"), 1);
    EXPECT_EQ(HudServes(), "Chapel");
    EXPECT_NEAR(SkipBar(), chapelBar, 0.1f) << "the chapel's skip bar goes on from where it was put aside";
    EXPECT_EQ(LookDifferences(chapelBoard, Looks(kChapel)), std::vector<std::string>{});
    EXPECT_TRUE(ChapelAnswers());
    EXPECT_FALSE(SquareAnswers()) << "the square, put aside, takes no press";
}
// Each board started and left after one move, the game saved by the player's
// Quit and continued: the square, last in front, is the one that plays and
// that the skip skips; the chapel waits with its board for its plaque.
TEST_F(PuzzleRoomTest, AfterAContinueOnlyThePuzzleLastInFrontPlaysAndTakesTheSkip)
{
    StartNewGame();
    Boot("puzzle_room.kelmmap", 1);
    Launch("Screen.Chapel Plaque", "Chapel");
    ASSERT_FALSE(HasFatalFailure());
    ChapelMove();
    Launch("Screen.Square Plaque", "Square");
    ASSERT_FALSE(HasFatalFailure());
    SquareMove();
    QuitAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Chapel(), nullptr);
    EXPECT_TRUE(Square()->IsActive());
    EXPECT_FALSE(Chapel()->IsActive());
    EXPECT_EQ(HudServes(), "Square");
    EXPECT_FALSE(ChapelAnswers());

    Skip();
    Seconds(3.0f);
    EXPECT_TRUE(Square()->IsFinished());
    EXPECT_EQ(Count("trigger", "Minigame skipped Square"), 1);
    EXPECT_EQ(Count("trigger", "Minigame skipped Chapel"), 0);
    EXPECT_FALSE(Chapel()->IsFinished());

    Click("Screen.Chapel Plaque");
    EXPECT_TRUE(Chapel()->IsActive());
    EXPECT_EQ(HudServes(), "Chapel");
    const vec2 a = Find<CHierarchyObject2D>(kChapel + ".A")->GetPosition();
    EXPECT_NEAR(a.x, 0.0f, 1e-3f) << "its board as it was left: A is home";
    EXPECT_NEAR(a.y, 0.0f, 1e-3f);
    EXPECT_TRUE(ChapelAnswers());
}

// The demo's hand wing, its letter board in front: a click on the small
// picture of the table (beside the HUD's skip button, which the board in
// front shows) starts the table and puts the letter board aside.
TEST_F(PuzzleRoomTest, AClickOnTheTablesPictureBesideTheHudsSkipPutsTheLetterBoardAside)
{
    Boot("../../../demo/Game/hand_wing.kelmmap", 1);
    Launch("Screen.Letter Plaque", "Letter Board");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(HudServes(), "Letter Board");
    Click("Screen.Table Setting Icon");
    EXPECT_EQ(Count("trigger", "Minigame started Table"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", "Minigame stopped Letter Board"), 1);
    EXPECT_FALSE(Find<CBaseMinigame>("Screen.Letter Board")->IsActive());
    EXPECT_EQ(HudServes(), "Table");
}

// Both stored as started (content that started them together, or a game
// saved so): the entry keeps the first of the scene in front.
TEST_F(PuzzleRoomTest, AnEntryMeetingBothStartedKeepsTheFirstInFront)
{
    EditFixture(
        [](std::string& text)
        {
            SetFixtureProperty(text, "CMagicSquareMinigame", "Active", "1");
            SetFixtureProperty(text, "CChapelMinigame", "Active", "1");
        });
    Boot("puzzle_room.kelmmap", 1);
    Frames(2);
    EXPECT_TRUE(Square()->IsActive());
    EXPECT_FALSE(Chapel()->IsActive());
    EXPECT_EQ(HudServes(), "Square");
    EXPECT_FALSE(ChapelAnswers());
}
// Content of the square that starts the chapel while the square is still
// being started ("OnStart") or skipped ("OnSkipped"): the chapel does not
// start, and the square's start or skip ends whole.
TEST_F(PuzzleRoomTest, APuzzleStartedWhileAnotherIsBeingStartedOrSkippedDoesNotStart)
{
    for (const std::string event : {"OnStart", "OnSkipped"})
    {
        SCOPED_TRACE(event);
        EditFixture(
            [&](std::string& text)
            {
                const std::string group = "<OBJECT NAME=\"" + event +
                                          "\" CLASSNAME=\"CHierarchyObject\" GUID=\"4990:1:0:0:0:0:0:0:0:60:0\">"
                                          "<OBJECT NAME=\"Start The Chapel\" CLASSNAME=\"CStartMGAction\" "
                                          "GUID=\"4990:1:0:0:0:0:0:0:0:61:0\"><SCHEMA><PROPERTY NAME=\"Minigame\">"
                                          "4990:1:0:0:0:0:0:0:0:40:0</PROPERTY></SCHEMA></OBJECT></OBJECT>";
                const size_t at = text.find("<OBJECT NAME=\"Element Removed\"");
                ASSERT_NE(at, std::string::npos);
                text.insert(at, group);
            });
        Boot("puzzle_room.kelmmap", 1);
        Launch("Screen.Square Plaque", "Square");
        if (event == "OnSkipped")
        {
            Skip();
            Frames(2);
            EXPECT_EQ(Count("trigger", "Minigame finished Square"), 1) << "the skip ends in the square's finish";
        }
        else
        {
            EXPECT_TRUE(Square()->IsActive());
            EXPECT_EQ(HudServes(), "Square");
        }
        EXPECT_EQ(Count("trigger", "Minigame started Chapel"), 0);
        EXPECT_FALSE(Chapel()->IsActive());
        Shutdown();
    }
}
} // namespace PuzzleRoomTests
