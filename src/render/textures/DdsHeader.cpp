/*
 * Decodes the fixed header of a DDS file and works out how large its data is. ParseDdsHeader fills
 * an SDdsHeader from raw bytes, GetDdsData turns that into a data kind, and the size functions
 * take the kind. DdsLevelBytes is the product of the row size and the row count, so the rounding
 * to whole blocks lives in those two functions alone.
 */
#include "render/textures/DdsHeader.h"

#include "render/textures/TextureSource.h"

#include <cstring>

namespace Tarvo
{
bool ParseDdsHeader(const uint8_t* bytes, size_t size, SDdsHeader& header)
{
    // The size test has to run before the reads, since the furthest one ends at byte 112.
    if (bytes == nullptr || size < kDdsHeaderBytes || std::memcmp(bytes, "DDS ", 4) != 0 ||
        ReadLE32(bytes + 4) != 124)
        return false;
    header.flags = ReadLE32(bytes + 8);
    header.height = ReadLE32(bytes + 12);
    header.width = ReadLE32(bytes + 16);
    header.pitchOrLinearSize = ReadLE32(bytes + 20);
    header.mipMapCount = ReadLE32(bytes + 28);
    header.pixelFlags = ReadLE32(bytes + 80);
    header.fourCC = ReadLE32(bytes + 84);
    for (int i = 0; i < 4; ++i)
        header.masks[i] = ReadLE32(bytes + 92 + 4 * i);
    header.caps = ReadLE32(bytes + 108);
    // The fields are already written when this test fails, so a false result can leave a filled
    // header behind.
    return (header.pixelFlags == kDdsPixelFourCC || header.pixelFlags == kDdsPixelRgbAlpha) &&
           (header.caps & kDdsCapsTexture) != 0;
}

EDdsData GetDdsData(const SDdsHeader& header)
{
    if (header.pixelFlags == kDdsPixelFourCC)
    {
        if (header.fourCC == FourCC('D', 'X', 'T', '1'))
            return EDdsData::Dxt1;
        if (header.fourCC == FourCC('D', 'X', 'T', '3'))
            return EDdsData::Dxt3;
        if (header.fourCC == FourCC('D', 'X', 'T', '5'))
            return EDdsData::Dxt5;
        return EDdsData::Unsupported;
    }
    if (header.masks[0] == 0x00ff0000 && header.masks[1] == 0x0000ff00 && header.masks[2] == 0x000000ff &&
        header.masks[3] == 0xff000000)
        return EDdsData::Argb;
    return EDdsData::Unsupported;
}

uint32_t DdsUnitBytes(EDdsData data)
{
    switch (data)
    {
    case EDdsData::Dxt1:
        return 8;
    case EDdsData::Dxt3:
    case EDdsData::Dxt5:
        return 16;
    case EDdsData::Argb:
        return 4;
    default:
        return 0;
    }
}

uint64_t DdsRowBytes(EDdsData data, uint32_t width)
{
    if (data == EDdsData::Argb)
        return uint64_t(width) * 4;
    // Adding 3 in 64 bits cannot wrap for a width near the 32-bit limit. A DXT1 row 10 pixels wide
    // takes (10 + 3) / 4 = 3 blocks, or 24 bytes; an unsupported kind gives 0 through its unit
    // size.
    return ((uint64_t(width) + 3) / 4 > 0 ? (uint64_t(width) + 3) / 4 : 1) * DdsUnitBytes(data);
}

uint32_t DdsRows(EDdsData data, uint32_t height)
{
    if (data == EDdsData::Argb)
        return height;
    const uint32_t rows = uint32_t((uint64_t(height) + 3) / 4);
    return rows > 0 ? rows : 1;
}

uint64_t DdsLevelBytes(EDdsData data, uint32_t width, uint32_t height)
{
    return DdsRowBytes(data, width) * DdsRows(data, height);
}
} // namespace Tarvo
