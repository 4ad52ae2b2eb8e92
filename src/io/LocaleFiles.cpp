/*
 * Finds, opens and writes whole data files by name over one of two backends. One passes each
 * request to a file system object and answers false, null or an empty string when there is none.
 * The other builds paths from a root folder and a language; reads, existence checks and writes
 * without a folder share one resolution step, so they agree on which file a name means. Its
 * language may change between calls, so a mutex guards it and no resolved path is kept.
 */
#include "io/LocaleFiles.h"

#include "io/EngineHost.h"
#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/FileSystem.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tarvo
{
namespace
{
// A bare file name: not empty, no separator, not "." or "..", no control byte.
bool IsBareName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be
        // negative there, count as below 32 and make the name invalid.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
            return false;
    }
    return true;
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    // The error_code form turns a failed query into false instead of an exception, so a path that
    // cannot be examined counts as no file.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}
} // namespace

// WriteFile hands its flags to WriteStream unconverted, so both sets of values must stay equal; a
// change on one side alone stops the build.
static_assert(uint32_t(LocaleWriteOutsideRootdirs) == uint32_t(WriteStreamFlags::OutsideRootdirs));
static_assert(uint32_t(LocaleWriteAllowDuplicateInRoots) ==
              uint32_t(WriteStreamFlags::AllowDuplicateInRoots));

ILocaleFiles::~ILocaleFiles() = default;

// ---- CFileSystemLocaleFiles

CFileSystemLocaleFiles::CFileSystemLocaleFiles(std::shared_ptr<IFileSystem> fileSystem)
    : m_fileSystem(std::move(fileSystem))
{
}

std::shared_ptr<IFileSystem> CFileSystemLocaleFiles::Get() const
{
    if (m_fileSystem)
        return m_fileSystem;
    // Asked anew on each call, so this object may be created before the host or its file system
    // exists.
    IEngineHost* host = EngineHost::Get();
    return host != nullptr ? host->GetFileSystem() : nullptr;
}

bool CFileSystemLocaleFiles::FileExists(const std::string& name)
{
    const std::shared_ptr<IFileSystem> fileSystem = Get();
    return fileSystem && fileSystem->FileExists(name);
}

std::shared_ptr<IStreamReader> CFileSystemLocaleFiles::OpenRead(const std::string& name)
{
    const std::shared_ptr<IFileSystem> fileSystem = Get();
    return fileSystem ? fileSystem->ReadStreamEx(name, false) : nullptr;
}

bool CFileSystemLocaleFiles::WriteFile(const std::string& name, const std::string& folder,
                                       const std::string& bytes, uint32_t flags)
{
    const std::shared_ptr<IFileSystem> fileSystem = Get();
    if (!fileSystem)
        return false;
    const std::shared_ptr<IStreamWriter> writer = fileSystem->WriteStream(name, folder, flags);
    if (!writer)
        return false;
    // Write takes a 32-bit count and its result is compared as int, so a piece must fit both: 150
    // MiB goes out as 64, 64 and 22 MiB. Empty bytes skip the loop and go straight to Close.
    constexpr size_t kChunk = 64u * 1024u * 1024u;
    bool complete = true;
    for (size_t done = 0; done < bytes.size() && complete;)
    {
        const uint32_t count = uint32_t(std::min(bytes.size() - done, kChunk));
        complete = writer->Write(bytes.data() + done, count) == int(count);
        done += count;
    }
    if (!complete)
    {
        writer->Discard();
        return false;
    }
    return writer->Close();
}

std::string CFileSystemLocaleFiles::GetLanguage()
{
    const std::shared_ptr<IFileSystem> fileSystem = Get();
    return fileSystem ? fileSystem->GetLanguage() : std::string();
}

// ---- CFolderLocaleFiles

CFolderLocaleFiles::CFolderLocaleFiles(std::string root, std::string language)
    : m_root(std::move(root)), m_language(std::move(language))
{
}

void CFolderLocaleFiles::SetLanguage(const std::string& language)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_language = language;
}

std::string CFolderLocaleFiles::GetLanguage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_language;
}

std::string CFolderLocaleFiles::Resolve(const std::string& name)
{
    if (!IsBareName(name))
        return std::string();
    std::string root;
    std::string language;
    {
        // Copied so that the disk is queried without holding the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        root = m_root;
        language = m_language;
    }
    if (!language.empty())
    {
        // With root "data/text", language "de" and name "text.xml" this tries
        // "data/text_de/text.xml", then "data/text/text.xml".
        const std::string path = Platform::ResolvePath(root + "_" + language + "/" + name);
        if (IsRegularFile(path))
            return path;
    }
    const std::string path = Platform::ResolvePath(root + "/" + name);
    return IsRegularFile(path) ? path : std::string();
}

bool CFolderLocaleFiles::FileExists(const std::string& name)
{
    return !Resolve(name).empty();
}

std::shared_ptr<IStreamReader> CFolderLocaleFiles::OpenRead(const std::string& name)
{
    const std::string path = Resolve(name);
    if (path.empty())
        return nullptr;
    auto reader = std::make_shared<CStreamReader>(path);
    if (!reader->Initialize(true))
        return nullptr;
    return reader;
}

bool CFolderLocaleFiles::WriteFile(const std::string& name, const std::string& folder,
                                   const std::string& bytes, uint32_t /*flags*/)
{
    if (!IsBareName(name))
    {
        TARVO_LOG_ERROR(1, "Cannot write \"%s\": not a bare file name.", name.c_str());
        return false;
    }
    std::string target;
    if (folder.empty())
    {
        // Without a folder only an existing file can be replaced, and when the language folder
        // holds the name, its copy is the one written, not the common one.
        target = Resolve(name);
        if (target.empty())
        {
            TARVO_LOG_ERROR(
                1,
                "Path is empty. Writable stream for \"%s\" cannot be created. Don't know where to "
                "save file.",
                name.c_str());
            return false;
        }
    }
    else
    {
        target = folder + "/" + name;
    }
    return DurableWriteFile(target, bytes.data(), bytes.size());
}
} // namespace Tarvo
