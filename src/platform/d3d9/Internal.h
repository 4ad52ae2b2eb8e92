#pragma once
// The stand-in's objects behind D3d9.h. Every resource keeps its content in CPU
// memory (guarded by the device core's one lock) and makes its OpenGL object
// lazily on the render thread; OpenGL names of objects that go on another
// thread are queued to the render thread.
#include "platform/d3d9/D3d9.h"
#include "platform/d3d9/FixedFunction.h"
#include "platform/d3d9/GlCache.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Tarvo::D3d9
{
class Device;

// Reference counting shared by every interface: public references (AddRef and
// Release) and the device's own holds; the object goes when both are gone.
// DEFAULT-pool objects also count their public references on the device core,
// which Reset refuses to run under.
template <class Interface> class Object : public Interface
{
public:
    ULONG AddRef() override
    {
        ++m_total;
        if (m_defaultRefs != nullptr)
            ++*m_defaultRefs;
        return ++m_public;
    }
    ULONG Release() override
    {
        ULONG current = m_public.load();
        do
        {
            if (current == 0)
                return 0; // more releases than references: ignored
        } while (!m_public.compare_exchange_weak(current, current - 1));
        if (m_defaultRefs != nullptr)
            --*m_defaultRefs;
        Drop();
        return current - 1;
    }
    void Hold() { ++m_total; }
    void Drop()
    {
        if (--m_total == 0)
            delete this;
    }
    ULONG PublicRefs() const { return m_public.load(); }

protected:
    void CountOnReset(std::atomic<int>* counter) { m_defaultRefs = counter; }

private:
    std::atomic<ULONG> m_public{0};
    std::atomic<ULONG> m_total{0};
    std::atomic<int>* m_defaultRefs = nullptr;
};

// A holding pointer (the device's own references).
template <class T> class Held
{
public:
    Held() = default;
    explicit Held(T* p) : m_p(p)
    {
        if (m_p != nullptr)
            m_p->Hold();
    }
    Held(const Held& o) : Held(o.m_p) {}
    Held& operator=(const Held& o)
    {
        Reset(o.m_p);
        return *this;
    }
    ~Held() { Reset(nullptr); }
    void Reset(T* p)
    {
        if (p != nullptr)
            p->Hold();
        T* old = m_p;
        m_p = p;
        if (old != nullptr)
            old->Drop();
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// An X8R8G8B8 colour buffer: an OpenGL RGB8 texture with its framebuffer,
// rows top-first. Made on the render thread at first use, filled magenta.
// The device window's own back buffer may hold it instead (when the window's
// drawable has its size and eight-bit red, green and blue without alpha):
// then it is drawn in framebuffer 0, rows bottom-first, and presenting it
// needs no copy.
struct ColourTarget
{
    UINT width = 0;
    UINT height = 0;
    unsigned texture = 0;
    unsigned framebuffer = 0;
    bool mayUseWindow = false; // the device's own chain on the device window
    bool inWindow = false;     // made, in the window's back buffer

    bool Made() const { return framebuffer != 0 || inWindow; }
    // The OpenGL row of a rectangle from row y, h rows high.
    int GlRow(long y, long h) const
    {
        return inWindow ? static_cast<int>(static_cast<long>(height) - y - h) : static_cast<int>(y);
    }
};

class Core;

// Base of resources with OpenGL objects: the core can drop them all (Reset).
class GlResource
{
public:
    virtual ~GlResource() = default;
    // Deletes the OpenGL objects (render thread, context current); managed
    // content is uploaded again at next use.
    virtual void DropGl() = 0;
};

// What the device and its resources share; lives as long as any of them.
class Core
{
public:
    std::recursive_mutex mutex;
    std::thread::id renderThread;
    void* window = nullptr;  // SDL_Window*
    void* context = nullptr; // SDL_GLContext
    bool alive = false;      // the context exists
    bool s3tc = false;
    int maxTextureSize = 8192;
    std::atomic<int> defaultPoolRefs{0};

    uint32_t windowId = 0;   // SDL's id of the window, to tell when it is gone

    // The context exists, this is the thread that made it, and its window
    // still exists (a window destroyed first leaves no context to draw or
    // delete with: the context's deletion frees its objects).
    bool OnRenderThread() const;
    // Makes the context current on the device window (render thread).
    void MakeCurrent();
    // Render thread: issues the draw that waits in the cache, if any (before
    // OpenGL calls made past the cache).
    void FlushDraws()
    {
        if (!gl.HasPending())
            return;
        MakeCurrent();
        gl.Flush();
    }

    // Under the mutex.
    void Register(GlResource* r) { resources.insert(r); }
    void Unregister(GlResource* r) { resources.erase(r); }
    // Deletes the names now when on the render thread, else queues them.
    void DeleteTextures(std::vector<unsigned> names);
    void DeleteBuffers(std::vector<unsigned> names);
    void DeleteFramebuffers(std::vector<unsigned> names);
    // Render thread: carries out the queued deletions.
    void FlushDeletions();
    void DropAllGl();
    void DeleteTarget(ColourTarget& target);
    // Render thread: makes the target's objects when missing (filled magenta).
    bool EnsureTarget(ColourTarget& target);
    // Render thread: a target in the window's back buffer moves to a texture
    // of its own with what it holds (the window no longer fits it).
    bool LeaveWindow(ColourTarget& target);

    // What the device last sent to the context, and its waiting draw.
    GlCache gl;
    std::set<GlResource*> resources;
    std::vector<unsigned> pendingTextures;
    std::vector<unsigned> pendingBuffers;
    std::vector<unsigned> pendingFramebuffers;
};

bool IsDxt(D3DFORMAT format);
size_t BytesPerTexel(D3DFORMAT format);

// One level of a texture (or a SYSTEMMEM surface) in CPU memory.
struct Level
{
    UINT width = 0;
    UINT height = 0;
    size_t pitch = 0; // bytes per row (of blocks)
    size_t rows = 0;  // rows (of blocks)
    std::vector<uint8_t> bytes;
    bool locked = false;
};

// pitch and rows of a level; false when the sizes overflow.
bool LevelLayout(D3DFORMAT format, UINT width, UINT height, size_t& pitch, size_t& rows);

class Texture final : public Object<IDirect3DTexture9>, public GlResource
{
public:
    Texture(std::shared_ptr<Core> core, D3DFORMAT format, D3DPOOL pool, DWORD usage);
    ~Texture() override;
    // Allocates the levels; failing result on overflow or memory shortage.
    HRESULT Allocate(UINT width, UINT height, UINT levels);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levelCount); }
    void GenerateMipSubLevels() override {}
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    void DropGl() override;

    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    ColourTarget& Target() { return m_target; }
    // Render thread, under the lock: the OpenGL texture to sample (uploaded
    // when the CPU copy changed), 0 when none can be made.
    unsigned GlTexture();
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    D3DFORMAT Format() const { return m_format; }
    D3DPOOL Pool() const { return m_pool; }
    DWORD Usage() const { return m_usage; }

private:
    HRESULT AllocateLevels(UINT width, UINT height, UINT levels);
    void Upload();

    std::shared_ptr<Core> m_core;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    DWORD m_usage;
    UINT m_width = 0;
    UINT m_height = 0;
    size_t m_levelCount = 0;
    std::vector<Level> m_levels; // managed textures
    bool m_dirty = true;
    unsigned m_glTexture = 0;
    ColourTarget m_target; // render-target textures
};

class SwapChain;

class Surface final : public Object<IDirect3DSurface9>
{
public:
    // A SYSTEMMEM surface with its own memory.
    Surface(std::shared_ptr<Core> core, D3DFORMAT format);
    // Level of a texture (holds the texture).
    Surface(std::shared_ptr<Core> core, Texture* texture, UINT level);
    // The back buffer of a swap chain (holds the chain).
    Surface(std::shared_ptr<Core> core, SwapChain* chain);
    ~Surface() override;
    HRESULT Allocate(UINT width, UINT height);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;

    // The colour buffer behind a render-target surface, or null.
    ColourTarget* Target();
    Level* Memory() { return m_texture.Get() == nullptr && m_chain.Get() == nullptr ? &m_memory : nullptr; }
    Texture* OwnerTexture() const { return m_texture.Get(); }
    SwapChain* OwnerChain() const { return m_chain.Get(); }

private:
    std::shared_ptr<Core> m_core;
    D3DFORMAT m_format = D3DFMT_X8R8G8B8;
    Level m_memory;
    Held<Texture> m_texture;
    UINT m_level = 0;
    Held<SwapChain> m_chain;
};

// A vertex or index buffer: CPU bytes, the OpenGL buffer, the range written
// since the last upload.
class BufferData : public GlResource
{
public:
    explicit BufferData(std::shared_ptr<Core> core) : m_core(std::move(core)) {}
    ~BufferData() override;
    HRESULT Allocate(UINT length);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    void DropGl() override;
    // Render thread, under the lock: the OpenGL buffer with the written range
    // uploaded (bound to target when it had to be made or uploaded; the
    // core's cache knows it); 0 when none can be made.
    unsigned GlBuffer(unsigned target);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::shared_ptr<Core> m_core;
    std::vector<uint8_t> m_bytes;
    struct LockedRange
    {
        std::thread::id thread;
        size_t begin;
        size_t end; // begin for read-only locks
    };
    size_t m_dirtyBegin = 0;
    size_t m_dirtyEnd = 0;
    std::vector<LockedRange> m_locks;
    unsigned m_glBuffer = 0;
};

// The elements of a declaration and the flexible vertex format code that
// lays a vertex out the same way.
class VertexDeclaration final : public Object<IDirect3DVertexDeclaration9>
{
public:
    VertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf)
        : m_elements(std::move(elements)), m_fvf(fvf)
    {
    }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    DWORD Fvf() const { return m_fvf; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements; // with the end marker
    DWORD m_fvf;
};

// The FVF code of a declaration laid out as that code lays out its vertex
// (see IDirect3DDevice9::CreateVertexDeclaration), and its element count
// with the end marker; false for any other.
bool DeclarationFvf(const D3DVERTEXELEMENT9* elements, DWORD& fvf, size_t& count);

class VertexBuffer final : public Object<IDirect3DVertexBuffer9>
{
public:
    VertexBuffer(std::shared_ptr<Core> core, DWORD usage, DWORD fvf);
    ~VertexBuffer() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    BufferData& Data() { return m_data; }

private:
    std::shared_ptr<Core> m_core;
    DWORD m_usage;
    DWORD m_fvf;
    BufferData m_data;
};

class IndexBuffer final : public Object<IDirect3DIndexBuffer9>
{
public:
    IndexBuffer(std::shared_ptr<Core> core, DWORD usage, D3DFORMAT format);
    ~IndexBuffer() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    BufferData& Data() { return m_data; }
    D3DFORMAT Format() const { return m_format; }

private:
    std::shared_ptr<Core> m_core;
    DWORD m_usage;
    D3DFORMAT m_format;
    BufferData m_data;
};

class SwapChain final : public Object<IDirect3DSwapChain9>, public GlResource
{
public:
    // implicit: the device's own chain (not counted against Reset when held
    // only by the device).
    SwapChain(std::shared_ptr<Core> core, const D3DPRESENT_PARAMETERS& params, bool implicit);
    ~SwapChain() override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty,
                    DWORD flags) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) override;
    void DropGl() override;
    ColourTarget& Target() { return m_target; }
    const D3DPRESENT_PARAMETERS& Params() const { return m_params; }
    // The device's own chain after a Reset: new parameters, a new colour buffer.
    void Recreate(const D3DPRESENT_PARAMETERS& params);

private:
    // The device's own chain on the device window, whose back buffer may be
    // lost at a Present: the window's back buffer may hold it.
    bool MayUseWindow(const D3DPRESENT_PARAMETERS& params, bool implicit) const;

    std::shared_ptr<Core> m_core;
    D3DPRESENT_PARAMETERS m_params;
    ColourTarget m_target;
    bool m_implicit = false;
};

// Reads the window's drawable size (SDL).
bool DrawableSize(void* window, UINT& width, UINT& height);

// Direct3D caps as this stand-in reports them.
void FillCaps(D3DCAPS9& caps, UINT adapter, D3DDEVTYPE type, int maxTextureSize);

// Creates the device (Direct3D9.cpp calls it).
HRESULT CreateDeviceObject(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                           D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);
} // namespace Tarvo::D3d9
