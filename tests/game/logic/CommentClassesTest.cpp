// The comment family as content sees it: the comments, their presets and the
// comment actions. Each class's registered name, base and class flags, its
// own fields in declaration order with their key prefix, editor group, type,
// kinds and default; the comment's triggers and functions; then every class
// written to XML and to the binary form with values other than the defaults,
// and read back into an empty scene.
#include "game/actions/ActionTestSupport.h"
#include "game/ClassTables.h"

#include "game/logic/Comment.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace CommentClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds

const std::vector<RegisteredClass>& Family()
{
    static const std::vector<RegisteredClass> rows = {
        {"CCommentPreset",
         "CHierarchyObject",
         0,
         {{"Preset Name", "string", 0, ""}, {"Font Name", "string", 0, ""}, {"Font Color", "color", 0, "0:0:0:0"}}},
        {"CProject_CommentPresets", "CHierarchyObject", 0, {{"Presets", "", kList, ""}}},
        {"CComment",
         "CGameObject",
         0,
         {{"Comment Text Label", "-> CLabel", 0, ""},
          {"Comment Type", "string", 0x40, "Minor"},
          {"Comment Background", "-> CHierarchyObject", 0, ""},
          {"Default Font Color", "color", 1, "0:0:0:0"},
          {"Default Font", "string", 1, ""},
          {"First Load", "bool", 1, "1"},
          {"Background Size Add", "float", 1, "0"},
          {"OnShowComment", "", kList, "", "Events", "Events"},
          {"OnHideComment", "", kList, "", "Events", "Events"}}},
        {"CInvokeCommentAction",
         "CActionLogic",
         0,
         {{"Comment", "string", 8, ""},
          {"Minor Comment Type", "string", 0, "Default"},
          {"Expert Comment", "string", 8, ""},
          {"type", "string", 1, "Minor"},
          {"Fade out delay", "float", 0, "10"}}},
        {"CInvokeSubtitleCommentAction", "CInvokeCommentAction", 0, {{"Ignored Languages", "[string]", 0x20, ""}}},
        {"CInvokeLipsyncCommentAction", "CInvokeCommentAction", 0, {{"Lipsync", "-> CLipsync", 0, ""}}},
        {"CInvokeMajorCommentAction",
         "CActionLogic",
         0,
         {{"Label", "-> CLabel", 0, ""},
          {"Comment", "string", 8, ""},
          {"Typing time", "float", 0, "1"},
          {"Fade out delay", "float", 0, "10"},
          {"Major Comment Type", "string", 0, ""}}},
        {"CInvokeLipsyncMajorCommentAction", "CInvokeMajorCommentAction", 0, {{"Lipsync", "-> CLipsync", 0, ""}}},
    };
    return rows;
}

class CommentClassesTest : public ActionFixture
{
};

TEST_F(CommentClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    ExpectRegistered(Family(), [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
}

TEST_F(CommentClassesTest, TheCommentDeclaresItsTriggersAndFunctions)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CComment");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindTriggerDef("OnHideComment"), nullptr);
    ASSERT_NE(type->FindTriggerDef("OnShowComment"), nullptr);
    std::vector<std::string> triggers;
    for (size_t i = 0; i < type->GetTriggerCount(); ++i)
        triggers.push_back(type->GetTrigger(i)->GetName());
    EXPECT_THAT(triggers, testing::IsSupersetOf({"OnHideComment", "OnShowComment"}));
    const auto hide = std::find(triggers.begin(), triggers.end(), "OnHideComment");
    const auto show = std::find(triggers.begin(), triggers.end(), "OnShowComment");
    EXPECT_LT(hide, show);
    EXPECT_NE(type->FindFunction("SetText"), nullptr);
    EXPECT_NE(type->FindFunction("HideComment"), nullptr);
    // Comments never glimmer.
    const auto comment = Make<CGameObject>("Quiet", "CComment");
    EXPECT_FALSE(comment->CanGlimmer());
}

// Values other than the defaults for every field that holds one; references
// point at the label or the lip-sync widget.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<std::pair<const char*, const char*>> references; // field, object name
};

const std::vector<Settings>& NonDefaults()
{
    static const std::vector<Settings> settings = {
        {"CCommentPreset", {{"Preset Name", "Default"}, {"Font Name", "F1"}, {"Font Color", "1:0:0:1"}}, {}},
        {"CComment",
         {{"Comment Type", "Major"},
          {"Default Font Color", "0:1:0:1"},
          {"Default Font", "F2"},
          {"First Load", "0"},
          {"Background Size Add", "12.5"}},
         {{"Comment Text Label", "Words"}, {"Comment Background", "Words"}}},
        {"CInvokeCommentAction",
         {{"Comment", "K1"},
          {"Minor Comment Type", "Blue"},
          {"Expert Comment", "EK <&> 100%"},
          {"type", "DEFAULT"},
          {"Fade out delay", "3"}},
         {}},
        {"CInvokeSubtitleCommentAction", {{"Comment", "K2"}, {"Ignored Languages", "de|fr"}}, {}},
        {"CInvokeLipsyncCommentAction", {{"Comment", "K3"}}, {{"Lipsync", "Mouth"}}},
        {"CInvokeMajorCommentAction",
         {{"Comment", "K4"}, {"Typing time", "2.5"}, {"Fade out delay", "4"}, {"Major Comment Type", "Default"}},
         {{"Label", "Words"}}},
        {"CInvokeLipsyncMajorCommentAction", {{"Comment", "K5"}}, {{"Label", "Words"}, {"Lipsync", "Mouth"}}},
    };
    return settings;
}

class CommentRoundTripTest : public ActionFixture,
                                public testing::WithParamInterface<const char*>
{
protected:
    // The objects named after their classes, set to the values above.
    void Populate()
    {
        Make("Words", "CCommentLabel");
        Make("Mouth", "CLipsync");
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
    // Every field text of every object (references as the name of what they resolve to).
    std::vector<std::string> Snapshot() const { return RowSnapshot(NonDefaults()); }
};

TEST_P(CommentRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    // The snapshot shows the values set (a sample of each kind).
    EXPECT_THAT(before, testing::Contains("CComment.Background Size Add = 12.5"));
    EXPECT_THAT(before, testing::Contains("CComment.First Load = 0"));
    EXPECT_THAT(before, testing::Contains("CInvokeLipsyncMajorCommentAction.Lipsync = -> Mouth"));
    EXPECT_THAT(before, testing::Contains("CInvokeSubtitleCommentAction.Ignored Languages = de|fr"));
    EXPECT_THAT(before, testing::Contains("CInvokeCommentAction.Expert Comment = EK <&> 100%"));

    ReloadScene(binary);
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, CommentRoundTripTest, testing::Values("xml", "binary"));
} // namespace
} // namespace CommentClassesTests
