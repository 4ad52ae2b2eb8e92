#pragma once
// Byte sources the texture file readers take their input from (a block of
// memory, an engine stream reader, a renderer stream), and the little- and
// big-endian field readers they share.
//
// Every source knows how many bytes are left, so a reader can check that a
// file holds what its header promises before it takes any memory for it.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tarvo
{
class CGfxStream;
class IStreamReader;

class ITextureSource
{
public:
    virtual ~ITextureSource() = default;
    // Copies up to count bytes; answers the number copied.
    virtual size_t Read(void* destination, size_t count) = 0;
    // Bytes between the position and the end.
    virtual uint64_t Remaining() = 0;
    // Reads exactly count bytes; false (position undefined) when fewer came.
    bool ReadExact(void* destination, size_t count) { return Read(destination, count) == count; }
};

// Over a block of memory that the caller keeps alive.
class CTextureMemorySource : public ITextureSource
{
public:
    CTextureMemorySource(const void* data, size_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0)
    {
    }
    size_t Read(void* destination, size_t count) override;
    uint64_t Remaining() override { return m_size - m_position; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Over an engine stream reader, from its current position.
class CTextureReaderSource : public ITextureSource
{
public:
    explicit CTextureReaderSource(std::shared_ptr<IStreamReader> reader) : m_reader(std::move(reader)) {}
    size_t Read(void* destination, size_t count) override;
    uint64_t Remaining() override;

private:
    std::shared_ptr<IStreamReader> m_reader;
};

// Over a renderer stream, from its current position.
class CTextureStreamSource : public ITextureSource
{
public:
    explicit CTextureStreamSource(std::shared_ptr<CGfxStream> stream) : m_stream(std::move(stream)) {}
    size_t Read(void* destination, size_t count) override;
    uint64_t Remaining() override;

private:
    std::shared_ptr<CGfxStream> m_stream;
};

inline uint16_t ReadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t ReadBE16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}
inline uint32_t ReadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void WriteLE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
// The four characters as the u32 a little-endian file stores them as.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}
} // namespace Tarvo
