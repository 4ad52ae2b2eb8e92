// The BMP and DDS loaders on files written here byte by byte.
#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "resources/ImageDecoders.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Tarvo;
using Bytes = std::vector<uint8_t>;

namespace
{
// The reader is built from a pointer and a length. The tests call this inside the Load expression,
// so a temporary vector lives until Load has returned, whether or not the reader copies; keep the
// two in one statement.
std::shared_ptr<IStreamReader> Stream(const Bytes& bytes)
{
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "image");
}

// Low byte first: 0x1234 becomes 34 12. The casts drop the bits above 16, so a larger value has to
// be split first, as Put32 does.
void Put16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A BMP: file header, information header of infoSize bytes, palette (for 8
// bits), then rows as given (bottom row first, padded by the caller).
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const Bytes& rows,
              const Bytes& palette = {}, uint32_t infoSize = 40)
{
    Bytes out = {'B', 'M'};
    Put32(out, 0); // file size: not read
    Put32(out, 0);
    Put32(out, 0); // pixel offset: not read
    Put32(out, infoSize);
    // The cast keeps the two's-complement bits, so -2 is written as FE FF FF FF and the loader
    // sees a negative size.
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, compression);
    // The fields above fill 20 bytes of the information header; the rest is zeroed, 20 bytes for a
    // size of 40 and 104 for 124. infoSize must be at least 20: with 12 the vector would shrink
    // from 34 to 26 bytes and lose fields already written.
    out.resize(out.size() + infoSize - 20, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// The entries are stored blue, green, red, zero: index 6 gives 6, 3, 249, 0. The three channels
// differ for the indices 1 to 10 that the padding test uses, so a swapped channel shows. The
// result is 256 x 4 = 1024 bytes.
Bytes GreyPalette()
{
    Bytes palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {uint8_t(i), uint8_t(i / 2), uint8_t(255 - i), 0});
    return palette;
}

// The header fields a test may vary, starting from a 4 x 4 image. An empty fourCC makes MakeDds
// mark the file as plain pixels described by rgbBits and masks; a filled one marks it as named by
// its four characters.
struct SDdsHeader
{
    uint32_t flags = 0x1007;
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t pitch = 0;
    uint32_t mipMaps = 0;
    std::string fourCC;
    uint32_t rgbBits = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
};

// Lays out the 4-byte mark, a 124-byte header and the data, so the data starts at byte 128. Height
// is written before width, the other way round than in the struct.
Bytes MakeDds(const SDdsHeader& h, const Bytes& data)
{
    Bytes out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, h.flags);
    Put32(out, h.height);
    Put32(out, h.width);
    Put32(out, h.pitch);
    Put32(out, 0);
    Put32(out, h.mipMaps);
    // Seven fields end at byte 32; the zeros up to byte 76 put the pixel format at its fixed
    // place.
    out.resize(4 + 72, 0);
    Put32(out, 32);                            // pixel format size
    Put32(out, h.fourCC.empty() ? 0x40 : 0x4); // pixel format flags
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < h.fourCC.size() ? uint8_t(h.fourCC[i]) : 0);
    Put32(out, h.rgbBits);
    for (uint32_t mask : h.masks)
        Put32(out, mask);
    out.resize(4 + 124, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// 32-bit pixels with alpha in the top byte. Stored little-endian, a pixel lies in the file as
// blue, green, red, alpha, which is the order the reordering test starts from.
SDdsHeader ArgbHeader(uint32_t width, uint32_t height)
{
    SDdsHeader h;
    h.width = width;
    h.height = height;
    h.pitch = width * 4;
    h.rgbBits = 32;
    h.masks[0] = 0x00FF0000;
    h.masks[1] = 0x0000FF00;
    h.masks[2] = 0x000000FF;
    h.masks[3] = 0xFF000000;
    return h;
}

SDdsHeader BlockHeader(const char* fourCC, uint32_t width = 4, uint32_t height = 4)
{
    SDdsHeader h;
    h.width = width;
    h.height = height;
    h.fourCC = fourCC;
    return h;
}

// A colour block: c0, c1 and 2-bit indices (pixel 0 lowest).
Bytes ColourBlock(uint16_t c0, uint16_t c1, uint32_t indices)
{
    Bytes out;
    Put16(out, c0);
    Put16(out, c1);
    Put32(out, indices);
    return out;
}

// Rows lie without gaps, top row first: pixel (4, 4) of a 5 x 5 image with 4 bytes a pixel starts
// at (4 x 5 + 4) x 4 = 96 of 100. Nothing checks x and y, and the pointer is good while the
// image's data is neither freed nor resized.
const uint8_t* Pixel(const SImageData& image, int x, int y)
{
    return image.data.data() + (size_t(y) * size_t(image.width) + size_t(x)) * size_t(image.bytesPerPixel);
}
} // namespace

TEST(BitmapLoaderTest, TwentyFourBitRowsComeTopFirstAsRgb)
{
    // 4 x 2: bottom row blue, green, red, white; top row greys. 12 bytes a row.
    Bytes rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // The last pixel has three different bytes, 40, 41, 42 in the file, and comes back as 42, 41,
    // 40. Equal greys alone would not show whether the top row's channels are swapped.
    rows.insert(rows.end(), {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 41, 42});
    const auto image = Bitmap::Load(Stream(MakeBmp(4, 2, 24, 0, rows)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bytesPerPixel, 3);
    EXPECT_EQ(image->dataSize, 24);
    EXPECT_EQ(image->format, "RGB");
    EXPECT_EQ(image->levels, 1);
    const Bytes expected = {10, 10, 10,  20, 20,  20, 30,  30, 30, 42,  41,  40,
                            0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255, 255};
    EXPECT_EQ(image->data, expected);
}

TEST(BitmapLoaderTest, PaletteRowsSkipTheirPadding)
{
    // 5 x 2 at 8 bits: rows of 5 indices padded to 8 bytes with 0xEE.
    const Bytes rows = {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE, 6, 7, 8, 9, 10, 0xEE, 0xEE, 0xEE};
    // Five indices round up to 8 bytes a row in the file, while the result holds 5 x 2 x 3 = 30
    // bytes. A loader that ignored the padding would begin the next row with index 0xEE.
    const auto image = Bitmap::Load(Stream(MakeBmp(5, 2, 8, 0, rows, GreyPalette())));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->data.size(), 30u);
    // Top row = second file row; index i gives red 255 - i, green i / 2, blue i.
    for (int x = 0; x < 5; ++x)
    {
        const int top = 6 + x;
        const int bottom = 1 + x;
        EXPECT_EQ(Bytes(Pixel(*image, x, 0), Pixel(*image, x, 0) + 3),
                  (Bytes{uint8_t(255 - top), uint8_t(top / 2), uint8_t(top)}));
        EXPECT_EQ(Bytes(Pixel(*image, x, 1), Pixel(*image, x, 1) + 3),
                  (Bytes{uint8_t(255 - bottom), uint8_t(bottom / 2), uint8_t(bottom)}));
    }
}

TEST(BitmapLoaderTest, FormatTextFollowsTheCompressionField)
{
    const Bytes rows = {1, 2, 3, 0};
    const std::pair<uint32_t, const char*> cases[] = {{0, "RGB"},       {1, "RLE8"},    {2, "RLE4"},
                                                      {3, "BITFIELDS"}, {4, "JPEG"},    {5, "PNG"},
                                                      {6, "Unknown"},   {77, "Unknown"}};
    for (const auto& [compression, text] : cases)
    {
        // The pixel is stored plainly in each case and comes out the same, so the compression
        // field sets the format text and does not choose a decoder.
        const auto image = Bitmap::Load(Stream(MakeBmp(1, 1, 24, compression, rows)));
        ASSERT_NE(image, nullptr) << compression;
        EXPECT_EQ(image->format, text);
        EXPECT_EQ(image->data, (Bytes{3, 2, 1}));
    }
}

TEST(BitmapLoaderTest, LongerInformationHeadersAreSteppedOver)
{
    const Bytes rows = {1, 2, 3, 0};
    // With 124 bytes the rows begin at 14 + 124 = 138, and the file's pixel offset is 0, so the
    // place must come from the header size. Counting on 40 bytes would hit the zero fill and give
    // a black pixel.
    const auto image = Bitmap::Load(Stream(MakeBmp(1, 1, 24, 0, rows, {}, 124)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data, (Bytes{3, 2, 1}));
}

TEST(BitmapLoaderTest, MalformedFilesAreRefused)
{
    // Two rows of 2 x 3 = 6 bytes, each padded to 8. The same 16 bytes serve cases that declare
    // more: 2 x 3 pixels need 24 bytes and 8000 x 8000 need 192,000,000.
    const Bytes rows(2 * 8, 7);
    Bytes notBm = MakeBmp(2, 2, 24, 0, rows);
    notBm[1] = 'A';
    const struct
    {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"empty", {}, "Bitmap loading failed. Icorrect file format!"},
        {"not BM", notBm, "Bitmap loading failed. Icorrect file format!"},
        {"header cut short",
         [&rows]
         {
             Bytes b = MakeBmp(2, 2, 24, 0, rows);
             b.resize(30);
             return b;
         }(),
         "Icorrect file format!"},
        {"4 bits per pixel", MakeBmp(2, 2, 4, 0, rows),
         "Bitmap loading failed. Icorrect file format (BPP < 8)!"},
        {"32 bits per pixel", MakeBmp(2, 2, 32, 0, rows), "32 bits per pixel are not supported"},
        {"16 bits per pixel", MakeBmp(2, 2, 16, 0, rows), "16 bits per pixel are not supported"},
        {"rows from the top", MakeBmp(2, -2, 24, 0, rows), "Rows stored from the top are not supported"},
        {"width 0", MakeBmp(0, 2, 24, 0, rows), "Unsupported image size 0x2"},
        {"negative width", MakeBmp(-2, 2, 24, 0, rows), "Unsupported image size -2x2"},
        {"width above the limit", MakeBmp(100000, 1, 24, 0, rows), "Unsupported image size 100000x1"},
        {"huge size, tiny file", MakeBmp(8000, 8000, 24, 0, rows), "shorter than its header says"},
        {"rows cut short", MakeBmp(2, 3, 24, 0, rows), "shorter than its header says"},
        {"palette cut short", MakeBmp(2, 2, 8, 0, Bytes(100, 0)), "ends inside its palette"},
        {"information header longer than the file",
         []
         {
             Bytes b = MakeBmp(1, 1, 24, 0, {1, 2, 3, 0});
             b[14] = 0xFF;
             b[15] = 0xFF;
             return b;
         }(),
         "ends inside its header"},
        {"information header shorter than 40",
         []
         {
             Bytes b = MakeBmp(1, 1, 24, 0, {1, 2, 3, 0});
             // The size is patched in the finished file, because MakeBmp itself cannot lay out a
             // header shorter than the 20 bytes it writes.
             b[14] = 12;
             return b;
         }(),
         "Icorrect file format!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(Bitmap::Load(Stream(c.file)), nullptr);
        EXPECT_TRUE(log.Contains(c.message));
    }
    EXPECT_EQ(Bitmap::Load(nullptr), nullptr);
}

TEST(DdsLoaderTest, ArgbPixelsAreReordered)
{
    SDdsHeader h = ArgbHeader(2, 1);
    h.mipMaps = 3;
    // Blue, green, red, alpha 10, 20, 30, 40 become alpha, red, green, blue 40, 30, 20, 10. A
    // count of 3 in the header gives 4 levels, yet dataSize stays 2 x 1 x 4 = 8, the top image
    // alone.
    const auto image = DDS::Load(Stream(MakeDds(h, {10, 20, 30, 40, 1, 2, 3, 4})));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data, (Bytes{40, 30, 20, 10, 4, 3, 2, 1}));
    EXPECT_EQ(image->format, "A8R8G8B8");
    EXPECT_EQ(image->bytesPerPixel, 4);
    EXPECT_EQ(image->dataSize, 8);
    EXPECT_EQ(image->levels, 4);
}

TEST(DdsLoaderTest, Dxt1BlocksWithEqualEndpointsHaveTransparentBlack)
{
    // c0 = c1 = pure red (31 << 11); pixel 0 index 0, pixel 1 index 2, pixel 2 index 3.
    const Bytes block = ColourBlock(0xF800, 0xF800, 0u | 2u << 2 | 3u << 4);
    // With c0 not above c1 a DXT1 block has three colours: index 2 is the mean of the endpoints,
    // here the same red, and index 3 is black with alpha 0. Red 31 becomes 31 x 8 = 248.
    const auto image = DDS::Load(Stream(MakeDds(BlockHeader("DXT1"), block)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format, "DXT1");
    EXPECT_EQ(Bytes(Pixel(*image, 0, 0), Pixel(*image, 0, 0) + 4), (Bytes{255, 248, 0, 0}));
    EXPECT_EQ(Bytes(Pixel(*image, 1, 0), Pixel(*image, 1, 0) + 4), (Bytes{255, 248, 0, 0}));
    EXPECT_EQ(Bytes(Pixel(*image, 2, 0), Pixel(*image, 2, 0) + 4), (Bytes{0, 0, 0, 0}));
}

TEST(DdsLoaderTest, Dxt1FourColourTable)
{
    // c0 = white-ish (0xFFFF) > c1 = black: thirds without bit replication.
    const Bytes block = ColourBlock(0xFFFF, 0x0000, 0u | 1u << 2 | 2u << 4 | 3u << 6);
    const auto image = DDS::Load(Stream(MakeDds(BlockHeader("DXT1"), block)));
    ASSERT_NE(image, nullptr);
    // White gives 31 x 8 = 248 in the 5-bit channels and 63 x 4 = 252 in green. Index 2 is (2 x
    // 248 + 0) / 3 = 165 and index 3 is (248 + 2 x 0) / 3 = 82, both rounded down.
    EXPECT_EQ(Bytes(Pixel(*image, 0, 0), Pixel(*image, 0, 0) + 4), (Bytes{255, 248, 252, 248}));
    EXPECT_EQ(Bytes(Pixel(*image, 1, 0), Pixel(*image, 1, 0) + 4), (Bytes{255, 0, 0, 0}));
    EXPECT_EQ(Bytes(Pixel(*image, 2, 0), Pixel(*image, 2, 0) + 4), (Bytes{255, 165, 168, 165}));
    EXPECT_EQ(Bytes(Pixel(*image, 3, 0), Pixel(*image, 3, 0) + 4), (Bytes{255, 82, 84, 82}));
}

TEST(DdsLoaderTest, Dxt3ExplicitAlpha)
{
    // Four alpha bits a pixel, low half of a byte first: 0xEF gives 15 to pixel 0 and 14 to pixel
    // 1, which scale by 17 to 255 and 238. Pixel 15 takes the high half of 0x01, so 0.
    Bytes block = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    const Bytes colour = ColourBlock(0x001F, 0x001F, 0);
    block.insert(block.end(), colour.begin(), colour.end());
    const auto image = DDS::Load(Stream(MakeDds(BlockHeader("DXT3"), block)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format, "DXT3");
    EXPECT_EQ(*Pixel(*image, 0, 0), 255);
    EXPECT_EQ(*Pixel(*image, 1, 0), 238);
    EXPECT_EQ(*Pixel(*image, 2, 0), 221);
    EXPECT_EQ(*Pixel(*image, 3, 3), 0);
    EXPECT_EQ(Pixel(*image, 3, 3)[3], 248); // blue
}

TEST(DdsLoaderTest, Dxt5SixValueTable)
{
    // a0 = 0, a1 = 255: 0, 255, 51, 102, 153, 204, 0, 255 for indices 0-7;
    // pixels 0-7 use indices 0-7, the rest index 0.
    uint64_t indices = 0;
    // Three bits a pixel, pixel 0 lowest; the eight indices fill 24 of the 48 bits and the rest
    // stay 0. They are then stored as six bytes, lowest first.
    for (uint64_t i = 0; i < 8; ++i)
        indices |= i << (3 * i);
    Bytes block = {0, 255};
    for (int i = 0; i < 6; ++i)
        block.push_back(uint8_t(indices >> (8 * i)));
    const Bytes colour = ColourBlock(0, 0, 0);
    block.insert(block.end(), colour.begin(), colour.end());
    const auto image = DDS::Load(Stream(MakeDds(BlockHeader("DXT5"), block)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format, "DXT5");
    const uint8_t expected[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(*Pixel(*image, i % 4, i / 4), expected[i]) << i;

    // a0 > a1: the eight-value table.
    block[0] = 210;
    block[1] = 0;
    const auto seven = DDS::Load(Stream(MakeDds(BlockHeader("DXT5"), block)));
    ASSERT_NE(seven, nullptr);
    // Index 2 is (6 x 210 + 0) / 7 = 180 and index 7 is 210 / 7 = 30. Since 210 divides by 7,
    // rounding plays no part.
    const uint8_t sevenths[8] = {210, 0, 180, 150, 120, 90, 60, 30};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(*Pixel(*seven, i % 4, i / 4), sevenths[i]) << i;
}

TEST(DdsLoaderTest, EdgeBlocksStayInsideTheImage)
{
    // 5 x 5 needs 2 x 2 blocks; the right and bottom blocks are cut off.
    Bytes blocks;
    // Each block is one solid colour, so the pixel read tells which block it came from. Blocks are
    // stored left to right, then down: the second covers column 4, the third row 4 and the last
    // the single pixel (4, 4).
    for (uint16_t c : {0xF800, 0x07E0, 0x001F, 0xFFFF})
    {
        const Bytes block = ColourBlock(c, c, 0);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    const auto image = DDS::Load(Stream(MakeDds(BlockHeader("DXT1", 5, 5), blocks)));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->data.size(), 100u);
    EXPECT_EQ(Pixel(*image, 3, 3)[1], 248); // first block: red
    EXPECT_EQ(Pixel(*image, 4, 0)[2], 252); // second block: green
    EXPECT_EQ(Pixel(*image, 0, 4)[3], 248); // third block: blue
    EXPECT_EQ(Bytes(Pixel(*image, 4, 4), Pixel(*image, 4, 4) + 4), (Bytes{255, 248, 252, 248}));
}

TEST(DdsLoaderTest, OtherFormatsGiveClearedPixels)
{
    SDdsHeader h = BlockHeader("ATI2");
    // A kind that is not decoded still loads: the 4 x 4 image has its full 64 bytes, zeroed, and
    // none of the 0xAB input reaches it.
    const auto compressed = DDS::Load(Stream(MakeDds(h, Bytes(16, 0xAB))));
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(compressed->format, "");
    EXPECT_EQ(compressed->data, Bytes(64, 0));

    SDdsHeader rgb = ArgbHeader(4, 4);
    rgb.rgbBits = 24;
    rgb.flags = 0x1003; // without the bit that asks for blocks
    const auto other = DDS::Load(Stream(MakeDds(rgb, Bytes(48, 0xAB))));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->format, "");
    EXPECT_EQ(other->data, Bytes(64, 0));
}

TEST(DdsLoaderTest, MalformedFilesAreRefused)
{
    Bytes notDds = MakeDds(ArgbHeader(1, 1), {1, 2, 3, 4});
    notDds[3] = 'X';
    SDdsHeader zero = ArgbHeader(0, 4);
    SDdsHeader wide = ArgbHeader(20000, 1);
    // 8192 x 8192 in DXT5 is 2048 x 2048 blocks of 16 bytes, 67,108,864 in total, against 16 in
    // the file. The size passes the limit and the length check refuses it, also for a kind whose
    // pixels would just be cleared.
    SDdsHeader huge = BlockHeader("DXT5", 8192, 8192);
    const struct
    {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"empty", {}, "Bitmap loading failed. Unsupported file format!"},
        {"no DDS mark", notDds, "Bitmap loading failed. Unsupported file format!"},
        {"header cut short", Bytes(notDds.begin(), notDds.begin() + 3), "Unsupported file format!"},
        {"header incomplete",
         []
         {
             Bytes b = MakeDds(ArgbHeader(1, 1), {});
             b.resize(100);
             return b;
         }(),
         "The header is incomplete"},
        {"width 0", MakeDds(zero, {}), "Unsupported image size 0x4"},
        {"width above the limit", MakeDds(wide, {}), "Unsupported image size 20000x1"},
        {"pixels cut short", MakeDds(ArgbHeader(2, 2), Bytes(15, 0)), "shorter than its header says"},
        {"blocks cut short", MakeDds(BlockHeader("DXT1", 8, 4), Bytes(15, 0)),
         "shorter than its header says"},
        {"huge size, tiny file", MakeDds(huge, Bytes(16, 0)), "shorter than its header says"},
        {"other kind, huge size, tiny file", MakeDds(BlockHeader("ATI2", 8192, 8192), Bytes(16, 0)),
         "shorter than its header says"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(DDS::Load(Stream(c.file)), nullptr);
        EXPECT_TRUE(log.Contains(c.message));
    }
    EXPECT_EQ(DDS::Load(nullptr), nullptr);
}
