// Groups of actions and conditions found by name under an object: the order
// of a group, firing an event group, checking a condition group in both
// modes, the typed collection, the editor's class lists, and the actions'
// own "Conditions" with the dry run of the hint search.
#include "SceneTestClasses.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace Tarvo::Test
{
namespace
{
// Actions and conditions write into this one list, which lets a test compare the order of firings
// and evaluations together. It is a function-local static and outlives a single test, so SetUp
// clears it and TakeJournal empties it.
std::vector<std::string>& PropertyGroupsJournal()
{
    static std::vector<std::string> journal;
    return journal;
}
} // namespace

// Notes its firings ("fire A") and fake firings ("fake A"); answers what it is told.
class CGroupTestAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CGroupTestAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        PropertyGroupsJournal().push_back("fire " + GetName());
        return result;
    }
    // Fires its direct children that are actions (as the actions that lead
    // on to further actions do), then answers fakeResult.
    bool DoFakeFireAction() override
    {
        // The action's own note comes before those of its children, so a chain reads from the
        // outside in: "fake Outer", then what Inner writes.
        PropertyGroupsJournal().push_back("fake " + GetName());
        // The children go through the full FireAction, not straight to their fake firing. Their
        // conditions are checked and the dry-run mode applies to them as well.
        for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
            if (auto* action = dynamic_cast<CActionLogic*>(child.get()))
                action->FireAction();
        // What the children answered is dropped. A hit further down the chain can be seen only
        // through WasDryRunHit.
        return fakeResult;
    }

    bool result = true;
    bool fakeResult = true;
};

// Notes its evaluations ("eval C"); holds as it is told.
class CGroupTestCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CGroupTestCondition, CCondition)

public:
    bool CheckCondition() override
    {
        PropertyGroupsJournal().push_back("eval " + GetName());
        // The Reverse flag is applied by the caller, after this answer. Returning the flag itself
        // cancels that out: not reversed gives false and stays false, reversed gives true and is
        // turned to false. Either way the condition does not hold.
        return undecided ? IsReversed() : holds;
    }
    // Writes nothing to the journal, unlike CheckCondition, so asking whether a condition belongs
    // to game play cannot be mistaken for an evaluation.
    bool IsGamePlayCondition() override { return gamePlay; }

    bool holds = true;
    bool gamePlay = false;
    // Answers as a condition that cannot answer (its target is missing) does.
    bool undecided = false;
};

// Declares the event anchor "OnClick" and the condition anchor "Activate Conditions".
class CGroupTestOwner : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CGroupTestOwner, CHierarchyObject)
};

TARVO_IMPLEMENT_CLASS(CGroupTestAction, 0)
TARVO_IMPLEMENT_CLASS(CGroupTestCondition, 0)
TARVO_IMPLEMENT_CLASS(CGroupTestOwner, 0)

bool CGroupTestAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // No fields of its own to add; the flag and the condition anchor come from CActionLogic.
    return true;
}
bool CGroupTestCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CGroupTestOwner::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The two anchors differ in their prefix as well as their name. A lookup has to give both, so
    // "Activate Conditions" is not found as an event although the class declares it.
    type->AddField(CreateTriggerField(kEventsPrefix, "OnClick"));
    type->AddField(CreateTriggerField("", "Activate Conditions"));
    return true;
}
} // namespace Tarvo::Test

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
class PropertyGroupsTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Runs once for the whole process. The three type infos are requested before the
        // registration call, and both must come before the first Make that names one of these
        // classes. The result is kept, so a failed registration fails every later test at the
        // assertion too.
        static const bool registered = []
        {
            CGroupTestAction::GetStaticTypeInfo();
            CGroupTestCondition::GetStaticTypeInfo();
            CGroupTestOwner::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        scene = MakeHierarchy("Scene");
        owner = Make(scene, "Owner", nullptr, "CGroupTestOwner");
        ASSERT_NE(owner, nullptr);
        PropertyGroupsJournal().clear();
    }
    void TearDown() override
    {
        // Mode and hit are static and shared by all actions. TearDown also runs after a failed
        // assertion has left a test early, so the next test does not start in a dry run.
        CActionLogic::SetDryRunMode(false);
        CActionLogic::ResetDryRun();
        SceneTest::TearDown();
    }

    std::shared_ptr<CGroupTestAction> Action(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent,
                                             bool result = true)
    {
        auto action = std::dynamic_pointer_cast<CGroupTestAction>(Make(scene, name, parent, "CGroupTestAction"));
        // A fatal assertion cannot be used in a function that returns a value. On failure the test
        // is marked as failed and the caller gets a null pointer.
        EXPECT_NE(action, nullptr);
        if (action)
            action->result = result;
        return action;
    }
    std::shared_ptr<CGroupTestCondition> Condition(const std::string& name,
                                                   const std::shared_ptr<IHierarchyObject>& parent, bool holds)
    {
        auto condition =
            std::dynamic_pointer_cast<CGroupTestCondition>(Make(scene, name, parent, "CGroupTestCondition"));
        EXPECT_NE(condition, nullptr);
        if (condition)
            condition->holds = holds;
        return condition;
    }
    std::shared_ptr<CClassField> Field(const std::string& name, const std::string& prefix)
    {
        return owner->GetClassTypeInfo()->FindField(name, prefix);
    }
    static std::vector<std::string> Names(const std::shared_ptr<IHierarchyObjectCollection>& group)
    {
        std::vector<std::string> names;
        for (int i = 0; i < group->GetCount(); ++i)
            names.push_back(group->GetObject(i)->GetName());
        return names;
    }
    static std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> taken;
        // The swap leaves the journal empty, so each expectation covers only what happened since
        // the last take.
        taken.swap(PropertyGroupsJournal());
        return taken;
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CHierarchyObject> owner;
};
} // namespace

TEST_F(PropertyGroupsTest, AGroupIsTheNamedChildsChildrenThenTheNumberedDirectChildren)
{
    // Created before the folder on purpose: it is the owner's first child and still comes after A
    // and B in the group.
    Action("OnClick_2", owner);
    const auto folder = Make(scene, "OnClick", owner);
    Action("A", folder);
    Action("B", folder);
    // Two of the next three names miss the "OnClick_" start: "OnClickX" has no underscore and
    // "OnClic_3" is a letter short. "OnClick_Last" belongs, because what follows the underscore
    // need not be a number.
    Action("OnClickX", owner);
    Action("OnClick_Last", owner);
    Action("OnClic_3", owner);

    const auto group = CollectGroupChildren(owner, Field("OnClick", kEventsPrefix));
    EXPECT_THAT(Names(group), ElementsAre("A", "B", "OnClick_2", "OnClick_Last"));

    EXPECT_TRUE(owner->FireActionsOfProperty("OnClick"));
    EXPECT_THAT(TakeJournal(), ElementsAre("fire A", "fire B", "fire OnClick_2", "fire OnClick_Last"));

    // A null owner or a null field gives an empty collection, not a null one; Names would
    // dereference a null result.
    EXPECT_THAT(Names(CollectGroupChildren(nullptr, Field("OnClick", kEventsPrefix))), IsEmpty());
    EXPECT_THAT(Names(CollectGroupChildren(owner, nullptr)), IsEmpty());
}

TEST_F(PropertyGroupsTest, EveryActionOfAGroupFiresAndOneFiringIsEnough)
{
    struct Case
    {
        // The answers of the actions in order. The group's answer is true if one of them is:
        // {true, false} gives true, yet both actions have to appear in the journal.
        std::vector<bool> results;
        bool fired;
    } const cases[] = {
        {{false, true}, true},
        {{true, false}, true},
        {{false, false}, false},
        {{}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.results));
        const auto folder = Make(scene, "OnClick", owner);
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.results.size(); ++i)
        {
            Action("Act" + std::to_string(i), folder, c.results[i]);
            expected.push_back("fire Act" + std::to_string(i));
        }
        // Objects that are not actions are passed over.
        Make(scene, "Note", folder);
        // A condition in an event group does not guard its actions. It holds here, and the
        // expected journal has no "eval Guard", so it is not even asked.
        Condition("Guard", folder, true);

        EXPECT_EQ(owner->FireActionsOfProperty("OnClick"), c.fired);
        EXPECT_EQ(TakeJournal(), expected);
        // Removes this case's members; left under the owner, they could fire again in the next
        // one.
        scene->DestroyObject(folder);
    }
}

TEST_F(PropertyGroupsTest, AnAnchorTheClassDoesNotDeclareAsAnEventFiresNothing)
{
    // Declared without the "Events" prefix (a condition anchor), and not declared at all.
    for (const char* name : {"Activate Conditions", "OnHover"})
    {
        SCOPED_TRACE(name);
        const auto folder = Make(scene, name, owner);
        Action("A", folder);
        // Both ways into a group are filled, the folder and the numbered sibling, so an empty
        // journal rules out each of them.
        Action(std::string(name) + "_2", owner);
        EXPECT_FALSE(owner->FireActionsOfProperty(name));
        EXPECT_THAT(TakeJournal(), IsEmpty());
    }
}

TEST_F(PropertyGroupsTest, ConditionGroupsStopAtTheDecidingCondition)
{
    struct Case
    {
        const char* what;
        std::vector<bool> holds;
        bool all;
        bool result;
        // Shows where the walk ended: {true, false, true} with all asked stops after C1, so "eval
        // C2" must not appear.
        std::vector<std::string> evaluated;
    } const cases[] = {
        {"all hold", {true, true, true}, true, true, {"eval C0", "eval C1", "eval C2"}},
        {"all: first failure decides", {true, false, true}, true, false, {"eval C0", "eval C1"}},
        {"any: first success decides", {false, true, false}, false, true, {"eval C0", "eval C1"}},
        {"any: none holds", {false, false}, false, false, {"eval C0", "eval C1"}},
        {"all: empty group", {}, true, true, {}},
        {"any: empty group", {}, false, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto folder = Make(scene, "Activate Conditions", owner);
        // A non-condition first: skipped, not counted as false.
        if (!c.holds.empty())
            Make(scene, "Note", folder);
        // An empty list leaves the folder without children, not even the note. Such a group holds
        // in both modes, unlike the group in the next test, which has members but no condition.
        for (size_t i = 0; i < c.holds.size(); ++i)
            Condition("C" + std::to_string(i), folder, c.holds[i]);
        EXPECT_EQ(owner->CheckConditionsOfProperty("Activate Conditions", c.all), c.result);
        EXPECT_EQ(TakeJournal(), c.evaluated);
        scene->DestroyObject(folder);
    }
}

TEST_F(PropertyGroupsTest, AGroupWithoutConditionsHoldsOnlyWhenAllAreAsked)
{
    const auto folder = Make(scene, "Activate Conditions", owner);
    Make(scene, "Note", folder);
    Action("Activate Conditions_1", owner);
    EXPECT_TRUE(owner->CheckConditionsOfProperty("Activate Conditions", true));
    // The group has two members, so the rule for an empty group does not apply. With no condition
    // among them, none can hold.
    EXPECT_FALSE(owner->CheckConditionsOfProperty("Activate Conditions", false));

    // An anchor the class does not declare has no group.
    Condition("Failing", Make(scene, "Other", owner), false);
    // The condition under "Other" would fail if it were asked. The true answer and the empty
    // journal show that it is not.
    EXPECT_TRUE(owner->CheckConditionsOfProperty("Other", true));
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(PropertyGroupsTest, AConditionsReverseFlagTurnsItsAnswer)
{
    const auto folder = Make(scene, "Activate Conditions", owner);
    const auto condition = Condition("C", folder, false);
    EXPECT_FALSE(owner->CheckConditionsOfProperty("Activate Conditions", true));
    // The condition's own answer stays false throughout; only the flag changes between the two
    // checks.
    condition->SetReversed(true);
    EXPECT_TRUE(owner->CheckConditionsOfProperty("Activate Conditions", true));
}

TEST_F(PropertyGroupsTest, TheTypedCollectionKeepsTheClassAndItsDescendants)
{
    const auto folder = Make(scene, "OnClick", owner);
    Action("A", folder);
    Condition("C", folder, true);
    Make(scene, "Note", folder);
    // A condition among the numbered children, to show that the class filter covers them as well
    // as the folder's members.
    Condition("OnClick_2", owner, true);
    const auto field = Field("OnClick", kEventsPrefix);

    EXPECT_THAT(Names(CollectGroupChildrenOfType(owner, field, CCondition::GetStaticTypeInfo())),
                ElementsAre("C", "OnClick_2"));
    EXPECT_THAT(Names(CollectGroupChildrenOfType(owner, field, CActionLogic::GetStaticTypeInfo())), ElementsAre("A"));
    EXPECT_THAT(Names(CollectGroupChildrenOfType(owner, field, CHierarchyObject::GetStaticTypeInfo())),
                ElementsAre("A", "C", "Note", "OnClick_2"));
    // A null class means no filter and gives the same list as the root class CHierarchyObject
    // above.
    EXPECT_THAT(Names(CollectGroupChildrenOfType(owner, field, nullptr)), ElementsAre("A", "C", "Note", "OnClick_2"));
}

TEST_F(PropertyGroupsTest, TheClassListsOfferTheConditionAndTheActionClasses)
{
    const auto items = [](const std::shared_ptr<CDropDownList>& list)
    {
        std::vector<std::string> names;
        // A null list gives no names, so the size assertions below report it instead of a crash.
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            names.push_back(list->GetItemName(i));
        return names;
    };
    const std::vector<std::string> conditions = items(ListConditionClasses());
    const std::vector<std::string> actions = items(ListActionClasses());
    // Three entries are the least there can be: the "..." line, the base class and this file's
    // test class. The assertion also covers the indexes 0 and 1 used next.
    ASSERT_GE(conditions.size(), 3u);
    ASSERT_GE(actions.size(), 3u);
    EXPECT_EQ(conditions[0], "...");
    EXPECT_EQ(conditions[1], "CCondition");
    EXPECT_EQ(actions[0], "...");
    EXPECT_EQ(actions[1], "CActionLogic");
    // Looked up anywhere in the list, since other registered classes may stand beside it.
    EXPECT_THAT(conditions, testing::Contains("CGroupTestCondition"));
    EXPECT_THAT(conditions, testing::Not(testing::Contains("CGroupTestAction")));
    EXPECT_THAT(actions, testing::Contains("CGroupTestAction"));
    EXPECT_THAT(actions, testing::Not(testing::Contains("CGroupTestCondition")));
    EXPECT_EQ(ListConditionClasses()->GetType(), 11);

    // The actions' condition anchor offers the condition classes.
    const auto field = CActionLogic::GetStaticTypeInfo()->FindField("Conditions", "");
    ASSERT_NE(field, nullptr);
    // Compares the address of the function, so the field must name this very provider and not one
    // that builds an equal list.
    EXPECT_EQ(field->GetListProvider(), &ListConditionClasses);
    EXPECT_EQ(CActionLogic::s_conditionsField.Get(), field);
}

// What an editor shows of an action's two fields: the flag's description,
// and the condition anchor without description or group, chosen from a list.
TEST_F(PropertyGroupsTest, TheActionsFieldsCarryTheirEditorDetails)
{
    const auto type = CActionLogic::GetStaticTypeInfo();
    const auto all = type->FindField("All conditions must be true", "");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetDescription(), "Indicates that all of the conditions must be true to fire the action.");
    EXPECT_EQ(all->GetGroup(), "");
    const auto conditions = type->FindField("Conditions", "");
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->GetDescription(), "");
    EXPECT_EQ(conditions->GetGroup(), "");
    // The mask picks out the one flag, which leaves the field free to carry others.
    EXPECT_EQ(conditions->GetFlags() & kFieldDropDown, uint32_t(kFieldDropDown));
    EXPECT_TRUE(CActionLogic().GetAllConditionsMustBeTrue()) << "set by the constructor";
}

TEST_F(PropertyGroupsTest, AnActionFiresOnlyWhenItsConditionsHold)
{
    // Each case is one setting of the flag, the answers of the conditions, and whether the action
    // fires. {true, false} fires when any is enough and not when all are needed; without
    // conditions it fires.
    struct Case
    {
        bool all;
        std::vector<bool> holds;
        bool fires;
    } const cases[] = {
        {true, {true, false}, false},
        {false, {true, false}, true},
        {true, {}, true},
        {false, {false, false}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.holds) + (c.all ? " all" : " any"));
        const auto action = Action("Act", owner);
        action->SetAllConditionsMustBeTrue(c.all);
        if (!c.holds.empty())
        {
            // One condition in the "Conditions" folder, the others numbered.
            Condition("C0", Make(scene, "Conditions", action), c.holds[0]);
            // C0 sits in the folder and the rest are direct children from "Conditions_1" on, so a
            // case with two conditions uses both ways into the group.
            for (size_t i = 1; i < c.holds.size(); ++i)
                Condition("Conditions_" + std::to_string(i), action, c.holds[i]);
        }
        // The journal is only counted below, not taken, so without this the previous case's "fire
        // Act" would be counted again.
        PropertyGroupsJournal().clear();
        EXPECT_EQ(action->FireAction(), c.fires);
        // Counts one entry instead of comparing the whole journal, because the evaluations are
        // noted there too.
        EXPECT_EQ(std::count(PropertyGroupsJournal().begin(), PropertyGroupsJournal().end(), "fire Act"), c.fires ? 1 : 0);
        scene->DestroyObject(action);
    }
}

TEST_F(PropertyGroupsTest, ADryRunRecordsAGamePlayActionInsteadOfFiringIt)
{
    // Hint: a game-play action (its condition says so) that holds.
    const auto hint = Action("Hint", owner);
    Condition("Conditions_1", hint, true)->gamePlay = true;
    // Plain: no game-play condition; its fake firing answers false.
    const auto plain = Action("Plain", owner);
    // Makes the source of the answer visible: false means the fake firing was asked, while true
    // can come from a recorded hit or a normal firing.
    plain->fakeResult = false;
    // Blocked: a game-play action whose condition fails.
    const auto blocked = Action("Blocked", owner);
    const auto guard = Condition("Conditions_1", blocked, false);
    guard->gamePlay = true;

    EXPECT_TRUE(hint->IsGamePlayAction());
    EXPECT_TRUE(blocked->IsGamePlayAction()) << "the conditions are not evaluated for the question";
    EXPECT_FALSE(plain->IsGamePlayAction());
    // Drops whatever was noted so far, so the next expectation covers the dry run alone.
    TakeJournal();

    CActionLogic::SetDryRunMode(true);
    CActionLogic::ResetDryRun();
    // Blocked and Plain have to fire before Hint does. Once Hint has set the hit, Plain answers
    // true without its fake firing and the difference could no longer be seen.
    EXPECT_FALSE(blocked->FireAction()) << "failing conditions are never counted";
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
    EXPECT_FALSE(plain->FireAction()) << "a plain action answers its fake firing";
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
    // The evaluation is Blocked's; it ends there, with no fake firing. Plain has no conditions and
    // writes only its fake firing.
    EXPECT_THAT(TakeJournal(), ElementsAre("eval Conditions_1", "fake Plain"));

    EXPECT_TRUE(hint->FireAction());
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
    // Once hit, a firing whose conditions hold answers true at once.
    EXPECT_TRUE(plain->FireAction());
    // A hit does not skip the conditions: Blocked is still evaluated and still refuses.
    EXPECT_FALSE(blocked->FireAction());
    // The first entry is Hint's condition, the second Blocked's. There is no "fire Hint", since
    // the action was only recorded, and no "fake Plain", since the hit answered for it.
    EXPECT_THAT(TakeJournal(), ElementsAre("eval Conditions_1", "eval Conditions_1"));

    CActionLogic::ResetDryRun();
    EXPECT_FALSE(CActionLogic::WasDryRunHit());
    CActionLogic::SetDryRunMode(false);
    EXPECT_TRUE(hint->FireAction());
    // Now true because of result, which is still at its default; fakeResult plays no part outside
    // a dry run.
    EXPECT_TRUE(plain->FireAction());
    EXPECT_THAT(TakeJournal(), ElementsAre("eval Conditions_1", "fire Hint", "fire Plain"));
    EXPECT_FALSE(CActionLogic::WasDryRunHit()) << "normal firings record nothing";
}

TEST_F(PropertyGroupsTest, ADryRunFindsAGamePlayActionAlongAChainOfFakeFirings)
{
    // Outer leads on to Inner (through its fake firing); Inner is a game-play action.
    const auto outer = Action("Outer", owner);
    // Keeps Outer's answer at false, so the group's answer and the recorded hit can be told apart.
    outer->fakeResult = false;
    const auto inner = Action("Inner", outer);
    Condition("Conditions_1", inner, true)->gamePlay = true;

    CActionLogic::SetDryRunMode(true);
    CActionLogic::ResetDryRun();
    const auto folder = Make(scene, "OnClick", owner);
    // Fatal on purpose: if the move failed, the group would be empty and would answer false
    // anyway, for the wrong reason.
    ASSERT_TRUE(scene->MoveObject(outer, folder));
    // The group answers Outer's fake firing; the hit is what the search reads.
    EXPECT_FALSE(owner->FireActionsOfProperty("OnClick"));
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
    // Inner's condition is evaluated, but Inner itself is neither fired nor faked; finding it is
    // enough to record the hit.
    EXPECT_THAT(TakeJournal(), ElementsAre("fake Outer", "eval Conditions_1"));
}

TEST_F(PropertyGroupsTest, AnActionsConditionsInOneTable)
{
    // Where a member sits: in the "Conditions" container, as a direct child
    // (named as given), or as the container itself.
    enum Where
    {
        In,
        Direct,
        Container
    };
    enum Kind
    {
        Test,      // CGroupTestCondition with its answer
        Undecided, // CGroupTestCondition that cannot answer
        Plain,     // a plain CCondition
        Other      // not a condition
    };
    struct Member
    {
        Where where;
        const char* name;
        Kind kind;
        // Used for the kind Test only. The plain and undecided cases set it to true to show that
        // it makes no difference, while reversed is applied to whatever is a condition.
        bool holds = true;
        bool reversed = false;
    };
    struct Case
    {
        const char* what;
        std::vector<Member> members;
        // The expected answers for the same members, once with all conditions required and once
        // with any one enough. The two lists that follow are the matching evaluations.
        bool all, any;
        std::vector<std::string> evaluatedAll, evaluatedAny;
    } const cases[] = {
        {"no group", {}, true, true, {}, {}},
        {"only non-conditions", {{In, "Note", Other}, {Direct, "Conditions_Note", Other}}, true, false, {}, {}},
        {"the container's members first, then the numbered children in child order",
         {{Direct, "Conditions_B", Test}, {In, "A", Test}, {Direct, "Conditions_C", Test}},
         true,
         true,
         {"eval A", "eval Conditions_B", "eval Conditions_C"},
         {"eval A"}},
        {"neither \"ConditionsX\" nor the container itself is a member",
         {{Container, "Conditions", Test, false}, {Direct, "ConditionsX", Test, false}},
         true,
         true,
         {},
         {}},
        {"all: the first failing condition ends the walk",
         {{In, "A", Test, true}, {In, "B", Test, false}, {In, "C", Test, true}},
         false,
         true,
         {"eval A", "eval B"},
         {"eval A"}},
        {"any: the first holding condition ends the walk",
         {{In, "A", Test, false}, {In, "B", Test, true}, {In, "C", Test, false}},
         false,
         true,
         {"eval A"},
         {"eval A", "eval B"}},
        {"non-conditions are skipped, not counted",
         {{In, "Note", Other}, {In, "A", Test, false}},
         false,
         false,
         {"eval A"},
         {"eval A"}},
        {"Reverse turns the answer", {{In, "A", Test, false, true}}, true, true, {"eval A"}, {"eval A"}},
        {"a plain condition never holds", {{In, "P", Plain}}, false, false, {}, {}},
        {"nor does it reversed", {{In, "P", Plain, true, true}}, false, false, {}, {}},
        {"an undecided condition never holds", {{In, "U", Undecided}}, false, false, {"eval U"}, {"eval U"}},
        {"nor does it reversed", {{In, "U", Undecided, true, true}}, false, false, {"eval U"}, {"eval U"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto action = Action("Act", owner);
        std::shared_ptr<IHierarchyObject> container;
        for (const Member& m : c.members)
        {
            std::shared_ptr<IHierarchyObject> parent = action;
            if (m.where == In)
            {
                // The folder is made when its first member needs it, so it can come after a
                // numbered child. In the case with "Conditions_B" first, the folder is the later
                // child and its member A is still evaluated first.
                if (!container)
                    container = Make(scene, "Conditions", action);
                parent = container;
            }
            const char* className = m.kind == Plain ? "CCondition" : m.kind == Other ? "CHierarchyObject"
                                                                                      : "CGroupTestCondition";
            const auto object = Make(scene, m.name, parent, className);
            ASSERT_NE(object, nullptr);
            // Here the object found under the name "Conditions" is itself a failing condition.
            // Only its children would count, and it has none, so the group is empty and holds in
            // both modes.
            if (m.where == Container)
                container = object;
            // AsCondition gives null for the plain objects, which have no flag to set.
            if (auto* condition = object->AsCondition())
                condition->SetReversed(m.reversed);
            // Only the test class can be told what to answer; a plain CCondition keeps its own
            // behaviour.
            if (auto* test = dynamic_cast<CGroupTestCondition*>(object.get()))
            {
                test->holds = m.holds;
                test->undecided = m.kind == Undecided;
            }
        }
        PropertyGroupsJournal().clear();
        // The same members are checked twice with only the flag changed, so a difference in the
        // answer or the journal comes from the mode.
        action->SetAllConditionsMustBeTrue(true);
        EXPECT_EQ(action->CheckConditions(), c.all) << "all";
        EXPECT_EQ(TakeJournal(), c.evaluatedAll) << "all";
        action->SetAllConditionsMustBeTrue(false);
        EXPECT_EQ(action->CheckConditions(), c.any) << "any";
        EXPECT_EQ(TakeJournal(), c.evaluatedAny) << "any";
        // The firing follows the check.
        action->SetAllConditionsMustBeTrue(true);
        // The action's result is left at true, so FireAction repeats the answer of the check. What
        // this firing writes is cleared before the next case's checks.
        EXPECT_EQ(action->FireAction(), c.all);
        scene->DestroyObject(action);
    }
}
