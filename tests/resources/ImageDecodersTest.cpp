// The PNG and JPEG loaders on whole streams, and the JPEG writer. Fixture
// images are made here with stb_image_write (an encoder independent of the
// code under test); the writer's output is read back by the JPEG loader.
#include "resources/ImageDecoders.h"
#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "platform/jpeg/JpegWriter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

using namespace Tarvo;
using Bytes = std::vector<uint8_t>;

namespace
{
// Pixels written out by hand are encoded in memory, decoded by the PNG or JPEG loader, and
// compared with the expected bytes. The encoders call Append once per piece of output, and it adds
// the piece to the Bytes passed as context. PNG results are compared exactly, as alpha, red,
// green, blue; JPEG results are red, green, blue and get a tolerance, as the format loses detail.
// For failing input, the tests shorten a stream or patch header bytes found through FindMarker or
// a fixed offset, then expect null along with a logged message, a reason or an error code.
void Append(void* context, void* data, int size)
{
    auto* bytes = static_cast<Bytes*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Takes tightly packed rows, so the stride is width * channels. The check is an EXPECT because
// GoogleTest's ASSERT macros return without a value and cannot stand in a function that returns
// one.
Bytes EncodePng(int width, int height, int channels, const Bytes& pixels)
{
    Bytes out;
    EXPECT_NE(stbi_write_png_to_func(&Append, &out, width, height, channels, pixels.data(), width * channels),
              0);
    return out;
}

Bytes EncodeJpeg(int width, int height, int channels, const Bytes& pixels, int quality)
{
    Bytes out;
    EXPECT_NE(stbi_write_jpg_to_func(&Append, &out, width, height, channels, pixels.data(), quality), 0);
    return out;
}

// The pixel's length sets the channel count: Solid(8, 8, {77}) gives 64 grey bytes, and three
// values per pixel give 192.
Bytes Solid(int width, int height, std::vector<uint8_t> pixel)
{
    Bytes out;
    for (int i = 0; i < width * height; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

std::shared_ptr<IStreamReader> Stream(const Bytes& bytes)
{
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "image");
}

// The offset of the first marker 0xFF, code; npos when there is none.
size_t FindMarker(const Bytes& bytes, uint8_t code)
{
    // Written as i + 1 < size rather than i < size - 1, which would wrap around for an empty
    // vector. The search compares raw byte pairs and does not step from segment to segment, so it
    // returns the first pair that matches.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == code)
            return i;
    return std::string::npos;
}

// The offset of the PNG header chunk's width field.
constexpr size_t kPngWidthOffset = 16;

// Writes the highest byte first, with shifts of 24, 16, 8 and 0: 8192 (0x2000) becomes 00 00 20
// 00. The four bytes must already exist. The chunk's CRC is not updated, so tests that patch a
// header rely on the decoder reporting the size and not a checksum.
void PutBigEndian32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}
} // namespace

TEST(ImageDecodersTest, PngComesOutAsArgbInRowOrder)
{
    // Three pixels on the top row, three below, alpha 255, 128 and 0 included.
    const Bytes rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                        10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 255};
    const auto image = PNG::Load(Stream(EncodePng(3, 2, 4, rgba)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bytesPerPixel, 4);
    // 3 * 2 pixels of 4 bytes.
    EXPECT_EQ(image->dataSize, 24);
    EXPECT_EQ(image->format, "PNG");
    EXPECT_EQ(image->levels, 1);
    // Alpha moves to the front and the colours stay as they were: 0, 255, 0, 128 becomes 128, 0,
    // 255, 0. The third pixel has alpha 0 and still keeps its blue of 255, so colours are not
    // multiplied by alpha.
    const Bytes argb = {255, 255, 0,  0,  128, 0,  255, 0,  0,   0,  0,   255,
                        40,  10,  20, 30, 80,  50, 60,  70, 255, 90, 100, 110};
    EXPECT_EQ(image->data, argb);
}

TEST(ImageDecodersTest, PngWithoutAlphaIsOpaque)
{
    const auto rgb = PNG::Load(Stream(EncodePng(2, 1, 3, {1, 2, 3, 4, 5, 6})));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->data, (Bytes{255, 1, 2, 3, 255, 4, 5, 6}));

    // One grey channel is copied to the three colours behind an added alpha: 7 becomes 255, 7, 7,
    // 7.
    const auto grey = PNG::Load(Stream(EncodePng(2, 1, 1, {7, 200})));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->data, (Bytes{255, 7, 7, 7, 255, 200, 200, 200}));
}

TEST(ImageDecodersTest, JpegComesOutAsRgb)
{
    const auto colour = JPG::Load(Stream(EncodeJpeg(16, 8, 3, Solid(16, 8, {200, 40, 90}), 100)));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->width, 16);
    EXPECT_EQ(colour->height, 8);
    EXPECT_EQ(colour->bytesPerPixel, 3);
    EXPECT_EQ(colour->dataSize, 16 * 8 * 3);
    // Fatal on purpose: the loop below reads three bytes at a time and needs a size that is a
    // multiple of 3.
    ASSERT_EQ(colour->data.size(), size_t(16 * 8 * 3));
    EXPECT_EQ(colour->format, "JPEG");
    EXPECT_EQ(colour->levels, 1);
    for (size_t i = 0; i < colour->data.size(); i += 3)
    {
        // Even at quality 100 the colour conversion and the transform round, so a flat colour may
        // come back slightly off.
        EXPECT_NEAR(colour->data[i], 200, 4);
        EXPECT_NEAR(colour->data[i + 1], 40, 4);
        EXPECT_NEAR(colour->data[i + 2], 90, 4);
    }

    // A grey JPEG is expanded to three equal bytes per pixel.
    const auto grey = JPG::Load(Stream(EncodeJpeg(8, 8, 1, Solid(8, 8, {77}), 100)));
    ASSERT_NE(grey, nullptr);
    ASSERT_EQ(grey->bytesPerPixel, 3);
    for (size_t i = 0; i < grey->data.size(); i += 3)
    {
        // The level may be off by rounding, but the three copies must be exactly equal.
        EXPECT_NEAR(grey->data[i], 77, 2);
        EXPECT_EQ(grey->data[i], grey->data[i + 1]);
        EXPECT_EQ(grey->data[i], grey->data[i + 2]);
    }
}

TEST(ImageDecodersTest, DecodingStartsAtTheStreamPosition)
{
    // Three bytes that belong to no image go in front. A loader that started at offset 0 would
    // take them for the signature and fail.
    Bytes bytes = {'x', 'y', 'z'};
    const Bytes png = EncodePng(1, 1, 4, {9, 8, 7, 6});
    bytes.insert(bytes.end(), png.begin(), png.end());
    auto stream = Stream(bytes);
    stream->Seek(3);
    const auto image = PNG::Load(stream);
    ASSERT_NE(image, nullptr);
    // The pixel 9, 8, 7, 6 with its alpha moved to the front.
    EXPECT_EQ(image->data, (Bytes{6, 9, 8, 7}));
}

TEST(ImageDecodersTest, UnusableStreamsGiveNothing)
{
    // Both files are valid in themselves. The JPEG serves as wrong input for the PNG loader, and
    // the PNG is cut down to its 8-byte signature.
    const Bytes png = EncodePng(2, 2, 4, Solid(2, 2, {1, 2, 3, 4}));
    const Bytes jpeg = EncodeJpeg(8, 8, 3, Solid(8, 8, {1, 2, 3}), 90);
    const Bytes garbage(64, 0x5A);
    const struct
    {
        const char* what;
        std::shared_ptr<IStreamReader> stream;
        const char* message;
    } jpegCases[] = {
        {"no stream", nullptr, "no stream"},
        {"empty stream", Stream({}), "the stream is empty"},
        {"garbage", Stream(garbage), "not a JPEG stream"},
        {"JPEG signature only", Stream({0xFF, 0xD8, 0xFF}), ""},
    };
    for (const auto& c : jpegCases)
    {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a message logged by an earlier case cannot satisfy
        // this one.
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(JPG::Load(c.stream), nullptr);
        EXPECT_TRUE(log.Contains(std::string("Failed to load JPG image with error: ") + c.message));
    }

    // The PNG loader logs its decoder failures as numbers. Garbage and a JPEG fail with the same
    // one, a bare signature with another.
    const struct
    {
        std::shared_ptr<IStreamReader> stream;
        const char* message;
    } pngCases[] = {
        {nullptr, "no stream"},
        {Stream({}), "the stream is empty"},
        {Stream(garbage), "28"},
        {Stream(jpeg), "28"},
        {Stream(Bytes(png.begin(), png.begin() + 8)), "27"},
    };
    for (const auto& c : pngCases)
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(PNG::Load(c.stream), nullptr);
        EXPECT_TRUE(log.Contains(std::string("Failed to load PNG image with error: ") + c.message));
    }
}

TEST(ImageDecodersTest, JpegLoaderTakesPngToo)
{
    const Bytes png = EncodePng(2, 1, 4, {10, 20, 30, 40, 50, 60, 70, 0});
    const auto image = JPG::Load(Stream(png));
    ASSERT_NE(image, nullptr);
    // The format names the loader, not the file's real type: a PNG read this way is reported as
    // "JPEG".
    EXPECT_EQ(image->format, "JPEG");
    EXPECT_EQ(image->bytesPerPixel, 3);
    // Alpha is dropped without being applied: the second pixel, with alpha 0, still gives 50, 60,
    // 70.
    EXPECT_EQ(image->data, (Bytes{10, 20, 30, 50, 60, 70}));
}

// Every shortened stream either fails or still gives a whole, consistent image
// (a JPEG decoder may fill missing entropy data); nothing reads out of bounds.
TEST(ImageDecodersTest, TruncatedStreamsAreSafe)
{
    Bytes pixels;
    // The channels run differently so that the compressed data is varied. The casts keep the low
    // byte: at i = 40, i * 7 is 280 and is stored as 24.
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i * 3)});
    const Bytes png = EncodePng(16, 16, 4, pixels);
    // The same picture without alpha, for the three-channel JPEG.
    Bytes rgb;
    for (size_t i = 0; i < pixels.size(); i += 4)
        rgb.insert(rgb.end(), {pixels[i], pixels[i + 1], pixels[i + 2]});
    const Bytes jpeg = EncodeJpeg(16, 16, 3, rgb, 85);

    Tarvo::Test::LogCapture log;
    size_t pngFailures = 0;
    // Runs from the empty stream up to one byte short of the whole file; the complete file is not
    // among the cases.
    for (size_t length = 0; length < png.size(); ++length)
    {
        SCOPED_TRACE(length);
        const auto image = PNG::Load(Stream(Bytes(png.begin(), png.begin() + long(length))));
        if (!image)
        {
            // Counted rather than required for each length, because a cut close to the end may
            // leave the pixel data complete and still decode.
            ++pngFailures;
            continue;
        }
        EXPECT_TRUE(IsConsistentImage(*image, 4));
        EXPECT_EQ(image->width, 16);
    }
    // Without its compressed pixels a PNG never decodes.
    EXPECT_GT(pngFailures, png.size() / 2);

    // A JPEG cut anywhere fails: missing entropy data is not filled in.
    for (size_t length = 0; length < jpeg.size(); ++length)
    {
        SCOPED_TRACE(length);
        EXPECT_EQ(JPG::Load(Stream(Bytes(jpeg.begin(), jpeg.begin() + long(length)))), nullptr);
    }
}

TEST(ImageDecodersTest, HostileJpegTablesFailCleanly)
{
    const Bytes jpeg = EncodeJpeg(16, 16, 3, Solid(16, 16, {90, 30, 200}), 80);
    // The undamaged file must decode first; otherwise the failures below would prove nothing about
    // the damage.
    ASSERT_NE(JPG::DecodeMemory(jpeg.data(), jpeg.size()), nullptr);
    // 0xC4 marks a Huffman table segment.
    const size_t table = FindMarker(jpeg, 0xC4);
    ASSERT_NE(table, std::string::npos);
    // Code counts (after the marker, the length and the class byte) that add
    // up to more symbols than a table holds.
    Bytes counts = jpeg;
    // The 16 counts start at +5: two bytes of marker, two of length, one of class. At 255 each
    // they add up to 4080 symbols, while a table holds at most 256.
    for (size_t i = 0; i < 16; ++i)
        counts[table + 5 + i] = 0xFF;
    // A table length that runs past the end of the file.
    Bytes length = jpeg;
    // The high byte of the segment's length, which now claims at least 65280 bytes in a file far
    // smaller than that.
    length[table + 2] = 0xFF;
    // A frame of 0 components, and one of 0 lines.
    Bytes components = jpeg;
    // In a frame header the component count follows marker (2), length (2), precision (1), height
    // (2) and width (2), hence +9.
    components[FindMarker(jpeg, 0xC0) + 9] = 0;
    Bytes lines = jpeg;
    lines[FindMarker(jpeg, 0xC0) + 5] = 0;
    lines[FindMarker(jpeg, 0xC0) + 6] = 0;
    for (const Bytes* file : {&counts, &length, &components, &lines})
    {
        // Declared inside the loop, so that a reason left by one damaged file cannot pass for the
        // next.
        std::string reason;
        EXPECT_EQ(JPG::DecodeMemory(file->data(), file->size(), &reason), nullptr);
        EXPECT_FALSE(reason.empty());
    }
}

TEST(ImageDecodersTest, ImagesAboveTheSizeLimitAreRefused)
{
    // 16384 pixels wide is still taken.
    const Bytes wide = EncodePng(kMaxImageDimension, 1, 1, Bytes(size_t(kMaxImageDimension), 3));
    const auto image = PNG::Load(Stream(wide));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, kMaxImageDimension);
    // The file holds one grey byte per pixel, but the decoded image has four, so the size is 16384
    // * 4 = 65536.
    EXPECT_EQ(image->dataSize, kMaxImageDimension * 4);

    // One more pixel in the PNG header is refused.
    Bytes png = EncodePng(1, 1, 4, {1, 2, 3, 4});
    PutBigEndian32(png, kPngWidthOffset, uint32_t(kMaxImageDimension) + 1);
    EXPECT_EQ(PNG::Load(Stream(png)), nullptr);
    Bytes rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    // Load only returns null; calling the decoder directly shows that the size was the cause and
    // not some other damage.
    EXPECT_EQ(DecodePng(png.data(), png.size(), rgba, width, height), kPngErrorImageSize);

    // Also in a JPEG frame header (height at +5, width at +7 from the marker).
    Bytes jpeg = EncodeJpeg(8, 8, 3, Solid(8, 8, {1, 2, 3}), 90);
    const size_t frame = FindMarker(jpeg, 0xC0);
    ASSERT_NE(frame, std::string::npos);
    // 16385 is 0x4001, stored as 0x40 and 0x01. The height stays 8, so the width alone causes the
    // refusal.
    jpeg[frame + 7] = uint8_t((kMaxImageDimension + 1) >> 8);
    jpeg[frame + 8] = uint8_t(kMaxImageDimension + 1);
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(JPG::Load(Stream(jpeg)), nullptr);
        EXPECT_TRUE(log.Contains("Failed to load JPG image with error: "));
    }

    // Sides within the limit but more pixels than the engine takes.
    jpeg[frame + 5] = uint8_t(kMaxImageDimension >> 8);
    // 16384 is 0x4000, so each side passes the limit by itself, but together they make 268435456
    // pixels. The text of the reason tells this refusal from the others.
    jpeg[frame + 6] = uint8_t(kMaxImageDimension);
    jpeg[frame + 7] = uint8_t(kMaxImageDimension >> 8);
    jpeg[frame + 8] = uint8_t(kMaxImageDimension);
    std::string reason;
    EXPECT_EQ(JPG::DecodeMemory(jpeg.data(), jpeg.size(), &reason), nullptr);
    EXPECT_NE(reason.find("above what the engine takes"), std::string::npos) << reason;

    // A small file claiming a size its data cannot hold is refused before
    // the pixels' memory is taken.
    jpeg[frame + 5] = jpeg[frame + 7] = 4000 >> 8;
    // 4000 is 0x0FA0: the high byte is 15 and the low byte 160. 4000 by 4000 is within the pixel
    // limit, so this reaches the check against the file's length.
    jpeg[frame + 6] = jpeg[frame + 8] = uint8_t(4000 & 255);
    EXPECT_EQ(JPG::DecodeMemory(jpeg.data(), jpeg.size(), &reason), nullptr);
    EXPECT_NE(reason.find("too short for the image size"), std::string::npos) << reason;

    Bytes small = EncodePng(1, 1, 4, {1, 2, 3, 4});
    // 8192 by 8192 passes the size check, which shows in the different error code: here the data
    // is too short for 67108864 pixels, whereas 16385 above is refused as a size.
    PutBigEndian32(small, kPngWidthOffset, 8192);
    PutBigEndian32(small, kPngWidthOffset + 4, 8192);
    EXPECT_EQ(DecodePng(small.data(), small.size(), rgba, width, height), kPngErrorDataSize);
}

TEST(JpegWriterTest, WritesBaselineJpegWithSubsampledChroma)
{
    // With chroma halved both ways, JPEG works in blocks of 16 by 16 pixels. 33 by 17 is one pixel
    // over in each direction, so the writer must pad the last column and row of blocks.
    const int width = 33;
    const int height = 17;
    Bytes rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {uint8_t(x * 7), uint8_t(y * 15), 128});

    Bytes jpeg;
    ASSERT_TRUE(Platform::EncodeJpegRGB(rgb.data(), rgb.size(), width, height, Platform::kJpegQuality, jpeg));
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    // A JPEG begins with the marker FF D8 and ends with FF D9, so this shows that the output is
    // complete.
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    // A baseline frame (no progressive frame), 3 components, luminance
    // sampled 2 by 2 against the chroma planes.
    const size_t frame = FindMarker(jpeg, 0xC0);
    ASSERT_NE(frame, std::string::npos);
    EXPECT_EQ(FindMarker(jpeg, 0xC2), std::string::npos);
    // Height comes before width in the frame header, both with the high byte first.
    EXPECT_EQ(jpeg[frame + 5] * 256 + jpeg[frame + 6], height);
    EXPECT_EQ(jpeg[frame + 7] * 256 + jpeg[frame + 8], width);
    EXPECT_EQ(jpeg[frame + 9], 3);
    // The component entries start at +10 and take three bytes each: id, sampling, quantisation
    // table. The sampling bytes are therefore at +11, +14 and +17, with the horizontal factor in
    // the upper four bits and the vertical one in the lower.
    EXPECT_EQ(jpeg[frame + 11], 0x22);
    EXPECT_EQ(jpeg[frame + 14], 0x11);
    EXPECT_EQ(jpeg[frame + 17], 0x11);

    const auto decoded = JPG::DecodeMemory(jpeg.data(), jpeg.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, width);
    EXPECT_EQ(decoded->height, height);
    ASSERT_EQ(decoded->data.size(), rgb.size());
    // The largest error of any single channel value, so that one badly decoded block cannot hide
    // in an average.
    int worst = 0;
    for (size_t i = 0; i < rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(decoded->data[i]) - int(rgb[i])));
    EXPECT_LE(worst, 24); // smooth gradients at quality 85

    // Above quality 90 the chroma planes are kept whole.
    ASSERT_TRUE(Platform::EncodeJpegRGB(rgb.data(), rgb.size(), width, height, 95, jpeg));
    // The vector still held the first file when it was passed in. Finding 0x11 in the first frame
    // also shows that the writer replaces old content: with appended output, the search would meet
    // the earlier 0x22.
    EXPECT_EQ(jpeg[FindMarker(jpeg, 0xC0) + 11], 0x11);
}

TEST(JpegWriterTest, RefusesInconsistentInput)
{
    // Exactly the 48 bytes a 4 by 4 image needs, so one byte less is already too few.
    const Bytes rgb(4 * 4 * 3, 100);
    const struct
    {
        const char* what;
        const uint8_t* data;
        size_t size;
        int width;
        int height;
        int quality;
    } cases[] = {
        {"no pixels", nullptr, 0, 4, 4, 85},
        {"too few bytes", rgb.data(), rgb.size() - 1, 4, 4, 85},
        {"zero width", rgb.data(), rgb.size(), 0, 4, 85},
        {"negative height", rgb.data(), rgb.size(), 4, -4, 85},
        {"above the size limit", rgb.data(), rgb.size(), kMaxImageDimension + 1, 1, 85},
        {"quality 0", rgb.data(), rgb.size(), 4, 4, 0},
        {"quality 101", rgb.data(), rgb.size(), 4, 4, 101},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so the check below shows that a refusal empties the output instead of
        // leaving old bytes that could be taken for a file.
        Bytes out = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(Platform::EncodeJpegRGB(c.data, c.size, c.width, c.height, c.quality, out, &error));
        EXPECT_TRUE(out.empty());
        // The cases share only this opening of the message, so the test does not depend on the
        // wording of the individual reasons.
        EXPECT_NE(error.find("JPEG encoding refused"), std::string::npos) << error;
    }
}
