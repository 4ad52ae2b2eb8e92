// Text conversions: UTF-8, wide strings (one code point per wchar_t), Windows-1250,
// case mapping, HTML and URL escaping.
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <cwchar>
#include <utf8.h>

namespace Tarvo
{
namespace Util
{
namespace
{
// Code points are cast straight to wchar_t here. With two bytes, U+1F600 would be cut to 0xF600.
static_assert(sizeof(wchar_t) == 4, "wide strings hold one code point per wchar_t");

const char kInvalidUtf8Message[] = "\"%s\" is not valid UTF-8 string. Error: %s";

// Windows-1250 bytes 0x80-0xFF as code points; the five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) stand for the code point of the same value.
constexpr uint16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// ASCII maps to itself and the rest index the table: 0x8A reads entry 10, which is 0x0160. The
// parameter is unsigned because a negative char would pass the test below 0x80 and skip the table.
uint32_t Cp1250CodePoint(unsigned char byte)
{
    return byte < 0x80 ? byte : kCp1250High[byte - 0x80];
}

// Characters copied as they are by UrlEscape: 0x21-0x7E without the 25 reserved
// and unsafe characters; the blank and everything else becomes "%XX". DEL (0x7F)
// is escaped too: copied raw, the control character makes the address invalid.
struct UrlSafeTable
{
    bool safe[256];
    constexpr UrlSafeTable() : safe()
    {
        // The constructor starts with all 256 entries false, so control bytes, the blank, DEL and
        // 0x80-0xFF stay escaped. The second loop has to follow this one, since it takes the
        // reserved characters out again.
        for (int c = 0x21; c < 0x7F; ++c)
            safe[c] = true;
        for (const char* p = "$&+,/:;=?@<>\"'#%{}|\\^~[]`"; *p; ++p)
            safe[static_cast<unsigned char>(*p)] = false;
    }
};
constexpr UrlSafeTable kUrlSafe;

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Checks nothing, so the caller must pass a valid code point. EncodeUtf8 tests its values first,
// and the Windows-1250 table holds no surrogates.
void AppendUtf8(std::string& out, uint32_t codePoint)
{
    utf8::unchecked::append(codePoint, std::back_inserter(out));
}

using Utf8Status = utf8::internal::utf_error;

// Validates and decodes the sequence at text[pos]; on success pos moves past it.
Utf8Status DecodeNext(const char* text, size_t length, size_t& pos, uint32_t& codePoint)
{
    const char* it = text + pos;
    const Utf8Status status = utf8::internal::validate_next(it, text + length, codePoint);
    // On failure pos stays at the start of the bad sequence. Callers that go on must move it
    // themselves, or their loop would never end.
    if (status == utf8::internal::UTF8_OK)
        pos = size_t(it - text);
    return status;
}

// The decoder's description of a failure.
const char* Describe(Utf8Status status)
{
    // Not enough room means that the text ends in the middle of a sequence. Bad lead bytes,
    // missing continuation bytes and overlong forms share the default text.
    switch (status)
    {
    case utf8::internal::NOT_ENOUGH_ROOM: return "Not enough space";
    case utf8::internal::INVALID_CODE_POINT: return "Invalid code point";
    default: return "Invalid UTF-8";
    }
}

// Callers build a std::string from their text because "%s" needs a terminator, which a pointer
// with a length may lack. A zero byte inside the text ends the quotation early.
void LogInvalidUtf8(const char* function, const std::string& quoted, const char* error)
{
    LogError(__FILE__, __LINE__, function, 0, kInvalidUtf8Message, quoted.c_str(), error);
}

// UTF-8 text with only ASCII letters mapped; stops (logging) at the first invalid sequence.
template <bool Upper> std::string MapCase(const char* utf8, size_t length, const char* function)
{
    std::string out;
    if (utf8 == nullptr)
        return out;
    // Mapping a letter never changes its size, so the result fits in length bytes.
    out.reserve(length);
    size_t pos = 0;
    while (pos < length)
    {
        const size_t start = pos;
        uint32_t codePoint = 0;
        const Utf8Status status = DecodeNext(utf8, length, pos, codePoint);
        if (status != utf8::internal::UTF8_OK)
        {
            LogInvalidUtf8(function, std::string(utf8, length), Describe(status));
            // What was mapped so far is still returned: "ab", a byte 0xFF and "cd" give "AB" in
            // upper case.
            break;
        }
        // A sequence of one byte is ASCII. Longer ones are copied as they are, so "aé" becomes
        // "Aé".
        if (pos - start == 1)
        {
            char c = utf8[start];
            if (Upper && c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (!Upper && c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            out.push_back(c);
        }
        else
        {
            out.append(utf8 + start, pos - start);
        }
    }
    return out;
}

// The wide form decodes nothing, so it has no failure to log and keeps the length of its input.
// Values that are no code points pass through unchanged.
template <bool Upper> std::wstring MapCase(const wchar_t* text, size_t length)
{
    if (text == nullptr)
        return std::wstring();
    std::wstring out(text, length);
    for (wchar_t& c : out)
    {
        if (Upper && c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
        else if (!Upper && c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    }
    return out;
}

// Returns false (after logging) at the first invalid sequence; out holds what came before.
bool DecodeUtf8(const char* text, size_t length, std::wstring& out, const char* function)
{
    // Emptied before the null test, so a null text succeeds with an empty result and the caller's
    // old contents are gone.
    out.clear();
    if (text == nullptr)
        return true;
    // An upper bound, as each code point takes at least one byte: the two bytes of "é" become one
    // wchar_t.
    out.reserve(length);
    size_t pos = 0;
    while (pos < length)
    {
        uint32_t codePoint = 0;
        const Utf8Status status = DecodeNext(text, length, pos, codePoint);
        if (status != utf8::internal::UTF8_OK)
        {
            LogInvalidUtf8(function, std::string(text, length), Describe(status));
            return false;
        }
        out.push_back(wchar_t(codePoint));
    }
    return true;
}

// Refuses surrogates (0xD800-0xDFFF) and values above 0x10FFFF. A negative wchar_t turns into a
// huge unsigned value and is refused as well.
bool IsValidCodePoint(wchar_t c)
{
    return utf8::internal::is_code_point_valid(static_cast<uint32_t>(c));
}

// Returns false (after logging) at the first value that is no code point.
bool EncodeUtf8(const wchar_t* text, size_t length, std::string& out, const char* function)
{
    out.clear();
    if (text == nullptr)
        return true;
    // A first estimate only: a code point may need up to four bytes, and the string then grows.
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        if (!IsValidCodePoint(text[i]))
        {
            // Quote the input with the refused values shown as U+FFFD.
            std::string quoted;
            // Starts again from 0 so that the log shows the whole input, not just the part already
            // encoded.
            for (size_t k = 0; k < length; ++k)
                AppendUtf8(quoted, IsValidCodePoint(text[k]) ? static_cast<uint32_t>(text[k]) : 0xFFFDu);
            LogInvalidUtf8(function, quoted, "Invalid code point");
            return false;
        }
        AppendUtf8(out, static_cast<uint32_t>(text[i]));
    }
    return true;
}

// Unlike the conversions above, this neither logs nor stops at bad input, and its result is pure
// ASCII: "a<é" becomes "a&lt;&#233;". Text that is already escaped is escaped again, "&amp;"
// turning into "&amp;amp;".
std::string HtmlEscapeImpl(const char* text, size_t length)
{
    std::string out;
    if (text == nullptr)
        return out;
    out.reserve(length + length / 4);
    size_t pos = 0;
    while (pos < length)
    {
        const size_t start = pos;
        uint32_t codePoint = 0;
        const Utf8Status status = DecodeNext(text, length, pos, codePoint);
        if (status != utf8::internal::UTF8_OK)
        {
            // One "?" for the whole bad sequence: a bad lead byte alone, or a lead
            // byte with the continuation bytes that follow it.
            out.push_back('?');
            pos = start + 1;
            if (status != utf8::internal::INVALID_LEAD)
                while (pos < length && utf8::internal::is_trail(text[pos]))
                    ++pos;
            continue;
        }
        switch (codePoint)
        {
        case '"': out.append("&quot;"); break;
        case '\'': out.append("&#39;"); break;
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default:
            // DEL (127) is still copied as it is. Control characters and everything from 128 up
            // become decimal references: a line feed gives "&#10;" and U+20AC gives "&#8364;".
            if (codePoint >= 32 && codePoint <= 127)
            {
                out.push_back(char(codePoint));
            }
            else
            {
                out.append("&#");
                // The largest code point, 1114111, has seven digits, so to_chars has room enough.
                // It writes no terminator; end.ptr marks the end.
                char digits[16];
                const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), codePoint);
                out.append(digits, end.ptr);
                out.push_back(';');
            }
            break;
        }
    }
    return out;
}

// Works on bytes without decoding them, so text in any encoding is accepted and nothing is logged.
// In UTF-8 "é" is C3 A9 and becomes "%C3%A9"; a blank becomes "%20", not "+".
std::string UrlEscapeImpl(const char* text, size_t length)
{
    std::string out;
    if (text == nullptr)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        // As a signed char, a byte from 0x80 up would give a negative index into the table.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (kUrlSafe.safe[c])
        {
            out.push_back(char(c));
        }
        else
        {
            out.push_back('%');
            // High half first: 0xE9 gives 'E' (14) and then '9'.
            out.push_back(kUpperHexDigits[c >> 4]);
            out.push_back(kUpperHexDigits[c & 15]);
        }
    }
    return out;
}
} // namespace

// ---------------------------------------------------------------- case

std::string ToUpper(const std::string& utf8)
{
    // Passing the size keeps zero bytes inside the string. The overloads that take just a pointer
    // measure the text and stop at the first one.
    return MapCase<true>(utf8.data(), utf8.size(), "Util::ToUpper");
}

std::string ToUpper(const char* utf8)
{
    // strlen must not see a null pointer; MapCase turns the null into an empty string.
    return MapCase<true>(utf8, utf8 != nullptr ? std::strlen(utf8) : 0, "Util::ToUpper");
}

std::string ToUpper(const char* utf8, size_t length)
{
    return MapCase<true>(utf8, length, "Util::ToUpper");
}

std::string ToLower(const std::string& utf8)
{
    return MapCase<false>(utf8.data(), utf8.size(), "Util::ToLower");
}

std::string ToLower(const char* utf8)
{
    return MapCase<false>(utf8, utf8 != nullptr ? std::strlen(utf8) : 0, "Util::ToLower");
}

std::string ToLower(const char* utf8, size_t length)
{
    return MapCase<false>(utf8, length, "Util::ToLower");
}

std::wstring ToUpper(const std::wstring& text)
{
    // No function name is passed along, because the wide mapping logs nothing.
    return MapCase<true>(text.data(), text.size());
}

std::wstring ToUpper(const wchar_t* text)
{
    return MapCase<true>(text, text != nullptr ? std::wcslen(text) : 0);
}

std::wstring ToUpper(const wchar_t* text, size_t length)
{
    return MapCase<true>(text, length);
}

std::wstring ToLower(const std::wstring& text)
{
    return MapCase<false>(text.data(), text.size());
}

std::wstring ToLower(const wchar_t* text)
{
    return MapCase<false>(text, text != nullptr ? std::wcslen(text) : 0);
}

std::wstring ToLower(const wchar_t* text, size_t length)
{
    return MapCase<false>(text, length);
}

// ---------------------------------------------------------------- UTF-8 and wide strings

std::wstring ToWideString(const std::string& utf8)
{
    std::wstring out;
    // The result of DecodeUtf8 is dropped, so on bad input the caller gets the part before it and
    // only the log tells of the failure.
    DecodeUtf8(utf8.data(), utf8.size(), out, "Util::ToWideString");
    return out;
}

std::wstring ToWideString(const char* utf8)
{
    std::wstring out;
    if (utf8 != nullptr)
        DecodeUtf8(utf8, std::strlen(utf8), out, "Util::ToWideString");
    return out;
}

std::wstring ToWideString(const char* utf8, size_t length)
{
    std::wstring out;
    DecodeUtf8(utf8, length, out, "Util::ToWideString");
    return out;
}

// Lets the caller tell a failed decode from a short text. For "ab", a byte 0xFF and "cd" it
// returns false and out holds L"ab".
bool ToWideString(const std::string& utf8, std::wstring& out)
{
    return DecodeUtf8(utf8.data(), utf8.size(), out, "Util::ToWideString");
}

std::string ToString(const std::wstring& wide)
{
    std::string out;
    EncodeUtf8(wide.data(), wide.size(), out, "Util::ToString");
    return out;
}

std::string ToString(const wchar_t* wide)
{
    std::string out;
    if (wide != nullptr)
        EncodeUtf8(wide, std::wcslen(wide), out, "Util::ToString");
    return out;
}

std::string ToString(const wchar_t* wide, size_t length)
{
    std::string out;
    EncodeUtf8(wide, length, out, "Util::ToString");
    return out;
}

// The counterpart for encoding: for the values 0x61, 0xD800, 0x62 it returns false and out holds
// "a".
bool ToString(const std::wstring& wide, std::string& out)
{
    return EncodeUtf8(wide.data(), wide.size(), out, "Util::ToString");
}

std::string TruncateToNarrow(const std::wstring& wide)
{
    return TruncateToNarrow(wide.data(), wide.size());
}

std::string TruncateToNarrow(const wchar_t* wide)
{
    return wide == nullptr ? std::string() : TruncateToNarrow(wide, std::wcslen(wide));
}

// Keeps the low eight bits of each character, so the length is unchanged but information is lost:
// U+00E9 becomes the byte 0xE9, while U+0141 becomes 0x41, an "A". The result is in general not
// UTF-8.
std::string TruncateToNarrow(const wchar_t* wide, size_t length)
{
    if (wide == nullptr)
        return std::string();
    std::string out(length, '\0');
    for (size_t i = 0; i < length; ++i)
        out[i] = char(static_cast<uint32_t>(wide[i]) & 0xFFu);
    return out;
}

// ---------------------------------------------------------------- Windows-1250

std::string Cp1250ToUtf8(const std::string& text)
{
    return Cp1250ToUtf8(text.data(), text.size());
}

std::string Cp1250ToUtf8(const char* text)
{
    return text == nullptr ? std::string() : Cp1250ToUtf8(text, std::strlen(text));
}

// Cannot fail, since each byte has a code point. The text may grow: the byte 0x80 is U+20AC, which
// takes three bytes in UTF-8.
std::string Cp1250ToUtf8(const char* text, size_t length)
{
    std::string out;
    if (text == nullptr)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
        AppendUtf8(out, Cp1250CodePoint(static_cast<unsigned char>(text[i])));
    return out;
}

std::wstring Cp1250ToWide(const std::string& text)
{
    return Cp1250ToWide(text.data(), text.size());
}

std::wstring Cp1250ToWide(const char* text)
{
    return text == nullptr ? std::wstring() : Cp1250ToWide(text, std::strlen(text));
}

std::wstring Cp1250ToWide(const char* text, size_t length)
{
    std::wstring out;
    if (text == nullptr)
        return out;
    // One byte gives exactly one wchar_t, so the size is known and the loop can assign by index.
    out.resize(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = wchar_t(Cp1250CodePoint(static_cast<unsigned char>(text[i])));
    return out;
}

// Decides sequence by sequence, not for the text as a whole, and logs nothing. In B3 C3 B3 the
// first byte is no valid lead and is read as Windows-1250 (U+0142), while C3 B3 is valid UTF-8 and
// is kept. Windows-1250 text whose bytes happen to form valid UTF-8 is therefore left as it is.
// The result is valid UTF-8, so a second pass changes nothing.
std::string EnsureUtf8(const char* text, size_t length)
{
    std::string out;
    if (text == nullptr)
        return out;
    out.reserve(length);
    size_t pos = 0;
    while (pos < length)
    {
        const size_t start = pos;
        uint32_t codePoint = 0;
        if (DecodeNext(text, length, pos, codePoint) == utf8::internal::UTF8_OK)
        {
            out.append(text + start, pos - start);
        }
        else
        {
            AppendUtf8(out, Cp1250CodePoint(static_cast<unsigned char>(text[start])));
            // Gives up one byte only, so a valid sequence that starts right behind it is still
            // recognised.
            pos = start + 1;
        }
    }
    return out;
}

// ---------------------------------------------------------------- escaping

std::string HtmlEscape(const std::string& utf8)
{
    return HtmlEscapeImpl(utf8.data(), utf8.size());
}

std::string HtmlEscape(const char* utf8)
{
    return utf8 == nullptr ? std::string() : HtmlEscapeImpl(utf8, std::strlen(utf8));
}

std::string HtmlEscape(const char* utf8, size_t length)
{
    return HtmlEscapeImpl(utf8, length);
}

// Meant for one part of an address, as separators are escaped too: "a/b?c" becomes "a%2Fb%3Fc".
// Escaping twice changes the text again, since "%20" turns into "%2520".
std::string UrlEscape(const std::string& text)
{
    return UrlEscapeImpl(text.data(), text.size());
}

std::string UrlEscape(const char* text)
{
    return text == nullptr ? std::string() : UrlEscapeImpl(text, std::strlen(text));
}

// Null is caught in UrlEscapeImpl, so it gives an empty string whatever the length.
std::string UrlEscape(const char* text, size_t length)
{
    return UrlEscapeImpl(text, length);
}
} // namespace Util
} // namespace Tarvo
