/*
 * Makes one-bit hit masks, either from a picture's alpha or from a monochrome BMP, and answers
 * pixel queries on them. Conversion thresholds the alpha into a byte grid, thins and thickens it,
 * then packs it into bits; loading checks the headers, reads the rows and normalises them. Both
 * end in the same layout: top row first, leftmost pixel in the top bit, rows padded with clear
 * bits to four bytes. SetQuerySize then readies the fields the queries use, and a running count
 * per row, built on first need, lets GetSetPixel find the n-th set pixel.
 */
#include "objects/HitmapImage.h"

#include "core/ImageData.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "resources/ImageDecoders.h"
#include "values/TextUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Tarvo
{
namespace
{
// The clear border around the mask in the conversion grids.
constexpr int kGridBorder = 11;
// Alpha above this is a hit.
constexpr uint8_t kAlphaThreshold = 50;
// "BM" read as a little-endian 16-bit value.
constexpr uint16_t kBitmapType = 19778;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// The two headers take 14 + 40 bytes and the two palette entries 8 more, so the pixels start at
// byte 62.
constexpr uint32_t kPaletteOffset = 62;
constexpr int32_t kPixelsPerMetre = 2835;

uint32_t StrideOf(uint32_t width)
{
    // Rounds a row up to whole 32-bit groups: 32 pixels take 4 bytes, 33 pixels take 8.
    return ((width + 31) / 32) * 4;
}

// The 32-bit group of a mask row with its leftmost pixel as the top bit.
uint32_t Group(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Set bits of 64 (or fewer) bits, without a library call on processors
// without a population-count instruction.
inline uint32_t CountBits(uint64_t v)
{
    // Sums the bits in pairs, then in fours, then in bytes; the multiplication adds all eight byte
    // sums into the top byte, where even 64 fits.
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return uint32_t((v * 0x0101010101010101ull) >> 56);
}

// Set bits of a row of whole 32-bit groups. Processors with a population
// count instruction get a version that uses it (chosen once, at load time).
// Not under ThreadSanitizer: the choice runs while the program is linked,
// before the sanitizer's runtime is ready, and crashes it.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("popcnt", "default")))
#endif
uint32_t CountRowBits(const uint8_t* row, uint32_t stride)
{
    uint32_t total = 0;
    uint32_t g = 0;
    for (; g + 8 <= stride; g += 8)
    {
        uint64_t groups = 0;
        // The copy avoids an unaligned read, and the byte order does not matter to a count of
        // bits.
        std::memcpy(&groups, row + g, 8);
        total += uint32_t(__builtin_popcountll(groups));
    }
    // The stride is a multiple of 4, so what remains is one group or nothing: a stride of 12 is
    // one step of 8 and this one of 4.
    if (g < stride)
    {
        uint32_t group = 0;
        std::memcpy(&group, row + g, 4);
        total += uint32_t(__builtin_popcount(group));
    }
    return total;
}

// Brightness of a palette entry: the mean of its blue, green and red bytes.
uint32_t Brightness(uint32_t entry)
{
    // The masks leave out the entry's top byte, so black stored with a fourth byte of 0xFF still
    // has brightness 0.
    return ((entry & 0xFF) + ((entry >> 8) & 0xFF) + ((entry >> 16) & 0xFF)) / 3;
}

bool Refuse(const char* message)
{
    TARVO_LOG_ERROR(3, "%s", message);
    return false;
}

// One dilation (dilate) or erosion of the grid: each cell at least two from
// the edge becomes the OR (AND) over the 5 x 5 block without its corners,
// which is the union of the 5 x 3 and the 3 x 5 block. Both are taken in two
// steps: along the row, then across rows.
void MorphOnce(std::vector<uint8_t>& cells, std::vector<uint8_t>& wide, std::vector<uint8_t>& narrow, int width,
               int height, bool dilate)
{
    const size_t w = size_t(width);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = cells.data() + size_t(y) * w;
        uint8_t* wideRow = wide.data() + size_t(y) * w;
        uint8_t* narrowRow = narrow.data() + size_t(y) * w;
        for (size_t x = 2; x + 2 < w; ++x)
        {
            if (dilate)
            {
                narrowRow[x] = uint8_t(row[x - 1] | row[x] | row[x + 1]);
                wideRow[x] = uint8_t(narrowRow[x] | row[x - 2] | row[x + 2]);
            }
            else
            {
                narrowRow[x] = uint8_t(row[x - 1] & row[x] & row[x + 1]);
                wideRow[x] = uint8_t(narrowRow[x] & row[x - 2] & row[x + 2]);
            }
        }
    }
    for (int y = 2; y + 2 < height; ++y)
    {
        // Writing into cells in place is possible because this step reads just wide and narrow,
        // which hold the state before the pass. A lone set cell away from the edge grows to 25 - 4
        // = 21 cells in one dilation. The two outermost rows and columns keep their values.
        uint8_t* out = cells.data() + size_t(y) * w;
        const uint8_t* w0 = wide.data() + size_t(y - 1) * w;
        const uint8_t* w1 = wide.data() + size_t(y) * w;
        const uint8_t* w2 = wide.data() + size_t(y + 1) * w;
        const uint8_t* n0 = narrow.data() + size_t(y - 2) * w;
        const uint8_t* n1 = narrow.data() + size_t(y - 1) * w;
        const uint8_t* n2 = narrow.data() + size_t(y) * w;
        const uint8_t* n3 = narrow.data() + size_t(y + 1) * w;
        const uint8_t* n4 = narrow.data() + size_t(y + 2) * w;
        for (size_t x = 2; x + 2 < w; ++x)
        {
            if (dilate)
                out[x] = uint8_t(w0[x] | w1[x] | w2[x] | n0[x] | n1[x] | n2[x] | n3[x] | n4[x]);
            else
                out[x] = uint8_t(w0[x] & w1[x] & w2[x] & n0[x] & n1[x] & n2[x] & n3[x] & n4[x]);
        }
    }
}

void Morph(std::vector<uint8_t>& cells, int width, int height, int times, bool dilate)
{
    // A count of zero or less leaves the grid as it is, which ConvertToHitmap relies on for larger
    // divisors. A side below 5 has no cell two away from both edges.
    if (times <= 0 || width < 5 || height < 5 || cells.size() < size_t(width) * size_t(height))
        return;
    std::vector<uint8_t> wide(cells.size(), 0);
    std::vector<uint8_t> narrow(cells.size(), 0);
    for (int i = 0; i < times; ++i)
        MorphOnce(cells, wide, narrow, width, height, dilate);
}

// True when the set cell at index i (one cell or more from the edge) lies on
// an edge: one side neighbour clear, the whole opposite row or column set.
bool IsEdgeCell(const uint8_t* g, size_t w, size_t i)
{
    if (g[i] == 0)
        return false;
    // All eight neighbours are read without a bounds check, so callers must pass cells off the
    // grid's border.
    const bool up = g[i - w] != 0;
    const bool down = g[i + w] != 0;
    const bool left = g[i - 1] != 0;
    const bool right = g[i + 1] != 0;
    const bool upLeft = g[i - w - 1] != 0;
    const bool upRight = g[i - w + 1] != 0;
    const bool downLeft = g[i + w - 1] != 0;
    const bool downRight = g[i + w + 1] != 0;
    // A stroke one cell thick never matches along its length, because the row opposite its clear
    // side is clear as well; that is what stops the thinning. The top row of a thicker bar matches
    // where the three cells below are set.
    return (!up && downLeft && down && downRight) || (!down && upLeft && up && upRight) ||
           (!left && upRight && right && downRight) || (!right && upLeft && left && downLeft);
}
} // namespace

void ThinHitmapGrid(std::vector<uint8_t>& cells, int width, int height)
{
    // Cell indices are kept as 32-bit values below, hence the upper limit on the grid's size.
    if (width < 3 || height < 3 || cells.size() < size_t(width) * size_t(height) ||
        size_t(width) * size_t(height) > size_t(UINT32_MAX))
        return;
    const size_t w = size_t(width);
    const size_t h = size_t(height);
    // A cell can start or stop matching only when its 3 x 3 neighbourhood
    // changed, so after a first pass over the whole grid each pass looks only
    // at the neighbours of the cells the previous pass cleared.
    std::vector<uint32_t> cleared;
    for (size_t y = 1; y + 1 < h; ++y)
        for (size_t x = 1; x + 1 < w; ++x)
            if (IsEdgeCell(cells.data(), w, y * w + x))
                cleared.push_back(uint32_t(y * w + x));
    // Keeps a cell that neighbours several cleared cells from entering the candidates twice; each
    // mark is taken back when its candidate is tested.
    std::vector<uint8_t> marked(cells.size(), 0);
    std::vector<uint32_t> candidates;
    // Ends for certain, since each pass clears at least one set cell and none is ever set again.
    while (!cleared.empty())
    {
        // All tests of a pass saw the grid before any of its clearing.
        for (const uint32_t i : cleared)
            cells[i] = 0;
        candidates.clear();
        for (const uint32_t i : cleared)
        {
            const size_t y = i / w;
            const size_t x = i % w;
            // Cleared cells are never on the border, so y - 1 and x - 1 can't wrap below zero; the
            // limits keep the candidates off the border as well, as IsEdgeCell needs.
            for (size_t ny = std::max<size_t>(y - 1, 1); ny <= std::min(y + 1, h - 2); ++ny)
                for (size_t nx = std::max<size_t>(x - 1, 1); nx <= std::min(x + 1, w - 2); ++nx)
                {
                    const size_t n = ny * w + nx;
                    if (cells[n] != 0 && marked[n] == 0)
                    {
                        marked[n] = 1;
                        candidates.push_back(uint32_t(n));
                    }
                }
        }
        cleared.clear();
        for (const uint32_t i : candidates)
        {
            marked[i] = 0;
            if (IsEdgeCell(cells.data(), w, i))
                cleared.push_back(i);
        }
    }
}

void DilateHitmapGrid(std::vector<uint8_t>& cells, int width, int height, int times)
{
    Morph(cells, width, height, times, true);
}

void ErodeHitmapGrid(std::vector<uint8_t>& cells, int width, int height, int times)
{
    Morph(cells, width, height, times, false);
}

CHitmapImage::CHitmapImage(const std::shared_ptr<SImageData>& picture, int divisor)
    : m_header(std::make_shared<SImageHeader>())
{
    // A refused picture returns before Clear runs, so the empty header made above is what GetWidth
    // and GetHeight then read.
    m_loaded = ConvertToHitmap(picture, divisor);
}

CHitmapImage::CHitmapImage(const std::shared_ptr<IStreamReader>& stream) : m_header(std::make_shared<SImageHeader>())
{
    m_loaded = LoadHitmap(stream);
}

CHitmapImage::~CHitmapImage() = default;

int32_t CHitmapImage::GetWidth() const
{
    return m_header ? m_header->width : 0;
}

int32_t CHitmapImage::GetHeight() const
{
    return m_header ? m_header->height : 0;
}

void CHitmapImage::Clear()
{
    m_header = std::make_shared<SImageHeader>();
    m_mask.clear();
    m_mask.shrink_to_fit();
    m_rowCounts.clear();
    // A once_flag can't be reset, so a new one is made; with the old one RowCounts would never
    // count the next mask. No other thread may be querying the image meanwhile.
    m_countsOnce = std::make_unique<std::once_flag>();
    m_loaded = false;
    m_columns = 0;
    m_rows = 0;
    m_stride = 0;
    m_lastColumn = 0;
    m_lastRow = 0;
    // m_bits points into m_mask, whose memory was given up above.
    m_bits = nullptr;
}

void CHitmapImage::SetQuerySize(uint32_t columns, uint32_t rows, uint32_t stride)
{
    m_columns = columns;
    m_rows = rows;
    m_stride = stride;
    // Call this after the mask has its final size: m_bits keeps a raw pointer that a later resize
    // could leave dangling. When a side is zero or the mask is too short for the size, the pointer
    // is null and the last column and row are 0.
    const bool empty = columns == 0 || rows == 0 || m_mask.size() < size_t(stride) * rows;
    m_lastColumn = empty ? 0 : columns - 1;
    m_lastRow = empty ? 0 : rows - 1;
    m_bits = empty ? nullptr : m_mask.data();
}

bool CHitmapImage::ConvertToHitmap(const std::shared_ptr<SImageData>& picture, int divisor)
{
    // Refusals return before Clear, so an image that already holds a mask keeps it.
    if (!picture || picture->bytesPerPixel < 4)
    {
        TARVO_LOG_WARNING(3, "%s", "Wrong bitmap format (lack of alpha channel) - conversion to hitmap impossible!");
        return false;
    }
    if (!IsConsistentImage(*picture) || !IsDecodableImageSize(uint64_t(picture->width), uint64_t(picture->height)))
    {
        TARVO_LOG_WARNING(3, "Picture of %d x %d can't be converted to a hitmap", picture->width, picture->height);
        return false;
    }
    // A divisor below 1 counts as 1. The divisions round down, so source columns and rows that
    // don't fill a block are dropped: a width of 103 with divisor 4 gives 25, and the last 3
    // columns are not looked at.
    const int p = std::max(divisor, 1);
    const int width = picture->width / p;
    const int height = picture->height / p;
    const uint32_t stride = StrideOf(uint32_t(width));
    // The border gives cells at the picture's edge the neighbours that thinning and the 5 x 5
    // block need. It also makes the grid at least 22 cells wide and high.
    const int gridWidth = width + 2 * kGridBorder;
    const int gridHeight = height + 2 * kGridBorder;
    const size_t gw = size_t(gridWidth);

    // Threshold straight into the first grid.
    std::vector<uint8_t> g1(gw * size_t(gridHeight), 0);
    const size_t bpp = size_t(picture->bytesPerPixel);
    const size_t sourceStride = size_t(picture->width) * bpp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t alpha = 0;
            for (int j = 0; j < p; ++j)
            {
                const uint8_t* source = picture->data.data() + size_t(y * p + j) * sourceStride + size_t(x * p) * bpp;
                // The first byte of each source pixel is taken as its alpha, and the largest in
                // the p x p block counts, so one opaque pixel makes the whole block a hit.
                for (int i = 0; i < p; ++i)
                    alpha = std::max(alpha, source[size_t(i) * bpp]);
            }
            if (alpha > kAlphaThreshold)
                g1[size_t(y + kGridBorder) * gw + size_t(x + kGridBorder)] = 1;
        }
    // Copied before the thinning, which changes g1 in place; both grids must start from the same
    // threshold result.
    std::vector<uint8_t> g2 = g1;

    ThinHitmapGrid(g1, gridWidth, gridHeight);
    // g1 becomes a thickened skeleton, while g2 is grown and shrunk back so that small gaps close.
    // With p = 1 the steps are 4, 10 and 8, so g2 ends slightly larger than it began; p = 2 gives
    // 2, 5 and 3. At p = 5 they are 0, 2 and 0, and from p = 11 on the erosion count is negative
    // and nothing is done.
    DilateHitmapGrid(g1, gridWidth, gridHeight, 4 / p);
    DilateHitmapGrid(g2, gridWidth, gridHeight, 10 / p);
    ErodeHitmapGrid(g2, gridWidth, gridHeight, 10 / p - 2);

    Clear();
    m_mask.assign(size_t(stride) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
    {
        const size_t cell = size_t(y + kGridBorder) * gw + kGridBorder;
        uint8_t* row = m_mask.data() + size_t(y) * stride;
        // A pixel is set when either grid has it. Column 10 goes to byte 1 with the bit 0x80 >> 2
        // = 0x20.
        for (int x = 0; x < width; ++x)
            if ((g1[cell + size_t(x)] | g2[cell + size_t(x)]) != 0)
                row[x >> 3] = uint8_t(row[x >> 3] | (0x80u >> (x & 7)));
    }
    m_header->width = width;
    m_header->height = height;
    m_header->dataSize = int32_t(m_mask.size());
    m_header->bytesPerPixel = 1;
    m_header->format = "BMP";
    SetQuerySize(uint32_t(width), uint32_t(height), stride);
    m_loaded = true;
    return true;
}

bool CHitmapImage::LoadHitmap(const std::shared_ptr<IStreamReader>& stream)
{
    // Without a stream the image stays as it was. Any later refusal leaves it empty, because Clear
    // has run by then.
    if (!stream)
        return false;
    Clear();

    uint16_t type = 0, reserved1 = 0, reserved2 = 0;
    uint32_t fileSize = 0, offset = 0;
    // All five reads are made, whatever the first ones gave.
    bool read = stream->ReadU16(type) == 2;
    read = stream->ReadU32(fileSize) == 4 && read;
    read = stream->ReadU16(reserved1) == 2 && read;
    read = stream->ReadU16(reserved2) == 2 && read;
    read = stream->ReadU32(offset) == 4 && read;
    if (!read)
        return Refuse("Failed to read bitmap header");
    if (type != kBitmapType)
        return Refuse("Unrecognized bitmap file format");

    uint32_t infoSize = 0;
    if (stream->ReadU32(infoSize) != 4)
        return Refuse("Failed to read bitmap info size");
    // Longer info headers are let through; their first 40 bytes are parsed here, and the pixels
    // are found by the file's offset.
    if (infoSize < kInfoHeaderSize || infoSize == 64)
        return Refuse("OS/2 bitmaps are not supported");

    int32_t width = 0, height = 0, xResolution = 0, yResolution = 0;
    uint16_t planes = 0, bitsPerPixel = 0;
    uint32_t compression = 0, imageSize = 0, coloursUsed = 0, coloursImportant = 0;
    read = stream->ReadS32(width) == 4;
    read = stream->ReadS32(height) == 4 && read;
    read = stream->ReadU16(planes) == 2 && read;
    read = stream->ReadU16(bitsPerPixel) == 2 && read;
    read = stream->ReadU32(compression) == 4 && read;
    read = stream->ReadU32(imageSize) == 4 && read;
    read = stream->ReadS32(xResolution) == 4 && read;
    read = stream->ReadS32(yResolution) == 4 && read;
    read = stream->ReadU32(coloursUsed) == 4 && read;
    read = stream->ReadU32(coloursImportant) == 4 && read;
    if (!read)
        return Refuse("Failed to read bitmap info header");
    if (compression != 0)
        return Refuse("Only raw RGB bitmaps are supported");
    if (planes != 1)
        return Refuse("Only one color plane is supported");
    if (bitsPerPixel != 1)
        return Refuse("Only bit fields are supported (1 bit per pixel)");

    // A hit is the brighter colour of the palette; without one, a set bit.
    bool invert = false;
    // After a 40-byte info header the stream stands at byte 54, so an offset of 62 leaves room for
    // exactly two entries of 4 bytes. Entries of equal brightness do not invert.
    if (offset == kPaletteOffset)
    {
        uint32_t dark = 0, bright = 0;
        if (stream->ReadU32(dark) == 4 && stream->ReadU32(bright) == 4)
            invert = Brightness(dark) > Brightness(bright);
    }

    // Sizes before any mask memory: a negative height stores the top row first.
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    if (width < 1 || rows < 1)
        return Refuse("Hitmap with zero size");
    if (width > kMaxHitmapSide || rows > kMaxHitmapSide)
    {
        TARVO_LOG_ERROR(3, "Hitmap too large (%d x %lld)", width, static_cast<long long>(rows));
        return false;
    }
    const uint32_t stride = StrideOf(uint32_t(width));
    const uint64_t dataBytes = uint64_t(stride) * uint64_t(rows);
    // The sums are made in 64 bits so that a huge offset can't wrap round and pass. For 100 x 50
    // pixels the stride is 16 and the data 800 bytes, so with offset 62 the stream must hold at
    // least 862.
    if (uint64_t(offset) < uint64_t(kFileHeaderSize) + infoSize ||
        uint64_t(offset) + dataBytes > uint64_t(stream->GetSize()))
        return Refuse("Failed to read bitmap data");

    // The rows are read in one piece (into bytes left uninitialised for it);
    // a file stored bottom row first has them turned over in place.
    m_mask.resize(size_t(dataBytes));
    // The stream may stand before the pixels, for instance when the palette was skipped, so the
    // offset decides where the reading starts.
    stream->Seek(offset);
    if (uint64_t(stream->Read(m_mask.data(), uint32_t(dataBytes))) != dataBytes)
    {
        // Drops the partly filled mask, so that a short read leaves the image empty.
        Clear();
        return Refuse("Failed to read bitmap data");
    }
    // Rows are swapped from both ends inward; of 5 rows, 0 and 4 then 1 and 3 change places and
    // row 2 stays.
    if (height > 0)
        for (size_t top = 0, bottom = size_t(rows) - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_mask.begin() + ptrdiff_t(top * stride), m_mask.begin() + ptrdiff_t((top + 1) * stride),
                             m_mask.begin() + ptrdiff_t(bottom * stride));

    // Must come before the padding is cleared: inverting afterwards would turn clear padding into
    // set bits beyond the last column.
    if (invert)
        for (uint8_t& b : m_mask)
            b = uint8_t(~b);
    // The padding bits after the last column are cleared.
    const uint32_t used = uint32_t(width) % 32;
    // CountRowBits counts whole groups, so set padding bits would be counted as pixels. A width of
    // 40 uses 8 bits of its last group: keep is 0xFF000000, which preserves the first byte and
    // clears the other three. A full group is skipped, since a shift by 32 is undefined.
    if (used != 0)
    {
        const uint32_t keep = ~uint32_t(0) << (32 - used);
        for (size_t row = 0; row < size_t(rows); ++row)
        {
            uint8_t* last = m_mask.data() + (row + 1) * stride - 4;
            for (uint32_t b = 0; b < 4; ++b)
                last[b] = uint8_t(last[b] & (keep >> (24 - 8 * b)));
        }
    }

    m_header->width = width;
    m_header->height = int32_t(rows);
    m_header->dataSize = int32_t(dataBytes);
    m_header->bytesPerPixel = 1;
    m_header->format = "BMP";
    SetQuerySize(uint32_t(width), uint32_t(rows), stride);
    m_loaded = true;
    return true;
}

bool CHitmapImage::SaveToBitmap(const std::shared_ptr<IStreamWriter>& writer) const
{
    if (!writer || !m_loaded || !m_header)
        return false;
    const uint32_t size = uint32_t(m_mask.size());
    // Once a write fails, the chain makes no further ones, so the stream may be left with a
    // partial file.
    bool written = writer->WriteU16(kBitmapType) == 2;
    written = written && writer->WriteU32(kPaletteOffset + size) == 4;
    written = written && writer->WriteU16(0) == 2;
    written = written && writer->WriteU16(0) == 2;
    written = written && writer->WriteU32(kPaletteOffset) == 4;
    written = written && writer->WriteU32(kInfoHeaderSize) == 4;
    written = written && writer->WriteS32(m_header->width) == 4;
    // A negative height marks the top row as stored first, which is the mask's own order;
    // LoadHitmap then has no rows to turn over.
    written = written && writer->WriteS32(-m_header->height) == 4;
    written = written && writer->WriteU16(1) == 2;
    written = written && writer->WriteU16(1) == 2;
    written = written && writer->WriteU32(0) == 4;
    written = written && writer->WriteU32(size) == 4;
    written = written && writer->WriteS32(kPixelsPerMetre) == 4;
    written = written && writer->WriteS32(kPixelsPerMetre) == 4;
    written = written && writer->WriteU32(0) == 4;
    written = written && writer->WriteU32(0) == 4;
    // Black for a clear bit and white for a set one, so LoadHitmap finds the second entry brighter
    // and does not invert.
    static const uint8_t kPalette[8] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    written = written && writer->Write(kPalette, sizeof kPalette) == int(sizeof kPalette);
    written = written && (size == 0 || writer->Write(m_mask.data(), size) == int(size));
    return written;
}

bool CHitmapImage::IsPixelSetAt(float u, float v) const
{
    // Truncated toward zero within the 32-bit range (NaN counts as 0); a
    // negative value then reads the last column or row.
    auto toIndex = [](float scaled)
    {
        if (std::isnan(scaled))
            return 0u;
        const double t = std::trunc(double(scaled));
        // Converting a double outside the integer's range is undefined, hence the clamp before the
        // cast.
        const double bounded = std::clamp(t, -2147483648.0, 2147483647.0);
        return uint32_t(int32_t(bounded));
    };
    // With 200 columns, u = 0.25 gives column 50; u = -0.001 gives -0.2, which truncates to column
    // 0.
    return IsPixelSet(toIndex(float(m_columns) * u), toIndex(float(m_rows) * v));
}

const std::vector<uint32_t>& CHitmapImage::RowCounts() const
{
    // Counting waits for the first query that needs it; threads asking at the same time wait until
    // the one count is done.
    std::call_once(*m_countsOnce, [this] { BuildRowCounts(); });
    return m_rowCounts;
}

uint32_t CHitmapImage::GetSetPixelCount() const
{
    const std::vector<uint32_t>& counts = RowCounts();
    return counts.empty() ? 0 : counts.back();
}

void CHitmapImage::BuildRowCounts() const
{
    m_rowCounts.clear();
    // An image counted while not loaded keeps its empty list until Clear makes a new once_flag,
    // which both ways of filling the mask do first.
    if (!m_loaded)
        return;
    m_rowCounts.reserve(m_rows);
    uint32_t total = 0;
    for (uint32_t y = 0; y < m_rows; ++y)
    {
        total += CountRowBits(m_mask.data() + size_t(y) * m_stride, m_stride);
        // Each entry is the total up to and including its row: rows with 3, 0 and 2 set pixels
        // give 3, 3, 5.
        m_rowCounts.push_back(total);
    }
}

bool CHitmapImage::GetSetPixel(uint32_t index, int32_t& x, int32_t& y) const
{
    x = 0;
    y = 0;
    const std::vector<uint32_t>& counts = RowCounts();
    if (!m_loaded || counts.empty())
        return false;
    // Finds the first row whose running total exceeds the index. With totals 3, 3, 5, index 3
    // lands in the third row with a rest of 0, passing over the empty second one; index 5 is past
    // the end and fails.
    const auto found = std::upper_bound(counts.begin(), counts.end(), index);
    if (found == counts.end())
        return false;
    const uint32_t row = uint32_t(found - counts.begin());
    uint32_t rest = index - (row == 0 ? 0 : counts[row - 1]);
    const uint8_t* bytes = m_mask.data() + size_t(row) * m_stride;
    for (uint32_t g = 0; g < m_stride; g += 4)
    {
        uint32_t group = Group(bytes + g);
        const uint32_t count = CountBits(group);
        // The pixel lies in a later group, so this group's pixels are taken off the rest.
        if (rest >= count)
        {
            rest -= count;
            continue;
        }
        // Bit 0 is the group's rightmost pixel, the first in the order.
        for (; rest > 0; --rest)
            group &= group - 1;
        const uint32_t bit = uint32_t(std::countr_zero(group));
        // In the group at byte 4, bit 31 is column 32 and bit 0 is column 63. Groups thus run left
        // to right, but pixels inside one run right to left.
        x = int32_t(g * 8 + (31 - bit));
        y = int32_t(row);
        return true;
    }
    return false;
}
bool WriteHitmapBeside(const CHitmapImage& hitmap, IFileSystem& files, const std::string& hitmapName,
                       const std::string& baseName)
{
    // A hit map that exists already is written to its own folder; a new one goes to the folder of
    // baseName.
    const std::string path = files.FileExists(hitmapName) ? files.GetFullPath(hitmapName) : files.GetFullPath(baseName);
    const size_t slash = path.find_last_of("\\/");
    // The separator stays at the end of the folder, and a path without one gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = Util::GetFileName(hitmapName);
    std::vector<uint8_t> bytes;
    // Encoded in memory first, so an image that is not loaded fails before any file is opened for
    // writing.
    if (!hitmap.SaveToBitmap(std::make_shared<CMemoryStreamWriter>(bytes)))
        return false;
    const std::shared_ptr<IStreamWriter> writer = files.WriteStream(name, folder, 0);
    bool written = writer && writer->Write(bytes.data(), uint32_t(bytes.size())) == int(bytes.size());
    // Close comes before written in the condition so that the writer is closed even after a failed
    // write; a failed close also counts as failure.
    written = writer && writer->Close() && written;
    if (!written)
        TARVO_LOG_ERROR(1, "Failed to write the hit map %s%s", folder.c_str(), name.c_str());
    return written;
}
} // namespace Tarvo
