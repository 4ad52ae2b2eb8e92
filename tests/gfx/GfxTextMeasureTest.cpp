// Text measurement: widths, advances and pen positions of UTF-8 text equal
// FreeType's advances, at the generation size and scaled; the checked UTF-8
// decoder; scaled font metrics.
#include "gfx/GfxFontInstance.h"
#include "gfx/GfxFontMeasure.h"

#include "GfxFontTestSupport.h"

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Text measuring is checked against an independent FreeType rendering, which supplies advances and
// glyph extents for a mixed ASCII and accented line, and the expected pen is summed glyph by glyph
// from them. The decoder that turns bytes into code points is tested on its own with well-formed
// and malformed input, because positions and widths count code points, not bytes. The last test
// covers how a font description and a generated instance combine into whole-number metrics.
class GfxTextMeasureTest : public FontTestBase
{
};

TEST_F(GfxTextMeasureTest, WidthsAndPositionsAreFreeTypesAdvances)
{
    // Each é takes two bytes, so this string is two bytes longer than codes has characters;
    // counting bytes would fail the size check below.
    const std::string line = "Sphinx of black quartz, judge my vow \xC3\xA9t\xC3\xA9!";
    const std::u32string codes = U"Sphinx of black quartz, judge my vow \u00E9t\u00E9!";
    auto instance = Generate(24, Characters(codes));
    // The oracle stays at the generation size, so expected values at scale 2 are the advances at
    // 24 doubled, not those of a font rendered at 48.
    FreeTypeOracle oracle(kDejaVuSansPath, 24);
    ASSERT_TRUE(oracle.Ok());

    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        std::vector<float> positions(codes.size()), advances(codes.size());
        ASSERT_EQ(GetTextAdvances(*instance, scale, line, uint32_t(codes.size()), positions.data(), advances.data()),
                  codes.size());
        // Top and bottom start at the baseline, so the measured extents include 0 even if no glyph
        // reaches it.
        int pen = 0, top = 0, bottom = 0;
        for (size_t i = 0; i < codes.size(); ++i)
        {
            const SOracleGlyph g = oracle.Render(codes[i]);
            EXPECT_FLOAT_EQ(positions[i], float(pen) * scale) << i;
            EXPECT_FLOAT_EQ(advances[i], float(g.advance) * scale) << i;
            pen += g.advance;
            top = std::max(top, g.top);
            bottom = std::min(bottom, g.top - g.height);
        }
        float measuredTop = 0, measuredBottom = 0;
        EXPECT_FLOAT_EQ(MeasureWholeText(*instance, scale, line, &measuredTop, &measuredBottom), float(pen) * scale);
        EXPECT_FLOAT_EQ(measuredTop, float(top) * scale);
        EXPECT_FLOAT_EQ(measuredBottom, float(bottom) * scale);

        // The first six characters ("Sphinx").
        int six = 0;
        for (size_t i = 0; i < 6; ++i)
            six += oracle.Render(codes[i]).advance;
        EXPECT_FLOAT_EQ(MeasureTextChars(*instance, scale, 6, line, nullptr, nullptr), float(six) * scale);

        // A space width scales the advance of each of the seven spaces, and
        // of nothing else; below 0 is no gap.
        const int space = oracle.Render(U' ').advance;
        for (const auto& [factor, gap] : {std::pair{1.0f, 1.0f}, {2.5f, 2.5f}, {0.0f, 0.0f}, {-1.0f, 0.0f}})
        {
            // pen already holds each space once, so only the change counts: factor 2.5 adds 7 x
            // 1.5 = 10.5 space advances, factor 0 takes away 7.
            const float expected = (float(pen) + 7.0f * (gap - 1.0f) * float(space)) * scale;
            EXPECT_FLOAT_EQ(MeasureTextChars(*instance, scale, UINT32_MAX, line, nullptr, nullptr, factor), expected)
                << factor;
        }
    }
}

TEST(GfxUtf8Test, DecodingIsCheckedAndNeverReadsPastTheEnd)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::u32string expected;
    };
    // A rejected sequence consumes one byte per replacement character, so its remaining bytes are
    // decoded afresh: E2 82 gives two, F4 90 80 80 gives four.
    const Case cases[] = {
        {"ASCII and two-byte", "a\xC3\xA9", U"a\u00E9"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a stray continuation byte", "\x80z", U"\uFFFDz"},
        {"an invalid lead byte", "\xFF", U"\uFFFD"},
        {"a sequence cut by the end", "\xE2\x82", U"\uFFFD\uFFFD"},
        {"an overlong form", "\xC0\x80", U"\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::u32string decoded;
        // Only DecodeUtf8 moves position, so it must advance on malformed bytes too or this loop
        // would not end.
        for (size_t position = 0; position < c.text.size();)
            decoded.push_back(char32_t(DecodeUtf8(c.text, position)));
        EXPECT_EQ(decoded, c.expected);
        EXPECT_EQ(CountUtf8(c.text), c.expected.size());
    }
}

TEST_F(GfxTextMeasureTest, ScaledMetricsRoundHalfUpAndExplicitValuesWin)
{
    auto instance = Generate(24, Characters(U"Ag"));
    SFontDesc desc = Desc(36, 24);
    const SGfxFontMetrics m = SGfxFontMetrics::Compute(desc, *instance);
    EXPECT_FLOAT_EQ(m.scale, 1.5f);
    EXPECT_EQ(m.ascender, int16_t(int(float(instance->GetAscender()) * 1.5f + 0.5f)));
    EXPECT_EQ(m.descender, int16_t(int(float(instance->GetDescender()) * 1.5f + 0.5f)));
    EXPECT_EQ(m.maxTop, int16_t(int(float(instance->GetMaxTop()) * 1.5f + 0.5f)));
    // The height comes from the two rounded metrics; the descender is negative below the baseline,
    // so subtracting it adds its depth.
    EXPECT_EQ(m.GetCellHeight(), m.ascender - m.descender);

    // Explicit values are taken unscaled: 40 stays 40 instead of becoming 60 at scale 1.5.
    desc.hasLineHeight = true;
    desc.lineHeight = 40;
    desc.hasDescender = true;
    desc.descender = -3;
    const SGfxFontMetrics explicitValues = SGfxFontMetrics::Compute(desc, *instance);
    EXPECT_EQ(explicitValues.lineHeight, 40);
    EXPECT_EQ(explicitValues.descender, -3);
    EXPECT_EQ(RoundFontMetric(-7.5f), -7); // the whole part of -7.0
    EXPECT_EQ(RoundFontMetric(2.5f), 3);
}
} // namespace
