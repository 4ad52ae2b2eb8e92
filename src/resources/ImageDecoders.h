#pragma once
// Processor-side image decoders: BMP, DDS, PNG and JPEG streams into
// SImageData (core/ImageData.h), for the code that needs pixels rather than
// textures (cursors, hit maps, wallpapers, texture information).
//
// Every loader reads its stream from the current position to the end, never
// throws, and returns an empty pointer on failure. Before any pixel memory is
// taken, every loader refuses a picture that the engine cannot use: a side of
// 0 or above kMaxImageDimension, more than kMaxImagePixels pixels, or a size
// that the bytes present cannot hold. Sizes are computed in size_t.
//
// Results (rows from the top, no padding, colours not premultiplied):
// - BMP:  3 bytes per pixel red, green, blue; format "RGB", "RLE8", "RLE4",
//         "BITFIELDS", "JPEG", "PNG" or "Unknown" from the file's compression
//         field (the rows are always read as uncompressed 8- or 24-bit rows).
// - DDS:  4 bytes per pixel alpha, red, green, blue; format "A8R8G8B8",
//         "DXT1", "DXT3", "DXT5", or empty (pixels all 0) for any other kind;
//         levels = the file's mip-map count + 1 (only the largest is decoded).
// - PNG:  4 bytes per pixel alpha, red, green, blue; format "PNG".
// - JPEG: 3 bytes per pixel red, green, blue (grey expanded); format "JPEG".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
struct SImageHeader;
struct SImageData;

// The most pixels a decoded image may have (256 MiB at 4 bytes per pixel).
constexpr size_t kMaxImagePixels = size_t(8192) * 8192;
// The largest encoded image file read into memory.
constexpr size_t kMaxEncodedImageBytes = size_t(256) << 20;

// True when width x height is a picture the decoders produce: both sides in
// 1..kMaxImageDimension and at most kMaxImagePixels pixels.
bool IsDecodableImageSize(uint64_t width, uint64_t height);

namespace Bitmap
{
// 8-bit (palette) and 24-bit bottom-up BMP files. Logs "Bitmap loading failed.
// Icorrect file format!" (no "BM") or "... (BPP < 8)!" and other refusals.
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream);
} // namespace Bitmap

namespace DDS
{
// A8R8G8B8 and DXT1/3/5 files. Logs "Bitmap loading failed. Unsupported file
// format!" when the "DDS " mark is missing; a header whose sizes the file does
// not hold is refused.
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream);
} // namespace DDS

// Failure numbers of DecodePng beyond the classic table (which covers the
// chunk layout, the zlib header and the DEFLATE stream).
enum EPngError : int
{
    kPngOk = 0,
    // The image size is 0 or above what the engine takes (IsDecodableImageSize).
    kPngErrorImageSize = 90,
    // The decompressed data is shorter than the header's image needs (bytes
    // beyond what it needs are inflated and ignored).
    kPngErrorDataSize = 91,
    // A DEFLATE back-reference reaches before the start of the output.
    kPngErrorDistanceTooFar = 92,
    // Memory for the image could not be had.
    kPngErrorMemory = 94,
};

// Decodes a whole PNG file into 4 bytes per pixel red, green, blue, alpha.
// Returns 0, or the number of the first failure (rgba is then empty). Nothing
// is logged. Chunk CRCs and the zlib checksum are not checked.
int DecodePng(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, uint32_t& width,
              uint32_t& height);

namespace PNG
{
// Decodes the stream with DecodePng; for any failure number logs "Failed to
// load PNG image with error: %d" and returns an empty pointer.
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream);
// Size and pixel density only (pixels decoded: none). dpi = the x pixels per
// unit of a pHYs chunk before the first IDAT x 0.0254, else 0. A stream that
// holds no readable PNG header (or a pHYs whose length is not 9) gives width
// and height 0; never an empty pointer.
std::shared_ptr<SImageHeader> LoadHeader(const std::shared_ptr<IStreamReader>& stream);
} // namespace PNG

namespace JPG
{
// 3 bytes per pixel. A PNG stream decodes too (its alpha dropped; format still
// "JPEG"). Other kinds are refused: the readers that would take them include
// one for a format without a signature (TGA), which takes many a file that is
// no picture at all for one. On failure logs "Failed to load JPG image with
// error: %s".
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream);

// The decoding of Load for bytes in memory, without logging: for a caller
// that holds the whole file already (the render device's plain-image path).
// A JPEG (or PNG) of size bytes becomes an image of 3 bytes per pixel red,
// green, blue, format "JPEG"; on failure the result is empty and reason (when
// given) says why. Corrupt or truncated entropy data fails rather than being
// filled in, and the size is checked before any pixel memory is taken.
std::shared_ptr<SImageData> DecodeMemory(const uint8_t* bytes, size_t size, std::string* reason = nullptr);
} // namespace JPG

// The pixel size from the header of a PNG or JPEG file (the first bytes of it
// may do); false when the bytes are not an image header the decoders know or
// the size is not one they would decode.
bool ReadImageHeaderSize(const unsigned char* bytes, size_t size, int& width, int& height);
} // namespace Tarvo
