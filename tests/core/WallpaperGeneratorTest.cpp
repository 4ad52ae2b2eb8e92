// The image toolbox and the wallpaper generator: conversions, the bilinear
// resize (values worked out by hand), cropping and logo blending with their
// bounds, loading through the file system, and whole wallpapers written to a
// desktop folder of the test's own. Fixture images are encoded here with
// stb_image_write and the wallpapers read back with stb_image directly.
#include "resources/WallpaperGenerator.h"
#include "core/ImageData.h"
#include "core/Kelm.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

using namespace Tarvo;
namespace WG = Tarvo::WallpaperGenerator;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Pixel = std::vector<int>;

namespace
{
using Fill = std::function<Pixel(int x, int y)>;

// Stores the pixels row by row from the top, calling fill once for each. The fill must return
// exactly bytesPerPixel values, because dataSize is computed from the dimensions and would
// otherwise disagree with the length of data.
std::shared_ptr<SImageData> MakeImage(int width, int height, int bytesPerPixel, const Fill& fill)
{
    auto image = std::make_shared<SImageData>();
    image->width = width;
    image->height = height;
    image->bytesPerPixel = bytesPerPixel;
    image->dataSize = width * height * bytesPerPixel;
    // Every size other than 3 is named ARGB, including the two-byte image that the conversion test
    // uses as a bad one.
    image->format = bytesPerPixel == 3 ? "RGB" : "ARGB";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int value : fill(x, y))
                image->data.push_back(uint8_t(value));
    return image;
}

// The number of components sets the pixel size: {1, 2, 3} makes an RGB image, {255, 9, 9, 9} an
// ARGB one with alpha first. Capturing the pixel by reference is enough because MakeImage finishes
// with the lambda before it returns.
std::shared_ptr<SImageData> Solid(int width, int height, const Pixel& pixel)
{
    return MakeImage(width, height, int(pixel.size()), [&](int, int) { return pixel; });
}

// Returns the bytes in stored order, so an ARGB pixel begins with its alpha. For example, (2, 1)
// in an RGB image 4 wide starts at byte (1 * 4 + 2) * 3 = 18. Nothing is checked, so x and y must
// lie inside the image.
Pixel At(const SImageData& image, int x, int y)
{
    const size_t offset = (size_t(y) * size_t(image.width) + size_t(x)) * size_t(image.bytesPerPixel);
    return Pixel(image.data.begin() + long(offset), image.data.begin() + long(offset) + image.bytesPerPixel);
}

// Images every operation refuses: no size, too few bytes (in the header or in
// the array), wider than the limit.
std::vector<std::pair<const char*, std::shared_ptr<SImageData>>> InconsistentRgbImages()
{
    // Each image starts out consistent, 4 x 4 x 3 = 48 bytes in this case, and then gets one kind
    // of defect, so a refusal can be traced to a single rule. The images are built afresh on each
    // call, and callers may change them.
    auto noWidth = Solid(4, 4, {1, 2, 3});
    noWidth->width = 0;
    auto shortHeader = Solid(4, 4, {1, 2, 3});
    // The header says 47 bytes while the array holds 48. The next image has it the other way
    // round, so both numbers have to be checked.
    shortHeader->dataSize -= 1;
    auto shortArray = Solid(4, 4, {1, 2, 3});
    shortArray->data.pop_back();
    auto claimsMore = Solid(4, 4, {1, 2, 3});
    // Five rows need 60 bytes, but header and array agree on 48.
    claimsMore->height = 5;
    // Header and array are in order here, so only the limit on the dimensions can refuse this
    // image.
    auto tooWide = Solid(kMaxImageDimension + 1, 2, {1, 2, 3});
    auto overflowing = Solid(2, 2, {1, 2, 3});
    // INT_MAX * INT_MAX * 3 is about 1.4e19, too much even for a signed 64-bit integer. The
    // dimensions have to be checked before they are multiplied.
    overflowing->width = INT_MAX;
    overflowing->height = INT_MAX;
    return {{"no width", noWidth},       {"short data size", shortHeader},
            {"short array", shortArray}, {"more rows claimed", claimsMore},
            {"too wide", tooWide},       {"overflowing size", overflowing}};
}

// The stb_image_write callback. It may be called several times for one picture, so it appends. The
// context must point to a Bytes object.
void Append(void* context, void* data, int size)
{
    auto* bytes = static_cast<Bytes*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// An RGBA PNG of the fill (which gives red, green, blue, alpha).
Bytes EncodePng(int width, int height, const Fill& fill)
{
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int value : fill(x, y))
                pixels.push_back(uint8_t(value));
    Bytes out;
    // The last argument is the stride: rows are packed at four bytes per pixel. EXPECT is used
    // because the ASSERT macros return without a value and cannot stand in a function that returns
    // one.
    EXPECT_NE(stbi_write_png_to_func(&Append, &out, width, height, 4, pixels.data(), width * 4), 0);
    return out;
}

Bytes EncodeJpeg(int width, int height, const Pixel& rgb)
{
    Bytes pixels;
    for (int i = 0; i < width * height; ++i)
        for (int value : rgb)
            pixels.push_back(uint8_t(value));
    Bytes out;
    // The highest quality setting keeps the single colour close to what was asked for, so the test
    // that reads it back can use a tolerance of 4.
    EXPECT_NE(stbi_write_jpg_to_func(&Append, &out, width, height, 3, pixels.data(), 100), 0);
    return out;
}

// Replaces an existing file, but does not create missing folders, so the parent must exist.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty result. DecodeJpegFile then has nothing to decode
// and returns nullopt, which its callers catch with an ASSERT.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A decoded JPEG file, read with stb_image.
struct SDecoded
{
    int width = 0;
    int height = 0;
    Bytes rgb;
    Pixel At(int x, int y) const
    {
        const size_t offset = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
    }
};

std::optional<SDecoded> DecodeJpegFile(const std::string& path)
{
    const Bytes bytes = ReadFile(path);
    SDecoded decoded;
    int channels = 0;
    // The final 3 asks for RGB output whatever the file holds. The channel count reported through
    // the pointer is the file's own and is not used.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &decoded.width, &decoded.height, &channels, 3);
    if (pixels == nullptr)
        return std::nullopt;
    // The pixels are copied because the buffer belongs to stb_image and is freed on the next line.
    decoded.rgb.assign(pixels, pixels + size_t(decoded.width) * size_t(decoded.height) * 3);
    stbi_image_free(pixels);
    return decoded;
}

// Each channel within tolerance of the expected colour (JPEG is lossy).
::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance = 12)
{
    for (size_t c = 0; c < 3; ++c)
    {
        // Pixel holds ints, so the difference can go below zero before abs is taken. With bytes
        // promoted back to a byte type it would wrap.
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << "), expected ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
    }
    return ::testing::AssertionSuccess();
}

// Every file below the folder, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    // Folders are left out, so an empty Desktop folder counts as no output at all. The order of a
    // directory iterator is unspecified, which does not matter while the tests expect one file at
    // most.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), folder).string());
    return files;
}
} // namespace

// ---- Conversions

TEST(WallpaperImageTest, ConversionsAddAndDropAlpha)
{
    auto rgb = Solid(1, 1, {10, 20, 30});
    // Values that are easy to recognise show that a conversion carries the other header fields
    // over and does not reset them.
    rgb->levels = 3;
    rgb->dpi = 72.5f;
    const auto argb = WG::ToARGB(rgb);
    ASSERT_NE(argb, nullptr);
    // Alpha goes in front as 255, fully opaque, and the colour bytes keep their order.
    EXPECT_EQ(argb->data, (Bytes{255, 10, 20, 30}));
    EXPECT_EQ(argb->format, "ARGB");
    EXPECT_EQ(argb->bytesPerPixel, 4);
    EXPECT_EQ(argb->dataSize, 4);
    EXPECT_EQ(argb->levels, 3);
    EXPECT_EQ(argb->dpi, 72.5f);

    argb->data[0] = 7; // the alpha byte is dropped whatever it is
    const auto back = WG::ToRGB(argb);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data, (Bytes{10, 20, 30}));
    EXPECT_EQ(back->format, "RGB");
    EXPECT_EQ(back->bytesPerPixel, 3);
    EXPECT_EQ(back->dataSize, 3);
    EXPECT_EQ(back->levels, 3);
    EXPECT_EQ(back->dpi, 72.5f);

    // Same layout: a new copy with the layout's name.
    const auto copy = WG::ToRGB(back);
    ASSERT_NE(copy, nullptr);
    // Even when there is nothing to convert the result is a separate object, so changing it leaves
    // the source alone. ResizeRGB and CropRGB differ here: they can hand back the input itself.
    EXPECT_NE(copy, back);
    EXPECT_EQ(copy->data, back->data);
    auto png = Solid(2, 1, {1, 2, 3, 4});
    // A four-byte image can carry the name of the file type it came from. Its bytes are already in
    // ARGB order, so only the name changes.
    png->format = "PNG";
    const auto argbCopy = WG::ToARGB(png);
    ASSERT_NE(argbCopy, nullptr);
    EXPECT_EQ(argbCopy->format, "ARGB");
    EXPECT_EQ(argbCopy->data, png->data);
}

TEST(WallpaperImageTest, ConversionsRefuseEmptyAndInconsistentImages)
{
    EXPECT_EQ(WG::ToRGB(nullptr), nullptr);
    EXPECT_EQ(WG::ToARGB(nullptr), nullptr);

    auto images = InconsistentRgbImages();
    // This image agrees with its own header. It is refused because two bytes per pixel is neither
    // of the layouts the conversions know.
    images.emplace_back("two bytes per pixel", Solid(2, 2, {1, 2}));
    for (const auto& [what, image] : images)
    {
        SCOPED_TRACE(what);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(WG::ToRGB(image), nullptr);
        EXPECT_EQ(WG::ToARGB(image), nullptr);
        // One message for each of the two conversions. The log is captured anew in every round, so
        // the count does not add up over the images.
        EXPECT_EQ(log.Count("refused an image"), 2u);
    }
}

// ---- Resize

TEST(WallpaperImageTest, ResizeTwoByTwoToFourByFour)
{
    // Source pixels (0, 0), (1, 0), (0, 1), (1, 1).
    const Pixel p00 = {10, 0, 255}, p10 = {101, 50, 0}, p01 = {200, 100, 0}, p11 = {41, 201, 255};
    // The four colours differ in every channel from their direct neighbours, so swapped weights,
    // rows or columns change the expected numbers.
    auto source = MakeImage(
        2, 2, 3, [&](int x, int y) { return y == 0 ? (x == 0 ? p00 : p10) : (x == 0 ? p01 : p11); });
    source->levels = 2;
    source->dpi = 96.0f;

    // Target column x lies x/4 of the way from the left source column to the right one, and rows
    // work alike. Column 3 is therefore three quarters right, and the right and bottom source
    // pixels are never reached in full.
    const auto resized = WG::ResizeRGB(source, 4, 4);
    ASSERT_NE(resized, nullptr);
    // A refused resize returns the source, so a different pointer shows that the scaling was
    // carried out.
    ASSERT_NE(resized, source);
    EXPECT_EQ(resized->width, 4);
    EXPECT_EQ(resized->height, 4);
    EXPECT_EQ(resized->dataSize, 48);
    ASSERT_EQ(resized->data.size(), 48u);
    EXPECT_EQ(resized->bytesPerPixel, 3);
    EXPECT_EQ(resized->levels, 2);
    EXPECT_EQ(resized->dpi, 96.0f);

    // Steps 1/4 each way. Worked out by hand, every sum truncated:
    const struct
    {
        int x, y;
        Pixel expected;
    } cases[] = {
        {0, 0, p00},
        // 0.75 p00 + 0.25 p10 = (32.75, 12.5, 191.25)
        {1, 0, {32, 12, 191}},
        // 0.5 p00 + 0.5 p01 = (105, 50, 127.5)
        {0, 2, {105, 50, 127}},
        // a quarter of each = (88, 87.75, 127.5)
        {2, 2, {88, 87, 127}},
        // weights 1/16, 3/16, 3/16, 9/16 = (80.125, 141.1875, 159.375)
        {3, 3, {80, 141, 159}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(At(*resized, c.x, c.y), c.expected);
    }
}

TEST(WallpaperImageTest, ResizeToTheSameSizeGivesTheInputItself)
{
    const auto image = Solid(3, 2, {1, 2, 3});
    // Compares pointers: no copy is made, so writing to the result would also change the input.
    EXPECT_EQ(WG::ResizeRGB(image, 3, 2), image);
}

TEST(WallpaperImageTest, ResizeReadsOnlyInsideTheSource)
{
    // Large factors both ways, and a shrink; the address sanitizer sees any
    // read past the source.
    const auto source = MakeImage(3, 3, 3, [](int x, int y) { return Pixel{x * 100, y * 100, 50}; });
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{kMaxImageDimension, 2}, {2, 4000}, {1, 1}})
    {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const auto resized = WG::ResizeRGB(source, w, h);
        // The same pointer would mean that the request was refused, and the checks below would
        // then look at the source.
        ASSERT_NE(resized, source);
        EXPECT_TRUE(IsConsistentImage(*resized, 3));
        EXPECT_EQ(At(*resized, 0, 0), (Pixel{0, 0, 50}));
        const Pixel last = At(*resized, w - 1, h - 1);
        // Red in the source is 100x and green 100y, so neither exceeds 200, and a weighted mean
        // cannot exceed its inputs. A larger value must come from bytes that do not belong to
        // these pixels.
        EXPECT_LE(last[0], 200);
        EXPECT_LE(last[1], 200);
    }
}

TEST(WallpaperImageTest, ResizeRefusalsGiveTheInputBack)
{
    std::vector<std::pair<const char*, std::shared_ptr<SImageData>>> images = InconsistentRgbImages();
    // With a single column or row there is no second one to blend with, so such a source is
    // refused even though its header and data agree.
    images.emplace_back("one pixel wide", Solid(1, 5, {1, 2, 3}));
    images.emplace_back("one pixel high", Solid(5, 1, {1, 2, 3}));
    images.emplace_back("four bytes per pixel", Solid(4, 4, {1, 2, 3, 4}));
    images.emplace_back("no image", nullptr);
    for (const auto& [what, image] : images)
    {
        SCOPED_TRACE(what);
        Tarvo::Test::LogCapture log;
        // A refusal returns the same pointer, so a missing image comes back as null. Callers have
        // to compare the size of the result to learn whether it was scaled.
        EXPECT_EQ(WG::ResizeRGB(image, 8, 8), image);
        EXPECT_TRUE(log.Contains("Could not resize the image"));
    }

    // The source is in order here, so each refusal is due to the requested size: zero, negative,
    // or above the limit in one direction.
    const auto good = Solid(4, 4, {1, 2, 3});
    for (const auto& [w, h] :
         std::vector<std::pair<int, int>>{{0, 4}, {4, 0}, {-3, 4}, {kMaxImageDimension + 1, 4}, {4, INT_MAX}})
    {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(WG::ResizeRGB(good, w, h), good);
        EXPECT_TRUE(log.Contains("Could not resize the image"));
    }
}

// ---- Crop

TEST(WallpaperImageTest, CropBounds)
{
    // The third channel numbers the pixels from 0 to 99, so a crop that starts at the wrong place
    // or steps by the wrong row length shows at once.
    const auto image = MakeImage(10, 10, 3, [](int x, int y) { return Pixel{x, y, x + 10 * y}; });
    image->levels = 4;
    image->dpi = 300.0f;
    const struct
    {
        int x, y, w, h;
        bool valid;
    } cases[] = {
        {5, 5, 5, 5, true},        {5, 5, 6, 5, false},  {5, 5, 5, 6, false},  {0, 9, 10, 1, true},
        {9, 9, 1, 1, true},        {-1, 0, 3, 3, false}, {0, -1, 3, 3, false}, {0, 0, 0, 3, false},
        {0, 0, 3, -1, false},      {10, 0, 1, 1, false}, {0, 10, 1, 1, false}, {1, 0, INT_MAX, 1, false},
        {0, 1, 1, INT_MAX, false},
    };
    // The bound is inclusive: 5 + 5 = 10 just fits, 5 + 6 does not, and a start at 10 is outside
    // even for one pixel. In the INT_MAX rows start plus length overflows an int, so a plain
    // comparison of the sum could wrap and accept them.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        Tarvo::Test::LogCapture log;
        const auto cropped = WG::CropRGB(image, c.x, c.y, c.w, c.h);
        EXPECT_EQ(log.Contains("Could not crop the image"), !c.valid);
        if (!c.valid)
        {
            // A refused crop gives the input back, as the resize does, so the log is what tells
            // the two outcomes apart.
            EXPECT_EQ(cropped, image);
            continue;
        }
        ASSERT_NE(cropped, image);
        EXPECT_EQ(cropped->width, c.w);
        EXPECT_EQ(cropped->height, c.h);
        EXPECT_EQ(cropped->dataSize, c.w * c.h * 3);
        EXPECT_EQ(cropped->levels, 4);
        EXPECT_EQ(cropped->dpi, 300.0f);
        // ASSERT ends the test at the first wrong pixel, which avoids a report for each pixel of
        // the rectangle.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(At(*cropped, x, y), At(*image, c.x + x, c.y + y)) << x << ", " << y;
    }
    // A crop to the full size also returns the input itself, so an unchanged pointer alone does
    // not prove a refusal.
    EXPECT_EQ(WG::CropRGB(image, 0, 0, 10, 10), image);

    for (const auto& [what, bad] : InconsistentRgbImages())
    {
        SCOPED_TRACE(what);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(WG::CropRGB(bad, 0, 0, 1, 1), bad);
        EXPECT_TRUE(log.Contains("Could not crop the image"));
    }
}

// ---- Logos

TEST(WallpaperImageTest, LogoAlphaBlends)
{
    // The logo is three pixels wide and goes to x = 1, so the first background pixel stays
    // uncovered and must keep its colour.
    auto background = Solid(4, 1, {200, 100, 0});
    const std::vector<Pixel> logoPixels = {{0, 100, 250, 255}, {128, 100, 250, 255}, {255, 100, 250, 255}};
    const auto logo = MakeImage(3, 1, 4, [&](int x, int) { return logoPixels[size_t(x)]; });
    // The blend is done in place: the call returns nothing, and the image behind the pointer
    // changes. Results are truncated, as in the resize, so 149.8 becomes 149.
    WG::PutLogoOnBackground(background, logo, 1, 0);

    EXPECT_EQ(At(*background, 0, 0), (Pixel{200, 100, 0})); // outside the logo
    EXPECT_EQ(At(*background, 1, 0), (Pixel{200, 100, 0})); // alpha 0
    // a = 128/255: 200(1 - a) + 100a = 149.8, 100(1 - a) + 250a = 175.3, 255a = 128.0
    EXPECT_EQ(At(*background, 2, 0), (Pixel{149, 175, 128}));
    EXPECT_EQ(At(*background, 3, 0), (Pixel{100, 250, 255})); // alpha 255
}

TEST(WallpaperImageTest, LogoMustFitInside)
{
    // Fully opaque, and of a colour that differs from the background, so any placement leaves a
    // trace in the bytes.
    const auto logo = Solid(2, 2, {255, 9, 9, 9});
    const struct
    {
        int x, y;
        bool fits;
    } cases[] = {
        {0, 0, true},        {2, 2, true},        {3, 2, false},       {2, 3, false},
        {-1, 0, false},      {0, -1, false},      {4, 0, false},       {0, 4, false},
        {INT_MAX, 0, false}, {0, INT_MAX, false}, {INT_MIN, 0, false},
    };
    // A logo of 2 x 2 fits a 4 x 4 background at positions 0 to 2 in each direction. With INT_MAX
    // the position plus the logo's size overflows an int, so adding first and comparing afterwards
    // could let it through.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const auto background = Solid(4, 4, {1, 1, 1});
        const Bytes before = background->data;
        Tarvo::Test::LogCapture log;
        WG::PutLogoOnBackground(background, logo, c.x, c.y);
        EXPECT_EQ(log.Contains("Could not place the logo on given position"), !c.fits);
        // Checks both directions: a logo that fits must change the background, and a refused one
        // must not, not even in the part that would have overlapped.
        EXPECT_EQ(background->data == before, !c.fits);
    }

    // A logo larger than the background, placed where the generator would.
    {
        const auto background = Solid(4, 4, {1, 1, 1});
        const Bytes before = background->data;
        Tarvo::Test::LogCapture log;
        // A logo aligned to the right starts at background width minus logo width. Here that is 4
        // - 5 = -1, so an oversized logo arrives as a negative position.
        WG::PutLogoOnBackground(background, Solid(5, 2, {255, 9, 9, 9}), 4 - 5, 0);
        EXPECT_TRUE(log.Contains("Could not place the logo on given position"));
        EXPECT_EQ(background->data, before);
    }

    // Missing images and wrong pixel sizes change nothing, without a message.
    {
        const auto background = Solid(4, 4, {1, 1, 1});
        const Bytes before = background->data;
        Tarvo::Test::LogCapture log;
        WG::PutLogoOnBackground(nullptr, logo, 0, 0);
        WG::PutLogoOnBackground(background, nullptr, 0, 0);
        WG::PutLogoOnBackground(background, Solid(2, 2, {9, 9, 9}), 0, 0);
        WG::PutLogoOnBackground(Solid(4, 4, {1, 1, 1, 1}), logo, 0, 0);
        // Covers all four calls above. An absent logo is an ordinary case, so it must not fill the
        // log.
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(background->data, before);
    }

    // An inconsistent background or logo is refused with a message.
    for (const auto& [what, bad] : InconsistentRgbImages())
    {
        SCOPED_TRACE(what);
        Tarvo::Test::LogCapture log;
        const Bytes before = bad->data;
        WG::PutLogoOnBackground(bad, logo, 0, 0);
        EXPECT_TRUE(log.Contains("refused an image"));
        EXPECT_EQ(bad->data, before);
        // A 2 x 2 ARGB image has 16 bytes. Claiming 15 spoils the logo while the background is in
        // order, so the second message can only come from the check of the logo.
        auto badLogo = WG::ToARGB(Solid(2, 2, {1, 2, 3}));
        badLogo->dataSize = 15;
        const auto background = Solid(4, 4, {1, 1, 1});
        WG::PutLogoOnBackground(background, badLogo, 0, 0);
        // The log has been open since the top of the loop: one message for the bad background and
        // one for the bad logo.
        EXPECT_EQ(log.Count("refused an image"), 2u);
    }
}

// ---- Files

namespace
{
// Any two of these colours differ by at least 127 in some channel, far more than Near's default
// tolerance of 12, so compression noise cannot turn one into another.
const Pixel kGrey = {128, 128, 128};
const Pixel kBlue = {0, 0, 255};
const Pixel kOrange = {255, 128, 0};
const Pixel kRed = {255, 0, 0};
const Pixel kYellow = {255, 255, 0};
const Pixel kMagenta = {255, 0, 255};
const Pixel kWhite = {255, 255, 255};

// The colour is captured by value because the returned function outlives the call. Alpha stands
// last, the order EncodePng expects, whereas SImageData keeps it first.
Fill Opaque(const Pixel& rgb)
{
    return [rgb](int, int) { return Pixel{rgb[0], rgb[1], rgb[2], 255}; };
}

// A core with a file system over a game folder of fixture images, and the
// user's folders (HOME) in the same temporary folder.
class WallpaperFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only these three folders are made. Desktop and Documents are left to each test, because
        // their absence is itself a case.
        fs::create_directories(Game());
        fs::create_directories(m_dir / "home");
        fs::create_directories(m_dir / "config");
        // Must run before the setenv calls below, or the values to be restored would already be
        // the test's own.
        SaveEnv("HOME");
        SaveEnv("XDG_CONFIG_HOME");
        setenv("HOME", (m_dir / "home").c_str(), 1);
        // Both variables point into the temporary folder, so user folders found through them do
        // not depend on the account that runs the tests.
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);

        // 1024 x 768, grey with a blue band over the top 90 rows and an
        // orange band under the bottom 90: scaled to 1920 x 1440 and cropped
        // 180 rows from the top, both bands fall outside a 1920 x 1080 result.
        static const Bytes background = EncodePng(1024, 768,
                                                  [](int, int y)
                                                  {
                                                      // The scale from 1024 to 1920 is 1.875, so a band of
                                                      // 90 rows grows to about 169. That is less than the
                                                      // 180 rows cut at each end, and blue or orange in
                                                      // the result means that the scale or the crop is
                                                      // off.
                                                      const Pixel& c =
                                                          y < 90 ? kBlue : (y >= 768 - 90 ? kOrange : kGrey);
                                                      return Pixel{c[0], c[1], c[2], 255};
                                                  });
        // The encoded bytes are static, so the picture is encoded once per run, while each test
        // writes its own copy to disk.
        WriteFile(Game() + "/bg_forest.png", background);
        WriteFile(Game() + "/logo_red.png", EncodePng(64, 48, Opaque(kRed)));
        WriteFile(Game() + "/logo_yellow.png", EncodePng(40, 40, Opaque(kYellow)));
        WriteFile(Game() + "/logo_magenta.png", EncodePng(48, 32, Opaque(kMagenta)));
        WriteFile(Game() + "/logo_white.png", EncodePng(32, 64, Opaque(kWhite)));
        WriteFile(Game() + "/logo_huge.png", EncodePng(2000, 16, Opaque(kWhite)));
        WriteFile(Game() + "/tiny.png", EncodePng(1, 1, Opaque(kGrey)));
        // This file and the next hold the same picture, so a different outcome for them can only
        // come from the extension.
        WriteFile(Game() + "/picture.JPG", EncodeJpeg(8, 8, {40, 160, 90}));
        WriteFile(Game() + "/picture.jpeg", EncodeJpeg(8, 8, {40, 160, 90}));
        // The bytes do not begin with the PNG signature, so the file exists and has the right
        // extension but fails in the decoder.
        WriteFile(Game() + "/broken.png", Bytes(100, 0x42));

        // When an ASSERT fails in SetUp, googletest skips the test body but still calls TearDown,
        // so TearDown must cope with a setup that stopped halfway.
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        const auto fileSystem = Tarvo::Test::MakeFileSystem(Game(), m_config);
        ASSERT_NE(fileSystem, nullptr);
        // The core has to exist before its slots are filled. LoadImage receives bare names such as
        // "logo_red.png", which are found through this file system in the game folder.
        CKelm::GetServiceSlots().fileSystem = fileSystem;
    }

    void TearDown() override
    {
        // The services go first, while the core that holds their slots still exists.
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        for (const auto& [name, value] : m_savedEnv)
        {
            // An empty optional means that the variable was not set, which differs from being set
            // to an empty text, so it is removed again.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // Copies the value, because the pointer from getenv may become invalid when the variable is
    // changed.
    void SaveEnv(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        m_savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::string Game() const { return m_dir / "Game"; }
    fs::path Home() const { return m_dir.Path() / "home"; }
    fs::path Desktop() const { return Home() / "Desktop"; }
    fs::path Documents() const { return Home() / "Documents"; }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};
} // namespace

TEST_F(WallpaperFilesTest, LoadImageChoosesTheDecoderByExtension)
{
    const auto png = WG::LoadImage("logo_red.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->format, "PNG");
    EXPECT_EQ(png->bytesPerPixel, 4);
    EXPECT_EQ(png->width, 64);
    EXPECT_EQ(png->height, 48);
    // The file stores red as (255, 0, 0, 255) in RGBA order. The loader gives it with alpha first,
    // although the format name is still "PNG".
    EXPECT_EQ(At(*png, 0, 0), (Pixel{255, 255, 0, 0}));

    // The extension is compared in lower case.
    const auto jpeg = WG::LoadImage("picture.JPG");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->format, "JPEG");
    EXPECT_EQ(jpeg->bytesPerPixel, 3);
    EXPECT_TRUE(Near(At(*jpeg, 3, 3), {40, 160, 90}, 4));
}

TEST_F(WallpaperFilesTest, LoadImageFailures)
{
    {
        Tarvo::Test::LogCapture log;
        // An empty name stands for "no image" and is passed over in silence, which is how the
        // unused logo arguments of GenerateWallpaper are written.
        EXPECT_EQ(WG::LoadImage(""), nullptr);
        EXPECT_TRUE(log.Lines().empty());
    }
    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"picture.jpeg", "Only png and jpg files are supported"},
        {"nowhere.png", "File does not exist: nowhere.png"},
        {"broken.png", "Failed to load PNG image with error: "},
    };
    // picture.jpeg is a valid JPEG on disk, so the first row fails on its extension alone. For
    // broken.png only the start of the message is compared, since the decoder's own reason follows
    // it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(WG::LoadImage(c.name), nullptr);
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST_F(WallpaperFilesTest, WallpaperCoversTheScreenWithTheLogoTopLeft)
{
    fs::create_directories(Desktop());
    EXPECT_TRUE(WG::GenerateWallpaper("bg_forest.png", "logo_red.png", "", "", "", true, 1920, 1080));
    // The name is built from the background's name without its extension and the size. Listing the
    // whole home folder also shows that no temporary file stays behind and that Documents was not
    // used.
    EXPECT_EQ(FilesBelow(Home()), std::vector<std::string>{"Desktop/TV_bg_forest_1920x1080.jpg"});

    const auto wallpaper = DecodeJpegFile(Desktop() / "TV_bg_forest_1920x1080.jpg");
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->width, 1920);
    EXPECT_EQ(wallpaper->height, 1080);
    // The 64 x 48 logo in the top-left corner.
    EXPECT_TRUE(Near(wallpaper->At(4, 4), kRed));
    // This point lies 8 pixels inside the logo's right and bottom edges, far enough from them that
    // JPEG blocks holding both colours do not blur the check.
    EXPECT_TRUE(Near(wallpaper->At(56, 40), kRed));
    EXPECT_TRUE(Near(wallpaper->At(100, 4), kGrey));
    EXPECT_TRUE(Near(wallpaper->At(4, 80), kGrey));
    // Scaled to 1920 x 1440 and cut 180 rows from the top: neither band shows.
    EXPECT_TRUE(Near(wallpaper->At(960, 1), kGrey));
    EXPECT_TRUE(Near(wallpaper->At(960, 1078), kGrey));
    // The last column shows that the picture spans the full width, with no unfilled strip at the
    // right.
    EXPECT_TRUE(Near(wallpaper->At(1919, 540), kGrey));
}

TEST_F(WallpaperFilesTest, FourLogosGoToTheFourCornersOfTheDocumentsWallpaper)
{
    fs::create_directories(Documents());
    // The four logos are given in the order top left, top right, bottom left, bottom right. The
    // false after them selects Documents where true selects Desktop.
    EXPECT_TRUE(WG::GenerateWallpaper("bg_forest.png", "logo_red.png", "logo_yellow.png", "logo_magenta.png",
                                      "logo_white.png", false, 1366, 768));
    EXPECT_EQ(FilesBelow(Home()), std::vector<std::string>{"Documents/TV_bg_forest_1366x768.jpg"});

    const auto wallpaper = DecodeJpegFile(Documents() / "TV_bg_forest_1366x768.jpg");
    ASSERT_TRUE(wallpaper);
    ASSERT_EQ(wallpaper->width, 1366);
    ASSERT_EQ(wallpaper->height, 768);
    // For the last three corners a point 8 pixels inside the logo is paired with a grey one 8
    // pixels beyond its inner edge. The logos have different sizes, so a width used in place of a
    // height would be noticed.
    EXPECT_TRUE(Near(wallpaper->At(8, 8), kRed));
    EXPECT_TRUE(Near(wallpaper->At(1366 - 8, 8), kYellow));
    EXPECT_TRUE(Near(wallpaper->At(1366 - 40 - 8, 8), kGrey));
    EXPECT_TRUE(Near(wallpaper->At(8, 768 - 8), kMagenta));
    EXPECT_TRUE(Near(wallpaper->At(8, 768 - 32 - 8), kGrey));
    EXPECT_TRUE(Near(wallpaper->At(1366 - 8, 768 - 8), kWhite));
    EXPECT_TRUE(Near(wallpaper->At(1366 - 8, 768 - 64 - 8), kGrey));
    EXPECT_TRUE(Near(wallpaper->At(683, 384), kGrey));
}

TEST_F(WallpaperFilesTest, LogosThatDoNotFitAreSkipped)
{
    fs::create_directories(Desktop());
    Tarvo::Test::LogCapture log;
    // The first logo is 2000 pixels wide on a screen of 1024, the second has no file and the third
    // is not given. None of this stops the fourth from being placed, and the call still succeeds.
    EXPECT_TRUE(WG::GenerateWallpaper("bg_forest.png", "logo_huge.png", "missing.png", "", "logo_red.png",
                                      true, 1024, 600));
    EXPECT_TRUE(log.Contains("Could not place the logo on given position"));
    EXPECT_TRUE(log.Contains("File does not exist: missing.png"));
    const auto wallpaper = DecodeJpegFile(Desktop() / "TV_bg_forest_1024x600.jpg");
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->width, 1024);
    EXPECT_EQ(wallpaper->height, 600);
    // The picture already has the screen's width, so 84 of its 168 surplus rows go from the top
    // and about 6 blue rows remain. Row 8 lies below them and is grey unless the oversized logo
    // was drawn after all.
    EXPECT_TRUE(Near(wallpaper->At(8, 8), kGrey));
    EXPECT_TRUE(Near(wallpaper->At(1024 - 8, 600 - 8), kRed));
}

TEST_F(WallpaperFilesTest, NothingIsWrittenWithoutBackgroundOrLogo)
{
    // The folder exists, so a missing output file is due to the arguments and not to a failed
    // write.
    fs::create_directories(Desktop());
    const struct
    {
        const char* what;
        const char* background;
        const char* logo;
        int width, height;
        const char* message;
    } cases[] = {
        {"no logo", "bg_forest.png", "", 1920, 1080, nullptr},
        {"no logo loads", "bg_forest.png", "broken.png", 1920, 1080, "Failed to load PNG image"},
        {"missing background", "nowhere.png", "logo_red.png", 1920, 1080, "File does not exist: nowhere.png"},
        {"background of another type", "picture.jpeg", "logo_red.png", 1920, 1080,
         "Only png and jpg files are supported"},
        // A picture that cannot be scaled would give a wallpaper of the wrong size.
        {"background too small to scale", "tiny.png", "logo_red.png", 1920, 1080,
         "Could not resize the image"},
        {"no size", "bg_forest.png", "logo_red.png", 0, 1080, "Refused a wallpaper size"},
        {"size above the limit", "bg_forest.png", "logo_red.png", 1920, kMaxImageDimension + 1,
         "Refused a wallpaper size"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(WG::GenerateWallpaper(c.background, c.logo, "", "", "", true, c.width, c.height));
        // A null message marks the row for which no particular log text is required.
        if (c.message)
        {
            EXPECT_TRUE(log.Contains(c.message));
        }
        // Holds for every row, so a failure leaves neither a finished wallpaper nor a partial one.
        // The empty Desktop folder is not counted.
        EXPECT_TRUE(FilesBelow(Home()).empty());
    }
}

TEST_F(WallpaperFilesTest, FailedWriteGivesFalseAndLeavesNoFile)
{
    // The desktop folder does not exist.
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(WG::GenerateWallpaper("bg_forest.png", "logo_red.png", "", "", "", true, 1024, 768));
        EXPECT_TRUE(log.Contains("Could not write the wallpaper"));
        // FilesBelow lists files only, so this check says nothing about whether a folder was
        // created.
        EXPECT_TRUE(FilesBelow(Home()).empty());
    }
    // The desktop "folder" is a file.
    WriteFile(Desktop().string(), {'k', 'e', 'e', 'p'});
    {
        Tarvo::Test::LogCapture log;
        // A path below a regular file cannot be opened, so this write fails for another reason
        // than a missing folder.
        EXPECT_FALSE(WG::GenerateWallpaper("bg_forest.png", "logo_red.png", "", "", "", true, 1024, 768));
        EXPECT_TRUE(log.Contains("Could not write the wallpaper"));
        EXPECT_EQ(FilesBelow(Home()), std::vector<std::string>{"Desktop"});
        // The file that stands in the way must keep its content, so the failure path may remove
        // only what the generator itself wrote.
        EXPECT_EQ(ReadFile(Desktop().string()), (Bytes{'k', 'e', 'e', 'p'}));
    }
}

TEST_F(WallpaperFilesTest, AnEarlierWallpaperIsReplacedWhole)
{
    fs::create_directories(Desktop());
    const std::string path = (Desktop() / "TV_bg_forest_1024x768.jpg").string();
    WriteFile(path, Bytes(5000000, 0x11)); // larger than the new file
    EXPECT_TRUE(WG::GenerateWallpaper("bg_forest.png", "logo_red.png", "", "", "", true, 1024, 768));
    EXPECT_EQ(FilesBelow(Home()), std::vector<std::string>{"Desktop/TV_bg_forest_1024x768.jpg"});
    const auto wallpaper = DecodeJpegFile(path);
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->width, 1024);
    // Writing over the old bytes without shortening the file would keep its size at 5000000.
    // Decoding alone would not reveal that, because a JPEG decoder stops at the end marker and
    // ignores what follows.
    EXPECT_LT(fs::file_size(path), 5000000u);
}
