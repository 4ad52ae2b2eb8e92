// Which achievements an event reaches: the waiting basic achievements of the
// event's pattern and every achievement that is not waiting. Field changes,
// reported states and moves keep that right, also when one achievement changes
// another while an event is delivered.
#include "AchievementTestSupport.h"

#include "game/achievements/FinishAchievements.h"
#include "reflection/ClassRegistration.h"

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// A basic achievement that, when an event reaches it, gives another
// achievement a new "Type" (through its setter, as content would).
class CMeddlingAchievement : public CBasicAchievement
{
    TARVO_DECLARE_CLASS(CMeddlingAchievement, CBasicAchievement)

public:
    int Accept(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override
    {
        if (const std::shared_ptr<CBasicAchievement> other = victim.lock())
            other->SetType(newType);
        return CBasicAchievement::Accept(container, event);
    }
    std::weak_ptr<CBasicAchievement> victim;
    int newType = 0;
};

TARVO_IMPLEMENT_CLASS(CMeddlingAchievement, 0)

bool CMeddlingAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

class AchievementDeliveryTest : public AchievementGame
{
public:
    void SetUp() override
    {
        CMeddlingAchievement::GetStaticTypeInfo();
        AchievementGame::SetUp();
    }
    // A basic achievement counting ten events of the pattern (Attribute None).
    template <class T = CBasicAchievement>
    std::shared_ptr<T> Counter(const std::string& name, int event, int category,
                               std::shared_ptr<IHierarchyObject> parent = nullptr,
                               const std::string& className = "CBasicAchievement")
    {
        auto a = Make<T>(name, className, parent);
        if (a)
        {
            SetText(*a, "Type", std::to_string(event));
            SetText(*a, "Category", std::to_string(category));
            SetText(*a, "Count", "10");
        }
        return a;
    }
    void Send(const std::shared_ptr<CAchievementContainer>& container, float time, int event, int category)
    {
        container->NotifyAchievements(At(time, event, 0, category));
    }
};
} // namespace

TEST_F(AchievementDeliveryTest, AnEventReachesTheWaitingOnesOfItsPatternAndAllThatDoNotWait)
{
    Start();
    const auto container = Container();
    const auto a = Counter("A", Event::Collect, Category::Item);
    const auto b = Counter("B", Event::Collect, Category::Item);
    const auto c = Counter("C", Event::Use, Category::Item);
    Make<CFinishHiddenObjectAchievement>("F", "CFinishHiddenObjectAchievement");
    // None has reported here yet: every event reaches all four.
    EXPECT_EQ(container->GetDeliveryCount(Event::Finish, 0, Category::Game), 4u);

    Send(container, 1, Event::Collect, Category::Item);
    EXPECT_EQ(a->GetRepetitionCount(), 1);
    EXPECT_EQ(b->GetRepetitionCount(), 1);
    EXPECT_EQ(c->GetRepetitionCount(), 0);
    // Now the three basic ones wait; the finish achievement keeps its own rules.
    EXPECT_EQ(container->GetDeliveryCount(Event::Finish, 0, Category::Game), 1u);
    EXPECT_EQ(container->GetDeliveryCount(Event::Collect, 0, Category::Item), 3u);
    EXPECT_EQ(container->GetDeliveryCount(Event::Use, 0, Category::Item), 2u);
    EXPECT_EQ(container->GetDeliveryCount(Event::Collect, Attribute::Skip, Category::Item), 1u);

    Send(container, 2, Event::Use, Category::Item);
    Send(container, 3, Event::Collect, Category::Item);
    Send(container, 4, Event::Finish, Category::Game);
    EXPECT_EQ(a->GetRepetitionCount(), 2);
    EXPECT_EQ(b->GetRepetitionCount(), 2);
    EXPECT_EQ(c->GetRepetitionCount(), 1);

    // The second of two completed by one event is still presented second.
    SetText(*a, "Count", "1");
    SetText(*b, "Count", "1");
    Send(container, 5, Event::Collect, Category::Item);
    ASSERT_EQ(container->GetPresentationQueue().size() + (container->IsPresenting() ? 1u : 0u), 2u);
    EXPECT_EQ(container->GetPresentationQueue().back(), b);
}

TEST_F(AchievementDeliveryTest, AFieldChangeOfAWaitingAchievementMovesItToItsNewPattern)
{
    struct
    {
        const char* field;
        std::string value;
        int event; // an event that reaches it only after the change
        int attribute;
        int category;
        const char* expected; // a log line of its turn, or "" for a counted repetition
    } cases[] = {
        // No longer waiting: it hears every event, and this one is not a valid next step.
        {"Last State", std::to_string(State::Completed), Event::Finish, 0, Category::Game,
         "A: Invalid transition from Completed state to Pending."},
        {"Type", std::to_string(Event::Use), Event::Use, 0, Category::Item, ""},
        {"Attribute", std::to_string(Attribute::Skip), Event::Collect, Attribute::Skip, Category::Item, ""},
        {"Category", std::to_string(Category::Level), Event::Collect, 0, Category::Level, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field);
        Start();
        const auto container = Container();
        const auto a = Counter("A", Event::Collect, Category::Item);
        Send(container, 1, Event::Collect, Category::Item);
        ASSERT_EQ(a->GetRepetitionCount(), 1);
        ASSERT_EQ(container->GetDeliveryCount(c.event, c.attribute, c.category), 0u);

        SetText(*a, c.field, c.value);
        EXPECT_EQ(container->GetDeliveryCount(c.event, c.attribute, c.category), 1u);
        container->NotifyAchievements(At(2, c.event, c.attribute, c.category));
        if (*c.expected)
            EXPECT_TRUE(m_log.Contains(c.expected));
        else
            EXPECT_EQ(a->GetRepetitionCount(), 2);
        TearDown();
        m_project.reset();
        SetUp();
    }
}

TEST_F(AchievementDeliveryTest, AWaitingAchievementChangedDuringAnEventIsJudgedAtItsTurn)
{
    Start();
    const auto container = Container();
    const auto meddler =
        Counter<CMeddlingAchievement>("M", Event::Collect, Category::Item, nullptr, "CMeddlingAchievement");
    const auto victim = Counter("V", Event::Use, Category::Item);
    const auto later = Counter("L", Event::Use, Category::Item);
    Send(container, 1, Event::Use, Category::Item);
    ASSERT_EQ(victim->GetRepetitionCount(), 1);
    ASSERT_EQ(container->GetDeliveryCount(Event::Collect, 0, Category::Item), 1u) << "only M";

    // M is reached first and turns V into a Collect counter: V, after M in the
    // list, hears this very event; L does not.
    meddler->victim = victim;
    meddler->newType = Event::Collect;
    Send(container, 2, Event::Collect, Category::Item);
    EXPECT_EQ(meddler->GetRepetitionCount(), 1);
    EXPECT_EQ(victim->GetRepetitionCount(), 2);
    EXPECT_EQ(later->GetRepetitionCount(), 1);
    EXPECT_EQ(container->GetDeliveryCount(Event::Collect, 0, Category::Item), 2u);
}

TEST_F(AchievementDeliveryTest, AnAchievementInTwoContainersWaitsInNeitherAndMovesWithItsIndexEntry)
{
    Start();
    const auto first = Container();
    const auto second = Make<CAchievementContainer>("Other", "CAchievementContainer", AchievementsScene()->GetRoot());
    const auto a = Counter("A", Event::Collect, Category::Item);
    Send(first, 1, Event::Collect, Category::Item);
    ASSERT_EQ(first->GetDeliveryCount(Event::Finish, 0, Category::Game), 0u);

    // Registered by hand with a second container too: each of them notifies it.
    second->RegisterAchievement(a);
    EXPECT_EQ(first->GetDeliveryCount(Event::Finish, 0, Category::Game), 1u);
    EXPECT_EQ(second->GetDeliveryCount(Event::Finish, 0, Category::Game), 1u);
    Send(second, 2, Event::Collect, Category::Item);
    Send(first, 3, Event::Collect, Category::Item);
    EXPECT_EQ(a->GetRepetitionCount(), 3);

    // The second container goes: the first one's achievement waits again.
    AchievementsScene()->DestroyObject(second);
    EXPECT_TRUE(second->GetActiveAchievements().empty());
    Send(first, 4, Event::Collect, Category::Item);
    EXPECT_EQ(a->GetRepetitionCount(), 4);
    EXPECT_EQ(first->GetDeliveryCount(Event::Finish, 0, Category::Game), 0u);

    // Moved under a third: gone from the first's index, waiting in the third's.
    const auto third = Make<CAchievementContainer>("Third", "CAchievementContainer", AchievementsScene()->GetRoot());
    ASSERT_TRUE(AchievementsScene()->MoveObject(a, third));
    EXPECT_EQ(first->GetDeliveryCount(Event::Collect, 0, Category::Item), 0u);
    Send(first, 5, Event::Collect, Category::Item);
    EXPECT_EQ(a->GetRepetitionCount(), 4);
    Send(third, 6, Event::Collect, Category::Item);
    EXPECT_EQ(a->GetRepetitionCount(), 5);
    EXPECT_EQ(third->GetDeliveryCount(Event::Finish, 0, Category::Game), 0u);
    EXPECT_EQ(third->GetDeliveryCount(Event::Collect, 0, Category::Item), 1u);
}
