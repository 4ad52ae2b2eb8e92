// Activation and visibility actions on the shared location: activate and
// deactivate each kind of object, the owner when nothing is named, nothing
// when the named object is gone; hide and show falling back to the owner by
// their different rules; fading shows and hides counted in frames of 1/64 s;
// the empty target slot a list action gets in a tool-mode hierarchy.
#include "StateActionTestSupport.h"

#include "game/actions/ActivationActions.h"
#include "objects/LogicObject.h"
#include "reflection/Property.h"
#include "widgets/EditBox.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using Strings = std::vector<std::string>;

struct SActivationCase
{
    const char* name;
    const char* className;  // "CActivateAction" or "CDeactivateAction"
    const char* under;      // the action's parent: "Box" (a logic object) or "Panel"
    Strings targets;        // object names; "null" a null entry, "gone" an object destroyed
    bool fired;             // FireAction's answer
    Strings changed;        // the objects whose activation changed
};

class ActivationTable : public StateActionFixture, public testing::WithParamInterface<SActivationCase>
{
protected:
    // Whether each object is in play: input taken (an edit box: "Active").
    bool InPlay(const std::string& name)
    {
        if (auto edit = FindAs<CEditBox>(name))
            return edit->IsActive();
        return !FindAs<CWidget>(name)->GetNoInput();
    }
};

TEST_P(ActivationTable, EachKindIsTreatedItsOwnWay)
{
    const SActivationCase& c = GetParam();
    BuildLocation();
    const bool activate = std::string(c.className) == "CActivateAction";
    const Strings kinds = {"Lid", "Box", "Panel", "Edit"};
    // Everything starts out of play for an activation, in play for a deactivation.
    for (const std::string& name : kinds)
    {
        if (auto edit = FindAs<CEditBox>(name))
            edit->SetActive(!activate);
        else
            FindAs<CWidget>(name)->SetNoInput(activate);
        ASSERT_EQ(InPlay(name), !activate) << name;
    }
    auto edit = FindAs<CStateTestEditBox>("Edit");
    edit->changes.clear();

    auto action = Action(c.className, "Act", Find(c.under));
    ASSERT_NE(action, nullptr);
    const std::shared_ptr<IProperty> list = action->FindProperty("Target", "");
    const KELM_GUID gone = GoneGuid();
    for (const std::string& target : c.targets)
    {
        const KELM_GUID guid = target == "null" ? KELM_GUID::GetNull() : target == "gone" ? gone : Find(target)->GetGUID();
        ASSERT_TRUE(list->InsertElementFromReference(unsigned(list->GetElementCount()), guid));
    }

    EXPECT_EQ(action->FireAction(), c.fired);
    Strings changed;
    for (const std::string& name : kinds)
        if (InPlay(name) == activate)
            changed.push_back(name);
    EXPECT_EQ(changed, c.changed);
    // The edit box is switched through its property: the change is reported as an edit.
    const bool editChanged = std::find(changed.begin(), changed.end(), "Edit") != changed.end();
    EXPECT_EQ(edit->changes, editChanged ? Strings{"Active"} : Strings{});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ActivationTable,
    testing::Values(
        SActivationCase{"ActivateAGameObject", "CActivateAction", "Box", {"Lid"}, true, {"Lid"}},
        SActivationCase{"DeactivateAGameObject", "CDeactivateAction", "Box", {"Lid"}, true, {"Lid"}},
        SActivationCase{"ActivateAnEditBox", "CActivateAction", "Box", {"Edit"}, true, {"Edit"}},
        SActivationCase{"DeactivateAnEditBox", "CDeactivateAction", "Box", {"Edit"}, true, {"Edit"}},
        SActivationCase{"ActivateAPanel", "CActivateAction", "Box", {"Panel"}, true, {"Panel"}},
        SActivationCase{"DeactivateAPanel", "CDeactivateAction", "Box", {"Panel"}, true, {"Panel"}},
        SActivationCase{"ActivateSeveral", "CActivateAction", "Box", {"Panel", "null", "Lid"}, true, {"Lid", "Panel"}},
        // Nothing named: the owner logic object.
        SActivationCase{"ActivateTheOwner", "CActivateAction", "Box", {}, true, {"Box"}},
        SActivationCase{"DeactivateTheOwner", "CDeactivateAction", "Box", {}, true, {"Box"}},
        SActivationCase{"OnlyNullEntriesMeanTheOwner", "CActivateAction", "Box", {"null", "null"}, true, {"Box"}},
        // Under a plain panel there is no owner.
        SActivationCase{"NoOwnerUnderAPanel", "CActivateAction", "Panel", {}, false, {}},
        SActivationCase{"NoOwnerToDeactivate", "CDeactivateAction", "Panel", {}, false, {}},
        // Named but gone: success, and nothing is touched, the owner included.
        SActivationCase{"ActivateAGoneObject", "CActivateAction", "Box", {"gone"}, true, {}},
        SActivationCase{"DeactivateAGoneObject", "CDeactivateAction", "Box", {"gone"}, true, {}}),
    [](const testing::TestParamInfo<SActivationCase>& info) { return std::string(info.param.name); });

// A later kind takes its place in the table by its order: asked before the
// plain widget's "No Input", after the kinds of a lower order. (The rows stay
// for the process: they match only objects of these names.)
TEST_F(StateActionFixture, AnAddedActivationKindIsAskedAtItsPlace)
{
    BuildLocation();
    static std::vector<std::string> s_applied;
    s_applied.clear();
    const auto note = [](CWidget& w, bool active) { s_applied.push_back(w.GetName() + (active ? " on" : " off")); };
    AddActivationKind({300, [](CWidget& w) { return w.GetName() == "Special" || w.GetName() == "Lid"; }, note, true});
    auto special = Make<CWidget>("Special", "CPanel");
    special->SetNoInput(true);
    SetObjectActivation(special, true);
    SetObjectActivation(special, false);
    EXPECT_EQ(s_applied, (Strings{"Special on", "Special off"}));
    EXPECT_TRUE(special->GetNoInput()) << "the row took the widget";
    EXPECT_TRUE(IsGamePlayActivationTarget(special));
    // The game object's row comes first.
    auto lid = FindAs<CGameObject>("Lid");
    lid->SetNoInput(true);
    SetObjectActivation(lid, true);
    EXPECT_FALSE(lid->GetNoInput());
    EXPECT_EQ(s_applied.size(), 2u);
    // A row without its operation is refused.
    AddActivationKind({1, [](CWidget&) { return true; }, nullptr, false});
    auto panel = FindAs<CWidget>("Panel");
    panel->SetNoInput(true);
    SetObjectActivation(panel, true);
    EXPECT_FALSE(panel->GetNoInput());
    EXPECT_FALSE(IsGamePlayActivationTarget(panel));
}

class VisibilityActionsTest : public StateActionFixture
{
protected:
    void SetUp() override
    {
        StateActionFixture::SetUp();
        BuildLocation();
        panel = FindAs<CStateTestPanel>("Panel");
        ASSERT_NE(panel, nullptr);
    }
    std::shared_ptr<CActionLogic> Fading(const std::string& className, const std::shared_ptr<CWidget>& target)
    {
        auto action = Action(className, "Fade");
        SetText(*action, "Do fade", "1");
        SetText(*action, "Fade time", "1");
        AddTargets(*action, {target});
        return action;
    }
    float Alpha() const { return panel->GetColor().a; }

    std::shared_ptr<CStateTestPanel> panel;
};

TEST_F(VisibilityActionsTest, AHideWhoseTargetIsGoneHidesTheOwnerAndAShowThenFails)
{
    auto box = FindAs<CWidget>("Box");
    box->Show();
    const KELM_GUID gone = GoneGuid();
    auto hide = Action("CHideAction", "Hide", box);
    auto show = Action("CShowAction", "Show", box);
    for (const auto& action : {hide, show})
        ASSERT_TRUE(action->FindProperty("Target", "")->InsertElementFromReference(0, gone));

    EXPECT_TRUE(hide->FireAction());
    EXPECT_FALSE(box->IsVisible());
    EXPECT_FALSE(show->FireAction()) << "a named target that is gone leaves the show nothing";
    EXPECT_FALSE(box->IsVisible());

    // With nothing named the show falls back to the owner too.
    ASSERT_TRUE(show->FindProperty("Target", "")->RemoveElement(0));
    EXPECT_TRUE(show->FireAction());
    EXPECT_TRUE(box->IsVisible());
    // At the root there is no owner.
    EXPECT_FALSE(Action("CHideAction", "Lonely")->FireAction());
}

TEST_F(VisibilityActionsTest, AFadingShowOfAHiddenWidgetStartsFromTransparent)
{
    panel->Hide();
    ASSERT_FLOAT_EQ(Alpha(), 1.0f);
    auto show = Fading("CShowAction", panel);
    EXPECT_TRUE(show->FireAction());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    Step(32);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
    EXPECT_EQ(panel->fadeInsFinished, 0);
    Step(32);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(panel->IsFading());
    EXPECT_EQ(panel->fadeInsFinished, 1);
    Step(8);
    EXPECT_EQ(panel->fadeInsFinished, 1);
}

TEST_F(VisibilityActionsTest, AFadingShowOfAVisibleWidgetGoesOnFromItsAlpha)
{
    color c = panel->GetColor();
    c.a = 0.4f;
    panel->SetColor(c);
    auto show = Fading("CShowAction", panel);
    EXPECT_TRUE(show->FireAction());
    EXPECT_FLOAT_EQ(Alpha(), 0.4f);
    Step(32);
    EXPECT_NEAR(Alpha(), 0.7f, 1e-4f);
    // Rounding may leave the last step a hair short of full.
    Step(33);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(panel->fadeInsFinished, 1);
}

// Shown with a fade while it fades out: the fade-in goes on from the alpha
// the fade-out reached, and the fade-out never ends (no hiding, no event).
TEST_F(VisibilityActionsTest, AFadingShowDuringAFadeOutGoesOnFromItsAlphaWithoutEndingTheFadeOut)
{
    ASSERT_TRUE(panel->IsEnabled());
    auto hide = Fading("CHideAction", panel);
    auto show = Fading("CShowAction", panel);
    EXPECT_TRUE(hide->FireAction());
    Step(16);
    ASSERT_NEAR(Alpha(), 0.75f, 1e-4f);
    ASSERT_FALSE(panel->IsEnabled()) << "a running fade takes no input";

    EXPECT_TRUE(show->FireAction());
    EXPECT_NEAR(Alpha(), 0.75f, 1e-4f);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->IsFading());
    EXPECT_EQ(panel->fadeOutsFinished, 0);
    // The quarter left is covered in the show's second: 0.125 in half of it.
    Step(32);
    EXPECT_NEAR(Alpha(), 0.875f, 1e-4f);
    Step(33);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(panel->IsFading());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->IsEnabled()) << "the enabled state from before the fades returns";
    EXPECT_EQ(panel->fadeInsFinished, 1);
    EXPECT_EQ(panel->fadeOutsFinished, 0);
}

TEST_F(VisibilityActionsTest, AFadingHideEndsHiddenAfterItsTime)
{
    auto hide = Fading("CHideAction", panel);
    EXPECT_TRUE(hide->FireAction());
    Step(63);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->fadeOutsFinished, 0);
    Step(1);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(panel->fadeOutsFinished, 1);
}

TEST_F(VisibilityActionsTest, AShowOrHideWithoutFadeActsAtOnceOnEveryTargetInOrder)
{
    auto lid = FindAs<CWidget>("Lid");
    auto hide = Action("CHideAction", "Hide");
    AddTargets(*hide, {panel, nullptr, lid});
    EXPECT_TRUE(hide->FireAction());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(lid->IsVisible());
    EXPECT_FALSE(panel->IsFading());
    auto show = Action("CShowAction", "Show");
    AddTargets(*show, {lid, panel});
    EXPECT_TRUE(show->FireAction());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(lid->IsVisible());
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

// Created in a tool-mode hierarchy a list action shows one empty target slot;
// created for the game it starts with an empty list.
TEST_F(StateActionFixture, AListActionCreatedInToolModeHasOneEmptyTarget)
{
    auto tools = CreateHierarchy(true);
    ASSERT_NE(tools, nullptr);
    for (const char* className : {"CActivateAction", "CDeactivateAction", "CHideAction", "CShowAction"})
    {
        SCOPED_TRACE(className);
        auto inTools = std::dynamic_pointer_cast<CRttiClass>(tools->CreateObject("New", className, nullptr));
        ASSERT_NE(inTools, nullptr);
        const std::shared_ptr<IProperty> list = inTools->FindProperty("Target", "");
        ASSERT_EQ(list->GetElementCount(), 1);
        base_reference_ptr entry;
        ASSERT_TRUE(list->GetElementAsReference(0, entry));
        EXPECT_TRUE(entry.IsNull());
        auto inGame = Action(className, "New");
        EXPECT_EQ(inGame->FindProperty("Target", "")->GetElementCount(), 0);
    }
    tools->Finalize();
}
} // namespace
