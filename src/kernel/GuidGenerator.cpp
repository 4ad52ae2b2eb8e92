#include "kernel/GuidGenerator.h"

#include "kernel/Log.h"
#include "platform/Process.h"

#include <cstring>

namespace Tarvo
{
namespace
{
constexpr uint64_t kLow56 = (uint64_t(1) << 56) - 1;
// Counter values a thread takes from the shared counter at once, so that
// threads making GUIDs together do not contend on it for every GUID.
constexpr uint64_t kBlockSize = 256;

// Every generator's identity, never reused (an address may be).
std::atomic<uint64_t> g_generatorIds{0};

// The calling thread's block of counter values: [next, end) of the generator
// whose identity is owner. A thread that turns to another generator takes a
// new block from that one; the rest of the old block is never handed out.
struct SCounterBlock
{
    uint64_t owner = 0;
    uint64_t next = 0;
    uint64_t end = 0;
};
thread_local SCounterBlock t_block;

// A bijection of the 64-bit values with good avalanche (the SplitMix64 finaliser).
uint64_t Mix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A bijection of the 56-bit values: xor-shifts and odd multipliers, all taken
// modulo 2^56.
uint64_t Permute56(uint64_t x)
{
    x &= kLow56;
    x ^= x >> 29;
    x = (x * 0xBF58476D1CE4E5B9ull) & kLow56;
    x ^= x >> 27;
    x = (x * 0x94D049BB133111EBull) & kLow56;
    return x ^ (x >> 31);
}
} // namespace

CGuidGenerator::CGuidGenerator(RandomSource source)
    : m_source(source), m_id(g_generatorIds.fetch_add(1, std::memory_order_relaxed) + 1)
{
}

CGuidGenerator& CGuidGenerator::Process()
{
    static CGuidGenerator generator(&Os::FillRandom);
    return generator;
}

bool CGuidGenerator::Seed()
{
    std::lock_guard<std::mutex> lock(m_seedLock);
    if (m_seeded.load(std::memory_order_relaxed))
        return true;
    uint64_t key[4];
    if (!m_source(key, sizeof(key)) && !m_source(key, sizeof(key)))
    {
        TARVO_LOG_ERROR(0, "Cannot create a GUID: the system's random source failed.");
        return false;
    }
    std::memcpy(m_key, key, sizeof(key));
    m_counter.store(key[0], std::memory_order_relaxed);
    m_seeded.store(true, std::memory_order_release);
    return true;
}

bool CGuidGenerator::Next(uint8_t (&guid)[16])
{
    if (!m_seeded.load(std::memory_order_acquire) && !Seed())
    {
        std::memset(guid, 0, sizeof(guid));
        return false;
    }
    SCounterBlock& block = t_block;
    if (block.owner != m_id || block.next == block.end)
    {
        block.owner = m_id;
        block.next = m_counter.fetch_add(kBlockSize, std::memory_order_relaxed);
        block.end = block.next + kBlockSize;
    }
    const uint64_t n = block.next++;
    const uint64_t unique = Permute56(n ^ m_key[1]);
    const uint64_t high = Mix64(n ^ m_key[2]);
    const uint64_t tail = Mix64(n + m_key[3]);
    for (size_t i = 0; i < 7; ++i)
        guid[i] = uint8_t(unique >> (8 * i));
    guid[7] = uint8_t(0x40 | (high & 0x0F));        // version 4: high nibble of the third field
    guid[8] = uint8_t(0x80 | ((high >> 4) & 0x3F)); // variant 10xx
    for (size_t i = 9; i < 16; ++i)
        guid[i] = uint8_t(tail >> (8 * (i - 9)));
    return true;
}
} // namespace Tarvo
