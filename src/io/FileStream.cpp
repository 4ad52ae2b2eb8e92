/*
 * Reads and writes whole files as streams with 32-bit positions, on top of File. Both classes need
 * a successful Initialize before any bytes move. The reader fixes the size at that point and keeps
 * its position within it. The writer remembers a failed write until Close, whose result therefore
 * covers the whole stream, so a caller may check only that.
 */
#include "io/FileStream.h"

#include "io/StreamLimits.h"
#include "kernel/Log.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr int64_t kMaxFileStreamSize = int64_t(StreamLimits::kMaxStreamSize);
using StreamLimits::kMaxTransfer;

std::string NativeName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
} // namespace

// ---- CStreamReader

CStreamReader::CStreamReader(const std::string& fileName) : m_name(NativeName(fileName)) {}

CStreamReader::~CStreamReader() = default;

bool CStreamReader::Initialize(bool logErrors)
{
    File file;
    if (!file.Open(m_name.c_str(), FileOpenMode::Read, FileOpenPolicy::Default))
    {
        if (logErrors)
            TARVO_LOG_ERROR(1, "Failed to open file: %s", m_name.c_str());
        return false;
    }
    // A negative size is refused along with one over the limit, so the cast to uint32_t below
    // loses nothing. This is logged even when logErrors is false. m_file and m_size change only
    // after both checks, so a failed call leaves them as they were.
    const int64_t size = file.GetSize();
    if (size < 0 || size > kMaxFileStreamSize)
    {
        TARVO_LOG_ERROR(1, "File is too large to be read as a stream: %s", m_name.c_str());
        return false;
    }
    m_file = file;
    m_size = uint32_t(size);
    return true;
}

int CStreamReader::Read(void* buffer, uint32_t count)
{
    if (buffer == nullptr || count == 0 || !m_file.IsOpen())
        return 0;
    // One call moves at most kMaxTransfer bytes, so a larger request comes back short and the
    // caller has to loop. A read error also returns 0, the same as the end of the file.
    const int64_t read = m_file.Read(buffer, std::min(count, kMaxTransfer));
    return read > 0 ? int(read) : 0;
}

// Skip and Seek keep the position within the file, as the memory and package
// readers do: a position past the end made GetSize() - GetPosition() wrap to
// nearly 4 GiB for a caller that sizes a buffer by it.
void CStreamReader::Skip(int32_t count)
{
    // The sum is made in 64 bits so that it cannot wrap before the clamp. With 100 bytes and
    // position 90, Skip(20) lands on 100 and Skip(-200) on 0.
    const int64_t target = std::clamp<int64_t>(int64_t(GetPosition()) + count, 0, m_size);
    m_file.Seek(target, 0);
}

void CStreamReader::Seek(uint32_t position)
{
    m_file.Seek(std::min(position, m_size), 0);
}

uint32_t CStreamReader::GetPosition()
{
    const int64_t position = m_file.Tell();
    return uint32_t(std::clamp<int64_t>(position, 0, kMaxFileStreamSize));
}

// By the position, not by the file's end-of-file flag: that flag is set only
// by a read that runs past the end, so after the last byte had been read a
// loop reading until IsEOF took one more, empty record.
bool CStreamReader::IsEOF()
{
    return m_file.IsOpen() && GetPosition() >= m_size;
}

uint32_t CStreamReader::GetSize()
{
    return m_size;
}

const std::string& CStreamReader::GetName()
{
    return m_name;
}

// ---- CStreamWriter

CStreamWriter::CStreamWriter(const std::string& fileName) : m_name(NativeName(fileName)) {}

CStreamWriter::~CStreamWriter()
{
    // The result is lost here; a failure shows only in the log, so callers that need it call Close
    // themselves.
    if (m_open)
        Close();
}

bool CStreamWriter::Initialize(bool append)
{
    File file;
    if (!file.Open(m_name.c_str(), append ? FileOpenMode::Append : FileOpenMode::Write,
                   FileOpenPolicy::Default))
    {
        TARVO_LOG_ERROR(1, "Failed to open file for writing: %s", m_name.c_str());
        return false;
    }
    // The earlier file is closed only once the new one has opened, so a failed Initialize leaves
    // the current stream usable. Close sets m_closed and m_closeResult, so the flags are reset
    // after it.
    if (m_open)
        Close();
    m_file = file;
    m_append = append;
    m_open = true;
    m_failed = false;
    m_closed = false;
    m_closeResult = true;
    return true;
}

int CStreamWriter::Write(const void* data, uint32_t count)
{
    if (!m_open)
        return -1;
    if (count == 0)
        return 0;
    if (data == nullptr)
    {
        TARVO_LOG_ERROR(0, "Write of %u bytes from no data to %s", count, m_name.c_str());
        m_failed = true;
        return 0;
    }
    // Added in 64 bits, since a 32-bit sum near the limit would wrap to a small number and pass.
    if (int64_t(GetPosition()) + count > kMaxFileStreamSize)
    {
        TARVO_LOG_ERROR(0, "Stream %s would grow beyond 4 GiB", m_name.c_str());
        m_failed = true;
        return 0;
    }
    const int64_t written = m_file.Write(data, std::min(count, kMaxTransfer));
    // A short write marks the stream as failed: if 60 of 100 bytes are written, the call returns
    // 60 and Close later returns false. A count above kMaxTransfer ends the same way.
    if (written != int64_t(count))
        m_failed = true;
    return written > 0 ? int(written) : (written < 0 ? -1 : 0);
}

uint32_t CStreamWriter::GetPosition()
{
    if (!m_open)
        return 0;
    return uint32_t(std::clamp<int64_t>(m_file.Tell(), 0, kMaxFileStreamSize));
}

int CStreamWriter::WriteAt(const void* data, uint32_t count, uint32_t position)
{
    if (!m_open)
        return -1;
    if (m_append)
    {
        TARVO_LOG_ERROR(0, "Cannot overwrite earlier bytes of %s: it was opened for appending",
                        m_name.c_str());
        m_failed = true;
        return 0;
    }
    const int64_t end = m_file.Tell();
    // Only bytes already written may be replaced. With 10 bytes written, 2 bytes at position 8
    // fit, but 3 are refused.
    if (data == nullptr || int64_t(position) + int64_t(count) > end)
    {
        TARVO_LOG_ERROR(0, "Overwrite of %u bytes at %u lies outside the %lld bytes written to %s", count,
                        position, static_cast<long long>(end), m_name.c_str());
        m_failed = true;
        return 0;
    }
    if (!m_file.Seek(position, 0))
    {
        m_failed = true;
        return 0;
    }
    const int64_t written = m_file.Write(data, count);
    if (written != int64_t(count))
        m_failed = true;
    // Goes back to the end so that the next Write continues after the last byte instead of over
    // the patched ones.
    if (!m_file.Seek(end, 0))
        m_failed = true;
    return written > 0 ? int(written) : 0;
}

bool CStreamWriter::Close()
{
    // A second call repeats the first answer; a writer that was never opened gets false.
    if (m_closed)
        return m_closeResult;
    if (!m_open)
        return false;
    const int closeResult = m_file.Close();
    m_file = File();
    m_open = false;
    m_closed = true;
    m_closeResult = !m_failed && closeResult == 0;
    if (!m_closeResult)
        TARVO_LOG_ERROR(1, "Failed to write file: %s", m_name.c_str());
    return m_closeResult;
}
} // namespace Tarvo
