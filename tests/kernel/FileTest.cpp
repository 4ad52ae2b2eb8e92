/*
 * Runs File against real files in a temporary folder, mostly once per policy in kPolicies, and
 * then checks the ring of matrices behind GetTempMatrix. A writing File usually sits in a block of
 * its own, so that it is destroyed before the bytes are read back through a separate helper or a
 * second File. Where the policies behave differently, IsBuffered picks the expected result.
 * Refused opens are also judged by what they log, through a LogCapture created before the call.
 */
#include "kernel/File.h"
#include "PlatformTestSupport.h"
#include "kernel/Matrix4.h"
#include "kernel/TempMatrix.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace Tarvo;
namespace tt = Tarvo::Test;
using Tarvo::Test::LogCapture;
using Tarvo::Test::TempDir;

namespace
{
const int kPolicies[] = {FileOpenPolicy::Default, FileOpenPolicy::Buffered, FileOpenPolicy::Unbuffered};

// Default counts as buffered too, so the tests expect the same results from it as from Buffered. A
// policy added to kPolicies would be treated as buffered unless it is handled here.
bool IsBuffered(int policy)
{
    return policy != FileOpenPolicy::Unbuffered;
}
} // namespace

TEST(KernelFile, WriteAndReadBackUnderEveryPolicy)
{
    TempDir dir;
    for (int policy : kPolicies)
    {
        SCOPED_TRACE(policy);
        const std::string path = dir / ("bytes" + std::to_string(policy));
        // The empty file has to exist beforehand, because the unbuffered policy does not create
        // one.
        tt::WriteWholeFile(path, "");
        {
            File file(path.c_str(), FileOpenMode::Write, policy);
            ASSERT_TRUE(file.IsOpen());
            // The data begins with a zero byte, so the count of 2 must come from the length
            // argument and not from a string terminator.
            EXPECT_EQ(file.Write("\x00\x41", 2), 2);
            // 0xFF has to come back as 255. Returned as a signed char it would be -1, the value
            // that reports a failure.
            EXPECT_EQ(file.PutChar(0xFF), 0xFF);
            // The low byte is written; the stream reports that byte, the
            // descriptor the argument as given.
            EXPECT_EQ(file.PutChar(0x17F), IsBuffered(policy) ? 0x7F : 0x17F);
        }
        // The explicit length of 4 keeps the leading zero byte in the expected string. The last
        // byte is the low one of 0x17F, which is 0x7F.
        ASSERT_EQ(tt::ReadWholeFile(path), std::string("\x00\x41\xFF\x7F", 4));

        File file(path.c_str(), FileOpenMode::Read, policy);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetSize(), 4);
        EXPECT_EQ(file.Tell(), 0); // GetSize keeps the position
        EXPECT_EQ(file.GetChar(), 0x00);
        EXPECT_EQ(file.GetChar(), 0x41);
        EXPECT_EQ(file.GetSize(), 4);
        EXPECT_EQ(file.Tell(), 2);
        EXPECT_EQ(file.GetChar(), 255);
        char last = 0;
        // This takes the fourth of four bytes, so the position equals the size but no read has yet
        // come up short.
        EXPECT_EQ(file.Read(&last, 1), 1);
        EXPECT_EQ(last, 0x7F);
        // Unbuffered: at the end is the end. Buffered: only once a read hit it.
        EXPECT_EQ(file.IsEof(), !IsBuffered(policy));
        // This read runs past the last byte, so from here on both kinds of policy report the end.
        EXPECT_EQ(file.GetChar(), -1);
        EXPECT_TRUE(file.IsEof());
        char buffer[8];
        EXPECT_EQ(file.Read(buffer, 8), 0);

        // The second argument is the origin: 0 the start, 1 the current position, 2 the end. From
        // the start 1 gives 1, one further gives 2, and -1 from the size of 4 gives 3. Seeking
        // also has to work after the end was hit.
        EXPECT_TRUE(file.Seek(1, 0));
        EXPECT_EQ(file.Tell(), 1);
        EXPECT_TRUE(file.Seek(1, 1));
        EXPECT_EQ(file.Tell(), 2);
        EXPECT_TRUE(file.Seek(-1, 2));
        EXPECT_EQ(file.Tell(), 3);
        // An unknown origin and a target before the start are both refused and must leave the
        // position at 3. The read below therefore finds just one byte although it asks for 8.
        EXPECT_FALSE(file.Seek(0, 7));
        EXPECT_FALSE(file.Seek(-10, 0));
        EXPECT_EQ(file.Read(buffer, 8), 1);
        EXPECT_EQ(buffer[0], 0x7F);
    }
}

// Writing shorter content over a longer file must not leave the old tail.
TEST(KernelFile, WriteModeEmptiesAndAppendModeAppends)
{
    TempDir dir;
    for (int policy : kPolicies)
    {
        SCOPED_TRACE(policy);
        const std::string path = dir / ("file" + std::to_string(policy));
        tt::WriteWholeFile(path, "a long old content");
        {
            File file(path.c_str(), FileOpenMode::Write, policy);
            ASSERT_TRUE(file.IsOpen());
            EXPECT_EQ(file.Write("new", 3), 3);
        }
        EXPECT_EQ(tt::ReadWholeFile(path), "new");

        const std::string appended = dir / ("appended" + std::to_string(policy));
        tt::WriteWholeFile(appended, "");
        // Each part is written through a File of its own, so the second open has to continue after
        // the 4 bytes the first one left.
        for (const char* part : {"one,", "two"})
        {
            File file(appended.c_str(), FileOpenMode::Append, policy);
            ASSERT_TRUE(file.IsOpen());
            EXPECT_EQ(file.Write(part, int64_t(std::strlen(part))), int64_t(std::strlen(part)));
        }
        EXPECT_EQ(tt::ReadWholeFile(appended), "one,two");
    }
}

// Write and append modes make a missing file under the buffered policies; the
// unbuffered one opens only a file that exists, quietly failing otherwise.
TEST(KernelFile, OnlyBufferedPoliciesCreateMissingFiles)
{
    TempDir dir;
    for (int policy : kPolicies)
    {
        for (int mode : {int(FileOpenMode::Write), int(FileOpenMode::Append)})
        {
            SCOPED_TRACE(testing::Message() << "policy " << policy << " mode " << mode);
            // Policy and mode are both part of the name, so a file created in one round cannot
            // already exist in another.
            const std::string path = dir / ("new" + std::to_string(policy) + "_" + std::to_string(mode));
            LogCapture log;
            File file;
            EXPECT_EQ(file.Open(path.c_str(), mode, policy), IsBuffered(policy));
            EXPECT_EQ(file.IsOpen(), IsBuffered(policy));
            EXPECT_EQ(fs::exists(path), IsBuffered(policy));
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST(KernelFile, MissingFileInReadModeFailsQuietly)
{
    TempDir dir;
    for (int policy : kPolicies)
    {
        LogCapture log;
        File file;
        EXPECT_FALSE(file.Open((dir / "missing").c_str(), FileOpenMode::Read, policy));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_FALSE(fs::exists(dir / "missing"));
        // Write mode may create a file but not the folder above it, so this fails under the
        // buffered policies as well. The log was checked before this call, so nothing is claimed
        // about what it reports.
        EXPECT_FALSE(file.Open((dir / "no-folder/new").c_str(), FileOpenMode::Write, policy));
    }
}

TEST(KernelFile, FoldersAreNotFiles)
{
    TempDir dir;
    for (int policy : kPolicies)
    {
        File file;
        // On POSIX systems a plain read-only open of a folder can succeed, so this result needs a
        // check beyond the system's own open.
        EXPECT_FALSE(file.Open(dir.Path().c_str(), FileOpenMode::Read, policy)) << policy;
    }
}

// A failed open leaves the File on the file it held before.
TEST(KernelFile, UnknownPolicyOrModeKeepsTheOldFile)
{
    TempDir dir;
    const std::string oldPath = dir / "old";
    const std::string newPath = dir / "new";
    tt::WriteWholeFile(oldPath, "old");
    tt::WriteWholeFile(newPath, "new");

    File file(oldPath.c_str(), FileOpenMode::Read, FileOpenPolicy::Default);
    ASSERT_TRUE(file.IsOpen());
    // Moves the position to 1. The 'l' read after the refused opens then proves that both the file
    // and its position survived.
    EXPECT_EQ(file.GetChar(), 'o');

    for (int policy : {-1, 3})
    {
        LogCapture log;
        EXPECT_FALSE(file.Open(newPath.c_str(), FileOpenMode::Read, policy));
        EXPECT_EQ(log.Count("Unknown policy."), 1u);
    }
    for (int policy : kPolicies)
    {
        // Both bad modes are tried within one capture, hence two reports. The mode is refused in
        // the same way whichever valid policy comes with it.
        LogCapture log;
        EXPECT_FALSE(file.Open(newPath.c_str(), 3, policy));
        EXPECT_FALSE(file.Open(newPath.c_str(), -1, policy));
        EXPECT_EQ(log.Count("Unknown file open mode."), 2u);
    }
    // Policy and mode must describe the file still held, not the arguments of the last refused
    // open.
    EXPECT_EQ(file.GetPolicy(), FileOpenPolicy::Default);
    EXPECT_EQ(file.GetMode(), FileOpenMode::Read);
    EXPECT_EQ(file.GetChar(), 'l'); // still the old file, at its old position
    EXPECT_EQ(tt::ReadWholeFile(newPath), "new");

    ASSERT_TRUE(file.Open(newPath.c_str(), FileOpenMode::Read, FileOpenPolicy::Unbuffered));
    EXPECT_EQ(file.GetPolicy(), FileOpenPolicy::Unbuffered);
    EXPECT_EQ(file.GetChar(), 'n');
}

TEST(KernelFile, ClosedOrEmptyFileFailsEveryOperation)
{
    TempDir dir;
    const std::string path = dir / "data";
    tt::WriteWholeFile(path, "data");

    // One empty File serves all rounds, so the failed calls must not change how it answers later.
    File empty;
    for (int policy : kPolicies)
    {
        SCOPED_TRACE(policy);
        File closed(path.c_str(), FileOpenMode::Read, policy);
        ASSERT_TRUE(closed.IsOpen());
        EXPECT_EQ(closed.Close(), 0);
        // IsOpen therefore does not tell whether the file can still be used: after Close it stays
        // true while reads and writes fail.
        EXPECT_TRUE(closed.IsOpen()); // the closed implementation is kept
        for (File* file : {&closed, &empty})
        {
            char buffer[4];
            EXPECT_EQ(file->Read(buffer, 4), 0);
            EXPECT_EQ(file->Write("x", 1), -1);
            EXPECT_EQ(file->GetChar(), -1);
            EXPECT_EQ(file->PutChar('x'), -1);
            EXPECT_EQ(file->GetSize(), 0);
            EXPECT_EQ(file->Tell(), 0);
            EXPECT_FALSE(file->Seek(0, 0));
            // A closed or empty File is not at its end, so a loop that waits only for IsEof would
            // not finish on one. Check the results of the reads as well.
            EXPECT_FALSE(file->IsEof());
        }
        // Closing twice is harmless under the buffered policies but reported as -1 by the
        // unbuffered one. An empty File has nothing to close and returns 0.
        EXPECT_EQ(closed.Close(), IsBuffered(policy) ? 0 : -1);
    }
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_EQ(empty.Close(), 0);
    EXPECT_EQ(tt::ReadWholeFile(path), "data");
}

TEST(KernelFile, CopiesShareOneOpenFile)
{
    TempDir dir;
    const std::string path = dir / "shared";
    tt::WriteWholeFile(path, "abc");
    File first(path.c_str(), FileOpenMode::Read, FileOpenPolicy::Default);
    // The copy shares the position too: one read through each holder gives 'a' and then 'b', and
    // Tell is 2 afterwards.
    File second = first;
    EXPECT_EQ(first.GetChar(), 'a');
    EXPECT_EQ(second.GetChar(), 'b');
    EXPECT_EQ(first.Tell(), 2);
    first = File();
    EXPECT_EQ(second.GetChar(), 'c'); // still open for the remaining holder
}

TEST(KernelFile, PathsLeavingTheirFolderAreNotOpened)
{
    TempDir home;
    tt::EnvGuard env;
    env.Set("HOME", home.Path().string());
    // Without this variable the data folder falls back to one below HOME, so an escaping file
    // would land in the temporary home, where the test can look for it.
    env.Unset("XDG_DATA_HOME");
    LogCapture log;
    File file;
    EXPECT_FALSE(file.Open("program_data:../../escaped.bin", FileOpenMode::Write, FileOpenPolicy::Default));
    EXPECT_FALSE(file.IsOpen());
    // From .local/share two steps up end in the home folder, and from a folder one level deeper
    // they end in .local, so both places are checked.
    EXPECT_FALSE(fs::exists(home / "escaped.bin"));
    EXPECT_FALSE(fs::exists(home / ".local/escaped.bin"));
    EXPECT_TRUE(log.Contains("Refusing the path"));
}

// Positions beyond 2 GiB (a sparse file, so nothing big is written).
TEST(KernelFile, PositionsAndSizesAreSixtyFourBit)
{
    TempDir dir;
    // The value is 3221225477, above the 32-bit signed maximum of 2147483647. The cast comes
    // before the shift because 3 << 30 would already overflow an int.
    const int64_t far = (int64_t(3) << 30) + 5;
    for (int policy : kPolicies)
    {
        SCOPED_TRACE(policy);
        const std::string path = dir / ("sparse" + std::to_string(policy));
        tt::WriteWholeFile(path, "");
        {
            File file(path.c_str(), FileOpenMode::Write, policy);
            ASSERT_TRUE(file.IsOpen());
            // Seeking past the end of the empty file is allowed. The single byte written there
            // makes the size far + 1.
            ASSERT_TRUE(file.Seek(far, 0));
            EXPECT_EQ(file.PutChar('z'), 'z');
            EXPECT_EQ(file.Tell(), far + 1);
        }
        File file(path.c_str(), FileOpenMode::Read, policy);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetSize(), far + 1);
        ASSERT_TRUE(file.Seek(-1, 2));
        EXPECT_EQ(file.Tell(), far);
        EXPECT_EQ(file.GetChar(), 'z');
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

// ---------------------------------------------------------------- Temporary matrices

TEST(KernelTempMatrix, RingOfEightKeepsContents)
{
    // The first call and the seven in the loop use up the eight slots, so the ninth call returns
    // the first slot again. It is not cleared on reuse: the 42 is still there, and a caller that
    // needs an identity must set it.
    matrix4& first = GetTempMatrix();
    first.m[2][3] = 42.0f;
    for (int i = 0; i < 7; ++i)
        EXPECT_NE(&GetTempMatrix(), &first);
    matrix4& ninth = GetTempMatrix();
    EXPECT_EQ(&ninth, &first);
    EXPECT_EQ(ninth.m[2][3], 42.0f);
    // The slot outlives this test, so the identity is put back for later users on the same thread.
    ninth = matrix4::Identity();
}

TEST(KernelTempMatrix, EachThreadHasItsOwnRing)
{
    matrix4* mainMatrices[8];
    for (matrix4*& matrix : mainMatrices)
        matrix = &GetTempMatrix();
    mainMatrices[0]->m[0][0] = 7.0f;

    const matrix4 unit = matrix4::Identity();
    // The thread only records its findings here. They are checked after join(), which guarantees
    // that its writes are visible.
    bool distinct = true;
    bool identity = true;
    std::thread(
        [&]
        {
            for (int i = 0; i < 8; ++i)
            {
                matrix4& matrix = GetTempMatrix();
                for (matrix4* other : mainMatrices)
                    distinct = distinct && (other != &matrix);
                // The slots of a new thread must start as the identity. The comparison is
                // bytewise, so even a negative zero would count as a difference.
                identity = identity && std::memcmp(&matrix, &unit, sizeof(matrix4)) == 0;
            }
        })
        .join();
    EXPECT_TRUE(distinct);
    EXPECT_TRUE(identity);
    EXPECT_EQ(mainMatrices[0]->m[0][0], 7.0f);
    *mainMatrices[0] = matrix4::Identity();
}
