// Fuzzes the ZIP local-header reader: walks every entry of an arbitrary byte
// string read through an in-memory file.
#include "FuzzSupport.h"
#include "kernel/File.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Tarvo;

namespace
{
// A read-only file over the fuzzer's bytes. Seeking outside 0..size fails.
class MemoryFile : public FileInterface
{
public:
    MemoryFile(const uint8_t* data, size_t size) : m_data(data), m_size(int64_t(size)) {}
    int Close() override { return 0; }
    int64_t GetSize() override { return m_size; }
    bool IsEof() override { return m_position >= m_size; }
    bool Seek(int64_t offset, int origin) override
    {
        int64_t base;
        switch (origin)
        {
        case 0: base = 0; break;
        case 1: base = m_position; break;
        case 2: base = m_size; break;
        default: return false;
        }
        if (offset > m_size || offset < -m_size || base + offset < 0 || base + offset > m_size)
            return false;
        m_position = base + offset;
        return true;
    }
    int64_t Tell() override { return m_position; }
    int GetChar() override { return m_position < m_size ? m_data[m_position++] : -1; }
    int PutChar(int) override { return -1; }
    int64_t Read(void* buffer, int64_t count) override
    {
        if (count <= 0)
            return 0;
        const int64_t take = std::min(count, m_size - m_position);
        if (take > 0)
            std::memcpy(buffer, m_data + m_position, size_t(take));
        m_position += take;
        return take;
    }
    int64_t Write(const void*, int64_t) override { return -1; }

private:
    const uint8_t* m_data;
    int64_t m_size;
    int64_t m_position = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();

    MemoryFile file(data, size);
    std::shared_ptr<zip_entry_t> entry;
    int result = ReadFirstZipEntry(file, entry);
    // Every entry starts after the previous one's header, so the walk ends.
    while (result == 0 && entry)
    {
        if (entry->name.size() > size || result < -3)
            std::abort();
        result = ReadNextZipEntry(file, entry);
    }
    if (result < -3 || result > 0)
        std::abort();
    return 0;
}
