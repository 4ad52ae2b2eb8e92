#pragma once
// A block of memory for a large buffer that lives for one job (a document
// being parsed and its nodes). Large blocks are taken from the system in whole
// pages with the hint to back them with large pages, and go straight back to
// the system when freed: a big load then pays a few large-page faults instead
// of one fault per small page for memory the heap has given back, and leaves
// no free heap behind. Small blocks come from the heap as usual.
#include <cstddef>
#include <new>

namespace Tarvo::Os
{
class CPageBlock
{
public:
    // Blocks of at least this many bytes are taken from the system in pages.
    static constexpr size_t kPagedBytes = size_t(1) << 20;

    CPageBlock() = default;
    // A block of at least the given size; empty (null Data) when the memory
    // cannot be had. The bytes are not initialised.
    explicit CPageBlock(size_t bytes);
    ~CPageBlock();
    CPageBlock(CPageBlock&& other) noexcept;
    CPageBlock& operator=(CPageBlock&& other) noexcept;
    CPageBlock(const CPageBlock&) = delete;
    CPageBlock& operator=(const CPageBlock&) = delete;

    char* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void Free();

    char* m_data = nullptr;
    size_t m_size = 0;
    bool m_paged = false;
};

// Whole pages from the system, with the hint to back them with large pages
// when asked; null when they cannot be had. FreePages takes the same byte
// count.
void* AllocatePages(size_t bytes, bool largePages);
void FreePages(void* pages, size_t bytes);

// An allocator for large tables looked up at random places (GUID tables of
// big scenes): arrays of at least CPageBlock::kPagedBytes are taken in pages,
// from kLargePageBytes on in large pages, so that a look-up misses the address
// cache far less often; smaller ones come from the heap. A table below that
// size stays within the address cache's reach in small pages, and its large
// pages cost more to fault in than they save (the system zeroes, or first
// compacts, whole large pages: the two 3 MiB GUID tables of a 40,000-object
// scene took 15.7 ms to prepare in a fresh game with the hint, 2.7 ms without).
template <class T> struct PageAllocator
{
    using value_type = T;
    static constexpr size_t kLargePageBytes = size_t(8) << 20;

    PageAllocator() = default;
    template <class U> PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = count * sizeof(T);
        if (bytes >= CPageBlock::kPagedBytes)
        {
            if (void* pages = AllocatePages(bytes, bytes >= kLargePageBytes))
                return static_cast<T*>(pages);
            throw std::bad_alloc();
        }
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* memory, size_t count) noexcept
    {
        const size_t bytes = count * sizeof(T);
        if (bytes >= CPageBlock::kPagedBytes)
            FreePages(memory, bytes);
        else
            ::operator delete(memory);
    }
    template <class U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }
};
} // namespace Tarvo::Os
