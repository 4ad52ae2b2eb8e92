// The device's creation, frame, render states, targets and resources (its
// drawing is in DeviceDraw.cpp).
#include "platform/d3d9/DeviceImpl.h"
#include "platform/d3d9/DriverPin.h"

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
// Hands out a new object with one reference once init(object) succeeded;
// releases it (and hands out nothing) otherwise.
template <class T, class Interface, class Init> HRESULT HandOut(T* created, Interface** out, Init&& init)
{
    // The callers pass the result of a nothrow new, so running out of memory shows up here as
    // null. They have also set *out to null before the call, so a failure leaves the caller with
    // null and not an old pointer.
    if (created == nullptr)
        return E_OUTOFMEMORY;
    // The reference comes before init so that the single Release below is all the cleanup a failed
    // init needs: for a device, that runs ~Device on whatever Init had got done.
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

// ------------------------------------------------------------ creation

HRESULT CreateDeviceObject(UINT, D3DDEVTYPE, HWND window, DWORD flags, D3DPRESENT_PARAMETERS* params,
                           IDirect3DDevice9** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (params == nullptr)
        return D3DERR_INVALIDCALL;
    // The window in the parameters wins over the focus window argument; one of the two must be
    // given. An HWND here is really an SDL_Window pointer, as the casts below show.
    void* focus = params->hDeviceWindow != nullptr ? params->hDeviceWindow : window;
    // 8192 is a provisional size limit: the driver's own can only be asked once a context exists,
    // so Init checks the parameters again with the real one.
    if (focus == nullptr || !ValidPresentParameters(*params, 8192))
        return D3DERR_INVALIDCALL;
    // Taken only after the parameters passed, so a call with bad arguments does not use up one of
    // the scripted failures.
    if (Control::TakeOne(Control::Get().failCreations))
        return D3DERR_NOTAVAILABLE;
    // SDL can create a context only for a window made with the OpenGL flag.
    if ((SDL_GetWindowFlags(static_cast<SDL_Window*>(focus)) & SDL_WINDOW_OPENGL) == 0)
        return D3DERR_NOTAVAILABLE;
    // The lambda captures by reference, which holds because HandOut runs it before this function
    // returns.
    return HandOut(new (std::nothrow) Device(std::make_shared<Core>(), flags), device,
                   [&](Device& d) { return d.Init(focus, *params); });
}

// Builds the device in dependent steps: context, limits, parameters, OpenGL objects, chain, back
// buffer, states. A step that fails simply returns; HandOut then releases the device, and the
// destructor takes down what was already made.
HRESULT Device::Init(void* window, D3DPRESENT_PARAMETERS& pp)
{
    // SDL reads these attributes when it creates the context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
    if (context == nullptr)
        return D3DERR_NOTAVAILABLE;
    Os::KeepGraphicsDriverLoaded();
    Guard lock(m_core->mutex);
    m_core->window = window;
    m_core->windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    m_core->context = context;
    // The thread that creates the device becomes its render thread. Reset, BeginScene, Clear and
    // GetRenderTargetData refuse calls from another one, because an OpenGL context is current on
    // one thread at a time.
    m_core->renderThread = std::this_thread::get_id();
    m_core->alive = true;
    m_core->MakeCurrent();
    // Epoxy gives the version as major times ten plus minor, so 3.3 is 33. It asks the current
    // context, hence MakeCurrent first.
    if (epoxy_gl_version() < 33)
        return D3DERR_NOTAVAILABLE;
    m_core->s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The smaller limit counts: a driver that allows 16384 gives 8192 here, one that allows 4096
    // gives 4096.
    m_core->maxTextureSize = std::min(maxSize, 8192);
    // The check of CreateDeviceObject again, now with the limit of this device; a size that passed
    // there can still fail here.
    if (!ValidPresentParameters(pp, m_core->maxTextureSize))
        return D3DERR_INVALIDCALL;
    if (!pp.Windowed)
        ApplyWindowMode(window, pp);
    if (!CompletePresentParameters(pp, window))
        return D3DERR_INVALIDCALL;
    // pp is the caller's own structure, so the window chosen here shows up in it. Reset works on a
    // copy instead and writes back only on success.
    if (pp.hDeviceWindow == nullptr)
        pp.hDeviceWindow = window;

    m_vertexShader = CompileShader(GL_VERTEX_SHADER, VertexShaderSource());
    if (m_vertexShader == 0)
        return D3DERR_NOTAVAILABLE;
    // A core profile has no default vertex array object, so nothing can be drawn without one of
    // our own.
    glGenVertexArrays(1, &m_vao);
    glGenSamplers(MaxStages, m_samplers);
    // The batch: its vertex stream, matrix indices, and matrices seen
    // through a buffer texture of RGBA32F texels (four per matrix).
    glGenBuffers(3, m_batchBuffers);
    glGenTextures(1, &m_batchMatrices);
    glBindBuffer(GL_TEXTURE_BUFFER, m_batchBuffers[2]);
    // Room for one matrix to begin with: four RGBA32F texels of 16 bytes each make 64 bytes.
    glBufferData(GL_TEXTURE_BUFFER, 64, nullptr, GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_BUFFER, m_batchMatrices);
    // The texture refers to the buffer object and not to its present storage, so it still sees the
    // data after the buffer is given a larger store.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, m_batchBuffers[2]);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // The last argument is how many matrices one batch may hold. At four texels each, a limit of
    // 65536 texels gives 16384 matrices; from 262144 texels on, the cap of 65536 applies. A
    // negative answer is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    m_core->gl.SetBatchObjects(m_batchBuffers[0], m_batchBuffers[1], m_batchBuffers[2], m_batchMatrices,
                               std::min<size_t>(static_cast<size_t>(std::max(maxTexels, 0)) / 4, 65536));
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    SwapChain* chain = new (std::nothrow) SwapChain(m_core, pp, true);
    if (chain == nullptr)
        return E_OUTOFMEMORY;
    // Held before the back buffer is allocated, so that the destructor releases the chain if that
    // allocation fails.
    m_chain.Reset(chain);
    Surface* backBuffer = new (std::nothrow) Surface(m_core, chain);
    if (backBuffer == nullptr)
        return E_OUTOFMEMORY;
    m_backBuffer.Reset(backBuffer);
    // The back buffer is the first render target. This must come before SetDefaultStates, whose
    // viewport takes its size from m_target.
    m_target = m_backBuffer;
    if (!m_core->EnsureTarget(chain->Target()))
        return D3DERR_OUTOFVIDEOMEMORY;
    SetDefaultStates();
    ApplySwapInterval(pp);
    // The objects above were bound past the cache.
    m_core->gl.Forget();
    return D3D_OK;
}

Device::~Device()
{
    {
        // The mutex lives in the Core, and m_core may be its last owner. The inner block ends the
        // lock before the members are destroyed; otherwise the mutex could go while it is still
        // held.
        Guard lock(m_core->mutex);
        for (Held<Texture>& t : m_textures)
            t.Reset(nullptr);
        m_stream.Reset(nullptr);
        m_indices.Reset(nullptr);
        m_target.Reset(nullptr);
        m_backBuffer.Reset(nullptr);
        m_chain.Reset(nullptr);
        // OpenGL names can be deleted only where the context can be made current. On another
        // thread this block is skipped, and the objects go with the context below.
        if (m_core->OnRenderThread())
        {
            m_core->MakeCurrent();
            // Must precede the deletion of the batch buffers and the vertex array: it first
            // flushes the waiting draws, which still need them.
            DeletePrograms();
            if (m_vertexShader != 0)
                glDeleteShader(m_vertexShader);
            // The waiting batch was drawn before the programs went.
            m_core->gl.SetBatchObjects(0, 0, 0, 0, 0);
            glDeleteBuffers(3, m_batchBuffers);
            glDeleteTextures(1, &m_batchMatrices);
            glDeleteVertexArrays(1, &m_vao);
            glDeleteSamplers(MaxStages, m_samplers);
            glDeleteTextures(1, &m_white);
            m_core->DropAllGl();
        }
        if (m_core->context != nullptr)
        {
            // A context that is current here is detached first, so that this thread is not left
            // with a deleted one.
            if (SDL_GL_GetCurrentContext() == m_core->context)
                SDL_GL_MakeCurrent(SDL_GetWindowFromID(m_core->windowId), nullptr);
            SDL_GL_DeleteContext(m_core->context);
        }
        m_core->context = nullptr;
        m_core->alive = false;
        // The names still waiting for deletion went with the context, so the lists are emptied and
        // not worked through.
        m_core->pendingTextures.clear();
        m_core->pendingBuffers.clear();
        m_core->pendingFramebuffers.clear();
    }
    --Control::Get().liveDevices;
}

// Used by Init and by Reset, so a device after a successful Reset has the same states as a new
// one. It writes the arrays directly, without the setters: nothing is validated and the counters
// do not move.
void Device::SetDefaultStates()
{
    // States that are not named below read as 0 from GetRenderState.
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0u);
    m_renderStates[D3DRS_ZENABLE] = FALSE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_ALPHATESTENABLE] = FALSE;
    // One and zero mean that the source replaces the target, so turning on blending alone changes
    // nothing until the factors are set.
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
        // The values were written without SetSamplerState, which normally notices changes, so
        // every stage is marked by hand; the sampler object would otherwise keep its old settings.
        m_samplerDirty[s] = true;
        DWORD* stage = m_stageStates[s];
        std::fill(stage, stage + StageStateCount, 0u);
        // Only stage 0 is active. Its current colour is the vertex's diffuse colour, so by default
        // the colour is texture times diffuse, while alpha comes from the texture alone.
        stage[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stage[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stage[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stage[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stage[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stage[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage n reads texture coordinate set n until told otherwise.
        stage[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
        stage[D3DTSS_CONSTANT] = 0;
    }
    m_world = m_view = m_projection = Identity();
    m_wvpStale = true;
    m_material = D3DMATERIAL9{};
    // The line above zeroed the material, so ambient, specular, emissive and power stay 0 and only
    // diffuse is white.
    m_material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_fvf = 0;
    m_declaration.Reset(nullptr);
    // Reads the size of m_target, so both callers set the target and make its storage before they
    // come here.
    FullViewport();
}

// Covers the whole of the current target with depth 0 to 1. Without a target the viewport becomes
// 0 by 0, a size that SetViewport itself would refuse.
void Device::FullViewport()
{
    const ColourTarget* target = m_target ? m_target->Target() : nullptr;
    m_viewport = {0,    0,   target != nullptr ? target->width : 0, target != nullptr ? target->height : 0,
                  0.0f, 1.0f};
}

// The caller must have made the context current. The waiting batch is drawn first because it may
// use one of these programs.
void Device::DeletePrograms()
{
    m_core->gl.Flush();
    // OpenGL may give a deleted program's name to a new one. A cache that still remembered the old
    // name would then skip a bind that is needed.
    m_core->gl.Forget();
    for (auto& entry : m_programs)
        glDeleteProgram(entry.second.id);
    m_programs.clear();
}

// ------------------------------------------------------------ frame

HRESULT Device::TestCooperativeLevel()
{
    Control::State& control = Control::Get();
    // Each call uses up one lost round, so a caller's polling is what moves the loss on. After
    // SimulateDeviceLost(2) two calls answer lost and the third answers not reset.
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
    // Only looks at the rounds and takes none: calling Reset over and over does not bring the
    // device back, polling TestCooperativeLevel does. This return also skips fail, so needsReset
    // keeps its value.
    if (control.lostRounds > 0)
        return D3DERR_DEVICELOST;
    // A failed reset leaves the device waiting for another.
    auto fail = [&control](HRESULT hr)
    {
        control.needsReset = true;
        return hr;
    };
    // As in Direct3D, the caller must release its default-pool objects before a reset; one that is
    // left makes it fail.
    if (pp == nullptr || m_core->defaultPoolRefs.load() > 0)
        return fail(D3DERR_INVALIDCALL);
    // Comes after the checks above, so a call that they refuse leaves the scripted failures for
    // later ones.
    if (Control::TakeOne(control.failResets))
        return fail(D3DERR_DEVICELOST);
    if (!ValidPresentParameters(*pp, m_core->maxTextureSize))
        return fail(D3DERR_INVALIDCALL);
    // All work is done on a copy; *pp is written only at the end, so a failed reset leaves the
    // caller's parameters as they were.
    D3DPRESENT_PARAMETERS params = *pp;
    if (params.hDeviceWindow == nullptr)
        params.hDeviceWindow = m_core->window;
    ApplyWindowMode(m_core->window, params);
    if (!CompletePresentParameters(params, m_core->window))
        return fail(D3DERR_INVALIDCALL);

    // A scene that was open is dropped: EndScene fails after this until BeginScene is called
    // again. From here on the old bindings are lost even if a later step fails.
    m_inScene = false;
    // What was drawn before goes first.
    m_core->FlushDraws();
    for (Held<Texture>& t : m_textures)
        t.Reset(nullptr);
    m_stream.Reset(nullptr);
    m_indices.Reset(nullptr);
    // Lets go of any render target texture and returns to the device's own back buffer.
    m_target = m_backBuffer;
    m_core->MakeCurrent();
    DeletePrograms();
    m_core->DropAllGl();
    // The chain is rebuilt in place. The chain and back buffer objects stay the same, so pointers
    // handed out by GetSwapChain stay valid across the reset.
    m_chain->Recreate(params);
    if (!m_core->EnsureTarget(m_chain->Target()))
        return fail(D3DERR_OUTOFVIDEOMEMORY);
    SetDefaultStates();
    ApplySwapInterval(params);
    *pp = params;
    // Cleared only once every step has succeeded. Until then TestCooperativeLevel keeps asking for
    // a reset and Clear does nothing.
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
    // Scenes do not nest: a second BeginScene without an EndScene fails and leaves the first one
    // open.
    if (m_inScene || !m_core->OnRenderThread())
        return D3DERR_INVALIDCALL;
    // The device's chain drawn in the window's back buffer moves to a texture
    // of its own when the window's drawable no longer has its size.
    UINT width = 0;
    UINT height = 0;
    // A failed size query counts as a changed size. For example, a chain of 800 by 600 in a window
    // whose drawable is now 1024 by 768 leaves the window here, before the scene's draws are made.
    if (m_chain && m_chain->Target().inWindow &&
        (!DrawableSize(m_core->window, width, height) || width != m_chain->Target().width ||
         height != m_chain->Target().height))
        m_core->LeaveWindow(m_chain->Target());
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
    // Returns false when there is no target or its storage cannot be made. SetViewport only
    // records its rectangle; it reaches OpenGL here, so this must run before anything is drawn or
    // cleared. The context must be current.
    ColourTarget* target = m_target ? m_target->Target() : nullptr;
    if (target == nullptr || !m_core->EnsureTarget(*target))
        return false;
    GlCache& gl = m_core->gl;
    gl.BindFramebuffer(target->framebuffer);
    // Rows are stored top-first, so Direct3D's rectangles apply as they are
    // (the window's back buffer has them bottom-first).
    gl.Viewport(static_cast<GLint>(m_viewport.X), target->GlRow(m_viewport.Y, m_viewport.Height),
                static_cast<GLsizei>(m_viewport.Width), static_cast<GLsizei>(m_viewport.Height));
    return true;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float, DWORD)
{
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread() || (count > 0 && rects == nullptr))
        return D3DERR_INVALIDCALL;
    // Stencil is refused, while a depth flag is accepted and has no effect, as the unnamed depth
    // and stencil parameters show.
    if ((flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) != 0)
        return D3DERR_INVALIDCALL;
    // Depth alone, or a device that waits for a reset, counts as success with nothing cleared, so
    // a caller need not treat these cases apart.
    if ((flags & D3DCLEAR_TARGET) == 0 || Control::Get().needsReset)
        return D3D_OK;
    m_core->MakeCurrent();
    m_core->FlushDeletions();
    if (!BindTarget())
        return D3DERR_INVALIDCALL;
    const ColourTarget* target = m_target->Target();
    // The clear leaves the states as every draw has them (all channels
    // written, no scissor test); the waiting draw goes first.
    m_core->gl.Flush();
    float c[4];
    Unpack(colour, c);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c[0], c[1], c[2], c[3]);
    // glClear ignores the viewport but obeys the scissor, so each rectangle is cleared by making
    // it the scissor box.
    glEnable(GL_SCISSOR_TEST);
    // Direct3D's rectangles are signed and the viewport is not; with both as LONG, a rectangle
    // that starts at a negative position compares correctly.
    const LONG vx1 = static_cast<LONG>(m_viewport.X);
    const LONG vy1 = static_cast<LONG>(m_viewport.Y);
    const LONG vx2 = vx1 + static_cast<LONG>(m_viewport.Width);
    const LONG vy2 = vy1 + static_cast<LONG>(m_viewport.Height);
    const D3DRECT whole{vx1, vy1, vx2, vy2};
    // No rectangles means one pass over the whole viewport.
    const DWORD n = count > 0 ? count : 1;
    for (DWORD i = 0; i < n; ++i)
    {
        const D3DRECT& r = count > 0 ? rects[i] : whole;
        // Direct3D clips clears to the viewport. With a viewport from 100,100 to 300,300, the
        // rectangle 50,50 to 150,400 becomes 100,100 to 150,300, a scissor box of 50 by 200.
        const LONG x1 = std::max(r.x1, vx1);
        const LONG y1 = std::max(r.y1, vy1);
        const LONG x2 = std::min(r.x2, vx2);
        const LONG y2 = std::min(r.y2, vy2);
        // A rectangle outside the viewport, or one with its corners swapped, ends up here.
        // glScissor would reject the negative size and keep the previous box, which would then be
        // cleared again.
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, target->GlRow(y1, y2 - y1), x2 - x1, y2 - y1);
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
    // Added in 64 bits because the sum can wrap in 32: X of 0xFFFFFFF0 plus a width of 0x20 would
    // come out as 0x10 and pass the test.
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
    // Each of the three matrices only marks the combined one as stale, so setting several in a row
    // does not multiply them each time.
    switch (state)
    {
    case D3DTS_WORLD:
        m_world = *matrix;
        m_wvpStale = true;
        return D3D_OK;
    case D3DTS_VIEW:
        m_view = *matrix;
        m_wvpStale = true;
        return D3D_OK;
    case D3DTS_PROJECTION:
        m_projection = *matrix;
        m_wvpStale = true;
        return D3D_OK;
    }
    // Other transforms, such as texture matrices, are refused rather than silently ignored.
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
    // Counted before the check, so refused calls are in the counter too; the sampler, stage and
    // texture setters do the same.
    ++Control::Get().renderStateSets;
    if (!ValidRenderState(state, value))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    // Only stored, with no OpenGL call, so this setter does not need the render thread. The check
    // above also keeps the index inside the array.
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
    // Only a real change marks the stage, so a game that repeats the same value every frame causes
    // no new sampler setup. An earlier mark is never taken back here, even if the old value
    // returns.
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
        // Null unbinds the stage, while an object that is not one of our 2D textures is an error
        // and leaves the old binding in place.
        t = dynamic_cast<Texture*>(texture);
        if (t == nullptr)
            return D3DERR_INVALIDCALL;
    }
    Guard lock(m_core->mutex);
    // The binding holds a reference, so a texture released by the game lives on while it is bound.
    // Reset and the destructor empty the stages for that reason.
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
    // The layout is worked out only to see whether the code can be drawn; the result is thrown
    // away. 0 is allowed and means no format.
    if (fvf != 0 && !Layout(fvf, layout))
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_fvf = fvf;
    // A vertex format and a declaration replace each other: the one set last counts.
    m_declaration.Reset(nullptr);
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    // The cast gives null for null as well, so a declaration cannot be unset this way; SetFVF does
    // that.
    VertexDeclaration* d = dynamic_cast<VertexDeclaration*>(declaration);
    if (d == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_declaration.Reset(d);
    // The matching vertex format is kept beside the declaration, so GetFVF answers for both ways
    // of describing vertices.
    m_fvf = d->Fvf();
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (declaration == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    *declaration = m_declaration.Get();
    // After SetFVF there is no declaration: the call then succeeds with null. Otherwise the caller
    // gets a reference of its own to release.
    if (*declaration != nullptr)
        (*declaration)->AddRef();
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

// ------------------------------------------------------------ targets

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (index != 0 || surface == nullptr)
        return D3DERR_INVALIDCALL;
    Surface* s = dynamic_cast<Surface*>(surface);
    // A surface without a colour target, such as one from CreateOffscreenPlainSurface, cannot be
    // drawn to.
    if (s == nullptr || s->Target() == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    m_target.Reset(s);
    // As in Direct3D, a new target resets the viewport to its full size, so a game must set its
    // own viewport after the target and not before.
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
    // An additional chain must be windowed and must name its window; unlike the device, it has no
    // focus window to fall back on.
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
    // Copies one way only, from a render target to a system-memory surface; null pointers fail the
    // casts and are caught here as well.
    if (from == nullptr || to == nullptr || from->Target() == nullptr || to->Memory() == nullptr)
        return D3DERR_INVALIDCALL;
    Guard lock(m_core->mutex);
    if (!m_core->OnRenderThread())
        return D3DERR_INVALIDCALL;
    ColourTarget& target = *from->Target();
    Level& memory = *to->Memory();
    D3DSURFACE_DESC desc{};
    to->GetDesc(&desc);
    // The copy neither scales nor converts, so the sizes must match exactly. Both accepted formats
    // hold blue, green, red, alpha bytes in memory, which is what GL_BGRA delivers below.
    if (memory.locked || memory.width != target.width || memory.height != target.height ||
        (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8))
        return D3DERR_INVALIDCALL;
    m_core->MakeCurrent();
    if (!m_core->EnsureTarget(target))
        return D3DERR_INVALIDCALL;
    // What was drawn is read; the bindings below are made past the cache.
    m_core->gl.Flush();
    // The flush must come first, or the copy would miss draws that still wait in the batch.
    // Forgetting makes the cache bind its framebuffer again afterwards and not trust a binding
    // changed here.
    m_core->gl.Forget();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    // The window's own framebuffer has a back buffer, whereas a framebuffer object has numbered
    // attachments; each accepts only its own names.
    glReadBuffer(target.inWindow ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts the row length in pixels and the pitch is in bytes: a pitch of 400 gives 100
    // pixels of four bytes.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(memory.pitch / 4));
    if (target.inWindow)
    {
        // The window's rows are bottom-first: the top one lands first.
        for (UINT row = 0; row < target.height; ++row)
            glReadPixels(0, static_cast<GLint>(target.height - 1 - row), static_cast<GLsizei>(target.width),
                         1, GL_BGRA, GL_UNSIGNED_BYTE, memory.bytes.data() + size_t{row} * memory.pitch);
    }
    else
    {
        // Row 0 of the target is the top row: it lands first, as Direct3D has it.
        glReadPixels(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height), GL_BGRA,
                     GL_UNSIGNED_BYTE, memory.bytes.data());
    }
    // Pixel store settings last until they are changed, so a row length left here would spoil the
    // next readback of another width.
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
    // These surfaces live in system memory, so the texture limit of the device does not apply. At
    // the largest size, 16384 by 16384 with four bytes a pixel, the data is 1 GiB, which still
    // fits 32-bit arithmetic.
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
        // Render targets exist in one format, in the default pool and with a single level. Here
        // levels of 0 means 1, not a full chain as for other textures.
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
        // Counts the levels down to 1 by 1, led by the longer side: 256 by 64 takes eight halvings
        // and so has 9 levels.
        UINT chain = 1;
        for (UINT side = std::max(width, height); side > 1; side >>= 1)
            ++chain;
        if (levels == 0)
            levels = chain;
        // Asking for more levels than the size can have is an error and is not cut down to fit.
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
    // With a vertex format, the buffer must hold at least one whole vertex. The order matters:
    // Layout fills in the size that the last test reads.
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
    // The game must state the index width, 16 or 32 bits, when it creates the buffer; no other
    // format is taken.
    if (shared != nullptr || pool != D3DPOOL_MANAGED || length == 0 ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    return HandOut(new (std::nothrow) IndexBuffer(m_core, usage, format), buffer,
                   [length](IndexBuffer& b) { return b.Data().Allocate(length); });
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (declaration == nullptr)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    DWORD fvf = 0;
    size_t count = 0;
    // Only declarations that can be expressed as a vertex format are accepted, since the device
    // works with that format. The same call counts the elements, which tells the constructor below
    // how many to copy.
    if (elements == nullptr || !DeclarationFvf(elements, fvf, count))
        return D3DERR_INVALIDCALL;
    return HandOut(new (std::nothrow)
                       VertexDeclaration(std::vector<D3DVERTEXELEMENT9>(elements, elements + count), fvf),
                   declaration, [](VertexDeclaration&) { return D3D_OK; });
}

HRESULT Device::CreateQuery(D3DQUERYTYPE, IDirect3DQuery9** query)
{
    // Direct3D lets a caller pass null just to ask whether a query type is supported; the answer
    // is no either way.
    if (query != nullptr)
        *query = nullptr;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (caps == nullptr)
        return D3DERR_INVALIDCALL;
    // Filled afresh at each call, so a test's switches show at once, and with this device's own
    // texture limit.
    FillCaps(*caps, 0, D3DDEVTYPE_HAL, m_core->maxTextureSize);
    return D3D_OK;
}
} // namespace Tarvo::D3d9
