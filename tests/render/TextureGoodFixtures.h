#pragma once
// The good texture files of the texture tests, one of each format the load
// road reads (PNG, the engine's container raw, with LZ4 and of each kind, DDS
// with pixels and DXT1 / DXT5 blocks, PKM, PVR of several codes and PVRTC),
// each with level 0 as the device holds it and the texels a draw shows,
// worked out by hand from the published formats.
#include "render/RenderTypes.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"
#include "TextureFileFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo::Test
{
inline Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

inline Bytes RgbaToBgra(Bytes pixels)
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

inline Bytes Container(uint8_t kind, uint32_t format, uint16_t width, uint16_t height, const Bytes& raw, bool lz4)
{
    Bytes out;
    EXPECT_TRUE(BuildTtex(kind, format, width, height, raw.data(), raw.size(), lz4, out, "test"));
    return out;
}

// Two DXT5 blocks: alpha 255 and 0 in the eight-value mode, alpha indices per
// row 0, 1, 2, 7 (255, 0, 6/7 of 255, 1/7 of 255); colours red and blue, every
// colour index 0 (red).
inline Bytes Dxt5Blocks()
{
    Bytes block(16, 0);
    block[0] = 255;
    block[1] = 0;
    uint64_t indices = 0;
    const uint64_t rows[4] = {0, 1, 2, 7};
    for (int texel = 0; texel < 16; ++texel)
        indices |= rows[texel / 4] << (3 * texel);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8_t(indices >> (8 * i));
    const Bytes colours = Dxt1Block(0xF800, 0x001F, 0);
    std::copy(colours.begin(), colours.end(), block.begin() + 8);
    return Repeat(block, 2);
}

struct GoodFixture
{
    std::string name;
    Bytes file;
    uint32_t width, height; // of the device texture
    int format;
    int memory;
    Bytes level0; // level 0 as the device holds it, rows tightly packed
    uint32_t rowBytes;
};

// Every good fixture, with level 0 worked out by hand.
inline std::vector<GoodFixture> GoodFixtures(Bytes (*encodePng)(const Bytes& rgba, int width, int height))
{
    std::vector<GoodFixture> fixtures;
    const Bytes picture = Pattern(6 * 5 * 4, 7); // RGBA
    const Bytes bgra = RgbaToBgra(picture);
    fixtures.push_back({"picture.png", encodePng(picture, 6, 5), 6, 5, TextureFormat::A8R8G8B8, 120, bgra, 24});
    fixtures.push_back({"picture.ttex", Container(TtexKind::Raw, 0, 6, 5, bgra, false), 6, 5, 0, 120, bgra, 24});
    fixtures.push_back({"picture_lz4.ttex", Container(TtexKind::Raw, 0, 6, 5, bgra, true), 6, 5, 0, 120, bgra, 24});

    const Bytes argb = Pattern(4 * 4 * 4, 9);
    fixtures.push_back({"argb.dds", MakeDds(4, 4, "", argb), 4, 4, TextureFormat::A8R8G8B8, 64, argb, 16});

    // DXT1: red / blue, indices 0..3 per row; the second block three-colour mode (index 3 = transparent black).
    const Bytes dxt1 = Dxt1Block(0xF800, 0x001F, 0xFFAA5500);
    const Bytes dxt1b = Dxt1Block(0x001F, 0xF800, 0xFFAA5500);
    Bytes dxt1Blocks = dxt1;
    Append(dxt1Blocks, dxt1b);
    fixtures.push_back({"dxt1.dds", MakeDds(8, 4, "DXT1", dxt1Blocks), 8, 4, TextureFormat::DXT1, 16, dxt1Blocks, 16});
    const Bytes dxt5 = Dxt5Blocks();
    fixtures.push_back({"dxt5.dds", MakeDds(4, 8, "DXT5", dxt5), 4, 8, TextureFormat::DXT5, 32, dxt5, 16});

    // PKM: one differential block (from the ETC1 decoder test): top half (137, 255, 5), bottom (132, 231, 33).
    const uint32_t high = (16u << 27) | (7u << 24) | (31u << 19) | (4u << 16) | (3u << 8) | (1u << 5) | (2u << 2) | 3u;
    Bytes pkmPixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Append(pkmPixels, y < 2 ? Bytes{5, 255, 137, 255} : Bytes{33, 231, 132, 255});
    fixtures.push_back({"etc.pkm", MakePkm(4, 4, Etc1Block(high, 0)), 4, 4, 0, 64, pkmPixels, 16});

    // PVR 4444: word 0xA5C3 -> blue 0x50, green 0xC0, red 0x30, alpha 0xA0.
    fixtures.push_back({"rgba4444.pvr", MakePvr(2, 1, 0x10, Bytes{0xC3, 0xA5, 0x0F, 0xF0}), 2, 1, 0, 4,
                        Bytes{0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0xF0}, 8});
    fixtures.back().level0 = Bytes{0x50, 0xC0, 0x30, 0xA0, 0x00, 0x00, 0xF0, 0xF0};
    fixtures.push_back({"rgba8888.pvr", MakePvr(2, 1, 0x12, Bytes{1, 2, 3, 4, 5, 6, 7, 8}), 2, 1, 0, 8,
                        Bytes{3, 2, 1, 4, 7, 6, 5, 8}, 8});
    fixtures.push_back({"i8.pvr", MakePvr(2, 1, 0x16, Bytes{0x00, 0x80}), 2, 1, 0, 2,
                        Bytes{255, 255, 255, 0, 255, 255, 255, 0x80}, 8});
    // PVRTC 4 bpp, 8x8 of identical red / blue blocks, rows of modulation 0..3.
    const uint32_t redBlue = 0x8000u | (31u << 10) | (0x8000u << 16) | (31u << 16);
    Bytes pvrtcPixels;
    const Bytes rows[4] = {{0, 0, 255, 255}, {95, 0, 159, 255}, {159, 0, 95, 255}, {255, 0, 0, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            Append(pvrtcPixels, rows[y % 4]);
    fixtures.push_back({"pvrtc4.pvr", MakePvr(8, 8, 0x19, Repeat(PvrtcBlock(0xFFAA5500u, redBlue), 4), 0, 0, 4), 8,
                        8, 0, 256, pvrtcPixels, 32});
    // The same data in the engine's container, raw and with LZ4: decoded the same way.
    fixtures.push_back({"pvrtc4.ttex", Container(TtexKind::Pvr, 9, 8, 8, Repeat(PvrtcBlock(0xFFAA5500u, redBlue), 4),
                                                  true),
                        8, 8, 0, 32, pvrtcPixels, 32});
    fixtures.push_back({"etc.ttex", Container(TtexKind::Etc, 1, 4, 4, Etc1Block(high, 0), false), 4, 4, 0, 8,
                        pkmPixels, 16});
    fixtures.push_back({"dxt1.ttex", Container(TtexKind::Dds, FourCC('D', 'X', 'T', '1'), 8, 4, dxt1Blocks, true), 8,
                        4, TextureFormat::DXT1, 16, dxt1Blocks, 16});
    return fixtures;
}

using HandRgba = std::array<int, 4>;

// Texels of the good fixtures as worked out by hand: red, green, blue, alpha.
inline std::vector<HandRgba> HandTexels(const GoodFixture& f)
{
    std::vector<HandRgba> texels;
    if (f.format == TextureFormat::A8R8G8B8)
    {
        for (size_t i = 0; i + 3 < f.level0.size(); i += 4)
            texels.push_back({f.level0[i + 2], f.level0[i + 1], f.level0[i], f.level0[i + 3]});
        return texels;
    }
    texels.resize(size_t(f.width) * f.height);
    const auto at = [&](uint32_t x, uint32_t y) -> HandRgba& { return texels[size_t(y) * f.width + x]; };
    for (uint32_t y = 0; y < f.height; ++y)
        for (uint32_t x = 0; x < f.width; ++x)
        {
            if (f.format == TextureFormat::DXT5)
            {
                // Red; alpha per row of the block.
                const int alpha[4] = {255, 0, 255 * 6 / 7, 255 / 7};
                at(x, y) = {255, 0, 0, alpha[y % 4]};
                continue;
            }
            // DXT1: rows use indices 0..3. The first block is in four-colour mode (red > blue):
            // red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue. The second (blue < red) in three-colour
            // mode: blue, red, half of each, transparent black.
            static const HandRgba four[4] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}};
            static const HandRgba three[4] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {128, 0, 128, 255}, {0, 0, 0, 0}};
            at(x, y) = x < 4 ? four[y % 4] : three[y % 4];
        }
    return texels;
}
} // namespace Tarvo::Test
