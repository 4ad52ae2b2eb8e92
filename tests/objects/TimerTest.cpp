// Timers stepped in frames of 1/64 s: the frames in which "OnTimer" fires
// for looped, paused and random timers, the order of an event's functions and
// actions, the start, stop and pause actions, the scene's fast-forward (busy
// one-shot timers fire at once, looped ones never hold it up), property edits
// and the editing hierarchy in which timers neither count nor fire.
#include "objects/Timer.h"

#include "FrameSceneSupport.h"

#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace Tarvo::Test
{
namespace
{
using testing::ElementsAre;

class TimerTest : public FrameSceneFixture
{
protected:
    // A timer of the given period whose three events are connected to a
    // watcher and whose "OnTimer" group holds a recording action.
    std::shared_ptr<CTimer> MakeTimer(const std::string& name, float seconds, bool looped, int repeats,
                                      const std::shared_ptr<CHierarchy>& scene = nullptr)
    {
        const std::shared_ptr<CHierarchy>& in = scene ? scene : m_scene;
        auto timer = Make<CTimer>(name, "CTimer", nullptr, in);
        auto watcher = Make<CFrameWatcher>(name + "Watch", "CFrameWatcher", nullptr, in);
        if (!timer || !watcher)
            return nullptr;
        timer->SetInterval(seconds);
        timer->SetLooped(looped);
        timer->SetRepeatCount(repeats);
        EXPECT_TRUE(timer->ConnectTriggerTo("OnStart", watcher, "NoteStart"));
        EXPECT_TRUE(timer->ConnectTriggerTo("OnStop", watcher, "NoteStop"));
        EXPECT_TRUE(timer->ConnectTriggerTo("OnTimer", watcher, "NoteTimer"));
        EXPECT_NE(Make<CFrameRecordAction>("OnTimer_" + name, "CFrameRecordAction", timer, in), nullptr);
        return timer;
    }

    template <class A> std::shared_ptr<A> MakeAction(const std::string& className, const CTimer& timer)
    {
        auto action = Make<A>(className, className);
        if (action)
            Refer(*action, "Target Timer", timer);
        return action;
    }
};

// The acceptance case: a 1 s timer looping three times (two re-arms) fires in
// frames 64, 128 and 192 (the overshoot of a period is dropped, at 1/64 s
// there is none), its functions before its actions, then it is inactive
// without "OnStop".
TEST_F(TimerTest, ALoopedOneSecondTimerFiresInFrames64_128And192)
{
    auto timer = MakeTimer("T", 1.0f, true, 2);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->StartTimer());
    EXPECT_EQ(timer->GetTimeLeft(), 1.0f);
    EXPECT_EQ(timer->GetRepeatLeft(), 2);
    Step(400);
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(64, 128, 192));
    EXPECT_THAT(FramesOf("action OnTimer_T"), ElementsAre(64, 128, 192));
    EXPECT_THAT(FramesOf("OnStart"), ElementsAre(0));
    EXPECT_TRUE(FramesOf("OnStop").empty());
    EXPECT_EQ(journal[1], "OnTimer@64");
    EXPECT_EQ(journal[2], "action OnTimer_T@64") << "the trigger's functions run before the actions";
    EXPECT_FALSE(timer->IsActive());
    EXPECT_EQ(timer->GetRepeatLeft(), 0);
}

// A pause holds the count; a start action without reset resumes it, so the
// rest of the run shifts by the paused frames. A one-shot timer fires once.
TEST_F(TimerTest, PauseAndResumeShiftTheRemainingExpiries)
{
    auto timer = MakeTimer("T", 1.0f, true, 2);
    ASSERT_NE(timer, nullptr);
    auto pause = MakeAction<CPauseTimerAction>("CPauseTimerAction", *timer);
    auto resume = MakeAction<CStartTimerAction>("CStartTimerAction", *timer);
    ASSERT_TRUE(pause && resume);
    ASSERT_TRUE(SetPropertyValue(*resume, "Force Reset Timer", false));

    EXPECT_FALSE(resume->FireAction()) << "a running timer is not resumed";
    timer->StartTimer();
    Step(100);
    EXPECT_TRUE(pause->FireAction());
    EXPECT_FALSE(pause->FireAction()) << "already paused";
    EXPECT_TRUE(timer->IsActive());
    EXPECT_TRUE(timer->IsPaused());
    Step(50);
    // 36 of the second period's 64 frames were counted before the pause.
    EXPECT_EQ(timer->GetTimeLeft(), 28.0f / 64.0f);
    EXPECT_TRUE(resume->FireAction());
    EXPECT_FALSE(timer->IsPaused());
    Step(200);
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(64, 178, 242));
    EXPECT_THAT(FramesOf("OnStart"), ElementsAre(0)) << "a resume fires nothing";

    // A one-shot timer fires once and ends inactive.
    journal.clear();
    timer->SetLooped(false);
    timer->StartTimer();
    const int started = frame;
    Step(200);
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(started + 64));
    EXPECT_FALSE(timer->IsActive());
}

// A random-range timer draws every period from [Timer, Timer + Interval Var)
// with the engine's random source: one seed gives the same frames twice.
TEST_F(TimerTest, ARandomRangeTimerRepeatsItsFramesForOneSeedWithinItsRange)
{
    auto timer = MakeTimer("T", 0.5f, true, 0);
    ASSERT_NE(timer, nullptr);
    timer->SetIntervalVariation(1.0f);
    const auto run = [&](uint32_t seed)
    {
        SeedRandom(seed);
        journal.clear();
        frame = 0;
        timer->StartTimer();
        Step(64 * 12);
        timer->StopTimer();
        return FramesOf("OnTimer");
    };
    const std::vector<int> first = run(20261217);
    const std::vector<int> second = run(20261217);
    const std::vector<int> other = run(4242);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    ASSERT_GE(first.size(), 8u);
    std::vector<int> gaps;
    int previous = 0;
    for (int expiry : first)
    {
        gaps.push_back(expiry - previous);
        previous = expiry;
    }
    for (int gap : gaps)
    {
        // A period p in [0.5, 1.5) s runs out in frame ceil(64 p) of its count.
        EXPECT_GE(gap, 32);
        EXPECT_LE(gap, 96);
    }
    EXPECT_NE(std::count(gaps.begin(), gaps.end(), gaps.front()), std::ptrdiff_t(gaps.size()))
        << "the periods are drawn, not fixed";

    // The first period is RandomRange of the next value of the source.
    SeedRandom(99);
    const uint32_t next = NextRandom();
    SeedRandom(99);
    timer->StartTimer();
    EXPECT_FLOAT_EQ(timer->GetTimeLeft(), 0.5f + float(next % 10000u) / 10000.0f);
}

TEST(TimerRandomRange, StaysInItsRangeInTenThousandSteps)
{
    SeedRandom(7);
    for (int i = 0; i < 2000; ++i)
    {
        const float up = RandomRange(10.0f, 15.0f);
        EXPECT_GE(up, 10.0f);
        EXPECT_LT(up, 15.0f);
        const float down = RandomRange(15.0f, 10.0f);
        EXPECT_LE(down, 15.0f);
        EXPECT_GT(down, 10.0f);
    }
    EXPECT_EQ(RandomRange(3.0f, 3.0f), 3.0f);
}

// The scene's fast-forward fires a running one-shot timer at once; a looped
// timer never holds it up, and neither do paused timers and timers that take
// no part. A one-shot timer with a repeat count and repeats left stays armed
// through the first pass, its repeats spent, and fires again in the second.
TEST_F(TimerTest, FastForwardFiresRunningOneShotTimersAndIsNotHeldUpByLoopedOnes)
{
    auto once = MakeTimer("Once", 5.0f, false, 0);
    auto counted = MakeTimer("Counted", 5.0f, false, 3);
    auto looped = MakeTimer("Looped", 5.0f, true, 0);
    auto paused = MakeTimer("Paused", 5.0f, false, 0);
    auto skipped = MakeTimer("Skipped", 5.0f, false, 0);
    ASSERT_TRUE(once && counted && looped && paused && skipped);
    skipped->SetUseFastForward(false);
    for (const auto& timer : {once, counted, looped, paused, skipped})
        timer->StartTimer();
    paused->PauseTimer();
    Step(10);
    EXPECT_TRUE(once->IsBusy());
    EXPECT_FALSE(looped->IsBusy());
    EXPECT_FALSE(paused->IsBusy());
    EXPECT_FALSE(skipped->IsBusy());
    journal.clear();

    LogCapture log;
    m_scene->FastForward(0);
    EXPECT_THAT(FramesOf("action OnTimer_Once"), ElementsAre(10));
    EXPECT_THAT(FramesOf("action OnTimer_Counted"), ElementsAre(10, 10));
    EXPECT_EQ(counted->GetRepeatLeft(), 0);
    EXPECT_TRUE(FramesOf("action OnTimer_Looped").empty());
    EXPECT_TRUE(FramesOf("action OnTimer_Paused").empty());
    EXPECT_TRUE(FramesOf("action OnTimer_Skipped").empty());
    EXPECT_FALSE(once->IsActive());
    EXPECT_FALSE(counted->IsActive());
    EXPECT_TRUE(looped->IsActive());
    EXPECT_TRUE(paused->IsActive());
    EXPECT_TRUE(skipped->IsActive());
    EXPECT_EQ(once->GetTimeLeft(), 5.0f - 10.0f / 64.0f) << "the time left is not touched";
    EXPECT_TRUE(log.Contains("FF for timer " + once->GetFullName()));
    EXPECT_FALSE(log.Contains("still busy"));

    // In play the same one-shot timer with a repeat count fires once too.
    journal.clear();
    counted->StartTimer();
    Step(64 * 12);
    EXPECT_EQ(FramesOf("action OnTimer_Counted").size(), 1u);
    EXPECT_FALSE(counted->IsActive());
}

TEST_F(TimerTest, StartStopAndPauseFollowTheirStateTable)
{
    auto timer = MakeTimer("T", 1.0f, false, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->IsActive()) << "a new timer is stopped";
    EXPECT_FALSE(timer->PauseTimer()) << "an inactive timer does not pause";
    EXPECT_FALSE(timer->Start(false)) << "nor resume";

    EXPECT_TRUE(timer->StopTimer());
    EXPECT_THAT(FramesOf("OnStop"), ElementsAre(0)) << "a stopped timer still reports its stop";

    // Pause, stop, then a non-resetting start: on from the time left at the pause.
    timer->StartTimer();
    Step(16);
    EXPECT_TRUE(timer->PauseTimer());
    EXPECT_TRUE(timer->StopTimer());
    EXPECT_FALSE(timer->IsActive());
    EXPECT_TRUE(timer->IsPaused());
    Step(16);
    EXPECT_TRUE(timer->Start(false));
    EXPECT_TRUE(timer->IsActive());
    EXPECT_EQ(timer->GetTimeLeft(), 48.0f / 64.0f);
    Step(100);
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(80));

    // A step longer than the time left fires once; a looped timer's next period starts in full.
    journal.clear();
    timer->SetLooped(true);
    timer->StartTimer();
    ++frame;
    m_scene->Update(2.5f);
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(frame));
    EXPECT_EQ(timer->GetTimeLeft(), 1.0f);
}

// Handlers of "OnTimer" that start or stop the timer: only "Looped" decides
// whether it runs on.
TEST_F(TimerTest, HandlersThatStartOrStopTheTimerDoNotDecideWhetherItRunsOn)
{
    struct Case
    {
        const char* handlerAction;
        bool looped;
        bool activeAfter;
    } const cases[] = {
        {"CStartTimerAction", false, false},
        {"CStopTimerAction", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handlerAction);
        const std::string name = std::string("T") + c.handlerAction;
        auto timer = MakeTimer(name, 0.25f, c.looped, 0);
        ASSERT_NE(timer, nullptr);
        auto handler = Make<CActionLogic>("OnTimer_Handler", c.handlerAction, timer);
        ASSERT_NE(handler, nullptr);
        Refer(*handler, "Target Timer", *timer);
        timer->StartTimer();
        journal.clear();
        Step(16);
        EXPECT_EQ(FramesOf("OnTimer").size(), 1u);
        EXPECT_EQ(timer->IsActive(), c.activeAfter);
        if (c.activeAfter)
        {
            EXPECT_EQ(timer->GetTimeLeft(), 0.25f) << "re-armed with a fresh period";
            EXPECT_THAT(FramesOf("OnStop"), ElementsAre(frame));
        }
        timer->SetLooped(false);
        timer->StopTimer();
    }
}

TEST_F(TimerTest, PropertyEditsStartStopAndSetTheTimeLeft)
{
    auto timer = MakeTimer("T", 1.0f, false, 0);
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(SetPropertyValue(*timer, "Active", true));
    EXPECT_TRUE(timer->IsActive());
    EXPECT_THAT(FramesOf("OnStart"), ElementsAre(0));
    ASSERT_TRUE(SetPropertyValue(*timer, "Timer", 3.5f));
    EXPECT_EQ(timer->GetTimeLeft(), 3.5f);
    ASSERT_TRUE(SetPropertyValue(*timer, "Active", false));
    EXPECT_FALSE(timer->IsActive());
    EXPECT_THAT(FramesOf("OnStop"), ElementsAre(0));
}

// In a hierarchy loaded for editing a timer neither counts nor fires its
// events; its fast-forward still fires "OnTimer".
TEST_F(TimerTest, InAnEditingHierarchyTimersNeitherCountNorFire)
{
    const std::shared_ptr<CHierarchy> editor = MakeEditorScene();
    auto timer = MakeTimer("T", 0.5f, false, 0, editor);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->StartTimer());
    EXPECT_TRUE(timer->IsActive());
    for (int i = 0; i < 64; ++i)
        editor->Update(kStep);
    EXPECT_EQ(timer->GetTimeLeft(), 0.5f);
    EXPECT_TRUE(timer->StopTimer());
    EXPECT_TRUE(journal.empty());
    timer->StartTimer();
    timer->FastForward();
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(0));
    EXPECT_FALSE(timer->IsActive());
}

// A scene saved with a paused timer loads paused: its fields, its event's
// function connection and its group of actions come from the content, and a
// non-resetting start action from the content resumes it where it stood.
TEST_F(TimerTest, APausedTimerLoadedFromContentResumesWhereItStood)
{
    const std::string content = R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4100:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Watch" CLASSNAME="CFrameWatcher" GUID="4100:1:1:1:1:1:1:1:1:1:2"/>
    <OBJECT NAME="Clock" CLASSNAME="CTimer" GUID="4100:1:1:1:1:1:1:1:1:1:3">
      <SCHEMA>
        <PROPERTY NAME="Active">1</PROPERTY>
        <PROPERTY NAME="Timer">1</PROPERTY>
        <PROPERTY NAME="TimeLeft">0.25</PROPERTY>
        <PROPERTY NAME="TimerPaused">1</PROPERTY>
        <PROPERTY NAME="Looped">1</PROPERTY>
        <PROPERTY NAME="Repeat Count">1</PROPERTY>
        <PROPERTY NAME="Repeat Left">1</PROPERTY>
        <TRIGGERS>
          <TRIGGER name="OnTimer" connections="1">
            <FUNCTION empty="0" FunID="void CFrameWatcher::NoteTimer()" GUID="4100:1:1:1:1:1:1:1:1:1:2"/>
          </TRIGGER>
        </TRIGGERS>
      </SCHEMA>
      <OBJECT NAME="OnTimer_Record" CLASSNAME="CFrameRecordAction" GUID="4100:1:1:1:1:1:1:1:1:1:4"/>
    </OBJECT>
    <OBJECT NAME="Resume" CLASSNAME="CStartTimerAction" GUID="4100:1:1:1:1:1:1:1:1:1:5">
      <SCHEMA>
        <PROPERTY NAME="Target Timer">4100:1:1:1:1:1:1:1:1:1:3</PROPERTY>
        <PROPERTY NAME="Force Reset Timer">0</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)xml";
    std::vector<uint8_t> bytes(content.begin(), content.end());
    ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "content"), true));
    auto timer = std::dynamic_pointer_cast<CTimer>(m_scene->FindObjectByPath("Scene.Clock"));
    auto resume = std::dynamic_pointer_cast<CActionLogic>(m_scene->FindObjectByPath("Scene.Resume"));
    ASSERT_TRUE(timer && resume);
    EXPECT_TRUE(timer->IsActive());
    EXPECT_TRUE(timer->IsPaused());
    EXPECT_EQ(timer->GetTimeLeft(), 0.25f);
    EXPECT_TRUE(timer->GetUseFastForward()) << "the default";
    Step(64);
    EXPECT_TRUE(journal.empty()) << "paused";
    EXPECT_TRUE(resume->FireAction());
    Step(200);
    // 16 frames left of the first period; one re-arm of a full second.
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(80, 144));
    EXPECT_THAT(FramesOf("action OnTimer_Record"), ElementsAre(80, 144));
    EXPECT_FALSE(timer->IsActive());
}

TEST_F(TimerTest, ActionsWhoseTimerDoesNotResolveReportFalse)
{
    auto timer = MakeTimer("T", 1.0f, false, 0);
    ASSERT_NE(timer, nullptr);
    for (const char* className : {"CStartTimerAction", "CStopTimerAction", "CPauseTimerAction"})
    {
        SCOPED_TRACE(className);
        auto empty = Make<CActionLogic>(std::string("Empty") + className, className);
        auto foreign = Make<CActionLogic>(std::string("Foreign") + className, className);
        auto dangling = Make<CActionLogic>(std::string("Dangling") + className, className);
        auto gone = Make<CTimer>(std::string("Gone") + className, "CTimer");
        ASSERT_TRUE(empty && foreign && dangling && gone);
        Refer(*foreign, "Target Timer", *foreign);
        Refer(*dangling, "Target Timer", *gone);
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(gone));
        gone.reset();
        EXPECT_FALSE(empty->FireAction());
        EXPECT_FALSE(foreign->FireAction()) << "a reference to an object that is no timer";
        EXPECT_FALSE(dangling->FireAction()) << "a reference to a timer that is gone";
    }
    EXPECT_FALSE(timer->IsActive());
    EXPECT_TRUE(journal.empty());
}

// A looped timer resumed from a save with its "Repeat Left": a count below 0
// re-arms it without end, and one of the smallest int stays there.
struct SRepeatLeftCase
{
    int count, left;
    bool rearmed;
    int leftAfter;
};

class TimerRepeatLeftTest : public TimerTest, public testing::WithParamInterface<SRepeatLeftCase>
{
};

TEST_P(TimerRepeatLeftTest, AnExpiryCountsTheStoredRepeatsLeftWithinTheIntRange)
{
    const SRepeatLeftCase& c = GetParam();
    auto timer = MakeTimer("T", 1.0f, true, c.count);
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(SetPropertyValue(*timer, "Active", true));
    ASSERT_TRUE(SetPropertyValue(*timer, "Repeat Left", c.left));
    ASSERT_TRUE(SetPropertyValue(*timer, "TimeLeft", 0.5f));
    Step(32);
    EXPECT_THAT(FramesOf("OnTimer"), ElementsAre(32));
    EXPECT_EQ(timer->IsActive(), c.rearmed);
    EXPECT_EQ(timer->GetRepeatLeft(), c.leftAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TimerRepeatLeftTest,
    testing::Values(SRepeatLeftCase{3, 1, true, 0}, SRepeatLeftCase{3, 0, false, 0}, SRepeatLeftCase{-1, -1, true, -2},
                    SRepeatLeftCase{-1, std::numeric_limits<int>::min(), true, std::numeric_limits<int>::min()},
                    SRepeatLeftCase{2, std::numeric_limits<int>::max(), true, std::numeric_limits<int>::max() - 1}));
} // namespace
} // namespace Tarvo::Test
