// The concrete conditions as content sees them: each class's registered
// name, base and class flags, its own fields in registration order with their
// key prefix, editor group, type, flag mask, descriptor flags, description
// and default; then every class written to XML and to the binary form with
// values other than the defaults, and read back into an empty scene.
#include "../actions/ActionTestSupport.h"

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
struct FieldRow
{
    const char* name;
    const char* type; // "-> Class" for a reference
    uint32_t mask;    // the bit of the object flags, 0 for a member of its own
    uint32_t flags;   // the descriptor flags below 0x100
    const char* description;
    const char* value; // the default, as text ("" for a reference)
};

struct ClassRow
{
    const char* name;
    std::vector<FieldRow> fields;
};

const std::vector<ClassRow>& Family()
{
    static const std::vector<ClassRow> rows = {
        {"CIsActiveCondition",
         {{"Target", "-> CWidget", 0, 0, "Select a target to be checked by this condition.", ""}}},
        {"CIsAEInStateCondition",
         {{"Active Element", "-> CActiveElement", 0, 0,
           "An ActiveElement object to be checked by this condition.", ""},
          {"State name", "string", 0, 0x40, "", "Default"}}},
        {"CCompareStatesCondition",
         {{"Equal", "bool", 0, 0, "", "1"},
          {"Target A", "-> CActiveElement", 0, 0, "", ""},
          {"Target B", "-> CActiveElement", 0, 0, "", ""}}},
        {"CIsToggledCondition",
         {{"Toggle button", "-> CToggleButton", 0, 0,
           "A ToggleButton object to be checked by this condition.", ""}}},
        {"CIsCheckboxCheckedCondition", {{"Checkbox", "-> CCheckbox", 0, 0, "", ""}}},
        {"CSliderPositionCondition",
         {{"Slider", "-> CSlider", 0, 0, "", ""}, {"Slider value", "int32", 0, 0, "", "0"}}},
        {"CIsExpertModeOn", {}},
        {"CFirstRunCondition", {}},
        {"CExtrasEnabledCondition", {}},
        {"CIsInMainMenuCondition", {}},
        {"CIsOpenedFromMainMenuCondition", {}},
        {"CIsDifficultyAboveCondition", {{"Difficulty Level", "int32", 0, 0x40, "", "0"}}},
        {"CIsDifficultyBelowCondition", {{"Difficulty Level", "int32", 0, 0x40, "", "0"}}},
        {"CGameProgressCondition",
         {{"Compare Method", "int32", 0, 0x40, "", "0"},
          {"Content Type", "int32", 0, 0x40, "", "0"},
          {"Reference Value", "int32", 0, 0, "", "0"}}},
        {"CVarCondition",
         {{"Var name", "string", 0, 0, "Provide a name for the var in game.json to be checked.", ""},
          {"Value", "bool", 0, 0, "Variable value is compared with it.", "0"}}},
        {"CSaveExistsCondition", {{"Content Type", "int32", 0, 0x40, "", "0"}}},
    };
    return rows;
}

class ConditionClassesTest : public ActionFixture
{
};

TEST_F(ConditionClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    for (const ClassRow& row : Family())
    {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.name);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->GetBaseClass(), nullptr);
        EXPECT_EQ(type->GetBaseClass()->GetName(), "CCondition");
        EXPECT_EQ(type->GetClassFlags(), 0u);
        EXPECT_NE(type->FindField("Reverse", ""), nullptr) << "inherited from the base";

        std::vector<std::string> names, expectedNames;
        for (const auto& field : type->GetOwnFields())
            names.push_back(field->GetName());
        for (const FieldRow& field : row.fields)
            expectedNames.push_back(field.name);
        EXPECT_EQ(names, expectedNames);

        const auto object = Make<CCondition>(std::string("Fresh") + row.name, row.name);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->IsReversed());
        EXPECT_FALSE(object->IsGamePlayCondition())
            << "no state condition makes an action a game-play action";
        for (const FieldRow& expected : row.fields)
        {
            SCOPED_TRACE(expected.name);
            const std::shared_ptr<CClassField> field = type->FindField(expected.name, "");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetPrefix(), "");
            EXPECT_EQ(field->GetGroup(), "");
            EXPECT_EQ(FieldTypeText(*field), expected.type);
            EXPECT_EQ(field->GetFlagMask(), expected.mask);
            EXPECT_EQ(field->GetFlags() & 0xFFu, expected.flags);
            EXPECT_EQ(field->GetDescription(), expected.description);
            if (expected.type[0] == '-')
            {
                KELM_GUID guid;
                ASSERT_TRUE(object->FindProperty(expected.name, "")->GetValue(guid));
                EXPECT_EQ(guid, KELM_GUID::GetNull()) << "references start empty";
            }
            else
                EXPECT_EQ(Text(*object, expected.name), expected.value);
        }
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
