// An interactive hidden-object search in a running game (one project update
// of 1/64 s per frame, pointer moves and clicks as SDL events): a slot
// inventory 600 x 100 at (212, 12) whose one slot waits for the Apple, the
// Apple's pickup at (600, 400), a HUD with a cursor-context label. Hovering
// the slot names the Apple, a click on the pickup sends the Apple into the
// slot and ends the search. F1 and the space bar end a search only with the
// developer setting "Cheats.Enabled".
#include "ItemV2TestSupport.h"
#include "effects/ParticleEffect2D.h"
#include "game/hidden_object/HOSwitcher.h"
#include "game/hud/HUD.h"
#include "game/items2/IHOS.h"
#include "input/LowLevelInput.h"
#include "support/ProjectTree.h"
#include "support/SceneXml.h"
#include "widgets/Label.h"

namespace Tarvo::Test
{
namespace
{
// Only the tenth number varies: PantryGuid(31) is "4871:1:0:0:0:0:0:0:0:31:0". The pantry uses
// numbers up to 40, the hall 800 to 803 and the project 900 to 903; new objects need numbers
// outside those already taken, as references are resolved by guid.
std::string PantryGuid(int n)
{
    return "4871:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// The position is written as given whether or not the pivot is centred; the flag just sets "Pivot
// In Center".
std::string PantryBox(int x, int y, int w, int h, bool centred)
{
    return XmlProperty("Transformation.Position", std::to_string(x) + ":" + std::to_string(y)) +
           XmlProperty("Width", std::to_string(w)) + XmlProperty("Height", std::to_string(h)) +
           XmlProperty("Pivot In Center", centred ? "1" : "0");
}

// Writes the room as text. Objects refer to each other by guid: the HUD to its label (4), the
// inventory to its slot template (10), the pickup and the search to the Apple's definition (20).
std::string Pantry()
{
    const std::string hud = XmlObject("HUD", "CHUD", PantryGuid(3), XmlProperty("Cursor context label", PantryGuid(4)),
                                      XmlObject("Context", "CLabel", PantryGuid(4), XmlProperty("Caption", "")));
    // The template from which the inventory builds its slot. It is placed at (-500, -500), off the
    // screen, so it neither shows nor gets in the way of the pointer.
    const std::string frame =
        XmlObject("Frame", "CPanel", PantryGuid(10), PantryBox(-500, -500, 80, 80, true) + XmlProperty("No Input", "1"));
    const std::string apple = XmlObject(
        "Apple", "CIHOSItemDef", PantryGuid(20),
        XmlProperty("Item Name", "Apple") + XmlProperty("Default Texture Name", "apple.png"));
    const std::string pickup =
        XmlObject("PApple", "CItemV2Pickup", PantryGuid(31),
                  PantryBox(600, 400, 64, 64, true) + XmlProperty("No Input", "0") + XmlProperty("Definition", PantryGuid(20)) +
                      XmlProperty("Show Item", "1"));
    // One item, which is also the final one, so placing the Apple ends the search.
    // IHOSSwitcherTest looks for the exact text of "Items Count" = 1 in this room; a change of the
    // count has to be made there too.
    const std::string search =
        XmlObject("Search", "CIHOSInstance", PantryGuid(30),
                  XmlProperty("Items Count", "1") + XmlProperty("Final Item", PantryGuid(20)), pickup);
    const std::string inventory =
        XmlObject("Slots", "CIHOSInventory", PantryGuid(40),
                  PantryBox(212, 12, 600, 100, false) + XmlProperty("No Input", "1") + XmlProperty("Slot Template", PantryGuid(10)));
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
)" + XmlObject("Room", "CHierarchyRoot", PantryGuid(1), "",
               XmlObject("Screen", "CBaseScene2D", PantryGuid(2), "", hud + frame + apple + search + inventory)) +
           "</HIERARCHY>\n";
}

// Runs the room in a windowed project. Each test calls Start itself, not SetUp, because it must
// choose the developer setting before the project starts.
class IHOSGameTest : public WindowedProjectTest
{
protected:
    void Start(bool cheats)
    {
        // Has to be filled in before StartWindowedProject, as do the two files written below.
        m_extraSettings = std::string("  <OPTION NAME=\"Cheats\"><OPTION NAME=\"Enabled\">") + (cheats ? "1" : "0") +
                          "</OPTION></OPTION>\n";
        Write("Game/pantry.kelmproject", OneRoomProject("pantry", 4871));
        Write("Game/room.kelmmap", Pantry());
        StartWindowedProject("pantry.kelmproject", "", 0);
        Frames(2);
    }
    void TearDown() override
    {
        // The dragged item is static and would outlive the test, so it is released before the
        // project is torn down.
        CItemV2Instance::SetDraggedItem(nullptr);
        WindowedProjectTest::TearDown();
    }
    // The path is relative to "Screen". The result is null both when nothing is there and when the
    // object is of another class.
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath("Screen." + path));
    }
    // Press and release are both sent before the frames run, so the game has to notice a key that
    // is already up again. The codes are those of the low-level input: 82 for F1 and 18 for the
    // space bar.
    void Key(int code)
    {
        const std::shared_ptr<CLowLevelInput> low = Input()->GetLowLevelInput();
        low->OnKeyDown(code, 0);
        low->OnKeyUp(code, 0);
        Frames(2);
    }
};

TEST_F(IHOSGameTest, HoveringTheSlotNamesTheAppleAndAClickOnItsPickupEndsTheSearch)
{
    Start(false);
    const auto search = Find<CIHOSInstance>("Search");
    const auto slot = Find<CIHOSItemSlot>("Slots.__Slot_000.InvItemSlot");
    const auto hud = Find<CHUD>("HUD");
    ASSERT_TRUE(search && slot && hud);
    EXPECT_TRUE(search->IsRunning());
    // The HUD is in mode 3 while the search runs and returns to 0 when it ends.
    EXPECT_EQ(hud->GetHUDMode(), 3);
    // The slot's container sits at the middle of the row: (212 + 300, 12 + 50).
    PushMove(512, 62);
    Frames(2);
    EXPECT_TRUE(hud->IsCursorContextShown());
    EXPECT_EQ(hud->GetCursorContextLabel()->GetText(), "Apple");
    // The slot row ends at y = 12 + 100 = 112, so (300, 300) is well below it and the label must
    // go.
    PushMove(300, 300);
    Frames(2);
    EXPECT_FALSE(hud->IsCursorContextShown());

    // The pickup's position plus half its size: 600 + 32 and 400 + 32.
    Click(632, 432);
    // 120 frames of 1/64 s are 1.875 s, time for the Apple to reach its slot and for the search to
    // close.
    Frames(120);
    EXPECT_TRUE(search->IsFinished());
    EXPECT_EQ(hud->GetHUDMode(), 0);
    EXPECT_FALSE(Find<CWidget>("Slots")->IsVisible());
}

// The parameter is the value of the developer setting.
class IHOSCheatKeysTest : public IHOSGameTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(IHOSCheatKeysTest, TheCheatKeysEndTheSearchOnlyWithTheDeveloperSetting)
{
    const bool cheats = GetParam();
    Start(cheats);
    const auto search = Find<CIHOSInstance>("Search");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->IsRunning());
    Key(82);
    EXPECT_EQ(search->IsFinished(), cheats) << "F1";
    // The space bar can be tried only without the setting: with it, F1 has already ended the
    // search.
    if (!cheats)
    {
        Key(18);
        EXPECT_FALSE(search->IsFinished()) << "the space bar";
    }
}

INSTANTIATE_TEST_SUITE_P(Cheats, IHOSCheatKeysTest, ::testing::Bool());

// A hall whose HO switcher leads into a pantry (another location of the
// project) whose search waits to be started.
class IHOSSwitcherTest : public WindowedProjectTest
{
protected:
    // A location's entry in the project file; the file name is what leads from the node to its
    // scene.
    static std::string Node(const std::string& name, const char* className, int id, const std::string& file)
    {
        return "      <OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + PantryGuid(id) +
               "\">\n        <SCHEMA><PROPERTY NAME=\"Filename\">" + file +
               "</PROPERTY></SCHEMA>\n      </OBJECT>\n";
    }
    void Start()
    {
        // The start-up hierarchy is 902, the hall, so the pantry (903) is part of the project but
        // not the current location.
        Write("Game/two.kelmproject", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="two" CLASSNAME="CProject" GUID=")" + PantryGuid(900) + R"(">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">)" + PantryGuid(902) + R"(</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID=")" + PantryGuid(901) + R"(">
)" + Node("hall", "CProject_Location", 902, "hall.kelmmap") +
                                           Node("pantry", "CProject_HOGame", 903, "pantry.kelmmap") + R"(    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
        const std::string sparkle = XmlObject("Sparkle", "CParticleEffect2D", PantryGuid(801), "");
        // The target is the guid of the pantry's node in the project (903), not of the root object
        // inside the pantry's scene (1).
        const std::string door =
            XmlObject("Door", "CHOSwitcher", PantryGuid(802),
                      PantryBox(700, 400, 100, 100, false) + XmlProperty("Target", PantryGuid(903)) +
                          XmlProperty("Particle", PantryGuid(801)));
        Write("Game/hall.kelmmap", R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
)" + XmlObject("Hall", "CHierarchyRoot", PantryGuid(800), "",
                                         XmlObject("Screen", "CBaseScene2D", PantryGuid(803), "", sparkle + door)) +
                                   "</HIERARCHY>\n");
        std::string pantry = Pantry();
        const std::string autoStart = XmlProperty("Items Count", "1");
        // Adds "Auto Start" = 0 behind the count, so the search waits for a request. If Pantry()
        // no longer held this exact text, find would return npos and replace would throw
        // std::out_of_range.
        pantry.replace(pantry.find(autoStart), autoStart.size(), autoStart + XmlProperty("Auto Start", "0"));
        Write("Game/pantry.kelmmap", pantry);
        StartWindowedProject("two.kelmproject", "", 0);
        Frames(2);
    }
};

// The switcher takes input and sparkles while the pantry's search has not
// ended; a start from the hall is only requested.
TEST_F(IHOSSwitcherTest, TheDoorSparklesUntilThePantrysSearchEndsAndAStartFromTheHallWaitsForTheEntry)
{
    Start();
    const auto door = std::dynamic_pointer_cast<CHOSwitcher>(m_scene->FindObjectByPath("Screen.Door"));
    const auto sparkle = std::dynamic_pointer_cast<CParticleEffect2D>(m_scene->FindObjectByPath("Screen.Sparkle"));
    ASSERT_TRUE(door && sparkle);
    const auto node = FindNamedBelow<CProject_Hierarchy>(m_project, "pantry");
    ASSERT_NE(node, nullptr);
    // Gets the pantry's scene while the hall stays the active one, which the assertion on the
    // active hierarchy confirms.
    const std::shared_ptr<IHierarchy> pantry = m_project->GetHierarchy(node);
    ASSERT_NE(pantry, nullptr);
    ASSERT_NE(pantry, m_project->GetActiveSceneHierarchy());
    Frames(2);
    EXPECT_TRUE(door->IsActive());
    EXPECT_TRUE(door->AcceptsInput());
    EXPECT_TRUE(sparkle->IsPlaying());

    const auto search = std::dynamic_pointer_cast<CIHOSInstance>(pantry->FindObjectByPath("Screen.Search"));
    const auto slots = std::dynamic_pointer_cast<CIHOSInventory>(pantry->FindObjectByPath("Screen.Slots"));
    ASSERT_TRUE(search && slots);
    EXPECT_FALSE(search->IsStartRequested());
    // Cleared so that the check for the starting line covers just the request that follows.
    m_log->Clear();
    // StartInstance answers true although nothing runs yet: it has merely noted the request. The
    // inventory has no slot layout and no current instance, so none of the start's work has been
    // done.
    EXPECT_TRUE(search->StartInstance()) << "requested while the hall is current";
    EXPECT_TRUE(search->IsStartRequested());
    EXPECT_FALSE(search->IsRunning());
    EXPECT_FALSE(m_log->Contains("Starting instance ..."));
    EXPECT_EQ(slots->GetSlotsLayout(), nullptr);
    EXPECT_EQ(slots->GetCurrentInstance(), nullptr);

    // Ends the search although it never ran. The frames after it let the door notice, which then
    // stops taking input and stops its particle effect from emitting.
    search->FinishInstance();
    Frames(2);
    EXPECT_FALSE(door->IsActive());
    EXPECT_FALSE(door->AcceptsInput());
    EXPECT_FALSE(sparkle->IsEmitting());
}
} // namespace
} // namespace Tarvo::Test
