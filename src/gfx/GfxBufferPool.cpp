/*
 * Hands out ranges inside large shared device buffers and takes them back. A range handle finds
 * its pool through the weak global instance; the pool first tries the free lists of its entries of
 * the same kind and only then has the device make another buffer, which gets an entry of its own.
 * From then on the handle holds just an entry id, a start and a count, and looks the buffer up by
 * id at each write, lock or query, so device buffers can be dropped and remade under it. Entries
 * are therefore never erased or shifted: every held id is an index into them.
 */
#include "gfx/GfxBufferPool.h"

#include "gfx/GfxInternal.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <algorithm>
#include <cstddef>

namespace Tarvo
{
namespace
{
// Weak, so these globals never keep a pool alive: once its owner lets go, lock() gives null and
// handles destroyed later simply find no pool.
std::weak_ptr<CGfxVertexBufferManager> g_vertexPool;
std::weak_ptr<CGfxIndexBufferManager> g_indexPool;

constexpr int kDefaultBlock = 32767;
constexpr int kLimitedVertexBlock = 4095;

using GfxInternal::Device;
} // namespace

// ---- Free lists

void CGfxPoolEntry::Reset(int capacity)
{
    m_capacity = capacity;
    m_free.assign(1, SGfxFreeRange{0, capacity});
}

namespace
{
// The free list's order: by size, then by start.
bool BySize(const SGfxFreeRange& a, const SGfxFreeRange& b)
{
    return a.count != b.count ? a.count < b.count : a.start < b.start;
}
} // namespace

// The binary search needs the list already sorted by this same BySize, so any change to m_free has
// to keep that order.
void CGfxPoolEntry::Place(const SGfxFreeRange& range)
{
    m_free.insert(std::lower_bound(m_free.begin(), m_free.end(), range, BySize), range);
}

// The range must not refer to an element of m_free, because the erase shifts the elements before
// Place reads it; the callers pass temporaries.
void CGfxPoolEntry::Replace(size_t index, const SGfxFreeRange& range)
{
    // The others stay in order: the changed range leaves and comes back at
    // its place (a sort of the whole list after each change made freeing
    // many ranges one by one take the square of their number).
    m_free.erase(m_free.begin() + std::ptrdiff_t(index));
    Place(range);
}

// With free ranges (50, 10) and (0, 40) as (start, count), a request for 15 passes over the first,
// takes start 0 from the second and puts (15, 25) back. An exact fit leaves no remainder, so no
// empty range enters the list. On failure start is left untouched.
bool CGfxPoolEntry::Reserve(int count, int& start)
{
    // Sorted by size: the first that fits is the smallest, lowest start first.
    for (size_t i = 0; i < m_free.size(); ++i)
    {
        const SGfxFreeRange range = m_free[i];
        if (range.count < count)
            continue;
        start = range.start;
        if (range.count == count)
            m_free.erase(m_free.begin() + std::ptrdiff_t(i));
        else
            Replace(i, SGfxFreeRange{range.start + count, range.count - count});
        return true;
    }
    return false;
}

// The list is ordered by size, so the neighbours by position have to be searched for one by one.
// With (0, 10) and (30, 20) free, giving back (10, 20) finds the first as before (0 + 10 = 10) and
// the second as after (10 + 20 = 30), and leaves the single range (0, 50).
void CGfxPoolEntry::Give(int start, int count)
{
    size_t after = m_free.size();
    size_t before = m_free.size();
    for (size_t i = 0; i < m_free.size() && (after == m_free.size() || before == m_free.size()); ++i)
    {
        const SGfxFreeRange& it = m_free[i];
        if (after == m_free.size() && it.start == start + count)
            after = i;
        else if (before == m_free.size() && it.start + it.count == start)
            before = i;
    }
    const size_t none = m_free.size();
    if (before != none && after != none)
    {
        // The merged range is computed before either erase, while both indices still hold. The
        // higher index then goes first, since erasing the lower one would shift it.
        const SGfxFreeRange merged{m_free[before].start, m_free[before].count + count + m_free[after].count};
        m_free.erase(m_free.begin() + std::ptrdiff_t(std::max(before, after)));
        m_free.erase(m_free.begin() + std::ptrdiff_t(std::min(before, after)));
        Place(merged);
    }
    else if (before != none)
        Replace(before, SGfxFreeRange{m_free[before].start, m_free[before].count + count});
    else if (after != none)
        Replace(after, SGfxFreeRange{start, m_free[after].count + count});
    else
        Place(SGfxFreeRange{start, count});
}

bool CGfxPoolEntry::IsWhollyFree(int count) const
{
    // This works because Give merges neighbours: once every range has come back, exactly one is
    // left. A full entry has an empty list, and the size test keeps front() from being called on
    // it.
    return m_free.size() == 1 && m_free.front().count == count;
}

// ---- What both pools share

template <class TBuffer, class THandle>
bool TGfxBufferPool<TBuffer, THandle>::PlaceInExisting(int kind, int count, THandle& handle)
{
    // The best fit applies within one entry, not across them: if entry 0 has 1000 free and entry 1
    // exactly 10, a request for 10 goes to entry 0.
    for (size_t id = 0; id < m_entries.size(); ++id)
    {
        SEntry& entry = m_entries[id];
        int start = 0;
        // Reserve changes the free list, so it has to come last, after the tests for a live buffer
        // and a matching kind.
        if (entry.buffer && entry.kind == kind && entry.ranges.Reserve(count, start))
        {
            handle.start = start;
            handle.bufferId = int(id);
            handle.count = count;
            handle.dirty = true;
            return true;
        }
    }
    return false;
}

template <class TBuffer, class THandle>
bool TGfxBufferPool<TBuffer, THandle>::PlaceInNew(std::shared_ptr<TBuffer> buffer, int kind, int count,
                                                  THandle& handle)
{
    SEntry entry;
    entry.kind = kind;
    // The capacity is what the buffer reports, not what was asked for, and must be read before the
    // pointer is moved away.
    entry.ranges.Reset(buffer->GetCount());
    entry.buffer = std::move(buffer);
    const auto dropped =
        std::find_if(m_entries.begin(), m_entries.end(), [](const SEntry& e) { return e.buffer == nullptr; });
    // With no dropped entry this equals the current size, which is the index push_back is about to
    // fill. It is taken before push_back, which can invalidate the iterator.
    const size_t id = size_t(dropped - m_entries.begin());
    if (dropped == m_entries.end())
        m_entries.push_back(std::move(entry));
    else
        *dropped = std::move(entry);

    int start = 0;
    // Fails when the device made a buffer smaller than the request; the entry stays in the pool
    // and can serve smaller ones.
    if (!m_entries[id].ranges.Reserve(count, start))
        return false;
    handle.start = start;
    handle.bufferId = int(id);
    handle.count = count;
    handle.dirty = true;
    return true;
}

template <class TBuffer, class THandle>
bool TGfxBufferPool<TBuffer, THandle>::Free(THandle& handle)
{
    if (handle.bufferId < 0 || size_t(handle.bufferId) >= m_entries.size())
    {
        TARVO_RENDERER_LOG(3, "Trying free on non existing %s buffer %2d", m_what, handle.bufferId);
        return false;
    }
    // A range of zero elements took nothing from the free list, so nothing goes back. The device
    // buffer is not looked at, so ranges can also be returned between ReleaseBuffers and
    // RecreateBuffers.
    if (handle.count > 0 && handle.start >= 0)
        m_entries[size_t(handle.bufferId)].ranges.Give(handle.start, handle.count);
    handle.start = 0;
    handle.bufferId = -1;
    handle.count = 0;
    return true;
}

template <class TBuffer, class THandle>
bool TGfxBufferPool<TBuffer, THandle>::IsValid(int bufferId) const
{
    return bufferId >= 0 && size_t(bufferId) < m_entries.size() && m_entries[size_t(bufferId)].buffer != nullptr;
}

template <class TBuffer, class THandle>
std::shared_ptr<TBuffer> TGfxBufferPool<TBuffer, THandle>::GetBuffer(int bufferId) const
{
    return bufferId >= 0 && size_t(bufferId) < m_entries.size() ? m_entries[size_t(bufferId)].buffer : nullptr;
}

template <class TBuffer, class THandle>
bool TGfxBufferPool<TBuffer, THandle>::FreeUnreferenced()
{
    for (int id = int(m_entries.size()) - 1; id >= 0; --id)
    {
        SEntry& entry = m_entries[size_t(id)];
        // Only the buffer pointer is cleared; erasing the entry would shift the ids that handles
        // of later entries hold. PlaceInNew refills such an entry.
        if (entry.buffer && entry.ranges.IsWhollyFree(entry.buffer->GetCount()))
        {
            entry.buffer.reset();
            TARVO_RENDERER_LOG(0, "Free unref %s buffer: id(%2d)", m_what, id);
        }
    }
    return true;
}

template <class TBuffer, class THandle>
void TGfxBufferPool<TBuffer, THandle>::ReleaseBuffers()
{
    for (SEntry& entry : m_entries)
        entry.buffer.reset();
}

template <class TBuffer, class THandle>
std::vector<SGfxFreeRange> TGfxBufferPool<TBuffer, THandle>::GetFreeList(int bufferId) const
{
    if (bufferId < 0 || size_t(bufferId) >= m_entries.size())
        return {};
    return m_entries[size_t(bufferId)].ranges.GetFreeList();
}

// The member bodies live in this source file and the header declares both instantiations extern,
// so a pool for another buffer type needs its own line here to link.
template class TGfxBufferPool<IVertexBuffer, SGfxVertexRange>;
template class TGfxBufferPool<IIndexBuffer, SGfxIndexRange>;

// ---- Vertex pool

CGfxVertexBufferManager::CGfxVertexBufferManager() : TGfxBufferPool("vertex")
{
    m_blockSizes[VertexFormat::PosColorTex] = kDefaultBlock;
    m_blockSizes[VertexFormat::PosColorTex2] = kLimitedVertexBlock;
}

bool CGfxVertexBufferManager::Alloc(int format, int count, SGfxVertexRange& handle)
{
    if (PlaceInExisting(format, count, handle))
        return true;
    const auto block = m_blockSizes.find(format);
    int size = block == m_blockSizes.end() ? kDefaultBlock : block->second;
    const std::shared_ptr<IRenderer> device = Device();
    // The device limit is applied before the request, and the order matters: a request for 6000 on
    // a limiting device gives 4095, then 6000. The other way round the block would be cut to 4095
    // and could not hold the request.
    if (device && device->LimitVertexBlocks())
        size = std::min(size, kLimitedVertexBlock);
    size = std::max(size, count);
    TARVO_RENDERER_LOG(0, "Alloc new vertex buffer: count(%5d) type(%3d)", size, format);
    if (!device)
        return false;
    std::shared_ptr<IVertexBuffer> buffer = device->CreateVertexBuffer(format, size);
    if (!buffer)
        return false;
    // The entry is filed under the format the buffer's own definition reports; the requested
    // format stands in only when there is no definition.
    const int kind = buffer->GetVertexDef() ? buffer->GetVertexDef()->GetFormat() : format;
    return PlaceInNew(std::move(buffer), kind, count, handle);
}

// Each buffer is remade with its entry's old capacity, so the starts held by handles still fit.
// Entries emptied by FreeUnreferenced kept their capacity and get a buffer again too. Where the
// device returns null, the entry stays without a buffer and IsValid answers false for it.
void CGfxVertexBufferManager::RecreateBuffers()
{
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return;
    for (SEntry& entry : m_entries)
        if (entry.ranges.GetCapacity() > 0)
            entry.buffer = device->CreateVertexBuffer(entry.kind, entry.ranges.GetCapacity());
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

CGfxIndexBufferManager::CGfxIndexBufferManager() : TGfxBufferPool("index") {}

bool CGfxIndexBufferManager::Alloc(int count, bool indices32, SGfxIndexRange& handle)
{
    if (PlaceInExisting(indices32 ? 1 : 0, count, handle))
        return true;
    const int size = std::max(kDefaultBlock, count);
    TARVO_RENDERER_LOG(0, "Alloc new index buffer: count(%5d) 32bit(%d)", size, indices32 ? 1 : 0);
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return false;
    std::shared_ptr<IIndexBuffer> buffer = device->CreateIndexBuffer(size, indices32);
    if (!buffer)
        return false;
    // Four-byte indices are kind 1, the same value that Alloc searches for and RecreateBuffers
    // turns back into the 32-bit flag.
    const int kind = buffer->GetIndexSize() == 4 ? 1 : 0;
    return PlaceInNew(std::move(buffer), kind, count, handle);
}

void CGfxIndexBufferManager::RecreateBuffers()
{
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return;
    for (SEntry& entry : m_entries)
        if (entry.ranges.GetCapacity() > 0)
            entry.buffer = device->CreateIndexBuffer(entry.ranges.GetCapacity(), entry.kind == 1);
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
    // Freeing first lets the old range serve the new request. It also means that a failed Alloc
    // leaves the handle with no range, not with its former one.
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
    // Also cleared when there is no pool, so a second Free, such as the one in the destructor,
    // does nothing.
    bufferId = -1;
}

// Can be false while the handle still holds a range: between ReleaseBuffers and RecreateBuffers
// the id is good but its entry has no buffer.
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

// The offset counts from the start of the range: start 100 and offset 5 write at element 105.
// Nothing here compares offset + elements with count, so the caller must stay inside the range;
// the elements beyond it may belong to another handle.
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

// The buffer is looked up again by id, so the handle must keep the same range between Lock and
// Unlock, or a different buffer would be unlocked.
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
    // As with vertices, the old range is given up before the pool is asked, and its contents are
    // not carried over.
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

// Offset and elements count indices, not bytes, because the pool measures index ranges in elements
// whatever their width.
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
