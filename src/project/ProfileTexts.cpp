#include "project/ProfileTexts.h"

#include "values/IntRange.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Tarvo::ProfileTexts
{
namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

// The C atoi reading (blanks, a sign, the digits up to the first other
// character; no digit gives 0), saturating at the 32-bit range.
int32_t ParseInt(const char* text)
{
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10 + (*text - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    value = negative ? -value : value;
    return ClampToInt(value);
}

// The C atof reading of the leading number (0 when there is none), whatever
// the C locale.
float ParseFloat(const char* text)
{
    while (IsSpace(*text))
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text;
    while (*end != '\0')
        ++end;
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(text, end, value);
    return result.ec == std::errc() ? value : 0.0f;
}

// "%g" of the value, whatever the C locale.
std::string FormatFloat(float value)
{
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), double(value), std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}
} // namespace Tarvo::ProfileTexts
