#pragma once
// The process-wide state behind D3d9TestControl.h, as the stand-in reads it.
#include "platform/d3d9/D3d9.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Tarvo::D3d9::Control
{
// The initial values match what Reset stores, so a fresh process and a reset one start with the
// same settings.
struct State
{
    std::atomic<bool> powerOfTwoOnly{false};
    std::atomic<bool> noHardwareTnL{false};
    std::atomic<bool> noVsync{false};
    std::atomic<bool> forceCpuDxt{false};
    std::atomic<bool> noBatching{false};
    // Starts at -1 rather than 0 because 0 is a count that SetAdapterCount can store.
    std::atomic<int> adapterCount{-1};
    std::atomic<int> lostRounds{0};
    std::atomic<bool> needsReset{false};
    std::atomic<int> failResets{0};
    std::atomic<int> failCreations{0};
    std::atomic<int> adapterGeneration{0};
    std::atomic<int> monitorGeneration{0};

    std::atomic<uint64_t> drawCalls{0};
    std::atomic<uint64_t> primitives{0};
    std::atomic<uint64_t> clears{0};
    std::atomic<uint64_t> presents{0};
    std::atomic<uint64_t> presentCopies{0};
    std::atomic<uint64_t> renderStateSets{0};
    std::atomic<uint64_t> samplerStateSets{0};
    std::atomic<uint64_t> stageStateSets{0};
    std::atomic<uint64_t> textureBinds{0};
    std::atomic<uint64_t> resetCalls{0};
    std::atomic<uint64_t> resetsSucceeded{0};
    std::atomic<uint64_t> programsBuilt{0};
    std::atomic<uint64_t> textureUploads{0};
    std::atomic<uint64_t> compressedUploads{0};
    std::atomic<uint64_t> bufferBytesUploaded{0};
    std::atomic<uint64_t> glDraws{0};
    std::atomic<uint64_t> nearestSampledDraws{0};
    std::atomic<uint64_t> linearTwinDraws{0};

    // Signed, unlike the tallies above, and kept across Reset.
    std::atomic<int64_t> liveDevices{0};
    std::atomic<int64_t> liveTextures{0};
    std::atomic<int64_t> liveSurfaces{0};
    std::atomic<int64_t> liveVertexBuffers{0};
    std::atomic<int64_t> liveIndexBuffers{0};
    std::atomic<int64_t> liveSwapChains{0};
};

// The same object for every caller, built on first use and living until the process exits.
State& Get();
// The fake modes (empty when SDL's are used).
std::vector<D3DDISPLAYMODE> FakeModes();
// Takes one scripted failure from the counter; true when there was one.
bool TakeOne(std::atomic<int>& counter);
} // namespace Tarvo::D3d9::Control
