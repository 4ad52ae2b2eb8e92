// The lists of named values that fields offer the editor: the property of a
// live object gives the list its class builds, with its names and values in
// the editor's order.
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/support/MinigameClassesCore.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/TypeInfo.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// Checks what the reflection data of game classes tells the editor, by two routes. Live objects
// created in the scene give their drop-down lists through a property and their defaults through a
// field's text form, while flags, settings and registration order are read from the class's type
// information without an object. The larger tests walk tables of rows. In those loops a failed
// ASSERT ends the test and leaves the remaining rows unchecked, while a failed EXPECT lets the
// next row run.
class FieldValueListsTest : public MinigameClassesCore<>
{
};

// "value name" per entry of an integer list, "name" per entry of any other.
std::vector<std::string> Entries(const IDropDownList& list)
{
    // Entries keep the list's own order, so comparing the result with a row checks the order as
    // well as the content.
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetItemCount(); ++i)
        entries.push_back(list.GetType() == kTypeIdInt32
                              ? std::to_string(list.GetItemIntValue(i)) + " " + list.GetItemName(i)
                              : list.GetItemName(i));
    return entries;
}

// Works on a live object, since the list is asked of the property and not of the class. Both
// lookups use the empty prefix, so a field registered under a prefix would need another column in
// the table.
TEST_F(FieldValueListsTest, EachFieldOffersTheNamedValuesOfItsClass)
{
    struct SCase
    {
        const char* className;
        const char* field;
        std::vector<std::string> entries;
    };
    // The number before a name is the stored value, not its position: "Objective State" lists 1, 2
    // and then 0. The last two rows have no numbers because their lists are not of the int32 type,
    // and they begin with the "..." entry.
    const std::vector<SCase> cases = {
        {"CHOItem", "Item difficulty", {"0 EASY", "1 MEDIUM", "2 HARD"}},
        {"CUseItemAction", "Action", {"0 Destroy", "1 Drop", "2 Nothing"}},
        {"CControlMapAction", "Control Type", {"0 Show", "1 Hide", "2 Toggle"}},
        {"CSetSceneScrollerAction", "AutoScrolling", {"0 No change", "1 Turn On", "2 Turn Off"}},
        {"CDiaryObjective", "Objective State", {"1 Active", "2 Completed", "0 Inactive"}},
        {"CDiaryPageNumber", "Page number type", {"0 Left", "1 Right", "2 Two pages"}},
        {"CMMObject", "Texture Stages", {"...", "CPhysicsBody2D", "CPhysicsBodyPoint2D"}},
        {"CPhysicsObject2D", "PhysicsBody", {"...", "CPhysicsBody2D", "CPhysicsBodyPoint2D"}},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        // Every row shares the same assertions, so the trace is what tells which class and field a
        // failure belongs to.
        SCOPED_TRACE(std::string(c.className) + " \"" + c.field + "\"");
        // The counter goes up before use, giving the names "o1", "o2" and so on, so no two rows
        // create objects of the same name.
        const std::shared_ptr<IHierarchyObject> object =
            m_scene->CreateObject("o" + std::to_string(++n), c.className, nullptr);
        ASSERT_NE(object, nullptr);
        const std::shared_ptr<IProperty> property = object->FindProperty(c.field, "");
        ASSERT_NE(property, nullptr);
        const std::shared_ptr<IDropDownList> list = property->GetDropDownList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Entries(*list), c.entries);
    }
}

// What the editor is told of a field: its kinds below 0x100 (enumerated,
// angle, file name, ...), its integer option, precision, step, group and
// file filter, read from the class as registered.
TEST_F(FieldValueListsTest, EachFieldTellsTheEditorItsKindsAndSettings)
{
    // Filters are compared as whole strings, so the separators and the order of the patterns count
    // too.
    const std::string images = kImageFileFilter;
    const std::string sounds = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
    const std::string effects = "Effect (*.tarvoeffect)";
    const std::string animations = "KELM image (*.kelmimage)";
    struct SCase
    {
        const char* className;
        const char* prefix;
        const char* field;
        // The complete set of kinds expected, not a minimum; 0 means the field must have none of
        // them.
        uint32_t kinds;
        // Compared for enumerated fields alone; the 0 in other rows is a filler.
        uint32_t option;
        int precision; // -1: not checked
        float step;    // 0: not checked
        // Group and filter have no "not checked" value: an empty string demands that the field has
        // none.
        std::string group;
        std::string filter;
    };
    const std::vector<SCase> cases = {
        {"CCipherSlideField", "", "Cursor up", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        {"CCipherSlideField", "", "Cursor down", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        {"CCipherSlideField2", "", "Cursor up", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        {"CCipherSlideField2", "", "Cursor down", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        {"CCipherRotateField", "", "Cursor", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        {"CSafeLock", "", "FirstRotation", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        {"CHOItemBase", "", "Item difficulty", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        {"CHOItemBase", "", "Hint image", kFieldFileName, 0, -1, 0.0f, "", images},
        {"CHOItemBase", "Events", "OnHoSceneStarted", kFieldDropDown, 0, -1, 0.0f, "Events", ""},
        {"CHOItemBase", "Events", "On HO Item Found", kFieldDropDown, 0, -1, 0.0f, "Events", ""},
        {"CAutomatMinigame", "", "Skew Angle 1", kFieldAngle, 0, 1, 1.0f, "", ""},
        {"CAutomatMinigame", "", "Skew Angle 2", kFieldAngle, 0, 1, 1.0f, "", ""},
        {"CRingsMinigame", "", "Desired Degrees", 0, 0, 1, 0.1f, "", ""},
        {"CDockObject2D", "", "Horizontal Align", kFieldEnumerated, 64, -1, 0.0f, "", ""},
        {"CDockObject2D", "", "Vertical Align", kFieldEnumerated, 64, -1, 0.0f, "", ""},
        {"CTextureOverlay", "", "Alpha Blend Mode", kFieldEnumerated, 64, -1, 0.0f, "", ""},
        {"CObjectiveStateCondition", "", "Objective state", kFieldEnumerated, 0, -1, 0.0f, "", ""},
        // The emitter's pixel position, its rotation and the initial direction's angles.
        {"CEmitter2D", "", "Position", 0, 0, 0, 1.0f, "", ""},
        {"CEmitter2D", "", "Rotation", kFieldAngle, 0, 2, 0.01f, "", ""},
        {"CEmitter2D", "Initial Direction", "Value", kFieldAngle, 0, 2, 1.0f, "", ""},
        {"CEmitter2D", "Initial Direction", "Min", kFieldAngle, 0, 2, 1.0f, "", ""},
        {"CEmitter2D", "Initial Direction", "Max", kFieldAngle, 0, 2, 1.0f, "", ""},
        {"CEmitter2D", "Initial Speed", "Value", 0, 0, 2, 0.1f, "", ""},
        // Sounds, effect templates and pictures carry the editor's file filters.
        {"CPositionsMinigame", "", "Start Move Sound", kFieldFileName, 0, -1, 0.0f, "", sounds},
        {"CPositionsMinigame", "", "End Move Sound", kFieldFileName, 0, -1, 0.0f, "", sounds},
        {"CPositionsMinigame", "", "OnCheck FX", 0, 0, -1, 0.0f, "", effects},
        {"CMeter", "", "Proper Step Sound", kFieldFileName, 0, -1, 0.0f, "", sounds},
        {"CSwapSimilarMinigame", "", "Is Similar FX", 0, 0, -1, 0.0f, "", effects},
        {"CSwapNeighboursMinigame", "", "Selected Element Particle Effect", 0, 0, -1, 0.0f, "", effects},
        {"CSwapNeighboursMinigame", "", "Neighbour Particle Effect", 0, 0, -1, 0.0f, "", effects},
        {"CMMObject", "", "Destruction texture", kFieldFileName, 0, -1, 0.0f, "", animations},
        {"CMMObject", "", "Ghost texture", kFieldFileName, 0, -1, 0.0f, "", images},
        {"CMMObject", "", "Destroy sound", kFieldFileName, 0, -1, 0.0f, "", sounds},
        {"CMMObject", "", "Texture stage 0", kFieldFileName, 0, -1, 0.0f, "", images},
        {"CMMObject", "", "Texture stage 3", kFieldFileName, 0, -1, 0.0f, "", images},
        {"CMMGem", "", "Idle animation", kFieldFileName, 0, -1, 0.0f, "", animations},
        {"CMMGem", "", "Idle special animation", kFieldFileName, 0, -1, 0.0f, "", animations},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " \"" + c.field + "\"");
        const std::shared_ptr<CClassTypeInfo> type = FindType(c.className);
        ASSERT_NE(type, nullptr);
        const std::shared_ptr<CClassField> field = type->FindField(c.field, c.prefix);
        ASSERT_NE(field, nullptr);
        // Keeps the low byte and clears the extended bit before comparing, so higher flags and
        // that bit never fail a row. With flags of 0x304, for example, the mask leaves 0x04. An
        // unexpected kind fails here just as a missing one does.
        EXPECT_EQ(field->GetFlags() & 0xFFu & ~uint32_t(kFieldExtended), c.kinds);
        if (c.kinds & kFieldEnumerated)
        {
            EXPECT_EQ(field->GetIntOption(), c.option);
        }
        // The marker is -1 because 0 is a real precision: the emitter's "Position" row expects it.
        if (c.precision >= 0)
        {
            EXPECT_EQ(int(field->GetPrecision()), c.precision);
        }
        // Zero can serve as the marker here because every step that is checked is positive. The
        // comparison allows for float rounding, which a step such as 0.1 needs.
        if (c.step > 0.0f)
        {
            EXPECT_FLOAT_EQ(field->GetStep(), c.step);
        }
        EXPECT_EQ(field->GetGroup(), c.group);
        EXPECT_EQ(field->GetFileFilter(), c.filter);
    }
}

// The hidden-object inventory's defaults: found names in red, and no miss
// window in either mode.
TEST_F(FieldValueListsTest, TheHiddenObjectInventoryStartsWithItsDefaults)
{
    // A failed creation and an object of another type both end as null after the cast, so the one
    // assertion below covers both.
    const auto inventory =
        std::dynamic_pointer_cast<CRttiClass>(m_scene->CreateObject("inventory", "CHOInventory", nullptr));
    ASSERT_NE(inventory, nullptr);
    const std::shared_ptr<CClassTypeInfo> type = FindType("CHOInventory");
    ASSERT_NE(type, nullptr);
    // Each row is prefix, field name, expected text. The prefix is needed to tell the modes apart:
    // "Click count to punish" exists in both, with 20 in the advanced mode and 10 in the expert
    // mode.
    const std::vector<std::vector<std::string>> cases = {{"", "Found items color", "1:0:0:1"},
                                                         {"Advanced mode", "Click count to punish", "20"},
                                                         {"Advanced mode", "Click time to punish", "0"},
                                                         {"Expert mode", "Click count to punish", "10"},
                                                         {"Expert mode", "Click time to punish", "0"}};
    for (const std::vector<std::string>& c : cases)
    {
        SCOPED_TRACE(c[0] + "." + c[1]);
        // The field name goes first and the prefix second, the reverse of their order in the row.
        const std::shared_ptr<CClassField> field = type->FindField(c[1], c[0]);
        ASSERT_NE(field, nullptr);
        std::string text;
        // Reads the value out of the object just created, on which nothing has been set, so the
        // text is the default. The assertion keeps a failed conversion from being compared as if
        // it were a value.
        ASSERT_TRUE(field->ToString(inventory.get(), text));
        EXPECT_EQ(text, c[2]);
    }
}

// The match-many object's "Texture Stages" is an editor drop-down of its
// own that stores nothing, registered just before the object's first field.
TEST_F(FieldValueListsTest, TheMatchManyTextureStagesEntryIsAnEditorDropDownFirst)
{
    const std::shared_ptr<CClassTypeInfo> type = FindType("CMMObject");
    ASSERT_NE(type, nullptr);
    const std::shared_ptr<CClassField> stages = type->FindField("Texture Stages", "");
    const std::shared_ptr<CClassField> stage = type->FindField("current tex stage", "");
    ASSERT_NE(stages, nullptr);
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stages->HasFlags(kFieldDropDown));
    // One of the three being true is enough to fail; the message does not tell which.
    EXPECT_FALSE(stages->IsSavedToXml() || stages->IsLoadedFromXml() || stages->IsStoredBinary()) << "stores nothing";
    // The entry must belong to this very class, so one that another class had registered would not
    // pass.
    EXPECT_EQ(stages->GetOwner(), type);
    // Directly adjacent, not merely earlier: with the entry at index 4 the field must be at 5.
    // Registering another field between the two breaks this.
    EXPECT_EQ(stages->GetIndex() + 1, stage->GetIndex());
}
} // namespace
} // namespace Tarvo::Test
