/*
 * Checks the size ChooseWindowSize returns for an aspect ratio, a requested size and a list of
 * screen modes. A table of ordinary choices comes first, then an empty list and scales whose
 * result does not fit a window size.
 */
#include "app/WindowSize.h"

#include <gtest/gtest.h>

#include <limits>

namespace Tarvo
{
TEST(WindowSize, NearestAspectRatioWins)
{
    // The ratios are about 1.333, 1.779 and 1.6, so 16:9 (1.778) lands on 1366x768.
    const std::vector<SScreenMode> desktop = {{1024, 768, 1.0f}, {1366, 768, 1.0f}, {1280, 800, 1.0f}};
    const std::vector<SScreenMode> sameRatio = {{800, 600, 1.0f}, {1024, 768, 1.0f}};
    const std::vector<SScreenMode> scaled = {{1920, 1080, 0.5f}, {1000, 1000, 0.75f}};
    // The first two modes tie at ratio 0, so aspect 0.1 takes 640x0, being 0.1 away against 1.23
    // for 1600x1200.
    const std::vector<SScreenMode> odd = {{640, 0, 1.0f}, {2, -1, 1.0f}, {1600, 1200, 1.0f}};
    const struct
    {
        const std::vector<SScreenMode>* modes;
        float aspect;
        int requestedWidth, requestedHeight;
        int width, height;
        float scale;
    } cases[] = {
        {&desktop, 1.3333334f, 0, 0, 1024, 768, 1.0f},
        {&desktop, 16.0f / 9.0f, 0, 0, 1366, 768, 1.0f},
        {&desktop, 1.6f, 0, 0, 1280, 800, 1.0f},
        // The requested size wins when both sides are above 0...
        {&desktop, 1.6f, 800, 600, 800, 600, 1.0f},
        // ...and is ignored otherwise.
        {&desktop, 1.6f, 800, 0, 1280, 800, 1.0f},
        {&desktop, 1.6f, -1, 600, 1280, 800, 1.0f},
        // Equally near: the one listed first.
        {&sameRatio, 1.3333334f, 0, 0, 800, 600, 1.0f},
        {&sameRatio, 2.0f, 0, 0, 800, 600, 1.0f},
        // Scaled modes, truncated toward zero.
        {&scaled, 1.7f, 0, 0, 960, 540, 0.5f},
        {&scaled, 1.1f, 0, 0, 750, 750, 0.75f},
        // A height of 0 or less counts as ratio 0.
        {&odd, 0.1f, 0, 0, 640, 0, 1.0f},
        {&odd, 1.3f, 0, 0, 1600, 1200, 1.0f},
    };
    for (const auto& c : cases)
    {
        const SWindowSize size = ChooseWindowSize(c.aspect, c.requestedWidth, c.requestedHeight, *c.modes);
        EXPECT_EQ(size.width, c.width) << c.aspect;
        EXPECT_EQ(size.height, c.height) << c.aspect;
        EXPECT_EQ(size.scale, c.scale) << c.aspect;
    }
}

TEST(WindowSize, EmptyAndNonsensicalModes)
{
    const SWindowSize fallback = ChooseWindowSize(1.5f, 0, 0, {});
    EXPECT_EQ(fallback.width, kFallbackWindowSize.width);
    EXPECT_EQ(fallback.height, kFallbackWindowSize.height);

    // 100000 * 1000 is 1e8, which still fits an int, so 32767 is a limit of its own.
    const SWindowSize huge = ChooseWindowSize(1.0f, 0, 0, {{100000, 100000, 1000.0f}});
    EXPECT_EQ(huge.width, 32767);
    EXPECT_EQ(huge.height, 32767);
    // 800 * -2 is -1600, which is raised to 0.
    const SWindowSize negative = ChooseWindowSize(1.0f, 0, 0, {{800, 800, -2.0f}});
    EXPECT_EQ(negative.width, 0);
    // NaN fails every ordered comparison and its conversion to int is undefined, so it needs
    // handling before the cast.
    const SWindowSize nan =
        ChooseWindowSize(1.0f, 0, 0, {{800, 800, std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_EQ(nan.width, 0);
}
} // namespace Tarvo
