// The object state and visibility family as content sees it: each class's
// registered name, base and class flags, its own fields in order with their
// type, kinds and default; every class written to XML and to the binary form
// with values other than the defaults and read back. Then two tables over the
// classes: a dry run changes nothing in the scene's XML form and records a
// hit exactly for the game-play cases; and targets that do not resolve give
// each class's failure result without a log line.
#include "StateActionTestSupport.h"
#include "game/ClassTables.h"

#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace StateActionClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Type text expected of a list whose entries are references to CWidget: the brackets mark the
// list, the arrow the reference. The "Target" fields of the activate, deactivate, hide and show
// rows use it, together with kListFlags.
constexpr const char* kWidgets = "[-> CWidget]";
// The descriptor flag the reflection layer gives list fields.
constexpr uint32_t kListFlags = 0x20;
// A reference to the hierarchy object interface is typed by the reflection root.
constexpr const char* kAnyObject = "-> CRttiClass";

// Each row gives the class name, its base, its class flags and then its own fields as name, type
// text, kinds and default. The two fields inherited from the base stay out of the rows, since the
// registration test looks them up separately. Adding, renaming or reordering a field of a class
// means editing its row here.
const std::vector<RegisteredClass>& Family()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const std::vector<RegisteredClass> rows = {
        {"CSetStateAction",
         "CActionLogic",
         0,
         {{"Target", "-> CActiveElement", 0, ""},
          {"Resize after change", "bool", 0, "1"},
          {"State", "string", 0x40, "Default"}}},
        {"CActivateAction", "CActionLogic", 0, {{"Target", kWidgets, kListFlags, ""}}},
        {"CDeactivateAction", "CActionLogic", 0, {{"Target", kWidgets, kListFlags, ""}}},
        {"CHideAction",
         "CActionLogic",
         0,
         {{"Target", kWidgets, kListFlags, ""}, {"Do fade", "bool", 0, "0"}, {"Fade time", "float", 0, "1"}}},
        {"CShowAction",
         "CActionLogic",
         0,
         {{"Target", kWidgets, kListFlags, ""}, {"Do fade", "bool", 0, "0"}, {"Fade time", "float", 0, "1"}}},
        {"CSwitchAction", "CActionLogic", 0, {{"Target", kAnyObject, 0, ""}, {"Allow Switch On Save", "bool", 0, "0"}}},
        {"CSetSwitchTargetAction",
         "CActionLogic",
         0,
         {{"Switcher", "-> CHierarchySwitcher", 0, ""}, {"New Target", "-> CProject_Hierarchy", 0, ""}}},
        {"CToggleButtonAction",
         "CActionLogic",
         0,
         {{"Button", "-> CWidget", 0, ""}, {"Operation type", "int32", 0x40, "0"}}},
        {"CResetRadioGroupAction", "CActionLogic", 0, {{"RadioGroup", "-> CRadioGroup", 0, ""}}},
        {"CChangeAETypeAction",
         "CActionLogic",
         0,
         {{"Active Element", "-> CActiveElement", 0, ""}, {"Cursor type", "string", 0x40, ""}}},
        {"CMoveObjectAction", "CActionLogic", 0, {{"Target", kAnyObject, 0, ""}, {"Moves Count", "int32", 0, "1"}}},
        {"CDestroyKelmObjectAction", "CActionLogic", 0, {{"Target", "-> CHierarchyObject", 0, ""}}},
        {"CSwapBackgroundAction", "CActionLogic", 0, {{"Target", "-> CWideScene2D", 0, ""}}},
        {"CToggleGlimmeringAction",
         "CActionLogic",
         0,
         {{"Enable Glimmering", "bool", 0, "0"}, {"Target Object", "-> CGameObject", 0, ""}}},
    };
    return rows;
}

// A single test walks all the classes, so a mismatch reported by an EXPECT in one row does not
// keep the later rows from being checked.
TEST_F(StateActionFixture, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    for (const RegisteredClass& row : Family())
    {
        // Adds the class name to each failure message below, as the loop would otherwise leave
        // open which row failed.
        SCOPED_TRACE(row.name);
        // The object is new and no field of it has been set, so what is read from it are the
        // defaults. Its name is derived from the class, for example "FreshCHideAction", which
        // keeps the objects of the loop apart in the scene.
        const auto object = Make<CRttiClass>(std::string("Fresh") + row.name, row.name);
        // Unlike a failed field check, a class that cannot be created ends the whole test here,
        // because the checks below dereference the object.
        ASSERT_NE(object, nullptr);
        ExpectRegistered(row, *object);
        // The base's two fields come with every class.
        EXPECT_NE(object->GetClassTypeInfo()->FindField("All conditions must be true", ""), nullptr);
        EXPECT_NE(object->GetClassTypeInfo()->FindField("Conditions", ""), nullptr);
    }
}

// Values other than the defaults for every field; references point at the
// location's objects, lists hold two entries (one of them null).
struct Settings
{
    // Also the source of the object's name: "Set" plus the class name, for example
    // "SetCShowAction". Snapshot() finds the object again by that name, so a class may have only
    // one row.
    const char* className;
    // Field name and value, the value in the text form handed to SetText.
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<std::pair<const char*, const char*>> references; // field, object name
    std::vector<const char*> targets;                            // "Target" list entries ("" a null entry)
};

// Populate() creates one action per row and Snapshot() reads back the same rows, so a class
// without a row here takes no part in the round trip. A new class of the family needs a row here
// as well as in Family().
const std::vector<Settings>& NonDefaults()
{
    // Some values are chosen to strain the file forms. The state name holds angle brackets, an
    // ampersand and quotes, which XML has to escape; "Moves Count" is the smallest 32-bit integer;
    // the fade times 0.25 and 2.5 are exact in binary floating point, so their text does not
    // shift. The null list entry stands last for CActivateAction and first for CDeactivateAction.
    static const std::vector<Settings> settings = {
        {"CSetStateAction", {{"Resize after change", "0"}, {"State", "Open <&> \"ajar\""}}, {{"Target", "Chest"}}, {}},
        {"CActivateAction", {{"All conditions must be true", "0"}}, {}, {"Lid", ""}},
        {"CDeactivateAction", {}, {}, {"", "Edit"}},
        {"CHideAction", {{"Do fade", "1"}, {"Fade time", "0.25"}}, {}, {"Panel", "Box"}},
        {"CShowAction", {{"Do fade", "1"}, {"Fade time", "2.5"}}, {}, {"Box", "Panel"}},
        {"CSwitchAction", {{"Allow Switch On Save", "1"}}, {{"Target", "Door"}}, {}},
        {"CSetSwitchTargetAction", {}, {{"Switcher", "Door"}, {"New Target", "Room"}}, {}},
        {"CToggleButtonAction", {{"Operation type", "-7"}}, {{"Button", "Toggle"}}, {}},
        {"CResetRadioGroupAction", {}, {{"RadioGroup", "Radios"}}, {}},
        {"CChangeAETypeAction", {{"Cursor type", "Close Up"}}, {{"Active Element", "Chest"}}, {}},
        {"CMoveObjectAction", {{"Moves Count", "-2147483648"}}, {{"Target", "C"}}, {}},
        {"CDestroyKelmObjectAction", {}, {{"Target", "Lid"}}, {}},
        {"CSwapBackgroundAction", {}, {{"Target", "Wide"}}, {}},
        {"CToggleGlimmeringAction", {{"Enable Glimmering", "1"}}, {{"Target Object", "Lid"}}, {}},
    };
    return settings;
}

class StateActionRoundTripTest : public StateActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    // Fills the scene from NonDefaults(). A failed ASSERT in here returns from this method only:
    // the test is marked as failed, but its body carries on after the call.
    void Populate()
    {
        // The location and "Room" must exist before the loop, since references and list targets
        // are looked up by name while each action is being filled.
        BuildLocation();
        Put("Room", "CProject_Location");
        for (const Settings& s : NonDefaults())
        {
            const auto object = Action(s.className, std::string("Set") + s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
            for (const auto& [field, target] : s.references)
                Refer(*object, field, Find(target));
            // A "" becomes a null pointer that keeps its place instead of being dropped: {"",
            // "Edit"} gives two entries, which Snapshot() later shows as "null;Edit;".
            std::vector<std::shared_ptr<IHierarchyObject>> targets;
            for (const char* target : s.targets)
                targets.push_back(*target ? Find(target) : nullptr);
            // Called for every row, including classes that have no target list; for those the
            // vector is empty.
            AddTargets(*object, targets);
        }
    }
    // Every field text of every action (references and list entries as the
    // name of what they resolve to).
    std::vector<std::string> Snapshot() const
    {
        // Keeps three cases apart: a null id gives "null", an id that no object in the scene has
        // gives "nothing", and otherwise the target's name is given. A reference that dangles
        // after loading therefore differs from one that was null all along.
        const auto named = [this](const KELM_GUID& guid)
        {
            if (guid == KELM_GUID::GetNull())
                return std::string("null");
            const auto target = m_scene->FindObjectById(guid);
            return target ? target->GetName() : std::string("nothing");
        };
        std::vector<std::string> lines;
        for (const Settings& s : NonDefaults())
        {
            // Looked up by name in the current m_scene rather than through kept pointers, so the
            // same code serves before and after the reload.
            const auto object = std::dynamic_pointer_cast<CHierarchyObject>(
                m_scene->GetRoot()->FindChildByName(std::string("Set") + s.className));
            // A lost object leaves a line of its own, so the comparison of the snapshots names the
            // class instead of the test crashing on a null pointer.
            if (!object)
            {
                lines.push_back(std::string("missing ") + s.className);
                continue;
            }
            for (const auto& field : object->GetClassTypeInfo()->GetFields())
            {
                const auto property = object->FindProperty(field->GetName(), field->GetPrefix());
                std::string text;
                if (field->IsList() && property)
                {
                    // Each entry ends with a semicolon, which makes the count visible: an empty
                    // list gives empty text, one null entry gives "null;", and an entry that
                    // cannot be read as a reference gives "?;".
                    for (int i = 0; i < property->GetElementCount(); ++i)
                    {
                        base_reference_ptr entry;
                        text += (property->GetElementAsReference(unsigned(i), entry) ? named(entry.GetGuid())
                                                                                      : std::string("?")) + ";";
                    }
                }
                else if (!field->ToString(object.get(), text))
                    continue;
                else if (field->GetTypeRef().kind & kTypeRefObject)
                {
                    // For a single reference the text from ToString is replaced by the target's
                    // name, so a failure message reads "-> Room" instead of an id.
                    KELM_GUID guid;
                    text = property && property->GetValue(guid) ? "-> " + named(guid) : "-> ?";
                }
                // The class name in front makes each line unique to its action, as several classes
                // share field names such as "Target". A field whose ToString fails has been
                // skipped and gets no line.
                lines.push_back(std::string(s.className) + "." + field->GetName() + " = " + text);
            }
        }
        return lines;
    }
    void WriteAndRead(bool binary)
    {
        // Emptied before the reload so that no entry from the old scene is left in it afterwards;
        // Snapshot() does not need it.
        m_objects.clear();
        ReloadScene(binary);
    }
};

// Takes a snapshot, sends the scene through one file form and expects an identical snapshot, with
// lines in the same order.
TEST_P(StateActionRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    // Converted to std::string because comparing two const char* would compare addresses, not
    // text.
    const bool binary = std::string(GetParam()) == "binary";
    Populate();
    const std::vector<std::string> before = Snapshot();
    // These spot checks show that the values really were set. Without them, two snapshots that
    // both held only defaults would compare equal and the test would prove nothing.
    EXPECT_THAT(before, testing::Contains("CSetStateAction.State = Open <&> \"ajar\""));
    EXPECT_THAT(before, testing::Contains("CShowAction.Target = Box;Panel;"));
    EXPECT_THAT(before, testing::Contains("CDeactivateAction.Target = null;Edit;"));
    EXPECT_THAT(before, testing::Contains("CHideAction.Do fade = 1"));
    EXPECT_THAT(before, testing::Contains("CMoveObjectAction.Moves Count = -2147483648"));
    EXPECT_THAT(before, testing::Contains("CSetSwitchTargetAction.New Target = -> Room"));

    WriteAndRead(binary);
    EXPECT_EQ(Snapshot(), before);
}

// Runs the test twice: "xml" passes false to WriteAndRead, "binary" passes true.
INSTANTIATE_TEST_SUITE_P(Forms, StateActionRoundTripTest, testing::Values("xml", "binary"));

// ---- The dry run

struct SDryRunCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* className;
    const char* under; // the action's parent ("" the root)
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<std::pair<const char*, const char*>> references;
    // Names for the "Target" list. Unlike in Settings, "" has no special meaning here: each name
    // goes straight to Find.
    std::vector<const char*> targets;
    bool gamePlayCondition; // a game-play condition that holds in its "Conditions"
    // What WasDryRunHit() must answer after the firing. FireAction() itself must answer true in
    // every row, hit or not.
    bool hit;
};

class DryRunTable : public StateActionFixture, public testing::WithParamInterface<SDryRunCase>
{
};

TEST_P(DryRunTable, ADryRunChangesNothingAndHitsForGamePlay)
{
    const SDryRunCase& c = GetParam();
    BuildLocation();
    Put("Room", "CProject_Location");
    Put("Ring", "CHOItem");
    // Panel starts out hidden, so a show action that really ran on it would have something to
    // change for the XML comparison to notice.
    FindAs<CWidget>("Panel")->Hide();
    FindAs<CWidget>("Lid")->SetNoInput(true);
    auto action = Action(c.className, "Probe", *c.under ? Find(c.under) : nullptr);
    ASSERT_NE(action, nullptr);
    for (const auto& [field, text] : c.texts)
        SetText(*action, field, text);
    for (const auto& [field, target] : c.references)
        Refer(*action, field, Find(target));
    std::vector<std::shared_ptr<IHierarchyObject>> targets;
    for (const char* target : c.targets)
        targets.push_back(Find(target));
    AddTargets(*action, targets);
    // The condition sits under a child object named "Conditions" of the action, and its gamePlay
    // flag is set on what Condition returns.
    if (c.gamePlayCondition)
        Condition("Progress", Make("Conditions", "CHierarchyObject", action), true)->gamePlay = true;

    // Taken once the setup is complete, so any difference found later comes from the firing.
    const std::string before = SceneXml();
    // The mode and the hit are static, shared by all actions. The hit is reset before firing so
    // that it speaks for this row alone, and the checks before the mode is switched off are
    // EXPECTs: a failed ASSERT would return early and leave dry-run mode on for the tests that
    // follow.
    CActionLogic::SetDryRunMode(true);
    CActionLogic::ResetDryRun();
    EXPECT_TRUE(action->FireAction());
    EXPECT_EQ(CActionLogic::WasDryRunHit(), c.hit);
    CActionLogic::SetDryRunMode(false);
    EXPECT_EQ(SceneXml(), before);
}

// Many rows work as contrasts. Activating Lid hits but Panel does not; with an empty list the
// parent stands in, so an action under Lid hits and one under Box does not. Deactivating {Panel,
// Ring} must hit although the item comes second. A show action hits with a target or just an
// owner, and misses with neither.
INSTANTIATE_TEST_SUITE_P(
    Classes, DryRunTable,
    testing::Values(
        SDryRunCase{"SetState", "CSetStateAction", "", {{"State", "Open"}}, {{"Target", "Chest"}}, {}, false, true},
        SDryRunCase{"Switch", "CSwitchAction", "", {{"Allow Switch On Save", "1"}}, {{"Target", "Door"}}, {}, false,
                    true},
        SDryRunCase{"ActivateAGameObject", "CActivateAction", "", {}, {}, {"Lid"}, false, true},
        SDryRunCase{"ActivateAPanel", "CActivateAction", "", {}, {}, {"Panel"}, false, false},
        SDryRunCase{"ActivateTheOwnerGameObject", "CActivateAction", "Lid", {}, {}, {}, false, true},
        SDryRunCase{"ActivateTheOwnerLogicObject", "CActivateAction", "Box", {}, {}, {}, false, false},
        SDryRunCase{"DeactivateAGameObject", "CDeactivateAction", "", {}, {}, {"Lid"}, false, true},
        SDryRunCase{"ActivateAHiddenObjectItem", "CActivateAction", "", {}, {}, {"Ring"}, false, true},
        SDryRunCase{"DeactivateAHiddenObjectItem", "CDeactivateAction", "", {}, {}, {"Panel", "Ring"}, false, true},
        SDryRunCase{"Hide", "CHideAction", "", {{"Do fade", "1"}}, {}, {"Lid"}, false, false},
        SDryRunCase{"HideWithAGamePlayCondition", "CHideAction", "", {}, {}, {"Lid"}, true, true},
        SDryRunCase{"ShowAPanel", "CShowAction", "", {{"Do fade", "1"}}, {}, {"Panel"}, false, true},
        SDryRunCase{"ShowWithOnlyAnOwner", "CShowAction", "Box", {}, {}, {}, false, true},
        SDryRunCase{"ShowWithNothing", "CShowAction", "", {}, {}, {}, false, false},
        SDryRunCase{"SetSwitchTarget", "CSetSwitchTargetAction", "", {}, {{"Switcher", "Door"}, {"New Target", "Room"}},
                    {}, false, false},
        SDryRunCase{"ToggleButton", "CToggleButtonAction", "", {}, {{"Button", "Toggle"}}, {}, false, false},
        SDryRunCase{"ResetRadioGroup", "CResetRadioGroupAction", "", {}, {{"RadioGroup", "Radios"}}, {}, false,
                    false},
        SDryRunCase{"ChangeAEType", "CChangeAETypeAction", "", {{"Cursor type", "Speech"}},
                    {{"Active Element", "Chest"}}, {}, false, false},
        SDryRunCase{"MoveObject", "CMoveObjectAction", "", {}, {{"Target", "A"}}, {}, false, false},
        SDryRunCase{"DestroyObject", "CDestroyKelmObjectAction", "", {}, {{"Target", "Lid"}}, {}, false, false},
        SDryRunCase{"SwapBackground", "CSwapBackgroundAction", "", {}, {{"Target", "Wide"}}, {}, false, false},
        SDryRunCase{"ToggleGlimmering", "CToggleGlimmeringAction", "", {}, {{"Target Object", "Lid"}}, {}, false,
                    false}),
    [](const testing::TestParamInfo<SDryRunCase>& info) { return std::string(info.param.name); });

// ---- Targets that do not resolve

struct SUnresolvedCase
{
    const char* name;
    const char* className;
    std::vector<const char*> gone; // reference fields pointed at an object that is gone ("Target" of
                                   // a list class: one entry); the others stay null
    std::vector<std::pair<const char*, const char*>> references; // fields that do resolve
    // What FireAction() must return.
    bool fired;
};

class UnresolvedTable : public StateActionFixture, public testing::WithParamInterface<SUnresolvedCase>
{
};

TEST_P(UnresolvedTable, EachClassGivesItsResultWithoutALogLine)
{
    const SUnresolvedCase& c = GetParam();
    BuildLocation();
    Put("Room", "CProject_Location");
    const KELM_GUID gone = GoneGuid();
    // At the root: no owner to fall back on.
    auto action = Action(c.className, "Lost");
    ASSERT_NE(action, nullptr);
    for (const char* field : c.gone)
    {
        // List and single fields take the id by different calls: a list gets it inserted as its
        // entry 0, a single field has its value set.
        const std::shared_ptr<IProperty> property = action->FindProperty(field, "");
        ASSERT_NE(property, nullptr);
        if (property->IsListField())
            ASSERT_TRUE(property->InsertElementFromReference(0, gone));
        else
            ASSERT_TRUE(property->SetValue(gone));
    }
    for (const auto& [field, target] : c.references)
        Refer(*action, field, Find(target));
    // Taken after the dangling ids have been set, since these are part of the scene too.
    const std::string before = SceneXml();
    // Created right before the firing, so lines logged during the setup are not counted.
    LogCapture log;
    EXPECT_EQ(action->FireAction(), c.fired);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    EXPECT_EQ(SceneXml(), before);
}

// The Null and NothingNamed rows leave the reference unset, the Gone rows point it at a vanished
// object. The result differs only for activate and deactivate: false with nothing named, true with
// a gone entry. Toggling a button answers true both ways, hide and show false both ways.
// CSetSwitchTargetAction is tried with each of its two references missing in turn, the other one
// resolving.
INSTANTIATE_TEST_SUITE_P(
    Classes, UnresolvedTable,
    testing::Values(SUnresolvedCase{"SetStateNull", "CSetStateAction", {}, {}, false},
                    SUnresolvedCase{"SetStateGone", "CSetStateAction", {"Target"}, {}, false},
                    SUnresolvedCase{"ActivateNothingNamed", "CActivateAction", {}, {}, false},
                    // A named entry counts, whether it resolves or not.
                    SUnresolvedCase{"ActivateGone", "CActivateAction", {"Target"}, {}, true},
                    SUnresolvedCase{"DeactivateNothingNamed", "CDeactivateAction", {}, {}, false},
                    SUnresolvedCase{"DeactivateGone", "CDeactivateAction", {"Target"}, {}, true},
                    SUnresolvedCase{"HideNothingNamed", "CHideAction", {}, {}, false},
                    SUnresolvedCase{"HideGone", "CHideAction", {"Target"}, {}, false},
                    SUnresolvedCase{"ShowNothingNamed", "CShowAction", {}, {}, false},
                    SUnresolvedCase{"ShowGone", "CShowAction", {"Target"}, {}, false},
                    SUnresolvedCase{"SwitchNull", "CSwitchAction", {}, {}, false},
                    SUnresolvedCase{"SwitchGone", "CSwitchAction", {"Target"}, {}, false},
                    SUnresolvedCase{"SetSwitchTargetNoSwitcher", "CSetSwitchTargetAction", {"Switcher"},
                                    {{"New Target", "Room"}}, false},
                    SUnresolvedCase{"SetSwitchTargetNoTarget", "CSetSwitchTargetAction", {"New Target"},
                                    {{"Switcher", "Door"}}, false},
                    SUnresolvedCase{"ToggleButtonNull", "CToggleButtonAction", {}, {}, true},
                    SUnresolvedCase{"ToggleButtonGone", "CToggleButtonAction", {"Button"}, {}, true},
                    SUnresolvedCase{"ResetRadioGroup", "CResetRadioGroupAction", {"RadioGroup"}, {}, false},
                    SUnresolvedCase{"ChangeAEType", "CChangeAETypeAction", {"Active Element"}, {}, false},
                    SUnresolvedCase{"MoveObject", "CMoveObjectAction", {"Target"}, {}, false},
                    SUnresolvedCase{"DestroyObject", "CDestroyKelmObjectAction", {"Target"}, {}, false},
                    SUnresolvedCase{"SwapBackground", "CSwapBackgroundAction", {"Target"}, {}, false},
                    SUnresolvedCase{"ToggleGlimmering", "CToggleGlimmeringAction", {"Target Object"}, {}, false}),
    [](const testing::TestParamInfo<SUnresolvedCase>& info) { return std::string(info.param.name); });
} // namespace
} // namespace StateActionClassesTests
