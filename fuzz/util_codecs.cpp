// Fuzzes the Util text codecs, escapers, parsers and splitters with arbitrary bytes
// and checks the properties each must keep whatever the input.
#include "FuzzSupport.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utf8.h>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
bool IsValidUtf8(const std::string& text)
{
    return utf8::find_invalid(text.begin(), text.end()) == text.end();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();

    const char* text = reinterpret_cast<const char*>(data);
    const std::string input(text, size);

    // Base64 and Base16: decoding never fails hard; encoding round-trips.
    Util::FromBase64(text, size);
    Check(Util::FromBase64(Util::ToBase64(data, size)) == input);
    Check(Util::FromBase16(text, size).size() == size / 2);
    Check(Util::FromBase16(Util::ToBase16(data, size)) == input);

    // Escapers produce plain ASCII.
    for (char c : Util::HtmlEscape(text, size))
        Check(static_cast<unsigned char>(c) < 0x80);
    for (char c : Util::UrlEscape(text, size))
        Check(c > 0x20 && c < 0x7F);

    // UTF-8 to wide and back gives the input when it was valid.
    std::wstring wide;
    const bool valid = Util::ToWideString(input, wide);
    Check(valid == IsValidUtf8(input));
    std::string narrow;
    Check(Util::ToString(wide, narrow));
    if (valid)
        Check(narrow == input);
    else
        Check(input.compare(0, narrow.size(), narrow) == 0);

    // Wide text made of arbitrary 32-bit values: the narrowing stops at the first
    // value that is no code point and never writes invalid UTF-8.
    std::wstring raw(size / 4, L'\0');
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = wchar_t(uint32_t(data[4 * i]) | uint32_t(data[4 * i + 1]) << 8 | uint32_t(data[4 * i + 2]) << 16 |
                         uint32_t(data[4 * i + 3]) << 24);
    Check(IsValidUtf8(Util::ToString(raw)));

    // Case mapping keeps the length of the valid part.
    const std::string upper = Util::ToUpper(input);
    const std::string lower = Util::ToLower(input);
    Check(upper.size() == lower.size() && upper.size() <= size);
    Util::ToUpper(wide);
    Util::ToLower(wide);

    // Whatever comes in, the log text is valid UTF-8; valid text is kept as it is.
    const std::string ensured = Util::EnsureUtf8(text, size);
    Check(IsValidUtf8(ensured));
    if (valid)
        Check(ensured == input);
    Check(IsValidUtf8(Util::Cp1250ToUtf8(text, size)));

    // Split at the first byte; without trimming, joining gives the text back.
    if (size > 0)
    {
        const char delimiters[2] = {text[0] == '\0' ? ',' : text[0], '\0'};
        std::vector<std::string> parts;
        Util::Split(input, parts, delimiters, false);
        std::string joined;
        Util::Join(parts, delimiters, joined, false);
        Check(input.empty() || joined == input);
        Util::Split(input, parts, delimiters, true);
    }

    std::string unescaped = input;
    Util::Unescape(unescaped);
    Check(unescaped.size() <= size);

    // Parsers read only the given length (no terminator behind the bytes).
    bool flag = false;
    int32_t number = 0;
    Util::ParseBool(text, size, flag);
    Util::ParseHex(text, size, number, true);
    Util::ParseHex(text, size, number, false);
    Util::StringToInt(text, size, number);
    float single = 0.0f;
    double value = 0.0;
    Util::StringToFloat(input.c_str(), single);
    Util::StringToDouble(input.c_str(), value);
    Util::HashString(data, size);
    Util::HashString(input.c_str(), false);
    return 0;
}
