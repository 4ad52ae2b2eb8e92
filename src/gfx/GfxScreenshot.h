#pragma once
// Screenshot files: 24-bit uncompressed BMP (14-byte file header, 40-byte
// information header, 1 plane, pixel data at offset 54), rows bottom-up, each
// pixel the blue, green and red bytes of a 32-bit BGRA source pixel, each row
// padded with zero bytes to a multiple of 4. The image-size field holds the
// padded pixel data size, the file-size field that plus 54.
//
// Numbered screenshots take the first name "Screenshot%03d.bmp" (000 to 998)
// that no file of the folder answers for reading. On Linux the default folder
// is the user's pictures folder: XDG_PICTURES_DIR when set, else ~/Pictures
// when it exists, else the working folder.
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
// The BMP of the top-left width x height pixels of a BGRA picture whose rows
// are sourceWidth pixels long. Sizes are the caller's (never beyond the source).
std::vector<uint8_t> EncodeScreenshotBmp(const uint8_t* bgra, uint32_t sourceWidth, int width, int height);
// Writes the bytes to the path; false when the file cannot be written whole.
bool WriteScreenshotFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes to the first free numbered name of the folder; false when all 999
// names are taken or writing fails.
bool WriteNumberedScreenshot(const std::string& folder, const std::vector<uint8_t>& bytes);
std::string DefaultScreenshotFolder();
} // namespace Tarvo
