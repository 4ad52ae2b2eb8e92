// The thin object-state actions on the shared location, one table: toggle
// buttons and check boxes by operation, the radio group's reset, the glimmer
// bit, moves among siblings (the child order read back, the extreme counts
// included), the wide scene's background, the destroy action that destroys
// nothing. Then the switch actions on a switcher without a project: the
// switch request, the switch-on-save mark only on a standing request, the
// retargeting through the switcher's property.
#include "StateActionTestSupport.h"

#include "game/actions/ObjectStateActions.h"
#include "objects/HierarchySwitcher.h"
#include "objects/LogicObject.h"
#include "objects/WideScene2D.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "widgets/Button.h"

#include <climits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Drives each object-state action through one shared test body: a row of the table names an action
// class, its field texts and references, and the result expected. The body builds the location,
// brings it to a known state, fires the action and compares a one-line text of the whole location
// plus the journal of fired events, so a row also fails when something it did not name has
// changed. Further tests load the scene's background number directly and check the operation
// texts. The last group works on one switcher, reading its request, its flag bit and its target
// after each firing.
struct SStateCase
{
    const char* name;
    const char* className;
    // Numbers are given as text too, which lets a row hold the extreme move counts exactly as a
    // field would be filled.
    std::vector<std::pair<const char*, const char*>> texts;      // field, text
    // Targets are kept by name because the objects exist only once the test body has built the
    // location; Find turns the names into objects there.
    std::vector<std::pair<const char*, const char*>> references; // field, object name
    // All firings use the same action object, so a count of 2 shows whether the second undoes the
    // first.
    int firings;
    bool fired; // the answer of every firing
    // The location afterwards (see Describe); it starts as
    // "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=ABCD Wide=0".
    const char* after;
    // The events the toggle button fired, as the journal has them.
    std::vector<std::string> events;
};

class ObjectStateTable : public StateActionFixture, public testing::WithParamInterface<SStateCase>
{
protected:
    // The result is compared character for character with the row's expected text, so a change of
    // order, wording or spacing here has to be made in every expected string, in kStart and in the
    // check of the start state.
    std::string Describe()
    {
        const auto on = [](bool b) { return b ? "on" : "off"; };
        std::string text;
        for (const char* name : {"Toggle", "R1", "R2"})
            text += std::string(name) + "=" + on(FindAs<CToggleButton>(name)->IsToggled()) + " ";
        for (const char* name : {"C1", "C2"})
            text += std::string(name) + "=" + on(FindAs<CCheckbox>(name)->IsChecked()) + " ";
        // The bit has the opposite sense of the action's field: "Enable Glimmering" set to 0
        // leaves the bit set, and the text then reads "dull".
        const auto lid = FindAs<CGameObject>("Lid");
        // The glimmer cue's switch is bit 31 of the object flags.
        text += std::string("Lid=") + ((lid->GetObjectFlags() & 0x80000000u) ? "dull" : "glimmers") + " ";
        text += "Row=" + ChildOrder(*Find("Row")) + " ";
        text += "Wide=" + std::to_string(FindAs<CWideScene2D>("Wide")->GetCurrentBackground());
        return text;
    }
};

TEST_P(ObjectStateTable, TheActionChangesItsOneThing)
{
    const SStateCase& c = GetParam();
    BuildLocation();
    // The start state is set before the recorders are attached and the journal is emptied, so none
    // of it can appear among a row's events.
    FindAs<CToggleButton>("Toggle")->SetToggledSilently(true);
    FindAs<CToggleButton>("R1")->SetToggledSilently(true);
    FindAs<CCheckbox>("C1")->SetChecked(true);
    // Only Toggle gets recorders. An empty event list for a row that works on R1, C1 or C2
    // therefore says nothing about events those objects may have fired.
    for (const char* event : {"OnPressedIn", "OnPressedOut"})
        Recorder(std::string(event) + "_note", Find("Toggle"));
    // Many rows expect the location unchanged, and a wrong start would make their results
    // meaningless, so the test stops here if it differs. The text is spelled out because kStart is
    // declared further down; the two must stay equal.
    ASSERT_EQ(Describe(), "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=ABCD Wide=0");

    auto action = Action(c.className, "Act");
    ASSERT_NE(action, nullptr);
    for (const auto& [field, text] : c.texts)
        SetText(*action, field, text);
    for (const auto& [field, target] : c.references)
        Refer(*action, field, Find(target));
    // The returned entries are dropped so that the comparison below sees only what the firings
    // add.
    TakeFlowJournal();
    // The answer does not tell whether anything changed: operation 5 and a move count of 0 both
    // answer true and leave the location as it was.
    for (int i = 0; i < c.firings; ++i)
        EXPECT_EQ(action->FireAction(), c.fired) << "firing " << i;
    EXPECT_EQ(Describe(), c.after);
    EXPECT_EQ(TakeFlowJournal(), c.events);
    // Nothing is destroyed by any of them.
    EXPECT_NE(m_scene->FindObjectById(Find("Lid")->GetGUID()), nullptr);
}

// Expected by rows that change nothing and by rows that return to the start, such as two switches
// of the button or two background swaps (0 to 1 to 0).
const char* const kStart = "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=ABCD Wide=0";

// Each row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores. Moves stop at the ends of the row: in ABCD, 3 moves of C find one place
// left and give ABDC, while -2 moves give CABD. C1 and C2 share a group: switching the checked C1
// leaves it checked, turning on C2 clears C1, but turning off C1 leaves none checked.
INSTANTIATE_TEST_SUITE_P(
    Actions, ObjectStateTable,
    testing::Values(
        SStateCase{"SwitchUntogglesAToggledButton", "CToggleButtonAction", {{"Operation type", "0"}},
                   {{"Button", "Toggle"}}, 1, true,
                   "Toggle=off R1=on R2=off C1=on C2=off Lid=glimmers Row=ABCD Wide=0", {"fire OnPressedOut_note"}},
        SStateCase{"SwitchTwiceTogglesBack", "CToggleButtonAction", {{"Operation type", "0"}},
                   {{"Button", "Toggle"}}, 2, true, kStart, {"fire OnPressedOut_note", "fire OnPressedIn_note"}},
        SStateCase{"TurnOnAToggledButtonFiresNothing", "CToggleButtonAction", {{"Operation type", "1"}},
                   {{"Button", "Toggle"}}, 1, true, kStart, {}},
        SStateCase{"TurnOff", "CToggleButtonAction", {{"Operation type", "2"}}, {{"Button", "Toggle"}}, 1, true,
                   "Toggle=off R1=on R2=off C1=on C2=off Lid=glimmers Row=ABCD Wide=0", {"fire OnPressedOut_note"}},
        SStateCase{"OperationFiveDoesNothing", "CToggleButtonAction", {{"Operation type", "5"}},
                   {{"Button", "Toggle"}}, 1, true, kStart, {}},
        SStateCase{"NegativeOperationDoesNothing", "CToggleButtonAction", {{"Operation type", "-1"}},
                   {{"Button", "C1"}}, 1, true, kStart, {}},
        SStateCase{"ACheckedBoxInARadioGroupStaysChecked", "CToggleButtonAction", {{"Operation type", "0"}},
                   {{"Button", "C1"}}, 1, true, kStart, {}},
        SStateCase{"CheckingABoxUnchecksTheOthersOfItsGroup", "CToggleButtonAction", {{"Operation type", "1"}},
                   {{"Button", "C2"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=off C2=on Lid=glimmers Row=ABCD Wide=0", {}},
        SStateCase{"UncheckABox", "CToggleButtonAction", {{"Operation type", "2"}}, {{"Button", "C1"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=off C2=off Lid=glimmers Row=ABCD Wide=0", {}},
        SStateCase{"APlainWidgetIsNoButton", "CToggleButtonAction", {{"Operation type", "0"}},
                   {{"Button", "Panel"}}, 1, true, kStart, {}},
        SStateCase{"ResetPressesOutTheGroupsButtons", "CResetRadioGroupAction", {}, {{"RadioGroup", "Radios"}}, 1,
                   true, "Toggle=on R1=off R2=off C1=on C2=off Lid=glimmers Row=ABCD Wide=0", {}},
        SStateCase{"GlimmerOff", "CToggleGlimmeringAction", {{"Enable Glimmering", "0"}},
                   {{"Target Object", "Lid"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=on C2=off Lid=dull Row=ABCD Wide=0", {}},
        SStateCase{"GlimmerOn", "CToggleGlimmeringAction", {{"Enable Glimmering", "1"}}, {{"Target Object", "Lid"}},
                   1, true, kStart, {}},
        SStateCase{"ThreeMovesOfTheSecondToLastMakeOne", "CMoveObjectAction", {{"Moves Count", "3"}},
                   {{"Target", "C"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=ABDC Wide=0", {}},
        SStateCase{"NoMoves", "CMoveObjectAction", {{"Moves Count", "0"}}, {{"Target", "B"}}, 1, true, kStart, {}},
        SStateCase{"TheFirstCannotMoveUp", "CMoveObjectAction", {{"Moves Count", "-2"}}, {{"Target", "A"}}, 1, true,
                   kStart, {}},
        SStateCase{"TwoMovesUp", "CMoveObjectAction", {{"Moves Count", "-2"}}, {{"Target", "C"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=CABD Wide=0", {}},
        SStateCase{"TheSmallestCountMovesToTheFrontAndStops", "CMoveObjectAction",
                   {{"Moves Count", "-2147483648"}}, {{"Target", "D"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=DABC Wide=0", {}},
        SStateCase{"TheLargestCountMovesToTheEndAndStops", "CMoveObjectAction", {{"Moves Count", "2147483647"}},
                   {{"Target", "A"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=BCDA Wide=0", {}},
        SStateCase{"BackgroundOnce", "CSwapBackgroundAction", {}, {{"Target", "Wide"}}, 1, true,
                   "Toggle=on R1=on R2=off C1=on C2=off Lid=glimmers Row=ABCD Wide=1", {}},
        SStateCase{"BackgroundTwice", "CSwapBackgroundAction", {}, {{"Target", "Wide"}}, 2, true, kStart, {}},
        SStateCase{"DestroyDestroysNothing", "CDestroyKelmObjectAction", {}, {{"Target", "Lid"}}, 1, false, kStart,
                   {}}),
    [](const testing::TestParamInfo<SStateCase>& info) { return std::string(info.param.name); });

// A stored background number at either end of the integers swaps without an
// overflow: the largest becomes 0, and so does the smallest (its -1 is taken
// as 0 by the scene's own bounds).
TEST_F(StateActionFixture, TheBackgroundSwapsFromAStoredNumberAtTheEndsOfTheIntegers)
{
    BuildLocation();
    const auto wide = FindAs<CWideScene2D>("Wide");
    // The number is written through the reflected field because the swap action alone only moves
    // between the scene's own backgrounds and would not reach these values.
    const std::shared_ptr<CClassField> field = wide->GetClassTypeInfo()->FindField("Current Background", "");
    ASSERT_NE(field, nullptr);
    auto action = Action("CSwapBackgroundAction", "Act");
    ASSERT_NE(action, nullptr);
    Refer(*action, "Target", wide);
    // Both rounds use the same scene and action; each load overwrites the number left by the
    // firing before.
    for (const auto& [stored, after] : {std::pair{"2147483647", 0}, std::pair{"-2147483648", 0}})
    {
        // A load that did nothing would leave 0 in the scene, and the swap would then give 1, not
        // the expected 0.
        ASSERT_TRUE(field->LoadFromString(wide.get(), stored, 0, nullptr)) << stored;
        EXPECT_TRUE(action->FireAction()) << stored;
        EXPECT_EQ(wide->GetCurrentBackground(), after) << stored;
    }
}

TEST(ToggleButtonActionTexts, TheOperationTypesHaveTheirTextsAndList)
{
    EXPECT_EQ(CToggleButtonAction::GetOperationTypeText(0), "Switch");
    EXPECT_EQ(CToggleButtonAction::GetOperationTypeText(1), "Turn on");
    EXPECT_EQ(CToggleButtonAction::GetOperationTypeText(2), "Turn off");
    EXPECT_EQ(CToggleButtonAction::GetOperationTypeText(3), "Unknown");
    EXPECT_EQ(CToggleButtonAction::GetOperationTypeText(-1), "Unknown");
    EXPECT_EQ(CToggleButtonAction::GetOperationTypeText(INT_MIN), "Unknown");
    const auto list = CToggleButtonAction::CreateOperationTypeList();
    ASSERT_NE(list, nullptr);
    // The loop below reads items 0 to 2, so a wrong count has to stop the test first.
    ASSERT_EQ(list->GetItemCount(), 3);
    // Position, stored value and text must agree: item 2 holds the value 2 and reads "Turn off",
    // the same number the table rows put in "Operation type".
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list->GetItemIntValue(i), i);
        EXPECT_EQ(list->GetItemName(i), CToggleButtonAction::GetOperationTypeText(i));
    }
}

class SwitchActionsTest : public StateActionFixture
{
protected:
    // The base fixture must be set up before the location is built. If Door is not found, the
    // fatal check keeps the test body from running with a null pointer.
    void SetUp() override
    {
        StateActionFixture::SetUp();
        BuildLocation();
        door = FindAs<CHierarchySwitcher>("Door");
        ASSERT_NE(door, nullptr);
    }
    // Makes a new action on each call, always aimed at the shared door, so the save option of one
    // call is not carried into the next action.
    std::shared_ptr<CActionLogic> Switch(bool allowOnSave)
    {
        auto action = Action("CSwitchAction", "Go");
        Refer(*action, "Target", door);
        SetText(*action, "Allow Switch On Save", allowOnSave ? "1" : "0");
        return action;
    }
    // Reads only the flag bit; whether a request stands is a separate question, which the tests
    // put to the switcher itself.
    bool Marked() const { return (door->GetObjectFlags() & CHierarchySwitcher::kSwitchOnSaveFlag) != 0; }

    std::shared_ptr<CHierarchySwitcher> door;
};

// The firing without the save option comes first, so the mark seen at the end can only come from
// the second one. In the other order a mark already set could spoil the check that there is none.
TEST_F(SwitchActionsTest, TheSwitchRaisesTheRequestAndMarksItOnlyWhenAsked)
{
    EXPECT_TRUE(Switch(false)->FireAction());
    EXPECT_TRUE(door->IsActiveRequest());
    EXPECT_FALSE(Marked());
    EXPECT_TRUE(Switch(true)->FireAction());
    EXPECT_TRUE(Marked());
}

TEST_F(SwitchActionsTest, ASwitcherWhoseConditionFailsSwitchesNotAndIsNotMarked)
{
    // The failing condition hangs under a child of the door named "Conditions". Saving is allowed
    // in this firing, so the missing mark is due to the missing request and not to the option.
    Condition("Never", Make("Conditions", "CHierarchyObject", door), false);
    EXPECT_TRUE(Switch(true)->FireAction()) << "the switcher was operated";
    EXPECT_FALSE(door->IsActiveRequest());
    EXPECT_FALSE(Marked());
}

TEST_F(SwitchActionsTest, OnlyASwitcherIsSwitched)
{
    auto action = Action("CSwitchAction", "Go");
    Refer(*action, "Target", Find("Lid"));
    EXPECT_FALSE(action->FireAction());
    // The reference finds an object, which is enough for this answer even though Lid is no
    // switcher and the firing fails; with a null target the answer turns false.
    EXPECT_TRUE(action->IsGamePlayAction()) << "it resolves";
    Refer(*action, "Target", nullptr);
    EXPECT_FALSE(action->IsGamePlayAction());
}

TEST_F(SwitchActionsTest, RetargetingGoesThroughTheSwitchersProperty)
{
    auto room = Make("Room", "CProject_Location");
    ASSERT_NE(room, nullptr);
    // One action serves all three firings; the switcher stays set and only "New Target" changes
    // between them.
    auto retarget = Action("CSetSwitchTargetAction", "Retarget");
    Refer(*retarget, "Switcher", door);
    EXPECT_FALSE(retarget->FireAction()) << "no new target";
    EXPECT_EQ(door->GetTarget(), nullptr);
    Refer(*retarget, "New Target", room);
    EXPECT_TRUE(retarget->FireAction());
    EXPECT_EQ(door->GetTarget(), room);
    // A new target that is gone leaves the switcher's target as it is.
    auto other = Make("Other", "CProject_Location");
    // The reference is set while the object still exists, so the last firing meets a target that
    // was lost, unlike the first, where none was ever given.
    Refer(*retarget, "New Target", other);
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(other));
    // The local shared pointer would keep the object alive after the scene has destroyed it, so it
    // is released before the action fires.
    other.reset();
    EXPECT_FALSE(retarget->FireAction());
    EXPECT_EQ(door->GetTarget(), room);
}
} // namespace
