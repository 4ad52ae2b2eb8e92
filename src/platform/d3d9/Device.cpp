// The device: state as Direct3D 9 keeps it, drawn through OpenGL 3.3 core
// with generated fixed-function programs.
#include "platform/d3d9/Internal.h"
#include "platform/d3d9/TestControlState.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace Tarvo::D3d9
{
namespace
{
using Guard = std::lock_guard<std::recursive_mutex>;

constexpr int RenderStateCount = 256;
constexpr int SamplerStateCount = 8;
constexpr int StageStateCount = 33;

struct Program
{
    GLuint id = 0;
    GLint wvp = -1;
    GLint pixel = -1;
    GLint light = -1;
    GLint alphaRef = -1;
    GLint constants[MaxStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

bool IsPowerOfTwo(UINT v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

void Unpack(D3DCOLOR c, float out[4])
{
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

bool ValidBlend(DWORD v)
{
    return (v >= D3DBLEND_ZERO && v <= D3DBLEND_INVDESTCOLOR) || v == D3DBLEND_BLENDFACTOR ||
           v == D3DBLEND_INVBLENDFACTOR;
}

bool ValidRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state)
    {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_AMBIENT:
    case D3DRS_BLENDFACTOR:
        return true;
    case D3DRS_FILLMODE:
        return value >= D3DFILL_POINT && value <= D3DFILL_SOLID;
    case D3DRS_CULLMODE:
        return value >= D3DCULL_NONE && value <= D3DCULL_CCW;
    case D3DRS_ALPHAREF:
        return value <= 255;
    case D3DRS_ALPHAFUNC:
        return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        return ValidBlend(value);
    case D3DRS_BLENDOP:
        return value >= D3DBLENDOP_ADD && value <= D3DBLENDOP_MAX;
    }
    return false;
}

bool KnownRenderState(D3DRENDERSTATETYPE state)
{
    switch (state)
    {
    case D3DRS_ZENABLE:
    case D3DRS_FILLMODE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_COLORVERTEX:
    case D3DRS_BLENDOP:
    case D3DRS_BLENDFACTOR:
        return true;
    }
    return false;
}

bool KnownSamplerState(D3DSAMPLERSTATETYPE type)
{
    return type == D3DSAMP_ADDRESSU || type == D3DSAMP_ADDRESSV || type == D3DSAMP_MAGFILTER ||
           type == D3DSAMP_MINFILTER || type == D3DSAMP_MIPFILTER;
}

bool KnownStageState(D3DTEXTURESTAGESTATETYPE type)
{
    return type == D3DTSS_COLOROP || type == D3DTSS_COLORARG1 || type == D3DTSS_COLORARG2 ||
           type == D3DTSS_ALPHAOP || type == D3DTSS_ALPHAARG1 || type == D3DTSS_ALPHAARG2 ||
           type == D3DTSS_TEXCOORDINDEX || type == D3DTSS_CONSTANT;
}

bool ValidSamplerState(D3DSAMPLERSTATETYPE type, DWORD value)
{
    switch (type)
    {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
        return value == D3DTADDRESS_WRAP || value == D3DTADDRESS_CLAMP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
        return value >= D3DTEXF_POINT && value <= D3DTEXF_ANISOTROPIC;
    case D3DSAMP_MIPFILTER:
        return value <= D3DTEXF_ANISOTROPIC;
    }
    return false;
}

bool ValidOp(DWORD op)
{
    return op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 ||
           op == D3DTOP_MODULATE || op == D3DTOP_ADD || op == D3DTOP_SUBTRACT;
}

bool ValidArg(DWORD arg)
{
    return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT || arg == D3DTA_TEXTURE || arg == D3DTA_CONSTANT;
}

bool ValidStageState(D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    switch (type)
    {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        return ValidOp(value);
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
        return ValidArg(value);
    case D3DTSS_TEXCOORDINDEX:
        return value < MaxStages;
    case D3DTSS_CONSTANT:
        return true;
    }
    return false;
}

// Layout of a vertex of the flexible format; false for formats not offered.
struct VertexLayout
{
    size_t size = 0;
    int diffuse = -1;
    int tex[2] = {-1, -1};
};

bool Layout(DWORD fvf, VertexLayout& layout)
{
    const DWORD known = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    if ((fvf & ~known) != 0 || (fvf & D3DFVF_XYZ) == 0)
        return false;
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return false;
    size_t offset = 12;
    if ((fvf & D3DFVF_NORMAL) != 0)
        offset += 12;
    if ((fvf & D3DFVF_DIFFUSE) != 0)
    {
        layout.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if ((fvf & D3DFVF_SPECULAR) != 0)
        offset += 4;
    for (DWORD i = 0; i < sets; ++i)
    {
        if (i < 2)
            layout.tex[i] = static_cast<int>(offset);
        offset += 8;
    }
    layout.size = offset;
    return true;
}

GLenum GlBlend(DWORD v)
{
    switch (v)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum GlBlendOp(DWORD v)
{
    switch (v)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLuint CompileShader(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d9 stand-in: shader compilation failed: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool ValidPresentParameters(const D3DPRESENT_PARAMETERS& pp, int maxSize)
{
    if (pp.BackBufferFormat != D3DFMT_X8R8G8B8 && !(pp.Windowed && pp.BackBufferFormat == D3DFMT_UNKNOWN))
        return false;
    if (pp.BackBufferCount > 1 || pp.EnableAutoDepthStencil || pp.MultiSampleType != D3DMULTISAMPLE_NONE)
        return false;
    if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY)
        return false;
    if (!pp.Windowed && (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0))
        return false;
    return pp.BackBufferWidth <= static_cast<UINT>(maxSize) &&
           pp.BackBufferHeight <= static_cast<UINT>(maxSize);
}

// Fills zero sizes from the window's drawable area and the format; false when
// the window has no size.
bool CompletePresentParameters(D3DPRESENT_PARAMETERS& pp, void* window)
{
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0)
    {
        UINT w = 0;
        UINT h = 0;
        if (!DrawableSize(window, w, h))
            return false;
        if (pp.BackBufferWidth == 0)
            pp.BackBufferWidth = w;
        if (pp.BackBufferHeight == 0)
            pp.BackBufferHeight = h;
    }
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (pp.BackBufferCount == 0)
        pp.BackBufferCount = 1;
    return true;
}

void ApplyWindowMode(void* window, const D3DPRESENT_PARAMETERS& pp)
{
    SDL_Window* w = static_cast<SDL_Window*>(window);
    const bool fullscreen = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!pp.Windowed)
    {
        SDL_DisplayMode mode{};
        mode.format = SDL_PIXELFORMAT_RGB888;
        mode.w = static_cast<int>(pp.BackBufferWidth);
        mode.h = static_cast<int>(pp.BackBufferHeight);
        mode.refresh_rate = static_cast<int>(pp.FullScreen_RefreshRateInHz);
        SDL_SetWindowDisplayMode(w, &mode);
        if (!fullscreen)
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
    }
    else if (fullscreen)
    {
        SDL_SetWindowFullscreen(w, 0);
    }
}

void ApplySwapInterval(const D3DPRESENT_PARAMETERS& pp)
{
    SDL_GL_SetSwapInterval(pp.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

// Hands out a new object with one reference once init(object) succeeded;
// releases it (and hands out nothing) otherwise.
template <class T, class Interface, class Init> HRESULT HandOut(T* created, Interface** out, Init&& init)
{
    if (created == nullptr)
        return E_OUTOFMEMORY;
    created->AddRef();
    const HRESULT hr = init(*created);
    if (FAILED(hr))
    {
        created->Release();
        return hr;
    }
    *out = created;
    return D3D_OK;
}
} // namespace

class Device final : public Object<IDirect3DDevice9>
{
public:
    Device(std::shared_ptr<Core> core, DWORD /*flags*/) : m_core(std::move(core))
    {
        ++Control::Get().liveDevices;
    }
    ~Device() override;
    HRESULT Init(void* window, D3DPRESENT_PARAMETERS& pp);

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override;

    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;

    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT count) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** chain) override;
    HRESULT GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pp, IDirect3DSwapChain9** chain) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* destination) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;

private:
    void SetDefaultStates();
    void FullViewport();
    void DeletePrograms();
    const Program* GetProgram(const ProgramKey& key);
    // Render thread: binds the current target and its viewport; false when it
    // cannot be made.
    bool BindTarget();
    void ApplySamplers(int stage);
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT count, bool indexed, INT baseVertex, UINT first);

    std::shared_ptr<Core> m_core;
    Held<SwapChain> m_chain;
    Held<Surface> m_backBuffer;
    Held<Surface> m_target;
    Held<Texture> m_textures[MaxStages];
    Held<VertexBuffer> m_stream;
    UINT m_streamOffset = 0;
    UINT m_streamStride = 0;
    Held<IndexBuffer> m_indices;

    DWORD m_renderStates[RenderStateCount] = {};
    DWORD m_samplerStates[MaxStages][SamplerStateCount] = {};
    DWORD m_stageStates[MaxStages][StageStateCount] = {};
    D3DMATRIX m_world = Identity();
    D3DMATRIX m_view = Identity();
    D3DMATRIX m_projection = Identity();
    D3DMATERIAL9 m_material{};
    D3DVIEWPORT9 m_viewport{};
    DWORD m_fvf = 0;
    bool m_inScene = false;

    GLuint m_vao = 0;
    GLuint m_samplers[MaxStages] = {};
    bool m_samplerDirty[MaxStages] = {};
    GLuint m_white = 0;
    GLuint m_vertexShader = 0;
    std::map<ProgramKey, Program> m_programs;
};

// ------------------------------------------------------------ creation

HRESULT CreateDeviceObject(UINT, D3DDEVTYPE, HWND window, DWORD flags, D3DPRESENT_PARAMETERS* params,
                           IDirect3DDevice9** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (params == nullptr)
        return D3DERR_INVALIDCALL;
    void* focus = params->hDeviceWindow != nullptr ? params->hDeviceWindow : window;
    if (focus == nullptr || !ValidPresentParameters(*params, 8192))
        return D3DERR_INVALIDCALL;
    if (Control::TakeOne(Control::Get().failCreations))
        return D3DERR_NOTAVAILABLE;
    if ((SDL_GetWindowFlags(static_cast<SDL_Window*>(focus)) & SDL_WINDOW_OPENGL) == 0)
        return D3DERR_NOTAVAILABLE;
    return HandOut(new (std::nothrow) Device(std::make_shared<Core>(), flags), device,
                   [&](Device& d) { return d.Init(focus, *params); });
}

HRESULT Device::Init(void* window, D3DPRESENT_PARAMETERS& pp)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
    if (context == nullptr)
        return D3DERR_NOTAVAILABLE;
    Guard lock(m_core->mutex);
    m_core->window = window;
    m_core->windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    m_core->context = context;
    m_core->renderThread = std::this_thread::get_id();
    m_core->alive = true;
    m_core->MakeCurrent();
    if (epoxy_gl_version() < 33)
        return D3DERR_NOTAVAILABLE;
    m_core->s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    m_core->maxTextureSize = std::min(maxSize, 8192);
    if (!ValidPresentParameters(pp, m_core->maxTextureSize))
        return D3DERR_INVALIDCALL;
    if (!pp.Windowed)
        ApplyWindowMode(window, pp);
    if (!CompletePresentParameters(pp, window))
        return D3DERR_INVALIDCALL;
    if (pp.hDeviceWindow == nullptr)
        pp.hDeviceWindow = window;

    m_vertexShader = CompileShader(GL_VERTEX_SHADER, VertexShaderSource());
    if (m_vertexShader == 0)
        return D3DERR_NOTAVAILABLE;
    glGenVertexArrays(1, &m_vao);
    glGenSamplers(MaxStages, m_samplers);
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    SwapChain* chain = new (std::nothrow) SwapChain(m_core, pp, true);
    if (chain == nullptr)
        return E_OUTOFMEMORY;
    m_chain.Reset(chain);
    Surface* backBuffer = new (std::nothrow) Surface(m_core, chain);
    if (backBuffer == nullptr)
        return E_OUTOFMEMORY;
    m_backBuffer.Reset(backBuffer);
    m_target = m_backBuffer;
    if (!m_core->EnsureTarget(chain->Target()))
        return D3DERR_OUTOFVIDEOMEMORY;
    SetDefaultStates();
    ApplySwapInterval(pp);
    return D3D_OK;
}

Device::~Device()
{
    {
        Guard lock(m_core->mutex);
        for (Held<Texture>& t : m_textures)
            t.Reset(nullptr);
        m_stream.Reset(nullptr);
        m_indices.Reset(nullptr);
        m_target.Reset(nullptr);
        m_backBuffer.Reset(nullptr);
        m_chain.Reset(nullptr);
        if (m_core->OnRenderThread())
        {
            m_core->MakeCurrent();
            DeletePrograms();
            if (m_vertexShader != 0)
                glDeleteShader(m_vertexShader);
            glDeleteVertexArrays(1, &m_vao);
            glDeleteSamplers(MaxStages, m_samplers);
            glDeleteTextures(1, &m_white);
            m_core->DropAllGl();
        }
        if (m_core->context != nullptr)
        {
            if (SDL_GL_GetCurrentContext() == m_core->context)
                SDL_GL_MakeCurrent(SDL_GetWindowFromID(m_core->windowId), nullptr);
            SDL_GL_DeleteContext(m_core->context);
        }
        m_core->context = nullptr;
        m_core->alive = false;
        m_core->pendingTextures.clear();
        m_core->pendingBuffers.clear();
        m_core->pendingFramebuffers.clear();
    }
    --Control::Get().liveDevices;
}

void Device::SetDefaultStates()
{
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0u);
    m_renderStates[D3DRS_ZENABLE] = FALSE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_ALPHATESTENABLE] = FALSE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ALPHAREF] = 0;
    m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    m_renderStates[D3DRS_LIGHTING] = TRUE;
    m_renderStates[D3DRS_AMBIENT] = 0;
    m_renderStates[D3DRS_COLORVERTEX] = TRUE;
    m_renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_renderStates[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    for (int s = 0; s < MaxStages; ++s)
    {
        DWORD* sampler = m_samplerStates[s];
        std::fill(sampler, sampler + SamplerStateCount, 0u);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        // Every stage starts (and stays after a Reset) linear.
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_LINEAR;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_LINEAR;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        m_samplerDirty[s] = true;
        DWORD* stage = m_stageStates[s];
        std::fill(stage, stage + StageStateCount, 0u);
        stage[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stage[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stage[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stage[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stage[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stage[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        stage[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
        stage[D3DTSS_CONSTANT] = 0;
    }
    m_world = m_view = m_projection = Identity();
    m_material = D3DMATERIAL9{};
    m_material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_fvf = 0;
    FullViewport();
}

void Device::FullViewport()
{
    const ColourTarget* target = m_target ? m_target->Target() : nullptr;
    m_viewport = {0,    0,   target != nullptr ? target->width : 0, target != nullptr ? target->height : 0,
                  0.0f, 1.0f};
}

void Device::DeletePrograms()
{
    for (auto& entry : m_programs)
        glDeleteProgram(entry.second.id);
    m_programs.clear();
}

// ------------------------------------------------------------ frame

HRESULT Device::TestCooperativeLevel()
{
    Control::State& control = Control::Get();
    if (Control::TakeOne(control.lostRounds))
        return D3DERR_DEVICELOST;
    return control.needsReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pp)
{
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread())
        return D3DERR_INVALIDCALL;
    Control::State& control = Control::Get();
    ++control.resetCalls;
    if (control.lostRounds > 0)
        return D3DERR_DEVICELOST;
    // A failed reset leaves the device waiting for another.
    auto fail = [&control](HRESULT hr)
    {
        control.needsReset = true;
        return hr;
    };
    if (pp == nullptr || m_core->defaultPoolRefs.load() > 0)
        return fail(D3DERR_INVALIDCALL);
    if (Control::TakeOne(control.failResets))
        return fail(D3DERR_DEVICELOST);
    if (!ValidPresentParameters(*pp, m_core->maxTextureSize))
        return fail(D3DERR_INVALIDCALL);
    D3DPRESENT_PARAMETERS params = *pp;
    if (params.hDeviceWindow == nullptr)
        params.hDeviceWindow = m_core->window;
    ApplyWindowMode(m_core->window, params);
    if (!CompletePresentParameters(params, m_core->window))
        return fail(D3DERR_INVALIDCALL);

    m_inScene = false;
    for (Held<Texture>& t : m_textures)
        t.Reset(nullptr);
    m_stream.Reset(nullptr);
    m_indices.Reset(nullptr);
    m_target = m_backBuffer;
    m_core->MakeCurrent();
    DeletePrograms();
    m_core->DropAllGl();
    m_chain->Recreate(params);
    if (!m_core->EnsureTarget(m_chain->Target()))
        return fail(D3DERR_OUTOFVIDEOMEMORY);
    SetDefaultStates();
    ApplySwapInterval(params);
    *pp = params;
    control.needsReset = false;
    ++control.resetsSucceeded;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty)
{
    return m_chain->Present(source, dest, window, dirty, 0);
}

HRESULT Device::BeginScene()
{
    Guard lock(m_core->mutex);
    if (m_inScene || !m_core->OnRenderThread())
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    Guard lock(m_core->mutex);
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

bool Device::BindTarget()
{
    ColourTarget* target = m_target ? m_target->Target() : nullptr;
    if (target == nullptr || !m_core->EnsureTarget(*target))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    // Rows are stored top-first, so Direct3D's rectangles apply as they are.
    glViewport(static_cast<GLint>(m_viewport.X), static_cast<GLint>(m_viewport.Y),
               static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
    return true;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float, DWORD)
{
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread() || (count > 0 && rects == nullptr))
        return D3DERR_INVALIDCALL;
    if ((flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) != 0)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_TARGET) == 0 || Control::Get().needsReset)
        return D3D_OK;
    m_core->MakeCurrent();
    m_core->FlushDeletions();
    if (!BindTarget())
        return D3DERR_INVALIDCALL;
    float c[4];
    Unpack(colour, c);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c[0], c[1], c[2], c[3]);
    glEnable(GL_SCISSOR_TEST);
    const LONG vx1 = static_cast<LONG>(m_viewport.X);
    const LONG vy1 = static_cast<LONG>(m_viewport.Y);
    const LONG vx2 = vx1 + static_cast<LONG>(m_viewport.Width);
    const LONG vy2 = vy1 + static_cast<LONG>(m_viewport.Height);
    const D3DRECT whole{vx1, vy1, vx2, vy2};
    const DWORD n = count > 0 ? count : 1;
    for (DWORD i = 0; i < n; ++i)
    {
        const D3DRECT& r = count > 0 ? rects[i] : whole;
        const LONG x1 = std::max(r.x1, vx1);
        const LONG y1 = std::max(r.y1, vy1);
        const LONG x2 = std::min(r.x2, vx2);
        const LONG y2 = std::min(r.y2, vy2);
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    ++Control::Get().clears;
    return D3D_OK;
}

// ------------------------------------------------------------ state

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    Guard lock(m_core->mutex);
    const ColourTarget* target = m_target ? m_target->Target() : nullptr;
    if (viewport == nullptr || target == nullptr || viewport->Width == 0 || viewport->Height == 0)
        return D3DERR_INVALIDCALL;
    const uint64_t right = uint64_t{viewport->X} + viewport->Width;
    const uint64_t bottom = uint64_t{viewport->Y} + viewport->Height;
    if (right > target->width || bottom > target->height)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    switch (state)
    {
    case D3DTS_WORLD:
        m_world = *matrix;
        return D3D_OK;
    case D3DTS_VIEW:
        m_view = *matrix;
        return D3D_OK;
    case D3DTS_PROJECTION:
        m_projection = *matrix;
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (matrix == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    switch (state)
    {
    case D3DTS_WORLD:
        *matrix = m_world;
        return D3D_OK;
    case D3DTS_VIEW:
        *matrix = m_view;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = m_projection;
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    ++Control::Get().renderStateSets;
    if (!ValidRenderState(state, value))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (value == nullptr || !KnownRenderState(state))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    ++Control::Get().samplerStateSets;
    if (sampler >= MaxStages || !ValidSamplerState(type, value))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    if (m_samplerStates[sampler][type] != value)
        m_samplerDirty[sampler] = true;
    m_samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (value == nullptr || sampler >= MaxStages || !KnownSamplerState(type))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    *value = m_samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    ++Control::Get().stageStateSets;
    if (stage >= MaxStages || !ValidStageState(type, value))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (value == nullptr || stage >= MaxStages || !KnownStageState(type))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    *value = m_stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    ++Control::Get().textureBinds;
    if (stage >= MaxStages)
        return D3DERR_INVALIDCALL;
    Texture* t = nullptr;
    if (texture != nullptr)
    {
        t = dynamic_cast<Texture*>(texture);
        if (t == nullptr)
            return D3DERR_INVALIDCALL;
    }
    Guard lock(m_core->mutex);
    m_textures[stage].Reset(t);
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material)
{
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_material = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    if (material == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    *material = m_material;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    VertexLayout layout;
    if (fvf != 0 && !Layout(fvf, layout))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (fvf == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    *fvf = m_fvf;
    return D3D_OK;
}

// ------------------------------------------------------------ drawing

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    VertexBuffer* b = nullptr;
    if (buffer != nullptr)
    {
        b = dynamic_cast<VertexBuffer*>(buffer);
        if (b == nullptr || stride == 0)
            return D3DERR_INVALIDCALL;
    }
    Guard lock(m_core->mutex);
    m_stream.Reset(b);
    m_streamOffset = b != nullptr ? offset : 0;
    m_streamStride = b != nullptr ? stride : 0;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    IndexBuffer* b = nullptr;
    if (buffer != nullptr)
    {
        b = dynamic_cast<IndexBuffer*>(buffer);
        if (b == nullptr)
            return D3DERR_INVALIDCALL;
    }
    Guard lock(m_core->mutex);
    m_indices.Reset(b);
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count)
{
    return Draw(type, count, false, 0, startVertex);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                     UINT count)
{
    return Draw(type, count, true, baseVertex, startIndex);
}

const Program* Device::GetProgram(const ProgramKey& key)
{
    auto found = m_programs.find(key);
    if (found != m_programs.end())
        return &found->second;
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    if (fragment == 0)
        return nullptr;
    Program program;
    program.id = glCreateProgram();
    glAttachShader(program.id, m_vertexShader);
    glAttachShader(program.id, fragment);
    glLinkProgram(program.id);
    glDetachShader(program.id, m_vertexShader);
    glDetachShader(program.id, fragment);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d9 stand-in: program link failed: %s\n", log);
        glDeleteProgram(program.id);
        return nullptr;
    }
    glUseProgram(program.id);
    program.wvp = glGetUniformLocation(program.id, "u_wvp");
    program.pixel = glGetUniformLocation(program.id, "u_pixel");
    program.light = glGetUniformLocation(program.id, "u_light");
    program.alphaRef = glGetUniformLocation(program.id, "u_alphaRef");
    for (int s = 0; s < key.stageCount; ++s)
    {
        const std::string n = std::to_string(s);
        glUniform1i(glGetUniformLocation(program.id, ("u_tex" + n).c_str()), s);
        program.constants[s] = glGetUniformLocation(program.id, ("u_const" + n).c_str());
    }
    ++Control::Get().programsBuilt;
    return &m_programs.emplace(key, program).first->second;
}

void Device::ApplySamplers(int stage)
{
    if (!m_samplerDirty[stage])
        return;
    const DWORD* s = m_samplerStates[stage];
    const GLuint sampler = m_samplers[stage];
    auto wrap = [](DWORD v) { return v == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap(s[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap(s[D3DSAMP_ADDRESSV]));
    const bool linearMag = s[D3DSAMP_MAGFILTER] != D3DTEXF_POINT;
    const bool linearMin = s[D3DSAMP_MINFILTER] != D3DTEXF_POINT;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    switch (s[D3DSAMP_MIPFILTER])
    {
    case D3DTEXF_POINT:
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        break;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        break;
    default:
        break;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    m_samplerDirty[stage] = false;
}

HRESULT Device::Draw(D3DPRIMITIVETYPE type, UINT count, bool indexed, INT baseVertex, UINT first)
{
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread() || !m_inScene)
        return D3DERR_INVALIDCALL;
    GLenum mode = GL_TRIANGLES;
    size_t perPrimitive = 3;
    if (type == D3DPT_LINELIST)
    {
        mode = GL_LINES;
        perPrimitive = 2;
    }
    else if (type != D3DPT_TRIANGLELIST)
    {
        return D3DERR_INVALIDCALL;
    }
    VertexLayout layout;
    if (!m_stream || !Layout(m_fvf, layout) || m_streamStride < layout.size)
        return D3DERR_INVALIDCALL;
    if (count == 0 || Control::Get().needsReset)
        return D3D_OK;
    const size_t elements = static_cast<size_t>(count) * perPrimitive;
    const size_t vertexBytes = m_stream->Data().Size();
    auto vertexFits = [&](int64_t vertex)
    {
        if (vertex < 0)
            return false;
        const uint64_t end = static_cast<uint64_t>(m_streamOffset) +
                             static_cast<uint64_t>(vertex) * m_streamStride + layout.size;
        return end <= vertexBytes;
    };
    GLenum indexType = GL_UNSIGNED_SHORT;
    size_t indexSize = 2;
    if (indexed)
    {
        if (!m_indices)
            return D3DERR_INVALIDCALL;
        if (m_indices->Format() == D3DFMT_INDEX32)
        {
            indexType = GL_UNSIGNED_INT;
            indexSize = 4;
        }
        const std::vector<uint8_t>& bytes = m_indices->Data().Bytes();
        if ((static_cast<size_t>(first) + elements) * indexSize > bytes.size())
            return D3DERR_INVALIDCALL;
        // Every vertex the indices reach must lie in the bound buffer.
        int64_t low = INT64_MAX;
        int64_t high = INT64_MIN;
        for (size_t i = 0; i < elements; ++i)
        {
            const size_t at = (first + i) * indexSize;
            uint32_t index = 0;
            if (indexSize == 2)
            {
                uint16_t v;
                std::memcpy(&v, bytes.data() + at, 2);
                index = v;
            }
            else
            {
                std::memcpy(&index, bytes.data() + at, 4);
            }
            low = std::min<int64_t>(low, index);
            high = std::max<int64_t>(high, index);
        }
        if (!vertexFits(low + baseVertex) || !vertexFits(high + baseVertex))
            return D3DERR_INVALIDCALL;
    }
    else if (!vertexFits(static_cast<int64_t>(first) + static_cast<int64_t>(elements) - 1))
    {
        return D3DERR_INVALIDCALL;
    }

    m_core->MakeCurrent();
    m_core->FlushDeletions();
    const bool lighting = m_renderStates[D3DRS_LIGHTING] != FALSE;
    const ProgramKey key =
        MakeProgramKey(m_stageStates, lighting, m_renderStates[D3DRS_ALPHATESTENABLE] != FALSE,
                       m_renderStates[D3DRS_ALPHAFUNC]);
    const Program* program = GetProgram(key);
    if (program == nullptr)
        return D3DERR_INVALIDCALL;
    glUseProgram(program->id);
    const D3DMATRIX wvp = Multiply(Multiply(m_world, m_view), m_projection);
    glUniformMatrix4fv(program->wvp, 1, GL_FALSE, &wvp.m[0][0]);
    glUniform2f(program->pixel, 1.0f / static_cast<float>(m_viewport.Width),
                1.0f / static_cast<float>(m_viewport.Height));
    float ambient[4];
    Unpack(m_renderStates[D3DRS_AMBIENT], ambient);
    glUniform3f(program->light, ambient[0] * m_material.Ambient.r + m_material.Emissive.r,
                ambient[1] * m_material.Ambient.g + m_material.Emissive.g,
                ambient[2] * m_material.Ambient.b + m_material.Emissive.b);
    glUniform1f(program->alphaRef, static_cast<float>(m_renderStates[D3DRS_ALPHAREF]));
    for (int s = 0; s < key.stageCount; ++s)
    {
        float constant[4];
        Unpack(m_stageStates[s][D3DTSS_CONSTANT], constant);
        glUniform4fv(program->constants[s], 1, constant);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s));
        GLuint name = m_textures[s] ? m_textures[s]->GlTexture() : 0;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(s));
        glBindTexture(GL_TEXTURE_2D, name != 0 ? name : m_white);
        ApplySamplers(s);
        glBindSampler(static_cast<GLuint>(s), m_samplers[s]);
    }
    // After the textures: making a render texture's objects binds its framebuffer.
    if (!BindTarget())
        return D3DERR_INVALIDCALL;

    if (m_renderStates[D3DRS_ALPHABLENDENABLE] != FALSE)
    {
        glEnable(GL_BLEND);
        glBlendEquation(GlBlendOp(m_renderStates[D3DRS_BLENDOP]));
        glBlendFunc(GlBlend(m_renderStates[D3DRS_SRCBLEND]), GlBlend(m_renderStates[D3DRS_DESTBLEND]));
        float factor[4];
        Unpack(m_renderStates[D3DRS_BLENDFACTOR], factor);
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    }
    else
    {
        glDisable(GL_BLEND);
    }
    // Targets hold rows top-first, so a triangle clockwise on screen is
    // counter-clockwise in OpenGL's window coordinates.
    const DWORD cull = m_renderStates[D3DRS_CULLMODE];
    if (cull == D3DCULL_NONE)
    {
        glDisable(GL_CULL_FACE);
    }
    else
    {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    const DWORD fill = m_renderStates[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                     : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glBindVertexArray(m_vao);
    m_stream->Data().GlBuffer(GL_ARRAY_BUFFER);
    const GLsizei stride = static_cast<GLsizei>(m_streamStride);
    auto at = [this](size_t offset)
    { return reinterpret_cast<const void*>(static_cast<uintptr_t>(m_streamOffset + offset)); };
    glEnableVertexAttribArray(AttribPosition);
    glVertexAttribPointer(AttribPosition, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    const bool vertexColour =
        layout.diffuse >= 0 && (!lighting || m_renderStates[D3DRS_COLORVERTEX] != FALSE);
    if (vertexColour)
    {
        glEnableVertexAttribArray(AttribDiffuse);
        glVertexAttribPointer(AttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(static_cast<size_t>(layout.diffuse)));
    }
    else
    {
        // Without vertex colours: white, or under lighting the material's alpha.
        glDisableVertexAttribArray(AttribDiffuse);
        glVertexAttrib4f(AttribDiffuse, 1.0f, 1.0f, 1.0f, lighting ? m_material.Diffuse.a : 1.0f);
    }
    for (int set = 0; set < 2; ++set)
    {
        const GLuint location = static_cast<GLuint>(set == 0 ? AttribTex0 : AttribTex1);
        if (layout.tex[set] >= 0)
        {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, stride,
                                  at(static_cast<size_t>(layout.tex[set])));
        }
        else
        {
            glDisableVertexAttribArray(location);
            glVertexAttrib2f(location, 0.0f, 0.0f);
        }
    }
    if (indexed)
    {
        m_indices->Data().GlBuffer(GL_ELEMENT_ARRAY_BUFFER);
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(elements), indexType,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * indexSize),
                                 baseVertex);
    }
    else
    {
        glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(elements));
    }
    glBindVertexArray(0);
    Control::State& control = Control::Get();
    ++control.drawCalls;
    control.primitives += count;
    return D3D_OK;
}

// ------------------------------------------------------------ targets

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (index != 0 || surface == nullptr)
        return D3DERR_INVALIDCALL;
    Surface* s = dynamic_cast<Surface*>(surface);
    if (s == nullptr || s->Target() == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_target.Reset(s);
    FullViewport();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    Guard lock(m_core->mutex);
    if (index != 0 || !m_target)
        return D3DERR_INVALIDCALL;
    m_target->AddRef();
    *surface = m_target.Get();
    return D3D_OK;
}

HRESULT Device::GetSwapChain(UINT index, IDirect3DSwapChain9** chain)
{
    if (chain == nullptr)
        return D3DERR_INVALIDCALL;
    *chain = nullptr;
    if (index != 0)
        return D3DERR_INVALIDCALL;
    m_chain->AddRef();
    *chain = m_chain.Get();
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (chain != 0)
        return D3DERR_INVALIDCALL;
    return m_chain->GetBackBuffer(index, type, surface);
}

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pp, IDirect3DSwapChain9** chain)
{
    if (chain == nullptr)
        return D3DERR_INVALIDCALL;
    *chain = nullptr;
    if (pp == nullptr || !pp->Windowed || pp->hDeviceWindow == nullptr ||
        !ValidPresentParameters(*pp, m_core->maxTextureSize))
        return D3DERR_INVALIDCALL;
    if ((SDL_GetWindowFlags(static_cast<SDL_Window*>(pp->hDeviceWindow)) & SDL_WINDOW_OPENGL) == 0)
        return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS params = *pp;
    if (!CompletePresentParameters(params, pp->hDeviceWindow))
        return D3DERR_INVALIDCALL;
    *pp = params;
    return HandOut(new (std::nothrow) SwapChain(m_core, params, false), chain,
                   [](SwapChain&) { return D3D_OK; });
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* destination)
{
    Surface* from = dynamic_cast<Surface*>(source);
    Surface* to = dynamic_cast<Surface*>(destination);
    if (from == nullptr || to == nullptr || from->Target() == nullptr || to->Memory() == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread())
        return D3DERR_INVALIDCALL;
    ColourTarget& target = *from->Target();
    Level& memory = *to->Memory();
    D3DSURFACE_DESC desc{};
    to->GetDesc(&desc);
    if (memory.locked || memory.width != target.width || memory.height != target.height ||
        (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8))
        return D3DERR_INVALIDCALL;
    m_core->MakeCurrent();
    if (!m_core->EnsureTarget(target))
        return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(memory.pitch / 4));
    // Row 0 of the target is the top row: it lands first, as Direct3D has it.
    glReadPixels(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height), GL_BGRA,
                 GL_UNSIGNED_BYTE, memory.bytes.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* shared)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (shared != nullptr || pool != D3DPOOL_SYSTEMMEM || width == 0 || height == 0 ||
        (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) || width > 16384 || height > 16384)
        return D3DERR_INVALIDCALL;
    return HandOut(new (std::nothrow) Surface(m_core, format), surface,
                   [&](Surface& s) { return s.Allocate(width, height); });
}

// ------------------------------------------------------------ resources

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared)
{
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const UINT maxSize = static_cast<UINT>(m_core->maxTextureSize);
    if (shared != nullptr || width == 0 || height == 0 || width > maxSize || height > maxSize)
        return D3DERR_INVALIDCALL;
    if (Control::Get().powerOfTwoOnly && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
        return D3DERR_INVALIDCALL;
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    if (renderTarget)
    {
        if (pool != D3DPOOL_DEFAULT || format != D3DFMT_X8R8G8B8 || levels > 1)
            return D3DERR_INVALIDCALL;
        levels = 1;
    }
    else
    {
        if (pool != D3DPOOL_MANAGED)
            return D3DERR_INVALIDCALL;
        if (BytesPerTexel(format) == 0 && !IsDxt(format))
            return D3DERR_INVALIDCALL;
        // Block-compressed level 0 must be whole blocks.
        if (IsDxt(format) && (width % 4 != 0 || height % 4 != 0))
            return D3DERR_INVALIDCALL;
        UINT chain = 1;
        for (UINT side = std::max(width, height); side > 1; side >>= 1)
            ++chain;
        if (levels == 0)
            levels = chain;
        if (levels > chain)
            return D3DERR_INVALIDCALL;
    }
    return HandOut(new (std::nothrow) Texture(m_core, format, pool, usage), texture,
                   [&](Texture& t) { return t.Allocate(width, height, levels); });
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* shared)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    VertexLayout layout;
    if (shared != nullptr || pool != D3DPOOL_MANAGED || length == 0 || (fvf != 0 && !Layout(fvf, layout)) ||
        length < layout.size)
        return D3DERR_INVALIDCALL;
    return HandOut(new (std::nothrow) VertexBuffer(m_core, usage, fvf), buffer,
                   [length](VertexBuffer& b) { return b.Data().Allocate(length); });
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* shared)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (shared != nullptr || pool != D3DPOOL_MANAGED || length == 0 ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    return HandOut(new (std::nothrow) IndexBuffer(m_core, usage, format), buffer,
                   [length](IndexBuffer& b) { return b.Data().Allocate(length); });
}

HRESULT Device::CreateQuery(D3DQUERYTYPE, IDirect3DQuery9** query)
{
    if (query != nullptr)
        *query = nullptr;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (caps == nullptr)
        return D3DERR_INVALIDCALL;
    FillCaps(*caps, 0, D3DDEVTYPE_HAL, m_core->maxTextureSize);
    return D3D_OK;
}
} // namespace Tarvo::D3d9
