// Taking an item into the pointer, using it on the objects of the location
// and giving it back, through the widgets input manager as the player's
// mouse clicks reach it.
#include "HeldItemTestSupport.h"

#include "game/items/ItemLogicQuery.h"
#include "game/logic/ActiveElement.h"
#include "input/GestureEvents.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

// A click on Key's slot puts Key on the pointer as the cursor image (layer
// 12, a 32 x 32 colour cursor of its pixels with its hot spot), announces the
// pick, empties the look of the slot and lets only item targets take input; a
// click on the door uses Key up there: a right use is reported, the strip
// closes the gap, the door is done, and nothing of the holding stays.
TEST_F(HeldItemTest, AClickOnASlotCarriesTheItemAsCursorAndTheDoorUsesItUp)
{
    Collect("Key");
    Collect("Gem");
    ASSERT_EQ(SlotItems(), (Strings{"Key", "Gem"}));
    const std::shared_ptr<CItem> key = Item("Key");

    TakeFromSlot(0);
    EXPECT_EQ(Inventory()->GetPickedItem(), key);
    EXPECT_EQ(key->GetObjectState(), 2);
    EXPECT_EQ(Inventory()->GetPresentationMode(), 1);
    EXPECT_EQ(HeldCursor(), "key.png");
    const auto images = m_device->Images();
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.back().width, 32);
    EXPECT_EQ(images.back().hotX, 0) << "the hot spot (-16, -16) from the centre is the top-left pixel";
    EXPECT_EQ(images.back().hotY, 0);
    EXPECT_EQ(images.back().pixels[0], (255u << 24) | (20u << 16) | (150u << 8) | 200u);
    EXPECT_EQ(m_device->installed, images.back().handle);
    EXPECT_TRUE(HasLine(Events(), "Inventory OnItemPickFromInv"));
    EXPECT_EQ(Sounds(), (Strings{"Item_Pick_from_Inventory"}));
    Step(1);
    EXPECT_FALSE(Slot(0)->GetDisplayPanel()->IsVisible()) << "the slot looks empty";
    EXPECT_FALSE(Allowed("Screen.HUD.LeftButton")) << "plain widgets ignore clicks";
    EXPECT_TRUE(Allowed("Screen.Door"));
    EXPECT_TRUE(Allowed("Screen.Shelf"));

    m_achievements->events.clear();
    Click(Centre("Screen.Door"));
    EXPECT_EQ(m_achievements->events, (Strings{kGoodKeyUse}));
    EXPECT_EQ(key->GetObjectState(), -1);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_FALSE(Find<CActiveElement>("Screen.Door")->IsActive());
    EXPECT_EQ(HeldCursor(), "<none>");
    EXPECT_EQ(m_device->installed, RecordingCursorDevice::kArrow);
    EXPECT_TRUE(Allowed("Screen.HUD.LeftButton")) << "the restriction ends with the holding";
    EXPECT_TRUE(HasLine(Events(), "Door used"));
    Step(200);
    EXPECT_EQ(SlotItems(), (Strings{"Gem"}));
}

// A wrong use keeps the item on the pointer unless the item logic gives it
// back on a wrong move; then it flies home as its icon, the drop events run
// and its landing plays "Item_Putting_in_Inventory".
TEST_F(HeldItemTest, AWrongUseKeepsTheItemOrWithDropOnWrongMoveFliesItHome)
{
    Collect("Key");
    const std::shared_ptr<CItem> key = Item("Key");
    TakeFromSlot(0);
    Events();
    m_achievements->events.clear();

    Click(Centre("Screen.Shelf"));
    EXPECT_EQ(m_achievements->events, (Strings{kWrongKeyUse}));
    EXPECT_EQ(Inventory()->GetPickedItem(), key);
    EXPECT_EQ(HeldCursor(), "key.png");
    EXPECT_FALSE(Allowed("Screen.HUD.LeftButton"));

    SetItemLogicDropOnWrongMoveQuery([] { return true; });
    m_achievements->events.clear();
    Sounds();
    Click(Centre("Screen.Shelf"));
    EXPECT_EQ(m_achievements->events, (Strings{kWrongKeyUse}));
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(key->GetObjectState(), 1);
    EXPECT_EQ(HeldCursor(), "<none>");
    EXPECT_TRUE(Allowed("Screen.HUD.LeftButton"));
    const Strings events = Events();
    EXPECT_TRUE(HasLine(events, "Key OnItemDrop"));
    EXPECT_TRUE(HasLine(events, "Inventory OnItemDropToInv"));
    const std::shared_ptr<CItemFlight> flight = Flight(0);
    ASSERT_NE(flight, nullptr) << "the drop flight";
    EXPECT_EQ(flight->GetFlightObject(), key);
    EXPECT_EQ(flight->GetTextureName(), "key.png") << "the flight shows the icon picture";
    EXPECT_TRUE(Sounds().empty());
    Step(100);
    EXPECT_EQ(Flight(0), nullptr);
    EXPECT_TRUE(HasLine(Sounds(), "Item_Putting_in_Inventory"));
    EXPECT_EQ(SlotItems(), (Strings{"Key"}));
}

// Which releases give the held item back home: the right button, a click on
// its own slot or on an empty slot; a click on a slot whose item is still
// flying in changes nothing; with "Property Player Can Drop Item" off the
// right button keeps the item unless it is over the slot it came from.
TEST_F(HeldItemTest, GivingBackByRightClickOwnSlotOrEmptySlot)
{
    struct Case
    {
        const char* what;
        bool canDrop;
        int button;
        int slot; // -1: the slot of an item flying in, -2: the shelf
        bool home;
    };
    const Case cases[] = {
        {"right button over the shelf", true, 1, -2, true},
        {"its own slot", true, 0, 0, true},
        {"an empty slot", true, 0, 2, true},
        {"a slot whose item flies in", true, 0, -1, false},
        {"right button over the shelf, dropping off", false, 1, -2, false},
        {"right button on its own slot, dropping off", false, 1, 0, true},
    };
    Collect("Key");
    const std::shared_ptr<CItem> key = Item("Key");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Inventory()->SetPlayerCanDropItem(c.canDrop);
        Inventory()->Open();
        Step(80);
        if (c.slot == -1)
        {
            Click(Centre("Screen.GemObject"));
            ASSERT_EQ(SlotItem(1), "Gem");
            ASSERT_FALSE(Item("Gem")->IsShownInSlot());
        }
        TakeFromSlot(0);
        ASSERT_EQ(Inventory()->GetPickedItem(), key);
        Click(c.slot == -2 ? Centre("Screen.Shelf") : SlotCentre(size_t(c.slot < 0 ? 1 : c.slot)), c.button);
        EXPECT_EQ(Inventory()->GetPickedItem() == nullptr, c.home);
        EXPECT_EQ(key->GetObjectState(), c.home ? 1 : 2);
        EXPECT_EQ(HeldCursor(), c.home ? "<none>" : "key.png");
        Inventory()->DropSelectedInstantly();
        Step(100);
        ASSERT_EQ(key->GetObjectState(), 1);
    }
}

// A scene item taken from its object in a scene shown at half size: held (state
// 2) in no slot; the right button flies it back to its object at half size,
// and its landing makes the object usable again; an instant give-back needs no
// flight and runs its steps in order.
TEST_F(HeldItemTest, ASceneItemIsTakenFromItsObjectAndReturnsThere)
{
    const std::shared_ptr<CItem> ladder = Ladder();
    const std::shared_ptr<CItemObject> object = LadderObject();
    SGrabGestureEventInfo grab;
    grab.device = GestureDeviceMouse;
    grab.button = 0;
    grab.state = 3;
    grab.position = vec2(250.0f, 150.0f);
    object->HandleGrabStart(&grab);
    EXPECT_EQ(Inventory()->GetPickedItem(), ladder);
    EXPECT_EQ(ladder->GetObjectState(), 2);
    EXPECT_EQ(ladder->GetInventorySlot(), nullptr);
    EXPECT_TRUE(SlotItems().empty());
    EXPECT_FALSE(object->IsActive());
    EXPECT_EQ(HeldCursor(), "ladder.png");
    EXPECT_TRUE(HasLine(Events(), "LadderObject OnPickup"));

    grab.state = 5;
    grab.button = 1;
    object->HandleGrabEnd(&grab);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(ladder->GetObjectState(), 0);
    EXPECT_EQ(HeldCursor(), "<none>");
    const std::shared_ptr<CItemFlight> flight = std::dynamic_pointer_cast<CItemFlight>(
        Find<CHierarchyObject>("Screen.HUD")->FindChildByName("____ITEM__FLIGHT__0__"));
    ASSERT_NE(flight, nullptr) << "the return flight";
    ASSERT_EQ(flight->GetLegs().size(), 1u);
    EXPECT_EQ(flight->GetLegs()[0].target.lock(), object);
    EXPECT_FLOAT_EQ(flight->GetLegs()[0].scale.x, 0.5f);
    EXPECT_FLOAT_EQ(flight->GetLegs()[0].scale.y, 0.5f);
    Events();
    Step(100);
    EXPECT_TRUE(HasLine(Events(), "Ladder OnReturnedToMap"));
    EXPECT_TRUE(object->IsActive());

    grab.state = 3;
    grab.button = 0;
    object->HandleGrabStart(&grab);
    ASSERT_EQ(Inventory()->GetPickedItem(), ladder);
    Events();
    EXPECT_TRUE(Inventory()->DropSelected(true));
    EXPECT_EQ(Events(), (Strings{"Ladder OnItemDrop", "Ladder OnFlightStart", "Ladder OnFlightEnd",
                                 "Ladder OnReturnedToMap"}));
    EXPECT_EQ(ladder->GetObjectState(), 0);
    EXPECT_EQ(Find<CHierarchyObject>("Screen.HUD")->FindChildByName("____ITEM__FLIGHT__0__"), nullptr);
    EXPECT_TRUE(object->IsActive());
    EXPECT_FALSE(Inventory()->DropSelected(true)) << "nothing held";
}

// A held item that goes away leaves neither its cursor nor the input
// restriction behind.
TEST_F(HeldItemTest, AHeldItemThatNoLongerExistsLeavesNoCursorOrRestriction)
{
    Inventory()->SetPresentationMode(1);
    std::shared_ptr<CItem> ladder = Ladder();
    ASSERT_TRUE(Inventory()->HoldSceneItem(ladder));
    ASSERT_EQ(HeldCursor(), "ladder.png");
    ASSERT_FALSE(Allowed("Screen.HUD.LeftButton"));
    scene->DestroyObject(ladder);
    ladder.reset();
    Step(1);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(HeldCursor(), "<none>");
    EXPECT_TRUE(Allowed("Screen.HUD.LeftButton"));
    EXPECT_TRUE(m_log->Contains("no longer exists"));
}

// A save made while Key is on the pointer: loaded, nothing carries Key (no
// gesture holds it), so it is back in its slot, shown there, and nothing of
// the holding stays: no cursor, every widget takes input, and Key can be
// taken again.
TEST_F(HeldItemTest, AnItemHeldWhenSavedIsBackInItsSlotAfterTheLoad)
{
    Collect("Key");
    TakeFromSlot(0);
    ASSERT_EQ(Item("Key")->GetObjectState(), 2);

    ASSERT_NO_FATAL_FAILURE(Reload());

    const std::shared_ptr<CItem> key = Item("Key");
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(key->GetObjectState(), 1);
    EXPECT_EQ(SlotItems(), (Strings{"Key"}));
    EXPECT_TRUE(Slot(0)->GetDisplayPanel()->IsVisible());
    EXPECT_EQ(HeldCursor(), "<none>");
    EXPECT_TRUE(Allowed("Screen.HUD.LeftButton"));
    EXPECT_TRUE(m_log->Contains("goes back into its slot"));

    Inventory()->Open();
    Step(80);
    TakeFromSlot(0);
    EXPECT_EQ(Inventory()->GetPickedItem(), key);
    EXPECT_EQ(HeldCursor(), "key.png");
}

// The held item through the inventory's own steps: entering the location
// again finds it held in its slot (that slot is the source again); a fast
// forward gives it back with its drop flight; the end of the inventory takes
// the cursor and the input restriction with it.
TEST_F(HeldItemTest, AHeldItemThroughAnotherEntryAFastForwardAndTheInventorysEnd)
{
    Collect("Key");
    Collect("Gem");
    SetPropertyValue(*Item("Gem"), "Icon Image", std::string("ladder.png"));
    const std::shared_ptr<CItem> gem = Item("Gem");
    TakeFromSlot(1);
    ASSERT_EQ(Inventory()->GetPickedItem(), gem);

    scene->EnterLocation();
    EXPECT_EQ(Inventory()->GetPickedItem(), gem);
    EXPECT_EQ(Inventory()->GetSourceSlot(), Slot(1));
    EXPECT_EQ(gem->GetObjectState(), 2);
    Events();

    Inventory()->FastForward();
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(Inventory()->GetSourceSlot(), nullptr);
    EXPECT_EQ(gem->GetObjectState(), 1);
    EXPECT_TRUE(HasLine(Events(), "Inventory OnItemDropToInv"));
    const std::shared_ptr<CItemFlight> flight = Flight(0);
    ASSERT_NE(flight, nullptr) << "given back with its drop flight";
    EXPECT_EQ(flight->GetFlightObject(), gem);
    Step(100);
    EXPECT_EQ(SlotItems(), (Strings{"Key", "Gem"}));

    TakeFromSlot(0);
    ASSERT_EQ(HeldCursor(), "key.png");
    ASSERT_FALSE(Allowed("Screen.HUD.LeftButton"));
    scene->DestroyObject(Inventory());
    EXPECT_EQ(CInventory::GetInstance(), nullptr);
    EXPECT_EQ(HeldCursor(), "<none>");
    EXPECT_TRUE(Allowed("Screen.HUD.LeftButton"));
}

// The inventory may close by itself only while nothing is taken from a
// slot, nothing flies into one and no hinted slot is kept up; an item in
// hand keeps it busy.
TEST_F(HeldItemTest, TheInventoryClosesByItselfOnlyWithNothingHeldFlyingOrHinted)
{
    Collect("Key");
    Step(100);
    ASSERT_TRUE(Inventory()->CanCloseNow());
    ASSERT_FALSE(Inventory()->IsBusy());

    TakeFromSlot(0);
    EXPECT_FALSE(Inventory()->CanCloseNow()) << "taken from its slot";
    EXPECT_TRUE(Inventory()->IsBusy()) << "an item in hand keeps the inventory busy";
    ASSERT_TRUE(Inventory()->DropSelected(false));
    ASSERT_NE(Flight(0), nullptr);
    EXPECT_FALSE(Inventory()->CanCloseNow()) << "flying back into its slot";
    Step(100);
    ASSERT_EQ(Flight(0), nullptr);
    EXPECT_TRUE(Inventory()->CanCloseNow());

    Inventory()->RevealItemSlot(Item("Key"));
    EXPECT_FALSE(Inventory()->CanCloseNow()) << "the hinted slot is kept up";
    Step(int(3.0f / kStep) + 2);
    EXPECT_TRUE(Inventory()->CanCloseNow());
}

// An item object picks its item up on a left or a touch click; a right or a
// middle click reaches it (its click events) and leaves it lying, active.
TEST_F(HeldItemTest, AnItemObjectIsPickedUpByALeftOrTouchClickOnly)
{
    const struct
    {
        const char* object;
        int kind;
        bool picked;
    } rows[] = {
        {"Key", ClickRight, false},
        {"Key", ClickMiddle, false},
        {"Key", ClickTouch, true},
        {"Gem", ClickLeft, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.object) + " kind " + std::to_string(row.kind));
        const std::shared_ptr<CItemObject> object = ItemObject(row.object);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->IsActive());
        Events();
        object->Click(row.kind, Centre(std::string("Screen.") + row.object + "Object"));
        EXPECT_EQ(object->IsActive(), !row.picked);
        EXPECT_EQ(object->AcceptsInput(), !row.picked);
        const Strings expected = row.picked ? Strings{std::string(row.object) + " picked",
                                                      std::string(row.object) + "Object OnPickup"}
                                            : Strings{};
        EXPECT_EQ(Events(), expected);
    }
}

// Over an active item object the pick-up cursor shows on layer 9; leaving
// clears that layer, whether the object is active or not.
TEST_F(HeldItemTest, TheItemObjectsPickUpCursorShowsOverAnActiveOneAndGoesOnEveryLeave)
{
    const std::shared_ptr<CItemObject> object = ItemObject("Key");
    ASSERT_NE(object, nullptr);
    const auto layerCursor = [&]
    {
        const SCursorDescriptor layer = m_cursor->GetLayerCursor(CItemObject::kCursorLayer);
        return layer.layer == CItemObject::kCursorLayer ? layer.name : std::string("<none>");
    };
    const vec2 at = Centre("Screen.KeyObject");
    object->MouseEnter(nullptr, at);
    EXPECT_EQ(layerCursor(), "Pick Up");
    object->MouseLeave(nullptr, at);
    EXPECT_TRUE(layerCursor() == "<none>" || layerCursor().empty()) << layerCursor();

    object->SetActive(false);
    object->MouseEnter(nullptr, at);
    EXPECT_TRUE(layerCursor() == "<none>" || layerCursor().empty()) << "inactive: " << layerCursor();
    m_cursor->SetLayerCursor(CItemObject::kCursorLayer, "Pick Up");
    ASSERT_EQ(layerCursor(), "Pick Up");
    object->MouseLeave(nullptr, at);
    EXPECT_TRUE(layerCursor() == "<none>" || layerCursor().empty()) << "inactive leave: " << layerCursor();
}
