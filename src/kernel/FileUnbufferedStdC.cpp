/*
 * Implements a file object over one raw descriptor, m_fd, where -1 means closed. Initialize opens
 * the descriptor, the other methods check it before use, and Close gives it back. Size and end of
 * file are found by seeking, so those queries move the position and then put it back.
 */
#include "kernel/FileUnbufferedStdC.h"

#include "kernel/FileModes.h"
#include "kernel/Log.h"
#include "platform/RawFile.h"

namespace Tarvo
{
FileUnbufferedStdC::~FileUnbufferedStdC()
{
    Close();
}

bool FileUnbufferedStdC::Initialize(const std::string& path, int mode)
{
    Os::RawOpenMode openMode;
    if (!Internal::RawModeFor(mode, openMode))
        return false;
    // Closed only once the mode is known to be valid: an unknown mode leaves the current file
    // open, while a failed open leaves none.
    Close();
    // Write and append modes open only an existing file. Write mode empties
    // it: writing over a longer file from its start would leave the old tail
    // behind the new content.
    m_fd = Os::RawOpen(path.c_str(), openMode, false);
    return m_fd != -1;
}

int FileUnbufferedStdC::Close()
{
    if (m_fd == -1)
        return -1;
    int result = Os::RawClose(m_fd);
    // Reset even when closing failed, so that the destructor does not close the same descriptor
    // twice.
    m_fd = -1;
    return result;
}

int64_t FileUnbufferedStdC::GetSize()
{
    if (m_fd == -1)
        return 0;
    const int64_t position = Os::RawSeek(m_fd, 0, 1);
    if (position < 0)
        return 0;
    const int64_t size = Os::RawSeek(m_fd, 0, 2);
    if (size <= 0)
        return 0;
    Os::RawSeek(m_fd, position, 0);
    return size;
}

bool FileUnbufferedStdC::IsEof()
{
    if (m_fd == -1)
        return false;
    const int64_t position = Os::RawSeek(m_fd, 0, 1);
    if (position < 0)
        return false;
    const int64_t end = Os::RawSeek(m_fd, 0, 2);
    Os::RawSeek(m_fd, position, 0);
    // True as soon as the last byte is read; no failed read is needed first.
    return end >= 0 && position == end;
}

bool FileUnbufferedStdC::Seek(int64_t offset, int origin)
{
    return m_fd != -1 && Os::RawSeek(m_fd, offset, origin) != -1;
}

int64_t FileUnbufferedStdC::Tell()
{
    if (m_fd == -1)
        return 0;
    return Os::RawSeek(m_fd, 0, 1);
}

int FileUnbufferedStdC::GetChar()
{
    if (m_fd == -1)
        return -1;
    // Unsigned, so that a 0xFF byte returns 255 and not the -1 of a failure.
    unsigned char byte = 0;
    return Os::RawRead(m_fd, &byte, 1) == 1 ? int(byte) : -1;
}

int FileUnbufferedStdC::PutChar(int character)
{
    if (m_fd == -1)
        return -1;
    const unsigned char byte = static_cast<unsigned char>(character);
    return Os::RawWrite(m_fd, &byte, 1) == 1 ? character : -1;
}

int64_t FileUnbufferedStdC::Read(void* buffer, int64_t count)
{
    if (m_fd == -1)
        return 0;
    return Os::RawRead(m_fd, buffer, count);
}

int64_t FileUnbufferedStdC::Write(const void* buffer, int64_t count)
{
    if (m_fd == -1)
        return -1;
    return Os::RawWrite(m_fd, buffer, count);
}
} // namespace Tarvo
