/*
 * One Mersenne Twister, built on first use and guarded by a mutex, serves both functions, so a
 * draw and a reseed never interleave.
 */
#include "kernel/Random.h"

#include <mutex>
#include <random>

namespace Tarvo
{
namespace
{
struct SRandomSource
{
    std::mutex lock;
    std::mt19937 engine{1u};
};

SRandomSource& Source()
{
    static SRandomSource source;
    return source;
}
} // namespace

uint32_t NextRandom()
{
    SRandomSource& source = Source();
    std::lock_guard<std::mutex> guard(source.lock);
    // The mask clears the top bit: 0xFFFFFFFF becomes 0x7FFFFFFF.
    return uint32_t(source.engine()) & kRandomMax;
}

void SeedRandom(uint32_t seed)
{
    SRandomSource& source = Source();
    std::lock_guard<std::mutex> guard(source.lock);
    source.engine.seed(seed);
}
} // namespace Tarvo
