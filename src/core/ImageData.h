#pragma once
// Decoded images in memory. The image decoders produce them, the texture code
// and the wallpaper generator consume them.
//
// Pixel layouts:
// - RGB: 3 bytes per pixel, red, green, blue;
// - ARGB: 4 bytes per pixel in the memory order alpha, red, green, blue
//   (alpha 255 is opaque).
// Rows run from the top of the image to the bottom, without gaps.
//
// The header fields are plain values that anyone may set, so every consumer
// checks them against the bytes before touching pixels (IsConsistentImage).
// Sizes are computed in size_t; no image is larger than kMaxImageDimension
// in either direction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
// The largest width or height an image may have.
constexpr int32_t kMaxImageDimension = 16384;

struct SImageHeader
{
    SImageHeader() = default;
    virtual ~SImageHeader() = default;
    SImageHeader(const SImageHeader&) = default;
    SImageHeader& operator=(const SImageHeader&) = default;

    int32_t width = 0;  // pixels per row
    int32_t height = 0; // rows
    // Number of pixel bytes.
    int32_t dataSize = 0;
    // 3 for RGB, 4 for four-byte pixels.
    int32_t bytesPerPixel = 0;
    // The pixel layout or the source: "RGB", "ARGB", "PNG", "JPEG", "A8R8G8B8", ...
    std::string format;
    // Number of image levels (mipmaps) held; 1 for a plain image.
    int32_t levels = 1;
    // Pixel density in dots per inch, 0 when unknown. The image operations
    // copy it unchanged and never interpret it.
    float dpi = 0.0f;
};

struct SImageData : SImageHeader
{
    // The pixel bytes (dataSize of them), rows from the top.
    std::vector<uint8_t> data;
};

// width x height x bytesPerPixel in size_t; 0 when a dimension is not in
// 1..kMaxImageDimension or bytesPerPixel is not in 1..16.
inline size_t ImagePixelBytes(int32_t width, int32_t height, int32_t bytesPerPixel)
{
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
        bytesPerPixel <= 0 || bytesPerPixel > 16)
        return 0;
    return size_t(width) * size_t(height) * size_t(bytesPerPixel);
}

// True when the image has a valid size (1..kMaxImageDimension each way), the
// given bytes per pixel (any when 0), and at least width x height x bytes per
// pixel bytes both in its data size and in its byte array.
inline bool IsConsistentImage(const SImageData& image, int32_t bytesPerPixel = 0)
{
    if (bytesPerPixel != 0 && image.bytesPerPixel != bytesPerPixel)
        return false;
    const size_t needed = ImagePixelBytes(image.width, image.height, image.bytesPerPixel);
    return needed != 0 && image.dataSize >= 0 && size_t(image.dataSize) >= needed &&
           image.data.size() >= needed;
}
} // namespace Tarvo
