// The check-conditions minigame "Puzzle.Lock" over two switchable fields:
// F1 (symbols S00 ... S02, valid [2]) and F2 (S200, S201, valid [1]), each
// placing its symbols over 0.5 s. F1's "OnSolved" activates G1, F2's G2;
// the minigame's conditions ask whether G1 and G2 are active. Every event
// of the fields notes itself in the log.
#include "../PuzzleSceneXml.h"

#include "input/GestureEvents.h"
#include "minigames/check_conditions/CheckConditionsMinigame.h"
#include "minigames/check_conditions/SwitchableField.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <limits>
#include <set>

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
    Step(32);
    Field("F4")->SwitchToNext();
    EXPECT_EQ(Field("F4")->GetCurrentPosition(), 0) << "and forward past the last to the first";
    EXPECT_EQ(Field("F4")->GetPreviousPosition(), 3);
}

// A stored position at the ends of the int range switches to its neighbour
// round the four symbols.
struct SFarPositionCase
{
    int stored;
    bool next;
    int position;
};

class CheckConditionsFarPositionTest : public CheckConditionsMinigameTest,
                                       public testing::WithParamInterface<SFarPositionCase>
{
};

TEST_P(CheckConditionsFarPositionTest, APositionAtTheEndsOfTheIntRangeSwitchesToItsNeighbour)
{
    const SFarPositionCase& c = GetParam();
    const SFieldSpec four{"F4", 340, 4, "0"};
    Start(CheckScene(true, FieldXml(four), Symbols(four)));
    ASSERT_TRUE(SetPropertyValue(*Field("F4"), "Current Position", c.stored));
    if (c.next)
        Field("F4")->SwitchToNext();
    else
        Field("F4")->SwitchToPrev();
    EXPECT_EQ(Field("F4")->GetCurrentPosition(), c.position);
}

INSTANTIATE_TEST_SUITE_P(Ends, CheckConditionsFarPositionTest,
                         testing::Values(SFarPositionCase{2, true, 3}, SFarPositionCase{0, false, 3},
                                         SFarPositionCase{std::numeric_limits<int>::max(), true, 0},
                                         SFarPositionCase{std::numeric_limits<int>::max(), false, 2},
                                         SFarPositionCase{std::numeric_limits<int>::min(), true, 1},
                                         SFarPositionCase{std::numeric_limits<int>::min(), false, 3}));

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
// its pivot as given; T lies in a scene "Side" of its own when asked.
std::string TallScene(const std::string& pivot = "0:0", bool tallInScene = false)
{
    const std::string tall = PuzzleObject("T", "CPanel", 301, {{"Width", "60"}, {"Height", "200"}});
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
                           (tallInScene ? PuzzleObject("Side", "CBaseScene2D", 303, {}, tall) : tall) +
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

namespace CheckConditionsMinigameTests
{
// The scene text with the properties added to the first object of that name.
std::string WithSwitchProperties(std::string xml, const std::string& object, const std::string& properties)
{
    const size_t named = xml.find("NAME=\"" + object + "\"");
    const size_t schema = xml.find("<SCHEMA>", named);
    if (named == std::string::npos || schema == std::string::npos)
        return xml;
    return xml.insert(schema + 8, properties);
}

// "Puzzle", the uppermost object above the fields that can be shown and
// hidden, decides whether the fields set out their symbols at loading.
TEST_F(CheckConditionsMinigameTest, OnlyAFieldLoadedUnderAShownRootSetsOutItsSymbols)
{
    struct SRootCase
    {
        const char* visible;
        bool started;
        vec2 secondSymbol;
    };
    for (const SRootCase& row : {SRootCase{"1", true, vec2(500.0f, 500.0f)}, SRootCase{"0", false, vec2(0.0f, 0.0f)}})
    {
        Load(WithSwitchProperties(CheckScene(true), "Puzzle",
                                  std::string("<PROPERTY NAME=\"Visible\">") + row.visible + "</PROPERTY>"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Field("F1")->IsStarted(), row.started) << "root shown: " << row.visible;
        EXPECT_EQ(Field("F1")->IsSwitching(), false) << "root shown: " << row.visible;
        EXPECT_EQ(Find<CHierarchyObject2D>("S01")->GetGlobalPosition(), row.secondSymbol) << "root shown: " << row.visible;
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

TEST_F(CheckConditionsMinigameTest, AFieldWithoutValidObjectsIsNeverSolvedAndSolvingItLogsTheField)
{
    const SFieldSpec none{"F8", 300, 3, ""};
    Start(CheckScene(true, FieldXml(none), Symbols(none)));
    const std::shared_ptr<CSwitchableField> field = Field("F8");
    for (int click = 0; click < 3; ++click)
    {
        EXPECT_FALSE(field->IsSolved()) << "at position " << field->GetCurrentPosition();
        Click("F8");
        Step(32);
    }
    const int position = field->GetCurrentPosition();
    const LogCapture log;
    field->Solve();
    constexpr int kPlayThrough = 8;
    field->GetHierarchy()->FastForward(kPlayThrough);
    const std::string error = "No Valid Positions in " + field->GetFullName() + "!";
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(error) != std::string::npos; }),
              2)
        << error << "\n"
        << testing::PrintToString(lines);
    EXPECT_EQ(field->GetCurrentPosition(), position) << "the field does not change";
    EXPECT_TRUE(Notes(log).empty()) << testing::PrintToString(Notes(log));
    EXPECT_FALSE(log.Contains("Fast-forward stopped")) << "a field that can never be solved holds up no pass";
}

// The play-through's pass shows position 5 modulo 3, which is not valid: the
// field stays unsolved, and the pass puts it right once and goes on.
TEST_F(CheckConditionsMinigameTest, AFieldItsPassCannotSolveHoldsUpNoPass)
{
    const SFieldSpec past{"F13", 300, 3, "5"};
    Start(CheckScene(true, FieldXml(past), Symbols(past)));
    const std::shared_ptr<CSwitchableField> field = Field("F13");
    const LogCapture log;
    constexpr int kPlayThrough = 8;
    field->GetHierarchy()->FastForward(kPlayThrough);
    EXPECT_EQ(field->GetCurrentPosition(), 2);
    EXPECT_FALSE(field->IsSolved());
    EXPECT_FALSE(log.Contains("Fast-forward stopped"));
    EXPECT_EQ(Notes(log), (std::vector<std::string>{"F13 OnSwitchSymbol", "F13 OnSymbolSwitched", "F13 OnSolved"}));
}

TEST_F(CheckConditionsMinigameTest, AnyValidObjectSolvesOnceInPlaceAndSolveTakesTheFirst)
{
    const SFieldSpec two{"F9", 300, 3, "2|0"};
    Load(CheckScene(true, FieldXml(two), Symbols(two)));
    const std::shared_ptr<CSwitchableField> field = Field("F9");
    ASSERT_EQ(field->GetCurrentPosition(), 0);
    Step(31);
    EXPECT_FALSE(field->IsSolved()) << "the first symbol is still flying in";
    Step(1);
    EXPECT_TRUE(field->IsSolved());
    field->Solve();
    EXPECT_EQ(field->GetCurrentPosition(), 2);
}

// The field expects drags and presses. A press held on it keeps it unsolved
// until the press ends or is called off; a press that ends while a placement
// runs (here a cancelled drag's) leaves it busy until the placement is over.
TEST_F(CheckConditionsMinigameTest, APressKeepsTheFieldUnsolvedUntilItEndsAndThePlacementIsOver)
{
    const SFieldSpec held{"F11", 300, 3, "0"};
    Start(CheckScene(true, FieldXml(held), Symbols(held)));
    const std::shared_ptr<CSwitchableField> field = Field("F11");
    std::set<int> kinds;
    field->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds.count(CSwitchableField::kDragGesture), 1u);
    EXPECT_EQ(kinds.count(CSwitchableField::kPressGesture), 1u);
    ASSERT_TRUE(field->IsSolved());
    const SGestureEventInfo press(CSwitchableField::kPressGesture);
    field->GestureBegan(press);
    EXPECT_FALSE(field->IsSolved());
    field->GestureEnded(SGestureEventInfo(CSwitchableField::kDragGesture));
    EXPECT_FALSE(field->IsSolved()) << "another gesture's end";
    field->GestureEnded(press);
    EXPECT_TRUE(field->IsSolved());
    field->GestureBegan(press);
    field->GestureCancelled(press);
    EXPECT_TRUE(field->IsSolved());

    SDragGestureEventInfo drag;
    drag.position = field->GetGlobalPosition() + vec2(5.0f, 5.0f);
    field->DragStart(&drag);
    const LogCapture log;
    field->DragCancel(&drag);
    field->GestureBegan(press);
    field->GestureEnded(press);
    EXPECT_FALSE(field->IsSolved()) << "the cancelled drag's placement runs";
    Step(32);
    EXPECT_TRUE(field->IsSolved());
    EXPECT_EQ(Notes(log), (std::vector<std::string>{"F11 OnSymbolSwitched", "F11 OnSolved"}));
}

TEST_F(CheckConditionsMinigameTest, AFieldWithoutObjectsCountsAsSolvedAndNeverSwitches)
{
    const SFieldSpec empty{"F10", 300, 0, "0"};
    Start(CheckScene(true, FieldXml(empty), ""));
    const std::shared_ptr<CSwitchableField> field = Field("F10");
    EXPECT_TRUE(field->IsSolved());
    const LogCapture log;
    Click("F10");
    field->SwitchToPrev();
    EXPECT_EQ(field->GetCurrentPosition(), 0);
    EXPECT_FALSE(field->IsSwitching());
    EXPECT_FALSE(field->IsStarted());
    EXPECT_TRUE(Notes(log).empty()) << testing::PrintToString(Notes(log));
}

// Collapsed, the initial symbol (valid) stays in the store with the others.
TEST_F(CheckConditionsMinigameTest, ACollapsedFieldIsSolvedAtItsInitialObjectAndItsFirstClickShowsTheNext)
{
    const SFieldSpec collapsed{"F11", 300, 3, "1"};
    Load(CheckScene(true,
                    WithSwitchProperties(FieldXml(collapsed), "F11",
                                         "<PROPERTY NAME=\"Start Collapsed\">1</PROPERTY>"
                                         "<PROPERTY NAME=\"Initial Object\">1</PROPERTY>"),
                    Symbols(collapsed)));
    const std::shared_ptr<CSwitchableField> field = Field("F11");
    EXPECT_TRUE(field->IsSolved());
    EXPECT_EQ(field->GetCurrentPosition(), 1);
    for (const char* symbol : {"S00", "S01", "S02"})
        EXPECT_EQ(Find<CHierarchyObject2D>(symbol)->GetGlobalPosition(), vec2(500.0f, 500.0f)) << symbol;
    Click("F11");
    EXPECT_EQ(field->GetCurrentPosition(), 2);
    Step(32);
    EXPECT_EQ(Find<CHierarchyObject2D>("S02")->GetGlobalPosition(), field->GetGlobalPosition());
}

TEST_F(CheckConditionsMinigameTest, AnInitialObjectPastTheListIsTakenModuloItsLengthAndShown)
{
    const SFieldSpec five{"F12", 300, 5, "0"};
    Start(CheckScene(true, FieldXml(five), Symbols(five)));
    const std::shared_ptr<CSwitchableField> field = Field("F12");
    ASSERT_EQ(field->GetCurrentPosition(), 0);
    const std::shared_ptr<IProperty> initial = field->FindProperty("Initial Object", "");
    ASSERT_NE(initial, nullptr);
    ASSERT_TRUE(initial->SetValue(7));
    int value = -1;
    ASSERT_TRUE(initial->GetValue(value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(field->GetCurrentPosition(), 2);
    EXPECT_TRUE(field->IsSwitching());
}

// A drag up on the tall symbol and its release at the given vertical speed.
TEST_F(CheckConditionsMinigameTest, AReleaseFromFifteenUpFlicksAndAFlickStopsByItsDeceleration)
{
    struct SReleaseCase
    {
        float speed;
        bool flicks;
    };
    for (const SReleaseCase& row : {SReleaseCase{14.0f, false}, SReleaseCase{15.0f, true}})
    {
        Start(TallScene());
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<CSwitchableField> field = Field("F7");
        SDragGestureEventInfo drag;
        drag.position = vec2(10.0f, 10.0f);
        field->DragStart(&drag);
        drag.position = vec2(10.0f, 5.0f);
        drag.velocity = vec2(0.0f, -row.speed);
        field->DragUpdate(&drag);
        drag.velocity = vec2(0.0f, -1000.0f); // the end's own velocity is not used
        field->DragEnd(&drag);
        EXPECT_EQ(field->IsFlicking(), row.flicks) << row.speed;
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
    // At 1000 the flick starts at 750 and falls below 5 after 0.745 s: in the
    // 48th update of 1/64 s.
    Start(TallScene());
    const std::shared_ptr<CSwitchableField> field = Field("F7");
    SDragGestureEventInfo drag;
    drag.position = vec2(10.0f, 10.0f);
    field->DragStart(&drag);
    drag.velocity = vec2(0.0f, -1000.0f);
    field->DragUpdate(&drag);
    field->DragEnd(&drag);
    Step(47);
    EXPECT_TRUE(field->IsFlicking());
    EXPECT_EQ(field->GetCurrentPosition(), 0);
    EXPECT_NEAR(field->GetScrollOffset(), 750.0f * 0.734375f - 500.0f * 0.734375f * 0.734375f, 0.05f);
    Step(1);
    EXPECT_FALSE(field->IsFlicking());
    EXPECT_EQ(field->GetCurrentPosition(), 1);
}
} // namespace CheckConditionsMinigameTests

namespace CheckConditionsMinigameTests
{
// T lies directly in a scene whose view is scrolled 100 down: a scroll sets
// its position in that scene's frame, so its top still comes to the field's
// upper edge.
TEST_F(CheckConditionsMinigameTest, ATallSymbolInAScrolledSceneScrollsInThatScenesFrame)
{
    Start(TallScene("0:0", true));
    const std::shared_ptr<CSwitchableField> field = Field("F7");
    const auto tall = Find<CHierarchyObject2D>("Side.T");
    const auto side = Find<CBaseScene2D>("Side");
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(side, nullptr);
    ASSERT_EQ(tall->GetGlobalPosition(), field->GetGlobalPosition());
    side->SetViewPosition(vec2(0.0f, 100.0f));
    ASSERT_NE(tall->GetGlobalPosition(), field->GetGlobalPosition()) << "the scroll of the view moves T";
    EXPECT_TRUE(field->ScrollTo(30.0f));
    EXPECT_NEAR(tall->GetGlobalPosition().y, field->GetGlobalPosition().y - 30.0f, 1e-3f);
    EXPECT_NEAR(tall->GetGlobalPosition().x, field->GetGlobalPosition().x, 1e-3f);
    EXPECT_NEAR(field->GetScrollOffset(), 30.0f, 1e-3f);
}
} // namespace CheckConditionsMinigameTests

namespace CheckConditionsMinigameTests
{
// A collapsed field of no switch duration under a hidden root: its first
// switch is its start, and lands on a valid symbol at once, so it reports
// itself solved with it.
TEST_F(CheckConditionsMinigameTest, AFirstSwitchThatEndsAtOnceOnAValidSymbolReportsTheFieldSolved)
{
    const SFieldSpec instant{"F14", 300, 3, "1", "0"};
    Load(WithSwitchProperties(CheckScene(true,
                                         WithSwitchProperties(FieldXml(instant), "F14",
                                                              "<PROPERTY NAME=\"Start Collapsed\">1</PROPERTY>"),
                                         Symbols(instant)),
                              "Puzzle", "<PROPERTY NAME=\"Visible\">0</PROPERTY>"));
    const std::shared_ptr<CSwitchableField> field = Field("F14");
    ASSERT_FALSE(field->IsStarted());
    const LogCapture log;
    Click("F14");
    EXPECT_TRUE(field->IsSolved());
    EXPECT_EQ(Notes(log), (std::vector<std::string>{"F14 OnSwitchSymbol", "F14 OnSymbolSwitched", "F14 OnSolved"}));
}
} // namespace CheckConditionsMinigameTests

namespace CheckConditionsMinigameTests
{
// In the content tools' hierarchy a flick scrolls the symbol but never ends
// in a switch.
TEST_F(CheckConditionsMinigameTest, InAnEditorHierarchyAFlickNeverAdvances)
{
    m_project = std::make_shared<CRecordingProject>();
    m_scene = CHierarchy::Create(true);
    m_scene->SetProject(m_project);
    const std::string xml = TallScene();
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "editor"), true));
    const std::shared_ptr<CSwitchableField> field = Field("F7");
    ASSERT_NE(field, nullptr);
    field->StartFlick(100.0f);
    for (int frame = 0; frame < 64; ++frame)
        m_scene->Update(kStep);
    EXPECT_TRUE(field->IsFlicking());
    EXPECT_EQ(field->GetCurrentPosition(), 0);
    EXPECT_FALSE(field->IsSwitching());
}
} // namespace CheckConditionsMinigameTests
