#pragma once
// The engine's regular-expression service: whole-text matching, collecting
// every match, and search-and-replace with "$" references. Patterns use Perl
// syntax and are compiled anew on every call, with no options (case-sensitive,
// byte-wise). A pattern that does not compile matches nothing. The amount of
// matching work per call is bounded; a search that reaches the bound logs an
// error and gives the no-match result.
//
// After an empty match a search goes on as Perl does: it first looks for a
// non-empty match at the same place, and only then steps one character on.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
std::vector<std::string> RegexFindAll(const std::string& pattern, const std::string& text);
bool RegexMatch(const std::string& pattern, const std::string& text);
// The text with every match, left to right and without overlap, replaced by
// the expansion of the replacement. A result that would grow beyond
// kRegexMaxResultSize logs an error and gives the text unchanged.
std::string RegexReplace(const std::string& pattern, const std::string& text, const std::string& replacement);

constexpr size_t kRegexMaxResultSize = size_t(64) << 20;

// Offset value of a group that took no part in a match.
constexpr size_t kRegexGroupUnset = ~size_t(0);

// One match, as the replacement expander sees it.
struct SRegexMatchView
{
    // The whole input text.
    std::string_view text;
    // Start and end offsets into text of group 0 (the whole match), 1, 2, ...:
    // 2 * (groupCount + 1) values; kRegexGroupUnset (or any pair outside text)
    // for a group that took no part.
    const size_t* offsets = nullptr;
    // The pattern's highest group number.
    size_t groupCount = 0;
    // Number of the group with that name, or a negative value when there is none.
    std::function<int(const std::string&)> groupNumberFromName;
};

// Appends the replacement with its references expanded to out:
//   "$$" one dollar sign; "$&" the whole match; "$`" the text before the match;
//   "$'" the text after it; "$+" the highest-numbered group that took part;
//   "$_" the whole text; "$" and one to three digits: that group (0 is the whole
//   match), dropping digits from the right, kept as literal text, until the
//   number is at most the highest group number ("$" stays literal when even the
//   first digit is too high); "${name}" the named group, "${digits}" the group
//   of that number, kept literally when there is no such group (the name ends at
//   the first "}" and may not span a line feed); "$" before anything else, or at
//   the end, is a literal dollar sign. A group that took no part gives nothing.
// Returns false, with out cut at maxSize, when the result would exceed maxSize.
bool ExpandRegexReplacement(std::string_view replacement, const SRegexMatchView& match, std::string& out,
                            size_t maxSize = kRegexMaxResultSize);
} // namespace Tarvo
