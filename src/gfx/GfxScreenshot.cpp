/*
 * Turns a BGRA picture into the bytes of a BMP in memory, and puts such finished bytes on disk.
 * The numbered writer only picks a free name and then hands over to WriteScreenshotFile, which
 * does the writing and logs how it went. An optional ops object replaces the system calls in both
 * the existence test and the write, so the two look at the same files.
 */
#include "gfx/GfxScreenshot.h"

#include "io/DurableWrite.h"
#include "render/RenderTypes.h" // TARVO_RENDERER_LOG

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace Tarvo
{
namespace
{
// Low byte first, because BMP fields are little-endian whatever the machine's own byte order.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The absolute path of a file name in a folder; both relative to the working
// folder unless absolute ("" when the working folder is unknown).
std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string() : absolute.string();
}

std::string Join(const std::string& folder, const std::string& name)
{
    return Absolute(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
}
} // namespace

std::vector<uint8_t> EncodeScreenshotBmp(const uint8_t* bgra, uint32_t sourceWidth, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Rounds up to a multiple of 4: a width of 5 gives 15 + 3 = 18, masked to 16, so each row gets
    // one padding byte.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(height);
    std::vector<uint8_t> out;
    out.reserve(54 + dataBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, dataBytes + 54);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    // A positive height tells readers that the rows run bottom-up, which the loop below must
    // match.
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // uncompressed
    Put32(out, dataBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y)
    {
        // The step between rows is the source's width, not the picture's; size_t keeps the product
        // from wrapping at 32 bits.
        const uint8_t* row = bgra + size_t(y) * sourceWidth * 4;
        for (int x = 0; x < width; ++x)
            out.insert(out.end(), row + size_t(x) * 4, row + size_t(x) * 4 + 3);
        out.resize(out.size() + (rowBytes - uint32_t(width) * 3), 0);
    }
    return out;
}

bool WriteScreenshotFile(const std::string& path, const std::vector<uint8_t>& bytes, IDurableFileOps* ops)
{
    // An empty path stays empty and fails below instead of being resolved against the working
    // folder.
    const std::string target = path.empty() ? std::string() : Absolute(path);
    SDurableWriteOptions options;
    options.ops = ops;
    if (target.empty() || !DurableWriteFile(target, bytes.data(), bytes.size(), options))
    {
        TARVO_RENDERER_LOG(3, "Screenshot '%s' could not be written", path.c_str());
        return false;
    }
    TARVO_RENDERER_LOG(1, "Screenshot saved to '%s'", target.c_str());
    return true;
}

bool WriteNumberedScreenshot(const std::string& folder, const std::vector<uint8_t>& bytes, IDurableFileOps* ops)
{
    IDurableFileOps& files = ops != nullptr ? *ops : GetDefaultDurableFileOps();
    for (int n = 0; n < 999; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Screenshot%03d.bmp", n);
        const std::string path = Join(folder, name);
        if (path.empty())
            return WriteScreenshotFile(path, bytes, ops); // logs the failure
        // Anything of that name is kept, even what cannot be read.
        if (files.Exists(path))
            continue;
        // Only the first free name is tried: a failed write is returned, not repeated under the
        // next number.
        return WriteScreenshotFile(path, bytes, ops);
    }
    TARVO_RENDERER_LOG(3, "Screenshot could not be written: Screenshot000.bmp to Screenshot998.bmp all exist in '%s'",
                       folder.empty() ? "." : folder.c_str());
    return false;
}

std::string DefaultScreenshotFolder()
{
    // With an error code, a folder that cannot be examined counts as absent and the next choice is
    // tried, instead of an exception being thrown.
    std::error_code error;
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures != nullptr && *pictures != '\0')
        if (std::filesystem::is_directory(pictures, error))
            return pictures;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        const std::filesystem::path folder = std::filesystem::path(home) / "Pictures";
        if (std::filesystem::is_directory(folder, error))
            return folder.string();
    }
    return std::string();
}
} // namespace Tarvo
