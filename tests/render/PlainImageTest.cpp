// The plain-image path: decoding into device byte order, refusing pictures
// larger than the device before decoding, padding, and the clamped row copy.
#include "RenderTestSupport.h"
#include "support/LogCapture.h"
#include "render/PlainImage.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Red 0x10 + x, green 0x20 + y, blue 0x30, alpha 0xC0 + x.
uint32_t Gradient(int x, int y)
{
    return (uint32_t(0x10 + x) << 24) | (uint32_t(0x20 + y) << 16) | (0x30u << 8) | uint32_t(0xC0 + x);
}
} // namespace

TEST(PlainImageTest, PngsDecodeIntoBlueGreenRedAlpha)
{
    const auto png = EncodePng(5, 3, Gradient);
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPlainImageSize(png.data(), png.size(), width, height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    SPlainImage image;
    ASSERT_TRUE(DecodePlainImage(png.data(), png.size(), 16384, "g.png", image));
    ASSERT_EQ(image.pixels.size(), 5u * 3u * 4u);
    const uint8_t* texel = &image.pixels[(2 * 5 + 4) * 4]; // x 4, y 2
    EXPECT_EQ(texel[0], 0x30);     // blue
    EXPECT_EQ(texel[1], 0x20 + 2); // green
    EXPECT_EQ(texel[2], 0x10 + 4); // red
    EXPECT_EQ(texel[3], 0xC0 + 4); // alpha
}

TEST(PlainImageTest, PicturesLargerThanTheDeviceAreRefusedByTheirHeader)
{
    LogCapture log;
    const auto png = EncodeGreyPng(100, 60);
    SPlainImage image;
    EXPECT_FALSE(DecodePlainImage(png.data(), png.size(), 64, "big.png", image));
    EXPECT_TRUE(log.Contains("Renderer: Texture big.png (100x60) is larger than the largest texture side 64"));
    EXPECT_TRUE(image.pixels.empty());
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(DecodePlainImage(junk.data(), junk.size(), 64, "junk.png", image));
    EXPECT_TRUE(log.Contains("Texture file junk.png is not an image that can be read"));
    // A truncated PNG fails cleanly.
    const std::vector<uint8_t> cut(png.begin(), png.begin() + long(png.size() / 2));
    EXPECT_FALSE(DecodePlainImage(cut.data(), cut.size(), 16384, "cut.png", image));
}

TEST(PlainImageTest, A100By60ImageIsPaddedInto128By64)
{
    const auto png = EncodePng(100, 60, Gradient);
    SPlainImage image;
    ASSERT_TRUE(DecodePlainImage(png.data(), png.size(), 16384, "odd.png", image));
    int width = 0, height = 0;
    DeviceTextureSize(false, image.width, image.height, width, height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 64);
    DeviceTextureSize(true, 100, 60, width, height);
    EXPECT_EQ(width, 100);
    DeviceTextureSize(false, 64, 32, width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);

    const size_t pitch = 128 * 4;
    std::vector<uint8_t> level(pitch * 64, 0xEE);
    CopyPixelRows(level.data(), pitch, 128, 64, image.pixels.data(), 100 * 4, 100, 60, 4);
    EXPECT_EQ(level[(59 * 128 + 99) * 4 + 2], uint8_t(0x10 + 99)); // last image texel's red
    EXPECT_EQ(level[(59 * 128 + 100) * 4], 0xEE);                  // right of the image
    EXPECT_EQ(level[(60 * 128) * 4], 0xEE);                        // below the image
}

TEST(PlainImageTest, ARowCopyNeverWritesOutsideTheDestination)
{
    struct Case
    {
        const char* what;
        uint32_t sourceWidth, sourceHeight;
        size_t sourcePitch;
        size_t destinationPitch;
        uint32_t copiedWidth, copiedHeight;
    };
    const Case cases[] = {
        {"larger picture clamped", 10, 10, 40, 16, 4, 4},
        {"smaller picture", 2, 3, 8, 16, 2, 3},
        {"padded destination pitch", 4, 4, 16, 32, 4, 4},
        {"pitch smaller than a row: nothing", 4, 4, 16, 8, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A 4x4 destination of 4 bytes per pixel inside guard bytes.
        std::vector<uint8_t> memory(64 + c.destinationPitch * 4 + 64, 0x55);
        uint8_t* destination = memory.data() + 64;
        std::vector<uint8_t> source(c.sourcePitch * c.sourceHeight, 0xAA);
        CopyPixelRows(destination, c.destinationPitch, 4, 4, source.data(), c.sourcePitch, c.sourceWidth,
                      c.sourceHeight, 4);
        size_t written = 0;
        for (size_t i = 0; i < memory.size(); ++i)
            written += memory[i] == 0xAA ? 1 : 0;
        EXPECT_EQ(written, size_t(c.copiedWidth) * c.copiedHeight * 4) << c.what;
        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_EQ(memory[i], 0x55) << c.what;
            EXPECT_EQ(memory[memory.size() - 1 - i], 0x55) << c.what;
        }
    }
}

namespace
{
void PutLE(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A bottom-up BMP of 2 x 2 pixels at the bit count (24: blue, green, red; 32:
// blue, green, red, alpha), rows padded to 4 bytes.
std::vector<uint8_t> TwoByTwoBmp(int bits)
{
    const size_t row = 8; // two pixels of 3 or 4 bytes, padded to 4
    std::vector<uint8_t> b(54 + row * 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLE(b, 2, uint32_t(b.size()), 4);
    PutLE(b, 10, 54, 4);
    PutLE(b, 14, 40, 4);
    PutLE(b, 18, 2, 4);
    PutLE(b, 22, 2, 4);
    PutLE(b, 26, 1, 2);
    PutLE(b, 28, uint32_t(bits), 2);
    // Bottom row: (10, 20, 30), (40, 50, 60); top row: (70, 80, 90), (100, 110, 120) as red, green, blue.
    const uint8_t rgb[4][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    const size_t bytes = size_t(bits / 8);
    for (size_t i = 0; i < 4; ++i)
    {
        uint8_t* p = &b[54 + (i / 2) * row + (i % 2) * bytes];
        p[0] = rgb[i][2];
        p[1] = rgb[i][1];
        p[2] = rgb[i][0];
        if (bytes == 4)
            p[3] = 200;
    }
    return b;
}

// An uncompressed 32-bit TGA of 2 x 1 pixels, rows from the bottom.
std::vector<uint8_t> TwoByOneTga()
{
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = 2;
    b[14] = 1;
    b[16] = 32;
    b[17] = 8; // 8 bits of alpha
    const std::vector<uint8_t> pixels = {30, 20, 10, 40, 60, 50, 40, 80}; // blue, green, red, alpha each
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

// Which decoder reads what: BMP through the engine's own decoder (8- and 24-bit
// rows only), TGA still through stb_image; both in device byte order.
TEST(PlainImageTest, EachFormatReachesItsDecoder)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool decodes;
        std::vector<uint8_t> firstPixel; // blue, green, red, alpha of the top-left pixel
        const char* line;                // logged when refused
    };
    const Case cases[] = {
        {"24-bit BMP", TwoByTwoBmp(24), true, {90, 80, 70, 255}, nullptr},
        {"32-bit BMP", TwoByTwoBmp(32), false, {}, "Failed to decode texture 32-bit BMP: not a BMP file the engine reads"},
        {"TGA", TwoByOneTga(), true, {30, 20, 10, 40}, nullptr},
        {"colour PNM", Text("P6\n# made by hand\n2 1\n255\n\x0a\x14\x1e\x28\x32\x3c"), true, {30, 20, 10, 255},
         nullptr},
        {"grey PNM of 4-bit samples", Text("P5 1 1 15\n\x05"), true, {85, 85, 85, 255}, nullptr},
        {"16-bit PNM", Text("P5 1 1 65535\n\x01\x02"), false, {},
         "Failed to decode texture 16-bit PNM: 16-bit PNM samples are not read"},
        {"PNM with a long width", Text("P5 12345678901234567890123 1 255\n\x01"), false, {},
         "Texture file PNM with a long width is not an image that can be read: the PNM header's width is too large"},
        {"PNM without white space after its numbers", Text("P5 1 1 255"), false, {},
         "Texture file PNM without white space after its numbers is not an image that can be read: the PNM header does not end in white space"},
        {"PNM of largest value 0", Text("P5 1 1 0\n\x01"), false, {},
         "the PNM header's largest sample value is not between 1 and 65535"},
        {"short PNM", Text("P6 2 2 255\n\x01\x02\x03"), false, {},
         "Failed to decode texture short PNM: the PNM file is shorter than its 12 bytes of samples"},
        // Seven 8-bit channels of 2 x 2 pixels, raw, darker than their white
        // matte allows: not read at all (the library's reader would convert a
        // negative number to a byte).
        {"PSD", std::vector<uint8_t>{'8',  'B',  'P',  'S',  0,    1,    0,    0,    0,    0,    0,    0,
                                     0,    7,    0,    0,    0,    2,    0,    0,    0,    2,    0,    8,
                                     0,    3,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                     0,    0,    0,    0,    0,    0x3d, 1,    2,    3,    4,    5,    6,
                                     7,    8,    9,    0xa,  0xb},
         false, {}, "Texture file PSD is not an image that can be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        SPlainImage image;
        EXPECT_EQ(DecodePlainImage(c.file.data(), c.file.size(), 64, c.what, image), c.decodes);
        if (c.decodes)
        {
            ASSERT_GE(image.pixels.size(), 4u);
            EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 4), c.firstPixel);
            EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height) * 4);
        }
        else
        {
            EXPECT_TRUE(image.pixels.empty());
            EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "nothing logged" : log.Lines().back());
        }
    }
}

// Sizes come from the headers: the PNG header, a JPEG's frame segment after
// the segments before it, the BMP header; sizes no decoder takes are no size.
TEST(PlainImageTest, SizesComeFromTheHeaderAndStopAtTheDecodableLimit)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool sized;
        int width, height;
    };
    // A JPEG start: an application segment of 16 bytes, then a frame of 300 x 200.
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    jpeg.resize(jpeg.size() + 14, 0);
    const std::vector<uint8_t> frame = {0xFF, 0xC2, 0x00, 0x11, 0x08, 0x00, 200, 0x01, 0x2C, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    jpeg.insert(jpeg.end(), frame.begin(), frame.end());
    std::vector<uint8_t> hugeJpeg = jpeg;
    hugeJpeg[20 + 5] = 0x40; // 16384 rows of 16384 columns
    hugeJpeg[20 + 6] = 0x00;
    hugeJpeg[20 + 7] = 0x40;
    hugeJpeg[20 + 8] = 0x00;
    std::vector<uint8_t> noFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02};
    const Case cases[] = {
        {"PNG", EncodeGreyPng(7, 3), true, 7, 3},
        {"progressive JPEG after an application segment", jpeg, true, 300, 200},
        {"JPEG of 16384 x 16384: more pixels than a picture may have", hugeJpeg, false, 0, 0},
        {"JPEG with scan data before any frame", noFrame, false, 0, 0},
        {"BMP", TwoByTwoBmp(24), true, 2, 2},
        {"PNM", Text("P6 # comment\n 300 200 255\n"), true, 300, 200},
        {"PNM whose height has 23 digits", Text("P5 1 12345678901234567890123 255\n"), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        int width = 0, height = 0;
        EXPECT_EQ(ReadPlainImageSize(c.file.data(), c.file.size(), width, height), c.sized) << c.what;
        if (c.sized)
        {
            EXPECT_EQ(width, c.width) << c.what;
            EXPECT_EQ(height, c.height) << c.what;
        }
    }
}
