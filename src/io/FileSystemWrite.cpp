// The file system's writing side: writers inside and outside the data roots,
// copies to the user's and the shared folders, renames, deletions and folders.
// Every file the game writes is replaced through the durable write; appends
// go to a plain stream.
#include "io/FileSystemImpl.h"

#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/FileSystemNames.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Utilities.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"
#include "values/TextUtils.h"

#include <algorithm>

namespace Tarvo
{
using FileSystemNames::IsWritableName;
using FileSystemNames::LooksLikePath;

namespace
{
// The copy loop moves at most this many bytes per pass. A source of 2,621,440 bytes goes in passes
// of 1,048,576, 1,048,576 and 524,288.
constexpr uint32_t kCopyChunk = 1024 * 1024;

// True when both engine paths name one file that is there, however they are spelt.
bool IsSameFile(const std::string& first, const std::string& second)
{
    // Comparing the two texts would miss two spellings of one file, so both are resolved and the
    // identities on disk are compared. A path that does not resolve, or a file whose identity
    // cannot be read, gives false: a target that is yet to be created never counts as the same
    // file.
    const std::string a = Platform::ResolvePath(first);
    const std::string b = Platform::ResolvePath(second);
    Os::FileIdentity one;
    Os::FileIdentity other;
    return !a.empty() && !b.empty() && Os::GetFileIdentity(a, one) && Os::GetFileIdentity(b, other) &&
           one == other;
}

// The writer of a file that takes the place of another one (a mapped name
// written at a new folder): the old file goes only once the new one has been
// closed whole. A writer that fails, is discarded or is dropped unclosed
// leaves the old file where it was.
class CReplacingWriter final : public IStreamWriter
{
public:
    CReplacingWriter(std::shared_ptr<IStreamWriter> writer, std::string replaced)
        : m_writer(std::move(writer)), m_replaced(std::move(replaced))
    {
    }

    int Write(const void* data, uint32_t count) override { return m_writer->Write(data, count); }
    uint32_t GetPosition() override { return m_writer->GetPosition(); }
    int WriteAt(const void* data, uint32_t count, uint32_t position) override
    {
        return m_writer->WriteAt(data, count, position);
    }

    bool Close() override
    {
        // The wrapped writer closes first and its result decides the rest: on false the old file
        // is not touched.
        const bool written = m_writer->Close();
        if (written && !m_settled)
        {
            // Set before the deletion, so a second Close never deletes again; by then another file
            // could lie at the old path. A failed deletion is only logged, and the result stays
            // true because the new file is complete.
            m_settled = true;
            if (!Platform::DeleteFile(m_replaced))
                TARVO_LOG_ERROR(1, "WriteStream: the new file is written, but the old file %s could not be deleted.",
                                m_replaced.c_str());
        }
        return written;
    }

    void Discard() override
    {
        // Settling here keeps a later Close from deleting the old file, whatever the wrapped
        // writer then returns.
        m_settled = true;
        m_writer->Discard();
    }

private:
    std::shared_ptr<IStreamWriter> m_writer;
    std::string m_replaced;
    // True once the fate of the old file is decided, by a successful Close or by Discard; from
    // then on Close only forwards.
    bool m_settled = false;
};
} // namespace

// ---- Writing

std::shared_ptr<IStreamWriter> CFileSystem::OpenWriter(const std::string& target, bool append)
{
    // Both kinds of writer are handed out only once they have opened. Null means failure, and
    // callers test for it before they touch the file map.
    if (append)
    {
        auto writer = std::make_shared<CStreamWriter>(target);
        if (writer->Initialize(true))
            return writer;
        return nullptr;
    }
    auto writer = std::make_shared<CDurableFileWriter>(target);
    if (writer->Open())
        return writer;
    return nullptr;
}

// Checks the name, takes a snapshot of its map entry, drops an entry that no longer leads to a
// writable file, then lets the OutsideRootdirs flag choose the half that applies the folder rules
// and opens the writer.
std::shared_ptr<IStreamWriter> CFileSystem::WriteStream(const std::string& name, const std::string& folder,
                                                        uint32_t flags)
{
    if (!IsWritableName(name))
    {
        TARVO_LOG_ERROR(1, "WriteStream failed (file: %s). The name is not a file name.", name.c_str());
        return nullptr;
    }
    SFileMapEntry entry;
    bool mapped = false;
    {
        // The entry is copied because a pointer into the map is good only until the map changes,
        // and the shared lock ends with this block, before the disk is probed.
        std::shared_lock lock(m_mutex);
        if (const SFileMapEntry* found = m_fileMap->Find(name))
        {
            entry = *found;
            mapped = true;
        }
    }
    if (mapped)
    {
        // A package entry never names a place on disk; a plain file that has
        // gone is forgotten. Either way the name is written as unmapped.
        bool gone = entry.package != nullptr;
        if (!gone)
        {
            CStreamReader probe(entry.path);
            gone = !probe.Initialize(false);
        }
        if (gone)
        {
            std::unique_lock lock(m_mutex);
            // The lock was free during the probe, so another thread may have remapped the name.
            // The entry is erased only if it still has the path and package that were examined; a
            // newer one stays.
            const SFileMapEntry* current = m_fileMap->Find(name);
            if (current != nullptr && current->path == entry.path && current->package == entry.package)
                m_fileMap->Erase(name);
            mapped = false;
        }
    }
    // Folder "saves" and name "a.xml" give "saves/a.xml". An empty folder would give "/a.xml", but
    // that text is never opened: both halves either refuse an empty folder or, for a mapped name
    // without ForceNewPath, use the mapped path instead.
    std::string target = folder + "/" + name;
    if ((flags & WriteStreamFlags::OutsideRootdirs) != 0)
        return WriteStreamOutsideRootDirs(name, folder, flags, mapped, entry.path, std::move(target));
    return WriteStreamInsideRootDirs(name, folder, flags, mapped, entry.path, std::move(target));
}

std::shared_ptr<IStreamWriter>
CFileSystem::WriteStreamInsideRootDirs(const std::string& name, const std::string& folder, uint32_t flags,
                                       bool mapped, const std::string& mappedPath, std::string target)
{
    if ((flags & WriteStreamFlags::AllowDuplicateInRoots) != 0)
    {
        TARVO_LOG_ERROR(
            1, "WriteStream failed (file: %s). Can't set AllowDuplicateInRoots without OutsideRootdirs flag.",
            name.c_str());
        return nullptr;
    }
    if ((flags & WriteStreamFlags::ForceNewPath) != 0 && folder.empty())
    {
        TARVO_LOG_ERROR(1, "WriteStream failed (file: %s). ForceNewPath flag set, but path is empty.",
                        name.c_str());
        return nullptr;
    }
    // An empty folder passes here, since a mapped name can be rewritten where it lies without one.
    // A folder that is given must be inside the roots even when the mapped path ends up being
    // used.
    if (!folder.empty() && !IsInsideRootDirs(folder))
    {
        TARVO_LOG_ERROR(1,
                        "WriteStream failed (file: %s). OutsideRootdirs flag not set, but path \"%s\" isn't "
                        "in root path.",
                        name.c_str(), folder.c_str());
        return nullptr;
    }
    std::string replaced;
    if (!mapped)
    {
        if (folder.empty())
        {
            TARVO_LOG_ERROR(
                1,
                "Path is empty. Writable stream for \"%s\" cannot be created. Don't know where to save file.",
                name.c_str());
            return nullptr;
        }
        // The result is not looked at; whether the write can go on is decided by OpenWriter below.
        CreateDirectory(folder);
    }
    else
    {
        // This refusal is silent, unlike the ones above: the caller gets null and no log line.
        if ((flags & WriteStreamFlags::NoOverwrite) != 0)
            return nullptr;
        const std::string& old = mappedPath;
        if ((flags & WriteStreamFlags::ForceNewPath) != 0)
        {
            // With "a.png" mapped to "data/old/a.png" and folder "data/new", the target is
            // "data/new/a.png" and the old path is noted for deletion. If both paths lead to one
            // file, nothing is noted, because deleting the old spelling would delete the file just
            // written.
            if (old != target)
            {
                // The old file goes once the new one is written (see
                // CReplacingWriter); until then both it and its entry stay.
                if (!IsSameFile(old, target))
                    replaced = old;
                CreateDirectory(folder);
            }
        }
        else
        {
            // Without ForceNewPath the mapped file is rewritten in place and the folder argument
            // has no say in where it goes.
            target = old;
        }
    }
    // Opened before the map is locked and changed, so a failed open leaves the entry as it was.
    std::shared_ptr<IStreamWriter> writer = OpenWriter(target, (flags & WriteStreamFlags::Append) != 0);
    if (!writer)
        return nullptr;
    std::unique_lock lock(m_mutex);
    // Every field is set because Assign may return an existing entry. The name leads to the new
    // path from here on, while the writer is still open.
    SFileMapEntry& entry = m_fileMap->Assign(name);
    entry.path = target;
    entry.size = 0;
    entry.package.reset();
    entry.offset = 0;
    if (!replaced.empty())
        return std::make_shared<CReplacingWriter>(std::move(writer), std::move(replaced));
    return writer;
}

// Writes a file that the map does not learn about: nothing here adds or changes an entry, so this
// call does not make the file reachable by its bare name.
std::shared_ptr<IStreamWriter>
CFileSystem::WriteStreamOutsideRootDirs(const std::string& name, const std::string& folder, uint32_t flags,
                                        bool mapped, const std::string& mappedPath, std::string target)
{
    if (folder.empty())
    {
        TARVO_LOG_ERROR(1, "WriteStream failed (file: %s). OutsideRootdirs flag set, but path is empty.",
                        name.c_str());
        return nullptr;
    }
    if (IsInsideRootDirs(folder))
    {
        TARVO_LOG_ERROR(
            1, "WriteStream failed (file: %s). OutsideRootdirs flag set, but path \"%s\" is in root path.",
            name.c_str(), folder.c_str());
        return nullptr;
    }
    // A name that is also mapped would stand for two files, so the caller has to permit that with
    // AllowDuplicateInRoots.
    if (mapped && (flags & WriteStreamFlags::AllowDuplicateInRoots) == 0)
    {
        TARVO_LOG_ERROR(
            1, "WriteStream failed (file: %s). OutsideRootdirs flag set, but file exists in root path: %s",
            name.c_str(), mappedPath.c_str());
        return nullptr;
    }
    // The target is probed on disk, as the map is not told of files written here. This comes
    // before CreateDirectory, so a refused call makes no folder.
    if ((flags & WriteStreamFlags::NoOverwrite) != 0)
    {
        CStreamReader probe(target);
        if (probe.Initialize(false))
            return nullptr;
    }
    CreateDirectory(folder);
    return OpenWriter(target, (flags & WriteStreamFlags::Append) != 0);
}

// ---- Copies, renames, deletions and folders

std::shared_ptr<IStreamReader> CFileSystem::OpenSource(const std::string& source)
{
    // The caller chose the source: a mapped name, or any path.
    if (FileExists(source))
        return ReadStream(source, m_reportMissing, false);
    return ReadStreamOutsideRootDirs(source, m_reportMissing);
}

bool CFileSystem::DoCopyFile(const std::string& source, const std::string& destination)
{
    // The source is opened first, so a missing one fails before a writer for the destination
    // exists.
    const std::shared_ptr<IStreamReader> reader = OpenSource(source);
    if (!reader)
    {
        TARVO_LOG_ERROR(1, "Copied failed! Can't open source file: %s", source.c_str());
        return false;
    }
    CDurableFileWriter writer(destination);
    if (!writer.Open())
    {
        TARVO_LOG_ERROR(1, "Copied failed! Can't create destination file: %s", destination.c_str());
        return false;
    }
    // A small source gets a buffer of just its own size. An empty one gets an empty buffer, skips
    // the loop and goes straight to Close.
    std::vector<uint8_t> chunk(std::min(reader->GetSize(), kCopyChunk));
    uint32_t left = reader->GetSize();
    while (left > 0)
    {
        const uint32_t want = std::min(left, kCopyChunk);
        const int got = reader->Read(chunk.data(), want);
        // A short read counts as failure just like a short write, because the size taken at the
        // start must be copied in full. The casts are exact, as want never exceeds kCopyChunk.
        if (got != int(want) || writer.Write(chunk.data(), want) != int(want))
        {
            TARVO_LOG_ERROR(1, "Copied failed! %s could not be copied whole to %s", source.c_str(),
                            destination.c_str());
            writer.Discard();
            return false;
        }
        left -= want;
    }
    return writer.Close();
}

bool CFileSystem::CopyFile(const std::string& source, const std::string& destination)
{
    return DoCopyFile(source, destination);
}

bool CFileSystem::CopyToUserFolder(const std::string& source, const std::string& newName)
{
    // Without a new name the copy takes the source's file name: the whole
    // source text would name folders under the desktop that are not there
    // (or, with "..", a place outside it).
    const std::string name = newName.empty() ? Util::GetFileName(source) : newName;
    const std::string folder = Platform::GetDesktopPath();
    // IsWritableName alone would let "sub/a.png" or "C:a.png" through; LooksLikePath refuses both.
    // A source that ends in a separator leaves an empty name, which is refused too.
    if (folder.empty() || !IsWritableName(name) || LooksLikePath(name))
    {
        TARVO_LOG_ERROR(1, "Copied failed! Can't create destination file: %s%s", folder.c_str(),
                        name.c_str());
        return false;
    }
    return DoCopyFile(source, folder + name);
}

bool CFileSystem::CopyToSharedFolder(const std::string& source, const std::string& newName)
{
    const std::string name = newName.empty() ? Util::GetFileName(source) : newName;
    const std::string folder = Platform::GetDocumentsPath();
    if (folder.empty() || !IsWritableName(name) || LooksLikePath(name))
    {
        TARVO_LOG_ERROR(1, "Copied failed! Can't create destination file: %s%s", folder.c_str(),
                        name.c_str());
        return false;
    }
    // Joined without a separator, so the folder text has to end in one.
    return DoCopyFile(source, folder + name);
}

bool CFileSystem::RenameFile(const std::string& from, const std::string& to)
{
    // Only the disk is touched here; the file map keeps its entries. WriteStream drops a plain
    // entry when it finds that its file can no longer be opened.
    const std::string source = Platform::ResolvePath(from);
    const std::string target = Platform::ResolvePath(to);
    if (source.empty() || target.empty())
        return false;
    return Os::RenameNoReplace(source, target);
}

bool CFileSystem::DeleteFile(const std::string& path)
{
    return !path.empty() && Platform::DeleteFile(path);
}

bool CFileSystem::DeleteFileInDir(const std::string& folder, const std::string& name)
{
    // Unlike WriteStream, this adds no "/": "saves/" and "a.sav" give "saves/a.sav", while "saves"
    // would give "savesa.sav".
    return DeleteFile(folder + name);
}

bool CFileSystem::CreateDirectory(const std::string& path)
{
    const std::string resolved = Platform::ResolvePath(path);
    return !resolved.empty() && Platform::CreateDirectory(resolved);
}

bool CFileSystem::CreateDirectoryInRoot(const std::string& path)
{
    // The root check comes first, so a path outside the roots creates nothing.
    return IsInsideRootDirs(path) && CreateDirectory(path);
}

bool CFileSystem::DeleteDirectoryTree(const std::string& path)
{
    const std::string resolved = Platform::ResolvePath(path);
    // A path that does not resolve, or that resolves to the root of the disk, is refused before
    // anything is deleted.
    if (resolved.empty() || resolved == "/")
        return false;
    Platform::DeleteDirectoryContents(resolved, true);
    // The disk is asked for the outcome, so a folder that was never there also counts as deleted.
    return !Os::PathExists(resolved);
}

bool CFileSystem::ClearDirectory(const std::string& path)
{
    const std::string resolved = Platform::ResolvePath(path);
    if (resolved.empty() || resolved == "/")
        return false;
    Platform::DeleteDirectoryContents(resolved, false);
    // Here the folder itself has to remain: true means a directory is at the path afterwards, and
    // a missing folder gives false.
    return Os::IsDirectory(resolved);
}

} // namespace Tarvo
