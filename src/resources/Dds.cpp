// The DDS loader: the largest level of an A8R8G8B8 or DXT1/3/5 surface.
#include "resources/ImageDecoders.h"

#include "core/ImageData.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "resources/ImageDecoderSupport.h"

#include <algorithm>
#include <new>

namespace Tarvo
{
namespace
{
using ImageDecoding::LittleEndian16;
using ImageDecoding::LittleEndian32;

// Dxt1 blocks are 8 bytes of colour; the other two are 16 bytes, with 8 bytes of alpha before the
// same colour layout.
enum class EBlockKind
{
    Dxt1,
    Dxt3,
    Dxt5,
};

struct SColour
{
    uint8_t r, g, b, a;
};

// Scales by shifting without filling the low bits, so full white 0xFFFF becomes 248, 252, 248 and
// not 255.
SColour Expand565(uint16_t value)
{
    return {uint8_t(((value >> 11) & 31) * 8), uint8_t(((value >> 5) & 63) * 4), uint8_t((value & 31) * 8),
            255};
}

// Decodes one 4 x 4 block into the pixels of the image it covers.
void DecodeBlock(const uint8_t* block, EBlockKind kind, uint8_t* image, size_t width, size_t height,
                 size_t bx, size_t by)
{
    uint8_t alphas[16];
    std::fill(std::begin(alphas), std::end(alphas), uint8_t(255));
    const uint8_t* colourBlock = block;
    if (kind == EBlockKind::Dxt3)
    {
        // Two pixels share a byte, low half first. Multiplying by 17 spreads 0..15 over 0..255: 8
        // gives 136, 15 gives 255.
        for (int i = 0; i < 16; ++i)
            alphas[i] = uint8_t(((block[i / 2] >> (4 * (i & 1))) & 15) * 17);
        colourBlock = block + 8;
    }
    else if (kind == EBlockKind::Dxt5)
    {
        const int a0 = block[0];
        const int a1 = block[1];
        int table[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
        // The order of the two end values selects the table. With 200 and 60, entries 2 to 7 are
        // six steps from 180 down to 80; with 60 and 200, entries 2 to 5 are four steps from 88 up
        // to 172, and the last two are fixed at 0 and 255.
        if (a0 > a1)
        {
            for (int i = 1; i <= 6; ++i)
                table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
        else
        {
            for (int i = 1; i <= 4; ++i)
                table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
            table[6] = 0;
            table[7] = 255;
        }
        // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so the six bytes are
        // joined into one number first.
        uint64_t indices = 0;
        for (int i = 0; i < 6; ++i)
            indices |= uint64_t(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            alphas[i] = uint8_t(table[(indices >> (3 * i)) & 7]);
        colourBlock = block + 8;
    }

    const uint16_t c0 = LittleEndian16(colourBlock);
    const uint16_t c1 = LittleEndian16(colourBlock + 2);
    SColour colours[4] = {Expand565(c0), Expand565(c1), {}, {}};
    // Only Dxt1 has the three-colour mode. The test needs the raw 16-bit values, and equal ones
    // count as three-colour too.
    if (kind == EBlockKind::Dxt1 && c0 <= c1)
    {
        colours[2] = {uint8_t((colours[0].r + colours[1].r) / 2), uint8_t((colours[0].g + colours[1].g) / 2),
                      uint8_t((colours[0].b + colours[1].b) / 2), 255};
        // Index 3 is transparent black in this mode, the one source of zero alpha for Dxt1.
        colours[3] = {0, 0, 0, 0};
    }
    else
    {
        // Thirds between the end colours: reds of 240 and 0 give 160 and 80.
        colours[2] = {uint8_t((2 * colours[0].r + colours[1].r) / 3),
                      uint8_t((2 * colours[0].g + colours[1].g) / 3),
                      uint8_t((2 * colours[0].b + colours[1].b) / 3), 255};
        colours[3] = {uint8_t((colours[0].r + 2 * colours[1].r) / 3),
                      uint8_t((colours[0].g + 2 * colours[1].g) / 3),
                      uint8_t((colours[0].b + 2 * colours[1].b) / 3), 255};
    }
    // Two bits per pixel, row by row from the lowest bits: pixel 5 reads bits 10 and 11 and lands
    // at column 1, row 1 of the block.
    const uint32_t indices = LittleEndian32(colourBlock + 4);
    for (size_t i = 0; i < 16; ++i)
    {
        const size_t x = bx + i % 4;
        const size_t y = by + i / 4;
        // Blocks at the right and bottom edges may reach outside the image. A width of 5 takes two
        // blocks, and three columns of the second are dropped; writing them would spill into the
        // next row or past the buffer.
        if (x >= width || y >= height)
            continue;
        const SColour& colour = colours[(indices >> (2 * i)) & 3];
        uint8_t* out = image + (y * width + x) * 4;
        out[0] = kind == EBlockKind::Dxt1 ? colour.a : alphas[i];
        out[1] = colour.r;
        out[2] = colour.g;
        out[3] = colour.b;
    }
}

std::shared_ptr<SImageData> DdsFail(const char* message)
{
    TARVO_LOG_ERROR(3, "%s", message);
    return nullptr;
}
} // namespace

namespace DDS
{
// Offsets into header start after the 4-byte mark, so header + 8 is byte 12 of the file.
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream)
{
    uint8_t magic[4];
    if (!stream || !ImageDecoding::ReadExact(*stream, magic, sizeof(magic)) ||
        LittleEndian32(magic) != 0x20534444)
        return DdsFail("Bitmap loading failed. Unsupported file format!");
    uint8_t header[124];
    if (!ImageDecoding::ReadExact(*stream, header, sizeof(header)))
        return DdsFail("DDS loading failed. The header is incomplete!");
    const uint32_t flags = LittleEndian32(header + 4);
    const uint32_t height = LittleEndian32(header + 8);
    const uint32_t width = LittleEndian32(header + 12);
    const uint32_t mipMaps = LittleEndian32(header + 24);
    const uint32_t fourCC = LittleEndian32(header + 80);
    const uint32_t rgbBits = LittleEndian32(header + 84);
    // Must come before the size products below: it limits pixelBytes to 256 MiB, which also fits
    // the int32_t dataSize.
    if (!IsDecodableImageSize(width, height))
    {
        TARVO_LOG_ERROR(3, "DDS loading failed. Unsupported image size %ux%u!", width, height);
        return nullptr;
    }

    // All four masks must match, since the swaps further down assume exactly this byte order.
    const bool argb = rgbBits == 32 && LittleEndian32(header + 88) == 0x00FF0000u &&
                      LittleEndian32(header + 92) == 0x0000FF00u &&
                      LittleEndian32(header + 96) == 0x000000FFu &&
                      LittleEndian32(header + 100) == 0xFF000000u;
    const char* format = "";
    EBlockKind kind = EBlockKind::Dxt1;
    bool blocks = false;
    if (argb)
    {
        format = "A8R8G8B8";
    }
    else if ((flags & 4) != 0)
    {
        // The codes are read from the text in the same byte order as the header field, so the
        // comparison does not depend on the processor.
        const uint8_t* code = reinterpret_cast<const uint8_t*>("DXT1DXT3DXT5");
        const EBlockKind kinds[3] = {EBlockKind::Dxt1, EBlockKind::Dxt3, EBlockKind::Dxt5};
        for (int i = 0; i < 3; ++i)
            if (fourCC == LittleEndian32(code + 4 * i))
            {
                kind = kinds[i];
                blocks = true;
                format = i == 0 ? "DXT1" : i == 1 ? "DXT3" : "DXT5";
            }
    }
    const size_t pixelBytes = size_t(width) * height * 4;
    const size_t blockBytes = kind == EBlockKind::Dxt1 ? 8 : 16;
    // Rounds up to whole blocks: 10 x 6 pixels take 3 x 2 blocks, 48 bytes as DXT1 or 96 as the
    // others.
    const size_t blocksAcross = (size_t(width) + 3) / 4;
    const size_t blocksDown = (size_t(height) + 3) / 4;
    const size_t fileBytes = argb ? pixelBytes : blocks ? blocksAcross * blocksDown * blockBytes : 0;
    // A kind that is not decoded still needs its data in the file: at least
    // half a byte per pixel (the smallest block-compressed formats).
    const size_t presentBytes = argb || blocks ? fileBytes : blocksAcross * blocksDown * 8;
    if (presentBytes > stream->GetRemaining())
        return DdsFail("DDS loading failed. The file is shorter than its header says!");

    auto image = std::make_shared<SImageData>();
    std::vector<uint8_t> blockData;
    try
    {
        // resize fills with zeros, which is what the pixels of an undecoded kind keep.
        image->data.resize(pixelBytes);
        if (blocks)
            blockData.resize(fileBytes);
    }
    catch (const std::bad_alloc&)
    {
        TARVO_LOG_ERROR(2, "Lack of memory!");
        return nullptr;
    }
    uint8_t* pixels = image->data.data();
    // For an undecoded kind fileBytes is 0, so ReadExact succeeds without touching the empty
    // blockData.
    if (!ImageDecoding::ReadExact(*stream, argb ? pixels : blockData.data(), fileBytes))
        return DdsFail("DDS loading failed. The file is shorter than its header says!");
    if (argb)
    {
        // Blue, green, red, alpha in the file; alpha, red, green, blue here.
        for (size_t i = 0; i < pixelBytes; i += 4)
        {
            // The two swaps reverse each pixel in place: 10 20 30 255 becomes 255 30 20 10.
            std::swap(pixels[i], pixels[i + 3]);
            std::swap(pixels[i + 1], pixels[i + 2]);
        }
    }
    else if (blocks)
    {
        const uint8_t* block = blockData.data();
        // Blocks are stored row by row, so block simply advances while bx and by give its place in
        // the grid.
        for (size_t by = 0; by < blocksDown; ++by)
            for (size_t bx = 0; bx < blocksAcross; ++bx, block += blockBytes)
                DecodeBlock(block, kind, pixels, width, height, bx * 4, by * 4);
    }
    image->format = format;

    image->width = int32_t(width);
    image->height = int32_t(height);
    image->dataSize = int32_t(image->data.size());
    image->bytesPerPixel = 4;
    // The cap keeps the added 1 from overflowing int32_t; a count of 0 gives 1 level.
    image->levels = int32_t(std::min<uint32_t>(mipMaps, 0x7FFFFFFEu)) + 1;
    return image;
}
} // namespace DDS
} // namespace Tarvo
