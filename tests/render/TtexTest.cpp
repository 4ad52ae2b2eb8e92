// The engine's texture container: its exact bytes, the converters that write
// it, its reading into device levels, and the damaged containers it refuses.
#include "render/GfxFileSystem.h"
#include "render/RenderTypes.h"
#include "render/textures/TextureFiles.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"
#include "render/textures/TtexConverters.h"
#include "support/LogCapture.h"
#include "TextureFileFixtures.h"

#include <gtest/gtest.h>

#include <lz4.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// The stream gets a pointer and a size. Callers either keep the bytes in a named variable or use
// the stream inside the same full expression as the temporary, so the bytes outlive each use
// whether or not the stream copies them.
std::shared_ptr<CGfxStream> StreamOver(const Bytes& bytes)
{
    return std::make_shared<CGfxStream>(bytes.data(), uint32_t(bytes.size()));
}

// Steps a linear congruential generator in wrapping 32-bit arithmetic and keeps bits 16 to 23 of
// each state. Seed 1 becomes 0x41C67EA6 after one step, so the first byte is 0xC6. The same seed
// repeats the same bytes on each run, and a shorter pattern is a prefix of a longer one with that
// seed.
Bytes Pattern(size_t size, uint32_t seed = 1)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

// A one-level container written field by field.
Bytes MakeTtex(uint16_t w, uint16_t h, uint8_t kind, uint32_t format, const Bytes& stored, uint32_t raw,
               bool lz4 = false)
{
    // The fixed header takes 28 bytes and the record of the single level 8 more, so the stored
    // bytes begin at offset 36. The tests patch containers by these offsets, so a change to the
    // layout here must be carried into them.
    Bytes b(28 + 8, 0);
    std::memcpy(b.data(), "TTEX", 4);
    b[4] = 1;
    b[6] = 1;
    // The total size counts the header, the level record and the stored bytes. A reader compares
    // it with the real file length, so it must follow the stored size and not the raw one.
    PutLE32(b, 8, uint32_t(36 + stored.size()));
    PutLE32(b, 12, 28);
    // Width and height are 16-bit little-endian fields: 256 is stored as 0x00, 0x01.
    b[16] = uint8_t(w);
    b[17] = uint8_t(w >> 8);
    b[18] = uint8_t(h);
    b[19] = uint8_t(h >> 8);
    // This sets the flag and compresses nothing. A caller passing true must hand in bytes that are
    // already an LZ4 block.
    b[20] = lz4 ? 1 : 0;
    b[21] = kind;
    b[22] = 1;
    PutLE32(b, 24, format);
    PutLE32(b, 28, uint32_t(stored.size()));
    // The raw size comes from the caller and is not derived from the stored bytes, so a test can
    // make the two disagree with each other or with the picture size.
    PutLE32(b, 32, raw);
    Append(b, stored);
    return b;
}

// The level bytes of a read image, row after row.
Bytes LevelBytes(const STextureImage& image, size_t level = 0)
{
    const STextureLevel& l = image.levels.at(level);
    return Bytes(l.data, l.data + size_t(l.rowBytes) * l.rows);
}
} // namespace

TEST(TtexContainer, DxtFiveDdsConvertsToTheDocumentedBytes)
{
    // 256x128 DXT5 with 9 mipmap levels: one level of 64 x 32 blocks.
    const Bytes blocks = Pattern(32768 + 8192 + 2048);
    // The header announces nine levels but the data holds three. The conversion needs the first
    // alone: 64 x 32 blocks of 16 bytes are 32768 bytes, and the 36 bytes in front make 32804.
    const Bytes dds = MakeDds(256, 128, "DXT5", blocks, 9);
    Bytes out;
    ASSERT_TRUE(DDSToTtex(StreamOver(dds), false, out));
    ASSERT_EQ(out.size(), 32804u);
    // The total size reads 0x8024, which is 32804. The width bytes 0x00, 0x01 give 256, the level
    // count is 1 in spite of the source's nine, the format is the letters DXT5, and the stored and
    // raw sizes are both 0x8000 because nothing is compressed.
    const Bytes header = {0x54, 0x54, 0x45, 0x58, 0x01, 0x00, 0x01, 0x00, 0x24, 0x80, 0x00, 0x00, 0x1c, 0x00,
                          0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x02, 0x01, 0x00, 0x44, 0x58, 0x54, 0x35,
                          0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 36), header);
    EXPECT_EQ(Bytes(out.begin() + 36, out.end()), Bytes(blocks.begin(), blocks.begin() + 32768));
}

TEST(TtexContainer, SmallAndOddDdsSidesKeepEveryBlock)
{
    // Sides are rounded up to whole 4x4 blocks. A 2x2 picture still takes one DXT1 block of 8
    // bytes, and 6x6 takes two blocks each way, 4 x 8 = 32 bytes. Offset 32 holds the raw size of
    // the level.
    Bytes out;
    ASSERT_TRUE(DDSToTtex(StreamOver(MakeDds(2, 2, "DXT1", Pattern(8))), false, out));
    EXPECT_EQ(GetLE32(out, 32), 8u);
    // 6x6 covers 2x2 blocks: nothing is cut off.
    ASSERT_TRUE(DDSToTtex(StreamOver(MakeDds(6, 6, "DXT1", Pattern(32))), false, out));
    EXPECT_EQ(GetLE32(out, 32), 32u);
}

TEST(TtexContainer, DdsFormatsOutsideTheContainerAreRefused)
{
    // The three marker bytes go through every refused conversion below and are compared at the
    // end, so a converter that clears or partly fills its output before failing is caught.
    Bytes out = {1, 2, 3};
    Bytes rgb = MakeDds(4, 4, "", Pattern(64));
    // Offset 80 of a DDS file holds the pixel format flags, and 0x40 marks RGB without alpha. This
    // case is refused silently, unlike the ones that follow.
    PutLE32(rgb, 80, 0x40);
    {
        // The inner scope ends this capture before the next one starts, so the check for silence
        // covers this conversion alone.
        LogCapture log;
        EXPECT_FALSE(DDSToTtex(StreamOver(rgb), false, out));
        EXPECT_TRUE(log.Lines().empty());
    }
    Bytes otherAlpha = MakeDds(4, 4, "", Pattern(64));
    // Offset 104 is the alpha mask of the DDS pixel format. Moving alpha to the second byte gives
    // a 32-bit layout that is refused, this time with a log line.
    PutLE32(otherAlpha, 104, 0x0000ff00);
    LogCapture log;
    EXPECT_FALSE(DDSToTtex(StreamOver(otherAlpha), false, out));
    EXPECT_TRUE(log.Contains("Unsupported DDS format"));
    // A 4x4 DXT5 picture is one block of 16 bytes, so 15 bytes are short by exactly one.
    EXPECT_FALSE(DDSToTtex(StreamOver(MakeDds(4, 4, "DXT5", Pattern(15))), false, out));
    EXPECT_TRUE(log.Contains("DDS data is shorter"));
    // 70000 is above 65535, the largest value the container's 16-bit width field can hold, so a
    // plain narrowing would store a wrong width.
    EXPECT_FALSE(DDSToTtex(StreamOver(MakeDds(70000, 4, "DXT1", Pattern(8))), false, out));
    EXPECT_TRUE(log.Contains("DDS size 70000x4"));
    EXPECT_EQ(out, (Bytes{1, 2, 3})) << "a failed conversion leaves the output alone";
}

TEST(TtexContainer, ConvertTriesEachFormatFromTheSameStart)
{
    const Bytes pkm = MakePkm(8, 8, Pattern(32));
    const auto stream = StreamOver(pkm);
    Bytes out;
    // An 8x8 PKM picture has 2 x 2 blocks of 8 bytes, hence 32 bytes of data behind the 16-byte
    // PKM header. That header must not reach the container, which the comparison from offset 16
    // checks.
    ASSERT_TRUE(ConvertToTtex(stream, false, out));
    EXPECT_EQ(out[21], TtexKind::Etc);
    EXPECT_EQ(GetLE32(out, 24), 1u);
    EXPECT_EQ(GetLE32(out, 32), 32u);
    EXPECT_EQ(Bytes(out.begin() + 36, out.end()), Bytes(pkm.begin() + 16, pkm.end()));

    const Bytes pvr = MakePvr(4, 4, 0x10, Pattern(32), 0xf000);
    // The output of the previous conversion is reused, so success must replace it completely. The
    // data is compressed here, and therefore just the header fields are compared.
    ASSERT_TRUE(ConvertToTtex(StreamOver(pvr), true, out));
    EXPECT_EQ(out[21], TtexKind::Pvr);
    EXPECT_EQ(GetLE32(out, 24), 0x80000000u) << "code 0 with the alpha-mask bit";

    const Bytes text(300, 'x');
    const auto plain = StreamOver(text);
    EXPECT_FALSE(ConvertToTtex(plain, false, out));
    // After every format has turned the file down, the stream stands at its start again, so a
    // caller can pass it on to another reader without seeking.
    EXPECT_EQ(plain->GetPosition(), 0u);
    EXPECT_FALSE(ConvertToTtex(StreamOver(Bytes()), false, out));
}

TEST(TtexContainer, ProbeReportsTheSizeOfWholeContainersOnly)
{
    Bytes ttex = MakeTtex(6, 2, TtexKind::Raw, 0, Pattern(48), 48);
    auto stream = StreamOver(ttex);
    int w = 0, h = 0;
    ASSERT_TRUE(ProbeTtexSize(stream, &w, &h));
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 2);
    // Probing must not move the stream, because the caller still has the whole file to read.
    EXPECT_EQ(stream->GetPosition(), 0u);
    // One extra byte makes the file 85 bytes long while its header still says 84, so it no longer
    // counts as a whole container.
    ttex.push_back(0);
    EXPECT_FALSE(ProbeTtexSize(StreamOver(ttex), &w, &h));
}

// The converters' output, read back, gives the same device levels as the source file read directly.
TEST(TtexContainer, ConvertedContainersReadLikeTheirSources)
{
    struct Case
    {
        const char* what;
        Bytes file;
        // One signature for all direct readers, so that the loop can call any of them. The lambdas
        // capture nothing and therefore convert to this plain function pointer.
        bool (*direct)(const std::string&, ITextureSource&, const STextureCaps&, bool, bool, STextureImage&);
    };
    // The adapters hide the different parameter lists. The first flag is ignored, this one passing
    // a fixed false in its place, and the second is handed on.
    const auto dds = [](const std::string& n, ITextureSource& s, const STextureCaps& c, bool, bool p,
                        STextureImage& i) { return ReadDdsTexture(n, s, c, false, p, i); };
    const auto pvr = [](const std::string& n, ITextureSource& s, const STextureCaps& c, bool, bool p,
                        STextureImage& i) { return ReadPvrTexture(n, s, c, p, i); };
    const auto pkm = [](const std::string& n, ITextureSource& s, const STextureCaps& c, bool, bool p,
                        STextureImage& i) { return ReadPkmTexture(n, s, c, p, i); };
    // The sizes of the data are exact for each format, odd sides included: 5x3 at one byte per
    // pixel is 15 bytes, and 8x12 in ETC blocks is 2 x 3 x 8 = 48.
    const Case cases[] = {
        {"DDS DXT1", MakeDds(16, 8, "DXT1", Pattern(64)), dds},
        {"DDS DXT5", MakeDds(8, 8, "DXT5", Pattern(64)), dds},
        {"DDS ARGB", MakeDds(4, 3, "", Pattern(48)), dds},
        {"PVR 4444", MakePvr(4, 2, 0x10, Pattern(16)), pvr},
        {"PVR 8888", MakePvr(3, 2, 0x12, Pattern(24)), pvr},
        {"PVR I8", MakePvr(5, 3, 0x16, Pattern(15)), pvr},
        {"PVRTC 4", MakePvr(8, 8, 0x19, Pattern(32), 0, 0, 4), pvr},
        {"PVRTC 2", MakePvr(16, 8, 0x18, Pattern(32), 0, 0, 2), pvr},
        {"PKM", MakePkm(8, 12, Pattern(48)), pkm},
    };
    const STextureCaps caps;
    for (const Case& c : cases)
    {
        for (const bool compress : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (compress ? " with LZ4" : " raw"));
            Bytes ttex;
            ASSERT_TRUE(ConvertToTtex(StreamOver(c.file), compress, ttex));
            // The flag follows the request alone, even for pattern bytes that hardly shrink.
            EXPECT_EQ(ttex[20], compress ? 1 : 0);
            STextureImage viaTtex;
            // Stored mipmap levels are asked for here and not in the direct read. The results
            // still match because the converters write one level, which the check of the level
            // count confirms.
            ASSERT_TRUE(ReadTtexTexture("t", ttex.data(), ttex.size(), caps, true, true, viaTtex));
            CTextureMemorySource source(c.file.data(), c.file.size());
            STextureImage direct;
            ASSERT_TRUE(c.direct("d", source, caps, false, true, direct));
            EXPECT_EQ(viaTtex.format, direct.format);
            EXPECT_EQ(viaTtex.width, direct.width);
            EXPECT_EQ(viaTtex.height, direct.height);
            ASSERT_EQ(viaTtex.levels.size(), 1u);
            EXPECT_EQ(LevelBytes(viaTtex), LevelBytes(direct));
        }
    }
}

TEST(TtexContainer, RawLevelsAreCopiedRowByRowIntoWiderPitches)
{
    const Bytes pixels = Pattern(6 * 2 * 4);
    const Bytes ttex = MakeTtex(6, 2, TtexKind::Raw, 0, pixels, 48);
    STextureImage image;
    ASSERT_TRUE(ReadTtexTexture("t", ttex.data(), ttex.size(), STextureCaps(), false, true, image));
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(image.levels[0].rowBytes, 24u);
    EXPECT_EQ(image.levels[0].rows, 2u);
    EXPECT_EQ(image.memorySize, 48u);
    // The fill value makes untouched bytes visible. With a pitch of 32, row 0 takes bytes 0 to 23
    // and row 1 takes bytes 32 to 55, so byte 24 is the first one of the padding.
    Bytes device(32 * 2, 0xEE);
    CopyLevelRows(image.levels[0], device.data(), 32, 2);
    EXPECT_EQ(Bytes(device.begin(), device.begin() + 24), Bytes(pixels.begin(), pixels.begin() + 24));
    EXPECT_EQ(device[24], 0xEE) << "the pitch's padding is left alone";
    EXPECT_EQ(Bytes(device.begin() + 32, device.begin() + 56), Bytes(pixels.begin() + 24, pixels.end()));
}

// Stored levels keep their rows as the source has them: DXT levels in rows of
// 4x4 blocks, "ARGB" in rows of width x 4 bytes. Each reaches a device level
// row by row under a wider pitch and at once under an equal one.
TEST(TtexContainer, StoredLevelsAreCopiedInRowsOfBlocksOrPixels)
{
    // The expected rows follow from the block size: 16 pixels are 4 blocks, which is 32 bytes in
    // DXT1 and 64 in DXT5. A picture 8 pixels high has two rows of DXT5 blocks, while ARGB keeps
    // one row per pixel line.
    const struct
    {
        const char* what;
        uint16_t width, height;
        uint32_t format;
        uint32_t rowBytes, rows;
    } cases[] = {
        {"16x16 DXT1", 16, 16, FourCC('D', 'X', 'T', '1'), 32, 4},
        {"16x8 DXT5", 16, 8, FourCC('D', 'X', 'T', '5'), 64, 2},
        {"8x4 ARGB", 8, 4, FourCC('A', 'R', 'G', 'B'), 32, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes raw = Pattern(size_t(c.rowBytes) * c.rows, c.rowBytes);
        const Bytes ttex = MakeTtex(c.width, c.height, TtexKind::Dds, c.format, raw, uint32_t(raw.size()));
        STextureImage image;
        ASSERT_TRUE(ReadTtexTexture("t", ttex.data(), ttex.size(), STextureCaps(), false, true, image));
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.levels[0].rowBytes, c.rowBytes);
        EXPECT_EQ(image.levels[0].rows, c.rows);
        EXPECT_EQ(image.memorySize, raw.size());
        // An equal pitch and a wider one are both tried, since a copy in one piece is right for
        // the first and would shift every row after row 0 in the second.
        for (const uint32_t pitch : {c.rowBytes, c.rowBytes + 16})
        {
            Bytes device(size_t(pitch) * c.rows, 0xEE);
            CopyLevelRows(image.levels[0], device.data(), pitch, c.rows);
            for (uint32_t row = 0; row < c.rows; ++row)
            {
                const auto at = device.begin() + long(row) * long(pitch);
                EXPECT_EQ(Bytes(at, at + long(c.rowBytes)),
                          Bytes(raw.begin() + long(row) * long(c.rowBytes),
                                raw.begin() + long(row + 1) * long(c.rowBytes)))
                    << "pitch " << pitch << ", row " << row;
                if (pitch > c.rowBytes)
                {
                    EXPECT_EQ(at[long(c.rowBytes)], 0xEE) << "the pitch's padding is left alone";
                }
            }
        }
    }
}

TEST(TtexContainer, PowerOfTwoDevicesRefuseOtherSizesAndSayWhyForStoredFormats)
{
    STextureCaps pow2;
    // This describes a device that takes power-of-two sides alone. Width 6 fails that and 8x2
    // passes, because the sides need not be equal.
    pow2.nonPow2 = false;
    // Raw pixels are not padded: the device refuses the size without a word.
    const Bytes raw = MakeTtex(6, 2, TtexKind::Raw, 0, Pattern(48), 48);
    STextureImage image;
    {
        LogCapture log;
        EXPECT_FALSE(ReadTtexTexture("raw.ttex", raw.data(), raw.size(), pow2, false, true, image));
        // The message after the check is evaluated only on failure, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
    const Bytes square = MakeTtex(8, 2, TtexKind::Raw, 0, Pattern(64), 64);
    ASSERT_TRUE(ReadTtexTexture("square.ttex", square.data(), square.size(), pow2, false, true, image));
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 2u);

    Bytes dds;
    // The same device limit is met here through a container of the DDS kind, where the refusal has
    // to name the file and its size.
    ASSERT_TRUE(DDSToTtex(StreamOver(MakeDds(100, 60, "", Pattern(100 * 60 * 4))), false, dds));
    LogCapture log;
    EXPECT_FALSE(ReadTtexTexture("door.ttex", dds.data(), dds.size(), pow2, false, true, image));
    EXPECT_TRUE(log.Contains("Can't load texture door.ttex (100x60), graphic driver support only power of 2 textures"));
}

TEST(TtexContainer, VersionsAboveOneAreRefusedWithTheirMessage)
{
    Bytes ttex = MakeTtex(1, 1, TtexKind::Raw, 0, Pattern(4), 4);
    // Everything else in the container is valid, so the version byte is the one possible reason
    // for the refusal.
    ttex[4] = 2;
    LogCapture log;
    STextureImage image;
    EXPECT_FALSE(ReadTtexTexture("v2.ttex", ttex.data(), ttex.size(), STextureCaps(), false, true, image));
    EXPECT_TRUE(log.Contains("Can't load texture 'v2.ttex', only versions up to 1 are supported, file version is 2"));
}

TEST(TtexContainer, MipmapLevelsHalveAndEachIsChecked)
{
    // A 4x4 raw container with three levels: 64, 16 and 4 bytes.
    Bytes b(28, 0);
    std::memcpy(b.data(), "TTEX", 4);
    b[4] = 1;
    b[6] = 1;
    PutLE32(b, 12, 28);
    b[16] = 4;
    b[18] = 4;
    b[21] = TtexKind::Raw;
    b[22] = 3;
    // Each level is its 8-byte record followed directly by its data, so the next record's position
    // depends on the stored size before it. Level 1 therefore starts at 28 + 8 + 64 = 100, and its
    // raw size lies at 104.
    for (uint32_t bytes : {64u, 16u, 4u})
    {
        Bytes record(8, 0);
        PutLE32(record, 0, bytes);
        PutLE32(record, 4, bytes);
        Append(b, record);
        Append(b, Pattern(bytes, bytes));
    }
    // The total can be written only after the last level is appended: 28 + 3 x 8 + 84 = 136 bytes.
    PutLE32(b, 8, uint32_t(b.size()));
    STextureImage image;
    ASSERT_TRUE(ReadTtexTexture("m", b.data(), b.size(), STextureCaps(), true, true, image));
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(image.levels[2].width, 1u);
    EXPECT_EQ(image.memorySize, 84u);
    // The file brings its own smaller levels, so the device must not be told to generate them.
    EXPECT_FALSE(image.generateMipmaps);
    // The same file read without mipmaps gives level 0 alone and ignores the rest.
    ASSERT_TRUE(ReadTtexTexture("m", b.data(), b.size(), STextureCaps(), false, true, image));
    EXPECT_EQ(image.levels.size(), 1u);
    // Level 1 claims the size of level 0.
    PutLE32(b, 28 + 8 + 64 + 4, 64);
    LogCapture log;
    EXPECT_FALSE(ReadTtexTexture("m", b.data(), b.size(), STextureCaps(), true, true, image));
    EXPECT_TRUE(log.Contains("Can't load texture 'm': level 1 (2x2) stores 16 bytes of 64, its size needs 16"));
    // The image still held a level from the read before, so this also checks that a failed read
    // empties it.
    EXPECT_TRUE(image.levels.empty());
}

// Damaged containers: each is refused with its line (or silently where the
// container is not recognised at all), whatever it would have cost to load.
TEST(TtexContainer, DamagedContainersAreRefused)
{
    const Bytes pixels = Pattern(16 * 16 * 4);
    // The bound is the worst-case size for this input, so compression cannot fail for lack of
    // room. The buffer is then cut to the size the compressor returns.
    Bytes packed(LZ4_compressBound(int(pixels.size())));
    packed.resize(size_t(LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()),
                                              reinterpret_cast<char*>(packed.data()), int(pixels.size()),
                                              int(packed.size()))));
    const Bytes good = MakeTtex(16, 16, TtexKind::Raw, 0, pixels, 1024);
    const Bytes goodLz4 = MakeTtex(16, 16, TtexKind::Raw, 0, packed, 1024, true);
    {
        // Both undamaged files must load first. Otherwise the refusals below could come from a
        // flaw shared by all cases and not from the one change in each.
        STextureImage image;
        ASSERT_TRUE(ReadTtexTexture("good", good.data(), good.size(), STextureCaps(), true, true, image));
        ASSERT_TRUE(ReadTtexTexture("good", goodLz4.data(), goodLz4.size(), STextureCaps(), true, true, image));
        EXPECT_EQ(LevelBytes(image), pixels);
    }
    struct Case
    {
        std::string what;
        Bytes file;
        const char* message; // null: refused without a line
    };
    std::vector<Case> cases;
    // The good file is 1060 bytes. The cuts fall inside the header, at its end, inside the level
    // record, at its end and within the data, down to one missing byte. The header still claims
    // 1060, so none of them counts as a container and no line is logged.
    for (size_t cut : {0u, 10u, 27u, 28u, 35u, 36u, 600u, 1059u})
    {
        Bytes truncated(good.begin(), good.begin() + long(cut));
        cases.push_back({"cut at " + std::to_string(cut), truncated, nullptr});
    }
    for (size_t cut : {36u, 100u})
    {
        Bytes truncated(good.begin(), good.begin() + long(cut));
        // With the total size corrected, the file is recognised as a container. The missing data
        // is then found at the level itself, and the refusal gets a message.
        PutLE32(truncated, 8, uint32_t(truncated.size()));
        cases.push_back({"cut at " + std::to_string(cut) + " with its total size", truncated,
                         "level 0 runs past the end of the file"});
    }
    Bytes lying = good;
    PutLE32(lying, 8, uint32_t(good.size() + 1));
    cases.push_back({"total size one byte long", lying, nullptr});
    Bytes headerSize = good;
    PutLE32(headerSize, 12, 20);
    cases.push_back({"header size 20", headerSize, nullptr});
    Bytes bigLevel = good;
    // The stored data is untouched and 16 x 16 x 4 is 1024, so the claim of 4096 contradicts the
    // picture size.
    PutLE32(bigLevel, 32, 4096);
    cases.push_back({"raw size of a larger level", bigLevel, "stores 1024 bytes of 4096, its size needs 1024"});
    Bytes zero = good;
    zero[16] = 0;
    zero[17] = 0;
    cases.push_back({"zero width", zero, "size 0x16 is outside 1..16384"});
    Bytes huge = good;
    huge[16] = 0xff;
    huge[17] = 0xff;
    cases.push_back({"65535 wide", huge, "size 65535x16 is outside 1..16384"});
    Bytes levels = good;
    // A 16x16 texture halves through 16, 8, 4, 2 and 1, which is five levels; a sixth has no size
    // left.
    levels[22] = 6;
    cases.push_back({"six levels of 16x16", levels, "6 levels do not fit a 16x16 texture"});
    Bytes noLevels = good;
    noLevels[22] = 0;
    cases.push_back({"no levels", noLevels, "0 levels do not fit"});
    Bytes kind = good;
    kind[21] = 5;
    // Stored and raw size agree at 8 bytes, so comparing them with each other is not enough: one
    // DXT3 block needs 16.
    cases.push_back({"kind 5", kind, "kind 5 with format 0x00000000 is not supported"});
    cases.push_back({"DXT3 blocks of the wrong size", MakeTtex(4, 4, TtexKind::Dds, FourCC('D', 'X', 'T', '3'),
                                                               Pattern(8), 8),
                     "stores 8 bytes of 8, its size needs 16"});
    // The claim of 1020 bytes already contradicts the 1024 that 16x16 needs, so the size check
    // answers. The entry is added with a placeholder, and its file and message are replaced just
    // after.
    Bytes expands = goodLz4;
    PutLE32(expands, 32, 1020);
    cases.push_back({"LZ4 expanding past its raw size", MakeTtex(16, 16, TtexKind::Raw, 0, packed, 1024, true), nullptr});
    cases.back().file = expands;
    cases.back().message = "stores";
    {
        // A valid LZ4 block of 1024 bytes whose header claims a 16x15 level of 960 bytes.
        Bytes shorter = MakeTtex(16, 15, TtexKind::Raw, 0, packed, 960, true);
        cases.push_back({"LZ4 data longer than its raw size", shorter, "level 0 holds damaged LZ4 data"});
    }
    // The header and all sizes stay valid while the payload is overwritten, so the fault can show
    // up only when the block is decoded.
    Bytes garbage = goodLz4;
    for (size_t i = 36; i < garbage.size(); ++i)
        garbage[i] = 0xff;
    cases.push_back({"LZ4 garbage", garbage, "level 0 holds damaged LZ4 data"});
    // 1024 x 1024 x 4 is exactly 4194304, so the claim fits the picture. LZ4 expands at most about
    // 255 times, which 8 stored bytes cannot stretch that far, and the message is the one about
    // sizes, not about damaged data.
    Bytes wideRatio = MakeTtex(1024, 1024, TtexKind::Raw, 0, Bytes(8, 0), 4u << 20, true);
    cases.push_back({"4 MiB claimed from 8 stored bytes", wideRatio, "stores 8 bytes of 4194304"});

    for (const Case& c : cases)
    {
        // Log and image are new for each case, so neither a message nor a level can carry over
        // from the case before.
        LogCapture log;
        STextureImage image;
        EXPECT_FALSE(ReadTtexTexture("bad.ttex", c.file.data(), c.file.size(), STextureCaps(), true, true, image))
            << c.what;
        EXPECT_TRUE(image.levels.empty()) << c.what;
        if (c.message)
            EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
        else
            EXPECT_TRUE(log.Lines().empty()) << c.what;
    }
}

TEST(TtexContainer, LevelsOfAnUncompressedContainerStayInTheFile)
{
    const Bytes ttex = MakeTtex(4, 4, TtexKind::Raw, 0, Pattern(64), 64);
    STextureImage image;
    ASSERT_TRUE(ReadTtexTexture("t", ttex.data(), ttex.size(), STextureCaps(), false, true, image));
    // The level points into the caller's buffer behind the 36 header bytes and nothing is copied.
    // The file's bytes must therefore stay alive and unmoved for as long as the image is used.
    EXPECT_EQ(image.levels[0].data, ttex.data() + 36);
    EXPECT_TRUE(image.storage.empty());
}
