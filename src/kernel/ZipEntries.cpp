// A reader of ZIP local file headers over a kernel file: walks the entries at the
// start of an archive up to its central directory.
#include "kernel/File.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <new>

namespace Tarvo
{
namespace
{
constexpr int kSeekFromStart = 0;
constexpr int kSeekFromCurrent = 1;

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralDirectorySignature = 0x02014B50;
constexpr uint32_t kDataDescriptorSignature = 0x08074B50;
constexpr int64_t kLocalHeaderSize = 30; // the signature and the 26 bytes after it
constexpr int64_t kDataDescriptorSkip = 12;

uint16_t ReadLe16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool ReadExactly(FileInterface& file, void* buffer, int64_t count)
{
    return file.Read(buffer, count) == count;
}

int ReadEntryHere(FileInterface& file, std::shared_ptr<zip_entry_t>& entry)
{
    for (;;)
    {
        const int64_t position = file.Tell();
        uint8_t signatureBytes[4];
        if (position < 0 || !ReadExactly(file, signatureBytes, 4))
            return -3;
        const uint32_t signature = ReadLe32(signatureBytes);

        if (signature == kCentralDirectorySignature)
        {
            // No entry left: the caller's walk ends here. The entry is emptied,
            // not kept: a walk that goes on while the answer is 0 would read the
            // central directory again for ever.
            entry.reset();
            return 0;
        }
        if (signature == kDataDescriptorSignature)
        {
            if (!file.Seek(kDataDescriptorSkip, kSeekFromCurrent))
                return -3;
            continue;
        }
        if (signature != kLocalHeaderSignature)
        {
            TARVO_LOG_ERROR(0, "Unknown ZIP signature 0x%08X at offset %lld.", signature,
                            static_cast<long long>(position));
            return -2;
        }

        // Version, flags, method, time, date, CRC-32, compressed size,
        // uncompressed size, name length, extra length.
        uint8_t header[26];
        if (!ReadExactly(file, header, sizeof(header)))
        {
            TARVO_LOG_ERROR(0, "ZIP local header at offset %lld is cut short by the end of the file.",
                            static_cast<long long>(position));
            return -3;
        }
        const uint16_t method = ReadLe16(header + 4);
        const uint32_t compressedSize = ReadLe32(header + 14);
        const uint32_t uncompressedSize = ReadLe32(header + 18);
        const uint16_t nameLength = ReadLe16(header + 22);
        const uint16_t extraLength = ReadLe16(header + 24);

        const int64_t dataOffset = position + kLocalHeaderSize + nameLength + extraLength;
        if (dataOffset > int64_t(UINT32_MAX))
        {
            TARVO_LOG_ERROR(0, "ZIP entry at offset %lld lies beyond the 4 GiB a local header can address.",
                            static_cast<long long>(position));
            return -3;
        }

        // The name must lie inside the file: never allocate more than it holds.
        const int64_t remaining = file.GetSize() - file.Tell();
        if (int64_t(nameLength) > remaining)
        {
            TARVO_LOG_ERROR(0, "ZIP entry name at offset %lld is cut short by the end of the file.",
                            static_cast<long long>(position));
            return -1;
        }

        std::shared_ptr<zip_entry_t> result;
        try
        {
            result = std::make_shared<zip_entry_t>();
            result->name.resize(nameLength);
        }
        catch (const std::bad_alloc&)
        {
            return -1;
        }
        result->dataOffset = uint32_t(dataOffset);
        result->uncompressedSize = uncompressedSize;
        result->compressionMethod = method;
        result->compressedSize = compressedSize;
        if (nameLength > 0 && !ReadExactly(file, result->name.data(), nameLength))
        {
            TARVO_LOG_ERROR(0, "ZIP entry name at offset %lld is cut short by the end of the file.",
                            static_cast<long long>(position));
            return -1;
        }
        entry = std::move(result);
        return 0;
    }
}
} // namespace

int ReadFirstZipEntry(FileInterface& file, std::shared_ptr<zip_entry_t>& entry)
{
    return ReadEntryHere(file, entry);
}

int ReadNextZipEntry(FileInterface& file, std::shared_ptr<zip_entry_t>& entry)
{
    if (!entry)
    {
        TARVO_LOG_ERROR(0, "No ZIP entry to continue from.");
        return -3;
    }
    const int64_t next = int64_t(entry->dataOffset) + int64_t(entry->compressedSize);
    if (!file.Seek(next, kSeekFromStart))
        return -3;
    return ReadEntryHere(file, entry);
}
} // namespace Tarvo
