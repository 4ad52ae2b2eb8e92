#pragma once
// The engine's one pseudo-random source for game-visible choices (random
// delays of sounds and songs, weighted picks of containers and playlists).
// It stands where other programs call the C library's rand(): NextRandom gives
// a value from 0 to kRandomMax and callers keep their own "mod n" arithmetic.
// SeedRandom makes a run repeatable (tests seed it); without a seed the
// sequence is that of seed 1. Any thread may call it; calls are serialised.
#include <cstdint>

namespace Tarvo
{
constexpr uint32_t kRandomMax = 0x7FFFFFFFu;

// The next value, 0..kRandomMax.
uint32_t NextRandom();
// Restarts the sequence from the seed.
void SeedRandom(uint32_t seed);
} // namespace Tarvo
