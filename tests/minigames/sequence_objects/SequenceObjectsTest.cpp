// The sequence objects through the rig (tests/fixtures/minigames/
// sequence_objects.kelmmap): "Door" judges S0..S2 and lets a mistake pass
// until the end; "Row" resets at once over T0..T3; "Marked" has a hint target
// and a "Symbol count" beyond its ten slots.
#include "minigames/support/MinigameRig.h"

#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/logic/Comment.h"
#include "game/services/CommentService.h"
#include "minigames/sequence_objects/SequenceObjects.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <limits>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// A symbol that notes where its clicks come at.
class CSequenceClickProbe : public CWidget
{
    TARVO_DECLARE_CLASS(CSequenceClickProbe, CWidget)

public:
    void Click(int kind, const vec2& position) override
    {
        clicks.push_back(position);
        CWidget::Click(kind, position);
    }
    std::vector<vec2> clicks;
};

TARVO_IMPLEMENT_CLASS(CSequenceClickProbe, 0)

bool CSequenceClickProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo::Test

namespace SequenceObjectsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kDoor = "Screen.Door";
const std::string kRow = "Screen.Row";
const std::string kMarked = "Screen.Marked";

class SequenceObjectsTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("sequence_objects.kelmmap", 1); }
    // Clicks the symbols of the prefix ("S", "T", "U") by index.
    void Press(const std::string& prefix, const std::vector<int>& order)
    {
        for (const int index : order)
            Click("Screen." + prefix + std::to_string(index));
    }
    std::vector<std::string> Tags() const { return TagsFrom(0); }
};

struct SDoorCase
{
    std::vector<int> order;
    std::vector<std::string> tags;
    bool resolved;
    bool failed; // a hidden mistake in the attempt now open
};

TEST_F(SequenceObjectsTest, TheDoorJudgesTheWholeOrderAndResetsOnlyAtTheEndOfAFailedAttempt)
{
    const std::vector<SDoorCase> cases = {
        {{0, 1, 2}, {"door correct", "door correct", "door correct", "door solved"}, true, false},
        {{0, 2, 2}, {"door correct", "door correct", "door correct", "door reset"}, false, false},
        {{0, 2, 1}, {"door correct", "door correct", "door reset"}, false, false},
        {{0, 2}, {"door correct", "door correct"}, false, true},
        {{1, 0, 1, 2}, {"door correct", "door correct", "door reset", "door correct"}, false, true},
    };
    for (const SDoorCase& row : cases)
    {
        Shutdown();
        Boot("sequence_objects.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        Press("S", row.order);
        EXPECT_EQ(Tags(), row.tags) << testing::PrintToString(row.order);
        const auto door = Find<CSequenceObject>(kDoor);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->IsResolved(), row.resolved) << testing::PrintToString(row.order);
        EXPECT_EQ(door->HasFailed(), row.failed) << testing::PrintToString(row.order);
    }
}

// A stored "current_symbol" at the ends of the int range: past the last
// symbol a press ends the attempt and starts over; below the first it is a
// mistake the door lets pass.
struct SStoredSymbolCase
{
    int stored;
    std::vector<std::string> tags;
    int after;
};

class SequenceStoredSymbolTest : public SequenceObjectsTest, public testing::WithParamInterface<SStoredSymbolCase>
{
};

TEST_P(SequenceStoredSymbolTest, APressFromAStoredSymbolAtTheEndsOfTheIntRangeIsJudged)
{
    const SStoredSymbolCase& c = GetParam();
    const auto door = Find<CSequenceObject>(kDoor);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(SetPropertyValue(*door, "current_symbol", c.stored));
    Press("S", {0});
    EXPECT_EQ(Tags(), c.tags);
    EXPECT_EQ(door->GetCurrentSymbol(), c.after);
    EXPECT_FALSE(door->IsResolved());
}

INSTANTIATE_TEST_SUITE_P(Ends, SequenceStoredSymbolTest,
                         testing::Values(SStoredSymbolCase{std::numeric_limits<int>::max(), {"door reset"}, 0},
                                         SStoredSymbolCase{std::numeric_limits<int>::min(),
                                                           {"door correct"},
                                                           std::numeric_limits<int>::min() + 1}));

TEST_F(SequenceObjectsTest, ASolvedDoorIgnoresFurtherPressesAndResets)
{
    Press("S", {0, 1, 2});
    const size_t solvedAt = Journal().size();
    Press("S", {0, 1, 2, 0});
    ASSERT_TRUE(Call(kDoor, "ResetSequence"));
    Frames(1);
    EXPECT_TRUE(TagsFrom(solvedAt).empty()) << testing::PrintToString(TagsFrom(solvedAt));
    EXPECT_EQ(Count("tag", "door solved"), 1);
}

TEST_F(SequenceObjectsTest, ResetSequenceReturnsToTheFirstSymbolAndKeepsAHiddenMistake)
{
    Press("S", {0, 2});
    const auto door = Find<CSequenceObject>(kDoor);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->HasFailed());
    ASSERT_TRUE(Call(kDoor, "ResetSequence"));
    EXPECT_EQ(door->GetCurrentSymbol(), 0);
    EXPECT_TRUE(door->HasFailed());
    EXPECT_EQ(Count("tag", "door reset"), 1);
    // Inactive: nothing.
    door->SetActive(false);
    ASSERT_TRUE(Call(kDoor, "ResetSequence"));
    EXPECT_EQ(Count("tag", "door reset"), 1);
}

TEST_F(SequenceObjectsTest, APressWhileTheCursorHoldsAnItemChangesNothing)
{
    const auto item = Find<CItem>("Screen.Items.Key");
    ASSERT_NE(item, nullptr);
    GiveItem("Key");
    ASSERT_FALSE(HasFatalFailure());
    const auto inventory = CInventory::GetInstance();
    inventory->SetPickedItemForSearch(item);
    Press("S", {0, 1});
    EXPECT_TRUE(Tags().empty()) << testing::PrintToString(Tags());
    EXPECT_EQ(Find<CSequenceObject>(kDoor)->GetCurrentSymbol(), 0);
    // The list object does not look at the cursor.
    Press("T", {0});
    EXPECT_EQ(Count("tag", "row correct"), 1);
    inventory->SetPickedItemForSearch(nullptr);
    Press("S", {0});
    EXPECT_EQ(Count("tag", "door correct"), 1);
}

// Each kind hands out a shared pointer of its own class to itself; one made
// without a shared pointer has none to hand out.
TEST_F(SequenceObjectsTest, EachKindHandsOutItselfAsItsOwnClass)
{
    const auto door = Find<CSequenceObject>(kDoor);
    const auto row = Find<CSequenceObject2>(kRow);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(row, nullptr);
    const std::shared_ptr<CSequenceObject> doorSelf = door->GetSelf();
    const std::shared_ptr<CSequenceObject2> rowSelf = row->GetSelf();
    EXPECT_EQ(doorSelf, door);
    EXPECT_EQ(rowSelf, row);
    CSequenceObject loose;
    EXPECT_EQ(loose.GetSelf(), nullptr);
}

TEST_F(SequenceObjectsTest, TheListObjectResetsAtAnyWrongClick)
{
    Press("T", {0, 1, 2, 0});
    EXPECT_EQ(Tags(), (std::vector<std::string>{"row correct", "row correct", "row correct", "row reset"}));
    const auto row = Find<CSequenceObject2>(kRow);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCurrentSymbol(), 0u);
    Press("T", {0, 1, 2, 3, 3});
    EXPECT_EQ(Count("tag", "row solved"), 1);
    EXPECT_EQ(Count("tag", "row reset"), 1) << "a solved row ignores presses";
    EXPECT_TRUE(row->IsResolved());
}

TEST_F(SequenceObjectsTest, TheHintStandsOnTheNextSymbolUntilSolvedAndTheFastForwardPressesIt)
{
    const auto door = Find<CSequenceObject>(kDoor);
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->OffersUseHint()) << "no hint before SetCanShowHint";
    ASSERT_TRUE(Call(kDoor, "SetCanShowHint"));
    EXPECT_TRUE(door->OffersUseHint());
    EXPECT_EQ(door->GetGPActionHint(), "Touch the carvings in order");
    const auto symbol = [&](int index) { return Find<CHierarchyObject2D>("Screen.S" + std::to_string(index)); };
    EXPECT_EQ(door->GetGlobalPosition(), symbol(0)->GetGlobalPosition());
    Press("S", {0});
    EXPECT_EQ(door->GetGlobalPosition(), symbol(1)->GetGlobalPosition());
    Press("S", {2}); // a hidden mistake: the object still goes on
    EXPECT_EQ(door->GetGlobalPosition(), symbol(2)->GetGlobalPosition());
    Press("S", {2}); // the attempt starts over
    EXPECT_EQ(door->GetGlobalPosition(), symbol(0)->GetGlobalPosition());
    for (int step = 0; step < 3; ++step)
    {
        EXPECT_TRUE(door->OffersUseHint());
        door->ExecuteFastForwardAction(nullptr);
    }
    EXPECT_TRUE(door->IsResolved());
    EXPECT_FALSE(door->OffersUseHint()) << "a solved object offers no hint";
    EXPECT_EQ(Count("tag", "door solved"), 1);
    door->ExecuteFastForwardAction(nullptr);
    EXPECT_EQ(Count("tag", "door correct"), 6);
}

// After a press the object stands on the slot its index names, among all ten
// slots: a door whose "Symbol count" stops short of its filled slots stands,
// once solved, on the slot after the last symbol of its order. A load places
// it only on a slot inside the order.
TEST_F(SequenceObjectsTest, APressPlacesTheDoorOnAnyOfItsTenSlotsAndALoadOnlyInsideTheCount)
{
    const auto door = Find<CSequenceObject>(kDoor);
    ASSERT_NE(door, nullptr);
    const auto symbol = [&](int index) { return Find<CHierarchyObject2D>("Screen.S" + std::to_string(index)); };
    ASSERT_TRUE(door->FindProperty("Symbol count", "")->SetValue(2));
    Press("S", {0, 1});
    EXPECT_TRUE(door->IsResolved());
    EXPECT_EQ(door->GetGlobalPosition(), symbol(2)->GetGlobalPosition());

    // Loaded with its index on that slot, the door stays where it was put.
    door->SetGlobalPosition(vec2(40.0f, 40.0f));
    door->OnLoad();
    EXPECT_EQ(door->GetGlobalPosition(), vec2(40.0f, 40.0f));
}

// The load connects the clicks of the symbols; a symbol set later is heard
// once ConnectSymbols runs, however often it runs.
TEST_F(SequenceObjectsTest, ConnectSymbolsHearsEachSymbolOnce)
{
    const auto door = Find<CSequenceObject>(kDoor);
    const auto late = std::dynamic_pointer_cast<CWidget>(AddObject("Screen", "N0", "CWidget"));
    ASSERT_NE(door, nullptr);
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(door->FindProperty("Symbol 0", "")->SetValue(late->GetGUID()));
    late->Click(ClickLeft, vec2(0.0f, 0.0f));
    EXPECT_EQ(Tags(), std::vector<std::string>{}) << "not heard before";
    door->ConnectSymbols();
    door->ConnectSymbols();
    late->Click(ClickLeft, vec2(0.0f, 0.0f));
    EXPECT_EQ(Tags(), std::vector<std::string>{"door correct"});
    EXPECT_EQ(door->GetCurrentSymbol(), 1);
}

TEST_F(SequenceObjectsTest, AHintTargetHoldsThePlaceAndSlotsBeyondTheTenAreNeverRead)
{
    const auto marked = Find<CSequenceObject>(kMarked);
    const auto mark = Find<CHierarchyObject2D>("Screen.Mark");
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(marked->GetGlobalPosition(), mark->GetGlobalPosition());
    Press("U", {0, 1});
    EXPECT_EQ(marked->GetGlobalPosition(), mark->GetGlobalPosition());
    EXPECT_EQ(Count("tag", "marked correct"), 2);
    // Slots 2..9 are empty: a press judged there is wrong and starts over.
    Press("U", {1});
    EXPECT_EQ(Count("tag", "marked reset"), 1);
    EXPECT_EQ(marked->GetCurrentSymbol(), 0);
    EXPECT_FALSE(marked->IsResolved());
}

// A stored index at or past the "Symbol count" (up to the largest int), or a
// count of 0 or below, makes the next press the last one of the attempt: with
// the mistake hidden it starts over at once instead of counting on.
TEST_F(SequenceObjectsTest, APressAtOrPastTheCountStartsOverAtOnce)
{
    const struct
    {
        int count;
        int current;
    } cases[] = {{3, std::numeric_limits<int>::max()}, {3, 3}, {3, 7}, {0, 0}, {-4, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", current " << c.current);
        Shutdown();
        Boot("sequence_objects.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        const auto door = Find<CSequenceObject>(kDoor);
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(door->FindProperty("Symbol count", "")->SetValue(c.count));
        ASSERT_TRUE(door->FindProperty("current_symbol", "")->SetValue(c.current));
        Press("S", {0});
        EXPECT_EQ(Tags(), std::vector<std::string>{"door reset"});
        EXPECT_EQ(door->GetCurrentSymbol(), 0);
        EXPECT_FALSE(door->HasFailed());
        EXPECT_FALSE(door->IsResolved());
    }
}

// The fast-forward action clicks the symbol at the stored index whenever it
// lies inside the sequence, as for any other object: the click reaches what
// else listens to the symbol, though the solved object judges nothing.
TEST_F(SequenceObjectsTest, TheFastForwardClicksTheNextSymbolOfASolvedObjectToo)
{
    const auto door = Find<CSequenceObject>(kDoor);
    const auto symbol = Find<CWidget>("Screen.S1");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(symbol, nullptr);
    ASSERT_TRUE(door->FindProperty("resolved", "")->SetValue(true));
    ASSERT_TRUE(door->FindProperty("current_symbol", "")->SetValue(1));
    // "Row" hears S1's clicks: a press it judges wrong.
    symbol->ConnectUniqueTriggerTo("OnClick", Object(kRow), "OnSymbolPressed");
    door->ExecuteFastForwardAction(nullptr);
    EXPECT_EQ(Tags(), std::vector<std::string>{"row reset"});
    EXPECT_EQ(door->GetCurrentSymbol(), 1);
}

// The play-through's click on the next symbol is the same click for every
// listener, made at the zero point, wherever the symbol stands.
TEST_F(SequenceObjectsTest, TheFastForwardClicksTheNextSymbolAtTheZeroPoint)
{
    CSequenceClickProbe::GetStaticTypeInfo();
    CRTTISystem::Get()._RegisterStaticTypes();
    const auto probe = std::dynamic_pointer_cast<CSequenceClickProbe>(AddObject("Screen", "P0", "CSequenceClickProbe"));
    const auto door = Find<CSequenceObject>(kDoor);
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(door, nullptr);
    probe->SetPosition(vec2(700.0f, 100.0f));
    ASSERT_TRUE(door->FindProperty("Symbol 0", "")->SetValue(probe->GetGUID()));
    door->ExecuteFastForwardAction(nullptr);
    EXPECT_EQ(probe->clicks, std::vector<vec2>{vec2(0.0f, 0.0f)});
}

TEST_F(SequenceObjectsTest, AnAttemptInProgressSurvivesASaveAndTheReloadStandsOnTheNextSymbol)
{
    ASSERT_TRUE(Call(kDoor, "SetCanShowHint"));
    Press("S", {0, 1});
    SaveAndReload();
    const auto door = Find<CSequenceObject>(kDoor);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetCurrentSymbol(), 2);
    EXPECT_EQ(door->GetGlobalPosition(), Find<CHierarchyObject2D>("Screen.S2")->GetGlobalPosition());
    Press("S", {2});
    EXPECT_EQ(Count("tag", "door solved"), 1);
}

// The comments' own answer again, once a test has put in a fixed font.
class SequenceHintFonts final : public ICommentService
{
public:
    explicit SequenceHintFonts(std::string font) : m_font(std::move(font)) {}
    bool GetHintFontName(std::string& font) override
    {
        if (m_font.empty())
            return CComment::GetHintFontName(font);
        font = m_font;
        return true;
    }

private:
    std::string m_font;
};

TEST_F(SequenceObjectsTest, TheHintTextIsGatheredWithTheBlackBarAndTheHintCommentsFont)
{
    struct SCase
    {
        std::string path;
        const char* kind;
        std::string hint;
    };
    for (const SCase& row : std::vector<SCase>{{kDoor, "SequenceObjectHint", "Touch the carvings in order"},
                                               {kRow, "SequenceObject2Hint", ""}})
    {
        const auto object = Find<CSequenceObjectCommon>(row.path);
        ASSERT_NE(object, nullptr) << row.path;
        std::vector<std::string> fonts;
        std::string characters;
        for (const int kind : {0, 1, 2, 7})
            EXPECT_TRUE(object->GetTextFontName("Hint text", kind, fonts, characters)) << row.path;
        EXPECT_EQ(fonts, (std::vector<std::string>{"BlackBar_SE", "BlackBar_CE", "BlackBar_Extras", "BlackBar"}));
        fonts.clear();
        EXPECT_FALSE(object->GetTextFontName("Symbol count", 0, fonts, characters)) << "not a text of its own";
        EXPECT_TRUE(fonts.empty());

        // The room has no comment to name the hint font.
        m_log->Clear();
        std::vector<std::pair<std::string, std::string>> pairs;
        object->GatherFontTexts(pairs);
        EXPECT_TRUE(m_log->Contains("E:")) << row.path;
        EXPECT_TRUE(m_log->Contains(std::string("[GatherFontTexts] Unable to get font name for ") + row.kind +
                                    " from CComment in " + object->GetFullName() + "!"))
            << testing::PrintToString(m_log->Lines());
        EXPECT_TRUE(pairs.empty()) << row.path;

        SetCommentService(std::make_shared<SequenceHintFonts>("HintFont"));
        object->GatherFontTexts(pairs);
        SetCommentService(std::make_shared<SequenceHintFonts>(""));
        EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"HintFont", row.hint}})) << row.path;
    }
}

TEST(SequenceObjectClasses, RegisterTheirFieldsWithTheStateFlags)
{
    StartMinigameClasses();
    const auto& door = CSequenceObject::GetStaticTypeInfo();
    ASSERT_NE(door, nullptr);
    for (const char* name : {"current_symbol", "resolved", "Failed"})
    {
        const auto field = door->FindField(name, "");
        ASSERT_NE(field, nullptr) << name;
        EXPECT_NE(field->GetFlags() & kFieldReadOnly, 0u) << name;
    }
    const auto hint = door->FindField("Hint text", "");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetFlags(), uint32_t(kFieldDisplayText)) << "a display text";
    const auto rowHint = CSequenceObject2::GetStaticTypeInfo()->FindField("Hint text", "");
    ASSERT_NE(rowHint, nullptr);
    EXPECT_EQ(rowHint->GetFlags(), 0u) << "a plain string";
    EXPECT_NE(door->FindField("Symbol 9", ""), nullptr);
    EXPECT_EQ(door->FindField("Symbol 10", ""), nullptr);
    EXPECT_NE(CSequenceObject2::GetStaticTypeInfo()->FindField("symbols", ""), nullptr);
    EXPECT_EQ(CSequenceObject2::GetStaticTypeInfo()->FindField("Failed", ""), nullptr);
}

// Stored scenes name the fields; the editor lists them, the functions and the
// events in this order.
TEST(SequenceObjectClasses, RegisterTheirFieldsFunctionsAndEventsInOrder)
{
    StartMinigameClasses();
    using Names = std::vector<std::string>;
    const Names events = {"OnSequenceSolved", "OnCorrectSymbolPressed", "OnSequenceReset"};
    const auto namesOf = [](const auto& list)
    {
        Names names;
        for (const auto& entry : list)
            names.push_back(entry->GetName());
        return names;
    };
    const auto functionsOf = [](const std::shared_ptr<CClassTypeInfo>& type)
    {
        Names names;
        for (size_t i = 0; i < type->GetFunctionCount(); ++i)
            names.push_back(type->GetFunction(i)->GetName());
        return names;
    };
    Names door;
    for (int slot = 0; slot < 10; ++slot)
        door.push_back("Symbol " + std::to_string(slot));
    const Names doorTail = {"Symbol count", "Reset After Mistake", "current_symbol", "resolved",
                            "Failed",       "Can show hint",       "Hint text",      "Hint target"};
    door.insert(door.end(), doorTail.begin(), doorTail.end());
    door.insert(door.end(), events.begin(), events.end());
    const auto& doorType = CSequenceObject::GetStaticTypeInfo();
    EXPECT_EQ(namesOf(doorType->GetOwnFields()), door);
    Names row = {"symbols", "current_symbol", "resolved", "Can show hint", "Hint text", "Hint target"};
    row.insert(row.end(), events.begin(), events.end());
    const auto& rowType = CSequenceObject2::GetStaticTypeInfo();
    EXPECT_EQ(namesOf(rowType->GetOwnFields()), row);

    const Names doorFunctions = functionsOf(doorType);
    const Names rowFunctions = functionsOf(rowType);
    const Names doorOwn(doorFunctions.end() - 3, doorFunctions.end());
    const Names rowOwn(rowFunctions.end() - 2, rowFunctions.end());
    EXPECT_EQ(doorOwn, (Names{"OnSymbolPressed", "SetCanShowHint", "ResetSequence"}));
    EXPECT_EQ(rowOwn, (Names{"OnSymbolPressed", "SetCanShowHint"}));
}

// A new object expects all ten slots in order and starts over at the first
// mistake; it offers no hint until content asks it to.
TEST(SequenceObjectClasses, StartWithTheirDefaults)
{
    StartMinigameClasses();
    const std::shared_ptr<CRttiClass> door = CSequenceObject::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), "door");
    ASSERT_NE(door, nullptr);
    const auto value = [&door](const char* name)
    {
        const std::shared_ptr<IProperty> property = door->FindProperty(name, "");
        return property ? property->GetValueAsString() : std::string("(none)");
    };
    const std::vector<std::pair<const char*, std::string>> defaults = {
        {"Symbol count", "10"}, {"Reset After Mistake", "1"}, {"current_symbol", "0"}, {"resolved", "0"},
        {"Failed", "0"},        {"Can show hint", "0"},       {"Hint text", ""}};
    for (const auto& [name, expected] : defaults)
        EXPECT_EQ(value(name), expected) << name;
}
} // namespace SequenceObjectsTests

Tarvo::Test::SMinigameRow SequenceObjectRow()
{
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "SequenceObject";
    row.scene = "sequence_objects.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.S0"); },
                 [](MinigameRig& rig) { rig.Click("Screen.S1"); },
                 [](MinigameRig& rig) { rig.Click("Screen.S2"); }};
    // A wrong last symbol starts the attempt over.
    row.wrongMove = [](MinigameRig& rig) { rig.Click("Screen.S1"); };
    row.failureTag = "door reset";
    row.saveIndex = 2; // two symbols in, the third expected next
    row.finish = ERigFinish::SolvedEvent;
    row.minigame = SequenceObjectsTests::kDoor;
    row.solvedTag = "door solved";
    return row;
}
