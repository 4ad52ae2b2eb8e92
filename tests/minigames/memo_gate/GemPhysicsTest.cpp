// The loose gem's physics step inside its boundary (1/64 s steps): gravity,
// the straight step, bounces with a loss of speed, coming to rest, and the
// clamp of a held gem onto the boundary.
#include "minigames/memo_gate/GemPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GemPhysicsTests
{
using namespace Tarvo;

constexpr float kStep = 1.0f / 64.0f;
const vec2 kGravity(0.0f, 2000.0f);

struct SStepCase
{
    const char* name;
    vec2 position;
    vec2 velocity;
    vec2 gravity;
    float keep;
    float dt;
    vec2 expectedPosition;
    vec2 expectedVelocity;
    int hits;
    bool rested;
};

class GemPhysicsStepTest : public testing::TestWithParam<SStepCase>
{
};

TEST_P(GemPhysicsStepTest, OneStepEndsWhereTheBoundaryPutsIt)
{
    const SStepCase& c = GetParam();
    const SGemStep step = StepGemPhysics(c.position, c.velocity, DefaultGemBoundary(), c.gravity, c.keep, c.dt);
    EXPECT_NEAR(step.position.x, c.expectedPosition.x, 1e-3f);
    EXPECT_NEAR(step.position.y, c.expectedPosition.y, 1e-3f);
    EXPECT_NEAR(step.velocity.x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(step.velocity.y, c.expectedVelocity.y, 1e-3f);
    EXPECT_EQ(step.hits, c.hits);
    EXPECT_EQ(step.rested, c.rested);
    EXPECT_TRUE(std::isfinite(step.position.x) && std::isfinite(step.position.y));
    EXPECT_TRUE(std::isfinite(step.velocity.x) && std::isfinite(step.velocity.y));
}

INSTANTIATE_TEST_SUITE_P(Steps, GemPhysicsStepTest,
                         testing::Values(
                             // Inside: gravity and a straight step, no bounce.
                             SStepCase{"FreeFlight",
                                       {500.0f, 300.0f},
                                       {64.0f, 0.0f},
                                       kGravity,
                                       0.75f,
                                       kStep,
                                       {501.0f, 300.48828f},
                                       {64.0f, 31.25f},
                                       0,
                                       false},
                             // Half a pixel above the floor at 1000 px/s down: mirrored back up, a
                             // further 0.01 inside, three quarters of the speed kept.
                             SStepCase{"FloorBounce",
                                       {500.0f, 639.5f},
                                       {0.0f, 1000.0f},
                                       kGravity,
                                       0.75f,
                                       kStep,
                                       {500.0f, 624.37672f},
                                       {0.0f, -773.4375f},
                                       1,
                                       false},
                             // Lying on the floor without gravity: moved 0.01 inside, still at rest.
                             SStepCase{"RestingOnTheFloor",
                                       {500.0f, 640.0f},
                                       {0.0f, 0.0f},
                                       {0.0f, 0.0f},
                                       0.75f,
                                       kStep,
                                       {500.0f, 639.99f},
                                       {0.0f, 0.0f},
                                       1,
                                       false},
                             // Into the corner: one bounce off each wall.
                             SStepCase{"CornerBounce",
                                       {890.0f, 634.0f},
                                       {640.0f, 640.0f},
                                       {0.0f, 0.0f},
                                       1.0f,
                                       kStep,
                                       {891.99f, 635.99f},
                                       {-640.0f, -640.0f},
                                       2,
                                       false},
                             // A bounce above 1 keeps the full speed, below 0 keeps none.
                             SStepCase{"KeepAboveOne",
                                       {500.0f, 130.0f},
                                       {0.0f, -640.0f},
                                       {0.0f, 0.0f},
                                       3.0f,
                                       kStep,
                                       {500.0f, 136.01f},
                                       {0.0f, 640.0f},
                                       1,
                                       false},
                             SStepCase{"KeepBelowZero",
                                       {500.0f, 130.0f},
                                       {0.0f, -640.0f},
                                       {0.0f, 0.0f},
                                       -1.0f,
                                       kStep,
                                       {500.0f, 136.01f},
                                       {0.0f, 0.0f},
                                       1,
                                       false},
                             // A slow bounce on the floor comes to rest where the gem was.
                             SStepCase{"SlowBounceRests",
                                       {500.0f, 639.9f},
                                       {0.0f, 10.0f},
                                       kGravity,
                                       0.75f,
                                       kStep,
                                       {500.0f, 639.9f},
                                       {0.0f, 0.0f},
                                       1,
                                       true}),
                         [](const testing::TestParamInfo<SStepCase>& info) { return std::string(info.param.name); });

// A gem that would slide along the floor for ever stays within 50 edge tests
// and keeps inside: a long run of steps never leaves the rectangle.
TEST(GemPhysics, ALongRunStaysInsideTheBoundary)
{
    const GemBoundary corners = DefaultGemBoundary();
    vec2 position(300.0f, 200.0f);
    vec2 velocity(1700.0f, -900.0f);
    for (int frame = 0; frame < 64 * 30; ++frame)
    {
        const SGemStep step = StepGemPhysics(position, velocity, corners, kGravity, 0.75f, kStep);
        position = step.position;
        velocity = step.velocity;
        for (int edge = 0; edge < 4; ++edge)
            ASSERT_LT(GemEdgeDistance(corners, edge, position), 0.0f) << "frame " << frame << " edge " << edge;
    }
    EXPECT_LT(std::fabs(velocity.x) + std::fabs(velocity.y), 1.0f) << "it has come to rest";
}

// A held gem is kept on the boundary: outside, it is moved onto the edges it
// crossed; well inside, it stays.
TEST(GemPhysics, AHeldGemIsClampedOntoTheBoundary)
{
    const GemBoundary corners = DefaultGemBoundary();
    struct SClamp
    {
        vec2 in, out;
    };
    for (const SClamp& c : {SClamp{{500.0f, 300.0f}, {500.0f, 300.0f}}, SClamp{{500.0f, 700.0f}, {500.0f, 640.0f}},
                            SClamp{{1000.0f, 50.0f}, {896.0f, 128.0f}}, SClamp{{100.0f, 300.0f}, {128.0f, 300.0f}}})
    {
        const vec2 clamped = ClampToGemBoundary(corners, c.in);
        EXPECT_NEAR(clamped.x, c.out.x, 1e-3f) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(clamped.y, c.out.y, 1e-3f) << c.in.x << ", " << c.in.y;
    }
}
} // namespace GemPhysicsTests
