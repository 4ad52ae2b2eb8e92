// The widgets' value helpers: tie rules of Min, Max and Clamp, rectangles,
// the scratch matrix builders, Lerp and the Catmull-Rom blend.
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
    EXPECT_EQ(MaxOf(vec2(1, 5), vec2(2, 3)), vec2(2, 5));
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
    TransformPoint(out, vec3(1, 2, 0), MakeTranslation(5, 0, 0));
    EXPECT_EQ(out.x, 6.0f);
    matrix4 mirror = MakeScale(-1, 1, 1);
    mirror = mirror * MakeTranslation(10, 0, 0);
    TransformPoint(out, vec3(3, 0, 0), mirror);
    EXPECT_EQ(out.x, 7.0f); // x becomes 10 - x
    const vec2 turned = TransformVector(vec2(1, 0), MakeRotationZ(std::numbers::pi_v<float> / 2));
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);

    matrix4* first = &MakeTranslation(1, 0, 0);
    for (int i = 0; i < 7; ++i)
        MakeScale(2, 2, 2);
    EXPECT_EQ(&MakeTranslation(2, 0, 0), first);
}

TEST(WidgetHelpersTest, LerpExtrapolatesAndCatmullRomPassesItsControlPoints)
{
    EXPECT_EQ(Lerp(vec2(0, 0), vec2(2, 4), 2.0f), vec2(4, 8));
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
