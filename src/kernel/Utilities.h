#pragma once
// The kernel's string toolbox: formatting, number and boolean conversions,
// UTF-8 / wide / Windows-1250 conversions, case mapping, escaping, Base16,
// Base64, SHA-1, the string hash of field names, and splitting, joining and trimming.
//
// Narrow strings hold UTF-8. Wide strings hold one code point per wchar_t
// (32 bits here). Nothing here throws on bad input: the conversions log an
// error and return what they converted, the parsers return false.
#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define TARVO_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define TARVO_PRINTF(fmt, args)
#endif

namespace Tarvo
{
class FileInterface;

namespace Util
{
// ---- Formatting
// printf-style formatting into a string. A text of any length comes back whole.
// A format the C library refuses (an encoding error) gives the format text itself
// behind the marker "[format error] ".
std::string Format(const char* format, ...) TARVO_PRINTF(1, 2);
std::string FormatV(const char* format, va_list arguments) TARVO_PRINTF(1, 0);
std::wstring FormatW(const wchar_t* format, ...);
std::wstring FormatWV(const wchar_t* format, va_list arguments); // marker on an encoding error too
// Bounded formatting into a caller's buffer of count characters (the terminator
// included): at most min(count - 1, 1023) characters, always terminated. The
// terminator counts: count characters and then a terminator would write one
// past a buffer of count.
// Returns the characters written, or -1 when the text was cut (or could not be
// formatted, or count is 0 and nothing was written).
int FormatToBuffer(char* buffer, size_t count, const char* format, ...) TARVO_PRINTF(3, 4);

// ---- Numbers and booleans (independent of the C locale)
std::string IntToString(int32_t value);
std::string LongToString(long value);
std::string UIntToString(uint32_t value);
std::string ULongToString(unsigned long value);
std::string FloatToString(float value);   // "%g"
std::string DoubleToString(double value); // "%g"
std::string BoolToString(bool value);     // "true" / "false"
// False only when the value overflows or underflows (out untouched); text that is
// no number gives 0 and true.
bool StringToFloat(const char* text, float& out);
bool StringToDouble(const char* text, double& out);
// "true" or "false" in any case, or "1" / "0", compared over length characters:
// a beginning of a word ("t", "F", "fal") counts as that word and the empty text
// as true; a longer text ("truex", "10") fails and leaves out untouched.
bool ParseBool(const char* text, size_t length, bool& out);
// "0x1F" / "0X1f" with withZero, "x1F" / "X1f" without; a text of two characters
// or fewer fails ("0x", and "xF" without zero too); more than eight digits wrap in 32 bits.
bool ParseHex(const char* text, size_t length, int32_t& out, bool withZero);
// ParseHex with zero, else a decimal conversion of the first length characters
// (leading blanks, optional sign, digits up to the first other character; no
// digits gives 0). False only when the value is outside the 32-bit range.
// The decimal pass stops at length too: a (text, length) pair need not be
// terminated there, and reading on would run past the caller's text.
bool StringToInt(const char* text, size_t length, int32_t& out);

// ---- Case and encodings
// Case mapping changes only the letters A-Z / a-z, whatever the C locale.
// Invalid UTF-8 logs an error and gives the text converted before it.
std::string ToUpper(const std::string& utf8);
std::string ToUpper(const char* utf8);
std::string ToUpper(const char* utf8, size_t length);
std::string ToLower(const std::string& utf8);
std::string ToLower(const char* utf8);
std::string ToLower(const char* utf8, size_t length);
std::wstring ToUpper(const std::wstring& text);
std::wstring ToUpper(const wchar_t* text);
std::wstring ToUpper(const wchar_t* text, size_t length);
std::wstring ToLower(const std::wstring& text);
std::wstring ToLower(const wchar_t* text);
std::wstring ToLower(const wchar_t* text, size_t length);
std::wstring ToWideString(const std::string& utf8);
std::wstring ToWideString(const char* utf8);
std::wstring ToWideString(const char* utf8, size_t length);
// Writes what was converted into out; false when the input was not valid UTF-8
// (true there would report a text cut short at the bad sequence as converted).
bool ToWideString(const std::string& utf8, std::wstring& out);
std::string ToString(const std::wstring& wide);
std::string ToString(const wchar_t* wide);
std::string ToString(const wchar_t* wide, size_t length);
// Each wchar_t is one code point; surrogates and values above U+10FFFF are
// refused (logged), and the text converted before them is returned.
// The bool form writes what was converted into out; false on a refused value.
bool ToString(const std::wstring& wide, std::string& out);
// Keeps the low byte of each character.
std::string TruncateToNarrow(const std::wstring& wide);
std::string TruncateToNarrow(const wchar_t* wide);
std::string TruncateToNarrow(const wchar_t* wide, size_t length);
std::string Cp1250ToUtf8(const std::string& text);
std::string Cp1250ToUtf8(const char* text);
std::string Cp1250ToUtf8(const char* text, size_t length);
std::wstring Cp1250ToWide(const std::string& text);
std::wstring Cp1250ToWide(const char* text);
std::wstring Cp1250ToWide(const char* text, size_t length);
// Valid UTF-8 passes through unchanged; every byte that is not part of a valid
// sequence is taken as Windows-1250 and converted. What the logger writes.
std::string EnsureUtf8(const char* text, size_t length);

// ---- Escaping and coding
// HTML text: the five markup characters as entities, code points outside 32-127 as
// "&#N;", each invalid UTF-8 sequence as "?". The result is plain ASCII.
std::string HtmlEscape(const std::string& utf8);
std::string HtmlEscape(const char* utf8);
std::string HtmlEscape(const char* utf8, size_t length);
// Printable ASCII is kept except the blank and $&+,/:;=?@<>"'#%{}|\^~[]`; every
// other byte becomes "%XX" (upper-case hexadecimal).
std::string UrlEscape(const std::string& text);
std::string UrlEscape(const char* text);
std::string UrlEscape(const char* text, size_t length);
std::string ToBase16(const void* bytes, size_t length);
std::string ToBase16(const std::string& bytes);
std::string ToBase16(const char* text); // the bytes up to the terminator
// length / 2 bytes (an odd last digit is ignored); a character that is no hexadecimal
// digit logs an error, and the bytes from its pair on stay zero.
std::string FromBase16(const char* text, size_t length);
std::string FromBase16(const std::string& text);
std::string FromBase16(const char* text);
std::string ToBase64(const void* bytes, size_t length);
std::string ToBase64(const std::string& bytes);
std::string ToBase64(const char* text); // the bytes up to the terminator
// Standard alphabet; decoding stops at the first "=" or character outside it.
std::string FromBase64(const char* text, size_t length);
std::string FromBase64(const std::string& text);
std::string FromBase64(const char* text);
std::array<uint8_t, 20> Sha1(const void* bytes, size_t length);
// The hash of reflected field names. Without caseSensitive, a-z count as A-Z.
// The (text, length) and (bytes, length) forms are always case-sensitive.
uint32_t HashString(const char* text, bool caseSensitive);
uint32_t HashString(const char* text, size_t length);
uint32_t HashString(const void* bytes, size_t length);

// ---- Splitting, joining, trimming
extern const char* const kWhitespace;     // " \t\r\n"
extern const wchar_t* const kWhitespaceW; // L" \t\r\n"
std::string TrimLeft(const std::string& text, const char* characters = kWhitespace);
std::string TrimRight(const std::string& text, const char* characters = kWhitespace);
std::string Trim(const std::string& text, const char* characters = kWhitespace);
std::wstring TrimLeft(const std::wstring& text, const wchar_t* characters = kWhitespaceW);
std::wstring TrimRight(const std::wstring& text, const wchar_t* characters = kWhitespaceW);
std::wstring Trim(const std::wstring& text, const wchar_t* characters = kWhitespaceW);
void Split(const std::string& text, std::vector<std::string>& out, const char* delimiters, bool trim);
void Split(const std::wstring& text, std::vector<std::wstring>& out, const wchar_t* delimiters, bool trim);
void Join(const std::vector<std::string>& items, const char* separator, std::string& out, bool trim);
void Join(const std::vector<std::wstring>& items, const wchar_t* separator, std::wstring& out, bool trim);
// "\\\\" becomes "\\", "\\n" a line feed; any other backslash stays.
void Unescape(std::string& text);
} // namespace Util

// ---- ZIP local file headers over a kernel file
struct zip_entry_t
{
    uint32_t dataOffset = 0;
    uint32_t uncompressedSize = 0;
    std::string name;
    uint16_t compressionMethod = 0;
    uint32_t compressedSize = 0;
};
// ReadFirstZipEntry reads the local file header at the file's current position;
// ReadNextZipEntry first seeks past the data of the entry it is given.
// 0 on success (entry set to the new entry, or reset to empty when the central
// directory is reached), -1 on a name cut short by the end of the file or an
// allocation failure, -2 on an unknown signature, -3 on a short read or failed seek.
int ReadFirstZipEntry(FileInterface& file, std::shared_ptr<zip_entry_t>& entry);
int ReadNextZipEntry(FileInterface& file, std::shared_ptr<zip_entry_t>& entry);
} // namespace Tarvo
