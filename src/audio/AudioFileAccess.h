#pragma once
// Audio file access: the small file interface through which every audio
// decoder reads, and the two file systems that open such files by name.
//
// - CAudio2FileSystem opens streams through the engine's file system, so audio
//   is found in every root folder and package like all other content; it is
//   the one in use while the game runs.
// - cAudioFileSystem opens plain files (a path as given) and serves until the
//   engine's file system is installed, and in tools and tests.
//
// Guarantees shared by both kinds of file:
// - positions and sizes are byte counts from the start of the file, 0 to
//   GetSize(); a file of 2 GiB or more is not opened (logged);
// - Seek and SeekTo answer 0 on success and -1 on failure, and a failed seek
//   (a target before the start or beyond the end, an unknown origin) leaves
//   the position where it was;
// - Read never delivers more than the bytes left, and nothing without a file;
// - nothing here logs but the refusal of an over-large file.
// One file is used by one thread at a time (the audio layer opens a file of
// its own for every decoder that reads).
#include <memory>
#include <string>

namespace Tarvo
{
class IFileSystem;
class IStreamReader;
class File;

// Seek origins of IAudioFile::Seek, those of the C library.
namespace AudioSeekOrigin
{
enum Value : int
{
    Start = 0,
    Current = 1,
    End = 2,
};
} // namespace AudioSeekOrigin

class IAudioFile
{
public:
    virtual ~IAudioFile();
    // A file (stream) is held.
    virtual bool IsOpen() = 0;
    // The size in bytes; 0 without a file.
    virtual int GetSize() = 0;
    // The position; 0 without a file.
    virtual int Tell() = 0;
    // The name the file was opened with; "" without a file.
    virtual const char* GetName() = 0;
    // Reads up to bytes bytes at the position into buffer and moves past
    // them; returns the number read (0 at the end, without a file or for a
    // count of 0 or less).
    virtual int Read(void* buffer, int bytes) = 0;
    // Moves the position forward (backward when negative) by bytes; false,
    // the position unchanged, when the target lies outside 0..GetSize() or
    // without a file. Skipping exactly to the end succeeds.
    virtual bool Skip(int bytes) = 0;
    // Moves to offset counted from the origin (AudioSeekOrigin); 0 or -1.
    virtual int Seek(int offset, int origin) = 0;
    // Moves to position counted from the start; 0 or -1.
    virtual int SeekTo(int position) = 0;
};

class IAudioFileSystem
{
public:
    virtual ~IAudioFileSystem();
    // The file of that name, empty when it cannot be opened (or name is null).
    virtual std::shared_ptr<IAudioFile> Open(const char* name) = 0;
};

// A file read through a stream of the engine's file system.
class CAudio2File final : public IAudioFile
{
public:
    // Holds the stream (empty when opening failed); a stream of 2 GiB or more
    // is dropped (logged).
    explicit CAudio2File(std::shared_ptr<IStreamReader> stream);
    ~CAudio2File() override;

    bool IsOpen() override;
    int GetSize() override;
    int Tell() override;
    const char* GetName() override;
    int Read(void* buffer, int bytes) override;
    bool Skip(int bytes) override;
    int Seek(int offset, int origin) override;
    int SeekTo(int position) override;

private:
    std::shared_ptr<IStreamReader> m_stream;
};

// Opens files by name through the engine's file system (which finds them in
// root folders and packages).
class CAudio2FileSystem final : public IAudioFileSystem
{
public:
    explicit CAudio2FileSystem(std::shared_ptr<IFileSystem> fileSystem);
    ~CAudio2FileSystem() override;
    // Empty without an engine file system, for a null name or a missing file.
    std::shared_ptr<IAudioFile> Open(const char* name) override;

private:
    std::shared_ptr<IFileSystem> m_fileSystem;
};

// A plain file read with the C library's buffered streams.
class cAudioFile final : public IAudioFile
{
public:
    cAudioFile();
    ~cAudioFile() override;
    cAudioFile(const cAudioFile&) = delete;
    cAudioFile& operator=(const cAudioFile&) = delete;

    bool IsOpen() override;
    int GetSize() override;
    int Tell() override;
    const char* GetName() override;
    int Read(void* buffer, int bytes) override;
    bool Skip(int bytes) override;
    int Seek(int offset, int origin) override;
    int SeekTo(int position) override;

    // Closes any open file, then opens name for reading and measures its
    // size; false when it does not open (or is 2 GiB or larger, logged).
    virtual bool OpenFile(const char* name);
    // Closes the file; afterwards the name is "" and the size 0.
    virtual void CloseFile();

private:
    std::unique_ptr<File> m_file;
    int m_size = 0;
    std::string m_name;
};

// Opens plain files by path.
class cAudioFileSystem final : public IAudioFileSystem
{
public:
    ~cAudioFileSystem() override;
    std::shared_ptr<IAudioFile> Open(const char* name) override;
};
} // namespace Tarvo
