// The minigame achievements judging a real play-through of the toggle puzzle
// "Lock": an achievement container in the location holds one minigame
// achievement that refuses skips and one that takes them; the events the
// puzzle reports (Enter, Start, Finish with or without Skip or Cancel, Leave)
// reach the container as the project hands them on.
#include "MinigameTestScene.h"

#include "game/achievements/AchievementContainer.h"
#include "game/achievements/FinishAchievements.h"
#include "reflection/Property.h"

namespace MinigameAchievementTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SPlayCase
{
    const char* label;
    // Played in turn: 'l' launch, 's' the HUD's skip button, 'x' a stop
    // (deactivation), '1'..'3' a press of that button.
    const char* moves;
    bool noSkipCompleted;
    bool anyFinishCompleted;
};

class MinigameAchievementTest : public MinigameSceneTest, public testing::WithParamInterface<SPlayCase>
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        Load();
        m_container = std::dynamic_pointer_cast<CAchievementContainer>(
            m_scene->CreateObject("Achievements", "CAchievementContainer", m_scene->GetRoot()));
        ASSERT_NE(m_container, nullptr);
        m_noSkip = Make("NoSkip");
        m_anyFinish = Make("AnyFinish");
        ASSERT_TRUE(m_noSkip && m_anyFinish);
        const std::shared_ptr<IProperty> allowSkip = m_noSkip->FindProperty("Allow Skip", "");
        ASSERT_NE(allowSkip, nullptr);
        ASSERT_TRUE(allowSkip->SetFromString("0"));
    }
    void TearDown() override
    {
        m_noSkip.reset();
        m_anyFinish.reset();
        m_container.reset();
        MinigameSceneTest::TearDown();
    }
    std::shared_ptr<CFinishMiniGameAchievement> Make(const std::string& name)
    {
        return std::dynamic_pointer_cast<CFinishMiniGameAchievement>(
            m_scene->CreateObject(name, "CFinishMiniGameAchievement", m_container));
    }
    // The project hands the events reported so far to the container.
    void Deliver()
    {
        std::vector<SAchievementEvent> records;
        records.swap(m_project->records);
        for (const SAchievementEvent& record : records)
            m_container->NotifyAchievements(SAchievementEvent(record, 1.0f));
    }

    std::shared_ptr<CAchievementContainer> m_container;
    std::shared_ptr<CFinishMiniGameAchievement> m_noSkip;
    std::shared_ptr<CFinishMiniGameAchievement> m_anyFinish;
};


// Only a finish without a skip completes the no-skip achievement; any finish
// completes the other; a stop alone completes neither, and a play-through
// after a relaunch is judged afresh.
TEST_P(MinigameAchievementTest, OnlyAFinishWithoutASkipCompletesTheNoSkipAchievement)
{
    const SPlayCase& c = GetParam();
    ASSERT_FALSE(m_noSkip->IsCompleted());
    for (const char* move = c.moves; *move; ++move)
    {
        switch (*move)
        {
        case 'l': m_base->LaunchGame(); break;
        case 's': m_hud->PlayerPushedSkipButton(); break;
        case 'x': m_base->StopGame(); break;
        default: Press(*move - '0'); break;
        }
        Deliver();
    }
    EXPECT_EQ(m_base->IsFinished(), c.anyFinishCompleted) << "the case's own premise";
    EXPECT_EQ(m_noSkip->IsCompleted(), c.noSkipCompleted);
    EXPECT_EQ(m_anyFinish->IsCompleted(), c.anyFinishCompleted);
}

INSTANTIATE_TEST_SUITE_P(
    PlayThroughs, MinigameAchievementTest,
    testing::Values(SPlayCase{"SolvedByPlay", "l31", true, true}, SPlayCase{"Skipped", "l3s", false, true},
                    SPlayCase{"StoppedUnfinished", "l3x", false, false},
                    SPlayCase{"SolvedAfterARelaunch", "l3xl1", true, true},
                    SPlayCase{"SkippedAfterARelaunch", "lxls", false, true}),
    [](const testing::TestParamInfo<SPlayCase>& info) { return std::string(info.param.label); });
} // namespace MinigameAchievementTests
