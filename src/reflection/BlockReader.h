#pragma once
// The bytes of a binary block of objects as the game loader reads them: a
// stream's rest copied once, or a memory stream's own bytes read in place.
// A finished copy's buffer is kept for the thread's next load.
//
// One loader's reader; used on the loader's thread only.
#include "io/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace Tarvo
{
class CMemoryStreamReader;

// The bytes of a stream from a start position to its end: a copy read once,
// or a memory stream's own bytes read in place. Positions count from the start
// of the original stream; reads never pass the readable end, which the loader
// moves to the end of a chunk while a field value is decoded. A typed read cut
// short by the end behaves as the stream interface says (only the bytes read
// are stored).
class CBlockReader final : public IStreamReader
{
public:
    // Reads what the stream has left (at most its size, which is real data).
    CBlockReader(IStreamReader& source, std::string name);
    // Reads a memory stream's bytes from its position to its end in place; the
    // caller keeps the stream alive (and its bytes unchanged) while this lives.
    CBlockReader(CMemoryStreamReader& source, std::string name);
    // Hands its copy's buffer on to the next load of the thread.
    ~CBlockReader() override;
    CBlockReader(const CBlockReader&) = delete;
    CBlockReader& operator=(const CBlockReader&) = delete;

    uint32_t Position() const { return m_position; }
    // The bytes at the position; the caller checked that count of them are
    // left and moves on with Advance.
    const uint8_t* Peek() const { return Data(); }
    void Advance(uint32_t count) { m_position += count; }
    uint32_t Total() const { return m_total; }
    uint32_t Left() const { return m_position < m_end ? m_end - m_position : 0u; }
    // Reads stop at end (at most the block's end).
    void SetEnd(uint32_t end) { m_end = end < m_total ? end : m_total; }
    void SetPosition(uint32_t position)
    {
        m_position = position < m_base ? m_base : (position > m_total ? m_total : position);
    }

    int Read(void* buffer, uint32_t count) override
    {
        const uint32_t n = count < Left() ? count : Left();
        if (n > 0)
            std::memcpy(buffer, Data(), n);
        m_position += n;
        return int(n);
    }
    void Skip(int32_t count) override
    {
        const int64_t target = int64_t(m_position) + count;
        SetPosition(target < int64_t(m_base) ? m_base : uint32_t(std::min<int64_t>(target, m_total)));
    }
    void Seek(uint32_t position) override { SetPosition(position); }
    uint32_t GetPosition() override { return m_position; }
    bool IsEOF() override { return m_position >= m_end; }
    uint32_t GetSize() override { return m_end; }
    const std::string& GetName() override { return m_name; }

    // The typed reads decode in place; a read cut short takes the stream
    // interface's own path.
    int ReadU32(uint32_t& value) override
    {
        if (Left() < 4)
            return IStreamReader::ReadU32(value);
        value = U32At(Data());
        m_position += 4;
        return 4;
    }
    int ReadS32(int32_t& value) override
    {
        if (Left() < 4)
            return IStreamReader::ReadS32(value);
        value = int32_t(U32At(Data()));
        m_position += 4;
        return 4;
    }
    int ReadFloat(float& value) override
    {
        if (Left() < 4)
            return IStreamReader::ReadFloat(value);
        const uint32_t bits = U32At(Data());
        std::memcpy(&value, &bits, 4);
        m_position += 4;
        return 4;
    }
    int ReadU16(uint16_t& value) override
    {
        if (Left() < 2)
            return IStreamReader::ReadU16(value);
        const uint8_t* p = Data();
        value = uint16_t(p[0] | (p[1] << 8));
        m_position += 2;
        return 2;
    }
    int ReadU8(uint8_t& value) override
    {
        if (Left() < 1)
            return 0;
        value = *Data();
        ++m_position;
        return 1;
    }
    int ReadBool(bool& value) override
    {
        if (Left() < 1)
            return 0;
        value = *Data() != 0;
        ++m_position;
        return 1;
    }

    static uint32_t U32At(const uint8_t* p)
    {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }

private:
    const uint8_t* Data() const { return m_data + (m_position - m_base); }

    // The bytes read: m_bytes (a copy) or a memory stream's own.
    const uint8_t* m_data = nullptr;
    std::unique_ptr<uint8_t[]> m_bytes;
    uint32_t m_capacity = 0;
    uint32_t m_base;
    uint32_t m_total = 0;
    uint32_t m_position = 0;
    uint32_t m_end = 0;
    std::string m_name;
};
} // namespace Tarvo
