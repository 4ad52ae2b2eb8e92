// The arithmetic of frames, frame decorators, the fader and progress bars,
// against values worked out by hand from the stated rules.
#include "widgets/WidgetGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tarvo;

namespace
{
// The frame is 200 x 100 with corners of 16 x 16, except the top right one. Each edge reaches 2
// pixels under the corner at either end, hence the + 4 in the lengths.
TEST(FrameGeometry, EdgesStretchBetweenTheCornersAndReachUnderThem)
{
    std::array<vec2, kFramePieceCount> sizes;
    sizes.fill(vec2(16, 16));
    sizes[kTopRightCorner] = vec2(20, 10); // one odd corner shows which size goes where
    const auto r = LayoutFramePieces(vec2(200, 100), sizes);
    // Starts 2 pixels before the left corner ends: 16 - 2.
    EXPECT_EQ(r[kTopEdge].position, vec2(14, 0));
    EXPECT_EQ(r[kTopEdge].size, vec2(200 - 16 - 20 + 4, 16));
    EXPECT_EQ(r[kBottomEdge].position, vec2(14, 84));
    // Both bottom corners are 16 wide: 200 - 16 - 16 + 4.
    EXPECT_EQ(r[kBottomEdge].size, vec2(172, 16));
    EXPECT_EQ(r[kLeftEdge].position, vec2(0, 14));
    EXPECT_EQ(r[kLeftEdge].size, vec2(16, 72));
    // The odd corner is 10 high, so this edge starts at 10 - 2, whereas the left one starts at 16
    // - 2. Its x comes from its own width: 200 - 16.
    EXPECT_EQ(r[kRightEdge].position, vec2(184, 8));
    EXPECT_EQ(r[kRightEdge].size, vec2(16, 100 - 10 - 16 + 4));
    EXPECT_EQ(r[kTopRightCorner].position, vec2(180, 0));
    EXPECT_EQ(r[kTopRightCorner].size, vec2(20, 10));
    EXPECT_EQ(r[kBottomLeftCorner].position, vec2(0, 84));
    EXPECT_EQ(r[kBottomRightCorner].position, vec2(184, 84));
    EXPECT_STREQ(GetFramePieceName(kBottomRightCorner), "Bottom Right Corner");
}

TEST(FrameGeometry, MarginsNeverMakeNegativeSizes)
{
    const SPlacedRect background = LayoutFrameBackground(vec2(200, 100), vec2(10, 60));
    // The margin is taken off both sides: 200 - 2 * 10 leaves 180, while 100 - 2 * 60 would be -20
    // and becomes 0. The position keeps the full margin even then.
    EXPECT_EQ(background.position, vec2(10, 60));
    EXPECT_EQ(background.size, vec2(180, 0));
    EXPECT_EQ(FitFrameSize(vec2(200, 100), vec2(12, 8)), vec2(224, 116));
    // The reverse sum, content plus twice the margin, has the same floor: 20 - 30 becomes 0, 10 -
    // 4 stays 6.
    EXPECT_EQ(FitFrameSize(vec2(20, 10), vec2(-15, -2)), vec2(0, 6));
}

TEST(FrameGeometry, DecoratorsSitAtCornersOrAlongEdges)
{
    struct SCase
    {
        int positioning;
        float offset;
        vec2 frame;
        vec2 point;
    };
    // The offset is signed by its direction, then 0.5 is added and the sum cut towards zero. From
    // the left 12 stays 12; from the right 10 becomes trunc(-9.5) = -9, so x is 100 - 9 = 91.
    // Adding 256 to a code makes its offset a percentage: 25 on a width of 200 is 50.
    const std::vector<SCase> cases = {
        {49, 30, {200, 100}, {0, 0}},        // a corner ignores the offset
        {52, 30, {200, 100}, {200, 100}},    // bottom right corner
        {289, 25, {200, 100}, {50, 0}},      // top edge from left, percent
        {34, 10, {100, 50}, {91, 0}},        // from the right: one pixel shorter
        {0x122, 10, {300, 80}, {271, 0}},    // right, percent: trunc(-30 + 0.5) = -29
        {0x14, 5, {300, 80}, {300, 76}},     // right edge from bottom: trunc(-5 + 0.5) = -4
        {17, 12, {300, 80}, {0, 12}},        // left edge from top
        {0x7, 12, {300, 80}, {0, 0}},        // unknown corner: top left
    };
    // The code is printed in decimal, so the row written 0x122 is reported as 290.
    for (const SCase& c : cases)
        EXPECT_EQ(ComputeDecoratorPoint(c.positioning, c.offset, c.frame), c.point) << c.positioning;
}

// An "Offset" whose whole pixels lie beyond the int range goes as far as the
// int range reaches, the way it points: converted as it was, it landed on the
// smallest int whichever way it pointed.
TEST(FrameGeometry, AnOffsetBeyondTheIntRangeStopsAtItsEnd)
{
    struct SCase
    {
        int positioning;
        float offset;
        vec2 point;
    };
    // A float cannot hold the largest int, so this rounds up to 2147483648. The smallest int is
    // held exactly.
    const float most = float(std::numeric_limits<int>::max());
    const float least = float(std::numeric_limits<int>::min());
    // The 100 and 50 in the points are the width and height of the frame used below. The sums are
    // made in float, so they are rounded to what a float can hold.
    const std::vector<SCase> cases = {
        {33, 1e10f, {most, 0}},                  // top edge from left
        {34, 1e10f, {100 + least, 0}},           // top edge from right
        {34, -1e10f, {100 + most, 0}},           // from the right, backwards
        {19, 3e9f, {0, 50 + least}},             // left edge from bottom
        {289, 3e38f, {most, 0}},                 // percent: the product passes the float range
        {17, 2147483520.0f, {0, 2147483520.0f}}, // the largest float below the end is kept
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ComputeDecoratorPoint(c.positioning, c.offset, vec2(100, 50)), c.point)
            << c.positioning << " " << c.offset;
}

TEST(FaderWaves, WithoutRandomnessTheAlphaIsTheScaledSine)
{
    // The frequency of 0.5 makes a wave last 2 seconds, so eight steps of 0.25 cover exactly one.
    // At t = 0.5 the sine is 1 and the alpha 0.6; at t = 1.5 it is -1 and the alpha 0.2.
    SFaderSettings s;
    s.minFade = 0.2f;
    s.maxFade = 0.6f;
    s.frequency = 0.5f;
    float elapsed = 0.0f;
    for (int i = 1; i <= 8; ++i)
    {
        // Outside the fade range, so a step that wrote no alpha would be noticed.
        float alpha = -1.0f;
        ASSERT_TRUE(StepFader(s, 0.25f, elapsed, alpha));
        // The step is added to the elapsed time before the wave is read, so the first alpha
        // belongs to 0.25, not to 0.
        const float t = 0.25f * float(i);
        EXPECT_NEAR(alpha, (std::sin(2 * 3.1415927f * 0.5f * t) + 1) / 2 * 0.4f + 0.2f, 1e-5f) << t;
    }
    EXPECT_FLOAT_EQ(elapsed, 2.0f);
}

TEST(FaderWaves, RandomWavesStayInRangeAndDampingStopsTheFader)
{
    EXPECT_FLOAT_EQ(FaderAmplitude(1.0f), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(FaderAmplitude(0.0f), 1.0f);
    SFaderSettings s;
    s.minFade = 0.2f;
    s.maxFade = 1.0f;
    s.randomize = 1.0f;
    // The amplitude is a setting of its own and has to be worked out from the same value as
    // randomize.
    s.amplitude = FaderAmplitude(1.0f);
    s.phaseA = 1.0f;
    s.phaseB = 2.0f;
    s.dampingTime = 2.0f;
    float elapsed = 0.0f;
    float alpha = 0.0f;
    float lastAlpha = 0.0f;
    int steps = 0;
    while (StepFader(s, 0.1f, elapsed, alpha))
    {
        // The call has already added its 0.1, so this is the range left at the start of the step:
        // with elapsed at 1.1 it is 0.8 * 0.5 = 0.4.
        const float span = 0.8f * (1.0f - (elapsed - 0.1f) / 2.0f);
        EXPECT_GE(alpha, 0.2f - 1e-5f);
        EXPECT_LE(alpha, 0.2f + span + 1e-5f);
        lastAlpha = alpha;
        // Makes a fader that never stops fail the test instead of hanging it.
        ASSERT_LT(++steps, 100);
    }
    EXPECT_GT(elapsed, 2.0f) << "runs until the damping time has passed";
    EXPECT_LT(elapsed, 2.2f);
    const float frozen = elapsed;
    EXPECT_FALSE(StepFader(s, 0.1f, elapsed, alpha));
    EXPECT_EQ(elapsed, frozen);
    EXPECT_EQ(alpha, lastAlpha) << "a resting fader leaves the alpha alone";

    s.dampingTime = 0.0f;
    s.frequency = 0.0f;
    EXPECT_FALSE(StepFader(s, 0.1f, elapsed, alpha));
    // Moving again, so that only the empty range from 0.2 to 0.2 can be what stops it.
    s.frequency = 1.0f;
    s.maxFade = 0.2f;
    EXPECT_FALSE(StepFader(s, 0.1f, elapsed, alpha)) << "no range";
}

TEST(ProgressBarGeometry, TheBarIsCutToTheValueInsideTheMargins)
{
    SProgressBarSettings s;
    // The default margins take 3 from the left and right and 2 from the top and bottom.
    s.size = vec2(206, 33); // inner 200 x 29
    SProgressBarLayout l = LayoutProgressBar(s, 0.25f);
    EXPECT_EQ(l.barSize, vec2(50, 29));
    EXPECT_EQ(l.barPosition, vec2(3, 2));
    // The texture is cut along with the bar: the third value follows the width, the fourth the
    // height. With wrapUV the whole texture is used whatever the value.
    EXPECT_EQ(l.barTexCoords, (std::array<float, 4>{0, 0, 0.25f, 1}));
    s.wrapUV = true;
    EXPECT_EQ(LayoutProgressBar(s, 0.25f).barTexCoords, (std::array<float, 4>{0, 0, 1, 1}));
    s.wrapUV = false;
    s.horizontal = false;
    l = LayoutProgressBar(s, 0.5f);
    // The height is 29 * 0.5; it is not rounded to whole pixels.
    EXPECT_EQ(l.barSize, vec2(200, 14.5f));
    EXPECT_EQ(l.barTexCoords, (std::array<float, 4>{0, 0, 1, 0.5f}));
    l = LayoutProgressBar(s, std::nanf(""));
    EXPECT_EQ(l.barSize, vec2(200, 0)) << "NaN counts as 0";
    EXPECT_EQ(ClampToUnit(-0.2f), 0.0f);
    EXPECT_EQ(ClampToUnit(1.7f), 1.0f);
    EXPECT_EQ(ClampToUnit(0.999f), 0.999f);
}

TEST(ProgressBarGeometry, ABarSmallerThanItsMarginsHasSizeZeroOnThatSide)
{
    const float nan = std::nanf("");
    const struct
    {
        const char* name;
        vec2 size;
        float top, bottom, left, right;
        bool horizontal;
        // Expected at the value 0.5, which halves only the side the bar grows along: a width of
        // 206 gives 200 * 0.5 = 100. Negative margins add to the side: (10 + 2 + 2) * 0.5 = 7 wide
        // and 10 + 1 + 1 = 12 high. A side that comes out as not a number counts as 0.
        vec2 barSize;
    } cases[] = {
        {"margins wider than the bar", {5, 33}, 2, 2, 3, 3, true, {0, 29}},
        {"margins taller than the bar", {206, 3}, 2, 2, 3, 3, true, {100, 0}},
        {"both sides too small", {4, 3}, 2, 2, 3, 3, true, {0, 0}},
        {"vertical and too small", {4, 3}, 2, 2, 3, 3, false, {0, 0}},
        {"margins exactly the width", {6, 33}, 2, 2, 3, 3, true, {0, 29}},
        {"zero-sized widget", {0, 0}, 2, 2, 3, 3, true, {0, 0}},
        {"negative margins widen the bar", {10, 10}, -1, -1, -2, -2, true, {7, 12}},
        {"a width that is not a number", {nan, 33}, 2, 2, 3, 3, true, {0, 29}},
        {"a margin that is not a number", {206, 33}, 2, nan, 3, 3, true, {100, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SProgressBarSettings s;
        s.size = c.size;
        s.topMargin = c.top;
        s.bottomMargin = c.bottom;
        s.leftMargin = c.left;
        s.rightMargin = c.right;
        s.horizontal = c.horizontal;
        const SProgressBarLayout l = LayoutProgressBar(s, 0.5f);
        EXPECT_EQ(l.barSize, c.barSize);
        // Needs a check of its own, because -0 compares equal to 0 above.
        EXPECT_FALSE(std::signbit(l.barSize.x) || std::signbit(l.barSize.y)) << "never negative, not even -0";
        // Only the left and top margins enter here. The row with a NaN margin has it at the
        // bottom, since NaN equals nothing, not even itself.
        EXPECT_EQ(l.barPosition, vec2(c.left, c.top)) << "the bar still starts after the margins";
    }
}
} // namespace
