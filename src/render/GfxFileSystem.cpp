/*
 * Serves file bytes to the renderer from memory or through an engine stream reader, and keeps the
 * process-wide access point for opening them. OpenGfxStream takes the registered instance, whose
 * Open resolves a file system and builds a stream on it. Constructors settle the backing: once
 * m_data is set, reads, seeks and size queries use the block and leave the reader alone. The
 * registration is shared state under one mutex, so SetInstance must run before OpenGfxStream can
 * succeed.
 */
#include "render/GfxFileSystem.h"

#include "io/EngineHost.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "render/RenderTypes.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Tarvo
{
namespace
{
std::mutex g_instanceMutex;
std::weak_ptr<CGfxFileSystem> g_instance;
// Identity only, never dereferenced: in the destructor the weak pointer has already expired and
// can no longer tell which object was registered.
const CGfxFileSystem* g_instanceRaw = nullptr;
} // namespace

// A null block gets size 0 whatever the caller passed, and the stream is then invalid.
CGfxStream::CGfxStream(const void* data, uint32_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0)
{
}

CGfxStream::CGfxStream(const std::string& name, bool preload, const std::shared_ptr<IFileSystem>& fileSystem)
{
    if (!fileSystem)
        return;
    m_reader = fileSystem->ReadStreamEx(name, false);
    if (m_reader && preload)
        Preload();
}

CGfxStream::CGfxStream(const std::shared_ptr<IStreamReader>& reader, bool preload) : m_reader(reader)
{
    if (m_reader && preload)
        Preload();
}

CGfxStream::~CGfxStream()
{
    if (m_ownsData)
        delete[] m_data;
}

void CGfxStream::Preload()
{
    const uint32_t size = m_reader->GetSize();
    // An empty or oversized file keeps its reader, so the stream stays valid but GetData answers
    // null. A failed allocation below ends the same way.
    if (size == 0 || size > kMaxPreloadBytes)
        return;
    uint8_t* block = new (std::nothrow) uint8_t[size];
    if (!block)
        return;
    // Keep only what the reader delivered: never parse bytes that were not read.
    uint32_t done = 0;
    while (done < size)
    {
        const int got = m_reader->Read(block + done, size - done);
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    m_data = block;
    m_size = done;
    m_ownsData = true;
    m_position = 0;
}

uint32_t CGfxStream::Read(void* buffer, uint32_t count)
{
    if (m_data)
    {
        // Cannot wrap, because Seek and Read both keep m_position at or below m_size. With size
        // 10, position 8 and count 5, left is 2: two bytes are copied and the next call answers 0.
        const uint32_t left = m_size - m_position;
        const uint32_t n = count < left ? count : left;
        if (n > 0)
            std::memcpy(buffer, m_data + m_position, n);
        m_position += n;
        return n;
    }
    if (!m_reader)
        return 0;
    const int got = m_reader->Read(buffer, count);
    return got > 0 ? uint32_t(got) : 0;
}

bool CGfxStream::Seek(uint32_t position)
{
    if (m_data)
    {
        if (position > m_size)
            return false;
        m_position = position;
        return true;
    }
    if (!m_reader)
        return false;
    m_reader->Seek(position);
    return m_reader->GetPosition() == position;
}

uint32_t CGfxStream::GetPosition()
{
    if (m_data)
        return m_position;
    return m_reader ? m_reader->GetPosition() : 0;
}

uint32_t CGfxStream::GetSize()
{
    if (m_data)
        return m_size;
    return m_reader ? m_reader->GetSize() : 0;
}

CGfxFileSystem::CGfxFileSystem(Source source) : m_source(std::move(source)) {}

CGfxFileSystem::~CGfxFileSystem()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Destroying an older instance must not unregister a newer one.
    if (g_instanceRaw == this)
    {
        g_instance.reset();
        g_instanceRaw = nullptr;
    }
}

std::shared_ptr<CGfxFileSystem> CGfxFileSystem::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance.lock();
}

void CGfxFileSystem::SetInstance(const std::shared_ptr<CGfxFileSystem>& instance)
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance = instance;
    g_instanceRaw = instance.get();
}

std::shared_ptr<IFileSystem> CGfxFileSystem::GetFileSystem()
{
    // A source that answers empty is final; the engine host is not tried after it.
    if (m_source)
        return m_source();
    IEngineHost* host = EngineHost::Get();
    return host ? host->GetFileSystem() : nullptr;
}

std::shared_ptr<CGfxStream> CGfxFileSystem::Open(const std::string& name, bool preload)
{
    auto stream = std::make_shared<CGfxStream>(name, preload, GetFileSystem());
    if (stream->IsValid())
        return stream;
    TARVO_RENDERER_LOG(3, "Error opening stream %s", name.c_str());
    return nullptr;
}

bool CGfxFileSystem::FileExists(const std::string& name)
{
    const std::shared_ptr<IFileSystem> fileSystem = GetFileSystem();
    return fileSystem ? fileSystem->FileExists(name) : true;
}

std::shared_ptr<CGfxStream> OpenGfxStream(const std::string& name, bool preload)
{
    // The shared pointer keeps the instance alive until Open returns, even if its owner drops it
    // meanwhile.
    if (auto instance = CGfxFileSystem::GetInstance())
        return instance->Open(name, preload);
    TARVO_RENDERER_LOG(3, "Error opening stream %s", name.c_str());
    return nullptr;
}
} // namespace Tarvo
