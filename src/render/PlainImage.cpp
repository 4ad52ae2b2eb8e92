// The plain-image path. PNG, JPEG and BMP files go through the resources
// layer's own decoders, which refuse a picture above the decodable size
// before taking its memory; the formats those decoders do not know (TGA, GIF,
// PSD, PNM, PIC) go through stb_image, compiled here with internal linkage
// (STB_IMAGE_STATIC) and without its PNG, JPEG and BMP decoders, and only
// after their header's size was checked against the same limits.
#include "render/PlainImage.h"

#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "render/RenderTypes.h"
#include "render/Texture.h"
#include "resources/ImageDecoders.h"

#include <climits>
#include <cstring>
#include <limits>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_JPEG
#define STBI_NO_PNG
#define STBI_NO_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace Tarvo
{
namespace
{
enum class EPlainFormat
{
    Png,
    Jpeg,
    Bmp,
    Other, // whatever stb_image recognises
};

EPlainFormat FormatOf(const uint8_t* data, size_t size)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
        return EPlainFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return EPlainFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return EPlainFormat::Bmp;
    return EPlainFormat::Other;
}

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int32_t LittleEndian32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

// The frame size of a JPEG: the first start-of-frame segment after the
// segments before it (each stepped over by its length).
bool ReadJpegFrameSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height)
{
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (data[at] != 0xFF)
            return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF)
        {
            ++at; // fill byte
            continue;
        }
        const size_t length = (size_t(data[at + 2]) << 8) | data[at + 3];
        if (length < 2)
            return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            if (length < 7 || at + 9 > size)
                return false;
            height = (int64_t(data[at + 5]) << 8) | data[at + 6];
            width = (int64_t(data[at + 7]) << 8) | data[at + 8];
            return true;
        }
        if (marker == 0xDA || marker == 0xD9)
            return false; // image data or the end before any frame
        at += 2 + length;
    }
    return false;
}

// The size the header states, before any limit; false when the bytes hold no
// header of a format that can be decoded.
bool ReadStatedSize(const uint8_t* data, size_t size, EPlainFormat format, int64_t& width, int64_t& height)
{
    switch (format)
    {
    case EPlainFormat::Png:
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
            return false;
        width = BigEndian32(data + 16);
        height = BigEndian32(data + 20);
        return true;
    case EPlainFormat::Jpeg:
        return ReadJpegFrameSize(data, size, width, height);
    case EPlainFormat::Bmp:
        if (size < 26)
            return false;
        width = LittleEndian32(data + 18);
        height = LittleEndian32(data + 22);
        return true;
    case EPlainFormat::Other: {
        if (size > size_t(std::numeric_limits<int>::max()))
            return false;
        int w = 0;
        int h = 0;
        int channels = 0;
        if (!stbi_info_from_memory(data, int(size), &w, &h, &channels))
            return false;
        width = w;
        height = h;
        return true;
    }
    }
    return false;
}

// Three bytes per pixel red, green, blue into four bytes blue, green, red, 255.
void RgbToDevice(const std::vector<uint8_t>& rgb, size_t pixelCount, std::vector<uint8_t>& out)
{
    out.resize(pixelCount * 4);
    for (size_t i = 0; i < pixelCount; ++i)
    {
        out[i * 4 + 0] = rgb[i * 3 + 2];
        out[i * 4 + 1] = rgb[i * 3 + 1];
        out[i * 4 + 2] = rgb[i * 3 + 0];
        out[i * 4 + 3] = 255;
    }
}

// Red, green, blue, alpha becomes blue, green, red, alpha, in place.
void RgbaToDevice(std::vector<uint8_t>& pixels)
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
}

bool DecodeRgbImage(const std::shared_ptr<SImageData>& decoded, int width, int height, SPlainImage& image)
{
    if (!decoded || !IsConsistentImage(*decoded, 3) || decoded->width != width || decoded->height != height)
        return false;
    RgbToDevice(decoded->data, size_t(width) * size_t(height), image.pixels);
    return true;
}
} // namespace

bool ReadPlainImageSize(const uint8_t* data, size_t size, int& width, int& height)
{
    if (!data || size == 0)
        return false;
    int64_t w = 0;
    int64_t h = 0;
    if (!ReadStatedSize(data, size, FormatOf(data, size), w, h) || w <= 0 || h <= 0 ||
        !IsDecodableImageSize(uint64_t(w), uint64_t(h)))
        return false;
    width = int(w);
    height = int(h);
    return true;
}

bool DecodePlainImage(const uint8_t* data, size_t size, int maxSide, const std::string& name, SPlainImage& image)
{
    image = SPlainImage();
    const EPlainFormat format = data && size > 0 ? FormatOf(data, size) : EPlainFormat::Other;
    int64_t width = 0;
    int64_t height = 0;
    if (!data || size == 0 || !ReadStatedSize(data, size, format, width, height) || width <= 0 || height <= 0)
    {
        TARVO_RENDERER_LOG(3, "Texture file %s is not an image that can be read", name.c_str());
        return false;
    }
    if (width > maxSide || height > maxSide)
    {
        TARVO_RENDERER_LOG(3, "Texture %s (%lldx%lld) is larger than the largest texture side %d", name.c_str(),
                           static_cast<long long>(width), static_cast<long long>(height), maxSide);
        return false;
    }
    if (!IsDecodableImageSize(uint64_t(width), uint64_t(height)))
    {
        TARVO_RENDERER_LOG(3, "Texture %s (%lldx%lld) has more than the %llu pixels a picture may have",
                           name.c_str(), static_cast<long long>(width), static_cast<long long>(height),
                           static_cast<unsigned long long>(kMaxImagePixels));
        return false;
    }

    // The formats left to stb_image hold runs or dictionary codes that a small
    // file can state for a large picture (and a short uncompressed one is
    // filled up with zeros): their picture may take no more memory than a
    // fixed allowance plus kMaxPlainExpansion bytes for each byte of the file.
    const uint64_t pictureBytes = uint64_t(width) * uint64_t(height) * 4;
    if (format == EPlainFormat::Other && pictureBytes > kPlainAllowanceBytes + uint64_t(size) * kMaxPlainExpansion)
    {
        TARVO_RENDERER_LOG(3, "Texture %s (%lldx%lld) is larger than its %llu bytes can hold", name.c_str(),
                           static_cast<long long>(width), static_cast<long long>(height),
                           static_cast<unsigned long long>(size));
        return false;
    }

    const int w = int(width);
    const int h = int(height);
    bool decoded = false;
    std::string reason;
    switch (format)
    {
    case EPlainFormat::Png: {
        uint32_t pngWidth = 0;
        uint32_t pngHeight = 0;
        const int error = DecodePng(data, size, image.pixels, pngWidth, pngHeight);
        decoded = error == 0 && pngWidth == uint32_t(w) && pngHeight == uint32_t(h);
        if (decoded)
            RgbaToDevice(image.pixels);
        else
            reason = "PNG error " + std::to_string(error);
        break;
    }
    case EPlainFormat::Jpeg:
        decoded = DecodeRgbImage(JPG::DecodeMemory(data, size, &reason), w, h, image);
        break;
    case EPlainFormat::Bmp:
        if (size <= UINT32_MAX)
        {
            auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), name.c_str());
            decoded = DecodeRgbImage(Bitmap::Load(reader), w, h, image);
        }
        if (!decoded)
            reason = "not a BMP file the engine reads";
        break;
    case EPlainFormat::Other: {
        int stbWidth = 0;
        int stbHeight = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(data, int(size), &stbWidth, &stbHeight, &channels, 4);
        decoded = pixels != nullptr && stbWidth == w && stbHeight == h;
        if (decoded)
        {
            image.pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
            RgbaToDevice(image.pixels);
        }
        else
        {
            reason = pixels ? "size changed" : stbi_failure_reason();
        }
        stbi_image_free(pixels);
        break;
    }
    }
    if (!decoded)
    {
        TARVO_RENDERER_LOG(3, "Failed to decode texture %s: %s", name.c_str(), reason.c_str());
        image = SPlainImage();
        return false;
    }
    image.width = w;
    image.height = h;
    return true;
}

void CopyPixelRows(uint8_t* destination, size_t destinationPitch, uint32_t destinationWidth,
                   uint32_t destinationHeight, const uint8_t* source, size_t sourcePitch, uint32_t sourceWidth,
                   uint32_t sourceHeight, uint32_t bytesPerPixel)
{
    if (!destination || !source || bytesPerPixel == 0)
        return;
    if (destinationPitch < size_t(destinationWidth) * bytesPerPixel || sourcePitch < size_t(sourceWidth) * bytesPerPixel)
        return;
    const size_t rowBytes = size_t(std::min(sourceWidth, destinationWidth)) * bytesPerPixel;
    const uint32_t rows = std::min(sourceHeight, destinationHeight);
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(destination + size_t(row) * destinationPitch, source + size_t(row) * sourcePitch, rowBytes);
}

void DeviceTextureSize(bool nonPow2, int width, int height, int& deviceWidth, int& deviceHeight)
{
    deviceWidth = width;
    deviceHeight = height;
    if (nonPow2 || width <= 0 || height <= 0)
        return;
    if (!IsPowerOfTwo(uint32_t(width)) || !IsPowerOfTwo(uint32_t(height)))
    {
        deviceWidth = int(NextPowerOfTwo(uint32_t(width)));
        deviceHeight = int(NextPowerOfTwo(uint32_t(height)));
    }
}
} // namespace Tarvo
