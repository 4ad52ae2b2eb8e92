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

// A unified achievement stands for at least one platform achievement: an
// empty list makes none, and the one made keeps the list in its order.
TEST(UnifiedAchievement, CreateRefusesAnEmptyListAndKeepsTheOrderOfAnother)
{
    EXPECT_EQ(UnifiedAchievement::Create({}), nullptr);
    const auto first = std::make_shared<RecordingPlatform::Achievement>();
    const auto second = std::make_shared<RecordingPlatform::Achievement>();
    const std::shared_ptr<UnifiedAchievement> unified = UnifiedAchievement::Create({first, second});
    ASSERT_NE(unified, nullptr);
    EXPECT_THAT(unified->GetAchievements(),
                testing::ElementsAre(std::shared_ptr<IAchievement>(first), std::shared_ptr<IAchievement>(second)));
    first->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(unified->GetProgress(), 0.25f) << "the first one answers";
}

// The progress of one achievement: raised only upwards and clamped, pulled
// from the platform as it comes, reset unless persistent, completed at 1
// without a platform, pushed again by a post, and completed at once with one
// Collect event. A push is seen on the platform double: its value changes
// only when it is pushed.
namespace AchievementProgressTests
{
class AchievementProgressTest : public AchievementGame
{
public:
    // An achievement bound to the one platform that knows it ("Facebook").
    std::shared_ptr<CAchievement> Bound(const std::string& name)
    {
        m_platform = std::make_shared<RecordingPlatform>();
        m_platform->services[2]->known = {"fb." + name};
        CKelm::Kelm()->SetPlatformServices(m_platform);
        const auto a = Make<CAchievement>(name, "CAchievement");
        SetText(*a, "Facebook ID", "fb." + name);
        EXPECT_NE(a->GetPlatformAchievement(), nullptr);
        return a;
    }
    RecordingPlatform::Achievement& OnPlatform(const CAchievement& a) const
    {
        const auto& list = dynamic_cast<UnifiedAchievement&>(*a.GetPlatformAchievement()).GetAchievements();
        return dynamic_cast<RecordingPlatform::Achievement&>(*list.front());
    }
    void TearDown() override
    {
        if (CKelm::Kelm())
            CKelm::Kelm()->SetPlatformServices(nullptr);
        AchievementGame::TearDown();
    }

    std::shared_ptr<RecordingPlatform> m_platform;
};

TEST_F(AchievementProgressTest, ProgressRisesOnlyUpwardsClampedAndEachRiseIsPushed)
{
    struct SCase
    {
        const char* what;
        std::vector<float> values;
        float progress;
        float lastPushed; // the platform's value after the last call (-1: that call pushed nothing)
    };
    const std::vector<SCase> cases = {
        {"a rise", {0.5f}, 0.5f, 0.5f},
        {"a fall after a rise keeps the rise", {0.5f, 0.3f}, 0.5f, -1.0f},
        {"above 1 is 1", {1.7f}, 1.0f, 1.0f},
        {"below 0 is 0: no rise", {-2.0f}, 0.0f, -1.0f},
        {"the same value again is no rise", {0.4f, 0.4f}, 0.4f, -1.0f},
    };
    Start();
    int n = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto a = Bound("a" + std::to_string(++n));
        RecordingPlatform::Achievement& platform = OnPlatform(*a);
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            platform.progress = -1.0f;
            a->SetProgress(c.values[i]);
        }
        EXPECT_FLOAT_EQ(a->GetProgress(), c.progress);
        EXPECT_FLOAT_EQ(platform.progress, c.lastPushed);
    }
}

TEST_F(AchievementProgressTest, PullResetAndPostMoveTheProgressAsThePlatformAndTheFlagsSay)
{
    Start();
    const auto a = Bound("a");
    RecordingPlatform::Achievement& platform = OnPlatform(*a);
    a->SetProgress(0.8f);
    platform.progress = 0.25f;
    a->PullProgress();
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.25f) << "a pull may lower the progress";

    a->SetProgress(0.6f);
    SetText(*a, "Persistent", "1");
    a->ResetProgress();
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.6f);
    EXPECT_FLOAT_EQ(platform.progress, 0.6f) << "a persistent achievement is not reset on the platform either";
    SetText(*a, "Persistent", "0");
    a->ResetProgress();
    EXPECT_FLOAT_EQ(a->GetProgress(), 0.0f);
    EXPECT_FLOAT_EQ(platform.progress, 0.0f);

    a->SetProgress(0.5f);
    SetText(*a, "WasPosted", "1");
    platform.progress = 0.0f;
    a->MarkPosted(2);
    EXPECT_EQ(a->GetWasPosted(), 3);
    EXPECT_FLOAT_EQ(platform.progress, 0.5f) << "a post pushes the progress again";
}

TEST_F(AchievementProgressTest, WithoutAPlatformOnlyProgressOneIsCompleted)
{
    Start();
    ASSERT_EQ(CKelm::Kelm()->GetPlatformServices(), nullptr);
    const auto a = Make<CAchievement>("a", "CAchievement");
    a->SetProgress(0.999f);
    EXPECT_FALSE(a->IsCompleted());
    a->SetProgress(1.0f);
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_EQ(a->Notify(Container(), At(1, Event::Collect, 0, Category::Item)), State::Pending);
}

// A primary type names the one identifier asked for: "GameCenter" without
// its identifier asks no platform, although "Facebook ID" is set.
TEST_F(AchievementProgressTest, APrimaryTypeWithoutItsIdentifierAsksNoPlatform)
{
    Start();
    m_platform = std::make_shared<RecordingPlatform>();
    m_platform->services[1]->known = {"fb.a"};
    m_platform->services[2]->known = {"fb.a"};
    CKelm::Kelm()->SetPlatformServices(m_platform);
    const auto a = Make<CAchievement>("a", "CAchievement");
    SetText(*a, "Facebook ID", "fb.a");
    m_platform->asked.clear();
    SetText(*a, "Primary Type", "1");
    EXPECT_TRUE(m_platform->asked.empty());
    EXPECT_EQ(a->GetIdentifier(), "");
    EXPECT_EQ(a->GetPlatformAchievement(), nullptr);
}

TEST_F(AchievementProgressTest, CompletingRaisesOneCollectEventUnlessTheAchievementIsCompleted)
{
    Start();
    const auto a = Bound("a");
    RecordingPlatform::Achievement& platform = OnPlatform(*a);

    // Progress 1 while the platform still says "not completed": no new push
    // (the progress does not rise), but the Collect event.
    a->SetProgress(1.0f);
    platform.progress = 0.5f;
    ASSERT_FALSE(a->IsCompleted());
    Frame();
    const size_t before = m_achievements->GetQueuedEventCount();
    a->Complete();
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), before + 1);
    EXPECT_FLOAT_EQ(platform.progress, 0.5f);

    // Completed on the platform: nothing at all.
    platform.progress = 1.0f;
    ASSERT_TRUE(a->IsCompleted());
    a->Complete();
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), before + 1);
}
} // namespace AchievementProgressTests
