// The BMP loader: 8-bit palette and 24-bit files stored bottom-up, read with
// the raw stream reads in the file's little-endian order.
#include "resources/ImageDecoders.h"

#include "core/ImageData.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "resources/ImageDecoderSupport.h"

#include <cstdint>
#include <new>

namespace Tarvo
{
namespace
{
using ImageDecoding::LittleEndian16;
using ImageDecoding::LittleEndian32;

const char* CompressionText(uint32_t compression)
{
    static const char* const kTexts[] = {"RGB", "RLE8", "RLE4", "BITFIELDS", "JPEG", "PNG"};
    return compression < 6 ? kTexts[compression] : "Unknown";
}

std::shared_ptr<SImageData> Fail(const char* message)
{
    TARVO_LOG_ERROR(3, "%s", message);
    return nullptr;
}
} // namespace

namespace Bitmap
{
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream)
{
    uint8_t fileHeader[14];
    if (!stream || !ImageDecoding::ReadExact(*stream, fileHeader, sizeof(fileHeader)) ||
        LittleEndian16(fileHeader) != 0x4D42)
        return Fail("Bitmap loading failed. Icorrect file format!");
    uint8_t info[40];
    if (!ImageDecoding::ReadExact(*stream, info, sizeof(info)))
        return Fail("Bitmap loading failed. Icorrect file format!");
    const uint32_t infoSize = LittleEndian32(info);
    const int32_t width = int32_t(LittleEndian32(info + 4));
    const int32_t height = int32_t(LittleEndian32(info + 8));
    const uint16_t bitCount = LittleEndian16(info + 14);
    const uint32_t compression = LittleEndian32(info + 16);
    if (bitCount < 8)
        return Fail("Bitmap loading failed. Icorrect file format (BPP < 8)!");
    if (bitCount != 8 && bitCount != 24)
    {
        TARVO_LOG_ERROR(3, "Bitmap loading failed. %u bits per pixel are not supported!", unsigned(bitCount));
        return nullptr;
    }
    if (height < 0)
        return Fail("Bitmap loading failed. Rows stored from the top are not supported!");
    if (width <= 0 || !IsDecodableImageSize(uint64_t(width), uint64_t(height)))
    {
        TARVO_LOG_ERROR(3, "Bitmap loading failed. Unsupported image size %dx%d!", width, height);
        return nullptr;
    }
    // A longer information header (later versions of the format) is stepped
    // over, so that the palette and the rows are read where they are.
    if (infoSize < sizeof(info))
        return Fail("Bitmap loading failed. Icorrect file format!");
    const uint32_t extra = infoSize - uint32_t(sizeof(info));
    if (extra > stream->GetRemaining() || extra > uint32_t(INT32_MAX))
        return Fail("Bitmap loading failed. The file ends inside its header!");
    stream->Skip(int32_t(extra));

    uint8_t palette[1024];
    if (bitCount == 8 && !ImageDecoding::ReadExact(*stream, palette, sizeof(palette)))
        return Fail("Bitmap loading failed. The file ends inside its palette!");

    const size_t bytesPerPixel = bitCount / 8;
    const size_t rowBytes = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
    const size_t fileBytes = rowBytes * size_t(height);
    if (fileBytes > stream->GetRemaining())
        return Fail("Bitmap loading failed. The file is shorter than its header says!");

    std::vector<uint8_t> rows;
    auto image = std::make_shared<SImageData>();
    const size_t outRow = size_t(width) * 3;
    try
    {
        rows.resize(fileBytes);
        image->data.resize(outRow * size_t(height));
    }
    catch (const std::bad_alloc&)
    {
        TARVO_LOG_ERROR(2, "Lack of memory!");
        return nullptr;
    }
    if (!ImageDecoding::ReadExact(*stream, rows.data(), rows.size()))
        return Fail("Bitmap loading failed. The file is shorter than its header says!");

    // File rows run from the bottom up; the image's from the top down.
    for (size_t r = 0; r < size_t(height); ++r)
    {
        const uint8_t* in = rows.data() + r * rowBytes;
        uint8_t* out = image->data.data() + (size_t(height) - 1 - r) * outRow;
        for (size_t x = 0; x < size_t(width); ++x, out += 3)
        {
            const uint8_t* bgr = bitCount == 8 ? palette + size_t(in[x]) * 4 : in + x * 3;
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
        }
    }
    image->width = width;
    image->height = height;
    image->dataSize = int32_t(image->data.size());
    // Bytes, not bits: consumers size the pixels by this field, so a bit
    // count here would have them refuse the image, or read 8 times past it.
    image->bytesPerPixel = 3;
    image->format = CompressionText(compression);
    image->levels = 1;
    return image;
}
} // namespace Bitmap
} // namespace Tarvo
