// The container: the scope stack of Enter and Leave events, the switches that
// stop it, the registration that follows an achievement wherever it moves,
// event achievements collected through the queue, and a container that goes.
#include "AchievementTestSupport.h"

#include "game/achievements/CollectAchievementAction.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Fixture that drives a container with hand-made events and reads the result back as text or
// repetition counts. Most tests call NotifyAchievements directly, so an event takes effect within
// the call. Those that use Post or an achievement's own Collect go through the queue and need a
// Frame before anything is delivered.
class AchievementContainerTest : public AchievementGame
{
public:
    // The scope stack as "Level:Box,Key | Minigame:Gem".
    std::string Scopes() const
    {
        // Stays empty for an empty stack, so "" in an expectation means that no scope is open at
        // all.
        std::string text;
        for (const auto& scope : Container()->GetScopeStack())
        {
            if (!text.empty())
                text += " | ";
            // The first entry names the whole scope, since entries of one scope share their
            // category. front() relies on a scope never being empty while it is on the stack.
            text += EAchievementCategory::ToString(scope.front().category) + ":";
            // An event without a subject leaves a null object in its scope, printed as "-": an
            // Enter of Level with no object reads "Level:-".
            for (size_t i = 0; i < scope.size(); ++i)
                text += (i ? "," : "") + (scope[i].object ? scope[i].object->GetName() : std::string("-"));
        }
        return text;
    }
    // Makes an achievement that counts Collect events of Item. Ten are needed to complete it, so
    // the one or two sent by a test show up as repetitions and never finish it. Without a parent
    // it lands in the game's own container. Returns null if the object could not be made.
    std::shared_ptr<CBasicAchievement> Counter(const std::string& name, std::shared_ptr<IHierarchyObject> parent = nullptr)
    {
        auto a = Make<CBasicAchievement>(name, "CBasicAchievement", parent);
        if (a)
        {
            SetText(*a, "Type", std::to_string(Event::Collect));
            SetText(*a, "Category", std::to_string(Category::Item));
            SetText(*a, "Count", "10");
        }
        return a;
    }
    // Hands the event straight to the given container, past the queue, so a test can choose which
    // of two containers hears it.
    void Collect(const std::shared_ptr<CAchievementContainer>& container, float time)
    {
        container->NotifyAchievements(At(time, Event::Collect, 0, Category::Item, "Gem"));
    }
};
} // namespace

TEST_F(AchievementContainerTest, EnterEventsOfOneCategoryShareAScopeAndLeaveEventsCloseIt)
{
    Start();
    const auto container = Container();
    // The content's load opened its own scope at the bottom.
    EXPECT_EQ(Scopes(), "Game:Standard");
    container->NotifyAchievements(At(1, Event::Enter, 0, Category::Level, "Box"));
    container->NotifyAchievements(At(2, Event::Enter, 0, Category::Level, "Key"));
    EXPECT_EQ(Scopes(), "Game:Standard | Level:Box,Key");
    container->NotifyAchievements(At(3, Event::Enter, 0, Category::Minigame, "Gem"));
    EXPECT_EQ(Scopes(), "Game:Standard | Level:Box,Key | Minigame:Gem");
    // Map has the top scope's category but is not its last subject, so nothing closes. The Leave
    // of Box fails too: its Level scope lies below Minigame, and Key was entered after it.
    container->NotifyAchievements(At(4, Event::Leave, 0, Category::Minigame, "Map"));
    container->NotifyAchievements(At(4, Event::Leave, 0, Category::Level, "Box"));
    EXPECT_EQ(Scopes(), "Game:Standard | Level:Box,Key | Minigame:Gem")
        << "a Leave of a subject not on top changes nothing";
    container->NotifyAchievements(At(5, Event::Leave, 0, Category::Minigame, "Gem"));
    EXPECT_EQ(Scopes(), "Game:Standard | Level:Box,Key");
    // Subjects must leave in reverse order of entering. Key goes first and makes Box the last one;
    // the Leave of Box then empties the scope, which removes it from the stack.
    container->NotifyAchievements(At(6, Event::Leave, 0, Category::Level, "Key"));
    container->NotifyAchievements(At(7, Event::Leave, 0, Category::Level, "Box"));
    EXPECT_EQ(Scopes(), "Game:Standard");
    // A surplus Leave, with no Level scope left, must not pop the Game scope at the bottom.
    container->NotifyAchievements(At(8, Event::Leave, 0, Category::Level, "Box"));
    EXPECT_EQ(Scopes(), "Game:Standard");
}

TEST_F(AchievementContainerTest, WithoutGameContentWhenDisabledAndInExtrasTheScopesStayUnchanged)
{
    struct
    {
        const char* name;
        const char* scene;
        const char* enabled;
        bool counts;        // whether the achievements still see the events
        const char* scopes; // the content's own scope, opened in the first frame (when Enabled was still on)
    } cases[] = {
        {"no game content", "title", "1", true, ""},
        {"Enabled off", "room", "0", false, "Game:Standard"},
        {"extras without Enabled In Extras", "gallery", "1", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("alice", c.scene);
        const auto counter = Counter("C");
        // Set after Start, when the load has already opened its scope. Switching off freezes the
        // stack as it stands and does not clear it, hence "Game:Standard" in that row.
        SetText(*Container(), "Enabled", c.enabled);
        // False in all three rows, even in the first, where achievements do see events: no counter
        // matches an Enter of Level. Whether events get through is therefore read from the
        // repetition count below.
        EXPECT_FALSE(Container()->NotifyAchievements(At(1, Event::Enter, 0, Category::Level, "Box")));
        Collect(Container(), 2);
        EXPECT_EQ(Scopes(), c.scopes);
        EXPECT_EQ(counter->GetRepetitionCount(), c.counts ? 1 : 0);
        // Each row needs a fresh game. The closing SetUp also leaves a live one for the TearDown
        // that the test framework runs after the body.
        TearDown();
        m_project.reset();
        SetUp();
    }
}

TEST_F(AchievementContainerTest, InExtrasEnabledInExtrasLetsTheEventsThrough)
{
    Start("alice", "gallery");
    const auto counter = Counter("C");
    SetText(*Container(), "Enabled In Extras", "1");
    Container()->NotifyAchievements(At(1, Event::Enter, 0, Category::Level));
    Collect(Container(), 2);
    EXPECT_EQ(Scopes(), "Level:-");
    EXPECT_EQ(counter->GetRepetitionCount(), 1);
}

TEST_F(AchievementContainerTest, AnAchievementMovedToAnotherContainerIsNotifiedOnlyByTheNewOne)
{
    Start();
    const auto first = Container();
    const auto second = Make<CAchievementContainer>("Other", "CAchievementContainer", AchievementsScene()->GetRoot());
    // A plain object between container and achievement: Nested must be registered through its
    // ancestor, not just through a direct parent.
    const auto group = Make<CHierarchyObject>("Group", "CHierarchyObject", first);
    const auto direct = Counter("Direct");
    const auto nested = Counter("Nested", group);
    EXPECT_EQ(first->GetActiveAchievements().size(), 2u);

    // Initialised twice: listed and counted once.
    direct->InitializePlatformAchievement();
    EXPECT_EQ(first->GetRegisteredAchievements().size(), 2u);
    EXPECT_EQ(first->GetActiveAchievements().size(), 2u);
    Collect(first, 1);
    EXPECT_EQ(direct->GetRepetitionCount(), 1);

    // Moved itself, and moved with its parent.
    ASSERT_TRUE(AchievementsScene()->MoveObject(direct, second));
    // Nested itself is not moved here, only its parent, yet its registration has to follow.
    ASSERT_TRUE(AchievementsScene()->MoveObject(group, second));
    EXPECT_TRUE(first->GetActiveAchievements().empty());
    EXPECT_THAT(second->GetActiveAchievements(), testing::UnorderedElementsAre(direct, nested));
    EXPECT_EQ(direct->GetContainer(), second);
    EXPECT_EQ(nested->GetContainer(), second);
    // Both stay at 1, the count from the first Collect: the old container no longer reaches them.
    // The next one, sent to the new container, takes both to 2.
    Collect(first, 2);
    EXPECT_EQ(direct->GetRepetitionCount(), 1);
    EXPECT_EQ(nested->GetRepetitionCount(), 1);
    Collect(second, 3);
    EXPECT_EQ(direct->GetRepetitionCount(), 2);
    EXPECT_EQ(nested->GetRepetitionCount(), 2);

    // Out of every container: registered nowhere.
    ASSERT_TRUE(AchievementsScene()->MoveObject(group, AchievementsScene()->GetRoot()));
    EXPECT_THAT(second->GetActiveAchievements(), testing::ElementsAre(direct));
    EXPECT_EQ(nested->GetContainer(), nullptr);
    AchievementsScene()->DestroyObject(direct);
    EXPECT_TRUE(second->GetRegisteredAchievements().empty());
}

TEST_F(AchievementContainerTest, ADestroyedContainerLeavesTheNodeAndPresentsNothing)
{
    Start();
    Counter("C");
    const auto container = Container();
    ASSERT_EQ(m_achievements->GetContainer().get(), static_cast<IAchievementContainer*>(container.get()));
    AchievementsScene()->DestroyObject(container);
    EXPECT_EQ(m_achievements->GetContainer(), nullptr);
    // Goes through the queue, because the missed event is logged at the broadcast, where the
    // container is looked up.
    Post(Event::Collect, 0, Category::Item, "Gem");
    Frame();
    EXPECT_TRUE(BannerTitles().empty());
    EXPECT_TRUE(m_log.Contains("Achievements: Context is set, but container is invalid. Event was missed."));
}

// A container that goes while completed achievements wait for their banner
// lets go of them: none is kept alive by its queue, and none is shown.
TEST_F(AchievementContainerTest, ADestroyedContainerReleasesItsQueuedAchievementsUnshown)
{
    Start();
    const auto container = Container();
    const auto elsewhere = Make<CHierarchyObject>("Elsewhere", "CWidget", AchievementsScene()->GetRoot());
    Refer(*container, "Scenario Target", elsewhere);
    // Weak pointers, so that the test itself does not keep the achievements alive and expired()
    // tells whether the container let go.
    std::vector<std::weak_ptr<CAchievement>> queued;
    for (const char* name : {"A", "B"})
    {
        const auto a = Counter(name);
        // Replaces the count of 10, so the single Collect below completes both.
        SetText(*a, "Count", "1");
        queued.push_back(a);
    }
    Post(Event::Collect, 0, Category::Item, "Gem");
    Frames(3);
    ASSERT_EQ(container->GetPresentationQueue().size(), 2u) << "waiting for the target's scene";

    // The local pointer keeps the container object alive past its destruction, so its queue can
    // still be inspected.
    AchievementsScene()->DestroyObject(container);
    EXPECT_TRUE(container->GetPresentationQueue().empty());
    for (const auto& a : queued)
        EXPECT_TRUE(a.expired());
    // Takes away the reason for waiting. Were anything still queued, it could now be shown, so the
    // empty banner list proves more than a continued wait.
    Refer(*container, "Scenario Target", Room("Hud"));
    container->PresentNextAchievement();
    Frames(3);
    EXPECT_TRUE(BannerTitles().empty());
}

TEST_F(AchievementContainerTest, CollectingAnEventAchievementPostsOneEventThatCompletesItAtTheNextBroadcast)
{
    Start();
    const auto a = Make<CEventAchievement>("Diary", "CEventAchievement");
    const auto other = Make<CEventAchievement>("Other", "CEventAchievement");
    SetText(*a, "Title", "Diary");
    Frames(640);
    // Read before Collect, since the logged event must carry the time of collection, not that of
    // the later broadcast. Played time is scaled by 0.001 for the event: 2500 becomes 2.5.
    const uint32_t collectedAt = PlayedTime();
    a->Collect();
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 1u);
    EXPECT_FALSE(a->IsCompleted());
    Frame();
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_FALSE(other->IsCompleted()) << "the event is about the first one only";
    EXPECT_TRUE(m_log.Contains(CProject_Achievements::FormatEvent(SAchievementEvent(
        SAchievementEvent(Event::Collect, Category::Achievement, std::dynamic_pointer_cast<CHierarchyObject>(a)),
        float(collectedAt) * 0.001f))));
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("Diary"));
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 0u) << "a Collect of an achievement raises no further Collect";
    // Already completed, so nothing is posted this time.
    a->Collect();
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 0u);
}

TEST_F(AchievementContainerTest, TheCollectActionCollectsItsEventAchievementOrLogsWithoutOne)
{
    Start();
    const auto a = Make<CEventAchievement>("Diary", "CEventAchievement");
    const auto action = Make<CCollectAchievementAction>("Collect", "CCollectAchievementAction",
                                                         AchievementsScene()->GetRoot());
    EXPECT_FALSE(action->DoFireAction());
    EXPECT_TRUE(m_log.Contains("Failed to collect event achievement. Target is not set."));
    Refer(*action, "Achievement", a);
    // The result tells whether a target was set, not whether something was collected: it is true
    // again below, when the achievement is already complete and no event is queued.
    EXPECT_TRUE(action->DoFireAction());
    Frame();
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_TRUE(action->DoFireAction()) << "a completed achievement ignores the collection";
    EXPECT_EQ(m_achievements->GetQueuedEventCount(), 0u);
}
