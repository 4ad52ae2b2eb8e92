#pragma once
// Pictures of the demo's start-up scene for the application tests: the
// window's pixels read over X, picture files read and written with libpng,
// and what an expected picture is composed of (source pictures placed
// at their objects' places, the title's glyphs as FreeType renders them from
// the demo's font), compared per channel with a tolerance.
#include "support/Files.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#if defined(TARVO_HAVE_LIBPNG)
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#endif

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameWindow.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace Tarvo::Test::Demo
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// At most this many pixels (0.5%) may be farther than the tolerance.
constexpr long kAllowed = kWidth * kHeight / 200;
constexpr int kTolerance = 2;

// The intro's title label, as intro.kelmmap and kelm.kelmfont give it.
constexpr int kTitleLeft = 40;
constexpr int kTitleTop = 40;
constexpr int kTitleSize = 32; // points
inline const char* const kTitle = "Welcome to the lighthouse";

// The intro's button and movie panel, as intro.kelmmap places them.
struct SRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool Holds(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};
constexpr SRect kButton{864, 680, 120, 48};
constexpr SRect kMovie{40, 632, 128, 96};
// The button that plays the intro's story (story_up.png at rest).
constexpr SRect kStoryButton{720, 680, 120, 48};
// The intro's way on to the main menu (intro.kelmmap: menu_open_*.png).
constexpr SRect kMenuOpenButton{576, 680, 120, 48};

// The intro's text overlay: the English text of its dictionary key
// (Game_en/text.xml) in the "Small" font of kelm.kelmfont, from its position.
inline const char* const kNote = "The lighthouse lamp has gone dark. Light it again.";
constexpr int kNoteLeft = 40;
constexpr int kNoteTop = 232;
constexpr int kSmallSize = 16; // points
// The line above the intro's film that says what its number counts
// (DEMO_INTRO_CLIP), in the same font, from its position.
inline const char* const kClipNote = "A film: the number counts its frames";
constexpr int kClipNoteLeft = 40;
constexpr int kClipNoteTop = 604;
// The version label: its prefix, "CE_", the project's "Version" and "_" (no
// build date), at the top left of its dock, which keeps to the bottom right
// corner of the 1024x768 visible area.
inline const char* const kVersion = "Tarvo demo CE_1.0_";
constexpr int kDockWidth = 246;
constexpr int kDockHeight = 32;
constexpr int kVersionLeft = kWidth - kDockWidth;
constexpr int kVersionTop = kHeight - kDockHeight;
// Where the two lines are drawn: the note's line box (50 glyphs of 13 pixels,
// one line of 25, at 16 points), and the version's dock.
constexpr SRect kNoteRegion{kNoteLeft, kNoteTop, 50 * 13, 25};
constexpr SRect kVersionRegion{kVersionLeft, kVersionTop, kDockWidth, kDockHeight};
// The film's line: 36 glyphs of 13 pixels, one line of 25.
constexpr SRect kClipNoteRegion{kClipNoteLeft, kClipNoteTop, 36 * 13, 25};

struct SPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top down

    uint8_t* At(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

inline SPicture ReadPng(const std::string& path)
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

inline void WritePng(const std::string& path, const SPicture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr);
}

inline uint32_t Le32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// An uncompressed 24-bit bottom-up BMP as a picture; empty (with the reason)
// when the file is anything else or shorter than its header says.
inline SPicture ReadBmp(const std::filesystem::path& path, std::string& fault)
{
    const std::string bytes = Tarvo::Test::ReadFile(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
    {
        fault = "no BMP header (" + std::to_string(bytes.size()) + " bytes)";
        return {};
    }
    const uint32_t offset = Le32(bytes, 10);
    const int width = int(Le32(bytes, 18));
    const int height = int(Le32(bytes, 22));
    const int bits = uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8;
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    if (bits != 24 || Le32(bytes, 30) != 0 || width <= 0 || height <= 0 || Le32(bytes, 2) != bytes.size() ||
        bytes.size() < offset + row * size_t(height))
    {
        fault = "an unexpected BMP: " + std::to_string(width) + "x" + std::to_string(height) + ", " +
                std::to_string(bits) + " bits, " + std::to_string(bytes.size()) + " bytes";
        return {};
    }
    SPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
    {
        const char* stored = bytes.data() + offset + row * size_t(height - 1 - y);
        uint8_t* out = picture.At(0, y);
        for (const char* const end = stored + size_t(width) * 3; stored != end; stored += 3, out += 3)
        {
            out[0] = uint8_t(stored[2]);
            out[1] = uint8_t(stored[1]);
            out[2] = uint8_t(stored[0]);
        }
    }
    return picture;
}

// TARVO_KEEP_PICTURES names a folder that receives the pictures, to look at.
inline void KeepPicture(const std::string& name, const SPicture& picture)
{
    if (const char* keep = std::getenv("TARVO_KEEP_PICTURES"))
        WritePng(std::string(keep) + "/" + name + ".png", picture);
}

// The screenshots a run took of the given frames (Screenshot000.bmp, ... in
// the pictures folder), each kept as keep + "_" + its frame. Stops at the first
// that is missing or not of the window's width, with the reason in fault.
template <class Frames>
std::vector<SPicture> ReadScreenshots(const std::filesystem::path& pictures, const Frames& frames,
                                      const std::string& keep, std::string& fault)
{
    std::vector<SPicture> taken;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "Screenshot%03zu.bmp", i % 1000);
        std::string reason;
        SPicture shot = ReadBmp(pictures / name, reason);
        if (reason.empty() && shot.width != kWidth)
            reason = "it is " + std::to_string(shot.width) + " pixels wide";
        if (!reason.empty())
        {
            fault = std::string(name) + " (frame " + std::to_string(frames[i]) + "): " + reason;
            return taken;
        }
        KeepPicture(keep + "_" + std::to_string(frames[i]), shot);
        taken.push_back(std::move(shot));
    }
    return taken;
}

// The window's pixels from its top left corner (the game's 1024x768 unless
// another size is given).
inline SPicture Grab(Display* display, Window window, int width = kWidth, int height = kHeight)
{
    SPicture picture;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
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

// A picture file with its coverage: 4 bytes a pixel (red, green, blue,
// alpha), rows top down; empty when unreadable.
inline SPicture ReadPngWithAlpha(const std::string& path, std::vector<uint8_t>& rgba)
{
    SPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    picture.width = int(image.width);
    picture.height = int(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        picture = SPicture();
    return picture;
}

// Lays a source picture over the picture at (left, top) by its coverage (an
// opaque picture replaces what it covers, a clear pixel leaves it); false
// when the source could not be read.
inline bool Place(SPicture& picture, const std::string& path, int left, int top)
{
    std::vector<uint8_t> rgba;
    const SPicture source = ReadPngWithAlpha(path, rgba);
    if (source.width == 0)
        return false;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            if (left + x >= 0 && top + y >= 0 && left + x < picture.width && top + y < picture.height)
            {
                const uint8_t* from = &rgba[(size_t(y) * size_t(source.width) + size_t(x)) * 4];
                uint8_t* to = picture.At(left + x, top + y);
                for (int channel = 0; channel < 3; ++channel)
                    to[channel] =
                        uint8_t((from[channel] * from[3] + to[channel] * (255 - from[3]) + 127) / 255);
            }
    return true;
}

// White glyph coverage over the background: the text's glyphs in the font at
// the size (points at 96 dots per inch) at their pen positions from left, on
// the baseline one ascender below top.
inline bool DrawText(SPicture& picture, const std::string& fontPath, const char* text, int points, int left,
                     int top)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, fontPath.c_str(), 0, &face) == 0 &&
              FT_Set_Char_Size(face, 0, FT_F26Dot6(points) * 64, 96, 96) == 0;
    if (ok)
    {
        const int baseline = top + int(face->size->metrics.ascender >> 6);
        int pen = left;
        for (const char* c = text; ok && *c != '\0'; ++c)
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
                        out[channel] =
                            uint8_t((255 * coverage + out[channel] * (255 - coverage) + 127) / 255);
                }
            pen += int(glyph->advance.x >> 6);
        }
    }
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// The title's glyphs at the label's place.
inline bool DrawTitle(SPicture& picture, const std::string& fontPath)
{
    return DrawText(picture, fontPath, kTitle, kTitleSize, kTitleLeft, kTitleTop);
}

// Pixels of actual farther than the tolerance from expected in any channel,
// leaving out the pixels of the skipped rectangle; -1 when actual is no
// window picture.
inline long CountBeyond(const SPicture& actual, const SPicture& expected, int tolerance,
                        const std::vector<SRect>& skipped)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return -1;
    // The comparison runs over whole pictures many times a test, in builds
    // without optimisation: one row's mask of skipped pixels at a time and
    // plain byte pointers keep it cheap.
    const size_t width = size_t(expected.width);
    std::vector<uint8_t> skip(width);
    long beyond = 0;
    for (int y = 0; y < expected.height; ++y)
    {
        std::fill(skip.begin(), skip.end(), uint8_t(0));
        for (const SRect& r : skipped)
            if (y >= r.top && y < r.top + r.height)
                for (int x = std::max(r.left, 0); x < std::min(r.left + r.width, expected.width); ++x)
                    skip[size_t(x)] = 1;
        const uint8_t* a = actual.rgb.data() + size_t(y) * width * 3;
        const uint8_t* e = expected.rgb.data() + size_t(y) * width * 3;
        for (size_t x = 0; x < width; ++x, a += 3, e += 3)
            if (!skip[x] && (std::abs(int(a[0]) - int(e[0])) > tolerance ||
                             std::abs(int(a[1]) - int(e[1])) > tolerance ||
                             std::abs(int(a[2]) - int(e[2])) > tolerance))
                ++beyond;
    }
    return beyond;
}
inline long CountBeyond(const SPicture& actual, const SPicture& expected, int tolerance,
                        const SRect& skipped = {})
{
    return CountBeyond(actual, expected, tolerance, std::vector<SRect>{skipped});
}

// Pixels of the rectangle whose colour differs between the pictures by more
// than the tolerance in any channel.
inline long DifferingIn(const SPicture& a, const SPicture& b, const SRect& rect, int tolerance)
{
    long differing = 0;
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                if (std::abs(int(a.At(x, y)[channel]) - int(b.At(x, y)[channel])) > tolerance)
                {
                    ++differing;
                    break;
                }
    return differing;
}

// The window's contents raise no event, so the picture is read again (one X
// round trip each) until accepted() holds or the bound passes; returns the
// last picture read.
inline SPicture GrabUntil(Display* display, Window window,
                          const std::function<bool(const SPicture&)>& accepted)
{
    SPicture actual;
    const auto deadline = Clock::now() + kBound;
    do
        actual = Grab(display, window);
    while (!accepted(actual) && Clock::now() < deadline);
    return actual;
}

// The picture of the intro: its background, its title when withTitle, the
// text overlay's line, the docked version label, the story and menu buttons
// at rest,
// and the button showing the given picture file (the movie's rectangle is
// left as the background; comparisons skip it). Empty when a file is
// unreadable.
inline SPicture ComposeIntro(const GameFolder& folder, bool withTitle, const std::string& buttonImage)
{
    const std::filesystem::path game = folder.Path() / "Game";
    SPicture expected = ReadPng((game / "intro.png").string());
    if (expected.width != kWidth || expected.height != kHeight)
        return {};
    const std::string font = (game / "DejaVuSansMono.ttf").string();
    if (withTitle && !DrawTitle(expected, font))
        return {};
    if (!DrawText(expected, font, kNote, kSmallSize, kNoteLeft, kNoteTop) ||
        !DrawText(expected, font, kClipNote, kSmallSize, kClipNoteLeft, kClipNoteTop) ||
        !DrawText(expected, font, kVersion, kSmallSize, kVersionLeft, kVersionTop))
        return {};
    if (!Place(expected, (game / buttonImage).string(), kButton.left, kButton.top) ||
        !Place(expected, (game / "story_up.png").string(), kStoryButton.left, kStoryButton.top) ||
        !Place(expected, (game / "menu_open_up.png").string(), kMenuOpenButton.left, kMenuOpenButton.top))
        return {};
    return expected;
}

// The ways out of the gate and the tower, as their maps place them: the
// door (door.png, 120 x 200) and the back arrow (back.png, 64 x 64), both
// opaque.
constexpr SRect kGateDoor{410, 420, 120, 200};
// The gate's second door, into the token wing (door.png at 760:440).
constexpr SRect kGateTokenWingDoor{760, 440, 120, 200};
constexpr SRect kTowerDoor{820, 340, 120, 200};
constexpr SRect kBackArrow{24, 680, 64, 64};
// The gate's to-do mark (gate.kelmmap: hint_spark.png, 32 x 32 at 48:64),
// shown while the gate's group of locations holds something to do.
constexpr SRect kGateToDoMark{48, 64, 32, 32};

// The tower's chest (tower.kelmmap: chest.png, 160 x 88 at 400:520), shut,
// and its locked old chest (chest_small.png, 112 x 62 at 150:610).
constexpr SRect kTowerChest{400, 520, 160, 88};
constexpr SRect kTowerLockedChest{150, 610, 112, 62};
// The HUD's menu button at rest (hud.kelmmap: its "Out" picture,
// hud_menu_out.png, 96 x 40 at 16:16), over every location.
constexpr SRect kMenuButton{16, 16, 96, 40};
// The HUD's hint button (hint_button.png, 72 x 72 at 936:676), its full
// charge bar below it (hint_charge.png, 72 x 8 at 936:752) and the compass
// left of it (compass_face.png, 64 x 64 at 860:680) with its arrow at rest,
// pointing up (compass_arrow.png, 10 x 48, its middle on the dial's), over
// every location.
constexpr SRect kHintButton{936, 676, 72, 72};
constexpr SRect kHintCharge{936, 752, 72, 8};
constexpr SRect kHintCompass{860, 680, 64, 64};
constexpr SRect kHintCompassArrow{887, 688, 10, 48};
// The HUD's diary button (diary_up.png, 120 x 48 at 888:620), over every
// location; its spark (hint_spark.png at 990:606) shows only while new
// pages wait unread.
constexpr SRect kDiaryButton{888, 620, 120, 48};
// The HUD's map button (map_button.png, 72 x 72 at 16:600), over every location.
constexpr SRect kMapButton{16, 600, 72, 72};
// The tower's cabinet (tower.kelmmap: cabinet.png, 140 x 180 at 120:300), opaque.
constexpr SRect kTowerCabinet{120, 300, 140, 180};
// The tower's cupboard, shut (tower.kelmmap: cupboard.png, 100 x 120 at
// 620:250), its gem socket (socket.png, 96 x 96 centred on 350:290) and the
// walled-up niche above the socket (niche_closed.png, 100 x 130 at 300:96).
constexpr SRect kTowerCupboard{620, 250, 100, 120};
constexpr SRect kTowerSocket{302, 242, 96, 96};
constexpr SRect kTowerNiche{300, 96, 100, 130};
// The tower's clock (tower.kelmmap: tower_clock.png, 110 x 110 at 640:70), clear
// around its round face.
constexpr SRect kTowerClock{640, 70, 110, 110};
// The tower's pantry door (tower.kelmmap: pantry_door.png, 90 x 140 at
// 700:530), opaque; its sparkles play until the pantry's search is done.
constexpr SRect kTowerPantryDoor{700, 530, 90, 140};
// The tower's door to the vault wing.
constexpr SRect kTowerVaultDoor{870, 110, 120, 200};
// The desk with the journal (journal_desk.png, 160 x 90 at 240:490), between
// the cabinet and the chest, clear of the item bar.
constexpr SRect kTowerJournalDesk{240, 490, 160, 90};
// The gate's bell at rest (gate.kelmmap: bell.png, 64 x 72, its ring at
// 760:240, 32:4 into the picture) and its rope below it (rope.png, 12 x 200
// at 734:306); their pictures are either opaque or clear.
constexpr SRect kGateBell{728, 236, 64, 72};
constexpr SRect kGateRope{734, 306, 12, 200};
// The gate's web sign (gate.kelmmap: sign.png, 200 x 80 at 120:300).
constexpr SRect kGateSign{120, 300, 200, 80};
// The gate's trophy board (gate.kelmmap: trophy_board.png, 80 x 80 at
// 900:370), opaque or clear.
constexpr SRect kGateTrophyBoard{900, 370, 80, 80};
// The gate's keeper (gate.kelmmap: keeper.png, 80 x 160 at 600:470), opaque
// or clear.
constexpr SRect kGateKeeper{600, 470, 80, 160};

// A picture of the demo's data at its map place.
struct SPiece
{
    const char* file;
    SRect place;
};

// A location of the demo as its map composes it: its background picture over
// the whole screen, then its pieces, its door (door.png unless another
// picture is named) and its back arrow, each laid over by its coverage, and
// the HUD's menu button, hint button and compass above them. Empty when a
// file is unreadable.
inline SPicture ComposeLocation(const GameFolder& folder, const std::string& background, const SRect& door,
                                const std::vector<SPiece>& pieces = {}, const std::string& doorPicture = "door.png")
{
    const std::filesystem::path game = folder.Path() / "Game";
    SPicture expected = ReadPng((game / background).string());
    if (expected.width != kWidth || expected.height != kHeight)
        return {};
    for (const SPiece& piece : pieces)
        if (!Place(expected, (game / piece.file).string(), piece.place.left, piece.place.top))
            return {};
    if (!Place(expected, (game / doorPicture).string(), door.left, door.top) ||
        !Place(expected, (game / "back.png").string(), kBackArrow.left, kBackArrow.top) ||
        !Place(expected, (game / "hud_menu_out.png").string(), kMenuButton.left, kMenuButton.top))
        return {};
    for (const SPiece& hud : {SPiece{"hint_button.png", kHintButton}, SPiece{"hint_charge.png", kHintCharge},
                              SPiece{"compass_face.png", kHintCompass}, SPiece{"compass_arrow.png", kHintCompassArrow},
                              SPiece{"diary_up.png", kDiaryButton}, SPiece{"map_button.png", kMapButton}})
        if (!Place(expected, (game / hud.file).string(), hud.place.left, hud.place.top))
            return {};
    return expected;
}

// The picture under a black field of the given opacity (0 clear, 1 black):
// every channel times (1 - opacity), rounded.
inline SPicture Darken(const SPicture& picture, double opacity)
{
    uint8_t darkened[256];
    for (int value = 0; value < 256; ++value)
        darkened[value] = uint8_t(double(value) * (1.0 - opacity) + 0.5);
    SPicture dark = picture;
    uint8_t* channel = dark.rgb.data();
    for (const uint8_t* end = channel + dark.rgb.size(); channel != end; ++channel)
        *channel = darkened[*channel];
    return dark;
}
} // namespace Tarvo::Test::Demo
#endif
