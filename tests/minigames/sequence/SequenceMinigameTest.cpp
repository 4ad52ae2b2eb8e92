// The watch-and-repeat puzzle through the rig (tests/fixtures/minigames/
// sequence.kelmmap): five bells with 0.25 s "Ring" scenarios, the list
// "Tune" over all five with "Used Count" 3. "Bells" is plain, "Quiet" shows
// nothing after a reset and waits 2.5 s before its first show, "Unused" and
// "Mute" are malformed.
#include "minigames/support/MinigameRig.h"

#include "minigames/sequence/SequenceMinigame.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SequenceMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBells = "Screen.Bells";

class SequenceMinigameTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("sequence.kelmmap", 1); }
    std::shared_ptr<CSequenceMinigame> Game(const std::string& name) const
    {
        return Find<CSequenceMinigame>("Screen." + name);
    }
    void Ring(const std::string& name, int bell) { Click("Screen." + name + ".B" + std::to_string(bell)); }
    // The bells' tune set to "B0 B1 B1" (one bell named twice), the puzzle
    // launched and its show played through.
    void ShowTheTuneB0B1B1()
    {
        Shutdown();
        EditFixture(
            [](std::string& text)
            {
                EXPECT_GE(SetFixtureProperty(text, "CSequenceList", "Sequence",
                                             "4900:312:0:0:0:0:0:0:1:100:0|4900:312:0:0:0:0:0:0:1:110:0|"
                                             "4900:312:0:0:0:0:0:0:1:110:0"),
                          1);
            });
        Boot("sequence.kelmmap", 1);
        Click("Screen.Bells Plaque");
        Seconds(1.75f); // the show: three bells, forward and back
        ASSERT_FALSE(Game("Bells")->IsShowing());
    }
    bool IsRinging(const std::string& name, int bell) const
    {
        const auto ring = Find<CScenario>("Screen." + name + ".B" + std::to_string(bell) + ".Ring");
        return ring && ring->IsPlaying();
    }
    // Which bells ring now, as a text of their indices ("0", "", "02").
    std::string Ringing(const std::string& name) const
    {
        std::string out;
        for (int bell = 0; bell < 5; ++bell)
            if (IsRinging(name, bell))
                out += std::to_string(bell);
        return out;
    }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
};

TEST_F(SequenceMinigameTest, TheShowRingsTheUsedBellsOneAfterAnotherAndIgnoresClicks)
{
    const LogCapture log{LogCapture::WithPrefix{}};
    Click("Screen.Bells Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Bells"), 1);
    EXPECT_EQ(log.Count("]:W:0:   >> show sequence"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(Game("Bells")->IsShowing());
    // Each bell rings forward and back: half a second apiece.
    std::vector<std::string> seen;
    for (int quarter = 0; quarter < 8; ++quarter)
    {
        Seconds(0.125f);
        seen.push_back(Ringing("Bells"));
        Seconds(0.125f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "1", "1", "2", "2", "", ""}));
    EXPECT_FALSE(Game("Bells")->IsShowing());
}

// A tune may name one bell twice: the show plays each element once, in
// order, and ends (it went on from the first element of that bell again, for
// ever, and the puzzle never took a click).
TEST_F(SequenceMinigameTest, ATuneNamingABellTwiceIsShownOnceAndPlayed)
{
    ShowTheTuneB0B1B1();
    ASSERT_FALSE(HasFatalFailure());
    Ring("Bells", 0);
    Seconds(0.3f);
    Ring("Bells", 1);
    Seconds(0.3f);
    Ring("Bells", 1);
    EXPECT_EQ(Count("tag", "Bells good"), 3);
    Seconds(0.3f);
    EXPECT_EQ(Finishes("Bells"), 1);
}

// A bell clicked again while it still rings rings on: the tune "B0 B1 B1"
// entered quickly finishes when the ring of the first click on B1 ends, not a
// ring's length after the second click.
TEST_F(SequenceMinigameTest, ABellClickedAgainWhileItRingsRingsOn)
{
    ShowTheTuneB0B1B1();
    ASSERT_FALSE(HasFatalFailure());
    Ring("Bells", 0);
    Seconds(0.3f);
    Ring("Bells", 1);
    Seconds(0.1f);
    ASSERT_TRUE(IsRinging("Bells", 1));
    Ring("Bells", 1);
    EXPECT_EQ(Count("tag", "Bells good"), 3);
    Seconds(0.2f);
    EXPECT_EQ(Finishes("Bells"), 1) << "the first ring of the bell has ended";
}

TEST_F(SequenceMinigameTest, ClicksDuringTheShowAreIgnored)
{
    Click("Screen.Bells Plaque");
    Seconds(0.2f);
    Ring("Bells", 0);
    Seconds(0.8f);
    Ring("Bells", 1);
    EXPECT_EQ(Count("tag", "Bells good") + Count("tag", "Bells wrong"), 0);
    EXPECT_EQ(Game("Bells")->GetSequenceStep(), 0);
}

TEST_F(SequenceMinigameTest, TheThreeBellsInOrderFinishWhenTheLastRingEnds)
{
    Click("Screen.Bells Plaque");
    Seconds(1.6f);
    const auto game = Game("Bells");
    float busyTime = 0.0f;
    EXPECT_FALSE(game->IsBusy(&busyTime)) << "nothing rings, nothing entered";
    Ring("Bells", 0);
    Seconds(0.3f);
    busyTime = 0.0f;
    EXPECT_TRUE(game->IsBusy(&busyTime)) << "one bell entered, none ringing";
    EXPECT_EQ(busyTime, 1000.0f);
    Ring("Bells", 1);
    Ring("Bells", 2);
    EXPECT_EQ(Count("tag", "Bells good"), 3);
    Seconds(0.125f);
    EXPECT_EQ(Finishes("Bells"), 0) << "the last bell still rings";
    Seconds(0.25f);
    EXPECT_EQ(Finishes("Bells"), 1);
    EXPECT_FALSE(game->IsBusy(&busyTime)) << "a finished puzzle holds nothing up";
}

// A click call from something that is no widget (an action's own call, no
// sender at all) is no move: nothing is judged and the tune goes on.
TEST_F(SequenceMinigameTest, AClickFromNoWidgetIsNoMove)
{
    Click("Screen.Bells Plaque");
    Seconds(1.6f);
    const auto game = Game("Bells");
    ASSERT_FALSE(game->IsShowing());
    SEventCallInfo fromNothing;
    game->OnClickObject(fromNothing);
    SEventCallInfo fromAScenario;
    fromAScenario.sender = Find<CScenario>(kBells + ".B0.Ring");
    ASSERT_NE(fromAScenario.sender, nullptr);
    game->OnClickObject(fromAScenario);
    Frames(2);
    EXPECT_EQ(Count("tag", "Bells wrong") + Count("tag", "Bells good"), 0);
    EXPECT_FALSE(game->IsShowing());
    Ring("Bells", 0);
    EXPECT_EQ(Count("tag", "Bells good"), 1) << "the player's own click still counts";
}

TEST_F(SequenceMinigameTest, AWrongBellRewindsAndShowsTheSequenceAgain)
{
    Click("Screen.Bells Plaque");
    Seconds(1.6f);
    {
        const LogCapture log{LogCapture::WithPrefix{}};
        Ring("Bells", 1);
        EXPECT_EQ(log.Count("]:W:0:   >>> bad move"), 1u) << testing::PrintToString(log.Lines());
    }
    EXPECT_EQ(Count("tag", "Bells wrong"), 1);
    EXPECT_EQ(Ringing("Bells"), "1") << "the wrong bell rings too";
    Ring("Bells", 0); // ignored until the reset
    EXPECT_EQ(Count("tag", "Bells good"), 0);
    // Its ring (0.25 s), then its rewind (0.25 s), then the show again.
    Seconds(0.6f);
    EXPECT_TRUE(Game("Bells")->IsShowing());
    EXPECT_EQ(Ringing("Bells"), "0");
    Seconds(1.6f);
    for (int bell = 0; bell < 3; ++bell)
        Ring("Bells", bell);
    Seconds(0.4f);
    EXPECT_EQ(Finishes("Bells"), 1);
}

TEST_F(SequenceMinigameTest, WithoutAShowAfterResetThePlayerGoesOnAtOnceAndTheFirstShowWaits)
{
    Click("Screen.Quiet Plaque");
    const auto game = Game("Quiet");
    Seconds(2.4f);
    EXPECT_FALSE(game->IsShowing()) << "the show waits 2.5 s";
    EXPECT_EQ(Ringing("Quiet"), "");
    Seconds(0.2f);
    EXPECT_TRUE(game->IsShowing());
    EXPECT_EQ(Ringing("Quiet"), "0");
    Seconds(1.6f);
    Ring("Quiet", 2);
    EXPECT_EQ(Count("tag", "Quiet wrong"), 1);
    Seconds(0.6f);
    EXPECT_FALSE(game->IsShowing());
    EXPECT_EQ(Ringing("Quiet"), "");
    EXPECT_EQ(game->GetSequenceStep(), 0);
    for (int bell = 0; bell < 3; ++bell)
        Ring("Quiet", bell);
    Seconds(0.4f);
    EXPECT_EQ(Finishes("Quiet"), 1);
}

TEST_F(SequenceMinigameTest, MalformedContentSaysSoNeverFinishesByItselfAndStillSkips)
{
    for (const auto& [name, text] :
         {std::pair{"Unused", "Unused' has"},
          std::pair{"Mute", "]:E:0: puzzle.Screen.Mute: Not all sequence objects have scenarios !"}})
    {
        Shutdown();
        const LogCapture log{LogCapture::WithPrefix{}};
        Boot("sequence.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        Click(std::string("Screen.") + name + " Plaque");
        ASSERT_EQ(Count("trigger", std::string("Minigame started ") + name), 1);
        EXPECT_EQ(log.Count(text), 1u) << name << testing::PrintToString(log.Lines());
        Seconds(3.0f);
        EXPECT_EQ(Finishes(name), 0) << name;
        Skip();
        Frames(4);
        EXPECT_EQ(Finishes(name), 1) << name;
    }
}
// "Mute"'s tune names B2, which has no scenario: the start says so and shows
// nothing, but the tune is still played by clicks (it could only be skipped).
TEST_F(SequenceMinigameTest, ATuneWithABellWithoutScenarioIsPlayedWithoutAShow)
{
    Click("Screen.Mute Plaque");
    const auto game = Game("Mute");
    Frames(2);
    EXPECT_FALSE(game->IsShowing());
    EXPECT_EQ(Ringing("Mute"), "");
    for (int bell = 0; bell < 3; ++bell)
        Ring("Mute", bell);
    EXPECT_EQ(Count("tag", "Mute good"), 3);
    Seconds(0.4f);
    EXPECT_EQ(Finishes("Mute"), 1);
}

// Every list names B2 (no scenario) first: a show asked for by content says
// so in the log and shows nothing; the bells keep taking clicks.
TEST_F(SequenceMinigameTest, AShowWhoseFirstBellHasNoScenarioIsLoggedAndShowsNothing)
{
    Shutdown();
    EditFixture(
        [](std::string& text)
        {
            EXPECT_GE(SetFixtureProperty(text, "CSequenceList", "Sequence",
                                         "4900:312:0:0:0:0:0:0:4:120:0|4900:312:0:0:0:0:0:0:4:100:0"),
                      1);
        });
    Boot("sequence.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Mute Plaque");
    const LogCapture log{LogCapture::WithPrefix{}};
    Game("Mute")->ShowSequence();
    EXPECT_EQ(log.Count("]:W:0:   >> show sequence"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_FALSE(Game("Mute")->IsShowing());
    Ring("Mute", 2);
    EXPECT_EQ(Count("tag", "Mute good"), 1);
}

// Put aside while the show plays the first bell back: the show goes no
// further (the next bell rang for a board that was not playing).
TEST_F(SequenceMinigameTest, AShowPutAsideGoesNoFurther)
{
    Click("Screen.Bells Plaque");
    Seconds(0.3f); // the first bell rings back
    ASSERT_EQ(Ringing("Bells"), "0");
    Game("Bells")->StopGame();
    std::string rang;
    for (int tenth = 0; tenth < 8; ++tenth)
    {
        Seconds(0.1f);
        rang += Ringing("Bells");
    }
    EXPECT_EQ(rang.find_first_not_of('0'), std::string::npos) << "no further bell rings: " << rang;
}

TEST_F(SequenceMinigameTest, ABellDestroyedInPlayIsPassedOverAndNeverMatches)
{
    Click("Screen.Bells Plaque");
    Seconds(0.1f);
    const auto gone = Find<CHierarchyObject>("Screen.Bells.B1");
    ASSERT_NE(gone, nullptr);
    gone->GetHierarchy()->DestroyObject(std::static_pointer_cast<IHierarchyObject>(gone));
    // The show and the rewinds walk past it.
    Seconds(2.0f);
    Ring("Bells", 0);
    Ring("Bells", 2); // B1 was expected: wrong
    EXPECT_EQ(Count("tag", "Bells good"), 1);
    EXPECT_EQ(Count("tag", "Bells wrong"), 1);
    Seconds(3.0f);
    EXPECT_EQ(Finishes("Bells"), 0);
    Skip();
    Frames(4);
    EXPECT_EQ(Finishes("Bells"), 1);
}

// Quit in the middle of the tune (one bell of three entered) and Continue:
// the tune is shown again before a bell takes a click, then the attempt goes
// on at its step, and the two bells still due finish it.
TEST_F(SequenceMinigameTest, AContinueMidTuneShowsTheTuneAgainThenGoesOnAtItsStep)
{
    Shutdown();
    StartNewGame();
    Boot("sequence.kelmmap", 1);
    Click("Screen.Bells Plaque");
    Seconds(1.6f);
    Ring("Bells", 0);
    Seconds(0.5f);
    ASSERT_EQ(Game("Bells")->GetSequenceStep(), 1);
    QuitAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Game("Bells"), nullptr);
    EXPECT_EQ(Game("Bells")->GetSequenceStep(), 1) << "the step survives the game's own save";
    Frames(1);
    EXPECT_TRUE(Game("Bells")->IsShowing()) << "the tune is shown again";
    EXPECT_EQ(Ringing("Bells"), "0");
    // A click during the show is no move.
    Ring("Bells", 1);
    EXPECT_EQ(Count("tag", "Bells good") + Count("tag", "Bells wrong"), 1);
    Seconds(1.6f);
    EXPECT_FALSE(Game("Bells")->IsShowing());
    Ring("Bells", 1);
    Seconds(0.5f);
    Ring("Bells", 2);
    Seconds(0.5f);
    EXPECT_EQ(Finishes("Bells"), 1) << testing::PrintToString(Journal());
}

// "Bells" with a second list beside "Tune": "Backwards" rings B4, B3, B2.
// Put aside after the first bell of its tune and taken up again, the board
// keeps the tune drawn at its first start and the step: the show plays that
// tune again, and the two bells left finish it.
TEST_F(SequenceMinigameTest, ATunePutAsideIsTakenUpWithItsTuneAndItsStep)
{
    const auto addBackwards = [](std::string& text)
    {
        const std::string tune = "<OBJECT NAME=\"Tune\" CLASSNAME=\"CSequenceList\" "
                                 "GUID=\"4900:312:0:0:0:0:0:0:1:21:0\">";
        const size_t at = text.find(tune);
        ASSERT_NE(at, std::string::npos);
        std::string bells;
        for (int bell = 4; bell >= 0; --bell)
            bells += (bell < 4 ? "|" : "") + std::string("4900:312:0:0:0:0:0:0:1:1") + std::to_string(bell) + "0:0";
        text.insert(at, "<OBJECT NAME=\"Backwards\" CLASSNAME=\"CSequenceList\" "
                        "GUID=\"4900:312:0:0:0:0:0:0:1:22:0\"><SCHEMA><PROPERTY NAME=\"Sequence\">" +
                            bells + "</PROPERTY><PROPERTY NAME=\"Used Count\">3</PROPERTY></SCHEMA></OBJECT>");
    };
    // Over these seeds a second draw would both differ from the first and
    // match it, and each list is drawn at a first start.
    std::set<std::string> drawn;
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Shutdown();
        EditFixture(addBackwards);
        Boot("sequence.kelmmap", seed);
        ASSERT_FALSE(HasFatalFailure());
        Click("Screen.Bells Plaque");
        Seconds(1.6f);
        const std::shared_ptr<CSequenceList> tune = Game("Bells")->GetSelectedSequence();
        ASSERT_NE(tune, nullptr);
        drawn.insert(tune->GetName());
        const bool backwards = tune->GetName() == "Backwards";
        const auto bell = [backwards](int step) { return backwards ? 4 - step : step; };
        Ring("Bells", bell(0));
        Seconds(0.5f);
        ASSERT_EQ(Game("Bells")->GetSequenceStep(), 1);

        Game("Bells")->StopGame();
        Frames(2);
        Click("Screen.Bells Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Bells"), 2);
        EXPECT_EQ(Game("Bells")->GetSelectedSequence(), tune) << "taken up again, the tune is drawn anew";
        EXPECT_EQ(Game("Bells")->GetSequenceStep(), 1);
        EXPECT_TRUE(Game("Bells")->IsShowing()) << "the tune is shown again";
        Seconds(1.6f);
        Ring("Bells", bell(1));
        Seconds(0.5f);
        Ring("Bells", bell(2));
        Seconds(0.5f);
        EXPECT_EQ(Count("tag", "Bells wrong"), 0);
        EXPECT_EQ(Finishes("Bells"), 1) << testing::PrintToString(Journal());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Backwards", "Tune"})) << "the first starts draw both lists";
}

TEST_F(SequenceMinigameTest, TheEditorOffersSequenceListsUnderSequences)
{
    const auto field = CSequenceMinigame::GetStaticTypeInfo()->FindField("Sequences", "");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetGroup(), "");
    EXPECT_NE(field->GetFlags() & kFieldDropDown, 0u);
    ASSERT_NE(field->GetListProvider(), nullptr);
    const std::shared_ptr<CDropDownList> list = field->GetListProvider()();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemName(0), "...");
    EXPECT_EQ(list->GetItemName(1), "CSequenceList");
}
} // namespace SequenceMinigameTests

Tarvo::Test::SMinigameRow SequenceRow()
{
    using namespace Tarvo::Test;
    // After a load the tune is shown again first: a player waits for it.
    const auto waitForTheShow = [](MinigameRig& rig)
    {
        const auto bells = rig.Find<Tarvo::CSequenceMinigame>(SequenceMinigameTests::kBells);
        for (int frame = 0; frame < 64 * 5 && bells && bells->IsShowing(); ++frame)
            rig.Frames(1);
    };
    const auto ring = [waitForTheShow](int bell)
    {
        return [bell, waitForTheShow](MinigameRig& rig)
        {
            waitForTheShow(rig);
            rig.Click("Screen.Bells.B" + std::to_string(bell));
        };
    };
    SMinigameRow row;
    row.name = "Sequence";
    row.scene = "sequence.kelmmap";
    row.solve = {[](MinigameRig& rig)
                 {
                     rig.Click("Screen.Bells Plaque");
                     rig.Seconds(1.6f); // the show
                 },
                 ring(0), ring(1),
                 [waitForTheShow](MinigameRig& rig)
                 {
                     waitForTheShow(rig);
                     rig.Click("Screen.Bells.B2");
                     rig.Seconds(0.3f);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.Click("Screen.Bells.B3");
        rig.Seconds(0.3f);
    };
    row.failureTag = "Bells wrong";
    row.saveIndex = 3; // two bells entered, the third expected next
    row.minigame = SequenceMinigameTests::kBells;
    // A load shows the tune again (the bells ring as the show plays them);
    // the attempt goes on at its step (AContinueMidTuneShowsTheTuneAgain...).
    row.resetAtLoad = {"B"};
    return row;
}
