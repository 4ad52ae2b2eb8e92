// The JPEG encoder is stb_image_write, compiled here with internal linkage so
// that nothing else of the engine (or a test with its own copy) clashes with it.
//
// stb_image_write writes a baseline frame (SOF0) with one scan; its luminance
// sampling factor is 0x22 (chroma subsampled 2 by 2) when the quality is 90 or
// less, 0x11 above. The engine's quality 85 therefore gives H2V2 subsampling.
#include "platform/jpeg/JpegWriter.h"


#include <new>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace Tarvo::Platform
{
namespace
{
constexpr int kMaxJpegDimension = 16384;

struct SEncodeTarget
{
    std::vector<uint8_t>* bytes = nullptr;
    bool failed = false;
};

void AppendBytes(void* context, void* data, int size)
{
    auto* target = static_cast<SEncodeTarget*>(context);
    if (target->failed || size <= 0)
        return;
    const auto* begin = static_cast<const uint8_t*>(data);
    try
    {
        target->bytes->insert(target->bytes->end(), begin, begin + size);
    }
    catch (const std::bad_alloc&)
    {
        target->failed = true;
    }
}
} // namespace

bool EncodeJpegRGB(const uint8_t* rgb, size_t rgbSize, int width, int height, int quality,
                   std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    const auto refuse = [error](std::string text)
    {
        if (error != nullptr)
            *error = std::move(text);
        return false;
    };
    if (rgb == nullptr || width <= 0 || height <= 0 || width > kMaxJpegDimension ||
        height > kMaxJpegDimension)
    {
        return refuse("JPEG encoding refused: no pixels or a size of " + std::to_string(width) + "x" +
                      std::to_string(height));
    }
    if (quality < 1 || quality > 100)
    {
        return refuse("JPEG encoding refused: quality " + std::to_string(quality) + " is not in 1..100");
    }
    const size_t needed = size_t(width) * size_t(height) * 3;
    if (rgbSize < needed)
    {
        return refuse("JPEG encoding refused: " + std::to_string(rgbSize) + " bytes given for " +
                      std::to_string(width) + "x" + std::to_string(height) + " pixels (" + std::to_string(needed) +
                      " needed)");
    }

    SEncodeTarget target;
    target.bytes = &out;
    const int written = stbi_write_jpg_to_func(&AppendBytes, &target, width, height, 3, rgb, quality);
    if (written == 0 || target.failed || out.empty())
    {
        out.clear();
        return refuse("JPEG encoding of " + std::to_string(width) + "x" + std::to_string(height) + " pixels failed" +
                      (target.failed ? ": out of memory" : ""));
    }
    return true;
}
} // namespace Tarvo::Platform
