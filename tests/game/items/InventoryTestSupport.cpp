/*
 * Builds the XML text of one small room with an inventory bar, items and item objects, and runs it
 * under two fixtures. InventoryGameTest writes it out as a project and drives it with pushed SDL
 * events, while InventorySceneTest loads it from memory and updates the hierarchy directly. Both
 * fill the scene pointer that the InventoryScene helpers read, so those helpers work only after a
 * successful SetUp. Objects refer to each other by GUID number, and the helpers find them by path
 * or name, so numbers, names and nesting must change together.
 */
#include "InventoryTestSupport.h"

#include "io/MemoryStream.h"
#include "support/SceneXml.h"

#include <algorithm>

namespace Tarvo::Test
{
namespace
{
// Shared by Log, which writes it, and TakeEvents, which searches for it, so the two cannot drift
// apart.
constexpr const char* kMarker = "event ";

// Running number for the log actions, which nothing refers to. It starts above the numbers given
// by hand, the highest of which is 81.
int g_guid = 100;

std::string InventoryTestSupportGuid(int n)
{
    // The number goes in the tenth of eleven fields; the rest are the same for every object here,
    // so uniqueness rests on it alone.
    return "4700:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string Property(const std::string& name, const std::string& value)
{
    return XmlProperty(name, value);
}

// A log action noting "event <text>" in the event group of its parent.
std::string Log(const std::string& event, const std::string& text)
{
    // Operands of + may be evaluated in any order, so which action gets which number can differ
    // between compilers; only uniqueness counts.
    return "<OBJECT NAME=\"" + event + "_log\" CLASSNAME=\"CLogDebugInfoAction\" GUID=\"" + InventoryTestSupportGuid(g_guid++) +
           "\"><SCHEMA>" + Property("Log text", kMarker + text) + "</SCHEMA></OBJECT>\n";
}

std::string Object(const std::string& name, const std::string& className, int guid, const std::string& schema,
                   const std::string& children = "")
{
    return XmlObject(name, className, InventoryTestSupportGuid(guid), schema, children);
}

std::string Slot(int index, int x)
{
    // Names and GUIDs count from 1 (Slot1 is 21), while InventoryScene::Slot counts from 0. At y 8
    // and 64 high a slot ends at 72, inside the 80 high panel but not inside one lowered to 60.
    return Object("Slot" + std::to_string(index), "CInventorySlot", 20 + index,
                  Property("Transformation.Position", std::to_string(x) + ":8") + Property("Width", "64") +
                      Property("Height", "64") + Property("No Input", "0"));
}

std::string Item(const std::string& name, int guid, int type, int parts, int left)
{
    // Each text starts with the item's name, so events of several items can be told apart in one
    // log.
    return Object(name, "CItem", guid,
                  Property("Type", std::to_string(type)) + Property("Parts Needed", std::to_string(parts)) +
                      Property("instances left", std::to_string(left)) + Property("Width", "50") +
                      Property("Height", "50") + Property("Item name", name + " name"),
                  Log("OnFlightEnd", name + " OnFlightEnd") + Log("OnPickedFromLocation", name + " picked") +
                      Log("OnItemCounterChange", name + " counter change") +
                      Log("OnItemCounterFinished", name + " counter finished"));
}

std::string ItemObject(const std::string& item, int guid, int itemGuid, int x, int y)
{
    // The name must stay item + "Object", which InventoryScene::ItemObject looks up, and ClickItem
    // relies on the 100 x 100 size.
    return Object(item + "Object", "CItemObject", guid,
                  Property("Transformation.Position", std::to_string(x) + ":" + std::to_string(y)) +
                      Property("Width", "100") + Property("Height", "100") + Property("No Input", "0") +
                      Property("Item reference", InventoryTestSupportGuid(itemGuid)),
                  Log("OnPickup", item + "Object OnPickup"));
}
// Moves "HideTarget" from x 0 to x 10 over a second.
std::string HideScenario()
{
    const std::string key = "<PROPERTY NAME=\"Blend Mode\">1</PROPERTY>";
    // The track finds its target by number: 18 is the HideTarget that InventoryRoom puts beside
    // this scenario.
    return Object("HideScenario", "CScenario", 17, "",
                  Object("Slide", "CTrack", 30,
                         Property("Object", InventoryTestSupportGuid(18)) + Property("Property", "Transformation.Position"),
                         Object("From", "CKeyVec2", 31,
                                Property("Time Offset", "0") + key + Property("Position", "0:0")) +
                             Object("To", "CKeyVec2", 32,
                                    Property("Time Offset", "1") + key + Property("Position", "10:0"))));
}
} // namespace

std::shared_ptr<CHierarchy> LoadForEditing(const std::string& xml)
{
    const std::shared_ptr<CHierarchy> editing = CHierarchy::Create(true);
    // The reader gets a pointer to this local copy, so the bytes must stay in place until the load
    // is over.
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    if (!editing->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "room"), true))
        return nullptr;
    return editing;
}

std::string InventoryRoom()
{
    g_guid = 100;
    const std::string slots = Slot(1, 0) + Slot(2, 90) + Slot(3, 180);
    // References 12 to 17 point forward to objects that come later in the HUD's text. At speed
    // 100000 a leg of 1000 units would take 0.01 s, far below the minimum of 0.5 s, so the minimum
    // sets the duration.
    const std::string inventory = Object(
        "Inventory", "CInventory", 10,
        Property("Transformation.Position", "100:650") + Property("Width", "300") + Property("Height", "64") +
            Property("Slots panel", InventoryTestSupportGuid(11)) + Property("Slots distance", "90") +
            Property("Slots slide speed", "90") + Property("Averange Speed", "100000") +
            Property("Min flight time", "0.5") + Property("Pause position", InventoryTestSupportGuid(12)) +
            Property("Particle", InventoryTestSupportGuid(13)) + Property("Flight end Particle", InventoryTestSupportGuid(14)) +
            Property("Item Flight Root", InventoryTestSupportGuid(15)) + Property("Slide Left Button", InventoryTestSupportGuid(16)) +
            Property("Full Hide effect scenario", InventoryTestSupportGuid(17)),
        Object("SlotsPanel", "CPanel", 11,
               Property("Width", "300") + Property("Height", "80") + Property("No Input", "1"), slots));
    const std::string hud = Object(
        "HUD", "CHUD", 3, Property("Width", "0") + Property("Height", "0"),
        inventory + Object("FlightRoot", "CWidget", 15, Property("No Input", "1")) +
            Object("Pause", "CHierarchyObject2D", 12, Property("Transformation.Position", "512:300")) +
            Object("Trail", "CParticleEffect2D", 13, "") + Object("Dock", "CParticleEffect2D", 14, "") +
            Object("LeftButton", "CWidget", 16, Property("Width", "20") + Property("Height", "20")) +
            Object("HideTarget", "CHierarchyObject2D", 18, "") + HideScenario());
    // The Things take numbers 51 to 70, just below the item objects at 80 and 81. Only Key and Gem
    // get an item object, so ClickItem suits those two; the others can be collected with
    // CollectNow.
    std::string items = Item("Key", 40, 0, 0, 1) + Item("Gem", 41, 1, 3, 3) + Item("Coin", 42, 2, 0, 3);
    for (int i = 1; i <= 20; ++i)
        items += Item("Thing" + std::to_string(i), 50 + i, 0, 0, 1);
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
)" + Object("Room", "CHierarchyRoot", 1, "",
            Object("Screen", "CBaseScene2D", 2, "",
                   hud + Object("Items", "CHierarchyObject2D", 4, Property("Visible", "0"), items) +
                       ItemObject("Key", 80, 40, 600, 500) + ItemObject("Gem", 81, 41, 300, 450))) +
           "</HIERARCHY>\n";
}

void InventoryGameTest::SetUp()
{
    CInventorySlot::ResetDockParticleNumber();
    // Both files must exist before the project starts.
    Write("Game/bag.kelmproject", OneRoomProject("bag", 4700));
    Write("Game/room.kelmmap", InventoryRoom());
    StartWindowedProject("bag.kelmproject", "", 0);
    InventoryScene::scene = m_scene;
    m_sounds = std::make_shared<SoundNotes>();
    // Installed after the start, so sounds played while the project starts are not noted; those of
    // the two frames below are.
    GameSoundTable::Install(m_sounds);
    Frames(2);
    ASSERT_NE(Inventory(), nullptr);
    ASSERT_EQ(CInventory::GetInstance(), Inventory());
}

void InventoryGameTest::TearDown()
{
    GameSoundTable::Install(std::weak_ptr<IGameSoundTable>());
    // Drops the fixture's own hold on the hierarchy before the base class takes the project down.
    InventoryScene::scene.reset();
    WindowedProjectTest::TearDown();
}

void InventoryGameTest::ClickAt(int x, int y)
{
    PushMove(x, y);
    Frames(1);
    PushButton(true, SDL_BUTTON_LEFT, x, y);
    Frames(1);
    PushButton(false, SDL_BUTTON_LEFT, x, y);
    Frames(1);
}

void InventoryGameTest::ClickItem(const std::string& name)
{
    const std::shared_ptr<CItemObject> object = ItemObject(name);
    ASSERT_NE(object, nullptr) << name;
    // The position is the object's top left corner: the key at (600, 500) is clicked at (650,
    // 550).
    const vec2 at = object->GetGlobalPosition();
    ClickAt(static_cast<int>(at.x) + 50, static_cast<int>(at.y) + 50);
}

std::vector<std::string> InventoryGameTest::Sounds()
{
    std::vector<std::string> sounds;
    // Swapping empties the notes, so each call returns just the sounds since the one before.
    sounds.swap(m_sounds->played);
    return sounds;
}

std::shared_ptr<CInventorySlot> InventoryScene::Slot(size_t index) const
{
    const auto& slots = Inventory()->GetSlots();
    return index < slots.size() ? std::dynamic_pointer_cast<CInventorySlot>(slots[index]) : nullptr;
}

std::string InventoryScene::SlotItem(size_t index) const
{
    const std::shared_ptr<CInventorySlot> slot = Slot(index);
    const std::shared_ptr<CItem> item = slot ? slot->GetItem() : nullptr;
    return item ? item->GetName() : "-";
}

std::vector<std::string> InventoryScene::SlotItems() const
{
    std::vector<std::string> items;
    for (size_t i = 0; i < Inventory()->GetSlots().size(); ++i)
        items.push_back(SlotItem(i));
    // Only trailing empties go: Key, -, Gem, -, - becomes Key, -, Gem, and an empty bar gives an
    // empty list.
    while (!items.empty() && items.back() == "-")
        items.pop_back();
    return items;
}

std::shared_ptr<CItemFlight> InventoryScene::Flight(int number) const
{
    // Null when no flight of that number is under the root.
    return std::dynamic_pointer_cast<CItemFlight>(
        FlightRoot()->FindChildByName("____ITEM__FLIGHT__" + std::to_string(number) + "__"));
}

void InventoryScene::CollectNow(const std::string& name) const
{
    const std::shared_ptr<CItem> item = Item(name);
    ASSERT_NE(item, nullptr) << name;
    SItemCollectRequest request;
    request.flags = SItemCollectRequest::kInstant;
    item->Collect(request);
}

std::string InventoryScene::CounterText(size_t slot) const
{
    const std::shared_ptr<IGfxText2D> text = Slot(slot)->GetCounterText();
    return text ? text->GetText() : "<no counter>";
}

bool InventoryScene::CounterShown(size_t slot) const
{
    const std::shared_ptr<IGfxText2D> text = Slot(slot)->GetCounterText();
    // False both for a hidden counter and for none at all; the slot itself must exist.
    return text && text->IsVisible();
}

std::vector<std::string> TakeEvents(LogCapture& log)
{
    std::vector<std::string> events;
    // The marker may stand anywhere in a line, and what precedes it is dropped: "... event Key
    // picked" gives "Key picked". Clearing also discards lines without the marker, so check those
    // first.
    for (const std::string& line : log.Lines())
        if (const size_t at = line.find(kMarker); at != std::string::npos)
            events.push_back(line.substr(at + std::string(kMarker).size()));
    log.Clear();
    return events;
}

void InventorySceneTest::SetUp()
{
    Load(InventoryRoom());
}

void InventorySceneTest::Load(const std::string& room, const std::shared_ptr<IInput>& input, bool enter)
{
    CInventorySlot::ResetDockParticleNumber();
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    if (input)
        CKelm::GetServiceSlots().input = input;
    // Classes must be registered before the load, which creates objects by class name.
    CKelm::RegisterEngineClasses();
    m_sounds = std::make_shared<SoundNotes>();
    GameSoundTable::Install(m_sounds);
    // Capturing starts before the load, so events logged while loading and entering are included.
    m_log = std::make_unique<LogCapture>();
    scene = CHierarchy::Create(false);
    std::vector<uint8_t> bytes(room.begin(), room.end());
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "room"), true));
    if (enter)
        scene->EnterLocation();
    ASSERT_NE(Inventory(), nullptr);
    ASSERT_EQ(CInventory::GetInstance(), Inventory());
}

void InventorySceneTest::TearDown()
{
    // The scene is missing if Load failed early. It is finalized while the core, the log and the
    // sound notes still exist; resetting the service slots then drops an input given to Load, so
    // it does not reach the next test.
    if (scene && scene->IsAlive())
        scene->Finalize();
    scene.reset();
    m_log.reset();
    GameSoundTable::Install(std::weak_ptr<IGameSoundTable>());
    CKelm::DestroyCore();
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}

void InventorySceneTest::Step(int frames)
{
    // 1/64 is exact in a float, so 32 steps make exactly 0.5 s.
    for (int i = 0; i < frames; ++i)
        scene->Update(kStep);
}

void InventorySceneTest::Reload()
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    // The old scene ends here, so objects a test fetched earlier belong to it and must be looked
    // up again. The core, log and sound notes carry on.
    scene->Finalize();
    scene = CHierarchy::Create(false);
    const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "reloaded");
    ASSERT_TRUE(scene->LoadBinary(reader, true));
    scene->EnterLocation();
}

std::vector<std::string> InventorySceneTest::Sounds()
{
    std::vector<std::string> sounds;
    sounds.swap(m_sounds->played);
    return sounds;
}
} // namespace Tarvo::Test
