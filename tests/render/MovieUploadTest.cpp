// The frame upload shared by the movie decoders: companion names, the alpha
// expansion table, both texture formats with their padding, clamping to the
// texture and the formats and locks it refuses.
#include "MovieTestSupport.h"
#include "render/movie/MovieDecoder.h"
#include "render/movie/YuvConvert.h"
#include "render/null/NullRenderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// Builds a picture of pseudo-random YCbCr and alpha planes, uploads it into a texture that keeps
// its bytes, and compares texels with values read straight from those planes. SFrame is both the
// source and the reference: Upload passes the planes on, while Y, Cb, Cr and A work out what a
// texel must hold, so a test clamps its coordinates to the picture before asking. The planes are
// wider in memory than the picture, with random bytes in the gap, so mixing up width and stride
// shows as wrong samples. The last test listens to a live renderer's callback during an upload.
struct SFrame
{
    // All four planes share this stride, chroma included. A 5 x 3 frame has stride 10, so y takes
    // 30 bytes and cb takes 10 * 2 = 20.
    int width, height, stride;
    std::vector<uint8_t> y, cb, cr, a;
    SFrame(int w, int h, uint32_t seed) : width(w), height(h), stride(w + 5)
    {
        // A fixed seed gives the same samples on each run, so a failure can be repeated.
        std::mt19937 random(seed);
        y.resize(size_t(stride) * h);
        // Chroma has half the rows, rounded up, so the last row of an odd height still has its
        // samples.
        cb.resize(size_t(stride) * ((h + 1) / 2));
        cr.resize(cb.size());
        a.resize(y.size());
        for (auto* plane : {&y, &cb, &cr, &a})
            for (auto& s : *plane)
                s = uint8_t(random());
    }
    bool Upload(ITexture& texture, bool withAlpha) const
    {
        // Without alpha a default SMoviePlane goes in, which tells the upload that there is no
        // such plane.
        return UploadMovieFrame(texture, {y.data(), stride}, {cb.data(), stride}, {cr.data(), stride}, width,
                                height, withAlpha ? SMoviePlane{a.data(), stride} : SMoviePlane{});
    }
    uint8_t Y(int x, int row) const { return y[size_t(row) * stride + x]; }
    // One chroma sample serves a 2 x 2 block: with stride 10, pixel (4, 2) reads index 1 * 10 + 2
    // = 12.
    uint8_t Cb(int x, int row) const { return cb[size_t(row / 2) * stride + x / 2]; }
    uint8_t Cr(int x, int row) const { return cr[size_t(row / 2) * stride + x / 2]; }
    // The stored alpha byte goes through the expansion table, because the texture gets the
    // expanded value.
    uint8_t A(int x, int row) const { return GetAlphaExpansionTable()[a[size_t(row) * stride + x]]; }
};
} // namespace

TEST(MovieUploadTest, CompanionNameInsertsBeforeTheLastDot)
{
    EXPECT_EQ(MakeAlphaCompanionPath("video/intro.webm"), "video/intro_alpha.webm");
    // The dot is looked for in the whole path, directories included; a path with no dot gets the
    // suffix at its end.
    EXPECT_EQ(MakeAlphaCompanionPath("dir.old/intro"), "dir_alpha.old/intro");
    EXPECT_EQ(MakeAlphaCompanionPath("intro"), "intro_alpha");
}

TEST(MovieUploadTest, AlphaExpansionTable)
{
    const uint8_t* table = GetAlphaExpansionTable();
    // The values between the clamped ends fit (v - 16) * 255 / 218 cut to an integer: 126 gives
    // 110 * 255 / 218 = 128.
    const std::pair<int, int> cases[] = {{0, 0},     {15, 0},    {16, 0},    {17, 1},
                                         {126, 128}, {233, 253}, {234, 255}, {255, 255}};
    for (const auto& [index, value] : cases)
        EXPECT_EQ(table[index], value) << index;
    // Covers the entries between the sampled ones: a table that dips anywhere fails here.
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(table[i], table[i - 1]);
}

TEST(MovieUploadTest, PackedFormatWritesSamplesAlphaAndPadding)
{
    // An odd size in a larger texture: 5 x 3 samples and one padding column and row make 6 x 4
    // written texels out of 7 x 5.
    const SFrame frame(5, 3, 11);
    CRecordingTexture texture(7, 5, kMovieTextureYCbCrA);
    ASSERT_TRUE(frame.Upload(texture, true));
    EXPECT_FALSE(texture.locked);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 6; ++x)
        {
            // The padding repeats the nearest edge sample, so column 5 is compared with column 4
            // and row 3 with row 2.
            const int sx = std::min(x, 4), sy = std::min(row, 2);
            const uint8_t* t = texture.Texel(x, row);
            EXPECT_EQ(t[0], frame.Y(sx, sy)) << x << "," << row;
            EXPECT_EQ(t[1], frame.Cb(sx, sy));
            EXPECT_EQ(t[2], frame.Cr(sx, sy));
            EXPECT_EQ(t[3], frame.A(sx, sy));
        }
    // Beyond the padding column and row nothing is written.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(texture.Texel(6, row)[0], 0xCD);
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(texture.Texel(x, 4)[3], 0xCD);

    // This texture is exactly as large as the picture, so there is no room for padding.
    CRecordingTexture opaque(5, 3, kMovieTextureYCbCrA);
    ASSERT_TRUE(frame.Upload(opaque, false));
    EXPECT_EQ(opaque.Texel(4, 2)[3], 255);
}

TEST(MovieUploadTest, ColourFormatAppliesAlphaButKeepsTheCornerOpaque)
{
    const SFrame frame(4, 4, 5);
    for (bool blueFirst : {true, false})
    {
        // The pitch of 32 is more than the 5 * 4 = 20 bytes of a row, so rows must be placed by
        // the pitch that Lock reports.
        CRecordingTexture texture(5, 5, kMovieTextureColour, blueFirst, 32);
        ASSERT_TRUE(frame.Upload(texture, true));
        // Colour as the converter gives it.
        std::vector<uint8_t> expected(size_t(5) * 5 * 4);
        (blueFirst ? yuv420_2_rgb8888 : yuv420_2_rgba8888)(
            expected.data(), frame.y.data(), frame.cb.data(), frame.cr.data(), 4, 4, frame.stride, frame.stride, 20,
            GetYuvConversionTable(), true, true);
        for (int row = 0; row < 5; ++row)
            for (int x = 0; x < 5; ++x)
            {
                const uint8_t* t = texture.Texel(x, row);
                // The reference buffer is packed at 20 bytes a row, unlike the texture, hence its
                // own index.
                const uint8_t* e = &expected[(size_t(row) * 5 + x) * 4];
                // The outer parentheses keep the commas inside the braces from splitting the
                // macro's arguments.
                EXPECT_EQ((std::array<uint8_t, 3>{t[0], t[1], t[2]}), (std::array<uint8_t, 3>{e[0], e[1], e[2]}));
                const int sx = std::min(x, 3), sy = std::min(row, 3);
                // Where the padding column and padding row meet, alpha is 255 instead of a
                // repeated edge value.
                if (x == 4 && row == 4)
                    EXPECT_EQ(t[3], 255) << "corner";
                else
                    EXPECT_EQ(t[3], frame.A(sx, sy)) << x << "," << row;
            }
    }
}

TEST(MovieUploadTest, PictureLargerThanTheTextureIsClamped)
{
    const SFrame frame(40, 30, 3);
    CRecordingTexture texture(16, 8, kMovieTextureColour);
    ASSERT_TRUE(frame.Upload(texture, true));
    // Filled to the edge without padding; ASan guards the texture's bounds.
    EXPECT_EQ(texture.Texel(15, 7)[3], frame.A(15, 7));
    CRecordingTexture packed(16, 8, kMovieTextureYCbCrA);
    ASSERT_TRUE(frame.Upload(packed, false));
    EXPECT_EQ(packed.Texel(15, 7)[0], frame.Y(15, 7));
}

TEST(MovieUploadTest, OtherFormatsAndFailedLocks)
{
    const SFrame frame(4, 4, 1);
    CRecordingTexture other(4, 4, 3);
    EXPECT_FALSE(frame.Upload(other, false));
    // The format is checked before the texture is locked.
    EXPECT_EQ(other.locks, 0);

    CRecordingTexture unlockable(4, 4, kMovieTextureColour);
    unlockable.lockable = false;
    // A lock that fails still counts as success and leaves the texels alone; a false result stands
    // for a refused format.
    EXPECT_TRUE(frame.Upload(unlockable, false));
    EXPECT_EQ(unlockable.locks, 1);
    EXPECT_EQ(unlockable.Texel(0, 0)[0], 0xCD);
}

// The conversion is a section of the renderer's profiling, reported through
// the live renderer's callback (and so to the front end's profiler hook),
// closed before the texture is unlocked; without a renderer nothing is told.
TEST(MovieUploadTest, TheConversionIsProfiledThroughTheRenderer)
{
    struct SCallback : IRendererCallback
    {
        void OnDeviceEvent(int) override {}
        void OnRenderProfileScope(const char* name) override
        {
            // Notes the lock state at the moment of the call, which puts the section's start and
            // end in order against Lock and Unlock.
            events.push_back(std::string(name) + (texture && texture->locked ? " (locked)" : ""));
        }
        std::vector<std::string> events;
        CRecordingTexture* texture = nullptr;
    };
    const SFrame frame(4, 4, 2);
    for (const int format : {int(kMovieTextureColour), int(kMovieTextureYCbCrA)})
    {
        auto callback = std::make_shared<SCallback>();
        CRecordingTexture texture(4, 4, format);
        callback->texture = &texture;
        {
            // The upload gets no renderer as an argument, so it has to find this one itself; the
            // block ends its life before the events are compared.
            cNullRenderer renderer;
            ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
            renderer.SetCallback(callback);
            ASSERT_TRUE(frame.Upload(texture, true));
        }
        // The entry with nothing before the suffix closes the section. Both formats report under
        // the same name.
        EXPECT_EQ(callback->events, (std::vector<std::string>{"yuv420_2_rgb8888 (locked)", " (locked)"}))
            << "format " << format;
        EXPECT_FALSE(texture.locked);
    }
    CRecordingTexture alone(4, 4, kMovieTextureColour);
    EXPECT_TRUE(frame.Upload(alone, false));
}
} // namespace Tarvo::Test
