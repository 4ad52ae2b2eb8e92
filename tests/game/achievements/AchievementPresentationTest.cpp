// What the player sees and keeps: the presentation queue (an achievement that
// waits for an Enter event, a target outside the active scene, no target),
// the finish-game achievement against the profile manager's start and finish
// of a run, the item panel of an achievements page, and the "gach" cheat with
// the progress kept across a restart and reset by a new game.
#include "AchievementTestSupport.h"

#include "game/achievements/AchievementItemPanel.h"
#include "game/achievements/FinishGameAchievement.h"
#include "project/Profile.h"
#include "scene/Hierarchy.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

#include <gmock/gmock.h>

#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class AchievementPresentationTest : public AchievementGame
{
public:
    std::shared_ptr<CBasicAchievement> OnGem(const std::string& name)
    {
        auto a = Make<CBasicAchievement>(name, "CBasicAchievement");
        if (a)
        {
            SetText(*a, "Type", std::to_string(Event::Collect));
            SetText(*a, "Category", std::to_string(Category::Item));
            SetText(*a, "Title", name);
        }
        return a;
    }
};
} // namespace

TEST_F(AchievementPresentationTest, AnAchievementThatWaitsForAnEnterIsPresentedAtTheNextEnter)
{
    Start();
    const auto a = OnGem("A");
    SetText(*a, "Present On Next Enter Event", "1");
    Post(Event::Collect, 0, Category::Item, "Gem");
    Frames(3);
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_TRUE(BannerTitles().empty());
    EXPECT_EQ(Container()->GetPresentationQueue().size(), 1u);
    Post(Event::Enter, 0, Category::Level, "Map");
    Frame();
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A"));
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
}

TEST_F(AchievementPresentationTest, ATargetOutsideTheActiveSceneKeepsTheQueueAndNoTargetDiscardsIt)
{
    Start();
    const auto elsewhere = Make<CHierarchyObject>("Elsewhere", "CWidget", AchievementsScene()->GetRoot());
    Refer(*Container(), "Scenario Target", elsewhere);
    OnGem("A");
    Post(Event::Collect, 0, Category::Item, "Gem");
    Frames(3);
    EXPECT_TRUE(BannerTitles().empty());
    EXPECT_EQ(Container()->GetPresentationQueue().size(), 1u) << "the queue waits for the target's scene";
    // Back in the active scene, the next call presents it.
    Refer(*Container(), "Scenario Target", nullptr);
    Refer(*Container(), "Secondary Scenario Target", Room("Hud"));
    Container()->PresentNextAchievement();
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A"));

    // Without any target the queue is dropped.
    Refer(*Container(), "Secondary Scenario Target", nullptr);
    const auto b = OnGem("B");
    Frames(70);
    Post(Event::Collect, 0, Category::Item, "Gem");
    Frames(3);
    EXPECT_TRUE(b->IsCompleted());
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
    EXPECT_TRUE(BannerTitles().empty());
}

// A banner plays its whole time across a scene switch: the switch plays out
// what the scene waits for (its fast-forwards before and after leaving the
// location), and a banner is nothing the scene waits for. (The banner of an
// achievement earned at a search's last find was cut 0.6 s in.)
TEST_F(AchievementPresentationTest, ABannerPlaysOnAcrossASceneSwitch)
{
    Start();
    OnGem("A");
    Post(Event::Collect, 0, Category::Item, "Gem");
    Frames(3);
    ASSERT_THAT(BannerTitles(), testing::ElementsAre("A"));
    const std::shared_ptr<IHierarchy> scene = Room("Hud")->GetHierarchy();
    ASSERT_NE(scene, nullptr);
    scene->FastForward(2);
    scene->FastForward(4);
    Frame();
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A")) << "the switch cut the banner";
    Frames(70);
    EXPECT_TRUE(BannerTitles().empty()) << "the banner ends at its own time";
}

TEST_F(AchievementPresentationTest, FinishingAGameCompletesTheAchievementOfItsDifficulty)
{
    struct
    {
        const char* name;
        int gameMode;
        int difficulty;
        bool changeDuringRun;
        bool completed;
        bool rejectionLine;
    } cases[] = {
        {"expert played on difficulty 2", 3, 2, false, true, false},
        {"a difficulty change during the run", 3, 2, true, false, true},
        {"casual played on advanced", 1, 1, false, false, false},
        {"difficulty 7 counts as advanced", 2, 7, false, true, false},
    };
    int player = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("player" + std::to_string(++player)); // a player of its own: no achievements of another case
        const char* const kRejection = "Mode: Difficulty was changed during gameplay. Rejecting achievement...";
        const size_t rejections = m_log.Count(kRejection);
        const auto a = Make<CFinishGameAchievement>("Mode", "CFinishGameAchievement");
        SetText(*a, "Game Mode", std::to_string(c.gameMode));
        const std::shared_ptr<IProfile> profile = Profiles()->GetCurrentProfile();
        ASSERT_NE(profile, nullptr);
        profile->SetDifficulty(c.difficulty);
        Frame(); // a change before the run does not count
        Profiles()->NotifyGameStarted(profile, 0);
        EXPECT_EQ(a->GetGameContentType(), 0);
        if (c.changeDuringRun)
        {
            profile->SetDifficulty(c.difficulty == 1 ? 0 : 1);
            Frame();
            profile->SetDifficulty(c.difficulty);
            Frame();
        }
        EXPECT_EQ(a->GetDifficultyChangeCount(), c.changeDuringRun ? 2 : 0);
        Profiles()->NotifyGameFinished(profile, 0);
        EXPECT_EQ(a->GetGameContentType(), 4);
        EXPECT_FALSE(a->IsCompleted()) << "only the Finish/Game event completes it";
        Post(Event::Finish, 0, Category::Game);
        Frame();
        EXPECT_EQ(a->IsCompleted(), c.completed);
        EXPECT_EQ(Container()->GetLastState(a), c.completed ? State::Completed : State::Pending);
        EXPECT_EQ(m_log.Count(kRejection) - rejections, c.rejectionLine ? 1u : 0u);
        TearDown();
        SetUp();
    }
}

// A run stored with a difficulty change count of the largest int still counts
// as changed at a further change, and its finish is rejected.
TEST_F(AchievementPresentationTest, AStoredDifficultyChangeCountOfTheLargestIntStaysChanged)
{
    Start("alice");
    const auto a = Make<CFinishGameAchievement>("Mode", "CFinishGameAchievement");
    ASSERT_NE(a, nullptr);
    SetText(*a, "Game Mode", "3");
    const std::shared_ptr<IProfile> profile = Profiles()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    profile->SetDifficulty(2);
    Frame();
    Profiles()->NotifyGameStarted(profile, 0);
    SetText(*a, "Difficulty Change Count", std::to_string(std::numeric_limits<int>::max()));
    profile->SetDifficulty(1);
    Frame();
    EXPECT_EQ(a->GetDifficultyChangeCount(), std::numeric_limits<int>::max());
    profile->SetDifficulty(2);
    Frame();
    Profiles()->NotifyGameFinished(profile, 0);
    Post(Event::Finish, 0, Category::Game);
    Frame();
    EXPECT_FALSE(a->IsCompleted());
    EXPECT_EQ(m_log.Count("Mode: Difficulty was changed during gameplay. Rejecting achievement..."), 1u);
}

// One run is watched at a time: a second start keeps the first, a finish of
// another content leaves it open, a Finish/Game event with no qualifying
// finish before it completes nothing, and a progress reset ends the watch
// (the finish that follows is not the watched run's). The achievement is told
// directly here; through the profile manager every start of the current
// player's game first resets the achievements not yet completed, and so
// starts the watch afresh.
TEST_F(AchievementPresentationTest, AFinishGameAchievementWatchesOneRunFromItsStartToItsOwnFinish)
{
    Start();
    const auto a = Make<CFinishGameAchievement>("Any", "CFinishGameAchievement");
    SetText(*a, "Game Mode", "0");
    const std::shared_ptr<IProfile> profile = Profiles()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    const auto finishEvent = [&]
    {
        Post(Event::Finish, 0, Category::Game);
        Frame();
        return a->IsCompleted();
    };
    EXPECT_FALSE(finishEvent()) << "no run finished";

    a->NotifyGameStarted(profile, 1);
    profile->SetDifficulty(profile->GetDifficulty() == 0 ? 1 : 0);
    Frame();
    ASSERT_EQ(a->GetDifficultyChangeCount(), 1);
    a->NotifyGameStarted(profile, 0);
    EXPECT_EQ(a->GetGameContentType(), 1) << "a second start changes nothing";
    EXPECT_EQ(a->GetDifficultyChangeCount(), 1);
    a->NotifyGameFinished(profile, 0);
    EXPECT_EQ(a->GetGameContentType(), 1) << "another content's finish leaves the run open";

    a->ResetProgress();
    EXPECT_EQ(a->GetGameContentType(), 4);
    a->NotifyGameFinished(profile, 1);
    EXPECT_FALSE(finishEvent()) << "the watch ended with the reset";

    Profiles()->NotifyGameStarted(profile, 1);
    EXPECT_EQ(a->GetGameContentType(), 1);
    EXPECT_EQ(a->GetDifficultyChangeCount(), 0) << "a start counts afresh";
    Profiles()->NotifyGameFinished(profile, 1);
    EXPECT_TRUE(finishEvent()) << "any difficulty, no change";
    EXPECT_FLOAT_EQ(a->GetProgress(), 1.0f);
}

// The achievement's monitor, declared outside the engine namespace, is what
// the profile manager calls; the manager holds it only weakly, so it ends
// with its achievement and later starts reach nothing.
TEST_F(AchievementPresentationTest, TheFinishGameMonitorLivesAsLongAsItsAchievement)
{
    Start();
    std::shared_ptr<CFinishGameAchievement> a = Make<CFinishGameAchievement>("Watch", "CFinishGameAchievement");
    ASSERT_NE(a, nullptr);
    const std::shared_ptr<IProfile> profile = Profiles()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    std::shared_ptr<IProfileMonitor> monitor = std::shared_ptr<::FinishGameAchievementProfileMonitor>(a->GetMonitor());
    ASSERT_NE(monitor, nullptr);
    monitor->OnGameStarted(profile, 1);
    EXPECT_EQ(a->GetGameContentType(), 1);
    monitor->OnGameFinished(profile, 1);
    EXPECT_EQ(a->GetGameContentType(), 4);
    const std::weak_ptr<IProfileMonitor> weak = monitor;
    monitor.reset();
    AchievementsScene()->DestroyObject(a);
    a.reset();
    Frame();
    EXPECT_TRUE(weak.expired()) << "the monitor outlived its achievement";
    Profiles()->NotifyGameStarted(profile, 1);
    Profiles()->NotifyGameFinished(profile, 1);
}

TEST_F(AchievementPresentationTest, TheItemPanelShowsProgressLockAndPost)
{
    Start();
    const auto a = OnGem("A");
    const auto root = m_scene->GetRoot();
    auto make = [&](const std::string& name, const std::string& cls)
    { return std::dynamic_pointer_cast<CHierarchyObject>(m_scene->CreateObject(name, cls, root)); };
    const auto locked = std::dynamic_pointer_cast<CHierarchyObject2D>(make("Locked", "CWidget"));
    const auto unlocked = std::dynamic_pointer_cast<CHierarchyObject2D>(make("Unlocked", "CWidget"));
    const auto posted = std::dynamic_pointer_cast<CHierarchyObject2D>(make("Posted", "CWidget"));
    const auto bar = std::dynamic_pointer_cast<CProgressBar>(make("Bar", "CProgressBar"));
    const auto label = std::dynamic_pointer_cast<CBaseLabel>(make("Count", "CLabel"));
    const auto panel = std::dynamic_pointer_cast<CAchievementItemPanel>(make("Panel", "CAchievementItemPanel"));
    ASSERT_TRUE(locked && unlocked && posted && bar && label && panel);
    EXPECT_TRUE(m_log.Contains("No target achievement selected for presentation: "));
    EXPECT_FALSE(panel->StorePost());
    EXPECT_TRUE(m_log.Contains("Error storing post information to Achievement in panel"));

    Refer(*panel, "Achievement", a);
    Refer(*panel, "Locked Content", locked);
    Refer(*panel, "Unlocked Content", unlocked);
    Refer(*panel, "Progress Bar", bar);
    Refer(*panel, "Progress Label", label);
    Refer(*panel, "Was Posted Icon", posted);
    const struct
    {
        float progress;
        int max;
        const char* text;
    } counts[] = {{0.0f, 0, "0/0"}, {0.25f, 0, "0/0"}, {0.25f, 10, "3/10"}, {1.0f, 10, "10/10"}};
    for (const auto& c : counts)
    {
        SCOPED_TRACE(c.text);
        a->SetProgress(c.progress);
        SetText(*panel, "Progress Max Value", std::to_string(c.max));
        panel->GenerateList();
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.progress);
        EXPECT_EQ(unlocked->GetVisibleFlag(), a->IsCompleted());
        EXPECT_EQ(locked->GetVisibleFlag(), !a->IsCompleted());
        EXPECT_FALSE(posted->GetVisibleFlag());
    }
    EXPECT_TRUE(a->IsCompleted());
    // A stored progress may be any float: the count stays within 0 and the
    // most.
    const struct
    {
        const char* progress;
        int max;
        const char* text;
    } stored[] = {{"1e30", 10, "10/10"}, {"-1e30", 10, "0/10"}, {"1e30", 0, "0/0"}, {"1e30", -4, "-4/-4"}};
    for (const auto& c : stored)
    {
        SCOPED_TRACE(c.progress);
        SetText(*a, "Progress", c.progress);
        SetText(*panel, "Progress Max Value", std::to_string(c.max));
        panel->GenerateList();
        EXPECT_EQ(label->GetText(), c.text);
    }
    SetText(*a, "Progress", "1");

    SetText(*a, "WasPosted", "1");
    EXPECT_TRUE(panel->StorePost());
    EXPECT_EQ(a->GetWasPosted(), 3);
    EXPECT_TRUE(posted->GetVisibleFlag());

    SetText(*a, "Hidden", "1");
    label->SetTranslatedText("kept");
    panel->GenerateList();
    EXPECT_FALSE(panel->GetVisibleFlag());
    EXPECT_EQ(label->GetText(), "kept") << "a hidden achievement touches nothing else";
}

// A panel opened in an editor scene presents nothing: it neither asks for its
// achievement nor hides itself.
TEST_F(AchievementPresentationTest, AnItemPanelInAnEditorSceneGeneratesNothing)
{
    const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
    const auto panel = std::dynamic_pointer_cast<CAchievementItemPanel>(
        editor->CreateObject("Panel", "CAchievementItemPanel", editor->GetRoot()));
    ASSERT_NE(panel, nullptr);
    panel->GenerateList();
    EXPECT_FALSE(m_log.Contains("No target achievement selected for presentation: "));
    EXPECT_TRUE(panel->GetVisibleFlag());
    editor->Finalize();
}

TEST_F(AchievementPresentationTest, GachCompletesAllWhichARestartKeepsAndANewGameResetsTheRest)
{
    Start();
    const auto kept = OnGem("Kept");
    const auto persistent = OnGem("Persistent");
    SetText(*persistent, "Persistent", "1");
    SetText(*persistent, "Count", "4");
    SetText(*kept, "Count", "4");
    Type("gach");
    EXPECT_TRUE(kept->IsCompleted());
    EXPECT_TRUE(persistent->IsCompleted());
    Frames(3);
    EXPECT_TRUE(BannerTitles().empty()) << "collected by the cheat, not presented";
    // A normal exit: the project closes and saves.

    // A later start of the game reads them back completed.
    TearDown();
    SetUp();
    Start();
    ASSERT_EQ(Container()->GetRegisteredAchievements().size(), 2u);
    for (const auto& a : Container()->GetRegisteredAchievements())
    {
        EXPECT_TRUE(a->IsCompleted()) << a->GetName();
    }

    // Incomplete ones are reset by a new game unless persistent.
    const auto fresh = OnGem("Fresh");
    const auto lasting = OnGem("Lasting");
    SetText(*fresh, "Count", "4");
    SetText(*lasting, "Count", "4");
    SetText(*lasting, "Persistent", "1");
    Post(Event::Collect, 0, Category::Item, "Gem");
    Frame();
    ASSERT_FLOAT_EQ(fresh->GetProgress(), 0.25f);
    ASSERT_FLOAT_EQ(lasting->GetProgress(), 0.25f);
    Profiles()->NotifyGameStarted(Profiles()->GetCurrentProfile(), 0);
    EXPECT_FLOAT_EQ(fresh->GetProgress(), 0.0f);
    EXPECT_EQ(fresh->GetRepetitionCount(), 0);
    EXPECT_FLOAT_EQ(lasting->GetProgress(), 0.25f);
    for (const auto& a : Container()->GetRegisteredAchievements())
    {
        if (a == fresh || a == lasting)
            continue;
        EXPECT_TRUE(a->IsCompleted()) << a->GetName();
    }
}

TEST_F(AchievementPresentationTest, FontTextsOfTheTitlesAndTheDebugPresentation)
{
    Start();
    const auto a = OnGem("A");
    const auto b = OnGem("B");
    const auto title = std::dynamic_pointer_cast<CBaseLabel>(Room("Banner")->FindChildByName("Title"));
    ASSERT_NE(title, nullptr);
    SetText(*title, "Font Name", "BannerFont");
    std::vector<std::pair<std::string, std::string>> pairs;
    Container()->GatherFontTexts(pairs);
    EXPECT_THAT(pairs, testing::Contains(std::make_pair(std::string("BannerFont"), std::string("A"))));
    EXPECT_THAT(pairs, testing::Contains(std::make_pair(std::string("BannerFont"), std::string("B"))));

    // "DebugPresentFirstAchievement" shows the first one, completed or not.
    Container()->DebugPresentFirstAchievement();
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A"));
    EXPECT_FALSE(a->IsCompleted());
    EXPECT_FALSE(b->IsCompleted());
}
