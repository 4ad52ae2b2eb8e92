/*
 * Turns a pixel callback into PNG bytes in memory and puts such bytes on disk where the fixture's
 * file system can find them, so a test can encode an image, hand it to AddFile and load it by
 * name.
 */
#include "RenderTestSupport.h"

#include "io/FileSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <fstream>

namespace Tarvo::Test
{
namespace
{
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    // Appends, since the encoder may deliver the file in more than one piece.
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}
} // namespace

std::vector<uint8_t> EncodePng(int width, int height, uint32_t (*pixel)(int x, int y))
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t value = pixel(x, y);
            // Rows are packed without padding: at width 100, pixel (2, 1) starts at byte (1 * 100
            // + 2) * 4 = 408.
            uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            out[0] = uint8_t(value >> 24);
            out[1] = uint8_t(value >> 16);
            out[2] = uint8_t(value >> 8);
            out[3] = uint8_t(value);
        }
    std::vector<uint8_t> file;
    EXPECT_NE(stbi_write_png_to_func(AppendBytes, &file, width, height, 4, rgba.data(), width * 4), 0);
    return file;
}

std::vector<uint8_t> EncodeGreyPng(int width, int height)
{
    return EncodePng(width, height, [](int, int) -> uint32_t { return 0x808080FF; });
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void RendererTest::AddFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    WriteBytes(m_dir.Path() / "Game" / name, bytes);
    // The rescan must follow the write, or the map would still lack the new file.
    m_fileSystem->RefreshFileMap(nullptr);
}
} // namespace Tarvo::Test
