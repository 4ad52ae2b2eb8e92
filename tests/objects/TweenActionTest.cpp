// Tween actions under real tracks: a widget's property moves from the value it
// held at the action's first write towards the action's target over the
// action's duration, after its time offset, with the kind's blend; the action
// finishes once with "OnFinished", pauses, re-times and restarts as the track
// tells it; an action outside a running scene writes nothing. Frames of 1/64 s.
#include "objects/TweenAction.h"
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "objects/Track.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
constexpr float kTweenActionFrame = 1.0f / 64.0f;

// Notes every "OnFinished" it is connected to: the sender's name and whether
// the sender still played when the event came.
class CTweenProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTweenProbe, CHierarchyObject)

public:
    void Note(const SEventCallInfo& info)
    {
        const auto action = std::dynamic_pointer_cast<CAction>(info.sender);
        log.push_back((info.sender ? info.sender->GetName() : std::string("?")) +
                      (action && action->IsPlaying() ? " finished while playing" : " finished"));
    }
    static std::vector<std::string> log;
    int32_t state = 0; // "State": an int that a bool action may drive
};
std::vector<std::string> CTweenProbe::log;

TARVO_IMPLEMENT_CLASS(CTweenProbe, 0)

bool CTweenProbe::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("Note", &CTweenProbe::Note, 0));
    type->AddField(CreateClassField("", "State", &CTweenProbe::state));
    return true;
}

color Mix(const color& a, const color& b, float s)
{
    return color(a.r + s * (b.r - a.r), a.g + s * (b.g - a.g), a.b + s * (b.b - a.b), a.a + s * (b.a - a.a));
}

void ExpectColorNear(const color& actual, const color& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

class TweenActionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CTweenProbe::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CTweenProbe::log.clear();
        m_scene = NewScene(false);
        m_widget = std::dynamic_pointer_cast<CWidget>(m_scene->CreateObject("w", "CWidget", nullptr));
        ASSERT_NE(m_widget, nullptr);
        m_probe =
            std::dynamic_pointer_cast<CTweenProbe>(m_scene->CreateObject("probe", "CTweenProbe", nullptr));
        ASSERT_NE(m_probe, nullptr);
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<CHierarchy> NewScene(bool editor)
    {
        std::shared_ptr<CHierarchy> scene = CreateHierarchy(editor);
        m_scenes.push_back(scene);
        return scene;
    }
    // A track in the scene that drives the property of the target.
    std::shared_ptr<CTrack> MakeTrack(const std::string& property,
                                      const std::shared_ptr<IHierarchyObject>& target = nullptr,
                                      const std::shared_ptr<CHierarchy>& scene = nullptr)
    {
        const std::shared_ptr<CHierarchy> in = scene ? scene : m_scene;
        auto track = std::dynamic_pointer_cast<CTrack>(in->CreateObject("track", "CTrack", nullptr));
        EXPECT_NE(track, nullptr);
        if (!track)
            return nullptr;
        track->SetTargetObject(target ? target : m_widget);
        track->SetPropertyName(property);
        return track;
    }
    // An action of the class under the track, its "OnFinished" noted by the probe.
    template <class T>
    std::shared_ptr<T> MakeAction(const std::string& className, const std::shared_ptr<CTrack>& track,
                                  float offset, float duration, const std::string& name = "tween")
    {
        const std::shared_ptr<IHierarchy> scene = track->GetHierarchy();
        auto action = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, track));
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        action->SetTimeOffset(offset);
        action->SetDuration(duration);
        EXPECT_TRUE(action->ConnectTriggerToSilent("OnFinished", m_probe, "Note"));
        return action;
    }
    static void Frames(const std::shared_ptr<CTrack>& track, int count)
    {
        for (int i = 0; i < count; ++i)
            track->Update(kTweenActionFrame);
    }
    static bool SetValue(CRttiClass& object, const std::string& name, const std::string& text)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(name, "");
        return property && property->SetFromString(text);
    }
    static void SetTarget(CRttiClass& action, const std::string& name, const color& value)
    {
        const std::shared_ptr<IProperty> property = action.FindProperty(name, "");
        ASSERT_NE(property, nullptr);
        ASSERT_TRUE(property->SetValue(value));
    }
    void SetWidgetColor(const color& value)
    {
        ASSERT_TRUE(m_widget->FindProperty("Color", "")->SetValue(value));
    }
    void SetWidgetPosition(const vec2& value)
    {
        ASSERT_TRUE(m_widget->FindProperty("Position", "Transformation")->SetValue(value));
    }
    // The scene saved in binary form (as a saved game keeps it) and loaded
    // into a new scene; the old one is finalized.
    std::shared_ptr<CHierarchy> SaveAndLoad()
    {
        auto writer = std::make_shared<CMemoryStreamWriter>();
        EXPECT_TRUE(m_scene->SaveBinary(writer));
        std::vector<uint8_t> bytes = writer->GetBytes();
        m_scene->Finalize();
        std::shared_ptr<CHierarchy> copy = NewScene(false);
        EXPECT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), true));
        return copy;
    }

    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CWidget> m_widget;
    std::shared_ptr<CTweenProbe> m_probe;
};

const color kStart(0.2f, 0.4f, 1.0f, 0.0f);
const color kTarget(1.0f, 0.0f, 0.5f, 1.0f);
} // namespace

// A one-second colour tween: the linear blend from the colour the widget had
// at the start, the target exactly at the end, "OnFinished" once, after the
// action stopped playing.
TEST_F(TweenActionTest, AColourTweenBlendsLinearlyAndFinishesOnce)
{
    SetWidgetColor(kStart);
    auto track = MakeTrack("Color");
    auto action = MakeAction<CActionColor>("CActionColor", track, 0.0f, 1.0f);
    ASSERT_NE(action, nullptr);
    SetTarget(*action, "Color", kTarget);
    track->Start(0.0f, true);
    ASSERT_TRUE(action->IsPlaying());

    const struct
    {
        int frames; // since the previous row
        float s;
    } rows[] = {{16, 0.25f}, {16, 0.5f}, {31, 63.0f / 64.0f}};
    for (const auto& row : rows)
    {
        Frames(track, row.frames);
        ExpectColorNear(m_widget->GetColor(), Mix(kStart, kTarget, row.s), "at " + std::to_string(row.s));
    }
    EXPECT_TRUE(CTweenProbe::log.empty()) << "not finished before the end";
    EXPECT_TRUE(action->IsPlaying());

    Frames(track, 1);
    EXPECT_EQ(m_widget->GetColor(), kTarget) << "the target exactly at 1 s";
    EXPECT_FALSE(action->IsPlaying());
    EXPECT_EQ(CTweenProbe::log, std::vector<std::string>{"tween finished"});
    Frames(track, 64);
    EXPECT_EQ(CTweenProbe::log.size(), 1u) << "fired once";
    EXPECT_EQ(m_widget->GetColor(), kTarget);

    // Set playing again, a finished action writes its target and finishes once more.
    SetWidgetColor(kStart);
    action->SetPaused(false);
    Frames(track, 1);
    EXPECT_EQ(m_widget->GetColor(), kTarget);
    EXPECT_EQ(CTweenProbe::log.size(), 2u);
}

// A zero duration, and a step that crosses the whole window, reach the
// target at the first update and finish there.
TEST_F(TweenActionTest, AStepOverTheWholeWindowReachesTheTargetAtOnce)
{
    const struct
    {
        float offset;
        float duration;
        float step;
    } rows[] = {{0.0f, 0.0f, kTweenActionFrame}, {0.25f, 0.5f, 2.0f}};
    for (const auto& row : rows)
    {
        SetWidgetColor(kStart);
        auto track = MakeTrack("Color");
        auto action = MakeAction<CActionColor>("CActionColor", track, row.offset, row.duration);
        ASSERT_NE(action, nullptr);
        SetTarget(*action, "Color", kTarget);
        track->Start(0.0f, true);
        track->Update(row.step);
        EXPECT_EQ(m_widget->GetColor(), kTarget);
        EXPECT_EQ(action->GetStartValue(), kStart);
        EXPECT_FALSE(action->IsPlaying());
        EXPECT_EQ(CTweenProbe::log.size(), 1u);
        CTweenProbe::log.clear();
        m_scene->DestroyObject(track);
    }
}

// Whether an action holds its start value is its own question; whether it
// is attached to the running scene is every object's, and an action answers
// it as the other objects do, start value or not.
TEST_F(TweenActionTest, AnActionAttachedToTheRunningSceneIsInitializedBeforeItTakesItsStartValue)
{
    auto track = MakeTrack("Color");
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->IsInitialized()) << "the scene runs";
    for (const char* className :
         {"CActionColor", "CActionVec2", "CActionVec3", "CActionFloat", "CActionBool", "CActionQuaternion"})
    {
        SCOPED_TRACE(className);
        const auto action = MakeAction<CAction>(className, track, 0.0f, 1.0f, className);
        ASSERT_NE(action, nullptr);
        const IHierarchyObject& object = *action;
        EXPECT_TRUE(object.IsInitialized());
    }
}

// Before its offset an action writes nothing and takes no start value: a
// colour set meanwhile is where the tween starts.
TEST_F(TweenActionTest, ATimeOffsetDelaysTheStartAndTheStartValueIsTakenAtTheFirstWrite)
{
    SetWidgetColor(kStart);
    auto track = MakeTrack("Color");
    auto action = MakeAction<CActionColor>("CActionColor", track, 0.25f, 0.5f);
    ASSERT_NE(action, nullptr);
    SetTarget(*action, "Color", kTarget);
    track->Start(0.0f, true);
    Frames(track, 8);
    EXPECT_EQ(m_widget->GetColor(), kStart);
    const color moved(0.0f, 1.0f, 0.0f, 0.5f);
    SetWidgetColor(moved);
    Frames(track, 7);
    EXPECT_EQ(m_widget->GetColor(), moved);
    EXPECT_FALSE(action->HasStartValue()) << "no write before the offset";
    Frames(track, 1);
    EXPECT_TRUE(action->HasStartValue()) << "the first write at the offset";
    EXPECT_EQ(action->GetStartValue(), moved);
    EXPECT_EQ(m_widget->GetColor(), moved) << "at the offset the progress is 0";
    Frames(track, 16);
    ExpectColorNear(m_widget->GetColor(), Mix(moved, kTarget, 0.5f), "at 0.5 s");
    Frames(track, 16);
    EXPECT_EQ(m_widget->GetColor(), kTarget);
    EXPECT_EQ(CTweenProbe::log.size(), 1u);
}

// A time that is not a number (a duration, or an offset and a duration whose
// end is none) writes nothing and never finishes, by update or by seeking.
TEST_F(TweenActionTest, ATimeThatIsNotANumberWritesNothingAndNeverFinishes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float offset;
        float duration;
    } rows[] = {{0.0f, nan}, {-infinity, infinity}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.offset) + " + " + std::to_string(row.duration));
        SetWidgetColor(kStart);
        auto track = MakeTrack("Color");
        auto action = MakeAction<CActionColor>("CActionColor", track, row.offset, row.duration);
        ASSERT_NE(action, nullptr);
        SetTarget(*action, "Color", kTarget);
        track->Start(0.0f, true);
        Frames(track, 16);
        action->SetTime(0.5f);
        Frames(track, 16);
        EXPECT_EQ(m_widget->GetColor(), kStart);
        EXPECT_FALSE(action->HasStartValue());
        EXPECT_TRUE(action->IsPlaying());
        EXPECT_TRUE(CTweenProbe::log.empty());
        m_scene->DestroyObject(track);
    }
}

// A paused track holds its actions; on resume they go on from where they were.
TEST_F(TweenActionTest, PauseHoldsTheValue)
{
    SetWidgetColor(kStart);
    auto track = MakeTrack("Color");
    auto action = MakeAction<CActionColor>("CActionColor", track, 0.0f, 1.0f);
    ASSERT_NE(action, nullptr);
    SetTarget(*action, "Color", kTarget);
    track->Start(0.0f, true);
    Frames(track, 16);
    track->SetPaused(true);
    EXPECT_FALSE(action->IsPlaying());
    const color held = m_widget->GetColor();
    Frames(track, 100);
    EXPECT_EQ(m_widget->GetColor(), held);
    EXPECT_EQ(action->GetPlayingTime(), 0.25f);
    EXPECT_TRUE(CTweenProbe::log.empty());
    track->SetPaused(false);
    Frames(track, 16);
    ExpectColorNear(m_widget->GetColor(), Mix(kStart, kTarget, 0.5f), "half way after the pause");
}

// SetTime shows the value of that time; it finishes nothing and fires
// nothing; the next update does. An action that does not play only stores
// the time.
TEST_F(TweenActionTest, SetTimePlacesTheValueWithoutFinishing)
{
    SetWidgetColor(kStart);
    auto track = MakeTrack("Color");
    auto action = MakeAction<CActionColor>("CActionColor", track, 0.25f, 0.5f);
    ASSERT_NE(action, nullptr);
    SetTarget(*action, "Color", kTarget);

    action->SetTime(0.5f);
    EXPECT_EQ(action->GetPlayingTime(), 0.5f);
    EXPECT_EQ(m_widget->GetColor(), kStart) << "not playing: the time only";

    track->Start(0.0f, true);
    const struct
    {
        float time;
        float s;
    } rows[] = {{0.125f, 0.0f}, {0.375f, 0.25f}, {0.625f, 0.75f}, {2.0f, 1.0f}};
    for (const auto& row : rows)
    {
        track->SetTime(row.time);
        EXPECT_EQ(action->GetPlayingTime(), row.time);
        ExpectColorNear(m_widget->GetColor(), Mix(kStart, kTarget, row.s), "at " + std::to_string(row.time));
    }
    EXPECT_TRUE(action->IsPlaying());
    EXPECT_TRUE(CTweenProbe::log.empty());
    Frames(track, 1);
    EXPECT_FALSE(action->IsPlaying());
    EXPECT_EQ(CTweenProbe::log.size(), 1u);
    EXPECT_EQ(m_widget->GetColor(), kTarget);
}

// The sine ease starts at full speed and comes to rest at the target: half
// way in time it has covered sin(pi/4) of the way.
TEST_F(TweenActionTest, TheSineEasedMoveIsAtSinQuarterPiOfTheWayAtMidTime)
{
    SetWidgetPosition(vec2(100.0f, 50.0f));
    auto track = MakeTrack("Transformation.Position");
    auto action = MakeAction<CActionVec2Sin>("CActionVec2Sin", track, 0.0f, 1.0f);
    ASSERT_NE(action, nullptr);
    action->SetTargetValue(vec2(300.0f, -50.0f));
    track->Start(0.0f, true);
    Frames(track, 32);
    const double share = std::sin(3.14159265358979 / 4.0); // 0.70710678
    EXPECT_NEAR(m_widget->GetPosition().x, 100.0 + share * 200.0, 1e-3);
    EXPECT_NEAR(m_widget->GetPosition().y, 50.0 - share * 100.0, 1e-3);
    Frames(track, 32);
    EXPECT_EQ(m_widget->GetPosition(), vec2(300.0f, -50.0f));
}

// A relative move adds its offset to the start value; "Position" then holds
// the end point. ResetInitState makes the next run take a new start value
// and move by the same offset from there.
TEST_F(TweenActionTest, ARelativeMoveAddsToTheStartAndResetTakesANewStart)
{
    SetWidgetPosition(vec2(100.0f, 50.0f));
    auto track = MakeTrack("Transformation.Position");
    auto action = MakeAction<CActionVec2>("CActionVec2", track, 0.0f, 0.5f);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(SetValue(*action, "Relative Move", "1"));
    action->SetTargetValue(vec2(10.0f, 0.0f));
    track->Start(0.0f, true);
    Frames(track, 16);
    EXPECT_EQ(m_widget->GetPosition(), vec2(105.0f, 50.0f));
    Frames(track, 16);
    EXPECT_EQ(m_widget->GetPosition(), vec2(110.0f, 50.0f));
    EXPECT_EQ(action->GetTargetValue(), vec2(110.0f, 50.0f)) << "the end point";

    // A restart without reset runs from the first start value again.
    track->Start(0.0f, true);
    Frames(track, 1);
    EXPECT_NEAR(m_widget->GetPosition().x, 100.0f + 10.0f / 32.0f, 1e-4f);

    // After a reset (through the script function) the next run starts where
    // the widget is and moves by the offset.
    Frames(track, 31);
    SetWidgetPosition(vec2(200.0f, 0.0f));
    ASSERT_TRUE(m_widget->ConnectTriggerToSilent("OnHide", action, "ResetInitState"));
    m_widget->Hide();
    EXPECT_FALSE(action->HasStartValue());
    track->Start(0.0f, true);
    Frames(track, 32);
    EXPECT_EQ(action->GetStartValue(), vec2(200.0f, 0.0f));
    EXPECT_EQ(m_widget->GetPosition(), vec2(210.0f, 0.0f));
}

// A relative move that ran before the game was saved moves by its offset
// again after a reset in the loaded game, as it does without the save.
TEST_F(TweenActionTest, ARelativeMoveResetAfterLoadingMovesByItsOffset)
{
    SetWidgetPosition(vec2(100.0f, 50.0f));
    auto track = MakeTrack("Transformation.Position");
    auto action = MakeAction<CActionVec2>("CActionVec2", track, 0.0f, 0.5f);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(SetValue(*action, "Relative Move", "1"));
    action->SetTargetValue(vec2(10.0f, 0.0f));
    track->Start(0.0f, true);
    Frames(track, 32);
    ASSERT_EQ(m_widget->GetPosition(), vec2(110.0f, 50.0f));

    const std::shared_ptr<CHierarchy> copy = SaveAndLoad();
    const auto widget = std::dynamic_pointer_cast<CWidget>(copy->FindObjectByPath("w"));
    const auto loadedTrack = std::dynamic_pointer_cast<CTrack>(copy->FindObjectByPath("track"));
    const auto loaded = std::dynamic_pointer_cast<CActionVec2>(copy->FindObjectByPath("track.tween"));
    ASSERT_TRUE(widget && loadedTrack && loaded);
    ASSERT_TRUE(loaded->HasStartValue());
    EXPECT_EQ(loaded->GetTargetValue(), vec2(110.0f, 50.0f)) << "the end point of the saved run";

    loaded->ResetInitState();
    ASSERT_TRUE(widget->FindProperty("Position", "Transformation")->SetValue(vec2(200.0f, 0.0f)));
    loadedTrack->Start(0.0f, true);
    Frames(loadedTrack, 32);
    EXPECT_EQ(loaded->GetStartValue(), vec2(200.0f, 0.0f));
    EXPECT_EQ(widget->GetPosition(), vec2(210.0f, 0.0f));
}

// A plain move forgets its start value only when reset; a colour keeps the
// start value of its first run even when reset.
TEST_F(TweenActionTest, ResetInitStateTakesANewStartValueWhereTheKindAllowsIt)
{
    SetWidgetPosition(vec2(0.0f, 0.0f));
    auto moveTrack = MakeTrack("Transformation.Position");
    auto move = MakeAction<CActionVec2>("CActionVec2", moveTrack, 0.0f, 0.5f, "move");
    ASSERT_NE(move, nullptr);
    move->SetTargetValue(vec2(64.0f, 32.0f));
    SetWidgetColor(kStart);
    auto fadeTrack = MakeTrack("Color");
    auto fade = MakeAction<CActionColor>("CActionColor", fadeTrack, 0.0f, 0.5f, "fade");
    ASSERT_NE(fade, nullptr);
    SetTarget(*fade, "Color", kTarget);

    moveTrack->Start(0.0f, true);
    fadeTrack->Start(0.0f, true);
    Frames(moveTrack, 32);
    Frames(fadeTrack, 32);
    SetWidgetPosition(vec2(32.0f, 0.0f));
    SetWidgetColor(color(0.0f, 0.0f, 0.0f, 1.0f));
    move->ResetInitState();
    fade->ResetInitState();
    moveTrack->Start(0.0f, true);
    fadeTrack->Start(0.0f, true);
    Frames(moveTrack, 16);
    Frames(fadeTrack, 16);
    EXPECT_EQ(m_widget->GetPosition(), vec2(48.0f, 16.0f)) << "half way from the new start";
    ExpectColorNear(m_widget->GetColor(), Mix(kStart, kTarget, 0.5f), "the colour from its first start");
}

// A track with actions passes its time step to them; a new "Time Offset"
// (written like an edit) sorts the track's actions by their end again, a new
// "Duration" does not.
TEST_F(TweenActionTest, ANewTimeOffsetReSortsTheTrack)
{
    auto track = MakeTrack("Color");
    auto first = MakeAction<CActionColor>("CActionColor", track, 0.0f, 1.0f, "first");
    auto second = MakeAction<CActionColor>("CActionColor", track, 0.5f, 1.0f, "second");
    ASSERT_NE(second, nullptr);
    track->SortItems();
    ASSERT_EQ(track->GetAction(0), first);
    first->SetTimeOffset(2.0f);
    EXPECT_EQ(first->GetTimeOffset(), 2.0f);
    EXPECT_EQ(track->GetAction(0), second) << "sorted by the end";
    EXPECT_EQ(track->GetAction(1), first);
    second->SetDuration(10.0f);
    EXPECT_EQ(second->GetDuration(), 10.0f);
    EXPECT_EQ(track->GetAction(0), second) << "a duration does not sort";
}

// The kinds write only properties of their value type; an action with a
// property of another type still runs its clock and finishes.
TEST_F(TweenActionTest, KindsWriteOnlyPropertiesOfTheirTypeAndStillFinish)
{
    SetWidgetColor(kStart);
    auto track = MakeTrack("Color");
    auto action = MakeAction<CActionFloat>("CActionFloat", track, 0.0f, 0.25f);
    ASSERT_NE(action, nullptr);
    action->SetTargetValue(7.0f);
    track->Start(0.0f, true);
    Frames(track, 16);
    EXPECT_EQ(m_widget->GetColor(), kStart);
    EXPECT_EQ(CTweenProbe::log.size(), 1u);

    // A float on "Width": linear; a bool on the "Visible" flag: the state from half way on.
    ASSERT_TRUE(SetValue(*m_widget, "Width", "10"));
    auto widthTrack = MakeTrack("Width");
    auto width = MakeAction<CActionFloat>("CActionFloat", widthTrack, 0.0f, 1.0f, "width");
    ASSERT_NE(width, nullptr);
    width->SetTargetValue(30.0f);
    auto visibleTrack = MakeTrack("Visible");
    auto hide = MakeAction<CActionBool>("CActionBool", visibleTrack, 0.0f, 1.0f, "hide");
    ASSERT_NE(hide, nullptr);
    ASSERT_TRUE(m_widget->GetVisibleFlag());
    widthTrack->Start(0.0f, true);
    visibleTrack->Start(0.0f, true);
    Frames(widthTrack, 16);
    Frames(visibleTrack, 31);
    EXPECT_EQ(m_widget->GetWidth(), 15.0f);
    EXPECT_TRUE(m_widget->GetVisibleFlag()) << "before half way";
    Frames(visibleTrack, 1);
    EXPECT_FALSE(m_widget->GetVisibleFlag()) << "at half way";

    // A bool on an int property writes 1 or 0.
    auto stateTrack = MakeTrack("State", m_probe);
    auto raise = MakeAction<CActionBool>("CActionBool", stateTrack, 0.0f, 1.0f, "raise");
    ASSERT_NE(raise, nullptr);
    ASSERT_TRUE(raise->FindProperty("State", "")->SetValue(true));
    stateTrack->Start(0.0f, true);
    Frames(stateTrack, 31);
    EXPECT_EQ(m_probe->state, 0) << "before half way";
    Frames(stateTrack, 1);
    EXPECT_EQ(m_probe->state, 1) << "at half way";
}

// Shortest-arc spherical blend: half way from the identity to 90 degrees
// about z is 45 degrees about z, also when the target is given with the
// opposite sign; equal rotations give the same rotation everywhere.
TEST(TweenQuaternion, TheBlendFollowsTheShorterArc)
{
    const float h45 = std::sqrt(0.5f);
    const quaternion identity(0, 0, 0, 1);
    const quaternion quarter(0, 0, h45, h45);
    const quaternion flipped(0, 0, -h45, -h45);
    const quaternion eighth(0, 0, std::sin(0.3926991f), std::cos(0.3926991f));
    const struct
    {
        quaternion a, b;
        float s;
        quaternion expected;
    } rows[] = {
        {identity, quarter, 0.5f, eighth},    {identity, flipped, 0.5f, eighth},
        {identity, quarter, 1.0f, quarter},   {quarter, quarter, 0.3f, quarter},
        {identity, identity, 0.7f, identity},
    };
    for (const auto& row : rows)
    {
        const quaternion q = QuaternionSlerp(row.a, row.b, row.s);
        EXPECT_NEAR(q.x, row.expected.x, 1e-5f);
        EXPECT_NEAR(q.y, row.expected.y, 1e-5f);
        EXPECT_NEAR(q.z, row.expected.z, 1e-5f);
        EXPECT_NEAR(q.w, row.expected.w, 1e-5f);
    }
}

// Outside a running scene an action writes nothing, and nothing breaks: an
// action without a track cannot start; one under a track outside any scene,
// or in a scene loaded for editing, runs its clock and finishes unwritten.
TEST_F(TweenActionTest, AnActionOutsideARunningSceneWritesNothing)
{
    SetWidgetColor(kStart);

    auto lone = std::make_shared<CActionColor>();
    SetTarget(*lone, "Color", kTarget);
    EXPECT_FALSE(lone->Start());
    EXPECT_FALSE(lone->IsPlaying());
    EXPECT_EQ(lone->GetTargetPropertyName(), "");
    lone->SetPaused(false);
    lone->SetTime(0.5f);
    lone->Update(kTweenActionFrame);
    EXPECT_FALSE(lone->IsPlaying()) << "a zero duration ends at once";

    auto looseTrack = std::make_shared<CTrack>();
    looseTrack->SetTargetObject(m_widget);
    looseTrack->SetPropertyName("Color");
    auto loose = std::make_shared<CActionColor>();
    SetTarget(*loose, "Color", kTarget);
    loose->SetDuration(0.5f);
    looseTrack->AddChild(loose);
    loose->SetParent(looseTrack);
    ASSERT_TRUE(loose->Start()) << "the track names the widget's colour";
    EXPECT_EQ(loose->GetTargetPropertyName(), "Color");
    for (int i = 0; i < 32; ++i)
        loose->Update(kTweenActionFrame);
    loose->SetTime(0.25f);
    EXPECT_FALSE(loose->IsPlaying());
    EXPECT_FALSE(loose->HasStartValue());
    EXPECT_EQ(m_widget->GetColor(), kStart);

    auto editor = NewScene(true);
    auto edited = std::dynamic_pointer_cast<CWidget>(editor->CreateObject("w", "CWidget", nullptr));
    ASSERT_NE(edited, nullptr);
    const color editedColor = edited->GetColor();
    auto editorTrack = MakeTrack("Color", edited, editor);
    auto inEditor = MakeAction<CActionColor>("CActionColor", editorTrack, 0.0f, 0.5f, "edited");
    ASSERT_NE(inEditor, nullptr);
    SetTarget(*inEditor, "Color", color(0.5f, 0.5f, 0.5f, 0.5f));
    editorTrack->Start(0.0f, true);
    ASSERT_TRUE(inEditor->IsPlaying());
    Frames(editorTrack, 32);
    EXPECT_EQ(edited->GetColor(), editedColor);
    EXPECT_EQ(CTweenProbe::log, std::vector<std::string>{"edited finished"});
}

// Loading: a playing action whose track names no property is stopped; one
// whose property resolves goes on.
TEST_F(TweenActionTest, ALoadedPlayingActionWithoutPropertyStops)
{
    auto track = MakeTrack("No Such Property");
    auto action = MakeAction<CActionColor>("CActionColor", track, 0.0f, 1.0f);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->Start());
    action->SetPaused(false);
    action->OnLoad();
    EXPECT_FALSE(action->IsPlaying());

    auto good = MakeAction<CActionColor>("CActionColor", MakeTrack("Color"), 0.0f, 1.0f, "good");
    ASSERT_NE(good, nullptr);
    good->SetPaused(false);
    good->OnLoad();
    EXPECT_TRUE(good->IsPlaying());
    EXPECT_NE(good->GetTargetProperty(), nullptr);
}

// A binary save keeps a playing action with its playing time, its start
// value and "Initialized": after loading it goes on from where it was.
TEST_F(TweenActionTest, ASavedPlayingActionGoesOnAfterLoading)
{
    SetWidgetColor(kStart);
    auto track = MakeTrack("Color");
    auto action = MakeAction<CActionColor>("CActionColor", track, 0.0f, 1.0f);
    ASSERT_NE(action, nullptr);
    SetTarget(*action, "Color", kTarget);
    track->Start(0.0f, true);
    Frames(track, 16);

    const std::shared_ptr<CHierarchy> copy = SaveAndLoad();
    const auto widget = std::dynamic_pointer_cast<CWidget>(copy->FindObjectByPath("w"));
    const auto loadedTrack = std::dynamic_pointer_cast<CTrack>(copy->FindObjectByPath("track"));
    const auto loaded = std::dynamic_pointer_cast<CActionColor>(copy->FindObjectByPath("track.tween"));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(loadedTrack, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPlaying());
    EXPECT_EQ(loaded->GetPlayingTime(), 0.25f);
    EXPECT_TRUE(loaded->HasStartValue());
    EXPECT_EQ(loaded->GetStartValue(), kStart);
    ASSERT_NE(loaded->GetTargetProperty(), nullptr) << "resolved when loaded";

    widget->FindProperty("Color", "")->SetValue(color(0.0f, 0.0f, 0.0f, 1.0f));
    Frames(loadedTrack, 16);
    ExpectColorNear(widget->GetColor(), Mix(kStart, kTarget, 0.5f), "from the saved start value");
}

// The reflected face: "Playing" is bit 0x4000 of the object flags; start
// values and "Initialized" stay out of the XML form but in the binary form.
TEST_F(TweenActionTest, PlayingIsAnObjectFlagAndTheStartValueIsRunTimeState)
{
    auto action = MakeAction<CActionVec2>("CActionVec2", MakeTrack("Transformation.Position"), 0.0f, 1.0f);
    ASSERT_NE(action, nullptr);
    const std::shared_ptr<IProperty> playing = action->FindProperty("Playing", "");
    ASSERT_NE(playing, nullptr);
    EXPECT_FALSE(playing->GetValueAsBool());
    ASSERT_TRUE(action->Start());
    EXPECT_TRUE(playing->GetValueAsBool());
    EXPECT_EQ(action->GetObjectFlags() & 0x4000u, 0x4000u);

    for (const char* name : {"StartPosition", "Initialized"})
    {
        const std::shared_ptr<CClassField> field = action->GetClassTypeInfo()->FindField(name, "");
        ASSERT_NE(field, nullptr) << name;
        EXPECT_FALSE(field->IsLoadedFromXml()) << name;
        EXPECT_FALSE(field->IsSavedToXml()) << name;
        EXPECT_TRUE(field->IsStoredBinary()) << name;
    }
    for (const char* name : {"Position", "Relative Move", "Duration", "Time Offset"})
    {
        const std::shared_ptr<CClassField> field = action->GetClassTypeInfo()->FindField(name, "");
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->IsSavedToXml()) << name;
    }
}
} // namespace Tarvo::Test
