#pragma once
// File access: an abstract file interface with a buffered (C stream) and an
// unbuffered (descriptor) implementation, and File, the small copyable handle
// that resolves an engine path and opens it through one of them.
//
// Positions, offsets, sizes and byte counts are 64-bit, so that files beyond
// 2 GiB keep true sizes and positions. Seek origins are the C ones: 0 from
// the start, 1 from the current position, 2 from the end.
#include <cstdint>
#include <memory>

namespace Tarvo
{
class FileInterface
{
public:
    virtual ~FileInterface();
    virtual int Close() = 0;
    virtual int64_t GetSize() = 0;
    virtual bool IsEof() = 0;
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;
    virtual int GetChar() = 0;
    virtual int PutChar(int) = 0;
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
};

// How a file is opened (File::Open takes these as int).
namespace FileOpenMode
{
enum Value : int
{
    Read = 0,   // an existing file, from the start
    Write = 1,  // emptied when present; created when missing (buffered only)
    Append = 2, // written at the end; created when missing (buffered only)
};
}

// Which implementation serves the file.
namespace FileOpenPolicy
{
enum Value : int
{
    Default = 0,    // buffered
    Buffered = 1,   // C stream
    Unbuffered = 2, // descriptor, every call goes to the system
};
}

// A handle on an open file. Copies share one open file (and its position);
// the file is closed when the last holder lets go. Without a file every
// operation fails quietly: Close 0, GetSize 0, IsEof false, Seek false,
// Tell 0, GetChar -1, PutChar -1, Read 0, Write -1. Use one File (with its
// copies) from one thread at a time.
class File
{
public:
    File();
    // Stores mode and policy and opens the file; test IsOpen afterwards.
    File(const char* path, int mode, int policy = FileOpenPolicy::Default);

    // Resolves path (see Platform::ResolvePath, "program_data:" included) and
    // opens it. On success the file held before is released; on failure
    // (unknown policy or mode, a path that cannot be resolved or opened) the
    // File is left as it was. Unknown policies and modes are logged; a file
    // that cannot be opened is not (callers report it in their own words).
    bool Open(const char* path, int mode, int policy = FileOpenPolicy::Default);

    // True while an implementation is held, also after Close.
    bool IsOpen() const;
    // Closes the file but keeps the (now closed) implementation: later
    // operations fail with the values listed above.
    int Close();

    int64_t GetSize();
    bool IsEof();
    bool Seek(int64_t offset, int origin);
    int64_t Tell();
    int GetChar();
    int PutChar(int character);
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);

    // The implementation, for code that works on any FileInterface; null when
    // no file is held.
    FileInterface* GetInterface() const { return m_impl.get(); }
    int GetMode() const { return m_mode; }
    int GetPolicy() const { return m_policy; }

private:
    std::shared_ptr<FileInterface> m_impl;
    int32_t m_mode = 0;
    int32_t m_policy = 0;
};
} // namespace Tarvo
