#pragma once
// Shared pieces of the movie tests: a texture that keeps the bytes written
// into it while locked (the null device's textures keep no pixels), the
// layout of the movie fixtures (tests/fixtures/movies/make_movies.py), and
// the recognition of a fixture frame (digits and field colour) in a picture.
#include "render/IRenderer.h"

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
class CRecordingTexture : public ITexture
{
public:
    // Pixels start as the fill byte so untouched texels can be told apart.
    CRecordingTexture(int width, int height, int format = 0, bool blueFirst = true, int pitch = 0,
                      uint8_t fill = 0xCD)
        : m_width(width), m_height(height), m_format(format), m_blueFirst(blueFirst),
          m_pitch(pitch ? pitch : width * 4), m_pixels(size_t(m_pitch) * size_t(height), fill)
    {
    }

    void Release() override {}
    bool IsManaged() override { return true; }
    int GetType() override { return 0; }
    int GetFormat() override { return m_format; }
    uint16_t GetWidth() override { return uint16_t(m_width); }
    uint16_t GetHeight() override { return uint16_t(m_height); }
    void* Lock(uint16_t& pitch) override
    {
        ++locks;
        if (!lockable || locked)
            return nullptr;
        locked = true;
        pitch = uint16_t(m_pitch);
        return m_pixels.data();
    }
    bool Unlock() override
    {
        const bool was = locked;
        locked = false;
        return was;
    }
    int GetMemorySize() override { return int(m_pixels.size()); }
    bool IsLoaded() override { return true; }
    const std::string& GetName() override { return m_name; }
    bool GetAuxFlag() override { return m_blueFirst; }

    const uint8_t* Texel(int x, int y) const { return &m_pixels[size_t(y) * size_t(m_pitch) + size_t(x) * 4]; }
    // Red, green, blue, alpha of a texel of a colour texture, whatever its byte order.
    uint32_t Rgba(int x, int y) const
    {
        const uint8_t* t = Texel(x, y);
        const uint8_t r = m_blueFirst ? t[2] : t[0];
        const uint8_t b = m_blueFirst ? t[0] : t[2];
        return uint32_t(r) << 24 | uint32_t(t[1]) << 16 | uint32_t(b) << 8 | t[3];
    }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }

    int locks = 0;
    bool lockable = true;
    bool locked = false;

private:
    int m_width;
    int m_height;
    int m_format;
    bool m_blueFirst;
    int m_pitch;
    std::vector<uint8_t> m_pixels;
    std::string m_name = "movie";
};

// The fixtures' frame layout: two block digits at (8, 8), cells of 6 pixels,
// digits 24 pixels apart; the field colour of frame n is kMovieColours[n % 6].
namespace MovieFixture
{
constexpr int kCell = 6;
constexpr int kOrigin = 8;
constexpr int kDigitStep = 24;
inline const char* const kGlyphs[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}};
// Y', Cb, Cr of the field colours.
constexpr int kColours[6][3] = {{180, 60, 200}, {150, 200, 60}, {200, 100, 100},
                                {120, 180, 180}, {210, 128, 128}, {160, 80, 90}};
constexpr int kAlphaLuma[4] = {40, 100, 160, 220};
} // namespace MovieFixture

// The bytes of a fixture of tests/fixtures/movies.
inline std::vector<uint8_t> ReadMovieFixture(const std::string& name)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/movies/" + name, std::ios::binary);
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
