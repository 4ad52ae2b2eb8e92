// The relief through the rig (tests/fixtures/minigames/relief.kelmmap):
// "Relief", 2 x 2 pieces on 200 x 150 loaded with 257:0:1:256; "Big", 4 x 3
// on 400 x 300 with a fast glide; "Built", 2 x 2 with no saved arrangement.
#include "minigames/support/MinigameRig.h"

#include "game/hidden_object/ReliefTiles.h"
#include "gfx/GfxImage2D.h"
#include "minigames/relief/Relief.h"
#include "reflection/Property.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

namespace ReliefTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kRelief = "Screen.Relief";

// The screen point at the centre of the cell of the relief.
vec2 CellPoint(MinigameRig& rig, const std::string& path, int column, int row)
{
    const auto relief = rig.Find<CReliefMinigame>(path);
    EXPECT_NE(relief, nullptr) << path;
    if (!relief)
        return vec2();
    const float w = relief->GetWidth() / 2.0f;
    const float h = relief->GetHeight() / 2.0f;
    vec2 global;
    relief->LocalToGlobal(global, vec2((float(column) + 0.5f) * w, (float(row) + 0.5f) * h), true);
    const std::shared_ptr<CBaseScene2D> scene = relief->GetParentScene();
    return scene ? scene->SceneToScreen(global) : global;
}

void Tap(MinigameRig& rig, int column, int row)
{
    const vec2 at = CellPoint(rig, kRelief, column, row);
    rig.ClickAt(at.x, at.y);
}

// Two taps and the glide they start (the longest here takes 0.625 s).
void TapPair(MinigameRig& rig, int c1, int r1, int c2, int r2)
{
    Tap(rig, c1, r1);
    Tap(rig, c2, r2);
    rig.Seconds(0.7f);
}

bool AllHome(const CReliefMinigame& relief)
{
    for (const CReliefMinigame::Piece& piece : relief.GetPieces())
    {
        const vec2 home = relief.HomePosition(*piece);
        if (piece->IsMoving() || piece->GetPosition().x != home.x || piece->GetPosition().y != home.y)
            return false;
    }
    return !relief.GetPieces().empty();
}

class ReliefTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("relief.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Relief"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CReliefMinigame> Relief(const std::string& name = "Relief") const
    {
        return Find<CReliefMinigame>("Screen." + name);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Relief"); }
    // The frame of the last journal entry of the kind and text (-1: none).
    int LastFrame(const std::string& kind, const std::string& text) const
    {
        int frame = -1;
        for (const SRigEntry& entry : Journal())
            if (entry.kind == kind && entry.text == text)
                frame = entry.frame;
        return frame;
    }
    // Frames from the last "swap" until the relief no longer glides.
    float GlideSeconds()
    {
        const int swapped = LastFrame("tag", "swap");
        int guard = 0;
        while (Relief()->IsMinigameBusy() && guard++ < 400)
            Frames(1);
        return float(Frame() - swapped) / 64.0f;
    }
};

// A board has 1 to 128 pieces a side and 2,048 in all (every piece is a
// picture of its own: 16,384 took a frame and more to make).
TEST(ReliefGridTest, ABoardTakesAtMost128ASideAnd2048PiecesInAll)
{
    struct SGrid
    {
        int columns, rows;
        bool fits;
    };
    for (const SGrid& grid : {SGrid{1, 1, true}, SGrid{128, 16, true}, SGrid{16, 128, true}, SGrid{64, 32, true}, SGrid{45, 45, true},
                              SGrid{65, 32, false}, SGrid{128, 17, false}, SGrid{46, 45, false}, SGrid{128, 128, false}, SGrid{129, 1, false},
                              SGrid{0, 4, false}, SGrid{4, -1, false}})
        EXPECT_EQ(ReliefGridFits(grid.columns, grid.rows), grid.fits) << grid.columns << " x " << grid.rows;
}

// Four columns and three rows on 400 x 300 make cells of 100 x 100 (the
// texture rectangle of row 2 starts at 2/3 of the picture's height).
TEST_F(ReliefTest, AFourByThreeBoardCutsTheImageIntoInsetCells)
{
    const std::shared_ptr<CReliefMinigame> big = Relief("Big");
    ASSERT_EQ(big->GetPieces().size(), 12u);
    const CReliefMinigame::Piece& piece = big->GetPieces()[2 * 4 + 1]; // column 1, row 2
    ASSERT_EQ(piece->column, 1);
    ASSERT_EQ(piece->row, 2);
    EXPECT_FLOAT_EQ(piece->width, 100.0f);
    EXPECT_FLOAT_EQ(piece->height, 100.0f);
    EXPECT_FLOAT_EQ(piece->GetPosition().x, 101.0f);
    EXPECT_FLOAT_EQ(piece->GetPosition().y, 201.0f);
    ASSERT_NE(piece->image, nullptr);
    EXPECT_FLOAT_EQ(piece->image->GetWidth(), 98.0f);
    EXPECT_FLOAT_EQ(piece->image->GetHeight(), 98.0f);
    const auto image = std::dynamic_pointer_cast<CGfxImage2D>(piece->image);
    ASSERT_NE(image, nullptr);
    const vec2* corners = image->GetTextureCoords();
    EXPECT_NEAR(corners[0].x, 0.2525f, 1e-4f);
    EXPECT_NEAR(corners[0].y, 0.6700f, 1e-4f);
    EXPECT_NEAR(corners[3].x, 0.4975f, 1e-4f);
    EXPECT_NEAR(corners[3].y, 0.9967f, 1e-4f);
}

void SetReliefField(CReliefMinigame& relief, const std::string& field, const std::string& text)
{
    const std::shared_ptr<IProperty> property = relief.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetFromString(text)) << field << " = " << text;
}

// Edited to "Space" 0, the pieces touch: each is a whole cell at its cell's
// corner and the texture rectangles tile the picture exactly. Editing
// "Horizontal Pieces" then rebuilds the board with the new cells.
TEST_F(ReliefTest, NoGapTilesThePictureAndANewColumnCountRebuildsThePieces)
{
    const std::shared_ptr<CReliefMinigame> big = Relief("Big");
    SetReliefField(*big, "Space", "0");
    ASSERT_EQ(big->GetPieces().size(), 12u);
    for (const CReliefMinigame::Piece& piece : big->GetPieces())
    {
        const float c = float(piece->column);
        const float r = float(piece->row);
        EXPECT_FLOAT_EQ(piece->GetPosition().x, 100.0f * c);
        EXPECT_FLOAT_EQ(piece->GetPosition().y, 100.0f * r);
        ASSERT_NE(piece->image, nullptr);
        EXPECT_FLOAT_EQ(piece->image->GetWidth(), 100.0f);
        EXPECT_FLOAT_EQ(piece->image->GetHeight(), 100.0f);
        const auto image = std::dynamic_pointer_cast<CGfxImage2D>(piece->image);
        ASSERT_NE(image, nullptr);
        const vec2* corners = image->GetTextureCoords();
        EXPECT_FLOAT_EQ(corners[0].x, c / 4.0f) << c << ", " << r;
        EXPECT_FLOAT_EQ(corners[0].y, r / 3.0f) << c << ", " << r;
        EXPECT_FLOAT_EQ(corners[3].x, (c + 1.0f) / 4.0f) << c << ", " << r;
        EXPECT_FLOAT_EQ(corners[3].y, (r + 1.0f) / 3.0f) << c << ", " << r;
    }
    const std::weak_ptr<IGfxImage2D> oldImage = big->GetPieces()[0]->image;
    SetReliefField(*big, "Horizontal Pieces", "5");
    ASSERT_EQ(big->GetPieces().size(), 15u);
    EXPECT_EQ(big->GetDrawList().size(), 15u);
    EXPECT_TRUE(oldImage.expired()) << "the old pieces' images are gone";
    const CReliefMinigame::Piece& last = big->GetPieces()[14];
    EXPECT_EQ(last->column, 4);
    EXPECT_EQ(last->row, 2);
    EXPECT_FLOAT_EQ(last->width, 80.0f);
    EXPECT_FLOAT_EQ(last->GetPosition().x, 320.0f);
    EXPECT_FLOAT_EQ(last->image->GetWidth(), 80.0f);
}

// The pieces made after "Max Move Time" became 0.5 glide 300 units at 600 a
// second (the time ceiling) and 50 units at the speed floor of 200.
TEST_F(ReliefTest, APieceGlidesAtTheFloorSpeedOrFasterWithinTheLongestTime)
{
    const std::shared_ptr<CReliefMinigame> built = Relief("Built");
    SetReliefField(*built, "Max Move Time", "0.5");
    SetReliefField(*built, "Piece Move Speed", "200");
    SetReliefField(*built, "Horizontal Pieces", "3");
    ASSERT_EQ(built->GetPieces().size(), 6u);
    const struct
    {
        float distance;
        float speed;
    } cases[] = {{300.0f, 600.0f}, {50.0f, 200.0f}};
    for (const auto& c : cases)
    {
        const CReliefMinigame::Piece& piece = built->GetPieces()[0];
        const vec2 from = piece->GetPosition();
        piece->GlideTo(from + vec2(c.distance, 0.0f));
        piece->Update(0.05f);
        EXPECT_NEAR(piece->GetPosition().x - from.x, c.speed * 0.05f, 1e-3f) << c.distance;
        piece->FinishMove();
        piece->PlaceAt(from);
    }
}

// A shuffle of an odd number of pieces leaves exactly one where it was; with
// "Randomize On Create" the others jump, without it they glide.
TEST_F(ReliefTest, AnOddShuffleLeavesOnePieceAndJumpsOnlyWhenRandomizedOnCreate)
{
    const std::shared_ptr<CReliefMinigame> built = Relief("Built");
    SetReliefField(*built, "Horizontal Pieces", "3");
    SetReliefField(*built, "Vertical Pieces", "1");
    ASSERT_EQ(built->GetPieces().size(), 3u);
    for (const bool randomize : {true, false})
    {
        SetReliefField(*built, "Randomize On Create", randomize ? "1" : "0");
        std::vector<vec2> before;
        for (const CReliefMinigame::Piece& piece : built->GetPieces())
            before.push_back(piece->GetPosition());
        built->Shuffle();
        int kept = 0;
        int moving = 0;
        for (size_t i = 0; i < 3; ++i)
        {
            const CReliefMinigame::Piece& piece = built->GetPieces()[i];
            kept += piece->GetTarget().x == before[i].x && piece->GetTarget().y == before[i].y ? 1 : 0;
            moving += piece->IsMoving() ? 1 : 0;
        }
        EXPECT_EQ(kept, 1) << (randomize ? "randomized" : "gliding");
        EXPECT_EQ(moving, randomize ? 0 : 2);
        for (const CReliefMinigame::Piece& piece : built->GetPieces())
            piece->FinishMove();
    }
}

TEST_F(ReliefTest, ABoardJustBuiltSavesEveryPieceInItsOwnCell)
{
    const std::shared_ptr<CReliefMinigame> built = Relief("Built");
    built->WriteSaveString();
    EXPECT_EQ(built->GetSaveString(), "0:1:256:257");
    // The loaded arrangement put the first piece into cell (1, 1).
    const CReliefMinigame::Piece& first = Relief()->GetPieces()[0];
    EXPECT_FLOAT_EQ(first->GetPosition().x, 101.0f);
    EXPECT_FLOAT_EQ(first->GetPosition().y, 76.0f);
}

TEST_F(ReliefTest, ThreeTapPairsSolveItAfterTheLastGlideWithTheirEvents)
{
    Tap(*this, 0, 0);
    Tap(*this, 1, 0);
    EXPECT_NEAR(GlideSeconds(), 0.5f, 1.5f / 64.0f);
    EXPECT_EQ(Relief()->GetSaveString(), "257:1:0:256");
    Tap(*this, 0, 0);
    Tap(*this, 0, 1);
    EXPECT_NEAR(GlideSeconds(), 0.375f, 1.5f / 64.0f);
    EXPECT_EQ(Finishes(), 0);
    Tap(*this, 0, 0);
    Tap(*this, 1, 1);
    const int lastSwap = LastFrame("tag", "swap");
    EXPECT_NEAR(GlideSeconds(), 0.625f, 1.5f / 64.0f);
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_GE(LastFrame("trigger", "Minigame finished Relief") - lastSwap, 39)
        << "the finish waits for the last glide (0.625 s = 40 frames)";
    EXPECT_EQ(Relief()->GetSaveString(), "0:1:256:257");
    EXPECT_EQ(Count("tag", "select"), 3);
    EXPECT_EQ(Count("tag", "swap"), 3);
    EXPECT_EQ(Count("tag", "deselect"), 0);
    EXPECT_EQ(Count("tag", "finished"), 1);
}

TEST_F(ReliefTest, TappingTheSelectedPieceDeselectsItAndAGlidingPieceCannotBeTapped)
{
    Tap(*this, 0, 0);
    EXPECT_EQ(Relief()->GetSelection(), Relief()->GetPieces()[1]);
    Tap(*this, 0, 0);
    EXPECT_EQ(Relief()->GetSelection(), nullptr);
    EXPECT_EQ(Count("tag", "deselect"), 1);
    Tap(*this, 0, 0);
    Tap(*this, 1, 0);
    ASSERT_TRUE(Relief()->IsMinigameBusy());
    Tap(*this, 1, 0);
    EXPECT_EQ(Relief()->GetSelection(), nullptr) << "the piece gliding there is not found";
    EXPECT_EQ(Count("tag", "select"), 2);
}

// The pieces are drawn from the board's corner: on a pivoted board a tap
// picks the piece drawn under it, not one a pivot away.
TEST_F(ReliefTest, OnAPivotedBoardATapPicksThePieceDrawnUnderIt)
{
    const float w = Relief()->GetWidth() / 2.0f;
    const float h = Relief()->GetHeight() / 2.0f;
    Relief()->SetPivot(vec2(w, h)); // a cell right and down
    Tap(*this, 0, 0);
    EXPECT_EQ(Relief()->GetSelection(), Relief()->GetPieces()[1]);
    Tap(*this, 0, 0);
    EXPECT_EQ(Relief()->GetSelection(), nullptr);
}

// A tap's pick is kept by a save: after the load the same piece is picked,
// and a tap on another swaps the two; a dragged piece is no pick.
TEST_F(ReliefTest, ATapPickSurvivesASaveAndTheNextTapSwapsIt)
{
    Tap(*this, 0, 0);
    ASSERT_EQ(Relief()->GetSelection(), Relief()->GetPieces()[1]);
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Relief(), nullptr);
    EXPECT_EQ(Relief()->GetSelection(), Relief()->GetPieces()[1]) << "picked again after the load";
    Tap(*this, 1, 0);
    Seconds(0.7f);
    EXPECT_EQ(Relief()->GetSaveString(), "257:1:0:256");
    EXPECT_EQ(Relief()->GetSelection(), nullptr);

    const vec2 from = CellPoint(*this, kRelief, 0, 0);
    HoldAt(from, vec2(30.0f, 0.0f), 3);
    ASSERT_NE(Relief()->GetSelection(), nullptr) << "the drag holds a piece";
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Relief()->GetSelection(), nullptr) << "the piece of a drag cut by the save";
    LetGo();
}

TEST_F(ReliefTest, DraggingAPieceOntoAnotherSwapsThemAndADropOffTheBoardPutsItBack)
{
    const vec2 from = CellPoint(*this, kRelief, 0, 0);
    const vec2 to = CellPoint(*this, kRelief, 1, 0);
    DragAt(from, to - from, 6);
    Seconds(0.7f);
    EXPECT_EQ(Relief()->GetSaveString(), "257:1:0:256");
    EXPECT_EQ(Count("tag", "swap"), 1);
    DragAt(from, vec2(-150.0f, 0.0f), 6);
    Seconds(0.7f);
    EXPECT_EQ(Relief()->GetSaveString(), "257:1:0:256");
    EXPECT_EQ(Count("tag", "deselect"), 1);
    EXPECT_FLOAT_EQ(Relief()->GetPieces()[2]->GetPosition().x, 1.0f) << "back where the drag began";
}

// The hand-back of a dialog or of an exit's save calls the drag off: the
// piece over another is not swapped with it, it lies where the drag began.
TEST_F(ReliefTest, APieceHeldOverAnotherWhenTheGameIsLeftIsSwappedWithNothing)
{
    const auto places = [this]
    {
        std::vector<vec2> out;
        for (const CReliefMinigame::Piece& piece : Relief()->GetPieces())
            out.push_back(piece->GetPosition());
        return out;
    };
    const std::vector<vec2> before = places();
    const vec2 from = CellPoint(*this, kRelief, 0, 0);
    const vec2 to = CellPoint(*this, kRelief, 1, 0);
    HoldAt(from, to - from, 6);
    ASSERT_NE(places(), before) << "the piece is on the pointer";
    m_project->PutHeldAside();
    Frames(1);
    EXPECT_EQ(places(), before) << "the hand-back set the piece down";
    LetGo();
    Seconds(0.7f);
    EXPECT_EQ(Relief()->GetSaveString(), "257:0:1:256");
    EXPECT_EQ(Count("tag", "swap"), 0);
    EXPECT_EQ(places(), before);
}

TEST_F(ReliefTest, EachReliefGlidesWithItsOwnLimits)
{
    // "Big" was loaded after "Relief" with a speed of 1000; a 600-unit glide of
    // the defaults takes the time ceiling.
    CHOReliefPiece piece;
    piece.SetMoveLimits(200.0f, 1.5f);
    piece.PlaceAt(vec2(0.0f, 0.0f));
    piece.GlideTo(vec2(600.0f, 0.0f));
    int frames = 0;
    while (piece.IsMoving() && frames < 1000)
    {
        piece.Update(1.0f / 64.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 96);
    Tap(*this, 0, 0);
    Tap(*this, 1, 0);
    EXPECT_NEAR(GlideSeconds(), 0.5f, 1.5f / 64.0f);
}

// The pieces are the relief's only picture: a finished relief that is saved
// and loaded again (in either stored form, and whatever arrangement it
// stored) shows every piece, in its own cell, with its own part of the
// picture, and takes no input.
struct SFinishedCase
{
    const char* name;
    bool xml;
    const char* stored; // a "Save String" written over the finished board's before the load; empty: its own
};

class ReliefFinishedTest : public ReliefTest, public testing::WithParamInterface<SFinishedCase>
{
};

TEST_P(ReliefFinishedTest, AFinishedReliefLoadsWithEveryPieceDrawnInItsOwnCell)
{
    TapPair(*this, 0, 0, 1, 0);
    TapPair(*this, 0, 0, 0, 1);
    TapPair(*this, 0, 0, 1, 1);
    Frames(2);
    ASSERT_EQ(Finishes(), 1);
    if (*GetParam().stored != 0)
    {
        ASSERT_TRUE(SetPropertyValue(*Relief(), "Save String", std::string(GetParam().stored)));
    }
    SaveAndReload(GetParam().xml);
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<CReliefMinigame> relief = Relief();
    ASSERT_NE(relief, nullptr);
    ASSERT_TRUE(relief->IsFinished());
    ASSERT_EQ(relief->GetPieces().size(), 4u) << "the finished relief built no pieces";
    EXPECT_EQ(relief->GetSaveString(), "0:1:256:257");
    const vec2 board = relief->GetGlobalPosition();
    for (size_t i = 0; i < 4; ++i)
    {
        const CReliefMinigame::Piece& piece = relief->GetPieces()[i];
        const int column = int(i % 2);
        const int row = int(i / 2);
        EXPECT_EQ(piece->column, column);
        EXPECT_EQ(piece->row, row);
        // Cells of 100 x 75, half the gap in: (1 + 100 c, 1 + 75 r).
        EXPECT_FLOAT_EQ(piece->GetPosition().x, 1.0f + 100.0f * float(column)) << i;
        EXPECT_FLOAT_EQ(piece->GetPosition().y, 1.0f + 75.0f * float(row)) << i;
        ASSERT_NE(piece->image, nullptr) << i;
        EXPECT_TRUE(piece->image->IsVisible()) << i;
        EXPECT_EQ(piece->image->GetTextureName(), "relief.png") << i;
        EXPECT_FLOAT_EQ(piece->image->GetWidth(), 98.0f) << i;
        EXPECT_FLOAT_EQ(piece->image->GetHeight(), 73.0f) << i;
        const auto image = std::dynamic_pointer_cast<CGfxImage2D>(piece->image);
        ASSERT_NE(image, nullptr);
        const matrix4 drawn = *image->GetGlobalTransform();
        EXPECT_FLOAT_EQ(drawn.GetTranslation().x, board.x + piece->GetPosition().x) << i;
        EXPECT_FLOAT_EQ(drawn.GetTranslation().y, board.y + piece->GetPosition().y) << i;
        EXPECT_NEAR(image->GetTextureCoords()[0].x, 0.5f * float(column) + 0.005f, 1e-4f) << i;
        EXPECT_NEAR(image->GetTextureCoords()[0].y, 0.5f * float(row) + 1.0f / 150.0f, 1e-4f) << i;
    }
    // No input: a tap pair exchanges nothing.
    TapPair(*this, 0, 0, 1, 0);
    EXPECT_EQ(relief->GetSaveString(), "0:1:256:257");
    EXPECT_EQ(relief->GetSelection(), nullptr);
    EXPECT_EQ(Finishes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Loads, ReliefFinishedTest,
                         testing::Values(SFinishedCase{"Binary", false, ""}, SFinishedCase{"Xml", true, ""},
                                         SFinishedCase{"StoredExchanged", false, "257:0:1:256"},
                                         SFinishedCase{"StoredUnreadable", true, "x"}),
                         [](const testing::TestParamInfo<SFinishedCase>& info) { return info.param.name; });

struct SSaveCase
{
    const char* name;
    const char* text;
    bool applies;
};

class ReliefSaveStringTest : public ReliefTest, public testing::WithParamInterface<SSaveCase>
{
};

TEST_P(ReliefSaveStringTest, OnlyAnArrangementOfEveryCellOnceIsRestored)
{
    const std::shared_ptr<CReliefMinigame> built = Relief("Built");
    ASSERT_TRUE(SetPropertyValue(*built, "Save String", std::string(GetParam().text)));
    LogCapture log;
    EXPECT_EQ(built->ReadSaveString(), GetParam().applies);
    const vec2 first = built->GetPieces()[0]->GetPosition();
    if (GetParam().applies)
    {
        EXPECT_FLOAT_EQ(first.x, 101.0f);
        EXPECT_EQ(log.Count(".Screen.Built'"), 0u);
    }
    else
    {
        EXPECT_FLOAT_EQ(first.x, 1.0f) << "the pieces keep their cells";
        EXPECT_FLOAT_EQ(first.y, 1.0f);
        EXPECT_EQ(log.Count(".Screen.Built': \"Save String\" '" + std::string(GetParam().text) + "'"), 1u) << testing::PrintToString(log.Lines());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ReliefSaveStringTest,
                         testing::Values(SSaveCase{"Exchanged", "257:0:1:256", true},
                                         SSaveCase{"OffTheGrid", "300:0:1:256", false},
                                         SSaveCase{"TwoInOneCell", "257:257:1:256", false},
                                         SSaveCase{"TooShort", "0:1:2", false},
                                         SSaveCase{"NotANumber", "257:x:1:256", false},
                                         SSaveCase{"Hexadecimal", "0x101:0x0:1:0X100", true},
                                         SSaveCase{"MixedForms", "0x101:0:0x1:256", true},
                                         SSaveCase{"HexadecimalOffTheGrid", "0x12C:0:1:256", false},
                                         SSaveCase{"PrefixWithoutDigits", "257:0x:1:256", false},
                                         SSaveCase{"NotHexadecimal", "257:0xg:1:256", false}),
                         [](const testing::TestParamInfo<SSaveCase>& info) { return info.param.name; });
} // namespace ReliefTests

Tarvo::Test::SMinigameRow ReliefRow()
{
    using namespace ReliefTests;
    SMinigameRow row;
    row.name = "Relief";
    row.scene = "relief.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { TapPair(rig, 0, 0, 1, 0); },
                 [](MinigameRig& rig) { TapPair(rig, 0, 0, 0, 1); },
                 [](MinigameRig& rig) { TapPair(rig, 0, 0, 1, 1); }};
    row.wrongMove = [](MinigameRig& rig) { TapPair(rig, 1, 0, 0, 1); };
    row.saveIndex = 2;
    row.minigame = kRelief;
    row.skipSeconds = 2.0f;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto relief = rig.Find<CReliefMinigame>(kRelief);
        ASSERT_NE(relief, nullptr);
        EXPECT_TRUE(AllHome(*relief)) << "every piece at home after the skip";
    };
    return row;
}
