// The separate puzzle through the rig (tests/fixtures/minigames/separate.kelmmap):
// one attractor G1 at (300, 300), floating objects F1 and F2 of radius 50,
// the area at (450, 300) of radius 300, "User Drag Speed" 100000 and the
// separated scenario "Shown" of 0.5 s.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "minigames/separate/Separate.h"
#include "objects/Scenario.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace SeparateTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBowl = "Screen.Bowl";

std::string BowlPath(const std::string& name)
{
    return kBowl + "." + name;
}

// The floating object dragged from its centre to the scene point.
void DragFloatTo(MinigameRig& rig, const std::string& name, vec2 to)
{
    rig.Drag(BowlPath(name), to - rig.ScreenCentre(BowlPath(name)), 6);
}

float Distance(const vec2& a, const vec2& b)
{
    return std::sqrt((a - b).LengthSquared());
}

// The children of the object with that name.
int ChildrenNamed(const CHierarchyObject& object, const std::string& name)
{
    int count = 0;
    for (const std::shared_ptr<CHierarchyObject>& child : object.GetChildren())
        if (child && child->GetName() == name)
            ++count;
    return count;
}

class SeparateTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("separate.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Bowl"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CSeparateMGFloatingObject> Float(const std::string& name) const
    {
        return Find<CSeparateMGFloatingObject>(BowlPath(name));
    }
    std::shared_ptr<CSeparateMinigame> Bowl() const { return Find<CSeparateMinigame>(kBowl); }
    std::shared_ptr<CScenario> Shown() const { return Find<CScenario>("Screen.Shown"); }
    int Finishes() const { return Count("trigger", "Minigame finished Bowl"); }
};

// The start heaps both objects on G1: on it or up to 19 units towards
// smaller x and y, each with its two faders (the grouped one showing).
TEST_F(SeparateTest, TheStartHeapsTheObjectsOnTheAttractorWithTheirFaders)
{
    const vec2 g1(300.0f, 300.0f);
    for (const char* name : {"F1", "F2"})
    {
        const std::shared_ptr<CSeparateMGFloatingObject> object = Float(name);
        ASSERT_TRUE(object) << name;
        // A frame of drift towards G1 has passed since the heap.
        const vec2 offset = object->GetGlobalPosition() - g1;
        EXPECT_LE(offset.x, 0.2f) << name;
        EXPECT_LE(offset.y, 0.2f) << name;
        EXPECT_LT(Distance(object->GetGlobalPosition(), g1), 19.0f * std::sqrt(2.0f) + 0.2f) << name;
        EXPECT_EQ(object->GetTextureName(), "") << "the object itself shows nothing";
        ASSERT_TRUE(object->GetGroupedFader() && object->GetSeparatedFader()) << name;
        EXPECT_EQ(object->GetGroupedFader()->GetTextureName(), "f_grouped.png");
        EXPECT_EQ(object->GetSeparatedFader()->GetTextureName(), "f_separated.png");
        EXPECT_FLOAT_EQ(object->GetSeparatedFader()->GetColor().a, 0.0f);
        EXPECT_FLOAT_EQ(object->GetGroupedFader()->GetColor().a, 1.0f);
        for (const std::shared_ptr<CPanel>& fader : {object->GetGroupedFader(), object->GetSeparatedFader()})
        {
            EXPECT_TRUE(fader->GetGlobalPosition().Equals(object->GetGlobalPosition(), 1e-3f))
                << name << " " << fader->GetName() << ": centred on the object";
            EXPECT_FLOAT_EQ(fader->GetWidth(), object->GetWidth());
            EXPECT_FLOAT_EQ(fader->GetHeight(), object->GetHeight());
            EXPECT_TRUE(fader->GetNoInput());
        }
        EXPECT_FALSE(object->IsFadingToSeparated()) << "two objects on one attractor overlap";
        std::set<int> gestures;
        object->GetExpectedGestures(gestures);
        EXPECT_EQ(gestures, std::set<int>{1}) << "the drag only, while the game plays";
    }
}

// F2 pulled past the rim stands on the inside edge, drifts back at 10 units
// a second, and the game finishes 1 s (the cross-fade) plus 0.5 s (the
// scenario) after F2 first stood apart.
TEST_F(SeparateTest, ObjectsDraggedApartFadeAndTheScenarioEndFinishes)
{
    DragFloatTo(*this, "F2", vec2(800.0f, 300.0f));
    const std::shared_ptr<CSeparateMGFloatingObject> f2 = Float("F2");
    EXPECT_NEAR(f2->GetGlobalPosition().x, 700.0f, 0.5f) << "held on the area's inside edge";
    EXPECT_NEAR(f2->GetGlobalPosition().y, 300.0f, 0.5f);
    ASSERT_TRUE(f2->IsFadingToSeparated());
    ASSERT_TRUE(Float("F1")->IsFadingToSeparated());
    // The fade has run for as long as F2 has stood apart.
    const float apart = f2->GetSeparatedFader()->GetColor().a;
    const float x = f2->GetGlobalPosition().x;
    Seconds(1.45f - apart);
    EXPECT_NEAR(f2->GetGlobalPosition().x, x - 10.0f * (1.45f - apart), 0.3f) << "drifting back to G1";
    EXPECT_TRUE(f2->IsSeparated());
    EXPECT_EQ(Finishes(), 0) << "the scenario still plays";
    Seconds(0.1f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(TagsFrom(0), std::vector<std::string>{"bowl finished"});
    std::set<int> gestures;
    f2->GetExpectedGestures(gestures);
    EXPECT_TRUE(gestures.empty()) << "a finished game takes no drag";
}

// A shorter cross-fade set on the objects marks them separated sooner, and
// the game finishes that much earlier.
TEST_F(SeparateTest, TheCrossFadeTimeSetOnAnObjectIsTheFadeItRuns)
{
    Float("F1")->SetFadeTime(0.25f);
    Float("F2")->SetFadeTime(0.25f);
    DragFloatTo(*this, "F2", vec2(800.0f, 300.0f));
    const std::shared_ptr<CSeparateMGFloatingObject> f2 = Float("F2");
    ASSERT_TRUE(f2->IsFadingToSeparated());
    Seconds(0.3f);
    EXPECT_TRUE(f2->IsSeparated());
    EXPECT_TRUE(Float("F1")->IsSeparated());
    EXPECT_FLOAT_EQ(f2->GetSeparatedFader()->GetColor().a, 1.0f);
    EXPECT_EQ(Finishes(), 0) << "the scenario still plays";
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(SeparateTest, ObjectsStillOverlappingNeverFinish)
{
    DragFloatTo(*this, "F2", vec2(340.0f, 300.0f));
    Seconds(4.0f);
    EXPECT_FALSE(Float("F2")->IsFadingToSeparated());
    EXPECT_FALSE(Float("F2")->IsSeparated());
    EXPECT_FALSE(Shown()->IsPlaying());
    EXPECT_EQ(Finishes(), 0);
}

// Pulled back onto F1 while the scenario plays: the mark goes, the scenario
// runs backward, and its end at time 0 finishes nothing.
TEST_F(SeparateTest, RegroupingWhileTheScenarioPlaysRunsItBackward)
{
    DragFloatTo(*this, "F2", vec2(800.0f, 300.0f));
    Seconds(1.2f);
    ASSERT_TRUE(Shown()->IsPlaying());
    ASSERT_TRUE(Shown()->IsForwardDirection());
    DragFloatTo(*this, "F2", Float("F1")->GetGlobalPosition());
    EXPECT_FALSE(Float("F2")->IsSeparated());
    EXPECT_FALSE(Float("F1")->IsSeparated());
    EXPECT_FALSE(Shown()->IsForwardDirection());
    Seconds(1.0f);
    EXPECT_FALSE(Shown()->IsPlaying()) << "it ran back to time 0";
    EXPECT_EQ(Finishes(), 0);
    EXPECT_GT(Float("F2")->GetGroupedFader()->GetColor().a, 0.99f) << "back to the grouped picture";
}

// A drag away ended by a drag back before the fade ends reverses the fade;
// the separated picture never counts as shown.
TEST_F(SeparateTest, AFadeReversedBeforeItsEndMarksNothing)
{
    DragFloatTo(*this, "F2", vec2(800.0f, 300.0f));
    Seconds(0.5f);
    DragFloatTo(*this, "F2", Float("F1")->GetGlobalPosition());
    Seconds(2.0f);
    EXPECT_FALSE(Float("F2")->IsSeparated());
    EXPECT_FALSE(Float("F1")->IsSeparated());
    EXPECT_FALSE(Shown()->IsPlaying());
    EXPECT_FLOAT_EQ(Float("F2")->GetSeparatedFader()->GetColor().a, 0.0f);
    EXPECT_EQ(Finishes(), 0);
}

// Circles apart by exactly the sum of their radii count as apart.
TEST_F(SeparateTest, TouchingCirclesCountAsApart)
{
    struct SApartCase
    {
        float distance;
        bool apart;
    };
    const std::shared_ptr<CSeparateMGFloatingObject> f1 = Float("F1");
    const std::shared_ptr<CSeparateMGFloatingObject> f2 = Float("F2");
    for (const SApartCase& row : {SApartCase{100.0f, true}, SApartCase{99.9f, false}, SApartCase{150.0f, true},
                                  SApartCase{0.0f, false}})
    {
        f1->SetGlobalPosition(vec2(400.0f, 300.0f));
        f2->SetGlobalPosition(vec2(400.0f + row.distance, 300.0f));
        EXPECT_EQ(Bowl()->IsApartFromOthers(f1), row.apart) << row.distance;
        EXPECT_EQ(Bowl()->IsApartFromOthers(f2), row.apart) << row.distance;
    }
}

// G1 pulls with "Attraction Strength" over the distance: only a positive
// strength pulls, and a point on G1 is pulled nowhere. A drift step is
// "Float Speed" x dt towards the pull whatever the strength, overshooting G1
// when it lies nearer than a step.
TEST_F(SeparateTest, AnAttractorPullsOnlyWithAPositiveStrengthAndADriftStepHasTheFloatSpeed)
{
    struct SPullCase
    {
        float strength;
        float floatSpeed;
        vec2 from;
        vec2 direction;
        vec2 afterHalfASecond;
    };
    const std::shared_ptr<CSeparateMGGroupingObject> g1 = Find<CSeparateMGGroupingObject>(BowlPath("G1"));
    ASSERT_NE(g1, nullptr);
    const SPullCase cases[] = {
        {1.0f, 10.0f, {400.0f, 300.0f}, {-100.0f, 0.0f}, {395.0f, 300.0f}},
        {50.0f, 10.0f, {300.0f, 400.0f}, {0.0f, -100.0f}, {300.0f, 395.0f}},
        {1.0f, 10.0f, {302.0f, 300.0f}, {-2.0f, 0.0f}, {297.0f, 300.0f}},
        {1.0f, 10.0f, {300.0f, 300.0f}, {0.0f, 0.0f}, {300.0f, 300.0f}},
        {0.0f, 10.0f, {400.0f, 300.0f}, {0.0f, 0.0f}, {400.0f, 300.0f}},
        {-2.0f, 10.0f, {400.0f, 300.0f}, {0.0f, 0.0f}, {400.0f, 300.0f}},
        {1.0f, 0.0f, {400.0f, 300.0f}, {-100.0f, 0.0f}, {400.0f, 300.0f}},
    };
    for (const SPullCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << "strength " << row.strength << ", speed " << row.floatSpeed << " from "
                                        << row.from.x << "," << row.from.y);
        ASSERT_TRUE(SetPropertyValue(*g1, "Attraction Strength", row.strength));
        ASSERT_TRUE(SetPropertyValue(*Bowl(), "Float Speed", row.floatSpeed));
        EXPECT_TRUE(Bowl()->GetAttractionDirection(row.from.x, row.from.y).Equals(row.direction, 1e-3f));
        EXPECT_TRUE(Bowl()->GetFloatPosition(row.from, 0.5f).Equals(row.afterHalfASecond, 1e-3f));
    }
}

// Saved while F2 fades: the reload keeps the two faders of each object,
// F2 still takes drags, and the game finishes.
TEST_F(SeparateTest, AGameSavedWhileAnObjectFadesFinishesAfterTheReload)
{
    DragFloatTo(*this, "F2", vec2(800.0f, 300.0f));
    Seconds(0.3f);
    SaveAndReload();
    Frames(1);
    for (const char* name : {"F1", "F2"})
    {
        const std::shared_ptr<CSeparateMGFloatingObject> object = Float(name);
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(ChildrenNamed(*object, "SeparatedFader"), 1) << name;
        EXPECT_EQ(ChildrenNamed(*object, "GroupedFader"), 1) << name;
        EXPECT_EQ(object->GetSeparatedFader(), object->FindChildByName("SeparatedFader")) << name;
    }
    std::set<int> gestures;
    Float("F2")->GetExpectedGestures(gestures);
    EXPECT_EQ(gestures, std::set<int>{1});
    const float x = Float("F2")->GetGlobalPosition().x;
    DragFloatTo(*this, "F2", vec2(650.0f, 300.0f));
    EXPECT_NEAR(Float("F2")->GetGlobalPosition().x, 650.0f, 0.5f) << "moved from " << x;
    Seconds(2.0f);
    EXPECT_EQ(Finishes(), 1);
}

// A dragged object travels along the last drag direction at its drag speed
// (a frame is 1/64 s) and lands exactly on the pointer when less than a step
// is left, then stays while the pointer rests; at drag speed 0 it does not
// move. Nothing drifts ("Float Speed" 0).
TEST_F(SeparateTest, ADraggedObjectLandsOnThePointerOrStaysAtDragSpeedZero)
{
    struct SDragSpeedCase
    {
        float speed;
        float afterFiveFrames;
        float atRest;
    };
    const std::shared_ptr<CSeparateMGFloatingObject> f2 = Float("F2");
    ASSERT_TRUE(SetPropertyValue(*Bowl(), "Float Speed", 0.0f));
    for (const SDragSpeedCase& row : {SDragSpeedCase{64.0f, 5.0f, 10.5f}, SDragSpeedCase{0.0f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "drag speed " << row.speed);
        f2->SetDragSpeed(row.speed);
        const vec2 start = f2->GetGlobalPosition();
        SDragGestureEventInfo info;
        info.position = start;
        f2->DragStart(&info);
        info.position = start + vec2(10.5f, 0.0f);
        f2->DragUpdate(&info);
        Frames(5);
        EXPECT_NEAR(f2->GetGlobalPosition().x - start.x, row.afterFiveFrames, 1e-3f);
        Frames(6);
        EXPECT_NEAR(f2->GetGlobalPosition().x - start.x, row.atRest, 1e-4f) << "on the pointer, not a step beyond";
        Frames(8);
        EXPECT_NEAR(f2->GetGlobalPosition().x - start.x, row.atRest, 1e-4f);
        EXPECT_NEAR(f2->GetGlobalPosition().y, start.y, 1e-4f);
        f2->DragEnd(&info);
    }
}

// An object wider than the area is never contained: each pull puts its
// centre ("Radius" - area "Radius") from the area's centre on the other side.
TEST_F(SeparateTest, AnObjectWiderThanTheAreaIsPutOnTheOtherSideAtEachPull)
{
    const std::shared_ptr<CSeparateMGFloatingObject> f2 = Float("F2");
    ASSERT_TRUE(SetPropertyValue(*f2, "Radius", 400.0f));
    f2->SetGlobalPosition(vec2(460.0f, 300.0f));
    for (const float x : {350.0f, 550.0f, 350.0f})
    {
        Bowl()->KeepInsideArea(f2);
        EXPECT_NEAR(f2->GetGlobalPosition().x, x, 1e-3f);
        EXPECT_NEAR(f2->GetGlobalPosition().y, 300.0f, 1e-3f);
    }
}

// An object that loses its mark while the scenario stands at time 0 and is
// not playing starts it backward, which at time 0 ends at once; its end
// finishes nothing.
TEST_F(SeparateTest, AMarkLostWhileTheScenarioStandsAtTheStartEndsItAtOnce)
{
    ASSERT_FALSE(Shown()->IsPlaying());
    ASSERT_TRUE(Shown()->IsForwardDirection());
    ASSERT_FALSE(Bowl()->IsApartFromOthers(Float("F1")));
    Float("F1")->Separated();
    EXPECT_TRUE(Float("F1")->IsSeparated());
    EXPECT_FALSE(Shown()->IsPlaying()) << "F2 is not separated";
    Frames(1);
    EXPECT_FALSE(Float("F1")->IsSeparated()) << "it overlaps F2";
    EXPECT_FALSE(Shown()->IsForwardDirection()) << "started backward";
    EXPECT_FALSE(Shown()->IsPlaying());
    EXPECT_FLOAT_EQ(Shown()->GetTime(), 0.0f);
    Seconds(1.0f);
    EXPECT_EQ(Finishes(), 0);
}

// The fixture with its lists changed before the launch: one floating object
// without a scenario finishes once its separated picture has faded in (1 s);
// with no floating object nothing ever finishes it but a skip.
class SeparateListsTest : public MinigameRig
{
protected:
    void Launch(const std::string& floating, const std::string& scenario)
    {
        Boot("separate.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        const auto bowl = Find<CSeparateMinigame>(kBowl);
        ASSERT_NE(bowl, nullptr);
        for (const auto& [name, text] : {std::pair<const char*, std::string>{"Floating Objects", floating},
                                          std::pair<const char*, std::string>{"Separated Scenario", scenario}})
        {
            const std::shared_ptr<IProperty> property = bowl->FindProperty(name, "");
            ASSERT_NE(property, nullptr) << name;
            ASSERT_TRUE(property->SetFromString(text)) << name;
        }
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Bowl"), 1) << testing::PrintToString(Journal());
    }
    int Finishes() const { return Count("trigger", "Minigame finished Bowl"); }
};

TEST_F(SeparateListsTest, OneObjectWithoutAScenarioFinishesOnceItsPictureHasFadedIn)
{
    Launch("4970:310:0:0:0:0:0:0:0:13:0", "");
    const auto f1 = Find<CSeparateMGFloatingObject>(BowlPath("F1"));
    EXPECT_TRUE(f1->IsFadingToSeparated()) << "apart at once";
    Seconds(0.9f);
    EXPECT_FALSE(f1->IsSeparated());
    EXPECT_EQ(Finishes(), 0);
    Seconds(0.2f);
    EXPECT_TRUE(f1->IsSeparated());
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(SeparateListsTest, WithoutFloatingObjectsOnlyASkipFinishes)
{
    Launch("", "4970:310:0:0:0:0:0:0:0:7:0");
    Seconds(3.0f);
    EXPECT_FALSE(Find<CScenario>("Screen.Shown")->IsPlaying());
    EXPECT_EQ(Finishes(), 0);
    Skip();
    EXPECT_EQ(Finishes(), 1);
}

// Without attractors (tests/fixtures/minigames/separate_loose.kelmmap) the
// start leaves every object where it lies, but inside the area, and nothing
// drifts; a reset does the same.
class SeparateLooseTest : public MinigameRig
{
};

TEST_F(SeparateLooseTest, WithoutAttractorsObjectsStayWhereTheyLieInsideTheArea)
{
    Boot("separate_loose.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Bowl"), 1) << testing::PrintToString(Journal());
    const auto f1 = Find<CSeparateMGFloatingObject>(BowlPath("F1"));
    const auto f2 = Find<CSeparateMGFloatingObject>(BowlPath("F2"));
    EXPECT_EQ(f1->GetGlobalPosition(), vec2(400.0f, 250.0f));
    EXPECT_NEAR(f2->GetGlobalPosition().x, 700.0f, 1e-3f) << "pulled in to the rim";
    EXPECT_NEAR(f2->GetGlobalPosition().y, 300.0f, 1e-3f);
    Frames(8);
    EXPECT_EQ(f1->GetGlobalPosition(), vec2(400.0f, 250.0f)) << "nothing pulls it";
    f2->SetGlobalPosition(vec2(450.0f, -100.0f));
    Find<CSeparateMinigame>(kBowl)->ResetGame();
    EXPECT_EQ(f1->GetGlobalPosition(), vec2(400.0f, 250.0f));
    EXPECT_NEAR(f2->GetGlobalPosition().x, 450.0f, 1e-3f);
    EXPECT_NEAR(f2->GetGlobalPosition().y, 50.0f, 1e-3f);
}

struct SContainsCase
{
    vec2 centre;
    float radius;
    bool inside;
};

TEST(SeparateAreaTest, HoldsCirclesUpToItsRim)
{
    StartMinigameClasses();
    auto area = std::make_shared<CSeparateMGGameArea>();
    ASSERT_TRUE(SetPropertyValue(*area, "Radius", 300.0f));
    area->SetGlobalPosition(vec2(450.0f, 300.0f));
    for (const SContainsCase& row :
         {SContainsCase{{700.0f, 300.0f}, 50.0f, true}, SContainsCase{{700.5f, 300.0f}, 50.0f, false},
          SContainsCase{{450.0f, 60.0f}, 50.0f, true}, SContainsCase{{450.0f, 300.0f}, 301.0f, false},
          SContainsCase{{450.0f, 300.0f}, 300.0f, true}})
        EXPECT_EQ(area->Contains(row.centre.x, row.centre.y, row.radius), row.inside)
            << row.centre.x << "," << row.centre.y << " r " << row.radius;
}

// The three element classes on their own: made in the editor they are
// centred on their position, loaded they keep their pivot; a floating object
// without its minigame takes no gesture, shows "Separated Texture" as its
// own picture when that is changed (not "Grouped Texture"), and a cancelled
// drag ends its drag as a finished one does.
TEST(SeparateElementsTest, PivotGesturesPictureAndCancelledDrag)
{
    StartMinigameClasses();
    const std::shared_ptr<CPanel> made[] = {std::make_shared<CSeparateMGFloatingObject>(),
                                            std::make_shared<CSeparateMGGameArea>(),
                                            std::make_shared<CSeparateMGGroupingObject>()};
    for (const std::shared_ptr<CPanel>& object : made)
    {
        SCOPED_TRACE(object->GetClassName());
        object->OnCreate(true);
        EXPECT_FALSE(object->IsCenterPivot()) << "loaded";
        object->OnCreate(false);
        EXPECT_TRUE(object->IsCenterPivot()) << "made in the editor";
    }
    const auto piece = std::make_shared<CSeparateMGFloatingObject>();
    std::set<int> gestures;
    piece->GetExpectedGestures(gestures);
    EXPECT_TRUE(gestures.empty()) << "no minigame";
    ASSERT_TRUE(SetPropertyValue(*piece, "Separated Texture", std::string("apart.png")));
    EXPECT_EQ(piece->GetTextureName(), "apart.png");
    ASSERT_TRUE(SetPropertyValue(*piece, "Grouped Texture", std::string("heap.png")));
    EXPECT_EQ(piece->GetTextureName(), "apart.png");
    SDragGestureEventInfo info;
    piece->DragStart(&info);
    ASSERT_TRUE(piece->IsDragging());
    piece->DragCancel(&info);
    EXPECT_FALSE(piece->IsDragging());
}

// ---- The editor's circles

struct SCircleCase
{
    const char* name;
    vec2 origin; // the object's top-left corner in the scene
    float radius;
    color tint;
};

// The fixture loaded for editing: every object draws a circle of 20 segments
// round its top-left corner, G1 ten times its "Attraction Strength" (1, then
// 2.5) in red, the area and the floating objects their "Radius" in green; the
// running game's objects draw nothing.
TEST_F(SeparateTest, AnEditingHierarchyDrawsEachObjectsCircle)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    for (const char* name : {"G1", "Area", "F1", "F2"})
        Find<CHierarchyObject2D>(BowlPath(name))->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "nothing in play";

    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/separate.kelmmap", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto g1 = std::dynamic_pointer_cast<CSeparateMGGroupingObject>(editor->FindObjectByPath(BowlPath("G1")));
    ASSERT_NE(g1, nullptr);
    const color red(1.0f, 0.0f, 0.0f, 1.0f);
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const SCircleCase cases[] = {{"G1", {290.0f, 290.0f}, 10.0f, red},
                                 {"Area", {150.0f, 0.0f}, 300.0f, green},
                                 {"F1", {550.0f, 100.0f}, 50.0f, green},
                                 {"F2", {550.0f, 400.0f}, 50.0f, green},
                                 {"G1", {290.0f, 290.0f}, 25.0f, red}};
    for (const SCircleCase& row : cases)
    {
        if (row.radius == 25.0f)
        {
            ASSERT_TRUE(SetPropertyValue(*g1, "Attraction Strength", 2.5f));
        }
        const auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(editor->FindObjectByPath(BowlPath(row.name)));
        ASSERT_NE(object, nullptr) << row.name;
        renderer->ClearDebugLines();
        object->UpdateDrawOrder();
        const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
        ASSERT_EQ(lines.size(), 20u) << row.name;
        vec2 previous = row.origin + vec2(row.radius, 0.0f);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const float angle = float(i + 1) * std::numbers::pi_v<float> / 10.0f;
            const vec2 next = row.origin + vec2(row.radius * std::cos(angle), row.radius * std::sin(angle));
            EXPECT_TRUE(lines[i].from.Equals(previous, 1e-3f)) << row.name << " segment " << i;
            EXPECT_TRUE(lines[i].to.Equals(next, 1e-3f)) << row.name << " segment " << i;
            EXPECT_TRUE(lines[i].tint.r == row.tint.r && lines[i].tint.g == row.tint.g && lines[i].tint.b == row.tint.b)
                << row.name;
            previous = next;
        }
    }
    renderer->ClearDebugLines();
    editor->Finalize();
}
} // namespace SeparateTests

Tarvo::Test::SMinigameRow SeparateRow()
{
    using namespace SeparateTests;
    SMinigameRow row;
    row.name = "Separate";
    row.scene = "separate.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { DragFloatTo(rig, "F2", vec2(800.0f, 300.0f)); },
                 [](MinigameRig& rig) { rig.Seconds(2.0f); }};
    // Brought back onto F1 before the fade ends: they overlap for good.
    row.wrongMove = [](MinigameRig& rig)
    {
        DragFloatTo(rig, "F2", vec2(320.0f, 300.0f));
        rig.Seconds(3.0f);
    };
    row.saveIndex = 2;
    row.minigame = kBowl;
    return row;
}
