// The scroll bar: layout of its eight images along either axis, arrow and
// track clicks, the slider drag with its active-area margin, the value taken
// from a point for any range, the degenerate track and range, hover images,
// draw order, and the sound and change event that input produces.
#include "widgets/ScrollBar.h"

#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "widgets/WidgetSupport.h"

#include "RecordingSoundManager.h"
#include "ScrollTestSupport.h"
#include "WidgetTestClasses.h"
#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Gives the tests a fresh scene, an event recorder and a recording sound manager. Tests drive a
// bar through its public calls, then read back its value, its part images, the sounds played and
// the logged change events. With the default sizes both orientations share one geometry: length
// 100, two arrows of 17, a slider of 17, and so a track of 49.
class ScrollBarTest : public RecordingFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because it may mark the test as skipped. A skip raised inside it
        // only leaves the base function, so the flag has to be checked here before the sound slot
        // is filled.
        RecordingFixture::SetUp();
        if (IsSkipped())
            return;
        m_sounds = std::make_shared<RecordingSoundManager>();
        CKelm::GetServiceSlots().soundManager = m_sounds;
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skipped SetUp, so this has to work when no
        // recorder was installed. The service slot outlives the fixture and would otherwise carry
        // this recorder into later tests; it is emptied before the base tears down the rest.
        CKelm::GetServiceSlots().soundManager.reset();
        RecordingFixture::TearDown();
    }

    // A default bar (17 x 100, vertical) at (100, 50), its changes logged.
    std::shared_ptr<CScrollBar> MakeBar(bool horizontal = false)
    {
        auto bar = Make<CScrollBar>("CScrollBar", "bar");
        EXPECT_NE(bar, nullptr);
        bar->SetPosition(vec2(100.0f, 50.0f));
        if (horizontal)
        {
            // The width and height are set along with the orientation, so the long side stays 100
            // and the same positions along the axis hold for both kinds of bar.
            EXPECT_TRUE(SetPropertyValue(*bar, "Horizontal Scrollbar", true));
            bar->SetWidth(100.0f);
            bar->SetHeight(17.0f);
        }
        EXPECT_TRUE(SetPropertyValue(*bar, "Sound on drag end", std::string("tick.snd")));
        // Each change of value reaches the recorder as the line "bar OnValueChanged", made from
        // the object name given above and this handler name. ChangeEvents counts exactly that
        // text, so the three must stay in step.
        bar->ConnectTriggerTo("On change value", m_recorder, "OnValueChanged");
        return bar;
    }
    // The global point at the local coordinate along the axis (mid-bar across it).
    static vec2 AtAxis(const CScrollBar& bar, float along)
    {
        // The offsets start from the position set in MakeBar. The 8 units across the axis lie
        // inside the 17-unit thickness, so only the coordinate along the axis decides what is hit.
        // For example, 50 on a vertical bar gives (108, 100).
        return bar.IsHorizontal() ? vec2(100.0f + along, 50.0f + 8.0f) : vec2(100.0f + 8.0f, 50.0f + along);
    }
    // The tests pair state 3 with the start handler, 4 with update, 5 with end and 6 with cancel.
    static SDragGestureEventInfo Drag(int state, const vec2& position)
    {
        SDragGestureEventInfo info;
        info.state = state;
        info.position = position;
        return info;
    }
    // Taking the log also empties it, so a count covers only what happened since the previous
    // TakeLog or ChangeEvents. Tests call TakeLog after their setup to drop the events that the
    // setup itself caused.
    size_t ChangeEvents()
    {
        const std::vector<std::string> log = TakeLog();
        return size_t(std::count(log.begin(), log.end(), "bar OnValueChanged"));
    }

    std::shared_ptr<RecordingSoundManager> m_sounds;
};

// The fields in their order; orientation, draw order, bar mapping and sound
// carry no editor description.
TEST_F(ScrollBarTest, TheVocabularyListsTheFieldsInOrderAndDescribesOnlyTheDescribedOnes)
{
    const auto& type = *CScrollBar::GetStaticTypeInfo();
    std::vector<std::string> own;
    for (const auto& field : type.GetOwnFields())
        own.push_back(field->GetName());
    // ElementsAre checks both order and completeness, so adding, removing or moving a field of the
    // scroll bar means updating this list.
    EXPECT_THAT(own, testing::ElementsAre("Min Value", "Max Value", "Step", "Value", "Top Arrow Height",
                                          "Bottom Arrow Height", "Slider Height", "Flip Bottom Arrow",
                                          "Horizontal Scrollbar", "Slider Over Foreground", "Wrap Bar UV",
                                          "Top Arrow Source", "Top Arrow Over Source", "Bottom Arrow Source",
                                          "Bottom Arrow Over Source", "Slider Source", "Background Source",
                                          "Foreground Source", "Sound on drag end", "Arrow Over Alpha Blend Mode",
                                          "Bar Source"));
    for (const char* name : {"Horizontal Scrollbar", "Slider Over Foreground", "Wrap Bar UV", "Sound on drag end"})
        EXPECT_EQ(type.FindField(name, "")->GetDescription(), "") << name;
    EXPECT_EQ(type.FindField("Step", "")->GetDescription(), "Specifies the distance moved when scrolled.");
    EXPECT_NE(type.FindTriggerDef("On change value"), nullptr);
}

TEST_F(ScrollBarTest, TheDefaultBarLaysOutItsSliderAndBarFromTheValue)
{
    auto bar = MakeBar();
    EXPECT_FLOAT_EQ(bar->GetWidth(), 17.0f);
    EXPECT_FLOAT_EQ(bar->GetHeight(), 100.0f);
    // 100 less two arrows and the slider, 17 each, leaves 49: the distance the slider's near edge
    // can travel, not the whole gap between the arrows.
    EXPECT_FLOAT_EQ(bar->GetTrackLength(), 49.0f);
    bar->SetValue(0.5f);
    EXPECT_TRUE(bar->IsLayoutDirty()) << "the layout waits for the next update";
    bar->Update(0.0f);
    EXPECT_FALSE(bar->IsLayoutDirty());

    const auto& slider = bar->GetPartImage(CScrollBar::PartSlider);
    // Row 3 of the matrix holds the translation, x in column 0 and y in column 1. The slider
    // starts after the first arrow and moves by its fraction of the track: 17 + 0.5 * 49 = 41.5.
    EXPECT_FLOAT_EQ(slider->GetTransform().m[3][1], 41.5f);
    EXPECT_FLOAT_EQ(slider->GetTransform().m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(slider->GetHeight(), 17.0f);
    const auto& fill = bar->GetPartImage(CScrollBar::PartBar);
    EXPECT_FLOAT_EQ(fill->GetWidth(), 17.0f);
    // The fill runs from the end of the first arrow to the middle of the slider: half a slider
    // plus the travelled track, 8.5 + 24.5 = 33. It therefore ends at 17 + 33 = 50, the slider's
    // centre.
    EXPECT_FLOAT_EQ(fill->GetHeight(), 33.0f);
    EXPECT_FLOAT_EQ(fill->GetTransform().m[3][1], 17.0f);
    EXPECT_FLOAT_EQ(bar->GetPartImage(CScrollBar::PartBackground)->GetHeight(), 100.0f);
}

TEST_F(ScrollBarTest, TheSecondArrowSitsAtTheFarEndFlippedOrNot)
{
    struct Case
    {
        bool horizontal;
        bool flip;
        float scaleAlong;
        float translationAlong;
    };
    // Mirrored, the image's origin lies at the far end so that it covers L - B .. L.
    for (const Case& c : {Case{false, true, -1.0f, 100.0f}, Case{false, false, 1.0f, 83.0f},
                          Case{true, true, -1.0f, 100.0f}, Case{true, false, 1.0f, 83.0f}})
    {
        auto bar = MakeBar(c.horizontal);
        SetPropertyValue(*bar, "Flip Bottom Arrow", c.flip);
        bar->Update(0.0f);
        // The normal and the hover image must share one placement, or the arrow would jump when
        // the pointer enters it.
        for (auto part : {CScrollBar::PartBottomArrow, CScrollBar::PartBottomArrowOver})
        {
            const matrix4& m = bar->GetPartImage(part)->GetTransform();
            const int axis = c.horizontal ? 0 : 1;
            // Mirroring touches only the axis of the bar; the scale across it stays 1. Unflipped,
            // the image simply starts at 100 - 17 = 83.
            EXPECT_FLOAT_EQ(m.m[axis][axis], c.scaleAlong) << c.horizontal << c.flip;
            EXPECT_FLOAT_EQ(m.m[1 - axis][1 - axis], 1.0f) << c.horizontal << c.flip;
            EXPECT_FLOAT_EQ(m.m[3][axis], c.translationAlong) << c.horizontal << c.flip;
            EXPECT_FLOAT_EQ(m.m[3][1 - axis], 0.0f) << c.horizontal << c.flip;
        }
        const auto& arrow = bar->GetPartImage(CScrollBar::PartBottomArrow);
        EXPECT_FLOAT_EQ(c.horizontal ? arrow->GetWidth() : arrow->GetHeight(), 17.0f);
        // Each pass makes another object named "bar", so the old one is removed before the next is
        // created.
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(bar));
    }
}

TEST_F(ScrollBarTest, TheBarTextureIsCutToTheFractionUnlessWrapped)
{
    struct Case
    {
        bool horizontal;
        bool wrap;
        std::array<float, 4> rect;
    };
    // The fraction is (20 - 10) / (50 - 10) = 0.25. It replaces the far edge of the rectangle
    // along the axis: the fourth number for a vertical bar, the third for a horizontal one. With
    // wrapping on, the whole texture is used whatever the value.
    for (const Case& c : {Case{false, false, {0, 0, 1, 0.25f}}, Case{true, false, {0, 0, 0.25f, 1}},
                          Case{false, true, {0, 0, 1, 1}}, Case{true, true, {0, 0, 1, 1}}})
    {
        auto bar = MakeBar(c.horizontal);
        bar->SetRange(10.0f, 50.0f);
        bar->SetValue(20.0f);
        SetPropertyValue(*bar, "Wrap Bar UV", c.wrap);
        bar->Update(0.0f);
        EXPECT_THAT(TextureRect(bar->GetPartImage(CScrollBar::PartBar)), testing::ElementsAreArray(c.rect))
            << c.horizontal << c.wrap;
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(bar));
    }
}

TEST_F(ScrollBarTest, ClicksStepOnArrowsAndCentreTheSliderOnTheTrack)
{
    struct Case
    {
        const char* what;
        int kind;
        float along;
        float offset;
        float start;
        float expected;
        // Arrow steps play the sound once, while track clicks move the slider silently.
        size_t sounds;
    };
    // Range 0..10, step 1: the arrow steps stop at the ends; the track maps
    // q = p - T - S/2 over the 49-unit track onto the range.
    const Case cases[] = {
        {"first arrow near the minimum", ClickLeft, 5.0f, 0.0f, 0.5f, 0.0f, 1},
        {"first arrow", ClickTouch, 17.0f, 0.0f, 5.0f, 4.0f, 1},
        {"second arrow near the maximum", ClickLeft, 90.0f, 0.0f, 9.5f, 10.0f, 1},
        {"first arrow widened by the margin", ClickLeft, 19.0f, 2.0f, 5.0f, 4.0f, 1},
        {"track at the first slider place", ClickLeft, 25.5f, 0.0f, 5.0f, 0.0f, 0},
        {"track in the middle", ClickTouch, 50.0f, 0.0f, 0.0f, 5.0f, 0},
        {"track within half a slider of the second arrow", ClickLeft, 80.0f, 0.0f, 0.0f, 10.0f, 0},
        {"right click on an arrow", ClickRight, 5.0f, 0.0f, 5.0f, 5.0f, 0},
        {"middle click on the track", ClickMiddle, 50.0f, 0.0f, 2.0f, 2.0f, 0},
    };
    for (const Case& c : cases)
    {
        auto bar = MakeBar();
        bar->SetRange(0.0f, 10.0f);
        bar->SetStep(1.0f);
        bar->SetActiveAreaOffset(vec2(0.0f, c.offset));
        bar->SetValue(c.start);
        // SetRange and SetValue can raise change events of their own, and the sound recorder is
        // shared by all passes, so both records are cleared just before the click.
        TakeLog();
        m_sounds->played.clear();
        bar->Click(c.kind, AtAxis(*bar, c.along));
        EXPECT_NEAR(bar->GetValue(), c.expected, 1e-5f) << c.what;
        EXPECT_EQ(m_sounds->played.size(), c.sounds) << c.what;
        if (c.sounds)
        {
            EXPECT_EQ(m_sounds->played.front(), "tick.snd");
        }
        // A change event is due only if the value really moved. The right and middle clicks leave
        // it alone and so must log nothing.
        EXPECT_EQ(ChangeEvents(), c.start == c.expected ? 0u : 1u) << c.what;
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(bar));
    }
}

// A value outside the range is stored as given and reported; the slider is
// then laid out beyond the track.
TEST_F(ScrollBarTest, AValueOutsideTheRangeIsKeptAndTheSliderLeavesTheTrack)
{
    auto bar = MakeBar();
    bar->SetRange(0.0f, 1.0f);
    TakeLog();
    bar->SetValue(2.0f);
    EXPECT_EQ(bar->GetValue(), 2.0f);
    EXPECT_EQ(ChangeEvents(), 1u);
    bar->Update(0.0f);
    // The fraction is not clamped here: 2 gives 17 + 2 * 49 = 115, past the end of the 100-unit
    // bar. Clamping belongs to the paths that take the value from a point or an arrow step.
    EXPECT_FLOAT_EQ(bar->GetPartImage(CScrollBar::PartSlider)->GetTransform().m[3][1], 17.0f + 2.0f * 49.0f);
}

// A bar made by loading keeps the size it was stored with (one made in place
// starts 17 by 100, as the default bar's test shows).
TEST_F(ScrollBarTest, ALoadedBarKeepsItsStoredSize)
{
    const std::string text = R"(<HIERARCHY>
  <OBJECT NAME="Root" CLASSNAME="CHierarchyRoot" GUID="3110:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Stored" CLASSNAME="CScrollBar" GUID="3111:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Width">30</PROPERTY>
        <PROPERTY NAME="Height">240</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)";
    // The loaded objects go into a hierarchy of their own, apart from the fixture's scene.
    const std::shared_ptr<CHierarchy> scene = MakeHierarchy();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "stored bar"), true));
    // The cast yields null if the child is missing or was created as another class, and the
    // assertion then stops the test before the pointer is used.
    const auto stored = std::dynamic_pointer_cast<CScrollBar>(scene->GetRoot()->FindChildByName("Stored"));
    ASSERT_NE(stored, nullptr);
    EXPECT_FLOAT_EQ(stored->GetWidth(), 30.0f);
    EXPECT_FLOAT_EQ(stored->GetHeight(), 240.0f);
    // The stored size must also reach the images, which are laid out only on update.
    stored->Update(0.0f);
    EXPECT_FLOAT_EQ(stored->GetPartImage(CScrollBar::PartBackground)->GetHeight(), 240.0f);
}

TEST_F(ScrollBarTest, TheValueFromAPointSpansTheWholeRange)
{
    struct Case
    {
        float minValue;
        float maxValue;
        float along;
        float expected;
    };
    // The expected value is min + f * (max - min), with f = (along - 25.5) / 49 clamped to 0..1.
    // For the reversed range at 50, f is 0.5 and 20 + 0.5 * (10 - 20) = 15, so the signed
    // difference has to be kept and the ends must not be swapped.
    const Case cases[] = {
        {0.0f, 100.0f, 50.0f, 50.0f},   // the middle of the track
        {-1.0f, 1.0f, 25.5f, -1.0f},    // the slider's first place
        {-1.0f, 1.0f, 200.0f, 1.0f},    // past the end: clamped
        {20.0f, 10.0f, 50.0f, 15.0f},   // a reversed range
        {5.0f, 5.0f, 50.0f, 5.0f},      // an empty range
    };
    for (const Case& c : cases)
    {
        auto bar = MakeBar();
        bar->SetRange(c.minValue, c.maxValue);
        // No part of the bar is hit-tested on this path: the case at 200 lies outside the bar and
        // still sets the value.
        bar->SetValueFromPoint(AtAxis(*bar, c.along).x, AtAxis(*bar, c.along).y);
        EXPECT_NEAR(bar->GetValue(), c.expected, 1e-4f) << c.minValue << ".." << c.maxValue << " at " << c.along;
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(bar));
    }
}

TEST_F(ScrollBarTest, AZeroTrackOrAnEmptyRangeGivesFractionZeroWithoutDividing)
{
    // Height 51 leaves no track; height 40 a negative one.
    for (float height : {51.0f, 40.0f})
    {
        auto bar = MakeBar();
        bar->SetHeight(height);
        bar->SetRange(2.0f, 6.0f);
        bar->SetValueFromPoint(108.0f, 50.0f + height * 0.5f);
        EXPECT_EQ(bar->GetValue(), 2.0f) << height;
        bar->Click(ClickLeft, AtAxis(*bar, 26.0f));
        // Only finiteness is asked for, since at height 40 the parts overlap: the second arrow
        // starts at 23, before the clicked 26.
        EXPECT_TRUE(std::isfinite(bar->GetValue())) << height;
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(bar));
    }
    // The second half covers the opposite direction, from value to fraction, where the divisor is
    // max - min and is zero here.
    auto bar = MakeBar();
    bar->SetRange(3.0f, 3.0f);
    bar->SetValue(3.0f);
    EXPECT_EQ(bar->GetFraction(), 0.0f);
    bar->Update(0.0f);
    EXPECT_FLOAT_EQ(bar->GetPartImage(CScrollBar::PartSlider)->GetTransform().m[3][1], 17.0f);
    // With fraction 0 only the half slider remains of the fill: 17 / 2 = 8.5.
    EXPECT_FLOAT_EQ(bar->GetPartImage(CScrollBar::PartBar)->GetHeight(), 8.5f);
    for (float value : TextureRect(bar->GetPartImage(CScrollBar::PartBar)))
        EXPECT_TRUE(std::isfinite(value));
}

TEST_F(ScrollBarTest, ASliderDragTakesTheSliderOnlyWithinItsMargin)
{
    struct Case
    {
        float along;
        float offset;
        bool takes;
    };
    // Value 0.5: the slider spans 41.5 .. 58.5.
    const Case cases[] = {{50.0f, 0.0f, true}, {41.5f, 0.0f, true},  {58.5f, 0.0f, true},
                          {39.5f, 0.0f, false}, {39.5f, 2.0f, true}, {60.5f, 1.5f, false},
                          {60.5f, 2.0f, true}};
    for (const Case& c : cases)
    {
        auto bar = MakeBar();
        bar->SetValue(0.5f);
        // The 7 is the margin across this vertical bar and must have no effect along it. Were it
        // used by mistake, the slider would begin at 34.5 and the case at 39.5 with no offset
        // would wrongly take it.
        bar->SetActiveAreaOffset(vec2(7.0f, c.offset));
        m_sounds->played.clear();
        SDragGestureEventInfo start = Drag(3, AtAxis(*bar, c.along));
        bar->HandleDragStart(&start);
        EXPECT_EQ(bar->IsDraggingSlider(), c.takes) << c.along << " offset " << c.offset;
        // Update and end are sent even when the start missed the slider; they must then leave the
        // value at 0.5 and stay silent. In a real drag, 200 is past the track and clamps to the
        // maximum, 1.
        SDragGestureEventInfo update = Drag(4, AtAxis(*bar, 200.0f));
        bar->HandleDragUpdate(&update);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.takes ? 1.0f : 0.5f);
        SDragGestureEventInfo end = Drag(5, AtAxis(*bar, 200.0f));
        bar->HandleDragEnd(&end);
        EXPECT_FALSE(bar->IsDraggingSlider());
        EXPECT_EQ(m_sounds->played.size(), c.takes ? 1u : 0u) << "the end plays the sound only after a real drag";
        m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(bar));
    }
}

TEST_F(ScrollBarTest, ADraggedSliderFollowsThePointerAndACancelPlaysNoSound)
{
    auto bar = MakeBar(true);
    bar->SetRange(0.0f, 100.0f);
    // At value 0 the slider covers 17 to 34, so 20 grabs it 5.5 units before its centre. That grab
    // offset is not kept: later positions put the slider's centre under the pointer, which is why
    // 25.5 means 0 and 50 means 50.
    SDragGestureEventInfo start = Drag(3, AtAxis(*bar, 20.0f));
    bar->HandleDragStart(&start);
    ASSERT_TRUE(bar->IsDraggingSlider());
    TakeLog();
    // The last sample lies before the bar and clamps to 0.
    for (float along : {25.5f, 50.0f, -30.0f})
    {
        SDragGestureEventInfo update = Drag(4, AtAxis(*bar, along));
        bar->HandleDragUpdate(&update);
    }
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(ChangeEvents(), 2u) << "50, then 0: the first sample left the value at 0";
    SDragGestureEventInfo update = Drag(4, AtAxis(*bar, 50.0f));
    bar->HandleDragUpdate(&update);
    EXPECT_FLOAT_EQ(bar->GetValue(), 50.0f);
    SDragGestureEventInfo cancel = Drag(6, AtAxis(*bar, 50.0f));
    // A cancel ends the drag where it stands and restores nothing; unlike a normal end, it plays
    // no sound.
    bar->HandleDragCancel(&cancel);
    EXPECT_FALSE(bar->IsDraggingSlider());
    EXPECT_TRUE(m_sounds->played.empty());
}

TEST_F(ScrollBarTest, HoveringAnArrowShowsItsHoverImageOnlyWhenItHasOne)
{
    auto bar = MakeBar();
    // Only the first arrow gets a hover texture, which lets the second one show that the hover
    // state and the visibility of the hover image are separate.
    SetPropertyValue(*bar, "Top Arrow Over Source", std::string("arrow_over.png"));
    const auto& topOver = bar->GetPartImage(CScrollBar::PartTopArrowOver);
    const auto& bottomOver = bar->GetPartImage(CScrollBar::PartBottomArrowOver);
    EXPECT_FALSE(topOver->IsVisible());
    bar->MouseMoveOver(AtAxis(*bar, 17.0f)); // the arrow's edge belongs to it
    EXPECT_TRUE(bar->IsTopArrowHovered());
    EXPECT_TRUE(topOver->IsVisible());
    bar->MouseMoveOver(AtAxis(*bar, 95.0f));
    EXPECT_FALSE(bar->IsTopArrowHovered());
    EXPECT_TRUE(bar->IsBottomArrowHovered());
    EXPECT_FALSE(topOver->IsVisible());
    EXPECT_FALSE(bottomOver->IsVisible()) << "no hover texture, no highlight";
    // The pointer returns to the first arrow first, so that leaving the widget has a hover state
    // to clear.
    bar->MouseMoveOver(AtAxis(*bar, 10.0f));
    bar->MouseLeave(nullptr, vec2(0.0f, 0.0f));
    EXPECT_FALSE(bar->IsTopArrowHovered());
    EXPECT_FALSE(topOver->IsVisible());

    // Edges count as inside, so a plain comparison would accept position 0 for an arrow spanning 0
    // to 0. An empty length has to be ruled out separately.
    SetPropertyValue(*bar, "Top Arrow Height", 0.0f);
    bar->MouseMoveOver(AtAxis(*bar, 0.0f));
    EXPECT_FALSE(bar->IsTopArrowHovered()) << "an arrow of no length contains nothing";
}

TEST_F(ScrollBarTest, ImagesWithoutATextureStayHiddenAndTheSliderCanBeDrawnLast)
{
    auto bar = MakeBar();
    EXPECT_TRUE(bar->GetPartImage(CScrollBar::PartBackground)->IsVisible());
    EXPECT_TRUE(bar->GetPartImage(CScrollBar::PartSlider)->IsVisible());
    EXPECT_FALSE(bar->GetPartImage(CScrollBar::PartBar)->IsVisible());
    EXPECT_FALSE(bar->GetPartImage(CScrollBar::PartForeground)->IsVisible());
    // Setting the source is enough to show the fill; no update is needed in between.
    SetPropertyValue(*bar, "Bar Source", std::string("fill.png"));
    EXPECT_TRUE(bar->GetPartImage(CScrollBar::PartBar)->IsVisible());
    EXPECT_EQ(bar->GetPartImage(CScrollBar::PartBar)->GetTextureName(), "fill.png");
    // Hiding the bar overrides the textures: the background, slider and fill that were visible
    // must disappear too.
    bar->Hide();
    for (int part = 0; part < CScrollBar::PartCount; ++part)
        EXPECT_FALSE(bar->GetPartImage(CScrollBar::EPart(part))->IsVisible()) << part;

    // The order is read anew on each call, so the same helper serves before and after the property
    // change. A larger number is drawn later, on top.
    const auto order = [&](CScrollBar::EPart part) { return bar->GetPartImage(part)->GetDrawOrder(); };
    bar->ApplyDrawOrder(true);
    EXPECT_LT(order(CScrollBar::PartBackground), order(CScrollBar::PartBar));
    EXPECT_LT(order(CScrollBar::PartBottomArrowOver), order(CScrollBar::PartSlider));
    EXPECT_LT(order(CScrollBar::PartSlider), order(CScrollBar::PartForeground));
    SetPropertyValue(*bar, "Slider Over Foreground", true);
    // The new setting reaches the images' draw order through this second pass.
    bar->ApplyDrawOrder(true);
    EXPECT_LT(order(CScrollBar::PartForeground), order(CScrollBar::PartSlider));
}

TEST_F(ScrollBarTest, HoverImagesTakeTheirOwnBlendModeAndEveryImageTheWidgetsColour)
{
    auto bar = MakeBar();
    ASSERT_TRUE(SetPropertyValue(*bar, "Arrow Over Alpha Blend Mode", 3));
    ASSERT_TRUE(SetPropertyValue(*bar, "Slider Source", std::string("thumb.png")));
    bar->SetColor(color(1.0f, 0.5f, 0.25f, 0.5f));
    bar->ApplyColorToGfx();
    for (int part = 0; part < CScrollBar::PartCount; ++part)
    {
        const auto& image = bar->GetPartImage(CScrollBar::EPart(part));
        // The mode set above applies to the two hover images alone; the other six keep blend mode
        // 1.
        const bool hover = part == CScrollBar::PartTopArrowOver || part == CScrollBar::PartBottomArrowOver;
        EXPECT_EQ(image->GetBlendMode(), hover ? 3 : 1) << part;
        EXPECT_FLOAT_EQ(image->GetColor().g, 0.5f) << part;
        EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f) << part;
    }
    EXPECT_EQ(bar->GetPartImage(CScrollBar::PartSlider)->GetTextureName(), "thumb.png");
    // The arrow source was not touched, so its default texture must survive the change to the
    // slider's.
    EXPECT_EQ(bar->GetPartImage(CScrollBar::PartTopArrow)->GetTextureName(), "scroll_arrow.png");
}

// A property change marks the layout dirty unless it names an image or the
// hover blend mode, which take effect on their images at once.
TEST_F(ScrollBarTest, EveryChangeButAnImageOrTheHoverBlendModeMarksTheLayoutDirty)
{
    struct Case
    {
        const char* field;
        // A setter rather than a value, because the fields differ in type: float, bool, int and
        // string.
        std::function<bool(CScrollBar&)> set;
        bool dirty;
    };
    const auto text = [](const char* field, const char* value)
    { return [=](CScrollBar& bar) { return SetPropertyValue(bar, field, std::string(value)); }; };
    const std::vector<Case> cases = {
        {"Value", [](CScrollBar& bar) { return SetPropertyValue(bar, "Value", 0.5f); }, true},
        {"Step", [](CScrollBar& bar) { return SetPropertyValue(bar, "Step", 0.25f); }, true},
        {"Slider Over Foreground",
         [](CScrollBar& bar) { return SetPropertyValue(bar, "Slider Over Foreground", true); }, true},
        {"Sound on drag end", text("Sound on drag end", "other.snd"), true},
        {"Top Arrow Source", text("Top Arrow Source", "up.png"), false},
        {"Bar Source", text("Bar Source", "fill.png"), false},
        {"Arrow Over Alpha Blend Mode",
         [](CScrollBar& bar) { return SetPropertyValue(bar, "Arrow Over Alpha Blend Mode", 3); }, false},
    };
    for (const Case& c : cases)
    {
        auto bar = MakeBar();
        // A new bar may still have layout work pending. Updating first clears the flag, so what is
        // read below comes from the one change under test.
        bar->Update(0.0f);
        ASSERT_FALSE(bar->IsLayoutDirty());
        // A setter that failed would leave the flag clear and let the cases expecting a clean
        // layout pass for the wrong reason.
        ASSERT_TRUE(c.set(*bar)) << c.field;
        EXPECT_EQ(bar->IsLayoutDirty(), c.dirty) << c.field;
    }
}

TEST_F(ScrollBarTest, TheBarExpectsDragAndTap)
{
    auto bar = MakeBar();
    std::set<int> kinds;
    bar->GetExpectedGestures(kinds);
    // The set iterates in ascending order, so the match is exact: a missing or an additional
    // gesture kind fails it.
    EXPECT_THAT(kinds, testing::ElementsAre(0, 1));
}
} // namespace
