// The switchboard "Puzzle.Lock": switches S1 -> E1, S2 -> E1 and E2,
// S3 -> E2; both elements need one connection, show pictures e0 ... e2
// (f0 ... f2) and cross-fade over 0.5 s (32 frames). E1 may play the 1 s
// scenario "Overload" (a slide of the panel "Slider") when overloaded.
#include "../PuzzleSceneXml.h"

#include "minigames/crossed_wires/CrossedWiresMinigame.h"
#include "objects/Scenario.h"

namespace CrossedWiresMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Tests a puzzle board whose switches add and remove connections on elements, from a click through
// the fades to a finish or a reset. WiresScene turns an SBoard into scene text, Start loads and
// launches it, and the tests then drive it with Click and Step and compare the short strings from
// Checks and Counts. A click that changes an element starts a fade, and the board judges the
// result only when the fades have ended, so a test steps 33 frames where the next click must
// count. Tests of the fade count, the wiring or the solution state call an element or a switch
// directly.
struct SBoard
{
    // False leaves E1's "Max Exceeded Scenario" empty, so an overload has nothing to play and the
    // board resets as soon as the fade ends.
    bool scenario = true;
    // The entry at index n is the picture for n connections; the third one lets E1 show an
    // overload of 2.
    std::string e1Textures = "e0.png|e1.png|e2.png";
    // With "1" a second connection is an overload. A skip also fills E1 to this number, so "0"
    // leaves it with none.
    std::string e1Maximum = "1";
};

std::string Element(const char* name, int guid, const std::string& textures, const std::string& maximum,
                    const std::string& scenario)
{
    return PuzzleObject(name, "CCrossedWiresMGElement", guid,
                        {{"Width", "40"},
                         {"Height", "20"},
                         {"State Textures", textures},
                         {"Fade Time", "0.5"},
                         {"Max Active Connections", maximum},
                         {"Max Exceeded Scenario", scenario}});
}

// The required flag is the state a skip gives the switch. Play may end in another one: S1 with S3
// also gives both elements their one connection.
std::string Switch(const char* name, int guid, std::initializer_list<int> elements, bool required)
{
    return PuzzleObject(name, "CCrossedWiresMGButton", guid,
                        {{"Width", "20"},
                         {"Height", "20"},
                         {"ConnectedElements", GuidList(elements)},
                         {"Required for solution", required ? "1" : "0"}});
}

std::string WiresScene(const SBoard& board = SBoard())
{
    // The switches find their elements by GUID, so the numbers in their lists must match 300 and
    // 310 here. S2 alone gives both elements one connection and solves the board; S1 and S2
    // together give E1 two.
    const std::string pieces =
        Element("E1", 300, board.e1Textures, board.e1Maximum, board.scenario ? MinigameGuid(500) : "") +
        Element("E2", 310, "f0.png|f1.png|f2.png", "1", "") + Switch("S1", 320, {300}, false) +
        Switch("S2", 321, {300, 310}, true) + Switch("S3", 322, {310}, false);
    return PuzzleScene("CCrossedWiresMinigame", {}, pieces,
                       PuzzleObject("Slider", "CPanel", 499) +
                           SlidingScenarioXml("Overload", MinigameGuid, 500, 499, 1.0f) +
                           // Outside the board: no set-up reaches it.
                           Element("Loose", 330, "g0.png|g1.png", "1", ""));
}

class CrossedWiresMinigameTest : public PuzzleSceneTest
{
protected:
    std::shared_ptr<CCrossedWiresMinigame> Board() const { return Find<CCrossedWiresMinigame>("Puzzle.Lock"); }
    // Within the fixture this name hides the free function that writes an element's scene text, as
    // Switch below does with its own namesake. WiresScene stands outside the class and still gets
    // the free ones.
    std::shared_ptr<CCrossedWiresMGElement> Element(const char* name) const
    {
        return Find<CCrossedWiresMGElement>(std::string("Puzzle.Lock.") + name);
    }
    std::shared_ptr<CCrossedWiresMGButton> Switch(int n) const
    {
        return Find<CCrossedWiresMGButton>("Puzzle.Lock.S" + std::to_string(n));
    }
    void Click(int n, int kind = 0) { Switch(n)->Click(kind, vec2(5.0f, 5.0f)); }
    // One digit per switch, S1 first: "010" means that only S2 is on.
    std::string Checks() const
    {
        std::string checks;
        for (int n = 1; n <= 3; ++n)
            checks += Switch(n)->IsChecked() ? '1' : '0';
        return checks;
    }
    // E1's connections, then E2's: S1 and S2 on give "2,1".
    std::string Counts() const
    {
        return std::to_string(Element("E1")->GetActiveConnections()) + "," +
               std::to_string(Element("E2")->GetActiveConnections());
    }
    void Start(const SBoard& board = SBoard())
    {
        Load(WiresScene(board));
        m_base->LaunchGame();
    }
};

TEST_F(CrossedWiresMinigameTest, TheSolvingSwitchFinishesWhenItsFadesHaveEnded)
{
    Start();
    Click(2);
    EXPECT_EQ(Counts(), "1,1");
    EXPECT_EQ(Board()->GetRunningFades(), 2);
    // A fade takes 32 frames, so 31 steps stop just short of its end and 2 more pass it.
    Step(31);
    EXPECT_FALSE(m_base->IsFinished()) << "the fades still run";
    Step(2);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(m_base->IsSkipped());
    EXPECT_EQ(Element("E1")->GetTextureName(), "e1.png");
    EXPECT_EQ(Element("E1")->GetFadePanel()->GetTextureName(), "e0.png") << "the picture left faded out above";
}

TEST_F(CrossedWiresMinigameTest, AnOverloadPlaysItsScenarioAndTheBoardResetsAtTheScenariosEnd)
{
    Start();
    Click(1);
    Click(3);
    EXPECT_EQ(Checks(), "100") << "clicks are ignored through a fade";
    Step(33);
    EXPECT_EQ(Counts(), "1,0");
    // S2 feeds E1, which already has one connection from S1, and so takes it past its maximum of
    // 1.
    Click(2);
    EXPECT_EQ(Counts(), "2,1");
    Step(33);
    const auto overload = Find<CScenario>("Overload");
    EXPECT_TRUE(overload->IsPlaying()) << "E1 ended its fade overloaded";
    EXPECT_EQ(Checks(), "110") << "no reset at the fade's end while the scenario plays";
    Click(3);
    EXPECT_EQ(Checks(), "110") << "clicks are ignored through the scenario";
    // The scenario's 1 s is 64 frames and it started within the 33 steps above, so 70 more run
    // past its end.
    Step(70);
    EXPECT_FALSE(overload->IsPlaying());
    EXPECT_EQ(Checks(), "000");
    EXPECT_EQ(Counts(), "0,0");
    EXPECT_EQ(Element("E1")->GetTextureName(), "e0.png");
    EXPECT_EQ(Element("E2")->GetTextureName(), "f0.png");
    EXPECT_FALSE(m_base->IsFinished());
    // Clicked with no step after the checks: had the reset left anything that blocks input, the
    // board could not finish 33 frames later.
    Click(2);
    Step(33);
    EXPECT_TRUE(m_base->IsFinished()) << "the board plays again after the reset";
}

TEST_F(CrossedWiresMinigameTest, WithoutAScenarioTheResetComesAtTheFadesEnd)
{
    SBoard board;
    board.scenario = false;
    Start(board);
    Click(1);
    Step(33);
    Click(2);
    Step(31);
    EXPECT_EQ(Checks(), "110");
    Step(2);
    EXPECT_EQ(Checks(), "000");
    EXPECT_EQ(Counts(), "0,0");
}

TEST_F(CrossedWiresMinigameTest, OnlyALeftClickChangesASwitch)
{
    Start();
    // S2 is the switch to try, since one accepted click on it would show in all three checks
    // below: "010", "1,1" and two fades.
    for (int kind : {1, 2, 3})
        Click(2, kind);
    Switch(2)->MouseButtonDown(2, vec2(5.0f, 5.0f));
    EXPECT_EQ(Checks(), "000");
    EXPECT_EQ(Counts(), "0,0");
    EXPECT_EQ(Board()->GetRunningFades(), 0);
}

TEST_F(CrossedWiresMinigameTest, SwitchesTakeNoInputBeforeTheLaunch)
{
    Load(WiresScene());
    Click(1);
    EXPECT_EQ(Checks(), "000");
    // Ignoring the click is not enough: a switch that is not in play must not announce a gesture
    // either.
    std::set<int> gestures;
    Switch(1)->GetExpectedGestures(gestures);
    EXPECT_TRUE(gestures.empty());
}

TEST_F(CrossedWiresMinigameTest, ALeavingPictureOutsideTheListChangesWithoutAFade)
{
    // E1 has pictures for 0 and 1 only: a second connection counts without
    // a picture, and its removal leaves "entry 2", which does not exist.
    SBoard board;
    board.scenario = false;
    board.e1Textures = "e0.png|e1.png";
    board.e1Maximum = "2";
    Start(board);
    Click(1);
    Step(33);
    // Added to E1 directly, because a click on S2 would feed E2 as well and start a fade there.
    Element("E1")->AddConnection();
    EXPECT_EQ(Board()->GetRunningFades(), 0) << "no picture for 2";
    Element("E1")->RemoveConnection();
    EXPECT_EQ(Element("E1")->GetActiveConnections(), 1u);
    EXPECT_EQ(Element("E1")->GetTextureName(), "e1.png");
    EXPECT_EQ(Board()->GetRunningFades(), 0) << "nothing to fade from, so no fade to wait for";
}

TEST_F(CrossedWiresMinigameTest, AnElementWithoutAFadePanelChangesItsPictureAndCountsNoFade)
{
    Start();
    // An element the set-up did not reach has no fade panel.
    const auto late = Find<CCrossedWiresMGElement>("Loose");
    ASSERT_NE(late, nullptr);
    ASSERT_EQ(late->GetFadePanel(), nullptr);
    // The owner is set by hand so that a fade would be counted on this board; otherwise the zero
    // below would prove nothing.
    late->SetOwner(Board());
    late->AddConnection();
    EXPECT_EQ(late->GetTextureName(), "g1.png");
    EXPECT_EQ(Board()->GetRunningFades(), 0) << "no fade starts, so none is counted";
    // S2 starts real fades on E1 and E2. Once both have ended, a wrongly counted one would still
    // show as 1.
    Click(2);
    Step(33);
    EXPECT_EQ(Board()->GetRunningFades(), 0);
}

TEST_F(CrossedWiresMinigameTest, ASkipShowsTheSolutionAndNoFadeIsLeftCounting)
{
    // E1's maximum of 0 fills to the picture of 0, which has no picture to
    // fade from.
    SBoard board;
    board.e1Maximum = "0";
    Start(board);
    m_base->InvokeSkip();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Checks(), "010") << "the switches at \"Required for solution\"";
    // A skip takes the counts from each element's maximum, not from the switches: S2 is on and
    // wired to E1, yet E1 stays at 0.
    EXPECT_EQ(Counts(), "0,1");
    EXPECT_EQ(Element("E1")->GetTextureName(), "e0.png");
    EXPECT_EQ(Element("E2")->GetTextureName(), "f1.png");
    EXPECT_EQ(Board()->GetRunningFades(), 1) << "only E2 fades";
    Step(33);
    EXPECT_EQ(Board()->GetRunningFades(), 0);
}

// A switch set to the solution takes the state "Required for solution" asks
// for, either way, and leaves its elements' counts to the caller.
TEST_F(CrossedWiresMinigameTest, ASwitchSetToTheSolutionTakesItsRequiredStateAlone)
{
    Start();
    Click(1);
    ASSERT_EQ(Checks(), "100");
    const std::string counts = Counts();
    // S1 goes off, S2 goes on and S3 stays off, so both directions are covered.
    for (int n = 1; n <= 3; ++n)
        Switch(n)->SetToSolution();
    EXPECT_EQ(Checks(), "010");
    EXPECT_EQ(Counts(), counts) << "no connection is added or removed";
}

// The wiring of a switch feeds each entry in turn: an element listed twice
// gets two connections per change, an entry whose element is gone is
// passed over.
TEST_F(CrossedWiresMinigameTest, AnElementWiredTwiceIsFedTwiceAndAGoneEntryIsPassedOver)
{
    Start();
    // 300 is E1, listed twice, 310 is E2, and 999 is the entry without an element.
    ASSERT_TRUE(Switch(1)->FindProperty("ConnectedElements", "")->SetFromString(GuidList({300, 999, 310, 300})));
    // SetChecked changes the state alone; UpdateConnections then adds or removes by that state, so
    // the state must be set first.
    Switch(1)->SetChecked(true);
    Switch(1)->UpdateConnections();
    EXPECT_EQ(Counts(), "2,1");
    Switch(1)->SetChecked(false);
    Switch(1)->UpdateConnections();
    EXPECT_EQ(Counts(), "0,0");
}

TEST_F(CrossedWiresMinigameTest, TheCountsAreSavedAndTheFadePanelsAreNotMadeTwice)
{
    Start();
    Click(1);
    Step(33);
    // A fatal failure inside SaveAndReload returns only from that function; the macro makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    m_base->EnterLocation();
    EXPECT_EQ(Counts(), "1,0");
    EXPECT_EQ(Element("E1")->GetChildCount(), 1) << "the saved fade panel is taken again";
    // E1's restored connection and E2's new one solve the board with S1 and S3 on and S2 off: the
    // finish goes by the counts, not by "Required for solution".
    Click(3);
    Step(33);
    EXPECT_TRUE(m_base->IsFinished());
}
} // namespace CrossedWiresMinigameTests
