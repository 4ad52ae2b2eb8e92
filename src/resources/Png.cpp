// The engine's PNG decoder: chunks, scanline filters, every colour type and
// bit depth, Adam7 interlacing and tRNS transparency. The DEFLATE data is
// inflated by zlib (raw, so the zlib checksum is never looked at) into a
// buffer of exactly the size the header's image needs.
#include "resources/ImageDecoders.h"

#include "core/ImageData.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "resources/ImageDecoderSupport.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace Tarvo
{
namespace
{
using ImageDecoding::BigEndian32;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The classic failure numbers.
enum : int
{
    kErrorInsideCode = 10,
    kErrorNoSuchCode = 11,
    kErrorRepeatPastEnd = 13,
    kErrorLengthSymbol = 16,
    kErrorDistanceSymbol = 18,
    kErrorBlockType = 20,
    kErrorStoredLength = 21,
    kErrorZlibCheck = 24,
    kErrorZlibMethod = 25,
    kErrorZlibDictionary = 26,
    kErrorTooShort = 27,
    kErrorSignature = 28,
    kErrorFirstNotHeader = 29,
    kErrorChunkHeaderPastEnd = 30,
    kErrorColourType = 31,
    kErrorCompressionMethod = 32,
    kErrorFilterMethod = 33,
    kErrorInterlaceMethod = 34,
    kErrorChunkDataPastEnd = 35,
    kErrorFilterType = 36,
    kErrorBitDepth = 37,
    kErrorPaletteSize = 38,
    kErrorPaletteAlphaCount = 39,
    kErrorGreyKeySize = 40,
    kErrorRgbKeySize = 41,
    kErrorKeyWithAlpha = 42,
    kErrorPaletteIndex8 = 46,
    kErrorPaletteIndexPacked = 47,
    kErrorNoInput = 48,
    kErrorBeforeBlockHeader = 52,
    kErrorZlibShort = 53,
    kErrorOversubscribed = 55,
    kErrorChunkLength = 63,
    kErrorNoEndOfBlock = 64,
    kErrorCriticalChunk = 69,
};

struct SPngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = 0;
    int bitDepth = 0;
    int interlace = 0;
    bool keyDefined = false;
    uint32_t keyRed = 0;
    uint32_t keyGreen = 0;
    uint32_t keyBlue = 0;
    std::vector<uint8_t> palette; // red, green, blue, alpha per entry
    std::vector<uint8_t> compressed;

    size_t BitsPerPixel() const
    {
        switch (colourType)
        {
        case 2:
            return size_t(3 * bitDepth);
        case 4:
            return size_t(2 * bitDepth);
        case 6:
            return size_t(4 * bitDepth);
        default:
            return size_t(bitDepth);
        }
    }
};

// 0, or the failure number of a colour type / bit depth pair.
int CheckColourType(int colourType, int bitDepth)
{
    switch (colourType)
    {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16
                   ? 0
                   : kErrorBitDepth;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ? 0 : kErrorBitDepth;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16 ? 0 : kErrorBitDepth;
    default:
        return kErrorColourType;
    }
}

bool IsType(const uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// The header checks and the chunk walk: fills image, or gives the failure.
int ReadChunks(const uint8_t* bytes, size_t size, SPngImage& image)
{
    if (bytes == nullptr || size == 0)
        return kErrorNoInput;
    if (size < 29)
        return kErrorTooShort;
    if (std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) != 0)
        return kErrorSignature;
    if (!IsType(bytes + 12, "IHDR"))
        return kErrorFirstNotHeader;
    image.width = BigEndian32(bytes + 16);
    image.height = BigEndian32(bytes + 20);
    image.bitDepth = bytes[24];
    image.colourType = bytes[25];
    if (bytes[26] != 0)
        return kErrorCompressionMethod;
    if (bytes[27] != 0)
        return kErrorFilterMethod;
    if (bytes[28] > 1)
        return kErrorInterlaceMethod;
    image.interlace = bytes[28];
    if (const int error = CheckColourType(image.colourType, image.bitDepth))
        return error;
    if (!IsDecodableImageSize(image.width, image.height))
        return kPngErrorImageSize;

    size_t position = 33;
    for (bool end = false; !end;)
    {
        if (position + 8 >= size)
            return kErrorChunkHeaderPastEnd;
        const uint32_t length = BigEndian32(bytes + position);
        if (length > 2147483647u)
            return kErrorChunkLength;
        if (position + 8 + length > size)
            return kErrorChunkDataPastEnd;
        const uint8_t* type = bytes + position + 4;
        const uint8_t* data = bytes + position + 8;
        if (IsType(type, "IDAT"))
        {
            image.compressed.insert(image.compressed.end(), data, data + length);
        }
        else if (IsType(type, "IEND"))
        {
            end = true;
        }
        else if (IsType(type, "PLTE"))
        {
            const size_t entries = length / 3;
            if (entries > 256)
                return kErrorPaletteSize;
            image.palette.assign(entries * 4, 255);
            for (size_t i = 0; i < entries; ++i)
                std::memcpy(&image.palette[i * 4], data + i * 3, 3);
        }
        else if (IsType(type, "tRNS"))
        {
            if (image.colourType == 3)
            {
                if (size_t(length) * 4 > image.palette.size())
                    return kErrorPaletteAlphaCount;
                for (size_t i = 0; i < length; ++i)
                    image.palette[i * 4 + 3] = data[i];
            }
            else if (image.colourType == 0)
            {
                if (length != 2)
                    return kErrorGreyKeySize;
                image.keyRed = image.keyGreen = image.keyBlue = uint32_t(data[0]) << 8 | data[1];
                image.keyDefined = true;
            }
            else if (image.colourType == 2)
            {
                if (length != 6)
                    return kErrorRgbKeySize;
                image.keyRed = uint32_t(data[0]) << 8 | data[1];
                image.keyGreen = uint32_t(data[2]) << 8 | data[3];
                image.keyBlue = uint32_t(data[4]) << 8 | data[5];
                image.keyDefined = true;
            }
            else
            {
                return kErrorKeyWithAlpha;
            }
        }
        else if ((type[0] & 32) == 0)
        {
            return kErrorCriticalChunk;
        }
        position += 12 + size_t(length);
    }
    return 0;
}

// The Adam7 passes: first column and row, column and row steps.
const uint32_t kPassX[7] = {0, 4, 0, 2, 0, 1, 0};
const uint32_t kPassY[7] = {0, 0, 4, 0, 2, 0, 1};
const uint32_t kPassDx[7] = {8, 8, 4, 4, 2, 2, 1};
const uint32_t kPassDy[7] = {8, 8, 8, 4, 4, 2, 2};

struct SPass
{
    uint32_t x0, y0, dx, dy;
    uint32_t width, height; // 0 when the pass is empty
    size_t rowBytes;        // without the filter byte
};

// The sub-images the scanline data holds: one for a plain image, seven for
// an interlaced one.
std::vector<SPass> Passes(const SPngImage& image)
{
    const size_t bits = image.BitsPerPixel();
    std::vector<SPass> passes;
    if (image.interlace == 0)
    {
        passes.push_back({0, 0, 1, 1, image.width, image.height, (size_t(image.width) * bits + 7) / 8});
        return passes;
    }
    for (int p = 0; p < 7; ++p)
    {
        SPass pass{kPassX[p], kPassY[p], kPassDx[p], kPassDy[p], 0, 0, 0};
        if (image.width > pass.x0 && image.height > pass.y0)
        {
            pass.width = (image.width - pass.x0 + pass.dx - 1) / pass.dx;
            pass.height = (image.height - pass.y0 + pass.dy - 1) / pass.dy;
            pass.rowBytes = (size_t(pass.width) * bits + 7) / 8;
        }
        passes.push_back(pass);
    }
    return passes;
}

size_t ScanlineBytes(const std::vector<SPass>& passes)
{
    size_t total = 0;
    for (const SPass& pass : passes)
        if (pass.width != 0 && pass.height != 0)
            total += size_t(pass.height) * (1 + pass.rowBytes);
    return total;
}

int MapZlibMessage(const char* message)
{
    static const struct
    {
        const char* text;
        int error;
    } kMessages[] = {
        {"invalid block type", kErrorBlockType},
        {"invalid stored block lengths", kErrorStoredLength},
        {"too many length or distance symbols", kErrorLengthSymbol},
        {"invalid code lengths set", kErrorOversubscribed},
        {"invalid bit length repeat", kErrorRepeatPastEnd},
        {"invalid code -- missing end-of-block", kErrorNoEndOfBlock},
        {"invalid literal/lengths set", kErrorOversubscribed},
        {"invalid distances set", kErrorOversubscribed},
        {"invalid literal/length code", kErrorNoSuchCode},
        {"invalid distance code", kErrorDistanceSymbol},
        {"invalid distance too far back", kPngErrorDistanceTooFar},
    };
    if (message != nullptr)
        for (const auto& entry : kMessages)
            if (std::strcmp(message, entry.text) == 0)
                return entry.error;
    return kErrorNoSuchCode;
}

// The number for a DEFLATE stream that ran out of input: between blocks, or
// inside one.
int TruncatedError(const z_stream& stream)
{
    return (stream.data_type & 128) != 0 ? kErrorBeforeBlockHeader : kErrorInsideCode;
}

int ZlibFailure(int result, const z_stream& stream)
{
    if (result == Z_DATA_ERROR)
        return MapZlibMessage(stream.msg);
    if (result == Z_MEM_ERROR)
        return kPngErrorMemory;
    return TruncatedError(stream);
}

// Inflates the zlib stream into exactly size bytes of out.
int Inflate(const std::vector<uint8_t>& in, uint8_t* out, size_t size)
{
    if (in.size() < 2)
        return kErrorZlibShort;
    if ((in[0] * 256 + in[1]) % 31 != 0)
        return kErrorZlibCheck;
    if ((in[0] & 15) != 8 || (in[0] >> 4) > 7)
        return kErrorZlibMethod;
    if ((in[1] & 32) != 0)
        return kErrorZlibDictionary;
    if (in.size() == 2)
        return kErrorBeforeBlockHeader;

    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return kPngErrorMemory;
    stream.next_in = const_cast<Bytef*>(in.data() + 2);
    stream.avail_in = uInt(in.size() - 2);
    stream.next_out = out;
    stream.avail_out = uInt(size);
    int result = inflate(&stream, Z_FINISH);
    int error = 0;
    if (result == Z_STREAM_END)
    {
        if (stream.avail_out != 0)
            error = kPngErrorDataSize;
    }
    else if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || stream.avail_out != 0)
    {
        error = ZlibFailure(result, stream);
    }
    else
    {
        // The output is full: the stream must end here without another byte.
        uint8_t extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
        if (stream.avail_out == 0)
            error = kPngErrorDataSize;
        else if (result != Z_STREAM_END)
            error = ZlibFailure(result, stream);
    }
    inflateEnd(&stream);
    return error;
}

inline uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return pb <= pc ? uint8_t(b) : uint8_t(c);
}

// Reverses one scanline's filter in place; previous is the unfiltered row
// above (null for the first row of an image or pass).
int Unfilter(uint8_t* row, const uint8_t* previous, size_t length, size_t distance, uint8_t type)
{
    switch (type)
    {
    case 0:
        return 0;
    case 1:
        for (size_t i = distance; i < length; ++i)
            row[i] = uint8_t(row[i] + row[i - distance]);
        return 0;
    case 2:
        if (previous != nullptr)
            for (size_t i = 0; i < length; ++i)
                row[i] = uint8_t(row[i] + previous[i]);
        return 0;
    case 3:
        if (previous != nullptr)
        {
            for (size_t i = 0; i < distance && i < length; ++i)
                row[i] = uint8_t(row[i] + previous[i] / 2);
            for (size_t i = distance; i < length; ++i)
                row[i] = uint8_t(row[i] + (row[i - distance] + previous[i]) / 2);
        }
        else
        {
            for (size_t i = distance; i < length; ++i)
                row[i] = uint8_t(row[i] + row[i - distance] / 2);
        }
        return 0;
    case 4:
        if (previous != nullptr)
        {
            for (size_t i = 0; i < distance && i < length; ++i)
                row[i] = uint8_t(row[i] + previous[i]);
            for (size_t i = distance; i < length; ++i)
                row[i] = uint8_t(row[i] + Paeth(row[i - distance], previous[i], previous[i - distance]));
        }
        else
        {
            for (size_t i = distance; i < length; ++i)
                row[i] = uint8_t(row[i] + row[i - distance]);
        }
        return 0;
    default:
        return kErrorFilterType;
    }
}

// Unfilters every row of every pass in the scanline buffer, in place.
int UnfilterAll(uint8_t* scanlines, const std::vector<SPass>& passes, size_t bitsPerPixel)
{
    const size_t distance = (bitsPerPixel + 7) / 8;
    uint8_t* row = scanlines;
    for (const SPass& pass : passes)
    {
        if (pass.width == 0 || pass.height == 0)
            continue;
        const uint8_t* previous = nullptr;
        for (uint32_t y = 0; y < pass.height; ++y)
        {
            if (const int error = Unfilter(row + 1, previous, pass.rowBytes, distance, row[0]))
                return error;
            previous = row + 1;
            row += 1 + pass.rowBytes;
        }
    }
    return 0;
}

inline uint32_t PackedSample(const uint8_t* row, size_t x, int depth)
{
    const size_t bit = x * size_t(depth);
    return uint32_t(row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
}

// Copies the interlaced passes into a plain image of byte-aligned rows.
void Deinterlace(const uint8_t* scanlines, const std::vector<SPass>& passes, size_t bitsPerPixel,
                 size_t rowBytes, uint8_t* image)
{
    const uint8_t* row = scanlines;
    for (const SPass& pass : passes)
    {
        if (pass.width == 0 || pass.height == 0)
            continue;
        for (uint32_t y = 0; y < pass.height; ++y)
        {
            const uint8_t* in = row + 1;
            uint8_t* out = image + size_t(pass.y0 + y * pass.dy) * rowBytes;
            if (bitsPerPixel >= 8)
            {
                const size_t bytes = bitsPerPixel / 8;
                for (uint32_t x = 0; x < pass.width; ++x)
                    std::memcpy(out + size_t(pass.x0 + x * pass.dx) * bytes, in + size_t(x) * bytes, bytes);
            }
            else
            {
                const int depth = int(bitsPerPixel);
                for (uint32_t x = 0; x < pass.width; ++x)
                {
                    const size_t bit = size_t(pass.x0 + x * pass.dx) * bitsPerPixel;
                    out[bit / 8] =
                        uint8_t(out[bit / 8] | PackedSample(in, x, depth) << (8 - depth - int(bit % 8)));
                }
            }
            row += 1 + pass.rowBytes;
        }
    }
}

// Output byte offsets of red, green, blue and alpha.
struct SOrder
{
    int r, g, b, a;
};
constexpr SOrder kRgba{0, 1, 2, 3};
constexpr SOrder kArgb{1, 2, 3, 0};

template <int R, int G, int B, int A>
inline void Put(uint8_t* out, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    out[R] = r;
    out[G] = g;
    out[B] = b;
    out[A] = a;
}

// One raw row into 4-byte pixels, red, green, blue and alpha at the byte
// offsets R, G, B and A.
template <int R, int G, int B, int A> int ConvertRow(const SPngImage& image, const uint8_t* in, uint8_t* out)
{
    const uint32_t width = image.width;
    const int depth = image.bitDepth;
    const bool key = image.keyDefined;
    switch (image.colourType)
    {
    case 0:
        if (depth == 8)
        {
            for (uint32_t x = 0; x < width; ++x, out += 4)
                Put<R, G, B, A>(out, in[x], in[x], in[x], key && in[x] == image.keyRed ? 0 : 255);
        }
        else if (depth == 16)
        {
            for (uint32_t x = 0; x < width; ++x, out += 4)
            {
                const uint8_t* s = in + size_t(x) * 2;
                const uint32_t sample = uint32_t(s[0]) << 8 | s[1];
                Put<R, G, B, A>(out, s[0], s[0], s[0], key && sample == image.keyRed ? 0 : 255);
            }
        }
        else
        {
            const uint32_t highest = (1u << depth) - 1;
            for (uint32_t x = 0; x < width; ++x, out += 4)
            {
                const uint32_t sample = PackedSample(in, x, depth);
                const uint8_t grey = uint8_t(sample * 255 / highest);
                Put<R, G, B, A>(out, grey, grey, grey, key && sample == image.keyRed ? 0 : 255);
            }
        }
        return 0;
    case 2:
        if (depth == 8)
        {
            for (uint32_t x = 0; x < width; ++x, out += 4, in += 3)
            {
                const bool clear =
                    key && in[0] == image.keyRed && in[1] == image.keyGreen && in[2] == image.keyBlue;
                Put<R, G, B, A>(out, in[0], in[1], in[2], clear ? 0 : 255);
            }
        }
        else
        {
            for (uint32_t x = 0; x < width; ++x, out += 4, in += 6)
            {
                const bool clear = key && (uint32_t(in[0]) << 8 | in[1]) == image.keyRed &&
                                   (uint32_t(in[2]) << 8 | in[3]) == image.keyGreen &&
                                   (uint32_t(in[4]) << 8 | in[5]) == image.keyBlue;
                Put<R, G, B, A>(out, in[0], in[2], in[4], clear ? 0 : 255);
            }
        }
        return 0;
    case 3:
    {
        const size_t entries = image.palette.size() / 4;
        const uint8_t* palette = image.palette.data();
        for (uint32_t x = 0; x < width; ++x, out += 4)
        {
            const size_t index = depth == 8 ? in[x] : PackedSample(in, x, depth);
            if (index >= entries)
                return depth == 8 ? kErrorPaletteIndex8 : kErrorPaletteIndexPacked;
            const uint8_t* entry = palette + index * 4;
            Put<R, G, B, A>(out, entry[0], entry[1], entry[2], entry[3]);
        }
        return 0;
    }
    case 4:
    {
        const size_t step = depth == 8 ? 2 : 4;
        const size_t alpha = depth == 8 ? 1 : 2;
        for (uint32_t x = 0; x < width; ++x, out += 4, in += step)
            Put<R, G, B, A>(out, in[0], in[0], in[0], in[alpha]);
        return 0;
    }
    default:
        if (depth == 8)
        {
            for (uint32_t x = 0; x < width; ++x, out += 4, in += 4)
                Put<R, G, B, A>(out, in[0], in[1], in[2], in[3]);
        }
        else
        {
            for (uint32_t x = 0; x < width; ++x, out += 4, in += 8)
                Put<R, G, B, A>(out, in[0], in[2], in[4], in[6]);
        }
        return 0;
    }
}

// Decodes into 4-byte pixels in the order R, G, B, A give (byte offsets).
template <int R, int G, int B, int A>
int Decode(const uint8_t* bytes, size_t size, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height)
{
    pixels.clear();
    SPngImage image;
    if (const int error = ReadChunks(bytes, size, image))
        return error;

    const std::vector<SPass> passes = Passes(image);
    const size_t bitsPerPixel = image.BitsPerPixel();
    const size_t expected = ScanlineBytes(passes);
    // DEFLATE makes at most 1032 bytes of one: too little data cannot fill
    // the image, and is refused before the image's memory is taken.
    if (expected / 1032 > image.compressed.size() + 1)
        return kPngErrorDataSize;

    const size_t rowBytes = (size_t(image.width) * bitsPerPixel + 7) / 8;
    std::vector<uint8_t> scanlines;
    std::vector<uint8_t> deinterlaced;
    try
    {
        scanlines.resize(expected);
        if (image.interlace != 0)
            deinterlaced.resize(rowBytes * image.height);
        pixels.resize(size_t(image.width) * image.height * 4);
    }
    catch (const std::bad_alloc&)
    {
        pixels.clear();
        return kPngErrorMemory;
    }

    int error = Inflate(image.compressed, scanlines.data(), scanlines.size());
    if (error == 0)
        error = UnfilterAll(scanlines.data(), passes, bitsPerPixel);
    if (error == 0)
    {
        const uint8_t* raw = image.interlace != 0 ? deinterlaced.data() : scanlines.data() + 1;
        const size_t rawStride = image.interlace != 0 ? rowBytes : rowBytes + 1;
        if (image.interlace != 0)
            Deinterlace(scanlines.data(), passes, bitsPerPixel, rowBytes, deinterlaced.data());
        const size_t outStride = size_t(image.width) * 4;
        for (uint32_t y = 0; y < image.height && error == 0; ++y)
            error = ConvertRow<R, G, B, A>(image, raw + y * rawStride, pixels.data() + y * outStride);
    }
    if (error != 0)
    {
        pixels.clear();
        return error;
    }
    width = image.width;
    height = image.height;
    return 0;
}
} // namespace

int DecodePng(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, uint32_t& width,
              uint32_t& height)
{
    return Decode<kRgba.r, kRgba.g, kRgba.b, kRgba.a>(bytes, size, rgba, width, height);
}

namespace PNG
{
std::shared_ptr<SImageData> Load(const std::shared_ptr<IStreamReader>& stream)
{
    std::vector<uint8_t> bytes;
    std::string reason = "no stream";
    if (!stream || !ImageDecoding::ReadRemaining(*stream, bytes, reason))
    {
        TARVO_LOG_ERROR(1, "Failed to load PNG image with error: %s", reason.c_str());
        return nullptr;
    }
    auto image = std::make_shared<SImageData>();
    uint32_t width = 0;
    uint32_t height = 0;
    const int error =
        Decode<kArgb.r, kArgb.g, kArgb.b, kArgb.a>(bytes.data(), bytes.size(), image->data, width, height);
    if (error != 0)
    {
        TARVO_LOG_ERROR(1, "Failed to load PNG image with error: %d", error);
        return nullptr;
    }
    image->width = int32_t(width);
    image->height = int32_t(height);
    image->dataSize = int32_t(image->data.size());
    image->bytesPerPixel = 4;
    image->format = "PNG";
    image->levels = 1;
    image->dpi = 0.0f;
    return image;
}

std::shared_ptr<SImageHeader> LoadHeader(const std::shared_ptr<IStreamReader>& stream)
{
    auto header = std::make_shared<SImageHeader>();
    header->bytesPerPixel = 4;
    header->format = "PNG";
    header->levels = 1;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!stream || !ImageDecoding::ReadRemaining(*stream, bytes, reason))
        return header;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ImageDecoding::ReadPngHeaderSize(bytes.data(), bytes.size(), width, height) || bytes.size() < 33 ||
        BigEndian32(bytes.data() + 8) != 13 || CheckColourType(bytes[25], bytes[24]) != 0 ||
        !IsDecodableImageSize(width, height))
        return header;

    // Ancillary chunks between the header and the first image data: pHYs.
    uint32_t pixelsPerUnit = 0;
    for (size_t position = 33; position + 8 <= bytes.size();)
    {
        const uint32_t length = BigEndian32(bytes.data() + position);
        const uint8_t* type = bytes.data() + position + 4;
        if (IsType(type, "IDAT") || IsType(type, "IEND"))
            break;
        if (IsType(type, "pHYs"))
        {
            if (length != 9)
                return header;
            if (position + 12 <= bytes.size())
                pixelsPerUnit = BigEndian32(bytes.data() + position + 8);
        }
        if (length > bytes.size())
            break;
        position += 12 + size_t(length);
    }
    header->width = int32_t(width);
    header->height = int32_t(height);
    header->dataSize = int32_t(ImagePixelBytes(header->width, header->height, 4));
    header->dpi = float(double(pixelsPerUnit) * 0.0254);
    return header;
}
} // namespace PNG
} // namespace Tarvo
