#pragma once
// Decoders of PNG and JPEG streams into SImageData (core/ImageData.h).
// Both read the stream from its current position to its end, never throw, and
// refuse (logged, empty result) data that does not decode, streams above
// 256 MiB and images wider or higher than kMaxImageDimension.
#include <cstddef>
#include <memory>

namespace Tarvo
{
class IStreamReader;
struct SImageData;

namespace JPG
{
// 3 bytes per pixel (red, green, blue; grey images are expanded), format
// "JPEG", one level. On failure logs "Failed to load JPG image with error: %s"
// and returns an empty pointer.
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream);
} // namespace JPG

namespace PNG
{
// 4 bytes per pixel in the memory order alpha, red, green, blue (images
// without alpha get 255), format "PNG", one level; 16-bit channels are
// reduced to 8 bits. On failure logs "Failed to load PNG image with error: %s"
// and returns an empty pointer.
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream);
} // namespace PNG

// The pixel size from the header of a PNG or JPEG file (the first bytes of it
// may do); false when the bytes are not an image header the decoders know.
bool ReadImageHeaderSize(const unsigned char* bytes, size_t size, int& width, int& height);
} // namespace Tarvo
