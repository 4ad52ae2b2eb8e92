// The JPEG loader: libjpeg-turbo decodes, after the picture's size has been
// checked against the engine's limits and against the bytes present.
#include "resources/ImageDecoders.h"

#include "core/ImageData.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "resources/ImageDecoderSupport.h"

#include <turbojpeg.h>

#include <cstring>
#include <new>

namespace Tarvo
{
namespace
{
void SetReason(std::string* reason, const std::string& text)
{
    // A null reason is allowed: the text is dropped and the caller learns of the failure from the
    // empty image alone.
    if (reason != nullptr)
        *reason = text;
}

// True when the frame header (the first SOFn marker) says Huffman coding.
// Then every 8 x 8 block of a component takes at least one bit in the first
// scan that codes it, and the most coarsely sampled component still has a
// sixteenth of the picture's blocks: a file of n bytes holds at most 128 n
// blocks of the picture.
bool IsHuffmanCoded(const uint8_t* bytes, size_t size)
{
    // DecodeJpeg has already checked the two-byte start marker, so the walk begins behind it.
    size_t position = 2;
    // A step needs a marker and a length, four bytes. Running out of them gives false, which makes
    // DecodeJpeg pass over its block count test and leave the stream to the decoder.
    while (position + 4 <= size)
    {
        if (bytes[position] != 0xFF)
            return false;
        const uint8_t marker = bytes[position + 1];
        if (marker == 0xFF)
        {
            // 0xFF may be repeated as fill before a marker, so one byte is passed and the second
            // 0xFF becomes the possible start.
            ++position;
            continue;
        }
        // C4, C8 and CC lie in this range but are no frame headers. Of the rest, those below C8
        // are Huffman coded and those above are arithmetic coded: C2 gives true, C9 gives false.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker < 0xC8;
        // These markers stand alone; taking the next two bytes for a length would throw the walk
        // off the segment borders.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
        {
            position += 2;
            continue;
        }
        // The big-endian length counts its own two bytes but not the marker's, so a length of 00
        // 10 moves on by 18.
        position += 2 + (size_t(bytes[position + 2]) << 8 | bytes[position + 3]);
    }
    return false;
}

// A PNG handed to the JPEG loader: its colours without alpha.
std::shared_ptr<SImageData> DecodePngAsRgb(const uint8_t* bytes, size_t size, std::string* reason)
{
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    if (const int error = DecodePng(bytes, size, rgba, width, height))
    {
        SetReason(reason, "PNG decoding failed with error " + std::to_string(error));
        return nullptr;
    }
    auto image = std::make_shared<SImageData>();
    const size_t pixels = size_t(width) * height;
    try
    {
        image->data.resize(pixels * 3);
    }
    catch (const std::bad_alloc&)
    {
        SetReason(reason, "out of memory");
        return nullptr;
    }
    // Alpha is dropped, not blended: pixel 2 copies bytes 8 to 10 of the RGBA data to bytes 6 to
    // 8.
    for (size_t i = 0; i < pixels; ++i)
        std::memcpy(&image->data[i * 3], &rgba[i * 4], 3);
    image->width = int32_t(width);
    image->height = int32_t(height);
    return image;
}

std::shared_ptr<SImageData> DecodeJpeg(const uint8_t* bytes, size_t size, std::string* reason)
{
    if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
    {
        SetReason(reason, "not a JPEG stream");
        return nullptr;
    }
    // From here on the failing branches leave image empty instead of returning, so that the handle
    // reaches tjDestroy.
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr)
    {
        SetReason(reason, tjGetErrorStr2(nullptr));
        return nullptr;
    }
    std::shared_ptr<SImageData> image;
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    // This reads the header alone, so the size can be refused before memory for the pixels is
    // taken.
    if (tjDecompressHeader3(handle, bytes, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colourspace) != 0)
    {
        SetReason(reason, tjGetErrorStr2(handle));
    }
    else if (width <= 0 || height <= 0 || !IsDecodableImageSize(uint64_t(width), uint64_t(height)))
    {
        SetReason(reason, "the image size " + std::to_string(width) + "x" + std::to_string(height) +
                              " is above what the engine takes");
    }
    else if (IsHuffmanCoded(bytes, size) &&
             ((size_t(width) + 7) / 8) * ((size_t(height) + 7) / 8) > size * 128)
    {
        // For example, 1000x1000 pixels make 125 x 125 = 15625 blocks, so 122 bytes (15616 blocks)
        // are refused and 123 bytes (15744) go on to the decoder.
        SetReason(reason, "the stream is too short for the image size in its header");
    }
    else
    {
        image = std::make_shared<SImageData>();
        try
        {
            image->data.resize(size_t(width) * size_t(height) * 3);
        }
        catch (const std::bad_alloc&)
        {
            SetReason(reason, "out of memory");
            image.reset();
        }
        // Pitch 0 means rows of width * 3 bytes without padding, which is what the buffer was
        // sized for. TJFLAG_STOPONWARNING turns damage that the library could decode past into a
        // failure, so no partly decoded picture is handed out.
        if (image && tjDecompress2(handle, bytes, static_cast<unsigned long>(size), image->data.data(), width,
                                   0, height, TJPF_RGB, TJFLAG_STOPONWARNING) != 0)
        {
            SetReason(reason, tjGetErrorStr2(handle));
            image.reset();
        }
        if (image)
        {
            image->width = width;
            image->height = height;
        }
    }
    tjDestroy(handle);
    return image;
}
} // namespace

namespace JPG
{
std::shared_ptr<SImageData> DecodeMemory(const uint8_t* bytes, size_t size, std::string* reason)
{
    if (bytes == nullptr || size == 0)
    {
        SetReason(reason, "the stream is empty");
        return nullptr;
    }
    if (size > kMaxEncodedImageBytes)
    {
        SetReason(reason, "the stream is larger than 256 MiB");
        return nullptr;
    }
    uint32_t pngWidth = 0;
    uint32_t pngHeight = 0;
    // The PNG header reader serves as the format test; the sizes it yields are not used
    // afterwards.
    std::shared_ptr<SImageData> image = ImageDecoding::ReadPngHeaderSize(bytes, size, pngWidth, pngHeight)
                                            ? DecodePngAsRgb(bytes, size, reason)
                                            : DecodeJpeg(bytes, size, reason);
    if (!image)
        return nullptr;
    // Both decoders fill in just the pixels, width and height. The remaining fields are the same
    // for either, so a PNG input is labelled "JPEG" too.
    image->dataSize = int32_t(image->data.size());
    image->bytesPerPixel = 3;
    image->format = "JPEG";
    image->levels = 1;
    image->dpi = 0.0f;
    return image;
}

std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream)
{
    // This text stands when the stream pointer is null, as nothing is then called that could
    // replace it.
    std::string reason = "no stream";
    std::vector<uint8_t> storage;
    size_t size = 0;
    std::shared_ptr<SImageData> image;
    if (const uint8_t* bytes =
            stream ? ImageDecoding::RemainingBytes(*stream, storage, size, reason) : nullptr)
        image = DecodeMemory(bytes, size, &reason);
    if (!image)
        TARVO_LOG_ERROR(0, "Failed to load JPG image with error: %s", reason.c_str());
    return image;
}
} // namespace JPG
} // namespace Tarvo
