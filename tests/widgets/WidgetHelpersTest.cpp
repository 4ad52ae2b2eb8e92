// The widgets' value helpers: tie rules of Min, Max and Clamp, rectangles,
// the scratch matrix builders and products, vector operations, the
// Catmull-Rom blend and the random fraction.
#include "kernel/Random.h"
#include "widgets/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Tarvo;

TEST(WidgetHelpersTest, MinMaxAndClampFollowTheirTieRules)
{
    EXPECT_EQ(Clamp(5, 0, 1), 1.0f);
    EXPECT_EQ(Clamp(-1, 0, 1), 0.0f);
    EXPECT_EQ(Clamp(0.5f, 1, 0), 1.0f); // crossed bounds: the lower one wins
    EXPECT_TRUE(std::signbit(Max(+0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(Max(-0.0f, +0.0f)));
    EXPECT_FALSE(std::signbit(Min(+0.0f, -0.0f)));
    EXPECT_TRUE(std::isnan(Min(std::nanf(""), 1.0f)));
    EXPECT_EQ(Max(std::nanf(""), 1.0f), 1.0f);
    vec2 larger;
    EXPECT_EQ(larger.SetMax(vec2(1, 5), vec2(2, 3)), vec2(2, 5));
}

TEST(WidgetHelpersTest, RectanglesContainTheirEdgesButNotWhenEmpty)
{
    rect r;
    r.SetFromCorners(3, 4, 1, 2);
    EXPECT_EQ(r.left, 1.0f);
    EXPECT_EQ(r.top, 2.0f);
    EXPECT_EQ(r.right, 3.0f);
    EXPECT_EQ(r.bottom, 4.0f);
    r.Set(0, 0, 10, 10);
    const struct
    {
        vec2 p;
        bool inside;
    } cases[] = {{{0, 0}, true}, {{10, 10}, true}, {{10, 0}, true}, {{10.001f, 5}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x;
    r.Set(5, 0, 5, 10);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.Contains(vec2(5, 0)));
    r.Set(10, 0, 0, 10);
    EXPECT_EQ(r.GetWidth(), -10.0f);
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_FALSE(r.Contains(vec2(5, 5)));
}

TEST(WidgetHelpersTest, BuildersComposeMirrorFirstAndReuseEightScratchMatrices)
{
    vec3 out;
    TransformPoint(out, vec3(1, 2, 0), matrix4::MakeTranslation(5, 0, 0));
    EXPECT_EQ(out.x, 6.0f);
    EXPECT_EQ(out.y, 2.0f);
    // Mirror first, then move: x becomes 10 - x.
    matrix4 mirror;
    mirror *= matrix4::MakeScale(-1, 1, 1);
    mirror *= matrix4::MakeTranslation(10, 0, 0);
    TransformPoint(out, vec3(3, 0, 0), mirror);
    EXPECT_EQ(out.x, 7.0f);
    // The other order moves first: x becomes -(x + 10).
    matrix4 moved = matrix4::MakeTranslation(10, 0, 0);
    moved *= matrix4::MakeScale(-1, 1, 1);
    TransformPoint(out, vec3(3, 0, 0), moved);
    EXPECT_EQ(out.x, -13.0f);

    struct
    {
        vec2 in, turned;
    } const quarterTurns[] = {{{1, 0}, {0, 1}}, {{0, 1}, {-1, 0}}};
    for (const auto& c : quarterTurns)
    {
        vec2 turned;
        turned.TransformVector(c.in, matrix4::MakeRotationZ(std::numbers::pi_v<float> / 2));
        EXPECT_NEAR(turned.x, c.turned.x, 1e-6f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(turned.y, c.turned.y, 1e-6f) << c.in.x << "," << c.in.y;
    }
    // A direction ignores the translation row.
    vec2 direction(3, 4);
    direction.TransformVector(direction, matrix4::MakeTranslation(100, 100, 0));
    EXPECT_EQ(direction, vec2(3, 4));

    matrix4* first = &matrix4::MakeTranslation(1, 0, 0);
    for (int i = 0; i < 7; ++i)
        matrix4::MakeScale(2, 2, 2);
    EXPECT_EQ(&matrix4::MakeTranslation(2, 0, 0), first);
    EXPECT_EQ(first->m[3][0], 2.0f) << "the ninth call wrote over the first's result";
}

// A product computes every element before storing one, so a matrix can be
// multiplied by itself.
TEST(WidgetHelpersTest, AMatrixMultipliedByItselfIsItsSquare)
{
    matrix4 twice = matrix4::MakeTranslation(3, -2, 1);
    twice *= twice;
    EXPECT_EQ(twice.m[3][0], 6.0f);
    EXPECT_EQ(twice.m[3][1], -4.0f);
    EXPECT_EQ(twice.m[3][2], 2.0f);
    EXPECT_EQ(twice.m[0][0], 1.0f);

    matrix4 turn = matrix4::MakeRotationZ(std::numbers::pi_v<float> / 4);
    turn *= turn;
    vec2 turned;
    turned.TransformVector(vec2(1, 0), turn);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST(WidgetHelpersTest, VectorsScaleDotAndLerpIntoThemselves)
{
    EXPECT_EQ(vec2(2, -3) * 2.0f, vec2(4, -6));
    EXPECT_EQ(vec2(2, -3).Dot(vec2(4, 5)), -7.0f);
    // Both components are computed before the vector is written, so a and b
    // may be the vector itself.
    vec2 a(0, 0);
    const vec2 b(2, 4);
    a.Lerp(a, b, 2.0f);
    EXPECT_EQ(a, vec2(4, 8)) << "t = 2 extrapolates to b + (b - a)";
    vec2 c(1, 3);
    c.Lerp(vec2(3, 1), c, 0.5f);
    EXPECT_EQ(c, vec2(2, 2));
}

TEST(WidgetHelpersTest, CatmullRomPassesItsControlPointsAndTheFractionStaysBelowOne)
{
    EXPECT_EQ(CatmullRom(0, 0, 1, 1, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CatmullRom(0, 0, 1, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(CatmullRom(0, 0, 1, 1, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CatmullRom(0, 0, 1, 1, 0.25f), (-2 * 0.015625f + 3 * 0.0625f + 0.25f) / 2);

    SeedRandom(7);
    for (int i = 0; i < 1000; ++i)
    {
        const float r = RandomFloat01();
        EXPECT_LT(r, 1.0f);
        EXPECT_GE(r, 0.0f);
        EXPECT_NEAR(r * 10000.0f, std::round(r * 10000.0f), 1e-2f);
    }
}
