#pragma once
// A block of memory for a large buffer that lives for one job (a document
// being parsed and its nodes). Large blocks are taken from the system in whole
// pages with the hint to back them with large pages, and go straight back to
// the system when freed: a big load then pays a few large-page faults instead
// of one fault per small page for memory the heap has given back, and leaves
// no free heap behind. Small blocks come from the heap as usual.
#include <cstddef>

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
} // namespace Tarvo::Os
