/*
 * Finds, tests and replaces text with PCRE2 patterns. RegexFindAll and RegexReplace walk the text
 * through ForEachMatch, which hands the offsets of each match to a callback. RegexReplace copies
 * the text between matches itself and lets ExpandRegexReplacement add the replacement, which reads
 * the groups through a view of the current offsets and writes with Expansion under a size limit.
 * When the matcher gives up or a replacement grows too large, the caller gets an empty list, false
 * or the unchanged text, not a half-done result.
 */
#include "core/RegexService.h"

#include "kernel/Log.h"
#include "platform/regex/Pcre2Regex.h"

#include <algorithm>
#include <memory>

namespace Tarvo
{
using Platform::Pcre2Pattern;
// GroupRange tests the matcher's raw offsets against kRegexGroupUnset, so both marks for a group
// that took no part must be the same number.
static_assert(kRegexGroupUnset == Pcre2Pattern::kUnset);

namespace
{
// ---- Replacement expansion

class Expansion
{
public:
    // Keeps references to match and out, so both must outlive this object. The limit covers the
    // whole of out, including text that was there before.
    Expansion(const SRegexMatchView& match, std::string& out, size_t maxSize)
        : m_match(match), m_out(out), m_maxSize(maxSize)
    {
    }

    // Adds the piece, or only as much of it as fits and then returns false: with a limit of 10 and
    // 8 bytes in out, a 5-byte piece adds 2.
    bool Append(std::string_view piece)
    {
        if (m_out.size() > m_maxSize || piece.size() > m_maxSize - m_out.size())
        {
            m_out.append(piece.substr(0, m_maxSize > m_out.size() ? m_maxSize - m_out.size() : 0));
            return false;
        }
        m_out.append(piece);
        return true;
    }

    // The text of a group; empty when the group took no part or is out of range.
    std::string_view Group(size_t number) const
    {
        size_t begin = 0;
        size_t end = 0;
        if (!GroupRange(number, begin, end))
            return {};
        return m_match.text.substr(begin, end - begin);
    }

    // Offsets lie in pairs, with the whole match as group 0, so group 2 is at indexes 4 and 5 and
    // groupCount itself is a valid number. The array must therefore hold 2 * (groupCount + 1)
    // entries. The range tests keep the later substr calls inside the text.
    bool GroupRange(size_t number, size_t& begin, size_t& end) const
    {
        if (m_match.offsets == nullptr || number > m_match.groupCount)
            return false;
        begin = m_match.offsets[2 * number];
        end = m_match.offsets[2 * number + 1];
        return begin != kRegexGroupUnset && end != kRegexGroupUnset && begin <= end &&
               end <= m_match.text.size();
    }

    // The highest-numbered group (1 and above) that took part in the match.
    std::string_view LastParticipatingGroup() const
    {
        // Stops at 1, so the unsigned counter does not wrap and the whole match is not taken for a
        // group.
        for (size_t number = m_match.groupCount; number >= 1; --number)
        {
            size_t begin = 0;
            size_t end = 0;
            if (GroupRange(number, begin, end))
                return m_match.text.substr(begin, end - begin);
        }
        return {};
    }

    std::string_view Before() const
    {
        size_t begin = 0;
        size_t end = 0;
        return GroupRange(0, begin, end) ? m_match.text.substr(0, begin) : std::string_view();
    }

    std::string_view After() const
    {
        size_t begin = 0;
        size_t end = 0;
        return GroupRange(0, begin, end) ? m_match.text.substr(end) : std::string_view();
    }

    // The number of the group a "${...}" reference names, or -1.
    int NamedGroup(const std::string& name) const
    {
        if (name.empty())
            return -1;
        bool digits = true;
        for (char c : name)
            digits = digits && c >= '0' && c <= '9';
        if (digits)
        {
            // Nine digits always fit an int; leading zeros count towards the nine, and "${007}" is
            // group 7.
            if (name.size() > 9)
                return -1;
            size_t number = 0;
            for (char c : name)
                number = number * 10 + size_t(c - '0');
            return number <= m_match.groupCount ? int(number) : -1;
        }
        if (!m_match.groupNumberFromName)
            return -1;
        const int number = m_match.groupNumberFromName(name);
        return number >= 0 && size_t(number) <= m_match.groupCount ? number : -1;
    }

private:
    const SRegexMatchView& m_match;
    std::string& m_out;
    size_t m_maxSize;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ---- Searching

// Calls visit(offsets) for every match from left to right, without overlap,
// until visit returns false.
// After an empty match the search first looks for a non-empty match at the same
// place, and only then steps over one character (a whole UTF-8 character in
// UTF mode, a CR LF pair when that counts as one line end). False when the
// matcher gave up (logged).
template <typename Visit>
bool ForEachMatch(const Pcre2Pattern& pattern, std::string_view text, const Visit& visit)
{
    const bool utf = pattern.IsUtf();
    const bool crlf = pattern.CrLfIsNewline();
    std::vector<size_t> offsets;
    size_t position = 0;
    // Non-zero only straight after an empty match, so it also tells a failed retry at that place
    // from the end of the search.
    uint32_t options = 0;
    for (;;)
    {
        std::string error;
        const Pcre2Pattern::Result result =
            pattern.Match(text, position, options, offsets, Pcre2Pattern::kDefaultMatchLimit, &error);
        if (result == Pcre2Pattern::Result::Error)
        {
            TARVO_LOG_ERROR(1, "Regular expression search failed: %s", error.c_str());
            return false;
        }
        if (result == Pcre2Pattern::Result::NoMatch)
        {
            if (options == 0 || position >= text.size())
                return true;
            // No non-empty match where the empty one was: step on.
            size_t step = 1;
            // Stepping over the CR alone would start the next search in the middle of a line end.
            if (crlf && text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n')
                step = 2;
            else if (utf)
            {
                // UTF-8 continuation bytes have the form 10xxxxxx; skipping them puts the next
                // search at the start of a character, as UTF matching needs.
                while (position + step < text.size() &&
                       (static_cast<unsigned char>(text[position + step]) & 0xC0) == 0x80)
                    ++step;
            }
            position += step;
            options = 0;
            continue;
        }
        // A stop asked for by visit also returns true; a caller that must tell the two apart keeps
        // its own flag, as RegexReplace does.
        if (!visit(offsets))
            return true;
        const size_t start = offsets[0];
        const size_t end = offsets[1];
        position = end;
        // For a* on "ba" this gives an empty match at 0, a failed retry there, a step to 1, then
        // "a", and last an empty match at 2.
        options = start == end ? (Pcre2Pattern::MatchNotEmptyAtStart | Pcre2Pattern::MatchAnchored) : 0;
    }
}
} // namespace

// Reads the replacement once from left to right; inserted text is not scanned again, so a "$1"
// inside a group's text stays as it is. On false, out keeps the part that fitted.
bool ExpandRegexReplacement(std::string_view replacement, const SRegexMatchView& match, std::string& out,
                            size_t maxSize)
{
    Expansion expansion(match, out, maxSize);
    size_t i = 0;
    const size_t n = replacement.size();
    size_t stop = std::string_view::npos;
    while (i < n)
    {
        // Copy the literal stretch up to the next dollar sign at once.
        size_t dollar = replacement.find('$', i);
        if (dollar == std::string_view::npos)
            dollar = n;
        if (dollar > i && !expansion.Append(replacement.substr(i, dollar - i)))
            return false;
        i = dollar;
        if (i >= n)
            break;
        if (i + 1 >= n)
            return expansion.Append("$");

        const char kind = replacement[i + 1];
        bool ok = true;
        switch (kind)
        {
        case '$':
            ok = expansion.Append("$");
            i += 2;
            break;
        case '&':
            ok = expansion.Append(expansion.Group(0));
            i += 2;
            break;
        case '`':
            ok = expansion.Append(expansion.Before());
            i += 2;
            break;
        case '\'':
            ok = expansion.Append(expansion.After());
            i += 2;
            break;
        case '+':
            ok = expansion.Append(expansion.LastParticipatingGroup());
            i += 2;
            break;
        case '_':
            ok = expansion.Append(match.text);
            i += 2;
            break;
        case '{':
        {
            // The first "}" or line feed from here on; a later "${" before it
            // ends at the same place, so the scan is reused (no quadratic time).
            if (stop == std::string_view::npos || stop < i + 2)
            {
                stop = i + 2;
                while (stop < n && replacement[stop] != '}' && replacement[stop] != '\n')
                    ++stop;
            }
            const size_t close = stop;
            if (close >= n || replacement[close] != '}')
            {
                // Not a reference: a literal dollar sign, the rest follows as text.
                ok = expansion.Append("$");
                // Only the dollar sign is consumed, so "${ab" without a closing brace comes out
                // unchanged.
                i += 1;
                break;
            }
            const std::string name(replacement.substr(i + 2, close - (i + 2)));
            const int number = expansion.NamedGroup(name);
            // A known group that took no part inserts nothing, while an unknown name leaves the
            // reference as written.
            if (number >= 0)
                ok = expansion.Append(expansion.Group(size_t(number)));
            else
                ok = expansion.Append(replacement.substr(i, close + 1 - i));
            i = close + 1;
            break;
        }
        default:
            if (IsDigit(kind))
            {
                size_t length = 1;
                while (length < 3 && i + 1 + length < n && IsDigit(replacement[i + 1 + length]))
                    ++length;
                // Drop digits from the right until the number names a group.
                size_t number = 0;
                // With one group, "$12" tries 12, then 1, and inserts group 1 followed by a
                // literal 2; "$5" runs out of digits and stays as text. "$0" is the whole match.
                while (length > 0)
                {
                    number = 0;
                    for (size_t k = 0; k < length; ++k)
                        number = number * 10 + size_t(replacement[i + 1 + k] - '0');
                    if (number <= match.groupCount)
                        break;
                    --length;
                }
                if (length == 0)
                {
                    ok = expansion.Append("$");
                    i += 1;
                }
                else
                {
                    ok = expansion.Append(expansion.Group(number));
                    i += 1 + length;
                }
            }
            else
            {
                ok = expansion.Append("$");
                i += 1;
            }
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

std::vector<std::string> RegexFindAll(const std::string& pattern, const std::string& text)
{
    std::vector<std::string> result;
    const std::unique_ptr<Pcre2Pattern> compiled = Pcre2Pattern::Compile(pattern);
    if (!compiled)
        return result;
    const bool complete = ForEachMatch(*compiled, text,
                                       [&](const std::vector<size_t>& offsets)
                                       {
                                           result.emplace_back(text, offsets[0], offsets[1] - offsets[0]);
                                           return true;
                                       });
    // Matches found before the matcher gave up are dropped, so a partial list is not returned.
    if (!complete)
        result.clear();
    return result;
}

bool RegexMatch(const std::string& pattern, const std::string& text)
{
    const std::unique_ptr<Pcre2Pattern> compiled = Pcre2Pattern::Compile(pattern);
    if (!compiled)
        return false;
    std::vector<size_t> offsets;
    std::string error;
    // Both anchors go to the matcher so that it tries other ways to reach the end: a|ab matches
    // "ab", although its first alternative stops after one byte.
    const Pcre2Pattern::Result result =
        compiled->Match(text, 0, Pcre2Pattern::MatchAnchored | Pcre2Pattern::MatchEndAnchored, offsets,
                        Pcre2Pattern::kDefaultMatchLimit, &error);
    if (result == Pcre2Pattern::Result::Error)
    {
        TARVO_LOG_ERROR(1, "Regular expression match failed: %s", error.c_str());
        return false;
    }
    return result == Pcre2Pattern::Result::Match;
}

std::string RegexReplace(const std::string& pattern, const std::string& text, const std::string& replacement)
{
    const std::unique_ptr<Pcre2Pattern> compiled = Pcre2Pattern::Compile(pattern);
    if (!compiled)
        return text;

    SRegexMatchView view;
    view.text = text;
    view.groupCount = compiled->GetCaptureCount();
    // Holds compiled by reference, so the view must not outlive this call.
    view.groupNumberFromName = [&compiled](const std::string& name)
    { return compiled->GetGroupNumber(name); };

    std::string result;
    size_t copied = 0; // the text before this offset is in the result
    bool fits = true;
    const bool complete = ForEachMatch(
        *compiled, text,
        [&](const std::vector<size_t>& offsets)
        {
            const size_t start = offsets[0];
            // Checked before the copy, so the text between matches cannot push the result past the
            // limit.
            if (start - copied > kRegexMaxResultSize - std::min(result.size(), kRegexMaxResultSize))
            {
                fits = false;
                return false;
            }
            result.append(text, copied, start - copied);
            view.offsets = offsets.data();
            fits = ExpandRegexReplacement(replacement, view, result, kRegexMaxResultSize);
            // With b replaced by "[$&]" in "abc", the result is "a[b]" and copied becomes 2; the
            // tail "c" follows after the search.
            copied = offsets[1];
            return fits;
        });
    if (!complete)
        return text;
    // While fits holds, the result is within the limit and the subtraction cannot wrap, so fits
    // must be tested first.
    if (fits && text.size() - copied <= kRegexMaxResultSize - result.size())
    {
        result.append(text, copied, std::string::npos);
        return result;
    }
    TARVO_LOG_ERROR(1, "Regular expression replacement gives more than %zu bytes; the text stays unchanged.",
                    kRegexMaxResultSize);
    return text;
}
} // namespace Tarvo
