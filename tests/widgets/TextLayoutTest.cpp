// Line breaking and line placement of the labels, through the real font
// (DejaVu Sans rasterised by FreeType) and libunibreak: exact line lists for
// texts at widths derived from the measured widths of their pieces, and the
// placement arithmetic of the alignments.
#include "widgets/TextLayout.h"

#include "gfx/GfxFontTestSupport.h"

#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// Checks text wrapping against expected lines whose widths are measured at run time with the
// fixture's own font, so the cases hold no pixel numbers that depend on glyph sizes. Wrap feeds a
// text through WrapTextLines and returns the lines for comparison. The TextPlacement tests need no
// font and no fixture: they pass plain numbers to the alignment and clamping functions. They
// compare floats exactly, because the expected offsets are whole pixels.
class TextLayoutTest : public FontFixture
{
protected:
    std::vector<std::string> Wrap(const std::string& text, float width, const std::string& language = "")
    {
        // The leftover entry shows that the output vector is replaced and not appended to; the
        // empty text case passes only if it is removed.
        std::vector<std::string> lines{"stale"};
        WrapTextLines(text, width, Font().get(), language, lines);
        return lines;
    }
};

TEST_F(TextLayoutTest, TheFontMeasuresWhatFreeTypeAdvances)
{
    // The exact comparison holds only while Width is the plain sum of whole advances. Kerning or
    // fractional positions inside Width would break it, and with it the widths the wrapping cases
    // are built from.
    FreeTypeOracle oracle(kWidgetFontPath, 24);
    ASSERT_TRUE(oracle.Ok());
    int expected = 0;
    for (char c : std::string("hello world"))
        expected += oracle.Render(uint32_t(c)).advance;
    EXPECT_EQ(Width("hello world"), float(expected));
}

TEST_F(TextLayoutTest, WrapsAtBreakOpportunitiesWithinTheWidth)
{
    // Each character takes three bytes in UTF-8, so substr(0, 9) below is the first three
    // characters and substr(9) the last two.
    const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87"; // 日本語の文
    struct SCase
    {
        const char* what;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // A width such as that of "one two th" has room for the first two words but not for all of
    // "three", which forces the break after "two ". The space before a break stays at the end of
    // its line, while a line feed is dropped.
    const std::vector<SCase> cases = {
        {"fits", "hello world", Width("hello world"), {"hello world"}},
        {"one pixel short", "hello world", Width("hello world") - 1, {"hello ", "world"}},
        {"breaks at the last opportunity", "one two three", Width("one two th"), {"one two ", "three"}},
        {"line feed", "one\ntwo", 1000, {"one", "two"}},
        {"empty line between feeds", "a\n\nb", 1000, {"a", "", "b"}},
        {"trailing line feed adds an empty line", "one\n", 1000, {"one", ""}},
        {"word longer than the width stays whole", "a extraordinarily b", Width("a extra"),
         {"a ", "extraordinarily ", "b"}},
        {"single wide character still forms a line", "W", 1, {"W"}},
        {"every piece wider than the width", "a b", 1, {"a ", "b"}},
        {"no opportunity inside a word", "ab", 1, {"ab"}},
        {"overflow then a feed", "aaaa bbbb\ncc", Width("aaaa bb"), {"aaaa ", "bbbb", "cc"}},
        {"ideographs break anywhere", cjk, Width(cjk.substr(0, 9)) + 1,
         {cjk.substr(0, 9), cjk.substr(9)}},
        {"hyphen is an opportunity", "well-known", Width("well-kn"), {"well-", "known"}},
        {"empty text", "", 100, {}},
    };
    for (const SCase& c : cases)
        EXPECT_THAT(Wrap(c.text, c.width), ElementsAreArray(c.lines)) << c.what;
}

// Every bad byte becomes its own U+FFFD: the lone \x80 gives one, and the two bytes left of the
// cut sequence \xe6\x97 give two. The width is measured with the replacement in place, since that
// is what gets laid out.
TEST_F(TextLayoutTest, InvalidUtf8CountsAsReplacementCharacters)
{
    // A lone continuation byte and a truncated sequence: never split, never
    // passed on as invalid bytes.
    const auto lines = Wrap("ab\x80 cd\xe6\x97", Width("ab\xef\xbf\xbd c"));
    // Stops the test here on a wrong count, because the next lines index both entries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ab\xef\xbf\xbd ");
    EXPECT_EQ(lines[1], "cd\xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(TextLayoutTest, TheCodePointUFFFFIsLaidOutAsAReplacementCharacter)
{
    // libunibreak reads U+FFFF as the end of the text: handed on, it stopped
    // the game on its own assertion (or, leading, left every break unset).
    const std::string mark = "\xef\xbf\xbf";
    // U+FFFD, which differs from the mark only in its last byte. The mark itself is well-formed
    // UTF-8, so a check for malformed bytes alone would let it through.
    const std::string replaced = "\xef\xbf\xbd";
    struct SCase
    {
        const char* what;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // The wrapping case puts the mark first and still expects a break after "ab ", which shows
    // that the breaks behind a leading mark are found.
    const std::vector<SCase> cases = {
        {"inside a word", "lantern" + mark + "harbour", 1000, {"lantern" + replaced + "harbour"}},
        {"last", "lantern" + mark, 1000, {"lantern" + replaced}},
        {"first, then a wrap", mark + "ab cd", Width(replaced + "ab c"), {replaced + "ab ", "cd"}},
        {"alone", mark, 1000, {replaced}},
    };
    for (const SCase& c : cases)
        EXPECT_THAT(Wrap(c.text, c.width), ElementsAreArray(c.lines)) << c.what;
    std::vector<std::string> paragraphs;
    // The paragraph splitter must make the same replacement, as it also looks for breaks in the
    // raw text.
    SplitTextParagraphs("lantern" + mark + "harbour\nquay", "", paragraphs);
    EXPECT_THAT(paragraphs, ElementsAre("lantern" + replaced + "harbour", "quay"));
}

TEST_F(TextLayoutTest, WithoutAFontThereAreNoLines)
{
    std::vector<std::string> lines{"stale"};
    // A null font and an unknown font name both empty the vector instead of leaving the old lines
    // in it.
    WrapTextLines("text", 100, nullptr, "", lines);
    EXPECT_TRUE(lines.empty());
    WrapTextLinesWithFontName("text", 100, "NoSuchFont", lines);
    EXPECT_TRUE(lines.empty());
    WrapTextLinesWithFontName("two words", Width("two w"), "Text24", lines);
    EXPECT_THAT(lines, ElementsAre("two ", "words"));
}

TEST_F(TextLayoutTest, ParagraphsSplitOnlyAtMandatoryBreaks)
{
    std::vector<std::string> paragraphs;
    // The two feeds in a row give an empty paragraph, but the feed at the end adds none.
    // WrapTextLines differs here: it turns "one\n" into "one" and an empty line.
    SplitTextParagraphs("first long paragraph\n\nsecond\n", "", paragraphs);
    EXPECT_THAT(paragraphs, ElementsAre("first long paragraph", "", "second"));
    SplitTextParagraphs("", "", paragraphs);
    EXPECT_TRUE(paragraphs.empty());
}

TEST_F(TextLayoutTest, EscapedLineBreaksBecomeLineFeeds)
{
    EXPECT_EQ(ReplaceEscapedLineBreaks("one\\ntwo\\n\\nthree"), "one\ntwo\n\nthree");
    // The input is two backslashes and an n. The second backslash pairs with the n, and the first
    // stays as it is.
    EXPECT_EQ(ReplaceEscapedLineBreaks("\\\\n"), "\\\n");
    EXPECT_EQ(ReplaceEscapedLineBreaks("no\\break"), "no\\break");
}

TEST(TextPlacement, HorizontalOffsetsRoundToWholePixels)
{
    struct SCase
    {
        int align;
        float labelWidth, lineWidth, x;
    };
    // Fractions are dropped towards zero: 100.4 - 39.6 = 60.8 gives 60, (47 - 40) / 2 = 3.5 gives
    // 3, and a line wider than its label gives -3.5, so -3. The align value 9 is placed like the
    // centre.
    for (const SCase& c : std::vector<SCase>{{kAlignLeft, 100, 40, 0},
                                             {kAlignRight, 100, 40, 60},
                                             {kAlignRight, 100.4f, 39.6f, 60},
                                             {kAlignCenter, 100, 40, 30},
                                             {kAlignCenter, 47, 40, 3},
                                             {kAlignCenter, 40, 47, -3},
                                             {9, 100, 40, 30}})
        EXPECT_EQ(ComputeAlignedLineX(c.align, c.labelWidth, c.lineWidth), c.x)
            << c.align << " " << c.labelWidth << " " << c.lineWidth;
}

TEST(TextPlacement, VerticalPositionsFollowTheAlignment)
{
    struct SCase
    {
        int align;
        unsigned count;
        float spacing;
        std::vector<float> ys;
    };
    // Lines are 20 high in a label of 100. A spacing of 4.6 makes a step of 25, not 24.6, so the
    // third line is at 50 and not 49. Fill spreads the lines over the free height, (100 - 20) / 2
    // = 40 apart, and a single line stays at 0 as there is no gap to divide by. The align value 7
    // puts every line at 0.
    const std::vector<SCase> cases = {
        {kAlignNone, 3, 0, {0, 20, 40}},
        {kAlignTop, 3, 4.6f, {0, 25, 50}},
        {kAlignMiddle, 3, 0, {20, 40, 60}},
        {kAlignMiddle, 2, 5, {27, 52}}, // (100 - 20 - 25) / 2 = 27
        {kAlignBottom, 3, 0, {40, 60, 80}},
        {kAlignFill, 1, 0, {0}},
        {kAlignFill, 3, 0, {0, 40, 80}},
        {7, 3, 0, {0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        STextLinesGeometry g;
        g.lineHeight = 20;
        g.lineSpacing = c.spacing;
        g.labelHeight = 100;
        g.lineCount = c.count;
        g.verticalAlign = c.align;
        std::vector<float> ys;
        for (unsigned i = 0; i < c.count; ++i)
            ys.push_back(ComputeAlignedLineY(g, i));
        EXPECT_EQ(ys, c.ys) << "align " << c.align << " lines " << c.count;
        EXPECT_EQ(ComputeAlignedLineY(g, c.count), 0.0f) << "a missing line sits at 0";
    }
}

TEST(TextPlacement, ClampingKeepsTheLinesThatFit)
{
    // Two steps of 25 fill the 50 exactly. The result is also capped by the number of lines: in
    // the next check two would fit, but there is only one.
    EXPECT_EQ(CountLinesThatFit(5, 20, 4.6f, 50), 2u);
    EXPECT_EQ(CountLinesThatFit(1, 20, 0, 50), 1u);
    EXPECT_EQ(CountLinesThatFit(5, 20, 0, 10), 0u);
    EXPECT_EQ(CountLinesThatFit(5, 0, 0, 10), 5u) << "an unknown step clamps nothing";
    // A negative height must give 0 and not wrap around in the unsigned result.
    EXPECT_EQ(CountLinesThatFit(5, 20, 0, -10), 0u);
}
} // namespace
