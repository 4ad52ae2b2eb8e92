// The item actions, item conditions and item rule objects as content sees
// them: each class's registered name, base and class flags, its own fields
// in registration order with their key prefix, editor group, type, flag
// mask, descriptor flags, description, file filter and default; then every
// class written to XML and to the binary form with values other than the
// defaults and read back.
#include "../actions/ActionTestSupport.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gmock/gmock.h>

namespace ItemFamilyClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
struct FieldRow
{
    const char* name;
    const char* prefix;
    const char* type; // "" for a member list; "-> Class" for a reference
    uint32_t flags;   // the descriptor flags below 0x100
    const char* description;
    const char* value; // the default, as text ("" for a member list or a reference)
    bool imageFilter;  // edited as an image file name
};

struct ClassRow
{
    const char* className;
    const char* base;
    uint32_t classFlags;
    std::vector<FieldRow> fields;
};

constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds
constexpr const char* kImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;"
    "All image formats (*.dds *.jpg *.jpeg *.png)";
constexpr const char* kItemText = "An Item object to be checked by this condition.";

const std::vector<ClassRow>& Family()
{
    static const std::vector<ClassRow> rows = {
        {"CAddItemAction",
         "CActionLogic",
         0,
         {{"Target", "", "-> CGameObject", 0, "", "", false},
          {"Instant Collect", "", "bool", 0, "", "0", false},
          {"Collect From Cursor Position", "", "bool", 0, "", "0", false},
          {"Custom Pick Tetxure", "", "string", 4, "", "", true}}},
        {"CUseItemAction",
         "CActionLogic",
         0,
         {{"Target", "", "-> CItem", 0, "", "", false},
          {"Action", "", "int32", 0x40, "", "0", false},
          {"Deactivate Owner", "", "bool", 0, "", "0", false},
          {"Actions", "Events", "", kList, "", "", false}}},
        {"CDropItemAction", "CActionLogic", 0, {{"Target", "", "-> CItem", 0, "", "", false}}},
        {"CDestroyItemAction", "CActionLogic", 0, {{"Target", "", "-> CItem", 0, "", "", false}}},
        {"CBlockInventoryAction", "CActionLogic", 0, {{"Block", "", "bool", 0, "", "1", false}}},
        {"CFreezeInventoryAction",
         "CActionLogic",
         0,
         {{"Freeze", "", "bool", 0, "", "0", false}, {"As Slided in", "", "bool", 0, "", "0", false}}},
        {"CSetInventoryAutoHidingAction",
         "CActionLogic",
         0,
         {{"Enable auto hiding", "", "bool", 0, "", "1", false}}},
        {"CItemInInvCondition", "CCondition", 0, {{"Item", "", "-> CItem", 0, kItemText, "", false}}},
        {"CItemPickedCondition",
         "CCondition",
         0,
         {{"Item", "", "-> CItem", 0, kItemText, "", false},
          {"Is bad Item condition", "", "bool", 0,
           "When selected, the action to which this condition is attached will not be treated as a GPA.", "0",
           false}}},
        {"CItemUsedUpCondition", "CCondition", 0, {{"Item", "", "-> CItem", 0, kItemText, "", false}}},
        {"CItemOnMapCondition", "CCondition", 0, {{"Item", "", "-> CItem", 0, kItemText, "", false}}},
        {"CItemIsCompletedCondition", "CCondition", 0, {{"Target", "", "-> CItem", 0, "", "", false}}},
        {"CItemInBoxCondition",
         "CCondition",
         0,
         {{"ItemBox", "", "-> CItemBox", 0, "", "", false}, {"Item", "", "-> CItem", 0, "", "", false}}},
        {"CItemLogicSettings",
         "CHierarchyObject",
         2,
         {{"Drop Item On Wrong Move", "", "bool", 0x20, "", "0", false}}},
        {"CLevelActions",
         "CHierarchyObject",
         0,
         {{"On enter only once", "", "bool", 0, "Call on enter trigger only once", "1", false},
          {"OnEnterAlreadyInvoked", "", "bool", 1, "", "0", false}}},
    };
    return rows;
}

class ItemFamilyClassesTest : public ActionFixture
{
};

TEST_F(ItemFamilyClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    for (const ClassRow& row : Family())
    {
        SCOPED_TRACE(row.className);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.className);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->GetBaseClass(), nullptr);
        EXPECT_EQ(type->GetBaseClass()->GetName(), row.base);
        EXPECT_EQ(type->GetClassFlags(), row.classFlags);

        std::vector<std::string> names, expectedNames;
        for (const auto& field : type->GetOwnFields())
            names.push_back(field->GetName());
        for (const FieldRow& field : row.fields)
            expectedNames.push_back(field.name);
        EXPECT_EQ(names, expectedNames);

        const auto object = Make<CRttiClass>(std::string("Fresh") + row.className, row.className);
        ASSERT_NE(object, nullptr);
        for (const FieldRow& expected : row.fields)
        {
            SCOPED_TRACE(expected.name);
            const std::shared_ptr<CClassField> field = type->FindField(expected.name, expected.prefix);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetGroup(), expected.prefix);
            EXPECT_EQ(FieldTypeText(*field), expected.type);
            EXPECT_EQ(field->GetFlagMask(), 0u);
            EXPECT_EQ(field->GetFlags() & 0xFFu, expected.flags);
            EXPECT_EQ(field->GetDescription(), expected.description);
            EXPECT_EQ(field->GetFileFilter(), expected.imageFilter ? kImageFilter : "");
            std::string value;
            if (*expected.type == '\0')
                EXPECT_FALSE(field->ToString(object.get(), value)) << "a member list holds no value";
            else if (expected.type[0] == '-')
            {
                KELM_GUID guid;
                ASSERT_TRUE(object->FindProperty(expected.name, "")->GetValue(guid));
                EXPECT_EQ(guid, KELM_GUID::GetNull()) << "references start empty";
            }
            else
            {
                ASSERT_TRUE(field->ToString(object.get(), value));
                EXPECT_EQ(value, expected.value);
            }
        }
    }
    const auto level = CRTTISystem::Get().FindType("CLevelActions");
    EXPECT_NE(level->FindTriggerDef("On level enter"), nullptr);
}

// Values other than the defaults for every field that holds one.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;      // field, value
    std::vector<std::pair<const char*, const char*>> references; // field, object name
};

const std::vector<Settings>& NonDefaults()
{
    static const std::vector<Settings> settings = {
        {"CAddItemAction",
         {{"Instant Collect", "1"}, {"Collect From Cursor Position", "1"}, {"Custom Pick Tetxure", "fly/key & co.png"}},
         {{"Target", "Giver"}}},
        {"CUseItemAction", {{"Action", "2"}, {"Deactivate Owner", "1"}}, {{"Target", "Thing"}}},
        {"CDropItemAction", {}, {{"Target", "Thing"}}},
        {"CDestroyItemAction", {}, {{"Target", "Thing"}}},
        {"CBlockInventoryAction", {{"Block", "0"}}, {}},
        {"CFreezeInventoryAction", {{"Freeze", "1"}, {"As Slided in", "1"}}, {}},
        {"CSetInventoryAutoHidingAction", {{"Enable auto hiding", "0"}}, {}},
        {"CItemInInvCondition", {{"Reverse", "1"}}, {{"Item", "Thing"}}},
        {"CItemPickedCondition", {{"Is bad Item condition", "1"}}, {{"Item", "Thing"}}},
        {"CItemUsedUpCondition", {}, {{"Item", "Thing"}}},
        {"CItemOnMapCondition", {}, {{"Item", "Thing"}}},
        {"CItemIsCompletedCondition", {}, {{"Target", "Thing"}}},
        {"CItemInBoxCondition", {{"Reverse", "1"}}, {{"ItemBox", "Socket"}, {"Item", "Thing"}}},
        {"CItemLogicSettings", {{"Drop Item On Wrong Move", "1"}}, {}},
        {"CLevelActions", {{"On enter only once", "0"}, {"OnEnterAlreadyInvoked", "1"}}, {}},
    };
    return settings;
}

class ItemFamilyRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    void Populate()
    {
        Make("Thing", "CItem");
        Make("Giver", "CItemObject");
        Make("Socket", "CItemBox");
        for (const Settings& s : NonDefaults())
        {
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
            for (const auto& [field, target] : s.references)
                Refer(*object, field, FindInScene(target));
        }
    }
};

TEST_P(ItemFamilyRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    Populate();
    const std::vector<std::string> before = RowSnapshot(NonDefaults());
    EXPECT_THAT(before, testing::Contains("CAddItemAction.Target = -> Giver"));
    EXPECT_THAT(before, testing::Contains("CAddItemAction.Custom Pick Tetxure = fly/key & co.png"));
    EXPECT_THAT(before, testing::Contains("CUseItemAction.Action = 2"));
    EXPECT_THAT(before, testing::Contains("CLevelActions.OnEnterAlreadyInvoked = 1"));
    EXPECT_THAT(before, testing::Contains("CItemPickedCondition.Item = -> Thing"));
    EXPECT_THAT(before, testing::Contains("CItemInBoxCondition.ItemBox = -> Socket"));

    ReloadScene(std::string(GetParam()) == "binary");
    EXPECT_EQ(RowSnapshot(NonDefaults()), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, ItemFamilyRoundTripTest, testing::Values("xml", "binary"));
} // namespace
} // namespace ItemFamilyClassesTests
