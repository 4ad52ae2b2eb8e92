#pragma once
// Vertex and index buffer pools: drawables do not own device buffers. Each
// holds small range handles (SGfxVertexRange, SGfxIndexRange) and asks the
// renderer's two pools for a contiguous range of vertices or 16/32-bit indices
// inside large shared device buffers.
//
// A pool keeps one entry per device buffer (id = index in its sequence, from
// 0) with the buffer's kind (vertex format, or the 32-bit index flag), its
// capacity and a free list sorted by count then start. Requests are placed
// best fit (the smallest free range that fits, the lowest start among equals)
// in the first entry of the kind that has room; a new device buffer is made
// only when none has: vertex formats 21 and 37 get blocks of 32767 and 4095
// vertices (any other format 32767; at most 4095 when the device limits vertex
// blocks), indices 32767, or the request when larger. Returned ranges merge
// with both free neighbours. FreeUnreferenced drops buffers that nobody uses
// (their entry keeps its id, capacity and free list for reuse);
// ReleaseBuffers / RecreateBuffers drop and remake every device buffer around
// a device switch, keeping the ranges (their contents are then gone: owners
// rewrite them).
//
// Handles reach their pool only through the process-wide instance (weak,
// SetInstance by the renderer front end), so a handle that outlives its pool
// frees nothing; without a pool every handle operation does nothing and
// answers false / 0 / empty. A handle's dirty flag belongs to its owner: the
// pool sets it whenever it gives the handle a range; the owner clears it after
// writing. Main thread only; nothing is locked.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Tarvo
{
class IIndexBuffer;
class IVertexBuffer;
class IVertexDef;

struct SGfxVertexRange
{
    int start = -1;
    int bufferId = -1; // -1: the handle holds no range
    int count = -1;
    bool dirty = true;

    SGfxVertexRange() = default;
    ~SGfxVertexRange();
    SGfxVertexRange(const SGfxVertexRange&) = delete;
    SGfxVertexRange& operator=(const SGfxVertexRange&) = delete;

    // Frees the held range, then asks the pool for count vertices of the format.
    bool Alloc(int format, int count);
    // Nothing without a range; otherwise gives it back and holds none.
    void Free();
    // The pool's entry of the buffer id holds a device buffer.
    bool IsAllocated() const;
    std::shared_ptr<IVertexBuffer> GetBuffer() const;
    // IVertexBuffer::Write / Lock at start + offset.
    bool Write(int offset, int count, const void* source) const;
    void* Lock(int offset, int count) const;
    void Unlock() const;
    int GetStride() const;
    int GetElementOffset(int selector) const;
    std::shared_ptr<IVertexDef> GetVertexDef() const;
    int GetStart() const { return start; }
    int GetCount() const { return count; }
    bool IsDirty() const { return dirty; }
    void SetDirty() { dirty = true; }
    void ClearDirty() { dirty = false; }
};

struct SGfxIndexRange
{
    int start = -1;
    int bufferId = -1;
    int count = -1;
    bool dirty = true;

    SGfxIndexRange() = default;
    ~SGfxIndexRange();
    SGfxIndexRange(const SGfxIndexRange&) = delete;
    SGfxIndexRange& operator=(const SGfxIndexRange&) = delete;

    bool Alloc(int count, bool indices32);
    void Free();
    bool IsAllocated() const;
    std::shared_ptr<IIndexBuffer> GetBuffer() const;
    bool Write16(int offset, int count, const uint16_t* source) const;
    bool Write32(int offset, int count, const uint32_t* source) const;
    uint16_t* Lock16(int offset, int count) const;
    uint32_t* Lock32(int offset, int count) const;
    void Unlock() const;
    int GetStart() const { return start; }
    int GetCount() const { return count; }
    bool IsDirty() const { return dirty; }
    void SetDirty() { dirty = true; }
    void ClearDirty() { dirty = false; }
};

// A free range of a pool entry.
struct SGfxFreeRange
{
    int start = 0;
    int count = 0;
};

// The free-list bookkeeping both pools share (one per device buffer).
class CGfxPoolEntry
{
public:
    // A fresh entry: the single free range (0, capacity).
    void Reset(int capacity);
    // Best fit: false when no free range holds count elements.
    bool Reserve(int count, int& start);
    // Returns (start, count), merging with the free neighbours.
    void Give(int start, int count);
    // One free range covering count elements.
    bool IsWhollyFree(int count) const;
    int GetCapacity() const { return m_capacity; }
    const std::vector<SGfxFreeRange>& GetFreeList() const { return m_free; }

private:
    // Puts the range in the list at its place by size (then start).
    void Place(const SGfxFreeRange& range);
    // The entry at index becomes the range, at its place.
    void Replace(size_t index, const SGfxFreeRange& range);

    int m_capacity = 0;
    std::vector<SGfxFreeRange> m_free;
};

// What both pools share: one entry per device buffer with its kind (vertex
// format, or 1 for 32-bit indices and 0 for 16-bit) and its free list.
// TBuffer is IVertexBuffer or IIndexBuffer; THandle the matching range handle.
template <class TBuffer, class THandle>
class TGfxBufferPool
{
public:
    // Gives the handle's range back and resets it to (0, -1, 0). An id outside
    // the entries logs "Trying free on non existing <what> buffer %2d" (error)
    // and answers false.
    bool Free(THandle& handle);
    bool IsValid(int bufferId) const;
    std::shared_ptr<TBuffer> GetBuffer(int bufferId) const;
    // Drops every device buffer whose one free range covers it (debug "Free
    // unref <what> buffer: id(%2d)"); true.
    bool FreeUnreferenced();
    void ReleaseBuffers();

    // The free list of an entry (tests and statistics); empty for a bad id.
    std::vector<SGfxFreeRange> GetFreeList(int bufferId) const;
    size_t GetEntryCount() const { return m_entries.size(); }

protected:
    // what: "vertex" or "index", for the log lines.
    explicit TGfxBufferPool(const char* what) : m_what(what) {}

    struct SEntry
    {
        std::shared_ptr<TBuffer> buffer;
        int kind = 0;
        CGfxPoolEntry ranges;
    };
    // Places count elements in the first live entry of the kind with room.
    bool PlaceInExisting(int kind, int count, THandle& handle);
    // Takes a new device buffer of the kind into the first dropped entry (or a
    // new one) and places count elements in it.
    bool PlaceInNew(std::shared_ptr<TBuffer> buffer, int kind, int count, THandle& handle);

    std::vector<SEntry> m_entries;

private:
    const char* m_what;
};

class CGfxVertexBufferManager : public TGfxBufferPool<IVertexBuffer, SGfxVertexRange>
{
public:
    CGfxVertexBufferManager();

    // See the file comment; on success the handle holds (start, id, count, dirty).
    bool Alloc(int format, int count, SGfxVertexRange& handle);
    void RecreateBuffers();

    static void SetInstance(const std::shared_ptr<CGfxVertexBufferManager>& pool);
    static std::shared_ptr<CGfxVertexBufferManager> GetInstance();

private:
    std::map<int, int> m_blockSizes;
};

class CGfxIndexBufferManager : public TGfxBufferPool<IIndexBuffer, SGfxIndexRange>
{
public:
    CGfxIndexBufferManager();

    bool Alloc(int count, bool indices32, SGfxIndexRange& handle);
    void RecreateBuffers();

    static void SetInstance(const std::shared_ptr<CGfxIndexBufferManager>& pool);
    static std::shared_ptr<CGfxIndexBufferManager> GetInstance();
};

extern template class TGfxBufferPool<IVertexBuffer, SGfxVertexRange>;
extern template class TGfxBufferPool<IIndexBuffer, SGfxIndexRange>;
} // namespace Tarvo
