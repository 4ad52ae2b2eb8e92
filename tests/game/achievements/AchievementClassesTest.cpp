// The achievement family as content sees it: each class's registered name,
// base and class flags, its own fields in declaration order with their key
// prefix, editor group, type, kinds and default; then every class written to
// XML and to the binary form with values other than the defaults, and read
// back into an empty scene.
#include "game/actions/ActionTestSupport.h"
#include "game/ClassTables.h"

#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Function.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Both constants are bits of the kinds column, which is compared with the low eight bits of a
// field's flags. A row with kList also writes its type in brackets.
constexpr uint32_t kList = 0x20;
// Rows with this bit still have the type int32 and a number as their default: the choice is held
// as its value, not as its name.
constexpr uint32_t kEnum = 0x40;

// The rows are built on the first call and shared afterwards. A row lists only the fields its
// class adds, so CFinishHOMiniGameAchievement has one and the rest stand in the rows of its bases.
// The order of the fields is part of the check. CBasicAchievement has two fields called "Objects",
// told apart only by the prefixes "Event" and "Context". Trailing columns may be left out, as in
// "WasPosted", where the member initializers of RegisteredField fill them in.
const std::vector<RegisteredClass>& Family()
{
    static const std::vector<RegisteredClass> rows = {
        {"CAchievement",
         "CHierarchyObject",
         0,
         {{"Primary Type", "int32", kEnum, "0", "", "Identifiers"},
          {"GameCenter ID", "string", 0, "", "", "Identifiers"},
          {"Facebook ID", "string", 0, "", "", "Identifiers"},
          {"Title", "string", 8, "", "", "Description"},
          {"Description", "string", 8, "", "", "Description"},
          {"Completed Description", "string", 8, "", "", "Description"},
          {"Icon Name", "string", 4, "", "", "Description"},
          {"Completed Icon Name", "string", 4, "", "", "Description"},
          {"Score", "int32", 0, "0", "", "Description"},
          {"Hidden", "bool", 0, "0", "", "Description"},
          {"Present On Next Enter Event", "bool", 0, "0", "", "Description"},
          {"Persistent", "bool", 0, "0", "", "Description"},
          {"Progress", "float", 1, "0", "", "Description"},
          {"WasPosted", "int32", 1, "0"}}},
        {"CAchievementContainer",
         "CHierarchyObject",
         0,
         {{"Enabled", "bool", 0, "1"},
          {"Enabled In Extras", "bool", 0, "0", "", "Content"},
          {"Scenario Target", "-> CWidget", 0, "", "", "Achievement Presentation"},
          {"Secondary Scenario Target", "-> CWidget", 0, "", "", "Achievement Presentation"},
          {"Scenario", "-> CScenario", 0, "", "", "Achievement Presentation"},
          {"Title Label", "-> CLabel", 0, "", "", "Achievement Presentation"},
          {"Description Label", "-> CLabel", 0, "", "", "Achievement Presentation"},
          {"Completed Description Label", "-> CLabel", 0, "", "", "Achievement Presentation"},
          {"Icon", "-> CPanel", 0, "", "", "Achievement Presentation"},
          {"Completed Icon", "-> CPanel", 0, "", "", "Achievement Presentation"}}},
        {"CBasicAchievement",
         "CAchievement",
         0,
         {{"Type", "int32", kEnum, "0", "", "Event"},
          {"Attribute", "int32", kEnum, "0", "", "Event"},
          {"Objects", "[-> CHierarchyObject]", kList, "", "Event", "Event"},
          {"Category", "int32", kEnum, "0", "", "Context"},
          {"Objects", "[-> CHierarchyObject]", kList, "", "Context", "Context"},
          {"Strict", "bool", 0, "0", "", "Context"},
          {"Count", "int32", 0, "1", "", "Repetition"},
          {"In Order", "bool", 0, "0", "", "Repetition"},
          {"Continuous", "bool", 0, "0", "", "Repetition"},
          {"Overall", "float", 0, "0", "", "Time Constrain"},
          {"Instance", "float", 0, "0", "", "Time Constrain"},
          {"Last State", "int32", 1, "3", "", "State"},
          {"Repetition Count", "int32", 1, "0", "", "State"},
          {"Start Time", "float", 1, "0", "", "State"},
          {"Instance Start Time", "float", 1, "0", "", "State"}}},
        {"CEventAchievement", "CAchievement", 0, {}},
        {"CFinishGameAchievement",
         "CAchievement",
         0,
         {{"Game Mode", "int32", kEnum, "0"},
          {"Game Content Type", "int32", 1, "4"},
          {"Difficulty Change Count", "int32", 1, "0"}}},
        {"CFinishHiddenObjectAchievement",
         "CBasicAchievement",
         0,
         {{"Allowed Mistakes", "int32", 0, "0", "", "Condition"},
          {"Allow Hints", "bool", 0, "1", "", "Condition"},
          {"Allow Skip", "bool", 0, "1", "", "Condition"},
          {"Allow Continue", "bool", 0, "1", "", "Condition"},
          {"Mistake Count", "int32", 1, "0", "", "State"},
          {"Context Depth", "int32", 1, "0", "", "State"}}},
        {"CFinishMiniGameAchievement",
         "CBasicAchievement",
         0,
         {{"Allow Hints", "bool", 0, "1", "", "Condition"},
          {"Allow Wrong Moves", "bool", 0, "1", "", "Condition"},
          {"Allow Skip", "bool", 0, "1", "", "Condition"},
          {"Allow Retry", "bool", 0, "1", "", "Condition"},
          {"Context Depth", "int32", 1, "0", "", "State"}}},
        {"CFinishHOMiniGameAchievement",
         "CFinishMiniGameAchievement",
         0,
         {{"Allow Continue", "bool", 0, "1", "", "Condition"}}},
        {"CAchievementItemPanel",
         "CWidget",
         0,
         {{"Achievement", "-> CAchievement", 0, ""},
          {"Locked Content", "-> CHierarchyObject2D", 0, ""},
          {"Unlocked Content", "-> CHierarchyObject2D", 0, ""},
          {"Progress Bar", "-> CProgressBar", 0, ""},
          {"Progress Max Value", "int32", 0, "0"},
          {"Progress Label", "-> CLabel", 0, ""},
          {"Was Posted Icon", "-> CHierarchyObject2D", 0, ""}}},
        {"CCollectAchievementAction", "CActionLogic", 0, {{"Achievement", "-> CEventAchievement", 0, ""}}},
    };
    return rows;
}

class AchievementClassesTest : public ActionFixture
{
};

TEST_F(AchievementClassesTest, EachClassRegistersItsFieldsWithTheirKindsAndDefaults)
{
    // Each object is made for this check alone, under a name such as "FreshCAchievement", and
    // nothing is set on it before its defaults are read. The empty field list of CEventAchievement
    // is checked as well: a field added to that class fails here until its row names it.
    ExpectRegistered(Family(), [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
    // The drop-down choices of the two enumerations.
    const struct
    {
        const char* className;
        const char* field;
        // Each item joins the stored number and the shown name, so "1 GameCenter" fails if either
        // of them changes.
        std::vector<std::string> items;
    } lists[] = {{"CAchievement", "Primary Type", {"0 None", "1 GameCenter", "2 Facebook"}},
                 {"CFinishGameAchievement", "Game Mode", {"0 Any", "1 Casual", "2 Advanced", "3 Expert"}}};
    for (const auto& l : lists)
    {
        SCOPED_TRACE(l.field);
        const auto field = CRTTISystem::Get().FindType(l.className)->FindField(l.field, "");
        ASSERT_NE(field->GetListProvider(), nullptr);
        // GetListProvider returns a callable, and the second pair of parentheses runs it to get
        // the list.
        const std::shared_ptr<CDropDownList> list = field->GetListProvider()();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetType(), 7);
        std::vector<std::string> items;
        for (int i = 0; i < list->GetItemCount(); ++i)
            items.push_back(std::to_string(list->GetItemIntValue(i)) + " " + list->GetItemName(i));
        // Comparing whole vectors also catches a choice that was added, dropped or moved.
        EXPECT_EQ(items, l.items);
    }
    // Functions are looked up by their registered names, so a renamed registration still compiles
    // but fails here.
    EXPECT_NE(CRTTISystem::Get().FindType("CAchievementContainer")->FindFunction("PresentNextAchievementEnd"), nullptr);
    EXPECT_NE(CRTTISystem::Get().FindType("CAchievementItemPanel")->FindFunction("GenerateList"), nullptr);
}

// The container's script functions, in the order an editor lists them and
// without arguments, and the help an editor shows for its switches and
// targets (the templates have none).
TEST_F(AchievementClassesTest, TheContainerOffersItsScriptFunctionsInOrderAndDescribesItsSwitches)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CAchievementContainer");
    ASSERT_NE(type, nullptr);
    // The base class's functions take the first indices, so its count is the index of the first
    // one added by the container. With 5 inherited functions, for example, the three expected
    // names would be at 5, 6 and 7.
    const size_t inherited = type->GetBaseClass()->GetFunctionCount();
    std::vector<std::string> functions;
    for (size_t i = inherited; i < type->GetFunctionCount(); ++i)
    {
        // The name is stored before the argument check, which uses functions.back() to say which
        // function failed.
        functions.push_back(type->GetFunction(i)->GetName());
        EXPECT_EQ(type->GetFunction(i)->GetArgumentCount(), 0) << functions.back();
    }
    EXPECT_EQ(functions, (std::vector<std::string>{"PresentNextAchievement", "PresentNextAchievementEnd",
                                                   "DebugPresentFirstAchievement"}));
    // The texts are compared in full, so rewording a description in the class means changing it
    // here too.
    const std::pair<const char*, const char*> descriptions[] = {
        {"Enabled", "If set, achievements will be tracked."},
        {"Enabled In Extras", "If set, achievements will be collected in extra game content."},
        {"Scenario Target", "Reference to widget under whom scenario should be played."},
        {"Secondary Scenario Target",
         "Reference to widget under whom scenario should be played if and only if \"Scenario Target\" is not valid."},
        {"Scenario", ""},
        {"Title Label", ""},
        {"Description Label", ""},
        {"Completed Description Label", ""},
        {"Icon", ""},
        {"Completed Icon", ""},
    };
    for (const auto& [field, description] : descriptions)
    {
        const std::shared_ptr<CClassField> found = type->FindField(field, "");
        ASSERT_NE(found, nullptr) << field;
        EXPECT_EQ(found->GetDescription(), description) << field;
    }
}

// Values other than the defaults; references point at the objects named.
struct Settings
{
    // Also names the object: Populate creates it as "Set" plus this name, and Snapshot finds it
    // again that way.
    const char* className;
    // Pairs of field and value text. They carry no prefix, so a field that needs one to be told
    // apart belongs in the lists below.
    std::vector<std::pair<const char*, const char*>> texts;
    // The object name must be one that Populate creates, either a fixed target such as "Hud" or
    // the "Set" object of another entry.
    std::vector<std::pair<const char*, const char*>> references; // field, object name
    // The field is taken to be "Objects", and the prefix chooses which of the two lists is meant.
    // Repeating a prefix appends another entry to the same list.
    std::vector<std::pair<const char*, const char*>> lists;      // prefix, object name
};

// There is an entry for each class in Family, and together they give every own field a value that
// differs from its default: "Count" is 4 instead of 1, "Allow Hints" 0 instead of 1. A field lost
// in writing would come back with its default and show up as a difference, which a value equal to
// the default would hide. Fractions such as 30.5 and 7.75 are exact in binary, so rounding cannot
// change their text. A new class or field needs a line here as well as in Family.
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

// Runs the same round trip once per file form. No object pointer is kept between the steps: the
// helpers look objects up in m_scene at each call, so Snapshot works the same before and after the
// reload.
class AchievementRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    // Works in two passes: all objects are made first and values are set afterwards. That way a
    // reference may name any object, wherever its entry stands in the table.
    void Populate()
    {
        // These five are the targets named in NonDefaults, so renaming one means changing the
        // table too. Their classes suit the reference types in Family: "Bar" is a CProgressBar for
        // the field "Progress Bar", and "Banner" a CScenario for "Scenario".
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
            // Entries are appended in table order, which fixes their indices: for the prefix
            // "Event", "Hud" becomes element 0 and "Label" element 1.
            for (const auto& [prefix, target] : s.lists)
            {
                const auto field = object->GetClassTypeInfo()->FindField("Objects", prefix);
                ASSERT_NE(field, nullptr);
                // A list element is added from its text form, so this temporary reference exists
                // only to turn the target's GUID into that text. NamedByText builds its text the
                // same way, which is what lets it match the entries later.
                const reference_ptr<CHierarchyObject> entry(Find(target)->GetGUID());
                ASSERT_TRUE(field->PushBackFromString(object.get(), entry.GetGuidText()));
            }
        }
    }
    // Asks the root for the child by name. The result is null when the object found is not a
    // CHierarchyObject, or when there was none to cast.
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const
    {
        return std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()->FindChildByName(name));
    }
    // Resolves the GUID in the current scene, so a reference that kept its GUID but lost its
    // target reads "-> nothing" instead of looking intact. Names also keep failure messages
    // readable.
    std::string Named(const KELM_GUID& guid) const
    {
        const auto target = m_scene->FindObjectById(guid);
        return target ? "-> " + target->GetName() : "-> nothing";
    }
    // The name of the root child whose GUID has the text.
    std::string NamedByText(const std::string& text) const
    {
        // The text is not parsed back into a GUID. Each child's GUID is turned into text and
        // compared, so only direct children of the root can be named.
        for (const auto& child : std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot())->GetChildren())
            if (reference_ptr<CHierarchyObject>(child->GetGUID()).GetGuidText() == text)
                return "-> " + child->GetName();
        // Text that matches no child is passed on as it is, so the snapshot line still shows what
        // the element held.
        return text;
    }
    // Flattens the "Set" objects into lines in table order, then field order, so that two scenes
    // can be compared as plain vectors. A single value gives "Class.Key = text" and a list element
    // "Class.Key[i] = text".
    std::vector<std::string> Snapshot() const
    {
        std::vector<std::string> lines;
        for (const Settings& s : NonDefaults())
        {
            const auto object = Find(std::string("Set") + s.className);
            if (!object)
            {
                // An object that did not come back becomes a line of its own, so the comparison
                // names the class and the others are still listed.
                lines.push_back(std::string("missing ") + s.className);
                continue;
            }
            // GetFields also gives inherited fields, so "Allow Retry" of
            // CFinishMiniGameAchievement appears again under CFinishHOMiniGameAchievement.
            for (const auto& field : object->GetClassTypeInfo()->GetFields())
            {
                // The prefix has to be part of the key: without it the two "Objects" lists of
                // CBasicAchievement would produce the same keys.
                const std::string key = std::string(s.className) + "." + MakeFieldKey(field->GetPrefix(), field->GetName());
                std::string text;
                // Fields flagged kFieldExtended, and those without a single text form, fall
                // through to the element loop below.
                if (!(field->GetFlags() & kFieldExtended) && field->ToString(object.get(), text))
                {
                    // For a reference, the text just read is replaced by the name of its target,
                    // found through the GUID that the property holds. A property that is missing
                    // or gives no GUID reads "-> nothing", as an unresolved one does.
                    if (field->GetTypeRef().kind & kTypeRefObject)
                    {
                        KELM_GUID guid;
                        const auto property = object->FindProperty(field->GetName(), field->GetPrefix());
                        text = property && property->GetValue(guid) ? Named(guid) : "-> nothing";
                    }
                    lines.push_back(key + " = " + text);
                    continue;
                }
                // The first failed read ends the list, so no count is needed. The two "Event"
                // entries give [0] and [1], and the read at 2 stops the loop; an empty list adds
                // no line.
                for (unsigned i = 0; field->GetElementAsString(object.get(), i, text); ++i)
                    lines.push_back(key + "[" + std::to_string(i) + "] = " + NamedByText(text));
            }
        }
        return lines;
    }
};

TEST_P(AchievementRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    // The parameter is a const char*, so it is made a std::string to compare the characters and
    // not the addresses. Any value other than "binary" selects XML.
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    // Must be taken before the reload, since Snapshot reads whatever m_scene holds at the time.
    const std::vector<std::string> before = Snapshot();
    // Two equal snapshots would prove little if Populate had set nothing, so these lines first pin
    // values known to be in place. This one carries angle brackets, an ampersand and quotes,
    // characters that have a meaning of their own in XML.
    EXPECT_THAT(before, testing::Contains("CAchievement.Description = ACH <desc> & \"more\""));
    EXPECT_THAT(before, testing::Contains("CBasicAchievement.Context.Objects[0] = -> Icon"));
    // Index 1 shows that a second entry was appended and did not replace the first.
    EXPECT_THAT(before, testing::Contains("CBasicAchievement.Event.Objects[1] = -> Label"));
    EXPECT_THAT(before, testing::Contains("CBasicAchievement.Instance Start Time = 7.75"));
    EXPECT_THAT(before, testing::Contains("CCollectAchievementAction.Achievement = -> SetCEventAchievement"));
    // This value is set on a field inherited from CFinishMiniGameAchievement, so it also shows
    // that inherited fields reach the snapshot.
    EXPECT_THAT(before, testing::Contains("CFinishHOMiniGameAchievement.Allow Retry = 0"));

    ReloadScene(binary);
    const std::vector<std::string> after = Snapshot();
    EXPECT_EQ(after, before);
    // The comparison above decides the result, and this loop only lists the lines that differ. It
    // stops at the shorter snapshot because a lost object or list entry changes the number of
    // lines. Such a loss also shifts the lines after it, so the first pair reported is the one to
    // look at.
    for (size_t i = 0; i < std::min(after.size(), before.size()); ++i)
        if (after[i] != before[i])
            ADD_FAILURE() << "written: " << before[i] << "; read: " << after[i];
}

// Each value makes a separate test, so a failure in one form does not keep the other from running.
INSTANTIATE_TEST_SUITE_P(Forms, AchievementRoundTripTest, testing::Values("xml", "binary"));
} // namespace
