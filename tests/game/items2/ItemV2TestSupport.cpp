/*
 * Builds and drives the small running game that the item tests work in. Room composes the location
 * as XML text, Start writes it beside a project file and starts the engine on it, and Drag,
 * CancelDrag and FlyHome then play input and frames on a widget. The door's log action writes
 * lines with a marker that Events picks out of the captured log. The item classes defined here
 * change which items an owner accepts, and Start asks for their type infos before the map, which
 * may name one of them, is loaded. The dragged and the selected item are static state, so TearDown
 * resets both before the base class shuts the game down.
 */
#include "ItemV2TestSupport.h"

#include "input/GestureEvents.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "support/SceneXml.h"

namespace Tarvo::Test
{
TARVO_IMPLEMENT_CLASS(CAcceptingItemInventory, 0)

bool CAcceptingItemInventory::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CAcceptingItemInventory::CAcceptingItemInventory() = default;
CAcceptingItemInventory::~CAcceptingItemInventory() = default;

// Asks the direct children in their order and returns the first slot that agrees, or null when
// none does; children that are not inventory slots are passed over. The flags keep an occupied
// slot from counting as free (false) but disregard the item's present owner (true), so an item
// still held elsewhere can be offered.
std::shared_ptr<CItemV2InvSlot> CAcceptingItemInventory::FreeSlot(const std::shared_ptr<CItemV2Instance>& item) const
{
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (const auto slot = std::dynamic_pointer_cast<CItemV2InvSlot>(child))
            if (slot->CanAcceptItem(item, false, true))
                return slot;
    return nullptr;
}

bool CAcceptingItemInventory::CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item)
{
    return FreeSlot(item) != nullptr;
}

bool CAcceptingItemInventory::AddItem(const std::shared_ptr<CItemV2Instance>& item, bool animate)
{
    const std::shared_ptr<CItemV2InvSlot> slot = FreeSlot(item);
    if (!item || !slot)
        return false;
    // An owned item is handed over by its owner through a transfer; an item without an owner is
    // inserted into the slot directly.
    if (const std::shared_ptr<CItemV2Owner> owner = item->GetOwner())
        return owner->TransferItem(item, slot, animate, false);
    return slot->InsertItem(item, animate);
}

void CAcceptingItemInventory::OnItemPlaced(const std::shared_ptr<CItemV2Instance>& item)
{
    // A null item still leaves an entry, so the length of the list equals the number of calls.
    placed.push_back(item ? item->GetItemName() : "<none>");
}

TARVO_IMPLEMENT_CLASS(CCoinRefusingSlot, 0)

bool CCoinRefusingSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CCoinRefusingSlot::CCoinRefusingSlot() = default;
CCoinRefusingSlot::~CCoinRefusingSlot() = default;

bool CCoinRefusingSlot::CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item, bool ignoreOccupant,
                                      bool ignoreItemOwner)
{
    // The null check must come before the name is read. The base check still has the last word, so
    // this slot can refuse more than its base but never accept more.
    return item && item->GetItemName() != "Coin" && CItemV2Slot::CanAcceptItem(item, ignoreOccupant, ignoreItemOwner);
}

TARVO_IMPLEMENT_CLASS(CGemRefusingSlot, 0)

bool CGemRefusingSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CGemRefusingSlot::CGemRefusingSlot() = default;
CGemRefusingSlot::~CGemRefusingSlot() = default;

bool CGemRefusingSlot::CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item)
{
    // The base class is named explicitly because a plain CanAcceptItem(item) would call this
    // override again without end.
    return item && item->GetItemName() != "Gem" && CItemV2Slot::CanAcceptItem(item);
}

namespace
{
// Shared by the door's log action, which writes it, and Events, which searches for it and cuts it
// off: "event door used" is returned as "door used".
constexpr const char* kItemV2Marker = "event ";

// Guid(20) gives "4820:1:0:0:0:0:0:0:0:20:0". References in the map are written with the same
// function, so a number must belong to one object of Room.
std::string Guid(int n)
{
    return "4820:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string ItemV2Property(const std::string& name, const std::string& value)
{
    return XmlProperty(name, value);
}

std::string ItemV2Object(const std::string& name, const std::string& className, int guid, const std::string& schema,
                   const std::string& children = "")
{
    return XmlObject(name, className, Guid(guid), schema, children);
}

// Box(600, 100, 100) writes the position "600:100" and 100 for both the width and the height.
std::string Box(int x, int y, int size)
{
    return ItemV2Property("Transformation.Position", std::to_string(x) + ":" + std::to_string(y)) +
           ItemV2Property("Width", std::to_string(size)) + ItemV2Property("Height", std::to_string(size)) +
           ItemV2Property("Pivot In Center", "1") + ItemV2Property("No Input", "0");
}

std::string Room(bool accepting)
{
    const std::string hud = ItemV2Object("HUD", "CHUD", 3, ItemV2Property("Cursor context label", Guid(4)),
                                   ItemV2Object("Context", "CLabel", 4, ItemV2Property("Caption", "")));
    const std::string coin = ItemV2Object(
        "Coin", "CItemV2Def", 20,
        ItemV2Property("Item Name", "Coin") + ItemV2Property("Max Instances", "3") + ItemV2Property("Default Texture Name", "coin.png"),
        ItemV2Object("CoinInSlot", "CItemV2SimpleAppearance", 21,
               ItemV2Property("Width", "40") + ItemV2Property("Height", "40") + ItemV2Property("Visible", "0") +
                   ItemV2Property("Texture Name", "coin_slot.png")) +
            ItemV2Object("Appearances", "CHierarchyObject", 22, "",
                   ItemV2Object("InSlot", "CItemAppearancePreset", 23,
                          ItemV2Property("AppearanceState", "2") + ItemV2Property("Appearance", Guid(21)))));
    const std::string gem =
        ItemV2Object("Gem", "CItemV2Def", 24, ItemV2Property("Item Name", "Gem") + ItemV2Property("Default Texture Name", "gem.png"));
    const std::string pickup = ItemV2Object("P", "CItemV2Pickup", 30,
                                      Box(600, 100, 100) + ItemV2Property("Definition", Guid(20)) +
                                          ItemV2Property("Pickups Count", "2") + ItemV2Property("Show Item", "0"));
    // The two variants differ in the class name alone. The slots are children of the inventory and
    // also refer to it by its GUID 40, so both must change together.
    const std::string inventory =
        ItemV2Object("Inventory", accepting ? "CAcceptingItemInventory" : "CItemV2Inventory", 40,
               ItemV2Property("No Input", "1"),
               ItemV2Object("S1", "CItemV2InvSlot", 41, Box(100, 600, 80) + ItemV2Property("Inventory", Guid(40))) +
                   ItemV2Object("S2", "CItemV2InvSlot", 42, Box(200, 600, 80) + ItemV2Property("Inventory", Guid(40))));
    const std::string slot = ItemV2Object("T", "CItemV2Slot", 50, Box(400, 300, 100));
    // The coin condition is a child of the destroy action; the log action beside it carries no
    // condition.
    const std::string door = ItemV2Object(
        "Door", "CActiveElement", 60, Box(700, 400, 100),
        ItemV2Object("OnUseItem_log", "CLogDebugInfoAction", 61, ItemV2Property("Log text", std::string(kItemV2Marker) + "door used")) +
            ItemV2Object("OnUseItem_destroy", "CDestroyItemV2Action", 62, "",
                   ItemV2Object("Conditions_coin", "CIsItemPickedV2Condition", 63, ItemV2Property("Item Definition", Guid(20)))));
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
)" + ItemV2Object("Room", "CHierarchyRoot", 1, "",
            ItemV2Object("Screen", "CBaseScene2D", 2, "", hud + coin + gem + pickup + inventory + slot + door)) +
           "</HIERARCHY>\n";
}
} // namespace

void ItemV2GameTest::Start(bool accepting)
{
    CAcceptingItemInventory::GetStaticTypeInfo();
    CCoinRefusingSlot::GetStaticTypeInfo();
    CGemRefusingSlot::GetStaticTypeInfo();
    Write("Game/shelf.kelmproject", OneRoomProject("shelf", 4820));
    Write("Game/room.kelmmap", Room(accepting));
    StartWindowedProject("shelf.kelmproject", "", 0);
    Frames(2);
}

void ItemV2GameTest::TearDown()
{
    CItemV2Instance::SetDraggedItem(nullptr);
    if (const std::shared_ptr<CItemV2Instance> selected = CItemV2Instance::GetSelectedItem())
        selected->Deselect();
    WindowedProjectTest::TearDown();
}

// Corners are compared pairwise by index, so a square turned by a quarter about its middle does
// not match although it covers the same area.
bool Covers(const CHierarchyObject2D& a, const CHierarchyObject2D& b)
{
    vec2 ca[4];
    vec2 cb[4];
    a.GetGlobalCorners(ca);
    b.GetGlobalCorners(cb);
    for (int i = 0; i < 4; ++i)
        if (!ca[i].Equals(cb[i], 0.01f))
            return false;
    return true;
}

// The mean of the corners is the middle for a rotated rectangle too: (0, 0), (80, 0), (80, 80) and
// (0, 80) give (40, 40).
vec2 Centre(const CHierarchyObject2D& object)
{
    vec2 corners[4];
    object.GetGlobalCorners(corners);
    return 0.25f * (corners[0] + corners[1] + corners[2] + corners[3]);
}

// A definition that was not found gives a null item, which the test can check, instead of a call
// through a null pointer.
std::shared_ptr<CItemV2Instance> ItemV2GameTest::Make(const std::shared_ptr<CItemV2Def>& definition) const
{
    return definition ? definition->CreateInstance() : nullptr;
}

std::vector<std::string> ItemV2GameTest::Events()
{
    std::vector<std::string> events;
    for (const std::string& line : m_log->Lines())
        if (const size_t at = line.find(kItemV2Marker); at != std::string::npos)
            events.push_back(line.substr(at + std::string(kItemV2Marker).size()));
    // Clears the whole capture, including lines without the marker, so a test that needs other log
    // lines must read them first.
    m_log->Clear();
    return events;
}

int ItemV2GameTest::FlyHome(const std::shared_ptr<CItemV2Widget>& widget, int limit)
{
    int frames = 0;
    // The flight is checked before a frame is run, so a resting widget gives 0. A result equal to
    // the limit can mean that the widget still flies; the default of 200 frames covers 3.125 s.
    while (widget->IsFlying() && frames < limit)
    {
        Frames(1);
        ++frames;
    }
    return frames;
}

void ItemV2GameTest::Drag(const std::shared_ptr<CItemV2Widget>& widget, const std::shared_ptr<IHierarchyObject>& target)
{
    SDragGestureEventInfo info;
    info.position = widget->GetGlobalPosition();
    widget->HandleDragStart(&info);
    // A short move of 25 units that does not lead to the target: the drop is decided by
    // dropTarget, which is filled in after the update so that just the end of the drag carries it.
    info.position = info.position + vec2(15.0f, -20.0f);
    widget->HandleDragUpdate(&info);
    info.dropTarget = target;
    widget->HandleDragEnd(&info);
}

void ItemV2GameTest::CancelDrag(const std::shared_ptr<CItemV2Widget>& widget)
{
    SDragGestureEventInfo info;
    info.position = widget->GetGlobalPosition();
    widget->HandleDragStart(&info);
    info.position = info.position + vec2(15.0f, -20.0f);
    widget->HandleDragUpdate(&info);
    widget->HandleDragCancel(&info);
}
} // namespace Tarvo::Test
