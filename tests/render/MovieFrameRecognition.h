#pragma once
// Recognition of a movie fixture frame (tests/fixtures/movies/make_movies.py):
// its block digits and field colour read back from any picture - a recorded
// texture, a locked device texture or a drawn window - and the fixtures' bytes.
#include "MovieTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// The bytes of a fixture of tests/fixtures/movies.
inline std::vector<uint8_t> ReadMovieFixture(const std::string& name)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES).append("/movies/").append(name), std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Red, green, blue (0..255) of the picture's pixel (x, y).
using PixelReader = std::function<std::array<int, 3>(int x, int y)>;

namespace MovieFixture
{
inline std::array<int, 3> FieldRgb(int frame)
{
    const int* c = kColours[frame % 6];
    const double l = 1.164 * (c[0] - 16), u = c[1] - 128, v = c[2] - 128;
    auto clamp = [](double x) { return std::clamp(int(std::lround(x)), 0, 255); };
    return {clamp(l + 1.596 * v), clamp(l - 0.383 * u - 0.813 * v), clamp(l + 1.976 * u)};
}

inline std::array<int, 3> Rgb(const CRecordingTexture& texture, int x, int y)
{
    const uint32_t v = texture.Rgba(x, y);
    return {int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF)};
}

inline bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tolerance)
            return false;
    return true;
}

// The number the block digits of a picture show (rgb reads its pixels); -1
// when the cells match no digit.
inline int ReadDigits(const PixelReader& rgb)
{
    int number = 0;
    for (int d = 0; d < 2; ++d)
    {
        int found = -1;
        for (int digit = 0; digit < 10 && found < 0; ++digit)
        {
            bool match = true;
            for (int row = 0; row < 5 && match; ++row)
                for (int col = 0; col < 3 && match; ++col)
                {
                    const auto c = rgb(kOrigin + d * kDigitStep + col * kCell + kCell / 2,
                                       kOrigin + row * kCell + kCell / 2);
                    // Digits have black luma but keep the field's chroma.
                    const bool dark = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] < 80;
                    match = dark == (kGlyphs[digit][row][col] == '#');
                }
            if (match)
                found = digit;
        }
        if (found < 0)
            return -1;
        number = number * 10 + found;
    }
    return number;
}

// The frame's digits and its field colour at three corners of the picture.
inline testing::AssertionResult ShowsFrame(const PixelReader& rgb, int width, int height, int frame)
{
    const int shown = ReadDigits(rgb);
    if (shown != frame)
        return testing::AssertionFailure() << "digits show " << shown << ", expected " << frame;
    const auto expected = FieldRgb(frame);
    for (const auto& [x, y] :
         {std::pair{width - 4, height - 4}, std::pair{width - 4, 3}, std::pair{3, height - 4}})
    {
        const auto c = rgb(x, y);
        if (!Near(c, expected, 14))
            return testing::AssertionFailure()
                   << "frame " << frame << " at " << x << "," << y << ": " << c[0] << "," << c[1] << ","
                   << c[2] << " expected " << expected[0] << "," << expected[1] << "," << expected[2];
    }
    return testing::AssertionSuccess();
}

inline int ReadDigits(const CRecordingTexture& texture)
{
    return ReadDigits([&](int x, int y) { return Rgb(texture, x, y); });
}

inline testing::AssertionResult ShowsFrame(const CRecordingTexture& texture, int width, int height, int frame)
{
    return ShowsFrame([&](int x, int y) { return Rgb(texture, x, y); }, width, height, frame);
}
} // namespace MovieFixture
} // namespace Tarvo::Test
