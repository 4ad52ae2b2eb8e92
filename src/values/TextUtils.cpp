#include "values/TextUtils.h"

#include "values/MathTypes.h"

#include <bit>
#include <cmath>

namespace Tarvo
{
namespace
{
inline unsigned Fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? unsigned(c - 'A' + 'a') : unsigned(c);
}

// Bytes of the character whose lead byte is lead.
inline size_t CharWidth(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// The byte position after stepping over count characters from byte position
// at, never beyond the end of the text (an index or count past the text,
// which callers should not pass, must not read or write past the string).
size_t StepChars(const std::string& text, size_t at, size_t count)
{
    const size_t size = text.size();
    for (; count > 0 && at < size; --count)
    {
        const size_t width = CharWidth(static_cast<unsigned char>(text[at]));
        at = (width < size - at) ? at + width : size;
    }
    return at;
}

// The position of the extension's '.', or npos when the path's last '.' is
// followed by a separator or there is none.
size_t ExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string::npos;
    if (path.find_first_of("/\\", dot + 1) != std::string::npos)
        return std::string::npos;
    return dot;
}
} // namespace

namespace Util
{
int CompareNoCase(const char* a, const char* b)
{
    if (a == nullptr)
        a = "";
    if (b == nullptr)
        b = "";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q)
    {
        const unsigned x = Fold(*p);
        const unsigned y = Fold(*q);
        if (x != y || *p == 0)
            return int(x) - int(y);
    }
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned x = Fold(static_cast<unsigned char>(a[i]));
        const unsigned y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return int(x) - int(y);
    }
    if (a.size() == b.size())
        return 0;
    // The shorter text sorts first, as its terminator would (also when the
    // longer one goes on with a zero byte).
    if (a.size() < b.size())
    {
        const unsigned y = Fold(static_cast<unsigned char>(b[common]));
        return y != 0 ? -int(y) : -1;
    }
    const unsigned x = Fold(static_cast<unsigned char>(a[common]));
    return x != 0 ? int(x) : 1;
}

bool EqualsNoCase(const char* a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

void ToUpperAscii(std::string& text)
{
    for (char& c : text)
    {
        if (c == 0)
            break;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
}

void ToLowerAscii(std::string& text)
{
    for (char& c : text)
    {
        if (c == 0)
            break;
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

size_t Utf8Length(const std::string& text)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count)
        at = StepChars(text, at, 1);
    return count;
}

std::string Utf8Substr(const std::string& text, size_t first, size_t count)
{
    const size_t begin = StepChars(text, 0, first);
    if (begin >= text.size())
        return std::string();
    const size_t end = StepChars(text, begin, count);
    return text.substr(begin, end - begin);
}

void Utf8InsertCodePoint(std::string& text, size_t index, uint32_t codePoint)
{
    // A surrogate or a value past U+10FFFF has no UTF-8 form: written out it
    // would put bytes into the text that no reader decodes (from U+200000 up
    // a lead byte that counts as one character, so the caret and later edits
    // would cut the character apart), and a name typed so could not be saved
    // as XML. U+FFFD stands in for it.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    char bytes[4];
    size_t length = 0;
    if (codePoint < 0x80)
    {
        bytes[length++] = char(codePoint);
    }
    else if (codePoint < 0x800)
    {
        bytes[length++] = char(0xC0 | (codePoint >> 6));
        bytes[length++] = char(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        bytes[length++] = char(0xE0 | (codePoint >> 12));
        bytes[length++] = char(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[length++] = char(0x80 | (codePoint & 0x3F));
    }
    else
    {
        bytes[length++] = char(0xF0 | (codePoint >> 18));
        bytes[length++] = char(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[length++] = char(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[length++] = char(0x80 | (codePoint & 0x3F));
    }
    text.insert(StepChars(text, 0, index), bytes, length);
}

void Utf8Erase(std::string& text, size_t first, size_t count)
{
    const size_t begin = StepChars(text, 0, first);
    const size_t end = StepChars(text, begin, count);
    text.erase(begin, end - begin);
}

std::string StripNonAscii(const std::string& text)
{
    std::string out;
    for (size_t at = 0; at < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        if (lead == 0)
            break;
        const size_t next = StepChars(text, at, 1);
        if (next - at == 1 && lead < 0x80)
        {
            out.push_back(char(lead));
        }
        else if (next - at == CharWidth(lead) && next - at > 1)
        {
            // A whole multi-byte character; one that encodes 0 ends the text
            // as a zero byte would. One that encodes 1 to 127 is an overlong
            // form and is dropped: kept, it would let a '/', '\' or '.'
            // hidden in the bytes into a name that is made from the result.
            uint32_t codePoint = lead & (0x7Fu >> (next - at));
            for (size_t i = at + 1; i < next; ++i)
                codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
            if (codePoint == 0)
                break;
        }
        at = next;
    }
    return out;
}

std::string GetFileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileBaseName(const std::string& path)
{
    std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

std::string GetFileExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string RemoveExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetDirectory(const std::string& path)
{
    const size_t end = path.find_last_of("/\\:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

void AddSuffixBeforeExtension(const std::string& name, const std::string& suffix, std::string& out)
{
    const size_t dot = name.rfind('.');
    std::string result;
    if (dot == std::string::npos)
    {
        result = name + suffix;
    }
    else
    {
        result.reserve(name.size() + suffix.size());
        result.append(name, 0, dot).append(suffix).append(name, dot, std::string::npos);
    }
    out = std::move(result);
}

std::string AddSuffixBeforeExtension(const std::string& name, const std::string& suffix)
{
    std::string out;
    AddSuffixBeforeExtension(name, suffix, out);
    return out;
}

void SplitByChar(std::vector<std::string>& out, char separator, const std::string& text)
{
    if (text.empty())
        return;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start))
    {
        out.emplace_back(text, start, at - start);
        start = at + 1;
    }
    out.emplace_back(text, start, std::string::npos);
}

bool EndsWith(const std::string& text, const std::string& ending)
{
    return ending.size() <= text.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement)
{
    if (search.empty())
        return;
    for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, at))
    {
        text.replace(at, search.size(), replacement);
        at += replacement.size();
    }
}

void ReplaceChars(std::string& text, const std::string& set, const std::string& replacement)
{
    if (set.empty())
        return;
    for (size_t at = text.find_first_of(set); at != std::string::npos; at = text.find_first_of(set, at))
    {
        text.replace(at, 1, replacement);
        at += replacement.size();
    }
}

uint32_t CountBits(uint32_t word)
{
    return uint32_t(std::popcount(word));
}

int FindNthSetBit(uint32_t word, uint32_t rank)
{
    if (rank == 0)
        return -1;
    for (int position = 0; position < 32; ++position)
    {
        if ((word & (0x80000000u >> position)) != 0 && --rank == 0)
            return position;
    }
    return -1;
}

uint8_t ReverseBits8(uint8_t byte)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
    {
        if (byte & (1u << i))
            out = uint8_t(out | (0x80u >> i));
    }
    return out;
}
} // namespace Util

int GetMainDirection(const vec2& v)
{
    const float x = v.x;
    const float y = v.y;
    if (x == 0.0f && y == 0.0f)
        return 4;
    if (y > 0.0f && y > std::fabs(x))
        return 3;
    if (y < 0.0f && -y > std::fabs(x))
        return 2;
    if (x > 0.0f && x > std::fabs(y))
        return 1;
    if (x < 0.0f && -x > std::fabs(y))
        return 0;
    return 4;
}
} // namespace Tarvo
