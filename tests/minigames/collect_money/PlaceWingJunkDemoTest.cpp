// The demo's place wing (demo/Game/place_wing.kelmmap) in the rig: the bowl's
// three charms dragged apart by mouse until each clears, the drawer's junk
// cleared off the coin and the coin clicked; both skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/collect_money/CollectMoney.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/separate/Separate.h"

#include <cmath>

#ifdef TARVO_DEMO_DIR
namespace PlaceWingJunkDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBowl = "Screen.Bowl";
const std::string kPile = "Screen.Drawer.Pile";

class PlaceWingJunkDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/place_wing.kelmmap", 1); }
    std::shared_ptr<CSeparateMGFloatingObject> Charm(int index)
    {
        return Find<CSeparateMGFloatingObject>(kBowl + ".Charm " + std::to_string(index));
    }
    // The charm dragged to the point, slowly enough for it to keep up.
    void DragCharmTo(int index, vec2 to)
    {
        const std::string path = kBowl + ".Charm " + std::to_string(index);
        Drag(path, to - ScreenCentre(path), 24);
        const vec2 at = Charm(index)->GetGlobalPosition();
        EXPECT_LT(std::hypot(at.x - to.x, at.y - to.y), 2.0f) << "charm " << index << " followed the mouse";
    }
    void DragJunkTo(const std::string& name, vec2 to)
    {
        Drag(kPile + "." + name, to - ScreenCentre(kPile + "." + name), 8);
    }
};

// The topmost two charms pulled out of the clump to either side: all three
// clear, the glint lights, and the bowl is done.
TEST_F(PlaceWingJunkDemoTest, TheBowlClearsWhenTheCharmsAreDraggedApart)
{
    Click("Screen.Bowl Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Bowl"), 1) << testing::PrintToString(Journal());
    for (int index = 1; index <= 3; ++index)
        EXPECT_FALSE(Charm(index)->IsFadingToSeparated()) << "every charm starts in the clump";
    DragCharmTo(3, vec2(390.0f, 576.0f));
    DragCharmTo(2, vec2(245.0f, 636.0f));
    Seconds(1.0f);
    EXPECT_EQ(Count("trigger", "Minigame finished Bowl"), 0) << "the glint still lights";
    Seconds(1.5f);
    EXPECT_EQ(Count("trigger", "Minigame finished Bowl"), 1);
    for (int index = 1; index <= 3; ++index)
        EXPECT_TRUE(Charm(index)->IsSeparated()) << index;
}

// The coin lies under four pieces of junk in the tray; junk dropped back into
// the tray is set out of it; the coin's click opens the drawer.
TEST_F(PlaceWingJunkDemoTest, TheDrawerOpensWhenTheCoinIsUncoveredAndClicked)
{
    Click("Screen.Drawer Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Drawer"), 1) << testing::PrintToString(Journal());
    const std::vector<std::pair<const char*, vec2>> moves = {
        {"Junk 4", {800, 530}}, {"Junk 3", {800, 600}}, {"Junk 2", {800, 670}}, {"Junk 1", {800, 740}}};
    for (const auto& [name, to] : moves)
    {
        DragJunkTo(name, to);
        EXPECT_EQ(Find<CMinigameObject>(kPile + "." + name)->GetGlobalPosition(), to) << name;
    }
    const auto drawer = Find<CCollectMoneyMinigame>("Screen.Drawer");
    DragJunkTo("Junk 1", vec2(700.0f, 600.0f));
    EXPECT_FALSE(CCollectMoneyMinigame::IsPointInWidget(Find<CMinigameObject>(kPile + ".Junk 1")->GetGlobalPosition(),
                                                        drawer->GetClosedArea(0)))
        << "junk cannot go back into the tray";
    EXPECT_EQ(Count("trigger", "Minigame finished Drawer"), 0);
    Click(kPile + ".Coin");
    EXPECT_EQ(Count("trigger", "Minigame finished Drawer"), 1);
}

TEST_F(PlaceWingJunkDemoTest, TheBowlAndTheDrawerAreSkippable)
{
    for (const char* name : {"Bowl", "Drawer"})
    {
        Click(std::string("Screen.") + name + " Plaque");
        Skip();
        Frames(4);
        EXPECT_EQ(Count("trigger", std::string("Minigame skipped ") + name), 1) << name;
        EXPECT_EQ(Count("trigger", std::string("Minigame finished ") + name), 1) << name;
    }
}
} // namespace PlaceWingJunkDemoTests
#endif
