#pragma once
// Helpers the image decoders share (not for other callers).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;

namespace ImageDecoding
{
// The bytes from the stream's position to its end. False, with reason set,
// when there are none, more than kMaxEncodedImageBytes, or the stream stops
// short of its size.
bool ReadRemaining(IStreamReader& stream, std::vector<uint8_t>& bytes, std::string& reason);

// The bytes from the stream's position to its end, moving it to the end: in
// place for a memory stream, else read into storage. Null, with reason set,
// under the same conditions as ReadRemaining.
const uint8_t* RemainingBytes(IStreamReader& stream, std::vector<uint8_t>& storage, size_t& size,
                              std::string& reason);

// Reads exactly count bytes; false when the stream ends first.
bool ReadExact(IStreamReader& stream, void* buffer, size_t count);

// a x b x c when it fits in size_t (always, for the decoders' bounded sides).
inline size_t Product(size_t a, size_t b, size_t c = 1)
{
    return a * b * c;
}

inline uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline uint16_t LittleEndian16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t LittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The size of a PNG from its signature and header chunk; false when the bytes
// do not start so.
bool ReadPngHeaderSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height);
} // namespace ImageDecoding
} // namespace Tarvo
