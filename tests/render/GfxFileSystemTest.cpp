// The renderer's file access: memory streams, reader-backed streams, preloading
// through the engine's file system, and the process-wide instance.
#include "RenderTestSupport.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using GfxFileSystemTest = RendererTest;

// A reader that announces more bytes than it delivers.
class ShortReader : public IStreamReader
{
public:
    explicit ShortReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int Read(void* buffer, uint32_t count) override
    {
        // The position never exceeds the size, because Read and Seek both clamp it, so the
        // unsigned subtraction cannot wrap. At the end it gives 0.
        const uint32_t n = std::min<uint32_t>(count, uint32_t(m_bytes.size()) - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return int(n);
    }
    void Skip(int32_t) override {}
    void Seek(uint32_t position) override { m_position = std::min<uint32_t>(position, uint32_t(m_bytes.size())); }
    uint32_t GetPosition() override { return m_position; }
    bool IsEOF() override { return m_position == m_bytes.size(); }
    // With 4 bytes held this announces 104, while IsEOF goes by the real 4.
    uint32_t GetSize() override { return uint32_t(m_bytes.size()) + 100; }
    const std::string& GetName() override { return m_name; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_position = 0;
    std::string m_name = "short";
};
} // namespace

TEST(GfxStreamTest, MemoryStreamsReadSeekAndStopAtTheEnd)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    CGfxStream stream(bytes, 10);
    EXPECT_TRUE(stream.IsValid());
    // The stream points at the caller's array and makes no copy, so the array must outlive it.
    EXPECT_EQ(stream.GetData(), bytes);
    ASSERT_TRUE(stream.Seek(6));
    uint8_t out[8] = {};
    // From position 6 only 4 of the 10 bytes remain, so a request for 8 gives a short count, not
    // an error.
    EXPECT_EQ(stream.Read(out, 8), 4u);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(stream.GetPosition(), 10u);
    // The size itself is a valid position, where reads give 0. One further is refused and leaves
    // the position alone.
    EXPECT_TRUE(stream.Seek(10));
    EXPECT_EQ(stream.Read(out, 1), 0u);
    EXPECT_FALSE(stream.Seek(11));
    EXPECT_EQ(stream.GetPosition(), 10u);
}

TEST(GfxStreamTest, APreloadKeepsOnlyTheBytesDelivered)
{
    auto reader = std::make_shared<ShortReader>(std::vector<uint8_t>{1, 2, 3, 4});
    CGfxStream stream(reader, true);
    ASSERT_NE(stream.GetData(), nullptr);
    // The size comes from what Read returned, not from the 104 the reader announced.
    EXPECT_EQ(stream.GetSize(), 4u);
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Read(out, 8), 4u);
    EXPECT_EQ(out[3], 4);
}

TEST_F(GfxFileSystemTest, FilesOpenThroughTheEngineFileSystem)
{
    // The engine opens files by their bare names, wherever they lie.
    AddFile("data/blob.bin", {9, 8, 7, 6, 5});
    auto instance = CGfxFileSystem::GetInstance();
    ASSERT_EQ(instance, m_gfxFileSystem);
    EXPECT_TRUE(instance->FileExists("blob.bin"));
    EXPECT_FALSE(instance->FileExists("none.bin"));

    auto preloaded = instance->Open("blob.bin", true);
    ASSERT_NE(preloaded, nullptr);
    ASSERT_NE(preloaded->GetData(), nullptr);
    EXPECT_EQ(preloaded->GetSize(), 5u);
    EXPECT_EQ(preloaded->GetData()[4], 5);

    auto streamed = instance->Open("blob.bin", false);
    ASSERT_NE(streamed, nullptr);
    // Without preloading there is no memory to point at; such a stream is used through Seek and
    // Read.
    EXPECT_EQ(streamed->GetData(), nullptr);
    EXPECT_EQ(streamed->GetSize(), 5u);
    ASSERT_TRUE(streamed->Seek(3));
    uint8_t out[4] = {};
    // Positions 3 and 4 are left of the five bytes, holding 6 and 5.
    EXPECT_EQ(streamed->Read(out, 4), 2u);
    EXPECT_EQ(out[0], 6);

    // An empty file stays reader-backed, and valid.
    AddFile("data/empty.bin", {});
    auto empty = instance->Open("empty.bin", true);
    ASSERT_NE(empty, nullptr);
    // Null data after a preload is therefore no sign of failure; IsValid is what tells.
    EXPECT_TRUE(empty->IsValid());
    EXPECT_EQ(empty->GetData(), nullptr);
    EXPECT_EQ(empty->GetSize(), 0u);

    LogCapture log;
    EXPECT_EQ(instance->Open("none.bin", true), nullptr);
    // The failed open logs its line exactly once.
    EXPECT_EQ(log.Count("Renderer: Error opening stream none.bin"), 1u);
}

TEST(GfxFileSystemInstanceTest, WithoutAFileSystemFilesExistAndStreamsAreInvalid)
{
    // This holds only if no instance from an earlier test is still alive.
    EXPECT_EQ(CGfxFileSystem::GetInstance(), nullptr);
    LogCapture log;
    // With no instance registered, the open fails with null and a log line.
    EXPECT_EQ(OpenGfxStream("anything.png", true), nullptr);
    EXPECT_TRUE(log.Contains("Error opening stream anything.png"));

    auto instance = std::make_shared<CGfxFileSystem>([] { return std::shared_ptr<IFileSystem>(); });
    // Registering does not keep the instance alive: the local pointer stays its only owner, as the
    // reset below shows.
    CGfxFileSystem::SetInstance(instance);
    // With no file system to ask, the answer is yes, so a true result does not promise that the
    // file opens.
    EXPECT_TRUE(instance->FileExists("anything.png"));
    // A stream constructed directly reports failure through IsValid, whereas OpenGfxStream returns
    // null.
    CGfxStream stream("anything.png", true, nullptr);
    EXPECT_FALSE(stream.IsValid());
    // The instance's end clears the registration.
    instance.reset();
    EXPECT_EQ(CGfxFileSystem::GetInstance(), nullptr);
}
