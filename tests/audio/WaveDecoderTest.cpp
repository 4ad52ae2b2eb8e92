// The WAVE decoder: chunk walk, the data it delivers, piecewise reads and
// seeks, and the malformed files it refuses.
#include "audio/WaveDecoder.h"
#include "audio/DecoderTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// PCM bytes 0, 1, 2, ... of the given length.
Bytes Ramp(size_t length)
{
    Bytes out(length);
    for (size_t i = 0; i < length; ++i)
        out[i] = uint8_t(i * 7 + 3);
    return out;
}

Bytes StereoWave(const Bytes& pcm)
{
    return RiffWave({RiffChunk("fmt ", FormatBody(1, 2, 44100, 4, 16)), RiffChunk("data", pcm)});
}
} // namespace

// A file made by an independent tool (with a "LIST" chunk between "fmt " and
// "data") opens with the format as stored and delivers its data chunk.
TEST(WaveDecoder, DeliversTheDataChunkOfAToolMadeFile)
{
    const Bytes bytes = ReadFileBytes(AudioFixture("pcm_list.wav"));
    ASSERT_FALSE(bytes.empty());
    cWaveDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(bytes, "pcm_list.wav")));
    const WAVEFORMATEX format = decoder.GetFormat();
    EXPECT_EQ(format.wFormatTag, 1);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.nBlockAlign, 2);
    EXPECT_EQ(format.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    const Bytes data = RiffChunkBody(bytes, "data");
    ASSERT_EQ(data.size(), 2000u);
    EXPECT_EQ(decoder.GetSize(), 2000u);
    EXPECT_EQ(ReadWhole(decoder), data);
    EXPECT_STREQ(decoder.GetName(), "Wave Decoder");
}

// Chunks before "fmt " and before "data" are walked, odd ones with their pad
// byte; a stereo 16-bit file reports alignment 4 and 176400 bytes a second.
TEST(WaveDecoder, WalksChunksWithTheirPadBytes)
{
    const Bytes pcm = Ramp(400);
    const Bytes bytes = RiffWave({RiffChunk("LIST", Bytes(5, 'x')), RiffChunk("fmt ", FormatBody(1, 2, 44100, 4, 16)),
                                  RiffChunk("junk", Bytes(3, 'y')), RiffChunk("data", pcm)});
    cWaveDecoder decoder;
    const auto file = MemoryAudioFile(bytes);
    ASSERT_TRUE(decoder.CanDecode(file));
    ASSERT_TRUE(decoder.Open(file));
    EXPECT_EQ(decoder.GetFormat().nBlockAlign, 4);
    EXPECT_EQ(decoder.GetFormat().nAvgBytesPerSec, 176400u);
    EXPECT_EQ(ReadWhole(decoder), pcm);
}

// A "data" size of 0xFFFFFFFF (a recorder that could not patch it) runs to
// the end of the file; a partial last frame is dropped.
TEST(WaveDecoder, DataOfUnknownSizeRunsToTheEndOfTheFile)
{
    const Bytes pcm = Ramp(402);
    const Bytes bytes = RiffWave({RiffChunk("fmt ", FormatBody(1, 2, 44100, 4, 16)),
                                  RiffChunk("data", pcm, false, 0xFFFFFFFF)});
    cWaveDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(bytes)));
    EXPECT_EQ(decoder.GetSize(), 400u);
    EXPECT_EQ(ReadWhole(decoder), Bytes(pcm.begin(), pcm.begin() + 400));
}

// Reading in pieces of any size, rewinding and reading again, and seeking
// into the middle of a frame all give the bytes of one whole read.
TEST(WaveDecoder, PiecewiseReadsAndSeeksEqualAWholeRead)
{
    const Bytes pcm = Ramp(4000);
    const auto file = MemoryAudioFile(StereoWave(pcm));
    cWaveDecoder decoder;
    ASSERT_TRUE(decoder.Open(file));
    EXPECT_EQ(ReadInPieces(decoder, 333), pcm);
    // At the end: nothing left, a request fails, an empty one succeeds.
    uint8_t byte = 0;
    uint32_t delivered = 7;
    EXPECT_FALSE(decoder.Read(&byte, 1, &delivered));
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(decoder.Read(&byte, 0, &delivered));
    ASSERT_TRUE(decoder.Seek(0));
    EXPECT_EQ(ReadInPieces(decoder, 4096), pcm);
    ASSERT_TRUE(decoder.Seek(1001));
    EXPECT_EQ(ReadInPieces(decoder, 64), Bytes(pcm.begin() + 1001, pcm.end()));
    EXPECT_TRUE(decoder.Seek(4000));
    EXPECT_FALSE(decoder.Seek(4001));
    // A refused seek leaves the position: the read goes on from the end.
    EXPECT_FALSE(decoder.Read(&byte, 1, &delivered));
}

// 8, 24 and 32 bits are delivered as stored.
TEST(WaveDecoder, AcceptsEachSupportedBitDepth)
{
    for (const uint16_t bits : {8, 16, 24, 32})
    {
        SCOPED_TRACE(bits);
        const uint16_t align = uint16_t(2 * bits / 8);
        const Bytes pcm = Ramp(size_t(align) * 50);
        cWaveDecoder decoder;
        ASSERT_TRUE(
            decoder.Open(MemoryAudioFile(RiffWave({RiffChunk("fmt ", FormatBody(1, 2, 8000, align, bits)),
                                                   RiffChunk("data", pcm)}))));
        EXPECT_EQ(decoder.GetFormat().wBitsPerSample, bits);
        EXPECT_EQ(ReadWhole(decoder), pcm);
    }
}

// Files of another kind are refused quietly: the next decoder may take them.
TEST(WaveDecoder, RefusesOtherKindsQuietly)
{
    LogCapture log;
    cWaveDecoder decoder;
    for (const char* name : {"vorbis_stereo.ogg", "ima4_mono.caf"})
    {
        const auto file = MemoryAudioFile(ReadFileBytes(AudioFixture(name)));
        ASSERT_TRUE(file->IsOpen());
        EXPECT_FALSE(decoder.CanDecode(file)) << name;
        EXPECT_FALSE(decoder.Open(file)) << name;
    }
    EXPECT_FALSE(decoder.CanDecode(MemoryAudioFile(Bytes{'R', 'I', 'F'})));
    EXPECT_TRUE(log.Lines().empty());
}

// Every malformed WAVE file is refused by probe and open with a line that
// says why, and the file stays where it was.
TEST(WaveDecoder, RefusesMalformedFilesWithALogLine)
{
    const Bytes pcm = Ramp(64);
    const Bytes fmt = RiffChunk("fmt ", FormatBody(1, 2, 44100, 4, 16));
    std::vector<Bytes> manyChunks;
    for (int i = 0; i < 300; ++i)
        manyChunks.push_back(RiffChunk("LIST", Bytes(2, 0)));
    manyChunks.push_back(fmt);
    manyChunks.push_back(RiffChunk("data", pcm));
    Bytes truncated = StereoWave(pcm);
    truncated.resize(truncated.size() - 10);
    Bytes truncatedHeader = StereoWave(pcm);
    truncatedHeader.resize(30);

    struct SCase
    {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    const SCase cases[] = {
        {"zero channels", RiffWave({RiffChunk("fmt ", FormatBody(1, 0, 44100, 0, 16)), RiffChunk("data", pcm)}),
         "has no channels"},
        {"zero alignment", RiffWave({RiffChunk("fmt ", FormatBody(1, 2, 44100, 0, 16)), RiffChunk("data", pcm)}),
         "block alignment 0"},
        {"wrong alignment", RiffWave({RiffChunk("fmt ", FormatBody(1, 2, 44100, 2, 16)), RiffChunk("data", pcm)}),
         "block alignment 2"},
        {"zero rate", RiffWave({RiffChunk("fmt ", FormatBody(1, 2, 0, 4, 16)), RiffChunk("data", pcm)}),
         "sample rate of 0"},
        {"12 bits", RiffWave({RiffChunk("fmt ", FormatBody(1, 1, 44100, 2, 12)), RiffChunk("data", pcm)}),
         "12 bits per sample"},
        {"0 bits", RiffWave({RiffChunk("fmt ", FormatBody(1, 1, 44100, 0, 0)), RiffChunk("data", pcm)}),
         "0 bits per sample"},
        {"float", RiffWave({RiffChunk("fmt ", FormatBody(3, 1, 44100, 4, 32)), RiffChunk("data", pcm)}),
         "format tag 3"},
        {"extensible", RiffWave({RiffChunk("fmt ", FormatBody(0xFFFE, 1, 44100, 2, 16)), RiffChunk("data", pcm)}),
         "format tag 65534"},
        {"short format chunk", RiffWave({RiffChunk("fmt ", Bytes(10, 1)), RiffChunk("data", pcm)}),
         "format chunk of 10 bytes"},
        {"lying format size", RiffWave({RiffChunk("fmt ", FormatBody(1, 2, 44100, 4, 16), true, 0x7FFFFFF0)}),
         "runs past the end"},
        {"lying chunk before data", RiffWave({fmt, RiffChunk("LIST", Bytes(4, 0), true, 100000), RiffChunk("data", pcm)}),
         "runs past the end"},
        {"lying data size", RiffWave({fmt, RiffChunk("data", pcm, true, 1000000)}), "but the file holds 64"},
        {"truncated data", truncated, "but the file holds 54"},
        {"truncated header", truncatedHeader, "format chunk of 16 bytes runs past the end"},
        {"no data", RiffWave({fmt}), "no 'data' chunk"},
        {"no format", RiffWave({RiffChunk("data", pcm)}), "no 'fmt ' chunk"},
        {"empty data", RiffWave({fmt, RiffChunk("data", Bytes(3, 0))}), "holds no sample frames"},
        {"300 chunks before the format", RiffWave(manyChunks), "within 256 chunks"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto file = MemoryAudioFile(c.bytes, c.name);
        ASSERT_EQ(file->SeekTo(5), 0);
        cWaveDecoder decoder;
        EXPECT_FALSE(decoder.CanDecode(file));
        EXPECT_EQ(file->Tell(), 5);
        EXPECT_FALSE(decoder.Open(file));
        EXPECT_EQ(file->Tell(), 5);
        EXPECT_EQ(decoder.GetSize(), 0u);
        EXPECT_EQ(log.Count(c.logged), 2u) << (log.Lines().empty() ? "" : log.Lines().front());
        EXPECT_EQ(log.Count(c.name), 2u);
    }
}
