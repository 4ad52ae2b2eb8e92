// The demo's playground (demo/Game/playground.kelmmap) in the rig: the
// shooting booth and the block table played by mouse as a new player plays
// them. In the booth's window stand cowboys 4, 5 and 6 of each row at rest.
#include "minigames/support/MinigameRig.h"

#include "minigames/blocks/Blocks.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "minigames/shooting_range/ShootingRange.h"
#include "widgets/Panel.h"

#include <string>

#ifdef TARVO_DEMO_DIR
namespace PlaygroundDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBooth = "Screen.Shooting Booth";
const std::string kTable = "Screen.Block Table";

class PlaygroundDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/playground.kelmmap", 1); }
    std::string Cowboy(int row, int number) const
    {
        return kBooth + ".Row " + std::to_string(row) + ".Cowboy " + std::to_string(number);
    }
    bool Shown(const std::string& path) const { return Find<CHierarchyObject2D>(path)->IsVisible(); }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
};

// At the start each row shows a gap in the window: a shot there fells two.
// Each row moved one step by its arrow brings three together, and a shot at
// the middle of the window in each row fells them: nine down, the lamp lit.
TEST_F(PlaygroundDemoTest, TheArrowsCloseTheGapsAndThreeShotsClearTheBooth)
{
    Click("Screen.Range Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Shooting Booth"), 1) << testing::PrintToString(Journal());
    const auto counter = Find<CPanel>(kBooth + ".Cowboys Left");
    Click(Cowboy(1, 5));
    EXPECT_EQ(counter->GetTextureName(), "pg_count_7.png") << "the gap stops the shot";
    Click(kBooth + ".Reload");
    for (int row = 1; row <= 3; ++row)
    {
        Click(kBooth + ".Scroll Row " + std::to_string(row));
        Seconds(0.5f);
        EXPECT_EQ(Find<CCowboyRow>(kBooth + ".Row " + std::to_string(row))->GetShift(), 1);
    }
    EXPECT_EQ(counter->GetTextureName(), "pg_count_9.png");
    Click(Cowboy(1, 6));
    EXPECT_EQ(counter->GetTextureName(), "pg_count_6.png") << "the counter shows the cowboys left";
    Click(Cowboy(2, 6));
    EXPECT_FALSE(Shown(Cowboy(1, 5)));
    EXPECT_FALSE(Shown(Cowboy(2, 7)));
    EXPECT_TRUE(Shown(Cowboy(2, 3))) << "out of the window after the step";
    EXPECT_FALSE(Shown(kBooth + ".Bullet 3")) << "two bullets spent";
    EXPECT_EQ(Finishes("Shooting Booth"), 0);
    EXPECT_FALSE(Shown("Screen.Range Lamp Lit"));
    Click(Cowboy(3, 6));
    Frames(2);
    EXPECT_EQ(Finishes("Shooting Booth"), 1);
    EXPECT_TRUE(Shown("Screen.Range Lamp Lit"));
}

// A shot, then the reload ring: the cowboys stand again, four bullets.
TEST_F(PlaygroundDemoTest, TheReloadRingStandsTheCowboysUpAgain)
{
    Click("Screen.Range Plaque");
    Click(Cowboy(1, 5));
    ASSERT_FALSE(Shown(Cowboy(1, 5)));
    Click(kBooth + ".Reload");
    EXPECT_TRUE(Shown(Cowboy(1, 5)));
    EXPECT_TRUE(Shown(kBooth + ".Bullet 4"));
    EXPECT_EQ(Find<CPanel>(kBooth + ".Cowboys Left")->GetTextureName(), "pg_count_9.png");
    EXPECT_EQ(Find<CShootingRangeMinigame>(kBooth)->GetBulletsLeft(), 4);
    EXPECT_EQ(Find<CShootingRangeMinigame>(kBooth)->GetCowboysLeft(), 9);
}

// Blue onto the table, a half turn, blue on to the groove's end: solved at
// that drag's end.
TEST_F(PlaygroundDemoTest, TheBlockTableIsSolvedBySlideTurnSlide)
{
    Click("Screen.Blocks Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Block Table"), 1) << testing::PrintToString(Journal());
    Drag(kTable + ".Blue Block", vec2(160.0f, 0.0f), 8);
    EXPECT_EQ(Find<CBlock>(kTable + ".Blue Block")->GetPathpoint(), Find<CPathpoint>(kTable + ".Table Top"));
    Click(kTable + ".Turntable");
    Seconds(1.2f);
    EXPECT_EQ(Find<CBlock>(kTable + ".Red Block")->GetPathpoint(), Find<CPathpoint>(kTable + ".Table Top"));
    EXPECT_EQ(Finishes("Block Table"), 0);
    Drag(kTable + ".Blue Block", vec2(160.0f, 0.0f), 8);
    Frames(2);
    EXPECT_EQ(Finishes("Block Table"), 1);
    EXPECT_TRUE(Shown("Screen.Blocks Lamp Lit"));
}
} // namespace PlaygroundDemoTests
#endif
