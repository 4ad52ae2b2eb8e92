// What a skip of the toggle puzzle "Lock" waits for and needs: the skip
// timer's length by the player's difficulty, and the developer keys' skip
// that only the developer setting allows.
#include "MinigameTestScene.h"

#include "project/ProfileManager.h"
#include "project/ProfileTestSupport.h"

namespace SkipRulesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class SkipRulesTest : public MinigameSceneTest
{
protected:
    void TearDown() override
    {
        CProfileManager::ReleaseInstance();
        m_home.reset();
        MinigameSceneTest::TearDown();
    }
    std::unique_ptr<ProfileHome> m_home;
};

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
    const float expected[] = {60.0f, 90.0f, 120.0f, 120.0f, 60.0f};
    for (int difficulty = 0; difficulty < 5; ++difficulty)
    {
        player->SetDifficulty(difficulty);
        EXPECT_FLOAT_EQ(m_base->GetSkipTime(), expected[difficulty]) << "difficulty " << difficulty;
    }
    player->SetDifficulty(1);
    m_base->LaunchGame();
    EXPECT_FLOAT_EQ(m_hud->GetSkipTime(), 90.0f) << "the HUD's timer runs the player's time";
}

TEST_F(SkipRulesTest, TheDeveloperSkipNeedsTheDeveloperSetting)
{
    Load();
    m_base->LaunchGame();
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
    m_project->SetCheatsEnabled(true);
    m_base->DebugSkip();
    EXPECT_FALSE(m_base->IsFinished()) << "no developer skip for it";
    m_base->RequestSkip();
    EXPECT_TRUE(m_base->IsFinished()) << "a skip asked of it directly is honoured";
}
} // namespace SkipRulesTests
