// The place-and-toggle puzzle: its board rules in-process, and play through
// the rig (tests/fixtures/minigames/place_and_toggle.kelmmap): a board of 3
// columns by 2 rows of 50 x 50 fields at the origin, (0, 0) active at the
// start, one tray of 2 rows by 3 elements.
#include "minigames/support/MinigameRig.h"

#include "gfx/GfxImage2D.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/place_and_toggle/PlaceAndToggle.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/WidgetSupport.h"

namespace PlaceAndToggleTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kToggleGame = "Screen.Floor";

std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> ToggleElements(MinigameRig& rig)
{
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> out;
    if (const auto game = rig.Find<CHierarchyObject>(kToggleGame))
        CollectOfClass<CPlaceAndToggleMinigameElement>(*game, out);
    return out;
}

// The next element of the tray (by its number) dragged onto the centre of
// field (x, y).
void PlaceOn(MinigameRig& rig, int element, int x, int y)
{
    const std::string path = kToggleGame + ".Minigame_Element_" + std::to_string(element);
    const vec2 field((float(x) + 0.5f) * 50.0f, (float(y) + 0.5f) * 50.0f);
    rig.Drag(path, field - rig.ScreenCentre(path), 8);
}

// ---- The board rules, without a scene

// The field's value from its text, as a content file's loader reads it.
bool LoadToggleField(CPlaceAndToggleMinigame& game, const std::string& name, const std::string& value)
{
    const std::shared_ptr<CClassField> field = CPlaceAndToggleMinigame::GetStaticTypeInfo()->FindField(name, "");
    return field && field->SetFromString(&game, value, 0);
}

struct SLineCase
{
    const char* name;
    vec2 board;
    std::vector<vec2> excluded;
    std::vector<vec2> start;
    // Fields placed on, in order.
    std::vector<vec2> placed;
    // The states afterwards, column by column.
    std::vector<int> states;
};

class PlaceAndToggleRulesTest : public testing::TestWithParam<SLineCase>
{
protected:
    void SetUp() override { StartMinigameClasses(); }
};

TEST_P(PlaceAndToggleRulesTest, PlacementsFlipTheirLinesUpToAnAbsentField)
{
    const SLineCase& row = GetParam();
    auto game = std::make_shared<CPlaceAndToggleMinigame>();
    const auto text = [](const vec2& field) { return std::to_string(int(field.x)) + ":" + std::to_string(int(field.y)); };
    std::string excluded, start;
    for (const vec2& field : row.excluded)
        excluded += (excluded.empty() ? "" : "|") + text(field);
    for (const vec2& field : row.start)
        start += (start.empty() ? "" : "|") + text(field);
    // As a content file sets them.
    ASSERT_TRUE(LoadToggleField(*game, "Board Size", text(row.board)));
    for (const auto& [name, list] : {std::pair{"Excluded Fields", excluded}, std::pair{"Start Fields", start}})
    {
        if (!list.empty())
        {
            ASSERT_TRUE(LoadToggleField(*game, name, list)) << name;
        }
    }
    game->CreateFieldImages();
    game->InitBoardStates();
    for (const vec2& field : row.placed)
    {
        const vec2 centre((field.x + 0.5f) * 50.0f, (field.y + 0.5f) * 50.0f);
        ASSERT_TRUE(game->CanPlaceAt(centre)) << field.x << "," << field.y;
        EXPECT_EQ(game->PlaceElementAt(centre), centre);
    }
    EXPECT_EQ(game->GetGameState(), row.states);
    EXPECT_EQ(game->IsSolved(), std::none_of(row.states.begin(), row.states.end(),
                                             [](int state) { return state == 1 || state == 2; }));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PlaceAndToggleRulesTest,
    testing::Values(
        // Nothing is active: nothing can be placed, nothing solved.
        SLineCase{"DefaultBoardAllInactive", {5, 5}, {}, {}, {}, std::vector<int>(25, 1)},
        SLineCase{"OneFieldSolves", {1, 1}, {}, {{0, 0}}, {{0, 0}}, {3}},
        // Columns 0..2 of one row: the second placement passes over the occupied middle.
        SLineCase{"OccupiedFieldsArePassedOver", {3, 1}, {}, {{1, 0}}, {{1, 0}, {0, 0}}, {3, 3, 1}},
        // (2, 0) absent: the line from (0, 0) stops there and never reaches (3, 0).
        SLineCase{"AnAbsentFieldStopsTheLine", {4, 1}, {{2, 0}}, {{0, 0}}, {{0, 0}}, {3, 2, 0, 1}},
        // Listed in both lists: active.
        SLineCase{"StartWinsOverExcluded", {2, 1}, {{1, 0}}, {{1, 0}}, {}, {1, 2}},
        // 6 x 3: the last field (5, 2) has index 17.
        SLineCase{"NonSquareBoardIndexesColumnByColumn", {6, 3}, {}, {{5, 2}}, {{5, 2}},
                  {1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 2, 3}}),
    [](const testing::TestParamInfo<SLineCase>& info) { return std::string(info.param.name); });

// The cross is toggled by row, then column: on a 3 x 2 board the cross of
// row 0, column 2 runs along row 0 and down column 2 only.
TEST(PlaceAndToggleFieldTest, ToggleCrossTakesRowThenColumn)
{
    StartMinigameClasses();
    auto game = std::make_shared<CPlaceAndToggleMinigame>();
    ASSERT_TRUE(LoadToggleField(*game, "Board Size", "3:2"));
    game->CreateFieldImages();
    game->InitBoardStates();
    game->SetFieldState(2, 0, CPlaceAndToggleMinigame::kOccupied);
    game->ToggleCross(0, 2);
    // Column by column: (0,0) (0,1) (1,0) (1,1) (2,0) (2,1).
    EXPECT_EQ(game->GetGameState(), (std::vector<int>{2, 1, 2, 1, 3, 2}));
    game->ToggleCross(0, 2);
    EXPECT_EQ(game->GetGameState(), (std::vector<int>{1, 1, 1, 1, 3, 1}));
}

TEST(PlaceAndToggleFieldTest, OffTheBoardReadsAbsentAndIsNeverWritten)
{
    StartMinigameClasses();
    auto game = std::make_shared<CPlaceAndToggleMinigame>();
    ASSERT_TRUE(LoadToggleField(*game, "Board Size", "2:2"));
    game->CreateFieldImages();
    game->InitBoardStates();
    game->SetFieldState(2, 0, 2);
    game->SetFieldState(-1, 1, 2);
    EXPECT_EQ(game->GetFieldState(2, 0), 0);
    EXPECT_EQ(game->GetFieldState(-1, 1), 0);
    EXPECT_EQ(game->GetGameState(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(game->CanPlaceAt(vec2(-10.0f, 10.0f)));
    EXPECT_EQ(game->PlaceElementAt(vec2(120.0f, 10.0f)), vec2(0.0f, 0.0f));
}

// A field size below 1 would divide the field lookup by zero.
TEST(PlaceAndToggleFieldTest, AFieldSizeBelowOneIsRaisedWhenEdited)
{
    StartMinigameClasses();
    auto game = std::make_shared<CPlaceAndToggleMinigame>();
    ASSERT_TRUE(SetPropertyValue(*game, "Field Size", std::string("0:-3")));
    EXPECT_EQ(game->GetFieldSize(), vec2(1.0f, 1.0f));
    ASSERT_TRUE(SetPropertyValue(*game, "Field Size", std::string("0.5:40")));
    EXPECT_EQ(game->GetFieldSize(), vec2(1.0f, 40.0f));
}

// ---- Play

class PlaceAndToggleTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("place_and_toggle.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Floor"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CPlaceAndToggleMinigame> Game() const { return Find<CPlaceAndToggleMinigame>(kToggleGame); }
    std::shared_ptr<CPlaceAndToggleMinigameElement> Element(int n) const
    {
        return Find<CPlaceAndToggleMinigameElement>(kToggleGame + ".Minigame_Element_" + std::to_string(n));
    }
    int Finishes() const { return Count("trigger", "Minigame finished Floor"); }
};

TEST_F(PlaceAndToggleTest, TheTrayMakesSixElementsRowByRowAndTheBoardShowsItsStart)
{
    const auto elements = ToggleElements(*this);
    ASSERT_EQ(elements.size(), 6u);
    for (int n = 0; n < 6; ++n)
    {
        ASSERT_NE(Element(n), nullptr) << n;
        EXPECT_EQ(Element(n)->GetPosition(), vec2(425.0f + float(n % 3) * 50.0f, 525.0f + float(n / 3) * 50.0f))
            << "centred on its cell of the tray";
        EXPECT_FLOAT_EQ(Element(n)->GetWidth(), 50.0f);
        EXPECT_EQ(Element(n)->GetTextureName(), "tile.png");
    }
    EXPECT_EQ(Game()->GetGameState(), (std::vector<int>{2, 1, 1, 1, 1, 1}));
    ASSERT_EQ(Game()->GetFieldImages().size(), 6u);
    EXPECT_EQ(Game()->GetFieldImages()[0]->GetTextureName(), "on.png");
    EXPECT_EQ(Game()->GetFieldImages()[1]->GetTextureName(), "off.png");
    EXPECT_EQ(Find<CPlaceAndToggleMinigameElContainer>(kToggleGame + ".Tray")->GetPlaceholderCount(), 6u);
}

TEST_F(PlaceAndToggleTest, ThreeDropsLeaveTheirStatesWhichSurviveABinarySave)
{
    PlaceOn(*this, 0, 0, 0);
    PlaceOn(*this, 1, 0, 1);
    PlaceOn(*this, 2, 1, 0);
    const std::vector<int> expected{3, 3, 3, 1, 1, 2};
    EXPECT_EQ(Game()->GetGameState(), expected);
    EXPECT_EQ(Element(2)->GetPosition(), vec2(75.0f, 25.0f)) << "a drop puts the element on the field's centre";
    SaveAndReload();
    Frames(1);
    EXPECT_EQ(Game()->GetGameState(), expected);
    EXPECT_EQ(Game()->GetFieldState(2, 1), 2);
    EXPECT_EQ(Game()->GetFieldImages()[3]->GetTextureName(), "off.png") << "the images follow the loaded states";
    PlaceOn(*this, 3, 2, 1);
    PlaceOn(*this, 4, 1, 1);
    PlaceOn(*this, 5, 2, 0);
    EXPECT_EQ(Finishes(), 1);
}

// Taken near its corner and let go with the pointer just inside field (0, 0):
// the field under the pointer takes it, not the one under its old centre.
TEST_F(PlaceAndToggleTest, TheFieldUnderThePointerTakesTheElement)
{
    const vec2 taken = ScreenCentre(kToggleGame + ".Minigame_Element_0") + vec2(20.0f, 20.0f);
    DragAt(taken, vec2(10.0f, 10.0f) - taken, 8);
    EXPECT_EQ(Game()->GetFieldState(0, 0), CPlaceAndToggleMinigame::kOccupied);
    EXPECT_EQ(Element(0)->GetPosition(), vec2(25.0f, 25.0f));
}

TEST_F(PlaceAndToggleTest, ADropOnAnInactiveFieldSendsTheElementBackAndChangesNothing)
{
    PlaceOn(*this, 0, 0, 0);
    PlaceOn(*this, 1, 1, 0);
    const std::vector<int> before = Game()->GetGameState();
    ASSERT_EQ(Game()->GetFieldState(2, 0), 1);
    const vec2 start = Element(2)->GetPosition();
    PlaceOn(*this, 2, 2, 0);
    EXPECT_EQ(Element(2)->GetPosition(), start);
    EXPECT_EQ(Game()->GetGameState(), before);
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(PlaceAndToggleTest, LiftingAnElementRestoresTheStatesBeforeItsDrop)
{
    PlaceOn(*this, 0, 0, 0);
    const std::vector<int> before = Game()->GetGameState();
    PlaceOn(*this, 1, 1, 0);
    ASSERT_NE(Game()->GetGameState(), before);
    // Lifted off (1, 0) and let go below the board: back to the tray.
    Drag(kToggleGame + ".Minigame_Element_1", vec2(0.0f, 250.0f), 8);
    EXPECT_EQ(Game()->GetGameState(), before);
    EXPECT_EQ(Element(1)->GetPosition(), vec2(475.0f, 525.0f));
}

TEST_F(PlaceAndToggleTest, ALaunchAfterAStopKeepsTheFieldsAndTheElements)
{
    PlaceOn(*this, 0, 0, 0);
    PlaceOn(*this, 1, 0, 1);
    const std::vector<int> before = Game()->GetGameState();
    Game()->StopGame();
    ASSERT_EQ(Count("trigger", "Minigame stopped Floor"), 1);
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Floor"), 2);
    EXPECT_EQ(Game()->GetGameState(), before);
    EXPECT_EQ(ToggleElements(*this).size(), 6u);
    PlaceOn(*this, 2, 1, 0);
    EXPECT_EQ(Game()->GetGameState(), (std::vector<int>{3, 3, 3, 1, 1, 2}));
}

TEST_F(PlaceAndToggleTest, AResetRestoresTheStartFieldsWithoutMovingElements)
{
    PlaceOn(*this, 0, 0, 0);
    Game()->ResetGame();
    EXPECT_EQ(Game()->GetGameState(), (std::vector<int>{2, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Element(0)->GetPosition(), vec2(25.0f, 25.0f));
}
} // namespace PlaceAndToggleTests

Tarvo::Test::SMinigameRow PlaceAndToggleRow()
{
    using namespace PlaceAndToggleTests;
    SMinigameRow row;
    row.name = "PlaceAndToggle";
    row.scene = "place_and_toggle.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { PlaceOn(rig, 0, 0, 0); },
                 [](MinigameRig& rig) { PlaceOn(rig, 1, 0, 1); },
                 [](MinigameRig& rig) { PlaceOn(rig, 2, 1, 0); },
                 [](MinigameRig& rig) { PlaceOn(rig, 3, 2, 1); },
                 [](MinigameRig& rig) { PlaceOn(rig, 4, 1, 1); },
                 [](MinigameRig& rig) { PlaceOn(rig, 5, 2, 0); }};
    // (0, 0) is occupied: the element goes back to the tray.
    row.wrongMove = [](MinigameRig& rig) { PlaceOn(rig, 5, 0, 0); };
    row.saveIndex = 4;
    row.minigame = kToggleGame;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto game = rig.Find<CPlaceAndToggleMinigame>(kToggleGame);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetGameState(), std::vector<int>(6, 3));
        // The elements stand on the field centres, column by column.
        const auto first = rig.Find<CPlaceAndToggleMinigameElement>(kToggleGame + ".Minigame_Element_0");
        const auto second = rig.Find<CPlaceAndToggleMinigameElement>(kToggleGame + ".Minigame_Element_1");
        EXPECT_EQ(first->GetPosition(), vec2(25.0f, 25.0f));
        EXPECT_EQ(second->GetPosition(), vec2(25.0f, 75.0f));
    };
    return row;
}
