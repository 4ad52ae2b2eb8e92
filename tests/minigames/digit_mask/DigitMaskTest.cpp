// The digit mask through the rig (tests/fixtures/minigames/digit_mask.kelmmap):
// "Mask", 10 x 10 cells over 200 x 100, wiping in 1 s; "Odd", saved with 0
// rows and 50 columns.
#include "minigames/support/MinigameRig.h"

#include "gfx/GfxImage2D.h"
#include "minigames/digit_mask/DigitMask.h"
#include "reflection/Property.h"

namespace DigitMaskTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class DigitMaskTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("digit_mask.kelmmap", 1); }
    std::shared_ptr<CDigitMask> Mask(const std::string& name = "Mask") const
    {
        return Find<CDigitMask>("Screen." + name);
    }
    // The cell hidden by a front at the distance: its corner x + y lies below it.
    static size_t CellsBehind(float front)
    {
        size_t count = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                count += 20.0f * float(c) + 10.0f * float(r) < front ? 1 : 0;
        return count;
    }
};

TEST_F(DigitMaskTest, TheGridCoversTheMaskWithItsShareOfThePictureEach)
{
    const auto mask = Mask();
    ASSERT_EQ(mask->GetCells().size(), 100u);
    const auto cell = mask->GetCell(3, 7);
    ASSERT_NE(cell, nullptr);
    EXPECT_FLOAT_EQ(cell->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(cell->GetHeight(), 10.0f);
    EXPECT_EQ(cell->GetTextureName(), "mask.png");
    EXPECT_EQ(mask->HiddenCellCount(), 0u);
}

TEST_F(DigitMaskTest, TheWipeHidesTheCellsBehindItsDiagonalFrontAndThenTheMask)
{
    const auto mask = Mask();
    ASSERT_TRUE(Call("Screen.Mask", "StartAnimation"));
    // The call is followed by one frame.
    Frames(15);
    EXPECT_EQ(mask->HiddenCellCount(), 30u);
    EXPECT_EQ(CellsBehind(100.0f), 30u);
    Frames(16);
    EXPECT_EQ(mask->HiddenCellCount(), 80u);
    EXPECT_TRUE(mask->IsBusy());
    EXPECT_TRUE(mask->GetVisibleFlag());
    Frames(32);
    EXPECT_FALSE(mask->IsAnimating());
    EXPECT_FALSE(mask->GetVisibleFlag()) << "the mask hid itself at 1 s";
    EXPECT_EQ(mask->HiddenCellCount(), 100u);
    EXPECT_FALSE(mask->IsBusy());
}

// One step longer than the time left ends the wipe in that update, and the
// timer stops at 0; with "Anim time" 0 a start leaves the mask as it is.
TEST_F(DigitMaskTest, AStepBeyondTheTimeLeftEndsTheWipeAndAZeroTimeStartsNone)
{
    const auto mask = Mask();
    mask->StartAnimation();
    mask->Update(0.5f);
    EXPECT_EQ(mask->HiddenCellCount(), CellsBehind(200.0f));
    mask->Update(5.0f);
    EXPECT_FLOAT_EQ(mask->GetTimer(), 0.0f);
    EXPECT_FALSE(mask->IsAnimating());
    EXPECT_EQ(mask->HiddenCellCount(), 100u);
    EXPECT_FALSE(mask->GetVisibleFlag());

    const auto odd = Mask("Odd");
    ASSERT_TRUE(odd->FindProperty("Anim time", "")->SetFromString("0"));
    odd->StartAnimation();
    EXPECT_FALSE(odd->IsAnimating());
    EXPECT_FALSE(odd->IsBusy());
    odd->Update(0.5f);
    EXPECT_TRUE(odd->GetVisibleFlag());
    EXPECT_EQ(odd->HiddenCellCount(), 0u);
}

TEST_F(DigitMaskTest, AFastForwardEndsTheWipeAtOnce)
{
    const auto mask = Mask();
    mask->FastForward();
    EXPECT_TRUE(mask->GetVisibleFlag()) << "outside a wipe nothing happens";
    ASSERT_TRUE(Call("Screen.Mask", "StartAnimation"));
    mask->FastForward();
    EXPECT_EQ(mask->HiddenCellCount(), 100u);
    EXPECT_FALSE(mask->GetVisibleFlag());
    EXPECT_FLOAT_EQ(mask->GetTimer(), 0.0f);
}

TEST_F(DigitMaskTest, CountsOutsideOneToTwentyAreKeptInsideAtLoadAndEdit)
{
    const auto odd = Mask("Odd");
    EXPECT_EQ(odd->GetRowsCount(), 1u);
    EXPECT_EQ(odd->GetColumnsCount(), 20u);
    EXPECT_EQ(odd->GetCells().size(), 20u);

    const auto mask = Mask();
    const struct
    {
        const char* rows;
        const char* columns;
        uint32_t keptRows, keptColumns;
    } cases[] = {{"0", "50", 1, 20}, {"4", "5", 4, 5}, {"21", "1", 20, 1}};
    for (const auto& c : cases)
    {
        // As the editor writes them: each write announces the change.
        ASSERT_TRUE(mask->FindProperty("Rows count", "")->SetFromString(c.rows));
        ASSERT_TRUE(mask->FindProperty("Columns count", "")->SetFromString(c.columns));
        EXPECT_EQ(mask->GetRowsCount(), c.keptRows) << c.rows;
        EXPECT_EQ(mask->GetColumnsCount(), c.keptColumns) << c.columns;
        EXPECT_EQ(mask->GetCells().size(), size_t(c.keptRows) * c.keptColumns)
            << "no cell is left over when the grid shrinks";
    }
}
} // namespace DigitMaskTests
