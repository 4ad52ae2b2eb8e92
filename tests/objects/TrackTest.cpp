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
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene/SceneClasses.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Scene2DClasses.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Tarvo::Test
{
namespace
{
// A target with one property of each animated type, a prefixed colour
// ("Look.Tint") and a quaternion.
class CTrackTestTarget : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTrackTestTarget, CHierarchyObject)

public:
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
    void OnPropertyChange(const std::shared_ptr<CClassField>&) override { ++changes; }
};
TARVO_IMPLEMENT_CLASS(CTrackTestTarget, 0)
bool CTrackTestTarget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Alpha", &CTrackTestTarget::alpha));
    type->AddField(CreateClassField("", "Shown", &CTrackTestTarget::shown));
    type->AddField(CreateClassField("", "Text", &CTrackTestTarget::text));
    type->AddField(CreateClassField("", "Offset", &CTrackTestTarget::offset));
    type->AddField(CreateClassField("", "Depth", &CTrackTestTarget::depth));
    type->AddField(CreateClassField("", "Tint", &CTrackTestTarget::tint));
    type->AddField(CreateClassField("Look", "Tint", &CTrackTestTarget::lookTint));
    type->AddField(CreateClassField("", "Turn", &CTrackTestTarget::turn));
    return true;
}

// Records the names of the keys whose "OnFire" actions fire.
class CTrackTestRecordAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTrackTestRecordAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        fired.push_back(GetName());
        return true;
    }
    static std::vector<std::string> fired;
};
std::vector<std::string> CTrackTestRecordAction::fired;
TARVO_IMPLEMENT_CLASS(CTrackTestRecordAction, 0)
bool CTrackTestRecordAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

constexpr float kFrame = 1.0f / 64.0f;

// Catmull-Rom weights, computed here from their formula.
void Weights(double t, double w[4])
{
    w[0] = (-t * t * t + 2 * t * t - t) / 2;
    w[1] = (3 * t * t * t - 5 * t * t + 2) / 2;
    w[2] = (-3 * t * t * t + 4 * t * t + t) / 2;
    w[3] = (t * t * t - t * t) / 2;
}
double Spline(double p0, double p1, double p2, double p3, double t)
{
    double w[4];
    Weights(t, w);
    return w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3;
}

class TrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            RegisterReflectionClasses();
            RegisterSceneClasses();
            RegisterScene2DClasses();
            RegisterObjectsClasses();
            CTrackTestTarget::GetStaticTypeInfo();
            CTrackTestRecordAction::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        m_core = CKelm::CreateCore();
        ASSERT_NE(m_core, nullptr);
        m_scene = NewScene();
        CTrackTestRecordAction::fired.clear();
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        m_scene.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<CHierarchy> NewScene()
    {
        std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
        scene->SetName("Town");
        m_scenes.push_back(scene);
        return scene;
    }
    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto made = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(made, nullptr) << name << " of " << className;
        return made;
    }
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
    template <class Key, class Value>
    std::shared_ptr<Key> AddKey(const std::shared_ptr<CTrack>& track, const std::string& className, float time,
                                const Value& value, int mode)
    {
        auto key = Make<Key>("K" + std::to_string(m_keyNumber++), className, track);
        key->SetTimeOffset(time);
        key->SetBlendMode(mode);
        if constexpr (std::is_same_v<Key, CKeyVec2>)
            key->SetPosition(value);
        else
            key->SetValue(value);
        return key;
    }
    std::shared_ptr<CKeyBaseFloat> FloatKey(const std::shared_ptr<CTrack>& track, float time, float value,
                                            int mode = kBlendLinear)
    {
        return AddKey<CKeyBaseFloat>(track, "CKeyFloat", time, value, mode);
    }
    // Steps the track by whole frames until its clock reaches the time.
    static void StepTo(CTrack& track, float time)
    {
        while (track.GetCurrentTime() < time)
            track.Update(kFrame);
    }

    CKelm* m_core = nullptr;
    std::shared_ptr<CHierarchy> m_scene;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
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
    ASSERT_NE(track->GetTargetProperty(), nullptr);

    track->Start(0.0f, true);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_EQ(object->GetPosition(), vec2(0.0f, 0.0f));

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
        ASSERT_EQ(track->GetCurrentTime(), e.time);
        EXPECT_NEAR(object->GetPosition().x, e.x, 1e-4) << "at " << e.time;
        EXPECT_NEAR(object->GetPosition().y, e.y, 1e-4) << "at " << e.time;
    }
    EXPECT_FALSE(track->IsPlaying()) << "the last key ends the run";
    EXPECT_FLOAT_EQ(track->GetLength(), 2.0f);

    // Backwards from the end: the same values on the way back, then the first key.
    track->Start(2.0f, false);
    for (float time = 2.0f; time > 1.25f; time -= kFrame)
        track->Update(kFrame);
    EXPECT_NEAR(object->GetPosition().x, expected[1].x, 1e-4);
    EXPECT_NEAR(object->GetPosition().y, expected[1].y, 1e-4);
    while (track->IsPlaying())
        track->Update(kFrame);
    EXPECT_EQ(object->GetPosition(), vec2(0.0f, 0.0f));
}

// Two keys 0 -> 10 over 2 s under each blend mode, read at chosen times.
TEST_F(TrackTest, BlendModesBetweenTwoFloatKeys)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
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
        auto track = MakeTrack("Fade" + std::to_string(m_keyNumber), target, "Alpha");
        FloatKey(track, 0.0f, 0.0f, c.mode);
        FloatKey(track, 2.0f, 10.0f, c.mode);
        target->alpha = -1.0f;
        track->ApplyTime(c.time);
        EXPECT_NEAR(target->alpha, c.value, 1e-5) << "mode " << c.mode << " at " << c.time;
    }
}

// "Smooth" at the first key uses the first value twice, at the second-to-last
// key the last value twice.
TEST_F(TrackTest, SmoothRepeatsTheEndValues)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("Curve", target, "Alpha");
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
        track->ApplyTime(c.time);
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
    while (track->GetCurrentTime() + kFrame < 1.0f)
        track->Update(kFrame);
    EXPECT_EQ(target->alpha, -3.0f);
    EXPECT_EQ(target->changes, changes);
    track->Update(kFrame);
    EXPECT_EQ(track->GetCurrentTime(), 1.0f);
    EXPECT_EQ(target->alpha, 4.0f);
    track->Update(kFrame);
    EXPECT_NEAR(target->alpha, 4.0f + 4.0f * (kFrame / 2.0f), 1e-5);
}

// A single key is not stepped: only ApplyTime writes it, and only without actions.
TEST_F(TrackTest, ASingleKeyIsNotStepped)
{
    auto target = Make<CTrackTestTarget>("Target", "CTrackTestTarget");
    auto track = MakeTrack("One", target, "Alpha");
    FloatKey(track, 0.5f, 7.0f);
    target->alpha = -1.0f;
    track->Start(0.0f, true);
    EXPECT_FALSE(track->IsPlaying());
    track->SkipTo(1.0f, 1);
    track->SkipTo(1.0f, 2);
    track->SkipToEdge(1.0f);
    for (int i = 0; i < 100; ++i)
        track->Update(kFrame);
    EXPECT_EQ(target->alpha, -1.0f);
    EXPECT_EQ(track->FindKeyIndex(100.0f), 0);
    track->ApplyTime(0.0f);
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
    ASSERT_TRUE(track->GetKeyValue(0, first));
    ASSERT_TRUE(track->GetKeyValue(1, second));
    ASSERT_NE(first, second);
    EXPECT_EQ(track->FindKeyIndex(0.0f), 0);
    EXPECT_EQ(track->FindKeyIndex(1.0f), 1);
    track->ApplyTime(0.5f);
    EXPECT_EQ(target->alpha, first);
    track->ApplyTime(1.0f);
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
    for (int mode : {kBlendLinear, kBlendSmooth, kBlendJump})
    {
        auto flags = MakeTrack("Flag" + std::to_string(mode), target, "Shown");
        AddKey<CKeyBool>(flags, "CKeyBool", 0.0f, true, mode);
        AddKey<CKeyBool>(flags, "CKeyBool", 2.0f, false, mode);
        auto words = MakeTrack("Word" + std::to_string(mode), target, "Text");
        AddKey<CKeyString>(words, "CKeyString", 0.0f, std::string("one"), mode);
        AddKey<CKeyString>(words, "CKeyString", 2.0f, std::string("two"), mode);
        const float switchAt = mode == kBlendJump ? 1.0f : 2.0f;
        for (float time : {0.5f, 0.99f, 1.0f, 1.5f, 1.99f, 2.0f})
        {
            flags->ApplyTime(time);
            words->ApplyTime(time);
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
        const std::string key = property->GetPrefix().empty() ? property->GetName()
                                                              : property->GetPrefix() + "." + property->GetName();
        EXPECT_EQ(key, c.found) << c.name;
    }
    // The prefixed colour is animated, the plain one left alone.
    auto track = MakeTrack("Shade", target, "Look.Tint");
    AddKey<CKeyColor>(track, "CKeyColor", 0.0f, color(0, 0, 0, 1), kBlendLinear);
    AddKey<CKeyColor>(track, "CKeyColor", 1.0f, color(1, 0.5f, 0, 1), kBlendLinear);
    track->ApplyTime(0.5f);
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
    const auto times = [&]
    {
        std::vector<float> out;
        for (unsigned i = 0; i < track->GetKeyCount(); ++i)
            out.push_back(track->GetKey(i)->GetTimeOffset());
        return out;
    };
    EXPECT_EQ(times(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    late->SetTimeOffset(0.5f);
    EXPECT_EQ(times(), (std::vector<float>{0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(track->FindKeyIndex(0.0f), 0);
    EXPECT_EQ(track->FindKeyIndex(1.5f), 1);
    EXPECT_EQ(track->FindKeyIndex(9.0f), 2);
    EXPECT_EQ(track->GetNearestKey(1.4f)->GetTimeOffset(), 1.0f);
    EXPECT_EQ(track->GetNearestKey(1.6f)->GetTimeOffset(), 2.0f);
    float value = 0.0f;
    EXPECT_TRUE(track->GetKeyValue(0, value));
    EXPECT_EQ(value, 30.0f);
    EXPECT_FALSE(track->GetKeyValue(3, value));
    vec2 wrong;
    EXPECT_FALSE(track->GetKeyValue(0, wrong));
    EXPECT_FALSE(track->SetKeyValue(0, 4.0f)) << "float keys are not written through the track";
    // A key removed from the scene leaves the list.
    m_scene->DestroyObject(late->GetGUID());
    EXPECT_EQ(times(), (std::vector<float>{1.0f, 2.0f}));
}

// The quaternion blend: equal rotations stay, q and -q give q.
TEST(KeyBlend, QuaternionSlerpOfEqualAndOppositeRotations)
{
    const quaternion q(0.0f, 0.6f, 0.0f, 0.8f);
    const quaternion minus(-0.0f, -0.6f, -0.0f, -0.8f);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        const quaternion same = QuaternionSlerp(q, q, t);
        EXPECT_NEAR(same.y, 0.6f, 1e-6) << t;
        EXPECT_NEAR(same.w, 0.8f, 1e-6) << t;
        const quaternion r = QuaternionSlerp(q, minus, t);
        EXPECT_NEAR(r.y, 0.6f, 1e-6) << t;
        EXPECT_NEAR(r.w, 0.8f, 1e-6) << t;
    }
}
} // namespace Tarvo::Test
