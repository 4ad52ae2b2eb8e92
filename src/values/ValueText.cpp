#include "values/ValueText.h"

#include "values/Guid.h"
#include "values/MathTypes.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>

namespace Tarvo
{
namespace
{
constexpr size_t kScratchSize = 1024;
constexpr char kFormatErrorMarker[] = "[format error] ";

// ---- Writers

// "%g" as the C library prints it in the "C" locale: six significant digits,
// independent of the process's locale.
size_t PutDouble(char* out, size_t capacity, double value)
{
    const std::to_chars_result result =
        std::to_chars(out, out + capacity, value, std::chars_format::general, 6);
    return size_t(result.ptr - out);
}

size_t PutInt(char* out, size_t capacity, int64_t value)
{
    const std::to_chars_result result = std::to_chars(out, out + capacity, value);
    return size_t(result.ptr - out);
}

// Up to four "%g" components joined by ':'.
std::string JoinFloats(const float* values, size_t count)
{
    char buffer[4 * 32];
    size_t length = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (i != 0)
            buffer[length++] = ':';
        length += PutDouble(buffer + length, sizeof(buffer) - length, double(values[i]));
    }
    return std::string(buffer, length);
}

// ---- Readers. Every reader works on a view that ends at the text's end (or
// at an embedded NUL, as a zero-terminated string would).

std::string_view ViewOf(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

std::string_view ViewOf(const std::string& text)
{
    return std::string_view(text.c_str());
}

// The white space the C library's isspace knows in the "C" locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t SkipSpace(std::string_view text, size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// Decimal integer rule, saturating at the 32-bit signed range.
int32_t ReadInt(std::string_view text, size_t at)
{
    at = SkipSpace(text, at);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    // Accumulate as a negative number, which reaches INT32_MIN exactly.
    constexpr int64_t kLowest = int64_t(std::numeric_limits<int32_t>::min());
    int64_t value = 0;
    bool saturated = false;
    for (; at < text.size() && IsDigit(text[at]); ++at)
    {
        if (saturated)
            continue;
        value = value * 10 - (text[at] - '0');
        if (value < kLowest)
            saturated = true;
    }
    if (negative)
        return saturated ? std::numeric_limits<int32_t>::min() : int32_t(value);
    if (saturated || -value > int64_t(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(-value);
}

// Decimal number rule. Scans the longest prefix of the form
// [sign] digits [. digits] [(e|E) [sign] digits] (at least one mantissa digit)
// and converts exactly that prefix with from_chars, which ignores the locale.
template <typename T> T ReadNumber(std::string_view text, size_t at)
{
    at = SkipSpace(text, at);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    const size_t mantissa = at;
    // Where the first non-zero digit stands, as a power of ten, tells an
    // overflow from an underflow when the value is out of range.
    int64_t integerDigits = 0;
    int64_t digitIndex = 0;
    int64_t firstNonZero = -1;
    for (; at < text.size() && IsDigit(text[at]); ++at, ++integerDigits, ++digitIndex)
    {
        if (firstNonZero < 0 && text[at] != '0')
            firstNonZero = digitIndex;
    }
    if (at < text.size() && text[at] == '.')
    {
        ++at;
        for (; at < text.size() && IsDigit(text[at]); ++at, ++digitIndex)
        {
            if (firstNonZero < 0 && text[at] != '0')
                firstNonZero = digitIndex;
        }
    }
    if (digitIndex == 0)
        return T(0);
    int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        size_t e = at + 1;
        bool negativeExponent = false;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
        {
            negativeExponent = text[e] == '-';
            ++e;
        }
        if (e < text.size() && IsDigit(text[e]))
        {
            for (; e < text.size() && IsDigit(text[e]); ++e)
            {
                if (exponent < 100000000)
                    exponent = exponent * 10 + (text[e] - '0');
            }
            if (negativeExponent)
                exponent = -exponent;
            at = e;
        }
    }
    T value = T(0);
    const std::from_chars_result result =
        std::from_chars(text.data() + mantissa, text.data() + at, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // The power of ten of the first significant digit decides the side.
        const int64_t magnitude = (firstNonZero < 0) ? 0 : integerDigits - 1 - firstNonZero + exponent;
        value = magnitude > 0 ? std::numeric_limits<T>::infinity() : T(0);
    }
    else if (result.ec != std::errc())
    {
        value = T(0);
    }
    return negative ? -value : value;
}

// IEEE 754 narrowing: rounds to nearest, magnitudes beyond float's range
// become infinities.
float NarrowToFloat(double value)
{
    static_assert(std::numeric_limits<float>::is_iec559, "IEEE 754 floats expected");
    return static_cast<float>(value);
}

// Colon list of count numbers; false when the text has too few colons.
bool ReadFloatList(std::string_view text, float* out, size_t count)
{
    size_t at = 0;
    for (size_t i = 0; i < count; ++i)
    {
        out[i] = NarrowToFloat(ReadNumber<double>(text, at));
        if (i + 1 == count)
            break;
        const size_t colon = text.find(':', at);
        if (colon == std::string_view::npos)
            return false;
        at = colon + 1;
    }
    return true;
}

vec2 ReadVec2(std::string_view text)
{
    float v[2] = {};
    return ReadFloatList(text, v, 2) ? vec2(v[0], v[1]) : vec2();
}

vec3 ReadVec3(std::string_view text)
{
    float v[3] = {};
    return ReadFloatList(text, v, 3) ? vec3(v[0], v[1], v[2]) : vec3();
}

color ReadColor(std::string_view text)
{
    float v[4] = {};
    return ReadFloatList(text, v, 4) ? color(v[0], v[1], v[2], v[3]) : color();
}

KELM_GUID ReadGuid(std::string_view text)
{
    int32_t numbers[11] = {};
    size_t at = 0;
    for (size_t i = 0; i < 11; ++i)
    {
        numbers[i] = ReadInt(text, at);
        if (i == 10)
            break;
        const size_t colon = text.find(':', at);
        if (colon == std::string_view::npos)
            return KELM_GUID::GetNull();
        at = colon + 1;
    }
    KELM_GUID guid;
    guid.data1 = uint32_t(numbers[0]);
    guid.data2 = uint16_t(uint32_t(numbers[1]));
    guid.data3 = uint16_t(uint32_t(numbers[2]));
    for (size_t i = 0; i < 8; ++i)
        guid.data4[i] = uint8_t(uint32_t(numbers[3 + i]));
    guid.scope = 0;
    return guid;
}

bool EqualsTrueNoCase(std::string_view text)
{
    static constexpr char kTrue[] = "true";
    if (text.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kTrue[i])
            return false;
    }
    return true;
}
} // namespace

// ---- Formatting

void FormatToV(std::string& out, const char* format, va_list arguments)
{
    if (format == nullptr)
    {
        out.clear();
        return;
    }
    // The first pass formats into the scratch buffer and measures; a second
    // pass, on its own copy of the arguments, is needed only for long texts.
    char scratch[kScratchSize];
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(scratch, sizeof(scratch), format, measure);
    va_end(measure);
    if (length < 0)
    {
        out = std::string(kFormatErrorMarker) + format;
        return;
    }
    if (size_t(length) < sizeof(scratch))
    {
        out.assign(scratch, size_t(length));
        return;
    }
    std::unique_ptr<char[]> buffer(new char[size_t(length) + 1]);
    va_list second;
    va_copy(second, arguments);
    const int written = std::vsnprintf(buffer.get(), size_t(length) + 1, format, second);
    va_end(second);
    if (written < 0)
    {
        out = std::string(kFormatErrorMarker) + format;
        return;
    }
    out.assign(buffer.get(), size_t(written) < size_t(length) ? size_t(written) : size_t(length));
}

void FormatTo(std::string& out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatToV(out, format, arguments);
    va_end(arguments);
}

std::string FormatV(const char* format, va_list arguments)
{
    std::string out;
    FormatToV(out, format, arguments);
    return out;
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string out;
    FormatToV(out, format, arguments);
    va_end(arguments);
    return out;
}

// ---- Writers

std::string IntToString(int32_t value)
{
    char buffer[16];
    return std::string(buffer, PutInt(buffer, sizeof(buffer), value));
}

void IntToString(int32_t value, std::string& out)
{
    char buffer[16];
    out.assign(buffer, PutInt(buffer, sizeof(buffer), value));
}

std::string FloatToString(float value)
{
    return DoubleToString(double(value));
}

std::string DoubleToString(double value)
{
    char buffer[32];
    return std::string(buffer, PutDouble(buffer, sizeof(buffer), value));
}

std::string BoolToString(bool value)
{
    return value ? "1" : "0";
}

std::string Vec2ToString(const vec2& value)
{
    const float v[2] = {value.x, value.y};
    return JoinFloats(v, 2);
}

std::string Vec3ToString(const vec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    return JoinFloats(v, 3);
}

std::string ColorToString(const color& value)
{
    const float v[4] = {value.r, value.g, value.b, value.a};
    return JoinFloats(v, 4);
}

void GuidToString(const KELM_GUID& value, std::string& out)
{
    char buffer[11 * 12];
    size_t length = PutInt(buffer, sizeof(buffer), int32_t(value.data1));
    const int64_t rest[10] = {value.data2,    value.data3,    value.data4[0], value.data4[1], value.data4[2],
                              value.data4[3], value.data4[4], value.data4[5], value.data4[6], value.data4[7]};
    for (int64_t number : rest)
    {
        buffer[length++] = ':';
        length += PutInt(buffer + length, sizeof(buffer) - length, number);
    }
    out.assign(buffer, length);
}

std::string GuidToString(const KELM_GUID& value)
{
    std::string out;
    GuidToString(value, out);
    return out;
}

const char* BasicTypeName(uint32_t code)
{
    static constexpr const char* kNames[] = {
        "NONE",  "VOID",   "BOOL",   "BYTE", "CHAR",      "INT16", "UINT16", "INT32", "UINT32",
        "FLOAT", "DOUBLE", "string", "GUID", "REFERENCE", "VEC2",  "VEC3",   "COLOR", "QUATERION",
    };
    return code < sizeof(kNames) / sizeof(kNames[0]) ? kNames[code] : kNames[0];
}

// ---- Readers of a string

int32_t StringToInt(const std::string& text)
{
    return ReadInt(ViewOf(text), 0);
}

float StringToFloat(const std::string& text)
{
    return NarrowToFloat(ReadNumber<double>(ViewOf(text), 0));
}

double StringToDouble(const std::string& text)
{
    return ReadNumber<double>(ViewOf(text), 0);
}

bool StringToBool(const std::string& text)
{
    const std::string_view view = ViewOf(text);
    return view == "1" || EqualsTrueNoCase(view);
}

vec2 StringToVec2(const std::string& text)
{
    return ReadVec2(ViewOf(text));
}

vec3 StringToVec3(const std::string& text)
{
    return ReadVec3(ViewOf(text));
}

color StringToColor(const std::string& text)
{
    return ReadColor(ViewOf(text));
}

KELM_GUID StringToGuid(const std::string& text)
{
    return ReadGuid(ViewOf(text));
}

// ---- Readers of a zero-terminated character string

int32_t ParseInt(const char* text)
{
    return ReadInt(ViewOf(text), 0);
}

float ParseFloat(const char* text)
{
    return NarrowToFloat(ReadNumber<double>(ViewOf(text), 0));
}

bool ParseBool(const char* text)
{
    return text != nullptr && (text[0] == '1' || text[0] == 'T' || text[0] == 't');
}

vec2 ParseVec2(const char* text)
{
    return ReadVec2(ViewOf(text));
}

vec3 ParseVec3(const char* text)
{
    return ReadVec3(ViewOf(text));
}

color ParseColor(const char* text)
{
    return ReadColor(ViewOf(text));
}

KELM_GUID ParseGuid(const char* text)
{
    return ReadGuid(ViewOf(text));
}
} // namespace Tarvo
