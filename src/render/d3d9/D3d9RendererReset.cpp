// The Direct3D 9 back end's screen modes and device resets: full screen and
// back, back-buffer sizes and vertical sync through a reset of the present
// parameters, what a lost device frees and what a reset device reloads.
#include "render/d3d9/D3d9Renderer.h"

#include "render/d3d9/D3d9Internal.h"
#include "render/d3d9/D3d9Resources.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
using namespace D3d9;

// ---- screen mode (through a device reset) -----------------------------------------------------------------

bool cD3D9BaseRenderer::IsFullScreen()
{
    // Recomputed from the present parameters at each call and stored, so calling it also refreshes
    // m_fullScreen; without a device the answer is false even when the parameters ask for full
    // screen.
    m_fullScreen = m_presentParameters.Windowed == FALSE && m_device != nullptr;
    return m_fullScreen;
}

void cD3D9BaseRenderer::SnapToDisplayMode(int& width, int& height) const
{
    // The list ends with the widest, then tallest, mode of the lowest refresh rate, so the first
    // hit from the end has the greatest fitting width. With 60 Hz modes 1280x720, 1680x1050 and
    // 1920x1080, a request for 1920x1000 gives 1280x720, because the other two are too tall.
    for (auto mode = m_modes.rbegin(); mode != m_modes.rend(); ++mode)
    {
        if (int(mode->width) <= width && int(mode->height) <= height && mode->refresh == 60)
        {
            width = mode->width;
            height = mode->height;
            return;
        }
    }
}

bool cD3D9BaseRenderer::SetFullScreen(bool full, int width, int height)
{
    const bool previous = IsFullScreen();
    // Already in the wanted mode: the given size is ignored here, and a change of size alone goes
    // through ResizeBackBuffer.
    if (m_device == nullptr || (m_presentParameters.Windowed != FALSE) == !full)
        return previous;
    CheckDisplayModes();
    if (full)
        SnapToDisplayMode(width, height);
    D3DPRESENT_PARAMETERS parameters = m_presentParameters;
    const BOOL windowed = parameters.Windowed;
    parameters.Windowed = full ? FALSE : TRUE;
    // At least 1, because Direct3D reads a zero size in windowed mode as "take the window's client
    // size".
    parameters.BackBufferWidth = UINT(std::max(width, 1));
    parameters.BackBufferHeight = UINT(std::max(height, 1));
    m_presentParameters = parameters;
    // On failure the windowed flag alone goes back; the new size stays stored.
    if (!ChangePresentPars(parameters))
        m_presentParameters.Windowed = windowed;
    // Called for its side effect: m_fullScreen now matches the outcome of the reset.
    IsFullScreen();
    return previous;
}

bool cD3D9BaseRenderer::SwitchFullScreen(bool full)
{
    return SetFullScreen(full, int(m_presentParameters.BackBufferWidth), int(m_presentParameters.BackBufferHeight));
}

bool cD3D9BaseRenderer::ResizeBackBuffer(int width, int height)
{
    // A negative size turns into a huge unsigned number here, so it does not match an ordinary
    // back buffer and is refused by the next check.
    if (UINT(width) == m_presentParameters.BackBufferWidth && UINT(height) == m_presentParameters.BackBufferHeight)
        return true;
    if (width < 1 || height < 1)
        return false;
    if (m_presentParameters.Windowed == FALSE)
        SnapToDisplayMode(width, height);
    // Stored before the readiness check, so a size asked for while the device is lost is picked up
    // by OnDeviceNotReset, which resets with these parameters.
    m_presentParameters.BackBufferWidth = UINT(width);
    m_presentParameters.BackBufferHeight = UINT(height);
    if (m_device == nullptr || !m_deviceReady)
        return false;
    return ChangePresentPars(D3DPRESENT_PARAMETERS(m_presentParameters));
}

bool cD3D9BaseRenderer::SetVSync(bool enable)
{
    if (!m_supportsVSync || m_device == nullptr)
        return false;
    const bool previous = m_vsync;
    m_vsync = enable;
    const UINT interval = enable ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    // The device already presents so: no reset needed.
    if (interval == m_presentParameters.PresentationInterval)
        return previous;
    // The interval stays stored even if the reset fails, so a later reset applies it; the answer
    // is the previous setting either way.
    m_presentParameters.PresentationInterval = interval;
    ChangePresentPars(D3DPRESENT_PARAMETERS(m_presentParameters));
    return previous;
}

// ---- loss and reset --------------------------------------------------------------------------------------

void cD3D9BaseRenderer::FreeD3DData(bool keepManaged)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    TARVO_RENDERER_LOG(0, "FreeD3DData");
    DoSetRenderTarget(m_currentTarget);
    // The device holds references to what is bound, and Reset fails while default-pool objects are
    // alive, so bindings go before the objects are released.
    DoSetVertexBuffer(nullptr);
    DoSetIndexBuffer(nullptr);
    if (m_currentTarget)
        m_currentTarget->Release();
    ReleaseInterface(m_memorySurface);
    ReleaseInterface(m_resourceQuery);
    m_boundVertexDef = nullptr;
    m_boundVertexBuffer = nullptr;
    m_boundIndexBuffer = nullptr;
    for (int stage = 0; stage < m_stageCount && stage < kMaxTextureStages; ++stage)
        DoSetTexture(uint8_t(stage), nullptr);
    for (const std::shared_ptr<IRendererRes>& resource : TakeLiveResources())
    {
        // Direct3D restores managed objects itself from their system-memory copies, so they can
        // stay through a reset.
        if (keepManaged && resource->IsManaged())
            continue;
        resource->Release();
    }
}

bool cD3D9BaseRenderer::ChangePresentPars(const D3DPRESENT_PARAMETERS& parameters)
{
    if (m_device == nullptr)
        return false;
    FreeD3DData(true);
    TARVO_RENDERER_LOG(0, "Performing device reset ...");
    // Reset may write into the structure it is given, so it works on a copy, which replaces the
    // stored parameters on success.
    D3DPRESENT_PARAMETERS applied = parameters;
    // Set before ReloadResources, which does nothing while the device is not ready.
    m_deviceReady = TARVO_DX_CHECK(m_device->Reset(&applied));
    if (m_deviceReady)
    {
        m_presentParameters = applied;
        ReloadResources();
        m_adapterState = 0;
        m_resetRequested = false;
        return true;
    }
    TARVO_RENDERER_LOG(0, "Device reset failed");
    // The default-pool objects are already freed at this point and stay so until a later reset
    // succeeds and reloads them.
    m_needsReload = true;
    ValidateAdapter();
    return false;
}

void cD3D9BaseRenderer::ReloadResources()
{
    if (!m_deviceReady || m_device == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    TARVO_RENDERER_LOG(0, "Recreating resources ...");
    RecreateDefaultWindow();
    // The callback runs under the renderer lock and before the loop below, so render windows and
    // render textures are not yet remade when it is told.
    if (const std::shared_ptr<IRendererCallback> callback = m_callback.lock())
        callback->OnDeviceEvent(1);
    // The device forgot every state: all of them go again, with the viewport
    // and the projection, view and world transforms.
    SyncAppliedState(this);
    TARVO_DX_CHECK(m_device->SetMaterial(&m_material));
    m_device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    // Needs the default window remade above, and must come before SetViewport, which refuses a
    // rectangle outside the target.
    FitViewportToDeviceTarget();
    TARVO_DX_CHECK(m_device->SetViewport(&m_deviceViewport));
    for (const std::shared_ptr<IRendererRes>& resource : TakeLiveResources())
    {
        // The casts rely on GetType alone, so a class reporting one of these types must be the
        // matching Direct3D 9 class.
        if (resource->GetType() == ResourceType::RenderWindow)
            static_cast<cD3D9RenderWindow*>(resource.get())->Recreate();
        else if (resource->GetType() == ResourceType::RenderTexture)
            static_cast<cD3D9RenderTexture*>(resource.get())->Recreate();
    }
    if (m_resourceQuery == nullptr)
    {
        m_resourceStats = D3DDEVINFO_RESOURCEMANAGER{};
        // The query is optional: a device that refuses it leaves the pointer null and the reload
        // goes on.
        if (FAILED(m_device->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &m_resourceQuery)))
            m_resourceQuery = nullptr;
    }
    m_needsReload = false;
}

void cD3D9BaseRenderer::FitViewportToDeviceTarget()
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_device->GetRenderTarget(0, &surface)) || surface == nullptr)
        return;
    D3DSURFACE_DESC description{};
    const bool described = SUCCEEDED(surface->GetDesc(&description));
    // GetRenderTarget added a reference, given back here; the description is a copy and stays
    // usable.
    surface->Release();
    if (!described || description.Width == 0 || description.Height == 0)
        return;
    // Summed in 64 bits, since a large X plus the width could wrap in 32 bits and seem to fit.
    const uint64_t right = uint64_t{m_deviceViewport.X} + m_deviceViewport.Width;
    const uint64_t bottom = uint64_t{m_deviceViewport.Y} + m_deviceViewport.Height;
    if (m_deviceViewport.Width > 0 && m_deviceViewport.Height > 0 && right <= description.Width &&
        bottom <= description.Height)
        return;
    // A 1920x1080 viewport on a 1280x720 target becomes 0, 0, 1280, 720; the depth range is kept.
    // An empty viewport is replaced too.
    m_deviceViewport.X = 0;
    m_deviceViewport.Y = 0;
    m_deviceViewport.Width = description.Width;
    m_deviceViewport.Height = description.Height;
}

// ---- device state -------------------------------------------------------------------------------------

bool cD3D9BaseRenderer::SetHalfPixelOffset(bool enable)
{
    const bool previous = m_halfPixelOffset;
    if (enable != previous)
    {
        m_halfPixelOffset = enable;
        // The view matrix itself has not changed, so a flush of differences would not send it; it
        // is sent here to take up the new flag.
        DoSetViewTransform(m_applied.view);
    }
    return previous;
}

bool cD3D9BaseRenderer::OnDeviceNotReset()
{
    return ChangePresentPars(D3DPRESENT_PARAMETERS(m_presentParameters));
}

void cD3D9BaseRenderer::OnDeviceLost()
{
    // Frees now but does not reset: the device refuses that until it reports it can be reset, and
    // then OnDeviceNotReset does it.
    m_deviceReady = false;
    FinishFrame();
    TARVO_RENDERER_LOG(0, "Device is lost");
    FreeD3DData(true);
    ValidateAdapter();
}

} // namespace Tarvo
