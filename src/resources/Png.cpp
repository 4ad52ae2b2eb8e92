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
#include <utility>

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
    kErrorStoredPastEnd = 23,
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
    kErrorBeforeDynamicHeader = 49,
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
    // The data of the IDAT chunks in file order, read in place.
    struct SSpan
    {
        const uint8_t* data;
        size_t size;
    };
    std::vector<SSpan> compressed;
    size_t compressedSize = 0;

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
            if (length != 0)
                image.compressed.push_back({data, length});
            image.compressedSize += length;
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

// zlib names a malformed DEFLATE stream by a text; each text has the number
// of the same fault. zlib refuses a few streams a lenient reader would take
// (more than 286 length codes, an incomplete code): they get the nearest one.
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

// The zlib stream of the image data, inflated a scanline at a time.
//
// A stream that ends early is told apart by where it ends. zlib is asked to
// stop at every block boundary and after every block header, and the type of
// each block is read from the three bits at its boundary: so an end between
// blocks, inside a stored block's lengths or a dynamic block's header, and
// inside a stored or a coded block's data each get their own number. zlib does
// not say which part of a dynamic header or of a code ran out, so an end
// anywhere in a dynamic header gives the header's number, and an end in the
// extra bits of a length or distance gives the number of an end inside a code.
class CInflater
{
public:
    CInflater() = default;
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;
    ~CInflater()
    {
        if (m_started)
            inflateEnd(&m_stream);
    }

    // Checks the zlib header and starts on the DEFLATE data after it; the
    // data stays where it is (the spans must outlive the inflater).
    int Start(const std::vector<SPngImage::SSpan>& spans, size_t size)
    {
        if (size < 2)
            return kErrorZlibShort;
        m_spans = &spans;
        uint8_t header[2];
        for (uint8_t& byte : header)
        {
            while (m_offset == (*m_spans)[m_span].size)
                ++m_span, m_offset = 0;
            byte = (*m_spans)[m_span].data[m_offset++];
        }
        if ((header[0] * 256 + header[1]) % 31 != 0)
            return kErrorZlibCheck;
        if ((header[0] & 15) != 8 || (header[0] >> 4) > 7)
            return kErrorZlibMethod;
        if ((header[1] & 32) != 0)
            return kErrorZlibDictionary;
        if (size == 2)
            return kErrorBeforeBlockHeader;
        if (inflateInit2(&m_stream, -15) != Z_OK)
            return kPngErrorMemory;
        m_started = true;
        m_stream.next_in = const_cast<Bytef*>((*m_spans)[m_span].data + m_offset);
        m_stream.avail_in = uInt((*m_spans)[m_span].size - m_offset);
        m_block = {m_span, m_offset, 0};
        return 0;
    }

    // The next count bytes; the stream ending first is a size failure.
    int Read(uint8_t* out, size_t count)
    {
        m_stream.next_out = out;
        m_stream.avail_out = uInt(count);
        while (m_stream.avail_out > 0)
        {
            if (m_ended)
                return kPngErrorDataSize;
            if (const int error = Step())
                return error;
        }
        return 0;
    }

    // After the image's last byte: the rest of the stream is inflated to its
    // end and dropped (bytes beyond what the image needs are no fault), so a
    // fault in it still counts. The scratch buffer holds no more than one
    // step gives at a time.
    int Finish()
    {
        uint8_t rest[4096];
        while (!m_ended)
        {
            m_stream.next_out = rest;
            m_stream.avail_out = uInt(sizeof(rest));
            if (const int error = Step())
                return error;
        }
        return 0;
    }

private:
    // Where a block starts: the byte after the last one zlib took, less the
    // bits of that byte it left.
    struct SBlockStart
    {
        size_t span = 0;
        size_t offset = 0;
        int unusedBits = 0;
    };

    // zlib's report on its state after a return (zlib.h, "data_type").
    static constexpr int kAtBlockBoundary = 128;
    static constexpr int kAfterBlockHeader = 256;

    // One call of inflate, on the next span when this one is used up. A call
    // is made with no input left too: the last block may end without a byte.
    int Step()
    {
        if (m_stream.avail_in == 0 && m_span + 1 < m_spans->size())
        {
            ++m_span;
            m_stream.next_in = const_cast<Bytef*>((*m_spans)[m_span].data);
            m_stream.avail_in = uInt((*m_spans)[m_span].size);
        }
        const int result = inflate(&m_stream, Z_TREES);
        if (result == Z_STREAM_END)
        {
            m_ended = true;
            return 0;
        }
        if (result == Z_BUF_ERROR)
        {
            // No progress: with no input left the data ended early. A stop at
            // a boundary or a header may also take and give no byte; the
            // call after it goes on, so two in a row would go on for ever.
            if (m_stream.avail_in == 0)
                return Failure(result);
            if (++m_idleCalls > 1)
                return kErrorInsideCode;
        }
        else if (result != Z_OK)
            return Failure(result);
        else
            m_idleCalls = 0;
        if ((m_stream.data_type & kAtBlockBoundary) != 0)
        {
            m_inHeader = true;
            m_block = {m_span, size_t(m_stream.next_in - (*m_spans)[m_span].data), m_stream.data_type & 7};
        }
        else if ((m_stream.data_type & kAfterBlockHeader) != 0 && m_inHeader)
        {
            m_inHeader = false;
            m_blockType = BlockType();
        }
        return 0;
    }

    // The two type bits of the block at m_block; -1 when the data ends first.
    int BlockType() const
    {
        size_t span = m_block.span;
        size_t offset = m_block.offset;
        int bit = 0;
        if (m_block.unusedBits > 0)
        {
            // The header starts in the byte before offset (an offset of 0
            // there is the end of the span before).
            while (offset == 0)
            {
                if (span == 0)
                    return -1;
                --span;
                offset = (*m_spans)[span].size;
            }
            --offset;
            bit = 8 - m_block.unusedBits;
        }
        int value = 0;
        for (int i = 0; i < 3; ++i, ++bit)
        {
            if (bit == 8)
                bit = 0, ++offset;
            while (span < m_spans->size() && offset >= (*m_spans)[span].size)
                offset -= (*m_spans)[span].size, ++span;
            if (span >= m_spans->size())
                return -1;
            value |= (((*m_spans)[span].data[offset] >> bit) & 1) << i;
        }
        return value >> 1;
    }

    int Failure(int result) const
    {
        if (result == Z_DATA_ERROR)
            return MapZlibMessage(m_stream.msg);
        if (result == Z_MEM_ERROR)
            return kPngErrorMemory;
        // Out of input: between blocks, in a block's header or in its data.
        if ((m_stream.data_type & kAtBlockBoundary) != 0)
            return kErrorBeforeBlockHeader;
        const int type = m_inHeader ? BlockType() : m_blockType;
        if (m_inHeader)
            return type == 2 ? kErrorBeforeDynamicHeader : type == 1 ? kErrorInsideCode : kErrorBeforeBlockHeader;
        return type == 0 ? kErrorStoredPastEnd : kErrorInsideCode;
    }

    z_stream m_stream{};
    const std::vector<SPngImage::SSpan>* m_spans = nullptr;
    size_t m_span = 0;
    size_t m_offset = 0;
    SBlockStart m_block;
    bool m_inHeader = true;
    int m_blockType = -1;
    int m_idleCalls = 0;
    bool m_started = false;
    bool m_ended = false;
};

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

inline uint32_t PackedSample(const uint8_t* row, size_t x, int depth)
{
    const size_t bit = x * size_t(depth);
    return uint32_t(row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
}

// Copies one unfiltered row of an interlaced pass to its places in a plain
// image of byte-aligned rows.
void ScatterRow(const uint8_t* in, const SPass& pass, uint32_t y, size_t bitsPerPixel, size_t rowBytes,
                uint8_t* image)
{
    uint8_t* out = image + size_t(pass.y0 + y * pass.dy) * rowBytes;
    if (bitsPerPixel >= 8)
    {
        const size_t bytes = bitsPerPixel / 8;
        for (uint32_t x = 0; x < pass.width; ++x)
            std::memcpy(out + size_t(pass.x0 + x * pass.dx) * bytes, in + size_t(x) * bytes, bytes);
        return;
    }
    const int depth = int(bitsPerPixel);
    for (uint32_t x = 0; x < pass.width; ++x)
    {
        const size_t bit = size_t(pass.x0 + x * pass.dx) * bitsPerPixel;
        out[bit / 8] = uint8_t(out[bit / 8] | PackedSample(in, x, depth) << (8 - depth - int(bit % 8)));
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
//
// The scanlines are inflated, unfiltered and converted one at a time. The
// failures still rank as if each stage ran over the whole image before the
// next: a DEFLATE or size failure first, then a filter type, then a palette
// index; so after a scanline failure the rest of the data is still inflated.
template <int R, int G, int B, int A>
int Decode(const uint8_t* bytes, size_t size, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height)
{
    pixels.clear();
    SPngImage image;
    if (const int error = ReadChunks(bytes, size, image))
        return error;

    const std::vector<SPass> passes = Passes(image);
    const size_t bitsPerPixel = image.BitsPerPixel();
    const size_t distance = (bitsPerPixel + 7) / 8;
    // DEFLATE makes at most 1032 bytes of one: too little data cannot fill
    // the image, and is refused before the image's memory is taken.
    if (ScanlineBytes(passes) / 1032 > image.compressedSize + 1)
        return kPngErrorDataSize;

    const size_t rowBytes = (size_t(image.width) * bitsPerPixel + 7) / 8;
    const size_t outStride = size_t(image.width) * 4;
    std::vector<uint8_t> lines;
    std::vector<uint8_t> deinterlaced;
    try
    {
        lines.resize(2 * (rowBytes + 1));
        if (image.interlace != 0)
            deinterlaced.resize(rowBytes * image.height);
        pixels.resize(outStride * image.height);
    }
    catch (const std::bad_alloc&)
    {
        pixels.clear();
        return kPngErrorMemory;
    }

    CInflater inflater;
    int error = inflater.Start(image.compressed, image.compressedSize);
    int filterError = 0;
    int pixelError = 0;
    uint8_t* line = lines.data();
    uint8_t* previousLine = lines.data() + rowBytes + 1;
    for (const SPass& pass : passes)
    {
        const uint8_t* previous = nullptr;
        for (uint32_t y = 0; y < pass.height && pass.width != 0 && error == 0; ++y)
        {
            error = inflater.Read(line, 1 + pass.rowBytes);
            if (error != 0 || filterError != 0)
                continue;
            filterError = Unfilter(line + 1, previous, pass.rowBytes, distance, line[0]);
            if (filterError != 0)
                continue;
            if (image.interlace != 0)
                ScatterRow(line + 1, pass, y, bitsPerPixel, rowBytes, deinterlaced.data());
            else if (pixelError == 0)
                pixelError = ConvertRow<R, G, B, A>(image, line + 1, pixels.data() + size_t(y) * outStride);
            previous = line + 1;
            std::swap(line, previousLine);
        }
    }
    if (error == 0)
        error = inflater.Finish();
    if (error == 0)
        error = filterError;
    if (error == 0 && image.interlace != 0)
        for (uint32_t y = 0; y < image.height && error == 0; ++y)
            error = ConvertRow<R, G, B, A>(image, deinterlaced.data() + size_t(y) * rowBytes,
                                           pixels.data() + size_t(y) * outStride);
    if (error == 0)
        error = pixelError;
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
    std::vector<uint8_t> storage;
    size_t size = 0;
    std::string reason = "no stream";
    const uint8_t* bytes = stream ? ImageDecoding::RemainingBytes(*stream, storage, size, reason) : nullptr;
    if (bytes == nullptr)
    {
        TARVO_LOG_ERROR(1, "Failed to load PNG image with error: %s", reason.c_str());
        return nullptr;
    }
    auto image = std::make_shared<SImageData>();
    uint32_t width = 0;
    uint32_t height = 0;
    const int error = Decode<kArgb.r, kArgb.g, kArgb.b, kArgb.a>(bytes, size, image->data, width, height);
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
    std::vector<uint8_t> storage;
    size_t size = 0;
    std::string reason;
    const uint8_t* bytes = stream ? ImageDecoding::RemainingBytes(*stream, storage, size, reason) : nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    if (bytes == nullptr || !ImageDecoding::ReadPngHeaderSize(bytes, size, width, height) || size < 33 ||
        BigEndian32(bytes + 8) != 13 || CheckColourType(bytes[25], bytes[24]) != 0 ||
        !IsDecodableImageSize(width, height))
        return header;

    // Ancillary chunks between the header and the first image data: pHYs.
    uint32_t pixelsPerUnit = 0;
    for (size_t position = 33; position + 8 <= size;)
    {
        const uint32_t length = BigEndian32(bytes + position);
        const uint8_t* type = bytes + position + 4;
        if (IsType(type, "IDAT") || IsType(type, "IEND"))
            break;
        if (IsType(type, "pHYs"))
        {
            if (length != 9)
                return header;
            if (position + 12 <= size)
                pixelsPerUnit = BigEndian32(bytes + position + 8);
        }
        if (length > size)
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
