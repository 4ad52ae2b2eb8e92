#pragma once
// Conversion of one Y'CbCr 4:2:0 picture (8-bit samples, limited range,
// BT.601) into 32-bit texels, table-driven: one 768-word table packs each
// sample's contribution to blue, red and green (green in half units) into one
// word, so a texel costs three table reads, two additions and one test; a
// saturation fix-up runs only when a channel left 0..255. Every channel is
// clamped to 0..255, including the blue of Y' below 16 with Cb below 8, whose
// sum falls below -256.
//
// - Chroma is not interpolated: pixel (x, y) uses the Cb and Cr samples at
//   column x / 2 of row y / 2; both chroma planes are read with one stride.
// - Every texel written gets alpha 255.
// - padRight: texel (width, y) repeats texel (width - 1, y) for every row.
//   padBelow: texel row height repeats row height - 1 for columns below width;
//   with both, texel (width, height) repeats (width - 1, height - 1).
// - Nothing else of the destination is written; nothing happens for a width or
//   height below 1 or null pointers. The caller guarantees the destination
//   holds the picture plus the padding asked for.
#include <cstdint>

namespace Tarvo
{
// The 768-word table: words 0-255 for Y', 256-511 for Cb, 512-767 for Cr.
// Built once, on first use; read-only afterwards.
const uint32_t* GetYuvConversionTable();

// Blue-first texels: bytes B, G, R, A in memory.
void yuv420_2_rgb8888(uint8_t* destination, const uint8_t* yPlane, const uint8_t* cbPlane,
                      const uint8_t* crPlane, int width, int height, int yStride, int chromaStride,
                      int destinationPitch, const uint32_t* table, bool padRight, bool padBelow);
// Red-first texels: bytes R, G, B, A in memory; otherwise the same.
void yuv420_2_rgba8888(uint8_t* destination, const uint8_t* yPlane, const uint8_t* cbPlane,
                       const uint8_t* crPlane, int width, int height, int yStride, int chromaStride,
                       int destinationPitch, const uint32_t* table, bool padRight, bool padBelow);
} // namespace Tarvo
