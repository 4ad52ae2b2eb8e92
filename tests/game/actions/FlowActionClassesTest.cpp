// The flow-control family as content sees it: each class's registered name,
// base and class flags, its own fields in declaration order with their key
// prefix, editor group, type, kinds and default; then every class written to
// XML and to the binary form with values other than the defaults, and read
// back into an empty scene.
#include "ActionTestSupport.h"
#include "game/ClassTables.h"

#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gmock/gmock.h>

#include <functional>
#include <tuple>

namespace FlowActionClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds

const std::vector<RegisteredClass>& Family()
{
    static const std::vector<RegisteredClass> rows = {
        {"CActionLogic",
         "CHierarchyObject",
         32,
         {{"All conditions must be true", "bool", 0, "1"}, {"Conditions", "", kList, ""}}},
        {"CCondition", "CHierarchyObject", 64, {{"Reverse", "bool", 0, "0"}}},
        {"CGroupAction", "CActionLogic", 0, {{"Actions", "", kList, "", "Events", "Events"}}},
        {"CDelayAction",
         "CActionLogic",
         0,
         {{"Delay", "float", 0, "0"},
          {"Interval const", "float", 1, "0"},
          {"Interval var", "float", 1, "0"},
          {"Replay number", "int32", 1, "0"},
          {"Looped", "bool", 1, "0"},
          {"Actions", "", kList, ""},
          {"m_TimeLeftToFire", "float", 1, "0"},
          {"m_Counting", "bool", 1, "0"},
          {"m_ReplaysLeft", "int32", 1, "0"}}},
        {"CIfElseAction",
         "CActionLogic",
         0,
         {{"On True Actions", "", kList, "", "Events", "Events"},
          {"On False Actions", "", kList, "", "Events", "Events"}}},
        {"CRandomAction", "CActionLogic", 0, {{"Actions", "", kList, "", "Events", "Events"}}},
        {"CTriggerAction", "CActionLogic", 0, {{"Custom action", "-> CCustomAction", 0, ""}}},
        {"CCustomAction",
         "CHierarchyObject",
         0,
         {{"OnTrigger", "", kList, "", "Events", "Events"},
          {"Only Once", "bool", 0, "0"},
          {"Was executed", "bool", 1, "0"}}},
        {"CCallFunctionAction",
         "CActionLogic",
         0,
         {{"Object", "-> CHierarchyObject", 0, ""}, {"Function", "string", 0x40, ""}}},
        {"CSendValueAction", "CActionLogic", 0, {{"Value", "string", 0, ""}, {"Target", "-> CHierarchyObject", 0, ""}}},
        {"CLogDebugInfoAction", "CActionLogic", 0, {{"Log level", "int32", 0, "1"}, {"Log text", "string", 0, ""}}},
    };
    return rows;
}

class FlowActionClassesTest : public ActionFixture
{
};

TEST_F(FlowActionClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    ExpectRegistered(Family(), [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
    // Every action class inherits the base's two fields.
    const auto delay = CRTTISystem::Get().FindType("CDelayAction");
    EXPECT_NE(delay->FindField("All conditions must be true", ""), nullptr);
    EXPECT_NE(delay->FindField("Conditions", ""), nullptr);
    EXPECT_EQ(CRTTISystem::Get().FindType("CCustomAction")->FindField("Conditions", ""), nullptr)
        << "the entry point is no action";
    EXPECT_EQ(CRTTISystem::Get().FindType("CTriggerAction")->FindField("Custom action", "")->GetDescription(),
              "Select a CustomAction to be fired by this action.");
    for (const auto& [className, prefix, field] :
         {std::tuple{"CDelayAction", "", "Actions"}, std::tuple{"CCustomAction", "Events", "OnTrigger"},
          std::tuple{"CCustomAction", "", "Only Once"}})
        EXPECT_EQ(CRTTISystem::Get().FindType(className)->FindField(field, prefix)->GetDescription(), "") << field;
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
