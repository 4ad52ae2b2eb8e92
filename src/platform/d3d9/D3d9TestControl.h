#pragma once
// Test-only controls of the Direct3D 9 stand-in, outside the Direct3D surface:
// process-wide switches that make the stand-in behave like other hardware (a
// power-of-two-only device, a given list of display modes, no hardware T&L, no
// vsync), scripted device loss, failing resets and device creations, a changed
// adapter, and counters of what the stand-in did. The game never calls these;
// tests call Reset() first so that one test's switches do not leak into the
// next. Thread-safe.
#include "platform/d3d9/D3d9.h"

#include <cstdint>
#include <vector>

namespace Tarvo::D3d9::TestControl
{
// Every switch off, no fake modes, no scripted loss or failures, the adapter as
// it is, counters zero.
void Reset();

// TextureCaps report D3DPTEXTURECAPS_POW2 and CreateTexture refuses sizes that
// are not powers of two (D3DERR_INVALIDCALL). Read by devices and caps at every
// call.
void SetPowerOfTwoOnly(bool on);
// DevCaps without D3DDEVCAPS_HWTRANSFORMANDLIGHT.
void SetNoHardwareTransformAndLight(bool on);
// PresentationIntervals without D3DPRESENT_INTERVAL_ONE.
void SetNoVsync(bool on);
// Uploads DXT textures decoded on the CPU even when OpenGL has S3TC.
void SetForceCpuDxtDecode(bool on);
// Every draw goes to OpenGL on its own, its transform as a uniform, as the
// calls come (no batching of consecutive draws with the same states): the
// reference that batched frames are compared with. Read at every draw.
void SetNoBatching(bool on);

// Every adapter reports these X8R8G8B8 modes, in this order, instead of SDL's;
// the first is the current display mode. An empty list goes back to SDL's.
void SetFakeDisplayModes(const std::vector<D3DDISPLAYMODE>& modes);
// GetAdapterCount answers count instead of SDL's display count (-1: SDL's).
void SetAdapterCount(int count);

// TestCooperativeLevel (and Present) answer D3DERR_DEVICELOST for the next
// lostRounds calls of TestCooperativeLevel, then D3DERR_DEVICENOTRESET until a
// Reset succeeds. Reset while rounds remain answers D3DERR_DEVICELOST.
void SimulateDeviceLost(int lostRounds);
// The next k Reset calls fail with D3DERR_DEVICELOST (the device then needs a
// reset: D3DERR_DEVICENOTRESET).
void FailNextResets(int k);
// The next k CreateDevice calls fail with D3DERR_NOTAVAILABLE.
void FailNextDeviceCreations(int k);
// From now on GetAdapterIdentifier reports another DeviceName for every adapter
// (each call changes it again).
void ChangeAdapter();
// From now on GetAdapterMonitor reports another monitor for every adapter.
void ChangeAdapterMonitor();

// What the stand-in did since the last Reset() (of this control).
struct Counters
{
    uint64_t drawCalls = 0;           // DrawPrimitive / DrawIndexedPrimitive that drew
    uint64_t primitives = 0;          // primitives they drew
    uint64_t clears = 0;              // Clear calls that cleared
    uint64_t presents = 0;            // successful Present calls (device and swap chains)
    uint64_t presentCopies = 0;       // of which copied the back buffer onto the window
    uint64_t renderStateSets = 0;     // SetRenderState calls
    uint64_t samplerStateSets = 0;    // SetSamplerState calls
    uint64_t stageStateSets = 0;      // SetTextureStageState calls
    uint64_t textureBinds = 0;        // SetTexture calls
    uint64_t resetCalls = 0;          // Reset calls
    uint64_t resetsSucceeded = 0;     // of which succeeded
    uint64_t programsBuilt = 0;       // fixed-function programs compiled (one per distinct state set)
    uint64_t textureUploads = 0;      // texture levels uploaded to OpenGL
    uint64_t compressedUploads = 0;   // of which uploaded compressed (S3TC)
    uint64_t bufferBytesUploaded = 0; // vertex and index bytes uploaded
    uint64_t glDraws = 0;             // draw calls issued to OpenGL (batches, joined ranges)
    uint64_t nearestSampledDraws = 0; // draws whose linear filter was sent as nearest (texel centres only)
    uint64_t linearTwinDraws = 0;     // draws at texel centres sampled linearly, as drawn before with those states
    // Objects alive now (these are not cleared by Reset()).
    int64_t liveDevices = 0;
    int64_t liveTextures = 0;
    int64_t liveSurfaces = 0; // SYSTEMMEM surfaces and surface objects handed out
    int64_t liveVertexBuffers = 0;
    int64_t liveIndexBuffers = 0;
    int64_t liveSwapChains = 0; // additional swap chains
};
Counters GetCounters();
} // namespace Tarvo::D3d9::TestControl
