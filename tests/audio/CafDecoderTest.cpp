// The CAF decoder: Apple Lossless against its source WAVE, IMA4 against a
// reference decode written here from the published IMA ADPCM tables and
// against values worked out by hand, piecewise reads and seeks, and the
// malformed files it refuses.
#include "audio/CafDecoder.h"
#include "audio/DecoderTestSupport.h"
#include "audio/WaveDecoder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// Reference IMA4 decode of one 34-byte block (the published step and index
// tables), independent of the decoder.
std::vector<int16_t> ReferenceIma4Block(const uint8_t* block)
{
    static const int kSteps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,    31,
        34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,   130,   143,
        157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,   544,   598,   658,
        724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,
        3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487, 12635, 13899,
        15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static const int kIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    const int header = (block[0] << 8) | block[1];
    int predictor = int16_t(header & ~0x7F);
    int index = std::min(header & 0x7F, 88);
    std::vector<int16_t> out;
    for (int n = 0; n < 64; ++n)
    {
        const int nibble = (block[2 + n / 2] >> ((n % 2) * 4)) & 0xF;
        const int magnitude = nibble & 7;
        const int step = kSteps[index];
        // delta = (magnitude + 1/2) * step / 4, in the integer form of the standard.
        int delta = step >> 3;
        for (int bit = 2; bit >= 0; --bit)
            if (magnitude & (1 << bit))
                delta += step >> (2 - bit);
        predictor = std::clamp(nibble & 8 ? predictor - delta : predictor + delta, -32768, 32767);
        index = std::clamp(index + kIndex[magnitude], 0, 88);
        out.push_back(int16_t(predictor));
    }
    return out;
}

// Reference decode of IMA4 packets of the given channels as little-endian
// interleaved PCM bytes.
Bytes ReferenceIma4(const Bytes& packets, uint32_t channels)
{
    Bytes out;
    const size_t packetBytes = 34 * channels;
    for (size_t at = 0; at + packetBytes <= packets.size(); at += packetBytes)
    {
        std::vector<std::vector<int16_t>> decoded;
        for (uint32_t c = 0; c < channels; ++c)
            decoded.push_back(ReferenceIma4Block(packets.data() + at + 34 * c));
        for (int n = 0; n < 64; ++n)
            for (uint32_t c = 0; c < channels; ++c)
                PutLe(out, uint16_t(decoded[c][size_t(n)]), 2);
    }
    return out;
}

Bytes Ima4Caf(const Bytes& packets, uint32_t channels, double rate = 44100.0)
{
    Bytes data(4, 0); // edit count
    Append(data, packets);
    return CafFile({CafChunk("desc", CafDescription(rate, "ima4", 34 * channels, 64, channels, 0)),
                    CafChunk("data", data)});
}

// One IMA4 block: header, then 32 code bytes.
Bytes Ima4Block(uint16_t header, uint8_t first, uint8_t rest = 0)
{
    Bytes out;
    PutBe(out, header, 2);
    out.push_back(first);
    out.insert(out.end(), 31, rest);
    return out;
}

std::vector<int16_t> Samples(const Bytes& pcm)
{
    std::vector<int16_t> out(pcm.size() / 2);
    std::memcpy(out.data(), pcm.data(), out.size() * 2);
    return out;
}

// Varied IMA4 packets (every code, changing step indexes).
Bytes VariedPackets(size_t count, uint32_t channels)
{
    Bytes out;
    for (size_t p = 0; p < count * channels; ++p)
    {
        PutBe(out, ((p * 1237) & 0xFF80) | (p * 5 % 89), 2);
        for (int i = 0; i < 32; ++i)
            out.push_back(uint8_t(p * 31 + size_t(i) * 17));
    }
    return out;
}

// A bare ALAC configuration (no atom headers).
Bytes AlacConfig(uint32_t frameLength, uint8_t version, uint8_t bits, uint8_t channels)
{
    Bytes out;
    PutBe(out, frameLength, 4);
    out.push_back(version);
    out.push_back(bits);
    out.push_back(40);
    out.push_back(10);
    out.push_back(14);
    out.push_back(channels);
    PutBe(out, 255, 2);
    PutBe(out, 0, 4);
    PutBe(out, 0, 4);
    PutBe(out, 44100, 4);
    return out;
}

// A packet table body: counts, then each size as a base-128 number.
Bytes PacketTable(int64_t packets, int64_t validFrames, const std::vector<uint32_t>& sizes)
{
    Bytes out;
    PutBe(out, uint64_t(packets), 8);
    PutBe(out, uint64_t(validFrames), 8);
    PutBe(out, 0, 4);
    PutBe(out, 0, 4);
    for (uint32_t size : sizes)
    {
        Bytes digits;
        do
        {
            digits.insert(digits.begin(), uint8_t((size & 0x7F) | (digits.empty() ? 0 : 0x80)));
            size >>= 7;
        } while (size != 0);
        Append(out, digits);
    }
    return out;
}

std::shared_ptr<IDecoder> OpenFixture(const char* name)
{
    auto decoder = std::make_shared<cCaffDecoder>();
    EXPECT_TRUE(decoder->Open(MemoryAudioFile(ReadFileBytes(AudioFixture(name)), name))) << name;
    return decoder;
}
} // namespace

// Apple Lossless made by an independent encoder decodes bit-identical to the
// WAVE it was made from, 16-bit stereo and 24-bit mono.
TEST(CafDecoder, AlacDecodesBitIdenticalToItsSource)
{
    for (const char* stem : {"alac_stereo16", "alac_mono24"})
    {
        SCOPED_TRACE(stem);
        const Bytes source = ReadFileBytes(AudioFixture(std::string(stem) + ".wav"));
        const Bytes pcm = RiffChunkBody(source, "data");
        ASSERT_FALSE(pcm.empty());
        cWaveDecoder wave;
        ASSERT_TRUE(wave.Open(MemoryAudioFile(source)));

        const auto decoder = OpenFixture((std::string(stem) + ".caf").c_str());
        const WAVEFORMATEX format = decoder->GetFormat();
        const WAVEFORMATEX expected = wave.GetFormat();
        EXPECT_EQ(format.wFormatTag, 1);
        EXPECT_EQ(format.nChannels, expected.nChannels);
        EXPECT_EQ(format.nSamplesPerSec, expected.nSamplesPerSec);
        EXPECT_EQ(format.wBitsPerSample, expected.wBitsPerSample);
        EXPECT_EQ(format.nBlockAlign, expected.nBlockAlign);
        EXPECT_EQ(format.nAvgBytesPerSec, expected.nAvgBytesPerSec);
        ASSERT_EQ(decoder->GetSize(), pcm.size());
        const Bytes decoded = ReadWhole(*decoder);
        EXPECT_TRUE(decoded == pcm) << "decoded ALAC differs from the source PCM";

        // Streaming-style: small odd pieces, a rewind, a seek inside a frame
        // of a later packet.
        ASSERT_TRUE(decoder->Seek(0));
        EXPECT_TRUE(ReadInPieces(*decoder, 1001) == pcm);
        ASSERT_TRUE(decoder->Seek(0));
        EXPECT_TRUE(ReadInPieces(*decoder, 65536) == pcm);
        const uint32_t middle = uint32_t(pcm.size() * 2 / 3 + 1);
        ASSERT_TRUE(decoder->Seek(middle));
        EXPECT_TRUE(ReadInPieces(*decoder, 777) == Bytes(pcm.begin() + middle, pcm.end()));
    }
}

// The codec libraries come with the first Apple Lossless file, not with the
// program: in a fresh process (the death test's own, which runs this test
// alone) they are not mapped before it, nor after an IMA4 file, and are after
// the Apple Lossless file decoded.
TEST(CafDecoderDeathTest, TheCodecLibrariesComeWithTheFirstAppleLosslessFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto mapped = []
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("libavcodec") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_EXIT(
        {
            if (mapped())
                std::_Exit(1);
            const auto ima4 = OpenFixture("ima4_mono.caf");
            if (!ima4 || ReadWhole(*ima4).empty() || mapped())
                std::_Exit(2);
            const auto alac = OpenFixture("alac_stereo16.caf");
            if (!alac || ReadWhole(*alac).empty() || !mapped())
                std::_Exit(3);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A description's rate that is not a whole number is cut to whole hertz for
// Apple Lossless and rounded to the nearest for IMA4.
TEST(CafDecoder, AFractionalRateIsCutForAlacAndRoundedForIma4)
{
    Bytes bytes = ReadFileBytes(AudioFixture("alac_stereo16.caf"));
    const auto desc = std::search(bytes.begin(), bytes.end(), std::begin("desc"), std::end("desc") - 1);
    ASSERT_NE(desc, bytes.end());
    const size_t at = size_t(desc - bytes.begin()) + 12;
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i)
        bits = (bits << 8) | bytes[at + i];
    double rate = 0.0;
    std::memcpy(&rate, &bits, 8);
    ASSERT_EQ(rate, std::floor(rate));
    const double fractional = rate + 0.75;
    std::memcpy(&bits, &fractional, 8);
    for (size_t i = 0; i < 8; ++i)
        bytes[at + i] = uint8_t(bits >> (56 - 8 * i));
    cCaffDecoder alac;
    ASSERT_TRUE(alac.Open(MemoryAudioFile(bytes)));
    EXPECT_EQ(alac.GetFormat().nSamplesPerSec, uint32_t(rate));
    EXPECT_EQ(alac.GetFormat().nAvgBytesPerSec, uint32_t(rate) * alac.GetFormat().nBlockAlign);

    cCaffDecoder ima4;
    ASSERT_TRUE(ima4.Open(MemoryAudioFile(Ima4Caf(VariedPackets(1, 1), 1, 22050.75))));
    EXPECT_EQ(ima4.GetFormat().nSamplesPerSec, 22051u);
    EXPECT_EQ(ima4.GetFormat().nAvgBytesPerSec, 22051u * 2);
}

// A packet table that claims far more packets than it lists is cut to the
// sizes it really holds: the sound decodes as before, nothing huge is made.
TEST(CafDecoder, PacketCountIsClampedToTheTableRead)
{
    Bytes bytes = ReadFileBytes(AudioFixture("alac_stereo16.caf"));
    const auto pakt = std::search(bytes.begin(), bytes.end(), std::begin("pakt"), std::end("pakt") - 1);
    ASSERT_NE(pakt, bytes.end());
    const size_t counts = size_t(pakt - bytes.begin()) + 12;
    for (int i = 0; i < 8; ++i)
        bytes[counts + size_t(i)] = i == 0 ? 0x00 : 0x7F; // 2^55 packets
    const Bytes pcm = RiffChunkBody(ReadFileBytes(AudioFixture("alac_stereo16.wav")), "data");
    cCaffDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(bytes)));
    EXPECT_EQ(decoder.GetSize(), pcm.size());
    EXPECT_TRUE(ReadWhole(decoder) == pcm);
}

// A hand-made packet, worked out step by step: code 7 at step 7 gives +11
// (index 8), code 0 at step 16 gives +2 (index 7), then +1 for each of the
// falling steps 14, 13, 12, 11, 10, 9, 8, and +0 from step 7 on.
TEST(CafDecoder, Ima4HandMadePacketGivesTheWorkedOutSamples)
{
    const Bytes bytes = Ima4Caf(Ima4Block(0x0000, 0x07), 1);
    cCaffDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(bytes)));
    EXPECT_EQ(decoder.GetSize(), 128u);
    EXPECT_EQ(decoder.GetFormat().wBitsPerSample, 16);
    EXPECT_EQ(decoder.GetFormat().nSamplesPerSec, 44100u);
    const std::vector<int16_t> samples = Samples(ReadWhole(decoder));
    ASSERT_EQ(samples.size(), 64u);
    const std::vector<int16_t> start = {11, 13, 14, 15, 16, 17, 18, 19, 20, 20};
    EXPECT_EQ(std::vector<int16_t>(samples.begin(), samples.begin() + 10), start);
    EXPECT_TRUE(std::all_of(samples.begin() + 10, samples.end(), [](int16_t s) { return s == 20; }));
}

// The header's high 9 bits are the predictor and its low 7 bits the step
// index; an index of 100 decodes as 88, and the predictor saturates.
TEST(CafDecoder, Ima4HeaderPredictorAndClampedIndex)
{
    cCaffDecoder decoder;
    // 0x1234: predictor 0x1200 = 4608, index 52 (step 1060): code 0 adds 1060 / 8 = 132.
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(Ima4Caf(Ima4Block(0x1234, 0x00), 1))));
    EXPECT_EQ(Samples(ReadWhole(decoder))[0], 4608 + 132);
    decoder.Close();

    ASSERT_TRUE(decoder.Open(MemoryAudioFile(Ima4Caf(Ima4Block(0x0064, 0x77, 0x77), 1))));
    const Bytes at100 = ReadWhole(decoder);
    decoder.Close();
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(Ima4Caf(Ima4Block(0x0058, 0x77, 0x77), 1))));
    EXPECT_EQ(ReadWhole(decoder), at100);
    // Code 7 at step 32767 adds 61436: saturated at the top.
    EXPECT_EQ(Samples(at100)[0], 32767);
    EXPECT_EQ(Samples(at100)[63], 32767);
}

// Files made by an independent encoder, mono and stereo, equal the reference
// decode of their packets; stereo comes interleaved.
TEST(CafDecoder, Ima4FixturesEqualTheReferenceDecode)
{
    for (const auto& [name, channels] : {std::pair{"ima4_mono.caf", 1u}, std::pair{"ima4_stereo.caf", 2u}})
    {
        SCOPED_TRACE(name);
        const Bytes bytes = ReadFileBytes(AudioFixture(name));
        const auto data = std::search(bytes.begin(), bytes.end(), std::begin("data"), std::end("data") - 1);
        ASSERT_NE(data, bytes.end());
        const size_t at = size_t(data - bytes.begin());
        ASSERT_LE(at + 12, bytes.size());
        uint64_t size = 0;
        for (size_t i = 0; i < 8; ++i)
            size = (size << 8) | bytes[at + 4 + i];
        ASSERT_LE(at + 12 + size, bytes.size());
        const Bytes packets(bytes.begin() + long(at + 16), bytes.begin() + long(at + 12 + size));
        const Bytes expected = ReferenceIma4(packets, channels);
        const auto decoder = OpenFixture(name);
        EXPECT_EQ(decoder->GetFormat().nChannels, channels);
        EXPECT_EQ(decoder->GetFormat().nSamplesPerSec, 22050u);
        ASSERT_EQ(decoder->GetSize(), expected.size());
        EXPECT_TRUE(ReadWhole(*decoder) == expected);
        ASSERT_TRUE(decoder->Seek(0));
        EXPECT_TRUE(ReadInPieces(*decoder, 999) == expected);
        // The source is a pure tone: the decode is no silence.
        const auto samples = Samples(expected);
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 10000);
    }
}

// Ten mono packets report 10 x 64 x 2 bytes; reading on from byte 200
// (packet 1, frame 36) gives the tail of a whole read, also across the
// 32 KiB decoding steps of a longer file.
TEST(CafDecoder, Ima4SeeksAndReadsInPieces)
{
    cCaffDecoder decoder;
    const Bytes ten = VariedPackets(10, 1);
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(Ima4Caf(ten, 1))));
    EXPECT_EQ(decoder.GetSize(), 1280u);
    const Bytes whole = ReadWhole(decoder);
    EXPECT_EQ(whole, ReferenceIma4(ten, 1));
    ASSERT_TRUE(decoder.Seek(200));
    EXPECT_EQ(ReadInPieces(decoder, 50), Bytes(whole.begin() + 200, whole.end()));
    EXPECT_TRUE(decoder.Seek(1280));
    EXPECT_FALSE(decoder.Seek(1281));
    decoder.Close();

    const Bytes many = VariedPackets(700, 2);
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(Ima4Caf(many, 2))));
    const Bytes expected = ReferenceIma4(many, 2);
    EXPECT_EQ(ReadWhole(decoder), expected);
    ASSERT_TRUE(decoder.Seek(3));
    EXPECT_EQ(ReadInPieces(decoder, 40000), Bytes(expected.begin() + 3, expected.end()));
}

// A data chunk of size -1 runs to the end of the file.
TEST(CafDecoder, DataChunkOfUnknownSizeRunsToTheEnd)
{
    Bytes data(4, 0);
    const Bytes packets = VariedPackets(3, 1);
    Append(data, packets);
    const Bytes bytes =
        CafFile({CafChunk("desc", CafDescription(8000, "ima4", 34, 64, 1, 0)), CafChunk("data", data, -1)});
    cCaffDecoder decoder;
    ASSERT_TRUE(decoder.Open(MemoryAudioFile(bytes)));
    EXPECT_EQ(ReadWhole(decoder), ReferenceIma4(packets, 1));
}

// The chunk walk ends one byte short of the end: a single stray byte after the
// last chunk is no chunk, while two or more are the start of a cut one.
TEST(CafDecoder, OneStrayByteAfterTheLastChunkEndsTheWalk)
{
    const Bytes packets = VariedPackets(2, 1);
    for (const size_t stray : {size_t(1), size_t(2), size_t(11)})
    {
        SCOPED_TRACE(stray);
        Bytes bytes = Ima4Caf(packets, 1);
        bytes.insert(bytes.end(), stray, 0);
        LogCapture log;
        cCaffDecoder decoder;
        const bool accepted = stray == 1;
        EXPECT_EQ(decoder.CanDecode(MemoryAudioFile(bytes)), accepted);
        ASSERT_EQ(decoder.Open(MemoryAudioFile(bytes)), accepted);
        if (accepted)
            EXPECT_EQ(ReadWhole(decoder), ReferenceIma4(packets, 1));
        else
            EXPECT_EQ(log.Count("ends inside a chunk header"), 2u);
    }
}

// Every malformed CAF file is refused with a line that says why; a probe that
// only the full open can refuse (packet contents) accepts, and the open logs.
TEST(CafDecoder, RefusesMalformedFilesWithALogLine)
{
    const Bytes desc1 = CafChunk("desc", CafDescription(44100, "ima4", 34, 64, 1, 0));
    Bytes data(4, 0);
    Append(data, VariedPackets(2, 1));
    const Bytes dataChunk = CafChunk("data", data);
    const Bytes alacDesc = CafChunk("desc", CafDescription(44100, "alac", 0, 4096, 2, 0));
    const Bytes cookie = CafChunk("kuki", AlacConfig(4096, 0, 16, 2));
    const Bytes alacData = CafChunk("data", Bytes(4 + 20000, 0));
    const Bytes table = CafChunk("pakt", PacketTable(1, 4096, {100}));
    Bytes truncated = CafFile({desc1, dataChunk});
    truncated.resize(truncated.size() - 5);
    Bytes cutHeader = CafFile({desc1});
    Append(cutHeader, Bytes{'d', 'a', 't', 'a', 0, 0});

    struct SCase
    {
        const char* name;
        Bytes bytes;
        const char* logged;
        bool probeAccepts = false;
    };
    const SCase cases[] = {
        {"version 2", CafFile({desc1, dataChunk}, 2), "version 2 with flags 0"},
        {"flags 1", CafFile({desc1, dataChunk}, 1, 1), "version 1 with flags 1"},
        {"truncated", truncated, "runs past the end"},
        {"cut chunk header", cutHeader, "ends inside a chunk header"},
        {"lying description size", CafFile({CafChunk("desc", CafDescription(44100, "ima4", 34, 64, 1, 0), 5000)}),
         "chunk 'desc' of 5000 bytes runs past"},
        {"negative chunk size", CafFile({desc1, CafChunk("free", Bytes(8, 0), -5), dataChunk}), "of -5 bytes"},
        {"huge chunk size", CafFile({desc1, CafChunk("pakt", Bytes(24, 0), 0x7FFFFFFFFFFFLL)}), "runs past the end"},
        {"short description", CafFile({CafChunk("desc", Bytes(16, 0)), dataChunk}), "description chunk of 16 bytes"},
        {"no description", CafFile({dataChunk}), "has no description chunk"},
        {"linear PCM", CafFile({CafChunk("desc", CafDescription(44100, "lpcm", 4, 1, 2, 16)), dataChunk}),
         "encoding 'lpcm'"},
        {"IMA4 with 3 channels", CafFile({CafChunk("desc", CafDescription(44100, "ima4", 102, 64, 3, 0)), dataChunk}),
         "IMA4 with 3 channels"},
        {"IMA4 with 0 channels", CafFile({CafChunk("desc", CafDescription(44100, "ima4", 0, 64, 0, 0)), dataChunk}),
         "IMA4 with 0 channels"},
        {"IMA4 with 0 frames", CafFile({CafChunk("desc", CafDescription(44100, "ima4", 34, 0, 1, 0)), dataChunk}),
         "0 frames and 34 bytes"},
        {"IMA4 with 128 frames", CafFile({CafChunk("desc", CafDescription(44100, "ima4", 68, 128, 1, 0)), dataChunk}),
         "128 frames and 68 bytes"},
        {"IMA4 with 40-byte packets",
         CafFile({CafChunk("desc", CafDescription(44100, "ima4", 40, 64, 1, 0)), dataChunk}), "40 bytes per packet"},
        {"IMA4 rate 0", CafFile({CafChunk("desc", CafDescription(0, "ima4", 34, 64, 1, 0)), dataChunk}),
         "sample rate 0"},
        {"IMA4 rate NaN",
         CafFile({CafChunk("desc", CafDescription(std::numeric_limits<double>::quiet_NaN(), "ima4", 34, 64, 1, 0)),
                  dataChunk}),
         "sample rate"},
        {"IMA4 without data", CafFile({desc1}), "has no data chunk"},
        {"short data chunk", CafFile({desc1, CafChunk("data", Bytes(2, 0))}), "data chunk of 2 bytes"},
        {"IMA4 without packets", CafFile({desc1, CafChunk("data", Bytes(4 + 33, 0))}), "no sample frames", true},
        {"ALAC without cookie", CafFile({alacDesc, table, alacData}), "needs magic cookie"},
        {"ALAC without packet table", CafFile({alacDesc, cookie, alacData}), "needs magic cookie"},
        {"ALAC short cookie", CafFile({alacDesc, CafChunk("kuki", Bytes(20, 0)), table, alacData}), "too short"},
        {"ALAC version 1", CafFile({alacDesc, CafChunk("kuki", AlacConfig(4096, 1, 16, 2)), table, alacData}),
         "compatible version 1"},
        {"ALAC 20 bits", CafFile({alacDesc, CafChunk("kuki", AlacConfig(4096, 0, 20, 2)), table, alacData}),
         "bit depth 20"},
        {"ALAC 0 channels", CafFile({alacDesc, CafChunk("kuki", AlacConfig(4096, 0, 16, 0)), table, alacData}),
         "ALAC with 0 channels"},
        {"ALAC frame length 0", CafFile({alacDesc, CafChunk("kuki", AlacConfig(0, 0, 16, 2)), table, alacData}),
         "frame length 0"},
        {"ALAC channels differ", CafFile({alacDesc, CafChunk("kuki", AlacConfig(4096, 0, 16, 1)), table, alacData}),
         "contradicts"},
        {"ALAC huge cookie", CafFile({alacDesc, CafChunk("kuki", Bytes(70000, 0)), table, alacData}),
         "magic cookie of 70000 bytes"},
        {"ALAC short packet table", CafFile({alacDesc, cookie, CafChunk("pakt", Bytes(10, 0)), alacData}),
         "packet table chunk of 10 bytes"},
        {"ALAC negative packet count", CafFile({alacDesc, cookie, CafChunk("pakt", PacketTable(-1, 4096, {})), alacData}),
         "negative counts"},
        {"ALAC empty packet table", CafFile({alacDesc, cookie, CafChunk("pakt", PacketTable(5, 4096, {})), alacData}),
         "lists no packets", true},
        {"ALAC oversized packet",
         CafFile({alacDesc, cookie, CafChunk("pakt", PacketTable(1, 4096, {20000})), alacData}),
         "larger than its frames", true},
        {"ALAC packets beyond the data",
         CafFile({alacDesc, cookie, CafChunk("pakt", PacketTable(3, 4096, {8000, 8000, 8000})), alacData,
                  CafChunk("free", Bytes(10000, 0))}),
         "more bytes than the data chunk", true},
        {"ALAC packets beyond the file",
         CafFile({alacDesc, cookie, CafChunk("pakt", PacketTable(2, 4096, {0xFFFFFFF0u, 0xFFFFFFF0u})), alacData}),
         "add up to", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto file = MemoryAudioFile(c.bytes, c.name);
        ASSERT_EQ(file->SeekTo(3), 0);
        cCaffDecoder decoder;
        EXPECT_EQ(decoder.CanDecode(file), c.probeAccepts);
        EXPECT_EQ(file->Tell(), 3);
        EXPECT_FALSE(decoder.Open(file));
        EXPECT_EQ(file->Tell(), 3);
        EXPECT_EQ(decoder.GetSize(), 0u);
        uint8_t byte = 0;
        EXPECT_FALSE(decoder.Read(&byte, 1, nullptr));
        EXPECT_EQ(log.Count(c.logged), c.probeAccepts ? 1u : 2u)
            << (log.Lines().empty() ? std::string("no line") : log.Lines().back());
        EXPECT_EQ(log.Count(c.name), c.probeAccepts ? 1u : 2u);
    }
}

// Files of another kind are refused quietly.
TEST(CafDecoder, RefusesOtherKindsQuietly)
{
    LogCapture log;
    cCaffDecoder decoder;
    for (const char* name : {"vorbis_stereo.ogg", "pcm_list.wav"})
    {
        const auto file = MemoryAudioFile(ReadFileBytes(AudioFixture(name)));
        EXPECT_FALSE(decoder.CanDecode(file)) << name;
        EXPECT_FALSE(decoder.Open(file)) << name;
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_STREQ(decoder.GetName(), "CAFF Decoder");
}
