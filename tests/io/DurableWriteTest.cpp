// Crash-safe writing: every step of a durable write made to fail in turn, and
// a full disk, must leave the previous file and its backup as they were and
// report failure; a successful write rotates the backup.
#include "io/DurableWrite.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
using Tarvo::Test::ReadText;

using Tarvo::Test::WriteFile;

size_t CountFiles(const std::filesystem::path& folder)
{
    return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

enum class Fault
{
    None,
    Create,
    WriteError,
    ShortWrite, // the device is full
    Sync,
    Close,
    ReadBack,
    Link,
    RotateBackup,
    Replace,
};

// The operating system with one call made to fail.
class FaultyOps : public CDurableFileOps
{
public:
    FaultyOps(Fault fault, std::string target) : m_fault(fault), m_target(std::move(target)) {}

    int CreateExclusive(const std::string& path) override
    {
        return m_fault == Fault::Create ? -1 : CDurableFileOps::CreateExclusive(path);
    }
    int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
    {
        if (m_fault == Fault::WriteError)
            return -1;
        if (m_fault == Fault::ShortWrite)
            return CDurableFileOps::Write(fd, data, count / 2, offset);
        return CDurableFileOps::Write(fd, data, count, offset);
    }
    bool Sync(int fd) override { return m_fault != Fault::Sync && CDurableFileOps::Sync(fd); }
    bool Close(int fd) override
    {
        const bool closed = CDurableFileOps::Close(fd);
        return m_fault != Fault::Close && closed;
    }
    bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes) override
    {
        return m_fault != Fault::ReadBack && CDurableFileOps::ReadAll(path, bytes);
    }
    bool Link(const std::string& from, const std::string& to) override
    {
        return m_fault != Fault::Link && CDurableFileOps::Link(from, to);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        const bool replace = to == m_target;
        if ((replace && m_fault == Fault::Replace) || (!replace && m_fault == Fault::RotateBackup))
            return false;
        return CDurableFileOps::Rename(from, to);
    }
    std::string LastError() override { return "injected fault"; }

private:
    Fault m_fault;
    std::string m_target;
};

// Without hard links the backup is copied; make the copy fail too.
class NoLinkOps : public FaultyOps
{
public:
    NoLinkOps(std::string target) : FaultyOps(Fault::Link, std::move(target)) {}
    int CreateExclusive(const std::string& path) override
    {
        if (path.find(".bak") != std::string::npos)
            return -1;
        return FaultyOps::CreateExclusive(path);
    }
};
} // namespace

TEST(DurableWrite, EveryFailedStepKeepsThePreviousFileAndBackup)
{
    struct Case
    {
        Fault fault;
        const char* step;
        // The backup after the failure: rotation happens before the final rename.
        const char* backup;
    };
    const Case cases[] = {
        {Fault::Create, nullptr, "older"},        {Fault::WriteError, "write", "older"},
        {Fault::ShortWrite, "write", "older"},    {Fault::Sync, "sync", "older"},
        {Fault::Close, "close", "older"},         {Fault::ReadBack, "verify", "older"},
        {Fault::RotateBackup, "backup", "older"}, {Fault::Replace, "replace", "old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fault " << int(c.fault));
        Tarvo::Test::TempDir dir;
        const std::string target = dir / "profile.xml";
        WriteFile(target, "old");
        WriteFile(target + ".bak", "older");
        FaultyOps ops(c.fault, target);
        SDurableWriteOptions options;
        options.keepBackup = true;
        options.verify = true;
        options.ops = &ops;

        Tarvo::Test::LogCapture log;
        const std::string content(600000, 'n'); // larger than one buffer
        EXPECT_FALSE(DurableWriteFile(target, content.data(), content.size(), options));
        EXPECT_EQ(ReadText(target), "old");
        EXPECT_EQ(ReadText(target + ".bak"), c.backup);
        EXPECT_EQ(CountFiles(dir.Path()), 2u) << "temporary files are removed";
        if (c.step != nullptr)
            EXPECT_TRUE(log.Contains(std::string("at the ") + c.step + " step")) << c.step;
        else
            EXPECT_TRUE(log.Contains("Failed to open file for writing: " + target));
    }
}

TEST(DurableWrite, BackupCopyFailureKeepsEverything)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "save.kls";
    WriteFile(target, "old");
    WriteFile(target + ".bak", "older");
    NoLinkOps ops(target);
    SDurableWriteOptions options;
    options.keepBackup = true;
    options.ops = &ops;
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(DurableWriteFile(target, "new", 3, options));
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(ReadText(target + ".bak"), "older");
}

TEST(DurableWrite, SuccessRotatesTheBackup)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "profile.xml";
    SDurableWriteOptions options;
    options.keepBackup = true;
    options.verify = true;
    ASSERT_TRUE(DurableWriteFile(target, "first", 5, options));
    EXPECT_EQ(ReadText(target), "first");
    EXPECT_FALSE(std::filesystem::exists(target + ".bak")) << "there was nothing to back up";

    ASSERT_TRUE(DurableWriteFile(target, "second", 6, options));
    ASSERT_TRUE(DurableWriteFile(target, "third", 5, options));
    EXPECT_EQ(ReadText(target), "third");
    EXPECT_EQ(ReadText(target + ".bak"), "second");
    EXPECT_EQ(CountFiles(dir.Path()), 2u);
}

TEST(DurableWrite, VerifierCanRefuseTheWrittenBytes)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "data.bin";
    WriteFile(target, "old");
    SDurableWriteOptions options;
    options.verify = true;
    options.verifier = [](const std::vector<uint8_t>& bytes) { return bytes.size() == 3; };
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(DurableWriteFile(target, "four", 4, options));
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_TRUE(DurableWriteFile(target, "new", 3, options));
    EXPECT_EQ(ReadText(target), "new");
}

TEST(DurableWrite, StreamWriterPatchesAcrossTheBufferAndFile)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "chunked.bin";
    std::string expected;
    {
        CDurableFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        EXPECT_FALSE(std::filesystem::exists(target)) << "the target appears only on success";
        const std::string block(200000, 'a');
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_EQ(writer.Write(block.data(), uint32_t(block.size())), int(block.size()));
            expected += block;
        }
        ASSERT_EQ(writer.WriteU32(0x41424344u), 4);
        expected += "DCBA";
        EXPECT_EQ(writer.GetPosition(), uint32_t(expected.size()));
        // One patch at the start (already on disk), one straddling file and buffer.
        EXPECT_EQ(writer.WriteAt("XY", 2, 0), 2);
        expected.replace(0, 2, "XY");
        const uint32_t straddle = 524284; // the file holds 524288 bytes, the buffer the rest
        EXPECT_EQ(writer.WriteAt("12345678", 8, straddle), 8);
        expected.replace(straddle, 8, "12345678");
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(writer.WriteAt("zz", 2, uint32_t(expected.size()) - 1), 0) << "beyond the bytes written";
        EXPECT_TRUE(writer.Close());
        EXPECT_TRUE(writer.Close()) << "closing again gives the same answer";
        EXPECT_EQ(writer.Write("x", 1), -1);
    }
    EXPECT_EQ(ReadText(target), expected);
}

TEST(DurableWrite, DiscardAndDestructionWithoutClose)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "settings.xml";
    WriteFile(target, "kept");
    {
        CDurableFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        writer.Write("dropped", 7);
        writer.Discard();
        EXPECT_FALSE(writer.Close());
    }
    EXPECT_EQ(ReadText(target), "kept");
    EXPECT_EQ(CountFiles(dir.Path()), 1u);
    {
        // A writer dropped without Close completes its file, as a plain file writer would.
        CDurableFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        writer.Write("completed", 9);
    }
    EXPECT_EQ(ReadText(target), "completed");
}

TEST(DurableWrite, TargetInMissingFolderFails)
{
    Tarvo::Test::TempDir dir;
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(DurableWriteFile(dir / "no/such/folder/file.bin", "x", 1));
    EXPECT_TRUE(log.Contains("Failed to open file for writing"));
}
