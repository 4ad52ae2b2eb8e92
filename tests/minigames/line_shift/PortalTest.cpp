// The portal puzzle through the rig (tests/fixtures/minigames/portal.kelmmap):
// a 4 x 3 wall of types 0 1 2 3 / 4 0 1 2 / 3 4 0 1 on a 400 x 300 panel,
// required type 3 at (0, 0) and type 0 at (1, 0); levers send "h:0:1"
// (Right) and "h:0:-1" (Left).
#include "minigames/support/MinigameRig.h"

#include "gfx/GfxImage2D.h"
#include "minigames/line_shift/Portal.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

namespace PortalTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kWall = "Screen.Wall";

std::shared_ptr<CPortalMinigame> Wall(const MinigameRig& rig)
{
    return rig.Find<CPortalMinigame>(kWall);
}

// The types of a row (by grid indices; -1 where no piece has them).
std::vector<int> RowTypes(const MinigameRig& rig, int row)
{
    std::vector<int> types;
    for (int column = 0; column < 4; ++column)
    {
        const std::shared_ptr<CPortalPiece> piece = Wall(rig)->GetPieceAt(column, row);
        types.push_back(piece ? piece->GetType() : -1);
    }
    return types;
}

std::vector<int> ColumnTypes(const MinigameRig& rig, int column)
{
    std::vector<int> types;
    for (int row = 0; row < 3; ++row)
    {
        const std::shared_ptr<CPortalPiece> piece = Wall(rig)->GetPieceAt(column, row);
        types.push_back(piece ? piece->GetType() : -1);
    }
    return types;
}

void Lever(MinigameRig& rig, const std::string& name)
{
    rig.Click("Screen." + name);
    rig.Frames(2);
}

class PortalTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("portal.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Wall"), 1) << testing::PrintToString(Journal());
    }
    int Finishes() const { return Count("trigger", "Minigame finished Wall"); }
    void SetBool(const std::string& name, bool value)
    {
        ASSERT_TRUE(Wall(*this)->FindProperty(name, "")->SetValue(value)) << name;
    }
    // Every board piece rests on its own cell, 98 x 98.
    void ExpectAtRest()
    {
        for (const std::shared_ptr<CPortalPiece>& piece : Wall(*this)->GetPieces())
        {
            EXPECT_FALSE(piece->IsMoving());
            EXPECT_FLOAT_EQ(piece->GetPosition().x, 1.0f + 100.0f * float(piece->GetGridX()));
            EXPECT_FLOAT_EQ(piece->GetPosition().y, 1.0f + 100.0f * float(piece->GetGridY()));
        }
    }
};

TEST_F(PortalTest, TheSavedWallLoadsItsTypesFromThePicturesAndLaysOutByTheSpace)
{
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    ASSERT_EQ(wall->GetPieces().size(), 12u);
    EXPECT_EQ(RowTypes(*this, 0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(RowTypes(*this, 1), (std::vector<int>{4, 0, 1, 2}));
    EXPECT_EQ(RowTypes(*this, 2), (std::vector<int>{3, 4, 0, 1}));
    ASSERT_TRUE(wall->FindProperty("Space", "")->SetValue(10));
    for (const std::shared_ptr<CPortalPiece>& piece : wall->GetPieces())
    {
        EXPECT_FLOAT_EQ(piece->GetWidth(), 90.0f);
        EXPECT_FLOAT_EQ(piece->GetHeight(), 90.0f);
        EXPECT_FLOAT_EQ(piece->GetPosition().x, 5.0f + 100.0f * float(piece->GetGridX()));
        EXPECT_FLOAT_EQ(piece->GetPosition().y, 5.0f + 100.0f * float(piece->GetGridY()));
    }
    ASSERT_TRUE(wall->FindProperty("Space", "")->SetValue(2));
    for (const std::shared_ptr<CPortalPiece>& piece : wall->GetPieces())
        EXPECT_FLOAT_EQ(piece->GetWidth(), 98.0f);
    ExpectAtRest();
}

TEST_F(PortalTest, ANewSizeRebuildsAShuffledBoardHoldingEveryPicture)
{
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    ASSERT_TRUE(wall->FindProperty("Vertical Pieces", "")->SetValue(2));
    ASSERT_EQ(wall->GetPieces().size(), 8u);
    std::vector<int> seen(5, 0);
    for (const std::shared_ptr<CPortalPiece>& piece : wall->GetPieces())
    {
        ASSERT_GE(piece->GetType(), 0);
        ASSERT_LT(piece->GetType(), 5);
        ++seen[size_t(piece->GetType())];
        EXPECT_EQ(piece->GetTextureName(), "portal_" + std::to_string(piece->GetType()) + ".png");
        EXPECT_FLOAT_EQ(piece->GetHeight(), 148.0f);
    }
    for (int type = 0; type < 5; ++type)
        EXPECT_GE(seen[size_t(type)], 1) << type;
}

// A piece the board makes is marked as made by it, and a save keeps the mark
// and the board; the pieces the fixture holds take the file's mark (none).
TEST_F(PortalTest, PiecesTheBoardMakesAreMarkedAndASaveKeepsThemAndTheBoard)
{
    for (const std::shared_ptr<CPortalPiece>& piece : Wall(*this)->GetPieces())
        EXPECT_FALSE(piece->IsMarked()) << "loaded " << piece->GetGridX() << ", " << piece->GetGridY();
    ASSERT_TRUE(Wall(*this)->FindProperty("Vertical Pieces", "")->SetValue(2));
    ASSERT_EQ(Wall(*this)->GetPieces().size(), 8u);
    for (const std::shared_ptr<CPortalPiece>& piece : Wall(*this)->GetPieces())
        EXPECT_TRUE(piece->IsMarked()) << "made " << piece->GetGridX() << ", " << piece->GetGridY();
    const std::vector<int> rows[2] = {RowTypes(*this, 0), RowTypes(*this, 1)};
    SaveAndReload();
    ASSERT_NE(Wall(*this), nullptr);
    ASSERT_EQ(Wall(*this)->GetPieces().size(), 8u);
    for (const std::shared_ptr<CPortalPiece>& piece : Wall(*this)->GetPieces())
        EXPECT_TRUE(piece->IsMarked()) << "reloaded " << piece->GetGridX() << ", " << piece->GetGridY();
    EXPECT_EQ(RowTypes(*this, 0), rows[0]);
    EXPECT_EQ(RowTypes(*this, 1), rows[1]);
}

struct SCommandCase
{
    const char* text;
    std::vector<int> row0;
    bool finishes;
};

class PortalCommandTest : public PortalTest, public testing::WithParamInterface<SCommandCase>
{
};

TEST_P(PortalCommandTest, ACommandShiftsRowZeroOrDoesNothing)
{
    ASSERT_TRUE(Send(kWall, GetParam().text));
    Frames(3);
    EXPECT_EQ(RowTypes(*this, 0), GetParam().row0);
    EXPECT_EQ(RowTypes(*this, 1), (std::vector<int>{4, 0, 1, 2})) << "the other rows stay";
    EXPECT_EQ(RowTypes(*this, 2), (std::vector<int>{3, 4, 0, 1}));
    EXPECT_EQ(Finishes(), GetParam().finishes ? 1 : 0);
    EXPECT_EQ(Wall(*this)->GetQueuedMoves(), 0u);
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PortalCommandTest,
    testing::Values(SCommandCase{"h:0:1", {3, 0, 1, 2}, true}, SCommandCase{"h:0:-1", {1, 2, 3, 0}, false},
                    SCommandCase{"h:0:5", {3, 0, 1, 2}, true}, SCommandCase{"h:0:1:extra", {3, 0, 1, 2}, true},
                    SCommandCase{"h:3:1", {0, 1, 2, 3}, false}, SCommandCase{"h:-1:1", {0, 1, 2, 3}, false},
                    SCommandCase{"h:0:0", {0, 1, 2, 3}, false}, SCommandCase{"1:2", {0, 1, 2, 3}, false},
                    SCommandCase{"x:0:1", {0, 1, 2, 3}, false}, SCommandCase{"h:0:one", {0, 1, 2, 3}, false},
                    SCommandCase{"h:zero:1", {0, 1, 2, 3}, false}, SCommandCase{"", {0, 1, 2, 3}, false}),
    [](const testing::TestParamInfo<SCommandCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(PortalTest, WithAutoFeedbackTheColumnOfTheSameIndexFollows)
{
    SetBool("Auto Feedback", true);
    ASSERT_TRUE(Send(kWall, "h:0:1"));
    Frames(3);
    EXPECT_EQ(ColumnTypes(*this, 0), (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(RowTypes(*this, 0), (std::vector<int>{3, 0, 1, 2}));
    ExpectAtRest();
}

TEST_F(PortalTest, AnAnimatedShiftGlidesHalfASecondWithASpareAndFinishesAfterIt)
{
    SetBool("Move Animation", true);
    ASSERT_TRUE(Send(kWall, "h:0:1"));
    Frames(2);
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    ASSERT_EQ(wall->GetSparePieces().size(), 1u);
    const std::shared_ptr<CPortalPiece> spare = wall->GetSparePieces().front();
    EXPECT_TRUE(spare->IsMoving());
    EXPECT_TRUE(spare->IsVisible());
    EXPECT_EQ(spare->GetTextureName(), "portal_3.png") << "the spare carries the picture that wraps round";
    EXPECT_TRUE(wall->IsMinigameBusy());
    // A command during the glide is lost.
    ASSERT_TRUE(Send(kWall, "h:0:-1"));
    EXPECT_EQ(wall->GetQueuedMoves(), 0u);
    Seconds(0.4f);
    EXPECT_EQ(Finishes(), 0) << "not finished at 0.45 s";
    EXPECT_TRUE(wall->GetPieceAt(0, 0)->IsMoving());
    Seconds(0.1f);
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_FALSE(spare->IsVisible());
    EXPECT_EQ(RowTypes(*this, 0), (std::vector<int>{3, 0, 1, 2}));
    ExpectAtRest();
}

TEST_F(PortalTest, FastForwardRunsTheQueueToTheEnd)
{
    SetBool("Move Animation", true);
    SetBool("Auto Feedback", true);
    ASSERT_TRUE(Send(kWall, "v:1:-1"));
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    ASSERT_TRUE(wall->IsMinigameBusy());
    wall->FastForward();
    EXPECT_FALSE(wall->IsMinigameBusy());
    EXPECT_EQ(wall->GetQueuedMoves(), 0u);
    // Column 1 (1 0 4) up by one gives 0 4 1; then row 1 (4 4 1 2) left gives 4 1 2 4.
    EXPECT_EQ(ColumnTypes(*this, 1), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(RowTypes(*this, 1), (std::vector<int>{4, 1, 2, 4}));
    ExpectAtRest();
    ASSERT_EQ(wall->GetSparePieces().size(), 1u) << "the second move takes the spare the first one landed";
    EXPECT_FALSE(wall->GetSparePieces().front()->IsMoving());
}

// The reset puts back the types with the pictures, so that what the player
// sees and what the solved test reads agree.
TEST_F(PortalTest, AResetAfterTwoShiftsRestoresTheStartPicturesAndTypes)
{
    Lever(*this, "Left");
    Lever(*this, "Left");
    ASSERT_EQ(RowTypes(*this, 0), (std::vector<int>{2, 3, 0, 1}));
    LogCapture log;
    Wall(*this)->ResetGame();
    Frames(2);
    EXPECT_EQ(log.Count("Reset finished !"), 1u);
    EXPECT_EQ(RowTypes(*this, 0), (std::vector<int>{0, 1, 2, 3}));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(Wall(*this)->GetPieceAt(column, 0)->GetTextureName(), "portal_" + std::to_string(column) + ".png");
    // Solving from the reset board takes the same single move.
    Lever(*this, "Right");
    EXPECT_EQ(Finishes(), 1);
}

// The finish by its own name finishes once, as the solved board does.
TEST_F(PortalTest, MarkFinishedFinishesThePlayingWallOnce)
{
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    wall->MarkFinished();
    Frames(2);
    EXPECT_TRUE(wall->IsFinished());
    EXPECT_EQ(Finishes(), 1);
    wall->MarkFinished();
    wall->FinishGameOnce();
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
}

// A wall without required cells is never solved: the move that solves the
// fixture finishes nothing, and only the skip ends it.
TEST_F(PortalTest, AWallWithoutRequiredCellsIsNeverSolvedAndOnlyTheSkipEndsIt)
{
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    ASSERT_TRUE(wall->FindProperty("Required Positions", "")->SetFromString(""));
    Lever(*this, "Right");
    ASSERT_EQ(RowTypes(*this, 0), (std::vector<int>{3, 0, 1, 2})) << "the fixture's solution";
    EXPECT_FALSE(wall->IsSolved());
    Frames(3);
    EXPECT_EQ(Finishes(), 0);
    Skip();
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
}

// The picture's rectangle by side: its left or right half with "Gfx
// Changes", the whole rectangle without.
TEST_F(PortalTest, ASideShowsHalfThePictureOnlyWithGfxChanges)
{
    const struct
    {
        bool gfxChanges;
        bool side;
        float left, right;
    } cases[] = {{true, false, 0.0f, 0.5f}, {true, true, 0.5f, 1.0f}, {false, false, 0.0f, 1.0f}, {false, true, 0.0f, 1.0f}};
    const std::shared_ptr<CPortalPiece> piece = Wall(*this)->GetPieceAt(2, 1);
    ASSERT_NE(piece, nullptr);
    const auto image = std::dynamic_pointer_cast<CGfxImage2D>(piece->GetImage());
    ASSERT_NE(image, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.gfxChanges ? "two pictures, side " : "one picture, side ") + (c.side ? "1" : "0"));
        piece->SetTwoSided(c.gfxChanges);
        piece->SetSide(c.side);
        const vec2* corners = image->GetTextureCoords();
        EXPECT_FLOAT_EQ(corners[0].x, c.left);
        EXPECT_FLOAT_EQ(corners[1].x, c.right);
        EXPECT_FLOAT_EQ(corners[0].y, 0.0f) << "top and bottom stay";
        EXPECT_FLOAT_EQ(corners[2].y, 1.0f);
    }
}

// 200 units a second: 150 units in frames of 0.5 s are 100 units, then the
// target, where the piece stops.
TEST_F(PortalTest, APieceGlidesTwoHundredUnitsASecondAndStopsOnItsTarget)
{
    const std::shared_ptr<CPortalPiece> piece = Wall(*this)->GetPieceAt(2, 1);
    piece->PlaceAt(10.0f, 101.0f);
    piece->SlideTo(160.0f, 101.0f);
    ASSERT_TRUE(piece->IsMoving());
    piece->Update(0.5f);
    EXPECT_FLOAT_EQ(piece->GetPosition().x, 110.0f);
    EXPECT_TRUE(piece->IsMoving());
    piece->Update(0.5f);
    EXPECT_FLOAT_EQ(piece->GetPosition().x, 160.0f);
    EXPECT_FLOAT_EQ(piece->GetPosition().y, 101.0f);
    EXPECT_FALSE(piece->IsMoving());
    piece->SlideTo(160.0f, 101.0f);
    EXPECT_FALSE(piece->IsMoving()) << "a piece already there does not move";
}

// A shifted line keeps the cross coordinate its first piece (after the
// rotation) stands at: a row set lower than its cell stays there, and so
// does a column set further right, with or without the glide.
struct SLineAtCase
{
    bool column;
    bool animated;
};

class PortalLineAtTest : public PortalTest, public testing::WithParamInterface<SLineAtCase>
{
};

TEST_P(PortalLineAtTest, AShiftedLineStaysAtItsFirstPiecesCrossCoordinate)
{
    const SLineAtCase& c = GetParam();
    SetBool("Move Animation", c.animated);
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    std::vector<std::shared_ptr<CPortalPiece>> line;
    ASSERT_TRUE(wall->FindPieces(c.column ? 2 : -1, c.column ? -1 : 1, line));
    // Row 1 stands at y 120 (its cell at 101); column 2 at x 215 (201).
    for (const std::shared_ptr<CPortalPiece>& piece : line)
        piece->PlaceAt(c.column ? 215.0f : piece->GetPosition().x, c.column ? piece->GetPosition().y : 120.0f);
    if (c.column)
        wall->ShiftColumn(2, 1);
    else
        wall->ShiftRow(1, 1);
    wall->FastForward();
    for (const std::shared_ptr<CPortalPiece>& piece : line)
    {
        SCOPED_TRACE(std::to_string(piece->GetGridX()) + ", " + std::to_string(piece->GetGridY()));
        if (c.column)
        {
            EXPECT_FLOAT_EQ(piece->GetPosition().x, 215.0f);
            EXPECT_FLOAT_EQ(piece->GetPosition().y, 1.0f + 100.0f * float(piece->GetGridY()));
        }
        else
        {
            EXPECT_FLOAT_EQ(piece->GetPosition().y, 120.0f);
            EXPECT_FLOAT_EQ(piece->GetPosition().x, 1.0f + 100.0f * float(piece->GetGridX()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PortalLineAtTest,
                         testing::Values(SLineAtCase{false, false}, SLineAtCase{true, false}, SLineAtCase{false, true},
                                         SLineAtCase{true, true}),
                         [](const testing::TestParamInfo<SLineAtCase>& info) {
                             return std::string(info.param.column ? "Column" : "Row") +
                                    (info.param.animated ? "Glides" : "Jumps");
                         });

// The cell lookup by position skips gliding pieces: the row in motion has
// empty cells, the other rows answer.
TEST_F(PortalTest, TheCellLookupSkipsGlidingPieces)
{
    SetBool("Move Animation", true);
    ASSERT_TRUE(Send(kWall, "h:0:1"));
    Frames(2);
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(wall->GetPieceAtCell(column, 0), nullptr) << column;
        EXPECT_EQ(wall->GetPieceAtCell(column, 1), wall->GetPieceAt(column, 1)) << column;
    }
    Seconds(0.6f);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(wall->GetPieceAtCell(column, 0), wall->GetPieceAt(column, 0)) << "at rest " << column;
}

// The grid lookup: -1 matches any index; the first match in the board's
// list (the fixture's pieces row by row) answers.
TEST_F(PortalTest, TheGridLookupTakesTheFirstMatchAndMinusOneMatchesAny)
{
    const struct
    {
        int x, y;
        int wantX, wantY;
    } cases[] = {{-1, 2, 0, 2}, {-1, -1, 0, 0}, {3, -1, 3, 0}, {2, 1, 2, 1}};
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const std::shared_ptr<CPortalPiece> piece = wall->GetPieceAt(c.x, c.y);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetGridX(), c.wantX);
        EXPECT_EQ(piece->GetGridY(), c.wantY);
    }
    EXPECT_EQ(wall->GetPieceAt(-1, -1), wall->GetPieces().front());
    EXPECT_EQ(wall->GetPieceAt(4, -1), nullptr);
}

TEST_F(PortalTest, RequiredPiecesShowTheirSecondSideWhateverTheirType)
{
    Frames(1);
    const std::shared_ptr<CPortalMinigame> wall = Wall(*this);
    EXPECT_TRUE(wall->GetPieceAt(0, 0)->GetSide()) << "type 0 where 3 is required";
    EXPECT_TRUE(wall->GetPieceAt(1, 0)->GetSide());
    EXPECT_FALSE(wall->GetPieceAt(2, 0)->GetSide());
}

// A reset does nothing on a wall that never started (no start types) or one
// that is finished: the shifted row stays and nothing is logged.
class PortalResetTest : public MinigameRig
{
protected:
    // The portal scene afresh, its wall finished by a skip when asked.
    void BootWall(bool finished)
    {
        Shutdown();
        Boot("portal.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        if (!finished)
            return;
        Click("Screen.Plaque");
        Skip();
        Frames(2);
        ASSERT_TRUE(Wall(*this)->IsFinished());
        ASSERT_FALSE(Wall(*this)->IsActive());
    }
};

TEST_F(PortalResetTest, AResetOfAWallNeverStartedOrFinishedChangesNothing)
{
    for (const bool finished : {false, true})
    {
        SCOPED_TRACE(finished ? "finished" : "never started");
        BootWall(finished);
        ASSERT_FALSE(HasFatalFailure());
        Wall(*this)->ShiftRow(0, 1);
        ASSERT_EQ(RowTypes(*this, 0), (std::vector<int>{3, 0, 1, 2}));
        LogCapture log;
        Wall(*this)->ResetGame();
        EXPECT_EQ(RowTypes(*this, 0), (std::vector<int>{3, 0, 1, 2}));
        EXPECT_EQ(log.Count("Reset finished !"), 0u);
    }
}
// A command to a wall not yet launched, or already finished, is lost: no
// move is queued and none runs later.
TEST_F(PortalResetTest, ACommandToAWallNotPlayingIsLost)
{
    for (const bool finished : {false, true})
    {
        SCOPED_TRACE(finished ? "finished" : "not launched");
        BootWall(finished);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Send(kWall, "h:0:1"));
        EXPECT_EQ(Wall(*this)->GetQueuedMoves(), 0u);
        Frames(3);
        EXPECT_EQ(RowTypes(*this, 0), (std::vector<int>{0, 1, 2, 3}));
    }
}
} // namespace PortalTests

// The standard row (tests/minigames/StandardTableTest.cpp): launched at the
// plaque; Left, Right, Right solve; the wrong last move pulls Left again;
// saved and reloaded before the second move.
Tarvo::Test::SMinigameRow PortalRow()
{
    using namespace PortalTests;
    SMinigameRow row;
    row.name = "Portal";
    row.scene = "portal.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, [](MinigameRig& rig) { Lever(rig, "Left"); },
                 [](MinigameRig& rig)
                 {
                     Lever(rig, "Right");
                     EXPECT_EQ(RowTypes(rig, 0), (std::vector<int>{0, 1, 2, 3})) << "the arrangement is kept";
                 },
                 [](MinigameRig& rig) { Lever(rig, "Right"); }};
    row.wrongMove = [](MinigameRig& rig) { Lever(rig, "Left"); };
    row.saveIndex = 2;
    row.minigame = kWall;
    row.afterSkip = [](MinigameRig& rig)
    {
        EXPECT_EQ(RowTypes(rig, 0), (std::vector<int>{0, 1, 2, 3})) << "a skip leaves the wall as it is";
        EXPECT_TRUE(Wall(rig)->IsFinished()) << "the finish is the minigame's one \"Finished\"";
    };
    return row;
}
