#include "io/MemoryStream.h"

#include "io/StreamLimits.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace Tarvo
{
namespace
{
using StreamLimits::kMaxStreamSize;
using StreamLimits::kMaxTransfer;
constexpr size_t kReserve = 4096;

std::string NameOf(const char* name)
{
    return name != nullptr ? std::string(name) : std::string();
}
} // namespace

// ---- CMemoryStreamReader

CMemoryStreamReader::CMemoryStreamReader(const std::shared_ptr<IStreamReader>& source, uint32_t count,
                                         const char* name)
    : m_bytes(&m_owned), m_name(NameOf(name))
{
    if (source == nullptr)
        return;
    count = std::min(count, source->GetRemaining());
    if (count == 0)
        return;
    m_owned.resize(count);
    const int read = source->Read(m_owned.data(), count);
    m_owned.resize(read > 0 ? size_t(read) : 0);
}

CMemoryStreamReader::CMemoryStreamReader(std::vector<uint8_t>* bytes, const char* name)
    : m_bytes(bytes != nullptr ? bytes : &m_owned), m_name(NameOf(name))
{
    if (m_bytes->size() > kMaxStreamSize)
    {
        TARVO_LOG_ERROR(0, "A memory stream of %zu bytes is too large; it reads as empty", m_bytes->size());
        m_bytes = &m_owned;
    }
}

CMemoryStreamReader::CMemoryStreamReader(const uint8_t* data, uint32_t length, const char* name)
    : m_bytes(&m_owned), m_name(NameOf(name))
{
    if (data != nullptr && length > 0)
        m_owned.assign(data, data + length);
}

CMemoryStreamReader::~CMemoryStreamReader() = default;

int CMemoryStreamReader::Read(void* buffer, uint32_t count)
{
    if (buffer == nullptr)
        return 0;
    // The bytes left, without the virtual calls of GetRemaining (reads are
    // the hot path of every binary load).
    const size_t size = m_bytes->size();
    const uint32_t left = m_position < size ? uint32_t(size - m_position) : 0u;
    count = std::min({count, left, kMaxTransfer});
    if (count == 0)
        return 0;
    const uint8_t* from = m_bytes->data() + m_position;
    if (count <= 8)
    {
        // The small reads of the binary forms: no call into the library.
        uint8_t* to = static_cast<uint8_t*>(buffer);
        for (uint32_t i = 0; i < count; ++i)
            to[i] = from[i];
    }
    else
        std::memcpy(buffer, from, count);
    m_position += count;
    return int(count);
}

void CMemoryStreamReader::Skip(int32_t count)
{
    m_position = uint32_t(std::clamp<int64_t>(int64_t(m_position) + count, 0, GetSize()));
}

void CMemoryStreamReader::Seek(uint32_t position)
{
    m_position = std::min(position, GetSize());
}

uint32_t CMemoryStreamReader::GetPosition()
{
    return m_position;
}

bool CMemoryStreamReader::IsEOF()
{
    return m_position >= GetSize();
}

uint32_t CMemoryStreamReader::GetSize()
{
    return uint32_t(m_bytes->size());
}

const std::string& CMemoryStreamReader::GetName()
{
    return m_name;
}

int CMemoryStreamReader::ReadString(std::string& value)
{
    uint32_t count = 0;
    const int countBytes = ReadU32(count);
    if (countBytes != 4)
    {
        if (countBytes > 0)
            TARVO_LOG_ERROR(0, "String length cut short by the end of %s", m_name.c_str());
        value.clear();
        return countBytes;
    }
    const uint32_t remaining = GetRemaining();
    if (count > remaining)
    {
        TARVO_LOG_ERROR(0, "String of %u bytes at position %u runs past the end of %s (%u bytes left)", count,
                        m_position - 4, m_name.c_str(), remaining);
        count = remaining;
    }
    count = std::min(count, kMaxTransfer - 4);
    value.assign(reinterpret_cast<const char*>(m_bytes->data()) + m_position, count);
    m_position += count;
    return 4 + int(count);
}

const uint8_t* CMemoryStreamReader::PeekRemaining(uint32_t& count) const
{
    const size_t size = m_bytes->size();
    count = m_position < size ? uint32_t(size - m_position) : 0u;
    return count > 0 ? m_bytes->data() + m_position : nullptr;
}

// ---- CMemoryStreamWriter

CMemoryStreamWriter::CMemoryStreamWriter() : m_bytes(&m_owned)
{
    m_owned.reserve(kReserve);
}

CMemoryStreamWriter::CMemoryStreamWriter(std::vector<uint8_t>& bytes) : m_bytes(&bytes)
{
    if (bytes.empty())
        bytes.reserve(kReserve);
}

CMemoryStreamWriter::~CMemoryStreamWriter() = default;

int CMemoryStreamWriter::Write(const void* data, uint32_t count)
{
    return CMemoryStreamWriter::Append(data, count);
}

int CMemoryStreamWriter::Append(const void* data, uint32_t count)
{
    if (m_closed)
        return -1;
    if (count == 0)
        return 0;
    if (data == nullptr || count > kMaxTransfer || uint64_t(m_bytes->size()) + count > kMaxStreamSize)
    {
        TARVO_LOG_ERROR(0, "Refused to append %u bytes to a memory stream of %zu bytes", count,
                        m_bytes->size());
        m_failed = true;
        return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint8_t* begin = m_bytes->data();
    const size_t size = m_bytes->size();
    if (size != 0 && !std::less<const uint8_t*>()(bytes, begin) && std::less<const uint8_t*>()(bytes, begin + size))
    {
        // Bytes of the stream itself: copy them before the vector may move.
        const std::vector<uint8_t> copy(bytes, bytes + count);
        m_bytes->insert(m_bytes->end(), copy.begin(), copy.end());
        return int(count);
    }
    if (count <= 8)
    {
        // The small writes of the binary forms: no call into the library.
        for (uint32_t i = 0; i < count; ++i)
            m_bytes->push_back(bytes[i]);
        return int(count);
    }
    m_bytes->insert(m_bytes->end(), bytes, bytes + count);
    return int(count);
}

bool CMemoryStreamWriter::Fits(uint64_t count) const
{
    return !m_closed && uint64_t(m_bytes->size()) + count <= kMaxStreamSize;
}

std::vector<uint8_t>* CMemoryStreamWriter::AppendTarget(uint64_t count)
{
    if (count > kMaxTransfer || !Fits(count))
        return nullptr;
    std::vector<uint8_t>& bytes = *m_bytes;
    const size_t size = bytes.size();
    if (bytes.capacity() - size < count)
        bytes.reserve(std::max<size_t>({2 * bytes.capacity(), size + size_t(count), 64}));
    return &bytes;
}

bool CMemoryStreamWriter::Adopt(std::vector<uint8_t>& bytes)
{
    if (m_closed || !m_bytes->empty() || uint64_t(bytes.size()) > kMaxStreamSize)
        return false;
    m_bytes->swap(bytes);
    return true;
}

void CMemoryStreamWriter::PutLittleEndian(uint32_t value, uint32_t width)
{
    std::vector<uint8_t>& bytes = *m_bytes;
    const size_t size = bytes.size();
    if (bytes.capacity() - size < width)
        bytes.reserve(std::max<size_t>({2 * bytes.capacity(), size + width, 64}));
    for (uint32_t i = 0; i < width; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

int CMemoryStreamWriter::WriteString(const std::string& value)
{
    // Anything that may fail goes the general way, which reports it.
    if (value.size() > kMaxTransfer || !Fits(4 + uint64_t(value.size())))
        return IStreamWriter::WriteString(value);
    PutLittleEndian(uint32_t(value.size()), 4);
    m_bytes->insert(m_bytes->end(), value.begin(), value.end());
    return 4 + int(value.size());
}

int CMemoryStreamWriter::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return WriteU32(bits);
}

int CMemoryStreamWriter::WriteU8(uint8_t value)
{
    if (!Fits(1))
        return IStreamWriter::WriteU8(value);
    PutLittleEndian(value, 1);
    return 1;
}

int CMemoryStreamWriter::WriteU16(uint16_t value)
{
    if (!Fits(2))
        return IStreamWriter::WriteU16(value);
    PutLittleEndian(value, 2);
    return 2;
}

int CMemoryStreamWriter::WriteU32(uint32_t value)
{
    if (!Fits(4))
        return IStreamWriter::WriteU32(value);
    PutLittleEndian(value, 4);
    return 4;
}

int CMemoryStreamWriter::WriteS32(int32_t value)
{
    return WriteU32(uint32_t(value));
}

int CMemoryStreamWriter::WriteBool(bool value)
{
    return WriteU8(value ? 1 : 0);
}

uint32_t CMemoryStreamWriter::GetPosition()
{
    return uint32_t(std::min<uint64_t>(m_bytes->size(), kMaxStreamSize));
}

int CMemoryStreamWriter::WriteAt(const void* data, uint32_t count, uint32_t position)
{
    if (m_closed)
        return -1;
    if (count == 0)
        return 0;
    if (data == nullptr || uint64_t(position) + count > m_bytes->size() || count > kMaxTransfer)
    {
        TARVO_LOG_ERROR(0, "Overwrite of %u bytes at %u lies outside the %zu bytes written", count, position,
                        m_bytes->size());
        m_failed = true;
        return 0;
    }
    std::memmove(m_bytes->data() + position, data, count);
    return int(count);
}

void CMemoryStreamWriter::Discard()
{
    m_failed = true;
    m_closed = true;
}

bool CMemoryStreamWriter::Close()
{
    m_closed = true;
    return !m_failed;
}
} // namespace Tarvo
