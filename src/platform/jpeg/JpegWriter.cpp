// The JPEG encoder is stb_image_write, compiled here with internal linkage so
// that nothing else of the engine (or a test with its own copy) clashes with it.
//
// stb_image_write writes a baseline frame (SOF0) with one scan; its luminance
// sampling factor is 0x22 (chroma subsampled 2 by 2) when the quality is 90 or
// less, 0x11 above. The engine's quality 85 therefore gives H2V2 subsampling.
#include "platform/jpeg/JpegWriter.h"

#include "kernel/Log.h"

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
                   std::vector<uint8_t>& out)
{
    out.clear();
    if (rgb == nullptr || width <= 0 || height <= 0 || width > kMaxJpegDimension ||
        height > kMaxJpegDimension)
    {
        TARVO_LOG_ERROR(1, "JPEG encoding refused: no pixels or a size of %dx%d", width, height);
        return false;
    }
    if (quality < 1 || quality > 100)
    {
        TARVO_LOG_ERROR(1, "JPEG encoding refused: quality %d is not in 1..100", quality);
        return false;
    }
    const size_t needed = size_t(width) * size_t(height) * 3;
    if (rgbSize < needed)
    {
        TARVO_LOG_ERROR(1, "JPEG encoding refused: %zu bytes given for %dx%d pixels (%zu needed)", rgbSize,
                        width, height, needed);
        return false;
    }

    SEncodeTarget target;
    target.bytes = &out;
    const int written = stbi_write_jpg_to_func(&AppendBytes, &target, width, height, 3, rgb, quality);
    if (written == 0 || target.failed || out.empty())
    {
        TARVO_LOG_ERROR(1, "JPEG encoding of %dx%d pixels failed%s", width, height,
                        target.failed ? ": out of memory" : "");
        out.clear();
        return false;
    }
    return true;
}
} // namespace Tarvo::Platform
