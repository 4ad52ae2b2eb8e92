// The symbols puzzle through the rig (tests/fixtures/minigames/symbols.kelmmap):
// three letter keys p, n, h, three number keys 4, 1, 3 and three labels; the
// machine prints from the last key, so exchanging L1 and L3 spells "SOL".
#include "minigames/support/MinigameRig.h"

#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "input/GestureEvents.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/symbols/Symbols.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"
#include "widgets/Label.h"

namespace SymbolsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMachine = "Screen.Machine";

std::string KeyPath(const std::string& name)
{
    const char row = name[0];
    const char* parent = row == 'L' ? ".Letters." : row == 'N' ? ".Numbers." : ".Loose.";
    return kMachine + parent + name;
}

void LaunchMachine(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
    rig.Frames(1);
}

// Pressed on one key and released over another.
void DragKey(MinigameRig& rig, const std::string& from, const std::string& to)
{
    rig.Drag(KeyPath(from), rig.ScreenCentre(KeyPath(to)) - rig.ScreenCentre(KeyPath(from)), 8);
    rig.Frames(1);
}

void PullLever(MinigameRig& rig)
{
    rig.Click(kMachine + ".Lever");
    rig.Seconds(1.5f);
}

class SymbolsTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("symbols.kelmmap", 1); }
    std::shared_ptr<CSymbolsMinigame> Machine() const { return Find<CSymbolsMinigame>(kMachine); }
    std::shared_ptr<CMinigameObject> KeyNamed(const std::string& name) const
    {
        return Find<CMinigameObject>(KeyPath(name));
    }
    // The key's shown texture ("" when empty).
    std::string Shown(const std::string& name) const
    {
        const std::shared_ptr<CMinigameObject> key = KeyNamed(name);
        return key->HasVisibleTexture() ? key->GetTextureName() : std::string();
    }
    void PressKey(const std::string& name)
    {
        SEventCallInfo call;
        call.sender = KeyNamed(name);
        if (name[0] == 'L')
            Machine()->ButtonLetterPressed(call);
        else if (name[0] == 'N')
            Machine()->ButtonNumberPressed(call);
        else
            Machine()->LooseKeyPressed(call);
    }
    std::string Printed() const
    {
        std::string word;
        for (const char* label : {"T1", "T2", "T3"})
            word += Find<CLabel>(kMachine + ".Labels." + label)->GetText() + "|";
        return word;
    }
};

struct SShiftCase
{
    char letter;
    char digit;
    char printed;
};

// Forward by the digit, wrapping after "z", in upper case from either case.
TEST(SymbolsShift, PrintsTheLetterShiftedByTheDigit)
{
    const SShiftCase cases[] = {{'A', '3', 'D'}, {'y', '5', 'D'}, {'z', '0', 'Z'},
                                {'a', '9', 'J'}, {'Z', '1', 'A'}, {'m', '0', 'M'}};
    for (const SShiftCase& c : cases)
        EXPECT_EQ(CSymbolsMinigame::ShiftLetter(c.letter, c.digit), c.printed) << c.letter << c.digit;
}

// The default answer is what a skip's solution prints.
TEST(SymbolsShift, TheSkipSolutionPrintsTheDefaultWord)
{
    std::string word;
    for (int i = 0; i < 8; ++i)
        word +=
            CSymbolsMinigame::ShiftLetter(CSymbolsMinigame::kSolutionLetters[i], CSymbolsMinigame::kSolutionDigits[i]);
    EXPECT_EQ(word, CSymbolsMinigame::kDefaultWord);
    EXPECT_EQ(CSymbolsMinigame().GetExpectedWord(), CSymbolsMinigame::kDefaultWord);
}

struct SSymbolCase
{
    const char* texture;
    char symbol;
};

// The character before the last dot; none without a dot or with only a
// leading one.
TEST_F(SymbolsTest, TheSymbolIsTheCharacterBeforeTheLastDot)
{
    const SSymbolCase cases[] = {
        {"key_a.png", 'a'}, {"dir.v2/key_x.y.png", 'y'}, {"noext", 0}, {".png", 0}, {"7.dds", '7'}};
    const std::shared_ptr<CMinigameObject> key = KeyNamed("S1");
    EXPECT_EQ(CSymbolsMinigame::GetKeyChar(key), 0);
    for (const SSymbolCase& c : cases)
    {
        key->SetTextureName(c.texture);
        EXPECT_EQ(CSymbolsMinigame::GetKeyChar(key), c.symbol) << c.texture;
    }
}

// The only-empty lookup skips keys that show their symbol; an empty key
// still answers by its kept symbol.
TEST_F(SymbolsTest, TheEmptyOnlyLookupSkipsShownKeys)
{
    LaunchMachine(*this);
    const SymbolKeys& letters = Machine()->GetLetterKeys();
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(CSymbolsMinigame::FindKeyWithChar(letters, 'n', false), KeyNamed("L2"));
    EXPECT_EQ(CSymbolsMinigame::FindKeyWithChar(letters, 'n', true), nullptr);
    EXPECT_EQ(CSymbolsMinigame::FindKeyWithChar(letters, 0, false), nullptr);
    KeyNamed("L2")->ClearTexture();
    EXPECT_EQ(CSymbolsMinigame::FindKeyWithChar(letters, 'n', true), KeyNamed("L2"));
    EXPECT_EQ(CSymbolsMinigame::FindHiddenKeyLike(letters, KeyNamed("L2")), KeyNamed("L2"));
}

// The free-key lookups search their own row for an empty key carrying the
// given key's symbol: a letter's among the letters, not the numbers or the
// loose spots (which carry no symbol); a key without a texture finds none.
TEST_F(SymbolsTest, EachFreeKeyLookupSearchesItsOwnRow)
{
    LaunchMachine(*this);
    const std::shared_ptr<CSymbolsMinigame> machine = Machine();
    EXPECT_EQ(machine->FindFreeLetterKey(KeyNamed("L2")), nullptr) << "L2 still shows its symbol";
    KeyNamed("L2")->ClearTexture();
    EXPECT_EQ(machine->FindFreeLetterKey(KeyNamed("L2")), KeyNamed("L2"));
    EXPECT_EQ(machine->FindFreeNumberKey(KeyNamed("L2")), nullptr);
    EXPECT_EQ(machine->FindFreeLooseKey(KeyNamed("L2")), nullptr);
    KeyNamed("N3")->ClearTexture();
    EXPECT_EQ(machine->FindFreeNumberKey(KeyNamed("N3")), KeyNamed("N3"));
    EXPECT_EQ(machine->FindFreeLetterKey(KeyNamed("S1")), nullptr) << "S1 has no texture name";
}

// Before the launch the complete machine reports itself every frame; once
// playing it no longer does.
TEST_F(SymbolsTest, TheCompleteMachineIsReportedOnlyBeforeTheLaunch)
{
    Frames(3);
    const int before = Count("tag", "complete");
    EXPECT_GE(before, 3);
    LaunchMachine(*this);
    const int launched = Count("tag", "complete");
    Frames(5);
    EXPECT_EQ(Count("tag", "complete"), launched);
}

// Dragging a symbol onto another key exchanges the two; the released hand
// is empty and the cursor panel hidden.
TEST_F(SymbolsTest, DraggingOneKeyOntoAnotherExchangesTheirSymbols)
{
    LaunchMachine(*this);
    const size_t first = Journal().size();
    DragKey(*this, "L1", "L3");
    EXPECT_EQ(Shown("L1"), "key_h.png");
    EXPECT_EQ(Shown("L2"), "key_n.png");
    EXPECT_EQ(Shown("L3"), "key_p.png");
    EXPECT_EQ(TagsFrom(first), (std::vector<std::string>{"grab", "grab"}));
    EXPECT_EQ(Machine()->GetHeldLetterKey(), nullptr);
    const std::shared_ptr<CPanel> panel = Machine()->GetCursorPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible());
}

// Pick and put back, pick and swap, and a number key while a letter is held.
TEST_F(SymbolsTest, PressingKeysPicksDropsAndSwaps)
{
    LaunchMachine(*this);
    size_t first = Journal().size();
    const LogCapture log{LogCapture::WithPrefix{}};
    PressKey("L1");
    EXPECT_EQ(log.Count("]:W:0: ButtonLetterPressed - pick"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Shown("L1"), "");
    EXPECT_EQ(Machine()->GetHeldLetterKey(), KeyNamed("L1"));
    EXPECT_TRUE(Machine()->GetCursorPanel()->IsVisible());
    EXPECT_EQ(Machine()->GetCursorPanel()->GetTextureName(), "key_p.png");
    PressKey("L1");
    EXPECT_EQ(log.Count("]:W:0: ButtonLetterPressed - drop"), 1u);
    EXPECT_EQ(Shown("L1"), "key_p.png");
    EXPECT_EQ(Machine()->GetHeldLetterKey(), nullptr);
    EXPECT_EQ(TagsFrom(first), (std::vector<std::string>{"grab", "insert"}));

    first = Journal().size();
    PressKey("L1");
    PressKey("L2");
    EXPECT_EQ(Shown("L2"), "key_p.png");
    EXPECT_EQ(Machine()->GetHeldLetterKey(), KeyNamed("L1"));
    EXPECT_EQ(Machine()->GetCursorPanel()->GetTextureName(), "key_n.png");
    PressKey("N1");
    EXPECT_EQ(Shown("N1"), "num_4.png");
    EXPECT_EQ(Machine()->GetHeldNumberKey(), nullptr);
    EXPECT_EQ(TagsFrom(first), (std::vector<std::string>{"grab", "grab"}));
    PressKey("L1");
    EXPECT_EQ(Shown("L1"), "key_n.png");
    EXPECT_EQ(Machine()->GetHeldLetterKey(), nullptr);
}

// An empty loose spot that carries no identity of the held symbol refuses it.
TEST_F(SymbolsTest, ALooseSpotWithoutTheHeldIdentityRefusesIt)
{
    LaunchMachine(*this);
    PressKey("L2");
    const LogCapture log{LogCapture::WithPrefix{}};
    PressKey("S1");
    EXPECT_EQ(log.Count("]:E:1: Machine: Free letter not found!"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Shown("S1"), "");
    EXPECT_EQ(Machine()->GetHeldLetterKey(), KeyNamed("L2"));
    // A reset gives the symbol back to its key.
    Machine()->ResetCursor();
    EXPECT_EQ(Shown("L2"), "key_n.png");
    EXPECT_EQ(Machine()->GetHeldLetterKey(), nullptr);
}

// The lever ignores a full hand; pulled with an empty one it prints one
// letter per interval from the last label and checks the word.
TEST_F(SymbolsTest, TheLeverPrintsLetterByLetterAndAWrongWordKeepsPlaying)
{
    LaunchMachine(*this);
    PressKey("N3");
    Machine()->LeverPushed();
    EXPECT_FALSE(Machine()->IsPrinting());
    EXPECT_EQ(Count("tag", "lever"), 0);
    PressKey("N3");
    const LogCapture log{LogCapture::WithPrefix{}};
    Click(kMachine + ".Lever");
    EXPECT_EQ(Count("tag", "lever"), 1);
    EXPECT_EQ(Printed(), "||K|");
    EXPECT_EQ(log.Count("]:I:1: set label caption to K"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("]:I:1: letter is "));
    EXPECT_TRUE(log.Contains("]:I:1: digit is "));
    Frames(16);
    EXPECT_EQ(Printed(), "|O|K|");
    Seconds(1.0f);
    EXPECT_EQ(Printed(), "T|O|K|");
    EXPECT_FALSE(Machine()->IsPrinting());
    EXPECT_EQ(Count("trigger", "Minigame finished Machine"), 0);
    DragKey(*this, "L1", "L3");
    PullLever(*this);
    EXPECT_EQ(Printed(), "L|O|S|");
    EXPECT_EQ(Count("trigger", "Minigame finished Machine"), 1);
}

// The machine prints through the labels' texts to translate, a printed
// letter and an emptied position alike.
TEST_F(SymbolsTest, PrintedPositionsAreTextsToTranslate)
{
    LaunchMachine(*this);
    KeyNamed("N2")->ClearTexture();
    Machine()->PrintAllLetters();
    EXPECT_EQ(Printed(), "T||K|");
    for (const char* name : {"T1", "T2", "T3"})
        EXPECT_TRUE(Find<CLabel>(kMachine + ".Labels." + name)->IsTranslated()) << name;
}

// The machine gives every key, the loose ones too, a drag offset of
// (-30, -30): a key that content lets move with a drag rides up and left of
// the pointer.
TEST_F(SymbolsTest, AKeyMovedWithADragRidesUpAndLeftOfThePointer)
{
    LaunchMachine(*this);
    for (const char* name : {"L1", "N2", "S1"})
    {
        SCOPED_TRACE(name);
        const std::shared_ptr<CMinigameObject> key = KeyNamed(name);
        ASSERT_NE(key, nullptr);
        key->SetMoveWithDrag(true);
        SDragGestureEventInfo drag;
        drag.position = vec2(400.0f, 300.0f);
        key->DragUpdate(&drag);
        EXPECT_EQ(key->GetGlobalPosition(), vec2(370.0f, 270.0f));
    }
}

// A skip with a key in the hand cannot pull the lever: the machine answers
// busy to the fast-forward query until the fast forward has finished it.
TEST_F(SymbolsTest, ASkipWithAKeyInTheHandIsBusyUntilItsFastForwardFinishesTheBoard)
{
    LaunchMachine(*this);
    PressKey("L1");
    ASSERT_EQ(Machine()->GetHeldLetterKey(), KeyNamed("L1"));
    EXPECT_FALSE(Machine()->IsBusy(nullptr)) << "a key in the hand is no animation";
    Machine()->InvokeSkip();
    ASSERT_FALSE(Machine()->IsPrinting()) << "the lever ignores a full hand";
    float wait = -1.0f;
    EXPECT_TRUE(Machine()->IsBusy(&wait));
    EXPECT_EQ(wait, 0.0f);
    EXPECT_FALSE(Machine()->IsFinished());
    Machine()->FastForward();
    EXPECT_TRUE(Machine()->IsFinished());
    EXPECT_FALSE(Machine()->IsBusy(nullptr));
    EXPECT_EQ(Count("trigger", "Minigame finished Machine"), 1);
}

// A game saved while the machine plays comes back as it was: every key takes
// the drag and the grab it took before the save, and the word the player
// then spells finishes it.
TEST_F(SymbolsTest, AfterALoadTheKeysTakeTheirGesturesAndTheWordFinishesIt)
{
    LaunchMachine(*this);
    const char* const keys[] = {"L1", "L2", "L3", "N1", "N2", "N3"};
    auto gestures = [&]
    {
        std::string text;
        for (const char* name : keys)
            text += std::string(name) + (KeyNamed(name)->IsDragEnabled() ? " drag" : "") +
                    (KeyNamed(name)->IsGrabEnabled() ? " grab" : "") + ";";
        return text;
    };
    const std::string before = gestures();
    EXPECT_EQ(before, "L1 drag grab;L2 drag grab;L3 drag grab;N1 drag grab;N2 drag grab;N3 drag grab;");
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    Frames(2);
    EXPECT_EQ(gestures(), before);
    DragKey(*this, "L1", "L3");
    EXPECT_EQ(Shown("L1"), "key_h.png");
    EXPECT_EQ(Shown("L3"), "key_p.png");
    PullLever(*this);
    EXPECT_EQ(Printed(), "L|O|S|");
    EXPECT_EQ(Count("trigger", "Minigame finished Machine"), 1);
}

// A machine whose paper shows the expected word as it starts (a save kept
// the print of a last pull but not its finish) finishes at that start, as at
// the end of the print; another word, or an empty answer over an empty
// paper, waits for the lever.
TEST_F(SymbolsTest, AMachineStartedWithTheWordOnItsPaperFinishesThere)
{
    const struct
    {
        const char* paper[3];
        const char* expected;
        int finishes;
    } cases[] = {
        {{"L", "O", "S"}, "sol", 1},
        {{"L", "O", "T"}, "sol", 0},
        {{"", "", ""}, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.paper[2]) + c.paper[1] + c.paper[0] + " for '" + c.expected + "'");
        Shutdown();
        Boot("symbols.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Machine()->FindProperty("Expected word", "")->SetValue(std::string(c.expected)));
        int label = 0;
        for (const char* name : {"T1", "T2", "T3"})
            Find<CLabel>(kMachine + ".Labels." + name)->SetText(c.paper[label++]);
        LaunchMachine(*this);
        Frames(4);
        EXPECT_EQ(Count("trigger", "Minigame finished Machine"), c.finishes);
        EXPECT_EQ(Count("tag", "lever"), 0) << "no print ran";
        EXPECT_EQ(Machine()->IsFinished(), c.finishes == 1);
    }
}

// A fast forward while the machine is skipped prints every position at once
// and finishes without the word check: a machine whose answer differs from
// what the skip's solution prints is still finished.
TEST_F(SymbolsTest, AFastForwardDuringASkipPrintsAtOnceAndFinishesWhateverTheWord)
{
    ASSERT_TRUE(Machine()->FindProperty("Expected word", "")->SetValue(std::string("xyz")));
    LaunchMachine(*this);
    Machine()->InvokeSkip();
    ASSERT_TRUE(Machine()->IsSkipped());
    ASSERT_FALSE(Machine()->IsFinished());
    EXPECT_TRUE(Machine()->IsBusy(nullptr)) << "a skipped machine is busy until it is finished";
    Machine()->FastForward();
    EXPECT_EQ(Printed(), "L|O|S|") << "the skip's solution, all positions at once";
    EXPECT_TRUE(Machine()->IsFinished());
    EXPECT_EQ(Count("trigger", "Minigame finished Machine"), 1);
}

// The machine of tests/fixtures/minigames/symbols_inventory.kelmmap before its
// launch: nine letter keys, the store key LS (key_x) before the last eight,
// L6 the third printed position, empty with its kept symbol q; L2 the
// seventh, showing key_b; nine number keys, the store NS first; seven loose
// keys, S2 carrying x. An item's last name character is its symbol.
class SymbolsInventoryTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("symbols_inventory.kelmmap", 1); }
    std::shared_ptr<CSymbolsMinigame> Machine() const { return Find<CSymbolsMinigame>(kMachine); }
    std::shared_ptr<CMinigameObject> Letter(const std::string& name) const
    {
        return Find<CMinigameObject>(kMachine + ".Letters." + name);
    }
    std::shared_ptr<CItem> Picked() const
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        return inventory ? inventory->GetPickedItem() : nullptr;
    }
    // The item collected and taken out of its slot onto the pointer.
    void HoldItem(const std::string& name)
    {
        GiveItem(name);
        ASSERT_FALSE(HasFatalFailure());
        Click("Screen.Inventory.Slots.Slot1");
        ASSERT_NE(Picked(), nullptr) << name << " is not on the pointer";
        ASSERT_EQ(Picked()->GetName(), name);
    }
};

// The first set-up hides the keys before the last eight of each row, empties
// the first six loose keys and hides the rest, and deals a hidden letter's
// symbol to the empty loose key that carries it, shown again.
TEST_F(SymbolsInventoryTest, TheFirstSetUpHidesTheStoresAndDealsTheirSymbolsToLooseKeys)
{
    const auto key = [this](const std::string& row, const std::string& name)
    { return Find<CMinigameObject>(kMachine + "." + row + "." + name); };
    EXPECT_FALSE(key("Letters", "LS")->IsVisible());
    EXPECT_FALSE(key("Numbers", "NS")->IsVisible());
    for (const char* name : {"L1", "L8"})
        EXPECT_TRUE(key("Letters", name)->HasVisibleTexture()) << name;
    for (const char* name : {"N1", "N8"})
        EXPECT_TRUE(key("Numbers", name)->HasVisibleTexture()) << name;
    for (const char* name : {"S0", "S1", "S3", "S4", "S5"})
    {
        EXPECT_TRUE(key("Loose", name)->IsVisible()) << name;
        EXPECT_TRUE(key("Loose", name)->HasNoImage()) << name;
    }
    EXPECT_TRUE(key("Loose", "S2")->HasVisibleTexture()) << "the store letter's symbol lies loose";
    EXPECT_EQ(key("Loose", "S2")->GetTextureName(), "key_x.png");
    EXPECT_FALSE(key("Loose", "S6")->IsVisible());
}

// The held key item goes into the empty third printed position: the first
// empty letter key with the item's last character (the hidden store key)
// gives its symbol, the item leaves the inventory, "On Insert key" fires and,
// the machine now complete, "On Letters inserted" follows.
TEST_F(SymbolsInventoryTest, TheHeldKeyItemFillsTheEmptyPositionFromTheStoreKey)
{
    ASSERT_FALSE(Letter("LS")->IsVisible()) << "the store key lies outside the machine";
    Frames(2);
    EXPECT_EQ(Count("tag", "complete"), 0) << "L6 is empty";
    HoldItem("Letter_x");
    ASSERT_FALSE(HasFatalFailure());
    Machine()->Letter3Inserted();
    EXPECT_TRUE(Letter("L6")->HasVisibleTexture());
    EXPECT_EQ(Letter("L6")->GetTextureName(), "key_x.png");
    EXPECT_TRUE(Letter("LS")->HasNoImage());
    EXPECT_EQ(Letter("LS")->GetTextureName(), "key_q.png") << "the store key keeps the symbol it was given";
    EXPECT_EQ(Picked(), nullptr);
    EXPECT_FALSE(CInventory::GetInstance()->HasItem(Find<CItem>("Screen.Items.Letter_x")));
    EXPECT_EQ(Count("tag", "insert"), 1);
    Frames(2);
    EXPECT_GE(Count("tag", "complete"), 1);
}

// Nothing changes, and the item stays on the pointer, without an item, with
// the target position already showing a symbol, with an item whose symbol
// no empty letter key carries, or once the machine is launched.
TEST_F(SymbolsInventoryTest, AnInsertThatCannotTakeTheItemChangesNothing)
{
    const struct
    {
        const char* name;
        const char* item; // nullptr: nothing on the pointer
        int position;
        bool launched;
    } cases[] = {
        {"NoItem", nullptr, 3, false},
        {"TargetShowsASymbol", "Letter_x", 7, false},
        {"NoKeyWithTheSymbol", "Letter_k", 3, false},
        {"Launched", "Letter_x", 3, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shutdown();
        Boot("symbols_inventory.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        if (c.launched)
            Machine()->LaunchGame();
        ASSERT_EQ(Machine()->IsActive(), c.launched);
        if (c.item)
            HoldItem(c.item);
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<CItem> held = Picked();
        if (c.position == 3)
            Machine()->Letter3Inserted();
        else
            Machine()->Letter7Inserted();
        EXPECT_TRUE(Letter("L6")->HasNoImage());
        EXPECT_EQ(Letter("L6")->GetTextureName(), "key_q.png");
        EXPECT_EQ(Letter("L2")->GetTextureName(), "key_b.png");
        EXPECT_EQ(Letter("LS")->GetTextureName(), "key_x.png");
        EXPECT_EQ(Picked(), held);
        EXPECT_EQ(Count("tag", "insert"), 0);
    }
}

// A machine without labels: the lever's print ends in the first update and
// checks the empty word, which only an empty "Expected word" accepts.
TEST_F(SymbolsInventoryTest, WithoutLabelsThePrintEndsAtOnceAndOnlyAnEmptyAnswerFinishes)
{
    for (const auto& [expected, finishes] : {std::pair{"SOLUTION", 0}, std::pair{"", 1}})
    {
        SCOPED_TRACE(std::string("answer '") + expected + "'");
        Shutdown();
        Boot("symbols_inventory.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Machine()->FindProperty("Expected word", "")->SetValue(std::string(expected)));
        Machine()->LaunchGame();
        Frames(1);
        ASSERT_FALSE(Machine()->IsFinished()) << "nothing printed yet";
        const LogCapture log{LogCapture::WithPrefix{}};
        Machine()->LeverPushed();
        EXPECT_TRUE(Machine()->IsPrinting());
        Frames(1);
        EXPECT_FALSE(Machine()->IsPrinting());
        EXPECT_EQ(log.Count(std::string("]:I:1: words: ") + expected + " - "), 1u)
            << testing::PrintToString(log.Lines());
        EXPECT_EQ(Count("trigger", "Minigame finished Machine"), finishes);
    }
}

} // namespace SymbolsTests

Tarvo::Test::SMinigameRow SymbolsRow()
{
    using namespace SymbolsTests;
    SMinigameRow row;
    row.name = "Symbols";
    row.scene = "symbols.kelmmap";
    row.solve = {[](MinigameRig& rig) { LaunchMachine(rig); }, [](MinigameRig& rig) { DragKey(rig, "L1", "L3"); },
                 [](MinigameRig& rig) { PullLever(rig); }};
    // L1 and L2 exchanged print "KQR".
    row.wrongMove = [](MinigameRig& rig)
    {
        DragKey(rig, "L1", "L2");
        PullLever(rig);
    };
    row.saveIndex = 2;
    row.minigame = kMachine;
    row.skipFrames = 90;
    return row;
}
