// Util: formatting, number and boolean conversions, trimming, splitting, joining.
#include "kernel/Utilities.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Tarvo;

// ---------------------------------------------------------------- Format

TEST(UtilFormat, ShortTextAndArguments)
{
    EXPECT_EQ(Util::Format("%s=%d (%.2f) %c%%", "x", -12, 1.5, 'z'), "x=-12 (1.50) z%");
    EXPECT_EQ(Util::Format("%s", ""), "");
}

TEST(UtilFormat, TextsAroundTheStackBufferSizeComeBackWhole)
{
    // The lengths straddle 1024: 1023 characters and the terminator fill 1024 bytes exactly, while
    // 1024 characters need one byte more and would lose their last character if the size check
    // were off by one.
    for (size_t length : {1023u, 1024u, 1025u, 1026u, 3000u})
    {
        const std::string text(length, 'q');
        const std::string result = Util::Format("%s", text.c_str());
        EXPECT_EQ(result.size(), length);
        EXPECT_EQ(result, text) << "length " << length;
    }
}

TEST(UtilFormat, LongTextUsesEveryArgumentAgainInTheSecondPass)
{
    // The arguments are read twice (stack pass, then heap pass); both passes must
    // see the same values.
    const std::string middle(2989, 'm');
    // Arguments stand on both sides of the long text, so a second pass that went on where the
    // first one stopped would go wrong at the very first number. The lengths add up to 1 + 5 + 1 +
    // 2989 + 1 + 2 + 1 = 3000.
    const std::string result = Util::Format("<%d|%s|%d>", 12345, middle.c_str(), -7);
    EXPECT_EQ(result, "<12345|" + middle + "|-7>");
    EXPECT_EQ(result.size(), 3000u);
}

TEST(UtilFormat, EncodingErrorReturnsTheFormatBehindTheMarker)
{
    // glibc refuses to convert the lone surrogate for "%ls" whatever the buffer size;
    // the call must come back (not grow a buffer for ever) with the marker.
    const wchar_t surrogate[] = {wchar_t(0xD800), 0};
    // What follows the marker is the format itself with "%ls" still in it; no argument is filled
    // in.
    EXPECT_EQ(Util::Format("value %ls", surrogate), "[format error] value %ls");
    // One past U+10FFFF, the last code point, so this value has no encoding either.
    const wchar_t beyondUnicode[] = {wchar_t(0x110000), 0};
    EXPECT_EQ(Util::Format("%ls", beyondUnicode), "[format error] %ls");
}

TEST(UtilFormat, WideFormatGrowsForLongTexts)
{
    EXPECT_EQ(Util::FormatW(L"%d:%ls", 7, L"ab\x00E9"), L"7:ab\x00E9");
    // The C wide formatters report a buffer that is too small as a plain failure, without the
    // length needed. Long text must therefore be told apart from a real conversion error: here it
    // has to come back whole, in the next test the marker is expected.
    const std::wstring text(3000, L'w');
    const std::wstring result = Util::FormatW(L"[%ls]", text.c_str());
    EXPECT_EQ(result, L"[" + text + L"]");
}

TEST(UtilFormat, WideEncodingErrorReturnsTheFormatBehindTheMarker)
{
    // A byte the "C" locale cannot convert for "%s" fails the wide formatter.
    EXPECT_EQ(Util::FormatW(L"x %s", "\xff"), L"[format error] x %s");
}

TEST(UtilFormatToBuffer, WritesWhatFitsAndReportsCutTexts)
{
    char buffer[16];
    // The '#' filling makes it visible which bytes a call has touched.
    std::memset(buffer, '#', sizeof(buffer));
    // The result counts the characters without the terminator.
    EXPECT_EQ(Util::FormatToBuffer(buffer, 8, "%s", "abc"), 3);
    EXPECT_STREQ(buffer, "abc");

    std::memset(buffer, '#', sizeof(buffer));
    // "abcdef12" needs nine bytes with its terminator and count is 8, terminator included. The
    // text is cut to seven characters and still terminated, and -1 is the only sign of the cut.
    EXPECT_EQ(Util::FormatToBuffer(buffer, 8, "%s%d", "abcdef", 12), -1);
    EXPECT_STREQ(buffer, "abcdef1"); // seven characters and the terminator
    EXPECT_EQ(buffer[8], '#');       // nothing written past count

    std::memset(buffer, '#', sizeof(buffer));
    // Seven characters and the terminator fill the eight bytes exactly, which is the longest text
    // that counts as whole.
    EXPECT_EQ(Util::FormatToBuffer(buffer, 8, "%s", "1234567"), 7);
    // With count 0 there is no room even for the terminator, so the call reports a cut text.
    EXPECT_EQ(Util::FormatToBuffer(buffer, 0, "%s", "x"), -1);
}

TEST(UtilFormatToBuffer, NeverWritesMoreThan1023Characters)
{
    std::vector<char> buffer(4096, '#');
    const std::string text(2000, 'z');
    // The buffer has room for all 2000 characters, yet the call stops at 1023 and reports a cut.
    // The limit is independent of count, so a larger buffer does not help a caller with longer
    // texts.
    EXPECT_EQ(Util::FormatToBuffer(buffer.data(), buffer.size(), "%s", text.c_str()), -1);
    EXPECT_EQ(std::strlen(buffer.data()), 1023u);
    // The terminator is at index 1023, so index 1024 is the first byte that must keep its filling.
    EXPECT_EQ(buffer[1024], '#');
    // 1023 is the largest length that succeeds. The temporary string lives until the end of the
    // full expression, so its pointer stays valid during the call.
    EXPECT_EQ(Util::FormatToBuffer(buffer.data(), buffer.size(), "%s", text.substr(0, 1023).c_str()), 1023);
}

// ---------------------------------------------------------------- numbers to text

TEST(UtilNumbers, IntegersToText)
{
    EXPECT_EQ(Util::IntToString(0), "0");
    // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(Util::IntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(Util::IntToString(INT32_MAX), "2147483647");
    EXPECT_EQ(Util::UIntToString(UINT32_MAX), "4294967295");
    // The width of long differs between platforms, so the expected text is computed instead of
    // written out.
    EXPECT_EQ(Util::LongToString(LONG_MIN), std::to_string(LONG_MIN));
    EXPECT_EQ(Util::ULongToString(ULONG_MAX), std::to_string(ULONG_MAX));
    EXPECT_EQ(Util::BoolToString(true), "true");
    EXPECT_EQ(Util::BoolToString(false), "false");
}

TEST(UtilNumbers, FloatingPointTextMatchesPrintfG)
{
    // The values sit where "%g" changes its form: 1e-4 prints as "0.0001" but 1e-5 as "1e-05", and
    // 999999.5 rounds to six digits as "1e+06". -0.0 must keep its sign, and 5e-324 is the
    // smallest subnormal double.
    const double values[] = {0.0,     -0.0,   1.0,      0.1,         -2.5,     123456.0, 1234567.0,
                             1e-5,    1e-4,   999999.5, 0.000123456, 1e100,    -1e-300,  5e-324,
                             DBL_MAX, 3.14159265358979, INFINITY, -INFINITY, NAN};
    for (double value : values)
    {
        char expected[64];
        std::snprintf(expected, sizeof(expected), "%g", value);
        EXPECT_EQ(Util::DoubleToString(value), expected) << expected;
        const float single = float(value);
        std::snprintf(expected, sizeof(expected), "%g", double(single));
        EXPECT_EQ(Util::FloatToString(single), expected) << expected;
    }
    // 0.1f is slightly more than 0.1 once widened to double; six significant digits hide the
    // difference.
    EXPECT_EQ(Util::FloatToString(0.1f), "0.1");
    EXPECT_EQ(Util::DoubleToString(1234567.0), "1.23457e+06");
}

// ---------------------------------------------------------------- text to numbers

TEST(UtilNumbers, StringToDoubleReadsLikeTheCLibrary)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // Leading white space is skipped, then the longest number at the start is read and the rest
    // ignored: "12,5" gives 12, and "0x" gives the 0 before the x. Text without a number is no
    // failure but gives 0.0, so a caller cannot tell "abc" from "0" by the result.
    const Case cases[] = {
        {"1.5", 1.5},        {"  -2.5e3xyz", -2500.0}, {"+3", 3.0},    {"abc", 0.0},   {"", 0.0},
        {"-", 0.0},          {"+-1", 0.0},             {"0x10", 16.0}, {"0x", 0.0},    {".5", 0.5},
        {"\t\n7", 7.0},      {"1e-310", 1e-310},       {"12,5", 12.0},
    };
    for (const Case& c : cases)
    {
        // 99.0 is no expected value, so a case passes only if the output was really written, also
        // for text without a number.
        double value = 99.0;
        EXPECT_TRUE(Util::StringToDouble(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    double value = 99.0;
    // A spelled-out infinity succeeds, unlike "-1e400" below, which becomes infinite by overflow.
    EXPECT_TRUE(Util::StringToDouble("-inf", value));
    EXPECT_TRUE(std::isinf(value) && value < 0);
}

TEST(UtilNumbers, OutOfRangeFloatingPointFailsAndKeepsTheOutput)
{
    // 1e400 is above the double maximum of about 1.8e308 and 1e-400 is below the smallest
    // subnormal. 1e-310 in the test above is subnormal but can be represented, so it succeeds.
    for (const char* text : {"1e400", "-1e400", "1e-400"})
    {
        double value = 42.0;
        EXPECT_FALSE(Util::StringToDouble(text, value)) << text;
        EXPECT_EQ(value, 42.0);
    }
    // Both values fit a double but not a float, whose range runs from about 1.4e-45 to 3.4e38, so
    // the check has to be made against the float range.
    for (const char* text : {"1e39", "1e-50"})
    {
        float value = 42.0f;
        EXPECT_FALSE(Util::StringToFloat(text, value)) << text;
        EXPECT_EQ(value, 42.0f);
    }
    float value = 0.0f;
    EXPECT_TRUE(Util::StringToFloat(" 0.25", value));
    EXPECT_EQ(value, 0.25f);
}

TEST(UtilParseBool, WordsTheirBeginningsAndDigits)
{
    struct Case
    {
        const char* text;
        bool ok;
        bool value;
    };
    // Accepted are "1", "0" and the beginnings of "true" and "false" in either case. Empty text is
    // a beginning too and gives true. Nothing is trimmed and no other number is taken, so " true",
    // "f ", "01" and "10" fail.
    const Case cases[] = {
        {"true", true, true},   {"TRUE", true, true},   {"TrUe", true, true},  {"1", true, true},
        {"false", true, false}, {"False", true, false}, {"0", true, false},    {"", true, true},
        {"t", true, true},      {"F", true, false},     {"tr", true, true},    {"fAL", true, false},
        {"yes", false, false},  {"no", false, false},   {"10", false, false},  {"truex", false, false},
        {" true", false, false}, {"01", false, false},  {"falsey", false, false}, {"f ", false, false},
    };
    for (const Case& c : cases)
    {
        // Both start values are needed: with one alone, a failing call that overwrote the output
        // with that same value would go unnoticed.
        for (bool initial : {false, true})
        {
            bool value = initial;
            EXPECT_EQ(Util::ParseBool(c.text, std::strlen(c.text), value), c.ok) << '"' << c.text << '"';
            EXPECT_EQ(value, c.ok ? c.value : initial) << '"' << c.text << '"';
        }
    }
    // Only length characters count.
    bool value = false;
    // All five characters would fail as "truex" does above; the length cuts the text to "true".
    EXPECT_TRUE(Util::ParseBool("truex", 4, value));
    EXPECT_TRUE(value);
}

TEST(UtilParseHex, PrefixDigitsAndWrapping)
{
    struct Case
    {
        const char* text;
        bool withZero;
        bool ok;
        int32_t value;
    };
    // withZero chooses between the prefixes "0x" and "x", each in either case, and the other one
    // is refused. Both forms need at least three characters, so "XA" fails while "XA0" gives 160.
    // Digits beyond 32 bits wrap: "0x100000010" keeps its low 32 bits, 0x10, and gives 16, and
    // "0xFFFFFFFF" becomes -1.
    const Case cases[] = {
        {"0x1F", true, true, 31},          {"0XfF", true, true, 255},       {"0x0", true, true, 0},
        {"0xFFFFFFFF", true, true, -1},    {"0x7fffffff", true, true, INT32_MAX},
        {"0x100000010", true, true, 16},   {"0x", true, false, 0},          {"1F", true, false, 0},
        {"0x1G", true, false, 0},          {"x1F", true, false, 0},         {"00x1", true, false, 0},
        {"0x 1", true, false, 0},          {"x1F", false, true, 31},        {"XA", false, false, 0},
        {"x", false, false, 0},            {"0x1F", false, false, 0},       {"", false, false, 0},
        {"xg", false, false, 0},           {"XA0", false, true, 160},       {"0x1", true, true, 1},
    };
    for (const Case& c : cases)
    {
        // 777 is no expected value, so it shows that a failing call leaves the output alone.
        int32_t value = 777;
        EXPECT_EQ(Util::ParseHex(c.text, std::strlen(c.text), value, c.withZero), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 777) << c.text;
    }
    int32_t value = 0;
    // The length ends the text before the Z, which would otherwise make the call fail as "0x1G"
    // does.
    EXPECT_TRUE(Util::ParseHex("0x1FZ", 4, value, true));
    EXPECT_EQ(value, 31);
}

TEST(UtilStringToInt, HexThenDecimal)
{
    struct Case
    {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Text that is not hex as a whole is read as decimal, which stops at the first foreign
    // character: "0x1G" gives the 0 before the x, and "-0x10" does the same. Without digits the
    // value is 0 and the call succeeds. It fails when the decimal value leaves the 32-bit range;
    // leading zeros do not count towards that.
    const Case cases[] = {
        {"0x10", true, 16},          {"42", true, 42},           {"  -17abc", true, -17},
        {"+5", true, 5},             {"abc", true, 0},           {"", true, 0},
        {"0x1G", true, 0},           {"-0x10", true, 0},         {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN}, {"000000000000012", true, 12}, {"2147483648", false, 0},
        {"-2147483649", false, 0},   {"99999999999999999999", false, 0}, {"\t\n 8", true, 8},
        {"- 5", true, 0},
    };
    for (const Case& c : cases)
    {
        int32_t value = 777;
        EXPECT_EQ(Util::StringToInt(c.text, std::strlen(c.text), value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 777) << c.text;
    }
    int32_t value = 0;
    EXPECT_TRUE(Util::StringToInt("123", 2, value));
    EXPECT_EQ(value, 12);
}

// ---------------------------------------------------------------- trimming, splitting, joining

TEST(UtilTrim, RemovesCharactersOfTheSet)
{
    // Without a set, spaces, tabs and line ends are removed from both ends; those between other
    // characters stay.
    EXPECT_EQ(Util::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Util::TrimLeft("  a  "), "a  ");
    EXPECT_EQ(Util::TrimRight("  a  "), "  a");
    EXPECT_EQ(Util::Trim(" \t\r\n"), "");
    EXPECT_EQ(Util::Trim(""), "");
    EXPECT_EQ(Util::Trim("xxaxbxx", "x"), "axb");
    // The second argument is a set, not a sequence, so the order of its characters does not
    // matter.
    EXPECT_EQ(Util::Trim("-=a=-", "=-"), "a");
    EXPECT_EQ(Util::Trim(L"  \x0141 \n"), L"\x0141");
    EXPECT_EQ(Util::TrimLeft(std::wstring(L"..a."), L"."), L"a.");
    EXPECT_EQ(Util::TrimRight(std::wstring(L"..a."), L"."), L"..a");
}

TEST(UtilSplit, Cases)
{
    struct Case
    {
        const char* text;
        const char* delimiters;
        bool trim;
        std::vector<std::string> expected;
    };
    // Each character of the delimiter text separates by itself, and empty parts are kept, so "a,"
    // gives two parts; empty text gives none. With trim, text of blanks alone counts as empty, and
    // blanks before the next part are removed before the next cut: "+file   -html" split at " "
    // gives two parts instead of four.
    const Case cases[] = {
        {" +file   -html ", " ", true, {"+file", "-html"}},
        {"a,,b", ",", false, {"a", "", "b"}},
        {"a,", ",", false, {"a", ""}},
        {",a", ",", false, {"", "a"}},
        {"", ",", false, {}},
        {"   ", ",", true, {}},
        {"   ", ",", false, {"   "}},
        {"abc", ",", false, {"abc"}},
        {" a , b ;c ", ",;", true, {"a", "b", "c"}},
        {" a , b ", ",", false, {" a ", " b "}},
        {"a, ", ",", true, {"a", ""}},
        {"x=1;y=2", ";=", false, {"x", "1", "y", "2"}},
    };
    for (const Case& c : cases)
    {
        // The old entry must be gone afterwards, so Split replaces the contents of its output and
        // does not append.
        std::vector<std::string> out = {"stale"};
        Util::Split(c.text, out, c.delimiters, c.trim);
        EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
    }
}

TEST(UtilSplit, WideForm)
{
    std::vector<std::wstring> out;
    Util::Split(std::wstring(L" \x0141 |b|| "), out, L"|", true);
    // Three delimiters make four parts; the blank after the last one is trimmed to an empty part,
    // which is kept.
    EXPECT_EQ(out, (std::vector<std::wstring>{L"\x0141", L"b", L"", L""}));
}

TEST(UtilJoin, Cases)
{
    std::string out = "stale";
    Util::Join({" a ", " b "}, ",", out, true);
    EXPECT_EQ(out, "a,b");
    // The separator is inserted as it is, and without trim the blanks of the parts add to its own.
    Util::Join({" a ", " b "}, ", ", out, false);
    EXPECT_EQ(out, " a ,  b ");
    // An empty list must still clear the output, which holds "a ,  b " with its blanks from the
    // call before.
    Util::Join({}, ",", out, true);
    EXPECT_EQ(out, "");
    Util::Join({" one "}, ",", out, true);
    EXPECT_EQ(out, "one");
    // A null separator works like an empty one. Empty parts are not skipped, as "x//y" below
    // shows.
    Util::Join({"x", "", "y"}, nullptr, out, false);
    EXPECT_EQ(out, "xy");
    Util::Join({"x", "", "y"}, "/", out, false);
    EXPECT_EQ(out, "x//y");

    std::wstring wide;
    Util::Join({L" a", L"b "}, L"+", wide, true);
    EXPECT_EQ(wide, L"a+b");
}

TEST(UtilSplit, JoinUndoesSplitWithoutTrim)
{
    // This holds because there is one delimiter character. With a set such as ",;" the parts no
    // longer tell which character stood between them, and trim would lose the blanks of " , ".
    for (const char* text : {"a,b,c", ",,", "a,", ",a", "abc", " , "})
    {
        std::vector<std::string> parts;
        Util::Split(text, parts, ",", false);
        std::string joined;
        Util::Join(parts, ",", joined, false);
        EXPECT_EQ(joined, text);
    }
}

// ---------------------------------------------------------------- Unescape

TEST(UtilUnescape, BackslashPairsLeftToRight)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A pair is consumed once and not looked at again: backslash, backslash, n becomes a backslash
    // and a plain n. Replacing every backslash-n first would put a line break there. Pairs other
    // than a double backslash and backslash-n, such as backslash-t or backslash-N, stay unchanged,
    // and so does a single backslash at the end.
    const Case cases[] = {
        {"a\\\\b", "a\\b"},      {"a\\nb", "a\nb"},      {"\\\\n", "\\n"},     {"\\t", "\\t"},
        {"end\\", "end\\"},      {"\\\\\\n", "\\\n"},    {"\\\\\\\\", "\\\\"}, {"", ""},
        {"\\n\\n", "\n\n"},      {"\\N", "\\N"},
    };
    for (const Case& c : cases)
    {
        // Unescape changes its argument in place, so it works on a copy and the case text remains
        // for the message.
        std::string text = c.text;
        Util::Unescape(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}
