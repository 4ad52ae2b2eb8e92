// Stepped sliders loaded from content and driven as the input manager drives
// them: drags reach the knob's drag entries (which the slider connects to its
// functions on load) or the slider's own, clicks reach the slider, and time
// advances through fixed update steps. The state chosen at a release, the
// glide and its single arrival report, paths, clicks, placements set from
// content, and sliders without height, states or knob.
#include "widgets/Slider.h"

#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "widgets/WidgetSupport.h"

#include "DraggedWidgetsTestSupport.h"
#include "RecordingSoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

namespace Tarvo::Test
{
TARVO_JOURNALED_WIDGET(CLoggedSlider, CSlider)
TARVO_IMPLEMENT_JOURNALED_WIDGET(CLoggedSlider)

namespace
{
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kChanged = "actions OnSliderValueChanged";
constexpr const char* kSound = "click.snd";

// A slider at (100, 50), 40 wide and 300 high, whose knob (40 x 20) is its
// child; extra is more of the slider's properties.
std::string SliderContent(const std::string& extra, const std::string& knobGuid = "3002:1:1:1:1:1:1:1:1:1:1")
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="3000:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Slider" CLASSNAME="CLoggedSlider" GUID="3001:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">100:50</PROPERTY>
        <PROPERTY NAME="Width">40</PROPERTY>
        <PROPERTY NAME="Height">300</PROPERTY>
        <PROPERTY NAME="Set sound">click.snd</PROPERTY>
        <PROPERTY NAME="Slider panel">)" +
           knobGuid + R"(</PROPERTY>
        )" +
           extra + R"(
      </SCHEMA>
      <OBJECT NAME="Knob" CLASSNAME="CSliderElement" GUID="3002:1:1:1:1:1:1:1:1:1:1">
        <SCHEMA>
          <PROPERTY NAME="Width">40</PROPERTY>
          <PROPERTY NAME="Height">20</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)";
}

std::string Property(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

class SliderTest : public DraggedWidgetsFixture
{
protected:
    void SetUp() override
    {
        SetUpClasses([] { CLoggedSlider::GetStaticTypeInfo(); });
        auto sounds = std::make_shared<RecordingSoundManager>();
        sounds->onPlay = [](const std::string& name) { CTestWidget::journal.push_back("sound:" + name); };
        CKelm::GetServiceSlots().soundManager = sounds;
    }

    void LoadSlider(const std::string& extra = "")
    {
        Load(SliderContent(extra));
        m_slider = Get<CLoggedSlider>("Scene.Slider");
        m_knob = Get<CSliderElement>("Scene.Slider.Knob");
        ASSERT_NE(m_slider, nullptr);
        ASSERT_NE(m_knob, nullptr);
        CTestWidget::journal.clear();
    }

    // The global point at the slider's local height y (over the knob's column).
    static vec2 At(float y) { return vec2(120.0f, 50.0f + y); }

    // Presses the knob where it rests, drags to the slider's local height y
    // and releases there (or cancels) through the knob's drag entries.
    void DragKnobTo(float y, bool release = true)
    {
        const vec2 grab = m_knob->GetGlobalPosition() + vec2(20.0f, 10.0f);
        SDragGestureEventInfo start = Drag(3, grab, m_knob->GetGlobalPosition() - grab);
        m_knob->HandleDragStart(&start);
        SDragGestureEventInfo update = Drag(4, At(y), start.offset);
        m_knob->HandleDragUpdate(&update);
        if (!release)
            return;
        SDragGestureEventInfo end = Drag(5, At(y), start.offset);
        m_knob->HandleDragEnd(&end);
    }

    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i)
            m_slider->Update(kStep);
    }
    // Long enough for a glide over the whole path.
    void RunToRest() { Run(120); }

    static int Changes() { return Count("Slider", kChanged); }
    static int Sounds()
    {
        int count = 0;
        for (const std::string& line : CTestWidget::journal)
            count += line == std::string("sound:") + kSound ? 1 : 0;
        return count;
    }

    std::shared_ptr<CLoggedSlider> m_slider;
    std::shared_ptr<CSliderElement> m_knob;
};

TEST_F(SliderTest, LoadingPlacesTheKnobOnTheCurrentState)
{
    struct Case
    {
        int states, current;
        float y;
    } const cases[] = {{3, 0, 0.0f}, {3, 1, 150.0f}, {3, 2, 300.0f}, {5, 3, 225.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.states << " states, state " << c.current);
        LoadSlider(Property("States count", std::to_string(c.states)) +
                   Property("Current state", std::to_string(c.current)));
        EXPECT_FLOAT_EQ(m_knob->GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(m_knob->GetPosition().y, c.y);
        EXPECT_EQ(m_slider->GetShownState(), c.current);
        EXPECT_EQ(m_slider->GetSelf(), m_slider);
    }
}

// Three states at path positions 0, 0.5 and 1. A release at t takes a = 3t
// (2 at the bottom) and compares the states floor(a) and ceil(a) (any state
// from 3 on sits at 1): the lower one wins when it is as near or nearer. So
// releases between 2/3 and 0.75 take state 2 although state 1 is nearer.
TEST_F(SliderTest, AReleaseTakesTheLowerOfTheTwoStatesAroundItWhenItIsAsNear)
{
    struct Case
    {
        float y;
        int state;
    } const cases[] = {
        {75.0f, 0},  // t 0.25, a 0.75: states 0 and 1 both 0.25 away
        {76.0f, 1},  // just past the tie
        {135.0f, 1}, // t 0.45, a 1.35
        {199.0f, 1}, // a 1.99: state 1 0.163 away, state 2 0.337
        {200.0f, 2}, // a 2: both candidates are state 2
        {222.0f, 2}, // t 0.74, a 2.22: states 2 and 3 both at 1
        {-10.0f, 0}, // above the top: t 0.01
        {320.0f, 2}, // below the bottom: t 0.99
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "released at y " << c.y);
        LoadSlider();
        DragKnobTo(c.y);
        EXPECT_EQ(m_slider->GetCurrentState(), c.state);
        EXPECT_FALSE(m_slider->IsDragging());
        EXPECT_TRUE(m_slider->IsGliding());
        RunToRest();
        EXPECT_FALSE(m_slider->IsGliding());
        EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 150.0f * float(c.state));
        EXPECT_EQ(Changes(), 1);
        EXPECT_EQ(Sounds(), 1);
    }
}

TEST_F(SliderTest, TheGlideArrivesInTheUpdateWhoseStepPassesTheRemainingDistance)
{
    LoadSlider();
    DragKnobTo(63.0f); // t 0.21: back to state 0 at 1.2 per second, 0.02 per update
    ASSERT_EQ(m_slider->GetCurrentState(), 0);
    float previous = 63.0f;
    for (int update = 1; update <= 10; ++update)
    {
        Run(1);
        SCOPED_TRACE(update);
        EXPECT_NEAR(m_knob->GetPosition().y, 63.0f - 6.0f * float(update), 1e-3f);
        EXPECT_LT(m_knob->GetPosition().y, previous);
        previous = m_knob->GetPosition().y;
        EXPECT_EQ(Changes(), 0);
    }
    Run(1);
    EXPECT_EQ(m_knob->GetPosition().y, 0.0f);
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(Sounds(), 1);
    Run(30);
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(Sounds(), 1);
}

// The arrival reports (actions, then the sound) while the knob is still one
// step short of its state; only then is it put on the state and the glide over.
TEST_F(SliderTest, AnArrivalReportsBeforeTheKnobIsPutOnItsState)
{
    LoadSlider();
    float knobAtSound = -1.0f;
    bool glidingAtSound = false;
    const auto sounds = std::static_pointer_cast<RecordingSoundManager>(CKelm::GetServiceSlots().soundManager);
    sounds->onPlay = [&](const std::string&)
    {
        knobAtSound = m_knob->GetPosition().y;
        glidingAtSound = m_slider->IsGliding();
    };
    DragKnobTo(63.0f);
    Run(10);
    EXPECT_LT(knobAtSound, 0.0f) << "no sound before the arrival";
    Run(1);
    EXPECT_NEAR(knobAtSound, 3.0f, 1e-3f);
    EXPECT_TRUE(glidingAtSound);
    EXPECT_EQ(m_knob->GetPosition().y, 0.0f);
    EXPECT_FALSE(m_slider->IsGliding());
}

// A speed that is not positive would leave the glide where it starts for good
// (and the slider deaf to input): the glide arrives in the next update.
TEST_F(SliderTest, AGlideWithoutAPositiveSpeedArrivesAtOnce)
{
    for (const char* speed : {"0", "-2", "nan"})
    {
        SCOPED_TRACE(speed);
        LoadSlider(Property("Slider speed", speed));
        m_slider->Click(ClickLeft, At(250.0f));
        ASSERT_EQ(m_slider->GetCurrentState(), 2);
        Run(1);
        EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 300.0f);
        EXPECT_EQ(Changes(), 1);
        // Free again: a click on state 1 glides there too.
        m_slider->Click(ClickLeft, At(150.0f));
        EXPECT_EQ(m_slider->GetCurrentState(), 1);
        Run(1);
        EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 150.0f);
        EXPECT_EQ(Changes(), 2);
    }
}

TEST_F(SliderTest, DuringADragTheKnobFollowsThePathOfItsType)
{
    struct Case
    {
        int type, states;
        float radius, y, x, knobY;
    } const cases[] = {
        {CSlider::kLinear, 3, 40.0f, 150.0f, 0.0f, 150.0f},
        {CSlider::kSine, 2, 40.0f, 0.0f, 0.0f, 0.0f},
        {CSlider::kSine, 2, 40.0f, 150.0f, 40.0f, 150.0f},
        {CSlider::kSine, 2, 40.0f, 300.0f, 0.0f, 300.0f},
        {CSlider::kDoubleSine, 3, 20.0f, 75.0f, 20.0f, 75.0f},
        {CSlider::kDoubleSine, 3, 20.0f, 150.0f, 0.0f, 150.0f},
        {CSlider::kLinear, 3, 0.0f, 400.0f, 0.0f, 300.0f}, // clamped to the bottom
        {7, 3, 20.0f, 150.0f, 0.0f, 0.0f},                 // unknown type: the origin
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at y " << c.y);
        LoadSlider(Property("Slider type", std::to_string(c.type)) +
                   Property("States count", std::to_string(c.states)) +
                   Property("Slider radius", std::to_string(c.radius)));
        DragKnobTo(c.y, false);
        EXPECT_TRUE(m_slider->IsDragging());
        EXPECT_NEAR(m_knob->GetPosition().x, c.x, 1e-3f);
        EXPECT_NEAR(m_knob->GetPosition().y, c.knobY, 1e-3f);
    }
}

TEST_F(SliderTest, ADragOnTheSliderItselfCountsOnlyWhenItStartsOnTheKnob)
{
    LoadSlider();
    SDragGestureEventInfo offKnob = Drag(3, At(200.0f));
    m_slider->HandleDragStart(&offKnob);
    EXPECT_FALSE(m_slider->IsDragging());

    SDragGestureEventInfo onKnob = Drag(3, At(10.0f));
    m_slider->HandleDragStart(&onKnob);
    EXPECT_TRUE(m_slider->IsDragging());
    SDragGestureEventInfo end = Drag(6, At(290.0f));
    m_slider->HandleDragCancel(&end);
    EXPECT_EQ(m_slider->GetCurrentState(), 2);
    RunToRest();
    EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 300.0f);
    EXPECT_EQ(Changes(), 1);
}

// n equal parts of the slider, the last one including the bottom edge.
TEST_F(SliderTest, AClickChoosesTheStateOfTheSliderPartUnderIt)
{
    struct Case
    {
        float y;
        int state;
    } const cases[] = {{99.0f, 0}, {100.0f, 1}, {250.0f, 2}, {300.0f, 2}, {400.0f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "click at y " << c.y);
        LoadSlider();
        m_slider->Click(ClickLeft, At(c.y));
        EXPECT_EQ(m_slider->GetCurrentState(), c.state);
        RunToRest();
        EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 150.0f * float(c.state));
        // A click on the state the knob rests on has nothing to report.
        EXPECT_EQ(Changes(), c.state == 0 ? 0 : 1);
    }
}

// The most states an int counts: a click at the end of the slider still
// chooses the last of them (as a float the scale reaches past the int range).
TEST_F(SliderTest, AClickAtTheEndOfASliderOfTheMostStatesChoosesItsLast)
{
    LoadSlider(Property("States count", "2147483647"));
    m_slider->Click(ClickLeft, At(400.0f));
    EXPECT_EQ(m_slider->GetCurrentState(), 2147483646);
}

// The same for a knob let go on the slider's bottom edge: both states around
// the release point lie past the int range as floats.
TEST_F(SliderTest, AReleaseAtTheEndOfASliderOfTheMostStatesChoosesItsLast)
{
    LoadSlider(Property("States count", "2147483647"));
    DragKnobTo(300.0f);
    EXPECT_EQ(m_slider->GetCurrentState(), 2147483646);
    EXPECT_FALSE(m_slider->IsDragging());
}

TEST_F(SliderTest, DragsAndClicksDuringAGlideAreIgnored)
{
    LoadSlider();
    m_slider->Click(ClickLeft, At(250.0f));
    Run(1);
    ASSERT_TRUE(m_slider->IsGliding());
    m_slider->Click(ClickLeft, At(0.0f));
    DragKnobTo(100.0f);
    EXPECT_FALSE(m_slider->IsDragging());
    EXPECT_EQ(m_slider->GetCurrentState(), 2);
    RunToRest();
    EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 300.0f);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(SliderTest, AStateSetFromContentPlacesTheKnobAtOnceAndSilently)
{
    LoadSlider();
    ASSERT_TRUE(SetPropertyValue(*m_slider, "Current state", 2));
    Run(1);
    EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 300.0f);

    // Set during a glide, it ends the glide; the slider takes input again.
    m_slider->Click(ClickLeft, At(0.0f));
    Run(2);
    ASSERT_TRUE(m_slider->IsGliding());
    ASSERT_TRUE(SetPropertyValue(*m_slider, "Current state", 1));
    Run(1);
    EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 150.0f);
    EXPECT_FALSE(m_slider->IsGliding());
    RunToRest();
    EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 150.0f);
    EXPECT_EQ(Changes(), 0);
    EXPECT_EQ(Sounds(), 0);

    m_slider->Click(ClickLeft, At(250.0f));
    EXPECT_EQ(m_slider->GetCurrentState(), 2);
}

// Releases exactly on a state's own position have no distance to glide.
TEST_F(SliderTest, AReleaseOnAStatePositionReportsOnlyAChange)
{
    struct Case
    {
        float y;
        int state, changes;
    } const cases[] = {{150.0f, 1, 1}, {300.0f, 2, 1}, {0.0f, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "released at y " << c.y);
        LoadSlider();
        DragKnobTo(c.y);
        EXPECT_EQ(m_slider->GetCurrentState(), c.state);
        EXPECT_FALSE(m_slider->IsGliding());
        Run(1);
        EXPECT_EQ(Changes(), c.changes);
        EXPECT_EQ(Sounds(), c.changes);
        RunToRest();
        EXPECT_EQ(Changes(), c.changes);
        EXPECT_FLOAT_EQ(m_knob->GetPosition().y, 150.0f * float(c.state));
    }
}

TEST_F(SliderTest, ASliderWithoutHeightTakesEveryPointForItsTopEdge)
{
    LoadSlider(Property("Current state", "1"));
    m_slider->SetHeight(0.0f);
    DragKnobTo(250.0f);
    EXPECT_EQ(m_slider->GetCurrentState(), 0);
    RunToRest();
    EXPECT_EQ(m_knob->GetPosition().y, 0.0f);

    m_slider->Click(ClickLeft, At(250.0f));
    EXPECT_EQ(m_slider->GetCurrentState(), 0);
    RunToRest();
    EXPECT_TRUE(std::isfinite(m_slider->GetPathPosition()));
    EXPECT_EQ(m_knob->GetPosition().y, 0.0f);
}

TEST_F(SliderTest, FewerThanTwoStatesLeaveTheSliderOnStateZeroAndFree)
{
    for (int states : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << states << " states");
        LoadSlider(Property("States count", std::to_string(states)));
        DragKnobTo(280.0f);
        EXPECT_EQ(m_slider->GetCurrentState(), 0);
        EXPECT_FALSE(m_slider->IsGliding());
        m_slider->Click(ClickLeft, At(250.0f));
        EXPECT_EQ(m_slider->GetCurrentState(), 0);
        EXPECT_FALSE(m_slider->IsGliding());
        DragKnobTo(100.0f, false);
        EXPECT_TRUE(m_slider->IsDragging());
        RunToRest();
        EXPECT_EQ(Changes(), 0);
    }
}

TEST_F(SliderTest, WithoutAKnobClicksStillChooseAndReport)
{
    Load(SliderContent("", "3999:1:1:1:1:1:1:1:1:1:1"));
    m_slider = Get<CLoggedSlider>("Scene.Slider");
    m_knob = Get<CSliderElement>("Scene.Slider.Knob");
    ASSERT_NE(m_slider, nullptr);
    CTestWidget::journal.clear();
    m_slider->Click(ClickLeft, At(250.0f));
    EXPECT_EQ(m_slider->GetCurrentState(), 2);
    RunToRest();
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(m_knob->GetPosition().y, 0.0f);
    // The knob was never connected: its drags reach nothing.
    DragKnobTo(100.0f);
    EXPECT_FALSE(m_slider->IsDragging());
    EXPECT_EQ(m_slider->GetCurrentState(), 2);
}

TEST_F(SliderTest, TheRadiusStartsAtZero)
{
    alignas(CSlider) unsigned char storage[sizeof(CSlider)];
    std::memset(storage, 0xFE, sizeof(storage));
    CSlider* const slider = new (storage) CSlider();
    EXPECT_EQ(slider->GetRadius(), 0.0f);
    slider->~CSlider();
}

// The slider's vocabulary in its order with its descriptions, the path
// names of "Slider type", its event list and drag functions; the knob has
// its four drag triggers and no fields.
TEST_F(SliderTest, TheVocabularyListsTheFieldsFunctionsAndTriggersInOrder)
{
    const auto& type = *CSlider::GetStaticTypeInfo();
    std::vector<std::string> own;
    for (const auto& field : type.GetOwnFields())
        own.push_back(field->GetName());
    EXPECT_EQ(own, (std::vector<std::string>{"Current state", "Slider type", "States count", "Set sound",
                                             "Slider radius", "Slider speed", "Slider panel", "OnSliderValueChanged"}));
    const std::pair<const char*, const char*> descriptions[] = {
        {"Current state", "This property specifies the current position of the slider."},
        {"Slider type", ""},
        {"States count", "This property specifies the number of states in the slider."},
        {"Set sound", "The sound to be played when the slider is set."},
        {"Slider radius", "This property specifies the radius of the slider, when moving sinuously."},
        {"Slider speed", "This property specifies the sliding speed."},
        {"Slider panel", ""},
    };
    for (const auto& [name, description] : descriptions)
    {
        const auto field = type.FindField(name, "");
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->GetDescription(), description) << name;
        EXPECT_EQ(field->GetGroup(), "") << name;
    }
    const auto pathType = type.FindField("Slider type", "");
    EXPECT_EQ(pathType->GetIntOption(), 64u);
    ASSERT_NE(pathType->GetListProvider(), nullptr);
    const std::shared_ptr<CDropDownList> paths = pathType->GetListProvider()();
    ASSERT_NE(paths, nullptr);
    ASSERT_EQ(paths->GetItemCount(), 3);
    EXPECT_EQ(paths->GetItemName(0), "Linear");
    EXPECT_EQ(paths->GetItemName(1), "Sine");
    EXPECT_EQ(paths->GetItemName(2), "Double sine");
    const auto changed = type.GetOwnFields().back();
    EXPECT_EQ(changed->GetGroup(), "Events");
    EXPECT_TRUE(changed->HasFlags(0x80));
    for (const char* function : {"DoDragStart", "DoDragUpdate", "DoDragEnd", "DoDragCancel"})
        EXPECT_NE(type.FindFunction(function), nullptr) << function;

    const auto& knob = *CSliderElement::GetStaticTypeInfo();
    EXPECT_TRUE(knob.GetOwnFields().empty());
    for (const char* trigger : {"OnSliderDragStart", "OnSliderDragUpdate", "OnSliderDragEnd", "OnSliderDragCancel"})
        EXPECT_NE(knob.FindTriggerDef(trigger), nullptr) << trigger;
}

// A slider that names none of its values: the first state of three on a
// straight path, gliding 1.2 path units a second, at rest.
TEST_F(SliderTest, ASliderWithoutValuesOfItsOwnHoldsTheDefaults)
{
    LoadSlider();
    const std::pair<const char*, const char*> defaults[] = {
        {"Current state", "0"},  {"Slider type", "0"},   {"States count", "3"},
        {"Slider speed", "1.2"}, {"Slider radius", "0"},
    };
    for (const auto& [name, text] : defaults)
    {
        const auto property = m_slider->FindProperty(name, "");
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(property->GetValueAsString(), text) << name;
    }
    EXPECT_EQ(m_slider->GetShownState(), 0);
    EXPECT_FLOAT_EQ(m_slider->GetRemaining(), 0.0f);
    EXPECT_FALSE(m_slider->IsDragging());
    EXPECT_FALSE(m_slider->IsGliding());
}

TEST_F(SliderTest, BothClassesAskForDragAndTap)
{
    LoadSlider();
    for (CWidget* widget : {static_cast<CWidget*>(m_slider.get()), static_cast<CWidget*>(m_knob.get())})
    {
        std::set<int> kinds;
        widget->GetExpectedGestures(kinds);
        EXPECT_EQ(kinds, (std::set<int>{0, 1}));
    }
}
} // namespace
} // namespace Tarvo::Test
