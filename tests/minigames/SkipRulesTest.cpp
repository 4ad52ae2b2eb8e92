// What a skip of the toggle puzzle "Lock" waits for and needs: the skip
// timer's length by the player's difficulty, and the developer keys' skip
// that only the developer setting allows.
#include "MinigameTestScene.h"

#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "input/Input.h"
#include "project/ProfileManager.h"
#include "project/ProfileTestSupport.h"
#include "support/ReleasedKeysInput.h"

namespace SkipRulesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Fixture for skip tests that may need player profiles. A test that wants them fills m_home and
// creates the profile manager itself; the others leave m_home null, and the same tear-down serves
// both.
class SkipRulesTest : public MinigameSceneTest
{
protected:
    // The manager goes first because it was given the project of m_home; resetting the home
    // earlier would leave the manager with a project whose home is gone. The scene is torn down
    // last.
    void TearDown() override
    {
        CProfileManager::ReleaseInstance();
        m_home.reset();
        MinigameSceneTest::TearDown();
    }
    std::unique_ptr<ProfileHome> m_home;
};

// Asks for the skip time in three states, each adding one thing: no manager, a manager without a
// current player, then a player at each difficulty. The first two fall back to 60 seconds.
TEST_F(SkipRulesTest, TheSkipTimeFollowsThePlayersDifficulty)
{
    Load();
    EXPECT_FLOAT_EQ(m_base->GetSkipTime(), 60.0f) << "no profile manager";
    m_home = std::make_unique<ProfileHome>();
    CProfileManager::CreateInstance();
    const std::shared_ptr<CProfileManager> manager = CProfileManager::GetManager();
    ASSERT_NE(manager, nullptr);
    manager->SetCompanyFolder("Co");
    manager->SetGameFolder("Game");
    manager->SetProject(m_home->Project());
    manager->LoadProfiles();
    EXPECT_FLOAT_EQ(m_base->GetSkipTime(), 60.0f) << "no current player";
    const std::shared_ptr<IProfile> player = manager->CreateNewProfile("Ann");
    ASSERT_NE(player, nullptr);
    manager->SetCurrentProfile(player);
    // Indexed by difficulty: 1 gives 90 seconds, 2 and 3 both give 120, and 4 gives the same 60 as
    // 0.
    const float expected[] = {60.0f, 90.0f, 120.0f, 120.0f, 60.0f};
    for (int difficulty = 0; difficulty < 5; ++difficulty)
    {
        player->SetDifficulty(difficulty);
        EXPECT_FLOAT_EQ(m_base->GetSkipTime(), expected[difficulty]) << "difficulty " << difficulty;
    }
    // The loop ends on difficulty 4, whose 60 seconds equal the fallback. Difficulty 1 gives 90,
    // so the HUD's timer can only match if it took the player's time.
    player->SetDifficulty(1);
    m_base->LaunchGame();
    EXPECT_FLOAT_EQ(m_hud->GetSkipTime(), 90.0f) << "the HUD's timer runs the player's time";
}

TEST_F(SkipRulesTest, TheDeveloperSkipNeedsTheDeveloperSetting)
{
    Load();
    m_base->LaunchGame();
    // Both attempts run on the same launched game, so the setting is all that differs between the
    // refusal and the skip.
    m_project->SetCheatsEnabled(false);
    m_base->DebugSkip();
    EXPECT_FALSE(m_base->IsFinished());
    m_project->SetCheatsEnabled(true);
    m_base->DebugSkip();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Toggles(), "111");
}

TEST_F(SkipRulesTest, AMinigameThatLeavesTheHudAloneNeitherTakesItNorIsPlayable)
{
    Load();
    m_base->SetDontTouchHUD(true);
    m_base->LaunchGame();
    EXPECT_EQ(m_hud->GetHUDMode(), 0);
    EXPECT_FALSE(m_base->IsPlayable());
    // With the setting on, the refusal below can only come from the minigame leaving the HUD
    // alone.
    m_project->SetCheatsEnabled(true);
    m_base->DebugSkip();
    EXPECT_FALSE(m_base->IsFinished()) << "no developer skip for it";
    m_base->RequestSkip();
    EXPECT_TRUE(m_base->IsFinished()) << "a skip asked of it directly is honoured";
}
TEST_F(SkipRulesTest, ASkipIsRefusedWhileThePlayerHoldsAnItem)
{
    Load();
    const auto inventory = Find<CInventory>("Inventory");
    ASSERT_NE(inventory, nullptr);
    const auto item = std::dynamic_pointer_cast<CItem>(
        m_hudScene->CreateObject("Key", "CItem", Find<IHierarchyObject>("Inventory")));
    ASSERT_NE(item, nullptr);
    m_base->LaunchGame();
    inventory->SetPickedItemForSearch(item);
    m_hud->PlayerPushedSkipButton();
    EXPECT_FALSE(m_base->IsFinished());
    // Emptying the hand is the only change before the second push, which shows that the held item
    // caused the refusal.
    inventory->SetPickedItemForSearch(nullptr);
    m_hud->PlayerPushedSkipButton();
    EXPECT_TRUE(m_base->IsFinished());
}

// One key release and its expected outcome. fillsTheBar is compared only when skips is false, so
// it has no effect in a row that skips.
struct SKeyCase
{
    const char* name;
    int key;
    bool cheats;
    bool skips;
    bool fillsTheBar;
};

class MinigameKeys : public SkipRulesTest, public testing::WithParamInterface<SKeyCase>
{
};

TEST_P(MinigameKeys, ReleasedInAFrameOfAMinigameThatHoldsTheHud)
{
    const SKeyCase& c = GetParam();
    Load();
    const auto input = std::make_shared<CReleasedKeysInput>();
    CKelm::GetServiceSlots().input = input;
    m_project->SetCheatsEnabled(c.cheats);
    m_base->LaunchGame();
    // Two frames pass with no key released, then the key counts as released for exactly one.
    Step(2);
    input->released = {c.key};
    Step(1);
    input->released.clear();
    EXPECT_EQ(m_base->IsFinished(), c.skips);
    if (!c.skips)
    {
        EXPECT_EQ(BarTime() >= m_hud->GetSkipTime(), c.fillsTheBar);
    }
}

// H runs without the developer setting and the right button with it, so neither result can be put
// down to the setting.
INSTANTIATE_TEST_SUITE_P(
    Keys, MinigameKeys,
    testing::Values(SKeyCase{"F1WithTheDeveloperSettingSkips", CBaseMinigame::kKeyF1, true, true, false},
                    SKeyCase{"SWithTheDeveloperSettingSkips", CBaseMinigame::kKeyS, true, true, false},
                    SKeyCase{"F1WithoutItDoesNothing", CBaseMinigame::kKeyF1, false, false, false},
                    SKeyCase{"HFillsTheBarForEveryPlayer", CBaseMinigame::kKeyH, false, false, true},
                    SKeyCase{"TheRightButtonNeitherSkipsNorFills", CBaseMinigame::kRightButton, true, false,
                             false}),
    [](const testing::TestParamInfo<SKeyCase>& info) { return std::string(info.param.name); });
} // namespace SkipRulesTests
