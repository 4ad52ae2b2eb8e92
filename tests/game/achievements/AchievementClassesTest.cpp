// The achievement family as content sees it: each class's registered name,
// base and class flags, its own fields in declaration order with their key
// prefix, editor group, type, flag mask, descriptor flags, description and
// default; then every class written to XML and to the binary form with
// values other than the defaults, and read back into an empty scene.
#include "game/actions/ActionTestSupport.h"

#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
struct FieldRow
{
    const char* name;
    const char* prefix;
    const char* group;
    const char* type; // "[] " before the element type of a list; "-> Class" for a reference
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

constexpr uint32_t kList = 0x20;
constexpr uint32_t kEnum = 0x40;

const std::vector<ClassRow>& Family()
{
    static const std::vector<ClassRow> rows = {
        {"CAchievement",
         "CHierarchyObject",
         {{"Primary Type", "", "Identifiers", "int32", kEnum, "", "0"},
          {"GameCenter ID", "", "Identifiers", "string", 0, "", ""},
          {"Facebook ID", "", "Identifiers", "string", 0, "", ""},
          {"Title", "", "Description", "string", 8, "", ""},
          {"Description", "", "Description", "string", 8, "", ""},
          {"Completed Description", "", "Description", "string", 8, "", ""},
          {"Icon Name", "", "Description", "string", 4, "", ""},
          {"Completed Icon Name", "", "Description", "string", 4, "", ""},
          {"Score", "", "Description", "int32", 0, "", "0"},
          {"Hidden", "", "Description", "bool", 0, "", "0"},
          {"Present On Next Enter Event", "", "Description", "bool", 0, "", "0"},
          {"Persistent", "", "Description", "bool", 0, "If checked, progress is not reset before starting a new game.",
           "0"},
          {"Progress", "", "Description", "float", 1, "", "0"},
          {"WasPosted", "", "", "int32", 1, "To which social networks was this achievement posted.", "0"}}},
        {"CAchievementContainer",
         "CHierarchyObject",
         {{"Enabled", "", "", "bool", 0, "If set, achievements will be tracked.", "1"},
          {"Enabled In Extras", "", "Content", "bool", 0, "If set, achievements will be collected in extra game content.",
           "0"},
          {"Scenario Target", "", "Achievement Presentation", "-> CWidget", 0,
           "Reference to widget under whom scenario should be played.", ""},
          {"Secondary Scenario Target", "", "Achievement Presentation", "-> CWidget", 0,
           "Reference to widget under whom scenario should be played if and only if \"Scenario Target\" is not valid.",
           ""},
          {"Scenario", "", "Achievement Presentation", "-> CScenario", 0, "", ""},
          {"Title Label", "", "Achievement Presentation", "-> CLabel", 0, "", ""},
          {"Description Label", "", "Achievement Presentation", "-> CLabel", 0, "", ""},
          {"Completed Description Label", "", "Achievement Presentation", "-> CLabel", 0, "", ""},
          {"Icon", "", "Achievement Presentation", "-> CPanel", 0, "", ""},
          {"Completed Icon", "", "Achievement Presentation", "-> CPanel", 0, "", ""}}},
        {"CBasicAchievement",
         "CAchievement",
         {{"Type", "", "Event", "int32", kEnum, "", "0"},
          {"Attribute", "", "Event", "int32", kEnum, "", "0"},
          {"Objects", "Event", "Event", "[] -> CHierarchyObject", kList, "", ""},
          {"Category", "", "Context", "int32", kEnum, "", "0"},
          {"Objects", "Context", "Context", "[] -> CHierarchyObject", kList, "", ""},
          {"Strict", "", "Context", "bool", 0, "When checked, only events from listed objects will be accepted.", "0"},
          {"Count", "", "Repetition", "int32", 0, "", "1"},
          {"In Order", "", "Repetition", "bool", 0, "", "0"},
          {"Continuous", "", "Repetition", "bool", 0, "", "0"},
          {"Overall", "", "Time Constrain", "float", 0, "", "0"},
          {"Instance", "", "Time Constrain", "float", 0, "", "0"},
          {"Last State", "", "State", "int32", kEnum | 1, "", "3"},
          {"Repetition Count", "", "State", "int32", 1, "", "0"},
          {"Start Time", "", "State", "float", 1, "", "0"},
          {"Instance Start Time", "", "State", "float", 1, "", "0"}}},
        {"CEventAchievement", "CAchievement", {}},
        {"CFinishGameAchievement",
         "CAchievement",
         {{"Game Mode", "", "", "int32", kEnum, "", "0"},
          {"Game Content Type", "", "", "int32", 1, "", "4"},
          {"Difficulty Change Count", "", "", "int32", 1, "", "0"}}},
        {"CFinishHiddenObjectAchievement",
         "CBasicAchievement",
         {{"Allowed Mistakes", "", "Condition", "int32", 0,
           "Set to number greater than zero, to limit number of allowed mistakes or to zero to ignore them.", "0"},
          {"Allow Hints", "", "Condition", "bool", 0, "If checked, achievement will accept hints.", "1"},
          {"Allow Skip", "", "Condition", "bool", 0, "If checked, achievement will accept skips.", "1"},
          {"Allow Continue", "", "Condition", "bool", 0, "If not checked, only new instances will be accepted.", "1"},
          {"Mistake Count", "", "State", "int32", 1, "", "0"},
          {"Context Depth", "", "State", "int32", 1, "", "0"}}},
        {"CFinishMiniGameAchievement",
         "CBasicAchievement",
         {{"Allow Hints", "", "Condition", "bool", 0, "", "1"},
          {"Allow Wrong Moves", "", "Condition", "bool", 0, "", "1"},
          {"Allow Skip", "", "Condition", "bool", 0, "", "1"},
          {"Allow Retry", "", "Condition", "bool", 0, "", "1"},
          {"Context Depth", "", "State", "int32", 1, "", "0"}}},
        {"CFinishHOMiniGameAchievement",
         "CFinishMiniGameAchievement",
         {{"Allow Continue", "", "Condition", "bool", 0, "If not checked, only new instances will be accepted.", "1"}}},
        {"CAchievementItemPanel",
         "CWidget",
         {{"Achievement", "", "", "-> CAchievement", 0, "Select an achievement object to be presented by this object.",
           ""},
          {"Locked Content", "", "", "-> CHierarchyObject2D", 0,
           "The container used to display the Achievement when it is not unlocked.", ""},
          {"Unlocked Content", "", "", "-> CHierarchyObject2D", 0,
           "The container used to display the Achievement when it is unlocked.", ""},
          {"Progress Bar", "", "", "-> CProgressBar", 0, "Progress bar to indicate Achievement progress.", ""},
          {"Progress Max Value", "", "", "int32", 0, "Maximum value to calculate numerical progress.", "0"},
          {"Progress Label", "", "", "-> CLabel", 0,
           "A label to indicate achievement progress as a numerical progress.", ""},
          {"Was Posted Icon", "", "", "-> CHierarchyObject2D", 0,
           "A reference to an image that indicates that the achievement has been posted.", ""}}},
        {"CCollectAchievementAction",
         "CActionLogic",
         {{"Achievement", "", "", "-> CEventAchievement", 0,
           "Select EventAchievement object which should be collected while this action is fired.", ""}}},
    };
    return rows;
}

class AchievementClassesTest : public ActionFixture
{
};

TEST_F(AchievementClassesTest, EachClassRegistersItsFieldsWithTheirKindsAndDefaults)
{
    for (const ClassRow& row : Family())
    {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.name);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->GetBaseClass(), nullptr);
        EXPECT_EQ(type->GetBaseClass()->GetName(), row.base);

        const auto object = Make<CRttiClass>(std::string("Fresh") + row.name, row.name);
        ASSERT_NE(object, nullptr);
        for (const FieldRow& expected : row.fields)
        {
            SCOPED_TRACE(expected.name);
            const std::shared_ptr<CClassField> field = type->FindField(expected.name, expected.prefix);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetPrefix(), expected.prefix);
            EXPECT_EQ(field->GetGroup(), expected.group);
            const bool list = std::string(expected.type).rfind("[] ", 0) == 0;
            EXPECT_EQ((list ? "[] " : "") + FieldTypeText(*field), expected.type);
            EXPECT_EQ(field->GetFlags() & 0xFFu, expected.flags);
            EXPECT_EQ(field->GetDescription(), expected.description);
            std::string text;
            if (list)
                EXPECT_FALSE(field->GetElementAsString(object.get(), 0, text)) << "lists start empty";
            else if (expected.type[0] == '-')
            {
                KELM_GUID guid;
                ASSERT_TRUE(object->FindProperty(expected.name, "")->GetValue(guid));
                EXPECT_EQ(guid, KELM_GUID::GetNull()) << "references start empty";
            }
            else
                EXPECT_EQ(Text(*object, expected.name), expected.value);
        }
        // Own fields in declaration order.
        std::vector<std::string> names, expectedNames;
        for (const auto& field : type->GetOwnFields())
            names.push_back(MakeFieldKey(field->GetPrefix(), field->GetName()));
        for (const FieldRow& field : row.fields)
            expectedNames.push_back(MakeFieldKey(field.prefix, field.name));
        EXPECT_EQ(names, expectedNames);
    }
    // The drop-down choices of the two enumerations.
    const struct
    {
        const char* className;
        const char* field;
        std::vector<std::string> items;
    } lists[] = {{"CAchievement", "Primary Type", {"0 None", "1 GameCenter", "2 Facebook"}},
                 {"CFinishGameAchievement", "Game Mode", {"0 Any", "1 Casual", "2 Advanced", "3 Expert"}}};
    for (const auto& l : lists)
    {
        SCOPED_TRACE(l.field);
        const auto field = CRTTISystem::Get().FindType(l.className)->FindField(l.field, "");
        ASSERT_NE(field->GetListProvider(), nullptr);
        const std::shared_ptr<CDropDownList> list = field->GetListProvider()();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetType(), 7);
        std::vector<std::string> items;
        for (int i = 0; i < list->GetItemCount(); ++i)
            items.push_back(std::to_string(list->GetItemIntValue(i)) + " " + list->GetItemName(i));
        EXPECT_EQ(items, l.items);
    }
    EXPECT_NE(CRTTISystem::Get().FindType("CAchievementContainer")->FindFunction("PresentNextAchievementEnd"), nullptr);
    EXPECT_NE(CRTTISystem::Get().FindType("CAchievementItemPanel")->FindFunction("GenerateList"), nullptr);
}

// Values other than the defaults; references point at the objects named.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<std::pair<const char*, const char*>> references; // field, object name
    std::vector<std::pair<const char*, const char*>> lists;      // prefix, object name
};

const std::vector<Settings>& NonDefaults()
{
    static const std::vector<Settings> settings = {
        {"CAchievement",
         {{"Primary Type", "2"},
          {"GameCenter ID", "gc.a"},
          {"Facebook ID", "fb.a"},
          {"Title", "ACH_TITLE"},
          {"Description", "ACH <desc> & \"more\""},
          {"Completed Description", "ACH_DONE"},
          {"Icon Name", "icons/a.png"},
          {"Completed Icon Name", "icons/a_done.png"},
          {"Score", "25"},
          {"Hidden", "1"},
          {"Present On Next Enter Event", "1"},
          {"Persistent", "1"},
          {"Progress", "0.5"},
          {"WasPosted", "3"}},
         {},
         {}},
        {"CAchievementContainer",
         {{"Enabled", "0"}, {"Enabled In Extras", "1"}},
         {{"Scenario Target", "Hud"},
          {"Secondary Scenario Target", "Hud"},
          {"Scenario", "Banner"},
          {"Title Label", "Label"},
          {"Description Label", "Label"},
          {"Completed Description Label", "Label"},
          {"Icon", "Icon"},
          {"Completed Icon", "Icon"}},
         {}},
        {"CBasicAchievement",
         {{"Type", "5"},
          {"Attribute", "1024"},
          {"Category", "7"},
          {"Strict", "1"},
          {"Count", "4"},
          {"In Order", "1"},
          {"Continuous", "1"},
          {"Overall", "30.5"},
          {"Instance", "10.25"},
          {"Last State", "1"},
          {"Repetition Count", "2"},
          {"Start Time", "3.5"},
          {"Instance Start Time", "7.75"}},
         {},
         {{"Event", "Hud"}, {"Event", "Label"}, {"Context", "Icon"}}},
        {"CEventAchievement", {{"Progress", "1"}}, {}, {}},
        {"CFinishGameAchievement",
         {{"Game Mode", "3"}, {"Game Content Type", "1"}, {"Difficulty Change Count", "2"}},
         {},
         {}},
        {"CFinishHiddenObjectAchievement",
         {{"Allowed Mistakes", "3"},
          {"Allow Hints", "0"},
          {"Allow Skip", "0"},
          {"Allow Continue", "0"},
          {"Mistake Count", "2"},
          {"Context Depth", "1"}},
         {},
         {}},
        {"CFinishMiniGameAchievement",
         {{"Allow Hints", "0"}, {"Allow Wrong Moves", "0"}, {"Allow Skip", "0"}, {"Allow Retry", "0"},
          {"Context Depth", "2"}},
         {},
         {}},
        {"CFinishHOMiniGameAchievement", {{"Allow Continue", "0"}, {"Allow Retry", "0"}}, {}, {}},
        {"CAchievementItemPanel",
         {{"Progress Max Value", "10"}},
         {{"Achievement", "SetCEventAchievement"},
          {"Locked Content", "Hud"},
          {"Unlocked Content", "Label"},
          {"Progress Bar", "Bar"},
          {"Progress Label", "Label"},
          {"Was Posted Icon", "Icon"}},
         {}},
        {"CCollectAchievementAction", {}, {{"Achievement", "SetCEventAchievement"}}, {}},
    };
    return settings;
}

class AchievementRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    void Populate()
    {
        Make("Hud", "CWidget");
        Make("Banner", "CScenario");
        Make("Label", "CLabel");
        Make("Icon", "CPanel");
        Make("Bar", "CProgressBar");
        for (const Settings& s : NonDefaults())
            ASSERT_NE(Make<CRttiClass>(std::string("Set") + s.className, s.className), nullptr);
        for (const Settings& s : NonDefaults())
        {
            const auto object = Find(std::string("Set") + s.className);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
            for (const auto& [field, target] : s.references)
                Refer(*object, field, Find(target));
            for (const auto& [prefix, target] : s.lists)
            {
                const auto field = object->GetClassTypeInfo()->FindField("Objects", prefix);
                ASSERT_NE(field, nullptr);
                const reference_ptr<CHierarchyObject> entry(Find(target)->GetGUID());
                ASSERT_TRUE(field->PushBackFromString(object.get(), entry.GetGuidText()));
            }
        }
    }
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const
    {
        return std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()->FindChildByName(name));
    }
    std::string Named(const KELM_GUID& guid) const
    {
        const auto target = m_scene->FindObjectById(guid);
        return target ? "-> " + target->GetName() : "-> nothing";
    }
    // The name of the root child whose GUID has the text.
    std::string NamedByText(const std::string& text) const
    {
        for (const auto& child : std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot())->GetChildren())
            if (reference_ptr<CHierarchyObject>(child->GetGUID()).GetGuidText() == text)
                return "-> " + child->GetName();
        return text;
    }
    std::vector<std::string> Snapshot() const
    {
        std::vector<std::string> lines;
        for (const Settings& s : NonDefaults())
        {
            const auto object = Find(std::string("Set") + s.className);
            if (!object)
            {
                lines.push_back(std::string("missing ") + s.className);
                continue;
            }
            for (const auto& field : object->GetClassTypeInfo()->GetFields())
            {
                const std::string key = std::string(s.className) + "." + MakeFieldKey(field->GetPrefix(), field->GetName());
                std::string text;
                if (!(field->GetFlags() & kFieldExtended) && field->ToString(object.get(), text))
                {
                    if (field->GetTypeRef().kind & kTypeRefObject)
                    {
                        KELM_GUID guid;
                        const auto property = object->FindProperty(field->GetName(), field->GetPrefix());
                        text = property && property->GetValue(guid) ? Named(guid) : "-> nothing";
                    }
                    lines.push_back(key + " = " + text);
                    continue;
                }
                for (unsigned i = 0; field->GetElementAsString(object.get(), i, text); ++i)
                    lines.push_back(key + "[" + std::to_string(i) + "] = " + NamedByText(text));
            }
        }
        return lines;
    }
};

TEST_P(AchievementRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    EXPECT_THAT(before, testing::Contains("CAchievement.Description = ACH <desc> & \"more\""));
    EXPECT_THAT(before, testing::Contains("CBasicAchievement.Context.Objects[0] = -> Icon"));
    EXPECT_THAT(before, testing::Contains("CBasicAchievement.Event.Objects[1] = -> Label"));
    EXPECT_THAT(before, testing::Contains("CBasicAchievement.Instance Start Time = 7.75"));
    EXPECT_THAT(before, testing::Contains("CCollectAchievementAction.Achievement = -> SetCEventAchievement"));
    EXPECT_THAT(before, testing::Contains("CFinishHOMiniGameAchievement.Allow Retry = 0"));

    ReloadScene(binary);
    const std::vector<std::string> after = Snapshot();
    EXPECT_EQ(after, before);
    for (size_t i = 0; i < std::min(after.size(), before.size()); ++i)
        if (after[i] != before[i])
            ADD_FAILURE() << "written: " << before[i] << "; read: " << after[i];
}

INSTANTIATE_TEST_SUITE_P(Forms, AchievementRoundTripTest, testing::Values("xml", "binary"));
} // namespace
