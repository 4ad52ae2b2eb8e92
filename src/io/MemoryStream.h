#pragma once
// Streams over a byte vector in memory.
#include "io/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CMemoryStreamReader : public IStreamReader
{
public:
    // Copies up to count bytes of source from its current position (never more
    // than it has left). A null source gives an empty reader.
    CMemoryStreamReader(const std::shared_ptr<IStreamReader>& source, uint32_t count, const char* name);
    // Reads the caller's vector in place; the caller keeps it alive and
    // unchanged while the reader exists. A null vector reads as empty.
    CMemoryStreamReader(std::vector<uint8_t>* bytes, const char* name);
    // Copies length bytes of data.
    CMemoryStreamReader(const uint8_t* data, uint32_t length, const char* name);
    ~CMemoryStreamReader() override;
    CMemoryStreamReader(const CMemoryStreamReader&) = delete;
    CMemoryStreamReader& operator=(const CMemoryStreamReader&) = delete;

    int Read(void* buffer, uint32_t count) override;
    void Skip(int32_t count) override;
    void Seek(uint32_t position) override;
    uint32_t GetPosition() override;
    bool IsEOF() override;
    uint32_t GetSize() override;
    const std::string& GetName() override;
    int ReadString(std::string& value) override;

    // The bytes from the current position to the end, read in place without
    // moving the position; count gets how many (0 at the end, the pointer is
    // then null). They stay valid and unchanged while the reader exists (and,
    // for a reader over the caller's vector, while that vector is unchanged).
    const uint8_t* PeekRemaining(uint32_t& count) const;

private:
    std::vector<uint8_t> m_owned;
    const std::vector<uint8_t>* m_bytes = nullptr;
    uint32_t m_position = 0;
    std::string m_name;
};

class CMemoryStreamWriter : public IStreamWriter
{
public:
    // Writes a vector of its own, with room for 4 KiB made up front.
    CMemoryStreamWriter();
    // Appends to the caller's vector, which the caller keeps alive; an empty
    // one gets the same 4 KiB of room.
    explicit CMemoryStreamWriter(std::vector<uint8_t>& bytes);
    ~CMemoryStreamWriter() override;
    CMemoryStreamWriter(const CMemoryStreamWriter&) = delete;
    CMemoryStreamWriter& operator=(const CMemoryStreamWriter&) = delete;

    // Every write appends at the end and returns its full count (0 and logged
    // when the stream would grow beyond 4 GiB, -1 after Close).
    int Write(const void* data, uint32_t count) override;
    uint32_t GetPosition() override;
    int WriteAt(const void* data, uint32_t count, uint32_t position) override;
    // Nothing to flush: true unless a write failed or the stream was discarded.
    bool Close() override;
    // Later writes fail and Close returns false; the bytes written stay.
    void Discard() override;

    // The typed writes append their bytes directly (the hot path of every
    // in-memory save); what they write and return is what the base class's
    // writes through Write give.
    int WriteString(const std::string& value) override;
    int WriteFloat(float value) override;
    int WriteU8(uint8_t value) override;
    int WriteU16(uint16_t value) override;
    int WriteU32(uint32_t value) override;
    int WriteS32(int32_t value) override;
    int WriteBool(bool value) override;

    // Appends like Write.
    virtual int Append(const void* data, uint32_t count);
    // The vector to append count bytes to directly (room for them reserved),
    // for writers that build records in place; null when the stream is closed
    // or the bytes would take it beyond 4 GiB (write them the usual way, which
    // reports it).
    std::vector<uint8_t>* AppendTarget(uint64_t count);

    // True while the stream is open and no write to it failed.
    bool IsGood() const { return !m_closed && !m_failed; }
    // The bytes written (the caller's vector when one was given).
    const std::vector<uint8_t>& GetBytes() const { return *m_bytes; }
    // Takes bytes as everything written, without copying them: when the
    // stream is open and nothing was written to it yet (its vector is empty),
    // the stream's vector and bytes are exchanged (bytes gets the empty vector
    // and its memory) and the answer is true. Otherwise, and for more than
    // 4 GiB, nothing changes and the answer is false (write them instead).
    bool Adopt(std::vector<uint8_t>& bytes);

private:
    // True when count more bytes can be appended without a failure to report.
    bool Fits(uint64_t count) const;
    // Appends the low width bytes of value, little-endian; the caller checked Fits.
    void PutLittleEndian(uint32_t value, uint32_t width);

    std::vector<uint8_t> m_owned;
    std::vector<uint8_t>* m_bytes = nullptr;
    bool m_closed = false;
    bool m_failed = false;
};
} // namespace Tarvo
