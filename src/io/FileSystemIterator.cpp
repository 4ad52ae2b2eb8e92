/*
 * Lists a folder by reading it whole on the first FindNextEntry call and then handing out one
 * stored entry per call, with m_next as the position. Changes made to the folder after that first
 * call are therefore not seen. A folder that cannot be read becomes an empty listing and is not
 * tried again.
 */
#include "io/FileSystemIterator.h"

#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
// Defined here to keep the Os types out of the header. The destructor has to stay in this file,
// where the type is complete.
struct CFileSystemIterator::Listing
{
    std::vector<Os::DirectoryEntryInfo> entries;
};

CFileSystemIterator::CFileSystemIterator(const std::string& folder, bool appendPattern, bool withSizes)
    : m_folder(folder), m_withSizes(withSizes)
{
    (void)appendPattern;
    Platform::ToNativeSeparators(m_folder);
}

CFileSystemIterator::~CFileSystemIterator()
{
    // Still null if FindNextEntry was never called; deleting null does nothing.
    delete m_listing;
}

bool CFileSystemIterator::FindNextEntry(SDirectoryEntry& entry)
{
    if (m_listing == nullptr)
    {
        m_listing = new Listing;
        const std::string resolved = Platform::ResolvePath(m_folder.empty() ? std::string("./") : m_folder);
        if (resolved.empty() || !Os::ListDirectoryWithSizes(resolved, m_listing->entries, m_withSizes))
        {
            if (!resolved.empty() && Os::LastErrorWasInvalidArgument())
                LogError(__FILE__, __LINE__, "CFileSystemIterator::FindNextEntry", 1,
                         "Error in file system access CFileSystemIterator::FindNextEntry, %s, %s",
                         m_folder.c_str(), Os::LastErrorText().c_str());
            // Drops whatever a failed listing may have left behind, so the caller sees no partial
            // folder.
            m_listing->entries.clear();
        }
        else
        {
            // A listing names the folder itself and its parent as well, as
            // folders; walks that descend skip them by name.
            for (const char* own : {"..", "."})
            {
                Os::DirectoryEntryInfo info;
                info.name = own;
                info.kind = Os::EntryKind::Directory;
                // Each goes to the front, so ".." is inserted first and the final order is ".",
                // "..", then the real entries.
                m_listing->entries.insert(m_listing->entries.begin(), info);
            }
        }
    }
    if (m_next >= m_listing->entries.size())
        return false;
    const Os::DirectoryEntryInfo& info = m_listing->entries[m_next++];
    entry.name = info.name;
    entry.isDirectory = info.kind == Os::EntryKind::Directory;
    entry.isFile = info.kind == Os::EntryKind::File;
    entry.isLink = info.kind == Os::EntryKind::SymbolicLink;
    entry.size = 0;
    // The cap keeps a huge file from wrapping or looking unknown: 5 GiB is reported as 4294967294,
    // one below kUnknownSize.
    if (info.kind == Os::EntryKind::File)
        entry.size = m_withSizes ? uint32_t(std::min<uint64_t>(info.size, SDirectoryEntry::kUnknownSize - 1))
                                 : SDirectoryEntry::kUnknownSize;
    return true;
}
} // namespace Tarvo
