// The content filters, the image button, the flick listener and the
// current-location notifier as content sees them: each class's registered
// name and base, its own fields in order with their key prefix, editor group,
// type, kinds and default; then every class written to XML and to the binary
// form with values other than the defaults, and read back into an empty
// scene.
#include "game/actions/ActionTestSupport.h"
#include "game/ClassTables.h"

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
constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds

// A field reads name, type, kinds and default; the event lists add key prefix and editor group.
// Only a class's own fields belong here, in registration order, so CCurrentLocationNotifier lists
// "Hierarchy" and nothing from CButton.
const std::vector<RegisteredClass>& Family()
{
    static const std::vector<RegisteredClass> rows = {
        {"CExternalLinksFilter",
         "CHierarchyObject2D",
         0,
         {{"Show children if external links allowed", "bool", 0, "1"}}},
        {"CVarFilter",
         "CHierarchyObject2D",
         0,
         {{"Var name", "string", 0, ""}, {"Show children if var is true", "bool", 0, "1"}}},
        {"CDebugFilter", "CHierarchyObject2D", 0, {{"Show children if debug is enabled", "bool", 0, "1"}}},
        {"CCheatProfileFilter", "CVisibleObject", 0, {{"Only Cheat Profile", "bool", 0, "1"}}},
        {"CGameContentFilter",
         "CWidget",
         0,
         {{"Content Type", "int32", 0x40, "0"}, {"Invert function", "bool", 0, "0"}}},
        {"CImageButton",
         "CWidget",
         0,
         {{"Plays mechanics sounds", "bool", 0, "0"},
          {"OnEnter", "", kList, "", "Events", "Events"},
          {"OnLeave", "", kList, "", "Events", "Events"}}},
        {"CFlickListener",
         "CWidget",
         0,
         {{"Direction", "int32", 0x40, "4"},
          {"Input Active", "bool", 0, "0"},
          {"Blocked By Dialogs", "bool", 0, "0"},
          {"OnFlick", "", kList, "", "Events", "Events"}}},
        {"CCurrentLocationNotifier", "CButton", 0, {{"Hierarchy", "-> CProject_Hierarchy", 0, ""}}},
    };
    return rows;
}

class InputWidgetClassesTest : public ActionFixture
{
};

TEST_F(InputWidgetClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    // The callback gives ExpectRegistered a new object of the class on which nothing was set,
    // named for example "FreshCVarFilter".
    ExpectRegistered(Family(), [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
}

// Values other than the defaults for every field that holds one.
struct Settings
{
    const char* className;
    // Pairs of field name and value text. The names must match the registered ones, as SetText
    // finds the field by them.
    std::vector<std::pair<const char*, const char*>> texts;
};

// Each value must differ from its default in Family(), or a value lost on the way would read back
// as the default and go unnoticed: "Direction" is 3 here against 4 there. The markup characters in
// "Var name" check the escaping in XML. Event lists hold no text and are left out;
// CCurrentLocationNotifier stays with an empty list so that its object is still created.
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

// Runs once for each file form; the parameter is the form's name.
class InputWidgetRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so the expectations
    // after Populate still run.
    void Populate()
    {
        // The target of the notifier's reference, which has to be in the scene to be referred to
        // and is saved along with it.
        Make("Node", "CProject_Hierarchy");
        for (const Settings& s : NonDefaults())
        {
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
        }
        // A reference is set through Refer, not as text, and only once the loop has created the
        // notifier under its "Set" name.
        Refer(*Find("SetCCurrentLocationNotifier"), "Hierarchy", Find("Node"));
    }
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const { return FindInScene(name); }
    std::vector<std::string> Snapshot() const { return RowSnapshot(NonDefaults()); }
};

TEST_P(InputWidgetRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    // Wrapped in a std::string so that the text is compared, not the pointers.
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    // These four guard the comparison at the end: two empty or default snapshots would be equal as
    // well. They cover a text, a number, a flag and a reference.
    EXPECT_THAT(before, testing::Contains("CVarFilter.Var name = show_<extras>&more"));
    EXPECT_THAT(before, testing::Contains("CFlickListener.Direction = 3"));
    EXPECT_THAT(before, testing::Contains("CImageButton.Plays mechanics sounds = 1"));
    EXPECT_THAT(before, testing::Contains("CCurrentLocationNotifier.Hierarchy = -> Node"));

    ReloadScene(binary);
    // Snapshot reads the scene anew, so this compares the loaded objects with the rows noted
    // before saving.
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Forms, InputWidgetRoundTripTest, testing::Values("xml", "binary"));
} // namespace
} // namespace InputWidgetClassesTests
