// The letters puzzle through the rig (tests/fixtures/minigames/letters.kelmmap):
// letters LetterA ("A") and LetterB ("B"); ordinary boxes BoxA and BoxB that
// want them, the special box Gold that wants nothing. The launch deals the
// letters into the trays (the start state content gives); the player moves
// them by mouse: a click on a full box takes its letter onto the cursor, a
// click on another box puts it in.
#include "minigames/support/MinigameRig.h"

#include "game/items/Inventory.h"
#include "minigames/letters/Letters.h"
#include "widgets/WidgetSupport.h"

namespace LettersTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Board";

std::string BoardPath(const std::string& name)
{
    return kBoard + "." + name;
}

// The launch, then the letters dealt into the trays.
void LaunchAndDeal(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
    for (const auto& [letter, tray] : {std::pair{"LetterA", "Tray1"}, std::pair{"LetterB", "Tray2"}})
        ASSERT_TRUE(rig.Find<CLetterItemBox>(BoardPath(tray))
                        ->InsertItemToBox(rig.Find<CLetterItem>(std::string("Screen.Items.") + letter)))
            << letter;
    rig.Frames(1);
}

// The letter of one box carried by mouse into another.
void Carry(MinigameRig& rig, const std::string& from, const std::string& to)
{
    rig.Click(BoardPath(from));
    rig.Click(BoardPath(to));
}

class LettersTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("letters.kelmmap", 1);
    }
    void Launch()
    {
        LaunchAndDeal(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Board"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CLetterItemBox> Box(const std::string& name) const
    {
        return Find<CLetterItemBox>(BoardPath(name));
    }
    std::shared_ptr<CLettersMinigame> Board() const { return Find<CLettersMinigame>(kBoard); }
    // The frame of the first journal entry of that kind and text (-1: none).
    int FrameOf(const std::string& kind, const std::string& text) const
    {
        for (const SRigEntry& entry : Journal())
            if (entry.kind == kind && entry.text == text)
                return entry.frame;
        return -1;
    }
    // Active flags of BoxA, BoxB and Gold as "1" and "0".
    std::string Switches() const
    {
        std::string out;
        for (const char* name : {"BoxA", "BoxB", "Gold"})
            out += Box(name)->IsActive() ? "1" : "0";
        return out;
    }
};

// Both letters in their boxes: one update fires the first-part event, the
// next one finishes.
TEST_F(LettersTest, BothLettersInPlaceCompleteStageOneThenFinishInTheNextUpdate)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Switches(), "110");
    Carry(*this, "Tray1", "BoxA");
    Carry(*this, "Tray2", "BoxB");
    Frames(3);
    const int first = FrameOf("tag", "first part");
    ASSERT_GE(first, 0) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("tag", "first part"), 1);
    EXPECT_EQ(FrameOf("trigger", "Minigame finished Board"), first + 1) << testing::PrintToString(Journal());
    // A good letter is announced on its return to the scene and after the use.
    EXPECT_EQ(Count("tag", "good BoxA"), 2);
    EXPECT_EQ(Count("tag", "good BoxB"), 2);
    EXPECT_EQ(Box("BoxA")->GetItem(), Find<CLetterItem>("Screen.Items.LetterA"));
    EXPECT_TRUE(Board()->IsFirstPartCompleted());
    // Finished: every box is off.
    EXPECT_EQ(Switches(), "000");
}

// A letter outside the boxes (here never dealt) blocks the stage though every
// box that wants a letter holds a good one.
TEST_F(LettersTest, ALetterOutsideTheBoxesCompletesNothing)
{
    ASSERT_TRUE(SetPropertyValue(*Box("BoxB"), "Good Item Pattern Name", std::string()));
    Click("Screen.Plaque");
    ASSERT_TRUE(Box("Tray1")->InsertItemToBox(Find<CLetterItem>("Screen.Items.LetterA")));
    Carry(*this, "Tray1", "BoxA");
    ASSERT_EQ(Box("BoxA")->GetItem(), Find<CLetterItem>("Screen.Items.LetterA"));
    Frames(20);
    EXPECT_EQ(Count("tag", "first part"), 0);
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 0);
    EXPECT_FALSE(Board()->IsFirstPartCompleted());
}

struct SIconCase
{
    const char* name;
    const char* box;
    const char* icon;
};

class LetterIconTest : public LettersTest, public testing::WithParamInterface<SIconCase>
{
};

// An ordinary box gives the letter its own picture as icon, a special one its
// second picture, and the box's display panel shows the letter's picture.
TEST_P(LetterIconTest, TheBoxKindChoosesTheLettersIcon)
{
    const SIconCase& use = GetParam();
    const auto letter = Find<CLetterItem>("Screen.Items.LetterA");
    const auto shown = Find<CPanel>("Screen.Plaque");
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(shown, nullptr);
    const std::shared_ptr<CLetterItemBox> box = Box(use.box);
    ASSERT_TRUE(SetPropertyValue(*box, "Display Panel", std::string("4950:313:0:0:0:0:0:0:0:3:0")));
    EXPECT_TRUE(box->CanInsertItem(letter));
    EXPECT_EQ(letter->GetIconImage(), use.icon);
    EXPECT_EQ(shown->GetTextureName(), "letter_a.png");
}

INSTANTIATE_TEST_SUITE_P(Boxes, LetterIconTest,
                         testing::Values(SIconCase{"Ordinary", "BoxA", "letter_a.png"},
                                         SIconCase{"Special", "Gold", "letter_a_gold.png"}),
                         [](const testing::TestParamInfo<SIconCase>& info) { return info.param.name; });

// A letter that goes back from a special box into an ordinary one gets its
// own picture again.
TEST_F(LettersTest, TheIconFollowsTheLetterBackIntoAnOrdinaryBox)
{
    const auto letter = Find<CLetterItem>("Screen.Items.LetterA");
    ASSERT_NE(letter, nullptr);
    Box("Gold")->CanInsertItem(letter);
    ASSERT_EQ(letter->GetIconImage(), "letter_a_gold.png");
    Box("BoxB")->CanInsertItem(letter);
    EXPECT_EQ(letter->GetIconImage(), "letter_a.png");
}

// A launch after stage one (a game stopped and entered again) switches the
// special boxes on and the ordinary ones off, so stage two can be played.
TEST_F(LettersTest, ALaunchAfterStageOneSwitchesTheSpecialBoxesOn)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "First part completed", 1));
    Click("Screen.Plaque");
    Frames(2);
    EXPECT_EQ(Switches(), "001");
    // The letters are outside the boxes: nothing completes.
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 0);
    // Stage two wants nothing of Gold: the game finishes once both letters
    // are placed, without a first-part event.
    ASSERT_TRUE(Box("Tray2")->InsertItemToBox(Find<CLetterItem>("Screen.Items.LetterB")));
    Frames(3);
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 0);
    ASSERT_TRUE(Box("Gold")->InsertItemToBox(Find<CLetterItem>("Screen.Items.LetterA")));
    Frames(3);
    EXPECT_EQ(Box("Gold")->GetItem(), Find<CLetterItem>("Screen.Items.LetterA"));
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 1);
    EXPECT_EQ(Count("tag", "first part"), 0);
}

// A box and a letter that are gone are left out of the rules: the rest of the
// board completes without them.
TEST_F(LettersTest, ABoxAndALetterThatAreGoneNeitherBlockNorCount)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* path : {"Screen.Items.LetterB", "Screen.Board.BoxB"})
    {
        std::weak_ptr<IHierarchyObject> gone = Object(path);
        const auto object = std::dynamic_pointer_cast<CHierarchyObject>(gone.lock());
        ASSERT_NE(object, nullptr) << path;
        const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(object->GetParent());
        ASSERT_NE(parent, nullptr) << path;
        ASSERT_TRUE(parent->RemoveChild(object)) << path;
    }
    Carry(*this, "Tray1", "BoxA");
    Frames(3);
    EXPECT_EQ(Count("tag", "first part"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 1);
}
// The exit save of a window close (and of SIGTERM) with a letter in hand,
// then a Continue: the letter is in hand again, its tray empty, and goes into
// the box clicked next; the board finishes its first part.
// A letter held over the box that wants it is a right use (what counts uses,
// achievements and hints among them, sees it so); over any other box it is
// a wrong one, and so is a letter over a box that holds its letter already.
TEST_F(LettersTest, ALetterHeldOverTheBoxThatWantsItIsARightUse)
{
    Launch();
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    ASSERT_NE(inventory, nullptr);
    Click(BoardPath("Tray1"));
    ASSERT_EQ(inventory->GetPickedItem(), Find<CLetterItem>("Screen.Items.LetterA"));
    const struct
    {
        const char* box;
        bool right;
    } cases[] = {{"BoxA", true}, {"BoxB", false}, {"Gold", false}, {"Tray2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(inventory->CheckItemUse(Box(c.box)), c.right) << c.box;
    Click(BoardPath("BoxA"));
    ASSERT_EQ(Box("BoxA")->GetItem(), Find<CLetterItem>("Screen.Items.LetterA"));
    Click(BoardPath("Tray2"));
    ASSERT_EQ(inventory->GetPickedItem(), Find<CLetterItem>("Screen.Items.LetterB"));
    EXPECT_FALSE(inventory->CheckItemUse(Box("BoxA"))) << "BoxA holds its letter";
    EXPECT_TRUE(inventory->CheckItemUse(Box("BoxB")));
}

TEST_F(LettersTest, ALetterInHandAtTheExitSaveIsInHandAgainAfterAContinue)
{
    Shutdown();
    StartNewGame();
    Boot("letters.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    LaunchAndDeal(*this);
    const std::shared_ptr<CLetterItem> letter = Find<CLetterItem>("Screen.Items.LetterA");
    Click(BoardPath("Tray1"));
    ASSERT_EQ(CInventory::GetInstance()->GetPickedItem(), letter);
    CloseAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    Frames(2);
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    ASSERT_NE(inventory, nullptr);
    const std::shared_ptr<CLetterItem> again = Find<CLetterItem>("Screen.Items.LetterA");
    EXPECT_EQ(inventory->GetPickedItem(), again) << "the letter is not in hand";
    EXPECT_EQ(Box("Tray1")->GetItem(), nullptr);
    Click(BoardPath("BoxA"));
    EXPECT_EQ(Box("BoxA")->GetItem(), again);
    EXPECT_EQ(inventory->GetPickedItem(), nullptr);
    Carry(*this, "Tray2", "BoxB");
    Frames(2);
    EXPECT_EQ(Count("tag", "first part"), 1) << testing::PrintToString(Journal());
}
} // namespace LettersTests

Tarvo::Test::SMinigameRow LettersRow()
{
    using namespace LettersTests;
    SMinigameRow row;
    row.name = "Letters";
    row.scene = "letters.kelmmap";
    row.solve = {[](MinigameRig& rig) { LaunchAndDeal(rig); },
                 [](MinigameRig& rig) { Carry(rig, "Tray1", "BoxA"); },
                 [](MinigameRig& rig) { Carry(rig, "Tray2", "BoxB"); }};
    // LetterB offered to the special box, which is off in stage one: it stays
    // on the cursor and BoxB stays empty.
    row.wrongMove = [](MinigameRig& rig) { Carry(rig, "Tray2", "Gold"); };
    row.saveIndex = 2;
    row.minigame = kBoard;
    row.afterSkip = [](MinigameRig& rig)
    {
        // The skip deals each box the letter it names; the trays and Gold
        // name none and no letter is left for them.
        EXPECT_EQ(rig.Find<CLetterItemBox>(BoardPath("BoxA"))->GetItem(), rig.Find<CLetterItem>("Screen.Items.LetterA"));
        EXPECT_EQ(rig.Find<CLetterItemBox>(BoardPath("BoxB"))->GetItem(), rig.Find<CLetterItem>("Screen.Items.LetterB"));
        for (const char* empty : {"Tray1", "Tray2", "Gold"})
            EXPECT_EQ(rig.Find<CLetterItemBox>(BoardPath(empty))->GetItem(), nullptr) << empty;
    };
    return row;
}
