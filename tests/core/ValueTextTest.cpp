// Text forms of values: writers, lenient readers and the formatter.
#include "values/ValueText.h"
#include "values/Guid.h"
#include "values/MathTypes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>

using namespace Tarvo;

namespace
{
// The parts match the decimal text used below: 0xFFFFFFFE read as a signed 32-bit number is -2,
// 0x1234 is 4660, 0x5678 is 22136 and the eight bytes run from 154 to 120. The scope member is
// left as default construction sets it.
KELM_GUID SampleGuid()
{
    KELM_GUID guid;
    guid.data1 = 0xFFFFFFFE;
    guid.data2 = 0x1234;
    guid.data3 = 0x5678;
    const uint8_t last[8] = {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78};
    std::memcpy(guid.data4, last, 8);
    return guid;
}

// The C library's "%g" of value.
std::string CGeneral(double value)
{
    // Six significant digits with sign, point and exponent take at most 13 characters, as in
    // "-1.79769e+308", so 64 bytes are ample. The output follows LC_NUMERIC, which the locale test
    // at the end relies on.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// Compares representations, not values: == would call 0.0 and -0.0 equal, and would call a NaN
// different from itself.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}
} // namespace

TEST(ValueText, WritersProduceTheOneFormOfEachType)
{
    struct Row
    {
        std::string actual;
        const char* expected;
    };
    // The float rows show where the form changes. Only six significant digits are kept, so
    // 0.123456789f ends in 7 by rounding. A decimal exponent of 6 or more, or below -4, switches
    // to scientific form: 100000 and 0.0001 stay plain while 1234567 and 1e-05 do not.
    const Row rows[] = {
        {IntToString(-12), "-12"},
        {IntToString(int32_t(0xFFFFFFFFu)), "-1"},
        {IntToString(std::numeric_limits<int32_t>::min()), "-2147483648"},
        {FloatToString(0.5f), "0.5"},
        {FloatToString(0.123456789f), "0.123457"},
        {FloatToString(1234567.0f), "1.23457e+06"},
        {FloatToString(0.1f), "0.1"},
        {DoubleToString(1e-05), "1e-05"},
        {DoubleToString(0.0001), "0.0001"},
        {DoubleToString(100000.0), "100000"},
        {DoubleToString(-0.0), "-0"},
        {BoolToString(true), "1"},
        {BoolToString(false), "0"},
        {Vec2ToString(vec2(0.5f, 12.0f)), "0.5:12"},
        {Vec3ToString(vec3(0.0f, 1.0f, -2.5f)), "0:1:-2.5"},
        {ColorToString(color(1.0f, 0.5f, 0.0f, 1.0f)), "1:0.5:0:1"},
        {GuidToString(SampleGuid()), "-2:4660:22136:154:188:222:240:18:52:86:120"},
        {GuidToString(KELM_GUID::GetNull()), "0:0:0:0:0:0:0:0:0:0:0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected);

    // The overloads with an output string replace what it held and do not append, so one string
    // can serve several calls.
    std::string out = "old";
    IntToString(42, out);
    EXPECT_EQ(out, "42");
    GuidToString(SampleGuid(), out);
    EXPECT_EQ(out, "-2:4660:22136:154:188:222:240:18:52:86:120");
}

TEST(ValueText, NumberTextEqualsTheCLibrarysGeneralForm)
{
    // The C library in the "C" locale is the reference for "%g".
    const double values[] = {
        0.0,      1.0,      -1.0,   0.5,        1e-4,      9.99999e-5,    1e-5,   123456.0,
        999999.0, 999999.5, 1e6,    1234567.0,  1e100,     1e-300,        5e-324, 1.7976931348623157e308,
        0.1,      1.0 / 3,  2.5e-7, -123.456e7, 65535.999, 0.000123456789};
    // The values crowd the points where the form changes. For example, 999999 stays plain, but
    // 999999.5 rounds to seven digits before the point and becomes 1e+06, so the choice has to be
    // made after rounding.
    for (double value : values)
        EXPECT_EQ(DoubleToString(value), CGeneral(value)) << value;
    EXPECT_EQ(DoubleToString(std::numeric_limits<double>::infinity()), "inf");
}

TEST(ValueText, IntegerReader)
{
    struct Row
    {
        const char* text;
        int32_t expected;
    };
    // Leading white space and one sign are accepted, then digits up to the first other character.
    // A space after the sign leaves no number, and "0x10" stops at the x. Values out of range
    // clamp to the nearest limit, and leading zeros do not count towards overflow.
    const Row rows[] = {
        {"12abc", 12},
        {"abc", 0},
        {"  -7", -7},
        {"\t\n+5", 5},
        {"- 5", 0},
        {"0x10", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-2147483649", std::numeric_limits<int32_t>::min()},
        {"-000000000000000000000012", -12},
    };
    for (const Row& row : rows)
    {
        // The same row goes through the std::string reader and the character pointer reader, so
        // the two cannot drift apart unnoticed.
        EXPECT_EQ(StringToInt(row.text), row.expected) << '"' << row.text << '"';
        EXPECT_EQ(ParseInt(row.text), row.expected) << '"' << row.text << '"';
    }
    EXPECT_EQ(ParseInt(nullptr), 0);
    // All 32 bits set travel as -1 and come back as the same bits.
    EXPECT_EQ(uint32_t(StringToInt(IntToString(int32_t(0xFFFFFFFFu)))), 0xFFFFFFFFu);
}

TEST(ValueText, NumberReader)
{
    struct Row
    {
        const char* text;
        double expected;
    };
    // Letters that strtod would accept, as in "inf", "nan" and "0x1p3", are not numbers here. An
    // exponent without digits is dropped, so "1e+" is 1. In the last row a tiny fraction and e51
    // cancel to 1, which fails if either part is first forced into a float's range.
    const Row rows[] = {
        {"0.5", 0.5},   {" \t1.5x", 1.5}, {"0,5", 0.0},
        {".5", 0.5},    {"5.", 5.0},      {"-0.25e2", -25.0},
        {"1e", 1.0},    {"1e+", 1.0},     {"2E-3", 0.002},
        {"+3", 3.0},    {".", 0.0},       {"-", 0.0},
        {"e5", 0.0},    {"inf", 0.0},     {"nan", 0.0},
        {"0x1p3", 0.0}, {"1e-999", 0.0},  {"", 0.0},
        {"7:8", 7.0},   {"1e39", 1e39},   {"0.000000000000000000000000000000000000000000000000001e51", 1.0},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(StringToDouble(row.text), row.expected) << '"' << row.text << '"';
        EXPECT_EQ(StringToFloat(row.text), float(row.expected)) << '"' << row.text << '"';
        EXPECT_EQ(ParseFloat(row.text), float(row.expected)) << '"' << row.text << '"';
    }
    // Overflow gives an infinity with the sign of the text, unlike the integer reader, which
    // clamps.
    EXPECT_EQ(StringToDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(StringToDouble("-1e999"), -std::numeric_limits<double>::infinity());
    // 1e39 is finite as a double but lies above the largest float, about 3.4e38, so only the float
    // reader overflows here.
    EXPECT_EQ(StringToFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(StringToFloat("-1e39"), -std::numeric_limits<float>::infinity());
    // The sign bit is checked because -0.0 == 0.0 holds, and an equality check would pass even if
    // the sign were lost.
    EXPECT_TRUE(std::signbit(StringToDouble("-0")));
    // Six significant digits survive a float's round trip.
    EXPECT_EQ(StringToFloat(FloatToString(0.123456789f)), 0.123457f);
}

TEST(ValueText, ColonListsReadLeniently)
{
    struct Row
    {
        const char* text;
        vec2 expected;
    };
    // The colon decides whether there is a vector at all: "5" has none and gives the default,
    // while "5:" gives 5 and 0. Once there are enough colons, each part is read on its own, so the
    // bad first part of "x1:2" becomes 0 without spoiling the 2. Parts beyond the second are
    // ignored.
    const Row rows[] = {
        {"0.5:12", vec2(0.5f, 12.0f)},
        {"5", vec2()},
        {"5:", vec2(5.0f, 0.0f)},
        {":7", vec2(0.0f, 7.0f)},
        {"1:2:3", vec2(1.0f, 2.0f)},
        {" 1.5: 2", vec2(1.5f, 2.0f)},
        {"abc", vec2()},
        {"", vec2()},
        {"1x:2", vec2(1.0f, 2.0f)},
        {"x1:2", vec2(0.0f, 2.0f)},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(StringToVec2(row.text), row.expected) << '"' << row.text << '"';
        EXPECT_EQ(ParseVec2(row.text), row.expected) << '"' << row.text << '"';
    }
    EXPECT_EQ(StringToVec3("0:1:-2.5"), vec3(0.0f, 1.0f, -2.5f));
    // One colon is too few for three components, so the 1 and the 2 are dropped as well.
    EXPECT_EQ(StringToVec3("1:2"), vec3());
    EXPECT_EQ(ParseVec3("1:2:3:4"), vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(StringToColor("1:0.5:0:1"), color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(StringToColor("1:1:1"), color(0.0f, 0.0f, 0.0f, 0.0f)) << "three components: transparent black";
    // The trailing colon is the third one, so this counts as a full colour whose empty fourth part
    // reads as 0. Without that colon, as in the check above, the whole text is refused.
    EXPECT_EQ(StringToColor("1:1:1:"), color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(ParseColor(nullptr), color());
    // A vector written and read back is the same vector.
    const vec3 v(-1.25f, 3e-5f, 42.0f);
    // This holds because each component has no more than six significant digits. A component such
    // as 0.123456789f would come back as 0.123457.
    EXPECT_EQ(StringToVec3(Vec3ToString(v)), v);
}

TEST(ValueText, Booleans)
{
    struct Row
    {
        const char* text;
        bool string;    // StringToBool
        bool character; // ParseBool
    };
    // StringToBool wants the whole text to be "1" or "true" in any case. ParseBool goes by the
    // first character, so "10" and "Tomorrow" count as true. Neither skips leading white space.
    const Row rows[] = {
        {"1", true, true},       {"true", true, true},   {"TRUE", true, true},      {"tRuE", true, true},
        {"True", true, true},    {"10", false, true},    {"Tomorrow", false, true}, {"yes", false, false},
        {" 1", false, false},    {"true ", false, true}, {"", false, false},        {"0", false, false},
        {"false", false, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(StringToBool(row.text), row.string) << '"' << row.text << '"';
        EXPECT_EQ(ParseBool(row.text), row.character) << '"' << row.text << '"';
    }
    EXPECT_FALSE(ParseBool(nullptr));
}

TEST(ValueText, GuidText)
{
    EXPECT_EQ(StringToGuid("-2:4660:22136:154:188:222:240:18:52:86:120"), SampleGuid());
    // A first part of 2^31 or more is written negative and reads back unchanged.
    KELM_GUID high = SampleGuid();
    // As a signed number this is 2^31 + 1 - 2^32 = -2147483647, which with its colon is the 12
    // characters compared below.
    high.data1 = 0x80000001u;
    EXPECT_EQ(GuidToString(high).substr(0, 12), "-2147483647:");
    EXPECT_EQ(StringToGuid(GuidToString(high)), high);
    // The scope word is not part of the text.
    KELM_GUID scoped = high;
    scoped.scope = 1;
    EXPECT_EQ(GuidToString(scoped), GuidToString(high));
    EXPECT_EQ(StringToGuid(GuidToString(scoped)).scope, 0u);

    // The list with parts 1 to 10 has nine colons, one too few, so none of its parts are kept. The
    // row of eleven zeros is complete and is null by its value.
    const char* nullTexts[] = {"1:2:3", "", "0:0:0:0:0:0:0:0:0:0:0", "1:2:3:4:5:6:7:8:9:10", "garbage"};
    for (const char* text : nullTexts)
    {
        EXPECT_TRUE(StringToGuid(text).IsNull()) << '"' << text << '"';
        EXPECT_TRUE(ParseGuid(text).IsNull()) << '"' << text << '"';
    }
    // Ten colons suffice; parts keep their low bits; text after the eleventh is ignored.
    const KELM_GUID lenient = ParseGuid("5:65537:-1:256:257:::::9:10:trailing");
    // 65537 is 0x10001 and keeps its low 16 bits, 1. In the byte parts 256 becomes 0 and 257
    // becomes 1, and the four empty parts after them read as 0.
    EXPECT_EQ(lenient.data1, 5u);
    EXPECT_EQ(lenient.data2, 1);
    EXPECT_EQ(lenient.data3, 0xFFFF);
    const uint8_t last[8] = {0, 1, 0, 0, 0, 0, 9, 10};
    EXPECT_EQ(std::memcmp(lenient.data4, last, 8), 0);
    EXPECT_TRUE(ParseGuid(nullptr).IsNull());
}

TEST(ValueText, StringReadersEqualCharacterReaders)
{
    // The literal with the NUL is split because "\034" would be read as a single octal escape. Its
    // length of 7 is passed explicitly, since construction from a plain pointer would stop after
    // "12".
    const std::string texts[] = {"",
                                 "12",
                                 " -3.5e1:7:x",
                                 "1:2:3:4",
                                 "-2:4660:22136:154:188:222:240:18:52:86:120",
                                 std::string("12\0"
                                             "34:5",
                                             7),
                                 "9:",
                                 ":"};
    for (const std::string& text : texts)
    {
        EXPECT_EQ(StringToInt(text), ParseInt(text.c_str()));
        // Compared by bits, so a difference in the sign of zero between the two readers would
        // show.
        EXPECT_TRUE(SameBits(StringToFloat(text), ParseFloat(text.c_str())));
        EXPECT_EQ(StringToVec2(text), ParseVec2(text.c_str()));
        EXPECT_EQ(StringToVec3(text), ParseVec3(text.c_str()));
        EXPECT_EQ(StringToColor(text), ParseColor(text.c_str()));
        EXPECT_EQ(StringToGuid(text), ParseGuid(text.c_str()));
    }
    // The only colon stands after the NUL, so the text is just "1" and has too few parts.
    EXPECT_EQ(StringToVec2(std::string("1\0:2", 4)), vec2()) << "an embedded NUL ends the text";
}

TEST(ValueText, FormatNeverTruncates)
{
    // 0.125 is exact in binary, so two decimals are a true tie, which rounds to the even digit,
    // 0.12.
    EXPECT_EQ(Format("%d %s %.2f", 5, "x", 0.125), "5 x 0.12");
    // The lengths lie on both sides of 1024 because the closing NUL needs room too: 1023
    // characters fill 1024 bytes, and 1024 characters no longer fit in them.
    for (size_t length : {size_t(0), size_t(1023), size_t(1024), size_t(1025), size_t(5000)})
    {
        const std::string long_(length, 'q');
        const std::string formatted = Format("%s", long_.c_str());
        EXPECT_EQ(formatted.size(), length);
        EXPECT_EQ(formatted, long_);
    }
    std::string out = "previous content";
    FormatTo(out, "<%s>", std::string(3000, 'z').c_str());
    EXPECT_EQ(out, "<" + std::string(3000, 'z') + ">");
}

TEST(ValueText, FormatToMayReadItsOwnOutput)
{
    for (size_t length : {size_t(10), size_t(2000)})
    {
        std::string text(length, 'a');
        // Both arguments point into the string that receives the result. The result must be
        // complete before text is cleared or reallocated, or the pointers would dangle. The
        // lengths give results of 21 and 4001 characters.
        FormatTo(text, "%s|%s", text.c_str(), text.c_str());
        EXPECT_EQ(text, std::string(length, 'a') + "|" + std::string(length, 'a'));
    }
}

namespace
{
std::string FormatThroughList(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string out = FormatV(format, arguments);
    // Once FormatV has used the list its state is indeterminate, so the only thing done with it
    // here is to end it.
    va_end(arguments);
    return out;
}
} // namespace

TEST(ValueText, FormatVUsesItsArgumentsForBothPasses)
{
    // The long form needs a second pass over the same arguments.
    const std::string piece(1500, 'm');
    // The result has 3002 characters. Reading a va_list uses it up, so a second pass needs its own
    // copy. With a spent list, the number and the strings would be fetched from the wrong places.
    EXPECT_EQ(FormatThroughList("%s%d%s", piece.c_str(), 77, piece.c_str()), piece + "77" + piece);
}

TEST(ValueText, BasicTypeNames)
{
    EXPECT_STREQ(BasicTypeName(0), "NONE");
    EXPECT_STREQ(BasicTypeName(11), "string");
    EXPECT_STREQ(BasicTypeName(17), "QUATERION");
    EXPECT_STREQ(BasicTypeName(18), "NONE");
    EXPECT_STREQ(BasicTypeName(99), "NONE");
    std::set<std::string> names;
    // The set drops duplicates, so 18 entries for codes 0 to 17 mean that "NONE" belongs to code 0
    // alone within the range. Codes past the end share it.
    for (uint32_t code = 0; code <= 17; ++code)
        names.insert(BasicTypeName(code));
    EXPECT_EQ(names.size(), 18u) << "every code has a name of its own";
}

namespace
{
// Switches LC_NUMERIC to a locale with a decimal comma for its lifetime: an
// installed one, or else one compiled into a temporary folder with localedef.
class CommaLocale
{
public:
    // Passing nullptr only queries the current locale. The name is copied into a string because a
    // later setlocale call may overwrite the storage it points to.
    CommaLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        {
            if (std::setlocale(LC_NUMERIC, name) != nullptr)
            {
                m_active = true;
                return;
            }
        }
        const char* path = std::getenv("LOCPATH");
        m_hadPath = path != nullptr;
        if (m_hadPath)
            m_previousPath = path;
        // The output folder carries the locale's name because the lookup through LOCPATH searches
        // for a subfolder with the name given to setlocale.
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (m_folder / "de_DE.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        // This has to come before the setlocale call, which reads the variable when it searches
        // for the locale.
        setenv("LOCPATH", m_folder.Path().c_str(), 1);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_hadPath)
            setenv("LOCPATH", m_previousPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    bool Active() const { return m_active; }

private:
    std::string m_previous;
    Tarvo::Test::TempDir m_folder;
    std::string m_previousPath;
    bool m_hadPath = false;
    bool m_active = false;
};
} // namespace

TEST(ValueText, ConversionsIgnoreTheNumericLocale)
{
    // The object lives until the test returns, so every check below runs under the comma locale,
    // and the skip also passes through the destructor.
    CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma is available";
    // Shows that the switch took effect. Without it the checks below could pass under a locale
    // that uses a point.
    ASSERT_EQ(CGeneral(0.5), "0,5") << "the C library now writes a decimal comma";
    EXPECT_EQ(FloatToString(0.5f), "0.5");
    EXPECT_EQ(DoubleToString(-1.25e-7), "-1.25e-07");
    EXPECT_EQ(Vec2ToString(vec2(0.5f, 1.5f)), "0.5:1.5");
    EXPECT_EQ(StringToFloat("0.25"), 0.25f);
    // The comma still ends the number after the 0, even though the active locale treats it as the
    // decimal point.
    EXPECT_EQ(StringToFloat("0,25"), 0.0f);
    EXPECT_EQ(StringToVec2("1.5:2.5"), vec2(1.5f, 2.5f));
}
