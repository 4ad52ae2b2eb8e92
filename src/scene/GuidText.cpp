/*
 * Turns a GUID into text and back, and tells whether a text survives the trip unchanged.
 * ParseGuidText and GuidTextFits cut the text at the same colons and share DigitsStart, but read
 * numbers differently: the first wraps modulo 2^32 and then narrows to each part's width, the
 * second keeps the written value so that it can compare it with the part's range.
 */
#include "scene/GuidText.h"

#include <cstdint>

namespace Tarvo
{
namespace
{
// Where the digits of text[begin, end) start after leading blanks and a sign
// (the C atoi reading); negative tells whether the sign was "-".
size_t DigitsStart(const std::string& text, size_t begin, size_t end, bool& negative)
{
    size_t i = begin;
    while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\f' ||
                       text[i] == '\v'))
        ++i;
    negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    return i;
}

// The leading number with its value kept modulo 2^32 instead of overflowing.
uint32_t LeadingNumberLowBits(const std::string& text, size_t begin, size_t end)
{
    bool negative = false;
    uint32_t value = 0;
    for (size_t i = DigitsStart(text, begin, end, negative); i < end && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    // Negation wraps too: "-1" gives 0xFFFFFFFF, the very bits that FormatGuidText prints as -1.
    return negative ? 0u - value : value;
}

// The leading number as written; false when it has more digits than any part
// can take.
bool LeadingNumber(const std::string& text, size_t begin, size_t end, int64_t& value)
{
    bool negative = false;
    value = 0;
    for (size_t i = DigitsStart(text, begin, end, negative); i < end && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value stays far below the int64_t limit however long the
        // text is. 2^32 itself still passes here and is refused by the range check in
        // GuidTextFits.
        if (value > int64_t(UINT32_MAX) + 1)
            return false;
    }
    if (negative)
        value = -value;
    return true;
}
} // namespace

std::string FormatGuidText(const KELM_GUID& guid)
{
    std::string text = std::to_string(static_cast<int32_t>(guid.data1));
    text += ':' + std::to_string(guid.data2);
    text += ':' + std::to_string(guid.data3);
    for (uint8_t byte : guid.data4)
        text += ':' + std::to_string(byte);
    return text;
}

KELM_GUID ParseGuidText(const std::string& text)
{
    uint32_t parts[11] = {};
    size_t begin = 0;
    for (int i = 0; i < 11; ++i)
    {
        size_t end = text.find(':', begin);
        if (end == std::string::npos)
        {
            // Only the eleventh part may end with the text instead of a colon.
            if (i < 10)
                return KELM_GUID();
            end = text.size();
        }
        parts[i] = LeadingNumberLowBits(text, begin, end);
        begin = end + 1;
    }
    KELM_GUID guid;
    guid.data1 = parts[0];
    guid.data2 = static_cast<uint16_t>(parts[1]);
    guid.data3 = static_cast<uint16_t>(parts[2]);
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = static_cast<uint8_t>(parts[3 + i]);
    return guid;
}

bool GuidTextFits(const std::string& text)
{
    size_t begin = 0;
    for (int i = 0; i < 11; ++i)
    {
        size_t end = text.find(':', begin);
        if (end == std::string::npos)
            end = text.size();
        int64_t value = 0;
        if (!LeadingNumber(text, begin, end, value))
            return false;
        // Data1 may be written signed or unsigned: "-1" and "4294967295" both fit and read as the
        // same bits.
        const int64_t lowest = i == 0 ? INT32_MIN : 0;
        const int64_t highest = i == 0 ? int64_t(UINT32_MAX) : i < 3 ? int64_t(UINT16_MAX) : int64_t(UINT8_MAX);
        if (value < lowest || value > highest)
            return false;
        // Only the numbers present are checked, not how many there are.
        if (end == text.size())
            return true;
        begin = end + 1;
    }
    return true;
}
} // namespace Tarvo
