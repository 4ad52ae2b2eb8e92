// The demo's paint bench in the hand wing (demo/Game/hand_wing.kelmmap) in
// the rig: its plaque opens the bench, the content's colours and moulds take
// the solving pours (called as the targets' item use calls them; the rig has
// no HUD inventory to carry the pieces), each filled mould lights its candle,
// and the finish or a skip closes the bench a moment later.
#include "minigames/support/MinigameRig.h"

#include "minigames/mix_colors/MixColors.h"
#include "widgets/Widget.h"

#ifdef TARVO_DEMO_DIR
namespace PaintBenchDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBench = "Screen.Paint Bench";

class PaintBenchDemoTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("../../../demo/Game/hand_wing.kelmmap", 1);
        Click("Screen.Paint Plaque");
    }
    std::shared_ptr<CWidget> Board() const { return Find<CWidget>(kBench + ".Bench Board"); }
    std::shared_ptr<CWidget> Candle(int form) const
    {
        return Find<CWidget>(kBench + ".Bench Board.Form " + std::to_string(form) + ".Lit Candle");
    }
    void Pour(const char* function)
    {
        ASSERT_TRUE(Call(kBench, function)) << function;
        Frames(1);
    }
};

// Purple 7, orange 5, green 2 and green 5.
TEST_F(PaintBenchDemoTest, TheFourMouldsAreFilledAndTheBenchCloses)
{
    ASSERT_TRUE(Board()->IsVisible()) << "the plaque opens the bench";
    const std::vector<std::pair<std::vector<const char*>, int>> rounds = {
        {{"OnRedPigmentDroppedOnBowl", "OnBluePigmentDroppedOnBowl", "OnBowlDroppedOnLargeMeasure",
          "OnLargeMeasureDroppedOnForm1"},
         1},
        {{"OnBowlDroppedOnOutflow", "OnRedPigmentDroppedOnBowl", "OnYellowPigmentDroppedOnBowl",
          "OnBowlDroppedOnSmallMeasure", "OnSmallMeasureDroppedOnForm2"},
         2},
        {{"OnBowlDroppedOnOutflow", "OnBluePigmentDroppedOnBowl", "OnYellowPigmentDroppedOnBowl",
          "OnBowlDroppedOnLargeMeasure", "OnLargeMeasureDroppedOnSmallMeasure", "OnLargeMeasureDroppedOnForm3"},
         3},
    };
    for (const auto& [pours, form] : rounds)
    {
        EXPECT_FALSE(Candle(form)->IsVisible()) << form;
        for (const char* pour : pours)
            Pour(pour);
        EXPECT_TRUE(Candle(form)->IsVisible()) << form;
    }
    EXPECT_EQ(Count("trigger", "Minigame finished Paint Bench"), 0);
    Pour("OnSmallMeasureDroppedOnForm4");
    EXPECT_TRUE(Candle(4)->IsVisible());
    EXPECT_EQ(Count("trigger", "Minigame finished Paint Bench"), 1);
    EXPECT_TRUE(Board()->IsVisible()) << "the lit candles stay a moment";
    Seconds(1.6f);
    EXPECT_FALSE(Board()->IsVisible());
}

TEST_F(PaintBenchDemoTest, TheSkipClosesTheBench)
{
    Skip();
    Seconds(1.6f);
    EXPECT_EQ(Count("trigger", "Minigame skipped Paint Bench"), 1);
    EXPECT_FALSE(Board()->IsVisible());
}
} // namespace PaintBenchDemoTests
#endif
