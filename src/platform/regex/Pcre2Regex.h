#pragma once
// A thin layer over PCRE2 (8-bit code units): compile a pattern, match it at an
// offset with a bounded amount of work, and hand back the group offsets.
// Nothing else of the engine sees PCRE2 itself. A compiled pattern keeps its
// match buffers, so one pattern object is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo::Platform
{
class Pcre2Pattern
{
public:
    // Compile options.
    enum CompileOption : uint32_t
    {
        CompileCaseless = 1u << 0,
        CompileMultiline = 1u << 1,
        CompileDotAll = 1u << 2,
    };

    // Match options.
    enum MatchOption : uint32_t
    {
        // The match must start at the start offset.
        MatchAnchored = 1u << 0,
        // The match must end at the end of the subject.
        MatchEndAnchored = 1u << 1,
        // An empty match at the start offset does not count.
        MatchNotEmptyAtStart = 1u << 2,
    };

    enum class Result
    {
        Match,
        NoMatch,
        // The matcher gave up: the match or depth limit was reached, or it failed
        // otherwise. The error text says why.
        Error,
    };

    // Offset value of a group that took no part in the match.
    static constexpr size_t kUnset = ~size_t(0);

    // Default bound on the matcher's work per call (backtracking steps).
    static constexpr uint32_t kDefaultMatchLimit = 1000000;

    // Compiles the pattern (any bytes, NUL included). Returns null when the
    // pattern does not compile; the reason and the offset it was found at go to
    // error (when given).
    static std::unique_ptr<Pcre2Pattern> Compile(std::string_view pattern, uint32_t options = 0,
                                                 std::string* error = nullptr);

    ~Pcre2Pattern();
    Pcre2Pattern(const Pcre2Pattern&) = delete;
    Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;

    // Number of capturing groups (group 0, the whole match, not counted).
    uint32_t GetCaptureCount() const;
    // Number of the group with that name, or -1 when the pattern has none.
    int GetGroupNumber(const std::string& name) const;
    // True when the pattern switched itself to UTF-8 mode (with "(*UTF)"):
    // a search that steps on must then step over whole characters.
    bool IsUtf() const;
    // True when a CR LF pair counts as one line end for this pattern, so a
    // search that steps on must step over the pair at once.
    bool CrLfIsNewline() const;

    // Matches the subject from the start offset (the text before it is still
    // seen by look-behinds and word boundaries). On a match, offsets holds
    // 2 * (GetCaptureCount() + 1) values: start and end of group 0, 1, ...;
    // a group that took no part has kUnset for both. A start offset beyond the
    // subject gives NoMatch.
    Result Match(std::string_view subject, size_t start, uint32_t options, std::vector<size_t>& offsets,
                 uint32_t matchLimit = kDefaultMatchLimit, std::string* error = nullptr) const;

private:
    struct Impl;
    explicit Pcre2Pattern(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
} // namespace Tarvo::Platform
