// Feeds random replacement texts, with random match data, to the "$" reference
// expander, and random replacements through the whole search-and-replace.
//
// Input layout: byte 0 chooses the number of groups (0 to 129, so that one-,
// two- and three-digit references all occur); the rest is split at the first
// NUL byte into the replacement and the text. The group offsets are taken from
// the text's own bytes, so some lie outside the text or are reversed.
#include "FuzzSupport.h"
#include "core/RegexService.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Tarvo;
using Fuzz::Check;
    if (size == 0)
        return 0;
    const size_t groupCount = data[0] % 130;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\0');
    const std::string_view replacement = rest.substr(0, split);
    const std::string_view text =
        split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

    std::vector<size_t> offsets(2 * (groupCount + 1));
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        const uint8_t byte = text.empty() ? uint8_t(i) : uint8_t(text[i % text.size()]);
        offsets[i] = byte == 0xFF ? kRegexGroupUnset : size_t(byte) % (text.size() + 2);
    }
    SRegexMatchView match;
    match.text = text;
    match.offsets = offsets.data();
    match.groupCount = groupCount;
    match.groupNumberFromName = [groupCount](const std::string& name)
    { return name == "name" && groupCount > 0 ? 1 : -1; };

    // Every reference expands to at most the whole text; literal pieces are
    // bounded by the replacement itself.
    const size_t bound = replacement.size() * (text.size() + 1);
    std::string out;
    const bool complete = ExpandRegexReplacement(replacement, match, out, bound);
    Check(complete);
    Check(out.size() <= bound);
    if (replacement.find('$') == std::string_view::npos)
        Check(out == replacement);

    // A small limit is kept.
    std::string small;
    ExpandRegexReplacement(replacement, match, small, 16);
    Check(small.size() <= 16);

    // The whole service with fixed patterns and the random replacement.
    static const char* const patterns[] = {"(a)(b)?", "(?<name>\\w+)", "x*", "(((((((((((((q)))))))))))))",
                                           "\\b"};
    const std::string replacementText(replacement);
    const std::string subject(text);
    const std::string result = RegexReplace(patterns[groupCount % 5], subject, replacementText);
    if (replacementText.empty() && groupCount % 5 == 0 && subject.find('a') == std::string::npos)
        Check(result == subject);
    return 0;
}
