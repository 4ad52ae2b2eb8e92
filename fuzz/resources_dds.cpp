// Fuzzes the DDS loader: arbitrary bytes as a DDS file. A success gives a
// whole image of 4 bytes per pixel of a size the engine takes, and one of
// the known format texts.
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
    const auto image = DDS::Load(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.dds"));
    if (!image)
        return 0;
    Check(IsConsistentImage(*image, 4));
    Check(image->dataSize == int32_t(image->data.size()) && image->levels >= 1);
    Check(image->format.empty() || image->format == "A8R8G8B8" || image->format == "DXT1" ||
          image->format == "DXT3" || image->format == "DXT5");
    return 0;
}
