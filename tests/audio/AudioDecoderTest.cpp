// The decoder prototypes and how a file finds its decoder, and the shared
// scratch pool.
#include "audio/AudioDecoder.h"
#include "audio/DecoderTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tarvo;
using namespace Tarvo::Test;

// The prototypes come in the order WAVE, Vorbis, CAF; each file finds the
// decoder of its kind by content (also under a misleading name), the opened
// instance is a fresh one, and a file of no known kind finds none, quietly.
TEST(AudioDecoders, EachFileFindsTheDecoderOfItsKind)
{
    const auto prototypes = CreateDecoderPrototypes();
    ASSERT_EQ(prototypes.size(), 3u);
    EXPECT_STREQ(prototypes[0]->GetName(), "Wave Decoder");
    EXPECT_STREQ(prototypes[1]->GetName(), "OGG Vorbis Decoder");
    EXPECT_STREQ(prototypes[2]->GetName(), "CAFF Decoder");

    const std::pair<const char*, const char*> files[] = {
        {"pcm_list.wav", "Wave Decoder"},        {"vorbis_stereo.ogg", "OGG Vorbis Decoder"},
        {"alac_stereo16.caf", "CAFF Decoder"},   {"ima4_mono.caf", "CAFF Decoder"},
    };
    for (const auto& [name, decoderName] : files)
    {
        SCOPED_TRACE(name);
        const auto file = MemoryAudioFile(ReadFileBytes(AudioFixture(name)), "sound.wav");
        const auto found = FindDecoderFor(prototypes, file);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->GetName(), decoderName);
        EXPECT_EQ(file->Tell(), 0);
        const auto opened = OpenDecoderFor(prototypes, file);
        ASSERT_NE(opened, nullptr);
        EXPECT_NE(opened, found);
        EXPECT_STREQ(opened->GetName(), decoderName);
        EXPECT_GT(opened->GetSize(), 0u);
        EXPECT_EQ(found->GetSize(), 0u); // the prototype stays unopened
    }

    LogCapture log;
    EXPECT_EQ(FindDecoderFor(prototypes, MemoryAudioFile(Bytes(100, 0x42))), nullptr);
    EXPECT_EQ(OpenDecoderFor(prototypes, MemoryAudioFile(Bytes())), nullptr);
    EXPECT_EQ(FindDecoderFor(prototypes, nullptr), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

// A decoder opens once; Close drops everything and allows a new open.
TEST(AudioDecoders, OpenOnceCloseAndReopen)
{
    for (const auto& prototype : CreateDecoderPrototypes())
    {
        SCOPED_TRACE(prototype->GetName());
        const auto decoder = prototype->Clone();
        for (const char* name : {"pcm_list.wav", "vorbis_stereo.ogg", "ima4_mono.caf"})
        {
            const auto file = MemoryAudioFile(ReadFileBytes(AudioFixture(name)));
            if (!decoder->CanDecode(file))
                continue;
            ASSERT_TRUE(decoder->Open(file));
            const uint32_t size = decoder->GetSize();
            EXPECT_FALSE(decoder->Open(file));
            decoder->Close();
            EXPECT_EQ(decoder->GetSize(), 0u);
            EXPECT_EQ(decoder->GetFormat().nBlockAlign, 0);
            uint8_t byte = 0;
            EXPECT_FALSE(decoder->Read(&byte, 1, nullptr));
            EXPECT_FALSE(decoder->Seek(0));
            ASSERT_TRUE(decoder->Open(file));
            EXPECT_EQ(decoder->GetSize(), size);
            EXPECT_FALSE(decoder->Read(nullptr, 1, nullptr));
        }
    }
}

// Freed blocks stay listed up to 512 KiB and are handed out again; a block
// beyond that is freed at once; the pool empties when the last decoder goes.
TEST(AudioDecoders, ScratchPoolKeepsAtMostHalfAMebibyte)
{
    auto prototypes = CreateDecoderPrototypes();
    cDecoderBase::FreeAllScratch();
    const auto before = cDecoderBase::GetScratchStats();
    EXPECT_EQ(before.listedBlocks, 0u);
    constexpr uint32_t kBlock = 200 * 1024;
    void* a = cDecoderBase::AllocScratch(kBlock);
    void* b = cDecoderBase::AllocScratch(kBlock);
    void* c = cDecoderBase::AllocScratch(kBlock);
    EXPECT_EQ(cDecoderBase::GetScratchStats().handedOutBytes, before.handedOutBytes + 3 * kBlock);
    std::memset(c, 0x11, kBlock);
    cDecoderBase::FreeScratch(a);
    cDecoderBase::FreeScratch(b);
    cDecoderBase::FreeScratch(c);
    auto stats = cDecoderBase::GetScratchStats();
    EXPECT_EQ(stats.listedBlocks, 2u);
    EXPECT_EQ(stats.listedBytes, 2u * kBlock);
    EXPECT_EQ(stats.aliveBlocks, before.aliveBlocks + 2);
    EXPECT_EQ(stats.handedOutBytes, before.handedOutBytes);

    // A listed block large enough is reused.
    void* again = cDecoderBase::AllocScratch(1000);
    EXPECT_TRUE(again == a || again == b);
    stats = cDecoderBase::GetScratchStats();
    EXPECT_EQ(stats.listedBlocks, 1u);
    EXPECT_EQ(stats.aliveBlocks, before.aliveBlocks + 2);
    cDecoderBase::FreeScratch(again);

    // Every decoder gone: the pool is empty.
    EXPECT_EQ(cDecoderBase::GetLiveDecoders(), 3u);
    prototypes.clear();
    EXPECT_EQ(cDecoderBase::GetLiveDecoders(), 0u);
    EXPECT_EQ(cDecoderBase::GetScratchStats().listedBlocks, 0u);
    EXPECT_EQ(cDecoderBase::GetScratchStats().aliveBlocks, before.aliveBlocks);
}
