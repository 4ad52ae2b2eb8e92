/*
 * Keeps the process-wide hooks through which callers reach the hint search and the two hint
 * players, together with the seed state behind HintRandom. The setters replace plain globals and
 * the getters read them, with no lock. The search is held weakly, so GetHintSearch returns empty
 * once its owner lets it go.
 */
#include "objects/HintSearch.h"

#include "kernel/Random.h"

namespace Tarvo
{
namespace
{
std::weak_ptr<IHintSearch> g_hintSearch;
HoHintPlayer g_hoHintPlayer = nullptr;
MapHintPlayer g_mapHintPlayer = nullptr;
bool g_customSeedMode = false;

int32_t& SeedState()
{
    // The first value of the engine's random source, drawn on first use.
    static int32_t state = int32_t(NextRandom() & 0x7FFFFFFFu);
    return state;
}
} // namespace

void SetHintSearch(const std::weak_ptr<IHintSearch>& search)
{
    g_hintSearch = search;
}

std::shared_ptr<IHintSearch> GetHintSearch()
{
    return g_hintSearch.lock();
}

void SetHoHintPlayer(HoHintPlayer player)
{
    g_hoHintPlayer = player;
}

HoHintPlayer GetHoHintPlayer()
{
    return g_hoHintPlayer;
}

void SetMapHintPlayer(MapHintPlayer player)
{
    g_mapHintPlayer = player;
}

MapHintPlayer GetMapHintPlayer()
{
    return g_mapHintPlayer;
}

int32_t GetHintSeed()
{
    return SeedState();
}

void SetHintSeed(int32_t seed)
{
    SeedState() = seed;
}

void SetHintCustomSeedMode(bool on)
{
    g_customSeedMode = on;
}

bool IsHintCustomSeedMode()
{
    return g_customSeedMode;
}

int32_t HintRandom(int32_t n)
{
    if (n < 1)
        n = 1;
    if (!g_customSeedMode)
        return int32_t(NextRandom() % uint32_t(n));
    constexpr int64_t kModulus = 32749;
    // From state 1 this gives 1 * 32719 + 3 = 32722, so HintRandom(10) returns 2; the next state
    // is 813.
    int64_t next = (int64_t(SeedState()) * 32719 + 3) % kModulus;
    if (next < 0)
        next += kModulus;
    SeedState() = int32_t(next);
    return int32_t(next % n);
}
} // namespace Tarvo
