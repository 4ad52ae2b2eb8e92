// The table-driven Y'CbCr 4:2:0 converter: its table rule, its colours against
// a floating-point BT.601 conversion, chroma addressing, padding and byte order.
#include "render/movie/YuvConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// Three separate planes whose strides are wider than their rows, so a converter that confuses
// stride with width reads the wrong samples. Chroma sides are rounded up: 5x3 gives a luma stride
// of 8, a chroma stride of 6 and two chroma rows. The order of the members matters, because the
// strides must be set before the vectors are sized from them, and cr takes its size from cb.
struct SPlanes
{
    int width, height, yStride, cStride;
    std::vector<uint8_t> y, cb, cr;
    SPlanes(int w, int h, int padding = 3)
        : width(w), height(h), yStride(w + padding), cStride((w + 1) / 2 + padding),
          y(size_t(yStride) * h), cb(size_t(cStride) * ((h + 1) / 2)), cr(cb.size())
    {
    }
};

// Red, green, blue of one sample triple through the converter (red-first).
std::array<int, 3> ConvertOne(int y, int cb, int cr)
{
    const uint8_t ys = uint8_t(y), cbs = uint8_t(cb), crs = uint8_t(cr);
    uint8_t out[4] = {};
    // A 1x1 picture has no neighbours and no padding, so the result depends on these three samples
    // alone. Other tests use it as the reference for texels of larger pictures.
    yuv420_2_rgba8888(out, &ys, &cbs, &crs, 1, 1, 1, 1, 4, GetYuvConversionTable(), false, false);
    EXPECT_EQ(out[3], 255);
    return {out[0], out[1], out[2]};
}

// Rounds halves upward before clamping, so 254.5 becomes 255 and values below zero end at 0.
int Clamp(double v)
{
    return std::clamp(int(std::floor(v + 0.5)), 0, 255);
}

// The stated rule, computed here: each sample's contribution rounded on its
// own (green in half units), luma capped at 239 and below 16 counted for blue
// only, then every channel clamped to 0..255.
std::array<int, 3> RuleConvert(int y, int cb, int cr)
{
    // Halves go up for negative values too: -0.5 becomes 0. A rounding away from zero would differ
    // from this on exact halves.
    auto round = [](double x) { return int(std::floor(x + 0.5)); };
    const double c = 1.164 * (std::min(y, 239) - 16);
    const int u = cb - 128, v = cr - 128;
    // Blue keeps the negative luma part that red and green drop. For Y' 0, Cb 0, Cr 128 luma gives
    // -19 and Cb gives -253, so the sum is -272 and clamps to 0.
    const int blue = round(c) + round(1.976 * u);
    const int red = (c < 0 ? 0 : round(c)) + round(1.596 * v);
    // Green is summed in halves, so its coefficients are doubled: 0.766 is 2 x 0.383 and 1.626 is
    // 2 x 0.813. For Y' 0, Cb 0, Cr 128 the sum is 98 halves, which gives 49.
    const int greenHalves = (c < 0 ? 0 : round(2 * c)) + round(-0.766 * u) + round(-1.626 * v);
    // The floor matters for odd negative sums, where integer division would round toward zero
    // instead.
    const int green = int(std::floor(greenHalves / 2.0));
    return {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
}

// The straightforward per-pixel floating-point conversion (limited-range BT.601
// with the converter's coefficients), rounded to the nearest 8-bit value.
std::array<int, 3> FloatConvert(int y, int cb, int cr)
{
    const double l = 1.164 * (y - 16), u = cb - 128, v = cr - 128;
    return {Clamp(l + 1.596 * v), Clamp(l - 0.383 * u - 0.813 * v), Clamp(l + 1.976 * u)};
}
} // namespace

TEST(YuvConvertTest, TableFollowsItsRule)
{
    // The table holds three runs of 256 entries: luma from 0, Cb from 256 and Cr from 512. Indexes
    // 16, 384 and 640 are thus black luma and neutral chroma, whose colour contribution is zero,
    // so what these entries show is their bias alone.
    const uint32_t* table = GetYuvConversionTable();
    EXPECT_EQ(table[16], 0x80000000u);
    EXPECT_EQ(table[384], 512u);
    EXPECT_EQ(table[640], 1u << 20);
    for (int i = 240; i < 256; ++i)
        EXPECT_EQ(table[i], table[239]) << i;
    // Below 16 only blue carries the (negative) luma contribution.
    EXPECT_EQ(table[0], uint32_t(-19) + 0x80000000u);
    // Cb 255: blue +251 biased by 512, green -97 half units.
    EXPECT_EQ(table[256 + 255], uint32_t(251 + 512 + uint64_t(uint32_t(-97)) * (1u << 21)));
    // A second call must return the same table, so callers may fetch the pointer for each
    // conversion, as the tests here do.
    EXPECT_EQ(GetYuvConversionTable(), table);
}

TEST(YuvConvertTest, KnownColours)
{
    struct SCase
    {
        int y, cb, cr;
        std::array<int, 3> rgb;
    };
    // For 81, 90, 240 luma gives 76. Red is 76 + 179 and stays at 255, green is (151 + 29 - 182) /
    // 2 = -1 and clamps to 0, and blue is 76 - 75 = 1.
    const SCase cases[] = {
        {16, 128, 128, {0, 0, 0}},    {235, 128, 128, {255, 255, 255}}, {0, 128, 128, {0, 0, 0}},
        {255, 128, 128, {255, 255, 255}}, {81, 90, 240, {255, 0, 1}},   {145, 54, 34, {0, 255, 4}},
        {41, 240, 110, {0, 0, 250}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ConvertOne(c.y, c.cb, c.cr), c.rgb) << c.y << " " << c.cb << " " << c.cr;
    // Luma above 239 counts as 239 even where chroma pulls a channel back into range.
    EXPECT_EQ(ConvertOne(255, 128, 16), ConvertOne(239, 128, 16));
    // One step above the cap is enough to tell: without it luma 240 would count 261 instead of
    // 260, giving red 82 instead of 81 and blue 48 instead of 47.
    EXPECT_EQ(ConvertOne(240, 20, 16), ConvertOne(239, 20, 16));
}

TEST(YuvConvertTest, RandomPlanesMatchFloatConversionWithinOne)
{
    std::mt19937 random(1234);
    // The samples stay in the nominal video range, where the cap at 239 and the rule for luma
    // below 16 do not come into play. Outside it the plain floating-point formula and the table
    // rule may differ by more than one.
    std::uniform_int_distribution<int> luma(16, 235), chroma(16, 240);
    // The sizes cover odd sides, even sides and a picture one texel wide, which leaves nothing to
    // group in a row.
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{64, 48}, std::pair{1, 5}})
    {
        SPlanes planes(w, h);
        for (auto& s : planes.y)
            s = uint8_t(luma(random));
        for (size_t i = 0; i < planes.cb.size(); ++i)
        {
            planes.cb[i] = uint8_t(chroma(random));
            planes.cr[i] = uint8_t(chroma(random));
        }
        std::vector<uint8_t> out(size_t(w) * h * 4);
        yuv420_2_rgba8888(out.data(), planes.y.data(), planes.cb.data(), planes.cr.data(), w, h, planes.yStride,
                          planes.cStride, w * 4, GetYuvConversionTable(), false, false);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Each chroma sample serves a 2x2 block, so the texel at column 5, row 3 reads
                // chroma column 2, row 1. The chroma stride is used here, not half of the luma
                // stride.
                const size_t c = size_t(y / 2) * planes.cStride + x / 2;
                const auto expected = FloatConvert(planes.y[size_t(y) * planes.yStride + x], planes.cb[c], planes.cr[c]);
                const uint8_t* texel = &out[(size_t(y) * w + x) * 4];
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(texel[k] - expected[k]));
                ASSERT_EQ(texel[3], 255);
            }
        // The table rounds each contribution before adding them, while the reference rounds the
        // finished sum, so a difference of one is expected and is allowed for.
        EXPECT_LE(worst, 1) << w << "x" << h;
    }
}

TEST(YuvConvertTest, WideRowsEqualTheSingleTexelResultEvenWhenSaturating)
{
    // Full-range samples saturate often; every texel of a wide picture (converted
    // several at a time) equals the same samples converted alone.
    std::mt19937 random(42);
    // A width of 38 is nine groups of four and two texels more, so the end of each row is covered
    // as well as the grouped part.
    SPlanes planes(38, 6);
    for (auto* plane : {&planes.y, &planes.cb, &planes.cr})
        for (auto& s : *plane)
            s = uint8_t(random());
    std::vector<uint8_t> out(size_t(38) * 6 * 4);
    yuv420_2_rgba8888(out.data(), planes.y.data(), planes.cb.data(), planes.cr.data(), 38, 6, planes.yStride,
                      planes.cStride, 38 * 4, GetYuvConversionTable(), false, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 38; ++x)
        {
            const size_t c = size_t(y / 2) * planes.cStride + x / 2;
            // The comparison is exact, with no tolerance, because both sides come from the same
            // converter and the same table.
            const auto alone = ConvertOne(planes.y[size_t(y) * planes.yStride + x], planes.cb[c], planes.cr[c]);
            const uint8_t* t = &out[(size_t(y) * 38 + x) * 4];
            ASSERT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), alone) << x << "," << y;
            ASSERT_EQ(t[3], 255);
        }
}

TEST(YuvConvertTest, PaddingRepeatsEdgesAndWritesNothingElse)
{
    struct SCase
    {
        int width, height, textureWidth, textureHeight;
        bool padRight, padBelow;
    };
    // The textures leave room beyond the single padded column or row. For a 1x1 picture in a 3x3
    // texture, the texels (1,0), (0,1) and (1,1) repeat (0,0), while column 2 and row 2 must stay
    // as they were.
    const SCase cases[] = {{1, 1, 3, 3, true, true}, {5, 4, 7, 6, true, true}, {5, 3, 6, 5, true, false},
                           {4, 3, 6, 5, false, true}, {6, 4, 6, 4, false, false}};
    std::mt19937 random(7);
    for (const SCase& c : cases)
    {
        SPlanes planes(c.width, c.height);
        for (auto* plane : {&planes.y, &planes.cb, &planes.cr})
            for (auto& s : *plane)
                s = uint8_t(random());
        const int pitch = c.textureWidth * 4;
        // The buffer covers the whole texture and starts with a known byte, so a write outside the
        // picture and its padding shows up in the loop below.
        std::vector<uint8_t> out(size_t(pitch) * c.textureHeight, 0xCD);
        yuv420_2_rgb8888(out.data(), planes.y.data(), planes.cb.data(), planes.cr.data(), c.width, c.height,
                         planes.yStride, planes.cStride, pitch, GetYuvConversionTable(), c.padRight, c.padBelow);
        // Reads a texel as one word, so a comparison covers all four bytes, alpha included. The
        // copy avoids reading bytes through a pointer of another type. On a little-endian machine
        // the top byte of the word is the fourth byte in memory.
        auto texel = [&](int x, int y) {
            uint32_t v;
            std::memcpy(&v, &out[size_t(y) * pitch + size_t(x) * 4], 4);
            return v;
        };
        for (int y = 0; y < c.textureHeight; ++y)
            for (int x = 0; x < c.textureWidth; ++x)
            {
                const bool inside = x < c.width && y < c.height;
                // Padding is one texel wide, so the test is for equality with the width and not
                // for anything beyond it.
                const bool right = c.padRight && x == c.width && y < c.height;
                const bool below = c.padBelow && y == c.height && x < c.width;
                // The corner belongs to neither edge and is filled only when both are asked for.
                // It repeats the last texel of the picture.
                const bool corner = c.padRight && c.padBelow && x == c.width && y == c.height;
                if (right)
                    EXPECT_EQ(texel(x, y), texel(x - 1, y)) << x << "," << y;
                else if (below)
                    EXPECT_EQ(texel(x, y), texel(x, y - 1)) << x << "," << y;
                else if (corner)
                    EXPECT_EQ(texel(x, y), texel(x - 1, y - 1));
                else if (!inside)
                    EXPECT_EQ(texel(x, y), 0xCDCDCDCDu) << "written outside at " << x << "," << y;
                else
                    EXPECT_EQ(texel(x, y) >> 24, 0xFFu);
            }
    }
}

TEST(YuvConvertTest, OddSizesTakeChromaOfTheirBlock)
{
    // Each 2x2 block has chroma of its own; the odd last column and row use
    // the chroma of the block they start.
    SPlanes planes(5, 3);
    // Luma is the same everywhere, so differences between texels come from chroma alone.
    std::fill(planes.y.begin(), planes.y.end(), uint8_t(120));
    // A 5x3 picture has three chroma columns and two chroma rows. Cb takes 60, 100 and 140 by
    // column and Cr takes 80 and 140 by row, so a wrong column and a wrong row each change the
    // colour.
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 3; ++cx)
        {
            planes.cb[size_t(cy) * planes.cStride + cx] = uint8_t(60 + 40 * cx);
            planes.cr[size_t(cy) * planes.cStride + cx] = uint8_t(80 + 60 * cy);
        }
    std::vector<uint8_t> out(5 * 3 * 4);
    yuv420_2_rgba8888(out.data(), planes.y.data(), planes.cb.data(), planes.cr.data(), 5, 3, planes.yStride,
                      planes.cStride, 5 * 4, GetYuvConversionTable(), false, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            // The last column, x = 4, falls in chroma column 2 with Cb 140, and the last row, y =
            // 2, falls in chroma row 1 with Cr 140.
            const auto expected = ConvertOne(120, 60 + 40 * (x / 2), 80 + 60 * (y / 2));
            const uint8_t* t = &out[(size_t(y) * 5 + x) * 4];
            EXPECT_EQ((std::array<int, 3>{t[0], t[1], t[2]}), expected) << x << "," << y;
        }
}

TEST(YuvConvertTest, ByteOrdersDifferOnlyByRedAndBlue)
{
    SPlanes planes(9, 7);
    std::mt19937 random(99);
    for (auto* plane : {&planes.y, &planes.cb, &planes.cr})
        for (auto& s : *plane)
            s = uint8_t(random());
    // The 9x7 picture is padded on both sides to 10x8, which gives the pitch of 40 bytes. The
    // buffers hold exactly that, so the loop below compares the padding texels too.
    std::vector<uint8_t> bgra(10 * 8 * 4), rgba(bgra.size());
    yuv420_2_rgb8888(bgra.data(), planes.y.data(), planes.cb.data(), planes.cr.data(), 9, 7, planes.yStride,
                     planes.cStride, 40, GetYuvConversionTable(), true, true);
    yuv420_2_rgba8888(rgba.data(), planes.y.data(), planes.cb.data(), planes.cr.data(), 9, 7, planes.yStride,
                      planes.cStride, 40, GetYuvConversionTable(), true, true);
    for (size_t i = 0; i < bgra.size(); i += 4)
    {
        EXPECT_EQ(bgra[i], rgba[i + 2]);
        EXPECT_EQ(bgra[i + 1], rgba[i + 1]);
        EXPECT_EQ(bgra[i + 2], rgba[i]);
        EXPECT_EQ(bgra[i + 3], rgba[i + 3]);
    }
}
TEST(YuvConvertTest, ExtremeSamplesSaturateInEveryPath)
{
    // Dark luma with the lowest Cb pulls blue below -256; the other corners of
    // the sample cube push channels past 255 or below 0.
    struct SCase
    {
        int y, cb, cr;
    };
    const SCase cases[] = {
        {0, 0, 0},     {0, 0, 128},   {15, 7, 128}, {10, 3, 255}, {0, 7, 0},       {15, 0, 255},   {0, 8, 128},
        {16, 0, 128},  {15, 8, 128},  {0, 255, 0},  {255, 0, 0},  {255, 255, 255}, {255, 0, 255},  {0, 255, 255},
        {239, 255, 0}, {240, 0, 255}, {16, 0, 0},   {8, 4, 250},  {235, 16, 240},  {16, 240, 16},
    };
    for (const SCase& c : cases)
    {
        // The expectation is computed from the rule and not from a single converted texel, so an
        // error shared by all paths of the converter would still be found.
        const std::array<int, 3> expected = RuleConvert(c.y, c.cb, c.cr);
        // One texel alone, two at once and four at once (the wide-row path),
        // in both byte orders.
        for (const int width : {1, 2, 4, 8})
            for (const bool blueFirst : {false, true})
            {
                // Every sample of a plane has the same value, so all texels of a picture must come
                // out equal wherever the converter splits the row.
                const std::vector<uint8_t> ys(size_t(width) * 2, uint8_t(c.y));
                const std::vector<uint8_t> cbs(size_t(width), uint8_t(c.cb)), crs(size_t(width), uint8_t(c.cr));
                std::vector<uint8_t> out(size_t(width) * 2 * 4);
                // Both functions have the same parameters, so the rest of the loop needs no branch
                // apart from the order in which the bytes are read back.
                auto convert = blueFirst ? yuv420_2_rgb8888 : yuv420_2_rgba8888;
                convert(out.data(), ys.data(), cbs.data(), crs.data(), width, 2, width, width, width * 4,
                        GetYuvConversionTable(), false, false);
                for (size_t t = 0; t < out.size(); t += 4)
                {
                    const std::array<int, 3> rgb = blueFirst ? std::array<int, 3>{out[t + 2], out[t + 1], out[t]}
                                                             : std::array<int, 3>{out[t], out[t + 1], out[t + 2]};
                    ASSERT_EQ(rgb, expected) << "Y' " << c.y << " Cb " << c.cb << " Cr " << c.cr << " width "
                                             << width << (blueFirst ? " blue first" : " red first");
                    ASSERT_EQ(out[t + 3], 255);
                }
            }
    }
    // Blue never comes out bright from black luma with the lowest Cb (green
    // takes Cb's pull: 0.383 x 128).
    EXPECT_EQ(ConvertOne(0, 0, 128), (std::array<int, 3>{0, 49, 0}));
    // Luma 15 adds -1 and Cb 7 adds -239, so blue sums to -240 and must clamp to 0.
    EXPECT_EQ(ConvertOne(15, 7, 128)[2], 0);
}

TEST(YuvConvertTest, EverySampleTripleFollowsTheRuleWithClamping)
{
    // A 512 x 256 picture holds every pair of luma (the row) and Cb (the
    // column pair) for one Cr; a few Cr values span its range.
    const int width = 512, height = 256;
    std::vector<uint8_t> ys(size_t(width) * height), cbs(size_t(width / 2) * (height / 2)), crs(cbs.size());
    for (int y = 0; y < height; ++y)
        std::fill_n(ys.begin() + long(y) * width, width, uint8_t(y));
    // Each Cb value fills one chroma column, which serves two picture columns. That is why the
    // picture is 512 wide for 256 values, and why Cb is found again below as x / 2.
    for (int row = 0; row < height / 2; ++row)
        for (int column = 0; column < width / 2; ++column)
            cbs[size_t(row) * (width / 2) + column] = uint8_t(column);
    std::vector<uint8_t> out(size_t(width) * height * 4);
    // Luma and Cb planes stay as they are, and each pass refills the Cr plane alone. One pass
    // checks all 65536 pairs of luma and Cb against that Cr.
    for (const int cr : {0, 1, 60, 128, 200, 254, 255})
    {
        std::fill(crs.begin(), crs.end(), uint8_t(cr));
        yuv420_2_rgba8888(out.data(), ys.data(), cbs.data(), crs.data(), width, height, width, width / 2, width * 4,
                          GetYuvConversionTable(), false, false);
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* t = &out[(size_t(y) * width + x) * 4];
                const std::array<int, 3> expected = RuleConvert(y, x / 2, cr);
                // The counter goes up only for a differing texel, since the right side is
                // evaluated after the comparison. The first five are reported in detail and the
                // rest are just counted, which keeps a general failure from flooding the output.
                if ((std::array<int, 3>{t[0], t[1], t[2]}) != expected && mismatches++ < 5)
                    ADD_FAILURE() << "Y' " << y << " Cb " << x / 2 << " Cr " << cr << ": " << int(t[0]) << ","
                                  << int(t[1]) << "," << int(t[2]) << " expected " << expected[0] << ","
                                  << expected[1] << "," << expected[2];
            }
        EXPECT_EQ(mismatches, 0) << "Cr " << cr;
    }
}
} // namespace Tarvo::Test
