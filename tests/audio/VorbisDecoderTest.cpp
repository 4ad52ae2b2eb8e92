// The Ogg Vorbis decoder against vorbisfile's own ov_read loop on the same
// files, piecewise reads and seeks, and the files it refuses.
#include "audio/VorbisDecoder.h"
#include "audio/DecoderTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// The whole file decoded by an ov_read loop alone (16-bit little-endian signed).
Bytes OvReadLoop(const std::string& path)
{
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return {};
    Bytes out;
    char buffer[4096];
    int section = 0;
    long got = 0;
    while ((got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0)
        out.insert(out.end(), buffer, buffer + got);
    ov_clear(&file);
    return out;
}
} // namespace

// Decoding through the decoder gives exactly the samples of an ov_read loop;
// the format is 16-bit with the stream's channels and rate.
TEST(VorbisDecoder, DecodesTheSamplesOfAnOvReadLoop)
{
    const std::string path = AudioFixture("vorbis_stereo.ogg");
    const Bytes expected = OvReadLoop(path);
    ASSERT_GT(expected.size(), 100000u);
    cVorbisDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(ReadFileBytes(path), "vorbis_stereo.ogg")));
    const WAVEFORMATEX format = decoder.GetFormat();
    EXPECT_EQ(format.wFormatTag, 1);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(decoder.GetSize(), expected.size());
    EXPECT_TRUE(ReadWhole(decoder) == expected);
    EXPECT_STREQ(decoder.GetName(), "OGG Vorbis Decoder");
}

// Pieces of odd sizes (ending inside frames), a rewind, and seeks into the
// middle of a frame all give the bytes of the whole decode.
TEST(VorbisDecoder, PiecewiseReadsAndSeeksEqualAWholeRead)
{
    const std::string path = AudioFixture("vorbis_stereo.ogg");
    const Bytes expected = OvReadLoop(path);
    cVorbisDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(ReadFileBytes(path))));
    EXPECT_TRUE(ReadInPieces(decoder, 1001) == expected);
    ASSERT_TRUE(decoder.Seek(0));
    EXPECT_TRUE(ReadInPieces(decoder, 3) == expected);
    ASSERT_TRUE(decoder.Seek(12345));
    EXPECT_TRUE(ReadInPieces(decoder, 7) == Bytes(expected.begin() + 12345, expected.end()));
    ASSERT_TRUE(decoder.Seek(uint32_t(expected.size())));
    uint8_t byte = 0;
    EXPECT_FALSE(decoder.Read(&byte, 1, nullptr));
    EXPECT_FALSE(decoder.Seek(uint32_t(expected.size()) + 1));
}

// A mono file of 1000 samples reports 2000 bytes of 16-bit mono.
TEST(VorbisDecoder, MonoThousandSamplesReportTwoThousandBytes)
{
    cVorbisDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(ReadFileBytes(AudioFixture("vorbis_mono1000.ogg")))));
    EXPECT_EQ(decoder.GetSize(), 2000u);
    EXPECT_EQ(decoder.GetFormat().nChannels, 1);
    EXPECT_EQ(decoder.GetFormat().nBlockAlign, 2);
    EXPECT_EQ(ReadWhole(decoder), OvReadLoop(AudioFixture("vorbis_mono1000.ogg")));
}

// Other kinds are refused quietly; an Ogg file without a Vorbis stream with a
// line; a truncated file decodes what it holds without reading past it.
TEST(VorbisDecoder, RefusesWhatItCannotDecode)
{
    cVorbisDecoder decoder;
    {
        LogCapture log;
        for (const char* name : {"pcm_list.wav", "ima4_mono.caf"})
        {
            const auto file = MemoryAudioFile(ReadFileBytes(AudioFixture(name)));
            EXPECT_FALSE(decoder.CanDecode(file)) << name;
            EXPECT_FALSE(decoder.Open(file)) << name;
        }
        EXPECT_TRUE(log.Lines().empty());
    }
    {
        LogCapture log;
        Bytes notVorbis = {'O', 'g', 'g', 'S'};
        notVorbis.resize(300, 0x5A);
        const auto file = MemoryAudioFile(notVorbis, "garbage.ogg");
        file->SeekTo(9);
        EXPECT_FALSE(decoder.CanDecode(file));
        EXPECT_EQ(file->Tell(), 9);
        EXPECT_FALSE(decoder.Open(file));
        EXPECT_EQ(file->Tell(), 9);
        EXPECT_EQ(log.Count("garbage.ogg"), 2u);
    }
    for (const size_t length : {size_t(60), size_t(3000), size_t(5000)})
    {
        SCOPED_TRACE(length);
        Bytes cut = ReadFileBytes(AudioFixture("vorbis_stereo.ogg"));
        cut.resize(length);
        cVorbisDecoder truncated;
        if (!truncated.Open(MemoryAudioFile(cut)))
            continue; // refused (logged): fine
        Bytes out(truncated.GetSize() + 64, 0xEE);
        uint32_t delivered = 0;
        truncated.Read(out.data(), truncated.GetSize(), &delivered);
        EXPECT_LE(delivered, truncated.GetSize());
        EXPECT_EQ(out[truncated.GetSize()], 0xEE);
    }
}
