#pragma once
// The renderer's own file access. Everything below the graphics front end
// (device textures, texture readers, image and font resources, movie decoders)
// reads files as CGfxStream, opened by name through the process-wide
// CGfxFileSystem, so none of it holds the engine core.
//
// CGfxStream is a read-only byte stream backed either by a block of memory
// (borrowed, or read whole from a file: "preload") or by one of the engine's
// stream readers. When it has data every operation works on memory; otherwise
// it passes through to the reader. A stream is valid when it has one of them.
//
// CGfxFileSystem reaches the engine's file system through a source function
// given by whoever creates it (the front end); without one it asks the engine
// host (io/EngineHost.h). One instance is registered process-wide
// (SetInstance / GetInstance, weak).
//
// Safety: a preload that delivers fewer bytes than the reader announced keeps
// only the bytes delivered (the size shrinks), so no uninitialised memory is
// ever parsed; a preload larger than kMaxPreloadBytes stays reader-backed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tarvo
{
class IFileSystem;
class IStreamReader;

class CGfxStream
{
public:
    // Largest file read whole into memory.
    static constexpr uint32_t kMaxPreloadBytes = 512u << 20;

    // A memory stream over a borrowed block (kept alive by the caller).
    CGfxStream(const void* data, uint32_t size);
    // Opens the name through the file system (ReadStreamEx(name, false)); with
    // preload, reads the whole file into a block of its own. Invalid (nothing
    // logged) without a file system or such a file.
    CGfxStream(const std::string& name, bool preload, const std::shared_ptr<IFileSystem>& fileSystem);
    // Over an existing reader; preloads as above.
    CGfxStream(const std::shared_ptr<IStreamReader>& reader, bool preload);
    virtual ~CGfxStream();
    CGfxStream(const CGfxStream&) = delete;
    CGfxStream& operator=(const CGfxStream&) = delete;

    // Copies up to count bytes; answers the number copied (0 at the end).
    uint32_t Read(void* buffer, uint32_t count);
    // Memory: false, nothing changed, beyond the size (the size itself is
    // allowed). Reader: true when the reader's position then equals position.
    bool Seek(uint32_t position);
    uint32_t GetPosition();
    uint32_t GetSize();
    bool IsValid() const { return m_data != nullptr || m_reader != nullptr; }
    // The in-memory bytes; null for a reader-backed stream.
    const uint8_t* GetData() const { return m_data; }

private:
    void Preload();

    std::shared_ptr<IStreamReader> m_reader;
    bool m_ownsData = false;
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
};

class CGfxFileSystem
{
public:
    using Source = std::function<std::shared_ptr<IFileSystem>()>;

    // Without a source the engine host's file system is used.
    explicit CGfxFileSystem(Source source = Source());
    // Clears the process-wide reference when it points here.
    virtual ~CGfxFileSystem();
    CGfxFileSystem(const CGfxFileSystem&) = delete;
    CGfxFileSystem& operator=(const CGfxFileSystem&) = delete;

    // The registered instance; empty when none is registered or it expired.
    static std::shared_ptr<CGfxFileSystem> GetInstance();
    // Registers the instance (weakly).
    static void SetInstance(const std::shared_ptr<CGfxFileSystem>& instance);

    // A valid stream of the file; otherwise logs "Error opening stream %s"
    // (renderer log, severity 3) and answers empty.
    std::shared_ptr<CGfxStream> Open(const std::string& name, bool preload);
    // Whether the file system has the file; true when no file system can be reached.
    bool FileExists(const std::string& name);
    // The file system the instance reaches; may be empty.
    std::shared_ptr<IFileSystem> GetFileSystem();

private:
    Source m_source;
};

// Opens through the registered instance; empty (logged as by Open) without one.
std::shared_ptr<CGfxStream> OpenGfxStream(const std::string& name, bool preload);
} // namespace Tarvo
