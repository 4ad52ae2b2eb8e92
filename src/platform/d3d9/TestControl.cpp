#include "platform/d3d9/D3d9TestControl.h"
#include "platform/d3d9/TestControlState.h"

#include <mutex>

namespace Tarvo::D3d9::Control
{
namespace
{
std::mutex g_modesMutex;
std::vector<D3DDISPLAYMODE> g_modes;
} // namespace

State& Get()
{
    static State state;
    return state;
}

// Returns a copy made under the lock, so a caller can walk the modes while SetFakeDisplayModes
// replaces the list.
std::vector<D3DDISPLAYMODE> FakeModes()
{
    std::lock_guard<std::mutex> lock(g_modesMutex);
    return g_modes;
}

bool TakeOne(std::atomic<int>& counter)
{
    int value = counter.load();
    // A failed exchange reloads value, so the test runs again on the current count. A counter of 2
    // gives true twice and then false; it never drops below 0, even with several threads taking.
    while (value > 0)
    {
        if (counter.compare_exchange_weak(value, value - 1))
            return true;
    }
    return false;
}
} // namespace Tarvo::D3d9::Control

namespace Tarvo::D3d9::TestControl
{
using Control::Get;

// Leaves the live* counts alone, so objects counted before a Reset stay counted after it.
void Reset()
{
    Control::State& s = Get();
    s.powerOfTwoOnly = false;
    s.noHardwareTnL = false;
    s.noVsync = false;
    s.forceCpuDxt = false;
    s.noBatching = false;
    s.adapterCount = -1;
    s.lostRounds = 0;
    s.needsReset = false;
    s.failResets = 0;
    s.failCreations = 0;
    s.adapterGeneration = 0;
    s.monitorGeneration = 0;
    // The loop goes through pointers because atomics cannot be copied. A new tally in State has to
    // be added to this list as well as to GetCounters.
    for (std::atomic<uint64_t>* c :
         {&s.drawCalls, &s.primitives, &s.clears, &s.presents, &s.presentCopies, &s.renderStateSets,
          &s.samplerStateSets, &s.stageStateSets, &s.textureBinds, &s.resetCalls, &s.resetsSucceeded,
          &s.programsBuilt, &s.textureUploads, &s.compressedUploads, &s.bufferBytesUploaded, &s.glDraws,
          &s.nearestSampledDraws, &s.linearTwinDraws})
        *c = 0;
    SetFakeDisplayModes({});
}

void SetPowerOfTwoOnly(bool on)
{
    Get().powerOfTwoOnly = on;
}

void SetNoHardwareTransformAndLight(bool on)
{
    Get().noHardwareTnL = on;
}

void SetNoVsync(bool on)
{
    Get().noVsync = on;
}

void SetForceCpuDxtDecode(bool on)
{
    Get().forceCpuDxt = on;
}

void SetNoBatching(bool on)
{
    Get().noBatching = on;
}

void SetFakeDisplayModes(const std::vector<D3DDISPLAYMODE>& modes)
{
    std::lock_guard<std::mutex> lock(Control::g_modesMutex);
    Control::g_modes = modes;
}

void SetAdapterCount(int count)
{
    // Any negative count becomes -1, the same value that Reset stores; 0 is kept as a count of its
    // own.
    Get().adapterCount = count < 0 ? -1 : count;
}

void SimulateDeviceLost(int lostRounds)
{
    // The round count is stored before needsReset, so a thread that sees the flag also sees the
    // count. The flag is raised even when lostRounds is 0.
    Get().lostRounds = lostRounds < 0 ? 0 : lostRounds;
    Get().needsReset = true;
}

void FailNextResets(int k)
{
    Get().failResets = k < 0 ? 0 : k;
}

void FailNextDeviceCreations(int k)
{
    Get().failCreations = k < 0 ? 0 : k;
}

void ChangeAdapter()
{
    ++Get().adapterGeneration;
}

void ChangeAdapterMonitor()
{
    ++Get().monitorGeneration;
}

// Each tally is loaded on its own, so a copy taken while other threads are counting can mix values
// from different moments.
Counters GetCounters()
{
    const Control::State& s = Get();
    Counters c;
    c.drawCalls = s.drawCalls;
    c.primitives = s.primitives;
    c.clears = s.clears;
    c.presents = s.presents;
    c.presentCopies = s.presentCopies;
    c.renderStateSets = s.renderStateSets;
    c.samplerStateSets = s.samplerStateSets;
    c.stageStateSets = s.stageStateSets;
    c.textureBinds = s.textureBinds;
    c.resetCalls = s.resetCalls;
    c.resetsSucceeded = s.resetsSucceeded;
    c.programsBuilt = s.programsBuilt;
    c.textureUploads = s.textureUploads;
    c.compressedUploads = s.compressedUploads;
    c.bufferBytesUploaded = s.bufferBytesUploaded;
    c.glDraws = s.glDraws;
    c.nearestSampledDraws = s.nearestSampledDraws;
    c.linearTwinDraws = s.linearTwinDraws;
    c.liveDevices = s.liveDevices;
    c.liveTextures = s.liveTextures;
    c.liveSurfaces = s.liveSurfaces;
    c.liveVertexBuffers = s.liveVertexBuffers;
    c.liveIndexBuffers = s.liveIndexBuffers;
    c.liveSwapChains = s.liveSwapChains;
    return c;
}
} // namespace Tarvo::D3d9::TestControl
