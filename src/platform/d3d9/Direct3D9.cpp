// The entry point, adapters and modes (from SDL's displays, or the test
// control's fake list), capabilities, and the built-in module table.
#include "platform/d3d9/Internal.h"
#include "platform/d3d9/TestControlState.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace Tarvo::D3d9
{
// Everything not set here stays zero, which reports the feature as absent. The test control can
// withhold hardware transform, sizes that are not powers of two, and vertical sync, so that
// callers' fallbacks can be exercised.
void FillCaps(D3DCAPS9& caps, UINT adapter, D3DDEVTYPE type, int maxTextureSize)
{
    const Control::State& control = Control::Get();
    caps = D3DCAPS9{};
    caps.DeviceType = type;
    caps.AdapterOrdinal = adapter;
    caps.CursorCaps = D3DCURSORCAPS_COLOR | D3DCURSORCAPS_LOWRES;
    caps.DevCaps = control.noHardwareTnL ? 0 : D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_PERSTAGECONSTANT;
    caps.TextureCaps = control.powerOfTwoOnly ? D3DPTEXTURECAPS_POW2 : 0;
    caps.PresentationIntervals = control.noVsync ? D3DPRESENT_INTERVAL_IMMEDIATE
                                                 : (D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE);
    caps.MaxTextureWidth = static_cast<DWORD>(maxTextureSize);
    caps.MaxTextureHeight = static_cast<DWORD>(maxTextureSize);
    caps.MaxTextureBlendStages = MaxStages;
    caps.MaxSimultaneousTextures = MaxStages;
    caps.NumSimultaneousRTs = 1;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
}

namespace
{
// Cuts the text to fit and still ends it with a zero. The text goes in as an argument, so a
// percent sign in it is harmless.
void Copy(char* to, size_t size, const std::string& from)
{
    std::snprintf(to, size, "%s", from.c_str());
}

// The destructor gives back the SDL video start made by Direct3DCreate9, so an object must be
// built only after that start has succeeded.
class Direct3D final : public Object<IDirect3D9>
{
public:
    Direct3D() = default;
    ~Direct3D() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    UINT GetAdapterCount() override
    {
        const int forced = Control::Get().adapterCount;
        // A negative count means that SDL is asked; a forced 0 plays a machine without adapters.
        if (forced >= 0)
            return static_cast<UINT>(forced);
        const int n = SDL_GetNumVideoDisplays();
        // SDL reports an error as a negative number, which counts as no adapters.
        return n > 0 ? static_cast<UINT>(n) : 0;
    }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override
    {
        if (id == nullptr || adapter >= GetAdapterCount())
            return D3DERR_INVALIDCALL;
        *id = D3DADAPTER_IDENTIFIER9{};
        const char* driver = SDL_GetCurrentVideoDriver();
        Copy(id->Driver, sizeof id->Driver, std::string("sdl-") + (driver != nullptr ? driver : "none"));
        Copy(id->Description, sizeof id->Description,
             std::string("OpenGL 3.3 core stand-in on ") + (driver != nullptr ? driver : "none"));
        // Names count from 1, and a generation above 0 is appended so that the name changes with
        // it: adapter 0 is DISPLAY1, and DISPLAY1-2 in generation 2.
        std::string name = "DISPLAY" + std::to_string(adapter + 1);
        const int generation = Control::Get().adapterGeneration;
        if (generation > 0)
            name.append("-").append(std::to_string(generation));
        Copy(id->DeviceName, sizeof id->DeviceName, name);
        SDL_version version;
        SDL_GetVersion(&version);
        // Packed as Windows packs versions, in four 16-bit fields: major and minor in the high
        // part, patch and zero in the low part.
        id->DriverVersion.HighPart = static_cast<LONG>((version.major << 16) | version.minor);
        id->DriverVersion.LowPart = static_cast<DWORD>(version.patch) << 16;
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        return static_cast<UINT>(Modes(adapter, format).size());
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) override
    {
        if (mode == nullptr)
            return D3DERR_INVALIDCALL;
        // The list is built anew on each call, so an index holds only while the modes stay the
        // same. An unknown adapter or format gives an empty list, and every index then fails.
        const std::vector<D3DDISPLAYMODE> modes = Modes(adapter, format);
        if (index >= modes.size())
            return D3DERR_INVALIDCALL;
        *mode = modes[index];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (mode == nullptr || adapter >= GetAdapterCount())
            return D3DERR_INVALIDCALL;
        // When a fake list is set, its first entry serves as the current mode of every adapter.
        const std::vector<D3DDISPLAYMODE> fake = Control::FakeModes();
        if (!fake.empty())
        {
            *mode = fake.front();
            return D3D_OK;
        }
        SDL_DisplayMode current{};
        if (SDL_GetCurrentDisplayMode(static_cast<int>(adapter), &current) != 0)
            return D3DERR_NOTAVAILABLE;
        *mode = {static_cast<UINT>(current.w), static_cast<UINT>(current.h),
                 static_cast<UINT>(std::max(current.refresh_rate, 0)), D3DFMT_X8R8G8B8};
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        if (caps == nullptr || adapter >= GetAdapterCount() ||
            (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
            return D3DERR_INVALIDCALL;
        // The texture limit is a fixed number, so capabilities can be read before any OpenGL
        // context exists.
        FillCaps(*caps, adapter, type, 8192);
        return D3D_OK;
    }

    HMONITOR GetAdapterMonitor(UINT adapter) override
    {
        if (adapter >= GetAdapterCount())
            return 0;
        // The added 1 keeps the first adapter's handle apart from the 0 that means failure. The
        // generation goes in above the low byte, so a new one changes every handle: adapter 1 in
        // generation 2 gives 0x202.
        return static_cast<HMONITOR>(adapter + 1 +
                                     0x100u * static_cast<UINT>(Control::Get().monitorGeneration));
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
    {
        // Cleared before any check, so the caller finds null after an early failure here.
        if (device != nullptr)
            *device = nullptr;
        if (adapter >= GetAdapterCount() || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
            return D3DERR_INVALIDCALL;
        return CreateDeviceObject(adapter, type, window, flags, params, device);
    }

private:
    std::vector<D3DDISPLAYMODE> Modes(UINT adapter, D3DFORMAT format)
    {
        std::vector<D3DDISPLAYMODE> modes;
        // X8R8G8B8 is the one display format with modes; others get an empty list rather than an
        // error.
        if (format != D3DFMT_X8R8G8B8 || adapter >= GetAdapterCount())
            return modes;
        modes = Control::FakeModes();
        if (!modes.empty())
            return modes;
        // An SDL error gives a negative count, so the loop does not run and the list stays empty.
        const int count = SDL_GetNumDisplayModes(static_cast<int>(adapter));
        for (int i = 0; i < count; ++i)
        {
            SDL_DisplayMode m{};
            // Modes below 24 bits are skipped because each mode listed is reported as X8R8G8B8.
            if (SDL_GetDisplayMode(static_cast<int>(adapter), i, &m) != 0 || SDL_BITSPERPIXEL(m.format) < 24)
                continue;
            modes.push_back({static_cast<UINT>(m.w), static_cast<UINT>(m.h),
                             static_cast<UINT>(std::max(m.refresh_rate, 0)), D3DFMT_X8R8G8B8});
        }
        return modes;
    }
};

} // namespace

// Returns null for another SDK version, when SDL video cannot start, or when memory runs out. The
// caller gets one reference and ends it with Release.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    Direct3D* d3d = new (std::nothrow) Direct3D();
    if (d3d == nullptr)
    {
        // No object exists whose destructor would undo the start of SDL video, so it is undone
        // here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    d3d->AddRef();
    return d3d;
}
// The module handle names this structure; one instance per built-in module.
struct BuiltInModule
{
    const char* name;
    // Loads not yet matched by FreeLibrary.
    std::atomic<int> loads{0};
};

namespace
{
// Its address serves as the module handle, which the functions below compare.
BuiltInModule g_d3d9{"d3d9.dll"};
} // namespace

HMODULE LoadLibraryA(const char* name)
{
    // Case is ignored, as Windows does for module names, but a name with a path does not match.
    if (name == nullptr || strcasecmp(name, g_d3d9.name) != 0)
        return nullptr;
    ++g_d3d9.loads;
    return &g_d3d9;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    // Unlike module names, export names are matched with their case.
    if (module != &g_d3d9 || name == nullptr || std::strcmp(name, "Direct3DCreate9") != 0)
        return nullptr;
    return reinterpret_cast<FARPROC>(&Direct3DCreate9);
}

BOOL FreeLibrary(HMODULE module)
{
    // A call without a matching load fails, so the count does not drop below zero. The module is
    // static, so a function pointer already obtained stays valid after the last free.
    if (module != &g_d3d9 || g_d3d9.loads.load() <= 0)
        return FALSE;
    --g_d3d9.loads;
    return TRUE;
}
} // namespace Tarvo::D3d9
