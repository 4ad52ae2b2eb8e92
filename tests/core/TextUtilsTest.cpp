// String, path and UTF-8 utilities of the engine core.
#include "values/TextUtils.h"
#include "values/MathTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Comparisons may return any positive or negative number, so the tests look at the sign alone: 7
// gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 stays 0.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// "a" (1 byte), "€" (3 bytes), "é" (2 bytes).
const std::string kMixed = "a\xE2\x82\xAC\xC3\xA9";
} // namespace

TEST(TextUtils, CompareNoCaseFoldsOnlyAsciiLetters)
{
    struct Row
    {
        const char* a;
        const char* b;
        int sign;
    };
    // The underscore rows pin the folding to lower case: '_' is 0x5F, below 'a' (0x61) but above
    // 'A' (0x41), so folding to upper case would turn their sign. The accented pair differs in its
    // second byte, 0x89 against 0xA9, and must not be folded.
    const Row rows[] = {
        {"Game", "GAME", 0}, {"a", "B", -1},    {"abc", "ab", 1},        {"_", "a", -1},
        {"_", "A", -1},      {"", "", 0},       {"", "a", -1},           {"\xC3\x89", "\xC3\xA9", -1},
        {"Z", "a", 1},       {"a\x80", "a", 1}, {"apple", "Banana", -1}, {"Banana", "cherry", -1},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(Sign(Util::CompareNoCase(row.a, row.b)), row.sign) << row.a << " / " << row.b;
        EXPECT_EQ(Sign(Util::CompareNoCase(std::string(row.a), std::string(row.b))), row.sign)
            << row.a << " / " << row.b;
        EXPECT_EQ(Util::EqualsNoCase(row.a, row.b), row.sign == 0);
        EXPECT_EQ(Util::EqualsNoCase(std::string(row.a), std::string(row.b)), row.sign == 0);
    }
    // A null pointer compares like an empty text. The cast selects the char pointer overload,
    // since a bare nullptr would not name one clearly.
    EXPECT_EQ(Util::CompareNoCase(static_cast<const char*>(nullptr), ""), 0);
    // The explicit length 3 keeps the embedded zero. The strings differ just after it, so the
    // std::string overload has to compare the full length.
    EXPECT_FALSE(Util::EqualsNoCase(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(TextUtils, StringLessMakesKeysCaseInsensitive)
{
    std::map<std::string, int, StringLess> map;
    map["Fonts/Arial"] = 1;
    map["cherry"] = 2;
    map["Banana"] = 3;
    map["apple"] = 4;
    EXPECT_EQ(map.count("fonts/arial"), 1u);
    // A refused emplace changes neither the stored spelling nor the value, which is why the lookup
    // below still gives 1 and the order list shows "Fonts/Arial".
    EXPECT_FALSE(map.emplace("FONTS/ARIAL", 9).second)
        << "a key differing only in case finds the first entry";
    EXPECT_EQ(map.find("FONTS/arial")->second, 1);
    std::vector<std::string> order;
    for (const auto& entry : map)
        order.push_back(entry.first);
    // A plain byte order would put the capitals first: "Banana", "Fonts/Arial", "apple", "cherry".
    EXPECT_EQ(order, (std::vector<std::string>{"apple", "Banana", "cherry", "Fonts/Arial"}));
}

TEST(TextUtils, AsciiCaseStopsAtZero)
{
    // Nine bytes: four before the 'z' belong to "abC" and the first half of the two-byte
    // character, which stays as it is. The "xy" after the zero stays lower case when the rest is
    // raised.
    std::string text("abC\xC3\xA9z\0xy", 9);
    Util::ToUpperAscii(text);
    EXPECT_EQ(text, std::string("ABC\xC3\xA9Z\0xy", 9));
    Util::ToLowerAscii(text);
    EXPECT_EQ(text, std::string("abc\xC3\xA9z\0xy", 9));
}

TEST(TextUtils, Utf8CountsByLeadByte)
{
    EXPECT_EQ(Util::Utf8Length(""), 0u);
    EXPECT_EQ(Util::Utf8Length("\xC3\xA9\xC3\xA9\xE2\x82\xAC"), 3u);
    EXPECT_EQ(Util::Utf8Length("\x80"), 1u) << "a lone continuation byte is one character";
    // 0xF8 starts no valid sequence and counts as one character, so the 'z' after it is still
    // counted.
    EXPECT_EQ(Util::Utf8Length("a\xF8z"), 3u);
    // 0xF0 announces four bytes but two are there. The count is 'a', 'b' and the cut character,
    // and reading must not run past the end.
    EXPECT_EQ(Util::Utf8Length("ab\xF0\x9F"), 3u) << "a character cut short ends with the text";

    // Five characters in six bytes, so positions are not byte offsets: character 3 starts at byte
    // 4, and asking for ten from there yields the two that remain.
    const std::string five = "h\xC3\xA9llo";
    EXPECT_EQ(Util::Utf8Substr(five, 3, 10), "lo");
    EXPECT_EQ(Util::Utf8Substr(five, 5, 1), "");
    EXPECT_EQ(Util::Utf8Substr(five, 1, 1), "\xC3\xA9");
    // The largest size_t as count or start would wrap around if the two were simply added, so the
    // limits have to be applied without that sum.
    EXPECT_EQ(Util::Utf8Substr(five, 0, std::numeric_limits<size_t>::max()), five);
    EXPECT_EQ(Util::Utf8Substr(five, std::numeric_limits<size_t>::max(), 2), "");
    EXPECT_EQ(Util::Utf8Substr("x\xE2\x82", 1, 1), "\xE2\x82")
        << "a cut character is taken as far as it goes";
}

TEST(TextUtils, Utf8EditsClampToTheText)
{
    std::string text = kMixed;
    Util::Utf8Erase(text, 1, 1);
    EXPECT_EQ(text, "a\xC3\xA9");

    text = kMixed;
    // Character 2 is the last one, so a count of 100 is cut down to one.
    Util::Utf8Erase(text, 2, 100);
    EXPECT_EQ(text, "a\xE2\x82\xAC");
    Util::Utf8Erase(text, 7, 1);
    EXPECT_EQ(text, "a\xE2\x82\xAC") << "a start beyond the text erases nothing";

    text = "ab\xF0\x9F"; // a four-byte character cut after two bytes
    Util::Utf8Erase(text, 2, 1);
    EXPECT_EQ(text, "ab");

    struct Row
    {
        uint32_t codePoint;
        const char* bytes;
    };
    // 0x7FF and 0xFFFF are the largest values for two and three bytes. The surrogate 0xD800 and
    // 0x110000, which is past the Unicode range, become U+FFFD. For 0xE9 the bytes are 0xC0 | 3
    // and 0x80 | 0x29, that is C3 A9.
    const Row rows[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x7FF, "\xDF\xBF"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Row& row : rows)
    {
        text = "xy";
        Util::Utf8InsertCodePoint(text, 1, row.codePoint);
        EXPECT_EQ(text, std::string("x") + row.bytes + "y") << std::hex << row.codePoint;
    }
    text = kMixed;
    Util::Utf8InsertCodePoint(text, 2, '!');
    EXPECT_EQ(text, "a\xE2\x82\xAC!\xC3\xA9");
    Util::Utf8InsertCodePoint(text, 99, '.');
    EXPECT_EQ(text, "a\xE2\x82\xAC!\xC3\xA9.") << "an index beyond the text appends";
}

TEST(TextUtils, StripNonAscii)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\xAC5" would
    // be read as a single escape. The same holds for the 'b' in the cases below.
    EXPECT_EQ(Util::StripNonAscii("Caf\xC3\xA9 \xE2\x82\xAC"
                                  "5"),
              "Caf 5");
    EXPECT_EQ(Util::StripNonAscii(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(Util::StripNonAscii("a\xC0\xAF"
                                  "b"),
              "ab")
        << "an overlong '/' is not smuggled through";
    EXPECT_EQ(Util::StripNonAscii("a\xC0\x80"
                                  "b"),
              "a")
        << "an encoded zero ends the text";
    // Broken input is dropped without taking its neighbours along: the stray 0x80 goes and the 'y'
    // stays, then the unfinished lead byte at the end goes.
    EXPECT_EQ(Util::StripNonAscii("x\x80y\xE2"), "xy");
}

TEST(TextUtils, Paths)
{
    struct Row
    {
        const char* path;
        const char* name;
        const char* base;
        const char* extension;
        const char* withoutExtension;
        const char* directory;
    };
    // A dot counts only after the last separator, and either slash separates. The directory keeps
    // its separator. A drive colon ends a directory but does not start a name, so "c:file" gives
    // "c:" and "c:file", and joining these two does not give back the path.
    const Row rows[] = {
        {"a/b.png", "b.png", "b", "png", "a/b", "a/"},
        {"a.dir/file", "file", "file", "", "a.dir/file", "a.dir/"},
        {"file.", "file.", "file", "", "file", ""},
        {".hidden", ".hidden", "", "hidden", "", ""},
        {"dir/file.tar.gz", "file.tar.gz", "file.tar", "gz", "dir/file.tar", "dir/"},
        {"dir.old/file", "file", "file", "", "dir.old/file", "dir.old/"},
        {"dir/movie.ogv", "movie.ogv", "movie", "ogv", "dir/movie", "dir/"},
        {"c:file", "c:file", "c:file", "", "c:file", "c:"},
        {"dir/sub/", "", "", "", "dir/sub/", "dir/sub/"},
        {"file", "file", "file", "", "file", ""},
        {"a\\b\\c.txt", "c.txt", "c", "txt", "a\\b\\c", "a\\b\\"},
        {"", "", "", "", "", ""},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(Util::GetFileName(row.path), row.name) << row.path;
        EXPECT_EQ(Util::GetFileBaseName(row.path), row.base) << row.path;
        EXPECT_EQ(Util::GetFileExtension(row.path), row.extension) << row.path;
        EXPECT_EQ(Util::RemoveExtension(row.path), row.withoutExtension) << row.path;
        EXPECT_EQ(Util::GetDirectory(row.path), row.directory) << row.path;
    }

    EXPECT_EQ(Util::AddSuffixBeforeExtension("bg.png", "_left"), "bg_left.png");
    EXPECT_EQ(Util::AddSuffixBeforeExtension("bg", "_left"), "bg_left");
    EXPECT_EQ(Util::AddSuffixBeforeExtension("dir.old/bg", "_left"), "dir_left.old/bg");
    std::string name = "thumb.jpg";
    Util::AddSuffixBeforeExtension(name, "_thumb", name);
    EXPECT_EQ(name, "thumb_thumb.jpg") << "the output may be the input";
}

TEST(TextUtils, SplitByChar)
{
    struct Row
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Each separator adds a piece, also an empty one at the ends: ":" gives two and "a::b" three.
    // Empty text is the exception and gives none.
    const Row rows[] = {
        {"", {}},        {"a:b", {"a", "b"}},      {"a:", {"a", ""}},
        {":", {"", ""}}, {"a::b", {"a", "", "b"}}, {"abc", {"abc"}},
    };
    for (const Row& row : rows)
    {
        // The list starts with an entry to show that pieces are appended; a caller that wants a
        // fresh result has to clear it first.
        std::vector<std::string> list = {"kept"};
        Util::SplitByChar(list, ':', row.text);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), row.pieces.begin(), row.pieces.end());
        EXPECT_EQ(list, expected) << '"' << row.text << '"';
    }
}

TEST(TextUtils, ReplaceAndEndsWith)
{
    struct Row
    {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // Inserted text is not searched again: "aaa" with "a" to "aa" gives six letters, where a
    // rescan would never end. An empty search text changes nothing.
    const Row replaceAll[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"abcabc", "bc", "", "aa"},  {"abc", "", "x", "abc"},
        {"", "a", "b", ""},           {"xyz", "xyzw", "q", "xyz"},
    };
    for (const Row& row : replaceAll)
    {
        std::string text = row.text;
        Util::ReplaceAll(text, row.search, row.replacement);
        EXPECT_EQ(text, row.expected) << row.text << " / " << row.search;
    }
    // Here the search text is a set of single characters, each replaced by the whole replacement.
    // The commas put in by ",," are not replaced in turn.
    const Row replaceChars[] = {
        {"a,b;c", ",;", "_", "a_b_c"},
        {"a,b;c", ",;", ",,", "a,,b,,c"},
        {"a,b;c", ",;", "", "abc"},
        {"a,b;c", "", "_", "a,b;c"},
    };
    for (const Row& row : replaceChars)
    {
        std::string text = row.text;
        Util::ReplaceChars(text, row.search, row.replacement);
        EXPECT_EQ(text, row.expected) << row.text << " / " << row.replacement;
    }

    EXPECT_TRUE(Util::EndsWith("file.png", ".png"));
    EXPECT_FALSE(Util::EndsWith("png", ".png"));
    EXPECT_FALSE(Util::EndsWith("file.PNG", ".png"));
    EXPECT_TRUE(Util::EndsWith("anything", ""));
    EXPECT_TRUE(Util::EndsWith("", ""));
}

TEST(TextUtils, BitOperations)
{
    EXPECT_EQ(Util::CountBits(0), 0u);
    EXPECT_EQ(Util::CountBits(0xFFFFFFFFu), 32u);
    EXPECT_EQ(Util::CountBits(0x80000001u), 2u);
    EXPECT_EQ(Util::FindNthSetBit(0x80000001u, 1), 0);
    EXPECT_EQ(Util::FindNthSetBit(0x80000001u, 2), 31);
    // Positions count from the top bit, and the wanted number starts at 1. The set bits 23 to 20
    // lie at positions 8 to 11 from the top, so the third is 10.
    EXPECT_EQ(Util::FindNthSetBit(0x00F00000u, 3), 10);
    EXPECT_EQ(Util::FindNthSetBit(0x80000001u, 3), -1);
    // A number of 0 asks for no bit and gives -1, like a number larger than the count of set bits.
    EXPECT_EQ(Util::FindNthSetBit(0xFFFFFFFFu, 0), -1);
    EXPECT_EQ(Util::ReverseBits8(0x01), 0x80);
    // 0xB1 is 1011 0001, which read backwards is 1000 1101, or 0x8D. An asymmetric value like this
    // also catches swapped halves.
    EXPECT_EQ(Util::ReverseBits8(0xB1), 0x8D);
    EXPECT_EQ(Util::ReverseBits8(0xFF), 0xFF);
}

TEST(TextUtils, MainDirection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        vec2 v;
        int direction;
    };
    // The axis with the larger magnitude decides: negative x gives 0, positive x 1, negative y 2,
    // positive y 3. Equal magnitudes give 4, and so does NaN. Thus (-3, 1) gives 0, as 3 exceeds
    // 1.
    const Row rows[] = {
        {vec2(0, 0), 4},    {vec2(1, 1), 4},   {vec2(0, -2), 2},  {vec2(-3, 1), 0},       {vec2(3, -1), 1},
        {vec2(0.5f, 2), 3}, {vec2(nan, 1), 4}, {vec2(-1, -1), 4}, {vec2(-0.0f, 0.0f), 4},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetMainDirection(row.v), row.direction) << row.v.x << ", " << row.v.y;
    EXPECT_TRUE(vec2(1, 2) != vec2(1, 3));
    EXPECT_FALSE(vec2(1, 2) != vec2(1, 2));
    // NaN differs from itself, so a vector holding one is unequal even to its own copy.
    EXPECT_TRUE(vec2(nan, 0) != vec2(nan, 0));
}
