// Item boxes in a running game: which items fit, the display panel the box
// makes for itself, putting items in (through the box, the insert action and
// the inventory's held item), taking them out onto the cursor, swapping a
// carried scene item for the box's own, the refusals that must leave the
// item where it was, the cursor over the box and the answers it gives the
// hint system. The fixture is the inventory's room with two sockets and a
// stand added.
#include "InventoryTestSupport.h"

#include "game/items/ItemBox.h"
#include "game/items/ItemBoxActions.h"
#include "game/items/ItemObject.h"
#include "game/logic/Comment.h"
#include "game/services/CommentService.h"
#include "input/Cursor.h"
#include "io/MemoryStream.h"
#include "reflection/Property.h"
#include "scene/ActionLogic.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include "support/SceneXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace ItemBoxTestFile
{
// The number 4700 is also the first field of the GUIDs built by Guid and RoomGuid below, so the
// project and the objects written for it must keep the same one.
const std::string kProject = Test::OneRoomProject("bag", 4700);

// Next GUID number for the log actions. It starts at 500, well above the hand-numbered objects (1
// to 6 and 20 to 26), and Room sets it back before it builds. Three boxes with seven logs take 500
// to 520.
int g_guid = 500;

// The second field is 2 here and 1 in RoomGuid. That keeps the added objects apart from the
// inventory room's own even where the last number is the same.
std::string Guid(int n)
{
    return "4700:2:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// The inventory room's GUIDs (Thing1 is 51, Thing2 52 ...).
std::string RoomGuid(int n)
{
    return "4700:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// Name and value go into the markup unescaped, so callers must pass text free of quotes,
// ampersands and angle brackets.
std::string Prop(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

// The schema text lands inside the SCHEMA element and the children after it, still inside the
// object, so nested Obj calls build the tree from the inside out.
std::string Obj(const std::string& name, const std::string& className, int guid, const std::string& schema,
                const std::string& children = "")
{
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + Guid(guid) + "\"><SCHEMA>" +
           schema + "</SCHEMA>\n" + children + "</OBJECT>\n";
}

// Log actions noting "event <box> <event>" for each event of the box.
std::string LogEvents(const std::string& box)
{
    // The logs become children of the box, named after the event they wait for with "_log" added.
    // The tests compare whole event lists, so an event missing from this array would pass
    // unnoticed.
    std::string logs;
    for (const char* event : {"Good Item Inserted", "Good Item Removed", "OnCloseUp", "Item Inserted", "Item Removed",
                              "Unfit Item Clicked", "Item Returned"})
        logs += Obj(std::string(event) + "_log", "CLogDebugInfoAction", g_guid++,
                    Prop("Log text", "event " + box + " " + event));
    return logs;
}

// Boxes are 100 by 100 in one row at y 150. With x at 200, 400 and 600 they leave gaps of 100, so
// a pointer over one box is not over its neighbour. Centre relies on this size.
std::string Box(const std::string& name, int guid, int x, const std::string& schema)
{
    return Obj(name, "CItemBox", guid,
               Prop("Transformation.Position", std::to_string(x) + ":150") + Prop("Width", "100") +
                   Prop("Height", "100") + Prop("No Input", "0") + schema,
               LogEvents(name));
}

std::string SceneItem(const std::string& name, int guid, const std::string& schema)
{
    return Obj(name, "CItem", guid, Prop("Width", "40") + Prop("Height", "40") + schema);
}

// Socket (pattern "Gem", good "GemRed", moves on top, tinted), Socket2
// (pattern "Gem", loaded holding the collectable GemGreen), Stand (no
// patterns; Thing1 listed, Thing2 by an old field, Thing3 and Thing4 by old
// names that are no fields), Shelf after them; the items GemRed
// (collectable, tinted, its own box icon), GemGreen, Ge, Lamp, GemDust (a
// Stack) in a hidden group, and GemBlue, a scene item that cannot be
// collected, given by the item object GemBlueObject.
std::string Room()
{
    // Starting again from 500 gives the same GUIDs on every call. Room runs once for each fixture
    // and a second time in the editing test.
    g_guid = 500;
    // Shelf comes last on purpose. Socket is the first child, so finding it at the back of the
    // list later proves that it was moved.
    const std::string boxes = Obj(
        "Boxes", "CHierarchyObject2D", 1, "",
        Box("Socket", 2, 200,
            Prop("Item Pattern Name", "Gem") + Prop("Good Item Pattern Name", "GemRed") +
                Prop("Auto Move On Top", "1") + Prop("Color", "0.5:1:0.25:1") +
                Prop("Hint On Insert Item", "TXT_PUT_GEM") + Prop("Hint text on switcher", "TXT_SOCKET")) +
            Box("Socket2", 3, 400, Prop("Item Pattern Name", "Gem") + Prop("Inserted item", Guid(21))) +
            Box("Stand", 4, 600,
                Prop("Insertable Items", RoomGuid(51)) + Prop("Insertable Item 3", RoomGuid(52)) +
                    Prop("Insertable Item 9", RoomGuid(53)) + Prop("Old.Insertable Item 3", RoomGuid(54))) +
            Obj("Shelf", "CPanel", 5, ""));
    // The group is hidden, so an item lying in it is not active by itself. The test of active
    // boxes depends on that. "Ge" is there as a name shorter than the pattern "Gem".
    const std::string items = Obj(
        "BoxItems", "CHierarchyObject2D", 6, Prop("Visible", "0"),
        SceneItem("GemRed", 20, Prop("Color", "1:0.5:1:0.5") + Prop("Item Box Icon Image", "gem_red_box.png")) +
            SceneItem("GemGreen", 21, "") + SceneItem("Ge", 22, "") + SceneItem("Lamp", 23, "") +
            SceneItem("GemDust", 24, Prop("Type", "2") + Prop("instances left", "3")));
    // GemBlue is not in the hidden group, so it is found directly under Screen, through the
    // fixture's SceneItem and not through BoxItem.
    const std::string blue =
        SceneItem("GemBlue", 25,
                  Prop("Collectable", "0") + Prop("Transformation.Position", "700:400") + Prop("No Input", "0"));
    // The reference to GUID 25 ties the object to GemBlue, at the same position. The swap test
    // needs this holder as the place to which the exchanged item goes.
    const std::string blueObject = Obj("GemBlueObject", "CItemObject", 26,
                                       Prop("Transformation.Position", "700:400") + Prop("Width", "100") +
                                           Prop("Height", "100") + Prop("No Input", "0") +
                                           Prop("Item reference", Guid(25)));
    // The additions go in just before the last inner closing tag, which makes them children of the
    // object that tag closes; the tests reach them under "Screen". The tail must match character
    // for character: if the room's text ended differently, rfind would give npos and insert would
    // throw std::out_of_range.
    std::string room = InventoryRoom();
    const std::string end = "</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
    const size_t at = room.rfind(end);
    room.insert(at, boxes + items + blue + blueObject);
    return room;
}

// Returns a marker when there is no cursor, because an empty name is a real answer: it is what the
// layer holds after the pointer has left a box.
std::string LayerCursor(int layer)
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr;
    return cursor ? cursor->GetLayerCursor(layer).name : "<no cursor>";
}

// Looks at direct children and does not descend. That is enough for the display panel, whose
// parent is the box itself.
size_t CountChildrenNamed(const CHierarchyObject& parent, const std::string& name)
{
    size_t count = 0;
    for (const std::shared_ptr<CHierarchyObject>& child : parent.GetChildren())
        count += child->GetName() == name ? 1 : 0;
    return count;
}
} // namespace ItemBoxTestFile

using namespace ItemBoxTestFile;

// Joins the windowed project, which owns the running scene, with the inventory helpers, which work
// on their own scene pointer. SetUp links the two and TearDown parts them again.
class ItemBoxTest : public WindowedProjectTest, public InventoryScene
{
protected:
    void SetUp() override
    {
        // This number belongs to the class and not to a scene, so it outlives a test. It is reset
        // before the room loads, to give the tests the same start in whatever order they run.
        CInventorySlot::ResetDockParticleNumber();
        // Both files have to be on disk before the project is started by name.
        Write("Game/bag.kelmproject", kProject);
        Write("Game/room.kelmmap", Room());
        StartWindowedProject("bag.kelmproject", "", 0);
        // Inventory() and the other inherited helpers look things up through this pointer, so it
        // must be set before the assertions below use them.
        InventoryScene::scene = m_scene;
        Frames(2);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use these
        // objects without checking them for null again.
        ASSERT_NE(Inventory(), nullptr);
        ASSERT_NE(Box("Socket"), nullptr);
        ASSERT_NE(Box("Stand"), nullptr);
        ASSERT_NE(SceneItem("GemBlue"), nullptr);
        // Throws away what was logged while the room loaded and ran its first frames. Tests can
        // then compare the complete event list from their first step on.
        Events();
    }
    void TearDown() override
    {
        // Lets go of the helpers' reference before the base class takes the project down, so that
        // this fixture does not hold on to the scene past that point.
        InventoryScene::scene.reset();
        WindowedProjectTest::TearDown();
    }

    // Inside the class this name and SceneItem hide the free functions that write XML. Here they
    // look up live objects by path; Room, outside the class, still gets the writers.
    std::shared_ptr<CItemBox> Box(const std::string& name) const { return Find<CItemBox>("Screen.Boxes." + name); }
    std::shared_ptr<CItem> BoxItem(const std::string& name) const { return Find<CItem>("Screen.BoxItems." + name); }
    std::shared_ptr<CItem> SceneItem(const std::string& name) const { return Find<CItem>("Screen." + name); }
    // Reading the events also takes them, so a second call right after gives an empty list. A bare
    // Events() in a test discards what the preparation caused.
    std::vector<std::string> Events() { return TakeEvents(*m_log); }
    // Matches part of a line, so a test can give the fixed piece of a message and leave out the
    // prefix or the changing end.
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : m_log->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // A CInsertItemToBox under the scene root, fired; its answer.
    bool FireInsertAction(const std::shared_ptr<CItem>& item, const std::shared_ptr<CItemBox>& box)
    {
        // The running number gives every action its own name under the same parent: Insert1,
        // Insert2 and so on within one test.
        const auto action = std::dynamic_pointer_cast<CActionLogic>(
            m_scene->CreateObject("Insert" + std::to_string(++m_actions), "CInsertItemToBox",
                                  m_scene->FindObjectByPath("Screen")));
        // The expectation records the failure and the return below prevents a null dereference. A
        // caller that expects false still fails, because of the recorded expectation.
        EXPECT_NE(action, nullptr);
        if (!action)
            return false;
        // A null argument leaves the property unset, which is how the tests try an action that
        // lacks one of its references. Otherwise the GUID is passed as text, the form in which a
        // map file gives it.
        if (item)
            SetPropertyValue(*action, "Item", reference_ptr<CItem>(item->GetGUID()).GetGuidText());
        if (box)
            SetPropertyValue(*action, "ItemBox", reference_ptr<CItemBox>(box->GetGUID()).GetGuidText());
        return action->DoFireAction();
    }

    // The box's centre in window points.
    static std::pair<int, int> Centre(const std::shared_ptr<CItemBox>& box)
    {
        // The 50 is half the fixed size of 100. A global position of (200, 150) gives (250, 200);
        // fractions are cut off.
        const vec2 at = box->GetGlobalPosition();
        return {static_cast<int>(at.x) + 50, static_cast<int>(at.y) + 50};
    }

    int m_actions = 0;
};

// ---- Which items fit

TEST(ItemBoxPattern, NamesMatchWhenBothAreSetAndEitherBeginsTheOther)
{
    // The cases need no scene, since the match is a static function of two strings. This test
    // therefore runs without the fixture.
    struct SCase
    {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // "Gem" and "Ge" match because the name begins the pattern. "GemRed" and "GemBlue" share
    // "Gem", but neither begins the other, so they do not. Empty strings need a rule of their own:
    // an empty text begins every text, yet it must match nothing here. Case counts too, as "gem"
    // and "Gem" show.
    const SCase cases[] = {
        {"Gem", "GemRed", true}, {"Gem", "Gem", true},     {"Gem", "Ge", true},   {"Key_2", "Key", true},
        {"Gem", "Lamp", false},  {"Gem", "Gam", false},    {"Gem", "", false},    {"", "Gem", false},
        {"", "", false},         {"GemRed", "GemBlue", false}, {"gem", "Gem", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CItemBox::MatchesItemPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST_F(ItemBoxTest, ItemsFitByEitherPatternOrByTheListOldFieldsIncluded)
{
    // Fitting and being good are separate answers. An item may fit by the general pattern or the
    // list without being the good one.
    struct SCase
    {
        const char* box;
        std::shared_ptr<CItem> item;
        bool fits;
        bool good;
    };
    // Socket2 has no good pattern, and an unset pattern matches nothing, so GemRed fits there but
    // is not good. On Stand, Thing2 comes from "Insertable Item 3" and is accepted, while the
    // fields for Thing3 ("Insertable Item 9") and Thing4 (prefix "Old.") add nothing.
    const SCase cases[] = {
        {"Socket", BoxItem("GemRed"), true, true},
        // Either name may begin the other: these are good items of Socket too.
        {"Socket", Item("Gem"), true, true},
        {"Socket", BoxItem("Ge"), true, true},
        {"Socket", BoxItem("Lamp"), false, false},
        {"Socket", nullptr, false, false},
        {"Socket2", BoxItem("GemRed"), true, false},
        // Stand has no patterns: only its list, one entry of it from an old field.
        {"Stand", Item("Thing1"), true, false},
        {"Stand", Item("Thing2"), true, false},
        {"Stand", Item("Thing3"), false, false},
        {"Stand", Item("Thing4"), false, false},
        {"Stand", BoxItem("GemRed"), false, false},
    };
    for (const SCase& c : cases)
    {
        // The null item is one of the cases, so the label must not read its name unchecked.
        const std::string label = std::string(c.box) + " / " + (c.item ? c.item->GetName() : "<none>");
        EXPECT_EQ(Box(c.box)->CanInsertItem(c.item), c.fits) << label;
        EXPECT_EQ(Box(c.box)->IsGoodItem(c.item), c.good) << label;
    }
    // Room names four items for Stand. The exact count of two shows that the other two left no
    // dead entries behind, which CanInsertItem alone would not reveal.
    EXPECT_EQ(Box("Stand")->GetInsertableItems().size(), 2u);
    EXPECT_FALSE(Logged("Insertable Item 3")) << "an old field loads without a message";
}

// ---- The display panel

// A scene loaded in its own GUID scope (as a second instance of a map is):
// the entries of the old fields take that scope like the list's own, and an
// old field naming no object adds nothing.
TEST_F(ItemBoxTest, OldFieldEntriesTakeTheLoadsScopeAndEmptyOnesAddNothing)
{
    // The two GUIDs name items of the inventory room, which this small hierarchy does not contain.
    // The test can still work because it compares the stored GUIDs and never asks for the objects.
    const std::string xml = "<HIERARCHY>\n" +
                            Obj("Root", "CHierarchyObject2D", 700, "",
                                Obj("Stand", "CItemBox", 701,
                                    Prop("Insertable Items", RoomGuid(51)) + Prop("Insertable Item 2", RoomGuid(52)) +
                                        Prop("Insertable Item 4", "0:0:0:0:0:0:0:0:0:0:0"))) +
                            "</HIERARCHY>\n";
    const std::shared_ptr<CHierarchy> second = CHierarchy::Create(false);
    // The scope has to be set before loading, because the references take it on while they are
    // read.
    second->SetScope(5);
    // The reader is given a pointer to this vector, so the vector must stay alive for the whole
    // load.
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(second->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "second"), true));
    const auto stand = std::dynamic_pointer_cast<CItemBox>(second->FindObjectByPath("Root.Stand"));
    ASSERT_NE(stand, nullptr);
    const std::vector<reference_ptr<CItem>>& listed = stand->GetInsertableItems();
    // Three fields were given and two entries remain: 51 from the list and 52 from "Insertable
    // Item 2". "Insertable Item 4" must not appear as an empty third entry.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].GetGuid().scope, 5u);
    EXPECT_EQ(listed[1].GetGuid().scope, 5u) << "the old field's entry";
    // The project does not run this hierarchy, so the test that created it also finalizes it.
    second->Finalize();
}

TEST_F(ItemBoxTest, TheDisplayPanelIsMadeOnceCentredOnTheBoxAndLetsInputThrough)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CPanel> panel = socket->GetDisplayPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), CItemBox::kDisplayPanelName);
    // The panel is a child of the box, so it moves with it, and its position is relative to the
    // box.
    EXPECT_EQ(panel->GetParentObject(), socket);
    EXPECT_EQ(panel->GetWidth(), 100.0f);
    EXPECT_EQ(panel->GetHeight(), 100.0f);
    // Minus half the size, -100 / 2 = -50 on both axes, puts the panel's middle on the box's
    // origin for children.
    EXPECT_EQ(panel->GetPosition().x, -50.0f);
    EXPECT_EQ(panel->GetPosition().y, -50.0f);
    // The panel covers the whole box. If it took input, the pointer would meet it before the box,
    // and hovering and clicking would no longer reach the box.
    EXPECT_FALSE(panel->AcceptsInput());
    const auto blend = panel->FindProperty("Alpha Blend Mode", "");
    ASSERT_NE(blend, nullptr);
    // Starts at a value other than the expected 1, so a read that wrote nothing could not pass.
    int mode = -1;
    EXPECT_TRUE(blend->GetValue(mode));
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(panel->IsVisible()) << "an empty box shows nothing";

    // Saved and loaded again (as a saved game is), the box keeps its one panel.
    std::vector<uint8_t> bytes;
    // The panel is an ordinary child and is saved with the box. On loading, the box has to take up
    // that child again instead of adding a second one, hence the count of exactly one below.
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::shared_ptr<CHierarchy> again = CHierarchy::Create(false);
    ASSERT_TRUE(again->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    const auto reloaded = std::dynamic_pointer_cast<CItemBox>(again->FindObjectByPath("Screen.Boxes.Socket"));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(CountChildrenNamed(*reloaded, CItemBox::kDisplayPanelName), 1u);
    ASSERT_NE(reloaded->GetDisplayPanel(), nullptr);
    // The parent must be the reloaded box. Comparing with that pointer rules out a link back to
    // the box in the running scene.
    EXPECT_EQ(reloaded->GetDisplayPanel()->GetParentObject(), reloaded);
    again->Finalize();
}

TEST_F(ItemBoxTest, AnEditingHierarchyListsTheBoxButMakesNoPanel)
{
    // The list is counted for the class as a whole, not per hierarchy. The test therefore takes
    // the number first and checks that loading raises it, instead of expecting a fixed number.
    const size_t listed = CItemBox::GetBoxListSize();
    const std::shared_ptr<CHierarchy> editing = LoadForEditing(Room());
    ASSERT_NE(editing, nullptr);
    const auto socket = std::dynamic_pointer_cast<CItemBox>(editing->FindObjectByPath("Screen.Boxes.Socket"));
    ASSERT_NE(socket, nullptr);
    // Both checks are needed: the box must hold no panel pointer, and no stray child of that name
    // may be in the tree, where it could be saved into the map.
    EXPECT_EQ(socket->GetDisplayPanel(), nullptr);
    EXPECT_EQ(CountChildrenNamed(*socket, CItemBox::kDisplayPanelName), 0u);
    EXPECT_GT(CItemBox::GetBoxListSize(), listed);
    editing->Finalize();
}

TEST_F(ItemBoxTest, ABoxKeepsItsItemAndShowsItAfterASavedGameIsLoaded)
{
    ASSERT_TRUE(Box("Socket")->InsertItemToBox(BoxItem("GemRed")));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::shared_ptr<CHierarchy> again = CHierarchy::Create(false);
    ASSERT_TRUE(again->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "saved"), true));
    const auto socket = std::dynamic_pointer_cast<CItemBox>(again->FindObjectByPath("Screen.Boxes.Socket"));
    const auto red = std::dynamic_pointer_cast<CItem>(again->FindObjectByPath("Screen.BoxItems.GemRed"));
    ASSERT_NE(socket, nullptr);
    ASSERT_NE(red, nullptr);
    // The link is stored on both sides, box to item and item to owner slot, and both must lead to
    // the loaded copies and not to the objects of the running scene.
    EXPECT_EQ(socket->GetItem(), red);
    EXPECT_EQ(red->GetOwnerSlot(), socket);
    // Nothing runs this second hierarchy, so the box is updated by hand for one step before the
    // panel's picture is checked.
    socket->Update(1.0f / 64.0f);
    ASSERT_NE(socket->GetDisplayPanel(), nullptr);
    EXPECT_EQ(socket->GetDisplayPanel()->GetTextureName(), "gem_red_box.png");
    EXPECT_TRUE(socket->GetDisplayPanel()->IsVisible());
    again->Finalize();
}

// ---- Putting in by the action

TEST_F(ItemBoxTest, TheInsertActionPutsAnItemInShowsItAndMovesTheBoxOnTop)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CItem> red = BoxItem("GemRed");
    ASSERT_TRUE(FireInsertAction(red, socket));
    // The event for a good item comes before the general one. GemRed matches the good pattern
    // exactly; an item that merely fits gives the second event alone.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Socket Good Item Inserted", "Socket Item Inserted"}));
    EXPECT_EQ(socket->GetItem(), red);
    EXPECT_EQ(red->GetOwnerSlot(), socket);
    // Going into the box takes the collectable mark off the item. Later tests use that difference
    // to tell an inserted item from a loaded one.
    EXPECT_FALSE(red->IsCollectable());
    EXPECT_EQ(socket->GetParentObject()->GetChildren().back(), socket) << "moved on top of its siblings";

    const std::shared_ptr<CPanel> panel = socket->GetDisplayPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTextureName(), "gem_red_box.png");
    EXPECT_TRUE(panel->IsVisible());
    // Compared with the panel's own size and not with -50, so the check asks for centring whatever
    // size the panel has once it shows the item's picture.
    EXPECT_EQ(panel->GetPosition().x, -panel->GetWidth() * 0.5f);
    EXPECT_EQ(panel->GetPosition().y, -panel->GetHeight() * 0.5f);
    // Box (0.5, 1, 0.25, 1) times item (1, 0.5, 1, 0.5).
    const color tint = panel->GetColor();
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    EXPECT_FLOAT_EQ(tint.g, 0.5f);
    EXPECT_FLOAT_EQ(tint.b, 0.25f);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    std::vector<std::shared_ptr<CItem>> related;
    socket->GetRelatedItems(related);
    EXPECT_EQ(related, (std::vector<std::shared_ptr<CItem>>{red}));
}

// A box recoloured while it holds an item tints its display panel anew (box
// times item) once its colour is next applied, in the next frame; an empty
// box leaves the panel's colour alone.
TEST_F(ItemBoxTest, ARecolouredBoxTintsTheDisplayedItemAnew)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CPanel> panel = socket->GetDisplayPanel();
    ASSERT_NE(panel, nullptr);
    // The colour before the change serves as the reference, so the test need not know the panel's
    // default.
    const color untouched = panel->GetColor();
    socket->SetColor(color(0.5f, 0.5f, 0.5f, 0.5f));
    // SetColor does not reach the panel at once. One frame must pass before the result, or here
    // the lack of one, can be seen.
    Frames(1);
    EXPECT_EQ(panel->GetColor(), untouched) << "no item to tint";

    ASSERT_TRUE(FireInsertAction(BoxItem("GemRed"), socket));
    socket->SetColor(color(0.5f, 0.25f, 1.0f, 1.0f));
    Frames(1);
    // Box (0.5, 0.25, 1, 1) times item (1, 0.5, 1, 0.5).
    const color tint = panel->GetColor();
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    EXPECT_FLOAT_EQ(tint.g, 0.125f);
    // Blue shows that the tint is worked out afresh from the item's colour. The tint at insertion
    // was 0.5 * 1 = 0.5; multiplying the new box colour onto that would give 0.5 again instead of
    // 1.0.
    EXPECT_FLOAT_EQ(tint.b, 1.0f);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
}

TEST_F(ItemBoxTest, AnItemInAnotherBoxIsRefusedAndStaysWhereItIs)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CItemBox> stand = Box("Stand");
    const std::shared_ptr<CItem> green = BoxItem("GemGreen");
    ASSERT_EQ(Box("Socket2")->GetItem(), green) << "loaded in Socket2";
    // Put in by a call as well, so that the item's owner slot certainly names Socket2 before
    // another box tries to take it. The events this causes are dropped below.
    Box("Socket2")->InsertItemToBox(green);
    ASSERT_EQ(green->GetOwnerSlot(), Box("Socket2"));
    Events();

    // GemGreen fits Socket by the pattern "Gem", so the refusal can come only from its being in
    // another box.
    EXPECT_FALSE(FireInsertAction(green, socket));
    EXPECT_TRUE(Logged("Failed to insert item - item is already in other box!"));
    EXPECT_FALSE(socket->InsertItem(green)) << "the published insertion answers as the insertion does";
    // This refusal is reported in the log and not through the box's events; "Unfit Item Clicked"
    // in particular must not fire.
    EXPECT_EQ(Events(), std::vector<std::string>{});
    EXPECT_EQ(socket->GetItem(), nullptr);
    EXPECT_EQ(green->GetOwnerSlot(), Box("Socket2")) << "its holder keeps it";
    EXPECT_EQ(Box("Socket2")->GetItem(), green);

    // A Stack item is refused silently; an unfit one with the box's event.
    EXPECT_FALSE(FireInsertAction(BoxItem("GemDust"), socket));
    EXPECT_EQ(Events(), std::vector<std::string>{});
    // "GemDust" begins with "Gem" and would fit by name. It is refused for its type, and the
    // refusal must leave no owner behind.
    EXPECT_EQ(BoxItem("GemDust")->GetOwnerSlot(), nullptr);
    EXPECT_FALSE(FireInsertAction(BoxItem("Lamp"), socket));
    EXPECT_EQ(Events(), std::vector<std::string>{"Socket Unfit Item Clicked"});
    // Without both references the action does nothing.
    EXPECT_FALSE(FireInsertAction(Item("Thing1"), nullptr));
    EXPECT_FALSE(FireInsertAction(nullptr, stand));
    EXPECT_EQ(stand->GetItem(), nullptr);
    EXPECT_EQ(Events(), std::vector<std::string>{});
}

// ---- An item in a box is in play while its box is

TEST_F(ItemBoxTest, AnItemCountsAsActiveWhileAnActiveBoxHoldsIt)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CItem> red = BoxItem("GemRed");
    // State 0 and the hidden group rule out the other grounds for being active, so what follows
    // depends on the box alone.
    ASSERT_EQ(red->GetObjectState(), 0);
    EXPECT_FALSE(red->IsActive()) << "hidden and in no box";
    EXPECT_FALSE(CItemBox::IsItemInActiveBox(red));
    ASSERT_TRUE(socket->InsertItemToBox(red));
    EXPECT_TRUE(CItemBox::IsItemInActiveBox(red));
    EXPECT_TRUE(red->IsActive());
    // Ge would fit Socket too, but fitting is not enough: the box must actually hold the item.
    EXPECT_FALSE(CItemBox::IsItemInActiveBox(BoxItem("Ge")));
    // Nothing is called on the item here. Its answer follows the box's state at the moment of
    // asking, in both directions.
    socket->SetActive(false);
    EXPECT_FALSE(red->IsActive());
    socket->SetActive(true);
    EXPECT_TRUE(red->IsActive());
    // A destroyed box must stop counting at once, even though this test still holds a pointer to
    // it.
    m_scene->DestroyObject(socket);
    EXPECT_FALSE(CItemBox::IsItemInActiveBox(red));
    EXPECT_FALSE(red->IsActive());
    red->SetObjectState(1);
    EXPECT_TRUE(red->IsActive()) << "in a slot, whatever the boxes";
}

// ---- Clicks and the cursor

TEST_F(ItemBoxTest, AClickOnAFullBoxPutsItsItemOnTheCursorAndTheCursorFollowsAtOnce)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CItem> red = BoxItem("GemRed");
    ASSERT_TRUE(socket->InsertItemToBox(red));
    Events();
    const auto [x, y] = Centre(socket);
    // The movement is queued as input, so frames must run before the hover state and the cursor
    // can be checked.
    PushMove(x, y);
    Frames(2);
    EXPECT_TRUE(socket->IsHovered());
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Hand");
    // The point (900, 60) lies above the row of boxes and to the right of it, so the pointer is
    // over none of them.
    PushMove(900, 60);
    Frames(2);
    EXPECT_FALSE(socket->IsHovered());
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "") << "left while the box holds its item";

    Click(x, y);
    // Removal reports in the same order as insertion: the good item's event first, then the
    // general one.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Socket Good Item Removed", "Socket Item Removed"}));
    EXPECT_EQ(Inventory()->GetPickedItem(), red);
    EXPECT_EQ(socket->GetItem(), nullptr);
    EXPECT_FALSE(socket->GetDisplayPanel()->IsVisible());
    // The box has just become empty under a resting pointer. The cursor has to change as part of
    // taking the item out, since no movement follows that would trigger it.
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Close Up") << "without moving the pointer";
}

TEST_F(ItemBoxTest, AClickOnAnEmptyBoxAsksForACloseUpOtherButtonsDoNothing)
{
    const std::shared_ptr<CItemBox> stand = Box("Stand");
    const auto [x, y] = Centre(stand);
    Click(x, y);
    EXPECT_EQ(Events(), std::vector<std::string>{"Stand OnCloseUp"});
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Close Up");
    // Same spot, other button: the empty list shows that the close-up belongs to the left click.
    Click(x, y, SDL_BUTTON_RIGHT);
    EXPECT_EQ(Events(), std::vector<std::string>{});

    // A full box whose item the inventory will not hold (it holds one already).
    ASSERT_TRUE(Inventory()->HoldSceneItem(SceneItem("GemBlue")));
    ASSERT_TRUE(Box("Socket")->InsertItemToBox(BoxItem("GemRed")));
    Events();
    Box("Socket")->UseObject(true);
    // "Item Removed" is missing because the removal did not go through. "Good Item Removed" by
    // itself is therefore no proof that the box was emptied, as the next line shows.
    EXPECT_EQ(Events(), std::vector<std::string>{"Socket Good Item Removed"}) << "fired before the refusal";
    EXPECT_EQ(Box("Socket")->GetItem(), BoxItem("GemRed"));
}

// ---- Through the inventory's held item

TEST_F(ItemBoxTest, AnItemFromTheBarGoesInThroughTheInventoryAndComesBackOnAClick)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CItem> red = BoxItem("GemRed");
    // Instant collection skips the flight, so the item is in slot 0 on the very next line without
    // running frames.
    SItemCollectRequest request;
    request.flags = SItemCollectRequest::kInstant;
    red->Collect(request);
    ASSERT_EQ(SlotItem(0), "GemRed");
    // Kept for comparison after the insertion: emptying a slot must not remove it from the bar or
    // add another.
    const size_t slots = Inventory()->GetSlots().size();
    Inventory()->SelectItem(red);
    ASSERT_EQ(Inventory()->GetPickedItem(), red);
    EXPECT_TRUE(socket->AcceptsPickedItem());
    EXPECT_FALSE(Box("Socket2")->AcceptsPickedItem()) << "no good item there";
    // This only asks whether the use would succeed. The item stays on the cursor and the box stays
    // empty, as the real use below requires.
    EXPECT_TRUE(Inventory()->EvaluateItemUse(socket, red));
    // A plain game object has no dry run of its own: never a hit, a wrong use.
    const auto plain = std::dynamic_pointer_cast<CGameObject>(m_scene->CreateObject("Plain", "CGameObject", nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(Inventory()->EvaluateItemUse(plain, red));
    // Both the accepted and the refused evaluation must switch the mode off again. It is shared by
    // all actions, so leaving it on would carry over into the real use that follows.
    EXPECT_FALSE(CActionLogic::IsDryRunMode()) << "dry-run mode is off again";
    Events();

    // Used on the box as the player's click does it.
    Inventory()->UseItemOnObject(red, socket);
    // The inner insertion runs while the inventory drops the item into the
    // box, then the outer one ends.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Socket Good Item Inserted", "Socket Item Inserted",
                                                  "Socket Item Returned", "Socket Good Item Inserted",
                                                  "Socket Item Inserted"}));
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(socket->GetItem(), red);
    // After the nested insertions the item must be owned by the box and gone from the bar; it may
    // not count as present in both places.
    EXPECT_EQ(red->GetOwnerSlot(), socket);
    EXPECT_FALSE(red->IsCollectable());
    EXPECT_EQ(SlotItem(0), "-") << "its slot emptied";
    EXPECT_EQ(Inventory()->GetSlots().size(), slots);
    EXPECT_EQ(socket->GetParentObject()->GetChildren().back(), socket);
    const std::shared_ptr<CPanel> panel = socket->GetDisplayPanel();
    EXPECT_EQ(panel->GetTextureName(), "gem_red_box.png");
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(socket->AcceptsPickedItem()) << "it holds its good item";
    const auto [x, y] = Centre(socket);
    PushMove(x, y);
    Frames(2);
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Hand");

    // Taken out by a click, given back with the right button: it flies
    // home, and "Item Returned" waits for the end of the flight.
    Click(x, y);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Socket Good Item Removed", "Socket Item Removed"}));
    ASSERT_EQ(Inventory()->GetPickedItem(), red);
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Close Up");
    // The pointer is moved off the box first, so that the right click lands on empty ground and
    // gives the item back without touching the box.
    PushMove(900, 60);
    Frames(2);
    Click(900, 60, SDL_BUTTON_RIGHT);
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    // The box owns the item again as soon as the button is pressed, while the picture is still on
    // its way. Only "Item Returned" marks the landing.
    EXPECT_EQ(socket->GetItem(), red);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Socket Good Item Inserted", "Socket Item Inserted"}));
    // Enough frames for the flight to end; the event must not have come before, as the list above
    // shows.
    Frames(128);
    EXPECT_EQ(Events(), std::vector<std::string>{"Socket Item Returned"});
    EXPECT_TRUE(panel->IsVisible());
}

// ---- Swaps

TEST_F(ItemBoxTest, ACarriedSceneItemIsSwappedForTheBoxItemWhichGoesToItsPlace)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CItem> red = BoxItem("GemRed");
    const std::shared_ptr<CItem> blue = SceneItem("GemBlue");
    const auto blueObject = Find<CItemObject>("Screen.GemBlueObject");
    ASSERT_NE(blueObject, nullptr);
    // The swap later binds GemRed to this holder, so the link from the map has to be in place
    // before GemBlue is picked up.
    ASSERT_EQ(blue->GetHolder(), blueObject);
    ASSERT_TRUE(socket->InsertItemToBox(red));
    ASSERT_TRUE(Inventory()->HoldSceneItem(blue));
    Events();

    Inventory()->UseItemOnObject(blue, socket);
    EXPECT_EQ(socket->GetItem(), blue);
    EXPECT_EQ(blue->GetOwnerSlot(), socket);
    EXPECT_EQ(Inventory()->GetPickedItem(), red);
    EXPECT_EQ(red->GetOwnerSlot(), blueObject) << "bound to where the carried item came from";
    // GemRed is good and leaves with both events. GemBlue fits by "Gem" but does not match
    // "GemRed", so it enters with the general event alone.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Socket Good Item Removed", "Socket Item Removed",
                                                  "Socket Item Inserted"}));

    // Let go, it flies to GemBlue's object, which now shows it.
    EXPECT_TRUE(Inventory()->DropSelected(false));
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    Frames(128);
    // Being bound to the object and being shown by it are two steps: the owner was set during the
    // swap, the object takes the item when the flight ends.
    EXPECT_EQ(blueObject->GetItem(), red);
    EXPECT_EQ(blueObject->GetTextureName(), "gem_red_box.png");
}

TEST_F(ItemBoxTest, ASwapThatCannotTakeTheBoxItemOutPutsTheOfferedItemBackOnTheCursor)
{
    const std::shared_ptr<CItemBox> socket2 = Box("Socket2");
    const std::shared_ptr<CItem> green = BoxItem("GemGreen");
    const std::shared_ptr<CItem> blue = SceneItem("GemBlue");
    // GemGreen came into the box through the map's property and is still collectable, unlike an
    // item put in by InsertItemToBox. This is the state in which the swap cannot take it out.
    ASSERT_TRUE(green->IsCollectable());
    ASSERT_EQ(socket2->GetItem(), green);
    ASSERT_TRUE(Inventory()->HoldSceneItem(blue));

    socket2->UseOnObject(blue);
    EXPECT_EQ(socket2->GetItem(), green);
    EXPECT_EQ(Inventory()->GetPickedItem(), blue) << "the offered item is held again";
    // No removal event appears, since the box's item never left. Socket2 has no good pattern, so
    // putting the item back gives one event and not two.
    EXPECT_EQ(Events(), std::vector<std::string>{"Socket2 Item Inserted"}) << "the box's item went in again";
}

TEST_F(ItemBoxTest, UsingItemsOnABoxCollectableOnAFullBoxDoesNothingTheSameItemGoesInAgain)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    const std::shared_ptr<CItem> blue = SceneItem("GemBlue");
    // GemBlue is a scene item that fits without being good, which is why later insertions in this
    // test report "Item Inserted" alone.
    ASSERT_TRUE(socket->InsertItemToBox(blue));
    const auto [x, y] = Centre(socket);
    PushMove(x, y);
    Frames(2);
    ASSERT_TRUE(socket->IsHovered());
    ASSERT_EQ(LayerCursor(CItemBox::kCursorLayer), "Hand");
    // A cursor the full box never asks for shows whether a use refreshed it.
    IKelm* const kelm = CKelm::GetCurrent();
    ASSERT_NE(kelm, nullptr);
    const std::shared_ptr<ICursor> cursor = kelm->GetCursor();
    ASSERT_NE(cursor, nullptr);
    cursor->SetLayerCursor(CItemBox::kCursorLayer, "Close Up");
    Events();
    const std::shared_ptr<CItem> ge = BoxItem("Ge");
    ASSERT_TRUE(ge->IsCollectable());
    socket->UseOnObject(ge);
    // Ge fits, so the box does not call it unfit either: a collectable item offered to a full box
    // is ignored entirely.
    EXPECT_EQ(Events(), std::vector<std::string>{});
    EXPECT_EQ(socket->GetItem(), blue);
    EXPECT_EQ(ge->GetOwnerSlot(), nullptr);
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Close Up") << "the cursor is not refreshed";

    socket->UseOnObject(blue);
    EXPECT_EQ(Events(), std::vector<std::string>{"Socket Item Inserted"});
    EXPECT_EQ(socket->GetItem(), blue);
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Hand") << "the same item went in again: refreshed";

    // Another scene item that the inventory does not hold cannot be swapped in.
    const std::shared_ptr<CItem> green = BoxItem("GemGreen");
    // With the mark removed, GemGreen takes the path of a scene item and a swap is tried. The
    // inventory is not holding it, so the swap is refused.
    green->SetCollectable(false);
    cursor->SetLayerCursor(CItemBox::kCursorLayer, "Close Up");
    socket->UseOnObject(green);
    EXPECT_EQ(Events(), std::vector<std::string>{});
    EXPECT_EQ(socket->GetItem(), blue);
    EXPECT_EQ(LayerCursor(CItemBox::kCursorLayer), "Hand") << "a refused swap still refreshes the cursor";
    // Fitting is checked before fullness. Lamp gets the unfit event from a full box, whereas Ge,
    // which fits, got silence.
    socket->UseOnObject(BoxItem("Lamp"));
    EXPECT_EQ(Events(), std::vector<std::string>{"Socket Unfit Item Clicked"});
}

// ---- Hints and fonts

TEST_F(ItemBoxTest, HintAnswersAndFontsOfTheHintTexts)
{
    const std::shared_ptr<CItemBox> socket = Box("Socket");
    EXPECT_EQ(socket->GetGPActionHint(), "TXT_PUT_GEM");
    EXPECT_EQ(socket->GetHintTextOnSwitcher(), "TXT_SOCKET");
    // The calls add to the vector and do not replace it, so after asking with 1 and then 2 it
    // holds both fonts in that order.
    std::vector<std::string> fonts;
    std::string characters;
    EXPECT_TRUE(socket->GetTextFontName("Hint On Insert Item", 1, fonts, characters));
    EXPECT_TRUE(socket->GetTextFontName("Hint text on switcher", 2, fonts, characters));
    EXPECT_EQ(fonts, (std::vector<std::string>{"BlackBar_CE", "BlackBar_Extras"}));

    // The room has no comment to name the hint font.
    std::vector<std::pair<std::string, std::string>> pairs;
    // Without a font the hint texts must be left out altogether, not paired with an empty name.
    // Other texts may still be gathered, so the loop looks for the hint alone.
    socket->GatherFontTexts(pairs);
    EXPECT_TRUE(Logged("[GatherFontTexts] Unable to get font name for ItemBoxHint from CComment in"));
    for (const auto& pair : pairs)
        EXPECT_NE(pair.second, "TXT_PUT_GEM");
    // The comments' service answers with a font, then the comments answer again.
    class FixedHintFont final : public ICommentService
    {
    public:
        bool GetHintFontName(std::string& font) override
        {
            font = "HintFont";
            return true;
        }
    };
    class CommentsHintFont final : public ICommentService
    {
    public:
        bool GetHintFontName(std::string& font) override { return CComment::GetHintFontName(font); }
    };
    // The service is set globally, not for this scene. It is therefore replaced straight after the
    // gathering, before any assertion that could end the test early.
    SetCommentService(std::make_shared<FixedHintFont>());
    pairs.clear();
    socket->GatherFontTexts(pairs);
    SetCommentService(std::make_shared<CommentsHintFont>());
    const std::vector<std::pair<std::string, std::string>> hints{{"HintFont", "TXT_PUT_GEM"},
                                                                  {"HintFont", "TXT_SOCKET"}};
    // Must be fatal: with fewer than two pairs, end() - 2 below would point before the start of
    // the vector.
    ASSERT_GE(pairs.size(), 2u);
    // Only the tail is compared, because texts gathered before the hints may stand ahead of them.
    const std::vector<std::pair<std::string, std::string>> last(pairs.end() - 2, pairs.end());
    EXPECT_EQ(last, hints);

    std::set<int> kinds;
    socket->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, std::set<int>{0});
    ASSERT_TRUE(socket->InsertItemToBox(BoxItem("Ge")));
    // Gestures are added to the set that is passed in, so without clearing it the answer of the
    // empty box, 0, would still be there beside the 2.
    kinds.clear();
    socket->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, std::set<int>{2}) << "grab only without touch";
}
} // namespace Tarvo::Test
