// The riddle through the rig (tests/fixtures/minigames/riddle.kelmmap): the
// answer "MOON" over seven letter labels, half of it revealed from the first
// letter on; beside it riddles whose content is faulty and an answer of one
// repeated letter. The texts are put into the running dictionary.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "minigames/riddle/RiddleMinigame.h"
#include "minigames/sequence_objects/SequenceObjects.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "scene/HierarchyHost.h"
#include "support/SoundRecordingHost.h"

#include <string>
#include <utility>
#include <vector>

namespace RiddleMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kRiddle = "Screen.Riddle";
// A prefix only: the label's index is appended to it, so the seven labels run from
// "Screen.Riddle.Row.L0" to "L6".
const std::string kRow = "Screen.Riddle.Row.L";

// The dictionary the fixture's riddles read.
void GiveRiddleTexts()
{
    // A failed ASSERT leaves only this void helper: the failure is recorded, but the caller runs
    // on with the dictionary unfilled.
    IKelm* const core = CKelm::Kelm();
    ASSERT_NE(core, nullptr);
    const std::shared_ptr<ILocaleSystem> locale = core->GetLocaleSystem();
    ASSERT_NE(locale, nullptr);
    const std::shared_ptr<ILocaleEditor> editor = locale->GetLocaleEditor();
    ASSERT_NE(editor, nullptr);
    // "RIDDLE_LOST" is left out on purpose, as the "Unworded" case below needs a key without a
    // text. "STARS" has five letters, two more than the three labels the "Crowded" case finds for
    // it.
    for (const auto& [key, text] : {std::pair{"RIDDLE_MOON", "MOON"},
                                    std::pair{"RIDDLE_MOON_TEXT", "What lights the night?"},
                                    std::pair{"RIDDLE_TWIN", "OO"}, std::pair{"RIDDLE_LONG", "STARS"}})
        editor->SetText(key, text);
}

class RiddleMinigameTest : public MinigameRig
{
protected:
    void SetUp() override { Start(1); }
    // The order matters: the dictionary is reached through the running core, so Boot comes first,
    // and the answer is looked up when the riddle starts, so the texts must be in before the click
    // on the plaque starts it.
    void Start(uint32_t seed)
    {
        Boot("riddle.kelmmap", seed);
        GiveRiddleTexts();
        Click("Screen.Plaque");
    }
    std::shared_ptr<CRiddleMinigame> Game(const std::string& path = kRiddle) const
    {
        return Find<CRiddleMinigame>(path);
    }
    std::shared_ptr<CRiddleLetter> Letter(int index) const
    {
        return Find<CRiddleLetter>(kRow + std::to_string(index));
    }
    // These clicks go through the rig's input by the letter's path, so a letter that takes no
    // input ignores them. A test that must get past that calls the letter's own Click instead.
    void ClickLetter(int index, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Click(kRow + std::to_string(index));
    }
    // The letter holds the candidates and stands on the index, as a saved
    // board would (the index written through its reflected field).
    static void Arrange(const std::shared_ptr<CRiddleLetter>& letter, const std::vector<std::string>& candidates,
                        int index)
    {
        ASSERT_NE(letter, nullptr);
        // AddLetter appends, so the candidates drawn at the start have to go first. Use this on
        // free letters: a locked one ignores AddLetter.
        letter->ClearLetters();
        for (const std::string& candidate : candidates)
            letter->AddLetter(candidate);
        const std::shared_ptr<IProperty> field = letter->FindProperty("Index", "");
        ASSERT_NE(field, nullptr);
        // The index is stored as given, even outside 0 to 3. The click test relies on that to
        // start a letter at 6 and at -1.
        field->SetValue(index);
    }
    // Counts the finishes of the game named "Riddle" alone; tests of the other riddles count their
    // own trigger names.
    int Finishes() const { return Count("trigger", "Minigame finished Riddle"); }
};

TEST_F(RiddleMinigameTest, TheStartCentresTheAnswerAndRevealsAndLocksItsFirstLetter)
{
    ASSERT_EQ(Count("trigger", "Minigame started Riddle"), 1);
    const auto game = Game();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetLetters().size(), 7u);
    const std::string answer = "MOON";
    for (int i = 0; i < 7; ++i)
    {
        const auto letter = Letter(i);
        // Four letters over seven labels leave three over, and (7 - 4) / 2 rounds down to 1: label
        // 0 stays empty in front, labels 1 to 4 carry the answer, 5 and 6 stay empty behind.
        const bool used = i >= 1 && i <= 4;
        EXPECT_EQ(letter->IsVisible(), used) << i;
        if (!used)
            continue;
        EXPECT_EQ(letter->GetFontName(), "Riddle Capitals") << i;
        // Candidate 0 is the right letter at every used place. Label i holds the answer's letter i
        // - 1, so label 4 has "N" there.
        EXPECT_EQ(letter->GetCandidate(0), answer.substr(size_t(i - 1), 1)) << i;
        // The other three candidates come from the answer's own letters and may repeat each other
        // or the right one, so the test asks only that each occurs in "MOON".
        for (int k = 1; k < 4; ++k)
            EXPECT_NE(answer.find(letter->GetCandidate(k)), std::string::npos) << i << " " << k;
        // Half of four letters is two, but the revealed count stays below the share, so one letter
        // is shown and locked: the first, on label 1.
        EXPECT_EQ(letter->IsLocked(), i == 1) << i;
        EXPECT_EQ(letter->GetColor(), i == 1 ? color(0.5f, 0.25f, 0.0f, 1.0f) : color(1.0f, 1.0f, 1.0f, 1.0f)) << i;
        EXPECT_EQ(letter->GetText(), letter->GetCandidate(letter->GetIndex())) << i;
    }
    EXPECT_EQ(Letter(1)->GetText(), "M");
    EXPECT_FALSE(game->CheckSolution()) << "never starts solved";
    const auto description = Find<CLabel>(kRiddle + ".Description");
    // The label holds the dictionary key, not the sentence; being marked as translated is what
    // makes it show the text.
    EXPECT_EQ(description->GetText(), "RIDDLE_MOON_TEXT");
    EXPECT_TRUE(description->IsTranslated());
    EXPECT_EQ(description->GetFontName(), "Riddle Hand");

    // The locked letter takes no click at all; a free one runs its "OnClick".
    ClickLetter(1, 3);
    EXPECT_EQ(Letter(1)->GetText(), "M");
    EXPECT_EQ(Count("tag", "L1 clicked"), 0);
    Arrange(Letter(4), {"N", "O", "O", "O"}, 1); // stays wrong: the click below cannot solve
    const std::string before = Letter(2)->GetText();
    ClickLetter(2);
    EXPECT_EQ(Count("tag", "L2 clicked"), 1);
    EXPECT_NE(Letter(2)->GetText(), before) << "a click always shows another letter where there is one";

    // A reset draws the free letters again and keeps the locked one.
    game->ResetGame();
    EXPECT_TRUE(Letter(1)->IsLocked());
    EXPECT_EQ(Letter(1)->GetText(), "M");
    EXPECT_EQ(Finishes(), 0);
}

struct SClickCase
{
    // The first entry is the right letter; correctness is judged against it.
    std::vector<std::string> candidates;
    int index;
    // After each click: the index and whether the letter counts as correct.
    std::vector<std::pair<int, bool>> steps;
};

TEST_F(RiddleMinigameTest, AClickStepsToTheNextCandidateWhoseFirstByteDiffers)
{
    // First row traced: from 0 the click passes over index 1, another "A", and lands on 2, then 3,
    // then round to 0. Where all four begin alike there is nothing to pass to, so the click moves
    // on by one. In the third row index 2 counts as correct because its text equals candidate 0:
    // the text decides, not the index. Starting at 6 means 2, so the first click gives 3; -1 means
    // 3, so it gives 0.
    const std::vector<SClickCase> cases = {
        {{"A", "A", "B", "C"}, 0, {{2, false}, {3, false}, {0, true}}},
        {{"A", "A", "A", "A"}, 0, {{1, true}, {2, true}}},
        {{"A", "B", "A", "C"}, 0, {{1, false}, {2, true}, {3, false}}},
        {{"", "", "", ""}, 2, {{3, true}, {0, true}}},
        // "é" and "è" begin with the same byte: one passes the other over, yet
        // "è" is not a right "é".
        {{"x", "\xc3\xa9", "\xc3\xa8", "y"}, 0, {{1, false}, {3, false}, {0, true}}},
        {{"\xc3\xa9", "x", "\xc3\xa8", "y"}, 1, {{2, false}, {3, false}, {0, true}}},
        // An index outside 0 to 3 is taken modulo 4.
        {{"M", "N", "O", "P"}, 6, {{3, false}, {0, true}}},
        {{"M", "N", "O", "P"}, -1, {{0, true}}},
    };
    // The second letter stays wrong, so that no click here solves the riddle.
    Arrange(Letter(2), {"O", "M", "M", "M"}, 1);
    const auto letter = Letter(3);
    for (const SClickCase& row : cases)
    {
        // Each row starts from a freshly filled letter, so no index is carried over from the row
        // before.
        Arrange(letter, row.candidates, row.index);
        for (const auto& [index, correct] : row.steps)
        {
            ClickLetter(3);
            EXPECT_EQ(letter->GetIndex(), index) << testing::PrintToString(row.candidates) << " from " << row.index;
            EXPECT_EQ(letter->GetText(), row.candidates[size_t(index)]);
            EXPECT_EQ(letter->IsCorrect(), correct) << testing::PrintToString(row.candidates) << " at " << index;
        }
    }
    // A right click (the player's putting back of what is carried) turns no letter.
    Arrange(letter, {"M", "N", "O", "P"}, 0);
    RightClick(kRow + std::to_string(3));
    EXPECT_EQ(letter->GetIndex(), 0) << "a right click";
    // A locked letter counts as correct and ignores what is added to it.
    Arrange(letter, {"A", "B", "C", "D"}, 2);
    // The letter stood on "C" when locked. Locking makes it show its right letter, hence the "A"
    // expected below.
    letter->Lock();
    letter->AddLetter("Z");
    EXPECT_TRUE(letter->IsCorrect());
    EXPECT_EQ(letter->GetCandidate(0), "A");
    EXPECT_EQ(letter->GetText(), "A");
}

// Wrong letters and clicks needed: letter 2 goes M, N, O in two clicks, ending on its second "O"
// at index 3; letter 3 goes M, N, O in two; letter 4 goes O, M, O, N in three. With letter 1
// locked that makes seven.
TEST_F(RiddleMinigameTest, FromASavedBoardTheSeventhClickSolvesAndTakesInputFromEveryLetter)
{
    Arrange(Letter(2), {"O", "M", "N", "O"}, 1);
    Arrange(Letter(3), {"O", "O", "M", "N"}, 2);
    Arrange(Letter(4), {"N", "O", "M", "O"}, 1);
    // The arranged candidates and indices must come back from the save, or the click counts below
    // no longer fit. Letters are looked up by path again afterwards.
    SaveAndReload();
    ClickLetter(2, 2);
    ClickLetter(3, 2);
    ClickLetter(4, 2);
    EXPECT_EQ(Finishes(), 0) << "one click short";
    // Two clicks bring letter 4 to the "O" at index 3, right elsewhere in the answer but wrong in
    // this place, so the riddle stays open.
    EXPECT_EQ(Letter(4)->GetText(), "O");
    ClickLetter(4);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "riddle finished"), 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Letter(i)->GetNoInput()) << i << ": hidden ones too";
    EXPECT_EQ(Letter(2)->GetText(), "O");
    EXPECT_EQ(Letter(3)->GetText(), "O");
    EXPECT_EQ(Letter(4)->GetText(), "N");
}

// "Letter Click Sound" plays for each click a free letter takes while the
// riddle plays: not for the locked letter (it takes no click), and no more
// once the riddle is solved.
TEST_F(RiddleMinigameTest, EveryClickOfAFreeLetterPlaysTheClickSound)
{
    SoundRecordingHost host;
    // Puts the previous host back however the test ends, a failed ASSERT included. It is declared
    // after the recording host and so destroyed before it, which means the global never points at
    // a dead host.
    struct SHostSwap
    {
        explicit SHostSwap(IHierarchyHost* host) : previous(HierarchyHost::Get()) { HierarchyHost::Set(host); }
        ~SHostSwap() { HierarchyHost::Set(previous); }
        IHierarchyHost* previous;
    } swap(&host);
    ClickLetter(1);
    EXPECT_TRUE(host.sounds.empty()) << "the locked letter";
    Arrange(Letter(2), {"O", "M", "N", "O"}, 1);
    Arrange(Letter(3), {"O", "O", "M", "N"}, 2);
    Arrange(Letter(4), {"N", "O", "M", "O"}, 1);
    ClickLetter(2, 2);
    EXPECT_EQ(host.sounds, std::vector<std::string>(2, "click.snd"));
    ClickLetter(3, 2);
    ClickLetter(4, 3);
    EXPECT_EQ(Finishes(), 1);
    // The same board as in the saved-board test, seven clicks in all; the one that solves the
    // riddle sounds too.
    EXPECT_EQ(host.sounds.size(), 7u);
    // Solved letters take no input, so a click through the window would prove nothing here.
    // Calling the letter directly shows that the riddle itself no longer plays the sound.
    Game()->GetLetters()[2]->Click(ClickLeft, vec2(0.0f, 0.0f));
    EXPECT_EQ(host.sounds.size(), 7u) << "a finished riddle";
}

TEST_F(RiddleMinigameTest, TheRevealedShareStaysBelowTheWholeAnswer)
{
    struct SCase
    {
        int percent, length, revealed;
    };
    // The rows fit the largest whole number strictly below the share, held between 0 and length -
    // 1. So 30 % of 5 is 1.5 and gives 1, 50 % of 4 is exactly 2 and also gives 1, 20 % of 5 is 1
    // and gives 0, and 250 % of 3 is held at 2.
    for (const SCase& row : std::vector<SCase>{{100, 5, 4}, {30, 5, 1}, {50, 4, 1}, {20, 5, 0}, {0, 5, 0},
                                               {-10, 5, 0}, {250, 3, 2}, {100, 1, 0}, {60, 10, 5}})
        EXPECT_EQ(CRiddleMinigame::RevealedCount(row.percent, row.length), row.revealed)
            << row.percent << " % of " << row.length;
}

TEST_F(RiddleMinigameTest, AnAnswerOfOneRepeatedLetterStartsAndFinishesAtItsFirstClick)
{
    const auto twins = Game("Screen.Twins");
    ASSERT_NE(twins, nullptr);
    twins->LaunchGame();
    ASSERT_TRUE(twins->IsActive());
    const std::string pair = "Screen.Twins.Pair.P";
    EXPECT_TRUE(Find<CRiddleLetter>(pair + "0")->IsVisible());
    EXPECT_TRUE(Find<CRiddleLetter>(pair + "1")->IsVisible());
    EXPECT_FALSE(Find<CRiddleLetter>(pair + "2")->IsVisible());
    // With "OO" every candidate is an "O", so the pattern holds from the start, yet the game is
    // still active: the solution is acted on at a click, not at the launch.
    EXPECT_TRUE(twins->CheckSolution()) << "nothing wrong can be shown";
    Click(pair + "1");
    EXPECT_EQ(Count("trigger", "Minigame finished Twins"), 1);
}

TEST_F(RiddleMinigameTest, FaultyContentSaysSoStaysUnsolvedAndStillSkips)
{
    struct SCase
    {
        const char* game;
        const char* message;
        size_t letters;
    };
    // Each fault is logged under the game's full name and leaves the game active but unsolved, so
    // that a player can still get out by the skip. Only "Crowded" gets as far as collecting
    // letters: three found, five needed.
    for (const SCase& row : std::vector<SCase>{
             {"Bare", "There is no riddles defined for that minigame object !", 0},
             {"Unworded", "There is no text for selected riddle ! (key 'RIDDLE_LOST')", 0},
             {"Rootless", "Letters root is null !", 0},
             {"Crowded", "Too few letter objects for selected riddle (3,5)", 3}})
    {
        const auto game = Game(std::string("Screen.") + row.game);
        ASSERT_NE(game, nullptr) << row.game;
        game->LaunchGame();
        EXPECT_TRUE(m_log->Contains(game->GetFullName() + ": " + row.message)) << row.game << "\n" << testing::PrintToString(m_log->Lines());
        EXPECT_TRUE(game->IsActive()) << row.game;
        EXPECT_EQ(game->GetLetters().size(), row.letters) << row.game;
        game->InvokeSkip();
        EXPECT_EQ(Count("trigger", std::string("Minigame finished ") + row.game), 1) << row.game;
    }
    // The three labels the too-long answer found were left as content made them.
    EXPECT_TRUE(Find<CRiddleLetter>("Screen.Twins.Pair.P2")->IsVisible());
}

TEST_F(RiddleMinigameTest, TheRiddleNamesItsFontsAndTheEditorOffersRiddleClasses)
{
    const auto riddle = Find<CWordRiddle>(kRiddle + ".Riddles.Moon");
    ASSERT_NE(riddle, nullptr);
    std::vector<std::string> fonts;
    std::string characters;
    // Each successful call adds its font to the list, so after the refused "Percent" the list
    // still holds just two, in the order asked.
    EXPECT_TRUE(riddle->GetTextFontName("Riddle Answer", 0, fonts, characters));
    EXPECT_TRUE(riddle->GetTextFontName("Riddle Description", 1, fonts, characters));
    EXPECT_FALSE(riddle->GetTextFontName("Percent", 0, fonts, characters)) << "no font of its own";
    EXPECT_EQ(fonts, (std::vector<std::string>{"Riddle Capitals", "Riddle Hand"}));
    std::vector<std::pair<std::string, std::string>> pairs;
    // The pairs carry dictionary keys, not translated texts, and the description comes before the
    // answer.
    riddle->GatherFontTexts(pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"Riddle Hand", "RIDDLE_MOON_TEXT"},
                                                                       {"Riddle Capitals", "RIDDLE_MOON"}}));

    const auto field = CRiddleMinigame::GetStaticTypeInfo()->FindField("Riddles", "");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetGroup(), "Riddles");
    EXPECT_NE(field->GetFlags() & kFieldDropDown, 0u);
    ASSERT_NE(field->GetListProvider(), nullptr);
    // The field hands out a function; the second pair of parentheses calls it to build the list.
    const std::shared_ptr<CDropDownList> list = field->GetListProvider()();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < list->GetItemCount(); ++i)
        names.push_back(list->GetItemName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"...", "CWordRiddle"}));
}

// What content and saves rely on: the classes' own fields in registration
// order, and the class flags (8 for the riddle record alone).
TEST(RiddleClasses, RegisterTheirFieldsInOrderWithTheirFlags)
{
    // No rig boots here, so the classes have to be registered by hand before their type info is
    // asked for.
    StartMinigameClasses();
    struct SCase
    {
        std::shared_ptr<CClassTypeInfo> type;
        uint32_t flags;
        std::vector<std::string> fields;
    };
    const std::vector<SCase> cases = {
        {CRiddleMinigame::GetStaticTypeInfo(),
         0,
         {"Letters Root", "Description Label", "Lock Color", "Normal Color", "Disable Letters On Finish",
          "Letter Click Sound", "Letters", "Riddles"}},
        {CRiddleLetter::GetStaticTypeInfo(), 0, {"Letter0", "Letter1", "Letter2", "Letter3", "Index", "Locked"}},
        {CWordRiddle::GetStaticTypeInfo(),
         8,
         {"Riddle Description", "Riddle Description Font", "Riddle Answer", "Riddle Answer Font", "Percent",
          "Start From First"}},
    };
    for (const SCase& row : cases)
    {
        ASSERT_NE(row.type, nullptr);
        EXPECT_EQ(row.type->GetClassFlags(), row.flags) << row.type->GetName();
        std::vector<std::string> names;
        // Own fields only: a field added to a base class does not upset these lists, while a
        // renamed or moved one of the class itself does.
        for (const std::shared_ptr<CClassField>& field : row.type->GetOwnFields())
            names.push_back(field->GetName());
        EXPECT_EQ(names, row.fields) << row.type->GetName();
    }
    EXPECT_EQ(CSequenceObject::GetStaticTypeInfo()->GetClassFlags(), 0u);
    const auto sound = CRiddleMinigame::GetStaticTypeInfo()->FindField("Letter Click Sound", "");
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->GetFlags() & kFieldFileName, 0u);
    for (const char* text : {"Riddle Description", "Riddle Answer"})
        EXPECT_NE(CWordRiddle::GetStaticTypeInfo()->FindField(text, "")->GetFlags() & kFieldDisplayText, 0u) << text;
}
} // namespace RiddleMinigameTests

Tarvo::Test::SMinigameRow RiddleRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    // Clicks a letter on until it is correct (at most a round of candidates).
    const auto solveLetter = [](MinigameRig& rig, int index)
    {
        const std::string path = RiddleMinigameTests::kRow + std::to_string(index);
        // Four clicks are a full round of the candidates, which bounds the loop should a letter
        // never come right.
        for (int i = 0; i < 4 && !rig.Find<CRiddleLetter>(path)->IsCorrect(); ++i)
            rig.Click(path);
    };
    // The last used letter that is wrong: the script's last step sets it right.
    const auto lastWrong = [](MinigameRig& rig)
    {
        // -1 means that no letter is wrong. A riddle never starts solved, so the steps below find
        // one as long as they run in order.
        int last = -1;
        for (int i = 1; i <= 4; ++i)
            if (!rig.Find<CRiddleLetter>(RiddleMinigameTests::kRow + std::to_string(i))->IsCorrect())
                last = i;
        return last;
    };
    SMinigameRow row;
    row.name = "Riddle";
    row.scene = "riddle.kelmmap";
    // The steps run after this function has returned, so they capture the two helper lambdas by
    // value.
    row.solve = {[](MinigameRig& rig)
                 {
                     RiddleMinigameTests::GiveRiddleTexts();
                     rig.Click("Screen.Plaque");
                 },
                 [=](MinigameRig& rig)
                 {
                     // Chosen before any letter is turned and then left wrong, so this step cannot
                     // finish the riddle. The last step searches afresh and finds the same letter,
                     // the only wrong one left, even after a reload.
                     const int last = lastWrong(rig);
                     for (int i = 1; i <= 4; ++i)
                         if (i != last)
                             solveLetter(rig, i);
                 },
                 [=](MinigameRig& rig) { solveLetter(rig, lastWrong(rig)); }};
    // The locked first letter clicked: nothing changes.
    row.wrongMove = [](MinigameRig& rig) { rig.Click(RiddleMinigameTests::kRow + "1"); };
    // The save falls before the step of index 2, with a single letter still to be set right.
    row.saveIndex = 2;
    row.minigame = RiddleMinigameTests::kRiddle;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (int i = 0; i < 7; ++i)
        {
            const auto letter = rig.Find<CRiddleLetter>(RiddleMinigameTests::kRow + std::to_string(i));
            // A skip puts every letter on candidate 0, the right one, and unlike a solve it does
            // not take the input away.
            EXPECT_EQ(letter->GetIndex(), 0) << i;
            EXPECT_FALSE(letter->GetNoInput()) << i << ": a skip leaves the input";
        }
    };
    return row;
}
