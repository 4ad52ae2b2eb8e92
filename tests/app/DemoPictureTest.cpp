// The demo's start-up scene in the game's window: on an X server of the test's
// own the game draws the intro's background picture and its title line
// through the Direct3D 9 back end. The expected picture is composed here from
// the picture file (read with libpng) and the title's glyphs as FreeType
// renders them from the demo's font, white over the background at the
// label's place, and compared with the window's pixels.
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#if defined(TARVO_HAVE_LIBPNG)
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#endif

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using Tarvo::Test::Clock;
using Tarvo::Test::FindWindowNamed;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
using Tarvo::Test::kBound;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The intro's title label, as intro.kelmmap and kelm.kelmfont give it.
constexpr int kTitleLeft = 40;
constexpr int kTitleTop = 40;
constexpr int kTitleSize = 32; // points
const char* const kTitle = "Welcome to the lighthouse";

struct SPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top down

    uint8_t* At(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

SPicture ReadPng(const std::string& path)
{
    SPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGB;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr))
        picture = SPicture();
    return picture;
}

void WritePng(const std::string& path, const SPicture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr);
}

SPicture Grab(Display* display, Window window)
{
    SPicture picture;
    XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.rgb.resize(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = picture.At(x, y);
            out[0] = uint8_t((pixel & image->red_mask) >> 16);
            out[1] = uint8_t((pixel & image->green_mask) >> 8);
            out[2] = uint8_t(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return picture;
}

// White glyph coverage over the background: the glyphs at their pen
// positions from the label's left edge, on the baseline one ascender below
// its top.
bool DrawTitle(SPicture& picture, const std::string& fontPath)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // The font's size is in points at 96 dots per inch.
    bool ok = FT_New_Face(library, fontPath.c_str(), 0, &face) == 0 &&
              FT_Set_Char_Size(face, 0, FT_F26Dot6(kTitleSize) * 64, 96, 96) == 0;
    if (ok)
    {
        const int baseline = kTitleTop + int(face->size->metrics.ascender >> 6);
        int pen = kTitleLeft;
        for (const char* c = kTitle; ok && *c != '\0'; ++c)
        {
            ok = FT_Load_Char(face, FT_ULong(uint8_t(*c)), FT_LOAD_RENDER) == 0;
            const FT_GlyphSlot glyph = face->glyph;
            for (int row = 0; ok && row < int(glyph->bitmap.rows); ++row)
                for (int column = 0; column < int(glyph->bitmap.width); ++column)
                {
                    const int x = pen + glyph->bitmap_left + column;
                    const int y = baseline - glyph->bitmap_top + row;
                    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                        continue;
                    const int coverage = glyph->bitmap.buffer[row * glyph->bitmap.pitch + column];
                    uint8_t* out = picture.At(x, y);
                    for (int channel = 0; channel < 3; ++channel)
                        out[channel] = uint8_t((255 * coverage + out[channel] * (255 - coverage) + 127) / 255);
                }
            pen += int(glyph->advance.x >> 6);
        }
    }
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Pixels of actual farther than the tolerance from expected in any channel.
long CountBeyond(const SPicture& actual, const SPicture& expected, int tolerance)
{
    long beyond = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                if (std::abs(int(actual.At(x, y)[channel]) - int(expected.At(x, y)[channel])) > tolerance)
                {
                    ++beyond;
                    break;
                }
    return beyond;
}
} // namespace

TEST(DemoPicture, TheIntroShowsItsBackgroundAndTitleInTheWindow)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);

    GameFolder folder;
    SPicture expected = ReadPng((folder.Path() / "Game" / "intro.png").string());
    ASSERT_EQ(expected.width, kWidth);
    ASSERT_EQ(expected.height, kHeight);
    ASSERT_TRUE(DrawTitle(expected, (folder.Path() / "Game" / "DejaVuSansMono.ttf").string()));

    GameProcess game(folder, {"-resolution", "1024", "768"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "LSAN_OPTIONS=exitcode=0"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLog({"Application got focus."})) << game.LogText() << game.Output();
    const std::optional<Window> window = FindWindowNamed(display, "Demo");
    ASSERT_TRUE(window.has_value()) << game.LogText();

    // The window's contents raise no event, so the picture is read again until
    // it matches or the bound passes.
    constexpr long kAllowed = kWidth * kHeight / 200; // 0.5%
    SPicture actual;
    long beyond = -1;
    const auto deadline = Clock::now() + kBound;
    do
    {
        actual = Grab(display, *window);
        beyond = actual.width == kWidth ? CountBeyond(actual, expected, 2) : -1;
    } while ((beyond < 0 || beyond > kAllowed) && Clock::now() < deadline);
    // TARVO_KEEP_PICTURES names a folder that receives both pictures, to look at.
    if (const char* keep = std::getenv("TARVO_KEEP_PICTURES"))
    {
        WritePng(std::string(keep) + "/actual.png", actual);
        WritePng(std::string(keep) + "/expected.png", expected);
    }
    EXPECT_GE(beyond, 0);
    EXPECT_LE(beyond, kAllowed) << "pixels beyond the tolerance\n" << game.LogText();

    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
#endif
