// The CPU decoder of block-compressed textures against blocks decoded by hand.
#include "platform/d3d9/DxtDecode.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Tarvo::D3d9
{
namespace
{
using Texel = std::array<int, 4>; // B, G, R, A

Texel At(const uint8_t* texels, int index)
{
    return {texels[index * 4], texels[index * 4 + 1], texels[index * 4 + 2], texels[index * 4 + 3]};
}
} // namespace

TEST(D3d9DxtDecode, Dxt1FourColourBlockInterpolatesThirds)
{
    // Colour 0 pure red (5:6:5 0xF800), colour 1 0x07E0 (pure green); indices
    // 0, 1, 2, 3 across every row.
    const uint8_t block[8] = {0x00, 0xF8, 0xE0, 0x07, 0xE4, 0xE4, 0xE4, 0xE4};
    uint8_t texels[64];
    DecodeDxtBlock(DxtKind::Dxt1, block, texels);
    const Texel expected[4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {0, 85, 170, 255}, {0, 170, 85, 255}};
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(At(texels, t), expected[t % 4]) << "texel " << t;
}

TEST(D3d9DxtDecode, Dxt1ThreeColourBlockHasTransparentBlack)
{
    // Colour 0 (0x001F, blue) not above colour 1 (0xFFFF, white): three colours
    // and transparent black. Row 0 indices 0,1,2,3; the other rows index 3.
    const uint8_t block[8] = {0x1F, 0x00, 0xFF, 0xFF, 0xE4, 0xFF, 0xFF, 0xFF};
    uint8_t texels[64];
    DecodeDxtBlock(DxtKind::Dxt1, block, texels);
    EXPECT_EQ(At(texels, 0), (Texel{255, 0, 0, 255}));
    EXPECT_EQ(At(texels, 1), (Texel{255, 255, 255, 255}));
    EXPECT_EQ(At(texels, 2), (Texel{255, 127, 127, 255})) << "the average of the two";
    EXPECT_EQ(At(texels, 3), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(At(texels, 15), (Texel{0, 0, 0, 0}));
}

TEST(D3d9DxtDecode, Dxt3HasExplicitFourBitAlphaAndAlwaysFourColours)
{
    uint8_t block[16] = {};
    // Alpha nibbles texel 0 = 0x0, texel 1 = 0xF, texel 2 = 0x8, texel 3 = 0x1.
    block[0] = 0xF0;
    block[1] = 0x18;
    // Colour block with colour 0 below colour 1: still the four-colour mode.
    const uint8_t colours[8] = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0x00, 0x00, 0x00};
    std::copy(colours, colours + 8, block + 8);
    uint8_t texels[64];
    DecodeDxtBlock(DxtKind::Dxt3, block, texels);
    EXPECT_EQ(At(texels, 0)[3], 0);
    EXPECT_EQ(At(texels, 1)[3], 255);
    EXPECT_EQ(At(texels, 2)[3], 136);
    EXPECT_EQ(At(texels, 3)[3], 17);
    // Row 0 all index 3: (blue + 2 red) / 3, opaque colour.
    EXPECT_EQ(At(texels, 0), (Texel{85, 0, 170, 0}));
    EXPECT_EQ(At(texels, 4), (Texel{255, 0, 0, 0})) << "index 0 in row 1";
}

TEST(D3d9DxtDecode, Dxt5AlphaInterpolatesInEitherMode)
{
    uint8_t block[16] = {};
    // Alpha 0 = 255, alpha 1 = 0 (eight values): indices 0..7 for texels 0..7.
    block[0] = 255;
    block[1] = 0;
    // 3-bit indices packed little-endian: 0,1,2,3,4,5,6,7 then zeros.
    const uint64_t bits = 0 | (1ull << 3) | (2ull << 6) | (3ull << 9) | (4ull << 12) | (5ull << 15) |
                          (6ull << 18) | (7ull << 21);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    uint8_t texels[64];
    DecodeDxtBlock(DxtKind::Dxt5, block, texels);
    const int eight[8] = {255, 0, 218, 182, 145, 109, 72, 36};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(At(texels, t)[3], eight[t]) << "texel " << t;
    EXPECT_EQ(At(texels, 8)[3], 255);

    // Alpha 0 = 40 not above alpha 1 = 240: six values, then 0 and 255.
    block[0] = 40;
    block[1] = 240;
    DecodeDxtBlock(DxtKind::Dxt5, block, texels);
    const int six[8] = {40, 240, 80, 120, 160, 200, 0, 255};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(At(texels, t)[3], six[t]) << "texel " << t;
}

TEST(D3d9DxtDecode, LevelsSmallerThanABlockKeepTheirTexelsOnly)
{
    // A 2x1 level: one block, of which two texels land.
    const uint8_t block[8] = {0x00, 0xF8, 0xE0, 0x07, 0x04, 0x00, 0x00, 0x00};
    std::vector<uint8_t> out(2 * 1 * 4 + 4, 0xAB);
    DecodeDxtLevel(DxtKind::Dxt1, block, 2, 1, out.data());
    EXPECT_EQ(At(out.data(), 0), (Texel{0, 0, 255, 255}));
    EXPECT_EQ(At(out.data(), 1), (Texel{0, 255, 0, 255}));
    EXPECT_EQ(At(out.data(), 2), (Texel{0xAB, 0xAB, 0xAB, 0xAB})) << "nothing written past the level";
}
} // namespace Tarvo::D3d9
