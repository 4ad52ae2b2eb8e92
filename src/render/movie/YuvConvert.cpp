#include "render/movie/YuvConvert.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tarvo
{
namespace
{
// Each channel field holds its sum biased by 512: value bits, a guard bit (the
// sum reached 256) and a sign bit (set while the sum is not negative). The sums
// of the table stay within 0..1023 biased, so a field never borrows from the
// next: a clear sign bit means below 0 (whatever the guard bit says; blue
// reaches -272 for Y' 0 with Cb 0), a set sign and guard bit above 255.
constexpr uint32_t kGuardMask = 0x40080100u;
constexpr uint32_t kSignMask = 0x80100200u;
// The bits whose state (guard set, or sign clear) calls for the fix-up.
constexpr uint32_t kCheckMask = kGuardMask | kSignMask;

int64_t Round(double x)
{
    return static_cast<int64_t>(std::floor(x + 0.5));
}

uint32_t Pack(int64_t blue, int64_t red, int64_t green2)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(blue + red * (int64_t(1) << 11) +
                                                       green2 * (int64_t(1) << 21)));
}

struct SYuvTable
{
    uint32_t words[768];
    SYuvTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            const double c = 1.164 * ((i < 239 ? i : 239) - 16);
            uint32_t word = c < 0 ? Pack(Round(c), 0, 0) : Pack(Round(c), Round(c), Round(2 * c));
            words[i] = word + 0x80000000u;
            const int u = i - 128;
            words[256 + i] = Pack(Round(1.976 * u) + 512, 0, Round(-0.766 * u));
            const int v = i - 128;
            words[512 + i] = Pack(0, Round(1.596 * v) + 512, Round(-1.626 * v));
        }
    }
};

// Whether a channel of the sum left 0..255 (one test per texel).
inline bool OutOfRange(uint32_t s)
{
    return ((s ^ kSignMask) & kCheckMask) != 0;
}

// The saturation fix-up: a channel above 255 (sign and guard set) gets all its
// value bits set, one below 0 (sign clear) all of them cleared; the other
// channels are unchanged.
inline uint32_t Saturate(uint32_t s)
{
    const uint32_t over = s & kGuardMask & (s >> 1);
    const uint32_t under = ~s & kSignMask;
    s |= over - (over >> 8);
    return s & ~((under >> 1) - (under >> 9));
}

// One texel from the Y' word and the shared chroma sum, in the byte order asked.
template <bool BlueFirst> inline uint32_t Texel(uint32_t s)
{
    if (OutOfRange(s))
        s = Saturate(s);
    const uint32_t b = s & 0xFFu;
    const uint32_t r = (s >> 11) & 0xFFu;
    const uint32_t g = (s >> 22) & 0xFFu;
    // Texels are stored as little-endian words (byte 0 first in memory).
    if constexpr (BlueFirst)
        return b | (g << 8) | (r << 16) | 0xFF000000u;
    else
        return r | (g << 8) | (b << 16) | 0xFF000000u;
}

inline void Store(uint8_t* p, uint32_t texel)
{
    const uint8_t bytes[4] = {uint8_t(texel), uint8_t(texel >> 8), uint8_t(texel >> 16), uint8_t(texel >> 24)};
    std::memcpy(p, bytes, 4);
}

// Two horizontally adjacent texels at once: both sums packed in one 64-bit
// word (first texel in the low half), unpacked with 64-bit masks.
template <bool BlueFirst> inline void StorePair(uint8_t* p, uint32_t s0, uint32_t s1)
{
    if (OutOfRange(s0) || OutOfRange(s1))
    {
        s0 = Saturate(s0);
        s1 = Saturate(s1);
    }
    const uint64_t s = uint64_t(s0) | uint64_t(s1) << 32;
    constexpr uint64_t kByte = 0x000000FF000000FFull;
    const uint64_t b = s & kByte;
    const uint64_t r = (s >> 11) & kByte;
    const uint64_t g = (s >> 22) & kByte;
    const uint64_t texels =
        (BlueFirst ? (b | g << 8 | r << 16) : (r | g << 8 | b << 16)) | 0xFF000000FF000000ull;
    const uint8_t bytes[8] = {uint8_t(texels),       uint8_t(texels >> 8),  uint8_t(texels >> 16),
                              uint8_t(texels >> 24), uint8_t(texels >> 32), uint8_t(texels >> 40),
                              uint8_t(texels >> 48), uint8_t(texels >> 56)};
    std::memcpy(p, bytes, 8);
}

#if defined(__SSE2__)
// Four horizontally adjacent texels at once. The fix-up runs on every lane: it
// leaves a sum whose channels are in range unchanged, so the result equals the
// per-texel path.
template <bool BlueFirst> inline void StoreQuad(uint8_t* p, uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3)
{
    __m128i s = _mm_set_epi32(int(s3), int(s2), int(s1), int(s0));
    const __m128i over = _mm_and_si128(_mm_and_si128(s, _mm_set1_epi32(int(kGuardMask))), _mm_srli_epi32(s, 1));
    const __m128i under = _mm_andnot_si128(s, _mm_set1_epi32(int(kSignMask)));
    s = _mm_or_si128(s, _mm_sub_epi32(over, _mm_srli_epi32(over, 8)));
    s = _mm_andnot_si128(_mm_sub_epi32(_mm_srli_epi32(under, 1), _mm_srli_epi32(under, 9)), s);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i b = _mm_and_si128(s, byte);
    const __m128i r = _mm_and_si128(_mm_srli_epi32(s, 11), byte);
    const __m128i g = _mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(s, 22), byte), 8);
    const __m128i first = BlueFirst ? b : r;
    const __m128i third = _mm_slli_epi32(BlueFirst ? r : b, 16);
    const __m128i texels =
        _mm_or_si128(_mm_or_si128(first, g), _mm_or_si128(third, _mm_set1_epi32(int(0xFF000000u))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), texels);
}
#endif

template <bool BlueFirst>
void Convert(uint8_t* destination, const uint8_t* yPlane, const uint8_t* cbPlane, const uint8_t* crPlane,
             int width, int height, int yStride, int chromaStride, int destinationPitch, const uint32_t* table,
             bool padRight, bool padBelow)
{
    if (!destination || !yPlane || !cbPlane || !crPlane || !table || width < 1 || height < 1)
        return;
    const uint32_t* yTable = table;
    const uint32_t* cbTable = table + 256;
    const uint32_t* crTable = table + 512;
    const int pitch = destinationPitch / 4 * 4; // whole texels
    const int pairs = width / 2;
    for (int y = 0; y < height; y += 2)
    {
        const bool twoRows = y + 1 < height;
        const uint8_t* y0 = yPlane + static_cast<ptrdiff_t>(y) * yStride;
        const uint8_t* y1 = y0 + yStride;
        const uint8_t* cb = cbPlane + static_cast<ptrdiff_t>(y / 2) * chromaStride;
        const uint8_t* cr = crPlane + static_cast<ptrdiff_t>(y / 2) * chromaStride;
        uint8_t* d0 = destination + static_cast<ptrdiff_t>(y) * pitch;
        uint8_t* d1 = d0 + pitch;
        int p = 0;
#if defined(__SSE2__)
        for (; p + 1 < pairs; p += 2)
        {
            const uint32_t c0 = cbTable[cb[p]] + crTable[cr[p]];
            const uint32_t c1 = cbTable[cb[p + 1]] + crTable[cr[p + 1]];
            const int x = 2 * p;
            StoreQuad<BlueFirst>(d0 + 4 * x, yTable[y0[x]] + c0, yTable[y0[x + 1]] + c0, yTable[y0[x + 2]] + c1,
                                 yTable[y0[x + 3]] + c1);
            if (twoRows)
                StoreQuad<BlueFirst>(d1 + 4 * x, yTable[y1[x]] + c0, yTable[y1[x + 1]] + c0,
                                     yTable[y1[x + 2]] + c1, yTable[y1[x + 3]] + c1);
        }
#endif
        for (; p < pairs; ++p)
        {
            const uint32_t chroma = cbTable[cb[p]] + crTable[cr[p]];
            const int x = 2 * p;
            StorePair<BlueFirst>(d0 + 4 * x, yTable[y0[x]] + chroma, yTable[y0[x + 1]] + chroma);
            if (twoRows)
                StorePair<BlueFirst>(d1 + 4 * x, yTable[y1[x]] + chroma, yTable[y1[x + 1]] + chroma);
        }
        if (width & 1)
        {
            const int x = width - 1;
            const uint32_t chroma = cbTable[cb[x / 2]] + crTable[cr[x / 2]];
            Store(d0 + 4 * x, Texel<BlueFirst>(yTable[y0[x]] + chroma));
            if (twoRows)
                Store(d1 + 4 * x, Texel<BlueFirst>(yTable[y1[x]] + chroma));
        }
        if (padRight)
        {
            std::memcpy(d0 + 4 * width, d0 + 4 * (width - 1), 4);
            if (twoRows)
                std::memcpy(d1 + 4 * width, d1 + 4 * (width - 1), 4);
        }
    }
    if (padBelow)
    {
        uint8_t* last = destination + static_cast<ptrdiff_t>(height - 1) * pitch;
        std::memcpy(last + pitch, last, static_cast<size_t>(width) * 4);
        if (padRight)
            std::memcpy(last + pitch + 4 * width, last + 4 * (width - 1), 4);
    }
}
} // namespace

const uint32_t* GetYuvConversionTable()
{
    static const SYuvTable table;
    return table.words;
}

void yuv420_2_rgb8888(uint8_t* destination, const uint8_t* yPlane, const uint8_t* cbPlane,
                      const uint8_t* crPlane, int width, int height, int yStride, int chromaStride,
                      int destinationPitch, const uint32_t* table, bool padRight, bool padBelow)
{
    Convert<true>(destination, yPlane, cbPlane, crPlane, width, height, yStride, chromaStride, destinationPitch,
                  table, padRight, padBelow);
}

void yuv420_2_rgba8888(uint8_t* destination, const uint8_t* yPlane, const uint8_t* cbPlane,
                       const uint8_t* crPlane, int width, int height, int yStride, int chromaStride,
                       int destinationPitch, const uint32_t* table, bool padRight, bool padBelow)
{
    Convert<false>(destination, yPlane, cbPlane, crPlane, width, height, yStride, chromaStride, destinationPitch,
                   table, padRight, padBelow);
}
} // namespace Tarvo
