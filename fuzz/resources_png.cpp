// Fuzzes the PNG decoder: arbitrary bytes as a PNG file. A failure leaves no
// pixels; a success gives width x height x 4 bytes of a size the engine
// takes, the stream loader gives the same pixels alpha first, and the header
// reader the same size.
#include "FuzzSupport.h"
#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "resources/ImageDecoders.h"

#include <cstdint>
#include <limits>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    const int error = DecodePng(data, size, rgba, width, height);
    const auto stream = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.png");
    const auto image = PNG::Load(stream);
    stream->Seek(0);
    const auto header = PNG::LoadHeader(stream);
    Check(header != nullptr);
    if (error != 0)
    {
        Check(rgba.empty() && image == nullptr);
        return 0;
    }
    Check(IsDecodableImageSize(width, height));
    Check(rgba.size() == size_t(width) * height * 4);
    Check(image != nullptr && IsConsistentImage(*image, 4) && image->data.size() == rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4)
        Check(image->data[i] == rgba[i + 3] && image->data[i + 1] == rgba[i] && image->data[i + 2] == rgba[i + 1] &&
              image->data[i + 3] == rgba[i + 2]);
    Check(header->width == 0 || (uint32_t(header->width) == width && uint32_t(header->height) == height));
    return 0;
}
