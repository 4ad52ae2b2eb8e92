/*
 * Makes PNG files in memory for the front-end tests: a pixel buffer is filled with one colour,
 * stb_image_write encodes it, and a callback gathers the encoded bytes in a vector.
 */
#include "GfxTestSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Tarvo::Test
{
namespace
{
// Appends, so the file stays whole however many pieces the encoder hands over.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}
} // namespace

std::vector<unsigned char> SolidPng(int width, int height, uint32_t rgba)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // Red is the highest byte: 0xFF8040C0 is stored as FF, 80, 40, C0, whatever the machine's
        // byte order.
        pixels[i] = uint8_t(rgba >> 24);
        pixels[i + 1] = uint8_t(rgba >> 16);
        pixels[i + 2] = uint8_t(rgba >> 8);
        pixels[i + 3] = uint8_t(rgba);
    }
    std::vector<unsigned char> file;
    EXPECT_NE(stbi_write_png_to_func(AppendBytes, &file, width, height, 4, pixels.data(), width * 4), 0);
    return file;
}
} // namespace Tarvo::Test
