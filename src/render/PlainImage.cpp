// The plain-image path with stb_image, compiled here with internal linkage
// (STB_IMAGE_STATIC) and without its JPEG decoder: JPEG files go through the
// resources layer's decoder, which the rest of the engine uses too.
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
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace Tarvo
{
namespace
{
bool IsJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool FitsInt(size_t size)
{
    return size <= size_t(std::numeric_limits<int>::max());
}
} // namespace

bool ReadPlainImageSize(const uint8_t* data, size_t size, int& width, int& height)
{
    if (!data || size == 0)
        return false;
    if (IsJpeg(data, size))
        return ReadImageHeaderSize(data, size, width, height) && width > 0 && height > 0;
    if (!FitsInt(size))
        return false;
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

bool DecodePlainImage(const uint8_t* data, size_t size, int maxSide, const std::string& name, SPlainImage& image)
{
    int width = 0;
    int height = 0;
    if (!ReadPlainImageSize(data, size, width, height))
    {
        TARVO_RENDERER_LOG(3, "Texture file %s is not an image that can be read", name.c_str());
        return false;
    }
    if (width > maxSide || height > maxSide)
    {
        TARVO_RENDERER_LOG(3, "Texture %s (%dx%d) is larger than the largest texture side %d", name.c_str(), width,
                           height, maxSide);
        return false;
    }

    image.width = width;
    image.height = height;
    const size_t pixelCount = size_t(width) * size_t(height);
    if (IsJpeg(data, size))
    {
        if (size > UINT32_MAX)
            return false;
        auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), name.c_str());
        const std::shared_ptr<SImageData> decoded = JPG::Load(reader);
        if (!decoded || !IsConsistentImage(*decoded, 3) || decoded->width != width || decoded->height != height)
        {
            TARVO_RENDERER_LOG(3, "Failed to decode texture %s", name.c_str());
            return false;
        }
        image.pixels.resize(pixelCount * 4);
        for (size_t i = 0; i < pixelCount; ++i)
        {
            image.pixels[i * 4 + 0] = decoded->data[i * 3 + 2];
            image.pixels[i * 4 + 1] = decoded->data[i * 3 + 1];
            image.pixels[i * 4 + 2] = decoded->data[i * 3 + 0];
            image.pixels[i * 4 + 3] = 255;
        }
        return true;
    }

    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!decoded || w != width || h != height)
    {
        TARVO_RENDERER_LOG(3, "Failed to decode texture %s: %s", name.c_str(),
                           decoded ? "size changed" : stbi_failure_reason());
        stbi_image_free(decoded);
        return false;
    }
    image.pixels.assign(decoded, decoded + pixelCount * 4);
    stbi_image_free(decoded);
    // Red, green, blue, alpha becomes blue, green, red, alpha.
    for (size_t i = 0; i < pixelCount; ++i)
        std::swap(image.pixels[i * 4 + 0], image.pixels[i * 4 + 2]);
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
