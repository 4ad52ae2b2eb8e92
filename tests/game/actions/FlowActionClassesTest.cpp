// The flow-control family as content sees it: each class's registered name,
// base and class flags, its own fields in declaration order with their key
// prefix, editor group, type, flag mask, descriptor flags, description and
// default; then every class written to XML and to the binary form with
// values other than the defaults, and read back into an empty scene.
#include "ActionTestSupport.h"

#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gmock/gmock.h>

#include <functional>

namespace FlowActionClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
struct FieldRow
{
    const char* name;
    const char* prefix;
    const char* group;
    const char* type; // "" for a member list; "-> Class" for a reference
    uint32_t mask;    // the bit of the object flags, 0 for a member of its own
    uint32_t flags;   // the descriptor flags below 0x100
    const char* description;
    const char* value; // the default, as text ("" for a member list)
};

struct ClassRow
{
    const char* name;
    const char* base;
    uint32_t classFlags;
    std::vector<FieldRow> fields;
};

constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds

const std::vector<ClassRow>& Family()
{
    static const std::vector<ClassRow> rows = {
        {"CActionLogic",
         "CHierarchyObject",
         32,
         {{"All conditions must be true", "", "", "bool", 0x20000000, 0,
           "Indicates that all of the conditions must be true to fire the action.", "1"},
          {"Conditions", "", "", "", 0, kList, "", ""}}},
        {"CCondition", "CHierarchyObject", 64, {{"Reverse", "", "", "bool", 0x800000, 0, "", "0"}}},
        {"CGroupAction", "CActionLogic", 0, {{"Actions", "Events", "Events", "", 0, kList, "", ""}}},
        {"CDelayAction",
         "CActionLogic",
         0,
         {{"Delay", "", "", "float", 0, 0, "", "0"},
          {"Interval const", "", "", "float", 0, 1, "", "0"},
          {"Interval var", "", "", "float", 0, 1, "", "0"},
          {"Replay number", "", "", "int32", 0, 1, "", "0"},
          {"Looped", "", "", "bool", 0x80, 1, "", "0"},
          {"Actions", "", "", "", 0, kList, "", ""},
          {"m_TimeLeftToFire", "", "", "float", 0, 1, "", "0"},
          {"m_Counting", "", "", "bool", 0x4000000, 1, "", "0"},
          {"m_ReplaysLeft", "", "", "int32", 0, 1, "", "0"}}},
        {"CIfElseAction",
         "CActionLogic",
         0,
         {{"On True Actions", "Events", "Events", "", 0, kList, "", ""},
          {"On False Actions", "Events", "Events", "", 0, kList, "", ""}}},
        {"CRandomAction", "CActionLogic", 0, {{"Actions", "Events", "Events", "", 0, kList, "", ""}}},
        {"CTriggerAction",
         "CActionLogic",
         0,
         {{"Custom action", "", "", "-> CCustomAction", 0, 0, "Select a CustomAction to be fired by this action.",
           ""}}},
        {"CCustomAction",
         "CHierarchyObject",
         0,
         {{"OnTrigger", "Events", "Events", "", 0, kList, "", ""},
          {"Only Once", "", "", "bool", 0x400, 0, "", "0"},
          {"Was executed", "", "", "bool", 0x800, 1, "", "0"}}},
        {"CCallFunctionAction",
         "CActionLogic",
         0,
         {{"Object", "", "", "-> CHierarchyObject", 0, 0, "", ""}, {"Function", "", "", "string", 0, 0x40, "", ""}}},
        {"CSendValueAction",
         "CActionLogic",
         0,
         {{"Value", "", "", "string", 0, 0, "", ""}, {"Target", "", "", "-> CHierarchyObject", 0, 0, "", ""}}},
        {"CLogDebugInfoAction",
         "CActionLogic",
         0,
         {{"Log level", "", "", "int32", 0, 0, "An arbitrary number to be associated with the log message.", "1"},
          {"Log text", "", "", "string", 0, 0, "Message text to be logged, when this action is invoked.", ""}}},
    };
    return rows;
}

class FlowActionClassesTest : public ActionFixture
{
};

TEST_F(FlowActionClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    for (const ClassRow& row : Family())
    {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.name);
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

        const auto object = Make<CRttiClass>(std::string("Fresh") + row.name, row.name);
        ASSERT_NE(object, nullptr);
        for (const FieldRow& expected : row.fields)
        {
            SCOPED_TRACE(expected.name);
            const std::shared_ptr<CClassField> field = type->FindField(expected.name, expected.prefix);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetGroup(), expected.group);
            EXPECT_EQ(FieldTypeText(*field), expected.type);
            EXPECT_EQ(field->GetFlagMask(), expected.mask);
            EXPECT_EQ(field->GetFlags() & 0xFFu, expected.flags);
            EXPECT_EQ(field->GetDescription(), expected.description);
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
                EXPECT_EQ(Text(*object, expected.name), expected.value);
        }
    }
    // Every action class inherits the base's two fields.
    const auto delay = CRTTISystem::Get().FindType("CDelayAction");
    EXPECT_NE(delay->FindField("All conditions must be true", ""), nullptr);
    EXPECT_NE(delay->FindField("Conditions", ""), nullptr);
    EXPECT_EQ(CRTTISystem::Get().FindType("CCustomAction")->FindField("Conditions", ""), nullptr)
        << "the entry point is no action";
}

// Values other than the defaults for every field that holds one; references
// point at the receiver or the entry point.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<std::pair<const char*, const char*>> references; // field, object name
};

const std::vector<Settings>& NonDefaults()
{
    static const std::vector<Settings> settings = {
        {"CActionLogic", {{"All conditions must be true", "0"}}, {}},
        {"CCondition", {{"Reverse", "1"}}, {}},
        {"CGroupAction", {{"All conditions must be true", "0"}}, {}},
        {"CDelayAction",
         {{"Delay", "0.5"},
          {"Interval const", "1.25"},
          {"Interval var", "3"},
          {"Replay number", "2"},
          {"Looped", "1"},
          {"m_TimeLeftToFire", "0.25"},
          {"m_Counting", "1"},
          {"m_ReplaysLeft", "1"}},
         {}},
        {"CIfElseAction", {{"All conditions must be true", "0"}}, {}},
        {"CRandomAction", {{"All conditions must be true", "0"}}, {}},
        {"CTriggerAction", {}, {{"Custom action", "Entry"}}},
        {"CCustomAction", {{"Only Once", "1"}, {"Was executed", "1"}}, {}},
        {"CCallFunctionAction", {{"Function", "Ping"}}, {{"Object", "Receiver"}}},
        {"CSendValueAction", {{"Value", "a \"quoted\" <value> & 100%"}}, {{"Target", "Receiver"}}},
        {"CLogDebugInfoAction", {{"Log level", "7"}, {"Log text", "AC1 100% done <&>"}}, {}},
    };
    return settings;
}

class FlowActionRoundTripTest : public ActionFixture,
                                public testing::WithParamInterface<const char*>
{
protected:
    // The objects named after their classes, set to the values above.
    void Populate()
    {
        Make("Receiver", "CFlowValueReceiver");
        for (const Settings& s : NonDefaults())
        {
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
            for (const auto& [field, target] : s.references)
                Refer(*object, field, Find(target));
        }
        // The trigger's entry point is the entry point above.
        Refer(*Find("SetCTriggerAction"), "Custom action", Find("SetCCustomAction"));
    }
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const { return FindInScene(name); }
    // Every field text of every object (references as the name of what they resolve to).
    std::vector<std::string> Snapshot() const { return RowSnapshot(NonDefaults()); }
};

TEST_P(FlowActionRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    // The snapshot shows the values set (a sample of each kind).
    EXPECT_THAT(before, testing::Contains("CDelayAction.m_TimeLeftToFire = 0.25"));
    EXPECT_THAT(before, testing::Contains("CCustomAction.Was executed = 1"));
    EXPECT_THAT(before, testing::Contains("CTriggerAction.Custom action = -> SetCCustomAction"));
    EXPECT_THAT(before, testing::Contains("CSendValueAction.Value = a \"quoted\" <value> & 100%"));
    EXPECT_THAT(before, testing::Contains("CActionLogic.All conditions must be true = 0"));

    ReloadScene(binary);
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, FlowActionRoundTripTest, testing::Values("xml", "binary"));
} // namespace
} // namespace FlowActionClassesTests
