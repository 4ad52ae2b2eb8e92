// The minigame actions and the passed condition on the toggle puzzle "Lock",
// in one table: what each answers and what it does to the minigame, with its
// reference naming the minigame, left empty, or naming an object that is gone.
#include "MinigameTestScene.h"

#include "minigames/core/MinigameActions.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "values/ValueText.h"

namespace Tarvo
{
// Objects with a "Solve" function: of the signature the solve action binds
// (the caller given first), and of another one (a number).
class CSolveProbe : public CHierarchyObject
{
    // The class body shows no RegisterFields, yet it is defined below, so its declaration has to
    // come from this macro.
    TARVO_DECLARE_CLASS(CSolveProbe, CHierarchyObject)

public:
    // Keeps each caller in order, so a test can check both how often Solve ran and who asked for
    // it. The stored pointers are shared ones and keep those callers allocated as long as the
    // probe lives.
    void Solve(const SEventCallInfo& info) { callers.push_back(info.sender); }
    std::vector<std::shared_ptr<CRttiClass>> callers;
};
TARVO_IMPLEMENT_CLASS(CSolveProbe, 0)
bool CSolveProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The name given here is the one the solve action finds the function by; the C++ method name
    // alone would not make it callable.
    type->AddFunction(CreateFunctionDef("Solve", &CSolveProbe::Solve, 0));
    return true;
}

class CSolveCountProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSolveCountProbe, CHierarchyObject)

public:
    void Solve(int32_t count) { solved += count; }
    int32_t solved = 0;
};
TARVO_IMPLEMENT_CLASS(CSolveCountProbe, 0)
bool CSolveCountProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Registered under the same name as the other probe's function, so the two targets differ only
    // in what their Solve takes.
    type->AddFunction(CreateFunctionDef("Solve", &CSolveCountProbe::Solve, 0));
    return true;
}
} // namespace Tarvo

namespace MinigameActionsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// How the tests fill an action's reference: Lock gives the GUID of the running scene's minigame,
// Empty leaves the reference unset, and Gone gives the GUID of an object that was created and then
// destroyed.
enum class ERef
{
    Lock,
    Empty,
    Gone,
};

// Where the action is created: under "Puzzle.Lock", so that it has an owning minigame, or beside
// it under "Puzzle", where it has none.
enum class EOwner
{
    InsideTheMinigame,
    OutsideAnyMinigame,
};

// One row of the table: which action to create and where, how its reference is filled, whether the
// minigame already plays, then the expected answer of FireAction and the minigame's two states
// afterwards.
struct SActionCase
{
    const char* name;
    const char* className;
    // The property that holds the reference, which differs by class: "Minigame" for the start and
    // reset actions, "Target" for the finish and solve actions.
    const char* field;
    ERef reference;
    EOwner owner;
    bool launchFirst;
    bool answer;
    bool activeAfter;
    bool finishedAfter;
};

class MinigameActions : public MinigameSceneTest, public testing::WithParamInterface<SActionCase>
{
};

// Builds the action from its row, fires it once and compares the answer and the state of "Lock".
// For example, FinishFinishesAPlayingMinigame launches the lock, fires, and expects true with the
// lock no longer active but finished; the same action on a lock never launched also answers true
// but leaves both states false.
TEST_P(MinigameActions, AnswerAndEffect)
{
    const SActionCase& c = GetParam();
    Load();
    // Has to come before the action fires: the finish rows differ only in this and in the outcome
    // it leads to.
    if (c.launchFirst)
        m_base->LaunchGame();
    // The parent matters only to actions that fall back to their owner, as the reset action does
    // when its reference is empty.
    const std::shared_ptr<IHierarchyObject> parent =
        c.owner == EOwner::InsideTheMinigame ? Find<IHierarchyObject>("Puzzle.Lock") : Find<IHierarchyObject>("Puzzle");
    const auto action =
        std::dynamic_pointer_cast<CActionLogic>(m_scene->CreateObject("Act", c.className, parent));
    ASSERT_NE(action, nullptr);
    std::string reference;
    if (c.reference == ERef::Lock)
        reference = GuidToString(m_base->GetGUID());
    else if (c.reference == ERef::Gone)
    {
        // Creating and destroying a real minigame yields a well-formed GUID that no object in the
        // scene answers to, which is a different case from an empty reference. The GUID is read
        // before the object is destroyed.
        const auto gone = m_scene->CreateObject("Gone", "CBaseMinigame", Find<IHierarchyObject>("Puzzle"));
        ASSERT_NE(gone, nullptr);
        reference = GuidToString(gone->GetGUID());
        m_scene->DestroyObject(gone);
    }
    // For ERef::Empty the property is not touched at all, so the action fires with the reference
    // it was created with.
    if (!reference.empty())
    {
        ASSERT_TRUE(action->FindProperty(c.field, "")->SetFromString(reference));
    }
    // The three checks do not stop the test, so a failing row reports its answer and both states
    // together.
    EXPECT_EQ(action->FireAction(), c.answer);
    EXPECT_EQ(m_base->IsActive(), c.activeAfter);
    EXPECT_EQ(m_base->IsFinished(), c.finishedAfter);
}

// The rows show that a missing minigame is not treated alike by all actions. With an empty
// reference inside the lock, reset falls back to the lock and answers true, while start answers
// false. With a gone reference, finish answers true and reset false. A reset leaves a playing lock
// active, so only its answer tells success from failure.
INSTANTIATE_TEST_SUITE_P(
    Lock, MinigameActions,
    testing::Values(
        SActionCase{"StartLaunches", "CStartMGAction", "Minigame", ERef::Lock, EOwner::OutsideAnyMinigame, false, true,
                    true, false},
        SActionCase{"StartOfAPlayingMinigameStillAnswersTrue", "CStartMGAction", "Minigame", ERef::Lock,
                    EOwner::OutsideAnyMinigame, true, true, true, false},
        SActionCase{"StartWithoutMinigameFails", "CStartMGAction", "Minigame", ERef::Empty,
                    EOwner::InsideTheMinigame, false, false, false, false},
        SActionCase{"FinishFinishesAPlayingMinigame", "CFinishMinigameAction", "Target", ERef::Lock,
                    EOwner::OutsideAnyMinigame, true, true, false, true},
        SActionCase{"FinishOfAWaitingMinigameChangesNothing", "CFinishMinigameAction", "Target", ERef::Lock,
                    EOwner::OutsideAnyMinigame, false, true, false, false},
        SActionCase{"FinishOfAGoneTargetAnswersTrue", "CFinishMinigameAction", "Target", ERef::Gone,
                    EOwner::OutsideAnyMinigame, true, true, true, false},
        SActionCase{"ResetWithoutMinigameResetsItsOwner", "CResetMGAction", "Minigame", ERef::Empty,
                    EOwner::InsideTheMinigame, true, true, true, false},
        SActionCase{"ResetWithoutMinigameOutsideAnyFails", "CResetMGAction", "Minigame", ERef::Empty,
                    EOwner::OutsideAnyMinigame, true, false, true, false},
        // A named minigame that is gone is not the owner: nothing is reset.
        SActionCase{"ResetOfAGoneMinigameFailsAlsoInsideAMinigame", "CResetMGAction", "Minigame", ERef::Gone,
                    EOwner::InsideTheMinigame, true, false, true, false},
        SActionCase{"ResetOfAGoneMinigameOutsideAnyFails", "CResetMGAction", "Minigame", ERef::Gone,
                    EOwner::OutsideAnyMinigame, true, false, true, false},
        SActionCase{"SolveOfATargetWithoutSolveAnswersTrue", "CSolveAction", "Target", ERef::Lock,
                    EOwner::OutsideAnyMinigame, true, true, true, false},
        SActionCase{"SolveWithoutTargetFails", "CSolveAction", "Target", ERef::Empty, EOwner::OutsideAnyMinigame,
                    true, false, true, false},
        // The positions board's check is done also when its board is not found.
        SActionCase{"PositionsCheckWithoutMinigameAnswersTrue", "CPositionMGCheckStateAction", "Minigame",
                    ERef::Empty, EOwner::InsideTheMinigame, false, true, false, false},
        SActionCase{"PositionsCheckOfAGoneMinigameAnswersTrue", "CPositionMGCheckStateAction", "Minigame",
                    ERef::Gone, EOwner::OutsideAnyMinigame, true, true, true, false}),
    [](const testing::TestParamInfo<SActionCase>& info) { return std::string(info.param.name); });

// An action's minigame reference names the minigame it holds; empty, it
// stands for the minigame the action belongs to (nothing when the action
// belongs to none); naming an object that is gone, it stands for nothing.
TEST_F(MinigameSceneTest, AnEmptyMinigameReferenceFallsBackToTheOwningMinigame)
{
    Load();
    // The local pointer keeps this object allocated until the test ends, so the "gone" cases rest
    // on the scene no longer holding it, not on its memory being released.
    const auto gone = m_scene->CreateObject("Gone", "CBaseMinigame", Find<IHierarchyObject>("Puzzle"));
    ASSERT_NE(gone, nullptr);
    const KELM_GUID goneGuid = gone->GetGUID();
    m_scene->DestroyObject(gone);
    struct Case
    {
        const char* name;
        ERef reference;
        EOwner owner;
        bool givesTheLock;
    };
    // The six rows are the three kinds of reference crossed with the two places; only an empty
    // reference gives a result that depends on the place.
    for (const Case& c : {Case{"named, outside", ERef::Lock, EOwner::OutsideAnyMinigame, true},
                          Case{"named, inside", ERef::Lock, EOwner::InsideTheMinigame, true},
                          Case{"empty, inside", ERef::Empty, EOwner::InsideTheMinigame, true},
                          Case{"gone, inside", ERef::Gone, EOwner::InsideTheMinigame, false},
                          Case{"empty, outside", ERef::Empty, EOwner::OutsideAnyMinigame, false},
                          Case{"gone, outside", ERef::Gone, EOwner::OutsideAnyMinigame, false}})
    {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<IHierarchyObject> parent = c.owner == EOwner::InsideTheMinigame
                                                             ? Find<IHierarchyObject>("Puzzle.Lock")
                                                             : Find<IHierarchyObject>("Puzzle");
        // The reset action serves only as an action at the right place in the tree. Its own
        // "Minigame" property stays unset, since the reference under test is passed to
        // GetMinigameTargetOrOwner as an argument.
        const auto action =
            std::dynamic_pointer_cast<CActionLogic>(m_scene->CreateObject("Act", "CResetMGAction", parent));
        ASSERT_NE(action, nullptr);
        reference_ptr<CBaseMinigame> reference;
        if (c.reference == ERef::Lock)
            reference = reference_ptr<CBaseMinigame>(m_base->GetGUID());
        else if (c.reference == ERef::Gone)
            reference = reference_ptr<CBaseMinigame>(goneGuid);
        const std::shared_ptr<CBaseMinigame> result = action->GetMinigameTargetOrOwner(reference);
        EXPECT_EQ(result, c.givesTheLock ? m_base : nullptr);
        // Three cases share each parent, so without this the next "Act" would be created beside an
        // earlier one of the same name.
        m_scene->DestroyObject(action);
    }
}

// Each action registers one reference field, as content names it, with its
// description; none declares functions or events of its own.
TEST_F(MinigameSceneTest, EachMinigameActionRegistersItsOneReference)
{
    struct Row
    {
        const char* className;
        const char* field;
        const char* referenced;
        const char* description;
    };
    for (const Row& row : {Row{"CStartMGAction", "Minigame", "CBaseMinigame",
                               "Select a Minigame to be started by this action."},
                           Row{"CResetMGAction", "Minigame", "CBaseMinigame", ""},
                           Row{"CStartNextMgStageAction", "Stage minigame", "CStageMinigame", ""},
                           Row{"CFinishMinigameAction", "Target", "CBaseMinigame", ""},
                           Row{"CSolveAction", "Target", "CHierarchyObject", ""}})
    {
        SCOPED_TRACE(row.className);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.className);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->GetBaseClass(), nullptr);
        EXPECT_EQ(type->GetBaseClass()->GetName(), "CActionLogic");
        // Stops the test on any other count, because the next line reads the first element.
        ASSERT_EQ(type->GetOwnFields().size(), 1u);
        const std::shared_ptr<CClassField>& field = type->GetOwnFields()[0];
        EXPECT_EQ(field->GetName(), row.field);
        EXPECT_EQ(field->GetPrefix(), "");
        EXPECT_EQ(field->GetGroup(), "");
        EXPECT_TRUE(field->IsReference());
        ASSERT_NE(field->GetTypeRef().Get(), nullptr);
        EXPECT_EQ(field->GetTypeRef().Get()->GetName(), row.referenced);
        EXPECT_EQ(field->GetDescription(), row.description);
        // Only the low eight bits have to be zero; higher flag bits are not checked.
        EXPECT_EQ(field->GetFlags() & 0xFFu, 0u);
        // The counts are compared with the base class's instead of zero, so functions and triggers
        // that come from CActionLogic do not fail the check.
        EXPECT_EQ(type->GetFunctionCount(), type->GetBaseClass()->GetFunctionCount());
        EXPECT_EQ(type->GetTriggerCount(), type->GetBaseClass()->GetTriggerCount());
    }
}

// The solve action calls its target's "Solve" with itself as the caller; a
// "Solve" of another signature is not called, and the action still answers
// true.
TEST_F(MinigameSceneTest, TheSolveActionCallsTheTargetsSolveAsItsCaller)
{
    // The probe types have to be known before CreateObject can make them by class name. The static
    // makes the registration run once per process, even when the test is repeated, and keeps its
    // result for the check below.
    static const bool registered = []
    {
        CSolveProbe::GetStaticTypeInfo();
        CSolveCountProbe::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    Load();
    const auto puzzle = Find<IHierarchyObject>("Puzzle");
    const auto probe = std::dynamic_pointer_cast<CSolveProbe>(m_scene->CreateObject("Probe", "CSolveProbe", puzzle));
    const auto counted =
        std::dynamic_pointer_cast<CSolveCountProbe>(m_scene->CreateObject("Counted", "CSolveCountProbe", puzzle));
    const auto solve = std::dynamic_pointer_cast<CActionLogic>(m_scene->CreateObject("Solve", "CSolveAction", puzzle));
    ASSERT_TRUE(probe && counted && solve);

    ASSERT_TRUE(solve->FindProperty("Target", "")->SetFromString(GuidToString(probe->GetGUID())));
    EXPECT_TRUE(solve->FireAction());
    ASSERT_EQ(probe->callers.size(), 1u);
    EXPECT_EQ(probe->callers[0], solve);

    // The same action is pointed at the second probe, so the unchanged count of one caller at the
    // end also shows that the former target is not called again.
    ASSERT_TRUE(solve->FindProperty("Target", "")->SetFromString(GuidToString(counted->GetGUID())));
    EXPECT_TRUE(solve->FireAction());
    EXPECT_EQ(counted->solved, 0);
    EXPECT_EQ(probe->callers.size(), 1u);
}

// The next-stage action counts as game play while its stage minigame lives.
TEST_F(MinigameSceneTest, TheNextStageActionCountsAsPlayOnlyWithALiveStageMinigame)
{
    Load();
    const auto puzzle = Find<IHierarchyObject>("Puzzle");
    const auto stages = m_scene->CreateObject("Stages", "CStageMinigame", puzzle);
    const auto action =
        std::dynamic_pointer_cast<CActionLogic>(m_scene->CreateObject("Next", "CStartNextMgStageAction", puzzle));
    ASSERT_TRUE(stages && action);
    EXPECT_FALSE(action->IsGamePlayAction());
    ASSERT_TRUE(action->FindProperty("Stage minigame", "")->SetFromString(GuidToString(stages->GetGUID())));
    EXPECT_TRUE(action->IsGamePlayAction());
    // The action's property still holds the GUID after this, so the change from true to false
    // comes from the stage minigame's removal alone. Firing then answers false, unlike the finish
    // action with a gone target in the table above.
    m_scene->DestroyObject(stages);
    EXPECT_FALSE(action->IsGamePlayAction());
    EXPECT_FALSE(action->FireAction());
}

// Takes the target through unset, alive and destroyed. A spare minigame is destroyed, so the
// scene's own lock stays whole.
TEST_F(MinigameSceneTest, TheFinishActionCountsAsPlayOnlyWithALiveTarget)
{
    Load();
    const auto action = std::dynamic_pointer_cast<CActionLogic>(
        m_scene->CreateObject("Finish", "CFinishMinigameAction", Find<IHierarchyObject>("Puzzle")));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->IsGamePlayAction());
    ASSERT_TRUE(action->FindProperty("Target", "")->SetFromString(GuidToString(m_base->GetGUID())));
    EXPECT_TRUE(action->IsGamePlayAction());
    const auto gone = m_scene->CreateObject("Gone", "CBaseMinigame", Find<IHierarchyObject>("Puzzle"));
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(action->FindProperty("Target", "")->SetFromString(GuidToString(gone->GetGUID())));
    // Checked while the spare minigame still lives, so that the false below can only come from its
    // destruction and not from the change of target.
    EXPECT_TRUE(action->IsGamePlayAction());
    m_scene->DestroyObject(gone);
    EXPECT_FALSE(action->IsGamePlayAction()) << "a deleted target is no play";
}

// Evaluates one condition through each stage in turn: no reference, waiting, started and finished.
// Only the last one holds, and the condition follows the minigame without being set again.
TEST_F(MinigameSceneTest, ThePassedConditionHoldsOnceTheMinigameFinished)
{
    Load();
    const auto condition = std::dynamic_pointer_cast<CCondition>(
        m_scene->CreateObject("Passed", "CMinigamePassedCondition", Find<IHierarchyObject>("Puzzle")));
    ASSERT_NE(condition, nullptr);
    EXPECT_FALSE(condition->Evaluate()) << "no minigame: undecided";
    ASSERT_TRUE(condition->FindProperty("Minigame", "")->SetFromString(GuidToString(m_base->GetGUID())));
    EXPECT_FALSE(condition->Evaluate());
    m_base->LaunchGame();
    EXPECT_FALSE(condition->Evaluate()) << "started is not passed";
    m_base->FinishGame();
    EXPECT_TRUE(condition->Evaluate());
}
} // namespace MinigameActionsTests
