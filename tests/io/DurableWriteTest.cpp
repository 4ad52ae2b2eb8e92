// Crash-safe writing: every step of a durable write made to fail in turn, and
// a full disk, must leave the previous file and its backup as they were and
// report failure; a successful write rotates the backup.
#include "io/DurableWrite.h"
#include "kernel/WorkerPool.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Files.h"
#include "support/Gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    SyncFolder,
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
    int OpenRead(const std::string& path) override
    {
        return m_fault == Fault::ReadBack ? -1 : CDurableFileOps::OpenRead(path);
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
    bool SyncFolder(const std::string& folder) override
    {
        return m_fault != Fault::SyncFolder && CDurableFileOps::SyncFolder(folder);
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

TEST(DurableWrite, EveryFailedStepIsReportedAndKeepsTheOlderBackup)
{
    struct Case
    {
        Fault fault;
        // What the log says ("" for the failed create).
        const char* logged;
        // Failures after the replacement leave the new bytes in place; the
        // backup then holds the older generation or, once renewed, the old file.
        bool replaced;
        const char* backup;
    };
    const Case cases[] = {
        {Fault::Create, "", false, "older"},
        {Fault::WriteError, "at the write step", false, "older"},
        {Fault::ShortWrite, "at the write step", false, "older"},
        {Fault::Sync, "at the sync step", false, "older"},
        {Fault::Close, "at the close step", false, "older"},
        {Fault::ReadBack, "at the verify step", false, "older"},
        {Fault::Replace, "at the replace step", false, "older"},
        {Fault::RotateBackup, "could not be renewed", true, "older"},
        {Fault::SyncFolder, "its folder could not be synced", true, "old"},
    };
    // With overlapSync the sync and the reading back run at the same time.
    for (const bool overlap : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << "fault " << int(c.fault) << (overlap ? ", syncs overlapped" : ""));
            Tarvo::Test::TempDir dir;
            const std::string target = dir / "profile.xml";
            WriteFile(target, "old");
            WriteFile(target + ".bak", "older");
            FaultyOps ops(c.fault, target);
            SDurableWriteOptions options;
            options.keepBackup = true;
            options.verify = true;
            options.ops = &ops;
            options.overlapSync = overlap;

            Tarvo::Test::LogCapture log;
            const std::string content(600000, 'n'); // larger than one buffer
            EXPECT_FALSE(DurableWriteFile(target, content.data(), content.size(), options));
            EXPECT_EQ(ReadText(target), c.replaced ? content : "old");
            EXPECT_EQ(ReadText(target + ".bak"), c.backup);
            EXPECT_EQ(CountFiles(dir.Path()), 2u) << "temporary files and second names are removed";
            if (*c.logged != 0)
                EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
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
    options.verifier = [](const DurableReadAt& readAt, uint64_t size)
    {
        char bytes[8] = {};
        return size == 3 && readAt(bytes, 3, 0) == 3 && std::string(bytes) == "new";
    };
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
        // A writer dropped without Close (an early return, an exception) never
        // replaces the target: only an explicit Close commits.
        Tarvo::Test::LogCapture log;
        CDurableFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        writer.Write("abandoned", 9);
    }
    EXPECT_EQ(ReadText(target), "kept");
    EXPECT_EQ(CountFiles(dir.Path()), 1u);
}

TEST(DurableWrite, TargetInMissingFolderFails)
{
    Tarvo::Test::TempDir dir;
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(DurableWriteFile(dir / "no/such/folder/file.bin", "x", 1));
    EXPECT_TRUE(log.Contains("Failed to open file for writing"));
}

TEST(DurableWrite, BackupThatIsAlreadyTheTargetLeavesNoExtraName)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "save.kls";
    WriteFile(target, "old");
    std::filesystem::create_hard_link(target, target + ".bak");
    SDurableWriteOptions options;
    options.keepBackup = true;
    ASSERT_TRUE(DurableWriteFile(target, "new", 3, options));
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(ReadText(target + ".bak"), "old");
    EXPECT_EQ(CountFiles(dir.Path()), 2u);
    EXPECT_EQ(std::filesystem::hard_link_count(target + ".bak"), 1u);
}

namespace
{
// Keeps its own last error as the system keeps errno: every failing call sets
// it, so a later probe can replace the reason of an earlier failure.
class ReasonOps : public CDurableFileOps
{
public:
    explicit ReasonOps(std::string reason) : m_reason(std::move(reason)) {}
    int CreateExclusive(const std::string&) override
    {
        m_last = m_reason;
        return -1;
    }
    bool Exists(const std::string& path) override
    {
        const bool exists = CDurableFileOps::Exists(path);
        if (!exists)
            m_last = "No such file or directory";
        return exists;
    }
    std::string LastError() override { return m_last; }

private:
    std::string m_reason;
    std::string m_last;
};
} // namespace

TEST(DurableWrite, FailedCreateLogsTheRealReason)
{
    for (const char* reason : {"No space left on device", "Permission denied", "Too many open files",
                               "Read-only file system"})
    {
        SCOPED_TRACE(reason);
        Tarvo::Test::TempDir dir;
        ReasonOps ops(reason);
        SDurableWriteOptions options;
        options.ops = &ops;
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(DurableWriteFile(dir / "settings.xml", "x", 1, options));
        EXPECT_TRUE(log.Contains(std::string("(") + reason + ")"));
        EXPECT_FALSE(log.Contains("No such file or directory"));
    }
}

TEST(DurableWrite, StaleTemporariesOfTheTargetGoAndLiveOnesStay)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "save.kls";
    WriteFile(target, "old");
    // Left by processes killed mid-write, and names that only look alike.
    for (const char* stale : {"save.kls.tmp-12", "save.kls.tmp-99887766", "save.kls.bak.tmp-5"})
        WriteFile(dir / stale, "stale");
    for (const char* other : {"save.kls.tmp-", "save.kls.tmp-1x", "other.kls.tmp-3", "save.kls.bak"})
        WriteFile(dir / other, "other");

    // A writer of the same target that is still writing keeps its temporary.
    CDurableFileWriter live(target);
    ASSERT_TRUE(live.Open());
    ASSERT_EQ(live.Write("live", 4), 4);

    SDurableWriteOptions options;
    options.keepBackup = true;
    {
        Tarvo::Test::LogCapture log;
        ASSERT_TRUE(DurableWriteFile(target, "new", 3, options));
    }
    EXPECT_EQ(ReadText(target), "new");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::string liveName = std::filesystem::path(live.GetTempPath()).filename().string();
    std::vector<std::string> expected = {"other.kls.tmp-3", "save.kls",        "save.kls.bak",
                                         "save.kls.tmp-",   "save.kls.tmp-1x", liveName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    ASSERT_TRUE(live.Close()) << "the live writer's temporary was left alone";
    EXPECT_EQ(ReadText(target), "live");
    EXPECT_EQ(ReadText(target + ".bak"), "old");
}

namespace
{
// Records the largest single read.
class CountingOps : public CDurableFileOps
{
public:
    int64_t Read(int fd, void* data, int64_t count, int64_t offset) override
    {
        largest = std::max(largest, count);
        return CDurableFileOps::Read(fd, data, count, offset);
    }
    int64_t largest = 0;
};
} // namespace

TEST(DurableWrite, VerificationReadsTheFileInBoundedPieces)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "large.kls";
    std::string content(5u * 1024 * 1024 + 3, 'a');
    for (size_t i = 0; i < content.size(); i += 4099)
        content[i] = char('a' + i % 23);
    CountingOps ops;
    SDurableWriteOptions options;
    options.verify = true;
    options.ops = &ops;
    uint64_t seen = 0;
    options.verifier = [&seen](const DurableReadAt& readAt, uint64_t size)
    {
        char last = 0;
        seen = size;
        return readAt(&last, 1, size - 1) == 1 && last == 'a';
    };
    ASSERT_TRUE(DurableWriteFile(target, content.data(), content.size(), options));
    EXPECT_EQ(seen, content.size());
    EXPECT_GT(ops.largest, 0);
    EXPECT_LE(ops.largest, 1024 * 1024) << "the whole file was read at once";

    // A byte that reached the disk differently is found; the file written before stays.
    const std::string first = content;
    content[content.size() / 2 + 1] ^= 1;
    SDurableWriteOptions corrupting = options;
    corrupting.verifier = nullptr;
    class FlipOps : public CountingOps
    {
    public:
        int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
        {
            std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
            if (offset == 0 && count > 0)
                copy[size_t(count) - 1] ^= 0x40;
            return CountingOps::Write(fd, copy.data(), count, offset);
        }
    } flip;
    corrupting.ops = &flip;
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(DurableWriteFile(target, content.data(), content.size(), corrupting));
    EXPECT_TRUE(log.Contains("at the verify step"));
    EXPECT_EQ(ReadText(target), first);
}

// A backup with a name of its own ("Save_01_bak.kls" beside "Save_01.kls"):
// it is rotated under that name, its stale temporaries go, and a backup in
// another folder is refused before anything is written.
TEST(DurableWrite, ABackupPathOfItsOwnIsRotatedUnderThatName)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "Save_01.kls";
    WriteFile(dir / "Save_01_bak.kls.tmp-7", "stale");
    SDurableWriteOptions options;
    options.keepBackup = true;
    options.backupPath = dir / "Save_01_bak.kls";
    {
        Tarvo::Test::LogCapture log;
        ASSERT_TRUE(DurableWriteFile(target, "first", 5, options));
    }
    ASSERT_TRUE(DurableWriteFile(target, "second", 6, options));
    EXPECT_EQ(ReadText(target), "second");
    EXPECT_EQ(ReadText(dir / "Save_01_bak.kls"), "first");
    EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
    EXPECT_EQ(CountFiles(dir.Path()), 2u) << "the stale temporary of the backup is gone";

    std::filesystem::create_directories(dir.Path() / "elsewhere");
    options.backupPath = dir / "elsewhere/Save_01_bak.kls";
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(DurableWriteFile(target, "third", 5, options));
    EXPECT_EQ(ReadText(target), "second");
    EXPECT_EQ(ReadText(dir / "Save_01_bak.kls"), "first");
    EXPECT_TRUE(log.Contains("is not in the same folder"));
}

namespace
{
// What a held descriptor showed when the writer let go of it.
struct SHeld
{
    std::string content;
    nlink_t links = 0;
    size_t callsBefore = 0; // calls of the log before CloseLater
};

// Logs renames, folder syncs and the descriptors let go of; keeps those
// descriptors (closing them itself) to look at what they hold. Can fail the
// opening of chosen paths for reading and the renames.
class HoldingOps : public CDurableFileOps
{
public:
    int OpenRead(const std::string& path) override
    {
        const int fd = failOpen.count(path) != 0 ? -1 : CDurableFileOps::OpenRead(path);
        if (fd >= 0)
            opened.insert(fd);
        return fd;
    }
    bool Close(int fd) override
    {
        opened.erase(fd);
        return CDurableFileOps::Close(fd);
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        calls.push_back("rename " + std::filesystem::path(to).filename().string());
        return !failRename && CDurableFileOps::Rename(from, to);
    }
    bool SyncFolder(const std::string& folder) override
    {
        calls.push_back("sync folder");
        return CDurableFileOps::SyncFolder(folder);
    }
    void CloseLater(int fd) override
    {
        if (fd < 0)
            return;
        SHeld seen;
        struct stat info = {};
        if (fstat(fd, &info) == 0)
            seen.links = info.st_nlink;
        std::string bytes(size_t(std::max<off_t>(info.st_size, 0)), '\0');
        if (!bytes.empty() && pread(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()))
            seen.content = bytes;
        seen.callsBefore = calls.size();
        held.push_back(seen);
        Close(fd);
    }

    std::set<std::string> failOpen;
    bool failRename = false;
    std::vector<std::string> calls;
    std::vector<SHeld> held;
    std::set<int> opened; // read descriptors not closed yet
};

size_t OpenDescriptors()
{
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}
} // namespace

// The file that a replacing rename takes the last name of (the old backup, or
// the old target without a backup) is held open across that rename and let
// go of after the folder's sync; nothing is held when nothing is replaced.
TEST(DurableWrite, TheReplacedFileIsLetGoOfAfterTheFolderSync)
{
    struct Case
    {
        const char* name;
        bool keepBackup;
        const char* target; // null: none before the write
        const char* backup;
        const char* held; // null: nothing held
    };
    const Case cases[] = {
        {"backup rotated", true, "old", "older", "older"},
        {"first backup", true, "old", nullptr, nullptr},
        {"first write", true, nullptr, nullptr, nullptr},
        {"no backup kept", false, "old", nullptr, "old"},
        {"first write without backup", false, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::TempDir dir;
        const std::string target = dir / "save.kls";
        if (c.target)
            WriteFile(target, c.target);
        if (c.backup)
            WriteFile(target + ".bak", c.backup);
        HoldingOps ops;
        SDurableWriteOptions options;
        options.keepBackup = c.keepBackup;
        options.verify = true;
        options.ops = &ops;
        ASSERT_TRUE(DurableWriteFile(target, "new", 3, options));
        EXPECT_EQ(ReadText(target), "new");
        EXPECT_EQ(ReadText(target + ".bak"), c.keepBackup && c.target ? c.target : "<missing>");
        EXPECT_TRUE(ops.opened.empty()) << "every descriptor opened is closed or let go of";
        ASSERT_EQ(ops.held.size(), c.held ? 1u : 0u);
        ASSERT_FALSE(ops.calls.empty());
        EXPECT_EQ(ops.calls.back(), "sync folder");
        if (c.held)
        {
            EXPECT_EQ(ops.held[0].content, c.held);
            EXPECT_EQ(ops.held[0].links, 0u) << "its last name went with the rename";
            EXPECT_EQ(ops.held[0].callsBefore, ops.calls.size()) << "let go of after the folder's sync";
        }
    }
}

// Holding the replaced file is no step of its own: when it cannot be opened
// the write goes on as before, and a rename that fails closes what was held
// at once and leaves both generations.
TEST(DurableWrite, AReplacedFileThatCannotBeHeldOrReplacedChangesNothingElse)
{
    struct Case
    {
        const char* name;
        bool keepBackup;
        const char* failOpen; // the file not opened for holding
        bool failRename;
        bool written;
        const char* target;
        const char* backup;
    };
    const Case cases[] = {
        {"old backup not held", true, "save.kls.bak", false, true, "new", "old"},
        {"old target not held", false, "save.kls", false, true, "new", "older"},
        {"rename fails with backup", true, nullptr, true, false, "old", "older"},
        {"rename fails without backup", false, nullptr, true, false, "old", "older"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::TempDir dir;
        const std::string target = dir / "save.kls";
        WriteFile(target, "old");
        WriteFile(target + ".bak", "older");
        HoldingOps ops;
        if (c.failOpen)
            ops.failOpen.insert(dir / c.failOpen);
        ops.failRename = c.failRename;
        SDurableWriteOptions options;
        options.keepBackup = c.keepBackup;
        options.verify = true;
        options.ops = &ops;
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(DurableWriteFile(target, "new", 3, options), c.written);
        EXPECT_EQ(ReadText(target), c.target);
        EXPECT_EQ(ReadText(target + ".bak"), c.backup);
        EXPECT_EQ(CountFiles(dir.Path()), 2u);
        EXPECT_TRUE(ops.opened.empty()) << "every descriptor opened is closed or let go of";
        EXPECT_TRUE(ops.held.empty());
    }
}

// The system's implementation closes what it is given on the worker pool:
// once the pool has run its jobs, no descriptor of a write is left open.
TEST(DurableWrite, DescriptorsLetGoOfAreClosedByThePool)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "profile.xml";
    ASSERT_TRUE(WorkerPool::ShutdownShared());
    const size_t before = OpenDescriptors();
    SDurableWriteOptions options;
    options.keepBackup = true;
    options.verify = true;
    for (const char* text : {"first", "second", "third", "fourth"})
        ASSERT_TRUE(DurableWriteFile(target, text, std::strlen(text), options));
    SDurableWriteOptions plain;
    ASSERT_TRUE(DurableWriteFile(target, "fifth", 5, plain));
    ASSERT_TRUE(WorkerPool::ShutdownShared());
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(ReadText(target), "fifth");
    EXPECT_EQ(ReadText(target + ".bak"), "third");

    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    GetDefaultDurableFileOps().CloseLater(fd);
    GetDefaultDurableFileOps().CloseLater(-1);
    ASSERT_TRUE(WorkerPool::ShutdownShared());
    EXPECT_EQ(OpenDescriptors(), before);
}

namespace
{
// Notes each sync (the thread it ran on, the file's size then), can hold one
// until released and fail one; entered[i] opens when sync i begins.
class SyncWatchOps : public CDurableFileOps
{
public:
    struct SSeen
    {
        bool onPool = false;
        int64_t size = -1;
    };

    bool Sync(int fd) override
    {
        size_t index = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            index = m_seen.size();
            struct stat info = {};
            m_seen.push_back(
                {WorkerPool::Shared()->IsPoolThread(), fstat(fd, &info) == 0 ? info.st_size : -1});
        }
        if (index < std::size(entered))
            entered[index].Open();
        if (int(index) == holdAt)
            release.Wait();
        return int(index) != failAt && CDurableFileOps::Sync(fd);
    }
    std::string LastError() override { return "injected fault"; }
    std::vector<SSeen> Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

    int holdAt = -1;
    int failAt = -1;
    Tarvo::Test::Gate entered[3];
    Tarvo::Test::Gate release;

private:
    std::mutex m_mutex;
    std::vector<SSeen> m_seen;
};

SDurableWriteOptions OverlappedOptions(IDurableFileOps& ops)
{
    SDurableWriteOptions options;
    options.keepBackup = true;
    options.verify = true;
    options.overlapSync = true;
    options.ops = &ops;
    return options;
}
} // namespace

// A sync begun along the write runs on the pool while the writer goes on; what
// is written while it runs is synced by it once more, and Close still syncs
// the whole file itself. Without overlapSync nothing is begun along.
TEST(DurableWrite, ASyncBegunAlongTheWriteTakesWhatIsWrittenMeanwhile)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "save.kls";
    WriteFile(target, "old");
    WriteFile(target + ".bak", "older");
    const std::string first(100000, 'a');
    const std::string second(100000, 'b');
    SyncWatchOps ops;
    ops.holdAt = 0;
    {
        CDurableFileWriter writer(target, OverlappedOptions(ops));
        ASSERT_TRUE(writer.Open());
        ASSERT_EQ(writer.Write(first.data(), uint32_t(first.size())), int(first.size()));
        writer.StartSync();
        ops.entered[0].Wait();
        ASSERT_EQ(writer.Write(second.data(), uint32_t(second.size())), int(second.size()));
        writer.StartSync();
        ops.release.Open();
        ops.entered[1].Wait();
        ASSERT_EQ(writer.Write("tail", 4), 4);
        writer.StartSync(); // too little since the last: nothing begun
        ASSERT_TRUE(writer.Close());
    }
    const std::vector<SyncWatchOps::SSeen> seen = ops.Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].onPool);
    EXPECT_EQ(seen[0].size, int64_t(first.size()));
    EXPECT_TRUE(seen[1].onPool);
    EXPECT_EQ(seen[1].size, int64_t(first.size() + second.size()))
        << "the bytes written meanwhile are in the file";
    EXPECT_FALSE(seen[2].onPool) << "Close syncs on its own thread";
    EXPECT_EQ(seen[2].size, int64_t(first.size() + second.size() + 4));
    EXPECT_EQ(ReadText(target), first + second + "tail");
    EXPECT_EQ(ReadText(target + ".bak"), "old");
    EXPECT_EQ(CountFiles(dir.Path()), 2u);

    SyncWatchOps plain;
    SDurableWriteOptions options = OverlappedOptions(plain);
    options.overlapSync = false;
    CDurableFileWriter writer(target, options);
    ASSERT_TRUE(writer.Open());
    ASSERT_EQ(writer.Write(first.data(), uint32_t(first.size())), int(first.size()));
    writer.StartSync();
    ASSERT_TRUE(writer.Close());
    ASSERT_EQ(plain.Seen().size(), 1u);
    EXPECT_FALSE(plain.Seen()[0].onPool);
    EXPECT_EQ(ReadText(target), first);
}

// A failed sync, begun along the write or Close's own, fails the write at the
// sync step with the system's reason: the target and its backup keep what
// they held and no temporary is left.
TEST(DurableWrite, AFailedSyncBegunAlongTheWriteFailsTheClose)
{
    struct Case
    {
        const char* name;
        int failAt;
    };
    const Case cases[] = {{"sync begun along", 0}, {"sync of the close", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::TempDir dir;
        const std::string target = dir / "save.kls";
        WriteFile(target, "old");
        WriteFile(target + ".bak", "older");
        SyncWatchOps ops;
        ops.failAt = c.failAt;
        const std::string bytes(300000, 'n');
        Tarvo::Test::LogCapture log;
        {
            CDurableFileWriter writer(target, OverlappedOptions(ops));
            ASSERT_TRUE(writer.Open());
            ASSERT_EQ(writer.Write(bytes.data(), 200000), 200000);
            writer.StartSync();
            ops.entered[0].Wait();
            writer.Write(bytes.data(), 100000);
            EXPECT_FALSE(writer.Close());
        }
        EXPECT_TRUE(log.Contains("at the sync step: injected fault"));
        EXPECT_EQ(ops.Seen().size(), 2u);
        EXPECT_EQ(ReadText(target), "old");
        EXPECT_EQ(ReadText(target + ".bak"), "older");
        EXPECT_EQ(CountFiles(dir.Path()), 2u);
    }
}

namespace
{
// A small disk over a test folder, as a memory-backed one counts its room:
// kSmallDiskPages pages of 4 KiB, taken by the files the folder names and by
// those held open after their last name went; a write that needs more pages
// than are free writes what fits, and none at all fails (no space left).
class SmallDiskOps : public CDurableFileOps
{
public:
    static constexpr int64_t kPage = 4096;

    SmallDiskOps(std::filesystem::path folder, int64_t pages) : m_folder(std::move(folder)), m_pages(pages) {}

    int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
    {
        struct stat info = {};
        if (fstat(fd, &info) != 0)
            return -1;
        const int64_t room = (PagesOf(info.st_size) + m_pages - UsedPages()) * kPage;
        const int64_t fits = std::min(count, std::max<int64_t>(std::max<int64_t>(room, info.st_size) - offset, 0));
        if (fits == 0 && count > 0)
        {
            errno = ENOSPC;
            return -1;
        }
        return CDurableFileOps::Write(fd, data, fits, offset);
    }
    int64_t UsedPages() const
    {
        std::set<ino_t> seen;
        int64_t used = 0;
        const auto take = [&](const struct stat& info)
        {
            if (S_ISREG(info.st_mode) && seen.insert(info.st_ino).second)
                used += PagesOf(info.st_size);
        };
        struct stat info = {};
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (stat(entry.path().c_str(), &info) == 0)
                take(info);
        // The files of the folder that lost their last name but are held open.
        const std::string folder = m_folder.string() + "/";
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            const std::string file = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && file.compare(0, folder.size(), folder) == 0 && stat(entry.path().c_str(), &info) == 0 &&
                info.st_nlink == 0)
                take(info);
        }
        return used;
    }

private:
    static int64_t PagesOf(int64_t size) { return (size + kPage - 1) / kPage; }

    std::filesystem::path m_folder;
    int64_t m_pages;
};
} // namespace

// On a small disk with room for a save, its backup and one file more, the
// file a save's backup rotation replaced is held until a worker lets go of it:
// while the workers are busy, the next save found the device full for room
// the game itself held, and failed. The next write gives that room back as it
// opens and goes on; a write the disk truly has no room for still fails and
// keeps both generations, and the previous file is kept until the new one is
// in place.
TEST(DurableWrite, ARoomHeldByAReplacedFileIsGivenBackBeforeTheNextWriteNeedsIt)
{
    Tarvo::Test::TempDir dir;
    const std::string target = dir / "save.kls";
    WriteFile(target, std::string(1000, 'a'));
    WriteFile(target + ".bak", std::string(1000, 'z'));
    SmallDiskOps disk(dir.Path(), 3);
    ASSERT_EQ(disk.UsedPages(), 2);
    SDurableWriteOptions options;
    options.keepBackup = true;
    options.verify = true;
    options.ops = &disk;

    // Every worker busy: what the writes let go of waits in the queue.
    const std::shared_ptr<WorkerPool> pool = WorkerPool::Shared();
    Tarvo::Test::Gate release;
    std::vector<std::shared_ptr<PoolJob>> busy;
    for (uint32_t i = 0; i < pool->GetWorkerCount(); ++i)
        busy.push_back(pool->Submit([&release] { release.Wait(); }));
    for (const std::shared_ptr<PoolJob>& job : busy)
        ASSERT_NE(job, nullptr);

    Tarvo::Test::LogCapture log;
    ASSERT_TRUE(DurableWriteFile(target, std::string(1000, 'b').data(), 1000, options));
    EXPECT_EQ(disk.UsedPages(), 3) << "the new save, its backup and the old backup, held";
    EXPECT_TRUE(DurableWriteFile(target, std::string(1000, 'c').data(), 1000, options)) << "the held room is used";
    EXPECT_TRUE(ReadText(target) == std::string(1000, 'c')) << "the second save";
    EXPECT_TRUE(ReadText(target + ".bak") == std::string(1000, 'b')) << "the first save, backed up";
    EXPECT_EQ(log.Count("the device is full"), 0u) << testing::PrintToString(log.Lines());

    // Two pages where one is free, once the held one is back: refused whole.
    EXPECT_FALSE(DurableWriteFile(target, std::string(5000, 'd').data(), 5000, options));
    EXPECT_TRUE(ReadText(target) == std::string(1000, 'c')) << "the second save";
    EXPECT_TRUE(ReadText(target + ".bak") == std::string(1000, 'b')) << "the first save, backed up";
    EXPECT_EQ(CountFiles(dir.Path()), 2u) << "no temporary file is left";
    release.Open();
    for (const std::shared_ptr<PoolJob>& job : busy)
        job->Wait();
    ASSERT_TRUE(WorkerPool::ShutdownShared());
    EXPECT_EQ(disk.UsedPages(), 2);
}
