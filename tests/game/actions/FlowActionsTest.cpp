// The flow-control actions at work: a group fires its members in order, an
// if-else picks its branch by its conditions, a random choice fires one
// member picked by the engine's random source, a trigger runs a (run-once)
// entry point, function calls and value sending reach reflected functions by
// name, the log action writes its text as it is. Then the dry run of the hint
// search through a whole chain of them, the firing protocol's guards, and the
// owner an action falls back to.
#include "ActionTestSupport.h"

#include "game/services/CustomAction.h"
#include "game/actions/DelayAction.h"
#include "kernel/Random.h"
#include "objects/LogicObject.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using Journal = std::vector<std::string>;

// Dry-run mode and the recorded hit are static on CActionLogic, so every action in a test shares
// them. A test that has to fire for real after a dry run must switch the mode off itself first.
class FlowActionsTest : public ActionFixture
{
};

// ---- Group

TEST_F(FlowActionsTest, AGroupFiresEveryMemberInGroupOrderAndAnswersTrue)
{
    // An empty group still answers true, unlike a random choice, which fails when it has no
    // members.
    const auto group = Make<CActionLogic>("Sequence", "CGroupAction");
    EXPECT_TRUE(group->FireAction()) << "an empty group";
    EXPECT_THAT(TakeFlowJournal(), IsEmpty());

    // Created before the folder and its members, yet expected last in the journal: what sits in
    // the "Actions" folder fires ahead of members attached directly to the group by an "Actions_"
    // name.
    Recorder("Actions_Late", group);
    const auto folder = Make("Actions", "CHierarchyObject", group);
    Recorder("First", folder);
    // Its failing condition leaves an "eval" line but no "fire" line, and the group goes on to the
    // next member. The plain object "Note" is passed over without any trace.
    const auto blocked = Recorder("Blocked", folder);
    Condition("Conditions_1", blocked, false);
    Make("Note", "CHierarchyObject", folder);
    // A member that answers false neither stops the members after it nor changes the group's own
    // answer, which is still true below.
    Recorder("Third", folder)->result = false;
    // The name lacks the underscore after "Actions", so this is not a member and must be missing
    // from both journals.
    Recorder("ActionsX", group);

    EXPECT_TRUE(group->FireAction());
    // Taking the journal also empties it, so the dry-run check further down sees only its own
    // lines.
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fire First", "eval Conditions_1", "fire Third", "fire Actions_Late"));

    // A dry run passes on to the members.
    CActionLogic::SetDryRunMode(true);
    // Conditions are really evaluated in a dry run too, so the blocked member stays blocked; only
    // the members' own work turns from "fire" into "fake".
    EXPECT_TRUE(group->FireAction());
    EXPECT_THAT(TakeFlowJournal(), ElementsAre("fake First", "eval Conditions_1", "fake Third", "fake Actions_Late"));
}

// ---- If-else

TEST_F(FlowActionsTest, AnIfElseFiresTheBranchItsConditionsChoose)
{
    // One set of condition answers with the journal line of the branch it must choose. The dry-run
    // expectation is derived from the same line, so it has to start with the four letters "fire".
    struct Case
    {
        const char* what;
        bool all;
        std::vector<bool> answers;
        const char* branch;
    } const cases[] = {
        {"no conditions", true, {}, "fire Yes"},
        {"all hold", true, {true, true}, "fire Yes"},
        {"all asked, one fails", true, {true, false}, "fire No"},
        {"any asked, one holds", false, {false, true}, "fire Yes"},
        {"any asked, none holds", false, {false, false}, "fire No"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto branch = Make<CActionLogic>("Branch", "CIfElseAction");
        branch->SetAllConditionsMustBeTrue(c.all);
        // The index keeps the names distinct while the "Conditions_" prefix attaches each one to
        // the branch. With no answers the loop adds nothing, which is the case where the true
        // branch is taken by default.
        for (size_t i = 0; i < c.answers.size(); ++i)
            Condition("Conditions_" + std::to_string(i), branch, c.answers[i]);
        Recorder("Yes", Make("On True Actions", "CHierarchyObject", branch));
        Recorder("No", Make("On False Actions", "CHierarchyObject", branch));
        // For an if-else the conditions select a branch instead of guarding the action, so this
        // check must pass even in the rows whose conditions fail. The journal is emptied
        // afterwards to drop anything the question itself recorded.
        EXPECT_TRUE(branch->CheckConditions()) << "its conditions never block it";
        TakeFlowJournal();

        EXPECT_TRUE(branch->FireAction());
        Journal journal = TakeFlowJournal();
        // Only the choice of branch is under test, so the "eval" lines are removed; how many
        // conditions get asked before the result is settled does not matter here.
        journal.erase(std::remove_if(journal.begin(), journal.end(),
                                     [](const std::string& line) { return line.rfind("eval", 0) == 0; }),
                      journal.end());
        EXPECT_THAT(journal, ElementsAre(c.branch));

        // A dry run follows the same branch.
        CActionLogic::SetDryRunMode(true);
        EXPECT_TRUE(branch->FireAction());
        journal = TakeFlowJournal();
        // Replacing the first four characters turns "fire Yes" into "fake Yes". Counting that one
        // line makes it unnecessary to filter out the "eval" lines again.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string(c.branch).replace(0, 4, "fake")), 1);
        // The mode is static and would otherwise carry over into the next row, whose first firing
        // has to be a real one. Destroying the branch takes its conditions and recorders along
        // before the same names are used again.
        CActionLogic::SetDryRunMode(false);
        m_scene->DestroyObject(branch);
    }
}

TEST_F(FlowActionsTest, AnIfElseIsAGamePlayActionOnlyWhileItsConditionsHold)
{
    // Being a game-play action takes both a condition marked as game-play and conditions that
    // currently hold, so the answer changes with the condition's state and cannot be cached.
    const auto branch = Make<CActionLogic>("Branch", "CIfElseAction");
    EXPECT_FALSE(branch->IsGamePlayAction()) << "no game-play condition";
    const auto condition = Condition("Conditions_1", branch, true);
    condition->gamePlay = true;
    EXPECT_TRUE(branch->IsGamePlayAction());
    condition->answer = false;
    EXPECT_FALSE(branch->IsGamePlayAction());

    // In a dry run the false branch is then followed, and nothing is hit.
    const auto no = Recorder("No", Make("On False Actions", "CHierarchyObject", branch));
    // With the condition failing, the if-else is no game-play action itself, so the dry run goes
    // on into the false branch and fakes "No" once. With the condition holding, the if-else is the
    // hit, and the count for "No" stays at 1.
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(branch->FireAction());
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
    EXPECT_EQ(no->fakeFirings, 1);
    condition->answer = true;
    EXPECT_TRUE(branch->FireAction());
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
    EXPECT_EQ(no->fakeFirings, 1);
}

// ---- Random choice

TEST_F(FlowActionsTest, ARandomChoiceFiresTheMemberAtTheNextRandomValueModuloTheCount)
{
    // The candidates in order are A at index 0, Note at 1 and Actions_C at 2: folder contents
    // first, then the member attached by name. Unlike a group, the random choice keeps a
    // non-action in its count.
    const auto random = Make<CActionLogic>("Pick", "CRandomAction");
    const auto folder = Make("Actions", "CHierarchyObject", random);
    Recorder("A", folder);
    Make("Note", "CHierarchyObject", folder);
    Recorder("Actions_C", random);
    const std::vector<std::string> members{"fire A", "", "fire Actions_C"};

    std::vector<bool> seen(3, false);
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        // Seeding twice with the same value lets the test peek at the draw the action is about to
        // make. A first value of 7, for example, gives 7 % 3 = 1, so Note is picked, the firing
        // fails and the journal stays empty. This works only while the action uses the first value
        // drawn after seeding.
        SeedRandom(seed);
        const uint32_t index = NextRandom() % 3u;
        seen[index] = true;
        SeedRandom(seed);
        // The member that is not an action counts, and picking it fails.
        EXPECT_EQ(random->FireAction(), index != 1);
        const Journal journal = TakeFlowJournal();
        if (index == 1)
            EXPECT_THAT(journal, IsEmpty());
        else
            EXPECT_THAT(journal, ElementsAre(members[index]));
    }
    // Without this check, a change to the random source could leave an index unvisited and the
    // loop would still pass.
    EXPECT_EQ(seen, std::vector<bool>(3, true)) << "the seeds cover every member";
}

// The holder gives the action a parent, so its full name differs from its short name and the log
// check can tell which of the two was written.
TEST_F(FlowActionsTest, ARandomChoiceWithoutMembersFailsAndSaysSo)
{
    const auto holder = Make("Holder", "CHierarchyObject");
    const auto random = Make<CActionLogic>("Pick", "CRandomAction", holder);
    LogCapture log;
    EXPECT_FALSE(random->FireAction());
    EXPECT_EQ(log.Count(random->GetFullName() + ": There is no random action!"), 1u);
    EXPECT_NE(random->GetFullName(), random->GetName()) << "the full name is the path";
}

TEST_F(FlowActionsTest, ADryRunDoesNotDescendIntoARandomChoice)
{
    // The member would count as a hit if it were reached. The sum of its three counters staying at
    // 0 shows that it is not even asked whether it is a game-play action, yet the dry run still
    // answers true.
    const auto random = Make<CActionLogic>("Pick", "CRandomAction");
    const auto member = Recorder("Actions_1", random);
    member->gamePlay = true;
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(random->FireAction());
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
    EXPECT_EQ(member->gamePlayQuestions + member->firings + member->fakeFirings, 0);
}

// ---- Trigger and entry point

TEST_F(FlowActionsTest, ATriggerRunsItsEntryPointAndARunOnceEntryPointRunsOnce)
{
    const auto entry = Make<CCustomAction>("Entry", "CCustomAction");
    const auto member = Recorder("Ring", Make("OnTrigger", "CHierarchyObject", entry));
    const auto trigger = Make<CActionLogic>("Pull", "CTriggerAction");
    Refer(*trigger, "Custom action", entry);

    EXPECT_TRUE(trigger->FireAction());
    EXPECT_TRUE(trigger->FireAction()) << "not run-once";
    EXPECT_EQ(member->firings, 2);
    // The recorder's result changes only its answer; the firing itself is still counted, so the
    // total is 3 after this call.
    member->result = false;
    EXPECT_FALSE(trigger->FireAction()) << "the entry point answers whether a member fired";
    member->result = true;

    SetText(*entry, "Only Once", "1");
    // A dry run neither uses the entry point up nor is refused before it is.
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(trigger->FireAction());
    EXPECT_TRUE(trigger->FireAction());
    EXPECT_EQ(member->fakeFirings, 2);
    // Three real firings have already gone through the entry point, but they came before "Only
    // Once" was set, and the dry runs since then leave no mark either.
    EXPECT_FALSE(entry->WasExecuted());
    CActionLogic::SetDryRunMode(false);

    EXPECT_TRUE(trigger->FireAction());
    EXPECT_TRUE(entry->WasExecuted());
    EXPECT_EQ(Text(*entry, "Was executed"), "1");
    EXPECT_FALSE(trigger->FireAction());
    // Two firings at first, one that answered false and one under "Only Once" make 4; the refused
    // firing adds nothing.
    EXPECT_EQ(member->firings, 4);
    CActionLogic::SetDryRunMode(true);
    EXPECT_FALSE(trigger->FireAction()) << "a used-up entry point leads nowhere in a dry run either";
    EXPECT_EQ(member->fakeFirings, 2);
}

TEST_F(FlowActionsTest, ATriggerWithoutAnEntryPointFailsAndSaysSo)
{
    const auto holder = Make("Holder", "CHierarchyObject");
    const auto trigger = Make<CActionLogic>("Pull", "CTriggerAction", holder);
    const auto entry = Make<CCustomAction>("Entry", "CCustomAction");
    LogCapture log;
    EXPECT_FALSE(trigger->FireAction()) << "nothing named";
    Refer(*trigger, "Custom action", entry);
    // The trigger keeps its reference, which no longer resolves to an object. Both ways of having
    // no target end in the same message, hence the count of 2 below.
    m_scene->DestroyObject(entry);
    EXPECT_FALSE(trigger->FireAction()) << "named, but gone";
    EXPECT_EQ(log.Count("Null target for " + trigger->GetFullName() + ": Trigger Action"), 2u);
}

// ---- Function calls and values

TEST_F(FlowActionsTest, AFunctionCallReachesAFunctionWithoutArgumentsByName)
{
    const auto panel = Make<CFlowTestPanel>("Bell", "CFlowTestPanel");
    SetText(*panel, "Texture Name", "bell.kelmimage");
    // Starting the panel fires its "OnPlay" members, so this recorder makes a successful call to
    // Play visible as a counter.
    const auto started = Recorder("Ring", Make("OnPlay", "CHierarchyObject", panel));
    ASSERT_FALSE(panel->IsPlaying());
    const auto receiver = Make<CFlowValueReceiver>("Receiver", "CFlowValueReceiver");
    // One combination of target object and function name, with whether a call must take place. The
    // refused rows cover an unknown name, a function that needs an argument, an empty name and a
    // missing object.
    struct Case
    {
        const char* what;
        std::shared_ptr<IHierarchyObject> object;
        const char* function;
        bool called;
    } const cases[] = {
        {"a panel's Play", panel, "Play", true},
        {"a function of the test class", receiver, "Ping", true},
        {"an unknown name", receiver, "Pong", false},
        {"a function with an argument", receiver, "Take", false},
        {"no name", receiver, "", false},
        {"no object", nullptr, "Play", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto call = Make<CActionLogic>("Call", "CCallFunctionAction");
        Refer(*call, "Object", c.object);
        SetText(*call, "Function", c.function);
        // The sum covers the effects of Play, Ping and Take, so a call that reaches the wrong
        // function shows up as well. It must grow by exactly 1 for a successful row and stay
        // unchanged for a refused one.
        const int before = started->firings + receiver->pings + receiver->takes;
        EXPECT_EQ(call->FireAction(), c.called);
        EXPECT_EQ(started->firings + receiver->pings + receiver->takes, before + (c.called ? 1 : 0));
        m_scene->DestroyObject(call);
    }
    // The panel plays, and its start ran its "OnPlay" actions once.
    EXPECT_TRUE(panel->IsPlaying());
    EXPECT_EQ(started->firings, 1);
}

TEST_F(FlowActionsTest, AFunctionCallCarriesTheActionAsCallerAndFailsOnAGoneObject)
{
    const auto receiver = Make<CFlowValueReceiver>("Receiver", "CFlowValueReceiver");
    const auto call = Make<CActionLogic>("Call", "CCallFunctionAction");
    Refer(*call, "Object", receiver);
    SetText(*call, "Function", "Ping");
    EXPECT_TRUE(call->FireAction());
    // The called function is told who called it, and that is the action itself, not its owner or
    // its target.
    EXPECT_EQ(receiver->lastSender, call->GetSelf());

    // A dry run calls nothing.
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(call->FireAction());
    CActionLogic::SetDryRunMode(false);
    EXPECT_EQ(receiver->pings, 1);

    receiver->lastSender.reset();
    // The test's own shared pointer keeps the receiver's counters readable after it has left the
    // scene, while the action's reference stops resolving and the call fails.
    m_scene->DestroyObject(receiver);
    EXPECT_FALSE(call->FireAction());
    EXPECT_EQ(receiver->pings, 1);
}

TEST_F(FlowActionsTest, SendingAValueDeliversItAndAlwaysAnswersTrue)
{
    const auto receiver = Make<CFlowValueReceiver>("Receiver", "CFlowValueReceiver");
    const auto send = Make<CActionLogic>("Send", "CSendValueAction");
    // The percent signs would be altered or would ask for arguments if the value were ever used as
    // a format string; it has to arrive character for character.
    SetText(*send, "Value", "bell %s 100%");
    Refer(*send, "Target", receiver);
    EXPECT_TRUE(send->FireAction());
    EXPECT_THAT(receiver->values, ElementsAre("bell %s 100%"));
    EXPECT_EQ(receiver->lastSender, send->GetSelf());
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(send->FireAction());
    CActionLogic::SetDryRunMode(false);
    EXPECT_EQ(receiver->values.size(), 1u) << "a dry run sends nothing";

    // A target without "ReceiveCustomValue", and none at all.
    Refer(*send, "Target", Make("Plain", "CHierarchyObject"));
    // A target that cannot take the value is no failure for this action, in contrast to a function
    // call, which answers false when nothing was called.
    EXPECT_TRUE(send->FireAction());
    Refer(*send, "Target", nullptr);
    EXPECT_TRUE(send->FireAction());
    EXPECT_EQ(receiver->values.size(), 1u);

    // Never a game-play action, whatever its conditions say.
    Condition("Conditions_1", send, true)->gamePlay = true;
    // The same kind of condition turns a plain action into a game-play action, so this answer
    // belongs to the sending action itself.
    EXPECT_FALSE(send->IsGamePlayAction());
}

// ---- Log

TEST_F(FlowActionsTest, TheLogActionWritesItsTextAsItIs)
{
    const auto log = Make<CActionLogic>("Note", "CLogDebugInfoAction");
    // The text holds conversion specifiers on purpose: used as a format string it would read
    // arguments that were not passed, and %n would even write through one of them.
    SetText(*log, "Log text", "AC1 100% done %s %d %n");
    SetText(*log, "Log level", "3");
    LogCapture capture;
    EXPECT_TRUE(log->FireAction());
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The text is searched for within the line, so anything the log puts around it does not
    // matter.
    EXPECT_NE(lines[0].find("AC1 100% done %s %d %n"), std::string::npos) << lines[0];

    SetText(*log, "Log text", "");
    EXPECT_TRUE(log->FireAction()) << "an empty text logs an empty line";
    EXPECT_EQ(capture.Lines().size(), 2u);
}

// ---- The dry run through a chain

class DryRunChainTest : public FlowActionsTest
{
protected:
    // Door (a game object) -> "OnClick": Sequence (group) -> Pick (random
    // holding a game-play action), Say (log), Branch (if-else, its condition
    // holds) -> "On True Actions": Pull (trigger) -> Entry (run-once entry
    // point under the door) -> "OnTrigger": Wait (2 s delay) -> "Actions":
    // Close (deactivates its owner, the door: a game-play action).
    void SetUp() override
    {
        // The base fixture has to be set up before anything here creates objects in the scene.
        FlowActionsTest::SetUp();
        door = Make<CGameObject>("Door", "CGameObject");
        const auto sequence = Make("Sequence", "CGroupAction", Make("OnClick", "CHierarchyObject", door));
        const auto steps = Make("Actions", "CHierarchyObject", sequence);
        const auto pick = Make("Pick", "CRandomAction", steps);
        // A game-play recorder placed where only a descent into the random choice could find it.
        // If a dry run entered the choice, the recorder's counters would give it away.
        lure = Recorder("Actions_1", pick);
        lure->gamePlay = true;
        const auto say = Make("Say", "CLogDebugInfoAction", steps);
        SetText(*say, "Log text", "the door closes");
        const auto branch = Make("Branch", "CIfElseAction", steps);
        Condition("Conditions_1", branch, true);
        const auto pull = Make("Pull", "CTriggerAction", Make("On True Actions", "CHierarchyObject", branch));
        // The entry point sits under the door, not under the trigger. Close finds its owner by
        // walking up its own parents, through Wait and Entry to the door, so moving Entry
        // elsewhere would change what gets deactivated.
        entry = Make<CCustomAction>("Entry", "CCustomAction", door);
        SetText(*entry, "Only Once", "1");
        Refer(*pull, "Custom action", entry);
        wait = Make<CDelayAction>("Wait", "CDelayAction", Make("OnTrigger", "CHierarchyObject", entry));
        // A delay above zero leaves the action counting after a real firing, so the tests can look
        // at the state before Close runs.
        SetText(*wait, "Delay", "2");
        close = Make("Close", "CDeactivateAction", Make("Actions", "CHierarchyObject", wait));
        ASSERT_TRUE(door->IsActive());
    }

    // The links of the chain whose state the tests read or change after a firing; the others are
    // reached only through the scene.
    std::shared_ptr<CGameObject> door;
    std::shared_ptr<CCustomAction> entry;
    std::shared_ptr<CDelayAction> wait;
    std::shared_ptr<CFlowRecordingAction> lure;
    std::shared_ptr<CHierarchyObject> close;
};

TEST_F(DryRunChainTest, ADryRunFindsTheGamePlayActionAtTheEndAndChangesNothing)
{
    // The whole scene as text, so a change to any saved field of any object in the chain shows up
    // in one comparison.
    const std::string before = SceneXml();
    {
        LogCapture log;
        CActionLogic::SetDryRunMode(true);
        // Clears a hit left over from an earlier dry run; with one still recorded, the chain would
        // be cut short before any action did its work.
        CActionLogic::ResetDryRun();
        EXPECT_TRUE(door->FireActionsOfProperty("OnClick"));
        EXPECT_TRUE(CActionLogic::WasDryRunHit());
        CActionLogic::SetDryRunMode(false);
        EXPECT_THAT(log.Lines(), IsEmpty());
    }
    EXPECT_EQ(SceneXml(), before);
    EXPECT_TRUE(door->IsActive());
    EXPECT_FALSE(entry->WasExecuted());
    // The dry run passes through the delay at once to reach Close, without starting its countdown.
    EXPECT_FALSE(wait->IsCounting());
    EXPECT_EQ(lure->gamePlayQuestions + lure->firings + lure->fakeFirings, 0) << "the random choice is not entered";

    // The same click for real: the log line, the entry point used up, the
    // delay counting; its end deactivates the door.
    LogCapture log;
    EXPECT_TRUE(door->FireActionsOfProperty("OnClick"));
    EXPECT_EQ(log.Count("the door closes"), 1u);
    EXPECT_TRUE(entry->WasExecuted());
    EXPECT_TRUE(wait->IsCounting());
    EXPECT_TRUE(door->IsActive());
    // Ends the countdown immediately, which fires Close and deactivates the door without any time
    // having to pass.
    wait->FastForward();
    EXPECT_FALSE(door->IsActive());
    // The counterpart to the equality above: it proves that the text does change when the chain
    // really runs.
    EXPECT_NE(SceneXml(), before);
}

TEST_F(DryRunChainTest, WithoutTheGamePlayActionTheDryRunReportsNoHit)
{
    // The recorder under the random choice is now the only game-play action left, so the missing
    // hit also shows that the choice contributes nothing.
    m_scene->DestroyObject(close);
    CActionLogic::SetDryRunMode(true);
    CActionLogic::ResetDryRun();
    EXPECT_TRUE(door->FireActionsOfProperty("OnClick"));
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
}

// ---- The firing protocol

TEST_F(FlowActionsTest, APlainActionFiresAsANoOpAndCountsInADryRunWithoutAHit)
{
    // The base action has nothing to perform and answers false for real, but true in a dry run.
    // The later hit comes only from the condition added to it.
    const auto plain = Make<CActionLogic>("Plain", "CActionLogic");
    EXPECT_FALSE(plain->FireAction());
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(plain->FireAction());
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
    // A game-play condition makes it a game-play action.
    Condition("Conditions_1", plain, true)->gamePlay = true;
    EXPECT_TRUE(plain->FireAction());
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
}

TEST_F(FlowActionsTest, FailingConditionsAndARecordedHitStopTheFiringBeforeAnyOperation)
{
    const auto blocked = Recorder("Blocked", nullptr);
    Condition("Conditions_1", blocked, false);
    const auto open = Recorder("Open", nullptr);
    const auto hit = Recorder("Hit", nullptr);
    hit->gamePlay = true;
    // Adds up the three things a firing may ask of an action. Evaluated conditions are left out,
    // since those are asked even when the action is then refused.
    const auto operations = [](const CFlowRecordingAction& a) { return a.gamePlayQuestions + a.firings + a.fakeFirings; };

    EXPECT_FALSE(blocked->FireAction());
    CActionLogic::SetDryRunMode(true);
    EXPECT_FALSE(blocked->FireAction());
    EXPECT_EQ(operations(*blocked), 0);

    EXPECT_TRUE(hit->FireAction());
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
    // The question whether it is a game-play action comes before the faked firing, and a yes ends
    // the matter: the hit is recorded and nothing is faked.
    EXPECT_EQ(hit->gamePlayQuestions, 1);
    EXPECT_EQ(hit->fakeFirings, 0);
    EXPECT_TRUE(open->FireAction());
    EXPECT_TRUE(hit->FireAction());
    // Conditions are checked even after a hit. The open actions answer true without being asked
    // anything, but the blocked one still answers false.
    EXPECT_FALSE(blocked->FireAction());
    EXPECT_EQ(operations(*open), 0) << "after a hit no operation is asked";
    EXPECT_EQ(operations(*hit), 1);
    EXPECT_EQ(operations(*blocked), 0);

    // Resetting clears the hit while the mode stays on, so Open goes through the full dry-run
    // steps again: asked once, then faked once.
    CActionLogic::ResetDryRun();
    EXPECT_TRUE(open->FireAction());
    EXPECT_EQ(open->gamePlayQuestions, 1);
    EXPECT_EQ(open->fakeFirings, 1);
    EXPECT_EQ(open->firings, 0) << "a dry run never performs";
}

TEST_F(FlowActionsTest, StartingADryRunWhileOneIsOnKeepsTheRunningOnesHit)
{
    const auto hit = Recorder("Hit", nullptr);
    hit->gamePlay = true;
    CActionLogic::SetDryRunMode(true);
    CActionLogic::ResetDryRun();
    EXPECT_TRUE(hit->FireAction());
    LogCapture log;
    // The second start is reported with one log line and leaves everything as it was. Clearing the
    // hit here would make the search already under way lose its result.
    CActionLogic::SetDryRunMode(true);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(CActionLogic::IsDryRunMode());
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
    CActionLogic::SetDryRunMode(false);
    EXPECT_FALSE(CActionLogic::IsDryRunMode());
    EXPECT_EQ(log.Lines().size(), 1u) << "ending it is no error";
}

TEST_F(FlowActionsTest, FiringsNestedTooDeeplyStopWithOneErrorNamingTheAction)
{
    // Groups inside each other with a recorder at the bottom: the firing of
    // the recorder is nested one deeper than the number of groups. Up to the
    // limit it fires; beyond it the first refused action is named once and
    // the firings above it go on.
    const int limit = CActionLogic::kMaxFiringDepth;
    // With a limit of 64, 63 groups put the recorder at depth 64, where it still fires. With 64
    // groups it sits at depth 65 and is refused itself. With 70 groups, the group at depth 65 is
    // refused, so the recorder is not reached.
    for (const int groupCount : {limit - 1, limit, limit + 6})
    {
        SCOPED_TRACE(groupCount);
        std::shared_ptr<IHierarchyObject> parent = Make("Top", "CHierarchyObject");
        // The loop reassigns the parent on each level, so the top is kept separately; destroying
        // it removes the whole chain before the next count.
        const auto top = parent;
        std::vector<std::shared_ptr<CActionLogic>> chain;
        for (int i = 0; i < groupCount; ++i)
        {
            chain.push_back(Make<CActionLogic>("Actions_" + std::to_string(i), "CGroupAction", parent));
            parent = chain.back();
        }
        const auto bottom = Recorder("Actions_Bottom", parent);
        // Appended so that index i in the chain is always the action at depth i + 1. For 64
        // groups, index 64 is then the recorder and not past the end.
        chain.push_back(bottom);
        LogCapture log;
        EXPECT_TRUE(chain.front()->FireAction());
        const bool refused = groupCount + 1 > limit;
        EXPECT_EQ(bottom->firings, refused ? 0 : 1);
        EXPECT_EQ(log.Lines().size(), refused ? 1u : 0u);
        if (refused)
        {
            // The full name is a path, so it also begins the path of anything nested deeper. The
            // colon after it makes sure that this very action is named and not one below it.
            EXPECT_EQ(log.Count(chain[size_t(limit)]->GetFullName() + ":"), 1u)
                << "the first refused action is named";
        }
        m_scene->DestroyObject(top);
    }
}

TEST_F(FlowActionsTest, AnEntryPointThatTriggersItselfStopsAtTheLimit)
{
    const auto entry = Make<CCustomAction>("Echo", "CCustomAction");
    const auto again = Make<CActionLogic>("Again", "CTriggerAction", Make("OnTrigger", "CHierarchyObject", entry));
    Refer(*again, "Custom action", entry);
    const auto counter = Recorder("OnTrigger_Count", entry);
    LogCapture log;
    // Again fires at depth 1 and runs the entry point, whose members are Again itself and the
    // counter, each one level deeper. The answer is true because the counter fired, even though
    // the innermost level was refused.
    EXPECT_TRUE(again->FireAction());
    EXPECT_EQ(log.Lines().size(), 1u);
    // Both members are refused at the same depth, but only the first one refused is reported.
    EXPECT_EQ(log.Count(again->GetFullName()), 1u);
    // The entry point's members fire at the depths 2 to 64; both are refused at 65.
    EXPECT_EQ(counter->firings, CActionLogic::kMaxFiringDepth - 1);

    // The next firing from the top may report again.
    EXPECT_TRUE(again->FireAction());
    EXPECT_EQ(log.Lines().size(), 2u);
}

// ---- Owner and target

TEST_F(FlowActionsTest, TheOwnerIsTheNearestLogicObjectUnlessAWidgetStandsBetween)
{
    const auto door = Make<CGameObject>("Door", "CGameObject");
    const auto underEvent = Make<CActionLogic>("A", "CActionLogic", Make("OnClick", "CHierarchyObject", door));
    // An action and plain folders on the way up do not end the search, so B passes through its
    // group to reach the door.
    const auto underAction =
        Make<CActionLogic>("B", "CActionLogic", Make("Actions", "CHierarchyObject", Make("G", "CGroupAction", door)));
    const auto panel = Make("Frame", "CPanel", door);
    const auto underPanel = Make<CActionLogic>("C", "CActionLogic", Make("OnClick", "CHierarchyObject", panel));
    const auto loose = Make<CActionLogic>("D", "CActionLogic", Make("Folder", "CHierarchyObject"));

    EXPECT_EQ(underEvent->GetOwnerLogicObject(), door);
    EXPECT_EQ(underAction->GetOwnerLogicObject(), door);
    EXPECT_EQ(underPanel->GetOwnerLogicObject(), nullptr) << "a plain panel stands between";
    EXPECT_EQ(loose->GetOwnerLogicObject(), nullptr);

    // The target: the null reference stands for the owner; a gone object for nothing.
    const auto other = Make<CWidget>("Other", "CGameObject");
    reference_ptr<CWidget> target;
    EXPECT_EQ(underEvent->GetTargetOrOwner(target), door);
    EXPECT_EQ(underPanel->GetTargetOrOwner(target), nullptr);
    // The reference holds the object's GUID, so it stays set after the object is destroyed. That
    // is how a target that is gone can be told apart from one that was never chosen.
    target = reference_ptr<CWidget>(other->GetGUID());
    EXPECT_EQ(underEvent->GetTargetOrOwner(target), other);
    m_scene->DestroyObject(other);
    EXPECT_EQ(underEvent->GetTargetOrOwner(target), nullptr) << "no fall-back to the owner";
}

TEST_F(FlowActionsTest, NeitherAnActionNorAnythingBelowItIsNumberedOrPicked)
{
    const auto holder = Make("Holder", "CHierarchyObject");
    const auto action = Make("Act", "CGroupAction", holder);
    const auto hidden = Make<CFlowProbeNode>("Below", "CFlowProbeNode", action);
    const auto seen = Make<CFlowProbeNode>("Beside", "CFlowProbeNode", holder);
    // The walk starts at the holder, which has one probe beside the action and one below it. The
    // visit to the first shows that the walk took place, so the 0 on the other means it was left
    // out.
    holder->UpdateDrawOrder();
    EXPECT_EQ(hidden->drawOrderVisits, 0);
    EXPECT_EQ(seen->drawOrderVisits, 1);

    // A widget covering the point, under the action and, for comparison, beside it.
    const auto place = [](const std::shared_ptr<CWidget>& widget)
    {
        widget->SetWidth(100.0f);
        widget->SetHeight(100.0f);
    };
    const auto inside = Make<CWidget>("Button", "CWidget", action);
    place(inside);
    // Starts out true so that the pick has to clear it itself; the second pick starts from false
    // for the same reason.
    bool found = true;
    EXPECT_EQ(holder->PickObjectAtPoint(vec2(10.0f, 10.0f), true, found), nullptr);
    EXPECT_FALSE(found);
    const auto outside = Make<CWidget>("Button2", "CWidget", holder);
    place(outside);
    m_scene->MoveObject(outside, holder);
    found = false;
    // The same size and the same point now give a result, so the earlier miss came from the action
    // above the first button and not from its placement.
    EXPECT_EQ(holder->PickObjectAtPoint(vec2(10.0f, 10.0f), true, found), outside);
    EXPECT_TRUE(found);
}
} // namespace
