// The profile, options and difficulty dialogs and the profile check as
// content sees them: each class's registered name and base, its own fields
// in registration order with their key prefix, and its own functions in
// order.
#include "../actions/ActionTestSupport.h"
#include "game/ClassTables.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "game/dialogs/OptionsDialog.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/ScrollBar.h"

#include <algorithm>

namespace ProfileDialogClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// One expected field, given as the pair that MakeFieldKey turns into a key. Spaces count: " Casual
// " and "Casual" are different names.
struct Field
{
    // Empty for a field that belongs to no group. The name alone doesn't identify a field:
    // "Advanced " stands under both "Custom Input Widgets" and "Description Labels".
    const char* prefix;
    const char* name;
};

// What one class is expected to register. The test compares both lists in order, so moving an
// entry within a row changes the expectation, while the order of the rows themselves doesn't
// matter.
struct Row
{
    const char* name;
    // The immediate base, not just some ancestor: CInfoCorruptedProfilesDialog expects CInfoDialog
    // here.
    const char* base;
    // Leaves out inherited fields; an empty list says that the class adds none.
    std::vector<Field> fields;
    std::vector<std::string> functions; // the class's own, last in the list
};

// The expectations that the registration test walks. A new field or function of a listed class has
// to be entered here at the place where the class registers it.
const std::vector<Row>& Family()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the caller's loop.
    static const std::vector<Row> rows = {
        {"CProfileDialog",
         "CDialog",
         {{"", "Label with active profile name"},
          {"", "Profile Labels"},
          {"", "New Profile Button"},
          {"", "Delete Profile Button"},
          {"", "Select Profile Button"},
          {"", "Selected Panel"},
          {"", "Over Effect"},
          {"", "Profile Over Sound"},
          {"", "Profile Click Sound"},
          {"", "Valid charset for profile name"}},
         {"OnProfileLabelClick", "OnProfileLabelEnter", "OnProfileLabelLeave", "OnNewProfileClick",
          "OnDeleteProfileClick", "OnSelectProfileClick", "OnCorruptedProfilesHide", "OnNewProfileDialogHide"}},
        {"CCreateNewProfileDialog",
         "CDialog",
         {{"", "Default Player Name"},
          {"", "Edit Box"},
          {"", "OK Widget"},
          {"", "Cancel Widget"},
          {"", "Inactive Cancel Color"}},
         {"OnCancelClick", "OnOKClick"}},
        {"CInfoCorruptedProfilesDialog", "CInfoDialog", {{"", "Profile Labels"}}, {}},
        {"CQuestionDeleteProfileDialog", "CQuestionDialog", {}, {}},
        {"CCheckProfilesAction", "CActionLogic", {}, {"CurrentDialogHiden"}},
        {"COptionsDialog",
         "CDialog",
         {{"", "Music volume scrollbar"},
          {"", "Sound volume scrollbar"},
          {"", "Voiceovers volume scrollbar"},
          {"", "Fullscreen checkbox"},
          {"", "Aspect correction checkbox"},
          {"", "Aspect correction parent"},
          {"", "Cursor checkbox"},
          {"", "Expert mode checkbox"},
          {"", "Change difficulty button"},
          {"", "Current difficulty label"},
          {"Difficulty level texts", "Casual"},
          {"Difficulty level texts", "Advanced"},
          {"Difficulty level texts", "Expert"},
          {"", "Voiceovers checkbox"},
          {"", "Tutorial enabled checkbox"},
          {"", "Left handed mode checkbox"},
          {"", "OK Widget"},
          {"", "Cancel Widget"}},
         {"OnCancelClick", "OnOKClick", "OnChangeDifficultyClick", "Cancel", "OnMusicVolumeChange",
          "OnSoundVolumeChange", "OnVoiceoversVolumeChange", "OnCursorChecked", "OnDifficultyChecked",
          "OnVoiceoversChecked", "OnFullscreenChecked", "OnSetAspectCorrectionChecked", "OnTutorialEnabledChecked",
          "OnLeftHandedChecked", "UpdateDifficulty"}},
        {"CDifficultyLevelDialog",
         "CDialog",
         {{"", "OK Widget"},
          {"", "Cancel Widget"},
          {"", " Casual Checkbox"},
          {"", "Advanced Checkbox"},
          {"", "Expert Checkbox"},
          {"Custom Input Widgets", " Casual "},
          {"Custom Input Widgets", "Advanced "},
          {"Custom Input Widgets", "Expert "},
          {"Description Labels", " Casual "},
          {"Description Labels", "Advanced "},
          {"Description Labels", "Expert "},
          {"Events", "OnAcceptInGame"},
          {"Events", "OnAcceptBeforeGameStart"}},
         {"OnCancelClick", "OnOKClick", "OnCasualChecked", "OnAdvancedChecked", "OnExpertChecked", "OnCasualClick",
          "OnAdvancedClick", "OnExpertClick"}},
    };
    return rows;
}

// Adds nothing to ActionFixture; a type of its own gives these tests their suite name.
class ProfileDialogClassesTest : public ActionFixture
{
};

// No dialog class of the game asks the project's frame pass to update it:
// each dialog is updated by its own scene.
TEST_F(ProfileDialogClassesTest, NoDialogClassIsUpdatedByTheProject)
{
    // The names come from the registry rather than from a fixed list, so a dialog class added
    // later is covered without touching this test.
    std::vector<std::string> names;
    CRTTISystem::Get().GetClassNames(names);
    std::vector<std::string> dialogs;
    for (const std::string& name : names)
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(name);
        bool isDialog = false;
        // The walk starts at the class itself, so CDialog counts as a dialog too. It ends at the
        // first match or when there is no further base; CProfileDialog matches on its second step.
        for (std::shared_ptr<CClassTypeInfo> base = type; base && !isDialog; base = base->GetBaseClass())
            isDialog = base->GetName() == "CDialog";
        // An abstract class can't be instantiated, so it is passed over. A null type leaves
        // isDialog false, and the short circuit then keeps IsAbstract from being called on it.
        if (!isDialog || type->IsAbstract())
            continue;
        SCOPED_TRACE(name);
        // The count of dialogs handled so far makes each object name distinct: "Dialog0",
        // "Dialog1" and so on.
        const auto dialog = Make<CDialog>("Dialog" + std::to_string(dialogs.size()), name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->IsUpdatedByProject());
        // Recorded only once the object has been made. The check after the loop looks for four
        // known names in this list, so the test can't pass merely because the registry yielded no
        // dialogs.
        dialogs.push_back(name);
    }
    // The game's dialogs are registered: the profile, options and question ones among them.
    for (const char* name : {"CDialog", "CProfileDialog", "COptionsDialog", "CQuestionDeleteProfileDialog"})
        EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), name), dialogs.end()) << name;
}

TEST_F(ProfileDialogClassesTest, EachClassRegistersItsFieldsAndFunctionsInOrder)
{
    for (const Row& row : Family())
    {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.name);
        // These two are assertions, not expectations, because the lines after them dereference
        // both pointers.
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->GetBaseClass(), nullptr);
        EXPECT_EQ(type->GetBaseClass()->GetName(), row.base);
        std::vector<std::string> keys;
        for (const Field& field : row.fields)
            keys.push_back(MakeFieldKey(field.prefix, field.name));
        ExpectOwnFieldKeys(row.name, keys);
        std::vector<std::string> functions;
        const size_t count = type->GetFunctionCount();
        // Inherited functions come first, so the class's own are the tail: with 20 functions and 8
        // expected, the loop starts at index 12. If fewer are registered than expected, it starts
        // at 0 instead of letting the unsigned subtraction wrap, and the comparison below then
        // fails on the shorter list.
        for (size_t i = count >= row.functions.size() ? count - row.functions.size() : 0; i < count; ++i)
            functions.push_back(type->GetFunction(i)->GetName());
        EXPECT_EQ(functions, row.functions);
        // The explicit std::string is needed because two C strings can't be joined with +.
        const auto object = Make<CRttiClass>(std::string("Fresh") + row.name, row.name);
        EXPECT_NE(object, nullptr) << "made by its class name";
    }
    // A name is font text: the charset, the proposed name's key and the level texts.
    EXPECT_TRUE(CRTTISystem::Get()
                    .FindType("CProfileDialog")
                    ->FindField("Valid charset for profile name", "")
                    ->HasFlags(8));
    // FindField takes the name first and the prefix second, the reverse of MakeFieldKey.
    EXPECT_TRUE(CRTTISystem::Get().FindType("COptionsDialog")->FindField("Casual", "Difficulty level texts")->HasFlags(8));
    // The options' two described fields; the others carry no description.
    const std::shared_ptr<CClassTypeInfo> options = CRTTISystem::Get().FindType("COptionsDialog");
    EXPECT_EQ(options->FindField("Voiceovers volume scrollbar", "")->GetDescription(),
              "Voiceovers volume control, if not connected voiceovers will use sound volume");
    EXPECT_EQ(options->FindField("Expert mode checkbox", "")->GetDescription(), "DEPRECATED");
    for (const char* name : {"Music volume scrollbar", "Sound volume scrollbar", "Cursor checkbox", "OK Widget"})
        EXPECT_EQ(options->FindField(name, "")->GetDescription(), "") << name;
    // The three level texts are all dictionary keys.
    for (const char* name : {"Casual", "Advanced", "Expert"})
        EXPECT_TRUE(options->FindField(name, "Difficulty level texts")->HasFlags(8)) << name;
    // The difficulty dialog's custom inputs and description labels tell the
    // editor what they do; its toggles and buttons carry no description.
    const std::shared_ptr<CClassTypeInfo> difficulty = CRTTISystem::Get().FindType("CDifficultyLevelDialog");
    // The spaces are part of the registered names, and they are uneven: " Casual " has one on each
    // side, the other two only at the end.
    for (const char* name : {" Casual ", "Advanced ", "Expert "})
    {
        SCOPED_TRACE(name);
        // The adjacent literals join into one string, and the comparison is exact, including the
        // line break and the spaces around it.
        EXPECT_EQ(difficulty->FindField(name, "Custom Input Widgets")->GetDescription(),
                  " Custom widget used to select given difficulty level instead of checkbox. \n"
                  " Checkbox should ignore input if this object is set");
        EXPECT_EQ(difficulty->FindField(name, "Description Labels")->GetDescription(),
                  "Level description labels. If widget is connected to this field it will be shown/hidden "
                  "automatically according to selected difficulty level.");
    }
    for (const char* name : {" Casual Checkbox", "Advanced Checkbox", "Expert Checkbox", "OK Widget", "Cancel Widget"})
        EXPECT_EQ(difficulty->FindField(name, "")->GetDescription(), "") << name;
}

// In an editing document the options dialog wires nothing when it loads:
// its volume bar keeps its own range and step, and a switch reaches no
// handler. In a game document the same dialog sets the range and connects.
TEST_F(ProfileDialogClassesTest, InAnEditingDocumentTheOptionsDialogWiresNothing)
{
    // Both passes run the same steps and differ only in the flag given to CreateHierarchy. The
    // game pass shows that the setup can wire the dialog, which gives meaning to the editing pass
    // finding nothing wired.
    for (const bool editor : {true, false})
    {
        SCOPED_TRACE(editor ? "editing document" : "game document");
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(editor);
        const auto dialog =
            std::dynamic_pointer_cast<COptionsDialog>(scene->CreateObject("Options", "COptionsDialog", nullptr));
        ASSERT_NE(dialog, nullptr);
        const auto bar = std::dynamic_pointer_cast<CScrollBar>(scene->CreateObject("Music", "CScrollBar", dialog));
        const auto box = std::dynamic_pointer_cast<CCheckbox>(scene->CreateObject("Tutorial", "CCheckbox", dialog));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(box, nullptr);
        // Starting values that differ from the 1 and 0.1 a game document sets, so an untouched bar
        // can be told from a configured one.
        SetText(*bar, "Max Value", "5");
        SetText(*bar, "Step", "1");
        // Both references must be set before OnLoad, since that is when the dialog configures and
        // connects its widgets.
        Refer(*dialog, "Music volume scrollbar", bar);
        Refer(*dialog, "Tutorial enabled checkbox", box);
        dialog->OnLoad();
        EXPECT_FLOAT_EQ(bar->GetMaxValue(), editor ? 5.0f : 1.0f);
        EXPECT_FLOAT_EQ(bar->GetStep(), editor ? 1.0f : 0.1f);
        // Created after loading, so that the count covers only what the switch causes.
        LogCapture log;
        // Fires the checkbox's trigger directly, without a click. The handler's log line is the
        // evidence of a connection: one in a game document, none in an editing one.
        box->FireTrigger("OnCheckboxToggled", true);
        EXPECT_EQ(log.Count("Tutorial enabled: 1"), editor ? 0u : 1u);
        scene->Finalize();
    }
}
} // namespace
} // namespace ProfileDialogClassesTests
