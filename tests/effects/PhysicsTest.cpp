// The mass-spring physics: hand-computed steps of a body after an impulse and
// of a body on a spring joint (32-bit floats, one step of 1/60 s per frame),
// sleep and waking, frames of time 0, immovable bodies (mass 0 or less), the
// rest length measured at the first load, the physics body group, and a
// damped spring that comes to rest at its rest length.
#include "effects/Physics2D.h"

#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include "SceneFixture.h"

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const char* const kGuidPrefix = "4096:8:0:0:0:0:0:0:0:";

std::string Guid(int n)
{
    return kGuidPrefix + std::to_string(n) + ":0";
}

// A scene of a fixed "Hook" (GUID 2) at hook, a physics object "Sign" (GUID
// 3) at sign whose body (GUID 5) lies in its "PhysicsBody" group, and, when
// joint is not empty, a spring joint (GUID 6) with the joint's properties.
std::string PhysicsScene(const std::string& hook, const std::string& sign, const std::string& body,
                         const std::string& joint)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "<OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" +
                      Guid(1) +
                      "\">\n"
                      "<OBJECT NAME=\"Hook\" CLASSNAME=\"CHierarchyObject2D\" GUID=\"" +
                      Guid(2) + "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">" + hook +
                      "</PROPERTY></SCHEMA></OBJECT>\n"
                      "<OBJECT NAME=\"Sign\" CLASSNAME=\"CPhysicsObject2D\" GUID=\"" +
                      Guid(3) + "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">" + sign +
                      "</PROPERTY></SCHEMA>\n"
                      "<OBJECT NAME=\"PhysicsBody\" CLASSNAME=\"CHierarchyObject\" GUID=\"" +
                      Guid(4) +
                      "\">\n"
                      "<OBJECT NAME=\"Body\" CLASSNAME=\"CPhysicsBodyPoint2D\" GUID=\"" +
                      Guid(5) + "\"><SCHEMA>" + body + "</SCHEMA></OBJECT>\n</OBJECT>\n</OBJECT>\n";
    if (!joint.empty())
        xml += "<OBJECT NAME=\"Spring\" CLASSNAME=\"CSpringJoint2D\" GUID=\"" + Guid(6) + "\"><SCHEMA>" + joint +
               "</SCHEMA></OBJECT>\n";
    return xml + "</OBJECT>\n</HIERARCHY>\n";
}

std::string Property(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

class PhysicsTest : public SceneFixture
{
protected:
    bool Load(const std::string& xml, bool editor = false)
    {
        m_loaded = LoadScene(xml, editor);
        if (!m_loaded)
            return false;
        m_sign = Find<CPhysicsObject2D>(m_loaded, "Sign");
        m_hook = Find<CHierarchyObject2D>(m_loaded, "Hook");
        m_body = Find<CPhysicsBodyPoint2D>(m_loaded, "Sign.PhysicsBody.Body");
        m_joint = Find<CSpringJoint2D>(m_loaded, "Spring");
        return m_sign && m_hook && m_body;
    }
    // A frame of the scene at 60 frames a second.
    void Frame(float dt = 1.0f / 60.0f) { m_loaded->Update(dt); }

    std::shared_ptr<CHierarchy> m_loaded;
    std::shared_ptr<CPhysicsObject2D> m_sign;
    std::shared_ptr<CHierarchyObject2D> m_hook;
    std::shared_ptr<CPhysicsBodyPoint2D> m_body;
    std::shared_ptr<CSpringJoint2D> m_joint;
};

TEST_F(PhysicsTest, ABodyAfterAnImpulseMovesWithTheVelocityItGot)
{
    ASSERT_TRUE(Load(PhysicsScene("0:0", "0:0", "", "")));
    ASSERT_EQ(m_sign->GetBody(), m_body);
    EXPECT_TRUE(m_body->IsAwake()) << "a game scene wakes its bodies at load";
    m_sign->AddImpulse(vec2(2.0f, 0.0f));
    // h = 1/60 = 0.016666668; the position moves with the velocity from
    // before the step: v = 2 h = 0.033333335 after step 1, x = (k - 1) v h.
    const float expected[5][2] = {{0.0f, 0.033333335f},
                                  {0.00055555563f, 0.033333335f},
                                  {0.0011111113f, 0.033333335f},
                                  {0.0016666669f, 0.033333335f},
                                  {0.0022222225f, 0.033333335f}};
    for (int step = 0; step < 5; ++step)
    {
        Frame();
        EXPECT_NEAR(m_sign->GetGlobalPosition().x, expected[step][0], 1e-8f) << "step " << step + 1;
        EXPECT_EQ(m_sign->GetGlobalPosition().y, 0.0f) << "step " << step + 1;
        EXPECT_FLOAT_EQ(m_body->GetVelocity().x, expected[step][1]) << "step " << step + 1;
        EXPECT_TRUE(m_body->IsAwake()) << "step " << step + 1;
    }
}

TEST_F(PhysicsTest, ABodyOnAStretchedSpringIsPulledTowardsTheOtherEnd)
{
    // Node A the sign at (0, 0), node B the hook at (10, 0); x0 5, k 2, b 1, mass 1.
    // a = (|d| - 5) (2 x -1) - 1 (n . v) along n, the unit vector from the hook to the sign:
    // step 1: x 0, v = 10 h = 0.16666667; step 2: x = v h, a = -10 + 0.16666667 ...
    const std::string joint = Property("Node A", Guid(3)) + Property("Node B", Guid(2)) + Property("x0", "5") +
                              Property("Init rest from position", "0");
    const float expected[5][2] = {{0.0f, 0.16666667f},
                                  {0.0027777781f, 0.33055556f},
                                  {0.0082870377f, 0.49162036f},
                                  {0.016480710f, 0.64981711f},
                                  {0.027310997f, 0.80510414f}};

    ASSERT_TRUE(Load(PhysicsScene("10:0", "0:0", "", joint)));
    ASSERT_NE(m_joint, nullptr);
    EXPECT_EQ(m_body->GetJointCount(), 1u);
    EXPECT_EQ(m_joint->GetRestLength(), 5.0f);
    for (int step = 0; step < 5; ++step)
    {
        Frame();
        EXPECT_NEAR(m_sign->GetGlobalPosition().x, expected[step][0], 1e-6f) << "step " << step + 1;
        EXPECT_NEAR(m_body->GetVelocity().x, expected[step][1], 1e-6f) << "step " << step + 1;
        EXPECT_EQ(m_body->GetVelocity().y, 0.0f);
    }
    EXPECT_EQ(m_hook->GetGlobalPosition().x, 10.0f) << "the hook has no body";

    // The same joint with the sign as node B at (10, 0) and the hook as node A
    // at (0, 0): the mirror image, again towards the hook.
    const std::string mirrored = Property("Node A", Guid(2)) + Property("Node B", Guid(3)) + Property("x0", "5") +
                                 Property("Init rest from position", "0");
    ASSERT_TRUE(Load(PhysicsScene("0:0", "10:0", "", mirrored)));
    for (int step = 0; step < 5; ++step)
    {
        Frame();
        EXPECT_NEAR(m_sign->GetGlobalPosition().x, 10.0f - expected[step][0], 1e-5f) << "step " << step + 1;
        EXPECT_NEAR(m_body->GetVelocity().x, -expected[step][1], 1e-6f) << "step " << step + 1;
    }
}

TEST_F(PhysicsTest, AForceAcceleratesFromTheNextStepOnAndAFrameOfTimeZeroStepsNothing)
{
    ASSERT_TRUE(Load(PhysicsScene("0:0", "0:0", "", "")));
    m_sign->AddForce(vec2(0.0f, 60.0f));
    Frame(0.0f);
    EXPECT_EQ(m_body->GetVelocity().y, 0.0f) << "a frame of time 0 does not step";
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_body->GetVelocity().y, 1.0f) << "a long frame is still one step of 1/60 s";
    EXPECT_EQ(m_sign->GetGlobalPosition().y, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(m_body->GetVelocity().y, 2.0f);
    EXPECT_NEAR(m_sign->GetGlobalPosition().y, 1.0f / 60.0f, 1e-7f);
    Frame(std::nanf(""));
    EXPECT_FLOAT_EQ(m_body->GetVelocity().y, 2.0f) << "a frame whose time is not a number does not step";
}

TEST_F(PhysicsTest, ASlowBodyFallsAsleepAndAForceOrTheEndOfADragWakesIt)
{
    ASSERT_TRUE(Load(PhysicsScene("0:0", "0:0", "", "")));
    m_body->SetVelocity(vec2(0.0009f, 0.0f)); // speed^2 = 0.00000081 < 0.000001
    Frame();
    EXPECT_FALSE(m_body->IsAwake());
    const float x = m_sign->GetGlobalPosition().x;
    Frame();
    EXPECT_EQ(m_sign->GetGlobalPosition().x, x) << "an asleep body is not stepped";
    m_sign->DragEnd(nullptr);
    EXPECT_TRUE(m_body->IsAwake()) << "the end of a drag wakes the body";
    Frame();
    EXPECT_GT(m_sign->GetGlobalPosition().x, x);
    EXPECT_FALSE(m_body->IsAwake()) << "still slow: asleep again";
    m_sign->AddForce(vec2(0.0f, 60.0f));
    EXPECT_TRUE(m_body->IsAwake()) << "a force wakes the body";
    Frame();
    EXPECT_FLOAT_EQ(m_body->GetVelocity().y, 1.0f);
    EXPECT_TRUE(m_body->IsAwake());
}

TEST_F(PhysicsTest, AMassOfZeroOrLessMakesTheBodyImmovable)
{
    for (const char* mass : {"0", "-3"})
    {
        ASSERT_TRUE(Load(PhysicsScene("10:0", "0:0", Property("Mass", mass),
                                      Property("Node A", Guid(3)) + Property("Node B", Guid(2)) +
                                          Property("x0", "5") + Property("Init rest from position", "0"))))
            << mass;
        EXPECT_EQ(m_body->GetInverseMass(), 0.0f) << mass;
        m_sign->AddImpulse(vec2(100.0f, 100.0f));
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(m_sign->GetGlobalPosition().x, 0.0f) << mass;
        EXPECT_EQ(m_sign->GetGlobalPosition().y, 0.0f) << mass;
        EXPECT_EQ(m_body->GetVelocity().x, 0.0f) << mass;
        EXPECT_FALSE(m_body->IsAwake()) << mass;
    }
    // A mass set later through the property takes effect at once.
    ASSERT_TRUE(SetPropertyValue(*m_body, "Mass", 4.0f));
    EXPECT_EQ(m_body->GetInverseMass(), 0.25f);
    ASSERT_TRUE(SetPropertyValue(*m_body, "Mass", 0.0f));
    EXPECT_EQ(m_body->GetInverseMass(), 0.0f);
    ASSERT_TRUE(SetPropertyValue(*m_body, "Mass", 1e-45f));
    EXPECT_EQ(m_body->GetInverseMass(), 0.0f) << "an inverse that is not finite is immovable too";
}

TEST_F(PhysicsTest, ALoadedMassIsUsedFromTheFirstStep)
{
    ASSERT_TRUE(Load(PhysicsScene("0:0", "0:0", Property("Mass", "2"), "")));
    EXPECT_EQ(m_body->GetInverseMass(), 0.5f);
    m_sign->AddImpulse(vec2(6.0f, 0.0f));
    Frame();
    EXPECT_FLOAT_EQ(m_body->GetVelocity().x, 3.0f / 60.0f);
}

TEST_F(PhysicsTest, TheRestLengthIsMeasuredAtTheFirstLoadInAGameSceneOnly)
{
    const std::string joint = Property("Node A", Guid(3)) + Property("Node B", Guid(2));
    ASSERT_TRUE(Load(PhysicsScene("3:4", "0:0", "", joint)));
    EXPECT_EQ(m_joint->GetRestLength(), 5.0f);
    EXPECT_TRUE(m_joint->HasRestLength());
    Frame();
    EXPECT_EQ(m_sign->GetGlobalPosition().x, 0.0f) << "a spring at its rest length pulls nothing";

    // Already initialized: the rest length stays although the nodes lie elsewhere.
    ASSERT_TRUE(Load(PhysicsScene("30:40", "0:0", "", joint + Property("x0", "7") + Property("initialized", "1"))));
    EXPECT_EQ(m_joint->GetRestLength(), 7.0f);

    // Only one end: measured from the joint's own place.
    ASSERT_TRUE(Load(PhysicsScene("0:0", "6:8", "", Property("Node A", Guid(3)))));
    EXPECT_EQ(m_joint->GetRestLength(), 10.0f);

    // An editor hierarchy measures nothing and does not wake the body.
    ASSERT_TRUE(Load(PhysicsScene("3:4", "0:0", "", joint), true));
    EXPECT_EQ(m_joint->GetRestLength(), 0.0f);
    EXPECT_FALSE(m_joint->HasRestLength());
    EXPECT_FALSE(m_body->IsAwake());
}

TEST_F(PhysicsTest, ADampedSpringComesToRestAtItsRestLength)
{
    // The sign hangs 100 pixels below the hook on a spring of rest length 60.
    const std::string joint = Property("Node A", Guid(3)) + Property("Node B", Guid(2)) + Property("x0", "60") +
                              Property("k", "4") + Property("Init rest from position", "0");
    ASSERT_TRUE(Load(PhysicsScene("200:0", "200:100", "", joint)));
    float nearest = 100.0f;
    for (int i = 0; i < 600; ++i)
    {
        Frame();
        nearest = std::min(nearest, m_sign->GetGlobalPosition().y);
    }
    EXPECT_LT(nearest, 60.0f) << "it swings up past the rest length";
    EXPECT_GT(nearest, 20.0f);
    for (int i = 0; i < 2400 && m_body->IsAwake(); ++i)
        Frame();
    EXPECT_FALSE(m_body->IsAwake());
    EXPECT_NEAR(m_sign->GetGlobalPosition().y, 60.0f, 0.05f);
    EXPECT_NEAR(m_sign->GetGlobalPosition().x, 200.0f, 1e-4f);
}

TEST_F(PhysicsTest, TwoBodiesInTheGroupWarnAndTheFirstIsUsed)
{
    const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n") +
                            "<OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + Guid(1) + "\">\n" +
                            "<OBJECT NAME=\"Crate\" CLASSNAME=\"CPhysicsObject2D\" GUID=\"" + Guid(2) + "\">\n" +
                            "<OBJECT NAME=\"PhysicsBody_a\" CLASSNAME=\"CPhysicsBodyPoint2D\" GUID=\"" + Guid(3) +
                            "\"/>\n" + "<OBJECT NAME=\"PhysicsBody_b\" CLASSNAME=\"CPhysicsBodyPoint2D\" GUID=\"" +
                            Guid(4) + "\"/>\n</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
    LogCapture log;
    m_loaded = LoadScene(xml);
    ASSERT_NE(m_loaded, nullptr);
    auto crate = Find<CPhysicsObject2D>(m_loaded, "Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(log.Count("Object Root.Crate has more than one physics body! Using first one!"), 1u);
    EXPECT_EQ(crate->GetBody(), Find<CPhysicsBody2D>(m_loaded, "Crate.PhysicsBody_a"));
    EXPECT_EQ(Find<CPhysicsBody2D>(m_loaded, "Crate.PhysicsBody_b")->GetObject(), crate)
        << "both bodies name the object they would move";
}

TEST_F(PhysicsTest, TheVelocityIsFoundUnderItsPrefix)
{
    ASSERT_TRUE(Load(PhysicsScene("0:0", "0:0", "", "")));
    EXPECT_EQ(m_body->FindProperty("Velocity", ""), nullptr);
    const std::shared_ptr<IProperty> velocity = m_body->FindProperty("Velocity", "Current velocity of the object");
    ASSERT_NE(velocity, nullptr);
    m_body->SetVelocity(vec2(3.0f, 4.0f));
    vec2 read;
    ASSERT_TRUE(velocity->GetValue(read));
    EXPECT_EQ(read.x, 3.0f);
    EXPECT_EQ(read.y, 4.0f);
}

TEST_F(PhysicsTest, AJointWithBothEndsAtOnePointChangesNothing)
{
    const std::string joint = Property("Node A", Guid(3)) + Property("Node B", Guid(2)) + Property("x0", "5") +
                              Property("Init rest from position", "0");
    ASSERT_TRUE(Load(PhysicsScene("4:4", "4:4", "", joint)));
    Frame();
    EXPECT_EQ(m_body->GetVelocity().x, 0.0f);
    EXPECT_EQ(m_body->GetVelocity().y, 0.0f);
    EXPECT_FALSE(m_body->IsAwake());
}
} // namespace
