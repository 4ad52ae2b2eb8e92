#include "platform/PageBlock.h"

#include <new>
#include <utility>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Tarvo::Os
{
namespace
{
// The size of a large page, to which paged blocks are rounded up.
constexpr size_t kLargePage = size_t(2) << 20;

size_t PagedSize(size_t bytes)
{
    const size_t size = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    return size < bytes ? 0 : size;
}
} // namespace

void* AllocatePages(size_t bytes, bool largePages)
{
    const size_t size = PagedSize(bytes);
    if (size == 0)
        return nullptr;
#if defined(__linux__)
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return nullptr;
    // Only a hint: without large pages the memory works the same.
    if (largePages)
        madvise(pages, size, MADV_HUGEPAGE);
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker looks for pointers in heap memory only: heap blocks
    // whose last pointer lies in these pages must not count as leaked.
    __lsan_register_root_region(pages, size);
#endif
    return pages;
#else
    (void)largePages;
    return ::operator new(size, std::nothrow);
#endif
}

void FreePages(void* pages, size_t bytes)
{
    if (pages == nullptr)
        return;
#if defined(__linux__)
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(pages, PagedSize(bytes));
#endif
    munmap(pages, PagedSize(bytes));
#else
    (void)bytes;
    ::operator delete(pages);
#endif
}

CPageBlock::CPageBlock(size_t bytes)
{
    if (bytes >= kPagedBytes)
    {
        if (void* pages = AllocatePages(bytes, true))
        {
            m_data = static_cast<char*>(pages);
            m_size = PagedSize(bytes);
            m_paged = true;
        }
        return;
    }
    m_data = new (std::nothrow) char[bytes == 0 ? 1 : bytes];
    m_size = m_data != nullptr ? bytes : 0;
}

CPageBlock::~CPageBlock()
{
    Free();
}

CPageBlock::CPageBlock(CPageBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_paged(std::exchange(other.m_paged, false))
{
}

CPageBlock& CPageBlock::operator=(CPageBlock&& other) noexcept
{
    if (this != &other)
    {
        Free();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_paged = std::exchange(other.m_paged, false);
    }
    return *this;
}

void CPageBlock::Free()
{
    if (m_data == nullptr)
        return;
    if (m_paged)
        FreePages(m_data, m_size);
    else
        delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_paged = false;
}
} // namespace Tarvo::Os
