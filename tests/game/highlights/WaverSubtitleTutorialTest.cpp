// The wavers' sway against the sum-of-sines formula and its blending rule,
// the object-list waver's fast-forward, the subtitle's sound, the gesture
// and switcher tutorials' handling of global input, and the tutorial's
// action and conditions, on objects of one scene without a window.
#include "game/actions/ActionTestSupport.h"

#include "game/highlights/Subtitle.h"
#include "game/highlights/TutorialActions.h"
#include "game/highlights/TutorialObject.h"
#include "game/highlights/Waver.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/ListenerRecordingWidgetsInputManager.h"
#include "input/NullWidgetsInputManager.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/ZoomingRectangle.h"
#include "support/LogCapture.h"
#include "support/NullInput.h"
#include "support/QuietSoundManager.h"
#include "values/ValueText.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>

namespace Tarvo
{
// Busy once: its fast-forward runs sixteen frames of the object it drives,
// while the hierarchy fast-forwards.
class CFastForwardDriver : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CFastForwardDriver, CHierarchyObject)

public:
    bool IsBusy() const override { return !done; }
    bool IsBusy(float*) const override { return !done; }
    void FastForward() override
    {
        done = true;
        for (int i = 0; i < 16 && driven; ++i)
            driven->Update(1.0f / 64.0f);
    }
    std::shared_ptr<CHierarchyObject> driven;
    bool done = false;
};
TARVO_IMPLEMENT_CLASS(CFastForwardDriver, 0)
bool CFastForwardDriver::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// A widget whose clicks another object takes.
class CDelegatingTestWidget : public CWidget
{
    TARVO_DECLARE_CLASS(CDelegatingTestWidget, CWidget)

public:
    bool HasClickDelegate() const override { return true; }
    std::shared_ptr<IHierarchyObject> GetClickDelegate() const override { return delegate.lock(); }
    std::weak_ptr<IHierarchyObject> delegate;
};
TARVO_IMPLEMENT_CLASS(CDelegatingTestWidget, 0)
bool CDelegatingTestWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kFrame = 1.0f / 64.0f;

class CSoundNames final : public QuietSoundManager
{
public:
    std::weak_ptr<ISoundInstance> Play(const std::string& name) override
    {
        played.push_back(name);
        return {};
    }
    std::vector<std::string> played;
};

class HighlightObjectsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        static const bool registered = []
        {
            CFastForwardDriver::GetStaticTypeInfo();
            CDelegatingTestWidget::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }
    static void SetPrefixed(CRttiClass& object, const std::string& prefix, const std::string& name,
                            const std::string& text)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(name, prefix);
        ASSERT_NE(property, nullptr) << prefix << "." << name;
        ASSERT_TRUE(property->SetFromString(text));
    }
    // A panel at (100, 50) and a waver with one element on it that moves it
    // along x: amplitude 10, frequency 1, multiplier 1, randomize r.
    std::shared_ptr<CWaver> SwayingFlag(float randomize)
    {
        m_flag = Make<CPanel>("Flag", "CPanel");
        m_flag->SetPosition(vec2(100.0f, 50.0f));
        const auto waver = Make<CWaver>("Waver", "CWaver");
        const auto element = Make<CWaverElement>("Objects_1", "CWaverElement", waver);
        Refer(*element, "Object", m_flag);
        SetText(*waver, "Randomize", std::to_string(randomize));
        SetText(*waver, "Amplitude", "10");
        SetText(*waver, "Ampl Multipler", "1");
        SetText(*waver, "Frequency", "1");
        SetPrefixed(*waver, "Affect", "X", "1");
        element->OnLoad();
        waver->OnLoad();
        waver->EnterLocation();
        return waver;
    }
    static void Frames(CHierarchyObject& object, int count)
    {
        for (int i = 0; i < count; ++i)
            object.Update(kFrame);
    }
    // The scene read again from its XML text without the wavers' "Rotation
    // Fixed": content written before the flag existed.
    void ReloadAsOldContent()
    {
        const std::string xml = SceneXml();
        ASSERT_NE(xml.find("\"Rotation Fixed\""), std::string::npos);
        const std::string old =
            std::regex_replace(xml, std::regex(R"(<PROPERTY NAME="Rotation Fixed"[^>]*>[^<]*</PROPERTY>\s*)"), "");
        ASSERT_EQ(old.find("\"Rotation Fixed\""), std::string::npos);
        std::vector<uint8_t> bytes(old.begin(), old.end());
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "old content"), true));
    }
    std::shared_ptr<CPanel> m_flag;
};

// A pure sine of amplitude 10: a quarter period up, half back, three quarters down.
TEST_F(HighlightObjectsTest, APureSineMovesTheFlagAboutItsRest)
{
    const auto waver = SwayingFlag(0.0f);
    EXPECT_FLOAT_EQ(waver->GetWave().multiplier, 1.0f);
    Frames(*waver, 16);
    EXPECT_NEAR(m_flag->GetPosition().x, 110.0f, 1e-4);
    EXPECT_FLOAT_EQ(m_flag->GetPosition().y, 50.0f);
    Frames(*waver, 16);
    EXPECT_NEAR(m_flag->GetPosition().x, 100.0f, 1e-4);
    Frames(*waver, 16);
    EXPECT_NEAR(m_flag->GetPosition().x, 90.0f, 1e-4);
}

// With both X and Y the flag moves along the diagonal; switched off, the
// waver leaves it where the last frame put it; an element placed after the
// load is not moved until the waver is loaded again.
TEST_F(HighlightObjectsTest, TheElementsFollowTheSwitchesTheActivityAndTheLoad)
{
    const auto waver = SwayingFlag(0.0f);
    SetPrefixed(*waver, "Affect", "Y", "1");
    Frames(*waver, 16);
    EXPECT_NEAR(m_flag->GetPosition().x, 110.0f, 1e-4);
    EXPECT_NEAR(m_flag->GetPosition().y, 60.0f, 1e-4);
    Frames(*waver, 4);
    waver->SetActive(false);
    const vec2 left = m_flag->GetPosition();
    Frames(*waver, 8);
    EXPECT_FLOAT_EQ(m_flag->GetPosition().x, left.x);
    EXPECT_FLOAT_EQ(m_flag->GetPosition().y, left.y);
    waver->SetActive(true);

    const auto late = Make<CPanel>("Late", "CPanel");
    late->SetPosition(vec2(300.0f, 300.0f));
    const auto element = Make<CWaverElement>("Objects_2", "CWaverElement", waver);
    Refer(*element, "Object", late);
    element->OnLoad();
    Frames(*waver, 8);
    EXPECT_FLOAT_EQ(late->GetPosition().x, 300.0f) << "not moved before the waver's next load";
    waver->OnLoad();
    Frames(*waver, 8);
    EXPECT_GT(std::fabs(late->GetPosition().x - 300.0f), 1.0f);
}

// With randomize 1 the two extra sines come in with phases drawn from the
// engine's random source; the multiplier becomes a third.
TEST_F(HighlightObjectsTest, TheThreeSinesFollowTheFormulaWithTheDrawnPhases)
{
    SeedRandom(7);
    const double phase1 = double(NextRandom() % 10000u) / 10000.0 * 2.0 * 3.1415927;
    const double phase2 = double(NextRandom() % 10000u) / 10000.0 * 2.0 * 3.1415927;
    SeedRandom(7);
    const auto waver = SwayingFlag(1.0f);
    SetText(*waver, "Randomize", "0");
    SetText(*waver, "Randomize", "1"); // the editor's reaction sets the multiplier
    EXPECT_NEAR(waver->GetWave().multiplier, 1.0 / 3.0, 1e-6);
    for (int frame = 1; frame <= 80; ++frame)
    {
        waver->Update(kFrame);
        const double x = 2.0 * 3.1415927 * frame / 64.0;
        const double s = std::sin(x) + std::sin(phase1 + 0.5 * x) + std::sin(phase2 + 0.33333 * x);
        ASSERT_NEAR(m_flag->GetPosition().x, 100.0 + 10.0 / 3.0 * s, 1e-4) << "frame " << frame;
    }
}

// The trigger action moves the amplitude to 20 over a second after half a
// second; the output blends from the old curve without a jump.
TEST_F(HighlightObjectsTest, AnAmplitudeChangeBlendsFrameByFrame)
{
    const auto waver = SwayingFlag(0.0f);
    const auto trigger = Make<CActionLogic>("Trigger", "CTriggerWaverAction");
    Refer(*trigger, "Waver", waver);
    SetText(*trigger, "Change Amplitude", "1");
    SetText(*trigger, "Amplitude", "20");
    SetText(*trigger, "Change Time", "1");
    SetText(*trigger, "Change Delay", "0.5");
    ASSERT_TRUE(trigger->FireAction());

    // The rule, worked independently in the same steps.
    double amplitude = 10.0, current = 10.0, last = 0.0, blend = 0.0, time = 0.0, delay = 0.5, left = 1.0;
    bool started = false;
    double start = 0.0;
    const auto wave = [](double t, double a) { return a * std::sin(2.0 * 3.1415927 * t); };
    for (int frame = 1; frame <= 160; ++frame)
    {
        const double before = time;
        time += 1.0 / 64.0;
        if (!started && (delay -= 1.0 / 64.0) <= 0.0)
        {
            started = true;
            start = amplitude;
        }
        if (started && left > 0.0)
        {
            left -= 1.0 / 64.0;
            const double p = std::min(1.0, 1.0 - left / 1.0);
            amplitude = (1.0 - p) * start + p * 20.0;
        }
        if (amplitude != current)
        {
            current = amplitude;
            if (blend == 0.0)
                blend = 1.0;
        }
        const double w1 = wave(time, amplitude);
        double y = w1;
        if (blend != 0.0)
        {
            y = (1.0 - blend) * w1 + blend * (last + (w1 - wave(before, amplitude)));
            if (blend <= 0.01 || std::fabs(y - w1) < 0.01)
                blend = 0.0;
            else if ((last < y && y < w1) || (w1 < y && y < last))
                blend *= 0.9995;
        }
        last = y;
        waver->Update(kFrame);
        ASSERT_NEAR(m_flag->GetPosition().x, 100.0 + y, 2e-3) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(waver->GetAmplitude(), 20.0f);
    EXPECT_TRUE(waver->GetPendingChanges().empty());

    // A change of no duration is done in the frame it starts.
    waver->AddWaverChange(0.0f, 0.0f, 5.0f, SWaveChange::kAmplitude, 0.0f);
    waver->Update(kFrame);
    EXPECT_FLOAT_EQ(waver->GetAmplitude(), 5.0f);
    EXPECT_TRUE(waver->GetPendingChanges().empty());
}

// Old content's rotation amplitudes were radians: turned into degrees once,
// only when rotation is the one property swayed ("Alpha" aside); the
// automatic change is queued at the first load only.
TEST_F(HighlightObjectsTest, TheLoadConvertsOldRotationAmplitudesOnceAndQueuesTheAutomaticChange)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> affects;
        float amplitude;
    };
    const std::vector<Case> cases = {
        {"rotation only", {"Rotation"}, 180.0f},
        {"rotation and alpha", {"Rotation", "Alpha"}, 180.0f},
        {"rotation and x", {"Rotation", "X"}, 3.14f},
        {"x only", {"X"}, 3.14f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto edited = Make<CWaver>("Old", "CWaver");
        SetText(*edited, "Amplitude", "3.14");
        for (const char* affect : c.affects)
            SetPrefixed(*edited, "Affect", affect, "1");
        ReloadAsOldContent();
        const auto waver = std::dynamic_pointer_cast<CWaver>(FindInScene("Old"));
        ASSERT_NE(waver, nullptr);
        EXPECT_FLOAT_EQ(waver->GetAmplitude(), c.amplitude);
        EXPECT_EQ(Text(*waver, "Rotation Fixed"), "1");
        waver->OnLoad();
        EXPECT_FLOAT_EQ(waver->GetAmplitude(), c.amplitude);
        m_scene->DestroyObject(waver);
    }

    const auto automatic = Make<CWaver>("Automatic", "CWaver");
    SetText(*automatic, "Auto Change Time", "2");
    SetText(*automatic, "New Amplitude", "4");
    SetText(*automatic, "New Frequency", "3");
    automatic->OnLoad();
    automatic->OnLoad();
    ASSERT_EQ(automatic->GetPendingChanges().size(), 1u);
    const SWaveChange& change = automatic->GetPendingChanges().front();
    EXPECT_EQ((std::array<float, 4>{change.duration, change.delay, change.amplitude, change.frequency}),
              (std::array<float, 4>{2.0f, 2.0f, 4.0f, 3.0f}));
    EXPECT_EQ(change.mask, SWaveChange::kFrequency | SWaveChange::kAmplitude);
    EXPECT_TRUE(Make<CWaver>("Plain", "CWaver")->GetPendingChanges().empty());
}

// The affect word is kept in the scene: a load hands the elements the stored
// word, which the editor keeps in step with the switches at every edit.
TEST_F(HighlightObjectsTest, TheStoredAffectWordIsWhatTheLoadGivesTheElements)
{
    const auto edited = Make<CWaver>("Sway", "CWaver");
    SetPrefixed(*edited, "Affect", "X", "1");
    ASSERT_EQ(edited->GetWave().affect, SWaveMotion::kAffectX);
    // The stored word says Y (2), the stored switches X.
    const std::string xml = SceneXml();
    const std::regex word(R"(<PROPERTY NAME="Affect">1</PROPERTY>)");
    ASSERT_TRUE(std::regex_search(xml, word));
    const std::string stored = std::regex_replace(xml, word, R"(<PROPERTY NAME="Affect">2</PROPERTY>)");
    std::vector<uint8_t> bytes(stored.begin(), stored.end());
    m_scene->Finalize();
    m_scene = CreateHierarchy(false);
    ASSERT_NE(m_scene, nullptr);
    ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "stored word"), true));
    const auto waver = std::dynamic_pointer_cast<CWaver>(FindInScene("Sway"));
    ASSERT_NE(waver, nullptr);
    EXPECT_EQ(Text(*waver, "Affect.X"), "1");
    EXPECT_EQ(waver->GetWave().affect, SWaveMotion::kAffectY);
}

// An amplitude set in the editor is in degrees already: the edit marks it
// so, and no later load, binary or XML, takes it for radians.
TEST_F(HighlightObjectsTest, AnEditedRotationAmplitudeKeepsItsDegreesAtEveryLoad)
{
    for (const bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "binary" : "XML");
        const auto edited = Make<CWaver>("Swing", "CWaver");
        SetPrefixed(*edited, "Affect", "Rotation", "1");
        SetText(*edited, "Amplitude", "10");
        EXPECT_EQ(Text(*edited, "Rotation Fixed"), "1");
        ReloadScene(binary);
        const auto waver = std::dynamic_pointer_cast<CWaver>(FindInScene("Swing"));
        ASSERT_NE(waver, nullptr);
        EXPECT_FLOAT_EQ(waver->GetAmplitude(), 10.0f);
        ReloadScene(binary);
        const auto again = std::dynamic_pointer_cast<CWaver>(FindInScene("Swing"));
        ASSERT_NE(again, nullptr);
        EXPECT_FLOAT_EQ(again->GetAmplitude(), 10.0f);
        m_scene->DestroyObject(again);
    }
}

// An element adds the value to the properties of the affect word, about the
// resting state it captured: a rotation value counts as degrees, turned by
// 3.14 / 180; a coordinate or scale component not chosen keeps what it has.
TEST_F(HighlightObjectsTest, AnElementAddsTheValueToTheChosenPropertiesAboutItsRest)
{
    struct SLook
    {
        vec2 position;
        float rotation;
        vec2 size;
        vec2 scale;
        float alpha;
    };
    const SLook rest{{100.0f, 50.0f}, 0.5f, {40.0f, 30.0f}, {1.0f, 2.0f}, 0.25f};
    // Moved away from the rest after the capture: what an unchosen part keeps.
    const SLook moved{{7.0f, 8.0f}, 0.0f, {1.0f, 1.0f}, {3.0f, 4.0f}, 0.9f};
    const float v = 0.5f;
    const struct
    {
        const char* what;
        uint32_t affect;
        SLook expected;
    } cases[] = {
        {"x", SWaveMotion::kAffectX, {{100.5f, 8.0f}, 0.0f, {1.0f, 1.0f}, {3.0f, 4.0f}, 0.9f}},
        {"y", SWaveMotion::kAffectY, {{7.0f, 50.5f}, 0.0f, {1.0f, 1.0f}, {3.0f, 4.0f}, 0.9f}},
        {"x and y", SWaveMotion::kAffectX | SWaveMotion::kAffectY,
         {{100.5f, 50.5f}, 0.0f, {1.0f, 1.0f}, {3.0f, 4.0f}, 0.9f}},
        {"rotation", SWaveMotion::kAffectRotation,
         {{7.0f, 8.0f}, 0.5f + 0.5f * 0.017444445f, {1.0f, 1.0f}, {3.0f, 4.0f}, 0.9f}},
        {"width", SWaveMotion::kAffectWidth, {{7.0f, 8.0f}, 0.0f, {40.5f, 1.0f}, {3.0f, 4.0f}, 0.9f}},
        {"height", SWaveMotion::kAffectHeight, {{7.0f, 8.0f}, 0.0f, {1.0f, 30.5f}, {3.0f, 4.0f}, 0.9f}},
        {"scale x", SWaveMotion::kAffectScaleX, {{7.0f, 8.0f}, 0.0f, {1.0f, 1.0f}, {1.5f, 4.0f}, 0.9f}},
        {"scale y", SWaveMotion::kAffectScaleY, {{7.0f, 8.0f}, 0.0f, {1.0f, 1.0f}, {3.0f, 2.5f}, 0.9f}},
        {"both scales", SWaveMotion::kAffectScaleX | SWaveMotion::kAffectScaleY,
         {{7.0f, 8.0f}, 0.0f, {1.0f, 1.0f}, {1.5f, 2.5f}, 0.9f}},
        {"alpha", SWaveMotion::kAffectAlpha, {{7.0f, 8.0f}, 0.0f, {1.0f, 1.0f}, {3.0f, 4.0f}, 0.75f}},
        {"nothing", 0, moved},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto object = Make<CPanel>("Swayed" + std::to_string(n), "CPanel");
        const auto look = [&object](const SLook& l)
        {
            object->SetPosition(l.position);
            object->SetRotation(l.rotation);
            object->SetWidth(l.size.x);
            object->SetHeight(l.size.y);
            object->SetScale(l.scale);
            object->SetColor(color{0.2f, 0.4f, 0.6f, l.alpha});
        };
        look(rest);
        const auto element = Make<CWaverElement>("Element" + std::to_string(n++), "CWaverElement");
        Refer(*element, "Object", object);
        element->OnLoad();
        ASSERT_TRUE(element->IsTargetSaved());
        look(moved);
        element->ApplyWave(v, c.affect);
        EXPECT_FLOAT_EQ(object->GetPosition().x, c.expected.position.x);
        EXPECT_FLOAT_EQ(object->GetPosition().y, c.expected.position.y);
        EXPECT_FLOAT_EQ(object->GetRotation(), c.expected.rotation);
        EXPECT_FLOAT_EQ(object->GetWidth(), c.expected.size.x);
        EXPECT_FLOAT_EQ(object->GetHeight(), c.expected.size.y);
        EXPECT_FLOAT_EQ(object->GetScale().x, c.expected.scale.x);
        EXPECT_FLOAT_EQ(object->GetScale().y, c.expected.scale.y);
        EXPECT_FLOAT_EQ(object->GetColor().a, c.expected.alpha);
        EXPECT_FLOAT_EQ(object->GetColor().g, 0.4f) << "only the alpha follows the wave";
    }
}

TEST_F(HighlightObjectsTest, RandomizeIsKeptWithinZeroAndOne)
{
    const auto waver = Make<CWaver>("Waver", "CWaver");
    for (const auto& [given, kept] : std::vector<std::pair<const char*, float>>{{"1.5", 1.0f}, {"-1", 0.0f},
                                                                                 {"0.5", 0.5f}})
    {
        SetText(*waver, "Randomize", given);
        EXPECT_FLOAT_EQ(waver->GetWave().randomize, kept) << given;
        EXPECT_FLOAT_EQ(waver->GetWave().multiplier, 1.0f / (kept * kept + kept + 1.0f)) << given;
    }
}

// The queue worked off by quarter seconds: a change that starts while an
// earlier one runs decides the amplitude while both run (it starts from what
// the earlier one had reached), and the earlier one goes on alone after it.
TEST_F(HighlightObjectsTest, OfTwoRunningChangesTheLaterInTheQueueDecides)
{
    SWaveMotion wave;
    wave.amplitude = 10.0f;
    wave.AddChange(1.0f, 0.0f, 30.0f, SWaveChange::kAmplitude, 0.0f);
    wave.AddChange(0.5f, 0.0f, 0.0f, SWaveChange::kAmplitude, 0.25f);
    const float expected[] = {7.5f, 0.0f, 25.0f, 30.0f};
    const size_t queued[] = {2, 1, 1, 0};
    for (size_t step = 0; step < 4; ++step)
    {
        wave.ProcessScheduledChanges(0.25f);
        EXPECT_FLOAT_EQ(wave.amplitude, expected[step]) << "after " << 0.25f * float(step + 1) << " s";
        EXPECT_EQ(wave.changes.size(), queued[step]) << "after " << 0.25f * float(step + 1) << " s";
    }
}

// With a frequency of 0 the wave time stands still and every frame gives the
// value of that time: offset + A x multiplier x the sum of sines there.
TEST_F(HighlightObjectsTest, AStillWaveGivesTheSameValueEveryFrame)
{
    SWaveMotion wave;
    wave.amplitude = 4.0f;
    wave.multiplier = 1.0f;
    wave.offset = 2.0f;
    wave.phaseShift = 0.25f;
    wave.AfterLoad();
    EXPECT_FLOAT_EQ(wave.ComputeWave(0.0f, 4.0f), 6.0f);
    EXPECT_NEAR(wave.ComputeWave(0.25f, 4.0f), 2.0f, 1e-5f);
    for (int frame = 0; frame < 3; ++frame)
    {
        float y = 0.0f;
        ASSERT_TRUE(wave.Step(kFrame, true, y));
        EXPECT_FLOAT_EQ(y, 6.0f) << "frame " << frame;
        EXPECT_FLOAT_EQ(wave.time, 0.0f);
    }
}

// The object-list waver leaves its objects alone while the scene
// fast-forwards (time runs on), puts them back at rest on its fast-forward,
// and sways an entry that was not found at load about its own place.
TEST_F(HighlightObjectsTest, TheListWaverRestsWhileFastForwardingAndSwaysALateEntryAboutItsPlace)
{
    const auto lamp = Make<CPanel>("Lamp", "CPanel");
    lamp->SetPosition(vec2(100.0f, 50.0f));
    const auto late = Make<CPanel>("Late", "CPanel");
    late->SetPosition(vec2(300.0f, 70.0f));
    const auto waver = Make<CWaver2>("Waver", "CWaver2");
    SetText(*waver, "Amplitude", "10");
    SetText(*waver, "Frequency", "1");
    SetPrefixed(*waver, "Affect", "Y", "1");
    // The second entry cannot be found at load; it is found later.
    SetText(*waver, "Objects List", GuidToString(lamp->GetGUID()) + "|4999:0:0:0:0:0:0:0:0:99:0");
    waver->OnLoad();
    SetText(*waver, "Objects List", GuidToString(lamp->GetGUID()) + "|" + GuidToString(late->GetGUID()));
    SetPrefixed(*waver, "Affect", "Y", "1");

    const auto driver = Make<CFastForwardDriver>("Driver", "CFastForwardDriver");
    driver->driven = waver;
    m_scene->FastForward(1);
    EXPECT_TRUE(driver->done);
    EXPECT_FLOAT_EQ(waver->GetWave().time, 0.25f);
    EXPECT_FLOAT_EQ(lamp->GetPosition().y, 50.0f);
    EXPECT_FALSE(waver->IsBusy());

    Frames(*waver, 1);
    const float wave = 10.0f * std::sin(2.0f * 3.1415927f * 17.0f / 64.0f);
    EXPECT_NEAR(lamp->GetPosition().y, 50.0f + wave, 1e-3);
    EXPECT_NEAR(late->GetPosition().y, 70.0f + wave, 1e-3);
    EXPECT_FLOAT_EQ(late->GetPosition().x, 300.0f);
    EXPECT_TRUE(waver->IsBusy());
    waver->FastForward();
    EXPECT_FLOAT_EQ(lamp->GetPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(late->GetPosition().y, 70.0f);
    EXPECT_FALSE(waver->IsBusy());
}

// Each show speaks the caption's key; hiding keeps the sound; an empty caption is silent.
TEST_F(HighlightObjectsTest, TheSubtitleSpeaksItsKeyAtEveryShow)
{
    const auto sounds = std::make_shared<CSoundNames>();
    CKelm::GetServiceSlots().soundManager = sounds;
    const auto line = Make<CSubtitle>("Line", "CSubtitle");
    SetText(*line, "Caption", "K2");
    line->Show();
    line->Show();
    line->Hide();
    EXPECT_EQ(sounds->played, (std::vector<std::string>{"K2.snd", "K2.snd"}));
    SetText(*line, "Caption", "");
    line->Show();
    EXPECT_EQ(sounds->played.size(), 2u);
    CKelm::GetServiceSlots().soundManager.reset();
}

// A connection's show (the event form) shows the line as any label and
// speaks nothing; the argument-less show still speaks.
TEST_F(HighlightObjectsTest, ASubtitleShownThroughAConnectionPlaysNoSound)
{
    const auto sounds = std::make_shared<CSoundNames>();
    CKelm::GetServiceSlots().soundManager = sounds;
    const auto line = Make<CSubtitle>("Line", "CSubtitle");
    SetText(*line, "Caption", "knock");
    line->Hide();
    const auto sender = Make<CPanel>("Door", "CPanel");
    const std::shared_ptr<CTrigger> onHide = sender->GetOrCreateTrigger("OnHide");
    ASSERT_NE(onHide, nullptr);
    ASSERT_TRUE(onHide->ConnectTo(line, "Show"));
    sender->Hide();
    EXPECT_TRUE(line->GetVisibleFlag());
    EXPECT_TRUE(sounds->played.empty());
    line->Hide();
    line->Show();
    EXPECT_EQ(sounds->played, (std::vector<std::string>{"knock.snd"}));
    CKelm::GetServiceSlots().soundManager.reset();
}

// The gesture tutorial's answers to the global gestures, case by case.
TEST_F(HighlightObjectsTest, GestureTutorialCases)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        bool withTargets;
        int kind;
        float scale;
        enum { kTap, kEnd, kCancel, kRecognised } call;
        bool onTarget;
        bool elsewhere;
        std::vector<std::string> fired;
        bool dialogOpen = false;
    };
    const std::vector<Case> cases = {
        {"tap without object", {}, false, 0, 1.0f, Case::kTap, false, false, {"OnGestureRecognized"}},
        {"tap on an object, no targets", {}, false, 0, 1.0f, Case::kTap, true, false, {}},
        {"drag on the second target", {{"Gesture Names", "1"}}, true, 1, 1.0f, Case::kRecognised, true, false,
         {"OnClickTarget2", "OnGestureRecognized"}},
        {"drag elsewhere", {{"Gesture Names", "1"}}, true, 1, 1.0f, Case::kRecognised, false, true, {}},
        {"pinch 0.8 when zooming in", {{"Gesture Names", "3"}, {"Pinch Type", "1"}}, false, 3, 0.8f, Case::kEnd,
         false, false, {}},
        {"pinch 1.3 when zooming in", {{"Gesture Names", "3"}, {"Pinch Type", "1"}}, false, 3, 1.3f, Case::kEnd,
         false, false, {"OnGestureRecognized"}},
        {"pinch 1 when zooming in", {{"Gesture Names", "3"}, {"Pinch Type", "1"}}, false, 3, 1.0f, Case::kEnd,
         false, false, {}},
        {"cancelled pinch 1.3", {{"Gesture Names", "3"}, {"Pinch Type", "1"}}, false, 3, 1.3f, Case::kCancel, false,
         false, {"OnGestureRecognized"}},
        {"a kind not named", {{"Gesture Names", "1"}}, false, 4, 1.0f, Case::kRecognised, false, false, {}},
        {"a dialog open, not blocking", {}, false, 0, 1.0f, Case::kTap, false, false, {"OnGestureRecognized"},
         true},
        {"a dialog open, blocking", {{"Block If Dialog Opened", "1"}}, false, 0, 1.0f, Case::kTap, false, false, {},
         true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string tag = std::to_string(++n);
        const auto tutorial = Make<CGestureTutorialObject>("G" + tag, "CGestureTutorialObject");
        const auto first = Make<CPanel>("First" + tag, "CPanel");
        const auto second = Make<CPanel>("Second" + tag, "CPanel");
        const auto other = Make<CPanel>("Other" + tag, "CPanel");
        for (const auto& [field, text] : c.settings)
            SetText(*tutorial, field, text);
        if (c.withTargets)
            SetText(*tutorial, "Targets", GuidToString(first->GetGUID()) + "|" + GuidToString(second->GetGUID()));
        for (const std::string event : {"OnClickTarget2", "OnGestureRecognized"})
            Recorder(event + "_" + tag, tutorial);
        TakeFlowJournal();
        SGestureInfo gesture;
        gesture.kind = c.kind;
        gesture.scale = vec2(c.scale, c.scale);
        const auto dialog = Make<CPanel>("Dialog" + tag, "CPanel");
        if (c.dialogOpen)
            m_scene->PushDialog(dialog);
        std::shared_ptr<CHierarchyObject> object;
        if (c.onTarget)
            object = second;
        else if (c.elsewhere)
            object = other;
        switch (c.call)
        {
        case Case::kTap:
            tutorial->GlobalInputOnTap(object, vec2());
            break;
        case Case::kEnd:
            tutorial->GlobalInputOnGestureEnd(object, gesture);
            break;
        case Case::kCancel:
            tutorial->GlobalInputOnGestureCancel(object, gesture);
            break;
        case Case::kRecognised:
            tutorial->GlobalInputOnGesture(object, gesture);
            break;
        }
        std::vector<std::string> fired;
        for (const std::string& entry : TakeFlowJournal())
            fired.push_back(entry.substr(5, entry.find('_') - 5)); // "fire <event>_<n>"
        EXPECT_EQ(fired, c.fired);
        m_scene->RemoveDialog(dialog);
    }

    // Old content's single gesture field, read as a decimal number, replaces the
    // whole list; a text without digits reads as 0 with a warning.
    struct LegacyCase
    {
        const char* text;
        int kind;
        bool warned;
    };
    const LegacyCase legacy[] = {
        {"6", 6, false}, {"+7", 7, false}, {" 3x", 3, false}, {"six", 0, true}, {"", 0, true},
    };
    int made = 0;
    for (const LegacyCase& c : legacy)
    {
        const auto old = Make<CGestureTutorialObject>("Old" + std::to_string(++made), "CGestureTutorialObject");
        SetText(*old, "Gesture Names", "1|4");
        ASSERT_EQ(old->GetGestureNames(), (std::vector<int>{1, 4})) << c.text;
        LogCapture log;
        EXPECT_TRUE(old->LoadMissingField("Gesturename", "", c.text));
        EXPECT_EQ(old->GetGestureNames(), std::vector<int>{c.kind}) << '"' << c.text << '"';
        EXPECT_EQ(log.Contains("is no number"), c.warned) << '"' << c.text << '"';
    }
}

// An input that hands out a widgets input manager recording the global
// listeners, with its real input filter.
class CRecordingInput final : public Tarvo::Test::NullInput
{
public:
    IActiveWidgetsFilter* GetActiveWidgetsFilter() override { return &widgets->filter; }
    std::shared_ptr<IWidgetsInputManager> GetWidgetsInputManager() override { return widgets; }
    std::shared_ptr<ListenerRecordingWidgetsInputManager> widgets =
        std::make_shared<ListenerRecordingWidgetsInputManager>();
};

// While a gesture tutorial is shown it listens everywhere for its kinds but Grab
// (for none when it has targets), every widget may expect only the named kinds
// (Grab too), and an excluded object takes input and keeps all its gestures;
// its end lets all of that go.
TEST_F(HighlightObjectsTest, AGestureTutorialListensAndNarrowsTheGesturesWhileItIsShown)
{
    const auto input = std::make_shared<CRecordingInput>();
    CKelm::GetServiceSlots().input = input;
    CActiveWidgetsFilter& filter = input->widgets->filter;
    const std::set<int> everyKind = {0, 1, 2, 3, 4, 6};
    struct Case
    {
        const char* what;
        const char* names;
        bool withTargets;
        std::set<int> listened;
        std::set<int> expected; // of every kind, by a widget that is no exception
    };
    const Case cases[] = {
        {"no targets, Grab named", "2|1", false, {1}, {1, 2}},
        {"no targets, a tap", "0", false, {0}, {0}},
        {"targets", "1|3", true, {}, {1, 3}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string tag = std::to_string(++n);
        const auto tutorial = Make<CGestureTutorialObject>("G" + tag, "CGestureTutorialObject");
        const auto target = Make<CPanel>("Target" + tag, "CPanel");
        const auto excluded = Make<CPanel>("Excluded" + tag, "CPanel");
        const auto other = Make<CPanel>("Other" + tag, "CPanel");
        SetText(*tutorial, "Gesture Names", c.names);
        if (c.withTargets)
            SetText(*tutorial, "Targets", GuidToString(target->GetGUID()));
        SetText(*tutorial, "Excluded Objects", GuidToString(excluded->GetGUID()));

        tutorial->BeginTutorial();
        ASSERT_EQ(input->widgets->listeners.size(), 1u);
        EXPECT_EQ(input->widgets->listeners[0].first, tutorial.get());
        EXPECT_EQ(input->widgets->listeners[0].second, c.listened);
        std::set<int> kinds = everyKind;
        filter.FilterGestures(other, kinds);
        EXPECT_EQ(kinds, c.expected);
        EXPECT_FALSE(filter.IsWidgetAllowed(other));
        EXPECT_EQ(filter.IsWidgetAllowed(target), c.withTargets);
        EXPECT_TRUE(filter.IsWidgetAllowed(excluded));
        kinds = everyKind;
        filter.FilterGestures(excluded, kinds);
        EXPECT_EQ(kinds, everyKind) << "an excluded object keeps every gesture";

        tutorial->EndTutorial();
        EXPECT_TRUE(input->widgets->listeners.empty());
        kinds = everyKind;
        filter.FilterGestures(other, kinds);
        EXPECT_EQ(kinds, everyKind);
        EXPECT_TRUE(filter.IsWidgetAllowed(other));
        EXPECT_FALSE(CTutorialObject::HasCurrentTutorial());
    }
    CKelm::GetServiceSlots().input.reset();
}

// In an editor's hierarchy "Pinch Type" is shown only while "Gesture Names"
// lists a pinch, from the load on and after each edit of the list, for each
// tutorial on its own; an object of a game's hierarchy hides nothing.
TEST_F(HighlightObjectsTest, PinchTypeIsShownOnlyWhileAPinchIsListed)
{
    const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
    const std::string xml = "<HIERARCHY><OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" "
                            "GUID=\"4096:901:0:0:0:0:0:0:0:1:0\"><OBJECT NAME=\"Spread\" "
                            "CLASSNAME=\"CGestureTutorialObject\" GUID=\"4096:901:0:0:0:0:0:0:0:2:0\"><SCHEMA>"
                            "<PROPERTY NAME=\"Gesture Names\">1|3</PROPERTY></SCHEMA></OBJECT><OBJECT "
                            "NAME=\"Swipe\" CLASSNAME=\"CGestureTutorialObject\" "
                            "GUID=\"4096:901:0:0:0:0:0:0:0:3:0\"><SCHEMA><PROPERTY NAME=\"Gesture "
                            "Names\">1</PROPERTY></SCHEMA></OBJECT></OBJECT></HIERARCHY>";
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "editor"), true));
    const auto find = [&editor](const char* name)
    { return std::dynamic_pointer_cast<CGestureTutorialObject>(editor->GetRoot()->FindChildByName(name)); };
    const std::shared_ptr<CGestureTutorialObject> spread = find("Spread");
    const std::shared_ptr<CGestureTutorialObject> swipe = find("Swipe");
    ASSERT_TRUE(spread && swipe);
    const auto hidden = [](const std::shared_ptr<CGestureTutorialObject>& tutorial)
    {
        const std::shared_ptr<IProperty> pinchType = tutorial->FindProperty("Pinch Type", "");
        return pinchType && pinchType->IsHiddenInEditor();
    };
    EXPECT_FALSE(hidden(spread)) << "its load lists a pinch";
    EXPECT_TRUE(hidden(swipe)) << "its load lists none";
    SetText(*spread, "Gesture Names", "0");
    EXPECT_TRUE(hidden(spread));
    SetText(*spread, "Gesture Names", "0|3");
    EXPECT_FALSE(hidden(spread));
    EXPECT_TRUE(hidden(swipe)) << "each tutorial on its own";
    SetText(*spread, "Gesture Names", "6");
    EXPECT_TRUE(hidden(spread));
    SetText(*swipe, "Gesture Names", "3");
    EXPECT_FALSE(hidden(swipe));
    EXPECT_TRUE(hidden(spread)) << "each tutorial on its own";
    const auto played = Make<CGestureTutorialObject>("Played", "CGestureTutorialObject");
    SetText(*played, "Gesture Names", "3");
    EXPECT_TRUE(hidden(spread)) << "a game's tutorial changes nothing";
    SetText(*played, "Gesture Names", "0");
    EXPECT_FALSE(hidden(played)) << "a game's tutorial hides nothing";
    EXPECT_FALSE(hidden(swipe));
    SetText(*spread, "Gesture Names", "3");
    EXPECT_FALSE(hidden(spread));
    editor->Finalize();
}

// The switcher tutorial: a tap on nothing is a miss; one on a target is not.
// The switcher tutorial listens for every tap and gesture (of no kind in
// particular) while it is in effect; each callback that concerns none of its
// very targets runs "On Miss Tap" by itself, a target's click delegate
// included; at its end it listens no more.
TEST_F(HighlightObjectsTest, TheSwitcherTutorialReportsMissTaps)
{
    const auto input = std::make_shared<CRecordingInput>();
    CKelm::GetServiceSlots().input = input;
    const auto tutorial = Make<CLocationSwitcherTutorialObject>("S", "CLocationSwitcherTutorialObject");
    const auto door = Make<CDelegatingTestWidget>("Door", "CDelegatingTestWidget");
    const auto knob = Make<CWidget>("Knob", "CWidget");
    ASSERT_TRUE(tutorial && door && knob);
    door->delegate = knob;
    SetText(*tutorial, "Targets", GuidToString(door->GetGUID()));
    Recorder("On Miss Tap_1", tutorial);

    tutorial->BeginTutorial();
    ASSERT_EQ(input->widgets->listeners.size(), 1u);
    EXPECT_EQ(input->widgets->listeners[0].first, tutorial.get());
    EXPECT_TRUE(input->widgets->listeners[0].second.empty());
    TakeFlowJournal();
    const SGestureInfo gesture;
    const auto misses = [&](const std::shared_ptr<CHierarchyObject>& object)
    {
        tutorial->GlobalInputOnTap(object, vec2());
        tutorial->GlobalInputOnGestureStart(object, gesture);
        tutorial->GlobalInputOnGesture(object, gesture);
        return TakeFlowJournal().size();
    };
    EXPECT_EQ(misses(nullptr), 3u) << "empty space";
    EXPECT_EQ(misses(door), 0u);
    EXPECT_EQ(misses(knob), 3u) << "the delegate is not itself a target";

    tutorial->EndTutorial();
    EXPECT_TRUE(input->widgets->listeners.empty());
    CKelm::GetServiceSlots().input.reset();
}

// The action's forms and the conditions' answers, case by case.
// The skip button is connected by its kind: a check box's toggle, any other
// widget's click; once however often it is asked, and not without a tutorial.
TEST_F(HighlightObjectsTest, TheSkipButtonIsConnectedByItsKind)
{
    const auto tutorial = Make<CTutorialObject>("Tutorial", "CTutorialObject");
    struct SCase
    {
        const char* className;
        const char* connected;
        const char* other;
    };
    const SCase cases[] = {{"CCheckbox", "OnCheckboxToggled", "OnClick"}, {"CButton", "OnClick", "OnCheckboxToggled"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.className);
        const auto skip = Make<CWidget>(std::string("Skip ") + c.className, c.className);
        // Triggers are made at their first connection.
        const auto connections = [&skip](const char* event)
        {
            const std::shared_ptr<CTrigger> trigger = skip->FindTrigger(event);
            return trigger ? trigger->GetConnectionCount() : 0u;
        };
        const unsigned before = connections(c.connected);
        CTutorialObject::ConnectSkipButton(skip, nullptr);
        EXPECT_EQ(connections(c.connected), before);
        CTutorialObject::ConnectSkipButton(skip, tutorial);
        CTutorialObject::ConnectSkipButton(skip, tutorial);
        EXPECT_EQ(connections(c.connected), before + 1);
        const std::shared_ptr<CTrigger> trigger = skip->FindTrigger(c.connected);
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->IsConnectedTo(tutorial, "SkipTutorial"));
        if (const std::shared_ptr<CTrigger> other = skip->FindTrigger(c.other))
        {
            EXPECT_FALSE(other->IsConnectedTo(tutorial, "SkipTutorial"));
        }
    }
}

// A target with a click delegate is represented by the delegate: the
// delegate's click is connected and counts, the target's own does not; the
// close takes the delegate's link away again.
TEST_F(HighlightObjectsTest, ATargetsClickDelegateStandsForIt)
{
    const auto tutorial = Make<CTutorialObject>("Tutorial", "CTutorialObject");
    tutorial->Hide();
    SetText(*tutorial, "Compulsory", "1");
    const auto delegating = Make<CDelegatingTestWidget>("Delegating", "CDelegatingTestWidget");
    const auto stand = Make<CWidget>("Stand", "CWidget");
    const auto plain = Make<CWidget>("Plain", "CWidget");
    ASSERT_TRUE(delegating && stand && plain);
    delegating->delegate = stand;
    SetText(*tutorial, "Targets", GuidToString(delegating->GetGUID()) + "|" + GuidToString(plain->GetGUID()));
    Recorder("OnClickTarget1_1", tutorial);
    Recorder("OnClickTarget2_1", tutorial);
    const auto linked = [&tutorial](const std::shared_ptr<CWidget>& widget)
    {
        const std::shared_ptr<CTrigger> trigger = widget->FindTrigger("OnClick");
        return trigger && trigger->IsConnectedTo(tutorial, "TargetClicked");
    };
    tutorial->ShowTutorial();
    ASSERT_TRUE(tutorial->IsVisible());
    EXPECT_TRUE(linked(stand));
    EXPECT_FALSE(linked(delegating));
    EXPECT_TRUE(linked(plain));
    TakeFlowJournal();
    const auto click = [&tutorial](const std::shared_ptr<CWidget>& sender)
    {
        SEventCallInfo info;
        info.sender = sender;
        tutorial->TargetClicked(info);
        return TakeFlowJournal();
    };
    EXPECT_EQ(click(stand), std::vector<std::string>{"fire OnClickTarget1_1"});
    EXPECT_TRUE(click(delegating).empty());
    EXPECT_EQ(click(plain), std::vector<std::string>{"fire OnClickTarget2_1"});
    tutorial->CloseTutorial(false);
    EXPECT_FALSE(linked(stand));
    EXPECT_FALSE(linked(plain));
    tutorial->Destroy();
}

// The zooming rectangle of a shown tutorial is its scene's while it is shown
// and is given back when the tutorial finishes; leaving the location takes
// the tutorial out of effect and entering it again puts it back.
TEST_F(HighlightObjectsTest, AShownTutorialZoomsItsSceneAndFollowsItsLocation)
{
    const auto scene = Make<CBaseScene2D>("Scene", "CBaseScene2D");
    ASSERT_NE(scene, nullptr);
    const auto rectangle = Make<CZoomingRectangle>("Area", "CZoomingRectangle", scene);
    const auto tutorial = Make<CTutorialObject>("Tutorial", "CTutorialObject", scene);
    const auto target = Make<CWidget>("Target", "CWidget", scene);
    ASSERT_TRUE(rectangle && tutorial && target);
    tutorial->Hide();
    SetText(*tutorial, "Compulsory", "1");
    Refer(*tutorial, "ZoomingRectangle for tutorial", rectangle);
    SetText(*tutorial, "Targets", GuidToString(target->GetGUID()));
    tutorial->ShowTutorial();
    EXPECT_EQ(scene->GetZoomingRectangle(), rectangle);
    EXPECT_TRUE(CTutorialObject::HasCurrentTutorial());

    const auto linked = [&]
    {
        const std::shared_ptr<CTrigger> trigger = target->FindTrigger("OnClick");
        return trigger && trigger->IsConnectedTo(tutorial, "TargetClicked");
    };
    tutorial->LeaveLocation();
    EXPECT_FALSE(CTutorialObject::HasCurrentTutorial());
    EXPECT_FALSE(linked());
    tutorial->EnterLocation();
    EXPECT_TRUE(CTutorialObject::HasCurrentTutorial());
    EXPECT_TRUE(linked());

    tutorial->CloseTutorial(true);
    EXPECT_EQ(scene->GetZoomingRectangle(), nullptr);
    tutorial->Destroy();
}

// "Activate Conditions" of one holding and one failing condition: with "All
// conditions must be true" the update leaves the tutorial hidden, without it
// the update shows it.
TEST_F(HighlightObjectsTest, TheActivateConditionsCombineByTheirSwitch)
{
    const auto done = Make<CTutorialObject>("Done", "CTutorialObject");
    done->Hide();
    done->MarkFinished();
    const auto waiting = Make<CTutorialObject>("Waiting", "CTutorialObject");
    waiting->Hide();
    for (const bool all : {true, false})
    {
        SCOPED_TRACE(all ? "all" : "any");
        const auto tutorial = Make<CTutorialObject>(all ? "All" : "Any", "CTutorialObject");
        tutorial->Hide();
        SetText(*tutorial, "Compulsory", "1");
        SetText(*tutorial, "All conditions must be true", all ? "1" : "0");
        Refer(*Make<CCondition>("Activate Conditions_1", "CIsTutorialFinishedCondition", tutorial), "Tutorial", done);
        Refer(*Make<CCondition>("Activate Conditions_2", "CIsTutorialFinishedCondition", tutorial), "Tutorial",
              waiting);
        tutorial->Update(kFrame);
        EXPECT_EQ(tutorial->IsVisible(), !all);
        EXPECT_EQ(CTutorialObject::HasCurrentTutorial(), !all);
        tutorial->Destroy();
    }
}

// A shown tutorial fades in from the alpha it stands at: from 0 or 0.5 it
// takes its whole "Fade Time" (16 frames of 0.25 s) to become opaque; an
// opaque one is shown at once and its fade ends at the first update.
TEST_F(HighlightObjectsTest, AShownTutorialFadesInFromItsOwnAlpha)
{
    const struct
    {
        float authored;
        int frames;
    } cases[] = {{0.0f, 16}, {0.5f, 16}, {1.0f, 1}};
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.authored);
        const auto tutorial = Make<CTutorialObject>("Shown" + std::to_string(n++), "CTutorialObject");
        tutorial->Hide();
        SetText(*tutorial, "Compulsory", "1");
        color colour = tutorial->GetColor();
        colour.a = c.authored;
        tutorial->SetColor(colour);
        tutorial->ShowTutorial();
        ASSERT_TRUE(tutorial->IsVisible());
        EXPECT_FLOAT_EQ(tutorial->GetColor().a, c.authored);
        int frames = 0;
        while (tutorial->IsFading() && frames < 40)
        {
            tutorial->Update(kFrame);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_FLOAT_EQ(tutorial->GetColor().a, 1.0f);
        tutorial->Destroy();
    }
}

TEST_F(HighlightObjectsTest, TheTutorialActionAndConditions)
{
    const auto tutorial = Make<CTutorialObject>("Tutorial", "CTutorialObject");
    tutorial->Hide();
    // Created new: closes; the default of a loaded one (no stored "Show") shows.
    const auto fresh = Make<CActionLogic>("Fresh", "CHideTutorialAction");
    EXPECT_EQ(Text(*fresh, "Show"), "0");
    EXPECT_EQ(Text(*fresh, "Finish"), "1");
    const auto loaded = std::make_shared<CHideTutorialAction>();
    EXPECT_EQ(Text(*loaded, "Show"), "1");
    // No tutorial: the error and false.
    {
        LogCapture log;
        EXPECT_FALSE(fresh->FireAction());
        EXPECT_TRUE(log.Contains("CShowHideTutorialAction has no target!"));
    }
    const auto active = Make<CCondition>("Active", "CIsTutorialActiveCondition");
    const auto finished = Make<CCondition>("Finished", "CIsTutorialFinishedCondition");
    struct Answer
    {
        bool plain;
        bool reversed;
    };
    const auto ask = [](CCondition& condition)
    {
        condition.SetReversed(false);
        const bool plain = condition.Evaluate();
        condition.SetReversed(true);
        const bool reversed = condition.Evaluate();
        condition.SetReversed(false);
        return Answer{plain, reversed};
    };
    // Empty: plain false, so reversed holds.
    EXPECT_TRUE(!ask(*active).plain && ask(*active).reversed);
    EXPECT_TRUE(!ask(*finished).plain && ask(*finished).reversed);
    // Named but not to be found (gone, or in another scene): a missing
    // tutorial like an empty reference, so the reversed form holds.
    SetText(*active, "Tutorial", "4999:0:0:0:0:0:0:0:0:98:0");
    SetText(*finished, "Tutorial", "4999:0:0:0:0:0:0:0:0:98:0");
    EXPECT_TRUE(!ask(*active).plain && ask(*active).reversed);
    EXPECT_TRUE(!ask(*finished).plain && ask(*finished).reversed);
    Refer(*active, "Tutorial", tutorial);
    Refer(*finished, "Tutorial", tutorial);
    EXPECT_FALSE(ask(*active).plain);
    EXPECT_FALSE(ask(*finished).plain);
    // Closing as finished a tutorial that is not shown: finished, no fade.
    Refer(*fresh, "Tutorial", tutorial);
    EXPECT_TRUE(fresh->FireAction());
    EXPECT_TRUE(ask(*finished).plain);
    EXPECT_FALSE(ask(*active).plain);
    EXPECT_FALSE(tutorial->IsFading());
    // Shown (compulsory, no profile): active.
    const auto second = Make<CTutorialObject>("Second", "CTutorialObject");
    second->Hide();
    SetText(*second, "Compulsory", "1");
    Refer(*active, "Tutorial", second);
    SetText(*loaded, "Tutorial", GuidToString(second->GetGUID()));
    second->ShowTutorial();
    EXPECT_TRUE(ask(*active).plain);
    second->Destroy();
    EXPECT_FALSE(CTutorialObject::HasCurrentTutorial());
}
} // namespace
