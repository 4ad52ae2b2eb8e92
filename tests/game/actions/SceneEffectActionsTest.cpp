// The actions on the special-effect objects of a scene: an impulse on a
// physics body (fixed, random, zero, not finite), a cloth's new wave table, a
// sudden zoom of an object's scale in frames of 1/64 s, and a scene rendered
// into its texture on the null renderer.
#include "ActionTestSupport.h"
#include "game/actions/SceneEffectActions.h"

#include "effects/Cloth.h"
#include "effects/Physics2D.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/WidgetSupport.h"

#include "support/FakeScreenProject.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <limits>


using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// A power of two, so adding up frame times in float is exact: 32 frames make precisely 0.5 s, and
// the tests can name the frame in which something ends.
constexpr float kSceneEffectActionsFrame = 1.0f / 64.0f;

// Adds a null renderer and a project to the scene of the base fixture. The impulse tests also load
// a small hierarchy of their own through LoadSign; the other tests leave its members null.
class SceneEffectActionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The static local makes the registration run once per process, however many tests use the
        // fixture; later tests reuse the stored result.
        static const bool registered = []
        {
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        // The renderer has to be in its service slot before the tests make scene objects and draw
        // frames with them.
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_project = std::make_shared<FakeScreenProject>();
        m_scene->SetProject(m_project);
    }
    void TearDown() override
    {
        // The hierarchy is null in tests that never call LoadSign, hence the check before it is
        // finalized.
        if (m_physics && m_physics->IsAlive())
            m_physics->Finalize();
        m_physics.reset();
        // The renderer is finalized only after the base fixture has torn down, so that it outlasts
        // the scene that draws with it.
        ActionFixture::TearDown();
        // Finalize is called through the concrete class, so the interface pointer is cast first. A
        // null renderer, left when SetUp stopped early, is skipped here.
        if (const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
    }
    // The running number keeps the action names of one test apart.
    std::shared_ptr<CActionLogic> Action(const std::string& className)
    {
        return Make<CActionLogic>("Action" + std::to_string(++m_count), className);
    }
    // A game scene holding the physics object "Sign" with a point body of mass 1.
    void LoadSign()
    {
        // The body hangs under the child named "PhysicsBody", which is where the sign picks it up.
        // The action lies in the same hierarchy as its target.
        const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                                "<OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\">\n"
                                "<OBJECT NAME=\"Sign\" CLASSNAME=\"CPhysicsObject2D\">\n"
                                "<OBJECT NAME=\"PhysicsBody\" CLASSNAME=\"CHierarchyObject\">\n"
                                "<OBJECT NAME=\"Body\" CLASSNAME=\"CPhysicsBodyPoint2D\"/>\n"
                                "</OBJECT>\n</OBJECT>\n"
                                "<OBJECT NAME=\"Push\" CLASSNAME=\"CForceImpulseAction\"/>\n"
                                "</OBJECT>\n</HIERARCHY>\n";
        m_physics = CreateHierarchy(false);
        // The reader is given a pointer to these bytes, so they must stay alive until loading is
        // done.
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(m_physics->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "sign"), true));
        // Paths join object names with dots, starting below the root. A missing object or one of
        // another class gives null from the cast, which the assertion after these lines catches.
        m_sign = std::dynamic_pointer_cast<CPhysicsObject2D>(m_physics->FindObjectByPath("Sign"));
        m_body = std::dynamic_pointer_cast<CPhysicsBodyPoint2D>(m_physics->FindObjectByPath("Sign.PhysicsBody.Body"));
        m_push = std::dynamic_pointer_cast<CActionLogic>(m_physics->FindObjectByPath("Push"));
        ASSERT_TRUE(m_sign && m_body && m_push);
        // Makes sure that the sign really uses the loaded body; otherwise the measured velocity
        // would say nothing about the pushes.
        ASSERT_EQ(m_sign->GetBody(), m_body);
        Refer(*m_push, "Target", m_sign);
    }
    // The impulse the body took: its velocity after one physics step of 1/60 s
    // (mass 1) times the rate; the velocity is cleared for the next push.
    vec2 TakenImpulse()
    {
        // An impulse of (6, 8) on mass 1 leaves a velocity of (0.1, 0.1333) after a step of 1/60
        // s, and times 60 that is (6, 8) again. The body must be at rest beforehand, so clearing
        // the velocity keeps two pushes from adding up.
        m_physics->Update(CPhysicsObject2D::kStep);
        const vec2 velocity = m_body->GetVelocity();
        m_body->SetVelocity(vec2());
        return vec2(velocity.x * CPhysicsObject2D::kStepRate, velocity.y * CPhysicsObject2D::kStepRate);
    }
    static std::string Fired(float x, float y)
    {
        char line[96];
        // %f prints six decimals, so the expected line for (6, 8) ends in "[6.000000, 8.000000]".
        // The numbers have to match to the last printed digit.
        std::snprintf(line, sizeof line, "ForceImpulseAction FIRED! [%f, %f]", double(x), double(y));
        return line;
    }
    // A frame of the scene: the update, then the draw-order pass.
    void Frame()
    {
        // A render request made by an action is carried out within this frame: afterwards the
        // texture exists and the request is cleared.
        m_scene->GetRoot()->Update(kSceneEffectActionsFrame);
        m_renderer->SetNextId(1);
        std::static_pointer_cast<CHierarchyObject>(m_scene->GetRoot())->UpdateDrawOrder();
    }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<FakeScreenProject> m_project;
    std::shared_ptr<CHierarchy> m_physics;
    std::shared_ptr<CPhysicsObject2D> m_sign;
    std::shared_ptr<CPhysicsBodyPoint2D> m_body;
    std::shared_ptr<CActionLogic> m_push;
    int m_count = 0;
};

// "Direction" (3, 4) and "Value" 10: the impulse (6, 8), logged.
TEST_F(SceneEffectActionsTest, AFixedImpulseGoesAlongTheUnitDirection)
{
    LoadSign();
    // The direction has length 5, so its unit vector is (0.6, 0.8), and a value of 10 makes the
    // impulse (6, 8). Without that scaling to unit length it would be (30, 40).
    SetText(*m_push, "Direction", "3:4");
    SetText(*m_push, "Value", "10");
    LogCapture log;
    EXPECT_TRUE(m_push->FireAction());
    const vec2 impulse = TakenImpulse();
    EXPECT_NEAR(impulse.x, 6.0f, 1e-4f);
    EXPECT_NEAR(impulse.y, 8.0f, 1e-4f);
    EXPECT_EQ(log.Count(Fired(6.0f, 8.0f)), 1u);

    // The bounds count only with "Randomize value".
    SetText(*m_push, "Min value", "1");
    SetText(*m_push, "Max value", "2");
    // The value 10 lies outside the bounds 1 to 2, yet the result is still 6 along x, so the
    // bounds were not applied.
    EXPECT_TRUE(m_push->FireAction());
    EXPECT_NEAR(TakenImpulse().x, 6.0f, 1e-4f);
}

// Random strength and angle: the source's next two draws, strength first.
TEST_F(SceneEffectActionsTest, ARandomImpulseTakesStrengthThenAngleFromTheSource)
{
    LoadSign();
    SetText(*m_push, "Randomize value", "1");
    SetText(*m_push, "Randomize direction", "1");
    SetText(*m_push, "Min value", "100");
    SetText(*m_push, "Max value", "300");
    for (const uint32_t seed : {5u, 77u})
    {
        SCOPED_TRACE(seed);
        // The seed is set twice: first the test takes the two draws itself to work out the result,
        // then the source is set back so that the action takes the same two.
        SeedRandom(seed);
        // A draw becomes a fraction from 0 to 0.9999 in steps of 0.0001. With bounds 100 and 300 a
        // fraction of 0.25 gives a strength of 150, and the upper bound itself is never reached.
        const float r1 = float(NextRandom() % 10000u) / 10000.0f;
        const float r2 = float(NextRandom() % 10000u) / 10000.0f;
        const float strength = 100.0f + 200.0f * r1;
        // The second fraction is spread over a full turn in radians; swapping the two draws would
        // change both the length and the angle.
        const float angle = r2 * 6.2831855f;
        SeedRandom(seed);
        LogCapture log;
        EXPECT_TRUE(m_push->FireAction());
        const float x = std::cos(angle) * strength;
        const float y = std::sin(angle) * strength;
        // Compared as text with six decimals, so the float arithmetic above has to give the same
        // digits as the action's own.
        EXPECT_EQ(log.Count(Fired(x, y)), 1u) << testing::PrintToString(log.Lines());
        const vec2 impulse = TakenImpulse();
        // The tolerance is wider than for the fixed impulse, since larger values pass through the
        // division and multiplication by the step rate.
        EXPECT_NEAR(impulse.x, x, 1e-2f);
        EXPECT_NEAR(impulse.y, y, 1e-2f);
    }
    // Equal bounds: always that strength.
    SetText(*m_push, "Min value", "50");
    SetText(*m_push, "Max value", "50");
    EXPECT_TRUE(m_push->FireAction());
    // The angle is still random here, so the length is checked and not the two components.
    const vec2 impulse = TakenImpulse();
    EXPECT_NEAR(std::hypot(impulse.x, impulse.y), 50.0f, 1e-2f);
}

// A zero direction pushes with nothing but still logs and answers true; an
// impulse that is not finite is refused; no target answers false.
TEST_F(SceneEffectActionsTest, ZeroNonFiniteAndMissingImpulses)
{
    LoadSign();
    {
        // Neither the direction nor the value has been set yet, so this push runs on what the
        // object holds after loading.
        LogCapture log;
        EXPECT_TRUE(m_push->FireAction());
        EXPECT_EQ(log.Count(Fired(0.0f, 0.0f)), 1u);
        EXPECT_EQ(TakenImpulse(), vec2(0.0f, 0.0f));
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In each row a single input is not finite while the others are ordinary numbers, so strength
    // and direction are each tested by themselves.
    const struct
    {
        const char* what;
        float value;
        vec2 direction;
    } refused[] = {{"endless strength", inf, vec2(3.0f, 4.0f)},
                   {"strength not a number", nan, vec2(1.0f, 0.0f)},
                   {"direction not a number", 10.0f, vec2(nan, 1.0f)}};
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.what);
        // Set as typed values and not as text, because property text such as "nan" would be
        // refused before it reached the action.
        ASSERT_TRUE(SetPropertyValue(*m_push, "Value", c.value));
        ASSERT_TRUE(m_push->FindProperty("Direction", "")->SetValue(c.direction));
        LogCapture log;
        EXPECT_FALSE(m_push->FireAction());
        EXPECT_EQ(log.Count("is not finite"), 1u);
        EXPECT_EQ(log.Count("ForceImpulseAction FIRED!"), 0u);
        // Comparing with zero also catches a body spoiled by the push, since NaN is not equal to
        // anything.
        EXPECT_EQ(TakenImpulse(), vec2(0.0f, 0.0f));
    }
    Refer(*m_push, "Target", nullptr);
    EXPECT_FALSE(m_push->FireAction());
}

// The cloth takes the table as its relative points and rebuilds from it,
// waving on from its present shape.
TEST_F(SceneEffectActionsTest, TheClothTakesTheNewPointTable)
{
    const auto cloth = Make<CCloth2D>("Flag", "CCloth2D");
    ASSERT_NE(cloth, nullptr);
    SetText(*cloth, "Width", "100");
    SetText(*cloth, "Height", "50");
    const auto change = Action("CChangeClothParams");
    ASSERT_NE(change, nullptr);
    // Rows are parted by a backslash and an n, two characters and not a line break. A row holds
    // the grid position, then amplitude, speed and shift along x, then the same along y: the first
    // row gives an x amplitude of 4, the third a y amplitude of 1.5 with speed 3 and shift 0.25.
    const std::string table = "0,0; 4; 2; 0; 0; 0; 0\\n1,0; 0; 0; 0; 0; 0; 0\\n1,1; 0; 0; 0; 1.5; 3; 0.25";
    SetText(*change, "Points Description Relative", table);
    Refer(*change, "Target", cloth);
    LogCapture log;
    EXPECT_TRUE(change->FireAction());
    EXPECT_EQ(log.Count("CChangeClothParams::DoFireAction"), 1u);
    // The cloth spells this property with one space fewer than the action does; the lookup goes by
    // name, so both spellings must be kept as they are.
    EXPECT_EQ(Text(*cloth, "Points DescriptionRelative"), table);
    EXPECT_TRUE(cloth->IsIncremental());
    const std::vector<SClothPoint>& points = cloth->GetControlPoints();
    // The point is found by its amplitude, so the test does not depend on the order of the control
    // points. The wave count is checked first because a point may have no wave to ask for.
    const auto found = std::find_if(points.begin(), points.end(), [](const SClothPoint& point)
                                    { return point.GetWaveCount() > 0 && point.GetWave(0).yAmplitude == 1.5f; });
    ASSERT_NE(found, points.end()) << "the third point's wave";
    EXPECT_EQ(found->GetWave(0).ySpeed, 3.0f);
    EXPECT_EQ(found->GetWave(0).yShift, 0.25f);
    // The x amplitude of the first row must have arrived too, so more than one row was read.
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const SClothPoint& point)
                            { return point.GetWaveCount() > 0 && point.GetWave(0).xAmplitude == 4.0f; }));

    Refer(*change, "Target", nullptr);
    EXPECT_FALSE(change->FireAction());
}

// (1, 1) -> (2, 2) over 0.5 s: half way after 16 frames, exactly the end from
// frame 32 on; firing again starts over. Short, zero and endless times count
// as 0.01 s.
TEST_F(SceneEffectActionsTest, ASuddenZoomScalesItsTargetFrameByFrame)
{
    const auto sprite = Make<CHierarchyObject2D>("Sprite", "CHierarchyObject2D");
    const auto zoom = Action("CSuddenZoomAction");
    ASSERT_TRUE(sprite && zoom);
    Refer(*zoom, "Zoom target", sprite);
    SetText(*zoom, "Zoom time", "0.5");
    // Firing only starts the zoom; the scale moves with the scene updates that follow.
    EXPECT_TRUE(zoom->FireAction());
    EXPECT_EQ(sprite->GetScale(), vec2(1.0f, 1.0f)) << "nothing at firing";
    for (int i = 0; i < 16; ++i)
        m_scene->Update(kSceneEffectActionsFrame);
    // 16 frames are 0.25 s, half of the zoom time, so the scale is half way between 1 and 2.
    EXPECT_NEAR(sprite->GetScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(sprite->GetScale().y, 1.5f, 1e-5f);
    for (int i = 0; i < 16; ++i)
        m_scene->Update(kSceneEffectActionsFrame);
    // Compared exactly: at the end the scale must be the end value itself, not a sum of steps
    // close to it.
    EXPECT_EQ(sprite->GetScale(), vec2(2.0f, 2.0f));
    m_scene->Update(kSceneEffectActionsFrame);
    EXPECT_EQ(sprite->GetScale(), vec2(2.0f, 2.0f)) << "stays at the end";

    EXPECT_TRUE(zoom->FireAction());
    m_scene->Update(kSceneEffectActionsFrame);
    // One frame is 1/64 of a second, so the scale is 1 + 0.015625 / 0.5 = 1.03125. Going on from
    // the old end would give 2 or more.
    EXPECT_NEAR(sprite->GetScale().x, 1.0f + kSceneEffectActionsFrame / 0.5f, 1e-5f) << "from the start again";

    // Set as numbers: a property text "nan" or "inf" is refused before it
    // reaches the action, a value of the float itself is not.
    for (const float time : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(time);
        ASSERT_TRUE(SetPropertyValue(*zoom, "Zoom time", time));
        EXPECT_TRUE(zoom->FireAction());
        // The action writes the corrected time back into its property. NaN needs care in such a
        // limit, since a plain comparison with it is false either way.
        EXPECT_EQ(Text(*zoom, "Zoom time"), "0.01");
        // One frame lasts 0.015625 s, longer than the 0.01 s of the zoom, so a single update takes
        // it to its end.
        m_scene->Update(kSceneEffectActionsFrame);
        EXPECT_EQ(sprite->GetScale(), vec2(2.0f, 2.0f)) << "done in the first frame of at least 0.01 s";
    }
    Refer(*zoom, "Zoom target", nullptr);
    EXPECT_FALSE(zoom->FireAction());
}

// A zoom whose target goes while it runs runs on to its end, touching nothing.
TEST_F(SceneEffectActionsTest, ASuddenZoomWhoseTargetGoesRunsToItsEnd)
{
    auto sprite = Make<CHierarchyObject2D>("Sprite", "CHierarchyObject2D");
    const auto other = Make<CHierarchyObject2D>("Other", "CHierarchyObject2D");
    // Cast to the concrete class because the test asks it IsRunning.
    const auto zoom = std::dynamic_pointer_cast<CSuddenZoomAction>(Action("CSuddenZoomAction"));
    ASSERT_TRUE(sprite && other && zoom);
    Refer(*zoom, "Zoom target", sprite);
    SetText(*zoom, "Zoom time", "0.25");
    EXPECT_TRUE(zoom->FireAction());
    // The zoom lasts 0.25 s, which is 16 frames: 4 before the target goes, 11 after it while the
    // zoom still runs, and one more that ends it.
    for (int i = 0; i < 4; ++i)
        m_scene->Update(kSceneEffectActionsFrame);
    m_scene->DestroyObject(sprite);
    // Drops the test's own reference as well, so that it does not keep the destroyed sprite in
    // memory while the zoom runs on.
    sprite.reset();
    for (int i = 0; i < 11; ++i)
        m_scene->Update(kSceneEffectActionsFrame);
    EXPECT_TRUE(zoom->IsRunning());
    m_scene->Update(kSceneEffectActionsFrame);
    EXPECT_FALSE(zoom->IsRunning()) << "ended after 0.25 s";
    EXPECT_EQ(other->GetScale(), vec2(1.0f, 1.0f));
}

// A 1024 x 768 scene rendered into its texture at the downscale asked for
// (kept within 1..16); a name in another case finds no scene; of two scenes
// of one name only the first renders.
TEST_F(SceneEffectActionsTest, RenderToTextureAsksTheFirstSceneOfItsName)
{
    // The order of making matters: the scene made first is the one expected to answer for the
    // shared name.
    const auto first = Make<CBaseScene2D>("First", "CBaseScene2D");
    const auto second = Make<CBaseScene2D>("Second", "CBaseScene2D");
    const auto render = Action("CRenderToTextureAction");
    ASSERT_TRUE(first && second && render);
    SetText(*first, "Render Texture Name", "Snapshot");
    SetText(*second, "Render Texture Name", "Snapshot");
    SetText(*render, "Texture Name", "Snapshot");
    EXPECT_FALSE(render->IsGamePlayAction());
    // The texture is 1024 x 768 divided by the downscale: 4 gives 256 x 192. The values 0 and -3
    // are raised to 1 and give the full size, and 40 is lowered to 16 and gives 64 x 48.
    const struct
    {
        const char* downscale;
        uint32_t width;
        uint32_t height;
    } cases[] = {{"4", 256, 192}, {"0", 1024, 768}, {"-3", 1024, 768}, {"40", 64, 48}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.downscale);
        CKelm::RunFinalizeCallbacks();
        SetText(*render, "Render Texture Downscale", c.downscale);
        // Firing only leaves a request with the scene; the texture is rendered in the frame below.
        EXPECT_TRUE(render->FireAction());
        EXPECT_TRUE(first->IsRenderToTextureRequested());
        EXPECT_FALSE(second->IsRenderToTextureRequested()) << "the first of the name only";
        Frame();
        // The texture is reached through the class and not through a scene object, so its name is
        // checked to tell for which scene name it was made.
        const std::shared_ptr<IGfxRenderTexture> texture = CBaseScene2D::GetSharedRenderTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetName(), "Snapshot");
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        // The request lasts for one frame, so each round has to fire again.
        EXPECT_FALSE(first->IsRenderToTextureRequested());
    }
    for (const char* other : {"snapshot", "Elsewhere"})
    {
        SCOPED_TRACE(other);
        SetText(*render, "Texture Name", other);
        // The action answers true even when no scene has the name; that nothing happened shows
        // only in the missing requests.
        EXPECT_TRUE(render->FireAction());
        EXPECT_FALSE(first->IsRenderToTextureRequested());
        EXPECT_FALSE(second->IsRenderToTextureRequested());
    }
}

// The editor's choices for the downscale, each rendering the 1024 x 768
// scene at its size divided by the choice.
TEST_F(SceneEffectActionsTest, RenderToTextureOffersTheDownscalesTheSceneRendersAt)
{
    // The field is read from the type's description, so the list can be had without making an
    // action first.
    const std::shared_ptr<CClassField> field =
        CRTTISystem::Get().FindType("CRenderToTextureAction")->FindField("Render Texture Downscale", "");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetListProvider(), nullptr);
    // The first call fetches the provider and the second runs it to build the list.
    const std::shared_ptr<CDropDownList> list = field->GetListProvider()();
    ASSERT_NE(list, nullptr);
    // Sizes are cut down to whole pixels: 1024 / 3 = 341.33 gives 341, while 768 / 3 is exactly
    // 256.
    const struct
    {
        int value;
        const char* name;
        uint32_t width;
        uint32_t height;
    } choices[] = {{1, "1", 1024, 768}, {2, "2", 512, 384}, {3, "3", 341, 256},
                   {4, "4", 256, 192},  {8, "8", 128, 96},  {16, "16", 64, 48}};
    // Asserted before the loop, which runs over the list's count and uses it to index choices; a
    // longer list would read past the table.
    ASSERT_EQ(list->GetItemCount(), int(std::size(choices)));
    const auto scene = Make<CBaseScene2D>("Scene", "CBaseScene2D");
    const auto render = Action("CRenderToTextureAction");
    ASSERT_TRUE(scene && render);
    SetText(*scene, "Render Texture Name", "Snapshot");
    SetText(*render, "Texture Name", "Snapshot");
    for (int i = 0; i < list->GetItemCount(); ++i)
    {
        SCOPED_TRACE(choices[i].name);
        EXPECT_EQ(list->GetItemIntValue(i), choices[i].value);
        EXPECT_EQ(list->GetItemName(i), choices[i].name);
        CKelm::RunFinalizeCallbacks();
        // The value set comes from the list itself, so what is rendered is what the editor really
        // offers, not the table's idea of it.
        SetText(*render, "Render Texture Downscale", std::to_string(list->GetItemIntValue(i)));
        EXPECT_TRUE(render->FireAction());
        Frame();
        const std::shared_ptr<IGfxRenderTexture> texture = CBaseScene2D::GetSharedRenderTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), choices[i].width);
        EXPECT_EQ(texture->GetHeight(), choices[i].height);
    }
}
} // namespace
