#pragma once
// CHitmapImage: a one-bit mask of which pixels of a picture count as hits
// (widget clicks, item placement, particle emission points). It is made in
// one of two ways and not changed afterwards:
// - converted from a decoded picture of four bytes per pixel (alpha first):
//   alpha threshold, then a fixed chain of grid operations that thickens thin
//   details and closes small gaps (see ConvertToHitmap);
// - read from a one-bit BMP file (see LoadHitmap).
// SaveToBitmap writes the mask as a one-bit top-down BMP ("<name>_hitmap.bmp"
// files of the editor tools), which LoadHitmap reads back bit for bit.
//
// Mask layout: rows top row first, each row padded to whole 32-bit groups
// (stride ((width + 31) / 32) * 4 bytes). Pixel (x, y) is bit 7 - (x mod 8)
// of byte y * stride + x / 8, so the leftmost pixel of a byte is its most
// significant bit. A set bit is a hit; padding bits are always clear.
//
// Row counts: entry y is the number of set pixels in rows 0..y together, in
// 32 bits (a mask of the largest size, 16384 x 16384, has 2^28 pixels), so
// GetSetPixelCount and GetSetPixel hold for masks of any number of set pixels.
// They are built once, by the first of those two queries (hit tests never
// need them); that is safe from several threads.
//
// A failed build leaves the image not loaded, with no mask and a 0 x 0
// header; every query then answers false or 0. A loaded mask with no rows or
// no columns (a picture smaller than the divisor) answers false or 0 too.
// Built by one thread; a built image may then be queried from any thread.
#include "kernel/UninitialisedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class IFileSystem;
class IStreamReader;
class IStreamWriter;
struct SImageData;
struct SImageHeader;

// A mask's bytes: the reader fills a whole mask at once, so it is not cleared first.
using HitmapBytes = std::vector<uint8_t, SUninitialisedAllocator<uint8_t>>;

// The largest width or height of a hit map read from a BMP file.
constexpr int32_t kMaxHitmapSide = 16384;

class CHitmapImage
{
public:
    // Converts the picture with the divisor (ConvertToHitmap).
    CHitmapImage(const std::shared_ptr<SImageData>& picture, int divisor);
    // Reads a one-bit BMP from the stream (LoadHitmap).
    explicit CHitmapImage(const std::shared_ptr<IStreamReader>& stream);
    virtual ~CHitmapImage();
    CHitmapImage(const CHitmapImage&) = delete;
    CHitmapImage& operator=(const CHitmapImage&) = delete;

    // Makes the mask from the picture's alpha (the first byte of each pixel of
    // at least four bytes). The divisor p (the resolution setting, at least 1;
    // less counts as 1) shrinks the picture to (width / p) x (height / p): an
    // output pixel takes the largest alpha of its p x p source block and is a
    // hit when that is above 50. The mask then goes through, on grids with an
    // 11-cell clear border:
    //   G1: thinning (ThinHitmapGrid) then 4 / p dilations;
    //   G2: 10 / p dilations then 10 / p - 2 erosions (none when 0 or less);
    // and every cell set in either grid is a hit. The header becomes
    // width x height, one byte per pixel, format "BMP".
    // A picture of fewer than four bytes per pixel logs the warning "Wrong
    // bitmap format (lack of alpha channel) - conversion to hitmap
    // impossible!" and leaves the image as it was; so does (with its own
    // line) a picture whose bytes do not match its header or that is larger
    // than the image decoders produce.
    bool ConvertToHitmap(const std::shared_ptr<SImageData>& picture, int divisor);

    // Reads a one-bit uncompressed BMP (an info header of at least 40 bytes,
    // not 64). With the pixel data at offset 62 the two palette entries are
    // read, and the mask is inverted when entry 0 is brighter than entry 1, so
    // that a hit is always the brighter colour. A positive height stores the
    // bottom row first, a negative one the top row first. Before any mask
    // memory is taken the sizes are checked: width and height at least 1
    // ("Hitmap with zero size") and at most kMaxHitmapSide ("Hitmap too
    // large"), the pixel data after the headers and wholly inside the file
    // ("Failed to read bitmap data"). Other refusals, in the order checked:
    // "Failed to read bitmap header", "Unrecognized bitmap file format",
    // "Failed to read bitmap info size", "OS/2 bitmaps are not supported",
    // "Failed to read bitmap info header", "Only raw RGB bitmaps are
    // supported", "Only one color plane is supported", "Only bit fields are
    // supported (1 bit per pixel)". Each is logged as an error; a null stream
    // fails quietly.
    bool LoadHitmap(const std::shared_ptr<IStreamReader>& stream);

    // Writes the mask as a one-bit BMP: 62-byte headers (palette black,
    // white: hits are white; negative height: top row first; 2835 pixels per
    // metre), then the mask bytes as held. False when the image is not loaded,
    // there is no writer or a write came up short.
    bool SaveToBitmap(const std::shared_ptr<IStreamWriter>& writer) const;

    bool IsLoaded() const { return m_loaded; }
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    const std::shared_ptr<SImageHeader>& GetHeader() const { return m_header; }
    const HitmapBytes& GetMask() const { return m_mask; }
    uint32_t GetStride() const { return m_stride; }

    // The pixel, each coordinate first clamped to the last column or row (so
    // a negative value converted to unsigned reads the last one).
    bool IsPixelSet(uint32_t x, uint32_t y) const
    {
        if (m_bits == nullptr)
            return false;
        x = x < m_lastColumn ? x : m_lastColumn;
        y = y < m_lastRow ? y : m_lastRow;
        return ((m_bits[size_t(y) * m_stride + (x >> 3)] >> (7 - (x & 7))) & 1) != 0;
    }
    // The pixel at (width * u, height * v), each truncated toward zero.
    bool IsPixelSetAt(float u, float v) const;

    // The number of set pixels.
    uint32_t GetSetPixelCount() const;
    // The set pixel of the index, numbered rows from the top, within a row by
    // 32-pixel groups from the left, within a group from its rightmost pixel
    // to its leftmost. False (x and y 0) when there is no such pixel.
    bool GetSetPixel(uint32_t index, int32_t& x, int32_t& y) const;

private:
    void Clear();
    // Takes the size and stride of a mask just built and opens it to the queries.
    void SetQuerySize(uint32_t columns, uint32_t rows, uint32_t stride);
    // The running counts, built on the first call (hit tests never need them).
    const std::vector<uint32_t>& RowCounts() const;
    void BuildRowCounts() const;

    std::shared_ptr<SImageHeader> m_header;
    HitmapBytes m_mask;
    bool m_loaded = false;
    mutable std::vector<uint32_t> m_rowCounts;
    // Renewed with every new mask, so that the counts follow it.
    std::unique_ptr<std::once_flag> m_countsOnce = std::make_unique<std::once_flag>();
    // The header's size and the row stride, as unsigned values for the
    // queries; m_bits is the mask's first byte once a mask with rows and
    // columns is built (null otherwise, and every pixel query is then false).
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    uint32_t m_stride = 0;
    uint32_t m_lastColumn = 0;
    uint32_t m_lastRow = 0;
    const uint8_t* m_bits = nullptr;
};

// Writes the hit map as "<hitmapName>" beside its picture: in the folder of
// the hit map's own file when the file system knows one, else in the folder
// of baseName's file (each the full path up to its last "/" or "\"), under
// the last part of hitmapName. The file is made in memory first and replaced
// only when the writer closes without a fault, so a failed write leaves
// neither half a hit map nor loses an earlier one; it logs "Failed to write
// the hit map <folder><name>" and answers false.
bool WriteHitmapBeside(const CHitmapImage& hitmap, IFileSystem& files, const std::string& hitmapName,
                       const std::string& baseName);

// The grid operations of the conversion, on grids of one byte per cell (1 set,
// 0 clear), width x height cells, row after row.
//
// Thinning: passes until one clears nothing. A pass clears, all at once, every
// set cell at least one cell from the grid's edge whose 3 x 3 neighbourhood
// has one side neighbour clear and the whole row or column of three on the
// opposite side set. A solid square keeps its diagonals, a line one cell
// thick stays whole.
void ThinHitmapGrid(std::vector<uint8_t>& cells, int width, int height);
// Dilation (erosion) the given number of times: a cell at least two cells
// from the grid's edge becomes set (clear) when any cell of the 5 x 5 block
// around it without its four corners was set (clear) before the step; cells
// nearer the edge never change.
void DilateHitmapGrid(std::vector<uint8_t>& cells, int width, int height, int times);
void ErodeHitmapGrid(std::vector<uint8_t>& cells, int width, int height, int times);
} // namespace Tarvo
