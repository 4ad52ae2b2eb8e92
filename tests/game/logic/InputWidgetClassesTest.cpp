// The content filters, the image button, the flick listener and the
// current-location notifier as content sees them: each class's registered
// name and base, its own fields in order with their key prefix, editor group,
// type, flag mask, descriptor flags, description and default; then every
// class written to XML and to the binary form with values other than the
// defaults, and read back into an empty scene.
#include "game/actions/ActionTestSupport.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gmock/gmock.h>

namespace InputWidgetClassesTests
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
    std::vector<FieldRow> fields;
};

constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds

const std::vector<ClassRow>& Family()
{
    static const std::vector<ClassRow> rows = {
        {"CExternalLinksFilter",
         "CHierarchyObject2D",
         {{"Show children if external links allowed", "", "", "bool", 0, 0, "", "1"}}},
        {"CVarFilter",
         "CHierarchyObject2D",
         {{"Var name", "", "", "string", 0, 0, "Provide a name for the var in game.json to be checked.", ""},
          {"Show children if var is true", "", "", "bool", 0, 0,
           "When selected, contents are filtered out if the var is false or does not exist.", "1"}}},
        {"CDebugFilter",
         "CHierarchyObject2D",
         {{"Show children if debug is enabled", "", "", "bool", 0, 0,
           "When selected, contents are filtered out if the game is built in Debug or RD mode.", "1"}}},
        {"CCheatProfileFilter", "CVisibleObject", {{"Only Cheat Profile", "", "", "bool", 0, 0, "", "1"}}},
        {"CGameContentFilter",
         "CWidget",
         {{"Content Type", "", "", "int32", 0, 0x40,
           "Select Game Content Type in which the contents should be visible. See also the description of Invert "
           "function property.",
           "0"},
          {"Invert function", "", "", "bool", 0, 0,
           "If selected, the children will be hidden in selected Game Content, and visible in others.", "0"}}},
        {"CImageButton",
         "CWidget",
         {{"Plays mechanics sounds", "", "", "bool", 0x800, 0, "", "0"},
          {"OnEnter", "Events", "Events", "", 0, kList, "", ""},
          {"OnLeave", "Events", "Events", "", 0, kList, "", ""}}},
        {"CFlickListener",
         "CWidget",
         {{"Direction", "", "", "int32", 0, 0x40, "", "4"},
          {"Input Active", "", "", "bool", 0, 0,
           "When this option is enabled, object gets input and can be activated or deactivated by changing NoInput "
           "flag. Otherwise object should have NoInput flag selected.",
           "0"},
          {"Blocked By Dialogs", "", "", "bool", 0, 0, "", "0"},
          {"OnFlick", "Events", "Events", "", 0, kList, "", ""}}},
        {"CCurrentLocationNotifier",
         "CButton",
         {{"Hierarchy", "", "", "-> CProject_Hierarchy", 0, 0, "Select a Hierarchy object.", ""}}},
    };
    return rows;
}

class InputWidgetClassesTest : public ActionFixture
{
};

TEST_F(InputWidgetClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    for (const ClassRow& row : Family())
    {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.name);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->GetBaseClass(), nullptr);
        EXPECT_EQ(type->GetBaseClass()->GetName(), row.base);
        EXPECT_EQ(type->GetClassFlags(), 0u);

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
}

// Values other than the defaults for every field that holds one.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;
};

const std::vector<Settings>& NonDefaults()
{
    static const std::vector<Settings> settings = {
        {"CExternalLinksFilter", {{"Show children if external links allowed", "0"}}},
        {"CVarFilter", {{"Var name", "show_<extras>&more"}, {"Show children if var is true", "0"}}},
        {"CDebugFilter", {{"Show children if debug is enabled", "0"}}},
        {"CCheatProfileFilter", {{"Only Cheat Profile", "0"}}},
        {"CGameContentFilter", {{"Content Type", "2"}, {"Invert function", "1"}}},
        {"CImageButton", {{"Plays mechanics sounds", "1"}}},
        {"CFlickListener", {{"Direction", "3"}, {"Input Active", "1"}, {"Blocked By Dialogs", "1"}}},
        {"CCurrentLocationNotifier", {}},
    };
    return settings;
}

class InputWidgetRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    void Populate()
    {
        Make("Node", "CProject_Hierarchy");
        for (const Settings& s : NonDefaults())
        {
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
        }
        Refer(*Find("SetCCurrentLocationNotifier"), "Hierarchy", Find("Node"));
    }
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const { return FindInScene(name); }
    std::vector<std::string> Snapshot() const { return RowSnapshot(NonDefaults()); }
};

TEST_P(InputWidgetRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    EXPECT_THAT(before, testing::Contains("CVarFilter.Var name = show_<extras>&more"));
    EXPECT_THAT(before, testing::Contains("CFlickListener.Direction = 3"));
    EXPECT_THAT(before, testing::Contains("CImageButton.Plays mechanics sounds = 1"));
    EXPECT_THAT(before, testing::Contains("CCurrentLocationNotifier.Hierarchy = -> Node"));

    ReloadScene(binary);
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, InputWidgetRoundTripTest, testing::Values("xml", "binary"));
} // namespace
} // namespace InputWidgetClassesTests
