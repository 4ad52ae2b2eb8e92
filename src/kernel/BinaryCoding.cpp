// Base16 and Base64 coding, the SHA-1 digest and the string hash of field names.
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace Util
{
namespace
{
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a hexadecimal digit, or -1.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct Base64DecodeTable
{
    int8_t value[256];
    constexpr Base64DecodeTable() : value()
    {
        for (int i = 0; i < 256; ++i)
            value[i] = -1;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kBase64Alphabet[i])] = int8_t(i);
    }
};
constexpr Base64DecodeTable kBase64Decode;

uint32_t RotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

class Sha1State
{
public:
    void Update(const uint8_t* data, size_t length)
    {
        m_totalBytes += length;
        while (length > 0)
        {
            const size_t take = std::min(length, sizeof(m_block) - m_used);
            std::memcpy(m_block + m_used, data, take);
            m_used += take;
            data += take;
            length -= take;
            if (m_used == sizeof(m_block))
            {
                Compress();
                m_used = 0;
            }
        }
    }

    std::array<uint8_t, 20> Finish()
    {
        const uint64_t totalBits = m_totalBytes * 8u;
        m_block[m_used++] = 0x80;
        if (m_used > 56)
        {
            std::memset(m_block + m_used, 0, sizeof(m_block) - m_used);
            Compress();
            m_used = 0;
        }
        std::memset(m_block + m_used, 0, 56 - m_used);
        for (int i = 0; i < 8; ++i)
            m_block[56 + i] = uint8_t(totalBits >> (56 - 8 * i));
        Compress();

        std::array<uint8_t, 20> digest{};
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 4; ++k)
                digest[size_t(4 * i + k)] = uint8_t(m_hash[i] >> (24 - 8 * k));
        return digest;
    }

private:
    void Compress()
    {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(m_block[4 * i]) << 24 | uint32_t(m_block[4 * i + 1]) << 16 |
                   uint32_t(m_block[4 * i + 2]) << 8 | uint32_t(m_block[4 * i + 3]);
        for (int i = 16; i < 80; ++i)
            w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

        uint32_t a = m_hash[0], b = m_hash[1], c = m_hash[2], d = m_hash[3], e = m_hash[4];
        for (int i = 0; i < 80; ++i)
        {
            uint32_t f, k;
            if (i < 20)
            {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            }
            else if (i < 40)
            {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            }
            else if (i < 60)
            {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            }
            else
            {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t temp = RotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = RotateLeft(b, 30);
            b = a;
            a = temp;
        }
        m_hash[0] += a;
        m_hash[1] += b;
        m_hash[2] += c;
        m_hash[3] += d;
        m_hash[4] += e;
    }

    uint32_t m_hash[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    uint8_t m_block[64] = {};
    size_t m_used = 0;
    uint64_t m_totalBytes = 0;
};

// The field-name hash: h and r start at fixed values and every byte stirs both.
uint32_t HashBytes(const unsigned char* bytes, size_t length, bool caseSensitive)
{
    uint32_t h = 0xEEEEEEEEu;
    uint32_t r = 0x3F857D4Au;
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t c = bytes[i];
        if (!caseSensitive && c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        r = (r + h) ^ (c - 0x21A4EC00u);
        h = h * 33u + c + r + 3u;
    }
    return r;
}
} // namespace

// ---------------------------------------------------------------- Base16

std::string ToBase16(const void* bytes, size_t length)
{
    std::string out;
    if (bytes == nullptr)
        return out;
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    out.resize(length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        out[2 * i] = kHexDigits[data[i] >> 4];
        out[2 * i + 1] = kHexDigits[data[i] & 15];
    }
    return out;
}

std::string FromBase16(const char* text, size_t length)
{
    if (text == nullptr)
        return std::string();
    std::string out(length / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i)
    {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
        {
            LogError(__FILE__, __LINE__, "Util::FromBase16", 0, "Failed to decode base-16 string.");
            return out;
        }
        out[i] = char(high * 16 + low);
    }
    return out;
}

std::string ToBase16(const std::string& bytes)
{
    return ToBase16(bytes.data(), bytes.size());
}

std::string ToBase16(const char* text)
{
    return text == nullptr ? std::string() : ToBase16(text, std::strlen(text));
}

std::string FromBase16(const std::string& text)
{
    return FromBase16(text.data(), text.size());
}

std::string FromBase16(const char* text)
{
    return text == nullptr ? std::string() : FromBase16(text, std::strlen(text));
}

// ---------------------------------------------------------------- Base64

std::string ToBase64(const void* bytes, size_t length)
{
    std::string out;
    if (bytes == nullptr)
        return out;
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        const uint32_t group = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out.push_back(kBase64Alphabet[(group >> 18) & 63]);
        out.push_back(kBase64Alphabet[(group >> 12) & 63]);
        out.push_back(kBase64Alphabet[(group >> 6) & 63]);
        out.push_back(kBase64Alphabet[group & 63]);
    }
    const size_t rest = length - i;
    if (rest > 0)
    {
        uint32_t group = uint32_t(data[i]) << 16;
        if (rest == 2)
            group |= uint32_t(data[i + 1]) << 8;
        out.push_back(kBase64Alphabet[(group >> 18) & 63]);
        out.push_back(kBase64Alphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string FromBase64(const char* text, size_t length)
{
    std::string out;
    if (text == nullptr)
        return out;
    out.reserve(length / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (size_t i = 0; i < length; ++i)
    {
        // The first "=" or character outside the alphabet ends the data.
        const int value = kBase64Decode.value[static_cast<unsigned char>(text[i])];
        if (value < 0)
            break;
        group = group << 6 | uint32_t(value);
        if (++count == 4)
        {
            out.push_back(char(group >> 16));
            out.push_back(char(group >> 8));
            out.push_back(char(group));
            group = 0;
            count = 0;
        }
    }
    // A last group of two or three characters carries one or two bytes.
    if (count == 2)
    {
        out.push_back(char(group >> 4));
    }
    else if (count == 3)
    {
        out.push_back(char(group >> 10));
        out.push_back(char(group >> 2));
    }
    return out;
}

std::string ToBase64(const std::string& bytes)
{
    return ToBase64(bytes.data(), bytes.size());
}

std::string ToBase64(const char* text)
{
    return text == nullptr ? std::string() : ToBase64(text, std::strlen(text));
}

std::string FromBase64(const std::string& text)
{
    return FromBase64(text.data(), text.size());
}

std::string FromBase64(const char* text)
{
    return text == nullptr ? std::string() : FromBase64(text, std::strlen(text));
}

// ---------------------------------------------------------------- SHA-1 and the string hash

std::array<uint8_t, 20> Sha1(const void* bytes, size_t length)
{
    Sha1State state;
    if (bytes != nullptr)
        state.Update(static_cast<const uint8_t*>(bytes), length);
    return state.Finish();
}

uint32_t HashString(const char* text, bool caseSensitive)
{
    if (text == nullptr)
        return HashBytes(nullptr, 0, true);
    return HashBytes(reinterpret_cast<const unsigned char*>(text), std::strlen(text), caseSensitive);
}

uint32_t HashString(const char* text, size_t length)
{
    return HashBytes(reinterpret_cast<const unsigned char*>(text), text == nullptr ? 0 : length, true);
}

uint32_t HashString(const void* bytes, size_t length)
{
    return HashBytes(static_cast<const unsigned char*>(bytes), bytes == nullptr ? 0 : length, true);
}
} // namespace Util
} // namespace Tarvo
