// An interactive hidden-object search in a running game (one project update
// of 1/64 s per frame, pointer moves and clicks as SDL events): a slot
// inventory 600 x 100 at (212, 12) whose one slot waits for the Apple, the
// Apple's pickup at (600, 400), a HUD with a cursor-context label. Hovering
// the slot names the Apple, a click on the pickup sends the Apple into the
// slot and ends the search. F1 and the space bar end a search only with the
// developer setting "Cheats.Enabled".
#include "ItemV2TestSupport.h"
#include "game/hud/HUD.h"
#include "game/items2/IHOS.h"
#include "input/LowLevelInput.h"
#include "support/SceneXml.h"
#include "widgets/Label.h"

namespace Tarvo::Test
{
namespace
{
std::string PantryGuid(int n)
{
    return "4871:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string PantryBox(int x, int y, int w, int h, bool centred)
{
    return XmlProperty("Transformation.Position", std::to_string(x) + ":" + std::to_string(y)) +
           XmlProperty("Width", std::to_string(w)) + XmlProperty("Height", std::to_string(h)) +
           XmlProperty("Pivot In Center", centred ? "1" : "0");
}

std::string Pantry()
{
    const std::string hud = XmlObject("HUD", "CHUD", PantryGuid(3), XmlProperty("Cursor context label", PantryGuid(4)),
                                      XmlObject("Context", "CLabel", PantryGuid(4), XmlProperty("Caption", "")));
    const std::string frame =
        XmlObject("Frame", "CPanel", PantryGuid(10), PantryBox(-500, -500, 80, 80, true) + XmlProperty("No Input", "1"));
    const std::string apple = XmlObject(
        "Apple", "CIHOSItemDef", PantryGuid(20),
        XmlProperty("Item Name", "Apple") + XmlProperty("Default Texture Name", "apple.png"));
    const std::string pickup =
        XmlObject("PApple", "CItemV2Pickup", PantryGuid(31),
                  PantryBox(600, 400, 64, 64, true) + XmlProperty("No Input", "0") + XmlProperty("Definition", PantryGuid(20)) +
                      XmlProperty("Show Item", "1"));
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

class IHOSGameTest : public WindowedProjectTest
{
protected:
    void Start(bool cheats)
    {
        m_extraSettings = std::string("  <OPTION NAME=\"Cheats\"><OPTION NAME=\"Enabled\">") + (cheats ? "1" : "0") +
                          "</OPTION></OPTION>\n";
        Write("Game/pantry.kelmproject", OneRoomProject("pantry", 4871));
        Write("Game/room.kelmmap", Pantry());
        StartWindowedProject("pantry.kelmproject", "", 0);
        Frames(2);
    }
    void TearDown() override
    {
        CItemV2Instance::SetDraggedItem(nullptr);
        WindowedProjectTest::TearDown();
    }
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath("Screen." + path));
    }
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
    EXPECT_EQ(hud->GetHUDMode(), 3);
    // The slot's container sits at the middle of the row: (212 + 300, 12 + 50).
    PushMove(512, 62);
    Frames(2);
    EXPECT_TRUE(hud->IsCursorContextShown());
    EXPECT_EQ(hud->GetCursorContextLabel()->GetText(), "Apple");
    PushMove(300, 300);
    Frames(2);
    EXPECT_FALSE(hud->IsCursorContextShown());

    Click(632, 432);
    Frames(120);
    EXPECT_TRUE(search->IsFinished());
    EXPECT_EQ(hud->GetHUDMode(), 0);
    EXPECT_FALSE(Find<CWidget>("Slots")->IsVisible());
}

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
    if (!cheats)
    {
        Key(18);
        EXPECT_FALSE(search->IsFinished()) << "the space bar";
    }
}

INSTANTIATE_TEST_SUITE_P(Cheats, IHOSCheatKeysTest, ::testing::Bool());
} // namespace
} // namespace Tarvo::Test
