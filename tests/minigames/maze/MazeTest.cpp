// The arrow maze in process: a 400 x 400 board "Puzzle.Lock" on the layout
// rows 1111111, 1c0k001, 1011101, 10000f1, 1111111: an 8 x 8 grid of 50 x 50
// cells (an empty row above and below, a floor column at the right and a
// floor row at the bottom) with the start at (1, 2), a key at (3, 2) and the
// finish at (5, 4). Each event notes itself in the log; presses go through
// the board's own click entry.
#include "../PuzzleSceneXml.h"
#include "../../widgets/RecordingSoundManager.h"

#include "gfx/GfxImage2D.h"
#include "minigames/support/MinigameRig.h"
#include "minigames/maze/Maze.h"
#include "reflection/Property.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace MazeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const char* const kExampleBoard = "1111111\\n1c0k001\\n1011101\\n10000f1\\n1111111";

std::string TextureList()
{
    std::string list;
    for (int i = 0; i < 16; ++i)
        list += (i ? "|" : "") + std::string("wall_") + std::to_string(i) + ".png";
    return list;
}

struct SMazeSetup
{
    std::string board = kExampleBoard;
    bool character = true;
};

std::string MazeScene(const SMazeSetup& setup = SMazeSetup())
{
    std::string pieces;
    int guid = 300;
    for (const char* event : {"OnCharacterMoveRight", "OnCharacterMoveDown", "OnCharacterMoveLeft",
                              "OnCharacterMoveUp", "OnCharacterStop", "OnCharacterStartMove", "OnCharacterReturn"})
    {
        pieces += NoteEvent(event, guid, event);
        guid += 2;
    }
    pieces += NoteEvent("OnFinished", guid, "maze finished");
    pieces += PuzzleObject("Hero", "CWidget", 201, {{"Width", "30"}, {"Height", "30"}, {"No Input", "1"}});
    pieces += PuzzleObject("KeyPattern", "CWidget", 202,
                           {{"Width", "20"}, {"Height", "20"}, {"Visible", "0"}, {"No Input", "1"}});
    pieces += PuzzleObject("ArrowPattern", "CWidget", 203,
                           {{"Width", "20"}, {"Height", "20"}, {"Visible", "0"}, {"No Input", "1"}});
    pieces += PuzzleObject("GO", "CWidget", 204,
                           {{"Transformation.Position", "420:0"}, {"Width", "60"}, {"Height", "40"}});
    return PuzzleScene("CMazeMinigame",
                       {{"Width", "400"},
                        {"Height", "400"},
                        {"Board", setup.board},
                        {"Key Pattern Object", MinigameGuid(202)},
                        {"Arrow Pattern Object", MinigameGuid(203)},
                        {"Character", setup.character ? MinigameGuid(201) : ""},
                        {"GO button", MinigameGuid(204)},
                        {"Texture files", TextureList()},
                        {"Arrow placed sound", "placed.ogg"},
                        {"Arrow rotated sound", "rotated.ogg"},
                        {"Bad move sound", "bad.ogg"},
                        {"Key collected sound", "key.ogg"}},
                       pieces);
}

class MazeTest : public PuzzleSceneTest
{
protected:
    void Start(const SMazeSetup& setup = SMazeSetup())
    {
        Load(MazeScene(setup));
        m_base->LaunchGame();
        Step(1);
    }
    std::shared_ptr<CMazeMinigame> Maze() const { return Find<CMazeMinigame>("Puzzle.Lock"); }
    std::shared_ptr<CWidget> Hero() const { return Find<CWidget>("Puzzle.Lock.Hero"); }
    // A left click at the centre of the cell (the board lies at the origin).
    void PressCell(int column, int row)
    {
        Maze()->Click(ClickLeft, vec2(50.0f * float(column) + 25.0f, 50.0f * float(row) + 25.0f));
    }
    void Go() { Find<CWidget>("Puzzle.Lock.GO")->Click(ClickLeft, vec2(450.0f, 20.0f)); }
    int Direction(int column, int row) const { return Maze()->GetBlock(column, row)->GetDirection(); }
    std::shared_ptr<CWidget> KeyAt(int column, int row) const
    {
        return Maze()->GetBlock(column, row)->GetKeyObject();
    }
    // Frames until the run state is idle again or the game is finished.
    int FramesUntilIdle(int limit = 640)
    {
        int frames = 0;
        while (Maze()->GetRunState() != CMazeMinigame::kIdle && !m_base->IsFinished() && frames < limit)
        {
            Step(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(MazeTest, TheExampleLayoutMakesAnEightByEightGridWithTheCharacterOnTheStart)
{
    Start();
    EXPECT_EQ(Maze()->GetColumns(), 8);
    EXPECT_EQ(Maze()->GetRows(), 8);
    ASSERT_TRUE(Maze()->GetCurrentBlock());
    EXPECT_EQ(Maze()->GetCurrentBlock()->column, 1);
    EXPECT_EQ(Maze()->GetCurrentBlock()->row, 2);
    EXPECT_TRUE(Maze()->GetBlock(3, 2)->HasKey());
    EXPECT_TRUE(Maze()->GetBlock(5, 4)->IsFinish());
    EXPECT_FALSE(Maze()->GetBlock(7, 3)->IsWall()) << "the added column is floor";
    EXPECT_FALSE(Maze()->GetBlock(-1, 0));
    EXPECT_FALSE(Maze()->GetBlock(0, -1));
    EXPECT_EQ(Hero()->GetPosition(), vec2(87.5f, 137.5f));
    ASSERT_TRUE(KeyAt(3, 2));
    EXPECT_TRUE(KeyAt(3, 2)->IsVisible());
    EXPECT_EQ(KeyAt(3, 2)->GetPosition(), vec2(187.5f, 137.5f));
    EXPECT_EQ(Maze()->CountKeys(), 1);
}

TEST_F(MazeTest, AGroupsPictureIsNumberedByItsWallsTopLeftEightTopRightFourBottomLeftTwoBottomRightOne)
{
    Start();
    EXPECT_EQ(Maze()->GetPieceTexture(0, 2), "wall_10.png") << "walls at (0, 2) and (0, 3)";
    EXPECT_EQ(Maze()->GetPieceTexture(6, 6), "wall_0.png") << "the added floor rows";
    EXPECT_EQ(Maze()->GetPieceTexture(2, 0), "wall_3.png") << "the two walls below: bottom-left and bottom-right";
    EXPECT_EQ(Maze()->GetPieceTexture(4, 2), "wall_2.png") << "a wall only at (4, 3)";
    EXPECT_EQ(Maze()->GetPieceTexture(5, 3), "wall_5.png") << "walls at (6, 3) and (6, 4)";
}

struct SArrowCase
{
    const char* name;
    int column, row;
    std::vector<int> directions; // after each press
};

class MazeArrowTest : public MazeTest, public testing::WithParamInterface<SArrowCase>
{
};

// A new arrow points at its first open neighbour clockwise from down; each
// press turns it on to the next open one.
TEST_P(MazeArrowTest, ArrowsTurnToTheNextOpenDirectionClockwise)
{
    Start();
    const SArrowCase& c = GetParam();
    for (size_t press = 0; press < c.directions.size(); ++press)
    {
        PressCell(c.column, c.row);
        ASSERT_TRUE(Maze()->GetBlock(c.column, c.row)->GetArrowObject()) << "press " << press;
        EXPECT_EQ(Direction(c.column, c.row), c.directions[press]) << "press " << press;
    }
    EXPECT_EQ(Maze()->GetPlayedSounds().front(), "placed.ogg");
    EXPECT_EQ(Maze()->GetPlayedSounds().size(), c.directions.size());
}

INSTANTIATE_TEST_SUITE_P(Cells, MazeArrowTest,
                         testing::Values(SArrowCase{"Start", 1, 2, {1, 0, 1}},
                                         SArrowCase{"DownClosed", 2, 2, {2, 0}},
                                         SArrowCase{"DownAndLeftClosed", 1, 4, {3, 0, 3}},
                                         SArrowCase{"OnTheKey", 3, 2, {2, 0}},
                                         SArrowCase{"BottomEdge", 7, 7, {2, 3, 2}}),
                         [](const testing::TestParamInfo<SArrowCase>& info) { return info.param.name; });

TEST_F(MazeTest, APressOnAWallOrTheFinishPlacesNothing)
{
    Start();
    PressCell(0, 2);
    PressCell(5, 4);
    EXPECT_FALSE(Maze()->GetBlock(0, 2)->GetArrowObject());
    EXPECT_FALSE(Maze()->GetBlock(5, 4)->GetArrowObject());
    EXPECT_TRUE(Maze()->GetPlayedSounds().empty());
}

TEST_F(MazeTest, ADownArrowOnTheTurnLeadsTheCharacterOverTheKeyToTheFinish)
{
    Start();
    const LogCapture log;
    PressCell(5, 2);
    ASSERT_EQ(Direction(5, 2), 1);
    Go();
    EXPECT_EQ(log.Count("note: OnCharacterStartMove"), 1u);
    Step(89); // 1.39 s
    EXPECT_FALSE(m_base->IsFinished());
    Step(13); // 1.59 s
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(FinishReports(*m_project, false), 1);
    EXPECT_EQ(log.Count("note: OnCharacterMoveRight"), 4u);
    EXPECT_EQ(log.Count("note: OnCharacterMoveDown"), 2u);
    EXPECT_EQ(log.Count("note: OnCharacterReturn"), 0u);
    EXPECT_EQ(log.Count("note: maze finished"), 1u);
    EXPECT_EQ(Hero()->GetPosition(), vec2(287.5f, 237.5f));
    EXPECT_EQ(Maze()->GetCollectedKeys(), 1);
    EXPECT_FALSE(Maze()->GetBlock(5, 2)->GetArrowObject()) << "the arrow left behind is consumed";
}

TEST_F(MazeTest, AWalkIntoAWallReturnsAtDoubleSpeedAndShowsTheKeyAgain)
{
    Start();
    const LogCapture log;
    Go();
    // Four moves right of 16 frames each, then the wall.
    int frames = 0;
    while (log.Count("note: OnCharacterReturn") == 0 && frames < 200)
    {
        Step(1);
        ++frames;
    }
    EXPECT_EQ(log.Count("note: OnCharacterMoveRight"), 4u);
    EXPECT_EQ(Maze()->GetPlayedSounds().back(), "bad.ogg");
    EXPECT_EQ(Maze()->GetCollectedKeys(), 1);
    const int back = FramesUntilIdle();
    EXPECT_GE(back, 32);
    EXPECT_LE(back, 36) << "four return moves of 0.125 s";
    EXPECT_EQ(log.Count("note: OnCharacterMoveLeft"), 4u);
    EXPECT_EQ(log.Count("note: OnCharacterStop"), 1u);
    EXPECT_EQ(Hero()->GetPosition(), vec2(87.5f, 137.5f));
    Step(20);
    ASSERT_TRUE(KeyAt(3, 2));
    EXPECT_TRUE(KeyAt(3, 2)->IsVisible()) << "the collected key is shown again";
    EXPECT_FALSE(m_base->IsFinished());
}

TEST_F(MazeTest, AWalkReachingTheFinishWithoutTheKeyReturnsAndClearsTheArrows)
{
    Start();
    const LogCapture log;
    PressCell(1, 2);
    PressCell(1, 4);
    PressCell(1, 4);
    ASSERT_EQ(Direction(1, 2), 1);
    ASSERT_EQ(Direction(1, 4), 0);
    Go();
    FramesUntilIdle();
    EXPECT_FALSE(m_base->IsFinished());
    EXPECT_EQ(log.Count("note: OnCharacterMoveDown"), 2u);
    EXPECT_EQ(log.Count("note: OnCharacterMoveRight"), 4u);
    EXPECT_EQ(log.Count("note: OnCharacterReturn"), 1u);
    EXPECT_EQ(log.Count("note: OnCharacterMoveLeft"), 4u);
    EXPECT_EQ(log.Count("note: OnCharacterMoveUp"), 2u);
    EXPECT_EQ(log.Count("note: OnCharacterStop"), 1u);
    EXPECT_EQ(Maze()->GetRunState(), CMazeMinigame::kIdle);
    EXPECT_FALSE(Maze()->GetBlock(1, 2)->GetArrowObject());
    EXPECT_FALSE(Maze()->GetBlock(1, 4)->GetArrowObject());
}

TEST_F(MazeTest, PressesDuringAWalkAreIgnored)
{
    Start();
    Go();
    Step(2);
    PressCell(7, 7);
    EXPECT_FALSE(Maze()->GetBlock(7, 7)->GetArrowObject());
    const size_t moves = Maze()->GetHistoryLength();
    Go();
    EXPECT_EQ(Maze()->GetHistoryLength(), moves) << "a second GO starts nothing";
}

// A board far too narrow or low for its cells, or at no number, holds no
// cell under a press: it places no arrow anywhere.
TEST_F(MazeTest, APressOnABoardWithoutUsableCellsPlacesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        std::function<void(CMazeMinigame&)> spoil;
    } cases[] = {
        {"a width of 1e-30", [](CMazeMinigame& maze) { EXPECT_TRUE(SetPropertyValue(maze, "Width", 1e-30f)); }},
        {"a height of 1e-30", [](CMazeMinigame& maze) { EXPECT_TRUE(SetPropertyValue(maze, "Height", 1e-30f)); }},
        {"a position at no number", [nan](CMazeMinigame& maze) { maze.SetPosition(vec2(nan, 0.0f)); }},
    };
    for (const auto& c : cases)
    {
        Start();
        c.spoil(*Maze());
        PressCell(1, 1);
        for (int column = 0; column < Maze()->GetColumns(); ++column)
            for (int row = 0; row < Maze()->GetRows(); ++row)
                EXPECT_FALSE(Maze()->GetBlock(column, row)->GetArrowObject()) << c.what << ": " << column << "," << row;
        EXPECT_TRUE(Maze()->GetPlayedSounds().empty()) << c.what;
    }
}

struct SBrokenCase
{
    const char* name;
    SMazeSetup setup;
    const char* error;
};

class MazeBrokenTest : public MazeTest, public testing::WithParamInterface<SBrokenCase>
{
};

TEST_P(MazeBrokenTest, GoWithoutAStartCellOrACharacterLogsAndStaysIdle)
{
    Start(GetParam().setup);
    const LogCapture log;
    Go();
    Step(30);
    EXPECT_EQ(Maze()->GetRunState(), CMazeMinigame::kIdle);
    EXPECT_EQ(log.Count("note: OnCharacterStartMove"), 0u);
    EXPECT_EQ(log.Count(GetParam().error), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("Puzzle.Lock"), 1u) << "the line names the minigame";
    EXPECT_FALSE(m_base->IsFinished());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MazeBrokenTest,
    testing::Values(SBrokenCase{"NoStart", SMazeSetup{"1111111\\n100k0f1\\n1111111", true}, "no start cell"},
                    SBrokenCase{"NoCharacter", SMazeSetup{kExampleBoard, false}, "\"Character\" does not resolve"}),
    [](const testing::TestParamInfo<SBrokenCase>& info) { return info.param.name; });

// A group's entry of "Texture files" past the end of the list gives an
// empty picture name: with fifteen entries the group of four walls has none.
TEST_F(MazeTest, AGroupPastTheEndOfTheTextureListHasNoPicture)
{
    Start(SMazeSetup{"11\\n11", true});
    std::string fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen += (i ? "|" : "") + std::string("wall_") + std::to_string(i) + ".png";
    struct SCase
    {
        std::string list;
        int row; // of the group in column 0: 0 has its two lower cells walled, 1 all four
        std::string picture;
    };
    const SCase cases[] = {
        {TextureList(), 1, "wall_15.png"},
        {fifteen, 1, ""},
        {fifteen, 0, "wall_3.png"},
        {"", 0, ""},
    };
    for (const SCase& test : cases)
    {
        const std::shared_ptr<IProperty> textures = Maze()->FindProperty("Texture files", "");
        ASSERT_NE(textures, nullptr);
        ASSERT_TRUE(textures->SetFromString(test.list));
        EXPECT_EQ(Maze()->GetPieceTexture(0, test.row), test.picture) << test.list << ", row " << test.row;
    }
}

TEST_F(MazeTest, AnEmptyLayoutIsFourRowsOfTwoFloorCells)
{
    Start(SMazeSetup{"", true});
    EXPECT_EQ(Maze()->GetColumns(), 2);
    EXPECT_EQ(Maze()->GetRows(), 4);
    EXPECT_FALSE(Maze()->GetCurrentBlock());
    EXPECT_EQ(Maze()->GetPieceTexture(0, 2), "wall_0.png");
}

// The layout text: only a typed backslash-n pair ends a row (a real line
// break, a tab, a lone "n" or backslash add no cell); the grid gains a floor
// row above and below, an even row count and an even width of floor cells.
// The last start cell wins; a text without one leaves no start cell.
TEST_F(MazeTest, TheLayoutTextGivesItsCellsInsideTheAddedFloorFrame)
{
    Start();
    struct SCase
    {
        const char* text;
        std::vector<std::string> rows;
    };
    const SCase cases[] = {
        {"1\n1", {"..", "##", "..", ".."}},
        {"X\\nx\\n", {"..", "#.", "#.", "..", "..", ".."}},
        {"1\t1n1", {"....", "###.", "....", "...."}},
        {"kKCcfF0 .", {"..........", "kk.cff....", "..........", ".........."}},
        {"\\\\n1", {"..", "..", "#.", ".."}},
        {"c\\n1", {"..", "c.", "#.", ".."}},
        {"1", {"..", "#.", "..", ".."}},
        {"1\\n111", {"....", "#...", "###.", "...."}},
    };
    for (const SCase& test : cases)
    {
        ASSERT_TRUE(SetPropertyValue(*Maze(), "Board", std::string(test.text)));
        Maze()->ParseBoard();
        const std::string name = testing::PrintToString(std::string(test.text));
        ASSERT_EQ(Maze()->GetRows(), int(test.rows.size())) << name;
        const std::shared_ptr<CMazeBlock> start = Maze()->GetCurrentBlock();
        for (int row = 0; row < Maze()->GetRows(); ++row)
        {
            std::string seen;
            for (int column = 0; column < Maze()->GetColumns(); ++column)
            {
                const std::shared_ptr<CMazeBlock> block = Maze()->GetBlock(column, row);
                ASSERT_TRUE(block) << name << " " << column << ", " << row;
                EXPECT_EQ(block->column, column);
                EXPECT_EQ(block->row, row);
                seen += block->IsWall()     ? '#'
                        : block->HasKey()   ? 'k'
                        : block->IsFinish() ? 'f'
                        : block == start    ? 'c'
                                            : '.';
            }
            EXPECT_EQ(seen, test.rows[size_t(row)]) << name << " row " << row;
        }
    }
}

TEST_F(MazeTest, ASkipFinishesWithoutMovingTheCharacter)
{
    Start();
    m_base->InvokeSkip();
    Step(2);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(FinishReports(*m_project, true), 1);
    EXPECT_EQ(Hero()->GetPosition(), vec2(87.5f, 137.5f));
}

// The key beside the start with a wall behind it: the walk collects it and
// turns back at once; the way back (0.125 s) ends before the key's 0.2 s
// fade-out, so the key still counts as shown then and is not brought back.
// Hidden, it is not collected by the next walk, whose return shows it again.
TEST_F(MazeTest, AKeyStillFadingOutWhenTheReturnEndsStaysHiddenUntilTheNextReturn)
{
    Start(SMazeSetup{"1111\\n1ck1\\n1111", true});
    ASSERT_TRUE(KeyAt(2, 2));
    Step(20);
    const LogCapture log;
    Go();
    FramesUntilIdle();
    ASSERT_EQ(log.Count("note: OnCharacterStop"), 1u);
    EXPECT_EQ(Maze()->GetCollectedKeys(), 1);
    Step(20);
    EXPECT_FALSE(KeyAt(2, 2)->IsVisible()) << "the fade-out ended after the return";
    Go();
    FramesUntilIdle();
    ASSERT_EQ(log.Count("note: OnCharacterStop"), 2u);
    EXPECT_EQ(Maze()->GetCollectedKeys(), 0) << "a hidden key is not collected";
    Step(20);
    EXPECT_TRUE(KeyAt(2, 2)->IsVisible()) << "the second return shows it again";
}

// A walk whose first step is blocked returns, stops and is idle in the frame
// of its first step; with no key on the board the finish alone solves it.
TEST_F(MazeTest, ABlockedFirstStepEndsInItsFrameAndAKeylessBoardIsSolvedAtTheFinish)
{
    Start(SMazeSetup{"111\\n1c1\\n111", true});
    const LogCapture log;
    Go();
    Step(1);
    EXPECT_EQ(Maze()->GetRunState(), CMazeMinigame::kIdle);
    EXPECT_EQ(log.Count("note: OnCharacterReturn"), 1u);
    EXPECT_EQ(log.Count("note: OnCharacterStop"), 1u);
    ASSERT_FALSE(Maze()->GetPlayedSounds().empty());
    EXPECT_EQ(Maze()->GetPlayedSounds().back(), "bad.ogg");

    Start(SMazeSetup{"1111\\n1cf1\\n1111", true});
    Go();
    FramesUntilIdle();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(log.Count("note: OnCharacterMoveRight"), 1u);
}

// A press less than a cell to the left of or above the board lands in
// column 0 or row 0 (the quotients are cut toward zero); a press further off
// is on no cell.
TEST_F(MazeTest, APressJustLeftOfOrAboveTheBoardIsOnItsFirstColumnOrRow)
{
    const struct
    {
        vec2 at;
        int column;
        int row;
    } cases[] = {
        {vec2(-10.0f, 325.0f), 0, 6},
        {vec2(125.0f, -10.0f), 2, 0},
        {vec2(-49.0f, -49.0f), 0, 0},
        {vec2(-60.0f, 125.0f), -1, -1},
    };
    for (const auto& c : cases)
    {
        Start();
        Maze()->Click(ClickLeft, c.at);
        int arrows = 0;
        for (int column = 0; column < Maze()->GetColumns(); ++column)
            for (int row = 0; row < Maze()->GetRows(); ++row)
                if (Maze()->GetBlock(column, row)->GetArrowObject())
                {
                    ++arrows;
                    EXPECT_EQ(column, c.column) << c.at.x << "," << c.at.y;
                    EXPECT_EQ(row, c.row) << c.at.x << "," << c.at.y;
                }
        EXPECT_EQ(arrows, c.column < 0 ? 0 : 1) << c.at.x << "," << c.at.y;
    }
}

// A sound field left empty still goes to the sound service, as its empty
// name: the fixture gives no "Key spawn sound", and the one key spawns.
TEST_F(MazeTest, AnEmptySoundNameIsHandedOnUnchanged)
{
    const ScopedRecordingSounds recording;
    Start();
    const std::vector<std::string>& played = recording.recorder->played;
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string()), 1) << testing::PrintToString(played);
    PressCell(5, 2);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), "placed.ogg");
}

// Through the rig, whose core draws: the board's wall images.
class MazeRigTest : public MinigameRig
{
};

// Group (0, 2) has walls at its top-left (0, 2) and bottom-left (0, 3).
TEST_F(MazeRigTest, EachWallImageCoversItsGroupWithThePictureOfItsWalls)
{
    Boot("maze.kelmmap", 1);
    if (HasFatalFailure())
        return;
    const auto maze = Find<CMazeMinigame>("Screen.Maze");
    ASSERT_TRUE(maze);
    ASSERT_EQ(maze->GetPieces().size(), 16u);
    std::shared_ptr<IGfxImage2D> group;
    for (const std::shared_ptr<IGfxImage2D>& image : maze->GetPieces())
        if (image->GetTransform().m[3][0] == 0.0f && image->GetTransform().m[3][1] == 100.0f)
            group = image;
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetTextureName(), "mz_10.png");
    EXPECT_FLOAT_EQ(group->GetWidth(), 125.0f);
    EXPECT_FLOAT_EQ(group->GetHeight(), 125.0f);
    EXPECT_EQ(maze->GetPieces().front()->GetTransform().m[3][0], 300.0f) << "the first row is built from the right";
}
} // namespace MazeTests

// The standard row (tests/minigames/StandardTableTest.cpp) on
// tests/fixtures/minigames/maze.kelmmap: launched at the plaque, a press on
// cell (5, 2) lays a down arrow, GO walks the character to the finish. The
// wrong last move turns the arrow to the left before GO: the walk runs back
// into the wall and returns. Saved and reloaded after the launch (a walk and
// its arrows are not saved).
Tarvo::Test::SMinigameRow MazeRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    // The centre of a cell of the board at (100, 100).
    static const auto pressCell = [](MinigameRig& rig, int column, int row)
    { rig.ClickAt(100.0f + 50.0f * float(column) + 25.0f, 100.0f + 50.0f * float(row) + 25.0f); };
    SMinigameRow row;
    row.name = "Maze";
    row.scene = "maze.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { pressCell(rig, 5, 2); },
                 [](MinigameRig& rig)
                 {
                     rig.Click("Screen.Maze.GO");
                     rig.Seconds(2.0f);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        pressCell(rig, 5, 2);
        rig.Click("Screen.Maze.GO");
        rig.Seconds(2.0f);
    };
    row.saveIndex = 1;
    // Every entry of the location clears the arrows the player laid.
    row.restartsAtLoad = true;
    row.minigame = "Screen.Maze";
    return row;
}
