#pragma once
// Little-endian records written and read by hand in tests of binary forms.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Tarvo::Test
{
using Bytes = std::vector<uint8_t>;

inline void PutS32(Bytes& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

inline void PutFloat(Bytes& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutS32(out, int32_t(bits));
}

// A 32-bit length, then the bytes.
inline void PutString(Bytes& out, const std::string& text)
{
    PutS32(out, int32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

inline int32_t GetS32(const Bytes& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes.at(at + i)) << (8 * i);
    return int32_t(value);
}
} // namespace Tarvo::Test
