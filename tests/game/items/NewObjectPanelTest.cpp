// The new-object panel: an item collected for the panel is shown there
// (picture, size, centred pivot, name, opening scenario and sound) instead of
// flying into a slot, and flies in from the inventory's panel start position
// when the content drops it; the saved list of undelivered items brings them
// into the inventory after a load; a fast-forward empties the panel.
#include "InventoryRoomVariant.h"

#include "game/items/NewObjectPanel.h"
#include "input/Cursor.h"
#include "input/RecordingCursorDevice.h"
#include "objects/Scenario.h"
#include "scene/ActionLogic.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo::Test::RoomVariant
{
namespace
{
using Strings = std::vector<std::string>;

// Choices for the room that PanelRoom writes. The defaults give a panel that takes several items,
// an inventory with slots and a flight start at (700, 100). Tests override single fields by
// designated initializers, as in LoadRoom({.itemInSlot = true, .slotClass = GetParam()}), so the
// names must be given in the order declared here.
struct SPanelRoom
{
    // With false, an item collected while another waits in the panel is turned away and goes to
    // the bar.
    bool allowMultiple = true;
    // Governs just the inventory's property; the object "Start" it would point to is in the scene
    // either way.
    bool startPosition = true;
    // With false the bar has nowhere to put an item, so a drop is refused and the queue stays.
    bool slots = true;
    std::string uncollected = ""; // extra properties of the panel
    bool itemInSlot = false;      // an item "Medal" placed in the slot
    // The slot's class decides whether it can show a picture. ItemSlot() asks for a CPanel, so
    // tests that use another class must not rely on it.
    std::string slotClass = "CPanel";
};

// The panel "Finder" with its slot (a 100 x 100 panel at (400, 300)), name
// label and fade scenarios; the inventory's "Panel start position" at (700,
// 100); the items "Amulet" (64 x 48) and "Ring".
std::string PanelRoom(const SPanelRoom& options)
{
    // The room is text that each step takes and returns extended: the slots go first, then come
    // the inventory's properties, the HUD's children and last the items.
    std::string room = InventoryRoom();
    if (!options.slots)
        room = WithoutSlots(room);
    // The guids tie the parts together and must match the objects written below: 930 is the panel,
    // 931 the start position.
    room = WithInventoryProperties(
        room, Prop("Item panel", Guid(930)) +
                  (options.startPosition ? Prop("Panel start position", Guid(931)) : ""));
    // Slot and Name are children of the panel, which gives the paths under "Screen.HUD.Finder"
    // that the fixture looks up. The extra properties join the panel's own list and may name items
    // by guid (960, 962) although those are written later in the room.
    const std::string panel =
        Obj("Finder", "CNewObjectPanel", 930,
            Prop("Width", "300") + Prop("Height", "300") + Prop("Item slot", Guid(932)) +
                Prop("Item name label", Guid(933)) + Prop("Fade In Scenario", Guid(940)) +
                Prop("Fade Out Scenario", Guid(945)) +
                Prop("Allow multiple objects", options.allowMultiple ? "1" : "0") + options.uncollected,
            Obj("Slot", options.slotClass, 932,
                Prop("Transformation.Position", "400:300") + Prop("Width", "100") + Prop("Height", "100"),
                options.itemInSlot ? Obj("Medal", "CItem", 934, Prop("Width", "40") + Prop("Height", "40"))
                                   : "") +
                Obj("Name", "CLabel", 933, ""));
    // Both fade scenarios are given 950, the object Faded, instead of the panel, so what the tests
    // read from the panel's colour and visible flag does not come from a running fade.
    room = WithHudChildren(
        room, panel + Obj("Start", "CHierarchyObject2D", 931, Prop("Transformation.Position", "700:100")) +
                  Obj("Faded", "CHierarchyObject2D", 950, "") + MoveScenario("FadeIn", 940, 950, 1.0f, 5.0f) +
                  MoveScenario("FadeOut", 945, 950, 1.0f, -5.0f));
    // The Amulet carries each property the panel copies to its slot and label, with width and
    // height unequal so that a swap would show. The Amulet stands before the Ring in the scene;
    // the test of the saved list's order collects them the other way round to tell the two orders
    // apart.
    const std::string items =
        Obj("Amulet", "CItem", 960,
            Prop("Width", "64") + Prop("Height", "48") + Prop("Texture Name", "amulet.png") +
                Prop("Item name", "TXT_AMULET") + Prop("Color", "1:0.5:0.25:1"),
            LogAction("OnPickedFromLocation_log", 961, "Amulet picked")) +
        Obj("Ring", "CItem", 962,
            Prop("Width", "30") + Prop("Height", "30") + Prop("Texture Name", "ring.png"));
    return WithItems(room, items);
}

// Loads the room and looks its objects up by path on each call instead of keeping pointers, so the
// helpers also find the new objects after Reload().
class NewObjectPanel : public VariantSceneTest
{
protected:
    // Must run first in each test, since the helpers need the loaded scene. The pointer input has
    // to exist before Load, which takes it; the cursor service is set once the scene is loaded.
    void LoadRoom(const SPanelRoom& options = {})
    {
        m_cursorDevice = std::make_shared<RecordingCursorDevice>();
        m_input = std::make_shared<PointerInput>();
        Load(PanelRoom(options), m_input);
        CKelm::GetServiceSlots().cursor = std::make_shared<CCursor>(m_cursorDevice);
        // Sounds() and Events() hand out what was recorded and clear it. Calling them here drops
        // whatever loading caused, so a test sees just its own sounds and events.
        Sounds();
        Events();
    }
    std::shared_ptr<CNewObjectPanel> Panel() const { return Find<CNewObjectPanel>("Screen.HUD.Finder"); }
    std::shared_ptr<CPanel> ItemSlot() const { return Find<CPanel>("Screen.HUD.Finder.Slot"); }
    // The flight from the panel, which leaves the flight root for the HUD.
    std::shared_ptr<CItemFlight> PanelFlight(const std::string& item) const
    {
        return Find<CItemFlight>("Screen.HUD.____ITEM__FLIGHT__0__" + item);
    }
    std::shared_ptr<CScenario> Scenario(const std::string& name) const
    {
        return Find<CScenario>("Screen.HUD." + name);
    }
    // Collects the item as the add-item action does for the panel.
    void CollectForPanel(const std::string& name, uint32_t flags = SItemCollectRequest::kNewObjectPanel)
    {
        // The flags given replace the default and are not added to it: a caller that wants more
        // than the panel must include kNewObjectPanel itself.
        SItemCollectRequest request;
        request.flags = flags;
        Item(name)->Collect(request);
    }
    // The names in the order of the panel's list. An entry whose item no longer exists appears as
    // "<gone>", so a comparison fails readably instead of dereferencing null.
    Strings Uncollected() const
    {
        Strings names;
        for (const std::shared_ptr<CItem>& item : Panel()->GetUncollectedItems())
            names.push_back(item ? item->GetName() : "<gone>");
        return names;
    }
    // An empty name means the panel's layer has no cursor set, while "<no cursor>" means there is
    // no cursor service. Keeping them apart stops a check for "" from passing just because the
    // service is missing.
    std::string CursorLayer() const
    {
        IKelm* const kelm = CKelm::GetCurrent();
        const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
        return cursor ? cursor->GetLayerCursor(CNewObjectPanel::kCursorLayer).name : "<no cursor>";
    }
    // Compares whole entries: "Item_Finding" is not found in a list that holds just
    // "Item_Finding_Window_Opening".
    static bool Has(const Strings& list, const std::string& entry)
    {
        return std::find(list.begin(), list.end(), entry) != list.end();
    }

    std::shared_ptr<RecordingCursorDevice> m_cursorDevice;
    // Kept by the fixture because tests reach the active widgets filter through its manager.
    std::shared_ptr<PointerInput> m_input;
};

TEST_F(NewObjectPanel, AnItemCollectedForThePanelIsShownThereInsteadOfFlying)
{
    LoadRoom();
    CollectForPanel("Amulet");
    const std::shared_ptr<CPanel> slot = ItemSlot();
    EXPECT_EQ(slot->GetTextureName(), "amulet.png");
    EXPECT_FLOAT_EQ(slot->GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(slot->GetHeight(), 48.0f);
    // The pivot is half the picture's new size: 64 / 2 = 32 and 48 / 2 = 24. The slot was 100 x
    // 100 before, so a pivot left from the old size would fail here.
    EXPECT_EQ(slot->GetPivot(), vec2(32.0f, 24.0f));
    EXPECT_EQ(slot->GetGlobalPosition(), vec2(400.0f, 300.0f)) << "the slot keeps its place on screen";
    EXPECT_FLOAT_EQ(slot->GetColor().g, 0.5f);
    EXPECT_FLOAT_EQ(slot->GetColor().b, 0.25f);
    const auto label = Find<CLabel>("Screen.HUD.Finder.Name");
    EXPECT_EQ(label->GetText(), "TXT_AMULET");
    EXPECT_TRUE(label->IsTranslated());
    EXPECT_TRUE(Scenario("FadeIn")->IsPlaying());
    EXPECT_FALSE(Scenario("FadeOut")->IsPlaying());

    // Collecting for the panel fills the queue and the saved list but leaves the bar alone.
    // Neither the ordinary flight nor one from the panel may exist until the drop.
    EXPECT_TRUE(SlotItems().empty()) << "the item waits in the panel";
    EXPECT_EQ(Flight(), nullptr);
    EXPECT_EQ(PanelFlight("Amulet"), nullptr);
    EXPECT_EQ(Uncollected(), (Strings{"Amulet"}));
    EXPECT_EQ(Panel()->GetPendingCount(), 1u);
    EXPECT_TRUE(Panel()->IsOpen());
    EXPECT_TRUE(Panel()->IsBusy());
    // Kept in a variable because a second call to Sounds() would return an empty list and make the
    // next check meaningless.
    const Strings sounds = Sounds();
    EXPECT_TRUE(Has(sounds, "Item_Finding_Window_Opening"));
    EXPECT_FALSE(Has(sounds, "Item_Finding")) << "picked without the finding sound";
    // The item's own pick-up action fires when the panel takes it, not when it is dropped later.
    EXPECT_EQ(Events(), (Strings{"Amulet picked"}));

    // The hand is set on the panel's own cursor layer while the pointer is over the item and
    // cleared on leaving.
    Panel()->OnEnterItemArea();
    EXPECT_EQ(CursorLayer(), "Hand");
    Panel()->OnLeaveItemArea();
    EXPECT_EQ(CursorLayer(), "");
}

TEST_F(NewObjectPanel, DroppedItemsFlyInFromThePanelStartPositionOnce)
{
    LoadRoom();
    CollectForPanel("Amulet");
    // Leaves the hand set and never calls OnLeaveItemArea, so the empty layer checked further down
    // must come from the drop itself.
    Panel()->OnEnterItemArea();
    Sounds();
    Panel()->DropToInventory();
    ASSERT_NE(PanelFlight("Amulet"), nullptr);
    // Control point 1 is where the flight begins, here the position of "Start".
    EXPECT_EQ(PanelFlight("Amulet")->GetControlPoint(1), vec2(700.0f, 100.0f));
    // The bar lists the item as soon as it is dropped, while the flight still runs; the collected
    // count is checked after the steps that let it land.
    EXPECT_EQ(SlotItems(), (Strings{"Amulet"}));
    EXPECT_TRUE(Uncollected().empty());
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
    EXPECT_FALSE(Panel()->IsOpen());
    EXPECT_EQ(ItemSlot()->GetTextureName(), "");
    EXPECT_TRUE(Scenario("FadeOut")->IsPlaying());
    EXPECT_EQ(CursorLayer(), "");
    EXPECT_TRUE(Has(Sounds(), "Item_Finding_Window_Closing"));
    Step(64);
    EXPECT_EQ(Item("Amulet")->GetInstancesCollected(), 1) << "the flight landed";

    // Stopped by hand so that a playing fade after the second drop could only have been started by
    // that drop.
    Scenario("FadeOut")->Stop();
    Panel()->DropToInventory();
    EXPECT_TRUE(Sounds().empty()) << "a second drop has nothing to deliver";
    EXPECT_FALSE(Scenario("FadeOut")->IsPlaying());
}

// The panel's own slot is not where the flight starts: without a panel start
// position it starts at the inventory's default point.
TEST_F(NewObjectPanel, WithoutAPanelStartPositionItemsFlyFromTheDefaultPoint)
{
    // (512, 384) differs from both the slot's (400, 300) and the "Start" object's (700, 100), so
    // the check tells the three possible origins apart.
    LoadRoom({.startPosition = false});
    CollectForPanel("Amulet");
    Panel()->DropToInventory();
    ASSERT_NE(PanelFlight("Amulet"), nullptr);
    EXPECT_EQ(PanelFlight("Amulet")->GetControlPoint(1), vec2(512.0f, 384.0f));
}

TEST_F(NewObjectPanel, OneItemAtATimeWithoutMultipleObjects)
{
    LoadRoom({.allowMultiple = false});
    CollectForPanel("Amulet");
    // Clears the opening sound of the first item; otherwise the check that the Ring opens nothing
    // would find it.
    Sounds();
    // The panel turns the Ring down because the Amulet still waits, and Collect then carries on as
    // for an item without a panel: it is listed in the bar and flies there.
    CollectForPanel("Ring");
    EXPECT_EQ(Panel()->GetPendingCount(), 1u);
    EXPECT_EQ(ItemSlot()->GetTextureName(), "amulet.png") << "the slot keeps the first item";
    EXPECT_FALSE(Has(Sounds(), "Item_Finding_Window_Opening"));
    EXPECT_EQ(SlotItems(), (Strings{"Ring"})) << "the second item took the ordinary road";
    ASSERT_NE(Flight(), nullptr);

    // The drop empties the queue, which is what lets the panel accept again. The Ring is accepted
    // even though the bar already lists it.
    Panel()->DropToInventory();
    SItemCollectRequest request;
    EXPECT_TRUE(Panel()->ShowNewObject(Item("Ring"), &request)) << "an empty panel takes the next item";
}

TEST_F(NewObjectPanel, TheSameItemIsQueuedOnceAndRefusalsChangeNothing)
{
    LoadRoom();
    SItemCollectRequest request;
    // With this flag the request's texture takes the place of the item's own, so the slot shows
    // "glow.png" and not "amulet.png".
    request.flags = SItemCollectRequest::kCustomTexture;
    request.texture = "glow.png";
    ASSERT_TRUE(Panel()->ShowNewObject(Item("Amulet"), &request));
    EXPECT_EQ(ItemSlot()->GetTextureName(), "glow.png");
    Sounds();
    // Three refusals in turn: an item already queued, no item, and an item that cannot be
    // collected. Each must return false before it touches the queue, the list or the sounds, as
    // the checks after them confirm.
    EXPECT_FALSE(Panel()->ShowNewObject(Item("Amulet"), &request));
    EXPECT_FALSE(Panel()->ShowNewObject(nullptr, &request));
    Item("Ring")->SetCollectable(false);
    EXPECT_FALSE(Panel()->ShowNewObject(Item("Ring"), &request));
    EXPECT_EQ(Panel()->GetPendingCount(), 1u);
    EXPECT_EQ(Uncollected(), (Strings{"Amulet"}));
    EXPECT_TRUE(Sounds().empty());
}

// An item the inventory refuses stays queued and listed; the panel still
// closes with its scenario and sound.
TEST_F(NewObjectPanel, ARefusedItemStaysQueuedAndListedWhileThePanelCloses)
{
    LoadRoom({.slots = false});
    // The panel takes the item although the bar has no slots; the bar's refusal comes at the drop.
    CollectForPanel("Amulet");
    ASSERT_EQ(Panel()->GetPendingCount(), 1u);
    Sounds();
    Panel()->DropToInventory();
    EXPECT_EQ(Panel()->GetPendingCount(), 1u);
    EXPECT_EQ(Uncollected(), (Strings{"Amulet"}));
    EXPECT_EQ(PanelFlight("Amulet"), nullptr);
    // Busy follows the queue and open follows the window. After a refused drop they differ: one
    // item still waits, yet the panel has closed.
    EXPECT_TRUE(Panel()->IsBusy());
    EXPECT_FALSE(Panel()->IsOpen());
    EXPECT_TRUE(Scenario("FadeOut")->IsPlaying());
    EXPECT_TRUE(Has(Sounds(), "Item_Finding_Window_Closing"));
}

// With nothing queued a drop only ends the restriction of input level 4:
// the slot keeps its picture, the cursor its layer, and nothing plays.
TEST_F(NewObjectPanel, ADropWithNothingQueuedOnlyEndsTheInputRestriction)
{
    LoadRoom();
    // Marks the slot with a picture that no item has, so a drop that cleared or replaced it would
    // be noticed.
    ItemSlot()->SetTextureName("keep.png");
    IActiveWidgetsFilter& filter = m_input->manager->filter;
    // Blocks widgets on the panel's own filter level, standing in for the restriction that
    // EnterLocation sets while an item is shown. The assertion below makes sure the panel really
    // is blocked before the drop lifts it.
    filter.AddBlockedClass("CWidget", CNewObjectPanel::kInputFilterLevel);
    ASSERT_FALSE(filter.IsWidgetAllowed(Panel()));
    CKelm::GetCurrent()->GetCursor()->SetLayerCursor(CNewObjectPanel::kCursorLayer, "Hand");
    Sounds();
    Panel()->DropToInventory();
    EXPECT_TRUE(filter.IsWidgetAllowed(Panel()));
    EXPECT_EQ(ItemSlot()->GetTextureName(), "keep.png");
    EXPECT_EQ(CursorLayer(), "Hand");
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(Scenario("FadeOut")->IsPlaying());
}

TEST_F(NewObjectPanel, WhileShownEnteringTheLocationLetsOnlySlotsTakeInput)
{
    LoadRoom();
    // The item must be shown before the entry: it is the entry with an item on the panel that
    // restricts input.
    CollectForPanel("Amulet");
    Panel()->EnterLocation();
    IActiveWidgetsFilter& filter = m_input->manager->filter;
    EXPECT_FALSE(filter.IsWidgetAllowed(Panel()));
    // The bar's slot stays usable while the panel itself is blocked; the drop then gives the panel
    // its input back.
    EXPECT_TRUE(filter.IsWidgetAllowed(Slot(0)));
    Panel()->DropToInventory();
    EXPECT_TRUE(filter.IsWidgetAllowed(Panel()));
}

TEST_F(NewObjectPanel, AGameSavedWhileShownDeliversTheItemOnTheFirstEntry)
{
    LoadRoom();
    CollectForPanel("Amulet");
    // The list of uncollected items survives the save, and the location entry that follows the
    // load delivers it. Unlike a drop, this delivery makes no flight and counts the item at once.
    Reload();
    EXPECT_FALSE(Panel()->GetVisibleFlag()) << "the first entry hides the panel";
    EXPECT_EQ(SlotItems(), (Strings{"Amulet"}));
    EXPECT_EQ(Item("Amulet")->GetInstancesCollected(), 1) << "at once, without a flight";
    EXPECT_EQ(PanelFlight("Amulet"), nullptr);
    EXPECT_EQ(Flight(), nullptr);
    EXPECT_TRUE(Uncollected().empty());
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
    // Only the first entry after the load.
    Panel()->Show();
    // A second entry must not hide the panel again: the hiding belongs to the delivery after a
    // load, not to entries in general.
    Panel()->EnterLocation();
    EXPECT_TRUE(Panel()->GetVisibleFlag());
}

// Every item still listed when the game was saved reaches the inventory on
// the first entry, in the order of the list (here the reverse of the order
// of the items in the scene).
TEST_F(NewObjectPanel, AllItemsListedInASavedGameArriveInTheOrderOfTheList)
{
    LoadRoom();
    CollectForPanel("Ring");
    CollectForPanel("Amulet");
    ASSERT_EQ(Uncollected(), (Strings{"Ring", "Amulet"}));
    Reload();
    EXPECT_EQ(SlotItems(), (Strings{"Ring", "Amulet"}));
    EXPECT_EQ(Item("Ring")->GetInstancesCollected(), 1);
    EXPECT_EQ(Item("Amulet")->GetInstancesCollected(), 1);
    EXPECT_TRUE(Uncollected().empty());
}

TEST_F(NewObjectPanel, ItemsTheInventoryRefusesAfterALoadStayListed)
{
    LoadRoom({.slots = false});
    CollectForPanel("Amulet");
    ASSERT_EQ(Uncollected(), (Strings{"Amulet"}));
    // The first entry tries the delivery and the bar refuses it. The entry must then stay in the
    // list, or the item would be lost with the next save.
    Reload();
    EXPECT_EQ(Uncollected(), (Strings{"Amulet"})) << "a bar without slots takes nothing: nothing is lost";
    EXPECT_EQ(Item("Amulet")->GetInstancesCollected(), 0);
}

TEST_F(NewObjectPanel, OlderNumberedListsLoadIntoUncollected)
{
    // The order of the properties counts, not their numbers: 3 names the Amulet (960) and 0 the
    // Ring (962), and the bar gets Amulet, Ring. Sorting by number would give Ring, Amulet.
    LoadRoom({.uncollected = Prop("Uncollected3", Guid(960)) + Prop("Uncollected0", Guid(962)) +
                             Prop("Uncollected8", Guid(960))});
    // The location entry after loading delivered what the list held.
    EXPECT_EQ(SlotItems(), (Strings{"Amulet", "Ring"}));
    EXPECT_TRUE(Uncollected().empty());
    // Starts as true so that the false checked at the end shows the lookup wrote it. Number 7 is
    // still answered and 8 is not, nor is 3 when "Old" is passed as the second argument.
    bool whole = true;
    EXPECT_EQ(Panel()->FindDynamicField("Uncollected8", "", whole), nullptr);
    EXPECT_EQ(Panel()->FindDynamicField("Uncollected3", "Old", whole), nullptr);
    ASSERT_NE(Panel()->FindDynamicField("Uncollected7", "", whole), nullptr);
    EXPECT_FALSE(whole);
}

TEST_F(NewObjectPanel, AnItemThatIsGoneNoLongerKeepsThePanelBusy)
{
    LoadRoom();
    CollectForPanel("Ring");
    CollectForPanel("Amulet");
    // Destroys the head of the queue while the Amulet waits behind it. The drop has to pass over
    // the vanished item and still deliver the next; a dead entry left behind would keep the panel
    // busy for good.
    scene->DestroyObject(Item("Ring"));
    ASSERT_EQ(Item("Ring"), nullptr);
    Panel()->DropToInventory();
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
    EXPECT_FALSE(Panel()->IsBusy());
    EXPECT_EQ(SlotItems(), (Strings{"Amulet"}));
}

// The slot's items wait whatever the slot's class; only the pictures need a
// panel.
class NewObjectPanelSlotClass : public NewObjectPanel, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(NewObjectPanelSlotClass, AnItemPlacedInTheSlotWaitsForTheFirstDrop)
{
    // Nothing is collected here: loading alone queues the item found inside the slot. The checks
    // avoid ItemSlot(), because one of the two classes is not a CPanel.
    LoadRoom({.itemInSlot = true, .slotClass = GetParam()});
    EXPECT_EQ(Panel()->GetPendingCount(), 1u);
    EXPECT_TRUE(Panel()->IsBusy());
    Panel()->DropToInventory();
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
    EXPECT_EQ(SlotItems(), (Strings{"Medal"}));
    EXPECT_NE(PanelFlight("Medal"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SlotClasses, NewObjectPanelSlotClass, ::testing::Values("CPanel", "CHierarchyObject2D"));

TEST_F(NewObjectPanel, AFastForwardThatSkipsWaitsLeavesTheQueueAlone)
{
    LoadRoom();
    CollectForPanel("Amulet");
    // Reason 0x4 alone leaves the queue waiting. Together with 0x1, which makes 0x5, the same call
    // delivers it, so the panel must test the combination and not just whether 0x4 is set.
    scene->FastForward(0x4);
    EXPECT_EQ(Panel()->GetPendingCount(), 1u);
    EXPECT_TRUE(SlotItems().empty());
    scene->FastForward(0x4 | 0x1);
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
    EXPECT_EQ(SlotItems(), (Strings{"Amulet"}));
}

TEST_F(NewObjectPanel, AFastForwardDropsTheQueueAndHidesThePanel)
{
    LoadRoom();
    CollectForPanel("Amulet");
    // Calls the panel directly, without a reason. It hides the panel in two ways, by the visible
    // flag and by an alpha of 0.
    Panel()->FastForward();
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
    EXPECT_EQ(SlotItems(), (Strings{"Amulet"}));
    EXPECT_FALSE(Panel()->GetVisibleFlag());
    EXPECT_FLOAT_EQ(Panel()->GetColor().a, 0.0f);
    EXPECT_FALSE(Panel()->IsBusy());
}
// Every scene fast forward but one that only skips waits (reason 4 without 1)
// takes the queue to the inventory.
class NewObjectPanelFastForward : public NewObjectPanel, public ::testing::WithParamInterface<int>
{
};

TEST_P(NewObjectPanelFastForward, TakesTheQueueToTheInventory)
{
    LoadRoom();
    CollectForPanel("Amulet");
    ASSERT_EQ(Panel()->GetPendingCount(), 1u);
    scene->FastForward(GetParam());
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
    EXPECT_EQ(SlotItems(), (Strings{"Amulet"}));
    EXPECT_FALSE(Panel()->GetVisibleFlag());
}

// 0x4 alone is left out because it keeps the queue, as tested above; 0x5 is in because it also
// carries 0x1.
INSTANTIATE_TEST_SUITE_P(Reasons, NewObjectPanelFastForward, ::testing::Values(0x1, 0x2, 0x3, 0x5, 0x8));

// With nothing queued a fast forward leaves the panel as it stands.
TEST_F(NewObjectPanel, AFastForwardWithAnEmptyQueueLeavesThePanelAsItIs)
{
    LoadRoom();
    // Visible with alpha 0.5 is a state that a fast forward with a queue would not leave, since
    // that one sets the flag to false and alpha to 0. Any interference therefore shows.
    Panel()->SetVisible(true);
    color half = Panel()->GetColor();
    half.a = 0.5f;
    Panel()->SetColor(half);
    Panel()->FastForward();
    EXPECT_TRUE(Panel()->GetVisibleFlag());
    EXPECT_FLOAT_EQ(Panel()->GetColor().a, 0.5f);
    EXPECT_EQ(Panel()->GetPendingCount(), 0u);
}

TEST_F(NewObjectPanel, AFindShownOnThePanelSendsTheHeldItemBack)
{
    LoadRoom();
    SItemCollectRequest instant;
    // Collected at once, without a flight, so the Ring can be selected from the bar without
    // stepping frames first.
    instant.flags = SItemCollectRequest::kInstant;
    Item("Ring")->Collect(instant);
    ASSERT_EQ(Item("Ring")->GetObjectState(), 1) << "the ring is in the bar";
    Inventory()->SelectItem(Item("Ring"));
    ASSERT_EQ(Inventory()->GetPickedItem(), Item("Ring"));

    CollectForPanel("Amulet");
    EXPECT_EQ(Panel()->GetPendingCount(), 1u);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr) << "the ring goes back when the find is shown";
}
TEST_F(NewObjectPanel, TheAddItemActionAnswersTrueWhenThePanelTakesItsItem)
{
    LoadRoom();
    // CreateObject is given the class by name, so the cast is needed to fire the action; it yields
    // null if the object is not an action.
    const auto action = std::dynamic_pointer_cast<CActionLogic>(
        scene->CreateObject("Give", "CAddItemAction", scene->FindObjectByPath("Screen")));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(SetPropertyValue(*action, "Target", reference_ptr<CItem>(Item("Amulet")->GetGUID()).GetGuidText()));
    // Leaves just the lines of the firing itself for the loop below, which checks that the action
    // does not report a delivery to the inventory when the panel took the item.
    m_log->Clear();
    EXPECT_TRUE(action->DoFireAction());
    EXPECT_EQ(Uncollected(), (Strings{"Amulet"})) << "shown on the panel, not in the bar";
    EXPECT_TRUE(SlotItems().empty());
    for (const std::string& line : m_log->Lines())
        EXPECT_EQ(line.find("was taken by the inventory"), std::string::npos) << line;
}
} // namespace
} // namespace Tarvo::Test::RoomVariant
