/*
 * Compiling builds an Impl that owns three PCRE2 objects, and the caller gets a pattern only once
 * all three exist. Matching translates the option bits into PCRE2 flags, runs against that Impl
 * and turns the raw result vector into a plain offset list. Although Match is const, it writes to
 * the shared match data and context, so it copies the offsets out before the next call can
 * overwrite them.
 */
#include "platform/regex/Pcre2Regex.h"

// Must come before pcre2.h, which picks its 8-bit function and type names from this width.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace Tarvo::Platform
{
namespace
{
// Bound on the memory the matcher may take for backtracking, in KiB.
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

std::string ErrorText(int code)
{
    // sizeof counts bytes, which equals the code units PCRE2 expects only because the width is 8.
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof(buffer));
    if (length < 0)
        return "PCRE2 error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), size_t(length));
}

} // namespace

// The compiled code, with the match data and match context that every match
// with it reuses.
struct Pcre2Pattern::Impl
{
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    ~Impl()
    {
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

Pcre2Pattern::Pcre2Pattern(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Pcre2Pattern::~Pcre2Pattern() = default;

std::unique_ptr<Pcre2Pattern> Pcre2Pattern::Compile(std::string_view pattern, uint32_t options,
                                                    std::string* error)
{
    uint32_t flags = 0;
    if (options & CompileCaseless)
        flags |= PCRE2_CASELESS;
    if (options & CompileMultiline)
        flags |= PCRE2_MULTILINE;
    if (options & CompileDotAll)
        flags |= PCRE2_DOTALL;

    static const char empty[] = "";
    const char* text = pattern.data() != nullptr ? pattern.data() : empty;
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text), pattern.size(), flags, &code, &offset, nullptr);
    if (compiled == nullptr)
    {
        if (error != nullptr)
            *error = ErrorText(code) + " at offset " + std::to_string(offset);
        return nullptr;
    }
    // From here on the Impl owns the compiled code, so the out-of-memory return below also frees
    // it.
    auto impl = std::make_unique<Impl>();
    impl->code = compiled;
    impl->data = pcre2_match_data_create_from_pattern(compiled, nullptr);
    impl->context = pcre2_match_context_create(nullptr);
    if (impl->data == nullptr || impl->context == nullptr)
    {
        if (error != nullptr)
            *error = "out of memory";
        return nullptr;
    }
    // Set once, since the context lives as long as the pattern; a match that needs more than 64
    // MiB ends as Result::Error.
    pcre2_set_heap_limit(impl->context, kHeapLimitKiB);
    return std::unique_ptr<Pcre2Pattern>(new Pcre2Pattern(std::move(impl)));
}

uint32_t Pcre2Pattern::GetCaptureCount() const
{
    uint32_t count = 0;
    pcre2_pattern_info(m_impl->code, PCRE2_INFO_CAPTURECOUNT, &count);
    return count;
}

int Pcre2Pattern::GetGroupNumber(const std::string& name) const
{
    // PCRE2 gives a negative code both for an unknown name and for one shared by several groups,
    // so an ambiguous name yields -1 too.
    const int number =
        pcre2_substring_number_from_name(m_impl->code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
    return number > 0 ? number : -1;
}

bool Pcre2Pattern::IsUtf() const
{
    uint32_t options = 0;
    // ALLOPTIONS includes what the pattern set at its own start; Compile never passes PCRE2_UTF,
    // so the options given to it would not show the mode.
    pcre2_pattern_info(m_impl->code, PCRE2_INFO_ALLOPTIONS, &options);
    return (options & PCRE2_UTF) != 0;
}

bool Pcre2Pattern::CrLfIsNewline() const
{
    uint32_t newline = 0;
    pcre2_pattern_info(m_impl->code, PCRE2_INFO_NEWLINE, &newline);
    return newline == PCRE2_NEWLINE_ANY || newline == PCRE2_NEWLINE_CRLF || newline == PCRE2_NEWLINE_ANYCRLF;
}

Pcre2Pattern::Result Pcre2Pattern::Match(std::string_view subject, size_t start, uint32_t options,
                                         std::vector<size_t>& offsets, uint32_t matchLimit,
                                         std::string* error) const
{
    offsets.clear();
    // A start equal to the size goes on, because an empty match can still be found at the end.
    if (start > subject.size())
        return Result::NoMatch;

    pcre2_match_data* const data = m_impl->data;
    pcre2_set_match_limit(m_impl->context, matchLimit);

    uint32_t flags = 0;
    if (options & MatchAnchored)
        flags |= PCRE2_ANCHORED;
    if (options & MatchEndAnchored)
        flags |= PCRE2_ENDANCHORED;
    if (options & MatchNotEmptyAtStart)
        flags |= PCRE2_NOTEMPTY_ATSTART;

    static const char empty[] = "";
    const char* text = subject.data() != nullptr ? subject.data() : empty;
    const int rc = pcre2_match(m_impl->code, reinterpret_cast<PCRE2_SPTR>(text), subject.size(), start, flags,
                               data, m_impl->context);
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL)
        return Result::NoMatch;
    if (rc < 0)
    {
        if (error != nullptr)
            *error = ErrorText(rc);
        return Result::Error;
    }

    const uint32_t pairs = pcre2_get_ovector_count(data);
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    const uint32_t groups = GetCaptureCount() + 1;
    // For (a)|(b) on the subject "a", groups is 3 and rc is 2, so the list becomes 0, 1, 0, 1,
    // kUnset, kUnset: group 2 took no part but still has its slots.
    offsets.assign(size_t(groups) * 2, kUnset);
    // Pairs beyond the highest group that took part are not set by the matcher.
    const uint32_t used = rc > 0 ? uint32_t(rc) : pairs;
    for (uint32_t i = 0; i < groups && i < used && i < pairs; ++i)
    {
        const PCRE2_SIZE begin = vector[2 * i];
        const PCRE2_SIZE end = vector[2 * i + 1];
        // Where PCRE2 allows \K in a lookahead, a start can lie after its end; such a pair stays
        // kUnset while the result is still Match.
        if (begin == PCRE2_UNSET || end == PCRE2_UNSET || begin > end || end > subject.size())
            continue;
        offsets[2 * i] = size_t(begin);
        offsets[2 * i + 1] = size_t(end);
    }
    return Result::Match;
}
} // namespace Tarvo::Platform
