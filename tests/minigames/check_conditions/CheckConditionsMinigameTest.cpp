// The check-conditions minigame "Puzzle.Lock" over two switchable fields:
// F1 (symbols S00 ... S02, valid [2]) and F2 (S200, S201, valid [1]), each
// placing its symbols over 0.5 s. F1's "OnSolved" activates G1, F2's G2;
// the minigame's conditions ask whether G1 and G2 are active. Every event
// of the fields notes itself in the log.
#include "../PuzzleSceneXml.h"

#include "input/GestureEvents.h"
#include "minigames/check_conditions/CheckConditionsMinigame.h"
#include "minigames/check_conditions/SwitchableField.h"
#include "support/LogCapture.h"

namespace CheckConditionsMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SFieldSpec
{
    std::string name;
    int guid;
    int symbols;
    std::string valid;
    std::string duration = "0.5";
    int target = 0; // the GUID its "OnSolved" activates
};

std::string Symbols(const SFieldSpec& field)
{
    std::string xml;
    for (int i = 0; i < field.symbols; ++i)
        xml += PuzzleObject("S" + std::to_string(field.guid % 100) + std::to_string(i), "CPanel", field.guid + 50 + i,
                            {{"Width", "30"}, {"Height", "30"}});
    return xml;
}

std::string FieldXml(const SFieldSpec& field, const std::string& objects = "")
{
    std::string list = objects;
    if (list.empty())
        for (int i = 0; i < field.symbols; ++i)
            list += (i ? "|" : "") + MinigameGuid(field.guid + 50 + i);
    std::string events;
    int guid = field.guid + 10;
    for (const char* event : {"OnSwitchSymbol", "OnSymbolSwitched"})
        events += NoteEvent(event, guid += 2, field.name + " " + event);
    std::string solved = Note("Note", guid + 3, "note: " + field.name + " OnSolved");
    if (field.target)
        solved += PuzzleObject("Open", "CActivateAction", guid + 4, {{"Target", MinigameGuid(field.target)}});
    events += PuzzleObject("OnSolved", "CHierarchyObject", guid + 2, {}, solved);
    return PuzzleObject(field.name, "CSwitchableField", field.guid,
                        {{"Transformation.Position", At(float(field.guid % 100) * 10.0f, 0.0f)},
                         {"Width", "40"},
                         {"Height", "40"},
                         {"Objects", list},
                         {"Widget Store", MinigameGuid(290)},
                         {"Switch Duration", field.duration},
                         {"Valid Objects", field.valid}},
                        events);
}

const SFieldSpec kF1{"F1", 300, 3, "2", "0.5", 400};
const SFieldSpec kF2{"F2", 320, 2, "1", "0.5", 401};

std::string Target(const char* name, int guid)
{
    return PuzzleObject(name, "CGameObject", guid, {{"Width", "10"}, {"Height", "10"}, {"No Input", "1"}});
}

std::string CheckScene(bool all, const std::string& fields = FieldXml(kF1) + FieldXml(kF2),
                       const std::string& symbols = Symbols(kF1) + Symbols(kF2))
{
    const std::string conditions =
        PuzzleObject("Conditions", "CHierarchyObject", 280, {},
                     PuzzleObject("G1Open", "CIsActiveCondition", 281, {{"Target", MinigameGuid(400)}}) +
                         PuzzleObject("G2Open", "CIsActiveCondition", 282, {{"Target", MinigameGuid(401)}}));
    return PuzzleScene("CCheckConditionsMinigame", {{"All conditions must be true", all ? "1" : "0"}},
                       fields + conditions,
                       PuzzleObject("Store", "CWidget", 290, {{"Transformation.Position", "500:500"}}) + symbols +
                           Target("G1", 400) + Target("G2", 401));
}

class CheckConditionsMinigameTest : public PuzzleSceneTest
{
protected:
    std::shared_ptr<CSwitchableField> Field(const char* name) const
    {
        return Find<CSwitchableField>(std::string("Puzzle.Lock.") + name);
    }
    void Click(const char* name) { Field(name)->Click(0, vec2(5.0f, 5.0f)); }
    // The notes of the fields' events, in order.
    static std::vector<std::string> Notes(const LogCapture& log)
    {
        std::vector<std::string> notes;
        for (const std::string& line : log.Lines())
            if (const size_t at = line.find("note: "); at != std::string::npos)
                notes.push_back(line.substr(at + 6));
        return notes;
    }
    // Launched, and the fields' first placement from the store is over.
    void Start(const std::string& xml)
    {
        Load(xml);
        m_base->LaunchGame();
        Step(40);
    }
};

TEST_F(CheckConditionsMinigameTest, WithAllSetTheUpdateThatPlacesTheSecondFieldFinishes)
{
    Start(CheckScene(true));
    Click("F1");
    Click("F1");
    EXPECT_EQ(Field("F1")->GetCurrentPosition(), 1) << "a click during a switch does nothing";
    Step(32);
    Click("F1");
    Step(32);
    EXPECT_TRUE(Field("F1")->IsSolved());
    EXPECT_TRUE(Find<CGameObject>("G1")->IsActive()) << "F1's OnSolved activated G1";
    EXPECT_FALSE(m_base->IsFinished()) << "G2 is still inactive";
    Click("F2");
    Step(31);
    EXPECT_FALSE(m_base->IsFinished()) << "F2's placement still runs";
    Step(1);
    EXPECT_TRUE(m_base->IsFinished()) << "the update that ends F2's placement";
    EXPECT_FALSE(m_base->IsSkipped());
}

TEST_F(CheckConditionsMinigameTest, WithoutAllTheFirstSolvedFieldFinishes)
{
    Start(CheckScene(false));
    Click("F1");
    Step(32);
    Click("F1");
    Step(31);
    EXPECT_FALSE(m_base->IsFinished());
    Step(1);
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(CheckConditionsMinigameTest, ConditionsThatHoldBeforeTheLaunchFinishAtTheFirstUpdateAfterIt)
{
    Load(CheckScene(false));
    Find<CGameObject>("G2")->Activate();
    Step(2);
    EXPECT_FALSE(m_base->IsFinished()) << "not launched";
    m_base->LaunchGame();
    Step(1);
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(CheckConditionsMinigameTest, AnAnimatedSwitchFiresItsEventsAtItsStartAndEnd)
{
    Start(CheckScene(true));
    Click("F1");
    Step(32);
    const LogCapture log;
    Click("F1");
    EXPECT_EQ(Notes(log), std::vector<std::string>{"F1 OnSwitchSymbol"});
    EXPECT_FALSE(Field("F1")->IsSolved()) << "not while the symbols fly";
    Step(32);
    EXPECT_EQ(Notes(log), (std::vector<std::string>{"F1 OnSwitchSymbol", "F1 OnSymbolSwitched", "F1 OnSolved"}));
    const auto shown = Find<CHierarchyObject2D>("S02");
    const auto left = Find<CHierarchyObject2D>("S01");
    EXPECT_EQ(shown->GetGlobalPosition(), Field("F1")->GetGlobalPosition());
    EXPECT_EQ(left->GetGlobalPosition(), vec2(500.0f, 500.0f)) << "the symbol left flew to the store";
}

TEST_F(CheckConditionsMinigameTest, SwitchingBackFromTheFirstSymbolWrapsToTheLast)
{
    const SFieldSpec four{"F4", 340, 4, "0"};
    Start(CheckScene(true, FieldXml(four), Symbols(four)));
    ASSERT_EQ(Field("F4")->GetCurrentPosition(), 0);
    Field("F4")->SwitchToPrev();
    EXPECT_EQ(Field("F4")->GetCurrentPosition(), 3);
    EXPECT_EQ(Field("F4")->GetPreviousPosition(), 0);
}

TEST_F(CheckConditionsMinigameTest, ASwitchWithoutDurationPlacesAtOnceWithItsEventsInOrder)
{
    const SFieldSpec instant{"F5", 360, 2, "1", "0"};
    Start(CheckScene(true, FieldXml(instant), Symbols(instant)));
    const LogCapture log;
    Click("F5");
    EXPECT_FALSE(Field("F5")->IsSwitching());
    EXPECT_TRUE(Field("F5")->IsSolved());
    EXPECT_EQ(Notes(log), (std::vector<std::string>{"F5 OnSwitchSymbol", "F5 OnSymbolSwitched", "F5 OnSolved"}));
    EXPECT_EQ(Find<CHierarchyObject2D>("S601")->GetGlobalPosition(), Field("F5")->GetGlobalPosition());
}

TEST_F(CheckConditionsMinigameTest, AnUnresolvedSymbolEndsTheSwitchAtOnceWithAnErrorNamingTheField)
{
    // The second symbol names an object that does not exist.
    const SFieldSpec broken{"F6", 380, 1, "1"};
    Start(CheckScene(true, FieldXml(broken, MinigameGuid(430) + "|" + MinigameGuid(999)), Symbols(broken)));
    const LogCapture log;
    Click("F6");
    EXPECT_FALSE(Field("F6")->IsSwitching()) << "no switch left under way";
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("does not resolve") != std::string::npos &&
                                       line.find("F6") != std::string::npos;
                            }),
              1)
        << testing::PrintToString(lines);
    EXPECT_EQ(Notes(log), (std::vector<std::string>{"F6 OnSwitchSymbol", "F6 OnSymbolSwitched", "F6 OnSolved"}));
    Click("F6");
    EXPECT_EQ(Field("F6")->GetCurrentPosition(), 0) << "the next click switches again";
}

TEST_F(CheckConditionsMinigameTest, ThePlayThroughsFastForwardShowsTheFirstValidSymbol)
{
    Start(CheckScene(true));
    const LogCapture log;
    // A save's fast forward leaves the field as the player set it.
    Field("F1")->GetHierarchy()->FastForward(1);
    EXPECT_EQ(Field("F1")->GetCurrentPosition(), 0);
    constexpr int kPlayThrough = 8;
    Field("F1")->GetHierarchy()->FastForward(kPlayThrough);
    EXPECT_EQ(Field("F1")->GetCurrentPosition(), 2);
    EXPECT_TRUE(Field("F1")->IsSolved());
    // The pass puts every unsolved field right, F1 first.
    EXPECT_EQ(Notes(log), (std::vector<std::string>{"F1 OnSwitchSymbol", "F1 OnSymbolSwitched", "F1 OnSolved",
                                                    "F2 OnSwitchSymbol", "F2 OnSymbolSwitched", "F2 OnSolved"}));
    EXPECT_EQ(Find<CHierarchyObject2D>("S02")->GetGlobalPosition(), Field("F1")->GetGlobalPosition());
}
} // namespace CheckConditionsMinigameTests

namespace CheckConditionsMinigameTests
{
TEST_F(CheckConditionsMinigameTest, ASaveMidPlayKeepsTheSymbolsAndTheGameFinishesAfterTheLoad)
{
    Start(CheckScene(true));
    Click("F1");
    Step(32);
    Click("F1");
    Step(32);
    ASSERT_TRUE(Find<CGameObject>("G1")->IsActive());
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    m_base->EnterLocation();
    EXPECT_EQ(Field("F1")->GetCurrentPosition(), 2);
    EXPECT_EQ(Find<CHierarchyObject2D>("S02")->GetGlobalPosition(), Field("F1")->GetGlobalPosition())
        << "a started field keeps the places it was saved with";
    Step(1);
    EXPECT_FALSE(m_base->IsFinished());
    Click("F2");
    Step(32);
    EXPECT_TRUE(m_base->IsFinished());
}
} // namespace CheckConditionsMinigameTests

namespace CheckConditionsMinigameTests
{
// A field of 60 x 60 whose first symbol T is 200 pixels tall (the second, U, fits),
// its pivot as given.
std::string TallScene(const std::string& pivot = "0:0")
{
    const std::string field = PuzzleObject("F7", "CSwitchableField", 300,
                                           {{"Transformation.Pivot", pivot},
                                            {"Width", "60"},
                                            {"Height", "60"},
                                            {"No Input", "0"},
                                            {"Objects", MinigameGuid(301) + "|" + MinigameGuid(302)},
                                            {"Widget Store", MinigameGuid(290)},
                                            {"Switch Duration", "0.25"},
                                            {"Valid Objects", "1"}});
    return PuzzleScene("CCheckConditionsMinigame", {}, field,
                       PuzzleObject("Store", "CWidget", 290, {{"Transformation.Position", "500:500"}}) +
                           PuzzleObject("T", "CPanel", 301, {{"Width", "60"}, {"Height", "200"}}) +
                           PuzzleObject("U", "CPanel", 302, {{"Width", "60"}, {"Height", "60"}}));
}

// With the field's pivot 50 down, offsets still count from the field's upper
// edge: offset 0 puts the symbol's top there, and the symbol goes down at
// most as far as the pivot lies.
TEST_F(CheckConditionsMinigameTest, ATallSymbolsOffsetCountsFromTheFieldsUpperEdge)
{
    Start(TallScene("0:50"));
    const std::shared_ptr<CSwitchableField> field = Field("F7");
    const auto tall = Find<CHierarchyObject2D>("T");
    vec2 edge;
    field->LocalToGlobal(edge, vec2(0.0f, 0.0f), true);
    EXPECT_TRUE(field->ScrollTo(0.0f));
    EXPECT_FLOAT_EQ(tall->GetGlobalPosition().y, edge.y) << "the top on the field's upper edge";
    EXPECT_FLOAT_EQ(field->GetScrollOffset(), 0.0f);
    EXPECT_TRUE(field->ScrollTo(-50.0f));
    EXPECT_FLOAT_EQ(tall->GetGlobalPosition().y, edge.y + 50.0f);
    EXPECT_FLOAT_EQ(field->GetScrollOffset(), -50.0f);
    EXPECT_FALSE(field->ScrollTo(-60.0f)) << "held at the pivot's height";
    EXPECT_FLOAT_EQ(field->GetScrollOffset(), -50.0f);
}

TEST_F(CheckConditionsMinigameTest, ATallSymbolScrollsWithADragAndAFlickSwitchesToTheNext)
{
    Start(TallScene());
    const std::shared_ptr<CSwitchableField> field = Field("F7");
    const auto tall = Find<CHierarchyObject2D>("T");
    ASSERT_EQ(tall->GetGlobalPosition(), vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(field->GetScrollOffset(), 0.0f);

    SDragGestureEventInfo drag;
    drag.position = vec2(10.0f, 10.0f);
    field->DragStart(&drag);
    drag.position = vec2(10.0f, -20.0f);
    drag.velocity = vec2(0.0f, -5.0f);
    field->DragUpdate(&drag);
    EXPECT_FLOAT_EQ(field->GetScrollOffset(), 30.0f) << "the symbol follows the pointer up";
    EXPECT_FLOAT_EQ(tall->GetGlobalPosition().y, -30.0f);
    EXPECT_EQ(field->GetGlobalPosition(), vec2(0.0f, 0.0f)) << "the field itself stays";
    EXPECT_FALSE(field->ScrollTo(1000.0f)) << "held at three times the overhang";
    EXPECT_FLOAT_EQ(field->GetScrollOffset(), 420.0f);
    field->SetScrollOffset(30.0f);
    // A slow release flies the symbol back onto the field.
    field->DragEnd(&drag);
    EXPECT_FALSE(field->IsFlicking());
    Step(20);
    EXPECT_EQ(tall->GetGlobalPosition(), vec2(0.0f, 0.0f));
    EXPECT_EQ(field->GetCurrentPosition(), 0);

    // A fast one flicks, and the flick ends in a switch.
    drag.position = vec2(10.0f, 10.0f);
    field->DragStart(&drag);
    drag.position = vec2(10.0f, 0.0f);
    drag.velocity = vec2(0.0f, -100.0f);
    field->DragUpdate(&drag);
    field->DragEnd(&drag);
    EXPECT_TRUE(field->IsFlicking());
    Step(8);
    EXPECT_FALSE(field->IsFlicking()) << "a speed of 100 falls below 5 within 0.1 s";
    EXPECT_EQ(field->GetCurrentPosition(), 1);
}
} // namespace CheckConditionsMinigameTests

namespace CheckConditionsMinigameTests
{
// The group holds no condition at all, only a plain object.
TEST_F(CheckConditionsMinigameTest, AGroupWithoutConditionsHoldsOnlyWithAll)
{
    for (const bool all : {true, false})
    {
        Load(PuzzleScene(
            "CCheckConditionsMinigame", {{"All conditions must be true", all ? "1" : "0"}},
            PuzzleObject("Conditions", "CHierarchyObject", 280, {}, PuzzleObject("Plain", "CHierarchyObject", 281))));
        m_base->LaunchGame();
        Step(2);
        EXPECT_EQ(m_base->IsFinished(), all) << (all ? "all" : "any");
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}
} // namespace CheckConditionsMinigameTests
