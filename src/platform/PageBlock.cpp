#include "platform/PageBlock.h"

#include <new>
#include <utility>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Tarvo::Os
{
namespace
{
#if defined(__linux__)
// The size of a large page, to which paged blocks are rounded up.
constexpr size_t kLargePage = size_t(2) << 20;
#endif
} // namespace

CPageBlock::CPageBlock(size_t bytes)
{
#if defined(__linux__)
    if (bytes >= kPagedBytes)
    {
        const size_t size = (bytes + kLargePage - 1) & ~(kLargePage - 1);
        if (size < bytes)
            return;
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            return;
        // Only a hint: without large pages the block works the same.
        madvise(pages, size, MADV_HUGEPAGE);
        m_data = static_cast<char*>(pages);
        m_size = size;
        m_paged = true;
        return;
    }
#endif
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
#if defined(__linux__)
    if (m_paged)
        munmap(m_data, m_size);
    else
        delete[] m_data;
#else
    delete[] m_data;
#endif
    m_data = nullptr;
    m_size = 0;
    m_paged = false;
}
} // namespace Tarvo::Os
