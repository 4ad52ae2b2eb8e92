// The PNG decoder against libpng on files libpng itself writes: every colour
// type and bit depth, each scanline filter, Adam7 interlacing, palettes with
// alpha, grey and RGB colour keys. libpng reads the same bytes, expanded to
// 8-bit red, green, blue, alpha (16-bit samples by their high byte), and the
// two pixel arrays must be equal.
#if TARVO_HAVE_LIBPNG
#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "resources/ImageDecoders.h"
#include "resources/LibpngReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Test;
using Bytes = std::vector<uint8_t>;

namespace
{
// Everything needed to write one PNG. The samples must hold height rows of equal byte length,
// because the encoder finds the row length by dividing. At most one of paletteAlpha and key is
// meant to be used, since both become the same tRNS chunk.
struct SPicture
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = 0;
    int depth = 8;
    bool interlaced = false;
    int filters = PNG_ALL_FILTERS; // libpng's filter mask
    Bytes samples;                 // rows of packed samples as PNG stores them (without filter bytes)
    std::vector<png_color> palette;
    Bytes paletteAlpha;
    bool key = false;
    png_color_16 keyColour{};
};

// Writes the picture with libpng and returns the file's bytes, or an empty array after recording a
// test failure. The caller owns rows because libpng reports errors with longjmp: a vector created
// in here after setjmp would have its destructor jumped over.
Bytes LibpngEncode(const SPicture& picture, std::vector<png_bytep>& rows)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first; a later libpng error jumps back here with another value, so
    // cleanup for every call below sits in this branch.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused to write the picture";
        return {};
    }
    png_set_write_fn(png, &out, LibpngWriteToMemory, LibpngFlush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // With a single bit set each row gets that filter; with several, libpng chooses one of them
    // row by row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, picture.filters);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), int(picture.paletteAlpha.size()), nullptr);
    if (picture.key)
        png_set_tRNS(png, info, nullptr, 0, &picture.keyColour);
    // Writes the chunks that precede the image data, so the header, palette and transparency must
    // all be set before this call.
    png_write_info(png, info);
    const size_t rowBytes = picture.samples.size() / picture.height;
    rows.resize(picture.height);
    // libpng's row pointers are not const, hence the cast.
    for (uint32_t y = 0; y < picture.height; ++y)
        rows[y] = const_cast<png_bytep>(picture.samples.data() + y * rowBytes);
    // Takes all the rows at once because an interlaced picture is written in several passes over
    // them; libpng runs the passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Samples per pixel. Grey and palette pictures share the default: a palette pixel is one index,
// whatever its entry's colour.
int Channels(int colourType)
{
    switch (colourType)
    {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// A picture of pseudo-random samples in blocks of 3 x 3 equal pixels (so that
// the filters meet both runs and changes, and colour keys meet their colour).
SPicture MakePicture(uint32_t width, uint32_t height, int colourType, int depth, uint32_t seed)
{
    SPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = colourType;
    picture.depth = depth;
    const int channels = Channels(colourType);
    const size_t bitsPerPixel = size_t(channels * depth);
    // Each row is rounded up to whole bytes: 29 pixels of 1 bit take (29 + 7) / 8 = 4 bytes, the
    // last 3 bits staying 0.
    const size_t rowBytes = (width * bitsPerPixel + 7) / 8;
    picture.samples.assign(rowBytes * height, 0);
    // Above 1 bit the palette is one entry short of what the depth can address: 3 entries at 2
    // bits, 255 at 8 bits, but the full 2 at 1 bit.
    const uint32_t paletteSize =
        colourType == PNG_COLOR_TYPE_PALETTE ? (1u << depth) - (depth > 1 ? 1 : 0) : 0;
    const uint32_t highest = colourType == PNG_COLOR_TYPE_PALETTE ? paletteSize - 1 : (1u << depth) - 1;
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                // The divisions by 3 give neighbouring pixels the same hash; the channel number
                // goes in too, so the samples of one pixel differ in their input.
                uint32_t h = (x / 3) * 73856093u ^ (y / 3) * 19349663u ^ uint32_t(c + 1) * 83492791u ^ seed;
                h ^= h >> 13;
                h *= 0x5bd1e995u;
                h ^= h >> 15;
                // The remainder keeps palette indices inside the palette: at 2 bits highest is 2,
                // so the values are 0 to 2 and index 3 is never written.
                const uint32_t value = h % (highest + 1);
                const size_t bit = size_t(x) * bitsPerPixel + size_t(c) * size_t(depth);
                uint8_t* row = picture.samples.data() + size_t(y) * rowBytes;
                if (depth == 16)
                {
                    // PNG stores 16-bit samples high byte first.
                    row[bit / 8] = uint8_t(value >> 8);
                    row[bit / 8 + 1] = uint8_t(value);
                }
                else
                {
                    // Packs from the high bits down: at 2 bits, pixel 1 starts at bit 2 and is
                    // shifted left by 8 - 2 - 2 = 4. The OR relies on the samples having been
                    // zeroed above. At 8 bits the shift is 0.
                    row[bit / 8] = uint8_t(row[bit / 8] | value << (8 - depth - int(bit % 8)));
                }
            }
        }
    }
    // The casts wrap modulo 256. As 37 is odd, no two entries share a red value, so a wrongly read
    // index shows up as a wrong colour.
    for (uint32_t i = 0; i < paletteSize; ++i)
        picture.palette.push_back({uint8_t(i * 37 + 5), uint8_t(255 - i * 11), uint8_t(i * 101 + seed)});
    return picture;
}

// The first pixel's samples as 16-bit values, for a colour key that occurs.
png_color_16 FirstPixelKey(const SPicture& picture)
{
    png_color_16 key{};
    const uint8_t* p = picture.samples.data();
    if (picture.depth == 16)
    {
        key.red = uint16_t(p[0] << 8 | p[1]);
        // libpng takes the key from gray for grey pictures and from red, green and blue for RGB
        // ones.
        key.gray = key.red;
        if (picture.colourType == PNG_COLOR_TYPE_RGB)
        {
            key.green = uint16_t(p[2] << 8 | p[3]);
            key.blue = uint16_t(p[4] << 8 | p[5]);
        }
    }
    else if (picture.colourType == PNG_COLOR_TYPE_RGB)
    {
        key.red = p[0];
        key.green = p[1];
        key.blue = p[2];
    }
    else
    {
        // The first pixel sits in the top bits: at 2 bits a first byte of 0xB4 gives 0xB4 >> 6 =
        // 2. At 8 bits nothing is shifted out.
        key.gray = uint16_t(p[0] >> (8 - picture.depth));
    }
    return key;
}

std::string Describe(const SPicture& picture)
{
    return "type " + std::to_string(picture.colourType) + " depth " + std::to_string(picture.depth) + " " +
           std::to_string(picture.width) + "x" + std::to_string(picture.height) +
           (picture.interlaced ? " interlaced" : "") + " filters " + std::to_string(picture.filters) +
           (picture.key ? " key" : "") + (picture.paletteAlpha.empty() ? "" : " palette alpha");
}

// Both decoders on the bytes libpng wrote; returns our RGBA pixels.
Bytes ExpectSameAsLibpng(const SPicture& picture)
{
    SCOPED_TRACE(Describe(picture));
    std::vector<png_bytep> rows;
    const Bytes file = LibpngEncode(picture, rows);
    Bytes expected;
    uint32_t expectedWidth = 0;
    uint32_t expectedHeight = 0;
    // EXPECT rather than ASSERT throughout, since gtest's fatal assertions cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(LibpngDecode(file, expected, rows, expectedWidth, expectedHeight));

    Bytes rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(DecodePng(file.data(), file.size(), rgba, width, height), 0);
    EXPECT_EQ(width, picture.width);
    EXPECT_EQ(height, picture.height);
    EXPECT_EQ(rgba.size(), expected.size());
    if (rgba.size() == expected.size())
    {
        size_t differing = 0;
        size_t first = 0;
        // The counter is only touched when the bytes differ, so first keeps the position of the
        // first mismatch.
        for (size_t i = 0; i < rgba.size(); ++i)
            if (rgba[i] != expected[i] && differing++ == 0)
                first = i;
        // The message is evaluated only on failure, so two empty arrays are not indexed here.
        EXPECT_EQ(differing, 0u) << "first at byte " << first << ": " << int(rgba[first]) << " instead of "
                                 << int(expected[first]);
    }

    // The stream loader gives the same pixels, alpha first.
    const auto image =
        PNG::Load(std::make_shared<CMemoryStreamReader>(file.data(), uint32_t(file.size()), "p"));
    EXPECT_NE(image, nullptr);
    if (image && image->data.size() == rgba.size())
    {
        bool same = true;
        for (size_t i = 0; i < rgba.size(); i += 4)
            same = same && image->data[i] == rgba[i + 3] && image->data[i + 1] == rgba[i] &&
                   image->data[i + 2] == rgba[i + 1] && image->data[i + 3] == rgba[i + 2];
        EXPECT_TRUE(same);
        EXPECT_EQ(image->dataSize, int32_t(rgba.size()));
    }
    return rgba;
}

// Counts fully transparent pixels, alpha being every fourth byte from index 3.
size_t TransparentPixels(const Bytes& rgba)
{
    size_t count = 0;
    for (size_t i = 3; i < rgba.size(); i += 4)
        count += rgba[i] == 0 ? 1 : 0;
    return count;
}

struct SFormat
{
    int colourType;
    int depth;
};

// The fifteen pairs of colour type and bit depth that PNG allows.
const SFormat kFormats[] = {
    {PNG_COLOR_TYPE_GRAY, 1},        {PNG_COLOR_TYPE_GRAY, 2},      {PNG_COLOR_TYPE_GRAY, 4},
    {PNG_COLOR_TYPE_GRAY, 8},        {PNG_COLOR_TYPE_GRAY, 16},     {PNG_COLOR_TYPE_RGB, 8},
    {PNG_COLOR_TYPE_RGB, 16},        {PNG_COLOR_TYPE_PALETTE, 1},   {PNG_COLOR_TYPE_PALETTE, 2},
    {PNG_COLOR_TYPE_PALETTE, 4},     {PNG_COLOR_TYPE_PALETTE, 8},   {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
};

// Each filter alone, then all of them together with libpng choosing.
const int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                        PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
} // namespace

TEST(PngConformanceTest, EveryFormatFilterAndInterlaceMatchesLibpng)
{
    uint32_t seed = 1;
    for (const SFormat& format : kFormats)
        for (const int filters : kFilters)
            for (const bool interlaced : {false, true})
            {
                // 29 and 19 are not multiples of 8, so low-depth rows end in a partly used byte
                // and the Adam7 grid is cut off at both edges. The seed changes for each of the
                // 180 pictures.
                SPicture picture = MakePicture(29, 19, format.colourType, format.depth, seed++);
                picture.filters = filters;
                picture.interlaced = interlaced;
                ExpectSameAsLibpng(picture);
            }
}

TEST(PngConformanceTest, SmallAndNarrowInterlacedPicturesMatchLibpng)
{
    // Sizes where some Adam7 passes hold no columns or no rows.
    const uint32_t sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {5, 3}, {8, 8}, {33, 2}};
    // A 2 x 2 picture, for example, has pixels only in passes 1, 6 and 7; a 1 x 1 picture only in
    // pass 1.
    uint32_t seed = 100;
    for (const SFormat& format : kFormats)
        for (const auto& size : sizes)
        {
            SPicture picture = MakePicture(size[0], size[1], format.colourType, format.depth, seed++);
            picture.interlaced = true;
            ExpectSameAsLibpng(picture);
        }
}

TEST(PngConformanceTest, TransparencyMatchesLibpng)
{
    uint32_t seed = 200;
    for (const bool interlaced : {false, true})
    {
        // Palettes whose alpha list is shorter than the palette.
        for (const int depth : {1, 2, 4, 8})
        {
            SPicture picture = MakePicture(23, 17, PNG_COLOR_TYPE_PALETTE, depth, seed++);
            picture.interlaced = interlaced;
            // Stops before the last entry, which therefore stays opaque. A 2-entry palette gets
            // the single alpha 0; a 3-entry one gets 0 and 50. Every third entry is fully
            // transparent, which the count below depends on.
            for (size_t i = 0; i + 1 < picture.palette.size(); ++i)
                picture.paletteAlpha.push_back(i % 3 == 0 ? 0 : uint8_t(i * 50));
            const Bytes rgba = ExpectSameAsLibpng(picture);
            EXPECT_GT(TransparentPixels(rgba), 0u) << depth;
        }
        // Grey and RGB colour keys, the key being a colour that occurs.
        for (const SFormat& format : kFormats)
        {
            // Palettes use the alpha list tested above, and PNG forbids tRNS for the types that
            // carry their own alpha.
            if (format.colourType != PNG_COLOR_TYPE_GRAY && format.colourType != PNG_COLOR_TYPE_RGB)
                continue;
            SPicture picture = MakePicture(23, 17, format.colourType, format.depth, seed++);
            picture.interlaced = interlaced;
            picture.key = true;
            // Read from the finished samples, so at least the first pixel must turn transparent.
            picture.keyColour = FirstPixelKey(picture);
            const Bytes rgba = ExpectSameAsLibpng(picture);
            EXPECT_GT(TransparentPixels(rgba), 0u) << format.colourType << "/" << format.depth;
            // Some pixel must also stay visible: a decoder that cleared every alpha would pass the
            // check above. A quarter of the byte count is the number of pixels.
            EXPECT_LT(TransparentPixels(rgba), rgba.size() / 4) << format.colourType << "/" << format.depth;
        }
    }
}
#endif
