#pragma once
// Reading packages: the shared open package file, the loader that checks a
// package and maps its entries, and the stream over one entry.
//
// Entry readers read with positioned reads on the package file's descriptor:
// each keeps its own position, readers of one package may be used from
// several threads at once (one reader by one thread at a time), and a reader
// keeps what it needs (its range and a shared handle on the package file), so
// unloading the package, switching the language or rebuilding the file map
// never invalidates a reader handed out.
#include "io/PackageFormat.h"
#include "io/Stream.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CFileMap;
struct SFileMapEntry;

// An open package file; closed when the last holder lets go.
class CPackageFile
{
public:
    // Opens the file at an engine path for reading. Null when it cannot be
    // opened; with logErrors the error "Failed to open file: %s" is logged.
    static std::shared_ptr<CPackageFile> Open(const std::string& path, bool logErrors);
    ~CPackageFile();
    CPackageFile(const CPackageFile&) = delete;
    CPackageFile& operator=(const CPackageFile&) = delete;

    // Reads up to count bytes at offset; the bytes read (-1 on an error).
    // Safe from several threads at once.
    int64_t ReadAt(void* buffer, int64_t count, uint64_t offset) const;
    uint64_t GetSize() const { return m_size; }
    const std::string& GetPath() const { return m_path; }

private:
    CPackageFile(int fd, uint64_t size, std::string path);
    int m_fd;
    uint64_t m_size;
    std::string m_path;
};

// A stream over the whole package file (what the integrity check reads).
class CPackageFileStream : public IStreamReader
{
public:
    explicit CPackageFileStream(std::shared_ptr<CPackageFile> file);
    int Read(void* buffer, uint32_t count) override;
    void Skip(int32_t count) override;
    void Seek(uint32_t position) override;
    uint32_t GetPosition() override;
    bool IsEOF() override;
    uint32_t GetSize() override;
    const std::string& GetName() override;

private:
    std::shared_ptr<CPackageFile> m_file;
    uint32_t m_size;
    uint32_t m_position = 0;
};

// Reads one entry of a package, unscrambling as it reads. Positions are kept
// within the entry: Seek and Skip beyond it stop at its end, reads return 0
// there.
class CStreamReaderPackage : public IStreamReader
{
public:
    CStreamReaderPackage(std::shared_ptr<CPackageFile> file, std::string name, uint32_t offset, uint32_t size,
                         SPackageFormat format);

    int Read(void* buffer, uint32_t count) override;
    void Skip(int32_t count) override;
    void Seek(uint32_t position) override;
    uint32_t GetPosition() override;
    bool IsEOF() override;
    uint32_t GetSize() override;
    const std::string& GetName() override;

    // The absolute position of the entry's end inside the package file.
    uint64_t GetEndOfFile() const { return uint64_t(m_offset) + m_size; }

private:
    std::shared_ptr<CPackageFile> m_file;
    std::string m_name;
    uint32_t m_offset;
    uint32_t m_size;
    uint32_t m_position = 0; // relative to the entry's start
    SPackageFormat m_format;
};

// Reads up to count bytes at offset into buffer; the bytes read, -1 on an error.
using PackageReadAt = std::function<int64_t(void* buffer, int64_t count, uint64_t offset)>;

// Checks the structure of a package of fileSize bytes read through readAt
// and lists its entries in file order: the entry count against the file size,
// complete table reads, every name a valid entry name, every entry's data
// inside the data area (between the header or table and the trailer; in the
// chained layout directly behind its record). False with the reason otherwise.
// With oddNames, an entry whose name is no valid entry name is left out of
// the list and its name (up to 64 bytes) listed there instead of refusing
// the package.
bool ParsePackageEntries(const PackageReadAt& readAt, uint64_t fileSize, const SPackageFormat& format,
                         std::vector<SPackageEntryRecord>& entries, std::string& reason,
                         std::vector<std::string>* oddNames = nullptr);

class CPackageLoader : public std::enable_shared_from_this<CPackageLoader>
{
public:
    // path: the package's path without the extension (an engine path).
    explicit CPackageLoader(const std::string& path);
    CPackageLoader(const std::string& path, SPackageFormat format);

    // Opens path + ".kls", checks it (and its trailer when verify is asked) and
    // adds every entry to the map, replacing entries of the same names. A
    // package that cannot be opened or fails a check is refused as a whole
    // with an error naming the file, and the map is not touched. The loader
    // must be held by a shared pointer (the entries point back to it).
    bool TryToLoadPackage(CFileMap& map, bool verify);
    // Opens and checks the package like TryToLoadPackage and lists its
    // entries in file order, without any map.
    // oddNames as for ParsePackageEntries.
    bool ReadEntries(std::vector<SPackageEntryRecord>& entries, bool verify,
                     std::vector<std::string>* oddNames = nullptr);
    // Adds one entry: a name mapped already is reported ("File '%s' already
    // exist in package '%s'") and then taken over.
    void AddToFileMapHeader(CFileMap& map, const SPackageEntryRecord& record);

    // A reader over an entry of this package (the map entry's offset and size).
    std::shared_ptr<IStreamReader> OpenEntry(const std::string& name, uint32_t offset, uint32_t size) const;
    // The open package file (null before a successful load).
    const std::shared_ptr<CPackageFile>& GetPackageFile() const { return m_file; }
    // The package path as given, with "\" turned into "/".
    const std::string& GetPath() const { return m_path; }
    // The package file's path (the path with ".kls").
    std::string GetFilePath() const;
    const SPackageFormat& GetFormat() const { return m_format; }
    // Why the last load refused the package (empty when it did not, or when
    // the file could not be opened at all).
    const std::string& GetRefusal() const { return m_refusal; }

private:
    bool Refuse(const std::string& reason);
    std::string m_refusal;

    std::string m_path;
    SPackageFormat m_format;
    std::shared_ptr<CPackageFile> m_file;
};
// A package read on its own (a player's save): its entries are found by name,
// ASCII case ignored, and read from it alone. Nothing of it joins the file
// system's map, so that it can neither hide nor stand in for a game file.
class CDetachedPackage
{
public:
    // Opens path + ".kls" and lists its entries, after the check of its
    // trailer when verify is asked; null (with the loader's error) when it
    // does not open or fails a check.
    static std::shared_ptr<CDetachedPackage> Open(const std::string& path, bool verify);

    bool Contains(const std::string& name) const;
    // The entries' names as the package spells them, in name order.
    std::vector<std::string> GetEntryNames() const;
    // A reader over the named entry; null when the package has none.
    std::shared_ptr<IStreamReader> OpenEntry(const std::string& name) const;
    // The entry's size in bytes (0 when the package has none).
    uint32_t GetEntrySize(const std::string& name) const;
    // The package path as given (without ".kls").
    const std::string& GetPath() const { return m_loader->GetPath(); }

private:
    explicit CDetachedPackage(std::shared_ptr<CPackageLoader> loader) : m_loader(std::move(loader)) {}
    const SPackageEntryRecord* Find(const std::string& name) const;

    std::shared_ptr<CPackageLoader> m_loader;
    // Lower-cased (A-Z) names; a later entry of a name wins, as in the map.
    std::map<std::string, SPackageEntryRecord> m_entries;
};
} // namespace Tarvo
