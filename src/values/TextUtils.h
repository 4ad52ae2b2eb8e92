#pragma once
// String, path and text utilities of the engine core. Strings are byte strings
// holding UTF-8; unless stated otherwise the operations work on bytes, and a
// character of the UTF-8 operations is a code point. Nothing here keeps state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
struct vec2;

namespace Util
{
// ---- Case and comparison (only the ASCII letters fold; bytes from 128 up
// compare by value). A null pointer compares as the empty text.
// Below, equal to or above 0 as a sorts before, equal to or after b.
int CompareNoCase(const char* a, const char* b);
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(const char* a, const char* b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Up to the first zero byte, 'a'-'z' become 'A'-'Z' (or the reverse).
void ToUpperAscii(std::string& text);
void ToLowerAscii(std::string& text);

// ---- UTF-8 text. Characters are counted by their lead byte alone, without
// validation (0xxxxxxx 1 byte, 110xxxxx 2, 1110xxxx 3, 11110xxx 4, any other
// byte 1); a character cut short by the end of the string ends there.
// Indexes and counts beyond the text are clamped to it.
size_t Utf8Length(const std::string& text);
// The bytes of count characters from character first (empty when first is at
// or beyond the end; count is cut to the characters left).
std::string Utf8Substr(const std::string& text, size_t first, size_t count);
// Inserts the UTF-8 form of codePoint before character index (at the end when
// index is beyond it). Surrogates and values above U+10FFFF insert U+FFFD.
void Utf8InsertCodePoint(std::string& text, size_t index, uint32_t codePoint);
// Removes count characters from character first.
void Utf8Erase(std::string& text, size_t first, size_t count);
// The one-byte characters 1 to 127 of the text, in order, up to the first zero
// byte. Multi-byte characters are dropped, also overlong forms of ASCII.
std::string StripNonAscii(const std::string& text);

// ---- Paths: both '/' and '\' separate folders.
// The text after the last separator; the whole path when it has none.
std::string GetFileName(const std::string& path);
// The file name without its extension (cut at the file name's last '.').
std::string GetFileBaseName(const std::string& path);
// The text after the last '.' when no separator follows it; else empty.
std::string GetFileExtension(const std::string& path);
// The text before the last '.' when no separator follows it; else the path.
std::string RemoveExtension(const std::string& path);
// The text up to and including the last '/', '\' or ':'; empty when none.
std::string GetDirectory(const std::string& path);
// name with suffix inserted before its last '.' (anywhere in the name, folder
// names included), or appended when the name has no '.'.
void AddSuffixBeforeExtension(const std::string& name, const std::string& suffix, std::string& out);
std::string AddSuffixBeforeExtension(const std::string& name, const std::string& suffix);

// ---- Other operations
// Appends the pieces of text between separators, empty ones included (the
// list is not cleared; an empty text appends nothing).
void SplitByChar(std::vector<std::string>& out, char separator, const std::string& text);
// The last bytes of text equal ending (an empty ending is always true).
bool EndsWith(const std::string& text, const std::string& ending);
// Replaces every occurrence of search, scanning on after each inserted
// replacement (so a replacement containing search is not replaced again).
// An empty search text changes nothing.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement);
// Replaces every byte of text that occurs in set by replacement.
void ReplaceChars(std::string& text, const std::string& set, const std::string& replacement);

// Number of 1 bits.
uint32_t CountBits(uint32_t word);
// The position, counted from the most significant bit (0 for bit 31), of the
// rank-th 1 bit (rank from 1) met scanning from the most significant end;
// -1 when the word has fewer than rank 1 bits or rank is 0.
int FindNthSetBit(uint32_t word, uint32_t rank);
// The byte's bits in reverse order (bit 0 becomes bit 7).
uint8_t ReverseBits8(uint8_t byte);
} // namespace Util

// Orders string-keyed maps and sets ignoring the case of ASCII letters.
struct StringLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return Util::CompareNoCase(a, b) < 0; }
};

// The dominant direction of v: 0 negative x, 1 positive x, 2 negative y,
// 3 positive y, 4 none (zero, equal magnitudes, or a NaN component).
int GetMainDirection(const vec2& v);
} // namespace Tarvo
