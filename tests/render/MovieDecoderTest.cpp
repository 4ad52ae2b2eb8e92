// The WebM and Ogg movie decoders on small committed clips whose frames are
// solid colour fields numbered in block digits: each frame is decoded at set
// times, uploaded into a texture and recognised by its digits and colour,
// through forward play, backward seeks, looping, the last frame, alpha
// companions, a picture offset, clips cut short, malformed files and files
// claiming huge pictures (refused before decoding, peak memory measured).
#include "render/movie/MovieDecoder.h"
#include "MovieFrameRecognition.h"
#include "MovieTestSupport.h"
#include "RenderTestSupport.h"
#include "core/Kelm.h"
#include "render/movie/OggDecoder.h"
#include "render/movie/WebmDecoder.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Sets the frame size (in 16-pixel blocks) and the picture region of the
// Theora identification header: the picture fills the frame.
void SetTheoraFrameSize(std::vector<uint8_t>& bytes, uint32_t blocksWide, uint32_t blocksHigh)
{
    const size_t at = TheoraIdentOffset(bytes);
    const uint32_t width = blocksWide * 16, height = blocksHigh * 16;
    const uint8_t fields[] = {uint8_t(blocksWide >> 8), uint8_t(blocksWide), uint8_t(blocksHigh >> 8),
                              uint8_t(blocksHigh),      uint8_t(width >> 16), uint8_t(width >> 8),
                              uint8_t(width),           uint8_t(height >> 16), uint8_t(height >> 8),
                              uint8_t(height),          0,                    0};
    std::copy(std::begin(fields), std::end(fields), bytes.begin() + long(at) + 10);
    FixOggPageChecksum(bytes, at);
}

// numbered.webm (tests/fixtures/movies/make_numbered.c) writes every element
// size and number in 8 bytes: an element is its id, 01 00 00 00 00 00 00 08 and
// the value.
std::vector<uint8_t> WebmNumber(std::vector<uint8_t> id, uint64_t value)
{
    for (const uint8_t b : {0x01, 0, 0, 0, 0, 0, 0, 0x08})
        id.push_back(b);
    for (int k = 7; k >= 0; --k)
        id.push_back(uint8_t(value >> (8 * k)));
    return id;
}

// Sets the 8-byte size that follows the first occurrence of an element id
// (followed by the 01 that starts such a size) in numbered.webm.
void SetWebmSize(std::vector<uint8_t>& bytes, std::vector<uint8_t> id, uint64_t size)
{
    id.push_back(0x01);
    const auto at = std::search(bytes.begin(), bytes.end(), id.begin(), id.end());
    ASSERT_NE(at, bytes.end());
    for (int k = 0; k < 7; ++k)
        *(at + long(id.size()) + k) = uint8_t(size >> (8 * (6 - k)));
}

// The start code and 14-bit sides of a VP8 key frame header.
std::vector<uint8_t> KeyFrameSides(unsigned width, unsigned height)
{
    return {0x9d, 0x01, 0x2a, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
}

// Replaces the nth (from 0) occurrence of a byte pattern (which must exist).
void PatchNth(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, int nth)
{
    auto at = bytes.begin();
    for (int k = 0; k <= nth; ++k, ++at)
    {
        at = std::search(at, bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end()) << "occurrence " << k;
        if (k == nth)
        {
            std::copy(to.begin(), to.end(), at);
            return;
        }
    }
}

// Frames of numbered.webm wholly inside its first size bytes: each block is
// A3 (simple block) or A1 (block), its 8-byte size, then track 81, the time
// and the flags before the frame.
int WholeWebmFrames(const std::vector<uint8_t>& bytes, size_t size)
{
    int whole = 0;
    for (size_t i = 0; i + 13 <= bytes.size(); ++i)
    {
        if ((bytes[i] != 0xA3 && bytes[i] != 0xA1) || bytes[i + 1] != 0x01 || bytes[i + 9] != 0x81)
            continue;
        uint64_t length = 0;
        for (size_t k = 2; k < 9; ++k)
            length = length << 8 | bytes[i + k];
        whole += i + 9 + length <= size;
    }
    return whole;
}

// Offsets of the Ogg pages of a file.
std::vector<size_t> OggPages(const std::vector<uint8_t>& bytes)
{
    const std::vector<uint8_t> capture = {'O', 'g', 'g', 'S', 0};
    std::vector<size_t> pages;
    for (auto at = bytes.begin();
         (at = std::search(at, bytes.end(), capture.begin(), capture.end())) != bytes.end(); ++at)
        pages.push_back(size_t(at - bytes.begin()));
    return pages;
}

// One packet of a logical Ogg stream: its bytes and granule position.
struct SOggTestPacket
{
    std::vector<uint8_t> data;
    int64_t granule = -1;
};

// The packets of a file that holds one logical stream, in order.
std::vector<SOggTestPacket> ReadOggTestPackets(const std::vector<uint8_t>& bytes)
{
    std::vector<SOggTestPacket> packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, long(bytes.size()));
    ogg_stream_state stream;
    bool streamReady = false;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        if (!streamReady)
            streamReady = ogg_stream_init(&stream, ogg_page_serialno(&page)) == 0;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1)
            packets.push_back({std::vector<uint8_t>(packet.packet, packet.packet + packet.bytes), packet.granulepos});
    }
    if (streamReady)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return packets;
}

// A logical stream to multiplex: its serial number and packets.
struct SOggTestStream
{
    int serial = 0;
    std::vector<SOggTestPacket> packets;
};

// An Ogg file of the streams, one packet a page: the first page of every
// stream first (in the order given), then their following pages in turn.
std::vector<uint8_t> MuxOggTestStreams(const std::vector<SOggTestStream>& streams)
{
    std::vector<std::vector<std::vector<uint8_t>>> pages(streams.size());
    for (size_t s = 0; s < streams.size(); ++s)
    {
        ogg_stream_state state;
        ogg_stream_init(&state, streams[s].serial);
        const std::vector<SOggTestPacket>& packets = streams[s].packets;
        for (size_t i = 0; i < packets.size(); ++i)
        {
            ogg_packet packet{};
            packet.packet = const_cast<unsigned char*>(packets[i].data.data());
            packet.bytes = long(packets[i].data.size());
            packet.b_o_s = i == 0;
            packet.e_o_s = i + 1 == packets.size();
            packet.granulepos = packets[i].granule;
            packet.packetno = ogg_int64_t(i);
            ogg_stream_packetin(&state, &packet);
            ogg_page page;
            while (ogg_stream_flush(&state, &page) != 0)
            {
                std::vector<uint8_t> bytes(page.header, page.header + page.header_len);
                bytes.insert(bytes.end(), page.body, page.body + page.body_len);
                pages[s].push_back(std::move(bytes));
            }
        }
        ogg_stream_clear(&state);
    }
    std::vector<uint8_t> file;
    for (size_t k = 0;; ++k)
    {
        bool any = false;
        for (const auto& stream : pages)
            if (k < stream.size())
            {
                file.insert(file.end(), stream[k].begin(), stream[k].end());
                any = true;
            }
        if (!any)
            return file;
    }
}

// A stream of another codec: a first packet naming it, then 40 packets of
// 300 bytes.
std::vector<SOggTestPacket> OtherCodecTestPackets()
{
    std::vector<SOggTestPacket> packets;
    const std::string head = "\x01vorbis";
    packets.push_back({std::vector<uint8_t>(head.begin(), head.end()), 0});
    packets.back().data.resize(30, 0x11);
    for (int i = 0; i < 40; ++i)
        packets.push_back({std::vector<uint8_t>(300, uint8_t(i)), 0});
    return packets;
}

// Kilobytes of the process resident now.
long ResidentKb()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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
    // shows no picture of its own (it shares the time of the frame after it).
    for (int frame = 1; frame < 24; ++frame)
    {
        ASSERT_TRUE(decoder->Update(0.1f, false)) << frame;
        ASSERT_TRUE(decoder->Render(m_texture));
        EXPECT_TRUE(ShowsFrame(*m_texture, 64, 48, frame));
    }
    EXPECT_NEAR(decoder->GetTime(), 2.3f, 1e-4);
    // The last frame lasts its 0.1 s; past it the movie ends, and a looping
    // caller starts again.
    EXPECT_FALSE(decoder->Update(0.15f, false));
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
    // A time between two frames shows the earlier one.
    EXPECT_TRUE(At(*decoder, 1.47f, 14, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.47f, 4, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.1009f, 1, 64, 48));
    EXPECT_TRUE(At(*decoder, 2.3f, 23, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.0f, 0, 64, 48));
    EXPECT_TRUE(At(*decoder, 2.39f, 23, 64, 48));
    EXPECT_FALSE(decoder->Update(2.4f, true));
    // Unload and load again play from the start.
    EXPECT_TRUE(decoder->Unload());
    ASSERT_TRUE(decoder->DoLoad());
    EXPECT_TRUE(At(*decoder, 0.72f, 7, 64, 48));
}

TEST_F(MovieDecoderTest, WebmTimesFollowTheFilesTimeCodeScale)
{
    auto bytes = ReadFixture("altref.webm");
    // 0.5 ms per tick instead of 1 ms: the clip plays twice as fast. The
    // track's default frame duration is in nanoseconds, so the last frame
    // still lasts 0.1 s.
    Patch(bytes, {0x2A, 0xD7, 0xB1, 0x83, 0x0F, 0x42, 0x40}, {0x2A, 0xD7, 0xB1, 0x83, 0x07, 0xA1, 0x20});
    AddFile("fast.webm", bytes);
    auto decoder = Load("fast.webm");
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(At(*decoder, 0.25f, 5, 64, 48));
    EXPECT_TRUE(At(*decoder, 0.73f, 14, 64, 48));
    EXPECT_TRUE(At(*decoder, 1.15f, 23, 64, 48));
    EXPECT_TRUE(At(*decoder, 1.24f, 23, 64, 48));
    EXPECT_FALSE(decoder->Update(1.25f, true));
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

// DecodeFrame decodes one block of the colour track, DecodeAlphaFrame one of
// the companion's: the colour picture alone is opaque until the companion's
// block gives it its alpha. An entry past the index, or a companion that is
// not there, decodes nothing.
TEST_F(MovieDecoderTest, WebmDecodesOneBlockOfEitherTrack)
{
    AddFixture("withalpha.webm");
    AddFixture("withalpha_alpha.webm");
    auto decoder = Load("withalpha.webm");
    ASSERT_NE(decoder, nullptr);
    auto& webm = static_cast<CWebmDecoder&>(*decoder);
    ASSERT_TRUE(webm.HasAlpha());
    EXPECT_FALSE(webm.Render(m_texture)) << "nothing decoded yet";
    ASSERT_TRUE(webm.DecodeFrame(0));
    ASSERT_TRUE(webm.Render(m_texture));
    EXPECT_TRUE(ShowsFrame(*m_texture, 64, 48, 0));
    EXPECT_EQ(m_texture->Texel(30, 20)[3], 255);
    ASSERT_TRUE(webm.DecodeAlphaFrame(0));
    ASSERT_TRUE(webm.Render(m_texture));
    EXPECT_NEAR(m_texture->Texel(30, 20)[3], GetAlphaExpansionTable()[kAlphaLuma[0]], 4);
    EXPECT_FALSE(webm.DecodeFrame(1000));
    EXPECT_FALSE(webm.DecodeAlphaFrame(1000));

    AddFixture("altref.webm");
    auto opaque = Load("altref.webm");
    ASSERT_NE(opaque, nullptr);
    EXPECT_FALSE(static_cast<CWebmDecoder&>(*opaque).DecodeAlphaFrame(0)) << "no companion";
    EXPECT_TRUE(static_cast<CWebmDecoder&>(*opaque).DecodeFrame(0));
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
    // Frame k is shown during [k, k + 1) tenths; the time is where it ends.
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
    EXPECT_TRUE(At(*decoder, 1.15f, 11, 100, 75));
    EXPECT_FALSE(decoder->Update(1.2f, true));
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
    LogCapture log{LogCapture::WithPrefix{}};
    auto decoder = Load("withalpha.ogv");
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(static_cast<COggDecoder&>(*decoder).HasAlpha());
    // The companion is announced once, filed with the decoder's errors at level 1.
    const std::vector<std::string> told = log.With("OGV withalpha.ogv has alpha!");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("[OggStreaming ")) << told[0];
    EXPECT_TRUE(told[0].ends_with("]:E:1: OGV withalpha.ogv has alpha!")) << told[0];
    for (int frame : {0, 1, 2, 5, 7, 3})
    {
        ASSERT_TRUE(At(*decoder, 0.1f * frame + 0.05f, frame, 64, 48));
        const int alpha = GetAlphaExpansionTable()[kAlphaLuma[frame % 4]];
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{60, 44}, std::pair{30, 20}})
            EXPECT_NEAR(m_texture->Texel(x, y)[3], alpha, 4) << "frame " << frame << " at " << x << "," << y;
    }
    EXPECT_FALSE(decoder->Update(0.85f, true));
}

// A file of several logical streams plays its Theora stream of the lowest
// serial number: another codec's stream before it (its pages are passed
// over), or a second Theora stream, changes nothing of what shows.
TEST_F(MovieDecoderTest, OggPlaysTheTheoraStreamOfTheLowestSerial)
{
    const std::vector<SOggTestPacket> numbered = ReadOggTestPackets(ReadFixture("numbered.ogv"));
    const std::vector<SOggTestPacket> offset = ReadOggTestPackets(ReadFixture("offset.ogv"));
    ASSERT_GT(numbered.size(), 20u);
    ASSERT_GT(offset.size(), 12u);
    struct SCase
    {
        const char* name;
        std::vector<SOggTestStream> streams;
        int width, height, frames; // of the stream that plays
    };
    const SCase cases[] = {
        {"other codec first", {{5, OtherCodecTestPackets()}, {9, numbered}}, 64, 48, 20},
        {"other codec of a higher serial", {{9, numbered}, {12, OtherCodecTestPackets()}}, 64, 48, 20},
        {"numbered lower", {{3, numbered}, {7, offset}}, 64, 48, 20},
        {"offset lower", {{8, numbered}, {2, offset}}, 100, 75, 12},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AddFile("muxed.ogv", MuxOggTestStreams(c.streams));
        LogCapture log;
        auto decoder = Load("muxed.ogv");
        ASSERT_NE(decoder, nullptr);
        int w = 0, h = 0;
        ASSERT_TRUE(decoder->GetSize(w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_FALSE(decoder->Render(m_texture)) << "no frame before the first Update";
        for (int frame = 0; frame < c.frames; ++frame)
            EXPECT_TRUE(At(*decoder, 0.1f * frame + 0.05f, frame, c.width, c.height));
        // Back in time the file is read again from its first page.
        EXPECT_TRUE(At(*decoder, 0.35f, 3, c.width, c.height));
        EXPECT_TRUE(At(*decoder, 0.1f * (c.frames - 1) + 0.05f, c.frames - 1, c.width, c.height));
        EXPECT_FALSE(decoder->Update(0.1f * c.frames + 0.05f, true));
        EXPECT_FALSE(log.Contains("ends early"));
        EXPECT_FALSE(log.Contains("frames are lost"));
        EXPECT_FALSE(log.Contains("failed"));
    }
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
        // Damage inside the segment: a cluster's id made unknown-sized garbage.
        {"damaged.webm", "numbered.webm",
         [](std::vector<uint8_t>& b) { Patch(b, {0x1F, 0x43, 0xB6, 0x75}, {0xFF, 0xFF, 0xFF, 0xFF}); },
         "cannot be read (container error"},
        {"cutheader.webm", "numbered.webm", [](std::vector<uint8_t>& b) { b.resize(200); },
         "has no video track (the file ends early)"},
        {"noframe.webm", "numbered.webm", [](std::vector<uint8_t>& b) { b.resize(500); },
         "holds no frame of its video track (the file ends early)"},
        {"interframe.webm", "numbered.webm",
         [](std::vector<uint8_t>& b) {
             // The first block's frame tag marked as an inter frame.
             const std::vector<uint8_t> start = {0x9d, 0x01, 0x2a};
             const auto at = std::search(b.begin(), b.end(), start.begin(), start.end());
             ASSERT_NE(at, b.end());
             *(at - 3) |= 1;
         },
         "does not start with a key frame"},
        {"nowidth.webm", "altref.webm",
         [](std::vector<uint8_t>& b) {
             Patch(b, {0xB0, 0x81, 0x40}, {0xB0, 0x81, 0});
         },
         "unusable picture size"},
        {"cut.ogv", "offset.ogv", [](std::vector<uint8_t>& b) { b.resize(3000); },
         "ends early: its Theora headers are incomplete"},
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

TEST_F(MovieDecoderTest, AnOggFileThatCannotBeOpenedFailsItsLoadWithoutALineOfItsOwn)
{
    AddFixture("numbered.ogv");
    COggDecoder decoder;
    ASSERT_TRUE(decoder.DoCreate("missing.ogv")) << "nothing is opened before the load";
    LogCapture log;
    EXPECT_FALSE(decoder.DoLoad());
    // The file system tells of the missing file; the player adds nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(log.Contains("Error opening stream"));
    int w = 0, h = 0;
    EXPECT_FALSE(decoder.GetSize(w, h));
    EXPECT_FALSE(decoder.Update(0.1f, true));
}
TEST_F(MovieDecoderTest, NumberedClipsShowEachFrameFromItsTimeAndLoopAtTheirLength)
{
    // The same 20 numbered frames at 10 frames a second, in VP8 and in Theora:
    // frame n is on screen during [n/10, (n+1)/10) and the clip lasts 2.0 s.
    AddFixture("numbered.webm");
    AddFixture("numbered.ogv");
    for (const char* name : {"numbered.webm", "numbered.ogv"})
    {
        SCOPED_TRACE(name);
        auto decoder = Load(name);
        ASSERT_NE(decoder, nullptr);
        int w = 0, h = 0;
        ASSERT_TRUE(decoder->GetSize(w, h));
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 48);
        for (int n = 0; n < 20; ++n)
        {
            EXPECT_TRUE(At(*decoder, float(n) / 10.0f, n, 64, 48)) << "at the frame's start";
            EXPECT_TRUE(At(*decoder, float(n) / 10.0f + 0.05f, n, 64, 48)) << "in its middle";
            EXPECT_TRUE(At(*decoder, float(n + 1) / 10.0f - 0.001f, n, 64, 48)) << "just before the next";
        }
        EXPECT_FALSE(decoder->Update(2.0f, true)) << "the clip ends at 2.0 s";
        // Seeking back into the last frame and from there to the start.
        EXPECT_TRUE(At(*decoder, 1.999f, 19, 64, 48));
        EXPECT_TRUE(At(*decoder, 0.0999f, 0, 64, 48));

        // A looping caller with a clock of 1/16 s steps (exact in floats): the
        // frame is the clock's tenths, and the clip starts again after 32 steps.
        decoder->Rewind();
        ASSERT_TRUE(decoder->Update(0.0f, false));
        int sinceStart = 0;
        std::vector<int> loops;
        for (int step = 1; step <= 70; ++step)
        {
            ++sinceStart;
            if (!decoder->Update(0.0625f, false))
            {
                loops.push_back(step);
                decoder->Rewind();
                ASSERT_TRUE(decoder->Update(0.0f, false));
                sinceStart = 0;
            }
            ASSERT_TRUE(decoder->Render(m_texture));
            const int expected = sinceStart * 10 / 16;
            ASSERT_TRUE(ShowsFrame(*m_texture, 64, 48, expected)) << "step " << step;
        }
        EXPECT_EQ(loops, (std::vector<int>{32, 64}));
    }
}

TEST_F(MovieDecoderTest, WebmClipLastsUntilItsLastFrameEnds)
{
    // numbered.webm states the duration three ways: its last block lasts
    // 100 ms, the track's frames 100 ms, the segment 2000 ms. The first stated
    // of the block's and the track's durations ends the last frame (at 1.9 s);
    // without them, the segment's; without any, the gap before the last frame.
    const auto blockDuration = WebmNumber({0x9B}, 100);
    const auto trackDuration = WebmNumber({0x23, 0xE3, 0x83}, 100000000);
    const auto segmentDuration = WebmNumber({0x44, 0x89}, 0x409F400000000000ull); // 2000.0
    auto without = [](std::vector<uint8_t> element)
    {
        // The same element under an id nobody reads (its size is kept).
        element[0] = element.size() == 17 ? 0xEC : element[0] ^ 0x01;
        return element;
    };
    struct SCase
    {
        const char* name;
        std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> patches;
        float end;
    };
    const SCase cases[] = {
        {"as written", {}, 2.0f},
        {"block 400 ms", {{blockDuration, WebmNumber({0x9B}, 400)}}, 2.3f},
        {"track 250 ms",
         {{blockDuration, without(blockDuration)}, {trackDuration, WebmNumber({0x23, 0xE3, 0x83}, 250000000)}},
         2.15f},
        {"segment 2500 ms",
         {{blockDuration, without(blockDuration)},
          {trackDuration, without(trackDuration)},
          {segmentDuration, WebmNumber({0x44, 0x89}, 0x40A3880000000000ull)}},
         2.5f},
        {"none stated",
         {{blockDuration, without(blockDuration)},
          {trackDuration, without(trackDuration)},
          {segmentDuration, without(segmentDuration)}},
         2.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto bytes = ReadFixture("numbered.webm");
        for (const auto& [from, to] : c.patches)
            Patch(bytes, from, to);
        AddFile("durations.webm", bytes);
        auto decoder = Load("durations.webm");
        ASSERT_NE(decoder, nullptr);
        EXPECT_TRUE(At(*decoder, 1.9f, 19, 64, 48));
        EXPECT_TRUE(At(*decoder, c.end - 0.01f, 19, 64, 48));
        EXPECT_FALSE(decoder->Update(c.end, true));
    }
}

TEST_F(MovieDecoderTest, ClipsCutShortPlayTheFramesTheyHoldThenEnd)
{
    struct SCase
    {
        const char* name;
        const char* fixture;
        void (*damage)(std::vector<uint8_t>&);
        const char* message; // logged once per load
        int frames;          // frames played; 0 when only at least one is known
        bool pictures;       // the frames played show their numbers
    };
    const auto full = ReadFixture("numbered.webm");
    const int wholeWebmFrames = WholeWebmFrames(full, full.size() / 2);
    ASSERT_GT(wholeWebmFrames, 3);
    ASSERT_LT(wholeWebmFrames, 18);
    const SCase cases[] = {
        {"cut.webm", "numbered.webm", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); },
         "WebM cut.webm ends early: playing the", wholeWebmFrames, true},
        {"cut.ogv", "numbered.ogv", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); },
         "OGV cut.ogv ends early: its video stream stops before its last page", 0, true},
        // A page in the middle whose checksum fails is dropped: the stream
        // loses packets but plays to its end.
        {"holed.ogv", "numbered.ogv",
         [](std::vector<uint8_t>& b)
         {
             const auto pages = OggPages(b);
             ASSERT_GT(pages.size(), 6u);
             b[pages[pages.size() / 2] + 40] ^= 0x55;
         },
         "OGV holed.ogv: its video stream is damaged; frames are lost", 20, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto bytes = ReadFixture(c.fixture);
        c.damage(bytes);
        AddFile(c.name, bytes);
        LogCapture log;
        auto decoder = Load(c.name);
        ASSERT_NE(decoder, nullptr);
        // The first frames play in order, one each tenth, until the clip ends.
        int played = 0;
        for (int loop = 0; loop < 2; ++loop)
        {
            decoder->Rewind();
            played = 0;
            while (played < 25 && decoder->Update(float(played) / 10.0f + 0.05f, true))
            {
                ASSERT_TRUE(decoder->Render(m_texture));
                if (c.pictures)
                {
                    EXPECT_TRUE(ShowsFrame(*m_texture, 64, 48, played));
                }
                ++played;
            }
        }
        if (c.frames > 0)
        {
            EXPECT_EQ(played, c.frames);
        }
        EXPECT_GE(played, 1);
        EXPECT_LT(played, 20 + (c.frames == 20));
        EXPECT_EQ(log.Count(c.message), 1u) << "told once, though played twice";
    }
    // The whole clip says nothing of the kind.
    LogCapture log;
    AddFixture("numbered.ogv");
    auto decoder = Load("numbered.ogv");
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(decoder->Update(1.95f, true));
    EXPECT_FALSE(decoder->Update(2.05f, true));
    EXPECT_FALSE(log.Contains("ends early"));
    EXPECT_FALSE(log.Contains("frames are lost"));
}

TEST_F(MovieDecoderTest, HostileMovieSizesAreRefusedBeforeDecoding)
{
    // Each file claims a picture beyond the stated maximum, a key frame unlike
    // its track, or a container element larger than the file. It goes through
    // the real loader in a child process, whose peak resident memory (which
    // counts libvpx's, libtheora's and libwebm's own allocations) must stay
    // under three times the file plus 64 MB.
    enum EWhen
    {
        kAtLoad,      // the load fails
        kAtKeyFrame,  // the frames before the hostile key frame play
        kNotAMovie,   // not taken for a WebM file: the other decoder finds no video
    };
    struct SCase
    {
        const char* name;
        const char* fixture;
        void (*damage)(std::vector<uint8_t>&);
        const char* message; // the log line (none for kNotAMovie)
        EWhen when;
    };
    const SCase cases[] = {
        {"huge.ogv", "numbered.ogv", [](std::vector<uint8_t>& b) { SetTheoraFrameSize(b, 1024, 1024); },
         "OGV huge.ogv: unusable frame size 16384x16384 (sides of 1 to 4096 pixels)", kAtLoad},
        {"wide.ogv", "numbered.ogv", [](std::vector<uint8_t>& b) { SetTheoraFrameSize(b, 257, 3); },
         "unusable frame size 4112x48", kAtLoad},
        {"tall.ogv", "numbered.ogv", [](std::vector<uint8_t>& b) { SetTheoraFrameSize(b, 4, 257); },
         "unusable frame size 64x4112", kAtLoad},
        {"keyframe.webm", "numbered.webm",
         [](std::vector<uint8_t>& b) { Patch(b, KeyFrameSides(64, 48), KeyFrameSides(16383, 16383)); },
         "WebM keyframe.webm: key frame of 16383x16383 does not match its track's 64x48; not decoded", kAtLoad},
        {"track.webm", "numbered.webm",
         [](std::vector<uint8_t>& b)
         {
             Patch(b, WebmNumber({0xB0}, 64), WebmNumber({0xB0}, 16384));
             Patch(b, WebmNumber({0xBA}, 48), WebmNumber({0xBA}, 16384));
         },
         "WebM track.webm: unusable picture size 16384x16384 (sides of 1 to 4096 pixels)", kAtLoad},
        {"tallTrack.webm", "numbered.webm",
         [](std::vector<uint8_t>& b) { Patch(b, WebmNumber({0xBA}, 48), WebmNumber({0xBA}, 4097)); },
         "unusable picture size 64x4097", kAtLoad},
        {"smallTrack.webm", "numbered.webm",
         [](std::vector<uint8_t>& b)
         {
             Patch(b, WebmNumber({0xB0}, 64), WebmNumber({0xB0}, 48));
             Patch(b, WebmNumber({0xBA}, 48), WebmNumber({0xBA}, 32));
         },
         "key frame of 64x48 does not match its track's 48x32", kAtLoad},
        // The second key frame (frame 8) is the hostile one: the frames before it play.
        {"laterKey.webm", "numbered.webm",
         [](std::vector<uint8_t>& b) { PatchNth(b, KeyFrameSides(64, 48), KeyFrameSides(16383, 16383), 1); },
         "WebM laterKey.webm: key frame of 16383x16383 does not match its track's 64x48; not decoded", kAtKeyFrame},
        // Strings the container parser would read whole, claiming 256 MB, in
        // elements that claim more (a segment of unknown size).
        {"bigCodec.webm", "numbered.webm",
         [](std::vector<uint8_t>& b)
         {
             SetWebmSize(b, {0x18, 0x53, 0x80, 0x67}, 0xFFFFFFFFFFFFFFull);
             for (const std::vector<uint8_t>& id : {std::vector<uint8_t>{0x16, 0x54, 0xAE, 0x6B}, {0xAE}})
                 SetWebmSize(b, id, 0xFFFFFFFFFFFFull);
             Patch(b, {0x86, 0x01, 0, 0, 0, 0, 0, 0, 0x05, 'V'}, {0x86, 0x01, 0, 0, 0, 0x10, 0, 0, 0, 'V'});
         },
         "WebM bigCodec.webm has no video track (the file ends early)", kAtLoad},
        {"bigDocType.webm", "numbered.webm",
         [](std::vector<uint8_t>& b)
         {
             SetWebmSize(b, {0x1A, 0x45, 0xDF, 0xA3}, 0xFFFFFFFFFFFFull);
             SetWebmSize(b, {0x42, 0x82}, 0x10000000ull);
         },
         nullptr, kNotAMovie},
    };
    struct SOutcome
    {
        int loaded = -1;
        int playedBeforeKey = 0; // frames 0 to 7 shown
        int playedPastKey = 0;   // a time from frame 8 on answered true
        int logged = 0;
        int decodeErrors = 0;
        int webm = 0;    // a WebM decoder was made
        int picture = 0; // the decoder knows a picture size
        long peakKb = 0;
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto bytes = ReadFixture(c.fixture);
        c.damage(bytes);
        AddFile(c.name, bytes);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(channel[0]);
            SOutcome outcome;
            const long before = ResidentKb();
            {
                LogCapture log;
                auto decoder = CreateMovieDecoder(c.name);
                outcome.webm = dynamic_cast<CWebmDecoder*>(decoder.get()) != nullptr;
                outcome.loaded = decoder && decoder->DoLoad();
                int w = 0, h = 0;
                outcome.picture = outcome.loaded && decoder->GetSize(w, h);
                auto texture = std::make_shared<CRecordingTexture>(64, 48);
                if (outcome.loaded)
                {
                    bool shown = true;
                    for (int n = 0; n < 8; ++n)
                        shown = shown && decoder->Update(float(n) / 10.0f, true) && decoder->Render(texture) &&
                                ReadDigits(*texture) == n;
                    outcome.playedBeforeKey = shown;
                    for (const float t : {0.85f, 1.5f, 0.9f})
                        outcome.playedPastKey += decoder->Update(t, true);
                }
                outcome.logged = c.message && log.Contains(c.message);
                outcome.decodeErrors = int(log.Count("Failed to decode") + log.Count("frames are lost"));
            }
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            outcome.peakKb = usage.ru_maxrss - before;
            const bool sent = write(channel[1], &outcome, sizeof outcome) == sizeof outcome;
            _exit(sent ? 0 : 1);
        }
        close(channel[1]);
        SOutcome outcome;
        const bool received = read(channel[0], &outcome, sizeof outcome) == sizeof outcome;
        close(channel[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(received && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
        EXPECT_EQ(outcome.loaded, c.when == kAtLoad ? 0 : 1);
        if (c.message)
        {
            EXPECT_EQ(outcome.logged, 1) << c.message;
        }
        EXPECT_EQ(outcome.decodeErrors, 0) << "refused before libvpx or libtheora decoded it";
        if (c.when == kNotAMovie)
        {
            EXPECT_EQ(outcome.webm, 0);
            EXPECT_EQ(outcome.picture, 0);
        }
        if (c.when == kAtKeyFrame)
        {
            EXPECT_EQ(outcome.playedBeforeKey, 1);
            EXPECT_EQ(outcome.playedPastKey, 0);
        }
        const long limitKb = long(3 * bytes.size() / 1024) + 64 * 1024;
        EXPECT_LT(outcome.peakKb, limitKb) << "peak memory grew by " << outcome.peakKb << " KB";
    }
}

TEST_F(MovieDecoderTest, OggAtTheSizeLimitLoads)
{
    auto bytes = ReadFixture("numbered.ogv");
    SetTheoraFrameSize(bytes, 256, 256);
    AddFile("limit.ogv", bytes);
    LogCapture log;
    auto decoder = CreateMovieDecoder("limit.ogv");
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->DoLoad());
    int w = 0, h = 0;
    ASSERT_TRUE(decoder->GetTextureSize(w, h));
    EXPECT_EQ(w, kMaxMovieSide);
    EXPECT_EQ(h, kMaxMovieSide);
    EXPECT_FALSE(log.Contains("unusable frame size"));
}
// The resource tools read a movie's frame size through the engine's
// decoders: WebM first, else Ogg Theora; a file neither opens gives none.
TEST_F(MovieDecoderTest, TheResourceToolsReadTheFrameSizeOfBothKinds)
{
    AddFixture("altref.webm");
    AddFixture("offset.ogv");
    CKelm::InstallSceneQueries();
    for (const char* name : {"altref.webm", "offset.ogv"})
    {
        SCOPED_TRACE(name);
        auto decoder = Load(name);
        ASSERT_NE(decoder, nullptr);
        int w = 0, h = 0;
        ASSERT_TRUE(decoder->GetSize(w, h));
        uint32_t width = 0, height = 0;
        EXPECT_TRUE(CVideoResourceInfo::ReadFrameSize(name, width, height));
        EXPECT_EQ(width, uint32_t(w));
        EXPECT_EQ(height, uint32_t(h));
    }
    uint32_t width = 7, height = 7;
    EXPECT_FALSE(CVideoResourceInfo::ReadFrameSize("absent.webm", width, height));
    EXPECT_EQ(width, 7u);
    CVideoResourceInfo::SetFrameSizeReader(nullptr);
}

} // namespace Tarvo::Test
