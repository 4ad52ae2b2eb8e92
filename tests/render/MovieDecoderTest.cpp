// The WebM and Ogg movie decoders on small committed clips whose frames are
// solid colour fields numbered in block digits: each frame is decoded at set
// times, uploaded into a texture and recognised by its digits and colour,
// through forward play, backward seeks, looping, the last frame, alpha
// companions, a picture offset, and malformed files.
#include "MovieFrameRecognition.h"
#include "MovieTestSupport.h"
#include "RenderTestSupport.h"
#include "render/movie/MovieDecoder.h"
#include "render/movie/OggDecoder.h"
#include "render/movie/WebmDecoder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Tarvo::Test
{
namespace
{
using namespace MovieFixture;

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    return ReadMovieFixture(name);
}

// Replaces the first occurrence of a byte pattern (which must exist).
void Patch(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to)
{
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    std::copy(to.begin(), to.end(), at);
}

// Recomputes the checksum of the Ogg page that holds byte offset.
void FixOggPageChecksum(std::vector<uint8_t>& bytes, size_t offset)
{
    const std::vector<uint8_t> capture = {'O', 'g', 'g', 'S'};
    size_t page = 0;
    for (size_t i = 0; i + 4 <= offset; ++i)
        if (std::equal(capture.begin(), capture.end(), bytes.begin() + long(i)))
            page = i;
    const size_t segments = bytes[page + 26];
    size_t end = page + 27 + segments;
    for (size_t s = 0; s < segments; ++s)
        end += bytes[page + 27 + s];
    std::fill(bytes.begin() + long(page) + 22, bytes.begin() + long(page) + 26, uint8_t(0));
    uint32_t crc = 0;
    for (size_t i = page; i < end; ++i)
    {
        crc ^= uint32_t(bytes[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k)
        bytes[page + 22 + size_t(k)] = uint8_t(crc >> (8 * k));
}

// Offset of the Theora identification header's first byte (0x80).
size_t TheoraIdentOffset(const std::vector<uint8_t>& bytes)
{
    const std::vector<uint8_t> magic = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
    return size_t(std::search(bytes.begin(), bytes.end(), magic.begin(), magic.end()) - bytes.begin());
}

// Replaces the masked bits of one byte of the Theora identification header and
// mends the page checksum.
void SetTheoraIdentBits(std::vector<uint8_t>& bytes, size_t offset, uint8_t mask, uint8_t value)
{
    const size_t at = TheoraIdentOffset(bytes) + offset;
    bytes[at] = uint8_t((bytes[at] & ~mask) | value);
    FixOggPageChecksum(bytes, at);
}

class MovieDecoderTest : public RendererTest
{
protected:
    void AddFixture(const std::string& name) { AddFile(name, ReadFixture(name)); }

    // Creates and loads; the texture is made at the decoder's texture size.
    std::shared_ptr<CMovieDecoder> Load(const std::string& name, int format = kMovieTextureColour)
    {
        auto decoder = CreateMovieDecoder(name);
        EXPECT_NE(decoder, nullptr);
        if (!decoder || !decoder->DoLoad())
            return nullptr;
        int w = 0, h = 0;
        EXPECT_TRUE(decoder->GetTextureSize(w, h));
        m_texture = std::make_shared<CRecordingTexture>(w, h, format);
        return decoder;
    }

    testing::AssertionResult At(CMovieDecoder& decoder, float time, int frame, int width, int height)
    {
        if (!decoder.Update(time, true))
            return testing::AssertionFailure() << "Update(" << time << ") answered false";
        if (!decoder.Render(m_texture))
            return testing::AssertionFailure() << "Render at " << time << " answered false";
        return ShowsFrame(*m_texture, width, height, frame);
    }

    std::shared_ptr<CRecordingTexture> m_texture;
};
} // namespace

TEST_F(MovieDecoderTest, WebmWithAlternateReferencesPlaysEveryFrameInOrder)
{
    AddFixture("altref.webm");
    auto decoder = Load("altref.webm");
    ASSERT_NE(decoder, nullptr);
    EXPECT_NE(dynamic_cast<CWebmDecoder*>(decoder.get()), nullptr);
    int w = 0, h = 0, count = 0;
    ASSERT_TRUE(decoder->GetSize(w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    decoder->GetFrameCount(count);
    EXPECT_EQ(count, -1);

    ASSERT_TRUE(decoder->Update(0.0f, false));
    ASSERT_TRUE(decoder->Render(m_texture));
    EXPECT_TRUE(ShowsFrame(*m_texture, 64, 48, 0));
    // Ten frames a second; one of the blocks is an alternate reference that
    // shows no picture of its own.
    for (int frame = 1; frame < 24; ++frame)
    {
        ASSERT_TRUE(decoder->Update(0.1f, false)) << frame;
        ASSERT_TRUE(decoder->Render(m_texture));
        EXPECT_TRUE(ShowsFrame(*m_texture, 64, 48, frame));
    }
    EXPECT_NEAR(decoder->GetTime(), 2.3f, 1e-4);
    // The last frame was shown; past it the movie ends, and a looping caller
    // starts again.
    EXPECT_FALSE(decoder->Update(0.1f, false));
    EXPECT_TRUE(decoder->Rewind());
    ASSERT_TRUE(decoder->Update(0.0f, false));
    ASSERT_TRUE(decoder->Render(m_texture));
    EXPECT_TRUE(ShowsFrame(*m_texture, 64, 48, 0));
}

TEST_F(MovieDecoderTest, WebmSeeksBackwardsAndForwards)
{
    AddFixture("altref.webm");
    auto decoder = Load("altref.webm");
    ASSERT_NE(decoder, nullptr);
    // A time between two frames shows the later one (milliseconds, truncated).
    EXPECT_TRUE(At(*decoder, 1.47f, 15, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.47f, 5, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.1009f, 1, 64, 48));
    EXPECT_TRUE(At(*decoder, 2.3f, 23, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.0f, 0, 64, 48));
    EXPECT_FALSE(decoder->Update(2.31f, true));
    // Unload and load again play from the start.
    EXPECT_TRUE(decoder->Unload());
    ASSERT_TRUE(decoder->DoLoad());
    EXPECT_TRUE(At(*decoder, 0.72f, 8, 64, 48));
}

TEST_F(MovieDecoderTest, WebmTimesFollowTheFilesTimeCodeScale)
{
    auto bytes = ReadFixture("altref.webm");
    // 0.5 ms per tick instead of 1 ms: the clip plays twice as fast.
    Patch(bytes, {0x2A, 0xD7, 0xB1, 0x83, 0x0F, 0x42, 0x40}, {0x2A, 0xD7, 0xB1, 0x83, 0x07, 0xA1, 0x20});
    AddFile("fast.webm", bytes);
    auto decoder = Load("fast.webm");
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(At(*decoder, 0.25f, 5, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.73f, 15, 64, 48));
    EXPECT_TRUE(At(*decoder, 1.15f, 23, 64, 48));
    EXPECT_FALSE(decoder->Update(1.16f, true));
}

TEST_F(MovieDecoderTest, WebmAlphaCompanionGivesAlpha)
{
    AddFixture("withalpha.webm");
    AddFixture("withalpha_alpha.webm");
    for (int format : {int(kMovieTextureColour), int(kMovieTextureYCbCrA)})
    {
        auto decoder = Load("withalpha.webm", format);
        ASSERT_NE(decoder, nullptr);
        ASSERT_TRUE(static_cast<CWebmDecoder&>(*decoder).HasAlpha());
        for (int frame = 0; frame < 12; ++frame)
        {
            ASSERT_TRUE(decoder->Update(frame * 0.1f, true)) << frame;
            ASSERT_TRUE(decoder->Render(m_texture));
            if (format == kMovieTextureColour)
                EXPECT_TRUE(ShowsFrame(*m_texture, 64, 48, frame));
            else
                EXPECT_NEAR(m_texture->Texel(60, 44)[0], kColours[frame % 6][0], 6) << frame;
            const int alpha = GetAlphaExpansionTable()[kAlphaLuma[frame % 4]];
            for (const auto& [x, y] : {std::pair{2, 2}, std::pair{60, 44}, std::pair{30, 20}})
                EXPECT_NEAR(m_texture->Texel(x, y)[3], alpha, 4)
                    << "frame " << frame << " at " << x << "," << y;
        }
        EXPECT_FALSE(decoder->Update(1.2f, true));
    }
}

TEST_F(MovieDecoderTest, WebmCompanionOfAnotherSizeIsIgnored)
{
    AddFixture("withalpha.webm");
    auto companion = ReadFixture("withalpha_alpha.webm");
    Patch(companion, {0xB0, 0x81, 0x40}, {0xB0, 0x81, 0x20}); // pixel width 64 -> 32
    AddFile("withalpha_alpha.webm", companion);
    LogCapture log;
    auto decoder = Load("withalpha.webm");
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(log.Count("Alpha source withalpha_alpha.webm has other size than color source withalpha.webm. "
                        "Ignoring alpha!"),
              1u);
    EXPECT_FALSE(static_cast<CWebmDecoder&>(*decoder).HasAlpha());
    EXPECT_TRUE(At(*decoder, 0.3f, 3, 64, 48));
    EXPECT_EQ(m_texture->Texel(30, 44)[3], 255);
}

TEST_F(MovieDecoderTest, WebmTrackSizeSmallerThanThePictureIsClampedToTheTexture)
{
    auto bytes = ReadFixture("altref.webm");
    Patch(bytes, {0xB0, 0x81, 0x40}, {0xB0, 0x81, 0x18}); // width 64 -> 24
    Patch(bytes, {0xBA, 0x81, 0x30}, {0xBA, 0x81, 0x10}); // height 48 -> 16
    AddFile("lying.webm", bytes);
    auto decoder = Load("lying.webm");
    ASSERT_NE(decoder, nullptr);
    int w = 0, h = 0;
    decoder->GetSize(w, h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 16);
    // The decoded 64 x 48 picture fills the 24 x 16 texture and no more
    // (ASan guards the texture's pixels).
    ASSERT_TRUE(decoder->Update(0.4f, true));
    ASSERT_TRUE(decoder->Render(m_texture));
    EXPECT_TRUE(Near(Rgb(*m_texture, 3, 3), FieldRgb(4), 14));
    EXPECT_EQ(m_texture->Texel(23, 15)[3], 255);
}

TEST_F(MovieDecoderTest, OggPictureAtAnOffsetPlaysToTheLastFrame)
{
    AddFixture("offset.ogv");
    auto decoder = Load("offset.ogv");
    ASSERT_NE(decoder, nullptr);
    ASSERT_NE(dynamic_cast<COggDecoder*>(decoder.get()), nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(decoder->GetSize(w, h));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 75);
    ASSERT_TRUE(decoder->GetTextureSize(w, h));
    EXPECT_EQ(w, 112);
    EXPECT_EQ(h, 80);
    // A frame is shown from the time it ends: frame k at (k, k + 1] tenths.
    for (int frame = 0; frame < 12; ++frame)
    {
        EXPECT_TRUE(At(*decoder, 0.1f * frame + 0.05f, frame, 100, 75));
        EXPECT_NEAR(decoder->GetTime(), 0.1f * (frame + 1), 1e-4);
        // The padding column and row repeat the picture's edge; the frame's
        // border outside the picture never shows.
        EXPECT_EQ(m_texture->Rgba(100, 40), m_texture->Rgba(99, 40));
        EXPECT_EQ(m_texture->Rgba(50, 75), m_texture->Rgba(50, 74));
        EXPECT_EQ(m_texture->Texel(101, 40)[0], 0xCD);
    }
    EXPECT_FALSE(decoder->Update(1.25f, true));
    // Looping and seeking back re-read the file from its start.
    EXPECT_TRUE(decoder->Rewind());
    EXPECT_TRUE(At(*decoder, 0.05f, 0, 100, 75));
    EXPECT_TRUE(At(*decoder, 0.85f, 8, 100, 75));
    EXPECT_TRUE(At(*decoder, 0.35f, 3, 100, 75));
    EXPECT_TRUE(decoder->Unload());
    ASSERT_TRUE(decoder->DoLoad());
    EXPECT_TRUE(At(*decoder, 1.2f, 11, 100, 75));
}

TEST_F(MovieDecoderTest, OggPackedTextureTakesThePictureRegion)
{
    AddFixture("offset.ogv");
    auto decoder = Load("offset.ogv", kMovieTextureYCbCrA);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->Update(0.45f, true));
    ASSERT_TRUE(decoder->Render(m_texture));
    for (const auto& [x, y] : {std::pair{3, 50}, std::pair{97, 72}})
    {
        EXPECT_NEAR(m_texture->Texel(x, y)[0], kColours[4][0], 6);
        EXPECT_NEAR(m_texture->Texel(x, y)[1], kColours[4][1], 6);
        EXPECT_NEAR(m_texture->Texel(x, y)[2], kColours[4][2], 6);
        EXPECT_EQ(m_texture->Texel(x, y)[3], 255);
    }
}

TEST_F(MovieDecoderTest, OggAlphaCompanionIsDecodedInLockStep)
{
    AddFixture("withalpha.ogv");
    AddFixture("withalpha_alpha.ogv");
    auto decoder = Load("withalpha.ogv");
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(static_cast<COggDecoder&>(*decoder).HasAlpha());
    for (int frame : {0, 1, 2, 5, 7, 3})
    {
        ASSERT_TRUE(At(*decoder, 0.1f * frame + 0.05f, frame, 64, 48));
        const int alpha = GetAlphaExpansionTable()[kAlphaLuma[frame % 4]];
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{60, 44}, std::pair{30, 20}})
            EXPECT_NEAR(m_texture->Texel(x, y)[3], alpha, 4) << "frame " << frame << " at " << x << "," << y;
    }
    EXPECT_FALSE(decoder->Update(0.85f, true));
}

TEST_F(MovieDecoderTest, UnusableOggCompanionsAreIgnored)
{
    struct SCase
    {
        std::vector<uint8_t> companion;
        const char* message;
    };
    const SCase cases[] = {
        {ReadFixture("offset.ogv"), "has other size than color source"},
        {std::vector<uint8_t>(3000, 0x33), "cannot be used with"},
    };
    AddFixture("withalpha.ogv");
    for (const SCase& c : cases)
    {
        AddFile("withalpha_alpha.ogv", c.companion);
        LogCapture log;
        auto decoder = Load("withalpha.ogv");
        ASSERT_NE(decoder, nullptr);
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_FALSE(static_cast<COggDecoder&>(*decoder).HasAlpha());
        EXPECT_TRUE(At(*decoder, 0.25f, 2, 64, 48));
        EXPECT_EQ(m_texture->Texel(30, 20)[3], 255);
    }
}

TEST_F(MovieDecoderTest, MalformedClipsFailTheirLoadWithALogLine)
{
    struct SCase
    {
        const char* name;
        const char* fixture;
        void (*damage)(std::vector<uint8_t>&);
        const char* message;
    };
    const SCase cases[] = {
        {"cut.webm", "altref.webm", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); },
         "cannot be read"},
        {"nowidth.webm", "altref.webm",
         [](std::vector<uint8_t>& b) {
             Patch(b, {0xB0, 0x81, 0x40}, {0xB0, 0x81, 0});
         },
         "unusable picture size"},
        {"cut.ogv", "offset.ogv", [](std::vector<uint8_t>& b) { b.resize(3000); }, "ctx == NULL"},
        // Byte 41 of the identification header holds the pixel format in bits 3-4.
        {"yuv422.ogv", "offset.ogv", [](std::vector<uint8_t>& b) { SetTheoraIdentBits(b, 41, 0x18, 2 << 3); },
         "pixel format 2 is not supported"},
        {"reserved.ogv", "offset.ogv",
         [](std::vector<uint8_t>& b) { SetTheoraIdentBits(b, 41, 0x18, 1 << 3); },
         "th_decode_headerin after header failed"},
        // Byte 7 is the major version.
        {"version.ogv", "offset.ogv", [](std::vector<uint8_t>& b) { SetTheoraIdentBits(b, 7, 0xFF, 9); },
         "th_decode_headerin after header failed"},
    };
    for (const SCase& c : cases)
    {
        auto bytes = ReadFixture(c.fixture);
        c.damage(bytes);
        AddFile(c.name, bytes);
        LogCapture log;
        auto decoder = CreateMovieDecoder(c.name);
        ASSERT_NE(decoder, nullptr) << c.name;
        EXPECT_FALSE(decoder->DoLoad()) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_FALSE(decoder->Update(0.5f, true)) << c.name;
        EXPECT_FALSE(decoder->Render(std::make_shared<CRecordingTexture>(16, 16))) << c.name;
    }
}

TEST_F(MovieDecoderTest, NonMovieFilesGiveNoPicture)
{
    AddFile("noise.ogv", std::vector<uint8_t>(5000, 0x5A));
    auto decoder = CreateMovieDecoder("noise.ogv");
    ASSERT_NE(decoder, nullptr);
    EXPECT_NE(dynamic_cast<COggDecoder*>(decoder.get()), nullptr);
    EXPECT_TRUE(decoder->DoLoad());
    int w = 0, h = 0;
    EXPECT_FALSE(decoder->GetSize(w, h));
    EXPECT_FALSE(decoder->Update(0.0f, false));
    EXPECT_FALSE(decoder->Render(std::make_shared<CRecordingTexture>(16, 16)));
    EXPECT_EQ(CreateMovieDecoder(""), nullptr);
    // A missing file fails the load.
    auto missing = CreateMovieDecoder("missing.webm");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->DoLoad());
}
} // namespace Tarvo::Test
