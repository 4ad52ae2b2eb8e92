// Hit maps: the conversion of a picture's alpha into a one-bit mask (threshold,
// thinning, growing, closing), the one-bit BMP writer and reader with its
// refusals of damaged files, the queries, the cache's reading on a miss, and
// the widgets' hit maps taken from the cache, down to SDL clicks.
//
// Expected masks are written out by hand, or composed from the stated rules of
// the grid operations: n dilations of one cell reach the cells (dx, dy) with
// |dx| <= 2n, |dy| <= 2n and |dx| + |dy| <= 3n (the lattice points of n times
// the 5 x 5 block without its corners).
#include "core/GameFolderFixture.h"
#include "core/ImageData.h"
#include "core/Kelm.h"
#include "effects/EffectInstance.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "objects/HitMap.h"
#include "objects/HitmapCache.h"
#include "objects/HitmapImage.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Widget.h"
#include "widgets/WidgetsInputManager.h"

#include "support/FileSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace Tarvo;
using Strings = std::vector<std::string>;

namespace
{
// ---- Grids and masks as pictures of '#' (set) and '.' (clear)

std::vector<uint8_t> GridOf(const Strings& rows)
{
    // Any character other than '#' counts as clear. The rows are joined end to end, so they must
    // all have the same length, or the index y * width + x would point into the wrong row.
    std::vector<uint8_t> cells;
    for (const std::string& row : rows)
        for (char c : row)
            cells.push_back(c == '#' ? 1 : 0);
    return cells;
}

// The flat vector carries no shape, so the caller gives it. Any value other than 0 shows as set.
// Comparing rows of text lets a failed EXPECT_EQ print the two shapes.
Strings PictureOfGrid(const std::vector<uint8_t>& cells, int width, int height)
{
    Strings rows;
    for (int y = 0; y < height; ++y)
    {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += cells[size_t(y * width + x)] != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The mask through IsPixelSet.
Strings PictureOf(const CHitmapImage& image)
{
    // Bit order and row order are checked together here, because the picture is built from the
    // public query and not from the bytes. Padding bits don't show, since x stops at the width;
    // tests that care about them read GetMask.
    Strings rows;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        std::string row;
        for (int x = 0; x < image.GetWidth(); ++x)
            row += image.IsPixelSet(uint32_t(x), uint32_t(y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Within n dilations of a cell (see the top).
bool InDilations(int dx, int dy, int n)
{
    // For n = 1 this gives 21 cells: (2, 1) has sum 3 and is in, (2, 2) has sum 4 and is out. For
    // n = 2, (4, 2) is in and (4, 3) is out. With n = 0 only the cell itself remains.
    return std::abs(dx) <= 2 * n && std::abs(dy) <= 2 * n && std::abs(dx) + std::abs(dy) <= 3 * n;
}

// A picture of four bytes per pixel (alpha first) with every alpha given.
std::shared_ptr<SImageData> Picture(int width, int height, uint8_t alpha)
{
    auto picture = std::make_shared<SImageData>();
    picture->width = width;
    picture->height = height;
    picture->bytesPerPixel = 4;
    picture->format = "ARGB";
    // The sides are widened to size_t before they are multiplied, so the product is not formed in
    // int. The length is a multiple of 4, which the loop's step relies on.
    picture->data.assign(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < picture->data.size(); i += 4)
    {
        picture->data[i] = alpha;
        picture->data[i + 1] = 0x20; // colour bytes never count
        // At full value this byte would pass the threshold, so a conversion that read it in place
        // of the alpha would turn the pictures with alpha 0 into solid masks.
        picture->data[i + 2] = 0xFF;
        picture->data[i + 3] = 0x40;
    }
    // SetAlpha changes bytes in place and never the length, so this stays right for the pictures
    // the tests go on to edit.
    picture->dataSize = int32_t(picture->data.size());
    return picture;
}

void SetAlpha(SImageData& picture, int x, int y, uint8_t alpha)
{
    // The alpha is the first of a pixel's four bytes. In a picture 50 wide, (22, 23) is pixel 23 *
    // 50 + 22 = 1172, so byte 4688. Nothing checks the range: x and y must lie inside the picture.
    picture.data[(size_t(y) * size_t(picture.width) + size_t(x)) * 4] = alpha;
}

// ---- One-bit BMP files written field by field

void Put16(std::string& out, uint16_t value)
{
    // Low byte first, as BMP files store numbers: 19778 is 0x4D42 and comes out as 'B', 'M'.
    out += char(value & 0xFF);
    out += char(value >> 8);
}

// Also used for signed fields, cast to unsigned by the caller: a height of -10 is 0xFFFFFFF6 and
// is written as F6 FF FF FF.
void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A description of one BMP file whose defaults make a valid one of 8 x 2 pixels. Tests change the
// fields they are about. Bytes writes the fields as they stand and checks nothing, so damaged
// files can be made the same way as good ones.
struct SBmp
{
    uint16_t type = 19778;
    // 14 bytes of file header, 40 of info header and 8 of palette. It is not derived from the
    // other fields: a test that changes infoSize or palette for a readable file has to set the
    // offset too.
    uint32_t offset = 62;
    uint32_t infoSize = 40;
    int32_t width = 8;
    // A positive height means the first row in pixels is the bottom one; a negative height means
    // it is the top one.
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 1;
    uint32_t compression = 0;
    bool palette = true;
    // Written low byte first, so this entry is 00 00 00 FF in the file: the three colours at 0,
    // then the fourth byte.
    uint32_t entry0 = 0xFF000000; // black
    uint32_t entry1 = 0xFFFFFFFF; // white
    // Two rows of four bytes: a BMP row is filled up to a multiple of 32 bits even when it has
    // only eight pixels.
    std::string pixels = std::string(8, '\0');

    // Puts the fields out in file order, then the palette and the pixels. The pixels follow
    // directly, whatever offset says, which is what lets a test point the offset at a wrong place.
    std::string Bytes() const
    {
        std::string out;
        Put16(out, type);
        // The size the file claims for itself, 14 + 40 + 8 + 8 = 70 with the defaults.
        Put32(out, uint32_t(14 + infoSize + (palette ? 8 : 0) + pixels.size()));
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, offset);
        Put32(out, infoSize);
        Put32(out, uint32_t(width));
        Put32(out, uint32_t(height));
        Put16(out, planes);
        Put16(out, bitsPerPixel);
        Put32(out, compression);
        Put32(out, uint32_t(pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, 0);
        Put32(out, 0);
        // Zeros stretch a longer info header so that the palette starts at 14 + infoSize. For an
        // infoSize below 40 only the number changes: the 40 bytes of fields above are written all
        // the same.
        if (infoSize > 40)
            out.append(infoSize - 40, '\0');
        if (palette)
        {
            Put32(out, entry0);
            Put32(out, entry1);
        }
        return out + pixels;
    }
};

// Adds no padding, so each row must be given with its fill bytes, in the order the file is to hold
// them.
std::string Rows(std::initializer_list<std::initializer_list<uint8_t>> rows)
{
    std::string out;
    for (const auto& row : rows)
        for (uint8_t b : row)
            out += char(b);
    return out;
}

std::shared_ptr<IStreamReader> Stream(const std::string& bytes)
{
    // The callers pass a temporary string, which lives until the end of the full expression. That
    // covers an image built from the stream in the same statement, but not a stream that is kept
    // for later reading.
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 uint32_t(bytes.size()), "test.bmp");
}

// Turns bytes into text so that a mismatch prints as hex pairs. The loop variable is unsigned on
// purpose: a negative char shifted right would index before the start of the digits.
template <class Bytes> std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes)
    {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}
} // namespace

// ---- Grid operations

TEST(HitmapGrid, ThinningPeelsRegionsDownToTheirCores)
{
    // The pictures have a ring of clear cells around the shape, so these cases say nothing about
    // regions that touch the edge of the grid.
    struct SCase
    {
        const char* name;
        Strings before;
        Strings after;
    };
    // The results agree with taking off one outline at a time and leaving its corners. The bar of
    // three rows loses its 10 x 3 outline but for four corners, and the 8 x 1 line inside stays.
    // The 10 x 10 square has outlines of side 10, 8, 6, 4 and 2; four corners of each make the 20
    // cells of the two diagonals.
    const std::vector<SCase> cases = {
        {"a line one cell thick stays whole",
         {"............", ".##########.", "............"},
         {"............", ".##########.", "............"}},
        {"a bar two cells thick keeps its four corners",
         {"............", ".##########.", ".##########.", "............"},
         {"............", ".#........#.", ".#........#.", "............"}},
        {"a bar three cells thick keeps its corners and the inside of its middle line",
         {"............", ".##########.", ".##########.", ".##########.", "............"},
         {"............", ".#........#.", "..########..", ".#........#.", "............"}},
        {"a solid square keeps its two diagonals",
         {"............", ".##########.", ".##########.", ".##########.", ".##########.", ".##########.",
          ".##########.", ".##########.", ".##########.", ".##########.", ".##########.", "............"},
         {"............", ".#........#.", "..#......#..", "...#....#...", "....#..#....", ".....##.....",
          ".....##.....", "....#..#....", "...#....#...", "..#......#..", ".#........#.", "............"}},
    };
    for (const SCase& c : cases)
    {
        // The size is taken from the first row, so every row of a case must be as long as that
        // one.
        const int width = int(c.before[0].size());
        const int height = int(c.before.size());
        // A copy is thinned, since ThinHitmapGrid works in place and the cases are const.
        std::vector<uint8_t> cells = GridOf(c.before);
        ThinHitmapGrid(cells, width, height);
        EXPECT_EQ(PictureOfGrid(cells, width, height), c.after) << c.name;
    }
}

TEST(HitmapGrid, DilationAndErosionUseTheBlockWithoutCornersAndLeaveTheEdgeAlone)
{
    // With the cell at (6, 6), two dilations reach columns and rows 2 to 10. That just keeps clear
    // of the outer two cells, which the operations do not change, so the edge rule can't cut the
    // blob.
    const int size = 13;
    std::vector<uint8_t> cells(size * size, 0);
    cells[6 * size + 6] = 1;
    DilateHitmapGrid(cells, size, size, 1);
    EXPECT_EQ(PictureOfGrid(cells, size, size),
              (Strings{".............", ".............", ".............", ".............", ".....###.....",
                       "....#####....", "....#####....", "....#####....", ".....###.....", ".............",
                       ".............", ".............", "............."}));
    // Runs on the result of the first call, so the grid now holds two dilations in all.
    DilateHitmapGrid(cells, size, size, 1);
    Strings twice;
    for (int y = 0; y < size; ++y)
    {
        std::string row;
        // (10, 8) is 4 and 2 away, sum 6, and is set; (10, 9) has sum 7 and is not.
        for (int x = 0; x < size; ++x)
            row += InDilations(x - 6, y - 6, 2) ? '#' : '.';
        twice.push_back(row);
    }
    EXPECT_EQ(PictureOfGrid(cells, size, size), twice);
    // Closing by one erosion gives back one dilation's block.
    ErodeHitmapGrid(cells, size, size, 1);
    // The one-step blob has to be built again: the operations work in place, and the second
    // dilation has overwritten it.
    std::vector<uint8_t> once(size * size, 0);
    once[6 * size + 6] = 1;
    DilateHitmapGrid(once, size, size, 1);
    EXPECT_EQ(cells, once);

    // Cells within two of the edge never change: a set corner spreads nowhere.
    std::vector<uint8_t> corner(size * size, 0);
    corner[0] = 1;
    // Three steps would carry a cell in the middle six cells along a row, so a single one left
    // over means neither the corner spread nor its neighbours changed.
    DilateHitmapGrid(corner, size, size, 3);
    EXPECT_EQ(std::count(corner.begin(), corner.end(), 1), 1);
    // A full grid but for its outer ring: erosion clears the cells whose block
    // reaches the ring (two cells in), and the ring's neighbours stay.
    std::vector<uint8_t> framed(size * size, 1);
    // One index clears all four sides. The four corners are written twice, which does no harm.
    for (int i = 0; i < size; ++i)
        framed[size_t(i)] = framed[size_t(i * size)] = framed[size_t(i * size + size - 1)] =
            framed[size_t((size - 1) * size + i)] = 0;
    ErodeHitmapGrid(framed, size, size, 1);
    // Column 6 is probed because the side columns 0 and 12 are out of its block's reach, so only
    // the clear top row can make the difference between rows 1, 2 and 3.
    EXPECT_EQ(framed[size_t(2 * size + 6)], 0) << "two cells from the edge, the ring in its block";
    EXPECT_EQ(framed[size_t(3 * size + 6)], 1) << "the ring out of its block";
    EXPECT_EQ(framed[size_t(1 * size + 6)], 1) << "within two of the edge: unchanged";
}

// ---- Conversion

TEST(HitmapImage, ConversionOfHandMadePictures)
{
    // Divisor 5: the largest alpha of each 5 x 5 block; no thinning effect or
    // growing, two dilations of the closing. One alpha of 51 at (22, 23) is
    // mask pixel (4, 4); alphas of 50 elsewhere are no hits.
    {
        auto picture = Picture(50, 50, 0);
        // The mask pixel is the source position divided by 5 and rounded down: 22 / 5 and 23 / 5
        // are both 4. The two alphas of 50 would land on (0, 9) and (9, 0), which must stay clear.
        SetAlpha(*picture, 22, 23, 51);
        SetAlpha(*picture, 0, 49, 50);
        SetAlpha(*picture, 49, 0, 50);
        CHitmapImage image(picture, 5);
        ASSERT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.GetWidth(), 10);
        EXPECT_EQ(image.GetHeight(), 10);
        // Ten pixels fit in one group of 32 bits, and rows are held in whole groups, so a row
        // takes four bytes.
        EXPECT_EQ(image.GetStride(), 4u);
        // The blob runs up to row 0 and column 0, although the grid operations alone leave the two
        // outer cells unchanged. The conversion therefore has to let a region grow right up to the
        // edge of the mask.
        EXPECT_EQ(PictureOf(image), (Strings{"..#####...", ".#######..", "#########.", "#########.", "#########.",
                                             "#########.", "#########.", ".#######..", "..#####...", ".........."}));
        EXPECT_EQ(image.GetSetPixelCount(), 5u + 7 + 9 * 5 + 7 + 5);
        EXPECT_EQ(image.GetHeader()->format, "BMP");
        EXPECT_EQ(image.GetHeader()->bytesPerPixel, 1);
        // The packed mask's bytes: a stride of 4 times 10 rows, not one byte for each pixel.
        EXPECT_EQ(image.GetHeader()->dataSize, 40);
    }
    // Divisor 1: one hit grows four times (a blob eight cells around it); the
    // closing (ten dilations, eight erosions) adds nothing beyond that.
    {
        auto picture = Picture(41, 41, 0);
        // In the middle of 41 x 41, so even the ten dilations of the closing, which reach 20
        // cells, end exactly at rows and columns 0 and 40.
        SetAlpha(*picture, 20, 20, 51);
        CHitmapImage image(picture, 1);
        ASSERT_TRUE(image.IsLoaded());
        Strings expected;
        for (int y = 0; y < 41; ++y)
        {
            std::string row;
            for (int x = 0; x < 41; ++x)
                row += InDilations(x - 20, y - 20, 4) ? '#' : '.';
            expected.push_back(row);
        }
        EXPECT_EQ(PictureOf(image), expected);
    }
    // Divisor 1, a solid 30 x 30 square: the thinned square (its diagonals)
    // grown four times, together with the square closed (grown by two steps).
    {
        // 30 cells, both ends included. The closing's ten dilations reach from 5 to 74, so the 80
        // x 80 picture holds them without touching its edge.
        const int first = 25, last = 54;
        auto picture = Picture(80, 80, 0);
        for (int y = first; y <= last; ++y)
            for (int x = first; x <= last; ++x)
                SetAlpha(*picture, x, y, 255);
        CHitmapImage image(picture, 1);
        ASSERT_TRUE(image.IsLoaded());
        Strings expected;
        for (int y = 0; y < 80; ++y)
        {
            std::string row;
            for (int x = 0; x < 80; ++x)
            {
                // How far x lies outside the square, 0 when it is inside. Column 19 gives 25 - 19
                // = 6, column 60 gives 60 - 54 = 6.
                const int outX = std::max({0, first - x, x - last});
                const int outY = std::max({0, first - y, y - last});
                bool hit = InDilations(outX, outY, 2);
                // Tries both diagonals, one from the top left and one from the top right, and
                // stops at the first cell whose four dilations reach (x, y).
                for (int i = 0; i <= last - first && !hit; ++i)
                    hit = InDilations(x - (first + i), y - (first + i), 4) ||
                          InDilations(x - (last - i), y - (first + i), 4);
                row += hit ? '#' : '.';
            }
            expected.push_back(row);
        }
        EXPECT_EQ(PictureOf(image), expected);
        // The corners grow out along the diagonals; the middle of an edge
        // only by the closing (without the thinning it would grow by 8).
        EXPECT_TRUE(image.IsPixelSet(19, 19));
        // Six rows above the square is more than the closing's net growth of 4, and the nearest
        // diagonal cells are too far off. (39, 21) is four rows above and just inside. The corner
        // (19, 19) is 6 and 6 from (25, 25), sum 12, the limit for four dilations.
        EXPECT_FALSE(image.IsPixelSet(39, 19));
        EXPECT_TRUE(image.IsPixelSet(39, 21));
    }
}

TEST(HitmapImage, ConversionEdgeCases)
{
    // Opaque everywhere: a 40 x 3 mask of stride 8 whose 24 padding bits stay clear.
    {
        // 40 pixels need two groups of 32 bits, so 8 bytes for a row. Only the first five bytes
        // hold pixels.
        CHitmapImage image(Picture(40, 3, 255), 1);
        ASSERT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.GetStride(), 8u);
        const std::vector<uint8_t> row = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
        std::vector<uint8_t> expected;
        for (int i = 0; i < 3; ++i)
            expected.insert(expected.end(), row.begin(), row.end());
        // Compared as raw bytes, because IsPixelSet can't show a padding bit that was left set.
        EXPECT_EQ(Hex(image.GetMask()), Hex(expected));
        EXPECT_EQ(image.GetSetPixelCount(), 120u);
    }
    // Alpha 50 everywhere: loaded and empty.
    {
        // The threshold lies between 50 and 51: this whole picture is no hit, while a single 51 is
        // one in the other tests.
        CHitmapImage image(Picture(30, 20, 50), 1);
        ASSERT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.GetSetPixelCount(), 0u);
        // Starts away from 0 to show that a failed GetSetPixel writes zeros and does not just
        // leave the arguments alone.
        int32_t x = 7, y = 7;
        EXPECT_FALSE(image.GetSetPixel(0, x, y));
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
    // Divisor 2 on 101 x 101: 50 x 50; the last source row and column are ignored.
    {
        // 101 / 2 rounds down to 50, so the blocks cover source pixels 0 to 99. Index 100 has full
        // alpha, and any block that took it in would show up in the count.
        auto picture = Picture(101, 101, 0);
        for (int i = 0; i < 101; ++i)
        {
            SetAlpha(*picture, 100, i, 255);
            SetAlpha(*picture, i, 100, 255);
        }
        CHitmapImage image(picture, 2);
        ASSERT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.GetWidth(), 50);
        EXPECT_EQ(image.GetHeight(), 50);
        EXPECT_EQ(image.GetSetPixelCount(), 0u);
    }
    // A picture smaller than the divisor: a loaded mask without rows that
    // answers false and 0.
    {
        // 3 / 4 gives a mask of 0 x 0. It counts as loaded, unlike a refused picture. The queries
        // clamp to the last column and row, and here there is none, so they must answer before any
        // byte is read.
        CHitmapImage image(Picture(3, 3, 255), 4);
        ASSERT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_FALSE(image.IsPixelSet(0, 0));
        EXPECT_FALSE(image.IsPixelSetAt(0.5f, 0.5f));
        EXPECT_EQ(image.GetSetPixelCount(), 0u);
        int32_t x = 0, y = 0;
        EXPECT_FALSE(image.GetSetPixel(0, x, y));
        // The handle must pass on the image's loaded state even though there is no pixel to hit.
        CHitMap handle(std::make_shared<CHitmapImage>(Picture(3, 3, 255), 4));
        EXPECT_TRUE(handle.IsLoaded());
        EXPECT_FALSE(handle.Test(0.5f, 0.5f));
    }
    // No alpha byte: the warning, and the image stays unloaded.
    {
        auto rgb = std::make_shared<SImageData>();
        rgb->width = 4;
        rgb->height = 4;
        // 4 x 4 x 3 is the 48 bytes given, so the size agrees and the missing alpha is the only
        // reason for the refusal.
        rgb->bytesPerPixel = 3;
        rgb->data.assign(48, 0xFF);
        rgb->dataSize = 48;
        Tarvo::Test::LogCapture log;
        CHitmapImage image(rgb, 1);
        EXPECT_FALSE(image.IsLoaded());
        EXPECT_TRUE(log.Contains("Wrong bitmap format (lack of alpha channel) - conversion to hitmap impossible!"));
        EXPECT_EQ(image.GetWidth(), 0);
    }
    // A header that promises more bytes than the picture holds is refused.
    {
        auto picture = Picture(8, 8, 255);
        // 8 x 9000 pixels would need 288,000 bytes and the vector holds 256. The check has to come
        // before the first pixel is read, or the conversion would run past the end of the data.
        picture->height = 9000;
        Tarvo::Test::LogCapture log;
        CHitmapImage image(picture, 1);
        EXPECT_FALSE(image.IsLoaded());
        EXPECT_TRUE(log.Contains("can't be converted to a hitmap"));
    }
}

// ---- Writing and reading one-bit BMP files

TEST(HitmapImage, SavesTheHandWrittenBmpAndReadsItBack)
{
    // The same picture as in the divisor 5 conversion, so the expected rows are known by hand.
    auto picture = Picture(50, 50, 0);
    SetAlpha(*picture, 22, 23, 51);
    CHitmapImage image(picture, 5);
    ASSERT_TRUE(image.IsLoaded());

    Tarvo::Test::TempDir dir;
    const std::string path = dir / "door_hitmap.bmp";
    {
        auto writer = std::make_shared<CStreamWriter>(path);
        ASSERT_TRUE(writer->Initialize(false));
        EXPECT_TRUE(image.SaveToBitmap(writer));
        // The writer is closed before the file is read, so that no bytes are still waiting in it.
        ASSERT_TRUE(writer->Close());
    }
    std::string expected;
    Put16(expected, 19778);
    Put32(expected, 62 + 40);
    Put32(expected, 0);
    Put32(expected, 62);
    Put32(expected, 40);
    Put32(expected, 10);
    // The negative height marks the file as top-down: the rows below stand in the order of the
    // mask, with nothing turned over.
    Put32(expected, uint32_t(-10));
    Put16(expected, 1);
    Put16(expected, 1);
    Put32(expected, 0);
    Put32(expected, 40);
    Put32(expected, 2835);
    Put32(expected, 2835);
    Put32(expected, 0);
    Put32(expected, 0);
    // The length is given because the text starts with zero bytes, which would end a plain C
    // string at once.
    expected += std::string("\x00\x00\x00\xFF\xFF\xFF\xFF\xFF", 8);
    // The leftmost pixel is the highest bit: 0x3E is 00111110, columns 2 to 6. In 0xFF 0x80 the
    // ninth pixel spills into the second byte. The last two bytes fill up the group.
    expected += Rows({{0x3E, 0x00, 0, 0},
                      {0x7F, 0x00, 0, 0},
                      {0xFF, 0x80, 0, 0},
                      {0xFF, 0x80, 0, 0},
                      {0xFF, 0x80, 0, 0},
                      {0xFF, 0x80, 0, 0},
                      {0xFF, 0x80, 0, 0},
                      {0x7F, 0x00, 0, 0},
                      {0x3E, 0x00, 0, 0},
                      {0x00, 0x00, 0, 0}});
    const std::string written = Tarvo::Test::ReadFile(path);
    EXPECT_EQ(Hex(std::vector<uint8_t>(written.begin(), written.end())),
              Hex(std::vector<uint8_t>(expected.begin(), expected.end())));

    auto reader = std::make_shared<CStreamReader>(path);
    ASSERT_TRUE(reader->Initialize(true));
    CHitmapImage back(reader);
    ASSERT_TRUE(back.IsLoaded());
    // Equal bytes also mean that row order and padding survived the round trip, which the picture
    // alone would not show for the padding.
    EXPECT_EQ(back.GetMask(), image.GetMask());
    EXPECT_EQ(PictureOf(back), PictureOf(image));
    EXPECT_EQ(back.GetSetPixelCount(), image.GetSetPixelCount());

    // Nothing is written for an image that did not load.
    CHitmapImage failed(Stream("BMx"));
    // Stays empty only if SaveToBitmap refuses before it writes any header bytes.
    std::vector<uint8_t> none;
    EXPECT_FALSE(failed.SaveToBitmap(std::make_shared<CMemoryStreamWriter>(none)));
    EXPECT_TRUE(none.empty());
}

TEST(HitmapImage, ReadsHandWrittenOneBitBmps)
{
    struct SCase
    {
        const char* name;
        SBmp bmp;
        Strings mask;
    };
    // Bottom row first (positive height), palette black then white.
    SBmp bottomUp;
    // The file's first row, 0x01, is the bottom of the picture: its lowest bit is column 7. 0x18
    // sets columns 3 and 4, and 0x80 at the top sets column 0.
    bottomUp.width = 8;
    bottomUp.height = 3;
    bottomUp.pixels = Rows({{0x01, 0, 0, 0}, {0x18, 0, 0, 0}, {0x80, 0, 0, 0}});
    // The same rows top first.
    SBmp topDown = bottomUp;
    // Only the sign changes; the bytes are the same, so the expected picture is the first one
    // upside down.
    topDown.height = -3;
    // White then black: the white pixels (0 bits) are the hits.
    SBmp inverted = bottomUp;
    // The palette decides which bit value is a hit. With white as entry 0, the row 0x80 reads as
    // .####### and not #.......
    inverted.entry0 = 0xFFFFFFFF;
    inverted.entry1 = 0xFF000000;
    // No palette (data right after a 40-byte header): bits as they are.
    SBmp bare = bottomUp;
    bare.palette = false;
    // 54 is 14 + 40: the pixels start where the palette would, which is how the reader can tell
    // that there is none.
    bare.offset = 54;
    bare.entry0 = 0xFFFFFFFF;
    // A 108-byte info header is accepted; its extra bytes are skipped.
    SBmp longHeader = bottomUp;
    longHeader.infoSize = 108;
    // 130 in all. The palette stands at 122, after the long header, so a reader that looked for it
    // at 54 would find zeros.
    longHeader.offset = 14 + 108 + 8;
    // Width 5: the padding bits set in the file are cleared.
    SBmp padded;
    padded.width = 5;
    padded.height = -2;
    // Only the top five bits of each row are pixels: 0xA8 is 10101000 and gives #.#.#. All the
    // other set bits are padding that must not reach the mask.
    padded.pixels = Rows({{0xFF, 0xFF, 0xFF, 0xFF}, {0xA8, 0x00, 0xFF, 0x01}});
    // Width 40: two groups per row.
    SBmp wide;
    wide.width = 40;
    wide.height = -1;
    // The first group sets pixels 0 and 31, the second group's first byte sets 32 to 39. The
    // remaining three 0xFF bytes are padding.
    wide.pixels = Rows({{0x80, 0, 0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}});

    const std::vector<SCase> cases = {
        {"bottom row first", bottomUp, {"#.......", "...##...", ".......#"}},
        {"top row first", topDown, {".......#", "...##...", "#......."}},
        {"white then black inverts", inverted, {".#######", "###..###", "#######."}},
        {"without a palette bits stay", bare, {"#.......", "...##...", ".......#"}},
        {"a 108-byte info header", longHeader, {"#.......", "...##...", ".......#"}},
        {"padding cleared", padded, {"#####", "#.#.#"}},
        {"two groups", wide, {"#..............................#########"}},
    };
    for (const SCase& c : cases)
    {
        Tarvo::Test::LogCapture log;
        CHitmapImage image(Stream(c.bmp.Bytes()));
        ASSERT_TRUE(image.IsLoaded()) << c.name;
        EXPECT_EQ(PictureOf(image), c.mask) << c.name;
        // A good file must not log anything, the longer header and the missing palette included.
        EXPECT_TRUE(log.Lines().empty()) << c.name;
        size_t set = 0;
        for (const std::string& row : c.mask)
            set += size_t(std::count(row.begin(), row.end(), '#'));
        EXPECT_EQ(image.GetSetPixelCount(), set) << c.name;
        // Padding bits are clear in the mask as held.
        const uint32_t used = uint32_t(image.GetWidth()) % 32;
        if (used != 0)
            for (int y = 0; y < image.GetHeight(); ++y)
            {
                // The last four bytes of row y, found by stepping back from the start of the next
                // row.
                const uint8_t* last = image.GetMask().data() + size_t(y + 1) * image.GetStride() - 4;
                // Put together with the first byte on top, because pixel 0 of a group is its
                // highest bit.
                const uint32_t group = uint32_t(last[0]) << 24 | uint32_t(last[1]) << 16 | uint32_t(last[2]) << 8 | last[3];
                // For width 5 the shift is 27, so the set part is 0xF8000000 and its complement
                // 0x07FFFFFF picks out the padding.
                EXPECT_EQ(group & ~(~0u << (32 - used)), 0u) << c.name;
            }
    }
}

TEST(HitmapImage, DamagedBmpsFailWithTheirLinesAndNoMask)
{
    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* line;
    };
    // Starts each case from a valid bitmap, so that only the changed fields can cause the refusal.
    // The compressed 4-bit case breaks two rules and expects the compression line, so that check
    // must come before the one on the bits per pixel.
    auto with = [](auto change)
    {
        SBmp bmp;
        change(bmp);
        return bmp.Bytes();
    };
    // 70 bytes: headers up to 54, palette up to 62, then 8 bytes of pixels. The cuts fall inside
    // these parts: 13 is one short of the file header, 15 leaves one byte of the info size, 40
    // ends within the info header, and 58 ends halfway through the palette.
    const std::string good = SBmp().Bytes();
    std::string wrongType = good;
    wrongType[0] = 'X';
    // A side equal to kMaxHitmapSide is still allowed, so that case fails only at the data. The
    // most negative height has no positive counterpart in 32 bits, so its limit must be checked
    // without negating it as an int32_t. Offsets that point back into the headers are refused like
    // those beyond the end.
    const std::vector<SCase> cases = {
        {"empty file", "", "Failed to read bitmap header"},
        {"file header cut short", good.substr(0, 13), "Failed to read bitmap header"},
        {"first byte only", good.substr(0, 1), "Failed to read bitmap header"},
        {"not BM", wrongType, "Unrecognized bitmap file format"},
        {"no info size", good.substr(0, 15), "Failed to read bitmap info size"},
        {"info header of 12 bytes", with([](SBmp& b) { b.infoSize = 12; }), "OS/2 bitmaps are not supported"},
        {"info header of 64 bytes", with([](SBmp& b) { b.infoSize = 64; }), "OS/2 bitmaps are not supported"},
        {"info header cut short", good.substr(0, 40), "Failed to read bitmap info header"},
        {"compressed 4-bit", with([](SBmp& b) { b.compression = 2; b.bitsPerPixel = 4; }),
         "Only raw RGB bitmaps are supported"},
        {"two planes", with([](SBmp& b) { b.planes = 2; }), "Only one color plane is supported"},
        {"4 bits per pixel", with([](SBmp& b) { b.bitsPerPixel = 4; }),
         "Only bit fields are supported (1 bit per pixel)"},
        {"24 bits per pixel", with([](SBmp& b) { b.bitsPerPixel = 24; }),
         "Only bit fields are supported (1 bit per pixel)"},
        {"zero width", with([](SBmp& b) { b.width = 0; }), "Hitmap with zero size"},
        {"zero height", with([](SBmp& b) { b.height = 0; }), "Hitmap with zero size"},
        {"negative width", with([](SBmp& b) { b.width = -8; }), "Hitmap with zero size"},
        {"width beyond the limit", with([](SBmp& b) { b.width = kMaxHitmapSide + 1; }), "Hitmap too large"},
        {"huge width", with([](SBmp& b) { b.width = 0x7FFFFFFF; }), "Hitmap too large"},
        {"top-down height beyond the limit", with([](SBmp& b) { b.height = -(kMaxHitmapSide + 1); }),
         "Hitmap too large"},
        {"most negative height", with([](SBmp& b) { b.height = int32_t(0x80000000u); }), "Hitmap too large"},
        {"largest size on a short file", with([](SBmp& b) { b.width = b.height = kMaxHitmapSide; }),
         "Failed to read bitmap data"},
        {"pixel data cut short", good.substr(0, good.size() - 1), "Failed to read bitmap data"},
        {"palette cut short", good.substr(0, 58), "Failed to read bitmap data"},
        {"offset beyond the file", with([](SBmp& b) { b.offset = 4000; }), "Failed to read bitmap data"},
        {"offset far beyond the file", with([](SBmp& b) { b.offset = 0xFFFFFFF0u; }), "Failed to read bitmap data"},
        {"offset inside the headers", with([](SBmp& b) { b.offset = 20; }), "Failed to read bitmap data"},
        {"offset 0", with([](SBmp& b) { b.offset = 0; }), "Failed to read bitmap data"},
    };
    for (const SCase& c : cases)
    {
        Tarvo::Test::LogCapture log;
        auto image = std::make_shared<CHitmapImage>(Stream(c.bytes));
        EXPECT_FALSE(image->IsLoaded()) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name << ": " << testing::PrintToString(log.Lines());
        // The reader must stop at the first thing wrong; carrying on would add a second line.
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_TRUE(image->GetMask().empty()) << c.name;
        // Several cases fail after a valid width and height were read, so the sizes must not be
        // left behind by a failed load.
        EXPECT_EQ(image->GetWidth(), 0) << c.name;
        EXPECT_EQ(image->GetHeight(), 0) << c.name;
        // The handle does hold an image here, but one that did not load. It has to answer as if it
        // were empty.
        const CHitMap handle(image);
        EXPECT_FALSE(handle.IsLoaded()) << c.name;
        EXPECT_EQ(handle.GetHitmapWidth(), 0) << c.name;
        EXPECT_FALSE(handle.IsPixelSet(0, 0)) << c.name;
        EXPECT_EQ(handle.GetSetPixelCount(), 0u) << c.name;
    }
    // A null stream fails quietly.
    Tarvo::Test::LogCapture log;
    // The braces matter: with round brackets this line would declare a function named none and
    // build no image.
    CHitmapImage none(std::shared_ptr<IStreamReader>{});
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_TRUE(log.Lines().empty());
}

// ---- Queries

TEST(HitmapImage, PixelQueriesClampAndSetPixelsComeInTheirOrder)
{
    // Row 0: pixels 0 and 5; row 1: pixels 3 and 35 (a second group); row 2 empty.
    SBmp bmp;
    bmp.width = 40;
    bmp.height = -3;
    // 0x84 is 10000100, pixels 0 and 5. In row 1 the fifth byte starts the second group, so its
    // 0x10 is pixel 32 + 3 = 35.
    bmp.pixels = Rows({{0x84, 0, 0, 0, 0, 0, 0, 0}, {0x10, 0, 0, 0, 0x10, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}});
    const CHitMap hitmap(Stream(bmp.Bytes()));
    ASSERT_TRUE(hitmap.IsLoaded());
    EXPECT_EQ(hitmap.GetHitmapWidth(), 40);
    EXPECT_EQ(hitmap.GetHitmapHeight(), 3);
    EXPECT_EQ(hitmap.GetSetPixelCount(), 4u);

    // Rows go from the top and groups from the left, but inside a group the rightmost pixel comes
    // first. So 5 comes before 0, while 3 comes before 35 because they lie in different groups.
    const std::vector<std::pair<int32_t, int32_t>> order = {{5, 0}, {0, 0}, {3, 1}, {35, 1}};
    for (uint32_t i = 0; i < order.size(); ++i)
    {
        int32_t x = -1, y = -1;
        EXPECT_TRUE(hitmap.GetSetPixel(i, x, y)) << i;
        EXPECT_EQ(std::make_pair(x, y), order[i]) << i;
    }
    int32_t x = -1, y = -1;
    // The count is 4, so 3 is the last valid index. Past it the call fails and sets both values to
    // 0.
    EXPECT_FALSE(hitmap.GetSetPixel(4, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));

    // Beyond the width reads the last column, beyond the height the last row.
    SBmp edge;
    edge.width = 8;
    edge.height = -2;
    // Only (7, 0) and (0, 1) are set, so each clamped query gives a different answer if the row or
    // the column is taken wrongly.
    edge.pixels = Rows({{0x01, 0, 0, 0}, {0x80, 0, 0, 0}});
    const CHitMap clamped(Stream(edge.Bytes()));
    // Read as (7, 0). The next two are (7, 1), which is clear, and (0, 1), which is set.
    EXPECT_TRUE(clamped.IsPixelSet(100, 0));
    EXPECT_FALSE(clamped.IsPixelSet(100, 100));
    EXPECT_TRUE(clamped.IsPixelSet(0, 100));
    EXPECT_TRUE(clamped.IsPixelSet(uint32_t(-1), 0)) << "a negative column reads the last one";
    // 0.99 * 8 is 7.92, column 7. Further down, 1.0 gives column 8, clamped to 7, with 0.4 * 2 =
    // 0.8 as row 0, and (0.1, 0.6) gives column 0 and row 1.
    EXPECT_TRUE(clamped.IsPixelSetAt(0.99f, 0.0f));
    EXPECT_TRUE(clamped.IsPixelSetAt(-0.5f, 0.0f)) << "a negative fraction reads the last column";
    EXPECT_TRUE(clamped.IsPixelSetAt(1.0f, 0.4f));
    EXPECT_FALSE(clamped.IsPixelSetAt(0.5f, 0.0f));
    EXPECT_TRUE(clamped.IsPixelSetAt(0.1f, 0.6f));
    EXPECT_TRUE(clamped.Test(0.0f, 1.0f));
    // No clamping can place a NaN, and converting one to an integer is undefined in C++, so it has
    // to be caught as a miss first.
    EXPECT_FALSE(clamped.IsPixelSetAt(std::nanf(""), 0.0f));

    // An empty handle answers 0 and false.
    const CHitMap empty;
    EXPECT_FALSE(empty.IsLoaded());
    EXPECT_FALSE(empty.Test(0.5f, 0.5f));
    EXPECT_FALSE(empty.GetSetPixel(0, x, y));
}

TEST(HitmapImage, SetPixelCountsHoldManyMoreThan65536Pixels)
{
    // 512 x 256 all set: 131,072 pixels.
    SBmp bmp;
    bmp.width = 512;
    bmp.height = 256;
    // A row of 512 pixels is 64 bytes with no padding. Every bit is set, so it makes no difference
    // that the file is stored bottom row first.
    bmp.pixels = std::string(size_t(64) * 256, '\xFF');
    const CHitMap hitmap(Stream(bmp.Bytes()));
    ASSERT_TRUE(hitmap.IsLoaded());
    EXPECT_EQ(hitmap.GetSetPixelCount(), 131072u);
    int32_t x = 0, y = 0;
    // Beyond the range of 16 bits, so an index or a running count held in 16 bits would land on
    // another pixel.
    ASSERT_TRUE(hitmap.GetSetPixel(70000, x, y));
    // Row 136, 368 into it: group 11, the 17th from its right.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(367, 136));
    // The very last pixel in this order is the leftmost of the last group, 15 * 32 = 480, not
    // column 511.
    ASSERT_TRUE(hitmap.GetSetPixel(131071, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(480, 255));
    EXPECT_FALSE(hitmap.GetSetPixel(131072, x, y));
}

// ---- The cache and the widgets' hit maps

namespace Tarvo::Test
{
// Writes the click events it gets.
class CHitmapTestWidget : public CWidget
{
    TARVO_DECLARE_CLASS(CHitmapTestWidget, CWidget)

public:
    using CWidget::FireTrigger;
    // Notes the widget's name for left clicks only and then passes every trigger on, so the widget
    // behaves like a plain CWidget.
    int FireTrigger(const std::string& name) override
    {
        if (name == "OnMouseLeftClick")
            clicks.push_back(GetName());
        return CWidget::FireTrigger(name);
    }
    // One list for all widgets of the class. It outlives each test, so SetUp clears it.
    static std::vector<std::string> clicks;
};

std::vector<std::string> CHitmapTestWidget::clicks;

TARVO_IMPLEMENT_CLASS(CHitmapTestWidget, 0)

bool CHitmapTestWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // The class adds no fields of its own, so there is nothing to register.
    return true;
}
} // namespace Tarvo::Test

using Tarvo::Test::CHitmapTestWidget;

namespace
{
// A 10 x 10 mask whose top-left 5 x 5 quarter is set, stored bottom row first.
std::string QuarterBmp()
{
    SBmp bmp;
    bmp.width = 10;
    bmp.height = 10;
    // The default pixels must go first, or their eight zero bytes would stand as two extra rows
    // before the real ones.
    bmp.pixels.clear();
    // y counts rows of the picture and runs backwards because the height is positive. 0xF8 sets
    // columns 0 to 4, so rows 0 to 4 give 25 pixels.
    for (int y = 9; y >= 0; --y)
        bmp.pixels += y < 5 ? std::string("\xF8\0\0\0", 4) : std::string(4, '\0');
    return bmp.Bytes();
}

// A core with a file system over a folder of hit-map files, the input facade
// with an injected clock and the widgets input manager, one scene, and the
// hit-map loader of the widgets.
class HitmapWidgetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a driver that the environment already names. Otherwise the
        // dummy drivers let the tests run without a screen or a sound device.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override
    {
        // A local static, so the types are registered once for the whole process and later tests
        // only look at the stored result. The test widget's type info is asked for before the
        // registration, so that scenes can create the class by name.
        static const bool registered = []
        {
            RegisterReflectionClasses();
            RegisterSceneClasses();
            RegisterScene2DClasses();
            RegisterWidgetBaseClasses();
            CHitmapTestWidget::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        // The cache is shared by the whole process, so entries left by an earlier test are dropped
        // before this one counts them.
        CHitmapCache::ReleaseInstance();
        Tarvo::Test::WriteFile(m_dir / "quarter_hitmap.bmp", QuarterBmp());
        // 15 bytes that start with BM: the 14 bytes of the file header can be read and the type is
        // right, but one byte is left for the four of the info size.
        Tarvo::Test::WriteFile(m_dir / "broken_hitmap.bmp", "BM not a bitmap");
        m_core = CKelm::CreateCore();
        ASSERT_NE(m_core, nullptr);
        // Made after the two files are written, since it works from a map of the folder; files
        // added later need RefreshFileMap.
        m_fileSystem = Tarvo::Test::MakeFileSystem(m_dir.Path().string());
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        InstallWidgetHitmapLoader();
        m_scene = CreateHierarchy(false);
        CHitmapTestWidget::clicks.clear();
    }

    void TearDown() override
    {
        SetWidgetHitmapLoader(nullptr);
        CHitmapCache::ReleaseInstance();
        // TearDown also runs when an ASSERT in SetUp gave up early, so the scene may not exist
        // yet. It is finalized while the services and the core are still there.
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        CKelm::ReleaseServiceSlots();
        m_fileSystem.reset();
        CKelm::DestroyCore();
    }

    std::shared_ptr<CHitmapTestWidget> MakeWidget(const std::string& name, const std::string& hitmapFile)
    {
        auto widget = std::dynamic_pointer_cast<CHitmapTestWidget>(
            m_scene->CreateObject(name, "CHitmapTestWidget", nullptr));
        // An ASSERT can't be used in a function that returns a value, so the failure is noted here
        // and null is returned.
        EXPECT_NE(widget, nullptr);
        if (!widget)
            return nullptr;
        // The widget covers (100, 100) to (200, 200), so each mask pixel of the 10 x 10 file
        // stands for 10 x 10 screen pixels.
        widget->SetPosition(vec2(100, 100));
        widget->SetWidth(100);
        widget->SetHeight(100);
        widget->SetHitmapFile(hitmapFile);
        return widget;
    }

    // Declared first and so destroyed last: the folder is still there while the other members go.
    Tarvo::Test::TempDir m_dir;
    CKelm* m_core = nullptr;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<CHierarchy> m_scene;
};
} // namespace

TEST_F(HitmapWidgetTest, TheCacheReadsAFileOnceAndRemembersNoFailure)
{
    const std::shared_ptr<CHitMap> first = CHitmapCache::GetInstance().GetHitmap("quarter_hitmap.bmp");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_EQ(first->GetSetPixelCount(), 25u);
    // The second request is answered from the cache even with the file gone.
    std::filesystem::remove(m_dir / "quarter_hitmap.bmp");
    // The same pointer, not just an equal mask, shows that nothing was read again.
    EXPECT_EQ(CHitmapCache::GetInstance().GetHitmap("quarter_hitmap.bmp"), first);
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 1u);

    // A missing file and a damaged one are not remembered: once corrected,
    // the next request reads them.
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(CHitmapCache::GetInstance().GetHitmap("later_hitmap.bmp"), nullptr);
        EXPECT_EQ(CHitmapCache::GetInstance().GetHitmap("broken_hitmap.bmp"), nullptr);
        EXPECT_TRUE(log.Contains("Failed to read bitmap info size"));
    }
    // Still only the first file: the two failed requests left no entry behind.
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 1u);
    Tarvo::Test::WriteFile(m_dir / "later_hitmap.bmp", QuarterBmp());
    Tarvo::Test::WriteFile(m_dir / "broken_hitmap.bmp", QuarterBmp());
    // later_hitmap.bmp did not exist when the file system was made, so its file map has to be
    // brought up to date before the request.
    m_fileSystem->RefreshFileMap(nullptr);
    const std::shared_ptr<CHitMap> later = CHitmapCache::GetInstance().GetHitmap("later_hitmap.bmp");
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->IsPixelSet(0, 0));
    const std::shared_ptr<CHitMap> mended = CHitmapCache::GetInstance().GetHitmap("broken_hitmap.bmp");
    ASSERT_NE(mended, nullptr);
    // The quarter, the later file and the mended one.
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 3u);
    EXPECT_EQ(CHitmapCache::GetInstance().GetHitmap("broken_hitmap.bmp"), mended);
}

TEST_F(HitmapWidgetTest, TwoWidgetsNamingOneFileShareOneHitmap)
{
    auto a = MakeWidget("a", "quarter_hitmap.bmp");
    auto b = MakeWidget("b", "quarter_hitmap.bmp");
    auto missing = MakeWidget("missing", "missing_hitmap.bmp");
    a->LoadHitmap();
    b->LoadHitmap();
    missing->LoadHitmap();
    ASSERT_NE(a->GetHitmap(), nullptr);
    EXPECT_EQ(a->GetHitmap(), b->GetHitmap());
    // The cast brings the cache's pointer to the widget's interface type, so that the two can be
    // compared.
    EXPECT_EQ(a->GetHitmap(), std::static_pointer_cast<IWidgetHitmap>(CHitmapCache::GetInstance().Get("quarter_hitmap.bmp")));
    EXPECT_EQ(missing->GetHitmap(), nullptr);
    // Two widgets share one entry, and the missing file adds none.
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 1u);
    // Without a hit map the rectangle alone decides.
    EXPECT_TRUE(missing->HitTest(190, 190));
    // With it, the set quarter only.
    EXPECT_TRUE(a->HitTest(120, 120));
    // (180, 120) is 0.8 and 0.2 of the way across the widget, mask pixel (8, 2), which is clear.
    // (120, 180) is the clear pixel (2, 8).
    EXPECT_FALSE(a->HitTest(180, 120));
    EXPECT_FALSE(a->HitTest(120, 180));
}

TEST_F(HitmapWidgetTest, AWidgetTakesSdlClicksOnSetPixelsOnly)
{
    // The clock the input reads through the lambda. It is captured by reference, so each frame can
    // move it on without waiting.
    uint32_t now = 1000;
    auto input = std::static_pointer_cast<CNewInput>(CNewInput::Create([&now] { return now; }));
    auto manager = std::static_pointer_cast<CWidgetsInputManager>(InstallWidgetsInputManager(input));
    CKelm::GetServiceSlots().input = input;
    Os::Window window;
    std::string error;
    ASSERT_TRUE(window.Create("hit map", 800, 600, &error)) << error;
    Os::Message message;
    // Empties the queue of what opening the window left in it, so that the frames below start with
    // the clicks.
    while (window.PeekMessage(message))
    {
    }
    std::shared_ptr<Win32LowLevelInputSource> source = CreateWin32LowLevelInputSource(&window);
    ASSERT_NE(source, nullptr);
    input->SetLowLevelInputSource(source);
    manager->SetRoot(m_scene);
    // LoadHitmap is not called in this test, so the misses on clear pixels also show that the
    // widget gets its mask without being told to.
    MakeWidget("button", "quarter_hitmap.bmp");

    // The events are pushed by hand, so they must carry the id of this window to count as its own.
    const uint32_t windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window.GetHandle()));
    auto frame = [&]
    {
        // The events have to reach the source before ProcessInput runs, and the clock moves on in
        // between, so each call sees its own events at a new time.
        while (window.PeekMessage(message))
            source->HandleMessage(message);
        now += 16;
        input->ProcessInput(m_scene);
    };
    auto click = [&](int x, int y)
    {
        // The press and the release get a frame each, so the input sees the button held in one
        // frame and let go in the next.
        for (const bool down : {true, false})
        {
            SDL_Event event{};
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = windowId;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            // SDL_PushEvent returns 1 when the event is queued. A failed ASSERT leaves only this
            // lambda, not the whole test.
            ASSERT_EQ(SDL_PushEvent(&event), 1);
            frame();
        }
    };
    // The button covers (100, 100) to (200, 200); its mask's top-left quarter is set.
    click(120, 120);
    // 45 of 100 pixels along each side is mask pixel (4, 4), the last one set. (160, 120) is (6,
    // 2), already clear.
    click(145, 145);
    EXPECT_EQ(CHitmapTestWidget::clicks, (Strings{"button", "button"}));
    CHitmapTestWidget::clicks.clear();
    click(160, 120); // top right: clear
    click(120, 160); // bottom left: clear (the file's first row is the bottom one)
    click(180, 180);
    EXPECT_TRUE(CHitmapTestWidget::clicks.empty());
    // A hit again on mask pixel (1, 4), so the misses before it were due to the mask and not to
    // input that had stopped arriving.
    click(110, 140);
    EXPECT_EQ(CHitmapTestWidget::clicks, (Strings{"button"}));

    // The service slots hold the input until TearDown, after the local window is gone. The source
    // was made with a pointer to that window, so it is taken off the input first.
    input->SetLowLevelInputSource(nullptr);
    source.reset();
    manager.reset();
    input.reset();
}

// The engine's start-up gives widgets their hit maps from the cache.
class HitmapStartupTest : public Tarvo::Test::GameFolderFixture
{
};

TEST_F(HitmapStartupTest, StartedEngineLoadsWidgetHitmapsThroughTheCache)
{
    // The package and the loose file are laid out before Start, so that the engine finds them as
    // it comes up.
    MakeMainPackages({{"project_test.kelmproject", Tarvo::Test::kOneProjectXml}});
    WriteLoose("quarter_hitmap.bmp", QuarterBmp());
    ASSERT_NE(Start(), nullptr);
    auto scene = CreateHierarchy(false);
    auto widget = std::dynamic_pointer_cast<CWidget>(scene->CreateObject("w", "CWidget", nullptr));
    ASSERT_NE(widget, nullptr);
    widget->SetHitmapFile("quarter_hitmap.bmp");
    // No loader is installed by this test, so a hit map here means the start-up did it.
    widget->LoadHitmap();
    ASSERT_NE(widget->GetHitmap(), nullptr);
    EXPECT_EQ(widget->GetHitmap(), std::static_pointer_cast<IWidgetHitmap>(CHitmapCache::GetInstance().Get("quarter_hitmap.bmp")));
    // The scene and the last pointer to the widget go before the engine is finalized.
    scene->Finalize();
    scene.reset();
    widget.reset();
    CKelm::Finalize();
    // The engine's end must empty the cache too, or a later start in the same process would get
    // the old hit maps.
    EXPECT_EQ(CHitmapCache::GetInstance().Count(), 0u);
}

TEST_F(HitmapStartupTest, StartedEngineGivesParticleEmittersTheSetPixelsOfCachedHitmaps)
{
    MakeMainPackages({{"project_test.kelmproject", Tarvo::Test::kOneProjectXml}});
    WriteLoose("quarter_hitmap.bmp", QuarterBmp());
    WriteLoose("broken_hitmap.bmp", "BM not a bitmap");
    ASSERT_NE(Start(), nullptr);
    {
        // The block lets go of the map before the engine is finalized below.
        const std::shared_ptr<const IParticleGenMap> map = FindParticleGenMap("quarter_hitmap.bmp");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetWidth(), 10u);
        EXPECT_EQ(map->GetHeight(), 10u);
        ASSERT_EQ(map->GetSetPixelCount(), 25u);
        // The set pixels are the top-left quarter, rows from the top, each
        // row's group from its rightmost pixel to its leftmost.
        for (uint32_t i = 0; i < 25; ++i)
        {
            // 99 lies outside the 10 x 10 map, so a call that left the values alone would be
            // noticed.
            uint32_t x = 99, y = 99;
            ASSERT_TRUE(map->GetSetPixel(i, x, y)) << i;
            // The whole width fits in one group, so a row counts down from column 4: pixel 7 is
            // (2, 1).
            EXPECT_EQ(x, 4 - i % 5) << i;
            EXPECT_EQ(y, i / 5) << i;
        }
        uint32_t x = 0, y = 0;
        EXPECT_FALSE(map->GetSetPixel(25, x, y));
        EXPECT_EQ(FindParticleGenMap("missing_hitmap.bmp"), nullptr);
        // A damaged file gives null, the same as a missing one, and not a map without pixels.
        EXPECT_EQ(FindParticleGenMap("broken_hitmap.bmp"), nullptr);
    }
    CKelm::Finalize();
    EXPECT_EQ(FindParticleGenMap("quarter_hitmap.bmp"), nullptr) << "the loader goes with the engine";
}
