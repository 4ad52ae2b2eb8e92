// The plain-image path. PNG, JPEG and BMP files go through the resources
// layer's own decoders, which refuse a picture above the decodable size
// before taking its memory; binary PNM pictures (P5 grey, P6 colour, 8-bit
// samples) are read here, their header's numbers with a bounded reader; the
// formats left (TGA, GIF, PIC) go through stb_image, compiled here with
// internal linkage (STB_IMAGE_STATIC) and without its PNG, JPEG, BMP, PNM and
// PSD decoders, and only after their header's size was checked against the
// same limits. stb_image's PSD reader is not used: taking the white matte off
// a picture of four or more channels converts a negative number to a byte
// (undefined) for any pixel darker than its matte allows. stb_image's PNM reader is not used: it reads a header number with no
// bound (a long one overflows a signed integer) and reads past its buffer when
// a 16-bit picture is converted to four channels.
#include "render/PlainImage.h"

#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "render/RenderTypes.h"
#include "render/Texture.h"
#include "resources/ImageDecoders.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_JPEG
#define STBI_NO_PNG
#define STBI_NO_BMP
#define STBI_NO_PNM
#define STBI_NO_PSD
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
    Pnm,   // binary grey or colour PNM, read here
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
    if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6'))
        return EPlainFormat::Pnm;
    return EPlainFormat::Other;
}

// A binary PNM header: "P5" or "P6", then width, height and the largest
// sample value as decimal numbers, each after white space or comments (from
// '#' to the end of the line), then one white space byte before the samples.
struct SPnmHeader
{
    int64_t width = 0;
    int64_t height = 0;
    int channels = 0;
    uint32_t maxValue = 0;
    size_t dataOffset = 0;
};

bool IsPnmSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// False with the reason when the header is not one the engine reads. Each
// number stops at kMaxPnmNumber, so a long row of digits is refused, not
// summed past what an integer holds.
bool ReadPnmHeader(const uint8_t* data, size_t size, SPnmHeader& header, std::string& reason)
{
    constexpr uint64_t kMaxPnmNumber = 1u << 20;
    header = SPnmHeader();
    if (size < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6'))
    {
        reason = "not a binary PNM picture";
        return false;
    }
    header.channels = data[1] == '6' ? 3 : 1;
    size_t at = 2;
    uint64_t numbers[3] = {};
    static const char* const kNames[3] = {"width", "height", "largest sample value"};
    for (int n = 0; n < 3; ++n)
    {
        const size_t before = at;
        while (at < size && (IsPnmSpace(data[at]) || data[at] == '#'))
        {
            if (data[at] == '#')
                while (at < size && data[at] != '\n' && data[at] != '\r')
                    ++at;
            else
                ++at;
        }
        if (at == before || at >= size || data[at] < '0' || data[at] > '9')
        {
            reason = std::string("the PNM header has no ") + kNames[n];
            return false;
        }
        uint64_t value = 0;
        while (at < size && data[at] >= '0' && data[at] <= '9')
        {
            value = value * 10 + uint64_t(data[at] - '0');
            if (value > kMaxPnmNumber)
            {
                reason = std::string("the PNM header's ") + kNames[n] + " is too large";
                return false;
            }
            ++at;
        }
        numbers[n] = value;
    }
    if (at >= size || !IsPnmSpace(data[at]))
    {
        reason = "the PNM header does not end in white space";
        return false;
    }
    header.width = int64_t(numbers[0]);
    header.height = int64_t(numbers[1]);
    header.dataOffset = at + 1;
    if (numbers[2] == 0 || numbers[2] > 65535)
    {
        reason = "the PNM header's largest sample value is not between 1 and 65535";
        return false;
    }
    header.maxValue = uint32_t(numbers[2]);
    return true;
}

// The samples after a header whose size passed the limits: 8-bit only, each
// scaled from 0..maxValue to 0..255, into blue, green, red, 255.
bool DecodePnm(const uint8_t* data, size_t size, const SPnmHeader& header, SPlainImage& image, std::string& reason)
{
    if (header.maxValue > 255)
    {
        reason = "16-bit PNM samples are not read";
        return false;
    }
    const size_t pixelCount = size_t(header.width) * size_t(header.height);
    const size_t needed = pixelCount * size_t(header.channels);
    if (size - header.dataOffset < needed)
    {
        reason = "the PNM file is shorter than its " + std::to_string(needed) + " bytes of samples";
        return false;
    }
    const uint8_t* samples = data + header.dataOffset;
    const uint32_t top = header.maxValue;
    const auto scale = [top](uint8_t v) { return uint8_t(std::min<uint32_t>(255, (uint32_t(v) * 255 + top / 2) / top)); };
    image.pixels.resize(pixelCount * 4);
    for (size_t i = 0; i < pixelCount; ++i)
    {
        const uint8_t* s = samples + i * size_t(header.channels);
        const uint8_t r = scale(s[0]);
        const uint8_t g = header.channels == 3 ? scale(s[1]) : r;
        const uint8_t b = header.channels == 3 ? scale(s[2]) : r;
        image.pixels[i * 4 + 0] = b;
        image.pixels[i * 4 + 1] = g;
        image.pixels[i * 4 + 2] = r;
        image.pixels[i * 4 + 3] = 255;
    }
    return true;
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
    case EPlainFormat::Pnm: {
        SPnmHeader header;
        std::string reason;
        if (!ReadPnmHeader(data, size, header, reason))
            return false;
        width = header.width;
        height = header.height;
        return true;
    }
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
    SPnmHeader pnm;
    std::string pnmReason;
    if (format == EPlainFormat::Pnm && data && size > 0 && !ReadPnmHeader(data, size, pnm, pnmReason))
    {
        TARVO_RENDERER_LOG(3, "Texture file %s is not an image that can be read: %s", name.c_str(), pnmReason.c_str());
        return false;
    }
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
    case EPlainFormat::Pnm:
        decoded = DecodePnm(data, size, pnm, image, reason);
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
