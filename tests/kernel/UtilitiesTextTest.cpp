// Util: UTF-8 and wide conversions, Windows-1250, case mapping, HTML and URL escaping.
#include "kernel/Utilities.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

using namespace Tarvo;

namespace
{
// Code points at the edges of the UTF-8 sequence lengths, with their encodings.
struct Encoding
{
    uint32_t codePoint;
    const char* utf8;
};
// One byte reaches to 0x7F, two to 0x7FF, three to 0xFFFF and four to 0x10FFFF. 0xD7FF and 0xE000
// are the neighbours of the surrogate gap. As an example, 0xE9 splits into the bits 00011 and
// 101001, which give C3 and A9.
const Encoding kEncodings[] = {
    {0x0041, "A"},
    {0x007F, "\x7F"},
    {0x0080, "\xC2\x80"},
    {0x00E9, "\xC3\xA9"},
    {0x07FF, "\xDF\xBF"},
    {0x0800, "\xE0\xA0\x80"},
    {0x20AC, "\xE2\x82\xAC"},
    {0xD7FF, "\xED\x9F\xBF"},
    {0xE000, "\xEE\x80\x80"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x1F600, "\xF0\x9F\x98\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

// Restores the C locale when a test that switched it ends.
struct LocaleGuard
{
    // Runs on every way out of the test, an early return included; otherwise later tests would run
    // in the switched locale. It sets "C" and not a remembered locale, so it suits tests that
    // start from "C".
    ~LocaleGuard() { std::setlocale(LC_ALL, "C"); }
};
} // namespace

// ---------------------------------------------------------------- UTF-8 and wide strings

TEST(UtilWide, EncodingsAtEverySequenceLength)
{
    for (const Encoding& e : kEncodings)
    {
        // One wchar_t holds one code point here, which needs a 32-bit wchar_t as on Linux; 0x1F600
        // would not fit into 16 bits.
        const std::wstring wide(1, wchar_t(e.codePoint));
        EXPECT_EQ(Util::ToWideString(e.utf8), wide) << std::hex << e.codePoint;
        EXPECT_EQ(Util::ToString(wide), e.utf8) << std::hex << e.codePoint;
    }
    EXPECT_EQ(Util::ToWideString("a\xC3\xA9\xF0\x9F\x98\x80z"), (std::wstring{L'a', 0xE9, 0x1F600, L'z'}));
}

TEST(UtilWide, AllFormsAgreeAndKeepEmbeddedZeros)
{
    // Four bytes become three wide characters, the zero among them. The forms that take a bare
    // pointer stop at that zero and give "x".
    const std::string text("x\0\xC3\xA9", 4);
    const std::wstring expected{L'x', 0, 0xE9};
    EXPECT_EQ(Util::ToWideString(text), expected);
    EXPECT_EQ(Util::ToWideString(text.data(), text.size()), expected);
    EXPECT_EQ(Util::ToWideString(text.c_str()), L"x");
    // The old text must be replaced, not extended.
    std::wstring out = L"stale";
    EXPECT_TRUE(Util::ToWideString(text, out));
    EXPECT_EQ(out, expected);

    EXPECT_EQ(Util::ToString(expected), text);
    EXPECT_EQ(Util::ToString(expected.data(), expected.size()), text);
    EXPECT_EQ(Util::ToString(expected.c_str()), "x");
    std::string narrow = "stale";
    EXPECT_TRUE(Util::ToString(expected, narrow));
    EXPECT_EQ(narrow, text);
    // The cast chooses the pointer overload; null is treated as empty text.
    EXPECT_EQ(Util::ToWideString(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(Util::ToString(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(UtilWide, InvalidUtf8StopsWithTheConvertedPartAndALoggedError)
{
    struct Case
    {
        const char* text;
        const wchar_t* expected;
        const char* error;
    };
    // The messages tell three failures apart: bytes that form no sequence, a sequence cut off by
    // the end of the text, and a well-formed sequence whose value is refused. The literals are
    // split where the next letter is a hex digit, because "\xFFcd" would be read as one escape.
    const Case cases[] = {
        {"ab\xFF" "cd", L"ab", "Invalid UTF-8"},
        {"ab\x80", L"ab", "Invalid UTF-8"},
        {"ab\xC0\xAF", L"ab", "Invalid UTF-8"},             // overlong "/"
        {"ab\xE0\x80\x80", L"ab", "Invalid UTF-8"},         // overlong zero
        {"ab\xC3" "A", L"ab", "Invalid UTF-8"},             // lead without continuation
        {"ab\xE2\x82", L"ab", "Not enough space"},          // cut at the end
        {"ab\xED\xA0\x80", L"ab", "Invalid code point"},    // encoded surrogate
        {"ab\xF4\x90\x80\x80", L"ab", "Invalid code point"}, // above U+10FFFF
    };
    for (const Case& c : cases)
    {
        Tarvo::Test::LogCapture log;
        std::wstring out;
        EXPECT_FALSE(Util::ToWideString(c.text, out)) << c.text;
        // The output keeps what was converted before the bad sequence. Conversion does not resume
        // after it, so the valid "cd" of the first case is lost.
        EXPECT_EQ(out, c.expected);
        // This form returns the same beginning and cannot signal the failure, so a caller who must
        // know needs the form with the bool result.
        EXPECT_EQ(Util::ToWideString(c.text), c.expected);
        EXPECT_TRUE(log.Contains(std::string("is not valid UTF-8 string. Error: ") + c.error));
    }
}

TEST(UtilWide, ValuesThatAreNoCodePointStopTheNarrowing)
{
    // The first four are the ends of the high and the low surrogate range, 0x110000 is the first
    // value past the last code point, and -1 stands for values with the top bit set.
    const wchar_t refused[] = {wchar_t(0xD800), wchar_t(0xDBFF), wchar_t(0xDC00), wchar_t(0xDFFF),
                               wchar_t(0x110000), wchar_t(-1)};
    for (wchar_t value : refused)
    {
        Tarvo::Test::LogCapture log;
        // The valid x after the refused value shows that the conversion stops there and does not
        // skip: "ok" comes back, not "okx".
        const std::wstring text{L'o', L'k', value, L'x'};
        EXPECT_EQ(Util::ToString(text), "ok");
        std::string out;
        EXPECT_FALSE(Util::ToString(text, out));
        EXPECT_EQ(out, "ok");
        // The message quotes the input with the refused value shown as U+FFFD.
        EXPECT_TRUE(log.Contains("\"ok\xEF\xBF\xBDx\" is not valid UTF-8 string. Error: Invalid code point"))
           ;
    }
}

TEST(UtilWide, RoundTripOverTheCodeSpace)
{
    // Every 97th code point and both edges of the surrogate gap.
    std::wstring all;
    for (uint32_t cp = 0; cp <= 0x10FFFF; cp += 97)
        if (cp < 0xD800 || cp > 0xDFFF)
            all.push_back(wchar_t(cp));
    // The step of 97 lands on none of these three, so they are added by hand. The loop itself
    // starts at 0, so the text also begins with an embedded zero.
    all += {wchar_t(0xD7FF), wchar_t(0xE000), wchar_t(0x10FFFF)};
    std::string utf8;
    // The way back says nothing if this one failed, hence ASSERT and not EXPECT.
    ASSERT_TRUE(Util::ToString(all, utf8));
    std::wstring back;
    ASSERT_TRUE(Util::ToWideString(utf8, back));
    EXPECT_EQ(back, all);
}

TEST(UtilWide, TruncateToNarrowKeepsTheLowByte)
{
    // Only the low eight bits survive: 0x0141 becomes 0x41, the letter A, and 0x1F600 becomes a
    // zero byte. Different characters can end up equal, so there is no way back from the result.
    EXPECT_EQ(Util::TruncateToNarrow(std::wstring{L'A', 0x0141, 0x1F600, 0xFF}), std::string("A\x41\x00\xFF", 4));
    const std::wstring text{L'A', 0x0142, 0, 0x01FF};
    EXPECT_EQ(Util::TruncateToNarrow(text.data(), text.size()), std::string("A\x42\x00\xFF", 4));
    EXPECT_EQ(Util::TruncateToNarrow(text.c_str()), "A\x42");
    EXPECT_EQ(Util::TruncateToNarrow(L"xyz", 2), "xy");
    EXPECT_EQ(Util::TruncateToNarrow(static_cast<const wchar_t*>(nullptr)), "");
}

// ---------------------------------------------------------------- case

TEST(UtilCase, OnlyAsciiLettersChange)
{
    // The last four characters are the neighbours of the letter ranges in ASCII: '@' and '['
    // enclose A-Z, '`' and '{' enclose a-z. A range check that is off by one would change one of
    // them.
    EXPECT_EQ(Util::ToUpper(std::string("Hello, World 09 az AZ [`{@")), "HELLO, WORLD 09 AZ AZ [`{@");
    EXPECT_EQ(Util::ToLower(std::string("Hello, World 09 az AZ [`{@")), "hello, world 09 az az [`{@");
    // Capital A with diaeresis and small e with acute stay as they are.
    EXPECT_EQ(Util::ToLower(std::string("\xC3\x84" "BC\xC3\xA9")), "\xC3\x84" "bc\xC3\xA9");
    // The literal is split after \xA4 because b and c are hex digits and would join the escape.
    EXPECT_EQ(Util::ToUpper(std::string("\xC3\xA4" "bc\xF0\x9F\x98\x80")), "\xC3\xA4" "BC\xF0\x9F\x98\x80");
    EXPECT_EQ(Util::ToUpper(std::wstring{0xE4, L'b', 0x1F600}), (std::wstring{0xE4, L'B', 0x1F600}));
    EXPECT_EQ(Util::ToLower(std::wstring{0xC4, L'B'}), (std::wstring{0xC4, L'b'}));
}

// The std::string, zero-terminated and (text, length) forms agree: the first and
// the last keep an embedded zero and what follows it, the second stops there,
// and the last reads no further than its length.
TEST(UtilCase, EveryFormMapsAlike)
{
    // Six bytes: the letters a and B, a zero, the two bytes of U+00E9 and z. The z shows that
    // mapping goes on behind the zero.
    const std::string narrow("aB\0\xC3\xA9z", 6);
    EXPECT_EQ(Util::ToUpper(narrow), std::string("AB\0\xC3\xA9Z", 6));
    EXPECT_EQ(Util::ToUpper(narrow.data(), narrow.size()), std::string("AB\0\xC3\xA9Z", 6));
    EXPECT_EQ(Util::ToUpper(narrow.c_str()), "AB");
    EXPECT_EQ(Util::ToUpper("abcd", 2), "AB");
    EXPECT_EQ(Util::ToLower(narrow), std::string("ab\0\xC3\xA9z", 6));
    EXPECT_EQ(Util::ToLower(narrow.data(), narrow.size()), std::string("ab\0\xC3\xA9z", 6));
    EXPECT_EQ(Util::ToLower(narrow.c_str()), "ab");
    EXPECT_EQ(Util::ToLower("ABCD", 3), "abc");
    EXPECT_EQ(Util::ToUpper(static_cast<const char*>(nullptr)), "");

    const std::wstring wide{L'a', L'B', 0, 0xE9, L'z'};
    EXPECT_EQ(Util::ToUpper(wide), (std::wstring{L'A', L'B', 0, 0xE9, L'Z'}));
    EXPECT_EQ(Util::ToUpper(wide.data(), wide.size()), (std::wstring{L'A', L'B', 0, 0xE9, L'Z'}));
    EXPECT_EQ(Util::ToUpper(wide.c_str()), L"AB");
    EXPECT_EQ(Util::ToUpper(L"abcd", 2), L"AB");
    EXPECT_EQ(Util::ToLower(wide), (std::wstring{L'a', L'b', 0, 0xE9, L'z'}));
    EXPECT_EQ(Util::ToLower(wide.data(), wide.size()), (std::wstring{L'a', L'b', 0, 0xE9, L'z'}));
    EXPECT_EQ(Util::ToLower(wide.c_str()), L"ab");
    EXPECT_EQ(Util::ToLower(L"ABCD", 3), L"abc");
    EXPECT_EQ(Util::ToLower(static_cast<const wchar_t*>(nullptr)), L"");

    // Invalid UTF-8 in a pointer form is logged and cut as in the string form.
    Tarvo::Test::LogCapture log;
    // The valid beginning is still mapped to the other case; the "cd" behind the bad byte is
    // dropped.
    EXPECT_EQ(Util::ToUpper("ab\xFF" "cd"), "AB");
    EXPECT_EQ(Util::ToLower("AB\xFF" "CD", 5), "ab");
    // Each of the two calls logs its error once.
    EXPECT_EQ(log.Count("is not valid UTF-8 string. Error: Invalid UTF-8"), 2u);
}

TEST(UtilCase, DoesNotFollowTheCLocale)
{
    // Declared before the switch, so that the locale is put back however the test ends.
    LocaleGuard guard;
    std::setlocale(LC_ALL, "C.UTF-8"); // a locale whose case tables know U+00E4
    // A mapping through the C library's case tables would turn U+00E4 into U+00C4 in such a
    // locale; here just the x may change.
    EXPECT_EQ(Util::ToUpper(std::string("\xC3\xA4x")), "\xC3\xA4X");
    EXPECT_EQ(Util::ToUpper(std::wstring{0xE4, L'x'}), (std::wstring{0xE4, L'X'}));
}

TEST(UtilCase, InvalidUtf8GivesTheConvertedPartAndALoggedError)
{
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(Util::ToUpper(std::string("ab\xFF" "cd")), "AB");
    // E2 announces three bytes and the text ends after two, which gives the other message, "Not
    // enough space".
    EXPECT_EQ(Util::ToLower(std::string("AB\xE2\x82")), "ab");
    EXPECT_TRUE(log.Contains("is not valid UTF-8 string. Error: Invalid UTF-8"));
    EXPECT_TRUE(log.Contains("is not valid UTF-8 string. Error: Not enough space"));
}

// ---------------------------------------------------------------- Windows-1250

TEST(UtilCp1250, KnownBytes)
{
    struct Case
    {
        unsigned char byte;
        uint32_t codePoint;
    };
    // Bytes that agree with Latin-1 stand beside bytes that do not: 0xE9 keeps its value while
    // 0xE8 becomes 0x010D, so plain widening would fail. 0x81 and 0x98 have no character and come
    // back as their own value.
    const Case cases[] = {
        {0x41, 0x41},   {0x80, 0x20AC}, {0x81, 0x81},   {0x8A, 0x0160}, {0x8E, 0x017D}, {0x96, 0x2013},
        {0x98, 0x98},   {0x9A, 0x0161}, {0xA0, 0x00A0}, {0xA3, 0x0141}, {0xB3, 0x0142}, {0xC8, 0x010C},
        {0xD8, 0x0158}, {0xE8, 0x010D}, {0xE9, 0x00E9}, {0xF8, 0x0159}, {0xF9, 0x016F}, {0xFF, 0x02D9},
    };
    for (const Case& c : cases)
    {
        const std::string byte(1, char(c.byte));
        EXPECT_EQ(Util::Cp1250ToWide(byte), std::wstring(1, wchar_t(c.codePoint))) << int(c.byte);
        // The expected bytes come from ToString, so this checks that both conversions agree; the
        // literal on the bytes 8A 9A below checks the encoding itself.
        EXPECT_EQ(Util::Cp1250ToUtf8(byte), Util::ToString(std::wstring(1, wchar_t(c.codePoint))));
    }
    // U+0160 splits into the bits 00101 and 100000, which give C5 A0; U+0161 gives C5 A1.
    EXPECT_EQ(Util::Cp1250ToUtf8("\x8A\x9A"), "\xC5\xA0\xC5\xA1");
    EXPECT_EQ(Util::Cp1250ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Util::Cp1250ToWide("\xE8", 1), std::wstring(1, wchar_t(0x010D)));
}

TEST(UtilCp1250, EveryByteHasItsOwnCodePoint)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    const std::wstring wide = Util::Cp1250ToWide(all);
    // The loop below indexes wide up to 255, so a wrong size has to end the test here.
    ASSERT_EQ(wide.size(), 256u);
    // 256 different results mean that no two bytes fall together, so the conversion loses nothing.
    EXPECT_EQ(std::set<wchar_t>(wide.begin(), wide.end()).size(), 256u);
    const std::set<int> undefined = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int b = 0; b < 256; ++b)
    {
        const uint32_t cp = uint32_t(wide[size_t(b)]);
        if (b < 0x80 || undefined.count(b))
            EXPECT_EQ(cp, uint32_t(b)) << b;
        else if (b < 0xA0)
            EXPECT_GE(cp, 0x100u) << b; // no C1 control comes out of a defined byte
        else
            EXPECT_GE(cp, 0xA0u) << b;
    }
    EXPECT_EQ(Util::Cp1250ToUtf8(all), Util::ToString(wide));
}

TEST(UtilEnsureUtf8, ValidTextPassesInvalidBytesAreWindows1250)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // The choice is made sequence by sequence, not for the whole text: in C3 A9 E9 the valid pair
    // stays and only the lone E9 is converted, giving the same letter twice. A refused sequence is
    // converted byte by byte: E2 82 becomes U+00E2 and U+201A, five bytes in all. Reading the
    // whole text as Windows-1250 would spoil the valid pair.
    const Case cases[] = {
        {"P\xC5\x99\xC3\xAD" "li\xC5\xA1 \xF0\x9F\x98\x80", "P\xC5\x99\xC3\xAD" "li\xC5\xA1 \xF0\x9F\x98\x80"},
        {"a\xE9" "b", "a\xC3\xA9" "b"},
        {"\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9"},
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},          // cut sequence: both bytes converted
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // encoded surrogate
        {"\xC0\xAF", "\xC5\x94\xC5\xBB"},               // overlong
        {std::string("x\0y", 3), std::string("x\0y", 3)},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::EnsureUtf8(c.text.data(), c.text.size()), c.expected) << c.text;
}

// ---------------------------------------------------------------- HTML and URL escaping

TEST(UtilHtmlEscape, Cases)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // Control characters and code points from 0x80 up become decimal references, so U+1F600 gives
    // 128512, while 0x7F passes unchanged. Bad input gives question marks: a stray byte gives one
    // each, but a cut sequence or an encoded surrogate gives a single one for all its bytes. The
    // character after a cut sequence is kept, as "?A" shows.
    const Case cases[] = {
        {"plain text 0-9", "plain text 0-9"},
        {"\t", "&#9;"},
        {"\xC3\xA9", "&#233;"},
        {"<b>", "&lt;b&gt;"},
        {"\"'&", "&quot;&#39;&amp;"},
        {"\x7F", "\x7F"},
        {"\xC2\x80", "&#128;"},
        {"\xF0\x9F\x98\x80", "&#128512;"},
        {std::string("a\0b", 3), "a&#0;b"},
        {"a\xFF" "b", "a?b"},
        {"\x80\x80", "??"},
        {"a\xE2\x82", "a?"},
        {"\xE2\x82" "A", "?A"},
        {"\xED\xA0\x80!", "?!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::HtmlEscape(c.text), c.expected) << c.text;
    EXPECT_EQ(Util::HtmlEscape("<\xC3\xA9>"), "&lt;&#233;&gt;");
    // The length ends the text before the ">", so no "&gt;" follows.
    EXPECT_EQ(Util::HtmlEscape("<x>", 2), "&lt;x");
}

TEST(UtilUrlEscape, Cases)
{
    EXPECT_EQ(Util::UrlEscape(std::string(" ")), "%20");
    EXPECT_EQ(Util::UrlEscape("a/b"), "a%2Fb");
    // Bytes are escaped one by one without decoding, so a byte that is not valid UTF-8 passes
    // through as its hex value.
    EXPECT_EQ(Util::UrlEscape("\xE9"), "%E9");
    // These seven marks, the letters and the digits stay as they are. The apostrophe and the tilde
    // are not among them and are escaped, as the list below requires.
    EXPECT_EQ(Util::UrlEscape("-_.!*()azAZ09"), "-_.!*()azAZ09");
    EXPECT_EQ(Util::UrlEscape("\x1F\x7F"), "%1F%7F");
    EXPECT_EQ(Util::UrlEscape(std::string("\0x", 2)), "%00x");
    EXPECT_EQ(Util::UrlEscape("a b", 2), "a%20");
    const std::string reserved = " $&+,/:;=?@<>\"'#%{}|\\^~[]`";
    // Guards the literal: a wrong escape in it would silently drop a character from the loop.
    ASSERT_EQ(reserved.size(), 26u);
    for (char c : reserved)
    {
        // Room for the percent sign, two hex digits and the terminator.
        char expected[4];
        std::snprintf(expected, sizeof(expected), "%%%02X", static_cast<unsigned char>(c));
        EXPECT_EQ(Util::UrlEscape(std::string(1, c)), expected) << c;
    }
}
