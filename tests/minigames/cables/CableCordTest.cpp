// The cables' rope model alone: construction limits, the constraint levels,
// one step's gravity, coming to rest, coincident points and the mesh it writes.
#include "minigames/cables/CableCord.h"

#include "gfx/GfxCustomMesh2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace CableCordTests
{
using namespace Tarvo;

// Drives the rope model directly, without a scene, by fixed steps of 1/64, and checks the numbers
// it arrives at. A cord is built as a straight row of points joined by distance constraints;
// Simulate takes the places of its two ends and a time step, and BuildMesh turns the points' two
// edges into a triangle strip's vertices. The tests follow that path from the constructor's limits
// through a single constraint and a single step to a cord at rest and its mesh. Expected values
// assume that y grows downwards, so gravity and sag are positive.
constexpr float kFrame = 1.0f / 64.0f;

// The first group of numbers goes into the constructor, the second is what the cord must report
// after clamping. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct SBuildCase
{
    const char* name;
    float length;
    float width;
    int segments, iterations, levels;
    int points, passes, level;
    float keptLength, keptWidth;
};

class CableCordBuildTest : public testing::TestWithParam<SBuildCase>
{
};

TEST_P(CableCordBuildTest, ClampsItsArgumentsAndLaysThePointsOnALine)
{
    const SBuildCase& c = GetParam();
    const CCableCord cord(vec2(10.0f, 20.0f), c.length, c.width, c.segments, c.iterations, c.levels);
    // The segment count is really the number of points: 10 of them over a length of 90 leave 9
    // gaps of 10.
    EXPECT_EQ(cord.GetSegmentCount(), c.points);
    ASSERT_EQ(cord.GetPoints().size(), size_t(c.points));
    EXPECT_EQ(cord.GetIterations(), c.passes);
    EXPECT_EQ(cord.GetLevels(), c.level);
    EXPECT_FLOAT_EQ(cord.GetLength(), c.keptLength);
    EXPECT_FLOAT_EQ(cord.GetWidth(), c.keptWidth);
    const std::vector<SCordPoint>& points = cord.GetPoints();
    // The tolerance grows with the length, about 0.009 for a cord of 90 and 1 for one of 10000, as
    // float rounding does.
    EXPECT_NEAR(points.back().position.x - points.front().position.x, c.keptLength, c.keptLength * 1e-4f);
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ(points[i].position.y, 20.0f) << i;
        EXPECT_EQ(points[i].pinned, i == 0 || i + 1 == points.size()) << i;
        EXPECT_FLOAT_EQ(points[i].acceleration.y, 20.0f / 3.0f) << i;
    }
}

// Iterations go against the case names: in the first case 100 is cut down to 50, in the second 1
// is raised to 3. Width may be 0, but length is kept above it at 0.01.
INSTANTIATE_TEST_SUITE_P(
    Cases, CableCordBuildTest,
    testing::Values(SBuildCase{"BelowEveryLimit", 0.0f, -5.0f, 2, 100, 0, 4, 50, 1, 0.01f, 0.0f},
                    SBuildCase{"AboveEveryLimit", 20000.0f, 20000.0f, 900, 1, 9, 500, 3, 4, 10000.0f, 10000.0f},
                    SBuildCase{"WithinTheLimits", 90.0f, 8.0f, 10, 5, 2, 10, 5, 2, 90.0f, 8.0f}),
    [](const testing::TestParamInfo<SBuildCase>& info) { return std::string(info.param.name); });

// Level 1 joins direct neighbours, and levels 2, 3 and 4 span 2, 4 and 6 points. With 4 points the
// spans of 6 and 4 don't fit, so asking for four levels yields only the two of span 2 and the
// three of span 1. The order matters because constraints solved earlier affect those that follow.
TEST(CableCordTest, ConstraintsAreAddedHighestLevelFirstAndStartAtRest)
{
    const CCableCord cord(vec2(), 30.0f, 2.0f, 4, 3, 4);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 2}, {1, 3}, {0, 1}, {1, 2}, {2, 3}};
    const std::vector<SCordConstraint>& constraints = cord.GetConstraints();
    ASSERT_EQ(constraints.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(std::make_pair(constraints[i].a, constraints[i].b), expected[i]) << i;
        EXPECT_FLOAT_EQ(constraints[i].rest, 10.0f * float(expected[i].second - expected[i].first)) << i;
    }
    const CCableCord longer(vec2(), 90.0f, 2.0f, 10, 3, 4);
    // 4 at level 4 (span 6), 6 at level 3, 8 at level 2, 9 at level 1.
    const std::vector<SCordConstraint>& all = longer.GetConstraints();
    ASSERT_EQ(all.size(), 27u);
    // These indices are the first and last constraint of each level: 0 to 3, 4 to 9, 10 to 17 and
    // 18 to 26. A span of s over 10 points fits 10 - s times.
    for (const auto& [index, span] : {std::pair{0, 6u}, {3, 6u}, {4, 4u}, {9, 4u}, {10, 2u}, {17, 2u}, {18, 1u}, {26, 1u}})
    {
        EXPECT_EQ(all[size_t(index)].b - all[size_t(index)].a, span) << index;
        EXPECT_FLOAT_EQ(all[size_t(index)].rest, 10.0f * float(span)) << index;
    }
    EXPECT_EQ(all[3].a, 3u);
    EXPECT_EQ(all[26].b, 9u);
}

TEST(CableCordTest, TheFirstStepWithHeldEndsMovesTheFreePointsByGravityOnly)
{
    CCableCord cord(vec2(100.0f, 50.0f), 60.0f, 4.0f, 7, 5, 3);
    std::vector<vec2> before;
    for (const SCordPoint& point : cord.GetPoints())
        before.push_back(point.position);
    // The ends are passed where they already are, so no constraint is stretched when the step
    // begins and gravity alone can move anything.
    cord.Simulate(before.front(), before.back(), kFrame);
    const std::vector<SCordPoint>& points = cord.GetPoints();
    for (size_t i = 0; i < points.size(); ++i)
    {
        const vec2 moved = points[i].position - before[i];
        const bool end = i == 0 || i + 1 == points.size();
        EXPECT_NEAR(moved.x, 0.0f, 1e-5f) << i;
        // 0.104 is 20/3 times 1/64, the acceleration times the step once and not squared. The
        // tight x tolerance matters too: a point already dropped by that much beside a held end
        // would be pulled sideways by roughly 0.0003.
        EXPECT_NEAR(moved.y, end ? 0.0f : 0.104f, 0.001f) << i;
    }
}

TEST(CableCordTest, AStepWithoutTimeChangesNothingNotEvenTheEnds)
{
    CCableCord cord(vec2(), 30.0f, 2.0f, 4, 3, 1);
    // NaN is the awkward value here: every ordered comparison with it is false, so a guard written
    // as "dt <= 0" would let it through and spoil the points.
    for (const float dt : {0.0f, -1.0f, std::nanf("")})
    {
        cord.Simulate(vec2(-50.0f, -50.0f), vec2(80.0f, 80.0f), dt);
        EXPECT_EQ(cord.GetPoints().front().position, vec2()) << dt;
        EXPECT_EQ(cord.GetPoints().back().position, vec2(30.0f, 0.0f)) << dt;
    }
}

struct SRestCase
{
    int segments, iterations, levels;
};

class CableCordRestTest : public testing::TestWithParam<SRestCase>
{
};

// The cord is built straight, 130 long, and the first step brings its far end in to 100, which
// gives it the slack to sag. The 601 frames cover a little over 9 units of time for the swing to
// die out.
TEST_P(CableCordRestTest, ASlackCordSagsBelowItsEndsAndComesToRest)
{
    const SRestCase& c = GetParam();
    // 130 long between ends 100 apart.
    CCableCord cord(vec2(), 130.0f, 6.0f, c.segments, c.iterations, c.levels);
    const vec2 start(0.0f, 0.0f);
    const vec2 end(100.0f, 0.0f);
    std::vector<vec2> last;
    float lastMove = 0.0f;
    for (int frame = 0; frame < 601; ++frame)
    {
        last.clear();
        for (const SCordPoint& point : cord.GetPoints())
            last.push_back(point.position);
        cord.Simulate(start, end, kFrame);
        // Reset in every frame, so after the loop it holds the largest move of the last frame
        // alone.
        lastMove = 0.0f;
        for (size_t i = 0; i < last.size(); ++i)
        {
            const vec2 d = cord.GetPoints()[i].position - last[i];
            lastMove = std::max(lastMove, std::sqrt(d.LengthSquared()));
        }
    }
    EXPECT_LT(lastMove, 0.001f);
    const std::vector<SCordPoint>& points = cord.GetPoints();
    // A chain of 130 over a span of 100 hangs about 37 below its ends.
    EXPECT_GT(points[points.size() / 2].position.y, 30.0f) << "the middle hangs well below the line";
    // The two end points are left out because they are held on the line itself, at y = 0.
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        EXPECT_GT(points[i].position.y, 0.0f) << i;
        // The strip's two edges lie about the width apart across the cord.
        const vec2 across = points[i].edge1 - points[i].edge0;
        EXPECT_NEAR(std::sqrt(across.LengthSquared()), 6.0f, 0.5f) << i;
    }
}

// The name lists all three numbers because two of the cords differ only in their levels.
INSTANTIATE_TEST_SUITE_P(Cords, CableCordRestTest,
                         testing::Values(SRestCase{20, 3, 1}, SRestCase{50, 5, 2}, SRestCase{20, 3, 3},
                                         SRestCase{50, 10, 4}),
                         [](const testing::TestParamInfo<SRestCase>& info)
                         {
                             return "Points" + std::to_string(info.param.segments) + "Passes" +
                                    std::to_string(info.param.iterations) + "Levels" +
                                    std::to_string(info.param.levels);
                         });

// In the first case the points are 10 apart with a rest length of 6, so each takes half of the
// error of 4 and they end at 2 and 8. With one point pinned the other still moves only its own
// half: one solve leaves them 8 apart, and further passes close the rest. The third case is too
// short, 4 for 8, and is pushed apart.
TEST(CableCordTest, AConstraintMovesEachFreePointHalfTheErrorAndAPinnedOneNot)
{
    struct SSolveCase
    {
        bool pinA;
        vec2 a, b;
        float rest;
        vec2 wantA, wantB;
    };
    const SSolveCase cases[] = {
        {false, vec2(0, 0), vec2(10, 0), 6.0f, vec2(2, 0), vec2(8, 0)},
        {true, vec2(0, 0), vec2(10, 0), 6.0f, vec2(0, 0), vec2(8, 0)},
        {false, vec2(0, 0), vec2(0, 4), 8.0f, vec2(0, -2), vec2(0, 6)},
        // Coincident and nearly coincident points: neither moves, nothing is NaN.
        {false, vec2(5, 5), vec2(5, 5), 3.0f, vec2(5, 5), vec2(5, 5)},
        {false, vec2(5, 5), vec2(5.0f + 1e-7f, 5), 3.0f, vec2(5, 5), vec2(5.0f + 1e-7f, 5)},
    };
    for (const SSolveCase& c : cases)
    {
        SCordPoint points[2] = {SCordPoint(c.a), SCordPoint(c.b)};
        if (c.pinA)
            points[0].Pin();
        const SCordConstraint constraint{0, 1, c.rest, 1};
        constraint.Solve(points);
        EXPECT_NEAR(points[0].position.x, c.wantA.x, 1e-5f);
        EXPECT_NEAR(points[0].position.y, c.wantA.y, 1e-5f);
        EXPECT_NEAR(points[1].position.x, c.wantB.x, 1e-5f);
        EXPECT_NEAR(points[1].position.y, c.wantB.y, 1e-5f);
    }
}

TEST(CableCordTest, TwoCoincidentPointsStayFinite)
{
    CCableCord cord(vec2(), 30.0f, 4.0f, 6, 10, 4);
    // Both ends at the same place, and a free point on top of its neighbour.
    cord.Points()[2].position = cord.Points()[2].previous = cord.Points()[1].position;
    for (int frame = 0; frame < 60; ++frame)
        cord.Simulate(vec2(7.0f, 7.0f), vec2(7.0f, 7.0f), kFrame);
    // The edges are checked as well as the positions, since placing them takes a direction across
    // the cord, which coincident points can't supply.
    for (const SCordPoint& point : cord.GetPoints())
        for (const vec2& v : {point.position, point.edge0, point.edge1})
        {
            EXPECT_TRUE(std::isfinite(v.x));
            EXPECT_TRUE(std::isfinite(v.y));
        }
}

// A mesh that counts how it is written.
class CCountingMesh : public CGfxCustom2D
{
public:
    // Both overrides count and then forward to the base class, so the arrays the test reads are
    // really written. The kind stays -1 until the first Begin.
    bool Begin(int kind) override
    {
        ++begins;
        this->kind = kind;
        return CGfxCustom2D::Begin(kind);
    }
    bool BeginUpdate() override
    {
        ++updates;
        return CGfxCustom2D::BeginUpdate();
    }
    int begins = 0;
    int updates = 0;
    int kind = -1;
};

// Five points give two vertices each, 10 in all, and the four gaps between them one quad of six
// indices each, 24 in all.
TEST(CableCordMeshTest, AFullWriteThenAnUpdateInPlaceOfTheSameStrip)
{
    CCableCord cord(vec2(0.0f, 100.0f), 40.0f, 10.0f, 5, 3, 2);
    cord.Simulate(vec2(0.0f, 100.0f), vec2(40.0f, 100.0f), kFrame);
    CCountingMesh mesh;
    cord.BuildMesh(mesh, true);
    EXPECT_EQ(mesh.begins, 1);
    EXPECT_EQ(mesh.kind, 1) << "a triangle list";
    const SGfxMeshArrays& arrays = mesh.GetMesh();
    ASSERT_EQ(arrays.positions.size(), 10u);
    ASSERT_EQ(arrays.indices.size(), 24u);
    // Vertices 0 and 1 belong to the first point, 2 and 3 to the second; the quad's two triangles
    // share the diagonal from 1 to 2.
    const std::vector<uint16_t> firstQuad = {1, 0, 2, 1, 2, 3};
    EXPECT_EQ(std::vector<uint16_t>(arrays.indices.begin(), arrays.indices.begin() + 6), firstQuad);
    EXPECT_EQ(arrays.indices.back(), 9);
    // Vertex 2i is edge0 and 2i + 1 edge1 of point i, u running 0 .. 1 along.
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(arrays.positions[2 * i], cord.GetPoints()[i].edge0) << i;
        EXPECT_EQ(arrays.positions[2 * i + 1], cord.GetPoints()[i].edge1) << i;
        // Each point has four floats here, u and v for edge0 and then for edge1. Along five points
        // u rises by a quarter, while v is 0 on one edge and 1 on the other.
        EXPECT_FLOAT_EQ(arrays.coords[0][4 * i], 0.25f * float(i)) << i;
        EXPECT_EQ(arrays.coords[0][4 * i + 1], 0.0f) << i;
        EXPECT_EQ(arrays.coords[0][4 * i + 3], 1.0f) << i;
    }
    // The nearly straight first step: edge0 lies 5 above the point (smaller
    // y), edge1 5 below.
    EXPECT_NEAR(arrays.positions[0].y, 95.0f, 1e-3f);
    EXPECT_NEAR(arrays.positions[1].y, 105.0f, 1e-3f);

    // The far end is moved so that vertices left over from the first write would no longer match
    // the cord.
    cord.Simulate(vec2(0.0f, 100.0f), vec2(30.0f, 120.0f), kFrame);
    cord.BuildMesh(mesh, false);
    // Begin must not run again: the second write goes through BeginUpdate, and the unchanged array
    // sizes show that it overwrites the strip and doesn't append to it.
    EXPECT_EQ(mesh.begins, 1);
    EXPECT_EQ(mesh.updates, 1);
    EXPECT_EQ(mesh.GetMesh().positions.size(), 10u);
    EXPECT_EQ(mesh.GetMesh().indices.size(), 24u);
    EXPECT_EQ(mesh.GetMesh().positions[9], cord.GetPoints()[4].edge1);
}
} // namespace CableCordTests
