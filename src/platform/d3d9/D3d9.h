#pragma once
// Direct3D 9, the subset the engine's device back end calls, with the API's own
// names for types, methods and constants, drawn through OpenGL 3.3 core in the
// game's SDL window. Only these declarations are offered; nothing here includes
// SDL or GL.
//
// What every implementation guarantees (and what a test double must keep):
// - Interfaces are reference counted: every Create*/Get* that hands out an
//   interface hands out one reference the caller releases with Release(). An
//   object lives while it has references, including the device's own (a bound
//   texture, stream or target stays alive until unbound).
// - Every method answers an HRESULT: D3D_OK (0) or S_FALSE (1) for success, a
//   negative code for failure (FAILED()). A failing call never crashes and leaves
//   its out pointers null.
// - Threads: the device is multithreaded. Resource creation, Lock/Unlock of
//   managed resources and Release may run on any thread (they touch only the
//   resources' CPU copies, under one device lock). Everything that reaches the
//   GPU (BeginScene..EndScene, Clear, Draw*, Present, Reset,
//   GetRenderTargetData) runs on the thread that created the device (the render
//   thread) and answers D3DERR_INVALIDCALL elsewhere.
// - Managed semantics: every MANAGED resource keeps its content in CPU memory;
//   a Reset never loses it. DEFAULT-pool render targets lose theirs on Reset.
// - While the device is lost (TestCooperativeLevel not D3D_OK), Clear and the
//   draws succeed and draw nothing; Present answers D3DERR_DEVICELOST.
// - Conventions as on Direct3D 9: rows top-first in every surface, pixel centres
//   at integer coordinates, Clear clears the viewport rectangle only, matrices
//   are row-major and multiply row vectors (v * World * View * Projection).
#include <cstdint>

namespace Tarvo::D3d9
{
// ---------------------------------------------------------------- base types
using HRESULT = int32_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using D3DCOLOR = uint32_t; // 0xAARRGGBB; in memory the bytes are B, G, R, A
using HANDLE = void*;
// The window a device or swap chain presents to: an SDL_Window* made with
// SDL_WINDOW_OPENGL.
using HWND = void*;
// A display of the adapter: the SDL display index plus one (0 = none).
using HMONITOR = uint32_t;

#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif

struct LARGE_INTEGER
{
    DWORD LowPart = 0;
    LONG HighPart = 0;
};

struct RECT
{
    LONG left, top, right, bottom;
};

// Region data for Present's dirty region: only null is accepted.
struct RGNDATA;

// --------------------------------------------------------------- result codes
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}

// ------------------------------------------------------------------- formats
constexpr DWORD MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}

enum D3DFORMAT : DWORD
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21, // 4 bytes per texel: B, G, R, A
    D3DFMT_X8R8G8B8 = 22, // 4 bytes per texel: B, G, R, unused; samples alpha 1
    D3DFMT_A8 = 28,       // 1 byte per texel; samples (0, 0, 0, a)
    D3DFMT_D24S8 = 75,    // named only: no depth buffers are made
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // Block-compressed, 4x4 texels per block: 8 bytes (DXT1), 16 bytes (others).
    // Level 0 must have both sides a multiple of 4.
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'), // sampled like DXT3
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

enum D3DPOOL : DWORD
{
    D3DPOOL_DEFAULT = 0,   // render-target textures; lost on Reset
    D3DPOOL_MANAGED = 1,   // CPU copy kept; survives Reset
    D3DPOOL_SYSTEMMEM = 2, // CPU only (read-back surfaces)
};

// Usage flags.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;

// Lock flags.
constexpr DWORD D3DLOCK_READONLY = 0x00000010;

// Clear flags.
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002; // ignored: no depth buffer

enum D3DRESOURCETYPE : DWORD
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};
constexpr int D3DRTYPECOUNT = 8;

// ------------------------------------------------------ flexible vertex format
// Components in this order in each vertex: position (3 floats), normal (3
// floats), diffuse (D3DCOLOR), specular (D3DCOLOR), then 0, 1 or 2 sets of 2D
// texture coordinates. Normal and specular are accepted and ignored.
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;

enum D3DPRIMITIVETYPE : DWORD
{
    D3DPT_POINTLIST = 1, // not drawn: INVALIDCALL
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3, // not drawn: INVALIDCALL
    D3DPT_TRIANGLELIST = 4,
};

// -------------------------------------------------------------- render states
enum D3DRENDERSTATETYPE : DWORD
{
    D3DRS_ZENABLE = 7,           // recorded only
    D3DRS_FILLMODE = 8,          // D3DFILLMODE
    D3DRS_ZWRITEENABLE = 14,     // recorded only
    D3DRS_ALPHATESTENABLE = 15,  // BOOL
    D3DRS_SRCBLEND = 19,         // D3DBLEND
    D3DRS_DESTBLEND = 20,        // D3DBLEND
    D3DRS_CULLMODE = 22,         // D3DCULL
    D3DRS_ALPHAREF = 24,         // 0..255
    D3DRS_ALPHAFUNC = 25,        // D3DCMPFUNC
    D3DRS_ALPHABLENDENABLE = 27, // BOOL
    D3DRS_LIGHTING = 137,        // BOOL; with no lights: rgb = AMBIENT x material ambient + emissive
    D3DRS_AMBIENT = 139,         // D3DCOLOR
    D3DRS_COLORVERTEX = 141,     // BOOL; vertex colour feeds diffuse (alpha) under lighting
    D3DRS_BLENDOP = 171,         // D3DBLENDOP
    D3DRS_BLENDFACTOR = 193,     // D3DCOLOR for D3DBLEND_BLENDFACTOR / INVBLENDFACTOR
};

enum D3DFILLMODE : DWORD
{
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
};

enum D3DCULL : DWORD
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,  // culls triangles clockwise on screen
    D3DCULL_CCW = 3, // culls triangles counter-clockwise on screen (the default)
};

enum D3DCMPFUNC : DWORD
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DBLEND : DWORD
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};

enum D3DBLENDOP : DWORD
{
    D3DBLENDOP_ADD = 1,         // src*sf + dst*df
    D3DBLENDOP_SUBTRACT = 2,    // src*sf - dst*df
    D3DBLENDOP_REVSUBTRACT = 3, // dst*df - src*sf
    D3DBLENDOP_MIN = 4,         // min(src, dst), factors ignored
    D3DBLENDOP_MAX = 5,         // max(src, dst), factors ignored
};

// ------------------------------------------------------------- sampler states
enum D3DSAMPLERSTATETYPE : DWORD
{
    D3DSAMP_ADDRESSU = 1,  // D3DTEXTUREADDRESS, default WRAP
    D3DSAMP_ADDRESSV = 2,  // D3DTEXTUREADDRESS, default WRAP
    D3DSAMP_MAGFILTER = 5, // D3DTEXTUREFILTERTYPE, default LINEAR on every stage
    D3DSAMP_MINFILTER = 6, // D3DTEXTUREFILTERTYPE, default LINEAR on every stage
    D3DSAMP_MIPFILTER = 7, // D3DTEXTUREFILTERTYPE, default NONE; ANISOTROPIC acts as LINEAR
};

enum D3DTEXTUREADDRESS : DWORD
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_CLAMP = 3,
};

enum D3DTEXTUREFILTERTYPE : DWORD
{
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3, // treated as LINEAR
};

// ------------------------------------------------------- texture stage states
// Up to 8 stages. A stage whose COLOROP is DISABLE ends the cascade; CURRENT at
// stage 0 is the diffuse colour; a stage with no texture samples opaque white.
// Each operation's result is clamped to 0..1.
enum D3DTEXTURESTAGESTATETYPE : DWORD
{
    D3DTSS_COLOROP = 1,        // D3DTEXTUREOP; default MODULATE on stage 0, DISABLE after
    D3DTSS_COLORARG1 = 2,      // D3DTA_*; default TEXTURE
    D3DTSS_COLORARG2 = 3,      // D3DTA_*; default CURRENT
    D3DTSS_ALPHAOP = 4,        // D3DTEXTUREOP; default SELECTARG1 on stage 0, DISABLE after
    D3DTSS_ALPHAARG1 = 5,      // D3DTA_*; default TEXTURE
    D3DTSS_ALPHAARG2 = 6,      // D3DTA_*; default CURRENT
    D3DTSS_TEXCOORDINDEX = 11, // 0 or 1; default the stage number (sets missing in the vertex read 0, 0)
    D3DTSS_CONSTANT = 32,      // D3DCOLOR for D3DTA_CONSTANT; default 0
};

enum D3DTEXTUREOP : DWORD
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,  // arg1 * arg2
    D3DTOP_ADD = 7,       // arg1 + arg2
    D3DTOP_SUBTRACT = 10, // arg1 - arg2
};

// Texture arguments (no modifiers).
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_CONSTANT = 0x00000006;

// ---------------------------------------------------------------- transforms
enum D3DTRANSFORMSTATETYPE : DWORD
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_WORLD = 256,
};

// Row-major: m[row][column]; a point is the row vector (x, y, z, 1) multiplied
// on the left (translation in m[3][0..2]).
struct D3DMATRIX
{
    float m[4][4];
};

struct D3DCOLORVALUE
{
    float r, g, b, a;
};

struct D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

// A rectangle of the current render target in pixels, top-left origin.
struct D3DVIEWPORT9
{
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// A Clear rectangle: x1, y1 inclusive, x2, y2 exclusive.
struct D3DRECT
{
    LONG x1, y1, x2, y2;
};

// --------------------------------------------------------- devices and modes
enum D3DDEVTYPE : DWORD
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
};

// CreateDevice behaviour flags.
constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;

enum D3DSWAPEFFECT : DWORD
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DMULTISAMPLE_TYPE : DWORD
{
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DBACKBUFFER_TYPE : DWORD
{
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// Presentation intervals (PresentationInterval and D3DCAPS9::PresentationIntervals).
constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000; // as ONE on the device, as is for extra chains
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Capability bits.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr DWORD D3DCURSORCAPS_COLOR = 0x00000001;
constexpr DWORD D3DCURSORCAPS_LOWRES = 0x00000002;
constexpr DWORD D3DPMISCCAPS_PERSTAGECONSTANT = 0x00008000;

// The SDK version Direct3DCreate9 expects.
constexpr UINT D3D_SDK_VERSION = 32;

struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth;       // 0: the window's drawable width (written back)
    UINT BackBufferHeight;      // 0: the window's drawable height (written back)
    D3DFORMAT BackBufferFormat; // X8R8G8B8 (UNKNOWN is taken as X8R8G8B8 when windowed)
    UINT BackBufferCount;       // 0 or 1
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow; // null: the device's focus window
    BOOL Windowed;
    BOOL EnableAutoDepthStencil; // must be FALSE
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

// The fields of the device capabilities this system reads.
struct D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD CursorCaps;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD TextureCaps;
    DWORD PresentationIntervals;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD NumSimultaneousRTs;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
};

struct D3DADAPTER_IDENTIFIER9
{
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion; // product.version in HighPart, sub-version.build in LowPart
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
};

struct D3DDISPLAYMODE
{
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// --------------------------------------------------------- surfaces and locks
struct D3DLOCKED_RECT
{
    INT Pitch;   // bytes from one row (of blocks, for DXT) to the next
    void* pBits; // the first byte of the locked rectangle
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DVERTEXBUFFER_DESC
{
    D3DFORMAT Format; // D3DFMT_UNKNOWN
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

// One element of a vertex declaration; a list ends with the element of
// Stream 0xFF and Type D3DDECLTYPE_UNUSED.
enum D3DDECLTYPE : BYTE
{
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLUSAGE : BYTE
{
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_COLOR = 10,
};

constexpr BYTE D3DDECLMETHOD_DEFAULT = 0;

struct D3DVERTEXELEMENT9
{
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};

constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

struct D3DINDEXBUFFER_DESC
{
    D3DFORMAT Format; // INDEX16 or INDEX32
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

// ------------------------------------------------------------------- queries
enum D3DQUERYTYPE : DWORD
{
    D3DQUERYTYPE_RESOURCEMANAGER = 5, // not available: CreateQuery answers D3DERR_NOTAVAILABLE
};

constexpr DWORD D3DISSUE_END = 1u << 0;
constexpr DWORD D3DGETDATA_FLUSH = 1u << 0;

struct D3DRESOURCESTATS
{
    BOOL bThrashing;
    DWORD ApproxBytesDownloaded;
    DWORD NumEvicts;
    DWORD NumVidCreates;
    DWORD LastPri;
    DWORD NumUsed;
    DWORD NumUsedInVidMem;
    DWORD WorkingSet;
    DWORD WorkingSetBytes;
    DWORD TotalManaged;
    DWORD TotalBytes;
};

struct D3DDEVINFO_RESOURCEMANAGER
{
    D3DRESOURCESTATS stats[D3DRTYPECOUNT]; // indexed by D3DRESOURCETYPE
};

// ---------------------------------------------------------------- interfaces
class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DSwapChain9;

class IUnknown
{
public:
    // One more reference; answers the new count.
    virtual ULONG AddRef() = 0;
    // One reference less; the object goes at zero. Answers the new count. Any
    // thread; GPU objects of a resource released off the render thread are
    // deleted on it later.
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IDirect3DResource9 : public IUnknown
{
public:
    virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9
{
public:
    virtual DWORD GetLevelCount() = 0;
    // Nothing to do: sub-levels are filled by the caller (levels beyond those
    // written sample as they were created, zero).
    virtual void GenerateMipSubLevels() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
public:
    // Locks a level of a MANAGED texture: the whole level (rect null) or a
    // rectangle within it (on 4x4 block boundaries for DXT). Pitch: bytes per
    // row (per row of 4x4 blocks for DXT). The level's memory is exactly pitch x
    // rows; nothing beyond it may be written. A DEFAULT-pool (render-target)
    // texture, a missing level, a rectangle outside the level or a level locked
    // already: D3DERR_INVALIDCALL.
    virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
    // Ends the lock; the level is uploaded at the texture's next use.
    virtual HRESULT UnlockRect(UINT Level) = 0;
    // The level's surface (one reference): for a render-target texture the
    // surface to SetRenderTarget; for a managed texture a surface whose LockRect
    // locks that level.
    virtual HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
    virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9
{
public:
    // Locks a SYSTEMMEM surface or a managed texture level, whole (rect null)
    // or a rectangle of it; rows top-first. Render targets and back buffers cannot be
    // locked (D3DERR_INVALIDCALL): read them with GetRenderTargetData.
    virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
    virtual HRESULT UnlockRect() = 0;
    virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9
{
public:
    // Locks SizeToLock bytes from OffsetToLock (size 0 with offset 0: the whole
    // buffer). A range past the end: D3DERR_INVALIDCALL. The written range is
    // uploaded before the next draw that uses the buffer.
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9
{
public:
    // As IDirect3DVertexBuffer9::Lock.
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DVertexDeclaration9 : public IUnknown
{
public:
    // The elements with the end marker; the count alone when pElement is null.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;
};

class IDirect3DQuery9 : public IUnknown
{
public:
    virtual D3DQUERYTYPE GetType() = 0;
    virtual DWORD GetDataSize() = 0;
    virtual HRESULT Issue(DWORD dwIssueFlags) = 0;
    // D3D_OK with the data, S_FALSE while not ready.
    virtual HRESULT GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) = 0;
};

class IDirect3DSwapChain9 : public IUnknown
{
public:
    // Presents the back buffer to hDestWindowOverride (null: the chain's window),
    // stretched over its drawable area; rectangles and region must be null.
    // D3DERR_DEVICELOST while the device is lost.
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const RGNDATA* pDirtyRegion, DWORD dwFlags) = 0;
    // The back buffer's surface (one reference); only buffer 0, MONO.
    virtual HRESULT GetBackBuffer(UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                  IDirect3DSurface9** ppBackBuffer) = 0;
    virtual HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
};

class IDirect3DDevice9 : public IUnknown
{
public:
    // ---- frame
    // D3D_OK; D3DERR_DEVICELOST while lost; D3DERR_DEVICENOTRESET when a Reset
    // may now restore the device.
    virtual HRESULT TestCooperativeLevel() = 0;
    // Recreates the implicit swap chain with the parameters (sizes written back)
    // and returns every state to its default. D3DERR_INVALIDCALL while a
    // DEFAULT-pool object other than the implicit chain is referenced by the
    // caller (render-target textures, extra swap chains, references on the back
    // buffer or the implicit chain); D3DERR_DEVICELOST while the device is lost.
    // A failed Reset leaves the device needing one (DEVICENOTRESET). On success
    // managed resources keep their content and the new back buffer is magenta.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
    // Present of the implicit swap chain.
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const RGNDATA* pDirtyRegion) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Clears the render target within the viewport (and within each rectangle
    // when Count > 0). ZBUFFER is ignored (no depth buffer).
    virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                          DWORD Stencil) = 0;

    // ---- state
    // The viewport must lie within the render target. SetRenderTarget resets it
    // to the whole target.
    virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
    virtual HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) = 0;
    virtual HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) = 0;
    virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
    virtual HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) = 0;
    // Binds a texture (or null) to a stage 0..7; the device keeps a reference.
    virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* pMaterial) = 0;
    // An FVF made of the D3DFVF_* bits above with XYZ; others: INVALIDCALL.
    virtual HRESULT SetFVF(DWORD FVF) = 0;
    virtual HRESULT GetFVF(DWORD* pFVF) = 0;
    // Makes the declaration's layout current (the device keeps a reference);
    // null: INVALIDCALL. The current FVF becomes the layout's code.
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
    // The current declaration (one reference), null after SetFVF.
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) = 0;

    // ---- drawing
    // Stream 0 only; the device keeps a reference on the buffer.
    virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                    UINT OffsetInBytes, UINT Stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
    // Triangle or line lists from the bound stream with the current FVF. A draw
    // reading past the bound buffer: D3DERR_INVALIDCALL, nothing drawn.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                                         UINT MinVertexIndex, UINT NumVertices, UINT startIndex,
                                         UINT primCount) = 0;

    // ---- targets and surfaces
    // Only index 0; a render-target surface (back buffer or level 0 of a
    // RENDERTARGET texture). Resets the viewport to the whole target.
    virtual HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) = 0;
    virtual HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) = 0;
    // Swap chain 0 is the implicit one (one reference).
    virtual HRESULT GetSwapChain(UINT iSwapChain, IDirect3DSwapChain9** pSwapChain) = 0;
    virtual HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                  IDirect3DSurface9** ppBackBuffer) = 0;
    // A swap chain presenting to another SDL window (hDeviceWindow). Width or
    // height 0: the window's drawable size (written back).
    virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pPresentationParameters,
                                              IDirect3DSwapChain9** pSwapChain) = 0;
    // Copies a render-target surface into a SYSTEMMEM surface of the same size
    // and format (X8R8G8B8); rows top-first, the unused byte 0xFF.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                        IDirect3DSurface9* pDestSurface) = 0;
    // SYSTEMMEM surfaces only (the read-back surface).
    virtual HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                                IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;

    // ---- resources
    // Textures: MANAGED (A8R8G8B8, X8R8G8B8, A8, DXT1/2/3/5; Levels 0 = the full
    // chain) or DEFAULT with D3DUSAGE_RENDERTARGET (X8R8G8B8, one level). Sizes
    // must be 1..MaxTextureWidth/Height, powers of two when the caps say so, and
    // for DXT multiples of 4. Failures: D3DERR_INVALIDCALL, E_OUTOFMEMORY.
    virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                  D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
    // MANAGED buffers of Length bytes (Length > 0).
    virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) = 0;
    // A declaration of stream 0 only, whose elements are laid out as a
    // flexible vertex format lays them out (position FLOAT3 at 0, then normal
    // FLOAT3, colour 0 and colour 1 as D3DCOLOR, texture coordinates FLOAT2
    // from index 0 up, each at the offset the ones before it give); other
    // declarations: INVALIDCALL (this device draws FVF layouts only).
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                            IDirect3DVertexDeclaration9** ppDecl) = 0;
    // Every query type: D3DERR_NOTAVAILABLE.
    virtual HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
};

class IDirect3D9 : public IUnknown
{
public:
    // One adapter per SDL display.
    virtual UINT GetAdapterCount() = 0;
    // DeviceName "DISPLAY<n>" (n = adapter + 1), a description and driver
    // naming the OpenGL stand-in. Flags are ignored.
    virtual HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
    // Modes of the display in X8R8G8B8 (other formats have none).
    virtual UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) = 0;
    virtual HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
    // MaxTextureWidth/Height = min(GL maximum, 8192) (8192 before any device),
    // 8 stages, 1 render target, no power-of-two restriction, hardware T&L,
    // intervals ONE | IMMEDIATE, per-stage constants, colour cursors.
    virtual HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT Adapter) = 0;
    // Makes the OpenGL 3.3 core context in the window (which must have been
    // made with SDL_WINDOW_OPENGL) and the implicit swap chain. The calling
    // thread becomes the render thread. D3DERR_INVALIDCALL for bad parameters,
    // D3DERR_NOTAVAILABLE when no OpenGL 3.3 core context can be made.
    virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};

// ---------------------------------------------------------------- entry point
// The interface (one reference), or null when SDLversion differs from
// D3D_SDK_VERSION or SDL's video cannot start.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);
using PFN_Direct3DCreate9 = IDirect3D9* (*)(UINT SDKVersion);

// ---------------------------------------------------------------- window size
// Stands for the window calls of the render targets (GetClientRect,
// GetWindowRect, SetWindowPos without moving): resizes the window so that its
// drawing area becomes width x height. FALSE for no window or a size below 1.
// A window in full-screen mode keeps the display's size.
BOOL SetWindowClientSize(HWND window, int width, int height);

// ------------------------------------------------------- built-in module table
// Stands for run-time loading of system modules. Names compare without case.
// "d3d9.dll" is present and exports "Direct3DCreate9"; every other module
// (such as "Dwmapi.dll") is absent.
using HMODULE = struct BuiltInModule*;
using FARPROC = void (*)();
// The module, or null when absent. Loads count; each needs a FreeLibrary.
HMODULE LoadLibraryA(const char* name);
// The export, or null; cast it to its own type (PFN_Direct3DCreate9).
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
} // namespace Tarvo::D3d9
