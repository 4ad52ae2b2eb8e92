#include "kernel/FileBufferedStdC.h"

#include "kernel/FileModes.h"
#include "kernel/Log.h"
#include "platform/RawFile.h"

namespace Tarvo
{
// std::ftell and std::fseek work in long, which must carry 64-bit positions.
static_assert(sizeof(long) >= sizeof(int64_t), "long must hold 64-bit file positions");

namespace
{
bool ToWhence(int origin, int& whence)
{
    switch (origin)
    {
    case 0:
        whence = SEEK_SET;
        return true;
    case 1:
        whence = SEEK_CUR;
        return true;
    case 2:
        whence = SEEK_END;
        return true;
    default:
        return false;
    }
}
} // namespace

FileBufferedStdC::~FileBufferedStdC()
{
    Close();
}

bool FileBufferedStdC::Initialize(const std::string& path, int mode)
{
    Os::RawOpenMode openMode;
    if (!Internal::RawModeFor(mode, openMode))
        return false;
    Close();
    m_stream = Os::RawOpenStream(path.c_str(), openMode);
    return m_stream != nullptr;
}

int FileBufferedStdC::Close()
{
    if (m_stream == nullptr)
        return 0;
    int result = std::fclose(m_stream);
    m_stream = nullptr;
    return result;
}

int64_t FileBufferedStdC::GetSize()
{
    if (m_stream == nullptr)
        return 0;
    const long position = std::ftell(m_stream);
    if (position < 0 || std::fseek(m_stream, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(m_stream);
    std::fseek(m_stream, position, SEEK_SET);
    return size < 0 ? 0 : int64_t(size);
}

bool FileBufferedStdC::IsEof()
{
    return m_stream != nullptr && std::feof(m_stream) != 0;
}

bool FileBufferedStdC::Seek(int64_t offset, int origin)
{
    int whence = 0;
    if (m_stream == nullptr || !ToWhence(origin, whence))
        return false;
    return std::fseek(m_stream, long(offset), whence) == 0;
}

int64_t FileBufferedStdC::Tell()
{
    if (m_stream == nullptr)
        return 0;
    return int64_t(std::ftell(m_stream));
}

int FileBufferedStdC::GetChar()
{
    if (m_stream == nullptr)
        return -1;
    int c = std::fgetc(m_stream);
    return c == EOF ? -1 : c;
}

int FileBufferedStdC::PutChar(int character)
{
    if (m_stream == nullptr)
        return -1;
    int c = std::fputc(character, m_stream);
    return c == EOF ? -1 : c;
}

int64_t FileBufferedStdC::Read(void* buffer, int64_t count)
{
    if (m_stream == nullptr || count <= 0 || buffer == nullptr)
        return 0;
    return int64_t(std::fread(buffer, 1, size_t(count), m_stream));
}

int64_t FileBufferedStdC::Write(const void* buffer, int64_t count)
{
    if (m_stream == nullptr || count < 0 || (buffer == nullptr && count > 0))
        return -1;
    if (count == 0)
        return 0;
    return int64_t(std::fwrite(buffer, 1, size_t(count), m_stream));
}
} // namespace Tarvo
