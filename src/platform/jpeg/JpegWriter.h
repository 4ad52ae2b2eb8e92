#pragma once
// Baseline JPEG encoding of RGB rows into memory. Writing the bytes to a file
// is left to the caller's own (checked) file code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo::Platform
{
// The quality the engine writes its JPEG files with.
constexpr int kJpegQuality = 85;

// Encodes width x height pixels of 3 bytes (red, green, blue), rows from the
// top without gaps, as a baseline JPEG with one pass. At qualities up to 90
// the two chroma planes are subsampled 2 by 2 (H2V2), above that they are
// kept whole. rgbSize is the number of bytes at rgb; it must hold
// width x height x 3 bytes. Width and height must be 1..16384, quality 1..100.
// The result replaces out. False (out emptied, the reason in *error when
// error is given) when the input is refused or the encoder fails; nothing is
// logged here.
bool EncodeJpegRGB(const uint8_t* rgb, size_t rgbSize, int width, int height, int quality,
                   std::vector<uint8_t>& out, std::string* error = nullptr);
} // namespace Tarvo::Platform
