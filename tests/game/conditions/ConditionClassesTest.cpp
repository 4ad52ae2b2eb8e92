// The concrete conditions as content sees them: each class's registered name,
// base and class flags, its own fields in registration order with their key
// prefix, editor group, type, kinds and default; then every class written to
// XML and to the binary form with values other than the defaults, and read
// back into an empty scene.
#include "../actions/ActionTestSupport.h"
#include "game/ClassTables.h"

#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gmock/gmock.h>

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
} // namespace
} // namespace ConditionClassesTests
