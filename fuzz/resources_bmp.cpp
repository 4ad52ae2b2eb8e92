// Fuzzes the BMP loader: arbitrary bytes as a BMP file. A success gives a
// whole image of 3 bytes per pixel of a size the engine takes.
#include "FuzzSupport.h"
#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "resources/ImageDecoders.h"

#include <cstdint>
#include <limits>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    const auto image = Bitmap::Load(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.bmp"));
    if (!image)
        return 0;
    Check(IsConsistentImage(*image, 3));
    Check(image->dataSize == int32_t(image->data.size()) && image->levels == 1);
    // The rows of the file were there: the file holds at least one byte per pixel.
    Check(size_t(image->width) * size_t(image->height) <= size);
    return 0;
}
