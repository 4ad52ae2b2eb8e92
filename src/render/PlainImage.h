#pragma once
// The plain-image path every device's texture load ends with, and the pixel
// copy both devices use to fill texture levels.
//
// - Plain images are measured from their headers first: a side larger than
//   the caller's maximum (the device's largest texture side), or a picture
//   the image decoders would not take (IsDecodableImageSize: a side above
//   16384, more than 8192 x 8192 pixels), is refused, logged, before any
//   pixel memory is taken.
// - PNG, JPEG and BMP are decoded by the resources layer's own decoders
//   (which refuse damaged data, an empty or short image stream included);
//   TGA, GIF, PSD, PNM and PIC, for which there is no own decoder, by
//   stb_image after the same size checks and a bound on what so many file
//   bytes can expand to (kPlainAllowanceBytes, kMaxPlainExpansion).
// - Decoded pixels come out in device order: 4 bytes per pixel, blue, green,
//   red, alpha in memory (red and blue exchanged from the decoder's order),
//   rows top first, tightly packed.
// - CopyPixelRows never writes outside the destination: sizes are computed in
//   size_t, and a source larger than the destination is clamped to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
// A picture in a format without an own decoder (stb_image's) may take at
// most kPlainAllowanceBytes plus kMaxPlainExpansion bytes per file byte.
constexpr uint64_t kPlainAllowanceBytes = uint64_t(16) << 20;
constexpr uint64_t kMaxPlainExpansion = 256;

struct SPlainImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes, B, G, R, A
};

// The size from the image's header; false when the bytes are no plain image
// or its size is not one the decoders take (IsDecodableImageSize).
bool ReadPlainImageSize(const uint8_t* data, size_t size, int& width, int& height);

// Decodes the whole image. On failure logs one line (renderer log, naming the
// file) and answers false: "Texture file %s is not an image that can be read",
// a side above maxSide, more pixels than a picture may have, or "Failed to
// decode texture %s: <reason>".
bool DecodePlainImage(const uint8_t* data, size_t size, int maxSide, const std::string& name, SPlainImage& image);

// Copies min(srcWidth, dstWidth) pixels of min(srcHeight, dstHeight) rows into
// the top left of the destination; the rest of the destination is untouched.
// Nothing is copied when a pitch is smaller than its row or a pointer is null.
void CopyPixelRows(uint8_t* destination, size_t destinationPitch, uint32_t destinationWidth,
                   uint32_t destinationHeight, const uint8_t* source, size_t sourcePitch, uint32_t sourceWidth,
                   uint32_t sourceHeight, uint32_t bytesPerPixel);

// The size a texture is created with: each side rounded up to a power of two
// when the device cannot use other sizes (nonPow2 false), else unchanged.
void DeviceTextureSize(bool nonPow2, int width, int height, int& deviceWidth, int& deviceHeight);
} // namespace Tarvo
