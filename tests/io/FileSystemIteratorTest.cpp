// The folder lister: what one listing of a folder hands back, entry by entry.
#include "io/FileSystemIterator.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace Tarvo;

namespace FileSystemIteratorTest
{
struct SListed
{
    bool isDirectory = false;
    uint32_t size = 0;
    int times = 0;
};

std::map<std::string, SListed> ListFolder(const std::string& folder, bool withSizes)
{
    std::map<std::string, SListed> listed;
    CFileSystemIterator iterator(folder, true, withSizes);
    SDirectoryEntry entry;
    while (iterator.FindNextEntry(entry))
    {
        SListed& item = listed[entry.name];
        item.isDirectory = entry.isDirectory;
        item.size = entry.size;
        ++item.times;
    }
    return listed;
}
} // namespace FileSystemIteratorTest

// Every entry once: files with their sizes, folders with size 0, and the
// folder itself and its parent as folders.
TEST(FileSystemIterator, ListsEveryEntryWithTheFolderAndItsParent)
{
    Tarvo::Test::TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    std::ofstream(dir / "five.txt") << "12345";
    std::ofstream(dir / "empty.bin");
    const auto listed = FileSystemIteratorTest::ListFolder(dir.Path().string(), true);

    struct Expected
    {
        const char* name;
        bool isDirectory;
        uint32_t size;
    };
    const Expected expected[] = {
        {".", true, 0}, {"..", true, 0}, {"sub", true, 0}, {"five.txt", false, 5}, {"empty.bin", false, 0},
    };
    EXPECT_EQ(listed.size(), std::size(expected));
    for (const Expected& e : expected)
    {
        const auto found = listed.find(e.name);
        ASSERT_NE(found, listed.end()) << e.name;
        EXPECT_EQ(found->second.times, 1) << e.name;
        EXPECT_EQ(found->second.isDirectory, e.isDirectory) << e.name;
        EXPECT_EQ(found->second.size, e.size) << e.name;
    }
}

// A folder that is not there lists nothing, not even "." and "..", and says nothing.
TEST(FileSystemIterator, AMissingFolderListsNothingSilently)
{
    Tarvo::Test::TempDir dir;
    Tarvo::Test::LogCapture log;
    EXPECT_TRUE(FileSystemIteratorTest::ListFolder(dir / "absent", true).empty());
    EXPECT_TRUE(log.Lines().empty());
}
