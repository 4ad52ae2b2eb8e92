#include "io/PackageLoader.h"

#include "io/StreamLimits.h"
#include "io/FileSystemMap.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/WorkerPool.h"
#include "platform/FileIo.h"
#include "platform/RawFile.h"
#include "values/TextUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Tarvo
{
namespace
{
using StreamLimits::kMaxTransfer;
// Reads up to this size go straight into the caller's buffer and are
// unscrambled there while still in the cache.
constexpr uint32_t kDirectReadLimit = 256 * 1024;
// Longer reads pass through a per-thread buffer in steps of this size: large
// enough that the cost of each system call is small against its copy (calls
// are expensive on virtual machines), small enough to stay in the cache.
constexpr uint32_t kReadStep = 1024 * 1024;
constexpr uint32_t kPageSize = 4096;
// Reads from this size on are split between the calling thread and a worker of
// the pool: each half is read and unscrambled on its own core.
constexpr uint32_t kSplitReadLimit = 16 * 1024 * 1024;
// The largest package whose offsets and sizes fit the 32-bit fields.
constexpr uint64_t kMaxPackageSize = uint64_t(std::numeric_limits<uint32_t>::max()) + kPackageTrailerSize;
} // namespace

namespace
{
// Reads count bytes of the file at offset into `to`, unscrambling them: the
// system copies into a small per-thread buffer from page-aligned file
// positions (entries start anywhere; misaligned copies are much slower), and
// the copy out unscrambles on the way, so the data crosses memory no more
// often than with a plain read. Returns the count read.
uint32_t ReadThroughScratch(const CPackageFile& file, const SPackageFormat& format, uint8_t* to, uint64_t offset,
                            uint32_t count)
{
    thread_local std::vector<uint8_t> scratch;
    scratch.resize(kReadStep + kPageSize);
    uint32_t total = 0;
    while (total < count)
    {
        const uint64_t at = offset + total;
        const uint64_t aligned = at & ~uint64_t(kPageSize - 1);
        const uint32_t skip = uint32_t(at - aligned);
        const uint32_t step = std::min(count - total, kReadStep);
        const int64_t got = file.ReadAt(scratch.data(), int64_t(skip) + step, aligned);
        if (got <= int64_t(skip))
            break;
        const uint32_t usable = uint32_t(std::min<int64_t>(got - skip, step));
        ScrambleCopyPackageData(to + total, scratch.data() + skip, usable, format);
        total += usable;
        if (usable < step)
            break;
    }
    return total;
}
} // namespace

// ---- CPackageFile

CPackageFile::CPackageFile(int fd, uint64_t size, std::string path)
    : m_fd(fd), m_size(size), m_path(std::move(path))
{
}

CPackageFile::~CPackageFile()
{
    Os::RawClose(m_fd);
}

std::shared_ptr<CPackageFile> CPackageFile::Open(const std::string& path, bool logErrors)
{
    const std::string resolved = Platform::ResolvePath(path);
    const int fd = resolved.empty() ? -1 : Os::RawOpen(resolved.c_str(), Os::RawOpenMode::Read);
    if (fd < 0)
    {
        if (logErrors)
            TARVO_LOG_ERROR(1, "Failed to open file: %s", path.c_str());
        return nullptr;
    }
    const int64_t size = Os::RawFileSize(fd);
    if (size < 0)
    {
        Os::RawClose(fd);
        if (logErrors)
            TARVO_LOG_ERROR(1, "Failed to open file: %s", path.c_str());
        return nullptr;
    }
    return std::shared_ptr<CPackageFile>(new CPackageFile(fd, uint64_t(size), path));
}

int64_t CPackageFile::ReadAt(void* buffer, int64_t count, uint64_t offset) const
{
    if (offset > uint64_t(std::numeric_limits<int64_t>::max()))
        return -1;
    return Os::RawPread(m_fd, buffer, count, int64_t(offset));
}

// ---- CPackageFileStream

CPackageFileStream::CPackageFileStream(std::shared_ptr<CPackageFile> file)
    : m_file(std::move(file)),
      m_size(m_file ? uint32_t(std::min<uint64_t>(m_file->GetSize(), std::numeric_limits<uint32_t>::max()))
                    : 0)
{
}

int CPackageFileStream::Read(void* buffer, uint32_t count)
{
    if (!m_file || buffer == nullptr)
        return 0;
    count = std::min({count, m_size - m_position, kMaxTransfer});
    if (count == 0)
        return 0;
    const int64_t got = m_file->ReadAt(buffer, count, m_position);
    if (got <= 0)
        return 0;
    m_position += uint32_t(got);
    return int(got);
}

void CPackageFileStream::Skip(int32_t count)
{
    m_position = uint32_t(std::clamp<int64_t>(int64_t(m_position) + count, 0, m_size));
}

void CPackageFileStream::Seek(uint32_t position)
{
    m_position = std::min(position, m_size);
}

uint32_t CPackageFileStream::GetPosition()
{
    return m_position;
}

bool CPackageFileStream::IsEOF()
{
    return m_position >= m_size;
}

uint32_t CPackageFileStream::GetSize()
{
    return m_size;
}

const std::string& CPackageFileStream::GetName()
{
    static const std::string empty;
    return m_file ? m_file->GetPath() : empty;
}

// ---- CStreamReaderPackage

CStreamReaderPackage::CStreamReaderPackage(std::shared_ptr<CPackageFile> file, std::string name,
                                           uint32_t offset, uint32_t size, SPackageFormat format)
    : m_file(std::move(file)), m_name(std::move(name)), m_offset(offset), m_size(size),
      m_format(std::move(format))
{
}

int CStreamReaderPackage::Read(void* buffer, uint32_t count)
{
    if (buffer == nullptr || !m_file || m_position >= m_size)
        return 0;
    const uint32_t requested = count;
    count = std::min({count, m_size - m_position, kMaxTransfer});
    if (count == 0)
        return 0;
    // Short reads go straight into the caller's buffer (and are unscrambled
    // there while they are still in the cache); long ones pass through a small
    // per-thread buffer, and very long ones are split between two threads.
    auto* bytes = static_cast<uint8_t*>(buffer);
    const uint64_t at = uint64_t(m_offset) + m_position;
    uint32_t total = 0;
    if (count <= kDirectReadLimit)
    {
        const int64_t got = m_file->ReadAt(bytes, count, at);
        total = got > 0 ? uint32_t(got) : 0;
        ScramblePackageData(bytes, total, m_format);
    }
    else if (count >= kSplitReadLimit)
    {
        const uint32_t half = (count / 2) & ~(kPageSize - 1);
        uint32_t second = 0;
        // The second half goes to a worker; when the pool takes no job, or no
        // worker has started it by the time the first half is in, it is read
        // here too (never waiting for a busy pool).
        const std::shared_ptr<PoolJob> helper = WorkerPool::Shared()->Submit(
            [&] { second = ReadThroughScratch(*m_file, m_format, bytes + half, at + half, count - half); });
        const uint32_t first = ReadThroughScratch(*m_file, m_format, bytes, at, half);
        if (helper && !helper->Withdraw())
            helper->Wait();
        else if (first == half)
            second = ReadThroughScratch(*m_file, m_format, bytes + half, at + half, count - half);
        // Only bytes that follow on from the start count as read.
        total = first == half ? first + second : first;
    }
    else
    {
        total = ReadThroughScratch(*m_file, m_format, bytes, at, count);
    }
    m_position += total;
    if (total != count)
    {
        TARVO_LOG_INFO(1, "Failed to read from file %s - read beyond file end", m_name.c_str());
        TARVO_LOG_INFO(1, "numBytes: %u, count: %u, readBytes: %u  m_Offset: %llu, GetEndOfFile(): %llu",
                       requested, count, total,
                       static_cast<unsigned long long>(uint64_t(m_offset) + m_position),
                       static_cast<unsigned long long>(GetEndOfFile()));
    }
    return int(total);
}

void CStreamReaderPackage::Skip(int32_t count)
{
    m_position = uint32_t(std::clamp<int64_t>(int64_t(m_position) + count, 0, m_size));
}

void CStreamReaderPackage::Seek(uint32_t position)
{
    m_position = std::min(position, m_size);
}

uint32_t CStreamReaderPackage::GetPosition()
{
    return m_position;
}

bool CStreamReaderPackage::IsEOF()
{
    return m_position >= m_size;
}

uint32_t CStreamReaderPackage::GetSize()
{
    return m_size;
}

const std::string& CStreamReaderPackage::GetName()
{
    return m_name;
}

namespace
{
// A name as a log line shows it: control bytes as \xNN.
std::string PrintableName(const std::string& name)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        else
            out += c;
    }
    return out;
}

// A record's name that is no valid entry name: false (reason set) unless odd
// names are to be left out, when it is listed there.
bool AcceptEntryName(const SPackageEntryRecord& record, std::vector<std::string>* oddNames, bool& take,
                     std::string& reason)
{
    std::string why;
    take = IsValidPackageEntryName(record.name, &why);
    if (take)
        return true;
    if (oddNames != nullptr)
    {
        oddNames->push_back(record.name.substr(0, 64));
        return true;
    }
    reason = "entry name \"" + record.name.substr(0, 64) + "\" is refused: " + why;
    return false;
}
} // namespace

bool ParsePackageEntries(const PackageReadAt& readAt, uint64_t fileSize, const SPackageFormat& format,
                         std::vector<SPackageEntryRecord>& entries, std::string& reason,
                         std::vector<std::string>* oddNames)
{
    entries.clear();
    if (oddNames != nullptr)
        oddNames->clear();
    bool take = true;
    if (fileSize < uint64_t(kPackageHeaderSize) + kPackageTrailerSize)
    {
        reason = "the file is too short to hold a header and a trailer";
        return false;
    }
    if (fileSize > kMaxPackageSize)
    {
        reason = "the file is larger than 4 GiB";
        return false;
    }
    uint8_t header[kPackageHeaderSize];
    if (readAt(header, kPackageHeaderSize, 0) != int64_t(kPackageHeaderSize))
    {
        reason = "the header cannot be read";
        return false;
    }
    ScramblePackageData(header, kPackageHeaderSize, format);
    const uint64_t count = ReadPackageEntryCount(header);
    const uint64_t dataEnd = fileSize - kPackageTrailerSize; // entries end here

    if (count > 0)
    {
        // Table layout: N records, then the data of every entry.
        if (count > (dataEnd - kPackageHeaderSize) / kPackageRecordSize)
        {
            reason = "its entry count " + std::to_string(count) + " does not fit the file size " +
                     std::to_string(fileSize);
            return false;
        }
        const uint64_t tableBytes = count * kPackageRecordSize;
        std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
        if (readAt(table.data(), int64_t(tableBytes), kPackageHeaderSize) != int64_t(tableBytes))
        {
            reason = "the entry table cannot be read whole";
            return false;
        }
        ScramblePackageData(table.data(), table.size(), format);
        const uint64_t dataStart = kPackageHeaderSize + tableBytes;
        entries.reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i)
        {
            SPackageEntryRecord record;
            if (!DecodePackageRecord(table.data() + i * kPackageRecordSize, record, reason) ||
                !AcceptEntryName(record, oddNames, take, reason))
                return false;
            const uint64_t end = uint64_t(record.offset) + record.size;
            if (record.offset < dataStart || end > dataEnd)
            {
                reason = "the data of entry \"" + record.name.substr(0, 64) + "\" lies outside the data area";
                return false;
            }
            if (take)
                entries.push_back(std::move(record));
        }
        return true;
    }

    // Chained layout: each record is followed by its data, up to the trailer.
    uint64_t position = kPackageHeaderSize;
    while (position < dataEnd)
    {
        if (dataEnd - position < kPackageRecordSize)
        {
            reason = "it holds " + std::to_string(dataEnd - position) +
                     " bytes after its last entry that are no entry record";
            return false;
        }
        uint8_t raw[kPackageRecordSize];
        if (readAt(raw, kPackageRecordSize, position) != int64_t(kPackageRecordSize))
        {
            reason = "an entry record cannot be read";
            return false;
        }
        ScramblePackageData(raw, kPackageRecordSize, format);
        SPackageEntryRecord record;
        if (!DecodePackageRecord(raw, record, reason) || !AcceptEntryName(record, oddNames, take, reason))
            return false;
        const uint64_t dataStart = position + kPackageRecordSize;
        const uint64_t end = dataStart + record.size;
        if (record.offset != dataStart || end > dataEnd)
        {
            reason = "the data of entry \"" + record.name.substr(0, 64) +
                     "\" does not follow its record inside the file";
            return false;
        }
        if (take)
            entries.push_back(std::move(record));
        position = end;
    }
    return true;
}

// ---- CPackageLoader

CPackageLoader::CPackageLoader(const std::string& path) : CPackageLoader(path, GetCurrentPackageFormat()) {}

CPackageLoader::CPackageLoader(const std::string& path, SPackageFormat format)
    : m_path(path), m_format(std::move(format))
{
    Platform::ToNativeSeparators(m_path);
    if (!m_format.keys)
        m_format.keys = GetBuiltInPackageKeys();
}

std::string CPackageLoader::GetFilePath() const
{
    return m_path + "." + kPackageExtension;
}

bool CPackageLoader::Refuse(const std::string& reason)
{
    TARVO_LOG_ERROR(1, "Package %s is refused: %s", GetFilePath().c_str(), reason.c_str());
    m_refusal = reason;
    m_file.reset();
    return false;
}

bool CPackageLoader::ReadEntries(std::vector<SPackageEntryRecord>& entries, bool verify,
                                 std::vector<std::string>* oddNames)
{
    entries.clear();
    m_refusal.clear();
    m_file = CPackageFile::Open(GetFilePath(), true);
    if (!m_file)
    {
        TARVO_LOG_ERROR(1, "Failed to open package: %s", m_path.c_str());
        return false;
    }
    const uint64_t fileSize = m_file->GetSize();
    if (fileSize < uint64_t(kPackageHeaderSize) + kPackageTrailerSize)
        return Refuse("the file is too short to hold a header and a trailer");
    if (fileSize > kMaxPackageSize)
        return Refuse("the file is larger than 4 GiB");
    if (verify)
    {
        auto whole = std::make_shared<CPackageFileStream>(m_file);
        if (!CheckPackageIntegrity(whole, m_format))
        {
            TARVO_LOG_ERROR(1, "Package is corrupted: %s", m_path.c_str());
            m_refusal = "its contents do not match its check";
            m_file.reset();
            return false;
        }
    }

    std::string reason;
    const auto file = m_file;
    const PackageReadAt readAt = [file](void* buffer, int64_t count, uint64_t offset)
    { return file->ReadAt(buffer, count, offset); };
    if (!ParsePackageEntries(readAt, fileSize, m_format, entries, reason, oddNames))
    {
        entries.clear();
        return Refuse(reason);
    }
    return true;
}

bool CPackageLoader::TryToLoadPackage(CFileMap& map, bool verify)
{
    std::vector<SPackageEntryRecord> entries;
    if (!ReadEntries(entries, verify))
        return false;
    for (const auto& record : entries)
        AddToFileMapHeader(map, record);
    return true;
}

void CPackageLoader::AddToFileMapHeader(CFileMap& map, const SPackageEntryRecord& record)
{
    if (map.Find(record.name) != nullptr)
        TARVO_LOG_ERROR(2, "File '%s' already exist in package '%s'", record.name.c_str(), m_path.c_str());
    SFileMapEntry& entry = map.Assign(record.name);
    entry.path = record.name;
    entry.size = record.size;
    entry.package = shared_from_this();
    entry.offset = record.offset;
}

std::shared_ptr<IStreamReader> CPackageLoader::OpenEntry(const std::string& name, uint32_t offset,
                                                         uint32_t size) const
{
    if (!m_file)
        return nullptr;
    return std::make_shared<CStreamReaderPackage>(m_file, name, offset, size, m_format);
}

std::shared_ptr<CDetachedPackage> CDetachedPackage::Open(const std::string& path, bool verify)
{
    auto loader = std::make_shared<CPackageLoader>(path);
    std::vector<SPackageEntryRecord> entries;
    // Its entries are only looked up by name, never joined to a folder: an
    // entry of an odd name is left out, not the whole package.
    std::vector<std::string> oddNames;
    if (!loader->ReadEntries(entries, verify, &oddNames))
        return nullptr;
    if (!oddNames.empty())
    {
        std::string names;
        for (const std::string& name : oddNames)
            names += (names.empty() ? "\"" : ", \"") + PrintableName(name) + "\"";
        TARVO_LOG_WARNING(1, "Package %s: %zu entries of names no game file has are ignored (%s)",
                          loader->GetFilePath().c_str(), oddNames.size(), names.c_str());
    }
    std::shared_ptr<CDetachedPackage> package(new CDetachedPackage(std::move(loader)));
    for (SPackageEntryRecord& record : entries)
    {
        std::string key = record.name;
        Util::ToLowerAscii(key);
        package->m_entries[key] = std::move(record);
    }
    return package;
}

const SPackageEntryRecord* CDetachedPackage::Find(const std::string& name) const
{
    std::string key = name;
    Util::ToLowerAscii(key);
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::vector<std::string> CDetachedPackage::GetEntryNames() const
{
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const auto& [key, record] : m_entries)
        names.push_back(record.name);
    return names;
}

bool CDetachedPackage::Contains(const std::string& name) const
{
    return Find(name) != nullptr;
}

std::shared_ptr<IStreamReader> CDetachedPackage::OpenEntry(const std::string& name) const
{
    const SPackageEntryRecord* record = Find(name);
    return record != nullptr ? m_loader->OpenEntry(record->name, record->offset, record->size) : nullptr;
}

uint32_t CDetachedPackage::GetEntrySize(const std::string& name) const
{
    const SPackageEntryRecord* record = Find(name);
    return record != nullptr ? record->size : 0;
}
} // namespace Tarvo
