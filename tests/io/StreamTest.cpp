// File and memory streams against hand-written byte fixtures.
#include "values/Guid.h"
#include "io/ValueStreams.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// The macro is turned into a std::string first, so the appends work whatever string form it
// expands to. The result has a slash before and after "streams".
std::string FixturePath(const std::string& name)
{
    return std::string(TARVO_TEST_FIXTURES).append("/streams/").append(name);
}

// A file that cannot be opened gives an empty vector and no failure of its own, so a missing
// fixture shows up later as a mismatch in bytes or size. Binary mode keeps the bytes untranslated.
std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fields run through the byte values 0x01 to 0x10 without a repeat, so a swapped field or a
// wrong byte order in the stored form changes the comparison.
KELM_GUID SampleGuid()
{
    KELM_GUID guid;
    guid.data1 = 0x01020304;
    guid.data2 = 0x0506;
    guid.data3 = 0x0708;
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = uint8_t(0x09 + i);
    return guid;
}

// Writes the chunk of values.hex: a size field patched after the body.
void WriteSampleChunk(IStreamWriter& writer)
{
    // This zero holds the place of the size until the end of the function. The returned counts add
    // up to the chunk: 4 + 7 + 20 + 15 + 4 = 50.
    EXPECT_EQ(writer.WriteU32(0), 4);
    // A string is stored as a 4-byte count and then its characters, with no terminator: 4 + 3 = 7.
    // The list below adds its own count in front: 4 + (4 + 1) + (4 + 2) = 15.
    EXPECT_EQ(WriteString(writer, "abc"), 7);
    EXPECT_EQ(WriteGuidBytes(writer, SampleGuid()), 20);
    EXPECT_EQ(WriteStrings(writer, {"a", "bc"}), 15);
    EXPECT_EQ(writer.WriteFloat(0.5f), 4);
    const uint32_t end = writer.GetPosition();
    // A failed ASSERT leaves only this helper. The calling test still goes on to close the writer
    // and compare the bytes.
    ASSERT_EQ(end, 50u);
    // The size leaves out its own four bytes: 50 - 4 = 46. One low-order byte is enough because
    // the check above has fixed the end at 50; a chunk whose size went over 255 would need the
    // other bytes filled in too.
    const uint8_t size[4] = {uint8_t(end - 4), 0, 0, 0};
    EXPECT_EQ(writer.WriteAt(size, 4, 0), 4);
    EXPECT_EQ(writer.GetPosition(), end) << "patching must not move the write position";
}

// The ways a test can get at the same fixture bytes. The parameterised tests run once for each, so
// the file reader and the memory readers are held to the same results.
enum class ReaderKind
{
    File,
    MemoryCopyOfFile,
    MemoryOverVector,
    MemoryOfBytes,
};

// Opens a fixture through one kind of reader; the vector backs the in-place kind.
std::shared_ptr<IStreamReader> OpenFixture(ReaderKind kind, const std::string& name,
                                           std::vector<uint8_t>& backing)
{
    // The checks below are EXPECT and not ASSERT because ASSERT can't be used in a function that
    // returns a value. Callers test the returned pointer themselves.
    const std::string path = FixturePath(name);
    switch (kind)
    {
    case ReaderKind::File:
    {
        auto reader = std::make_shared<CStreamReader>(path);
        EXPECT_TRUE(reader->Initialize(true));
        return reader;
    }
    case ReaderKind::MemoryCopyOfFile:
    {
        auto file = std::make_shared<CStreamReader>(path);
        EXPECT_TRUE(file->Initialize(true));
        // The count passed is the whole file, since the file reader still stands at position 0.
        // This constructor takes what the source has left from its current position.
        return std::make_shared<CMemoryStreamReader>(file, file->GetSize(), name.c_str());
    }
    case ReaderKind::MemoryOverVector:
        // The reader works on this vector in place, so the caller must keep it alive and unchanged
        // while the reader is in use. The tests declare it before the reader, which destroys it
        // afterwards. The other kinds leave it alone.
        backing = ReadWholeFile(path);
        return std::make_shared<CMemoryStreamReader>(&backing, name.c_str());
    case ReaderKind::MemoryOfBytes:
    {
        // This vector is gone when the function returns, so this case works only because the
        // pointer-and-size constructor copies the bytes.
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), name.c_str());
    }
    }
    // Reached only by a value that is not one of the enumerators; the switch returns for each of
    // those.
    return nullptr;
}

// The result becomes the last part of a test name, where GoogleTest accepts only letters, digits
// and underscores and wants no duplicates. A new kind needs a case here, as "?" would not be
// accepted.
const char* KindName(ReaderKind kind)
{
    switch (kind)
    {
    case ReaderKind::File:
        return "File";
    case ReaderKind::MemoryCopyOfFile:
        return "MemoryCopyOfFile";
    case ReaderKind::MemoryOverVector:
        return "MemoryOverVector";
    case ReaderKind::MemoryOfBytes:
        return "MemoryOfBytes";
    }
    return "?";
}
} // namespace

TEST(StreamWriter, FileWriterProducesTheHandWrittenBytes)
{
    Tarvo::Test::TempDir dir;
    const std::string path = dir / "chunk.bin";
    CStreamWriter writer(path);
    ASSERT_TRUE(writer.Initialize(false));
    WriteSampleChunk(writer);
    // Closing comes before the comparison because buffered bytes may not be in the file until
    // then.
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(FixturePath("values.bin")));
}

TEST(StreamWriter, MemoryWriterProducesTheHandWrittenBytes)
{
    CMemoryStreamWriter writer;
    WriteSampleChunk(writer);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(writer.GetBytes(), ReadWholeFile(FixturePath("values.bin")));
}

TEST(StreamWriter, SmallForms)
{
    CMemoryStreamWriter writer;
    // The empty string still costs its 4-byte count, while WriteText stores bare characters
    // without a count, which is why "abc" and "de" run together in the expected bytes. A null
    // pointer writes nothing and returns 0, not the -1 of a closed writer.
    EXPECT_EQ(writer.WriteString(""), 4);
    EXPECT_EQ(writer.WriteText(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(writer.WriteText("abc"), 3);
    EXPECT_EQ(writer.WriteText(std::string("de")), 2);
    EXPECT_EQ(writer.WriteBool(true), 1);
    EXPECT_EQ(writer.WriteU16(0x0102), 2);
    EXPECT_EQ(writer.WriteS32(-2), 4);
    EXPECT_EQ(writer.WriteDouble(1.0), 8);
    // The sizes add up to 4 + 3 + 2 + 1 + 2 + 4 + 8 = 24 bytes. Numbers go low-order byte first:
    // 0x0102 becomes 02 01, -2 becomes FE FF FF FF, and the double 1.0 ends in F0 3F.
    const std::vector<uint8_t> expected = {0,    0,    0,    0,    'a', 'b', 'c', 'd', 'e', 0x01, 0x02, 0x01,
                                           0xFE, 0xFF, 0xFF, 0xFF, 0,   0,   0,   0,   0,   0,    0xF0, 0x3F};
    EXPECT_EQ(writer.GetBytes(), expected);

    std::vector<uint8_t> bytes = writer.GetBytes();
    CMemoryStreamReader reader(&bytes, "small");
    // Starting with text in the target shows that reading a zero count clears it, and does not
    // just leave it alone.
    std::string text = "left over";
    EXPECT_EQ(reader.ReadString(text), 4);
    EXPECT_EQ(text, "") << "an empty stored string empties the target";
}

TEST(StreamWriter, MemoryWriterAppendsToCallersVector)
{
    std::vector<uint8_t> bytes = {7, 8};
    bytes.shrink_to_fit();
    // Taken before the writer is built, so that a reservation made by its constructor would show.
    const size_t capacity = bytes.capacity();
    CMemoryStreamWriter writer(bytes);
    EXPECT_EQ(bytes.capacity(), capacity) << "a non-empty vector is not reserved";
    // The position counts the bytes that were already in the vector, so offsets given to WriteAt
    // would be offsets into the whole vector.
    EXPECT_EQ(writer.GetPosition(), 2u);
    EXPECT_EQ(writer.Append("\x09", 1), 1);
    EXPECT_EQ(writer.WriteU8(10), 1);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 8, 9, 10}));

    // The writer's own bytes appended to itself survive the vector growing.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(writer.Write(bytes.data(), uint32_t(bytes.size())), int(bytes.size()));
    // Four bytes doubled twelve times: 4 * 4096 = 16384.
    EXPECT_EQ(bytes.size(), 4u << 12);
    // The length is a multiple of the four-byte pattern, so the last four bytes must be one whole
    // copy of it.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{7, 8, 9, 10}));
}

// A writer over a caller's empty vector makes room for a small object's save
// at once, as a writer over its own vector does, so the small writes that
// follow do not move the bytes.
TEST(StreamWriter, MemoryWriterReservesAnEmptyVector)
{
    CMemoryStreamWriter own;
    EXPECT_GE(own.GetBytes().capacity(), 4096u);
    std::vector<uint8_t> bytes;
    CMemoryStreamWriter writer(bytes);
    EXPECT_GE(bytes.capacity(), 4096u);
    // A vector that reallocates moves its bytes to a new block, so comparing this address after
    // the loop shows whether it had to grow.
    const uint8_t* start = bytes.data();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(writer.WriteU32(uint32_t(i)), 4);
    EXPECT_EQ(bytes.data(), start) << "4000 bytes fit in the room made up front";
    EXPECT_EQ(writer.GetPosition(), 4000u);
}

TEST(StreamWriter, OverwritingOutsideTheWrittenBytesIsRefused)
{
    Tarvo::Test::LogCapture log;
    CMemoryStreamWriter memory;
    memory.WriteU32(1);
    const uint8_t patch[4] = {1, 2, 3, 4};
    // Four bytes at position 1 would end at 5, past the 4 written so far. WriteAt replaces
    // existing bytes and does not extend the stream.
    EXPECT_EQ(memory.WriteAt(patch, 4, 1), 0);
    // In 32 bits 0xFFFFFFFF + 2 comes to 1, which would pass a plain check against the size of 4.
    EXPECT_EQ(memory.WriteAt(patch, 2, 0xFFFFFFFFu), 0) << "position + count must not wrap";
    EXPECT_EQ(memory.GetBytes(), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_FALSE(memory.Close()) << "a refused write makes the stream incomplete";
    // Two kinds of failure are told apart by the result: 0 for a refused patch on an open writer,
    // -1 for a writer that can't be written to at all.
    EXPECT_EQ(memory.WriteU8(1), -1) << "nothing is written after Close";

    Tarvo::Test::TempDir dir;
    CStreamWriter file(dir / "f.bin");
    ASSERT_TRUE(file.Initialize(false));
    file.WriteU32(1);
    // The file writer keeps the same rule, here with 2 + 4 = 6 against 4 bytes written, and its
    // Close also reports the refusal.
    EXPECT_EQ(file.WriteAt(patch, 4, 2), 0);
    EXPECT_FALSE(file.Close());
    EXPECT_TRUE(log.Contains("Failed to write file: "));
}

TEST(StreamWriter, AppendingFileWriterRefusesToPatch)
{
    Tarvo::Test::TempDir dir;
    const std::string path = dir / "log.bin";
    {
        // The scope ends the first writer before the file is opened again, so "ab" is in the file
        // when the second writer starts.
        CStreamWriter first(path);
        ASSERT_TRUE(first.Initialize(false));
        first.WriteText("ab");
        ASSERT_TRUE(first.Close());
    }
    CStreamWriter writer(path);
    // True opens for appending, so the old content stays and "cd" goes after it.
    ASSERT_TRUE(writer.Initialize(true));
    EXPECT_EQ(writer.WriteText("cd"), 2);
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(writer.WriteAt("X", 1, 0), 0);
    EXPECT_TRUE(log.Contains("opened for appending"));
    // The close result is not checked, as the refused patch was made on purpose. The call is
    // needed to get "cd" into the file before it is read back.
    writer.Close();
    EXPECT_EQ(ReadWholeFile(path), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
}

// Limits the size of files this process may write while it lives (writes
// beyond fail with EFBIG instead of raising SIGXFSZ).
class FileSizeLimit
{
public:
    // The limit holds for the whole process, so other files written during its life are cut off as
    // well. Keep the scope as small as the one call under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit is lowered. The hard limit keeps its old value, because a process
        // without privileges could not raise it again afterwards.
        limit.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler does. In the other order there would be a
        // moment when a write beyond the limit raised SIGXFSZ with the old handler in place, which
        // by default ends the process.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool Ok() const { return m_ok; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_ok = false;
};

TEST(StreamWriter, CloseReportsAFailedFlush)
{
    Tarvo::Test::TempDir dir;
    const std::string path = dir / "big.bin";
    CStreamWriter writer(path);
    ASSERT_TRUE(writer.Initialize(false));
    // The buffered bytes reach the disk only when the stream is closed.
    EXPECT_EQ(writer.WriteText(std::string(100, 'x')), 100);
    Tarvo::Test::LogCapture log;
    {
        // Ten bytes are fewer than the 100 waiting in the buffer, so the flush inside Close can't
        // finish. Leaving the scope, also through the skip below, lifts the limit again.
        FileSizeLimit limit(10);
        if (!limit.Ok())
            GTEST_SKIP() << "cannot limit the file size";
        EXPECT_FALSE(writer.Close());
    }
    EXPECT_FALSE(writer.Close()) << "a second Close gives the same answer";
    // The failure is logged once although Close ran twice; the second call only repeats the stored
    // answer.
    EXPECT_EQ(log.Count("Failed to write file: " + path), 1u);
    EXPECT_EQ(writer.WriteU8(1), -1);
}

TEST(StreamWriter, OpenFailureIsLogged)
{
    Tarvo::Test::TempDir dir;
    Tarvo::Test::LogCapture log;
    // The parent folders do not exist and the writer does not create them, so opening fails. After
    // that a write gives -1 and Close gives false, with no crash for a caller that goes on
    // regardless.
    CStreamWriter writer(dir / "missing/folder/f.bin");
    EXPECT_FALSE(writer.Initialize(false));
    EXPECT_TRUE(log.Contains("Failed to open file for writing: "));
    EXPECT_EQ(writer.WriteU32(1), -1);
    EXPECT_FALSE(writer.Close());
}

TEST(StreamReader, MissingFileIsLoggedOnlyWhenAsked)
{
    Tarvo::Test::TempDir dir;
    Tarvo::Test::LogCapture log;
    CStreamReader quiet(dir / "none.bin");
    EXPECT_FALSE(quiet.Initialize(false));
    EXPECT_FALSE(log.Contains("Failed to open file"));
    CStreamReader loud(dir / "none.bin");
    EXPECT_FALSE(loud.Initialize(true));
    EXPECT_EQ(log.Count("Failed to open file: "), 1u);

    uint32_t value = 5;
    // A reader that never opened reads nothing and leaves the variable as it was. It does not
    // report the end of the stream either, so callers must check Initialize and not rely on IsEOF
    // to stop a loop.
    EXPECT_EQ(quiet.ReadU32(value), 0);
    EXPECT_EQ(value, 5u);
    EXPECT_FALSE(quiet.IsEOF());
}

TEST(StreamReader, NameUsesForwardSlashes)
{
    // The name is converted in the constructor; no file is opened here.
    CStreamReader reader("Game\\fonts\\a.ttf");
    EXPECT_EQ(reader.GetName(), "Game/fonts/a.ttf");
}

// Empty on purpose: it only gives TEST_P a suite that carries the reader kind as its parameter.
class StreamReaderKinds : public testing::TestWithParam<ReaderKind>
{
};

TEST_P(StreamReaderKinds, ReadsTheHandWrittenChunk)
{
    std::vector<uint8_t> backing;
    const auto reader = OpenFixture(GetParam(), "values.bin", backing);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetSize(), 50u);

    uint32_t size = 0;
    EXPECT_EQ(reader->ReadU32(size), 4);
    // This is the patched size, 46, which does not count its own four bytes.
    EXPECT_EQ(size, 46u);
    std::string text;
    EXPECT_EQ(ReadString(*reader, text), 7);
    EXPECT_EQ(text, "abc");
    KELM_GUID guid;
    EXPECT_EQ(ReadGuidBytes(*reader, guid), 20);
    EXPECT_EQ(guid, SampleGuid());
    // Three old entries against two stored ones: reading must replace the list, not append to it
    // or keep the third.
    std::vector<std::string> list = {"x", "y", "z"};
    EXPECT_EQ(ReadStrings(*reader, list), 15);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "bc"}));
    float half = 0;
    EXPECT_EQ(reader->ReadFloat(half), 4);
    // Exact comparison is fine here because 0.5 has an exact binary form.
    EXPECT_EQ(half, 0.5f);
    EXPECT_EQ(reader->GetPosition(), 50u);
    EXPECT_TRUE(reader->IsEOF());

    // Past the end: nothing more, and the variable keeps its value.
    uint32_t value = 0xAABBCCDD;
    EXPECT_EQ(reader->ReadU32(value), 0);
    EXPECT_EQ(value, 0xAABBCCDDu);
    EXPECT_EQ(reader->ReadString(text), 0);

    // Two bytes left: only the two low-order bytes change.
    reader->Seek(48);
    EXPECT_FALSE(reader->IsEOF());
    EXPECT_EQ(reader->ReadU32(value), 2);
    // The chunk ends with 0.5f, stored as 00 00 00 3F. The last two bytes, 00 3F, go into the low
    // half as 0x3F00, and the high half keeps 0xAABB from before. A short read therefore leaves a
    // mixed value, and callers must check the returned count.
    EXPECT_EQ(value, 0xAABB3F00u);
    EXPECT_EQ(reader->GetPosition(), 50u);
    EXPECT_TRUE(reader->IsEOF());
}

TEST_P(StreamReaderKinds, SkipAndSeekStayWithinTheStream)
{
    std::vector<uint8_t> backing;
    const auto reader = OpenFixture(GetParam(), "values.bin", backing);
    ASSERT_TRUE(reader);
    reader->Skip(100);
    EXPECT_EQ(reader->GetPosition(), 50u);
    // Going back to the start first makes the next Seek prove that it moves to the end by itself.
    reader->Seek(0);
    reader->Seek(100);
    EXPECT_EQ(reader->GetPosition(), 50u);
    reader->Skip(-10);
    EXPECT_EQ(reader->GetPosition(), 40u);
    // Moving back from 40 by 100 stops at 0; an unsigned position that was not clamped would wrap
    // to a huge value.
    reader->Skip(-100);
    EXPECT_EQ(reader->GetPosition(), 0u);
    reader->Skip(0x7FFFFFFF);
    EXPECT_EQ(reader->GetPosition(), 50u);
    uint8_t buffer[8] = {};
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 0);
    reader->Seek(46);
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 4) << "a read near the end gets what is left";
    // Compared with memcmp and a length, since a string comparison would stop at the first zero
    // byte.
    EXPECT_EQ(std::memcmp(buffer, "\0\0\0\x3f", 4), 0);
}

TEST_P(StreamReaderKinds, LengthsBeyondTheDataReadOnlyWhatIsThere)
{
    Tarvo::Test::LogCapture log;
    std::vector<uint8_t> backing;
    const auto longString = OpenFixture(GetParam(), "long_string.bin", backing);
    ASSERT_TRUE(longString);
    std::string text = "previous";
    // The result counts the bytes really consumed, 4 for the count and 3 for "xyz", and not the
    // length that the count claims.
    EXPECT_EQ(longString->ReadString(text), 7);
    EXPECT_EQ(text, "xyz");
    EXPECT_TRUE(longString->IsEOF());
    EXPECT_TRUE(log.Contains("runs past the end of " + longString->GetName()));

    // A second vector is needed because the first reader may still be reading in place from the
    // other one.
    std::vector<uint8_t> backing2;
    const auto longList = OpenFixture(GetParam(), "long_list.bin", backing2);
    ASSERT_TRUE(longList);
    std::vector<std::string> list;
    // 4 for the list count plus 4 + 1 for "a". The list holds the strings that were there and is
    // not filled up to the claimed count.
    EXPECT_EQ(ReadStrings(*longList, list), 9);
    EXPECT_EQ(list, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.Contains("String list of 2147483647 entries"));
}

INSTANTIATE_TEST_SUITE_P(All, StreamReaderKinds,
                         testing::Values(ReaderKind::File, ReaderKind::MemoryCopyOfFile,
                                         ReaderKind::MemoryOverVector, ReaderKind::MemoryOfBytes),
                         [](const testing::TestParamInfo<ReaderKind>& info) { return KindName(info.param); });

TEST(StreamReader, CountCutShortByTheEnd)
{
    const uint8_t bytes[] = {0x03, 0x00};
    CMemoryStreamReader reader(bytes, sizeof(bytes), "cut");
    std::string text = "previous";
    // The two bytes are half of a 4-byte count. They are consumed and reported, but no string
    // follows and the target is emptied, not left at its old text.
    EXPECT_EQ(reader.ReadString(text), 2);
    EXPECT_EQ(text, "");
    CMemoryStreamReader listReader(bytes, sizeof(bytes), "cut");
    std::vector<std::string> list = {"a"};
    EXPECT_EQ(ReadStrings(listReader, list), 2);
    EXPECT_TRUE(list.empty());
}

// An empty list is its 4-byte count alone, and reads back as an empty list
// whatever the list held before.
TEST(StreamReader, AnEmptyStringListIsItsCountAlone)
{
    CMemoryStreamWriter writer;
    EXPECT_EQ(WriteStrings(writer, {}), 4);
    EXPECT_EQ(writer.GetBytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    CMemoryStreamReader reader(writer.GetBytes().data(), uint32_t(writer.GetBytes().size()), "empty");
    std::vector<std::string> list = {"x", "y", "z"};
    EXPECT_EQ(ReadStrings(reader, list), 4);
    EXPECT_TRUE(list.empty());
}

TEST(StreamReader, StringListEndsAtACutString)
{
    // Count 3, then "a", then a string whose length field is cut short.
    const uint8_t bytes[] = {3, 0, 0, 0, 1, 0, 0, 0, 'a', 1, 0, 0, 0, 'b', 7, 0};
    CMemoryStreamReader reader(bytes, sizeof(bytes), "list");
    std::vector<std::string> list;
    // All 16 bytes are consumed, including the two of the cut length field, but the third string
    // does not become an entry, not even an empty one.
    EXPECT_EQ(ReadStrings(reader, list), 4 + 5 + 5 + 2);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
}

TEST(StreamReader, BoolAndTypedValues)
{
    const uint8_t bytes[] = {0x02, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x80, 0x34, 0x12};
    // A null name is accepted for a memory reader.
    CMemoryStreamReader reader(bytes, sizeof(bytes), nullptr);
    bool flag = false;
    EXPECT_EQ(reader.ReadBool(flag), 1);
    EXPECT_TRUE(flag) << "any non-zero byte is true";
    EXPECT_EQ(reader.ReadBool(flag), 1);
    EXPECT_FALSE(flag);
    int32_t s32 = 0;
    EXPECT_EQ(reader.ReadS32(s32), 4);
    // FE FF FF FF read low-order byte first. In the same way 0x80 as a signed byte is -128, and 34
    // 12 gives 0x1234.
    EXPECT_EQ(s32, -2);
    int8_t s8 = 0;
    EXPECT_EQ(reader.ReadS8(s8), 1);
    EXPECT_EQ(s8, -128);
    uint16_t u16 = 0;
    EXPECT_EQ(reader.ReadU16(u16), 2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(reader.ReadBool(flag), 0);
    EXPECT_FALSE(flag);
}

TEST(StreamReader, CopyingConstructorTakesWhatTheSourceHasLeft)
{
    // The temporary vector dies at the end of this statement, so the source must hold its own copy
    // of the fifty bytes.
    auto source = std::make_shared<CMemoryStreamReader>(std::vector<uint8_t>(50, 7).data(), 50u, "source");
    source->Seek(10);
    CMemoryStreamReader named(source, 100, "title.png");
    // 100 bytes were asked for, but from position 10 only 50 - 10 = 40 are left. The new reader
    // starts at 0 with those, and the source has been moved forward by as much as was taken.
    EXPECT_EQ(named.GetSize(), 40u);
    EXPECT_EQ(named.GetPosition(), 0u);
    EXPECT_EQ(named.GetName(), "title.png");
    EXPECT_TRUE(source->IsEOF());

    source->Seek(45);
    CMemoryStreamReader unnamed(source, 3, nullptr);
    EXPECT_EQ(unnamed.GetSize(), 3u);
    EXPECT_EQ(unnamed.GetName(), "");
    // The source advances by the three bytes taken, 45 + 3 = 48, and the rest stays readable from
    // it.
    EXPECT_EQ(source->GetPosition(), 48u);

    // A null source gives an empty reader, already at its end, whatever count is asked for.
    CMemoryStreamReader none(std::shared_ptr<IStreamReader>(), 10, "none");
    EXPECT_EQ(none.GetSize(), 0u);
    EXPECT_TRUE(none.IsEOF());
}

TEST(StreamReader, PeekRemainingShowsTheBytesLeftInPlace)
{
    std::vector<uint8_t> bytes = {10, 11, 12, 13, 14};
    CMemoryStreamReader reader(&bytes, "view");
    uint32_t count = 99;
    EXPECT_EQ(reader.PeekRemaining(count), bytes.data()) << "the caller's vector is read in place";
    EXPECT_EQ(count, 5u);

    uint8_t first = 0;
    ASSERT_EQ(reader.ReadU8(first), 1);
    reader.Skip(1);
    const uint8_t* rest = reader.PeekRemaining(count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(std::vector<uint8_t>(rest, rest + count), (std::vector<uint8_t>{12, 13, 14}));
    EXPECT_EQ(reader.GetPosition(), 2u) << "peeking does not move the position";

    reader.Seek(5);
    // With nothing left the pointer is null and the count 0, so callers should go by the count
    // before using the pointer.
    EXPECT_EQ(reader.PeekRemaining(count), nullptr);
    EXPECT_EQ(count, 0u);

    // A copying reader shows its own bytes, which outlive the source.
    std::vector<uint8_t> source = {1, 2, 3};
    CMemoryStreamReader copied(source.data(), uint32_t(source.size()), "copy");
    // Overwrites the source bytes without changing their number, so a reader that still looked at
    // them would show zeros.
    source.assign(3, 0);
    rest = copied.PeekRemaining(count);
    ASSERT_EQ(count, 3u);
    EXPECT_NE(rest, source.data());
    EXPECT_EQ(std::vector<uint8_t>(rest, rest + count), (std::vector<uint8_t>{1, 2, 3}));

    // The cast picks the vector constructor for the null pointer, which makes an empty stream. The
    // count is set to 7 first to show that it is written even then.
    CMemoryStreamReader empty(static_cast<std::vector<uint8_t>*>(nullptr), "empty");
    count = 7;
    EXPECT_EQ(empty.PeekRemaining(count), nullptr);
    EXPECT_EQ(count, 0u);
}
