#pragma once
// PNG files put together by hand for the decoder tests: chunks with correct
// CRCs, zlib streams made by zlib, and DEFLATE bit strings written directly.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo::Test
{
using PngBytes = std::vector<uint8_t>;

inline void PutBig32(PngBytes& out, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// One chunk: length, type, data, CRC of type and data.
inline void PutChunk(PngBytes& out, const std::string& type, const PngBytes& data)
{
    PutBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

inline PngBytes HeaderData(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0)
{
    PngBytes data;
    PutBig32(data, width);
    PutBig32(data, height);
    data.insert(data.end(), {uint8_t(depth), uint8_t(colourType), 0, 0, uint8_t(interlace)});
    return data;
}

inline PngBytes ZlibCompress(const PngBytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    PngBytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

struct SPngChunk
{
    std::string type;
    PngBytes data;
};

// Signature, IHDR from header, the chunks in order, IEND.
inline PngBytes MakePng(const PngBytes& header, const std::vector<SPngChunk>& chunks, bool end = true)
{
    PngBytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PutChunk(out, "IHDR", header);
    for (const SPngChunk& chunk : chunks)
        PutChunk(out, chunk.type, chunk.data);
    if (end)
        PutChunk(out, "IEND", {});
    return out;
}

// A plain PNG of the given scanlines (each with its filter byte), compressed
// by zlib into one IDAT; extra chunks go before it.
inline PngBytes MakeSimplePng(uint32_t width, uint32_t height, int depth, int colourType,
                              const PngBytes& scanlines, std::vector<SPngChunk> before = {})
{
    before.push_back({"IDAT", ZlibCompress(scanlines)});
    return MakePng(HeaderData(width, height, depth, colourType), before);
}

// DEFLATE bits, least significant first; Huffman codes most significant bit
// first as the format wants.
class DeflateBits
{
public:
    void Bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Bit((value >> i) & 1);
    }
    void Code(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1);
    }
    // The zlib header (deflate, 32 KiB window) and the bits so far.
    PngBytes ZlibStream() const
    {
        PngBytes out = {0x78, 0x01};
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
        return out;
    }

private:
    void Bit(uint32_t bit)
    {
        if (m_count % 8 == 0)
            m_bytes.push_back(0);
        m_bytes.back() = uint8_t(m_bytes.back() | bit << (m_count % 8));
        ++m_count;
    }
    PngBytes m_bytes;
    size_t m_count = 0;
};
} // namespace Tarvo::Test
