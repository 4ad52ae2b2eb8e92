// The PNG decoder on hand-made files: the pixel rules, the chunk rules and
// the failure number of every kind of malformed file.
#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "resources/ImageDecoders.h"
#include "resources/PngFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace PngDecoderTests
{

using namespace Tarvo;
using namespace Tarvo::Test;
using Bytes = std::vector<uint8_t>;

namespace
{
struct SDecoded
{
    int error = -1;
    Bytes rgba;
    uint32_t width = 0;
    uint32_t height = 0;
};

SDecoded Decode(const Bytes& file)
{
    SDecoded out;
    out.error = DecodePng(file.data(), file.size(), out.rgba, out.width, out.height);
    return out;
}

std::shared_ptr<IStreamReader> Stream(const Bytes& bytes)
{
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "image.png");
}

// A valid 2 x 2 RGBA file and pieces to change it.
const Bytes kRgbaRows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 15, 16};

Bytes ValidPng()
{
    return MakeSimplePng(2, 2, 8, 6, kRgbaRows);
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

// A palette of n entries.
SPngChunk Palette(size_t entries)
{
    Bytes data;
    for (size_t i = 0; i < entries; ++i)
        data.insert(data.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(i * 3)});
    return {"PLTE", data};
}

Bytes IdatOf(const Bytes& zlibStream, uint32_t width, uint32_t height, int depth, int colourType)
{
    return MakePng(HeaderData(width, height, depth, colourType), {{"IDAT", zlibStream}});
}
} // namespace

TEST(PngDecoderTest, OneRgbaPixelComesOutInBothOrders)
{
    const Bytes file = MakeSimplePng(1, 1, 8, 6, {0, 10, 20, 30, 40});
    const SDecoded decoded = Decode(file);
    ASSERT_EQ(decoded.error, 0);
    EXPECT_EQ(decoded.rgba, (Bytes{10, 20, 30, 40}));
    const auto image = PNG::Load(Stream(file));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data, (Bytes{40, 10, 20, 30}));
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->bytesPerPixel, 4);
    EXPECT_EQ(image->dataSize, 4);
    EXPECT_EQ(image->format, "PNG");
    EXPECT_EQ(image->levels, 1);
    EXPECT_EQ(image->dpi, 0.0f);
}

TEST(PngDecoderTest, LowDepthGreyKeyMakesOnlyItsSampleTransparent)
{
    // 2-bit grey samples 0, 1, 2, 3 in one byte; key 3.
    const Bytes file = MakeSimplePng(4, 1, 2, 0, {0, 0x1B}, {{"tRNS", {0, 3}}});
    const SDecoded decoded = Decode(file);
    ASSERT_EQ(decoded.error, 0);
    EXPECT_EQ(decoded.rgba, (Bytes{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 0}));
}

TEST(PngDecoderTest, SixteenBitGreyKeyComparesAllSixteenBits)
{
    // Samples 0x1234 (the key), 0x1235 (same high byte) and 0x0034.
    const Bytes file =
        MakeSimplePng(3, 1, 16, 0, {0, 0x12, 0x34, 0x12, 0x35, 0x00, 0x34}, {{"tRNS", {0x12, 0x34}}});
    const SDecoded decoded = Decode(file);
    ASSERT_EQ(decoded.error, 0);
    EXPECT_EQ(decoded.rgba, (Bytes{0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0, 0, 0, 255}));
}

TEST(PngDecoderTest, ShortPaletteAlphaLeavesTheRestOpaque)
{
    const Bytes file = MakeSimplePng(3, 1, 8, 3, {0, 0, 1, 2}, {Palette(3), {"tRNS", {7}}});
    const SDecoded decoded = Decode(file);
    ASSERT_EQ(decoded.error, 0);
    EXPECT_EQ(decoded.rgba, (Bytes{0, 0, 0, 7, 1, 2, 3, 255, 2, 4, 6, 255}));
}

TEST(PngDecoderTest, ChunksTheDecoderDoesNotKnow)
{
    // An ancillary chunk is stepped over; CRCs are never checked.
    Bytes file = MakeSimplePng(2, 2, 8, 6, kRgbaRows, {{"abCD", {1, 2, 3}}});
    const SDecoded plain = Decode(ValidPng());
    ASSERT_EQ(plain.error, 0);
    EXPECT_EQ(Decode(file).rgba, plain.rgba);
    for (size_t i = 29; i < 33; ++i) // the IHDR CRC
        file[i] = uint8_t(~file[i]);
    file[file.size() - 1] ^= 0xFF; // the IEND CRC
    EXPECT_EQ(Decode(file).rgba, plain.rgba);

    // An unknown critical chunk, or a second IHDR, is refused.
    EXPECT_EQ(Decode(MakeSimplePng(2, 2, 8, 6, kRgbaRows, {{"ABCD", {}}})).error, 69);
    EXPECT_EQ(Decode(MakeSimplePng(2, 2, 8, 6, kRgbaRows, {{"IHDR", HeaderData(2, 2, 8, 6)}})).error, 69);
}

TEST(PngDecoderTest, StoredBlocksIncludingAnEmptyOne)
{
    // An empty stored block, then a final stored block with the 2 scanlines
    // of a 1 x 2 grey picture.
    const Bytes zlib = {0x78, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x04, 0x00, 0xFB, 0xFF, 0, 9, 0, 200};
    const SDecoded decoded = Decode(IdatOf(zlib, 1, 2, 8, 0));
    ASSERT_EQ(decoded.error, 0);
    EXPECT_EQ(decoded.rgba, (Bytes{9, 9, 9, 255, 200, 200, 200, 255}));
}

TEST(PngDecoderTest, IdatChunksAreJoined)
{
    // Chunks of 1 byte (the zlib header split) and of 3, with empty ones between.
    const Bytes zlib = ZlibCompress(kRgbaRows);
    for (const size_t step : {size_t(1), size_t(3)})
    {
        std::vector<SPngChunk> chunks;
        for (size_t i = 0; i < zlib.size(); i += step)
        {
            chunks.push_back({"IDAT", Bytes(zlib.begin() + long(i),
                                            zlib.begin() + long(std::min(i + step, zlib.size())))});
            chunks.push_back({"IDAT", {}});
        }
        const SDecoded decoded = Decode(MakePng(HeaderData(2, 2, 8, 6), chunks));
        ASSERT_EQ(decoded.error, 0) << step;
        EXPECT_EQ(decoded.rgba, Decode(ValidPng()).rgba);
    }
}

TEST(PngDecoderTest, HeaderGivesSizeAndDensity)
{
    Bytes phys;
    PutBig32(phys, 2835);
    PutBig32(phys, 2835);
    phys.push_back(1);
    const auto header = PNG::LoadHeader(Stream(MakeSimplePng(2, 2, 8, 6, kRgbaRows, {{"pHYs", phys}})));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->width, 2);
    EXPECT_EQ(header->height, 2);
    EXPECT_EQ(header->dataSize, 16);
    EXPECT_EQ(header->bytesPerPixel, 4);
    EXPECT_EQ(header->format, "PNG");
    EXPECT_NEAR(header->dpi, 72.009, 0.001);

    // No pHYs, or one after the image data: density 0.
    EXPECT_EQ(PNG::LoadHeader(Stream(ValidPng()))->dpi, 0.0f);
    Bytes late = MakeSimplePng(2, 2, 8, 6, kRgbaRows);
    late.resize(late.size() - 12);
    PutChunk(late, "pHYs", phys);
    PutChunk(late, "IEND", {});
    EXPECT_EQ(PNG::LoadHeader(Stream(late))->dpi, 0.0f);
    EXPECT_EQ(PNG::LoadHeader(Stream(late))->width, 2);

    // A pHYs of the wrong length, or no PNG at all: size 0.
    phys.push_back(0);
    EXPECT_EQ(PNG::LoadHeader(Stream(MakeSimplePng(2, 2, 8, 6, kRgbaRows, {{"pHYs", phys}})))->width, 0);
    const auto none = PNG::LoadHeader(Stream(Bytes(40, 7)));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->width, 0);
    EXPECT_EQ(none->height, 0);
    EXPECT_EQ(PNG::LoadHeader(nullptr)->width, 0);
}

TEST(PngDecoderTest, MalformedFilesFailWithTheirNumbers)
{
    const Bytes valid = ValidPng();
    const Bytes rows = kRgbaRows;
    Bytes chunkTooLong = valid;
    chunkTooLong[33] = 0x80; // IDAT length above 2^31 - 1
    Bytes chunkPastEnd = valid;
    chunkPastEnd[35] = 0x7F; // IDAT length beyond the file

    // DEFLATE bit strings.
    DeflateBits blockType3;
    blockType3.Bits(1, 1);
    blockType3.Bits(3, 2);
    DeflateBits tooFarBack; // a fixed block whose first symbol copies from distance 1
    tooFarBack.Bits(1, 1);
    tooFarBack.Bits(1, 2);
    tooFarBack.Code(1, 7);      // length 3
    tooFarBack.Code(0, 5);      // distance 1
    tooFarBack.Code(0, 7);      // end of block
    DeflateBits oversubscribed; // a dynamic block whose code-length code has 19 codes of 1 bit
    oversubscribed.Bits(1, 1);
    oversubscribed.Bits(2, 2);
    oversubscribed.Bits(0, 5);
    oversubscribed.Bits(0, 5);
    oversubscribed.Bits(15, 4);
    for (int i = 0; i < 19; ++i)
        oversubscribed.Bits(1, 3);
    DeflateBits noEndOfBlock; // code lengths 1 for literals 0 and 1 only
    noEndOfBlock.Bits(1, 1);
    noEndOfBlock.Bits(2, 2);
    noEndOfBlock.Bits(0, 5);  // 257 literal/length codes
    noEndOfBlock.Bits(0, 5);  // 1 distance code
    noEndOfBlock.Bits(14, 4); // 18 code-length codes: 16, 17, 18, 0, 8, ..., 1 (index 17)
    for (int i = 0; i < 18; ++i)
        noEndOfBlock.Bits(i == 2 || i == 17 ? 1 : 0, 3); // symbols 18 and 1 get 1 bit
    // Canonical codes: symbol 1 is "0", symbol 18 is "1".
    noEndOfBlock.Code(0, 1); // literal 0: length 1
    noEndOfBlock.Code(0, 1); // literal 1: length 1
    noEndOfBlock.Code(1, 1); // 18: 138 zeros
    noEndOfBlock.Bits(127, 7);
    noEndOfBlock.Code(1, 1); // 18: 118 zeros (258 lengths in all)
    noEndOfBlock.Bits(107, 7);

    DeflateBits dynamicHeaderCut; // a dynamic block that ends after HLIT
    dynamicHeaderCut.Bits(1, 1);
    dynamicHeaderCut.Bits(2, 2);
    dynamicHeaderCut.Bits(0, 5);
    DeflateBits fixedCutInACode; // a fixed block that ends in its first literal's code
    fixedCutInACode.Bits(1, 1);
    fixedCutInACode.Bits(1, 2);
    fixedCutInACode.Code(0x30 >> 3, 5); // the first 5 of literal 0's 8 code bits
    // Six literals, then length 11 (symbol 265) whose extra bit would start
    // the next byte.
    DeflateBits fixedCutInExtraBits;
    fixedCutInExtraBits.Bits(1, 1);
    fixedCutInExtraBits.Bits(1, 2);
    for (int i = 0; i < 6; ++i)
        fixedCutInExtraBits.Code(0x190, 9); // literal 144
    fixedCutInExtraBits.Code(9, 7);         // length symbol 265

    const Bytes compressedRows = ZlibCompress(Bytes(4 * 1025, 0));
    Bytes cut = compressedRows;
    Bytes cutInTrees = compressedRows; // a dynamic block: its trees cut
    cutInTrees.resize(cutInTrees.size() / 2);
    cut.resize(cut.size() - 6); // the last two bytes of the block and the check value gone

    const struct
    {
        const char* what;
        Bytes file;
        int error;
    } cases[] = {
        {"no bytes", {}, 48},
        {"shorter than a header", Bytes(valid.begin(), valid.begin() + 28), 27},
        {"bad signature", WithByte(valid, 1, 'Q'), 28},
        {"first chunk not IHDR", WithByte(valid, 12, 'J'), 29},
        {"compression method 1", WithByte(valid, 26, 1), 32},
        {"filter method 1", WithByte(valid, 27, 1), 33},
        {"interlace method 2", WithByte(valid, 28, 2), 34},
        {"colour type 5", WithByte(valid, 25, 5), 31},
        {"RGB of 4 bits", MakeSimplePng(2, 2, 4, 2, rows), 37},
        {"palette of 16 bits", MakeSimplePng(2, 2, 16, 3, rows), 37},
        {"grey of 3 bits", MakeSimplePng(2, 2, 3, 0, rows), 37},
        {"width 0", MakeSimplePng(0, 2, 8, 6, rows), kPngErrorImageSize},
        {"width above the limit", MakeSimplePng(uint32_t(kMaxImageDimension) + 1, 1, 8, 6, rows), kPngErrorImageSize},
        {"more pixels than the budget", MakeSimplePng(16384, 16384, 8, 6, rows), kPngErrorImageSize},
        {"no IEND", MakePng(HeaderData(2, 2, 8, 6), {{"IDAT", ZlibCompress(rows)}}, false), 30},
        {"chunk length above 2^31 - 1", chunkTooLong, 63},
        {"chunk past the end", chunkPastEnd, 35},
        {"palette of 257 entries", MakeSimplePng(1, 1, 8, 3, {0, 0}, {Palette(257)}), 38},
        {"more alphas than entries", MakeSimplePng(1, 1, 8, 3, {0, 0}, {Palette(2), {"tRNS", {1, 2, 3}}}), 39},
        {"alphas before the palette", MakeSimplePng(1, 1, 8, 3, {0, 0}, {{"tRNS", {1}}, Palette(2)}), 39},
        {"grey key of 3 bytes", MakeSimplePng(1, 1, 8, 0, {0, 0}, {{"tRNS", {0, 0, 0}}}), 40},
        {"RGB key of 4 bytes", MakeSimplePng(1, 1, 8, 2, {0, 0, 0, 0}, {{"tRNS", {0, 0, 0, 0}}}), 41},
        {"key with alpha", MakeSimplePng(2, 2, 8, 6, rows, {{"tRNS", {0, 0}}}), 42},
        {"8-bit index beyond the palette", MakeSimplePng(2, 1, 8, 3, {0, 1, 2}, {Palette(2)}), 46},
        {"2-bit index beyond the palette", MakeSimplePng(2, 1, 2, 3, {0, 0x20}, {Palette(2)}), 47},
        {"unknown filter type", MakeSimplePng(1, 1, 8, 0, {5, 0}), 36},
        {"zlib data of 1 byte", IdatOf({0x78}, 1, 1, 8, 0), 53},
        {"zlib check value", IdatOf({0x78, 0x02, 0x03}, 1, 1, 8, 0), 24},
        {"zlib method 7", IdatOf({0x77, 0x09, 0x03}, 1, 1, 8, 0), 25},
        {"zlib window 64 KiB", IdatOf({0x88, 0x1C, 0x03}, 1, 1, 8, 0), 25},
        {"zlib preset dictionary", IdatOf({0x78, 0xBB, 0x03}, 1, 1, 8, 0), 26},
        {"zlib header only", IdatOf({0x78, 0x01}, 1, 1, 8, 0), 52},
        {"block type 3", IdatOf(blockType3.ZlibStream(), 1, 1, 8, 0), 20},
        {"stored LEN and NLEN differ", IdatOf({0x78, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0, 0}, 1, 1, 8, 0), 21},
        {"over-subscribed code lengths", IdatOf(oversubscribed.ZlibStream(), 1, 1, 8, 0), 55},
        {"end-of-block code of length 0", IdatOf(noEndOfBlock.ZlibStream(), 1, 1, 8, 0), 64},
        {"distance before the output", IdatOf(tooFarBack.ZlibStream(), 1, 1, 8, 0), kPngErrorDistanceTooFar},
        {"data ends inside a block", IdatOf(cut, 1024, 4, 8, 0), 10},
        {"data ends in a dynamic block's trees", IdatOf(cutInTrees, 1024, 4, 8, 0), 49},
        {"data ends after a block", IdatOf({0x78, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF}, 1, 1, 8, 0), 52},
        {"stored block cut in its LEN and NLEN", IdatOf({0x78, 0x01, 0x01, 0x09, 0x00}, 1, 1, 8, 0), 52},
        {"stored block longer than the data", IdatOf({0x78, 0x01, 0x01, 0x02, 0x00, 0xFD, 0xFF, 0}, 1, 1, 8, 0), 23},
        {"second stored block longer than the data",
         IdatOf({0x78, 0x01, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0, 0x01, 0x09, 0x00, 0xF6, 0xFF, 7}, 1, 1, 8, 0), 23},
        {"dynamic block cut in its header", IdatOf(dynamicHeaderCut.ZlibStream(), 1, 1, 8, 0), 49},
        {"fixed block cut inside a code", IdatOf(fixedCutInACode.ZlibStream(), 1, 1, 8, 0), 10},
        // zlib does not say that the extra bits ran out: the nearest number.
        {"fixed block cut before a length's extra bits", IdatOf(fixedCutInExtraBits.ZlibStream(), 8, 1, 8, 0), 10},
        {"fewer bytes than the image needs", MakeSimplePng(2, 3, 8, 6, rows), kPngErrorDataSize},
        {"bad filter type, then more data than the image needs", MakeSimplePng(1, 1, 8, 0, {5, 0, 0, 0}), 36},
        {"bad palette index, then bad filter type", MakeSimplePng(1, 2, 8, 3, {0, 9, 5, 0}, {Palette(2)}), 36},
        {"tiny data claiming a large image", IdatOf(ZlibCompress(rows), 8192, 4096, 8, 6), kPngErrorDataSize},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SDecoded decoded = Decode(c.file);
        EXPECT_EQ(decoded.error, c.error);
        EXPECT_TRUE(decoded.rgba.empty());
        EXPECT_EQ(PNG::Load(Stream(c.file)), nullptr);
    }
}

// Decompressed bytes beyond what the image needs are inflated and dropped: a
// stream one byte longer, or one whose rest is a whole second row, gives the
// picture its first rows give; a fault in the rest still fails.
TEST(PngDecoderTest, BytesBeyondWhatTheImageNeedsAreIgnored)
{
    const SDecoded exact = Decode(MakeSimplePng(2, 1, 8, 6, Bytes(kRgbaRows.begin(), kRgbaRows.begin() + 9)));
    ASSERT_EQ(exact.error, 0);
    ASSERT_EQ(exact.rgba, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    Bytes oneMore(kRgbaRows.begin(), kRgbaRows.begin() + 9);
    oneMore.push_back(0xEE);
    // A stored block with the image's row, then a cut-off second block.
    const Bytes stored = {0x78, 0x01, 0x00, 0x09, 0x00, 0xF6, 0xFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 0x05};
    const struct
    {
        const char* what;
        Bytes file;
        int error;
    } cases[] = {
        {"one byte more", MakeSimplePng(2, 1, 8, 6, oneMore), 0},
        {"a whole row more", MakeSimplePng(2, 1, 8, 6, kRgbaRows), 0},
        {"one byte more, interlaced",
         MakePng(HeaderData(2, 1, 8, 6, 1), {{"IDAT", ZlibCompress(Bytes{0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0xEE})}}), 0},
        {"a cut-off rest", IdatOf(stored, 2, 1, 8, 6), 52},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SDecoded decoded = Decode(c.file);
        EXPECT_EQ(decoded.error, c.error);
        if (c.error == 0)
        {
            EXPECT_EQ(decoded.rgba, exact.rgba);
            EXPECT_EQ(decoded.width, 2u);
            EXPECT_EQ(decoded.height, 1u);
            EXPECT_NE(PNG::Load(Stream(c.file)), nullptr);
        }
        else
            EXPECT_TRUE(decoded.rgba.empty());
    }
}

// Every prefix of a valid file fails cleanly, with a number, never a pixel.
TEST(PngDecoderTest, EveryTruncationFails)
{
    Bytes rows;
    for (int y = 0; y < 8; ++y)
    {
        rows.push_back(uint8_t(y % 5));
        for (int x = 0; x < 8 * 4; ++x)
            rows.push_back(uint8_t(x * y + x));
    }
    const Bytes file = MakeSimplePng(8, 8, 8, 6, rows);
    ASSERT_EQ(Decode(file).error, 0);
    for (size_t length = 0; length + 12 < file.size(); ++length)
    {
        SCOPED_TRACE(length);
        const SDecoded decoded = Decode(Bytes(file.begin(), file.begin() + long(length)));
        EXPECT_NE(decoded.error, 0);
        EXPECT_TRUE(decoded.rgba.empty());
    }
}
} // namespace PngDecoderTests
