// The geometry the graph puzzles share: the drag along a link, the half-way
// rule and the travel at constant speed.
#include "minigames/graph_moves/GraphMoves.h"

#include <gtest/gtest.h>

namespace GraphMovesTests
{
using namespace Tarvo;
using namespace Tarvo::GraphMoves;

struct SProjectCase
{
    vec2 pointer;
    vec2 expected;
};

// From (100, 100) to (200, 200): the pointer's foot on the segment, never
// behind the start nor beyond the end.
TEST(GraphMoves, ADragStaysOnTheSegment)
{
    const vec2 from(100.0f, 100.0f), to(200.0f, 200.0f);
    for (const SProjectCase& test : {SProjectCase{{150.0f, 150.0f}, {150.0f, 150.0f}},
                                     SProjectCase{{200.0f, 100.0f}, {150.0f, 150.0f}},
                                     SProjectCase{{0.0f, 0.0f}, {100.0f, 100.0f}},
                                     SProjectCase{{400.0f, 300.0f}, {200.0f, 200.0f}}})
        EXPECT_TRUE(ProjectOnSegment(from, to, test.pointer).Equals(test.expected, 1e-3f))
            << test.pointer.x << ", " << test.pointer.y;
    EXPECT_EQ(ProjectOnSegment(from, from, vec2(300.0f, 0.0f)), from) << "a link of no length keeps the start";
}

struct SReleaseCase
{
    float at;
    bool goesOn;
};

TEST(GraphMoves, AReleaseGoesOnFromHalfWay)
{
    const vec2 from(0.0f, 0.0f), to(100.0f, 0.0f);
    for (const SReleaseCase& test : {SReleaseCase{0.0f, false}, SReleaseCase{49.9f, false}, SReleaseCase{50.0f, true},
                                     SReleaseCase{100.0f, true}})
        EXPECT_EQ(CompletesMove(from, to, vec2(test.at, 0.0f)), test.goesOn) << test.at;
    EXPECT_TRUE(CompletesMove(from, from, from)) << "two places on one spot";
}

struct STravelCase
{
    const char* name;
    vec2 at;
    float speed;
    float timeStep;
    vec2 position;
    bool arrived;
};

// A piece arrives in the update whose step is longer than the way left: a
// step that ends exactly on the target moves it there, and the next update,
// finding no way left, is the arrival.
TEST(GraphMoves, TravelStepsAtTheSpeedAndArrivesWhenTheStepIsLongerThanTheWayLeft)
{
    const vec2 target(100.0f, 0.0f);
    for (const STravelCase& test :
         {STravelCase{"a step on", {0.0f, 0.0f}, 400.0f, 0.0625f, {25.0f, 0.0f}, false},
          STravelCase{"the step that lands on the target", {75.0f, 0.0f}, 400.0f, 0.0625f, {100.0f, 0.0f}, false},
          STravelCase{"a step longer than the way left", {80.0f, 0.0f}, 400.0f, 0.0625f, {100.0f, 0.0f}, true},
          STravelCase{"on the target", {100.0f, 0.0f}, 400.0f, 0.0625f, {100.0f, 0.0f}, true},
          STravelCase{"no time", {100.0f, 0.0f}, 400.0f, 0.0f, {100.0f, 0.0f}, false},
          STravelCase{"speed 0", {0.0f, 0.0f}, 0.0f, 0.0625f, {100.0f, 0.0f}, true},
          STravelCase{"a speed below 0", {0.0f, 0.0f}, -3.0f, 0.0f, {100.0f, 0.0f}, true}})
    {
        const STravelStep step = Travel(test.at, target, test.speed, test.timeStep);
        EXPECT_TRUE(step.position.Equals(test.position, 1e-3f)) << test.name;
        EXPECT_EQ(step.arrived, test.arrived) << test.name;
    }
}
// 150 units at 400 units a second in updates of 1/64 s: 24 steps of 6.25
// units bring the piece onto the target, the 25th update is the arrival.
TEST(GraphMoves, AMoveOfWholeStepsArrivesOneUpdateAfterItsLastStep)
{
    const vec2 target(150.0f, 0.0f);
    vec2 at(0.0f, 0.0f);
    int updates = 0;
    bool arrived = false;
    while (!arrived && updates < 100)
    {
        const STravelStep step = Travel(at, target, 400.0f, 1.0f / 64.0f);
        at = step.position;
        arrived = step.arrived;
        ++updates;
        if (updates == 24)
        {
            EXPECT_TRUE(at.Equals(target, 1e-3f)) << "on the target after 24 steps";
        }
    }
    EXPECT_EQ(updates, 25);
}
} // namespace GraphMovesTests
