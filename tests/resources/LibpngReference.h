#pragma once
// libpng as the reference PNG reader and writer of the PNG decoder's tests and
// benchmark (never linked into the engine).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <vector>

namespace Tarvo::Test
{
struct SLibpngInput
{
    const std::vector<uint8_t>* file;
    size_t position;
};

inline void LibpngReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* input = static_cast<SLibpngInput*>(png_get_io_ptr(png));
    if (input->position + count > input->file->size())
        png_error(png, "read past the end");
    std::copy_n(input->file->data() + input->position, count, out);
    input->position += count;
}

// Appends to the std::vector<uint8_t> given as the io pointer.
inline void LibpngWriteToMemory(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

inline void LibpngFlush(png_structp) {}

// libpng's reading of file as 8-bit red, green, blue, alpha (palettes and
// colour keys expanded, 16-bit samples cut to their high byte, grey copied to
// the three colours, alpha 255 added where the file has none); false when
// libpng refuses the file. What must survive libpng's error jump (the pixels,
// the row pointers) lives with the caller. With skipChecks, libpng checks
// neither the chunks' CRCs nor the zlib stream's Adler-32 sum (as the
// engine's decoder does not), for a benchmark reference doing the same work.
inline bool LibpngDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& rgba,
                         std::vector<png_bytep>& rows, uint32_t& width, uint32_t& height,
                         bool skipChecks = false)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    SLibpngInput input{&file, 0};
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, LibpngReadFromMemory);
    if (skipChecks)
    {
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    }
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    rgba.resize(size_t(width) * height * 4);
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = rgba.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
} // namespace Tarvo::Test
