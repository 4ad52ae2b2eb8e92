/*
 * Turns compressed or packed texels into 4 bytes per pixel on the CPU, keeping no state between
 * calls. The ETC1 path decodes one 8-byte block at a time into a small scratch array and copies
 * its four rows into place. The PVRTC path works per pixel: it blends the colours of the four
 * nearest blocks, then mixes the two results by a weight from the block that holds the pixel. The
 * decoders take bare pointers and check no lengths, so callers size the source with the byte-count
 * functions first.
 */
#include "render/textures/TexelCodecs.h"

#include "render/textures/TextureSource.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
uint8_t Clamp255(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Intensity modifiers of ETC1: the small and the large step of each table.
constexpr int kEtcModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

// Repeats the nibble in both halves of the byte so that the ends of the range map exactly: 0 gives
// 0, 15 gives 255 and 10 gives 170.
int Extend4(uint32_t v)
{
    return int((v << 4) | v);
}
int Extend5(uint32_t v)
{
    return int((v << 3) | (v >> 2));
}

// One PVRTC colour, channels red, green, blue at 5 bits and alpha at 4 bits.
struct SPvrtcColour
{
    int r, g, b, a;
};

// Colour B sits in the upper half of the word, and its top bit selects the opaque form. In the
// other form alpha has 3 bits, doubled to 0..14, so it never reaches full opacity.
SPvrtcColour UnpackColourB(uint32_t word)
{
    const uint32_t c = word >> 16;
    if (c & 0x8000)
        return {int((c >> 10) & 31), int((c >> 5) & 31), int(c & 31), 15};
    const auto to5 = [](uint32_t v) { return int((v << 1) | (v >> 3)); };
    return {to5((c >> 8) & 15), to5((c >> 4) & 15), to5(c & 15), int(((c >> 12) & 7) << 1)};
}

// Blue has one bit less than in colour B, because bit 0 of the same word is the mode flag that
// Weight reads. It is widened by repeating its top bits: 4-bit 9 becomes 19, 3-bit 5 becomes 22.
SPvrtcColour UnpackColourA(uint32_t word)
{
    const uint32_t c = word & 0xFFFF;
    if (c & 0x8000)
    {
        const uint32_t b = (c >> 1) & 15;
        return {int((c >> 10) & 31), int((c >> 5) & 31), int((b << 1) | (b >> 3)), 15};
    }
    const auto to5 = [](uint32_t v) { return int((v << 1) | (v >> 3)); };
    const uint32_t b = (c >> 1) & 7;
    return {to5((c >> 8) & 15), to5((c >> 4) & 15), int((b << 2) | (b >> 1)), int(((c >> 12) & 7) << 1)};
}

// Index of block (x, y) in Morton order: bits of y and x interleaved (y in the
// lower position) while both dimensions have them, the rest of the larger one above.
uint32_t MortonIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t minimum = std::min(blocksX, blocksY);
    uint32_t result = 0;
    uint32_t bit = 1;
    int shift = 0;
    while (bit < minimum)
    {
        if (y & bit)
            result |= 1u << (2 * shift);
        if (x & bit)
            result |= 1u << (2 * shift + 1);
        bit <<= 1;
        ++shift;
    }
    // Traced for block (5, 2) of 8 x 4 blocks: the loop gives 2 from x and 4 from y, and the rest
    // 5 >> 2 = 1 lands at bit 4, so the index is 22. For equal sides the rest is 0.
    const uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
    return result | (rest << (2 * shift));
}

// Reads the data in place without owning it, so the data must outlive the object. The block grid
// is at least 2 x 2.
class CPvrtcImage
{
public:
    CPvrtcImage(const uint8_t* data, bool twoBit, uint32_t width, uint32_t height, bool wrap)
        : m_data(data), m_twoBit(twoBit), m_wrap(wrap), m_blockWidth(twoBit ? 8 : 4),
          m_blocksX(std::max(width, twoBit ? 16u : 8u) / (twoBit ? 8 : 4)), m_blocksY(std::max(height, 8u) / 4)
    {
    }

    void Decode(uint32_t width, uint32_t height, uint8_t* out) const
    {
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
                Pixel(int(x), int(y), out + (size_t(y) * width + x) * 4);
        }
    }

private:
    // Pixel asks for neighbours at -1 or one past the last block, so the coordinates must be
    // wrapped before MortonIndex takes them as unsigned.
    const uint8_t* Block(int bx, int by) const
    {
        bx = Wrap(bx, int(m_blocksX));
        by = Wrap(by, int(m_blocksY));
        return m_data + size_t(MortonIndex(uint32_t(bx), uint32_t(by), m_blocksX, m_blocksY)) * 8;
    }
    int Wrap(int v, int n) const
    {
        // The remainder of a negative number is negative in C++, hence the added n: with n = 4, -1
        // becomes 3 here but 0 when clamped.
        if (m_wrap)
            return ((v % n) + n) % n;
        return std::clamp(v, 0, n - 1);
    }

    // 2-bit value of a stored texel in the interpolated 2 bpp mode.
    static uint32_t StoredModulation(uint32_t bits, int x, int y)
    {
        // Texels with (x ^ y) even are stored, 2 bits each, in scan order.
        const int index = (y * 8 + x) / 2;
        return (bits >> (index * 2)) & 3;
    }

    // Modulation weight 0..8 of pixel (x, y) and whether it is punched through.
    int Weight(int x, int y, bool& punch) const
    {
        punch = false;
        const int bx = x / m_blockWidth;
        const int by = y / 4;
        const uint8_t* block = Block(bx, by);
        const uint32_t bits = ReadLE32(block);
        const bool mode = (ReadLE32(block + 4) & 1) != 0;
        const int lx = x % m_blockWidth;
        const int ly = y % 4;
        if (!m_twoBit)
        {
            const uint32_t v = (bits >> (2 * (ly * 4 + lx))) & 3;
            if (!mode)
            {
                static constexpr int kStandard[4] = {0, 3, 5, 8};
                return kStandard[v];
            }
            static constexpr int kPunch[4] = {0, 4, 4, 8};
            // In this mode code 2 has the same half-and-half weight as code 1, but tells Pixel to
            // make the alpha 0.
            punch = v == 2;
            return kPunch[v];
        }
        if (!mode)
            return ((bits >> (ly * 8 + lx)) & 1) ? 8 : 0;
        static constexpr int kValues[4] = {0, 3, 5, 8};
        if (((lx ^ ly) & 1) == 0)
            return kValues[StoredModulation(bits, lx, ly)];
        // Unstored texel: the mean of its stored neighbours (both axes, or the
        // axis the block's mode bits choose).
        const int kind = (bits & 1) ? ((bits >> 20) & 1 ? 3 : 2) : 1;
        // Neighbours may lie in another block or beyond the edge, so StoredWeight finds their
        // block anew. The added 1 or 2 below rounds the mean: 3 and 8 give 12 / 2 = 6.
        const auto stored = [&](int sx, int sy) { return StoredWeight(sx, sy); };
        if (kind == 2)
            return (stored(x - 1, y) + stored(x + 1, y) + 1) / 2;
        if (kind == 3)
            return (stored(x, y - 1) + stored(x, y + 1) + 1) / 2;
        return (stored(x - 1, y) + stored(x + 1, y) + stored(x, y - 1) + stored(x, y + 1) + 2) / 4;
    }

    // Weight of a stored texel of the interpolated mode at image position (x, y).
    int StoredWeight(int x, int y) const
    {
        const int width = int(m_blocksX) * m_blockWidth;
        const int height = int(m_blocksY) * 4;
        x = Wrap(x, width);
        y = Wrap(y, height);
        const uint8_t* block = Block(x / m_blockWidth, y / 4);
        const uint32_t bits = ReadLE32(block);
        const int lx = x % 8;
        const int ly = y % 4;
        if ((ReadLE32(block + 4) & 1) == 0)
            return ((bits >> (ly * 8 + lx)) & 1) ? 8 : 0;
        static constexpr int kValues[4] = {0, 3, 5, 8};
        // Clamping at an edge can land on a texel that is not stored: pixel (0, 1) asks for (-1,
        // 1) and gets itself. The middle weight 4 ends the lookup there.
        if (((lx ^ ly) & 1) != 0)
            return 4;
        return kValues[StoredModulation(bits, lx, ly)];
    }

    // Block colours belong to block centres, so the position is moved back by half a block to find
    // the upper left of the four blocks. Pixel (2, 2) at 4 bpp takes its colours from block (0, 0)
    // alone.
    void Pixel(int x, int y, uint8_t* out) const
    {
        const int bw = m_blockWidth;
        const int bh = 4;
        const int fx = x - bw / 2;
        const int fy = y - bh / 2;
        // Division rounds towards zero, so negative offsets are lowered first to get the floor: -1
        // with a width of 4 gives (-1 - 3) / 4 = -1, which leaves dx = 3 rather than a negative
        // weight.
        const int x0 = (fx >= 0 ? fx : fx - bw + 1) / bw;
        const int y0 = (fy >= 0 ? fy : fy - bh + 1) / bh;
        const int dx = fx - x0 * bw;
        const int dy = fy - y0 * bh;
        const int weights[4] = {(bw - dx) * (bh - dy), dx * (bh - dy), (bw - dx) * dy, dx * dy};
        const uint8_t* blocks[4] = {Block(x0, y0), Block(x0 + 1, y0), Block(x0, y0 + 1), Block(x0 + 1, y0 + 1)};
        int a[4] = {0, 0, 0, 0};
        int b[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t word = ReadLE32(blocks[i] + 4);
            const SPvrtcColour ca = UnpackColourA(word);
            const SPvrtcColour cb = UnpackColourB(word);
            a[0] += ca.r * weights[i];
            a[1] += ca.g * weights[i];
            a[2] += ca.b * weights[i];
            a[3] += ca.a * weights[i];
            b[0] += cb.r * weights[i];
            b[1] += cb.g * weights[i];
            b[2] += cb.b * weights[i];
            b[3] += cb.a * weights[i];
        }
        // Sums are scaled by bw * bh = 2^shift; widen 5-bit colour and 4-bit alpha to 8 bits.
        const int shift = m_twoBit ? 5 : 4;
        int ea[4];
        int eb[4];
        for (int c = 0; c < 3; ++c)
        {
            // Computes v * 8 + v / 4 on the unshifted sum, which keeps the fraction of the
            // interpolation. Four blocks of red 31 at 4 bpp sum to 496, giving 7 + 248 = 255.
            ea[c] = (a[c] >> (shift + 2)) + (a[c] >> (shift - 3));
            eb[c] = (b[c] >> (shift + 2)) + (b[c] >> (shift - 3));
        }
        ea[3] = (a[3] >> shift) + (a[3] << 4 >> shift);
        eb[3] = (b[3] >> shift) + (b[3] << 4 >> shift);
        bool punch = false;
        const int w = Weight(x, y, punch);
        for (int c = 0; c < 4; ++c)
            out[c] = Clamp255((ea[c] * (8 - w) + eb[c] * w) / 8);
        if (punch)
            out[3] = 0;
    }

    const uint8_t* m_data;
    bool m_twoBit;
    bool m_wrap;
    int m_blockWidth;
    uint32_t m_blocksX;
    uint32_t m_blocksY;
};
} // namespace

uint64_t EtcDataBytes(uint32_t width, uint32_t height)
{
    return uint64_t(width / 4) * (height / 4) * 8;
}

void DecodeEtc1Block(const uint8_t* block, uint8_t* pixels)
{
    const uint32_t high = ReadBE32(block);
    const uint32_t low = ReadBE32(block + 4);
    const bool flip = (high & 1) != 0;
    const bool differential = (high & 2) != 0;
    int base[2][3];
    if (differential)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int shift = 27 - 8 * c;
            const int first = int((high >> shift) & 31);
            int delta = int((high >> (shift - 3)) & 7);
            // The 3-bit delta is two's complement, so 4..7 stand for -4..-1. The sum is masked to
            // 5 bits below, so 31 + 1 becomes 0.
            if (delta >= 4)
                delta -= 8;
            base[0][c] = Extend5(uint32_t(first));
            base[1][c] = Extend5(uint32_t(first + delta) & 31);
        }
    }
    else
    {
        for (int c = 0; c < 3; ++c)
        {
            const int shift = 28 - 8 * c;
            base[0][c] = Extend4((high >> shift) & 15);
            base[1][c] = Extend4((high >> (shift - 4)) & 15);
        }
    }
    const int tables[2] = {int((high >> 5) & 7), int((high >> 2) & 7)};
    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 4; ++y)
        {
            // Selector bits run down the columns while the output runs along the rows: pixel x =
            // 2, y = 1 uses bits 9 and 25 of the low word but is written at byte 24.
            const int i = x * 4 + y;
            const int sub = flip ? (y >= 2) : (x >= 2);
            const bool large = (low >> i) & 1;
            const bool negative = (low >> (16 + i)) & 1;
            int modifier = kEtcModifiers[tables[sub]][large ? 1 : 0];
            if (negative)
                modifier = -modifier;
            uint8_t* p = pixels + (y * 4 + x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = Clamp255(base[sub][c] + modifier);
            p[3] = 255;
        }
    }
}

void DecompressETC1(const uint8_t* blocks, uint8_t* destination, uint32_t width, uint32_t height)
{
    const uint32_t across = width / 4;
    const uint32_t down = height / 4;
    uint8_t pixels[64];
    for (uint32_t by = 0; by < down; ++by)
    {
        for (uint32_t bx = 0; bx < across; ++bx)
        {
            DecodeEtc1Block(blocks + (size_t(by) * across + bx) * 8, pixels);
            for (int row = 0; row < 4; ++row)
            {
                uint8_t* out = destination + ((size_t(by) * 4 + row) * width + size_t(bx) * 4) * 4;
                std::copy(pixels + row * 16, pixels + row * 16 + 16, out);
            }
        }
    }
}

// The minimum sides match those in the CPvrtcImage constructor and must change with them. A 4 x 4
// image at 4 bpp still needs 8 * 8 * 4 / 8 = 32 bytes.
uint64_t PvrtcDataBytes(bool twoBit, uint32_t width, uint32_t height)
{
    const uint64_t w = std::max(width, twoBit ? 16u : 8u);
    const uint64_t h = std::max(height, 8u);
    return (w * h * (twoBit ? 2 : 4) + 7) / 8;
}

void DecompressPVRTC(const uint8_t* data, bool twoBit, uint32_t width, uint32_t height, bool assumeTiles,
                     uint8_t* destination)
{
    // The block order is defined for power-of-two sides only.
    const auto pow2 = [](uint32_t n) { return n != 0 && (n & (n - 1)) == 0; };
    // For other sides MortonIndex can point past the end of the data, so they return before any of
    // it is read.
    if (!pow2(width) || !pow2(height))
    {
        std::fill(destination, destination + size_t(width) * height * 4, uint8_t(0));
        return;
    }
    CPvrtcImage(data, twoBit, width, height, assumeTiles).Decode(width, height, destination);
}

// The low nibble of each output byte stays 0, so full intensity is 240, not 255: the word 0xF123
// gives 0x10, 0x20, 0x30, 0xF0.
void ConvertArgb4444(const uint8_t* source, uint8_t* destination, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
    {
        const uint32_t v = ReadLE16(source + i * 2);
        uint8_t* p = destination + i * 4;
        p[0] = uint8_t(((v >> 8) & 15) << 4);
        p[1] = uint8_t(((v >> 4) & 15) << 4);
        p[2] = uint8_t((v & 15) << 4);
        p[3] = uint8_t(((v >> 12) & 15) << 4);
    }
}

// All four bytes of a texel are read before the first is written, so source and destination may be
// the same buffer. ConvertLevel relies on this after decoding.
void SwapRedBlue(const uint8_t* source, uint8_t* destination, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
    {
        const uint8_t r = source[i * 4];
        const uint8_t g = source[i * 4 + 1];
        const uint8_t b = source[i * 4 + 2];
        const uint8_t a = source[i * 4 + 3];
        destination[i * 4] = b;
        destination[i * 4 + 1] = g;
        destination[i * 4 + 2] = r;
        destination[i * 4 + 3] = a;
    }
}

void ConvertIntensity8(const uint8_t* source, uint8_t* destination, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
    {
        destination[i * 4] = 255;
        destination[i * 4 + 1] = 255;
        destination[i * 4 + 2] = 255;
        destination[i * 4 + 3] = source[i];
    }
}
} // namespace Tarvo
