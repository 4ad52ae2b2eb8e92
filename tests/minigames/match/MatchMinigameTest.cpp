// The match puzzle through the rig (tests/fixtures/minigames/match.kelmmap):
// A, B, C, D on the table, B and D the pair; "Frame" the select panel,
// "Sparkle" the select effect, "Shake" the wrong-match scenario (0.25 s),
// "Glow" the success scenario (0.5 s).
#include "minigames/support/MinigameRig.h"

#include "minigames/match/MatchMinigame.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Widget.h"

#include <string>

namespace MatchMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Plays the match puzzle by clicking its objects and checks what the board shows: the selected
// object, where the select panel stands, which children hang below an object, and which triggers
// and tags were recorded. The tests start with the puzzle already opened by the fixture's setup,
// then act through the pick helper and let time run where a scenario has to end. The row at the
// end describes the same solution as separate steps, so it must stay in line with the pair the
// tests use.
const std::string kMatch = "Screen.Match";
const std::string kTable = "Screen.Match.Table.";

class MatchMinigameTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("match.kelmmap", 1);
        Click("Screen.Plaque");
    }
    std::shared_ptr<CMatchMinigame> Game() const { return Find<CMatchMinigame>(kMatch); }
    void Pick(const char* name) { Click(kTable + name); }
    // Global positions are compared because the panel is a child of the minigame while the objects
    // are children of its table, so their local positions have different origins.
    vec2 PanelAt() const { return Find<CHierarchyObject2D>(kMatch + ".Frame")->GetGlobalPosition(); }
    vec2 At(const char* name) const { return Find<CHierarchyObject2D>(kTable + name)->GetGlobalPosition(); }
    // Counts direct children only. A path that names nothing gives 0, so an expected 1 also proves
    // that the owner exists.
    int ChildrenNamed(const std::string& path, const std::string& name) const
    {
        const auto owner = Object(path);
        int count = 0;
        for (int i = 0; owner && i < owner->GetChildCount(); ++i)
            count += owner->GetChild(i)->GetName() == name ? 1 : 0;
        return count;
    }
    int Finishes() const { return Count("trigger", "Minigame finished Match"); }
    // The scenarios below the minigame: the two templates and any copies.
    std::vector<std::shared_ptr<CScenario>> Scenarios() const
    {
        std::vector<std::shared_ptr<CScenario>> out;
        const auto owner = Object(kMatch);
        // Child order is kept, and the wrong-pair test relies on it when it expects the playing
        // copies to aim at A, then C.
        for (int i = 0; owner && i < owner->GetChildCount(); ++i)
            if (auto scenario = std::dynamic_pointer_cast<CScenario>(owner->GetChild(i)))
                out.push_back(scenario);
        return out;
    }
};

TEST_F(MatchMinigameTest, ASelectionCarriesThePanelAndOneEffectAndASecondClickDeselects)
{
    ASSERT_EQ(Count("trigger", "Minigame started Match"), 1);
    Pick("A");
    EXPECT_EQ(Game()->GetSelected(), Find<CWidget>(kTable + "A"));
    EXPECT_EQ(PanelAt(), At("A"));
    EXPECT_EQ(ChildrenNamed(kTable + "A", CMatchMinigame::kSelectEffectName), 1);
    const auto twinkle = Find<CScenario>(kTable + "A." + CMatchMinigame::kSelectEffectName + ".Twinkle");
    ASSERT_NE(twinkle, nullptr);
    EXPECT_TRUE(twinkle->IsPlaying());
    Pick("A");
    EXPECT_EQ(Game()->GetSelected(), nullptr);
    EXPECT_EQ(PanelAt(), vec2(-1000.0f, -1000.0f));
    // Selecting A a second time must not leave the first effect beside a new one.
    Pick("A");
    EXPECT_EQ(ChildrenNamed(kTable + "A", CMatchMinigame::kSelectEffectName), 1) << "one effect per object";
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(MatchMinigameTest, AWrongPairShakesBothObjectsOnceAndClearsTheSelection)
{
    Pick("A");
    Pick("C");
    EXPECT_EQ(Game()->GetSelected(), nullptr);
    EXPECT_EQ(PanelAt(), vec2(-1000.0f, -1000.0f));
    const auto scenarios = Scenarios();
    ASSERT_EQ(scenarios.size(), 4u) << "the templates and a copy for each object";
    std::vector<std::string> aims;
    // Only the copies play, so the two templates drop out here. A copy without a track or target
    // is listed as "?", which fails the comparison instead of dereferencing null.
    for (const auto& scenario : scenarios)
        if (scenario->IsPlaying())
            aims.push_back(scenario->GetTrack(0) && scenario->GetTrack(0)->GetTarget()
                               ? scenario->GetTrack(0)->GetTarget()->GetName()
                               : "?");
    EXPECT_EQ(aims, (std::vector<std::string>{"A", "C"}));
    Seconds(0.4f);
    // The list is read anew from the board's children, since the earlier vector still holds the
    // removed copies.
    EXPECT_EQ(Scenarios().size(), 2u) << "the copies delete themselves";
    EXPECT_EQ(Finishes(), 0);
    // The next click selects again.
    Pick("C");
    EXPECT_EQ(Game()->GetSelected(), Find<CWidget>(kTable + "C"));
}

TEST_F(MatchMinigameTest, TheRightPairEitherWayFinishesWhenTheSuccessScenarioEnds)
{
    for (const auto& [first, second] : {std::pair{"B", "D"}, std::pair{"D", "B"}})
    {
        // The fixture has already booted the scene, so it is shut down first; each order then
        // needs its own count of one finish.
        Shutdown();
        Boot("match.kelmmap", 1);
        Click("Screen.Plaque");
        Pick(first);
        Pick(second);
        EXPECT_TRUE(Find<CScenario>(kMatch + ".Glow")->IsPlaying()) << first << second;
        EXPECT_EQ(Scenarios().size(), 2u) << "no wrong-match copy";
        Seconds(0.375f);
        EXPECT_EQ(Finishes(), 0) << first << second << ": not before the scenario ends";
        // 0.375 + 0.25 = 0.625 s, past the 0.5 s scenario.
        Seconds(0.25f);
        EXPECT_EQ(Finishes(), 1) << first << second;
        EXPECT_EQ(Count("tag", "success ended"), 1);
    }
}
// While the success scenario plays the board still takes clicks; the pair
// found again goes on with the scenario that plays (it is not started over),
// and the board finishes once, when that scenario ends.
TEST_F(MatchMinigameTest, ThePairFoundAgainWhileTheSuccessPlaysFinishesOnceAtItsEnd)
{
    Pick("B");
    Pick("D");
    const auto glow = Find<CScenario>(kMatch + ".Glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(glow->IsPlaying());
    Seconds(0.25f);
    Pick("D");
    EXPECT_EQ(Game()->GetSelected(), Find<CWidget>(kTable + "D")) << "the board takes clicks while the success plays";
    Pick("B");
    EXPECT_TRUE(glow->IsPlaying());
    // 0.25 + 0.3 = 0.55 s after the first find. Had the second find restarted the scenario, it
    // would run until about 0.75 s and no finish would be counted yet.
    Seconds(0.3f);
    EXPECT_EQ(Finishes(), 1) << "the success scenario ends 0.5 s after the first find";
    EXPECT_EQ(Count("tag", "success ended"), 1);
    // Runs well past 0.75 s, so a second finish from the repeated find would show up here.
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 1);
}

} // namespace MatchMinigameTests

Tarvo::Test::SMinigameRow MatchRow()
{
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "Match";
    row.scene = "match.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.Click(MatchMinigameTests::kTable + "B"); },
                 [](MinigameRig& rig)
                 {
                     rig.Click(MatchMinigameTests::kTable + "D");
                     rig.Seconds(0.6f);
                 }};
    // C makes a wrong pair only while another object, such as B, is selected; with nothing
    // selected the click would just select C.
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.Click(MatchMinigameTests::kTable + "C");
        rig.Seconds(0.6f);
    };
    // Counts the steps done before the save: the plaque and B, leaving the click on D for
    // afterwards.
    row.saveIndex = 2; // B selected
    row.minigame = MatchMinigameTests::kMatch;
    return row;
}
