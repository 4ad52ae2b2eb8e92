#include "gfx/GfxBufferPool.h"

#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
std::weak_ptr<CGfxVertexBufferManager> g_vertexPool;
std::weak_ptr<CGfxIndexBufferManager> g_indexPool;

constexpr int kDefaultBlock = 32767;
constexpr int kLimitedVertexBlock = 4095;

std::shared_ptr<IRenderer> Device()
{
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->GetDeviceRenderer() : nullptr;
}
} // namespace

// ---- Free lists

void CGfxPoolEntry::Reset(int capacity)
{
    m_capacity = capacity;
    m_free.assign(1, SGfxFreeRange{0, capacity});
}

void CGfxPoolEntry::Sort()
{
    std::sort(m_free.begin(), m_free.end(), [](const SGfxFreeRange& a, const SGfxFreeRange& b) {
        return a.count != b.count ? a.count < b.count : a.start < b.start;
    });
}

bool CGfxPoolEntry::Reserve(int count, int& start)
{
    // Sorted by size: the first that fits is the smallest, lowest start first.
    for (auto it = m_free.begin(); it != m_free.end(); ++it)
    {
        if (it->count < count)
            continue;
        start = it->start;
        it->start += count;
        it->count -= count;
        if (it->count == 0)
            m_free.erase(it);
        Sort();
        return true;
    }
    return false;
}

void CGfxPoolEntry::Give(int start, int count)
{
    auto after = m_free.end();
    auto before = m_free.end();
    for (auto it = m_free.begin(); it != m_free.end() && (after == m_free.end() || before == m_free.end()); ++it)
    {
        if (after == m_free.end() && it->start == start + count)
            after = it;
        else if (before == m_free.end() && it->start + it->count == start)
            before = it;
    }
    if (before != m_free.end() && after != m_free.end())
    {
        before->count += count + after->count;
        m_free.erase(after);
    }
    else if (before != m_free.end())
        before->count += count;
    else if (after != m_free.end())
    {
        after->start = start;
        after->count += count;
    }
    else
        m_free.push_back(SGfxFreeRange{start, count});
    Sort();
}

bool CGfxPoolEntry::IsWhollyFree(int count) const
{
    return m_free.size() == 1 && m_free.front().count == count;
}

// ---- Vertex pool

CGfxVertexBufferManager::CGfxVertexBufferManager()
{
    m_blockSizes[VertexFormat::PosColorTex] = kDefaultBlock;
    m_blockSizes[VertexFormat::PosColorTex2] = kLimitedVertexBlock;
}

bool CGfxVertexBufferManager::Alloc(int format, int count, SGfxVertexRange& handle)
{
    int freeId = -1;
    for (size_t id = 0; id < m_entries.size(); ++id)
    {
        SEntry& entry = m_entries[id];
        if (!entry.buffer)
        {
            if (freeId < 0)
                freeId = int(id);
            continue;
        }
        int start = 0;
        if (entry.format == format && entry.ranges.Reserve(count, start))
        {
            handle.start = start;
            handle.bufferId = int(id);
            handle.count = count;
            handle.dirty = true;
            return true;
        }
    }

    const auto block = m_blockSizes.find(format);
    int size = block == m_blockSizes.end() ? kDefaultBlock : block->second;
    const std::shared_ptr<IRenderer> device = Device();
    if (device && device->LimitVertexBlocks())
        size = std::min(size, kLimitedVertexBlock);
    size = std::max(size, count);
    TARVO_RENDERER_LOG(0, "Alloc new vertex buffer: count(%5d) type(%3d)", size, format);
    if (!device)
        return false;
    std::shared_ptr<IVertexBuffer> buffer = device->CreateVertexBuffer(format, size);
    if (!buffer)
        return false;

    SEntry entry;
    entry.format = buffer->GetVertexDef() ? buffer->GetVertexDef()->GetFormat() : format;
    entry.ranges.Reset(buffer->GetCount());
    entry.buffer = std::move(buffer);
    if (freeId < 0)
    {
        freeId = int(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    else
        m_entries[size_t(freeId)] = std::move(entry);

    int start = 0;
    if (!m_entries[size_t(freeId)].ranges.Reserve(count, start))
        return false;
    handle.start = start;
    handle.bufferId = freeId;
    handle.count = count;
    handle.dirty = true;
    return true;
}

bool CGfxVertexBufferManager::Free(SGfxVertexRange& handle)
{
    if (handle.bufferId < 0 || size_t(handle.bufferId) >= m_entries.size())
    {
        TARVO_RENDERER_LOG(3, "Trying free on non existing vertex buffer %2d", handle.bufferId);
        return false;
    }
    if (handle.count > 0 && handle.start >= 0)
        m_entries[size_t(handle.bufferId)].ranges.Give(handle.start, handle.count);
    handle.start = 0;
    handle.bufferId = -1;
    handle.count = 0;
    return true;
}

bool CGfxVertexBufferManager::IsValid(int bufferId) const
{
    return bufferId >= 0 && size_t(bufferId) < m_entries.size() && m_entries[size_t(bufferId)].buffer != nullptr;
}

std::shared_ptr<IVertexBuffer> CGfxVertexBufferManager::GetBuffer(int bufferId) const
{
    return bufferId >= 0 && size_t(bufferId) < m_entries.size() ? m_entries[size_t(bufferId)].buffer : nullptr;
}

bool CGfxVertexBufferManager::FreeUnreferenced()
{
    for (int id = int(m_entries.size()) - 1; id >= 0; --id)
    {
        SEntry& entry = m_entries[size_t(id)];
        if (entry.buffer && entry.ranges.IsWhollyFree(entry.buffer->GetCount()))
        {
            entry.buffer.reset();
            TARVO_RENDERER_LOG(0, "Free unref vertex buffer: id(%2d)", id);
        }
    }
    return true;
}

void CGfxVertexBufferManager::ReleaseBuffers()
{
    for (SEntry& entry : m_entries)
        entry.buffer.reset();
}

void CGfxVertexBufferManager::RecreateBuffers()
{
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return;
    for (SEntry& entry : m_entries)
        if (entry.ranges.GetCapacity() > 0)
            entry.buffer = device->CreateVertexBuffer(entry.format, entry.ranges.GetCapacity());
}

std::vector<SGfxFreeRange> CGfxVertexBufferManager::GetFreeList(int bufferId) const
{
    if (bufferId < 0 || size_t(bufferId) >= m_entries.size())
        return {};
    return m_entries[size_t(bufferId)].ranges.GetFreeList();
}

void CGfxVertexBufferManager::SetInstance(const std::shared_ptr<CGfxVertexBufferManager>& pool)
{
    g_vertexPool = pool;
}

std::shared_ptr<CGfxVertexBufferManager> CGfxVertexBufferManager::GetInstance()
{
    return g_vertexPool.lock();
}

// ---- Index pool

bool CGfxIndexBufferManager::Alloc(int count, bool indices32, SGfxIndexRange& handle)
{
    int freeId = -1;
    for (size_t id = 0; id < m_entries.size(); ++id)
    {
        SEntry& entry = m_entries[id];
        if (!entry.buffer)
        {
            if (freeId < 0)
                freeId = int(id);
            continue;
        }
        int start = 0;
        if (entry.indices32 == indices32 && entry.ranges.Reserve(count, start))
        {
            handle.start = start;
            handle.bufferId = int(id);
            handle.count = count;
            handle.dirty = true;
            return true;
        }
    }

    const int size = std::max(kDefaultBlock, count);
    TARVO_RENDERER_LOG(0, "Alloc new index buffer: count(%5d) 32bit(%d)", size, indices32 ? 1 : 0);
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return false;
    std::shared_ptr<IIndexBuffer> buffer = device->CreateIndexBuffer(size, indices32);
    if (!buffer)
        return false;

    SEntry entry;
    entry.indices32 = buffer->GetIndexSize() == 4;
    entry.ranges.Reset(buffer->GetCount());
    entry.buffer = std::move(buffer);
    if (freeId < 0)
    {
        freeId = int(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    else
        m_entries[size_t(freeId)] = std::move(entry);

    int start = 0;
    if (!m_entries[size_t(freeId)].ranges.Reserve(count, start))
        return false;
    handle.start = start;
    handle.bufferId = freeId;
    handle.count = count;
    handle.dirty = true;
    return true;
}

bool CGfxIndexBufferManager::Free(SGfxIndexRange& handle)
{
    if (handle.bufferId < 0 || size_t(handle.bufferId) >= m_entries.size())
    {
        TARVO_RENDERER_LOG(3, "Trying free on non existing index buffer %2d", handle.bufferId);
        return false;
    }
    if (handle.count > 0 && handle.start >= 0)
        m_entries[size_t(handle.bufferId)].ranges.Give(handle.start, handle.count);
    handle.start = 0;
    handle.bufferId = -1;
    handle.count = 0;
    return true;
}

bool CGfxIndexBufferManager::IsValid(int bufferId) const
{
    return bufferId >= 0 && size_t(bufferId) < m_entries.size() && m_entries[size_t(bufferId)].buffer != nullptr;
}

std::shared_ptr<IIndexBuffer> CGfxIndexBufferManager::GetBuffer(int bufferId) const
{
    return bufferId >= 0 && size_t(bufferId) < m_entries.size() ? m_entries[size_t(bufferId)].buffer : nullptr;
}

bool CGfxIndexBufferManager::FreeUnreferenced()
{
    for (int id = int(m_entries.size()) - 1; id >= 0; --id)
    {
        SEntry& entry = m_entries[size_t(id)];
        if (entry.buffer && entry.ranges.IsWhollyFree(entry.buffer->GetCount()))
        {
            entry.buffer.reset();
            TARVO_RENDERER_LOG(0, "Free unref index buffer: id(%2d)", id);
        }
    }
    return true;
}

void CGfxIndexBufferManager::ReleaseBuffers()
{
    for (SEntry& entry : m_entries)
        entry.buffer.reset();
}

void CGfxIndexBufferManager::RecreateBuffers()
{
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return;
    for (SEntry& entry : m_entries)
        if (entry.ranges.GetCapacity() > 0)
            entry.buffer = device->CreateIndexBuffer(entry.ranges.GetCapacity(), entry.indices32);
}

std::vector<SGfxFreeRange> CGfxIndexBufferManager::GetFreeList(int bufferId) const
{
    if (bufferId < 0 || size_t(bufferId) >= m_entries.size())
        return {};
    return m_entries[size_t(bufferId)].ranges.GetFreeList();
}

void CGfxIndexBufferManager::SetInstance(const std::shared_ptr<CGfxIndexBufferManager>& pool)
{
    g_indexPool = pool;
}

std::shared_ptr<CGfxIndexBufferManager> CGfxIndexBufferManager::GetInstance()
{
    return g_indexPool.lock();
}

// ---- Range handles

SGfxVertexRange::~SGfxVertexRange()
{
    Free();
}

bool SGfxVertexRange::Alloc(int format, int elements)
{
    Free();
    const std::shared_ptr<CGfxVertexBufferManager> pool = CGfxVertexBufferManager::GetInstance();
    return pool && pool->Alloc(format, elements, *this);
}

void SGfxVertexRange::Free()
{
    if (bufferId == -1)
        return;
    if (const std::shared_ptr<CGfxVertexBufferManager> pool = CGfxVertexBufferManager::GetInstance())
        pool->Free(*this);
    bufferId = -1;
}

bool SGfxVertexRange::IsAllocated() const
{
    const std::shared_ptr<CGfxVertexBufferManager> pool = CGfxVertexBufferManager::GetInstance();
    return pool && pool->IsValid(bufferId);
}

std::shared_ptr<IVertexBuffer> SGfxVertexRange::GetBuffer() const
{
    const std::shared_ptr<CGfxVertexBufferManager> pool = CGfxVertexBufferManager::GetInstance();
    return pool ? pool->GetBuffer(bufferId) : nullptr;
}

bool SGfxVertexRange::Write(int offset, int elements, const void* source) const
{
    const std::shared_ptr<IVertexBuffer> buffer = GetBuffer();
    return buffer && buffer->Write(start + offset, elements, source);
}

void* SGfxVertexRange::Lock(int offset, int elements) const
{
    const std::shared_ptr<IVertexBuffer> buffer = GetBuffer();
    return buffer ? buffer->Lock(start + offset, elements) : nullptr;
}

void SGfxVertexRange::Unlock() const
{
    if (const std::shared_ptr<IVertexBuffer> buffer = GetBuffer())
        buffer->Unlock();
}

int SGfxVertexRange::GetStride() const
{
    const std::shared_ptr<IVertexBuffer> buffer = GetBuffer();
    return buffer ? buffer->GetStride() : 0;
}

int SGfxVertexRange::GetElementOffset(int selector) const
{
    const std::shared_ptr<IVertexBuffer> buffer = GetBuffer();
    return buffer ? buffer->GetElementOffset(selector) : 0;
}

std::shared_ptr<IVertexDef> SGfxVertexRange::GetVertexDef() const
{
    const std::shared_ptr<IVertexBuffer> buffer = GetBuffer();
    return buffer ? buffer->GetVertexDef() : nullptr;
}

SGfxIndexRange::~SGfxIndexRange()
{
    Free();
}

bool SGfxIndexRange::Alloc(int elements, bool indices32)
{
    Free();
    const std::shared_ptr<CGfxIndexBufferManager> pool = CGfxIndexBufferManager::GetInstance();
    return pool && pool->Alloc(elements, indices32, *this);
}

void SGfxIndexRange::Free()
{
    if (bufferId == -1)
        return;
    if (const std::shared_ptr<CGfxIndexBufferManager> pool = CGfxIndexBufferManager::GetInstance())
        pool->Free(*this);
    bufferId = -1;
}

bool SGfxIndexRange::IsAllocated() const
{
    const std::shared_ptr<CGfxIndexBufferManager> pool = CGfxIndexBufferManager::GetInstance();
    return pool && pool->IsValid(bufferId);
}

std::shared_ptr<IIndexBuffer> SGfxIndexRange::GetBuffer() const
{
    const std::shared_ptr<CGfxIndexBufferManager> pool = CGfxIndexBufferManager::GetInstance();
    return pool ? pool->GetBuffer(bufferId) : nullptr;
}

bool SGfxIndexRange::Write16(int offset, int elements, const uint16_t* source) const
{
    const std::shared_ptr<IIndexBuffer> buffer = GetBuffer();
    return buffer && buffer->Write16(start + offset, elements, source);
}

bool SGfxIndexRange::Write32(int offset, int elements, const uint32_t* source) const
{
    const std::shared_ptr<IIndexBuffer> buffer = GetBuffer();
    return buffer && buffer->Write32(start + offset, elements, source);
}

uint16_t* SGfxIndexRange::Lock16(int offset, int elements) const
{
    const std::shared_ptr<IIndexBuffer> buffer = GetBuffer();
    return buffer ? buffer->Lock16(start + offset, elements) : nullptr;
}

uint32_t* SGfxIndexRange::Lock32(int offset, int elements) const
{
    const std::shared_ptr<IIndexBuffer> buffer = GetBuffer();
    return buffer ? buffer->Lock32(start + offset, elements) : nullptr;
}

void SGfxIndexRange::Unlock() const
{
    if (const std::shared_ptr<IIndexBuffer> buffer = GetBuffer())
        buffer->Unlock();
}
} // namespace Tarvo
