// The mix-colours puzzle through the rig (tests/fixtures/minigames/
// mix_colors.kelmmap): the minigame "Bench" with four red forms wanting 2, 5,
// 7 and 4 steps; the content's drops are its script functions, called here as
// the content's actions call them.
#include "minigames/support/MinigameRig.h"

#include "game/items/Inventory.h"
#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "minigames/mix_colors/MixColors.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <limits>
#include <tuple>

namespace MixColorsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBench = "Screen.Bench";
constexpr color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr color kRedBlue{0.5f, 0.0f, 0.5f, 1.0f};
constexpr color kRedYellow{1.0f, 0.5f, 0.0f, 1.0f};
constexpr color kBlueYellow{0.0f, 1.0f, 0.0f, 1.0f};
constexpr color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr color kYellow{1.0f, 1.0f, 0.0f, 1.0f};

// The tint of a panel without its alpha, which the fades change.
color Tint(const std::shared_ptr<CWidget>& panel)
{
    color value = panel->GetColor();
    value.a = 1.0f;
    return value;
}

std::shared_ptr<CMixColorsMinigame> Bench(const MinigameRig& rig)
{
    return rig.Find<CMixColorsMinigame>(kBench);
}

void Drop(MinigameRig& rig, const std::string& function)
{
    ASSERT_TRUE(rig.Call(kBench, function)) << function;
    rig.Frames(1);
}

struct SPourStep
{
    const char* function;
    int large;
    int small;
    std::vector<std::string> tags; // the events this step fires, in order
};

// Red alone serves all four forms: 2 and 5 from one filling of the large
// measure, 7 from a full one, 4 from the two-jug trick.
const std::vector<SPourStep>& SolvingPours()
{
    static const std::vector<SPourStep> steps = {
        {"OnRedPigmentDroppedOnBowl", 0, 0, {}},
        {"OnBowlDroppedOnLargeMeasure", 7, 0, {"OnLargeMeasureHasPigment"}},
        {"OnLargeMeasureDroppedOnSmallMeasure", 2, 5, {"OnLargeMeasureHasPigment", "OnSmallMeasureHasPigment"}},
        {"OnLargeMeasureDroppedOnForm1", 0, 5, {"OnForm1FilledCorrectly", "OnLargeMeasureIsEmpty"}},
        {"OnSmallMeasureDroppedOnForm2", 0, 0, {"OnForm2FilledCorrectly", "OnSmallMeasureIsEmpty"}},
        {"OnBowlDroppedOnLargeMeasure", 7, 0, {"OnLargeMeasureHasPigment"}},
        {"OnLargeMeasureDroppedOnForm3", 0, 0, {"OnForm3FilledCorrectly", "OnLargeMeasureIsEmpty"}},
        {"OnBowlDroppedOnLargeMeasure", 7, 0, {"OnLargeMeasureHasPigment"}},
        {"OnLargeMeasureDroppedOnSmallMeasure", 2, 5, {"OnLargeMeasureHasPigment", "OnSmallMeasureHasPigment"}},
        {"OnSmallMeasureDroppedOnOutflow", 2, 0, {}},
        {"OnLargeMeasureDroppedOnSmallMeasure", 0, 2, {"OnLargeMeasureIsEmpty", "OnSmallMeasureHasPigment"}},
        {"OnBowlDroppedOnLargeMeasure", 7, 2, {"OnLargeMeasureHasPigment"}},
        {"OnLargeMeasureDroppedOnSmallMeasure", 4, 5, {"OnLargeMeasureHasPigment", "OnSmallMeasureHasPigment"}},
        {"OnLargeMeasureDroppedOnForm4", 0, 5, {"OnForm4FilledCorrectly", "OnFinished", "OnLargeMeasureIsEmpty"}},
    };
    return steps;
}

class MixColorsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("mix_colors.kelmmap", 1);
        Click("Screen.Plaque");
    }
    std::shared_ptr<CWidget> Widget(const std::string& name) const { return Find<CWidget>(kBench + "." + name); }
    int Finishes() const { return Count("trigger", "Minigame finished Bench"); }
    std::tuple<int, int, int> Contents() const
    {
        const auto bench = Bench(*this);
        return {bench->GetColorsInBowl(), bench->GetStepsInLarge(), bench->GetStepsInSmall()};
    }
};

TEST_F(MixColorsTest, TheFourRedFormsAreFilledThroughTheTwoMeasures)
{
    for (const SPourStep& step : SolvingPours())
    {
        const size_t before = Journal().size();
        EXPECT_EQ(Finishes(), 0) << step.function;
        Drop(*this, step.function);
        EXPECT_EQ(Bench(*this)->GetStepsInLarge(), step.large) << step.function;
        EXPECT_EQ(Bench(*this)->GetStepsInSmall(), step.small) << step.function;
        EXPECT_EQ(TagsFrom(before), step.tags) << step.function;
    }
    EXPECT_EQ(Finishes(), 1);
    for (int form = 0; form < 4; ++form)
        EXPECT_TRUE(Bench(*this)->IsFormFilled(form)) << form;
    for (const char* piece : {"Bowl", "Large Measure", "Small Measure"})
    {
        EXPECT_TRUE(Widget(piece)->GetNoInput()) << piece << " takes no input once finished";
        EXPECT_FALSE(Widget(piece)->IsEnabled()) << piece;
    }
}

// The pieces take input while they hold something.
// Stored steps at the ends of the int range are summed whole when a measure
// pours into the other: the receiving one takes what it holds at most, and
// the leftover, which no measure holds, leaves the pouring one as it was.
struct SFarStepsCase
{
    int large, small;
    const char* function;
    int keptLarge, keptSmall;
};

class MixColorsFarStepsTest : public MixColorsTest, public testing::WithParamInterface<SFarStepsCase>
{
};

TEST_P(MixColorsFarStepsTest, StepsAtTheEndsOfTheIntRangePourWithoutOverflow)
{
    const SFarStepsCase& c = GetParam();
    const auto bench = Bench(*this);
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(SetPropertyValue(*bench, "StepsInLarge", c.large));
    ASSERT_TRUE(SetPropertyValue(*bench, "StepsInSmall", c.small));
    Drop(*this, c.function);
    EXPECT_EQ(bench->GetStepsInLarge(), c.keptLarge);
    EXPECT_EQ(bench->GetStepsInSmall(), c.keptSmall);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MixColorsFarStepsTest,
    testing::Values(SFarStepsCase{std::numeric_limits<int>::max(), 1, "OnLargeMeasureDroppedOnSmallMeasure",
                                  std::numeric_limits<int>::max(), 5},
                    SFarStepsCase{1, std::numeric_limits<int>::max(), "OnSmallMeasureDroppedOnLargeMeasure", 7,
                                  std::numeric_limits<int>::max()},
                    SFarStepsCase{std::numeric_limits<int>::min(), -1, "OnSmallMeasureDroppedOnLargeMeasure",
                                  std::numeric_limits<int>::min(), -1}));

TEST_F(MixColorsTest, BowlAndMeasuresTakeInputOnlyWhileTheyHoldPigment)
{
    const auto input = [this]()
    {
        return std::vector<bool>{!Widget("Bowl")->GetNoInput(), !Widget("Large Measure")->GetNoInput(),
                                 !Widget("Small Measure")->GetNoInput()};
    };
    Drop(*this, "OnRedPigmentDroppedOnBowl");
    EXPECT_EQ(input(), (std::vector<bool>{true, false, false}));
    Drop(*this, "OnBowlDroppedOnLargeMeasure");
    Drop(*this, "OnLargeMeasureDroppedOnSmallMeasure");
    EXPECT_EQ(input(), (std::vector<bool>{true, true, true}));
    Drop(*this, "OnBowlDroppedOnOutflow");
    Drop(*this, "OnLargeMeasureDroppedOnOutflow");
    EXPECT_EQ(input(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Contents(), std::make_tuple(0, 0, 5));
}

struct SMixCase
{
    std::vector<const char*> pigments;
    color mixed;
    int kinds;
};

TEST_F(MixColorsTest, TwoPigmentsMixTheSameWhicheverComesFirst)
{
    const std::vector<SMixCase> cases = {
        {{"OnRedPigmentDroppedOnBowl"}, kRed, 1},
        {{"OnBluePigmentDroppedOnBowl"}, kBlue, 1},
        {{"OnYellowPigmentDroppedOnBowl"}, kYellow, 1},
        {{"OnRedPigmentDroppedOnBowl", "OnBluePigmentDroppedOnBowl"}, kRedBlue, 2},
        {{"OnBluePigmentDroppedOnBowl", "OnRedPigmentDroppedOnBowl"}, kRedBlue, 2},
        {{"OnYellowPigmentDroppedOnBowl", "OnRedPigmentDroppedOnBowl"}, kRedYellow, 2},
        {{"OnBluePigmentDroppedOnBowl", "OnYellowPigmentDroppedOnBowl"}, kBlueYellow, 2},
        {{"OnBluePigmentDroppedOnBowl", "OnBluePigmentDroppedOnBowl"}, kBlue, 1},
    };
    for (const SMixCase& test : cases)
    {
        for (const char* pigment : test.pigments)
            Drop(*this, pigment);
        EXPECT_EQ(Bench(*this)->GetBowlColor(), test.mixed) << test.pigments.size() << " " << test.pigments.front();
        EXPECT_EQ(Bench(*this)->GetColorsInBowl(), test.kinds) << test.pigments.front();
        Drop(*this, "OnBowlDroppedOnOutflow");
    }
    EXPECT_EQ(Count("tag", "OnUsedPigmentOnFullBowl"), 0);
}

struct SRefusalCase
{
    std::vector<const char*> setup;
    const char* refused;
    const char* event; // nullptr: refused silently
};

// A refusal fires its event (or nothing) and changes nothing.
TEST_F(MixColorsTest, RefusedPoursFireTheirEventAndChangeNothing)
{
    const std::vector<SRefusalCase> cases = {
        {{"OnRedPigmentDroppedOnBowl", "OnBluePigmentDroppedOnBowl"},
         "OnYellowPigmentDroppedOnBowl",
         "OnUsedPigmentOnFullBowl"},
        {{"OnRedPigmentDroppedOnBowl"}, "OnRedPigmentDroppedOnBowl", nullptr},
        {{"OnBluePigmentDroppedOnBowl"}, "OnBowlDroppedOnLargeMeasure", "OnInsertingNotNeededColorToMeasure"},
        {{"OnRedPigmentDroppedOnBowl", "OnBowlDroppedOnSmallMeasure", "OnBowlDroppedOnOutflow",
          "OnYellowPigmentDroppedOnBowl"},
         "OnBowlDroppedOnLargeMeasure",
         "OnOtherColorInSmallOrLargeThanInBowl"},
        {{"OnRedPigmentDroppedOnBowl", "OnBowlDroppedOnLargeMeasure"},
         "OnLargeMeasureDroppedOnForm1",
         "OnCantUseMeasureOnFormAreaBecauseTooMuchPigment"},
        {{"OnRedPigmentDroppedOnBowl", "OnBowlDroppedOnSmallMeasure"},
         "OnSmallMeasureDroppedOnForm3",
         "OnCantUseMeasureOnFormAreaBecauseNotEnoughPigment"},
        {{"OnRedPigmentDroppedOnBowl", "OnBowlDroppedOnLargeMeasure"},
         "OnLargeMeasureDroppedOnFormArea",
         "OnCantUseMeasureOnFormAreaBecauseTooMuchPigment"},
        {{"OnRedPigmentDroppedOnBowl", "OnBowlDroppedOnLargeMeasure"}, "OnBowlDroppedOnLargeMeasure", nullptr},
        {{"OnRedPigmentDroppedOnBowl", "OnBowlDroppedOnSmallMeasure", "OnBowlDroppedOnLargeMeasure"},
         "OnLargeMeasureDroppedOnSmallMeasure",
         nullptr},
        {{}, "OnLargeMeasureDroppedOnOutflow", nullptr},
        {{}, "OnLargeMeasureDroppedOnForm2", nullptr},
    };
    for (const SRefusalCase& test : cases)
    {
        SCOPED_TRACE(test.refused);
        Shutdown();
        Boot("mix_colors.kelmmap", 1);
        Click("Screen.Plaque");
        for (const char* step : test.setup)
            Drop(*this, step);
        const auto before = Contents();
        const color bowl = Bench(*this)->GetBowlColor();
        const color large = Bench(*this)->GetLargeColor();
        const size_t journal = Journal().size();
        Drop(*this, test.refused);
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(Bench(*this)->GetBowlColor(), bowl);
        EXPECT_EQ(Bench(*this)->GetLargeColor(), large);
        EXPECT_EQ(TagsFrom(journal), test.event ? std::vector<std::string>{test.event} : std::vector<std::string>{});
        for (int form = 0; form < 4; ++form)
            EXPECT_FALSE(Bench(*this)->IsFormFilled(form));
    }
}

// A filled form refuses more on both roads; the form area takes the first
// form of the measure's colour.
TEST_F(MixColorsTest, AFilledFormRefusesMoreAndTheFormAreaPicksTheFormByColour)
{
    Drop(*this, "OnRedPigmentDroppedOnBowl");
    Drop(*this, "OnBowlDroppedOnLargeMeasure");
    Drop(*this, "OnLargeMeasureDroppedOnFormArea");
    EXPECT_EQ(TagsFrom(Journal().size() - 1),
              (std::vector<std::string>{"OnCantUseMeasureOnFormAreaBecauseTooMuchPigment"}))
        << "the first red form wants 2";
    Drop(*this, "OnLargeMeasureDroppedOnSmallMeasure");
    size_t mark = Journal().size();
    Drop(*this, "OnLargeMeasureDroppedOnFormArea");
    EXPECT_EQ(TagsFrom(mark), (std::vector<std::string>{"OnForm1FilledCorrectly", "OnLargeMeasureIsEmpty"}));
    EXPECT_TRUE(Bench(*this)->IsFormFilled(0));
    Drop(*this, "OnSmallMeasureDroppedOnOutflow");
    Drop(*this, "OnBowlDroppedOnLargeMeasure");
    Drop(*this, "OnLargeMeasureDroppedOnSmallMeasure");
    mark = Journal().size();
    Drop(*this, "OnLargeMeasureDroppedOnForm1");
    EXPECT_EQ(TagsFrom(mark), (std::vector<std::string>{"OnCantUseMeasureOnFormBecauseFormIsFilled"}));
    Drop(*this, "OnLargeMeasureDroppedOnFormArea");
    EXPECT_EQ(TagsFrom(mark + 1), (std::vector<std::string>{"OnCantUseMeasureOnFormAreaBecauseFormAlreadyFilled"}));
    EXPECT_EQ(Bench(*this)->GetStepsInLarge(), 2) << "the measure keeps its content";
}

// After the outflow the large measure keeps its colour with 0 steps: on the
// form area that is too little for the red form.
TEST_F(MixColorsTest, AnEmptiedMeasureKeepsItsColourAndIsTooLittleForTheFormArea)
{
    Drop(*this, "OnRedPigmentDroppedOnBowl");
    Drop(*this, "OnBowlDroppedOnLargeMeasure");
    Drop(*this, "OnLargeMeasureDroppedOnOutflow");
    EXPECT_EQ(Bench(*this)->GetLargeColor(), kRed);
    const size_t mark = Journal().size();
    Drop(*this, "OnLargeMeasureDroppedOnFormArea");
    EXPECT_EQ(TagsFrom(mark), (std::vector<std::string>{"OnCantUseMeasureOnFormAreaBecauseNotEnoughPigment"}));
}

// The new panel fades in "Fade Delay" (1 s) after the change and takes
// 0.3 s; the old one fades out at the same moment. A fast-forward completes
// every pending fade.
TEST_F(MixColorsTest, StepPanelsCrossFadeAfterTheDelayAndFastForwardCompletesThem)
{
    Drop(*this, "OnRedPigmentDroppedOnBowl");
    Drop(*this, "OnBowlDroppedOnLargeMeasure");
    const auto seven = Widget("Large Step 7");
    ASSERT_TRUE(seven->IsVisible());
    EXPECT_EQ(Tint(seven), kRed) << "tinted with the content";
    EXPECT_FLOAT_EQ(seven->GetColor().a, 0.0f);
    EXPECT_TRUE(Bench(*this)->IsMinigameBusy());
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(seven->GetColor().a, 0.0f) << "not before the delay";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(seven->GetColor().a, 1.0f);
    EXPECT_FALSE(Bench(*this)->IsMinigameBusy());

    Drop(*this, "OnLargeMeasureDroppedOnSmallMeasure");
    const auto two = Widget("Large Step 2");
    EXPECT_TRUE(two->IsVisible());
    EXPECT_FLOAT_EQ(seven->GetColor().a, 1.0f);
    Bench(*this)->FastForward();
    EXPECT_FALSE(Bench(*this)->IsMinigameBusy());
    EXPECT_FLOAT_EQ(two->GetColor().a, 1.0f);
    EXPECT_TRUE(two->IsVisible());
    EXPECT_FALSE(seven->IsVisible());
    EXPECT_FLOAT_EQ(seven->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(Widget("Small Step 5")->GetColor().a, 1.0f);
}

// The first pigment only fades the new bowl panel in; the second cross-fades.
TEST_F(MixColorsTest, TheBowlPanelsCrossFadeFromTheSecondPigment)
{
    Drop(*this, "OnRedPigmentDroppedOnBowl");
    const auto old = Widget("Bowl Old");
    const auto fresh = Widget("Bowl New");
    EXPECT_FALSE(old->IsVisible());
    EXPECT_TRUE(fresh->IsVisible());
    EXPECT_EQ(Tint(fresh), kRed);
    Seconds(1.5f);
    Drop(*this, "OnBluePigmentDroppedOnBowl");
    EXPECT_TRUE(old->IsVisible());
    EXPECT_EQ(Tint(old), kRed);
    EXPECT_EQ(Tint(fresh), kRedBlue);
    EXPECT_FLOAT_EQ(fresh->GetColor().a, 0.0f);
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(fresh->GetColor().a, 1.0f);
    EXPECT_FALSE(old->IsVisible());
}

// The bowl's pour moves its spout onto the outflow, tints the effect with the
// bowl's colour and holds the game's widgets back until the scenario ends;
// the state changes at once.
TEST_F(MixColorsTest, APourLocksTheInputUntilItsScenarioEnds)
{
    Drop(*this, "OnRedPigmentDroppedOnBowl");
    EXPECT_FALSE(Bench(*this)->IsPourLocked()) << "the red jar has no pour in this fixture";
    Drop(*this, "OnBowlDroppedOnOutflow");
    EXPECT_TRUE(Bench(*this)->IsPourLocked());
    EXPECT_EQ(Bench(*this)->GetColorsInBowl(), 0);
    EXPECT_EQ(Widget("Spout")->GetGlobalPosition(), Widget("Outflow")->GetGlobalPosition());
    EXPECT_EQ(Find<CHierarchyObject2D>(kBench + ".Pour")->GetColor(), kRed);
    Seconds(0.25f);
    EXPECT_TRUE(Bench(*this)->IsPourLocked()) << "half way through the pour";
    Seconds(0.5f);
    EXPECT_FALSE(Bench(*this)->IsPourLocked());

    Drop(*this, "OnBluePigmentDroppedOnBowl");
    Drop(*this, "OnBowlDroppedOnOutflow");
    ASSERT_TRUE(Bench(*this)->IsPourLocked());
    Bench(*this)->LeaveLocation();
    EXPECT_FALSE(Bench(*this)->IsPourLocked()) << "a pour cut short by leaving frees the input";
}

TEST_F(MixColorsTest, TheSkipFinishesAtOnceAndFillsNoForm)
{
    Drop(*this, "OnRedPigmentDroppedOnBowl");
    Skip();
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame skipped Bench"), 1);
    EXPECT_EQ(Finishes(), 1);
    for (int form = 0; form < 4; ++form)
        EXPECT_FALSE(Bench(*this)->IsFormFilled(form));
}

// A piece ends where its drag started, whatever the drop did; a fading piece
// shows fully opaque while it moves.
TEST_F(MixColorsTest, ADraggedPieceIsOpaqueWhileItMovesAndReturnsToItsPlace)
{
    const auto bowl = Find<CMixColorsItemObject>(kBench + ".Bowl");
    ASSERT_NE(bowl, nullptr);
    bowl->SetAlpha(0.25f);
    const vec2 start = bowl->GetPosition();
    SDragGestureEventInfo info;
    info.position = bowl->GetGlobalPosition();
    info.drawPriority = 13;
    bowl->DragStart(&info);
    EXPECT_FLOAT_EQ(bowl->GetColor().a, 1.0f);
    EXPECT_EQ(bowl->GetDrawPriority(), 13);
    info.position += vec2(150.0f, -60.0f);
    bowl->DragUpdate(&info);
    EXPECT_NE(bowl->GetPosition(), start) << "it follows the pointer";
    bowl->DragEnd(&info);
    EXPECT_EQ(bowl->GetPosition(), start);
    EXPECT_EQ(bowl->GetDrawPriority(), CMixColorsItemObject::kRestingDrawPriority);

    SGrabGestureEventInfo grab;
    grab.position = bowl->GetGlobalPosition();
    grab.drawPriority = 12;
    bowl->GrabStart(&grab);
    grab.position += vec2(-40.0f, 30.0f);
    bowl->GrabUpdate(&grab);
    EXPECT_NE(bowl->GetPosition(), start);
    bowl->GrabCancel(&grab);
    EXPECT_EQ(bowl->GetPosition(), start);
}

// A piece picked up while it fades stops fading at full opacity; a grab hides
// the cursor's layer 12 and both its end and its cancel remove the layer.
TEST_F(MixColorsTest, APickedUpPieceStopsFadingAndAGrabsEndsRemoveTheCursorLayer)
{
    const auto bowl = Find<CMixColorsItemObject>(kBench + ".Bowl");
    ASSERT_NE(bowl, nullptr);
    bowl->FadeOut(2.0f);
    Frames(1);
    ASSERT_TRUE(bowl->IsFading());
    SDragGestureEventInfo drag;
    drag.position = bowl->GetGlobalPosition();
    drag.drawPriority = 13;
    bowl->DragStart(&drag);
    EXPECT_FALSE(bowl->IsFading());
    Frames(1);
    EXPECT_FLOAT_EQ(bowl->GetColor().a, 1.0f);
    EXPECT_TRUE(bowl->IsVisible());
    bowl->DragCancel(&drag);

    const std::shared_ptr<ICursor> cursor = CKelm::GetCurrent() ? CKelm::GetCurrent()->GetCursor() : nullptr;
    ASSERT_NE(cursor, nullptr);
    const int layer = CMixColorsItemObject::kGrabCursorLayer;
    for (const bool cancelled : {false, true})
    {
        SCOPED_TRACE(cancelled ? "cancelled" : "ended");
        cursor->SetLayerCursor(layer, "Hand");
        cursor->SetLayerVisible(layer, true);
        ASSERT_EQ(cursor->GetLayerCursor(layer).layer, layer);
        SGrabGestureEventInfo grab;
        grab.position = bowl->GetGlobalPosition();
        grab.drawPriority = 12;
        bowl->GrabStart(&grab);
        EXPECT_FALSE(cursor->IsLayerVisible(layer));
        if (cancelled)
            bowl->GrabCancel(&grab);
        else
            bowl->GrabEnd(&grab);
        EXPECT_EQ(cursor->GetLayerCursor(layer).layer, -1) << "the layer is removed";
    }
}
} // namespace MixColorsTests

Tarvo::Test::SMinigameRow MixColorsRow()
{
    using namespace MixColorsTests;
    SMinigameRow row;
    row.name = "MixColors";
    row.scene = "mix_colors.kelmmap";
    row.solve.push_back([](MinigameRig& rig) { rig.Click("Screen.Plaque"); });
    for (const SPourStep& step : SolvingPours())
    {
        const std::string function = step.function;
        row.solve.push_back([function](MinigameRig& rig) { Drop(rig, function); });
    }
    // Form 3 is filled already: the large measure's 4 steps are refused.
    row.wrongMove = [](MinigameRig& rig) { Drop(rig, "OnLargeMeasureDroppedOnForm3"); };
    row.failureTag = "OnCantUseMeasureOnFormBecauseFormIsFilled";
    row.saveIndex = 9;
    row.minigame = kBench;
    return row;
}

namespace MixColorsCarryTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// tests/fixtures/minigames/mix_colors_carry.kelmmap: the bowl carried by the
// inventory onto the outflow, whose item use calls the bench's function.
class MixColorsCarryTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("mix_colors_carry.kelmmap", 1);
        Click("Screen.Plaque");
    }
};

TEST_F(MixColorsCarryTest, TheBowlCarriedOntoTheOutflowEmptiesItAndComesBack)
{
    const auto bench = Find<CMixColorsMinigame>("Screen.Bench");
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(Call("Screen.Bench", "OnRedPigmentDroppedOnBowl"));
    ASSERT_EQ(bench->GetColorsInBowl(), 1);
    const auto bowl = Find<CMixColorsItemObject>("Screen.Bench.Bowl");
    const vec2 start = bowl->GetPosition();
    // A scene item is grabbed by mouse: a click takes it, a click lets it go.
    Grab("Screen.Bench.Bowl", ScreenCentre("Screen.Bench.Outflow"));
    Seconds(1.0f);
    EXPECT_EQ(bench->GetColorsInBowl(), 0) << testing::PrintToString(Journal());
    EXPECT_EQ(bowl->GetPosition(), start);
    EXPECT_TRUE(bowl->IsVisible());
    EXPECT_EQ(CInventory::GetInstance()->GetPickedItem(), nullptr);
}

// Clicked up and clicked down again without a move between, as a quick
// player does: the drop is used and the bowl goes back, out of the hand;
// the next carry takes it again.
TEST_F(MixColorsCarryTest, ThePieceLeavesTheHandAfterAUsedDrop)
{
    const auto bench = Find<CMixColorsMinigame>("Screen.Bench");
    const auto bowl = Find<CMixColorsItemObject>("Screen.Bench.Bowl");
    const vec2 start = bowl->GetPosition();
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(Call("Screen.Bench", "OnRedPigmentDroppedOnBowl"));
        Click("Screen.Bench.Bowl");
        Frames(5);
        Click("Screen.Bench.Outflow");
        Seconds(1.0f);
        EXPECT_EQ(bench->GetColorsInBowl(), 0) << round;
        EXPECT_EQ(bowl->GetPosition(), start) << round;
        EXPECT_EQ(CInventory::GetInstance()->GetPickedItem(), nullptr) << round;
    }
}

// The same bench with a button over the room that opens a dialog when the
// click that ends a carry lands on it, as the HUD's menu button opens the
// in-game menu: that click is no drop on the bench.
class MixColorsMenuTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        EditFixture(
            [](std::string& text)
            {
                const size_t bench = text.find("<OBJECT NAME=\"Bench\"");
                ASSERT_NE(bench, std::string::npos);
                const std::string dialog = "4983:314:0:0:0:0:0:0:0:50:0";
                text.insert(bench, HiddenMenuDialog(dialog, 300, 200) +
                                       MenuButtonOpening(dialog, "4983:314:0:0:0:0:0:0:0:", 51, "CActiveElement",
                                                         "OnUseStaticItem", 16, 16));
            });
        Boot("mix_colors_carry.kelmmap", 1);
        Click("Screen.Plaque");
    }
};

// The bowl in hand when the menu opens stays where it is while the menu is
// open and is in hand again once the menu closes; its next click pours it.
TEST_F(MixColorsMenuTest, APieceInHandWhenTheMenuOpensIsInHandAgainAfterIt)
{
    ASSERT_TRUE(Call("Screen.Bench", "OnRedPigmentDroppedOnBowl"));
    const auto bench = Find<CMixColorsMinigame>("Screen.Bench");
    const auto bowl = Find<CMixColorsItemObject>("Screen.Bench.Bowl");
    const vec2 start = bowl->GetPosition();
    Click("Screen.Bench.Bowl");
    Frames(5);
    ASSERT_EQ(CInventory::GetInstance()->GetPickedItem(), bowl->GetItem()) << "the bowl is in hand";
    Click("Screen.Menu Button");
    Seconds(1.0f);
    const std::shared_ptr<CWidget> menu = Find<CWidget>("Screen.Menu");
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(menu->GetHierarchy());
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetTopDialog(), menu) << "the menu is open";
    scene->HideDialog(menu, false, 0.0f);
    Seconds(1.0f);
    ASSERT_EQ(scene->GetTopDialog(), nullptr) << "the menu is closed";
    EXPECT_EQ(CInventory::GetInstance()->GetPickedItem(), bowl->GetItem()) << "the bowl is in hand again";
    EXPECT_EQ(bench->GetColorsInBowl(), 1);
    Click("Screen.Bench.Outflow");
    Seconds(1.0f);
    EXPECT_EQ(bench->GetColorsInBowl(), 0) << testing::PrintToString(Journal());
    EXPECT_EQ(bowl->GetPosition(), start);
    EXPECT_EQ(CInventory::GetInstance()->GetPickedItem(), nullptr);
}
} // namespace MixColorsCarryTests
