// Fuzzes what the device layer reads of texture files without a container
// reader: DDS headers as the null back end measures them, and plain images
// (sizes from their headers, then a full decode). Accepted input always gives
// sizes within the limits and exactly the bytes those sizes call for.
#include "FuzzSupport.h"
#include "render/PlainImage.h"
#include "render/null/NullRenderer.h"

#include <cstdint>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    constexpr int kMaxSide = 1024;

    for (bool mipmaps : {false, true})
        for (bool nonPow2 : {false, true})
        {
            SDdsMeasure measure;
            if (!MeasureDds(data, size, mipmaps, nonPow2, kMaxSide, measure))
                continue;
            Check(measure.width >= 1 && measure.width <= uint32_t(kMaxSide));
            Check(measure.height >= 1 && measure.height <= uint32_t(kMaxSide));
            Check(measure.levels >= 1 && measure.levels <= 11);
            Check(mipmaps || measure.levels == 1);
            Check(measure.bytes >= 8 && measure.bytes <= uint64_t(kMaxSide / 4) * (kMaxSide / 4) * 16 * 2);
        }

    int width = 0;
    int height = 0;
    const bool sized = ReadPlainImageSize(data, size, width, height);
    if (sized)
        Check(width > 0 && height > 0);
    SPlainImage image;
    if (DecodePlainImage(data, size, kMaxSide, "fuzz", image))
    {
        Check(sized);
        Check(image.width == width && image.height == height);
        Check(image.width <= kMaxSide && image.height <= kMaxSide);
        Check(image.pixels.size() == size_t(image.width) * size_t(image.height) * 4);
    }
    return 0;
}
