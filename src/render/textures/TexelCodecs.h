#pragma once
// CPU decoders and texel conversions of the texture file formats.
//
// - DecompressETC1: ETC1 blocks (each two big-endian 32-bit words, as a PKM
//   file stores them), individual and differential modes, flip bit, the eight
//   intensity modifier tables; channels clamped to 0..255, alpha 255.
// - DecompressPVRTC: PVRTC 2 and 4 bits per pixel. Blocks are stored in
//   Morton order; the two colours of each block are interpolated bilinearly
//   between block centres (neighbours wrap around the edges with assumeTiles,
//   else are clamped to them) and mixed by the block's modulation data.
//   Images smaller than the smallest block area (16x8 for 2 bpp, 8x8 for 4
//   bpp) are decoded from that area. Sides must be powers of two (the format
//   has no other); other sides give transparent black.
// Both write 4 bytes per pixel, red, green, blue, alpha, rows top first, and
// read exactly the byte counts that EtcDataBytes / PvrtcDataBytes give.
//
// The texel conversions turn one level of width x height source texels into
// the device order, 4 bytes per pixel: blue, green, red, alpha.
#include <cstddef>
#include <cstdint>

namespace Tarvo
{
// Bytes of the ETC1 blocks of an image (sides multiples of 4): (w/4)*(h/4)*8.
uint64_t EtcDataBytes(uint32_t width, uint32_t height);
void DecompressETC1(const uint8_t* blocks, uint8_t* destination, uint32_t width, uint32_t height);
// Decodes one ETC1 block (8 bytes) into 16 pixels, red, green, blue, alpha, row by row.
void DecodeEtc1Block(const uint8_t* block, uint8_t* pixels);

// Bytes of PVRTC data: (max(w, 16 or 8) * max(h, 8) * bits + 7) / 8.
uint64_t PvrtcDataBytes(bool twoBit, uint32_t width, uint32_t height);
void DecompressPVRTC(const uint8_t* data, bool twoBit, uint32_t width, uint32_t height, bool assumeTiles,
                     uint8_t* destination);

// 16-bit words: alpha bits 12-15, blue 8-11, green 4-7, red 0-3, each nibble
// placed in the upper half of its byte.
void ConvertArgb4444(const uint8_t* source, uint8_t* destination, size_t pixels);
// 4-byte texels with the first and third byte exchanged (RGBA <-> BGRA).
void SwapRedBlue(const uint8_t* source, uint8_t* destination, size_t pixels);
// One byte v per texel becomes white with alpha v.
void ConvertIntensity8(const uint8_t* source, uint8_t* destination, size_t pixels);
} // namespace Tarvo
