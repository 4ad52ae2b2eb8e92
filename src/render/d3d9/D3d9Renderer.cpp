/*
 * Runs a Direct3D 9 device from loading its module to freeing it, and carries out the drawing,
 * target and resource work on it. CreateD3D9Renderer loads the module, Init then makes the
 * interface, the device and the first states, and Shutdown undoes this in reverse. Each frame goes
 * through BeginScene, the clears and draws, and EndScene, with the renderer's lock held from a
 * successful begin to the end. The common base prepares draws and clears and tracks resources;
 * this class sends the results to the device. The bound target is kept apart from the current one,
 * so a frame binds only when they differ.
 */
#include "render/d3d9/D3d9Renderer.h"

#include "platform/HostWindow.h"
#include "render/d3d9/D3d9Internal.h"
#include "render/d3d9/D3d9Resources.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
using namespace D3d9;

namespace
{
constexpr float kPi = 3.14159265358979323846f;
// Bounds the wait in BeginScene: a device that still asks for a reset after five rounds costs one
// frame instead of blocking the caller.
constexpr int kCooperativeRounds = 5;

// The device module, loaded by CreateD3D9Renderer and freed by Shutdown or a
// failed Init.
HMODULE g_module = nullptr;

// Clearing the handle makes a second call do nothing. Interfaces made from the module must be
// released first, because their code lives in it.
void UnloadModule()
{
    if (g_module != nullptr)
        FreeLibrary(g_module);
    g_module = nullptr;
}

// A new IDirect3D9 from the loaded module, or null.
IDirect3D9* CreateInterface()
{
    if (g_module == nullptr)
        return nullptr;
    // The entry point is looked up at run time. The caller owns the interface returned and has to
    // release it.
    const auto create = reinterpret_cast<PFN_Direct3DCreate9>(GetProcAddress(g_module, "Direct3DCreate9"));
    return create != nullptr ? create(D3D_SDK_VERSION) : nullptr;
}

const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}

// Names the failures CreateDevice logs; other codes come out as "Unknown".
const char* ErrorName(HRESULT result)
{
    switch (result)
    {
    case D3DERR_OUTOFVIDEOMEMORY:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case D3DERR_DEVICELOST:
        return "D3DERR_DEVICELOST";
    case D3DERR_NOTAVAILABLE:
        return "D3DERR_NOTAVAILABLE";
    case D3DERR_INVALIDCALL:
        return "D3DERR_INVALIDCALL";
    default:
        return "Unknown";
    }
}

} // namespace

// Gives null when there is no current renderer, when its type is not 0, or when it is of another
// class, so callers have to test the result.
cD3D9BaseRenderer* GetD3D9Renderer()
{
    cRendererCommon* renderer = GetCurrentRenderer();
    if (renderer == nullptr || renderer->GetRendererType() != 0)
        return nullptr;
    return dynamic_cast<cD3D9BaseRenderer*>(renderer);
}

// Has to come before Init, which uses the module but does not load it. An earlier module is
// dropped first, so one load is held at a time. Null means that d3d9.dll could not be loaded.
std::shared_ptr<IRenderer> CreateD3D9Renderer()
{
    UnloadModule();
    g_module = LoadLibraryA("d3d9.dll");
    if (g_module == nullptr)
        return nullptr;
    return std::make_shared<cD3D9Renderer>();
}

// Passes success through as true and logs a failure with its place, so callers can use the checked
// call directly as a condition.
bool cD3D9BaseRenderer::CheckDXCall(HRESULT result, const char* file, const char* function, int line)
{
    if (SUCCEEDED(result))
        return true;
    // "Class::Operation" out of a full signature ("bool Tarvo::Class::Operation(int)").
    std::string name = function != nullptr ? function : "";
    // Cuts at the first parenthesis, then after the last space, then drops the namespace: "bool
    // Tarvo::cD3D9BaseRenderer::CreateD3D()" ends as "cD3D9BaseRenderer::CreateD3D". The
    // parameters go first because they may hold spaces too.
    name = name.substr(0, name.find('('));
    name = name.substr(name.rfind(' ') == std::string::npos ? 0 : name.rfind(' ') + 1);
    if (name.rfind("Tarvo::", 0) == 0)
        name = name.substr(7);
    RendererLog(3, file, line, function, 0, "DirectX error in function '%s', line %d  (file %s)", name.c_str(), line,
                file);
    return false;
}

cD3D9BaseRenderer::cD3D9BaseRenderer() = default;

cD3D9BaseRenderer::~cD3D9BaseRenderer()
{
    // Names the class because virtual dispatch does not reach derived classes from a destructor.
    // After an explicit Shutdown it finds no device and leaves the module alone.
    cD3D9BaseRenderer::Shutdown();
}

// ---- device creation -------------------------------------------------------------------------------------

bool cD3D9BaseRenderer::CreateD3D()
{
    // An interface already held is kept; creating a second one would lose the reference to the
    // first.
    if (m_direct3d != nullptr)
        return true;
    if (g_module == nullptr)
    {
        TARVO_RENDERER_LOG(3, "Failed to load d3d9.dll module.");
        return false;
    }
    if (GetProcAddress(g_module, "Direct3DCreate9") == nullptr)
    {
        TARVO_RENDERER_LOG(3, "Failed to import \"Direct3DCreate9\" from d3d9.dll module.");
        // After this the module is gone, so another attempt has to start from CreateD3D9Renderer
        // again.
        UnloadModule();
        return false;
    }
    m_direct3d = CreateInterface();
    if (m_direct3d == nullptr)
        UnloadModule();
    return m_direct3d != nullptr;
}

// Makes one attempt with the present parameters, which have to be filled beforehand. Init calls it
// again with weaker modes after a failure, so a failure is logged and leaves no other trace.
bool cD3D9BaseRenderer::CreateDevice(DWORD flags, UINT adapter, D3DDEVTYPE type)
{
    TARVO_RENDERER_LOG(1, "CreateDevice with %08X , %d , %dx%d , Format 0x%08X , %08X", flags, int(adapter),
                       int(m_presentParameters.BackBufferWidth), int(m_presentParameters.BackBufferHeight),
                       unsigned(m_presentParameters.BackBufferFormat), unsigned(type));
    const HRESULT result = m_direct3d->CreateDevice(adapter, type, m_window, flags, &m_presentParameters, &m_device);
    if (FAILED(result))
    {
        // The rest of the class takes a non-null pointer to mean a live device, so a failed
        // attempt must leave null.
        m_device = nullptr;
        TARVO_RENDERER_LOG(3, "    Error : %s", ErrorName(result));
        return false;
    }
    return true;
}

// Starts from adapter 0 with hardware vertex processing and changes that only for a PerfHUD
// adapter or missing hardware T&L. The capabilities must have been read before, since
// m_supportsHardwareTnL decides the flags.
void cD3D9BaseRenderer::SelectDeviceInitMode(DWORD& flags, UINT& adapter, D3DDEVTYPE& type)
{
    flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    adapter = 0;
    type = D3DDEVTYPE_HAL;
    const UINT count = m_direct3d->GetAdapterCount();
    for (UINT index = 0; index < count; ++index)
    {
        D3DADAPTER_IDENTIFIER9 identifier{};
        D3DDISPLAYMODE mode{};
        m_direct3d->GetAdapterIdentifier(index, 0, &identifier);
        m_direct3d->GetAdapterDisplayMode(index, &mode);
        // Forces a terminator, so that the log and the search below stop inside the array even if
        // the query filled it or failed.
        identifier.Description[sizeof(identifier.Description) - 1] = '\0';
        TARVO_RENDERER_LOG(0, "Enumerating %d - %s , Format 0x%08X , @%dHz", int(index), identifier.Description,
                           unsigned(mode.Format), int(mode.RefreshRate));
        // The PerfHUD profiler shows up as an adapter of its own and is reached by asking for the
        // reference type on it. The first match ends the search.
        if (std::strstr(identifier.Description, "PerfHUD") != nullptr)
        {
            adapter = index;
            type = D3DDEVTYPE_REF;
            break;
        }
    }
    if (!m_supportsHardwareTnL)
    {
        TARVO_RENDERER_LOG(1, "Driver does'n support hardware T&L - using software mode");
        // Replaces the flag instead of adding to it: Direct3D accepts just one vertex processing
        // mode per device.
        flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    // Added last, so that it holds for both modes chosen above.
    flags |= D3DCREATE_MULTITHREADED;
}

void cD3D9BaseRenderer::LogCapabilities()
{
    TARVO_RENDERER_LOG(1, "Direct3D 9 Info:");
    TARVO_RENDERER_LOG(1, "  Vsync support:      %s", YesNo(m_supportsVSync));
    TARVO_RENDERER_LOG(1, "  NPOT support:       %s", YesNo(m_supportsNonPow2));
    TARVO_RENDERER_LOG(1, "  Stage color support:%s", YesNo(m_stageConstantSupported));
    TARVO_RENDERER_LOG(1, "  Max texture width:  %d", int(m_caps.MaxTextureWidth));
    TARVO_RENDERER_LOG(1, "  Max texture height: %d", int(m_caps.MaxTextureHeight));
    TARVO_RENDERER_LOG(1, "  Max multitexture:   %d", m_stageCount);
    TARVO_RENDERER_LOG(1, "  Max render targets: %d", m_renderTargetCount);
    TARVO_RENDERER_LOG(1, "  Hardware T&L:       %s", YesNo(m_supportsHardwareTnL));
    TARVO_RENDERER_LOG(1, "  Vertex color:       %s", YesNo(m_supportsVertexColor));
}

void cD3D9BaseRenderer::LogAdapter()
{
    D3DADAPTER_IDENTIFIER9 identifier{};
    if (FAILED(m_direct3d->GetAdapterIdentifier(m_adapter, 0, &identifier)))
        return;
    identifier.DeviceName[sizeof(identifier.DeviceName) - 1] = '\0';
    identifier.Description[sizeof(identifier.Description) - 1] = '\0';
    identifier.Driver[sizeof(identifier.Driver) - 1] = '\0';
    // Each half of the driver version packs two 16-bit numbers. A high part of 0x001E000F, for
    // example, prints as 30.15.
    const DWORD high = DWORD(identifier.DriverVersion.HighPart);
    const DWORD low = identifier.DriverVersion.LowPart;
    TARVO_RENDERER_LOG(1, "Direct3D 9 Adapter info:");
    TARVO_RENDERER_LOG(1, "  Display:            %s", identifier.DeviceName);
    TARVO_RENDERER_LOG(1, "  Device:             %s", identifier.Description);
    TARVO_RENDERER_LOG(1, "  Driver:             %s", identifier.Driver);
    TARVO_RENDERER_LOG(1, "  Version:            %d.%d.%d.%d", int(high >> 16), int(high & 0xFFFF),
                       int(low >> 16), int(low & 0xFFFF));
    TARVO_RENDERER_LOG(1, "  Vendor ID:          0x%04x", unsigned(identifier.VendorId));
    TARVO_RENDERER_LOG(1, "  Device ID:          0x%04x", unsigned(identifier.DeviceId));
    TARVO_RENDERER_LOG(1, "  SubSys ID:          0x%04x", unsigned(identifier.SubSysId));
    TARVO_RENDERER_LOG(1, "  Revision ID:        0x%04x", unsigned(identifier.Revision));
}

// Brings the renderer up in a fixed order: window, interface, capabilities, present parameters,
// device, then first states. The module must already be loaded by CreateD3D9Renderer. A failure
// from the capability query on releases the interface and the module, so nothing half-made stays
// behind.
bool cD3D9BaseRenderer::Init(const OsData* window, int width, int height)
{
    const auto* description = dynamic_cast<const OsWinData*>(window);
    if (description == nullptr || description->hwnd == nullptr)
    {
        TARVO_RENDERER_LOG(3, "Failed to create device: no window");
        return false;
    }
    // Refused early: the sizes are converted to unsigned below, where a negative one would turn
    // huge, and the height divides the aspect ratio.
    if (width < 1 || height < 1)
    {
        TARVO_RENDERER_LOG(3, "Failed to create device: back buffer of %dx%d", width, height);
        return false;
    }
    m_window = description->hwnd;
    Os::FocusWindow(m_window);
    if (!CreateD3D())
        return false;

    // Capabilities.
    if (!TARVO_DX_CHECK(m_direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &m_caps)))
    {
        // The interface goes before the module that holds its code.
        ReleaseInterface(m_direct3d);
        UnloadModule();
        TARVO_RENDERER_LOG(3, "Failed to create device ");
        return false;
    }
    // At least one stage is kept even if the driver reports 0, because stage 0 is set up below;
    // the upper end is the engine's own limit.
    m_stageCount = std::clamp(int(m_caps.MaxSimultaneousTextures), 1, kMaxTextureStages);
    // The smaller side counts, so a texture within this limit fits in both directions.
    m_maxTextureSize = int(std::min(m_caps.MaxTextureWidth, m_caps.MaxTextureHeight));
    m_renderTargetCount = int(m_caps.NumSimultaneousRTs);
    // Support that holds only under conditions counts as none: both bits must be clear. A device
    // that sets just one of them gets sizes rounded up to powers of two.
    m_supportsNonPow2 = (m_caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) == 0;
    m_supportsHardwareTnL = (m_caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    m_supportsVSync = (m_caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE) != 0;
    m_supportsColorCursor = (m_caps.CursorCaps & D3DCURSORCAPS_COLOR) != 0;
    m_supportsLowResCursor = (m_caps.CursorCaps & D3DCURSORCAPS_LOWRES) != 0;
    m_stageConstantSupported = (m_caps.PrimitiveMiscCaps & D3DPMISCCAPS_PERSTAGECONSTANT) != 0;
    m_supportsVertexColor = true;
    LogCapabilities();

    // Present parameters.
    m_presentParameters = D3DPRESENT_PARAMETERS{};
    m_presentParameters.BackBufferWidth = UINT(width);
    m_presentParameters.BackBufferHeight = UINT(height);
    m_presentParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    m_presentParameters.BackBufferCount = 1;
    m_presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_presentParameters.hDeviceWindow = m_window;
    m_presentParameters.Windowed = TRUE;
    m_presentParameters.EnableAutoDepthStencil = m_depthBuffer ? TRUE : FALSE;
    m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    // One present per refresh is asked for only where the driver lists it, since device creation
    // can fail on an interval that is not supported. m_vsync records the outcome.
    m_presentParameters.PresentationInterval =
        m_supportsVSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    m_vsync = m_supportsVSync;

    // The device, with the software and reference fallbacks.
    DWORD flags = 0;
    UINT adapter = 0;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    SelectDeviceInitMode(flags, adapter, type);
    // Tries the selected mode, then software vertex processing on adapter 0, then the reference
    // device there. m_adapter must name the adapter that worked, because the identity, mode and
    // validation queries use it later.
    if (CreateDevice(flags, adapter, type))
        m_adapter = adapter;
    else if (CreateDevice(D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0, D3DDEVTYPE_HAL))
    {
        TARVO_RENDERER_LOG(3, "Failed to create hardware device - using software instead (HAL)");
        m_adapter = 0;
    }
    else if (CreateDevice(D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0, D3DDEVTYPE_REF))
    {
        TARVO_RENDERER_LOG(3, "Failed to create hardware device - using software instead (REF)");
        m_adapter = 0;
    }
    else
    {
        ReleaseInterface(m_direct3d);
        UnloadModule();
        TARVO_RENDERER_LOG(3, "Failed to create device ");
        return false;
    }

    TARVO_RENDERER_LOG(1, "Device created !");
    m_device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    // Set before the first states and targets are sent, because DoSetRenderTarget, Clear and Draw
    // do nothing on a device that is not ready.
    m_deviceReady = true;
    m_needsReload = false;
    m_adapterState = 0;
    // Comes before resources are made: textures look up the current renderer to load plain images
    // and to be counted.
    SetCurrentRenderer(this);

    D3DADAPTER_IDENTIFIER9 identifier{};
    if (SUCCEEDED(m_direct3d->GetAdapterIdentifier(m_adapter, 0, &identifier)))
    {
        identifier.DeviceName[sizeof(identifier.DeviceName) - 1] = '\0';
        // This name and the monitor read next are what ValidateAdapter later compares with to
        // notice that the adapter has changed.
        m_adapterName = identifier.DeviceName;
    }
    m_monitor = m_direct3d->GetAdapterMonitor(m_adapter);

    InitStageStates();
    CheckDisplayModes();

    // The first transforms.
    matrix4 projection;
    // The field of view is kPi / 4, or 45 degrees, and the aspect ratio is that of the back
    // buffer, 1.33 for 800x600. The height test at the top keeps this division valid.
    if (!MakePerspectiveLH(projection, kPi / 4.0f, float(width) / float(height), 0.001f, 1000.0f))
        projection = matrix4();
    SetProjTransform(projection);
    SetDefaultView();
    SetWorldTransform(matrix4());

    // Makes the window target and its surfaces; BeginScene falls back to this target when there is
    // no current one.
    RecreateDefaultWindow();
    DoEnableAlphaBlend(true);
    DoEnableZBuffer(false);

    SetViewport(0, 0, width, height);
    // Mirrors what the device holds, while SetViewport above records what the engine wants. Both
    // start as the whole back buffer with the full depth range 0 to 1.
    m_deviceViewport = D3DVIEWPORT9{0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f};
    TARVO_DX_CHECK(m_device->SetViewport(&m_deviceViewport));

    DoSetMinFilter(0, TextureFilter::Linear);
    DoSetMagFilter(0, TextureFilter::Linear);
    TARVO_DX_CHECK(m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_ANISOTROPIC));
    m_material = D3DMATERIAL9{};
    // White material ambient times the white ambient light set below gives 1.0 in each channel, so
    // lit geometry shows at full brightness even without a light source.
    m_material.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    TARVO_DX_CHECK(m_device->SetMaterial(&m_material));
    TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu));

    LogAdapter();

    m_resourceStats = D3DDEVINFO_RESOURCEMANAGER{};
    // The query is optional. A null pointer makes EndScene skip the resource statistics, and Init
    // still succeeds.
    if (FAILED(m_device->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &m_resourceQuery)))
        m_resourceQuery = nullptr;
    TARVO_RENDERER_LOG(1, "Resource query %s", m_resourceQuery != nullptr ? "created" : "can't be created");

    TARVO_RENDERER_LOG(1, "Available display modes : ");
    for (const SMode& mode : m_modes)
        TARVO_RENDERER_LOG(1, "  %dx%d @%d", int(mode.width), int(mode.height), int(mode.refresh));

    // Every state the engine keeps reaches the device now, the samplers of
    // every stage included; from here on only differences are sent.
    SyncAppliedState(this);
    return true;
}

// Adds the adapter's modes to a list kept sorted by key. The list has to be empty or already in
// that order; both callers here pass an empty one.
void cD3D9BaseRenderer::EnumAdapterModes(IDirect3D9* direct3d, UINT adapter, std::vector<SMode>& modes)
{
    const auto key = [](const SMode& mode)
    {
        // Sorts by falling refresh rate, then rising width, then rising height. 144 Hz gives 2048
        // - 144 = 1904 and 60 Hz gives 1988, so the 144 Hz modes come first whatever their size.
        return (uint64_t(2048u - mode.refresh) << 32) | (uint64_t(mode.width) << 16) | uint64_t(mode.height);
    };
    const UINT count = direct3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8);
    for (UINT index = 0; index < count; ++index)
    {
        D3DDISPLAYMODE mode{};
        if (FAILED(direct3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, index, &mode)))
            continue;
        const SMode record{uint16_t(mode.Width), uint16_t(mode.Height), uint16_t(mode.RefreshRate)};
        // Finds the first entry that does not sort before the new one. Equal modes are kept as
        // separate entries.
        const auto at = std::find_if(modes.begin(), modes.end(),
                                     [&](const SMode& other) { return key(other) >= key(record); });
        modes.insert(at, record);
    }
}

// Refills m_modes for the adapter in use. On failure the list stays empty and the renderer goes on
// without it.
void cD3D9BaseRenderer::CheckDisplayModes()
{
    m_modes.clear();
    // A separate interface is used because an IDirect3D9 describes the adapters as they were when
    // it was created.
    IDirect3D9* direct3d = CreateInterface();
    if (direct3d == nullptr)
    {
        TARVO_RENDERER_LOG(3, "CheckDisplayModes failed: can't create additional D3D");
        return;
    }
    EnumAdapterModes(direct3d, m_adapter, m_modes);
    direct3d->Release();
}

// Needs the loaded module but no device. Entries are appended to what the caller's list already
// holds, and false leaves the list untouched.
bool cD3D9BaseRenderer::EnumDisplayModes(std::vector<SDisplayMode>& modes)
{
    IDirect3D9* direct3d = CreateInterface();
    if (direct3d == nullptr)
        return false;
    const UINT adapters = direct3d->GetAdapterCount();
    for (UINT adapter = 0; adapter < adapters; ++adapter)
    {
        // A fresh list per adapter keeps each adapter's modes together; the sort key does not
        // contain the adapter.
        std::vector<SMode> list;
        EnumAdapterModes(direct3d, adapter, list);
        for (const SMode& mode : list)
            modes.push_back(SDisplayMode{uint16_t(adapter), mode.refresh, mode.width, mode.height});
    }
    direct3d->Release();
    return true;
}

// Releases what was made from the device before the device, and the device before the interface.
// The pointers are cleared on the way, so a repeated call has nothing left to release. m_lock is
// recursive, so a caller that already holds it may call this.
void cD3D9BaseRenderer::ReleaseDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ReleaseInterface(m_memorySurface);
    ReleaseInterface(m_resourceQuery);
    if (m_boundTarget)
        m_boundTarget->Release();
    m_boundTarget.reset();
    // These record what is set on the device. Kept beyond its life, they would make a new device
    // look as if the objects were already bound to it.
    m_boundVertexDef = nullptr;
    m_boundVertexBuffer = nullptr;
    m_boundIndexBuffer = nullptr;
    std::fill(std::begin(m_boundTextures), std::end(m_boundTextures), nullptr);
    ReleaseInterface(m_device);
    ReleaseInterface(m_direct3d);
    m_deviceReady = false;
}

bool cD3D9BaseRenderer::Shutdown()
{
    Lock();
    if (m_device != nullptr)
    {
        // The renderer's own device objects go first, while the device still exists; the resources
        // tracked by the base follow.
        ReleaseInterface(m_memorySurface);
        ReleaseInterface(m_resourceQuery);
        if (m_boundTarget)
            m_boundTarget->Release();
        m_boundTarget.reset();
    }
    // Every resource gives its device objects back before the device goes.
    cRendererCommon::Shutdown();
    // Read before ReleaseDevice clears both pointers. A renderer that was already shut down must
    // not unload the module, which CreateD3D9Renderer may since have loaded for the next one.
    const bool hadDevice = m_device != nullptr || m_direct3d != nullptr;
    ReleaseDevice();
    if (hadDevice)
        UnloadModule();
    Unlock();
    return true;
}

// ---- adapter ------------------------------------------------------------------------------------------

int cD3D9BaseRenderer::ValidateAdapter()
{
    // Answers 0 for an unchanged adapter, 1 for a changed one and 2 when there is none or no
    // interface can be made. A stored 1 is returned at once, so the change is not logged again on
    // each call.
    if (m_adapterState == 1)
        return 1;
    // A new interface sees the adapters present now; the one held since Init still shows the old
    // set.
    IDirect3D9* direct3d = CreateInterface();
    if (direct3d == nullptr)
        return 2;
    const UINT count = direct3d->GetAdapterCount();
    std::string name;
    HMONITOR monitor = 0;
    int state = 0;
    if (m_adapter < count)
    {
        D3DADAPTER_IDENTIFIER9 identifier{};
        if (SUCCEEDED(direct3d->GetAdapterIdentifier(m_adapter, 0, &identifier)))
        {
            identifier.DeviceName[sizeof(identifier.DeviceName) - 1] = '\0';
            name = identifier.DeviceName;
        }
        monitor = m_direct3d != nullptr ? m_direct3d->GetAdapterMonitor(m_adapter) : 0;
        // Name and monitor must both match what Init recorded. A failed identifier query leaves
        // the name empty, which differs from a recorded name and so counts as a change.
        state = name == m_adapterName && monitor == m_monitor ? 0 : 1;
    }
    else
        state = count > 0 ? 1 : 2;
    direct3d->Release();
    if (state != 0)
    {
        TARVO_RENDERER_LOG(3, "Video adapter isn't valid anymore !");
        TARVO_RENDERER_LOG(3, "    Cur Adapters count %d", int(count));
        TARVO_RENDERER_LOG(3, "    Old Adapter : %d - %s ( 0x%08X )", int(m_adapter), m_adapterName.c_str(),
                           unsigned(m_monitor));
        if (m_adapter < count)
            TARVO_RENDERER_LOG(3, "    Cur Adapter : %d - %s ( 0x%08X )", int(m_adapter),
                               name.empty() ? "<NO NAME>" : name.c_str(), unsigned(monitor));
        if (count == 0)
            TARVO_RENDERER_LOG(3, "There is no available video adapters");
    }
    m_adapterState = state;
    // A reset is requested only when an adapter remains to move to; state 2 has none, and
    // BeginScene breaks off while a request stands.
    m_resetRequested = state == 1;
    return state;
}

// ---- frame -----------------------------------------------------------------------------------------------

bool cD3D9BaseRenderer::BeginScene()
{
    // The lock outlives this call when a scene is begun, and EndScene gives it back. Each path
    // that begins no scene has to unlock before it returns, or other threads would stay shut out.
    Lock();
    const RenderProfileScope scope("cD3D9BaseRenderer::BeginScene");
    if (m_device == nullptr)
    {
        Unlock();
        return false;
    }
    // Starts as lost, so that leaving the loop at once for a requested reset counts as not ready
    // and the call answers false.
    HRESULT result = D3DERR_DEVICELOST;
    for (int round = 0; round < kCooperativeRounds; ++round)
    {
        if (IsResetRequested())
            break;
        result = m_device->TestCooperativeLevel();
        if (result == D3D_OK)
            break;
        if (result == D3DERR_DEVICENOTRESET)
        {
            // Gives the handler a chance to reset the device, then the next round tests it again.
            OnDeviceNotReset();
            continue;
        }
        // Lost: this frame draws nothing and its EndScene answers false.
        OnDeviceLost();
        Unlock();
        // Answers true with the lock already released and no scene begun. EndScene therefore
        // returns at its scene test, without a second unlock.
        return true;
    }
    m_deviceReady = result == D3D_OK;
    // A second begin inside an open scene is refused, and only the lock taken by this call is
    // released.
    if (!m_deviceReady || IsSceneOpen())
    {
        Unlock();
        return false;
    }
    // Runs once the device is known to work and before a target is bound, so the frame starts with
    // its resources back.
    if (m_needsReload)
        ReloadResources();
    // The current target, which may be a render texture: the front end sets
    // a pass's target before it begins the scene, so binding the window here
    // would draw every render-texture pass into the window.
    std::shared_ptr<IRenderTarget> target = m_currentTarget ? m_currentTarget : m_mainTarget;
    // Binding is skipped when the target has not changed. DoSetRenderTarget can leave nothing
    // bound, which is why m_boundTarget is tested next and not target.
    if (target != m_boundTarget)
        DoSetRenderTarget(target);
    if (!m_boundTarget || !m_boundTarget->BeginRender())
    {
        Unlock();
        return false;
    }
    StartFrame();
    return true;
}

bool cD3D9BaseRenderer::EndScene()
{
    const RenderProfileScope scope("cD3D9BaseRenderer::EndScene");
    // Returns without unlocking: with no open scene, BeginScene has already released the lock.
    if (m_device == nullptr || !IsSceneOpen())
        return false;
    if (!m_boundTarget || !m_boundTarget->EndRender())
    {
        // The scene cannot stay open: the next frame could never begin.
        FinishFrame();
        Unlock();
        return false;
    }
    // The developer's debug key: Ctrl+T held while a frame ends.
    if (Os::AreControlAndLetterHeld('T'))
        OnDebugKey();
    if (m_resourceQuery != nullptr)
    {
        const RenderProfileScope query("Resource Query");
        m_resourceQuery->Issue(D3DISSUE_END);
        // Waits in place until the figures are ready. S_FALSE means not yet, and a result of any
        // other kind, an error included, ends the loop. The flush flag sends the queued commands
        // on, without which the wait might not end.
        while (m_resourceQuery->GetData(&m_resourceStats, sizeof(m_resourceStats), D3DGETDATA_FLUSH) == S_FALSE)
        {
        }
        const auto copy = [](const D3DRESOURCESTATS& from, SResourceManagerStats& to)
        {
            // The values are matched by position, so their order has to follow the fields of
            // SResourceManagerStats.
            to = SResourceManagerStats{uint32_t(from.bThrashing), from.ApproxBytesDownloaded, from.NumEvicts,
                                       from.NumVidCreates,        from.LastPri,
                                       from.NumUsed,              from.NumUsedInVidMem,
                                       from.WorkingSet,           from.WorkingSetBytes,
                                       from.TotalManaged,         from.TotalBytes};
        };
        copy(m_resourceStats.stats[D3DRTYPE_TEXTURE], m_stats.textureManager);
        copy(m_resourceStats.stats[D3DRTYPE_VERTEXBUFFER], m_stats.vertexBufferManager);
        copy(m_resourceStats.stats[D3DRTYPE_INDEXBUFFER], m_stats.indexBufferManager);
        m_stats.valid = 1;
    }
    // Shown only after EndRender has succeeded, and before FinishFrame closes the frame's
    // bookkeeping.
    m_boundTarget->FlipBuffer();
    FinishFrame();
    Unlock();
    return true;
}

void cD3D9BaseRenderer::Clear(bool color, bool depth)
{
    if (!m_deviceReady)
        return;
    // The common part may decline the clear, in which case the device is not touched.
    if (!PrepareClear(color, depth, m_depthBuffer, this))
        return;
    DWORD flags = 0;
    if (color)
        flags |= D3DCLEAR_TARGET;
    // Direct3D refuses a depth clear on a target without a depth buffer, and the colour clear in
    // the same call would be lost with it.
    if (depth && m_depthBuffer)
        flags |= D3DCLEAR_ZBUFFER;
    // Channels are truncated: alpha 1.0, red 0.5 and no green or blue pack to 0xFF7F0000, since
    // 127.5 becomes 127.
    const D3DCOLOR packed = PackColor(m_applied.clearColor);
    // With no rectangles given, Direct3D clears the current viewport, which may be smaller than
    // the target.
    TARVO_DX_CHECK(m_device->Clear(0, nullptr, flags, packed, 1.0f, 0));
}

// The common path of the four render calls. PrepareDraw turns the request into the range held in
// call, and the device gets that range, not the arguments. For a whole draw the callers pass 0 for
// first and count.
bool cD3D9BaseRenderer::Draw(int kind, int first, int primitiveCount, bool indexed, bool whole, int baseVertex,
                             int vertexCount)
{
    if (!m_deviceReady)
        return false;
    SDrawCall call;
    if (!PrepareDraw(kind, first, primitiveCount, indexed, whole, this, call))
        return false;
    // A kind other than the triangle list is drawn as a line list.
    const D3DPRIMITIVETYPE type = kind == PrimitiveType::TriangleList ? D3DPT_TRIANGLELIST : D3DPT_LINELIST;
    // Here call.first is a position in the index buffer, and Direct3D adds baseVertex to each
    // index read. A negative vertexCount is held at 0, because as unsigned -1 would become
    // 4294967295.
    if (indexed)
        return TARVO_DX_CHECK(m_device->DrawIndexedPrimitive(type, baseVertex, 0, UINT(std::max(vertexCount, 0)),
                                                             UINT(call.first), UINT(call.primitiveCount)));
    // Without indices, call.first is the first vertex itself.
    return TARVO_DX_CHECK(m_device->DrawPrimitive(type, UINT(call.first), UINT(call.primitiveCount)));
}

void cD3D9BaseRenderer::RenderIndexed(int kind, int baseVertex, int vertexCount, int startIndex, int primitiveCount)
{
    Draw(kind, startIndex, primitiveCount, true, false, baseVertex, vertexCount);
}

// Leaves the index range to PrepareDraw, while the vertex window still comes from the caller.
void cD3D9BaseRenderer::RenderIndexed(int kind, int baseVertex, int vertexCount)
{
    Draw(kind, 0, 0, true, true, baseVertex, vertexCount);
}

void cD3D9BaseRenderer::Render(int kind, int startVertex, int primitiveCount)
{
    Draw(kind, startVertex, primitiveCount, false, false, 0, 0);
}

void cD3D9BaseRenderer::Render(int kind)
{
    Draw(kind, 0, 0, false, true, 0, 0);
}

// ---- resource creation -----------------------------------------------------------------------------------

cTexture* cD3D9BaseRenderer::MakeDeviceTexture()
{
    return new cD3D9Texture();
}

std::shared_ptr<IVertexDef> cD3D9BaseRenderer::CreateVertexDef(int format)
{
    // Held over both the lookup and the insertion, so two threads asking for the same format
    // cannot each make a definition.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_vertexDefs.find(format);
    if (found != m_vertexDefs.end())
        return found->second;
    // Definitions are shared: further requests for the format return this same object, and the map
    // keeps it alive between them.
    std::shared_ptr<IVertexDef> definition = WrapResource(new cD3D9VertexDef(format));
    m_vertexDefs.emplace(format, definition);
    RegisterResource(definition);
    return definition;
}

std::shared_ptr<IVertexBuffer> cD3D9BaseRenderer::CreateVertexBuffer(int format, int count)
{
    // Buffers of the same format share one definition through the cache.
    return CreateVertexBuffer(CreateVertexDef(format), count);
}

std::shared_ptr<IVertexBuffer> cD3D9BaseRenderer::CreateVertexBuffer(const std::shared_ptr<IVertexDef>& definition,
                                                                     int count)
{
    if (!definition)
        return nullptr;
    std::shared_ptr<cD3D9VertexBuffer> buffer = WrapResource(new cD3D9VertexBuffer());
    // Created before it is registered, so a failed buffer stays out of the renderer's resource
    // list and is dropped with the local pointer.
    if (!buffer->Create(definition, count))
    {
        TARVO_RENDERER_LOG(3, "Failed to create a vertex buffer of %d vertices (format 0x%X)", count,
                           unsigned(definition->GetFormat()));
        return nullptr;
    }
    // The lock covers only the registration, not the creation above.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RegisterResource(buffer);
    return buffer;
}

std::shared_ptr<IIndexBuffer> cD3D9BaseRenderer::CreateIndexBuffer(int count, bool indices32)
{
    std::shared_ptr<cD3D9IndexBuffer> buffer = WrapResource(new cD3D9IndexBuffer());
    // The width is fixed here for the buffer's life as seen by callers: 32-bit indices when the
    // flag is set, 16-bit ones otherwise.
    if (!buffer->Create(count, indices32))
    {
        TARVO_RENDERER_LOG(3, "Failed to create an index buffer of %d indices (%d bits)", count,
                           indices32 ? 32 : 16);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RegisterResource(buffer);
    return buffer;
}

std::shared_ptr<IRenderTarget> cD3D9BaseRenderer::CreateRenderWindow(const OsData* window)
{
    const auto* description = dynamic_cast<const OsWinData*>(window);
    if (description == nullptr || description->hwnd == nullptr)
    {
        TARVO_RENDERER_LOG(3, "Failed to create a render window: no window");
        return nullptr;
    }
    // The false sets this window apart from the device's own, which RecreateDefaultWindow makes
    // with true.
    std::shared_ptr<cD3D9RenderWindow> target = WrapResource(new cD3D9RenderWindow(description->hwnd, false));
    // Width and height 0: the swap chain takes the window's drawable size.
    if (!target->Create(0, 0))
    {
        TARVO_RENDERER_LOG(3, "Failed to create a render window");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RegisterResource(target);
    return target;
}

std::shared_ptr<IRenderTarget> cD3D9BaseRenderer::CreateRenderTexture(int width, int height, const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    // Names identify resources, so a taken one is refused before anything is created. An empty or
    // null name skips the test and gets a generated one below.
    if (!wanted.empty() && FindNamedResource(wanted))
    {
        TARVO_RENDERER_LOG(3, "Failed to create render texture %s: the name is in use", wanted.c_str());
        return nullptr;
    }
    std::shared_ptr<cD3D9RenderTexture> target = WrapResource(new cD3D9RenderTexture());
    // The downcast holds because the wrapped object is created as a cD3D9Texture in this same
    // expression.
    std::shared_ptr<cD3D9Texture> texture = std::static_pointer_cast<cD3D9Texture>(WrapTexture(new cD3D9Texture()));
    if (!target->Init(width, height, texture))
    {
        TARVO_RENDERER_LOG(3, "Failed to create render texture (%dx%d)", width, height);
        return nullptr;
    }
    // Has to come before the registration, which files the texture under GetName().
    texture->SetName(wanted.empty() ? MakeDynamicResourceName() : wanted);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Target and texture are registered separately, as each holds device objects that must be
    // released before the device.
    RegisterResource(target);
    RegisterTextureName(texture, texture->GetName());
    RegisterResource(texture);
    return target;
}

std::shared_ptr<cD3D9Texture> cD3D9BaseRenderer::CreateEmptyTexture(int width, int height, const std::string& name)
{
    std::shared_ptr<cD3D9Texture> texture = std::static_pointer_cast<cD3D9Texture>(WrapTexture(new cD3D9Texture()));
    // Null pixels ask for a texture without a source picture. A failure returns null with nothing
    // registered.
    if (!texture->CreateFromPixels(width, height, nullptr, TextureFormat::A8R8G8B8))
        return nullptr;
    texture->SetName(name.empty() ? MakeDynamicResourceName() : name);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RegisterTextureName(texture, texture->GetName());
    RegisterResource(texture);
    return texture;
}

// ---- targets ---------------------------------------------------------------------------------------------

void cD3D9BaseRenderer::RecreateDefaultWindow()
{
    // The first call makes the window target and uses it in all three roles. Later calls keep the
    // object, so pointers to it stay valid, and only create its surfaces again.
    if (!m_currentTarget)
    {
        std::shared_ptr<cD3D9RenderWindow> window = WrapResource(new cD3D9RenderWindow(m_window, true));
        m_currentTarget = window;
        m_mainTarget = window;
        m_boundTarget = window;
        RegisterResource(window);
    }
    // The device window, even while a render texture is the current target.
    auto* window = dynamic_cast<cD3D9RenderWindow*>(m_currentTarget.get());
    // The current target may also be a render texture or a window from CreateRenderWindow. Neither
    // may take the back buffer's size, so the main target is tried instead.
    if (window == nullptr || !window->IsDeviceWindow())
        window = dynamic_cast<cD3D9RenderWindow*>(m_mainTarget.get());
    if (window != nullptr)
        window->Create(int(m_presentParameters.BackBufferWidth), int(m_presentParameters.BackBufferHeight));
}

void cD3D9BaseRenderer::OnRenderTargetReleased(cD3D9RenderTarget* target)
{
    // A released current target is unbound rather than bound again: still
    // counted as bound, it would never be sent to the device once its
    // surfaces are made anew, and frames would go to its old surface.
    if (m_boundTarget.get() == target)
        m_boundTarget = m_currentTarget.get() == target ? nullptr : m_currentTarget;
}

// Makes the target the bound one and sends its colour surface to the device. Without a ready
// device or a surface it is only remembered as bound.
void cD3D9BaseRenderer::DoSetRenderTarget(const std::shared_ptr<IRenderTarget>& target)
{
    if (m_device == nullptr)
        return;
    m_statesDirty = true;
    // A target of another class leaves nothing bound, which BeginScene reports as failure. The
    // check also makes the static cast below valid.
    m_boundTarget = dynamic_cast<cD3D9RenderTarget*>(target.get()) != nullptr ? target : nullptr;
    auto* bound = static_cast<cD3D9RenderTarget*>(m_boundTarget.get());
    if (bound == nullptr || bound->GetColorSurface() == nullptr || !m_deviceReady)
        return;
    TARVO_DX_CHECK(m_device->SetRenderTarget(0, bound->GetColorSurface()));
    // Binding a target resets the device viewport to the whole target; the
    // viewport last sent goes back when it fits the target (its far edges
    // summed wide: near the end of the int range the sum would overflow).
    m_deviceViewport.X = 0;
    m_deviceViewport.Y = 0;
    m_deviceViewport.Width = bound->GetWidth();
    m_deviceViewport.Height = bound->GetHeight();
    // On a 512x512 target, a viewport at 256,0 of 256x256 ends at 512 and is sent again. One of
    // 800x600 does not fit, and the whole target stays in force.
    const int* wanted = m_applied.viewport;
    if (wanted[0] >= 0 && wanted[1] >= 0 && wanted[2] > 0 && wanted[3] > 0 &&
        int64_t(wanted[0]) + wanted[2] <= int64_t(bound->GetWidth()) &&
        int64_t(wanted[1]) + wanted[3] <= int64_t(bound->GetHeight()))
        DoSetViewport(wanted[0], wanted[1], wanted[2], wanted[3]);
}

// Keeps one system-memory surface and reuses it while format and size match exactly, as Direct3D
// demands when render target data is copied into it. The renderer keeps the reference: callers
// must not release the surface, and it is gone after a call with another size or format.
IDirect3DSurface9* cD3D9BaseRenderer::GetMemorySurface(D3DFORMAT format, uint32_t width, uint32_t height)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_memorySurface != nullptr)
    {
        D3DSURFACE_DESC description{};
        if (SUCCEEDED(m_memorySurface->GetDesc(&description)) && description.Format == format &&
            description.Width == width && description.Height == height)
            return m_memorySurface;
        // A surface that does not match is released first, since the pointer holds just one.
        ReleaseInterface(m_memorySurface);
    }
    if (m_device == nullptr)
        return nullptr;
    // Told, not reported as an error: a read-back of a new size is no fault.
    TARVO_RENDERER_LOG(1, "Creating new mem surface");
    if (!TARVO_DX_CHECK(m_device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM,
                                                              &m_memorySurface, nullptr)))
        m_memorySurface = nullptr;
    return m_memorySurface;
}

cD3D9Renderer::~cD3D9Renderer() = default;

bool cD3D9Renderer::Init(const OsData* window, int width, int height)
{
    if (!cD3D9BaseRenderer::Init(window, width, height))
        return false;
    // Sent only after the base Init has succeeded, because it needs the device.
    DoEnableLightening(false);
    // Composition check: the snapshot exists only when the composition module
    // reports composition on. This platform has no such module.
    m_compositionEnabled = false;
    if (HMODULE module = LoadLibraryA("Dwmapi.dll"))
    {
        using IsCompositionEnabled = long (*)(int*);
        if (auto query = reinterpret_cast<IsCompositionEnabled>(GetProcAddress(module, "DwmIsCompositionEnabled")))
        {
            int enabled = 0;
            // Counts as on only when the call succeeds and reports a non-zero value. A missing
            // module or function leaves the flag false and does not fail Init.
            m_compositionEnabled = query(&enabled) >= 0 && enabled != 0;
        }
        FreeLibrary(module);
    }
    return true;
}

// The snapshot record exists only when composition was found at Init, which
// never happens here: both answer "not available" and leave the window alone.
bool cD3D9Renderer::ReadRenderTarget(int /*width*/, int /*height*/)
{
    return false;
}

bool cD3D9Renderer::BlitToWindow()
{
    return false;
}

} // namespace Tarvo
