// The demo's hand wing (demo/Game/hand_wing.kelmmap) in the rig: the pieces
// the content deals, the letter board and the battery rack solved with the
// demo's own tiles and cells, the chest's three locks picked by mouse, the
// typewriter solved by a drag, the table laid by mouse, and each puzzle
// skipped. (The rig has no HUD
// inventory, which carries a piece by mouse in the game: the pieces are moved
// box to box here as the carry ends.)
#include "minigames/support/MinigameRig.h"

#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "minigames/battery/Battery.h"
#include "minigames/letters/Letters.h"
#include "minigames/picklock/Picklock.h"
#include "minigames/tableware/TableWare.h"
#include "widgets/Label.h"

#ifdef TARVO_DEMO_DIR
namespace HandWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Letter Board";
const std::string kRack = "Screen.Battery Rack";

class HandWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/hand_wing.kelmmap", 1); }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
    // The piece of one box moved into another, as a carry by mouse ends.
    void Move(const std::string& from, const std::string& to)
    {
        const auto source = Find<CItemBox>(from);
        const auto target = Find<CItemBox>(to);
        ASSERT_NE(source, nullptr) << from;
        ASSERT_NE(target, nullptr) << to;
        const std::shared_ptr<CItem> item = source->GetItem();
        ASSERT_NE(item, nullptr) << from << " is empty";
        source->ForgetItem();
        ASSERT_TRUE(target->InsertItemToBox(item)) << to;
        Frames(1);
    }
};

// The trays hold N, R and U, the spare cradles the cells of 3, 4 and 2.
TEST_F(HandWingDemoTest, TheContentDealsTheTilesAndCells)
{
    const std::pair<const char*, const char*> held[] = {
        {"Screen.Letter Board.Tray 1", "Screen.Letter Tiles.LetterN"},
        {"Screen.Letter Board.Tray 2", "Screen.Letter Tiles.LetterR"},
        {"Screen.Letter Board.Tray 3", "Screen.Letter Tiles.LetterU"},
        {"Screen.Battery Rack.Spare 1", "Screen.Cells.Cell3"},
        {"Screen.Battery Rack.Spare 2", "Screen.Cells.Cell4"},
        {"Screen.Battery Rack.Spare 3", "Screen.Cells.Cell2"}};
    for (const auto& [box, item] : held)
    {
        ASSERT_NE(Find<CItemBox>(box), nullptr) << box;
        EXPECT_EQ(Find<CItemBox>(box)->GetItem(), Find<CItem>(item)) << box;
    }
}

TEST_F(HandWingDemoTest, TheBoardSpellsRunAndTheRackSumsSeven)
{
    Click("Screen.Letter Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Letter Board"), 1) << testing::PrintToString(Journal());
    Move(kBoard + ".Tray 2", kBoard + ".Slot R");
    Move(kBoard + ".Tray 3", kBoard + ".Slot U");
    EXPECT_EQ(Finishes("Letter Board"), 0);
    Move(kBoard + ".Tray 1", kBoard + ".Slot N");
    Frames(3);
    EXPECT_EQ(Finishes("Letter Board"), 1);
    EXPECT_TRUE(Find<CLettersMinigame>(kBoard)->IsFirstPartCompleted());

    Click("Screen.Battery Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Battery Rack"), 1) << testing::PrintToString(Journal());
    Move(kRack + ".Spare 1", kRack + ".Link Cradle 1");
    Move(kRack + ".Spare 3", kRack + ".Link Cradle 2");
    EXPECT_EQ(Find<CLabel>(kRack + ".Sum")->GetText(), "5");
    EXPECT_EQ(Finishes("Battery Rack"), 0);
    Move(kRack + ".Link Cradle 2", kRack + ".Spare 3");
    Move(kRack + ".Spare 2", kRack + ".Link Cradle 2");
    Frames(2);
    EXPECT_EQ(Find<CLabel>(kRack + ".Sum")->GetText(), "7");
    EXPECT_EQ(Finishes("Battery Rack"), 1);
}

// Each lock: the picklock from the tray, into the lock, the lock again. A
// picklock offered to any other lock first (an open one or one further on)
// stays in hand and opens nothing, so no lock is passed by.
TEST_F(HandWingDemoTest, TheChestOpensLockByLock)
{
    Click("Screen.Chest Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Chest"), 1) << testing::PrintToString(Journal());
    const auto chest = Find<CPicklockMinigame>("Screen.Chest");
    for (int lock = 1; lock <= 3; ++lock)
    {
        Click("Screen.Picklock Tray");
        for (int other = 1; other <= 3; ++other)
            if (other != lock)
            {
                Click("Screen.Chest.Lock " + std::to_string(other));
                EXPECT_EQ(chest->GetPicklockState(), CPicklockMinigame::kInHand) << lock << " in " << other;
                EXPECT_EQ(chest->GetPicklockIndex(), lock - 1) << lock << " in " << other;
            }
        EXPECT_EQ(Finishes("Chest"), 0);
        Click("Screen.Chest.Lock " + std::to_string(lock));
        EXPECT_EQ(chest->GetPicklockState(), CPicklockMinigame::kInOwnLock) << lock;
        Click("Screen.Chest.Lock " + std::to_string(lock));
    }
    Frames(2);
    EXPECT_EQ(Finishes("Chest"), 1);
}

// The typewriter prints KOT as dealt (its last key and label are drawn
// leftmost); the first and last letter keys exchanged by a drag print SOL and
// finish it.
TEST_F(HandWingDemoTest, TheTypewriterPrintsSolOnceTwoKeysAreExchanged)
{
    const std::string machine = "Screen.Typewriter";
    const auto printed = [&]
    {
        std::string word;
        for (const char* label : {"Print 3", "Print 2", "Print 1"})
            word += Find<CLabel>(machine + ".Paper." + label)->GetText();
        return word;
    };
    Click("Screen.Typewriter Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Typewriter"), 1);
    Click(machine + ".Lever");
    Seconds(1.5f);
    EXPECT_EQ(printed(), "KOT");
    EXPECT_EQ(Finishes("Typewriter"), 0);
    const std::string from = machine + ".Letter Keys.Key 1";
    Drag(from, ScreenCentre(machine + ".Letter Keys.Key 3") - ScreenCentre(from), 8);
    Frames(1);
    Click(machine + ".Lever");
    Seconds(1.5f);
    EXPECT_EQ(printed(), "SOL");
    EXPECT_EQ(Finishes("Typewriter"), 1);
}

TEST_F(HandWingDemoTest, EachPuzzleCanBeSkipped)
{
    for (const auto& [plaque, name] :
         {std::pair{"Screen.Letter Plaque", "Letter Board"}, std::pair{"Screen.Battery Plaque", "Battery Rack"},
          std::pair{"Screen.Chest Plaque", "Chest"}, std::pair{"Screen.Typewriter Plaque", "Typewriter"}})
    {
        Click(plaque);
        ASSERT_EQ(Count("trigger", std::string("Minigame started ") + name), 1) << name;
        Skip();
        Seconds(1.5f);
        EXPECT_EQ(Count("trigger", std::string("Minigame skipped ") + name), 1) << name;
        EXPECT_EQ(Finishes(name), 1) << name;
    }
    // The skip dealt each slot its letter.
    for (const char* letter : {"R", "U", "N"})
        EXPECT_EQ(Find<CItemBox>(kBoard + ".Slot " + letter)->GetItem(),
                  Find<CItem>(std::string("Screen.Letter Tiles.Letter") + letter))
            << letter;
}

const std::string kTable = "Screen.Table Setting.Table";

// The table opens from its picture; laid by mouse as a new player lays it
// (plates from the pile onto the places, bowls onto the plates, every
// tarnished piece clicked, the candle lit for the spoon), it is put away and
// its lamp lights.
TEST_F(HandWingDemoTest, TheTableIsLaidByMouse)
{
    Click("Screen.Table Setting Icon");
    ASSERT_EQ(Count("trigger", "Minigame started Table"), 1) << testing::PrintToString(Journal());
    const auto table = Find<CTableWareMinigame>(kTable);
    ASSERT_NE(table, nullptr);
    for (const char* place : {"Plate 1", "Plate 2"})
    {
        Click(kTable + ".Plates Pile Button");
        ASSERT_TRUE(table->IsPlateHeld()) << place;
        Click(kTable + ".Plates." + place);
        EXPECT_FALSE(table->IsPlateHeld()) << place;
    }
    for (const char* place : {"Plate 1", "Plate 2"})
    {
        Click(kTable + ".Bowls Pile Button");
        ASSERT_TRUE(table->IsBowlHeld()) << place;
        Click(kTable + ".Plates." + place);
        EXPECT_FALSE(table->IsBowlHeld()) << place;
    }
    Click("Screen.Table Setting.Candle Stand");
    Frames(2);
    for (const char* piece : {"Fork", "Spoon", "Knife"})
    {
        const auto wrong = Find<CMinigameObject>(kTable + ".Wrong Cutlery.Wrong " + std::string(piece));
        ASSERT_NE(wrong, nullptr) << piece;
        if (wrong->IsVisible())
            Click(kTable + ".Wrong Cutlery.Wrong " + std::string(piece));
        // (The laid table is put away, so the pieces are asked for their own state.)
        EXPECT_FALSE(Find<CMinigameObject>(kTable + ".Good Cutlery.Good " + std::string(piece))->HasNoImage())
            << piece;
        EXPECT_FALSE(wrong->IsVisible()) << piece;
    }
    Frames(2);
    EXPECT_EQ(Finishes("Table"), 1) << testing::PrintToString(Journal());
    EXPECT_FALSE(Find<CWidget>("Screen.Table Setting")->IsVisible());
    EXPECT_TRUE(Find<CWidget>("Screen.Table Lamp Lit")->IsVisible());
}

// The skip lays the table and finishes.
TEST_F(HandWingDemoTest, TheTableSkipLaysEverything)
{
    Click("Screen.Table Setting Icon");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Table"), 1);
    EXPECT_EQ(Finishes("Table"), 1);
    for (const char* place : {"Plates.Plate 1", "Plates.Plate 2", "Bowls.Bowl 1", "Bowls.Bowl 2"})
        EXPECT_FALSE(Find<CMinigameObject>(kTable + "." + place)->HasNoImage()) << place;
}
} // namespace HandWingDemoTests
#endif
