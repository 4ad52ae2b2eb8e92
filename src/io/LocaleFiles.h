#pragma once
// What the locale system, its dictionary editor and the font registry need of
// the file system: data files found by bare name ("text.xml",
// "fonts.kelmfont"), the current language, and durable writes of whole files.
//
// CFileSystemLocaleFiles answers these from the engine's virtual file system
// (names resolve through its file map, so the current language's folders and
// packages override the common ones). CFolderLocaleFiles serves tools and
// tests that run without it: the same override rule over two plain folders.
//
// Implementations are called from the main thread and, through the locale
// system, from the loader thread: they must be safe to call from both.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Tarvo
{
class IFileSystem;
class IStreamReader;

// Flags of ILocaleFiles::WriteFile, as the file system's write flags.
enum ELocaleWriteFlags : uint32_t
{
    LocaleWriteOutsideRootdirs = 8,
    LocaleWriteAllowDuplicateInRoots = 16,
};

class ILocaleFiles
{
public:
    virtual ~ILocaleFiles();

    // True when a data file of that bare name exists.
    virtual bool FileExists(const std::string& name) = 0;
    // A reader over the named data file, positioned at its start; empty (and
    // nothing logged) when there is none.
    virtual std::shared_ptr<IStreamReader> OpenRead(const std::string& name) = 0;
    // Writes bytes as the file name in folder, replacing it only when every
    // byte was written and synced (a failure leaves the previous file as it
    // was). flags: ELocaleWriteFlags. True when the file now holds the bytes.
    virtual bool WriteFile(const std::string& name, const std::string& folder, const std::string& bytes,
                           uint32_t flags) = 0;
    // The current language code ("en", "de"); empty when none is set.
    virtual std::string GetLanguage() = 0;
};

// The engine's file system: FileExists and ReadStreamEx by name, the file
// system's language, and IFileSystem::WriteStream for writes (which replaces
// files durably); the written bytes count only when the stream closes
// cleanly. Without a file system given, the engine core's is used at every
// call (none: nothing exists and nothing is written).
class CFileSystemLocaleFiles : public ILocaleFiles
{
public:
    explicit CFileSystemLocaleFiles(std::shared_ptr<IFileSystem> fileSystem = nullptr);

    bool FileExists(const std::string& name) override;
    std::shared_ptr<IStreamReader> OpenRead(const std::string& name) override;
    bool WriteFile(const std::string& name, const std::string& folder, const std::string& bytes,
                   uint32_t flags) override;
    std::string GetLanguage() override;

private:
    std::shared_ptr<IFileSystem> Get() const;

    std::shared_ptr<IFileSystem> m_fileSystem;
};

// Files in a root folder R and, when a language L is set, in the folder R_L,
// which overrides R for names it holds. Names must be bare file names (no
// separators, not "." or ".."); anything else is not found. Written files go
// through the durable write (io/DurableWrite.h); a write with an empty folder
// replaces the file where it was found.
class CFolderLocaleFiles : public ILocaleFiles
{
public:
    explicit CFolderLocaleFiles(std::string root, std::string language = std::string());

    void SetLanguage(const std::string& language);

    bool FileExists(const std::string& name) override;
    std::shared_ptr<IStreamReader> OpenRead(const std::string& name) override;
    bool WriteFile(const std::string& name, const std::string& folder, const std::string& bytes,
                   uint32_t flags) override;
    std::string GetLanguage() override;

    // The path of the file the name resolves to; empty when there is none.
    std::string Resolve(const std::string& name);

private:
    std::mutex m_mutex;
    std::string m_root;
    std::string m_language;
};
} // namespace Tarvo
