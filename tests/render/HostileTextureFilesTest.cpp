// Hostile picture and texture files, made here byte by byte, through the real
// loaders: the texture load of the null back end (which reads every format
// the devices read) and the readers and decoders with pixels as a device with
// texels uses them. Each file is refused with its log line, and the memory
// the refusal took is measured in a child process: its resident peak may grow
// by at most three times the file plus 64 MiB.
#include "render/PlainImage.h"
#include "render/null/NullRenderer.h"
#include "render/textures/TextureFiles.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"
#include "support/LogCapture.h"
#include "TextureFileFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
void PutBE32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (24 - 8 * i));
}

void AppendChunk(Bytes& png, const char* type, const Bytes& data)
{
    Bytes chunk(8, 0);
    PutBE32(chunk, 0, uint32_t(data.size()));
    std::memcpy(chunk.data() + 4, type, 4);
    Append(chunk, data);
    uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
    Bytes tail(4, 0);
    PutBE32(tail, 0, uint32_t(crc));
    Append(chunk, tail);
    Append(png, chunk);
}

// A PNG of the stated size, bit depth and colour type whose image data is the
// given zlib stream.
Bytes MakePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, const Bytes& idat)
{
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr(13, 0);
    PutBE32(ihdr, 0, width);
    PutBE32(ihdr, 4, height);
    ihdr[8] = depth;
    ihdr[9] = colourType;
    AppendChunk(png, "IHDR", ihdr);
    AppendChunk(png, "IDAT", idat);
    AppendChunk(png, "IEND", Bytes());
    return png;
}

// A zlib stream of zeroMiB MiB of zero bytes: one fully flushed deflate piece
// of 1 MiB (which refers to nothing before it) repeated, then a final empty
// block and the checksum of the whole.
Bytes ZlibZeros(uint32_t zeroMiB)
{
    const Bytes zeros(1u << 20, 0);
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    Bytes piece(1u << 16);
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = uInt(zeros.size());
    z.next_out = piece.data();
    z.avail_out = uInt(piece.size());
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    EXPECT_EQ(z.avail_in, 0u);
    const size_t flushed = std::min(piece.size(), piece.size() - z.avail_out);
    piece.erase(piece.begin() + long(flushed), piece.end());
    Bytes end(64);
    z.next_out = end.data();
    z.avail_out = uInt(end.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The checksum is left off here and written below for the whole stream.
    const size_t ended = end.size() - z.avail_out;
    end.erase(end.begin() + long(ended > 4 ? ended - 4 : 0), end.end());
    deflateEnd(&z);

    // The first piece carries the two zlib header bytes.
    Bytes stream(piece.begin(), piece.begin() + 2);
    const Bytes body(piece.begin() + 2, piece.end());
    for (uint32_t i = 0; i < zeroMiB; ++i)
        Append(stream, body);
    Append(stream, end);
    uLong adler = adler32(0, nullptr, 0);
    const uLong oneMiB = adler32(adler32(0, nullptr, 0), zeros.data(), uInt(zeros.size()));
    for (uint32_t i = 0; i < zeroMiB; ++i)
        adler = adler32_combine(adler, oneMiB, z_off_t(zeros.size()));
    Bytes sum(4, 0);
    PutBE32(sum, 0, uint32_t(adler));
    Append(stream, sum);
    return stream;
}

// A container header (version 1, one level) and one level record of stored
// bytes that claims raw bytes.
Bytes MakeTtexClaim(uint8_t kind, uint32_t format, uint16_t width, uint16_t height, uint32_t raw,
                    const Bytes& stored)
{
    Bytes b(28 + 8, 0);
    std::memcpy(b.data(), "TTEX", 4);
    b[4] = 1;
    b[6] = 1;
    PutLE32(b, 12, 28);
    b[16] = uint8_t(width);
    b[17] = uint8_t(width >> 8);
    b[18] = uint8_t(height);
    b[19] = uint8_t(height >> 8);
    b[20] = kTtexLz4;
    b[21] = kind;
    b[22] = 1;
    PutLE32(b, 24, format);
    PutLE32(b, 28, uint32_t(stored.size()));
    PutLE32(b, 32, raw);
    Append(b, stored);
    PutLE32(b, 8, uint32_t(b.size()));
    return b;
}

// A baseline JPEG's first segments: start of image and a frame header of the size.
Bytes MakeJpegHeader(uint16_t width, uint16_t height)
{
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08};
    b.push_back(uint8_t(height >> 8));
    b.push_back(uint8_t(height));
    b.push_back(uint8_t(width >> 8));
    b.push_back(uint8_t(width));
    Append(b, Bytes{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    Append(b, Bytes{0xFF, 0xD9});
    return b;
}

// A 24-bit BMP header of the size, with no rows.
Bytes MakeBmpHeader(int32_t width, int32_t height)
{
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLE32(b, 2, 54);
    PutLE32(b, 10, 54);
    PutLE32(b, 14, 40);
    PutLE32(b, 18, uint32_t(width));
    PutLE32(b, 22, uint32_t(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

// An uncompressed 32-bit TGA header of the size, with no pixels.
Bytes MakeTgaHeader(uint16_t width, uint16_t height)
{
    Bytes b(18, 0);
    b[2] = 2;
    b[12] = uint8_t(width);
    b[13] = uint8_t(width >> 8);
    b[14] = uint8_t(height);
    b[15] = uint8_t(height >> 8);
    b[16] = 32;
    return b;
}

// A GIF's header and screen descriptor of the size, then its trailer.
Bytes MakeGifHeader(uint16_t width, uint16_t height)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    b.push_back(uint8_t(width));
    b.push_back(uint8_t(width >> 8));
    b.push_back(uint8_t(height));
    b.push_back(uint8_t(height >> 8));
    Append(b, Bytes{0, 0, 0, 0x2C, 0, 0, 0, 0});
    b.push_back(uint8_t(width));
    b.push_back(uint8_t(width >> 8));
    b.push_back(uint8_t(height));
    b.push_back(uint8_t(height >> 8));
    Append(b, Bytes{0, 8, 0, 0x3B});
    return b;
}

struct Hostile
{
    std::string name;
    Bytes file;
    ETextureFile kind;   // the reader the file goes to
    const char* message; // the refusal's line holds this
};

std::vector<Hostile> HostileFiles()
{
    std::vector<Hostile> files;
    // 2 MiB of zlib that inflate to 2 GiB: what 16384 x 16384 pixels of 16-bit
    // red, green, blue and alpha need.
    files.push_back({"inflates.png", MakePng(16384, 16384, 16, 6, ZlibZeros(2048)), ETextureFile::Plain,
                     "has more than the 67108864 pixels a picture may have"});
    files.push_back({"empty-idat.png", MakePng(64, 64, 8, 6, Bytes()), ETextureFile::Plain,
                     "Failed to decode texture empty-idat.png: PNG error"});
    files.push_back({"empty-idat-1x1.png", MakePng(1, 1, 8, 6, Bytes()), ETextureFile::Plain,
                     "Failed to decode texture empty-idat-1x1.png: PNG error"});
    // 4 MiB whose LZ4 level claims 16384 x 16384 texels of 4 bytes.
    files.push_back({"claims.ttex", MakeTtexClaim(TtexKind::Raw, 0, 16384, 16384, 1u << 30, Bytes(4u << 20, 0x11)),
                     ETextureFile::Ttex, "a 16384x16384 level needs 1073741824 bytes, more than 268435456"});
    // 256 MiB of DXT5 blocks is a level the device takes, and 1.5 MiB could
    // expand to it; the LZ4 block itself is walked before memory is taken.
    files.push_back({"claims-dxt5.ttex",
                     MakeTtexClaim(TtexKind::Dds, FourCC('D', 'X', 'T', '5'), 16384, 16384, 1u << 28,
                                   Bytes(3u << 19, 0)),
                     ETextureFile::Ttex, "level 0 holds damaged LZ4 data"});
    files.push_back({"argb.dds", MakeDds(16384, 16384, "", Bytes()), ETextureFile::Dds,
                     "a 16384x16384 level needs 1073741824 bytes, more than 268435456"});
    files.push_back({"dxt5.dds", MakeDds(16384, 16384, "DXT5", Bytes(4096, 0)), ETextureFile::Dds,
                     "the DDS file is shorter than its 268435456 bytes of data"});
    files.push_back({"pvrtc.pvr", MakePvr(16384, 16384, 0x19, Bytes(4096, 0), 0, 0, 4), ETextureFile::Pvr,
                     "PVR: the file is shorter than its 134217728 bytes of pixel data"});
    // 32 MiB of PVRTC that would decode to 512 MiB of texels.
    files.push_back({"pvrtc-large.pvr", MakePvr(16384, 8192, 0x18, Bytes(32u << 20, 0), 0, 0, 2), ETextureFile::Pvr,
                     "a 16384x8192 level needs 536870912 bytes, more than 268435456"});
    files.push_back({"etc.pkm", MakePkm(16384, 16384, Bytes(4096, 0)), ETextureFile::Pkm,
                     "PKM: the file is shorter than its 134217728 bytes of ETC1 blocks"});
    files.push_back({"frame.jpg", MakeJpegHeader(16000, 16000), ETextureFile::Plain,
                     "(16000x16000) has more than the 67108864 pixels"});
    files.push_back({"rows.bmp", MakeBmpHeader(8192, 8192), ETextureFile::Plain,
                     "Failed to decode texture rows.bmp"});
    files.push_back({"pixels.tga", MakeTgaHeader(8192, 8192), ETextureFile::Plain,
                     "Texture pixels.tga (8192x8192) is larger than its 18 bytes can hold"});
    files.push_back({"screen.gif", MakeGifHeader(8000, 8000), ETextureFile::Plain,
                     "Texture screen.gif (8000x8000) is larger than its"});
    // A 16-bit grey PNM of one pixel: the image library read past its buffer
    // converting it to four channels.
    const std::string pnm16 = "P5 1 1 65535\n\x01\x02\x03";
    files.push_back({"sixteen.pnm", Bytes(pnm16.begin(), pnm16.end()), ETextureFile::Plain,
                     "Failed to decode texture sixteen.pnm: 16-bit PNM samples are not read"});
    // "P5" and 23 digits: the image library summed them past what an int holds.
    const std::string digits = "P512345678901234567890123";
    files.push_back({"digits.pnm", Bytes(digits.begin(), digits.end()), ETextureFile::Plain,
                     "Texture file digits.pnm is not an image that can be read: the PNM header has no width"});
    return files;
}

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length);
    return -1;
}

struct SChildResult
{
    int refused = 0;  // every road refused the file
    int logged = 0;   // every road logged the expected line
    long grownKiB = -1;
    char firstLine[200] = {};
};

// Runs the loads in a child process and answers what they did. The child's
// resident peak is reset (clear_refs 5) after the fork, so the growth counts
// only what the loads took.
SChildResult RunInChild(const std::function<bool(std::string&)>& roads)
{
    SChildResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0)
    {
        close(fds[0]);
        SChildResult out;
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        const long before = StatusKiB("VmRSS:");
        LogCapture log;
        std::string first;
        out.refused = roads(first) ? 1 : 0;
        out.logged = first.empty() ? 1 : 0;
        const long peak = StatusKiB("VmHWM:");
        out.grownKiB = before < 0 || peak < 0 ? -1 : peak - before;
        std::snprintf(out.firstLine, sizeof(out.firstLine), "%s",
                      log.Lines().empty() ? "(nothing logged)" : log.Lines().front().c_str());
        const ssize_t written = write(fds[1], &out, sizeof(out));
        _exit(written == ssize_t(sizeof(out)) ? 0 : 1);
    }
    close(fds[1]);
    if (child > 0)
    {
        if (read(fds[0], &result, sizeof(result)) != ssize_t(sizeof(result)))
            result = SChildResult();
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(fds[0]);
    return result;
}

class HostileTextureFiles : public testing::Test
{
protected:
    TextureFolder m_folder;
};
} // namespace

TEST_F(HostileTextureFiles, AreRefusedWithALineBeforeTakingTheirClaimedMemory)
{
    const std::vector<Hostile> files = HostileFiles();
    for (const Hostile& f : files)
        m_folder.Put(f.name, f.file);
    ASSERT_TRUE(m_folder.Mount());
    cNullRenderer renderer;
    ASSERT_TRUE(renderer.Init(nullptr, 64, 64));
    ASSERT_EQ(renderer.GetMaxTextureSize(), 16384);

    for (const Hostile& f : files)
    {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(SniffTextureFile(*std::make_shared<CGfxStream>(f.file.data(), uint32_t(f.file.size()))), f.kind);
        // Both roads in one child: each must refuse and log the line.
        const auto roads = [&](std::string& missing) -> bool
        {
            bool refused = true;
            {
                LogCapture log;
                cNullTexture texture;
                refused = !texture.Load(f.name) && refused;
                if (!log.Contains(f.message))
                    missing = "texture load";
            }
            LogCapture log;
            if (f.kind == ETextureFile::Plain)
            {
                SPlainImage image;
                refused = !DecodePlainImage(f.file.data(), f.file.size(), 16384, f.name, image) && refused;
            }
            else
            {
                STextureImage image;
                STextureCaps caps;
                const bool mipmaps = f.kind == ETextureFile::Ttex || f.kind == ETextureFile::Dds;
                refused = !ReadTextureFile(f.kind, f.name, caps, mipmaps, true, image) && refused;
            }
            if (!log.Contains(f.message) && missing.empty())
                missing = "reader with pixels";
            return refused;
        };
        const SChildResult result = RunInChild(roads);
        EXPECT_EQ(result.refused, 1);
        EXPECT_EQ(result.logged, 1) << "first line: " << result.firstLine;
        ASSERT_GE(result.grownKiB, 0) << "no measure came back";
        const long boundKiB = long(3 * f.file.size() / 1024) + 64 * 1024;
        EXPECT_LT(result.grownKiB, boundKiB) << "the refusal took " << result.grownKiB << " KiB";
    }
    renderer.Shutdown();
}

// The walk of an LZ4 block agrees with the decompressor on what it expands to,
// and refuses what cannot be decompressed, without writing anything.
TEST(Lz4BlockWalk, FindsTheOutputSizeOrRefusesTheBlock)
{
    Bytes pattern(5000);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t((i * 7) % 13);
    const Bytes zeros(1u << 20, 0);
    for (const Bytes* raw : std::initializer_list<const Bytes*>{&pattern, &zeros})
    {
        Bytes packed(LZ4Bound(uint32_t(raw->size())));
        const int size = LZ4CompressBlock(raw->data(), packed.data(), uint32_t(raw->size()), uint32_t(packed.size()));
        ASSERT_GT(size, 0);
        EXPECT_EQ(LZ4BlockOutputBytes(packed.data(), uint32_t(size), raw->size()), raw->size());
        EXPECT_EQ(LZ4BlockOutputBytes(packed.data(), uint32_t(size), raw->size() - 1), kLz4Damaged) << "over the limit";
        EXPECT_LE(raw->size(), uint64_t(size) * kLz4MaxExpansion);
        EXPECT_EQ(LZ4BlockOutputBytes(packed.data(), uint32_t(size - 1), raw->size()), kLz4Damaged) << "cut short";
    }
    struct Case
    {
        const char* what;
        Bytes block;
        uint64_t output;
    };
    // A sequence followed by 20 literals, so that it lies far from the block's
    // end (where the walk checks fewer bounds per sequence).
    const auto farFromTheEnd = [](Bytes block)
    {
        block.push_back(0xF0);
        block.push_back(20 - 15);
        block.insert(block.end(), 20, 'z');
        return block;
    };
    const Case cases[] = {
        {"a match far from the end", farFromTheEnd({0x10, 'a', 0x01, 0x00}), 1 + 4 + 20},
        {"offset 0 far from the end", farFromTheEnd({0x10, 'a', 0x00, 0x00}), kLz4Damaged},
        {"offset before the start far from the end", farFromTheEnd({0x20, 'a', 'b', 0x03, 0x00}), kLz4Damaged},
        {"a bad offset after good sequences", farFromTheEnd({0x10, 'a', 0x01, 0x00, 0x00, 0x09, 0x00}), kLz4Damaged},
        {"literals only", {0x30, 'a', 'b', 'c'}, 3},
        // The block's end as the format wants it: the last match 12 bytes or
        // more before the end of the output, the last bytes literals.
        {"a match, then literals", {0x10, 'a', 0x01, 0x00, 0x80, 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, 1 + 4 + 8},
        {"a long match",
         {0x1F, 'a', 0x01, 0x00, 0xFF, 0x05, 0x80, 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'},
         1 + 19 + 255 + 5 + 8},
        {"offset 0", {0x10, 'a', 0x00, 0x00, 0x10, 'b'}, kLz4Damaged},
        {"offset before the start", {0x10, 'a', 0x02, 0x00, 0x10, 'b'}, kLz4Damaged},
        {"ends with a match", {0x10, 'a', 0x01, 0x00}, kLz4Damaged},
        {"literal length past the end", {0xF0, 0xFF}, kLz4Damaged},
        {"literals past the end", {0x50, 'a'}, kLz4Damaged},
        {"offset cut", {0x10, 'a', 0x01}, kLz4Damaged},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LZ4BlockOutputBytes(c.block.data(), uint32_t(c.block.size()), 1u << 20), c.output) << c.what;
        if (c.output != kLz4Damaged)
        {
            Bytes out(size_t(c.output));
            EXPECT_TRUE(LZ4DecompressBlock(c.block.data(), uint32_t(c.block.size()), out.data(), uint32_t(c.output)))
                << c.what;
        }
    }
}
