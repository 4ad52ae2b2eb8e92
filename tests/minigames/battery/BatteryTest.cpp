// The battery puzzle through the rig (tests/fixtures/minigames/battery.kelmmap):
// one link that wants 7 from Box1 and Box2 (its third box names nothing), the
// battery items Red3, Green4 and Blue2 through the real inventory.
#include "minigames/support/MinigameRig.h"

#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "minigames/battery/Battery.h"
#include "widgets/Label.h"

namespace BatteryTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kRack = "Screen.Rack";

std::string RackPath(const std::string& name)
{
    return kRack + "." + name;
}

std::string ColourText(const color& c)
{
    return testing::PrintToString(std::vector<float>{c.r, c.g, c.b, c.a});
}

// The launch, then the cells dealt into the spare boxes.
void LaunchAndDeal(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
    for (const auto& [cell, spare] :
         {std::pair{"CellRed3", "Spare1"}, std::pair{"CellGreen4", "Spare2"}, std::pair{"CellBlue2", "Spare3"}})
        ASSERT_TRUE(rig.Find<CItemBox>(RackPath(spare))->InsertItemToBox(
            rig.Find<CItem>(std::string("Screen.Items.") + cell)))
            << cell;
    rig.Frames(1);
}

// The item of one box carried by mouse into another.
void Carry(MinigameRig& rig, const std::string& from, const std::string& to)
{
    rig.Click(RackPath(from));
    rig.Click(RackPath(to));
}

class BatteryTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("battery.kelmmap", 1);
        if (HasFatalFailure())
            return;
        LaunchAndDeal(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Rack"), 1) << testing::PrintToString(Journal());
    }
    int FrameOf(const std::string& kind, const std::string& text) const
    {
        for (const SRigEntry& entry : Journal())
            if (entry.kind == kind && entry.text == text)
                return entry.frame;
        return -1;
    }
    std::string BoxColour(const std::string& name) const
    {
        return ColourText(Find<CItemBox>(RackPath(name))->GetColor());
    }
    std::shared_ptr<CBatteryLink> Link() const { return Find<CBatteryLink>(RackPath("Link")); }
};

// 3 and 4 make the link's 7: the label shows it, the boxes take their items'
// colours, the link plays its on scenario once and the minigame finishes. The box that names nothing neither counts as empty nor adds.
TEST_F(BatteryTest, TwoCellsMakingTheSumSwitchTheLinkOnAndFinish)
{
    Carry(*this, "Spare1", "Box1");
    Frames(2);
    EXPECT_EQ(Find<CLabel>(RackPath("Sum"))->GetText(), "3");
    EXPECT_EQ(BoxColour("Box1"), ColourText(color(1, 0, 0, 1)));
    EXPECT_EQ(BoxColour("Box2"), ColourText(color(1, 1, 1, 1)));
    EXPECT_EQ(Count("tag", "on"), 0);
    Carry(*this, "Spare2", "Box2");
    Frames(3);
    EXPECT_EQ(Find<CLabel>(RackPath("Sum"))->GetText(), "7");
    EXPECT_EQ(BoxColour("Box1"), ColourText(color(1, 0, 0, 1)));
    EXPECT_EQ(BoxColour("Box2"), ColourText(color(0, 1, 0, 1)));
    EXPECT_TRUE(Link()->IsOn());
    EXPECT_EQ(Link()->GetSum(), 7);
    EXPECT_EQ(Count("tag", "on"), 1);
    EXPECT_EQ(Count("tag", "off"), 0);
    // The links update before their minigame: it finishes in the frame in
    // which the last link switches on.
    const int on = FrameOf("tag", "on");
    EXPECT_GE(on, 0);
    EXPECT_EQ(FrameOf("trigger", "Minigame finished Rack"), on) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", "Minigame finished Rack"), 1);
}

// A second link that never switches on (it names no box), so that the board
// plays on while the first link is on.
class BatteryTwoLinksTest : public BatteryTest
{
protected:
    void SetUp() override
    {
        EditFixture(
            [](std::string& text)
            {
                const std::string end = "        </OBJECT>\n      </OBJECT>";
                const size_t at = text.find(end, text.find("NAME=\"Link\""));
                ASSERT_NE(at, std::string::npos);
                text.insert(at + std::string("        </OBJECT>\n").size(),
                            "        <OBJECT NAME=\"Idle Link\" CLASSNAME=\"CBatteryLink\" "
                            "GUID=\"4950:314:0:0:0:0:0:0:0:60:0\"><SCHEMA><PROPERTY NAME=\"Required Val\">1"
                            "</PROPERTY></SCHEMA></OBJECT>\n");
            });
        BatteryTest::SetUp();
    }
};

// Taking one item out again: its box turns white, the sum drops and the link
// switches off with its off scenario (the board still plays).
TEST_F(BatteryTwoLinksTest, AnItemTakenOutSwitchesTheLinkOff)
{
    Carry(*this, "Spare1", "Box1");
    Carry(*this, "Spare2", "Box2");
    Frames(3);
    ASSERT_TRUE(Link()->IsOn());
    ASSERT_EQ(Count("trigger", "Minigame finished Rack"), 0) << "the idle link keeps the board playing";
    Click(RackPath("Box1"));
    Frames(2);
    EXPECT_EQ(Find<CItemBox>(RackPath("Box1"))->GetItem(), nullptr);
    EXPECT_EQ(BoxColour("Box1"), ColourText(color(1, 1, 1, 1)));
    EXPECT_EQ(Find<CLabel>(RackPath("Sum"))->GetText(), "4");
    EXPECT_FALSE(Link()->IsOn());
    EXPECT_EQ(Count("tag", "off"), 1);
    EXPECT_EQ(Count("tag", "on"), 1);
}

// The finished circuit keeps its items: a click on a full box, where the
// pointer rests after the last move or after a move, takes nothing out, and
// no spare's item comes out either.
TEST_F(BatteryTest, AFinishedCircuitKeepsItsItems)
{
    Carry(*this, "Spare1", "Box1");
    Carry(*this, "Spare2", "Box2");
    Frames(3);
    ASSERT_EQ(Count("trigger", "Minigame finished Rack"), 1);
    const std::shared_ptr<CItem> inBox2 = Find<CItemBox>(RackPath("Box2"))->GetItem();
    ASSERT_NE(inBox2, nullptr);
    ClickAt(ScreenCentre(RackPath("Box2")).x, ScreenCentre(RackPath("Box2")).y);
    Click(RackPath("Box1"));
    Click(RackPath("Spare3"));
    Frames(2);
    EXPECT_EQ(Find<CItemBox>(RackPath("Box2"))->GetItem(), inBox2);
    EXPECT_NE(Find<CItemBox>(RackPath("Box1"))->GetItem(), nullptr);
    EXPECT_NE(Find<CItemBox>(RackPath("Spare3"))->GetItem(), nullptr);
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->GetPickedItem(), nullptr) << "nothing on the pointer";
    EXPECT_TRUE(Link()->IsOn());
    EXPECT_EQ(Count("tag", "off"), 0);
}

// A wrong sum with both boxes full keeps the link off and the game playing.
TEST_F(BatteryTest, AWrongSumKeepsTheLinkOff)
{
    Carry(*this, "Spare1", "Box1");
    Carry(*this, "Spare3", "Box2");
    Frames(10);
    EXPECT_EQ(Find<CLabel>(RackPath("Sum"))->GetText(), "5");
    EXPECT_EQ(BoxColour("Box2"), ColourText(color(0, 0, 1, 1)));
    EXPECT_FALSE(Link()->IsOn());
    EXPECT_EQ(Count("tag", "on"), 0);
    EXPECT_EQ(Count("trigger", "Minigame finished Rack"), 0);
}

// The circuit made up before the puzzle is launched: the board does not
// finish while it is not active, and finishes in its first active update.
class BatteryUnlaunchedTest : public MinigameRig
{
};

TEST_F(BatteryUnlaunchedTest, ACircuitMadeUpBeforeTheLaunchFinishesOnTheFirstActiveUpdate)
{
    Boot("battery.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [cell, box] : {std::pair{"CellRed3", "Box1"}, std::pair{"CellGreen4", "Box2"}})
        ASSERT_TRUE(Find<CItemBox>(RackPath(box))->InsertItemToBox(Find<CItem>(std::string("Screen.Items.") + cell)))
            << cell;
    Frames(3);
    ASSERT_EQ(Count("trigger", "Minigame started Rack"), 0);
    EXPECT_TRUE(Find<CBatteryLink>(RackPath("Link"))->IsOn()) << "a link follows its boxes in any state";
    EXPECT_EQ(Count("trigger", "Minigame finished Rack"), 0) << "an inactive board never finishes";
    Click("Screen.Plaque");
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Rack"), 1) << testing::PrintToString(Journal());
}

struct STagCase
{
    const char* tag;
    int value;
    color tint;
};

// The tag's parts: value and three channels of 0 to 255; too few parts are
// worth nothing and white; an empty or out-of-range part reads 0.
TEST(BatteryTag, ReadsTheValueAndColourOfATag)
{
    const STagCase cases[] = {
        {"3:255:0:0", 3, color(1, 0, 0, 1)},
        {"5", 0, color(1, 1, 1, 1)},
        {"5:255:0", 0, color(1, 1, 1, 1)},
        {"0x10:0:0:255", 16, color(0, 0, 1, 1)},
        {"3::0:0", 3, color(0, 0, 0, 1)},
        {":255:0:0", 0, color(1, 0, 0, 1)},
        {"99999999999:0:255:0", 0, color(0, 1, 0, 1)},
        {"4:0:0:0:ignored", 4, color(0, 0, 0, 1)},
        {"", 0, color(1, 1, 1, 1)},
    };
    for (const STagCase& c : cases)
    {
        int value = -1;
        color tint;
        CBatteryLink::ParseItemTag(c.tag, value, tint);
        EXPECT_EQ(value, c.value) << c.tag;
        EXPECT_EQ(ColourText(tint), ColourText(c.tint)) << c.tag;
    }
}
} // namespace BatteryTests

Tarvo::Test::SMinigameRow BatteryRow()
{
    using namespace BatteryTests;
    SMinigameRow row;
    row.name = "Battery";
    row.scene = "battery.kelmmap";
    row.solve = {[](MinigameRig& rig) { LaunchAndDeal(rig); },
                 [](MinigameRig& rig) { Carry(rig, "Spare1", "Box1"); },
                 [](MinigameRig& rig) { Carry(rig, "Spare2", "Box2"); }};
    // 3 and 2 make 5, not 7.
    row.wrongMove = [](MinigameRig& rig) { Carry(rig, "Spare3", "Box2"); };
    row.saveIndex = 2;
    row.minigame = kRack;
    row.afterSkip = [](MinigameRig& rig)
    {
        // The skip finishes without switching the link on.
        EXPECT_FALSE(rig.Find<CBatteryLink>(RackPath("Link"))->IsOn());
    };
    return row;
}
