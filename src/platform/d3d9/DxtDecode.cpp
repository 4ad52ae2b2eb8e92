/*
 * Turns S3TC blocks into B, G, R, A texels by building a small palette per block and looking up
 * each texel's index in it. DecodeDxtLevel walks the block grid, has DecodeDxtBlock fill a 64-byte
 * scratch block, and copies the part inside the level. For the 16-byte kinds the colour half is
 * decoded first and sets alpha to 255, then the alpha half overwrites it, so that order must stay.
 */
#include "platform/d3d9/DxtDecode.h"

#include <cstring>

namespace Tarvo::D3d9
{
namespace
{
// Assembled byte by byte, low byte first, so the result does not depend on the machine's byte
// order or on alignment.
uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// RGB 5:6:5 to 8-bit channels, replicating the top bits into the low ones.
void Expand565(uint16_t c, int rgb[3])
{
    const int r = (c >> 11) & 31;
    const int g = (c >> 5) & 63;
    const int b = c & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// The colour half of a block: 16 texels, B, G, R, A; alpha 255 except for the
// transparent colour of DXT1's three-colour mode.
void DecodeColours(const uint8_t* block, bool allowThreeColour, uint8_t* texels)
{
    const uint16_t c0 = Read16(block);
    const uint16_t c1 = Read16(block + 2);
    int palette[4][4]; // r, g, b, a
    int a[3];
    int b[3];
    Expand565(c0, a);
    Expand565(c1, b);
    for (int i = 0; i < 3; ++i)
    {
        palette[0][i] = a[i];
        palette[1][i] = b[i];
    }
    palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
    // The order of the raw 16-bit colours selects the mode. DXT3 and DXT5 pass false and get four
    // colours in either order.
    if (c0 > c1 || !allowThreeColour)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Channels of 255 and 0 give 170 here and 85 in the next entry.
            palette[2][i] = (2 * a[i] + b[i]) / 3;
            palette[3][i] = (a[i] + 2 * b[i]) / 3;
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            palette[2][i] = (a[i] + b[i]) / 2;
            palette[3][i] = 0;
        }
        palette[3][3] = 0;
    }
    const uint32_t indices = static_cast<uint32_t>(block[4]) | (static_cast<uint32_t>(block[5]) << 8) |
                             (static_cast<uint32_t>(block[6]) << 16) |
                             (static_cast<uint32_t>(block[7]) << 24);
    for (int t = 0; t < 16; ++t)
    {
        const int* c = palette[(indices >> (2 * t)) & 3];
        // The palette is R, G, B, A, so red and blue change places on output.
        texels[t * 4 + 0] = static_cast<uint8_t>(c[2]);
        texels[t * 4 + 1] = static_cast<uint8_t>(c[1]);
        texels[t * 4 + 2] = static_cast<uint8_t>(c[0]);
        texels[t * 4 + 3] = static_cast<uint8_t>(c[3]);
    }
}

void DecodeExplicitAlpha(const uint8_t* block, uint8_t* texels)
{
    for (int t = 0; t < 16; ++t)
    {
        // The low nibble is the earlier texel. Multiplying by 17 spreads 0..15 over 0..255
        // exactly: 8 gives 136 and 15 gives 255.
        const int nibble = (block[t / 2] >> ((t % 2) * 4)) & 15;
        texels[t * 4 + 3] = static_cast<uint8_t>(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t* texels)
{
    const int a0 = block[0];
    const int a1 = block[1];
    int alpha[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    // Here too the order selects the mode: 255 and 0 give six steps between, from 218 down to 36,
    // while 0 and 255 give four, 51 to 204, plus fixed 0 and 255.
    if (a0 > a1)
    {
        for (int i = 1; i <= 6; ++i)
            alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The 3-bit indices cross byte borders, so all 48 bits are gathered before shifting.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int t = 0; t < 16; ++t)
        texels[t * 4 + 3] = static_cast<uint8_t>(alpha[(bits >> (3 * t)) & 7]);
}
} // namespace

void DecodeDxtBlock(DxtKind kind, const uint8_t* block, uint8_t* texels)
{
    switch (kind)
    {
    case DxtKind::Dxt1:
        DecodeColours(block, true, texels);
        break;
    case DxtKind::Dxt3:
        DecodeColours(block + 8, false, texels);
        DecodeExplicitAlpha(block, texels);
        break;
    case DxtKind::Dxt5:
        DecodeColours(block + 8, false, texels);
        DecodeInterpolatedAlpha(block, texels);
        break;
    }
}

void DecodeDxtLevel(DxtKind kind, const uint8_t* blocks, size_t width, size_t height, uint8_t* out)
{
    const size_t across = (width + 3) / 4;
    const size_t down = (height + 3) / 4;
    const size_t blockBytes = DxtBlockBytes(kind);
    uint8_t texels[64];
    for (size_t by = 0; by < down; ++by)
    {
        for (size_t bx = 0; bx < across; ++bx)
        {
            DecodeDxtBlock(kind, blocks + (by * across + bx) * blockBytes, texels);
            for (size_t y = 0; y < 4 && by * 4 + y < height; ++y)
            {
                // A level 6 wide has two blocks across, and the second supplies 2 columns.
                const size_t columns = width - bx * 4 < 4 ? width - bx * 4 : 4;
                std::memcpy(out + ((by * 4 + y) * width + bx * 4) * 4, texels + y * 16, columns * 4);
            }
        }
    }
}
} // namespace Tarvo::D3d9
