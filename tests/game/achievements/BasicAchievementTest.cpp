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
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Adds a maker for basic achievements to the running game, so that a test states just the event,
// the category and the count it needs.
class BasicAchievementTest : public AchievementGame
{
protected:
    // Sets the fields through SetText, the same property path that corrects bad values and
    // restarts a run. Returns null when Make failed, which has then already recorded a test
    // failure; callers that use the result assert on it.
    std::shared_ptr<CBasicAchievement> Basic(const std::string& name, int event, int category, int count)
    {
        auto achievement = Make<CBasicAchievement>(name, "CBasicAchievement");
        if (!achievement)
            return nullptr;
        SetText(*achievement, "Type", std::to_string(event));
        SetText(*achievement, "Category", std::to_string(category));
        SetText(*achievement, "Count", std::to_string(count));
        // The title is what the banner shows, so BannerTitles can identify an achievement by the
        // name given here.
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

    // Post hands the event to the project and the Frame after it delivers it. Box, Key and no
    // object at all count alike, because this achievement lists no objects and is not strict.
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

    // Moves the clock past one second, so that the later conversion to seconds works on a real
    // value. Start ran 1 frame and the events 2; with these 100 and the next one the frame clock
    // stands at 104 frames, or 1625 ms.
    Frames(100);
    Post(Event::Finish, Attribute::None, Category::Minigame);
    Frame();
    // Must be read before another Frame, because the Collect event carries the time of the
    // completing frame and the clock would move on.
    const uint32_t completedAt = PlayedTime();
    EXPECT_GT(completedAt, 1000u);
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_EQ(m_log.Count("Achievement \"A\": Pending -> Completed"), 1u);
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A"));
    // The container's Collect event is queued with the play time in seconds.
    ASSERT_EQ(m_achievements->GetQueuedEventCount(), 1u);
    // The queued Collect event is broadcast in this frame, and its log line is compared with the
    // text of an event built from the saved time.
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

// A run stored one short of its Count, or at it, completes with the next
// repetition, also at a Count of the largest int.
struct SStoredRunCase
{
    // The Count to reach and the repetitions already stored before the one event of the test
    // arrives.
    int count, repetitions;
};

class BasicAchievementStoredRunTest : public BasicAchievementTest, public testing::WithParamInterface<SStoredRunCase>
{
};

TEST_P(BasicAchievementStoredRunTest, ARunAtOrOneShortOfItsCountCompletesWithTheNextRepetition)
{
    const SStoredRunCase& c = GetParam();
    Start();
    const auto a = Basic("A", Event::Finish, Category::Minigame, c.count);
    ASSERT_NE(a, nullptr);
    // Has to follow Basic, which sets Count: a change of Count restarts the run and would wipe the
    // stored repetitions.
    SetText(*a, "Repetition Count", std::to_string(c.repetitions));
    ASSERT_EQ(a->GetRepetitionCount(), c.repetitions);
    Post(Event::Finish, Attribute::None, Category::Minigame, "Box");
    Frame();
    EXPECT_TRUE(a->IsCompleted());
    // The run ends at Count and not beyond it. With {3, 2} the event brings 2 to 3; with {3, 3} it
    // stays at 3.
    EXPECT_EQ(a->GetRepetitionCount(), c.count);
    EXPECT_EQ(m_log.Count("Achievement \"A\": Pending -> Completed"), 1u);
}

// The last two rows sit at the edge of int, where adding one to a stored run equal to Count would
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Runs, BasicAchievementStoredRunTest,
    testing::Values(SStoredRunCase{3, 2}, SStoredRunCase{3, 3},
                    SStoredRunCase{std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1},
                    SStoredRunCase{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}));

TEST_F(BasicAchievementTest, TheBannerLastsOneSecondAndTheNextOneWaitsForItsEnd)
{
    Start();
    // Both achievements wait for the same event, so one Gem completes them in the same frame and
    // their banners compete for the HUD.
    Basic("A", Event::Collect, Category::Item, 1);
    Basic("B", Event::Collect, Category::Item, 1);
    Post(Event::Collect, Attribute::None, Category::Item, "Gem");
    Frame();
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A"));
    // The queue holds what is still waiting: B is in it, while A has left it and is playing.
    EXPECT_EQ(Container()->GetPresentationQueue().size(), 1u);
    // The banner's forced time is 1 s. After 60 frames 0.9375 s have passed and A is still up; 8
    // more make 1.0625 s, so A has ended and B has taken its place.
    Frames(60);
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("A")) << "still within the second";
    Frames(8);
    EXPECT_THAT(BannerTitles(), testing::ElementsAre("B")) << "the first clone ended and deleted itself";
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
    // 70 frames are about 1.09 s, enough for B to end as well, with nothing left to follow it.
    Frames(70);
    EXPECT_TRUE(BannerTitles().empty());
    EXPECT_FALSE(Container()->IsPresenting());
}

namespace
{
// One rule case: the set-up of a fresh "Collect Item" achievement, the events
// it gets (directly from the container, with their times), and what it shows
// afterwards.
struct RuleCase
{
    const char* name;
    int count;
    // May be null when a case needs no more than type, category and count; the loop tests for
    // that, since calling an empty std::function throws.
    std::function<void(BasicAchievementTest&, CBasicAchievement&)> setUp;
    // A plain function pointer, so the lambdas in the table cannot capture and reach the room
    // through the test passed to them.
    std::vector<SAchievementEvent> (*events)(BasicAchievementTest&);
    bool completed;
    int repetitions;
    // Not simply repetitions divided by count: the cases expect progress to stay at its best value
    // when a run restarts. A run that reached 1 of 2 and was reset shows 0 repetitions and 0.5.
    float progress;
    // Matched as parts of log lines. An empty list means that the case does not check the log.
    std::vector<std::string> lines; // each logged once
};
} // namespace

TEST_F(BasicAchievementTest, RulesDecideWhichEventsCountAsATable)
{
    // One game serves the whole table, so each case has to remove its achievement and close the
    // scopes it opened.
    Start();
    const std::vector<RuleCase> cases = {
        {"wrong attribute ignored", 1, nullptr,
         [](BasicAchievementTest& t) { return std::vector{t.At(1, Event::Collect, Attribute::Good, Category::Item)}; },
         false, 0, 0.0f, {}},
        {"context objects, not strict: a listed object counts", 2,
         [](BasicAchievementTest& t, CBasicAchievement& a) { t.Append(a, "Context", "Objects", t.Room("Box")); },
         [](BasicAchievementTest& t)
         {
             // Key is not listed and the second event has no object, so neither counts. Box is the
             // one match and gives 1 of 2.
             return std::vector{t.At(1, Event::Collect, 0, Category::Item, "Key"),
                                t.At(2, Event::Collect, 0, Category::Item),
                                t.At(3, Event::Collect, 0, Category::Item, "Box")};
         },
         false, 1, 0.5f, {"R: 1/2 repetitions are done."}},
        {"no context objects, strict: only events without an object", 2,
         [](BasicAchievementTest& t, CBasicAchievement& a) { t.SetText(a, "Strict", "1"); },
         [](BasicAchievementTest& t)
         {
             return std::vector{t.At(1, Event::Collect, 0, Category::Item, "Box"),
                                t.At(2, Event::Collect, 0, Category::Item)};
         },
         false, 1, 0.5f, {}},
        {"context objects, strict: the object must be in the innermost scope", 3,
         [](BasicAchievementTest& t, CBasicAchievement& a)
         {
             // Both objects are listed, so being listed cannot explain a refusal; what decides is
             // the scope. At 5 s Box is listed and still open, but Key's scope lies inside it, so
             // the event is refused. The events at 3 s and 6 s make 2 of 3.
             t.Append(a, "Context", "Objects", t.Room("Box"));
             t.Append(a, "Context", "Objects", t.Room("Key"));
             t.SetText(a, "Strict", "1");
         },
         [](BasicAchievementTest& t)
         {
             return std::vector{t.At(1, Event::Collect, 0, Category::Item, "Box"), // no scope yet
                                t.At(2, Event::Enter, 0, Category::Level, "Box"),
                                t.At(3, Event::Collect, 0, Category::Item, "Box"), // counts
                                t.At(4, Event::Enter, 0, Category::Minigame, "Key"),
                                t.At(5, Event::Collect, 0, Category::Item, "Box"), // outer scope only
                                t.At(6, Event::Collect, 0, Category::Item, "Key"), // counts
                                t.At(7, Event::Leave, 0, Category::Minigame, "Key"),
                                t.At(8, Event::Leave, 0, Category::Level, "Box")};
         },
         false, 2, 2.0f / 3.0f, {}},
        {"in order B then C completes", 2,
         [](BasicAchievementTest& t, CBasicAchievement& a)
         {
             // The expected sequence starts at the second entry: Key, at index 1, is the first
             // repetition and Gem, at index 2, the second. A Count of 2 thus goes with a list of
             // three.
             t.SetText(a, "In Order", "1");
             for (const char* name : {"Box", "Key", "Gem"})
                 t.Append(a, "Event", "Objects", t.Room(name));
         },
         [](BasicAchievementTest& t)
         {
             return std::vector{t.At(1, Event::Collect, 0, Category::Item, "Key"),
                                t.At(2, Event::Collect, 0, Category::Item, "Gem")};
         },
         true, 2, 1.0f, {}},
        {"in order, the first listed first resets", 2,
         [](BasicAchievementTest& t, CBasicAchievement& a)
         {
             t.SetText(a, "In Order", "1");
             for (const char* name : {"Box", "Key", "Gem"})
                 t.Append(a, "Event", "Objects", t.Room(name));
         },
         [](BasicAchievementTest& t)
         {
             // Key gives 1 of 2, then Box comes where Gem is due. The run falls to 0 while
             // progress keeps 0.5.
             return std::vector{t.At(1, Event::Collect, 0, Category::Item, "Key"),
                                t.At(2, Event::Collect, 0, Category::Item, "Box")};
         },
         false, 0, 0.5f, {"R: Progress was made not in order."}},
        {"in order, a two-entry list is too short", 2,
         [](BasicAchievementTest& t, CBasicAchievement& a)
         {
             t.SetText(a, "In Order", "1");
             t.Append(a, "Event", "Objects", t.Room("Box"));
             t.Append(a, "Event", "Objects", t.Room("Key"));
         },
         [](BasicAchievementTest& t)
         {
             // Key at index 1 is accepted, but the second repetition would need index 2 and the
             // list ends at 1, so the run is dropped with the message on the list's length.
             return std::vector{t.At(1, Event::Collect, 0, Category::Item, "Key"),
                                t.At(2, Event::Collect, 0, Category::Item, "Box")};
         },
         false, 0, 0.5f,
         {"R: Invalid achievement repetition count. List of event object is incomplete or repetition count is too "
          "high."}},
        {"instance 10 s: 0, 5, 20 s starts a new run", 3,
         [](BasicAchievementTest& t, CBasicAchievement& a) { t.SetText(a, "Instance", "10"); },
         [](BasicAchievementTest& t)
         {
             // The limit applies to the gap between neighbouring events. From 0 to 5 s it is 5 and
             // passes; from 5 to 20 s it is 15 and fails. The late event opens the new run, hence
             // 1 repetition, while progress stays at 2/3.
             return std::vector{t.At(0, Event::Collect, 0, Category::Item), t.At(5, Event::Collect, 0, Category::Item),
                                t.At(20, Event::Collect, 0, Category::Item)};
         },
         false, 1, 2.0f / 3.0f, {"R: Instance time constrain failed."}},
        {"instance 10 s: exactly 10 s passes", 3,
         [](BasicAchievementTest& t, CBasicAchievement& a) { t.SetText(a, "Instance", "10"); },
         [](BasicAchievementTest& t)
         {
             // The limit is inclusive: a gap equal to it still continues the run.
             return std::vector{t.At(0, Event::Collect, 0, Category::Item),
                                t.At(10, Event::Collect, 0, Category::Item)};
         },
         false, 2, 2.0f / 3.0f, {"R: 2/3 repetitions are done."}},
        {"overall 30 s: 0 and 31 s start a new run", 2,
         [](BasicAchievementTest& t, CBasicAchievement& a) { t.SetText(a, "Overall", "30"); },
         [](BasicAchievementTest& t)
         {
             // Overall covers the whole run, counted from its first event. At 31 s the limit of 30
             // is passed, so the second event becomes the first of a new run.
             return std::vector{t.At(0, Event::Collect, 0, Category::Item),
                                t.At(31, Event::Collect, 0, Category::Item)};
         },
         false, 1, 0.5f, {"R: Overall time constrain failed."}},
        {"overall 30 s: 0 and 30 s complete", 2,
         [](BasicAchievementTest& t, CBasicAchievement& a) { t.SetText(a, "Overall", "30"); },
         [](BasicAchievementTest& t)
         {
             return std::vector{t.At(0, Event::Collect, 0, Category::Item),
                                t.At(30, Event::Collect, 0, Category::Item)};
         },
         true, 2, 1.0f, {}},
    };
    for (const RuleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log grows over the whole table and the achievement is called "R" in each case, so
        // lines are counted from this point on to keep earlier cases out.
        const size_t before = m_log.Lines().size();
        const auto a = Make<CBasicAchievement>("R", "CBasicAchievement");
        ASSERT_NE(a, nullptr);
        SetText(*a, "Type", std::to_string(Event::Collect));
        SetText(*a, "Category", std::to_string(Category::Item));
        SetText(*a, "Count", std::to_string(c.count));
        if (c.setUp)
            c.setUp(*this, *a);
        // Goes straight to the container, past the project's queue. No frame runs in the loop, so
        // the time limits see just the times given to At.
        for (const SAchievementEvent& event : c.events(*this))
            Container()->NotifyAchievements(event);
        EXPECT_EQ(a->IsCompleted(), c.completed);
        EXPECT_EQ(a->GetRepetitionCount(), c.repetitions);
        EXPECT_FLOAT_EQ(a->GetProgress(), c.progress);
        const std::vector<std::string> all = m_log.Lines();
        const std::vector<std::string> lines(all.begin() + std::ptrdiff_t(before), all.end());
        for (const std::string& line : c.lines)
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(line) != std::string::npos; }),
                      1)
                << line;
        // A scope left open would change the innermost scope that a later strict case is judged
        // by.
        EXPECT_TRUE(OnlyTheContentsScopeIsOpen());
        // Takes the achievement out of the active list, so that the next case's events do not
        // reach it as well.
        AchievementsScene()->DestroyObject(a);
        EXPECT_TRUE(Container()->GetActiveAchievements().empty());
    }
}

TEST_F(BasicAchievementTest, ACountOfZeroIsCorrectedAndAResetAfterCompletionLogsTheInvalidTransition)
{
    Start();
    const auto a = Basic("A", Event::Collect, Category::Item, 2);
    Container()->NotifyAchievements(At(1, Event::Collect, 0, Category::Item));
    ASSERT_EQ(a->GetRepetitionCount(), 1);
    // The property accepts the text, and the object then corrects the value to 1 and logs it.
    // Because Count changed from 2, the repetition already made is lost.
    SetText(*a, "Count", "0");
    EXPECT_EQ(Text(*a, "Count"), "1");
    EXPECT_TRUE(m_log.Contains("A: Repetition count must be positive number."));
    EXPECT_EQ(a->GetRepetitionCount(), 0) << "a changed count restarts the run";

    // With Count now at 1, a single event is enough to complete it.
    Container()->NotifyAchievements(At(2, Event::Collect, 0, Category::Item));
    ASSERT_TRUE(a->IsCompleted());
    EXPECT_EQ(a->GetLastState(), State::Completed);
    a->ResetProgress();
    EXPECT_FALSE(a->IsCompleted());
    EXPECT_EQ(a->GetLastState(), State::Completed) << "a reset keeps the last state";
    // The reset cleared the completion but left the last state at Completed, from which Accepted
    // cannot be reached. This event is spent on returning the state to Pending, and the one after
    // it counts again.
    Container()->NotifyAchievements(At(3, Event::Collect, 0, Category::Item));
    EXPECT_TRUE(m_log.Contains("A: Invalid transition from Completed state to Accepted."));
    EXPECT_EQ(a->GetLastState(), State::Pending);
    EXPECT_FALSE(a->IsCompleted()) << "the event is not counted";
    Container()->NotifyAchievements(At(4, Event::Collect, 0, Category::Item));
    EXPECT_TRUE(a->IsCompleted());
}
