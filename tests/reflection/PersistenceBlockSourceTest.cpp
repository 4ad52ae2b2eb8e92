// The chunk-form loader over the kinds of stream it reads: a memory stream is
// read in place, any other stream through a copy of its bytes. Both must load
// the same objects, stop at the same bounds and fail the same way.
#include "PersistenceClasses.h"
#include "PersistenceTestUtil.h"

#include "io/MemoryStream.h"
#include "reflection/GameSerialize.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Tarvo::Test
{
namespace
{
// A stream that is no memory stream: the loader must copy what it reads.
class CPlainReader final : public IStreamReader
{
public:
    explicit CPlainReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int Read(void* buffer, uint32_t count) override
    {
        const uint32_t n = std::min<uint32_t>(count, uint32_t(m_bytes.size()) - m_position);
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return int(n);
    }
    void Skip(int32_t count) override
    {
        m_position = uint32_t(std::clamp<int64_t>(int64_t(m_position) + count, 0, int64_t(m_bytes.size())));
    }
    void Seek(uint32_t position) override { m_position = std::min<uint32_t>(position, GetSize()); }
    uint32_t GetPosition() override { return m_position; }
    bool IsEOF() override { return m_position >= GetSize(); }
    uint32_t GetSize() override { return uint32_t(m_bytes.size()); }
    const std::string& GetName() override { return m_name; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_position = 0;
    std::string m_name = "plain";
};

enum class Source
{
    MemoryInPlace, // over the caller's vector
    MemoryCopied,  // over the reader's own copy
    Plain,         // no memory stream
};

std::string SourceName(const ::testing::TestParamInfo<Source>& info)
{
    switch (info.param)
    {
    case Source::MemoryInPlace: return "MemoryInPlace";
    case Source::MemoryCopied: return "MemoryCopied";
    case Source::Plain: return "Plain";
    }
    return "Unknown";
}

std::vector<std::shared_ptr<CPersistObject>> MakeObjects()
{
    KELM_GUID first;
    first.data1 = 5;
    KELM_GUID second;
    second.data1 = 6;
    const auto a = MakePersistObject(first);
    a->m_title = "first";
    a->m_count = -12;
    a->m_numbers = {1, 2, 3};
    a->m_words = {"one", "two"};
    a->custom = {4, 5};
    a->GetOrCreateTrigger("OnFire")->AddEmptyConnection();
    const auto b = MakePersistObject(second);
    b->m_title = "second";
    b->m_ratio = 2.5f;
    b->m_tint = color(0.25f, 0.5f, 0.75f, 1.0f);
    return {a, b};
}

std::vector<uint8_t> SaveBlock(const std::vector<std::shared_ptr<CPersistObject>>& objects,
                               const std::vector<uint8_t>& before = {})
{
    auto writer = std::make_shared<CMemoryStreamWriter>();
    if (!before.empty())
        writer->Write(before.data(), uint32_t(before.size()));
    CGameSaver saver;
    EXPECT_TRUE(saver.Begin(writer));
    for (const auto& object : objects)
        EXPECT_TRUE(object->SaveToChunks(saver));
    EXPECT_TRUE(saver.Finish());
    return writer->GetBytes();
}
} // namespace

class PersistenceBlockSource : public ::testing::TestWithParam<Source>
{
protected:
    // A reader of the given kind over bytes; bytes must outlive it.
    std::shared_ptr<IStreamReader> ReaderOver(std::vector<uint8_t>& bytes) const
    {
        switch (GetParam())
        {
        case Source::MemoryInPlace: return std::make_shared<CMemoryStreamReader>(&bytes, "in place");
        case Source::MemoryCopied: return ReaderOf(bytes);
        case Source::Plain: return std::make_shared<CPlainReader>(bytes);
        }
        return nullptr;
    }

    // The classes are registered before the capture starts: the first
    // registration in the process logs how many types it took in.
    const bool m_started = (StartPersistence(), true);
    LogCapture capture;
};

// A block behind other bytes of its stream loads whole, and saving the loaded
// objects again gives the same block.
TEST_P(PersistenceBlockSource, BlockLoadsAndSavesAgainUnchanged)
{
    const std::vector<uint8_t> before = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    std::vector<uint8_t> bytes = SaveBlock(MakeObjects(), before);
    const std::vector<uint8_t> original = bytes;

    std::vector<std::shared_ptr<CPersistObject>> loaded = {MakePersistObject(KELM_GUID()),
                                                           MakePersistObject(KELM_GUID())};
    {
        const std::shared_ptr<IStreamReader> reader = ReaderOver(bytes);
        reader->Seek(uint32_t(before.size()));
        CGameLoader loader;
        ASSERT_TRUE(loader.InitLoader(reader));
        EXPECT_EQ(reader->GetPosition(), before.size() + 12);
        for (const auto& object : loaded)
            EXPECT_TRUE(object->Load(loader, nullptr));
        EXPECT_TRUE(loader.IsGood());
        uint32_t tableOffset = 0;
        for (int i = 0; i < 4; ++i)
            tableOffset |= uint32_t(bytes[before.size() + 4 + size_t(i)]) << (8 * i);
        EXPECT_EQ(loader.GetReader()->GetPosition(), tableOffset);
        EXPECT_EQ(reader->GetPosition(), before.size() + 12) << "the loads do not move the given reader";
    }
    EXPECT_EQ(loaded[0]->m_title, "first");
    EXPECT_EQ(loaded[0]->m_words, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(loaded[1]->m_ratio, 2.5f);
    // The block's offsets count from the start of the stream.
    EXPECT_EQ(SaveBlock(loaded, before), original);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
}

// Cut anywhere, the block never loads as success, and no read leaves the
// bytes (under AddressSanitizer the in-place reader has exactly these bytes).
TEST_P(PersistenceBlockSource, BlockCutAnywhereFails)
{
    const std::vector<uint8_t> whole = SaveBlock({MakeObjects()[0]});
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        part.shrink_to_fit();
        CGameLoader loader;
        const bool loaded =
            loader.InitLoader(ReaderOver(part)) && MakePersistObject(KELM_GUID())->Load(loader, nullptr);
        EXPECT_FALSE(loaded) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PersistenceBlockSource,
                         ::testing::Values(Source::MemoryInPlace, Source::MemoryCopied, Source::Plain), SourceName);

// The loader holds the memory stream it reads in place: the caller may drop its
// own pointer right after InitLoader.
TEST(PersistenceBlockSourceLifetime, LoaderKeepsTheMemoryStreamAlive)
{
    StartPersistence();
    LogCapture capture;
    const std::vector<uint8_t> block = SaveBlock({MakeObjects()[0]});
    CGameLoader loader;
    ASSERT_TRUE(loader.InitLoader(std::make_shared<CMemoryStreamReader>(block.data(), uint32_t(block.size()), "own")));
    const auto object = MakePersistObject(KELM_GUID());
    ASSERT_TRUE(object->Load(loader, nullptr));
    EXPECT_EQ(object->m_title, "first");
    EXPECT_EQ(object->m_numbers, (std::vector<int>{1, 2, 3}));
}
} // namespace Tarvo::Test
