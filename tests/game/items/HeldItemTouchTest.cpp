// The held item on a touch device (the drag panel and the grabbed-item icon),
// the grabbed-item icon itself, the software cursor for a large item picture,
// and the held-item operations the item boxes call.
#include "HeldItemTestSupport.h"
#include "support/CaseName.h"

#include "core/PortingManager.h"
#include "game/hints/HintsClasses.h"
#include "game/hud/HUD.h"
#include "game/services/HintService.h"
#include "kernel/Log.h"
#include "game/items/ItemCalls.h"
#include "widgets/Label.h"
#include "input/GestureEvents.h"
#include "project/Project.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
// The software cursor: notes the pictures it is asked to draw.
class SoftwareCursorNotes : public ICursorOwner
{
public:
    bool IsOwnerAlive() override { return true; }
    void SetCursorVisible(bool shown) override { visible = shown; }
    bool SetCursorImage(const std::string& file, const vec2& hotSpot, const vec2&, float, const color&) override
    {
        images.push_back(file);
        lastHotSpot = hotSpot;
        return true;
    }
    float GetImageWidth() override { return 64.0f; }
    float GetImageHeight() override { return 64.0f; }

    bool visible = false;
    std::vector<std::string> images;
    vec2 lastHotSpot;
};

class HeldItemTouchTest : public HeldItemTest
{
protected:
    void SetUp() override
    {
        HeldItemTest::SetUp();
        m_input->touch = true;
        // A device whose porting drag offset is (-70, -70).
        CKelm::GetCurrent()->SetDeviceTypeInfo(CPortingManager().FindDeviceTypeInfo("iphone4"));
        ASSERT_EQ(CKelm::GetCurrent()->GetPortingManager()->GetDragOffset(), vec2(-70.0f, -70.0f));
    }

    SDragGestureEventInfo Drag(int state, const vec2& position)
    {
        SDragGestureEventInfo drag;
        drag.device = GestureDeviceTouch;
        drag.state = state;
        drag.position = position;
        return drag;
    }
    SGrabGestureEventInfo Grab(int state, const vec2& position, int phase)
    {
        SGrabGestureEventInfo grab;
        grab.device = GestureDeviceTouch;
        grab.state = state;
        grab.position = position;
        grab.grabPhase = phase;
        return grab;
    }
    std::shared_ptr<CPanel> DragPanel() const { return Find<CPanel>("Screen.HUD.drag_item_panel"); }
};
} // namespace

// A finger drags Key out of its slot: the drag panel shows Key at the finger
// plus the device's drag offset, turning about its centre plus the hot spot;
// let go over nothing, Key flies home and the panel hides.
TEST_F(HeldItemTouchTest, ADragCarriesTheItemInTheDragPanelAtTheDragOffset)
{
    Collect("Key");
    const std::shared_ptr<CItem> key = Item("Key");
    const std::shared_ptr<CInventorySlot> slot = Slot(0);
    SDragGestureEventInfo drag = Drag(3, SlotCentre(0));
    slot->HandleDragStart(&drag);
    EXPECT_EQ(Inventory()->GetPickedItem(), key);
    EXPECT_EQ(Inventory()->GetPresentationMode(), 2);
    EXPECT_EQ(drag.offset, vec2(-70.0f, -70.0f));
    EXPECT_EQ(HeldCursor(), "<none>") << "no cursor image on touch";
    const std::shared_ptr<CPanel> panel = DragPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Inventory()->GetDragItemPanel(), panel);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->GetNoInput());
    EXPECT_EQ(panel->GetTextureName(), "key.png");
    EXPECT_EQ(panel->GetPivot(), vec2(panel->GetWidth() / 2.0f - 16.0f, panel->GetHeight() / 2.0f - 16.0f));

    drag = Drag(4, vec2(400.0f, 300.0f));
    slot->HandleDragUpdate(&drag);
    EXPECT_EQ(panel->GetGlobalPosition(), vec2(330.0f, 230.0f));
    EXPECT_EQ(Inventory()->GetHeldItemPosition(), vec2(330.0f, 230.0f));

    drag = Drag(5, vec2(400.0f, 300.0f));
    slot->HandleDragEnd(&drag);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(key->GetObjectState(), 1);
    EXPECT_FALSE(panel->IsVisible());
    const std::shared_ptr<CItemFlight> flight = Flight(0);
    ASSERT_NE(flight, nullptr) << "home by the drop flight";
    // From where it was shown: the flight starts there less the hot spot.
    EXPECT_EQ(flight->GetGlobalPosition(), vec2(346.0f, 246.0f));
}

// A finger grab shows the grabbed-item icon on the slot (and the HUD its
// name); "OnShowIcon" and "OnHideIcon" fire on every show and hide; once the
// finger starts to drag inside the slot the drag panel takes over.
// Hears of the picks from the bar in the event log.
class PickNotedHints final : public IHintService
{
public:
    void OnItemPicked() override { TARVO_LOG_INFO(0, "event %s", "Hints OnItemPicked"); }
};

TEST_F(HeldItemTouchTest, AGrabShowsTheIconOnTheSlotUntilTheFingerDrags)
{
    SetHintService(std::make_shared<PickNotedHints>());
    Collect("Key");
    const std::shared_ptr<CInventorySlot> slot = Slot(0);
    const std::shared_ptr<CGrabbedItemIcon> icon = Icon();
    EXPECT_FALSE(icon->IsVisible());
    EXPECT_TRUE(icon->GetNoInput());
    SGrabGestureEventInfo grab = Grab(3, SlotCentre(0), 0);
    slot->HandleGrabStart(&grab);
    EXPECT_EQ(Inventory()->GetPresentationMode(), 3);
    EXPECT_TRUE(CGrabbedItemIcon::IsShowing());
    EXPECT_EQ(icon->GetIconPanel()->GetTextureName(), "key.png");
    EXPECT_EQ(icon->GetFollowedObject(), slot);
    // The content's actions of the pick run before the hint system hears of it.
    EXPECT_EQ(Events(), (Strings{"Icon OnShowIcon", "Inventory OnItemPickFromInv", "Hints OnItemPicked"}));
    RegisterHintsClasses(); // the hints' own answers again
    const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsCursorContextShown());
    EXPECT_EQ(hud->GetCursorContextLabel()->GetText(), "Key name");
    Step(1);
    EXPECT_EQ(icon->GetGlobalPosition(), slot->GetGlobalPosition());

    grab = Grab(4, SlotCentre(0) + vec2(3.0f, 0.0f), 3);
    slot->HandleGrabUpdate(&grab);
    EXPECT_EQ(Inventory()->GetPresentationMode(), 2);
    EXPECT_FALSE(CGrabbedItemIcon::IsShowing());
    ASSERT_NE(DragPanel(), nullptr);
    EXPECT_TRUE(DragPanel()->IsVisible());
    EXPECT_TRUE(HasLine(Events(), "Icon OnHideIcon"));

    grab = Grab(5, vec2(500.0f, 500.0f), 5);
    slot->HandleGrabEnd(&grab);
    EXPECT_FALSE(grab.keepGrabbed);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(Item("Key")->GetObjectState(), 1);
}

// The grabbed-item icon follows the held item's slot: filling and emptying
// slots refresh it, so a held item moved to another slot takes the icon along.
TEST_F(HeldItemTouchTest, AHeldItemMovedToAnotherSlotTakesTheIconAlong)
{
    Collect("Key");
    const std::shared_ptr<CInventorySlot> slot = Slot(0);
    const std::shared_ptr<CInventorySlot> other = Slot(1);
    ASSERT_NE(other, nullptr);
    SGrabGestureEventInfo grab = Grab(3, SlotCentre(0), 0);
    slot->HandleGrabStart(&grab);
    ASSERT_EQ(Icon()->GetFollowedObject(), slot);
    ASSERT_TRUE(slot->SwapItems(other));
    EXPECT_EQ(other->GetItem(), Item("Key"));
    EXPECT_TRUE(CGrabbedItemIcon::IsShowing());
    EXPECT_EQ(Icon()->GetFollowedObject(), other);
}

TEST_F(HeldItemTouchTest, TheIconFiresItsEventsOnEveryCallAndOnlyWithTouch)
{
    CGrabbedItemIcon::HideIcon();
    CGrabbedItemIcon::HideIcon();
    EXPECT_EQ(Events(), (Strings{"Icon OnHideIcon", "Icon OnHideIcon"}));
    CGrabbedItemIcon::ShowIcon("key.png", Slot(0));
    CGrabbedItemIcon::ShowIcon("big.png", vec2(2.0f, 2.0f), Slot(1));
    EXPECT_EQ(Events(), (Strings{"Icon OnShowIcon", "Icon OnShowIcon"}));
    EXPECT_EQ(Icon()->GetIconPanel()->GetTextureName(), "big.png");
    EXPECT_EQ(Icon()->GetScale(), vec2(2.0f, 2.0f));
    EXPECT_EQ(Icon()->GetFollowedObject(), Slot(1));
    CGrabbedItemIcon::HideIcon();
    EXPECT_EQ(Icon()->GetIconPanel()->GetTextureName(), "");
    EXPECT_EQ(Icon()->GetFollowedObject(), nullptr);
    Events();

    m_input->touch = false;
    CGrabbedItemIcon::ShowIcon("key.png", Slot(0));
    EXPECT_FALSE(Icon()->IsVisible());
    EXPECT_FALSE(CGrabbedItemIcon::IsShowing());
    CGrabbedItemIcon::HideIcon();
    EXPECT_TRUE(Events().empty());
    // A mouse grab shows the item as the cursor, never as the icon.
    Collect("Key");
    TakeFromSlot(0);
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Key"));
    EXPECT_FALSE(Icon()->IsVisible());
    EXPECT_EQ(HeldCursor(), "key.png");
}

// The icon follows its object every frame and, once the object is gone,
// stays where it last was.
TEST_F(HeldItemTouchTest, TheIconStaysWhereItsDestroyedObjectLastWas)
{
    auto marker = std::dynamic_pointer_cast<CWidget>(
        scene->CreateObject("Marker", "CWidget", Find<CHierarchyObject>("Screen.HUD")));
    ASSERT_NE(marker, nullptr);
    marker->SetGlobalPosition(vec2(300.0f, 200.0f));
    CGrabbedItemIcon::ShowIcon("key.png", marker);
    Step(1);
    EXPECT_EQ(Icon()->GetGlobalPosition(), vec2(300.0f, 200.0f));
    marker->SetGlobalPosition(vec2(340.0f, 260.0f));
    Step(1);
    EXPECT_EQ(Icon()->GetGlobalPosition(), vec2(340.0f, 260.0f));
    scene->DestroyObject(marker);
    marker.reset();
    Step(2);
    EXPECT_EQ(Icon()->GetFollowedObject(), nullptr);
    EXPECT_EQ(Icon()->GetGlobalPosition(), vec2(340.0f, 260.0f));
    EXPECT_TRUE(Icon()->IsVisible());
}

TEST_F(HeldItemTouchTest, TheIconInitialisedLastIsTheOneDriven)
{
    const auto second = std::dynamic_pointer_cast<CGrabbedItemIcon>(
        scene->CreateObject("SecondIcon", "CGrabbedItemIcon", Find<CHierarchyObject>("Screen.HUD")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CGrabbedItemIcon::GetInstance(), second);
    CGrabbedItemIcon::ShowIcon("key.png", Slot(0));
    EXPECT_TRUE(second->IsVisible());
    EXPECT_FALSE(Icon()->IsVisible());
}

// A picture larger than the system's 32 x 32 colour cursors is drawn by the
// software cursor, at the item's hot spot.
TEST_F(HeldItemTest, ALargeItemPictureIsDrawnByTheSoftwareCursor)
{
    auto owner = std::make_shared<SoftwareCursorNotes>();
    m_cursor->SetCursorOwner(owner);
    const std::shared_ptr<CItem> key = Item("Key");
    SetPropertyValue(*key, "Icon Image", std::string("big.png"));
    Collect("Key");
    const size_t built = m_device->Images().size();
    TakeFromSlot(0);
    EXPECT_EQ(HeldCursor(), "big.png");
    EXPECT_EQ(m_device->Images().size(), built) << "no colour cursor of 64 x 64";
    ASSERT_FALSE(owner->images.empty());
    EXPECT_EQ(owner->images.back(), "big.png");
    EXPECT_EQ(owner->lastHotSpot, vec2(-16.0f, -16.0f));
    EXPECT_TRUE(owner->visible);
    EXPECT_FALSE(m_cursor->IsSystemDrawn());
    Inventory()->DropSelectedInstantly();
    EXPECT_EQ(HeldCursor(), "<none>");
    EXPECT_NE(m_cursor->GetCurrentCursor().name, "big.png");
}

// The operations the item boxes call.
TEST_F(HeldItemTest, SceneItemsAreHeldReleasedTakenBackAndBoxesTakeHeldItems)
{
    const std::shared_ptr<CItem> ladder = Ladder();
    const std::shared_ptr<CItem> key = Item("Key");
    Collect("Key");
    EXPECT_FALSE(Inventory()->HoldSceneItem(key)) << "a collectable item is selected, not held";
    EXPECT_FALSE(Inventory()->HoldSceneItem(nullptr));
    ASSERT_TRUE(Inventory()->HoldSceneItem(ladder));
    EXPECT_FALSE(Inventory()->HoldSceneItem(ladder)) << "one item at a time";
    EXPECT_FALSE(Allowed("Screen.HUD.LeftButton"));
    EXPECT_FALSE(Inventory()->ReleaseSceneItem(key));
    EXPECT_TRUE(Inventory()->ReleaseSceneItem(ladder));
    EXPECT_EQ(ladder->GetObjectState(), 0);
    EXPECT_TRUE(Allowed("Screen.HUD.LeftButton"));
    EXPECT_EQ(Inventory()->TakeBackHeldSceneItem(), nullptr);
    ASSERT_TRUE(Inventory()->HoldSceneItem(ladder));
    EXPECT_EQ(Inventory()->TakeBackHeldSceneItem(), ladder);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(ladder->GetObjectState(), 0);

    TakeFromSlot(0);
    ASSERT_EQ(Inventory()->GetPickedItem(), key);
    EXPECT_FALSE(Inventory()->PutHeldItemIntoBox(nullptr));
    EXPECT_TRUE(Inventory()->PutHeldItemIntoBox(key));
    EXPECT_EQ(SlotItem(0), "-");
    EXPECT_EQ(key->GetObjectState(), 2);
    EXPECT_FALSE(key->IsCollectable());
}

// A scene item handed to the inventory as collected goes onto the pointer and
// takes no slot; the inventory's item list is the slots' items in order, then
// the held scene item (a held item of the inventory is listed once, by its
// slot), and an empty inventory adds nothing to the list it is given.
TEST_F(HeldItemTest, ACollectedSceneItemIsHeldAndListedAfterTheSlotsItems)
{
    std::vector<std::shared_ptr<CItem>> items{nullptr};
    Inventory()->GetAllItems(items);
    EXPECT_EQ(items, (std::vector<std::shared_ptr<CItem>>{nullptr})) << "nothing to add";

    const std::shared_ptr<CItem> ladder = Ladder();
    const std::shared_ptr<CItem> key = Item("Key");
    Collect("Key");
    ASSERT_TRUE(Inventory()->CollectItem(ladder));
    EXPECT_EQ(Inventory()->GetPickedItem(), ladder);
    EXPECT_EQ(SlotItem(0), "Key");
    EXPECT_EQ(SlotItem(1), "-") << "a scene item takes no slot";
    items.clear();
    Inventory()->GetAllItems(items);
    EXPECT_EQ(items, (std::vector<std::shared_ptr<CItem>>{key, ladder}));

    ASSERT_EQ(Inventory()->TakeBackHeldSceneItem(), ladder);
    TakeFromSlot(0);
    ASSERT_EQ(Inventory()->GetPickedItem(), key);
    items.clear();
    Inventory()->GetAllItems(items);
    EXPECT_EQ(items, (std::vector<std::shared_ptr<CItem>>{key}));
}

// Holding one item and taking another from its slot with the cursor swaps the
// two: the item taken is held and sits in the slot the first came from.
TEST_F(HeldItemTest, TakingAnotherShownItemWithTheCursorSwapsTheSlots)
{
    SetPropertyValue(*Item("Gem"), "Icon Image", std::string("ladder.png"));
    Collect("Key");
    Collect("Gem");
    TakeFromSlot(0);
    ASSERT_EQ(Inventory()->GetPickedItem(), Item("Key"));
    Click(SlotCentre(1));
    EXPECT_EQ(Inventory()->GetPickedItem(), Item("Gem"));
    EXPECT_EQ(Item("Gem")->GetObjectState(), 2);
    EXPECT_EQ(Item("Key")->GetObjectState(), 1);
    EXPECT_EQ(SlotItems(), (Strings{"Gem", "Key"}));
    EXPECT_EQ(Inventory()->GetSourceSlot(), Slot(0));
    EXPECT_EQ(HeldCursor(), "ladder.png");
}

// Hovering the key's slot: the hand and the item's name only for a usable
// item of an open, unlocked bar while nothing is carried; leaving a slot
// clears the hover's cursor layer whatever the hover did. The slot expects
// no gesture while the bar's items are disabled.
struct SSlotHoverCase
{
    const char* name;
    std::function<void(HeldItemTest&)> apply;
    const char* hoverCursor; // the slot's layer after the pointer enters ("Other": untouched)
    std::vector<int> gestures;
};

class SlotHover : public HeldItemTest, public ::testing::WithParamInterface<SSlotHoverCase>
{
};

TEST_P(SlotHover, ShowsTheHandOnlyOverAUsableItemOfAnOpenBar)
{
    Collect("Key");
    Collect("Gem");
    GetParam().apply(*this);
    m_cursor->SetLayerCursor(CInventorySlot::kCursorLayer, "Other");
    Slot(0)->MouseEnter(nullptr, SlotCentre(0));
    EXPECT_EQ(m_cursor->GetLayerCursor(CInventorySlot::kCursorLayer).name, GetParam().hoverCursor);
    std::set<int> kinds;
    Slot(0)->GetExpectedGestures(kinds);
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.end()), GetParam().gestures);
    Slot(0)->MouseLeave(nullptr, SlotCentre(0));
    EXPECT_EQ(m_cursor->GetLayerCursor(CInventorySlot::kCursorLayer).name, "");
}

const SSlotHoverCase kSlotHoverCases[] = {
    {"an open bar", [](HeldItemTest&) {}, "Hand", {EGestureType::Grab}},
    {"a locked bar",
     [](HeldItemTest& t) { t.Inventory()->LockInventory(t.Find<CHierarchyObject>("Screen.Shelf")); }, "Other",
     {}},
    {"a bar whose items are disabled", [](HeldItemTest& t) { t.Inventory()->SetItemsEnabled(false); }, "Other", {}},
    {"an item carried", [](HeldItemTest& t) { t.Inventory()->SelectItem(t.Item("Gem")); }, "Other",
     {EGestureType::Grab}},
    {"the key's icon not shown", [](HeldItemTest& t) { t.Item("Key")->SetObjectState(2); }, "Other",
     {EGestureType::Tap}},
};

INSTANTIATE_TEST_SUITE_P(States, SlotHover, ::testing::ValuesIn(kSlotHoverCases), CaseName{});

// The gestures the holders of items ask for: a full slot of a shown, unlocked
// inventory is grabbed (and dragged with touch), an empty one tapped, a locked
// inventory's slots nothing; an item object of a scene item is grabbed (and
// dragged with touch), one of a collectable item tapped.
TEST_F(HeldItemTest, SlotsAndItemObjectsExpectTheGesturesOfTheirItems)
{
    Collect("Key");
    auto kinds = [](const std::shared_ptr<CWidget>& widget)
    {
        std::set<int> expected;
        widget->GetExpectedGestures(expected);
        return std::vector<int>(expected.begin(), expected.end());
    };
    const std::vector<int> tap{EGestureType::Tap};
    const std::vector<int> grab{EGestureType::Grab};
    const std::vector<int> dragAndGrab{EGestureType::Drag, EGestureType::Grab};
    for (const bool touch : {false, true})
    {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        m_input->touch = touch;
        EXPECT_EQ(kinds(Slot(0)), touch ? dragAndGrab : grab);
        EXPECT_EQ(kinds(Slot(1)), tap);
        EXPECT_EQ(kinds(LadderObject()), touch ? dragAndGrab : grab);
        EXPECT_EQ(kinds(ItemObject("Gem")), tap);
    }
    Inventory()->LockInventory(Find<CHierarchyObject>("Screen.Shelf"));
    EXPECT_TRUE(kinds(Slot(0)).empty());
    EXPECT_TRUE(kinds(Slot(1)).empty());
}

// "InsertItem" gives an item object the item handed back to it, shown by its
// box icon; the same item or none changes nothing; the answer is always yes.
TEST_F(HeldItemTest, AnItemObjectTakesTheItemInsertedIntoIt)
{
    const std::shared_ptr<CItemObject> object = LadderObject();
    SetPropertyValue(*object, "Texture Name", std::string("before.png"));
    bool answer = false;
    ASSERT_TRUE(CallItemQuery(*object, "InsertItem", Ladder(), answer));
    EXPECT_TRUE(answer);
    EXPECT_EQ(object->GetTextureName(), "before.png");
    ASSERT_TRUE(CallItemQuery(*object, "InsertItem", nullptr, answer));
    EXPECT_TRUE(answer);
    ASSERT_TRUE(CallItemQuery(*object, "InsertItem", Item("Key"), answer));
    EXPECT_TRUE(answer);
    EXPECT_EQ(object->GetItem(), Item("Key"));
    EXPECT_EQ(object->GetTextureName(), Item("Key")->GetItemBoxIconImage());
    EXPECT_FALSE(CallItemQuery(*Slot(0), "InsertItem", Item("Key"), answer)) << "a slot publishes none";
}

// The local scale that shows an object at a scale on screen undoes its
// ancestors' scales; a parent scaled to 0 on one axis is not undone at all.
TEST_F(HeldItemTest, CompensatingTheParentScaleUndoesTheAncestorsScales)
{
    const auto outer = std::dynamic_pointer_cast<CHierarchyObject2D>(
        scene->CreateObject("Outer", "CHierarchyObject2D", Find<CHierarchyObject>("Screen")));
    const auto inner = std::dynamic_pointer_cast<CHierarchyObject2D>(scene->CreateObject("Inner", "CPanel", outer));
    ASSERT_NE(inner, nullptr);
    outer->SetScale(vec2(2.0f, 4.0f));
    EXPECT_EQ(CInventory::CompensateParentScale(inner, vec2(0.5f, 0.5f)), vec2(0.25f, 0.125f));
    outer->SetScale(vec2(2.0f, 0.0f));
    EXPECT_EQ(CInventory::CompensateParentScale(inner, vec2(0.5f, 0.5f)), vec2(1.0f, 0.0f));
    EXPECT_EQ(CInventory::CompensateParentScale(nullptr, vec2(0.5f, 0.5f)), vec2(0.5f, 0.5f));
}

// A collectable item sent back to its place flies at the size of its own
// scene (the yard, half size) unless the project overrides scene deformation.
TEST_F(HeldItemTouchTest, ACollectableItemReturnsAtItsScenesSizeUnlessDeformationIsOverridden)
{
    const auto project = std::make_shared<CProject>();
    project->Initialize(nullptr);
    ASSERT_EQ(CProject::GetInstance(), project);
    const std::shared_ptr<CItem> ladder = Ladder();
    ladder->SetCollectable(true);
    ladder->SetObjectState(1);
    for (const bool deformationOverridden : {false, true})
    {
        SCOPED_TRACE(deformationOverridden ? "overridden" : "not overridden");
        project->SetOverrideSceneDeformation(deformationOverridden);
        Inventory()->PlayReturnToMapAnimation(ladder);
        const std::shared_ptr<CItemFlight> flight = Flight(deformationOverridden ? 1 : 0);
        ASSERT_NE(flight, nullptr) << "the return flight";
        ASSERT_EQ(flight->GetLegs().size(), 1u);
        const float expected = deformationOverridden ? 1.0f : 0.5f;
        EXPECT_FLOAT_EQ(flight->GetLegs()[0].scale.x, expected);
        EXPECT_FLOAT_EQ(flight->GetLegs()[0].scale.y, expected);
    }
}

// The project's "Override Scene Deformation" shows a held scene item at the
// size of the inventory's scene rather than at its own scene's (the yard is
// shown at half size), in the drag panel and in the grabbed-item icon; cleared,
// the item shows at its scene's size again. Its return flight starts at its
// scene's size either way, and a collectable item shows at its own size either way.
TEST_F(HeldItemTouchTest, OverrideSceneDeformationShowsAHeldSceneItemAtTheInventorysSize)
{
    const auto project = std::make_shared<CProject>();
    project->Initialize(nullptr);
    ASSERT_EQ(CProject::GetInstance(), project);
    Collect("Key");
    const std::shared_ptr<CItem> ladder = Ladder();
    const std::shared_ptr<CItemObject> object = LadderObject();
    for (const bool deformationOverridden : {true, false, true})
    {
        SCOPED_TRACE(deformationOverridden ? "overridden" : "not overridden");
        project->SetOverrideSceneDeformation(deformationOverridden);
        const float shown = deformationOverridden ? 1.0f : 0.5f;

        SDragGestureEventInfo drag = Drag(3, vec2(120.0f, 70.0f));
        object->HandleDragStart(&drag);
        ASSERT_EQ(Inventory()->GetPickedItem(), ladder);
        ASSERT_EQ(Inventory()->GetPresentationMode(), 2);
        ASSERT_NE(DragPanel(), nullptr);
        EXPECT_EQ(DragPanel()->GetScale(), vec2(shown, shown));
        EXPECT_TRUE(Inventory()->DropSelected(false));
        const std::shared_ptr<CItemFlight> flight = std::dynamic_pointer_cast<CItemFlight>(
            Find<CHierarchyObject>("Screen.HUD")->FindChildByName("____ITEM__FLIGHT__0__"));
        ASSERT_NE(flight, nullptr) << "the return flight";
        ASSERT_EQ(flight->GetLegs().size(), 1u);
        EXPECT_FLOAT_EQ(flight->GetLegs()[0].scale.x, 0.5f);
        EXPECT_FLOAT_EQ(flight->GetLegs()[0].scale.y, 0.5f);
        Step(100);
        ASSERT_TRUE(object->IsActive()) << "back at its object";

        SGrabGestureEventInfo grab = Grab(3, vec2(120.0f, 70.0f), 0);
        object->HandleGrabStart(&grab);
        ASSERT_EQ(Inventory()->GetPickedItem(), ladder);
        ASSERT_EQ(Inventory()->GetPresentationMode(), 3);
        ASSERT_TRUE(CGrabbedItemIcon::IsShowing());
        EXPECT_EQ(Icon()->GetScale(), vec2(shown, shown));
        EXPECT_TRUE(Inventory()->DropSelected(true));
        ASSERT_TRUE(object->IsActive());

        drag = Drag(3, SlotCentre(0));
        Slot(0)->HandleDragStart(&drag);
        ASSERT_EQ(Inventory()->GetPickedItem(), Item("Key"));
        EXPECT_EQ(DragPanel()->GetScale(), vec2(1.0f, 1.0f));
        EXPECT_TRUE(Inventory()->DropSelected(true));
        Step(1);
    }
}
