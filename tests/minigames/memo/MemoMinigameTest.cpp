// The memo puzzle (tests/fixtures/minigames/memo.kelmmap and memo5.kelmmap)
// through the rig: the deal, pairs and failures, the collect effects'
// lifetime, a launch after a stop, the skip, the reset, and its row of the
// standard table.
#include "minigames/support/MinigameRig.h"

#include "minigames/memo/MemoMinigame.h"
#include "objects/Scenario.h"
#include "support/LogCapture.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <limits>
#include <map>

namespace MemoMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMemo = "Screen.Memo";
const std::string kBoard = "Screen.Memo.Board.";

// The piece paths whose tag is the text, in name order.
std::vector<std::string> PiecesTagged(const MinigameRig& rig, const std::string& tag, int count = 4)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        if (auto piece = rig.Find<CWidget>(kBoard + "P" + std::to_string(i)); piece && piece->GetTag() == tag)
            paths.push_back(kBoard + "P" + std::to_string(i));
    return paths;
}

// The frame of the n-th (0-based) journal entry with the kind and text; -1 when none.
int FrameOf(const MinigameRig& rig, const std::string& kind, const std::string& text, int n = 0)
{
    for (const SRigEntry& entry : rig.Journal())
        if (entry.kind == kind && entry.text == text && n-- == 0)
            return entry.frame;
    return -1;
}

float BackAlpha(const MinigameRig& rig, const std::string& piece)
{
    const auto back = rig.Find<CPanel>(piece + ".Back");
    return back ? back->GetColor().a : -1.0f;
}

class MemoTest : public MinigameRig
{
protected:
    void Launch(const std::string& scene = "memo.kelmmap", uint32_t seed = 3)
    {
        Boot(scene, seed);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Memo"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CMemoMinigame> Memo() const { return Find<CMemoMinigame>(kMemo); }
    void TurnACardAloneThen(bool quit);
    // Both pieces clicked, then the second's 0.25 s "Select" played out.
    void ClickPair(const std::vector<std::string>& pair)
    {
        Click(pair[0]);
        Click(pair[1]);
        Seconds(0.375f);
    }
};

// Four placeholders, two textures: two copies of the card tagged "Type 0"
// with the picture t0.png, two tagged "Type 1" with t1.png; each keeps its
// placeholder's name and place; "Pairs" is 2.
TEST_F(MemoTest, TheDealReplacesEachPlaceholderByACardOfItsPair)
{
    Launch();
    ASSERT_NE(Memo(), nullptr);
    EXPECT_EQ(Memo()->GetPairs(), 2);
    const std::map<std::string, std::string> pictures = {{"Type 0", "t0.png"}, {"Type 1", "t1.png"}};
    std::map<std::string, int> counts;
    const float xs[] = {100.0f, 250.0f, 400.0f, 550.0f};
    for (int i = 0; i < 4; ++i)
    {
        const std::string path = kBoard + "P" + std::to_string(i);
        const auto piece = Find<CWidget>(path);
        ASSERT_NE(piece, nullptr) << path;
        const auto gfx = Find<CPanel>(path + ".GFX");
        ASSERT_NE(gfx, nullptr) << path << " is no card";
        ++counts[piece->GetTag()];
        EXPECT_EQ(gfx->GetTextureName(), pictures.at(piece->GetTag())) << path;
        EXPECT_EQ(piece->GetPosition(), vec2(xs[i], 100.0f)) << path;
    }
    EXPECT_EQ(counts, (std::map<std::string, int>{{"Type 0", 2}, {"Type 1", 2}}));
}

// Both "Type 0" cards: "PAIR" 0.25 s (16 frames) after the second click, the
// pair's event, "Pairs" 1; the tags are emptied.
TEST_F(MemoTest, AMatchingPairIsCollectedWhenTheSecondCardHasTurned)
{
    Launch();
    LogCapture log;
    const std::vector<std::string> zeros = PiecesTagged(*this, "Type 0");
    ASSERT_EQ(zeros.size(), 2u);
    Click(zeros[0]);
    Click(zeros[1]);
    const int second = Frame();
    Seconds(0.5f);
    EXPECT_EQ(Count("tag", "pair"), 1) << testing::PrintToString(Journal());
    EXPECT_NEAR(FrameOf(*this, "tag", "pair") - second, 16, 1);
    EXPECT_EQ(log.Count("PAIR"), 1u);
    EXPECT_EQ(Memo()->GetPairs(), 1);
    EXPECT_TRUE(PiecesTagged(*this, "Type 0").empty());
    EXPECT_EQ(Memo()->GetSelected1(), nullptr);
    EXPECT_EQ(Memo()->GetSelected2(), nullptr);
    EXPECT_EQ(Count("trigger", "Minigame finished Memo"), 0);
}

// The last pair finishes in the call that collects it, before any collect
// effect of that pair flies; each effect copy lives 10 s (640 frames).
TEST_F(MemoTest, TheLastPairFinishesAtOnceAndEachEffectLivesTenSeconds)
{
    Launch();
    const std::vector<std::string> zeros = PiecesTagged(*this, "Type 0");
    const std::vector<std::string> ones = PiecesTagged(*this, "Type 1");
    ClickPair(zeros);
    // The first pair's "End" (0.125 s) has ended: two copies fly.
    ASSERT_EQ(Memo()->GetCollectEffectCount(), 2u);
    const int firstEffects = FrameOf(*this, "tag", "pair") + 8;
    ClickPair(ones);
    EXPECT_EQ(Count("trigger", "Minigame finished Memo"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(FrameOf(*this, "tag", "memo finished"), FrameOf(*this, "tag", "pair", 1))
        << "the finish comes with the last pair";
    EXPECT_EQ(Memo()->GetPairs(), 0);
    // 640 frames after the first pair's copies were made they are gone; the
    // last pair's copies are still there.
    Frames(firstEffects + 638 - Frame());
    EXPECT_EQ(Memo()->GetCollectEffectCount(), 4u);
    Frames(4);
    EXPECT_EQ(Memo()->GetCollectEffectCount(), 2u);
    Seconds(1.0f);
    EXPECT_EQ(Memo()->GetCollectEffectCount(), 0u);
}

// The copies of the collect effect under the board (the effect itself, "Spark",
// is one of the board's children too).
size_t SparkCopies(const MinigameRig& rig)
{
    const auto memo = rig.Find<CMemoMinigame>(kMemo);
    if (!memo)
        return 0;
    size_t sparks = 0;
    for (const auto& child : memo->GetChildren())
        if (child && child->GetName().rfind("Spark", 0) == 0)
            ++sparks;
    return sparks > 0 ? sparks - 1 : 0;
}

// A collect effect's copy keeps the rest of its 10 s through a save and a
// load: made 5 s before the save, it is still there 4 s after the reload and
// gone once its 10 s are over.
TEST_F(MemoTest, ACollectEffectKeepsTheRestOfItsLifeThroughASave)
{
    Launch();
    ClickPair(PiecesTagged(*this, "Type 0"));
    ASSERT_EQ(SparkCopies(*this), 2u);
    Seconds(5.0f);
    SaveAndReload();
    EXPECT_EQ(SparkCopies(*this), 2u);
    Seconds(4.0f);
    EXPECT_EQ(SparkCopies(*this), 2u);
    Seconds(1.5f);
    EXPECT_EQ(SparkCopies(*this), 0u) << "10 s after they were made";
    EXPECT_EQ(Memo()->GetCollectEffectCount(), 0u);
}

// A "Type 0" and a "Type 1": "FAIL", both cards turn back (their covers come
// back), nothing is collected, and the two can be picked again.
TEST_F(MemoTest, TwoDifferentCardsTurnBack)
{
    Launch();
    LogCapture log;
    const std::string a = PiecesTagged(*this, "Type 0")[0];
    const std::string b = PiecesTagged(*this, "Type 1")[0];
    Click(a);
    Click(b);
    Seconds(0.3f);
    EXPECT_EQ(log.Count("FAIL"), 1u);
    EXPECT_LT(BackAlpha(*this, a), 0.9f) << "turning back takes the animation's time";
    Seconds(0.5f);
    EXPECT_NEAR(BackAlpha(*this, a), 1.0f, 1e-3);
    EXPECT_NEAR(BackAlpha(*this, b), 1.0f, 1e-3);
    EXPECT_EQ(Count("tag", "pair"), 0);
    EXPECT_EQ(Memo()->GetPairs(), 2);
    EXPECT_EQ(Find<CWidget>(a)->GetTag(), "Type 0");
    Click(a);
    EXPECT_EQ(Memo()->GetSelected1(), Find<CWidget>(a));
}

// A card's "Select" animation is its first child scenario of that name: a
// child of another class with the name, before it, neither hides it from the
// turn nor from the check that the animation still plays.
TEST_F(MemoTest, APieceAnimationIsFoundPastAChildOfItsNameThatIsNoScenario)
{
    Launch();
    const std::string a = PiecesTagged(*this, "Type 0")[0];
    const auto piece = Find<CWidget>(a);
    ASSERT_NE(piece, nullptr);
    const auto decoy = std::dynamic_pointer_cast<CHierarchyObject>(AddObject(a, "Select", "CHierarchyObject2D"));
    ASSERT_NE(decoy, nullptr);
    // A new child is given a name of its own among its siblings; SetName
    // gives it the scenario's name.
    decoy->SetName("Select");
    while (piece->GetChildren().front() != decoy)
        ASSERT_TRUE(piece->MoveChildUp(decoy));
    Click(a);
    Frames(2);
    EXPECT_TRUE(CMemoMinigame::IsPieceScenarioPlaying(piece, "Select"));
    Click(a);
    Seconds(0.5f);
    EXPECT_NEAR(BackAlpha(*this, a), 0.0f, 1e-3) << "the card turned up";
    EXPECT_EQ(Memo()->GetSelected1(), piece);
}

// A third card while two are turned, or the first card again: ignored.
TEST_F(MemoTest, AThirdClickOrTheFirstCardAgainDoesNothing)
{
    Launch();
    LogCapture log;
    const std::string a = PiecesTagged(*this, "Type 0")[0];
    const std::string b = PiecesTagged(*this, "Type 1")[0];
    const std::string c = PiecesTagged(*this, "Type 1")[1];
    Click(a);
    Frames(4);
    const float alpha = BackAlpha(*this, a);
    Click(a);
    EXPECT_LT(BackAlpha(*this, a), alpha) << "the first card's turn goes on, not started again";
    EXPECT_EQ(log.Count("Selected first"), 1u);
    EXPECT_EQ(Memo()->GetSelected2(), nullptr);
    Click(b);
    Click(c);
    EXPECT_EQ(log.Count("Selected second"), 1u);
    EXPECT_EQ(Memo()->GetSelected2(), Find<CWidget>(b));
    EXPECT_NEAR(BackAlpha(*this, c), 1.0f, 1e-3) << "the third card does not turn";
}

// Five placeholders: two pairs; the fifth stays a placeholder without a
// click connection.
TEST_F(MemoTest, FivePlaceholdersGiveTwoPairsAndLeaveOneUntouched)
{
    Launch("memo5.kelmmap", 3);
    EXPECT_EQ(Memo()->GetPairs(), 2);
    int cards = 0;
    std::string untouched;
    for (int i = 0; i < 5; ++i)
    {
        const std::string path = kBoard + "P" + std::to_string(i);
        if (Object(path + ".GFX"))
            ++cards;
        else
            untouched = path;
    }
    EXPECT_EQ(cards, 4);
    ASSERT_FALSE(untouched.empty());
    EXPECT_EQ(Find<CWidget>(untouched)->GetTag(), "");
    Click(untouched);
    EXPECT_EQ(Memo()->GetSelected1(), nullptr);
}

// Stopped and launched again, the board is the same: the same card objects
// with the same tags (the deal runs at the first start only).
TEST_F(MemoTest, ALaunchAfterAStopKeepsTheBoard)
{
    Launch();
    ClickPair(PiecesTagged(*this, "Type 0"));
    std::vector<std::pair<KELM_GUID, std::string>> before;
    for (int i = 0; i < 4; ++i)
    {
        const auto piece = Find<CWidget>(kBoard + "P" + std::to_string(i));
        before.emplace_back(piece->GetGUID(), piece->GetTag());
    }
    Memo()->StopGame();
    Frames(1);
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Memo"), 2);
    EXPECT_EQ(Memo()->GetPairs(), 1);
    for (int i = 0; i < 4; ++i)
    {
        const auto piece = Find<CWidget>(kBoard + "P" + std::to_string(i));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetGUID(), before[size_t(i)].first);
        EXPECT_EQ(piece->GetTag(), before[size_t(i)].second);
    }
    ClickPair(PiecesTagged(*this, "Type 1"));
    EXPECT_EQ(Count("trigger", "Minigame finished Memo"), 1);
}

// A skip finishes at once with pairs left; a reset logs "Not implemented"
// and changes nothing.
TEST_F(MemoTest, ASkipFinishesWithPairsLeftAndAResetIsRefused)
{
    Launch();
    LogCapture log;
    Memo()->ResetGame();
    EXPECT_EQ(log.Count("Not implemented"), 1u);
    EXPECT_EQ(PiecesTagged(*this, "Type 0").size(), 2u);
    Skip();
    Frames(2);
    EXPECT_TRUE(Memo()->IsFinished());
    EXPECT_EQ(Memo()->GetPairs(), 2);
    EXPECT_EQ(Count("trigger", "Minigame skipped Memo"), 1);
}

// A stored "Pairs" of the smallest int: the pair collected finishes the
// game, and the count stays where it is.
TEST_F(MemoTest, APairCollectedWithStoredPairsOfTheSmallestIntFinishes)
{
    Launch();
    ASSERT_TRUE(SetPropertyValue(*Memo(), "Pairs", std::numeric_limits<int>::min()));
    ClickPair(PiecesTagged(*this, "Type 0"));
    EXPECT_EQ(Count("trigger", "Minigame finished Memo"), 1) << testing::PrintToString(Journal());
    EXPECT_EQ(Memo()->GetPairs(), std::numeric_limits<int>::min());
}

// Leaving the location with one card turned keeps it face up and selected:
// it is what the player was shown.
TEST_F(MemoTest, LeavingTheLocationKeepsACardTurnedAloneFaceUp)
{
    Launch();
    const std::string a = PiecesTagged(*this, "Type 0")[0];
    Click(a);
    Seconds(0.5f);
    ASSERT_NEAR(BackAlpha(*this, a), 0.0f, 1e-3);
    Memo()->LeaveLocation();
    EXPECT_NEAR(BackAlpha(*this, a), 0.0f, 1e-3);
    ASSERT_NE(Memo()->GetSelected1(), nullptr);
    EXPECT_EQ(Memo()->GetSelected1()->GetName(), a.substr(kBoard.size()));
}

// A card turned up alone comes back face up and selected from a save, on
// the rig's reload and on the player's Quit and Continue: its partner then
// makes the pair.
void MemoTest::TurnACardAloneThen(bool quit)
{
    if (quit)
        StartNewGame();
    Launch();
    const std::vector<std::string> zeros = PiecesTagged(*this, "Type 0");
    ASSERT_EQ(zeros.size(), 2u);
    Click(zeros[0]);
    Seconds(0.5f);
    if (quit)
        QuitAndContinue();
    else
        SaveAndReload();
    ASSERT_NE(Memo(), nullptr);
    EXPECT_NEAR(BackAlpha(*this, zeros[0]), 0.0f, 1e-3) << "the card the player was shown";
    EXPECT_NEAR(BackAlpha(*this, zeros[1]), 1.0f, 1e-3);
    ASSERT_NE(Memo()->GetSelected1(), nullptr);
    EXPECT_EQ(Memo()->GetSelected1()->GetName(), zeros[0].substr(kBoard.size()));
    Click(zeros[1]);
    Seconds(0.5f);
    EXPECT_EQ(Memo()->GetPairs(), 1);
    EXPECT_TRUE(PiecesTagged(*this, "Type 0").empty());
    EXPECT_EQ(PiecesTagged(*this, "Type 1").size(), 2u);
}

TEST_F(MemoTest, ACardTurnedAloneIsFaceUpAfterASaveAndReload)
{
    TurnACardAloneThen(false);
}

TEST_F(MemoTest, ACardTurnedAloneIsFaceUpAfterTheQuitAndContinue)
{
    TurnACardAloneThen(true);
}

// Two cards turned up but not yet compared (the second one's "Select" still
// plays) turn back at once at a leave, neither selected any more.
TEST_F(MemoTest, LeavingTheLocationTurnsTwoCardsNotYetComparedBack)
{
    Launch();
    const std::string a = PiecesTagged(*this, "Type 0")[0];
    const std::string b = PiecesTagged(*this, "Type 1")[0];
    Click(a);
    Seconds(0.5f);
    Click(b);
    ASSERT_NE(Memo()->GetSelected2(), nullptr);
    Memo()->LeaveLocation();
    EXPECT_NEAR(BackAlpha(*this, a), 1.0f, 1e-3);
    EXPECT_NEAR(BackAlpha(*this, b), 1.0f, 1e-3);
    EXPECT_EQ(Memo()->GetSelected1(), nullptr);
    EXPECT_EQ(Memo()->GetSelected2(), nullptr);
}

// The row of the standard table: launched at the plaque, the first pair,
// then (after a binary save and reload) the second; the wrong last move is a
// click on a collected card.
void ClickTagged(MinigameRig& rig, const std::string& tag, size_t index)
{
    const std::vector<std::string> pieces = PiecesTagged(rig, tag);
    ASSERT_GT(pieces.size(), index) << tag;
    rig.Click(pieces[index]);
    rig.Seconds(0.375f);
}

const SMinigameRow kMemoRow = []
{
    SMinigameRow row;
    row.name = "Memo";
    row.scene = "memo.kelmmap";
    row.seed = 3;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { ClickTagged(rig, "Type 0", 0); },
                 [](MinigameRig& rig) { ClickTagged(rig, "Type 0", 1); },
                 [](MinigameRig& rig) { ClickTagged(rig, "Type 1", 0); },
                 [](MinigameRig& rig)
                 {
                     ClickTagged(rig, "Type 1", 1);
                     // The last pair's sparkles fly to the basket and go out.
                     rig.Seconds(CMemoMinigame::kEffectLifetime);
                 }};
    // The first card of the second pair again instead of its partner.
    row.wrongMove = [](MinigameRig& rig)
    {
        const auto memo = rig.Find<CMemoMinigame>(kMemo);
        ASSERT_NE(memo, nullptr);
        ASSERT_NE(memo->GetSelected1(), nullptr);
        rig.Click(kMemo + ".Board." + memo->GetSelected1()->GetName());
        rig.Seconds(0.375f);
    };
    row.saveIndex = 3;
    row.minigame = kMemo;
    return row;
}();

class MemoStandardTableTest : public MinigameRig, public testing::WithParamInterface<SMinigameRow>
{
};

TEST_P(MemoStandardTableTest, PassesTheStandardChecks)
{
    RunStandardChecks(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, MemoStandardTableTest, testing::Values(kMemoRow),
                         [](const testing::TestParamInfo<SMinigameRow>& info) { return std::string(info.param.name); });
} // namespace MemoMinigameTests
