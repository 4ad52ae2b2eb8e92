// Fuzzes the JPEG loader: arbitrary bytes as a JPEG (or PNG) file. A success
// gives a whole image of 3 bytes per pixel of a size the engine takes, and
// the header reader agrees on the size of a JPEG.
#include "FuzzSupport.h"
#include "core/ImageData.h"
#include "resources/ImageDecoders.h"

#include <cstdint>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    std::string reason;
    const auto image = JPG::DecodeMemory(data, size, &reason);
    int width = 0;
    int height = 0;
    const bool sized = ReadImageHeaderSize(data, size, width, height);
    if (!image)
    {
        Check(!reason.empty());
        return 0;
    }
    Check(IsConsistentImage(*image, 3));
    Check(image->format == "JPEG" && image->dataSize == int32_t(image->data.size()));
    Check(sized && width == image->width && height == image->height);
    return 0;
}
