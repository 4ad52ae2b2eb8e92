// The object and widget state conditions on one scene: a game object, a plain
// panel, a logic object, the elements "Chest" (states Closed and Open) and
// "Door", a toggle button, a check box, a slider, and a closed close-up
// holding a game object of its own. Each condition is asked plain and
// reversed with its target present, empty, gone or of another kind; the log
// is read for the conditions' own error lines.
#include "../actions/ActionTestSupport.h"

#include "core/Kelm.h"
#include "game/actions/IfElseAction.h"
#include "game/conditions/StateConditions.h"
#include "game/logic/ElementStateConditions.h"
#include "game/logic/ActiveElement.h"
#include "game/zoom/ZoomContent.h"
#include "io/MemoryStream.h"
#include "objects/LogicObject.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/Slider.h"

#include <gmock/gmock.h>

#include <functional>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Each constant is the tail of an error line: the test puts the condition's full name in front and
// counts the joined text in the log. In the table CIsActiveCondition rows use this one and
// CIsAEInStateCondition rows the next.
constexpr const char* kNoTarget = ": The condition has no target!";
constexpr const char* kEmptyTarget = ": Condition target is empty!";

// Builds a fresh set of target objects for each test. The table test runs all its rows inside one
// test, so there the rows share these objects and have to put them back.
class StateConditionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        // This override replaces the base set-up, so the base version has to be called by hand,
        // before the first object is made.
        ActionFixture::SetUp();
        m_lamp = Make<CGameObject>("Lamp", "CGameObject");
        m_panel = Make<CWidget>("Panel", "CPanel");
        // No member keeps this object; the "logic object" row reaches it by its name through
        // Object().
        Make("Box", "CLogicObject");
        // Only Closed and Open are made here, but the element also has a "Default" state, and it
        // starts in that one. Chest and Door therefore begin in equal states, which the "compare
        // same" rows rely on.
        m_chest = Element("Chest", {"Closed", "Open"});
        m_door = Element("Door", {"Open"});
        m_toggle = Make<CToggleButton>("Toggle", "CToggleButton");
        m_check = Make<CCheckbox>("Check", "CCheckbox");
        m_slider = Make<CSlider>("Slider", "CSlider");
        SetText(*m_slider, "States count", "4");
        m_closeUp = Make<CZoomContent>("CloseUp", "CZoomContent");
        // Closes the close-up, so the game object made inside it next reports itself inactive
        // although nobody deactivated it.
        SetText(*m_closeUp, "Visible", "0");
        m_inner = Make<CGameObject>("Drawer", "CGameObject", m_closeUp);
    }
    // An element with the states of those names in a "States" container.
    std::shared_ptr<CActiveElement> Element(const std::string& name, const std::vector<std::string>& states)
    {
        auto element = Make<CActiveElement>(name, "CActiveElement");
        const auto group = Make("States", "CHierarchyObject", element);
        // The state object's own name carries the element's name, such as "ChestOpen" or
        // "DoorOpen", while the "State Name" text is the bare "Open". The conditions and SetState
        // work with the bare text, so Chest and Door can share a state name.
        for (const std::string& state : states)
            SetText(*Make<CRttiClass>(name + state, "CActiveElementState", group), "State Name", state);
        return element;
    }
    // Looks the object up again on every call and gives null when no such name is left, which is
    // how the table test proves that "Gone" was destroyed.
    std::shared_ptr<IHierarchyObject> Object(const std::string& name) const
    {
        return m_scene->GetRoot()->FindChildByName(name);
    }

    std::shared_ptr<CGameObject> m_lamp;
    std::shared_ptr<CWidget> m_panel;
    std::shared_ptr<CActiveElement> m_chest;
    std::shared_ptr<CActiveElement> m_door;
    std::shared_ptr<CToggleButton> m_toggle;
    std::shared_ptr<CCheckbox> m_check;
    std::shared_ptr<CSlider> m_slider;
    std::shared_ptr<CZoomContent> m_closeUp;
    std::shared_ptr<CGameObject> m_inner;
};

// How a row's target is given.
enum class Target
{
    Present, // the named objects
    Empty,   // the references left empty
    Gone,    // a reference to an object destroyed before the question
    Foreign, // a reference to an object of another class
};

// One question to one condition: how to set it up, and the two answers and the log line to expect.
// Rows are filled in by position, so a new field has to be added to every row in the same place.
struct Row
{
    const char* label;
    const char* className;
    // An empty object name means that the target field chooses the object: a doomed "Gone" panel
    // or the foreign "Panel". An empty name together with Present finds no object and fails the
    // row.
    std::vector<std::pair<const char*, const char*>> references; // field, object name
    std::vector<std::pair<const char*, const char*>> texts;
    // Runs after the references and texts are set and just before the first question. It must hold
    // something callable, since calling an empty std::function throws.
    std::function<void(StateConditionsTest&)> arrange;
    Target target;
    // The answers are not always opposites. False in both fields means the condition is undecided,
    // so that reversing it does not turn the "no" into a "yes".
    bool plain;
    bool reversed;
    const char* message; // the error line's text after the full name; "" for none
};

// The row lambdas are no members of the fixture and cannot reach its protected objects, so this
// class opens them up. The lambdas receive the base type and cast it down, which is valid because
// only tests of this class run the rows.
class StateConditionsTableTest : public StateConditionsTest
{
public:
    // A failed assertion here leaves only this helper: the failure is recorded, but the row that
    // called it goes on to ask its condition.
    void SetChestState(const std::string& state) { ASSERT_TRUE(m_chest->SetState(state, false)); }
    CWidget& PanelWidget() { return *m_panel; }
    CToggleButton& ToggleWidget() { return *m_toggle; }
    CCheckbox& CheckWidget() { return *m_check; }
    CSlider& SliderWidget() { return *m_slider; }
    CGameObject& LampObject() { return *m_lamp; }
};

// Stands in for an arrangement in rows that need none, so the test can call arrange without asking
// whether it is set.
void Nothing(StateConditionsTest&) {}

// The table is built on the first call and then shared. Without a target, the active, in-state and
// compare conditions answer false both ways, while the toggled, checked and slider conditions
// answer a plain false that reverses to true.
const std::vector<Row>& Rows()
{
    using T = StateConditionsTableTest;
    // Example for the compare rows: Chest and Door both start in "Default", so "Equal" gives true,
    // reversed false, and storing "0" in "Equal" swaps the two. Once Chest is "Open" the states
    // differ, and both pairs swap again.
    static const std::vector<Row> rows = {
        // The failure table: every class without its target.
        {"active, no target", "CIsActiveCondition", {}, {}, Nothing, Target::Empty, false, false, kNoTarget},
        {"active, target gone",
         "CIsActiveCondition",
         {{"Target", ""}},
         {},
         Nothing,
         Target::Gone,
         false,
         false,
         kNoTarget},
        {"in state, no target",
         "CIsAEInStateCondition",
         {},
         {},
         Nothing,
         Target::Empty,
         false,
         false,
         kEmptyTarget},
        {"in state, target gone",
         "CIsAEInStateCondition",
         {{"Active Element", ""}},
         {},
         Nothing,
         Target::Gone,
         false,
         false,
         kEmptyTarget},
        {"in state, target no element",
         "CIsAEInStateCondition",
         {{"Active Element", ""}},
         {},
         Nothing,
         Target::Foreign,
         false,
         false,
         kEmptyTarget},
        {"compare, no targets", "CCompareStatesCondition", {}, {}, Nothing, Target::Empty, false, false, ""},
        {"compare, A only",
         "CCompareStatesCondition",
         {{"Target A", "Chest"}},
         {},
         Nothing,
         Target::Present,
         false,
         false,
         ""},
        {"compare, B only, not equal",
         "CCompareStatesCondition",
         {{"Target B", "Door"}},
         {{"Equal", "0"}},
         Nothing,
         Target::Present,
         false,
         false,
         ""},
        {"compare, B gone",
         "CCompareStatesCondition",
         {{"Target A", "Chest"}, {"Target B", ""}},
         {},
         Nothing,
         Target::Gone,
         false,
         false,
         ""},
        {"toggled, no target", "CIsToggledCondition", {}, {}, Nothing, Target::Empty, false, true, ""},
        {"toggled, target gone",
         "CIsToggledCondition",
         {{"Toggle button", ""}},
         {},
         Nothing,
         Target::Gone,
         false,
         true,
         ""},
        {"checked, no target",
         "CIsCheckboxCheckedCondition",
         {},
         {},
         Nothing,
         Target::Empty,
         false,
         true,
         ""},
        {"checked, target gone",
         "CIsCheckboxCheckedCondition",
         {{"Checkbox", ""}},
         {},
         Nothing,
         Target::Gone,
         false,
         true,
         ""},
        {"slider, no target", "CSliderPositionCondition", {}, {}, Nothing, Target::Empty, false, true, ""},
        {"slider, target gone",
         "CSliderPositionCondition",
         {{"Slider", ""}},
         {},
         Nothing,
         Target::Gone,
         false,
         true,
         ""},
        {"slider, target no slider",
         "CSliderPositionCondition",
         {{"Slider", ""}},
         {},
         Nothing,
         Target::Foreign,
         false,
         true,
         ""},
        // Targets present.
        {"active game object",
         "CIsActiveCondition",
         {{"Target", "Lamp"}},
         {},
         Nothing,
         Target::Present,
         true,
         false,
         ""},
        {"deactivated game object",
         "CIsActiveCondition",
         {{"Target", "Lamp"}},
         {},
         [](StateConditionsTest& t) { static_cast<T&>(t).LampObject().Deactivate(); },
         Target::Present,
         false,
         true,
         ""},
        {"hidden game object",
         "CIsActiveCondition",
         {{"Target", "Lamp"}},
         {},
         [](StateConditionsTest& t) { static_cast<T&>(t).LampObject().Hide(); },
         Target::Present,
         false,
         true,
         ""},
        {"plain widget",
         "CIsActiveCondition",
         {{"Target", "Panel"}},
         {},
         Nothing,
         Target::Present,
         true,
         false,
         ""},
        {"plain widget without input",
         "CIsActiveCondition",
         {{"Target", "Panel"}},
         {},
         [](StateConditionsTest& t) { static_cast<T&>(t).PanelWidget().SetNoInput(true); },
         Target::Present,
         false,
         true,
         ""},
        {"hidden plain widget",
         "CIsActiveCondition",
         {{"Target", "Panel"}},
         {},
         [](StateConditionsTest& t) { static_cast<T&>(t).PanelWidget().Hide(); },
         Target::Present,
         true,
         false,
         ""},
        {"logic object",
         "CIsActiveCondition",
         {{"Target", "Box"}},
         {},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"in state Default at start",
         "CIsAEInStateCondition",
         {{"Active Element", "Chest"}},
         {},
         Nothing,
         Target::Present,
         true,
         false,
         ""},
        {"in state Open at start",
         "CIsAEInStateCondition",
         {{"Active Element", "Chest"}},
         {{"State name", "Open"}},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"in state Open when open",
         "CIsAEInStateCondition",
         {{"Active Element", "Chest"}},
         {{"State name", "Open"}},
         [](StateConditionsTest& t) { static_cast<T&>(t).SetChestState("Open"); },
         Target::Present,
         true,
         false,
         ""},
        {"in state open (case) when open",
         "CIsAEInStateCondition",
         {{"Active Element", "Chest"}},
         {{"State name", "open"}},
         [](StateConditionsTest& t) { static_cast<T&>(t).SetChestState("Open"); },
         Target::Present,
         false,
         true,
         ""},
        {"in state unknown name",
         "CIsAEInStateCondition",
         {{"Active Element", "Chest"}},
         {{"State name", "Ajar"}},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"compare same, equal",
         "CCompareStatesCondition",
         {{"Target A", "Chest"}, {"Target B", "Door"}},
         {},
         Nothing,
         Target::Present,
         true,
         false,
         ""},
        {"compare same, not equal",
         "CCompareStatesCondition",
         {{"Target A", "Chest"}, {"Target B", "Door"}},
         {{"Equal", "0"}},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"compare different, equal",
         "CCompareStatesCondition",
         {{"Target A", "Chest"}, {"Target B", "Door"}},
         {},
         [](StateConditionsTest& t) { static_cast<T&>(t).SetChestState("Open"); },
         Target::Present,
         false,
         true,
         ""},
        {"compare different, not equal",
         "CCompareStatesCondition",
         {{"Target A", "Chest"}, {"Target B", "Door"}},
         {{"Equal", "0"}},
         [](StateConditionsTest& t) { static_cast<T&>(t).SetChestState("Open"); },
         Target::Present,
         true,
         false,
         ""},
        {"compare itself, not equal",
         "CCompareStatesCondition",
         {{"Target A", "Chest"}, {"Target B", "Chest"}},
         {{"Equal", "0"}},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"untoggled",
         "CIsToggledCondition",
         {{"Toggle button", "Toggle"}},
         {},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"toggled",
         "CIsToggledCondition",
         {{"Toggle button", "Toggle"}},
         {},
         [](StateConditionsTest& t) { static_cast<T&>(t).ToggleWidget().SetToggledSilently(true); },
         Target::Present,
         true,
         false,
         ""},
        {"unchecked",
         "CIsCheckboxCheckedCondition",
         {{"Checkbox", "Check"}},
         {},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"checked",
         "CIsCheckboxCheckedCondition",
         {{"Checkbox", "Check"}},
         {},
         [](StateConditionsTest& t) { static_cast<T&>(t).CheckWidget().SetChecked(true); },
         Target::Present,
         true,
         false,
         ""},
        {"slider 0 at 0",
         "CSliderPositionCondition",
         {{"Slider", "Slider"}},
         {},
         Nothing,
         Target::Present,
         true,
         false,
         ""},
        {"slider 2 at 0",
         "CSliderPositionCondition",
         {{"Slider", "Slider"}},
         {{"Slider value", "2"}},
         Nothing,
         Target::Present,
         false,
         true,
         ""},
        {"slider 2 at 2",
         "CSliderPositionCondition",
         {{"Slider", "Slider"}},
         {{"Slider value", "2"}},
         [](StateConditionsTest& t)
         { static_cast<T&>(t).SliderWidget().FindProperty("Current state", "")->SetValue(2); },
         Target::Present,
         true,
         false,
         ""},
    };
    return rows;
}

// Every row makes its own condition, points it at its targets, arranges the shared objects, asks
// twice and cleans up. A failed ASSERT ends the whole test, so the rows after it are not run.
TEST_F(StateConditionsTableTest, EachClassAnswersPlainAndReversedWithItsTargetPresentOrMissing)
{
    for (const Row& row : Rows())
    {
        // All rows fail on the same source lines; the label in the trace tells which row it was.
        SCOPED_TRACE(row.label);
        const auto condition = Make<CCondition>(std::string("If ") + row.label, row.className);
        ASSERT_NE(condition, nullptr);
        // A row without references skips this loop, which is what leaves the condition's fields
        // empty in the Empty rows.
        for (const auto& [field, name] : row.references)
        {
            std::shared_ptr<IHierarchyObject> target;
            // Tests the first character of the name. In "compare, B gone" the first pair finds
            // "Chest" by name, and the second, with its empty name, makes the panel that is
            // destroyed below.
            if (*name)
                target = Object(name);
            else if (row.target == Target::Gone)
                target = Make("Gone", "CPanel");
            else if (row.target == Target::Foreign)
                target = Object("Panel");
            // Catches a misspelt object name in a row, which would otherwise pass unnoticed as a
            // test of an empty reference.
            ASSERT_NE(target, nullptr);
            Refer(*condition, field, target);
        }
        // The object is destroyed only after the condition was pointed at it; otherwise the row
        // would test an empty reference. The local pointer ended with the loop above, so the test
        // itself does not keep the object alive.
        if (row.target == Target::Gone)
            m_scene->DestroyObject(Object("Gone"));
        // Checked for every row, so a "Gone" left over from an earlier row is noticed too.
        ASSERT_EQ(Object("Gone"), nullptr);
        for (const auto& [field, text] : row.texts)
            SetText(*condition, field, text);
        row.arrange(*this);

        // For a row without a message this is just the condition's full name, and the expected
        // count of 0 then means that no line carries that name.
        const std::string line = condition->GetFullName() + row.message;
        {
            // A capture of its own for each question keeps the lines of the plain answer out of
            // the count for the reversed one. Set-up happens before it, so only what Evaluate logs
            // is counted.
            LogCapture log;
            EXPECT_EQ(condition->Evaluate(), row.plain) << "plain";
            EXPECT_EQ(log.Count(line), *row.message ? 1u : 0u) << "plain";
            EXPECT_EQ(log.Count(condition->GetName()), log.Count(line))
                << "no other line names the condition";
        }
        // The same condition is asked again with nothing else changed, so a difference between the
        // two answers comes from the reversal alone.
        condition->SetReversed(true);
        {
            LogCapture log;
            EXPECT_EQ(condition->Evaluate(), row.reversed) << "reversed";
            EXPECT_EQ(log.Count(line), *row.message ? 1u : 0u) << "reversed";
            EXPECT_EQ(log.Count(condition->GetName()), log.Count(line))
                << "no other line names the condition";
        }
        // Put the shared objects back for the next row.
        m_scene->DestroyObject(condition);
        // Without this, "in state open (case)" would leave Chest in "Open", and "compare same,
        // equal" would then find it different from Door, which stays in "Default".
        ASSERT_TRUE(m_chest->SetState("Default", false));
        // The "hidden game object" row follows the deactivated one. If the lamp were still
        // inactive, that row would pass without showing that hiding matters.
        m_lamp->Activate();
        m_lamp->Show();
        // The next row expects a hidden panel to count as active, which would fail if the panel
        // still refused input.
        m_panel->SetNoInput(false);
        m_panel->Show();
        m_toggle->SetToggledSilently(false);
        m_check->SetChecked(false);
        m_slider->FindProperty("Current state", "")->SetValue(0);
    }
}

// The condition has to look past the closed close-up and judge the drawer by its own activation,
// and the close-up's force-visible flag must read the same after each question as before it.
TEST_F(StateConditionsTest, AGameObjectInAClosedCloseUpAnswersByItsOwnStateAndTheFlagEndsAsItBegan)
{
    const auto condition = Make<CCondition>("Drawer active", "CIsActiveCondition");
    Refer(*condition, "Target", m_inner);
    // The premise of the test: asked directly, the drawer is inactive, so a true answer from the
    // condition cannot come from this plain query.
    ASSERT_FALSE(m_inner->IsActive()) << "the closed close-up hides what it holds";
    // Both starting values are needed. A condition that simply cleared the flag afterwards would
    // pass with false and be caught only with true.
    for (const bool forced : {false, true})
    {
        SCOPED_TRACE(forced ? "flag set before" : "flag clear before");
        m_closeUp->SetForceVisible(forced);
        // The previous round ended with the drawer deactivated, so it is activated again before
        // the first question.
        m_inner->Activate();
        EXPECT_TRUE(condition->Evaluate());
        EXPECT_EQ(m_closeUp->GetForceVisible(), forced);
        m_inner->Deactivate();
        EXPECT_FALSE(condition->Evaluate());
        EXPECT_EQ(m_closeUp->GetForceVisible(), forced);
        // The drawer is still deactivated here, so the plain "no" becomes a "yes": the answer is a
        // decided one, unlike that for a missing target.
        condition->SetReversed(true);
        EXPECT_TRUE(condition->Evaluate());
        EXPECT_EQ(m_closeUp->GetForceVisible(), forced);
        // Restores the plain form for the next round and for the questions after the loop.
        condition->SetReversed(false);
    }
    // The close-up itself is a logic object, not a game object: it answers
    // without being forced and stays as it is.
    Refer(*condition, "Target", m_closeUp);
    // The last round left the flag set, so it is cleared to make the check below tell whether the
    // question changed it.
    m_closeUp->SetForceVisible(false);
    EXPECT_FALSE(condition->Evaluate());
    EXPECT_FALSE(m_closeUp->GetForceVisible());
}

// Runs a state condition inside the action that uses it: the element's state alone decides which
// of the two recorders writes to the flow journal.
TEST_F(StateConditionsTest, AnIfElseOnTheElementStateTakesTheBranchTheStateChooses)
{
    const auto branch = Make<CIfElseAction>("Branch", "CIfElseAction");
    const auto condition = Make<CCondition>("Conditions_open", "CIsAEInStateCondition", branch);
    Refer(*condition, "Active Element", m_chest);
    SetText(*condition, "State name", "Open");
    const auto onTrue = Make("On True Actions", "CHierarchyObject", branch);
    const auto onFalse = Make("On False Actions", "CHierarchyObject", branch);
    // Each recorder writes "fire" and its name to the journal, so the journal shows which branch
    // ran and also that the other did not.
    Recorder("Opened", onTrue);
    Recorder("Shut", onFalse);

    ASSERT_TRUE(m_chest->SetState("Open", false));
    EXPECT_TRUE(branch->FireAction());
    EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre("fire Opened"));
    // Only the element changes between the two firings; the same branch action must ask its
    // condition anew rather than keep the first answer.
    ASSERT_TRUE(m_chest->SetState("Closed", false));
    EXPECT_TRUE(branch->FireAction());
    // Only the second firing is expected here, which relies on the earlier take having emptied the
    // journal.
    EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre("fire Shut"));
}

// One entry of a drop-down list, with the stored value and the shown text kept apart because a
// marked entry differs only in its text.
struct ListItem
{
    std::string value;
    std::string text;
    // Lets whole lists be compared with EXPECT_EQ, including their order and length.
    bool operator==(const ListItem&) const = default;
};

// Copies the list into plain values for comparison. A null list gives an empty vector, so a
// missing list shows up as a failed comparison instead of a crash.
std::vector<ListItem> Items(const std::shared_ptr<CDropDownList>& list)
{
    std::vector<ListItem> items;
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        items.push_back({list->GetItemStringValue(i), list->GetItemName(i)});
    return items;
}

// GoogleTest finds this function through the namespace of ListItem, so it must stay beside that
// type. A failure then prints entries such as "Ajar / [!] Ajar" rather than raw bytes.
void PrintTo(const ListItem& item, std::ostream* out)
{
    *out << item.value << " / " << item.text;
}

// Follows the choices offered for the state name while the stored name changes: names the element
// has leave the list as it is, and an unknown one is added at its end with a mark.
TEST_F(StateConditionsTest, TheStateNameListMarksANameThatNoStateHas)
{
    const auto condition = Make<CCondition>("Chest state", "CIsAEInStateCondition");
    EXPECT_EQ(CIsAEInStateCondition::GetStateNameList(m_chest), nullptr) << "an element is no such condition";
    EXPECT_EQ(CIsAEInStateCondition::GetStateNameList(nullptr), nullptr);
    // A condition without an element gives an empty list, not null; null is the answer for an
    // object of the wrong kind.
    const auto unresolved = CIsAEInStateCondition::GetStateNameList(condition);
    ASSERT_NE(unresolved, nullptr);
    EXPECT_EQ(unresolved->GetItemCount(), 0) << "no element, no entries";

    Refer(*condition, "Active Element", m_chest);
    // "Default" comes first although the fixture never makes it, followed by the made states in
    // the order of their creation.
    const std::vector<ListItem> states = {{"Default", "Default"}, {"Closed", "Closed"}, {"Open", "Open"}};
    EXPECT_EQ(Items(CIsAEInStateCondition::GetStateNameList(condition)), states) << "stored \"Default\"";
    SetText(*condition, "State name", "Open");
    EXPECT_EQ(Items(CIsAEInStateCondition::GetStateNameList(condition)), states) << "stored a state's name";

    SetText(*condition, "State name", "Ajar");
    std::vector<ListItem> marked = states;
    // The value stays "Ajar" and only the shown text gets the mark, so choosing this entry would
    // store the same name again.
    marked.push_back({"Ajar", "[!] Ajar"});
    EXPECT_EQ(Items(CIsAEInStateCondition::GetStateNameList(condition)), marked);
    SetText(*condition, "State name", "open");
    // Replaces the expected last entry instead of adding one: the mark follows the name stored
    // now, and "Ajar" is gone from the list.
    marked.back() = {"open", "[!] open"};
    EXPECT_EQ(Items(CIsAEInStateCondition::GetStateNameList(condition)), marked) << "names compare exactly";
}

// Records the name of the first object given to OnEditorEvent3 and ignores the other events, which
// it overrides with empty bodies.
class CStateNameListener final : public IEditorModeListner
{
public:
    void OnEditorEvent1(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent2(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent3(const std::shared_ptr<CRttiClass>& object,
                        const std::shared_ptr<CRttiClass>&) override
    {
        // An object that is no CHierarchyObject fails the cast and is left out of the record.
        if (auto named = std::dynamic_pointer_cast<CHierarchyObject>(object))
            changes.push_back(named->GetName());
    }
    void OnEditorEvent4(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&,
                        const std::shared_ptr<IHierarchy>&) override
    {
    }
    void OnEditorEvent5(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent6(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent7(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent8(int32_t, const std::string&, const std::string&) override {}

    // Names in order of arrival with repeats kept, so a match with one element proves that exactly
    // one event came.
    std::vector<std::string> changes;
};

// An editor showing the state list has to hear when the choices change: once when the condition
// gets an element, and once when a scene with such a condition is loaded.
TEST_F(StateConditionsTest, AnEditorHearsOfNewStateChoicesAfterLoadingAndAfterANewElement)
{
    const auto listener = std::make_shared<CStateNameListener>();
    CKelm::GetCurrent()->AddEditorModeListener(listener);
    const auto condition = Make<CCondition>("Chest state", "CIsAEInStateCondition");
    const auto other = Make<CCondition>("Door open", "CIsToggledCondition");
    // The listener was registered before the two conditions were made; this drops whatever their
    // creation reported.
    listener->changes.clear();

    Refer(*condition, "Active Element", m_chest);
    EXPECT_THAT(listener->changes, testing::ElementsAre("Chest state"));
    // Neither a new state name nor a reference set on a condition of another class may report. The
    // record is not cleared in between, so the check still expects the one earlier entry.
    SetText(*condition, "State name", "Open");
    Refer(*other, "Toggle button", m_toggle);
    EXPECT_THAT(listener->changes, testing::ElementsAre("Chest state"))
        << "only a new element changes the choices";

    // The scene read back from its file form: the loaded condition tells once.
    const std::string xml = SceneXml();
    // Cleared just before loading, so the single entry expected afterwards comes from the loaded
    // copy of "Chest state" and not from the scene still open. The loaded "Door open" must stay
    // silent.
    listener->changes.clear();
    const std::shared_ptr<CHierarchy> loaded = CreateHierarchy(false);
    // The reader is given the address of this vector, so it is a named local that outlives the
    // load.
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(loaded->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "conditions"), true));
    EXPECT_THAT(listener->changes, testing::ElementsAre("Chest state"));
    loaded->Finalize();
    // Takes the listener off the core again, so events after this test's checks no longer reach
    // it.
    CKelm::GetCurrent()->RemoveEditorModeListener(listener);
}
} // namespace
