#pragma once
// Screenshot files: 24-bit uncompressed BMP (14-byte file header, 40-byte
// information header, 1 plane, pixel data at offset 54), rows bottom-up, each
// pixel the blue, green and red bytes of a 32-bit BGRA source pixel, each row
// padded with zero bytes to a multiple of 4. The image-size field holds the
// padded pixel data size, the file-size field that plus 54.
//
// Numbered screenshots take the first name "Screenshot%03d.bmp" (000 to 998)
// that nothing in the folder has (a file, a folder or a link, readable or
// not), so no earlier picture is ever replaced. On Linux the default folder
// is the user's pictures folder: XDG_PICTURES_DIR when set, else ~/Pictures
// when it exists, else the working folder.
//
// Files are written through the durable write (a temporary file beside the
// target, synced, then renamed over it): a full disk, a failed step or a kill
// never leaves a truncated picture, and an existing file of an explicit path
// keeps its bytes unless the new picture is complete. A failure is logged as
// an error ("Screenshot '%s' could not be written", after the durable write's
// own line with the failing step and the system's reason) and returned; a
// picture written is logged as information ("Screenshot saved to '%s'").
// Relative paths and folders are taken from the working folder.
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
class IDurableFileOps;

// The BMP of the top-left width x height pixels of a BGRA picture whose rows
// are sourceWidth pixels long. Sizes are the caller's (never beyond the source).
std::vector<uint8_t> EncodeScreenshotBmp(const uint8_t* bgra, uint32_t sourceWidth, int width, int height);
// Writes the bytes to the path durably; false (logged) when the file could not
// be written whole, the path then holding what it held before. ops replaces
// the system calls (null: the operating system).
bool WriteScreenshotFile(const std::string& path, const std::vector<uint8_t>& bytes,
                         IDurableFileOps* ops = nullptr);
// Writes to the first free numbered name of the folder; false (logged) when
// all 999 names are taken or writing fails.
bool WriteNumberedScreenshot(const std::string& folder, const std::vector<uint8_t>& bytes,
                             IDurableFileOps* ops = nullptr);
std::string DefaultScreenshotFolder();
} // namespace Tarvo
