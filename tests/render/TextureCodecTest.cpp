// The CPU decoders (ETC1, PVRTC) against pixels worked out by hand from the
// published block layouts, and the PVR and PKM readers' rules.
#include "render/textures/PvrReader.h"
#include "render/textures/TexelCodecs.h"
#include "support/LogCapture.h"
#include "TextureFileFixtures.h"

#include <gtest/gtest.h>

#include <array>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using Rgba = std::array<int, 4>;

// Rows are tightly packed at four bytes per pixel, so pixel (3, 1) of an image 8 wide starts at (1
// * 8 + 3) * 4 = 44. The bytes come back as ints, which lets the expected values be written as
// plain sums and compared by number. Nothing checks x against width; a larger x reads into the
// next row.
Rgba RgbaAt(const Bytes& rgba, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t i = (size_t(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}
} // namespace

TEST(Etc1Decoder, IndividualModeSideBySideSubBlocks)
{
    // Individual mode, no flip: the left 2x4 half takes base 1 (A, 3, 0 -> AA, 33, 00)
    // with table 0 (2, 8), the right half base 2 (5, C, F -> 55, CC, FF) with table 7 (47, 183).
    const uint32_t high = (0xAu << 28) | (0x5u << 24) | (0x3u << 20) | (0xCu << 16) | (0x0u << 12) | (0xFu << 8) |
                          (0u << 5) | (7u << 2);
    // Pixel index i = x * 4 + y. Column 1: large step (lsb); column 2: negative (msb).
    const uint32_t lsb = 0x00F0;
    // Bits 8 to 11 are the pixels with x = 2. Columns 0 and 3 have neither bit set, so they take
    // the small positive step of their own half's table: +2 on the left, +47 on the right.
    const uint32_t msb = 0x0F00;
    Bytes out(4 * 4 * 4);
    // The low word carries the sign bits in its upper 16 bits and the step-size bits in its lower
    // 16, here 0x0F0000F0. Swapping the two would exchange the roles of columns 1 and 2.
    DecodeEtc1Block(Etc1Block(high, (msb << 16) | lsb).data(), out.data());
    // One expected colour per column is enough because all four rows of a column share the same
    // index. In the last column blue would be 0xFF + 47 = 302, hence the written 255.
    const Rgba columns[4] = {
        {0xAA + 2, 0x33 + 2, 0x00 + 2, 255},  // +2
        {0xAA + 8, 0x33 + 8, 0x00 + 8, 255},  // +8
        {0x55 - 47, 0xCC - 47, 0xFF - 47, 255}, // -47
        {0x55 + 47, 0xCC + 47, 255, 255},     // +47, blue clamped
    };
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(RgbaAt(out, 4, x, y), columns[x]) << x << "," << y;
}

// Five bits widen to eight by repeating the top bits: 16 gives (16 << 3) | (16 >> 2) = 132, and 27
// gives 216 + 6 = 222. The differences are three-bit two's complement, so the stored 7 and 4 mean
// -1 and -4. Of the two lowest bits of the word, 2 selects the differential mode and 1 the stacked
// halves.
TEST(Etc1Decoder, DifferentialModeStackedSubBlocks)
{
    // Differential, flip: top half base 1 = (16, 31, 0) in 5 bits -> (132, 255, 0),
    // bottom half = base 1 + (-1, -4, +3) = (15, 27, 3) -> (123, 222, 24).
    // Tables 1 (5, 17) and 2 (9, 29); every pixel index 0 (+ small step).
    const uint32_t high = (16u << 27) | (7u << 24) | (31u << 19) | (4u << 16) | (0u << 11) | (3u << 8) | (1u << 5) |
                          (2u << 2) | 2u | 1u;
    Bytes blocks = Repeat(Etc1Block(high, 0), 4); // an 8x8 image of four such blocks
    Bytes out(8 * 8 * 4);
    DecompressETC1(blocks.data(), out.data(), 8, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
        {
            // The pattern repeats every four rows because each block is decoded on its own. Green
            // in the top half is already 255, so adding 5 must clamp there, not wrap round to 4.
            const Rgba expected = (y % 4) < 2 ? Rgba{132 + 5, 255, 0 + 5, 255} : Rgba{123 + 9, 222 + 9, 24 + 9, 255};
            EXPECT_EQ(RgbaAt(out, 8, x, y), expected) << x << "," << y;
        }
}

namespace
{
// Colour A opaque pure red (R 31, G 0, B 0), colour B opaque pure blue.
constexpr uint32_t kRedBlue = 0x8000u | (31u << 10) | (0x8000u << 16) | (31u << 16);
} // namespace

// PVRTC blends the colours of neighbouring blocks across the image, so the blocks are made
// identical: any blend of equal colours is that colour, and only the modulation is left to check.
// Each byte of 0xFFAA5500 is one row of four two-bit values, the lowest byte first: 0x00 gives 0s,
// 0x55 gives 1s, 0xAA gives 2s and 0xFF gives 3s.
TEST(PvrtcDecoder, FourBitStandardModulationMixesByEighths)
{
    // Rows of modulation values 0, 1, 2, 3 -> weights 0, 3, 5, 8 of colour B.
    const Bytes data = Repeat(PvrtcBlock(0xFFAA5500u, kRedBlue), 4); // 8x8: 2x2 identical blocks
    Bytes out(8 * 8 * 4);
    DecompressPVRTC(data.data(), false, 8, 8, true, out.data());
    // The divisions truncate as integers: 255 * 5 / 8 is 159 and 255 * 3 / 8 is 95. A decoder that
    // rounded to nearest would give 96 for the second and fail.
    const Rgba rows[4] = {{255, 0, 0, 255}, {255 * 5 / 8, 0, 255 * 3 / 8, 255}, {255 * 3 / 8, 0, 255 * 5 / 8, 255},
                          {0, 0, 255, 255}};
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(RgbaAt(out, 8, x, y), rows[y % 4]) << x << "," << y;
}

TEST(PvrtcDecoder, FourBitPunchThroughMakesValueTwoTransparent)
{
    // Bit 0 of the colour word switches the modulation mode, and it is clear in kRedBlue. With it
    // set, values 1 and 2 both mix the colours half and half (255 * 4 / 8 = 127), and value 2 also
    // sets alpha to 0 while keeping the mixed colour.
    const Bytes data = Repeat(PvrtcBlock(0xFFAA5500u, kRedBlue | 1u), 4);
    Bytes out(8 * 8 * 4);
    DecompressPVRTC(data.data(), false, 8, 8, true, out.data());
    const Rgba rows[4] = {{255, 0, 0, 255}, {127, 0, 127, 255}, {127, 0, 127, 0}, {0, 0, 255, 255}};
    for (uint32_t y = 0; y < 8; ++y)
        EXPECT_EQ(RgbaAt(out, 8, 3, y), rows[y % 4]) << y;
}

TEST(PvrtcDecoder, TranslucentColoursCarryTheirAlpha)
{
    // Colour A translucent: alpha 7 (-> 14 of 15 -> 238), red 15 of 4 bits (-> 255).
    const uint32_t colours = (7u << 12) | (15u << 8) | (0x8000u << 16) | (31u << 16);
    // A modulation word of 0 gives colour B no weight, so the pixels are pure colour A and the
    // opaque blue must not show. Bit 15 is left clear in colour A, which is what selects the
    // layout with three alpha bits and four red bits.
    const Bytes data = Repeat(PvrtcBlock(0, colours), 4);
    Bytes out(8 * 8 * 4);
    DecompressPVRTC(data.data(), false, 8, 8, true, out.data());
    EXPECT_EQ(RgbaAt(out, 8, 5, 6), (Rgba{255, 0, 0, 238}));
}

TEST(PvrtcDecoder, TwoBitDirectModeTakesOneBitPerPixel)
{
    // 8x4 blocks; bit y * 8 + x: the right half of every row selects colour B.
    const Bytes data = Repeat(PvrtcBlock(0xF0F0F0F0u, kRedBlue), 4); // 16x8: 2x2 blocks
    Bytes out(16 * 8 * 4);
    DecompressPVRTC(data.data(), true, 16, 8, false, out.data());
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            const Rgba expected = (x % 8) < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
            EXPECT_EQ(RgbaAt(out, 16, x, y), expected) << x << "," << y;
        }
}

TEST(PvrtcDecoder, ImagesBelowTheBlockAreaDecodeFromIt)
{
    // A 4x4 4-bpp image still stores the 8x8 minimum (32 bytes).
    EXPECT_EQ(PvrtcDataBytes(false, 4, 4), 32u);
    EXPECT_EQ(PvrtcDataBytes(false, 32, 32), 512u);
    EXPECT_EQ(PvrtcDataBytes(true, 16, 8), 32u);
    const Bytes data = Repeat(PvrtcBlock(0, kRedBlue), 4);
    // The output holds just the 4x4 image, 64 bytes, though 8x8 pixels are stored. The decoder has
    // to write the requested corner only, as the full area would need 256 bytes.
    Bytes out(4 * 4 * 4);
    DecompressPVRTC(data.data(), false, 4, 4, true, out.data());
    EXPECT_EQ(RgbaAt(out, 4, 3, 3), (Rgba{255, 0, 0, 255}));
}

TEST(TexelConversions, FourFourFourFourAndIntensity)
{
    // Word 0xA5C3: alpha A, blue 5, green C, red 3 -> bytes blue, green, red, alpha.
    const uint8_t words[2] = {0xC3, 0xA5};
    // Each four-bit value lands in the upper half of its byte with zeros below, so 5 becomes 0x50
    // and not 0x55, and a full alpha of F would come out as 0xF0.
    uint8_t out[4];
    ConvertArgb4444(words, out, 1);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x50, 0xC0, 0x30, 0xA0}));
    const uint8_t intensity = 0x7E;
    // The single value becomes the alpha of a white pixel, so intensity shows through blending and
    // not through colour.
    ConvertIntensity8(&intensity, out, 1);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{255, 255, 255, 0x7E}));
}

// ---- PVR reader -------------------------------------------------------------------------------------------

TEST(PvrReader, UncompressedAndCompressedSizes)
{
    int w = 0, h = 0, format = -1;
    // Starting from false shows that the first load really writes true. The second load then has
    // to write false over it, since the variable is reused.
    bool alpha = false;
    Bytes out;
    const Bytes pvrtc = MakePvr(32, 32, 0x19, Bytes(512, 0x11), 0xff, 0, 4);
    ASSERT_TRUE(LoadPVR(pvrtc.data(), pvrtc.size(), w, h, format, &alpha, out, false, false));
    EXPECT_EQ(format, 9);
    EXPECT_EQ(out.size(), 512u);
    EXPECT_TRUE(alpha);

    const Bytes twoBit = MakePvr(16, 8, 0x18, Repeat(PvrtcBlock(0, kRedBlue), 4), 0, 0, 2);
    // The flag before the last asks for decoded pixels. The 32 stored bytes become 16 * 8 * 4 =
    // 512, and the reported format changes with them; with the flag off, the blocks of the first
    // file are handed over as they are, 32 * 32 / 2 = 512 bytes.
    ASSERT_TRUE(LoadPVR(twoBit.data(), twoBit.size(), w, h, format, &alpha, out, true, false));
    EXPECT_EQ(format, 2);
    EXPECT_EQ(out.size(), 512u);
    EXPECT_FALSE(alpha);
    EXPECT_EQ((Bytes(out.begin(), out.begin() + 4)), (Bytes{255, 0, 0, 255}));

    // A PVRTC image below the block area stores the whole area: 4x4 at 4 bpp is 8x8.
    const Bytes small = MakePvr(4, 4, 0x19, Bytes(32, 0x22), 0, 0, 4);
    ASSERT_TRUE(LoadPVR(small.data(), small.size(), w, h, format, &alpha, out, false, false));
    EXPECT_EQ(format, 9);
    EXPECT_EQ(out.size(), 32u);
}

TEST(PvrReader, HeaderRulesAndTheirMessages)
{
    struct Case
    {
        const char* what;
        Bytes file;
        bool loads;
        const char* message;
    };
    // The data is a single 4x4 face of 4-byte pixels, 64 bytes, although the flag 0x1000 marks a
    // cube map. What decides is the surface count at byte 48: one is accepted, zero or six is not,
    // whether or not the flag is set.
    Bytes cube = MakePvr(4, 4, 0x12, Bytes(64, 0), 0, 0x1000);
    Bytes cubeNoSurface = cube;
    PutLE32(cubeNoSurface, 48, 0);
    Bytes surfaces = MakePvr(4, 4, 0x12, Bytes(64, 0));
    PutLE32(surfaces, 48, 6);
    Bytes header40 = MakePvr(4, 4, 0x12, Bytes(64, 0));
    PutLE32(header40, 0, 40);
    // Apart from the rule under test the files are kept valid. The 4x36 PVRTC file brings 288
    // bytes, more than even 8x64 would need (256), so its side is the only ground for refusal. The
    // huge sides would need 65535 * 65535 * 4 bytes, which does not fit in 32 bits, and must be
    // caught as a size and not as short data.
    const Case cases[] = {
        {"six faces, one surface", cube, true, nullptr},
        {"six faces, surface count 0", cubeNoSurface, false, "PVR: Unsupported number of surfaces."},
        {"six surfaces", surfaces, false, "PVR: Unsupported number of surfaces."},
        {"header size 40", header40, false, "Not a valid PVR."},
        {"twiddled 8888", MakePvr(4, 4, 0x12, Bytes(64, 0), 0, 0x200), false, "Texture should be untwiddled."},
        {"twiddled PVRTC", MakePvr(8, 8, 0x19, Bytes(32, 0), 0, 0x200, 4), true, nullptr},
        {"pixel type 0x1A", MakePvr(4, 4, 0x1A, Bytes(64, 0)), false, "Unknown pixel format."},
        {"huge sides", MakePvr(65535, 65535, 0x12, Bytes(64, 0)), false, "PVR: texture size 65535x65535"},
        {"zero width", MakePvr(0, 4, 0x12, Bytes(64, 0)), false, "PVR: texture size 0x4"},
        {"PVRTC of 4x36", MakePvr(4, 36, 0x19, Bytes(288, 0), 0, 0, 4), false, "PVRTC texture size 4x36 is not a power of two"},
        {"short data", MakePvr(4, 4, 0x12, Bytes(63, 0)), false, "shorter than its 64 bytes"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps a line logged by an earlier file from satisfying a
        // later check.
        LogCapture log;
        int w = 0, h = 0, format = 0;
        Bytes out;
        // The pointer for has-alpha is null here, so the reader must accept a caller that does not
        // want it.
        EXPECT_EQ(LoadPVR(c.file.data(), c.file.size(), w, h, format, nullptr, out, true, false), c.loads) << c.what;
        if (c.message)
        {
            EXPECT_TRUE(log.Contains(c.message)) << c.what;
        }
    }
}

TEST(PvrReader, QuietSilencesOnlyFilesThatAreNotPvr)
{
    LogCapture log;
    int w = 0, h = 0, format = 0;
    Bytes out;
    // A hundred bytes are enough to hold a whole header, so this is refused for its content and
    // not for its length.
    const Bytes text(100, 'x');
    EXPECT_FALSE(LoadPVR(text.data(), text.size(), w, h, format, nullptr, out, false, true));
    EXPECT_TRUE(log.Lines().empty());
    // A header size of 44 is an accepted older form, unlike the 40 above. Its advice is logged
    // even though the quiet flag is set, because the file is a PVR after all.
    Bytes old = MakePvr(4, 4, 0x12, Bytes(64, 0));
    PutLE32(old, 0, 44);
    EXPECT_TRUE(LoadPVR(old.data(), old.size(), w, h, format, nullptr, out, false, true));
    EXPECT_TRUE(log.Contains("This is an old PVR - you can use PVRTexTool to update its header."));
}

// ---- PKM reader -------------------------------------------------------------------------------------------

TEST(PkmReader, RawBlocksOrDecodedPixels)
{
    const Bytes file = MakePkm(8, 4, Repeat(Etc1Block(0, 0), 2));
    int w = 0, h = 0, format = -1;
    // Starts as true so that the check for false proves the reader wrote it; ETC1 carries no
    // alpha.
    bool alpha = true;
    Bytes out;
    ASSERT_TRUE(LoadETC(file.data(), file.size(), w, h, format, &alpha, out, false, false));
    EXPECT_EQ(format, 1);
    EXPECT_EQ(out.size(), 16u);
    EXPECT_FALSE(alpha);
    // The same file decoded: two blocks of 8 bytes become 8 * 4 pixels of four bytes, 128 in all,
    // and the format changes from 1 to 0.
    ASSERT_TRUE(LoadETC(file.data(), file.size(), w, h, format, &alpha, out, true, false));
    EXPECT_EQ(format, 0);
    EXPECT_EQ(out.size(), 8u * 4 * 4);
    // Individual mode, bases 0, table 0, index 0: +2 everywhere.
    EXPECT_EQ((Bytes(out.begin(), out.begin() + 4)), (Bytes{2, 2, 2, 255}));
}

TEST(PkmReader, HeaderRulesAndTheirMessages)
{
    struct Case
    {
        const char* what;
        Bytes file;
        const char* message;
    };
    Bytes version = MakePkm(4, 4, Bytes(8, 0));
    // Byte 4 is the first of two version digits, so "10" turns into "20" and is reported as 2.0.
    // The type field at byte 6 is big-endian, like the other numbers of a PKM header.
    version[4] = '2';
    Bytes type = MakePkm(4, 4, Bytes(8, 0));
    PutBE16(type, 6, 1);
    // 65532 is a multiple of 4, so those sides can be refused only for being too large. The 6x4
    // file has two whole blocks of data, enough for 6 rounded up to 8, which leaves its side as
    // the reason. For 8x8 the need is four blocks of 8 bytes, and 31 is one short.
    const Case cases[] = {
        {"version 2.0", version, "The PKM file is not of version 1.0 but of version 2.0."},
        {"mipmapped type", type, "The file does not contain a ETC1_RGB_NO_MIPMAPS texture."},
        {"30x30 in 32x32", MakePkm(32, 32, Bytes(512, 0), 30, 30),
         "ETC1 texture size different from image size: img(32 x 32), tex(30 x 30)"},
        {"huge sides", MakePkm(65532, 65532, Bytes(8, 0)), "PKM: texture size 65532x65532"},
        {"side not a multiple of 4", MakePkm(6, 4, Bytes(16, 0)), "PKM: texture size 6x4"},
        {"short data", MakePkm(8, 8, Bytes(31, 0)), "shorter than its 32 bytes"},
        {"not a PKM", Bytes(20, 'x'), "The file is not a .pkm file."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        int w = 0, h = 0, format = 0;
        bool alpha = true;
        Bytes out;
        EXPECT_FALSE(LoadETC(c.file.data(), c.file.size(), w, h, format, &alpha, out, true, false)) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
        // Has-alpha is written by a load that succeeds only.
        EXPECT_TRUE(alpha) << c.what;
    }
}
