// The concrete conditions as content sees them: each class's registered name,
// base and class flags, its own fields in registration order with their key
// prefix, editor group, type, kinds and default; then every class written to
// XML and to the binary form with values other than the defaults, and read
// back into an empty scene.
#include "../actions/ActionTestSupport.h"
#include "game/ClassTables.h"

#include "game/zoom/ZoomContent.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "widgets/Panel.h"

#include <gmock/gmock.h>

#include <tuple>

namespace ConditionClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const std::vector<RegisteredClass>& Family()
{
    static const std::vector<RegisteredClass> rows = {
        {"CIsActiveCondition", "CCondition", 0, {{"Target", "-> CWidget", 0, ""}}},
        {"CIsAEInStateCondition",
         "CCondition",
         0,
         {{"Active Element", "-> CActiveElement", 0, ""}, {"State name", "string", 0x40, "Default"}}},
        {"CCompareStatesCondition",
         "CCondition",
         0,
         {{"Equal", "bool", 0, "1"},
          {"Target A", "-> CActiveElement", 0, ""},
          {"Target B", "-> CActiveElement", 0, ""}}},
        {"CIsToggledCondition", "CCondition", 0, {{"Toggle button", "-> CToggleButton", 0, ""}}},
        {"CIsCheckboxCheckedCondition", "CCondition", 0, {{"Checkbox", "-> CCheckbox", 0, ""}}},
        {"CSliderPositionCondition",
         "CCondition",
         0,
         {{"Slider", "-> CSlider", 0, ""}, {"Slider value", "int32", 0, "0"}}},
        {"CIsExpertModeOn", "CCondition", 0, {}},
        {"CFirstRunCondition", "CCondition", 0, {}},
        {"CExtrasEnabledCondition", "CCondition", 0, {}},
        {"CIsInMainMenuCondition", "CCondition", 0, {}},
        {"CIsOpenedFromMainMenuCondition", "CCondition", 0, {}},
        {"CIsDifficultyAboveCondition", "CCondition", 0, {{"Difficulty Level", "int32", 0x40, "0"}}},
        {"CIsDifficultyBelowCondition", "CCondition", 0, {{"Difficulty Level", "int32", 0x40, "0"}}},
        {"CGameProgressCondition",
         "CCondition",
         0,
         {{"Compare Method", "int32", 0x40, "0"},
          {"Content Type", "int32", 0x40, "0"},
          {"Reference Value", "int32", 0, "0"}}},
        {"CVarCondition", "CCondition", 0, {{"Var name", "string", 0, ""}, {"Value", "bool", 0, "0"}}},
        {"CSaveExistsCondition", "CCondition", 0, {{"Content Type", "int32", 0x40, "0"}}},
        {"CZoomFinishedCondition", "CCondition", 0, {{"Zoom", "-> CZoomContent", 0, ""}}},
        {"CZoomShownCondition", "CCondition", 0, {{"Zoom", "-> CZoomContent", 0, ""}}},
        {"CZoomCurrentlyOpenCondition", "CCondition", 0, {{"Zoom", "-> CZoomContent", 0, ""}}},
        {"CObjectiveStateCondition",
         "CCondition",
         0,
         {{"Target", "-> CDiaryObjective", 0, ""}, {"Objective state", "int32", 0x40, "0"}}},
        {"CIsLocationVisitedCondition", "CCondition", 0, {{"Location", "-> CProject_Location", 0, ""}}},
    };
    return rows;
}

class ConditionClassesTest : public ActionFixture
{
};

TEST_F(ConditionClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    for (const RegisteredClass& row : Family())
    {
        SCOPED_TRACE(row.name);
        const auto object = Make<CCondition>(std::string("Fresh") + row.name, row.name);
        ASSERT_NE(object, nullptr);
        ExpectRegistered(row, *object);
        EXPECT_NE(object->GetClassTypeInfo()->FindField("Reverse", ""), nullptr) << "inherited from the base";
        EXPECT_FALSE(object->IsReversed());
        EXPECT_FALSE(object->IsGamePlayCondition()) << "no state condition makes an action a game-play action";
    }
}

// The description an editor shows for each field ("" where there is none).
TEST_F(ConditionClassesTest, EachFieldCarriesItsDescription)
{
    const char* const zoom = "A ZoomContent object to be checked by this condition.";
    const std::vector<std::tuple<const char*, const char*, const char*>> rows = {
        {"CZoomFinishedCondition", "Zoom", zoom},
        {"CZoomShownCondition", "Zoom", zoom},
        {"CZoomCurrentlyOpenCondition", "Zoom", zoom},
        {"CObjectiveStateCondition", "Target", "A DiaryObjective object to be checked by this condition."},
        {"CObjectiveStateCondition", "Objective state", "Objective state"},
        {"CIsLocationVisitedCondition", "Location", "A Project_Location target to be checked by this condition."},
        {"CVarCondition", "Var name", "Provide a name for the var in game.json to be checked."},
        {"CVarCondition", "Value", "Variable value is compared with it."},
        {"CIsDifficultyAboveCondition", "Difficulty Level", ""},
        {"CIsDifficultyBelowCondition", "Difficulty Level", ""},
        {"CGameProgressCondition", "Compare Method", ""},
        {"CGameProgressCondition", "Content Type", ""},
        {"CGameProgressCondition", "Reference Value", ""},
    };
    for (const auto& [className, name, description] : rows)
    {
        SCOPED_TRACE(std::string(className) + "." + name);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
        ASSERT_NE(type, nullptr);
        const std::shared_ptr<CClassField> field = type->FindField(name, "");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetDescription(), description);
    }
}

// Values other than the defaults for every field; references point at the
// objects named after their classes.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<std::pair<const char*, const char*>> references; // field, object name
};

const std::vector<Settings>& NonDefaults()
{
    static const std::vector<Settings> settings = {
        {"CIsActiveCondition", {{"Reverse", "1"}}, {{"Target", "Widget"}}},
        {"CIsAEInStateCondition",
         {{"State name", "Half <open> & \"ajar\""}},
         {{"Active Element", "ElementA"}}},
        {"CCompareStatesCondition", {{"Equal", "0"}}, {{"Target A", "ElementA"}, {"Target B", "ElementB"}}},
        {"CIsToggledCondition", {{"Reverse", "1"}}, {{"Toggle button", "Toggle"}}},
        {"CIsCheckboxCheckedCondition", {}, {{"Checkbox", "Check"}}},
        {"CSliderPositionCondition", {{"Slider value", "-3"}}, {{"Slider", "Slider"}}},
        {"CIsExpertModeOn", {{"Reverse", "1"}}, {}},
        {"CFirstRunCondition", {{"Reverse", "1"}}, {}},
        {"CExtrasEnabledCondition", {{"Reverse", "1"}}, {}},
        {"CIsInMainMenuCondition", {{"Reverse", "1"}}, {}},
        {"CIsOpenedFromMainMenuCondition", {{"Reverse", "1"}}, {}},
        {"CIsDifficultyAboveCondition", {{"Difficulty Level", "2"}}, {}},
        {"CIsDifficultyBelowCondition", {{"Difficulty Level", "-1"}, {"Reverse", "1"}}, {}},
        {"CGameProgressCondition",
         {{"Compare Method", "4"}, {"Content Type", "1"}, {"Reference Value", "-7"}},
         {}},
        {"CVarCondition", {{"Var name", "demo <links> & \"more\""}, {"Value", "1"}}, {}},
        {"CSaveExistsCondition", {{"Content Type", "2"}, {"Reverse", "1"}}, {}},
    };
    return settings;
}

class ConditionRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    void Populate()
    {
        Make("Widget", "CPanel");
        Make("ElementA", "CActiveElement");
        Make("ElementB", "CActiveElement");
        Make("Toggle", "CToggleButton");
        Make("Check", "CCheckbox");
        Make("Slider", "CSlider");
        for (const Settings& s : NonDefaults())
        {
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
            for (const auto& [field, target] : s.references)
                Refer(*object, field, Find(target));
        }
    }
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const { return FindInScene(name); }
    // Every field text of every condition (references as the name of what they resolve to).
    std::vector<std::string> Snapshot() const { return RowSnapshot(NonDefaults()); }
};

TEST_P(ConditionRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    EXPECT_THAT(before, testing::Contains("CIsActiveCondition.Reverse = 1"));
    EXPECT_THAT(before, testing::Contains("CIsActiveCondition.Target = -> Widget"));
    EXPECT_THAT(before, testing::Contains("CIsAEInStateCondition.State name = Half <open> & \"ajar\""));
    EXPECT_THAT(before, testing::Contains("CCompareStatesCondition.Equal = 0"));
    EXPECT_THAT(before, testing::Contains("CCompareStatesCondition.Target B = -> ElementB"));
    EXPECT_THAT(before, testing::Contains("CSliderPositionCondition.Slider value = -3"));
    EXPECT_THAT(before, testing::Contains("CGameProgressCondition.Reference Value = -7"));
    EXPECT_THAT(before, testing::Contains("CVarCondition.Var name = demo <links> & \"more\""));
    EXPECT_THAT(before, testing::Contains("CSaveExistsCondition.Content Type = 2"));

    ReloadScene(binary);
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, ConditionRoundTripTest, testing::Values("xml", "binary"));

// ---- The conditions on close-ups, objectives and locations, asked without
// a running game: what each answers for a target that is missing, of
// another kind or (for a location) outside any project, and what the zoom
// conditions read of a zoom content that no zoom scene has shown.
class ZoomConditionsTest : public ActionFixture
{
protected:
    // A condition of the class whose reference field points at target.
    std::shared_ptr<CCondition> Ask(const std::string& className, const std::string& field,
                                    const std::shared_ptr<IHierarchyObject>& target)
    {
        auto condition = Make<CCondition>("Ask" + std::to_string(m_made++), className);
        if (condition)
            Refer(*condition, field, target);
        return condition;
    }
    // The answers plain and reversed, as "TF" and the like.
    static std::string Answers(CCondition& condition)
    {
        condition.SetReversed(false);
        const bool plain = condition.Evaluate();
        condition.SetReversed(true);
        const bool reversed = condition.Evaluate();
        condition.SetReversed(false);
        return std::string(plain ? "T" : "F") + (reversed ? "T" : "F");
    }

    int m_made = 0;
};

// Without a target, with a target of another kind, and with a location that
// belongs to no project, no condition holds, plain or reversed.
TEST_F(ZoomConditionsTest, AConditionWithoutItsKindOfTargetHoldsNeitherPlainNorReversed)
{
    const std::shared_ptr<CPanel> panel = Make<CPanel>("Panel", "CPanel");
    const std::shared_ptr<CHierarchyObject> zoom = Make("Zoom", "CZoomContent");
    const std::shared_ptr<CHierarchyObject> location = Make("Loose", "CProject_Location");
    ASSERT_TRUE(panel && zoom && location);
    struct Row
    {
        const char* className;
        const char* field;
        std::shared_ptr<IHierarchyObject> foreign; // a target of another kind
    };
    const std::vector<Row> rows = {
        {"CZoomFinishedCondition", "Zoom", panel},      {"CZoomShownCondition", "Zoom", panel},
        {"CZoomCurrentlyOpenCondition", "Zoom", panel}, {"CObjectiveStateCondition", "Target", zoom},
        {"CIsLocationVisitedCondition", "Location", panel},
    };
    for (const Row& row : rows)
        for (const std::shared_ptr<IHierarchyObject>& target : {std::shared_ptr<IHierarchyObject>(), row.foreign})
        {
            SCOPED_TRACE(std::string(row.className) + (target ? " on " + target->GetName() : " without a target"));
            const auto condition = Ask(row.className, row.field, target);
            ASSERT_NE(condition, nullptr);
            EXPECT_EQ(Answers(*condition), "FF");
        }
    const auto loose = Ask("CIsLocationVisitedCondition", "Location", location);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(Answers(*loose), "FF") << "a location outside any project";
}

// The finished condition reads the counter alone: the default -1 never runs
// down, a counter that content sets to 0 has expired although nothing showed
// the zoom, any other value has not. The shown condition reads the "Shown"
// mark, which only a showing sets.
TEST_F(ZoomConditionsTest, TheFinishedConditionReadsTheCounterAndTheShownOneTheShownMark)
{
    const auto zoom = Make<CZoomContent>("Desk", "CZoomContent");
    ASSERT_NE(zoom, nullptr);
    const auto finished = Ask("CZoomFinishedCondition", "Zoom", zoom);
    const auto shown = Ask("CZoomShownCondition", "Zoom", zoom);
    ASSERT_TRUE(finished && shown);
    ASSERT_EQ(zoom->GetExpiredCounter(), -1);
    for (int i = 0; i < 5; ++i)
        zoom->DecExpiredCounter();
    EXPECT_EQ(zoom->GetExpiredCounter(), -1);
    EXPECT_EQ(Answers(*finished), "FT") << "the default counter never runs down";

    const std::pair<const char*, const char*> counters[] = {{"0", "TF"}, {"3", "FT"}, {"-2", "FT"}, {"0", "TF"}};
    for (const auto& [counter, answers] : counters)
    {
        SCOPED_TRACE(counter);
        SetText(*zoom, "Expired Counter", counter);
        EXPECT_EQ(Answers(*finished), answers);
    }
    EXPECT_FALSE(zoom->WasShown());
    EXPECT_EQ(Answers(*shown), "FT") << "expired, but never shown";
    SetText(*zoom, "Shown", "1");
    EXPECT_EQ(Answers(*shown), "TF") << "a saved mark";
}

// The open condition follows the visible flags of the zoom and of its
// visible ancestors; the force-visible flag holds it whatever they say.
TEST_F(ZoomConditionsTest, TheOpenConditionFollowsTheVisibleChainAndTheForcedVisibility)
{
    const auto frame = Make<CPanel>("Frame", "CPanel");
    ASSERT_NE(frame, nullptr);
    const auto holder = Make("Holder", "CHierarchyObject", frame); // not a visible object
    ASSERT_NE(holder, nullptr);
    const auto zoom = Make<CZoomContent>("Desk", "CZoomContent", holder);
    ASSERT_NE(zoom, nullptr);
    const auto open = Ask("CZoomCurrentlyOpenCondition", "Zoom", zoom);
    ASSERT_NE(open, nullptr);
    struct Row
    {
        bool frameVisible;
        bool zoomVisible;
        bool forced;
        const char* answers;
    };
    const Row rows[] = {
        {true, true, false, "TF"},  {false, true, false, "FT"}, {true, false, false, "FT"},
        {false, false, false, "FT"}, {false, false, true, "TF"}, {true, false, true, "TF"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string("frame ") + (row.frameVisible ? "shown" : "hidden") + ", zoom " +
                     (row.zoomVisible ? "shown" : "hidden") + (row.forced ? ", forced" : ""));
        frame->SetVisible(row.frameVisible);
        zoom->SetVisible(row.zoomVisible);
        zoom->SetForceVisible(row.forced);
        EXPECT_EQ(Answers(*open), row.answers);
    }
}
} // namespace
} // namespace ConditionClassesTests
