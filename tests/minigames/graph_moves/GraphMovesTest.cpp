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

TEST(GraphMoves, TravelStepsAtTheSpeedAndArrivesWhenTheStepReaches)
{
    const vec2 target(100.0f, 0.0f);
    for (const STravelCase& test :
         {STravelCase{"a step on", {0.0f, 0.0f}, 400.0f, 0.0625f, {25.0f, 0.0f}, false},
          STravelCase{"the step that reaches", {75.0f, 0.0f}, 400.0f, 0.0625f, {100.0f, 0.0f}, true},
          STravelCase{"no time", {100.0f, 0.0f}, 400.0f, 0.0f, {100.0f, 0.0f}, false},
          STravelCase{"speed 0", {0.0f, 0.0f}, 0.0f, 0.0625f, {100.0f, 0.0f}, true},
          STravelCase{"a speed below 0", {0.0f, 0.0f}, -3.0f, 0.0f, {100.0f, 0.0f}, true}})
    {
        const STravelStep step = Travel(test.at, target, test.speed, test.timeStep);
        EXPECT_TRUE(step.position.Equals(test.position, 1e-3f)) << test.name;
        EXPECT_EQ(step.arrived, test.arrived) << test.name;
    }
}
} // namespace GraphMovesTests
