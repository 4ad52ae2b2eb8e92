// The platform mirror of an achievement: the game installs no platform
// services; with a recording double, every platform is asked in the order
// of "Primary Type" for the identifier that the type chooses, the first that
// knows it answers, and each completion is reported.
#include "AchievementTestSupport.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class AchievementPlatformTest : public AchievementGame
{
public:
    std::shared_ptr<RecordingPlatform> Install()
    {
        auto platform = std::make_shared<RecordingPlatform>();
        CKelm::Kelm()->SetPlatformServices(platform);
        return platform;
    }
    std::shared_ptr<CBasicAchievement> Bound(const std::string& name, const std::string& primary)
    {
        auto a = Make<CBasicAchievement>(name, "CBasicAchievement");
        if (!a)
            return nullptr;
        SetText(*a, "Type", std::to_string(Event::Collect));
        SetText(*a, "Category", std::to_string(Category::Item));
        SetText(*a, "Primary Type", primary);
        SetText(*a, "Facebook ID", "fb." + name); // each change rebuilds the binding
        return a;
    }
};
} // namespace

TEST_F(AchievementPlatformTest, TheGameInstallsNoPlatformAndAchievementsKeepTheirOwnProgress)
{
    Start();
    EXPECT_EQ(CKelm::Kelm()->GetPlatformServices(), nullptr);
    const auto a = Bound("a", "0");
    EXPECT_EQ(a->GetPlatformAchievement(), nullptr);
    EXPECT_EQ(a->GetIdentifier(), "fb.a");
    Container()->NotifyAchievements(At(1, Event::Collect, 0, Category::Item));
    EXPECT_TRUE(a->IsCompleted());
}

TEST_F(AchievementPlatformTest, PlatformsAreAskedInTheOrderOfThePrimaryTypeAndTheFirstAnswers)
{
    Start();
    const auto platform = Install();
    platform->services[1]->known = {"fb.a", "fb.b"};
    platform->services[2]->known = {"fb.a", "fb.b"};

    const auto a = Bound("a", "0");
    EXPECT_THAT(platform->asked, testing::ElementsAre("0 fb.a", "1 fb.a", "2 fb.a"));
    platform->asked.clear();
    const auto b = Bound("b", "2");
    EXPECT_THAT(platform->asked, testing::ElementsAre("2 fb.b", "1 fb.b", "0 fb.b"));

    // "GameCenter" first for a, "Facebook" first for b: the first answers.
    const auto& ofA = dynamic_cast<UnifiedAchievement&>(*a->GetPlatformAchievement()).GetAchievements();
    const auto& ofB = dynamic_cast<UnifiedAchievement&>(*b->GetPlatformAchievement()).GetAchievements();
    ASSERT_EQ(ofA.size(), 2u);
    ASSERT_EQ(ofB.size(), 2u);
    EXPECT_EQ(ofA[0]->GetService(), platform->services[1]);
    EXPECT_EQ(ofB[0]->GetService(), platform->services[2]);
    ofB[0]->SetProgress(1.0f);
    EXPECT_TRUE(b->IsCompleted()) << "the platform's answer, whatever the own progress";
    ofA[1]->SetProgress(1.0f);
    EXPECT_FALSE(a->IsCompleted()) << "only the first platform answers";

    // Progress goes to every platform; each completion is reported.
    Container()->NotifyAchievements(At(1, Event::Collect, 0, Category::Item));
    EXPECT_FLOAT_EQ(ofA[0]->GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(ofA[1]->GetProgress(), 1.0f);
    EXPECT_THAT(platform->reporter->reported, testing::ElementsAre("fb.a"));

    // A new binding gives the old platform achievements back.
    const int released1 = platform->services[1]->released;
    const int released2 = platform->services[2]->released;
    SetText(*a, "Facebook ID", "fb.none");
    EXPECT_EQ(platform->services[1]->released, released1 + 1);
    EXPECT_EQ(platform->services[2]->released, released2 + 1);
    EXPECT_EQ(a->GetPlatformAchievement(), nullptr);
    CKelm::Kelm()->SetPlatformServices(nullptr);
}
