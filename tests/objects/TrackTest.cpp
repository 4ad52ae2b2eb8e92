// Scenario tracks: key playback with the blend modes, the property lookup,
// the fire-actions track, and the compact track data of binary scenes
// (saved, reloaded, built by hand and damaged).
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "objects/Key.h"
#include "objects/ObjectsClasses.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "objects/TrackData.h"
#include "objects/TweenAction.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/ObjectRegistry.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene/SceneClasses.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Scene2DClasses.h"

#include "support/LogCapture.h"
#include "support/AllocationWatch.h"
#include "support/QuietEditorListener.h"

#include <gtest/gtest.h>


#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

namespace Tarvo::Test
{
namespace
{
// A target with one property of each animated type, a prefixed colour
// ("Look.Tint") and a quaternion.
class CTrackTestTarget : public CHierarchyObject
{
    // The macro declares the RegisterFields that is defined below the class, and SetUp fetches the
    // type through GetStaticTypeInfo. A new test class needs the same three parts: this macro, the
    // implementing macro with its RegisterFields, and a line in SetUp.
    TARVO_DECLARE_CLASS(CTrackTestTarget, CHierarchyObject)

public:
    // The fields are public so that a test can plant a marker value by plain assignment, such as
    // alpha = -1. Such an assignment goes past the property views and so leaves the change counter
    // alone; what the counter shows afterwards comes from the track.
    float alpha = 0.0f;
    bool shown = false;
    std::string text;
    vec2 offset;
    vec3 depth;
    color tint;
    color lookTint;
    quaternion turn;
    // Counts the writes that reached the object (through the property views).
    int changes = 0;
    // The field that changed is ignored, so writes to different properties add to the same count.
    // Tests take the count before a step and compare it afterwards: one frame inside a span adds
    // exactly 1, a frame that writes nothing adds 0.
    void OnPropertyChange(const std::shared_ptr<CClassField>&) override { ++changes; }
};
TARVO_IMPLEMENT_CLASS(CTrackTestTarget, 0)
bool CTrackTestTarget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The names given here are the ones the tests pass to MakeTrack and FindProperty, so renaming
    // a field means changing those strings too. The order matters as well: the editor test expects
    // "Alpha" before "Turn" and "Tint" before "Look.Tint" among the choices.
    type->AddField(CreateClassField("", "Alpha", &CTrackTestTarget::alpha));
    type->AddField(CreateClassField("", "Shown", &CTrackTestTarget::shown));
    type->AddField(CreateClassField("", "Text", &CTrackTestTarget::text));
    type->AddField(CreateClassField("", "Offset", &CTrackTestTarget::offset));
    type->AddField(CreateClassField("", "Depth", &CTrackTestTarget::depth));
    type->AddField(CreateClassField("", "Tint", &CTrackTestTarget::tint));
    // The second field called "Tint" is told from the first by its prefix alone. This pair lets a
    // test see whether a lookup respects the prefix, since a lookup by bare name could land on
    // either colour.
    type->AddField(CreateClassField("Look", "Tint", &CTrackTestTarget::lookTint));
    type->AddField(CreateClassField("", "Turn", &CTrackTestTarget::turn));
    return true;
}

// Records, when fired, its name after "OnFire_".
class CTrackTestRecordAction : public CActionLogic
{
    // The action reports through its own name, so one class serves any number of keys without
    // extra fields. FireKey builds the name, the run fires the action, and Fired hands the
    // collected names to the test in the order of firing.
    TARVO_DECLARE_CLASS(CTrackTestRecordAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        // The prefix has 7 characters, so "OnFire_B2" records "B2". A name shorter than the prefix
        // would make substr throw std::out_of_range, so objects of this class need names that
        // begin with it.
        fired.push_back(GetName().substr(std::string("OnFire_").size()));
        return true;
    }
    // The list is static because the tests keep no pointers to the actions. It therefore outlives
    // a single test, which is why SetUp clears it and Fired empties it on reading.
    static std::vector<std::string> fired;
};
std::vector<std::string> CTrackTestRecordAction::fired;
TARVO_IMPLEMENT_CLASS(CTrackTestRecordAction, 0)
bool CTrackTestRecordAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Destroys the object of the GUID when fired.
class CTrackTestDestroyAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTrackTestDestroyAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        // When the victim is the scenario above this action, the call takes the action's own
        // track, key and the action out of the scene as well. Nothing after it reads a member, and
        // code added here should keep to that.
        GetHierarchy()->DestroyObject(victim);
        return true;
    }
    // The test sets the GUID before it starts the track. It is static so that the action, which is
    // created by its class name, needs no property for it.
    static KELM_GUID victim;
};
KELM_GUID CTrackTestDestroyAction::victim;
TARVO_IMPLEMENT_CLASS(CTrackTestDestroyAction, 0)
bool CTrackTestDestroyAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Keys that count the changes they are told of (their reports).
class CTrackTestColorKey : public CKeyColor
{
    // The recording keys sit on three different bases because the reporting differs by base: the
    // colour key reports "Color", the float key "Position", and the bare float key stores a value
    // it reads without any report.
    TARVO_DECLARE_CLASS(CTrackTestColorKey, CKeyColor)

public:
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        // The name is recorded before the base class handles the change, so the list keeps the
        // order in which reports arrive even if the base were to cause further ones. A null field
        // is recorded as an empty name instead of being dereferenced.
        reports.push_back(field ? field->GetName() : std::string());
        CKeyColor::OnPropertyChange(field);
    }
    std::vector<std::string> reports;
};
TARVO_IMPLEMENT_CLASS(CTrackTestColorKey, 0)
bool CTrackTestColorKey::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Derives from CKeyFloat, whose ReadFromProperty reports a changed value, and is compared in
// KeysReportOnlyRealChanges with the next class, which derives straight from CKeyBaseFloat.
class CTrackTestFloatKey : public CKeyFloat
{
    TARVO_DECLARE_CLASS(CTrackTestFloatKey, CKeyFloat)

public:
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        reports.push_back(field ? field->GetName() : std::string());
        CKeyFloat::OnPropertyChange(field);
    }
    std::vector<std::string> reports;
};
TARVO_IMPLEMENT_CLASS(CTrackTestFloatKey, 0)
bool CTrackTestFloatKey::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Its report list is expected to stay empty when the key reads a new value, while GetFloatValue
// already gives that value. Moving this class to another base would take away the point of the
// comparison.
class CTrackTestBaseFloatKey : public CKeyBaseFloat
{
    TARVO_DECLARE_CLASS(CTrackTestBaseFloatKey, CKeyBaseFloat)

public:
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        reports.push_back(field ? field->GetName() : std::string());
        CKeyBaseFloat::OnPropertyChange(field);
    }
    std::vector<std::string> reports;
};
TARVO_IMPLEMENT_CLASS(CTrackTestBaseFloatKey, 0)
bool CTrackTestBaseFloatKey::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

constexpr float kTrackFrame = 1.0f / 64.0f;

// Catmull-Rom weights, computed here from their formula.
void Weights(double t, double w[4])
{
    // The four weights add up to 1, and at the ends one of them takes over: t = 0 gives (0, 1, 0,
    // 0) and t = 1 gives (0, 0, 1, 0). At t = 0.25 they are -0.0703125, 0.8671875, 0.2265625 and
    // -0.0234375.
    w[0] = (-t * t * t + 2 * t * t - t) / 2;
    w[1] = (3 * t * t * t - 5 * t * t + 2) / 2;
    w[2] = (-3 * t * t * t + 4 * t * t + t) / 2;
    w[3] = (t * t * t - t * t) / 2;
}
// The curve runs from p1 to p2, while p0 and p3 shape its slope. For example Spline(0, 100, 160,
// 160, 0.25) is 86.71875 + 36.25 - 3.75 = 119.21875. The work is done in double, so the tests
// compare with a small tolerance.
double Spline(double p0, double p1, double p2, double p3, double t)
{
    double w[4];
    Weights(t, w);
    return w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3;
}

// Gives each test a fresh core and one scene. Make and its helpers fill that scene, and the key
// number keeps the names apart. Types are registered a single time for the whole process, while
// the core and the scenes live for one test.
class TrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The static's initializer runs on the first SetUp alone, so the types are registered once
        // however many tests follow. Its result is kept, and a failed registration stops each
        // later test at the ASSERT as well.
        static const bool registered = []
        {
            RegisterReflectionClasses();
            RegisterSceneClasses();
            RegisterScene2DClasses();
            RegisterObjectsClasses();
            // The results are dropped; the calls are made for the test classes to have their type
            // info in place before _RegisterStaticTypes runs. A class missing here is not covered
            // by the library's own Register functions above.
            CTrackTestTarget::GetStaticTypeInfo();
            CTrackTestRecordAction::GetStaticTypeInfo();
            CTrackTestDestroyAction::GetStaticTypeInfo();
            CTrackTestColorKey::GetStaticTypeInfo();
            CTrackTestFloatKey::GetStaticTypeInfo();
            CTrackTestBaseFloatKey::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        // The core comes before the scene, and the ASSERT ends the set-up if it is missing, so no
        // scene is created without one.
        m_core = CKelm::CreateCore();
        ASSERT_NE(m_core, nullptr);
        m_scene = NewScene();
        CTrackTestRecordAction::fired.clear();
    }
    void TearDown() override
    {
        // Some tests finalize their scene themselves before they load it again, so a scene that is
        // no longer alive is passed over. The references are dropped before DestroyCore, so this
        // fixture holds no scene when the core goes.
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        m_scene.reset();
        CKelm::DestroyCore();
        // Puts the service slots back to a default-constructed state, so that nothing a test left
        // in them is met by the next test's core.
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<CHierarchy> NewScene()
    {
        // Scenes made here share one name, so a path such as "Town.Plain.Fade" finds the track in
        // the first scene and in one loaded from its saved bytes. The list keeps the scene for
        // TearDown; m_scene itself is not changed here.
        std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
        scene->SetName("Town");
        m_scenes.push_back(scene);
        return scene;
    }
    // Objects are created in m_scene, also after a test has made further scenes. The type argument
    // is the pointer the test wants and the class name decides what is built, so
    // Make<CKeyBaseFloat> with "CKeyFloat" is a valid pair. A failed creation or cast is reported
    // with both names and gives null, and the test goes on.
    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto made = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(made, nullptr) << name << " of " << className;
        return made;
    }
    // Without a parent the track is not put under a scenario and the test drives it by hand. Tests
    // of the compact form pass a scenario instead, because its class decides whether saving
    // replaces the keys by track data.
    std::shared_ptr<CTrack> MakeTrack(const std::string& name, const std::shared_ptr<IHierarchyObject>& target,
                                      const std::string& property,
                                      const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                                      const std::string& className = "CTrack")
    {
        auto track = Make<CTrack>(name, className, parent);
        track->SetTargetObject(target);
        track->SetPropertyName(property);
        return track;
    }
    // The key is a child of the track from its creation, so time, mode and value are set on a key
    // that the track already holds. Keys may thus be added in any order of time. The running
    // number keeps sibling names apart.
    template <class Key, class Value>
    std::shared_ptr<Key> AddKey(const std::shared_ptr<CTrack>& track, const std::string& className, float time,
                                const Value& value, int mode)
    {
        auto key = Make<Key>("K" + std::to_string(m_keyNumber++), className, track);
        key->SetTimeOffset(time);
        key->SetBlendMode(mode);
        // The branch must be decided at compile time: the vec2 key is written by SetPosition and
        // the other key types used here by SetValue, and the branch not taken is not instantiated
        // for the type.
        if constexpr (std::is_same_v<Key, CKeyVec2>)
            key->SetPosition(value);
        else
            key->SetValue(value);
        return key;
    }
    // Shorthand for the most used key. The mode belongs to the span that starts at this key, so on
    // the last key of a track it does not affect the values.
    std::shared_ptr<CKeyBaseFloat> FloatKey(const std::shared_ptr<CTrack>& track, float time, float value,
                                            int mode = kBlendLinear)
    {
        return AddKey<CKeyBaseFloat>(track, "CKeyFloat", time, value, mode);
    }
    // Steps the track by whole frames until its clock reaches the time.
    static void StepTo(CTrack& track, float time)
    {
        // For forward play: the loop ends once the clock is at or past the time. A time that is a
        // multiple of 1/64 is met exactly, any other is overshot by less than a frame. A track
        // whose clock cannot get there would keep the loop running.
        while (track.GetCurrentTime() < time)
            track.Update(kTrackFrame);
    }

    // A plain pointer, because the object's life is bounded by CreateCore in SetUp and DestroyCore
    // in TearDown and not by this member.
    CKelm* m_core = nullptr;
    std::shared_ptr<CHierarchy> m_scene;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
    // Numbers keys and, in many tests, tracks and targets too. Tests that build a track name from
    // it without raising it rely on the keys they add next to move it on, so two tracks in a row
    // get different names.
    int m_keyNumber = 0;
};
} // namespace

// A vec2 track on a 2D object's "Transformation.Position", keys at 0, 1 and
// 2 s with Linear, Smooth and Step, played in frames of 1/64 s.
TEST_F(TrackTest, PositionTrackOfA2DObjectGivesTheHandComputedValues)
{
    auto object = Make<CHierarchyObject2D>("Sprite", "CHierarchyObject2D");
    auto track = MakeTrack("Move", object, "Transformation.Position");
    AddKey<CKeyVec2>(track, "CKeyVec2", 0.0f, vec2(0.0f, 0.0f), kBlendLinear);
    AddKey<CKeyVec2>(track, "CKeyVec2", 1.0f, vec2(100.0f, 40.0f), kBlendSmooth);
    AddKey<CKeyVec2>(track, "CKeyVec2", 2.0f, vec2(160.0f, -20.0f), kBlendStep);
    // Resolving the property first separates the two possible failures: a wrong name stops the
    // test here, and what fails below is then a matter of playing.
    ASSERT_NE(track->GetTargetProperty(), nullptr);

    track->Start(0.0f, true);
    EXPECT_TRUE(track->IsPlaying());
    // Start alone already writes the value at its time, before the first Update.
    EXPECT_EQ(object->GetPosition(), vec2(0.0f, 0.0f));

    // At 0.5 s the linear span is half done, which gives (50, 20). At 1.25 s the spline gives x =
    // 119.21875 and y = 30.625. At 2 s the last key's value stands whatever its mode.
    struct
    {
        float time;
        double x, y;
    } const expected[] = {
        {0.5f, 50.0, 20.0},
        // Smooth from key 1 at the fraction 0.25: p0 = key 0, p3 = key 2 again.
        {1.25f, Spline(0, 100, 160, 160, 0.25), Spline(0, 40, -20, -20, 0.25)},
        {2.0f, 160.0, -20.0},
    };
    for (const auto& e : expected)
    {
        StepTo(*track, e.time);
        // The exact comparison proves that the sample is taken at the time meant: 1.25 s is 80
        // frames. A clock off by one frame would otherwise show up as a puzzling value.
        ASSERT_EQ(track->GetCurrentTime(), e.time);
        EXPECT_NEAR(object->GetPosition().x, e.x, 1e-4) << "at " << e.time;
        EXPECT_NEAR(object->GetPosition().y, e.y, 1e-4) << "at " << e.time;
    }
    EXPECT_FALSE(track->IsPlaying()) << "the last key ends the run";
    EXPECT_FLOAT_EQ(track->GetLength(), 2.0f);

    // Backwards from the end: the same values on the way back, then the first key.
    track->Start(2.0f, false);
    // StepTo works forward only, so this loop keeps its own time beside the track's: from 2 down
    // to 1.25 in 48 frames. The smooth span is then met from the other side and must give the
    // value of the forward run.
    for (float time = 2.0f; time > 1.25f; time -= kTrackFrame)
        track->Update(kTrackFrame);
    EXPECT_NEAR(object->GetPosition().x, expected[1].x, 1e-4);
    EXPECT_NEAR(object->GetPosition().y, expected[1].y, 1e-4);
    // The run backward ends by itself at the first key. Its value (0, 0) is exact, with no
    // tolerance, because the key's own value is written and nothing is blended.
    while (track->IsPlaying())
        track->Update(kTrackFrame);
    EXPECT_EQ(object->GetPosition(), vec2(0.0f, 0.0f));
}

// Two keys 0 -> 10 over 2 s under each blend mode, read at chosen times.
TEST_F(TrackTest, BlendModesBetweenTwoFloatKeys)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    // The span is 2 s, so 0.99 s is the fraction 0.495 and 1 s is 0.5, where Jump switches. Smooth
    // at 0.5 s has the fraction 0.25 and the ends repeated: 10 * 0.2265625 - 10 * 0.0234375 =
    // 2.03125. None and Step still hold the first value at 1.9 s.
    struct
    {
        int mode;
        float time;
        float value;
    } const cases[] = {
        {kBlendLinear, 1.0f, 5.0f},  {kBlendLinear, 0.5f, 2.5f},  {kBlendJump, 0.99f, 0.0f},
        {kBlendJump, 1.0f, 10.0f},   {kBlendNone, 1.9f, 0.0f},    {kBlendStep, 1.9f, 0.0f},
        {kBlendStep, 2.0f, 10.0f},   {kBlendSmooth, 1.0f, 5.0f},  {kBlendSmooth, 0.5f, float(Spline(0, 0, 10, 10, 0.25))},
        {17, 1.0f, -1.0f}, // an unknown mode writes nothing
    };
    for (const auto& c : cases)
    {
        // Tracks of earlier cases stay in the scene with the same target. They do not disturb the
        // case, since nothing updates them; a track writes when the test calls it.
        auto track = MakeTrack("Fade" + std::to_string(m_keyNumber), target, "Alpha");
        FloatKey(track, 0.0f, 0.0f, c.mode);
        FloatKey(track, 2.0f, 10.0f, c.mode);
        // The marker lies outside the range of the keys. It tells "wrote 0" from "wrote nothing",
        // which is what the unknown mode needs: it leaves -1 standing.
        target->alpha = -1.0f;
        track->ApplyAtTime(c.time);
        EXPECT_NEAR(target->alpha, c.value, 1e-5) << "mode " << c.mode << " at " << c.time;
    }
}

// "Smooth" at the first key uses the first value twice, at the second-to-last
// key the last value twice.
TEST_F(TrackTest, SmoothRepeatsTheEndValues)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("Curve", target, "Alpha");
    // The values go up and down unevenly, so a wrong neighbour changes the result. By hand: 3.5 at
    // 0.25 s, 1.75 at 1.5 s and 3.6875 at 2.75 s. Taking the key's own index for p0 in the middle
    // span would miss the second.
    const float v[] = {2.0f, 8.0f, -4.0f, 6.0f};
    for (int i = 0; i < 4; ++i)
        FloatKey(track, float(i), v[i], kBlendSmooth);
    const struct
    {
        float time;
        double value;
    } cases[] = {
        {0.25f, Spline(v[0], v[0], v[1], v[2], 0.25)},
        {1.5f, Spline(v[0], v[1], v[2], v[3], 0.5)},
        {2.75f, Spline(v[1], v[2], v[3], v[3], 0.75)},
        {3.0f, v[3]},
    };
    for (const auto& c : cases)
    {
        track->ApplyAtTime(c.time);
        EXPECT_NEAR(target->alpha, c.value, 1e-4) << "at " << c.time;
    }
}

// Forward play from 0 with the first key at 1 s: Start shows the first key,
// the frames before 1 s write nothing, the frame at 1 s writes again.
TEST_F(TrackTest, NothingIsWrittenBeforeTheFirstKeyIsReached)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("Late", target, "Alpha");
    FloatKey(track, 1.0f, 4.0f);
    FloatKey(track, 3.0f, 8.0f);
    track->Start(0.0f, true);
    EXPECT_EQ(target->alpha, 4.0f) << "Start shows the value at its time";
    target->alpha = -3.0f;
    const int changes = target->changes;
    // The condition looks one frame ahead, so the loop stops at 63/64 s, the last frame before the
    // key. The single Update after it then lands on 1 s exactly, and the write can be pinned to
    // that frame.
    while (track->GetCurrentTime() + kTrackFrame < 1.0f)
        track->Update(kTrackFrame);
    EXPECT_EQ(target->alpha, -3.0f);
    // The counter was read after the marker was assigned, so a difference here would mean that a
    // frame before the first key wrote through the property.
    EXPECT_EQ(target->changes, changes);
    track->Update(kTrackFrame);
    EXPECT_EQ(track->GetCurrentTime(), 1.0f);
    EXPECT_EQ(target->alpha, 4.0f);
    track->Update(kTrackFrame);
    // One frame into a span of 2 s is the fraction 1/128, so the value is 4 + 4/128 = 4.03125.
    EXPECT_NEAR(target->alpha, 4.0f + 4.0f * (kTrackFrame / 2.0f), 1e-5);
}

// A single key is not stepped: only ApplyAtTime writes it, and only without actions.
TEST_F(TrackTest, ASingleKeyIsNotStepped)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("One", target, "Alpha");
    FloatKey(track, 0.5f, 7.0f);
    target->alpha = -1.0f;
    track->Start(0.0f, true);
    // With a single key Start neither writes nor begins a run. The marker is checked after the
    // skips and the 100 updates together, so any of these calls that wrote the key would show.
    EXPECT_FALSE(track->IsPlaying());
    track->SkipTo(1.0f, 1);
    track->SkipTo(1.0f, 2);
    track->SkipToEdge(1.0f);
    for (int i = 0; i < 100; ++i)
        track->Update(kTrackFrame);
    EXPECT_EQ(target->alpha, -1.0f);
    EXPECT_EQ(track->FindKeyIndex(100.0f), 0);
    // The time asked for is before the key at 0.5 s, yet the key is written: ApplyAtTime uses the
    // first key for earlier times. Stepped play differs, as it waits for the first key to be
    // reached.
    track->ApplyAtTime(0.0f);
    EXPECT_EQ(target->alpha, 7.0f);
    EXPECT_FLOAT_EQ(track->GetLength(), 0.5f);
}

// Two keys at the same time: before it the first is written (a span of 0
// gives the fraction 0), from it on the second, the last key passed.
TEST_F(TrackTest, TwoKeysAtTheSameTime)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("Same", target, "Alpha");
    FloatKey(track, 1.0f, 3.0f);
    FloatKey(track, 1.0f, 8.0f);
    // Which of the two comes first is the sort's choice; the rule holds for that order.
    float first = 0.0f, second = 0.0f;
    // Reads the two values back through the track instead of assuming the order in which they were
    // added, because keys of equal time may be sorted either way.
    ASSERT_TRUE(track->GetKeyValue(0, first));
    ASSERT_TRUE(track->GetKeyValue(1, second));
    ASSERT_NE(first, second);
    // The index is that of the last key whose time is not above the given one, and 0 when the time
    // lies before the first key. With both keys at 1 s it therefore goes from 0 straight to 1.
    EXPECT_EQ(track->FindKeyIndex(0.0f), 0);
    EXPECT_EQ(track->FindKeyIndex(1.0f), 1);
    track->ApplyAtTime(0.5f);
    EXPECT_EQ(target->alpha, first);
    track->ApplyAtTime(1.0f);
    EXPECT_EQ(target->alpha, second);
    track->Start(0.0f, true);
    EXPECT_EQ(target->alpha, first);
    StepTo(*track, 1.0f);
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_EQ(target->alpha, second);
}

// Bool and string keys switch only at keys under Linear and Smooth, and at
// the half under Jump.
TEST_F(TrackTest, BoolAndStringKeysSwitchOnlyAtKeys)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    // The mode is part of the names, so three pairs of tracks end up on one target. Flag and word
    // tracks write different properties and can be applied side by side.
    for (int mode : {kBlendLinear, kBlendSmooth, kBlendJump})
    {
        auto flags = MakeTrack("Flag" + std::to_string(mode), target, "Shown");
        AddKey<CKeyBool>(flags, "CKeyBool", 0.0f, true, mode);
        AddKey<CKeyBool>(flags, "CKeyBool", 2.0f, false, mode);
        auto words = MakeTrack("Word" + std::to_string(mode), target, "Text");
        AddKey<CKeyString>(words, "CKeyString", 0.0f, std::string("one"), mode);
        AddKey<CKeyString>(words, "CKeyString", 2.0f, std::string("two"), mode);
        // The span lasts 2 s. Jump switches at its half, 1 s, and the other two modes at the
        // second key, 2 s. The samples 0.99 and 1.99 lie just before these points, 1.0 and 2.0 on
        // them.
        const float switchAt = mode == kBlendJump ? 1.0f : 2.0f;
        for (float time : {0.5f, 0.99f, 1.0f, 1.5f, 1.99f, 2.0f})
        {
            flags->ApplyAtTime(time);
            words->ApplyAtTime(time);
            const bool after = time >= switchAt;
            EXPECT_EQ(target->shown, !after) << "mode " << mode << " at " << time;
            EXPECT_EQ(target->text, after ? "two" : "one") << "mode " << mode << " at " << time;
        }
    }
}

// New bool and string keys start with blend mode 0, the others with 1.
TEST_F(TrackTest, NewKeysStartWithTheirBlendMode)
{
    auto track = Make<CTrack>("Lane", "CTrack");
    for (const char* name : {"CKeyBool", "CKeyString"})
        EXPECT_EQ(Make<CKey>(std::string("B") + name, name, track)->GetBlendMode(), kBlendNone) << name;
    for (const char* name : {"CKeyFloat", "CKeyAngle", "CKeyVec2", "CKeyVec3", "CKeyColor", "CKeyQuaternion"})
        EXPECT_EQ(Make<CKey>(std::string("B") + name, name, track)->GetBlendMode(), kBlendLinear) << name;
}

// "prefix.name" finds the property declared with the prefix; a name with two
// points looks up its first part alone; a plain name never finds a prefixed one.
TEST_F(TrackTest, PropertyNamesWithAKeyPrefix)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    // "Alpha.x.y" is cut at its first point and finds "Alpha". "Look" is a prefix and not a
    // property, and "Shade.Tint" has a prefix the target does not declare, so neither falls back
    // to the plain "Tint".
    const struct
    {
        const char* name;
        const char* found; // full key of the property found, or null
    } cases[] = {
        {"Look.Tint", "Look.Tint"}, {"Tint", "Tint"},          {"Alpha.x.y", "Alpha"}, {"Alpha", "Alpha"},
        {"Look", nullptr},          {"", nullptr},             {"Shade.Tint", nullptr},
    };
    for (const auto& c : cases)
    {
        auto track = MakeTrack("P" + std::to_string(m_keyNumber++), target, c.name);
        const std::shared_ptr<IProperty> property = track->GetTargetProperty();
        if (!c.found)
        {
            EXPECT_EQ(property, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(property, nullptr) << c.name;
        // Both colours answer "Tint" to GetName, so the name alone could not show which one was
        // found. The full key is put together from prefix and name before it is compared.
        const std::string key = property->GetPrefix().empty() ? property->GetName()
                                                              : property->GetPrefix() + "." + property->GetName();
        EXPECT_EQ(key, c.found) << c.name;
    }
    // The prefixed colour is animated, the plain one left alone.
    auto track = MakeTrack("Shade", target, "Look.Tint");
    // Half-way between the keys the colour is (0.5, 0.25, 0, 1). The plain tint must keep its
    // default, which shows that the write went to the prefixed field and did not reach the other.
    AddKey<CKeyColor>(track, "CKeyColor", 0.0f, color(0, 0, 0, 1), kBlendLinear);
    AddKey<CKeyColor>(track, "CKeyColor", 1.0f, color(1, 0.5f, 0, 1), kBlendLinear);
    track->ApplyAtTime(0.5f);
    EXPECT_EQ(target->lookTint, color(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(target->tint, color());
}

// Keys filed in any order are found in time order; a changed time re-sorts.
TEST_F(TrackTest, KeysAreKeptInTimeOrder)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("Order", target, "Alpha");
    auto late = FloatKey(track, 3.0f, 30.0f);
    FloatKey(track, 1.0f, 10.0f);
    FloatKey(track, 2.0f, 20.0f);
    // Reads the times afresh on each call, so the same check serves after adding, moving and
    // destroying a key.
    const auto times = [&]
    {
        std::vector<float> out;
        for (unsigned i = 0; i < track->GetKeyCount(); ++i)
            out.push_back(track->GetKey(i)->GetTimeOffset());
        return out;
    };
    EXPECT_EQ(times(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    // Moving the last key from 3 s to 0.5 s makes it the first. The checks below go by the new
    // order 0.5, 1, 2: index 0 now has the value 30 that was filed at 3 s.
    late->SetTimeOffset(0.5f);
    EXPECT_EQ(times(), (std::vector<float>{0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(track->FindKeyIndex(0.0f), 0);
    EXPECT_EQ(track->FindKeyIndex(1.5f), 1);
    EXPECT_EQ(track->FindKeyIndex(9.0f), 2);
    // The nearest key may lie on either side: 1.4 is 0.4 away from 1 and 0.6 from 2, while 1.6 is
    // nearer to 2. FindKeyIndex would give the key at 1 s for both.
    EXPECT_EQ(track->GetNearestKey(1.4f)->GetTimeOffset(), 1.0f);
    EXPECT_EQ(track->GetNearestKey(1.6f)->GetTimeOffset(), 2.0f);
    float value = 0.0f;
    EXPECT_TRUE(track->GetKeyValue(0, value));
    EXPECT_EQ(value, 30.0f);
    // Index 3 is one past the last of three keys. Reading returns false there, and also for a
    // variable of another type than the key's, so callers must look at the result before they use
    // the value.
    EXPECT_FALSE(track->GetKeyValue(3, value));
    vec2 wrong;
    EXPECT_FALSE(track->GetKeyValue(0, wrong));
    EXPECT_FALSE(track->SetKeyValue(0, 4.0f)) << "float keys are not written through the track";
    // A key removed from the scene leaves the list.
    m_scene->DestroyObject(late->GetGUID());
    EXPECT_EQ(times(), (std::vector<float>{1.0f, 2.0f}));
}

// A key changed while its track plays (value, time, blend mode, through its
// setters or its properties; a key added or destroyed) shows at the next
// frame: the track writes what a track started afresh on the same keys shows
// at that time.
TEST_F(TrackTest, KeysChangedDuringARunShowAtTheNextFrame)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    using Keys = std::vector<std::shared_ptr<CKeyBaseFloat>>;
    // The keys are 0, 10, 20, 30 at 0, 1, 2, 3 s, and the edit comes at 0.5 s. Setting key 1 to 40
    // gives 40 * 33/64 = 20.625 a frame later. Moving key 2 to 0.75 s puts it before key 1, so the
    // frame shows 20 * 0.6875 = 13.75.
    struct
    {
        const char* what;
        std::function<void(const Keys&, CTrack&)> edit;
    } const cases[] = {
        {"value set", [](const Keys& keys, CTrack&) { keys[1]->SetValue(40.0f); }},
        {"value through the property",
         [](const Keys& keys, CTrack&) { keys[1]->FindProperty("Position", "")->SetValue(40.0f); }},
        {"value read from the target",
         [&](const Keys& keys, CTrack& track)
         {
             // The key takes its new value from the target, so the target has to hold -6 first.
             // The next Update writes the blended value over it.
             target->alpha = -6.0f;
             keys[1]->ReadFromProperty(track.GetTargetProperty());
         }},
        {"blend mode set", [](const Keys& keys, CTrack&) { keys[0]->SetBlendMode(kBlendStep); }},
        {"blend mode through the property",
         [](const Keys& keys, CTrack&) { keys[0]->FindProperty("Blend Mode", "")->SetValue(int(kBlendJump)); }},
        {"time set", [](const Keys& keys, CTrack&) { keys[1]->SetTimeOffset(0.5f); }},
        {"time through the property",
         [](const Keys& keys, CTrack&) { keys[2]->FindProperty("Time Offset", "")->SetValue(0.75f); }},
        {"key destroyed", [this](const Keys& keys, CTrack&) { m_scene->DestroyObject(keys[1]->GetGUID()); }},
        {"key added",
         [this](const Keys&, CTrack& track)
         { FloatKey(std::static_pointer_cast<CTrack>(track.GetSharedSelf()), 0.75f, 100.0f, kBlendSmooth); }},
    };
    for (const auto& c : cases)
    {
        auto track = MakeTrack("Run" + std::to_string(m_keyNumber), target, "Alpha");
        Keys keys;
        for (int k = 0; k < 4; ++k)
            keys.push_back(FloatKey(track, float(k), 10.0f * float(k)));
        track->Start(0.0f, true);
        StepTo(*track, 0.5f);
        // Makes sure that the run is inside the span and writing before the edit, so a later
        // mismatch comes from the edit.
        ASSERT_NEAR(target->alpha, 5.0f, 1e-5) << c.what;
        c.edit(keys, *track);
        // Three frames are compared, not one: the first shows that the edit was noticed, the
        // others that the track goes on from the new keys and does not fall back to values it held
        // before.
        for (int frame = 0; frame < 3; ++frame)
        {
            track->Update(kTrackFrame);
            // Kept in a local because the fresh track writes into the same target field. The
            // marker -100 set before ApplyAtTime makes sure that the value compared really comes
            // from the fresh track.
            const float shown = target->alpha;
            // A track made afresh from what the keys hold now.
            auto fresh = MakeTrack("Fresh" + std::to_string(m_keyNumber), target, "Alpha");
            for (unsigned i = 0; i < track->GetKeyCount(); ++i)
            {
                const std::shared_ptr<CKey> key = track->GetKey(i);
                FloatKey(fresh, key->GetTimeOffset(), key->GetFloatValue(), key->GetBlendMode());
            }
            target->alpha = -100.0f;
            fresh->ApplyAtTime(track->GetCurrentTime());
            // Exact equality is intended: both tracks hold the same keys and are read at the same
            // clock time, so a difference in the last digit would already mean that the playing
            // track works from other inputs.
            EXPECT_EQ(shown, target->alpha) << c.what << ", frame " << frame;
            target->alpha = shown;
            m_scene->DestroyObject(fresh->GetGUID());
        }
        m_scene->DestroyObject(track->GetGUID());
    }
}

// A vec2 key moved during a run shows at the next frame.
TEST_F(TrackTest, AVec2KeyMovedDuringARunShowsAtTheNextFrame)
{
    // The run stays in the first span, which is linear because its start key is. The middle key's
    // Smooth mode would apply from 1 s on and plays no part in the expected values.
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("Slide", target, "Offset");
    AddKey<CKeyVec2>(track, "CKeyVec2", 0.0f, vec2(0.0f, 0.0f), kBlendLinear);
    auto middle = AddKey<CKeyVec2>(track, "CKeyVec2", 1.0f, vec2(10.0f, 20.0f), kBlendSmooth);
    AddKey<CKeyVec2>(track, "CKeyVec2", 2.0f, vec2(20.0f, 0.0f), kBlendLinear);
    track->Start(0.0f, true);
    StepTo(*track, 0.5f);
    EXPECT_NEAR(target->offset.x, 5.0f, 1e-5);
    EXPECT_NEAR(target->offset.y, 10.0f, 1e-5);
    middle->SetPosition(vec2(-10.0f, 40.0f));
    track->Update(kTrackFrame);
    // Linear from (0, 0) to (-10, 40) at 0.5 + 1/64 s.
    const float f = 0.5f + kTrackFrame;
    // 33/64 of the way to (-10, 40) is (-5.15625, 20.625). The second edit goes through the
    // property view and is read one frame later, at 34/64, where x is 30 * 0.53125 = 15.9375.
    EXPECT_NEAR(target->offset.x, -10.0f * f, 1e-4);
    EXPECT_NEAR(target->offset.y, 40.0f * f, 1e-4);
    middle->FindProperty("Position", "")->SetValue(vec2(30.0f, -30.0f));
    track->Update(kTrackFrame);
    const float g = 0.5f + 2.0f * kTrackFrame;
    EXPECT_NEAR(target->offset.x, 30.0f * g, 1e-4);
    EXPECT_NEAR(target->offset.y, -30.0f * g, 1e-4);
}

// A track that has played some frames between two smooth vec2 keys reads
// the neighbours of the span too: an edit of any key it blends through, or a
// key added or removed, shows at the very next frame (compared with a track
// made afresh from what the keys hold then).
TEST_F(TrackTest, EditsOfTheKeysAroundTheCurrentSpanShowAtTheNextFrame)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    using Keys = std::vector<std::shared_ptr<CKeyVec2>>;
    // At 1.125 s the span runs from key 1 to key 2, and the spline also reads keys 0 and 3. With
    // key 0 gone key 1 is repeated as p0; with key 3 gone key 4 moves into its place, which is why
    // the track has five keys.
    struct
    {
        const char* what;
        std::function<void(const Keys&, const std::shared_ptr<CTrack>&)> edit;
    } const cases[] = {
        {"value of the key before the span",
         [](const Keys& keys, auto&) { keys[0]->SetPosition(vec2(-50.0f, 9.0f)); }},
        {"value of the key after the span",
         [](const Keys& keys, auto&) { keys[3]->SetPosition(vec2(70.0f, -40.0f)); }},
        {"value of the span's end through the property",
         [](const Keys& keys, auto&) { keys[2]->FindProperty("Position", "")->SetValue(vec2(-5.0f, 5.0f)); }},
        {"blend mode of the span's start",
         [](const Keys& keys, auto&) { keys[1]->SetBlendMode(kBlendLinear); }},
        {"end of the span moved earlier", [](const Keys& keys, auto&) { keys[2]->SetTimeOffset(1.5f); }},
        {"key added inside the span", [this](const Keys&, const std::shared_ptr<CTrack>& track)
         { AddKey<CKeyVec2>(track, "CKeyVec2", 1.25f, vec2(90.0f, 90.0f), kBlendLinear); }},
        {"key after the span destroyed",
         [this](const Keys& keys, auto&) { m_scene->DestroyObject(keys[3]->GetGUID()); }},
        {"key before the span destroyed",
         [this](const Keys& keys, auto&) { m_scene->DestroyObject(keys[0]->GetGUID()); }},
    };
    for (const auto& c : cases)
    {
        auto track = MakeTrack("Span" + std::to_string(m_keyNumber), target, "Offset");
        Keys keys;
        for (int k = 0; k < 5; ++k)
            keys.push_back(AddKey<CKeyVec2>(track, "CKeyVec2", float(k), vec2(10.0f * float(k), float(k * k)),
                                            kBlendSmooth));
        track->Start(0.0f, true);
        StepTo(*track, 1.125f);
        // The keys as they were, to show that each edit changes the value.
        auto unedited = MakeTrack("Unedited" + std::to_string(m_keyNumber), target, "Offset");
        for (int k = 0; k < 5; ++k)
            AddKey<CKeyVec2>(unedited, "CKeyVec2", float(k), vec2(10.0f * float(k), float(k * k)),
                             kBlendSmooth);
        c.edit(keys, track);
        for (int frame = 0; frame < 3; ++frame)
        {
            track->Update(kTrackFrame);
            const vec2 shown = target->offset;
            auto fresh = MakeTrack("Fresh" + std::to_string(m_keyNumber), target, "Offset");
            for (unsigned i = 0; i < track->GetKeyCount(); ++i)
            {
                // The fresh track needs a vec2 value, so the key from the track's list is cast
                // back to its type. Reading the list again in each frame takes in keys that an
                // edit added, moved or removed.
                const std::shared_ptr<CKeyVec2> key = std::dynamic_pointer_cast<CKeyVec2>(track->GetKey(i));
                ASSERT_NE(key, nullptr) << c.what;
                AddKey<CKeyVec2>(fresh, "CKeyVec2", key->GetTimeOffset(), key->Value(), key->GetBlendMode());
            }
            target->offset = vec2(-1000.0f, -1000.0f);
            fresh->ApplyAtTime(track->GetCurrentTime());
            EXPECT_EQ(shown.x, target->offset.x) << c.what << ", frame " << frame;
            EXPECT_EQ(shown.y, target->offset.y) << c.what << ", frame " << frame;
            unedited->ApplyAtTime(track->GetCurrentTime());
            // Guards the test itself: an edit that did not change the curve at this time would
            // pass the comparison above even if the track had missed it. One differing coordinate
            // is enough.
            EXPECT_FALSE(shown.x == target->offset.x && shown.y == target->offset.y)
                << c.what << ", frame " << frame;
            // The target was last written by the unedited track. It gets back what the playing
            // track wrote, so the extra tracks leave no trace in the next frame.
            target->offset = shown;
            m_scene->DestroyObject(fresh->GetGUID());
        }
        m_scene->DestroyObject(unedited->GetGUID());
        m_scene->DestroyObject(track->GetGUID());
    }
}

// A run follows a new target or property set through the track, and a
// target destroyed mid-run is left alone.
TEST_F(TrackTest, ARunFollowsItsTargetAndOutlivesIt)
{
    auto first = Make<CTrackTestTarget>("First", "CTrackTestTarget");
    auto second = Make<CTrackTestTarget>("Second", "CTrackTestTarget");
    auto track = MakeTrack("Fade", first, "Alpha");
    FloatKey(track, 0.0f, 0.0f);
    FloatKey(track, 4.0f, 64.0f);
    track->Start(0.0f, true);
    // The value rises by 16 a second, or 0.25 a frame: 16 at frame 64, 16.25 at 65, 16.75 at 67.
    // Frame 66 is the one with the unsuitable property; the clock runs on through it, so the value
    // skips 16.5.
    StepTo(*track, 1.0f);
    EXPECT_FLOAT_EQ(first->alpha, 16.0f);
    track->SetTargetObject(second);
    track->Update(kTrackFrame);
    EXPECT_FLOAT_EQ(second->alpha, 16.25f);
    EXPECT_FLOAT_EQ(first->alpha, 16.0f);
    track->SetPropertyName("Depth");
    second->alpha = -1.0f;
    track->Update(kTrackFrame);
    EXPECT_EQ(second->alpha, -1.0f) << "a float track does not write a vec3";
    track->SetPropertyName("Alpha");
    track->Update(kTrackFrame);
    EXPECT_FLOAT_EQ(second->alpha, 16.75f);
    // A key of another kind joins: it counts with the default value, so the
    // span from 0 to it stays at 0 (24 without it).
    auto odd = AddKey<CKeyVec2>(track, "CKeyVec2", 2.0f, vec2(5, 5), kBlendLinear);
    StepTo(*track, 1.5f);
    EXPECT_EQ(second->alpha, 0.0f);
    // With the odd key gone the run is back to its two float keys. The target is then destroyed in
    // the scene and the test's own reference dropped, so that the next Update finds no object at
    // all.
    m_scene->DestroyObject(odd->GetGUID());
    m_scene->DestroyObject(second->GetGUID());
    second.reset();
    track->Update(kTrackFrame);
    // Losing the target does not end a run. The clock and the playing state belong to the track,
    // and the property simply resolves to null from now on.
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_EQ(track->GetTargetProperty(), nullptr);
}

// ---- Fire-actions track

namespace
{
// Adds helpers for tracks whose keys run actions instead of writing a property. Time and direction
// decide which keys fire; the recording actions turn that into a list of names the tests can
// compare in order.
class FireTrackTest : public TrackTest
{
protected:
    // A key at the time whose "OnFire" action records the name.
    std::shared_ptr<CKey> FireKey(const std::shared_ptr<CTrack>& track, float time, const std::string& name)
    {
        // The key is called "Key" plus the name and its action "OnFire_" plus the name. Cutting
        // three characters off a key's name therefore gives what its action records, which the
        // test of equal times uses.
        auto key = Make<CKey>("Key" + name, "CKeyFireAction", track);
        key->SetTimeOffset(time);
        Make("OnFire_" + name, "CTrackTestRecordAction", key);
        return key;
    }
    static std::vector<std::string> Fired()
    {
        // The swap hands the names out and leaves the shared list empty, so each check covers what
        // fired since the one before. A call whose result is not needed would still throw names
        // away.
        std::vector<std::string> fired;
        fired.swap(CTrackTestRecordAction::fired);
        return fired;
    }
    using Names = std::vector<std::string>;
};
} // namespace

TEST_F(FireTrackTest, KeysFireOnceWhenTheClockPassesThemForward)
{
    auto track = Make<CTrack>("Events", "CFireActionsTrack");
    FireKey(track, 1.0f, "B");
    FireKey(track, 0.0f, "A");
    FireKey(track, 2.5f, "D");
    FireKey(track, 1.0f, "C");
    EXPECT_FLOAT_EQ(track->GetLength(), 2.5f);
    EXPECT_FALSE(track->UsesTrackData());

    track->Start(0.0f, true);
    EXPECT_EQ(Fired(), Names{}) << "nothing fires at the start";
    track->Update(kTrackFrame);
    EXPECT_EQ(Fired(), Names{"A"}) << "a key at 0 fires on the first update";
    // Stops at 63/64 s, one frame before the two keys at 1 s. The following Update then crosses
    // them alone, so both names must come from that single frame.
    StepTo(*track, 1.0f - kTrackFrame);
    EXPECT_EQ(Fired(), Names{});
    track->Update(kTrackFrame);
    // Two keys at one time fire in one frame, in list order.
    const std::string second = track->GetKey(1)->GetName().substr(3);
    const std::string third = track->GetKey(2)->GetName().substr(3);
    EXPECT_EQ(Fired(), (Names{second, third}));
    // The list order of equal times is not fixed, so the names are taken from the track and
    // compared in that order above. This check adds that the two are B and C and not one of them
    // twice.
    EXPECT_EQ(std::set<std::string>({second, third}), (std::set<std::string>{"B", "C"}));
    // One step from 1 s to 3 s jumps over the key at 2.5 s. Keys fire when the clock passes them
    // and need not be hit exactly.
    track->Update(2.0f);
    EXPECT_EQ(Fired(), Names{"D"});
    EXPECT_FALSE(track->IsPlaying()) << "all keys fired";
    track->Update(1.0f);
    EXPECT_EQ(Fired(), Names{});
}

TEST_F(FireTrackTest, PlayingBackwardFiresInReverseAsTheClockGoesBelowTheKeys)
{
    auto track = Make<CTrack>("Events", "CFireActionsTrack");
    FireKey(track, 0.5f, "A");
    FireKey(track, 1.0f, "B");
    FireKey(track, 2.5f, "C");
    FireKey(track, 2.0f, "B2");
    track->Start(3.0f, false);
    // Goes from 3 s down to exactly 2.5 s in 32 frames. Backwards a key fires once the clock is
    // below it, so C waits for the next frame, whereas forwards standing on a key is enough.
    while (track->GetCurrentTime() > 2.5f)
        track->Update(kTrackFrame);
    EXPECT_EQ(Fired(), Names{}) << "the clock stands at the key, not below it";
    track->Update(kTrackFrame);
    EXPECT_EQ(Fired(), Names{"C"});
    // The clock goes from 2.484375 to 0.484375 s and so passes 2, 1 and also A at 0.5. B2 and B
    // fire, the later first; A is left out although the clock is below it.
    track->Update(2.0f);
    EXPECT_EQ(Fired(), (Names{"B2", "B"})) << "one big step fires the later key first";
    track->Update(1.0f);
    EXPECT_EQ(Fired(), Names{}) << "the first key never fires backwards";
    EXPECT_TRUE(track->IsPlaying()) << "the run goes on until its scenario ends it";
}

TEST_F(FireTrackTest, SeekingFiresTheKeysBetweenTheTimes)
{
    auto track = Make<CTrack>("Events", "CFireActionsTrack");
    FireKey(track, 1.0f, "A");
    FireKey(track, 2.0f, "B");
    FireKey(track, 3.0f, "C");
    // SetTime works without a running track: it fires what lies between the old and the new time
    // and moves the clock. Going forward both ends count, so stepping through the same key time
    // twice fires that key twice.
    track->SetTime(1.0f);
    EXPECT_EQ(Fired(), Names{"A"}) << "from 0 to 1, both ends included";
    track->SetTime(3.0f);
    EXPECT_EQ(Fired(), (Names{"A", "B", "C"})) << "the key at the old time fires again";
    track->SetTime(0.5f);
    // A at 1 s also lies between 3 and 0.5, but the first key of the track stays silent going
    // backwards, as it does in stepped play.
    EXPECT_EQ(Fired(), (Names{"C", "B"})) << "backwards: the latest first, down to the second key";
    EXPECT_EQ(track->GetCurrentTime(), 0.5f);

    // A run cut short by a jump to the end fires the rest once and stops.
    track->Start(0.0f, true);
    StepTo(*track, 1.5f);
    EXPECT_EQ(Fired(), Names{"A"});
    // A has fired during the run and is not fired again, because the jump starts from 1.5 s. B and
    // C follow in the order of their times, and the track ends stopped with its clock at 3 s.
    track->SkipTo(3.0f, 1);
    EXPECT_EQ(Fired(), (Names{"B", "C"}));
    EXPECT_FALSE(track->IsPlaying());
    track->SkipToEdge(1.5f);
    EXPECT_EQ(Fired(), (Names{"C", "B"})) << "from 3: the keys above 1.5";
    track->SkipToEdge(0.0f);
    EXPECT_EQ(Fired(), Names{}) << "only the first key lies between";
}

TEST_F(FireTrackTest, ATrackWithoutKeysStopsAtOnce)
{
    auto track = Make<CTrack>("Events", "CFireActionsTrack");
    EXPECT_EQ(track->GetLength(), 0.0f);
    track->Start(0.0f, true);
    // Start leaves an empty fire-actions track playing and the first Update ends the run. Tracks
    // that animate a property differ: with a single key they are not playing even right after
    // Start.
    EXPECT_TRUE(track->IsPlaying());
    track->Update(kTrackFrame);
    EXPECT_FALSE(track->IsPlaying());
}

// A key whose action destroys the track's scenario mid-run ends the run
// without touching what is gone (ASan checks the accesses).
TEST_F(FireTrackTest, AKeyMayDestroyItsOwnTrack)
{
    auto scenario = Make("Cutscene", "CScenarioEx");
    auto track = Make<CTrack>("Events", "CFireActionsTrack", scenario);
    FireKey(track, 0.25f, "A");
    auto key = Make<CKey>("KeyB", "CKeyFireAction", track);
    key->SetTimeOffset(0.5f);
    Make("OnFire_Boom", "CTrackTestDestroyAction", key);
    FireKey(track, 0.75f, "C");
    // The action finds its victim by this GUID, so it is set before the track starts. Destroying
    // the scenario takes the track, its keys and the firing action with it.
    CTrackTestDestroyAction::victim = scenario->GetGUID();
    track->Start(0.0f, true);
    // The test keeps a weak pointer and lets go of its strong ones, so the scene's references
    // decide the life of the track. With a strong pointer left here, the objects would survive the
    // destruction and the case would not be tested.
    std::weak_ptr<CTrack> weak = track;
    track.reset();
    key.reset();
    scenario.reset();
    // The pointer from lock() lasts until the end of the statement and so holds the track itself
    // during Update. The step of 1 s crosses all three keys: A fires, the second destroys the
    // scenario, and C must not fire any more.
    weak.lock()->Update(1.0f);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(Fired(), Names{"A"});
}

// ---- Track data

namespace
{

// Little-endian bytes of a chunk, built by hand.
struct TrackBytes
{
    // The appending methods return the object itself, so a payload can be written as one chain in
    // the order of the format. The bytes are public, because the tests compare them with what a
    // track saves or copy them into a stream.
    std::vector<uint8_t> data;
    TrackBytes& U32(uint32_t v)
    {
        // Shifting gives the lowest byte first whatever the byte order of the machine, so the
        // expected bytes do not depend on where the test runs.
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    TrackBytes& F(float v)
    {
        uint32_t bits;
        // Copies the bit pattern of the float, which C++ allows through memcpy; reading the float
        // through an integer pointer would be undefined behaviour.
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    TrackBytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    TrackBytes& Text(const std::string& v)
    {
        // The length comes first as four bytes and no terminator follows, so "left" takes 8 bytes.
        // The next value begins right behind the last character, without padding.
        U32(uint32_t(v.size()));
        data.insert(data.end(), v.begin(), v.end());
        return *this;
    }
    // A tag-3 chunk around the payload, with the payload's own size unless given.
    static TrackBytes Chunk(const TrackBytes& payload, int64_t size = -1)
    {
        TrackBytes chunk;
        // The size counts the payload without the 8 bytes of size and tag: a payload of 44 bytes
        // makes a chunk of 52. A test that wants a size that does not fit passes its own, and a
        // negative one means "as it is".
        chunk.U32(uint32_t(size < 0 ? payload.data.size() : size_t(size))).U32(3);
        chunk.data.insert(chunk.data.end(), payload.data.begin(), payload.data.end());
        return chunk;
    }
};

// Adds loading of hand-built chunks to the track fixture. The tests compare a track holding such
// data with one holding key objects of the same values, mostly exactly, because both are meant to
// go through the same blending.
class TrackDataTest : public TrackTest
{
protected:
    // Loads the custom data into the track.
    static void Load(CTrack& track, std::vector<uint8_t>& bytes)
    {
        // The reader takes the address of the vector, so the bytes must stay in place during the
        // call. This is why the callers keep the chunk in a named variable.
        track.LoadCustomData(std::make_shared<CMemoryStreamReader>(&bytes, "custom data"), nullptr);
    }
    // Values of a float track at the sample times, through ApplyAtTime.
    static std::vector<float> Samples(CTrack& track, CTrackTestTarget& target)
    {
        std::vector<float> out;
        for (float time = -0.5f; time <= 3.5f; time += 0.125f)
        {
            target.alpha = -99.0f;
            track.ApplyAtTime(time);
            out.push_back(target.alpha);
        }
        return out;
    }
};
} // namespace

// A scene with a CScenario (its tracks become track data) and a CScenarioEx
// (its tracks keep their keys), saved in binary form and loaded again: the
// compact tracks have no key objects and replay the same values.
TEST_F(TrackDataTest, BinaryScenesKeepTheKeysOfPlainScenariosCompactly)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto plain = Make("Plain", "CScenario");
    auto kept = Make("Kept", "CScenarioEx");
    // Fills both scenarios with the same six tracks, one for each kind of value that has a compact
    // form here, with blend modes mixed on the float track. Both sets write to one target, so the
    // same replay serves for either.
    const auto fill = [&](const std::shared_ptr<IHierarchyObject>& scenario)
    {
        auto fade = MakeTrack("Fade", target, "Alpha", scenario);
        FloatKey(fade, 0.0f, 1.0f, kBlendLinear);
        FloatKey(fade, 1.0f, 5.0f, kBlendSmooth);
        FloatKey(fade, 2.0f, -2.0f, kBlendJump);
        FloatKey(fade, 3.0f, 4.0f, kBlendStep);
        auto move = MakeTrack("Move", target, "Offset", scenario);
        AddKey<CKeyVec2>(move, "CKeyVec2", 0.0f, vec2(1, 2), kBlendSmooth);
        AddKey<CKeyVec2>(move, "CKeyVec2", 2.0f, vec2(9, -4), kBlendLinear);
        auto deep = MakeTrack("Deep", target, "Depth", scenario);
        AddKey<CKeyVec3>(deep, "CKeyVec3", 0.0f, vec3(1, 2, 3), kBlendLinear);
        AddKey<CKeyVec3>(deep, "CKeyVec3", 2.0f, vec3(3, 2, 1), kBlendLinear);
        auto tint = MakeTrack("Tint", target, "Look.Tint", scenario);
        AddKey<CKeyColor>(tint, "CKeyColor", 0.0f, color(1, 0, 0, 1), kBlendLinear);
        AddKey<CKeyColor>(tint, "CKeyColor", 2.0f, color(0, 0, 1, 0.5f), kBlendLinear);
        auto shown = MakeTrack("Shown", target, "Shown", scenario);
        AddKey<CKeyBool>(shown, "CKeyBool", 0.0f, true, kBlendNone);
        AddKey<CKeyBool>(shown, "CKeyBool", 1.5f, false, kBlendNone);
        auto text = MakeTrack("Text", target, "Text", scenario);
        AddKey<CKeyString>(text, "CKeyString", 0.0f, std::string("first"), kBlendJump);
        AddKey<CKeyString>(text, "CKeyString", 1.0f, std::string(""), kBlendJump);
        AddKey<CKeyString>(text, "CKeyString", 2.0f, std::string("third"), kBlendNone);
    };
    fill(plain);
    fill(kept);
    const char* const tracks[] = {"Fade", "Move", "Deep", "Tint", "Shown", "Text"};
    // Everything the tracks write at the sample times, as text.
    const auto replay = [](CHierarchy& scene, const std::string& scenario)
    {
        auto object = std::dynamic_pointer_cast<CTrackTestTarget>(scene.FindObjectByPath("Town.Target"));
        std::vector<std::string> seen;
        EXPECT_NE(object, nullptr);
        if (!object)
            return seen;
        for (const char* name : {"Fade", "Move", "Deep", "Tint", "Shown", "Text"})
        {
            auto track = std::dynamic_pointer_cast<CTrack>(scene.FindObjectByPath("Town." + scenario + "." + name));
            EXPECT_NE(track, nullptr) << name;
            if (!track)
                continue;
            // Each track starts from a cleared target, so a value left by the track before it
            // cannot hide that this one writes nothing.
            object->alpha = 0.0f;
            object->shown = false;
            object->text.clear();
            object->offset = vec2();
            object->depth = vec3();
            object->lookTint = color();
            // A step of 1/8 s is exact in float, so the loop gives 29 samples and meets 3.25
            // itself. The range goes beyond both ends of the tracks to include the times before
            // the first and after the last key.
            for (float time = -0.25f; time <= 3.25f; time += 0.125f)
            {
                track->ApplyAtTime(time);
                char line[256];
                // A whole sample is turned into one line, so two replays can be compared as lists
                // and a difference shows track and time. snprintf cuts a line that is too long for
                // the buffer rather than writing past it.
                std::snprintf(line, sizeof line, "%s %.3f: %.6g | %.6g %.6g | %.6g %.6g %.6g | %.6g %.6g %.6g %.6g | %d %s",
                              name, double(time), double(object->alpha), double(object->offset.x),
                              double(object->offset.y), double(object->depth.x), double(object->depth.y),
                              double(object->depth.z), double(object->lookTint.r), double(object->lookTint.g),
                              double(object->lookTint.b), double(object->lookTint.a), int(object->shown),
                              object->text.c_str());
                seen.push_back(line);
            }
            // And stepped play of the whole run.
            track->Start(0.0f, true);
            // Stepped play follows another path than ApplyAtTime, so its end state is recorded as
            // well. The loop relies on the track stopping by itself at its last key.
            while (track->IsPlaying())
                track->Update(kTrackFrame);
            seen.push_back(std::string(name) + " end: " + std::to_string(object->alpha) + " " + object->text);
        }
        return seen;
    };
    // Has to be taken before the save, since saving changes the live tracks of the plain scenario.
    // The next check makes sure that both scenarios start out equal, so either can be held against
    // this list later.
    const std::vector<std::string> before = replay(*m_scene, "Plain");
    ASSERT_EQ(replay(*m_scene, "Kept"), before);

    std::vector<uint8_t> bytes;
    {
        LogCapture log;
        ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        EXPECT_FALSE(log.Contains("Failed to create Track binary data"));
    }
    for (const char* name : tracks)
    {
        auto track = std::dynamic_pointer_cast<CTrack>(m_scene->FindObjectByPath(std::string("Town.Plain.") + name));
        ASSERT_NE(track, nullptr);
        // Saving works on the live scene: the tracks under the CScenario hold track data
        // afterwards and their key objects are gone. Pointers to keys taken before a binary save
        // must not be expected to be children still.
        EXPECT_TRUE(track->HasTrackData()) << name;
        EXPECT_EQ(track->GetChildCount(), 0) << name << ": the saved scene lost its key objects";
    }
    m_scene->Finalize();

    auto loaded = NewScene();
    ASSERT_TRUE(loaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), true));
    for (const char* name : tracks)
    {
        auto compact = std::dynamic_pointer_cast<CTrack>(loaded->FindObjectByPath(std::string("Town.Plain.") + name));
        ASSERT_NE(compact, nullptr) << name;
        EXPECT_TRUE(compact->HasTrackData()) << name;
        EXPECT_EQ(compact->GetChildCount(), 0) << name;
        // A compact track has keys to count and play but none to hand out as objects, so GetKey
        // gives null while GetKeyCount is at least 2. Code that walks the keys by GetKey must
        // allow for this.
        EXPECT_EQ(compact->GetKey(0), nullptr) << name;
        EXPECT_GE(compact->GetKeyCount(), 2u) << name;
        auto keys = std::dynamic_pointer_cast<CTrack>(loaded->FindObjectByPath(std::string("Town.Kept.") + name));
        ASSERT_NE(keys, nullptr) << name;
        EXPECT_FALSE(keys->HasTrackData()) << name;
        EXPECT_EQ(keys->GetChildCount(), int(keys->GetKeyCount())) << name;
        EXPECT_NE(keys->GetKey(0), nullptr) << name;
        EXPECT_FALSE(compact->Compact()) << name << ": a compact track is not empty";
    }
    // Both scenarios are held against the list from before the save. The plain one shows that the
    // compact form lost nothing, the other that key objects written as usual replay alike.
    EXPECT_EQ(replay(*loaded, "Plain"), before);
    EXPECT_EQ(replay(*loaded, "Kept"), before);
}

// A track of a plain scenario whose only child is a tween action has no keys
// to make compact: the binary scene keeps the action, and it plays after
// loading as it did before saving.
TEST_F(TrackDataTest, BinaryScenesKeepATrackWhoseOnlyChildIsATweenAction)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto plain = Make("Plain", "CScenario");
    auto fade = MakeTrack("Fade", target, "Tint", plain);
    auto tween = Make<CAction>("Tween", "CActionColor", fade);
    ASSERT_NE(tween, nullptr);
    // The tween takes 0.5 s, which is 32 frames. The 40 frames played below leave 8 after its end,
    // enough to see the alpha rest at 0.
    tween->SetDuration(0.5f);
    ASSERT_TRUE(tween->FindProperty("Color", "")->SetFromString("1:1:1:0"));
    const auto play = [](CHierarchy& scene)
    {
        auto object = std::dynamic_pointer_cast<CTrackTestTarget>(scene.FindObjectByPath("Town.Target"));
        auto track = std::dynamic_pointer_cast<CTrack>(scene.FindObjectByPath("Town.Plain.Fade"));
        EXPECT_TRUE(object && track);
        if (!object || !track)
            return std::vector<float>();
        // The count is checked inside the replay, so it holds for the scene before saving and for
        // the loaded one.
        EXPECT_EQ(track->GetActionCount(), 1u);
        // The tween starts from the colour it finds, so each replay puts the target back to opaque
        // white first. Without this a second run would begin with the alpha the first one left.
        object->tint = color(1, 1, 1, 1);
        std::vector<float> alphas;
        track->Start(0.0f, true);
        for (int frame = 0; frame < 40; ++frame)
        {
            track->Update(kTrackFrame);
            alphas.push_back(object->tint.a);
        }
        return alphas;
    };
    const std::vector<float> before = play(*m_scene);
    ASSERT_EQ(before.size(), 40u);
    EXPECT_LT(before[10], 1.0f) << "the tween fades the colour";
    EXPECT_EQ(before.back(), 0.0f) << "and reaches its target";

    std::vector<uint8_t> bytes;
    {
        LogCapture log;
        ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        // A track without keys would otherwise give the failure line shown by the test of keys
        // that cannot be made compact. Its absence means that a track with an action is not
        // reported as a failed conversion.
        EXPECT_FALSE(log.Contains("Failed to create Track binary data"));
    }
    m_scene->Finalize();
    auto loaded = NewScene();
    ASSERT_TRUE(loaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), true));
    ASSERT_NE(loaded->FindObjectByPath("Town.Plain.Fade.Tween"), nullptr) << "the binary scene lost the tween";
    // The alphas are compared exactly over 40 frames, so the loaded action must have the same
    // duration, colour and blending, not just exist under its name.
    EXPECT_EQ(play(*loaded), before);
}

// The payload of a float track with three keys: 8 + 3 * 4 + 3 * 8 = 44 bytes,
// in the order of the format.
TEST_F(TrackDataTest, AFloatTrackWithThreeKeysWritesA44BytePayload)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto scenario = Make("Plain", "CScenario");
    auto track = MakeTrack("Fade", target, "Alpha", scenario);
    // The keys are added in the order 2, 0, 1 s, while the payload expected below lists them by
    // time. The test would notice data written in the order of creation.
    FloatKey(track, 2.0f, 0.75f, kBlendStep);
    FloatKey(track, 0.0f, 0.25f, kBlendLinear);
    FloatKey(track, 1.0f, 0.5f, kBlendSmooth);
    ASSERT_TRUE(track->UsesTrackData());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(track->SaveCustomData(std::make_shared<CMemoryStreamWriter>(bytes)));
    TrackBytes payload;
    // First the type code and the number of keys, then the three values together, then for each
    // key its time and blend mode. Values and times are not interleaved, which matters to anyone
    // who extends the format.
    payload.U32(3).U32(3).F(0.25f).F(0.5f).F(0.75f);
    payload.F(0.0f).U32(kBlendLinear).F(1.0f).U32(kBlendSmooth).F(2.0f).U32(kBlendStep);
    ASSERT_EQ(payload.data.size(), 44u);
    EXPECT_EQ(bytes, TrackBytes::Chunk(payload).data);
    // The save has just replaced the keys by data. The second save below therefore writes from the
    // data and not from key objects, and must give the same bytes.
    EXPECT_EQ(track->GetChildCount(), 0);
    EXPECT_EQ(track->GetKeyCount(), 3u);
    // Saved again, the track writes the same data.
    std::vector<uint8_t> again;
    track->SaveCustomData(std::make_shared<CMemoryStreamWriter>(again));
    EXPECT_EQ(again, bytes);
    // Under a CScenarioEx, nothing is written and the keys stay.
    auto ex = Make("Kept", "CScenarioEx");
    auto kept = MakeTrack("Fade", target, "Alpha", ex);
    FloatKey(kept, 0.0f, 1.0f);
    FloatKey(kept, 1.0f, 2.0f);
    std::vector<uint8_t> none;
    kept->SaveCustomData(std::make_shared<CMemoryStreamWriter>(none));
    // No chunk at all is written in this case, not even an empty one, so the keys are left to be
    // saved as child objects.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(kept->GetChildCount(), 2);
}

// Chunks built by hand from the format play like key objects with the same
// values; a bool byte other than 0 is true.
TEST_F(TrackDataTest, HandBuiltChunksPlayLikeTheirKeys)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto reference = MakeTrack("Reference", target, "Offset");
    AddKey<CKeyVec2>(reference, "CKeyVec2", 0.0f, vec2(0, 10), kBlendSmooth);
    AddKey<CKeyVec2>(reference, "CKeyVec2", 1.0f, vec2(30, 20), kBlendLinear);
    AddKey<CKeyVec2>(reference, "CKeyVec2", 3.0f, vec2(-10, 0), kBlendJump);
    TrackBytes payload;
    // The code 8 stands for vec2, with x and y of a key side by side. Two floats for each of three
    // keys make 24 bytes of values, followed by 24 bytes of times and modes.
    payload.U32(8).U32(3).F(0).F(10).F(30).F(20).F(-10).F(0);
    payload.F(0.0f).U32(kBlendSmooth).F(1.0f).U32(kBlendLinear).F(3.0f).U32(kBlendJump);
    auto built = MakeTrack("Built", target, "Offset");
    std::vector<uint8_t> chunk = TrackBytes::Chunk(payload).data;
    Load(*built, chunk);
    ASSERT_TRUE(built->HasTrackData());
    ASSERT_EQ(built->GetKeyCount(), 3u);
    // Covers the whole length in steps of a frame, 193 samples with both ends. The span from 1 s
    // is linear and the first one smooth, so both ways of blending are compared at many fractions.
    for (float time = 0.0f; time <= 3.0f; time += kTrackFrame)
    {
        reference->ApplyAtTime(time);
        const vec2 expected = target->offset;
        // Clearing the target between the two tracks is what makes the comparison count: had the
        // built track written nothing, the reference's value would still be standing and the check
        // would pass.
        target->offset = vec2(-1, -1);
        built->ApplyAtTime(time);
        EXPECT_EQ(target->offset, expected) << "at " << time;
    }

    TrackBytes flags;
    // The values take one byte each: 7, 0 and 1 read as true, false and true. With Jump on spans
    // of 1 s the state changes at 0.5 s and again at 1.5 s, which the cases below sample.
    flags.U32(5).U32(3).U8(7).U8(0).U8(1).F(0.0f).U32(kBlendJump).F(1.0f).U32(kBlendJump).F(2.0f).U32(0);
    auto shown = MakeTrack("Shown", target, "Shown");
    chunk = TrackBytes::Chunk(flags).data;
    Load(*shown, chunk);
    ASSERT_TRUE(shown->HasTrackData());
    const struct
    {
        float time;
        bool value;
    } cases[] = {{0.0f, true}, {0.49f, true}, {0.5f, false}, {1.5f, true}, {2.0f, true}};
    for (const auto& c : cases)
    {
        // The target first gets the opposite of the expected state, so that each case passes only
        // if the track writes.
        target->shown = !c.value;
        shown->ApplyAtTime(c.time);
        EXPECT_EQ(target->shown, c.value) << "at " << c.time;
    }

    TrackBytes words;
    words.U32(6).U32(2).Text("left").Text("").F(0.0f).U32(kBlendJump).F(2.0f).U32(0);
    auto text = MakeTrack("Text", target, "Text");
    chunk = TrackBytes::Chunk(words).data;
    Load(*text, chunk);
    ASSERT_TRUE(text->HasTrackData());
    text->ApplyAtTime(0.9f);
    EXPECT_EQ(target->text, "left");
    text->ApplyAtTime(1.0f);
    EXPECT_EQ(target->text, "");
    std::string value;
    EXPECT_TRUE(text->GetKeyValue(0, value));
    EXPECT_EQ(value, "left");
    // Typed reading of compact keys follows the rule for key objects: an index past the end or a
    // variable of another type gives false.
    EXPECT_FALSE(text->GetKeyValue(2, value));
    float wrong = 0.0f;
    EXPECT_FALSE(text->GetKeyValue(0, wrong));
    // Compact string keys can be written through the track, by index. At 1.5 s the Jump is past
    // its half at 1 s, so the second key's new text shows.
    EXPECT_TRUE(text->SetKeyValue(1, std::string("right")));
    text->ApplyAtTime(1.5f);
    EXPECT_EQ(target->text, "right");
}

// Stepped play, forwards and backwards, of a track with compact data gives
// each frame the value its keys give, and both stop on the same frame.
TEST_F(TrackDataTest, CompactTracksStepLikeTheirKeysBothWays)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto keyed = MakeTrack("Keyed", target, "Offset");
    AddKey<CKeyVec2>(keyed, "CKeyVec2", 0.0f, vec2(0, 10), kBlendSmooth);
    AddKey<CKeyVec2>(keyed, "CKeyVec2", 0.25f, vec2(5, -5), kBlendLinear);
    AddKey<CKeyVec2>(keyed, "CKeyVec2", 1.0f, vec2(30, 20), kBlendLinear);
    AddKey<CKeyVec2>(keyed, "CKeyVec2", 3.0f, vec2(-10, 0), kBlendJump);
    TrackBytes payload;
    payload.U32(8).U32(4).F(0).F(10).F(5).F(-5).F(30).F(20).F(-10).F(0);
    payload.F(0.0f).U32(kBlendSmooth).F(0.25f).U32(kBlendLinear).F(1.0f).U32(kBlendLinear).F(3.0f).U32(kBlendJump);
    auto compact = MakeTrack("Compact", target, "Offset");
    std::vector<uint8_t> chunk = TrackBytes::Chunk(payload).data;
    Load(*compact, chunk);
    ASSERT_TRUE(compact->HasTrackData());

    // The runs in frames take 192 steps each. The coarse ones, 0.3 s forward from 0.5 and 0.45 s
    // backward from 2.2, end after 9 and 5 steps and leap from one span into another, where a
    // remembered span has to be given up.
    const struct
    {
        float start;
        bool forward;
        float step;
    } runs[] = {{0.0f, true, kTrackFrame}, {3.0f, false, kTrackFrame}, {0.5f, true, 0.3f}, {2.2f, false, 0.45f}};
    for (const auto& run : runs)
    {
        keyed->Start(run.start, run.forward);
        compact->Start(run.start, run.forward);
        int frames = 0;
        // The limit of 1000 keeps a run that fails to stop from hanging the test. The keyed track
        // leads the loop, and the compact one is asked after each step whether it has stopped as
        // well.
        while (keyed->IsPlaying() && frames < 1000)
        {
            target->offset = vec2(-1, -1);
            keyed->Update(run.step);
            const vec2 expected = target->offset;
            target->offset = vec2(-1, -1);
            compact->Update(run.step);
            EXPECT_EQ(target->offset, expected) << "from " << run.start << " frame " << frames;
            EXPECT_EQ(compact->IsPlaying(), keyed->IsPlaying()) << "from " << run.start << " frame " << frames;
            ++frames;
        }
        // Shows that the comparison really ran. A track that stopped at once would skip the loop
        // body and pass without a single value having been checked.
        EXPECT_GT(frames, 2) << "from " << run.start;
        EXPECT_FALSE(compact->IsPlaying()) << "from " << run.start;
    }
}

// Compact keys edited while the track plays inside a span (through the
// track or the data itself) show at the next frame, as the same edit of key
// objects does.
TEST_F(TrackDataTest, CompactKeysEditedDuringARunShowAtTheNextFrame)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    // One edit function serves both kinds of track. Where the track offers no common call, it asks
    // HasTrackData and goes to the data or to the key, so both receive the same change. The edited
    // keys are those the spline reads at 1.125 s.
    const struct
    {
        const char* what;
        std::function<void(CTrack&)> edit;
    } cases[] = {
        {"value of the span's end", [](CTrack& track) { track.SetKeyValue(2, vec2(-40.0f, 8.0f)); }},
        {"value of the key after the span",
         [](CTrack& track)
         {
             if (track.HasTrackData())
                 track.GetTrackData()->SetValue(3, vec2(50.0f, 50.0f));
             else
                 track.SetKeyValue(3, vec2(50.0f, 50.0f));
         }},
        {"end of the span moved earlier", [](CTrack& track) { track.SetKeyTimeOffset(2, 1.5f); }},
        {"blend mode of the span's start",
         [](CTrack& track)
         {
             if (track.HasTrackData())
                 track.GetTrackData()->SetBlendMode(1, kBlendLinear);
             else
                 track.GetKey(1)->SetBlendMode(kBlendLinear);
         }},
    };
    for (const auto& c : cases)
    {
        auto keyed = MakeTrack("Keyed" + std::to_string(m_keyNumber), target, "Offset");
        for (int k = 0; k < 4; ++k)
            AddKey<CKeyVec2>(keyed, "CKeyVec2", float(k), vec2(10.0f * float(k), float(k * k)), kBlendSmooth);
        TrackBytes payload;
        payload.U32(8).U32(4);
        for (int k = 0; k < 4; ++k)
            payload.F(10.0f * float(k)).F(float(k * k));
        for (int k = 0; k < 4; ++k)
            payload.F(float(k)).U32(kBlendSmooth);
        auto compact = MakeTrack("Compact" + std::to_string(m_keyNumber), target, "Offset");
        std::vector<uint8_t> chunk = TrackBytes::Chunk(payload).data;
        Load(*compact, chunk);
        ASSERT_TRUE(compact->HasTrackData()) << c.what;
        // The same data left as it was: each edit changes the value.
        auto unedited = MakeTrack("Unedited" + std::to_string(m_keyNumber), target, "Offset");
        std::vector<uint8_t> same = TrackBytes::Chunk(payload).data;
        Load(*unedited, same);
        // All three tracks are brought to 72 frames, 1.125 s, inside the span from 1 to 2 s.
        // Having stepped inside the span for some frames matters, since an edit must also reach
        // what the track may keep for that span.
        for (CTrack* track : {keyed.get(), compact.get(), unedited.get()})
        {
            track->Start(0.0f, true);
            for (int frame = 0; frame < 72; ++frame)
                track->Update(kTrackFrame);
        }
        c.edit(*keyed);
        c.edit(*compact);
        for (int frame = 0; frame < 3; ++frame)
        {
            target->offset = vec2(-1, -1);
            keyed->Update(kTrackFrame);
            const vec2 expected = target->offset;
            // The unedited track steps along with the others, so its value belongs to the same
            // time. The compact track must match the edited keys and differ from this value, or
            // the edit would have proved nothing.
            unedited->Update(kTrackFrame);
            const vec2 before = target->offset;
            target->offset = vec2(-1, -1);
            compact->Update(kTrackFrame);
            EXPECT_EQ(target->offset, expected) << c.what << ", frame " << frame;
            EXPECT_NE(target->offset, before) << c.what << ", frame " << frame;
        }
        m_scene->DestroyObject(unedited->GetGUID());
        m_scene->DestroyObject(keyed->GetGUID());
        m_scene->DestroyObject(compact->GetGUID());
    }
}

// A track stepping inside its span whose target's life ends (destroyed in
// its scene, destroyed there while something still holds it, or let go by
// its last owner outside any scene) plays on and writes nothing more, while
// a track of another target goes on writing the value at its time. Key
// objects and track data alike.
TEST_F(TrackDataTest, ATargetWhoseLifeEndsMidSpanIsNoLongerWritten)
{
    // The three ends differ in who still refers to the object: nobody, the test alone after the
    // scene has let go, or a registry entry for an object that never was in a scene. The track
    // must stop writing in each case.
    enum class End
    {
        Destroyed,
        DestroyedButHeld,
        LetGoOutsideAScene
    };
    const struct
    {
        const char* what;
        End end;
    } cases[] = {
        {"destroyed", End::Destroyed},
        {"destroyed but held", End::DestroyedButHeld},
        {"let go outside a scene", End::LetGoOutsideAScene},
    };
    TrackBytes payload;
    payload.U32(8).U32(4);
    for (int k = 0; k < 4; ++k)
        payload.F(10.0f * float(k)).F(float(k * k));
    for (int k = 0; k < 4; ++k)
        payload.F(float(k)).U32(kBlendSmooth);
    // Builds the same four smooth keys either as objects or as data, so that each way of ending
    // runs against both. The payload is shared and turned into a new chunk for each track.
    const auto makeTrack =
        [&](const std::string& name, const std::shared_ptr<IHierarchyObject>& target, bool compact)
    {
        auto track = MakeTrack(name, target, "Offset");
        if (compact)
        {
            std::vector<uint8_t> chunk = TrackBytes::Chunk(payload).data;
            Load(*track, chunk);
            EXPECT_TRUE(track->HasTrackData()) << name;
        }
        else
        {
            for (int k = 0; k < 4; ++k)
                AddKey<CKeyVec2>(track, "CKeyVec2", float(k), vec2(10.0f * float(k), float(k * k)),
                                 kBlendSmooth);
        }
        return track;
    };
    for (const auto& c : cases)
    {
        for (const bool compact : {false, true})
        {
            const std::string what = std::string(c.what) + (compact ? ", track data" : ", key objects");
            const std::string n = std::to_string(m_keyNumber++);
            std::shared_ptr<CTrackTestTarget> victim;
            if (c.end == End::LetGoOutsideAScene)
            {
                const KELM_GUID guid = KELM_GUID::Create();
                // Without a scene the test does by hand what makes the object usable: it creates
                // the instance with its GUID, marks it initialized and registers it, so that the
                // GUID leads to it. The test's pointer is then its owner.
                victim = std::static_pointer_cast<CTrackTestTarget>(
                    CTrackTestTarget::GetStaticTypeInfo()->CreateInstance(guid, "Loose" + n));
                victim->SetInstanceFlag(kInstanceInitialized, true);
                ObjectRegistry::Register(guid, victim);
            }
            else
                victim = Make<CTrackTestTarget>("Victim" + n, "CTrackTestTarget");
            auto survivor = Make<CTrackTestTarget>("Survivor" + n, "CTrackTestTarget");
            auto track = makeTrack("Doomed" + n, victim, compact);
            auto other = makeTrack("Other" + n, survivor, compact);
            for (CTrack* t : {track.get(), other.get()})
            {
                t->Start(0.0f, true);
                for (int frame = 0; frame < 72; ++frame)
                    t->Update(kTrackFrame);
            }
            // Inside the span from 1 s: every frame writes.
            const int changes = victim->changes;
            track->Update(kTrackFrame);
            // One frame inside the span is one write, no more and no less. This proves that the
            // track was writing to the victim right up to its end, so silence afterwards means
            // something.
            ASSERT_EQ(victim->changes, changes + 1) << what;
            ASSERT_NE(track->GetTargetProperty(), nullptr) << what;

            // Copied now because the object may be gone when the GUID is needed again to take the
            // entry out of the registry.
            const KELM_GUID guid = victim->GetGUID();
            std::weak_ptr<CTrackTestTarget> watch = victim;
            if (c.end != End::LetGoOutsideAScene)
                m_scene->DestroyObject(guid);
            if (c.end != End::DestroyedButHeld)
                victim.reset();
            // The weak pointer shows that the set-up does what the case says. It also shows that
            // neither the track nor the registry keeps the target alive, since in two of the cases
            // it must be gone here.
            ASSERT_EQ(watch.expired(), c.end != End::DestroyedButHeld) << what;
            const int held = victim ? victim->changes : 0;
            const float start = track->GetCurrentTime();
            for (int frame = 1; frame <= 3; ++frame)
            {
                track->Update(kTrackFrame);
                EXPECT_TRUE(track->IsPlaying()) << what;
                // Sums of 1/64 are exact, so the clock can be compared without tolerance: it goes
                // on at full speed although there is nothing left to write.
                EXPECT_EQ(track->GetCurrentTime(), start + float(frame) * kTrackFrame) << what;
                if (victim)
                {
                    EXPECT_EQ(victim->changes, held) << what << ", frame " << frame;
                }
                // The neighbour shows that the loss of one target does not disturb tracks of
                // another. Its stepped value is set against ApplyAtTime at the same clock time,
                // with the field overwritten in between.
                other->Update(kTrackFrame);
                const vec2 shown = survivor->offset;
                survivor->offset = vec2(-1000.0f, -1000.0f);
                other->ApplyAtTime(other->GetCurrentTime());
                EXPECT_EQ(shown, survivor->offset) << what << ", frame " << frame;
            }
            EXPECT_EQ(track->GetTargetProperty(), nullptr) << what;
            // No scene looks after this object, so the test removes the entry itself and leaves
            // nothing behind for the next case.
            if (c.end == End::LetGoOutsideAScene)
                ObjectRegistry::Unregister(guid);
            m_scene->DestroyObject(track->GetGUID());
            m_scene->DestroyObject(other->GetGUID());
        }
    }
}

// Damaged chunks: each leaves the track without data, logs a line naming the
// track, allocates nothing large and leaves the reader at the chunk's end.
TEST_F(TrackDataTest, DamagedChunksLeaveTheTrackWithoutData)
{
    // Lets the claimed number of keys differ from what follows. For example floats(3, 3, 2)
    // promises three keys but brings 32 bytes, not 44, and floats(1, 2, 2) brings 32 where one key
    // takes 20.
    const auto floats = [](uint32_t count, int values, int records)
    {
        TrackBytes p;
        p.U32(3).U32(count);
        for (int i = 0; i < values; ++i)
            p.F(float(i));
        for (int i = 0; i < records; ++i)
            p.F(float(i)).U32(1);
        return p;
    };
    TrackBytes quaternions;
    // This payload is complete and agrees with its count, so it is refused for its kind alone and
    // logs another line than the damaged ones.
    quaternions.U32(10).U32(1).F(0).F(0).F(0).F(1).F(0).U32(1);
    TrackBytes unknown;
    unknown.U32(77).U32(0);
    TrackBytes longText;
    // The length 0xFFFFFF00 is near the top of the 32-bit range. A check that adds it to the
    // position in 32 bits could wrap round and pass, so comparing it with the bytes left is the
    // sounder way.
    longText.U32(6).U32(1).U32(0xFFFFFF00u).U8('a').F(0).U32(0);
    TrackBytes shortText;
    // The first string is whole and the second claims 100 bytes where 21 are left. Strings already
    // read must not remain as a half-filled track.
    shortText.U32(6).U32(2).Text("abc").U32(100).Text("x").F(0).U32(0).F(1).U32(0);
    TrackBytes bools;
    bools.U32(5).U32(0x40000000u).U8(1).F(0).U32(0);
    TrackBytes tiny;
    tiny.U32(3);
    const struct
    {
        const char* what;
        TrackBytes chunk;
        const char* says;
    } cases[] = {
        {"count 0x7fffffff, short payload", TrackBytes::Chunk(floats(0x7fffffffu, 1, 1)), "damaged"},
        {"count of 1M, short payload", TrackBytes::Chunk(floats(1u << 20, 2, 2)), "damaged"},
        {"records cut short", TrackBytes::Chunk(floats(3, 3, 2)), "damaged"},
        {"values cut short", TrackBytes::Chunk(floats(3, 2, 0)), "damaged"},
        {"a payload longer than its keys", TrackBytes::Chunk(floats(1, 2, 2)), "damaged"},
        {"quaternion code", TrackBytes::Chunk(quaternions), "no compact keys"},
        {"unknown code", TrackBytes::Chunk(unknown), "no compact keys"},
        {"string length past the end", TrackBytes::Chunk(longText), "damaged"},
        {"second string past the end", TrackBytes::Chunk(shortText), "damaged"},
        {"huge bool count", TrackBytes::Chunk(bools), "damaged"},
        {"no count", TrackBytes::Chunk(tiny), "damaged"},
        {"size past the stream", TrackBytes::Chunk(floats(1, 1, 1), 4000), "damaged"},
    };
    {
        // The watch sees a large request (in the builds that measure).
        AllocationWatch watch;
        auto big = std::make_unique<std::vector<char>>(size_t(1) << 20);
        watch.Stop();
#if TARVO_ALLOCATION_WATCH
        ASSERT_TRUE(watch.Measured());
#endif
        if (watch.Measured())
        {
            ASSERT_GE(watch.Largest(), size_t(1) << 20);
        }
    }
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    for (const auto& c : cases)
    {
        // No keys are added in this test, so the number has to be raised here for each track to
        // get its own name, which the check of the log line depends on.
        auto track = MakeTrack("Broken" + std::to_string(m_keyNumber++), target, "Alpha");
        std::vector<uint8_t> bytes = c.chunk.data;
        // A trailer after the chunk shows where the reader stopped.
        const bool fits = c.chunk.data.size() >= 8 && c.chunk.data[0] + 8u + (c.chunk.data[1] << 8) <= bytes.size();
        // The two extra bytes stand for whatever follows the track in a stream. Whether the chunk
        // fits was worked out before they were added, from the two low bytes of its size: 4000 + 8
        // is far beyond the 28 bytes present.
        bytes.insert(bytes.end(), {0xAA, 0xBB});
        LogCapture log;
        auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "custom data");
        AllocationWatch watch;
        track->LoadCustomData(reader, nullptr);
        watch.Stop();
        EXPECT_FALSE(track->HasTrackData()) << c.what;
        EXPECT_EQ(track->GetKeyCount(), 0u) << c.what;
        EXPECT_TRUE(log.Contains(c.says)) << c.what;
        EXPECT_TRUE(log.Contains(track->GetFullName())) << c.what << ": the line names the track";
        if (watch.Measured())
        {
            // Memory taken by the claimed count would break this limit at once: 1M floats alone
            // need 4 MiB. The count therefore has to be held against the payload size before any
            // room is made for the keys.
            EXPECT_LT(watch.Largest(), size_t(64 * 1024)) << c.what;
        }
        if (fits)
        {
            // Even a refused chunk is passed over in full, so whatever follows it can still be
            // read. If the size itself points past the end, the reader stops at the end of the
            // stream.
            EXPECT_EQ(reader->GetPosition(), bytes.size() - 2) << c.what << ": skipped by its size";
        }
        else
        {
            EXPECT_EQ(reader->GetPosition(), bytes.size()) << c.what;
        }
        // The failed load must leave a track that can be used without harm: applying, starting and
        // stepping it writes nothing, and the marker stays.
        target->alpha = 5.0f;
        track->ApplyAtTime(1.0f);
        track->Start(0.0f, true);
        track->Update(1.0f);
        EXPECT_EQ(target->alpha, 5.0f) << c.what;
    }
}

// A plain scenario's track that cannot be made compact keeps its keys and
// says why: no keys, mixed kinds, quaternion keys.
TEST_F(TrackDataTest, KeysThatCannotBeMadeCompactStayAndAreReported)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto scenario = Make("Plain", "CScenario");
    auto empty = MakeTrack("Empty", target, "Alpha", scenario);
    auto mixed = MakeTrack("Mixed", target, "Alpha", scenario);
    FloatKey(mixed, 0.0f, 1.0f);
    AddKey<CKeyBool>(mixed, "CKeyBool", 1.0f, true, 0);
    auto turn = MakeTrack("Turn", target, "Turn", scenario);
    AddKey<CKeyQuaternion>(turn, "CKeyQuaternion", 0.0f, quaternion(0, 0, 0, 1), kBlendLinear);
    AddKey<CKeyQuaternion>(turn, "CKeyQuaternion", 1.0f, quaternion(0, 1, 0, 0), kBlendLinear);
    // The mixed track is logged with the type NONE just as the empty one is, because its keys have
    // no common type. The quaternion track does have one and is named by it, but there is no
    // compact form for it.
    const struct
    {
        std::shared_ptr<CTrack> track;
        const char* line;
        int keys;
    } cases[] = {
        {empty, "Failed to create Track binary data for property Alpha (type: NONE) in Town.Plain.Empty", 0},
        {mixed, "Failed to create Track binary data for property Alpha (type: NONE) in Town.Plain.Mixed", 2},
        {turn, "Failed to create Track binary data for property Turn (type: QUATERNION) in Town.Plain.Turn", 2},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        std::vector<uint8_t> bytes;
        // Saving returns true although nothing was made compact, so one such track does not fail
        // the save. Its key objects stay as children and no bytes are written for it.
        EXPECT_TRUE(c.track->SaveCustomData(std::make_shared<CMemoryStreamWriter>(bytes)));
        EXPECT_TRUE(bytes.empty()) << c.line;
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_FALSE(c.track->HasTrackData());
        EXPECT_EQ(c.track->GetChildCount(), c.keys);
    }
}

// ---- The keys' own blends

// A key blended towards the next key by its own rules: floats and colours
// blend linearly (extrapolating outside 0 to 1), "Jump" switches at 0.5 (not
// for bool keys), every other mode holds; without a next key the key's value.
TEST_F(TrackTest, KeysBlendTowardsTheNextKey)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    const std::shared_ptr<IProperty> alpha = target->FindProperty("Alpha", "");
    ASSERT_NE(alpha, nullptr);
    auto from = Make<CKeyBaseFloat>("From", "CKeyFloat");
    auto to = Make<CKeyBaseFloat>("To", "CKeyFloat");
    from->SetValue(0.0f);
    to->SetValue(10.0f);
    // Smooth holds the first value here, because a key that only knows its next key has no
    // neighbours for a spline; ApplyToProperty below gets the whole list. Linear at 1.5 gives 15,
    // so the fraction is not clamped.
    const struct
    {
        int mode;
        double fraction;
        float value;
    } cases[] = {
        {kBlendLinear, 0.25, 2.5f}, {kBlendLinear, 1.5, 15.0f}, {kBlendJump, 0.49, 0.0f}, {kBlendJump, 0.5, 10.0f},
        {kBlendNone, 0.9, 0.0f},    {kBlendSmooth, 0.5, 0.0f},  {kBlendStep, 0.9, 0.0f},  {9, 0.5, 0.0f},
    };
    for (const auto& c : cases)
    {
        from->SetBlendMode(c.mode);
        target->alpha = -1.0f;
        from->BlendToProperty(alpha, to, c.fraction);
        EXPECT_FLOAT_EQ(target->alpha, c.value) << "mode " << c.mode << " at " << c.fraction;
    }
    target->alpha = -1.0f;
    from->SetBlendMode(kBlendLinear);
    // With no next key there is nothing to blend to, and the key writes its own value 0 over the
    // marker.
    from->BlendToProperty(alpha, nullptr, 0.5);
    EXPECT_EQ(target->alpha, 0.0f);

    // Angles blend as plain numbers.
    auto a = Make<CKeyBaseFloat>("A", "CKeyAngle");
    auto b = Make<CKeyBaseFloat>("B", "CKeyAngle");
    a->SetValue(350.0f);
    b->SetValue(10.0f);
    // The blend from 350 to 10 goes through 180 and does not take the short way across 360. New
    // angle keys start out linear, so no mode has to be set.
    a->BlendToProperty(alpha, b, 0.5);
    EXPECT_FLOAT_EQ(target->alpha, 180.0f);

    // A bool key holds its state even under "Jump"; a string key switches.
    const std::shared_ptr<IProperty> shown = target->FindProperty("Shown", "");
    auto on = Make<CKeyBool>("On", "CKeyBool");
    auto off = Make<CKeyBool>("Off", "CKeyBool");
    on->SetValue(true);
    on->SetBlendMode(kBlendJump);
    // Even at 0.9 the key writes its own state. A track with bool keys under Jump does switch at
    // the half, so the two ways of blending must not be taken for one another.
    on->BlendToProperty(shown, off, 0.9);
    EXPECT_TRUE(target->shown);
    const std::shared_ptr<IProperty> text = target->FindProperty("Text", "");
    auto one = Make<CKeyString>("One", "CKeyString");
    auto two = Make<CKeyString>("Two", "CKeyString");
    one->SetValue("one");
    two->SetValue("two");
    for (int mode : {kBlendLinear, kBlendSmooth, kBlendJump})
    {
        one->SetBlendMode(mode);
        one->BlendToProperty(text, two, 0.5);
        EXPECT_EQ(target->text, mode == kBlendJump ? "two" : "one") << mode;
    }

    // A colour key with no next key writes its colour whatever its mode.
    const std::shared_ptr<IProperty> tint = target->FindProperty("Tint", "");
    auto red = Make<CKeyColor>("Red", "CKeyColor");
    red->SetValue(color(1, 0, 0, 1));
    // The target is cleared in each round, so all five modes have to write the colour themselves.
    for (int mode : {kBlendNone, kBlendLinear, kBlendJump, kBlendSmooth, kBlendStep})
    {
        red->SetBlendMode(mode);
        target->tint = color();
        red->BlendToProperty(tint, nullptr, 0.7);
        EXPECT_EQ(target->tint, color(1, 0, 0, 1)) << mode;
    }
    EXPECT_EQ(Make<CKeyColor>("White", "CKeyColor")->GetColorValue(), color(1, 1, 1, 1));
}

// A key reports a change of its time or value only when it really changes:
// the time it already has, or a property value equal to its own, reports
// nothing; the bare float key stores what it reads without a report, its
// subclasses report "Position".
TEST_F(TrackTest, KeysReportOnlyRealChanges)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    // The target begins with the values a new key has, white and 0, so the first reads below meet
    // equal values and must stay silent.
    target->tint = color(1, 1, 1, 1);
    target->alpha = 0.0f;
    const std::shared_ptr<IProperty> tint = target->FindProperty("Tint", "");
    const std::shared_ptr<IProperty> alpha = target->FindProperty("Alpha", "");
    ASSERT_TRUE(tint && alpha);

    auto colorKey = Make<CTrackTestColorKey>("C", "CTrackTestColorKey");
    auto floatKey = Make<CTrackTestFloatKey>("F", "CTrackTestFloatKey");
    auto bareKey = Make<CTrackTestBaseFloatKey>("B", "CTrackTestBaseFloatKey");
    ASSERT_TRUE(colorKey && floatKey && bareKey);

    colorKey->SetTimeOffset(0.0f);
    colorKey->ReadFromProperty(tint); // white, as the key starts
    EXPECT_TRUE(colorKey->reports.empty());
    colorKey->SetTimeOffset(1.5f);
    target->tint = color(1, 0, 0, 1);
    colorKey->ReadFromProperty(tint);
    // The list also covers the silent calls before: just two reports, in the order in which the
    // time and then the colour were changed.
    EXPECT_EQ(colorKey->reports, (std::vector<std::string>{"Time Offset", "Color"}));
    EXPECT_EQ(colorKey->GetColorValue(), color(1, 0, 0, 1));

    floatKey->ReadFromProperty(alpha);
    EXPECT_TRUE(floatKey->reports.empty());
    target->alpha = 0.75f;
    floatKey->ReadFromProperty(alpha);
    EXPECT_EQ(floatKey->reports, std::vector<std::string>{"Position"});
    bareKey->ReadFromProperty(alpha);
    // The bare key has read the same 0.75 as its subclass, which did report. The value check after
    // this shows that the silence is not due to a read that failed.
    EXPECT_TRUE(bareKey->reports.empty());
    EXPECT_EQ(bareKey->GetFloatValue(), 0.75f);
}

// ApplyToProperty of a key in its list: "Smooth" runs the spline through
// the neighbours (the ends repeated); at the last key the key's own value.
TEST_F(TrackTest, KeysApplySmoothThroughTheirNeighbours)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    const std::shared_ptr<IProperty> offset = target->FindProperty("Offset", "");
    std::vector<std::shared_ptr<CKey>> keys;
    const vec2 v[] = {vec2(0, 4), vec2(8, -4), vec2(2, 6)};
    // These keys have no track as parent. The list of neighbours is passed in by the caller, and
    // the index tells the key where it stands in it.
    for (int i = 0; i < 3; ++i)
    {
        auto key = Make<CKeyVec2>("V" + std::to_string(i), "CKeyVec2");
        key->SetPosition(v[i]);
        key->SetBlendMode(kBlendSmooth);
        keys.push_back(key);
    }
    // For key 0 at 0.3 the first point counts twice, which gives x = 8 * 0.2895 - 2 * 0.0315 =
    // 2.253. For key 1 the last point counts twice instead.
    const struct
    {
        unsigned index;
        double t;
        vec2 p0, p1, p2, p3;
    } cases[] = {
        {0, 0.3, v[0], v[0], v[1], v[2]},
        {1, 0.6, v[0], v[1], v[2], v[2]},
    };
    for (const auto& c : cases)
    {
        std::static_pointer_cast<CKeyVec2>(keys[c.index])->ApplyToProperty(offset, keys, c.index, c.t);
        EXPECT_NEAR(target->offset.x, Spline(c.p0.x, c.p1.x, c.p2.x, c.p3.x, c.t), 1e-5) << c.index;
        EXPECT_NEAR(target->offset.y, Spline(c.p0.y, c.p1.y, c.p2.y, c.p3.y, c.t), 1e-5) << c.index;
    }
    // The last key has no span after it, so the fraction 0.4 is ignored and the result is exact.
    std::static_pointer_cast<CKeyVec2>(keys[2])->ApplyToProperty(offset, keys, 2, 0.4);
    EXPECT_EQ(target->offset, v[2]);

    // Quaternion keys: a spherical blend; two equal rotations stay put.
    const std::shared_ptr<IProperty> turn = target->FindProperty("Turn", "");
    auto q0 = Make<CKeyQuaternion>("Q0", "CKeyQuaternion");
    auto q1 = Make<CKeyQuaternion>("Q1", "CKeyQuaternion");
    EXPECT_EQ(q0->GetQuaternionValue(), quaternion(0, 0, 0, 1));
    // This is half a turn about z, so the middle is a quarter turn with z and w both sqrt(0.5). A
    // plain average of the parts would give 0.5 each, without unit length.
    q1->SetValue(quaternion(0, 0, 1, 0));
    q0->BlendToProperty(turn, q1, 0.5);
    EXPECT_NEAR(target->turn.z, std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(target->turn.w, std::sqrt(0.5), 1e-5);
}

// The quaternion blend: equal rotations stay, q and -q give q.
TEST(KeyBlend, QuaternionSlerpOfEqualAndOppositeRotations)
{
    // The numbers make a unit quaternion, as 0.36 + 0.64 = 1. Its negative stands for the same
    // rotation, with a dot product of -1 between them.
    const quaternion q(0.0f, 0.6f, 0.0f, 0.8f);
    const quaternion minus(-0.0f, -0.6f, -0.0f, -0.8f);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        const quaternion same = QuaternionSlerp(q, q, t);
        EXPECT_NEAR(same.y, 0.6f, 1e-6) << t;
        EXPECT_NEAR(same.w, 0.8f, 1e-6) << t;
        const quaternion r = QuaternionSlerp(q, minus, t);
        // At t = 1 the result is q and not its negative, so the second rotation is turned to the
        // side of the first before blending. For equal rotations the angle is 0, and a division by
        // its sine has to be avoided.
        EXPECT_NEAR(r.y, 0.6f, 1e-6) << t;
        EXPECT_NEAR(r.w, 0.8f, 1e-6) << t;
    }
}
namespace
{
// The tracks whose property choices an editor heard of, by name.
class CTrackChoicesListener final : public QuietEditorListener
{
public:
    void OnEditorEvent3(const std::shared_ptr<CRttiClass>& object, const std::shared_ptr<CRttiClass>&) override
    {
        // Objects of other classes are left out of the list, so the tests can compare it with
        // track names alone.
        if (auto track = std::dynamic_pointer_cast<CTrack>(object))
            heard.push_back(track->GetName());
    }
    std::vector<std::string> heard;
};

std::vector<std::string> ItemNames(const std::shared_ptr<CDropDownList>& list)
{
    std::vector<std::string> names;
    // The test for null is part of the loop condition, so a missing list gives no names. A check
    // that needs to tell a missing list from an empty one has to look at the pointer itself.
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        names.push_back(list->GetItemName(i));
    return names;
}
} // namespace

TEST_F(TrackTest, AnEditorGetsTheTargetsPropertiesAsTheChoicesOfProperty)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto plain = Make<CHierarchyObject>("Plain", "CHierarchyObject");
    // Without an editor nothing is gathered.
    auto quiet = MakeTrack("Quiet", target, "Alpha");
    // This track is made before the listener is added, which is why the order of these steps must
    // stay: with an editor present it would have gathered its choices.
    EXPECT_TRUE(quiet->GetPropertyChoices().empty());

    const auto listener = std::make_shared<CTrackChoicesListener>();
    m_core->AddEditorModeListener(listener);
    auto track = MakeTrack("Fade", target, "Alpha");
    // Every reflected property of the target, by the name "Property" takes.
    const std::vector<std::string> choices = track->GetPropertyChoices();
    // The comparison with the property count shows that inherited properties are offered too and
    // none is left out. The eight declared by the test class are then looked up by name.
    ASSERT_EQ(choices.size(), size_t(target->GetPropertyCount()));
    // Gives the position of a name in the list, or the size of the list if it is missing. The
    // checks can thus ask both whether a name is there and which comes first.
    const auto at = [&choices](const std::string& name)
    { return std::find(choices.begin(), choices.end(), name) - choices.begin(); };
    for (const char* name : {"Alpha", "Shown", "Text", "Offset", "Depth", "Tint", "Look.Tint", "Turn"})
        ASSERT_LT(at(name), std::ptrdiff_t(choices.size())) << name;
    EXPECT_LT(at("Alpha"), at("Turn")) << "in the target's order";
    EXPECT_LT(at("Tint"), at("Look.Tint"));
    EXPECT_EQ(ItemNames(CTrack::GetTargetPropertyList(track)), choices) << "the drop-down list offers the same";
    EXPECT_EQ(CTrack::GetTargetPropertyList(target), nullptr) << "only a track has one";
    // MakeTrack sets the target and then the property, yet the track was heard once. The reads of
    // the choices since then have not caused a further event either.
    EXPECT_EQ(listener->heard, std::vector<std::string>{"Fade"});

    // A new "Object" refills them; "Property" does not.
    listener->heard.clear();
    // The target is set through the "Object" property, by GUID, the way an editor changes it. The
    // new choices are those of the plain object, so "Alpha" must be missing from them.
    ASSERT_TRUE(track->FindProperty("Object", "")->SetValue(plain->GetGUID()));
    EXPECT_EQ(track->GetPropertyChoices().size(), size_t(plain->GetPropertyCount()));
    EXPECT_EQ(std::find(track->GetPropertyChoices().begin(), track->GetPropertyChoices().end(), "Alpha"),
              track->GetPropertyChoices().end());
    ASSERT_TRUE(track->FindProperty("Property", "")->SetValue(std::string("Name")));
    EXPECT_EQ(listener->heard, std::vector<std::string>{"Fade"});
    // A track without a target offers nothing.
    track->SetTargetObject(nullptr);
    // Without a target the earlier choices are dropped, so an editor is not shown names that
    // belong to an object the track no longer has.
    EXPECT_TRUE(track->GetPropertyChoices().empty());
    EXPECT_TRUE(ItemNames(CTrack::GetTargetPropertyList(track)).empty());

    // A loaded track gathers them; a fire-actions track uses no property and does not.
    track->SetTargetObject(target);
    Make<CTrack>("Cues", "CFireActionsTrack");
    std::vector<uint8_t> xml;
    ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(xml)));
    // Cleared after the save and just before the load, so what is heard next comes from loading.
    // The scene also holds the track "Quiet", so the events are counted by name rather than
    // compared as a whole list.
    listener->heard.clear();
    auto read = NewScene();
    ASSERT_TRUE(read->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "scene"), true));
    const auto loaded = std::dynamic_pointer_cast<CTrack>(read->FindObjectByPath("Town.Fade"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPropertyChoices().size(), size_t(target->GetPropertyCount()));
    EXPECT_EQ(std::count(listener->heard.begin(), listener->heard.end(), "Fade"), 1);
    EXPECT_EQ(std::count(listener->heard.begin(), listener->heard.end(), "Cues"), 0);
    // The listener was added to the core by this test, so it is taken out again before TearDown
    // destroys the core.
    m_core->RemoveEditorModeListener(listener);
}
} // namespace Tarvo::Test

// Tracks made compact by a binary save keep their keys in their XML forms: a
// copy of the scenario (as a template's copy is dealt) and the scene written
// as XML and read back replay what the key objects played, and a later binary
// save of the copy writes its keys without a fault.
TEST_F(TrackDataTest, CompactTracksKeepTheirKeysInCopiesAndInXml)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto plain = Make("Plain", "CScenario");
    auto fade = MakeTrack("Fade", target, "Alpha", plain);
    FloatKey(fade, 0.0f, 1.0f, kBlendLinear);
    FloatKey(fade, 1.0f, 5.0f, kBlendSmooth);
    FloatKey(fade, 2.0f, -2.0f, kBlendStep);
    auto tint = MakeTrack("Tint", target, "Look.Tint", plain);
    AddKey<CKeyColor>(tint, "CKeyColor", 0.0f, color(1, 0, 0, 1), kBlendLinear);
    AddKey<CKeyColor>(tint, "CKeyColor", 2.0f, color(0, 0, 1, 0.5f), kBlendLinear);
    auto text = MakeTrack("Text", target, "Text", plain);
    AddKey<CKeyString>(text, "CKeyString", 0.0f, std::string("first"), kBlendJump);
    AddKey<CKeyString>(text, "CKeyString", 1.5f, std::string("second"), kBlendNone);
    // What the scenario's tracks write at the sample times, as text.
    const auto replay = [](CHierarchy& scene, const std::shared_ptr<IHierarchyObject>& scenario)
    {
        std::vector<std::string> seen;
        auto object = std::dynamic_pointer_cast<CTrackTestTarget>(scene.FindObjectByPath("Town.Target"));
        EXPECT_NE(object, nullptr);
        EXPECT_NE(scenario, nullptr);
        if (!object || !scenario)
            return seen;
        for (const char* name : {"Fade", "Tint", "Text"})
        {
            std::shared_ptr<CTrack> track;
            // The tracks are looked for among the scenario's children, not by path, because a copy
            // stands in the same scene as its original and is passed in as an object.
            if (const auto owner = std::dynamic_pointer_cast<CHierarchyObject>(scenario))
                for (const std::shared_ptr<CHierarchyObject>& child : owner->GetChildren())
                    if (child->GetName() == name)
                        track = std::dynamic_pointer_cast<CTrack>(child);
            EXPECT_NE(track, nullptr) << name;
            if (!track)
                continue;
            seen.push_back(std::string(name) + " keys " + std::to_string(track->GetKeyCount()));
            for (float time = -0.25f; time <= 2.5f; time += 0.25f)
            {
                // The fields are cleared before each sample here, not once for each track, so a
                // sample at which nothing is written shows the defaults.
                object->alpha = 0.0f;
                object->lookTint = color();
                object->text.clear();
                track->ApplyAtTime(time);
                char line[160];
                std::snprintf(line, sizeof line, "%s %.2f: %.5g | %.4g %.4g %.4g %.4g | %s", name, double(time),
                              double(object->alpha), double(object->lookTint.r), double(object->lookTint.g),
                              double(object->lookTint.b), double(object->lookTint.a), object->text.c_str());
                seen.push_back(line);
            }
        }
        return seen;
    };
    const std::vector<std::string> before = replay(*m_scene, plain);
    // Each track gives a line with its key count and 12 samples from -0.25 to 2.5 s, so three
    // tracks make 39 lines. A track that was not found would leave the list short.
    ASSERT_EQ(before.size(), 3u * 13u);

    std::vector<uint8_t> binary;
    // The bytes are not read again; the save is made for its effect on the live tracks, which hold
    // data instead of keys from here on. Copy and XML below thus start from compact tracks.
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(binary)));
    ASSERT_TRUE(fade->HasTrackData());
    ASSERT_EQ(fade->GetChildCount(), 0) << "the live tracks are compact now";

    // Begins after the first save, so the check of the log at the end covers the copying, the XML
    // and the second binary save.
    LogCapture log;
    const std::shared_ptr<IHierarchyObject> copy = m_scene->CloneObject(plain, m_scene->GetRootObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(replay(*m_scene, copy), before) << "the copy plays the keys";

    std::vector<uint8_t> xml;
    ASSERT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(xml)));
    // The first scene stays alive while this one is read, and the replay looks up the target in
    // the scene it is given. The two sets of tracks therefore write to different objects.
    auto read = NewScene();
    ASSERT_TRUE(read->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "scene"), true));
    EXPECT_EQ(replay(*read, read->FindObjectByPath("Town.Plain")), before) << "the XML form plays the keys";

    std::vector<uint8_t> again;
    // The scene now holds compact originals beside the copy, so this save has to deal with both. A
    // copy that came without its keys would leave the failure line in the log.
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(again)));
    EXPECT_FALSE(log.Contains("Failed to create Track binary data")) << testing::PrintToString(log.Lines());
}
