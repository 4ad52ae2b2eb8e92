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
