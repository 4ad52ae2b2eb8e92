#pragma once
// The operating system's file calls for the durable write with one step made
// to fail, for the tests of the writers built on it (screenshots, reports):
// creating the temporary file, writing (an error, or a full disk that takes
// half of each write), syncing, closing, or renaming it over the target.
#include "io/DurableWrite.h"

#include <string>

namespace Tarvo::Test
{
enum class EFileFault
{
    Create,
    WriteError,
    DiskFull,
    Sync,
    Close,
    Replace,
};

inline const char* FileFaultName(EFileFault fault)
{
    switch (fault)
    {
    case EFileFault::Create: return "create";
    case EFileFault::WriteError: return "write error";
    case EFileFault::DiskFull: return "disk full";
    case EFileFault::Sync: return "sync";
    case EFileFault::Close: return "close";
    case EFileFault::Replace: return "replace";
    }
    return "?";
}

class FailingFileOps : public CDurableFileOps
{
public:
    explicit FailingFileOps(EFileFault fault) : m_fault(fault) {}

    int CreateExclusive(const std::string& path) override
    {
        return m_fault == EFileFault::Create ? -1 : CDurableFileOps::CreateExclusive(path);
    }
    int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
    {
        if (m_fault == EFileFault::WriteError)
            return -1;
        if (m_fault == EFileFault::DiskFull)
            return CDurableFileOps::Write(fd, data, count / 2, offset);
        return CDurableFileOps::Write(fd, data, count, offset);
    }
    bool Sync(int fd) override { return m_fault != EFileFault::Sync && CDurableFileOps::Sync(fd); }
    bool Close(int fd) override
    {
        const bool closed = CDurableFileOps::Close(fd);
        return m_fault != EFileFault::Close && closed;
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        return m_fault != EFileFault::Replace && CDurableFileOps::Rename(from, to);
    }
    std::string LastError() override { return "injected fault"; }

private:
    EFileFault m_fault;
};

inline constexpr EFileFault kEveryFileFault[] = {EFileFault::Create, EFileFault::WriteError, EFileFault::DiskFull,
                                                 EFileFault::Sync,   EFileFault::Close,      EFileFault::Replace};
} // namespace Tarvo::Test
