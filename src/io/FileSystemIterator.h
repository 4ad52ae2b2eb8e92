#pragma once
// Lists one folder, entry by entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
struct SDirectoryEntry
{
    std::string name; // without folder
    bool isDirectory = false;
    // A regular file (not a folder, link, device, pipe or socket).
    bool isFile = false;
    // A symbolic link (to anything). Links are reported but never counted as
    // folders, so walks that descend into folders never follow them.
    bool isLink = false;
    // Bytes of a file (at most 4 GiB - 1; kUnknownSize when the listing was
    // made without sizes); 0 for anything else.
    uint32_t size = 0;
    static constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;
};

class CFileSystemIterator
{
public:
    // folder: an engine path; relative paths lie below the program folder,
    // exactly as files are opened. appendPattern is accepted for the callers
    // that ask for the "every entry" pattern; every entry is listed either way.
    // Without withSizes files are listed without their sizes (faster).
    CFileSystemIterator(const std::string& folder, bool appendPattern, bool withSizes = true);
    virtual ~CFileSystemIterator();
    CFileSystemIterator(const CFileSystemIterator&) = delete;
    CFileSystemIterator& operator=(const CFileSystemIterator&) = delete;

    // The next entry; false when there is none (a missing folder lists nothing).
    // The folder itself (".") and its parent ("..") come back as folders too.
    bool FindNextEntry(SDirectoryEntry& entry);

private:
    struct Listing;
    std::string m_folder;
    Listing* m_listing = nullptr;
    size_t m_next = 0;
    bool m_withSizes = true;
};
} // namespace Tarvo
