#pragma once
// TTEX, the engine's own texture container: a 28-byte little-endian header
// ("TTEX", version 1, second word 1, total size, header size 28, width and
// height of level 0, compression flags (bit 0: every level is an LZ4 block),
// kind, level count, reserved 0, format) followed by one record per level:
// stored size, raw size, then the stored bytes.
//
// Kinds and formats: 1 raw A8R8G8B8 pixels (any format); 2 from DDS ("ARGB",
// "DXT1", "DXT3", "DXT5", and "DXT2" read like "DXT3"); 3 from PVR (the PVR
// code 0..9 in bits 0..30, bit 31 = the source had an alpha mask); 4 from
// ETC1 (1: the blocks as a PKM file stores them, 0: decoded red, green, blue,
// alpha pixels).
//
// LZ4 goes through LZ4_decompress_safe, whose result must equal the raw size.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class CGfxStream;

namespace TtexKind
{
enum Value : uint8_t
{
    Raw = 1,
    Dds = 2,
    Pvr = 3,
    Etc = 4,
};
} // namespace TtexKind

constexpr uint32_t kTtexHeaderBytes = 28;
constexpr uint16_t kTtexVersion = 1;
constexpr uint8_t kTtexLz4 = 1;
// LZ4 block calls refuse sizes from this on.
constexpr uint32_t kLz4MaxBlockBytes = 0x0FFFFFFF;

struct STtexHeader
{
    uint32_t magic = 0;
    uint16_t version = 0;
    uint16_t secondWord = 0;
    uint32_t totalSize = 0;
    uint32_t headerSize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t compression = 0;
    uint8_t kind = 0;
    uint8_t levelCount = 0;
    uint8_t reserved = 0;
    uint32_t format = 0;
};

// Reads the 28 header bytes; false when fewer are given. Nothing is checked.
bool ParseTtexHeader(const uint8_t* bytes, size_t size, STtexHeader& header);

// Writes a one-level container (version 1, second word 1, header size 28,
// reserved 0) of the level's raw bytes, LZ4-compressed when asked. On success
// out holds exactly the container; on failure (a size the container or LZ4
// cannot hold; compression failing logs "LZ4 Compression fail" naming the
// function) out is unchanged.
bool BuildTtex(uint8_t kind, uint32_t format, uint16_t width, uint16_t height, const uint8_t* raw, size_t rawSize,
               bool compress, std::vector<uint8_t>& out, const char* function);

// Reads the header at the stream's position and seeks back; true when 28
// bytes came, header size >= 28, total size equals the stream's size and the
// kind is 1..4; then the size (each output may be null).
bool ProbeTtexSize(const std::shared_ptr<CGfxStream>& stream, int* width, int* height);

// Compressed byte count (below 1 on failure) of size bytes into at most
// capacity bytes.
int LZ4CompressBlock(const uint8_t* source, uint8_t* destination, uint32_t size, uint32_t capacity);
// True when the stored bytes are one LZ4 block that expands to exactly raw bytes.
bool LZ4DecompressBlock(const uint8_t* source, uint32_t stored, uint8_t* destination, uint32_t raw);
// The most bytes one LZ4 block byte can expand to (a match length byte of 255).
constexpr uint64_t kLz4MaxExpansion = 255;
// A block expanding to more than this many times its own size is walked
// (LZ4BlockOutputBytes) before memory is taken for its output; one expanding
// less takes no more than eight times the bytes the file itself holds, as a
// well-formed block of the same size may.
constexpr uint64_t kLz4WalkedExpansion = 8;
// What LZ4BlockOutputBytes answers for a block that is not well formed.
constexpr uint64_t kLz4Damaged = ~uint64_t(0);
// The bytes one LZ4 block of stored bytes expands to, found by walking its
// sequences without writing anything: kLz4Damaged when a length runs past the
// block, a match reaches before the start of the output (or has offset 0), the
// block does not end with literals, or the output would pass limit. Lets a
// reader refuse a block before it takes memory for its output.
uint64_t LZ4BlockOutputBytes(const uint8_t* source, uint32_t stored, uint64_t limit);
// Largest compressed size of size bytes.
uint32_t LZ4Bound(uint32_t size);
} // namespace Tarvo
