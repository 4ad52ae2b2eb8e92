// The linked-sliders puzzle through the rig (tests/fixtures/minigames/
// sliders.kelmmap): knobs A, B and C on vertical tracks from y 100 to y 300
// at x 200, 400 and 600, tolerance 10; A lists B, B reverse-lists A, C alone.
// A starts at the top (wants y 200), B at y 150 (wants y 250), C at the
// bottom (wants y 150). Precise drags call the knobs' handlers with made-up
// pointer positions (the minigame's frame is the scene's); the row's script
// drags them with the mouse.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/linked_sliders/LinkedSliders.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <cstring>

#include <cmath>

namespace LinkedSlidersTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kLock = "Screen.Lock";

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// A mouse drag of the pointer by dy from the knob's middle: the knob follows
// the pointer's whole travel.
void DragKnob(MinigameRig& rig, const std::string& name, float dy)
{
    rig.Drag(kLock + "." + name, vec2(0.0f, dy), 25);
}

class LinkedSlidersTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("sliders.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
    }
    void LaunchLock()
    {
        Launch(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Lock"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CLinkedSlider> Knob(const std::string& name) const
    {
        return Find<CLinkedSlider>(kLock + "." + name);
    }
    std::shared_ptr<CLinkedSlidersMinigame> Lock() const { return Find<CLinkedSlidersMinigame>(kLock); }
    // The knobs' heights on their tracks.
    std::vector<float> Heights() const
    {
        return {Knob("A")->GetPosition().y, Knob("B")->GetPosition().y, Knob("C")->GetPosition().y};
    }
    // Picked up at its place, one update there, then moved by the offsets
    // in turn (each from the pick-up point); not dropped.
    SDragGestureEventInfo Hold(const std::string& name)
    {
        SDragGestureEventInfo info;
        info.position = Knob(name)->GetPosition();
        Knob(name)->DragStart(&info);
        Knob(name)->DragUpdate(&info);
        return info;
    }
    void MoveHeld(const std::string& name, SDragGestureEventInfo& info, vec2 to)
    {
        info.position = to;
        Knob(name)->DragUpdate(&info);
    }
    void Drop(const std::string& name)
    {
        SDragGestureEventInfo info;
        Knob(name)->DragEnd(&info);
    }
    // A whole drag of the knob by the offset, dropped.
    void Slide(const std::string& name, vec2 by)
    {
        SDragGestureEventInfo info = Hold(name);
        MoveHeld(name, info, info.position + by);
        Drop(name);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Lock"); }
    void ExpectHeights(const std::vector<float>& expected, const char* what) const
    {
        const std::vector<float> heights = Heights();
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(heights[i], expected[i], 1e-3f) << "knob " << i << ": " << what;
    }
};

TEST_F(LinkedSlidersTest, TheSetUpPutsEveryKnobAtItsStartPlace)
{
    LaunchLock();
    ExpectHeights({100.0f, 150.0f, 300.0f}, "");
    EXPECT_TRUE(Lock()->IsLoadedFromSave());
    EXPECT_EQ(Lock()->GetSliders().size(), 3u);
}

TEST_F(LinkedSlidersTest, ADraggedKnobPushesItsListsOneLevelDeep)
{
    LaunchLock();
    Slide("A", vec2(0.0f, 50.0f));
    ExpectHeights({150.0f, 200.0f, 300.0f}, "A down 50 pushes B down 50");
    Slide("B", vec2(0.0f, -30.0f));
    ExpectHeights({180.0f, 170.0f, 300.0f}, "B up 30 pushes A down 30");
    Slide("C", vec2(0.0f, -20.0f));
    ExpectHeights({180.0f, 170.0f, 280.0f}, "C lists nothing");
    EXPECT_EQ(Count("tag", "A picked"), 1);
    EXPECT_EQ(Count("tag", "B dropped"), 1);
}

TEST_F(LinkedSlidersTest, APushedKnobStopsAtItsEndAndComesBackByTheWholeReverseMove)
{
    LaunchLock();
    SDragGestureEventInfo info = Hold("A");
    const vec2 from = info.position;
    MoveHeld("A", info, from + vec2(0.0f, 150.0f));
    ExpectHeights({250.0f, 300.0f, 300.0f}, "B stops at its bottom");
    MoveHeld("A", info, from + vec2(0.0f, 100.0f));
    ExpectHeights({200.0f, 250.0f, 300.0f}, "");
    Drop("A");
}

struct SMouseDragCase
{
    const char* knob;
    vec2 grab; // the press, from the knob's middle
    float dy;  // the pointer's travel
    std::vector<float> heights;
};

// Mouse drags through the gestures, one after another: the knob moves by the
// pointer's whole travel wherever on it the press lands, the way the gesture
// spends before it is recognized included, and pushes its lists as far.
TEST_F(LinkedSlidersTest, AMouseDraggedKnobMovesByThePointersWholeTravel)
{
    LaunchLock();
    const SMouseDragCase cases[] = {
        {"A", {0.0f, 0.0f}, 50.0f, {150.0f, 200.0f, 300.0f}},
        {"A", {0.0f, 12.0f}, 30.0f, {180.0f, 230.0f, 300.0f}},
        {"C", {0.0f, 0.0f}, -60.0f, {180.0f, 230.0f, 240.0f}},
        {"C", {-14.0f, -10.0f}, -20.0f, {180.0f, 230.0f, 220.0f}},
        {"B", {10.0f, 15.0f}, -40.0f, {220.0f, 190.0f, 220.0f}},
    };
    for (const SMouseDragCase& c : cases)
    {
        DragAt(ScreenCentre(kLock + "." + c.knob) + c.grab, vec2(0.0f, c.dy), 25);
        ExpectHeights(c.heights, c.knob);
    }
}

struct SPointerCase
{
    vec2 pointer; // from A's start place
    vec2 expected;
};

TEST_F(LinkedSlidersTest, APointerPastAnEndOrBesideTheTrackKeepsTheKnobOnIt)
{
    LaunchLock();
    const SPointerCase cases[] = {
        {{0.0f, -50.0f}, {200.0f, 100.0f}},
        {{0.0f, 500.0f}, {200.0f, 300.0f}},
        {{80.0f, 60.0f}, {200.0f, 160.0f}},
        {{-1000.0f, 100.0f}, {200.0f, 200.0f}},
        {{0.0f, 1e30f}, {200.0f, 300.0f}},
    };
    SDragGestureEventInfo info = Hold("A");
    const vec2 from = info.position;
    for (const SPointerCase& c : cases)
    {
        MoveHeld("A", info, from + c.pointer);
        EXPECT_NEAR(Knob("A")->GetPosition().x, c.expected.x, 1e-3f) << c.pointer.x << ", " << c.pointer.y;
        EXPECT_NEAR(Knob("A")->GetPosition().y, c.expected.y, 1e-3f) << c.pointer.x << ", " << c.pointer.y;
        EXPECT_EQ(Knob("B")->GetPosition().x, 400.0f);
    }
    Drop("A");
}

TEST_F(LinkedSlidersTest, TheDropThatPutsEveryKnobInPlaceFinishesBeforeItsDropEvent)
{
    LaunchLock();
    Slide("C", vec2(0.0f, -145.0f));
    EXPECT_EQ(Count("tag", "C correct"), 1);
    EXPECT_EQ(Finishes(), 0) << "A and B are still out of place";
    Slide("A", vec2(0.0f, 92.0f));
    ExpectHeights({192.0f, 242.0f, 155.0f}, "");
    ASSERT_EQ(Finishes(), 1);
    std::vector<std::string> order;
    for (const SRigEntry& entry : Journal())
        if (entry.text == "Minigame finished Lock" || entry.text == "A dropped")
            order.push_back(entry.text);
    EXPECT_EQ(order, (std::vector<std::string>{"Minigame finished Lock", "A dropped"}));
}

TEST_F(LinkedSlidersTest, OnlyOneKnobIsHeldAtATime)
{
    LaunchLock();
    SDragGestureEventInfo held = Hold("A");
    SDragGestureEventInfo other = Hold("B");
    EXPECT_FALSE(Knob("B")->IsHeld());
    EXPECT_EQ(other.drawPriority, 7) << "the priority is set even for a refused pick-up";
    MoveHeld("B", other, other.position + vec2(0.0f, 40.0f));
    ExpectHeights({100.0f, 150.0f, 300.0f}, "");
    EXPECT_EQ(Count("tag", "B picked"), 0);
    Drop("B");
    EXPECT_TRUE(Knob("A")->IsHeld()) << "B's drop does not let go of A";
    Drop("A");
    Slide("B", vec2(0.0f, 40.0f));
    ExpectHeights({100.0f, 190.0f, 300.0f}, "B pushes A toward its top, where it already stands");
}

// A knob let go while the minigame does not play is not left held, and no
// knob is locked out when it plays again.
TEST_F(LinkedSlidersTest, ADragEndingWhileTheMinigameIsStoppedStillLetsGo)
{
    LaunchLock();
    for (const bool cancel : {false, true})
    {
        SDragGestureEventInfo info = Hold("A");
        ASSERT_TRUE(Knob("A")->IsHeld());
        Lock()->StopGame();
        ASSERT_FALSE(Lock()->IsActive());
        cancel ? Knob("A")->DragCancel(&info) : Knob("A")->DragEnd(&info);
        EXPECT_FALSE(Knob("A")->IsHeld());
        EXPECT_TRUE(Lock()->IsPickUpAllowed());
        EXPECT_EQ(Count("tag", "A dropped"), 0) << "no drop of a stopped minigame";
        Launch(*this);
        ASSERT_TRUE(Lock()->IsActive());
    }
    Slide("B", vec2(0.0f, 20.0f));
    EXPECT_NEAR(Knob("B")->GetPosition().y, 170.0f, 1e-3f);
}

TEST_F(LinkedSlidersTest, ATrackWithoutLengthKeepsItsKnobAtTheTop)
{
    LaunchLock();
    ASSERT_TRUE(SetPropertyValue(*Knob("B"), "Bottom Position", std::string("400:100")));
    ASSERT_TRUE(SetPropertyValue(*Knob("B"), "Correct Percentage", 0.5f));
    EXPECT_TRUE(Call(kLock, "ResetSliders"));
    EXPECT_EQ(Knob("B")->GetPosition(), vec2(400.0f, 100.0f));
    EXPECT_EQ(Count("tag", "B correct"), 1) << "its correct place is its top";
    Slide("B", vec2(30.0f, 80.0f));
    EXPECT_EQ(Knob("B")->GetPosition(), vec2(400.0f, 100.0f));
    Slide("A", vec2(0.0f, 60.0f));
    EXPECT_EQ(Knob("B")->GetPosition(), vec2(400.0f, 100.0f)) << "pushed, it does not move";
    EXPECT_NEAR(Knob("A")->GetPosition().y, 160.0f, 1e-3f);
    EXPECT_TRUE(Knob("B")->IsInPlace());
}

TEST_F(LinkedSlidersTest, ResetSlidersWorksOnlyWhileTheMinigamePlays)
{
    LaunchLock();
    Slide("A", vec2(0.0f, 50.0f));
    EXPECT_TRUE(Call(kLock, "ResetSliders"));
    ExpectHeights({100.0f, 150.0f, 300.0f}, "");
    Lock()->StopGame();
    Slide("C", vec2(0.0f, -50.0f));
    EXPECT_EQ(Knob("C")->GetPosition().y, 300.0f) << "a stopped minigame's knob is not dragged";
    Launch(*this);
    Slide("A", vec2(0.0f, 50.0f));
    Lock()->StopGame();
    EXPECT_TRUE(Call(kLock, "ResetSliders"));
    ExpectHeights({150.0f, 200.0f, 300.0f}, "inactive: nothing moves");
}
struct SCursorCase
{
    int cursor;
    bool noInput;
    bool shownOnEnter;
};

// "Cursor" shows on cursor layer 8 while the pointer is over a knob that
// takes input; leaving removes the layer whenever the knob has a cursor.
TEST_F(LinkedSlidersTest, TheKnobsCursorShowsOnLayerEightWhileThePointerIsOverIt)
{
    LaunchLock();
    const std::shared_ptr<ICursor> cursor = MinigameCursor();
    ASSERT_NE(cursor, nullptr);
    const SCursorCase cases[] = {{2, false, true}, {2, true, false}, {0, false, false}};
    for (const SCursorCase& c : cases)
    {
        ASSERT_TRUE(SetPropertyValue(*Knob("C"), "Cursor", c.cursor));
        Knob("C")->SetNoInput(c.noInput);
        cursor->SetLayerCursor(8, c.cursor == 0 ? "kept.png" : "");
        Knob("C")->MouseEnter(nullptr, Knob("C")->GetPosition());
        EXPECT_EQ(cursor->GetLayerCursor(8).layer == 8 && cursor->GetLayerCursor(8).name != "kept.png",
                  c.shownOnEnter)
            << c.cursor << " " << c.noInput;
        Knob("C")->MouseLeave(nullptr, Knob("C")->GetPosition());
        if (c.cursor != 0)
        {
            EXPECT_EQ(cursor->GetLayerCursor(8).layer, -1) << "left: layer 8 removed";
        }
        else
        {
            EXPECT_EQ(cursor->GetLayerCursor(8).name, "kept.png") << "no cursor: layer 8 left alone";
        }
    }
}
// A lock at (100, 0) in an editing hierarchy: one knob on a track from
// (10, 20) to (10, 220), its correct place the middle, its start the top,
// tolerance 20.
const char* const kEditedLock = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4972:317:0:0:0:0:0:0:7:1:0">
<OBJECT NAME="Lock" CLASSNAME="CLinkedSlidersMinigame" GUID="4972:317:0:0:0:0:0:0:7:2:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">100:0</PROPERTY></SCHEMA>
<OBJECT NAME="K" CLASSNAME="CLinkedSlider" GUID="4972:317:0:0:0:0:0:0:7:3:0"><SCHEMA>
<PROPERTY NAME="Width">20</PROPERTY><PROPERTY NAME="Height">20</PROPERTY>
<PROPERTY NAME="Top Position">10:20</PROPERTY><PROPERTY NAME="Bottom Position">10:220</PROPERTY>
<PROPERTY NAME="Correct Percentage">0.5</PROPERTY><PROPERTY NAME="Start Percentage">0</PROPERTY>
<PROPERTY NAME="Tolerance in pixels">20</PROPERTY></SCHEMA></OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";

// In an editing hierarchy a knob draws its track's ends (green), its correct
// place (blue), its start (red) and the tolerance along the track (blue), in
// global coordinates; in the running game it draws nothing.
TEST_F(LinkedSlidersTest, AnEditedKnobDrawsItsTrackAndPlaces)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(kEditedLock, kEditedLock + std::strlen(kEditedLock));
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto knob = std::dynamic_pointer_cast<CLinkedSlider>(editor->FindObjectByPath("Screen.Lock.K"));
    ASSERT_NE(knob, nullptr);
    renderer->ClearDebugLines();
    knob->UpdateDrawOrder();
    const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
    const color green(0.0f, 1.0f, 0.0f, 1.0f), blue(0.0f, 0.0f, 1.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    const struct
    {
        vec2 from, to;
        color tint;
    } expected[] = {
        {{105, 15}, {115, 25}, green},   {{105, 25}, {115, 15}, green},   {{105, 215}, {115, 225}, green},
        {{105, 225}, {115, 215}, green}, {{105, 115}, {115, 125}, blue},  {{105, 125}, {115, 115}, blue},
        {{105, 15}, {115, 25}, red},     {{105, 25}, {115, 15}, red},     {{110, 120}, {110, 140}, blue},
        {{110, 120}, {110, 100}, blue},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_NEAR(lines[i].from.x, expected[i].from.x, 1e-3f) << i;
        EXPECT_NEAR(lines[i].from.y, expected[i].from.y, 1e-3f) << i;
        EXPECT_NEAR(lines[i].to.x, expected[i].to.x, 1e-3f) << i;
        EXPECT_NEAR(lines[i].to.y, expected[i].to.y, 1e-3f) << i;
        EXPECT_EQ(lines[i].tint.r, expected[i].tint.r) << i;
        EXPECT_EQ(lines[i].tint.b, expected[i].tint.b) << i;
    }
    renderer->ClearDebugLines();
    Knob("A")->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "the running game's knob draws nothing";
    editor->Finalize();
}
} // namespace LinkedSlidersTests

// Launched by the plaque; C dragged up to its quarter, then A dragged down to
// its middle, which pushes B to its three quarters; the last drop finishes.
// The wrong last move drags A only 40 down. Saved and reloaded before A's
// drag. The skip fires "OnCorrectPosition" once for each knob.
Tarvo::Test::SMinigameRow LinkedSlidersRow()
{
    using namespace LinkedSlidersTests;
    SMinigameRow row;
    row.name = "LinkedSliders";
    row.scene = "sliders.kelmmap";
    row.solve = {Launch, [](MinigameRig& rig) { DragKnob(rig, "C", -150.0f); },
                 [](MinigameRig& rig) { DragKnob(rig, "A", 100.0f); }};
    row.wrongMove = [](MinigameRig& rig) { DragKnob(rig, "A", 40.0f); };
    row.saveIndex = 2;
    row.minigame = kLock;
    row.afterSkip = [](MinigameRig& rig)
    {
        const float wanted[] = {200.0f, 250.0f, 150.0f};
        int index = 0;
        for (const char* name : {"A", "B", "C"})
        {
            const auto knob = rig.Find<CLinkedSlider>(kLock + "." + name);
            ASSERT_NE(knob, nullptr);
            EXPECT_NEAR(knob->GetPosition().y, wanted[index++], 1e-3f) << name;
            EXPECT_EQ(rig.Count("tag", std::string(name) + " correct"), 1) << name;
        }
    };
    return row;
}
