// The actions on active elements, on the shared location's chest (states
// "Closed" 100 x 50 and "Open" 120 x 80, default look 60 x 40): the state by
// name with and without taking its size, an unknown name refused, "Default"
// back to the default look; a branch on the state set; the cursor type; the
// resize switch cleared through the property interface on the class itself only.
#include "game/actions/StateActionTestSupport.h"

#include "game/logic/ActiveElement.h"
#include "game/logic/ElementActions.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"

namespace Tarvo
{
// A class derived from the set-state action: it keeps its resize switch.
class CElementTestSetStateAction : public CSetStateAction
{
    TARVO_DECLARE_CLASS(CElementTestSetStateAction, CSetStateAction)
};

TARVO_IMPLEMENT_CLASS(CElementTestSetStateAction, 0)

bool CElementTestSetStateAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
struct SSetStateCase
{
    const char* name;
    const char* state;
    const char* resize;
    bool fired;
    // Afterwards: "m_CurState", "Texture Name", width x height.
    const char* after;
};

class SetStateTable : public StateActionFixture, public testing::WithParamInterface<SSetStateCase>
{
protected:
    std::string Describe() const
    {
        const auto chest = FindAs<CActiveElement>("Chest");
        return Text(*chest, "m_CurState") + " " + Text(*chest, "Texture Name") + " " +
               std::to_string(int(chest->GetWidth())) + "x" + std::to_string(int(chest->GetHeight()));
    }
};

TEST_P(SetStateTable, TheChestTakesTheNamedState)
{
    const SSetStateCase& c = GetParam();
    BuildLocation();
    auto chest = FindAs<CActiveElement>("Chest");
    ASSERT_TRUE(chest->SetState("Closed", true));
    ASSERT_EQ(Describe(), "Closed chest_closed.png 100x50");

    auto action = Action("CSetStateAction", "Set");
    Refer(*action, "Target", chest);
    SetText(*action, "State", c.state);
    SetText(*action, "Resize after change", c.resize);
    EXPECT_TRUE(action->IsGamePlayAction());
    EXPECT_EQ(action->FireAction(), c.fired);
    EXPECT_EQ(Describe(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    States, SetStateTable,
    testing::Values(SSetStateCase{"OpenWithItsSize", "Open", "1", true, "Open chest_open.png 120x80"},
                    SSetStateCase{"OpenKeepingTheSize", "Open", "0", true, "Open chest_open.png 100x50"},
                    // State names compare exactly.
                    SSetStateCase{"AnUnknownNameIsRefused", "open", "1", false, "Closed chest_closed.png 100x50"},
                    SSetStateCase{"DefaultIsTheDefaultLook", "Default", "1", true, "Default chest.png 60x40"}),
    [](const testing::TestParamInfo<SSetStateCase>& info) { return std::string(info.param.name); });

// A branch on the chest's state follows the state the action set.
TEST_F(StateActionFixture, AnIfElseOnTheElementsStateTakesTheBranchOfTheStateSet)
{
    BuildLocation();
    auto chest = FindAs<CActiveElement>("Chest");
    ASSERT_TRUE(chest->SetState("Closed", true));
    auto set = Action("CSetStateAction", "Set");
    Refer(*set, "Target", chest);
    SetText(*set, "State", "Open");
    auto branch = Action("CIfElseAction", "Branch");
    auto isOpen = Make<CCondition>("IsOpen", "CIsAEInStateCondition", Make("Conditions", "CHierarchyObject", branch));
    ASSERT_NE(isOpen, nullptr);
    Refer(*isOpen, "Active Element", chest);
    SetText(*isOpen, "State name", "Open");
    Recorder("Opened", Make("On True Actions", "CHierarchyObject", branch));
    Recorder("Shut", Make("On False Actions", "CHierarchyObject", branch));

    EXPECT_TRUE(branch->FireAction());
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire Shut"});
    EXPECT_TRUE(set->FireAction());
    EXPECT_TRUE(branch->FireAction());
    EXPECT_EQ(TakeFlowJournal(), std::vector<std::string>{"fire Opened"});
}

TEST_F(StateActionFixture, TheCursorTypeActionSetsTheElementsCursorKind)
{
    BuildLocation();
    auto chest = FindAs<CActiveElement>("Chest");
    ASSERT_EQ(chest->GetCursorType(), "Use");
    auto action = Action("CChangeAETypeAction", "Cursor");
    SetText(*action, "Cursor type", "Speech");
    EXPECT_FALSE(action->FireAction()) << "no element";
    EXPECT_EQ(chest->GetCursorType(), "Use");
    Refer(*action, "Active Element", chest);
    EXPECT_TRUE(action->FireAction());
    EXPECT_EQ(chest->GetCursorType(), "Speech");
    EXPECT_EQ(chest->GetCursorName(), "Speech");
}

TEST_F(StateActionFixture, ClearingTheResizeSwitchIsForTheClassItselfOnly)
{
    static const bool registered = []
    {
        CElementTestSetStateAction::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    auto own = Make<CSetStateAction>("Own", "CSetStateAction");
    auto derived = Make<CSetStateAction>("Derived", "CElementTestSetStateAction");
    ASSERT_TRUE(own && derived);
    EXPECT_EQ(Text(*derived, "Resize after change"), "1");
    own->ClearResizeAfterChange();
    derived->ClearResizeAfterChange();
    EXPECT_EQ(Text(*own, "Resize after change"), "0");
    EXPECT_EQ(Text(*derived, "Resize after change"), "1");
}
} // namespace
