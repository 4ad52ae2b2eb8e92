#pragma once
// Streams over a named file on disk, through the kernel's file handle.
#include "io/Stream.h"
#include "kernel/File.h"

#include <string>

namespace Tarvo
{
// Reads a file. Constructed from the name alone; Initialize opens it.
class CStreamReader : public IStreamReader
{
public:
    // Every '/' or '\' of the name becomes the native separator.
    explicit CStreamReader(const std::string& fileName);
    ~CStreamReader() override;
    CStreamReader(const CStreamReader&) = delete;
    CStreamReader& operator=(const CStreamReader&) = delete;

    // Opens the file for binary reading and takes its size. False when it
    // cannot be opened ("Failed to open file: %s", logged only with logErrors)
    // or is 4 GiB or larger (always logged).
    bool Initialize(bool logErrors);

    int Read(void* buffer, uint32_t count) override;
    void Skip(int32_t count) override;
    void Seek(uint32_t position) override;
    uint32_t GetPosition() override;
    bool IsEOF() override;
    // The size taken when the file was opened (0 before).
    uint32_t GetSize() override;
    const std::string& GetName() override;

private:
    std::string m_name;
    File m_file;
    uint32_t m_size = 0;
};

// Writes a file. Constructed from the name alone; Initialize opens it.
class CStreamWriter : public IStreamWriter
{
public:
    explicit CStreamWriter(const std::string& fileName);
    // Closes the file when Close was not called; a failure is then logged.
    ~CStreamWriter() override;
    CStreamWriter(const CStreamWriter&) = delete;
    CStreamWriter& operator=(const CStreamWriter&) = delete;

    // Opens the file: appending to it when append is true, else creating or
    // emptying it. Logs "Failed to open file for writing: %s" on failure.
    bool Initialize(bool append);

    int Write(const void* data, uint32_t count) override;
    uint32_t GetPosition() override;
    // Seeks to position, writes, seeks back. Refused (logged, 0) for a file
    // opened for appending, whose writes always go to its end, and for a
    // range beyond the bytes written.
    int WriteAt(const void* data, uint32_t count, uint32_t position) override;
    bool Close() override;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
    File m_file;
    bool m_append = false;
    bool m_open = false;
    bool m_failed = false;
    bool m_closed = false;
    bool m_closeResult = true;
};
} // namespace Tarvo
