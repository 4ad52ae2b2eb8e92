// Delay actions stepped in frames of 1/64 s: in which updates the group runs
// for zero, positive and negative delays, re-firing while counting, looped
// delays with and without a replay limit, the scene's fast-forward; the drawn
// interval; a pending delay saved with its scene and loaded again; a delay
// that its own group fires again (once per frame for a zero delay, ended by
// the scene's fast-forward, untouched by a fast-forward started from its own
// group); the nesting guard of an entry point that triggers itself; a dry run
// through a delay that leads back to itself; the children a delay gains and
// loses while it counts.
#include "ActionTestSupport.h"

#include "core/Kelm.h"
#include "game/services/CustomAction.h"
#include "game/actions/DelayAction.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/GuidText.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// What the test actions noted: "<name>@<frame>" for a firing, "fake <name>"
// for a firing in a dry run.
std::vector<std::string> s_journal;
int s_frame = 0;

// Notes its firings and its dry-run firings; true.
class CDelayTestRecord : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDelayTestRecord, CActionLogic)

public:
    bool DoFireAction() override
    {
        s_journal.push_back(GetName() + "@" + std::to_string(s_frame));
        return true;
    }
    bool DoFakeFireAction() override
    {
        s_journal.push_back("fake " + GetName());
        return true;
    }
};

// Fast-forwards the scene it belongs to; true.
class CDelayTestFastForward : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDelayTestFastForward, CActionLogic)

public:
    bool DoFireAction() override
    {
        const std::shared_ptr<IHierarchy> scene = GetHierarchy();
        if (scene)
            scene->FastForward(0);
        return scene != nullptr;
    }
};

TARVO_IMPLEMENT_CLASS(CDelayTestRecord, 0)
TARVO_IMPLEMENT_CLASS(CDelayTestFastForward, 0)

bool CDelayTestRecord::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CDelayTestFastForward::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

constexpr float kStep = 1.0f / 64.0f;

// The settings of a delay (zero means the default).
struct SDelaySettings
{
    float delay = 0.0f;
    bool looped = false;
    int replays = 0;
    float intervalConst = 0.0f;
    float intervalVar = 0.0f;
};

class DelayActionTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CDelayTestRecord::GetStaticTypeInfo();
            CDelayTestFastForward::GetStaticTypeInfo();
            return RegisterFlowTestClasses() && CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ActionFixture::SetUp();
        s_journal.clear();
        s_frame = 0;
    }

    // A delay whose group "Actions" holds a recording action named "Run<name>"
    // (in the child "Actions"), set through its reflected fields.
    std::shared_ptr<CDelayAction> MakeDelay(const std::string& name, const SDelaySettings& settings,
                                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto delay = Make<CDelayAction>(name, "CDelayAction", parent);
        if (!delay)
            return nullptr;
        EXPECT_TRUE(SetPropertyValue(*delay, "Delay", settings.delay));
        EXPECT_TRUE(SetPropertyValue(*delay, "Looped", settings.looped));
        EXPECT_TRUE(SetPropertyValue(*delay, "Replay number", settings.replays));
        EXPECT_TRUE(SetPropertyValue(*delay, "Interval const", settings.intervalConst));
        EXPECT_TRUE(SetPropertyValue(*delay, "Interval var", settings.intervalVar));
        auto folder = Make("Actions", "CHierarchyObject", delay);
        EXPECT_NE(Make<CDelayTestRecord>("Run" + name, "CDelayTestRecord", folder), nullptr);
        return delay;
    }

    // An entry point "Loop" whose "OnTrigger" holds a delay; the delay's group
    // runs a trigger of that entry point after its recording action, so that
    // the delay's own group fires the delay again.
    std::shared_ptr<CDelayAction> MakeSelfFiringDelay(const SDelaySettings& settings)
    {
        auto entry = Make<CCustomAction>("Loop", "CCustomAction");
        if (!entry)
            return nullptr;
        m_entry = entry;
        auto delay = MakeDelay("D", settings, Make("OnTrigger", "CHierarchyObject", entry));
        if (!delay)
            return nullptr;
        auto trigger = Make<CTriggerAction>("Again", "CTriggerAction", delay->FindChildByName("Actions"));
        if (trigger)
            Refer(*trigger, "Custom action", *entry);
        return delay;
    }

    static void Refer(CRttiClass& object, const std::string& property, const IHierarchyObject& target)
    {
        ASSERT_TRUE(SetPropertyValue(object, property, FormatGuidText(target.GetGUID()))) << property;
    }

    template <class V> static V Field(CRttiClass& object, const std::string& name)
    {
        V value{};
        const std::shared_ptr<IProperty> property = object.FindProperty(name, "");
        EXPECT_NE(property, nullptr) << name;
        if (property)
        {
            EXPECT_TRUE(property->GetValue(value)) << name;
        }
        return value;
    }

    // Frames, each with its number raised first.
    void Step(int frames, float step = kStep)
    {
        for (int i = 0; i < frames; ++i)
        {
            ++s_frame;
            m_scene->Update(step);
        }
    }

    // The frames in which the recording action of that name ran.
    static std::vector<int> RunsOf(const std::string& name)
    {
        std::vector<int> frames;
        for (const std::string& entry : s_journal)
            if (entry.compare(0, name.size() + 1, name + "@") == 0)
                frames.push_back(std::stoi(entry.substr(name.size() + 1)));
        return frames;
    }

    std::shared_ptr<CCustomAction> m_entry;
};

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Fired in frame 0 (a run there is a run inside the firing), then updated;
// optionally fired again or fast-forwarded (the whole scene) after a number
// of updates. The frames of the runs in order.
TEST_F(DelayActionTest, RunsTheGroupInTheUpdatesOfItsTimingTable)
{
    struct Case
    {
        const char* what;
        SDelaySettings settings;
        float step;
        int updates;
        int refireAfter;      // -1: never
        int fastForwardAfter; // -1: never
        std::vector<int> runs;
    } const cases[] = {
        {"zero runs inside the firing", {0.0f}, kStep, 20, -1, -1, {0}},
        {"2 s at 0.5 s steps on the fourth update", {2.0f}, 0.5f, 10, -1, -1, {4}},
        {"negative on the next update", {-1.0f}, kStep, 20, -1, -1, {1}},
        {"fired again while counting runs the pending group, waits anew", {1.0f}, kStep, 300, 32, -1, {32, 96}},
        {"looped, 2 replays, interval 1: three runs a second apart", {1.0f, true, 2, 1.0f}, kStep, 400, -1, -1,
         {64, 128, 192}},
        {"the same fast-forwarded at once runs twice", {1.0f, true, 2, 1.0f}, kStep, 400, -1, 0, {0, 0}},
        {"the same fired again after its first run", {1.0f, true, 2, 1.0f}, kStep, 400, 100, -1,
         {64, 100, 164, 228, 292}},
        {"looped without end until a fast-forward runs it once", {1.0f, true, 0, 0.5f}, kStep, 400, -1, 100,
         {64, 96, 100}},
        {"a pending one-shot delay fast-forwarded", {1.0f}, kStep, 200, -1, 10, {10}},
        {"zero interval: one run per update, 1 + replays runs", {0.0f, true, 3, 0.0f}, kStep, 20, -1, -1,
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_journal.clear();
        s_frame = 0;
        const std::string name = "D" + std::to_string(&c - cases);
        auto delay = MakeDelay(name, c.settings);
        ASSERT_NE(delay, nullptr);
        LogCapture log;
        EXPECT_TRUE(delay->FireAction());
        for (int update = 0; update <= c.updates; ++update)
        {
            if (update == c.refireAfter)
            {
                EXPECT_TRUE(delay->FireAction());
            }
            if (update == c.fastForwardAfter)
            {
                m_scene->FastForward(0);
                EXPECT_FALSE(delay->IsBusy()) << "a fast-forward finishes the delay";
            }
            if (update < c.updates)
                Step(1, c.step);
        }
        EXPECT_THAT(RunsOf("Run" + name), ElementsAreArray(c.runs));
        EXPECT_FALSE(delay->IsCounting());
        EXPECT_FALSE(log.Contains("still busy"));
        m_scene->DestroyObject(delay);
    }
}

// A fast-forward runs the replays left at once, at most kMaxFastForwardRuns
// of them: a "Replay number" past them ends there with an error naming the
// delay (2147483647 ran the group for minutes within one frame); one of
// exactly that many runs them all without a line.
TEST_F(DelayActionTest, AFastForwardTakesAtMostItsLimitOfRunsAtOnce)
{
    struct Case
    {
        int replays;
        size_t runs;
        size_t errors;
    } const cases[] = {
        {2147483647, size_t(CDelayAction::kMaxFastForwardRuns), 1},
        {CDelayAction::kMaxFastForwardRuns + 1, size_t(CDelayAction::kMaxFastForwardRuns), 1},
        {CDelayAction::kMaxFastForwardRuns, size_t(CDelayAction::kMaxFastForwardRuns), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.replays);
        s_journal.clear();
        const std::string name = "Many" + std::to_string(&c - cases);
        auto delay = MakeDelay(name, {1.0f, true, c.replays, 1.0f});
        ASSERT_NE(delay, nullptr);
        LogCapture log;
        EXPECT_TRUE(delay->FireAction());
        m_scene->FastForward(0);
        EXPECT_FALSE(delay->IsCounting());
        EXPECT_EQ(RunsOf("Run" + name).size(), c.runs);
        EXPECT_EQ(log.Count("Delay '" + delay->GetFullName() + "': its \"Replay number\" is " +
                            std::to_string(c.replays) + ", more than the 4096 runs a fast-forward may take at once"),
                  c.errors)
            << testing::PrintToString(log.Lines());
        Step(200);
        EXPECT_EQ(RunsOf("Run" + name).size(), c.runs) << "nothing runs after the fast-forward";
        m_scene->DestroyObject(delay);
    }
}

// While counting a delay reports the time left, to the scene's fast-forward
// too; once idle it leaves the caller's value alone.
TEST_F(DelayActionTest, ReportsTheTimeLeftOnlyWhileCounting)
{
    auto delay = MakeDelay("D", {0.5f});
    ASSERT_NE(delay, nullptr);
    float time = 123.0f;
    EXPECT_FALSE(delay->GetTimeLeft(time));
    EXPECT_FALSE(delay->IsBusy(&time));
    EXPECT_EQ(time, 123.0f);

    delay->FireAction();
    Step(8);
    EXPECT_TRUE(delay->GetTimeLeft(time));
    EXPECT_EQ(time, 0.375f);
    time = 0.0f;
    EXPECT_TRUE(delay->IsBusy(&time));
    EXPECT_EQ(time, 0.375f);
    EXPECT_TRUE(Field<bool>(*delay, "m_Counting"));
    EXPECT_EQ(Field<float>(*delay, "m_TimeLeftToFire"), 0.375f);

    Step(24);
    EXPECT_THAT(RunsOf("RunD"), ElementsAre(32));
    time = 7.0f;
    EXPECT_FALSE(delay->GetTimeLeft(time));
    EXPECT_FALSE(delay->IsBusy(&time));
    EXPECT_EQ(time, 7.0f);
    EXPECT_FALSE(Field<bool>(*delay, "m_Counting"));
}

// "Interval const" 1 and "Interval var" 3: the time to the next run is
// 1 + 3 × (v mod 10000) / 10000 with v the next value of the engine's random
// source, so it lies in [1, 4).
TEST_F(DelayActionTest, DrawsTheNextIntervalFromTheSeededRandomSource)
{
    auto delay = MakeDelay("D", {0.0f, true, 0, 1.0f, 3.0f});
    ASSERT_NE(delay, nullptr);
    std::vector<float> intervals;
    for (uint32_t seed : {1u, 7u, 4242u, 20261218u, 99999u})
    {
        SCOPED_TRACE(seed);
        m_scene->FastForward(0); // ends the loop the last firing started
        ASSERT_FALSE(delay->IsCounting());
        SeedRandom(seed);
        const uint32_t v = NextRandom();
        SeedRandom(seed);
        EXPECT_TRUE(delay->FireAction()) << "a zero delay runs now and draws its next interval";
        const float expected = 1.0f + 3.0f * float(v % 10000u) / 10000.0f;
        float left = 0.0f;
        ASSERT_TRUE(delay->GetTimeLeft(left));
        EXPECT_FLOAT_EQ(left, expected);
        EXPECT_GE(left, 1.0f);
        EXPECT_LT(left, 4.0f);
        EXPECT_FLOAT_EQ(Field<float>(*delay, "m_TimeLeftToFire"), expected);
        intervals.push_back(left);
    }
    EXPECT_NE(std::count(intervals.begin(), intervals.end(), intervals.front()), std::ptrdiff_t(intervals.size()))
        << "the intervals are drawn, not fixed";
}

// A looped delay (one replay, interval 0.5 s) saved with 0.25 s left before
// its first run, in the scene's XML and binary forms, is loaded as a new
// scene: it runs 16 frames later and once more after its interval.
TEST_F(DelayActionTest, APendingDelaySavedWithItsSceneRunsOnAfterLoading)
{
    for (const bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "XML");
        s_journal.clear();
        s_frame = 0;
        auto delay = MakeDelay("D", {1.0f, true, 1, 0.5f});
        ASSERT_NE(delay, nullptr);
        delay->FireAction();
        Step(48);
        std::vector<uint8_t> bytes;
        if (binary)
            ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        else
            ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        const std::string path = delay->GetFullName();

        const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "saved");
        ASSERT_TRUE(binary ? m_scene->LoadBinary(reader, true) : m_scene->LoadFromXml(reader, true));
        auto loaded = std::dynamic_pointer_cast<CDelayAction>(m_scene->FindObjectByPath(path));
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded, delay) << "the scene was loaded anew";
        float left = 0.0f;
        ASSERT_TRUE(loaded->GetTimeLeft(left));
        EXPECT_EQ(left, 0.25f);
        EXPECT_EQ(Field<int>(*loaded, "m_ReplaysLeft"), 1);
        EXPECT_TRUE(s_journal.empty());
        Step(15);
        EXPECT_TRUE(s_journal.empty()) << "not before the 16th frame";
        Step(200);
        EXPECT_THAT(RunsOf("RunD"), ElementsAre(64, 96));
        EXPECT_FALSE(loaded->IsCounting());
        m_scene->DestroyObject(loaded);
    }
}

// A zero delay that its own group fires again runs once in every frame: the
// firing from inside the group restarts it when the run ends, and no firing
// nests. A longer delay waits its full "Delay" again (not its interval) with
// its replays fresh.
TEST_F(DelayActionTest, ADelayFiredByItsOwnGroupRestartsWhenTheRunEnds)
{
    {
        SCOPED_TRACE("zero delay");
        auto delay = MakeSelfFiringDelay({0.0f});
        ASSERT_NE(delay, nullptr);
        LogCapture log;
        EXPECT_TRUE(delay->FireAction());
        EXPECT_THAT(RunsOf("RunD"), ElementsAre(0));
        Step(5);
        EXPECT_THAT(RunsOf("RunD"), ElementsAre(0, 1, 2, 3, 4, 5));
        EXPECT_TRUE(delay->IsCounting()) << "it goes on";
        EXPECT_THAT(log.Lines(), IsEmpty());
        m_scene->DestroyObject(m_entry);
    }
    {
        SCOPED_TRACE("looped 0.25 s delay");
        s_journal.clear();
        s_frame = 0;
        auto delay = MakeSelfFiringDelay({0.25f, true, 2, 1.0f});
        ASSERT_NE(delay, nullptr);
        LogCapture log;
        delay->FireAction();
        Step(50);
        EXPECT_THAT(RunsOf("RunD"), ElementsAre(16, 32, 48));
        float left = 0.0f;
        ASSERT_TRUE(delay->GetTimeLeft(left));
        EXPECT_EQ(left, 0.25f - 2 * kStep);
        EXPECT_EQ(Field<int>(*delay, "m_ReplaysLeft"), 2);
        EXPECT_THAT(log.Lines(), IsEmpty());
        m_scene->DestroyObject(m_entry);
    }
}

// The scene's fast-forward runs a delay that its own group keeps restarting
// once more and ends it, as it ends a looped delay without a replay limit,
// instead of following it step after step.
TEST_F(DelayActionTest, TheScenesFastForwardEndsADelayItsOwnGroupRestarts)
{
    struct Case
    {
        float delay;
        int updatesBefore;
        std::vector<int> runs;
    } const cases[] = {
        {0.0f, 0, {0, 0}},
        {0.25f, 20, {16, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        s_journal.clear();
        s_frame = 0;
        auto delay = MakeSelfFiringDelay({c.delay});
        ASSERT_NE(delay, nullptr);
        LogCapture log;
        delay->FireAction();
        Step(c.updatesBefore);
        ASSERT_TRUE(delay->IsBusy());
        m_scene->FastForward(0);
        EXPECT_FALSE(delay->IsBusy());
        EXPECT_FALSE(m_scene->IsFastForwarding());
        Step(100);
        EXPECT_THAT(RunsOf("RunD"), ElementsAreArray(c.runs));
        EXPECT_THAT(log.Lines(), IsEmpty()) << "the scene's fast-forward ended by itself";
        m_scene->DestroyObject(m_entry);
    }
}

// A group that fast-forwards the scene while it runs: its own delay is not
// run again from inside, another pending delay is finished, and the run
// under way is the looped delay's last.
TEST_F(DelayActionTest, AFastForwardFromInsideItsGroupDoesNotRunTheDelayAgain)
{
    auto delay = MakeDelay("D", {0.25f, true, 0, 0.5f});
    auto other = MakeDelay("E", {10.0f});
    ASSERT_TRUE(delay && other);
    ASSERT_NE(Make("Finish", "CDelayTestFastForward", delay->FindChildByName("Actions")), nullptr);
    LogCapture log;
    delay->FireAction();
    other->FireAction();
    Step(100);
    EXPECT_THAT(RunsOf("RunD"), ElementsAre(16));
    EXPECT_THAT(RunsOf("RunE"), ElementsAre(16));
    EXPECT_FALSE(delay->IsBusy());
    EXPECT_FALSE(other->IsBusy());
    EXPECT_THAT(log.Lines(), IsEmpty());
}

// An entry point whose "OnTrigger" triggers itself nests until the guard
// refuses the 65th firing: one error line, naming the trigger; the chain
// unwinds with false and the entry point can be triggered again.
TEST_F(DelayActionTest, AnEntryPointThatTriggersItselfStopsAtTheNestingGuard)
{
    auto entry = Make<CCustomAction>("Loop", "CCustomAction");
    ASSERT_NE(entry, nullptr);
    auto trigger = Make<CTriggerAction>("Again", "CTriggerAction", Make("OnTrigger", "CHierarchyObject", entry));
    ASSERT_NE(trigger, nullptr);
    Refer(*trigger, "Custom action", *entry);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        LogCapture log;
        EXPECT_FALSE(trigger->FireAction());
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(trigger->GetFullName()), 1u);
    }
}

// A dry run through a delay whose group leads back to it (through a trigger
// of the entry point that holds it) runs the group eleven times, then the
// twelfth visit logs "Infinite loop in CDelayAction! D" once and stops that
// branch; nothing records a hit, nothing counts, the run-once entry point is
// not used up. ResetDryRun clears the visits; normal play is not limited.
TEST_F(DelayActionTest, ADryRunThroughADelayLeadingBackToItselfStopsAfterElevenRuns)
{
    auto delay = MakeSelfFiringDelay({1.0f});
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(SetPropertyValue(*m_entry, "Only Once", true));
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        s_journal.clear();
        LogCapture log;
        CActionLogic::ResetDryRun();
        CActionLogic::SetDryRunMode(true);
        EXPECT_TRUE(delay->FireAction());
        CActionLogic::SetDryRunMode(false);
        EXPECT_EQ(std::count(s_journal.begin(), s_journal.end(), "fake RunD"), 11);
        EXPECT_EQ(s_journal.size(), 11u) << "nothing really fired";
        EXPECT_EQ(log.Count("Infinite loop in CDelayAction! D"), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_FALSE(CActionLogic::WasDryRunHit());
        EXPECT_FALSE(delay->IsCounting());
        EXPECT_FALSE(m_entry->WasExecuted());
    }
    CActionLogic::ResetDryRun();
    s_journal.clear();
    delay->FireAction();
    Step(64);
    EXPECT_THAT(RunsOf("RunD"), ElementsAre(64));
    EXPECT_TRUE(m_entry->WasExecuted()) << "the run-once entry point ran in play";
}
// A delay without children counts on its own; the objects put under it later
// are updated in its every update, counting or not (children first), and it
// counts on alone once they have left, until one comes back.
TEST_F(DelayActionTest, ADelayUpdatesTheChildrenItGainsAndCountsAloneWhenTheyLeave)
{
    auto holder = Make<CDelayAction>("Holder", "CDelayAction");
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(SetPropertyValue(*holder, "Delay", 1.0f));
    float left = 0.0f;
    holder->FireAction();
    Step(32);
    ASSERT_TRUE(holder->GetTimeLeft(left));
    EXPECT_EQ(left, 0.5f);

    auto inner = MakeDelay("E", {0.75f}, holder);
    ASSERT_NE(inner, nullptr);
    inner->FireAction();
    Step(32);
    EXPECT_FALSE(holder->IsCounting()) << "its second is up";
    ASSERT_TRUE(inner->GetTimeLeft(left));
    EXPECT_EQ(left, 0.25f);
    Step(16);
    EXPECT_THAT(RunsOf("RunE"), ElementsAre(80)) << "updated under an idle holder too";

    ASSERT_TRUE(m_scene->MoveObject(inner, m_scene->GetRoot(), false));
    holder->FireAction();
    Step(32);
    ASSERT_TRUE(holder->GetTimeLeft(left));
    EXPECT_EQ(left, 0.5f);

    ASSERT_TRUE(m_scene->MoveObject(inner, holder, false));
    inner->FireAction();
    Step(48);
    EXPECT_THAT(RunsOf("RunE"), ElementsAre(80, 160));
    EXPECT_FALSE(holder->IsCounting());
}
} // namespace
} // namespace Tarvo::Test
