#pragma once
// Random GUIDs without a system call per GUID. A generator reads 32 bytes from
// the system's random source once (a failed read is retried once; when the
// retry fails too, the failure is logged and the next request tries again) and
// derives every later GUID from that seed and a shared counter, which each
// thread takes values from in blocks of 256 (so threads making GUIDs together
// do not contend on it for each GUID).
//
// Guarantees: every GUID carries the version-4 and variant bits (so none is the
// null GUID); the GUIDs of one generator are pairwise distinct for the first
// 2^56 counter values handed out, whatever threads they come from (56 of their
// bits are a bijection of the counter); the other bits, and the starting point, come from
// the seed, so GUIDs of different processes collide no more often than random
// ones. Safe to call from any thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Tarvo
{
class CGuidGenerator
{
public:
    // Fills buffer with size random bytes; false on failure.
    using RandomSource = bool (*)(void* buffer, size_t size);

    explicit CGuidGenerator(RandomSource source);
    CGuidGenerator(const CGuidGenerator&) = delete;
    CGuidGenerator& operator=(const CGuidGenerator&) = delete;

    // A new GUID: 16 bytes laid out as a GUID record with the version-4 and
    // variant bits set. False (logged, guid zeroed) when the generator could
    // not be seeded.
    bool Next(uint8_t (&guid)[16]);

    // The process-wide generator, seeded from the kernel's random source.
    static CGuidGenerator& Process();

private:
    bool Seed();

    RandomSource m_source;
    std::mutex m_seedLock;
    std::atomic<bool> m_seeded{false};
    const uint64_t m_id; // never the same for two generators of one process
    uint64_t m_key[4] = {};
    std::atomic<uint64_t> m_counter{0};
};
} // namespace Tarvo
