// The hidden-object and minigame achievements judge one play-through from
// its Start to its Finish in the scope it was started in: hints, skips,
// mistakes, retries and leaving the scope, as a table; their event pattern
// is fixed.
#include "AchievementTestSupport.h"

#include "game/achievements/FinishAchievements.h"

#include <gmock/gmock.h>

#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// An event to play after a run has begun. The send loops pass these fields to At in this order and
// add the time themselves, so a list of steps holds only what happens and in which sequence.
struct Step
{
    int event;
    int attribute;
    int category;
    const char* object;
};

// One row of the play-through table. The opening Enter and Start and the closing Leave are sent by
// the test, so steps hold only what happens between them. With a null line the log is not compared
// at all.
struct HookCase
{
    const char* name;
    const char* className;
    // Field names and their texts, written through SetText in list order. An empty list plays the
    // run with the defaults of the class.
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<Step> steps; // after Enter and Start of "Box" in the class's category
    bool completed;
    // Read after the last step. The rows that complete expect Completed and the others expect
    // Pending, as a refused run goes back to waiting for a new one.
    int lastState;
    const char* line; // logged once, or nothing
};

class FinishAchievementsTest : public AchievementGame
{
};
} // namespace

// Plays the rows one after another in a single game. Each row makes its own achievement "H", opens
// the scope of "Box", sends its steps, compares the outcome and closes the scope, so no row may
// leave an achievement or an open scope to the next.
TEST_F(FinishAchievementsTest, PlayThroughsAreJudgedByTheirRules)
{
    constexpr int HO = Category::HiddenObject;
    constexpr int MG = Category::Minigame;
    // The category is Action, not that of the scope. The minigame rows depend on this: with "Allow
    // Wrong Moves" at 0 this move rejects the run, while the same move sent with category Minigame
    // lets it complete.
    const Step wrong{Event::Move, Attribute::Wrong, Category::Action, "Box"};
    // A hint names no object, yet it counts against the run whose scope is open.
    const Step hint{Event::Use, 0, Category::Hint, ""};
    // Many rows come in pairs that differ in one setting or one step. With "Allowed Mistakes" at
    // 3, three wrong moves still complete, while a fourth resets the run and the Finish after it
    // completes nothing. The expected texts also differ by class: the hidden-object class ends its
    // hint line with "Cancelling..." or "Rejecting..." but not its skip line, and the minigame
    // class does it the other way round.
    const std::vector<HookCase> cases = {
        {"hidden object: a clean finish completes", "CFinishHiddenObjectAchievement", {},
         {{Event::Move, Attribute::Good, Category::Action, "Box"}, {Event::Finish, 0, HO, "Box"}}, true,
         State::Completed, nullptr},
        {"hidden object: a hint cancels", "CFinishHiddenObjectAchievement", {{"Allow Hints", "0"}},
         {hint, {Event::Finish, 0, HO, "Box"}}, false, State::Pending, "H: Hints are not accepted. Cancelling..."},
        {"hidden object: a hint in a continuous run rejects", "CFinishHiddenObjectAchievement",
         {{"Allow Hints", "0"}, {"Continuous", "1"}}, {hint}, false, State::Pending,
         "H: Hints are not accepted. Rejecting..."},
        {"hidden object: three allowed mistakes keep it going", "CFinishHiddenObjectAchievement",
         {{"Allowed Mistakes", "3"}}, {wrong, wrong, wrong, {Event::Finish, 0, HO, "Box"}}, true, State::Completed,
         nullptr},
        {"hidden object: the fourth wrong move resets", "CFinishHiddenObjectAchievement", {{"Allowed Mistakes", "3"}},
         {wrong, wrong, wrong, wrong, {Event::Finish, 0, HO, "Box"}}, false, State::Pending,
         "H: Wrong moves are not accepted."},
        {"hidden object: a refused skip cancels", "CFinishHiddenObjectAchievement", {{"Allow Skip", "0"}},
         {{Event::Finish, Attribute::Skip, HO, "Box"}}, false, State::Pending, "H: Skips are not accepted."},
        {"hidden object: with no allowed mistakes wrong moves are not counted", "CFinishHiddenObjectAchievement", {},
         {wrong, wrong, wrong, wrong, wrong, {Event::Finish, 0, HO, "Box"}}, true, State::Completed, nullptr},
        {"hidden object: a refused skip in a continuous run rejects", "CFinishHiddenObjectAchievement",
         {{"Allow Skip", "0"}, {"Continuous", "1"}}, {{Event::Finish, Attribute::Skip, HO, "Box"}}, false,
         State::Pending, "H: Skips are not accepted."},
        {"hidden object: a skip is taken when allowed", "CFinishHiddenObjectAchievement", {},
         {{Event::Finish, Attribute::Skip, HO, "Box"}}, true, State::Completed, nullptr},
        {"hidden object: leaving the scope loses the context", "CFinishHiddenObjectAchievement", {},
         {{Event::Leave, 0, HO, "Box"}, {Event::Finish, 0, HO, "Box"}}, false, State::Pending, "H: Context lost."},
        {"minigame: a clean finish completes", "CFinishMiniGameAchievement", {}, {{Event::Finish, 0, MG, "Box"}}, true,
         State::Completed, nullptr},
        {"minigame: retries allowed", "CFinishMiniGameAchievement", {},
         {{Event::Retry, 0, MG, "Box"}, {Event::Finish, 0, MG, "Box"}}, true, State::Completed, nullptr},
        {"minigame: a refused retry cancels", "CFinishMiniGameAchievement", {{"Allow Retry", "0"}},
         {{Event::Retry, 0, MG, "Box"}, {Event::Finish, 0, MG, "Box"}}, false, State::Pending,
         "H: Retries are not accepted. Cancelling..."},
        {"minigame: wrong moves of category Minigame do not count", "CFinishMiniGameAchievement",
         {{"Allow Wrong Moves", "0"}}, {{Event::Move, Attribute::Wrong, MG, "Box"}, {Event::Finish, 0, MG, "Box"}},
         true, State::Completed, nullptr},
        {"minigame: a wrong move of category Action rejects", "CFinishMiniGameAchievement",
         {{"Allow Wrong Moves", "0"}}, {wrong, {Event::Finish, 0, MG, "Box"}}, false, State::Pending,
         "H: Wrong moves are not accepted."},
        {"minigame: a hint cancels", "CFinishMiniGameAchievement", {{"Allow Hints", "0"}},
         {hint, {Event::Finish, 0, MG, "Box"}}, false, State::Pending, "H: Hints are not accepted."},
        {"minigame: a refused skip cancels", "CFinishMiniGameAchievement", {{"Allow Skip", "0"}},
         {{Event::Finish, Attribute::Skip, MG, "Box"}}, false, State::Pending,
         "H: Skips are not accepted. Cancelling..."},
        {"minigame: a refused skip in a continuous run rejects", "CFinishMiniGameAchievement",
         {{"Allow Skip", "0"}, {"Continuous", "1"}}, {{Event::Finish, Attribute::Skip, MG, "Box"}}, false,
         State::Pending, "H: Skips are not accepted. Rejecting..."},
        {"minigame: a refused retry in a continuous run rejects", "CFinishMiniGameAchievement",
         {{"Allow Retry", "0"}, {"Continuous", "1"}}, {{Event::Retry, 0, MG, "Box"}}, false, State::Pending,
         "H: Retries are not accepted. Rejecting..."},
        {"minigame: an abandoned one is cancelled", "CFinishMiniGameAchievement", {},
         {{Event::Finish, Attribute::Cancel, MG, "Box"}}, false, State::Pending, nullptr},
        {"HO minigame: a new instance is taken without Allow Continue", "CFinishHOMiniGameAchievement",
         {{"Allow Continue", "0"}}, {{Event::Finish, 0, MG, "Box"}}, true, State::Completed, nullptr},
    };
    Start();
    for (const HookCase& c : cases)
    {
        // All rows share the same checks, so a failure would not tell which row it belongs to
        // without this name.
        SCOPED_TRACE(c.name);
        // The object is created by its class name and held by the common base, which lets one loop
        // serve all three classes.
        const auto a = Make<CBasicAchievement>("H", c.className);
        ASSERT_NE(a, nullptr);
        for (const auto& [field, text] : c.settings)
            SetText(*a, field, text);
        // The comparison goes through std::string because two char pointers would be compared by
        // address. Every class but the hidden-object one gets a Minigame scope,
        // CFinishHOMiniGameAchievement included.
        const int category = std::string(c.className) == "CFinishHiddenObjectAchievement" ? HO : MG;
        // A row without a line gets a placeholder, so that Count below is not handed a null
        // pointer.
        const char* line = c.line ? c.line : "<no line>";
        // The log is not emptied between rows, and some texts are expected more than once: "H:
        // Skips are not accepted." belongs to two hidden-object rows. Only the growth from this
        // count onwards is judged.
        const size_t lines = m_log.Count(line);
        // The time starts over for each row and rises by one per event: Enter is sent at 1, Start
        // at 2 and the first step at 3.
        float time = 1.0f;
        Container()->NotifyAchievements(At(time++, Event::Enter, 0, category, "Box"));
        Container()->NotifyAchievements(At(time++, Event::Start, 0, category, "Box"));
        // Shows that the Start was taken before any step is sent. Without this check a row
        // expecting no completion could pass just because its run had never begun.
        EXPECT_EQ(a->GetLastState(), State::Possible);
        for (const Step& step : c.steps)
            Container()->NotifyAchievements(At(time++, step.event, step.attribute, step.category, step.object));
        // A cancelled run and a rejected one look alike here, both not completed and Pending.
        // Where the logged text names the outcome, the line check below is what tells them apart.
        EXPECT_EQ(a->IsCompleted(), c.completed);
        EXPECT_EQ(a->GetLastState(), c.lastState);
        if (c.line)
        {
            EXPECT_EQ(m_log.Count(line) - lines, 1u) << line;
        }
        // The achievement goes before the closing Leave, so that event serves only to clear the
        // scope and is not part of the run being judged.
        AchievementsScene()->DestroyObject(a);
        // The scope of the play-through is left.
        Container()->NotifyAchievements(At(time++, Event::Leave, 0, category, "Box"));
        // A scope still open would enclose the "Box" of the next row, so the whole test stops here
        // rather than going on with false results. The row that leaves "Box" in its own steps gets
        // a second Leave for it, and this must hold after that too.
        ASSERT_TRUE(OnlyTheContentsScopeIsOpen());
    }
}

// A run stored with mistakes already made goes on while a wrong move keeps
// within "Allowed Mistakes" (3) and is reset by one past it, also from a
// count of the largest int.
struct SStoredMistakesCase
{
    // The count before the test's single wrong move, not after it.
    int mistakes;
    // Also decides the log check: a completed run must add no refusal line, a reset one exactly
    // one.
    bool completed;
};

// Every value runs as a test of its own on a fresh fixture object, so a failure with one stored
// count does not keep the others from running.
class FinishAchievementsStoredMistakesTest : public AchievementGame,
                                             public testing::WithParamInterface<SStoredMistakesCase>
{
};

TEST_P(FinishAchievementsStoredMistakesTest, AWrongMovePastTheAllowedMistakesResetsTheRun)
{
    const SStoredMistakesCase& c = GetParam();
    Start();
    const auto a = Make<CBasicAchievement>("H", "CFinishHiddenObjectAchievement");
    ASSERT_NE(a, nullptr);
    SetText(*a, "Allowed Mistakes", "3");
    Container()->NotifyAchievements(At(1.0f, Event::Enter, 0, Category::HiddenObject, "Box"));
    Container()->NotifyAchievements(At(2.0f, Event::Start, 0, Category::HiddenObject, "Box"));
    // Written after the Start, so it stands for mistakes made in the run already under way.
    SetText(*a, "Mistake Count", std::to_string(c.mistakes));
    const size_t lines = m_log.Count("H: Wrong moves are not accepted.");
    // With the largest int stored, adding one for this move would overflow a signed int, which C++
    // leaves undefined. The expected reset holds only if the limit is judged without relying on
    // that sum.
    Container()->NotifyAchievements(At(3.0f, Event::Move, Attribute::Wrong, Category::Action, "Box"));
    Container()->NotifyAchievements(At(4.0f, Event::Finish, 0, Category::HiddenObject, "Box"));
    EXPECT_EQ(a->IsCompleted(), c.completed);
    EXPECT_EQ(m_log.Count("H: Wrong moves are not accepted.") - lines, c.completed ? 0u : 1u);
}

// 2 and 3 lie on the two sides of the limit: the wrong move makes 2 into 3, which is still
// allowed, and would make 3 into 4, which is one too many.
INSTANTIATE_TEST_SUITE_P(Runs, FinishAchievementsStoredMistakesTest,
                         testing::Values(SStoredMistakesCase{2, true}, SStoredMistakesCase{3, false},
                                         SStoredMistakesCase{std::numeric_limits<int>::max(), false}));

// Uses the setting that makes a hint cancel a run in the table above, but sends the hint while a
// second scope is open inside "Box". Strict is what should keep it away from the outer run.
TEST_F(FinishAchievementsTest, WithStrictEventsOfAnInnerScopeLeaveThePlayThroughRunning)
{
    Start();
    const auto a = Make<CFinishHiddenObjectAchievement>("H", "CFinishHiddenObjectAchievement");
    SetText(*a, "Allow Hints", "0");
    SetText(*a, "Strict", "1");
    Append(*a, "Context", "Objects", Room("Box"));
    const auto send = [&](float time, int event, int attribute, int category, const char* object)
    { Container()->NotifyAchievements(At(time, event, attribute, category, object)); };
    send(1, Event::Enter, 0, Category::HiddenObject, "Box");
    send(2, Event::Start, 0, Category::HiddenObject, "Box");
    // The scope of the contents is already open when "Box" is entered, hence 2 and not 1.
    EXPECT_EQ(a->GetContextDepth(), 2) << "inside the content's scope";
    send(3, Event::Enter, 0, Category::Minigame, "Key");
    send(4, Event::Use, 0, Category::Hint, "");
    EXPECT_EQ(a->GetLastState(), State::Possible) << "a hint in the minigame inside does not count";
    // The inner scope is closed first, so the Finish arrives with "Box" as the innermost scope
    // again, which is where the strict run was started.
    send(5, Event::Leave, 0, Category::Minigame, "Key");
    send(6, Event::Finish, 0, Category::HiddenObject, "Box");
    EXPECT_TRUE(a->IsCompleted());
}

// A run that hosts a board in its scene ("Box", with the board "Key") is
// entered before its board when it starts in one sitting, and after it when
// the game goes on from a save (the board comes back as its scene is entered,
// and the run is started again after it); the run's finish and the board's
// count on both roads, whichever of the two is still entered.
TEST_F(FinishAchievementsTest, ARunAndTheBoardItHostsCountInEitherOrderOfTheirStarts)
{
    constexpr int HO = Category::HiddenObject;
    constexpr int MG = Category::Minigame;
    // The place is entered first, as a Level without an object name, and encloses both runs. In
    // this list "Key" ends up innermost, in the next one "Box" does.
    const std::vector<Step> oneSitting = {{Event::Enter, 0, Category::Level, ""},
                                          {Event::Enter, 0, HO, "Box"},
                                          {Event::Start, 0, HO, "Box"},
                                          {Event::Enter, 0, MG, "Key"},
                                          {Event::Start, 0, MG, "Key"}};
    const std::vector<Step> afterContinue = {{Event::Enter, 0, Category::Level, ""},
                                             {Event::Enter, 0, MG, "Key"},
                                             {Event::Start, 0, MG, "Key"},
                                             {Event::Enter, 0, HO, "Box"},
                                             {Event::Start, 0, HO, "Box"}};
    struct Road
    {
        const char* name;
        const char* className;
        // Must stay a reference. The cleanup below finds out which scope is innermost by comparing
        // this address with that of afterContinue, and a copied list would never match it.
        const std::vector<Step>& starts;
        std::vector<Step> rest;
        bool completed;
    };
    // The last road must not complete: the Finish belongs to "Gem", while the run that was started
    // is "Box". It leaves "Gem" itself, because the shared cleanup closes only "Box", "Key" and
    // the Level.
    const Road roads[] = {
        {"one sitting: the run finishes with its board entered",
         "CFinishHiddenObjectAchievement",
         oneSitting,
         {{Event::Move, Attribute::Good, Category::Action, "Box"}, {Event::Finish, 0, HO, "Box"}},
         true},
        {"after a Continue: the run finishes",
         "CFinishHiddenObjectAchievement",
         afterContinue,
         {{Event::Move, Attribute::Good, Category::Action, "Box"}, {Event::Finish, 0, HO, "Box"}},
         true},
        {"one sitting: the board finishes",
         "CFinishMiniGameAchievement",
         oneSitting,
         {{Event::Finish, 0, MG, "Key"}},
         true},
        {"after a Continue: the board finishes inside its run",
         "CFinishMiniGameAchievement",
         afterContinue,
         {{Event::Finish, 0, MG, "Key"}},
         true},
        {"a run entered inside is another play-through",
         "CFinishHiddenObjectAchievement",
         oneSitting,
         {{Event::Enter, 0, HO, "Gem"}, {Event::Finish, 0, HO, "Gem"}, {Event::Leave, 0, HO, "Gem"}},
         false},
    };
    Start();
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        const auto a = Make<CBasicAchievement>("R", road.className);
        ASSERT_NE(a, nullptr);
        float time = 1.0f;
        // The list holds pointers, so both step lists are walked without being copied, and the
        // time runs on from one to the other.
        for (const std::vector<Step>* steps : {&road.starts, &road.rest})
            for (const Step& step : *steps)
                Container()->NotifyAchievements(At(time++, step.event, step.attribute, step.category, step.object));
        EXPECT_EQ(a->IsCompleted(), road.completed);
        AchievementsScene()->DestroyObject(a);
        // Both scopes are left, the inner one first, and then the place.
        const bool runFirst = &road.starts == &afterContinue;
        // Scopes are closed in reverse order of entry: "Key" then "Box" after oneSitting, "Box"
        // then "Key" after afterContinue.
        Container()->NotifyAchievements(At(time++, Event::Leave, 0, runFirst ? HO : MG, runFirst ? "Box" : "Key"));
        Container()->NotifyAchievements(At(time++, Event::Leave, 0, runFirst ? MG : HO, runFirst ? "Key" : "Box"));
        Container()->NotifyAchievements(At(time++, Event::Leave, 0, Category::Level, ""));
        ASSERT_TRUE(OnlyTheContentsScopeIsOpen());
    }
}

// Writes a value the class does not accept and reads the getter straight afterwards. No event is
// sent in between, so the fixed value must be back as soon as the write is done, with one line
// logged for each attempt.
TEST_F(FinishAchievementsTest, TheirEventPatternIsSetBackWithAnError)
{
    Start();
    // The names "M" and "O" begin the logged lines, which ties each message to the achievement
    // that was written to.
    const auto mg = Make<CBasicAchievement>("M", "CFinishMiniGameAchievement");
    const auto ho = Make<CBasicAchievement>("O", "CFinishHiddenObjectAchievement");
    SetText(*mg, "Category", std::to_string(Category::HiddenObject));
    EXPECT_EQ(mg->GetCategory(), Category::Minigame);
    EXPECT_EQ(m_log.Count("M: For this achievement, only valid context category is Minigame."), 1u);
    SetText(*ho, "Category", std::to_string(Category::Minigame));
    EXPECT_EQ(ho->GetCategory(), Category::HiddenObject);
    EXPECT_EQ(m_log.Count("O: For this achievement, only valid context category is HiddenObject."), 1u);
    SetText(*mg, "Type", std::to_string(Event::Start));
    EXPECT_EQ(mg->GetType(), Event::Finish);
    EXPECT_EQ(m_log.Count("M: For this achievement, Finish event type must be set."), 1u);
    SetText(*ho, "Attribute", std::to_string(Attribute::Skip));
    EXPECT_EQ(ho->GetAttribute(), Attribute::None);
    EXPECT_EQ(m_log.Count("O: For this achievement, event attribute must not be set."), 1u);
}
