#pragma once
// The plain-image path every device's texture load ends with, and the pixel
// copy both devices use to fill texture levels.
//
// - Plain images (PNG, BMP, TGA, GIF, PSD, PNM, and JPEG through the resources
//   layer's decoder) are measured from their headers first: a side larger
//   than the caller's maximum (the device's largest texture side) is refused,
//   logged, before any pixel memory is taken.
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
struct SPlainImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes, B, G, R, A
};

// The size from the image's header; false when the bytes are no plain image.
bool ReadPlainImageSize(const uint8_t* data, size_t size, int& width, int& height);

// Decodes the whole image. On failure logs (renderer log, naming the file) and
// answers false: not an image, a side above maxSide, or a decoding error.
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
