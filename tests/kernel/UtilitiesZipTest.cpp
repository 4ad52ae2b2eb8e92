// The ZIP local-header reader over archives built byte by byte in memory.
#include "kernel/File.h"
#include "kernel/Utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// A file over a byte vector. Seeking outside 0..size fails.
class MemoryFile : public FileInterface
{
public:
    explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int Close() override { return 0; }
    int64_t GetSize() override { return int64_t(m_bytes.size()); }
    bool IsEof() override { return m_position >= GetSize(); }
    // Origins 0, 1 and 2 count from the start, the current position and the end. Any other origin
    // also gets the end as its base, but the range check then rejects it. A refused seek leaves
    // the position as it was, and a target equal to the size is accepted.
    bool Seek(int64_t offset, int origin) override
    {
        const int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : GetSize();
        const int64_t target = base + offset;
        if (origin < 0 || origin > 2 || target < 0 || target > GetSize())
            return false;
        m_position = target;
        return true;
    }
    int64_t Tell() override { return m_position; }
    int GetChar() override { return m_position < GetSize() ? m_bytes[size_t(m_position++)] : -1; }
    int PutChar(int) override { return -1; }
    int64_t Read(void* buffer, int64_t count) override
    {
        // Keeps the count asked for, not the count delivered, so an oversized request shows even
        // when the file is too short to fill it.
        largestRead = std::max(largestRead, count);
        // A read past the end is shortened rather than refused: with 3 bytes left, a request for 4
        // returns 3, and at the end it returns 0.
        const int64_t take = std::max<int64_t>(0, std::min(count, GetSize() - m_position));
        if (take > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, size_t(take));
        m_position += take;
        return take;
    }
    int64_t Write(const void*, int64_t) override { return -1; }

    int64_t largestRead = 0;

private:
    std::vector<uint8_t> m_bytes;
    int64_t m_position = 0;
};

// Low byte first, as ZIP stores its numbers; bits above the low 16 are dropped. 0x5921 becomes 21
// 59.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Filled by position in the tests, so the order of the fields matters. The compressed size in the
// header comes from data.size(), while uncompressedSize is written as given and need not agree
// with the data.
struct Member
{
    std::string name;
    std::string data;
    uint16_t method = 0;
    uint16_t flags = 0;
    std::string extra;
    uint32_t uncompressedSize = 0;
};

// Appends a local file header (written field by field) and the member's data.
void PutLocalHeader(std::vector<uint8_t>& out, const Member& m)
{
    // The fixed part is 30 bytes: signature 4, five 16-bit fields 10, three 32-bit fields 12, two
    // lengths 4. The offsets expected in the tests build on this 30.
    Put32(out, 0x04034B50);
    Put16(out, 20);      // version needed
    Put16(out, m.flags); // general purpose flags
    Put16(out, m.method);
    Put16(out, 0x6000); // time
    Put16(out, 0x5921); // date
    Put32(out, 0xDEADBEEF); // CRC-32 (not checked by the reader)
    Put32(out, uint32_t(m.data.size()));
    Put32(out, m.uncompressedSize);
    Put16(out, uint32_t(m.name.size()));
    Put16(out, uint32_t(m.extra.size()));
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), m.extra.begin(), m.extra.end());
    out.insert(out.end(), m.data.begin(), m.data.end());
}

void PutCentralDirectoryStart(std::vector<uint8_t>& out)
{
    // Signature plus 42 zero bytes make 46, the size of a central directory record without its
    // variable fields.
    Put32(out, 0x02014B50);
    out.insert(out.end(), 42, 0);
}
} // namespace

TEST(UtilZip, WalksEveryEntryUpToTheCentralDirectory)
{
    std::vector<uint8_t> bytes;
    PutLocalHeader(bytes, {"a.txt", "hello", 0, 0, "", 5});
    // The data is not a real deflate stream; only the header values are checked. Sizes 3 and 11
    // differ, so swapping the two fields would show.
    PutLocalHeader(bytes, {"dir/b.bin", "xyz", 8, 0, "EXTR", 11});
    PutCentralDirectoryStart(bytes);
    MemoryFile file(bytes);

    std::shared_ptr<zip_entry_t> entry;
    ASSERT_EQ(ReadFirstZipEntry(file, entry), 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "a.txt");
    EXPECT_EQ(entry->dataOffset, 30u + 5u);
    EXPECT_EQ(entry->compressedSize, 5u);
    EXPECT_EQ(entry->uncompressedSize, 5u);
    EXPECT_EQ(entry->compressionMethod, 0);
    EXPECT_EQ(std::string(bytes.begin() + entry->dataOffset, bytes.begin() + entry->dataOffset + 5), "hello");

    ASSERT_EQ(ReadNextZipEntry(file, entry), 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "dir/b.bin");
    // The first member takes 30 + 5 + 5 = 40 bytes. The second adds its header, 9 name bytes and 4
    // extra bytes, so its data starts at 83.
    EXPECT_EQ(entry->dataOffset, 40u + 30u + 9u + 4u);
    EXPECT_EQ(entry->compressedSize, 3u);
    EXPECT_EQ(entry->uncompressedSize, 11u);
    EXPECT_EQ(entry->compressionMethod, 8);

    // The central directory ends the walk: success, and no entry to go on from.
    EXPECT_EQ(ReadNextZipEntry(file, entry), 0);
    EXPECT_FALSE(entry);
    // The finished walk left a null entry, and going on from it is an error. A loop must therefore
    // test the entry as well as the return code.
    EXPECT_EQ(ReadNextZipEntry(file, entry), -3);
}

TEST(UtilZip, SkipsADataDescriptorBetweenEntries)
{
    std::vector<uint8_t> bytes;
    // Flag 0x0008 announces a data descriptor after the data. The header still holds the true size
    // here, so the 8 data bytes can be stepped over.
    PutLocalHeader(bytes, {"first", "12345678", 0, 0x0008, "", 8});
    Put32(bytes, 0x08074B50);
    Put32(bytes, 0xDEADBEEF); // CRC-32
    Put32(bytes, 8);          // compressed size
    Put32(bytes, 8);          // uncompressed size
    // Taken before the header is appended: 30 + 5 + 8 + 16 descriptor bytes = 59.
    const uint32_t secondAt = uint32_t(bytes.size());
    PutLocalHeader(bytes, {"second", "", 0, 0, "", 0});
    PutCentralDirectoryStart(bytes);
    MemoryFile file(bytes);

    std::shared_ptr<zip_entry_t> entry;
    ASSERT_EQ(ReadFirstZipEntry(file, entry), 0);
    ASSERT_EQ(ReadNextZipEntry(file, entry), 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "second");
    EXPECT_EQ(entry->dataOffset, secondAt + 30u + 6u);
}

TEST(UtilZip, FirstEntryReadsFromTheCurrentPosition)
{
    std::vector<uint8_t> bytes(7, 0xAA); // something in front, such as a stub
    PutLocalHeader(bytes, {"n", "d", 0, 0, "", 1});
    MemoryFile file(bytes);
    ASSERT_TRUE(file.Seek(7, 0));
    std::shared_ptr<zip_entry_t> entry;
    ASSERT_EQ(ReadFirstZipEntry(file, entry), 0);
    ASSERT_TRUE(entry);
    // The offset counts from the start of the file, not from the header: 38, not 31.
    EXPECT_EQ(entry->dataOffset, 7u + 30u + 1u);
}

TEST(UtilZip, BrokenArchivesGiveTheirCodes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
    };
    std::vector<uint8_t> unknown;
    Put32(unknown, 0x06054B50); // end of central directory without a directory
    std::vector<uint8_t> shortHeader;
    PutLocalHeader(shortHeader, {"name", "", 0, 0, "", 0});
    // Keeps the signature and 20 of the 26 header bytes that follow it.
    shortHeader.resize(4 + 20);
    std::vector<uint8_t> shortName;
    PutLocalHeader(shortName, {"longname", "", 0, 0, "", 0});
    // Keeps the whole header but only 3 of the 8 name bytes.
    shortName.resize(30 + 3);
    std::vector<uint8_t> hugeName;
    PutLocalHeader(hugeName, {"", "", 0, 0, "", 0});
    hugeName[26] = 0xFF; // name length 65535 with nothing behind the header
    hugeName[27] = 0xFF;
    std::vector<uint8_t> descriptorAtEnd;
    Put32(descriptorAtEnd, 0x08074B50);
    Put32(descriptorAtEnd, 0);

    const Case cases[] = {
        {"empty file", {}, -3},
        {"cut signature", {0x50, 0x4B, 0x03}, -3},
        {"unknown signature", unknown, -2},
        {"cut header", shortHeader, -3},
        {"cut name", shortName, -1},
        {"name longer than the file", hugeName, -1},
        {"data descriptor at the end", descriptorAtEnd, -3},
    };
    for (const Case& c : cases)
    {
        MemoryFile file(c.bytes);
        // Starts with a filled entry, so that a failure which cleared or replaced it would be
        // noticed.
        auto entry = std::make_shared<zip_entry_t>();
        entry->name = "previous";
        EXPECT_EQ(ReadFirstZipEntry(file, entry), c.expected) << c.what;
        ASSERT_TRUE(entry) << c.what;
        EXPECT_EQ(entry->name, "previous") << c.what; // a failure leaves the caller's entry
        // 26 is the rest of the fixed header after the signature. For the 65535-byte name the file
        // has 30 bytes, so no request may exceed 56: the length must be checked before the name is
        // read.
        EXPECT_LE(file.largestRead, int64_t(c.bytes.size()) + 26) << c.what;
    }
}

TEST(UtilZip, NextEntryFailsWhenItCannotSeekPastTheData)
{
    std::vector<uint8_t> bytes;
    PutLocalHeader(bytes, {"a", "abc", 0, 0, "", 3});
    MemoryFile file(bytes);
    std::shared_ptr<zip_entry_t> entry;
    ASSERT_EQ(ReadFirstZipEntry(file, entry), 0);
    // The data starts at 31, so the next header would be at 1031 in a file of 34 bytes, which Seek
    // refuses.
    entry->compressedSize = 1000; // claims more data than the file holds
    EXPECT_EQ(ReadNextZipEntry(file, entry), -3);

    std::shared_ptr<zip_entry_t> none;
    EXPECT_EQ(ReadNextZipEntry(file, none), -3);
}
