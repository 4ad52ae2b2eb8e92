/*
 * Pins down the conventions of the vector, matrix, colour, rectangle and GUID types: row vectors
 * multiplied from the left, translation in the fourth matrix row, and setters that return the
 * object they changed. Most tests run a local table of inputs and hand-worked results through one
 * operation. Comparison is exact where the inputs are binary fractions that lose nothing, and uses
 * a tolerance where pi or a division brings rounding. The tests share only a constant and a
 * comparison helper, so they can run in any order.
 */
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "values/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// The three checks are non-fatal, so one failure still shows the other components. A failure is
// reported at the line in this helper, not at the call.
void ExpectNear(const vec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(MathTypes, RotationTurnsXTowardY)
{
    matrix4 rotation;
    // The float kPi / 2 is not exactly a quarter turn, so the cosine leaves a tiny x instead of 0
    // and the result needs a tolerance.
    rotation.SetRotationZ(kPi / 2);
    vec3 out;
    ExpectNear(TransformPoint(out, vec3(1, 0, 0), rotation), 0, 1, 0);
}

TEST(MathTypes, ProductAppliesLeftFactorFirst)
{
    matrix4 t;
    t.SetTranslation(vec3(1, 2, 0));
    matrix4 s;
    s.SetScale(vec3(2, 2, 1));
    vec3 out;
    // With t first, the origin moves to (1, 2, 0) and is then doubled to (2, 4, 0). With s first,
    // scaling leaves the origin alone and only the move shows.
    ExpectNear(TransformPoint(out, vec3(0, 0, 0), t * s), 2, 4, 0);
    ExpectNear(TransformPoint(out, vec3(0, 0, 0), s * t), 1, 2, 0);
}

TEST(MathTypes, InverseOfDiagonalAndSingular)
{
    const matrix4 diagonal(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    matrix4 inverse;
    float det = 0;
    inverse.Inverse(&det, diagonal);
    EXPECT_FLOAT_EQ(det, 8.0f);
    const matrix4 expected(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(inverse.m[r][c], expected.m[r][c]) << r << "," << c;

    // The second row is all zeros, so every product in the determinant has a zero factor and the
    // result is exactly 0, with no tolerance needed.
    const matrix4 singular(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3);
    // The matrix still holds the inverse of the diagonal one, so the zeros checked below must have
    // been written by this call: a singular input clears the result.
    inverse.Inverse(&det, singular);
    EXPECT_EQ(det, 0.0f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(inverse.m[r][c], 0.0f);
}

TEST(MathTypes, InverseOfGeneralTransformUndoesIt)
{
    matrix4 r;
    r.SetRotationZ(0.7f);
    matrix4 s;
    s.SetScale(vec3(3, 0.5f, 2));
    matrix4 t;
    t.SetTranslation(vec3(10, -4, 1));
    matrix4 m = s * r * t;
    m.m[0][3] = 0.25f; // a full 4x4, not only an affine one
    matrix4 inverse;
    // The determinant is optional; null means the caller does not want it.
    inverse.Inverse(nullptr, m);
    const matrix4 product = m * inverse;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product.m[row][c], row == c ? 1.0f : 0.0f, 1e-4f) << row << "," << c;

    // Every element non-zero, so each cofactor of the adjugate counts.
    const matrix4 full(2, 3, -1, 4, 0.5f, 1, 7, -2, 3, -4, 2, 1, 1, 2, 3, 5);
    float det = 0;
    inverse.Inverse(&det, full);
    // From the 2x2 minors of the upper and lower row pairs: 3.5 + 319 + 96 + 308 + 70 - 260 =
    // 536.5.
    EXPECT_NEAR(det, 536.5f, 1e-3f);
    // Multiplying on both sides checks rounding in each order; a transposed adjugate or a wrong
    // cofactor sign would spoil the identity.
    const matrix4 left = inverse * full;
    const matrix4 right = full * inverse;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(left.m[row][c], row == c ? 1.0f : 0.0f, 1e-5f) << row << "," << c;
            EXPECT_NEAR(right.m[row][c], row == c ? 1.0f : 0.0f, 1e-5f) << row << "," << c;
        }
}

TEST(MathTypes, PointAndVectorTransformsDifferByTranslation)
{
    matrix4 t;
    t.SetTranslation(vec3(5, 6, 7));
    vec3 out;
    ExpectNear(TransformPoint(out, vec3(0, 0, 0), t), 5, 6, 7);
    // A vector is a direction, so the translation row is left out and zero stays zero.
    ExpectNear(TransformVector(out, vec3(0, 0, 0), t), 0, 0, 0);
    EXPECT_EQ(t.GetTranslation(), vec3(5, 6, 7));
    // GetTranslation returns a reference into the matrix, so assigning to it rewrites the fourth
    // row, as m[3][0] shows.
    t.GetTranslation() = vec3(1, 1, 1);
    EXPECT_EQ(t.m[3][0], 1.0f);
    // A default matrix is the identity; the tests that set only a rotation, scale or translation
    // start from it.
    EXPECT_EQ(matrix4().m[2][2], 1.0f);
    EXPECT_EQ(matrix4().m[3][0], 0.0f);
}

TEST(MathTypes, VectorAndColourArithmetic)
{
    EXPECT_EQ(vec2(3, 4) - vec2(1, 1), vec2(2, 3));
    EXPECT_EQ(2.0f * vec2(1, -2), vec2(2, -4));
    EXPECT_EQ(-vec2(1, 2), vec2(-1, -2));
    vec2 v(1, 1);
    v += vec2(2, 3);
    v -= vec2(1, 0);
    EXPECT_EQ(v, vec2(2, 4));
    EXPECT_EQ(vec3(1, 2, 3) + -vec3(1, 1, 1), vec3(0, 1, 2));
    // Colours multiply channel by channel, alpha included: 1 * 0.5, 0.5 * 0.5, 0.5 * 1, 1 * 0.
    EXPECT_EQ(color(1, 0.5f, 0.5f, 1) * color(0.5f, 0.5f, 1, 0), color(0.5f, 0.25f, 0.5f, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equality follows float rules, so a NaN channel makes a colour unequal even to one with the
    // same bits; a bytewise comparison would break this.
    EXPECT_FALSE(color(nan, 0, 0, 0) == color(nan, 0, 0, 0));
}

TEST(MathTypes, LengthSquaredAndScaledVec3)
{
    // All values are sums of powers of two, so the squares are exact, as in 2.25 + 4 = 6.25, and
    // can be compared without a tolerance.
    const struct
    {
        vec2 v;
        float lengthSquared;
    } lengths[] = {{{3, 4}, 25}, {{0, 0}, 0}, {{-1.5f, 2}, 6.25f}, {{0, -7}, 49}, {{0.5f, 0.25f}, 0.3125f}};
    for (const auto& c : lengths)
        EXPECT_EQ(c.v.LengthSquared(), c.lengthSquared) << c.v.x << "," << c.v.y;
    // Also requires the constructor and LengthSquared to be usable in constant expressions;
    // otherwise the file does not compile.
    static_assert(vec2(1, 2).LengthSquared() == 5.0f);

    const struct
    {
        float s;
        vec3 v;
        vec3 product;
    } products[] = {{2, {1, -2, 0.5f}, {2, -4, 1}},
                    {0, {5, 6, 7}, {0, 0, 0}},
                    {-1, {1, 2, 3}, {-1, -2, -3}},
                    {0.5f, {3, 0, -8}, {1.5f, 0, -4}}};
    for (const auto& c : products)
        EXPECT_EQ(c.s * c.v, c.product) << c.s;
}

TEST(MathTypes, Vec3LerpBecomesAPlusTheDifferenceTimesT)
{
    const vec3 a(1, -2, 10);
    const vec3 b(3, 2, 0);
    // t is not clamped to 0 .. 1. At 2 the result runs past b: 1 + 2 * 2 = 5, -2 + 4 * 2 = 6, 10 -
    // 10 * 2 = -10.
    const struct
    {
        float t;
        vec3 expected;
    } cases[] = {{0, {1, -2, 10}},          {1, {3, 2, 0}},   {0.5f, {2, 0, 5}},
                 {0.25f, {1.5f, -1, 7.5f}}, {2, {5, 6, -10}}, {-1, {-1, -6, 20}}};
    for (const auto& c : cases)
    {
        // Starting values that no case expects, so a component left unwritten shows up.
        vec3 v(100, 100, 100);
        vec3& result = v.Lerp(a, b, c.t);
        EXPECT_EQ(&result, &v);
        EXPECT_EQ(v, c.expected) << "t " << c.t;
    }
    // The vector may be one of its own inputs.
    vec3 self = a;
    // Works only if each component is read from the inputs before it is overwritten; both argument
    // positions are tried.
    self.Lerp(self, b, 0.5f);
    EXPECT_EQ(self, vec3(2, 0, 5));
    self = b;
    self.Lerp(a, self, 0.5f);
    EXPECT_EQ(self, vec3(2, 0, 5));
}

TEST(MathTypes, TransformPoint2DIsTheRowVectorTransformWithZeroZ)
{
    matrix4 rotation;
    rotation.SetRotationZ(kPi / 2);
    matrix4 translation;
    translation.SetTranslation(vec3(10, -4, 9));
    matrix4 scale;
    scale.SetScale(vec3(2, 3, 5));
    // Every entry set: the z row and the third and fourth columns must not count.
    const matrix4 general(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const struct
    {
        const char* name;
        matrix4 m;
        vec2 point;
        vec2 expected;
    } cases[] = {
        {"identity", matrix4(), {3, -5}, {3, -5}},
        {"translation", translation, {1, 2}, {11, -2}},
        {"scale", scale, {1, 2}, {2, 6}},
        {"rotation", rotation, {1, 0}, {0, 1}},
        {"scale then translation", scale * translation, {1, 2}, {12, 2}},
        {"general", general, {2, 3}, {2 * 1 + 3 * 5 + 13, 2 * 2 + 3 * 6 + 14}},
        {"general at the origin", general, {0, 0}, {13, 14}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const vec2 got = TransformPoint2D(c.point, c.m);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        vec3 full;
        TransformPoint(full, vec3(c.point.x, c.point.y, 0), c.m);
        // Exact, unlike the checks above: both functions must round alike, and neither may divide
        // by the fourth coordinate, which is 2 * 4 + 3 * 8 + 16 = 48 for the general matrix.
        EXPECT_EQ(got, vec2(full.x, full.y)) << "the same transform as a 3D point with z 0";
    }
}

TEST(MathTypes, ToleranceEqualityAndSign)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(vec2(1, 1).Equals(vec2(1.05f, 0.95f), 0.1f));
    EXPECT_FALSE(vec2(1, 1).Equals(vec2(1.2f, 1), 0.1f));
    // The tolerance is inclusive: a difference of 0 passes with a tolerance of 0.
    EXPECT_TRUE(vec2(1, 1).Equals(vec2(1, 1), 0.0f));
    EXPECT_FALSE(vec2(1, 1).Equals(vec2(1.0001f, 1), 0.0f));
    EXPECT_TRUE(vec2(nan, 1).Equals(vec2(0, 1), 0.0f)); // a NaN difference passes
    EXPECT_FALSE(vec2(nan, 1) == vec2(nan, 1));
    EXPECT_EQ(Sign(-0.0f), 0.0f);
    // NaN is neither above nor below zero, so it gets the same result as zero.
    EXPECT_EQ(Sign(nan), 0.0f);
    EXPECT_EQ(Sign(-3.0f), -1.0f);
    EXPECT_EQ(Sign(0.1f), 1.0f);
    EXPECT_EQ(Abs(-2.5f), 2.5f);
}

TEST(MathTypes, NormalizeScalesToUnitLengthAndKeepsZero)
{
    struct Case
    {
        vec2 in;
        vec2 expected;
    };
    const Case cases[] = {
        {vec2(3, 4), vec2(0.6f, 0.8f)},
        {vec2(-5, 0), vec2(-1, 0)},
        {vec2(0, 0.25f), vec2(0, 1)},
        {vec2(0, 0), vec2(0, 0)},
    };
    for (const Case& c : cases)
    {
        vec2 v = c.in;
        vec2& returned = v.Normalize();
        EXPECT_EQ(&returned, &v) << "in place";
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.in.x << "," << c.in.y;
    }
}

TEST(MathTypes, SetNormalizedTakesTheOthersDirectionUnlessItIsZero)
{
    vec2 v(7, 7);
    vec2& returned = v.SetNormalized(vec2(0, -2));
    EXPECT_EQ(&returned, &v);
    EXPECT_EQ(v, vec2(0, -1));
    v.SetNormalized(vec2(6, 8));
    EXPECT_NEAR(v.x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.y, 0.8f, 1e-6f);
    v = vec2(7, 7);
    // Unlike Normalize, which keeps its own zero, this keeps the old target value, so a caller can
    // set a default direction beforehand.
    v.SetNormalized(vec2(0, 0));
    EXPECT_EQ(v, vec2(7, 7)) << "a zero-length argument leaves the vector as it was";
}

TEST(MathTypes, SetMaxTakesTheLargerComponentAndTheSecondOnATieOrNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        vec2 a, b, expected;
    } cases[] = {
        {{3, -1}, {1, 2}, {3, 2}},  // each component from another argument
        {{-4, 5}, {0, 0}, {0, 5}},  // the missing-size use: negatives become 0
        {{nan, 1}, {0, 0}, {0, 1}}, // a NaN of a gives b's component
    };
    for (const auto& c : cases)
    {
        vec2 v(9, 9);
        EXPECT_EQ(&v.SetMax(c.a, c.b), &v);
        EXPECT_EQ(v, c.expected) << c.a.x << "," << c.a.y;
    }
    vec2 tie;
    tie.SetMax(vec2(-0.0f, 0.0f), vec2(0.0f, -0.0f));
    // Zeros of either sign compare equal, so only the sign bit tells which argument a tie
    // returned.
    EXPECT_FALSE(std::signbit(tie.x)) << "a tie takes b";
    EXPECT_TRUE(std::signbit(tie.y));
    vec2 self(1, 6);
    self.SetMax(self, vec2(4, 2));
    EXPECT_EQ(self, vec2(4, 6)) << "this vector may be an argument";
}

TEST(MathTypes, RectIntersectOverlapNoOverlapAndEmptyInputs)
{
    // No overlap in the table gives four nines, so finding them afterwards proves that out was not
    // written. An empty input leaves out alone, while two non-empty rects that miss or only touch
    // set it to zeros.
    const rect marker(9, 9, 9, 9);
    struct Case
    {
        const char* what;
        rect a;
        rect b;
        rect expected;
    };
    const Case cases[] = {
        {"overlap", rect(0, 0, 10, 10), rect(5, -5, 20, 6), rect(5, 0, 10, 6)},
        {"inside", rect(0, 0, 10, 10), rect(2, 3, 4, 5), rect(2, 3, 4, 5)},
        {"apart", rect(0, 0, 10, 10), rect(11, 0, 20, 10), rect(0, 0, 0, 0)},
        {"touching edges", rect(0, 0, 10, 10), rect(10, 0, 20, 10), rect(0, 0, 0, 0)},
        {"a without width", rect(3, 0, 3, 10), rect(0, 0, 10, 10), marker},
        {"b without height", rect(0, 0, 10, 10), rect(0, 4, 10, 4), marker},
    };
    for (const Case& c : cases)
    {
        rect out = marker;
        rect::Intersect(c.a, c.b, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// SetAspect keeps the centre and changes one side: grow widens a too narrow
// rect or heightens a too wide one, otherwise the other side shrinks; a ratio
// within 0.01 of the target is left alone.
TEST(MathTypes, RectSetAspectChangesOneSideAboutTheCentre)
{
    struct Case
    {
        const char* what;
        rect r;
        float aspect;
        bool grow;
        rect expected;
    };
    // 1366 x 768 has a ratio of about 1.78. Shrinking sets the width to 768 * 4 / 3 = 1024 about
    // the centre 683, giving 171 .. 1195; growing sets the height to 1366 * 3 / 4 = 1024.5 about
    // 384, giving -128.25 .. 896.25.
    const Case cases[] = {
        {"too wide, shrink", rect(0, 0, 1366, 768), 4.0f / 3.0f, false, rect(171, 0, 1195, 768)},
        {"too wide, grow", rect(0, 0, 1366, 768), 4.0f / 3.0f, true, rect(0, -128.25f, 1366, 896.25f)},
        {"too narrow, grow", rect(10, 20, 110, 120), 2.0f, true, rect(-40, 20, 160, 120)},
        {"too narrow, shrink", rect(10, 20, 110, 120), 2.0f, false, rect(10, 45, 110, 95)},
        {"within the tolerance above", rect(0, 0, 1000, 750), 1.339f, false, rect(0, 0, 1000, 750)},
        {"within the tolerance below", rect(0, 0, 1000, 750), 1.3245f, true, rect(0, 0, 1000, 750)},
    };
    for (const Case& c : cases)
    {
        rect r = c.r;
        r.SetAspect(c.aspect, c.grow);
        EXPECT_NEAR(r.left, c.expected.left, 1e-3f) << c.what;
        EXPECT_NEAR(r.top, c.expected.top, 1e-3f) << c.what;
        EXPECT_NEAR(r.right, c.expected.right, 1e-3f) << c.what;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-3f) << c.what;
    }
}

TEST(MathTypes, GuidEqualityCoversScopeWord)
{
    KELM_GUID a;
    a.data1 = 7;
    // A copy matches whatever the other fields hold, so the change of scope below is the only
    // difference and equality has to compare it too.
    KELM_GUID b = a;
    EXPECT_TRUE(a == b);
    b.scope = 1;
    EXPECT_FALSE(a == b);
}
} // namespace
} // namespace Tarvo
