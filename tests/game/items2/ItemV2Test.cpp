// The second item system in a running game: definitions and instances,
// owners, the pickup, the item widget's pointer handling, drags and flights,
// appearances, the destroy action and the picked condition, saves.
#include "ItemV2TestSupport.h"
#include "game/ClassTables.h"

#include "core/Kelm.h"
#include "game/hud/HUD.h"
#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemV2Logic.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "kernel/LoggerImpl.h"
#include "objects/GameServices.h"
#include "objects/HintSearch.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "values/Guid.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <mutex>

namespace Tarvo::Test
{
namespace
{
// The marker for a missing runtime or cursor differs from the empty name, so a check that a layer
// is empty fails when there is no cursor at all instead of passing by accident.
std::string CursorOnLayer(int layer)
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
    return cursor ? cursor->GetLayerCursor(layer).name : "<no cursor>";
}
} // namespace

// Adds the context label lookup to the game fixture. Tests that need a running scene call Start
// first: with true the inventory accepts items sent to it, with false the plain inventory refuses
// them, so the argument decides whether a click or a pick can move anything.
class ItemV2Test : public ItemV2GameTest
{
protected:
    std::shared_ptr<CBaseLabel> ContextLabel() const { return Find<CBaseLabel>("HUD.Context"); }
};

// ---- Definitions, instances and the pickup on entering

TEST_F(ItemV2Test, EnteringGivesThePickupOneInstanceWithAHiddenAppearanceAndReEntryMakesNone)
{
    Start(false);
    const auto pickup = Pickup();
    ASSERT_NE(pickup, nullptr);
    const std::shared_ptr<CItemV2Instance> item = pickup->GetItemInstance();
    ASSERT_NE(item, nullptr);
    // Parent and owner are checked apart because they are separate records: the parent places the
    // instance in the scene tree, the owner is the holder that transfers and clicks go by. Both
    // must name the pickup once it has spawned its item.
    EXPECT_EQ(item->GetParentObject(), pickup);
    EXPECT_EQ(item->GetOwner(), pickup);
    EXPECT_EQ(item->GetDefinition(), Coin());
    EXPECT_TRUE(item->IsAlive());
    EXPECT_EQ(item->GetName(), CItemV2Def::InstanceNameFor(item->GetGUID()));
    const std::shared_ptr<CItemV2Widget> widget = pickup->GetItemWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetName(), "__ItemV2Widget");
    EXPECT_EQ(widget->GetParentObject(), pickup);
    EXPECT_FALSE(widget->IsAppearanceVisible());
    ASSERT_NE(widget->GetAppearance(), nullptr);
    EXPECT_FALSE(widget->GetAppearance()->GetVisibleFlag());
    // Pickups Count falls when an item is spawned, not when it leaves. The 1 read here is what
    // remains beyond the item already held; once that item has gone and the next is spawned, the
    // same pickup reads 0.
    EXPECT_EQ(pickup->GetPickupsCount(), 1);
    EXPECT_EQ(Coin()->GetCreatedInstances(), 1);

    // Entering again must find the held item and keep it. A second spawn would show in three
    // places: another instance, a count of 0 and two created instances.
    pickup->EnterLocation();
    EXPECT_EQ(pickup->GetItemInstance(), item);
    EXPECT_EQ(pickup->GetPickupsCount(), 1);
    EXPECT_EQ(Coin()->GetCreatedInstances(), 1);
}

// What scenes and saves name: the definition's and the instance's fields in
// registration order with their kinds and defaults; the instance's are all
// read-only; the definition's presets group offers the preset classes.
TEST_F(ItemV2Test, TheDefinitionAndTheInstanceRegisterTheirFieldsInOrder)
{
    Start(false);
    constexpr const char* kImageFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;"
                                         "All image formats (*.dds *.jpg *.jpeg *.png)";
    constexpr uint32_t kGroup = 0xA0; // a group of child objects: 0x80, with the 0x20 the reflection layer adds
    const std::vector<RegisteredClass> family = {
        {"CItemV2Def",
         "CHierarchyObject",
         0,
         {{"Item Name", "string", kFieldDisplayText, ""},
          {"Max Instances", "int32", 0, "0"},
          {"Default Texture Name", "string", kFieldFileName, "", "", "", kImageFilter},
          {"Default Appearance", "-> CItemV2Appearance", 0, ""},
          {"Appearances", "", kGroup, ""},
          {"Created Instances", "int32", kFieldReadOnly, "0"}}},
        {"CItemV2Instance",
         "CHierarchyObject",
         0,
         {{"Definition", "-> CItemV2Def", kFieldReadOnly, ""},
          {"Widget", "-> CItemV2Widget", kFieldReadOnly, ""},
          {"Item Owner", "-> CItemV2Owner", kFieldReadOnly, ""},
          {"IsAlive", "bool", kFieldReadOnly, "0"}}},
    };
    const auto screen = m_scene->FindObjectByPath("Screen");
    // The callback gives the checker a newly created object of each class, so the defaults in the
    // table are compared with values that no test has touched. The prefix on the name keeps it
    // apart from the objects already on the screen.
    ExpectRegistered(family, [&](const std::string& className)
                     { return std::static_pointer_cast<CRttiClass>(
                           m_scene->CreateObject("Fresh" + className, className, screen)); });

    const std::shared_ptr<CClassField> group = CRTTISystem::Get().FindType("CItemV2Def")->FindField("Appearances", "");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetListProvider(), nullptr);
    // The provider is itself a function: the first pair of parentheses fetches it and the second
    // calls it to build the list.
    const std::shared_ptr<CDropDownList> classes = group->GetListProvider()();
    ASSERT_NE(classes, nullptr);
    const std::shared_ptr<CClassTypeInfo> preset = CRTTISystem::Get().FindType("CItemAppearancePreset");
    ASSERT_NE(preset, nullptr);
    ASSERT_GT(classes->GetItemCount(), 0);
    EXPECT_EQ(classes->GetItemName(0), "...") << "the list's empty choice comes first";
    bool offersPreset = false;
    // The loop starts at 1 because entry 0 is the empty choice and names no class. The kind check
    // alone would also pass for a list of derived classes, so the flag separately demands that the
    // preset class itself is offered.
    for (int i = 1; i < classes->GetItemCount(); ++i)
    {
        const std::string name = classes->GetItemName(i);
        offersPreset = offersPreset || name == "CItemAppearancePreset";
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(name);
        EXPECT_TRUE(type && type->IsKindOf(*preset)) << name << " is offered";
    }
    EXPECT_TRUE(offersPreset);
}

// The appearance base adds no field; the simple appearance one read-only
// texture name without a file filter.
TEST_F(ItemV2Test, TheAppearanceClassesRegisterTheirFields)
{
    Start(false);
    const std::vector<RegisteredClass> family = {
        {"CItemV2Appearance", "CWidget", 0, {}},
        {"CItemV2SimpleAppearance", "CItemV2Appearance", 0, {{"Texture Name", "string", kFieldReadOnly, "", "", "", ""}}},
    };
    const auto screen = m_scene->FindObjectByPath("Screen");
    ExpectRegistered(family, [&](const std::string& className)
                     { return std::static_pointer_cast<CRttiClass>(
                           m_scene->CreateObject("Fresh" + className, className, screen)); });
}

// Each of the four words is read as a little-endian 32-bit number. data2 and data3 form one word
// with data3 on top, so 9ABC and DEF0 give DEF09ABC, and the bytes 11 22 33 44 give 44332211.
TEST_F(ItemV2Test, AnInstanceIsNamedAfterTheFirstFourWordsOfItsGuid)
{
    KELM_GUID guid;
    const uint8_t bytes[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                               0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    guid.data1 = 0x12345678u;
    guid.data2 = 0x9ABCu;
    guid.data3 = 0xDEF0u;
    // Only the last eight bytes of the array go into the guid; the first three fields are set
    // directly beside it, with the values that the first eight bytes spell in little-endian order.
    std::copy(bytes + 8, bytes + 16, guid.data4);
    // The scope is filled with ones to show that it leaves no trace in the name.
    guid.scope = 0xFFFFFFFFu;
    EXPECT_EQ(CItemV2Def::InstanceNameFor(guid), "__ItemV2Instance_12345678_DEF09ABC_44332211_88776655");
    KELM_GUID small;
    small.data1 = 0x1u;
    // Byte 3 is the highest byte of the third word, so 0A there gives A000000, with seven digits.
    // The words are written without leading zeros, which means that instance names have no fixed
    // length.
    small.data4[3] = 0x0A;
    EXPECT_EQ(CItemV2Def::InstanceNameFor(small), "__ItemV2Instance_1_0_A000000_0");
}

TEST_F(ItemV2Test, TheDefinitionsLimitRefusesTheFourthCreationAndANegativeLimitAtOnce)
{
    Start(false);
    const auto coin = Coin();
    // The pickup's own item already counts as the first creation, so this call and the next bring
    // the definition to its limit of 3.
    ASSERT_NE(Make(coin), nullptr);
    const std::shared_ptr<CItemV2Instance> third = Make(coin);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(coin->GetCreatedInstances(), 3);
    CItemV2Instance::DestroyInstance(third);
    // Cleared so that the count of one message belongs to the refused creation below and to
    // nothing before it.
    m_log->Clear();
    EXPECT_EQ(Make(coin), nullptr) << "destroying an instance gives no creation back";
    EXPECT_EQ(m_log->Count("Max instances number (3) has been reached for definition 'Coin'"), 1u);
    EXPECT_EQ(coin->GetCreatedInstances(), 3);

    const auto gem = Gem();
    // A negative limit refuses even the first creation, with the count still at 0, whereas a limit
    // of 0 means no limit, as the five creations further down show. A refusal leaves the count
    // where it was.
    gem->SetMaxInstances(-1);
    EXPECT_EQ(Make(gem), nullptr);
    EXPECT_EQ(gem->GetCreatedInstances(), 0);
    EXPECT_TRUE(m_log->Contains("Max instances number (-1) has been reached for definition 'Gem'"));
    gem->SetMaxInstances(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(Make(gem), nullptr);
    EXPECT_EQ(gem->GetCreatedInstances(), 5);
}

// A stored count of the largest int: without a limit the definition still
// makes instances and its count stays there; at a limit of the largest int
// it refuses.
TEST_F(ItemV2Test, ADefinitionWithAStoredCountOfTheLargestIntCountsNoFurther)
{
    Start(false);
    const auto gem = Gem();
    gem->SetMaxInstances(0);
    // The field is registered as read-only, yet this helper can write it, which stands in for a
    // loaded count that no test could reach by making instances.
    ASSERT_TRUE(SetPropertyValue(*gem, "Created Instances", std::numeric_limits<int>::max()));
    // Adding one to the largest int would overflow, which is undefined for a signed number, so the
    // creation must succeed while the count holds still.
    EXPECT_NE(Make(gem), nullptr);
    EXPECT_EQ(gem->GetCreatedInstances(), std::numeric_limits<int>::max());
    // Now the count equals the limit, and the usual refusal applies even though the count can no
    // longer grow past it.
    gem->SetMaxInstances(std::numeric_limits<int>::max());
    EXPECT_EQ(Make(gem), nullptr);
    EXPECT_EQ(gem->GetCreatedInstances(), std::numeric_limits<int>::max());
}

TEST_F(ItemV2Test, AnInstanceKeepsItsFirstDefinitionAndLosesItsNameWithIt)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> item = Make(Gem());
    ASSERT_NE(item, nullptr);
    // The first attachment is final: neither another definition nor null replaces it, and both
    // attempts answer false without changing the item's name.
    EXPECT_FALSE(item->AttachToDefinition(Coin()));
    EXPECT_FALSE(item->AttachToDefinition(nullptr));
    EXPECT_EQ(item->GetDefinition(), Gem());
    EXPECT_EQ(item->GetItemName(), "Gem");
    m_log->Clear();
    EXPECT_FALSE(item->Use(Door()));
    EXPECT_TRUE(m_log->Contains("Use is not implemented for CItemV2Instance class"));
    EXPECT_EQ(item->GetWidget(false), nullptr) << "asking without create makes nothing";
    // The test's own pointer keeps the instance object in memory while its definition is
    // destroyed. The instance must then answer null and an empty name rather than reach for the
    // lost definition.
    m_scene->DestroyObject(Gem());
    EXPECT_EQ(item->GetDefinition(), nullptr);
    EXPECT_EQ(item->GetItemName(), "") << "the name went with the definition";
}

// ---- The pointer over an item

TEST_F(ItemV2Test, HoveringAnActivePickupsItemShowsTheHandAndTheNameAndLeavingClearsBoth)
{
    Start(false);
    const auto pickup = Pickup();
    const auto label = ContextLabel();
    ASSERT_NE(label, nullptr);
    const auto hud = Find<CHUD>("HUD");
    ASSERT_NE(hud, nullptr);
    // This point lies on the pickup's item, and x 300 further down lies off it. The pushed move
    // takes effect in the frames that follow, so the cursor and the HUD are read only after those
    // have run.
    PushMove(650, 150);
    Frames(2);
    EXPECT_EQ(CursorOnLayer(CItemV2Widget::kCursorLayer), "Hand");
    EXPECT_EQ(label->GetText(), "Coin");
    EXPECT_TRUE(hud->IsCursorContextShown());
    PushMove(300, 150);
    Frames(2);
    // An empty name means that the layer was cleared while a cursor still exists. For the context,
    // the shown state is what counts after leaving; the label's text is not checked again.
    EXPECT_EQ(CursorOnLayer(CItemV2Widget::kCursorLayer), "");
    EXPECT_FALSE(hud->IsCursorContextShown());

    std::set<int> kinds;
    pickup->GetItemWidget()->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, (std::set<int>{0})) << "an item in a pickup is clicked, never dragged";
    pickup->SetActive(false);
    // Emptied before the second query, so that a gesture left from the active pickup cannot be
    // taken for an answer of the inactive one.
    kinds.clear();
    pickup->GetItemWidget()->GetExpectedGestures(kinds);
    EXPECT_TRUE(kinds.empty());
    // The pointer returns to the very place that gave the hand before, so the missing hand and the
    // missing name can come only from the pickup being inactive.
    PushMove(650, 150);
    Frames(2);
    EXPECT_EQ(CursorOnLayer(CItemV2Widget::kCursorLayer), "");
    EXPECT_FALSE(hud->IsCursorContextShown());
}

// A refusal must leave no side effect. If the pickup treated the click as a departure it would
// spawn a second coin, so the created count of 1 and the absent fade matter as much as the
// unchanged owner.
TEST_F(ItemV2Test, AClickOnThePickupsItemLeavesItWhenThePlainInventoryRefusesIt)
{
    Start(false);
    const auto pickup = Pickup();
    const std::shared_ptr<CItemV2Instance> item = pickup->GetItemInstance();
    PushMove(650, 150);
    Frames(1);
    // Press and release go into separate frames at one point, after a frame in which the pointer
    // has already arrived, so the input is seen as a click on the item and not as a drag.
    PushButton(true, SDL_BUTTON_LEFT, 650, 150);
    Frames(1);
    PushButton(false, SDL_BUTTON_LEFT, 650, 150);
    Frames(3);
    EXPECT_EQ(pickup->GetItemInstance(), item);
    EXPECT_EQ(item->GetOwner(), pickup);
    EXPECT_EQ(Coin()->GetCreatedInstances(), 1);
    EXPECT_FALSE(pickup->IsFading());
}

TEST_F(ItemV2Test, AClickSendsThePickupsItemFlyingIntoTheInventoryAndTheUsedUpPickupFadesOut)
{
    Start(true);
    const auto pickup = Pickup();
    const auto inventory = Find<CAcceptingItemInventory>("Inventory");
    ASSERT_NE(inventory, nullptr);
    const std::shared_ptr<CItemV2Instance> first = pickup->GetItemInstance();
    // Used twice with the same coordinates, since the next item spawns in the place of the one
    // that left. Just one frame follows the release, which leaves the flight still under way for
    // the checks after the first click.
    const auto click = [&] {
        PushMove(650, 150);
        Frames(1);
        PushButton(true, SDL_BUTTON_LEFT, 650, 150);
        Frames(1);
        PushButton(false, SDL_BUTTON_LEFT, 650, 150);
        Frames(1);
    };
    click();
    // Ownership changes at once, while the widget is still on its way. Code that asks the slot for
    // its item must not wait for the flight to end.
    EXPECT_EQ(Slot(1)->GetItemInstance(), first);
    const std::shared_ptr<CItemV2Widget> widget = first->GetWidget(false);
    EXPECT_TRUE(widget->IsFlying()) << "it flies in";
    EXPECT_EQ(widget->GetParentObject(), Slot(1));
    const std::shared_ptr<CItemV2Instance> second = pickup->GetItemInstance();
    ASSERT_NE(second, nullptr) << "the pickup spawned the next";
    EXPECT_NE(second, first);
    // The second coin is already in the pickup when the count reads 0: it was counted at its
    // spawn. A count of 0 with an item in hand is therefore a normal state and starts no fade.
    EXPECT_EQ(pickup->GetPickupsCount(), 0);
    EXPECT_GT(FlyHome(widget), 0);
    EXPECT_TRUE(Covers(*widget, *Slot(1)));
    EXPECT_EQ(inventory->placed, (std::vector<std::string>{"Coin"}));
    EXPECT_TRUE(widget->IsAppearanceVisible()) << "in the slot the item shows";

    // This click takes the last coin. The count is 0 and the pickup is empty, so nothing new is
    // spawned and the fade begins.
    click();
    EXPECT_EQ(Slot(2)->GetItemInstance(), second);
    EXPECT_EQ(pickup->GetItemInstance(), nullptr);
    EXPECT_TRUE(pickup->IsFading());
    // Input is cut off at the start of the fade and not at its end, so a fading pickup cannot be
    // clicked again.
    EXPECT_FALSE(pickup->IsEnabled());
    // Thirty frames still fall within the fade and three more finish it, so the two checks enclose
    // its end closely. A longer or shorter fade, or another frame step, needs new numbers here.
    Frames(30);
    EXPECT_TRUE(pickup->IsFading()) << "the fade lasts 0.5 s";
    Frames(3);
    EXPECT_FALSE(pickup->IsFading());
    EXPECT_FALSE(pickup->IsEnabled()) << "a used-up pickup ends disabled";
    EXPECT_FALSE(pickup->GetVisibleFlag());
    // Two coins were made in all, one by entering and one after the first click; emptying the
    // pickup makes no third.
    EXPECT_EQ(Coin()->GetCreatedInstances(), 2);
}

// Pickups by their counts, each picked (as the automatic play does) into the
// accepting inventory until it is full.
TEST_F(ItemV2Test, APickupHandsOutItsCountAndThenFadesOutOrStays)
{
    Start(true);
    const auto screen = m_scene->FindObjectByPath("Screen");
    // Each case makes three pick attempts against two free slots. With a count of 1, the single
    // item goes and the pickup fades. With -1 the count stays as it is, two items go, and the
    // third is refused for want of room, so the pickup still holds it. With 0 nothing is spawned,
    // and without the automatic fade the empty pickup simply stays.
    const struct
    {
        const char* what;
        int count;
        bool autoFade;
        int picked;     // items that reached the inventory
        int countAfter; // "Pickups Count" afterwards
        bool fading;
        bool holding;   // the pickup still holds an item
    } cases[] = {
        {"one, fading", 1, true, 1, 0, true, false},
        {"never runs out", -1, true, 2, -1, false, true},
        {"none, staying", 0, false, 0, 0, false, false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both slots are emptied first, so every case starts with the same room and the items of
        // one case do not limit the next.
        for (int slot = 1; slot <= 2; ++slot)
            if (const std::shared_ptr<CItemV2Instance> held = Slot(slot)->GetItemInstance())
                CItemV2Instance::DestroyInstance(held);
        const auto pickup = std::dynamic_pointer_cast<CItemV2Pickup>(
            m_scene->CreateObject("Pickup" + std::to_string(n++), "CItemV2Pickup", screen));
        ASSERT_NE(pickup, nullptr);
        // The definition, the count and the fade setting must be in place before the pickup enters
        // the location, because entering is what spawns the first item from them.
        ASSERT_TRUE(pickup->FindProperty("Definition", "")->SetValue(Gem()->GetGUID()));
        ASSERT_TRUE(pickup->FindProperty("Pickups Count", "")->SetFromString(std::to_string(c.count)));
        ASSERT_TRUE(pickup->FindProperty("Auto Fade Out", "")->SetFromString(c.autoFade ? "1" : "0"));
        pickup->EnterLocation();
        int picked = 0;
        for (int i = 0; i < 3; ++i)
        {
            // Remembered before the pick, because a successful pick puts the next spawned item in
            // its place.
            const std::shared_ptr<CItemV2Instance> item = pickup->GetItemInstance();
            pickup->Pick();
            // The owner tells whether the pick worked. A refused item still belongs to the pickup,
            // and an empty pickup gives null, which counts as nothing picked.
            if (item && item->GetOwner() != pickup)
                ++picked;
        }
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(pickup->GetPickupsCount(), c.countAfter);
        EXPECT_EQ(pickup->IsFading(), c.fading);
        EXPECT_EQ(pickup->IsEnabled(), !c.fading);
        EXPECT_EQ(pickup->HasItemInstance(), c.holding);
        // No frame has run since the picks, so even a pickup that has begun its fade still carries
        // its visible flag.
        EXPECT_TRUE(pickup->GetVisibleFlag());
    }
}

TEST_F(ItemV2Test, APickupWhoseDefinitionIsAtItsLimitStaysEmptyQuietly)
{
    Start(false);
    const auto coin = Coin();
    // Makes coins until the definition refuses. The loop ends because this definition has a limit;
    // with a limit of 0 it would run on.
    while (Make(coin))
    {
    }
    const auto pickup = std::dynamic_pointer_cast<CItemV2Pickup>(
        m_scene->CreateObject("Late", "CItemV2Pickup", m_scene->FindObjectByPath("Screen")));
    ASSERT_TRUE(pickup->FindProperty("Definition", "")->SetValue(coin->GetGUID()));
    pickup->EnterLocation();
    EXPECT_FALSE(pickup->HasItemInstance());
    // The count keeps its default of 1, because a refused creation hands nothing out. The empty
    // pickup then takes no input and its pick answers false.
    EXPECT_EQ(pickup->GetPickupsCount(), 1) << "nothing was handed out";
    EXPECT_FALSE(pickup->IsInteractive());
    EXPECT_FALSE(pickup->Pick());
}

// Three to hand out: each pick reaches the inventory and the next spawns;
// after the third leaves the pickup fades out and takes no more input.
TEST_F(ItemV2Test, APickupOfThreeHandsOutThreeAndFadesOutAfterTheThird)
{
    Start(true);
    const auto pickup = std::dynamic_pointer_cast<CItemV2Pickup>(
        m_scene->CreateObject("Three", "CItemV2Pickup", m_scene->FindObjectByPath("Screen")));
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(pickup->FindProperty("Definition", "")->SetValue(Gem()->GetGUID()));
    ASSERT_TRUE(pickup->FindProperty("Pickups Count", "")->SetFromString("3"));
    pickup->EnterLocation();
    for (int n = 1; n <= 3; ++n)
    {
        SCOPED_TRACE(n);
        // The slot is cleared each round so that every item arrives in the first slot. Without
        // this the second item would go to the other slot and the check after the pick would look
        // in the wrong place.
        if (const std::shared_ptr<CItemV2Instance> held = Slot(1)->GetItemInstance())
            CItemV2Instance::DestroyInstance(held);
        const std::shared_ptr<CItemV2Instance> item = pickup->GetItemInstance();
        ASSERT_NE(item, nullptr);
        // With item n in the pickup the count is 3 - n: 2 in the first round, 1 in the second and
        // 0 in the third.
        EXPECT_EQ(pickup->GetPickupsCount(), 3 - n);
        // In the third round the count is already 0 and still no fade runs, since the last item
        // has not left yet.
        EXPECT_FALSE(pickup->IsFading());
        pickup->Pick();
        EXPECT_EQ(Slot(1)->GetItemInstance(), item);
        // Picks one and two bring up the next item within the same call, with no frame in between;
        // after the third the pickup stays empty.
        EXPECT_EQ(pickup->HasItemInstance(), n < 3);
    }
    EXPECT_EQ(Gem()->GetCreatedInstances(), 3);
    EXPECT_EQ(pickup->GetPickupsCount(), 0);
    EXPECT_TRUE(pickup->IsFading());
    EXPECT_FALSE(pickup->IsEnabled());
}

// The "OnPick" actions run when the item is picked, not when it is clicked,
// and not when the pickup cannot be picked.
TEST_F(ItemV2Test, ThePickupsOnPickActionsRunOnAPickButNotOnAClick)
{
    Start(true);
    const auto pickup = Pickup();
    // The part of the name before the underscore is the name of the group, and the object is a
    // child of the pickup. This is how the action comes to be among those that run on a pick.
    const auto log = m_scene->CreateObject("OnPick_log", "CLogDebugInfoAction", pickup);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->FindProperty("Log text", "")->SetFromString("event picked"));
    const std::shared_ptr<CItemV2Instance> first = pickup->GetItemInstance();
    ASSERT_NE(first, nullptr);

    // The refusal for an inactive pickup has to come before the actions run, otherwise the log
    // would already hold the text while the item stays where it is.
    pickup->SetActive(false);
    EXPECT_FALSE(pickup->Pick());
    EXPECT_EQ(m_log->Count("event picked"), 0u);
    EXPECT_EQ(pickup->GetItemInstance(), first);
    pickup->SetActive(true);

    PushMove(650, 150);
    Frames(1);
    PushButton(true, SDL_BUTTON_LEFT, 650, 150);
    Frames(1);
    PushButton(false, SDL_BUTTON_LEFT, 650, 150);
    Frames(1);
    // The item did reach the inventory, so the empty log cannot be blamed on a click that failed:
    // a click sends the item off on a path that leaves the actions out.
    EXPECT_EQ(Slot(1)->GetItemInstance(), first);
    EXPECT_EQ(m_log->Count("event picked"), 0u) << "a click does not run them";

    const std::shared_ptr<CItemV2Instance> second = pickup->GetItemInstance();
    ASSERT_NE(second, nullptr);
    // The same pickup, now picked by a direct call, runs the action once. The total of one also
    // shows that the earlier refused pick and the click added nothing later.
    pickup->Pick();
    EXPECT_EQ(Slot(2)->GetItemInstance(), second);
    EXPECT_EQ(m_log->Count("event picked"), 1u);
}

// The pickup as content names it: its own fields in registration order, the
// picture's file name with the image filter, and "OnPick" as a group of
// actions in the editor group "Events".
TEST_F(ItemV2Test, ThePickupRegistersItsFieldsInOrder)
{
    Start(false);
    constexpr const char* kImageFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;"
                                         "All image formats (*.dds *.jpg *.jpeg *.png)";
    constexpr uint32_t kGroup = 0xA0; // a group of child objects: 0x80, with the 0x20 the reflection layer adds
    const auto screen = m_scene->FindObjectByPath("Screen");
    ExpectRegistered({{"CItemV2Pickup",
                       "CItemV2Owner",
                       0,
                       {{"Texture Name", "string", kFieldFileName, "", "", "", kImageFilter},
                        {"Definition", "-> CItemV2Def", 0, ""},
                        {"Pickups Count", "int32", 0, "1"},
                        {"Show Item", "bool", 0, "0"},
                        {"Auto Fade Out", "bool", 0, "1"},
                        {"OnPick", "", kGroup, "", "Events", "Events"}}}},
                     [&](const std::string& className)
                     { return std::static_pointer_cast<CRttiClass>(
                           m_scene->CreateObject("Fresh" + className, className, screen)); });
    // The second argument is the editor group. The field sits in "Events", so it is looked up with
    // that group, unlike the definition's presets, which are found under an empty one.
    const std::shared_ptr<CClassField> group = CRTTISystem::Get().FindType("CItemV2Pickup")->FindField("OnPick", "Events");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetListProvider(), nullptr);
    const std::shared_ptr<CDropDownList> classes = group->GetListProvider()();
    ASSERT_NE(classes, nullptr);
    // Entry 1 is read next, so the list must hold at least two entries.
    ASSERT_GT(classes->GetItemCount(), 1);
    EXPECT_EQ(classes->GetItemName(1), "CActionLogic");
}

// What saves and files name of an owner: "Active" first, then the two
// read-only references to what it holds; a scene slot adds nothing.
TEST_F(ItemV2Test, TheOwnerRegistersItsFieldsInOrder)
{
    Start(false);
    const auto screen = m_scene->FindObjectByPath("Screen");
    ExpectRegistered({{"CItemV2Owner",
                       "CWidget",
                       0,
                       {{"Active", "bool", 0, "1"},
                        {"Item Instance", "-> CItemV2Instance", kFieldReadOnly, ""},
                        {"Item Widget", "-> CItemV2Widget", kFieldReadOnly, ""}}},
                      {"CItemV2Slot", "CItemV2Owner", 0, {}}},
                     [&](const std::string& className)
                     { return std::static_pointer_cast<CRttiClass>(
                           m_scene->CreateObject("Fresh" + className, className, screen)); });
}

// The pickup's own picture: made 100 x 100 with blend mode 1 and the pickup's
// colour; shown only while the pickup is visible and names a texture; a new
// width or height resizes it.
TEST_F(ItemV2Test, ThePickupsPictureFollowsItsTextureNameVisibilityAndSize)
{
    Start(false);
    const auto pickup = std::dynamic_pointer_cast<CItemV2Pickup>(
        m_scene->CreateObject("Pictured", "CItemV2Pickup", m_scene->FindObjectByPath("Screen")));
    ASSERT_NE(pickup, nullptr);
    const std::shared_ptr<IGfxImage2D> picture = pickup->GetPicture();
    ASSERT_NE(picture, nullptr);
    // Reads the picture anew at each call, so one helper serves the checks before and after every
    // change of size.
    const auto size = [&] { return vec2(picture->GetWidth(), picture->GetHeight()); };
    EXPECT_TRUE(size().Equals(vec2(100.0f, 100.0f), 0.001f)) << picture->GetWidth() << " x " << picture->GetHeight();
    EXPECT_EQ(picture->GetBlendMode(), 1);
    EXPECT_TRUE(picture->GetColor() == pickup->GetColor());
    EXPECT_EQ(picture->GetTextureName(), "");

    // The pickup itself is visible here. The picture stays hidden for want of a texture name, as
    // it does again after the name is emptied further down.
    pickup->UpdateVisibility();
    EXPECT_FALSE(picture->IsVisible()) << "no texture named";
    ASSERT_TRUE(pickup->FindProperty("Texture Name", "")->SetFromString("shelf.png"));
    EXPECT_EQ(picture->GetTextureName(), "shelf.png");
    EXPECT_TRUE(picture->IsVisible()) << "naming a texture shows it at once";
    pickup->Hide();
    EXPECT_FALSE(picture->IsVisible());
    pickup->Show();
    EXPECT_TRUE(picture->IsVisible());
    ASSERT_TRUE(pickup->FindProperty("Texture Name", "")->SetFromString(""));
    EXPECT_FALSE(picture->IsVisible());
    // A refresh must reach the same answer as the change of the name did: a visible pickup alone
    // is not enough to bring the picture back.
    pickup->UpdateVisibility();
    EXPECT_FALSE(picture->IsVisible());

    // One changed side makes the picture take both sides from the pickup. After this call it is 64
    // wide and as high as the pickup, no longer the 100 it was made with.
    pickup->SetWidth(64.0f);
    EXPECT_TRUE(size().Equals(vec2(64.0f, pickup->GetHeight()), 0.001f))
        << picture->GetWidth() << " x " << picture->GetHeight();
    pickup->SetHeight(30.0f);
    EXPECT_TRUE(size().Equals(vec2(64.0f, 30.0f), 0.001f)) << picture->GetWidth() << " x " << picture->GetHeight();
    pickup->SetColor(color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(size().Equals(vec2(64.0f, 30.0f), 0.001f)) << "another field leaves the size";
}

// A pickup read from a file shows its picture at its own size, with the
// texture it names.
TEST_F(ItemV2Test, ALoadedPickupsPictureTakesItsTextureAndItsSize)
{
    Start(false);
    const auto pickup = std::dynamic_pointer_cast<CItemV2Pickup>(
        m_scene->CreateObject("Pictured", "CItemV2Pickup", m_scene->FindObjectByPath("Screen")));
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(pickup->FindProperty("Texture Name", "")->SetFromString("shelf.png"));
    pickup->SetWidth(64.0f);
    pickup->SetHeight(30.0f);
    std::vector<uint8_t> bytes;
    // The reader is given the address of this buffer and not a copy, so the buffer has to stay in
    // place and unchanged until the load is done.
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::shared_ptr<CHierarchy> reloaded = CHierarchy::Create(false);
    ASSERT_TRUE(reloaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    // The old scene is shut down before the new one takes its place. From here on the fixture's
    // lookups search the loaded scene, while the local pointer still refers to the old pickup and
    // allows the two to be compared.
    m_scene->Finalize();
    m_scene = reloaded;

    const auto back = Find<CItemV2Pickup>("Pictured");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back, pickup);
    // Neither an entry into the location nor a frame has run since the load, so the picture must
    // have received its texture and its size from the loading itself.
    const std::shared_ptr<IGfxImage2D> picture = back->GetPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTextureName(), "shelf.png");
    EXPECT_FLOAT_EQ(picture->GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(picture->GetHeight(), 30.0f);
}

// ---- Owners

TEST_F(ItemV2Test, OwnersTakeGiveAndSwapItemsByTheirRules)
{
    Start(false);
    const auto s1 = Slot(1);
    const auto s2 = Slot(2);
    const auto t = SceneSlot();
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    const std::shared_ptr<CItemV2Instance> y = Make(Coin());
    ASSERT_NE(y, nullptr);

    ASSERT_TRUE(s1->InsertItem(x, false));
    // Insertion makes the widget: an instance fresh from its definition has none, and asking
    // without creating now finds one. The widget takes the slot's 80 x 80 as its size.
    const std::shared_ptr<CItemV2Widget> wx = x->GetWidget(false);
    ASSERT_NE(wx, nullptr);
    EXPECT_EQ(wx->GetParentObject(), s1);
    EXPECT_EQ(x->GetParentObject(), s1);
    EXPECT_EQ(wx->GetWidth(), 80.0f);
    EXPECT_EQ(wx->GetHeight(), 80.0f);
    EXPECT_TRUE(Covers(*wx, *s1)) << "at the slot's origin";
    EXPECT_TRUE(Covers(*wx->GetAppearance(), *wx)) << "the appearance fills the widget";
    EXPECT_EQ(wx->GetSelectedAppearance(), kAppearanceInventorySlot);
    ASSERT_NE(wx->GetAppearance(), nullptr);
    EXPECT_EQ(wx->GetAppearance()->GetScale(), vec2(2.0f, 2.0f)) << "the 40 x 40 preset fills the 80 x 80 slot";
    // The owner decides what may be done with its item. In an inventory slot it can be dragged and
    // grabbed but not clicked; the scene slot below sets the three flags the other way round.
    EXPECT_TRUE(wx->GetAllowDrag());
    EXPECT_TRUE(wx->GetAllowGrab());
    EXPECT_FALSE(wx->GetAllowClick());

    ASSERT_TRUE(t->InsertItem(y, false));
    const std::shared_ptr<CItemV2Widget> wy = y->GetWidget(false);
    EXPECT_FALSE(wy->GetAllowDrag());
    EXPECT_FALSE(wy->GetAllowGrab());
    EXPECT_TRUE(wy->GetAllowClick());
    EXPECT_EQ(wy->GetSelectedAppearance(), kAppearanceOwner);

    const std::shared_ptr<CItemV2Instance> z = Make(Gem());
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(s1->InsertItem(z, false)) << "an occupied slot";
    // An owned item can move only through a transfer by its current owner. A plain insertion
    // elsewhere would leave two owners naming the same item.
    EXPECT_FALSE(s2->InsertItem(x, false)) << "an item that has an owner";
    EXPECT_EQ(x->GetOwner(), s1);
    // The last two arguments ask for flights and allow a swap. Both refusals here come before
    // anything is moved, as does the refusal of a null target.
    EXPECT_FALSE(s1->TransferItem(y, s2, false, false)) << "an item the owner does not hold";
    EXPECT_FALSE(s1->TransferItem(x, nullptr, false, false));

    // A transfer has three records to move together: the item in each owner, the owner in the
    // item, and the parent of the widget. If one is left behind, a later save or drop would find
    // the item in two places.
    ASSERT_TRUE(s1->TransferItem(x, s2, false, false));
    EXPECT_FALSE(s1->HasItemInstance());
    EXPECT_EQ(s1->GetItemWidget(), nullptr);
    EXPECT_EQ(s2->GetItemInstance(), x);
    EXPECT_EQ(x->GetOwner(), s2);
    EXPECT_EQ(wx->GetParentObject(), s2);

    EXPECT_FALSE(s2->TransferItem(x, t, false, false)) << "an occupied target without swap";
    EXPECT_EQ(s2->GetItemInstance(), x);
    EXPECT_EQ(t->GetItemInstance(), y);
    // With the swap allowed, the coin that sat in the target comes back to the sender. Each item
    // then takes the appearance of its new owner's kind, so the two widgets exchange their states
    // as well.
    ASSERT_TRUE(s2->TransferItem(x, t, false, true));
    EXPECT_EQ(s2->GetItemInstance(), y);
    EXPECT_EQ(t->GetItemInstance(), x);
    EXPECT_EQ(y->GetOwner(), s2);
    EXPECT_EQ(x->GetOwner(), t);
    EXPECT_EQ(x->GetWidget(false)->GetSelectedAppearance(), kAppearanceOwner);
    EXPECT_EQ(y->GetWidget(false)->GetSelectedAppearance(), kAppearanceInventorySlot);
    // Each widget goes with its item: both are named "__ItemV2Widget", so each
    // owner holds one of them only.
    EXPECT_EQ(s2->GetItemWidget(), wy);
    EXPECT_EQ(t->GetItemWidget(), wx);
    EXPECT_EQ(wy->GetParentObject(), s2);
    EXPECT_EQ(wx->GetParentObject(), t);
    EXPECT_EQ(y->GetParentObject(), s2);
    EXPECT_EQ(x->GetParentObject(), t);
    EXPECT_TRUE(Covers(*wy, *s2));
    EXPECT_TRUE(Covers(*wx, *t));
}

// A plain scene slot: empty it has no definition and nothing to return; its
// item is interactive only while the slot is active and shown; a click on its
// own widget sends the item flying to the inventory, any other click does
// nothing; a destroyed item leaves the slot at once, its widget at the next
// update.
TEST_F(ItemV2Test, APlainSlotsItemIsClickedToTheInventoryOnlyWhileTheSlotIsActive)
{
    Start(true);
    const auto slot = SceneSlot();
    EXPECT_EQ(slot->GetDefinition(), nullptr);
    EXPECT_FALSE(slot->HasItemInstance());
    EXPECT_FALSE(slot->ReturnToInventory(false)) << "nothing to return";
    EXPECT_FALSE(slot->IsInActiveZoom()) << "outside every zoom";
    const std::shared_ptr<CItemV2Instance> coin = Make(Coin());
    const std::shared_ptr<CItemV2Instance> gem = Make(Gem());
    ASSERT_TRUE(slot->InsertItem(coin, false));
    ASSERT_TRUE(Slot(2)->InsertItem(gem, false));
    EXPECT_EQ(slot->GetDefinition(), Coin());
    const std::shared_ptr<CItemV2Widget> widget = slot->GetItemWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetName(), "__ItemV2Widget");

    // Being interactive needs both conditions, while the active flag answers for itself: a hidden
    // slot still reports that it is active.
    const struct
    {
        const char* what;
        bool active;
        bool visible;
    } states[] = {{"active and shown", true, true}, {"hidden", true, false}, {"inactive", false, true}};
    for (const auto& s : states)
    {
        SCOPED_TRACE(s.what);
        slot->SetActive(s.active);
        slot->SetVisible(s.visible);
        EXPECT_EQ(slot->IsActive(), s.active);
        EXPECT_EQ(slot->IsInteractive(), s.active && s.visible);
    }
    slot->SetVisible(true);

    slot->SetActive(false);
    // The handler is called directly, past the input routing, so the slot's own check of its
    // active state is what is tested.
    slot->OnWidgetClicked(widget);
    EXPECT_EQ(slot->GetItemInstance(), coin) << "an inactive slot keeps its item";
    slot->SetActive(true);
    // The gem's widget sits in another slot and null is no widget at all. Both calls must leave
    // the coin alone, because the slot acts only on the widget it holds.
    slot->OnWidgetClicked(gem->GetWidget(false));
    slot->OnWidgetClicked(nullptr);
    EXPECT_EQ(slot->GetItemInstance(), coin) << "a widget that is not the slot's own";
    slot->OnWidgetClicked(widget);
    EXPECT_FALSE(slot->HasItemInstance());
    // The second inventory slot is taken by the gem, so the coin goes to the first.
    EXPECT_EQ(Slot(1)->GetItemInstance(), coin);
    EXPECT_TRUE(widget->IsFlying()) << "it flies into the inventory";
    EXPECT_GT(FlyHome(widget), 0);

    ASSERT_TRUE(Slot(2)->TransferItem(gem, slot, false, false));
    const std::shared_ptr<CItemV2Widget> gemWidget = slot->GetItemWidget();
    // The item leaves the slot's record at once, but the widget is removed later, in the project's
    // update. Code that runs between the two must expect a slot with a widget and no item.
    CItemV2Instance::DestroyInstance(gem);
    EXPECT_FALSE(slot->HasItemInstance());
    EXPECT_EQ(slot->GetItemWidget(), gemWidget) << "until the project's next update";
    Frames(2);
    EXPECT_EQ(slot->GetItemWidget(), nullptr);
}

// Animated, each widget of a swap sets off from where it was on the screen and
// lands on its new owner.
TEST_F(ItemV2Test, AnAnimatedSwapFliesEachWidgetFromItsOldOwnerToItsNewOne)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    const std::shared_ptr<CItemV2Instance> y = Make(Gem());
    ASSERT_TRUE(x && y);
    ASSERT_TRUE(Slot(1)->InsertItem(x, false));
    ASSERT_TRUE(SceneSlot()->InsertItem(y, false));
    const std::shared_ptr<CItemV2Widget> wx = x->GetWidget(false);
    const std::shared_ptr<CItemV2Widget> wy = y->GetWidget(false);
    // Both places are noted before the transfer, because afterwards the widgets hang under their
    // new owners and their starting points could no longer be read.
    const vec2 fromX = wx->GetGlobalPosition();
    const vec2 fromY = wy->GetGlobalPosition();
    ASSERT_NE(fromX, fromY);

    ASSERT_TRUE(Slot(1)->TransferItem(x, SceneSlot(), true, true));
    EXPECT_EQ(wx->GetParentObject(), SceneSlot());
    EXPECT_EQ(wy->GetParentObject(), Slot(1));
    EXPECT_TRUE(wx->IsFlying());
    EXPECT_TRUE(wy->IsFlying());
    // Sized to its new owner first, a widget sets off a few pixels from its
    // old place, never from its new owner.
    const auto nearer = [](const vec2& at, const vec2& from, const vec2& to)
    { return (at - from).LengthSquared() < (at - to).LengthSquared(); };
    EXPECT_TRUE(nearer(wx->GetGlobalPosition(), fromX, fromY)) << "the coin sets off from the inventory slot";
    EXPECT_TRUE(nearer(wy->GetGlobalPosition(), fromY, fromX)) << "the gem sets off from the scene slot";
    EXPECT_GT(FlyHome(wx), 0);
    // The second flight may already have ended during the frames spent on the first, so its frame
    // count is not checked, only that it has landed.
    FlyHome(wy);
    EXPECT_FALSE(wy->IsFlying());
    EXPECT_TRUE(Covers(*wx, *SceneSlot()));
    EXPECT_TRUE(Covers(*wy, *Slot(1)));
    EXPECT_EQ(Slot(1)->GetItemInstance(), y);
    EXPECT_EQ(SceneSlot()->GetItemInstance(), x);
}

TEST_F(ItemV2Test, ASwapIsRefusedWhenEitherSideCannotTakeTheOthersItemAndNothingMoves)
{
    Start(false);
    const auto screen = m_scene->FindObjectByPath("Screen");
    const auto refusing =
        std::dynamic_pointer_cast<CItemV2Owner>(m_scene->CreateObject("R", "CCoinRefusingSlot", screen));
    ASSERT_NE(refusing, nullptr);
    const std::shared_ptr<CItemV2Instance> gem = Make(Gem());
    const std::shared_ptr<CItemV2Instance> coin = Make(Coin());
    ASSERT_TRUE(refusing->InsertItem(gem, false));
    ASSERT_TRUE(SceneSlot()->InsertItem(coin, false));
    // A swap has to be accepted by both sides. In the first case the target would take the gem but
    // the sender would not take the coin in return; in the second the target itself refuses. The
    // second case can use the same scene only because the first leaves everything in place.
    const struct
    {
        const char* what;
        std::shared_ptr<CItemV2Owner> from;
        std::shared_ptr<CItemV2Instance> item;
        std::shared_ptr<CItemV2Owner> to;
    } cases[] = {
        {"the sender would get a coin back", refusing, gem, SceneSlot()},
        {"the target refuses the coin", SceneSlot(), coin, refusing},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.from->TransferItem(c.item, c.to, false, true));
        EXPECT_EQ(refusing->GetItemInstance(), gem);
        EXPECT_EQ(SceneSlot()->GetItemInstance(), coin);
        EXPECT_EQ(gem->GetOwner(), refusing);
        EXPECT_EQ(coin->GetOwner(), SceneSlot());
        EXPECT_EQ(gem->GetWidget(false)->GetParentObject(), refusing);
    }
}

// A target whose insertion refuses the item after the transfer's own check
// said yes (it overrides only the one-argument check): the item stays with
// its owner, a swap is undone, and the transfer answers false.
TEST_F(ItemV2Test, ATransferThatTheTargetsInsertionRefusesLeavesEveryItemWithItsOwner)
{
    Start(false);
    const auto screen = m_scene->FindObjectByPath("Screen");
    const auto refusing =
        std::dynamic_pointer_cast<CItemV2Owner>(m_scene->CreateObject("R", "CGemRefusingSlot", screen));
    ASSERT_NE(refusing, nullptr);
    const std::shared_ptr<CItemV2Instance> gem = Make(Gem());
    const std::shared_ptr<CItemV2Instance> coin = Make(Coin());
    ASSERT_TRUE(Slot(1)->InsertItem(gem, false));
    // An item that has an owner is refused before the slot's dislike of gems comes into play, so
    // this says nothing yet about that rule; the transfers below do.
    EXPECT_FALSE(refusing->InsertItem(gem, false)) << "it has an owner";
    const struct
    {
        const char* what;
        bool occupied;
        bool animate;
    } cases[] = {{"into the empty slot", false, false}, {"a swap", true, false}, {"a swap with flights", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The coin goes in once, for the first occupied case. Later cases find it still there,
        // since each failed swap has been undone.
        if (c.occupied && !refusing->HasItemInstance())
        {
            ASSERT_TRUE(refusing->InsertItem(coin, false));
        }
        // The swap is allowed exactly in the cases where the target is occupied, so the call
        // passes the transfer's first check each time and fails only at the insertion.
        EXPECT_FALSE(Slot(1)->TransferItem(gem, refusing, c.animate, c.occupied));
        EXPECT_EQ(Slot(1)->GetItemInstance(), gem);
        EXPECT_EQ(gem->GetOwner(), Slot(1));
        EXPECT_EQ(gem->GetParentObject(), Slot(1));
        EXPECT_EQ(Slot(1)->GetItemWidget(), gem->GetWidget(false));
        EXPECT_EQ(gem->GetWidget(false)->GetParentObject(), Slot(1));
        if (c.occupied)
        {
            EXPECT_EQ(refusing->GetItemInstance(), coin);
            EXPECT_EQ(coin->GetOwner(), refusing);
            EXPECT_EQ(coin->GetWidget(false)->GetParentObject(), refusing);
        }
        else
            EXPECT_FALSE(refusing->HasItemInstance());
        // An undone swap with flights can leave widgets in the air on their way back. They are
        // brought down before their places are compared, and this does no harm where nothing
        // flies.
        FlyHome(gem->GetWidget(false));
        EXPECT_TRUE(Covers(*gem->GetWidget(false), *Slot(1)));
        if (c.occupied)
        {
            FlyHome(coin->GetWidget(false));
            EXPECT_TRUE(Covers(*coin->GetWidget(false), *refusing));
        }
    }
}

// ---- Drags, grabs and drops

TEST_F(ItemV2Test, ADraggedItemIsTheActiveOneWhileHeldAndLandsInTheSlotItIsDroppedOn)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(Slot(1)->InsertItem(x, false));
    const std::shared_ptr<CItemV2Widget> widget = x->GetWidget(false);
    const auto coinHeld = std::dynamic_pointer_cast<CIsItemPickedV2Condition>(
        m_scene->CreateObject("CoinHeld", "CIsItemPickedV2Condition", m_scene->FindObjectByPath("Screen")));
    const auto gemHeld = std::dynamic_pointer_cast<CIsItemPickedV2Condition>(
        m_scene->CreateObject("GemHeld", "CIsItemPickedV2Condition", m_scene->FindObjectByPath("Screen")));
    // This condition is given no item definition. It must then answer false in both directions,
    // where a plain negation of false would turn it true once reversed.
    const auto undecided = std::dynamic_pointer_cast<CIsItemPickedV2Condition>(
        m_scene->CreateObject("Undecided", "CIsItemPickedV2Condition", m_scene->FindObjectByPath("Screen")));
    ASSERT_NE(undecided, nullptr);
    ASSERT_TRUE(coinHeld->FindProperty("Item Definition", "")->SetValue(Coin()->GetGUID()));
    ASSERT_TRUE(gemHeld->FindProperty("Item Definition", "")->SetValue(Gem()->GetGUID()));

    std::set<int> kinds;
    widget->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
    EXPECT_FALSE(coinHeld->Evaluate()) << "nothing is held yet";

    // The gesture handlers are called by hand with one event record that is updated between the
    // calls, so no pointer input or hit test takes part.
    SDragGestureEventInfo info;
    info.position = widget->GetGlobalPosition();
    widget->HandleDragStart(&info);
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), x);
    EXPECT_TRUE(coinHeld->Evaluate());
    EXPECT_FALSE(gemHeld->Evaluate());
    EXPECT_FALSE(undecided->Evaluate());
    undecided->SetReversed(true);
    EXPECT_FALSE(undecided->Evaluate()) << "undecided holds reversed neither";
    EXPECT_EQ(widget->GetDrawPriority(), CItemV2Widget::kHeldPriority);
    info.position = vec2(240.0f, 640.0f);
    widget->HandleDragUpdate(&info);
    // The target has to be set before the end of the drag, which is when it is read. Left unset,
    // the drop counts as one on nothing and the item returns.
    info.dropTarget = Slot(2);
    widget->HandleDragEnd(&info);
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), nullptr);
    EXPECT_EQ(Slot(2)->GetItemInstance(), x);
    EXPECT_FALSE(Slot(1)->HasItemInstance());
    // The widget is put under its new slot at the drop itself, and the flight then runs within
    // that slot. Its raised draw priority goes back to the resting value only after the landing.
    EXPECT_EQ(widget->GetParentObject(), Slot(2));
    EXPECT_TRUE(widget->IsFlying());
    EXPECT_GT(FlyHome(widget), 0);
    EXPECT_TRUE(Covers(*widget, *Slot(2)));
    EXPECT_EQ(widget->GetDrawPriority(), CItemV2Widget::kRestPriority);
}

// The two items the game reads: the dragged one comes first while it lives,
// and a deselect empties the selected one whichever instance asks.
TEST_F(ItemV2Test, TheDraggedItemComesBeforeTheSelectedOneAndADeselectEmptiesEither)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    const std::shared_ptr<CItemV2Instance> y = Make(Gem());
    ASSERT_TRUE(x && y);
    y->Select();
    ASSERT_EQ(CItemV2Instance::GetActiveItem(), y);
    // The selection is one value shared by all instances and not a flag on each, so a deselect
    // through the coin also drops the gem.
    x->Deselect();
    EXPECT_EQ(CItemV2Instance::GetSelectedItem(), nullptr) << "another instance's deselect";
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), nullptr);

    y->Select();
    CItemV2Instance::SetDraggedItem(x);
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), x) << "the dragged item while another is selected";
    // The test still holds a pointer to the coin, so the object exists in memory. The dragged item
    // must empty all the same, because destruction ends the drag and not the release of the last
    // pointer.
    CItemV2Instance::DestroyInstance(x);
    EXPECT_EQ(CItemV2Instance::GetDraggedItem(), nullptr);
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), y) << "the selected one once the dragged one is gone";
    EXPECT_EQ(CItemV2Instance::GetSelectedItem(), y);
}

// With one copy dragged and another selected, the held-item condition
// judges the dragged one; once the drag ends, the selected one.
TEST_F(ItemV2Test, TheHeldItemConditionJudgesADraggedCopyBeforeTheSelectedOne)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> coin = Make(Coin());
    const std::shared_ptr<CItemV2Instance> gem = Make(Gem());
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(gem, nullptr);
    // Builds a condition for one definition and names it after that definition, so the two do not
    // collide. It uses EXPECT and not ASSERT because the fatal form returns without a value and
    // cannot stand in a function that returns one.
    const auto held = [&](const std::shared_ptr<CItemV2Def>& definition)
    {
        const auto condition = std::dynamic_pointer_cast<CIsItemPickedV2Condition>(m_scene->CreateObject(
            "Held" + definition->GetName(), "CIsItemPickedV2Condition", m_scene->FindObjectByPath("Screen")));
        EXPECT_NE(condition, nullptr);
        EXPECT_TRUE(condition->FindProperty("Item Definition", "")->SetValue(definition->GetGUID()));
        return condition;
    };
    const auto coinHeld = held(Coin());
    const auto gemHeld = held(Gem());
    gem->Select();
    CItemV2Instance::SetDraggedItem(coin);
    EXPECT_TRUE(coinHeld->Evaluate());
    EXPECT_FALSE(gemHeld->Evaluate());
    // Ends the drag without touching the selection, so the gem, which was selected all along,
    // becomes the item that is judged.
    CItemV2Instance::SetDraggedItem(nullptr);
    EXPECT_FALSE(coinHeld->Evaluate());
    EXPECT_TRUE(gemHeld->Evaluate());
    // The selection is static and would outlast this test's own variables, so it is cleared at the
    // end.
    gem->Deselect();
}

// The player's own drag, as SDL delivers it: the button goes down on the
// coin in S1, the pointer moves to S2 in steps, the button comes up there.
TEST_F(ItemV2Test, APlayersMouseDragCarriesTheCoinFromOneSlotToTheOther)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(Slot(1)->InsertItem(x, false));
    const std::shared_ptr<CItemV2Widget> widget = x->GetWidget(false);
    const vec2 from = Centre(*Slot(1));
    const vec2 to = Centre(*Slot(2));
    PushMove(int(from.x), int(from.y));
    Frames(1);
    PushButton(true, SDL_BUTTON_LEFT, int(from.x), int(from.y));
    Frames(1);
    // Collects over all ten steps. The coin must be active in at least one of them, which does not
    // fix how far the pointer has to travel before a press becomes a drag.
    bool heldOnTheWay = false;
    for (int step = 1; step <= 10; ++step)
    {
        // Every step covers a tenth of the way in x at the height of the first slot. The tenth
        // step reaches the centre of the second slot in x, where the button is then released.
        PushMove(int(from.x + (to.x - from.x) * step / 10), int(from.y));
        Frames(1);
        heldOnTheWay = heldOnTheWay || CItemV2Instance::GetActiveItem() == x;
    }
    EXPECT_TRUE(heldOnTheWay) << "the coin is the active item while dragged";
    PushButton(false, SDL_BUTTON_LEFT, int(to.x), int(to.y));
    Frames(1);
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), nullptr);
    EXPECT_EQ(Slot(2)->GetItemInstance(), x);
    EXPECT_FALSE(Slot(1)->HasItemInstance());
    EXPECT_GT(FlyHome(widget), 0);
    EXPECT_TRUE(Covers(*widget, *Slot(2)));
}

TEST_F(ItemV2Test, DroppedOnNothingOrCancelledTheItemFliesBackToItsSlot)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(Slot(1)->InsertItem(x, false));
    const std::shared_ptr<CItemV2Widget> widget = x->GetWidget(false);
    // Four ways to end without a target: a drag or a grab, each dropped or cancelled. All lead to
    // the same drop flight back to the slot, and each case starts from the rest position that the
    // one before ended in.
    const struct
    {
        const char* what;
        bool grab;
        bool cancel;
    } cases[] = {{"drag dropped on nothing", false, false},
                 {"drag cancelled", false, true},
                 {"grab dropped on nothing", true, false},
                 {"grab cancelled", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied for each case, otherwise the flight message of an earlier case would satisfy the
        // check of a later one.
        m_log->Clear();
        if (c.grab)
        {
            SGrabGestureEventInfo info;
            info.position = widget->GetGlobalPosition();
            widget->HandleGrabStart(&info);
            EXPECT_TRUE(m_log->Contains(" >> GRAB START !! <<"));
            // Hiding the layer is not the same as clearing its cursor: this asks for the layer's
            // visibility and not for the name of what it holds.
            EXPECT_FALSE(CKelm::GetCurrent()->GetCursor()->IsLayerVisible(CItemV2Widget::kCursorLayer))
                << "the hand is hidden while the item is grabbed";
            EXPECT_EQ(CItemV2Instance::GetActiveItem(), x);
            info.position = vec2(500.0f, 500.0f);
            widget->HandleGrabUpdate(&info);
            if (c.cancel)
                widget->HandleGrabCancel(&info);
            else
                widget->HandleGrabEnd(&info);
        }
        else
        {
            SDragGestureEventInfo info;
            info.position = widget->GetGlobalPosition();
            widget->HandleDragStart(&info);
            info.position = vec2(500.0f, 500.0f);
            widget->HandleDragUpdate(&info);
            if (c.cancel)
                widget->HandleDragCancel(&info);
            else
                widget->HandleDragEnd(&info);
        }
        EXPECT_EQ(CItemV2Instance::GetActiveItem(), nullptr);
        EXPECT_EQ(Slot(1)->GetItemInstance(), x);
        ASSERT_TRUE(widget->IsFlying());
        EXPECT_FALSE(widget->IsEnabled()) << "no input while flying";
        EXPECT_EQ(widget->GetDrawPriority(), CItemV2Widget::kHeldPriority);
        EXPECT_TRUE(m_log->Contains("Execute drop anim "));
        EXPECT_GT(FlyHome(widget), 0);
        EXPECT_TRUE(Covers(*widget, *Slot(1)));
        EXPECT_EQ(widget->GetScale(), vec2(1.0f, 1.0f));
        EXPECT_TRUE(widget->IsEnabled());
        // The finished flight must also leave the scene tree. A child left under this name would
        // go into saves and be found by the next lookup of a flight.
        EXPECT_EQ(widget->FindChildByName(CItemV2Widget::kFlightName), nullptr) << "the finished flight is gone";
    }
}

TEST_F(ItemV2Test, DroppedOnTheDoorTheCoinIsUsedOnceAndDestroyedWithoutFlight)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(Slot(1)->InsertItem(x, false));
    // Held weakly so that the test does not keep the widget alive itself; the locks further down
    // last only for the expression they stand in.
    std::weak_ptr<CItemV2Widget> widget = x->GetWidget(false);
    // Reading the events also empties them, so this call drops whatever came before. For the same
    // reason the second drag below again expects a single entry and not two.
    Events();
    Drag(widget.lock(), Door());
    EXPECT_EQ(Events(), (std::vector<std::string>{"door used"}));
    EXPECT_FALSE(Slot(1)->HasItemInstance());
    EXPECT_EQ(m_scene->FindObjectByPath(Slot(1)->GetFullName() + "." + x->GetName()), nullptr);
    ASSERT_NE(widget.lock(), nullptr) << "the widget stays until the project's next update";
    EXPECT_FALSE(widget.lock()->IsFlying());
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), nullptr);
    Frames(1);
    // Either end is accepted: the widget is freed, or something still refers to it but it has been
    // shut down.
    EXPECT_TRUE(widget.expired() || !widget.lock()->IsInitialized()) << "gone after the next update";
    EXPECT_EQ(Slot(1)->GetItemWidget(), nullptr);

    // A gem is not destroyed: the action's condition does not hold.
    const std::shared_ptr<CItemV2Instance> gem = Make(Gem());
    ASSERT_TRUE(Slot(2)->InsertItem(gem, false));
    Drag(gem->GetWidget(false), Door());
    // The door's use event comes for the gem too. What differs is the destroy action, whose
    // condition names another definition, so the gem keeps its slot and returns in a flight.
    EXPECT_EQ(Events(), (std::vector<std::string>{"door used"}));
    EXPECT_EQ(Slot(2)->GetItemInstance(), gem);
    EXPECT_TRUE(gem->GetWidget(false)->IsFlying()) << "not taken: it flies back";
}

TEST_F(ItemV2Test, TheDestroyActionNeedsAnActiveItemAndADryRunDestroysNothing)
{
    Start(false);
    const auto action = std::dynamic_pointer_cast<CActionLogic>(m_scene->FindObjectByPath("Screen.Door.OnUseItem_destroy"));
    ASSERT_NE(action, nullptr);
    // With no active item there is nothing to destroy, so the action answers false even when it is
    // fired directly.
    EXPECT_FALSE(action->DoFireAction()) << "nothing held";
    EXPECT_TRUE(action->IsGamePlayAction()) << "the unflagged picked condition makes it one";

    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(Slot(1)->InsertItem(x, false));
    // Selecting makes the coin the active item without a drag, which is all that the action and
    // its condition look at.
    x->Select();
    CActionLogic::ResetDryRun();
    // Dry-run mode and its hit mark belong to the class and not to this action. The mark is reset
    // first so that an older hit cannot count, and the mode must be switched off again, or the
    // real firing below would destroy nothing.
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(action->FireAction());
    EXPECT_TRUE(CActionLogic::WasDryRunHit());
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    EXPECT_EQ(Slot(1)->GetItemInstance(), x) << "a dry run destroys nothing";
    EXPECT_TRUE(action->FireAction());
    EXPECT_FALSE(Slot(1)->HasItemInstance());
    EXPECT_EQ(CItemV2Instance::GetActiveItem(), nullptr);
    EXPECT_FALSE(action->FireAction()) << "the selection went with the item";
}

TEST_F(ItemV2Test, UsingAnItemOnAGameObjectSelectsItAroundTheUseOnly)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> gem = Make(Gem());
    const auto door = std::dynamic_pointer_cast<CGameObject>(Door());
    ASSERT_NE(door, nullptr);
    Events();
    // The use succeeds although the gem survives it: the answer tells that the door took part, not
    // that the item was used up.
    EXPECT_TRUE(door->UseItem(gem));
    EXPECT_EQ(Events(), (std::vector<std::string>{"door used"}));
    EXPECT_EQ(CItemV2Instance::GetSelectedItem(), nullptr);
    EXPECT_NE(gem->GetDefinition(), nullptr) << "the gem is not destroyed";
    const std::shared_ptr<CItemV2Instance> coin = Make(Coin());
    // The destroy action works only on an active item and this coin was never selected by the
    // test, so it can be used up here only because the use itself selects it for its duration.
    EXPECT_TRUE(door->UseItem(coin));
    EXPECT_EQ(m_scene->FindObjectByPath("Screen.Coin." + coin->GetName()), nullptr) << "the coin is used up";
}

// ---- Flights

TEST_F(ItemV2Test, ADropFlightCurvesInsideTheScreenAndLandsOnItsOwner)
{
    Start(false);
    const auto t = SceneSlot();
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(t->InsertItem(x, false));
    const std::shared_ptr<CItemV2Widget> widget = x->GetWidget(false);
    // The owner placed so that the widget's place in it is (400, 300) on the
    // screen; the widget starts 300 to the left of it.
    const vec2 rest = widget->GetRestPosition();
    // Placing the owner at the destination less the rest position makes the widget's resting place
    // fall on the destination. The start is 300 to the left of that, so a flight to (400, 300)
    // begins at (100, 300).
    const auto flyFrom = [&](const vec2& destination) {
        t->SetPosition(destination - rest);
        widget->SetPosition(rest + vec2(-300.0f, 0.0f));
        widget->ExecuteDropAnimation();
        return std::dynamic_pointer_cast<CItemV2CurveFlight>(widget->GetFlight());
    };
    auto flight = flyFrom(vec2(400.0f, 300.0f));
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->GetName(), CItemV2Widget::kFlightName);
    EXPECT_EQ(flight->GetAttempts(), 1);
    EXPECT_NEAR(flight->GetDistance(), 330.58f, 0.01f);
    // Length and speed belong together: 330.58 times 1.5125 is about 500, so a longer path gets a
    // lower progress speed. Changing the curve changes both figures and the frame count below.
    EXPECT_NEAR(flight->GetProgressSpeed(), 1.5125f, 0.0005f);
    // Halfway along a straight line the widget would be at (250, 300). The expected (253.64,
    // 393.71) shows the curve bulging by about 94 in y.
    flight->ApplyProgress(0.5f);
    EXPECT_NEAR(widget->GetGlobalPosition().x, 253.64f, 0.01f);
    EXPECT_NEAR(widget->GetGlobalPosition().y, 393.71f, 0.01f);
    // The manual step moved the widget but did not advance the flight's own run, so the widget
    // goes back to its start before the frames are counted.
    widget->SetPosition(rest + vec2(-300.0f, 0.0f));
    int frames = 0;
    // The bound of 100 turns a flight that does not end into a failed check instead of an endless
    // loop.
    while (widget->IsFlying() && frames < 100)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 43) << "placed in the update after the one that reached progress 1";
    EXPECT_TRUE(Covers(*widget, *t));

    // Near the bottom of the screen the bulge is flattened.
    flight = flyFrom(vec2(400.0f, 700.0f));
    // One attempt was enough at y 300. Here the flight tries three times, and the accepted path is
    // shorter, 296.25 against 330.58, because less bulge is left in it.
    EXPECT_EQ(flight->GetAttempts(), 3);
    EXPECT_NEAR(flight->GetDistance(), 296.25f, 0.01f);
    FlyHome(widget);

    // Start and end the same: no length, the fastest speed.
    widget->ExecuteDropAnimation();
    flight = std::dynamic_pointer_cast<CItemV2CurveFlight>(widget->GetFlight());
    EXPECT_NEAR(flight->GetDistance(), 0.0f, 0.001f);
    EXPECT_EQ(flight->GetProgressSpeed(), 3.0f);
}

// Each flight's warning stands in the log under the animation that started
// it: the drop's under the drop, the insert's under the insert.
TEST_F(ItemV2Test, EachFlightIsLoggedUnderItsOwnAnimation)
{
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(SceneSlot()->InsertItem(x, false));
    const std::shared_ptr<CItemV2Widget> widget = x->GetWidget(false);
    // Captured with the prefix, since the function name that is compared below stands there and
    // not in the message. The capture has to begin before the first animation starts.
    const LogCapture log{LogCapture::WithPrefix{}};
    widget->ExecuteDropAnimation();
    // The drop flight is finished before the insert flight starts, so the two do not overlap on
    // one widget.
    FlyHome(widget);
    widget->ExecuteInsertAnimation();
    FlyHome(widget);
    const struct
    {
        const char* text;
        const char* function;
    } cases[] = {
        {"Execute drop anim ", "[Tarvo::CItemV2Widget::ExecuteDropAnimation "},
        {"Execute insert anim ", "[Tarvo::CItemV2Widget::ExecuteInsertAnimation "},
    };
    for (const auto& c : cases)
    {
        const std::vector<std::string> lines = log.With(c.text);
        // Exactly one line per animation: a message logged by a shared helper for both would give
        // the wrong count or the wrong function name.
        ASSERT_EQ(lines.size(), 1u) << c.text << testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.function), std::string::npos) << lines[0];
    }
}

// A save taken while an item flies keeps its widget and the flight's child
// but not the flight's run: after the load the item lands where its flight
// ends, enabled, without the flight child, in both save forms and for a
// drop and an insert flight.
struct SCutFlight
{
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    bool binary;
    bool insert;
};

// Joins the item fixture with the case parameter, so the parameterised test has the same scene
// helpers as the plain ones.
class ItemV2CutFlightTest : public ItemV2Test, public testing::WithParamInterface<SCutFlight>
{
};

TEST_P(ItemV2CutFlightTest, AFlightCutByASaveLandsAtTheLoad)
{
    const SCutFlight& c = GetParam();
    Start(false);
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(Slot(1)->InsertItem(x, false));
    const std::shared_ptr<CItemV2Widget> widget = x->GetWidget(false);
    ASSERT_NE(widget, nullptr);
    // Ends any flight that is still running, so the displaced start below is measured from a
    // widget at rest.
    FlyHome(widget);
    const std::string name = x->GetName();
    // Far enough away that four frames cannot finish the flight. The three assertions after them
    // make sure that the save really cuts a flight short, since otherwise the test would pass
    // without testing anything.
    widget->SetPosition(widget->GetRestPosition() + vec2(-300.0f, 120.0f));
    if (c.insert)
        widget->ExecuteInsertAnimation();
    else
        widget->ExecuteDropAnimation();
    Frames(4);
    ASSERT_TRUE(widget->IsFlying());
    ASSERT_NE(widget->FindChildByName(CItemV2Widget::kFlightName), nullptr);
    ASSERT_FALSE(Covers(*widget, *Slot(1)));

    std::vector<uint8_t> bytes;
    const std::shared_ptr<CHierarchy> reloaded = CHierarchy::Create(false);
    // The two forms need matching calls for saving and loading; a stream written in one form is
    // read back only by its own loader.
    if (c.binary)
    {
        ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        ASSERT_TRUE(reloaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    }
    else
    {
        ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        ASSERT_TRUE(reloaded->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    }
    m_scene->Finalize();
    m_scene = reloaded;
    m_scene->EnterLocation();
    // The loaded scene is updated directly for two steps of 1/64 s. That is far too short for a
    // flight to play out, so an item at rest afterwards was put there and did not fly there.
    for (int frame = 0; frame < 2; ++frame)
        m_scene->Update(1.0f / 64.0f);

    const std::shared_ptr<CItemV2Instance> back = Slot(1)->GetItemInstance();
    ASSERT_NE(back, nullptr);
    // The loaded instance is another object, so it is recognised by the name copied before the
    // save.
    EXPECT_EQ(back->GetName(), name);
    const std::shared_ptr<CItemV2Widget> landed = back->GetWidget(false);
    ASSERT_NE(landed, nullptr);
    EXPECT_FALSE(landed->IsFlying());
    EXPECT_TRUE(landed->IsEnabled()) << "the item takes input again";
    EXPECT_EQ(landed->FindChildByName(CItemV2Widget::kFlightName), nullptr) << "no flight is left over";
    EXPECT_EQ(landed->GetDrawPriority(), CItemV2Widget::kRestPriority);
    EXPECT_TRUE(Covers(*landed, *Slot(1))) << "at its flight's end";
}

// Three of the four combinations run: the XML form is tested with the drop flight only. The
// function at the end replaces the running number in the test's name with the case's own name.
INSTANTIATE_TEST_SUITE_P(Saves, ItemV2CutFlightTest,
                         testing::Values(SCutFlight{"BinaryDrop", true, false}, SCutFlight{"XmlDrop", false, false},
                                         SCutFlight{"BinaryInsert", true, true}),
                         [](const testing::TestParamInfo<SCutFlight>& info) { return std::string(info.param.name); });

// ---- Appearances

TEST_F(ItemV2Test, TheDefinitionChoosesTheAppearanceOfAStateByItsPresets)
{
    Start(false);
    const auto screen = m_scene->FindObjectByPath("Screen");
    const auto definition = std::dynamic_pointer_cast<CItemV2Def>(m_scene->CreateObject("Cup", "CItemV2Def", screen));
    ASSERT_NE(definition, nullptr);
    definition->SetDefaultTextureName("cup.png");
    // Creates a preset as a child in the definition's appearance group and sets its state and
    // texture through the registered properties, as stored content would. The order of the calls
    // matters, because the first preset of a state wins.
    const auto addPreset = [&](const std::string& name, int state, const std::string& texture) {
        const auto preset = m_scene->CreateObject("Appearances_" + name, "CItemAppearancePreset", definition);
        const auto made = std::dynamic_pointer_cast<CItemAppearancePreset>(preset);
        EXPECT_TRUE(made->FindProperty("AppearanceState", "")->SetFromString(std::to_string(state)));
        EXPECT_TRUE(made->FindProperty("TextureName", "")->SetFromString(texture));
        return made;
    };
    addPreset("a", 1, "cup_owner_a.png");
    addPreset("b", 3, "cup_dark.png");
    addPreset("c", 1, "cup_owner_c.png");
    const auto textureOf = [](const std::shared_ptr<CItemV2Appearance>& appearance) {
        const auto simple = std::dynamic_pointer_cast<CItemV2SimpleAppearance>(appearance);
        return simple ? simple->GetTextureName() : std::string("<not simple>");
    };
    const std::shared_ptr<CItemV2Appearance> fallback = definition->GetAppearance(2);
    EXPECT_EQ(fallback, definition->GetDefaultAppearance()) << "no preset for 2: the default";
    EXPECT_EQ(textureOf(fallback), "cup.png");
    EXPECT_EQ(fallback->GetName(), "__DefAppearance");
    EXPECT_FALSE(fallback->GetVisibleFlag());
    EXPECT_EQ(textureOf(definition->GetAppearance(1)), "cup_owner_a.png") << "the first preset of the state";
    // Asked twice, the preset gives the same object, so the template is kept and not made again
    // for every widget.
    EXPECT_EQ(definition->GetAppearance(1), definition->GetAppearance(1)) << "one template per preset";
    int templates = 0;
    for (const auto& child : definition->GetChildren())
        templates += child->GetName().rfind("__DefAppearance", 0) == 0 ? 1 : 0;
    EXPECT_EQ(templates, 2) << "the default and the one preset asked twice";

    // An authored appearance wins; once destroyed, the texture serves again.
    const auto authored = Find<CItemV2Appearance>("Coin.CoinInSlot");
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(Coin()->GetAppearance(2), authored);
    // With the authored appearance gone, the preset falls back to its own texture name. That name
    // is still empty, and the answer is a simple appearance without a picture, not null.
    m_scene->DestroyObject(authored);
    const std::shared_ptr<CItemV2Appearance> simple = Coin()->GetAppearance(2);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(textureOf(simple), "");
    EXPECT_EQ(simple->GetParentObject(), Coin());
    // A texture given later serves at the next request.
    const auto inSlot = Find<CItemAppearancePreset>("Coin.Appearances.InSlot");
    ASSERT_NE(inSlot, nullptr);
    // The template made a moment ago from the empty name must not be served unchanged: the next
    // request has to notice the new name.
    ASSERT_TRUE(inSlot->FindProperty("TextureName", "")->SetFromString("coin_slot_2.png"));
    EXPECT_EQ(textureOf(Coin()->GetAppearance(2)), "coin_slot_2.png");
}

// A definition with no preset, no "Default Appearance" and no texture name
// still answers every state with a hidden, input-transparent template of an
// empty texture; once that default template is gone, the next request makes
// it again from the texture name and keeps it.
TEST_F(ItemV2Test, ADefinitionWithoutAnyLookStillAnswersAndRemakesALostDefault)
{
    Start(false);
    const auto screen = m_scene->FindObjectByPath("Screen");
    const auto bare = std::dynamic_pointer_cast<CItemV2Def>(m_scene->CreateObject("Bare", "CItemV2Def", screen));
    ASSERT_NE(bare, nullptr);
    const auto look = std::dynamic_pointer_cast<CItemV2SimpleAppearance>(bare->GetAppearance(kAppearanceOwner));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetName(), "__DefAppearance");
    EXPECT_EQ(look->GetParentObject(), bare);
    EXPECT_EQ(look->GetTextureName(), "");
    EXPECT_FALSE(look->GetVisibleFlag());
    EXPECT_FALSE(look->AcceptsInput());
    EXPECT_TRUE(look->IsCenterPivot());
    EXPECT_EQ(bare->GetAppearance(kAppearanceInventorySlot), look) << "the default serves every state";

    // The test keeps its pointer to the destroyed template. Its memory therefore cannot be reused,
    // and the comparison of the two addresses below really tells two objects apart.
    m_scene->DestroyObject(look);
    bare->SetDefaultTextureName("bare.png");
    const auto remade = std::dynamic_pointer_cast<CItemV2SimpleAppearance>(bare->GetDefaultAppearance());
    ASSERT_NE(remade, nullptr);
    EXPECT_NE(remade.get(), look.get());
    EXPECT_EQ(remade->GetTextureName(), "bare.png");
    EXPECT_EQ(bare->GetDefaultAppearance(), remade) << "kept once made again";
}

// A widget's first appearance is always the definition's default; a preset
// of the default state serves a widget that comes back to it from another.
TEST_F(ItemV2Test, ADefaultStatePresetServesAWidgetComingBackToTheDefault)
{
    Start(false);
    struct Preset
    {
        const char* name;
        const char* state;
        const char* texture;
    };
    for (const Preset& p : {Preset{"plain", "0", "gem_plain.png"}, Preset{"slot", "2", "gem_slot.png"}})
    {
        const auto preset = m_scene->CreateObject(std::string("Appearances_") + p.name, "CItemAppearancePreset", Gem());
        ASSERT_NE(preset, nullptr);
        ASSERT_TRUE(preset->FindProperty("AppearanceState", "")->SetFromString(p.state));
        ASSERT_TRUE(preset->FindProperty("TextureName", "")->SetFromString(p.texture));
    }
    const std::shared_ptr<CItemV2Instance> gem = Make(Gem());
    ASSERT_NE(gem, nullptr);
    // Asks for the widget to be created, because the gem has no owner whose insertion would have
    // made one.
    const std::shared_ptr<CItemV2Widget> widget = gem->GetWidget(true);
    ASSERT_NE(widget, nullptr);
    const auto shown = [&]
    {
        const auto simple = std::dynamic_pointer_cast<CItemV2SimpleAppearance>(widget->GetAppearance());
        return simple ? simple->GetTextureName() : std::string("<not simple>");
    };
    EXPECT_EQ(widget->GetSelectedAppearance(), kAppearanceDefault);
    EXPECT_EQ(shown(), "gem.png") << "the first appearance is the definition's default";
    ASSERT_TRUE(widget->SelectAppearance(kAppearanceInventorySlot));
    EXPECT_EQ(shown(), "gem_slot.png");
    // The state is the one the widget began in, but the picture differs: the first appearance came
    // from the default, and this change of state consults the presets. The sequence is gem.png,
    // gem_slot.png, gem_plain.png.
    ASSERT_TRUE(widget->SelectAppearance(kAppearanceDefault));
    EXPECT_EQ(shown(), "gem_plain.png") << "back to the default state: its preset";
}

// ---- Saves and the automatic play-through

TEST_F(ItemV2Test, ASavedGameKeepsEveryInstanceItsSlotAndTheCounts)
{
    Start(false);
    // The second coin of this definition, after the one in the pickup. The loaded count of 2 and
    // the single creation still allowed below both rest on it.
    const std::shared_ptr<CItemV2Instance> x = Make(Coin());
    ASSERT_TRUE(Slot(2)->InsertItem(x, false));
    const std::string name = x->GetName();
    // A preset without an appearance of its own: its template goes into the
    // save once and serves again after the load.
    const auto preset = std::dynamic_pointer_cast<CItemAppearancePreset>(
        m_scene->CreateObject("Appearances_owner", "CItemAppearancePreset", Gem()));
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(preset->FindProperty("AppearanceState", "")->SetFromString("1"));
    ASSERT_TRUE(preset->FindProperty("TextureName", "")->SetFromString("gem_owner.png"));
    // Requesting the appearance makes the template now, so that the save has one to carry.
    ASSERT_NE(Gem()->GetAppearance(1), nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::shared_ptr<CHierarchy> reloaded = CHierarchy::Create(false);
    ASSERT_TRUE(reloaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    m_scene->Finalize();
    m_scene = reloaded;
    m_scene->EnterLocation();

    const auto s2 = Slot(2);
    ASSERT_NE(s2, nullptr);
    const std::shared_ptr<CItemV2Instance> back = s2->GetItemInstance();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), name);
    EXPECT_EQ(back->GetOwner(), s2);
    EXPECT_EQ(back->GetDefinition(), Coin());
    ASSERT_NE(back->GetWidget(false), nullptr);
    EXPECT_EQ(back->GetWidget(false)->GetSelectedAppearance(), kAppearanceInventorySlot);
    // The same 1 as before the save. Had entering the loaded scene spawned again, it would read 0
    // and the created count would be 3.
    EXPECT_EQ(Pickup()->GetPickupsCount(), 1);
    EXPECT_NE(Pickup()->GetItemInstance(), nullptr) << "its spawned item was saved, not spawned again";
    EXPECT_EQ(Coin()->GetCreatedInstances(), 2);
    // The limit of 3 holds across the save: from the stored 2 one more coin is allowed and the
    // next is refused.
    EXPECT_NE(Make(Coin()), nullptr);
    EXPECT_EQ(Make(Coin()), nullptr);
    const auto templatesOf = [](const std::shared_ptr<CItemV2Def>& definition) {
        int templates = 0;
        for (const auto& child : definition->GetChildren())
            templates += child->GetName().rfind("__DefAppearance", 0) == 0 ? 1 : 0;
        return templates;
    };
    EXPECT_EQ(templatesOf(Coin()), 1);
    const std::shared_ptr<CItemV2Appearance> gemOwner = Gem()->GetAppearance(1);
    ASSERT_NE(gemOwner, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<CItemV2SimpleAppearance>(gemOwner)->GetTextureName(), "gem_owner.png");
    // Counted after the request above. A second template would mean that the loaded one was not
    // recognised, and every save and load would then add another.
    EXPECT_EQ(templatesOf(Gem()), 1) << "the saved template serves again";
}

// The project's automatic play given one step of kind 11 ("pick up item
// instance") on the pickup's item: the pickup's Pick sends it to the
// inventory, and the run goes on.
class OnePickSearch final : public IHintSearch
{
public:
    // Both kinds of search share the one step, so it is handed out once whichever of them the play
    // asks first.
    bool SearchHintForFastForward(HintList& hints) override { return Next(hints); }
    bool SearchHintWithCustomSeed(HintList& hints) override { return Next(hints); }
    std::shared_ptr<SHintData> step;

private:
    bool Next(HintList& hints)
    {
        // After the single hand-out the search finds nothing more and leaves the caller's list as
        // it is.
        if (!step)
            return false;
        hints.clear();
        // The step is moved into the list and the member emptied, so the play's second question
        // cannot get the same pick again.
        hints.push_back(std::move(step));
        step.reset();
        return true;
    }
};

TEST_F(ItemV2Test, TheAutomaticPlaysPickStepOnThePickupPicksThroughIt)
{
    Start(true);
    const std::shared_ptr<CItemV2Instance> item = Pickup()->GetItemInstance();
    ASSERT_NE(item, nullptr);
    const auto search = std::make_shared<OnePickSearch>();
    search->step = std::make_shared<SHintData>();
    search->step->Type = int32_t(EHintType::CollectItemV2);
    search->step->ItemV2 = item;
    SetHintSearch(search);
    m_project->FastForward({}, true);
    Frames(3);
    // An empty weak pointer takes the search out of use before the local object goes away at the
    // end of the test, so later tests start without it.
    SetHintSearch(std::weak_ptr<IHintSearch>());
    m_project->StopFastForward();
    EXPECT_EQ(Slot(1)->GetItemInstance(), item);
    // The picked coin has left the pickup; what the pickup holds now is a newly spawned one or
    // nothing.
    EXPECT_NE(Pickup()->GetItemInstance(), item);
    EXPECT_FALSE(m_log->Contains("Fast forward: the hint")) << "the step was played, not refused";
}

TEST_F(ItemV2Test, AFastForwardPickTakesThePickupsItemThroughPick)
{
    Start(true);
    const std::shared_ptr<CItemV2Instance> item = Pickup()->GetItemInstance();
    ASSERT_NE(item, nullptr);
    // The service finds the holder through the item's owner and picks through it. That is why the
    // gem made below, which has no owner, is refused.
    EXPECT_TRUE(GetGameObjectServices().FastForwardPickItem(item));
    EXPECT_EQ(Slot(1)->GetItemInstance(), item);
    EXPECT_FALSE(item->GetWidget(false)->IsFlying()) << "a pick sends the item without its flight";
    EXPECT_NE(Pickup()->GetItemInstance(), nullptr);
    EXPECT_FALSE(GetGameObjectServices().FastForwardPickItem(Make(Gem()))) << "an item without owner";
    Pickup()->SetActive(false);
    // The service has no part in this last check: an inactive pickup refuses its own pick even
    // though it still holds an item.
    EXPECT_FALSE(Pickup()->Pick());
}

// A simple appearance made by code draws its texture 100 x 100 until it is
// sized; then a change of its width or height gives the image the widget's
// size, other changes leave the image alone, and a new texture name keeps it.
TEST_F(ItemV2Test, ASimpleAppearanceMadeByCodeTakesItsOwnSizeOnceResized)
{
    Start(false);
    const auto screen = m_scene->FindObjectByPath("Screen");
    const auto look =
        std::dynamic_pointer_cast<CItemV2SimpleAppearance>(m_scene->CreateObject("Look", "CItemV2SimpleAppearance", screen));
    ASSERT_NE(look, nullptr);
    const std::shared_ptr<IGfxImage2D> image = look->GetImage();
    ASSERT_NE(image, nullptr);
    const auto imageSize = [&] { return vec2(image->GetWidth(), image->GetHeight()); };
    look->SetTextureName("cup.png");
    EXPECT_EQ(image->GetTextureName(), "cup.png");
    EXPECT_TRUE(imageSize().Equals(vec2(100.0f, 100.0f), 0.001f));
    // The widget's own height, noted because the image takes it as soon as the width changes: the
    // expected size is then 64 by this height, not 64 by 100.
    const float height = look->GetHeight();
    struct SChange
    {
        const char* name;
        std::function<void()> apply;
        vec2 size;
    };
    // The changes build on each other, so the order is part of the test. Position and colour come
    // while the image is still 100 x 100, and the emptied texture comes last to show that 64 x 30
    // survives it.
    const SChange changes[] = {
        {"position", [&] { look->SetPosition(vec2(5.0f, 6.0f)); }, vec2(100.0f, 100.0f)},
        {"colour", [&] { look->SetColor(color(1.0f, 0.0f, 0.0f, 1.0f)); }, vec2(100.0f, 100.0f)},
        {"width", [&] { look->SetWidth(64.0f); }, vec2(64.0f, height)},
        {"height", [&] { look->SetHeight(30.0f); }, vec2(64.0f, 30.0f)},
        {"empty texture", [&] { look->SetTextureName(""); }, vec2(64.0f, 30.0f)},
    };
    for (const SChange& change : changes)
    {
        change.apply();
        EXPECT_TRUE(imageSize().Equals(change.size, 0.001f))
            << change.name << ": " << image->GetWidth() << " x " << image->GetHeight();
    }
    EXPECT_EQ(look->GetTextureName(), "");
    EXPECT_EQ(image->GetTextureName(), "");
}
} // namespace Tarvo::Test
