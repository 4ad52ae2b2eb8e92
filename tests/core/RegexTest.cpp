#include "core/RegexService.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
struct ReplaceCase
{
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
};

const ReplaceCase kReplaceCases[] = {
    // Groups by number; a group that took no part expands to nothing.
    {"(a)(b)?", "xay", "[$1$2$0]", "x[aa]y"},
    {"(a)(b)?", "xaby", "[$1$2$0]", "x[abab]y"},
    {"(a)", "xay", "$$", "x$y"},
    {"(a)", "xay", "[$&]", "x[a]y"},
    // Digits are dropped from the right until the number names a group; the
    // dropped digits stay as text.
    {"(a)", "xay", "$12", "xa2y"},
    {"(a)", "xay", "$10", "xa0y"},
    {"(a)", "xay", "[$00]", "x[a]y"},
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "abcdefghijkl", "$12|$123|$1234|$13", "l|l3|l34|a3"},
    // No digit fits: the dollar sign stays literal.
    {"(a)", "xay", "$5", "x$5y"},
    {"a", "xay", "$1", "x$1y"},
    // The surroundings of the match and the whole text.
    {"(a)", "xay", "[$`]", "x[x]y"},
    {"(a)", "xay", "[$']", "x[y]y"},
    {"(a)", "xay", "[$_]", "x[xay]y"},
    {"(a)", "xaya", "[$`|$']", "x[x|ya]y[xay|]"},
    // The highest-numbered group that took part.
    {"(a)(b)?", "xay", "[$+]", "x[a]y"},
    {"(a)(b)?", "xaby", "[$+]", "x[b]y"},
    {"a", "xay", "[$+]", "x[]y"},
    // Named groups; an unknown name stays literally, as does a brace that does not close.
    {"(?<name>a)", "xay", "[${name}]", "x[a]y"},
    {"(a)", "xay", "${name}", "x${name}y"},
    {"(a)", "xay", "${}", "x${}y"},
    {"(a)", "xay", "${name", "x${namey"},
    {"(?<name>a)", "xay", "${na\nme}", "x${na\nme}y"},
    // A number in braces names the group of that number.
    {"(a)", "xay", "${1}${2}", "xa${2}y"},
    // A dollar sign before anything else, or at the end, is literal.
    {"(a)", "xay", "$x$", "x$x$y"},
    {"(a)", "xay", "$", "x$y"},
    // Every match is replaced, left to right; text between matches is kept.
    {"[0-9]+", "a1b22c333", "<$&>", "a<1>b<22>c<333>"},
    // Empty matches: Perl's rule.
    {"x*", "abc", "-", "-a-b-c-"},
    {"b*", "abc", "-", "-a--c-"},
    // No match, and a pattern that does not compile: the text unchanged.
    {"q", "abc", "-", "abc"},
    {"(", "abc", "-", "abc"},
    {"[a", "abc", "-", "abc"},
};

TEST(RegexReplace, ExpandsReferences)
{
    for (const ReplaceCase& c : kReplaceCases)
    {
        EXPECT_EQ(RegexReplace(c.pattern, c.text, c.replacement), c.expected)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << "\" replacement \"" << c.replacement
            << "\"";
    }
}

TEST(RegexMatch, MatchesTheWholeTextOnly)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        // The second alternative must be tried when the first leaves text over.
        {"a|ab", "ab", true},
        {"[^.]+[.]curves", "a.curves", true},
        {"[^.]+[.]curves", "a.curves.bak", false},
        {"b", "abc", false},
        {"abc", "ABC", false}, // case-sensitive
        {"", "", true},
        {"a*", "", true},
        {"(", "(", false},
        // Byte-wise: one "." matches one byte of a two-byte character.
        {"..", "\xC3\xA9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegexMatch(c.pattern, c.text), c.expected) << c.pattern << " on " << c.text;
}

TEST(RegexFindAll, CollectsEveryMatch)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"\\w+\\b", "sound play intro", {"sound", "play", "intro"}},
        {"zz", "sound play intro", {}},
        // The search goes on in the whole text: a word boundary right after a
        // match still sees the character before it.
        {"\\b\\w", "ab cd", {"a", "c"}},
        {"(?<=a)b", "abab", {"b", "b"}},
        // Empty matches end, and a non-empty match at the place of an empty one counts.
        {"a*", "baa", {"", "aa", ""}},
        {"x*", "ab", {"", "", ""}},
        {"(", "abc", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegexFindAll(c.pattern, c.text), c.expected) << c.pattern << " on " << c.text;
}

TEST(RegexFindAll, EmptyMatchesStepOverWholeCharactersInUtfMode)
{
    // In UTF mode a search may not start inside a character: stepping one byte
    // after the empty match at 0 would make the matcher fail.
    EXPECT_EQ(RegexFindAll("(*UTF)x*", "\xC3\xA9"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(RegexReplace("(*UTF)x*", "\xC3\xA9", "-"), "-\xC3\xA9-");
    // With CR LF as the line end, the pair is stepped over at once.
    EXPECT_EQ(RegexFindAll("(*CRLF)x*", "\r\n"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(RegexFindAll("x*", "\r\n"), (std::vector<std::string>{"", "", ""}));
}

TEST(RegexService, RunawayBacktrackingGivesUpWithAnError)
{
    Tarvo::Test::LogCapture log;
    const std::string text(40, 'a');
    const std::string subject = text + "!";
    EXPECT_FALSE(RegexMatch("(\\w+\\s?)*$", subject));
    EXPECT_TRUE(RegexFindAll("(\\w+\\s?)*$", subject).empty());
    EXPECT_EQ(RegexReplace("(\\w+\\s?)*$", subject, "-"), subject);
    EXPECT_EQ(log.Count("Regular expression"), 3u);
}

TEST(RegexReplace, RefusesAResultBeyondTheLimit)
{
    Tarvo::Test::LogCapture log;
    // Each of the 70 matches expands to the whole 1 MiB text.
    std::string text(size_t(1) << 20, 'b');
    for (size_t i = 0; i < 70; ++i)
        text[i * 1000] = 'a';
    EXPECT_EQ(RegexReplace("a", text, "$_"), text);
    EXPECT_TRUE(log.Contains("Regular expression replacement gives more than"));
    // Below the limit the same replacement is made.
    EXPECT_EQ(RegexReplace("a", "xay", "$_$_"), "xxayxayy");
}

TEST(ExpandRegexReplacement, UnclosedBracesTakeLinearTime)
{
    // Each "${" looks for its "}"; a long run of them must not rescan the rest
    // of the replacement every time.
    std::string replacement;
    for (int i = 0; i < 200000; ++i)
        replacement += "${";
    EXPECT_EQ(RegexReplace("(a)", "xay", replacement), "x" + replacement + "y");
    // The first "${" runs to the only "}": a name no group has, kept literally.
    EXPECT_EQ(RegexReplace("(a)", "xay", replacement + "1}"), "x" + replacement + "1}y");
}

TEST(ExpandRegexReplacement, StopsAtTheSizeLimit)
{
    const std::string text = "abcd";
    const size_t offsets[] = {1, 3};
    SRegexMatchView match;
    match.text = text;
    match.offsets = offsets;
    match.groupCount = 0;

    std::string out;
    EXPECT_TRUE(ExpandRegexReplacement("<$_>", match, out, 6));
    EXPECT_EQ(out, "<abcd>");
    out.clear();
    EXPECT_FALSE(ExpandRegexReplacement("<$_$_>", match, out, 6));
    EXPECT_LE(out.size(), 6u);
}

TEST(ExpandRegexReplacement, TreatsGroupsOutsideTheTextAsUnset)
{
    const std::string text = "abcd";
    // Group 1 lies beyond the text, group 2 is reversed, group 3 is unset.
    const size_t offsets[] = {1, 2, 3, 9, 3, 1, kRegexGroupUnset, kRegexGroupUnset};
    SRegexMatchView match;
    match.text = text;
    match.offsets = offsets;
    match.groupCount = 3;
    std::string out;
    EXPECT_TRUE(ExpandRegexReplacement("[$1|$2|$3|$+|$&]", match, out));
    EXPECT_EQ(out, "[||||b]");
}
} // namespace
