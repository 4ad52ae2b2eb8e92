// The switchable mosaic through the rig (tests/fixtures/minigames/
// mosaic.kelmmap): the default 9 x 9 board with its 3 x 3 area at (3, 3);
// the area's rows 3 and 4 hold type 0, row 5 reads 2 2 0 0 0 1 2 2 2, the
// upper and lower arms 3 and the other arms 2, "One Type" set. Moving row 5
// one cell to the right solves it.
#include "io/IHierarchy.h"
#include "minigames/support/MinigameRig.h"

#include "input/GestureEvents.h"
#include "kernel/Random.h"
#include "minigames/line_shift/Mosaic.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

#include <map>
#include <set>

namespace MosaicTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMosaic = "Screen.Mosaic";
using Cells = std::map<std::pair<int, int>, int>;

std::shared_ptr<CSwitchableMosaicMinigame> Mosaic(const MinigameRig& rig)
{
    return rig.Find<CSwitchableMosaicMinigame>(kMosaic);
}

// The type of every band cell, by the pieces' own cells.
Cells Types(const MinigameRig& rig)
{
    Cells cells;
    for (const auto& piece : Mosaic(rig)->GetPieces())
        cells[{piece->GetGridX(), piece->GetGridY()}] = piece->GetType();
    return cells;
}

int StartType(int x, int y)
{
    if (y == 5)
        return std::vector<int>{2, 2, 0, 0, 0, 1, 2, 2, 2}[size_t(x)];
    if (y == 3 || y == 4)
        return x >= 3 && x < 6 ? 0 : 2;
    return 3;
}

Cells StartTypes()
{
    Cells cells;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if ((x >= 3 && x < 6) || (y >= 3 && y < 6))
                cells[{x, y}] = StartType(x, y);
    return cells;
}

// The start with row 5 moved one cell right, then column 5 one cell down.
Cells RowThenColumnFive()
{
    Cells cells = StartTypes();
    Cells moved = cells;
    for (int x = 0; x < 9; ++x)
        moved[{(x + 1) % 9, 5}] = cells[{x, 5}];
    Cells after = moved;
    for (int y = 0; y < 9; ++y)
        after[{5, (y + 1) % 9}] = moved[{5, y}];
    return after;
}

// A drag of the piece's centre through the handlers, in steps of at most
// 5 pixels: started, moved by the offsets in turn, ended when asked.
class MosaicTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("mosaic.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Mosaic"), 1) << testing::PrintToString(Journal());
    }
    int Finishes() const { return Count("trigger", "Minigame finished Mosaic"); }
    vec2 GlobalOf(const vec2& local) const
    {
        vec2 global;
        Mosaic(*this)->LocalToGlobal(global, local, true);
        return global;
    }
    void Press(int x, int y)
    {
        const auto piece = Mosaic(*this)->FindPieceByCell(x, y);
        ASSERT_NE(piece, nullptr);
        m_at = piece->GetPosition() + vec2(piece->GetWidth() * 0.5f, piece->GetHeight() * 0.5f);
        SDragGestureEventInfo info;
        info.position = GlobalOf(m_at);
        Mosaic(*this)->DragStart(&info);
    }
    void MoveBy(vec2 by)
    {
        const float length = std::sqrt(by.LengthSquared());
        const int steps = std::max(1, int(std::ceil(length / 5.0f)));
        for (int i = 0; i < steps; ++i)
        {
            m_at = m_at + (1.0f / float(steps)) * by;
            SDragGestureEventInfo info;
            info.position = GlobalOf(m_at);
            Mosaic(*this)->DragUpdate(&info);
            Frames(1);
        }
    }
    void Release()
    {
        SDragGestureEventInfo info;
        info.position = GlobalOf(m_at);
        Mosaic(*this)->DragEnd(&info);
    }
    // Frames until nothing moves or is queued (at most 10 s).
    void Settle()
    {
        for (int i = 0; i < 640 && Mosaic(*this)->IsMinigameBusy(); ++i)
            Frames(1);
        Frames(2);
    }
    std::vector<int> VisibleGhosts() const
    {
        std::vector<int> shown;
        const auto& ghosts = Mosaic(*this)->GetGhosts();
        for (size_t i = 0; i < ghosts.size(); ++i)
            if (ghosts[i]->IsVisible())
                shown.push_back(int(i));
        return shown;
    }
    // Every piece rests on its own cell with the size of its part.
    void ExpectOnCells()
    {
        const auto mosaic = Mosaic(*this);
        for (const auto& piece : mosaic->GetPieces())
        {
            const vec2 cell = mosaic->GetCellPosition(piece->GetGridX(), piece->GetGridY());
            EXPECT_FALSE(piece->IsMoving());
            EXPECT_NEAR(piece->GetPosition().x, cell.x, 0.01f) << piece->GetGridX() << " " << piece->GetGridY();
            EXPECT_NEAR(piece->GetPosition().y, cell.y, 0.01f) << piece->GetGridX() << " " << piece->GetGridY();
            EXPECT_FLOAT_EQ(piece->GetWidth(),
                            mosaic->IsInActiveArea(piece->GetGridX(), piece->GetGridY()) ? 60.0f : 40.0f);
        }
    }
    vec2 m_at{0.0f, 0.0f};
};

TEST_F(MosaicTest, TheDefaultBoardHasItsBandAndGeometry)
{
    const auto mosaic = Mosaic(*this);
    EXPECT_EQ(mosaic->GetPieces().size(), 45u);
    EXPECT_EQ(mosaic->GetBandCellCount(), 45u);
    ASSERT_EQ(mosaic->GetGhosts().size(), 6u);
    EXPECT_TRUE(VisibleGhosts().empty());
    EXPECT_EQ(Types(*this), StartTypes()) << "the saved arrangement, types read from the pictures";
    EXPECT_FLOAT_EQ(mosaic->GetCellPosition(2, 3).x, 80.0f);
    EXPECT_FLOAT_EQ(mosaic->GetCellPosition(3, 3).x, 180.0f);
    EXPECT_FLOAT_EQ(mosaic->GetCellPosition(6, 3).x, 420.0f);
    EXPECT_FLOAT_EQ(mosaic->GetCellPosition(6, 3).y, mosaic->GetCellPosition(3, 3).y + 10.0f);
    EXPECT_FLOAT_EQ(mosaic->GetCellPosition(8, 3).x, 500.0f);
    EXPECT_FLOAT_EQ(mosaic->GetCellPosition(3, 8).y, 500.0f);
    EXPECT_FLOAT_EQ(mosaic->GetCellPosition(-1, 3).x, 500.0f);
    // The size follows the margins: one 20 wider, then back.
    ASSERT_TRUE(mosaic->FindProperty("Margin Right", "")->SetValue(80));
    EXPECT_FLOAT_EQ(mosaic->GetWidth(), 560.0f);
    EXPECT_FLOAT_EQ(mosaic->GetHeight(), 540.0f);
    ASSERT_TRUE(mosaic->FindProperty("Margin Right", "")->SetValue(60));
    EXPECT_FLOAT_EQ(mosaic->GetWidth(), 540.0f);
    ExpectOnCells();
}

TEST_F(MosaicTest, DraggingRowFiveOnePointSevenCellsStepsItAndTheReleaseFinishes)
{
    Press(4, 5);
    MoveBy({30.0f, 0.0f});
    const auto mosaic = Mosaic(*this);
    EXPECT_NEAR(mosaic->GetLineOffset(), 0.5f, 1e-4f);
    EXPECT_EQ(mosaic->FindPieceByCell(8, 5)->GetType(), 2);
    EXPECT_EQ(Types(*this), StartTypes()) << "no step at half a cell";
    EXPECT_EQ(VisibleGhosts(), (std::vector<int>{0, 2, 4}));
    MoveBy({12.0f, 0.0f});
    EXPECT_NEAR(mosaic->GetLineOffset(), -0.3f, 1e-4f);
    Cells stepped = StartTypes();
    for (int x = 0; x < 9; ++x)
        stepped[{(x + 1) % 9, 5}] = StartType(x, 5);
    EXPECT_EQ(Types(*this), stepped) << "every Grid X of row 5 + 1, column 8 to 0";
    EXPECT_EQ(Finishes(), 0) << "nothing finishes while the drag is open";
    Release();
    Settle();
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Types(*this), stepped);
    ExpectOnCells();
}

TEST_F(MosaicTest, ReleasedAtHalfACellTheRowReturnsAndNothingFinishes)
{
    Press(4, 5);
    MoveBy({30.0f, 0.0f});
    Release();
    Settle();
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(Types(*this), StartTypes());
    EXPECT_TRUE(VisibleGhosts().empty());
    ExpectOnCells();
}

TEST_F(MosaicTest, AFourPixelDragMovesNothingAndAnEqualDiagonalPicksTheColumn)
{
    Press(4, 5);
    MoveBy({4.0f, 0.0f});
    const auto mosaic = Mosaic(*this);
    EXPECT_TRUE(mosaic->GetMovingSet().empty());
    EXPECT_FLOAT_EQ(mosaic->GetLineOffset(), 0.0f);
    Release();
    Settle();
    ExpectOnCells();
    Press(4, 5);
    MoveBy({5.0f, 5.0f});
    ASSERT_EQ(mosaic->GetMovingSet().size(), 15u) << "the nine pieces of the line and the six ghosts";
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(mosaic->GetMovingSet()[i]->GetGridX(), 4) << "column 4, not row 5";
    Release();
    Settle();
    EXPECT_EQ(Types(*this), StartTypes());
}

TEST_F(MosaicTest, ADragOnASmallPieceIsIgnored)
{
    Press(1, 5);
    MoveBy({50.0f, 0.0f});
    EXPECT_FALSE(Mosaic(*this)->IsDragging());
    Release();
    Settle();
    EXPECT_EQ(Types(*this), StartTypes());
}

TEST_F(MosaicTest, ACommandMovesTheRowThenTheColumnOfItsIndex)
{
    ASSERT_TRUE(Send(kMosaic, "h:5:1"));
    Settle();
    EXPECT_EQ(Types(*this), RowThenColumnFive());
    EXPECT_EQ(Finishes(), 0);
    ExpectOnCells();
}

struct SIgnoredCommand
{
    const char* text;
};

class MosaicIgnoredCommandTest : public MosaicTest, public testing::WithParamInterface<SIgnoredCommand>
{
};

// Another letter, too few parts, an unparseable number, or a line outside
// its band (row and column 1 hold only one arm's cells) change nothing, and
// the game goes on.
TEST_P(MosaicIgnoredCommandTest, ChangesNothingAndPlayGoesOn)
{
    ASSERT_TRUE(Send(kMosaic, GetParam().text));
    Settle();
    EXPECT_EQ(Types(*this), StartTypes());
    EXPECT_EQ(Mosaic(*this)->GetQueuedMoves(), 0u);
    ExpectOnCells();
    EXPECT_EQ(Finishes(), 0);
    ASSERT_TRUE(Send(kMosaic, "h:5:1"));
    Settle();
    EXPECT_EQ(Types(*this), RowThenColumnFive());
}

INSTANTIATE_TEST_SUITE_P(Commands, MosaicIgnoredCommandTest,
                         testing::Values(SIgnoredCommand{"x:4:1"}, SIgnoredCommand{"h:4"}, SIgnoredCommand{"h:1:1"},
                                         SIgnoredCommand{"v:8:-1"}, SIgnoredCommand{"h:4:one"}, SIgnoredCommand{""}),
                         [](const testing::TestParamInfo<SIgnoredCommand>& info)
                         { return "Case" + std::to_string(info.index); });

// A command to a board not yet launched is lost: nothing is queued and
// nothing moves once it plays.
class MosaicIdleTest : public MinigameRig
{
};

TEST_F(MosaicIdleTest, ACommandBeforeTheLaunchIsLost)
{
    Boot("mosaic.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Send(kMosaic, "h:5:1"));
    EXPECT_EQ(Mosaic(*this)->GetQueuedMoves(), 0u);
    Click("Screen.Plaque");
    Frames(3);
    EXPECT_EQ(Types(*this), StartTypes());
    EXPECT_EQ(Count("trigger", "Minigame finished Mosaic"), 0);
}

// A big piece without a size gives a drag no cell to count in: the line
// stays on its cells (no piece is sent to a position at no number) and one
// error names the board and the field; the commands still move whole cells.
TEST_F(MosaicTest, WithoutABigPieceSizeADragMovesNothingAndIsLoggedOnce)
{
    ASSERT_TRUE(Mosaic(*this)->FindProperty("Size of big piece", "")->SetFromString("0:0"));
    LogCapture log;
    Press(4, 4);
    MoveBy({30.0f, 0.0f});
    MoveBy({30.0f, 0.0f});
    Release();
    Settle();
    EXPECT_EQ(log.Count("\"Size of big piece\""), 1u);
    EXPECT_EQ(Types(*this), StartTypes());
    for (const auto& piece : Mosaic(*this)->GetPieces())
        ASSERT_TRUE(std::isfinite(piece->GetPosition().x) && std::isfinite(piece->GetPosition().y))
            << piece->GetGridX() << " " << piece->GetGridY();
    ASSERT_TRUE(Send(kMosaic, "h:5:1"));
    Settle();
    EXPECT_EQ(Types(*this), RowThenColumnFive());
    EXPECT_FALSE(Mosaic(*this)->IsMinigameBusy());
}

// A received amount of many cells still moves its line one cell, and the
// board comes to rest: the rest of the amount is no glide that never ends.
TEST_F(MosaicTest, AnAmountOfManyCellsMovesOneCellAndTheBoardComesToRest)
{
    ASSERT_TRUE(Send(kMosaic, "h:5:1e30"));
    Settle();
    EXPECT_FALSE(Mosaic(*this)->IsMinigameBusy());
    EXPECT_EQ(Types(*this), RowThenColumnFive());
    ExpectOnCells();
}

TEST_F(MosaicTest, ACommandWhilePiecesGlideQueuesNothing)
{
    Press(4, 5);
    MoveBy({30.0f, 0.0f});
    Release();
    Frames(1);
    ASSERT_TRUE(Mosaic(*this)->IsMinigameBusy());
    ASSERT_TRUE(Send(kMosaic, "h:4:1"));
    EXPECT_EQ(Mosaic(*this)->GetQueuedMoves(), 0u);
    Settle();
    EXPECT_EQ(Types(*this), StartTypes());
}

// A line let go between cells glides onto whole cells; meanwhile the board is
// busy for its scene, so that the scene's fast forward a save runs (the exit
// save right after a window close let go of the line) lands the line before
// the board is written.
TEST_F(MosaicTest, ALineLetGoIsBusyForItsSceneAndTheSavesFastForwardLandsItOnCells)
{
    Press(4, 5);
    MoveBy({30.0f, 0.0f});
    Release();
    const auto mosaic = Mosaic(*this);
    ASSERT_TRUE(mosaic->IsMinigameBusy());
    EXPECT_TRUE(mosaic->IsBusy(nullptr));
    const std::shared_ptr<IHierarchy> scene = mosaic->GetHierarchy();
    ASSERT_NE(scene, nullptr);
    scene->FastForward(3);
    EXPECT_FALSE(mosaic->IsBusy(nullptr));
    ExpectOnCells();
    EXPECT_EQ(Types(*this), StartTypes());
    EXPECT_TRUE(VisibleGhosts().empty());
}

TEST_F(MosaicTest, FastForwardInAQueueAppliesEveryMoveAndRestsEveryPiece)
{
    ASSERT_TRUE(Send(kMosaic, "h:5:1"));
    const auto mosaic = Mosaic(*this);
    ASSERT_TRUE(mosaic->IsMinigameBusy());
    mosaic->FastForward();
    EXPECT_FALSE(mosaic->IsMinigameBusy());
    EXPECT_EQ(mosaic->GetQueuedMoves(), 0u);
    EXPECT_EQ(Types(*this), RowThenColumnFive());
    ExpectOnCells();
    EXPECT_TRUE(VisibleGhosts().empty());
}

// The reset puts back each band cell's start type with its picture, so that
// the next test at rest reads what the player sees.
TEST_F(MosaicTest, AResetRestoresEveryCellsStartTypeAndPicture)
{
    ASSERT_TRUE(Send(kMosaic, "h:5:1"));
    Settle();
    ASSERT_NE(Types(*this), StartTypes());
    LogCapture log;
    Mosaic(*this)->ResetGame();
    Frames(2);
    EXPECT_EQ(log.Count("Reset finished !"), 1u);
    EXPECT_EQ(Types(*this), StartTypes());
    for (const auto& piece : Mosaic(*this)->GetPieces())
        EXPECT_EQ(piece->GetTextureName(), "mosaic_" + std::to_string(piece->GetType()) + ".png");
    EXPECT_EQ(Finishes(), 0);
}
// A small piece shows its type's "Small Piece Textures" picture where that
// list holds the type, else its "Piece Textures" one; a big piece always the
// "Piece Textures" one; so do the ghosts that stand for them. The moved row
// and column are drawn anew (the rest keep their saved pictures). Gathered
// again (as a load does), every piece reads back the type it had.
TEST_F(MosaicTest, SmallPiecesShowTheSmallPicturesAndReadTheirTypesBack)
{
    const auto mosaic = Mosaic(*this);
    const auto field = mosaic->GetClassTypeInfo()->FindField("Small Piece Textures", "");
    ASSERT_TRUE(field && field->SetFromString(mosaic.get(), "small_0.png|small_1.png|small_2.png", 0));
    const auto picture = [](int type, bool big)
    { return (!big && type < 3 ? "small_" : "mosaic_") + std::to_string(type) + ".png"; };
    ASSERT_TRUE(Send(kMosaic, "h:5:1"));
    Frames(1);
    const auto& ghosts = mosaic->GetGhosts();
    ASSERT_EQ(ghosts.size(), 6u);
    for (size_t i = 0; i < ghosts.size(); ++i)
        EXPECT_EQ(ghosts[i]->GetTextureName(), picture(ghosts[i]->GetType(), i == 2 || i == 3)) << "ghost " << i;
    Settle();
    int small = 0;
    for (const auto& piece : mosaic->GetPieces())
    {
        if (piece->GetGridX() != 5 && piece->GetGridY() != 5)
            continue;
        const bool big = mosaic->IsInActiveArea(piece->GetGridX(), piece->GetGridY());
        small += !big && piece->GetType() < 3 ? 1 : 0;
        EXPECT_EQ(piece->GetTextureName(), picture(piece->GetType(), big))
            << piece->GetGridX() << " " << piece->GetGridY();
    }
    EXPECT_GT(small, 0);
    const Cells before = Types(*this);
    mosaic->CollectPieces();
    EXPECT_EQ(Types(*this), before);
}
// A rebuilt board (a new "Pieces in row") holds one piece per band cell, of
// which every type of the four pictures is one at least and none is outside
// them, each showing its type's picture, with the six hidden ghosts.
TEST_F(MosaicTest, ARebuiltBoardHoldsEveryPictureOnEveryBandCell)
{
    SeedRandom(5);
    const auto mosaic = Mosaic(*this);
    ASSERT_TRUE(mosaic->FindProperty("Pieces in row", "")->SetValue(7));
    EXPECT_EQ(mosaic->GetBandCellCount(), 7u * 3u + 6u * 3u);
    ASSERT_EQ(mosaic->GetPieces().size(), mosaic->GetBandCellCount());
    std::map<int, int> counts;
    std::set<std::pair<int, int>> cells;
    for (const auto& piece : mosaic->GetPieces())
    {
        ++counts[piece->GetType()];
        EXPECT_TRUE(mosaic->IsInBand(piece->GetGridX(), piece->GetGridY()));
        EXPECT_TRUE(cells.insert({piece->GetGridX(), piece->GetGridY()}).second) << "one piece per cell";
        EXPECT_EQ(piece->GetTextureName(), "mosaic_" + std::to_string(piece->GetType()) + ".png");
        EXPECT_FALSE(piece->IsFake());
    }
    EXPECT_EQ(counts.size(), 4u);
    for (const auto& entry : counts)
    {
        EXPECT_GE(entry.first, 0);
        EXPECT_LT(entry.first, 4);
    }
    ASSERT_EQ(mosaic->GetGhosts().size(), 6u);
    for (const auto& ghost : mosaic->GetGhosts())
    {
        EXPECT_TRUE(ghost->IsFake());
        EXPECT_FALSE(ghost->IsVisible());
    }
}

// "Required Positions" entries of another count of parts are skipped: with
// "One Type" off, "4:4" alone leaves nothing to solve (cell 4:4 holds type 0),
// while "4:4:0" solves the board at rest.
TEST_F(MosaicTest, ARequiredPositionOfTwoPartsIsSkipped)
{
    const auto mosaic = Mosaic(*this);
    ASSERT_TRUE(mosaic->FindProperty("One Type", "")->SetValue(false));
    ASSERT_TRUE(mosaic->FindProperty("Required Positions", "")->SetFromString("4:4|4:4:0:1"));
    Frames(3);
    EXPECT_FALSE(mosaic->CheckRequiredPositions());
    EXPECT_EQ(Finishes(), 0);
    ASSERT_TRUE(mosaic->FindProperty("Required Positions", "")->SetFromString("4:4:0"));
    Frames(3);
    EXPECT_EQ(Finishes(), 1);
}
} // namespace MosaicTests

// The standard row (tests/minigames/StandardTableTest.cpp): launched at the
// plaque; a drag of the big piece (4, 5) one cell right solves; the wrong
// move drags it left; saved and reloaded before the drag.
Tarvo::Test::SMinigameRow MosaicRow()
{
    using namespace MosaicTests;
    SMinigameRow row;
    row.name = "Mosaic";
    row.scene = "mosaic.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig)
                 {
                     EXPECT_EQ(Types(rig), StartTypes()) << "the arrangement is kept";
                     rig.Drag(kMosaic + ".Piece 4 5", {50.0f, 0.0f}, 10);
                     rig.Seconds(1.0f);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.Drag(kMosaic + ".Piece 4 5", {-50.0f, 0.0f}, 10);
        rig.Seconds(1.0f);
    };
    row.saveIndex = 1;
    row.minigame = kMosaic;
    row.afterSkip = [](MinigameRig& rig) { EXPECT_EQ(Types(rig), StartTypes()) << "a skip leaves the board"; };
    return row;
}
