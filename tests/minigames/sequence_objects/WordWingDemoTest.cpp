// The demo's word wing (demo/Game/word_wing.kelmmap) in the rig: the carved
// door played by mouse as a new player plays it.
#include "minigames/support/MinigameRig.h"

#include "minigames/riddle/RiddleMinigame.h"
#include "minigames/sequence/SequenceMinigame.h"
#include "minigames/sequence_objects/SequenceObjects.h"
#include "widgets/Widget.h"
#include "scene2d/HierarchyObject2D.h"

#include <fstream>
#include <sstream>

#ifdef TARVO_DEMO_DIR
namespace WordWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kCarvedDoor = "Screen.Carved Door";

class WordWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/word_wing.kelmmap", 1); }
    void Touch(const std::vector<std::string>& carvings)
    {
        for (const std::string& name : carvings)
            Click("Screen." + name + " Carving");
    }
    bool IsOpen() const { return Find<CHierarchyObject2D>("Screen.Door Open")->IsVisible(); }
};

TEST_F(WordWingDemoTest, TheDoorOpensOnlyForTheClueOrderAndTheHintLeadsThrough)
{
    const auto door = Find<CSequenceObject>(kCarvedDoor);
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->OffersUseHint());
    // The judge stands on the triangle, the clue's first carving, under it:
    // the click lands on the carving.
    EXPECT_EQ(door->GetGlobalPosition(), Find<CHierarchyObject2D>("Screen.Triangle Carving")->GetGlobalPosition());
    Touch({"Triangle", "Ring", "Square", "Cross"});
    EXPECT_FALSE(IsOpen()) << "the last two swapped";
    EXPECT_EQ(door->GetCurrentSymbol(), 0);
    Touch({"Triangle", "Ring", "Cross"});
    EXPECT_EQ(door->GetGlobalPosition(), Find<CHierarchyObject2D>("Screen.Square Carving")->GetGlobalPosition());
    EXPECT_FALSE(IsOpen());
    Touch({"Square"});
    Frames(2);
    EXPECT_TRUE(IsOpen());
    EXPECT_FALSE(Find<CHierarchyObject2D>("Screen.Door Shut")->IsVisible());
    EXPECT_FALSE(door->OffersUseHint());
}
// The bell row glows its drawn tune after two and a half seconds, 0.6 s a
// bell; the bells rung back in that order finish it.
TEST_F(WordWingDemoTest, TheBellRowIsRungBackByMouseOrSkipped)
{
    Click("Screen.Bell Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Bell Row"), 1) << testing::PrintToString(Journal());
    const auto row = Find<CSequenceMinigame>("Screen.Bell Row");
    ASSERT_NE(row, nullptr);
    const auto tune = row->GetSelectedSequence();
    ASSERT_NE(tune, nullptr);
    Seconds(5.1f);
    EXPECT_FALSE(row->IsShowing());
    for (reference_ptr<CWidget>& bell : tune->GetSequence())
    {
        const auto widget = bell.lock();
        ASSERT_NE(widget, nullptr);
        Click("Screen.Bell Row." + widget->GetName());
    }
    Seconds(0.5f);
    EXPECT_EQ(Count("trigger", "Minigame finished Bell Row"), 1);

    Shutdown();
    Boot("../../../demo/Game/word_wing.kelmmap", 1);
    Click("Screen.Bell Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Bell Row"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Bell Row"), 1);
}
// The bell row leaves the player two seconds to read its help before the
// tune begins, and plays the tune again after a wrong bell, as its rules say.
TEST_F(WordWingDemoTest, TheBellRowWaitsBeforeItsTuneAndAWrongBellPlaysItAgain)
{
    Click("Screen.Bell Plaque");
    const auto row = Find<CSequenceMinigame>("Screen.Bell Row");
    ASSERT_NE(row, nullptr);
    Seconds(2.0f);
    EXPECT_FALSE(row->IsShowing()) << "two seconds in, the tune has not begun";
    Seconds(0.6f);
    EXPECT_TRUE(row->IsShowing()) << "the tune plays";
    Seconds(2.5f);
    ASSERT_FALSE(row->IsShowing()) << "the tune is over";
    std::vector<reference_ptr<CWidget>>& tune = row->GetSelectedSequence()->GetSequence();
    ASSERT_GE(tune.size(), 2u);
    Click("Screen.Bell Row." + tune[1].lock()->GetName()); // the second bell first: wrong
    Seconds(1.0f);
    EXPECT_TRUE(row->IsShowing()) << "the tune plays again";
    EXPECT_EQ(row->GetSequenceStep(), 0);
    Seconds(3.0f);
    for (reference_ptr<CWidget>& bell : tune)
        Click("Screen.Bell Row." + bell.lock()->GetName());
    Seconds(0.5f);
    EXPECT_EQ(Count("trigger", "Minigame finished Bell Row"), 1);
}
// The second and the seventh trinket are alike; the chosen ring follows the
// first choice.
TEST_F(WordWingDemoTest, TheTrinketTableEndsWithTheAlikePair)
{
    Click("Screen.Trinket Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Trinket Table"), 1) << testing::PrintToString(Journal());
    const std::string trinkets = "Screen.Trinket Table.Trinkets.Trinket ";
    Click(trinkets + "0");
    EXPECT_EQ(Find<CHierarchyObject2D>("Screen.Trinket Table.Chosen")->GetGlobalPosition(),
              Find<CHierarchyObject2D>(trinkets + "0")->GetGlobalPosition());
    Click(trinkets + "3");
    Click(trinkets + "1");
    Click(trinkets + "7");
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Trinket Table"), 0);
    Click(trinkets + "6");
    Click(trinkets + "1");
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Trinket Table"), 1);
}
// The riddle plate with the demo's English texts: the answer "LIGHT" on the
// five tiles, its first letter given; each tile clicked on to its letter.
TEST_F(WordWingDemoTest, TheRiddlePlateIsSpeltByMouseOrSkipped)
{
    for (const bool skip : {false, true})
    {
        Shutdown();
        // The game's dictionary, read at the start as the game reads it.
        std::ifstream file(std::string(TARVO_DEMO_DIR) + "/Game_en/text.xml", std::ios::binary);
        std::ostringstream texts;
        texts << file.rdbuf();
        Write("Game/text.xml", texts.str());
        Boot("../../../demo/Game/word_wing.kelmmap", 1);
        Click("Screen.Riddle Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Riddle Plate"), 1) << testing::PrintToString(Journal());
        EXPECT_EQ(Find<CLabel>("Screen.Riddle Plate.Riddle Text")->GetText(), "DEMO_RIDDLE_LIGHT_TEXT");
        const std::string answer = "LIGHT";
        const std::string letters = "Screen.Riddle Plate.Letters.Letter ";
        ASSERT_TRUE(Find<CRiddleLetter>(letters + "0")->IsLocked()) << testing::PrintToString(m_log->Lines());
        EXPECT_EQ(Find<CRiddleLetter>(letters + "0")->GetText(), "L");
        if (skip)
        {
            Skip();
            Frames(4);
            EXPECT_EQ(Count("trigger", "Minigame skipped Riddle Plate"), 1);
        }
        else
            for (int i = 1; i < 5; ++i)
            {
                const auto letter = Find<CRiddleLetter>(letters + std::to_string(i));
                ASSERT_TRUE(letter->IsVisible()) << i;
                for (int click = 0; click < 4 && letter->GetText() != answer.substr(size_t(i), 1); ++click)
                    Click(letters + std::to_string(i));
                EXPECT_EQ(letter->GetText(), answer.substr(size_t(i), 1)) << i;
            }
        EXPECT_EQ(Count("trigger", "Minigame finished Riddle Plate"), 1) << "skipped: " << skip;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Find<CRiddleLetter>(letters + std::to_string(i))->GetText(), answer.substr(size_t(i), 1));
    }
}
} // namespace WordWingDemoTests
#endif
