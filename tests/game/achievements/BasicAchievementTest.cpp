// Basic and event achievements in a running game: events posted on the room's
// objects pass the project's queue and broadcast, a completion is logged,
// raises a Collect event at the play time in seconds, is presented under the
// HUD and saved in the player's achievements file; the rules (pattern,
// context objects and scopes, order, time limits, count) as a table.
#include "AchievementTestSupport.h"

#include "project/GameContent.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class BasicAchievementTest : public AchievementGame
{
protected:
    std::shared_ptr<CBasicAchievement> Basic(const std::string& name, int event, int category, int count)
    {
        auto achievement = Make<CBasicAchievement>(name, "CBasicAchievement");
        if (!achievement)
            return nullptr;
        SetText(*achievement, "Type", std::to_string(event));
        SetText(*achievement, "Category", std::to_string(category));
        SetText(*achievement, "Count", std::to_string(count));
        SetText(*achievement, "Title", name);
        return achievement;
    }
};
} // namespace

TEST_F(BasicAchievementTest, ThreeFinishedMinigamesCompleteItWithLogPresentationCollectEventAndFile)
{
    Start();
    const auto a = Basic("A", Event::Finish, Category::Minigame, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(Container()->GetActiveAchievements().size(), 1u);

    Post(Event::Finish, Attribute::None, Category::Minigame, "Box");
    Frame();
    EXPECT_TRUE(m_log.Contains("A: 1/3 repetitions are done."));
    EXPECT_FLOAT_EQ(a->GetProgress(), 1.0f / 3.0f);
    Post(Event::Finish, Attribute::None, Category::Minigame, "Key");
    Frame();
    EXPECT_TRUE(m_log.Contains("A: 2/3 repetitions are done."));
    EXPECT_FLOAT_EQ(a->GetProgress(), 2.0f / 3.0f);
    EXPECT_FALSE(a->IsCompleted());
    EXPECT_TRUE(BannerTitles().empty());

    Frames(100);
    Post(Event::Finish, Attribute::None, Category::Minigame);
    Frame();
    const uint32_t completedAt = PlayedTime();
    EXPECT_GT(completedAt, 1000u);
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_EQ(m_log.Count("Achievement \"A\": Pending -> Completed"), 1u);
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A"));
    // The container's Collect event is queued with the play time in seconds.
    ASSERT_EQ(m_achievements->GetQueuedEventCount(), 1u);
    Frame();
    const SAchievementEvent expected(
        SAchievementEvent(Event::Collect, Category::Achievement, std::dynamic_pointer_cast<CHierarchyObject>(Container())),
        float(completedAt) * 0.001f);
    EXPECT_TRUE(m_log.Contains(CProject_Achievements::FormatEvent(expected)))
        << CProject_Achievements::FormatEvent(expected);
    EXPECT_EQ(m_log.Count("Achievement \"A\""), 1u) << "completed achievements get no more events";
    // The player's file holds the progress.
    const std::string file = AchievementsFile("alice");
    EXPECT_NE(file.find("<PROPERTY NAME=\"Progress\">1</PROPERTY>"), std::string::npos) << file;
}

TEST_F(BasicAchievementTest, TheBannerLastsOneSecondAndTheNextOneWaitsForItsEnd)
{
    Start();
    Basic("A", Event::Collect, Category::Item, 1);
    Basic("B", Event::Collect, Category::Item, 1);
    Post(Event::Collect, Attribute::None, Category::Item, "Gem");
    Frame();
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A"));
    EXPECT_EQ(Container()->GetPresentationQueue().size(), 1u);
    Frames(60);
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A")) << "still within the second";
    Frames(8);
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("B")) << "the first clone ended and deleted itself";
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
    Frames(70);
    EXPECT_TRUE(BannerTitles().empty());
    EXPECT_FALSE(Container()->IsPresenting());
}
