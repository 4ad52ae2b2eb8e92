// What the image decoders share: the size limits, reading a whole stream, and
// reading a picture's size from its header.
#include "resources/ImageDecoders.h"

#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "resources/ImageDecoderSupport.h"

#include <turbojpeg.h>

#include <algorithm>
#include <new>

namespace Tarvo
{
bool IsDecodableImageSize(uint64_t width, uint64_t height)
{
    // Both sides are bounded before they are multiplied, so huge inputs cannot wrap round to a
    // small product. Exactly 8192 x 8192 still passes.
    return width >= 1 && height >= 1 && width <= uint64_t(kMaxImageDimension) &&
           height <= uint64_t(kMaxImageDimension) && width * height <= kMaxImagePixels;
}

namespace ImageDecoding
{
bool ReadRemaining(IStreamReader& stream, std::vector<uint8_t>& bytes, std::string& reason)
{
    const uint32_t size = stream.GetRemaining();
    if (size == 0)
    {
        reason = "the stream is empty";
        return false;
    }
    if (size > kMaxEncodedImageBytes)
    {
        reason = "the stream is larger than 256 MiB";
        return false;
    }
    try
    {
        // A failed allocation becomes a reason text here, since the loaders promise not to throw.
        bytes.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        reason = "out of memory";
        return false;
    }
    // Read may deliver less than asked, so it is repeated until the size is reached; 0 or a
    // negative result ends the loop.
    uint32_t done = 0;
    while (done < size)
    {
        const int got = stream.Read(bytes.data() + done, size - done);
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    if (done != size)
    {
        reason = "the stream ended early";
        // Drops the partial data so that a caller cannot take it for a whole file.
        bytes.clear();
        return false;
    }
    return true;
}

// The result points into the stream's own memory or into storage, so both must outlive its use. In
// the memory case storage is left untouched.
const uint8_t* RemainingBytes(IStreamReader& stream, std::vector<uint8_t>& storage, size_t& size,
                              std::string& reason)
{
    size = 0;
    if (auto* memory = dynamic_cast<CMemoryStreamReader*>(&stream))
    {
        uint32_t count = 0;
        const uint8_t* bytes = memory->PeekRemaining(count);
        if (count == 0)
        {
            reason = "the stream is empty";
            return nullptr;
        }
        if (count > kMaxEncodedImageBytes)
        {
            reason = "the stream is larger than 256 MiB";
            return nullptr;
        }
        // Peeking does not count as reading, so the position is moved by hand to match the other
        // path.
        memory->Seek(memory->GetSize());
        size = count;
        return bytes;
    }
    if (!ReadRemaining(stream, storage, reason))
        return nullptr;
    size = storage.size();
    return storage.data();
}

bool ReadExact(IStreamReader& stream, void* buffer, size_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count)
    {
        // Steps of at most 1 GiB fit both the uint32_t argument and the int result. A count of 0
        // returns true without any read, which the DDS loader relies on.
        const size_t step = std::min<size_t>(count - done, size_t(1) << 30);
        const int got = stream.Read(out + done, uint32_t(step));
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool ReadPngHeaderSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes cover the signature (8), the chunk's length and type (4 each) and the two sizes (4
    // each).
    if (bytes == nullptr || size < 24)
        return false;
    for (size_t i = 0; i < sizeof(kSignature); ++i)
        if (bytes[i] != kSignature[i])
            return false;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return false;
    width = BigEndian32(bytes + 16);
    height = BigEndian32(bytes + 20);
    return true;
}
} // namespace ImageDecoding

// Tries PNG first, then JPEG; width and height are written only on success.
bool ReadImageHeaderSize(const unsigned char* bytes, size_t size, int& width, int& height)
{
    uint32_t pngWidth = 0;
    uint32_t pngHeight = 0;
    if (ImageDecoding::ReadPngHeaderSize(bytes, size, pngWidth, pngHeight))
    {
        // A PNG with an unusable size fails at once instead of being tried as a JPEG.
        if (!IsDecodableImageSize(pngWidth, pngHeight))
            return false;
        width = int(pngWidth);
        height = int(pngHeight);
        return true;
    }
    // The size limit also keeps the cast to unsigned long below lossless where that type has 32
    // bits.
    if (bytes == nullptr || size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF ||
        size > kMaxEncodedImageBytes)
        return false;
    tjhandle handle = tjInitDecompress();
    if (handle == nullptr)
        return false;
    int jpegWidth = 0;
    int jpegHeight = 0;
    int subsampling = 0;
    int colourspace = 0;
    // Parses the header without decoding pixels. The outcome is stored so that the handle is
    // destroyed once, before either return.
    const bool read = tjDecompressHeader3(handle, bytes, static_cast<unsigned long>(size), &jpegWidth,
                                          &jpegHeight, &subsampling, &colourspace) == 0;
    tjDestroy(handle);
    if (!read || jpegWidth <= 0 || jpegHeight <= 0 ||
        !IsDecodableImageSize(uint64_t(jpegWidth), uint64_t(jpegHeight)))
        return false;
    width = jpegWidth;
    height = jpegHeight;
    return true;
}
} // namespace Tarvo
