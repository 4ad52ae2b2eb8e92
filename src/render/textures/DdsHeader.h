#pragma once
// The 128-byte header of a DDS file (the "DDS " magic and the 124-byte
// surface description) as the texture loaders and the container converter
// read it, and the level sizes of its data.
//
// Level sizes are computed in 64 bits; block-compressed levels cover
// ceil(w / 4) x ceil(h / 4) blocks (at least one each way).
#include <cstddef>
#include <cstdint>

namespace Tarvo
{
constexpr uint32_t kDdsHeaderBytes = 128;
// Header flags and caps the loaders look at.
constexpr uint32_t kDdsFlagPitch = 0x8;
constexpr uint32_t kDdsFlagMipMapCount = 0x20000;
constexpr uint32_t kDdsFlagLinearSize = 0x80000;
constexpr uint32_t kDdsPixelFourCC = 0x4;
constexpr uint32_t kDdsPixelRgbAlpha = 0x41;
constexpr uint32_t kDdsCapsTexture = 0x1000;

enum class EDdsData
{
    Dxt1,        // 8-byte blocks
    Dxt3,        // 16-byte blocks
    Dxt5,        // 16-byte blocks
    Argb,        // 4 bytes per pixel, blue, green, red, alpha
    Unsupported, // another FourCC or other RGB masks
};

struct SDdsHeader
{
    uint32_t flags = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t pitchOrLinearSize = 0; // a given data size: pitch x height (flag 0x8) or the linear size (0x80000)
    uint32_t mipMapCount = 0;
    uint32_t pixelFlags = 0;
    uint32_t fourCC = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    uint32_t caps = 0;
};

// True when size >= 128 and the bytes are a DDS header: "DDS ", header size
// 124, pixel format flags exactly 4 (FourCC) or 0x41 (RGB with alpha), caps
// with the texture bit. Nothing is logged.
bool ParseDdsHeader(const uint8_t* bytes, size_t size, SDdsHeader& header);
// What the data is: DXT1, DXT3, DXT5 by FourCC, or A8R8G8B8 by its exact masks.
EDdsData GetDdsData(const SDdsHeader& header);
// Bytes of one block (DXT) or pixel (ARGB); 0 when unsupported.
uint32_t DdsUnitBytes(EDdsData data);
// Bytes of a width x height level. A DXT level counts its partial blocks:
// a side that is not a multiple of 4 (6 x 6 takes 2 x 2 blocks) would lose
// its last column and row of blocks if the count were rounded down.
uint64_t DdsLevelBytes(EDdsData data, uint32_t width, uint32_t height);
// Bytes of one row of the level (a row of blocks for DXT).
uint64_t DdsRowBytes(EDdsData data, uint32_t width);
// Rows of the level (rows of blocks for DXT).
uint32_t DdsRows(EDdsData data, uint32_t height);
} // namespace Tarvo
