/*
 * Builds records byte by byte and hands them to the loaders as streams. The Put functions append
 * little-endian values to a vector; a size not yet known is put as 0 and overwritten through
 * SetU32 once the record is complete. Expected bytes come from fixture files, either raw or as hex
 * text passed from ReadFixtureText to ParseHex.
 */
#pragma once
// Helpers of the persistence tests: byte buffers as streams, hex fixtures.
#include "io/MemoryStream.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
inline std::shared_ptr<CMemoryStreamReader> ReaderOf(const std::vector<uint8_t>& bytes)
{
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "test data");
}

// Bytes of a hex text: pairs of hex digits; blanks, line ends and "#" comments
// (to the end of the line) are passed over.
inline std::vector<uint8_t> ParseHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs. The digits of a pair may stand apart,
    // and a single digit left at the end adds no byte: "0A f" gives only 0x0A.
    int high = -1;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '#')
        {
            // Stops on the line end, which the loop's own ++i then steps over.
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            continue;
        if (high < 0)
            high = digit;
        else
        {
            bytes.push_back(uint8_t(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// A file that cannot be opened gives an empty string, so callers check the size of what they read.
inline std::string ReadFixtureText(const std::string& name)
{
    std::ifstream file(std::string(TARVO_TEST_FIXTURES) + "/objects/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<uint8_t> ReadFixtureBytes(const std::string& name)
{
    const std::string text = ReadFixtureText(name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}
inline void PutU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
inline void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    PutU32(bytes, uint32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}
// Overwrites four bytes that must already exist, as the vector is not grown.
inline void SetU32(std::vector<uint8_t>& bytes, size_t position, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[position + size_t(i)] = uint8_t(value >> (8 * i));
}
} // namespace Tarvo::Test
