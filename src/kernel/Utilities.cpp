// Formatting, number and boolean conversions, splitting, joining and trimming.
#include "kernel/Utilities.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <system_error>

namespace Tarvo
{
namespace Util
{
// Turns values and printf-style arguments into text, reads numbers and booleans back out of text,
// and cuts, joins and cleans strings. The narrow and wide versions of trimming, splitting and
// joining share templates that work on views, so characters are copied only when a result string
// is built. Formatting tries a stack buffer first and moves to the heap only for long texts. The
// parsers report failure through their return value and store a result only once it is complete,
// which lets StringToInt try hexadecimal first and then start again in decimal.
const char* const kWhitespace = " \t\r\n";
const wchar_t* const kWhitespaceW = L" \t\r\n";

namespace
{
// Room of the first formatting pass: 1024 characters and the terminator.
constexpr size_t kStackFormatSize = 1025;
// A wide text this long is taken as a formatter that will never succeed.
constexpr size_t kMaxWideFormatSize = size_t(1) << 24;

const char kFormatErrorMarker[] = "[format error] ";
const wchar_t kFormatErrorMarkerW[] = L"[format error] ";

// The format text is appended as plain characters and its placeholders are not expanded. It must
// not be null; FormatV returns before this point for a null format.
std::string FormatError(const char* format)
{
    return std::string(kFormatErrorMarker) + format;
}

std::wstring FormatErrorW(const wchar_t* format)
{
    return std::wstring(kFormatErrorMarkerW) + format;
}

// The C library's isspace set in the "C" locale.
bool IsCSpace(char c)
{
    // Wider than kWhitespace, which lacks the vertical tab and the form feed: number parsing skips
    // those two, default trimming keeps them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes outside A-Z come back unchanged, so the bytes of multi-byte UTF-8 characters are never
// altered.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

template <typename T> std::string IntegerToString(T value)
{
    // The longest 64-bit integer takes 20 characters, sign included, so the conversion cannot run
    // out of room and its error code needs no check.
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminator; the end pointer it returns gives the length.
    return std::string(buffer, result.ptr);
}

// "%g": six significant digits, trailing zeros removed, exponent form for very
// large and very small values; "inf", "-inf", "nan", "-nan" as printf writes them.
std::string GeneralToString(double value)
{
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return Format("%g", value); // cannot happen with this buffer size
    return std::string(buffer, result.ptr);
}

// The run-time library's text-to-number rules: leading white space, optional sign,
// decimal or "0x" hexadecimal digits with fraction and exponent, "inf", "nan".
template <typename T> bool ParseFloating(const char* text, T& out)
{
    if (text == nullptr)
    {
        out = T(0);
        return true;
    }
    const char* p = text;
    while (IsCSpace(*p))
        ++p;
    // from_chars takes a range instead of a terminated string, so the end is found once here.
    // Characters after the number are ignored: "12abc" gives 12.
    const char* const end = p + std::strlen(p);
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading "+", and because
    // the "0x" test below must see the digits first. "-0x10" is read as 16 and negated at the end.
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    T value = T(0);
    // Starts out as "no number", so that a second sign, which skips both conversions below, ends
    // as 0 with true. Without that test from_chars would accept the minus in "+-5".
    std::from_chars_result result{p, std::errc::invalid_argument};
    if (*p != '+' && *p != '-')
    {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        {
            // from_chars does not recognise the "0x" prefix in hex format, so it is stepped over.
            result = std::from_chars(p + 2, end, value, std::chars_format::hex);
            if (result.ec == std::errc::invalid_argument)
            {
                // "0x" without digits reads as the number 0.
                value = T(0);
                result.ec = std::errc();
            }
        }
        else
        {
            result = std::from_chars(p, end, value, std::chars_format::general);
        }
    }
    // Leaves before out is written, so the caller's earlier value survives an overflow or
    // underflow.
    if (result.ec == std::errc::result_out_of_range)
        return false;
    if (result.ec != std::errc())
    {
        out = T(0);
        return true;
    }
    out = negative ? -value : value;
    return true;
}

// The set's terminator ends the search before it is compared, so a null character inside a text
// never matches. A null set matches nothing, which makes trimming a no-op and splitting yield one
// item.
template <typename Char> bool InSet(Char c, const Char* set)
{
    if (set == nullptr)
        return false;
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

// Returns a view into the caller's characters, valid only as long as they are. The right pass
// stops at begin, so a text made up wholly of trimmed characters gives an empty view and the ends
// never cross.
template <typename Char>
std::basic_string_view<Char> TrimView(std::basic_string_view<Char> text, const Char* characters, bool left,
                                      bool right)
{
    size_t begin = 0;
    size_t end = text.size();
    if (left)
        while (begin < end && InSet(text[begin], characters))
            ++begin;
    if (right)
        while (end > begin && InSet(text[end - 1], characters))
            --end;
    return text.substr(begin, end - begin);
}

template <typename Char>
void SplitImpl(const std::basic_string<Char>& text, std::vector<std::basic_string<Char>>& out,
               const Char* delimiters, bool trim, const Char* whitespace)
{
    // The output is cleared before the text is read, so text must not be an element of out.
    out.clear();
    std::basic_string_view<Char> work(text);
    if (trim)
        work = TrimView(work, whitespace, true, true);
    // An empty text, or a blank one when trimming, gives no items rather than one empty item.
    if (work.empty())
        return;
    while (!work.empty())
    {
        size_t cut = 0;
        while (cut < work.size() && !InSet(work[cut], delimiters))
            ++cut;
        // No delimiter is left, so the rest is the last item and is added after the loop.
        if (cut == work.size())
            break;
        std::basic_string_view<Char> token = work.substr(0, cut);
        work.remove_prefix(cut + 1);
        if (trim)
        {
            token = TrimView(token, whitespace, true, true);
            // Trimming the rest as well means the last item needs no trim of its own. It also
            // swallows delimiters that are white space: "a", two blanks, "b" split at blanks gives
            // "a", "b" with trim, but "a", "", "b" without.
            work = TrimView(work, whitespace, true, true);
        }
        out.emplace_back(token);
    }
    // Also runs when the text ended in a delimiter, so "a,b," gives "a", "b" and an empty third
    // item.
    out.emplace_back(work);
}

// The separator goes between items, not after the last. Empty items, including those emptied by
// trimming, keep their place: "a", "", "b" with "," gives "a,,b". A null separator simply
// concatenates.
template <typename Char>
void JoinImpl(const std::vector<std::basic_string<Char>>& items, const Char* separator,
              std::basic_string<Char>& out, bool trim, const Char* whitespace)
{
    out.clear();
    for (size_t i = 0; i < items.size(); ++i)
    {
        std::basic_string_view<Char> item(items[i]);
        if (trim)
            item = TrimView(item, whitespace, true, true);
        out.append(item);
        if (separator != nullptr && i + 1 < items.size())
            out.append(separator);
    }
}
} // namespace

// ---------------------------------------------------------------- formatting

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = FormatV(format, arguments);
    va_end(arguments);
    return result;
}

// Formats up to twice, and each pass reads its own copy of the argument list, because vsnprintf
// uses up the list it is given. The caller's list is left for the caller to end, as Format does.
std::string FormatV(const char* format, va_list arguments)
{
    if (format == nullptr)
        return std::string();
    char stackBuffer[kStackFormatSize];
    va_list pass;
    va_copy(pass, arguments);
    const int length = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, pass);
    va_end(pass);
    // A negative length is an encoding error (or a text beyond INT_MAX): no buffer
    // size will help, so never retry.
    if (length < 0)
        return FormatError(format);
    // vsnprintf reports the length without the terminator, so 1024 characters still fit here and
    // 1025 go to the heap.
    if (size_t(length) < sizeof(stackBuffer))
        return std::string(stackBuffer, size_t(length));

    // The first pass reported the full length: one heap buffer of that size.
    std::string result(size_t(length), '\0');
    va_copy(pass, arguments);
    // The extra one is the terminator, which lands on the string's own terminating position.
    const int written = std::vsnprintf(result.data(), result.size() + 1, format, pass);
    va_end(pass);
    if (written < 0)
        return FormatError(format);
    // Guards against a second pass that reports another length than the first: a shorter text is
    // cut to size, a longer one stays within the buffer.
    result.resize(std::min(size_t(written), result.size()));
    return result;
}

std::wstring FormatW(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::wstring result = FormatWV(format, arguments);
    va_end(arguments);
    return result;
}

std::wstring FormatWV(const wchar_t* format, va_list arguments)
{
    if (format == nullptr)
        return std::wstring();
    // The wide formatter does not report the length it needs: it fails both when
    // the text does not fit and on an encoding error (errno EILSEQ). Grow by half
    // while the text does not fit, give up on an encoding error or an absurd size.
    wchar_t stackBuffer[kStackFormatSize];
    va_list pass;
    va_copy(pass, arguments);
    // Cleared before each attempt, since an EILSEQ left by an earlier call would make a text that
    // is merely too long look like an encoding error.
    errno = 0;
    int length = std::vswprintf(stackBuffer, kStackFormatSize, format, pass);
    va_end(pass);
    if (length >= 0)
        return std::wstring(stackBuffer, size_t(length));
    if (errno == EILSEQ)
        return FormatErrorW(format);

    std::wstring buffer;
    // Sizes count the terminator and run 2049, 3073, 4609 and so on until they pass the limit.
    size_t size = 2 * kStackFormatSize - 1;
    while (size <= kMaxWideFormatSize)
    {
        buffer.assign(size, L'\0');
        va_copy(pass, arguments);
        errno = 0;
        length = std::vswprintf(buffer.data(), size, format, pass);
        va_end(pass);
        if (length >= 0)
        {
            buffer.resize(size_t(length));
            return buffer;
        }
        if (errno == EILSEQ)
            break;
        size += size / 2;
    }
    // Reached both by an encoding error in the loop and by outgrowing the size limit.
    return FormatErrorW(format);
}

int FormatToBuffer(char* buffer, size_t count, const char* format, ...)
{
    if (buffer == nullptr || count == 0)
        return -1;
    // The largest text allowed, without terminator. With count 8 the limit is 7: a text of 7
    // characters returns 7, while one of 8 leaves its first 7 in the buffer and returns -1. A
    // count above 1024 gains no more room.
    const size_t limit = std::min<size_t>(count - 1, kStackFormatSize - 2);
    if (format == nullptr)
    {
        buffer[0] = '\0';
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, limit + 1, format, arguments);
    va_end(arguments);
    if (length < 0)
    {
        buffer[0] = '\0';
        return -1;
    }
    return size_t(length) > limit ? -1 : length;
}

// ---------------------------------------------------------------- numbers

std::string IntToString(int32_t value)
{
    return IntegerToString(value);
}

std::string LongToString(long value)
{
    return IntegerToString(value);
}

std::string UIntToString(uint32_t value)
{
    return IntegerToString(value);
}

std::string ULongToString(unsigned long value)
{
    return IntegerToString(value);
}

std::string FloatToString(float value)
{
    // Widening to double is exact, so the six digits are those of the float itself.
    return GeneralToString(double(value));
}

std::string DoubleToString(double value)
{
    return GeneralToString(value);
}

std::string BoolToString(bool value)
{
    return value ? "true" : "false";
}

bool StringToFloat(const char* text, float& out)
{
    // The type of out selects the precision and the range: "1e39" fails here as too large for a
    // float, but StringToDouble accepts it.
    return ParseFloating(text, out);
}

bool StringToDouble(const char* text, double& out)
{
    return ParseFloating(text, out);
}

bool ParseBool(const char* text, size_t length, bool& out)
{
    if (text == nullptr)
        return false;
    // Compared over length characters of both sides: a beginning of the word
    // counts as the word, the empty text as "true".
    auto matches = [&](const char* word) {
        const size_t wordLength = std::strlen(word);
        if (length > wordLength)
            return false;
        // Only the text is lowered, so the words passed in must be lower case already.
        for (size_t i = 0; i < length; ++i)
            if (AsciiLower(text[i]) != word[i])
                return false;
        return true;
    };
    // The true words must be tried first: a zero length matches any word, and this order is what
    // makes the empty text true.
    if (matches("true") || matches("1"))
    {
        out = true;
        return true;
    }
    if (matches("false") || matches("0"))
    {
        out = false;
        return true;
    }
    return false;
}

bool ParseHex(const char* text, size_t length, int32_t& out, bool withZero)
{
    // Also guarantees that the prefix characters read below exist and that at least one digit
    // position follows them.
    if (text == nullptr || length <= 2)
        return false;
    size_t i = 0;
    if (withZero)
    {
        if (text[0] != '0')
            return false;
        i = 1;
    }
    if (text[i] != 'x' && text[i] != 'X')
        return false;
    ++i;
    // Unsigned, so that extra digits wrap in a defined way. "0x1F" runs 1, then 1 * 16 + 15 = 31;
    // "0xFFFFFFFF" comes out as -1.
    uint32_t value = 0;
    for (; i < length; ++i)
    {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return false;
        value = value * 16u + digit;
    }
    out = int32_t(value);
    return true;
}

bool StringToInt(const char* text, size_t length, int32_t& out)
{
    if (text == nullptr)
        return false;
    // Hexadecimal counts only at the very start of the text. With a blank or sign in front, or a
    // bad digit as in "0x1G", ParseHex fails without touching out, and the decimal pass reads the
    // 0 and stops at the "x".
    if (ParseHex(text, length, out, true))
        return true;
    size_t i = 0;
    while (i < length && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // The magnitude is bounded by 2^31 (the most negative value), so it fits in 64 bits.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
    int64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never grows past about ten times the limit and cannot
        // overflow 64 bits, however many digits follow. "-2147483648" passes, "2147483648" fails.
        if (value > limit)
            return false;
    }
    out = int32_t(negative ? -value : value);
    return true;
}

// ---------------------------------------------------------------- trimming, splitting, joining

std::string TrimLeft(const std::string& text, const char* characters)
{
    // Naming the character type lets the string convert to a view; it could not be deduced from a
    // std::string.
    return std::string(TrimView<char>(text, characters, true, false));
}

std::string TrimRight(const std::string& text, const char* characters)
{
    return std::string(TrimView<char>(text, characters, false, true));
}

std::string Trim(const std::string& text, const char* characters)
{
    return std::string(TrimView<char>(text, characters, true, true));
}

std::wstring TrimLeft(const std::wstring& text, const wchar_t* characters)
{
    return std::wstring(TrimView<wchar_t>(text, characters, true, false));
}

std::wstring TrimRight(const std::wstring& text, const wchar_t* characters)
{
    return std::wstring(TrimView<wchar_t>(text, characters, false, true));
}

std::wstring Trim(const std::wstring& text, const wchar_t* characters)
{
    return std::wstring(TrimView<wchar_t>(text, characters, true, true));
}

void Split(const std::string& text, std::vector<std::string>& out, const char* delimiters, bool trim)
{
    SplitImpl(text, out, delimiters, trim, kWhitespace);
}

void Split(const std::wstring& text, std::vector<std::wstring>& out, const wchar_t* delimiters, bool trim)
{
    SplitImpl(text, out, delimiters, trim, kWhitespaceW);
}

void Join(const std::vector<std::string>& items, const char* separator, std::string& out, bool trim)
{
    JoinImpl(items, separator, out, trim, kWhitespace);
}

void Join(const std::vector<std::wstring>& items, const wchar_t* separator, std::wstring& out, bool trim)
{
    JoinImpl(items, separator, out, trim, kWhitespaceW);
}

// Works in place: write never overtakes read, because a pair of characters shrinks to one.
void Unescape(std::string& text)
{
    size_t write = 0;
    size_t read = 0;
    while (read < text.size())
    {
        const char c = text[read];
        // Both characters of a pair are consumed together, so an escaped backslash followed by "n"
        // stays a backslash and an "n" rather than becoming a line feed. A lone backslash at the
        // end has no partner and is kept.
        if (c == '\\' && read + 1 < text.size() && (text[read + 1] == '\\' || text[read + 1] == 'n'))
        {
            text[write++] = text[read + 1] == 'n' ? '\n' : '\\';
            read += 2;
        }
        else
        {
            text[write++] = c;
            ++read;
        }
    }
    text.resize(write);
}
} // namespace Util
} // namespace Tarvo
