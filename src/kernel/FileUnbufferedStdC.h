#pragma once
// A file read and written through a descriptor, without buffering.
#include "kernel/File.h"

#include <string>

namespace Tarvo
{
class FileUnbufferedStdC final : public FileInterface
{
public:
    FileUnbufferedStdC() = default;
    ~FileUnbufferedStdC() override;
    FileUnbufferedStdC(const FileUnbufferedStdC&) = delete;
    FileUnbufferedStdC& operator=(const FileUnbufferedStdC&) = delete;

    // Opens an already resolved path in the given FileOpenMode (write mode
    // creates or empties the file, append mode creates it). Logs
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
    int32_t m_fd = -1;
};
} // namespace Tarvo
