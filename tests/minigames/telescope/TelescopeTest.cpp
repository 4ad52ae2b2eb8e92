// The telescope through the rig (tests/fixtures/minigames/telescope.kelmmap):
// a 2048 x 1024 panorama centred on (512, 384), the lighthouse (control
// point 1) left of the centre, the ship (control point 3) right of it and
// wired to finish, the control area 462..562 x 334..434, the close window
// 112..912 x 84..684 under the moving panel.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "minigames/telescope/Telescope.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/Widget.h"

namespace TelescopeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kScope = "Screen.Scope";
const vec2 kCentre(512.0f, 384.0f);

class TelescopeTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("telescope.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Scope"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CTelescopeMinigame> Scope() const { return Find<CTelescopeMinigame>(kScope); }
    vec2 PanoramaAt() const { return Find<CWidget>(kScope + ".Panorama")->GetGlobalPosition(); }
    int Finishes() const { return Count("trigger", "Minigame finished Scope"); }
};

struct SSteerCase
{
    float offset; // the pointer's distance right of the centre
    float step;   // the panorama's move left in one frame
};

TEST_F(TelescopeTest, ThePanoramaFollowsThePointersOffsetFromTheCentre)
{
    Click(kScope + ".MovePanel");
    ASSERT_TRUE(Scope()->IsMoving());
    for (const SSteerCase& row : {
             SSteerCase{130.0f, 3.90625f}, // half speed: (130 - 30) / 200
             SSteerCase{20.0f, 0.0f},      // inside the dead zone
             SSteerCase{30.0f, 0.0f},      // its edge
             SSteerCase{230.0f, 7.8125f},  // full speed: 500 / 64
             SSteerCase{300.0f, 7.8125f},
             SSteerCase{350.0f, 7.8125f}, // exactly the active radius still moves
             SSteerCase{351.0f, 0.0f},    // beyond it the telescope stops
         })
    {
        Scope()->CenterPanorama();
        Hover(kCentre + vec2(row.offset, 0.0f), 2);
        const vec2 before = PanoramaAt();
        Frames(1);
        EXPECT_NEAR(before.x - PanoramaAt().x, row.step, 0.01f) << row.offset;
        EXPECT_FLOAT_EQ(PanoramaAt().y, before.y) << row.offset;
    }
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(TelescopeTest, TheCloseWindowStaysCoveredWhateverThePointerAsks)
{
    Click(kScope + ".MovePanel");
    // Far right and down: the panorama runs left and up until its right and
    // bottom edges meet the close window's (912, 684).
    Hover(kCentre + vec2(240.0f, 200.0f), 150);
    EXPECT_FLOAT_EQ(PanoramaAt().x, 912.0f - 2048.0f);
    EXPECT_FLOAT_EQ(PanoramaAt().y, 684.0f - 1024.0f);
    EXPECT_EQ(Count("tag", "ship found"), 0) << "the ship passed above the control area";
    // A second click on the panel stops the move.
    Click(kScope + ".MovePanel");
    EXPECT_FALSE(Scope()->IsMoving());
    const vec2 stopped = PanoramaAt();
    Hover(kCentre + vec2(240.0f, 0.0f), 10);
    EXPECT_EQ(PanoramaAt(), stopped);
}

TEST_F(TelescopeTest, WhileItMovesOnlyTheStopPanelTakesThePointer)
{
    IActiveWidgetsFilter* const filter = CKelm::Kelm()->GetInput()->GetActiveWidgetsFilter();
    ASSERT_NE(filter, nullptr);
    const auto plaque = Object("Screen.Plaque");
    const auto panel = Object(kScope + ".MovePanel");
    Click(kScope + ".MovePanel");
    ASSERT_TRUE(Scope()->IsMoving());
    EXPECT_FALSE(filter->IsWidgetAllowed(plaque));
    EXPECT_TRUE(filter->IsWidgetAllowed(panel));
    // Beyond the active radius the view stands still, but the frame's input
    // mode puts the moving rules back at once: only the stop panel still
    // takes the pointer.
    Hover(kCentre + vec2(360.0f, 0.0f), 2);
    EXPECT_FALSE(filter->IsWidgetAllowed(plaque));
    EXPECT_TRUE(filter->IsWidgetAllowed(panel));
    Hover(kCentre + vec2(100.0f, 0.0f), 2);
    EXPECT_FALSE(filter->IsWidgetAllowed(plaque));
    Click(kScope + ".MovePanel");
    EXPECT_FALSE(Scope()->IsMoving());
    EXPECT_TRUE(filter->IsWidgetAllowed(plaque));
}

// A telescope that only waits leaves the cursor of layer 8 and the filter
// rules of others alone when it is set up again (as on entering its
// location); once it moves it shows its own cursor and rules, and takes them
// back when it stops.
TEST_F(TelescopeTest, AWaitingTelescopeLeavesOthersCursorAndFilterAlone)
{
    ASSERT_TRUE(Scope()->FindProperty("Over cursor", "")->SetFromString("scope.png"));
    const std::shared_ptr<IHierarchyObject> door = AddObject("Screen", "Door", "CHierarchySwitcher");
    const auto plaque = Object("Screen.Plaque");
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    IActiveWidgetsFilter* const filter = CKelm::Kelm()->GetInput()->GetActiveWidgetsFilter();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(filter, nullptr);
    // Another minigame's hand cursor and rule.
    cursor->SetLayerCursor(8, "kept.png");
    filter->AddBlockedClass("CHierarchySwitcher", CBaseMinigame::kFilterKey);
    ASSERT_FALSE(filter->IsWidgetAllowed(door));

    Scope()->InitializeGame();
    EXPECT_FALSE(Scope()->IsMoving());
    EXPECT_EQ(cursor->GetLayerCursor(8).name, "kept.png");
    EXPECT_FALSE(filter->IsWidgetAllowed(door)) << "the other rule stays";
    EXPECT_TRUE(filter->IsWidgetAllowed(plaque));

    Click(kScope + ".MovePanel");
    ASSERT_TRUE(Scope()->IsMoving());
    EXPECT_EQ(cursor->GetLayerCursor(8).name, "scope.png");
    EXPECT_FALSE(filter->IsWidgetAllowed(plaque));
    Click(kScope + ".MovePanel");
    EXPECT_FALSE(Scope()->IsMoving());
    EXPECT_EQ(cursor->GetLayerCursor(8).layer, -1);
    EXPECT_TRUE(filter->IsWidgetAllowed(plaque));
}

// As on a touch device ("DragTelMov" set before the set-up): a drag of the
// moving panel steers by its offset from where it began, the panel itself
// stays put, and the telescope lets go at the drag's end.
TEST_F(TelescopeTest, InDragModeADragOfTheMovingPanelSteers)
{
    ASSERT_TRUE(Scope()->FindProperty("DragTelMov", "")->SetFromString("1"));
    Scope()->InitializeGame();
    ASSERT_TRUE(Scope()->IsDragMode());
    ASSERT_TRUE(Call(kScope, "StartStopMove"));
    EXPECT_FALSE(Scope()->IsMoving()) << "no click steering in drag mode";
    const vec2 panel = Find<CWidget>(kScope + ".MovePanel")->GetGlobalPosition();
    const vec2 start = PanoramaAt();
    Drag(kScope + ".MovePanel", vec2(-240.0f, 0.0f), 40);
    EXPECT_GT(PanoramaAt().x, start.x + 50.0f) << "dragged left: the view turns left, the panorama runs right";
    EXPECT_FLOAT_EQ(PanoramaAt().y, start.y);
    EXPECT_FALSE(Scope()->IsMoving()) << "let go at the drag's end";
    EXPECT_EQ(Find<CWidget>(kScope + ".MovePanel")->GetGlobalPosition(), panel);
    const vec2 released = PanoramaAt();
    Frames(10);
    EXPECT_EQ(PanoramaAt(), released);
}

TEST_F(TelescopeTest, TheBorderPushesThePanoramaBackUntilItIsRemoved)
{
    Click(kScope + ".MovePanel");
    // Above the centre: the panorama runs down until the awning, its top
    // 100 units, reaches 20 units into the close window (top 84).
    Hover(kCentre + vec2(0.0f, -250.0f), 64);
    EXPECT_EQ(Count("tag", "pushed back"), 1);
    // Pushed back to 1 unit of overlap, and held there while the cooldown
    // runs: the awning's bottom at 85.
    EXPECT_NEAR(PanoramaAt().y + 100.0f, 85.0f, 0.01f);
    Hover(kCentre + vec2(0.0f, -250.0f), 64);
    EXPECT_NEAR(PanoramaAt().y + 100.0f, 85.0f, 0.01f);
    EXPECT_EQ(Count("tag", "pushed back"), 1);

    ASSERT_TRUE(Call(kScope, "RemoveTelescopeBorder"));
    Hover(kCentre + vec2(0.0f, -250.0f), 64);
    EXPECT_FLOAT_EQ(PanoramaAt().y, 84.0f) << "down to the close window's top edge";
    EXPECT_EQ(Count("tag", "pushed back"), 1);
}

struct SScaleCase
{
    const char* what;
    vec2 push;    // the panorama pushed this far, then kept over the close window
    vec2 compass; // the direction scale's place
    vec2 level;   // the inclination scale's
};

TEST_F(TelescopeTest, TheScalesShowHowFarTheViewIsOffTheMiddle)
{
    for (const SScaleCase& row : {
             SScaleCase{"centred", {0.0f, 0.0f}, {462.0f, 700.0f}, {950.0f, 334.0f}},
             // Right and bottom edges on the window's: -1 both ways, 0.485 of
             // each scale's length.
             SScaleCase{"far right and down", {-2000.0f, -2000.0f}, {413.5f, 700.0f}, {950.0f, 285.5f}},
             SScaleCase{"far left and down", {2000.0f, -2000.0f}, {510.5f, 700.0f}, {950.0f, 285.5f}},
         })
    {
        Scope()->CenterPanorama();
        Scope()->MovePanorama(row.push, 0.0f);
        Scope()->ClampPanorama();
        const vec2 compass = Find<CWidget>(kScope + ".Compass")->GetGlobalPosition();
        const vec2 level = Find<CWidget>(kScope + ".Level")->GetGlobalPosition();
        EXPECT_NEAR(compass.x, row.compass.x, 0.01f) << row.what;
        EXPECT_NEAR(compass.y, row.compass.y, 0.01f) << row.what;
        EXPECT_NEAR(level.x, row.level.x, 0.01f) << row.what;
        EXPECT_NEAR(level.y, row.level.y, 0.01f) << row.what;
    }
}

TEST_F(TelescopeTest, APointerOverAVisibleControlPointLeavesTheClickToIt)
{
    const auto panel = Find<CWidget>(kScope + ".MovePanel");
    Scope()->SkipToControlPoint(0);
    const vec2 lighthouse = Find<CWidget>(kScope + ".Panorama.Lighthouse")->GetGlobalPosition();
    Hover(lighthouse + vec2(10.0f, 10.0f), 2);
    EXPECT_TRUE(panel->GetNoInput());
    Hover(lighthouse + vec2(30.0f, 10.0f), 2); // in the area, beside the point
    EXPECT_FALSE(panel->GetNoInput());
    Find<CWidget>(kScope + ".Panorama.Lighthouse")->SetVisible(false);
    Hover(lighthouse + vec2(10.0f, 10.0f), 2);
    EXPECT_FALSE(panel->GetNoInput()) << "a hidden point takes nothing";
}

TEST_F(TelescopeTest, AControlPointIsReportedOnceWhileItStaysInTheArea)
{
    LogCapture log;
    Scope()->SkipToControlPoint(0);
    Frames(5);
    EXPECT_EQ(Count("tag", "lighthouse found"), 1);
    EXPECT_EQ(log.Count("Found control point: 0"), 1u);
    Scope()->CenterPanorama();
    Frames(2);
    Scope()->SkipToControlPoint(0);
    Frames(3);
    EXPECT_EQ(Count("tag", "lighthouse found"), 2) << "found again after leaving the area";
    EXPECT_EQ(Finishes(), 0) << "the lighthouse finishes nothing";

    Scope()->SkipToControlPoint(2);
    Frames(5);
    EXPECT_EQ(log.Count("Found control point: 2"), 1u);
    EXPECT_EQ(Count("tag", "ship found"), 1);
    EXPECT_EQ(Finishes(), 1) << "through the ship's wired finish";
}

TEST_F(TelescopeTest, SkippingToAPointPastTheSixthMovesNothing)
{
    const vec2 start = PanoramaAt();
    for (unsigned index : {6u, 7u, 1000u})
    {
        Scope()->SkipToControlPoint(index);
        EXPECT_EQ(PanoramaAt(), start) << index;
    }
    Scope()->SkipToControlPoint(1); // control point 2 is not set
    EXPECT_EQ(PanoramaAt(), start);
    Frames(3);
    EXPECT_EQ(Count("tag", "lighthouse found") + Count("tag", "ship found"), 0);
}

TEST_F(TelescopeTest, SwitchingToTheShownViewStartsNoSecondFade)
{
    ASSERT_EQ(Scope()->GetCurrentFocus(), 0u);
    const size_t tasks = Scope()->GetRunningTaskCount();
    ASSERT_TRUE(Call(kScope, "SwitchToMiddleView"));
    EXPECT_EQ(Scope()->GetCurrentFocus(), 1u);
    EXPECT_EQ(Scope()->GetRunningTaskCount(), tasks + 2) << "the close group and window fade out";
    EXPECT_TRUE(Find<CWidget>(kScope + ".MiddleView")->IsFading());
    ASSERT_TRUE(Call(kScope, "SwitchToMiddleView"));
    EXPECT_EQ(Scope()->GetRunningTaskCount(), tasks + 2) << "no second fade";
    Seconds(1.0f);
    EXPECT_FALSE(Find<CWidget>(kScope + ".CloseView")->IsVisible());
    EXPECT_TRUE(Find<CWidget>(kScope + ".MiddleView")->IsVisible());
}

TEST_F(TelescopeTest, PauseStopsAndResumeRestartsThePlay)
{
    ASSERT_TRUE(Call(kScope, "PauseGame"));
    EXPECT_FALSE(Scope()->IsActive());
    ASSERT_TRUE(Call(kScope, "PauseGame"));
    EXPECT_EQ(Count("trigger", "Minigame stopped Scope"), 1) << "a second pause changes nothing";
    // Paused, the telescope reports nothing.
    Scope()->SkipToControlPoint(0);
    Frames(3);
    EXPECT_EQ(Count("tag", "lighthouse found"), 0);
    ASSERT_TRUE(Call(kScope, "ResumeGame"));
    EXPECT_TRUE(Scope()->IsActive());
    ASSERT_TRUE(Call(kScope, "ResumeGame"));
    EXPECT_EQ(Count("trigger", "Minigame started Scope"), 2) << "a second resume changes nothing";
    Frames(2);
    EXPECT_EQ(Count("tag", "lighthouse found"), 1);
}

// The operations behind the two functions, called by code as by content.
TEST_F(TelescopeTest, PauseGameAndResumeGameAreOperationsOfTheTelescope)
{
    Scope()->PauseGame();
    EXPECT_FALSE(Scope()->IsActive());
    Scope()->ResumeGame();
    EXPECT_TRUE(Scope()->IsActive());
    EXPECT_EQ(Count("trigger", "Minigame started Scope"), 2);
}

// A pause of a telescope that is not playing changes nothing: a move content
// started on it goes on, and no second stop is reported.
TEST_F(TelescopeTest, APauseOutOfPlayLeavesAMoveContentStarted)
{
    const auto pauseWhileMoving = [this](const char* what)
    {
        SCOPED_TRACE(what);
        const int stops = Count("trigger", "Minigame stopped Scope");
        ASSERT_TRUE(Call(kScope, "StartMove"));
        ASSERT_TRUE(Call(kScope, "PauseGame"));
        EXPECT_TRUE(Scope()->IsMoving());
        EXPECT_FALSE(Scope()->IsActive());
        EXPECT_EQ(Count("trigger", "Minigame stopped Scope"), stops);
        ASSERT_TRUE(Call(kScope, "StopMove"));
    };
    ASSERT_TRUE(Call(kScope, "PauseGame"));
    pauseWhileMoving("paused");
    ASSERT_TRUE(Call(kScope, "ResumeGame"));
    Scope()->SkipToControlPoint(2);
    Frames(2);
    ASSERT_EQ(Finishes(), 1) << "the ship is wired to finish";
    pauseWhileMoving("finished");
}

// Out of play (paused here) a moving telescope still follows the pointer;
// only the control points wait until it plays again.
TEST_F(TelescopeTest, OutOfPlayTheViewMovesButFindsNothing)
{
    ASSERT_TRUE(Call(kScope, "PauseGame"));
    ASSERT_FALSE(Scope()->IsActive());
    ASSERT_TRUE(Call(kScope, "StartMove"));
    ASSERT_TRUE(Scope()->IsMoving());
    const vec2 start = PanoramaAt();
    Hover(kCentre + vec2(250.0f, 0.0f), 64);
    EXPECT_LT(PanoramaAt().x, start.x - 100.0f) << "the panorama runs left";
    EXPECT_EQ(Count("tag", "ship found"), 0);
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(TelescopeTest, ASkipWithoutContentReactingLeavesTheTelescopeUnfinished)
{
    const auto skipped = Find<IHierarchyObject>(kScope + ".OnSkipped");
    ASSERT_TRUE(skipped->RemoveChild(Object(kScope + ".OnSkipped.Found")));
    const vec2 start = PanoramaAt();
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Scope"), 1);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(PanoramaAt(), start);
}
} // namespace TelescopeTests

Tarvo::Test::SMinigameRow TelescopeRow()
{
    using namespace TelescopeTests;
    SMinigameRow row;
    row.name = "Telescope";
    row.scene = "telescope.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.Click(kScope + ".MovePanel"); },
                 // Right of the centre: the panorama runs left until the ship
                 // reaches the control area.
                 [](MinigameRig& rig) { rig.Hover(kCentre + vec2(250.0f, 0.0f), 64); }};
    // Left of the centre finds the lighthouse instead.
    row.wrongMove = [](MinigameRig& rig) { rig.Hover(kCentre + vec2(-250.0f, 0.0f), 64); };
    row.failureTag = "lighthouse found";
    row.saveIndex = 1;
    row.finish = ERigFinish::ContentWired;
    row.minigame = kScope;
    return row;
}
