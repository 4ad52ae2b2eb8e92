// PNG and JPEG decoding with stb_image, compiled here with internal linkage
// and only its PNG and JPEG decoders. Images are measured from their headers
// first, so an image above the size cap is refused before any pixel memory is
// taken.
#include "resources/ImageDecoders.h"

#include "core/ImageData.h"
#include "io/Stream.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == Tarvo::kMaxImageDimension, "decoder cap and image cap differ");

namespace Tarvo
{
namespace
{
// The largest encoded image read into memory.
constexpr uint32_t kMaxEncodedBytes = 256u << 20;

enum class EImageKind
{
    Jpeg,
    Png,
};

const char* KindName(EImageKind kind)
{
    return kind == EImageKind::Jpeg ? "JPG" : "PNG";
}

void LogFailure(EImageKind kind, const char* reason)
{
    TARVO_LOG_ERROR(1, "Failed to load %s image with error: %s", KindName(kind), reason);
}

// The bytes from the stream's position to its end; false (logged) when there
// are none, too many, or the stream stops short.
bool ReadAllBytes(EImageKind kind, IStreamReader& stream, std::vector<uint8_t>& bytes)
{
    const uint32_t size = stream.GetRemaining();
    if (size == 0)
    {
        LogFailure(kind, "the stream is empty");
        return false;
    }
    if (size > kMaxEncodedBytes)
    {
        LogFailure(kind, "the stream is larger than 256 MiB");
        return false;
    }
    try
    {
        bytes.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        LogFailure(kind, "out of memory");
        return false;
    }
    uint32_t done = 0;
    while (done < size)
    {
        const int got = stream.Read(bytes.data() + done, size - done);
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    if (done != size)
    {
        LogFailure(kind, "the stream ended early");
        return false;
    }
    return true;
}

bool HasJpegSignature(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool HasPngSignature(const std::vector<uint8_t>& bytes)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes.size() >= sizeof(kSignature) &&
           std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) == 0;
}

// Deflate packs at most 1032 bytes into one, and a PNG row holds at least its
// filter byte and one bit per pixel: a stream far too short for the size in
// its header is refused before the decoder takes memory for the pixels.
bool PngSizeIsPlausible(int width, int height, size_t streamSize)
{
    const uint64_t rawMinimum = uint64_t(height) * (1 + (uint64_t(width) + 7) / 8);
    return uint64_t(streamSize) * 1032 + 1024 >= rawMinimum;
}

const char* Reason()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "unknown error";
}

std::shared_ptr<SImageData> Decode(EImageKind kind, const std::shared_ptr<IStreamReader>& stream)
{
    if (!stream)
    {
        LogFailure(kind, "no stream");
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadAllBytes(kind, *stream, bytes))
        return nullptr;
    const int length = int(bytes.size());

    if (kind == EImageKind::Jpeg ? !HasJpegSignature(bytes) : !HasPngSignature(bytes))
    {
        LogFailure(kind, kind == EImageKind::Jpeg ? "not a JPEG stream" : "not a PNG stream");
        return nullptr;
    }

    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0)
    {
        LogFailure(kind, Reason());
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension)
    {
        const std::string reason = "the image size " + std::to_string(width) + "x" + std::to_string(height) +
                                   " is not in 1.." + std::to_string(kMaxImageDimension);
        LogFailure(kind, reason.c_str());
        return nullptr;
    }

    if (kind == EImageKind::Png && !PngSizeIsPlausible(width, height, bytes.size()))
    {
        LogFailure(kind, "the stream is too short for the image size in its header");
        return nullptr;
    }

    const int wanted = kind == EImageKind::Jpeg ? 3 : 4;
    int decodedWidth = 0;
    int decodedHeight = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), length, &decodedWidth, &decodedHeight, &channels, wanted);
    if (pixels == nullptr)
    {
        LogFailure(kind, Reason());
        return nullptr;
    }
    if (decodedWidth != width || decodedHeight != height)
    {
        stbi_image_free(pixels);
        LogFailure(kind, "the decoded size differs from the header");
        return nullptr;
    }

    const size_t size = ImagePixelBytes(width, height, wanted);
    auto image = std::make_shared<SImageData>();
    try
    {
        image->data.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        stbi_image_free(pixels);
        LogFailure(kind, "out of memory");
        return nullptr;
    }
    if (kind == EImageKind::Jpeg)
    {
        std::memcpy(image->data.data(), pixels, size);
    }
    else
    {
        // The decoder gives red, green, blue, alpha; the engine keeps alpha first.
        uint8_t* out = image->data.data();
        for (size_t i = 0; i < size; i += 4)
        {
            out[i] = pixels[i + 3];
            out[i + 1] = pixels[i];
            out[i + 2] = pixels[i + 1];
            out[i + 3] = pixels[i + 2];
        }
    }
    stbi_image_free(pixels);

    image->width = width;
    image->height = height;
    image->dataSize = int32_t(size);
    image->bytesPerPixel = wanted;
    image->format = kind == EImageKind::Jpeg ? "JPEG" : "PNG";
    image->levels = 1;
    return image;
}
} // namespace

namespace JPG
{
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream)
{
    return Decode(EImageKind::Jpeg, stream);
}
} // namespace JPG

namespace PNG
{
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream)
{
    return Decode(EImageKind::Png, stream);
}
} // namespace PNG

bool ReadImageHeaderSize(const unsigned char* bytes, size_t size, int& width, int& height)
{
    int components = 0;
    return bytes != nullptr && size <= size_t(INT32_MAX) &&
           stbi_info_from_memory(bytes, int(size), &width, &height, &components) == 1;
}
} // namespace Tarvo
