#include "reflection/BlockReader.h"

#include "io/MemoryStream.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// The buffer of the last finished load on this thread, kept for the next one
// (up to kSpareBlockBytes) so that loads in a row do not map fresh memory.
constexpr uint32_t kSpareBlockBytes = 16u << 20;
struct SSpareBlock
{
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t capacity = 0;
};
thread_local SSpareBlock t_spareBlock;
} // namespace

CBlockReader::CBlockReader(IStreamReader& source, std::string name)
    : m_base(source.GetPosition()), m_name(std::move(name))
{
    const uint32_t wanted = source.GetRemaining();
    // Not value-initialised: every byte used is one the stream delivered.
    if (t_spareBlock.bytes && t_spareBlock.capacity >= wanted)
    {
        m_bytes = std::move(t_spareBlock.bytes);
        m_capacity = t_spareBlock.capacity;
        t_spareBlock.capacity = 0;
    }
    else
    {
        m_capacity = wanted > 0 ? wanted : 1u;
        m_bytes.reset(new uint8_t[m_capacity]);
    }
    const int got = wanted > 0 ? source.Read(m_bytes.get(), wanted) : 0;
    const uint32_t size = got > 0 ? uint32_t(got) : 0u;
    m_data = m_bytes.get();
    m_total = m_base + size;
    m_position = m_base;
    m_end = m_total;
}

CBlockReader::CBlockReader(CMemoryStreamReader& source, std::string name)
    : m_base(source.GetPosition()), m_name(std::move(name))
{
    static const uint8_t kNone = 0;
    uint32_t size = 0;
    m_data = source.PeekRemaining(size);
    if (!m_data)
    {
        m_data = &kNone;
        size = 0;
    }
    // Positions are 32-bit: the view never reaches beyond 4 GiB.
    size = std::min(size, UINT32_MAX - m_base);
    m_total = m_base + size;
    m_position = m_base;
    m_end = m_total;
}

CBlockReader::~CBlockReader()
{
    if (m_capacity <= kSpareBlockBytes && m_capacity > t_spareBlock.capacity)
    {
        t_spareBlock.bytes = std::move(m_bytes);
        t_spareBlock.capacity = m_capacity;
    }
}
} // namespace Tarvo
