#include "kernel/File.h"

#include "kernel/FileBufferedStdC.h"
#include "kernel/FileModes.h"
#include "kernel/FileUnbufferedStdC.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"

namespace Tarvo
{
bool Internal::RawModeFor(int mode, Os::RawOpenMode& out)
{
    switch (mode)
    {
    case FileOpenMode::Read:
        out = Os::RawOpenMode::Read;
        return true;
    case FileOpenMode::Write:
        out = Os::RawOpenMode::Write;
        return true;
    case FileOpenMode::Append:
        out = Os::RawOpenMode::Append;
        return true;
    default:
        TARVO_LOG_ERROR(0, "Unknown file open mode.");
        return false;
    }
}

FileInterface::~FileInterface() = default;

File::File() = default;

File::File(const char* path, int mode, int policy) : m_mode(mode), m_policy(policy)
{
    Open(path, mode, policy);
}

bool File::Open(const char* path, int mode, int policy)
{
    if (policy < FileOpenPolicy::Default || policy > FileOpenPolicy::Unbuffered)
    {
        TARVO_LOG_ERROR(0, "Unknown policy.");
        return false;
    }
    if (path == nullptr)
        return false;
    const std::string resolved = Platform::ResolvePath(path);
    if (resolved.empty())
        return false; // refused or unresolvable; ResolvePath has said why

    std::shared_ptr<FileInterface> impl;
    switch (policy)
    {
    case FileOpenPolicy::Default:
    case FileOpenPolicy::Buffered:
    {
        auto buffered = std::make_shared<FileBufferedStdC>();
        if (!buffered->Initialize(resolved, mode))
            return false;
        impl = std::move(buffered);
        break;
    }
    case FileOpenPolicy::Unbuffered:
    {
        auto unbuffered = std::make_shared<FileUnbufferedStdC>();
        if (!unbuffered->Initialize(resolved, mode))
            return false;
        impl = std::move(unbuffered);
        break;
    }
    default:
        return false; // checked above
    }

    m_impl = std::move(impl);
    m_mode = mode;
    m_policy = policy;
    return true;
}

bool File::IsOpen() const
{
    return m_impl != nullptr;
}

int File::Close()
{
    return m_impl ? m_impl->Close() : 0;
}

int64_t File::GetSize()
{
    return m_impl ? m_impl->GetSize() : 0;
}

bool File::IsEof()
{
    return m_impl ? m_impl->IsEof() : false;
}

bool File::Seek(int64_t offset, int origin)
{
    return m_impl ? m_impl->Seek(offset, origin) : false;
}

int64_t File::Tell()
{
    return m_impl ? m_impl->Tell() : 0;
}

int File::GetChar()
{
    return m_impl ? m_impl->GetChar() : -1;
}

int File::PutChar(int character)
{
    return m_impl ? m_impl->PutChar(character) : -1;
}

int64_t File::Read(void* buffer, int64_t count)
{
    return m_impl ? m_impl->Read(buffer, count) : 0;
}

int64_t File::Write(const void* buffer, int64_t count)
{
    return m_impl ? m_impl->Write(buffer, count) : -1;
}
} // namespace Tarvo
