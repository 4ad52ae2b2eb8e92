// The item definition, the item actions, item conditions and item rule
// objects as content sees them: each class's registered name, base and class
// flags, its own fields in registration order with their key prefix, editor
// group, type, kinds, file filter and default; then every class written to
// XML and to the binary form with values other than the defaults and read
// back. Then the item's pictures, names and counter by kind and count, and
// the inventory: its registration, the one instance of a game, and the
// objects it reads through its references.
#include "../actions/ActionTestSupport.h"
#include "game/ClassTables.h"
#include "effects/ParticleEffect2D.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/InventorySlot.h"
#include "game/items/NewObjectPanel.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Function.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/GameSoundTable.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace ItemFamilyClassesTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds
constexpr const char* kNoFilter = "";
// Compared as one text with the filter a picture field registers, so the order of the formats, the
// separators and the spacing all count. The picture fields of CAddItemAction, CItemObject and
// CItem share it.
constexpr const char* kImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;"
    "All image formats (*.dds *.jpg *.jpeg *.png)";

// The expected registration, one row for each class: name, base, class flags and then the fields.
// A field's columns are name, type, flags, default, key prefix, editor group and file filter. The
// order of the fields is part of the expectation, and names are matched as they are spelled here,
// because content finds its values by them. A field added to one of these classes needs its row at
// the same place.
const std::vector<RegisteredClass>& Family()
{
    // Built at the first call and kept, so the reference handed out stays valid for the whole run.
    static const std::vector<RegisteredClass> rows = {
        {"CAddItemAction",
         "CActionLogic",
         0,
         {{"Target", "-> CGameObject", 0, "", "", "", kNoFilter},
          {"Instant Collect", "bool", 0, "0", "", "", kNoFilter},
          {"Collect From Cursor Position", "bool", 0, "0", "", "", kNoFilter},
          {"Custom Pick Tetxure", "string", 4, "", "", "", kImageFilter}}},
        {"CUseItemAction",
         "CActionLogic",
         0,
         {{"Target", "-> CItem", 0, "", "", "", kNoFilter},
          {"Action", "int32", 0x40, "0", "", "", kNoFilter},
          {"Deactivate Owner", "bool", 0, "0", "", "", kNoFilter},
          {"Actions", "", kList, "", "Events", "Events", kNoFilter}}},
        {"CDropItemAction", "CActionLogic", 0, {{"Target", "-> CItem", 0, "", "", "", kNoFilter}}},
        {"CDestroyItemAction", "CActionLogic", 0, {{"Target", "-> CItem", 0, "", "", "", kNoFilter}}},
        {"CBlockInventoryAction", "CActionLogic", 0, {{"Block", "bool", 0, "1", "", "", kNoFilter}}},
        {"CFreezeInventoryAction",
         "CActionLogic",
         0,
         {{"Freeze", "bool", 0, "0", "", "", kNoFilter}, {"As Slided in", "bool", 0, "0", "", "", kNoFilter}}},
        {"CSetInventoryAutoHidingAction",
         "CActionLogic",
         0,
         {{"Enable auto hiding", "bool", 0, "1", "", "", kNoFilter}}},
        {"CSwapStaticAction", "CActionLogic", 0, {{"Target", "-> CGameObject", 0, "", "", "", kNoFilter}}},
        {"CItemInInvCondition", "CCondition", 0, {{"Item", "-> CItem", 0, "", "", "", kNoFilter}}},
        {"CItemPickedCondition",
         "CCondition",
         0,
         {{"Item", "-> CItem", 0, "", "", "", kNoFilter},
          {"Is bad Item condition", "bool", 0, "0", "", "", kNoFilter}}},
        {"CItemUsedUpCondition", "CCondition", 0, {{"Item", "-> CItem", 0, "", "", "", kNoFilter}}},
        {"CItemOnMapCondition", "CCondition", 0, {{"Item", "-> CItem", 0, "", "", "", kNoFilter}}},
        {"CItemIsCompletedCondition", "CCondition", 0, {{"Target", "-> CItem", 0, "", "", "", kNoFilter}}},
        {"CItemInBoxCondition",
         "CCondition",
         0,
         {{"ItemBox", "-> CItemBox", 0, "", "", "", kNoFilter}, {"Item", "-> CItem", 0, "", "", "", kNoFilter}}},
        {"CItemLogicSettings",
         "CHierarchyObject",
         2,
         {{"Drop Item On Wrong Move", "bool", 0x20, "0", "", "", kNoFilter}}},
        {"CItemObject",
         "CGameObject",
         0,
         {{"OnPickup", "", kList, "", "Events", "Events", kNoFilter},
          {"Item reference", "-> CItem", 0, "", "", "", kNoFilter},
          {"Flight item texture", "string", 4, "", "", "", kImageFilter},
          {"Start rotation", "float", 0, "0", "", "", kNoFilter},
          {"Pick Up Hint", "string", 8, "", "", "", kNoFilter},
          {"Hint text on switcher", "string", 8, "", "", "", kNoFilter},
          {"Resize On Flight End", "bool", 0, "0", "", "", kNoFilter}}},
        {"CItem",
         "CGameObject",
         0,
         {{"Collectable", "bool", 0, "1", "", "", kNoFilter},
          {"Item name", "string", 8, "NO NAME", "", "", kNoFilter},
          {"Item name (multiple instances)", "string", 8, "", "", "", kNoFilter},
          {"Icon Image", "string", 4, "", "", "Graphics", kImageFilter},
          {"Group Icon Image", "string", 4, "", "", "Graphics", kImageFilter},
          {"Completed Icon Image", "string", 4, "", "", "Graphics", kImageFilter},
          {"Item Box Icon Image", "string", 4, "", "", "Graphics", kImageFilter},
          {"Hotspot Offset", "vec2", 0, "0:0", "", "", kNoFilter},
          {"Parts Needed", "int32", 0, "0", "", "", kNoFilter},
          {"Group Icon Count", "int32", 0, "1", "", "", kNoFilter},
          {"instances left", "int32", 0, "1", "", "", kNoFilter},
          {"Skip fly animation", "bool", 0, "0", "", "", kNoFilter},
          {"Type", "int32", 0x40, "0", "", "", kNoFilter},
          {"Object state", "int32", 1, "0", "", "", kNoFilter},
          {"Dock Particle Spawned", "bool", 1, "0", "", "", kNoFilter},
          {"instances Collected", "int32", 1, "0", "", "", kNoFilter},
          {"Item Counter", "int32", 1, "0", "", "", kNoFilter},
          {"Owner Slot", "-> CHierarchyObject2D", 1, "", "", "", kNoFilter},
          {"Item Object", "-> CItemObject", 1, "", "", "", kNoFilter},
          {"OnPickedFromLocation", "", kList, "", "Events", "Events", kNoFilter},
          {"OnReturnedToMap", "", kList, "", "Events", "Events", kNoFilter},
          {"OnFlightStart", "", kList, "", "Events", "Events", kNoFilter},
          {"OnFlightEnd", "", kList, "", "Events", "Events", kNoFilter},
          {"OnItemCounterChange", "", kList, "", "Events", "Events", kNoFilter},
          {"OnItemCounterFinished", "", kList, "", "Events", "Events", kNoFilter},
          {"OnItemDrop", "", kList, "", "Events", "Events", kNoFilter}}},
        {"CNewObjectPanel",
         "CPanel",
         0,
         {{"Item slot", "-> CHierarchyObject2D", 0, "", "", "", kNoFilter},
          {"Allow multiple objects", "bool", 0, "1", "", "", kNoFilter},
          {"Item name label", "-> CLabel", 0, "", "", "", kNoFilter},
          {"Fade In Scenario", "-> CScenario", 0, "", "", "", kNoFilter},
          {"Fade Out Scenario", "-> CScenario", 0, "", "", "", kNoFilter},
          {"Uncollected", "[-> CItem]", 0x20, "", "", "", kNoFilter}}}, // 0x20: a list
        {"CLevelActions",
         "CHierarchyObject",
         0,
         {{"On enter only once", "bool", 0, "1", "", "", kNoFilter},
          {"OnEnterAlreadyInvoked", "bool", 1, "0", "", "", kNoFilter}}},
    };
    return rows;
}

// Adds nothing to ActionFixture, whose scene and helpers (Make, SetText, Text, Refer) the tests
// below use. It gives the suite its name.
class ItemFamilyClassesTest : public ActionFixture
{
};

TEST_F(ItemFamilyClassesTest, EachClassRegistersItsFieldsInOrderWithTheirKindsAndDefaults)
{
    // The table gives only names, so a factory is passed along that makes an object of each class
    // for the check. "Fresh" before the class name gives each of these objects a name of its own
    // in the scene, such as "FreshCItem".
    ExpectRegistered(Family(), [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
    // The table has no column for trigger definitions, so the one of CLevelActions is looked up
    // here. The type is used without a null check because its row in the table has just been
    // examined.
    const auto level = CRTTISystem::Get().FindType("CLevelActions");
    EXPECT_NE(level->FindTriggerDef("On level enter"), nullptr);
}

// The editor details of the item object's fields: the rotation's precision
// and step, and the pick-up hint's description (the other texts have none).
TEST_F(ItemFamilyClassesTest, TheItemObjectsFieldsCarryTheirEditorDetails)
{
    const auto type = CRTTISystem::Get().FindType("CItemObject");
    ASSERT_NE(type, nullptr);
    // Looks a field up by its name with an empty key prefix, which fits the fields asked for here.
    // An event list such as "OnPickup" is registered under the prefix "Events" and would need that
    // as the second argument.
    const auto field = [&](const char* name) { return type->FindField(name, ""); };
    const auto rotation = field("Start rotation");
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->GetPrecision(), 2);
    EXPECT_FLOAT_EQ(rotation->GetStep(), 0.01f);
    // Two of the rows expect an empty description. They pin that the hint's text belongs to "Pick
    // Up Hint" alone and has not slipped onto a neighbouring text field.
    const struct
    {
        const char* name;
        const char* description;
    } rows[] = {{"Pick Up Hint", "Text to show, when this item is highlighted by HintSystem."},
                {"Hint text on switcher", ""},
                {"Flight item texture", ""}};
    for (const auto& row : rows)
    {
        const auto each = field(row.name);
        ASSERT_NE(each, nullptr) << row.name;
        EXPECT_EQ(each->GetDescription(), row.description) << row.name;
    }
}

// The item's script functions and its two event definitions.
TEST_F(ItemFamilyClassesTest, TheItemOffersItsFlightFunctionsAndTwoEventDefinitions)
{
    const auto type = CRTTISystem::Get().FindType("CItem");
    ASSERT_NE(type, nullptr);
    // These three names also stand in the table as event list fields of CItem. A function and a
    // field are looked up separately, so the one being there does not prove the other.
    for (const char* function : {"OnReturnedToMap", "OnFlightEnd", "OnFlightStart"})
        EXPECT_NE(type->FindFunction(function), nullptr) << function;
    // "OnPickedFromLocation" is both an event list field and a trigger definition, while
    // "OnDroppedToInventory" has no field in the table and is found only through this lookup.
    for (const char* trigger : {"OnPickedFromLocation", "OnDroppedToInventory"})
        EXPECT_NE(type->FindTriggerDef(trigger), nullptr) << trigger;
}

// Which picture an item shows in the inventory and in an item box, by its
// kind, its count and the pictures it names.
TEST_F(ItemFamilyClassesTest, AnItemChoosesItsIconsByKindCountAndTheNamedPictures)
{
    // The numbers are kept as text because they are set through SetText, the way stored values
    // arrive. Type "0" is a normal item, "1" a partial one and "2" a stack. A picture that a case
    // does not list stays at its empty default.
    struct Case
    {
        const char* label;
        const char* type;
        const char* collected;
        const char* parts;
        const char* groupCount;
        std::vector<std::pair<const char*, const char*>> pictures;
        // The picture expected in the inventory. A partial item with all its parts, 3 of 3, takes
        // the completed picture and, lacking that, the group picture, although its group count of
        // 9 is not reached. Below that, the count decides: 2 collected with a group count of 2
        // gives the group picture, 1 gives the plain icon.
        const char* inventory;
        // The picture expected in an item box. It differs from the inventory's in two cases: a
        // stack that has reached its group count still shows its plain icon here, and a named box
        // picture wins over the others without changing what the inventory shows.
        const char* box;
    } const cases[] = {
        {"no pictures", "0", "0", "0", "1", {}, "__NO_TEX__", "__NO_TEX__"},
        {"a whole partial item",
         "1",
         "3",
         "3",
         "9",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}, {"Completed Icon Image", "c.png"}},
         "c.png",
         "c.png"},
        {"a whole partial item without its completed picture",
         "1",
         "3",
         "3",
         "9",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}},
         "g.png",
         "g.png"},
        {"a partial item counted up to its group",
         "1",
         "2",
         "5",
         "2",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}, {"Completed Icon Image", "c.png"}},
         "g.png",
         "g.png"},
        {"a partial item below its group",
         "1",
         "1",
         "5",
         "2",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}},
         "i.png",
         "i.png"},
        {"a stack counted up to its group",
         "2",
         "2",
         "0",
         "2",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}},
         "g.png",
         "i.png"},
        {"a stack below its group",
         "2",
         "1",
         "0",
         "2",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}},
         "i.png",
         "i.png"},
        {"a normal item counts no group",
         "0",
         "5",
         "0",
         "1",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}},
         "i.png",
         "i.png"},
        {"a box picture overrides the box's choice only",
         "2",
         "2",
         "0",
         "2",
         {{"Icon Image", "i.png"}, {"Group Icon Image", "g.png"}, {"Item Box Icon Image", "b.png"}},
         "g.png",
         "b.png"},
        {"a partial item with only its completed picture, not whole",
         "1",
         "1",
         "3",
         "1",
         {{"Completed Icon Image", "c.png"}},
         "__NO_TEX__",
         "__NO_TEX__"},
    };
    // The items of all the cases live in one scene, so the running number gives each one its own
    // name.
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto item = Make<CItem>("Item" + std::to_string(index++), "CItem");
        ASSERT_NE(item, nullptr);
        // Kind, counts and pictures are all in place before either icon is asked for, because the
        // choice depends on all of them together. The order among these settings carries no
        // meaning for the test.
        SetText(*item, "Type", c.type);
        SetText(*item, "instances Collected", c.collected);
        SetText(*item, "Parts Needed", c.parts);
        SetText(*item, "Group Icon Count", c.groupCount);
        for (const auto& [field, picture] : c.pictures)
            SetText(*item, field, picture);
        // "__NO_TEX__" is what both getters give when no picture fits. The last case reaches it
        // with a picture named: the completed picture alone does not serve an item that holds 1 of
        // its 3 parts.
        EXPECT_EQ(item->GetIconImage(), c.inventory);
        EXPECT_EQ(item->GetItemBoxIconImage(), c.box);
    }
}

// The name shown and the counter text of an item by its kind and count.
TEST_F(ItemFamilyClassesTest, AnItemNamesItselfAndCountsByKind)
{
    // The shown name turns to the multiple form when more than one is collected and such a name is
    // set: 2 with "Keys" gives "Keys", 1 gives "Key", and 3 with an empty multiple name stays
    // "Key". The counter is the plain count, except for a partial item, which shows collected and
    // needed parts, as in "2/5". With none needed it still shows "0/0".
    struct Case
    {
        const char* type;
        const char* collected;
        const char* parts;
        const char* multipleName;
        const char* shown;
        const char* counter;
    } const cases[] = {
        {"0", "3", "0", "", "Key", "3"},     {"0", "2", "0", "Keys", "Keys", "2"},
        {"2", "1", "0", "Keys", "Key", "1"}, {"2", "3", "0", "Keys", "Keys", "3"},
        {"1", "2", "5", "", "Key", "2/5"},   {"1", "0", "0", "Keys", "Key", "0/0"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.collected << " collected");
        const auto item = Make<CItem>("Named" + std::to_string(index++), "CItem");
        ASSERT_NE(item, nullptr);
        SetText(*item, "Item name", "Key");
        SetText(*item, "Item name (multiple instances)", c.multipleName);
        SetText(*item, "Type", c.type);
        SetText(*item, "instances Collected", c.collected);
        SetText(*item, "Parts Needed", c.parts);
        EXPECT_EQ(item->GetDisplayName(), c.shown);
        // The item's own name does not follow the count. It stays "Key" in the rows where the
        // display name is "Keys", so code that needs a steady name can tell the two getters apart.
        EXPECT_EQ(item->GetItemName(), "Key");
        EXPECT_EQ(item->GetCounterText(), c.counter);
    }
}

// A new item of the class itself takes no input and turns about its centre.
TEST_F(ItemFamilyClassesTest, ANewItemTakesNoInputAndItsPivotInTheCentre)
{
    const auto item = Make<CItem>("Fresh", "CItem");
    ASSERT_NE(item, nullptr);
    // Both flags are first forced to 0. Otherwise values that were already 1 after Make would
    // satisfy the checks without ApplyCreationDefaults having done anything.
    SetText(*item, "No Input", "0");
    SetText(*item, "Pivot In Center", "0");
    EXPECT_TRUE(item->ApplyCreationDefaults());
    EXPECT_EQ(Text(*item, "No Input"), "1");
    EXPECT_EQ(Text(*item, "Pivot In Center"), "1");
}

// A "Group Icon Count" of -1 reads as 1 once loaded; other values stay.
TEST_F(ItemFamilyClassesTest, ALoadedItemTakesAGroupIconCountOfMinusOneForOne)
{
    // The -2 case shows that only -1 is replaced: other negative values pass through as stored, so
    // the rule is not a lower limit of 1.
    for (const auto& [stored, loaded] : {std::pair{"-1", "1"}, std::pair{"-2", "-2"}, std::pair{"4", "4"}})
    {
        const auto item = Make<CItem>(std::string("Grouped") + stored, "CItem");
        ASSERT_NE(item, nullptr);
        SetText(*item, "Group Icon Count", stored);
        // Read back before OnLoad to show that setting the field keeps -1 as it is. The
        // replacement belongs to loading, so code that sets the field afterwards has to cope with
        // its own value.
        EXPECT_EQ(Text(*item, "Group Icon Count"), stored);
        item->OnLoad();
        EXPECT_EQ(Text(*item, "Group Icon Count"), loaded) << stored;
    }
}

// The script functions the item object and the inventory slot offer, in
// the order an editor lists them.
TEST_F(ItemFamilyClassesTest, TheItemObjectAndTheSlotOfferTheirScriptFunctionsInOrder)
{
    // Collects the names of the last n functions of a class. Inherited functions come first in a
    // type's list, so the tail holds the class's own, and the test need not know how many the
    // bases add.
    const auto lastFunctions = [](const char* className, size_t n)
    {
        std::vector<std::string> names;
        const auto type = CRTTISystem::Get().FindType(className);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing type is reported
        // here and the null check below returns the empty list.
        EXPECT_NE(type, nullptr) << className;
        if (!type)
            return names;
        const size_t count = type->GetFunctionCount();
        // The counts are unsigned, so with fewer than n functions the subtraction would wrap to a
        // huge start and the loop would collect nothing. Starting at 0 instead lists what there
        // is: with 4 functions and n = 6, the failure message shows those 4.
        for (size_t i = count >= n ? count - n : 0; i < count; ++i)
            names.push_back(type->GetFunction(i)->GetName());
        return names;
    };
    EXPECT_EQ(lastFunctions("CItemObject", 6),
              (std::vector<std::string>{"ItemFlightEnd", "InsertItem", "UseOnObject", "UseObject", "ShowDraggedItem",
                                        "HideDraggedItem"}));
    EXPECT_EQ(lastFunctions("CInventorySlot", 2), (std::vector<std::string>{"UseOnObject", "UseObject"}));
}

// The inventory's own fields as content sees them (none carries a
// description), then the functions and triggers it offers to scripts.
TEST_F(ItemFamilyClassesTest, TheInventoryRegistersItsFieldsFunctionsAndTriggers)
{
    // The row has the same columns as those of Family(). It stands apart because the inventory is
    // checked against a single live object, and because its functions and triggers are tested
    // along with it.
    const RegisteredClass inventory = {
        "CInventory",
        "CInventoryBase",
        0,
        {{"Item panel", "-> CHierarchyObject", 0, "", "", "", kNoFilter},
         {"Averange Speed", "float", 0, "200", "", "Item Flight", kNoFilter},
         {"Speed sin multipler", "float", 0, "1.5", "", "Item Flight", kNoFilter},
         {"Pause time", "float", 0, "0.25", "", "Item Flight", kNoFilter},
         {"Min flight time", "float", 0, "0.5", "", "Item Flight", kNoFilter},
         {"Start Scale", "float", 0, "0.4", "", "Item Flight", kNoFilter},
         {"Pause position", "-> CHierarchyObject2D", 0, "", "", "Item Flight", kNoFilter},
         {"Panel start position", "-> CHierarchyObject2D", 0, "", "", "Item Flight", kNoFilter},
         {"Particle", "-> CHierarchyObject", 0, "", "", "Item Flight", kNoFilter},
         {"Flight end Particle", "-> CHierarchyObject", 0, "", "", "Item Flight", kNoFilter},
         {"Font", "string", 0, "Default", "", "Item Label", kNoFilter},
         {"Color", "color", 0, "1:1:1:1", "", "Item Label", kNoFilter},
         {"Completed Color", "color", 0, "0:0:1:1", "", "Item Label", kNoFilter},
         {"Item Count Charset", "string", 8, "", "", "Item Label", kNoFilter},
         {"Show on object collect", "bool", 0, "1", "", "", kNoFilter},
         {"Inv Up Time After Hint", "float", 0, "3", "", "", kNoFilter},
         {"Property Player Can Drop Item", "bool", 1, "1", "", "", kNoFilter},
         {"OnItemPickFromInv", "", kList, "", "Events", "Events", kNoFilter},
         {"OnItemDropToInv", "", kList, "", "Events", "Events", kNoFilter},
         {"OnHint", "", kList, "", "Events", "Events", kNoFilter},
         // Where a scene item let go for a dialog is taken up again from (saved with the game).
         {"Take Up Again From", "-> CHierarchyObject2D", 1, "", "", "", kNoFilter}}};
    const auto fresh = Make<CRttiClass>("Bar", "CInventory");
    ASSERT_NE(fresh, nullptr);
    ExpectRegistered(inventory, *fresh);

    const auto type = CRTTISystem::Get().FindType("CInventory");
    ASSERT_NE(type, nullptr);
    // Only the fields that CInventory itself registers are walked. Those of CInventoryBase have
    // their own check in the next test.
    for (const auto& field : type->GetOwnFields())
    {
        EXPECT_EQ(field->GetDescription(), "") << field->GetName();
    }
    for (const char* function : {"DropSelected", "OnDropAnimEnded"})
    {
        EXPECT_NE(type->FindFunction(function), nullptr) << function;
    }
    // "OnItemPickFromInv" is a trigger definition as well as an event list field. The trigger
    // "OnItemDrop" has no field of that name in the row above, where the nearest one is
    // "OnItemDropToInv", so the two spellings are not interchangeable.
    for (const char* trigger : {"OnItemPickFromInv", "OnItemDrop"})
    {
        EXPECT_NE(type->FindTriggerDef(trigger), nullptr) << trigger;
    }
}

// The bar's base as content sees it: its fields in registration order, none
// in a group of its own nor described, the run-time ones read-only; its
// "Open Behavior" group offers the open-behaviour classes; then the event
// and the seven script functions, "TimedOpen" alone with the value 1.
TEST_F(ItemFamilyClassesTest, TheInventoryBaseRegistersItsFieldsGroupEventAndFunctions)
{
    // Fields that show the bar's running state, such as "Slots Offset" and "Time to hide", are
    // registered among the others and stand in the row in their order. Moving one of them breaks
    // the comparison just as moving an editable field does.
    const RegisteredClass base = {
        "CInventoryBase",
        "CLogicObject",
        0,
        {{"Slots panel", "-> CPanel", 0, "", "", "", kNoFilter},
         {"Full Hide effect scenario", "-> CScenario", 0, "", "", "", kNoFilter},
         {"Revert Full Hide effect scenario", "-> CScenario", 0, "", "", "", kNoFilter},
         {"Slots slide speed", "float", 0, "100", "", "", kNoFilter},
         {"Slots distance", "float", 0, "80", "", "", kNoFilter},
         {"Auto hide delay", "float", 0, "1", "", "", kNoFilter},
         {"Slide Left Button", "-> CWidget", 0, "", "", "", kNoFilter},
         {"Slide Right Button", "-> CWidget", 0, "", "", "", kNoFilter},
         {"Can Be Closed", "bool", 0, "1", "", "", kNoFilter},
         {"Open Behavior", "", kList, "", "", "", kNoFilter},
         {"Show effect scenario", "-> CScenario", 0, "", "", "", kNoFilter},
         {"Hide effect scenario", "-> CScenario", 0, "", "", "", kNoFilter},
         {"Item Flight Root", "-> CWidget", 0, "", "", "", kNoFilter},
         {"Static Item Flight Root", "-> CWidget", 0, "", "", "", kNoFilter},
         {"m_MouseOver", "bool", 1, "0", "", "", kNoFilter},
         {"Counter", "bool", 1, "0", "", "", kNoFilter},
         {"Slots Offset", "vec2", 1, "0:0", "", "", kNoFilter},
         {"Ref Slot", "-> CSlotBase", 1, "", "", "", kNoFilter},
         {"Time to hide", "float", 1, "0", "", "", kNoFilter},
         {"Inventory Hidden", "bool", 1, "0", "", "", kNoFilter},
         {"OnCollected", "", kList, "", "Events", "Events", kNoFilter}}};
    const auto fresh = Make<CRttiClass>("Base", "CInventoryBase");
    ASSERT_NE(fresh, nullptr);
    ExpectRegistered(base, *fresh);

    const auto type = CRTTISystem::Get().FindType("CInventoryBase");
    ASSERT_NE(type, nullptr);
    for (const auto& field : type->GetOwnFields())
        EXPECT_EQ(field->GetDescription(), "") << field->GetName();

    const std::shared_ptr<CClassField> group = type->FindField("Open Behavior", "");
    ASSERT_NE(group, nullptr);
    // The provider is itself something to call, so it is checked for being set before the second
    // pair of parentheses on the next line runs it. Calling an empty one would throw and end the
    // test without a useful message.
    ASSERT_NE(group->GetListProvider(), nullptr);
    const std::shared_ptr<CDropDownList> classes = group->GetListProvider()();
    ASSERT_NE(classes, nullptr);
    std::vector<std::string> offered;
    for (int i = 0; i < classes->GetItemCount(); ++i)
        offered.push_back(classes->GetItemName(i));
    // An assertion and not an expectation, because front() on an empty vector is undefined.
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), "...") << "the empty choice first";
    // The five names must be among those offered, but the list may hold more and in another order.
    // A new behaviour class therefore does not break this check, and the loop further down covers
    // it.
    for (const char* behavior : {"CInvOpenBehavior", "CInvOpenBehaviorScenario", "CInvOpenBehaviorColor",
                                 "CInvOpenBehaviorMove", "CInvOpenBehaviorItemsBlock"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), behavior), offered.end()) << behavior;
    const std::shared_ptr<CClassTypeInfo> root = CRTTISystem::Get().FindType("CInvOpenBehavior");
    ASSERT_NE(root, nullptr);
    // Starts at 1 to pass over "...", which names no class. Each of the other entries must be a
    // registered type that is or derives from CInvOpenBehavior, since a choice from this list is
    // meant to become an object of the "Open Behavior" group.
    for (size_t i = 1; i < offered.size(); ++i)
    {
        const std::shared_ptr<CClassTypeInfo> each = CRTTISystem::Get().FindType(offered[i]);
        EXPECT_TRUE(each && each->IsKindOf(*root)) << offered[i] << " is offered";
    }

    // Function name and expected flags, in the order of registration.
    const std::vector<std::pair<std::string, int>> functions = {
        {"SlideForward", 0}, {"SlideBackward", 0},      {"Open", 0},
        {"Close", 0},        {"TimedOpen", 1},          {"NotifyOnMouseEnter", 0},
        {"NotifyOnMouseLeave", 0}};
    const std::shared_ptr<CClassTypeInfo> logic = CRTTISystem::Get().FindType("CLogicObject");
    ASSERT_NE(logic, nullptr);
    // Inherited functions stand before the class's own, so the total must be the base's count plus
    // these seven. The assertion also keeps the indexing below in range: if the base has n
    // functions, "SlideForward" is at n and "NotifyOnMouseLeave" at n + 6.
    ASSERT_EQ(type->GetFunctionCount(), logic->GetFunctionCount() + functions.size());
    for (size_t i = 0; i < functions.size(); ++i)
    {
        const std::shared_ptr<CFunctionDef> function = type->GetFunction(logic->GetFunctionCount() + i);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->GetName(), functions[i].first);
        EXPECT_EQ(function->GetFlags(), functions[i].second) << functions[i].first;
        EXPECT_EQ(function->GetArgumentCount(), 0) << functions[i].first;
    }
}

// A bar in a resource-collecting scene plays nothing: entering its location
// builds no reference slot nor strip, and its update runs no opening; the
// same bar in a played scene does both.
TEST_F(ItemFamilyClassesTest, ABarInAResourceCollectingSceneNeitherBuildsSlotsNorUpdates)
{
    // The same steps run in both kinds of scene, each pass with a scene and bar of its own, so the
    // flag given to CreateHierarchy is the only difference between the two outcomes.
    for (const bool collecting : {false, true})
    {
        SCOPED_TRACE(collecting ? "resource-collecting" : "played");
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(collecting);
        ASSERT_NE(scene, nullptr);
        const auto bar = std::dynamic_pointer_cast<CInventoryBase>(scene->CreateObject("Bar", "CInventoryBase", nullptr));
        ASSERT_NE(bar, nullptr);
        for (const char* name : {"S0", "S1"})
        {
            // The slots are created with the bar as their parent, and that alone makes them count
            // as its slots, as the check for two below shows before the location is entered.
            const auto slot = std::dynamic_pointer_cast<CSlotBase>(scene->CreateObject(name, "CInventorySlot", bar));
            ASSERT_NE(slot, nullptr) << name;
            slot->SetWidth(80.0f);
            slot->SetHeight(80.0f);
        }
        ASSERT_EQ(bar->GetSlots().size(), 2u);
        // Entering the location is what makes a played bar build its reference slot and fill its
        // row from 2 slots up to kMinimumSlots. In the collecting scene the row must still be the
        // 2 slots made above.
        scene->EnterLocation();
        EXPECT_EQ(bar->GetRefSlot() != nullptr, !collecting);
        EXPECT_EQ(bar->GetSlots().size(), collecting ? 2u : size_t(CInventoryBase::kMinimumSlots));
        bar->Open();
        // The bar is updated directly and not through its scene, so the difference in progress
        // comes from the bar's own check. How far a quarter of a second opens it is left open; the
        // played bar only has to have started.
        bar->Update(0.25f);
        if (collecting)
            EXPECT_FLOAT_EQ(bar->GetOpenProgress(), 0.0f);
        else
            EXPECT_GT(bar->GetOpenProgress(), 0.0f);
        scene->Finalize();
    }
}

// The first inventory of a played scene is the game's one: a second is
// refused with an error and never answers, not even once the first is gone;
// the next one made then takes its place. An inventory of a resource-collecting
// scene never registers and only declares the game sounds it plays.
TEST_F(ItemFamilyClassesTest, TheFirstInventoryIsTheGamesOneUntilItIsDestroyed)
{
    // Takes the place of the game's sound table and keeps the declared names in the order they
    // arrive. Playing reports success and records nothing, so the list holds declarations only.
    struct Declared final : IGameSoundTable
    {
        void RegisterSoundName(const std::string& name) override { names.push_back(name); }
        bool PlaySoundName(const std::string&) override { return true; }
        std::vector<std::string> names;
    };
    const auto sounds = std::make_shared<Declared>();
    // Installed before the first inventory is made, because the names are declared while an
    // inventory is being created. The local pointer keeps the table alive for the length of the
    // test.
    GameSoundTable::Install(sounds);
    LogCapture log;
    const auto first = Make<CInventory>("First", "CInventory");
    EXPECT_EQ(CInventory::GetInstance(), first);
    const auto second = Make<CInventory>("Second", "CInventory");
    // The log is counted and not merely searched, so the same check repeated below shows that
    // neither the third inventory nor the one in the collecting scene adds another error.
    EXPECT_EQ(log.Count("Attempt to register second singleton of CInventory"), 1u);
    EXPECT_EQ(CInventory::GetInstance(), first);

    // The second inventory is still alive at this point. The place nevertheless stays empty,
    // because an inventory tries for it only at its own initialisation and a refused one is not
    // remembered.
    m_scene->DestroyObject(first);
    EXPECT_EQ(CInventory::GetInstance(), nullptr) << "the refused one does not step in";
    const auto third = Make<CInventory>("Third", "CInventory");
    EXPECT_EQ(CInventory::GetInstance(), third);
    // The end of an inventory may clear the instance only if it is the registered one. Without
    // that comparison, destroying the refused second would take the place away from the third.
    m_scene->DestroyObject(second);
    EXPECT_EQ(CInventory::GetInstance(), third) << "a refused one's end leaves the instance alone";
    EXPECT_EQ(log.Count("Attempt to register second singleton of CInventory"), 1u);
    EXPECT_EQ(sounds->names, std::vector<std::string>{}) << "a played scene declares no sounds";

    // Here the place is already held by the third inventory, so an attempt to register would show
    // as a second error in the log. The count staying at 1 proves that no attempt is made.
    const std::shared_ptr<CHierarchy> resources = CreateHierarchy(true);
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(resources->CreateObject("Bar", "CInventory", nullptr), nullptr);
    EXPECT_EQ(CInventory::GetInstance(), third);
    EXPECT_EQ(log.Count("Attempt to register second singleton of CInventory"), 1u);
    EXPECT_EQ(sounds->names, (std::vector<std::string>{"Inventory_up", "Inventory_down", "Item_Pick_from_Inventory",
                                                       "Item_Putting_in_Inventory", "Hint_New_Evidence_Available"}));
    resources->Finalize();
    // The table is a local object of this test, so an empty pointer is installed at the end to
    // keep later tests from reaching it.
    GameSoundTable::Install(std::weak_ptr<IGameSoundTable>());
}

// The inventory registers at its initialisation with the scene, before any
// creation step runs, and unregisters at its destruction.
TEST_F(ItemFamilyClassesTest, AnInventoryRegistersAtItsInitialisation)
{
    // The instance is created straight from its type and not through Make, so that initialisation
    // can be run as a step of its own and the state looked at before and after it.
    const auto inventory = std::dynamic_pointer_cast<CInventory>(
        CRTTISystem::Get().FindType("CInventory")->CreateInstance(KELM_GUID::Create(), "Bar"));
    ASSERT_NE(inventory, nullptr);
    // Construction alone must not take the place. An instance that is created but never
    // initialised would otherwise block the real inventory.
    EXPECT_EQ(CInventory::GetInstance(), nullptr);
    inventory->Initialize(m_scene);
    EXPECT_EQ(CInventory::GetInstance(), inventory);
    // The test still holds its pointer here, so the object outlives this call. It is Destroy that
    // gives the place up, not the end of the last reference.
    inventory->Destroy();
    EXPECT_EQ(CInventory::GetInstance(), nullptr);
}

// "Item panel" gives the new-object panel and "Flight end Particle" the
// particle effect only when they name an object of that class.
TEST_F(ItemFamilyClassesTest, TheInventoryReadsItsPanelAndParticleOnlyOfTheirClasses)
{
    const auto inventory = Make<CInventory>("Bar", "CInventory");
    ASSERT_NE(inventory, nullptr);
    // One inventory serves all the rows, and each row sets the reference anew. The "CPanel" rows
    // matter most: CNewObjectPanel derives from CPanel, so a plain panel is a near match that the
    // getter must still turn down by giving null.
    const struct
    {
        const char* field;
        const char* targetClass; // nullptr: the reference is left empty
        bool given;
    } rows[] = {
        {"Item panel", nullptr, false},
        {"Item panel", "CPanel", false},
        {"Item panel", "CNewObjectPanel", true},
        {"Flight end Particle", nullptr, false},
        {"Flight end Particle", "CPanel", false},
        {"Flight end Particle", "CParticleEffect2D", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.field) + " -> " + (row.targetClass ? row.targetClass : "nothing"));
        const std::shared_ptr<CHierarchyObject> target =
            row.targetClass ? Make("Target", row.targetClass) : nullptr;
        // With no target this sets the reference to nothing, which is the empty case the first row
        // of each field expects to read as null.
        Refer(*inventory, row.field, target);
        // The two getters return pointers to different classes, and the conditional operator needs
        // one common type, so both are converted to the base pointer. That also lets the result be
        // compared with the target directly.
        const std::shared_ptr<CHierarchyObject> read =
            std::string(row.field) == "Item panel" ? std::shared_ptr<CHierarchyObject>(inventory->GetNewObjectPanel())
                                                   : std::shared_ptr<CHierarchyObject>(inventory->GetFlightEndParticle());
        EXPECT_EQ(read, row.given ? target : nullptr);
        // Removed before the next row, which makes another object under the same name "Target".
        if (target)
            m_scene->DestroyObject(target);
    }
}

// Values other than the defaults for every field that holds one.
struct Settings
{
    const char* className;
    std::vector<std::pair<const char*, const char*>> texts;      // field, value
    std::vector<std::pair<const char*, const char*>> references; // field, object name
};

// A value equal to its default would prove nothing, since a field lost in the file would read back
// the same. So "Block", which defaults to 1, is set to 0, while "Freeze", which defaults to 0, is
// set to 1. The picture path holds a space and an "&", a character that XML has to escape.
// "Reverse" is not in the conditions' own rows of Family(), so it also tries an inherited field.
const std::vector<Settings>& NonDefaults()
{
    static const std::vector<Settings> settings = {
        {"CAddItemAction",
         {{"Instant Collect", "1"}, {"Collect From Cursor Position", "1"}, {"Custom Pick Tetxure", "fly/key & co.png"}},
         {{"Target", "Giver"}}},
        {"CUseItemAction", {{"Action", "2"}, {"Deactivate Owner", "1"}}, {{"Target", "Thing"}}},
        {"CDropItemAction", {}, {{"Target", "Thing"}}},
        {"CDestroyItemAction", {}, {{"Target", "Thing"}}},
        {"CBlockInventoryAction", {{"Block", "0"}}, {}},
        {"CFreezeInventoryAction", {{"Freeze", "1"}, {"As Slided in", "1"}}, {}},
        {"CSetInventoryAutoHidingAction", {{"Enable auto hiding", "0"}}, {}},
        {"CSwapStaticAction", {}, {{"Target", "Giver"}}},
        {"CItemInInvCondition", {{"Reverse", "1"}}, {{"Item", "Thing"}}},
        {"CItemPickedCondition", {{"Is bad Item condition", "1"}}, {{"Item", "Thing"}}},
        {"CItemUsedUpCondition", {}, {{"Item", "Thing"}}},
        {"CItemOnMapCondition", {}, {{"Item", "Thing"}}},
        {"CItemIsCompletedCondition", {}, {{"Target", "Thing"}}},
        {"CItemInBoxCondition", {{"Reverse", "1"}}, {{"ItemBox", "Socket"}, {"Item", "Thing"}}},
        {"CItemLogicSettings", {{"Drop Item On Wrong Move", "1"}}, {}},
        {"CLevelActions", {{"On enter only once", "0"}, {"OnEnterAlreadyInvoked", "1"}}, {}},
    };
    return settings;
}

class ItemFamilyRoundTripTest : public ActionFixture, public testing::WithParamInterface<const char*>
{
protected:
    // Returns nothing because ASSERT_NE needs a void function. A failed assertion leaves only this
    // function, and the test that called it goes on.
    void Populate()
    {
        // The three objects that the rows refer to are made first, since the references below are
        // resolved by looking these names up in the scene.
        Make("Thing", "CItem");
        Make("Giver", "CItemObject");
        Make("Socket", "CItemBox");
        for (const Settings& s : NonDefaults())
        {
            // The prefix gives each object a name tied to its class, such as "SetCUseItemAction",
            // and keeps it apart from the three targets.
            const auto object = Make<CRttiClass>(std::string("Set") + s.className, s.className);
            ASSERT_NE(object, nullptr);
            for (const auto& [field, text] : s.texts)
                SetText(*object, field, text);
            for (const auto& [field, target] : s.references)
                Refer(*object, field, FindInScene(target));
        }
    }
};

TEST_P(ItemFamilyRoundTripTest, EveryClassKeepsItsValuesThroughTheFileForm)
{
    Populate();
    // The snapshot turns each listed field into a line of text, with a reference written as "-> "
    // and its target's name. Comparing text lets the old and the new scene be compared although
    // their objects are different ones.
    const std::vector<std::string> before = RowSnapshot(NonDefaults());
    // These samples show that the values really were set. Without them, two snapshots of untouched
    // defaults would be equal and the round trip would pass without testing anything.
    EXPECT_THAT(before, testing::Contains("CAddItemAction.Target = -> Giver"));
    EXPECT_THAT(before, testing::Contains("CAddItemAction.Custom Pick Tetxure = fly/key & co.png"));
    EXPECT_THAT(before, testing::Contains("CUseItemAction.Action = 2"));
    EXPECT_THAT(before, testing::Contains("CLevelActions.OnEnterAlreadyInvoked = 1"));
    EXPECT_THAT(before, testing::Contains("CItemPickedCondition.Item = -> Thing"));
    EXPECT_THAT(before, testing::Contains("CItemInBoxCondition.ItemBox = -> Socket"));

    // The parameter is a C string, so it is made into a std::string first. Comparing the pointers
    // directly would test addresses and not text.
    ReloadScene(std::string(GetParam()) == "binary");
    // Equality of the whole list also covers the references: after the reload each one must have
    // found its target again by the time the snapshot is taken.
    EXPECT_EQ(RowSnapshot(NonDefaults()), before);
}

// No name generator is given, so the cases are numbered in the test output: 0 is the XML form and
// 1 the binary one.
INSTANTIATE_TEST_SUITE_P(Forms, ItemFamilyRoundTripTest, testing::Values("xml", "binary"));
} // namespace
} // namespace ItemFamilyClassesTests
