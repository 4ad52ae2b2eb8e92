#pragma once
// A file read and written through a buffered C stream.
#include "kernel/File.h"

#include <cstdio>
#include <string>

namespace Tarvo
{
class FileBufferedStdC final : public FileInterface
{
public:
    FileBufferedStdC() = default;
    ~FileBufferedStdC() override;
    FileBufferedStdC(const FileBufferedStdC&) = delete;
    FileBufferedStdC& operator=(const FileBufferedStdC&) = delete;

    // Opens an already resolved path in the given FileOpenMode. Logs
    // "Unknown file open mode." for other modes.
    bool Initialize(const std::string& path, int mode);

    int Close() override;
    int64_t GetSize() override;
    bool IsEof() override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() override;
    int GetChar() override;
    int PutChar(int character) override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;

private:
    std::FILE* m_stream = nullptr;
};
} // namespace Tarvo
