/*
 * Builds the world a held-item test runs in and drives it one frame at a time. The room is the
 * inventory fixture's XML with more objects spliced in as text. SetUp puts a core, service slots,
 * a cursor, sound and log recorders in place before it loads that room, because the scene finds
 * them there, and TearDown takes them away again once the scene is finalized. The input helpers
 * talk to the widgets input manager directly, while Events and Sounds hand over what was recorded
 * since they were last asked.
 */
#include "HeldItemTestSupport.h"

#include "core/Kelm.h"
#include "game/hud/HUD.h"
#include "game/hud/HUDClasses.h"
#include "game/items/ItemClasses.h"
#include "io/MemoryStream.h"
#include "objects/LogicObject.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/GameSoundTable.h"
#include "support/FileSystem.h"
#include "widgets/WidgetSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <filesystem>

namespace Tarvo
{
// Uses the held item up and deactivates the object whose event holds it (a
// game-play action, so a dry run counts it as a right use).
class CHeldItemTestUseAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CHeldItemTestUseAction, CActionLogic)

public:
    bool IsGamePlayAction() override { return true; }
    // Returns false and changes nothing when no inventory exists or nothing is held. Otherwise the
    // held item leaves the inventory first, and the parent is deactivated if it is a CGameObject;
    // another kind of parent still counts as success.
    bool DoFireAction() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        const std::shared_ptr<CItem> item = inventory ? inventory->GetPickedItem() : nullptr;
        if (!item)
            return false;
        inventory->RemoveItem(item);
        if (const auto owner = std::dynamic_pointer_cast<CGameObject>(GetParentObject()))
            owner->SetActive(false);
        return true;
    }
};
TARVO_IMPLEMENT_CLASS(CHeldItemTestUseAction, 0)
bool CHeldItemTestUseAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
// Numbers for log actions start at 300, clear of the fixed 200 to 212 that HeldItemRoom gives its
// named objects.
int g_heldItemGuid = 300;

// The same text serves as an object's GUID and as a reference to it, so HeldGuid(210) on both
// sides ties LadderObject to Ladder.
std::string HeldGuid(int n)
{
    return "4700:2:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// Name and value go into the XML unescaped, so they must not contain markup characters.
std::string HeldProperty(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

std::string HeldObject(const std::string& name, const std::string& className, int guid, const std::string& schema,
                       const std::string& children = "")
{
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + HeldGuid(guid) + "\"><SCHEMA>" +
           schema + "</SCHEMA>\n" + children + "</OBJECT>\n";
}

// Takes the next number on each call. Where several logs are joined with +, C++ leaves their order
// of evaluation open, so tests can rely on the numbers being distinct but not on which log has
// which.
std::string HeldLog(const std::string& event, const std::string& text)
{
    return HeldObject(event + "_log", "CLogDebugInfoAction", g_heldItemGuid++,
                      HeldProperty("Log text", "event " + text));
}

std::string Box(int x, int y, int size)
{
    return HeldProperty("Transformation.Position", std::to_string(x) + ":" + std::to_string(y)) +
           HeldProperty("Width", std::to_string(size)) + HeldProperty("Height", std::to_string(size)) +
           HeldProperty("No Input", "0");
}

void WriteSolidPng(const std::filesystem::path& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    // Both factors are widened before the multiplication, so the size is not computed in int. A 16
    // x 16 picture takes 1024 bytes, four per pixel.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
    stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4);
}

// Does for an object already in the scene what HeldLog does in the XML: the action becomes a child
// of the owner, named after the event with "_log" appended.
void AddEventLog(CHierarchy& scene, const std::shared_ptr<CHierarchyObject>& owner, const std::string& event,
                 const std::string& text)
{
    const std::shared_ptr<IHierarchyObject> action =
        scene.CreateObject(event + "_log", "CLogDebugInfoAction", owner);
    if (auto object = std::dynamic_pointer_cast<CRttiClass>(action))
        SetPropertyValue(*object, "Log text", std::string("event ") + text);
}
} // namespace

std::string HeldItemRoom()
{
    // Restarting the counter gives repeated calls the same range of numbers, however many rooms
    // were built before.
    g_heldItemGuid = 300;
    std::string room = InventoryRoom();
    // The use action stands before the log among the door's children, matching the order in which
    // the item is used up and the line is written.
    const std::string door =
        HeldObject("Door", "CActiveElement", 200, Box(700, 100, 100),
                   HeldObject("OnUseItem_use", "CHeldItemTestUseAction", 201, "") + HeldLog("OnUseItem", "Door used"));
    const std::string shelf = HeldObject("Shelf", "CActiveElement", 202, Box(700, 300, 100));
    const std::string icon =
        HeldObject("Icon", "CGrabbedItemIcon", 203, "",
                   HeldObject("Icon", "CPanel", 204, HeldProperty("No Input", "1")) +
                       HeldLog("OnShowIcon", "Icon OnShowIcon") + HeldLog("OnHideIcon", "Icon OnHideIcon"));
    const std::string ladder = HeldObject(
        "Ladder", "CItem", 210,
        HeldProperty("Collectable", "0") + HeldProperty("Width", "50") + HeldProperty("Height", "50") +
            HeldProperty("Item name", "Ladder name") + HeldProperty("Icon Image", "ladder.png"),
        HeldLog("OnFlightStart", "Ladder OnFlightStart") + HeldLog("OnFlightEnd", "Ladder OnFlightEnd") +
            HeldLog("OnReturnedToMap", "Ladder OnReturnedToMap") + HeldLog("OnItemDrop", "Ladder OnItemDrop"));
    const std::string ladderObject =
        HeldObject("LadderObject", "CItemObject", 211, Box(200, 100, 100) + HeldProperty("Item reference", HeldGuid(210)),
                   HeldLog("OnPickup", "LadderObject OnPickup"));
    const std::string yard = HeldObject("Yard", "CBaseScene2D", 212, "", ladder + ladderObject);

    // The insertions rely on markers in the InventoryRoom text. If one were renamed there, find
    // would give npos and insert would throw std::out_of_range.
    const size_t keyObject = room.find("<OBJECT NAME=\"KeyObject\"");
    const std::string label = HeldObject("Context", "CLabel", 205,
                                         HeldProperty("Width", "100") + HeldProperty("Height", "20") +
                                             HeldProperty("Visible", "0") + HeldProperty("No Input", "1"));
    room.insert(keyObject, door + shelf + label);
    // Searched for only after the first insertion, since that can shift the offsets behind it.
    const size_t flightRoot = room.find("<OBJECT NAME=\"FlightRoot\"");
    room.insert(flightRoot, icon);
    // The match begins at the closing tag of the last top-level object, so the yard becomes that
    // object's last child and not its sibling.
    const size_t end = room.rfind("</OBJECT>\n</HIERARCHY>");
    room.insert(end, yard);
    return room;
}

bool RegisterHeldItemTestClasses()
{
    // The static runs the registration on the first call and keeps its answer, a failure included,
    // for later ones.
    static const bool registered = []
    {
        CKelm::RegisterEngineClasses();
        CHeldItemTestUseAction::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    return registered;
}

// The folder must exist already, because stbi_write_png does not create directories.
void WriteHeldItemPictures(const std::filesystem::path& folder)
{
    WriteSolidPng(folder / "key.png", 32, 32, 200, 150, 20);
    WriteSolidPng(folder / "big.png", 64, 64, 10, 20, 30);
    WriteSolidPng(folder / "ladder.png", 16, 16, 90, 60, 30);
}

// A failed ASSERT leaves this method at once, yet TearDown still runs, so TearDown has to cope
// with members that were never set.
void HeldItemTest::SetUp()
{
    ASSERT_TRUE(RegisterHeldItemTestClasses());
    // The items' and the HUD's answers to the other areas (the inventory that
    // flies a released item home, the HUD's cursor context), which another
    // test of the program may have taken out.
    RegisterItemClasses();
    RegisterHUDClasses();
    CInventorySlot::ResetDockParticleNumber();
    SetItemLogicDropOnWrongMoveQuery(nullptr);
    const std::filesystem::path game = m_dir.Path() / "Game";
    std::filesystem::create_directories(game);
    WriteHeldItemPictures(game);
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    m_files = MakeFileSystem(game.string());
    ASSERT_NE(m_files, nullptr);
    CKelm::GetServiceSlots().fileSystem = m_files;
    m_input = std::make_shared<HeldItemInput>();
    // The manager is built for this input and then stored in it, which is how HeldItemInput can
    // answer for both the manager and its active-widgets filter.
    m_input->manager = InstallWidgetsInputManager(m_input);
    CKelm::GetServiceSlots().input = m_input;
    m_device = std::make_shared<RecordingCursorDevice>();
    m_cursor = std::make_shared<CCursor>(m_device);
    CKelm::GetServiceSlots().cursor = m_cursor;
    m_sounds = std::make_shared<SoundNotes>();
    GameSoundTable::Install(m_sounds);
    m_log = std::make_unique<LogCapture>();
    m_achievements = std::make_shared<RecordingAchievements>();

    scene = CreateHierarchy(false);
    scene->SetProject(m_achievements);
    const std::string xml = HeldItemRoom();
    // The reader gets the address of this buffer, so it has to stay alive until the load is done.
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "room"), true));
    scene->EnterLocation();
    m_input->manager->SetRoot(scene);
    ASSERT_NE(Inventory(), nullptr);
    ASSERT_EQ(CInventory::GetInstance(), Inventory());
    ASSERT_NE(Ladder(), nullptr);
    ASSERT_NE(Icon(), nullptr);
    ASSERT_EQ(CGrabbedItemIcon::GetInstance(), Icon());
    const auto yard = Find<CBaseScene2D>("Yard");
    ASSERT_NE(yard, nullptr);
    yard->SetViewScale(vec2(0.5f, 0.5f));

    // 205 is the number of the hidden "Context" label that HeldItemRoom adds; the two must change
    // together.
    ASSERT_TRUE(SetPropertyValue(*Find<CHUD>("Screen.HUD"), "Cursor context label", HeldGuid(205)));
    const std::shared_ptr<CItem> key = Item("Key");
    SetPropertyValue(*key, "Icon Image", std::string("key.png"));
    SetPropertyValue(*key, "Hotspot Offset", std::string("-16:-16"));
    AddEventLog(*scene, key, "OnItemDrop", "Key OnItemDrop");
    AddEventLog(*scene, Inventory(), "OnItemPickFromInv", "Inventory OnItemPickFromInv");
    AddEventLog(*scene, Inventory(), "OnItemDropToInv", "Inventory OnItemDropToInv");
    // One frame runs and the log is emptied, so a test does not see lines written while the room
    // was set up.
    Step(1);
    Events();
}

// The scene is finalized while the core and services still exist. The query and dry-run mode are
// static state that would otherwise carry over into the next test.
void HeldItemTest::TearDown()
{
    SetItemLogicDropOnWrongMoveQuery(nullptr);
    CActionLogic::SetDryRunMode(false);
    if (scene && scene->IsAlive())
        scene->Finalize();
    scene.reset();
    m_log.reset();
    // An empty weak pointer uninstalls the sound recorder.
    GameSoundTable::Install(std::weak_ptr<IGameSoundTable>());
    m_cursor.reset();
    m_input.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}

// One step is 1/64, which a float holds exactly, so 64 frames add up to 1 without rounding error.
void HeldItemTest::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
        scene->Update(kStep);
}

// Object pointers a test fetched earlier still belong to the finalized scene, so they must be
// looked up again afterwards. An ASSERT here ends this helper alone, hence callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void HeldItemTest::Reload()
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    scene->Finalize();
    scene = CreateHierarchy(false);
    scene->SetProject(m_achievements);
    ASSERT_TRUE(scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "save"), true));
    scene->EnterLocation();
    m_input->manager->SetRoot(scene);
    Step(1);
}

// The point is given both to the input, for code that asks for the pointer position, and to the
// manager as a move event. The scene is not updated.
void HeldItemTest::MoveTo(const vec2& point)
{
    m_input->pointer = point;
    const std::shared_ptr<IWidgetsInputManager>& manager = m_input->manager;
    manager->BeginInputFrame();
    manager->OnPointerMove(point, 0);
    manager->EndInputFrame();
}

// The move has an input frame of its own, so the pointer is already over the target when the
// button goes down. Press and release share the next one, and one scene frame follows.
void HeldItemTest::Click(const vec2& point, int button)
{
    MoveTo(point);
    const std::shared_ptr<IWidgetsInputManager>& manager = m_input->manager;
    manager->BeginInputFrame();
    manager->OnPointerDown(point, button, 0);
    manager->OnPointerUp(point, button, 0);
    manager->EndInputFrame();
    Step(1);
}

// A missing slot yields a default vec2, so check the slot first if a stray click there would
// mislead the test.
vec2 HeldItemTest::SlotCentre(size_t index) const
{
    const std::shared_ptr<CInventorySlot> slot = Slot(index);
    return slot ? slot->GetGlobalPosition() + vec2(32.0f, 32.0f) : vec2();
}

// The offset is half of the 100 x 100 boxes of Door, Shelf and LadderObject; it does not fit
// objects of another size.
vec2 HeldItemTest::Centre(const std::string& path) const
{
    const auto object = Find<CHierarchyObject2D>(path);
    return object ? object->GetGlobalPosition() + vec2(50.0f, 50.0f) : vec2();
}

bool HeldItemTest::Allowed(const std::string& path) const
{
    const auto object = std::dynamic_pointer_cast<IHierarchyObject>(scene->FindObjectByPath(path));
    return m_input->manager->GetActiveWidgetsFilter().IsWidgetAllowed(object);
}

// A descriptor that does not carry the requested layer number means nothing is set on that layer.
std::string HeldItemTest::HeldCursor() const
{
    const SCursorDescriptor layer = m_cursor->GetLayerCursor(CInventory::kHeldItemCursorLayer);
    return layer.layer == CInventory::kHeldItemCursorLayer ? layer.name : "<none>";
}

// The swap empties the recorder, so a sound is reported once.
std::vector<std::string> HeldItemTest::Sounds()
{
    std::vector<std::string> sounds;
    sounds.swap(m_sounds->played);
    return sounds;
}

// The 80 frames last 1.25 time units, after which the events and sounds of collecting are thrown
// away, leaving a test with just what its own steps cause.
void HeldItemTest::Collect(const std::string& name)
{
    CollectNow(name);
    Step(80);
    Events();
    Sounds();
}

void HeldItemTest::TakeFromSlot(size_t index)
{
    Click(SlotCentre(index));
}
} // namespace Tarvo::Test
